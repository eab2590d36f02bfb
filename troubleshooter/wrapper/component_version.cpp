#include "wrapper/component_version.h"

#include "wrapper/error.h"
#include "wrapper/to_string.h"

#include <array>

namespace Trelvane::Wrapper::BoardComponents {

namespace {

unsigned int checked_type(ZEP_BRD_FIRMWARE_TYPE type) {
  unsigned int value = static_cast<unsigned int>(type);
  if (value > ZEP_BRD_FIRMWARE_SCP_MICROCODE)
    throw UnavailableResource("Unsupported component version type");
  return value;
}

} // namespace

// The running versions are far apart in the numbering: a table.
ZEP_CORE_BOARDPROPERTY version_property(ZEP_BRD_FIRMWARE_TYPE type) {
  static const std::array<ZEP_CORE_BOARDPROPERTY, 3> ids = {ZEP_CORE_BP_FIRMWARE_FPGA_VERSION,
                                                            ZEP_CORE_BP_FIRMWARE_ARM_MICROCODE_VERSION,
                                                            ZEP_CORE_BP_FIRMWARE_SCP_MICROCODE_VERSION};
  return ids[checked_type(type)];
}

// The requested versions and restart flags follow each other by type.
ZEP_CORE_BOARDPROPERTY requested_version_property(ZEP_BRD_FIRMWARE_TYPE type) {
  return static_cast<ZEP_CORE_BOARDPROPERTY>(ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_VERSION + checked_type(type));
}

ZEP_CORE_BOARDPROPERTY restart_needed_property(ZEP_BRD_FIRMWARE_TYPE type) {
  return static_cast<ZEP_CORE_BOARDPROPERTY>(ZEP_CORE_BP_FPGA_RESTART_NEEDED_AFTER_UPDATE + checked_type(type));
}

unsigned int ComponentVersion::version() const {
  ZEP_CORE_BOARDPROPERTY id = version_property(type_);
  return properties_.get(id, to_string(id));
}

unsigned int ComponentVersion::requested_version() const {
  ZEP_CORE_BOARDPROPERTY id = requested_version_property(type_);
  return properties_.get(id, to_string(id));
}

bool ComponentVersion::restart_required_after_update() const {
  ZEP_CORE_BOARDPROPERTY id = restart_needed_property(type_);
  return properties_.get(id, to_string(id)) != 0;
}

} // namespace Trelvane::Wrapper::BoardComponents
