// SDI capability questions of the extension libraries that the public
// capabilities do not cover, and the SDI clamping of a stream.

#include "core/Api/ZephrinHD_Internal.h"
#include "core/Api/ApiCallGate.h"

#include "core/Api/HiddenSource.h"
#include "core/Board/Board.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/ISdiBrd.h"
#include "core/Sdi/SdiBrdExt.h"
#include "Repository/Dbg/CallText.h"

namespace {

// The answer of the board's SDI contract; 0 with a message for a board
// without SDI extension (the caller tells the two apart by the text).
template <typename Op> uint32_t AskSdiBoard(void *BoardHandle, Op Operation) {
  ZEP_HELPER;
  try {
    CSdiBrdExt *pExt = CSdiBrdExt::ValidateHandle(BoardHandle);
    // Testing the SDI contract here lets the operations below use GetSdiBrd() without a check of
    // their own.
    if (!pExt || !pExt->GetSdiBrd()) {
      ZEPI_ERROR_TEXT("Invalid received board handle");
      return 0;
    }
    return Operation(*pExt);
  } catch (...) {
    // An exception also reads as "not supported", but this path adds no text of its own.
    return 0;
  }
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEPI_2048Support(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // The lambda runs inside AskSdiBoard's try block, so whatever the board throws ends as 0 and
  // does not reach the C caller.
  return AskSdiBoard(BoardHandle, [](CSdiBrdExt &E) { return E.GetSdiBrd()->SDI_Supports2048VidStd(); });
}

uint32_t ZEPI_4KSupport(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return AskSdiBoard(BoardHandle, [](CSdiBrdExt &E) { return E.GetSdiBrd()->SDI_4KStreamSupport(); });
}

uint32_t ZEPI_8KSupport(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return AskSdiBoard(BoardHandle, [](CSdiBrdExt &E) { return E.GetSdiBrd()->SDI_8KStreamSupport(); });
}

uint32_t ZEPI_1080pDLSupport(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return AskSdiBoard(BoardHandle, [](CSdiBrdExt &E) { return E.GetSdiBrd()->SDI_DL1080pSupport(); });
}

uint32_t ZEPI_HDMIMonitoringOutputsNb(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return AskSdiBoard(BoardHandle, [](CSdiBrdExt &E) { return E.GetSdiBrd()->SDI_HDMIMonitoringOutputsNb(); });
}

uint32_t ZEPI_CheckCrcLineSupport(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // Both pointer arguments are null because just the returned answer is used.
  return AskSdiBoard(BoardHandle,
                     [](CSdiBrdExt &E) { return E.GetSdiBrd()->SDI_SupportsCheckCrcLine(nullptr, nullptr); });
}

uint32_t ZEPI_SupportsTxOffset(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return AskSdiBoard(BoardHandle, [](CSdiBrdExt &E) { return E.GetSdiBrd()->SDI_SupportsTxOffset(); });
}

uint32_t ZEPI_BiDirSupport(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // This asks the board itself and not its SDI contract. It still goes through AskSdiBoard, so a
  // board without the SDI extension answers 0 with the message.
  return AskSdiBoard(BoardHandle, [](CSdiBrdExt &E) { return E.GetBoard()->IsBiDir(); });
}

uint32_t ZEPI_DisableClamping(void *StreamHandle, int Disable) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    // The general stream check comes first, and the SDI lookup runs only on a handle that has
    // passed it.
    CBrdSdiStream *pStream = CStream::ValidateHandle(StreamHandle) ? CBrdSdiStream::ValidateHandle(StreamHandle) : nullptr;
    if (!pStream || !pStream->GetSdiBrdExt()) {
      ZEPI_ERROR_TEXT("Invalid received stream handle");
      // A bad handle is ZEPERR_BADARG here, while the audio calls of SDI slots answer
      // ZEPERR_INVALIDHANDLE.
      return ZEPERR_BADARG;
    }
    // The flag is passed on by value without being reduced to 0 or 1: -1 arrives as 0xFFFFFFFF.
    return pStream->GetSdiBrdExt()->DisableClamping(pStream->GetStrmIdx(), static_cast<uint32_t>(Disable));
  } catch (...) {
    return ZEPERR_FATALERROR;
  }
}

ZEP_EXTERN_C_END
