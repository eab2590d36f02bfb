#pragma once
// Debug mask of this library and the trace lines written under it.
//
// Every library (the core and each extension library) links its own copy of
// this file, so each keeps its own mask and tag. A trace is one write of
// " [PID=%u] [TID=%u] %s [%s] [%s:%u] " + message + line feed to standard
// error, made only when the message's bit is set in the mask at that moment.

#include <cstdarg>
#include <cstddef>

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

// The exported call the calling thread is inside, as its frame names it;
// null outside every frame.
const char *CurrentApiCall();

// Names the calling thread's exported call while it lives; a nested call's
// scope gives the outer call its name back when it ends.
class CApiCallScope {
public:
  explicit CApiCallScope(const char *pCall_c);
  ~CApiCallScope();
  CApiCallScope(const CApiCallScope &) = delete;
  CApiCallScope &operator=(const CApiCallScope &) = delete;

private:
  const char *mpOuter_c;
};

// The function a line names: the running exported call where there is one.
inline const char *CallOr(const char *pFunction_c) {
  const char *pCall_c = CurrentApiCall();
  return pCall_c != nullptr ? pCall_c : pFunction_c;
}

} // namespace Dbg
} // namespace Trelvane

// The source name printed in the trace prefix and the error-text lines.
#if defined(__FILE_NAME__)
#define ZEP_SRCFILE __FILE_NAME__
#else
#define ZEP_SRCFILE __FILE__
#endif

// The name a lambda's trace and error lines give: a lambda that reports for
// the operation defining it captures that operation's name under this name
// (ZEP_REPORT_AS_CALLER in its capture list), which hides this null one;
// everywhere else the line names its own function.
inline constexpr std::nullptr_t ZepReportedAs_c = nullptr;

namespace Trelvane {
namespace Dbg {
constexpr const char *ReportedName(const char *pFunction_c, std::nullptr_t) { return pFunction_c; }
constexpr const char *ReportedName(const char *, const char *pAs_c) { return pAs_c; }
} // namespace Dbg
} // namespace Trelvane

// The function named by the trace and error lines of a file. The files of
// the exported calls name the running call instead, so that a check made in
// a helper reads as the call's own (core/Api/ApiFrame.h).
#define ZEP_REPORTED_FUNCTION ::Trelvane::Dbg::ReportedName(__func__, ZepReportedAs_c)

// In a lambda's capture list: its lines name the function that defines it,
// not "operator()".
#define ZEP_REPORT_AS_CALLER ZepReportedAs_c = ZEP_REPORTED_FUNCTION

// First in a helper that reports for the operation whose name it is given:
// its lines name that operation, not the helper.
#define ZEP_REPORT_AS(pName_c) const char *const ZepReportedAs_c = (pName_c)

#define DBG_TRACE_IF(Bit, Tag, Format, ...)                                                 \
  do {                                                                                     \
    if (GL_DbgMask_UL & (Bit))                                                             \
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
