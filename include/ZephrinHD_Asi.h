/*
 * ZephrinHD SDK: DVB-ASI boards. ASI settings are board and stream
 * properties (_ZEP_ASI_BOARDPROPERTY, _ZEP_ASI_STREAMPROPERTY); slots carry
 * one transport-stream buffer (ZEP_ASI_BT_TS) and, through
 * ZEP_GetSlotStatus, a ZEP_ASI_SLOTSTATUS record.
 */
#ifndef ZEPHRINHD_ASI_H
#define ZEPHRINHD_ASI_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

/* A system-time-clock value as MPEG-2 systems give it: a 33-bit base at
 * 90 kHz and a 9-bit extension at 27 MHz. */
typedef struct _ZEP_ASI_TIMESTAMP {
  uint8_t BaseMsb_UB;    /* bit 32 of the base */
  uint32_t BaseLsb_UL;   /* bits 0 to 31 of the base */
  uint16_t Extension_UW; /* the 9-bit extension */
} ZEP_ASI_TIMESTAMP;

/* The status of an ASI slot: the size word (8) and the board's status word. */
typedef struct _ZEP_ASI_SLOTSTATUS {
  uint32_t Size_UL;
  uint32_t Status_UL;
} ZEP_ASI_SLOTSTATUS;

ZEP_EXTERN_C_BEGIN

/* The board's system time clock now. ZEPERR_INVALIDHANDLE for a board
 * without ASI; ZEPERR_INVALIDPOINTER for a null record. */
ZEP_EXPORT uint32_t ZEP_GetSTC(void *BoardHandle, ZEP_ASI_TIMESTAMP *pTimeStamp);
/* The PIDs (0 to 8192) an ASI receive stream keeps, ended by -1 (at most 256
 * read); null switches filtering off. ZEPERR_INVALIDHANDLE for a handle that
 * is not an ASI stream; ZEPERR_RXPROPERTY on a transmit stream; ZEPERR_BADARG
 * for a PID above 8192 (the previous list stays). */
ZEP_EXPORT uint32_t ZEP_SetPIDFilter(void *StreamHandle, int32_t *pPidList);
/* GPIO pins of an ASI board: ZEPERR_INVALIDHANDLE without GPIO, ZEPERR_BADARG
 * for an index the board does not have, a mux value of 10 or more or a null
 * out pointer. */
ZEP_EXPORT uint32_t ZEP_SetGPIOMux(void *BoardHandle, uint32_t GpioIndex, ZEP_GPIOMUX GpioMux);
ZEP_EXPORT uint32_t ZEP_GetGPIOMux(void *BoardHandle, uint32_t GpioIndex, ZEP_GPIOMUX *pGpioMux);
ZEP_EXPORT uint32_t ZEP_SetGPIO(void *BoardHandle, uint32_t GpioIndex, uint32_t Value);
ZEP_EXPORT uint32_t ZEP_GetGPIO(void *BoardHandle, uint32_t GpioIndex, uint32_t *pValue);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_ASI_H */
