#pragma once
// The common board class of the BrennA boards, PCIe boards with DV (HDMI or
// DisplayPort) channels only: no SDI, genlock, relays or watchdog. It
// answers the board core from the two capability words of the board
// information and the DV extension through IDvBrd and IRxDvBrd (queue
// descriptions, receive start and stop, detection, E-EDID, hot plug, colour
// conversion, audio words of a slot); the variants give the driver
// interface, the board type, the E-EDID presets and the interface-dependent
// detection.
//
// Files: BrennABoard.cpp (construction, capabilities, refusals, maintenance,
// reset), BrennABoardDv.cpp (the DV operations), BrennAHdmiBoard.cpp (the
// HDMI variant).
//
// State: none of its own. Thread class: as CBoard; controller work holds
// board mutex 2.

#include "core/Board/Board.h"
#include "core/Boards/BrennCommon/BrennBoard.h"
#include "core/Board/BoardMutexMap.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "Repository/Video/CoreDataFormat.h"
#include "core/Dv/ITxDvBrd.h"
#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennADrvIF.h"

#include <algorithm>
#include <cstdint>
#include <memory>

class CDvBrdExt;

class CBrennABoard : public CBrennBoardOn<CBrennADrvIF_NS::CBrennADrvIF>, public IDvBrd, public IRxDvBrd, public ITxDvBrd {
public:
  static constexpr uint32_t DV_BRDEXT_ID = 0x10000000;
  // The audio buffer every receive queue declares.
  static constexpr uint32_t AUDIO_BUFFER_BYTES = 267130;

  CBrennABoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X);
  ~CBrennABoard() override;

  CBrennADrvIF_NS::CBrennADrvIF *GetBrennADrvIF() { return mpDrvIF_X.get(); }
  IRxDvDrvIF *GetRxDvDrvIF() { return mpDrvIF_X.get(); }
  ITxDvDrvIF *GetTxDvDrvIF() { return mpDrvIF_X.get(); }
  ICscDrvIF *GetCscDrvIF() { return mpDrvIF_X ? mpDrvIF_X->GetICscDrvIF() : nullptr; }
  // Neither loopback relay exists on these boards.
  virtual uint32_t SDI_HasActiveLoopback() { return 0; }
  virtual uint32_t SDI_HasFPGALoopback() { return 0; }
  uint32_t NumberOfFPGALoopback() override {
    return SDI_HasFPGALoopback() && mpDrvIF_X ? mpDrvIF_X->BoardInfo().NbPhysicalRx_UB : 0;
  }

  // ---- Board calls ------------------------------------------------------------------------
  IDvBrd *GetDvBrd() override { return this; }
  IRxDvBrd *GetRXDvBrd() override { return this; }
  ITxDvBrd *GetTXDvBrd() override { return this; }
  uint32_t GetDfltBrdExtId() const override { return DV_BRDEXT_ID; }
  uint32_t GetBoardTime(int64_t *, uint32_t *) override;
  uint32_t RearmWatchdog() override;
  uint32_t SetBiDirCfg(uint32_t) override;
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  uint32_t SupportsTickEvent(uint32_t Source_UL) override;
  uint64_t GetTickEventIntSrc(uint32_t Source_UL) override;
  uint32_t ZepBufferTypeToDataType(uint32_t Type_UL, uint8_t) override { return Type_UL <= 5 ? Type_UL : 0xFFFFFFFF; }
  uint32_t SupportsSdFieldMerging(uint32_t) override {
    ZEP_OPERATION;
    return Capability(mA, 22, "Field merging");
  }
  uint32_t SupportsFieldMode() override {
    ZEP_OPERATION;
    return Capability(mA, 12, "Field mode");
  }
  uint32_t SupportsLowLatency() override {
    ZEP_OPERATION;
    return Capability(mA, 9, "Low latency");
  }
  uint32_t SupportsHardwareTimeStamp() override {
    ZEP_OPERATION;
    return Capability(mA, 1, "27 Mhz timestamp");
  }
  uint32_t GetTxIdxOffsetForHwProcessing(uint32_t) override;
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t IsSlotFullyCaptured(CBrdSlot *pSlot, int *pCaptured_i) override;
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *, int64_t *, uint32_t *) override;
  uint32_t SetTxOutput(int, uint32_t) override;
  uint32_t EnableLowLatencyDataBlock(int On_i) override;
  uint32_t ApplyLowLatencyAncBlockSize(uint32_t Size_UL) override;
  uint32_t GetBypassRelay(uint32_t, uint32_t *) override;
  uint32_t SetBypassRelay(uint32_t, uint32_t) override;
  uint32_t GetMRRSValue(uint32_t *) override;
  uint32_t SetMRRSValue(uint32_t) override;
  uint32_t SetWatchdogTimer(uint32_t, uint32_t) override;
  uint32_t ReadWatchdogTimerRegister(uint32_t *) override;
  uint32_t EEPROMRead(uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t Address_UL, uint32_t Value_UL) override;
  uint32_t EEPROMWrite(const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t Address_UL, uint32_t Value_UL) override;
  uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) override;

  // ---- IDvBrd (BrennABoardDv.cpp) ---------------------------------------------------------
  bool DV_SupportHdmi() override {
    ZEP_OPERATION;
    return Capability(mB, 0, "HDMI") != 0;
  }
  bool DV_SupportAudio() override {
    ZEP_OPERATION;
    return Capability(mB, 1, "DV audio") != 0;
  }
  bool DV_SupportDviD() override {
    ZEP_OPERATION;
    return Capability(mB, 2, "DVI-D") != 0;
  }
  bool DV_SupportHdmiTmds600() override {
    ZEP_OPERATION;
    return Capability(mB, 4, "HDMI TMDS 600") != 0;
  }
  bool DV_SupportDisplayPort() override {
    ZEP_OPERATION;
    return Capability(mB, 5, "DisplayPort") != 0;
  }
  bool DV_SupportHPDControl() override {
    ZEP_OPERATION;
    return Capability(mB, 7, "Hotplug detect control") != 0;
  }
  bool DV_SupportHDRSignaling() override { return Feature(mB, 8) != 0; }
  bool DV_SupportCableBitSampling() override { return Feature(mB, 9) != 0; }
  uint32_t DV_MaxEDIDSizeValue() override {
    if (!mpDrvIF_X)
      return CBrennADrvIF_NS::BRENNA_MAX_EDID_BYTES;
    return std::max(mpDrvIF_X->Dv_Rx_GetMaxEdidSize(), mpDrvIF_X->Dv_Tx_GetMaxEdidSize());
  }
  uint32_t DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL, uint32_t Packing_UL,
                            uint32_t Preload_UL, uint32_t LowLatencyMode_UL, uint32_t ProcMode_UL,
                            uint32_t FieldMerge_UL, uint32_t LinePadding_UL, uint32_t PlanarSeparate_UL,
                            SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t ThumbnailPacking_UL) override;
  uint32_t DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  uint32_t DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) override;
  uint32_t SupportsThumbnails() override {
    ZEP_OPERATION;
    return Capability(mA, 21, "Thumbnails");
  }
  uint32_t DV_ConfigureCSC(bool Rx_B, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                           bool Wide_B) override;
  uint32_t DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) override;
  uint32_t DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override;
  uint32_t DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override;
  uint32_t DV_GetDPLinkStatus(bool, uint32_t, _ZEP_DV_DPLINKSTATUS *) override;
  uint32_t DV_GetRXHDMILinkStatus(uint32_t, _DV_HDMI_RX_GET_LINK_STATUS *) override;
  uint32_t DV_SetRXHPDState(uint8_t Rx_UB, uint32_t State_UL) override;
  uint32_t DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) override;
  bool DV_ThumbnailMode(uint32_t ProcMode_UL) override { return ProcMode_UL == 0x10000002 || ProcMode_UL == 0x10000003; }
  uint32_t DV_ZepBufferTypeToDataType(uint32_t Type_UL, uint8_t) override { return Type_UL <= 5 ? Type_UL : 0xFFFFFFFF; }
  bool DV_IsAudioDataType(uint32_t DataType_UL) override { return DataType_UL == 1; }
  uint32_t DV_DetectGnlkSts(int32_t *) override;

  // ---- IRxDvBrd (BrennABoardDv.cpp) -------------------------------------------------------
  uint32_t DV_RxGetHDMIHDRInfo(int, _ZEP_DV_HDMI_HDR_INFOFRAME *) override;
  uint32_t DV_RxGetHDMIHDRStatus(int, int32_t *) override;
  uint32_t DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) override;
  DV_RX_CHANNEL_STATUS DV_RxGetSupportedChannelStatuses() override;
  uint32_t DV_RxLoadEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) override;
  uint32_t DV_RxReadEDID(int Rx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) override;
  uint32_t DV_RxShift(int, int32_t, int32_t) override;
  uint32_t DV_RxDetectMode(int Rx_i, uint32_t *pMode_UL) override;
  uint32_t DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) override;
  uint32_t DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) override;
  uint32_t DV_RxStop(int Rx_i) override;
  uint32_t DV_RxGetHDMIVSInfo(int, _ZEP_DV_HDMI_VS_INFOFRAME *) override;
  uint32_t DV_RxGetHDMIAVIInfo(int, _ZEP_DV_HDMI_AVI_INFOFRAME *) override;

  // ---- ITxDvBrd and the transmit data path (BrennABoardTx.cpp) -----------------------------
  uint32_t DV_TxEngagePreload(int Tx_i) override;
  uint32_t DV_TxStart(int Tx_i, DV_TX_START_PARAM *pParam_X) override;
  uint32_t DV_TxStop(int Tx_i) override;
  uint32_t DV_TxSetAudioByteCount(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X, uint32_t StreamType_UL,
                                  uint32_t Bytes_UL) override;
  uint32_t DV_TxSetAudioConfig(int Tx_i, const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X) override;
  uint32_t DV_TxSetVideoConfig(int Tx_i, DV_TX_START_PARAM *pParam_X) override;
  uint32_t DV_TxReadEDID(int Tx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) override;
  uint32_t DV_TxGetHpdState(int *pPlugged_i, uint64_t *pFirst_ULL, uint64_t *pSecond_ULL) override;
  uint32_t DV_TxSetHDMIHDRInfo(int Tx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int Enable_i) override;
  uint32_t DV_TxSetHDMIVSInfo(int Tx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int Enable_i) override;
  uint32_t DV_TxSetHDMIAVIInfo(int Tx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int Enable_i) override;
  uint32_t DV_TxSetHDMIAudioInfo(int Tx_i, _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X, int Enable_i) override;
  uint32_t FillTXDriverProperties(int Tx_i, uint32_t Format_UL, uint32_t Rx_UL, uint32_t LowLatencyMode_UL, int,
                                  uint32_t FrameAccurate_UL, uint32_t, uint8_t) override;
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t LowLatencyMode_UL,
                              uint32_t Subframe_UL) override;
  uint32_t TxReadyForFrameAccurate(uint32_t Type_UL, uint32_t Tx_UL) override;
  uint32_t GetBufferFilling(CBrdSlot *pSlot, uint32_t DataType_UL, uint32_t Rx_UL, uint32_t BufferHandle_UL,
                            uint32_t *pFilling_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) override;
  uint32_t SetBufferFilling(CBrdSlot *pSlot, uint32_t DataType_UL, uint32_t Tx_UL, uint32_t Filling_UL,
                            int Last_i) override;
  // The output's configuration record of a start request.
  static void ConvertTxConfig(const DV_TX_START_PARAM &Param_X, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X);
  // The colour property byte the output reports for a core colour encoding.
  static uint8_t GetColorProperty(uint32_t Encoding_UL);

  // The driver's receive start record of a start request: 6 for a format
  // the channel cannot convert.
  static uint32_t ConvertRxParams(const DV_RX_START_PARAM &Param_X, _DV_RX_CHANNEL_START_PARAM *pRecord_X);
  // The pixel clock, 3D mode and colour encoding of an input.
  virtual uint32_t DV_RxDetectInterfaceDependantDigitalInfo(int Rx_i, const _DV_RX_GET_CHANNEL_STATUS &Status_X,
                                                            DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) = 0;

protected:
  // The variants create the driver interface with SetDrvIF.
  void SetDrvIF(std::unique_ptr<CBrennADrvIF_NS::CBrennADrvIF> pDrvIF_X) { mpDrvIF_X = std::move(pDrvIF_X); }
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBrdExts() override;
  // Hot plug up on every input, unless the board runs its fail-safe firmware.
  uint32_t OnResetStep() override;
  uint32_t ReadSerialNbExt() override;
  uint32_t SupportsCompanionLTC() override {
    ZEP_OPERATION;
    return Capability(mA, 2, "A LTC");
  }
  uint32_t SupportsWatchdogRxTxPassthrough() override {
    ZEP_OPERATION;
    return Capability(mA, 5, "Watchdog RX TX passthrough");
  }
  uint32_t SupportsTemperatureMonitoring() override {
    ZEP_OPERATION;
    return Capability(mA, 6, "Temperature monitoring");
  }
  uint32_t SupportsHdmiMonitoring() override {
    ZEP_OPERATION;
    return Capability(mA, 7, "HDMI monitoring");
  }
  uint32_t SupportsDelayLine() override {
    ZEP_OPERATION;
    return Capability(mA, 8, "Delay line");
  }
  uint32_t SupportsFrameDecimation() override {
    ZEP_OPERATION;
    return Capability(mA, 10, "Frame decimation");
  }
  uint32_t SupportsFieldMerging() override {
    ZEP_OPERATION;
    return Capability(mA, 11, "Field merging");
  }
  uint32_t SupportsLinePadding() override {
    ZEP_OPERATION;
    return Capability(mA, 13, "Line padding");
  }
  uint32_t SupportsRxPhaseMeasure() override {
    ZEP_OPERATION;
    return Capability(mA, 14, "RX phase measure");
  }
  uint32_t SupportsPerChnTxOffset() override {
    ZEP_OPERATION;
    return Capability(mA, 15, "Per channel TX offset");
  }
  uint32_t SupportsVcxoCtrl() override {
    ZEP_OPERATION;
    return Capability(mA, 16, "VCXO control");
  }
  uint32_t SupportsInputCsc() override {
    ZEP_OPERATION;
    return Capability(mA, 17, "Input CSC");
  }
  uint32_t SupportsOutputCsc() override {
    ZEP_OPERATION;
    return Capability(mA, 18, "Output CSC");
  }
  uint32_t SupportsOnBoardLTC() override {
    ZEP_OPERATION;
    return Capability(mA, 19, "On board LTC");
  }
  uint32_t SupportsGenlockSelection() override {
    ZEP_OPERATION;
    return Capability(mA, 20, "Genlock selection");
  }
  uint32_t SupportsWatchdogTxTristate() override {
    ZEP_OPERATION;
    return Capability(mA, 24, "Watchdog TX tristate");
  }
  uint32_t IsStateChangeEventSupported() override;
  uint64_t ZEP2DRV_IntSrc(uint32_t) override;
  uint32_t SetIntMask(uint64_t) override;
  uint32_t ClrIntMask(uint64_t) override;

  // Holds board mutex 2 around controller work.
  class CScpHold {
  public:
    explicit CScpHold(CBoard &Board_X) : mBoard_X(Board_X), mError_UL(Board_X.LockMutex(BOARD_MUTEX_SCP)) {}
    ~CScpHold() {
      if (mError_UL == ZEPERR_NOERROR)
        mBoard_X.UnlockMutex(BOARD_MUTEX_SCP);
    }
    CScpHold(const CScpHold &) = delete;
    CScpHold &operator=(const CScpHold &) = delete;
    uint32_t Error() const { return mError_UL; }

  private:
    CBoard &mBoard_X;
    uint32_t mError_UL;
  };

  // The bit, or 0 with "<Feature> not supported on <board> board". The
  // refusals name the operation that was asked (their caller).
  uint32_t Capability(WORD Word_E, uint32_t Bit_UL, const char *pFeature_c,
                      const char *pCaller_c = __builtin_FUNCTION());
  uint32_t Refuse(const char *pMessage_c, uint32_t Result_UL, const char *pCaller_c = __builtin_FUNCTION());
  // The DV operations a variant may provide: "<Message> not supported on
  // <board> board" with no line feed, and ZEPERR_INVALIDHANDLE.
  uint32_t RefuseDv(const char *pMessage_c, const char *pCaller_c = __builtin_FUNCTION());
  // The padding, depth, sampling and space a receiver can capture; anything
  // else is traced "Unsupported combination (...)".
  static bool RxCombinationSupported(const _DV_RX_CHANNEL_START_PARAM &R_X);
  // A driver call's result, mapped; a failure is written "%s fails (%08xh)"
  // with the call's text, under the name of the operation that made it.
  static uint32_t CallResult(const char *pCaller_c, const char *pCall_c, uint32_t Status_UL);
  // An E-EDID call's result: a busy memory (9) is a time-out the caller may retry.
  static uint32_t EdidResult(const char *pCaller_c, uint32_t Status_UL, const char *pCall_c);
  CDvBrdExt *DvExt();
  // Places the buffers of a queue in board memory: their addresses into the
  // queue's user words and into the parameters ROM (BrennABoardAddresses.cpp).
  uint32_t PlaceOnBoardBuffers(bool Rx_B, uint32_t Channel_UL, uint32_t Width_UL, uint32_t Height_UL,
                               uint32_t LineBytes_UL, _CORE_DATA_FORMAT Format_E, uint32_t FieldMerge_UL,
                               uint32_t LowLatency_UL, uint32_t PlanarSeparate_UL,
                               SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X);
};
