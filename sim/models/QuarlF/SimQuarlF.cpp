#include "sim/models/QuarlF/SimQuarlF.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"

#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimVideoStd.h"

#include "kernel/QuarlF/QuarlFModels.h"
#include "kernel/core/QuarlBufferInfo.h"

#include "sim/core/SimVbiLines.h"

#include <algorithm>
#include <cstring>

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00;
constexpr uint32_t TEMPERATURE = 0x20;
constexpr uint32_t FIRMWARE_VERSION = 0x18;
// Global status: PCIe gen 3 with eight lanes, the LTC companion card
// plugged in.
constexpr uint32_t GSTS_DEFAULT = 0x00F00000 | (1u << 26);
constexpr uint32_t GCMD_SHADOW = 1;
constexpr uint32_t REFERENCE_FORMATS = 0x40, PARALLEL_FLASH_END = 0x4C;
constexpr uint32_t TIME_LATCH_BIT = 0x20;
constexpr uint32_t TIME_HIGH = 0x338, TIME_LOW = 0x340;
constexpr uint32_t CHANNELS = 12;
// Bit 12 of a receiver's channel state: started for 3G over two HD links.
constexpr uint32_t RX_STATE_OVER_TWO_HD_LINKS = 0x1000;
constexpr uint32_t DRV_CHANNEL_TYPE_12G_SDI = 9;
constexpr uint32_t TX_CMD_SHADOW = 6, RX_CMD_SHADOW = 21;
constexpr uint32_t TX_LOW_LATENCY_SHADOW = 36;
constexpr uint32_t TX_CMD_EXT_SHADOW = 50;
// The model with an HDMI input (its receiver 4).
constexpr uint32_t MODEL_HDMI_RX_4 = 80;
// The data-format codes of the command words, the padding size of a
// transmitter's (pixels) and the graphic padding bit of a receiver's.
constexpr uint32_t RX_CMD_FORMAT = 0xC00009F0, RX_CMD_FORMAT_10BIT = 0x10;
constexpr uint32_t RX_CMD_VBI_10BIT = 0x400; // VBI lines in 10-bit samples
constexpr uint32_t TX_CMD_FORMAT = 0x9E00, TX_CMD_FORMAT_10BIT = 0x200;
constexpr uint32_t RX_CMD_LOW_LATENCY_SHIFT = 28;
constexpr uint32_t TG_RESET_N = 0x80000000;
constexpr uint32_t TX_ENABLE = 0x1;
// Where the model keeps what a transmitter's timing port received: the
// word count, then the twelve timing words, the clock word and the first
// payload identifier.
constexpr uint32_t PORT_COUNT_STORE = 0xFF00; // + 4 x TX
constexpr uint32_t PORT_WORDS_STORE = 0xFC00; // + 4 x 14 x TX
constexpr uint32_t PORT_WORDS = 14;
// The master timing programme written since the generator's last reset:
// its word count, then its first words.
constexpr uint32_t MVTG_STORE = 0xFB90;
constexpr uint32_t MVTG_RESET = 0x8000;
static_assert(MVTG_STORE + 4 + 4 * SIM_GENLOCK_PROGRAMME_WORDS <= PORT_WORDS_STORE && INTERRUPT_ACK_STORE < MVTG_STORE,
              "the master timing programme's store");
static_assert(PORT_WORDS_STORE + 4 * PORT_WORDS * CHANNELS <= PORT_COUNT_STORE &&
                  (RX_STATUS_RAISED + 4 * CHANNELS <= PORT_WORDS_STORE || RX_STATUS_RAISED >= PORT_COUNT_STORE + 4 * CHANNELS),
              "the timing port stores of every transmitter and the receivers' raised words do not overlap");
// RX status word: locked, no carrier.
constexpr uint32_t STS_LOCKED = 7u << 26, STS_CD_N = 1u << 20, STS_VPID_VALID = 1u << 25, STS_LEVEL_B = 1u << 15;

// Per-channel board registers: first bank for channels 0 to 7, second for 8 to 11.
bool ChannelOf(uint32_t Offset_UL, uint32_t First_UL, uint32_t Second_UL, uint32_t *pChannel_UL) {
  if (Offset_UL >= First_UL && Offset_UL < First_UL + 64 && (Offset_UL - First_UL) % 8 == 0) {
    *pChannel_UL = (Offset_UL - First_UL) / 8;
    return true;
  }
  if (Offset_UL >= Second_UL && Offset_UL < Second_UL + 32 && (Offset_UL - Second_UL) % 8 == 0) {
    *pChannel_UL = 8 + (Offset_UL - Second_UL) / 8;
    return true;
  }
  return false;
}

// The receiver's status word of a standard: link mode, scan, rate, family.
uint32_t StatusWordOf(int32_t Std_i) {
  struct ROW {
    int32_t Std_i;
    uint32_t Mode_UL, Family_UL, Rate_UL, Progressive_UL;
  };
  static const ROW ROWS[] = {
      {6, 1, 9, 5, 0},   {7, 1, 8, 6, 0},   {2, 0, 0, 5, 0},   {10, 0, 0, 6, 0},  {3, 0, 0, 7, 0},
      {0, 0, 0, 5, 1},   {11, 0, 0, 6, 1},  {1, 0, 0, 7, 1},   {12, 0, 0, 3, 1},  {13, 0, 0, 2, 1},
      {21, 2, 0, 9, 1},  {20, 2, 0, 10, 1}, {19, 2, 0, 11, 1}, {4, 0, 1, 9, 1},   {9, 0, 1, 10, 1},
      {5, 0, 1, 11, 1},  {42, 4, 0, 2, 1},  {43, 4, 0, 3, 1},  {44, 4, 0, 5, 1},  {45, 4, 0, 6, 1},
      {46, 4, 0, 7, 1},  {47, 5, 0, 9, 1},  {48, 5, 0, 10, 1}, {49, 5, 0, 11, 1},
  };
  for (const ROW &Row_X : ROWS)
    if (Row_X.Std_i == Std_i)
      return STS_LOCKED | Row_X.Mode_UL | Row_X.Progressive_UL << 10 | Row_X.Rate_UL << 11 | Row_X.Family_UL << 16;
  return 0;
}

// A 1080p timing whose first payload identifier names a 2160p picture
// over 6G, 12G or four links is that 2160p standard.
int32_t PictureStandard(int32_t Std_i, uint32_t Payload_UL) {
  const uint32_t Byte1_UL = Payload_UL >> 24;
  const bool Uhd_B = Byte1_UL == 0xC0 || Byte1_UL == 0xCE || Byte1_UL == 0x97 || Byte1_UL == 0x98;
  if (!Uhd_B)
    return Std_i;
  switch (Std_i) {
  case 21: return 47;
  case 20: return 48;
  case 19: return 49;
  default: return Std_i;
  }
}

// The first payload identifier a looped-back receiver's transmitter sends
// (byte 1 in the top byte, as its timing port takes it); 0 for none.
uint32_t SourcePayload(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  const SimStreamDevice &Input_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  const uint32_t Wire_UL = Input_X.pRxLoopback_UL[Rx_UL];
  if (Wire_UL == 0 || Wire_UL - 1 >= CHANNELS)
    return 0;
  const uint32_t From_UL = Input_X.pRxLoopbackDevice_UL[Rx_UL] != 0 ? Input_X.pRxLoopbackDevice_UL[Rx_UL] - 1 : Device_UL;
  if (From_UL >= SIM_MAX_DEVICES)
    return 0;
  const uint32_t *pRegister_UL = pShared_X->pDevice_X[From_UL].pRegister_UL[BAR1];
  const uint32_t Tx_UL = Wire_UL - 1;
  if (pRegister_UL[(PORT_COUNT_STORE + 4 * Tx_UL) / 4] < PORT_WORDS)
    return 0;
  return pRegister_UL[(PORT_WORDS_STORE + 4 * PORT_WORDS * Tx_UL) / 4 + 13];
}

// A 2160p picture on four 3G links: each link carries the 1080p signal of
// its quadrant or sample group.
bool QuadThreeG(uint32_t Payload_UL) {
  const uint32_t Byte1_UL = Payload_UL >> 24;
  return Byte1_UL == 0x97 || Byte1_UL == 0x98;
}
// What the status word of a receiver that reads a payload identifier adds:
// the identifier is valid, and a 3G level-B link (byte 1 0x8A to 0x8D) says
// so.
uint32_t PayloadStatusBits(uint32_t Payload_UL) {
  const uint32_t Byte1_UL = Payload_UL >> 24;
  return STS_VPID_VALID | (Byte1_UL >= 0x8A && Byte1_UL <= 0x8D ? STS_LEVEL_B : 0);
}
int32_t LinkStandard(int32_t Std_i) {
  switch (Std_i) {
  case 47: return 21;
  case 48: return 20;
  case 49: return 19;
  default: return Std_i;
  }
}

bool RxEnabled(const SimDevice &Device_X, uint32_t Rx_UL) {
  return Rx_UL < CHANNELS && (Device_X.pShadow_UL[RX_CMD_SHADOW + Rx_UL] & 0xF) != 0;
}

// Every enabled receiver of the board set fed by this transmitter, and an
// enabled receiver itself, runs at the standard of its input.
void FollowInput(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES || !RxEnabled(pShared_X->pDevice_X[Device_UL], Rx_UL))
    return;
  const int32_t Std_i = SimStream_NS::InputStandard(pShared_X, Device_UL, Rx_UL);
  if (Std_i != SIM_STD_NONE)
    SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_RX, Rx_UL, Std_i);
}
void FollowTransmitter(SimShared *pShared_X, uint32_t TxDevice_UL, uint32_t Tx_UL) {
  for (uint32_t Device_UL = 0; Device_UL < SIM_STREAM_DEVICES && Device_UL < SIM_MAX_DEVICES; ++Device_UL) {
    const SimStreamDevice &Stream_X = pShared_X->Stream_X.pDevice_X[Device_UL];
    for (uint32_t Rx_UL = 0; Rx_UL < CHANNELS; ++Rx_UL) {
      const uint32_t From_UL =
          Stream_X.pRxLoopbackDevice_UL[Rx_UL] != 0 ? Stream_X.pRxLoopbackDevice_UL[Rx_UL] - 1 : Device_UL;
      if (Stream_X.pRxLoopback_UL[Rx_UL] == Tx_UL + 1 && From_UL == TxDevice_UL)
        FollowInput(pShared_X, Device_UL, Rx_UL);
    }
  }
}

// A board model of the kernel object's identification table: what the
// kernel driver declares for it (board type, expected firmware, capability
// words, per-model values and channel types).
using namespace QuarlFModels_NS;
// The identification branch of the 12G four-channel product (models 94, 97
// and 100) clears this bit of capability word B that every other sets.
constexpr uint32_t CAPS_B_NOT_PRODUCT_5 = 0x40000000;

// Channel types as identification declares them: 12G-SDI at every fourth
// channel and 3G-SDI between, then the model's own.
void DeclareModel(uint32_t *p, const QF_MODEL &Row_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  constexpr uint32_t SDI_3G = 5, HDMI = 7, SDI_ASI_3G = 10, SDI_ASI_12G = 11;
  const uint32_t Count_UL[2] = {std::min(Entry_X.Rx_UL, CHANNELS), std::min(Entry_X.Tx_UL, CHANNELS)};
  const uint32_t First_UL[2] = {DRVPROP_RX_CHANNEL_TYPE_0, DRVPROP_TX_CHANNEL_TYPE_0};
  for (uint32_t Tx_UL = 0; Tx_UL < 2; ++Tx_UL)
    for (uint32_t i = 0; i < Count_UL[Tx_UL]; ++i) {
      uint32_t Type_UL = i % 4 ? SDI_3G : DRV_CHANNEL_TYPE_12G_SDI;
      const uint32_t Step_UL = Row_X.Types_e == QFT_EVERY2 ? 2 : Row_X.Types_e == QFT_EVERY4 ? 4 : 1;
      switch (Row_X.Types_e) {
      case QFT_ASI: Type_UL = i % 4 ? SDI_ASI_12G : SDI_ASI_3G; break;
      case QFT_EVEN_RXTX:
      case QFT_EVEN_RX:
      case QFT_EVEN_TX: {
        const bool Mine_B = Row_X.Types_e == QFT_EVEN_RXTX || (Row_X.Types_e == QFT_EVEN_TX) == (Tx_UL == 1);
        if (Mine_B && i < 8 && i % 2 == 0)
          Type_UL = DRV_CHANNEL_TYPE_12G_SDI;
        break;
      }
      case QFT_P2:
        if (i == 0 || i == 2)
          Type_UL = DRV_CHANNEL_TYPE_12G_SDI;
        else if (i == 4 && Tx_UL == 0)
          Type_UL = HDMI;
        break;
      case QFT_EVERY2:
      case QFT_EVERY4:
      case QFT_ALL9:
        if (i % Step_UL == 0)
          Type_UL = DRV_CHANNEL_TYPE_12G_SDI;
        break;
      case QFT_NONE: break;
      }
      p[First_UL[Tx_UL] + i] = Type_UL;
    }
  const bool Product5_B = Row_X.Types_e == QFT_ALL9;
  p[358] = Row_X.Caps358_UL;
  p[363] = Row_X.Caps363_UL | (Product5_B ? 0 : CAPS_B_NOT_PRODUCT_5);
  p[359] = Row_X.BoardType_UL;
  // The board runs the firmware the kernel driver expects of the model: its
  // firmware check finds the board ready.
  p[353] = Row_X.FwExpected_UL;
  p[360] = Row_X.FwExpected_UL;
  p[361] = 1;
  if (Row_X.V362_i >= 0)
    p[362] = static_cast<uint32_t>(Row_X.V362_i);
  p[364] = Row_X.V364_UL;
  p[365] = Row_X.V365_UL;
  p[367] = Row_X.V367_UL;
}

// The configurable groups: a board of one runs any model of its group.
constexpr uint32_t CONFIG_GROUPS[][3] = {{71, 72, 85}, {78, 79, 84}, {95, 98, 0}};
const uint32_t *ConfigGroup(uint32_t Model_UL) {
  for (const auto &Group_X : CONFIG_GROUPS)
    if (Model_UL != 0 && std::find(std::begin(Group_X), std::end(Group_X), Model_UL) != std::end(Group_X))
      return Group_X;
  return nullptr;
}

} // namespace

void FitEntry(SimBoardSet_NS::SimBoardEntry *pEntry_X) {
  if (pEntry_X->DriverName == "kavra-quarlf-hmi")
    pEntry_X->LoopbackChannels_UL &= (1u << SimQuarlFHmi_NS::FIRST_INPUT) - 1;
  else if (pEntry_X->Model_UL == MODEL_HDMI_RX_4)
    pEntry_X->LoopbackChannels_UL &= ~(1u << 4);
}

// The packings both its SDI receivers (no code for 4 to 7, 29 and 31 up)
// and transmitters (none for 29 and 31 up) take; an HDMI input takes the
// checked combinations of depth, sampling and colour space that have an AVI
// colour encoding, all of them among those but 4:4:4:4 8-bit YUV (4).
void OfferBoardPackings(uint32_t *pProperty_UL, bool HdmiInputs_B) {
  if (HdmiInputs_B)
    SimModels_NS::OfferPackings(pProperty_UL, {0,  1,  2,  3,  4,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                               19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 30});
  else
    SimModels_NS::OfferPackings(pProperty_UL, {0,  1,  2,  3,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                               20, 21, 22, 23, 24, 25, 26, 27, 28, 30});
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  const QF_MODEL *pRow_X = nullptr;
  if (std::strcmp(Device_X.pDriverName_c, "kavra-quarlf") == 0)
    for (const QF_MODEL &Row_X : GL_pQuarlFModel_X)
      if (Row_X.Model_UL == Entry_X.Model_UL)
        pRow_X = &Row_X;
  Device_X.pRegister_UL[BAR1][FACTORY_MODEL_STORE / 4] = Entry_X.Model_UL;
  // The genlock tick (interrupt source 53) and the TX0 tick (35), where
  // capability word B announces them (bits 21 and 22).
  Device_X.pTick_X[0] = {1ull << 53, 363, 21};
  Device_X.pTick_X[1] = {1ull << 35, 363, 22};
  p[352] = PRODUCT_FAMILY;
  p[353] = FPGA_VERSION;
  p[354] = 0x00000001;
  p[355] = 0x00000002;
  p[358] = CAPABILITIES_A;
  p[359] = 0;
  p[360] = FPGA_VERSION;
  p[361] = 0;
  p[363] = CAPABILITIES_B;
  p[364] = 1;
  p[365] = 1;
  p[367] = 0;
  // The board time counter runs at the board set's clock_hz, by default at
  // the clock the kernel driver declares for the model.
  if (pRow_X != nullptr && !Entry_X.TimeCounterGiven_B)
    Device_X.TimeCounterHz_ULL = RefClockHz(*pRow_X);
  p[369] = static_cast<uint32_t>(Device_X.TimeCounterHz_ULL);
  // 12G-SDI channels offering every standard and buffer packing.
  SimModels_NS::SetChannelTypes(p, Entry_X, DRV_CHANNEL_TYPE_12G_SDI);
  SimModels_NS::OfferEverySdiFormat(p);
  OfferBoardPackings(p, Entry_X.Model_UL == MODEL_HDMI_RX_4);
  // A model of the identification table reports what the kernel declares
  // for it; any other model keeps the words above.
  if (pRow_X != nullptr)
    DeclareModel(p, *pRow_X, Entry_X);
  // The FPGA's version register, which the kernel driver stores in 353.
  Device_X.pRegister_UL[BAR1][FIRMWARE_VERSION / 4] = p[353];
  // The interfaces of its capability words: 4K (A bit 8), 8K (B bit 14), 4K
  // fill and key (B bit 26); no keyer, no TICO codec.
  // The HDMI variant's receivers from the first HDMI input on carry no SDI
  // link.
  const uint32_t SdiRx_UL = std::strcmp(Device_X.pDriverName_c, "kavra-quarlf-hmi") == 0
                                ? std::min(Entry_X.Rx_UL, SimQuarlFHmi_NS::FIRST_INPUT)
                                : Entry_X.Rx_UL;
  SimModels_NS::OfferSdiInterfaces(p, std::max(SdiRx_UL, Entry_X.Tx_UL),
                                   {(p[358] >> 8 & 1) != 0, (p[363] >> 14 & 1) != 0, (p[363] >> 26 & 1) != 0, false});
  // A 6G or 12G stream takes the physical links property 364 says a 12G
  // one needs on this board (its sub-links beside them): a device with fewer
  // channels a direction carries none.
  auto Short = [p](uint32_t Channels_UL) { return Channels_UL != 0 && Channels_UL < p[364]; };
  if (Short(SdiRx_UL) || Short(Entry_X.Tx_UL))
    for (uint32_t Interface_UL : {23u, 24u, 26u, 27u, 28u, 29u, 30u, 31u})
      p[DRVPROP_SDI_INTERFACES] &= ~(1u << Interface_UL);
  Device_X.pRegister_UL[BAR1][GSTS / 4] = GSTS_DEFAULT;
  Device_X.pRegister_UL[BAR1][TEMPERATURE / 4] = TEMPERATURE_CODE;
  if (Entry_X.Model_UL == MODEL_PAIRED) {
    const uint32_t Node_UL = Entry_X.Node_UL;
    const uint32_t Card_UL = Entry_X.Card_i >= 0 ? static_cast<uint32_t>(Entry_X.Card_i) : Node_UL / 2;
    const uint32_t Position_UL = Entry_X.Position_i >= 0 ? static_cast<uint32_t>(Entry_X.Position_i) : Node_UL % 2;
    p[368] = Position_UL;
    // Printed last byte first: "0a-4<card>-<byte 0 - byte 1 - 1>".
    Device_X.PcieCount_UB = 3;
    Device_X.pPcieBytes_UB[0] = static_cast<uint8_t>(0x10 + Position_UL + CardByte(Card_UL) + 1);
    Device_X.pPcieBytes_UB[1] = CardByte(Card_UL);
    Device_X.pPcieBytes_UB[2] = CARD_TAG;
  }
}

void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimDevice &Device_X) {
  const uint32_t Factory_UL = Device_X.pRegister_UL[BAR1][FACTORY_MODEL_STORE / 4];
  const uint32_t *pGroup_UL = ConfigGroup(Factory_UL);
  if (pGroup_UL == nullptr)
    return;
  const uint32_t Recorded_UL = SimModels_NS::RecordedModel(pNamespace_c, Device_UL, QUARLF_BOARD_CFG_FLASH_OFFSET);
  const uint32_t Model_UL = ConfigGroup(Recorded_UL) == pGroup_UL ? Recorded_UL : Factory_UL;
  uint32_t *p = Device_X.pProperty_UL;
  p[DRVPROP_BOARD_MODEL] = Model_UL;
  SimBoardSet_NS::SimBoardEntry Entry_X;
  Entry_X.Rx_UL = p[DRVPROP_NB_RX_CHANNELS];
  Entry_X.Tx_UL = p[DRVPROP_NB_TX_CHANNELS];
  for (const QF_MODEL &Row_X : GL_pQuarlFModel_X)
    if (Row_X.Model_UL == Model_UL)
      DeclareModel(p, Row_X, Entry_X);
  // The FPGA the configured model runs reports its own version.
  Device_X.pRegister_UL[BAR1][FIRMWARE_VERSION / 4] = p[353];
}

// The first family's parallel-flash registers (BAR 1 0x40 to 0x4C) are not
// on this board: its flash sits behind the system controller, and 0x40 is
// its detected reference formats word. They are plain memory here.
// A receiver's status shows its input: a looped-back transmitter's
// standard, or the signal a test chose; without a signal, no carrier.
// A transmitter's timing port takes the timing words, the clock word and the
// payload identifiers: they tell the channel's standard.
bool Register(const char *pNamespace_c, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  if (pParam_X->Bar_UL != BAR1)
    return false;
  if (ReferenceRegister(pNamespace_c, pShared_X, Device_UL, pParam_X, pResult_i))
    return true;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  uint32_t *pRegister_UL = Device_X.pRegister_UL[BAR1];
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  const bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  // A captured-lines entry: the parameter address names the receiver and
  // the entry (the device's channel x 4096 + 0xA00 + entry), the data word the line and its flags.
  if (Write_B && Offset_UL == 0xE8) {
    const uint32_t Address_UL = pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][0xE0 / 4];
    if (Address_UL % 4096 >= 0xA00 && Address_UL % 4096 < 0xA00 + SimVbiLines_NS::TABLE_ENTRIES)
      SimVbiLines_NS::Program(pShared_X->Stream_X.pDevice_X[Device_UL], Address_UL / 4096, Address_UL % 4096 - 0xA00, pParam_X->Value_UL);
  }
  uint32_t n = 0;
  // One address, two registers: a write acknowledges board interrupts, a
  // read reports the FPGA's version.
  if (Offset_UL == FIRMWARE_VERSION) {
    if (!Write_B)
      pParam_X->Value_UL = pRegister_UL[FIRMWARE_VERSION / 4];
    else
      pRegister_UL[INTERRUPT_ACK_STORE / 4] = pParam_X->Value_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  if (Offset_UL >= REFERENCE_FORMATS && Offset_UL <= PARALLEL_FLASH_END) {
    uint32_t &Word_UL = pRegister_UL[Offset_UL / 4];
    if (Write_B)
      Word_UL = pParam_X->Value_UL;
    else
      pParam_X->Value_UL = Word_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  if (!Write_B && Device_UL < SIM_STREAM_DEVICES && ChannelOf(Offset_UL, 0xB8, 0x4D0, &n)) {
    const SimStreamDevice &Input_X = pShared_X->Stream_X.pDevice_X[Device_UL];
    const bool Wired_B = Input_X.pRxLoopback_UL[n] != 0;
    const bool Chosen_B = !Wired_B && Input_X.pRxSignalStd_i[n] != SIM_STD_NONE;
    const bool NoSignal_B = !Wired_B && Input_X.pRxPattern_UL[n] == SIM_PATTERN_NONE;
    if (!Wired_B && !Chosen_B && !NoSignal_B)
      return false;
    int32_t Std_i = NoSignal_B ? SIM_STD_NONE : SimStream_NS::InputStandard(pShared_X, Device_UL, n);
    const uint32_t Payload_UL = Wired_B ? SourcePayload(pShared_X, Device_UL, n) : 0;
    const bool Quad_B = QuadThreeG(Payload_UL);
    if (Quad_B)
      Std_i = LinkStandard(Std_i);
    uint32_t Word_UL = Std_i == SIM_STD_NONE ? 0 : StatusWordOf(Std_i);
    // A 3G level-B link (byte 1 0x8A) runs in 3G mode (2) at the rate of its
    // two 1080-line streams, whatever they carry.
    if ((Payload_UL >> 24) == 0x8A && Word_UL != 0 && (Word_UL & 0x7) == 0 && (Word_UL >> 16 & 0xF) == 0)
      Word_UL |= 2;
    pParam_X->Value_UL = Word_UL == 0 ? STS_CD_N : Payload_UL != 0 ? Word_UL | PayloadStatusBits(Payload_UL) : Word_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  // The payload identifier a receiver reads: byte 1 in the low byte.
  if (!Write_B && Device_UL < SIM_STREAM_DEVICES && ChannelOf(Offset_UL, 0x238, 0x530, &n)) {
    const uint32_t Payload_UL = SourcePayload(pShared_X, Device_UL, n);
    if (Payload_UL == 0)
      return false;
    pParam_X->Value_UL = __builtin_bswap32(Payload_UL);
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  // The genlock runs at the standard of the master timing programme.
  if (Write_B && Offset_UL == MVTG_PROGRAM)
    GenlockProgrammeWord(pShared_X, Device_UL, &pRegister_UL[MVTG_STORE / 4], pParam_X->Value_UL);
  if (Write_B && ChannelOf(Offset_UL, 0x1A0, 0x3F8, &n)) {
    uint32_t &Count_UL = pRegister_UL[(PORT_COUNT_STORE + 4 * n) / 4];
    uint32_t *pWords_UL = &pRegister_UL[(PORT_WORDS_STORE + 4 * PORT_WORDS * n) / 4];
    pRegister_UL[Offset_UL / 4] = pParam_X->Value_UL;
    if (Count_UL < PORT_WORDS)
      pWords_UL[Count_UL] = pParam_X->Value_UL;
    ++Count_UL;
    if (Count_UL == PORT_WORDS - 1 || Count_UL == PORT_WORDS) {
      // The timing alone, then with the first payload identifier.
      bool LinkFields_B = false;
      int32_t Std_i = SimVideoStd_NS::PortStandard(pWords_UL, Count_UL, &LinkFields_B);
      if (Std_i != SIM_STD_NONE && Count_UL == PORT_WORDS)
        Std_i = PictureStandard(Std_i, pWords_UL[13]);
      if (Std_i != SIM_STD_NONE && Device_UL < SIM_STREAM_DEVICES) {
        SimStream_NS::SetTransmitLinkFields(pShared_X, Device_UL, n, LinkFields_B);
        SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_TX, n, Std_i);
        FollowTransmitter(pShared_X, Device_UL, n);
      }
    }
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  }
  return false;
}
bool ArmCommand(SimDevice &, ARM_COMMAND_RECORD &, int *) { return false; }
// A write of the global command word with the latch bit copies the board
// time counter into its two registers; its master timing reset starts the
// programme over. A transmitter's timing-generator
// reset starts its timing port over; an enabled receiver follows its input.
void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  if (Index_UL >= TX_CMD_SHADOW && Index_UL < TX_CMD_SHADOW + CHANNELS) {
    const uint32_t Tx_UL = Index_UL - TX_CMD_SHADOW, Command_UL = Device_X.pShadow_UL[Index_UL];
    if ((Command_UL & TG_RESET_N) == 0)
      Device_X.pRegister_UL[BAR1][(PORT_COUNT_STORE + 4 * Tx_UL) / 4] = 0;
    // The transmitter reads its picture in the packing of its data-format
    // code (bits 9 to 12 and 15: none for 8-bit 4:2:2, 0x200 for 10-bit
    // 4:2:2 with an extended word of 0; 1 there is the big-endian form), its
    // lines as the queue description lays them out (VideoLines). A stopped
    // channel and the other packings leave the bytes as they are.
    const uint32_t Format_UL = Command_UL & TX_CMD_FORMAT;
    const bool Plain_B = Command_UL != 0 && Device_X.pShadow_UL[TX_CMD_EXT_SHADOW + Tx_UL] == 0;
    SimStream_NS::SetTransmitPacking(pShared_X, Device_UL, Tx_UL,
                                     SimModels_NS::CommandPacking(Plain_B, Format_UL, TX_CMD_FORMAT_10BIT));
    return;
  }
  if (Index_UL >= RX_CMD_SHADOW && Index_UL < RX_CMD_SHADOW + CHANNELS) {
    // The receiver writes what arrives in the packing of its data-format
    // code (bits 4 to 8, 11, 30 and 31: none for 8-bit 4:2:2, 0x10 for
    // 10-bit 4:2:2), its lines as the queue description lays them out.
    const uint32_t Command_UL = Device_X.pShadow_UL[Index_UL], Format_UL = Command_UL & RX_CMD_FORMAT;
    SimStream_NS::SetChannelPacking(pShared_X, Device_UL, Index_UL - RX_CMD_SHADOW,
                                    SimModels_NS::CommandPacking(Command_UL != 0, Format_UL, RX_CMD_FORMAT_10BIT));
    SimStream_NS::SetChannelVbi10Bits(pShared_X, Device_UL, Index_UL - RX_CMD_SHADOW,
                                      (Command_UL & RX_CMD_VBI_10BIT) != 0);
    // Low-latency mode 1 (bits 28 and 29 of the command word) is field
    // mode: the receiver delivers one set per field.
    const bool Fields_B = ((Device_X.pShadow_UL[Index_UL] >> RX_CMD_LOW_LATENCY_SHIFT) & 3) == 1;
    SimStream_NS::SetChannelSubFrames(pShared_X, Device_UL, BUFQ_DIRECTION_RX, Index_UL - RX_CMD_SHADOW,
                                      Fields_B ? 2 : 1);
    FollowInput(pShared_X, Device_UL, Index_UL - RX_CMD_SHADOW);
    return;
  }
  if (Index_UL == TX_LOW_LATENCY_SHADOW) {
    // Two bits a transmitter: mode 1 plays one set per field.
    for (uint32_t Tx_UL = 0; Tx_UL < CHANNELS; ++Tx_UL)
      SimStream_NS::SetChannelSubFrames(pShared_X, Device_UL, BUFQ_DIRECTION_TX, Tx_UL,
                                        ((Device_X.pShadow_UL[Index_UL] >> (2 * Tx_UL)) & 3) == 1 ? 2 : 1);
    return;
  }
  if (Index_UL == GCMD_SHADOW && (Device_X.pShadow_UL[GCMD_SHADOW] & MVTG_RESET) != 0)
    Device_X.pRegister_UL[BAR1][MVTG_STORE / 4] = 0;
  if (Index_UL != GCMD_SHADOW || (Device_X.pShadow_UL[GCMD_SHADOW] & TIME_LATCH_BIT) == 0)
    return;
  SimClock_NS::LatchBoardTime(pShared_X, Device_UL, TIME_HIGH, TIME_LOW);
}
// A transmit queue names its channel in user parameter 2, as the generic
// device reads it.
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }
// A captured set carries its record the way the kernel driver's board object
// writes it (kernel/core/QuarlBufferInfo.h): the board time of its frame, and
// it is always captured whole. The generic device's LTC and CRC error words
// are already where the board object puts them.
static_assert(SIM_DRIVER_WORD_LTC_HIGH == QFINFO_LTC_HIGH && SIM_DRIVER_WORD_LTC_LOW == QFINFO_LTC_LOW &&
                  SIM_DRIVER_WORD_LTC_INFO == QFINFO_LTC_STATUS && SIM_DRIVER_WORD_CRC_ERRORS == QFINFO_CRC_ERRORS,
              "QuarlF LTC and CRC error words");
void StampSet(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL) {
  pDriverWord_UL[QFINFO_TS27_LOW] = static_cast<uint32_t>(Ticks_ULL);
  pDriverWord_UL[QFINFO_TS27_HIGH] = static_cast<uint32_t>(Ticks_ULL >> 32);
  pDriverWord_UL[QFINFO_FULLY_CAPTURED] = 1;
}
bool Capture(const SimDevice &, uint32_t, uint32_t, uint8_t *, uint32_t, uint64_t, uint32_t *) { return false; }
// The receiver's eight status words of a captured set, 1 where it raised
// the flag, and the set's sub-frame index.
void StampReceiver(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL, uint32_t *pDriverWord_UL) {
  pDriverWord_UL[QFINFO_SUBFRAME] = SubFrame_UL;
  const uint32_t Raised_UL = Rx_UL < CHANNELS ? Device_X.pRegister_UL[BAR1][(RX_STATUS_RAISED + 4 * Rx_UL) / 4] : 0;
  for (uint32_t k = 0; k < QFINFO_ERROR_STATUS_COUNT; ++k)
    pDriverWord_UL[QFINFO_ERROR_STATUS + k] = (Raised_UL >> k) & 1;
}
bool LinkFields(const SimDevice &Device_X, uint32_t Rx_UL) {
  return Rx_UL < CHANNELS && (Device_X.pProperty_UL[DRVPROP_RX_CHN_STATE_0 + Rx_UL] & RX_STATE_OVER_TWO_HD_LINKS) != 0;
}

// A channel whose command word lacks its enable bit plays nothing: a stopped
// one (word 0, also while the library pushes its first preload set, before
// it arms the preload), an armed one, and a frame-accurate one until its
// start time; nor does one whose start enabled it before it programmed its
// timing, until it did.
bool TxHeld(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL) {
  if (Tx_UL >= CHANNELS)
    return false;
  uint32_t &Command_UL = pShared_X->pDevice_X[Device_UL].pShadow_UL[TX_CMD_SHADOW + Tx_UL];
  return Command_UL == 0 || !SimStream_NS::TransmitTimed(pShared_X, Device_UL, Tx_UL) ||
         SimModels_NS::HeldUntilStart(pShared_X, Device_UL, Tx_UL, TimeNs_ULL, Command_UL, TX_ENABLE);
}

// The HDMI input of model 80 is no SDI receiver.
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  constexpr uint32_t HDMI = 7;
  return Context_X.Rx_UL < CHANNELS &&
         Context_X.pDevice_X->pProperty_UL[DRVPROP_RX_CHANNEL_TYPE_0 + Context_X.Rx_UL] != HDMI &&
         SimComponentPlaylist_NS::CaptureFourSetFrame(Context_X, DataType_UL, pData_UB, Bytes_UL, pCaptured_UL);
}

} // namespace SimQuarlF_NS
