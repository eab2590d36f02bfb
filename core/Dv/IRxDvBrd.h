#pragma once
// The receive channels of a DV board (see IDvBrd for results and threads).
// Channel indexes are the board's RX numbers; -1 is passed for a stream type
// without an RX channel and the board refuses it.

#include "core/Dv/DvBrdRecords.h"
#include "core/Dv/DvInfoFrameRecords.h"

#include <cstdint>

class IRxDvBrd {
public:
  virtual ~IRxDvBrd() = default;

  virtual uint32_t DV_RxGetHDMIHDRInfo(int Rx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) = 0;
  // The output is the HDR mode property's value.
  virtual uint32_t DV_RxGetHDMIHDRStatus(int Rx_i, int32_t *pStatus_i) = 0;
  virtual uint32_t DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) = 0;
  virtual uint32_t DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) = 0;
  virtual uint32_t DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) = 0;
  // Which items of DV_RX_CHANNEL_STATUS the board gives.
  virtual DV_RX_CHANNEL_STATUS DV_RxGetSupportedChannelStatuses() = 0;
  virtual uint32_t DV_RxLoadEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) = 0;
  // The buffer holds at least DV_MaxEDIDSizeValue bytes.
  virtual uint32_t DV_RxReadEDID(int Rx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) = 0;
  // Both shifts each time; 0 means applied.
  virtual uint32_t DV_RxShift(int Rx_i, int32_t VShift_i, int32_t HShift_i) = 0;
  // The _ZEP_DV_MODE of the incoming signal.
  virtual uint32_t DV_RxDetectMode(int Rx_i, uint32_t *pMode_UL) = 0;
  // Called only after a digital mode was detected.
  virtual uint32_t DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) = 0;
  // 0 means capture runs.
  virtual uint32_t DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) = 0;
  virtual uint32_t DV_RxStop(int Rx_i) = 0;
  virtual uint32_t DV_RxGetHDMIVSInfo(int Rx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X) = 0;
  virtual uint32_t DV_RxGetHDMIAVIInfo(int Rx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) = 0;
};
