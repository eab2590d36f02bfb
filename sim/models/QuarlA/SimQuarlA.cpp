#include "sim/models/QuarlA/SimQuarlA.h"

#include "sim/core/SimBoardModels.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimVideoStd.h"

#include "sim/core/SimVbiLines.h"

#include <algorithm>
#include <cstring>

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlA_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00;
constexpr uint32_t TEMPERATURE = 0x20;
constexpr uint32_t RX_STATUS_0 = 0xB8;
constexpr uint32_t FLASH_CTRL_DATA = 0x60;
constexpr uint32_t FLASH_ADDRESS = 0x68;
constexpr uint32_t TX_TIMING_0 = 0x1A0;
constexpr uint32_t TIMING_WORDS = 14;
constexpr uint32_t RX_ENABLE_SHADOW = 2;
constexpr uint32_t GCMD_SHADOW = 1, GCMD_TIME_LATCH = 0x80, TIME_HIGH = 0x2A0, TIME_LOW = 0x2A8;
constexpr uint32_t RX_STATE_FIELD_MODE = 0x2; // of the receiver's channel state property
constexpr uint32_t TX_COMMAND_SHADOW_0 = 6;
constexpr uint32_t RX_COMMAND_SHADOW_0 = 21;
// The data format bits of a receiver's command word: 0 for 8-bit 4:2:2,
// 0x10 for 10-bit 4:2:2 (the others: 4:2:2:4 and RGB).
constexpr uint32_t RX_COMMAND_FORMAT = 0x140F0;
constexpr uint32_t RX_COMMAND_FORMAT_10BIT = 0x10;
constexpr uint32_t RX_COMMAND_VBI_10BIT = 0x400; // VBI lines in 10-bit samples
constexpr uint32_t TX_STATE_LOW_LATENCY = 0x8; // of the transmitter's channel state property
constexpr uint32_t TX_COMMAND_FIELDS = 0x40;
constexpr uint32_t TX_COMMAND_FORMAT = 0x1F; // bits 8 to 12, shifted down
constexpr uint32_t TX_COMMAND_FORMAT_10BIT = 0x01;
constexpr uint32_t KEYER_PARAM_A = 0xD0, KEYER_PARAM_D = 0xD8;
constexpr uint32_t FEATURE_KEYER = 0x4;
// Global status: PCIe gen 2 with four lanes, both genlock references
// present and locked, the LTC companion card plugged in.
constexpr uint32_t GSTS_DEFAULT = 0x00700000 | 0x400 | 0x2000 | 0x01000000 | 0x02000000 | (1u << 26);
constexpr uint32_t TEMPERATURE_DEFAULT = 0x290; // 49 degrees Celsius
// Feature bits: genlock circuits 0 and 1, line padding, field mode, 4K,
// 1080p dual link, relay 0, HDMI monitoring, input and output colour
// conversion, LTC companion card, genlock selection, black-burst input 0,
// delay line, frame accuracy of the PC-synchronised kind.
constexpr uint32_t FEATURES = 0x1 | 0x2 | 0x10 | 0x20 | 0x100 | 0x400 | 0x1000 | 0x10000 | 0x20000 | 0x80000 |
                              0x100000 | 0x200000 | 0x400000 | 0x1000000 | 0x4000000;
// Model 35 adds the keyer and its input fall-back.
constexpr uint32_t FEATURES_KEYER = FEATURES | 0x4 | 0x2000000;
constexpr uint32_t MODEL_KEYER = 35;
// Model 16 is the HD board: HD-SDI channels, no 4K.
constexpr uint32_t FEATURES_HD = FEATURES & ~0x100u;
constexpr uint32_t MODEL_HD = 16;
constexpr uint32_t STD_1080I50 = 2;
constexpr uint32_t DRV_CHANNEL_TYPE_HD_SDI = 2;
constexpr uint32_t DRV_CHANNEL_TYPE_3G_SDI = 5;

} // namespace

uint32_t RxStatusWord(uint32_t S, bool LevelB_B) {
  struct Row {
    uint32_t Std_UL, C_UL, F_UL, Bits_UL;
  };
  static const Row pRows_X[] = {
      {0, 0, 5, 0x400},  {1, 0, 7, 0x400},  {2, 0, 5, 0},      {3, 0, 7, 0},    {10, 0, 6, 0},
      {11, 0, 6, 0x400}, {12, 0, 3, 0x400}, {13, 0, 2, 0x400}, {19, 0, 11, 0},  {20, 0, 10, 0},
      {21, 0, 9, 0},     {4, 1, 9, 0},      {9, 1, 10, 0},     {5, 1, 11, 0},   {6, 9, 0, 0},
      {7, 8, 0, 0},      {14, 1, 2, 0},     {15, 1, 3, 0},     {16, 1, 5, 0},   {17, 1, 6, 0},
      {18, 1, 7, 0},     {22, 0, 2, 0},     {23, 0, 3, 0},
  };
  static const Row pLevelB_X[] = {{19, 0, 7, 0x8000}, {20, 0, 6, 0x8000}, {21, 0, 5, 0x8000}};
  const Row *pBegin_X = LevelB_B ? pLevelB_X : pRows_X;
  size_t Count_sz = LevelB_B ? sizeof(pLevelB_X) / sizeof(Row) : sizeof(pRows_X) / sizeof(Row);
  for (size_t i = 0; i < Count_sz; ++i)
    if (pBegin_X[i].Std_UL == S)
      return 0x18000000 | pBegin_X[i].C_UL << 16 | pBegin_X[i].F_UL << 11 | pBegin_X[i].Bits_UL;
  return 0;
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  const bool Keyer_B = Entry_X.Model_UL == MODEL_KEYER;
  const bool Hd_B = Entry_X.Model_UL == MODEL_HD;
  p[DRVPROP_FAMILY_FEATURES] = 1; // the ARM co-processor
  p[352] = Keyer_B ? 4 : Hd_B ? 0 : 1; // product family: 3G with keyer, HD, 3G
  p[353] = 0x00010203;
  p[355] = 0x00000042;
  p[356] = 0x1000 + Entry_X.IndexInDriver_UL;
  p[363] = Keyer_B ? FEATURES_KEYER : Hd_B ? FEATURES_HD : FEATURES;
  p[364] = Keyer_B ? 8 : 5;
  p[365] = 1;
  p[366] = 0x00010203;
  p[367] = 0x00000007;
  // 3G-SDI (HD-SDI) channels offering every standard the firmware knows.
  SimModels_NS::SetChannelTypes(p, Entry_X, Hd_B ? DRV_CHANNEL_TYPE_HD_SDI : DRV_CHANNEL_TYPE_3G_SDI);
  SimModels_NS::OfferEverySdiFormat(p);
  // The packings both its receivers (data formats 0, 1, 2, 8 and 9) and its
  // transmitters (0 to 9) take.
  SimModels_NS::OfferPackings(p, {0, 1, 2, 8, 9});
  // The interfaces of its feature word: 4K, the keyer; no TICO codec.
  SimModels_NS::OfferSdiInterfaces(p, std::max(Entry_X.Rx_UL, Entry_X.Tx_UL),
                                   {(p[363] & 0x100) != 0, false, (p[363] & FEATURE_KEYER) != 0, false});
  // The board takes 487-line NTSC only: the 480-line variant (standard bit
  // 26) is not announced.
  p[DRVPROP_VIDEO_STANDARDS] &= ~(1u << 26);
  Device_X.pRegister_UL[BAR1][GSTS / 4] = GSTS_DEFAULT;
  Device_X.pRegister_UL[BAR1][TEMPERATURE / 4] = TEMPERATURE_DEFAULT;
  InitRxStatus(Device_X, Entry_X);
}

void InitRxStatus(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  for (uint32_t Rx_UL = 0; Rx_UL < 8; ++Rx_UL) {
    int32_t Std_i = Entry_X.pSignal_X[Rx_UL].Std_i != -1 ? Entry_X.pSignal_X[Rx_UL].Std_i : Entry_X.Std_i;
    uint32_t Word_UL = Std_i >= 0 ? RxStatusWord(static_cast<uint32_t>(Std_i), false) : 0;
    if (Word_UL == 0)
      Word_UL = RxStatusWord(STD_1080I50, false);
    Device_X.pRegister_UL[BAR1][(RX_STATUS_0 + 8 * Rx_UL) / 4] = Rx_UL < Entry_X.Rx_UL ? Word_UL : 0;
  }
}

// A looped-back receiver the library enabled runs at its transmitter's
// standard; any other one at its input's when the board set gave the channel
// no standard. A receiver whose channel has a standard keeps it: an input of
// another standard is not captured, as by a receiver that cannot lock.
void FollowInputs(SimShared *pShared_X, uint32_t Device_UL) {
  const uint32_t Enable_UL = pShared_X->pDevice_X[Device_UL].pShadow_UL[RX_ENABLE_SHADOW_INDEX];
  if (Device_UL >= SIM_STREAM_DEVICES)
    return;
  const SimStreamDevice &Input_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  for (uint32_t Rx_UL = 0; Rx_UL < 8; ++Rx_UL) {
    if (((Enable_UL >> (4 * Rx_UL)) & 0xA) != 0xA)
      continue;
    if (Input_X.pRxLoopback_UL[Rx_UL] == 0 && Input_X.pRxStd_i[Rx_UL] != SIM_STD_NONE)
      continue;
    const int32_t Std_i = SimStream_NS::InputStandard(pShared_X, Device_UL, Rx_UL);
    if (Std_i != SIM_STD_NONE)
      SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_RX, Rx_UL, Std_i);
  }
}

bool NorFlashRegister(const char *pNamespace_c, SimDevice &Device_X, uint32_t Device_UL,
                      IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i, bool *pServed_B) {
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  if (pParam_X->Bar_UL != BAR1 || (Offset_UL != FLASH_CTRL_DATA && Offset_UL != FLASH_ADDRESS))
    return false;
  pParam_X->Offset_UL = Offset_UL == FLASH_ADDRESS                             ? NOR_FLASH_REG_ADDRESS
                        : pParam_X->Operation_UL == REGISTER_ACCESS_SET ? NOR_FLASH_REG_CONTROL
                                                                        : NOR_FLASH_REG_DATA;
  *pServed_B = SimBoardModels_NS::BoardRegister(pNamespace_c, Device_UL, Device_X, pParam_X, pResult_i);
  pParam_X->Offset_UL = Offset_UL;
  return true;
}

// A looped-back input whose transmitter splits a 1080p picture over two
// links (each field of the links' interlaced timing a whole picture) is
// seen as that picture: the progressive standard of twice the links' rate,
// with the level-B flag (bit 15) when the transmitter runs level B (its
// command bit 30), else with the dual-link flags (bits 25, 7 and 30). 0 for
// any other input.
static uint32_t TwoLinkStatusWord(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, int32_t Carrier_i) {
  const SimStreamDevice &Input_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  const uint32_t Tx_UL = Input_X.pRxLoopback_UL[Rx_UL] - 1;
  const uint32_t TxDevice_UL = Input_X.pRxLoopbackDevice_UL[Rx_UL] != 0 ? Input_X.pRxLoopbackDevice_UL[Rx_UL] - 1 : Device_UL;
  if (Tx_UL >= 8 || TxDevice_UL >= SIM_STREAM_DEVICES || pShared_X->Stream_X.pDevice_X[TxDevice_UL].pTxLinkFields_UB[Tx_UL] == 0)
    return 0;
  // The links' 1080i 25, 29.97 and 30 carry 1080p 50, 59.94 and 60.
  const int32_t Picture_i = Carrier_i == 2 ? 21 : Carrier_i == 10 ? 20 : Carrier_i == 3 ? 19 : -1;
  if (Picture_i < 0)
    return 0;
  const uint32_t Word_UL = RxStatusWord(static_cast<uint32_t>(Picture_i), true);
  if (pShared_X->pDevice_X[TxDevice_UL].pShadow_UL[TX_COMMAND_SHADOW_0 + Tx_UL] & 0x40000000)
    return Word_UL;
  return (Word_UL & ~0x8000u) | 1u << 30 | 1u << 25 | 1u << 7;
}

bool RxStatusRead(SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i) {
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  if (pParam_X->Bar_UL != BAR1 || Offset_UL < RX_STATUS_0 || Offset_UL >= RX_STATUS_0 + 8 * 8 ||
      (Offset_UL - RX_STATUS_0) % 8 != 0 || pParam_X->Operation_UL != REGISTER_ACCESS_GET)
    return false;
  const uint32_t Rx_UL = (Offset_UL - RX_STATUS_0) / 8;
  const SimStreamDevice *pInput_X = Device_UL < SIM_STREAM_DEVICES ? &pShared_X->Stream_X.pDevice_X[Device_UL] : nullptr;
  const bool Wired_B = pInput_X && pInput_X->pRxLoopback_UL[Rx_UL] != 0;
  const bool NoSignal_B = !Wired_B && pInput_X && pInput_X->pRxPattern_UL[Rx_UL] == SIM_PATTERN_NONE;
  const bool Chosen_B = !Wired_B && pInput_X && pInput_X->pRxSignalStd_i[Rx_UL] != SIM_STD_NONE;
  const int32_t Std_i = Wired_B || Chosen_B ? SimStream_NS::InputStandard(pShared_X, Device_UL, Rx_UL) : SIM_STD_NONE;
  const uint32_t TwoLinks_UL = Wired_B && Std_i != SIM_STD_NONE ? TwoLinkStatusWord(pShared_X, Device_UL, Rx_UL, Std_i) : 0;
  const uint32_t Word_UL = TwoLinks_UL != 0     ? TwoLinks_UL
                           : Std_i == SIM_STD_NONE ? 0
                                                   : RxStatusWord(static_cast<uint32_t>(Std_i), false);
  pParam_X->Value_UL =
      Word_UL != 0 || NoSignal_B ? Word_UL : pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][Offset_UL / 4];
  *pResult_i = DRV_STS_SUCCESS;
  return true;
}

bool GenlockArmCommand(SimDevice &Device_X, ARM_COMMAND_RECORD &Record_X, int *pResult_i, uint32_t Start_UL,
                       uint32_t StartMask_UL) {
  uint32_t *pStore_UL = Device_X.pRegister_UL[BAR1];
  const uint32_t Command_UL = Record_X.CommandOrStatus_UL;
  if (Command_UL == Start_UL || Command_UL == Start_UL + 1) {
    pStore_UL[(GENLOCK_ENABLE_STORE + 4 * (Command_UL & 1)) / 4] = 0x80000000 | (Record_X.pData_UL[0] & StartMask_UL);
    Record_X.CommandOrStatus_UL = 0;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  switch (Command_UL) {
  case 4:
  case 5:
    pStore_UL[(GENLOCK_ENABLE_STORE + 4 * (Command_UL & 1)) / 4] = 0;
    break;
  case 6:
  case 7:
    std::memset(Record_X.pData_UL, 0, sizeof(Record_X.pData_UL));
    Record_X.pData_UL[0] = pStore_UL[(GENLOCK_ENABLE_STORE + 4 * (Command_UL & 1)) / 4] & 0xFFFF;
    break;
  case 0x00010008:
  case 0x00010009:
    pStore_UL[(VCXO_STORE + 4 * (Command_UL & 1)) / 4] = Record_X.pData_UL[0];
    break;
  default:
    return false;
  }
  Record_X.CommandOrStatus_UL = 0;
  *pResult_i = DRV_STS_SUCCESS;
  return true;
}

bool Register(const char *pNamespace_c, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  uint32_t *pRegister_UL = Device_X.pRegister_UL[BAR1];
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  if (pParam_X->Bar_UL != BAR1)
    return false;
  const bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  // A captured-lines entry: the parameter address names the receiver and
  // the entry ((rx / 2) x 512 + 192 for an even receiver, + 256 for an odd one, + entry), the data word the line and its flags.
  if (Write_B && Offset_UL == 0xE8) {
    const uint32_t Address_UL = pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][0xE0 / 4];
    if (Address_UL % 512 >= 192 && Address_UL % 512 < 320)
      SimVbiLines_NS::Program(pShared_X->Stream_X.pDevice_X[Device_UL], Address_UL / 512 * 2 + (Address_UL % 512 >= 256 ? 1 : 0), Address_UL % 512 - (Address_UL % 512 >= 256 ? 256 : 192), pParam_X->Value_UL);
  }
  // The NOR flash sits behind the QuarlA's own register addresses; its busy
  // bit is in the global status.
  bool Served_B = false;
  if (NorFlashRegister(pNamespace_c, Device_X, Device_UL, pParam_X, pResult_i, &Served_B))
    return Served_B;
  if (Offset_UL == GSTS && pParam_X->Operation_UL == REGISTER_ACCESS_GET) {
    IOCTL_REGISTER_ACCESS_PARAM Flash_X = *pParam_X;
    Flash_X.Offset_UL = NOR_FLASH_REG_STATUS;
    int Flash_i = 0;
    uint32_t Busy_UL = SimBoardModels_NS::BoardRegister(pNamespace_c, Device_UL, Device_X, &Flash_X, &Flash_i) &&
                               Flash_i == DRV_STS_SUCCESS
                           ? Flash_X.Value_UL & NOR_FLASH_STATUS_SETTLING
                           : 0;
    pParam_X->Value_UL = pRegister_UL[GSTS / 4] | Busy_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  // Writing receiver 0's status address programs the genlock offset.
  if (Offset_UL == RX_STATUS_0 && Write_B) {
    pRegister_UL[GENLOCK_OFFSET_STORE / 4] = pParam_X->Value_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  // The keyer's data register lands in the parameter its address register
  // names.
  if (Offset_UL == KEYER_PARAM_D && Write_B && (Device_X.pProperty_UL[363] & FEATURE_KEYER)) {
    const uint32_t Param_UL = pRegister_UL[KEYER_PARAM_A / 4] & 0xFF;
    pRegister_UL[KEYER_PARAM_D / 4] = pParam_X->Value_UL;
    pRegister_UL[(KEYER_PARAM_STORE + 4 * Param_UL) / 4] = pParam_X->Value_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  if (RxStatusRead(pShared_X, Device_UL, pParam_X, pResult_i))
    return true;
  // A transmitter's timing port takes twelve timing words, the clock word
  // and the ST 352 payload: the payload tells the channel's standard.
  if (Offset_UL >= TX_TIMING_0 && Offset_UL < TX_TIMING_0 + 8 * 8 && (Offset_UL - TX_TIMING_0) % 8 == 0 && Write_B) {
    const uint32_t Tx_UL = (Offset_UL - TX_TIMING_0) / 8;
    uint32_t &Count_UL = pRegister_UL[(TIMING_COUNT_STORE + 4 * Tx_UL) / 4];
    uint32_t *pWords_UL = &pRegister_UL[(TIMING_WORDS_STORE + 4 * TIMING_WORDS * Tx_UL) / 4];
    pRegister_UL[Offset_UL / 4] = pParam_X->Value_UL;
    if (Count_UL < TIMING_WORDS)
      pWords_UL[Count_UL] = pParam_X->Value_UL;
    if (++Count_UL == TIMING_WORDS) {
      Count_UL = 0;
      bool LinkFields_B = false;
      const int32_t Std_i = SimVideoStd_NS::PortStandard(pWords_UL, TIMING_WORDS, &LinkFields_B);
      if (Std_i != SIM_STD_NONE) {
        SimStream_NS::SetTransmitLinkFields(pShared_X, Device_UL, Tx_UL, LinkFields_B);
        SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_TX, Tx_UL, Std_i);
        FollowInputs(pShared_X, Device_UL);
      }
    }
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  return false;
}

bool ArmCommand(SimDevice &Device_X, BoardProtocol_NS::ARM_COMMAND_RECORD &Record_X, int *pResult_i) {
  uint32_t *pStore_UL = Device_X.pRegister_UL[BAR1];
  const uint32_t Command_UL = Record_X.CommandOrStatus_UL;
  const uint32_t In_UL = Record_X.pData_UL[0];
  auto Done = [&] {
    Record_X.CommandOrStatus_UL = 0;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  };
  switch (Command_UL) {
  case 0x0002000B:
    pStore_UL[HDMI_WORD_STORE / 4] = 0x80000000 | In_UL;
    return Done();
  case 12:
    pStore_UL[HDMI_WORD_STORE / 4] = 0;
    return Done();
  case 13: // HDMI status: a monitor is connected (bit 9 clear)
    std::memset(Record_X.pData_UL, 0, sizeof(Record_X.pData_UL));
    return Done();
  case 14: { // the monitor's E-EDID: a base block header, the rest zero
    std::memset(Record_X.pData_UL, 0, sizeof(Record_X.pData_UL));
    const uint8_t pHeader_UB[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::memcpy(Record_X.pData_UL, pHeader_UB, sizeof(pHeader_UB));
    return Done();
  }
  default: // genlock B (circuit 0) on with 0x00010002, with the reclocker's standard code
    return GenlockArmCommand(Device_X, Record_X, pResult_i, 0x00010002, 0xFFFF);
  }
}

void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  // The latch bit (auto-clearing) copies the 27 MHz time counter into its
  // two registers.
  if (Index_UL == GCMD_SHADOW) {
    if ((Device_X.pShadow_UL[GCMD_SHADOW] & GCMD_TIME_LATCH) != 0)
      SimClock_NS::LatchBoardTime(pShared_X, Device_UL, TIME_HIGH, TIME_LOW);
    return;
  }
  if (Index_UL >= TX_COMMAND_SHADOW_0 && Index_UL < TX_COMMAND_SHADOW_0 + 8) {
    // A transmitter in field mode: its channel state has the low-latency
    // bit 0x8 and its command the field bit 0x40. A start of 3G over two
    // links or of level B (dual link or dual stream) sets 0x40 too, with
    // 0x2000000 or 0x40000000 beside it, but leaves the state bit clear
    // outside field mode; a level-B dual stream in field mode has both. A
    // stop writes 0: one set a frame again.
    const uint32_t Tx_UL = Index_UL - TX_COMMAND_SHADOW_0;
    const uint32_t Command_UL = Device_X.pShadow_UL[Index_UL];
    if (Command_UL == 0)
      SimModels_NS::StartTimeStopped(pShared_X->pDevice_X[Device_UL], Tx_UL);
    const bool Fields_B = (Device_X.pProperty_UL[DRVPROP_TX_CHN_STATE_0 + Tx_UL] & TX_STATE_LOW_LATENCY) != 0 &&
                          (Command_UL & TX_COMMAND_FIELDS) != 0;
    SimStream_NS::SetChannelSubFrames(pShared_X, Device_UL, BUFQ_DIRECTION_TX, Tx_UL, Fields_B ? 2 : 1);
    // The transmitter reads its picture in the data format of bits 8 to 12
    // of its command word (0: 8-bit 4:2:2, 1: 10-bit 4:2:2), its lines as
    // the queue's line descriptor lays them out (VideoLines).
    const uint32_t Format_UL = (Command_UL >> 8) & TX_COMMAND_FORMAT;
    SimStream_NS::SetTransmitPacking(pShared_X, Device_UL, Tx_UL,
                                     SimModels_NS::CommandPacking(Command_UL != 0, Format_UL, TX_COMMAND_FORMAT_10BIT));
    return;
  }
  if (Index_UL >= RX_COMMAND_SHADOW_0 && Index_UL < RX_COMMAND_SHADOW_0 + 8) {
    // The receiver writes its picture in the packing of its command word;
    // the generated signal is drawn in it.
    const uint32_t Format_UL = Device_X.pShadow_UL[Index_UL] & RX_COMMAND_FORMAT;
    SimStream_NS::SetChannelPacking(pShared_X, Device_UL, Index_UL - RX_COMMAND_SHADOW_0,
                                    SimModels_NS::CommandPacking(true, Format_UL, RX_COMMAND_FORMAT_10BIT));
    SimStream_NS::SetChannelVbi10Bits(pShared_X, Device_UL, Index_UL - RX_COMMAND_SHADOW_0,
                                      (Device_X.pShadow_UL[Index_UL] & RX_COMMAND_VBI_10BIT) != 0);
    return;
  }
  if (Index_UL != RX_ENABLE_SHADOW)
    return;
  // A receiver delivers frames from its enable on (bits 0xA of its nibble),
  // so none falls due while the library is still starting it.
  for (uint32_t Rx_UL = 0; Rx_UL < 8; ++Rx_UL)
    SimStream_NS::SetChannelRunning(pShared_X, Device_UL, Rx_UL,
                                    ((Device_X.pShadow_UL[RX_ENABLE_SHADOW] >> (4 * Rx_UL)) & 0xA) == 0xA);
  FollowInputs(pShared_X, Device_UL);
  // A receiver started in field mode (the driver's channel state bit 0x2,
  // which the library sets with the start) delivers one set per field.
  for (uint32_t Rx_UL = 0; Rx_UL < 8; ++Rx_UL) {
    if (((Device_X.pShadow_UL[RX_ENABLE_SHADOW] >> (4 * Rx_UL)) & 0xA) != 0xA)
      continue;
    const bool Fields_B = (Device_X.pProperty_UL[DRVPROP_RX_CHN_STATE_0 + Rx_UL] & RX_STATE_FIELD_MODE) != 0;
    SimStream_NS::SetChannelSubFrames(pShared_X, Device_UL, BUFQ_DIRECTION_RX, Rx_UL, Fields_B ? 2 : 1);
  }
}

void ReceiveQueueOpened(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  // A queue opened before its receiver is enabled gets no frame until then.
  if (Rx_UL < 8)
    SimStream_NS::SetChannelRunning(
        pShared_X, Device_UL, Rx_UL,
        ((pShared_X->pDevice_X[Device_UL].pShadow_UL[RX_ENABLE_SHADOW] >> (4 * Rx_UL)) & 0xA) == 0xA);
}

uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[1]; }
// The start writes a transmitter's command word with bit 31 always set; the
// preload arm before it sets bit 5 alone; a stopped channel's word is 0. A
// started channel plays once its timing is programmed. A frame-accurate
// start enables the channel at once, and its output waits for the start
// time the library sends it.
bool TxHeld(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL) {
  return Tx_UL < 8 &&
         (SimModels_NS::NotStarted(pShared_X->pDevice_X[Device_UL].pShadow_UL[TX_COMMAND_SHADOW_0 + Tx_UL],
                                   0x80000000) ||
          !SimStream_NS::TransmitTimed(pShared_X, Device_UL, Tx_UL) ||
          SimModels_NS::HeldUntilStartTime(pShared_X, Device_UL, Tx_UL, TimeNs_ULL));
}

// A QuarlA stamps the 27 MHz time of the frame's (field's) start in record
// words 117 and 118 (driver words 2 and 3) and the sub-frame index in word
// 116: 0 for a whole frame or a first field, 1 for a second field.
void StampSet(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL) {
  pDriverWord_UL[1] = 0;
  pDriverWord_UL[2] = static_cast<uint32_t>(Ticks_ULL);
  pDriverWord_UL[3] = static_cast<uint32_t>(Ticks_ULL >> 32);
}

void StampSubFrame(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL) { pDriverWord_UL[1] = SubFrame_UL; }

// The receiver's channel state has bit 0x8 when it was started with 3G
// carried on two links (start flag 0x80).
bool LinkFields(const SimDevice &Device_X, uint32_t Rx_UL) {
  return Rx_UL < 8 && (Device_X.pProperty_UL[DRVPROP_RX_CHN_STATE_0 + Rx_UL] & 0x8) != 0;
}

bool VideoLines(const uint32_t *pUserParam_UL, bool Transmit_B, uint32_t Lines_UL, uint32_t *pPitch_UL,
                uint32_t *pLineBytes_UL) {
  return SimModels_NS::RecordVideoLines(pUserParam_UL + 76 - 67, pUserParam_UL[74 - 67], SimModels_NS::LINE_RECORD_8,
                                        Transmit_B, Lines_UL, pPitch_UL, pLineBytes_UL);
}

} // namespace SimQuarlA_NS
