#pragma once
// One open gateway as an object: index, model name, serial number and its
// components (synchronisation signal, firmware versions), chosen when it was
// opened by the gateway creator. The destructor closes the handle, then
// destroys the components before the managers. A moved-from gateway closes
// nothing.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"

#include <memory>
#include <string>
#include <vector>

namespace Trelvane::Wrapper {

// ZEP_GetGatewayCapability.
class GatewayCapabilityManager : public CapabilityManager {
public:
  explicit GatewayCapabilityManager(IHandleManager &handles);
  ~GatewayCapabilityManager() override = default;
};

// ZEP_GetGatewayProperty; gateway properties cannot be written, and a write
// fails with ZEPERR_NOTIMPLEMENTED without reaching the library.
class GatewayPropertyManager : public PropertyManager {
public:
  explicit GatewayPropertyManager(IHandleManager &handles);
  ~GatewayPropertyManager() override = default;
};

namespace GatewayComponents {

class ComponentVersion : public IComponent {
public:
  ~ComponentVersion() override = default;
  ZEP_GTW_FIRMWARE_TYPE type() const { return type_; }

protected:
  ComponentVersion(ZEP_GTW_FIRMWARE_TYPE type, IPropertyManager &properties) : type_(type), properties_(properties) {}

private:
  ZEP_GTW_FIRMWARE_TYPE type_;
  [[maybe_unused]] IPropertyManager &properties_;
};

class MicrocontrollerVersion : public ComponentVersion {
public:
  explicit MicrocontrollerVersion(IPropertyManager &properties)
      : ComponentVersion(ZEP_GTW_FIRMWARE_MICROCONTROLLER, properties) {}
};

class SwitchVersion : public ComponentVersion {
public:
  explicit SwitchVersion(IPropertyManager &properties) : ComponentVersion(ZEP_GTW_FIRMWARE_SWITCH, properties) {}
};

class SwitchConfigVersion : public ComponentVersion {
public:
  explicit SwitchConfigVersion(IPropertyManager &properties)
      : ComponentVersion(ZEP_GTW_FIRMWARE_SWITCH_CONFIG, properties) {}
};

class Sync : public IComponent {
public:
  explicit Sync(IHandleManager &handles) : handles_(handles) {}
  ~Sync() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
};

} // namespace GatewayComponents

class Gateway {
public:
  static unsigned int count();
  static Gateway open(unsigned int index);
  // By gateway index, without an open gateway; the progress function may be
  // null.
  static void update(unsigned int index, const std::vector<unsigned char> &image, void (*progress)(unsigned int));

  Gateway(unsigned int index, std::unique_ptr<IHandleManager> handles, std::unique_ptr<IPropertyManager> properties,
          std::unique_ptr<IComponentMap> components);
  Gateway(Gateway &&other) noexcept = default;
  Gateway &operator=(Gateway &&other) noexcept;
  Gateway(const Gateway &) = delete;
  Gateway &operator=(const Gateway &) = delete;
  ~Gateway();

  unsigned int index() const { return index_; }
  std::string name() const;
  std::string serial_number() const;
  // The core has no call that reads a gateway driver's version: throws
  // UnavailableResource rather than report another text as the version.
  std::string driver_version() const;

  bool has_sync() const { return has_component<GatewayComponents::Sync>(*components_); }
  GatewayComponents::Sync &sync() { return get_component<GatewayComponents::Sync>(*components_); }
  bool has_microcontroller() const { return has_component<GatewayComponents::MicrocontrollerVersion>(*components_); }
  GatewayComponents::MicrocontrollerVersion &microcontroller() {
    return get_component<GatewayComponents::MicrocontrollerVersion>(*components_);
  }
  bool has_switch_component() const { return has_component<GatewayComponents::SwitchVersion>(*components_); }
  GatewayComponents::SwitchVersion &switch_component() {
    return get_component<GatewayComponents::SwitchVersion>(*components_);
  }
  bool has_switch_config() const { return has_component<GatewayComponents::SwitchConfigVersion>(*components_); }
  GatewayComponents::SwitchConfigVersion &switch_config() {
    return get_component<GatewayComponents::SwitchConfigVersion>(*components_);
  }

private:
  void close() noexcept;

  unsigned int index_;
  std::unique_ptr<IHandleManager> handles_;
  std::unique_ptr<IPropertyManager> properties_;
  std::unique_ptr<IComponentMap> components_;
};

} // namespace Trelvane::Wrapper
