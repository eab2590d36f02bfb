#pragma once
// The board class of the ST 2110 platform ("kavra-quarlmb"): two Ethernet
// ports carrying ST 2110-20 video, -30 audio and -40 ancillary data, the
// network side (IP, PTP, DHCP, IGMP, LLDP, RX filters, TX headers) run by the
// board's MicroBlaze. It answers the IP contract and the ST 2110 contract
// for the ST 2110 extension and reaches the hardware only through its
// CQuarlMbDrvIF.
//
// Files: QuarlMbBoard.cpp (construction, extension, components, slice,
// capabilities, reset), QuarlMbBoardStreaming.cpp (the ST 2110 contract),
// QuarlMbBoardNetwork.cpp (the network services).
//
// State: the QuarlMb slice of the shared block (TX output modes, pending RX
// filter flags) beside the QuarlM slice. Thread class: as CBoard; every
// MicroBlaze exchange holds board mutex 2, the on-board address programming
// board mutex 1, the PTP time the board lock.

#include "core/Boards/QuarlM/QuarlMBoard.h"
#include "core/Ip/IIp2110Brd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMb/QuarlMbDrvIF.h"

#include <cstdint>
#include <memory>

class CIp2110BrdExt;

struct QUARLMB_SHARED_INFO {
  uint32_t pTxOutputMode_UL[12];
  uint32_t pTxOutputCode_UL[12];
  uint32_t pRxFilterPending_UL[2][2048][3]; // port, stream type, essence (0 video, 1 ANC, 2 audio)
};
static_assert(sizeof(QUARLMB_SHARED_INFO) == 49248, "QuarlMb slice layout");

class CQuarlMbBoard : public CQuarlMBoard, public IIp2110Brd {
public:
  explicit CQuarlMbBoard(const BoardDescription &Description_X);
  ~CQuarlMbBoard() override;

  static uint32_t GetNbOfBoard();
  static CDriverDescription DriverDescription();
  CQuarlMDrvIF_NS::CQuarlMDrvIF *GetQuarlMDrvIF() const override { return mpDrvIF_X.get(); }
  CQuarlMbDrvIF_NS::CQuarlMbDrvIF *GetQuarlMbDrvIF() const { return mpDrvIF_X.get(); }
  QUARLMB_SHARED_INFO *GetQuarlMbSharedInfo() const { return mpQuarlMbSharedInfo; }
  // The IP stream manager of the ST 2110 extension.
  CIpStreamBrdManager *GetIpStreamBrdManager() const;
  // The enabled-essence mask goes to the queue as its user parameter 0.
  uint32_t SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL);
  // The line block of a transfer: nine words, the only ones that matter
  // here being 1 (8) and 3 (2); the transfer sizes are not changed.
  static void FillADVLPParam(uint32_t *pFrame_UL, uint32_t *pFirst_UL, uint32_t *pSecond_UL,
                             uint32_t *pLineBlock_UL);

  static constexpr uint32_t BRDEXT_ID_IP = 0x05000000, BRDEXT_ID_PROCMODE = 0x20000000,
                            BRDEXT_ID_2110_20 = 0x0C000000, BRDEXT_ID_2110_30 = 0x0D000000;

  // ---- Shared block, board facts -----------------------------------------------------------
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;
  uint32_t GetDfltBrdExtId() const override { return BRDEXT_ID_PROCMODE; }
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override {
    return BufferType_UL < 4 ? BufferType_UL : 0xFFFFFFFF;
  }
  uint32_t SupportsControlMRRS() override { return 1; }
  uint32_t IsBoardConfigurable() override { return 1; }
  uint32_t SetTxOutput(int Tx_i, uint32_t Mode_UL) override;
  uint32_t FillTXDriverProperties(int Tx_i, uint32_t, uint32_t, uint32_t LowLatencyMode_UL, int, uint32_t First_UL,
                                  uint32_t Second_UL, uint8_t) override;
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, uint32_t, uint32_t) override;
  // ANC playlist index to buffer-queue data type: 0 gives 3, 1 gives 2.
  static uint32_t PlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t);

  // ---- IP contract: capabilities ------------------------------------------------------------
  uint32_t IP_SupportsSt2022_5() override { return 0; }
  uint32_t IP_SupportsSt2022_6() override { return 0; }
  uint32_t IP_SupportsSt2022_7() override { return 1; }
  uint32_t IP_SupportsSt2110_10() override { return Feature(0); }
  uint32_t IP_SupportsSt2110_20() override { return Feature(1); }
  uint32_t IP_SupportsSt2110_30() override { return Feature(2); }
  uint32_t IP_SupportsSt2110_40() override { return Feature(3); }
  uint32_t IP_GetAudioOnBoardSampleBufferDepth() override;

  // ---- IP contract: network services (QuarlMbBoardNetwork.cpp) ----------------------------
  uint32_t IP_UseMACAddr(int Custom_i, uint32_t Port_E, uint64_t Mac_ULL, int Apply_i) override;
  uint32_t IP_GetIPStatus(uint32_t Port_E, uint8_t Channel_UB, IP_CONFIG_STATUS *pStatus_X) override;
  uint32_t IP_GetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG *pConfig_X) override;
  uint32_t IP_GetPhyStatus(uint32_t Port_E, uint32_t *pConnected_UL) override;
  uint32_t IP_SetIPConfig(uint32_t Port_E, IP_EPIP_CONFIG Config_X) override;
  uint32_t IP_GetPTPTime(uint32_t Port_E, uint64_t *pSeconds_ULL, uint32_t *pNanoseconds_UL) override;
  uint32_t IP_SetPTPTime(uint32_t Port_E, uint64_t Seconds_ULL, uint32_t Nanoseconds_UL) override;
  uint32_t IP_GetPTPConfig(uint32_t Port_E, IP_PTP_CONFIG *pConfig_X) override;
  uint32_t IP_SetPTPConfig(uint32_t Port_E, IP_PTP_CONFIG Config_X) override;
  uint32_t IP_GetPTPProfile(uint32_t Port_E, ZEP_PTP_CONFIGURATION *pConfiguration_X) override;
  uint32_t IP_SetPTPProfile(uint32_t Port_E, ZEP_PTP_CONFIGURATION Configuration_X, int A_i, int B_i) override;
  uint32_t IP_JoinMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t Version_E) override;
  uint32_t IP_LeaveMulticastGroup(uint32_t Port_E, uint32_t Group_UL, uint32_t Version_E) override;
  uint32_t IP_GetMulticastStatus(uint32_t Port_E, uint32_t Group_UL, MULTICAST_STATUS *pStatus_X) override;
  uint32_t IP_LeaveAllMulticastGroup(uint32_t Port_E, uint32_t Version_E) override;
  uint32_t IP_ResetRXStatusCount(uint32_t, uint32_t) override { return ZEPERR_NOERROR; }
  uint32_t IP_ResetTXStatusCount(uint32_t, uint32_t) override { return ZEPERR_OPERATIONFAILED; }
  uint32_t IP_GetRXChannelStatus(uint32_t StreamType_E, IP_RXCHANNEL_STS *pStatus_X) override;
  uint32_t IP_SetRXChannelConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                 int Apply_i) override;
  uint32_t IP_GetTXChannelStatus(uint32_t, IP_TXCHANNEL_STS *) override { return ZEPERR_OPERATIONFAILED; }
  uint32_t IP_SetTXChannelConfig(uint32_t StreamType_E, const IP_TXCHANNEL_CFG *pConfigs_X, int AllEssences_i,
                                 uint8_t Port_UB, int Enable_i, int Apply_i) override;
  uint32_t IP_SetDHCPEnable(uint32_t Port_E, int Enable_i) override;
  uint32_t IP_GetDHCPStatus(uint32_t Port_E, ZEP_IP_DHCP_STATUS *pStatus_X) override;
  uint32_t IP_SetMulticastFilterMode(uint32_t Port_E, uint32_t Group_UL, uint32_t Mode_E) override;
  uint32_t IP_AddMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) override;
  uint32_t IP_RemoveMulticastSource(uint32_t Port_E, uint32_t Group_UL, uint32_t Source_UL) override;
  uint32_t IP_EnableLLDP(uint32_t Port_E, uint32_t Mode_E, ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X,
                         const ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X, uint8_t Count_UB) override;
  uint32_t IP_DisableLLDP(uint32_t Port_E, ZEP_IP_LLDP_MANDATORY_TLV Mandatory_X) override;
  virtual uint32_t GetDrvIGMPVersion(uint32_t Version_E) { return Version_E < 3 ? Version_E : 3; }
  virtual uint32_t GetDrvIGMPFilterMode(uint32_t Mode_E) { return Mode_E < 2 ? Mode_E : 2; }
  // The pending RX filter of one essence (0 video, 1 ANC, 2 audio) of a
  // port applied, with a pause for the board to take it; 0 when none is
  // pending. Runs under the caller's board mutex 2.
  uint32_t ApplyRxEthernetFilteringConfig(uint32_t Port_UL, uint32_t StreamType_UL, uint32_t Essence_UL);
  // The essences of an internal data type (IP_DATA_TYPE): audio, ANC, then
  // video; the first failure is the answer. A name of its own rather than an
  // overload of the essence form: both take 32-bit words, and a data type
  // passed as a plain word would silently reach the essence form.
  uint32_t ApplyRxEthernetFilteringConfigForDataType(uint32_t Port_UL, uint32_t StreamType_UL, uint32_t DataType_UL);

  // ---- ST 2110 contract (QuarlMbBoardStreaming.cpp) ------------------------------------------
  uint32_t IP_2110_FillBufQParam(uint32_t StreamType_E, uint32_t ProcMode_E, uint32_t LowLatencyMode_UL,
                                 uint32_t Preload_UL, uint32_t VideoStandard_E, uint32_t BufferPacking_E,
                                 uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                                 SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X) override;
  uint32_t IP_2110_SetAudioBufferSize(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X, uint32_t StreamType_E,
                                      uint32_t Size_UL) override;
  uint32_t IP_2110_SetEnabledDataType(IBufferQueue *, uint32_t) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t IP_2110_SetRXChannelAudioConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                           int Apply_i) override;
  uint32_t IP_2110_SetRXChannelAncConfig(uint32_t StreamType_E, IP_RXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                         int Apply_i) override;
  uint32_t IP_2110_SetTXChannelAudioConfig(uint32_t StreamType_E, IP_TXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                           int Apply_i) override;
  uint32_t IP_2110_SetTXChannelAncConfig(uint32_t StreamType_E, IP_TXCHANNEL_CFG Config_X, uint8_t Port_UB,
                                         int Apply_i) override;
  uint32_t IP_2110_RxStart(uint32_t StreamType_E, uint32_t RxIdx_UL, IP_2110_RX_START_PARAM *pParam_X) override;
  uint32_t IP_2110_RxStop(uint32_t RxIdx_UL) override;
  uint32_t IP_2110_TxStart(uint32_t TxIdx_UL, IP_2110_TX_START_PARAM *pParam_X) override;
  uint32_t IP_2110_TxStop(uint32_t TxIdx_UL) override;
  uint32_t IP_2110_EngagePreload(uint32_t TxIdx_UL) override;
  uint32_t IP_2110_GetSlotBuffer(CIp2110Slot *pSlot, uint32_t BufferType_E, uint8_t **ppBuffer,
                                 uint32_t *pSize_UL) override;
  uint32_t IP_2110_GetRXChannelStatus(uint32_t StreamType_E, IP_2110_RXCHANNEL_STS *pStatus_X) override;
  uint32_t IP_2110_DemuxPlaylist(CIp2110Slot *pSlot) override;
  uint32_t IP_2110_MuxPlaylist(CIp2110Slot *pSlot) override;
  uint32_t IP_2110_ForwardPlaylist(CIp2110Slot *pSlot) override;
  uint32_t IP_2110_CheckANCPlaylistBuffer(CIp2110Slot *pSlot, uint32_t BufferType_E, uint32_t First_UL,
                                          uint32_t Second_UL) override;
  uint32_t IP_2110_GetSlotTimestamp(CIp2110Slot *pSlot, uint32_t *pVideo_UL, uint32_t *pAudio_UL,
                                    uint32_t *pAnc_UL) override;
  uint32_t IP_2110_GetAudioOnBoardSampleBufferFilling(uint32_t StreamType_E, uint32_t *pValue_UL) override;

protected:
  void CreateDrvIF() override;
  void DestroyDrvIF() override;
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override {
    return Index_UL == 0 ? mpDrvIF_X.get() : nullptr;
  }
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBoardSpecificComponents() override;
  void CreateBrdExts() override;
  uint32_t OnResetBoard() override;
  uint32_t ReadIPStatusLocked(uint32_t Port_UL, uint32_t Channel_UL, IP_CONFIG_STATUS *pStatus_X) override;

private:
  uint32_t Feature(uint32_t Bit_UL) const { return mpDrvIF_X ? (mpDrvIF_X->GetFeatures() >> Bit_UL) & 1 : 0; }
  CIp2110BrdExt *Ip2110Ext() const;
  uint32_t SetRXChannelConfig(uint32_t StreamType_E, uint32_t Essence_UL, const IP_RXCHANNEL_CFG &Config_X,
                              uint8_t Port_UB, int Apply_i);
  uint32_t SetTXChannelConfig(uint32_t StreamType_E, uint32_t Essence_UL, const IP_TXCHANNEL_CFG &Config_X,
                              uint8_t Port_UB, int Apply_i);
  uint32_t SendIgmp(uint32_t Port_E, uint32_t Group_UL, uint32_t Operation_UL, int LeaveAll_i, uint32_t Mode_UL,
                    uint32_t Version_UL, uint32_t Source_UL);
  uint32_t SendLldpTlvs(uint32_t Port_UL, const ZEP_IP_LLDP_MANDATORY_TLV &Mandatory_X, bool Enable_B,
                        const ZEP_IP_LLDP_OPTIONAL_TLV *pOptional_X, uint8_t Count_UB);
  uint32_t &Pending(uint32_t Port_UL, uint32_t StreamType_UL, uint32_t Essence_UL);

  std::unique_ptr<CQuarlMbDrvIF_NS::CQuarlMbDrvIF> mpDrvIF_X;
  QUARLMB_SHARED_INFO *mpQuarlMbSharedInfo = nullptr;
};
