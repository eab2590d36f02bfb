#pragma once
// Internal calls (ZEPI_) of libzephrinhd, for the SDK's own extension
// libraries and tools. Not part of the installed interface: a build must say
// it means to use them.
//
// The lookups never empty the thread's error text and answer a sentinel
// (null, 0) instead of an error code.

#ifndef ZEPHRINHD_INTERNAL_API
#error "ZephrinHD_Internal.h is internal to the SDK: define ZEPHRINHD_INTERNAL_API in the SDK's own targets only"
#endif
#ifndef __cplusplus
#error "ZephrinHD_Internal.h is a C++ header"
#endif

#include "ZephrinHD.h"

ZEP_EXTERN_C_BEGIN

// The library object of the process: created by the load hook (0 when it
// already exists, else 1 initialised / 0 failed), destroyed by the unload
// hook (every board still open is closed). Not exported.
int ZEPI_Create_ZephrinHD(void);
void ZEPI_Destroy_ZephrinHD(void);

// The application's value on a board, stream or slot handle: null / 8 for a
// handle that is none of them.
ZEP_EXPORT void *ZEPI_GetUserData(void *Handle);
ZEP_EXPORT uint32_t ZEPI_SetUserData(void *Handle, void *pData);
// The stream of a slot, the board of a stream: null for a bad handle.
ZEP_EXPORT void *ZEPI_GetStreamHandle(void *SlotHandle);
ZEP_EXPORT void *ZEPI_GetBoardHandle(void *StreamHandle);
// The stream's kernel buffer queue (null before it is initialised, and with
// a message for a bad handle).
ZEP_EXPORT class IBufferQueue *ZEPI_GetBufferQueue(void *StreamHandle);
// The slot's index in its stream; 0xFFFFFFFF for a handle that is no board slot.
ZEP_EXPORT uint32_t ZEPI_GetBufId(void *SlotHandle);
// The stream's GPU-buffer request (its own result is not reported).
ZEP_EXPORT uint32_t ZEPI_AllocateBufferGpuExt(void *StreamHandle, uint32_t Enable);
// The buffer of one buffer type of the slot at a position of the stream.
ZEP_EXPORT uint32_t ZEPI_GetSlotBufferPointer(void *StreamHandle, uint32_t SlotIndex, uint32_t BufferType,
                                              uint8_t **ppBuffer, uint32_t *pSize);
// The board's logical channel counts; 0 for a null or invalid handle.
ZEP_EXPORT uint32_t ZEPI_GetNbOfLogicalRx(void *BoardHandle);
ZEP_EXPORT uint32_t ZEPI_GetNbOfLogicalTx(void *BoardHandle);

ZEP_EXTERN_C_END
