/* ZephrinHD: stream and slot calls.
 *
 * A stream handle names one stream opened on a board, from ZEP_OpenStreamHandle
 * to ZEP_CloseStreamHandle. A slot handle names one buffer set of a started
 * stream, from ZEP_LockSlotHandle to ZEP_UnlockSlotHandle. Every call returns
 * a _ZEP_ERRORCODE; a handle of the wrong kind gives ZEPERR_INVALIDHANDLE.
 * Thread-safe on any handle: a close waits for the calls of other threads
 * inside the stream and its slots and refuses later ones; a stop waits for
 * them and holds later ones until it is over (ZephrinHD_Core.h). */
#ifndef ZEPHRINHD_STREAM_H
#define ZEPHRINHD_STREAM_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

ZEP_EXTERN_C_BEGIN

/* Opens a stream of StreamType on a board; a processing mode below 0x01000000
 * takes the board's default family. pSetupLock (may be null) receives 1 when
 * the new handle owns its stream type's configuration; ZEPERR_SETUPLOCKED
 * comes with a valid stream handle when another handle owns it. */
ZEP_EXPORT uint32_t ZEP_OpenStreamHandle(void *BoardHandle, ZEP_STREAMTYPE StreamType, uint32_t ProcessingMode,
                                         int32_t *pSetupLock, void **pStreamHandle, void *Event);
ZEP_EXPORT uint32_t ZEP_CloseStreamHandle(void *StreamHandle);
ZEP_EXPORT uint32_t ZEP_SetStreamProperty(void *StreamHandle, uint32_t Property, uint32_t Value);
ZEP_EXPORT uint32_t ZEP_GetStreamProperty(void *StreamHandle, uint32_t Property, uint32_t *pValue);
ZEP_EXPORT uint32_t ZEP_GetStreamPropertyEx(void *StreamHandle, uint32_t Property, int32_t AllowSignalDetection,
                                            uint32_t *pValue);
/* Starting a started stream gives ZEPERR_STREAMUSED and leaves it running. */
ZEP_EXPORT uint32_t ZEP_StartStream(void *StreamHandle);
ZEP_EXPORT uint32_t ZEP_StopStream(void *StreamHandle);
/* Waits up to the stream's slot time-out for the next buffer set
 * (ZEPERR_TIMEOUT when none came). */
ZEP_EXPORT uint32_t ZEP_LockSlotHandle(void *StreamHandle, void **pSlotHandle);
ZEP_EXPORT uint32_t ZEP_UnlockSlotHandle(void *SlotHandle);
ZEP_EXPORT uint32_t ZEP_GetSlotID(void *SlotHandle, uint32_t *pSlotId);
/* The buffer of one buffer type of the slot; the memory belongs to the stream. */
ZEP_EXPORT uint32_t ZEP_GetSlotBuffer(void *SlotHandle, uint32_t BufferType, uint8_t **ppBuffer, uint32_t *pSize);
ZEP_EXPORT uint32_t ZEP_GetSlotStatus(void *SlotHandle, void **ppStatus);
ZEP_EXPORT uint32_t ZEP_GetSlotSystemTime(void *SlotHandle, int64_t *pSystemTime);
ZEP_EXPORT uint32_t ZEP_GetSlotParity(void *SlotHandle, int32_t *pParity);
ZEP_EXPORT uint32_t ZEP_GetSlotHardwareTimestamp(void *SlotHandle, int64_t *pTime, uint32_t *pFrequency);
ZEP_EXPORT uint32_t ZEP_GetSlot27MhzTimeStamp(void *SlotHandle, int64_t *pTime);
ZEP_EXPORT uint32_t ZEP_GetSlotANCLineInterval(void *SlotHandle, uint32_t *pFirstLine, uint32_t *pLastLine);
ZEP_EXPORT uint32_t ZEP_GetSlotSubframeIndex(void *SlotHandle, uint32_t *pSubframe, uint32_t *pNbSubframes);
// Data-block low latency: bytes of a capture buffer the board has filled so
// far (*pFull 1 once it reached the buffer's end), and bytes of a playout
// buffer the application has filled (Last not 0: this filling ends it).
ZEP_EXPORT uint32_t ZEP_GetSoftwareBufferFilling(void *SlotHandle, uint32_t BufferType, uint32_t *pValue, int32_t *pFull);
ZEP_EXPORT uint32_t ZEP_SetSoftwareBufferFilling(void *SlotHandle, uint32_t BufferType, uint32_t Filling, int32_t Last);

/* ---- Application buffers ---------------------------------------------------
 * The application owns every slot buffer: InitApplicationBuffers on a freshly
 * opened stream, GetApplicationBuffersSize per buffer type, slots over the
 * application's memory (4096-byte aligned, 65536 with RDMA), then queue in or
 * out and wait. Other calls refuse with ZEPERR_BADCONFIG outside this mode,
 * and LockSlot/UnlockSlot refuse with it inside. */
typedef struct _ZEP_APPLICATION_BUFFER_DESCRIPTOR {
  uint32_t Size_UL;      /* carried, never interpreted */
  uint8_t *pBuffer_UB;   /* start of the buffer */
  uint32_t RDMAEnabled_B; /* non-zero: remote-DMA buffer; its size rounds up to 64 KiB */
} ZEP_APPLICATION_BUFFER_DESCRIPTOR;

ZEP_EXPORT uint32_t ZEP_InitApplicationBuffers(void *StreamHandle);
ZEP_EXPORT uint32_t ZEP_GetApplicationBuffersSize(void *StreamHandle, uint32_t BufferType, uint32_t *pBufferSize);
/* One buffer address per buffer type of the stream's family. */
ZEP_EXPORT uint32_t ZEP_CreateSlot(void *StreamHandle, uint8_t **ppBuffers, void **pSlotHandle);
ZEP_EXPORT uint32_t ZEP_CreateSlotEx(void *StreamHandle, const ZEP_APPLICATION_BUFFER_DESCRIPTOR *pDescriptors,
                                     void **pSlotHandle);
/* The oldest queued slot back, waiting up to Timeout ms: ZEPERR_OPERATIONFAILED
 * at once when none is queued, ZEPERR_TIMEOUT when none came back. */
ZEP_EXPORT uint32_t ZEP_WaitSlotSent(void *StreamHandle, void **pSlotHandle, uint32_t Timeout);
ZEP_EXPORT uint32_t ZEP_WaitSlotFilled(void *StreamHandle, void **pSlotHandle, uint32_t Timeout);
/* ZEPERR_RESOURCELOCKED while the slot is queued. */
ZEP_EXPORT uint32_t ZEP_DestroySlot(void *SlotHandle);
ZEP_EXPORT uint32_t ZEP_SetSlotParity(void *SlotHandle, int32_t Parity);
ZEP_EXPORT uint32_t ZEP_SetSlotSubframeIndex(void *SlotHandle, uint32_t SubframeIndex);
/* In a low-latency mode slots go out in sub-frame order (ZEPERR_BAD_PARITY). */
ZEP_EXPORT uint32_t ZEP_QueueOutSlot(void *SlotHandle);
ZEP_EXPORT uint32_t ZEP_QueueInSlot(void *SlotHandle);
ZEP_EXPORT uint32_t ZEP_TerminateSlot(void *SlotHandle);

/* ---- Legacy slot record ------------------------------------------------------
 * One locked slot as the index-based slot calls name it. The application owns
 * the record and may copy it; the calls read only SlotIndex_UL, with the
 * stream handle passed beside it. */
typedef struct _ZEP_LEGACY_SLOT {
  uint32_t ProcessingMode_UL; /* processing mode of the stream */
  uint32_t SlotID_UL;         /* the slot's identifier */
  uint32_t SlotIndex_UL;      /* the slot's index among its stream's slots */
  uint32_t Reserved_UL;       /* neither read nor written */
  uint32_t BufferSize_UL;     /* size in bytes of the slot's buffer of type 0 */
  uint8_t *pBuffer_UB;        /* the slot's buffer of type 0 */
} ZEP_LEGACY_SLOT;

/* ---- Slot timecode -------------------------------------------------------------
 * The linear timecode (LTC) a board captured with a receive slot. Binary
 * values; the layout is the driver's LTC record, field for field. */
typedef struct _ZEP_TIMECODE {
  uint8_t Hours_UB;
  uint8_t Minutes_UB;
  uint8_t Seconds_UB;
  uint8_t Frames_UB;
  uint32_t UserBits_UL;  /* eight 4-bit groups, group 1 in bits 0 to 3 */
  uint8_t Flags_UB;      /* bit 0 drop frame, 1 colour frame, 2 the flag with the tens of seconds,
                          * 3 with the tens of minutes, 4 and 5 with the tens of hours */
  uint8_t Reserved_UB[2]; /* 0 */
} ZEP_TIMECODE;

/* ZEPERR_BADARG for a source the board lacks, ZEPERR_RXPROPERTY on a
 * transmit slot. */
ZEP_EXPORT uint32_t ZEP_GetSlotTimecode(void *SlotHandle, ZEP_TIMECODE_SOURCE Source, ZEP_TIMECODE *pTimecode);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_STREAM_H */
