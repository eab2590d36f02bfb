#pragma once
// The simulated driver's state of one namespace: one file in /dev/shm shared
// by every process, guarded by a robust process-shared mutex. Everything the
// real driver keeps per device lives here, together with the descriptors that
// hold a device open and what belongs to them (events, registered user
// buffers, common buffers), the request log, the injected faults and the
// clock. The layout is plain data, identical in every copy of the simulator
// (linked into a test, or preloaded), so both see one state.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimStreamState.h"

#include <cstddef>
#include <cstdint>
#include <pthread.h>
#include <string>

namespace SimState_NS {

constexpr uint32_t SIM_MAGIC = 0x5A53494D; // "ZSIM"
constexpr uint32_t SIM_LAYOUT_VERSION = 16;
constexpr uint32_t SIM_MAX_DEVICES = 32;
constexpr uint32_t SIM_MAX_DESCRIPTORS = 256;
constexpr uint32_t SIM_MAX_EVENTS = 1024;
constexpr uint32_t SIM_MAX_USER_BUFFERS = 1024;
constexpr uint32_t SIM_MAX_COMMON_BUFFERS = 256;
constexpr uint32_t SIM_MAX_FAULTS = 64;
// Requests the log keeps: more than the longest board reset sends.
constexpr uint32_t SIM_LOG_SIZE = 65536;
constexpr uint32_t SIM_PROPERTY_COUNT = 512;
constexpr uint32_t SIM_BAR_COUNT = 2;
constexpr uint32_t SIM_BAR_BYTES = 65536;
constexpr uint32_t SIM_CONFIG_SPACE_BYTES = 4096;
constexpr uint32_t SIM_BOARD_SET_TEXT_BYTES = 4096;
constexpr uint32_t SIM_KTHREADS = 8;
constexpr uint32_t SIM_MAX_NODE = 99;
constexpr uint32_t SIM_MAX_COMMON_BUFFER_BYTES = 256u << 20;
constexpr uint64_t SIM_DEFAULT_FRAME_NS = 20000000; // 50 frames per second
constexpr uint32_t SIM_DRIVER_VERSION_NUMBER = 0x06030000;
constexpr uint32_t SIM_NO_DEVICE = 0xFFFFFFFF;
constexpr uint32_t SIM_DELAYED_START_CHANNELS = 32;
// A TX channel's start time as its board model follows it: none sent since
// the channel last stopped, sent and waited for, or reached (the output
// runs; later times change nothing until the channel stops).
enum SIM_START_TIME : uint32_t { SIM_START_TIME_NONE = 0, SIM_START_TIME_WAITING = 1, SIM_START_TIME_REACHED = 2 };
constexpr uint64_t SIM_DEFAULT_TIME_COUNTER_HZ = 27000000;
static_assert(SIM_STREAM_DEVICES == SIM_MAX_DEVICES, "stream state per device");

// Pseudo request codes: entries of the request log and targets of fault
// injection for calls that are not ioctls. Type byte 0 keeps them apart
// from every protocol code (type 0xdb).
constexpr uint32_t SIM_REQUEST_OPEN = 0x00000001;
constexpr uint32_t SIM_REQUEST_MMAP = 0x00000002;
constexpr uint32_t SIM_REQUEST_WRITE = 0x00000003;

struct SimKThread {
  uint32_t Period_UL;
  uint32_t Wakeups_UL;
  uint32_t LastValue_UL;
  uint32_t Stopped_UL;
};

// A timer tick source of a board: the interrupt sources it raises, and the
// word that announces it: driver property Property_UL with bit Bit_UL set
// (SIM_TICK_ANY_BIT: the property not 0). Mask_ULL 0: the board has no such
// tick.
constexpr uint32_t SIM_TICK_SOURCES = 2;
constexpr uint32_t SIM_TICK_ANY_BIT = 32;
struct SimTickSource {
  uint64_t Mask_ULL;
  uint32_t Property_UL;
  uint32_t Bit_UL;
};

struct SimDevice {
  char pDriverName_c[32];
  uint32_t Node_UL;
  uint32_t IndexInDriver_UL;
  uint32_t Removed_UL;
  uint32_t LowPower_UL;
  uint32_t Awakening_UL;
  uint32_t pProperty_UL[SIM_PROPERTY_COUNT];
  uint32_t pShadow_UL[SkelDrvProtocol_NS::SHADOWREG_COUNT];
  uint32_t pShadowList_UL[SkelDrvProtocol_NS::SHADOWREG_COUNT];
  uint32_t pConfigSpace_UL[SIM_CONFIG_SPACE_BYTES / 4];
  uint64_t DpcMask_ULL;
  uint64_t IntSrc_ULL;
  uint32_t DbgMaskA_UL;
  uint32_t DbgMaskB_UL;
  SimKThread pKThread_X[SIM_KTHREADS];
  uint8_t PcieCount_UB;
  uint8_t pPcieBytes_UB[20];
  char pVersionText_c[128];
  uint64_t FrameIntMask_ULL;
  uint64_t FramePeriodNs_ULL;
  uint64_t NextFrameNs_ULL;
  uint64_t FrameCount_ULL;
  uint64_t ClockSlope_ULL;
  int64_t ClockOffset_LL;
  uint64_t BytesWritten_ULL;
  uint32_t NextCommonBufferId_UL;
  uint32_t NextUserBufferNumber_UL;
  uint32_t pRegister_UL[SIM_BAR_COUNT][SIM_BAR_BYTES / 4];
  // Board time counter (core/SimClock.cpp): frequency and drift against the
  // simulator clock; delayed start times per TX channel and their count.
  uint64_t TimeCounterHz_ULL;
  int64_t TimeDriftPpb_LL;
  int64_t pDelayedStart_LL[SIM_DELAYED_START_CHANNELS];
  uint64_t DelayedStartRequests_ULL;
  // Whether each TX channel was sent a start time since it last stopped
  // (SIM_START_TIME): a board model that starts a channel at once holds a
  // frame-accurate one's output until that time.
  uint32_t pStartTimeSent_UL[SIM_DELAYED_START_CHANNELS];
  // PCIe link (core/SimPcieLink.cpp): rate in 10^6 bytes per second (0:
  // instantaneous) and the monotonic time its last queued transfer ends.
  uint64_t PcieMBps_ULL;
  uint64_t LinkBusyUntilNs_ULL;
  // Bytes the driver pre-allocated per memory pool (0: none), as the
  // memory-manager request reports them.
  uint32_t pPreallocPoolSize_UL[SkelDrvProtocol_NS::PREALLOC_POOL_COUNT];
  // The system controller's firmware upgrade runs (a copy of the board
  // store's flag, so that a timed wait need not open the store to know).
  uint32_t UpgradeRunning_UL;
  // The device has a genlock model (its genlock file was made): register
  // accesses look for it only then, without opening a file at each one.
  uint32_t GenlockModel_UL;
  // BAR 1 offset of the register that reaches the SPI flash; 0 none.
  uint32_t SpiFlashRegister_UL;
  // The board's timer ticks (core/SimTicks.cpp): the genlock tick (0) and
  // transmitter 0's timing-generator tick (1) as the board model declares
  // them, the simulator-clock time of the last tick each raised, and the
  // standard the genlock's timing runs (SIM_STD_NONE: the device's period)
  // and the clock it runs that timing on (SIM_GENLOCK_CLOCK).
  SimTickSource pTick_X[SIM_TICK_SOURCES];
  uint64_t pLastTickNs_ULL[SIM_TICK_SOURCES];
  int32_t GenlockStd_i;
  uint32_t GenlockClock_UL;
};

struct SimDescriptor {
  uint32_t Used_UL;
  int32_t Pid_i;
  int32_t File_i;
  uint32_t Device_UL;
  uint64_t Serial_ULL;
};

struct SimEvent {
  uint32_t Used_UL;
  uint32_t Device_UL;
  uint64_t Handle_ULL;
  uint64_t Owner_ULL; // descriptor serial
  uint64_t Mask_ULL;
  uint32_t Signaled_UL;
  uint32_t Pad_UL;
};

struct SimUserBuffer {
  uint32_t Used_UL;
  uint32_t Device_UL;
  uint32_t Number_UL;
  uint32_t Length_UL;
  uint32_t Rdma_UL;
  uint32_t Flags_UL;
  uint32_t LinkedTo_UL; // DMA buffer identifier of the next buffer
  int32_t OwnerPid_i;   // the process whose memory it is
  uint64_t Address_ULL;
  uint64_t Owner_ULL;
};

struct SimCommonBuffer {
  uint32_t Used_UL;
  uint32_t Device_UL;
  uint32_t Id_UL;
  uint32_t Size_UL;
  uint32_t Flags_UL;
  uint32_t LinkedTo_UL;
  uint32_t Described_UL;
  // The size of the buffer's file: at least Size_UL (a spare's file given to
  // a smaller buffer keeps its size). With Used_UL 0 and not 0: a freed
  // buffer whose file is kept for a next buffer (see SimDriver.cpp,
  // CommonBufferCreate).
  uint32_t FileSize_UL;
  uint64_t BusAddress_ULL;
  uint64_t Owner_ULL;
  uint64_t Serial_ULL; // unique in the namespace: names this file's life
};

struct SimFault {
  uint32_t Used_UL;
  uint32_t Device_UL; // SIM_NO_DEVICE: any device
  uint32_t Code_UL;
  int32_t Errno_i;    // > 0: the request fails with this errno
  uint32_t Status_UL; // else: the driver answers this positive status
  int32_t Remaining_i; // requests still to fail; -1 without end
  int32_t Skip_i;      // matching requests still to let through first
};

struct SimLogEntry {
  uint64_t Sequence_ULL;
  int32_t Pid_i;
  uint32_t Device_UL;
  uint32_t Code_UL;
  uint32_t pWord_UL[4]; // the first 16 bytes sent (open: the node number)
};

// What waiters sleep on with the lock left (see SimLock::Wait): a wake adds
// one to the sequence, whose futex they sleep on.
struct SimWake {
  uint32_t Sequence_UL;
  uint32_t Waiters_UL;
};

struct SimShared {
  uint32_t Magic_UL;
  uint32_t LayoutVersion_UL;
  uint64_t TotalSize_ULL;
  pthread_mutex_t Mutex_X;
  // Waiters on anything but an event (the PCIe link, frame writes in
  // progress); waiters on an event wait on its own wake, so a frame wakes
  // only the waiters of the events it sets.
  SimWake Wake_X;
  uint32_t DeviceCount_UL;
  uint32_t RealClock_UL; // 0: virtual clock, advanced by tests
  uint64_t VirtualNs_ULL;
  uint64_t RealStartNs_ULL;
  uint64_t NextSerial_ULL;
  uint64_t NextEventHandle_ULL;
  uint64_t LogCount_ULL;
  SimFault pFault_X[SIM_MAX_FAULTS];
  SimDescriptor pDescriptor_X[SIM_MAX_DESCRIPTORS];
  SimEvent pEvent_X[SIM_MAX_EVENTS];
  SimUserBuffer pUserBuffer_X[SIM_MAX_USER_BUFFERS];
  SimCommonBuffer pCommonBuffer_X[SIM_MAX_COMMON_BUFFERS];
  SimLogEntry pLog_X[SIM_LOG_SIZE];
  SimDevice pDevice_X[SIM_MAX_DEVICES];
  SimStreamState Stream_X;
  // On the virtual clock: 1 when a wait that would block moves the clock to
  // the next frame that falls due (deterministic runs under the launcher).
  uint32_t AutoAdvance_UL;
  uint32_t Pad_UL;
  // One wake per event table entry, kept for the life of the state (an
  // entry reused by another event keeps its wake).
  SimWake pEventWake_X[SIM_MAX_EVENTS];
  // The board set the state was made from, in its canonical form (its
  // first SIM_BOARD_SET_TEXT_BYTES - 1 characters): a later run under the
  // same namespace with another set is told that the state keeps this one.
  char pBoardSet_c[SIM_BOARD_SET_TEXT_BYTES];
};

// ---- Files ------------------------------------------------------------------
constexpr const char *SIM_STATE_PATH_PREFIX = "/dev/shm/zephrinhd-sim-";
constexpr size_t SIM_PATH_BYTES = 256;
// "/dev/shm/zephrinhd-sim-<ns>" and, per common buffer,
// "/dev/shm/zephrinhd-sim-<ns>.cb<device>.<id>".
std::string StatePath(const char *pNamespace_c);
std::string CommonBufferPath(const char *pNamespace_c, uint32_t Device_UL, uint32_t Id_UL);
// The namespace in use: ZEPHRINHD_SIM_NS, or "default".
const char *CurrentNamespace();

// Creates the namespace's state from a board-set text, replacing any earlier
// state. Returns false with a message when the text is wrong or the file
// cannot be made.
bool CreateState(const char *pNamespace_c, const char *pBoards_c, std::string *pError);
// The board set the environment gives a namespace made from it
// (ZEPHRINHD_SIM_BOARDS, else the file named by ZEPHRINHD_SIM_CONFIG), in
// its canonical form; false with the reason when it cannot be read or is
// not a valid set.
bool EnvironmentBoardSet(std::string *pCanonical, std::string *pError);
// The board set an existing namespace was made from, in its canonical form;
// false when the namespace has no state of this version.
bool StateBoardSet(const char *pNamespace_c, std::string *pCanonical);
// Removes the namespace's files (state and common buffers) and the library's
// named objects in it (see SimNamedObjects.h).
void RemoveState(const char *pNamespace_c);

// A mapping of one namespace's state in this process.
struct SimMapping {
  SimShared *pShared_X;
  int Slot_i; // process-local slot (see AttachState)
};
// Maps the namespace's state, creating it from ZEPHRINHD_SIM_BOARDS or
// ZEPHRINHD_SIM_CONFIG when it does not exist yet. A mapping stays valid for
// the life of the process; a namespace recreated under the same name is
// mapped anew. Returns false when no state can be had.
bool AttachState(const char *pNamespace_c, SimMapping *pMapping_X);
// The state mapped in a process-local slot; null for a stale slot.
SimShared *SlotState(int Slot_i);
const char *SlotNamespace(int Slot_i);
void SlotAddRef(int Slot_i);
void SlotRelease(int Slot_i);

// ---- Lock ---------------------------------------------------------------------
// Locks the robust mutex; a holder that died leaves the state consistent
// because every change is made in one locked step.
//
// A process stopped (SIGSTOP, a debugger) while it holds the lock would hold
// every other process of the namespace with it. A bounded lock waits behind
// a holder that runs for as long as it runs, but gives up once the holder
// has been seen stopped after SIM_LOCK_BOUND_NS of waiting: Held() is then
// false, the request fails (ETIMEDOUT) and the simulator says on standard
// error which process holds it. The control API and the close of a
// descriptor (which cannot fail) wait without bound.
constexpr uint64_t SIM_LOCK_BOUND_NS = 300000000;
enum SIM_LOCK_WAIT { SIM_LOCK_BOUNDED, SIM_LOCK_UNBOUNDED };
class SimLock {
public:
  explicit SimLock(SimShared *pShared_X, SIM_LOCK_WAIT Wait_E = SIM_LOCK_BOUNDED);
  ~SimLock();
  SimLock(const SimLock &) = delete;
  SimLock &operator=(const SimLock &) = delete;
  // False when a stopped holder kept the lock (nothing may be read then).
  bool Held() const { return mHeld_B; }
  // Leaves the lock and sleeps until woken or until the absolute monotonic
  // deadline (null: without end), then takes the lock again (check Held()).
  // False on time-out.
  bool Wait(const struct timespec *pDeadline_X);
  // The same on the wake of one event.
  bool WaitEvent(const SimEvent &Event_X, const struct timespec *pDeadline_X);
  // Leaves the lock for work that needs no shared state, and takes it
  // again (false, and Held() false, when a stopped holder kept it). Nothing
  // read under the lock before holds after Relock.
  void Unlock();
  bool Relock();

private:
  bool WaitOn(SimWake &Wake_X, const struct timespec *pDeadline_X);
  SimShared *mpShared_X;
  bool mBounded_B;
  bool mHeld_B = false;
};

// The thread that holds the lock now (0: none), read without taking it.
int32_t LockHolderThread(SimShared *pShared_X);

// ---- Helpers under the lock --------------------------------------------------
uint64_t MonotonicNs();
uint64_t ClockNs(SimShared *pShared_X);
// Raises the frame interrupts that became due by the clock and processes
// the channels' frames (see SimStream_NS::ProcessStreams for
// StoreReceived_B).
void ProcessClock(SimShared *pShared_X, bool StoreReceived_B = true);
// Sets the interrupt sources and every event associated with a source in the
// device's deferred-processing mask.
void RaiseInterrupt(SimShared *pShared_X, uint32_t Device_UL, uint64_t Mask_ULL);
// The board's timer ticks (core/SimTicks.cpp): raises those of the device
// that fell due by Now_ULL, and gives the next one due among the ticks in
// Mask_ULL (UINT64_MAX: none). A tick runs only while its sources are in the
// device's deferred-processing mask (a timer waits on it).
void ProcessTicks(SimShared *pShared_X, uint32_t Device_UL, uint64_t Now_ULL);
uint64_t NextTickNs(const SimShared *pShared_X, uint32_t Device_UL, uint64_t Mask_ULL);
// The genlock's timing: the standard of the master timing programme the
// library writes (its twelve timing words, the clock word whose bit 17 marks
// an integer rate, then its payload identifier), which the genlock tick and
// the genlock interrupt follow from then on; timing words of a standard
// programmed on the other clock run that standard's frame rate on the clock
// programmed (x 1000/1001 without bit 17); a programme whose timing words no
// standard has leaves the timing as it was. A board model keeps the programme where
// pStore_UL points (the word count, then SIM_GENLOCK_PROGRAMME_WORDS words),
// hands each word written with GenlockProgrammeWord and sets the count to 0
// when its master timing generator is reset. GenlockPeriod gives the
// genlock's frame period (PeriodNum / PeriodDen ns), false when it has none.
constexpr uint32_t SIM_GENLOCK_PROGRAMME_WORDS = 14;
// The clock a genlock timing runs on: the rate of its standard, or the
// rate of its timing on the 1/1.001 or the integer clock (a timing the
// table has on one clock only, such as the 3G 1080p 24 one, programmed
// on the other).
enum SIM_GENLOCK_CLOCK : uint32_t {
  SIM_GENLOCK_CLOCK_STANDARD = 0,
  SIM_GENLOCK_CLOCK_1001 = 1,
  SIM_GENLOCK_CLOCK_INTEGER = 2,
};
void GenlockProgrammeWord(SimShared *pShared_X, uint32_t Device_UL, uint32_t *pStore_UL, uint32_t Word_UL);
bool GenlockPeriod(const SimShared *pShared_X, uint32_t Device_UL, uint64_t *pNum_ULL, uint64_t *pDen_ULL);
// Wakes the waiters on one event; on every event of a device (and the
// shared condition); on everything (a change of clock or of a device's
// state that every waiter must see).
void WakeWaiters(SimWake &Wake_X);
void WakeEvent(SimShared *pShared_X, const SimEvent &Event_X);
void WakeDevice(SimShared *pShared_X, uint32_t Device_UL);
void WakeAll(SimShared *pShared_X);
// A process that no longer exists, or has ended (a zombie holds no
// descriptor: the kernel closed them).
bool ProcessGone(int32_t Pid_i);
// Drops the descriptors of processes that no longer exist.
void PruneDeadProcesses(SimShared *pShared_X, const char *pNamespace_c);
// Releases a descriptor and everything that belongs to it.
void ReleaseDescriptor(SimShared *pShared_X, const char *pNamespace_c, uint32_t Slot_UL);
uint32_t CountDescriptors(SimShared *pShared_X, uint32_t Device_UL);
// Events, user buffers and queues sit at the table entry their handle names
// ((handle - 1) modulo the table size), so a request finds them at once.
SimEvent *EventByHandle(SimShared *pShared_X, uint64_t Handle_ULL);
SimUserBuffer *UserBufferByNumber(SimShared *pShared_X, uint32_t Device_UL, uint32_t Number_UL);
inline uint32_t UserBufferSlot(uint32_t Device_UL, uint32_t Number_UL) {
  return (Number_UL - 1 + 61 * Device_UL) % SIM_MAX_USER_BUFFERS;
}
// The device of a node text such as "kavra-quarla0"; SIM_NO_DEVICE if none.
uint32_t FindDevice(SimShared *pShared_X, const char *pDriverName_c, uint32_t Node_UL);
// The calling process's id, kept from the first call (and forgotten in a
// forked child): no system call per request.
int32_t ProcessId();
void AppendLog(SimShared *pShared_X, uint32_t Device_UL, uint32_t Code_UL, const void *pSent,
               uint32_t SentBytes_UL);
// The errno (> 0) or driver status (< 0, negated) injected for a request; 0
// when none. Consumes one count of a limited fault.
int TakeFault(SimShared *pShared_X, uint32_t Device_UL, uint32_t Code_UL);

} // namespace SimState_NS
