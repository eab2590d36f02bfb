#pragma once
// The board class of the QuarlE platform ("kavra-quarle"): a receive-only
// HDMI 2.0 capture board, successor of QuarlK, whose inputs are run by an
// on-board MicroBlaze processor. On top of the DV capture boards' shared
// part it works out the colorimetry of the input, programs the colour
// conversion toward the capture buffer, refuses capture formats the
// hardware does not handle, drives the hot-plug line of each input, reads
// HDR infoframes and linear timecode from the companion card or from the
// timecode captured with each frame. It reaches the hardware only through
// its CQuarlEDrvIF.
//
// Files: QuarlEBoard.cpp (construction, reset, facts, capabilities,
// firmware, timecode), QuarlEBoardDv.cpp (the DV contract), QuarlEFormats
// (the format rules, free functions).
//
// State: none of its own besides the platform block. Thread class: as
// CBoard; the MicroBlaze exchanges (status, mode, detection, E-EDID, HDR)
// take board mutex 2, the on-board address programming board mutex 1;
// channel start and stop, hot-plug, colour conversion and timecode reads
// take none.

#include "core/Boards/QuarlCommon/QuarlDvBoard.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlE/QuarlEDrvIF.h"

#include <cstdint>
#include <memory>

class CQuarlEBoard : public CQuarlDvBoardOn<CQuarlEDrvIF_NS::CQuarlEDrvIF> {
public:
  explicit CQuarlEBoard(const BoardDescription &Description_X);
  ~CQuarlEBoard() override;

  static CDriverDescription DriverDescription();
  CQuarlEDrvIF_NS::CQuarlEDrvIF *GetQuarlEDrvIF() { return mpDrvIF_X.get(); }
  virtual uint32_t IsHDMIBoard() { return 1; }

  // ---- Board calls (QuarlEBoard.cpp) ---------------------------------------------------------
  uint32_t GetBoardTime(int64_t *, uint32_t *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  uint32_t SupportsFieldMode() override { return 1; }
  uint32_t SupportsFieldMerging() override { return 1; }
  uint32_t SupportsSdFieldMerging(uint32_t) override { return 1; }
  uint32_t SupportsLowLatency() override;
  uint32_t IsDynamicBiDirActived() override { return 0; }
  uint32_t IsDynamicBiDirSupported() override { return 0; }
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *, int64_t *, uint32_t *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *, const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *,
                              uint32_t, uint32_t) override {
    return ZEPERR_NOTIMPLEMENTED;
  }
  uint32_t GetTemperature(uint32_t *pValue_UL) override;
  uint32_t GetBusType(uint32_t *pBusType_UL) override;
  uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                void (*pProgress)(uint32_t)) override;
  uint32_t DetectCompanionCard(uint32_t CardType_UL, int *pPresent_i) override;
  uint32_t GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) override;
  uint32_t GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) override;

  // ---- IDvBrd (QuarlEBoardDv.cpp) -------------------------------------------------------------
  bool DV_SupportHdmiTmds600() override { return true; }
  bool DV_SupportHPDControl() override { return true; }
  bool DV_SupportHDRSignaling() override { return true; }
  bool DV_SupportCableBitSampling() override;
  uint32_t DV_ConfigureCSC(bool Rx_B, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                           bool Wide_B) override;
  bool DV_GetEdidPreset(uint32_t Mode_UL, uint32_t StreamType_UL, uint32_t *pPreset_UL) override;
  uint32_t DV_SetRXHPDState(uint8_t Channel_UB, uint32_t State_UL) override;

  // ---- IRxDvBrd (QuarlEBoardDv.cpp) -----------------------------------------------------------
  uint32_t DV_RxGetHDMIHDRInfo(int Rx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pHdr_X) override;
  uint32_t DV_RxGetHDMIHDRStatus(int Rx_i, int32_t *pPresent_i) override;
  uint32_t DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) override;
  DV_RX_CHANNEL_STATUS DV_RxGetSupportedChannelStatuses() override;
  uint32_t DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) override;
  uint32_t DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) override;
  uint32_t DV_RxStop(int Rx_i) override;

  // The driver's start record from the DV start record; 0 when the
  // encoding, the depth, the sampling or the colour space is unknown.
  static int ConvertParams(int Rx_i, const DV_RX_START_PARAM &Start_X,
                           CQuarlEDrvIF_NS::RX_CHANNEL_START_PARAM *pRecord_X);

protected:
  uint32_t FillBufQSizes(uint32_t Channel_UL, uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL,
                         uint32_t Packing_UL, uint32_t LowLatencyMode_UL, uint32_t ProcMode_UL, uint32_t FieldMerge_UL,
                         uint32_t LinePadding_UL, uint32_t PlanarSeparate_UL,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X) override;
  uint32_t OnResetBoard() override;
  uint32_t ReadBoardType() override { return ZEP_BOARDTYPE_HDMI20; }
  uint32_t ReadFirmwareRequestedVersion() override;
  uint32_t ReadFpgaFirmwareVersion() override;
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t ReadRequestedArmMicrocodeVersion() override { return 0xFFFFFFFF; }
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override;
  uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) override;
  uint32_t ReadWatchdogTimerRegister(uint32_t *) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t SupportsCompanionLTC() override { return 1; }
  uint64_t ZEP2DRV_IntSrc(uint32_t) override { return 0; }
  uint32_t SetIntMask(uint64_t) override { return ZEPERR_INVALIDHANDLE; }
  uint32_t ClrIntMask(uint64_t) override { return ZEPERR_INVALIDHANDLE; }

private:
  uint32_t Info(uint32_t Bit_UL) const;
  // Detection from the channel status and the AVI infoframe (board mutex 2
  // held by the caller).
  uint32_t ReadDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X);
};
