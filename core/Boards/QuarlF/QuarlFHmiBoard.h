#pragma once
// The HDMI variant of the QuarlF platform ("kavra-quarlf-hmi"): one device,
// its SDI channels below receive channel 4 served as on every QuarlF board,
// and HDMI inputs from receive channel 4 up, reached through the DV
// extension (IDvBrd, IRxDvBrd). The inputs' E-EDID, status, infoframes and
// hot plug go to the on-board system controller under board mutex 2; their
// capture path is programmed through the device's RX command word.
//
// Files: QuarlFHmiBoard.cpp.
//
// State: an 8-byte reserved slice in front of the QuarlF slices of the
// board's shared block. Thread class: as CQuarlFBoard.

#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFHmiDrvIF.h"

#include <cstdint>
#include <memory>

class CDvBrdExt;

class CQuarlFHmiBoard : public CQuarlFBoard, public IDvBrd, public IRxDvBrd {
public:
  static constexpr uint32_t DV_BRDEXT_ID = 0x10000000;
  // Audio buffer of a DV receive set.
  static constexpr uint32_t AUDIO_BUFFER_BYTES = 267130;

  explicit CQuarlFHmiBoard(const BoardDescription &Description_X);
  ~CQuarlFHmiBoard() override;

  static uint32_t GetNbOfBoard();

  CQuarlFHmiDrvIF_NS::CQuarlFHmiDrvIF *GetQuarlFHmiDrvIF();
  IRxDvDrvIF *GetRxDvDrvIF() { return GetQuarlFHmiDrvIF(); }
  IRxDvHdmiDrvIF *GetRxDvHdmiDrvIF() { return GetQuarlFHmiDrvIF(); }
  // The driver interface's controller parts; null before the driver
  // interface exists.
  ICscDrvIF *GetCscDrvIF();
  IBoardIdentification *GetBoardIdDrvIF();
  IFlash *GetFlashDrvIF();
  IFabInfo *GetFabInfoDrvIF();

  // The driver's receive start record of a DV start request; 6 for a format
  // the channel cannot convert, with the record's every field written.
  static uint32_t ConvertParamsForDrvIF(uint8_t Channel_UB, const DV_RX_START_PARAM &Param_X,
                                        _DV_RX_CHANNEL_START_PARAM *pRecord_X);

  // ---- Shared block -----------------------------------------------------------------------
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;

  // ---- Board ----------------------------------------------------------------------------------
  IDvBrd *GetDvBrd() override { return this; }
  IRxDvBrd *GetRXDvBrd() override { return this; }
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t IsSlotFullyCaptured(CBrdSlot *pSlot, int *pCaptured_i) override;
  // A DV set's LTC is decoded by the driver interface's LTC reader.
  uint32_t GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) override;
  // A DV set carries no board time (its words 117 and 118 are its LTC): an
  // HDMI input's slot is refused; an SDI slot answers as on every QuarlF.
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) override;
  // What a DV set's buffer information says of its frame, read where the
  // kernel driver's board object writes it (kernel/core/QuarlBufferInfo.h).
  static uint32_t InfoDvSubframeIndex(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X);
  static int InfoDvFullyCaptured(const SkelDrvProtocol_NS::_BUFFER_INFO &Info_X);

  // ---- IDvBrd -----------------------------------------------------------------------------------
  bool DV_SupportHdmi() override { return true; }
  bool DV_SupportAudio() override { return true; }
  bool DV_SupportDviD() override { return true; }
  bool DV_SupportHdmiTmds600() override { return true; }
  bool DV_SupportDisplayPort() override { return false; }
  bool DV_SupportHPDControl() override { return true; }
  bool DV_SupportHDRSignaling() override { return true; }
  bool DV_SupportCableBitSampling() override;
  uint32_t DV_MaxEDIDSizeValue() override;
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
  uint32_t DV_GetDPLinkStatus(bool, uint32_t, _ZEP_DV_DPLINKSTATUS *) override;
  uint32_t DV_GetRXHDMILinkStatus(uint32_t, _DV_HDMI_RX_GET_LINK_STATUS *) override;
  uint32_t DV_SetRXHPDState(uint8_t Rx_UB, uint32_t State_UL) override;
  uint32_t DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) override;
  bool DV_ThumbnailMode(uint32_t ProcMode_UL) override { return ProcMode_UL == 0x10000002 || ProcMode_UL == 0x10000003; }
  uint32_t DV_ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override {
    return BufferType_UL <= 2 ? BufferType_UL : 0xFFFFFFFF;
  }
  bool DV_IsAudioDataType(uint32_t DataType_UL) override { return DataType_UL == 1; }
  uint32_t DV_DetectGnlkSts(int32_t *) override;

  // ---- IRxDvBrd ---------------------------------------------------------------------------------
  uint32_t DV_RxGetHDMIHDRInfo(int Rx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) override;
  uint32_t DV_RxGetHDMIHDRStatus(int Rx_i, int32_t *pStatus_i) override;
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
  uint32_t DV_RxGetHDMIAVIInfo(int Rx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) override;

  // The pixel clock, 3D mode and colour encoding of an input.
  uint32_t DV_RxDetectInterfaceDependantDigitalInfo(int Rx_i, const _DV_RX_GET_CHANNEL_STATUS &Status_X,
                                                    DV_RX_DETECTED_DIGITAL_INFO *pInfo_X);
  uint32_t GetColorEncoding(int Rx_i, uint32_t *pEncoding_UL);
  uint32_t Get3DMode(int Rx_i, uint32_t *pMode_UL);

protected:
  std::unique_ptr<CQuarlFDrvIF_NS::CQuarlFDrvIF> CreateDeviceDrvIF(const BoardDescription &Device_X,
                                                                   uint8_t DeviceSlot_UB) override;
  std::vector<std::unique_ptr<IChannelReservationComponent>> CreateChannelReservationComponents() override;
  void CreateBrdExts() override;
  uint32_t OnResetBoard() override;
  uint32_t ReadBoardType() override { return ZEP_BOARDTYPE_MIXEDINTERFACE; }
  uint32_t SupportsFrameDecimation() override { return 1; }

private:
  uint32_t Map(uint32_t Status_UL) const { return DrvSts2ZEPErr(Status_UL); }
  CDvBrdExt *DvExt();
  // The AVI infoframe of an input: 5 when it carries none.
  uint32_t ReadAviInfoframe(int Rx_i, _DV_HDMI_AVI_INFOFRAME *pFrame_X);
  // The HDR infoframe of an input, under board mutex 2.
  uint32_t ReadHdrInfoframe(int Rx_i, DV_HDMI_HDR_INFOFRAME *pFrame_X, int *pPresent_i);
  uint32_t EdidResult(uint32_t Status_UL, const char *pCall_c, const char *pCaller_c = __builtin_FUNCTION());

  unsigned char *mpShared_UB = nullptr;
};
