/*
 * Turns a picture size and a refresh rate into a full raster: sync positions, totals and clocks.
 * Both generators follow one path. They refuse input outside the bounds, round the width to whole
 * character cells, estimate the line period from the time left after the minimum vertical
 * blanking, then derive vertical blanking, horizontal blanking and the pixel clock from it.
 * Interlaced input is worked out per field and turned back into frame lines at the end. Nothing is
 * kept between calls, and the result goes only into the caller's __mode.
 */
#include "Repository/Display/CvtGtf.h"

#include <algorithm>
#include <cmath>

namespace {

// VESA CVT constants.
constexpr int CVT_CELL_GRAN = 8;
constexpr double CVT_MARGIN_PERCENT = 1.8;
// In microseconds: the least time that vertical sync and back porch take together. The line counts
// are derived from it.
constexpr double CVT_MIN_VSYNC_BP_US = 550.0;
constexpr int CVT_MIN_V_PORCH = 3;
constexpr int CVT_MIN_V_BPORCH = 6;
// C' and M' give the blanking share of a line in percent: C' - M' * line period in us / 1000.
// Shorter lines therefore get a larger share.
constexpr double CVT_C_PRIME = 30.0;
constexpr double CVT_M_PRIME = 300.0;
constexpr double CVT_MIN_DUTY_CYCLE = 20.0;
constexpr double CVT_HSYNC_PERCENT = 8.0;
constexpr double CVT_CLOCK_STEP = 0.25;
// Reduced blanking, v1 and v2.
constexpr double CVT_RB_MIN_V_BLANK_US = 460.0;
constexpr int CVT_RB_H_SYNC = 32;
constexpr int CVT_RB1_H_BLANK = 160;
constexpr int CVT_RB1_H_FPORCH = 48;
constexpr int CVT_RB1_V_FPORCH = 3;
constexpr int CVT_RB2_H_BLANK = 80;
constexpr int CVT_RB2_H_FPORCH = 8;
constexpr int CVT_RB2_V_FPORCH = 1;
constexpr int CVT_RB2_V_SYNC = 8;
constexpr double CVT_RB2_CLOCK_STEP = 0.001;

// VESA GTF constants (default secondary curve).
constexpr int GTF_CELL_GRAN = 8;
constexpr double GTF_MARGIN_PERCENT = 1.8;
constexpr double GTF_MIN_VSYNC_BP_US = 550.0;
constexpr double GTF_MIN_PORCH = 1.0;
constexpr int GTF_V_SYNC = 3;
constexpr double GTF_C_PRIME = 30.0;
constexpr double GTF_M_PRIME = 300.0;
constexpr double GTF_HSYNC_PERCENT = 8.0;

// The vertical sync width tells the picture aspect to a CVT receiver.
int CvtVSyncByAspect(int HActive, int VLines) {
  struct Aspect {
    int Num, Den, VSync;
  };
  static const Aspect Aspects[] = {{4, 3, 4}, {16, 9, 5}, {16, 10, 6}, {5, 4, 7}, {15, 9, 7}};
  for (const auto &A : Aspects) {
    // The width is cut to whole cells just as HActive is, so near-exact sizes still match. For
    // 1366x768, HActive is 1360, and 768 * 16 / 9 = 1365 is also cut to 1360, which gives a sync
    // of 5 lines.
    const int Width = (VLines * A.Num / A.Den) / CVT_CELL_GRAN * CVT_CELL_GRAN;
    if (HActive == Width)
      return A.VSync;
  }
  // A width that fits none of the listed aspects.
  return 10;
}

// Rounding down keeps the clock at or below the ideal one, so the raster's real rate can fall
// slightly under the request.
double FloorTo(double Value, double Step) { return std::floor(Value / Step) * Step; }

// Sizes and rates no display has are left uncomputed: within these bounds the
// formulas' integers cannot overflow, and a field lasts longer than the least
// vertical blanking (a rate that is not a number is refused as well).
constexpr int MAX_ACTIVE = 65535;
constexpr double MAX_FIELD_RATE = 1000.0;
bool Computable(int hPixels, int vLines, float refresh, bool Interlaced) {
  // The refresh counts whole frames, so an interlaced picture has twice as many fields. The limit
  // applies to fields: 1000 Hz leaves 1000 us, more than the 550 or 460 us subtracted later, which
  // keeps the line period positive.
  const double FieldRate = Interlaced ? 2.0 * refresh : refresh;
  return hPixels > 0 && vLines > 0 && hPixels <= MAX_ACTIVE && vLines <= MAX_ACTIVE && refresh > 0.0f &&
         FieldRate <= MAX_FIELD_RATE;
}

// Lines of the whole frame: an interlaced frame carries the vertical
// blanking of both fields, so that the totals match the pixel clock.
int32_t FrameTotalLines(int VLines, int FieldLines, double FieldTotalLines, bool Interlaced) {
  // With 540 field lines and a field total of 562.5, the blanking is 22.5 lines and the frame
  // total 1080 + 45 = 1125. The two half lines add up to a whole one.
  const double Blanking = FieldTotalLines - FieldLines;
  return static_cast<int32_t>(VLines + (Interlaced ? 2.0 * Blanking : Blanking));
}

} // namespace

float CVTvert_refresh(int hPixels, int vLines, float refresh, int interlaced, int reduced, int margins,
                      __mode *pMode) {
  // A refused request leaves *pMode untouched, and the return value does not show it. Callers must
  // initialise the structure beforehand.
  if (pMode == nullptr || !Computable(hPixels, vLines, refresh, interlaced != 0))
    return refresh;
  const bool Interlaced = interlaced != 0;
  const double FieldRate = Interlaced ? 2.0 * refresh : refresh;
  const int HActive = hPixels / CVT_CELL_GRAN * CVT_CELL_GRAN;
  const int HMargin =
      margins ? static_cast<int>(std::floor(HActive * CVT_MARGIN_PERCENT / 100.0 / CVT_CELL_GRAN)) * CVT_CELL_GRAN
              : 0;
  const int TotalActive = HActive + 2 * HMargin;
  const int FieldLines = Interlaced ? vLines / 2 : vLines;
  const int VMargin = margins ? static_cast<int>(std::floor(FieldLines * CVT_MARGIN_PERCENT / 100.0)) : 0;
  const double Interlace = Interlaced ? 0.5 : 0.0;
  const int VSync = reduced == 2 ? CVT_RB2_V_SYNC : CvtVSyncByAspect(HActive, vLines);

  int HBlank = 0, HSync = 0, HFrontPorch = 0, VFrontPorch = 0;
  double FieldTotalLines = 0.0, PixelClock = 0.0;
  if (reduced == 0) {
    // The sync and back porch time is taken off the field first, so the divisor counts only the
    // remaining lines. For 1920x1080 at 60 Hz: (16666.67 - 550) / 1083 = 14.88 us.
    const double HPeriodEst =
        (1000000.0 / FieldRate - CVT_MIN_VSYNC_BP_US) / (FieldLines + 2 * VMargin + CVT_MIN_V_PORCH + Interlace);
    // One line more than the whole lines in 550 us, so the minimum time is always met: 550 / 14.88
    // gives 36, hence 37. The second operand keeps room for the sync width when lines are long.
    const int VSyncBp =
        std::max(static_cast<int>(std::floor(CVT_MIN_VSYNC_BP_US / HPeriodEst)) + 1, VSync + CVT_MIN_V_PORCH);
    // The lower limit stops long line periods from shrinking the blanking towards zero or below.
    const double DutyCycle = std::max(CVT_C_PRIME - CVT_M_PRIME * HPeriodEst / 1000.0, CVT_MIN_DUTY_CYCLE);
    // Rounded down to double cells so that half the blanking is still a whole number of cells. In
    // the 1920x1080 example a duty cycle of 25.54% gives 658 pixels, cut to 656.
    HBlank = static_cast<int>(std::floor(TotalActive * DutyCycle / (100.0 - DutyCycle) / (2 * CVT_CELL_GRAN))) *
             2 * CVT_CELL_GRAN;
    const int HTotal = TotalActive + HBlank;
    PixelClock = FloorTo(HTotal / HPeriodEst, CVT_CLOCK_STEP);
    HSync = static_cast<int>(std::floor(HTotal * CVT_HSYNC_PERCENT / 100.0 / CVT_CELL_GRAN)) * CVT_CELL_GRAN;
    // Sync ends at the middle of the blanking, which leaves the other half as back porch: 656 / 2
    // - 200 = 128.
    HFrontPorch = HBlank / 2 - HSync;
    VFrontPorch = CVT_MIN_V_PORCH;
    FieldTotalLines = FieldLines + 2 * VMargin + VSyncBp + Interlace + CVT_MIN_V_PORCH;
  } else {
    const bool V2 = reduced == 2;
    const double HPeriodEst = (1000000.0 / FieldRate - CVT_RB_MIN_V_BLANK_US) / (FieldLines + 2 * VMargin);
    const int VFPorch = V2 ? CVT_RB2_V_FPORCH : CVT_RB1_V_FPORCH;
    // For 1920x1080 at 60 Hz with v1, the period is 15.006 us, so 460 us needs 31 lines, above the
    // floor of 3 + 5 + 6 = 14. The field total becomes 1111 lines.
    const int VbiLines = std::max(static_cast<int>(std::floor(CVT_RB_MIN_V_BLANK_US / HPeriodEst)) + 1,
                                  VFPorch + VSync + CVT_MIN_V_BPORCH);
    HBlank = V2 ? CVT_RB2_H_BLANK : CVT_RB1_H_BLANK;
    HSync = CVT_RB_H_SYNC;
    HFrontPorch = V2 ? CVT_RB2_H_FPORCH : CVT_RB1_H_FPORCH;
    VFrontPorch = VFPorch;
    FieldTotalLines = VbiLines + FieldLines + 2 * VMargin + Interlace;
    const int HTotal = TotalActive + HBlank;
    // Horizontal blanking is fixed here, so the clock follows from the raster instead of the
    // period: 60 * 1111 * 2080 is 138.65 MHz, stepped down to 138.5 for v1.
    PixelClock = FloorTo(FieldRate * FieldTotalLines * HTotal / 1000000.0, V2 ? CVT_RB2_CLOCK_STEP : CVT_CLOCK_STEP);
  }

  const int HTotal = TotalActive + HBlank;
  const double LineFreqKHz = PixelClock * 1000.0 / HTotal;
  pMode->hr = TotalActive;
  pMode->hss = TotalActive + HFrontPorch;
  pMode->hse = pMode->hss + HSync;
  pMode->hfl = HTotal;
  pMode->vr = vLines;
  pMode->vss = vLines + VFrontPorch;
  pMode->vse = pMode->vss + VSync;
  pMode->vfl = FrameTotalLines(vLines, FieldLines, FieldTotalLines, Interlaced);
  pMode->pclk = static_cast<float>(PixelClock);
  pMode->h_freq = static_cast<float>(LineFreqKHz);
  pMode->v_freq = refresh;
  // Computed from the stepped clock, so it differs from v_freq: 173 MHz over 2576 x 1120 gives
  // about 59.96 Hz. The divisor is a field's lines, so interlaced rasters yield the field rate.
  pMode->real_v_rate = static_cast<float>(LineFreqKHz * 1000.0 / FieldTotalLines);
  pMode->rb = reduced;
  pMode->in = Interlaced ? 1 : 0;
  return refresh;
}

float GTFvert_refresh(int hPixels, int vLines, float refresh, int interlaced, int margins, __mode *pMode) {
  if (pMode == nullptr || !Computable(hPixels, vLines, refresh, interlaced != 0))
    return refresh;
  const bool Interlaced = interlaced != 0;
  const double FieldRate = Interlaced ? 2.0 * refresh : refresh;
  // Rounds to the nearest cell where CVT rounds down: 1366 becomes 1368 here and 1360 there.
  const int HActive = static_cast<int>(std::lround(static_cast<double>(hPixels) / GTF_CELL_GRAN)) * GTF_CELL_GRAN;
  const int FieldLines = Interlaced ? static_cast<int>(std::lround(vLines / 2.0)) : vLines;
  const int VMargin = margins ? static_cast<int>(std::lround(FieldLines * GTF_MARGIN_PERCENT / 100.0)) : 0;
  const int HMargin =
      margins ? static_cast<int>(std::lround(HActive * GTF_MARGIN_PERCENT / 100.0 / GTF_CELL_GRAN)) * GTF_CELL_GRAN
              : 0;
  const double Interlace = Interlaced ? 0.5 : 0.0;
  const double VFrontPorch = GTF_MIN_PORCH + Interlace;

  const double HPeriodEst =
      (1000000.0 / FieldRate - GTF_MIN_VSYNC_BP_US) / (FieldLines + 2 * VMargin + GTF_MIN_PORCH + Interlace);
  // Sync and back porch together. For 1024x768 at 60 Hz, 550 / 20.96 rounds to 26 lines, 3 of them
  // sync.
  const int VSyncBp = static_cast<int>(std::lround(GTF_MIN_VSYNC_BP_US / HPeriodEst));
  const double FieldTotalLines = FieldLines + 2 * VMargin + VSyncBp + Interlace + GTF_MIN_PORCH;
  const double FieldRateEst = 1000000.0 / HPeriodEst / FieldTotalLines;
  // Rounding to whole lines shifted the field rate, so the period is scaled to restore it. In the
  // 1024x768 example 795 lines at 20.958 us give 60.02 Hz, and the corrected period is 20.964 us.
  // The clock is not stepped afterwards, so the requested rate is kept.
  const double HPeriod = HPeriodEst / (FieldRate / FieldRateEst);
  const int TotalActive = HActive + 2 * HMargin;
  const double DutyCycle = GTF_C_PRIME - GTF_M_PRIME * HPeriod / 1000.0;
  const int HBlank =
      static_cast<int>(std::lround(TotalActive * DutyCycle / (100.0 - DutyCycle) / (2 * GTF_CELL_GRAN))) * 2 *
      GTF_CELL_GRAN;
  const int HTotal = TotalActive + HBlank;
  const int HSync =
      static_cast<int>(std::lround(HTotal * GTF_HSYNC_PERCENT / 100.0 / GTF_CELL_GRAN)) * GTF_CELL_GRAN;
  const int HFrontPorch = HBlank / 2 - HSync;

  pMode->hr = TotalActive;
  pMode->hss = TotalActive + HFrontPorch;
  pMode->hse = pMode->hss + HSync;
  pMode->hfl = HTotal;
  pMode->vr = vLines;
  // The cast drops the half line of an interlaced front porch: 1080 + 1.5 becomes 1081.
  pMode->vss = static_cast<int32_t>(vLines + VFrontPorch);
  pMode->vse = pMode->vss + GTF_V_SYNC;
  pMode->vfl = FrameTotalLines(vLines, FieldLines, FieldTotalLines, Interlaced);
  pMode->pclk = static_cast<float>(HTotal / HPeriod);
  pMode->h_freq = static_cast<float>(1000.0 / HPeriod);
  pMode->v_freq = refresh;
  pMode->real_v_rate = static_cast<float>(1000000.0 / HPeriod / FieldTotalLines);
  pMode->rb = 0;
  pMode->in = Interlaced ? 1 : 0;
  return refresh;
}
