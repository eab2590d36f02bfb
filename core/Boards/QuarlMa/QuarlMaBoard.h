#pragma once
// The board class of the SDI-over-IP platform ("kavra-quarlma"): SDI
// channels carried as ST 2022-6 streams (with ST 2022-5 FEC, ST 2022-7 on
// the second port and an optional TICO codec). To the SDI extension it is
// an SDI board (ISdiBrd), to the ST 2022-6 extension an IP board (IIpBrd,
// IIp2022Brd); it reaches the hardware only through its CQuarlMaDrvIF.
//
// Files: QuarlMaBoard.cpp (construction, extension, components, slice,
// capabilities, reset), QuarlMaBoardChannels.cpp (buffer queues, channel
// start and stop, statuses, slot buffers), QuarlMaBoardGenlock.cpp (genlock
// and output timing), QuarlMaBoardPlaylists.cpp (ANC playlists),
// QuarlMaBoardIp.cpp (the network side).
//
// State: the QuarlMa slice of the shared block (genlock values, TX output
// modes and codes) beside the QuarlM slice. Thread class: as CBoard; every
// MicroBlaze exchange holds board mutex 2, register work on on-board
// addresses and VBI lines board mutex 1.

#include "core/Boards/QuarlM/QuarlMBoard.h"
#include "core/Sdi/ISdiBrd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMa/QuarlMaDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMa/QuarlMaMailboxRecords.h"

#include <cstdint>
#include <memory>

struct QUARLMA_SHARED_INFO {
  uint32_t pClockDivisor_UL[2];
  uint32_t pGnlkVidStd_UL[2];
  uint32_t pMtgVidStd_UL[2];
  uint32_t pMtgClockDivisor_UL[2];
  uint32_t pGnlkSrc_UL[2];
  uint32_t pGnlkOffset_UL[2];
  uint32_t pTxOutputMode_UL[12];
  uint32_t pTxOutputCode_UL[12];
};
static_assert(sizeof(QUARLMA_SHARED_INFO) == 144, "QuarlMa slice layout");

class CQuarlMaBoard : public CQuarlMBoard, public ISdiBrd, public IIp2022Brd {
public:
  explicit CQuarlMaBoard(const BoardDescription &Description_X);
  ~CQuarlMaBoard() override;

  static uint32_t GetNbOfBoard();
  static CDriverDescription DriverDescription();
  CQuarlMDrvIF_NS::CQuarlMDrvIF *GetQuarlMDrvIF() const override { return mpDrvIF_X.get(); }
  CQuarlMaDrvIF_NS::CQuarlMaDrvIF *GetQuarlMaDrvIF() const { return mpDrvIF_X.get(); }
  QUARLMA_SHARED_INFO *GetQuarlMaSharedInfo() const { return mpShared_X; }

  static constexpr uint32_t BRDEXT_ID_SDI = 0x02000000, BRDEXT_ID_IP = 0x05000000;
  static constexpr uint32_t NB_TX_OUTPUTS = 12;

  // ---- Shared block, board facts -------------------------------------------------------------
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;
  uint32_t GetDfltBrdExtId() const override { return BRDEXT_ID_SDI; }
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override;
  uint32_t SupportsSdFieldMerging(uint32_t) override { return 1; }
  uint32_t NumberOfGenlock() override { return Feature(CQuarlMaDrvIF_NS::QUARLMA_FEAT_GENLOCK) ? 1 : 0; }
  uint32_t NumberOfBlackBurstConnector() override;
  uint32_t SupportsVcxoCtrl() override;
  uint32_t IsBoardConfigurable() override { return 1; }
  uint32_t SupportsFirmwareLoopback() override { return 0; }
  uint32_t SupportsControlMRRS() override { return 1; }
  uint32_t SetTxOutput(int Tx_i, uint32_t Mode_UL) override;
  uint32_t FillTXDriverProperties(int Tx_i, uint32_t Format_UL, uint32_t Rx_UL, uint32_t LowLatencyMode_UL,
                                  int Blocks_i, uint32_t NoPrefill_UL, uint32_t Options_UL, uint8_t) override;
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, uint32_t LowLatencyMode_UL,
                              uint32_t Subframe_UL) override;
  uint32_t GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) override;
  // Product families 1 and 4 are 3G boards; the IP family (6) is not.
  uint32_t Is3G() const;
  uint32_t AncOutputMode(uint32_t Mode_UL) const { return Mode_UL == 1 || Mode_UL == 5; }
  uint32_t SDI_HasPassiveLoopback(uint32_t) const { return 0; }

  // ---- IP contract ---------------------------------------------------------------------------
  uint32_t IP_SupportsSt2022_5() override { return Feature(CQuarlMaDrvIF_NS::QUARLMA_FEAT_2022_5); }
  uint32_t IP_SupportsSt2022_6() override { return Feature(CQuarlMaDrvIF_NS::QUARLMA_FEAT_2022_6); }
  uint32_t IP_SupportsSt2022_7() override { return Feature(CQuarlMaDrvIF_NS::QUARLMA_FEAT_2022_7); }
  uint32_t IP_SupportsSt2110_10() override { return 0; }
  uint32_t IP_SupportsSt2110_20() override { return 0; }
  uint32_t IP_SupportsSt2110_30() override { return 0; }
  uint32_t IP_SupportsSt2110_40() override { return 0; }
  uint32_t IP_GetAudioOnBoardSampleBufferDepth() override { return 0; }
  uint32_t IP_SupportsIGMPv3() override { return 0; }
  uint32_t IP_SupportsDHCP() override { return 0; }
  uint32_t IP_SupportsLLDP() override { return 0; }
  uint32_t IP_GetPhyStatus(uint32_t, uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t IP_GetPTPTime(uint32_t, uint64_t *, uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t IP_SetPTPTime(uint32_t, uint64_t, uint32_t) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t IP_GetPTPConfig(uint32_t, IP_PTP_CONFIG *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t IP_SetPTPConfig(uint32_t, IP_PTP_CONFIG) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t IP_GetPTPProfile(uint32_t, ZEP_PTP_CONFIGURATION *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t IP_SetPTPProfile(uint32_t, ZEP_PTP_CONFIGURATION, int, int) override { return ZEPERR_NOTIMPLEMENTED; }
  // ---- (QuarlMaBoardIp.cpp) ----
  uint32_t IP_UseMACAddr(int Custom_i, uint32_t Port_E, uint64_t Mac_ULL, int Enable_i) override;
  uint32_t IP_GetIPStatus(uint32_t Port_E, uint8_t Channel_UB, IP_CONFIG_STATUS *pStatus_X) override;
  uint32_t IP_GetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG *pConfig_X) override;
  uint32_t IP_SetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG Config_X) override;
  uint32_t IP_JoinMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t Version_E) override;
  uint32_t IP_LeaveMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t Version_E) override;
  uint32_t IP_GetMulticastStatus(uint32_t Port_E, uint32_t Group_UL, MULTICAST_STATUS *pStatus_X) override;
  uint32_t IP_LeaveAllMulticastGroup(uint32_t Port_E, uint32_t Version_E) override;
  uint32_t IP_ResetRXStatusCount(uint32_t Port_E, uint32_t StreamType_E) override;
  uint32_t IP_ResetTXStatusCount(uint32_t Port_E, uint32_t StreamType_E) override;
  uint32_t IP_GetRXChannelStatus(uint32_t StreamType_E, IP_RXCHANNEL_STS *pStatus_X) override;
  uint32_t IP_SetRXChannelConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X, uint8_t, int) override;
  uint32_t IP_GetTXChannelStatus(uint32_t StreamType_E, IP_TXCHANNEL_STS *pStatus_X) override;
  uint32_t IP_SetTXChannelConfig(uint32_t StreamType_E, const IP_TXCHANNEL_CFG *pConfigs_X, int, uint8_t, int,
                                 int) override;
  uint32_t IP_SetDHCPEnable(uint32_t, int) override;
  uint32_t IP_GetDHCPStatus(uint32_t, ZEP_IP_DHCP_STATUS *) override;
  uint32_t IP_SetMulticastFilterMode(uint32_t, uint32_t, uint32_t) override;
  uint32_t IP_AddMulticastSource(uint32_t, uint32_t, uint32_t) override;
  uint32_t IP_RemoveMulticastSource(uint32_t, uint32_t, uint32_t) override;
  uint32_t IP_EnableLLDP(uint32_t, uint32_t, ZEP_IP_LLDP_MANDATORY_TLV, const ZEP_IP_LLDP_OPTIONAL_TLV *,
                         uint8_t) override;
  uint32_t IP_DisableLLDP(uint32_t, ZEP_IP_LLDP_MANDATORY_TLV) override;
  uint32_t IP_2022_GetRXChannelStatus(uint32_t StreamType_E, IP_2022_RXCHANNEL_STS *pStatus_X) override;
  uint32_t IP_2022_GetRXChannelFECStatus(uint32_t StreamType_E, IP_2022_RXCHANNELFEC_STS *pStatus_X) override;
  uint32_t IP_2022_SetTXChannelFECConfig(uint32_t StreamType_E, IP_2022_TXCHANNEL_FEC_CFG Config_X) override;

  // ---- ISdiBrd: capabilities ---------------------------------------------------------------
  uint32_t SDI_HasGenlockCircuitry() override { return Feature(CQuarlMaDrvIF_NS::QUARLMA_FEAT_GENLOCK); }
  uint32_t SDI_OnlineGenlockOffset() override { return 1; }
  uint32_t SDI_SetTxOffset(uint32_t, const SDI_TX_OFFSET_PARAM *pParam_X) override;
  uint32_t SDI_Supports2048VidStd() override { return 1; }
  uint32_t SDI_DL1080pSupport() override { return 1; }
  uint32_t SDI_4KStreamSupport() override { return Feature(CQuarlMaDrvIF_NS::QUARLMA_FEAT_4K); }
  uint32_t SDI_SupportsTicoTX() override { return Feature(CQuarlMaDrvIF_NS::QUARLMA_FEAT_TICO_TX); }
  uint32_t SDI_SupportsTicoRX() override { return Feature(CQuarlMaDrvIF_NS::QUARLMA_FEAT_TICO_RX); }
  uint32_t SDI_SupportsHdrSignaling() override { return 1; }
  uint32_t SDI_SupportsCheckCrcLine(uint32_t *pA_UL, uint32_t *pB_UL) override;
  uint32_t SDI_GetGenlockIdx(uint32_t, uint32_t *pCircuit_UL) override;
  uint32_t SDI_GetNtscSupport() override { return 1; }
  uint32_t SDI_CardSupportsUsEuClockMixing() override { return 1; }
  uint32_t SDI_BlackFramePreload(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {
    return ZEPERR_NOTIMPLEMENTED;
  }
  uint32_t SDI_RxGetPhase(uint32_t, uint32_t, uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t SDI_SupportsSecondaryANCPlaylists() override { return 1; }
  uint32_t SDI_Is2048pTreatedAs16_9() override { return 1; }
  uint32_t SDI_SupportsRawProcessingMode() override { return 1; }
  uint32_t SDI_GetDualInterfaceChannelOffset(uint32_t Interface_UL, uint32_t) override;

  // ---- ISdiBrd: data path (QuarlMaBoardChannels.cpp) ---------------------------------------
  uint32_t SDI_FillBufQParam(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t VideoStd_UL, uint32_t Packing_UL,
                             uint32_t Delay_UL, uint32_t Preload_B, uint32_t LinePadding_UL,
                             uint32_t LowLatencyMode_UL, uint32_t FieldMerge_B, uint32_t Interface_UL,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X, uint32_t, uint32_t) override;
  uint32_t SDI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL, uint32_t LinkStreams_UL) override;
  uint32_t SDI_RxStart(uint32_t Rx_UL, const SDI_RX_START_PARAM *pParam_X) override;
  uint32_t SDI_TxStart(uint32_t Tx_UL, const SDI_TX_START_PARAM *pParam_X) override;
  uint32_t SDI_RxStop(uint32_t Rx_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_TxStop(uint32_t Tx_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_RxGetStatus(uint32_t Rx_UL, SDI_RX_STATUS *pStatus_X) override;
  uint32_t SDI_RxEnableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxDisableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxConfigCapturedVbiLines(uint32_t Rx_UL, uint32_t, SDI_VBILINE *pLines_X, uint32_t Count_UL) override;
  uint32_t SDI_EngagePreload(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t Packing_UL, uint32_t Std_UL,
                             uint32_t StreamType_UL) override;
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                             uint32_t LowLatencyMode_UL, uint32_t Subframe_UL) override;
  uint32_t SetInterface(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t Std_UL);

  // ---- ISdiBrd: genlock and timing (QuarlMaBoardGenlock.cpp) --------------------------------
  uint32_t SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t Index_UL) override;
  uint32_t SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetGnlkVidStd(uint32_t Std_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t Index_UL) override;
  uint32_t SDI_GetMtgClockDivisor(uint32_t Index_UL) override;
  uint32_t SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t Index_UL) override;
  uint32_t SDI_DisableGnlk(uint32_t Index_UL);
  uint32_t SDI_SetVCXO(uint32_t Index_UL, uint32_t Value_UL) override;
  uint32_t SDI_DetectGenlockVideoStd(uint32_t *pStd_UL, uint32_t *pDivisor_UL, uint32_t Index_UL) override;
  uint32_t SDI_DetectGnlkSts(uint32_t *pLocked_UL, uint32_t *pStatus_UL, uint32_t Index_UL) override;
  uint32_t SDI_SetGnlkWaitingFrames(uint32_t) override;
  uint32_t SDI_SetGnlkJitterWindow(uint32_t) override;
  uint32_t SDI_DetectGnlkJitter(uint32_t *) override;
  uint32_t SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) override;
  uint32_t SDI_DetectHDMISts(uint32_t, uint32_t *) override;
  uint32_t SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) override;
  uint32_t SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) override;
  uint32_t SDI_SetMultiCardSyncOutputSrc(uint32_t) override;
  uint32_t SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) override;
  uint32_t SDI_SetVirtualGnlkIncrement(uint32_t, uint32_t) override;
  uint32_t SDI_DisableVirtualGnlkIncrement(uint32_t) override;
  uint32_t SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *) override;
  uint32_t SDI_SetBlackBurstDetectionEnable(uint32_t, uint32_t) override { return 0; }
  // The driver's clock source of a public genlock source; all ones above 7.
  static uint32_t ZEP2DRV_GnlkSrc(uint32_t Source_UL);
  // The vertical-pulse offset of a user offset for an output standard T
  // locked to a reference R (internal standards); BlackBurst_B: the
  // reference is the black-burst input.
  static uint32_t PulseOffset(int32_t Offset_i, uint32_t T_UL, uint32_t R_UL, bool BlackBurst_B);

  // ---- ISdiBrd: ANC playlists (QuarlMaBoardPlaylists.cpp) ----------------------------------
  // Playlists of a stream of so many physical links, with or without a 3G
  // level B interface.
  static uint32_t AncPlaylistCount(uint32_t Links_UL, bool LevelB_B);
  uint32_t SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t Mode_UL) override;
  uint32_t SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t LowLatencyMode_UL,
                                      uint32_t Subframe_UL) override;
  uint32_t SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_MuxPlaylist(CBrdSdiSlot *pSlot) override;

protected:
  void CreateDrvIF() override;
  void DestroyDrvIF() override;
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override {
    return Index_UL == 0 ? mpDrvIF_X.get() : nullptr;
  }
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBrdExts() override;
  uint32_t OnResetBoard() override;
  uint32_t ReadIPStatusLocked(uint32_t Port_UL, uint32_t Channel_UL, IP_CONFIG_STATUS *pStatus_X) override;

private:
  uint32_t Feature(uint32_t Bit_UL) const { return mpDrvIF_X && (mpDrvIF_X->GetFeatures() & Bit_UL) ? 1 : 0; }
  uint32_t ReadRxChannelStatus(uint32_t StreamType_E, CQuarlMaDrvIF_NS::IP_RX_CHANNEL_STATUS *pStatus_X,
                               uint32_t Reset_UL);
  uint32_t Multicast(uint32_t Port_E, uint32_t Group_UL, uint32_t Join_UL, uint32_t LeaveAll_UL);
  // One record to the MicroBlaze; on success NbOut answer words are read
  // into pOut when it is given (the record's own size when NbOut is 0).
  // Returns the driver status. The caller holds board mutex 2.
  uint32_t MailboxRecord(uint32_t Opcode_UL, const CQuarlMaDrvIF_NS::QuarlMa_MAILBOX_RECORD &In,
                         CQuarlMaDrvIF_NS::QuarlMa_MAILBOX_RECORD *pOut, uint32_t NbOut_UL = 0);
  uint32_t ChannelIndex(uint32_t StreamType_E);
  // The channel part of a stream's description (channel bit and index,
  // end-of-DMA bits, preload and on-board buffer count, of the linked
  // description too) and the programming of the channel's on-board buffers
  // for a frame of FrameSize_UL bytes, once SDI_FillBufQParam has checked
  // the stream. The processing and low-latency modes are not used: the
  // half-frame flag stands for the latter.
  uint32_t FillBufQParam(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t LowLatencyMode_UL, uint32_t Preload_B,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X,
                         uint32_t Interface_UL, uint32_t Packing_UL, uint32_t FrameSize_UL, int HalfFrame_i);

  std::unique_ptr<CQuarlMaDrvIF_NS::CQuarlMaDrvIF> mpDrvIF_X;
  QUARLMA_SHARED_INFO *mpShared_X = nullptr;
};
