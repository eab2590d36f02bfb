// The DV calls of the extension libraries: the audio progress kept in a DV
// slot, the current audio frame index of a DV stream type, and the exact
// frame rate of a DV timing.

#include "core/Api/ZephrinHD_Internal.h"
#include "core/Api/ApiCallGate.h"

#include "core/Api/HiddenSource.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Display/DviTiming.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvSlot.h"
#include "core/Dv/DvStream.h"

// Tests the output pointer before the handle, so a call with both wrong reports the pointer. On
// either failure *pValue keeps its old content.
uint32_t ZEPI_GetDvAudioAlreadyProcessedInfo(void *SlotHandle, uint32_t *pValue) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  if (!pValue) {
    ZEPI_ERROR_TEXT("Invalid input pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  CDvSlot *pSlot = CDvSlot::ValidateHandle(SlotHandle);
  if (!pSlot) {
    ZEPI_ERROR_TEXT("Invalid slot handle received");
    return ZEPERR_INVALIDHANDLE;
  }
  *pValue = pSlot->GetAudioAlreadyProcessedInformation();
  return ZEPERR_NOERROR;
}

// The slot's own result code is returned, so this call can fail even with a valid handle.
uint32_t ZEPI_SetDvAudioProcessedInfo(void *SlotHandle, uint32_t Value) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CDvSlot *pSlot = CDvSlot::ValidateHandle(SlotHandle);
  if (!pSlot) {
    ZEPI_ERROR_TEXT("Invalid slot handle received");
    return ZEPERR_INVALIDHANDLE;
  }
  return pSlot->SetAudioProcessedInformation(Value);
}

// The index is kept by the board extension and not by the stream, so the stream serves only to
// find the extension and the stream type to ask about.
uint32_t ZEPI_GetDvCurrentAudioFrameIndex(void *StreamHandle, uint32_t *pIndex) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  if (!pIndex) {
    ZEPI_ERROR_TEXT("Invalid input pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  CDvStream *pStream = CDvStream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  *pIndex = pStream->GetDvBrdExt()->GetCurrentAudioFrameIndex(pStream->GetStreamType());
  return ZEPERR_NOERROR;
}

uint32_t ZEPI_SetDvCurrentAudioFrameIndex(void *StreamHandle, uint32_t Index) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CDvStream *pStream = CDvStream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  return pStream->GetDvBrdExt()->SetCurrentAudioFrameIndex(pStream->GetStrmIdx(), Index);
}

// Turns a nominal whole-number rate into the exact one by finding the timing and dividing its
// pixel clock by its total pixels. *pFramerate is written only on success.
uint32_t ZEPI_GetDvPreciseFramerate(ZEP_DV_STANDARD Standard, uint32_t ActiveWidth, uint32_t ActiveHeight,
                                    uint32_t VerticalRate, uint32_t Interlaced, double *pFramerate) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  if (!pFramerate) {
    ZEPI_ERROR_TEXT("Invalid pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  if (static_cast<int32_t>(Standard) > ZEP_DV_STD_CVTRB_V2) {
    ZEPI_ERROR_TEXT("Invalid DV standard value (%08xh)", static_cast<uint32_t>(Standard));
    return ZEPERR_BADARG;
  }
  // The four fields set below describe the wanted timing. The rest start at zero, and the totals
  // and the pixel clock are read from the record after the lookup.
  _DVI_TIMING Timing_X{};
  Timing_X.Hact = ActiveWidth;
  Timing_X.Vact = ActiveHeight;
  Timing_X.Vfreq = VerticalRate;
  Timing_X.Interlaced = Interlaced;
  uint32_t Kind_UL = DvConversions_NS::ZEP2DVI_DvStd(static_cast<uint32_t>(Standard));
  // A total of 0 would divide by zero: such a timing is no known one.
  if (!DVI_GetDviTiming(static_cast<_DVI_TIMINGSTD>(Kind_UL), &Timing_X, nullptr) || Timing_X.Htot == 0 ||
      Timing_X.Vtot == 0) {
    ZEPI_ERROR_TEXT("Unknown DV standard");
    return ZEPERR_NOTFOUND;
  }
  // Totals include blanking. With 2200 x 1125 the total is 2475000, so a pixel clock of 148.5 MHz
  // gives 60.0 and one of 148.35165 MHz gives 59.94. The factor of 1000000 turns MHz into Hz.
  uint32_t Total_UL = Timing_X.Htot * Timing_X.Vtot;
  *pFramerate = Timing_X.PxlClk_d * 1000000.0 / static_cast<double>(Total_UL);
  return ZEPERR_NOERROR;
}
