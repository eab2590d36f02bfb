/*
 * Gives version details of board firmware in two ways. For an open board, a component turns its
 * firmware type into a property id and reads that through the property manager. From a board index
 * alone, the static operations call the core directly and copy what it reports into values the
 * caller owns. Both routes turn core failures into exceptions.
 */
#include "wrapper/component_version.h"

#include "wrapper/error.h"
#include "wrapper/to_string.h"

#include <array>

namespace Trelvane::Wrapper::BoardComponents {

namespace {

// The result serves as a table index and as an id offset, so it must be checked before either use.
// Converting to unsigned first makes a negative value a huge one, which the single upper limit
// then rejects.
unsigned int checked_type(ZEP_BRD_FIRMWARE_TYPE type) {
  unsigned int value = static_cast<unsigned int>(type);
  if (value > ZEP_BRD_FIRMWARE_SCP_MICROCODE)
    throw UnavailableResource("Unsupported component version type");
  return value;
}

} // namespace

// The running versions are far apart in the numbering: a table.
ZEP_CORE_BOARDPROPERTY version_property(ZEP_BRD_FIRMWARE_TYPE type) {
  // Entries stand in the numeric order of the firmware types: FPGA, ARM, SCP. Another type needs
  // an entry here as well as a higher limit in checked_type, or the index would run past the
  // table.
  static const std::array<ZEP_CORE_BOARDPROPERTY, 3> ids = {ZEP_CORE_BP_FIRMWARE_FPGA_VERSION,
                                                            ZEP_CORE_BP_FIRMWARE_ARM_MICROCODE_VERSION,
                                                            ZEP_CORE_BP_FIRMWARE_SCP_MICROCODE_VERSION};
  return ids[checked_type(type)];
}

// The requested versions and restart flags follow each other by type.
ZEP_CORE_BOARDPROPERTY requested_version_property(ZEP_BRD_FIRMWARE_TYPE type) {
  // A type with value 2 yields the FPGA id plus 2, so this holds as long as the core numbers these
  // ids consecutively in type order.
  return static_cast<ZEP_CORE_BOARDPROPERTY>(ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_VERSION + checked_type(type));
}

ZEP_CORE_BOARDPROPERTY restart_needed_property(ZEP_BRD_FIRMWARE_TYPE type) {
  return static_cast<ZEP_CORE_BOARDPROPERTY>(ZEP_CORE_BP_FPGA_RESTART_NEEDED_AFTER_UPDATE + checked_type(type));
}

// The id is used twice: as the property to read and, through to_string, as the name in the failure
// message.
unsigned int ComponentVersion::version() const {
  ZEP_CORE_BOARDPROPERTY id = version_property(type_);
  return properties_.get(id, to_string(id));
}

unsigned int ComponentVersion::requested_version() const {
  ZEP_CORE_BOARDPROPERTY id = requested_version_property(type_);
  return properties_.get(id, to_string(id));
}

// The property is a number in the core; any value but zero means a restart is due.
bool ComponentVersion::restart_required_after_update() const {
  ZEP_CORE_BOARDPROPERTY id = restart_needed_property(type_);
  return properties_.get(id, to_string(id)) != 0;
}

// The name outputs point at text the core library keeps; a null pointer is
// an empty name. The length outputs are required by the core and not used.
FirmwareInfo firmware_info(unsigned int board_index, ZEP_BRD_FIRMWARE_TYPE type, const std::string &context) {
  uint32_t version = 0;
  uint32_t requested = 0;
  const char *name = nullptr;
  uint32_t length = 0;
  int restart = 0;
  // The status is checked before the outputs are used, so a failure leaves by exception and no
  // half-filled record is returned.
  api_error_to_exception(ZEP_GetBoardFirmwareInfo(board_index, type, &version, &requested, &name, &length, &restart),
                         context);
  FirmwareInfo info;
  info.running_version = version;
  info.requested_version = requested;
  info.restart_needed = restart != 0;
  // A std::string must not be assigned from a null pointer. The assignment copies the text, so the
  // record does not depend on the core's storage afterwards.
  if (name != nullptr)
    info.image_name = name;
  return info;
}

std::string firmware_binary_name(unsigned int board_index, ZEP_BRD_FIRMWARE_TYPE type, ZEP_BRD_CONFIG config,
                                 const std::string &context) {
  const char *name = nullptr;
  uint32_t length = 0;
  api_error_to_exception(ZEP_GetBoardConfigFWName(board_index, type, config, &name, &length), context);
  // The same null rule applies here, with the empty string built explicitly.
  return name != nullptr ? std::string(name) : std::string();
}

// Fixes the firmware type and the failure text and leaves the work to the shared helper; the ARM
// and SCP versions differ in just these two.
FirmwareInfo FpgaVersion::info(unsigned int board_index) {
  return firmware_info(board_index, ZEP_BRD_FIRMWARE_FPGA_0, "Failed to get FPGA version info");
}
FirmwareInfo ArmVersion::info(unsigned int board_index) {
  return firmware_info(board_index, ZEP_BRD_FIRMWARE_ARM_MICROCODE, "Failed to get ARM microcode version info");
}
FirmwareInfo ScpVersion::info(unsigned int board_index) {
  return firmware_info(board_index, ZEP_BRD_FIRMWARE_SCP_MICROCODE, "Failed to get SCP microcode version info");
}

// The image name is looked up for the configuration passed in, whereas info() takes no
// configuration.
std::string FpgaVersion::binary_name(unsigned int board_index, ZEP_BRD_CONFIG config) {
  return firmware_binary_name(board_index, ZEP_BRD_FIRMWARE_FPGA_0, config, "Failed to get config FPGA info");
}
std::string ArmVersion::binary_name(unsigned int board_index, ZEP_BRD_CONFIG config) {
  return firmware_binary_name(board_index, ZEP_BRD_FIRMWARE_ARM_MICROCODE, config, "Failed to get config ARM info");
}
std::string ScpVersion::binary_name(unsigned int board_index, ZEP_BRD_CONFIG config) {
  return firmware_binary_name(board_index, ZEP_BRD_FIRMWARE_SCP_MICROCODE, config, "Failed to get config SCP info");
}

} // namespace Trelvane::Wrapper::BoardComponents
