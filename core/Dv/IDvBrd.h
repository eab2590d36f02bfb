#pragma once
// What every board with HDMI, DisplayPort or DVI channels offers the DV
// extension, streams and slots. A DV platform derives from CBoard, IDvBrd and
// IRxDvBrd (and ITxDvBrd when it has TX channels), creates the CDvBrdExt with
// its IDvBrd and answers the board's GetDvBrd/GetRXDvBrd/GetTXDvBrd.
//
// Results are _ZEP_ERRORCODE values (0 success; the caller reports a non-zero
// result unchanged) unless a boolean, count or value is said. The Supports
// answers are platform constants; the caller asks again at every use.
//
// Thread class: called with the board lock (named board mutex 0) held around
// detection, E-EDID, hot-plug, link, shift, colour-space and mode calls; the
// stream-life calls run inside the streaming base's locking; the stream and
// slot calls under the stream's mutex.

#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>

class CDvSlot;
class IBufferQueue;
struct _ZEP_DV_DPLINKSTATUS;
struct _DV_HDMI_RX_GET_LINK_STATUS;

class IDvBrd {
public:
  virtual ~IDvBrd() = default;

  virtual bool DV_SupportHdmi() = 0;
  virtual bool DV_SupportAudio() = 0;
  virtual bool DV_SupportDviD() = 0;
  virtual bool DV_SupportHdmiTmds600() = 0;
  virtual bool DV_SupportDisplayPort() = 0;
  virtual bool DV_SupportHPDControl() = 0;
  virtual bool DV_SupportHDRSignaling() = 0;
  virtual bool DV_SupportCableBitSampling() = 0;
  // Largest E-EDID in bytes.
  virtual uint32_t DV_MaxEDIDSizeValue() = 0;
  // Describes the kernel buffer queue of a stream (buffer sizes per data
  // type, interrupt sources, on-board addresses); the caller ignores the
  // result.
  virtual uint32_t DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL,
                                    uint32_t Packing_UL, uint32_t Preload_UL, uint32_t LowLatencyMode_UL,
                                    uint32_t ProcMode_UL, uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                                    uint32_t PlanarSeparate_UL, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X,
                                    uint32_t ThumbnailPacking_UL) = 0;
  // Address and size of one buffer (_ZEP_DV_BUFFERTYPE) of a slot.
  virtual uint32_t DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer,
                                    uint32_t *pSize_UL) = 0;
  // Data types (1 video, 2 audio, 4 thumbnail) a queue carries; the queue
  // may be null while the stream is not started.
  virtual uint32_t DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) = 0;
  // Same answer as the board's own thumbnail capability.
  virtual uint32_t SupportsThumbnails() = 0;
  // 0 means the board now converts that colour space (_ZEP_DV_CS).
  virtual uint32_t DV_ConfigureCSC(bool Rx_B, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                                   bool Wide_B) = 0;
  virtual uint32_t DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) = 0; // _DV_AUDIO_TYPE
  virtual uint32_t DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) = 0;
  virtual uint32_t DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) = 0;
  // True with the E-EDID preset of a mode for a stream type.
  virtual bool DV_GetEdidPreset(uint32_t Mode_UL, uint32_t StreamType_UL, uint32_t *pPreset_UL) = 0;
  virtual uint32_t DV_GetDPLinkStatus(bool Rx_B, uint32_t Channel_UL, _ZEP_DV_DPLINKSTATUS *pStatus_X) = 0;
  virtual uint32_t DV_GetRXHDMILinkStatus(uint32_t Rx_UL, _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X) = 0;
  // 0 means the state (_ZEP_DV_HPDSTATE) is applied.
  virtual uint32_t DV_SetRXHPDState(uint8_t Rx_UB, uint32_t State_UL) = 0;
  // Bit n set: _ZEP_DV_SAMPLING n is supported.
  virtual uint32_t DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) = 0;
  // Whether a processing mode carries thumbnails.
  virtual bool DV_ThumbnailMode(uint32_t ProcMode_UL) = 0;
  // The buffer-queue data type of a public buffer type.
  virtual uint32_t DV_ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t Links_UB) = 0;
  virtual bool DV_IsAudioDataType(uint32_t DataType_UL) = 0;
  // Status 0 means genlock detected.
  virtual uint32_t DV_DetectGnlkSts(int32_t *pStatus_i) = 0;
};
