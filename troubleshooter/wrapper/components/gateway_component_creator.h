/*
 * Separates the choice of gateway components from the opening of the gateway. Gateway::open
 * fetches the installed creator through the abstract interface, calls its four methods once each
 * and puts the results into the component map, so another implementation can change the set
 * without touching Gateway.
 */
#pragma once
// Decides which components an opened gateway has.

#include "wrapper/components/gateway.h"

#include <memory>

namespace Trelvane::Wrapper {

class IGatewayComponentCreator {
public:
  virtual ~IGatewayComponentCreator() = default;
  // May return null, meaning that the gateway has no sync signal.
  virtual std::unique_ptr<GatewayComponents::Sync> sync(IHandleManager &handles,
                                                        ICapabilityManager &capabilities) const = 0;
  // The returned component keeps a reference to the property manager, which must therefore outlive
  // it; the same holds for the two switch versions below.
  virtual std::unique_ptr<GatewayComponents::MicrocontrollerVersion>
  microcontroller(IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<GatewayComponents::SwitchVersion> switch_component(IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<GatewayComponents::SwitchConfigVersion>
  switch_config(IPropertyManager &properties) const = 0;
};

class GatewayComponentCreator : public IGatewayComponentCreator {
public:
  ~GatewayComponentCreator() override = default;
  std::unique_ptr<GatewayComponents::Sync> sync(IHandleManager &handles,
                                                ICapabilityManager &capabilities) const override;
  std::unique_ptr<GatewayComponents::MicrocontrollerVersion>
  microcontroller(IPropertyManager &properties) const override;
  std::unique_ptr<GatewayComponents::SwitchVersion> switch_component(IPropertyManager &properties) const override;
  std::unique_ptr<GatewayComponents::SwitchConfigVersion> switch_config(IPropertyManager &properties) const override;
};

} // namespace Trelvane::Wrapper
