/*
 * Builds the components of a gateway being opened: the sync component depends on a capability,
 * while the three firmware version components are made unconditionally.
 */
#include "wrapper/components/gateway_component_creator.h"

#include "wrapper/to_string.h"

namespace Trelvane::Wrapper {

using namespace GatewayComponents;

// Returns null when the sync capability reads zero. The capability manager is used for this query
// alone and not kept, since Gateway::open destroys it on return; the component holds just the
// handle manager.
std::unique_ptr<Sync> GatewayComponentCreator::sync(IHandleManager &handles,
                                                    ICapabilityManager &capabilities) const {
  if (capabilities.get(ZEP_CORE_GATEWAY_CAP_SYNC_SIGNAL, to_string(ZEP_CORE_GATEWAY_CAP_SYNC_SIGNAL)) == 0)
    return nullptr;
  return std::make_unique<Sync>(handles);
}

std::unique_ptr<MicrocontrollerVersion> GatewayComponentCreator::microcontroller(IPropertyManager &properties) const {
  return std::make_unique<MicrocontrollerVersion>(properties);
}

std::unique_ptr<SwitchVersion> GatewayComponentCreator::switch_component(IPropertyManager &properties) const {
  return std::make_unique<SwitchVersion>(properties);
}

std::unique_ptr<SwitchConfigVersion> GatewayComponentCreator::switch_config(IPropertyManager &properties) const {
  return std::make_unique<SwitchConfigVersion>(properties);
}

} // namespace Trelvane::Wrapper
