/*
 * Sets up a device's genlock model and reads back its lock state and recorded register words.
 * SetGenlockLayout has to come first, as it is the one call that asks OnGenlock to create the
 * store; the others return false if no valid store opens. Layout, reference and records share one
 * state, and the reference is also mirrored into the board store.
 */
#include "sim/control/SimGenlockControl.h"

#include "sim/control/SimControl.h"
#include "sim/core/SimBoardStore.h"

#include <cstring>
#include <functional>

using namespace SimGenlock_NS;
using namespace SimState_NS;

namespace SimControl_NS {

namespace {

bool OnGenlock(const std::string &Node, bool Create_B,
               const std::function<bool(uint32_t, CSimGenlockStore &)> &Function_X) {
  return WithDeviceIndex(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    CSimGenlockStore Store_X(CurrentNamespace(), Device_UL, Create_B);
    if (!Store_X.IsValid())
      return false;
    // Marks the device as having a genlock model only once its store is known to be valid.
    if (Create_B)
      Shared_X.pDevice_X[Device_UL].GenlockModel_UL = 1;
    return Function_X(Device_UL, Store_X);
  });
}

} // namespace

bool SetGenlockLayout(const std::string &Node, const SimGenlockLayout &Layout_X) {
  // GenlockRegisterWrites loops up to this count without a check of its own, so the bound has to
  // hold here.
  if (Layout_X.RecordedCount_UL > SIM_GENLOCK_RECORDED_REGISTERS)
    return false;
  return OnGenlock(Node, true, [&](uint32_t, CSimGenlockStore &Store_X) {
    Store_X.State().Layout_X = Layout_X;
    // Records match the layout's registers by index; words kept from an old layout would be
    // reported for whichever register now has that index.
    std::memset(Store_X.State().pRecord_X, 0, sizeof(Store_X.State().pRecord_X));
    return true;
  });
}

bool SetGenlockReference(const std::string &Node, const SimGenlockReference &Reference_X) {
  if (Reference_X.Lock_UL > SIM_GENLOCK_LOCK_FORCED_OFF)
    return false;
  return OnGenlock(Node, false, [&](uint32_t Device_UL, CSimGenlockStore &Store_X) {
    Store_X.State().Reference_X = Reference_X;
    SimBoardStore_NS::CSimBoardStore Board_X(CurrentNamespace(), Device_UL);
    if (!Board_X.IsValid())
      return false;
    // An absent reference gives 0 even if ChipFormat_UL is filled in.
    Board_X.State().InputFormat_UL = Reference_X.Present_UL ? Reference_X.ChipFormat_UL : 0;
    return true;
  });
}

bool GenlockLocked(const std::string &Node, bool *pLocked_B) {
  if (pLocked_B == nullptr)
    return false;
  return OnGenlock(Node, false, [&](uint32_t Device_UL, CSimGenlockStore &Store_X) {
    *pLocked_B = IsLocked(CurrentNamespace(), Device_UL, Store_X.State());
    return true;
  });
}

bool GenlockRegisterWrites(const std::string &Node, uint32_t Bar_UL, uint32_t Offset_UL,
                           std::vector<uint32_t> *pWords_X) {
  if (pWords_X == nullptr)
    return false;
  return OnGenlock(Node, false, [&](uint32_t, CSimGenlockStore &Store_X) {
    const SimGenlockState &State_X = Store_X.State();
    for (uint32_t Index_UL = 0; Index_UL < State_X.Layout_X.RecordedCount_UL; Index_UL++) {
      const SimGenlockRegister &Register_X = State_X.Layout_X.pRecorded_X[Index_UL];
      if (Register_X.Bar_UL != Bar_UL || Register_X.Offset_UL != Offset_UL)
        continue;
      const SimGenlockRecord &Record_X = State_X.pRecord_X[Index_UL];
      // Limits the copy to the words the record has room for, should Count_UL be larger.
      uint32_t Kept_UL = Record_X.Count_UL < SIM_GENLOCK_RECORD_WORDS ? Record_X.Count_UL : SIM_GENLOCK_RECORD_WORDS;
      // Replaces what the vector held; a listed register with no writes gives an empty vector and
      // true.
      pWords_X->assign(Record_X.pWord_UL, Record_X.pWord_UL + Kept_UL);
      return true;
    }
    // The register is not in the layout, and the caller's vector is left as it was.
    return false;
  });
}

bool ClearGenlockRegisterWrites(const std::string &Node) {
  return OnGenlock(Node, false, [&](uint32_t, CSimGenlockStore &Store_X) {
    std::memset(Store_X.State().pRecord_X, 0, sizeof(Store_X.State().pRecord_X));
    return true;
  });
}

} // namespace SimControl_NS
