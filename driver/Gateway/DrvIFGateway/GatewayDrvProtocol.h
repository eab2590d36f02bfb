#pragma once
// What the gateway's kernel driver ("kavra-gwy") and the multi-board switch's
// ("kavra-mbs") add to the common protocol: their driver properties, the
// board states firmware maintenance writes, and the register layout and
// command numbers of the PCIe switch's memory-mapped remote procedure calls.
// Shared by the gateway driver interface and the simulated driver.

#include <cstdint>

namespace GatewayDrvProtocol_NS {

// Driver properties of a gateway device beyond the common ones (board state
// 9, model 10, check-disable bits 13, restart bits 14, updates in progress
// 16, shutdown bits 17, device number 161).
enum GATEWAY_DRVPROP : uint32_t {
  GWPROP_SWITCH_FW_VERSION = 341,
  GWPROP_SWITCH_FW_STATUS = 342,
  GWPROP_SWITCH_FW_REQUIRED = 343,
  GWPROP_SWITCH_CFG_VERSION = 344,
  GWPROP_SWITCH_CFG_STATUS = 345,
  GWPROP_SWITCH_CFG_REQUIRED = 346,
  GWPROP_UC_VERSION = 347,
  GWPROP_UC_STATUS = 348,
  GWPROP_UC_REQUIRED = 349,
  GWPROP_350 = 350,
  GWPROP_CAPABILITIES = 351,
  GWPROP_NB_UC = 352,
  // Flash addresses of the switch partitions: configuration 0 and 1,
  // firmware 0 and 1.
  GWPROP_CFG_PARTITION_0 = 353,
  GWPROP_CFG_PARTITION_1 = 354,
  GWPROP_FW_PARTITION_0 = 355,
  GWPROP_FW_PARTITION_1 = 356,
  GWPROP_SWITCH_CFG_WRITTEN = 357,
  GWPROP_SWITCH_FW_WRITTEN = 358,
};

// Bit 0 of the capability word: the device sends the top-of-frame signal.
enum : uint32_t { GW_CAP_TOF_SYNC_SIGNAL = 0x1 };

// Board state (driver property 9) as firmware maintenance writes it.
enum GATEWAY_BOARD_STATE : uint32_t {
  GW_STATE_READY = 0,
  GW_STATE_FW_MISMATCH = 1,
  GW_STATE_FAILSAFE = 2,
  GW_STATE_NEEDS_RESTART = 3,
  GW_STATE_AFTER_UPGRADE = 4,
  GW_STATE_NEEDS_SHUTDOWN = 5,
};

// The switch's MRPC registers: byte offsets in BAR 0.
enum MRPC_REGIONS_ADDRESSES : uint32_t {
  MRPC_REGION_INPUT = 0x000,
  MRPC_REGION_OUTPUT = 0x400,
  MRPC_REGION_COMMAND = 0x800,
  MRPC_REGION_STATUS = 0x804,
  MRPC_REGION_RETURN_VALUE = 0x808,
};
enum : uint32_t {
  MRPC_BAR = 0,
  MRPC_REGION_BYTES = 1024, // input and output regions
};

// The low byte of the status register.
enum MRPC_STATUS : uint32_t {
  MRPC_STATUS_IDLE = 0,
  MRPC_STATUS_IN_PROGRESS = 1,
  MRPC_STATUS_DONE = 2,
  MRPC_STATUS_ERROR = 255,
};

enum MRPC_COMMAND : uint32_t {
  MRPC_CMD_I2C = 1,
  MRPC_CMD_TEMPERATURE = 4,
  MRPC_CMD_FW_DOWNLOAD = 5,
  MRPC_CMD_SERIAL_NUMBER = 25,
  MRPC_CMD_HARDWARE_RESET = 27,
  MRPC_CMD_BUS_TYPE = 28,
  MRPC_CMD_FLASH_READ = 31,
  MRPC_CMD_GAS_READ = 41,
};

// Command 5: the first byte of input word 0 is the sub-command.
enum MRPC_FW_SUBCOMMAND : uint32_t {
  MRPC_FW_SUB_DOWNLOAD_STATUS = 0,
  MRPC_FW_SUB_DOWNLOAD = 1,
  MRPC_FW_SUB_TOGGLE = 2,
  MRPC_FW_SUB_PARTITION_INFO = 5,
};
// The download of command 5 never activates the image itself.
enum : uint32_t { MRPC_FW_ACTIVATION_OPTION = 1 };
// Download block header: word 0 sub-command and activation option, then the
// block's offset in the image, the image's length and the block's length.
enum : uint32_t {
  MRPC_FW_DOWNLOAD_HEADER_BYTES = 16,
  MRPC_FW_MAX_BLOCK_BYTES = 1000,
};
// The return value of a command 5.
enum MRPC_FIRMWARE_UPGRADER_COMMAND_STATUS : uint32_t {
  MRPC_FW_CMD_SUCCESS = 0,
  MRPC_FW_CMD_NO_HANDLER_THREAD = 0x64001,
  MRPC_FW_CMD_HANDLER_NOT_IDLE = 0x64002,
  MRPC_FW_CMD_NO_BACKGROUND_THREAD = 0x64003,
  MRPC_FW_CMD_SUBCOMMAND_INCORRECT = 0x64004,
  MRPC_FW_CMD_COMMAND_INCORRECT = 0x64005,
  MRPC_FW_CMD_INPUT_INCORRECT = 0x64006,
  MRPC_FW_CMD_FW_STATE_INCORRECT = 0x64007,
  MRPC_FW_CMD_FLASH_LAYOUT_INCORRECT = 0x64008,
  MRPC_FW_CMD_PARTITION_MAP_INCORRECT = 0x64009,
};
// Download status (output bits 0-7) and background status (bits 8-15).
enum MRPC_FIRMWARE_UPGRADER_DOWNLOAD_STATUS : uint32_t {
  MRPC_DL_READY = 0,
  MRPC_DL_IN_PROGRESS = 1,
  MRPC_DL_HEADER_INCORRECT = 2,
  MRPC_DL_OFFSET_INCORRECT = 3,
  MRPC_DL_CRC_INCORRECT = 4,
  MRPC_DL_LENGTH_MISMATCH = 5,
  MRPC_DL_HARDWARE_ERROR = 6,
  MRPC_DL_COMPLETED_ACTIVATED = 7,
  MRPC_DL_COMPLETED_FIRMWARE = 8,
  MRPC_DL_COMPLETED_CONFIGURATION = 9,
  MRPC_DL_TIMEOUT = 14,
};
enum MRPC_FIRMWARE_UPGRADER_BACKGROUND_PROCESS_STATUS : uint32_t {
  MRPC_BG_IDLE = 0,
  MRPC_BG_BURNING = 1,
  MRPC_BG_BURNED = 2,
  MRPC_BG_ERROR = 4,
};
// Partition information (variants other than 1): 134 output words, the
// running partitions in word 130 (firmware bits 16-23, configuration 24-31).
enum : uint32_t {
  MRPC_PARTITION_INFO_WORDS = 134,
  MRPC_PARTITION_INFO_WORD = 130,
};
// The flash zones of the switch.
enum MRPC_FLASH_ZONE_TYPE : uint32_t {
  MRPC_FLASH_ZONE_CONFIGURATION = 0,
  MRPC_FLASH_ZONE_FIRMWARE = 1,
};

// The I2C record of command 1, least significant byte first.
struct MRPC_INPUT_DATA_I2C {
  uint8_t SubCommand_UB;    // 0 read, 1 write
  uint8_t TwiPort_UB;       // two-wire port of the switch
  uint16_t SlaveAddress_UW; // always MRPC_I2C_SLAVE_ADDRESS
  uint32_t Offset_UL;
  uint16_t NumberOfBytes_UW;
  uint8_t SlaveAddressSize_UB;
  uint8_t OffsetSize_UB;
};
static_assert(sizeof(MRPC_INPUT_DATA_I2C) == 12, "the I2C record is 12 bytes");
enum : uint32_t {
  MRPC_I2C_READ = 0,
  MRPC_I2C_WRITE = 1,
  MRPC_I2C_SLAVE_ADDRESS = 0x4C,
  // The input region less the record.
  MRPC_I2C_MAX_BYTES = MRPC_REGION_BYTES - sizeof(MRPC_INPUT_DATA_I2C),
};

// The micro-controllers' in-application programming protocol: command frames
// at I2C offset 0, the busy flag at I2C offset 0x99.
enum MRPC_IAP_I2C_OPCODE : uint32_t {
  IAP_OP_READ = 0x03,
  IAP_OP_WRITE = 0x06,
  IAP_OP_ERASE_PAGES = 0x20,
  IAP_OP_TOF = 0x30,
  IAP_OP_GO_TO_IAP_CODE = 0x4F,
  IAP_OP_ERASE_USER_SPACE = 0x60,
  IAP_OP_GO_TO_USER_CODE = 0x77,
  IAP_OP_GET_STATUS = 0x88,
  IAP_OP_BUSY_FLAG = 0x99,
};
enum MRPC_IAP_I2C_FLASH_ZONE : uint32_t {
  IAP_ZONE_IAP_CODE = 1,
  IAP_ZONE_USER_CODE = 2,
  IAP_ZONE_FAB_INFO = 3,
};
enum : uint32_t {
  IAP_FLASH_BASE = 0x08000000,
  IAP_USER_CODE_ADDRESS = 0x08009000,
  IAP_FAB_INFO_ADDRESS = 0x0801F000,
  IAP_FLASH_BYTES = 0x20000, // to the end of the hardware-check page
  IAP_PAGE_BYTES = 1024,
  IAP_MAX_PAYLOAD_BYTES = 256,
  IAP_BUSY_FLAG_OFFSET = 0x99,
  IAP_STATUS_BYTES = 20,
  // The hardware check code, erased while the user code is rewritten.
  IAP_HW_CHECK_CODE_ADDRESS = 0x0801FC00,
  IAP_HW_CHECK_CODE = 0x49415030,
};

// The fabrication information record at the start of the micro-controller's
// "Fab Info" zone: signature, word count, the words.
enum : uint32_t {
  FAB_INFO_SIGNATURE = 0x00D825EA,
  FAB_INFO_HEADER_WORDS = 2,
};

} // namespace GatewayDrvProtocol_NS
