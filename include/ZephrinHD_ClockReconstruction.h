/*
 * ZephrinHD SDK: clock reconstruction and start-time calls.
 *
 * The library keeps one clock reconstruction per process: between
 * ZEP_StartClockReconstruction and ZEP_StopClockReconstruction two threads
 * measure the application's reference clock against the computer's monotonic
 * clock and keep the driver of every open board with frame accuracy
 * ZEP_FRAME_ACCURACY_TYPE_PCSYNC informed of the fitted line, so that a start
 * time given in the reference clock (ZEP_SetStartTime) starts the output
 * streams of several boards at the same frame. Thread-safe: a start and a
 * stop on different threads serialise (a start beside a stop waits for the
 * stop to end, then starts afresh). From a callback of the library (the
 * time-request callback among them) a stop answers 0 and takes effect when
 * the time-request callback returns; a start is refused with
 * ZEPERR_RESOURCELOCKED (see ZephrinHD_Core.h, callbacks).
 */
#ifndef ZEPHRINHD_CLOCKRECONSTRUCTION_H
#define ZEPHRINHD_CLOCKRECONSTRUCTION_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

ZEP_EXTERN_C_BEGIN

typedef struct _ZEP_CLOCK_RECONSTRUCTION_PARAMETERS {
  /* Stored and handed back; no meaning to the library. */
  uint32_t Reserved_UL;
  /* The application's current time in microseconds; null selects the
   * system's real-time clock. Called from the reconstruction's thread and
   * from ZEP_GetClockReconstructionCurrentTime: it must be thread-safe. */
  int64_t (*pTimeRequestCallback)(void);
  /* Bit n allows processor n for the library's threads; 0 leaves them as the
   * system placed them. */
  uint64_t CpuAffinityMask_ULL;
} ZEP_CLOCK_RECONSTRUCTION_PARAMETERS;

ZEP_EXPORT uint32_t ZEP_StartClockReconstruction(ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters);
ZEP_EXPORT uint32_t ZEP_StopClockReconstruction(void);
/* *pConfidence: 1 when the reconstruction is locked and its error bound is
 * below half a frame of VideoStandard. pStatus (a
 * ZEP_FRAME_ACCURACY_PCSYNC_STATUS) and pErrorBound (microseconds;
 * 0xEFFFFFFFFFFFFFFF while no model exists) may be null. */
ZEP_EXPORT uint32_t ZEP_GetClockReconstructionConfidence(ZEP_VIDEOSTANDARD VideoStandard, int *pConfidence,
                                                         unsigned int *pStatus, unsigned long long *pErrorBound);
/* The reference clock now, through the time source of the last start (the
 * real-time clock before any start). */
ZEP_EXPORT uint32_t ZEP_GetClockReconstructionCurrentTime(unsigned long long *pCurrentTime);
/* The middle of the board's interrupt period that holds StartTime; a time
 * before the board's last interrupt comes back unchanged. */
ZEP_EXPORT uint32_t ZEP_CorrectStartTime(void *BoardHandle, unsigned long long StartTime,
                                         unsigned long long *pCorrectedStartTime);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_CLOCKRECONSTRUCTION_H */
