/*
 * ZephrinHD SDK: library and error-text calls.
 */
#ifndef ZEPHRINHD_CORE_H
#define ZEPHRINHD_CORE_H

#include "ZephrinHD_Defs.h"

ZEP_EXTERN_C_BEGIN

/* Copies the calling thread's error text, as its earlier calls left it, into
 * pBuffer: Size bytes are zero-filled first, then at most min(Size, 2048)
 * bytes of the text with its terminator are copied. A text longer than
 * Size - 1 characters arrives cut, without terminator. Thread-safe: each
 * thread has its own text. */
ZEP_EXPORT void ZEP_GetLastErrorMessage(char *pBuffer, unsigned int Size);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_CORE_H */
