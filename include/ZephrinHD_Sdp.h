/* ZephrinHD: SDP session descriptions.
 *
 * An SDP parser handle holds one session description: created from a text by
 * ZEP_OpenSDPParserHandle, destroyed by ZEP_CloseSDPParserHandle. The calls
 * edit its time and media descriptions and their fields, read and write
 * stream-level properties (ZEP_SDP_STREAM_PROPERTY) and give the text back.
 * They need no board. A handle is used by one thread at a time; distinct
 * handles are independent.
 *
 * Input texts: ZEP_OpenSDPParserHandle, ZEP_AddSDPDescription, ZEP_AddSDPField
 * and ZEP_SetSDPField read up to the terminating zero and at most Size bytes;
 * ZEP_SetSDPBuffer and ZEP_SetSDPStringStreamProperty read exactly Size bytes.
 *
 * Output texts: *pSize holds the buffer's capacity, terminating zero
 * included. A text of length L that does not fit (capacity <= L) gives
 * ZEPERR_BUFFERTOOSMALL with L in *pSize and the buffer untouched; otherwise
 * the text and a zero are copied and *pSize receives L.
 *
 * Description types, field types and properties are passed as 32-bit values
 * (ZEP_SDP_DESCRIPTION_TYPE, ZEP_SDP_SESSION_FIELD / ZEP_SDP_TIME_FIELD /
 * ZEP_SDP_MEDIA_FIELD, ZEP_SDP_STREAM_PROPERTY), so that any value is a
 * defined argument: one outside its enumeration gets an error code.
 *
 * Texts written by the library separate lines by a single LF and end without
 * a line end; the reader accepts LF and CR LF. */
#ifndef ZEPHRINHD_SDP_H
#define ZEPHRINHD_SDP_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

ZEP_EXTERN_C_BEGIN

ZEP_EXPORT uint32_t ZEP_OpenSDPParserHandle(const char *pText, uint32_t Size, void **pSdpHandle);
ZEP_EXPORT uint32_t ZEP_CloseSDPParserHandle(void *SdpHandle);
ZEP_EXPORT uint32_t ZEP_GetSDPBuffer(void *SdpHandle, char *pBuffer, uint32_t *pSize);
/* A refused text leaves the parser empty. */
ZEP_EXPORT uint32_t ZEP_SetSDPBuffer(void *SdpHandle, const char *pText, uint32_t Size);

ZEP_EXPORT uint32_t ZEP_GetSDPStreamProperty(void *SdpHandle, uint32_t Property, uint32_t *pValue);
ZEP_EXPORT uint32_t ZEP_SetSDPStreamProperty(void *SdpHandle, uint32_t Property, uint32_t Value);
/* On a failure the buffer receives what was read (normally nothing), cut to
 * the capacity; with a capacity of 0 it is not written. */
ZEP_EXPORT uint32_t ZEP_GetSDPStringStreamProperty(void *SdpHandle, uint32_t Property, char *pBuffer,
                                                   uint32_t *pSize);
ZEP_EXPORT uint32_t ZEP_SetSDPStringStreamProperty(void *SdpHandle, uint32_t Property,
                                                   const char *pText, uint32_t Size);

/* Appends a time or media description and gives it pText as its opening
 * line ("t=" or "m=" value). */
ZEP_EXPORT uint32_t ZEP_AddSDPDescription(void *SdpHandle, uint32_t DescriptionType,
                                          const char *pText, uint32_t Size);
ZEP_EXPORT uint32_t ZEP_RemoveSDPDescription(void *SdpHandle, uint32_t DescriptionType,
                                             uint32_t DescriptionIndex);
ZEP_EXPORT uint32_t ZEP_GetNbSDPDescriptions(void *SdpHandle, uint32_t DescriptionType,
                                             uint32_t *pCount);

/* FieldType is a ZEP_SDP_SESSION_FIELD, ZEP_SDP_TIME_FIELD or
 * ZEP_SDP_MEDIA_FIELD value, after the description type. */
ZEP_EXPORT uint32_t ZEP_AddSDPField(void *SdpHandle, uint32_t DescriptionType,
                                    uint32_t DescriptionIndex, uint32_t FieldType, const char *pText, uint32_t Size);
ZEP_EXPORT uint32_t ZEP_GetSDPField(void *SdpHandle, uint32_t DescriptionType,
                                    uint32_t DescriptionIndex, uint32_t FieldType, uint32_t FieldIndex,
                                    char *pBuffer, uint32_t *pSize);
ZEP_EXPORT uint32_t ZEP_SetSDPField(void *SdpHandle, uint32_t DescriptionType,
                                    uint32_t DescriptionIndex, uint32_t FieldType, uint32_t FieldIndex,
                                    const char *pText, uint32_t Size);
ZEP_EXPORT uint32_t ZEP_RemoveSDPField(void *SdpHandle, uint32_t DescriptionType,
                                       uint32_t DescriptionIndex, uint32_t FieldType, uint32_t FieldIndex);
ZEP_EXPORT uint32_t ZEP_GetNbSDPFields(void *SdpHandle, uint32_t DescriptionType,
                                       uint32_t DescriptionIndex, uint32_t FieldType, uint32_t *pCount);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_SDP_H */
