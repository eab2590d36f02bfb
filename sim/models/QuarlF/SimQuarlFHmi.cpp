/*
 * Extends the QuarlF device with HDMI inputs on the receive channels from FIRST_INPUT up, handing
 * SDI channels and register access to SimQuarlF_NS. PlugInput describes a signal in an input's
 * status words. A capture start passing through the mailbox then stores the requested rate in BAR
 * 1 and sets the channel's standard and period. Capture later reads that stored rate to size the
 * audio, so an input that was never started delivers no samples. Captured HDMI sets get their own
 * driver words through StampReceiver.
 */
#include "sim/models/QuarlF/SimQuarlFHmi.h"

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvProtocol.h"
#include "kernel/core/QuarlBufferInfo.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/QuarlF/SimQuarlF.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimNamedObjects.h"
#include "sim/models/SimDvLink.h"

#include <cstring>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;
using namespace SimState_NS;
using namespace ScpDvProtocol_NS;

namespace SimQuarlFHmi_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t DRV_CHNTYPE_HDMI_TMDS = 7;
// Indexed by receive channel, not by controller input: channel 5 (input 1) has its command word in
// shadow 26.
constexpr uint32_t RX_CMD_SHADOW_0 = 21;
constexpr uint32_t RX_CMD_AUDIO = 0x4;
constexpr uint32_t AUDIO_RATE_HZ = 48000;
constexpr uint32_t HDMI_MODE = 0x8;

// The rows below are positional initialisers, so a field added or moved here has to be matched in
// each of them.
struct SIGNAL_ROW {
  uint32_t Hdmi_B, SamplingCode_UL, DepthCode_UL, Rate_UL;
  uint32_t Width_UL, Height_UL, TotalWidth_UL, TotalHeight_UL, HSync_UL, VSync_UL, ClockHz_UL;
  uint8_t AviPb1_UB, AviPb2_UB; // colour format, colorimetry
};
// Indexed directly by SIM_QUARLF_HMI_INPUT, so the row order must follow that enum. Clock and
// totals have to agree, since ClockPeriod derives the frame period from them: 2200 x 1125 x 60 =
// 148500000.
constexpr SIGNAL_ROW SIGNALS[] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 1, 60, 1920, 1080, 2200, 1125, 44, 5, 148500000, 0x00, 0x00},
    {1, 2, 2, 30, 3840, 2160, 4400, 2250, 88, 10, 297000000, 0x20, 0x80},
    {0, 0, 1, 60, 1920, 1080, 2200, 1125, 44, 5, 148500000, 0x00, 0x00},
};

bool IsEdidCommand(uint32_t Cmd_UL) { return Cmd_UL == SCPDV_CMD_RX_GET_EDID || Cmd_UL == SCPDV_CMD_RX_SET_EDID; }

} // namespace

// Rate and size must both match: 1920x1080 at 50 gives 21, while the same size at 30 gives
// SIM_STD_NONE.
int32_t StandardOf(uint32_t Rate_UL, uint32_t Width_UL, uint32_t Height_UL) {
  if (Width_UL == 1920 && Height_UL == 1080)
    return Rate_UL == 60 ? 19 : Rate_UL == 50 ? 21 : SIM_STD_NONE;
  if (Width_UL == 3840 && Height_UL == 2160 && Rate_UL == 30)
    return 1;
  return SIM_STD_NONE;
}

void PlugInput(SimBoardStore_NS::SimDvInput &In_X, uint32_t Signal_UL) {
  // An unknown signal borrows row 0 only to keep the reference valid; the function returns before
  // using it.
  const SIGNAL_ROW &R_X = SIGNALS[Signal_UL < std::size(SIGNALS) ? Signal_UL : 0];
  // Everything is cleared first, so unplugging or changing signal leaves no status word or
  // infoframe of the previous one.
  std::memset(In_X.pStatus_UL, 0, sizeof(In_X.pStatus_UL));
  for (auto &Frame_X : In_X.pInfoFrame_X)
    Frame_X = SimBoardStore_NS::SimDvInfoFrame{};
  if (Signal_UL == SIM_QUARLF_HMI_UNPLUGGED || Signal_UL >= std::size(SIGNALS))
    return;
  // Status words count from 1 here, while ClockPeriod and InputMailbox's callers index pStatus_UL
  // from 0: word 7 is pStatus_UL[6]. The low byte of word 1 is non-zero while a signal is present.
  In_X.StatusWord(1) = 1 | R_X.SamplingCode_UL << 8 | R_X.DepthCode_UL << 16;
  In_X.StatusWord(2) = R_X.Rate_UL | (R_X.Hdmi_B ? HDMI_MODE : 0) << 16;
  In_X.StatusWord(5) = R_X.HSync_UL | 1u << 24;
  In_X.StatusWord(6) = R_X.VSync_UL | 1u << 24;
  In_X.StatusWord(7) = R_X.TotalWidth_UL | R_X.TotalHeight_UL << 16;
  // Horizontal values sit in the low half and vertical ones in the high half. For 1080p60 the
  // totals are 2200 and 1125, which leaves a blanking of 280 and 45 in the next word.
  In_X.StatusWord(8) = (R_X.TotalWidth_UL - R_X.Width_UL) | (R_X.TotalHeight_UL - R_X.Height_UL) << 16;
  In_X.StatusWord(9) = R_X.Width_UL | R_X.Height_UL << 16;
  In_X.StatusWord(14) = R_X.ClockHz_UL;
  if (!R_X.Hdmi_B)
    return;
  SimBoardStore_NS::SimDvInfoFrame &Avi_X = In_X.pInfoFrame_X[SimBoardStore_NS::SIM_DV_INFOFRAME_AVI];
  Avi_X.Valid_UL = 1;
  Avi_X.pHeader_UB[0] = 0x82;
  Avi_X.pHeader_UB[1] = 2;
  Avi_X.pHeader_UB[2] = 13;
  Avi_X.pData_UB[1] = R_X.AviPb1_UB;
  Avi_X.pData_UB[2] = R_X.AviPb2_UB;
  uint32_t Sum_UL = 0x82 + 2 + 13;
  for (uint32_t i = 1; i <= 13; ++i)
    Sum_UL += Avi_X.pData_UB[i];
  // The checksum makes header and payload bytes add up to 0 modulo 256. For the 2160p30 signal the
  // sum is 0x91 + 0x20 + 0x80 = 0x131, so byte 0 becomes 0x100 - 0x31 = 0xCF.
  Avi_X.pData_UB[0] = static_cast<uint8_t>(0x100 - (Sum_UL & 0xFF));
}

void InitDevice(SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  // Runs first so that nothing it writes can replace the HDMI channel types set below.
  SimQuarlF_NS::InitDevice(Device_X, Entry_X);
  for (uint32_t c = FIRST_INPUT; c < Entry_X.Rx_UL && c < DRVPROP_CHANNEL_COUNT; ++c)
    Device_X.pProperty_UL[DRVPROP_RX_CHANNEL_TYPE_0 + c] = DRV_CHNTYPE_HDMI_TMDS;
  // Its SDI channels' packings and its HDMI inputs'.
  SimQuarlF_NS::OfferBoardPackings(Device_X.pProperty_UL, true);
}

bool Register(const char *pNamespace_c, SimShared *pShared_X, uint32_t Device_UL, IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
              int *pResult_i) {
  return SimQuarlF_NS::Register(pNamespace_c, pShared_X, Device_UL, pParam_X, pResult_i);
}
bool ArmCommand(SimDevice &, ARM_COMMAND_RECORD &, int *) { return false; }
void ShadowWritten(SimShared *pShared_X, uint32_t Device_UL, uint32_t Index_UL) {
  SimQuarlF_NS::ShadowWritten(pShared_X, Device_UL, Index_UL);
}
uint32_t TxChannel(const uint32_t *pUserParam_UL) { return pUserParam_UL[2]; }
// Its transmitters are the QuarlF device's SDI ones.
bool TxHeld(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL) {
  return SimQuarlF_NS::TxHeld(pShared_X, Device_UL, Tx_UL, TimeNs_ULL);
}

// A set of an SDI channel carries the words of the QuarlF device's sets; an
// HDMI input's set gets its DV words when its receiver stamps it.
void StampSet(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL) { SimQuarlF_NS::StampSet(pDriverWord_UL, Ticks_ULL); }

// Receivers from FIRST_INPUT up use the DV layout, whose sub-frame index StampDvWords leaves to
// its caller.
void StampReceiver(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL, uint32_t *pDriverWord_UL) {
  if (Rx_UL < FIRST_INPUT) {
    SimQuarlF_NS::StampReceiver(Device_X, Rx_UL, SubFrame_UL, pDriverWord_UL);
    return;
  }
  // The DV layout has no board time and no fully-captured word at 132.
  StampDvWords(pDriverWord_UL);
  pDriverWord_UL[QFDVINFO_SUBFRAME] = SubFrame_UL;
  pDriverWord_UL[QFINFO_FULLY_CAPTURED] = 0;
}
bool LinkFields(const SimDevice &Device_X, uint32_t Rx_UL) {
  return Rx_UL < FIRST_INPUT && SimQuarlF_NS::LinkFields(Device_X, Rx_UL);
}

// The DV words of a set, where the kernel driver's board object and the
// driver core's DV handling write them (kernel/core/QuarlBufferInfo.h): the
// device's LTC (low and high halves, information byte), always captured
// whole, the audio type, infoframe and channel status.
void StampDvWords(uint32_t *pDriverWord_UL) {
  // All three source words are read before the first write, so the copy holds even if the two
  // layouts overlap.
  const uint32_t Low_UL = pDriverWord_UL[SIM_DRIVER_WORD_LTC_LOW], High_UL = pDriverWord_UL[SIM_DRIVER_WORD_LTC_HIGH];
  const uint32_t Info_UL = pDriverWord_UL[SIM_DRIVER_WORD_LTC_INFO];
  pDriverWord_UL[QFDVINFO_LTC_LOW] = Low_UL;
  pDriverWord_UL[QFDVINFO_LTC_HIGH] = High_UL;
  pDriverWord_UL[QFDVINFO_LTC_STATUS] = Info_UL;
  pDriverWord_UL[QFDVINFO_FULLY_CAPTURED] = 1;
  pDriverWord_UL[QFDVINFO_AUDIO_TYPE] = AUDIO_TYPE;
  pDriverWord_UL[QFDVINFO_AUDIO_INFOFRAME] = AUDIO_INFOFRAME_0;
  pDriverWord_UL[QFDVINFO_AUDIO_INFOFRAME + 1] = 0;
  pDriverWord_UL[QFDVINFO_AUDIO_CHANNEL_STATUS] = AUDIO_CHANNEL_STATUS_0;
  pDriverWord_UL[QFDVINFO_AUDIO_CHANNEL_STATUS + 1] = 0;
}

bool Capture(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB, uint32_t Bytes_UL,
             uint64_t Frame_ULL, uint32_t *pCaptured_UL) {
  // The upper channel bound also protects the shadow index below.
  if (DataType_UL != 1 || Rx_UL < FIRST_INPUT || Rx_UL >= DRVPROP_CHANNEL_COUNT)
    return false;
  return CaptureAudio(Device_X, Rx_UL - FIRST_INPUT, Device_X.pShadow_UL[RX_CMD_SHADOW_0 + Rx_UL], pData_UB, Bytes_UL,
                      Frame_ULL, pCaptured_UL);
}

// Returns false when the audio bit is clear or the input does not exist. With audio enabled but no
// rate stored, it returns true with 0 bytes captured.
bool CaptureAudio(const SimDevice &Device_X, uint32_t Input_UL, uint32_t RxCmd_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL) {
  if (!(RxCmd_UL & RX_CMD_AUDIO) || Input_UL >= SimBoardStore_NS::SIM_DV_CHANNELS)
    return false;
  const uint32_t Rate_UL = Device_X.pRegister_UL[BAR1][(RATE_STORE + 4 * Input_UL) / 4];
  // Two samples per 48 kHz period over one frame: at 60 Hz 2 x 800 = 1600 samples, or 6400 bytes.
  // The division drops any remainder.
  const uint32_t Samples_UL = Rate_UL != 0 ? 2 * (AUDIO_RATE_HZ / Rate_UL) : 0;
  // A short buffer is filled with whole 32-bit samples only; 1002 bytes take 250 samples.
  const uint32_t Count_UL = Samples_UL * 4 <= Bytes_UL ? Samples_UL : Bytes_UL / 4;
  for (uint32_t i = 0; i < Count_UL; ++i) {
    const uint32_t Sample_UL = AudioSample(Frame_ULL, i);
    // Copied bytewise because the buffer need not be aligned for 32-bit words.
    std::memcpy(pData_UB + 4 * i, &Sample_UL, 4);
  }
  *pCaptured_UL = Count_UL * 4;
  return true;
}

bool Mailbox(SimShared *pShared_X, const char *, uint32_t Device_UL, MAILBOX_RECORD &Record_X, int *pResult_i) {
  return InputMailbox(pShared_X, Device_UL, Record_X, pResult_i, FIRST_INPUT, ClockPeriod);
}

// The frame lasts its total pixels divided by the pixel clock: 2200 x 1125 = 2475000 at 148500000
// Hz is 1/60 s.
bool ClockPeriod(const SimBoardStore_NS::SimDvInput &In_X, uint64_t *pNum_ULL, uint64_t *pDen_ULL) {
  const uint32_t Totals_UL = In_X.pStatus_UL[6];
  return SimDvLink_NS::DvPeriod(uint64_t(Totals_UL & 0xFFFF) * (Totals_UL >> 16), In_X.pStatus_UL[13], 1, pNum_ULL,
                                pDen_ULL);
}

// Returns true only for the E-EDID command it refuses itself. A capture start is merely observed
// and still returns false, so that the generic controller handles it too.
bool InputMailbox(SimShared *pShared_X, uint32_t Device_UL, MAILBOX_RECORD &Record_X, int *pResult_i,
                  uint32_t FirstChannel_UL, PLUGGED_PERIOD PluggedPeriod) {
  // At least one input word is needed, because word 0 names the controller input.
  if (Record_X.Operation_UL != MAILBOX_OP_COMMAND || Record_X.ValueOrNbIn_UL < 1)
    return false;
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  const uint32_t Cmd_UL = Record_X.AddressOrCmd_UL;
  const uint32_t Input_UL = Record_X.pData_UL[0];
  if (Input_UL >= SimBoardStore_NS::SIM_DV_CHANNELS)
    return false; // not an input command (an infoframe record with its flag byte, for one)
  if (IsEdidCommand(Cmd_UL) && Device_X.pRegister_UL[BAR1][(BUSY_STORE + 4 * Input_UL) / 4] != 0) {
    *pResult_i = DRV_STS_CMD_STS_BIT_ERROR;
    return true;
  }
  // A capture start names the rate and size it expects: its frames come at
  // that rate. The controller still stores the settings.
  if (Cmd_UL == SCPDV_CMD_RX_SET_CHANNEL_STATUS && Record_X.ValueOrNbIn_UL >= SCPDV_RX_SET_CHANNEL_STATUS_IN_WORDS) {
    const uint32_t Rate_UL = Record_X.pData_UL[1] & 0xFF;
    // Stored even when no standard matches the size, since the audio is paced by the rate alone.
    Device_X.pRegister_UL[BAR1][(RATE_STORE + 4 * Input_UL) / 4] = Rate_UL;
    SimStream_NS::SetChannelStandard(pShared_X, Device_UL, BUFQ_DIRECTION_RX, FirstChannel_UL + Input_UL,
                                     StandardOf(Rate_UL, Record_X.pData_UL[2], Record_X.pData_UL[3]));
    uint64_t Num_ULL = 0, Den_ULL = 0;
    SimBoardStore_NS::CSimBoardStore Store_X(CurrentNamespace(), Device_UL);
    // Without a usable plugged signal both values are reset to 0, which discards anything partly
    // filled in. PlugInput sets no period itself, so a signal plugged after the start counts from
    // the next start.
    if (!Store_X.IsValid() || !PluggedPeriod(Store_X.State().Dv_X.pInput_X[Input_UL], &Num_ULL, &Den_ULL))
      Num_ULL = Den_ULL = 0;
    SimDvLink_NS::SetInputPeriod(pShared_X, Device_UL, FirstChannel_UL + Input_UL, Num_ULL, Den_ULL);
  }
  return false;
}

// The receivers below the first HDMI input are SDI.
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  return Context_X.Rx_UL < FIRST_INPUT &&
         SimQuarlF_NS::CaptureFrame(Context_X, DataType_UL, pData_UB, Bytes_UL, pCaptured_UL);
}

} // namespace SimQuarlFHmi_NS
