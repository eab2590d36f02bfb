#include "sim/models/QuarlK/SimQuarlK.h"

#include "sim/core/SimBoardStore.h"
#include "sim/core/SimBufferQueue.h"

#include <cstring>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;

namespace SimQuarlK_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GSTS = 0x00;
constexpr uint32_t TEMPERATURE = 0x20;
constexpr uint32_t RUN_SHADOW = 2;
constexpr uint32_t RX_CMD_SHADOW_0 = 21;
constexpr uint32_t RX_CMD_AUDIO = 1u << 11;
constexpr uint32_t RECEIVERS = 2;
constexpr uint32_t DRV_CHNTYPE_HDMI_TMDS = 7;
// Global status: PCIe gen 2 with four lanes.
constexpr uint32_t GSTS_DEFAULT = 0x00700000;
constexpr uint32_t TEMPERATURE_DEFAULT = 0x290; // 49 degrees Celsius
// Feature bits: field mode, thumbnails, cable bit sampling.
constexpr uint32_t FEATURES = 0x20 | 0x200 | 0x1000;
constexpr uint64_t ARM_INTERRUPT = 1ull << 40;
constexpr uint32_t MBX_STATUS = 0, MBX_INFO_0 = 1, MBX_INFO_STRIDE = 16, MBX_ANSWER = 33, MBX_COMMAND = 512,
                   MBX_INPUT = 513;
constexpr uint32_t EDID_BYTES = 256;
constexpr uint32_t ARM_REVISION = 0x00020005;

struct INPUT_ROW {
  uint32_t Flags_UL; // word 1
  uint32_t ClockMHz_UL, ClockFraction_UL;
  uint32_t Width_UL, Height_UL, TotalWidth_UL, TotalHeight_UL;
  int32_t Std_i; // the rate the receiver's frames come at
};
// Word 1: clock detected and locked, DE and vertical filters locked (bits 0
// to 3), HDMI (bit 5), colour space (bits 8 to 11), video locked (16), audio
// clock locked (17), audio packet type 1 (bits 18 to 20), 4:2:2 (bit 27).
constexpr uint32_t LOCKED = 0xF | 1u << 16;
constexpr uint32_t HDMI = 1u << 5;
constexpr uint32_t AUDIO = 1u << 17 | 1u << 18;
constexpr INPUT_ROW INPUTS[SIM_QUARLK_INPUT_COUNT] = {
    {0, 0, 0, 0, 0, 0, 0, SIM_STD_NONE},
    {LOCKED | HDMI | 1u << 8 | AUDIO, 148, 64, 1920, 1080, 2200, 1125, 19},
    {LOCKED | HDMI | 3u << 8 | AUDIO | 1u << 27, 297, 0, 3840, 2160, 4400, 2250, 1},
    {LOCKED | 1u << 8, 148, 64, 1920, 1080, 2200, 1125, 19},
    {LOCKED | HDMI | 1u << 8 | AUDIO, 148, 45, 1920, 1080, 2200, 1125, 20},
};

int32_t InputStd(uint32_t Input_UL) { return INPUTS[Input_UL].Std_i; }
constexpr SimQuarlHdmiRx_NS::SimHdmiReceivers HDMI_RECEIVERS = {
    RECEIVERS, RUN_SHADOW, RX_CMD_SHADOW_0, RX_CMD_AUDIO, INPUT_STORE, SIM_QUARLK_INPUT_COUNT,
    InputStd, AudioSamplesPerFrame, AudioSample};
uint32_t InputOf(const SimDevice &Device_X, uint32_t Rx_UL) {
  return SimQuarlHdmiRx_NS::InputOf(HDMI_RECEIVERS, Device_X, Rx_UL);
}

// Runs one ARM command; the status word the ARM leaves (the command's low
// half in the high half, 1 in the low bits on success).
uint32_t RunArm(SimBoardStore_NS::CSimBoardStore &Store_X, uint32_t Command_UL) {
  uint32_t *pWords_UL = Store_X.State().pMailboxWord_UL;
  const uint32_t Code_UL = Command_UL & 0xFFFF;
  const uint32_t Done_UL = Code_UL << 16 | 1;
  const uint32_t Failed_UL = Code_UL << 16 | 2;
  auto Edid = [&](uint32_t Rx_UL) { return Store_X.State().Dv_X.pInput_X[Rx_UL].pEdid_UB; };
  switch (Command_UL) {
  case 0: // revision
    pWords_UL[MBX_ANSWER] = ARM_REVISION;
    return Done_UL;
  case 1: // serial number
    pWords_UL[MBX_ANSWER] = 0x4B000001;
    pWords_UL[MBX_ANSWER + 1] = 0x4B000002;
    pWords_UL[MBX_ANSWER + 2] = 0x4B000003;
    return Done_UL;
  case 4: case 5: // E-EDID read
    std::memcpy(pWords_UL + MBX_ANSWER, Edid(Command_UL - 4), EDID_BYTES);
    return Done_UL;
  case 0x800002: case 0x800003: // E-EDID write
    std::memcpy(Edid(Command_UL - 0x800002), pWords_UL + MBX_INPUT, EDID_BYTES);
    return Done_UL;
  case 0x40006: case 0x40007: // receiver start
  case 8: case 9:             // receiver stop
  case 10: case 15:           // ARM process stop and start
    return Done_UL;
  default:
    return Failed_UL;
  }
}

bool IsEdidCommand(uint32_t Command_UL, uint32_t *pRx_UL) {
  if (Command_UL == 4 || Command_UL == 5) {
    *pRx_UL = Command_UL - 4;
    return true;
  }
  if (Command_UL == 0x800002 || Command_UL == 0x800003) {
    *pRx_UL = Command_UL - 0x800002;
    return true;
  }
  return false;
}

} // namespace

void VideoInfoWords(uint32_t Input_UL, uint32_t *pWords_UL) {
  const INPUT_ROW &Row_X = INPUTS[Input_UL < SIM_QUARLK_INPUT_COUNT ? Input_UL : 0];
  pWords_UL[0] = Row_X.Flags_UL;
  pWords_UL[1] = Row_X.ClockMHz_UL | Row_X.ClockFraction_UL << 16;
  pWords_UL[2] = Row_X.Width_UL;
  pWords_UL[3] = Row_X.Height_UL;
  pWords_UL[4] = Row_X.TotalWidth_UL;
  pWords_UL[5] = Row_X.TotalHeight_UL;
}

uint32_t AudioSamplesPerFrame(uint32_t Input_UL, uint64_t Frame_ULL) {
  switch (Input_UL) {
  case SIM_QUARLK_1080P60_RGB: return 2 * 800;
  case SIM_QUARLK_1080P5994_RGB:
    return static_cast<uint32_t>(2 * ((Frame_ULL + 1) * 4004 / 5 - Frame_ULL * 4004 / 5));
  case SIM_QUARLK_2160P30_YUV422: return 2 * 1600;
  default: return 0;
  }
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  uint32_t *p = Device_X.pProperty_UL;
  p[DRVPROP_FAMILY_FEATURES] = 1; // the ARM co-processor
  p[352] = 1;
  p[353] = 0x00020104;
  p[355] = 0x0000004B;
  p[356] = 0x2000 + Entry_X.IndexInDriver_UL;
  p[359] = FEATURES;
  p[362] = ARM_REVISION;
  p[363] = 0x00020104;
  for (uint32_t c = 0; c < Entry_X.Rx_UL && c < DRVPROP_CHANNEL_COUNT; ++c)
    p[DRVPROP_RX_CHANNEL_TYPE_0 + c] = DRV_CHNTYPE_HDMI_TMDS;
  // The buffer packings its receivers' start takes: those it sizes a frame
  // for that have an AVI colour encoding (4:2:2 8-bit, 4:4:4 and 4:4:4:4 8-bit, 4:2:0 planar 8-bit and RGB 24- and 32-bit).
  SimModels_NS::OfferPackings(p, {0, 4, 8, 10, 11, 12});
  Device_X.pRegister_UL[BAR1][GSTS / 4] = GSTS_DEFAULT;
  Device_X.pRegister_UL[BAR1][TEMPERATURE / 4] = TEMPERATURE_DEFAULT;
  // Every input carries 1080p60 RGB with audio until a test changes it.
  for (uint32_t Rx_UL = 0; Rx_UL < RECEIVERS; ++Rx_UL)
    Device_X.pRegister_UL[BAR1][(INPUT_STORE + 4 * Rx_UL) / 4] = Rx_UL < Entry_X.Rx_UL ? uint32_t(SIM_QUARLK_1080P60_RGB) : 0u;
}

void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  SimQuarlHdmiRx_NS::ShadowWritten(HDMI_RECEIVERS, pShared_X, Device_UL, Index_UL);
}

// The audio description of a frame: driver word 2 the audio type (samples),
// words 3 and 4 the audio infoframe (2 channels, 48 kHz).
void StampSet(uint32_t *pDriverWord_UL, uint64_t) {
  pDriverWord_UL[2] = 1;
  pDriverWord_UL[3] = 0x00000D01;
  pDriverWord_UL[4] = 0;
}

// A receiver capturing audio keeps the AES channel status of its input in
// words 5 and 6 (consumer, linear PCM, 48 kHz in byte 3), where the generic
// model keeps LTC words (the test platforms on this model read them); a set
// of another family's output has them rewritten from the link.
void StampReceiver(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t, uint32_t *pDriverWord_UL) {
  if (Rx_UL >= RECEIVERS || !(Device_X.pShadow_UL[RX_CMD_SHADOW_0 + Rx_UL] & RX_CMD_AUDIO))
    return;
  pDriverWord_UL[5] = 0x02000000;
  pDriverWord_UL[6] = 0;
}

bool Capture(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB, uint32_t Bytes_UL,
             uint64_t Frame_ULL, uint32_t *pCaptured_UL) {
  // Audio only where the library enabled it on the receiver (the test
  // platforms of the other suites keep the generic pattern).
  return SimQuarlHdmiRx_NS::CaptureAudio(HDMI_RECEIVERS, Device_X, Rx_UL, DataType_UL, pData_UB, Bytes_UL, Frame_ULL,
                                        pCaptured_UL);
}

bool Mailbox(SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL, MAILBOX_RECORD &Record_X,
             int *pResult_i) {
  const uint32_t Address_UL = Record_X.AddressOrCmd_UL;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  // The receivers' video information, from their inputs.
  if (Record_X.Operation_UL == MAILBOX_OP_READ_WORD) {
    for (uint32_t Rx_UL = 0; Rx_UL < RECEIVERS; ++Rx_UL) {
      const uint32_t First_UL = MBX_INFO_0 + MBX_INFO_STRIDE * Rx_UL;
      if (Address_UL < First_UL || Address_UL >= First_UL + 6)
        continue;
      uint32_t pWords_UL[6];
      VideoInfoWords(InputOf(Device_X, Rx_UL), pWords_UL);
      Record_X.ValueOrNbIn_UL = pWords_UL[Address_UL - First_UL];
      *pResult_i = DRV_STS_SUCCESS;
      return true;
    }
    return false;
  }
  if (Record_X.Operation_UL != MAILBOX_OP_WRITE_WORD || Address_UL != MBX_COMMAND)
    return false;
  const uint32_t Command_UL = Record_X.ValueOrNbIn_UL;
  uint32_t Rx_UL = 0;
  if (IsEdidCommand(Command_UL, &Rx_UL) && Device_X.pRegister_UL[BAR1][(BUSY_STORE + 4 * Rx_UL) / 4] != 0) {
    *pResult_i = DRV_STS_CMD_STS_BIT_ERROR;
    return true;
  }
  SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid()) {
    *pResult_i = DRV_STS_NO_MEM;
    return true;
  }
  uint32_t *pWords_UL = Store_X.State().pMailboxWord_UL;
  pWords_UL[MBX_COMMAND] = Command_UL;
  pWords_UL[MBX_STATUS] = RunArm(Store_X, Command_UL);
  RaiseInterrupt(pShared_X, Device_UL, ARM_INTERRUPT);
  *pResult_i = DRV_STS_SUCCESS;
  return true;
}

} // namespace SimQuarlK_NS
