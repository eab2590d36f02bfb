#pragma once
// The transmit channels of a DV board (see IDvBrd for results and threads).
// Channel indexes are the board's TX numbers.

#include "core/Dv/DvBrdRecords.h"
#include "core/Dv/DvInfoFrameRecords.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>

class ITxDvBrd {
public:
  virtual ~ITxDvBrd() = default;

  virtual uint32_t DV_TxEngagePreload(int Tx_i) = 0;
  // After DV_TxSetVideoConfig and DV_TxSetAudioConfig succeeded, with the
  // same record as the video configuration.
  virtual uint32_t DV_TxStart(int Tx_i, DV_TX_START_PARAM *pParam_X) = 0;
  virtual uint32_t DV_TxStop(int Tx_i) = 0;
  // Audio bytes of one buffer set (no buffer information: the last filling
  // of a data-block slot).
  virtual uint32_t DV_TxSetAudioByteCount(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X, uint32_t StreamType_UL,
                                          uint32_t Bytes_UL) = 0;
  virtual uint32_t DV_TxSetAudioConfig(int Tx_i, const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X) = 0;
  virtual uint32_t DV_TxSetVideoConfig(int Tx_i, DV_TX_START_PARAM *pParam_X) = 0;
  virtual uint32_t DV_TxReadEDID(int Tx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) = 0;
  // Plugged is non-zero while a sink is present; no channel is named.
  virtual uint32_t DV_TxGetHpdState(int *pPlugged_i, uint64_t *pFirst_ULL, uint64_t *pSecond_ULL) = 0;
  virtual uint32_t DV_TxSetHDMIHDRInfo(int Tx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int Enable_i) = 0;
  virtual uint32_t DV_TxSetHDMIVSInfo(int Tx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int Enable_i) = 0;
  virtual uint32_t DV_TxSetHDMIAVIInfo(int Tx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int Enable_i) = 0;
  virtual uint32_t DV_TxSetHDMIAudioInfo(int Tx_i, _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X, int Enable_i) = 0;
};
