#pragma once
// Internal calls (ZEPI_) of libzephrinhd, for the SDK's own extension
// libraries and tools. Not part of the installed interface: a build must say
// it means to use them.

#ifndef ZEPHRINHD_INTERNAL_API
#error "ZephrinHD_Internal.h is internal to the SDK: define ZEPHRINHD_INTERNAL_API in the SDK's own targets only"
#endif
#ifndef __cplusplus
#error "ZephrinHD_Internal.h is a C++ header"
#endif

#include "ZephrinHD.h"

ZEP_EXTERN_C_BEGIN
// The ZEPI_ declarations join here with the calls that export them.
ZEP_EXTERN_C_END
