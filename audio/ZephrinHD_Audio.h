/* libzephrinhd_audio: embedded audio of SDI slots (SD, HD and 3G) and the
 * audio of HDMI and DisplayPort slots. An application links this library
 * beside libzephrinhd and calls it on the slots of running streams.
 *
 * Thread class: calls on different slots may run on different threads;
 * calls on one slot must not overlap. The library starts no thread and takes
 * no lock. Every call returns a _ZEP_ERRORCODE unless it returns a count. */
#ifndef ZEPHRINHD_AUDIO_H
#define ZEPHRINHD_AUDIO_H

#include <stdint.h>

#include "ZephrinHD.h"

ZEP_EXTERN_C_BEGIN

/* How a channel of a group is processed. */
typedef enum _ZEP_AUDIOMODE {
  ZEP_AM_UNUSED = 0, /* the channel is not processed */
  ZEP_AM_MONO = 1,   /* the channel has a buffer of its own */
  ZEP_AM_STEREO = 2, /* the pair shares the interleaved buffer of its first channel (1 or 3) */
  NB_ZEP_AUDIOMODE = 3
} ZEP_AUDIOMODE;

/* The layout of one sample in a channel buffer (little endian). */
typedef enum _ZEP_AUDIOFORMAT {
  ZEP_AF_AESFRAME = 0, /* 4 bytes: one AES3 subframe image */
  ZEP_AF_16 = 1,       /* 2 bytes: the 16 most significant bits */
  ZEP_AF_20 = 2,       /* 3 bytes: 20 bits left-aligned in 24 */
  ZEP_AF_24 = 3,       /* 3 bytes: 24 bits */
  NB_ZEP_AUDIOFORMAT = 4
} ZEP_AUDIOFORMAT;

typedef enum _ZEP_AUDIOSAMPLINGRATE {
  ZEP_ASR_48000 = 0,
  ZEP_ASR_44100 = 1,
  ZEP_ASR_32000 = 2,
  NB_ZEP_AUDIOSAMPLINGRATE = 3
} ZEP_AUDIOSAMPLINGRATE;

/* One channel of an audio group (80 bytes). The enumerated fields are
 * 32-bit words holding the values of their enumeration. */
typedef struct _ZEP_AUDIOCHANNEL {
  uint32_t Mode_E;               /* _ZEP_AUDIOMODE */
  uint32_t BufferFormat_E;       /* _ZEP_AUDIOFORMAT */
  uint32_t ExtendedData_B;       /* SD: auxiliary bits carried in extended data packets */
  uint32_t ChannelStatusValid_B; /* ChannelStatus_UB holds a channel-status block */
  uint8_t ChannelStatus_UB[24];  /* AES3 channel status: bit n is bit n mod 8 of byte n / 8 */
  uint32_t UserDataValid_B;      /* UserData_UB holds a complete 192-bit block */
  uint8_t UserData_UB[24];       /* the 192 user bits of one block, same bit order */
  uint32_t DataSize_UL;          /* extraction: capacity in, bytes written out; embedding: bytes offered */
  uint8_t *pData;                /* the channel's sample buffer, owned by the application */
} ZEP_AUDIOCHANNEL;

/* One audio group (400 bytes): the control header, four channels and words
 * the library keeps from call to call. */
typedef struct _ZEP_AUDIOGROUP {
  uint32_t ControlValid_B;        /* a control packet was decoded / the header is given */
  uint32_t ActiveChannels_UL;     /* ACT word */
  uint32_t AudioFrameNumber_UL;   /* AF of channels 1-2 (HD: of the group), 1-based; 0 without sequence */
  uint32_t AudioFrameNumber34_UL; /* AF of channels 3-4 (SD) */
  uint32_t SamplingRate_E;        /* _ZEP_AUDIOSAMPLINGRATE of channels 1-2 (HD: of the group) */
  uint32_t SamplingRate34_E;      /* _ZEP_AUDIOSAMPLINGRATE of channels 3-4 (SD) */
  uint32_t Asynchronous_B;        /* ASX of channels 1-2 */
  uint32_t Asynchronous34_B;      /* ASX of channels 3-4 */
  uint32_t DelayAValid_B;
  uint32_t DelayBValid_B;
  uint32_t DelayA_UL; /* 26-bit delays */
  uint32_t DelayB_UL;
  uint32_t DelayCValid_B;
  uint32_t DelayDValid_B;
  uint32_t DelayC_UL;
  uint32_t DelayD_UL;
  ZEP_AUDIOCHANNEL pChannel_X[4];
  uint32_t Reserved1_UL; /* embedding: data block number of the group's last data packet */
  uint32_t Reserved2_UL; /* channel-status block position carried from call to call */
  uint32_t Reserved3_UL; /* extraction: capacities of channels 1 and 2 for the later calls of a frame */
  uint32_t Reserved4_UL; /* extraction: capacities of channels 3 and 4 */
} ZEP_AUDIOGROUP;

/* Groups 1 to 4 (1600 bytes), for the calls without the Ex ending. */
typedef struct _ZEP_AUDIOINFO {
  ZEP_AUDIOGROUP pGroup_X[4];
} ZEP_AUDIOINFO;

/* Samples of one channel in one frame (or field) of an audio frame sequence;
 * 0 for a standard above 54, a divisor above 1 or a rate above 3. */
ZEP_EXPORT uint32_t ZEP_GetNbSamples(uint32_t VideoStandard, uint32_t ClockDivisor, uint32_t SamplingRate,
                                     uint32_t FrameNumber);
ZEP_EXPORT uint32_t ZEP_GetNbSamplesEx(uint32_t VideoStandard, uint32_t ClockDivisor, uint32_t SamplingRate,
                                       uint32_t FrameNumber, uint32_t FieldMode, uint32_t SecondField);
/* Bytes of one sample frame of a channel buffer; 0 for another format or mode. */
ZEP_EXPORT uint32_t ZEP_GetBlockSize(uint32_t BufferFormat, uint32_t AudioMode);

/* SDI slots: extract or embed the audio of 1 to 8 groups (4 for the forms
 * without Ex). On a low-latency data-block stream each call handles what
 * arrived (or what is given) since the previous one; extraction answers
 * ZEPERR_NOMOREDATATOPROCESS once the slot is complete. */
ZEP_EXPORT uint32_t ZEP_SlotExtractAudioEx(void *SlotHandle, ZEP_AUDIOGROUP *pAudioGroup, uint32_t AudioGroupNb);
ZEP_EXPORT uint32_t ZEP_SlotExtractAudio(void *SlotHandle, ZEP_AUDIOINFO *pAudioInfo);
ZEP_EXPORT uint32_t ZEP_SlotEmbedAudioEx(void *SlotHandle, ZEP_AUDIOGROUP *pAudioGroup, uint32_t AudioGroupNb);
ZEP_EXPORT uint32_t ZEP_SlotEmbedAudio(void *SlotHandle, ZEP_AUDIOINFO *pAudioInfo);
/* The same on the slot a legacy slot record names in a stream. */
ZEP_EXPORT uint32_t ZEP_ExtractAudio(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, ZEP_AUDIOINFO *pAudioInfo);
ZEP_EXPORT uint32_t ZEP_EmbedAudio(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, ZEP_AUDIOINFO *pAudioInfo);

/* HDMI and DisplayPort slots: the audio buffer is a sequence of 32-byte
 * frames of eight channels. PCM sample formats: 0 16 bits in 2 bytes, 1 20
 * bits in 3 bytes, 2 24 bits in 3 bytes, channels of a frame one after the
 * other. Extraction: ChannelMask bit n selects channel n (0: all eight); a
 * size below what the slot holds answers ZEPERR_BUFFERTOOSMALL with the
 * size needed (a null buffer asks for it). Embedding: pChannels[n] neither 0
 * nor 3 embeds channel n, the sample width from the slot's audio infoframe;
 * compressed audio goes in channels 0 and 1, 16 bits a sample. */
ZEP_EXPORT uint32_t ZEP_SlotExtractDvPCMAudio(void *SlotHandle, uint32_t Format, uint8_t ChannelMask, uint8_t *pBuffer,
                                              uint32_t *pSize);
ZEP_EXPORT uint32_t ZEP_SlotExtractDvNonPCMAudio(void *SlotHandle, uint8_t *pBuffer, uint32_t *pSize);
ZEP_EXPORT uint32_t ZEP_SlotEmbedDvPCMAudio(void *SlotHandle, const uint32_t *pChannels, const uint8_t *pBuffer,
                                            uint32_t Size);
ZEP_EXPORT uint32_t ZEP_SlotEmbedDvNonPCMAudio(void *SlotHandle, const uint8_t *pBuffer, uint32_t Size);
ZEP_EXPORT uint32_t ZEP_SlotExtractHDMIPCMAudio(void *SlotHandle, uint32_t Format, uint8_t ChannelMask,
                                                uint8_t *pBuffer, uint32_t *pSize);
ZEP_EXPORT uint32_t ZEP_SlotExtractHDMINonPCMAudio(void *SlotHandle, uint8_t *pBuffer, uint32_t *pSize);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_AUDIO_H */
