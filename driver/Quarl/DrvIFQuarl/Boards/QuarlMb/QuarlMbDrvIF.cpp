/*
 * Runs the video, audio and ancillary channels of an IP board: it starts and stops them, places
 * their on-board buffers and reads their status. A start checks its arguments, sends configuration
 * records with MailboxCommand_Set, makes them take effect with MailboxCommand_Apply, and writes
 * the channel's command register last. A stop clears that register before it sends disabled
 * records. Buffer addresses and status values go through register pairs, where a selector must be
 * written before the address or value it refers to. Most methods return a driver status, and the
 * first failure is the one reported.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMb/QuarlMbDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreLowLatency.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace CQuarlMDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlMbDrvIF_NS {

namespace {
constexpr uint32_t BAR1 = 1;
// Index of the driver property cached in mFeatures_UL, read at construction and again on each
// successful property reload.
constexpr uint32_t FEATURE_PROPERTY = 370;
// Bit of QUARLMB_REG_STATUS that WaitStatusWindow polls; the window's data may be read once it is
// 0.
constexpr uint32_t WINDOW_BUSY_BIT = 0x200;
// A status window answers within microseconds on a board.
constexpr auto WINDOW_WAIT_LIMIT = std::chrono::milliseconds(100);
constexpr uint32_t RX_START_SETTLE_MS = 1000;
// Byte position of the audio size within the caller's buffer information block.
constexpr uint32_t BUFFER_INFO_AUDIO_SIZE_OFFSET = 0x1EC;
// Byte position of the first on-board address within the queue parameter block;
// Helper_FillOnBoardAddresses lays out the rest from here.
constexpr uint32_t QUEUE_PARAM_ADDRESS_OFFSET = 0x314;
constexpr uint32_t MIB = 1u << 20;

// IP_DATA_TYPE_ALL counts as containing audio, and likewise ancillary data below, so callers need
// no separate case for it.
bool HasAudio(uint32_t DataType_UL) { return DataType_UL == IP_DATA_TYPE_AUDIO || DataType_UL == IP_DATA_TYPE_ALL; }
bool HasAnc(uint32_t DataType_UL) { return DataType_UL == IP_DATA_TYPE_ANC || DataType_UL == IP_DATA_TYPE_ALL; }
// The result can be null. The start methods check it before anything is sent; SendRxEssences and
// SendTxEssences dereference it directly and depend on that check.
const IP_2110_20_VIDEOSTD_CHARACTERISTICS *Row(uint32_t Standard_UL) {
  return IP_GetVidStdCharacteristics(static_cast<IP_2110_20_VIDEOSTD>(Standard_UL));
}
} // namespace

CQuarlMbDrvIF::CQuarlMbDrvIF(const BoardDescription &Board_X)
    : CQuarlMDrvIF(Board_X, CDriverDescription(QUARLMB_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLMB_MODEL_NUMBER,
                                               QUARLMB_DRIVER_NAME)) {
  // Without an opened board there is no property to read, so mFeatures_UL keeps its initial value.
  if (BoardIsOpened())
    DriverProperty_GetValue(FEATURE_PROPERTY, &mFeatures_UL);
}

CQuarlMbDrvIF::~CQuarlMbDrvIF() = default;

uint32_t CQuarlMbDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(QUARLMB_DRIVER_NAME, QUARLMB_MODEL_NUMBER); }

uint32_t CQuarlMbDrvIF::Board_LoadDriverProperties() {
  // The board information first, so that a MicroBlaze upgrade's reload
  // refreshes the cached revision too.
  const uint32_t Status_UL = CQuarlMDrvIF::Board_LoadDriverProperties();
  // When the base class fails, its status is returned and mFeatures_UL keeps the value it had.
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  DriverProperty_GetValue(FEATURE_PROPERTY, &mFeatures_UL);
  return DriverStatus();
}

// ---- Channel commands ----------------------------------------------------------------------

uint32_t CQuarlMbDrvIF::FillRxCmd(uint32_t, const RX_CHANNEL_START_PARAM &P, uint32_t *pCommand_UL) {
  // The bits are ORed into the caller's value. Channel_Rx_Start passes the register's present
  // content, so bits already set there remain. A refused argument leaves the value as it was.
  ZEP_OPERATION;
  DBG_DEBUG("Data Format:%08xh", P.Packing_UL);
  DBG_DEBUG("Data Type:%08xh", P.DataType_UL);
  if (P.Packing_UL > 1)
    return DRV_STS_BAD_ARG;
  // Indexed by data type, so IP_DATA_TYPE_ALL must not exceed 4. The last entry is the union of
  // the others. Type 4 with packing 1 adds 0x100, 0x20 and 0x17, which makes 0x137.
  static constexpr uint32_t kBits[] = {0x01, 0x03, 0x05, 0x11, 0x17};
  if (P.DataType_UL > IP_DATA_TYPE_ALL) {
    ZEP_ERROR("Unsupported data type (%08xh)\n", P.DataType_UL);
    return DRV_STS_BAD_ARG;
  }
  *pCommand_UL |= 0x100 | (P.Packing_UL == 1 ? 0x20 : 0) | kBits[P.DataType_UL];
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlMbDrvIF::FillTxCmd(uint32_t, const TX_CHANNEL_START_PARAM &P, uint32_t *pCommand_UL) {
  ZEP_OPERATION;
  // Indexed by data type like the receive table, but with different bits; 0x0F is the union of the
  // three entries before it. Type 4 with packing 1 and no preload or flag gives 0x20F.
  static constexpr uint32_t kBits[] = {0, 0x03, 0x05, 0x09, 0x0F};
  if (P.DataType_UL < IP_DATA_TYPE_VIDEO || P.DataType_UL > IP_DATA_TYPE_ALL) {
    ZEP_ERROR("Invalid data type\n");
    return DRV_STS_BAD_ARG;
  }
  if (P.Packing_UL > 1) {
    ZEP_ERROR("Invalid data format\n");
    return DRV_STS_BAD_ARG;
  }
  *pCommand_UL |= kBits[P.DataType_UL] | (P.Preload_UL ? QUARLMB_PREENGAGE_BIT : 0) | (P.Flag_UL ? 0x800000 : 0) |
                  (P.Packing_UL == 1 ? 0x200 : 0);
  return DRV_STS_SUCCESS;
}

// Sets the same bit that FillTxCmd includes when Preload_UL is nonzero, here on a command that has
// already been written.
uint32_t CQuarlMbDrvIF::Channel_Tx_EngagePreload(uint32_t Channel_UL) {
  ZEP_OPERATION;
  uint32_t Value_UL = 0;
  const uint32_t Status_UL = ShadowReg32_SetBit(GetTXCMDIdx(Channel_UL), QUARLMB_PREENGAGE_BIT, &Value_UL);
  DBG_INFO("%s TX%dCMD:%08xh", __func__, static_cast<int>(Channel_UL), QUARLMB_PREENGAGE_BIT);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

// Shared by the enable and disable calls. Bit 0 of the mask is the one acted on: a mask of 0x6
// changes no register and still returns the driver status.
uint32_t CQuarlMbDrvIF::RxVideoBit(uint32_t Channel_UL, uint32_t Mask_UL, bool Enable_B) {
  ZEP_HELPER;
  const uint32_t Index_UL = GetRXCMDIdx(Channel_UL);
  // 0xFFFFFFFF stands for a channel without a command register, so it must be refused before it is
  // used as a shadow register index.
  if (Channel_UL >= Board_GetInfo().NbPhysicalRx_UB || Index_UL == 0xFFFFFFFF) {
    ZEP_ERROR("Invalid Channel Index\n");
    return DRV_STS_BAD_ARG;
  }
  if (Mask_UL & 0x1) {
    uint32_t Value_UL = 0;
    const uint32_t Status_UL = Enable_B ? ShadowReg32_SetBit(Index_UL, QUARLMB_RX_VIDEO_BIT, &Value_UL)
                                        : ShadowReg32_ClrBit(Index_UL, QUARLMB_RX_VIDEO_BIT, &Value_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  return DriverStatus();
}
uint32_t CQuarlMbDrvIF::Channel_Rx_EnableDataType(uint32_t Channel_UL, uint32_t Mask_UL) {
  ZEP_OPERATION;
  return RxVideoBit(Channel_UL, Mask_UL, true);
}
uint32_t CQuarlMbDrvIF::Channel_Rx_DisableDataType(uint32_t Channel_UL, uint32_t Mask_UL) {
  ZEP_OPERATION;
  return RxVideoBit(Channel_UL, Mask_UL, false);
}

// Makes the records sent by SendRxEssences take effect, in the same order: audio, ancillary, then
// video. The apply records carry just the channel, in byte 0. Video is applied for every data
// type, and a failure skips the steps after it.
uint32_t CQuarlMbDrvIF::ApplyRxAllEssensesConfig(uint32_t Channel_UL, uint32_t DataType_UL) {
  uint32_t Status_UL = DRV_STS_SUCCESS;
  if (HasAudio(DataType_UL)) {
    Internal_RX_IP_Audio_Config R;
    R.Byte(0, Channel_UL);
    if ((Status_UL = MailboxCommand_Apply(QUARLMB_OP_RX_AUDIO_APPLY, R)) != DRV_STS_SUCCESS)
      return Status_UL;
  }
  if (HasAnc(DataType_UL)) {
    Internal_RX_IP_ANC_Config R;
    R.Byte(0, Channel_UL);
    if ((Status_UL = MailboxCommand_Apply(QUARLMB_OP_RX_ANC_APPLY, R)) != DRV_STS_SUCCESS)
      return Status_UL;
  }
  Internal_RX_IP_Video_Config R;
  R.Byte(0, Channel_UL);
  return MailboxCommand_Apply(QUARLMB_OP_RX_VIDEO_APPLY, R);
}

// Transmit applies video first, then audio and ancillary data if the type includes them, matching
// the order of SendTxEssences. After a failure the remaining conditions are false, so nothing more
// is sent.
uint32_t CQuarlMbDrvIF::ApplyTxAllEssensesConfig(uint32_t Channel_UL, uint32_t DataType_UL) {
  Internal_TX_IP_Video_Config V;
  V.Byte(0, Channel_UL);
  uint32_t Status_UL = MailboxCommand_Apply(QUARLMB_OP_TX_VIDEO_APPLY, V);
  if (Status_UL == DRV_STS_SUCCESS && HasAudio(DataType_UL)) {
    Internal_TX_IP_Audio_Config R;
    R.Byte(0, Channel_UL);
    Status_UL = MailboxCommand_Apply(QUARLMB_OP_TX_AUDIO_APPLY, R);
  }
  if (Status_UL == DRV_STS_SUCCESS && HasAnc(DataType_UL)) {
    Internal_TX_IP_ANC_Config R;
    R.Byte(0, Channel_UL);
    Status_UL = MailboxCommand_Apply(QUARLMB_OP_TX_ANC_APPLY, R);
  }
  return Status_UL;
}

// Sends one apply per essence for a single port, with port, channel and essence in bytes 1, 2 and
// 3. Video is always included; a redundant stream needs a second call with the other port.
uint32_t CQuarlMbDrvIF::ApplyTxEthernetHeaderConfig(uint32_t Port_UL, uint32_t Channel_UL, uint32_t DataType_UL) {
  auto Apply = [&](uint32_t Essence_UL) {
    Internal_NET_TX_EthernetHeader_Config R;
    R.Byte(1, Port_UL);
    R.Byte(2, Channel_UL);
    R.Byte(3, Essence_UL);
    return MailboxCommand_Apply(QUARLMB_OP_TX_HEADER_APPLY, R);
  };
  uint32_t Status_UL = Apply(QUARLMB_ESSENCE_VIDEO);
  if (Status_UL == DRV_STS_SUCCESS && HasAudio(DataType_UL))
    Status_UL = Apply(QUARLMB_ESSENCE_AUDIO);
  if (Status_UL == DRV_STS_SUCCESS && HasAnc(DataType_UL))
    Status_UL = Apply(QUARLMB_ESSENCE_ANC);
  return Status_UL;
}

uint32_t CQuarlMbDrvIF::SendRxEssences(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM *pParam_X) {
  // A stop (no parameters) sends the records with only the channel set.
  if (pParam_X == nullptr)
    return SendDisabledEssences<Internal_RX_IP_Video_Config, Internal_RX_IP_Audio_Config, Internal_RX_IP_ANC_Config>(
        Channel_UL, QUARLMB_OP_RX_VIDEO, QUARLMB_OP_RX_AUDIO, QUARLMB_OP_RX_ANC, false);
  // Relies on Channel_Rx_Start having found this standard in the table; another caller must check
  // it first.
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row_X = *Row(pParam_X->VideoStandard_UL);
  uint32_t Status_UL = DRV_STS_SUCCESS;
  // The status is assigned only when the data type includes the essence. Otherwise the condition
  // ends early and the status stays at success.
  if (HasAudio(pParam_X->DataType_UL) &&
      (Status_UL = MailboxCommand_Set(QUARLMB_OP_RX_AUDIO, MakeRxAudio(Channel_UL, 1, pParam_X->AudioNbChannels_UL,
                                                                        pParam_X->AudioFormat_UL))) != DRV_STS_SUCCESS)
    return Status_UL;
  if (HasAnc(pParam_X->DataType_UL) &&
      (Status_UL = MailboxCommand_Set(QUARLMB_OP_RX_ANC, MakeRxAnc(Channel_UL, 1, Row_X.TotalSamples))) !=
          DRV_STS_SUCCESS)
    return Status_UL;
  return MailboxCommand_Set(QUARLMB_OP_RX_VIDEO, MakeRxVideo(Channel_UL, 1, pParam_X->Depth_UL == 1, Row_X));
}

uint32_t CQuarlMbDrvIF::SendTxEssences(uint32_t Channel_UL, const TX_CHANNEL_START_PARAM *pParam_X) {
  // As for receive, a null parameter means stop, and all three essences are sent disabled whatever
  // the channel carried.
  if (pParam_X == nullptr)
    return SendDisabledEssences<Internal_TX_IP_Video_Config, Internal_TX_IP_Audio_Config, Internal_TX_IP_ANC_Config>(
        Channel_UL, QUARLMB_OP_TX_VIDEO, QUARLMB_OP_TX_AUDIO, QUARLMB_OP_TX_ANC, true);
  const TX_CHANNEL_START_PARAM &P = *pParam_X;
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row_X = *Row(P.VideoStandard_UL);
  // The values are matched by position, so their order must follow the members of TX_VIDEO. The
  // last becomes true only for Depth_UL equal to 1.
  const TX_VIDEO Video_X{P.TrafficShaping_UL, P.VideoPayloadType_UL, P.VideoSsrc_UL, P.TrOffset_UL, P.Depth_UL == 1};
  uint32_t Status_UL = MailboxCommand_Set(QUARLMB_OP_TX_VIDEO, MakeTxVideo(Channel_UL, 1, Video_X, Row_X));
  if (Status_UL == DRV_STS_SUCCESS && HasAudio(P.DataType_UL))
    Status_UL = MailboxCommand_Set(QUARLMB_OP_TX_AUDIO,
                                   MakeTxAudio(Channel_UL, 1, P.AudioNbChannels_UL, P.AudioFormat_UL,
                                               P.AudioSamplingRate_UL, P.AudioPacketTime_UL, P.AudioPayloadType_UL,
                                               P.AudioSsrc_UL));
  // The ancillary record takes its scan type and first-field line count from the video standard,
  // so it depends on the same table row as the video.
  if (Status_UL == DRV_STS_SUCCESS && HasAnc(P.DataType_UL))
    Status_UL = MailboxCommand_Set(QUARLMB_OP_TX_ANC, MakeTxAnc(Channel_UL, 1, Row_X.Progressive_B, Row_X.Field1Lines,
                                                                P.AncPayloadType_UL, P.AncSsrc_UL));
  return Status_UL;
}

// Works in a fixed order: check the arguments, send and apply the timing record, send and apply
// the essences, wait for the receivers, set the status bits, then write the command. A failure
// returns at once and undoes nothing, but the new command has then not been written.
uint32_t CQuarlMbDrvIF::Channel_Rx_Start(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM &P) {
  ZEP_OPERATION;
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow_X = Row(P.VideoStandard_UL);
  if (pRow_X == nullptr)
    return DRV_STS_BAD_ARG;
  const uint32_t Index_UL = GetRXCMDIdx(Channel_UL);
  uint32_t Command_UL = 0;
  // An invalid index must not reach ShadowReg32_Get, so it yields an error status without a read.
  // The next test lets that case pass on purpose, and the channel check below logs it. The cast
  // gives both arms of the conditional the same type.
  uint32_t Status_UL = Index_UL == 0xFFFFFFFF ? uint32_t(DRV_STS_BAD_ARG) : ShadowReg32_Get(Index_UL, &Command_UL);
  if (Status_UL != DRV_STS_SUCCESS && Index_UL != 0xFFFFFFFF)
    return Status_UL;
  if (Channel_UL >= Board_GetInfo().NbPhysicalRx_UB || Index_UL == 0xFFFFFFFF) {
    ZEP_ERROR("Invalid Channel Index\n");
    return DRV_STS_BAD_ARG;
  }
  if ((Status_UL = FillRxCmd(Channel_UL, P, &Command_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  // Receive has no traffic shaping parameter and passes 0 where Channel_Tx_Start passes its own
  // value.
  const Internal_TX_IP_SMPTE2059_Config Timing_X = MakeSmpte2059(Channel_UL, 0, P.Depth_UL == 1, *pRow_X);
  // The chain stops at the first failure, and Status_UL then holds its code. Each Set must come
  // before its Apply, which acts on the settings just sent.
  if ((Status_UL = MailboxCommand_Set(QUARLMB_OP_SMPTE2059, Timing_X)) != DRV_STS_SUCCESS ||
      (Status_UL = MailboxCommand_Apply(QUARLMB_OP_SMPTE2059_APPLY, Timing_X)) != DRV_STS_SUCCESS ||
      (Status_UL = SendRxEssences(Channel_UL, &P)) != DRV_STS_SUCCESS ||
      (Status_UL = ApplyRxAllEssensesConfig(Channel_UL, P.DataType_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  // The MicroBlaze needs the time to lock its receivers on the new flows.
  PauseMs(RX_START_SETTLE_MS);
  // Handled before the command is written, so that this update does not fall on a channel that is
  // already running.
  if ((Status_UL = ShadowReg32_SetBit(QUARLMB_SHADOW_RX_STATUS,
                                      GetRXSRBitBufferReady(Channel_UL) | GetRXSRBitOverrun(Channel_UL), nullptr)) !=
      DRV_STS_SUCCESS)
    return Status_UL;
  if ((Status_UL = ShadowReg32_Set(Index_UL, Command_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("RX%dCMD:%08xh", static_cast<int>(Channel_UL), Command_UL);
  return DriverStatus();
}

// Unlike Channel_Tx_Stop, this gives up at the first failure, so a failed register write leaves
// the essences configured. The order is status bits, command register, channel property, then the
// disabled records.
uint32_t CQuarlMbDrvIF::Channel_Rx_Stop(uint32_t Channel_UL) {
  ZEP_OPERATION;
  const uint32_t Index_UL = GetRXCMDIdx(Channel_UL);
  if (Channel_UL >= Board_GetInfo().NbPhysicalRx_UB || Index_UL == 0xFFFFFFFF)
    return DRV_STS_BAD_ARG;
  uint32_t Status_UL = ShadowReg32_ClrBit(QUARLMB_SHADOW_RX_STATUS,
                                          GetRXSRBitBufferReady(Channel_UL) | GetRXSRBitOverrun(Channel_UL), nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("Stop rx%u", Channel_UL);
  Status_UL = ShadowReg32_Set(Index_UL, 0);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_ClrBit(GetChnStsPropertyIdx(1, Channel_UL), 1);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = SendRxEssences(Channel_UL, nullptr);
  // The data type used at start is not kept, so all essences are applied; a channel that carried
  // only video gets its audio and ancillary records disabled too.
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ApplyRxAllEssensesConfig(Channel_UL, IP_DATA_TYPE_ALL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

// Follows the order of the receive start, with the Ethernet headers applied first and no settling
// pause. The command is built from 0, so nothing remains from an earlier run.
uint32_t CQuarlMbDrvIF::Channel_Tx_Start(uint32_t Channel_UL, const TX_CHANNEL_START_PARAM &P) {
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Command_UL = 0;
  const uint32_t Index_UL = GetTXCMDIdx(Channel_UL);
  if (Channel_UL >= Board_GetInfo().NbPhysicalTx_UB || Index_UL == 0xFFFFFFFF) {
    ZEP_ERROR("Invalid Channel Index\n");
    return DRV_STS_BAD_ARG;
  }
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow_X = Row(P.VideoStandard_UL);
  if (pRow_X == nullptr) {
    ZEP_ERROR("Invalid video standard\n");
    return DRV_STS_BAD_ARG;
  }
  uint32_t Status_UL = FillTxCmd(Channel_UL, P, &Command_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Port 0 is set up for every start. Port 1 follows only if SpsEnable_UL is nonzero; with it at
  // 0, the condition below ends before the call.
  if ((Status_UL = ApplyTxEthernetHeaderConfig(0, Channel_UL, P.DataType_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  if (P.SpsEnable_UL && (Status_UL = ApplyTxEthernetHeaderConfig(1, Channel_UL, P.DataType_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  const Internal_TX_IP_SMPTE2059_Config Timing_X =
      MakeSmpte2059(Channel_UL, P.TrafficShaping_UL, P.Depth_UL == 1, *pRow_X);
  if ((Status_UL = MailboxCommand_Set(QUARLMB_OP_SMPTE2059, Timing_X)) != DRV_STS_SUCCESS ||
      (Status_UL = MailboxCommand_Apply(QUARLMB_OP_SMPTE2059_APPLY, Timing_X)) != DRV_STS_SUCCESS ||
      (Status_UL = SendTxEssences(Channel_UL, &P)) != DRV_STS_SUCCESS ||
      (Status_UL = ApplyTxAllEssensesConfig(Channel_UL, P.DataType_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("TX%dCMD:%08xh TX%d", static_cast<int>(Channel_UL), Command_UL, static_cast<int>(Channel_UL));
  if ((Status_UL = ShadowReg32_SetBit(QUARLMB_SHADOW_TX_STATUS,
                                      GetTXSRBitBufferEmpty(Channel_UL) | GetTXSRBitUnderrun(Channel_UL), nullptr)) !=
      DRV_STS_SUCCESS)
    return Status_UL;
  // Must stay the last write: by now the headers, timing, essences and status bits the channel
  // depends on are in place.
  if ((Status_UL = ShadowReg32_Set(Index_UL, Command_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  return DriverStatus();
}

// Every step is attempted even if an earlier one failed, so one refused write does not leave the
// rest of the channel configured. The first recorded status goes into the answer.
uint32_t CQuarlMbDrvIF::Channel_Tx_Stop(uint32_t Channel_UL) {
  const uint32_t Index_UL = GetTXCMDIdx(Channel_UL);
  if (Channel_UL >= Board_GetInfo().NbPhysicalTx_UB || Index_UL == 0xFFFFFFFF)
    return DRV_STS_BAD_ARG;
  CQuarlDrvIF_NS::CStopSteps Step;
  // The command is cleared first, so that the counters and status below are reset on a channel
  // already told to stop.
  Step(ShadowReg32_Set(Index_UL, 0));
  Step(ShadowReg32_ClrBit(QUARLMB_SHADOW_TX_STATUS, GetTXSRBitBufferEmpty(Channel_UL) | GetTXSRBitUnderrun(Channel_UL),
                          nullptr));
  // Reset at stop so that a later run does not start with the counts of this one.
  for (uint32_t Property_UL : {GetChnUnderrunCntPropertyIdx(0, Channel_UL), GetChnDmaAbortedCntPropertyIdx(0, Channel_UL),
                               GetChnDiscardedCntPropertyIdx(Channel_UL)})
    Step(DriverProperty_SetValue(Property_UL, 0));
  Step(DriverProperty_ClrBit(GetChnStsPropertyIdx(0, Channel_UL), 1));
  Step(DriverProperty_ClrBit(GetChnStsPropertyIdx(0, Channel_UL), 2));
  Step(SendTxEssences(Channel_UL, nullptr));
  Step(ApplyTxAllEssensesConfig(Channel_UL, IP_DATA_TYPE_ALL));
  return DriverStatus(Step.First());
}

// ---- On-board buffers ----------------------------------------------------------------------

uint32_t CQuarlMbDrvIF::Helper_GetOnBoardAddress(uint32_t, uint32_t ChannelIdx_UL, uint32_t Type_UL,
                                                 uint32_t Buffer_UL, int Is4K_i) {
  // Splits memory into 64 MiB regions, each holding four 16 MiB slots, or two 32 MiB slots in 4K.
  // Not 4K, channel 1, buffer 2: n = 6, so the second table entry (region 5) and its slot 2 give
  // 0x14000000 + 0x02000000 = 0x16000000.
  ZEP_OPERATION;
  static constexpr uint32_t kTable[] = {3, 5, 6, 7};
  // Four consecutive slots per channel. Only the low two bits of the buffer number count, so
  // buffer 5 lands on buffer 1.
  const uint32_t n = ChannelIdx_UL * 4 + (Buffer_UL & 3);
  const uint32_t D = Is4K_i ? 2 : 4, S = Is4K_i ? 32 * MIB : 16 * MIB, Scale_UL = Is4K_i ? 2 : 1;
  // Channels beyond the table have no memory of their own: they share the last region.
  const uint32_t Region_UL = n / D < 4 ? kTable[n / D] : kTable[3];
  // In 4K a channel fills two regions, so the table covers channels 0 and 1. Channel 2, buffer 0
  // has n = 8 and gets 0x1C000000, the same address as channel 1, buffer 2.
  const uint32_t Base_UL = (n % D) * S + (Region_UL << 26);
  // Offsets inside a 16 MiB slot: video has the first 12 MiB, then the metadata areas start at 12,
  // 14 and 15 MiB. In 4K all of them double, as the slot does.
  const uint32_t M = 0xC00000 * Scale_UL, A = 0x200000 * Scale_UL, B = 0x100000 * Scale_UL;
  switch (Type_UL) {
  case QUARLMB_BRD_CHN_VIDEO: return Base_UL;
  case QUARLMB_BRD_CHN_METADATA_1: return Base_UL + M;
  case QUARLMB_BRD_CHN_METADATA_2: return Base_UL + M + A;
  case QUARLMB_BRD_CHN_METADATA_3: return Base_UL + M + A + B;
  // There is no status to return, so an unknown type is logged and gets the video address.
  default:
    ZEP_ERROR("Invalid data type (%08xh)", Type_UL);
    return Base_UL;
  }
}

// Writes the addresses as a table with one row of 0x40 bytes per type and 4 bytes per buffer. Type
// 2, buffer 1 goes to 0x314 + 0x80 + 4 = 0x398. The caller's block must reach past the last entry
// of row 3.
void CQuarlMbDrvIF::Helper_FillOnBoardAddresses(uint32_t Direction_UL, uint32_t ChannelIdx_UL, uint8_t *pQueueParam_UB,
                                                int Is4K_i) {
  for (uint32_t Buffer_UL = 0; Buffer_UL < QUARLMB_BUFFERS; Buffer_UL++)
    for (uint32_t Type_UL = 0; Type_UL < 4; Type_UL++) {
      const uint32_t Address_UL = Helper_GetOnBoardAddress(Direction_UL, ChannelIdx_UL, Type_UL, Buffer_UL, Is4K_i);
      // Copied bytewise because the block is a plain byte pointer with no promise of 32-bit
      // alignment.
      std::memcpy(pQueueParam_UB + QUEUE_PARAM_ADDRESS_OFFSET + Type_UL * 0x40 + Buffer_UL * 4, &Address_UL, 4);
    }
}

uint32_t CQuarlMbDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t Direction_UL, uint32_t ChannelIdx_UL, uint32_t Type_UL,
                                                       uint32_t Buffer_UL, uint32_t Address_UL) {
  ZEP_OPERATION;
  const bool Rx_B = Direction_UL == QUARLMB_RX;
  // The selector joins the channel from bit 11, a code for direction and video or metadata, an
  // offset for the metadata type, and the buffer in the low bits. Channel 1, type 2, buffer 3
  // gives 0xA23 for receive and 0xC13 for transmit. Buffer numbers must stay below 16, or they run
  // into the offset bits.
  uint32_t Code_UL = 0, Offset_UL = 0;
  if (Type_UL == 0)
    Code_UL = Rx_B ? 0x100 : 0x300;
  else
    Code_UL = Rx_B ? 0x200 : 0x400;
  if (Type_UL == 2)
    Offset_UL = Rx_B ? 0x20 : 0x10;
  else if (Type_UL == 3)
    Offset_UL = Rx_B ? 0x30 : 0x20;
  const uint32_t Selector_UL = (ChannelIdx_UL << 11) | Buffer_UL | Code_UL | Offset_UL;
  DBG_DEBUG("BufferBaseAddr_UL %08x [Channel %s%u - Type %u (%s) - Idx %u]", Address_UL,
               Rx_B ? "RX" : "TX", ChannelIdx_UL, Type_UL, Type_UL == 0 ? "Video" : "Metadata", Buffer_UL);
  // The selector decides which buffer the next address belongs to, so the address is written only
  // if the selector was accepted.
  const uint32_t Status_UL = Register_Set(BAR1, QUARLMB_REG_BUFFER_SELECT, Selector_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : Register_Set(BAR1, QUARLMB_REG_BUFFER_ADDRESS, Address_UL);
}

// Every couple is programmed: a refused selector writes no address, so the
// couples after it still land on their own buffers. The first refusal is the
// answer.
uint32_t CQuarlMbDrvIF::Board_SetOnBoardBufferBaseAddr(uint32_t Direction_UL, uint32_t ChannelIdx_UL, int Is4K_i) {
  uint32_t First_UL = DRV_STS_SUCCESS;
  for (uint32_t Buffer_UL = 0; Buffer_UL < QUARLMB_BUFFERS; Buffer_UL++)
    for (uint32_t Type_UL = 0; Type_UL < 4; Type_UL++) {
      const uint32_t Status_UL = Board_SetOnBoardBufferBaseAddr(
          Direction_UL, ChannelIdx_UL, Type_UL, Buffer_UL,
          Helper_GetOnBoardAddress(Direction_UL, ChannelIdx_UL, Type_UL, Buffer_UL, Is4K_i));
      if (First_UL == DRV_STS_SUCCESS)
        First_UL = Status_UL;
    }
  return First_UL;
}

// ---- TX audio --------------------------------------------------------------------------------

uint32_t CQuarlMbDrvIF::Channel_Tx_Audio_SetBufferSize(uint8_t *pBufferInfo_UB, uint32_t, uint32_t Size_UL) {
  // A null block is accepted as nothing to do and still returns success.
  if (pBufferInfo_UB != nullptr)
    std::memcpy(pBufferInfo_UB + BUFFER_INFO_AUDIO_SIZE_OFFSET, &Size_UL, 4);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlMbDrvIF::Channel_Tx_Audio_GetBufferFilling(uint32_t Channel_UL, uint32_t *pFilling_UL) {
  if (pFilling_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // Covers channels 0 to 3, whose registers lie 8 bytes apart. A channel outside that range
  // returns DRV_STS_FAILED, while a null pointer returns DRV_STS_BAD_ARG.
  if (Channel_UL > 3)
    return DRV_STS_FAILED;
  Register_Get(BAR1, QUARLMB_REG_TX_AUDIO_FILLING + 8 * Channel_UL, pFilling_UL);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlMbDrvIF::Channel_Tx_Audio_GetBufferDepth(uint32_t *pDepth_UL) {
  if (pDepth_UL == nullptr)
    return DRV_STS_BAD_ARG;
  *pDepth_UL = QUARLMB_AUDIO_DEPTH;
  return DRV_STS_SUCCESS;
}

// ---- Status windows --------------------------------------------------------------------------

uint32_t CQuarlMbDrvIF::WaitStatusWindow() {
  // The steady clock keeps the limit right even if the system time is changed during the wait.
  const auto End = std::chrono::steady_clock::now() + WINDOW_WAIT_LIMIT;
  for (;;) {
    uint32_t Value_UL = 0;
    const uint32_t Status_UL = Register_Get(BAR1, QUARLMB_REG_STATUS, &Value_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
    if ((Value_UL & WINDOW_BUSY_BIT) == 0)
      return DRV_STS_SUCCESS;
    // Checked after the register read, so there is always at least one read, and a window found
    // free late still counts as success.
    if (std::chrono::steady_clock::now() > End)
      return DRV_STS_TIMEOUT;
    // Gives up the processor between polls; a sleep could easily last longer than the microseconds
    // the window normally needs.
    std::this_thread::yield();
  }
}

// Selects an item, waits for the window, then reads the value. The three steps belong together:
// another selection through the same register in between would change what is read. If the
// selection or the wait fails, the data register is not read.
uint32_t CQuarlMbDrvIF::ReadWindow(uint32_t SelectRegister_UL, uint32_t Selector_UL, uint32_t DataRegister_UL,
                                   uint32_t *pValue_UL) {
  uint32_t Status_UL = Register_Set(BAR1, SelectRegister_UL, Selector_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = WaitStatusWindow();
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = Register_Get(BAR1, DataRegister_UL, pValue_UL);
  return Status_UL;
}

uint32_t CQuarlMbDrvIF::Channel_ReadDynamicStatus(uint32_t Essence_UL, uint32_t Item_UL, uint32_t Port_UL,
                                                  uint32_t Channel_UL, uint32_t *pValue_UL) {
  if (pValue_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // The item is in the low bits, the essence starts at bit 8 and the channel at bit 16: essence 1,
  // item 2, channel 3 gives 0x30102.
  const uint32_t Selector_UL = (Essence_UL << 8) | Item_UL | (Channel_UL << 16);
  // Port 0 writes the selector to and reads the value from the same register, whereas any other
  // port number uses the separate select and data registers of port 1.
  return Port_UL == 0 ? ReadWindow(QUARLMB_REG_CHANNEL_PORT0, Selector_UL, QUARLMB_REG_CHANNEL_PORT0, pValue_UL)
                      : ReadWindow(QUARLMB_REG_CHANNEL_SELECT_PORT1, Selector_UL, QUARLMB_REG_CHANNEL_DATA_PORT1,
                                   pValue_UL);
}

uint32_t CQuarlMbDrvIF::Mailbox_ReadAllDynamicStatuses(uint32_t, uint32_t Channel_UL, uint32_t *pItems_UL) {
  if (pItems_UL == nullptr)
    return DRV_STS_BAD_ARG;
  for (uint32_t Item_UL = 0; Item_UL < QUARLMB_NB_STATUS_ITEMS; Item_UL++) {
    // Skipped entries keep what the caller had stored, so callers clear the array beforehand if
    // they read all of it. The array must hold QUARLMB_NB_STATUS_ITEMS words.
    if ((Item_UL >= 5 && Item_UL <= 7) || Item_UL == 15)
      continue;
    // Items below 16 do not depend on the channel; from 16 on, each channel shifts the number by
    // 8. Item 17 of channel 2 becomes 33, so the selector is 0x421.
    const uint32_t Selector_UL = 0x400 | (Item_UL < 16 ? Item_UL : (Channel_UL << 3) + Item_UL);
    const uint32_t Status_UL =
        ReadWindow(QUARLMB_REG_BOARD_SELECT, Selector_UL, QUARLMB_REG_BOARD_DATA, &pItems_UL[Item_UL]);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlMbDrvIF::Mailbox_ReadDynamicStatus(uint32_t, uint32_t Channel_UL, uint32_t Item_UL,
                                                  uint32_t *pValue_UL) {
  if (pValue_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // Same numbering as in Mailbox_ReadAllDynamicStatuses, but with the item cut to six bits before
  // the channel shift: item 18 of channel 1 gives 0x41A.
  const uint32_t Selector_UL = 0x400 | (Item_UL <= 15 ? Item_UL : (Item_UL & 0x3F) + Channel_UL * 8);
  return ReadWindow(QUARLMB_REG_BOARD_SELECT, Selector_UL, QUARLMB_REG_BOARD_DATA, pValue_UL);
}

// Writes no reset command: it reads the items through their windows and drops the values. The
// scratch array is there because the read method refuses a null pointer.
uint32_t CQuarlMbDrvIF::Mailbox_ResetAllDynamicStatuses(uint32_t Port_UL, uint32_t Channel_UL) {
  uint32_t Scratch_UL[QUARLMB_NB_STATUS_ITEMS] = {};
  return Mailbox_ReadAllDynamicStatuses(Port_UL, Channel_UL, Scratch_UL);
}

uint32_t CQuarlMbDrvIF::Board_RX_GetIPEthernetPHYStatus(uint32_t Port_UL, uint32_t Channel_UL, int,
                                                        CQuarlMDrvIF_NS::IP_RX_ETH_PHY_STATUS *pStatus_X) {
  // Here a null pointer is not an error: the call returns success without reading anything.
  if (pStatus_X == nullptr)
    return DRV_STS_SUCCESS;
  // Indexed directly by the item constants, so the three items read below must have the values 0
  // to 2.
  uint32_t Items_UL[3] = {0, 0, 0};
  // The caller's structure is filled only after all three reads succeed. Its first member is the
  // sum of datagrams and discarded packets: 990 and 10 give 1000.
  for (uint32_t Item_UL : {FPGA_DYN_STS_DATAGRAM_COUNT, FPGA_DYN_STS_DISCARDED_PACKETS, FPGA_DYN_STS_BIT_RATE}) {
    const uint32_t Status_UL =
        Channel_ReadDynamicStatus(QUARLMB_ESSENCE_VIDEO, Item_UL, Port_UL, Channel_UL, &Items_UL[Item_UL]);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  *pStatus_X = {Items_UL[FPGA_DYN_STS_DISCARDED_PACKETS] + Items_UL[FPGA_DYN_STS_DATAGRAM_COUNT], 0,
                Items_UL[FPGA_DYN_STS_DISCARDED_PACKETS], Items_UL[FPGA_DYN_STS_BIT_RATE]};
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlMbDrvIF::GetRxTROffsetReg(uint32_t Channel_UL, uint32_t *pRegister_UL) {
  // One register per channel for channels 0 to 3. The bound in the check below must follow the
  // length of this table.
  static constexpr uint32_t kRegisters[] = {0x3D0, 0x3D8, 0x3E0, 0x3E8};
  if (Channel_UL > 3 || pRegister_UL == nullptr)
    return DRV_STS_FAILED;
  *pRegister_UL = kRegisters[Channel_UL];
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlMbDrvIF::Channel_Rx_GetStatus(uint32_t Channel_UL, RX_CHANNEL_STATUS *pStatus_X) {
  if (pStatus_X == nullptr)
    return DRV_STS_FAILED;
  // Cleared because the read skips some items, which would otherwise hold indeterminate values.
  uint32_t Items_UL[QUARLMB_NB_STATUS_ITEMS] = {};
  uint32_t Status_UL = Mailbox_ReadAllDynamicStatuses(0, Channel_UL, Items_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  uint32_t Register_UL = 0;
  if (GetRxTROffsetReg(Channel_UL, &Register_UL) != DRV_STS_SUCCESS)
    return DRV_STS_FAILED;
  // Starting values for the results of the measurement lookup, so that the status is built from
  // defined values in any case.
  IP_2110_20_VIDEOSTD Std_E = IP_VIDEOSTD_NONE;
  IP_2110_20_SAMPLING Sampling_E = IP_2110_20_SAMPLING_YCBCR_422;
  IP_2110_20_DEPTH Depth_E = IP_2110_20_DEPTH_8BIT;
  IP_GetVideoStdFromHwMeasures(Items_UL[MB_DYN_STS_VIDEO_MEASURE_1], Items_UL[MB_DYN_STS_VIDEO_MEASURE_2],
                               static_cast<int>(Items_UL[MB_DYN_STS_VIDEO_MEASURE_3]), &Std_E, &Sampling_E,
                               &Depth_E);
  // The raw reading is scaled by 0.0064 and cut to a whole number: 1000 gives 6. Apart from this
  // and the three detected values, the status members are constants rather than readings.
  uint32_t TrOffset_UL = 0;
  Register_Get(BAR1, Register_UL, &TrOffset_UL);
  *pStatus_X = RX_CHANNEL_STATUS{static_cast<uint32_t>(Std_E),
                                 static_cast<uint32_t>(Sampling_E),
                                 static_cast<uint32_t>(Depth_E),
                                 1,
                                 1,
                                 static_cast<uint32_t>(TrOffset_UL * 0.0064),
                                 0,
                                 2,
                                 2,
                                 2};
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlMbDrvIF::FillTXDriverProperties(uint32_t Channel_UL, uint32_t LowLatencyMode_UL, uint32_t First_UL,
                                               uint32_t Second_UL) {
  // With First_UL at 0, half of the on-board buffers count as filled, rounded down: 5 buffers give
  // 2. Any other value starts from 0.
  const uint32_t Filled_UL =
      First_UL == 0 ? LowLatencyNumberOfBuffersOnBoard(static_cast<_CORE_LLM>(LowLatencyMode_UL)) >> 1 : 0;
  // Low-latency mode 1 chooses by the low bit of Second_UL: odd gives 40, even gives 4136, which
  // is 40 with bit 12 added. The other modes use 32 and ignore Second_UL.
  const uint32_t State_UL = LowLatencyMode_UL == 1 ? ((Second_UL & 1) ? 40 : 4136) : 32;
  // The three properties are written in turn; a failure stops the sequence, and those already
  // written keep their new values.
  uint32_t Status_UL = DriverProperty_SetValue(GetChnOnBrdFilledBufferPropertyIdx(Channel_UL), Filled_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_SetValue(GetChnStatePropertyIdx(0, Channel_UL), State_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_SetValue(GetTXIntPendingPropertyIdx(Channel_UL), 0);
  return Status_UL;
}

} // namespace CQuarlMbDrvIF_NS
