/*
 * Arms power cuts in a device's firmware state and gives tests a view of what an upgrade left
 * behind. Arming and WithFirmware go through OnFirmware, while PowerCycle and PeekStore need only
 * the device index and use WithDeviceIndex directly. Arming just stores values here, so a test
 * does it before the upgrade step it wants to interrupt.
 */
#include "sim/control/SimFirmwareControl.h"

#include "sim/control/SimControl.h"
#include "sim/core/SimBoardStore.h"

using namespace SimState_NS;

namespace SimControl_NS {

namespace {
bool OnFirmware(const std::string &Node, const std::function<bool(SimShared &, uint32_t,
                                                                   SimFirmware_NS::CSimFirmwareStore &)> &Function_X) {
  return WithDeviceIndex(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    SimFirmware_NS::CSimFirmwareStore Store_X(CurrentNamespace(), Device_UL);
    return Store_X.IsValid() && Function_X(Shared_X, Device_UL, Store_X);
  });
}
} // namespace

bool SetPowerCut(const std::string &Node, uint32_t Bytes_UL) {
  return OnFirmware(Node, [&](SimShared &, uint32_t, SimFirmware_NS::CSimFirmwareStore &Store_X) {
    // The flag is separate from the count because 0 bytes is a real request, not "no cut".
    Store_X.State().CutArmed_UL = 1;
    Store_X.State().CutBytesLeft_UL = Bytes_UL;
    return true;
  });
}

bool SetPowerCutOnToggle(const std::string &Node) {
  return OnFirmware(Node, [&](SimShared &, uint32_t, SimFirmware_NS::CSimFirmwareStore &Store_X) {
    Store_X.State().CutOnToggle_UL = 1;
    return true;
  });
}

bool PowerCycle(const std::string &Node) {
  return WithDeviceIndex(Node, [&](SimShared &Shared_X, uint32_t Device_UL) {
    return SimFirmware_NS::PowerCycle(CurrentNamespace(), Device_UL, Shared_X.pDevice_X[Device_UL]);
  });
}

bool PeekStore(const std::string &Node, uint32_t Region_UL, uint32_t Offset_UL, void *pData, uint32_t Bytes_UL) {
  // Checked before the cast so that Read gets only a region below SIM_REGION_COUNT.
  if (Region_UL >= SimBoardStore_NS::SIM_REGION_COUNT)
    return false;
  return WithDeviceIndex(Node, [&](SimShared &, uint32_t Device_UL) {
    SimBoardStore_NS::CSimBoardStore Store_X(CurrentNamespace(), Device_UL);
    return Store_X.IsValid() &&
           Store_X.Read(static_cast<SimBoardStore_NS::SIM_REGION>(Region_UL), Offset_UL, pData, Bytes_UL);
  });
}

bool WithFirmware(const std::string &Node,
                  const std::function<void(SimFirmware_NS::SimFirmwareState &)> &Function_X) {
  return OnFirmware(Node, [&](SimShared &, uint32_t, SimFirmware_NS::CSimFirmwareStore &Store_X) {
    // Store_X ends with this call, so Function_X must not keep the reference.
    Function_X(Store_X.State());
    return true;
  });
}

} // namespace SimControl_NS
