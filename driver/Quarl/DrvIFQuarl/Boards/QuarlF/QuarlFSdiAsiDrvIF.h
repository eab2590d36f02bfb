#pragma once
// The driver interface of the SDI/ASI variant of the QuarlF platform
// ("kavra-quarlf-asisdi"): the QuarlF device with DVB-ASI channel hardware
// beside its SDI channels. ASI channel n (0 to 7 in each direction) has an
// indirect status register couple and an indirect configuration register
// couple, a command shadow register and interrupt-mask bits; the device has
// bitrate (baud) generators, PID filter tables, a system time clock, an ASI
// reference clock and a per-channel SDI/ASI mode switch.
//
// Results are driver statuses (3 for a refused channel or field, with
// nothing written). Each register couple and each command write holds the
// device's atomic register lock (board mutex 3), so two processes never
// split a couple.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"

#include <cstdint>

namespace CQuarlFSdiAsiDrvIF_NS {

inline constexpr const char *QUARLF_ASI_DRIVER_NAME = "kavra-quarlf-asisdi";
inline constexpr uint32_t QUARLF_ASI_MODEL_NUMBER = 11;
// The channels that have ASI registers, in each direction.
inline constexpr uint32_t QUARLF_ASI_CHANNELS = 8;
// The bit rate the generators reach, bit/s.
inline constexpr uint32_t QUARLF_ASI_BITRATE_MAX = 213902912;

enum QUARLF_ASI_REGISTER : uint32_t {
  QUARLF_ASI_REG_STS_ADDRESS_0 = 0x530, // + 8n
  QUARLF_ASI_REG_STS_DATA_0 = 0x5D8,    // + 8n
  QUARLF_ASI_REG_CFG_ADDRESS_0 = 0x4B0, // + 16n
  QUARLF_ASI_REG_CFG_DATA_0 = 0x4B8,    // + 16n
  QUARLF_ASI_REG_RX_INTERRUPT = 0x100,
  QUARLF_ASI_REG_TX_INTERRUPT = 0x158,
  QUARLF_ASI_REG_STC_MSW = 0x618,
  QUARLF_ASI_REG_STC_LSW = 0x620,
};
enum QUARLF_ASI_SHADOW : uint32_t {
  QUARLF_ASI_SHADOW_CHANNEL_MODE = 70,
  QUARLF_ASI_SHADOW_TX_CMD_0 = 71,  // + n
  QUARLF_ASI_SHADOW_RX_CMD_0 = 111, // + n
};
enum QUARLF_ASI_STATUS_ITEM : uint32_t {
  QUARLF_ASI_STS_RX = 0,
  QUARLF_ASI_STS_RX_BYTES_DIFF = 1,
  QUARLF_ASI_STS_TX = 2,
  QUARLF_ASI_STS_TX_BYTES_DIFF = 3,
};
enum QUARLF_ASI_CONFIG_ITEM : uint32_t {
  QUARLF_ASI_CFG_RX_THRESHOLD = 1,
  QUARLF_ASI_CFG_RX_BAUD = 2,
  QUARLF_ASI_CFG_RX_DEVIATION = 3,
  QUARLF_ASI_CFG_RX_PID = 4,
  QUARLF_ASI_CFG_TX_THRESHOLD = 6,
  QUARLF_ASI_CFG_TX_BAUD_HIGH = 7,
  QUARLF_ASI_CFG_TX_BAUD_LOW = 8,
  QUARLF_ASI_CFG_TX_DEVIATION = 9,
};
// Command words of a stopped channel and of the PID-filter load.
inline constexpr uint32_t QUARLF_ASI_RX_CMD_STOPPED = 0x400000;
inline constexpr uint32_t QUARLF_ASI_RX_CMD_PID_LOAD = 0x80000;
inline constexpr uint32_t QUARLF_ASI_TX_CMD_ARM_PRELOAD = 0x20;
inline constexpr uint32_t QUARLF_ASI_STC_LATCH = 0x20;
// Reference clocks beyond the public clock sources.
enum ASI_REF_CLOCK : uint32_t {
  ASI_REF_CLOCK_RX0 = 1,
  ASI_REF_CLOCK_RX1 = 2,
  ASI_REF_CLOCK_EXT0 = 3,
  ASI_REF_CLOCK_RX2 = 4, // to 9 RX7
  ASI_REF_CLOCK_BLACK_BURST = 10,
  ASI_REF_CLOCK_LOCAL = 11,
};

struct RX_CHANNEL_START_PARAM {
  uint32_t ChannelEnable_UL;
  uint32_t SecondEnable_UL;
  uint32_t TimestampEnable_UL;
  uint32_t PidFilterLoad_UL;
  uint32_t PidFilterEnable_UL;
  uint32_t InterruptEnable_UL;
  uint8_t PidCountMinusOne_UB;
  const int32_t *pPids_i;
  int32_t PidCount_i;
  uint32_t AllowedDeviation_UL; // bit/s
  uint32_t Bitrate_UL;          // bit/s
  uint32_t Threshold_UL;
  uint32_t PacketType_UL;
  uint32_t IntegrationPeriod_UL;
  uint32_t Polarity_UL;
};

struct TX_CHANNEL_START_PARAM {
  uint32_t ChannelEnable_UL;
  uint32_t BackupBitrateEnable_UL;
  uint32_t AllowedDeviation_UL; // bit/s
  uint32_t Threshold_UL;
  uint64_t Bitrate_ULL;         // millionths of a bit/s
  uint32_t PacketType_UL;
  uint32_t IntegrationPeriod_UL;
  uint32_t BitrateSource_UL;
  uint32_t PacketMode_UL;       // 1: packet mode
  uint32_t Polarity_UL;
  uint32_t NoLocalAsiClock_UL;  // 0: the local ASI oscillator
};

struct COMPUTE_REGISTERS_PARAMS_IN {
  uint32_t IsRx_UL;
  uint32_t IntegrationPeriod_UL;
  uint32_t AllowedDeviation_UL; // bit/s
};

class CQuarlFSdiAsiDrvIF : public CQuarlFDrvIF_NS::CQuarlFDrvIF {
public:
  explicit CQuarlFSdiAsiDrvIF(const BoardDescription &Board_X);
  ~CQuarlFSdiAsiDrvIF() override;

  static CDriverDescription DriverDescription();
  static uint32_t GetNbBoard();
  static uint32_t GetMappingIsCrossed() { return 0; }
  // The interrupt-mask bits of channel n (the same nibble in the RX and TX
  // masks).
  static uint32_t GetTxImrValue(uint32_t n) { return 0xAu << (4 * (n % 8)); }

  uint32_t Channel_AsiRx_Start(uint32_t Channel_UL, RX_CHANNEL_START_PARAM Param_X);
  uint32_t Channel_AsiRx_Stop(uint32_t Channel_UL);
  // Each output only when non-null.
  uint32_t Channel_AsiRx_GetStatus(uint32_t Channel_UL, uint32_t *p0_UL, uint32_t *p1_UL, uint32_t *p2_UL,
                                   uint32_t *p3_UL, uint32_t *p5_UL, uint32_t *pX_UL);
  uint32_t Channel_AsiRx_GetBytesDiff(uint32_t Channel_UL, int32_t *pDiff_i);
  uint32_t Channel_AsiTx_Start(uint32_t Channel_UL, TX_CHANNEL_START_PARAM Param_X);
  uint32_t Channel_AsiTx_Stop(uint32_t Channel_UL);
  uint32_t Channel_AsiTx_ArmPreload(uint32_t Channel_UL);
  // May run while the channel plays (an on-line bit-rate change).
  uint32_t Channel_AsiTx_SetBitrate(uint8_t Channel_UB, uint64_t Bitrate_ULL);
  uint32_t Channel_AsiTx_GetStatus(uint32_t Channel_UL, uint32_t *p0_UL, uint32_t *p1_UL);
  uint32_t Channel_AsiTx_GetBytesDiff(uint32_t Channel_UL, int32_t *pDiff_i);
  uint32_t GetStc(uint32_t *pMsw_UL, uint32_t *pLsw_UL);
  uint32_t SetRefClock(uint32_t Reference_UL);
  // Mode 1 ASI, any other SDI.
  uint32_t Channel_SetMode(uint32_t Channel_UL, uint32_t Mode_UL);
  // The parameter-ROM address word of an on-board buffer; 0 for a null
  // output.
  static int GetParamRomA(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t DataType_UL, uint32_t BufferIndex_UL,
                          uint32_t *pWord_UL);

  // Register handles of channel n; null beyond the ASI channels.
  _MM32_REGISTER *Channel_Asi_StsAdressRegister(uint32_t n);
  _MM32_REGISTER *Channel_Asi_StsDataRegister(uint32_t n);
  _MM32_REGISTER *Channel_Asi_CfgAdressRegister(uint32_t n);
  _MM32_REGISTER *Channel_Asi_CfgDataRegister(uint32_t n);
  uint32_t SetAsiRxCmdReg(uint32_t Channel_UL, uint32_t Command_UL);
  uint32_t SetAsiTxCmdReg(uint32_t Channel_UL, uint32_t Command_UL);

  // The command words of the start records: 1, or 0 for a field the
  // hardware has no code for.
  static int FillRxCmd(const RX_CHANNEL_START_PARAM &Param_X, uint32_t *pCommand_UL);
  static int FillTxCmd(const TX_CHANNEL_START_PARAM &Param_X, uint32_t *pCommand_UL);
  // The deviation in bytes per integration period; false for another period.
  static bool ComputeSomeRegisterValues(const COMPUTE_REGISTERS_PARAMS_IN &In_X, uint32_t *pValue_UL);
  static uint32_t ComputeRxBaudValue(uint32_t Bitrate_UL);
  static uint64_t ComputeTxBaudValue(uint64_t Bitrate_ULL);
  uint32_t SetPidFilterValues(uint32_t Channel_UL, int32_t Count_i, const int32_t *pPids_i);

private:
  // 3 (and nothing written) for a channel beyond the ASI registers or the
  // device's physical channels of that direction.
  uint32_t CheckChannel(uint32_t IsRx_UL, uint32_t Channel_UL);
  void WriteConfig(uint32_t Channel_UL, uint32_t Item_UL, uint32_t Value_UL);
  uint32_t ReadStatus(uint32_t Channel_UL, uint32_t Item_UL);
  uint32_t BytesDiff(uint32_t IsRx_UL, uint32_t Channel_UL, int32_t *pDiff_i);
  uint32_t SetCommand(uint32_t Shadow_UL, uint32_t Channel_UL, uint32_t Command_UL);
  uint32_t SetRxMandatoryRegisters(uint32_t Channel_UL, uint32_t Command_UL, uint32_t Baud_UL, uint32_t Deviation_UL,
                                   const RX_CHANNEL_START_PARAM &Param_X);
  uint32_t SetTxMandatoryRegisters(uint32_t Channel_UL, uint32_t Command_UL, uint64_t Bitrate_ULL,
                                   uint32_t Deviation_UL, uint32_t Threshold_UL);
};

} // namespace CQuarlFSdiAsiDrvIF_NS
