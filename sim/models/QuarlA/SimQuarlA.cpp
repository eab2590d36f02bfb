#include "sim/models/QuarlA/SimQuarlA.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlA_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00;
constexpr uint32_t TEMPERATURE = 0x20;
constexpr uint32_t RX_STATUS_0 = 0xB8;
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
constexpr uint32_t STD_1080I50 = 2;
constexpr uint32_t DRV_CHANNEL_TYPE_3G_SDI = 5;

uint32_t Parity(uint8_t Byte_UB) {
  uint32_t Ones_UL = 0;
  for (uint32_t Bit_UL = 0; Bit_UL < 8; ++Bit_UL)
    Ones_UL += (Byte_UB >> Bit_UL) & 1;
  uint32_t Even_UL = Ones_UL & 1;
  return Byte_UB | Even_UL << 8 | (Even_UL ^ 1) << 9;
}

void PutWord(uint8_t *p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

bool IsAncDataType(uint32_t Type_UL) {
  return Type_UL <= 23 && Type_UL % 3 != 0;
}

} // namespace

uint32_t RxStatusWord(uint32_t S, bool LevelB_B) {
  struct Row {
    uint32_t Std_UL, C_UL, F_UL, Bits_UL;
  };
  static const Row pRows_X[] = {
      {0, 0, 5, 0x400},  {1, 0, 7, 0x400},  {2, 0, 5, 0},      {3, 0, 7, 0},    {10, 0, 6, 0},
      {11, 0, 6, 0x400}, {12, 0, 3, 0x400}, {13, 0, 2, 0x400}, {19, 0, 11, 0},  {20, 0, 10, 0},
      {21, 0, 9, 0},     {4, 1, 9, 0},      {9, 1, 10, 0},     {5, 1, 11, 0},   {6, 9, 0, 0},
      {7, 8, 0, 0},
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
  p[DRVPROP_FAMILY_FEATURES] = 1; // the ARM co-processor
  p[352] = Keyer_B ? 4 : 1;       // 3G, 3G with keyer
  p[353] = 0x00010203;
  p[355] = 0x00000042;
  p[356] = 0x1000 + Entry_X.IndexInDriver_UL;
  p[363] = Keyer_B ? FEATURES_KEYER : FEATURES;
  p[364] = Keyer_B ? 8 : 5;
  p[365] = 1;
  p[366] = 0x00010203;
  p[367] = 0x00000007;
  // 3G-SDI channels offering every standard the firmware knows.
  for (uint32_t c = 0; c < Entry_X.Rx_UL && c < DRVPROP_CHANNEL_COUNT; ++c)
    p[DRVPROP_RX_CHANNEL_TYPE_0 + c] = DRV_CHANNEL_TYPE_3G_SDI;
  for (uint32_t c = 0; c < Entry_X.Tx_UL && c < DRVPROP_CHANNEL_COUNT; ++c)
    p[DRVPROP_TX_CHANNEL_TYPE_0 + c] = DRV_CHANNEL_TYPE_3G_SDI;
  p[DRVPROP_VIDEO_STANDARDS] = 0xFFFFFFFF;
  p[DRVPROP_VIDEO_STANDARDS_4K] = 0xFFFFFFFF;
  p[176] = 0xFFFFFFFF; // every buffer packing
  p[177] = 0xFFFFFFFF;
  Device_X.pRegister_UL[BAR1][GSTS / 4] = GSTS_DEFAULT;
  Device_X.pRegister_UL[BAR1][TEMPERATURE / 4] = TEMPERATURE_DEFAULT;
  for (uint32_t Rx_UL = 0; Rx_UL < 8; ++Rx_UL)
    Device_X.pRegister_UL[BAR1][(RX_STATUS_0 + 8 * Rx_UL) / 4] =
        Rx_UL < Entry_X.Rx_UL ? RxStatusWord(STD_1080I50, false) : 0;
}

bool Register(SimDevice &Device_X, IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i) {
  // Writing receiver 0's status address programs the genlock offset.
  if (pParam_X->Bar_UL == BAR1 && pParam_X->Offset_UL == RX_STATUS_0 &&
      pParam_X->Operation_UL == REGISTER_ACCESS_SET) {
    Device_X.pRegister_UL[BAR1][GENLOCK_OFFSET_STORE / 4] = pParam_X->Value_UL;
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
  case 0x00010002: // genlock B (circuit 0) on, with the reclocker's standard code
  case 0x00010003:
    pStore_UL[(GENLOCK_ENABLE_STORE + 4 * (Command_UL & 1)) / 4] = 0x80000000 | (In_UL & 0xFFFF);
    return Done();
  case 4:
  case 5:
    pStore_UL[(GENLOCK_ENABLE_STORE + 4 * (Command_UL & 1)) / 4] = 0;
    return Done();
  case 6: // input format of a genlock reference: the last standard enabled
  case 7:
    std::memset(Record_X.pData_UL, 0, sizeof(Record_X.pData_UL));
    Record_X.pData_UL[0] = pStore_UL[(GENLOCK_ENABLE_STORE + 4 * (Command_UL & 1)) / 4] & 0xFFFF;
    return Done();
  case 0x00010008:
  case 0x00010009:
    pStore_UL[(VCXO_STORE + 4 * (Command_UL & 1)) / 4] = In_UL;
    return Done();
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
  default:
    return false;
  }
}

uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[1]; }

bool Capture(const SimDevice &, uint32_t, uint32_t DataType_UL, uint8_t *pData_UB, uint32_t Bytes_UL,
             uint64_t Frame_ULL, uint32_t *pCaptured_UL) {
  if (!IsAncDataType(DataType_UL))
    return false;
  // A playlist: the C stream of link 1 carries one VANC packet, the others
  // only the header.
  const bool Packet_B = DataType_UL == 2;
  const uint32_t Packet_UL = 14 + 2u * CAPTURE_DC;
  const uint32_t Size_UL = Packet_B ? 8 + 4 + Packet_UL : 8;
  if (Bytes_UL < Size_UL)
    return false;
  std::memset(pData_UB, 0, Bytes_UL);
  std::memcpy(pData_UB, &Size_UL, 4);
  if (Packet_B) {
    uint8_t *q = pData_UB + 8;
    PutWord(q, 0x8000 | CAPTURE_LINE);
    PutWord(q + 2, Packet_UL);
    q += 4;
    PutWord(q, 0);
    PutWord(q + 2, 0x3FF);
    PutWord(q + 4, 0x3FF);
    uint32_t Did_UL = Parity(CAPTURE_DID), Sdid_UL = Parity(CAPTURE_SDID), Dc_UL = Parity(CAPTURE_DC);
    PutWord(q + 6, Did_UL);
    PutWord(q + 8, Sdid_UL);
    PutWord(q + 10, Dc_UL);
    uint32_t Sum_UL = (Did_UL & 0x1FF) + (Sdid_UL & 0x1FF) + (Dc_UL & 0x1FF);
    for (uint32_t i = 0; i < CAPTURE_DC; ++i) {
      PutWord(q + 12 + 2 * i, CaptureUdw(Frame_ULL, i));
      Sum_UL += CaptureUdw(Frame_ULL, i) & 0x1FF;
    }
    uint32_t Check_UL = Sum_UL & 0x1FF;
    PutWord(q + 12 + 2 * CAPTURE_DC, Check_UL | ((~Check_UL << 1) & 0x200));
  }
  *pCaptured_UL = Size_UL;
  return true;
}

} // namespace SimQuarlA_NS
