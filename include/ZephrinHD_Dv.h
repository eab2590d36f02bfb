/*
 * ZephrinHD SDK: HDMI, DisplayPort and DVI (DV) calls: timing and HDMI
 * presets of a DV stream, the built-in E-EDID presets, E-EDID load and read,
 * infoframes and audio information of streams and slots, DisplayPort link
 * status, hot-plug state and status, and two size helpers.
 *
 * Every call returns a _ZEP_ERRORCODE. Values named after an enumeration
 * are passed as 32-bit words. The DV records (ZephrinHD_DvRecords.h) and the
 * DisplayPort link status are passed by address.
 */
#ifndef ZEPHRINHD_DV_H
#define ZEPHRINHD_DV_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_DvRecords.h"
#include "ZephrinHD_Enums.h"

/* The DisplayPort link status of a channel: Size always 20; LinkStatus the
 * controller's link byte; LinkFlagA and LinkFlagB its two link flags (an
 * output has one: both words carry it); LinkRate a _ZEP_DV_DPLINKRATE, 3 for
 * a rate outside the list. */
typedef struct _ZEP_DV_DPLINKSTATUS {
  uint32_t Size;
  uint32_t LinkStatus;
  uint32_t LinkFlagA;
  uint32_t LinkFlagB;
  uint32_t LinkRate;
} ZEP_DV_DPLINKSTATUS;

ZEP_EXTERN_C_BEGIN

ZEP_EXPORT uint32_t ZEP_PresetTimingStreamProperties(void *StreamHandle, ZEP_DV_STANDARD Standard, uint32_t Width,
                                                     uint32_t Height, uint32_t RefreshRate, uint32_t Interlaced);
ZEP_EXPORT uint32_t ZEP_PresetHDMIStreamProperties(void *StreamHandle, ZEP_DV_HDMI_VIDEOSTANDARD HdmiVideoStandard);
/* Copies a built-in E-EDID (_ZEP_DV_EEDID_PRESET) to the start of the
 * buffer and zero-fills the rest of its BufferSize bytes; 6 when the size is
 * smaller than the preset or not a multiple of 128, nothing written. */
ZEP_EXPORT uint32_t ZEP_PresetEEDID(ZEP_DV_EEDID_PRESET Preset, uint8_t *pBuffer, uint32_t BufferSize);
/* Loads an E-EDID (128-byte blocks, up to the board's maximum) into the
 * receiver of an RX stream. */
ZEP_EXPORT uint32_t ZEP_LoadEEDID(void *StreamHandle, const uint8_t *pEEDID, uint32_t Size);
/* The E-EDID of a receiver (RX stream type) or of the sink of a transmitter
 * (TX stream type); *pSize: the buffer's size in, the bytes read out. */
ZEP_EXPORT uint32_t ZEP_ReadEEDIDEx(void *BoardHandle, ZEP_STREAMTYPE StreamType, uint8_t *pBuffer, uint32_t *pSize);
/* The same with a legacy channel index (0 to 11: TX k below the board's
 * logical TX count, else RX k). */
ZEP_EXPORT uint32_t ZEP_ReadEEDID(void *BoardHandle, uint32_t Channel, uint8_t *pBuffer, uint32_t *pSize);
/* The audio type (_ZEP_DV_AUDIO_TYPE), audio infoframe and AES channel
 * status of a slot; all three pointers are required. */
ZEP_EXPORT uint32_t ZEP_GetSlotDvAudioInfo(void *SlotHandle, ZEP_DV_AUDIO_TYPE *pAudioType,
                                           struct _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame,
                                           struct _ZEP_DV_AUDIO_AES_STS *pAesStatus);
ZEP_EXPORT uint32_t ZEP_GetSlotHDMIAudioInfo(void *SlotHandle, ZEP_DV_AUDIO_TYPE *pAudioType,
                                             struct _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame,
                                             struct _ZEP_DV_AUDIO_AES_STS *pAesStatus);
/* Either record may be null. */
ZEP_EXPORT uint32_t ZEP_SetStreamDvAudioInfo(void *StreamHandle, const struct _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame,
                                             const struct _ZEP_DV_AUDIO_AES_STS *pAesStatus);
ZEP_EXPORT uint32_t ZEP_SetStreamHDMIHDRInfo(void *StreamHandle, const struct _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame);
ZEP_EXPORT uint32_t ZEP_SetStreamHDMIAVIInfo(void *StreamHandle, const struct _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame);
ZEP_EXPORT uint32_t ZEP_SetStreamHDMIVSInfo(void *StreamHandle, const struct _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame);
ZEP_EXPORT uint32_t ZEP_GetStreamHDMIHDRInfo(void *StreamHandle, struct _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame);
ZEP_EXPORT uint32_t ZEP_GetStreamHDMIAVIInfo(void *StreamHandle, struct _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame);
ZEP_EXPORT uint32_t ZEP_GetStreamHDMIVSInfo(void *StreamHandle, struct _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame);
ZEP_EXPORT uint32_t ZEP_GetDPLinkStatusEx(void *BoardHandle, ZEP_STREAMTYPE StreamType, struct _ZEP_DV_DPLINKSTATUS *pStatus);
ZEP_EXPORT uint32_t ZEP_GetDPLinkStatus(void *BoardHandle, uint32_t Channel, struct _ZEP_DV_DPLINKSTATUS *pStatus);
ZEP_EXPORT uint32_t ZEP_SetHPDStateEx(void *BoardHandle, ZEP_STREAMTYPE StreamType, ZEP_DV_HPDSTATE State);
ZEP_EXPORT uint32_t ZEP_SetHPDState(void *BoardHandle, uint32_t Rx, ZEP_DV_HPDSTATE State);
ZEP_EXPORT uint32_t ZEP_GetHPDStateEx(void *BoardHandle, ZEP_STREAMTYPE StreamType, ZEP_DV_HPDSTATE *pState);
ZEP_EXPORT uint32_t ZEP_GetHPDState(void *BoardHandle, uint32_t Channel, ZEP_DV_HPDSTATE *pState);
ZEP_EXPORT uint32_t ZEP_GetHPDStatusEx(void *BoardHandle, ZEP_STREAMTYPE StreamType, uint32_t *pState, uint64_t *pFirst,
                                       uint64_t *pSecond);
ZEP_EXPORT uint32_t ZEP_GetHPDStatus(void *BoardHandle, uint32_t Tx, uint32_t *pState, uint64_t *pFirst,
                                     uint64_t *pSecond);
/* Active width and height, interlaced flag and refresh rate of an HDMI video
 * standard; each output may be null; 6 for a standard beyond the table. */
ZEP_EXPORT uint32_t ZEP_GetHdmiVideoCharacteristics(ZEP_DV_HDMI_VIDEOSTANDARD HdmiVideoStandard, uint32_t *pWidth, uint32_t *pHeight,
                                                    uint32_t *pInterlaced, uint32_t *pRefreshRate);
/* Bytes of one buffer of a processing mode (_ZEP_DV_STREAMPROCMODE) for a
 * picture and a packing (audio: 8 channels at 192 kHz, 4 bytes a sample);
 * 6 for a frame rate of 0. The third value does not enter the size. */
ZEP_EXPORT uint32_t ZEP_GetHdmiBufferSize(uint32_t Width, uint32_t Height, uint32_t Unused, uint32_t FrameRate,
                                          ZEP_BUFFERPACKING Packing, ZEP_DV_STREAMPROCMODE ProcessingMode,
                                          uint32_t *pSize);
/* Deprecated: answer ZEPERR_DEPRECATED. */
ZEP_EXPORT uint32_t ZEP_PresetDviAStreamProperties(void *StreamHandle, uint32_t A, uint32_t B, uint32_t C,
                                                   uint32_t D, uint32_t E);
ZEP_EXPORT uint32_t ZEP_DetectDviAFormat(void *BoardHandle, uint32_t *pA, uint32_t *pB, uint32_t *pC, uint32_t *pD,
                                         uint32_t *pE);

ZEP_EXTERN_C_END

#endif
