#pragma once
// The board class of the QuarlK platform ("kavra-quarlk"): a receive-only
// HDMI/DVI capture board with up to two DV inputs, an E-EDID memory per
// input behind the board's ARM co-processor, input colour conversion and
// thumbnails. It answers the board core (capabilities, versions, reset) and
// the DV extension through IDvBrd and IRxDvBrd, and reaches the hardware only
// through its CQuarlKDrvIF.
//
// Files: QuarlKBoard.cpp (construction, extension, components, readers,
// capabilities), QuarlKBoardDv.cpp (the DV contract: buffer queues, channel
// start, stop and detection, E-EDID, slots).
//
// State: none of its own besides the pointer to its one-byte platform block
// in the board's shared block. Thread class: as CBoard; channel start, stop,
// status and detection, E-EDID transfers, the ARM version read, the on-board
// address programming and the reset's channel stops take board mutex 1.

#include "core/Board/Board.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlK/QuarlKDrvIF.h"

#include <cstdint>
#include <memory>

class CDvBrdExt;

class CQuarlKBoard : public CBoard, public IDvBrd, public IRxDvBrd {
public:
  explicit CQuarlKBoard(const BoardDescription &Description_X);
  ~CQuarlKBoard() override;

  static uint32_t GetNbOfBoard();
  // The family table's creation function.
  static std::unique_ptr<CBoard> Create(const BoardDescription &Description_X) {
    return std::make_unique<CQuarlKBoard>(Description_X);
  }
  static CDriverDescription DriverDescription();
  CQuarlKDrvIF_NS::CQuarlKDrvIF *GetQuarlKDrvIF() { return mpDrvIF_X.get(); }

  // ---- Shared block --------------------------------------------------------------------
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;

  // ---- Board calls ---------------------------------------------------------------------
  uint32_t GetBoardTime(int64_t *, uint32_t *) override;
  uint32_t RearmWatchdog() override;
  uint32_t SetWatchdogTimer(uint32_t, uint32_t) override;
  uint32_t SetBiDirCfg(uint32_t) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  uint32_t GetDfltBrdExtId() const override { return BRDEXT_ID; }
  uint32_t ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override;
  uint32_t SupportsFieldMode() override;
  uint32_t SupportsLowLatency() override { return 0; }
  uint32_t SupportsHardwareTimeStamp() override { return 0; }
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *, int64_t *, uint32_t *) override { return ZEPERR_INVALIDPROPERTY; }
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, uint32_t LowLatencyMode_UL,
                              uint32_t Half_UL) override;
  uint32_t FillTXDriverProperties(int, uint32_t, uint32_t, uint32_t, int, uint32_t, uint32_t, uint8_t) override {
    return ZEPERR_NOERROR;
  }
  uint32_t GetTemperature(uint32_t *pValue_UL) override;
  uint32_t GetBusType(uint32_t *pBusType_UL) override;
  uint32_t GetBypassRelay(uint32_t, uint32_t *) override;
  uint32_t SetBypassRelay(uint32_t, uint32_t) override;
  uint32_t GetMRRSValue(uint32_t *) override;
  uint32_t SetMRRSValue(uint32_t) override;
  uint32_t GetFPGALoopbackState(uint32_t *, uint32_t) override;
  uint32_t SetFPGALoopback(uint32_t, uint32_t) override;
  uint32_t GetActiveLoopbackState(uint32_t *) override;
  uint32_t SetActiveLoopback(uint32_t) override;
  uint32_t SetTxOutput(int, uint32_t) override;
  uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL, void (*pProgress)(uint32_t));
  IDvBrd *GetDvBrd() override { return this; }
  IRxDvBrd *GetRXDvBrd() override { return this; }

  // Loopbacks and TICO codecs this board does not have.
  virtual uint32_t SDI_HasFPGALoopback() { return 0; }
  virtual uint32_t SDI_HasActiveLoopback() { return 0; }
  virtual uint32_t SDI_SupportsTicoRX();
  virtual uint32_t SDI_SupportsTicoTX();

  // ---- IDvBrd (QuarlKBoardDv.cpp) -------------------------------------------------------
  bool DV_SupportHdmi() override { return true; }
  bool DV_SupportAudio() override { return true; }
  bool DV_SupportDviD() override { return true; }
  bool DV_SupportHdmiTmds600() override { return false; }
  bool DV_SupportDisplayPort() override { return false; }
  bool DV_SupportHPDControl() override { return false; }
  bool DV_SupportHDRSignaling() override { return false; }
  bool DV_SupportCableBitSampling() override;
  uint32_t DV_MaxEDIDSizeValue() override { return CQuarlKDrvIF_NS::CQuarlKDrvIF::GetMaxEdidSize(); }
  uint32_t DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL, uint32_t Packing_UL,
                            uint32_t Preload_UL, uint32_t LowLatencyMode_UL, uint32_t ProcMode_UL,
                            uint32_t FieldMerge_UL, uint32_t LinePadding_UL, uint32_t PlanarSeparate_UL,
                            SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t ThumbnailPacking_UL) override;
  uint32_t DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  uint32_t DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) override;
  uint32_t SupportsThumbnails() override { return 1; }
  uint32_t DV_ConfigureCSC(bool Rx_B, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                           bool Wide_B) override;
  uint32_t DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) override;
  uint32_t DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override;
  uint32_t DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override;
  bool DV_GetEdidPreset(uint32_t Mode_UL, uint32_t StreamType_UL, uint32_t *pPreset_UL) override;
  uint32_t DV_GetDPLinkStatus(bool, uint32_t, _ZEP_DV_DPLINKSTATUS *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t DV_GetRXHDMILinkStatus(uint32_t, _DV_HDMI_RX_GET_LINK_STATUS *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t DV_SetRXHPDState(uint8_t, uint32_t) override;
  uint32_t DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) override;
  bool DV_ThumbnailMode(uint32_t ProcMode_UL) override;
  uint32_t DV_ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t Links_UB) override;
  bool DV_IsAudioDataType(uint32_t DataType_UL) override { return DataType_UL == 1; }
  uint32_t DV_DetectGnlkSts(int32_t *) override;

  // ---- IRxDvBrd (QuarlKBoardDv.cpp) ----------------------------------------------------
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
  uint32_t DV_RxGetHDMIVSInfo(int, _ZEP_DV_HDMI_VS_INFOFRAME *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t DV_RxGetHDMIAVIInfo(int, _ZEP_DV_HDMI_AVI_INFOFRAME *) override { return ZEPERR_INVALIDHANDLE; }

  // Per-plane address-list records of a buffer queue (sizes written where
  // padding changes them).
  void FillADVLPParam(uint32_t *pPlaneSize_UL[3], uint32_t *pFirstHalf_UL, uint32_t *pSecondHalf_UL,
                      ADVLP_PARAM *pAdvlp_X[3], uint32_t FieldMerge_UL, uint32_t Packing_UL, uint32_t Lines_UL,
                      uint32_t Width_UL, uint32_t LinePadding_UL, bool LowLatency_B);

  static constexpr uint32_t BRDEXT_ID = 0x10000000;
  static constexpr uint32_t VERSION_WORD = 0x06020001;
  static constexpr uint32_t AUDIO_BUFFER_BYTES = 256000;

protected:
  void CreateDrvIF() override;
  void DestroyDrvIF() override;
  CStreamDrvIF *GetStreamDrvIFByIndex(uint32_t Index_UL) override;
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBrdExts() override;
  uint32_t OnResetBoard() override;
  uint32_t ReadBoardType() override { return ZEP_BOARDTYPE_HDMI; }
  uint32_t ReadFirmwareRequestedVersion() override;
  uint32_t ReadFpgaFirmwareVersion() override;
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t ReadRequestedArmMicrocodeVersion() override;
  uint32_t ReadCpldVersion() override;
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override;
  uint32_t ReadSerialNbExt() override { return 0; }
  uint32_t IsLowProfile() override { return 1; }
  uint32_t ReadFabInfo(uint32_t *, uint32_t) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t ReadWatchdogTimerRegister(uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }

  uint32_t SupportsInputCsc() override { return 1; }
  uint32_t SupportsTemperatureMonitoring() override { return 1; }
  uint32_t SupportsFrameDecimation() override { return 1; }
  uint32_t SupportsLinePadding() override;
  uint32_t IsStateChangeEventSupported() override { return 1; }
  uint64_t ZEP2DRV_IntSrc(uint32_t Sources_UL) override;
  uint32_t SetIntMask(uint64_t) override { return 0; }
  uint32_t ClrIntMask(uint64_t) override { return 0; }

private:
  uint32_t Feature(uint32_t Bit_UL) const;
  uint32_t Map(uint32_t Status_UL) const { return DrvSts2ZEPErr(Status_UL); }
  CDvBrdExt *DvExt();

  std::unique_ptr<CQuarlKDrvIF_NS::CQuarlKDrvIF> mpDrvIF_X;
  unsigned char *mpShared_UB = nullptr;
};
