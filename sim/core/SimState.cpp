/*
 * Keeps a namespace's simulator state in one file under /dev/shm that processes map shared, and
 * runs the locking, clock, wake-ups and cleanup on it. AttachState finds the file, or builds it
 * from the environment, and records the mapping in a process-local slot table whose slots are held
 * through SlotAddRef and SlotRelease. SimLock guards the shared data with a robust mutex, and its
 * waits give the mutex up while they sleep on a futex. ProcessClock turns elapsed time into
 * interrupts, and RaiseInterrupt marks the matching events and wakes their waiters.
 * ReleaseDescriptor frees what one descriptor serial owns, and PruneDeadProcesses calls it for
 * processes that have ended.
 */
#include "sim/core/SimState.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/core/SimBoardSet.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimGateway.h"
#include "sim/core/SimLibc.h"
#include "sim/core/SimNamedObjects.h"
#include "sim/core/SimSpinGuard.h"
#include "sim/models/SimModels.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;

namespace SimState_NS {

namespace {
constexpr const char *STATE_DIR = "/dev/shm/";
constexpr const char *STATE_PREFIX = "zephrinhd-sim-";
constexpr int SLOT_COUNT = 64;
constexpr size_t NAME_SIZE = SimNamedObjects_NS::NAMESPACE_BYTES;

// Process-local table of mapped namespaces. Plain zero-initialised data: no
// constructor or destructor runs for it.
struct SimSlot {
  // Null marks an empty slot. SlotState reads this pointer without the slot lock, so it is atomic
  // and AttachState stores it last.
  std::atomic<SimShared *> pShared_X;
  // While this is above zero AttachState does not reuse the slot for another namespace.
  std::atomic<int> Refs_i;
  // Inode and device tell which file is mapped. A state that was removed and rebuilt under the
  // same name has another identity, so its old mapping is not handed out for it.
  uint64_t Inode_ULL;
  uint64_t Dev_ULL;
  char pName_c[NAME_SIZE];
};
SimSlot GL_pSlot_X[SLOT_COUNT];
std::atomic_flag GL_SlotLock_X = ATOMIC_FLAG_INIT;

// The lock behind it is a plain flag and not recursive: a thread that already holds a SlotGuard
// and makes another spins forever. ReportStoppedHolder takes one itself.
class SlotGuard : public CSimSpinGuard {
public:
  SlotGuard() : CSimSpinGuard(GL_SlotLock_X) {}
};

void Report(const std::string &Message) {
  // The whole line is built first and passed on in a single write, so its pieces are not separate
  // writes.
  std::string Line = "zephrinhd-sim: " + Message + "\n";
  SimLibc_NS::Write(2, Line.data(), Line.size());
}

bool ReadFileText(const char *pPath_c, std::string *pText) {
  int File_i = SimLibc_NS::Open(pPath_c, O_RDONLY | O_CLOEXEC, 0);
  if (File_i == -1)
    return false;
  char pBuffer_c[4096];
  ssize_t Read_sz;
  while ((Read_sz = SimLibc_NS::Read(File_i, pBuffer_c, sizeof(pBuffer_c))) > 0)
    pText->append(pBuffer_c, static_cast<size_t>(Read_sz));
  SimLibc_NS::Close(File_i);
  // The loop ends on 0 at the end of the file or on a negative count for an error. Only the first
  // is success; after an error pText may hold part of the file.
  return Read_sz == 0;
}

// The start of /proc/<id>/<file>, NUL-terminated; its byte count, or -1 when
// it cannot be read (a process or thread that is gone).
ssize_t ReadProcFile(int32_t Id_i, const char *pFile_c, char *pText_c, size_t Size_sz) {
  char pPath_c[48];
  std::snprintf(pPath_c, sizeof(pPath_c), "/proc/%d/%s", static_cast<int>(Id_i), pFile_c);
  // Clearing the whole buffer and reading at most Size_sz - 1 bytes keeps the last byte NUL, so
  // callers can use string searches on the result. A 256-byte buffer takes at most 255 bytes of
  // text.
  std::memset(pText_c, 0, Size_sz);
  int File_i = SimLibc_NS::Open(pPath_c, O_RDONLY | O_CLOEXEC, 0);
  if (File_i == -1)
    return -1;
  const ssize_t Read_sz = SimLibc_NS::Read(File_i, pText_c, Size_sz - 1);
  SimLibc_NS::Close(File_i);
  return Read_sz;
}

// Fills one device record from its board-set entry. The record comes from a freshly sized file and
// is all zero, so only values that differ from zero need setting. The gateway and then the board's
// model run last, so they find the general fields filled and what they write stands.
void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X, uint32_t Index_UL) {
  std::snprintf(Device_X.pDriverName_c, sizeof(Device_X.pDriverName_c), "%s", Entry_X.DriverName.c_str());
  Device_X.Node_UL = Entry_X.Node_UL;
  Device_X.IndexInDriver_UL = Entry_X.IndexInDriver_UL;
  Device_X.Removed_UL = Entry_X.Removed_B ? 1 : 0;
  uint32_t *pProp_UL = Device_X.pProperty_UL;
  pProp_UL[DRVPROP_DRIVER_VERSION] = SIM_DRIVER_VERSION_NUMBER;
  pProp_UL[DRVPROP_BOARD_MODEL] = Entry_X.Model_UL;
  pProp_UL[DRVPROP_INTERFACE_VERSION] = Entry_X.InterfaceVersion_UL;
  pProp_UL[DRVPROP_NB_RX_CHANNELS] = Entry_X.Rx_UL;
  pProp_UL[DRVPROP_NB_TX_CHANNELS] = Entry_X.Tx_UL;
  pProp_UL[DRVPROP_NB_LOGICAL_RX_CHANNELS] = Entry_X.Rx_UL;
  pProp_UL[DRVPROP_NB_LOGICAL_TX_CHANNELS] = Entry_X.Tx_UL;
  pProp_UL[DRVPROP_BOARD_INDEX] = Entry_X.IndexInDriver_UL;
  pProp_UL[STREAM_PROPERTIES_MAX_BUFFER_QUEUE_DEPTH] = 32;
  // This Index_UL hides the device index inside the loop only; the lines after it use the
  // parameter again. Entries step by four: index 3 gets 0x800C.
  for (uint32_t Index_UL = 0; Index_UL < SHADOWREG_COUNT; Index_UL++)
    Device_X.pShadowList_UL[Index_UL] = 0x8000 + 4 * Index_UL;
  // Vendor and device identifiers of the simulated function.
  Device_X.pConfigSpace_UL[0] = 0x5A48u | (static_cast<uint32_t>(0x1000 + Entry_X.Model_UL) << 16);
  Device_X.PcieCount_UB = 3;
  Device_X.pPcieBytes_UB[0] = 0x00;
  // Built from the device's position in the set, so boards in one state differ here: device 0 gets
  // 1, device 1 gets 2.
  Device_X.pPcieBytes_UB[1] = static_cast<uint8_t>(1 + Index_UL);
  Device_X.pPcieBytes_UB[2] = 0x00;
  std::snprintf(Device_X.pVersionText_c, sizeof(Device_X.pVersionText_c),
                "%s simulated driver 6.3.0.0", Entry_X.DriverName.c_str());
  Device_X.FrameIntMask_ULL = Entry_X.IrqMask_ULL;
  Device_X.FramePeriodNs_ULL = Entry_X.PeriodNs_ULL;
  // The first frame falls due one period after the clock's zero, not at zero.
  Device_X.NextFrameNs_ULL = Entry_X.PeriodNs_ULL;
  Device_X.GenlockStd_i = Entry_X.Std_i;
  // Numbering starts at 1 because UserBufferByNumber treats 0 as no buffer.
  Device_X.NextCommonBufferId_UL = 1;
  Device_X.NextUserBufferNumber_UL = 1;
  Device_X.TimeCounterHz_ULL = Entry_X.TimeCounterHz_ULL;
  Device_X.TimeDriftPpb_LL = Entry_X.TimeDriftPpb_LL;
  Device_X.PcieMBps_ULL = Entry_X.PcieMBps_ULL;
  Device_X.SpiFlashRegister_UL = Entry_X.SpiFlashRegister_UL;
  // Written out because the zero-filled record would otherwise hold 0 here, which is a different
  // value from -1.
  for (int64_t &Start_LL : Device_X.pDelayedStart_LL)
    Start_LL = -1;
  SimGateway_NS::InitDevice(Device_X, Entry_X, Index_UL);
  if (const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(Device_X.pDriverName_c))
    pModel_X->InitDevice(Device_X, Entry_X);
}

// How a state's clock runs: virtual (moved by the control API), real, or
// virtual moving itself to the next due frame whenever a wait would block.
enum SIM_CLOCK_MODE { SIM_CLOCK_VIRTUAL, SIM_CLOCK_REAL, SIM_CLOCK_VIRTUAL_AUTO };

// Builds a complete state file under a temporary name and publishes it:
// replacing any earlier state, or only when none exists.
bool BuildState(const char *pNamespace_c, const std::vector<SimBoardSet_NS::SimBoardEntry> &Entries_X,
                const std::string &BoardSet, bool Replace_B, SIM_CLOCK_MODE Clock_E, std::string *pError) {
  std::string Path = StatePath(pNamespace_c);
  // The process id keeps builders in different processes apart. The name also starts with the
  // state's name and a dot, so RemoveState sweeps up a temporary file that an interrupted build
  // left behind.
  std::string Temp = Path + ".tmp" + std::to_string(getpid());
  int File_i = SimLibc_NS::Open(Temp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (File_i == -1) {
    *pError = "cannot create " + Temp + " (errno=" + std::to_string(errno) + ")";
    return false;
  }
  // Growing the empty file fills it with zeros, which is the starting value of every field not set
  // below.
  if (ftruncate(File_i, sizeof(SimShared)) != 0) {
    *pError = "cannot size " + Temp + " (errno=" + std::to_string(errno) + ")";
    SimLibc_NS::Close(File_i);
    unlink(Temp.c_str());
    return false;
  }
  void *pMap = SimLibc_NS::Mmap(nullptr, sizeof(SimShared), PROT_READ | PROT_WRITE, MAP_SHARED, File_i, 0);
  // The mapping stays valid after its descriptor is closed, so the descriptor is not needed beyond
  // this point.
  SimLibc_NS::Close(File_i);
  if (pMap == MAP_FAILED) {
    *pError = "cannot map " + Temp + " (errno=" + std::to_string(errno) + ")";
    unlink(Temp.c_str());
    return false;
  }
  auto *pShared_X = static_cast<SimShared *>(pMap);
  pthread_mutexattr_t MutexAttr_X;
  pthread_mutexattr_init(&MutexAttr_X);
  // The mutex lives in the shared file, so it has to be usable from several processes. The robust
  // setting below makes a lock attempt return EOWNERDEAD when the holder died, which Relock
  // handles; without it the others would block for good.
  pthread_mutexattr_setpshared(&MutexAttr_X, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&MutexAttr_X, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&pShared_X->Mutex_X, &MutexAttr_X);
  pthread_mutexattr_destroy(&MutexAttr_X);
  pShared_X->LayoutVersion_UL = SIM_LAYOUT_VERSION;
  pShared_X->TotalSize_ULL = sizeof(SimShared);
  // ClockNs subtracts this in real-time mode, so a state's clock starts near zero rather than at
  // the host's uptime.
  pShared_X->RealStartNs_ULL = MonotonicNs();
  pShared_X->NextSerial_ULL = 1;
  // Handle 0 is refused by EventByHandle, so the first handle is 1.
  pShared_X->NextEventHandle_ULL = 1;
  pShared_X->RealClock_UL = Clock_E == SIM_CLOCK_REAL;
  pShared_X->AutoAdvance_UL = Clock_E == SIM_CLOCK_VIRTUAL_AUTO;
  pShared_X->DeviceCount_UL = static_cast<uint32_t>(Entries_X.size());
  std::snprintf(pShared_X->pBoardSet_c, sizeof(pShared_X->pBoardSet_c), "%s", BoardSet.c_str());
  // The streams are set up before the loop, which then applies each board's standards, signals and
  // loopbacks on top.
  SimStream_NS::InitStreams(pShared_X);
  for (uint32_t Index_UL = 0; Index_UL < Entries_X.size(); Index_UL++) {
    const SimBoardSet_NS::SimBoardEntry &Entry_X = Entries_X[Index_UL];
    InitDevice(pShared_X->pDevice_X[Index_UL], Entry_X, Index_UL);
    pShared_X->Stream_X.pDevice_X[Index_UL].LtcRate_UL = Entry_X.LtcRate_UL;
    for (uint32_t Channel_UL = 0; Channel_UL < SIM_CHANNELS; Channel_UL++) {
      if (Entry_X.Std_i != SIM_STD_NONE) {
        SimStream_NS::SetChannelStandard(pShared_X, Index_UL, BUFQ_DIRECTION_RX, Channel_UL, Entry_X.Std_i);
        SimStream_NS::SetChannelStandard(pShared_X, Index_UL, BUFQ_DIRECTION_TX, Channel_UL, Entry_X.Std_i);
      }
      const SimBoardSet_NS::SimSignalSetting &Signal_X = Entry_X.pSignal_X[Channel_UL];
      SimStream_NS::SetInputSignal(pShared_X, Index_UL, Channel_UL, Signal_X.Pattern_UL, Signal_X.Value_UL,
                                   Signal_X.Std_i);
      SimStream_NS::SetInputAncillary(pShared_X, Index_UL, Channel_UL, Signal_X.Anc_UL, Signal_X.ToneHz_UL);
    }
    // Wires an output to the input of the same number, so a channel needs both sides and its bit
    // in the mask. With 4 inputs, 2 outputs and mask 0xE, only channel 1 is wired: channel 0 has
    // no bit, and channels 2 and 3 have no output.
    for (uint32_t Channel_UL = 0; Entry_X.Loopback_B && Channel_UL < Entry_X.Rx_UL && Channel_UL < Entry_X.Tx_UL;
         Channel_UL++)
      if ((Entry_X.LoopbackChannels_UL >> Channel_UL & 1) != 0)
        SimStream_NS::WireLoopback(pShared_X, Index_UL, Channel_UL, Channel_UL);
  }
  // Written last and with release order. MapExisting loads it with acquire order, so a process
  // that sees the magic also sees the fields stored before it.
  __atomic_store_n(&pShared_X->Magic_UL, SIM_MAGIC, __ATOMIC_RELEASE);
  munmap(pMap, sizeof(SimShared));

  bool Published_B;
  if (Replace_B) {
    // The rename swaps the file in one step, so the path leads to the old state or the complete
    // new one. Processes that mapped the old file keep it; AttachState notices the new inode.
    Published_B = rename(Temp.c_str(), Path.c_str()) == 0;
  } else {
    // Only one process creates a missing state; the others map the winner's.
    Published_B = link(Temp.c_str(), Path.c_str()) == 0 || errno == EEXIST;
    unlink(Temp.c_str());
  }
  if (!Published_B) {
    *pError = "cannot publish " + Path + " (errno=" + std::to_string(errno) + ")";
    unlink(Temp.c_str());
  }
  return Published_B;
}

// Reads and parses the environment's board set.
bool ReadEnvironmentBoardSet(std::vector<SimBoardSet_NS::SimBoardEntry> *pEntries_X, std::string *pCanonical,
                             std::string *pError) {
  std::string Text;
  const char *pConfig_c = getenv("ZEPHRINHD_SIM_CONFIG");
  const char *pBoards_c = getenv("ZEPHRINHD_SIM_BOARDS");
  // ZEPHRINHD_SIM_BOARDS wins over the configuration file whenever it is set, and the file is then
  // not read. With neither variable set the parser gets empty text.
  if (pBoards_c != nullptr) {
    Text = pBoards_c;
  } else if (pConfig_c != nullptr && !ReadFileText(pConfig_c, &Text)) {
    *pError = std::string("cannot read ZEPHRINHD_SIM_CONFIG file ") + pConfig_c;
    return false;
  }
  if (!SimBoardSet_NS::Parse(Text, pEntries_X, pError)) {
    *pError = "bad board set: " + *pError;
    return false;
  }
  *pCanonical = SimBoardSet_NS::Canonical(Text);
  return true;
}

// Builds a missing state without replacing one. Success can also mean that another process
// published first, so the caller has to look the path up again, as AttachState does.
bool CreateFromEnvironment(const char *pNamespace_c) {
  std::vector<SimBoardSet_NS::SimBoardEntry> Entries_X;
  std::string BoardSet, Error;
  if (!ReadEnvironmentBoardSet(&Entries_X, &BoardSet, &Error)) {
    // Every node a program opens asks again: one line a process is enough.
    static std::atomic<bool> Reported_B{false};
    if (!Reported_B.exchange(true))
      Report(Error);
    return false;
  }
  // Under the launcher the boards run in real time unless a deterministic
  // run is asked for.
  SIM_CLOCK_MODE Clock_E = SIM_CLOCK_REAL;
  if (const char *pClock_c = getenv("ZEPHRINHD_SIM_CLOCK")) {
    if (std::strcmp(pClock_c, "virtual") == 0) {
      // This is the self-advancing virtual clock. CreateState uses the plain virtual one, which
      // moves only when told to.
      Clock_E = SIM_CLOCK_VIRTUAL_AUTO;
    } else if (std::strcmp(pClock_c, "real") != 0 && *pClock_c != '\0') {
      Report(std::string("bad ZEPHRINHD_SIM_CLOCK \"") + pClock_c + "\" (real or virtual)");
      return false;
    }
  }
  if (!BuildState(pNamespace_c, Entries_X, BoardSet, false, Clock_E, &Error)) {
    Report(Error);
    return false;
  }
  return true;
}

SimShared *MapExisting(const std::string &Path, struct stat *pStat_X) {
  int File_i = SimLibc_NS::Open(Path.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (File_i == -1)
    return nullptr;
  // The size is checked before mapping because touching a mapped page beyond the end of the file
  // raises SIGBUS. The fstat also gives the caller the identity of the file actually opened, which
  // may have replaced the one it saw by path.
  if (fstat(File_i, pStat_X) != 0 || static_cast<size_t>(pStat_X->st_size) != sizeof(SimShared)) {
    SimLibc_NS::Close(File_i);
    Report("state file " + Path + " has another layout");
    return nullptr;
  }
  void *pMap = SimLibc_NS::Mmap(nullptr, sizeof(SimShared), PROT_READ | PROT_WRITE, MAP_SHARED, File_i, 0);
  SimLibc_NS::Close(File_i);
  if (pMap == MAP_FAILED)
    return nullptr;
  auto *pShared_X = static_cast<SimShared *>(pMap);
  // The magic is checked before the layout version, because the version means something only once
  // the builder has finished. A mismatch unmaps the file, so the caller gets either a usable state
  // or null.
  if (__atomic_load_n(&pShared_X->Magic_UL, __ATOMIC_ACQUIRE) != SIM_MAGIC ||
      pShared_X->LayoutVersion_UL != SIM_LAYOUT_VERSION) {
    munmap(pMap, sizeof(SimShared));
    Report("state file " + Path + " is not a simulator state of this version");
    return nullptr;
  }
  return pShared_X;
}
} // namespace

std::string StatePath(const char *pNamespace_c) {
  return std::string(STATE_DIR) + STATE_PREFIX + pNamespace_c;
}

// The path extends the state's path with a dot, which is what lets RemoveState find buffer files
// by prefix. Device 2, buffer 7 gives "<state path>.cb2.7".
std::string CommonBufferPath(const char *pNamespace_c, uint32_t Device_UL, uint32_t Id_UL) {
  return StatePath(pNamespace_c) + ".cb" + std::to_string(Device_UL) + "." + std::to_string(Id_UL);
}

const char *CurrentNamespace() { return SimNamedObjects_NS::CurrentNamespace(); }

bool CreateState(const char *pNamespace_c, const char *pBoards_c, std::string *pError) {
  std::vector<SimBoardSet_NS::SimBoardEntry> Entries_X;
  // Parsing comes before the removal, so a bad board set leaves an existing state in place.
  if (!SimBoardSet_NS::Parse(pBoards_c != nullptr ? pBoards_c : "", &Entries_X, pError))
    return false;
  RemoveState(pNamespace_c);
  return BuildState(pNamespace_c, Entries_X, SimBoardSet_NS::Canonical(pBoards_c != nullptr ? pBoards_c : ""), true,
                    SIM_CLOCK_VIRTUAL, pError);
}

bool EnvironmentBoardSet(std::string *pCanonical, std::string *pError) {
  std::vector<SimBoardSet_NS::SimBoardEntry> Entries_X;
  return ReadEnvironmentBoardSet(&Entries_X, pCanonical, pError);
}

bool StateBoardSet(const char *pNamespace_c, std::string *pCanonical) {
  struct stat Stat_X;
  // Uses a mapping of its own and unmaps it again, so the slot table is untouched. The text is
  // copied into the string before that.
  SimShared *pShared_X = MapExisting(StatePath(pNamespace_c), &Stat_X);
  if (pShared_X == nullptr)
    return false;
  *pCanonical = std::string(pShared_X->pBoardSet_c, strnlen(pShared_X->pBoardSet_c, sizeof(pShared_X->pBoardSet_c)));
  munmap(pShared_X, sizeof(SimShared));
  return true;
}

void RemoveState(const char *pNamespace_c) {
  // The library's objects first: their anchor files name their segments.
  SimNamedObjects_NS::RemoveObjects(pNamespace_c);
  std::string Name = std::string(STATE_PREFIX) + pNamespace_c;
  // Unlinking removes only the name: processes that have the state mapped keep their memory until
  // they unmap it.
  unlink((STATE_DIR + Name).c_str());
  DIR *pDir_X = opendir(STATE_DIR);
  if (pDir_X == nullptr)
    return;
  std::string BufferPrefix = Name + ".";
  while (struct dirent *pEntry_X = readdir(pDir_X)) {
    if (std::strncmp(pEntry_X->d_name, BufferPrefix.c_str(), BufferPrefix.size()) == 0)
      unlink((std::string(STATE_DIR) + pEntry_X->d_name).c_str());
  }
  closedir(pDir_X);
}

// Returns a mapping of the state now published under the name, creating the state if there is
// none. The slot comes back without a reference. The caller must take one with SlotAddRef, because
// a slot with no references may be unmapped and reused by a later call when the table is full.
bool AttachState(const char *pNamespace_c, SimMapping *pMapping_X) {
  std::string Path = StatePath(pNamespace_c);
  struct stat Stat_X;
  if (stat(Path.c_str(), &Stat_X) != 0) {
    // The second stat picks up the published file, which may be another process's if that one won
    // the race to create it.
    if (!CreateFromEnvironment(pNamespace_c) || stat(Path.c_str(), &Stat_X) != 0)
      return false;
  }
  SlotGuard Guard_X;
  int Free_i = -1;
  for (int Slot_i = 0; Slot_i < SLOT_COUNT; Slot_i++) {
    SimSlot &Slot_X = GL_pSlot_X[Slot_i];
    SimShared *pShared_X = Slot_X.pShared_X.load();
    // Name, inode and device must all match. After CreateState replaced a file the name still
    // matches but the inode does not, so a fresh slot is used while descriptors on the old mapping
    // keep theirs.
    if (pShared_X != nullptr && std::strcmp(Slot_X.pName_c, pNamespace_c) == 0 &&
        Slot_X.Inode_ULL == Stat_X.st_ino && Slot_X.Dev_ULL == Stat_X.st_dev) {
      pMapping_X->pShared_X = pShared_X;
      pMapping_X->Slot_i = Slot_i;
      return true;
    }
    if (Free_i == -1 && pShared_X == nullptr)
      Free_i = Slot_i;
  }
  // No empty slot: reuse the mapping of a namespace no descriptor holds.
  for (int Slot_i = 0; Free_i == -1 && Slot_i < SLOT_COUNT; Slot_i++) {
    if (GL_pSlot_X[Slot_i].Refs_i.load() == 0)
      Free_i = Slot_i;
  }
  if (Free_i == -1) {
    Report("too many namespaces mapped at once");
    return false;
  }
  // The new state is mapped before the chosen slot is touched, so a failure here leaves the slot's
  // earlier mapping in place. Stat_X is overwritten with the identity of the file opened, and that
  // identity is stored below.
  SimShared *pShared_X = MapExisting(Path, &Stat_X);
  if (pShared_X == nullptr)
    return false;
  SimSlot &Slot_X = GL_pSlot_X[Free_i];
  // The pointer is cleared before the memory is unmapped, so a SlotState call made from here on
  // gets null and not the old address.
  SimShared *pOld_X = Slot_X.pShared_X.exchange(nullptr);
  if (pOld_X != nullptr)
    munmap(pOld_X, sizeof(SimShared));
  std::snprintf(Slot_X.pName_c, NAME_SIZE, "%s", pNamespace_c);
  Slot_X.Inode_ULL = Stat_X.st_ino;
  Slot_X.Dev_ULL = Stat_X.st_dev;
  Slot_X.Refs_i.store(0);
  // Stored after the name, identity and count, so whoever sees the pointer finds the rest of the
  // slot filled in.
  Slot_X.pShared_X.store(pShared_X);
  pMapping_X->pShared_X = pShared_X;
  pMapping_X->Slot_i = Free_i;
  return true;
}

SimShared *SlotState(int Slot_i) {
  if (Slot_i < 0 || Slot_i >= SLOT_COUNT)
    return nullptr;
  return GL_pSlot_X[Slot_i].pShared_X.load();
}

// This and the two functions below index the table without a range check, so the slot must be one
// that AttachState returned.
const char *SlotNamespace(int Slot_i) { return GL_pSlot_X[Slot_i].pName_c; }
void SlotAddRef(int Slot_i) { GL_pSlot_X[Slot_i].Refs_i.fetch_add(1); }
void SlotRelease(int Slot_i) { GL_pSlot_X[Slot_i].Refs_i.fetch_sub(1); }

// ---- Lock -----------------------------------------------------------------------

namespace {

// The process a thread belongs to and whether it is stopped (by a signal or
// a debugger); false when the thread is gone.
bool ThreadState(int32_t Tid_i, int32_t *pPid_i, bool *pStopped_B) {
  char pText_c[1024];
  const ssize_t Read_sz = ReadProcFile(Tid_i, "status", pText_c, sizeof(pText_c));
  const char *pState_c = Read_sz > 0 ? std::strstr(pText_c, "\nState:\t") : nullptr;
  const char *pTgid_c = Read_sz > 0 ? std::strstr(pText_c, "\nTgid:\t") : nullptr;
  if (pState_c == nullptr || pTgid_c == nullptr)
    return false;
  *pStopped_B = pState_c[8] == 'T' || pState_c[8] == 't';
  *pPid_i = static_cast<int32_t>(std::atoi(pTgid_c + 7));
  return true;
}

// One line for each stopped holder a process meets (and again after a second).
std::atomic<int32_t> GL_ReportedHolder_i{0};
std::atomic<uint64_t> GL_ReportedNs_ULL{0};

void ReportStoppedHolder(SimShared *pShared_X, int32_t Pid_i, int32_t Tid_i) {
  const uint64_t Now_ULL = MonotonicNs();
  // The exchange stores the new holder and returns the last one reported. The same thread within a
  // second stays silent; another thread, or the same one later, is reported again.
  if (GL_ReportedHolder_i.exchange(Tid_i) == Tid_i && Now_ULL - GL_ReportedNs_ULL.load() < 1000000000ull)
    return;
  GL_ReportedNs_ULL.store(Now_ULL);
  // The question mark remains when no slot of this process maps the state.
  char pNamespace_c[NAME_SIZE] = "?";
  {
    SlotGuard Guard_X;
    for (const SimSlot &Slot_X : GL_pSlot_X)
      if (Slot_X.pShared_X.load() == pShared_X)
        std::memcpy(pNamespace_c, Slot_X.pName_c, NAME_SIZE);
  }
  char pLine_c[384];
  std::snprintf(pLine_c, sizeof(pLine_c),
                "process %d (thread %d) is stopped inside a driver call and holds the simulator of namespace %s: "
                "requests of process %d fail (ETIMEDOUT) until it runs again",
                static_cast<int>(Pid_i), static_cast<int>(Tid_i), pNamespace_c, static_cast<int>(ProcessId()));
  Report(pLine_c);
}

} // namespace

// A bounded lock can come back without the mutex when the holder is stopped, so its user must ask
// Held() before touching the state.
SimLock::SimLock(SimShared *pShared_X, SIM_LOCK_WAIT Wait_E)
    : mpShared_X(pShared_X), mBounded_B(Wait_E == SIM_LOCK_BOUNDED) {
  Relock();
}

SimLock::~SimLock() {
  if (mHeld_B)
    pthread_mutex_unlock(&mpShared_X->Mutex_X);
}

// Takes the mutex, and in bounded mode gives up only when the holder is stopped. Each time-out
// leads to a look at the holder's state: a running holder, or one that cannot be determined, means
// another round. So the bound limits one attempt, not the total wait.
bool SimLock::Relock() {
  for (;;) {
    int Result_i;
    if (mBounded_B) {
      struct timespec Deadline_X;
      // pthread_mutex_timedlock measures its deadline on the real-time clock, unlike the monotonic
      // deadlines of WaitOn.
      clock_gettime(CLOCK_REALTIME, &Deadline_X);
      // Nanoseconds past a full second carry into tv_sec, since a tv_nsec of 10^9 or more is
      // invalid. A sum of 1,200,000,000 becomes one more second and 200,000,000 ns.
      const uint64_t Ns_ULL = static_cast<uint64_t>(Deadline_X.tv_nsec) + SIM_LOCK_BOUND_NS;
      Deadline_X.tv_sec += static_cast<time_t>(Ns_ULL / 1000000000ull);
      Deadline_X.tv_nsec = static_cast<long>(Ns_ULL % 1000000000ull);
      Result_i = pthread_mutex_timedlock(&mpShared_X->Mutex_X, &Deadline_X);
    } else {
      Result_i = pthread_mutex_lock(&mpShared_X->Mutex_X);
    }
    // A holder that died left every change whole (each is one locked step).
    if (Result_i == EOWNERDEAD) {
      // Without this call before the unlock, the mutex would become permanently unusable for every
      // process.
      pthread_mutex_consistent(&mpShared_X->Mutex_X);
      Result_i = 0;
    }
    if (Result_i == 0)
      break;
    if (Result_i != ETIMEDOUT)
      return false;
    // A holder that runs (a long step, a loaded machine) is waited for.
    int32_t Pid_i = 0;
    bool Stopped_B = false;
    const int32_t Tid_i = LockHolderThread(mpShared_X);
    if (Tid_i != 0 && ThreadState(Tid_i, &Pid_i, &Stopped_B) && Stopped_B) {
      ReportStoppedHolder(mpShared_X, Pid_i, Tid_i);
      return false;
    }
  }
  mHeld_B = true;
  // Frames this process wrote while a stopped holder kept the lock.
  SimStream_NS::PublishPendingWrites(mpShared_X);
  return true;
}

void SimLock::Unlock() {
  // Cleared while the mutex is still owned, so the destructor does not unlock a second time if no
  // relock follows.
  mHeld_B = false;
  pthread_mutex_unlock(&mpShared_X->Mutex_X);
}

// Must be called with the lock held. True means only that the deadline had not passed when the
// sleep ended: a wake meant for something else or a signal gives true as well, so callers test
// their condition again. The relock can fail in bounded mode, so they also need Held().
bool SimLock::WaitOn(SimWake &Wake_X, const struct timespec *pDeadline_X) {
  // A wake after the sequence is read changes it: the futex then does not
  // sleep.
  const uint32_t Sequence_UL = __atomic_load_n(&Wake_X.Sequence_UL, __ATOMIC_ACQUIRE);
  // Counted before the lock is released, so a waker that takes the lock next sees this waiter and
  // does not skip its system call.
  __atomic_add_fetch(&Wake_X.Waiters_UL, 1, __ATOMIC_RELAXED);
  Unlock();
  // An absolute time-out on the monotonic clock; the word is shared between
  // processes.
  syscall(SYS_futex, &Wake_X.Sequence_UL, FUTEX_WAIT_BITSET, Sequence_UL, pDeadline_X, nullptr,
          FUTEX_BITSET_MATCH_ANY);
  __atomic_sub_fetch(&Wake_X.Waiters_UL, 1, __ATOMIC_RELAXED);
  // Judged before relocking, so time spent queueing for the mutex does not turn a wake into a
  // time-out.
  const bool TimedOut_B =
      pDeadline_X != nullptr &&
      MonotonicNs() >= static_cast<uint64_t>(pDeadline_X->tv_sec) * 1000000000ull +
                           static_cast<uint64_t>(pDeadline_X->tv_nsec);
  Relock();
  return !TimedOut_B;
}

bool SimLock::Wait(const struct timespec *pDeadline_X) { return WaitOn(mpShared_X->Wake_X, pDeadline_X); }

bool SimLock::WaitEvent(const SimEvent &Event_X, const struct timespec *pDeadline_X) {
  // Each event has a wake word at its own index, found from its address. Event_X must therefore be
  // the element in the shared array, not a copy.
  return WaitOn(mpShared_X->pEventWake_X[&Event_X - mpShared_X->pEvent_X], pDeadline_X);
}

// Read without the lock, so it is a snapshot that may be out of date at once; 0 means no holder
// was recorded. Relock uses it only to decide whether to look at a thread.
int32_t LockHolderThread(SimShared *pShared_X) {
  // The C library keeps the holder's thread id in the mutex.
  return __atomic_load_n(&pShared_X->Mutex_X.__data.__owner, __ATOMIC_RELAXED);
}

// ---- Helpers ----------------------------------------------------------------------

uint64_t MonotonicNs() {
  struct timespec Now_X;
  clock_gettime(CLOCK_MONOTONIC, &Now_X);
  return static_cast<uint64_t>(Now_X.tv_sec) * 1000000000ull + static_cast<uint64_t>(Now_X.tv_nsec);
}

uint64_t ClockNs(SimShared *pShared_X) {
  return pShared_X->RealClock_UL ? MonotonicNs() - pShared_X->RealStartNs_ULL : pShared_X->VirtualNs_ULL;
}

// Brings every device up to the present time: ticks first, then one interrupt per elapsed frame
// period, and the streams once after all devices.
void ProcessClock(SimShared *pShared_X, bool StoreReceived_B) {
  uint64_t Now_ULL = ClockNs(pShared_X);
  for (uint32_t Index_UL = 0; Index_UL < pShared_X->DeviceCount_UL; Index_UL++) {
    SimDevice &Device_X = pShared_X->pDevice_X[Index_UL];
    ProcessTicks(pShared_X, Index_UL, Now_ULL);
    if (Device_X.FrameIntMask_ULL == 0 || Device_X.FramePeriodNs_ULL == 0)
      continue;
    // Interrupts far in the past are one late interrupt, as on a busy system.
    if (Now_ULL > Device_X.NextFrameNs_ULL + 1000 * Device_X.FramePeriodNs_ULL)
      Device_X.NextFrameNs_ULL = Now_ULL - Now_ULL % Device_X.FramePeriodNs_ULL;
    while (Device_X.NextFrameNs_ULL <= Now_ULL) {
      RaiseInterrupt(pShared_X, Index_UL, Device_X.FrameIntMask_ULL);
      Device_X.FrameCount_ULL++;
      Device_X.NextFrameNs_ULL += Device_X.FramePeriodNs_ULL;
    }
  }
  SimStream_NS::ProcessStreams(pShared_X, StoreReceived_B);
}

void RaiseInterrupt(SimShared *pShared_X, uint32_t Device_UL, uint64_t Mask_ULL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  // The source bits are recorded even when no event is enabled for them. With mask 0x6 and DpcMask
  // 0x4, both bits are kept here, but only events listening for 0x4 are signalled.
  Device_X.IntSrc_ULL |= Mask_ULL;
  uint64_t Deferred_ULL = Mask_ULL & Device_X.DpcMask_ULL;
  if (Deferred_ULL == 0)
    return;
  for (SimEvent &Event_X : pShared_X->pEvent_X) {
    if (Event_X.Used_UL && Event_X.Device_UL == Device_UL && (Event_X.Mask_ULL & Deferred_ULL) != 0) {
      Event_X.Signaled_UL = 1;
      WakeEvent(pShared_X, Event_X);
    }
  }
}

void WakeWaiters(SimWake &Wake_X) {
  // The sequence changes before the wake call. A waiter that read the old value and has not yet
  // slept finds the word different, and the futex returns at once.
  __atomic_add_fetch(&Wake_X.Sequence_UL, 1, __ATOMIC_RELEASE);
  // A wake nobody waits for costs no system call.
  if (__atomic_load_n(&Wake_X.Waiters_UL, __ATOMIC_RELAXED) != 0)
    syscall(SYS_futex, &Wake_X.Sequence_UL, FUTEX_WAKE, INT32_MAX, nullptr, nullptr, 0);
}

void WakeEvent(SimShared *pShared_X, const SimEvent &Event_X) {
  WakeWaiters(pShared_X->pEventWake_X[&Event_X - pShared_X->pEvent_X]);
}

// Wakes the device's waiters without signalling its events, so they can notice a change other than
// an interrupt.
void WakeDevice(SimShared *pShared_X, uint32_t Device_UL) {
  for (const SimEvent &Event_X : pShared_X->pEvent_X) {
    if (Event_X.Used_UL && Event_X.Device_UL == Device_UL)
      WakeEvent(pShared_X, Event_X);
  }
  WakeWaiters(pShared_X->Wake_X);
}

void WakeAll(SimShared *pShared_X) {
  for (SimWake &Wake_X : pShared_X->pEventWake_X)
    WakeWaiters(Wake_X);
  WakeWaiters(pShared_X->Wake_X);
}

// A process that no longer exists, or has ended and waits for its parent
// to collect it (a zombie holds no descriptor: the kernel closed them).
bool ProcessGone(int32_t Pid_i) {
  // Signal 0 delivers nothing and only tests for the process. An error other than ESRCH, such as
  // EPERM for another user's process, means it exists.
  if (kill(Pid_i, 0) == -1)
    return errno == ESRCH;
  char pText_c[256];
  const ssize_t Read_sz = ReadProcFile(Pid_i, "stat", pText_c, sizeof(pText_c));
  // "pid (name) S ...": the state follows the last ')'.
  const char *pEnd_c = Read_sz > 0 ? std::strrchr(pText_c, ')') : nullptr;
  // When the stat text could not be read the process counts as alive, so its descriptors are kept
  // rather than released in doubt.
  return pEnd_c != nullptr && pEnd_c[1] == ' ' && (pEnd_c[2] == 'Z' || pEnd_c[2] == 'X');
}

void PruneDeadProcesses(SimShared *pShared_X, const char *pNamespace_c) {
  // The calling process lives; every other process is asked once, however
  // many descriptors it holds.
  const int32_t Self_i = ProcessId();
  // Remembers up to 16 living processes. Further ones are simply asked again for each descriptor;
  // the result is the same.
  int32_t pAlive_i[16];
  uint32_t Alive_UL = 0;
  for (uint32_t Slot_UL = 0; Slot_UL < SIM_MAX_DESCRIPTORS; Slot_UL++) {
    SimDescriptor &Descriptor_X = pShared_X->pDescriptor_X[Slot_UL];
    const int32_t Pid_i = Descriptor_X.Pid_i;
    if (!Descriptor_X.Used_UL || Pid_i == Self_i ||
        std::find(pAlive_i, pAlive_i + Alive_UL, Pid_i) != pAlive_i + Alive_UL)
      continue;
    if (ProcessGone(Pid_i))
      ReleaseDescriptor(pShared_X, pNamespace_c, Slot_UL);
    else if (Alive_UL < sizeof(pAlive_i) / sizeof(pAlive_i[0]))
      pAlive_i[Alive_UL++] = Pid_i;
  }
}

// Objects are matched by the descriptor's serial, not by process, so other descriptors of the same
// process keep theirs. An unused slot is left alone, which makes a second release harmless.
void ReleaseDescriptor(SimShared *pShared_X, const char *pNamespace_c, uint32_t Slot_UL) {
  SimDescriptor &Descriptor_X = pShared_X->pDescriptor_X[Slot_UL];
  if (!Descriptor_X.Used_UL)
    return;
  uint64_t Serial_ULL = Descriptor_X.Serial_ULL;
  SimStream_NS::ReleaseQueues(pShared_X, Serial_ULL);
  for (SimEvent &Event_X : pShared_X->pEvent_X) {
    if (Event_X.Used_UL && Event_X.Owner_ULL == Serial_ULL) {
      // Waiters on a released event must see that it is gone.
      std::memset(&Event_X, 0, sizeof(Event_X));
      // Waking after the clearing works because WakeEvent uses only the event's address, and the
      // wake word is stored outside the event.
      WakeEvent(pShared_X, Event_X);
    }
  }
  for (SimUserBuffer &Buffer_X : pShared_X->pUserBuffer_X) {
    if (Buffer_X.Used_UL && Buffer_X.Owner_ULL == Serial_ULL)
      std::memset(&Buffer_X, 0, sizeof(Buffer_X));
  }
  for (SimCommonBuffer &Buffer_X : pShared_X->pCommonBuffer_X) {
    if (Buffer_X.Used_UL && Buffer_X.Owner_ULL == Serial_ULL) {
      // The path is made from the record's device and id, so the file must be unlinked before the
      // record is cleared.
      unlink(CommonBufferPath(pNamespace_c, Buffer_X.Device_UL, Buffer_X.Id_UL).c_str());
      std::memset(&Buffer_X, 0, sizeof(Buffer_X));
    }
  }
  std::memset(&Descriptor_X, 0, sizeof(Descriptor_X));
  WakeWaiters(pShared_X->Wake_X);
}

// Counts records in use, including those of a dead process until PruneDeadProcesses has released
// them.
uint32_t CountDescriptors(SimShared *pShared_X, uint32_t Device_UL) {
  uint32_t Count_UL = 0;
  for (const SimDescriptor &Descriptor_X : pShared_X->pDescriptor_X)
    Count_UL += Descriptor_X.Used_UL && Descriptor_X.Device_UL == Device_UL;
  return Count_UL;
}

SimEvent *EventByHandle(SimShared *pShared_X, uint64_t Handle_ULL) {
  if (Handle_ULL == 0)
    return nullptr;
  // The handle picks the slot and the full handle is then compared. With 8 slots, handles 1 and 9
  // share slot 0; once 9 lives there, the old handle 1 finds nothing.
  SimEvent &Event_X = pShared_X->pEvent_X[(Handle_ULL - 1) % SIM_MAX_EVENTS];
  return Event_X.Used_UL && Event_X.Handle_ULL == Handle_ULL ? &Event_X : nullptr;
}

SimUserBuffer *UserBufferByNumber(SimShared *pShared_X, uint32_t Device_UL, uint32_t Number_UL) {
  if (Number_UL == 0)
    return nullptr;
  SimUserBuffer &Buffer_X = pShared_X->pUserBuffer_X[UserBufferSlot(Device_UL, Number_UL)];
  // Device and number are both compared, so a slot now holding another buffer is not returned for
  // an old number.
  return Buffer_X.Used_UL && Buffer_X.Device_UL == Device_UL && Buffer_X.Number_UL == Number_UL ? &Buffer_X : nullptr;
}

uint32_t FindDevice(SimShared *pShared_X, const char *pDriverName_c, uint32_t Node_UL) {
  for (uint32_t Index_UL = 0; Index_UL < pShared_X->DeviceCount_UL; Index_UL++) {
    const SimDevice &Device_X = pShared_X->pDevice_X[Index_UL];
    if (Device_X.Node_UL == Node_UL && std::strcmp(Device_X.pDriverName_c, pDriverName_c) == 0)
      return Index_UL;
  }
  return SIM_NO_DEVICE;
}

namespace {
std::atomic<int32_t> GL_ProcessId_i{0};
// Runs in the child after a fork. Without it the child would go on using its parent's cached id.
void ForgetProcessId() { GL_ProcessId_i.store(0, std::memory_order_relaxed); }
} // namespace

int32_t ProcessId() {
  int32_t Pid_i = GL_ProcessId_i.load(std::memory_order_relaxed);
  if (Pid_i == 0) {
    // The static makes the registration happen once, and it comes before the id is cached, so a
    // cached id has its reset in place.
    static const bool Registered_B = pthread_atfork(nullptr, nullptr, ForgetProcessId) == 0;
    (void)Registered_B;
    Pid_i = static_cast<int32_t>(getpid());
    GL_ProcessId_i.store(Pid_i, std::memory_order_relaxed);
  }
  return Pid_i;
}

void AppendLog(SimShared *pShared_X, uint32_t Device_UL, uint32_t Code_UL, const void *pSent,
               uint32_t SentBytes_UL) {
  // The log is a ring: with 100 entries, record 250 overwrites slot 50 and keeps 250 as its
  // sequence, which shows readers how many came before.
  SimLogEntry &Entry_X = pShared_X->pLog_X[pShared_X->LogCount_ULL % SIM_LOG_SIZE];
  std::memset(&Entry_X, 0, sizeof(Entry_X));
  Entry_X.Sequence_ULL = pShared_X->LogCount_ULL++;
  Entry_X.Pid_i = ProcessId();
  Entry_X.Device_UL = Device_UL;
  Entry_X.Code_UL = Code_UL;
  // Longer requests are cut to the entry's words and shorter ones leave the rest zero from the
  // clearing above.
  if (pSent != nullptr)
    std::memcpy(Entry_X.pWord_UL, pSent, SentBytes_UL < sizeof(Entry_X.pWord_UL) ? SentBytes_UL
                                                                                 : sizeof(Entry_X.pWord_UL));
}

// Returns 0 for no fault, a positive errno, or a negated status when no errno is set. A fault with
// Skip_i 2 and Remaining_i 1 lets two matching requests pass, hits the third and is then freed.
int TakeFault(SimShared *pShared_X, uint32_t Device_UL, uint32_t Code_UL) {
  for (SimFault &Fault_X : pShared_X->pFault_X) {
    if (!Fault_X.Used_UL || Fault_X.Code_UL != Code_UL ||
        (Fault_X.Device_UL != SIM_NO_DEVICE && Fault_X.Device_UL != Device_UL))
      continue;
    if (Fault_X.Skip_i > 0) {
      // A fault that is still skipping does not end the search, so a later entry can hit the same
      // request.
      --Fault_X.Skip_i;
      continue;
    }
    int Result_i = Fault_X.Errno_i > 0 ? Fault_X.Errno_i : -static_cast<int>(Fault_X.Status_UL);
    // A count that starts at 0 is not decremented, so such a fault stays active for every later
    // match.
    if (Fault_X.Remaining_i > 0 && --Fault_X.Remaining_i == 0)
      Fault_X.Used_UL = 0;
    return Result_i;
  }
  return 0;
}

} // namespace SimState_NS
