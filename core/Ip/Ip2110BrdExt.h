#pragma once
// The ST 2110 board extension, registered under 0x05000000, 0x0C000000,
// 0x0D000000 and 0x20000000: the ST 2110-20 video and ST 2110-30 audio
// settings of every stream type, the per-Ethernet-port network settings of
// the audio and ancillary flows, the IP network manager for the rest, the
// start records of the channels and the ST 2110 streams.
//
// State: the slice below comes first in the extension's share of the board
// shared block, then the manager's slice, then the streaming base's. Every
// process that opens the board sees the same values.
//
// Thread class: setters take the board lock (named board mutex 0) from the
// setup check to the end of their push; getters and detected reads take no
// lock. InitStream and the start and stop hooks run under the base's lock.

#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Ip/IIp2110Brd.h"
#include "core/Ip/IIpBrd.h"
#include "core/Ip/IpStreamBrdManager.h"

#include <cstdint>
#include <string>

struct IPSTREAMBRDEXT_SHAREDINFO {
  uint32_t pRXAudioUDPPort_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pRXAncUDPPort_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pRXAudioSSRC_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pRXAncSSRC_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pRXAudioIPDst_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pRXAncIPDst_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pRXAudioIPSrc_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pRXAncIPSrc_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pRXAudioFilteringMask_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pRXAncFilteringMask_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pAncUDPPortSrc_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pAudioUDPPortSrc_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pVideoRtpPayloadType_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pAudioRtpPayloadType_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pAncRtpPayloadType_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pTXAudioUDPPortDst_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pTXAncUDPPortDst_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pTXAudioSSRC_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pTXAncSSRC_UL[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pEthernetPortEnable_B[IP_NB_PORTS][IP_NB_CHANNELS];
  uint32_t pVideoStd_E[IP_NB_CHANNELS];
  uint32_t pVideoSampling_E[IP_NB_CHANNELS];
  uint32_t pVideoDepth_E[IP_NB_CHANNELS];
  uint32_t pTrafficShapingMode_E[IP_NB_CHANNELS];
  uint32_t pTROffset_UL[IP_NB_CHANNELS];
  uint32_t pAudioNbChannels_UL[IP_NB_CHANNELS];
  uint32_t pAudioFormat_E[IP_NB_CHANNELS];
  uint32_t pAudioSamplingRate_E[IP_NB_CHANNELS];
  uint32_t pAudioPacketTime_E[IP_NB_CHANNELS];
};
static_assert(sizeof(IPSTREAMBRDEXT_SHAREDINFO) == 401408, "ST 2110 slice layout");

class CIp2110BrdExt : public CStreamingBrdExt, public IIpBrdExt {
public:
  // Keys of the extension map this extension is registered under.
  static constexpr uint32_t EXT_ID_IP = 0x05000000, EXT_ID_2110_20 = 0x0C000000, EXT_ID_2110_30 = 0x0D000000,
                            EXT_ID_2110_PROCMODE = 0x20000000;
  // The per-port RX and TX essence records reach the board through these.
  enum ESSENCE : uint32_t { ESSENCE_VIDEO = 1, ESSENCE_AUDIO = 2, ESSENCE_ANC = 4 };

  explicit CIp2110BrdExt(CBoard *pBoard);
  ~CIp2110BrdExt() override;

  // The ST 2110 extension of a board handle, or null.
  static CIp2110BrdExt *ValidateHandle(void *BoardHandle);
  IIp2110Brd *GetIp2110Brd() const;
  CIpStreamBrdManager *GetIpStreamBrdManager() override { return &mManager; }
  IPSTREAMBRDEXT_SHAREDINFO *GetIp2110SharedInfo() const { return mpIpStreamBrdExtSharedInfo_X; }

  // ---- Slots of the bases ---------------------------------------------------------------
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;
  uint32_t ResetBrdExt() override;
  std::string GetDebugInformation() override;
  // Bit 1 of an RX channel's status word: neither video nor audio arrives.
  uint32_t DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL) override;
  // The manager's part, the TR offset (computed when automatic; 33 when it
  // does not fit the frame or field period), then the base.
  uint32_t InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL, uint32_t Preload_UL,
                      uint32_t Depth_UL, int Flag_i) override;
  uint32_t GetRxStreamUseMsk(uint32_t ProcMode_UL) override;
  // ST 2110 rows first (Ip2110Properties.cpp), then the network manager,
  // then the bases. Per-RX board properties of a channel the board lacks
  // answer 9.
  uint32_t GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                             uint32_t *pValue_UL) override;
  uint32_t SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) override;

  // ---- Per-stream-type values, keyed by stream record (off-line) ---------------------------
  uint32_t SetVidStd(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetSampling(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetDepth(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetTrafficShapingMode(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetTROffset(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetAudioNbChannels(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetAudioFormat(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetAudioSampling(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetAudioPacketTime(uint32_t Record_UL, uint32_t Value_UL);
  // Stored value and 0; 6 with the "invalid" default above stream type 2047;
  // a null pointer gives 0 and writes nothing.
  uint32_t GetVidStd(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t GetSampling(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t GetDepth(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t GetTrafficShapingMode(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t GetTROffset(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t GetAudioNbChannels(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t GetAudioFormat(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t GetAudioSampling(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t GetAudioPacketTime(uint32_t StreamType_UL, uint32_t *pValue_UL);
  // The same, answering the value (the default on failure).
  uint32_t GetVidStd(uint32_t StreamType_UL);
  uint32_t GetSampling(uint32_t StreamType_UL);
  uint32_t GetDepth(uint32_t StreamType_UL);
  uint32_t GetTrafficShapingMode(uint32_t StreamType_UL);
  uint32_t GetTROffset(uint32_t StreamType_UL);
  uint32_t GetAudioNbChannels(uint32_t StreamType_UL);
  uint32_t GetAudioFormat(uint32_t StreamType_UL);
  uint32_t GetAudioSampling(uint32_t StreamType_UL);
  uint32_t GetAudioPacketTime(uint32_t StreamType_UL);

  // ---- Per-port values, keyed by stream record; a change pushes its record ----------------
  uint32_t IP_SetTXChannelAudioPortDst(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetTXChannelAudioPortSrc(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXChannelAudioPortSrc(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetTXChannelAncPortDst(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetTXChannelAncPortSrc(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXChannelAncPortSrc(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetTXChannelAudioSSRC(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetTXChannelAncSSRC(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetTXVideoRtpPayloadType(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetTXAudioRtpPayloadType(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetTXAncRtpPayloadType(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXAudioRtpPayloadType(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXAncRtpPayloadType(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXAudioIPDst(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXAncIPDst(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXAudioIPSrc(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXAncIPSrc(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXAudioFilteringMask(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  uint32_t IP_SetRXAncFilteringMask(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Enable_i, int OffLine_i);
  // No push: the callers push the configurations the enable affects.
  uint32_t IP_SetEthernetPortEnable(uint32_t Record_UL, uint32_t Value_UL, uint8_t Port_UB, int Unused_i, int OffLine_i);

  uint32_t IP_GetTXChannelAudioPortDst(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAudioPortDst(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAudioPortSrc(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAudioPortSrc(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXChannelAudioPortSrc(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXChannelAudioPortSrc(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAncPortDst(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAncPortDst(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAncPortSrc(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAncPortSrc(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXChannelAncPortSrc(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXChannelAncPortSrc(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAudioSSRC(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAudioSSRC(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAncSSRC(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetTXChannelAncSSRC(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetTXVideoRtpPayloadType(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetTXVideoRtpPayloadType(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetTXAudioRtpPayloadType(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetTXAudioRtpPayloadType(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetTXAncRtpPayloadType(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetTXAncRtpPayloadType(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAudioRtpPayloadType(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAudioRtpPayloadType(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAncRtpPayloadType(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAncRtpPayloadType(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAudioIPDst(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAudioIPDst(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAncIPDst(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAncIPDst(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAudioIPSrc(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAudioIPSrc(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAncIPSrc(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAncIPSrc(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAudioFilteringMask(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAudioFilteringMask(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAncFilteringMask(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetRXAncFilteringMask(uint32_t StreamType_UL, uint8_t Port_UB);
  uint32_t IP_GetEthernetPortEnable(uint32_t StreamType_UL, uint32_t *pValue_UL, uint8_t Port_UB);
  uint32_t IP_GetEthernetPortEnable(uint32_t StreamType_UL, uint8_t Port_UB);

  // ---- Detected values of an RX stream type (24 when the input lacks the essence) --------
  uint32_t DetectedRxVidStd(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxSampling(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxDepth(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxTROffset(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxAudioNbChannels(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxAudioFormat(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxAudioSampling(uint32_t StreamType_UL, uint32_t *pValue_UL);
  uint32_t DetectedRxAudioPacketTime(uint32_t StreamType_UL, uint32_t *pValue_UL);
  // The board reports no traffic shaping: always 6, nothing written.
  uint32_t DetectedRxTrafficShapingMode(uint32_t StreamType_UL, uint32_t *pValue_UL);

  // ---- Essence configurations of one port ----------------------------------------------------
  uint32_t IP_SetRXChannelAudioConfig(uint32_t StreamType_UL, uint8_t Port_UB, int Enable_i, int Apply_i);
  uint32_t IP_SetRXChannelAncConfig(uint32_t StreamType_UL, uint8_t Port_UB, int Enable_i, int Apply_i);
  uint32_t IP_SetTXChannelAudioConfig(uint32_t StreamType_UL, uint8_t Port_UB, int Enable_i, int Apply_i);
  uint32_t IP_SetTXChannelAncConfig(uint32_t StreamType_UL, uint8_t Port_UB, int Enable_i, int Apply_i);
  uint32_t IP_SetTXChannelVideoConfig(uint32_t StreamType_UL, uint8_t Port_UB, int Enable_i);

protected:
  std::unique_ptr<CBrdStream> CreateStream(uint32_t Record_UL, void *pUser) override;
  bool ValidateStreamType(uint32_t StreamType_UL) override;
  bool ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t StreamType_UL) override;
  bool ValidateBufferPacking(uint32_t Packing_UL, uint32_t StreamType_UL) override;
  // The base's verdict, then no 2160-line standard above 59 frames a second.
  bool ValidateStreamProperties(STREAMINGBRDEXT_SHAREDINFO *pInfo_X, uint32_t StreamType_UL,
                                uint32_t Record_UL) override;
  void ResetStreamSharedSetup(uint32_t StreamType_UL, int Apply_i) override;
  uint32_t OnFirstInitStream(uint32_t Record_UL, uint32_t Preload_UL, uint32_t Depth_UL) override;
  uint32_t OnFirstStartStream(uint32_t Record_UL) override;
  uint32_t OnLastStopStream(uint32_t Record_UL) override;
  uint32_t GetNbChnToDestroy(uint32_t) override { return 1; }

private:
  using PortField = uint32_t (*)[IP_NB_CHANNELS];
  enum PUSH : uint32_t { PUSH_NONE, PUSH_RX_AUDIO, PUSH_RX_ANC, PUSH_TX_AUDIO, PUSH_TX_ANC, PUSH_TX_VIDEO };
  uint32_t SetTypeValue(uint32_t Record_UL, uint32_t *pField_UL, uint32_t Value_UL, uint32_t Max_UL);
  uint32_t SetPortValue(uint32_t Record_UL, PortField Field, uint32_t Value_UL, uint32_t Max_UL, uint8_t Port_UB,
                        int Enable_i, int OffLine_i, PUSH Push_E, int Apply_i);
  uint32_t GetTypeValue(uint32_t StreamType_UL, const uint32_t *pField_UL, uint32_t Default_UL, uint32_t *pValue_UL);
  uint32_t GetPortValue(uint32_t StreamType_UL, PortField Field, uint8_t Port_UB, uint32_t *pValue_UL);
  uint32_t Detected(uint32_t StreamType_UL, uint32_t *pValue_UL, uint32_t Default_UL,
                    uint32_t (*Extract)(IP_2110_RXCHANNEL_STS), bool (*Valid)(IP_2110_RXCHANNEL_STS));
  uint32_t SetRxEssenceConfig(bool Audio_B, uint32_t StreamType_UL, uint8_t Port_UB, int Enable_i, int Apply_i);
  uint32_t SetTxEssenceConfig(bool Audio_B, uint32_t StreamType_UL, uint8_t Port_UB, int Enable_i, int Apply_i);
  void SetRxFlowDefaults(uint32_t t, uint32_t p, uint32_t Enable_UL);
  void SetTxFlowDefaults(uint32_t t, uint32_t p, uint32_t TxIdx_UL, uint32_t Enable_UL);
  void PushRxFlows(uint32_t t, uint8_t p);
  void PushTxFlows(uint32_t t, uint8_t p);

  IPSTREAMBRDEXT_SHAREDINFO *mpIpStreamBrdExtSharedInfo_X = nullptr;
  CIpStreamBrdManager mManager;
};
