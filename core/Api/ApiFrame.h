#pragma once
// The frame of every framed exported call.
//
//   extern "C" uint32_t ZEP_GetSomething(void *Handle, uint32_t Id, uint32_t *pValue) {
//     uint32_t Result_UL = ZEPERR_FATALERROR;
//     ZEP_API_FRAME_BEGIN(ZEP_GetSomething, Result_UL, (Handle, Id, pValue), (pValue))
//       CBoard *pBoard = CBoard::ValidateHandle(Handle);
//       if (pBoard == nullptr) {
//         ZEP_ERROR("Invalid board handle");
//         Result_UL = ZEPERR_INVALIDHANDLE;
//       } else {
//         Result_UL = pBoard->GetSomething(Id, pValue);
//       }
//     ZEP_API_FRAME_END(Result_UL)
//     return Result_UL;
//   }
//
// The call's row in ApiRecords.def gives its record items; the frame checks at
// compile time that the call passes as many enter and exit items as its row
// lists. In order: the call passes the library's call gate (it counts as
// running until it returns, see ApiCallGate.h), the exit record is armed, the calling thread's error text
// is emptied, the enter record is written, the body runs; a call that
// succeeds empties the text again at its end. Every way out runs
// the exit record once. From the start to the end the calling thread's trace
// and error lines name the call, unless an inner operation runs. No exception leaves the frame: it is reported in the
// error text and the result becomes ZEPERR_FATALERROR (or the code given to
// ZEP_API_FRAME_END_CODE), which the exit record shows.

#include "ZephrinHD.h"
#include "core/Api/ApiCallGate.h"
#include "core/Api/ApiCallLogger.h"
#include "core/Api/ApiRecords.h"
#include "core/Api/HandleTag.h"
#ifdef ZEPHRINHD_EXTENSION_LIBRARY
#include "core/Api/ZephrinHD_Internal.h"
#endif
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

#include <exception>
#include <string>
#include <tuple>
#include <type_traits>

namespace Trelvane {
namespace Api {

template <typename Result> constexpr bool ResultFits(ApiResultKind Kind_E) {
  if (Kind_E == ApiResultKind::CODE)
    return std::is_same_v<Result, uint32_t>;
  if (Kind_E == ApiResultKind::TEXT)
    return std::is_same_v<Result, const char *> || std::is_same_v<Result, char *>;
  return true;
}

inline void AppendResult(std::string &, ApiResultKind, const ApiNoResult &) {}
void AppendResult(std::string &Line, ApiResultKind Kind_E, uint32_t Result_UL);
void AppendResult(std::string &Line, ApiResultKind Kind_E, const char *pResult_c);

// Appends the items of a list, each read from its variable, and the list's end.
template <bool Exit_B, typename Tuple> void AppendItems(std::string &Line, const ApiItemList &List_X, const Tuple &Items) {
  uint32_t Index_UL = 0;
  auto AppendOne = [&](const auto &Item) {
    if constexpr (Exit_B)
      AppendExitItem(Line, List_X.pCodes_E[Index_UL++], ExitItemValue(Item));
    else
      AppendEnterItem(Line, List_X.pCodes_E[Index_UL++], EnterItemValue(Item));
  };
  std::apply([&](const auto &...Item) { (AppendOne(Item), ...); }, Items);
  if (List_X.EndsWithSemicolon_B)
    Line += ';';
}

// The records are written only under their bits of the mask: the frame asks
// the bit inline, and the writers stay out of the way of every call.
template <typename Tuple>
[[gnu::cold, gnu::noinline]] void WriteEnterRecord(const ApiRecordSpec &Spec_X, const char *pFile_c,
                                                   unsigned int Line_UL, const Tuple &Items) {
  std::string Line = "--> API:enter";
  AppendItems<false>(Line, Spec_X.Enter_X, Items);
  WriteRecordLine(DBG_MASK_API_RECORDING_ENTER, Spec_X, pFile_c, Line_UL, Line);
}

template <typename Result, typename Tuple>
[[gnu::cold, gnu::noinline]] void WriteExitRecord(const ApiRecordSpec &Spec_X, const char *pFile_c,
                                                  unsigned int Line_UL, const Result &Result_X, const Tuple &Items) {
  std::string Line = "<-- API:exit";
  AppendResult(Line, Spec_X.Result_E, Result_X);
  AppendItems<true>(Line, Spec_X.Exit_X, Items);
  WriteRecordLine(DBG_MASK_API_RECORDING_EXIT, Spec_X, pFile_c, Line_UL, Line);
}

// A call that succeeded leaves an empty error text: what its work refused on
// the way (a question asked of every component, a feature the board lacks)
// was expected and stays in the trace. Calls whose failure value is 0 (the
// counting calls) and calls without a result code keep their text.
inline void ForgetLinesOfSuccess(bool Clears_B, uint32_t Result_UL, uint32_t FailureCode_UL) {
  if (Clears_B && Result_UL == ZEPERR_NOERROR && FailureCode_UL != ZEPERR_NOERROR)
    ::Trelvane::Dbg::ClearErrorMessage();
}
template <typename Result> void ForgetLinesOfSuccess(bool, const Result &, uint32_t) {}

// The exit record of a call, armed before its body and written once on
// every way out; a record that fails does not turn the way out into a
// termination. It holds the record itself (no function object on the way
// of every call).
template <typename Record> class CExitRecord {
public:
  explicit CExitRecord(Record Record_X) : mRecord_X(Record_X) {}
  CExitRecord(const CExitRecord &) = delete;
  CExitRecord &operator=(const CExitRecord &) = delete;
  ~CExitRecord() {
    try {
      mRecord_X();
    } catch (...) {
    }
  }

private:
  Record mRecord_X;
};

// The result a call reports when an exception reached its frame.
inline void SetExceptionResult(uint32_t &Result_UL, uint32_t Code_UL) { Result_UL = Code_UL; }
inline void SetExceptionResult(const char *&pResult_c, uint32_t) { pResult_c = nullptr; }
inline void SetExceptionResult(ApiNoResult &, uint32_t) {}

// A close of the object behind a handle: the object is closed to the calls
// of other threads and those inside leave first; then Close_X runs. When the
// object is still there afterwards (a close that failed), calls are let in
// again. While another thread's close of it runs, the call
// is refused as for a closed handle, with the handle check's message.
// pOnClosed: see CEntryGate::CloseToCalls.
template <typename Close>
uint32_t CloseObject(CHandleTag &Object_X, void *Handle, const HandleKind &Kind_X, const char *pRefused_c,
                     Close Close_X, void (*pOnClosed)(CEntryGate &) = nullptr) {
  const CEntryGate::TAKEN Closed_E = Object_X.CloseToCalls(pOnClosed);
  if (Closed_E == CEntryGate::GATE_REFUSED) {
    ZEP_ERROR("%s", pRefused_c);
    return ZEPERR_INVALIDHANDLE;
  }
  const uint32_t Result_UL = Close_X();
  if (Closed_E == CEntryGate::GATE_TAKEN && CheckHandleTag(Handle, Kind_X) != nullptr)
    Object_X.ReopenToCalls();
  return Result_UL;
}

} // namespace Api
} // namespace Trelvane

// The core library's calls pass its shutdown gate. An extension library has
// no library object of its own to tear down, so its calls keep no gate; they
// keep the objects the core's calls enter for them until they return.
#ifdef ZEPHRINHD_EXTENSION_LIBRARY
namespace Trelvane {
namespace Api {
class CExtensionCall {
public:
  CExtensionCall() { ZEPI_EnterExtensionCall(); }
  ~CExtensionCall() { ZEPI_LeaveExtensionCall(); }
  CExtensionCall(const CExtensionCall &) = delete;
  CExtensionCall &operator=(const CExtensionCall &) = delete;
};
} // namespace Api
} // namespace Trelvane
#define ZEP_API_CALL_GATE const ::Trelvane::Api::CExtensionCall ZepApiGate_O;
#else
#define ZEP_API_CALL_GATE const ::Trelvane::Api::CApiCallGate ZepApiGate_O;
#endif

#define ZEP_API_FRAME_BEGIN(Call, Result, EnterItems, ExitItems)                                         \
  ZEP_API_FRAME_BEGIN_EX(Call, Result, EnterItems, ExitItems, true)

// ClearErrorText_B false: the call reads the error text the thread's earlier
// calls left, so it must not empty it first.
#define ZEP_API_FRAME_BEGIN_EX(Call, Result, EnterItems, ExitItems, ClearErrorText_B)                    \
  const ::Trelvane::Dbg::COperationScope ZepApiCallScope_O(#Call, false);                                \
  ZEP_API_CALL_GATE                                                                                       \
  const auto ZepApiEnter_X = ::Trelvane::Api::RecordItems EnterItems;                                     \
  const auto ZepApiExit_X = ::Trelvane::Api::RecordItems ExitItems;                                       \
  static_assert(std::tuple_size<std::decay_t<decltype(ZepApiEnter_X)>>::value ==                          \
                    ::Trelvane::Api::ApiRecord_##Call.Enter_X.NbItems_UL,                                 \
                "the enter items of " #Call " differ from its record row");                               \
  static_assert(std::tuple_size<std::decay_t<decltype(ZepApiExit_X)>>::value ==                           \
                    ::Trelvane::Api::ApiRecord_##Call.Exit_X.NbItems_UL,                                  \
                "the exit items of " #Call " differ from its record row");                                \
  static_assert(::Trelvane::Api::ResultFits<std::decay_t<decltype(Result)>>(                              \
                    ::Trelvane::Api::ApiRecord_##Call.Result_E),                                          \
                "the result of " #Call " does not fit its record row");                                   \
  constexpr bool ZepApiClearsText_B = (ClearErrorText_B);                                                 \
  const ::Trelvane::Api::CExitRecord ZepApiLogger_O([&ZepApiExit_X, &Result] {                           \
    if (ZEP_DBG_ON(DBG_MASK_API_RECORDING_EXIT))                                                          \
      ::Trelvane::Api::WriteExitRecord(::Trelvane::Api::ApiRecord_##Call, ZEP_SRCFILE, __LINE__, Result,  \
                                       ZepApiExit_X);                                                     \
  });                                                                                                     \
  try {                                                                                                   \
    if (ClearErrorText_B)                                                                                 \
      ::Trelvane::Dbg::ClearErrorMessage();                                                               \
    if (ZEP_DBG_ON(DBG_MASK_API_RECORDING_ENTER))                                                         \
      ::Trelvane::Api::WriteEnterRecord(::Trelvane::Api::ApiRecord_##Call, ZEP_SRCFILE, __LINE__,         \
                                        ZepApiEnter_X);

#define ZEP_API_FRAME_END(Result) ZEP_API_FRAME_END_CODE(Result, ZEPERR_FATALERROR)

#define ZEP_API_FRAME_END_CODE(Result, ExceptionCode)                                                   \
  }                                                                                                       \
  catch (const std::exception &ZepException_X) {                                                          \
    ZEP_ERROR("Exception caught: %s", ZepException_X.what());                                            \
    ::Trelvane::Api::SetExceptionResult(Result, ExceptionCode);                                           \
  }                                                                                                       \
  catch (...) {                                                                                           \
    ZEP_ERROR("Unknown exception caught");                                                               \
    ::Trelvane::Api::SetExceptionResult(Result, ExceptionCode);                                           \
  }                                                                                                       \
  ::Trelvane::Api::ForgetLinesOfSuccess(ZepApiClearsText_B, Result, (ExceptionCode));
