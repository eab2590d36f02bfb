#include "sim/models/QuarlE/SimQuarlE.h"

#include "sim/core/SimBoardStore.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/models/SimDvLink.h"

#include <algorithm>
#include <cstring>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlE_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00;
constexpr uint32_t RUN_SHADOW = 2;
constexpr uint32_t RECEIVERS = 2;
constexpr uint32_t DRV_CHNTYPE_HDMI_TMDS = 7;
constexpr uint32_t RX_CMD_SHADOW_0 = 21;
constexpr uint32_t RX_CMD_AUDIO = 1u << 2;
// Global status: PCIe gen 2 with eight lanes, the LTC companion card
// plugged in (bit 26).
constexpr uint32_t GSTS_DEFAULT = 0x00700000 | 1u << 26;
// Driver words of a captured set: the audio type, and where this board
// keeps the LTC captured with the frame (high, low, status).
constexpr uint32_t WORD_AUDIO_TYPE = 2;
constexpr uint32_t WORD_LTC_HIGH = 9;
constexpr uint32_t FEATURES = 0x1 | 0x8;      // low latency, cable bit sampling
constexpr uint32_t MICROBLAZE_REVISION = 0x00050003;
constexpr uint32_t EDID_BYTES = 512;

struct INPUT_ROW {
  uint32_t Depth_UL, Format_UL, Rate_UL, Hdr_UL;
  uint32_t PixelClockHz_UL, Width_UL, TotalWidth_UL, Height_UL, TotalHeight_UL;
  uint8_t Db1_UB, Db2_UB, Db3_UB, Vic_UB, Db5_UB; // AVI data bytes 1 to 5
  int32_t Std_i;
};
// AVI DB1 Y in bits 5-7 (0 RGB, 1 4:2:2, 2 4:4:4); DB2 C in bits 6-7; DB3 EC
// in bits 4-6 and Q in bits 2-3; DB5 YQ in bits 6-7.
constexpr INPUT_ROW INPUTS[SIM_QUARLE_INPUT_COUNT] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, SIM_STD_NONE},
    {0, 1, 60, 0, 148500000, 1920, 2200, 1080, 1125, 2u << 5, 2u << 6, 0, 16, 0, 19},
    {0, 0, 60, 0, 148500000, 1920, 2200, 1080, 1125, 0, 0, 0, 16, 0, 19},
    {1, 2, 30, 1, 297000000, 3840, 4400, 2160, 2250, 1u << 5, 3u << 6, 6u << 4, 95, 0, 1},
};

int32_t InputStd(uint32_t Input_UL) { return INPUTS[Input_UL].Std_i; }
constexpr SimQuarlHdmiRx_NS::SimHdmiReceivers HDMI_RECEIVERS = {
    RECEIVERS, RUN_SHADOW, RX_CMD_SHADOW_0, RX_CMD_AUDIO, INPUT_STORE, SIM_QUARLE_INPUT_COUNT,
    InputStd, AudioSamplesPerFrame, AudioSample};
uint32_t InputOf(const SimDevice &Device_X, uint32_t Rx_UL) {
  return SimQuarlHdmiRx_NS::InputOf(HDMI_RECEIVERS, Device_X, Rx_UL);
}

void AviWords(uint32_t Input_UL, uint32_t *w) {
  const INPUT_ROW &R_X = INPUTS[Input_UL];
  if (Input_UL == SIM_QUARLE_UNPLUGGED)
    return;
  w[0] = 0x82;
  w[1] = 2 | 13u << 8;
  w[2] = uint32_t(R_X.Db1_UB) << 8 | uint32_t(R_X.Db2_UB) << 16 | uint32_t(R_X.Db3_UB) << 24;
  w[3] = R_X.Vic_UB | uint32_t(R_X.Db5_UB) << 8;
}

// Static HDR metadata of the HDR input: PQ (EOTF 2), descriptor 0, BT.2020
// primaries, D65, 1000 cd/m2 mastering, MaxCLL 1000, MaxFALL 400.
void HdrWords(uint32_t Input_UL, uint32_t *w) {
  if (!INPUTS[Input_UL].Hdr_UL)
    return;
  static constexpr uint16_t META[11] = {35400, 14600, 8500, 39850, 6550, 2300, 15635, 16450, 1000, 1000, 400};
  w[0] = 0x87;
  w[1] = 1 | 26u << 8;
  w[2] = 2 | uint32_t(META[0] & 0xFF) << 16 | uint32_t(META[0] >> 8) << 24;
  uint8_t pBytes_UB[24] = {};
  for (uint32_t i = 1; i < 11; ++i) {
    pBytes_UB[2 * (i - 1)] = static_cast<uint8_t>(META[i]);
    pBytes_UB[2 * (i - 1) + 1] = static_cast<uint8_t>(META[i] >> 8);
  }
  std::memcpy(w + 3, pBytes_UB, 24);
}

// What the processor answers of an input wired to another family's output
// (SimDvLink.h): the infoframes the link brought, as it answers a plugged
// signal's (type; version and length; from byte 8 the data bytes, the HDR
// infoframe's without its checksum), the HDR flag of the channel status
// and the audio information of the audio infoframe. False for another
// command or an input that received no infoframe from such an output.
bool LinkedAnswer(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL,
                  const SimBoardStore_NS::SimDvInput &In_X, uint32_t Command_UL, uint32_t *pAnswer_UL) {
  using namespace SimBoardStore_NS;
  SimDvLink_NS::SimDvLinkEnd End_X{};
  if (!SimDvLink_NS::LinkEnd(pShared_X, Device_UL, Rx_UL, &End_X))
    return false;
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  auto InfoFrame = [&](SIM_DV_INFOFRAME Kind_E, uint32_t From_UL) {
    const SimDvInfoFrame &F_X = In_X.pInfoFrame_X[Kind_E];
    if (!F_X.Valid_UL)
      return;
    pAnswer_UL[0] = F_X.pHeader_UB[0];
    pAnswer_UL[1] = F_X.pHeader_UB[1] | uint32_t(F_X.pHeader_UB[2]) << 8;
    std::memcpy(pAnswer_UL + 2, F_X.pData_UB + From_UL, sizeof(F_X.pData_UB) - From_UL);
  };
  const SimDvInfoFrame &Audio_X = In_X.pInfoFrame_X[SIM_DV_INFOFRAME_AUDIO];
  switch (Command_UL) {
  case 0x0100:
    ChannelStatusWords(InputOf(Device_X, Rx_UL), pAnswer_UL);
    pAnswer_UL[3] = 1u | (In_X.pInfoFrame_X[SIM_DV_INFOFRAME_HDR].Valid_UL ? 1u << 8 : 0u);
    return true;
  case 0x0200:
    if (Audio_X.Valid_UL) {
      pAnswer_UL[0] = 1;
      pAnswer_UL[1] = ((Audio_X.pData_UB[1] & 7u) + 1) | ((Audio_X.pData_UB[2] >> 2) & 7u) << 8;
    }
    return true;
  case 0x0310: InfoFrame(SIM_DV_INFOFRAME_AVI, 0); return true;
  case 0x0320: InfoFrame(SIM_DV_INFOFRAME_AUDIO, 0); return true;
  case 0x0330: InfoFrame(SIM_DV_INFOFRAME_HDR, 1); return true;
  default: return false;
  }
}

} // namespace

void ChannelStatusWords(uint32_t Input_UL, uint32_t *w) {
  const INPUT_ROW &R_X = INPUTS[Input_UL < SIM_QUARLE_INPUT_COUNT ? Input_UL : 0];
  std::memset(w, 0, 14 * 4);
  if (Input_UL == SIM_QUARLE_UNPLUGGED || Input_UL >= SIM_QUARLE_INPUT_COUNT)
    return;
  w[1] = 1 | R_X.Depth_UL << 8 | R_X.Format_UL << 16;
  w[2] = R_X.Rate_UL;
  w[3] = 1 | R_X.Hdr_UL << 8;
  w[5] = R_X.PixelClockHz_UL;
  w[6] = R_X.Width_UL;
  w[7] = R_X.TotalWidth_UL;
  w[8] = R_X.Height_UL;
  w[9] = R_X.TotalHeight_UL;
  w[10] = 0;
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  p[353] = 0x00000045;
  p[354] = 0x5000 + Entry_X.IndexInDriver_UL;
  p[356] = FEATURES;
  p[357] = 0x00050102;
  p[359] = 0x00050102;
  for (uint32_t c = 0; c < Entry_X.Rx_UL && c < DRVPROP_CHANNEL_COUNT; ++c)
    p[DRVPROP_RX_CHANNEL_TYPE_0 + c] = DRV_CHNTYPE_HDMI_TMDS;
  // The buffer packings its receivers' start takes: those it sizes a frame
  // for that have an AVI colour encoding (those of QuarlK, 4:2:2 10- and 16-bit, 4:4:4 8-bit and 64-bit RGB).
  SimModels_NS::OfferPackings(p, {0, 2, 4, 8, 10, 11, 12, 17, 18, 19});
  Device_X.pRegister_UL[BAR1][GSTS / 4] = GSTS_DEFAULT;
  Device_X.pRegister_UL[BAR1][FAIL_STORE / 4] = 0xFFFFFFFF;
  // Every input carries 1080p60 BT.709 YCbCr until a test changes it.
  for (uint32_t Rx_UL = 0; Rx_UL < RECEIVERS; ++Rx_UL)
    Device_X.pRegister_UL[BAR1][(INPUT_STORE + 4 * Rx_UL) / 4] =
        Rx_UL < Entry_X.Rx_UL ? uint32_t(SIM_QUARLE_1080P60_YUV709) : 0u;
  // The 12-bit system monitor code of 49 degrees Celsius (0 would read -273).
  Device_X.pRegister_UL[BAR1][0x20 / 4] = 0xA3B;
}

void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  SimQuarlHdmiRx_NS::ShadowWritten(HDMI_RECEIVERS, pShared_X, Device_UL, Index_UL);
}

// The frame's LTC (stamped by the channel model in words 5 to 7) where this
// board reports it, and the audio description of every set.
void StampSet(uint32_t *pDriverWord_UL, uint64_t) {
  std::memmove(pDriverWord_UL + WORD_LTC_HIGH, pDriverWord_UL + SIM_DRIVER_WORD_LTC_HIGH, 3 * 4);
  pDriverWord_UL[WORD_AUDIO_TYPE] = 1;
  pDriverWord_UL[WORD_AUDIO_TYPE + 1] = 0x00000D01; // audio infoframe: 2 channels, 48 kHz
  pDriverWord_UL[WORD_AUDIO_TYPE + 2] = 0;
}

uint32_t AudioSamplesPerFrame(uint32_t Input_UL, uint64_t) {
  const uint32_t Rate_UL = Input_UL < SIM_QUARLE_INPUT_COUNT ? INPUTS[Input_UL].Rate_UL : 0;
  return Rate_UL != 0 ? 2 * 48000 / Rate_UL : 0;
}

bool Capture(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB, uint32_t Bytes_UL,
             uint64_t Frame_ULL, uint32_t *pCaptured_UL) {
  // Audio only where the library enabled it on the receiver.
  return SimQuarlHdmiRx_NS::CaptureAudio(HDMI_RECEIVERS, Device_X, Rx_UL, DataType_UL, pData_UB, Bytes_UL, Frame_ULL,
                                        pCaptured_UL);
}

bool Microblaze(SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL, ARM_COMMAND_RECORD &Record_X,
                int *pResult_i) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Command_UL = Record_X.CommandOrStatus_UL & 0xFFFF;
  uint32_t *w = Record_X.pData_UL;
  const uint32_t Rx_UL = w[0];
  *pResult_i = DRV_STS_SUCCESS;
  if (Command_UL == Device_X.pRegister_UL[BAR1][FAIL_STORE / 4]) {
    Record_X.CommandOrStatus_UL = 2;
    *pResult_i = DRV_STS_CMD_STS_BIT_ERROR;
    return true;
  }
  if (Command_UL == 0x0000) {
    w[0] = MICROBLAZE_REVISION;
    Record_X.CommandOrStatus_UL = 0;
    return true;
  }
  if (Rx_UL >= RECEIVERS) {
    Record_X.CommandOrStatus_UL = 2;
    *pResult_i = DRV_STS_CMD_STS_BIT_ERROR;
    return true;
  }
  const uint32_t Input_UL = InputOf(Device_X, Rx_UL);
  SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid()) {
    *pResult_i = DRV_STS_NO_MEM;
    return true;
  }
  auto &In_X = Store_X.State().Dv_X.pInput_X[Rx_UL];
  uint32_t pAnswer_UL[ARM_DATA_WORDS] = {};
  bool Answer_B = true;
  if (LinkedAnswer(pShared_X, Device_UL, Rx_UL, In_X, Command_UL, pAnswer_UL)) {
    std::memcpy(w, pAnswer_UL, sizeof(pAnswer_UL));
    Record_X.CommandOrStatus_UL = 0;
    return true;
  }
  switch (Command_UL) {
  case 0x0100: ChannelStatusWords(Input_UL, pAnswer_UL); break;
  case 0x0200:
    if (Input_UL != SIM_QUARLE_UNPLUGGED) {
      pAnswer_UL[0] = 1;
      pAnswer_UL[1] = 2 | 3u << 8; // two channels, 48 kHz
    }
    break;
  case 0x0310: AviWords(Input_UL, pAnswer_UL); break;
  case 0x0320:
    if (Input_UL != SIM_QUARLE_UNPLUGGED) {
      pAnswer_UL[0] = 0x84;
      pAnswer_UL[1] = 1 | 10u << 8;
      pAnswer_UL[2] = 1u << 8 | 3u << 18; // two channels, 48 kHz
    }
    break;
  case 0x0330: HdrWords(Input_UL, pAnswer_UL); break;
  case 0x0400: std::memcpy(pAnswer_UL + 1, In_X.pEdid_UB, EDID_BYTES); break;
  case 0x8100: {
    uint32_t *pSet_UL = Device_X.pRegister_UL[BAR1] + (SET_STORE + 16 * Rx_UL) / 4;
    pSet_UL[0] = w[1];
    pSet_UL[1] = w[2];
    pSet_UL[2] = w[3];
    Answer_B = false;
    break;
  }
  case 0x8400:
    std::memcpy(In_X.pEdid_UB, w + 1, EDID_BYTES);
    Answer_B = false;
    break;
  case 0x8500: In_X.Hpd_UL = w[1] != 0; Answer_B = false; break;
  case 0x8600: In_X.Ddc_UL = w[1] != 0; Answer_B = false; break;
  default:
    Record_X.CommandOrStatus_UL = 2;
    *pResult_i = DRV_STS_CMD_STS_BIT_ERROR;
    return true;
  }
  if (Command_UL == 0x8500 || Command_UL == 0x8600)
    Device_X.pRegister_UL[BAR1][(LINE_STORE + 4 * Rx_UL) / 4] = In_X.Hpd_UL | In_X.Ddc_UL << 1;
  if (Answer_B)
    std::memcpy(w, pAnswer_UL, sizeof(pAnswer_UL));
  Record_X.CommandOrStatus_UL = 0;
  return true;
}

} // namespace SimQuarlE_NS
