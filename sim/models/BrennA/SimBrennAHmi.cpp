#include "sim/models/BrennA/SimBrennAHmi.h"

#include "sim/models/Brenn/SimBrennOnBoard.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvProtocol.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "kernel/core/QuarlBufferInfo.h"
#include "sim/core/SimBoardStore.h"
#include "sim/models/SimDvLink.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;
using namespace SimState_NS;
using namespace ScpDvProtocol_NS;

namespace SimBrennAHmi_NS {

namespace {
constexpr uint32_t DRV_CHNTYPE_HDMI_TMDS = 7;
constexpr uint32_t RX_CMD_SHADOW_0 = 7;
constexpr uint32_t BAR1 = 1, TEMPERATURE = 32, TEMPERATURE_CODE = 0x740;
// Global status: the PCIe link fields of a two-lane generation 3 link.
constexpr uint32_t GSTS = 0, GSTS_DEFAULT = 2u << 20 | 3u << 22;
// BAR 1 RECEIVED_AUDIO_STORE + 12n: the audio infoframe input n receives
// from its looped-back output (data bytes 1 to 8, then 1 when there is one).
constexpr uint32_t RECEIVED_AUDIO_STORE = 0xFE00;
uint32_t ReceivedAudioStore(uint32_t Input_UL) { return RECEIVED_AUDIO_STORE + 12 * Input_UL; }
} // namespace

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  InitBrennADevice(Device_X, Entry_X, FEATURES_B, DRV_CHNTYPE_HDMI_TMDS);
}

void InitBrennADevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X, uint32_t FeaturesB_UL,
                      uint32_t ChannelType_UL) {
  uint32_t *p = Device_X.pProperty_UL;
  p[343] = FEATURES_A;
  p[344] = FeaturesB_UL;
  // The genlock tick (interrupt source 55) and the TX0 tick (31), where
  // feature word A announces them (bits 27 and 28).
  Device_X.pTick_X[0] = {1ull << 55, 343, 27};
  Device_X.pTick_X[1] = {1ull << 31, 343, 28};
  p[345] = FPGA_VERSION;
  p[347] = FPGA_VERSION;
  SimModels_NS::SetChannelTypes(p, Entry_X, ChannelType_UL);
  // The buffer packings both its DV starts take: a receiver's checked
  // combination of depth, sampling and colour space that has an AVI colour
  // encoding (4:2:2 8- and 10-bit, big-endian 10-bit, 4:2:2 16-bit, 4:2:0
  // planar and semi-planar 8-bit, 4:4:4 and 4:4:4:4 8-bit, 16-bit RGB).
  SimModels_NS::OfferPackings(p, {0, 2, 4, 8, 10, 11, 12, 17, 18, 19, 28, 30});
  p[350] = 0xFFFFFFFF; // every cable bit sampling
  Device_X.pRegister_UL[BAR1][TEMPERATURE / 4] = TEMPERATURE_CODE;
  Device_X.pRegister_UL[BAR1][GSTS / 4] = GSTS_DEFAULT;
}

// The parameters ROM takes the buffer addresses; every other register is
// the generic device's.
bool Register(const char *, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  return SimBrennOnBoard_NS::RomWrite(pShared_X->pDevice_X[Device_UL], pParam_X, pResult_i);
}
bool ArmCommand(SimDevice &, ARM_COMMAND_RECORD &, int *) { return false; }
void ShadowWritten(SimShared *, uint32_t, uint32_t) {}
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }

// An output plays while its command word (shadow register 19 + n) has the
// channel-enable bit: not while stopped (word 0) nor while only its preload
// is armed (the preload bit alone), so nothing plays before the start that
// follows the preload count.
bool TxHeld(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t) {
  constexpr uint32_t TX_CMD_SHADOW_0 = 19, TX_CMD_ENABLE = 0x1, OUTPUTS = 4;
  return Tx_UL < OUTPUTS &&
         SimModels_NS::NotStarted(pShared_X->pDevice_X[Device_UL].pShadow_UL[TX_CMD_SHADOW_0 + Tx_UL], TX_CMD_ENABLE);
}

// The same DV words as the other HDMI boards: fully captured, audio type,
// audio infoframe and channel status.
void StampSet(uint32_t *pDriverWord_UL, uint64_t) { SimQuarlFHmi_NS::StampDvWords(pDriverWord_UL); }

// A set of an input that receives an output's audio infoframe carries it.
void StampReceiver(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t, uint32_t *pDriverWord_UL) {
  if (Rx_UL >= SimBoardStore_NS::SIM_DV_CHANNELS)
    return;
  const uint32_t *pStore_UL = &Device_X.pRegister_UL[BAR1][ReceivedAudioStore(Rx_UL) / 4];
  if (pStore_UL[2] == 0)
    return;
  pDriverWord_UL[QFDVINFO_AUDIO_INFOFRAME] = pStore_UL[0];
  pDriverWord_UL[QFDVINFO_AUDIO_INFOFRAME + 1] = pStore_UL[1];
}

// The channel status an input reads from the audio it receives: the
// channel-status bits (bit 2 of each entry's flag byte) of channel 0 in the
// 64 frames from the first start of a 192-frame block in the buffer,
// bytes 0 to 7 in driver words 10 and 11. BlockStart tells the board's
// block-start mark in channel 0's flag byte.
void ReadChannelStatus(const uint8_t *pAudio_UB, uint32_t Bytes_UL, uint32_t *pDriverWord_UL,
                       bool (*BlockStart)(uint8_t Flags_UB)) {
  constexpr uint32_t FRAME_BYTES = 32, FLAGS = 3, CS_BIT = 1u << 2, CS_FRAMES = 64;
  const uint32_t Frames_UL = Bytes_UL / FRAME_BYTES;
  for (uint32_t f = 0; f + CS_FRAMES <= Frames_UL; ++f) {
    if (!BlockStart(pAudio_UB[f * FRAME_BYTES + FLAGS]))
      continue;
    uint8_t pStatus_UB[CS_FRAMES / 8] = {};
    for (uint32_t k = 0; k < CS_FRAMES; ++k)
      if (pAudio_UB[(f + k) * FRAME_BYTES + FLAGS] & CS_BIT)
        pStatus_UB[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
    std::memcpy(&pDriverWord_UL[QFDVINFO_AUDIO_CHANNEL_STATUS], pStatus_UB, sizeof(pStatus_UB));
    return;
  }
}

// HDMI: bit 4 of a channel's flag byte marks the first frame of a block.
void ReceiveAudio(const uint8_t *pAudio_UB, uint32_t Bytes_UL, uint32_t *pDriverWord_UL) {
  ReadChannelStatus(pAudio_UB, Bytes_UL, pDriverWord_UL,
                    [](uint8_t Flags_UB) { return (Flags_UB & 0x80) != 0 && (Flags_UB & 0x10) != 0; });
}

bool Capture(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB, uint32_t Bytes_UL,
             uint64_t Frame_ULL, uint32_t *pCaptured_UL) {
  if (DataType_UL != 1 || Rx_UL >= DRVPROP_CHANNEL_COUNT)
    return false;
  return SimQuarlFHmi_NS::CaptureAudio(Device_X, Rx_UL, Device_X.pShadow_UL[RX_CMD_SHADOW_0 + Rx_UL], pData_UB,
                                       Bytes_UL, Frame_ULL, pCaptured_UL);
}

// An output configured for a rate and size plays its frames at that rate
// (words 2 and 9 of the configuration: rate; active width and height).
void OutputConfigured(SimShared *pShared_X, uint32_t Device_UL, const MAILBOX_RECORD &Record_X) {
  if (Record_X.Operation_UL != MAILBOX_OP_COMMAND || Record_X.AddressOrCmd_UL != SCPDV_CMD_TX_SET_CHANNEL_CONFIG ||
      Record_X.ValueOrNbIn_UL < SCPDV_TX_CHANNEL_CONFIG_WORDS)
    return;
  const uint32_t *w = Record_X.pData_UL;
  SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_TX, w[0],
                                   SimQuarlFHmi_NS::StandardOf(w[2] & 0xFF, w[9] & 0xFFFF, w[9] >> 16));
  // Its frame: the totals (word 7) at the pixel clock in kHz (word 10).
  uint64_t Num_ULL = 0, Den_ULL = 0;
  if (SimDvLink_NS::DvPeriod(uint64_t(w[7] & 0xFFFF) * (w[7] >> 16), uint64_t(w[10]) * 1000, 1, &Num_ULL, &Den_ULL))
    SimDvLink_NS::SetOutputPeriod(pShared_X, Device_UL, w[0], Num_ULL, Den_ULL);
}

// The period of a plugged signal: an HDMI input reports its frame period in
// 5 ns units (status word 14); a DisplayPort input its totals (word 7) and
// its pixel clock, the stream clock ratio M/N (words 3 and 4) of the link
// symbol clock (27 MHz times the link-bandwidth code, word 14).
bool HdmiPeriod(const SimBoardStore_NS::SimDvInput &In_X, uint64_t *pNum_ULL, uint64_t *pDen_ULL) {
  const uint32_t Totals_UL = In_X.pStatus_UL[6];
  const uint64_t Pixels_ULL = uint64_t(Totals_UL & 0xFFFF) * (Totals_UL >> 16);
  return SimDvLink_NS::DvPeriod(Pixels_ULL, Pixels_ULL * 1000000000ull, uint64_t(In_X.pStatus_UL[13]) * 5, pNum_ULL,
                                pDen_ULL);
}
bool DisplayPortPeriod(const SimBoardStore_NS::SimDvInput &In_X, uint64_t *pNum_ULL, uint64_t *pDen_ULL) {
  const uint32_t Totals_UL = In_X.pStatus_UL[6];
  return SimDvLink_NS::DvPeriod(uint64_t(Totals_UL & 0xFFFF) * (Totals_UL >> 16),
                                uint64_t(In_X.pStatus_UL[2]) * In_X.pStatus_UL[13] * 27000000ull,
                                In_X.pStatus_UL[3], pNum_ULL, pDen_ULL);
}

// An output looped back to the input of its number sends its infoframes to
// that input (SimBoardStore_NS::LinkInfoFrame); the audio infoframe also
// reaches the sets the input captures.
void InfoFrameLooped(SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
                     const MAILBOX_RECORD &Record_X) {
  using namespace SimBoardStore_NS;
  uint32_t Output_UL = 0;
  SIM_DV_INFOFRAME Kind_E = SIM_DV_INFOFRAME_COUNT;
  SimDvInfoFrame Frame_X{};
  if (!LinkInfoFrame(Record_X, &Output_UL, &Kind_E, &Frame_X))
    return;
  // Transmit channel n is output n; another family's input may be wired to it.
  SimDvLink_NS::SendInfoFrame(pShared_X, pNamespace_c, Device_UL, Output_UL, Kind_E, Frame_X);
  const SimStreamDevice &Stream_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  if (Output_UL >= SIM_DV_CHANNELS || Output_UL >= DRVPROP_CHANNEL_COUNT ||
      Stream_X.pRxLoopback_UL[Output_UL] != Output_UL + 1 || Stream_X.pRxLoopbackDevice_UL[Output_UL] != 0)
    return;
  CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (Store_X.IsValid())
    Store_X.State().Dv_X.pInput_X[Output_UL].pInfoFrame_X[Kind_E] = Frame_X;
  if (Kind_E == SIM_DV_INFOFRAME_AUDIO) {
    uint32_t *pStore_UL = &pShared_X->pDevice_X[Device_UL].pRegister_UL[BAR1][ReceivedAudioStore(Output_UL) / 4];
    std::memcpy(pStore_UL, Frame_X.pData_UB + 1, 8);
    pStore_UL[2] = 1;
  }
}

bool Mailbox(SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL, MAILBOX_RECORD &Record_X,
             int *pResult_i) {
  OutputConfigured(pShared_X, Device_UL, Record_X);
  InfoFrameLooped(pShared_X, pNamespace_c, Device_UL, Record_X);
  const bool Dp_B = std::strcmp(pShared_X->pDevice_X[Device_UL].pDriverName_c, "zento-brenna-dp") == 0;
  return SimQuarlFHmi_NS::InputMailbox(pShared_X, Device_UL, Record_X, pResult_i, 0,
                                       Dp_B ? DisplayPortPeriod : HdmiPeriod);
}

} // namespace SimBrennAHmi_NS
