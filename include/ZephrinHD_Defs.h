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

#endif /* ZEPHRINHD_DEFS_H */
