#pragma once
// Debug mask of this library and the trace lines written under it.
//
// Every library (the core and each extension library) links its own copy of
// this file, so each keeps its own mask and tag. A trace is one write of
// " [PID=%u] [TID=%u] %s [%s] [%s:%u] " + message + line feed to standard
// error, made only when the message's bit is set in the mask at that moment.

#include <cstdarg>
#include <cstddef>
#include <cstring>

enum DBG_MASK_BITS : unsigned int {
  DBG_MASK_ENTER = 0x10,
  DBG_MASK_EXIT = 0x20,
  DBG_MASK_DEBUG = 0x40,
  DBG_MASK_INFO = 0x80,
  DBG_MASK_WARNING = 0x100,
  DBG_MASK_ERROR = 0x200,
  DBG_MASK_RETAIL = 0x400,
  DBG_MASK_TRACE = 0x800,
  DBG_MASK_API_RECORDING_ENTER = 0x1000,
  DBG_MASK_API_RECORDING_EXIT = 0x2000,
};

// Read by every thread without a lock; written once at load.
extern unsigned int GL_DbgMask_UL;

// Whether a bit of the mask is set. A build configured with
// ZEPHRINHD_TRACE_EVERYTHING writes every line whatever the mask (the trace
// census of the test suite); the libraries a program uses never do.
#ifdef ZEPHRINHD_TRACE_EVERYTHING
#define ZEP_DBG_ON(Bits) ((void)GL_DbgMask_UL, (Bits) != 0)
#else
#define ZEP_DBG_ON(Bits) ((GL_DbgMask_UL & (Bits)) != 0)
#endif
// The library tag printed in "**ERR: " and "**WRN: " lines.
extern char GL_pLibName_c[4];

namespace Trelvane {
namespace Dbg {

void SetDbgMask(unsigned int Mask_UL);
// Copies Length_UL bytes over the start of the tag; refuses more than 4.
bool SetLibName(char *pName_c, unsigned int Length_UL);

// Writes one trace line: prefix, then the message formatted from Format_c.
void TraceLine(const char *pTag_c, const char *pFunction_c, const char *pFile_c,
               unsigned int Line_UL, const char *pFormat_c, ...)
    __attribute__((format(printf, 5, 6)));
void TraceLineV(const char *pTag_c, const char *pFunction_c, const char *pFile_c,
                unsigned int Line_UL, const char *pFormat_c, va_list Args);

// The operation running on the calling thread (null outside every one): a
// plain thread-local word with nothing to initialise, read and written inline.
// Each library keeps its own: the name stays inside the library defining it.
extern __thread const char *TL_pOperation_c __attribute__((visibility("hidden")));

// The operation running on the calling thread: the innermost one marked
// with ZEP_OPERATION (an exported call's frame marks the call); null outside
// every one.
inline const char *CurrentOperation() { return TL_pOperation_c; }

// A name taken from a lambda (a helper's default caller name, the function
// name inside a lambda) is no operation's.
inline bool IsLambdaName(const char *pName_c) {
  return pName_c[0] == 'o' && std::strcmp(pName_c, "operator()") == 0;
}

// Names the calling thread's operation while it lives; an inner operation's
// scope gives the outer one its name back when it ends. The scope costs a
// thread-local store on the way in and out: a name given at compile time is
// only compared with a lambda's when it has a lambda's length.
class COperationScope {
public:
  // Any name (null or a lambda's keeps the running operation's).
  explicit COperationScope(const char *pOperation_c) : mpOuter_c(TL_pOperation_c) {
    if (pOperation_c != nullptr && !IsLambdaName(pOperation_c))
      TL_pOperation_c = pOperation_c;
  }
  // A name known when compiled (a function's, a call's): MaybeLambda_B when
  // it may be a lambda's (it has the length of one).
  COperationScope(const char *pOperation_c, bool MaybeLambda_B) : mpOuter_c(TL_pOperation_c) {
    if (!MaybeLambda_B || !IsLambdaName(pOperation_c))
      TL_pOperation_c = pOperation_c;
  }
  ~COperationScope() { TL_pOperation_c = mpOuter_c; }
  COperationScope(const COperationScope &) = delete;
  COperationScope &operator=(const COperationScope &) = delete;

private:
  const char *mpOuter_c;
};

// The name a line carries: with Running_B, the operation running on the
// calling thread; outside every one (only code no exported call runs: a test
// of an inner object), and without Running_B, the function the line is
// written in.
const char *LineName(const char *pFunction_c, bool Running_B);

} // namespace Dbg
} // namespace Trelvane

// The source name printed in the trace prefix and the error-text lines.
#if defined(__FILE_NAME__)
#define ZEP_SRCFILE __FILE_NAME__
#else
#define ZEP_SRCFILE __FILE__
#endif

// Every line names the innermost operation running on its thread, the name a
// caller reads it by, whatever function writes it and whichever file a header
// or template function was compiled in:
// - an exported call's frame (core/Api/ApiFrame.h) is an operation;
// - ZEP_OPERATION, first in a function, makes the function one: its lines and
//   those of every function it runs that is no operation name it;
// - ZEP_REPORT_AS(name), first in a helper that runs on behalf of an operation
//   whose name it is given: that operation, for what it runs too.
// ZEP_HELPER says of a function that it is none (every unmarked function is a
// helper). A mark costs a thread-local store on the way in and out; a line's
// name is only looked up once the line is written. The census of the sources
// (tools/linecensus) checks every mark and every name given explicitly against
// the library's operations.
// (The helper flag reads false outside a helper; no line asks it any more.)
inline constexpr bool ZepInHelper_B = false;
#define ZEP_OPERATION                                                                                         \
  const ::Trelvane::Dbg::COperationScope ZepOperationScope_O(__func__, sizeof(__func__) == sizeof("operator()"))
#define ZEP_HELPER [[maybe_unused]] constexpr bool ZepInHelper_B = true
#define ZEP_REPORT_AS(pName_c) const ::Trelvane::Dbg::COperationScope ZepOperationScope_O(pName_c)

#define ZEP_REPORTED_FUNCTION ::Trelvane::Dbg::LineName(__func__, true)

#define DBG_TRACE_IF(Bit, Tag, Format, ...)                                                 \
  do {                                                                                     \
    if (ZEP_DBG_ON(Bit))                                                                   \
      ::Trelvane::Dbg::TraceLine((Tag), ZEP_REPORTED_FUNCTION, ZEP_SRCFILE, __LINE__,      \
                                 Format, ##__VA_ARGS__);                                   \
  } while (0)

#define DBG_ENTER(Format, ...) DBG_TRACE_IF(DBG_MASK_ENTER, "ZEP", "--> Entering " Format, ##__VA_ARGS__)
#define DBG_EXIT(Format, ...) DBG_TRACE_IF(DBG_MASK_EXIT, "ZEP", "<-- Exiting " Format, ##__VA_ARGS__)
#define DBG_INFO(Format, ...) DBG_TRACE_IF(DBG_MASK_INFO, "ZEP", "==INFO: " Format, ##__VA_ARGS__)
#define DBG_DEBUG(Format, ...) DBG_TRACE_IF(DBG_MASK_DEBUG, "ZEP", Format, ##__VA_ARGS__)
#define DBG_RETAIL(Format, ...) DBG_TRACE_IF(DBG_MASK_RETAIL, "ZEP", Format, ##__VA_ARGS__)
#define DBG_WARN(Format, ...) DBG_TRACE_IF(DBG_MASK_WARNING, GL_pLibName_c, "**WRN: " Format, ##__VA_ARGS__)
#define DBG_ERR(Format, ...) DBG_TRACE_IF(DBG_MASK_ERROR, GL_pLibName_c, "**ERR: " Format, ##__VA_ARGS__)
