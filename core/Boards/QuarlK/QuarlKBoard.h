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

#include "core/Boards/QuarlCommon/QuarlDvBoard.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlK/QuarlKDrvIF.h"

#include <cstdint>
#include <memory>

class CQuarlKBoard : public CQuarlDvBoardOn<CQuarlKDrvIF_NS::CQuarlKDrvIF> {
public:
  explicit CQuarlKBoard(const BoardDescription &Description_X);
  ~CQuarlKBoard() override;

  static CDriverDescription DriverDescription();
  CQuarlKDrvIF_NS::CQuarlKDrvIF *GetQuarlKDrvIF() { return mpDrvIF_X.get(); }

  // ---- Board calls ---------------------------------------------------------------------
  uint32_t GetBoardTime(int64_t *, uint32_t *) override;
  uint32_t SupportsFrameAccuracyType(uint32_t Type_UL) override;
  uint32_t SupportsFieldMode() override;
  uint32_t SupportsLowLatency() override { return 0; }
  uint32_t GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) override;
  uint32_t GetSlotHardwareTimeStamp(CBrdSlot *, int64_t *, uint32_t *) override { return ZEPERR_INVALIDPROPERTY; }
  uint32_t UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                              const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, uint32_t LowLatencyMode_UL,
                              uint32_t Half_UL) override;
  uint32_t GetTemperature(uint32_t *pValue_UL) override;
  uint32_t GetBusType(uint32_t *pBusType_UL) override;
  uint32_t BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                void (*pProgress)(uint32_t)) override;

  // ---- IDvBrd (QuarlKBoardDv.cpp) -------------------------------------------------------
  bool DV_SupportHdmiTmds600() override { return false; }
  bool DV_SupportHPDControl() override { return false; }
  bool DV_SupportHDRSignaling() override { return false; }
  bool DV_SupportCableBitSampling() override;
  uint32_t DV_ConfigureCSC(bool Rx_B, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                           bool Wide_B) override;
  bool DV_GetEdidPreset(uint32_t Mode_UL, uint32_t StreamType_UL, uint32_t *pPreset_UL) override;
  uint32_t DV_SetRXHPDState(uint8_t, uint32_t) override;

  // ---- IRxDvBrd (QuarlKBoardDv.cpp) ----------------------------------------------------
  uint32_t DV_RxGetHDMIHDRInfo(int, _ZEP_DV_HDMI_HDR_INFOFRAME *) override;
  uint32_t DV_RxGetHDMIHDRStatus(int, int32_t *) override;
  uint32_t DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) override;
  uint32_t DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) override;
  DV_RX_CHANNEL_STATUS DV_RxGetSupportedChannelStatuses() override;
  uint32_t DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) override;
  uint32_t DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) override;
  uint32_t DV_RxStop(int Rx_i) override;

protected:
  uint32_t FillBufQSizes(uint32_t Channel_UL, uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL,
                         uint32_t Packing_UL, uint32_t LowLatencyMode_UL, uint32_t ProcMode_UL, uint32_t FieldMerge_UL,
                         uint32_t LinePadding_UL, uint32_t PlanarSeparate_UL,
                         SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X) override;
  uint32_t PreResetBoard() override;
  uint32_t OnResetBoard() override;
  uint32_t ReadBoardType() override { return ZEP_BOARDTYPE_HDMI; }
  uint32_t ReadFirmwareRequestedVersion() override;
  uint32_t ReadFpgaFirmwareVersion() override;
  uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t ReadRequestedArmMicrocodeVersion() override;
  uint32_t ReadSerialNb(uint32_t *pSerial_UL) override;
  uint32_t ReadFabInfo(uint32_t *, uint32_t) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t ReadWatchdogTimerRegister(uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }

  uint32_t IsStateChangeEventSupported() override { return 1; }
  uint64_t ZEP2DRV_IntSrc(uint32_t Sources_UL) override;
  uint32_t SetIntMask(uint64_t) override { return 0; }
  uint32_t ClrIntMask(uint64_t) override { return 0; }

private:
  uint32_t Feature(uint32_t Bit_UL) const;

};
