#pragma once
// The board class of the QuarlA platform ("kavra-quarla"): an SDI board with
// one or two genlock circuits, GPIO pins and a switch on its companion card,
// up to four bypass relays, an HDMI monitoring output behind an ARM
// co-processor and LTC inputs. It answers the board core (capabilities,
// versions, maintenance) and the SDI extension through ISdiBrd (buffer
// queues, channel start and stop, genlock, ANC playlists), and reaches the
// hardware only through its CQuarlADrvIF.
//
// Files: QuarlABoard.cpp (construction, extensions, components, readers,
// capabilities), QuarlABoardChannels.cpp (data path), QuarlABoardServices.cpp
// (genlock, HDMI, GPIO, relays, timecode, watchdog), QuarlABoardPlaylists.cpp
// (ANC playlists of the slots).
//
// State: the platform block QUARLABOARD_SHAREDINFO in front of the board's
// shared block, common to every process that has the board open. Thread
// class: as CBoard; register work on on-board addresses, VBI lines and the
// HDMI output takes board mutex 1.

#include "core/Boards/QuarlCommon/QuarlSdiBoard.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlA/QuarlADrvIF.h"

#include <cstdint>
#include <memory>

// The platform block (148 bytes); index i of a two-word field is the genlock
// circuit, index t of an eight-word field the TX channel.
struct QUARLABOARD_SHAREDINFO {
  uint32_t pClkDiv_E[2];
  uint32_t pGnlkVidStd_E[2];
  uint32_t pMtgVidStd_E[2];
  uint32_t pMtgClkDiv_UL[2];
  uint32_t pGnlkSrc_E[2];
  uint32_t pGnlkOffset_UL[2];
  uint32_t Reserved30_UL;
  uint32_t pTxOutputMode_E[8];
  uint32_t pReserved54_UL[4];
  uint32_t pTxSourceCode_UL[8];
  uint32_t pReserved84_UL[4];
};
static_assert(sizeof(QUARLABOARD_SHAREDINFO) == 148, "QuarlA platform block");

class CQuarlABoard : public CQuarlSdiBoardOn<CQuarlADrvIF_NS::CQuarlADrvIF, QUARLABOARD_SHAREDINFO> {
public:
  explicit CQuarlABoard(const BoardDescription &Description_X);
  ~CQuarlABoard() override;

  static CDriverDescription DriverDescription();
  CQuarlADrvIF_NS::CQuarlADrvIF *GetQuarlADrvIF() { return mpDrvIF_X.get(); }


  // ---- Board calls ---------------------------------------------------------------------
  uint32_t GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) override;
  uint32_t RearmWatchdog() override;
  uint32_t SetBiDirCfg(uint32_t) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  uint32_t GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL) override;
  uint32_t DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i) override;
  uint32_t GetTxIdxOffsetForHwProcessing(uint32_t) override;
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override;
  uint32_t SupportsSdFieldMerging(uint32_t) override { return 1; }
  uint32_t SupportsFieldMode() override;
  uint32_t SupportsLowLatency() override { return 0; }
  uint32_t GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) override;
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) override;
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, uint32_t LowLatencyMode_UL,
                              uint32_t Field_UL) override;
  uint32_t FillTXDriverProperties(int Tx_i, uint32_t Format_UL, uint32_t Rx_UL, uint32_t LowLatencyMode_UL,
                                  int Blocks_i, uint32_t NoPrefill_UL, uint32_t Options_UL, uint8_t Links_UB) override;
  uint32_t GetBusType(uint32_t *pBusType_UL) override;
  uint32_t GetDbgInfo(uint32_t *pWords_UL, uint32_t *pSize_UL) override;
  uint32_t GetBypassRelay(uint32_t Index_UL, uint32_t *pValue_UL) override;
  uint32_t SetBypassRelay(uint32_t Index_UL, uint32_t Value_UL) override;
  uint32_t GetMRRSValue(uint32_t *) override;
  uint32_t SetMRRSValue(uint32_t) override;
  uint32_t GetFPGALoopbackState(uint32_t *, uint32_t) override;
  uint32_t SetFPGALoopback(uint32_t, uint32_t) override;
  uint32_t GetActiveLoopbackState(uint32_t *) override;
  uint32_t SetActiveLoopback(uint32_t) override;
  uint32_t SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) override;
  uint32_t SetGpioState(ZEP_GPIO Gpio_E, ZEP_GPIO_STATE State_E) override;
  uint32_t GetGpioState(ZEP_GPIO Gpio_E, ZEP_GPIO_STATE *pState_E) override;
  uint32_t SetGpioDirection(ZEP_GPIO Gpio_E, ZEP_GPIO_DIR Direction_E) override;
  uint32_t GetGpioDirection(ZEP_GPIO Gpio_E, ZEP_GPIO_DIR *pDirection_E) override;
  uint32_t SetSwitchPosition(ZEP_SWITCH Switch_E, ZEP_SWITCH_POSITION Position_E) override;
  uint32_t GetSwitchPosition(ZEP_SWITCH Switch_E, ZEP_SWITCH_POSITION *pPosition_E) override;
  uint32_t MaxDelayForDelayLine() override { return 7; }
  // The LTC timecode of the companion card (sources 0 and 1 read the same).
  uint32_t GetTimeCode(uint32_t Source_UL, int32_t *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) override;
  // The output mode of a TX channel: test pattern or the stream's source.
  uint32_t SetTxOutput(int Tx_i, uint32_t Mode_UL) override;
  uint32_t ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) override;

  // ---- ISdiBrd: capabilities -------------------------------------------------------------
  // ---- Keyer (QuarlABoardKeyer.cpp): control word in shadow register 20,
  //      parameters behind BAR 1 0xD0 (address) and 0xD8 (data) ------------------------
  int KEYER_HasKeyer() override { return static_cast<int>(Feature(CQuarlADrvIF_NS::QUARLA_FEAT_KEYER)); }
  int KEYER_SupportInputFallback() override { return static_cast<int>(Feature(CQuarlADrvIF_NS::QUARLA_FEAT_KEYER_FALLBACK)); }
  uint32_t KEYER_SetKeyerInputSrc(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerInputCombination &Input_X) override;
  std::vector<KeyerOutputMux> KEYER_GetTxOutputMuxAvailable() override;
  uint32_t KEYER_SetTxOutputMux(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerSetTxOutputMuxParamsIn &Param_X) override;
  uint32_t KEYER_SetKeyerRunning(int Running_i, uint32_t Keyer_UL, uint32_t Tx_UL) override;
  uint32_t KEYER_GetRxMinLead(SDI_SAMPLE_RATE Rate_E) override;
  uint32_t KEYER_SetTxANCOutputPriority(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Tx_UL, uint32_t Priority_E) override;
  uint32_t KEYER_SetInputFallback(KEYERBRDEXT_SHAREDINFO &Info_X, int Enable_i, uint32_t Keyer_UL) override;
  uint32_t KEYER_OnKeyerStartRunning(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Keyer_UL, uint32_t Tx_UL) override;
  uint32_t KEYER_KeyerReset(KEYERBRDEXT_SHAREDINFO &Info_X) override;
  std::vector<KeyerInputCombination> KEYER_GetInputSrcCombinationAvailable() override;
  _MM32_REGISTER *KEYER_GetPPParamA(uint32_t) override;
  _MM32_REGISTER *KEYER_GetPPParamD(uint32_t) override;
  uint32_t KEYER_GetParamAKeyerIndexMask() const override { return 0; }
  uint32_t KEYER_GetParamAMask() const override { return 0xFF; }
  uint32_t KEYER_GetCtlRXBlackRegMask(uint32_t) const override { return 0x01000000; }
  uint32_t KEYER_GetParamAlphaBfMask() const override { return 0xFFFF; }
  uint32_t KEYER_GetBlenderModeParam() const override { return 30; }
  uint32_t KEYER_GetBlenderMinClipParam() const override { return 27; }
  uint32_t KEYER_GetBlenderMaxClipParam() const override { return 28; }
  uint32_t KEYER_GetBlenderOneOverMaxClipParam() const override { return 29; }
  uint32_t KEYER_GetBlenderYMinMaxClipParam() const override { return 23; }
  uint32_t KEYER_GetBlenderCMinMaxClipParam() const override { return 24; }
  uint32_t KEYER_GetKCompressorParam() const override { return 25; }
  uint32_t KEYER_GetAlphaTBarParam() const override { return 26; }
  uint32_t KEYER_GetCtlBitInverseKey() const override { return 0x8000; }

  uint32_t SDI_HasGenlockCircuitry() override;
  uint32_t SDI_HasGenlock2Circuitry() override;
  uint32_t SDI_HasSimRawVideo() override;
  uint32_t SDI_Supports2048VidStd() override;
  uint32_t SDI_4KStreamSupport() override;
  uint32_t SDI_DL1080pSupport() override;
  uint32_t SDI_HDMIMonitoringOutputsNb() override;
  uint32_t SDI_SupportsTicoTX() override;
  uint32_t SDI_SupportsTicoRX() override;
  uint32_t SDI_GetNtscSupport() override { return 1; }
  // Every stream follows genlock circuit 0; 6 without an output.
  uint32_t SDI_GetGenlockIdx(uint32_t, uint32_t *pCircuit_UL) override {
    if (pCircuit_UL == nullptr)
      return ZEPERR_BADARG;
    *pCircuit_UL = 0;
    return ZEPERR_NOERROR;
  }
  uint32_t SDI_IsForcedGenlockingNeededForPluralLinksInterfaces() override { return 1; }
  uint32_t SDI_SetTxOffset(uint32_t, const SDI_TX_OFFSET_PARAM *pParam_X) override;
  uint32_t SDI_SetMultiCardSyncOutputSrc(uint32_t) override;
  uint32_t SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) override;
  uint32_t SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) override;
  uint32_t SDI_SetGnlkWaitingFrames(uint32_t) override;
  uint32_t SDI_SetGnlkJitterWindow(uint32_t) override;
  uint32_t SDI_DetectGnlkJitter(uint32_t *) override;
  uint32_t SDI_SetVirtualGnlkIncrement(uint32_t, uint32_t) override;
  uint32_t SDI_DisableVirtualGnlkIncrement(uint32_t) override;
  uint32_t SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *) override;

  // ---- ISdiBrd: data path (QuarlABoardChannels.cpp) ---------------------------------------
  uint32_t SDI_FillBufQParam(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t VideoStd_UL, uint32_t Packing_UL,
                             uint32_t Delay_UL, uint32_t Preload_B, uint32_t LinePadding_UL,
                             uint32_t LowLatencyMode_UL, uint32_t FieldMerge_B, uint32_t Interface_UL,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                             SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X, uint32_t ThumbnailRatio_UL,
                             uint32_t SeparateBufferPerPlane_B) override;
  uint32_t SDI_RxStart(uint32_t Channel_UL, const SDI_RX_START_PARAM *pParam_X) override;
  uint32_t SDI_TxStart(uint32_t Channel_UL, const SDI_TX_START_PARAM *pParam_X) override;
  uint32_t SDI_RxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_TxStop(uint32_t Channel_UL, const SDI_STOP_PARAM *pParam_X) override;
  uint32_t SDI_RxGetStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X) override;
  uint32_t SDI_RxEnableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxDisableDataType(uint32_t Channel_UL, const SDI_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t SDI_RxConfigCapturedVbiLines(uint32_t Channel_UL, uint32_t Std_UL, SDI_VBILINE *pLines_X,
                                        uint32_t Count_UL) override;
  uint32_t SDI_EngagePreload(uint32_t Tx_UL, uint32_t Interface_UL, uint32_t Packing_UL, uint32_t Std_UL,
                             uint32_t StreamType_UL) override;
  uint32_t SDI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL, uint32_t SubLinks_UL) override;
  uint32_t SDI_BlackFramePreload(uint32_t StreamType_UL, uint32_t Std_UL, uint32_t Packing_UL, uint32_t Delay_UL,
                                 uint32_t Interface_UL) override;
  uint32_t SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                             uint32_t Family_UL, uint32_t SubIndex_UL) override;
  uint32_t SDI_GetSlotStatus(CBrdSdiSlot *, _ZEP_SDI_SLOTSTATUS *) override { return 0; }

  // ---- ISdiBrd: genlock and HDMI (QuarlABoardServices.cpp) --------------------------------
  uint32_t SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetGnlkVidStd(uint32_t Std_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_RxGetPhase(uint32_t Reference_UL, uint32_t Rx_UL, uint32_t *pPhase_UL) override;
  uint32_t SDI_DetectGnlkSts(uint32_t *pPresent_UL, uint32_t *pLocked_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_DetectGenlockVideoStd(uint32_t *pStd_UL, uint32_t *pDivisor_UL, uint32_t Circuit_UL) override;
  uint32_t SDI_SetVCXO(uint32_t Circuit_UL, uint32_t Value_UL) override;
  uint32_t SDI_SetHDMISource(uint32_t Output_UL, uint32_t Source_UL, uint32_t Packing_UL, uint32_t Std_UL) override;
  uint32_t SDI_DetectHDMISts(uint32_t Output_UL, uint32_t *pStatus_UL) override;
  uint32_t SDI_HDMIReadEDID(uint32_t Output_UL, uint8_t *pEdid_UB, uint32_t *pSize_UL) override;
  // The driver's clock-source value of a public genlock source (all ones:
  // refused, with a message).
  static uint32_t ZEP2DRV_GnlkSrc(uint32_t Source_UL);
  uint32_t IsArmPresent();
  uint32_t SDI_HasPassiveLoopback(uint32_t Relay_UL);

  // ---- ISdiBrd: ANC playlists (QuarlABoardPlaylists.cpp) ----------------------------------
  uint32_t SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL) override;
  uint32_t SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Family_UL,
                                      uint32_t SubIndex_UL) override;
  uint32_t SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) override;
  uint32_t SDI_MuxPlaylist(CBrdSdiSlot *pSlot) override;

  // The trailer the board leaves behind an ANC buffer handed to the
  // application: playlist code and video standard.
  static constexpr uint32_t ANC_TRAILER_BYTES = 8;

protected:
  uint32_t PreResetBoard() override;
  uint32_t OnResetBoard() override;
  uint32_t ReadBoardType() override;
  // A 3G board: board type word 1 (3G) or 4 (3G with keyer).
  uint32_t Is3G() const;
  uint32_t ReadFirmwareRequestedVersion() override;
  uint32_t ReadFpgaFirmwareVersion() override;
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t ReadRequestedArmMicrocodeVersion() override;
  uint32_t ReadCpldVersion() override;
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override;
  uint32_t ReadFabInfo(uint32_t *, uint32_t) override { return ZEPERR_NOTIMPLEMENTED; }

  uint32_t NumberOfGenlock() override;
  uint32_t SupportsVcxoCtrl() override;
  uint32_t SupportsCompanionLTC() override;
  uint32_t NumberOfRelay() override;
  uint32_t SupportsHdmiMonitoring() override;
  uint32_t SupportsThumbnails() override;
  uint32_t SupportsDelayLine() override;
  uint32_t SupportsInputCsc() override;
  uint32_t SupportsOutputCsc() override;
  uint32_t SupportsLinePadding() override;
  uint32_t SupportsOnBoardLTC() override;
  uint32_t SupportsGenlockSelection() override;
  uint32_t NumberOfBlackBurstConnector() override;

private:
  uint32_t Feature(uint32_t Bit_UL) const;
  // The channel part of SDI_FillBufQParam (m: the on-board buffer mapping).
  uint32_t FillBufQParam(uint32_t m, uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t LowLatencyMode_UL,
                         uint32_t Preload_B, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *q,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *q2, bool M4_B, bool L_B, bool B_B);
  // 15 with a message on a board without the keyer.
  // Its line names the operation that was asked (its caller).
  bool NoKeyerFeature(const char *pCaller_c = __builtin_FUNCTION());
  uint32_t BoardVariant() const;
  // Holds a board mutex for one operation.
  class CMutexHold;

};
