/*
 * ZephrinHD SDK: the public C interface of libzephrinhd.
 *
 * This is the one header an application includes. It compiles as C99 and as
 * C++; every call is exported under its plain C name.
 */
#ifndef ZEPHRINHD_H
#define ZEPHRINHD_H

#include <stdint.h>

#define ZEPHRINHD_VERSION_TEXT "6.32.1"

#if defined(__GNUC__)
#define ZEP_EXPORT __attribute__((visibility("default")))
#else
#define ZEP_EXPORT
#endif

#ifdef __cplusplus
#define ZEP_EXTERN_C_BEGIN extern "C" {
#define ZEP_EXTERN_C_END }
#else
#define ZEP_EXTERN_C_BEGIN
#define ZEP_EXTERN_C_END
#endif

#endif /* ZEPHRINHD_H */
