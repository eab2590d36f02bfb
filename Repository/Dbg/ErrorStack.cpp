#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Dbg/CallText.h"

#include <cstdio>
#include <cstring>

using Trelvane::Dbg::TL_pErrorStackMessages_c;

int SaveErrorMessage(const char *pFormat_c, ...) {
  size_t Used_sz = strnlen(TL_pErrorStackMessages_c, ERROR_STACK_SIZE - 1);
  va_list Args;
  va_start(Args, pFormat_c);
  // Once the text is full the remaining room is the terminator alone, so
  // nothing more is added.
  int Count_i = vsnprintf(TL_pErrorStackMessages_c + Used_sz, ERROR_STACK_SIZE - Used_sz,
                          pFormat_c, Args);
  va_end(Args);
  return Count_i;
}

namespace Trelvane {
namespace Dbg {

__thread char TL_pErrorStackMessages_c[ERROR_STACK_SIZE];

void StartUnframedCall() {
  if (CurrentOperation() == nullptr)
    ClearErrorMessage();
}

CExpectedRefusals::CExpectedRefusals() : mMark_sz(strnlen(TL_pErrorStackMessages_c, ERROR_STACK_SIZE - 1)) {}

CExpectedRefusals::~CExpectedRefusals() {
  // A nested call may have emptied the text meanwhile: nothing to take back then.
  if (!mKeep_B && strnlen(TL_pErrorStackMessages_c, ERROR_STACK_SIZE - 1) > mMark_sz)
    TL_pErrorStackMessages_c[mMark_sz] = '\0';
}

CKeptErrorText::CKeptErrorText() {
  std::memcpy(mBefore_c, TL_pErrorStackMessages_c, ERROR_STACK_SIZE);
  mBefore_c[ERROR_STACK_SIZE - 1] = '\0';
}

CKeptErrorText::~CKeptErrorText() {
  // Nothing emptied the text: it still begins with what it said.
  if (std::strncmp(TL_pErrorStackMessages_c, mBefore_c, std::strlen(mBefore_c)) == 0)
    return;
  // The scope's lines follow the text it began with, cut where the room ends.
  char pAdded_c[ERROR_STACK_SIZE];
  std::memcpy(pAdded_c, TL_pErrorStackMessages_c, ERROR_STACK_SIZE);
  pAdded_c[ERROR_STACK_SIZE - 1] = '\0';
  ClearErrorMessage();
  SaveErrorMessage("%s%s", mBefore_c, pAdded_c);
}

} // namespace Dbg
} // namespace Trelvane
