#pragma once
// The test control API of the simulated driver (test executables only).
//
// Every call works on the namespace in ZEPHRINHD_SIM_NS (see Reset), in the
// shared state every process and every copy of the simulator sees, so it
// works the same whether the simulator is linked into the test or preloaded.
// A device is named by its node text, such as "kavra-quarla0". Calls on an
// unknown device or namespace return false.

#include "sim/core/SimState.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SimControl_NS {

// One request the driver received (ioctl, or a pseudo request of
// SimState_NS: open, mmap, write).
struct CSimRequestLogEntry {
  uint64_t Sequence_ULL;
  int32_t Pid_i;
  uint32_t Device_UL; // SimState_NS::SIM_NO_DEVICE for an open of an absent node
  uint32_t Code_UL;
  uint32_t pWord_UL[4]; // the first 16 bytes sent; for an open, the node number
};

// ---- Namespaces -----------------------------------------------------------------
// A namespace name unique to this process and test.
std::string TestNamespaceName(const std::string &TestName);
// Creates a fresh namespace with a board set (see SimBoardSet.h) and selects
// it for this process (ZEPHRINHD_SIM_NS), so its children inherit it.
bool Reset(const std::string &Namespace, const std::string &Boards, std::string *pError = nullptr);
// Removes the namespace's files; when it is the one selected, selects again
// the namespace its Reset replaced.
void Remove(const std::string &Namespace);

// A test's namespace: created and selected on construction, removed on
// destruction.
class CSimNamespace {
public:
  CSimNamespace(const std::string &TestName, const std::string &Boards);
  ~CSimNamespace();
  CSimNamespace(const CSimNamespace &) = delete;
  CSimNamespace &operator=(const CSimNamespace &) = delete;
  bool IsValid() const { return mValid_B; }
  const std::string &Error() const { return mError; }
  const std::string &Name() const { return mName; }

private:
  std::string mName;
  std::string mError;
  bool mValid_B;
};

// ---- Driver state ----------------------------------------------------------------
bool PeekProperty(const std::string &Node, uint32_t Index_UL, uint32_t *pValue_UL);
bool PokeProperty(const std::string &Node, uint32_t Index_UL, uint32_t Value_UL);
bool PeekRegister(const std::string &Node, uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL);
bool PokeRegister(const std::string &Node, uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL);
bool PeekShadowRegister(const std::string &Node, uint32_t Index_UL, uint32_t *pValue_UL);
bool PokeShadowRegister(const std::string &Node, uint32_t Index_UL, uint32_t Value_UL);
// Flags of a DMA buffer by its identifier (kind << 20 | number).
bool PeekDmaBufferFlags(const std::string &Node, uint32_t DmaBufId_UL, uint32_t *pFlags_UL);
bool PokeDmaBufferFlags(const std::string &Node, uint32_t DmaBufId_UL, uint32_t Flags_UL);
bool SetPCIeIdTable(const std::string &Node, const std::vector<uint8_t> &Bytes_X, uint8_t Count_UB);
// Any other device field, under the state's lock.
bool WithDevice(const std::string &Node, const std::function<void(SimState_NS::SimDevice &)> &Function_X);
// Open descriptors of the device in all live processes.
bool DescriptorCount(const std::string &Node, uint32_t *pCount_UL);
// One descriptor a process holds on a device: its node text ("kavra-mbs1")
// and its number in that process.
struct CSimHeldNode {
  std::string Node;
  int32_t File_i;
  bool operator<(const CSimHeldNode &Other_X) const {
    return Node != Other_X.Node ? Node < Other_X.Node : File_i < Other_X.File_i;
  }
  bool operator==(const CSimHeldNode &Other_X) const { return Node == Other_X.Node && File_i == Other_X.File_i; }
};
// The descriptors a live process holds on the devices (0: the calling
// process), sorted by node and descriptor. What one board handle holds is
// what appeared when it was opened.
std::vector<CSimHeldNode> HeldNodes(int32_t Pid_i = 0);

// ---- Device states and faults -----------------------------------------------------
// Removed: opens fail with ENODEV, requests with ENODEV. Low power: requests
// fail with EBUSY. Awakening: requests fail with ECONNRESET until the wake-up
// is acknowledged.
bool SetRemoved(const std::string &Node, bool On_B);
bool SetLowPower(const std::string &Node, bool On_B);
bool SetAwakening(const std::string &Node, bool On_B);
// The next Count_i requests with this code (all of them with -1) fail with
// the errno (Errno_i > 0) or are answered with the positive driver status,
// after the first Skip_i of them went through. An empty node means any device.
bool InjectFault(uint32_t Code_UL, int Errno_i, uint32_t Status_UL, int Count_i = -1,
                 const std::string &Node = "", int Skip_i = 0);
void ClearFaults();

// ---- Request log ------------------------------------------------------------------
// The most recent requests (up to SimState_NS::SIM_LOG_SIZE, 65,536: more
// than a reset of any board sends), oldest first.
std::vector<CSimRequestLogEntry> RequestLog();
void ClearRequestLog();
// Requests with this code (on this node, when one is given).
size_t CountRequests(uint32_t Code_UL, const std::string &Node = "");

// ---- Clock and interrupts -----------------------------------------------------------
// The virtual clock is the default; the real clock follows CLOCK_MONOTONIC.
void UseRealClock(bool On_B);
void AdvanceClockNs(uint64_t Ns_ULL);
// Frames of the default period (20 ms).
void AdvanceClockFrames(uint32_t Frames_UL);
// The driver's local time now (the monotonic clock as the library reads it,
// the clock slots are stamped with), in ns.
uint64_t LocalClockNs();
// The virtual clock moves on by itself to the next frame due whenever a
// request waits for one (the launcher's deterministic run).
void UseAutoAdvance(bool On_B);
// Interrupt sources raised once per frame period on a device.
bool SetFrameInterrupt(const std::string &Node, uint64_t Mask_ULL, uint64_t PeriodNs_ULL);
bool RaiseInterrupt(const std::string &Node, uint64_t Mask_ULL);

// ---- The state's lock -------------------------------------------------------------
// The thread (its id; the process id of a single-threaded process) that holds
// the namespace's lock now, read without taking it; 0 when it is free.
int32_t LockHolder();

// ---- Stream channels ------------------------------------------------------------------
// A buffer queue as the simulated driver holds it.
struct CSimQueueState {
  uint32_t Handle_UL;
  uint32_t Direction_UL; // 0 receive, 1 transmit
  uint32_t Channel_UL;
  uint32_t Disabled_UL;
  uint32_t Preloaded_UL;
  uint32_t Pushed_UL; // sets held by the driver (pushed, or captured and not yet copied)
  uint32_t Ready_UL;  // sets waiting to be popped
  uint32_t OnBoard_UL; // transmit: frames loaded and not yet played
  uint32_t Dropped_UL;
  uint32_t Underruns_UL;
  uint64_t Frames_ULL; // frames the channel processed
  int32_t OwnerPid_i;
  uint32_t Unplaced_UL; // data types without a place in board memory (bit min(t, 31))
};
// The open queues of a device, in table order (after processing the frames due).
std::vector<CSimQueueState> QueueStates(const std::string &Node);
bool PeekQueueUserParam(const std::string &Node, uint32_t Handle_UL, uint32_t Index_UL, uint32_t *pValue_UL);
// The input of a receive channel that is not looped back (the counter
// pattern by default; SIM_PATTERN_NONE: no signal).
bool SetInputPattern(const std::string &Node, uint32_t Rx_UL, SimState_NS::SIM_PATTERN Pattern_E,
                     uint8_t Value_UB = 0);
// The input signal of a receive channel that is not looped back: a pattern,
// its value (SIM_PATTERN_FLAT: the 32-bit word of the flat colour) and the
// standard the signal carries (SIM_STD_NONE: the channel's own; another
// standard is not captured, as a receiver that cannot lock).
bool SetInputSignal(const std::string &Node, uint32_t Rx_UL, SimState_NS::SIM_PATTERN Pattern_E, uint32_t Value_UL,
                    int32_t Std_i = SimState_NS::SIM_STD_NONE);
// The standard the input of a receive channel carries, as the board detects
// it (SIM_STD_NONE: no signal).
bool InputStandard(const std::string &Node, uint32_t Rx_UL, int32_t *pStd_i);
// The ancillary content of a receive channel's generated input, for the
// board models that carry it (QuarlA): SIM_ANC_TIMECODE and
// SIM_ANC_PAYLOAD_ID bits, and the tone of its first audio group in Hz (0:
// no audio; at most SIM_MAX_TONE_HZ).
bool SetInputAncillary(const std::string &Node, uint32_t Rx_UL, uint32_t Content_UL, uint32_t ToneHz_UL);
// The video standard a channel runs (Direction_UL 0 receive, 1 transmit):
// its frame period, exact for the 1/1.001 rates. SIM_STD_NONE: the board's
// period_us.
bool SetChannelStandard(const std::string &Node, uint32_t Direction_UL, uint32_t Channel_UL, int32_t Std_i);
// Faults at a channel's frame N (the Nth frame it processes after its queue
// opened, counted from 1) or at a byte offset of the device's DMA transfers
// (SIM_FAULT_REMOVE_DEVICE, SIM_FAULT_STUCK_BUSY only).
bool ScheduleFrameFault(const std::string &Node, SimState_NS::SIM_SCHEDULED_FAULT Kind_E, uint32_t Direction_UL,
                        uint32_t Channel_UL, uint64_t Frame_ULL);
bool ScheduleByteFault(const std::string &Node, SimState_NS::SIM_SCHEDULED_FAULT Kind_E, uint64_t Offset_ULL);
// Transmit channel Tx_UL feeds receive channel Rx_UL; Tx_UL 0xFFFFFFFF unwires.
bool WireLoopback(const std::string &Node, uint32_t Tx_UL, uint32_t Rx_UL);
// Transmit channel Tx_UL of one device feeds receive channel Rx_UL of another.
bool WireLoopbackAcross(const std::string &TxNode, uint32_t Tx_UL, const std::string &RxNode, uint32_t Rx_UL);
// Any other stream field of a device (DMA counters, LTC, hot-plug), under the lock.
bool WithStreamDevice(const std::string &Node,
                      const std::function<void(SimState_NS::SimStreamDevice &)> &Function_X);

// ---- Board models -------------------------------------------------------------------
// The device's index in the state, with the state locked (see SimBoardControl.h).
bool WithDeviceIndex(const std::string &Node,
                     const std::function<bool(SimState_NS::SimShared &, uint32_t)> &Function_X);

// ---- Board clocks -----------------------------------------------------------------
// The board time counter now (ticks) and its frequency in Hz.
bool ReadBoardTime(const std::string &Node, int64_t *pTicks_LL, uint32_t *pFrequency_UL);

} // namespace SimControl_NS
