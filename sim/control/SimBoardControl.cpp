/*
 * Reads and scripts the simulated system controller and memory of one board. Each call goes
 * through OnStore, which finds the device, opens its board store under the state's lock and runs a
 * callback on it; an unknown device or invalid store gives false.
 */
#include "sim/control/SimBoardControl.h"

#include "sim/control/SimControl.h"
#include "sim/core/SimBoardStore.h"

using namespace SimBoardStore_NS;
using namespace SimState_NS;

namespace SimControl_NS {

namespace {

bool OnStore(const std::string &Node, const std::function<bool(CSimBoardStore &)> &Function_X) {
  return WithDeviceIndex(Node, [&](SimShared &, uint32_t Device_UL) {
    // Built inside the callback, so the store is opened and used while the state is locked.
    CSimBoardStore Store_X(CurrentNamespace(), Device_UL);
    return Store_X.IsValid() && Function_X(Store_X);
  });
}

} // namespace

bool SetScpUpgradeScript(const std::string &Node, uint32_t StepPerPoll_UL, uint32_t StallAt_UL,
                         uint32_t FinalStatus_UL) {
  return OnStore(Node, [&](CSimBoardStore &Store_X) {
    SimFwUpgrade &Upgrade_X = Store_X.State().Upgrade_X;
    Upgrade_X.StepPerPoll_UL = StepPerPoll_UL;
    Upgrade_X.StallAt_UL = StallAt_UL;
    Upgrade_X.FinalStatus_UL = FinalStatus_UL;
    return true;
  });
}

bool ScpUpgradePolls(const std::string &Node, uint32_t *pPolls_UL) {
  return OnStore(Node, [&](CSimBoardStore &Store_X) {
    *pPolls_UL = Store_X.State().Upgrade_X.Polls_UL;
    return true;
  });
}

bool PeekFlash(const std::string &Node, uint32_t FlashIdx_UL, uint32_t Offset_UL, void *pData, uint32_t Bytes_UL) {
  return OnStore(Node, [&](CSimBoardStore &Store_X) {
    // An index other than 0 reads flash 1.
    return Store_X.Read(FlashIdx_UL == 0 ? SIM_REGION_FLASH_0 : SIM_REGION_FLASH_1, Offset_UL, pData, Bytes_UL);
  });
}

bool PeekBoardMemory(const std::string &Node, uint32_t Address_UL, void *pData, uint32_t Bytes_UL) {
  // Checked first because the unsigned subtraction would wrap below the base; 0xC0000010 reads
  // offset 0x10.
  return Address_UL >= SIM_BOARD_MEMORY_BASE && OnStore(Node, [&](CSimBoardStore &Store_X) {
           return Store_X.Read(SIM_REGION_BOARD_MEMORY, Address_UL - SIM_BOARD_MEMORY_BASE, pData, Bytes_UL);
         });
}

} // namespace SimControl_NS
