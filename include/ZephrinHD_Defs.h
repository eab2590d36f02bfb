/*
 * ZephrinHD SDK: export and linkage macros shared by the public headers.
 */
#ifndef ZEPHRINHD_DEFS_H
#define ZEPHRINHD_DEFS_H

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

/* In C++ every public enumeration has a fixed 32-bit base: a C caller may
 * pass any 32-bit integer where an enumeration is expected, and each such
 * integer is then a value of the type (the call itself refuses the values
 * that are not listed). The base is signed so that the values promote to int
 * as they did without it. In C the enumerations stay plain. */
#ifdef __cplusplus
#include <stdint.h>
#define ZEP_ENUM_BASE : int32_t
#else
#define ZEP_ENUM_BASE
#endif

#endif /* ZEPHRINHD_DEFS_H */
