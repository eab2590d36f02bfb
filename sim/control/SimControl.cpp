/*
 * Lets a test inspect and steer the simulated driver through the state it shares with other
 * processes. Calls on a device go through OnDevice, which parses the node text, attaches the state
 * of the selected namespace, takes its lock and runs a callback with the device's index; OnAny
 * does the same for work not tied to one device. Reset must have created and selected a namespace
 * first, and Remove hands the selection back to the one before. Calls that change the clock or
 * remove a device also wake the waiters, so that blocked requests look at the state again.
 */
#include "sim/control/SimControl.h"

#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimDriver.h"
#include "sim/core/SimNamedObjects.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>

using namespace SimState_NS;

namespace SimControl_NS {

namespace {

// Attaches by the namespace selected at the moment of the call, so a Reset or Remove between two
// calls redirects the next one. Null when there is no state to attach to.
SimShared *CurrentState() {
  SimMapping Mapping_X;
  return AttachState(CurrentNamespace(), &Mapping_X) ? Mapping_X.pShared_X : nullptr;
}

// Runs a function on a device under the lock; false for an unknown device.
bool OnDevice(const std::string &Node, const std::function<bool(SimShared &, uint32_t)> &Function_X) {
  const char *pDriverName_c = nullptr;
  uint32_t Node_UL = 0;
  // The text is parsed before the state is touched, so a malformed node name fails without
  // attaching or locking anything.
  if (!SimDriver_NS::ParseNodePath(("/dev/" + Node).c_str(), &pDriverName_c, &Node_UL))
    return false;
  SimShared *pShared_X = CurrentState();
  if (pShared_X == nullptr)
    return false;
  // Held until the function returns, so the lookup and the callback see one consistent state. What
  // the callback learns about the device may be outdated once the lock is gone.
  SimLock Lock_X(pShared_X, SIM_LOCK_UNBOUNDED);
  uint32_t Device_UL = FindDevice(pShared_X, pDriverName_c, Node_UL);
  if (Device_UL == SIM_NO_DEVICE)
    return false;
  // The callback's own result is passed on, so false can mean an unknown device or a refusal by
  // the callback.
  return Function_X(*pShared_X, Device_UL);
}

// The result tells whether a state was there to work on, not whether the callback achieved
// anything; a caller that needs the latter carries it out in a captured variable.
bool OnAny(const std::function<void(SimShared &)> &Function_X) {
  SimShared *pShared_X = CurrentState();
  if (pShared_X == nullptr)
    return false;
  SimLock Lock_X(pShared_X, SIM_LOCK_UNBOUNDED);
  Function_X(*pShared_X);
  return true;
}

// Splits the identifier and searches the table of its kind: 0x200005 has kind 2 and number 5, so
// it looks for user buffer 5 of this device. Bits 16 to 19 are ignored. The pointer leads into the
// shared state, so it must be used while the lock is held.
uint32_t *DmaFlagsWord(SimShared &Shared_X, uint32_t Device_UL, uint32_t DmaBufId_UL) {
  uint32_t Number_UL = DmaBufId_UL & 0xFFFF;
  uint32_t Kind_UL = (DmaBufId_UL >> 20) & 0xF;
  if (Kind_UL == 1) {
    for (SimCommonBuffer &Buffer_X : Shared_X.pCommonBuffer_X)
      if (Buffer_X.Used_UL && Buffer_X.Device_UL == Device_UL && Buffer_X.Id_UL == Number_UL)
        return &Buffer_X.Flags_UL;
  } else if (Kind_UL == 2) {
    for (SimUserBuffer &Buffer_X : Shared_X.pUserBuffer_X)
      if (Buffer_X.Used_UL && Buffer_X.Device_UL == Device_UL && Buffer_X.Number_UL == Number_UL)
        return &Buffer_X.Flags_UL;
  }
  // Reached for another kind as well as for a buffer that is not in use or belongs to another
  // device.
  return nullptr;
}

} // namespace

// ---- Namespaces -----------------------------------------------------------------

std::string TestNamespaceName(const std::string &TestName) {
  // The run prefix and the process id come first, so shortening the name cuts from the end of the
  // test name. Characters other than letters, digits and hyphens become underscores: "Rx/Tx 1"
  // gives "Rx_Tx_1".
  std::string Name = SimNamedObjects_NS::TestRunPrefix() + "t" + std::to_string(getpid()) + "-";
  for (char Char_c : TestName)
    Name += (std::isalnum(static_cast<unsigned char>(Char_c)) || Char_c == '-') ? Char_c : '_';
  // Names are kept short enough for the process-local table.
  return Name.substr(0, 90);
}

namespace {

// The namespace each selected one replaced. Removing a namespace gives the
// process back the one it ran in before: what the process makes afterwards
// (the library object a test makes before its next namespace, with its
// named mutexes) then lands in a namespace that is removed in its turn, not
// in a removed one that nobody removes again.
// Never destroyed: a namespace may be removed by an exit handler.
struct CReplaced {
  std::mutex Lock;
  // An empty optional records that the variable was not set at all, which Remove restores by
  // unsetting it.
  std::map<std::string, std::optional<std::string>> Previous;
};
CReplaced &Replaced() {
  static CReplaced *pReplaced_X = new CReplaced;
  return *pReplaced_X;
}

// Tells an unset variable from one set to an empty text, which a plain string could not.
std::optional<std::string> SelectedNamespace() {
  const char *pSelected_c = std::getenv("ZEPHRINHD_SIM_NS");
  return pSelected_c != nullptr ? std::optional<std::string>(pSelected_c) : std::nullopt;
}

} // namespace

// A failed creation returns before the selection or the recorded predecessors change, so the
// process stays in the namespace it had.
bool Reset(const std::string &Namespace, const std::string &Boards, std::string *pError) {
  std::string Error;
  if (!CreateState(Namespace.c_str(), Boards.c_str(), &Error)) {
    if (pError != nullptr)
      *pError = Error;
    return false;
  }
  CReplaced &R_X = Replaced();
  std::lock_guard<std::mutex> Guard_X(R_X.Lock);
  // Read before setenv overwrites it, since this is the value Remove has to bring back.
  const std::optional<std::string> Selected = SelectedNamespace();
  // A namespace is not recorded as its own predecessor, or Remove would select the one it just
  // removed. emplace keeps an existing entry: after resets of A, B and A again, A still leads back
  // to what came before the first reset, not to B, so the two do not point at each other.
  if (Selected != Namespace)
    R_X.Previous.emplace(Namespace, Selected);
  setenv("ZEPHRINHD_SIM_NS", Namespace.c_str(), 1);
  return true;
}

void Remove(const std::string &Namespace) {
  // The state goes even when no predecessor is recorded, for example for a namespace another
  // process created.
  RemoveState(Namespace.c_str());
  CReplaced &R_X = Replaced();
  std::lock_guard<std::mutex> Guard_X(R_X.Lock);
  auto Found = R_X.Previous.find(Namespace);
  if (Found == R_X.Previous.end())
    return;
  // Copied because the erase invalidates the iterator. With A, B and C reset in turn, removing B
  // makes A the predecessor of C, so removing C later selects A and not the removed B.
  const std::optional<std::string> Previous = Found->second;
  R_X.Previous.erase(Found);
  // A namespace that replaced this one goes back to this one's predecessor.
  for (auto &Entry : R_X.Previous)
    if (Entry.second == Namespace)
      Entry.second = Previous;
  // A namespace removed out of turn leaves the current selection alone.
  if (SelectedNamespace() != Namespace)
    return;
  if (Previous)
    setenv("ZEPHRINHD_SIM_NS", Previous->c_str(), 1);
  else
    unsetenv("ZEPHRINHD_SIM_NS");
}

// Relies on the order of the member declarations: mName and mError are constructed before
// mValid_B, whose initialiser reads the one and may write the other.
CSimNamespace::CSimNamespace(const std::string &TestName, const std::string &Boards)
    : mName(TestNamespaceName(TestName)), mValid_B(Reset(mName, Boards, &mError)) {}

// Runs after a failed Reset too; that Reset recorded no predecessor and selected nothing.
CSimNamespace::~CSimNamespace() { Remove(mName); }

// ---- Driver state ----------------------------------------------------------------

bool PeekProperty(const std::string &Node, uint32_t Index_UL, uint32_t *pValue_UL) {
  // The index is checked before the lookup because it goes straight into the array. On failure the
  // output is left unwritten.
  return Index_UL < SIM_PROPERTY_COUNT && OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           *pValue_UL = Shared_X.pDevice_X[Device_UL].pProperty_UL[Index_UL];
           return true;
         });
}

bool PokeProperty(const std::string &Node, uint32_t Index_UL, uint32_t Value_UL) {
  return Index_UL < SIM_PROPERTY_COUNT && OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           // Stores the value directly, with no request logged and no waiter woken.
           Shared_X.pDevice_X[Device_UL].pProperty_UL[Index_UL] = Value_UL;
           return true;
         });
}

bool PeekRegister(const std::string &Node, uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL) {
  // The offset counts bytes while the array holds 32-bit words, so the division picks the word:
  // 0x10 gives word 4, and so does 0x13. The bound is therefore checked in bytes.
  return Bar_UL < SIM_BAR_COUNT && Offset_UL < SIM_BAR_BYTES &&
         OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           *pValue_UL = Shared_X.pDevice_X[Device_UL].pRegister_UL[Bar_UL][Offset_UL / 4];
           return true;
         });
}

bool PokeRegister(const std::string &Node, uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL) {
  return Bar_UL < SIM_BAR_COUNT && Offset_UL < SIM_BAR_BYTES &&
         OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           // Changes the stored word and nothing else, so a test can set what the next register
           // read finds.
           Shared_X.pDevice_X[Device_UL].pRegister_UL[Bar_UL][Offset_UL / 4] = Value_UL;
           return true;
         });
}

bool PeekShadowRegister(const std::string &Node, uint32_t Index_UL, uint32_t *pValue_UL) {
  return Index_UL < SkelDrvProtocol_NS::SHADOWREG_COUNT && OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           *pValue_UL = Shared_X.pDevice_X[Device_UL].pShadow_UL[Index_UL];
           return true;
         });
}

bool PokeShadowRegister(const std::string &Node, uint32_t Index_UL, uint32_t Value_UL) {
  return Index_UL < SkelDrvProtocol_NS::SHADOWREG_COUNT && OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           // The register array is not written along with it, so a shadow value and its register
           // can be made to differ.
           Shared_X.pDevice_X[Device_UL].pShadow_UL[Index_UL] = Value_UL;
           return true;
         });
}

bool PeekDmaBufferFlags(const std::string &Node, uint32_t DmaBufId_UL, uint32_t *pFlags_UL) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    uint32_t *pWord_UL = DmaFlagsWord(Shared_X, Device_UL, DmaBufId_UL);
    // An unknown identifier leaves the output unwritten and returns false.
    if (pWord_UL != nullptr)
      *pFlags_UL = *pWord_UL;
    return pWord_UL != nullptr;
  });
}

bool PokeDmaBufferFlags(const std::string &Node, uint32_t DmaBufId_UL, uint32_t Flags_UL) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    uint32_t *pWord_UL = DmaFlagsWord(Shared_X, Device_UL, DmaBufId_UL);
    if (pWord_UL != nullptr)
      *pWord_UL = Flags_UL;
    return pWord_UL != nullptr;
  });
}

bool SetPCIeIdTable(const std::string &Node, const std::vector<uint8_t> &Bytes_X, uint8_t Count_UB) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    SimDevice &Device_X = Shared_X.pDevice_X[Device_UL];
    // Cleared first, so that a table shorter than the last one leaves zeros behind it and not old
    // bytes. A longer one is cut to the size of the array.
    std::memset(Device_X.pPcieBytes_UB, 0, sizeof(Device_X.pPcieBytes_UB));
    std::memcpy(Device_X.pPcieBytes_UB, Bytes_X.data(),
                Bytes_X.size() < sizeof(Device_X.pPcieBytes_UB) ? Bytes_X.size() : sizeof(Device_X.pPcieBytes_UB));
    // Taken as given and not derived from the bytes, so the count and the table may disagree when
    // a test wants that.
    Device_X.PcieCount_UB = Count_UB;
    return true;
  });
}

bool WithDevice(const std::string &Node, const std::function<void(SimDevice &)> &Function_X) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    // The reference is good for the length of the call; kept longer, it would be used without the
    // lock.
    Function_X(Shared_X.pDevice_X[Device_UL]);
    return true;
  });
}

bool DescriptorCount(const std::string &Node, uint32_t *pCount_UL) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    // A process that died without closing its descriptors leaves them in the table, so they are
    // pruned before counting.
    PruneDeadProcesses(&Shared_X, CurrentNamespace());
    *pCount_UL = CountDescriptors(&Shared_X, Device_UL);
    return true;
  });
}

std::vector<CSimHeldNode> HeldNodes(int32_t Pid_i) {
  const int32_t Owner_i = Pid_i != 0 ? Pid_i : static_cast<int32_t>(getpid());
  std::vector<CSimHeldNode> Held_X;
  OnAny([&](SimShared &Shared_X) {
    PruneDeadProcesses(&Shared_X, CurrentNamespace());
    for (const SimDescriptor &Descriptor_X : Shared_X.pDescriptor_X) {
      // The device index is checked because it is used on the device table just below; a
      // descriptor without a valid device is passed over.
      if (!Descriptor_X.Used_UL || Descriptor_X.Pid_i != Owner_i || Descriptor_X.Device_UL >= Shared_X.DeviceCount_UL)
        continue;
      const SimDevice &Device_X = Shared_X.pDevice_X[Descriptor_X.Device_UL];
      Held_X.push_back({std::string(Device_X.pDriverName_c) + std::to_string(Device_X.Node_UL), Descriptor_X.File_i});
    }
  });
  // The table is in slot order, which depends on earlier opens and closes. Sorting gives a stable
  // order, so lists taken before and after an open can be compared.
  std::sort(Held_X.begin(), Held_X.end());
  return Held_X;
}

// ---- Device states and faults -----------------------------------------------------

bool SetRemoved(const std::string &Node, bool On_B) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    Shared_X.pDevice_X[Device_UL].Removed_UL = On_B;
    // Requests already waiting would otherwise sleep on without noticing that the device is gone.
    WakeAll(&Shared_X);
    return true;
  });
}

bool SetLowPower(const std::string &Node, bool On_B) {
  return WithDevice(Node, [&](SimDevice &Device_X) { Device_X.LowPower_UL = On_B; });
}

bool SetAwakening(const std::string &Node, bool On_B) {
  return WithDevice(Node, [&](SimDevice &Device_X) { Device_X.Awakening_UL = On_B; });
}

bool InjectFault(uint32_t Code_UL, int Errno_i, uint32_t Status_UL, int Count_i, const std::string &Node,
                 int Skip_i) {
  // Refuses a fault that could have no effect: a count of 0, or neither an errno nor a status to
  // answer with. A negative number of requests to skip is refused too.
  if (Count_i == 0 || Skip_i < 0 || (Errno_i <= 0 && Status_UL == 0))
    return false;
  auto Insert = [&](SimShared &Shared_X, uint32_t Device_UL) {
    for (SimFault &Fault_X : Shared_X.pFault_X) {
      if (Fault_X.Used_UL)
        continue;
      // Takes the first free slot. The leading 1 marks it as used, and a negative count is stored
      // as -1, for no limit. With a count of 2 and a skip of 1, the first matching request goes
      // through and the next two fail.
      Fault_X = SimFault{1, Device_UL, Code_UL, Errno_i, Status_UL, Count_i < 0 ? -1 : Count_i, Skip_i};
      return true;
    }
    // The table is full, and the caller gets false.
    return false;
  };
  if (Node.empty()) {
    bool Inserted_B = false;
    // OnAny reports just that the state was reached, so the outcome of the insertion is carried
    // out separately. SIM_NO_DEVICE in the slot stands for any device.
    return OnAny([&](SimShared &Shared_X) { Inserted_B = Insert(Shared_X, SIM_NO_DEVICE); }) && Inserted_B;
  }
  return OnDevice(Node, Insert);
}

void ClearFaults() {
  // Zeroing also clears the used marks, which frees the slots. Removed, low-power and awakening
  // states live in the devices and stay as they are.
  OnAny([](SimShared &Shared_X) { std::memset(Shared_X.pFault_X, 0, sizeof(Shared_X.pFault_X)); });
}

// ---- Request log ------------------------------------------------------------------

std::vector<CSimRequestLogEntry> RequestLog() {
  std::vector<CSimRequestLogEntry> Log_X;
  OnAny([&](SimShared &Shared_X) {
    uint64_t Count_ULL = Shared_X.LogCount_ULL;
    // The count keeps rising while the ring holds the last SIM_LOG_SIZE entries. With 65,536 slots
    // and a count of 65,540, reading starts at entry 4 in slot 4 and ends with entry 65,539 in
    // slot 3, so the result runs from oldest to newest.
    uint64_t First_ULL = Count_ULL > SIM_LOG_SIZE ? Count_ULL - SIM_LOG_SIZE : 0;
    for (uint64_t Index_ULL = First_ULL; Index_ULL < Count_ULL; Index_ULL++) {
      const SimLogEntry &Entry_X = Shared_X.pLog_X[Index_ULL % SIM_LOG_SIZE];
      CSimRequestLogEntry Copy_X = {Entry_X.Sequence_ULL, Entry_X.Pid_i, Entry_X.Device_UL, Entry_X.Code_UL, {}};
      std::memcpy(Copy_X.pWord_UL, Entry_X.pWord_UL, sizeof(Copy_X.pWord_UL));
      Log_X.push_back(Copy_X);
    }
  });
  return Log_X;
}

void ClearRequestLog() {
  OnAny([](SimShared &Shared_X) {
    // Only the entries below the count are read: the ring is not wiped,
    // which would touch every page of it.
    Shared_X.LogCount_ULL = 0;
  });
}

// Counts what the ring still holds, so requests already overwritten or cleared are missing. An
// unknown node gives 0, like a node without such requests.
size_t CountRequests(uint32_t Code_UL, const std::string &Node) {
  uint32_t Device_UL = SIM_NO_DEVICE;
  // The index is looked up first and the lock let go, since RequestLog takes the lock itself. For
  // an empty node the index stays SIM_NO_DEVICE, which the loop reads as any device.
  if (!Node.empty() && !OnDevice(Node, [&](SimShared &, uint32_t Found_UL) {
        Device_UL = Found_UL;
        return true;
      }))
    return 0;
  size_t Count_sz = 0;
  for (const CSimRequestLogEntry &Entry_X : RequestLog())
    Count_sz += Entry_X.Code_UL == Code_UL && (Device_UL == SIM_NO_DEVICE || Entry_X.Device_UL == Device_UL);
  return Count_sz;
}

// ---- Clock and interrupts -----------------------------------------------------------

int32_t LockHolder() {
  SimShared *pShared_X = CurrentState();
  // Taking the lock here would make the caller the holder and hide the answer.
  return pShared_X != nullptr ? LockHolderThread(pShared_X) : 0;
}

void UseRealClock(bool On_B) {
  OnAny([&](SimShared &Shared_X) {
    Shared_X.RealClock_UL = On_B;
    // Frames and timer ticks continue from the clock now in use.
    uint64_t Now_ULL = ClockNs(&Shared_X);
    // Deadlines set on the old clock mean nothing on the new one. Going from a virtual time of 1 s
    // to a monotonic time of 500 s, a 20 ms frame due at 1.02 s would seem almost 25,000 periods
    // late.
    for (uint32_t Index_UL = 0; Index_UL < Shared_X.DeviceCount_UL; Index_UL++) {
      SimDevice &Device_X = Shared_X.pDevice_X[Index_UL];
      Device_X.NextFrameNs_ULL = Now_ULL + Device_X.FramePeriodNs_ULL;
      for (uint64_t &Tick_ULL : Device_X.pLastTickNs_ULL)
        Tick_ULL = Now_ULL;
    }
    SimStream_NS::RebaseStreams(&Shared_X);
    WakeAll(&Shared_X);
  });
}

void UseAutoAdvance(bool On_B) {
  OnAny([&](SimShared &Shared_X) {
    Shared_X.AutoAdvance_UL = On_B;
    // Waiters must look again, because whether the clock moves on by itself for them has just
    // changed.
    WakeAll(&Shared_X);
  });
}

void AdvanceClockNs(uint64_t Ns_ULL) {
  OnAny([&](SimShared &Shared_X) {
    // The time is added first, then the work that became due is processed, and the waiters are
    // woken last, so they find the results of the step in the state.
    Shared_X.VirtualNs_ULL += Ns_ULL;
    ProcessClock(&Shared_X);
    WakeAll(&Shared_X);
  });
}

// With the default period of 20 ms, 3 frames advance the clock by 60 ms. A device with another
// period may see more or fewer of its own frames in that time.
void AdvanceClockFrames(uint32_t Frames_UL) { AdvanceClockNs(Frames_UL * SIM_DEFAULT_FRAME_NS); }

// Gives 0 when no state is attached.
uint64_t LocalClockNs() {
  uint64_t Ns_ULL = 0;
  OnAny([&](SimShared &Shared_X) { Ns_ULL = SimClock_NS::LocalNs(&Shared_X, ClockNs(&Shared_X)); });
  return Ns_ULL;
}

bool SetFrameInterrupt(const std::string &Node, uint64_t Mask_ULL, uint64_t PeriodNs_ULL) {
  // A period of 0 is refused, as it would put the next frame at the present moment.
  return PeriodNs_ULL != 0 && OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           SimDevice &Device_X = Shared_X.pDevice_X[Device_UL];
           Device_X.FrameIntMask_ULL = Mask_ULL;
           Device_X.FramePeriodNs_ULL = PeriodNs_ULL;
           // The schedule restarts from now: set at 100 ms with a period of 20 ms, the first frame
           // is due at 120 ms, whatever was planned before.
           Device_X.NextFrameNs_ULL = ClockNs(&Shared_X) + PeriodNs_ULL;
           return true;
         });
}

bool RaiseInterrupt(const std::string &Node, uint64_t Mask_ULL) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    // Qualified to name the state's function and not this one, which has the same name.
    SimState_NS::RaiseInterrupt(&Shared_X, Device_UL, Mask_ULL);
    return true;
  });
}

// ---- Stream channels ------------------------------------------------------------------

std::vector<CSimQueueState> QueueStates(const std::string &Node) {
  std::vector<CSimQueueState> States_X;
  OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    // On the real clock the frames' bytes are the owner's threads' to move
    // with the lock left: the states are read as the frames due left them.
    ProcessClock(&Shared_X, Shared_X.RealClock_UL == 0);
    for (const SimQueue &Queue_X : Shared_X.Stream_X.pQueue_X) {
      // The queue table is shared by the devices, so free slots and the queues of others are
      // skipped.
      if (!Queue_X.Used_UL || Queue_X.Device_UL != Device_UL)
        continue;
      // The three zeros are the pushed, ready and on-board counts, added up from the sets and
      // frames below.
      CSimQueueState State_X = {Queue_X.Handle_UL, Queue_X.Direction_UL, Queue_X.Channel_UL, Queue_X.Disabled_UL,
                                Queue_X.Preloaded_UL, 0, 0, 0, Queue_X.Dropped_UL, Queue_X.Underruns_UL,
                                Queue_X.Frames_ULL, Queue_X.OwnerPid_i, Queue_X.Unplaced_UL};
      for (const SimBufferSet &Set_X : Queue_X.pSet_X) {
        // A set counts as pushed until the driver is done with it, also while it is filled or
        // being written. Two pushed sets, one being written and one done give 3 pushed and 1
        // ready; a set in another state counts in neither.
        State_X.Pushed_UL += Set_X.State_UL == SIM_SET_PUSHED || Set_X.State_UL == SIM_SET_FILLED ||
                             Set_X.State_UL == SIM_SET_WRITING;
        State_X.Ready_UL += Set_X.State_UL == SIM_SET_DONE;
      }
      for (const SimOnBoardFrame &Frame_X : Queue_X.pOnBoard_X)
        State_X.OnBoard_UL += Frame_X.State_UL == SIM_ONBOARD_LOADED;
      States_X.push_back(State_X);
    }
    return true;
  });
  // An unknown device gives an empty list, the same as a device without open queues.
  return States_X;
}

bool PeekQueueUserParam(const std::string &Node, uint32_t Handle_UL, uint32_t Index_UL, uint32_t *pValue_UL) {
  return Index_UL < SkelDrvProtocol_NS::BUFQ_USER_PARAM_COUNT &&
         OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           for (const SimQueue &Queue_X : Shared_X.Stream_X.pQueue_X) {
             // The device is compared along with the handle, so a queue of another device with the
             // same number does not match.
             if (Queue_X.Used_UL && Queue_X.Device_UL == Device_UL && Queue_X.Handle_UL == Handle_UL) {
               *pValue_UL = Queue_X.pUserParam_UL[Index_UL];
               return true;
             }
           }
           return false;
         });
}

bool SetInputPattern(const std::string &Node, uint32_t Rx_UL, SIM_PATTERN Pattern_E, uint8_t Value_UB) {
  // Repeats the byte in the four bytes of the word: 0x80 becomes 0x80808080. The unsigned constant
  // keeps large bytes such as 0xFF from overflowing a signed int. SIM_STD_NONE leaves the signal
  // on the channel's own standard.
  return SetInputSignal(Node, Rx_UL, Pattern_E, Value_UB * 0x01010101u, SIM_STD_NONE);
}

bool SetInputSignal(const std::string &Node, uint32_t Rx_UL, SIM_PATTERN Pattern_E, uint32_t Value_UL, int32_t Std_i) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    return SimStream_NS::SetInputSignal(&Shared_X, Device_UL, Rx_UL, Pattern_E, Value_UL, Std_i);
  });
}

bool SetInputAncillary(const std::string &Node, uint32_t Rx_UL, uint32_t Content_UL, uint32_t ToneHz_UL) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    return SimStream_NS::SetInputAncillary(&Shared_X, Device_UL, Rx_UL, Content_UL, ToneHz_UL);
  });
}

bool InputStandard(const std::string &Node, uint32_t Rx_UL, int32_t *pStd_i) {
  // The channel is checked here because the callee's result is a standard and not a success flag.
  return Rx_UL < SIM_CHANNELS && OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           *pStd_i = SimStream_NS::InputStandard(&Shared_X, Device_UL, Rx_UL);
           return true;
         });
}

bool SetChannelStandard(const std::string &Node, uint32_t Direction_UL, uint32_t Channel_UL, int32_t Std_i) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    return SimStream_NS::SetChannelStandard(&Shared_X, Device_UL, Direction_UL, Channel_UL, Std_i);
  });
}

bool ScheduleFrameFault(const std::string &Node, SIM_SCHEDULED_FAULT Kind_E, uint32_t Direction_UL,
                        uint32_t Channel_UL, uint64_t Frame_ULL) {
  // A receive channel cannot underrun, and a transmit channel has no incoming frame to drop or
  // deliver late.
  bool Fits_B = Direction_UL == 0 ? Kind_E != SIM_FAULT_UNDERRUN
                                  : Kind_E != SIM_FAULT_DROP_FRAME && Kind_E != SIM_FAULT_LATE_FRAME;
  // The range test on the kind relies on the order of the enumeration. A direction above 1 takes
  // the transmit branch above and is refused here; frame 0 is refused because frames count from 1.
  return Fits_B && Kind_E >= SIM_FAULT_DROP_FRAME && Kind_E <= SIM_FAULT_STUCK_BUSY && Direction_UL <= 1 &&
         Frame_ULL != 0 && OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           // The 0 before the last value says that it is a frame number; ScheduleByteFault puts a
           // 1 there for a byte offset.
           SimScheduledFault Fault_X = {1, Device_UL, Kind_E, Direction_UL, Channel_UL, 0, Frame_ULL};
           return SimStream_NS::ScheduleFault(&Shared_X, Fault_X);
         });
}

bool ScheduleByteFault(const std::string &Node, SIM_SCHEDULED_FAULT Kind_E, uint64_t Offset_ULL) {
  return (Kind_E == SIM_FAULT_REMOVE_DEVICE || Kind_E == SIM_FAULT_STUCK_BUSY) &&
         OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
           // Direction and channel are filled with 0, since the offset counts the bytes of the
           // device's transfers and not those of one channel.
           SimScheduledFault Fault_X = {1, Device_UL, Kind_E, 0, 0, 1, Offset_ULL};
           return SimStream_NS::ScheduleFault(&Shared_X, Fault_X);
         });
}

bool WireLoopback(const std::string &Node, uint32_t Tx_UL, uint32_t Rx_UL) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    return SimStream_NS::WireLoopback(&Shared_X, Device_UL, Tx_UL, Rx_UL);
  });
}

bool WireLoopbackAcross(const std::string &TxNode, uint32_t Tx_UL, const std::string &RxNode, uint32_t Rx_UL) {
  uint32_t TxDevice_UL = SIM_NO_DEVICE;
  // The transmit device's index is carried out of a first locked lookup, because OnDevice resolves
  // one node per call. If either node is unknown, nothing is wired.
  if (!OnDevice(TxNode, [&](SimShared &, uint32_t Device_UL) {
        TxDevice_UL = Device_UL;
        return true;
      }))
    return false;
  return OnDevice(RxNode, [&](SimShared &Shared_X, uint32_t Device_UL) {
    return SimStream_NS::WireLoopbackFrom(&Shared_X, TxDevice_UL, Tx_UL, Device_UL, Rx_UL);
  });
}

bool WithStreamDevice(const std::string &Node, const std::function<void(SimStreamDevice &)> &Function_X) {
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    // The stream fields lie in a table of their own, indexed like the device table.
    Function_X(Shared_X.Stream_X.pDevice_X[Device_UL]);
    return true;
  });
}

// Makes the local OnDevice available to other sources, such as the board control calls, which need
// the index to open a board's store.
bool WithDeviceIndex(const std::string &Node, const std::function<bool(SimShared &, uint32_t)> &Function_X) {
  return OnDevice(Node, Function_X);
}

// ---- Board clocks -----------------------------------------------------------------

bool ReadBoardTime(const std::string &Node, int64_t *pTicks_LL, uint32_t *pFrequency_UL) {
  // Both values are read under one lock, so they belong together. The ticks divided by the
  // frequency give seconds: 540,000 ticks at 27,000,000 Hz are 20 ms.
  return OnDevice(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    *pTicks_LL = SimClock_NS::BoardTimeTicks(&Shared_X, Device_UL);
    *pFrequency_UL = static_cast<uint32_t>(Shared_X.pDevice_X[Device_UL].TimeCounterHz_ULL);
    return true;
  });
}

} // namespace SimControl_NS
