#include "sim/models/QuarlG/SimQuarlG.h"
#include "sim/models/QuarlG/SimQuarlGKeyer.h"

#include "sim/core/SimBoardStore.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimClock.h"
#include "sim/core/SimVideoStd.h"

#include "kernel/QuarlG/QuarlGFlashLayout.h"
#include "sim/models/QuarlA/SimQuarlA.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "sim/models/SimDvLink.h"

#include "kernel/core/QuarlBufferInfo.h"

#include "sim/core/SimVbiLines.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;
using namespace SimState_NS;
using namespace SimBoardStore_NS;

namespace SimQuarlG_NS {

namespace {

constexpr uint32_t BAR0 = 0, BAR1 = 1;
constexpr uint32_t GSTS = 0x00, TEMPERATURE = 0x20, CPLD = 0x20;
constexpr uint32_t GENLOCK_CFG_STS = 0xE0, VPULSE_OFFSET_PHASE = 0xE8;
constexpr uint32_t SDI_RX_STS = 0x120, SDI_RX_VPID = 0x138, SDI_TX_CFG = 0x170;
constexpr uint32_t SHADOW_GCMD = 1, SHADOW_TX_CMD_0 = 6, SHADOW_RX_CMD = 21, SHADOW_TX_CMD_EXT = 50;
constexpr uint32_t GCMD_LATCH = 0x4;
constexpr uint32_t GCMD_MTG_RESET = 0x8000;
static_assert(INTERRUPT_ACK_STORE < MVTG_STORE && MVTG_STORE + 4 + 4 * SIM_GENLOCK_PROGRAMME_WORDS <= TX_TIMING_COUNT,
              "the master timing programme's store");
constexpr uint32_t TX_DELAY_LINE = 4, SHADOW_HDMI_TX_CMD_0 = 65, HDMI_TX_CMD_CHANNEL_ENABLE = 0x7;
constexpr uint32_t CMD_CHANNEL_ENABLE = 0x1, TX_CMD_INSERT_VPID = 0x2000000, TX_CMD_MTG_RST_N = 0x80000000;
// Field mode, the same bit of the receive and the transmit command.
constexpr uint32_t CMD_FIELD_MODE = 0x1000;
constexpr uint32_t CMD_VBI_10BIT = 0x4000; // VBI lines in 10-bit samples (receive command)
// The packing code, bits 6 to 10 of both commands.
constexpr uint32_t CMD_PACKING_MODE = 0x7C0;
// Global status: PCIe gen 3 with four lanes, genlock locked, master timing
// reference clock ready, master timing locked (also the LTC companion card).
constexpr uint32_t GSTS_SDI = 0x00200000 | 0x00C00000 | 0x800 | 0x400 | 0x1000000;
constexpr uint32_t GSTS_HDMI_ONLY = 0x00100000 | 0x00C00000;
constexpr uint32_t FPGA_LOOPBACK_0_DISABLED = 0x8000000;
constexpr uint32_t STS_LOCKED = 0x10000000 | 0x8000000 | 0x4000000;
constexpr uint32_t STS_VPID_VALID = 0x2000000;
constexpr uint32_t DRV_CHANNEL_TYPE_HDMI = 7, DRV_CHANNEL_TYPE_12G_SDI = 9;
// The channel types the kernel object declares: model 99's four HDMI
// inputs (FRL up to 5, FRL up to 3, two TMDS), the HDMI (TMDS) channel 1 of
// models 96 and 103.
constexpr uint32_t MODEL_99_RX_TYPES[] = {15, 13, 12, 12};
constexpr uint32_t DRV_CHANNEL_TYPE_HDMI_TMDS = 12;
// The first family's parallel-flash registers are not on this board (its
// flash sits behind the system controller): plain registers here.
constexpr uint32_t PARALLEL_FLASH_FIRST = 0x40, PARALLEL_FLASH_LAST = 0x4C;
constexpr uint32_t SERIAL_PORT_STATUS = 0x78, SERIAL_PORT_DATA = 0x80;

// Board-time registers of the model's layout (MSB, LSB).
void TimeRegisters(uint32_t Model_UL, uint32_t *pMsb_UL, uint32_t *pLsb_UL) {
  if (Model_UL == 99)
    *pMsb_UL = 0x60, *pLsb_UL = 0x58;
  else
    *pMsb_UL = 0x78, *pLsb_UL = 0x80;
}
uint32_t TimeLatchBit(uint32_t Model_UL) { return Model_UL == 99 ? 0x10 : 0x20; }
bool HasSdi(uint32_t Model_UL) { return Model_UL != 99; }
bool HasHdmi(uint32_t Model_UL) { return Model_UL == 96 || Model_UL == 99 || Model_UL == 103 || Model_UL == 120; }
uint32_t KeyerCount(uint32_t Model_UL) {
  return Model_UL == 96 || Model_UL == 103 ? 2 : Model_UL >= 90 && Model_UL <= 92 ? 1 : 0;
}

// A receive channel runs what its input carries.
void FollowInput(SimShared *pShared_X, uint32_t Device_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES)
    return;
  const int32_t Std_i = SimStream_NS::InputStandard(pShared_X, Device_UL, 0);
  if (Std_i != SIM_STD_NONE)
    SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_RX, 0, Std_i);
}

// TX0 as its latched command has it: enabled, it runs the standard of its
// programmed timing; disabled, it sends nothing, and its looped-back
// receiver sees no signal until it runs again.
void RunTransmitter(SimShared *pShared_X, uint32_t Device_UL) {
  const uint32_t *pRegister_UL = pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1];
  if ((pRegister_UL[LATCHED_TX_CMD / 4] & CMD_CHANNEL_ENABLE) == 0) {
    SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_TX, 0, SIM_STD_NONE);
  } else if (pRegister_UL[TX_TIMING_COUNT / 4] >= 13) {
    const uint32_t *pWords_UL = &pRegister_UL[TX_TIMING_STORE / 4];
    bool LinkFields_B = false;
    const int32_t Std_i = SimVideoStd_NS::PortStandard(pWords_UL, pRegister_UL[TX_TIMING_COUNT / 4], &LinkFields_B);
    if (Std_i != SIM_STD_NONE) {
      SimStream_NS::SetTransmitLinkFields(pShared_X, Device_UL, 0, LinkFields_B);
      SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_TX, 0, Std_i);
    }
  }
}

// The latch pulse makes the command words effective: the transmitter runs
// as its command says, an enabled receiver follows its input.
void Latch(SimShared *pShared_X, uint32_t Device_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  uint32_t *pRegister_UL = Device_X.pRegister_UL[BAR1];
  pRegister_UL[LATCHED_RX_CMD / 4] = Device_X.pShadow_UL[SHADOW_RX_CMD];
  pRegister_UL[LATCHED_TX_CMD / 4] = Device_X.pShadow_UL[SHADOW_TX_CMD_0];
  pRegister_UL[LATCHED_TX_CMD_EXT / 4] = Device_X.pShadow_UL[SHADOW_TX_CMD_EXT];
  // A channel in field mode moves one set a field.
  SimStream_NS::SetChannelSubFrames(pShared_X, Device_UL, BUFQ_DIRECTION_RX, 0,
                                    (Device_X.pShadow_UL[SHADOW_RX_CMD] & CMD_FIELD_MODE) != 0 ? 2 : 1);
  SimStream_NS::SetChannelSubFrames(pShared_X, Device_UL, BUFQ_DIRECTION_TX, 0,
                                    (Device_X.pShadow_UL[SHADOW_TX_CMD_0] & CMD_FIELD_MODE) != 0 ? 2 : 1);
  // The packing code of both commands (bits 6 to 10: 0 for 8-bit, 1 for
  // 10-bit 4:2:2): the transmitter reads its picture in its own, the
  // receiver writes what arrives in its own. A stopped channel and the other
  // packings leave the bytes as they are.
  auto Packing = [](uint32_t Command_UL) {
    return SimModels_NS::CommandPacking(Command_UL != 0, (Command_UL & CMD_PACKING_MODE) >> 6, 1);
  };
  SimStream_NS::SetTransmitPacking(pShared_X, Device_UL, 0, Packing(Device_X.pShadow_UL[SHADOW_TX_CMD_0]));
  SimStream_NS::SetChannelPacking(pShared_X, Device_UL, 0, Packing(Device_X.pShadow_UL[SHADOW_RX_CMD]));
  SimStream_NS::SetChannelVbi10Bits(pShared_X, Device_UL, 0, (Device_X.pShadow_UL[SHADOW_RX_CMD] & CMD_VBI_10BIT) != 0);
  RunTransmitter(pShared_X, Device_UL);
  if ((Device_X.pShadow_UL[SHADOW_RX_CMD] & CMD_CHANNEL_ENABLE) != 0)
    FollowInput(pShared_X, Device_UL);
}

// The HDMI receivers: model 99 has four (DV indexes 0 to 3), the models
// with SDI one (index 0). Receiver k's status register, command shadow and
// run bits in shadow 2.
uint32_t HdmiReceivers(uint32_t Model_UL) { return Model_UL == 99 ? 4 : HasHdmi(Model_UL) ? 1 : 0; }
uint32_t HdmiRxStatusOffset(uint32_t Model_UL, uint32_t k) {
  static constexpr uint32_t OTHERS[] = {0x140, 0x180, 0x1C0};
  return k == 0 ? (Model_UL == 99 ? 0x100 : 0x1F0) : OTHERS[k - 1];
}
constexpr uint32_t HDMI_RX_STS_LOCKED = 0x2;
// The audio type of a set that carries audio samples (_DV_AUDIO_TYPE).
constexpr uint32_t DV_AUDIO_TYPE_SAMPLES = 1;
constexpr uint32_t SHADOW_SR_RX = 2;
constexpr uint32_t SHADOW_HDMI_RX_CMD[] = {SHADOW_HDMI_RX_CMD_0, 66, 67, 68};
uint32_t HdmiRxRunBits(uint32_t Model_UL, uint32_t k) {
  return k == 0 ? (Model_UL == 99 ? 0x0A : 0xA0) : 0xAu << (4 * k);
}
// The simulated channel of DV index k: with the index shift (property 338
// bit 30, models 96 and 103) channel k + 1 when the board set gives it, so
// HDMI channel 1 follows SDI channel 0; else channel k.
uint32_t DvChannel(const SimDevice &Device_X, uint32_t k, uint32_t Count_UL) {
  const bool Shift_B = (Device_X.pProperty_UL[DRVPROP_FAMILY_FEATURES] & CAPABILITY_DV_INDEX_SHIFT) != 0;
  return Shift_B && k + 1 < Count_UL ? k + 1 : k;
}
uint32_t DvRxChannel(const SimDevice &Device_X, uint32_t k) {
  return DvChannel(Device_X, k, Device_X.pProperty_UL[DRVPROP_NB_RX_CHANNELS]);
}

// The standard a receiver runs for what its input reports, SIM_STD_NONE
// for a signal the model does not play.
int32_t HdmiInputStandard(const SimDvInput &In_X) {
  const uint32_t Active_UL = In_X.pStatus_UL[8], Rate_UL = In_X.pStatus_UL[1] & 0xFF;
  if ((In_X.pStatus_UL[0] & 0xFF) == 0)
    return SIM_STD_NONE;
  if (Active_UL == (1080u << 16 | 1920u) && Rate_UL == 60)
    return 19;
  if (Active_UL == (2160u << 16 | 3840u) && Rate_UL == 30)
    return 1;
  return SIM_STD_NONE;
}

// At the latch: each HDMI receiver runs at its input's rate while its
// command word and run bits are set, with the input's audio.
void LatchHdmi(SimShared *pShared_X, uint32_t Device_UL) {
  if (Device_UL >= SIM_STREAM_DEVICES)
    return;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Model_UL = Device_X.pProperty_UL[DRVPROP_BOARD_MODEL];
  CSimBoardStore Store_X(CurrentNamespace(), Device_UL);
  for (uint32_t k = 0; k < HdmiReceivers(Model_UL); ++k) {
    uint32_t &Audio_UL = Device_X.pRegister_UL[BAR1][HDMI_AUDIO_WORDS_STORE / 4 + k];
    Audio_UL = 0;
    uint32_t &WiredStore_UL = Device_X.pRegister_UL[BAR1][HDMI_RX_WIRED_STORE / 4 + k];
    WiredStore_UL = 0;
    const uint32_t Run_UL = HdmiRxRunBits(Model_UL, k);
    const bool Running_B = (Device_X.pShadow_UL[SHADOW_HDMI_RX_CMD[k]] & CMD_CHANNEL_ENABLE) != 0 &&
                           (Device_X.pShadow_UL[SHADOW_SR_RX] & Run_UL) == Run_UL;
    if (!Running_B || !Store_X.IsValid())
      continue;
    const SimDvInput &In_X = Store_X.State().Dv_X.pInput_X[k];
    // An input the output is looped back to takes the output's signal, at
    // the output's rate (the board's period without a standard), whatever
    // signal is plugged.
    const uint32_t Rx_UL = DvRxChannel(Device_X, k);
    const bool Wired_B = Rx_UL < SIM_CHANNELS && pShared_X->Stream_X.pDevice_X[Device_UL].pRxLoopback_UL[Rx_UL] != 0;
    const int32_t Std_i = Wired_B ? SimStream_NS::InputStandard(pShared_X, Device_UL, Rx_UL) : HdmiInputStandard(In_X);
    // It runs at the period of its signal: the output's, else the plugged
    // signal's totals at its pixel clock.
    uint64_t Num_ULL = 0, Den_ULL = 0;
    const bool Plugged_B = (In_X.pStatus_UL[0] & 0xFF) != 0 && SimQuarlFHmi_NS::ClockPeriod(In_X, &Num_ULL, &Den_ULL);
    if (Std_i == SIM_STD_NONE && !Wired_B && !Plugged_B)
      continue;
    WiredStore_UL = Wired_B ? 1 : 0;
    SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_RX, Rx_UL, Std_i);
    SimDvLink_NS::SetInputPeriod(pShared_X, Device_UL, Rx_UL, Plugged_B ? Num_ULL : 0, Plugged_B ? Den_ULL : 0);
    const uint32_t Rate_UL = In_X.pStatus_UL[1] & 0xFF;
    if (In_X.pInfoFrame_X[SIM_DV_INFOFRAME_AUDIO].Valid_UL && Rate_UL != 0)
      Audio_UL = 2 * (48000 / Rate_UL);
  }
}

// The HDMI output (DV index 0) configured for a rate and size plays its
// frames at that rate (words 2 and 9 of the configuration).
void OutputConfigured(SimShared *pShared_X, uint32_t Device_UL, const MAILBOX_RECORD &Record_X) {
  using namespace ScpDvProtocol_NS;
  if (Record_X.Operation_UL != MAILBOX_OP_COMMAND || Record_X.AddressOrCmd_UL != SCPDV_CMD_TX_SET_CHANNEL_CONFIG ||
      Record_X.ValueOrNbIn_UL < SCPDV_TX_CHANNEL_CONFIG_WORDS || Record_X.pData_UL[0] != 0)
    return;
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t *w = Record_X.pData_UL;
  const uint32_t Tx_UL = DvChannel(Device_X, 0, Device_X.pProperty_UL[DRVPROP_NB_TX_CHANNELS]);
  const int32_t Std_i = SimQuarlFHmi_NS::StandardOf(w[2] & 0xFF, w[9] & 0xFFFF, w[9] >> 16);
  if (Std_i != SIM_STD_NONE)
    SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_TX, Tx_UL, Std_i);
  // Its frame: the totals (word 7) at the pixel clock in kHz (word 10).
  uint64_t Num_ULL = 0, Den_ULL = 0;
  if (SimDvLink_NS::DvPeriod(uint64_t(w[7] & 0xFFFF) * (w[7] >> 16), uint64_t(w[10]) * 1000, 1, &Num_ULL, &Den_ULL))
    SimDvLink_NS::SetOutputPeriod(pShared_X, Device_UL, Tx_UL, Num_ULL, Den_ULL);
  // A running input looped back to the output follows its rate.
  LatchHdmi(pShared_X, Device_UL);
}

} // namespace

void PlugHdmiInput(SimDvInput &In_X, uint32_t Input_UL) {
  std::memset(In_X.pStatus_UL, 0, sizeof(In_X.pStatus_UL));
  for (SimDvInfoFrame &Frame_X : In_X.pInfoFrame_X)
    Frame_X = SimDvInfoFrame{};
  // Status words 1 to 14: present, sampling and depth codes; rate, flags,
  // scan; porches; syncs; totals; blanking; active size; words 10 to 13;
  // the pixel clock in Hz.
  auto Frame = [&](SIM_DV_INFOFRAME Kind_E, std::initializer_list<uint8_t> Header_X,
                   std::initializer_list<uint8_t> Payload_X) {
    SimDvInfoFrame &F_X = In_X.pInfoFrame_X[Kind_E];
    F_X.Valid_UL = 1;
    std::copy(Header_X.begin(), Header_X.end(), F_X.pHeader_UB);
    std::copy(Payload_X.begin(), Payload_X.end(), F_X.pData_UB + 1);
    uint32_t Sum_UL = 0;
    for (uint8_t b : Header_X)
      Sum_UL += b;
    for (uint8_t b : Payload_X)
      Sum_UL += b;
    F_X.pData_UB[0] = static_cast<uint8_t>(0x100 - (Sum_UL & 0xFF));
  };
  switch (Input_UL) {
  case SIM_QUARLG_HDMI_1080P60_RGB_AUDIO: {
    const uint32_t w[14] = {0x00010001, 60, 0x00940058, 0x00240004, 44, 5, 1125u << 16 | 2200u, 45u << 16 | 280u,
                            1080u << 16 | 1920u, 0, 0, 0, 0, 148500000};
    std::memcpy(In_X.pStatus_UL, w, sizeof(w));
    Frame(SIM_DV_INFOFRAME_AVI, {0x82, 0x02, 0x0D}, {0x00, 0x00, 0x00, 16});
    Frame(SIM_DV_INFOFRAME_AUDIO, {0x84, 0x01, 0x0A}, {0x01, 0x0C});
    break;
  }
  case SIM_QUARLG_HDMI_2160P30_YUV422_10: {
    const uint32_t w[14] = {0x00020201, 30, 0x012800B0, 0x00480008, 88, 10, 2250u << 16 | 4400u, 90u << 16 | 560u,
                            2160u << 16 | 3840u, 0, 0, 0, 0, 297000000};
    std::memcpy(In_X.pStatus_UL, w, sizeof(w));
    Frame(SIM_DV_INFOFRAME_AVI, {0x82, 0x02, 0x0D}, {1u << 5, 3u << 6, 6u << 4, 95});
    Frame(SIM_DV_INFOFRAME_HDR, {0x87, 0x01, 0x1A}, {0x02, 0x00, 0x8A, 0x41});
    break;
  }
  default:
    break;
  }
}

uint32_t RxStatusWord(int32_t Std_i) {
  // Raster family, rate code, progressive scan, link mode.
  struct ROW {
    int32_t Std_i;
    uint32_t Family_UL, Rate_UL, Scan_UL, Mode_UL;
  };
  static constexpr ROW ROWS[] = {
      {0, 0, 5, 1, 0},   {1, 0, 7, 1, 0},   {2, 0, 5, 0, 0},   {3, 0, 7, 0, 0},   {4, 1, 9, 1, 0},  {5, 1, 11, 1, 0},
      {6, 9, 0, 0, 1},   {7, 8, 0, 0, 1},   {9, 1, 10, 1, 0},  {10, 0, 6, 0, 0},  {11, 0, 6, 1, 0}, {12, 0, 3, 1, 0},
      {13, 0, 2, 1, 0},  {14, 1, 2, 1, 0},  {15, 1, 3, 1, 0},  {16, 1, 5, 1, 0},  {17, 1, 6, 1, 0}, {18, 1, 7, 1, 0},
      {19, 0, 11, 1, 2}, {20, 0, 10, 1, 2}, {21, 0, 9, 1, 2},  {27, 2, 2, 1, 0},  {28, 2, 3, 1, 0}, {29, 2, 5, 1, 0},
      {30, 2, 6, 1, 0},  {31, 2, 7, 1, 0},  {37, 2, 11, 1, 2}, {38, 2, 10, 1, 2}, {39, 2, 9, 1, 2}, {40, 2, 8, 1, 2},
      {41, 2, 4, 1, 2},  {42, 0, 2, 1, 4},  {43, 0, 3, 1, 4},  {44, 0, 5, 1, 4},  {45, 0, 6, 1, 4}, {46, 0, 7, 1, 4},
      {47, 0, 9, 1, 5},  {48, 0, 10, 1, 5}, {49, 0, 11, 1, 5},
  };
  for (const ROW &Row_X : ROWS)
    if (Row_X.Std_i == Std_i)
      return STS_LOCKED | 0x1000000 | Row_X.Family_UL << 16 | Row_X.Rate_UL << 11 | Row_X.Scan_UL << 10 | Row_X.Mode_UL;
  return 0;
}

namespace {

// The buffer packings the board announces (public packing numbers): those
// both its SDI receiver and transmitter have a packing code for, on a model
// with keyers also the key-carrying ones its transmitter plays through a
// keyer (4:2:2:4, 4:4:4:4 YUVK and RGBA, palette), and on a model with HDMI
// channels those both its HDMI starts take (the DV records and the AVI
// colour encoding of a packing); the answer is the board's, one for all its
// channels. Model 99 has HDMI inputs only: those its receivers take (4:4:4
// 10-bit, 4:2:2 16-bit and NV12 too).
void OfferBoardPackings(uint32_t *pProperty_UL, uint32_t Model_UL) {
  if (!HasSdi(Model_UL)) {
    SimModels_NS::OfferPackings(pProperty_UL, {0, 2, 4, 6, 8, 10, 11, 12, 17, 18, 19, 20, 21, 30, 31});
    return;
  }
  std::vector<uint32_t> Packings = {0, 2, 4, 8, 10, 17, 19, 20, 21, 31, 32};
  if (KeyerCount(Model_UL) != 0)
    Packings.insert(Packings.end(), {1, 3, 5, 9, 29});
  if (HasHdmi(Model_UL))
    Packings.insert(Packings.end(), {11, 12});
  uint32_t Rx_UL = 0, Tx_UL = 0;
  for (uint32_t Packing_UL : Packings) {
    SimModels_NS::OfferPackings(pProperty_UL, {Packing_UL});
    Rx_UL |= pProperty_UL[DRVPROP_RX_BUFFER_PACKINGS];
    Tx_UL |= pProperty_UL[DRVPROP_TX_BUFFER_PACKINGS];
  }
  pProperty_UL[DRVPROP_RX_BUFFER_PACKINGS] = Rx_UL;
  pProperty_UL[DRVPROP_TX_BUFFER_PACKINGS] = Tx_UL;
}

} // namespace

std::string FitEntry(SimBoardSet_NS::SimBoardEntry *pEntry_X, bool TxGiven_B) {
  if (HasSdi(pEntry_X->Model_UL))
    return "";
  if (!TxGiven_B)
    pEntry_X->Tx_UL = 0;
  return pEntry_X->Tx_UL == 0 ? "" : "model 99 has no transmit channel (tx=0)";
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  // The family's model number stands for the first SDI-only model.
  uint32_t Model_UL = Entry_X.Model_UL == 12 ? DEFAULT_MODEL : Entry_X.Model_UL;
  p[DRVPROP_BOARD_MODEL] = Model_UL;
  // The genlock tick (interrupt source 53) and the TX0 tick (35) of a board
  // with transmitters (driver property 40).
  Device_X.pTick_X[0] = {1ull << 53, DRVPROP_NB_TX_CHANNELS, SIM_TICK_ANY_BIT};
  Device_X.pTick_X[1] = {1ull << 35, DRVPROP_NB_TX_CHANNELS, SIM_TICK_ANY_BIT};
  const bool Sdi_B = HasSdi(Model_UL), Hdmi_B = HasHdmi(Model_UL);
  p[DRVPROP_FAMILY_FEATURES] = Sdi_B ? CAPABILITIES_SDI | (Hdmi_B ? CAPABILITY_EXCLUSIVE | CAPABILITY_DV_INDEX_SHIFT : 0)
                                     : CAPABILITIES_HDMI_ONLY;
  p[344] = Sdi_B ? 9 : 3;
  // SDI with genlock circuitry (bit 1): the FPGA loopback and the keyers
  // time themselves from the genlock.
  p[345] = Sdi_B ? 3 : 0;
  p[346] = 0;
  p[347] = 0;
  p[348] = FPGA_VERSION;
  p[349] = FPGA_VERSION;
  // HDMI, audio, and the controller's status structure (bit 10).
  p[350] = Hdmi_B ? 0x403 : 0;
  // Keyers: one on the SDI-only models, two on those with HDMI; model 120
  // has none (the library routes keyers on the models it knows only).
  p[351] = KeyerCount(Model_UL);
  // The flash layout and the data bound the kernel object declares for the
  // model.
  const uint32_t *pFlash_UL = Sdi_B ? GL_pQuarlGFlashDefault_UL : GL_pQuarlGFlash99_UL;
  for (uint32_t i = 0; i < QUARLG_FLASH_LAYOUT_WORDS; ++i)
    p[QUARLG_FLASH_LAYOUT_FIRST_PROPERTY + i] = pFlash_UL[i];
  // The board time counter runs at the board set's clock_hz, by default at
  // the clock the kernel driver declares for the model.
  if (!Entry_X.TimeCounterGiven_B)
    Device_X.TimeCounterHz_ULL = Model_UL == 99 ? QUARLG_REF_CLOCK_MODEL_99 : QUARLG_REF_CLOCK_DEFAULT;
  p[372] = static_cast<uint32_t>(Device_X.TimeCounterHz_ULL);
  p[373] = Sdi_B ? DDR_DATA_MAX_ADDRESS : QUARLG_MAX_MEMORY_MODEL_99;
  // 12G-SDI channels on the SDI models, HDMI ones on the HDMI-only model.
  SimModels_NS::SetChannelTypes(p, Entry_X, Sdi_B ? DRV_CHANNEL_TYPE_12G_SDI : DRV_CHANNEL_TYPE_HDMI);
  if (Model_UL == 99) {
    for (uint32_t c = 0; c < Entry_X.Rx_UL && c < std::size(MODEL_99_RX_TYPES); ++c)
      p[DRVPROP_RX_CHANNEL_TYPE_0 + c] = MODEL_99_RX_TYPES[c];
  } else if (Model_UL == 96 || Model_UL == 103) {
    // Channel 1 is the HDMI one: its DV index is 0 (the index shift).
    p[DRVPROP_FAMILY_FEATURES] |= CAPABILITY_DV_INDEX_SHIFT;
    if (Entry_X.Rx_UL >= 2)
      p[DRVPROP_RX_CHANNEL_TYPE_0 + 1] = DRV_CHANNEL_TYPE_HDMI_TMDS;
    if (Entry_X.Tx_UL >= 2)
      p[DRVPROP_TX_CHANNEL_TYPE_0 + 1] = DRV_CHANNEL_TYPE_HDMI_TMDS;
  }
  SimModels_NS::OfferEverySdiFormat(p);
  OfferBoardPackings(p, Model_UL);
  // The FPGA's version register, which the kernel driver stores in 349.
  Device_X.pRegister_UL[BAR1][FPGA_VERSION_REGISTER / 4] = p[349];
  // The interfaces of its SDI word (4K: bit 5) and its keyers; 8K streams
  // on every model; no TICO codec.
  SimModels_NS::OfferSdiInterfaces(p, std::max(Entry_X.Rx_UL, Entry_X.Tx_UL),
                                   {(p[345] >> 5 & 1) != 0, true, p[351] != 0, false});
  // The HDMI-only board has no SDI link to couple.
  if (!Sdi_B)
    p[DRVPROP_SDI_CAPABILITY] = 0;
  Device_X.pRegister_UL[BAR1][GSTS / 4] = Sdi_B ? GSTS_SDI : GSTS_HDMI_ONLY;
  Device_X.pRegister_UL[BAR1][TEMPERATURE / 4] = TEMPERATURE_CODE;
  Device_X.pRegister_UL[BAR1][GENLOCK_STATUS_STORE / 4] = GENLOCK_STATUS_DEFAULT;
  Device_X.pRegister_UL[BAR0][CPLD / 4] = CPLD_VERSION;
}

bool Register(const char *pNamespace_c, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  if (pParam_X->Bar_UL != BAR1)
    return false;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  uint32_t *pRegister_UL = Device_X.pRegister_UL[BAR1];
  const uint32_t Model_UL = Device_X.pProperty_UL[DRVPROP_BOARD_MODEL];
  const uint32_t Offset_UL = pParam_X->Offset_UL;
  const bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  // A captured-lines entry: the parameter address names the receiver and
  // the entry (channel x 4096 + (5 << 9) + entry), the data word the line and its flags.
  if (Write_B && Offset_UL == 0xA8) {
    const uint32_t Address_UL = pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][0xA0 / 4];
    if (Address_UL % 4096 >= 0xA00 && Address_UL % 4096 < 0xA00 + SimVbiLines_NS::TABLE_ENTRIES)
      SimVbiLines_NS::Program(pShared_X->Stream_X.pDevice_X[Device_UL], Address_UL / 4096, Address_UL % 4096 - 0xA00, pParam_X->Value_UL);
  }
  auto Answer = [&](uint32_t Value_UL) {
    pParam_X->Value_UL = Value_UL;
    *pResult_i = DRV_STS_SUCCESS;
    return true;
  };
  if (KeyerRegister(Device_X, pParam_X, pResult_i))
    return true;
  // One address, two registers: a write acknowledges board interrupts, a
  // read reports the FPGA's version.
  if (Offset_UL == FPGA_VERSION_REGISTER) {
    if (Write_B) {
      pRegister_UL[INTERRUPT_ACK_STORE / 4] = pParam_X->Value_UL;
      *pResult_i = DRV_STS_SUCCESS;
      return true;
    }
    return Answer(pRegister_UL[FPGA_VERSION_REGISTER / 4]);
  }
  // Plain memory, not the first family's parallel flash and serial port:
  // 0x78 and 0x80 hold the latched board time, 0x80 also the DIP switch.
  if ((Offset_UL >= PARALLEL_FLASH_FIRST && Offset_UL <= PARALLEL_FLASH_LAST) || Offset_UL == SERIAL_PORT_STATUS ||
      Offset_UL == SERIAL_PORT_DATA) {
    if (Write_B)
      pRegister_UL[Offset_UL / 4] = pParam_X->Value_UL;
    return Answer(pRegister_UL[Offset_UL / 4]);
  }
  // An HDMI receiver reports its input's lock, from the system controller.
  for (uint32_t k = 0; k < HdmiReceivers(Model_UL) && !Write_B; ++k)
    if (Offset_UL == HdmiRxStatusOffset(Model_UL, k)) {
      CSimBoardStore Store_X(pNamespace_c, Device_UL);
      const bool Locked_B = Store_X.IsValid() && (Store_X.State().Dv_X.pInput_X[k].pStatus_UL[0] & 0xFF) != 0;
      return Answer(Locked_B ? HDMI_RX_STS_LOCKED : 0);
    }
  if (!HasSdi(Model_UL))
    return false;
  // The global status shows RX0's FPGA loopback as the board set wires it:
  // its disable bit is set unless TX0 is looped back to RX0 and the global
  // command's disable bit is clear (a program switches it off there).
  if (Offset_UL == GSTS && !Write_B && Device_UL < SIM_STREAM_DEVICES) {
    const bool Looped_B = pShared_X->Stream_X.pDevice_X[Device_UL].pRxLoopback_UL[0] != 0 &&
                          (Device_X.pShadow_UL[SHADOW_GCMD] & FPGA_LOOPBACK_0_DISABLED) == 0;
    return Answer((pRegister_UL[GSTS / 4] & ~FPGA_LOOPBACK_0_DISABLED) | (Looped_B ? 0 : FPGA_LOOPBACK_0_DISABLED));
  }
  // One address, two registers: the write programs, the read reports.
  if (Offset_UL == GENLOCK_CFG_STS) {
    if (Write_B) {
      pRegister_UL[GENLOCK_CFG_STORE / 4] = pParam_X->Value_UL;
      // The genlock runs at the standard of the master timing programme.
      GenlockProgrammeWord(pShared_X, Device_UL, &pRegister_UL[MVTG_STORE / 4], pParam_X->Value_UL);
      return Answer(pParam_X->Value_UL);
    }
    return Answer(pRegister_UL[GENLOCK_STATUS_STORE / 4]);
  }
  if (Offset_UL == VPULSE_OFFSET_PHASE) {
    if (Write_B) {
      pRegister_UL[VPULSE_OFFSET_STORE / 4] = pParam_X->Value_UL;
      return Answer(pParam_X->Value_UL);
    }
    return Answer(pRegister_UL[VPULSE_OFFSET_PHASE / 4]);
  }
  // The transmitter's timing port collects the words of one programming.
  if (Offset_UL == SDI_TX_CFG && Write_B) {
    uint32_t &Count_UL = pRegister_UL[TX_TIMING_COUNT / 4];
    if (Count_UL < TX_TIMING_WORDS)
      pRegister_UL[TX_TIMING_STORE / 4 + Count_UL++] = pParam_X->Value_UL;
    pRegister_UL[SDI_TX_CFG / 4] = pParam_X->Value_UL;
    return Answer(pParam_X->Value_UL);
  }
  // Receiver 0 reports what its input carries while its capture runs; a
  // register a test pokes keeps its word while nothing is wired or chosen.
  if ((Offset_UL == SDI_RX_STS || Offset_UL == SDI_RX_VPID) && !Write_B && Device_UL < SIM_STREAM_DEVICES) {
    const SimStreamDevice &Input_X = pShared_X->Stream_X.pDevice_X[Device_UL];
    const bool Wired_B = Input_X.pRxLoopback_UL[0] != 0;
    const bool Chosen_B = !Wired_B && Input_X.pRxSignalStd_i[0] != SIM_STD_NONE;
    if (!Wired_B && !Chosen_B)
      return Answer(pRegister_UL[Offset_UL / 4]);
    const int32_t Std_i = SimStream_NS::InputStandard(pShared_X, Device_UL, 0);
    uint32_t Status_UL = Std_i == SIM_STD_NONE ? 0x100000 : RxStatusWord(Std_i);
    if ((pRegister_UL[LATCHED_RX_CMD / 4] & CMD_CHANNEL_ENABLE) == 0)
      Status_UL &= ~0x4000000u;
    // A looped-back transmitter that inserts the payload identifier shows it.
    const uint32_t *pTiming_UL = &pRegister_UL[TX_TIMING_STORE / 4];
    const bool Vpid_B = Wired_B && (pRegister_UL[LATCHED_TX_CMD / 4] & TX_CMD_INSERT_VPID) != 0 &&
                        pRegister_UL[TX_TIMING_COUNT / 4] > 13;
    if (Vpid_B)
      Status_UL |= STS_VPID_VALID;
    // A transmitter on 3G level B (byte 1 0x8A of its payload identifier)
    // makes one 3G link (mode 2, level-B bit 0x8000) of two 1080-line
    // streams at their own rate, whatever they carry.
    if (Wired_B && pRegister_UL[TX_TIMING_COUNT / 4] > 13 && (pTiming_UL[13] >> 24) == 0x8A &&
        (Status_UL & 0xF0007) == 0 && (Status_UL & STS_LOCKED) != 0)
      Status_UL |= 2 | 0x8000;
    if (Offset_UL == SDI_RX_STS)
      return Answer(Status_UL);
    // The payload register holds byte 1 in bits 0 to 7; the timing port
    // took it in the top byte.
    return Answer(Vpid_B ? __builtin_bswap32(pTiming_UL[13]) : 0);
  }
  return false;
}

bool ArmCommand(SimDevice &, ARM_COMMAND_RECORD &, int *) { return false; }

void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Model_UL = Device_X.pProperty_UL[DRVPROP_BOARD_MODEL];
  if (Index_UL == SHADOW_TX_CMD_0 && (Device_X.pShadow_UL[SHADOW_TX_CMD_0] & TX_CMD_MTG_RST_N) == 0)
    Device_X.pRegister_UL[BAR1][TX_TIMING_COUNT / 4] = 0; // the timing is reprogrammed
  if (Index_UL != SHADOW_GCMD)
    return;
  const uint32_t Gcmd_UL = Device_X.pShadow_UL[SHADOW_GCMD];
  if ((Gcmd_UL & GCMD_MTG_RESET) != 0)
    Device_X.pRegister_UL[BAR1][MVTG_STORE / 4] = 0;
  if ((Gcmd_UL & GCMD_LATCH) != 0) {
    Latch(pShared_X, Device_UL);
    if (HasHdmi(Model_UL))
      LatchHdmi(pShared_X, Device_UL);
  }
  if ((Gcmd_UL & TimeLatchBit(Model_UL)) != 0) {
    uint32_t Msb_UL = 0, Lsb_UL = 0;
    TimeRegisters(Model_UL, &Msb_UL, &Lsb_UL);
    SimClock_NS::LatchBoardTime(pShared_X, Device_UL, Msb_UL, Lsb_UL);
  }
}

// A transmit queue names its channel in user parameter 2.
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }

// A transmitter plays while its command word enables it: the SDI output's
// (shadow 6, TX0) and the delay line's (shadow 10, TX4) with bit 0, the
// HDMI output's (shadow 65, the channel of DV index 0) with bits 0 to 2. A
// stopped one (word 0) is held; a frame-accurate start (no enable bit) is
// held until its start time, when the model sets the bit as the kernel
// object does and TX0 runs its timing. A channel with neither word plays.
bool TxHeld(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Model_UL = Device_X.pProperty_UL[DRVPROP_BOARD_MODEL];
  const bool Hdmi_B = HasHdmi(Model_UL) && Tx_UL == DvChannel(Device_X, 0, Device_X.pProperty_UL[DRVPROP_NB_TX_CHANNELS]);
  if (Hdmi_B && (Device_X.pShadow_UL[SHADOW_HDMI_TX_CMD_0] & HDMI_TX_CMD_CHANNEL_ENABLE) != 0)
    return false;
  if (!HasSdi(Model_UL) || (Tx_UL != 0 && Tx_UL != TX_DELAY_LINE))
    return Hdmi_B;
  uint32_t &Command_UL = Device_X.pShadow_UL[SHADOW_TX_CMD_0 + Tx_UL];
  const uint32_t Held_UL = Command_UL;
  if (Command_UL == 0 ||
      SimModels_NS::HeldUntilStart(pShared_X, Device_UL, Tx_UL, TimeNs_ULL, Command_UL, CMD_CHANNEL_ENABLE))
    return true;
  if (Tx_UL == 0 && Command_UL != Held_UL) {
    Device_X.pRegister_UL[BAR1][LATCHED_TX_CMD / 4] = Command_UL;
    RunTransmitter(pShared_X, Device_UL);
  }
  return false;
}
// A QuarlG set carries its record the way the kernel driver's board object
// writes it (kernel/core/QuarlBufferInfo.h): the sub-frame index, the LTC
// the generic device stamped (moved from its own words), "fully captured",
// the board time at the frame, and eight status flags in driver words 9 to
// 16 (none raised here).
void StampSet(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL) {
  const uint32_t High_UL = pDriverWord_UL[SIM_DRIVER_WORD_LTC_HIGH];
  const uint32_t Low_UL = pDriverWord_UL[SIM_DRIVER_WORD_LTC_LOW];
  const uint32_t Info_UL = pDriverWord_UL[SIM_DRIVER_WORD_LTC_INFO];
  for (uint32_t i = 0; i <= 16; ++i)
    pDriverWord_UL[i] = 0;
  pDriverWord_UL[QGINFO_SUBFRAME] = 0;
  pDriverWord_UL[QGINFO_LTC_LOW] = Low_UL;
  pDriverWord_UL[QGINFO_LTC_HIGH] = High_UL;
  pDriverWord_UL[QGINFO_LTC_STATUS] = Info_UL;
  pDriverWord_UL[QGINFO_FULLY_CAPTURED] = 1;
  pDriverWord_UL[QGINFO_TS27_LOW] = static_cast<uint32_t>(Ticks_ULL);
  pDriverWord_UL[QGINFO_TS27_HIGH] = static_cast<uint32_t>(Ticks_ULL >> 32);
}
// The field of a set captured in field mode: 0 the first, 1 the second.
void StampSubFrame(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL) { pDriverWord_UL[QGINFO_SUBFRAME] = SubFrame_UL; }
// The state word has no flag of its own for the transport: its mode (bits 0
// to 3) is 1 where the command asks frames (mode 0) of 3G over two HD links,
// 2 where it asks fields (mode 1, bit 0x1000).
bool LinkFields(const SimDevice &Device_X, uint32_t Rx_UL) {
  if (Rx_UL != 0)
    return false;
  const uint32_t Adapted_UL = Device_X.pProperty_UL[DRVPROP_RX_CHN_STATE_0] & 0xF;
  const uint32_t Asked_UL = (Device_X.pRegister_UL[BAR1][LATCHED_RX_CMD / 4] & CMD_FIELD_MODE) != 0 ? 1 : 0;
  return Adapted_UL == Asked_UL + 1;
}

// The DV words of a set an HDMI receiver captures, where the driver core's
// DV handling writes them (kernel/core/QuarlBufferInfo.h): audio samples
// while its input carries audio, the looped-back output's or a plugged
// signal's. The board object of models 96 and 103 reads neither the audio
// infoframe nor the channel status: those words stay 0 there (and on
// model 99, whose infoframe and status registers are not modelled).
void StampReceiver(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t, uint32_t *pDriverWord_UL) {
  const uint32_t Model_UL = Device_X.pProperty_UL[DRVPROP_BOARD_MODEL];
  for (uint32_t k = 0; k < HdmiReceivers(Model_UL); ++k) {
    if (DvRxChannel(Device_X, k) != Rx_UL || (Device_X.pShadow_UL[SHADOW_HDMI_RX_CMD[k]] & CMD_CHANNEL_ENABLE) == 0)
      continue;
    const uint32_t *pRegister_UL = Device_X.pRegister_UL[BAR1];
    const bool Audio_B =
        pRegister_UL[HDMI_RX_WIRED_STORE / 4 + k] != 0 || pRegister_UL[HDMI_AUDIO_WORDS_STORE / 4 + k] != 0;
    pDriverWord_UL[QFDVINFO_AUDIO_TYPE] = Audio_B ? DV_AUDIO_TYPE_SAMPLES : 0;
    return;
  }
}

// An HDMI receiver's audio (data type 1) while it runs with an input that
// carries audio.
bool Capture(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB, uint32_t Bytes_UL,
             uint64_t Frame_ULL, uint32_t *pCaptured_UL) {
  const uint32_t Model_UL = Device_X.pProperty_UL[DRVPROP_BOARD_MODEL];
  if (DataType_UL != 1)
    return false;
  for (uint32_t k = 0; k < HdmiReceivers(Model_UL); ++k) {
    if (DvRxChannel(Device_X, k) != Rx_UL || (Device_X.pShadow_UL[SHADOW_HDMI_RX_CMD[k]] & CMD_CHANNEL_ENABLE) == 0)
      continue;
    const uint32_t Words_UL = std::min(Device_X.pRegister_UL[BAR1][HDMI_AUDIO_WORDS_STORE / 4 + k], Bytes_UL / 4);
    for (uint32_t i = 0; i < Words_UL; ++i) {
      const uint32_t Sample_UL = HdmiAudioSample(Frame_ULL, i);
      std::memcpy(pData_UB + 4 * i, &Sample_UL, 4);
    }
    *pCaptured_UL = Words_UL * 4;
    return true;
  }
  return false;
}

// A busy E-EDID memory refuses the E-EDID write and read of its input
// (status 9).
// The HDMI output (DV index 0) sends its infoframes, as the link carries
// them, to each QuarlG HDMI input wired to it: the input of DV index 0 it is
// looped back to, or an input of another QuarlG of the set.
void InfoFrameLooped(SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
                     const MAILBOX_RECORD &Record_X) {
  uint32_t Output_UL = 0;
  SIM_DV_INFOFRAME Kind_E = SIM_DV_INFOFRAME_COUNT;
  SimDvInfoFrame Frame_X{};
  if (!LinkInfoFrame(Record_X, &Output_UL, &Kind_E, &Frame_X) || Output_UL != 0)
    return;
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Tx_UL = DvChannel(Device_X, 0, Device_X.pProperty_UL[DRVPROP_NB_TX_CHANNELS]);
  SimDvLink_NS::SendInfoFrame(pShared_X, pNamespace_c, Device_UL, Tx_UL, Kind_E, Frame_X);
  for (uint32_t d = 0; d < SIM_STREAM_DEVICES; ++d) {
    const SimDevice &Receiver_X = pShared_X->pDevice_X[d];
    if (std::strcmp(Receiver_X.pDriverName_c, "kavra-quarlg") != 0)
      continue;
    const SimStreamDevice &Stream_X = pShared_X->Stream_X.pDevice_X[d];
    for (uint32_t k = 0; k < HdmiReceivers(Receiver_X.pProperty_UL[DRVPROP_BOARD_MODEL]); ++k) {
      const uint32_t Rx_UL = DvRxChannel(Receiver_X, k);
      const uint32_t From_UL = Rx_UL < SIM_CHANNELS && Stream_X.pRxLoopbackDevice_UL[Rx_UL] != 0
                                   ? Stream_X.pRxLoopbackDevice_UL[Rx_UL] - 1
                                   : d;
      if (Rx_UL >= SIM_CHANNELS || Stream_X.pRxLoopback_UL[Rx_UL] != Tx_UL + 1 || From_UL != Device_UL)
        continue;
      CSimBoardStore Store_X(pNamespace_c, d);
      if (Store_X.IsValid())
        Store_X.State().Dv_X.pInput_X[k].pInfoFrame_X[Kind_E] = Frame_X;
    }
  }
}

bool Mailbox(SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL, MAILBOX_RECORD &Record_X,
             int *pResult_i) {
  OutputConfigured(pShared_X, Device_UL, Record_X);
  InfoFrameLooped(pShared_X, pNamespace_c, Device_UL, Record_X);
  if (Record_X.Operation_UL != MAILBOX_OP_COMMAND ||
      (Record_X.AddressOrCmd_UL != ScpDvProtocol_NS::SCPDV_CMD_RX_SET_EDID &&
       Record_X.AddressOrCmd_UL != ScpDvProtocol_NS::SCPDV_CMD_RX_GET_EDID) ||
      Record_X.ValueOrNbIn_UL < 1)
    return false;
  const uint32_t Input_UL = Record_X.pData_UL[0];
  if (Input_UL >= 8 || pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][(EDID_BUSY_STORE + 4 * Input_UL) / 4] == 0)
    return false;
  *pResult_i = DRV_STS_CMD_STS_BIT_ERROR;
  return true;
}

// The 12G-SDI receivers; the HDMI ones capture audio (Capture).
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  return Context_X.Rx_UL < DRVPROP_CHANNEL_COUNT &&
         Context_X.pDevice_X->pProperty_UL[DRVPROP_RX_CHANNEL_TYPE_0 + Context_X.Rx_UL] == DRV_CHANNEL_TYPE_12G_SDI &&
         SimComponentPlaylist_NS::CaptureTwoSetFrame(Context_X, DataType_UL, pData_UB, Bytes_UL, pCaptured_UL);
}

} // namespace SimQuarlG_NS
