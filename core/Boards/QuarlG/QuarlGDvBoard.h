#pragma once
// The HDMI (DV) companion of a QuarlG board: the object behind the board's
// DV contract, created at open when the driver reports HDMI channels. It
// keeps no state of its own: it reaches the hardware through the DV
// sub-interface of the board's current driver interface, asked for at every
// call, and converts driver statuses to error codes.
//
// Files: QuarlGDvBoard.cpp (capabilities, start records, start and stop,
// detection and status), QuarlGDvBoardQueues.cpp (buffer queues and slots),
// QuarlGDvBoardSignalling.cpp (E-EDID, hot plug, infoframes, colour encoding,
// 3D mode, colour conversion and link status).
//
// Thread class: no lock of its own; the DV extension calls detection, E-EDID
// and hot-plug work under the board lock.

#include "Repository/Video/CoreColorConversion.h"
#include "ZephrinHD.h"
#include "core/Dv/IDvBrd.h"
#include "core/Dv/IRxDvBrd.h"
#include "core/Dv/ITxDvBrd.h"
#include "driver/Repository/DrvIF/Dv/DvChannelRecords.h"

#include <cstdint>

class CQuarlGBoard;
namespace CQuarlGDrvIF_NS {
class CQuarlGDrvIF;
class CQuarlGDvDrvIF;
} // namespace CQuarlGDrvIF_NS

class CQuarlGDvBoard : public IDvBrd, public IRxDvBrd, public ITxDvBrd {
public:
  explicit CQuarlGDvBoard(CQuarlGBoard *pBoard_X) : mpBoard_X(pBoard_X) {}

  CQuarlGDrvIF_NS::CQuarlGDrvIF *GetQuarlGDrvIF() const;
  CQuarlGDrvIF_NS::CQuarlGDvDrvIF *GetQuarlGDvDrvIF() const;

  // ---- Capabilities ----------------------------------------------------------------------------
  bool DV_SupportHdmi() override { return HdmiWord(0); }
  bool DV_SupportAudio() override { return HdmiWord(1); }
  bool DV_SupportDviD() override { return HdmiWord(2); }
  bool DV_SupportHdmiTmds600() override { return HdmiWord(4); }
  bool DV_SupportDisplayPort() override { return HdmiWord(5); }
  bool DV_SupportHPDControl() override { return true; }
  bool DV_SupportHDRSignaling() override { return true; }
  bool DV_SupportCableBitSampling() override { return true; }
  uint32_t DV_MaxEDIDSizeValue() override;
  uint32_t SupportsThumbnails() override;
  uint32_t DV_GetDPLinkStatus(bool, uint32_t, _ZEP_DV_DPLINKSTATUS *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) override;
  bool DV_ThumbnailMode(uint32_t ProcMode_UL) override {
    return ProcMode_UL == 0x10000002 || ProcMode_UL == 0x10000003;
  }
  uint32_t DV_ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) override {
    return BufferType_UL <= 5 ? BufferType_UL : 0xFFFFFFFF;
  }
  bool DV_IsAudioDataType(uint32_t DataType_UL) override { return DataType_UL == 1; }
  uint32_t DV_DetectGnlkSts(int32_t *pLocked_i) override;
  bool DV_IsTXClockReady();

  // ---- Start records (the conversions answer 1 on success) --------------------------------------
  int ConvertRxParamsForDrvIF(int Channel_i, const DV_RX_START_PARAM &Request_X, _DV_RX_CHANNEL_START_PARAM *pOut_X);
  int ConvertTxParamsForDrvIF(int Channel_i, const DV_TX_START_PARAM &Request_X, _DV_TX_CHANNEL_START_PARAM *pOut_X);
  int ConvertTxParamsForChannelConfig(int Channel_i, const DV_TX_START_PARAM *pRequest_X,
                                      _DV_TX_GET_CHANNEL_CONFIG *pOut_X);
  static int RxParamsAreConsistent(_DV_RX_CHANNEL_START_PARAM Record_X);
  static int TxParamsAreConsistent(_DV_TX_CHANNEL_START_PARAM Record_X, int Channel_i);

  // ---- Start, stop and status ----------------------------------------------------------------
  // The output clock poll of a board with deferred clock configuration.
  static constexpr uint32_t TX_CLOCK_TIMEOUT_MS = 6000;
  uint32_t GetRxStatusReg(int Channel_i);

  // ---- Buffer queues and slots (QuarlGDvBoardQueues.cpp) ---------------------------------------
  uint32_t DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL, uint32_t Packing_UL,
                            uint32_t Preload_UL, uint32_t LowLatencyMode_UL, uint32_t ProcMode_UL,
                            uint32_t FieldMerge_UL, uint32_t LinePadding_UL, uint32_t PlanarSeparate_UL,
                            SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t ThumbnailPacking_UL) override;
  uint32_t DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) override;
  uint32_t DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) override;
  uint32_t DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) override;
  uint32_t DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override;
  uint32_t DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) override;

  // ---- Signalling (QuarlGDvBoardSignalling.cpp) -------------------------------------------------
  bool DV_GetEdidPreset(uint32_t Mode_UL, uint32_t StreamType_UL, uint32_t *pPreset_UL) override;
  uint32_t DV_SetRXHPDState(uint8_t Rx_UB, uint32_t State_UL) override;
  uint32_t DV_GetColorEncoding(int Rx_i, _CORE_COLOR_ENCODING *pEncoding_E);
  uint32_t DV_Get3DMode(int Rx_i, uint32_t *pMode_UL);
  uint32_t DV_GetRXHDMILinkStatus(uint32_t Rx_UL, _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X) override;
  uint32_t DV_ConfigureCSC(bool Rx_B, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                           bool Wide_B) override;

  // ---- Receive and transmit operations ----------------------------------------------------------
  // In the order of the companion's table. Start, stop, detection and status
  // are in QuarlGDvBoard.cpp, the audio byte count in QuarlGDvBoardQueues.cpp,
  // E-EDID, hot plug and infoframes in QuarlGDvBoardSignalling.cpp.
  uint32_t DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) override;
  DV_RX_CHANNEL_STATUS DV_RxGetSupportedChannelStatuses() override;
  uint32_t DV_RxLoadEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) override;
  uint32_t DV_RxReadEDID(int Rx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) override;
  uint32_t DV_RxShift(int, int32_t, int32_t) override;
  uint32_t DV_RxDetectMode(int Rx_i, uint32_t *pMode_UL) override;
  uint32_t DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) override;
  uint32_t DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) override;
  uint32_t DV_RxStop(int Rx_i) override;
  uint32_t DV_TxReadEDID(int Tx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) override;
  uint32_t DV_TxGetHpdState(int *pPlugged_i, uint64_t *pFirst_ULL, uint64_t *pSecond_ULL) override;
  uint32_t DV_RxGetHDMIHDRInfo(int Rx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) override;
  uint32_t DV_RxGetHDMIHDRStatus(int Rx_i, int32_t *pPresent_i) override;
  uint32_t DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t DV_TxEngagePreload(int Tx_i) override;
  uint32_t DV_TxStart(int Tx_i, DV_TX_START_PARAM *pParam_X) override;
  uint32_t DV_TxStop(int Tx_i) override;
  uint32_t DV_TxSetAudioByteCount(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X, uint32_t StreamType_UL,
                                  uint32_t Bytes_UL) override;
  uint32_t DV_TxSetAudioConfig(int, const _ZEP_DV_AUDIO_INFOFRAME &) override { return ZEPERR_NOERROR; }
  uint32_t DV_TxSetVideoConfig(int Tx_i, DV_TX_START_PARAM *pParam_X) override;
  uint32_t DV_TxSetHDMIHDRInfo(int Tx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int) override;
  uint32_t DV_TxSetHDMIVSInfo(int Tx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int) override;
  uint32_t DV_TxSetHDMIAVIInfo(int Tx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int) override;
  uint32_t DV_TxSetHDMIAudioInfo(int, _ZEP_DV_AUDIO_INFOFRAME *, int) override { return ZEPERR_NOERROR; }
  uint32_t DV_RxGetHDMIVSInfo(int Rx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X) override;
  uint32_t DV_RxGetHDMIAVIInfo(int Rx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) override;

  // The record images the controller sends (public bytes in, record out).
  static void BuildAviRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_AVI_INFOFRAME &In_X,
                             _DV_HDMI_AVI_INFOFRAME *pOut_X);
  static void BuildVsRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_VS_INFOFRAME &In_X, DV_HDMI_VS_INFOFRAME *pOut_X);
  static void BuildHdrRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_HDR_INFOFRAME &In_X,
                             DV_HDMI_HDR_INFOFRAME *pOut_X);
  static void UnpackHdrRecord(const DV_HDMI_HDR_INFOFRAME &In_X, _ZEP_DV_HDMI_HDR_INFOFRAME *pOut_X);

private:
  bool HdmiWord(uint32_t Bit_UL) const;
  uint32_t Map(uint32_t Status_UL) const;
  // The piece of the detected information that depends on the interface.
  uint32_t DV_RxDetectInterfaceDependantDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X);

  CQuarlGBoard *mpBoard_X;
};
