#pragma once
// The internal calls report their failures under one source name, whatever
// file they are built from: their module's, as their readers know it.

#include "Repository/Dbg/ErrorStack.h"

#define ZEPI_SOURCE "ZephrinHD_Hidden"
#define ZEPI_ERROR(Format, ...) ZEP_ERROR_AS(ZEPI_SOURCE, Format, ##__VA_ARGS__)
// The error text without the "**ERR: " trace line: the internal calls trace
// only where their lookups say so.
#define ZEPI_ERROR_TEXT(Format, ...)                                                                  \
  SaveErrorMessage("[%s] [%s:%u] " Format "\n", ZEP_REPORTED_FUNCTION, ZEPI_SOURCE,                  \
                   static_cast<unsigned>(__LINE__), ##__VA_ARGS__)

namespace Trelvane {
namespace Api {
// One refusal of an internal call, written at the call's line: the error
// text alone (no "**ERR: " line), named after the call that runs.
inline void ReportHiddenError(unsigned Line_UL, const char *pMessage_c) {
  SaveErrorMessage("[%s] [%s:%u] %s\n", ZEP_REPORTED_FUNCTION, ZEPI_SOURCE, Line_UL, pMessage_c);
}
} // namespace Api
} // namespace Trelvane
