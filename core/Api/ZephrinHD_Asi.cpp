// Exported calls of the DVB-ASI family: the system time clock, the PID
// filter and the GPIO pins of ASI boards; and the internal transmit
// polarity setter.

#include "core/Api/ApiFrame.h"
#include "core/Api/HiddenSource.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Asi/AsiBrdExt.h"
#include "core/Asi/AsiStream.h"
#include "Repository/Dbg/CallText.h"

// The lines of these calls name their source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "ZephrinHD_Asi"

namespace {
// The ASI extension of a board handle (8 with a message otherwise).
template <class Op> uint32_t OnAsiBoard(void *Handle, Op Operation) {
  // The handle is checked as an ASI extension directly, so one that does not lead to such an
  // extension is refused before any operation runs.
  CAsiBrdExt *pExt = CAsiBrdExt::ValidateHandle(Handle);
  if (!pExt) {
    ZEP_ERROR("Invalid board handle");
    return ZEPERR_INVALIDHANDLE;
  }
  return Operation(*pExt);
}
} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetSTC(void *BoardHandle, ZEP_ASI_TIMESTAMP *pTimeStamp) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSTC, Result_UL, (BoardHandle, pTimeStamp), ())
  Result_UL = OnAsiBoard(BoardHandle, [&](CAsiBrdExt &E) { return E.GetSTC(pTimeStamp); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SetPIDFilter(void *StreamHandle, int32_t *pPidList) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The PID list comes without a length and is handed to the stream as it is, null included.
  ZEP_API_FRAME_BEGIN(ZEP_SetPIDFilter, Result_UL, (StreamHandle, pPidList), ())
  CAsiStream *pStream = CAsiStream::ValidateHandle(StreamHandle);
  // The filter belongs to a stream, not to the board, hence a check of its own instead of
  // OnAsiBoard.
  if (!pStream) {
    ZEP_ERROR("Invalid stream handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    Result_UL = pStream->SetPIDFilter(pPidList);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SetGPIOMux(void *BoardHandle, uint32_t GpioIndex, ZEP_GPIOMUX GpioMux) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetGPIOMux, Result_UL, (BoardHandle, GpioIndex, GpioMux), ())
  if (static_cast<uint32_t>(GpioMux) >= static_cast<uint32_t>(NB_ZEP_GPIOMUX)) {
    // The unsigned comparison covers both ends: -1 becomes 4294967295 and is refused like any
    // value from the count upwards. It runs before the handle check, so a bad value on a bad
    // handle gives ZEPERR_BADARG.
    ZEP_ERROR("ZEP_SetGPIOMux : bad GPIOMux value");
    Result_UL = ZEPERR_BADARG;
  } else {
    Result_UL = OnAsiBoard(BoardHandle, [&](CAsiBrdExt &E) {
      return E.SetGpioMux(GpioIndex, static_cast<uint32_t>(GpioMux));
    });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetGPIOMux(void *BoardHandle, uint32_t GpioIndex, ZEP_GPIOMUX *pGpioMux) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetGPIOMux, Result_UL, (BoardHandle, GpioIndex, pGpioMux), (pGpioMux))
  if (!pGpioMux) {
    // A null pointer is reported as ZEPERR_BADARG in the GPIO getters, not as
    // ZEPERR_INVALIDPOINTER as in the board calls, and it is found before the handle is checked.
    ZEP_ERROR("ZEP_GetGPIOMux : invalid pointer pGPIOMux");
    Result_UL = ZEPERR_BADARG;
  } else {
    Result_UL = OnAsiBoard(BoardHandle, [&](CAsiBrdExt &E) {
      // The extension writes a 32-bit integer while the caller's variable is an enumeration, so a
      // local takes the value and is converted afterwards.
      uint32_t Mux_UL = 0;
      uint32_t Error_UL = E.GetGpioMux(GpioIndex, &Mux_UL);
      // On failure the local's 0 must not pass for a setting, so the caller's variable is not
      // written by this layer.
      if (Error_UL == ZEPERR_NOERROR)
        *pGpioMux = static_cast<ZEP_GPIOMUX>(Mux_UL);
      return Error_UL;
    });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SetGPIO(void *BoardHandle, uint32_t GpioIndex, uint32_t Value) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetGPIO, Result_UL, (BoardHandle, GpioIndex, Value), ())
  Result_UL = OnAsiBoard(BoardHandle, [&](CAsiBrdExt &E) { return E.SetGpio(GpioIndex, Value); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetGPIO(void *BoardHandle, uint32_t GpioIndex, uint32_t *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetGPIO, Result_UL, (BoardHandle, GpioIndex, pValue), (pValue))
  if (!pValue) {
    ZEP_ERROR("ZEP_GetGPIO : invalid pointer pValue");
    Result_UL = ZEPERR_BADARG;
  } else {
    // The types match here, so the extension writes straight into the caller's variable, with no
    // local between as in ZEP_GetGPIOMux.
    Result_UL = OnAsiBoard(BoardHandle, [&](CAsiBrdExt &E) { return E.GetGpio(GpioIndex, pValue); });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEPI_SetASITXPolarity(void *StreamHandle, ZEP_ASI_POLARITY Polarity) {
  // No frame is opened here, unlike in the exported calls above, so the function returns directly
  // from its body.
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CAsiStream *pStream = CAsiStream::ValidateHandle(StreamHandle);
  CAsiBrdExt *pExt = pStream ? pStream->GetAsiBrdExt() : nullptr;
  // One test covers both a bad stream handle and a stream without an extension. The result is
  // ZEPERR_BADARG, where the other calls here give ZEPERR_INVALIDHANDLE for a bad handle.
  if (!pExt) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return ZEPERR_BADARG;
  }
  // A non-null pExt implies a non-null pStream. The setting is made on the board's extension, with
  // the stream's index telling which stream is meant.
  return pExt->SetPolarity(pStream->GetStrmIdx(), static_cast<uint32_t>(Polarity));
}

ZEP_EXTERN_C_END
