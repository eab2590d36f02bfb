/*
 * Adds ST 2110 essence flows to the streaming board extension: it validates stream settings, keeps
 * per-channel flow settings in a shared block, and turns them into the board's start and stop
 * calls. Resets write defaults into that block and push them to the board through the IIpBrd and
 * IIp2110Brd contracts. Opening a stream settles its TR offset in InitStream; the first start then
 * gathers the stored settings into one start record, and the last stop undoes it. The IP manager
 * holds the part common to IP streams and is called beside the base class throughout.
 * SetSharedInfoPtr must run before the block is used.
 */
#include "core/Ip/Ip2110BrdExt.h"

#include "core/Board/Board.h"
#include "core/Board/BoardSharedBlock.h"
#include "core/Ip/Ip2110Stream.h"
#include "core/Ip/Ip2110Timing.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "ZephrinHD_Enums.h"

#include <sstream>

namespace {
constexpr uint32_t CHNTYPE_IP_2110 = 9;
// GetTxIdxEx gives this for a stream type without a transmit channel; it also stands for "no
// receiver" in the driver properties.
constexpr uint32_t NO_INDEX = 0xFFFFFFFF;
// Audio of channel i uses UDP port 17 + 16 * i and ancillary the next one, so channel 2 gets 49
// and 50.
constexpr uint32_t FIRST_FLOW_UDP_PORT = 17;
constexpr uint32_t FLOW_STEP = 16;
// SSRCs advance by the same step as the ports: channel 2 gets 0x12345621 for audio and 0x12345622
// for ancillary.
constexpr uint32_t AUDIO_SSRC_BASE = 0x12345601;
constexpr uint32_t ANC_SSRC_BASE = 0x12345602;
// Three neighbouring numbers from RTP's dynamic payload range, one per essence, used as defaults
// on both the sending and the receiving side.
constexpr uint32_t VIDEO_PAYLOAD_TYPE = 96, AUDIO_PAYLOAD_TYPE = 97, ANC_PAYLOAD_TYPE = 98;
constexpr uint32_t PTP_EVENT_MULTICAST = 0xE0000181; // 224.0.1.129
constexpr uint32_t NO_SIGNAL_BIT = 2;

// Enable default of a port: the port-1 copy of a flow starts switched off.
uint32_t PortEnableDefault(uint32_t Port_UL) { return Port_UL == 0 ? 1 : 0; }

// Builds the PTP profile that ResetBrdExt pushes to both ports. Fields not set here stay 0 through
// the value initialisation. Class 255 marks a slave-only clock and accuracy 254 an unknown one.
ZEP_PTP_CONFIGURATION ResetPtpProfile() {
  ZEP_PTP_CONFIGURATION P_X{};
  P_X.MulticastAddress_UL = PTP_EVENT_MULTICAST;
  P_X.Mode_UL = 1;
  P_X.DefaultDS_X.NumberPorts_UW = 1;
  P_X.DefaultDS_X.ClockClass_UB = 255;
  P_X.DefaultDS_X.ClockAccuracy_UB = 254;
  P_X.DefaultDS_X.OffsetScaledLogVariance_UW = 1000;
  P_X.DefaultDS_X.Priority1_UB = 128;
  P_X.DefaultDS_X.Priority2_UB = 128;
  P_X.DefaultDS_X.DomainNumber_UB = 127;
  // The Log fields are powers of two in seconds: -5 is 1/32 s, 0 is 1 s and -3 is 1/8 s. The
  // announce timeout counts announce intervals, so 3 of them make 3 s here.
  P_X.PortDS_X.LogMinDelayReqInterval_B = -5;
  P_X.PortDS_X.LogAnnounceInterval_B = 0;
  P_X.PortDS_X.AnnounceReceiptTimeout_UB = 3;
  P_X.PortDS_X.LogSyncInterval_B = -3;
  P_X.PortDS_X.DelayMechanism_E = ZEP_PTP_DELAYMECHANISM_E2E;
  P_X.PortDS_X.LogMinPDelayReqInterval_B = -5;
  P_X.PortDS_X.VersionNumber_UB = 2;
  return P_X;
}
} // namespace

CIp2110BrdExt::CIp2110BrdExt(CBoard *pBoard) : CStreamingBrdExt(pBoard), mManager(this) {}
CIp2110BrdExt::~CIp2110BrdExt() = default;

// Null comes back for a handle the board class refuses, for a board without an IP extension, and
// for one whose IP extension is of another class, which the dynamic_cast filters out.
CIp2110BrdExt *CIp2110BrdExt::ValidateHandle(void *BoardHandle) {
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  return pBoard ? dynamic_cast<CIp2110BrdExt *>(pBoard->FindBrdExt(EXT_ID_IP)) : nullptr;
}

// The contract is a second base of the platform's board class, hence the cast across. It gives
// null for a board that does not implement it, so callers test the result.
IIp2110Brd *CIp2110BrdExt::GetIp2110Brd() const { return dynamic_cast<IIp2110Brd *>(GetBoard()); }

std::unique_ptr<CBrdStream> CIp2110BrdExt::CreateStream(uint32_t Record_UL, void *pUser) {
  return std::make_unique<CIp2110Stream>(this, Record_UL, pUser);
}

// ---- Validation ---------------------------------------------------------------------------------

bool CIp2110BrdExt::ValidateStreamType(uint32_t StreamType_UL) {
  // A type that is both hardware-processed and coupled is refused before its channel type is
  // looked at.
  if (IsHwProcessStream(StreamType_UL) && IsCoupledStream(StreamType_UL))
    return false;
  return GetChnTypeOfStream(StreamType_UL) == CHNTYPE_IP_2110;
}

// The top byte must carry this extension's mode identifier, which gives the lower bound; the
// joined mode is the highest number accepted.
bool CIp2110BrdExt::ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t) {
  ZEP_OPERATION;
  if ((ProcMode_UL & 0xFF000000) == EXT_ID_2110_PROCMODE && ProcMode_UL <= ZEP_ST2110_STPROC_JOINED)
    return true;
  ZEP_ERROR_AS("Ip2110BrdExt", "Invalid processing mode (%08xh)", ProcMode_UL);
  return false;
}

// Maps a mode to the essences it occupies. The three disjoined modes share no bit with one
// another, while the joined mode overlaps each of them. An unknown mode occupies nothing and
// answers 0.
uint32_t CIp2110BrdExt::GetRxStreamUseMsk(uint32_t ProcMode_UL) {
  ZEP_OPERATION;
  switch (ProcMode_UL) {
  case ZEP_ST2110_STPROC_DISJOINED_VIDEO:
    return ESSENCE_VIDEO;
  case ZEP_ST2110_STPROC_DISJOINED_AUDIO:
    return ESSENCE_AUDIO;
  case ZEP_ST2110_STPROC_DISJOINED_ANC:
    return ESSENCE_ANC;
  case ZEP_ST2110_STPROC_JOINED:
    return ESSENCE_VIDEO | ESSENCE_AUDIO | ESSENCE_ANC;
  default:
    ZEP_ERROR_AS("Ip2110BrdExt", "Invalid IP 2110 processing mode (%08xh)", ProcMode_UL);
    return 0;
  }
}

bool CIp2110BrdExt::ValidateBufferPacking(uint32_t Packing_UL, uint32_t) {
  // Starts at 0 so that a capability query which writes no answer counts as "not capable"; its
  // return value is not looked at.
  int Capable_B = 0;
  GetBoard()->GetBoardCapBufferPacking(Packing_UL, &Capable_B);
  return Capable_B != 0;
}

bool CIp2110BrdExt::ValidateStreamProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo_X, uint32_t StreamType_UL,
                                             uint32_t Record_UL) {
  // The base checks come first; the video standard is then read from the stream type's stored
  // setting, not from an argument.
  if (!CStreamingBrdExt::ValidateStreamProperties(pInfo_X, StreamType_UL, Record_UL))
    return false;
  return Ip2110Timing_NS::StandardCanStream(GetVidStd(StreamType_UL));
}

// ---- Shared block ---------------------------------------------------------------------------------

uint32_t CIp2110BrdExt::GetSharedInfoSize() {
  // Must count the same three parts that SetSharedInfoPtr lays out, with the same padding, or the
  // last part would run past the space reserved.
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(IPSTREAMBRDEXT_SHAREDINFO))) + mManager.GetSharedInfoSize() +
         CStreamingBrdExt::GetSharedInfoSize();
}

// Lays out this class's block, then the manager's, then the base class's. The padding keeps the
// manager's part at a multiple of 8 bytes from pStart.
void CIp2110BrdExt::SetSharedInfoPtr(unsigned char *pStart) {
  mpIpStreamBrdExtSharedInfo_X = reinterpret_cast<IPSTREAMBRDEXT_SHAREDINFO *>(pStart);
  pStart += Get64bitPaddedSize(sizeof(IPSTREAMBRDEXT_SHAREDINFO));
  mManager.SetSharedInfoPtr(pStart);
  CStreamingBrdExt::SetSharedInfoPtr(pStart + mManager.GetSharedInfoSize());
}

// ---- Resets ------------------------------------------------------------------------------------------

void CIp2110BrdExt::SetRxFlowDefaults(uint32_t t, uint32_t p, uint32_t Enable_UL) {
  // Receive UDP ports and SSRCs are left alone here: ResetBrdExt sets them, so resetting a single
  // stream type keeps their current values.
  IPSTREAMBRDEXT_SHAREDINFO *S = mpIpStreamBrdExtSharedInfo_X;
  S->pRXAudioIPDst_UL[p][t] = 0;
  S->pRXAncIPDst_UL[p][t] = 0;
  S->pRXAudioIPSrc_UL[p][t] = 0;
  S->pRXAncIPSrc_UL[p][t] = 0;
  S->pRXAudioFilteringMask_UL[p][t] = 1;
  S->pRXAncFilteringMask_UL[p][t] = 1;
  // A receiver accepts the payload types a transmitter sends by default:
  // left at 0, its filters would turn away every default audio and
  // ancillary flow.
  S->pAudioRtpPayloadType_UL[p][t] = AUDIO_PAYLOAD_TYPE;
  S->pAncRtpPayloadType_UL[p][t] = ANC_PAYLOAD_TYPE;
  S->pEthernetPortEnable_B[p][t] = Enable_UL;
}

// Fills one port's transmit defaults from the transmit index. Index 1 gives audio port 33,
// ancillary port 34 and SSRCs 0x12345611 and 0x12345612. Source and destination UDP ports are
// equal, and both Ethernet ports get the same numbers, differing in Enable_UL alone.
void CIp2110BrdExt::SetTxFlowDefaults(uint32_t t, uint32_t p, uint32_t TxIdx_UL, uint32_t Enable_UL) {
  IPSTREAMBRDEXT_SHAREDINFO *S = mpIpStreamBrdExtSharedInfo_X;
  const uint32_t Audio_UL = FLOW_STEP * TxIdx_UL + FIRST_FLOW_UDP_PORT;
  S->pTXAudioUDPPortDst_UL[p][t] = Audio_UL;
  S->pAudioUDPPortSrc_UL[p][t] = Audio_UL;
  S->pTXAncUDPPortDst_UL[p][t] = Audio_UL + 1;
  S->pAncUDPPortSrc_UL[p][t] = Audio_UL + 1;
  S->pTXAudioSSRC_UL[p][t] = AUDIO_SSRC_BASE + FLOW_STEP * TxIdx_UL;
  S->pTXAncSSRC_UL[p][t] = ANC_SSRC_BASE + FLOW_STEP * TxIdx_UL;
  S->pVideoRtpPayloadType_UL[p][t] = VIDEO_PAYLOAD_TYPE;
  S->pAudioRtpPayloadType_UL[p][t] = AUDIO_PAYLOAD_TYPE;
  S->pAncRtpPayloadType_UL[p][t] = ANC_PAYLOAD_TYPE;
  S->pEthernetPortEnable_B[p][t] = Enable_UL;
}

// Reset pushes apply at once; their results are not looked at.
void CIp2110BrdExt::PushRxFlows(uint32_t t, uint8_t p) {
  // The enable flag is read back from the shared block, so the defaults must be written before the
  // push.
  IP_SetRXChannelAudioConfig(t, p, static_cast<int>(mpIpStreamBrdExtSharedInfo_X->pEthernetPortEnable_B[p][t]), 1);
  IP_SetRXChannelAncConfig(t, p, static_cast<int>(mpIpStreamBrdExtSharedInfo_X->pEthernetPortEnable_B[p][t]), 1);
}

void CIp2110BrdExt::PushTxFlows(uint32_t t, uint8_t p) {
  IP_SetTXChannelAudioConfig(t, p, static_cast<int>(mpIpStreamBrdExtSharedInfo_X->pEthernetPortEnable_B[p][t]), 1);
  IP_SetTXChannelAncConfig(t, p, static_cast<int>(mpIpStreamBrdExtSharedInfo_X->pEthernetPortEnable_B[p][t]), 1);
}

// Resets one stream type, the manager's part first and the base class's last. With Apply_i 0, the
// flow defaults of this class are written to the shared block but not pushed to the board.
void CIp2110BrdExt::ResetStreamSharedSetup(uint32_t StreamType_UL, int Apply_i) {
  mManager.ResetStreamPropManager(StreamType_UL, Apply_i);
  const uint32_t t = StreamType_UL;
  // Guards the indexing below: t is used directly as an array index, and the block pointer may not
  // be set yet.
  if (t < IP_NB_CHANNELS && mpIpStreamBrdExtSharedInfo_X != nullptr) {
    IPSTREAMBRDEXT_SHAREDINFO *S = mpIpStreamBrdExtSharedInfo_X;
    S->pVideoStd_E[t] = ZEP_ST2110_20_VIDEOSTD_1920x1080p30;
    S->pVideoSampling_E[t] = 0;
    S->pVideoDepth_E[t] = 1;
    S->pTrafficShapingMode_E[t] = 0;
    // A marker, not a delay: InitStream replaces it with microseconds once the video standard is
    // known.
    S->pTROffset_UL[t] = Ip2110Timing_NS::TR_OFFSET_AUTOMATIC;
    S->pAudioNbChannels_UL[t] = 1;
    S->pAudioFormat_E[t] = 0;
    S->pAudioSamplingRate_E[t] = 0;
    S->pAudioPacketTime_E[t] = 0;
    // Direction is tested twice rather than with an else, so a type with both a receive and a
    // transmit index gets both sets of defaults.
    const bool Rx_B = GetRxIdx(t) != -1;
    const uint32_t TxIdx_UL = GetBoard()->GetTxIdxEx(t);
    for (uint8_t p = 0; p < IP_NB_PORTS; ++p) {
      if (Rx_B) {
        SetRxFlowDefaults(t, p, PortEnableDefault(p));
        if (Apply_i)
          PushRxFlows(t, p);
      }
      if (TxIdx_UL != NO_INDEX) {
        SetTxFlowDefaults(t, p, TxIdx_UL, PortEnableDefault(p));
        if (Apply_i)
          PushTxFlows(t, p);
      }
    }
  }
  CStreamingBrdExt::ResetStreamSharedSetup(StreamType_UL, 1);
}

// Resets the whole extension: manager, PTP, then the receive and transmit flows of both ports. A
// manager error is held while the PTP and flow resets still run.
uint32_t CIp2110BrdExt::ResetBrdExt() {
  const uint32_t Manager_UL = mManager.ResetPropManager();
  IIpBrd *pIp = mManager.GetIpBrd();
  if (pIp != nullptr) {
    for (uint32_t p = 0; p < IP_NB_PORTS; ++p) {
      // The event address here and the multicast address in the profile are the same constant, so
      // both PTP calls describe one group.
      pIp->IP_SetPTPConfig(p, IP_PTP_CONFIG{1, PTP_EVENT_MULTICAST, 0});
      pIp->IP_SetPTPProfile(p, ResetPtpProfile(), 0, 1);
    }
  }
  IPSTREAMBRDEXT_SHAREDINFO *S = mpIpStreamBrdExtSharedInfo_X;
  const uint32_t NbRx_UL = GetBoard()->GetNbOfPhysicalRx();
  const uint32_t NbTx_UL = GetBoard()->GetNbOfPhysicalTx();
  for (uint8_t p = 0; p < IP_NB_PORTS && S != nullptr; ++p) {
    // Stepped in the loop header, so a channel passed over by continue still uses up its numbers
    // and c stays 17 + 16 * i.
    uint32_t c = FIRST_FLOW_UDP_PORT;
    for (uint32_t i = 0; i < NbRx_UL; ++i, c += FLOW_STEP) {
      const uint32_t t = GetRxStreamType(static_cast<int>(i));
      if (t >= IP_NB_CHANNELS)
        continue;
      S->pRXAudioUDPPort_UL[p][t] = c;
      S->pRXAncUDPPort_UL[p][t] = c + 1;
      // Removing the first port from the base turns c into the SSRC. For i = 1, c is 33 and the
      // result is 0x12345601 + 16 = 0x12345611, the default of the transmit channel with the same
      // index.
      S->pRXAudioSSRC_UL[p][t] = c + (AUDIO_SSRC_BASE - FIRST_FLOW_UDP_PORT);
      S->pRXAncSSRC_UL[p][t] = c + (ANC_SSRC_BASE - FIRST_FLOW_UDP_PORT);
      SetRxFlowDefaults(t, p, PortEnableDefault(p));
      PushRxFlows(t, p);
    }
    for (uint32_t i = 0; i < NbTx_UL; ++i) {
      const uint32_t t = GetTxStreamType(static_cast<int>(i));
      if (t >= IP_NB_CHANNELS)
        continue;
      SetTxFlowDefaults(t, p, i, PortEnableDefault(p));
      PushTxFlows(t, p);
    }
  }
  // The base class's reset runs only when the manager's succeeded; otherwise the held error is
  // returned.
  return Manager_UL != ZEPERR_NOERROR ? Manager_UL : CStreamingBrdExt::ResetBrdExt();
}

// ---- Streams -------------------------------------------------------------------------------------------

uint32_t CIp2110BrdExt::InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL, uint32_t Preload_UL,
                                   uint32_t Depth_UL, int Flag_i) {
  const uint32_t t = RecordType(Record_UL);
  if (t < IP_NB_CHANNELS && mpIpStreamBrdExtSharedInfo_X != nullptr) {
    // The manager's result is kept until the TR offset has been checked, so an offset that does
    // not fit answers ZEPERR_BADCONFIG even if the manager failed too.
    const uint32_t Manager_UL = mManager.InitStream(t);
    const uint32_t Standard_UL = GetVidStd(t);
    // A reference into the shared block: resolving the automatic marker stores the computed offset
    // there, and a later call finds a number in its place.
    uint32_t &TrOffset_UL = mpIpStreamBrdExtSharedInfo_X->pTROffset_UL[t];
    if (TrOffset_UL == Ip2110Timing_NS::TR_OFFSET_AUTOMATIC)
      TrOffset_UL = Ip2110Timing_NS::AutomaticTrOffsetUs(Standard_UL);
    // Covers an offset set by the application as well as the computed one, and stops an unfit one
    // before the base class initialises the stream.
    if (!Ip2110Timing_NS::TrOffsetFits(Standard_UL, TrOffset_UL))
      return ZEPERR_BADCONFIG;
    if (Manager_UL != ZEPERR_NOERROR)
      return Manager_UL;
  }
  return CStreamingBrdExt::InitStream(Record_UL, BufQ_UL, LinkedBufQ_UL, Preload_UL, Depth_UL, Flag_i);
}

uint32_t CIp2110BrdExt::OnFirstInitStream(uint32_t Record_UL, uint32_t Preload_UL, uint32_t Depth_UL) {
  const uint32_t t = GetStreamType(Record_UL);
  const uint32_t TxIdx_UL = GetBoard()->GetTxIdxEx(t);
  // Receive-only types have no transmit driver properties to fill.
  if (TxIdx_UL == NO_INDEX)
    return ZEPERR_NOERROR;
  // A software-modify stream names the receiver it takes its input from; other transmit streams
  // pass NO_INDEX.
  const uint32_t Rx_UL = IsSwModifyStream(t) ? static_cast<uint32_t>(GetRxIdx(t)) : NO_INDEX;
  return GetBoard()->FillTXDriverProperties(static_cast<int>(TxIdx_UL), ZEP2CORE_BufferPacking(GetBufPkg(t)), Rx_UL,
                                            GetLowLatencyMode(t), 0, Preload_UL, Depth_UL, 1);
}

uint32_t CIp2110BrdExt::OnFirstStartStream(uint32_t Record_UL) {
  const uint32_t t = GetStreamType(Record_UL);
  const int Rx_i = GetRxIdx(t);
  const uint32_t TxIdx_UL = GetBoard()->GetTxIdxEx(t);
  IIp2110Brd *pBrd = GetIp2110Brd();
  // Without the ST 2110 contract, or with neither index, there is nothing to start and that is not
  // an error.
  if (pBrd == nullptr || (Rx_i == -1 && TxIdx_UL == NO_INDEX))
    return ZEPERR_NOERROR;
  if (Rx_i != -1) {
    // Positional: the order must match the fields of IP_2110_RX_START_PARAM. They are all
    // uint32_t, so two swapped values would still compile.
    IP_2110_RX_START_PARAM P_X{GetProcMode(Record_UL), GetBufPkg(t),         GetVidStd(t),
                               GetSampling(t),         GetDepth(t),          GetAudioNbChannels(t),
                               GetAudioFormat(t),      GetAudioSampling(t), GetAudioPacketTime(t)};
    // Receive is settled first, so a type with both indexes starts its receiver here.
    // OnLastStopStream tests in the same order, which keeps stop matched to start.
    return pBrd->IP_2110_RxStart(t, static_cast<uint32_t>(Rx_i), &P_X);
  }
  uint32_t Value_UL = 0;
  // Zeroed because Option_UL is not assigned below and has to reach the board as 0.
  IP_2110_TX_START_PARAM P_X{};
  P_X.Preload_UL = GetPreload(t);
  P_X.ProcMode_E = GetProcMode(Record_UL);
  P_X.BufferPacking_E = GetBufPkg(t);
  // Port 1 carries the second copy of the flow, so its enable flag decides whether the redundant
  // path is on.
  P_X.SpsEnabled_UL = IP_GetEthernetPortEnable(t, 1);
  P_X.VideoStandard_E = GetVidStd(t);
  P_X.Sampling_E = GetSampling(t);
  P_X.Depth_E = GetDepth(t);
  P_X.TrafficShapingMode_E = GetTrafficShapingMode(t);
  P_X.TrOffsetUs_UL = GetTROffset(t);
  IP_GetTXVideoRtpPayloadType(t, &P_X.VideoPayloadType_UL, 0);
  mManager.IP_GetTXChannelSSRC(Record_UL, &Value_UL);
  P_X.VideoSsrc_UL = Value_UL;
  P_X.AudioNbChannels_UL = GetAudioNbChannels(t);
  P_X.AudioFormat_E = GetAudioFormat(t);
  P_X.AudioSamplingRate_E = GetAudioSampling(t);
  P_X.AudioPacketTime_E = GetAudioPacketTime(t);
  IP_GetTXAudioRtpPayloadType(t, &P_X.AudioPayloadType_UL, 0);
  IP_GetTXChannelAudioSSRC(t, &P_X.AudioSsrc_UL, 0);
  IP_GetTXAncRtpPayloadType(t, &P_X.AncPayloadType_UL, 0);
  IP_GetTXChannelAncSSRC(t, &P_X.AncSsrc_UL, 0);
  return pBrd->IP_2110_TxStart(TxIdx_UL, &P_X);
}

uint32_t CIp2110BrdExt::OnLastStopStream(uint32_t Record_UL) {
  const uint32_t t = GetStreamType(Record_UL);
  const int Rx_i = GetRxIdx(t);
  const uint32_t TxIdx_UL = GetBoard()->GetTxIdxEx(t);
  IIp2110Brd *pBrd = GetIp2110Brd();
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (pBrd != nullptr && Rx_i != -1)
    Error_UL = pBrd->IP_2110_RxStop(static_cast<uint32_t>(Rx_i));
  else if (pBrd != nullptr && TxIdx_UL != NO_INDEX)
    Error_UL = pBrd->IP_2110_TxStop(TxIdx_UL);
  // A failed board stop is returned at once, and the base class's stop step is then not run.
  return Error_UL != ZEPERR_NOERROR ? Error_UL : CStreamingBrdExt::OnLastStopStream(Record_UL);
}

uint32_t CIp2110BrdExt::DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL) {
  uint32_t Error_UL = CStreamingBrdExt::DetectChnSts(Rx_i, Channel_UL, pStatus_UL);
  // Rx_i serves as a yes/no flag here; the channel number is in Channel_UL. A transmit query, or a
  // board without the contract, keeps the base class's answer.
  if (Error_UL != ZEPERR_NOERROR || !Rx_i || GetIp2110Brd() == nullptr)
    return Error_UL;
  IP_2110_RXCHANNEL_STS Status_X{};
  Error_UL = GetIp2110Brd()->IP_2110_GetRXChannelStatus(GetRxStreamType(static_cast<int>(Channel_UL)), &Status_X);
  // Must precede the validity tests: a zeroed record would pass as valid video, since "no video"
  // is 45 and not 0.
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Signal is missing only when both essences are. With video standard 45 and 2 audio channels the
  // bit is not set. It is OR-ed in, so the base class's bits survive.
  if (!ChannelStatus_IsValidVideo(Status_X) && !ChannelStatus_IsValidAudio(Status_X))
    *pStatus_UL |= NO_SIGNAL_BIT;
  return ZEPERR_NOERROR;
}

// Appends the ST 2110 settings to the base class's text, for stream types that have a handle in
// use. If either shared block is not available, the base text is returned alone.
std::string CIp2110BrdExt::GetDebugInformation() {
  std::ostringstream Text;
  Text << CStreamingBrdExt::GetDebugInformation();
  const STREAMINGBRDEXT_SHAREDINFO *pStreams_X = GetSharedInfo();
  const IPSTREAMBRDEXT_SHAREDINFO *S = mpIpStreamBrdExtSharedInfo_X;
  if (pStreams_X == nullptr || S == nullptr)
    return Text.str();
  const char *const Prefix_c = "mpIpStreamBrdExtSharedInfo_X->";
// Takes label and array from one name, so the printed text cannot drift from the field it shows.
#define ZEP_PORT_FIELD(Name) {#Name, S->Name}
  // Pointers to rows, because these fields are indexed by port and then by stream type; the fields
  // of the second table have the stream type as their single index.
  const std::pair<const char *, const uint32_t (*)[IP_NB_CHANNELS]> PortFields[] = {
      ZEP_PORT_FIELD(pRXAudioUDPPort_UL),       ZEP_PORT_FIELD(pRXAncUDPPort_UL),
      ZEP_PORT_FIELD(pRXAudioSSRC_UL),          ZEP_PORT_FIELD(pRXAncSSRC_UL),
      ZEP_PORT_FIELD(pRXAudioIPDst_UL),         ZEP_PORT_FIELD(pRXAncIPDst_UL),
      ZEP_PORT_FIELD(pRXAudioIPSrc_UL),         ZEP_PORT_FIELD(pRXAncIPSrc_UL),
      ZEP_PORT_FIELD(pRXAudioFilteringMask_UL), ZEP_PORT_FIELD(pRXAncFilteringMask_UL),
      ZEP_PORT_FIELD(pAncUDPPortSrc_UL),        ZEP_PORT_FIELD(pAudioUDPPortSrc_UL),
      ZEP_PORT_FIELD(pVideoRtpPayloadType_UL),  ZEP_PORT_FIELD(pAudioRtpPayloadType_UL),
      ZEP_PORT_FIELD(pAncRtpPayloadType_UL),    ZEP_PORT_FIELD(pTXAudioUDPPortDst_UL),
      ZEP_PORT_FIELD(pTXAncUDPPortDst_UL),      ZEP_PORT_FIELD(pTXAudioSSRC_UL),
      ZEP_PORT_FIELD(pTXAncSSRC_UL),            ZEP_PORT_FIELD(pEthernetPortEnable_B)};
#undef ZEP_PORT_FIELD
#define ZEP_TYPE_FIELD(Name) {#Name, S->Name}
  const std::pair<const char *, const uint32_t *> TypeFields[] = {
      ZEP_TYPE_FIELD(pVideoStd_E),         ZEP_TYPE_FIELD(pVideoSampling_E),     ZEP_TYPE_FIELD(pVideoDepth_E),
      ZEP_TYPE_FIELD(pTrafficShapingMode_E), ZEP_TYPE_FIELD(pTROffset_UL),       ZEP_TYPE_FIELD(pAudioNbChannels_UL),
      ZEP_TYPE_FIELD(pAudioFormat_E),      ZEP_TYPE_FIELD(pAudioSamplingRate_E), ZEP_TYPE_FIELD(pAudioPacketTime_E)};
#undef ZEP_TYPE_FIELD
  for (const STREAM_HANDLE_SHAREDINFO &Record_X : pStreams_X->pStreamHandleSharedInfo_X) {
    const uint32_t t = Record_X.StreamType_E;
    // Besides skipping free records, this keeps a stream type beyond the arrays from being used as
    // an index.
    if (!Record_X.Used_B || t >= IP_NB_CHANNELS)
      continue;
    for (uint32_t p = 0; p < IP_NB_PORTS; ++p) {
      for (const auto &Field : PortFields)
        Text << Prefix_c << Field.first << "[" << p << "][" << t << "] = " << Field.second[p][t] << "\n";
      for (const auto &Field : TypeFields)
        Text << Prefix_c << Field.first << "[" << t << "] = " << Field.second[t] << "\n";
    }
  }
  return Text.str();
}
