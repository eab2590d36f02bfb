#pragma once
// The three pieces of updatable board firmware (FPGA image, ARM microcode,
// SCP microcode): running and requested versions, restart-after-update flag.

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/property_manager.h"

namespace Trelvane::Wrapper::BoardComponents {

// Property ids by firmware type; another type throws UnavailableResource.
ZEP_CORE_BOARDPROPERTY version_property(ZEP_BRD_FIRMWARE_TYPE type);
ZEP_CORE_BOARDPROPERTY requested_version_property(ZEP_BRD_FIRMWARE_TYPE type);
ZEP_CORE_BOARDPROPERTY restart_needed_property(ZEP_BRD_FIRMWARE_TYPE type);

class ComponentVersion : public IComponent {
public:
  ~ComponentVersion() override = default;

  unsigned int version() const;
  unsigned int requested_version() const;
  bool restart_required_after_update() const;

protected:
  ComponentVersion(ZEP_BRD_FIRMWARE_TYPE type, IPropertyManager &properties) : type_(type), properties_(properties) {}

private:
  ZEP_BRD_FIRMWARE_TYPE type_;
  IPropertyManager &properties_;
};

class FpgaVersion : public ComponentVersion {
public:
  explicit FpgaVersion(IPropertyManager &properties) : ComponentVersion(ZEP_BRD_FIRMWARE_FPGA_0, properties) {}
};

class ArmVersion : public ComponentVersion {
public:
  explicit ArmVersion(IPropertyManager &properties)
      : ComponentVersion(ZEP_BRD_FIRMWARE_ARM_MICROCODE, properties) {}
};

class ScpVersion : public ComponentVersion {
public:
  explicit ScpVersion(IPropertyManager &properties)
      : ComponentVersion(ZEP_BRD_FIRMWARE_SCP_MICROCODE, properties) {}
};

} // namespace Trelvane::Wrapper::BoardComponents
