#pragma once
// The three pieces of updatable board firmware (FPGA image, ARM microcode,
// SCP microcode): running and requested versions, restart-after-update flag.
// The static operations work from a board index alone: the core library
// opens the board for the call.

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/property_manager.h"

#include <string>

namespace Trelvane::Wrapper::BoardComponents {

// Property ids by firmware type; another type throws UnavailableResource.
ZEP_CORE_BOARDPROPERTY version_property(ZEP_BRD_FIRMWARE_TYPE type);
ZEP_CORE_BOARDPROPERTY requested_version_property(ZEP_BRD_FIRMWARE_TYPE type);
ZEP_CORE_BOARDPROPERTY restart_needed_property(ZEP_BRD_FIRMWARE_TYPE type);

// What the core library reports of one firmware part of a board.
struct FirmwareInfo {
  uint32_t running_version = 0;
  uint32_t requested_version = 0;
  bool restart_needed = false;
  std::string image_name;
};

// The firmware information record and the image name of a configuration,
// for a firmware type; the failure context names the part.
FirmwareInfo firmware_info(unsigned int board_index, ZEP_BRD_FIRMWARE_TYPE type, const std::string &context);
std::string firmware_binary_name(unsigned int board_index, ZEP_BRD_FIRMWARE_TYPE type, ZEP_BRD_CONFIG config,
                                 const std::string &context);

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
  static FirmwareInfo info(unsigned int board_index);
  static std::string binary_name(unsigned int board_index, ZEP_BRD_CONFIG config);
};

class ArmVersion : public ComponentVersion {
public:
  explicit ArmVersion(IPropertyManager &properties)
      : ComponentVersion(ZEP_BRD_FIRMWARE_ARM_MICROCODE, properties) {}
  static FirmwareInfo info(unsigned int board_index);
  static std::string binary_name(unsigned int board_index, ZEP_BRD_CONFIG config);
};

class ScpVersion : public ComponentVersion {
public:
  explicit ScpVersion(IPropertyManager &properties)
      : ComponentVersion(ZEP_BRD_FIRMWARE_SCP_MICROCODE, properties) {}
  static FirmwareInfo info(unsigned int board_index);
  static std::string binary_name(unsigned int board_index, ZEP_BRD_CONFIG config);
};

} // namespace Trelvane::Wrapper::BoardComponents
