/* ZephrinHD: SDI calls, timecode and HDR metadata in an SDI slot's blanking
 * data.
 *
 * A slot's blanking data (its ancillary packets and VBI lines) carries
 * RP 188 ancillary timecode (ATC: LTC, VITC1, VITC2), SMPTE 266M digital
 * vertical interval timecode (D-VITC, SD only) and ST 2108-1 HDR metadata
 * packets. Extraction reads what a receive slot captured; embedding adds to
 * what a transmit slot sends when it is unlocked. */
#ifndef ZEPHRINHD_SDI_H
#define ZEPHRINHD_SDI_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"
#include "ZephrinHD_Stream.h"

ZEP_EXTERN_C_BEGIN

/* The records below hold their enumerations as fixed-width integers, so that
 * any value an application stores reads back as it was stored. */

/* ---- Blanking-data timecode -------------------------------------------------
 * One timecode and its place. AncStream_E -1 and LineNumber_i 0 ask for the
 * defaults when embedding and for a search when extracting. Time fields are
 * binary numbers; Flags_UB as in ZEP_TIMECODE. Dbb1_UB is the RP 188 payload
 * type (0 LTC, 1 VITC1, 2 VITC2), Dbb2_UB the second distributed byte. */
typedef struct _ZEP_TIMECODESLOT {
  uint32_t Type_E;     /* ZEP_TIMECODETYPE */
  int32_t AncStream_E; /* ZEP_SAMPLETYPE, -1 for the default */
  int32_t LineNumber_i;
  int32_t SecondLineNumber_i;
  int32_t RedundantLines_B; /* D-VITC: also on the lines two below */
  uint8_t Hours_UB;
  uint8_t Minutes_UB;
  uint8_t Seconds_UB;
  uint8_t Frames_UB;
  uint32_t UserBits_UL;
  uint8_t Flags_UB;
  uint8_t Dbb1_UB;
  uint8_t Dbb2_UB;
} ZEP_TIMECODESLOT;

/* Board LTC input: *pLocked 1 when the input is locked. */
ZEP_EXPORT uint32_t ZEP_GetTimecode(void *BoardHandle, ZEP_TIMECODE_SOURCE Source, int *pLocked, float *pFrameRate,
                                    ZEP_TIMECODE *pTimecode);
ZEP_EXPORT uint32_t ZEP_SlotExtractTimecode(void *SlotHandle, ZEP_TIMECODESLOT *pTimecode);
/* The record is taken by value: the defaults chosen do not come back. */
ZEP_EXPORT uint32_t ZEP_SlotEmbedTimecode(void *SlotHandle, ZEP_TIMECODESLOT Timecode);
ZEP_EXPORT uint32_t ZEP_ExtractTimecode(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, ZEP_TIMECODESLOT *pTimecode);
ZEP_EXPORT uint32_t ZEP_EmbedTimecode(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, ZEP_TIMECODESLOT Timecode);

/* ---- HDR metadata (ST 2108-1 packets, DID 0x41, SDID 0x0C) -----------------
 * The library moves the metadata bytes; it neither builds nor parses the
 * frames inside them. The words marked opaque are neither read nor written. */
typedef struct _ZEP_HDRMETADATA_DATA {
  uint32_t Opaque_UL;
  uint32_t DataLength_UL; /* below 256 */
  uint8_t pData_UB[256];
} ZEP_HDRMETADATA_DATA;

typedef struct _ZEP_HDRMETADATA_PACKET {
  uint32_t pOpaque_UL[2];
  int32_t AncLineNumber_i; /* -1: the default line (5, or 5 of the second field) */
  int32_t SampleType_E;    /* ZEP_SAMPLETYPE; forced to ZEP_SAMPLE_Y with the default line */
  uint32_t MetadataType_E; /* ZEP_HDRMETADATA_TYPE */
  ZEP_HDRMETADATA_DATA Data_X;
} ZEP_HDRMETADATA_PACKET;

#define ZEP_HDRMETADATA_MAX_PACKETS 45

typedef struct _ZEP_HDRMETADATA_SLOT {
  uint32_t Opaque_UL;
  int32_t NbPackets_i; /* 1 to 45 when embedding; found packets after extraction */
  ZEP_HDRMETADATA_PACKET pPackets_X[ZEP_HDRMETADATA_MAX_PACKETS];
} ZEP_HDRMETADATA_SLOT;

ZEP_EXPORT uint32_t ZEP_SlotEmbedHDRMetadata(void *SlotHandle, ZEP_HDRMETADATA_SLOT HdrMetadata);
/* ZEPERR_NOTFOUND when the slot holds no HDR metadata packet. */
ZEP_EXPORT uint32_t ZEP_SlotExtractHDRMetadata(void *SlotHandle, ZEP_HDRMETADATA_SLOT *pHdrMetadata);

/* ---- VBI capture lines ---------------------------------------------------------
 * One line to capture: line number (0 or 0xFFFF: entry unused) and two
 * capture flags whose meaning is the board's. A table holds 64 entries and
 * comes back normalised and sorted by line. */
typedef struct _ZEP_VBILINE {
  int32_t Line_i;
  uint32_t Flag0_UL;
  uint32_t Flag1_UL;
} ZEP_VBILINE;

#define ZEP_NB_VBI_CAPTURE_LINES 64

/* The status of an SDI slot (ZEP_GetSlotStatus): the size word (36) and
 * eight flags that the board fills, whose meaning each board gives. */
typedef struct _ZEP_SDI_SLOTSTATUS {
  uint32_t Size_UL;
  uint32_t pFlags_UL[8];
} ZEP_SDI_SLOTSTATUS;

/* Link 0, link 1, or the given link (-1: every link of the stream). */
ZEP_EXPORT uint32_t ZEP_VbiSetCaptureLines(void *StreamHandle, ZEP_VBILINE *pCaptureLines);
ZEP_EXPORT uint32_t ZEP_VbiSetCaptureLines2(void *StreamHandle, ZEP_VBILINE *pCaptureLines);
ZEP_EXPORT uint32_t ZEP_VbiSetCaptureLinesEx(void *StreamHandle, ZEP_VBILINE *pCaptureLines, int32_t ChannelIndex);

/* VBI lines of a slot (a receive slot's captured lines; a transmit slot's
 * lines to send); the line buffer stays the slot's until it is unlocked. */
ZEP_EXPORT uint32_t ZEP_SlotVbiGetLine(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE VbiStream,
                                       uint8_t **ppLineBuffer, uint32_t *pBufferSize);
ZEP_EXPORT uint32_t ZEP_SlotVbiInsertLine(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE VbiStream,
                                          uint8_t *pLineBuffer, uint32_t BufferSize);
ZEP_EXPORT uint32_t ZEP_SlotVbiRemoveLine(void *SlotHandle, int32_t LineNumber, ZEP_SAMPLETYPE VbiStream);
/* CRC errors the board counted on the lines of a receive slot. */
ZEP_EXPORT uint32_t ZEP_SlotGetNbCrcLineErrors(void *SlotHandle, uint32_t *pNbErrors);

/* ---- SDI capabilities ------------------------------------------------------------ */
ZEP_EXPORT uint32_t ZEP_GetBoardCapSDIInterface(void *BoardHandle, ZEP_STREAMTYPE StreamType, ZEP_INTERFACE Interface,
                                                int32_t *pIsCapable);
ZEP_EXPORT uint32_t ZEP_GetStreamCapSDIInterface(void *StreamHandle, ZEP_INTERFACE Interface, int32_t *pIsCapable);
ZEP_EXPORT uint32_t ZEP_GetBoardCapSDIVideoStandard(void *BoardHandle, ZEP_STREAMTYPE StreamType,
                                                    ZEP_VIDEOSTANDARD VideoStandard, int32_t *pIsCapable);
ZEP_EXPORT uint32_t ZEP_GetStreamCapSDIVideoStandard(void *StreamHandle, ZEP_VIDEOSTANDARD VideoStandard,
                                                     int32_t *pIsCapable);
ZEP_EXPORT uint32_t ZEP_GetStreamCapSDIBufferType(void *StreamHandle, ZEP_SDI_BUFFERTYPE BufferType,
                                                  int32_t *pIsCapable);
ZEP_EXPORT uint32_t ZEP_GetStreamCapANCSampleType(void *StreamHandle, ZEP_SAMPLETYPE SampleType, int32_t *pIsCapable);

/* ---- Geometry of an SDI standard ------------------------------------------------
 * Active width and height (both doubled for the four-quadrant standards),
 * interlacing and frame rate; each pointer may be null. */
ZEP_EXPORT uint32_t ZEP_GetVideoCharacteristics(ZEP_VIDEOSTANDARD VideoStandard, uint32_t *pWidth, uint32_t *pHeight,
                                                int32_t *pInterlaced, uint32_t *pFrameRate);
/* Bytes of one slot buffer of a standard, packing, interface and mode (0 for
 * a mode outside the SDI modes). */
ZEP_EXPORT uint32_t ZEP_GetSdiBufferSize(ZEP_VIDEOSTANDARD VideoStandard, ZEP_BUFFERPACKING Packing,
                                         ZEP_INTERFACE Interface, ZEP_SDI_STREAMPROCMODE ProcMode, uint32_t *pSize);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_SDI_H */
