#pragma once
// The board class of the QuarlC platform ("kavra-quarlc", models 36 to 39):
// an SDI board with up to four keyer modules, optional dynamic bidirectional
// channels, two genlock circuits, fan control and, on some models, a TICO
// codec. It answers the board core, the SDI extension (ISdiBrd) and the
// keyer extension (CKeyerBrd) from constants and from the two feature words
// its driver interface loads, and reaches the hardware only through its
// CQuarlCDrvIF.
//
// Files: QuarlCBoard.cpp (construction, extensions, components, readers,
// capabilities, bidirectional channels, watchdog, relays, board time),
// QuarlCBoardChannels.cpp (buffer queues, channel start, stop and status),
// QuarlCBoardPlaylists.cpp (ANC playlists, slot buffers),
// QuarlCBoardServices.cpp (genlock, TX offsets, fan, PCIe, timecode),
// QuarlCBoardKeyer.cpp (keyer routing).
//
// State: the platform block QUARLCBOARD_SHAREDINFO in front of the board's
// shared block, common to every process that has the board open. Thread
// class: as CBoard; on-board base addresses are programmed under board
// mutex 1.

#include "core/Boards/QuarlCommon/QuarlSdiBoard.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlC/QuarlCDrvIF.h"

#include <cstdint>
#include <memory>

// The platform block (152 bytes); index i of a two-word field is the genlock
// circuit, index t of a twelve-word field the TX channel.
struct QUARLCBOARD_SHAREDINFO {
  uint32_t pClkDiv_E[2];
  uint32_t pGnlkVidStd_E[2];
  uint32_t pMtgVidStd_E[2];
  uint32_t pMtgClkDiv_UL[2];
  uint32_t pGnlkSrc_E[2];
  uint32_t pGnlkOffset_UL[2];
  uint32_t Reserved12_UL;
  uint32_t pTxOutputMode_E[12];
  uint32_t pTxProcessingKind_UL[12];
  uint32_t MtgRateClass_UL;
};
static_assert(sizeof(QUARLCBOARD_SHAREDINFO) == 152, "QuarlC platform block");

class CQuarlCBoard : public CQuarlSdiBoardOn<CQuarlCDrvIF_NS::CQuarlCDrvIF, QUARLCBOARD_SHAREDINFO> {
  // The first family's trailer behind the fillable bytes of an ANC buffer:
  // the playlist's marker code and the video standard.
  static constexpr uint32_t ANC_TRAILER_BYTES = 8;

public:
  // One input as the RX phase measurement sees it: a locked standard, and
  // whether its phases count in dual-link samples (HD dual link, not map 1).
  struct PHASE_INPUT_STATE {
    bool Present_B = false;
    uint32_t Std_UL = 0;
    bool DualLink_B = false;
    bool Map1_B = false;
  };

  explicit CQuarlCBoard(const BoardDescription &Description_X);
  ~CQuarlCBoard() override;

  static CDriverDescription DriverDescription();
  CQuarlCDrvIF_NS::CQuarlCDrvIF *GetQuarlCDrvIF() { return mpDrvIF_X.get(); }
  // The on-board memory layout of a stream type on a board model.
  static uint32_t GetBufferMapping(uint32_t StreamType_UL, uint32_t Model_UL);
  bool Is3GKey2K4KBoard() const;
  bool Is3G2Key22or44Board() const;
  uint32_t Is3G() const;


  // ---- Board calls ---------------------------------------------------------------------
  uint32_t GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) override;
  uint32_t RearmWatchdog() override;
  uint32_t SetBiDirCfg(uint32_t Config_UL) override;
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  uint32_t GetTxIdxOffsetForHwProcessing(uint32_t StreamType_UL) override;
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override;
  uint32_t SupportsSdFieldMerging(uint32_t Packing_UL) override;
  uint32_t SupportsFieldMode() override { return 1; }
  uint32_t SupportsLowLatency() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_LOW_LATENCY); }
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) override;
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t FillTXDriverProperties(int Tx_i, uint32_t Format_UL, uint32_t Rx_UL, uint32_t LowLatencyMode_UL,
                                  int Blocks_i, uint32_t NoPrefill_UL, uint32_t Options_UL, uint8_t Links_UB) override;
  uint32_t GetBusType(uint32_t *pBusType_UL) override;
  uint32_t GetBypassRelay(uint32_t Index_UL, uint32_t *pValue_UL) override;
  uint32_t SetBypassRelay(uint32_t Index_UL, uint32_t Value_UL) override;
  uint32_t GetFPGALoopbackState(uint32_t *, uint32_t) override;
  uint32_t SetFPGALoopback(uint32_t, uint32_t) override;
  uint32_t GetActiveLoopbackState(uint32_t *) override;
  uint32_t SetActiveLoopback(uint32_t) override;
  uint32_t SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) override;
  uint32_t ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) override;
  uint32_t WatchdogHasTriggered(uint32_t *) override { return ZEPERR_NOTSUPPORTED; }
  uint32_t IsOsci148MHzMounted(uint32_t *pMounted_UL) override;
  uint32_t MaxDelayForDelayLine() override { return 5; }
  uint32_t IsDynamicBiDirActived() override;
  uint32_t IsDynamicBiDirSupported() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_DYNAMIC_BIDIR); }
  uint32_t IsBiDir() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_BIDIR); }
  uint32_t SupportsTickEvent(uint32_t Source_UL) override;
  uint64_t GetTickEventIntSrc(uint32_t Source_UL) override;
  uint32_t SupportsControlMRRS() override { return 1; }
  uint32_t SupportsControlFanSpeed() override { return FeatureB(CQuarlCDrvIF_NS::QUARLC_FEAT2_FAN); }
  uint32_t SupportsPerChnTxOffset() override { return 1; }
  uint32_t SupportsWatchdogTxTristate() override { return FeatureB(CQuarlCDrvIF_NS::QUARLC_FEAT2_WATCHDOG_TRISTATE); }
  // The four configurations of the 8-channel board (models 60, 62, 63, 20)
  // can be written; no other QuarlC model has a configuration.
  uint32_t IsBoardConfigurable() override;
  uint32_t ValidateInputBoardConfiguration(uint32_t Index_UL) override { return Index_UL <= 3; }
  uint32_t BoardWriteConfig(uint32_t Index_UL) override;
  uint32_t SetTxOutput(int Tx_i, uint32_t Mode_UL) override;

  // ---- Keyer (QuarlCBoardKeyer.cpp): parameters behind BAR 1 208 (address) and
  //      216 (data), routing register BAR 1 960 on advanced keyer boards --------------
  int KEYER_HasKeyer() override { return static_cast<int>(FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_KEYER)); }
  int KEYER_SupportInputFallback() override {
    return static_cast<int>(FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_KEYER_FALLBACK));
  }
  uint32_t KEYER_NumberOfKeyer() override {
    return KEYER_HasKeyer() && mpDrvIF_X ? mpDrvIF_X->GetSnapshot().mNbKeyers_UL : 0;
  }
  int KEYER_SupportAdvancedInputConfig() override {
    return static_cast<int>(FeatureB(CQuarlCDrvIF_NS::QUARLC_FEAT2_KEYER_ADV_INPUT));
  }
  int KEYER_SupportAdvancedOutputConfig() override {
    return static_cast<int>(FeatureB(CQuarlCDrvIF_NS::QUARLC_FEAT2_KEYER_ADV_OUTPUT));
  }
  int KEYER_IsPhyTxIdxImmediatelyMappedToOneKeyerModuleIdx() override { return Is3G2Key22or44Board() ? 0 : 1; }
  uint32_t KEYER_SetKeyerInputSrc(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerInputCombination &Input_X) override;
  std::vector<KeyerOutputMux> KEYER_GetTxOutputMuxAvailable() override;
  uint32_t KEYER_SetTxOutputMux(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerSetTxOutputMuxParamsIn &Param_X) override;
  uint32_t KEYER_SetKeyerRunning(int Running_i, uint32_t Keyer_UL, uint32_t Tx_UL) override;
  uint32_t KEYER_GetRxMinLead(SDI_SAMPLE_RATE Rate_E) override;
  uint32_t KEYER_SetTxANCOutputPriority(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Tx_UL, uint32_t Priority_E) override;
  uint32_t KEYER_SetInputFallback(KEYERBRDEXT_SHAREDINFO &Info_X, int Enable_i, uint32_t Keyer_UL) override;
  uint32_t KEYER_OnKeyerStartRunning(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Keyer_UL, uint32_t Tx_UL) override;
  uint32_t KEYER_OnSetKeyerEnable(KEYERBRDEXT_SHAREDINFO &Info_X, const SetKeyerEnableParamsIn &Param_X) override;
  uint32_t KEYER_KeyerReset(KEYERBRDEXT_SHAREDINFO &Info_X) override;
  std::vector<KeyerInputCombination> KEYER_GetInputSrcCombinationAvailable() override;
  uint32_t KEYER_GetKeyerIndexAccordingToLogicalTx(int Tx_i) override;
  int KEYER_TxChannelIsUsedThroughKeyerModule(const KeyerGetPhysicalIdxToStartParamsIn &Param_X) override;
  uint32_t KEYER_EnableKcompressor(int Enable_i, uint32_t Key_UL, uint32_t Keyer_UL) override;
  uint32_t KEYER_SetInvertKey(KEYERBRDEXT_SHAREDINFO &Info_X, int Invert_i, uint32_t Keyer_UL) override;
  uint32_t KEYER_SetRxBlack(uint32_t Rx_UL, int Black_i) override;
  _MM32_REGISTER *KEYER_GetPPParamA(uint32_t) override;
  _MM32_REGISTER *KEYER_GetPPParamD(uint32_t) override;
  uint32_t KEYER_GetParamAKeyerIndexMask() const override { return 3; }
  uint32_t KEYER_GetParamAMask() const override { return 63; }
  uint32_t KEYER_GetCtlRXBlackRegMask(uint32_t) const override { return 0; }
  uint32_t KEYER_GetParamAlphaBfMask() const override { return 2047; }
  uint32_t KEYER_GetBlenderModeParam() const override { return 8; }
  uint32_t KEYER_GetBlenderMinClipParam() const override { return 2; }
  uint32_t KEYER_GetBlenderMaxClipParam() const override { return 3; }
  uint32_t KEYER_GetBlenderOneOverMaxClipParam() const override { return 4; }
  uint32_t KEYER_GetBlenderYMinMaxClipParam() const override { return 6; }
  uint32_t KEYER_GetBlenderCMinMaxClipParam() const override { return 7; }
  uint32_t KEYER_GetKCompressorParam() const override { return 0; }
  uint32_t KEYER_GetAlphaTBarParam() const override { return 5; }
  uint32_t KEYER_GetCtlBitInverseKey() const override { return 0; }
  // The keyer module physical TX t carries; -1 for none.
  int32_t GetKeyerConnection(uint32_t Tx_UL) const { return Tx_UL < 12 ? mpKeyerConnection_i[Tx_UL] : -1; }
  uint32_t SDI_GetGenlockIdx(uint32_t StreamType_UL, uint32_t *pCircuit_UL) override;

  // ---- ISdiBrd: capabilities -------------------------------------------------------------
  uint32_t SDI_HasGenlockCircuitry() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_GENLOCK0); }
  uint32_t SDI_HasGenlock2Circuitry() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_GENLOCK1); }
  uint32_t SDI_SupportsVirtualGenlock() override { return FeatureB(CQuarlCDrvIF_NS::QUARLC_FEAT2_VIRTUAL_GENLOCK); }
  uint32_t SDI_Supports2048VidStd() override { return 1; }
  uint32_t SDI_4KStreamSupport() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_4K); }
  uint32_t SDI_DL1080pSupport() override { return 1; }
  uint32_t SDI_SupportsTicoTX() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_TICO_TX); }
  uint32_t SDI_SupportsTicoRX() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_TICO_RX); }
  uint32_t SDI_GetNtscSupport() override { return 5; }
  uint32_t SDI_SupportsTxOffset() override { return 1; }
  // Receiver status reports: feature A bits 24 to 31, in this order.
  uint32_t SDI_SupportsRxStatusOutOfRange() override { return FeatureA(1u << 24); }
  uint32_t SDI_SupportsRxStatusCorruptedSync() override { return FeatureA(1u << 25); }
  uint32_t SDI_SupportsRxStatusMissingSync() override { return FeatureA(1u << 26); }
  uint32_t SDI_SupportsRxStatusParasiteSync() override { return FeatureA(1u << 27); }
  uint32_t SDI_SupportsRxStatusInvalidLineNumber() override { return FeatureA(1u << 28); }
  uint32_t SDI_SupportsRxStatusEXT_CRC_EDH_Error() override { return FeatureA(1u << 29); }
  uint32_t SDI_SupportsRxStatusCorruptedANC() override { return FeatureA(1u << 30); }
  uint32_t SDI_SupportsRxStatusANCIntoSWZ() override { return FeatureA(1u << 31); }
  // Receiver recoveries: feature B bits 9 to 11.
  uint32_t SDI_SupportsRxRecoveringOutOfRange() override { return FeatureB(1u << 9); }
  uint32_t SDI_SupportsRxRecoveringSync() override { return FeatureB(1u << 10); }
  uint32_t SDI_SupportsRxRecoveringLineNb() override { return FeatureB(1u << 11); }
  uint32_t SDI_SupportsHdrSignaling() override { return 1; }
  uint32_t SDI_TXSupportsUsEuClockMixing() override { return FeatureB(1u << 19); }
  uint32_t SDI_SupportsBlackburstFormatDetection(uint32_t) override { return 1; }

  // ---- Genlock, TX offset, fan, PCIe, timecode (QuarlCBoardServices.cpp) -----------------
  // The driver's clock-source value of a public genlock source (all ones:
  // refused, with a message).
  static uint32_t ZEP2DRV_GnlkSrc(uint32_t Source_UL);
  // The receiver a genlock source locks to; -1 for the others.
  static int32_t GnlkSrcToChannelIdex(uint32_t Source_UL);
  uint32_t SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetGnlkVidStd(uint32_t Std_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_DisableGnlk(uint32_t Circuit_UL);
  uint32_t SDI_SetVCXO(uint32_t Circuit_UL, uint32_t Value_UL) override;
  uint32_t SDI_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_DisableVirtualGnlkIncrement(uint32_t Circuit_UL) override;
  uint32_t SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *pParams_X) override;
  uint32_t SDI_DetectGnlkSts(uint32_t *pPresent_UL, uint32_t *pLocked_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_DetectGenlockVideoStd(uint32_t *pStd_UL, uint32_t *pDivisor_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_GetBlackburstFormat(uint32_t Connector_UL, uint32_t *pStd_UL, uint32_t *pDivisor_UL) override;
  uint32_t SDI_SetTxOffset(uint32_t Tx_UL, const SDI_TX_OFFSET_PARAM *pParam_X) override;
  uint32_t SDI_SetGnlkWaitingFrames(uint32_t) override;
  uint32_t SDI_SetGnlkJitterWindow(uint32_t) override;
  uint32_t SDI_DetectGnlkJitter(uint32_t *) override;
  uint32_t SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) override;
  uint32_t SDI_DetectHDMISts(uint32_t, uint32_t *) override;
  uint32_t SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) override;
  uint32_t SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) override;
  uint32_t SDI_SetMultiCardSyncOutputSrc(uint32_t) override;
  uint32_t SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) override;
  uint32_t Board_ApplyFanSpeed(uint32_t Mode_UL, uint32_t Celsius_UL) override;
  uint32_t Board_GetCurrentFanSpeed(uint32_t *pMode_UL, uint32_t *pCelsius_UL) override;
  uint32_t SetMRRSValue(uint32_t Value_UL) override;
  uint32_t GetMRRSValue(uint32_t *pValue_UL) override;
  uint32_t GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) override;
  CHN_AVAILABILITY_CHANNEL GetDynamicBiDirAssociatedChannel(const CHN_AVAILABILITY_CHANNEL &Channel_X) override;

  // ---- ISdiBrd: data path (QuarlCBoardChannels.cpp) ---------------------------------------
  uint32_t SDI_FillBufQParam(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t VideoStd_UL, uint32_t Packing_UL,
                             uint32_t Delay_UL, uint32_t Direction_UL, uint32_t LinePadding_UL,
                             uint32_t LowLatencyMode_UL, uint32_t FieldMerge_B, uint32_t Interface_UL,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X, uint32_t ThumbnailRatio_UL,
                             uint32_t SeparateBufferPerPlane_B) override;
  uint32_t SDI_RxStart(uint32_t Channel_UL, const SDI_RX_START_PARAM *pParam_X) override;
  uint32_t SDI_TxStart(uint32_t Channel_UL, const SDI_TX_START_PARAM *pParam_X) override;
  uint32_t SDI_RxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_TxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_RxGetStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X) override;
  uint32_t SDI_RxGetPhase(uint32_t Reference_UL, uint32_t Rx_UL, uint32_t *pPhase_UL) override;
  uint32_t SDI_GetSlotStatus(CBrdSdiSlot *pSlot, _ZEP_SDI_SLOTSTATUS *pStatus_X) override;
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, uint32_t LowLatencyMode_UL,
                              uint32_t Subframe_UL) override;
  uint32_t SDI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL, uint32_t SubLinks_UL) override;
  uint32_t SDI_RxEnableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxDisableDataType(uint32_t Rx_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxConfigCapturedVbiLines(uint32_t Rx_UL, uint32_t Std_UL, SDI_VBILINE *pLines_X,
                                        uint32_t Count_UL) override;
  uint32_t SDI_EngagePreload(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t Packing_UL, uint32_t Std_UL,
                             uint32_t StreamType_UL) override;
  uint32_t SDI_BlackFramePreload(uint32_t StreamType_UL, uint32_t Std_UL, uint32_t Packing_UL, uint32_t Count_UL,
                                 uint32_t Interface_UL) override;
  uint32_t SDI_ValidateBufferPacking(uint32_t Packing_UL, uint32_t StreamType_UL) override;
  // The TX scenario of an interface, written ahead of a start or a preload.
  uint32_t SetInterface(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t Std_UL);
  // ---- ISdiBrd: ANC playlists (QuarlCBoardPlaylists.cpp) ---------------------------------
  // The trailer code of the ANC buffer type at position t (0 to 15) in a
  // low-latency family and sub-index; false when none.
  static bool PlaylistTrailerCode(uint32_t t, uint32_t Family_UL, uint32_t SubIndex_UL, uint32_t *pCode_UL);
  uint32_t SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL) override;
  uint32_t SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Family_UL,
                                      uint32_t SubIndex_UL) override;
  uint32_t SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_MuxPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                             uint32_t Family_UL, uint32_t SubIndex_UL) override;


protected:
  uint32_t OnResetBoard() override;
  uint32_t ReadBoardType() override;
  uint32_t ReadFirmwareRequestedVersion() override;
  uint32_t ReadFpgaFirmwareVersion() override;
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t ReadRequestedArmMicrocodeVersion() override;
  uint32_t ReadCpldVersion() override;
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override;
  uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) override;
  uint32_t DetectCompanionCard(uint32_t Type_UL, int *pPresent_i) override;
  uint32_t GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) override;
  uint32_t GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL) override;

  uint32_t NumberOfGenlock() override;
  uint32_t SupportsVcxoCtrl() override;
  uint32_t SupportsCompanionLTC() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_COMPANION_LTC); }
  uint32_t NumberOfRelay() override;
  uint32_t SupportsHdmiMonitoring() override { return 0; }
  uint32_t SupportsThumbnails() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_THUMBNAILS); }
  uint32_t SupportsDelayLine() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_DELAY_LINE); }
  uint32_t SupportsInputCsc() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_INPUT_CSC); }
  uint32_t SupportsOutputCsc() override { return FeatureA(CQuarlCDrvIF_NS::QUARLC_FEAT_OUTPUT_CSC); }
  uint32_t SupportsLinePadding() override { return 1; }
  uint32_t SupportsOnBoardLTC() override { return Is3G2Key22or44Board() ? 1 : 0; }
  uint32_t SupportsGenlockSelection() override { return 0; }
  uint32_t NumberOfBlackBurstConnector() override;

private:
  uint32_t ReadPhaseInput(uint32_t Rx_UL, PHASE_INPUT_STATE *pInput_X);
  uint32_t FeatureA(uint32_t Mask_UL) const;
  uint32_t FeatureB(uint32_t Mask_UL) const;
  // 15 with a message on a board without the keyer.
  int NoKeyerFeature();
  void WriteRouting(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Routing_UL);
  // Connects physical TX t to a keyer module (-1: none) with routing word f.
  void ConnectTx(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Tx_UL, int32_t Keyer_i, uint32_t f);
  // Enables circuit n's reference input for its source and standard.
  uint32_t EnableGenlockInput(uint32_t n);

  // The keyer module each physical TX connector carries; -1 for none.
  int32_t mpKeyerConnection_i[12];
};
