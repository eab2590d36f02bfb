#pragma once
// The board-level part of the driver protocol: the records of the mailbox,
// ARM command, firmware PROM, NOR flash and status-structure requests, the
// system controller's command words and the flash register block. The driver
// client and the simulated driver both include this header beside
// SkelDrvProtocol.h; nothing else defines these values.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstddef>
#include <cstdint>

namespace BoardProtocol_NS {

// ---- Board mailbox (IOCTL_MAILBOX, IOCTL_IP_MAILBOX_MBX) -----------------------
inline constexpr uint32_t MAILBOX_DATA_WORDS = 264;
enum MAILBOX_OPERATION : uint32_t {
  MAILBOX_OP_READ_WORD = 0,
  MAILBOX_OP_WRITE_WORD = 1,
  MAILBOX_OP_READ_BLOCK = 2,
  MAILBOX_OP_WRITE_BLOCK = 3,
  MAILBOX_OP_COMMAND = 4,
};

#pragma pack(push, 1)
struct MAILBOX_RECORD {
  uint32_t Size_UL; // 1084
  uint32_t Operation_UL;
  uint32_t MailboxIdx_UL;
  uint32_t TimeoutMs_UL;      // command only
  uint32_t AddressOrCmd_UL;   // word and block: address; command: command word in, status out
  uint32_t ValueOrNbIn_UL;    // word: value; block: number of words; command: input words
  uint32_t NbOutOrData0_UL;   // block: first data word; command: output words
  uint32_t pData_UL[MAILBOX_DATA_WORDS];
};

// ---- ARM co-processor commands (IOCTL_ARM_COMMAND) ------------------------------
inline constexpr uint32_t ARM_DATA_WORDS = 256;
struct ARM_COMMAND_RECORD {
  uint32_t Size_UL; // 1044
  uint32_t Reserved_UL;
  uint32_t CommandOrStatus_UL;
  uint32_t NbIn_UL;
  uint32_t NbOut_UL;
  uint32_t pData_UL[ARM_DATA_WORDS];
};

// ---- Firmware PROM (IOCTL_FW_PROM) ------------------------------------------------
inline constexpr uint32_t FW_PROM_DATA_BYTES = 15360;
inline constexpr uint32_t FW_PROM_ERASE_BLOCK_WORDS = 0x10000;
enum FW_PROM_OPERATION : uint32_t {
  FW_PROM_OP_READ = 0,
  FW_PROM_OP_ERASE = 1,
  FW_PROM_OP_WRITE = 2,
  FW_PROM_OP_END_OF_UPDATE = 3,
  FW_PROM_OP_START_OF_UPDATE = 4,
};
struct FW_PROM_RECORD {
  uint32_t Size_UL; // 15376
  uint32_t Operation_UL;
  uint32_t WordAddress_UL;
  uint8_t pData_UB[FW_PROM_DATA_BYTES];
  uint32_t NbWords_UL;
};

// ---- NOR flash through the driver (IOCTL_NOR_FLASH) -----------------------------
inline constexpr uint32_t NOR_FLASH_DATA_BYTES = 1024;
inline constexpr uint32_t NOR_FLASH_SECTOR_BYTES = 0x20000;
inline constexpr uint32_t NOR_FLASH_LAST_WORD = 3;
enum NOR_FLASH_OPERATION : uint32_t {
  NOR_FLASH_OP_WRITE = 0,
  NOR_FLASH_OP_ERASE_SECTOR = 1,
  NOR_FLASH_OP_READ = 2,
};
struct NOR_FLASH_RECORD {
  uint32_t Size_UL; // 1044
  uint32_t Operation_UL;
  uint32_t Address_UL;
  uint8_t pData_UB[NOR_FLASH_DATA_BYTES];
  uint32_t NbBytes_UL;
  uint32_t Last_UL; // always 3
};

// ---- Status structure of the system controller (IOCTL_BRAM_STATUS) --------------
inline constexpr uint32_t BRAM_STATUS_DATA_BYTES = 128;
struct BRAM_STATUS_REQUEST {
  uint32_t Size_UL;
  uint32_t StructureId_UL;
  uint8_t ChannelIdx_UB;
  uint8_t pPad_UB[3];
};
struct BRAM_STATUS_ANSWER {
  uint32_t Unused_UL;
  uint8_t pData_UB[BRAM_STATUS_DATA_BYTES];
};
#pragma pack(pop)

static_assert(sizeof(MAILBOX_RECORD) == 1084, "record size");
static_assert(offsetof(MAILBOX_RECORD, pData_UL) == 28, "record layout");
static_assert(sizeof(ARM_COMMAND_RECORD) == 1044, "record size");
static_assert(sizeof(FW_PROM_RECORD) == 15376, "record size");
static_assert(offsetof(FW_PROM_RECORD, NbWords_UL) == 15372, "record layout");
static_assert(sizeof(NOR_FLASH_RECORD) == 1044, "record size");
static_assert(offsetof(NOR_FLASH_RECORD, NbBytes_UL) == 1036, "record layout");
static_assert(sizeof(BRAM_STATUS_REQUEST) == 12, "record size");
static_assert(sizeof(BRAM_STATUS_ANSWER) == 132, "record size");
static_assert(SkelDrvProtocol_NS::DrvRequestBufferSize(SkelDrvProtocol_NS::IOCTL_MAILBOX) == sizeof(MAILBOX_RECORD),
              "table");
static_assert(SkelDrvProtocol_NS::DrvRequestBufferSize(SkelDrvProtocol_NS::IOCTL_ARM_COMMAND) ==
                  sizeof(ARM_COMMAND_RECORD), "table");
static_assert(SkelDrvProtocol_NS::DrvRequestBufferSize(SkelDrvProtocol_NS::IOCTL_FW_PROM) == sizeof(FW_PROM_RECORD),
              "table");
static_assert(SkelDrvProtocol_NS::DrvRequestBufferSize(SkelDrvProtocol_NS::IOCTL_NOR_FLASH) ==
                  sizeof(NOR_FLASH_RECORD), "table");
static_assert(SkelDrvProtocol_NS::DrvRequestBufferSize(SkelDrvProtocol_NS::IOCTL_BRAM_STATUS) ==
                  sizeof(BRAM_STATUS_ANSWER), "table");

// ---- System-controller commands ---------------------------------------------------
// Bit 15: the command writes to the controller; bit 14: maintenance command.
enum SCP_COMMAND : uint32_t {
  SCP_CMD_GET_VERSION = 0x0000,
  SCP_CMD_FLASH_READ = 0x0010,
  SCP_CMD_FLASH_WRITE = 0x8010,
  SCP_CMD_FLASH_ERASE_SECTOR = 0x8011,
  SCP_CMD_EEPROM_READ = 0x0020,
  SCP_CMD_EEPROM_WRITE = 0x8020,
  SCP_CMD_DMA_SET_FW_UPGRADE_BUFFER_CONFIG = 0xC060,
  SCP_CMD_DMA_GET_FW_UPGRADE_STATUS = 0x4080,
  SCP_CMD_TEST_WRITE_MAILBOX = 0xC030,
  SCP_CMD_TEST_READ_MAILBOX = 0x4030,
  SCP_CMD_SDI_RX_GET_LINK_STATUS = 0x0080,
  SCP_CMD_SDI_RX_GET_CHANNEL_STATUS = 0x0100,
  SCP_CMD_SDI_GENLOCK_ENABLE = 0x8030,
  SCP_CMD_SDI_GENLOCK_DISABLE = 0x8031,
  SCP_CMD_SDI_GET_INPUT_FORMAT = 0x0032,
  SCP_CMD_SDI_SET_VCXO_VOLTAGE = 0x8033,
  SCP_CMD_SDI_GENLOCK_GET_USER_CONFIG = 0x0034,
  SCP_CMD_SDI_GENLOCK_SET_USER_CONFIG = 0x8034,
  SCP_CMD_SDI_GET_ACTIVE_LOOPBACK = 0x0190,
  SCP_CMD_SDI_SET_ACTIVE_LOOPBACK = 0x8190,
};

inline constexpr uint32_t SCP_VERSION_WORDS = 7;
inline constexpr uint32_t SCP_FLASH_CHUNK_WORDS = 64;
inline constexpr uint32_t SCP_FLASH_HEADER_WORDS = 3; // flash index, address, number of words
inline constexpr uint32_t SCP_FLASH_SECTOR_BYTES = 0x10000;
inline constexpr uint32_t SCP_FLASH_COUNT = 2;
inline constexpr uint32_t SCP_TEST_BUFFER_BYTES = 128;
inline constexpr uint32_t SCP_FW_DMA_STATUS_WORDS = 3;
inline constexpr uint32_t SCP_FW_DMA_CONFIG_WORDS = 5;
inline constexpr uint32_t SCP_FW_DMA_CONFIG_TAG = 0x01010100;
inline constexpr uint32_t SCP_FW_DMA_PROGRESS_DONE = 1000;
inline constexpr uint32_t SCP_SDI_CHANNEL_STATUS_WORDS = 14;
inline constexpr uint32_t SCP_SDI_LINK_STATUS_WORDS = 13;
inline constexpr uint32_t EEPROM_BYTES = 0x20000;
inline constexpr uint32_t EEPROM_CHUNK_BYTES = 128;
inline constexpr uint32_t EEPROM_READ_OUT_WORDS = 34;
inline constexpr uint32_t EEPROM_WRITE_IN_WORDS = 34;

// Firmware upgrade by DMA: statuses and states of the controller's answer.
enum _SCP_FW_DMA_UPGRADE_STATUS : uint32_t {
  SCP_FW_DMA_STATUS_SUCCESS = 0,
  SCP_FW_DMA_STATUS_CHECKSUM_DDR_ERROR = 1,
  SCP_FW_DMA_STATUS_CHECKSUM_FLASH_ERROR = 2,
  SCP_FW_DMA_STATUS_ERASE_ERROR = 3,
  SCP_FW_DMA_STATUS_WRITE_ERROR = 4,
  SCP_FW_DMA_STATUS_READ_ERROR = 5,
  SCP_FW_DMA_STATUS_FLASH_ADDRESS_OUT_OF_RANGE = 6,
  SCP_FW_DMA_STATUS_PROCESS_RUNNING = 7,
};
enum _SCP_FW_DMA_UPGRADE_STATE : uint32_t {
  SCP_FW_DMA_STATE_DDR_CHECKSUM_CHECK = 0,
  SCP_FW_DMA_STATE_ERASE_FLASH = 1,
  SCP_FW_DMA_STATE_WRITE_FIRMWARE_IN_FLASH = 2,
  SCP_FW_DMA_STATE_VERIFY_FIRMWARE_FROM_FLASH = 3,
  SCP_FW_DMA_STATE_FLASH_CHECKSUM_CHECK = 4,
  SCP_FW_DMA_STATE_IDLE = 5,
};

// The checksum of a firmware image handed to the controller: the complement
// of the wrapping sum of its 32-bit little-endian words (0xFFFFFFFF for an
// image under one word).
inline uint32_t ScpImageChecksum(const uint8_t *pImage_UB, uint32_t Bytes_UL) {
  uint32_t Sum_UL = 0;
  for (uint32_t Word_UL = 0; pImage_UB != nullptr && Word_UL < Bytes_UL / 4; Word_UL++) {
    const uint8_t *p = pImage_UB + 4 * Word_UL;
    Sum_UL += static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
              static_cast<uint32_t>(p[3]) << 24;
  }
  return ~Sum_UL;
}

// ---- Register-level NOR flash (16-bit parallel flash behind four registers) ---------
// Control word: bits 0-15 value, 16-19 cycle code, bit 20 flag, bit 21 data
// cycle, bit 22 status poll. Status register bit 9: a cycle is settling.
enum NOR_FLASH_CYCLE : uint32_t {
  NOR_FLASH_CYCLE_SETUP = 0xB,
  NOR_FLASH_CYCLE_WRITE = 0xA,
  NOR_FLASH_CYCLE_END = 0xF,
  NOR_FLASH_CYCLE_READ = 0x9,
};
inline constexpr uint32_t NOR_FLASH_CTRL_FLAG = 0x100000;
inline constexpr uint32_t NOR_FLASH_CTRL_DATA = 0x200000;
inline constexpr uint32_t NOR_FLASH_CTRL_POLL = 0x400000;
inline constexpr uint32_t NOR_FLASH_STATUS_SETTLING = 0x200;
inline constexpr uint32_t NOR_FLASH_BLOCK_WORDS = 0x10000;
// Where the first-family boards decode the four flash registers (BAR 1).
inline constexpr uint32_t NOR_FLASH_REG_BAR = 1;
inline constexpr uint32_t NOR_FLASH_REG_CONTROL = 0x40;
inline constexpr uint32_t NOR_FLASH_REG_ADDRESS = 0x44;
inline constexpr uint32_t NOR_FLASH_REG_DATA = 0x48;
inline constexpr uint32_t NOR_FLASH_REG_STATUS = 0x4C;

// ---- ARM serial port of the first-family boards (BAR 1) --------------------------------
inline constexpr uint32_t ARM_UART_REG_BAR = 1;
inline constexpr uint32_t ARM_UART_REG_STATUS = 0x78;
inline constexpr uint32_t ARM_UART_REG_DATA = 0x80;
// Status register: bit 0 a received byte waits in the data register.
inline constexpr uint32_t ARM_UART_STATUS_RX_READY = 0x1;
inline constexpr uint32_t ARM_UART_STATUS_TX_COMPLETE = 0x20;
inline constexpr uint32_t ARM_UART_STATUS_TX_READY = 0x40;

// ---- Driver properties of the family bases ----------------------------------------------
inline constexpr uint32_t DRVPROP_ARM_UPGRADE_STATE = 339;
inline constexpr uint32_t DRVPROP_ARM_REVISION = 354;

// ---- Fabrication information and board configuration records ------------------------
inline constexpr uint32_t FAB_INFO_SIGNATURE = 0x00D825EA;
inline constexpr uint32_t BOARD_CFG_SIGNATURE = 0x01051775;
inline constexpr uint32_t BIDIR_INFO_SIGNATURE = 0x0103B529;
// The 8-channel QuarlC board's configuration record, {model,
// BOARD_CFG_SIGNATURE}, at this 16-bit word address of the parallel NOR flash.
inline constexpr uint32_t QUARLC_8C_CFG_WORD_ADDRESS = 0x1FC0000;
// The QuarlM boards' bi-directional information record (their board
// configuration) at this 16-bit word address of the parallel NOR flash.
inline constexpr uint32_t QUARLM_BIDIR_INFO_WORD_ADDRESS = 0x1FD0000;
// The QuarlF board configuration zone ({model, BOARD_CFG_SIGNATURE}) starts
// at this byte of the system controller's flash 0.
inline constexpr uint32_t QUARLF_BOARD_CFG_FLASH_OFFSET = 0x1FC0000;

} // namespace BoardProtocol_NS
