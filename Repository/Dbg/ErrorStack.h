#pragma once
// The calling thread's error text: every failing function appends one line,
// the API frame empties it when a traced call starts.

#include "Repository/Dbg/DbgMask.h"

#include <cstddef>

enum { ERROR_STACK_SIZE = 2048 };

// Appends a formatted message to the calling thread's text, cutting what does
// not fit; returns the formatting count.
int SaveErrorMessage(const char *pFormat_c, ...) __attribute__((format(printf, 1, 2)));

namespace Trelvane {
namespace Dbg {
// Empties the calling thread's text (its first character becomes the end).
void ClearErrorMessage();
// The calling thread's text, always zero-terminated.
const char *GetErrorMessage();
} // namespace Dbg
} // namespace Trelvane

// A failure: the "**ERR: " trace line (under bit 0x200) and, always, the same
// message appended to the error text as "[function] [file:line] message\n".
#define ZEP_ERROR(Format, ...)                                                             \
  do {                                                                                     \
    DBG_ERR(Format, ##__VA_ARGS__);                                                        \
    SaveErrorMessage("[%s] [%s:%u] " Format "\n", __func__, ZEP_SRCFILE,                   \
                     static_cast<unsigned>(__LINE__), ##__VA_ARGS__);                      \
  } while (0)

// The same failure reported under a source name of the caller's choice:
// calls built from several files that report as one source.
#define ZEP_ERROR_AS(Source, Format, ...)                                                  \
  do {                                                                                     \
    if (GL_DbgMask_UL & DBG_MASK_ERROR)                                                    \
      ::Trelvane::Dbg::TraceLine(GL_pLibName_c, __func__, (Source), __LINE__,              \
                                 "**ERR: " Format, ##__VA_ARGS__);                         \
    SaveErrorMessage("[%s] [%s:%u] " Format "\n", __func__, (Source),                      \
                     static_cast<unsigned>(__LINE__), ##__VA_ARGS__);                      \
  } while (0)
