/*
 * Completes a display timing from a requested size, refresh and interlace flag, either by formula
 * or from a table of known timings. DVI_GetDviTiming picks the route by standard. The caller's
 * _DVI_TIMING is both request and result, so its size, rate and interlace fields must be set
 * before the call. Separate lookups find a timing by VIC and test whether a format is in the CE
 * table. Both tables are constant, so calls share no changing state.
 */
#include "Repository/Display/DviTiming.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Display/CvtGtf.h"

// The row macro pastes Kind onto DVI_TIMINGSTD_, so each row in the data file must name an
// existing standard by its suffix. The array size is fixed: surplus rows fail to compile, while
// absent ones would be zero-filled.
const DVI_KNOWN_TIMING_INFO m_pKnownDviStdInfo_X[DVI_KNOWN_TIMING_COUNT] = {
#define DVI_KNOWN_TIMING(PxlClk, Vfreq, Htot, Hact, Hfp, Hsync, Vtot, Vact, Vfp, Vsync, Interlaced, Hpol, Vpol, \
                         PixelRepetition, Kind, Dmt, Vic, SecondVic)                                           \
  {{PxlClk, Vfreq, Htot, Hact, Hfp, Hsync, Vtot, Vact, Vfp, Vsync, Interlaced, Hpol, Vpol, PixelRepetition, 0}, \
   DVI_TIMINGSTD_##Kind, Dmt, Vic, SecondVic},
#include "Repository/Display/KnownDviTimings.def"
#undef DVI_KNOWN_TIMING
};

const CE_VIDEO_TIMINGS m_pCEVideoFormat_X[CE_VIDEO_FORMAT_COUNT] = {
#define CE_VIDEO_FORMAT(Refresh, Interlaced, Width, Height) {Refresh, Interlaced, Width, Height},
#include "Repository/Display/CeVideoFormats.def"
#undef CE_VIDEO_FORMAT
};

namespace {

// Below this clock a link repeats pixels to stay within the TMDS range.
constexpr double MIN_LINK_PIXEL_CLOCK_MHZ = 26.0;

bool ComputeTiming(_DVI_TIMINGSTD Std_E, _DVI_TIMING *pTiming_X) {
  ZEP_HELPER;
  // Zeroed because the generators write nothing for a size or rate they refuse; the fields copied
  // below are then zero, not indeterminate.
  __mode Mode_X{};
  const int HAct = static_cast<int>(pTiming_X->Hact);
  const int VAct = static_cast<int>(pTiming_X->Vact);
  const auto Refresh = static_cast<float>(pTiming_X->Vfreq);
  const int Interlaced = static_cast<int>(pTiming_X->Interlaced);
  switch (Std_E) {
  case DVI_TIMINGSTD_CVT: CVTvert_refresh(HAct, VAct, Refresh, Interlaced, 0, 0, &Mode_X); break;
  case DVI_TIMINGSTD_CVT_RB: CVTvert_refresh(HAct, VAct, Refresh, Interlaced, 1, 0, &Mode_X); break;
  case DVI_TIMINGSTD_CVT_RB_V2: CVTvert_refresh(HAct, VAct, Refresh, Interlaced, 2, 0, &Mode_X); break;
  case DVI_TIMINGSTD_GTF: GTFvert_refresh(HAct, VAct, Refresh, Interlaced, 0, &Mode_X); break;
  default: return false;
  }
  pTiming_X->Htot = static_cast<uint32_t>(Mode_X.hfl);
  pTiming_X->PxlClk_d = Mode_X.pclk;
  // The generators return positions, while the timing holds widths. For CVT 1920x1080 at 60 Hz,
  // sync runs from 2048 to 2248, so the front porch is 128 and the sync 200.
  pTiming_X->Hfp = static_cast<uint32_t>(Mode_X.hss - Mode_X.hr);
  pTiming_X->Hsync = static_cast<uint32_t>(Mode_X.hse - Mode_X.hss);
  pTiming_X->Vtot = static_cast<uint32_t>(Mode_X.vfl);
  pTiming_X->Vfp = static_cast<uint32_t>(Mode_X.vss - Mode_X.vr);
  pTiming_X->Vsync = static_cast<uint32_t>(Mode_X.vse - Mode_X.vss);
  pTiming_X->Hpol = 0;
  pTiming_X->Vpol = 1;
  // A repetition the caller has already set is kept. The steps bring the link clock up to the
  // minimum: 13 * 2 = 26 and 7 * 4 = 28. PxlClk_d itself stays the unrepeated clock.
  if (pTiming_X->PxlClk_d < MIN_LINK_PIXEL_CLOCK_MHZ && pTiming_X->PixelRepetition == 0) {
    if (pTiming_X->PxlClk_d >= 13.0)
      pTiming_X->PixelRepetition = 2;
    else if (pTiming_X->PxlClk_d >= 7.0)
      pTiming_X->PixelRepetition = 4;
    else
      pTiming_X->PixelRepetition = 8;
  }
  DBG_INFO("pDviTiming_X->PxlClk_d %f", pTiming_X->PxlClk_d);
  return true;
}

// A row matches within 1 Hz of the request. An exact refresh ends the search;
// otherwise the last matching row stands. The window stays on the requested
// refresh so that a later row cannot drift further from it.
int SearchKnownTiming(_DVI_TIMINGSTD Std_E, _DVI_TIMING *pTiming_X, uint32_t *pVic_UL) {
  // Both DMT standards select rows by the DMT flag, whatever their kind; other standards compare
  // the kind.
  const bool Dmt_B = Std_E == DVI_TIMINGSTD_DMT || Std_E == DVI_TIMINGSTD_DMT_LEGACY;
  // Copied because a match overwrites *pTiming_X while the loop is still comparing rows with the
  // request.
  const _DVI_TIMING Request_X = *pTiming_X;
  // DMT searches report VIC 0 even when a row is found. For other standards *pVic_UL changes only
  // on a match, so it keeps the caller's value when none is found.
  if (Dmt_B && pVic_UL != nullptr)
    *pVic_UL = 0;
  int Found_i = 0;
  for (const auto &Row : m_pKnownDviStdInfo_X) {
    const _DVI_TIMING &Row_X = Row.Timing_X;
    if (Dmt_B ? Row.Dmt_UL != 1 : Row.Kind_UL != static_cast<uint32_t>(Std_E))
      continue;
    if (Row_X.Hact != Request_X.Hact || Row_X.Vact != Request_X.Vact || Row_X.Interlaced != Request_X.Interlaced)
      continue;
    // Widened to signed 64 bits, since a row of 59 against a request of 60 would wrap in unsigned
    // arithmetic. After a match Vfreq holds the row's rate: asking 59 of a 60 Hz row at 148.5 MHz
    // returns Vfreq 60 and about 148.35 MHz.
    const int64_t Difference_l = static_cast<int64_t>(Row_X.Vfreq) - Request_X.Vfreq;
    if (Difference_l < -1 || Difference_l > 1)
      continue;
    *pTiming_X = Row_X;
    // A rate stored as a multiple of 6 and asked 1 Hz lower is its 1/1.001 variant.
    if (Row_X.Vfreq % 6 == 0 && Difference_l != 0)
      pTiming_X->PxlClk_d /= 1.001;
    // Written at each match along with the timing, so the two always come from the same row.
    if (!Dmt_B && pVic_UL != nullptr)
      *pVic_UL = Row.Vic_UC;
    Found_i = 1;
    if (Difference_l == 0)
      break;
  }
  return Found_i;
}

} // namespace

int DVI_GetDviTiming(_DVI_TIMINGSTD Std_E, _DVI_TIMING *pTiming_X, uint32_t *pVic_UL) {
  ZEP_OPERATION;
  if (pTiming_X == nullptr)
    return 0;
  switch (Std_E) {
  case DVI_TIMINGSTD_CVT:
  case DVI_TIMINGSTD_CVT_RB:
  case DVI_TIMINGSTD_CVT_RB_V2:
  case DVI_TIMINGSTD_GTF:
    // A computed raster has no VIC, so a value left from an earlier call is cleared.
    if (pVic_UL != nullptr)
      *pVic_UL = 0;
    return ComputeTiming(Std_E, pTiming_X) ? 1 : 0;
  default: return SearchKnownTiming(Std_E, pTiming_X, pVic_UL);
  }
}

bool DVI_GetDviTimingFromVIC(uint8_t Vic_UC, _DVI_TIMING *pTiming_X) {
  if (pTiming_X == nullptr)
    return false;
  for (const auto &Row : m_pKnownDviStdInfo_X) {
    // One row can serve two VICs that share a raster. The first row with either code wins, and
    // *pTiming_X is left alone when none has it.
    if (Row.Vic_UC == Vic_UC || Row.SecondVic_UC == Vic_UC) {
      *pTiming_X = Row.Timing_X;
      return true;
    }
  }
  return false;
}

bool DVI_IsCEVideoFormat(const CE_VIDEO_TIMINGS &Format_X) {
  for (const auto &Row : m_pCEVideoFormat_X) {
    // All four values must be equal. Unlike the timing search there is no 1 Hz tolerance, so 59
    // does not match a row of 60.
    if (Row.Refresh_UL == Format_X.Refresh_UL && Row.Interlaced_UL == Format_X.Interlaced_UL &&
        Row.Width_UL == Format_X.Width_UL && Row.Height_UL == Format_X.Height_UL)
      return true;
  }
  return false;
}

// Each accessor returns a pointer into the caller's structure, usable for reading and writing as
// long as that structure lives. A null timing gives a null pointer, which callers must check
// before use.
#define DVI_TIMING_ACCESSOR(Type, Name, Field)                           \
  Type *DVI_TimingAccess##Name(_DVI_TIMING *pTiming_X) {                 \
    return pTiming_X != nullptr ? &pTiming_X->Field : nullptr;           \
  }
// The pixel clock is the one double; the other accessors point to uint32_t.
DVI_TIMING_ACCESSOR(double, PxlClk, PxlClk_d)
DVI_TIMING_ACCESSOR(uint32_t, Vfreq, Vfreq)
DVI_TIMING_ACCESSOR(uint32_t, Htot, Htot)
DVI_TIMING_ACCESSOR(uint32_t, Hact, Hact)
DVI_TIMING_ACCESSOR(uint32_t, Hfp, Hfp)
DVI_TIMING_ACCESSOR(uint32_t, Hsync, Hsync)
DVI_TIMING_ACCESSOR(uint32_t, Vtot, Vtot)
DVI_TIMING_ACCESSOR(uint32_t, Vact, Vact)
DVI_TIMING_ACCESSOR(uint32_t, Vfp, Vfp)
DVI_TIMING_ACCESSOR(uint32_t, Vsync, Vsync)
DVI_TIMING_ACCESSOR(uint32_t, Interlaced, Interlaced)
DVI_TIMING_ACCESSOR(uint32_t, Hpol, Hpol)
DVI_TIMING_ACCESSOR(uint32_t, Vpol, Vpol)
#undef DVI_TIMING_ACCESSOR
