/*
 * Holds one library's debug mask and tag, and builds and writes its trace lines. The trace macros
 * test the mask, get the line's name from LineName and call TraceLine, which passes its arguments
 * on to TraceLineV for formatting and output. Mask and tag are plain globals shared by all
 * threads, while the running operation's name is kept per thread.
 */
#include "Repository/Dbg/DbgMask.h"
#include "Repository/OS/OsServices.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

unsigned int GL_DbgMask_UL = 0;
char GL_pLibName_c[4] = "ZEP";

namespace Trelvane {
namespace Dbg {

void SetDbgMask(unsigned int Mask_UL) { GL_DbgMask_UL = Mask_UL; }

// Length_UL has to count the terminator to replace the whole tag: "AB" with length 2 turns "ZEP"
// into "ABP", with length 3 into "AB".
bool SetLibName(char *pName_c, unsigned int Length_UL) {
  if (Length_UL > sizeof(GL_pLibName_c) || (Length_UL && !pName_c))
    return false;
  memcpy(GL_pLibName_c, pName_c, Length_UL);
  return true;
}

void TraceLineV(const char *pTag_c, const char *pFunction_c, const char *pFile_c,
                unsigned int Line_UL, const char *pFormat_c, va_list Args) {
  char pLine_c[1024];
  int Prefix_i = snprintf(pLine_c, sizeof(pLine_c), " [PID=%u] [TID=%u] %s [%s] [%s:%u] ",
                          GetCurrentProcessId(),
                          static_cast<unsigned int>(GetCurrentThreadId()), pTag_c,
                          pFunction_c, pFile_c, Line_UL);
  if (Prefix_i < 0)
    return;
  va_list Copy;
  // The first vsnprintf uses up Args; a long message is formatted again from this copy.
  va_copy(Copy, Args);
  size_t Used_sz = static_cast<size_t>(Prefix_i) < sizeof(pLine_c) ? Prefix_i : sizeof(pLine_c) - 1;
  int Message_i = vsnprintf(pLine_c + Used_sz, sizeof(pLine_c) - Used_sz, pFormat_c, Args);
  std::string Long;
  const char *pOut_c = pLine_c;
  size_t Total_sz = 0;
  // After a 60-byte prefix, messages of up to 962 bytes stay on the stack; the line feed replaces
  // the terminator, since write takes a length.
  if (Message_i >= 0 && Used_sz + Message_i + 1 < sizeof(pLine_c)) {
    Total_sz = Used_sz + Message_i;
    pLine_c[Total_sz++] = '\n';
  } else if (Message_i >= 0) {
    // Too long for the stack buffer: still one write.
    Long.assign(pLine_c, Used_sz);
    Long.resize(Used_sz + Message_i + 1);
    vsnprintf(&Long[Used_sz], Message_i + 1, pFormat_c, Copy);
    Long[Used_sz + Message_i] = '\n';
    pOut_c = Long.data();
    Total_sz = Long.size();
  }
  va_end(Copy);
  if (Total_sz) {
    ssize_t Written = write(STDERR_FILENO, pOut_c, Total_sz);
    (void)Written;
  }
}

__thread const char *TL_pOperation_c = nullptr;

const char *LineName(const char *pFunction_c, bool Running_B) {
  return Running_B && TL_pOperation_c != nullptr ? TL_pOperation_c : pFunction_c;
}

void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c,
               unsigned int Line_UL, const char *pFormat_c, ...) {
  va_list Args;
  va_start(Args, pFormat_c);
  TraceLineV(pTag_c, pFunction_c, pFile_c, Line_UL, pFormat_c, Args);
  va_end(Args);
}

} // namespace Dbg
} // namespace Trelvane
