// The ST 2110 values of the board extension: the setters with their one
// rule (equal value, setup lock, range, store, push), the getters, the
// detected values and the per-port essence configurations they push.

#include "core/Ip/Ip2110BrdExt.h"

#include "core/Board/Board.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "ZephrinHD_Enums.h"

// Every line of the file names its source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "Ip2110Values"

namespace {
// The setter limits are inclusive, so this one lets through every 32-bit value except 0xFFFFFFFF.
constexpr uint32_t ANY_BUT_LAST = 0xFFFFFFFE;
constexpr uint32_t MAX_PAYLOAD_TYPE = 254;
// Follows the enumeration count, so a standard added there is accepted by SetVidStd without a
// change here.
constexpr uint32_t MAX_VIDEO_STANDARD = NB_ZEP_ST2110_20_VIDEO_STANDARD - 1;
// Inclusive: 1591 passes and 1592 is refused. The limit is the same for all video standards; the
// frame period plays no part in it.
constexpr uint32_t MAX_TR_OFFSET_US = 1591;
constexpr uint32_t MAX_ENABLE = 254;
} // namespace

// ---- Setters ------------------------------------------------------------------------------------

uint32_t CIp2110BrdExt::SetTypeValue(uint32_t Record_UL, uint32_t *pField_UL, uint32_t Value_UL, uint32_t Max_UL) {
  ZEP_HELPER;
  // Changes one entry of a table that holds one value per stream type. The caller hands in the
  // table from the shared information; the record tells which entry is meant and is what the lock
  // is asked for. Nothing is pushed to the board from here.
  const uint32_t t = RecordType(Record_UL);
  // t indexes pField_UL directly below, so it has to be checked before the first read.
  if (t >= IP_NB_CHANNELS || mpIpStreamBrdExtSharedInfo_X == nullptr)
    return ZEPERR_BADARG;
  // Compared before the lock and the range check, so setting the stored value again succeeds even
  // when the lock would be refused.
  if (pField_UL[t] == Value_UL)
    return ZEPERR_NOERROR;
  // UnlockBoard pairs with a successful call, so the error return below skips it, while both
  // outcomes after it have to reach the unlock.
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Tested under the lock, so a caller that may not set parameters now gets the lock error and not
  // the range error. A refused value leaves the entry as it was.
  if (Value_UL > Max_UL) {
    ZEP_ERROR_AS("Ip2110Values", "Invalid value (%08xh)", Value_UL);
    Error_UL = ZEPERR_BADARG;
  } else {
    pField_UL[t] = Value_UL;
  }
  // Single way out once the lock is taken, for stored and refused values alike; an early return
  // added above would leave the board locked.
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Per-port counterpart of SetTypeValue, with Field indexed by port first and stream type second.
// After the store, Push_E names the configuration to rebuild from the shared information and send
// to the board. OffLine_i goes to the lock, Enable_i and Apply_i go to the push; of the generated
// setters, the two for filtering masks pass 1 for Apply_i and the others 0.
uint32_t CIp2110BrdExt::SetPortValue(uint32_t Record_UL, PortField Field, uint32_t Value_UL, uint32_t Max_UL,
                                     uint8_t Port_UB, int Enable_i, int OffLine_i, PUSH Push_E, int Apply_i) {
  ZEP_HELPER;
  const uint32_t t = RecordType(Record_UL);
  if (t >= IP_NB_CHANNELS || Port_UB >= IP_NB_PORTS || mpIpStreamBrdExtSharedInfo_X == nullptr)
    return ZEPERR_BADARG;
  // An unchanged value skips the push as well, so calling a setter again with the same value does
  // not resend the configuration.
  if (Field[Port_UB][t] == Value_UL)
    return ZEPERR_NOERROR;
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, OffLine_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (Value_UL > Max_UL) {
    ZEP_ERROR_AS("Ip2110Values", "Invalid value (%08xh)", Value_UL);
    Error_UL = ZEPERR_BADARG;
  } else {
    // The store has to come before the push, because the configuration methods are not given the
    // value and read it back from the shared information. If the push returns an error, the new
    // value stays stored.
    Field[Port_UB][t] = Value_UL;
    // The push runs with the board lock still held. Transmit and receive setters for source ports
    // and payload types write the same tables, for instance pAudioUDPPortSrc_UL; the direction
    // shows only in the case taken here.
    switch (Push_E) {
    case PUSH_RX_AUDIO:
      Error_UL = IP_SetRXChannelAudioConfig(t, Port_UB, Enable_i, Apply_i);
      break;
    case PUSH_RX_ANC:
      Error_UL = IP_SetRXChannelAncConfig(t, Port_UB, Enable_i, Apply_i);
      break;
    case PUSH_TX_AUDIO:
      Error_UL = IP_SetTXChannelAudioConfig(t, Port_UB, Enable_i, Apply_i);
      break;
    case PUSH_TX_ANC:
      Error_UL = IP_SetTXChannelAncConfig(t, Port_UB, Enable_i, Apply_i);
      break;
    case PUSH_TX_VIDEO:
      // The video path takes no Apply_i; IP_SetTXChannelVideoConfig passes a fixed 0 on instead.
      Error_UL = IP_SetTXChannelVideoConfig(t, Port_UB, Enable_i);
      break;
    // Taken by IP_SetEthernetPortEnable, whose value is stored without a board configuration call.
    case PUSH_NONE:
      break;
    }
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Generates a setter around SetTypeValue. The shared pointer is tested before its field is named,
// since the test inside the helper would come after the dereference. The whole table is passed, so
// that the helper can both compare and store.
#define ZEP_TYPE_SETTER(Name, Field, Max)                                                                     \
  uint32_t CIp2110BrdExt::Name(uint32_t Record_UL, uint32_t Value_UL) {                                      \
    ZEP_OPERATION;                                                                                           \
    return mpIpStreamBrdExtSharedInfo_X ? SetTypeValue(Record_UL, mpIpStreamBrdExtSharedInfo_X->Field, Value_UL, Max) \
                                        : uint32_t(ZEPERR_BADARG);                                           \
  }
// The last argument is the highest accepted value and not a count: SetSampling takes 0 alone, and
// the settings with a limit of 1 take 0 and 1.
ZEP_TYPE_SETTER(SetVidStd, pVideoStd_E, MAX_VIDEO_STANDARD)
ZEP_TYPE_SETTER(SetSampling, pVideoSampling_E, 0)
ZEP_TYPE_SETTER(SetDepth, pVideoDepth_E, 1)
ZEP_TYPE_SETTER(SetTrafficShapingMode, pTrafficShapingMode_E, 1)
ZEP_TYPE_SETTER(SetTROffset, pTROffset_UL, MAX_TR_OFFSET_US)
ZEP_TYPE_SETTER(SetAudioNbChannels, pAudioNbChannels_UL, ANY_BUT_LAST)
ZEP_TYPE_SETTER(SetAudioFormat, pAudioFormat_E, 1)
ZEP_TYPE_SETTER(SetAudioSampling, pAudioSamplingRate_E, 1)
ZEP_TYPE_SETTER(SetAudioPacketTime, pAudioPacketTime_E, 1)
#undef ZEP_TYPE_SETTER

#define ZEP_PORT_SETTER(Name, Field, Max, Push, Apply)                                                        \
  uint32_t CIp2110BrdExt::Name(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i,         \
                               int OffLine_i) {                                                             \
    ZEP_OPERATION;                                                                                           \
    return mpIpStreamBrdExtSharedInfo_X ? SetPortValue(Record_UL, mpIpStreamBrdExtSharedInfo_X->Field, Value_UL, Max, \
                                                       Port_UB, Enable_i, OffLine_i, Push, Apply)            \
                                        : uint32_t(ZEPERR_BADARG);                                           \
  }
ZEP_PORT_SETTER(IP_SetTXChannelAudioPortDst, pTXAudioUDPPortDst_UL, ANY_BUT_LAST, PUSH_TX_AUDIO, 0)
ZEP_PORT_SETTER(IP_SetTXChannelAudioPortSrc, pAudioUDPPortSrc_UL, ANY_BUT_LAST, PUSH_TX_AUDIO, 0)
ZEP_PORT_SETTER(IP_SetRXChannelAudioPortSrc, pAudioUDPPortSrc_UL, ANY_BUT_LAST, PUSH_RX_AUDIO, 0)
ZEP_PORT_SETTER(IP_SetTXChannelAncPortDst, pTXAncUDPPortDst_UL, ANY_BUT_LAST, PUSH_TX_ANC, 0)
ZEP_PORT_SETTER(IP_SetTXChannelAncPortSrc, pAncUDPPortSrc_UL, ANY_BUT_LAST, PUSH_TX_ANC, 0)
ZEP_PORT_SETTER(IP_SetRXChannelAncPortSrc, pAncUDPPortSrc_UL, ANY_BUT_LAST, PUSH_RX_ANC, 0)
ZEP_PORT_SETTER(IP_SetTXChannelAudioSSRC, pTXAudioSSRC_UL, ANY_BUT_LAST, PUSH_TX_AUDIO, 0)
ZEP_PORT_SETTER(IP_SetTXChannelAncSSRC, pTXAncSSRC_UL, ANY_BUT_LAST, PUSH_TX_ANC, 0)
ZEP_PORT_SETTER(IP_SetTXVideoRtpPayloadType, pVideoRtpPayloadType_UL, MAX_PAYLOAD_TYPE, PUSH_TX_VIDEO, 0)
ZEP_PORT_SETTER(IP_SetTXAudioRtpPayloadType, pAudioRtpPayloadType_UL, MAX_PAYLOAD_TYPE, PUSH_TX_AUDIO, 0)
ZEP_PORT_SETTER(IP_SetTXAncRtpPayloadType, pAncRtpPayloadType_UL, MAX_PAYLOAD_TYPE, PUSH_TX_ANC, 0)
ZEP_PORT_SETTER(IP_SetRXAudioRtpPayloadType, pAudioRtpPayloadType_UL, MAX_PAYLOAD_TYPE, PUSH_RX_AUDIO, 0)
ZEP_PORT_SETTER(IP_SetRXAncRtpPayloadType, pAncRtpPayloadType_UL, MAX_PAYLOAD_TYPE, PUSH_RX_ANC, 0)
ZEP_PORT_SETTER(IP_SetRXAudioIPDst, pRXAudioIPDst_UL, ANY_BUT_LAST, PUSH_RX_AUDIO, 0)
ZEP_PORT_SETTER(IP_SetRXAncIPDst, pRXAncIPDst_UL, ANY_BUT_LAST, PUSH_RX_ANC, 0)
ZEP_PORT_SETTER(IP_SetRXAudioIPSrc, pRXAudioIPSrc_UL, ANY_BUT_LAST, PUSH_RX_AUDIO, 0)
ZEP_PORT_SETTER(IP_SetRXAncIPSrc, pRXAncIPSrc_UL, ANY_BUT_LAST, PUSH_RX_ANC, 0)
ZEP_PORT_SETTER(IP_SetRXAudioFilteringMask, pRXAudioFilteringMask_UL, ANY_BUT_LAST, PUSH_RX_AUDIO, 1)
ZEP_PORT_SETTER(IP_SetRXAncFilteringMask, pRXAncFilteringMask_UL, ANY_BUT_LAST, PUSH_RX_ANC, 1)
ZEP_PORT_SETTER(IP_SetEthernetPortEnable, pEthernetPortEnable_B, MAX_ENABLE, PUSH_NONE, 0)
#undef ZEP_PORT_SETTER

// ---- Getters ------------------------------------------------------------------------------------

uint32_t CIp2110BrdExt::GetTypeValue(uint32_t StreamType_UL, const uint32_t *pField_UL, uint32_t Default_UL,
                                     uint32_t *pValue_UL) {
  ZEP_HELPER;
  // A null target counts as success before the stream type is even looked at, so the writes below
  // need no test of their own.
  if (pValue_UL == nullptr)
    return ZEPERR_NOERROR;
  // pField_UL is null when there is no shared information; the generated getters report that case
  // this way. The target then receives the default, so a caller that ignores the error still reads
  // a defined value.
  if (StreamType_UL >= IP_NB_CHANNELS || pField_UL == nullptr) {
    ZEP_ERROR_AS("Ip2110Values", "Invalid stream type value (%08xh)", StreamType_UL);
    *pValue_UL = Default_UL;
    return ZEPERR_BADARG;
  }
  *pValue_UL = pField_UL[StreamType_UL];
  return ZEPERR_NOERROR;
}

// Reads the entry that SetPortValue writes. A failure gives 0, which can also be a stored value,
// so a caller that must tell the two apart has to look at the returned code.
uint32_t CIp2110BrdExt::GetPortValue(uint32_t StreamType_UL, PortField Field, uint8_t Port_UB, uint32_t *pValue_UL) {
  ZEP_HELPER;
  if (pValue_UL == nullptr)
    return ZEPERR_NOERROR;
  // A port other than 0 or 1 would read another field's entries.
  if (StreamType_UL >= IP_NB_CHANNELS || Port_UB >= IP_NB_PORTS || Field == nullptr) {
    ZEP_ERROR_AS("Ip2110Values", "Invalid stream type value (%08xh)", StreamType_UL);
    *pValue_UL = 0;
    return ZEPERR_BADARG;
  }
  *pValue_UL = Field[Port_UB][StreamType_UL];
  return ZEPERR_NOERROR;
}

// Generates two overloads. The first returns an error code and writes through the pointer; the
// second calls the first and returns the value itself, or the default on error. Without shared
// information the helper is handed a null table, which it turns into ZEPERR_BADARG.
#define ZEP_TYPE_GETTER(Name, Field, Default)                                                              \
  uint32_t CIp2110BrdExt::Name(uint32_t StreamType_UL, uint32_t *pValue_UL) {                             \
    ZEP_OPERATION;                                                                                         \
    return GetTypeValue(StreamType_UL, mpIpStreamBrdExtSharedInfo_X ? mpIpStreamBrdExtSharedInfo_X->Field : nullptr, \
                        Default, pValue_UL);                                                               \
  }                                                                                                        \
  uint32_t CIp2110BrdExt::Name(uint32_t StreamType_UL) {                                                  \
    uint32_t Value_UL = Default;                                                                           \
    return Name(StreamType_UL, &Value_UL) == ZEPERR_NOERROR ? Value_UL : uint32_t(Default);               \
  }
// For the video standard the default is the enumeration count, one above the highest value
// SetVidStd accepts, so it cannot be taken for a setting made there. The 0 used for the TR offset
// and the number of audio channels can also be a real setting.
ZEP_TYPE_GETTER(GetVidStd, pVideoStd_E, NB_ZEP_ST2110_20_VIDEO_STANDARD)
ZEP_TYPE_GETTER(GetSampling, pVideoSampling_E, NB_ZEP_ST2110_20_SAMPLING)
ZEP_TYPE_GETTER(GetDepth, pVideoDepth_E, NB_ZEP_ST2110_20_DEPTH)
ZEP_TYPE_GETTER(GetTrafficShapingMode, pTrafficShapingMode_E, NB_ZEP_ST2110_20_TRAFFIC_SHAPING_MODE)
ZEP_TYPE_GETTER(GetTROffset, pTROffset_UL, 0)
ZEP_TYPE_GETTER(GetAudioNbChannels, pAudioNbChannels_UL, 0)
ZEP_TYPE_GETTER(GetAudioFormat, pAudioFormat_E, NB_ZEP_ST2110_30_FORMAT)
ZEP_TYPE_GETTER(GetAudioSampling, pAudioSamplingRate_E, NB_ZEP_ST2110_30_SAMPLING_RATE)
ZEP_TYPE_GETTER(GetAudioPacketTime, pAudioPacketTime_E, NB_ZEP_ST2110_30_PACKET_TIME)
#undef ZEP_TYPE_GETTER

#define ZEP_PORT_GETTER(Name, Field)                                                                        \
  uint32_t CIp2110BrdExt::Name(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB) {            \
    ZEP_OPERATION;                                                                                         \
    return GetPortValue(StreamType_UL, mpIpStreamBrdExtSharedInfo_X ? mpIpStreamBrdExtSharedInfo_X->Field : nullptr, \
                        Port_UB, pValue_UL);                                                               \
  }                                                                                                        \
  uint32_t CIp2110BrdExt::Name(uint32_t StreamType_UL, uint8_t Port_UB) {                                 \
    uint32_t Value_UL = 0;                                                                                 \
    return Name(StreamType_UL, &Value_UL, Port_UB) == ZEPERR_NOERROR ? Value_UL : 0;                      \
  }
ZEP_PORT_GETTER(IP_GetTXChannelAudioPortDst, pTXAudioUDPPortDst_UL)
ZEP_PORT_GETTER(IP_GetTXChannelAudioPortSrc, pAudioUDPPortSrc_UL)
ZEP_PORT_GETTER(IP_GetRXChannelAudioPortSrc, pAudioUDPPortSrc_UL)
ZEP_PORT_GETTER(IP_GetTXChannelAncPortDst, pTXAncUDPPortDst_UL)
ZEP_PORT_GETTER(IP_GetTXChannelAncPortSrc, pAncUDPPortSrc_UL)
ZEP_PORT_GETTER(IP_GetRXChannelAncPortSrc, pAncUDPPortSrc_UL)
ZEP_PORT_GETTER(IP_GetTXChannelAudioSSRC, pTXAudioSSRC_UL)
ZEP_PORT_GETTER(IP_GetTXChannelAncSSRC, pTXAncSSRC_UL)
ZEP_PORT_GETTER(IP_GetTXVideoRtpPayloadType, pVideoRtpPayloadType_UL)
ZEP_PORT_GETTER(IP_GetTXAudioRtpPayloadType, pAudioRtpPayloadType_UL)
ZEP_PORT_GETTER(IP_GetTXAncRtpPayloadType, pAncRtpPayloadType_UL)
ZEP_PORT_GETTER(IP_GetRXAudioRtpPayloadType, pAudioRtpPayloadType_UL)
ZEP_PORT_GETTER(IP_GetRXAncRtpPayloadType, pAncRtpPayloadType_UL)
ZEP_PORT_GETTER(IP_GetRXAudioIPDst, pRXAudioIPDst_UL)
ZEP_PORT_GETTER(IP_GetRXAncIPDst, pRXAncIPDst_UL)
ZEP_PORT_GETTER(IP_GetRXAudioIPSrc, pRXAudioIPSrc_UL)
ZEP_PORT_GETTER(IP_GetRXAncIPSrc, pRXAncIPSrc_UL)
ZEP_PORT_GETTER(IP_GetRXAudioFilteringMask, pRXAudioFilteringMask_UL)
ZEP_PORT_GETTER(IP_GetRXAncFilteringMask, pRXAncFilteringMask_UL)
ZEP_PORT_GETTER(IP_GetEthernetPortEnable, pEthernetPortEnable_B)
#undef ZEP_PORT_GETTER

// ---- Detected values ---------------------------------------------------------------------------------

uint32_t CIp2110BrdExt::Detected(uint32_t StreamType_UL, uint32_t *pValue_UL, uint32_t Default_UL,
                                 uint32_t (*Extract)(IP_2110_RXCHANNEL_STS), bool (*Valid)(IP_2110_RXCHANNEL_STS)) {
  ZEP_HELPER;
  // Common path of the detected values: read the channel status once, test it, then pull one value
  // out of it. Extract picks the value and is required; Valid picks the test and may be null.
  if (Extract == nullptr)
    return ZEPERR_BADARG;
  // Written before the first step that depends on the board, so each later error return leaves the
  // default in the target.
  if (pValue_UL != nullptr)
    *pValue_UL = Default_UL;
  IIp2110Brd *pBrd = GetIp2110Brd();
  if (pBrd == nullptr)
    return ZEPERR_NOTSUPPORTED;
  IP_2110_RXCHANNEL_STS Status_X{};
  // The stream type is not checked in this method; it goes to the board call as given, and an
  // error from there is returned unchanged.
  const uint32_t Error_UL = pBrd->IP_2110_GetRXChannelStatus(StreamType_UL, &Status_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // A status that was read without error can still fail the test. That case has its own code, so
  // callers can tell an unusable input from a failed read.
  if (Valid != nullptr && !Valid(Status_X)) {
    DBG_INFO("Cannot detect incoming information");
    return ZEPERR_BADINPUTSIGNAL;
  }
  // A null target does not end the work early as it does in GetTypeValue: the status has been read
  // and tested by now, so the returned code is meaningful without a value.
  if (pValue_UL != nullptr)
    *pValue_UL = Extract(Status_X);
  return ZEPERR_NOERROR;
}

// The default is the one GetVidStd uses, so configured and detected values show the unknown case
// alike. The same pairing holds for the other detected values that go through Detected.
uint32_t CIp2110BrdExt::DetectedRxVidStd(uint32_t t, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return Detected(t, pValue_UL, NB_ZEP_ST2110_20_VIDEO_STANDARD, ChannelStatus_ExtractVideoStandard,
                  ChannelStatus_IsValidVideo);
}
uint32_t CIp2110BrdExt::DetectedRxSampling(uint32_t t, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return Detected(t, pValue_UL, NB_ZEP_ST2110_20_SAMPLING, ChannelStatus_ExtractVideoSampling,
                  ChannelStatus_IsValidVideo);
}
uint32_t CIp2110BrdExt::DetectedRxDepth(uint32_t t, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return Detected(t, pValue_UL, NB_ZEP_ST2110_20_DEPTH, ChannelStatus_ExtractVideoDepth, ChannelStatus_IsValidVideo);
}
// No test is given, so the extracted offset is handed out whenever the status could be read, even
// if the video test would fail.
uint32_t CIp2110BrdExt::DetectedRxTROffset(uint32_t t, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return Detected(t, pValue_UL, 0, ChannelStatus_ExtractTROffset, nullptr);
}
// The audio values use the audio test in place of the video one, so the two groups can succeed or
// fail separately.
uint32_t CIp2110BrdExt::DetectedRxAudioNbChannels(uint32_t t, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return Detected(t, pValue_UL, 0, ChannelStatus_ExtractAudioNbChannels, ChannelStatus_IsValidAudio);
}
uint32_t CIp2110BrdExt::DetectedRxAudioFormat(uint32_t t, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return Detected(t, pValue_UL, NB_ZEP_ST2110_30_FORMAT, ChannelStatus_ExtractAudioFormat,
                  ChannelStatus_IsValidAudio);
}
uint32_t CIp2110BrdExt::DetectedRxAudioSampling(uint32_t t, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return Detected(t, pValue_UL, NB_ZEP_ST2110_30_SAMPLING_RATE, ChannelStatus_ExtractAudioSampling,
                  ChannelStatus_IsValidAudio);
}
uint32_t CIp2110BrdExt::DetectedRxAudioPacketTime(uint32_t t, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return Detected(t, pValue_UL, NB_ZEP_ST2110_30_PACKET_TIME, ChannelStatus_ExtractAudioPacketTime,
                  ChannelStatus_IsValidAudio);
}
// Gives ZEPERR_BADARG for all input and leaves the target unwritten, so unlike with the other
// detected values the caller keeps whatever it held before.
uint32_t CIp2110BrdExt::DetectedRxTrafficShapingMode(uint32_t, uint32_t *) { return ZEPERR_BADARG; }

// ---- Essence configurations ---------------------------------------------------------------------------

uint32_t CIp2110BrdExt::SetRxEssenceConfig(bool Audio_B, uint32_t t, uint8_t p, int Enable_i, int Apply_i) {
  // Builds a full receive configuration from the shared information for one stream type and port.
  // Audio_B picks the audio or the ancillary tables and, at the end, the matching board call. A
  // change of one field still sends the whole structure, because the board call takes it as a
  // unit.
  IIp2110Brd *pBrd = GetIp2110Brd();
  const IPSTREAMBRDEXT_SHAREDINFO *S = mpIpStreamBrdExtSharedInfo_X;
  // The wrappers below pass t and p on unchecked, so this test guards the [p][t] reads even when
  // the call does not come through SetPortValue.
  if (pBrd == nullptr || S == nullptr || t >= IP_NB_CHANNELS || p >= IP_NB_PORTS)
    return ZEPERR_BADARG;
  IP_RXCHANNEL_CFG C_X{};
  // The main and the SPS field get the same address, since p has already picked the entry: for p =
  // 1 both hold [1][t]. The board learns which port is meant from the p argument of the call.
  C_X.IpDst_UL = C_X.SpsIpDst_UL = Audio_B ? S->pRXAudioIPDst_UL[p][t] : S->pRXAncIPDst_UL[p][t];
  C_X.PortDst_UL = C_X.SpsPortDst_UL = Audio_B ? S->pRXAudioUDPPort_UL[p][t] : S->pRXAncUDPPort_UL[p][t];
  // SSRC and payload type reach the board from the port-0 entries only.
  C_X.Ssrc_UL = Audio_B ? S->pRXAudioSSRC_UL[0][t] : S->pRXAncSSRC_UL[0][t];
  C_X.IpSrc_UL = Audio_B ? S->pRXAudioIPSrc_UL[p][t] : S->pRXAncIPSrc_UL[p][t];
  // SetTxEssenceConfig reads the same source port tables; t keeps the entries of the stream types
  // apart.
  C_X.PortSrc_UL = Audio_B ? S->pAudioUDPPortSrc_UL[p][t] : S->pAncUDPPortSrc_UL[p][t];
  C_X.PayloadType_UL = Audio_B ? S->pAudioRtpPayloadType_UL[0][t] : S->pAncRtpPayloadType_UL[0][t];
  C_X.FilterMask_UL = Audio_B ? S->pRXAudioFilteringMask_UL[p][t] : S->pRXAncFilteringMask_UL[p][t];
  // A filtering mask of 0 turns the channel off whatever Enable_i says: Enable_i = 1 with mask 0
  // gives 0, with mask 4 it gives 1. Setting the mask to 0 with a push therefore also disables the
  // channel on that port.
  C_X.Enable_UL = (Enable_i != 0 && C_X.FilterMask_UL != 0) ? 1 : 0;
  return Audio_B ? pBrd->IP_2110_SetRXChannelAudioConfig(t, C_X, p, Apply_i)
                 : pBrd->IP_2110_SetRXChannelAncConfig(t, C_X, p, Apply_i);
}

// Transmit twin of SetRxEssenceConfig. It starts from a configuration that mManager prefills and
// replaces the ports, the SSRC and the enable flag, leaving the other fields as the prefill made
// them.
uint32_t CIp2110BrdExt::SetTxEssenceConfig(bool Audio_B, uint32_t t, uint8_t p, int Enable_i, int Apply_i) {
  IIp2110Brd *pBrd = GetIp2110Brd();
  const IPSTREAMBRDEXT_SHAREDINFO *S = mpIpStreamBrdExtSharedInfo_X;
  if (pBrd == nullptr || S == nullptr || t >= IP_NB_CHANNELS || p >= IP_NB_PORTS)
    return ZEPERR_BADARG;
  IP_TXCHANNEL_CFG C_X{};
  // Has to run before the assignments below, or the prefill could overwrite the ports of the
  // essence. On error the method returns before its board call.
  uint32_t Error_UL = mManager.IP_PrefillTXChannelConfig(t, p, &C_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  C_X.PortDst_UL = Audio_B ? S->pTXAudioUDPPortDst_UL[p][t] : S->pTXAncUDPPortDst_UL[p][t];
  C_X.PortSrc_UL = Audio_B ? S->pAudioUDPPortSrc_UL[p][t] : S->pAncUDPPortSrc_UL[p][t];
  // Comes from the port 0 entry for both ports, as on the receive side.
  C_X.Ssrc_UL = Audio_B ? S->pTXAudioSSRC_UL[0][t] : S->pTXAncSSRC_UL[0][t];
  // Passed on as given, not reduced to 0 or 1 as in the receive configuration, and no filtering
  // mask takes part.
  C_X.Enable_UL = static_cast<uint32_t>(Enable_i);
  return Audio_B ? pBrd->IP_2110_SetTXChannelAudioConfig(t, C_X, p, Apply_i)
                 : pBrd->IP_2110_SetTXChannelAncConfig(t, C_X, p, Apply_i);
}

// This wrapper and the next three fix essence and direction for the switch in SetPortValue. They
// take no lock themselves; SetPortValue calls them while it holds the board lock.
uint32_t CIp2110BrdExt::IP_SetRXChannelAudioConfig(uint32_t t, uint8_t p, int Enable_i, int Apply_i) {
  return SetRxEssenceConfig(true, t, p, Enable_i, Apply_i);
}
uint32_t CIp2110BrdExt::IP_SetRXChannelAncConfig(uint32_t t, uint8_t p, int Enable_i, int Apply_i) {
  return SetRxEssenceConfig(false, t, p, Enable_i, Apply_i);
}
uint32_t CIp2110BrdExt::IP_SetTXChannelAudioConfig(uint32_t t, uint8_t p, int Enable_i, int Apply_i) {
  return SetTxEssenceConfig(true, t, p, Enable_i, Apply_i);
}
uint32_t CIp2110BrdExt::IP_SetTXChannelAncConfig(uint32_t t, uint8_t p, int Enable_i, int Apply_i) {
  return SetTxEssenceConfig(false, t, p, Enable_i, Apply_i);
}
// Video goes through the manager and not through SetTxEssenceConfig. No range check is made here;
// on the way through SetPortValue, t and p have already been checked.
uint32_t CIp2110BrdExt::IP_SetTXChannelVideoConfig(uint32_t t, uint8_t p, int Enable_i) {
  return mManager.IP_SetTXChannelConfig(t, 0, p, Enable_i, 0);
}
