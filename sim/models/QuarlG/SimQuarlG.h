#pragma once
// The QuarlG board model ("kavra-quarlg"), models 90 to 92 (SDI only), 96
// and 103 (SDI and HDMI), 99 (HDMI only) and 120 (a model the register map
// does not know, laid out as 96): the board information properties, the
// global status, temperature and time registers, shadow-register commands
// that take effect at the latch pulse, registers that read and write
// different things, and an SDI receiver whose status and payload identifier
// follow the transmitter looped back to it. See sim/README.md, "QuarlG board
// model".

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlG_NS {

constexpr uint32_t DEFAULT_MODEL = 90;
constexpr uint32_t FPGA_VERSION = 0x00030105;
constexpr uint32_t DDR_DATA_MAX_ADDRESS = 0x30000000;
// Capability word (property 338) of the SDI models: hardware timestamps,
// companion-card LTC, watchdog passthrough and tristate, delay line,
// on-board LTC, thumbnails, low latency, FPGA loopback, bypass relays, TX
// mirroring. The models with HDMI add the exclusive-families bit.
constexpr uint32_t CAPABILITIES_SDI =
    0x1 | 0x2 | 0x4 | 0x10 | 0x200 | 0x800 | 0x1000 | 0x10000 | 0x20000 | 0x80000 | 0x100000;
constexpr uint32_t CAPABILITIES_HDMI_ONLY = 0x1 | 0x10000;
constexpr uint32_t CAPABILITY_EXCLUSIVE = 0x400000;
constexpr uint32_t TEMPERATURE_CODE = 0x28B; // 45 degrees Celsius
constexpr uint32_t CPLD_VERSION = 0x0102;
// Where the model keeps what the latch pulse made effective (BAR 1): the
// receive command, the transmit command and extension of TX0.
constexpr uint32_t LATCHED_RX_CMD = 0xF000, LATCHED_TX_CMD = 0xF004, LATCHED_TX_CMD_EXT = 0xF008;
// The words written to TX0's timing register since its timing reset, and
// their count.
constexpr uint32_t TX_TIMING_STORE = 0xF100, TX_TIMING_COUNT = 0xF0FC;
constexpr uint32_t TX_TIMING_WORDS = 32;
// The last writes to the addresses that read something else.
constexpr uint32_t GENLOCK_CFG_STORE = 0xF010, VPULSE_OFFSET_STORE = 0xF014;

// The receiver status word of an internal SDI standard as the library's
// decoder reads it (carrier present, locked, capture enabled); 0 for a
// standard the model cannot show.
uint32_t RxStatusWord(int32_t Std_i);

void InitDevice(SimState_NS::SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X);
bool Register(const char *pNamespace_c, SimState_NS::SimShared *pShared_X, uint32_t Device_UL,
              SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i);
bool ArmCommand(SimState_NS::SimDevice &Device_X, BoardProtocol_NS::ARM_COMMAND_RECORD &Record_X, int *pResult_i);
void ShadowWritten(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL);
uint32_t TxChannel(const uint32_t *pUserParam_UL);
void StampSet(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL);
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);

} // namespace SimQuarlG_NS
