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
// The calling thread's text: zero-filled when the thread first uses it,
// always zero-terminated; a plain thread-local array with nothing to
// initialise, so the frame empties it inline. Each library keeps its own.
extern __thread char TL_pErrorStackMessages_c[ERROR_STACK_SIZE] __attribute__((visibility("hidden")));

// Empties the calling thread's text (its first character becomes the end).
inline void ClearErrorMessage() { TL_pErrorStackMessages_c[0] = '\0'; }
// The calling thread's text, always zero-terminated.
inline const char *GetErrorMessage() { return TL_pErrorStackMessages_c; }

// Refusals a caller expects (an absent device node, a question the reset asks
// of every component): while the scope lives they are traced as usual, and
// when it ends what they appended to the calling thread's text is taken back,
// unless Keep() was called (the work failed after all and its lines explain
// why). A call that succeeds thus leaves no line behind.
class CExpectedRefusals {
public:
  CExpectedRefusals();
  ~CExpectedRefusals();
  CExpectedRefusals(const CExpectedRefusals &) = delete;
  CExpectedRefusals &operator=(const CExpectedRefusals &) = delete;
  void Keep() { mKeep_B = true; }

private:
  size_t mMark_sz;
  bool mKeep_B = false;
};

// What the calling thread's text says when the scope begins stays in front of
// what the scope adds, though a call made inside (a public close the library
// makes for itself) empties the text on entry.
class CKeptErrorText {
public:
  CKeptErrorText();
  ~CKeptErrorText();
  CKeptErrorText(const CKeptErrorText &) = delete;
  CKeptErrorText &operator=(const CKeptErrorText &) = delete;

private:
  char mBefore_c[ERROR_STACK_SIZE];
};
} // namespace Dbg
} // namespace Trelvane

// A failure: the "**ERR: " trace line (under bit 0x200) and, always, the same
// message appended to the error text as "[function] [file:line] message\n".
#define ZEP_ERROR(Format, ...)                                                             \
  do {                                                                                     \
    DBG_ERR(Format, ##__VA_ARGS__);                                                        \
    SaveErrorMessage("[%s] [%s:%u] " Format "\n", ZEP_REPORTED_FUNCTION, ZEP_SRCFILE,      \
                     static_cast<unsigned>(__LINE__), ##__VA_ARGS__);                      \
  } while (0)

// The same failure reported under a source name of the caller's choice:
// calls built from several files that report as one source.
#define ZEP_ERROR_AS(Source, Format, ...)                                                  \
  do {                                                                                     \
    if (ZEP_DBG_ON(DBG_MASK_ERROR))                                                        \
      ::Trelvane::Dbg::TraceLine(GL_pLibName_c, ZEP_REPORTED_FUNCTION, (Source), __LINE__, \
                                 "**ERR: " Format, ##__VA_ARGS__);                         \
    SaveErrorMessage("[%s] [%s:%u] " Format "\n", ZEP_REPORTED_FUNCTION, (Source),         \
                     static_cast<unsigned>(__LINE__), ##__VA_ARGS__);                      \
  } while (0)
