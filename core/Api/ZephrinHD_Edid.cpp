// Exported EDID calls: the EDID parser on caller memory, without any board.
// Not framed: they neither trace nor empty the thread's error text, but a
// failure appends its line and no exception leaves them.

#include "ZephrinHD.h"
#include "core/Api/ApiCallGate.h"
#include "ZephrinHD_Edid.h"
#include "core/Edid/EdidParser.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/DviTiming.h"

#include <cstring>
#include <exception>

namespace {

const char INVALID_INPUT_POINTER[] = "Invalid input pointer";

// The value of an enumeration argument as the caller passed it, whatever it
// is (a value outside the enumeration is a caller's error, not ours).
template <typename E> uint32_t RawValue(const E &Value_E) {
  // RawValue copies exactly four bytes, so an enumeration of another size would be read short or
  // past its end. The assertion stops that at compile time.
  static_assert(sizeof(E) == sizeof(uint32_t), "a 32-bit enumeration");
  uint32_t Value_UL;
  std::memcpy(&Value_UL, &Value_E, sizeof(Value_UL));
  return Value_UL;
}

// The timing calls below require all four outputs, unlike ZEP_GetHdmiVideoCharacteristics, which
// skips null ones.
bool AnyNull(const uint32_t *p1, const uint32_t *p2, const uint32_t *p3, const uint32_t *p4) {
  return !p1 || !p2 || !p3 || !p4;
}

// Writes all four outputs at once and tests no pointer, so callers must run AnyNull first. They
// call it last, once nothing can fail any more, which leaves the outputs untouched on error.
void SetCharacteristics(uint32_t *pWidth, uint32_t *pHeight, uint32_t *pRate, uint32_t *pInterlaced, uint32_t Width_UL,
                        uint32_t Height_UL, uint32_t Rate_UL, uint32_t Interlaced_UL) {
  *pWidth = Width_UL;
  *pHeight = Height_UL;
  *pRate = Rate_UL;
  *pInterlaced = Interlaced_UL;
}

// The field order must match the braces in EDID_ESTABLISHED_TIMING below, since the rows are
// filled by position.
struct ESTABLISHED_ROW {
  uint16_t Width_UW;
  uint16_t Height_UW;
  uint16_t Rate_UW;
  uint16_t Interlaced_UW;
};
// The table is generated from the .def list, and a row's position is the enumeration value that
// selects it. Reordering the list therefore changes which timing a value returns.
constexpr ESTABLISHED_ROW ESTABLISHED_TIMINGS[] = {
#define EDID_ESTABLISHED_TIMING(Text, Width, Height, Rate, Interlaced) {Width, Height, Rate, Interlaced},
#include "core/Edid/EdidEstablishedTimings.def"
#undef EDID_ESTABLISHED_TIMING
};
// Makes the range test in ZEP_GetEstablishedTimingVideoCharacteristics sufficient for indexing. It
// checks the number of rows only, not their order.
static_assert(sizeof(ESTABLISHED_TIMINGS) / sizeof(ESTABLISHED_TIMINGS[0]) == NB_ZEP_EDID_ESTABLISHED_TIMING,
              "one row per established timing");

} // namespace

// Fills the warnings record from a parser report and gives the call's code.
uint32_t EdidParserErrorToZepError(EdidParser_NS::EDID_REPORT Report_X, ZEP_EDID_WARNINGS *pWarnings) {
  // The count is reset first, for failed reports too, so the caller never reads a count left from
  // an earlier call.
  pWarnings->NbWarnings_UL = 0;
  for (const EdidParser_NS::WARNING_DESC &Warning_X : Report_X.Warnings) {
    // The caller's array has a fixed size; warnings beyond it are dropped and do not change the
    // returned code.
    if (pWarnings->NbWarnings_UL >= ZEP_EDID_MAX_WARNINGS)
      break;
    // Parser kinds start at 0 and public codes at 1, so kinds 0, 1 and 2 become 1, 2 and 3. Any
    // other kind, such as 5, becomes NB_ZEP_EDID_WARNING_CODE.
    pWarnings->Warnings_E[pWarnings->NbWarnings_UL++] =
        Warning_X.Kind_UL < 3 ? Warning_X.Kind_UL + 1 : static_cast<uint32_t>(NB_ZEP_EDID_WARNING_CODE);
  }
  // Only statuses 0, 2 and 3 have a code of their own; every other status, 1 included, is reported
  // as ZEPERR_OPERATIONFAILED.
  switch (Report_X.Status_UL) {
  case 0:
    return ZEPERR_NOERROR;
  case 2:
    return ZEPERR_INVALIDPOINTER;
  case 3:
    return ZEPERR_BADARG;
  default:
    return ZEPERR_OPERATIONFAILED;
  }
}

// The width-to-height factor of an aspect ratio; 0 for a value without one.
float GetAspectRatioFactor(uint32_t Aspect_UL) {
  // The result is used as a divisor by ZEP_GetStandardTimingVideoCharacteristics, so a caller must
  // keep the 0 of the default case out of its division.
  switch (Aspect_UL) {
  case ZEP_EDID_ASPECT_RATIO_1_1:
    return 1.0f;
  case ZEP_EDID_ASPECT_RATIO_5_4:
    return 1.25f;
  case ZEP_EDID_ASPECT_RATIO_4_3:
    return 4.0f / 3.0f;
  case ZEP_EDID_ASPECT_RATIO_16_10:
    return 1.6f;
  case ZEP_EDID_ASPECT_RATIO_16_9:
    return 16.0f / 9.0f;
  case ZEP_EDID_ASPECT_RATIO_15_9:
    return 5.0f / 3.0f;
  default:
    return 0.0f;
  }
}

// The body of a call returns its code; an exception becomes
// ZEPERR_FATALERROR with its line, written under the call's own name.
#define EDID_CALL_BEGIN try {
// Both handlers only write their line and then run on to the shared return. A body that reached
// its end without returning would also yield ZEPERR_FATALERROR, so each path in it needs its own
// return.
#define EDID_CALL_END                                                                               \
  }                                                                                                 \
  catch (const std::exception &Exception_X) {                                                       \
    ZEP_ERROR("Exception caught: %s", Exception_X.what());                                         \
  }                                                                                                 \
  catch (...) {                                                                                     \
    ZEP_ERROR("Unknown exception caught");                                                         \
  }                                                                                                 \
  return ZEPERR_FATALERROR;

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetEDIDData(const uint8_t *pBuffer, uint32_t BufferSize, ZEP_EDID_DATA *pEdidData,
                         ZEP_EDID_WARNINGS *pWarnings) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  EDID_CALL_BEGIN
    if (!pBuffer || !pEdidData || !pWarnings) {
      ZEP_ERROR("%s", INVALID_INPUT_POINTER);
      return ZEPERR_INVALIDPOINTER;
    }
    EdidParser_NS::EDID_REPORT Report_X = EdidParser_NS::Parse(pBuffer, BufferSize, pEdidData);
    if (Report_X.Status_UL != EdidParser_NS::EDID_STATUS_OK)
      ZEP_ERROR("Cannot parse EDID buffer");
    // The report is taken by value, so moving it avoids copying the warning list. Its status must
    // be read before this point, as is done just above.
    return EdidParserErrorToZepError(std::move(Report_X), pWarnings);
  EDID_CALL_END
}

uint32_t ZEP_GetEDIDBuffer(const ZEP_EDID_DATA *pEdidData, uint8_t *pBuffer, uint32_t *pBufferSize,
                           ZEP_EDID_WARNINGS *pWarnings) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  EDID_CALL_BEGIN
    if (!pBufferSize || !pWarnings || !pBuffer || !pEdidData) {
      // This return leaves *pWarnings untouched, so its count is meaningful only when all four
      // pointers were given.
      ZEP_ERROR("%s", INVALID_INPUT_POINTER);
      return ZEPERR_INVALIDPOINTER;
    }
    EdidParser_NS::EDID_REPORT Report_X = EdidParser_NS::GetBuffer(*pEdidData, pBuffer, pBufferSize);
    if (Report_X.Status_UL != EdidParser_NS::EDID_STATUS_OK)
      ZEP_ERROR("Cannot parse EDID data");
    return EdidParserErrorToZepError(std::move(Report_X), pWarnings);
  EDID_CALL_END
}

uint32_t ZEP_GetEstablishedTimingVideoCharacteristics(ZEP_EDID_ESTABLISHED_TIMING Timing, uint32_t *pWidth,
                                                      uint32_t *pHeight, uint32_t *pRefreshRate,
                                                      uint32_t *pInterlaced) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  EDID_CALL_BEGIN
    if (AnyNull(pWidth, pHeight, pRefreshRate, pInterlaced)) {
      ZEP_ERROR("%s", INVALID_INPUT_POINTER);
      return ZEPERR_INVALIDPOINTER;
    }
    // Taken as an unsigned number, so a single comparison also refuses a negative value: -1
    // becomes 4294967295.
    const uint32_t Value_UL = RawValue(Timing);
    if (Value_UL >= NB_ZEP_EDID_ESTABLISHED_TIMING)
      return ZEPERR_BADARG;
    const ESTABLISHED_ROW &Row_X = ESTABLISHED_TIMINGS[Value_UL];
    SetCharacteristics(pWidth, pHeight, pRefreshRate, pInterlaced, Row_X.Width_UW, Row_X.Height_UW, Row_X.Rate_UW,
                       Row_X.Interlaced_UW);
    return ZEPERR_NOERROR;
  EDID_CALL_END
}

uint32_t ZEP_GetStandardTimingVideoCharacteristics(ZEP_EDID_STANDARD_TIMING_INFORMATION Timing, uint32_t *pWidth,
                                                   uint32_t *pHeight, uint32_t *pRefreshRate, uint32_t *pInterlaced) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  EDID_CALL_BEGIN
    if (AnyNull(pWidth, pHeight, pRefreshRate, pInterlaced)) {
      ZEP_ERROR("%s", INVALID_INPUT_POINTER);
      return ZEPERR_INVALIDPOINTER;
    }
    // Values past the last listed ratio are refused here, before the division by their factor.
    if (Timing.AspectRatio_E > ZEP_EDID_ASPECT_RATIO_15_9) {
      ZEP_ERROR("Unsupported input aspect ratio");
      return ZEPERR_BADARG;
    }
    const uint32_t Width_UL = Timing.HorizontalActivePixels_UW;
    // The record holds a width and a ratio but no height, so the height is derived and its
    // fraction cut off. 1280 at 5:4 gives 1024, and 1366 at 16:9 gives 768.375, which becomes 768.
    const float Height_f = static_cast<float>(Width_UL) / GetAspectRatioFactor(Timing.AspectRatio_E);
    // Interlaced is always 0 here, as the record is not asked for a scan type.
    SetCharacteristics(pWidth, pHeight, pRefreshRate, pInterlaced, Width_UL, static_cast<uint32_t>(Height_f),
                       Timing.VerticalFrequency_UW, 0);
    return ZEPERR_NOERROR;
  EDID_CALL_END
}

// Only the VIC of the descriptor is used; the size, rate and interlace flag all come from the
// timing table.
uint32_t ZEP_GetCEA861BlockVideoCharacteristics(ZEP_EDID_CEA_861_SHORT_VIDEO_DESCRIPTOR Descriptor, uint32_t *pWidth,
                                                uint32_t *pHeight, uint32_t *pRefreshRate, uint32_t *pInterlaced) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  EDID_CALL_BEGIN
    if (AnyNull(pWidth, pHeight, pRefreshRate, pInterlaced)) {
      ZEP_ERROR("%s", INVALID_INPUT_POINTER);
      return ZEPERR_INVALIDPOINTER;
    }
    // Starts zeroed and is filled by the lookup. It is read only after the lookup has succeeded.
    _DVI_TIMING Timing_X{};
    // 0xFF marks the table's rows without a VIC: it names no timing.
    if (Descriptor.Vic_UB == DVI_NO_VIC || !DVI_GetDviTimingFromVIC(Descriptor.Vic_UB, &Timing_X)) {
      ZEP_ERROR("Cannot find timings corresponding to input VIC");
      return ZEPERR_BADARG;
    }
    SetCharacteristics(pWidth, pHeight, pRefreshRate, pInterlaced, Timing_X.Hact, Timing_X.Vact, Timing_X.Vfreq,
                       Timing_X.Interlaced);
    return ZEPERR_NOERROR;
  EDID_CALL_END
}

ZEP_EXTERN_C_END
