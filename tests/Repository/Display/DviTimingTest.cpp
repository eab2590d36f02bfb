/*
 * Checks the display timing code from the formulas outward. The CVT and GTF calls fill a mode with
 * sync positions; DVI_GetDviTiming gives the same results as porches and totals for the computed
 * standards, searches a table of known rows for the others, and writes into the request it was
 * given. Further tests read that table directly, compare its computed kinds with the formulas and
 * hold the HDMI standards against its CEA rows. A change to a formula, a row or the refresh
 * matching can therefore fail several tests at once.
 */
#include "Repository/Display/CvtGtf.h"
#include "Repository/Display/DviTiming.h"
#include "Repository/Display/HdmiVideoStandards.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <map>
#include <vector>

namespace {

// The other fields start at zero, so a non-zero clock, total or porch comes from the call under
// test. Vfreq counts frames even when interlaced: 1080i with 50 fields is requested as 25.
_DVI_TIMING Request(uint32_t Hact, uint32_t Vact, uint32_t Vfreq, uint32_t Interlaced = 0) {
  _DVI_TIMING Timing{};
  Timing.Hact = Hact;
  Timing.Vact = Vact;
  Timing.Vfreq = Vfreq;
  Timing.Interlaced = Interlaced;
  return Timing;
}

// Published VESA timings (DMT entries and the standard formula results):
// clock, h sync start, h sync end, h total, v sync start, v sync end, v total.
TEST(CvtGtf, AgreeWithTheVesaFormulas) {
  // CVT, RB1 and RB2 are passed on as the reduced-blanking argument, so they must stay 0, 1 and 2;
  // GTF selects the other function.
  enum Kind { CVT, RB1, RB2, GTF };
  struct Case {
    int W, H, Refresh, Interlaced;
    Kind K;
    double Clock;
    int Hss, Hse, Htot, Vss, Vse, Vtot;
  };
  // Clock and totals belong together: in the first row 173.00 MHz / (2576 x 1120) = 59.96 Hz,
  // slightly off 60 because CVT clocks move in 0.25 MHz steps.
  const Case Cases[] = {
      {1920, 1080, 60, 0, CVT, 173.00, 2048, 2248, 2576, 1083, 1088, 1120},
      {1920, 1080, 60, 0, RB1, 138.50, 1968, 2000, 2080, 1083, 1088, 1111},
      {1920, 1080, 60, 0, RB2, 133.32, 1928, 1960, 2000, 1081, 1089, 1111},
      {1920, 1080, 60, 0, GTF, 172.80, 2040, 2248, 2576, 1081, 1084, 1118},
      {1920, 1200, 60, 0, CVT, 193.25, 2056, 2256, 2592, 1203, 1209, 1245},
      {1920, 1200, 60, 0, RB1, 154.00, 1968, 2000, 2080, 1203, 1209, 1235},
      {1280, 800, 60, 0, CVT, 83.50, 1352, 1480, 1680, 803, 809, 831},
      {1280, 720, 50, 0, CVT, 60.50, 1328, 1456, 1632, 723, 728, 744},
      {1024, 768, 60, 0, CVT, 63.50, 1072, 1176, 1328, 771, 775, 798},
      {2560, 1600, 60, 0, CVT, 348.50, 2752, 3032, 3504, 1603, 1609, 1658},
      {2560, 1600, 60, 0, RB1, 268.50, 2608, 2640, 2720, 1603, 1609, 1646},
      {1680, 1050, 60, 0, RB1, 119.00, 1728, 1760, 1840, 1053, 1059, 1080},
      // DMT: 15:9 gives a 7-line sync; reduced blanking at 120 Hz.
      {1280, 768, 60, 0, CVT, 79.50, 1344, 1472, 1664, 771, 778, 798},
      {1360, 768, 120, 0, RB1, 148.25, 1408, 1440, 1520, 771, 776, 813},
      {1024, 768, 120, 0, RB1, 115.50, 1072, 1104, 1184, 771, 775, 813},
      {1024, 768, 60, 0, GTF, 64.11, 1080, 1184, 1344, 769, 772, 795},
      {800, 600, 60, 0, GTF, 38.22, 832, 912, 1024, 601, 604, 622},
      {1280, 1024, 75, 0, GTF, 138.54, 1368, 1504, 1728, 1025, 1028, 1069},
      // Interlaced: the frame total carries both fields' blanking.
      {1920, 1080, 30, 1, CVT, 82.00, 1984, 2176, 2432, 1083, 1088, 1125},
      // Reduced blanking at the 60 Hz field rate: 16 blank lines a field.
      {1920, 1080, 30, 1, RB1, 69.25, 1968, 2000, 2080, 1083, 1088, 1113},
  };
  for (const auto &C : Cases) {
    __mode Mode{};
    // The return value is the requested refresh, not the achieved one, which is left in
    // real_v_rate.
    const float Returned = C.K == GTF ? GTFvert_refresh(C.W, C.H, C.Refresh, C.Interlaced, 0, &Mode)
                                      : CVTvert_refresh(C.W, C.H, C.Refresh, C.Interlaced, C.K, 0, &Mode);
    SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << "@" << C.Refresh << " kind " << C.K);
    EXPECT_EQ(Returned, C.Refresh);
    // The tolerance covers GTF clocks listed with two decimals, such as 172.80 for 172.798.
    EXPECT_NEAR(Mode.pclk, C.Clock, 0.006);
    EXPECT_EQ(Mode.hr, C.W);
    EXPECT_EQ(Mode.hss, C.Hss);
    EXPECT_EQ(Mode.hse, C.Hse);
    EXPECT_EQ(Mode.hfl, C.Htot);
    EXPECT_EQ(Mode.vr, C.H);
    EXPECT_EQ(Mode.vss, C.Vss);
    EXPECT_EQ(Mode.vse, C.Vse);
    EXPECT_EQ(Mode.vfl, C.Vtot);
    // For an interlaced mode real_v_rate counts fields, hence the factor 0.5 below: 82.00 MHz /
    // (2432 x 1125) = 29.97 frames, or 59.94 fields.
    EXPECT_EQ(Mode.in, C.Interlaced);
    // The raster gives the refresh it was asked for, within the clock step.
    EXPECT_NEAR(Mode.real_v_rate * (C.Interlaced ? 0.5 : 1.0), C.Refresh, 0.2);
    // MHz to kHz: 173.00 x 1000 / 2576 = 67.16 kHz.
    EXPECT_NEAR(Mode.h_freq, Mode.pclk * 1000.0 / Mode.hfl, 1e-3);
  }
}

TEST(CvtGtf, RoundsTheActiveWidthAndAddsMargins) {
  // The calls below refill this one mode, so each check must stay directly behind its own call.
  __mode Mode{};
  CVTvert_refresh(1366, 768, 60, 0, 1, 0, &Mode);
  // 1366 / 8 = 170.75 cells: CVT keeps 170, GTF below rounds to 171.
  EXPECT_EQ(Mode.hr, 1360); // down to the 8-pixel cell
  EXPECT_EQ(Mode.vse - Mode.vss, 5); // 1360x768 is 16:9
  GTFvert_refresh(1366, 768, 60, 0, 0, &Mode);
  EXPECT_EQ(Mode.hr, 1368); // to the nearest cell
  CVTvert_refresh(1920, 1080, 60, 0, 0, 1, &Mode);
  // 1.8 % of 1920 is 34.56 pixels, cut to 4 cells or 32 on each side. hr includes both margins,
  // 1984 in all.
  EXPECT_EQ(Mode.hr, 1920 + 2 * 32); // 1.8 % margins, whole cells
  // CVT encodes the aspect ratio in the length of the vertical sync: 1920 x 9 / 15 = 1152 gives 7
  // lines, while 1024x600 below fits no known ratio and gives 10.
  CVTvert_refresh(1920, 1152, 60, 0, 0, 0, &Mode);
  EXPECT_EQ(Mode.vse - Mode.vss, 7); // 15:9
  CVTvert_refresh(1024, 600, 60, 0, 0, 0, &Mode);
  EXPECT_EQ(Mode.vse - Mode.vss, 10); // no standard aspect
}

TEST(CvtGtf, RefusesNonsenseWithoutTouchingTheOutput) {
  __mode Mode{};
  // A refusal shows in the untouched output alone, because the return value is the requested
  // refresh either way. This marker is read once, after the refused calls, so a call that succeeds
  // must not be placed before that check.
  Mode.hfl = 1234;
  EXPECT_EQ(CVTvert_refresh(1920, 1080, 0.0f, 0, 0, 0, &Mode), 0.0f);
  EXPECT_EQ(GTFvert_refresh(0, 1080, 60.0f, 0, 0, &Mode), 60.0f);
  EXPECT_EQ(CVTvert_refresh(1920, 1080, 60.0f, 0, 0, 0, nullptr), 60.0f);
  // Sizes and rates past any display's (a caller's words taken as they come)
  // would overflow the formulas' integers: left uncomputed as well.
  const float Nan = std::numeric_limits<float>::quiet_NaN();
  const float Inf = std::numeric_limits<float>::infinity();
  for (int Reduced = 0; Reduced <= 2; ++Reduced) {
    EXPECT_EQ(CVTvert_refresh(0x7FFFFFF0, 1080, 60.0f, 0, Reduced, 0, &Mode), 60.0f);
    EXPECT_EQ(CVTvert_refresh(1920, 885209262, 60.0f, 1, Reduced, 1, &Mode), 60.0f);
    // 909.09 interlaced frames are 1818.18 fields a second; this is refused although 1000
    // progressive is computed further down.
    EXPECT_EQ(CVTvert_refresh(1920, 1080, 909.09f, 1, Reduced, 0, &Mode), 909.09f);
    // NaN never equals itself, so the returned value needs isnan instead of an equality check.
    EXPECT_TRUE(std::isnan(CVTvert_refresh(1920, 1080, Nan, 0, Reduced, 0, &Mode)));
    EXPECT_EQ(CVTvert_refresh(1920, 1080, Inf, 0, Reduced, 0, &Mode), Inf);
  }
  EXPECT_EQ(GTFvert_refresh(0x7FFFFFF0, 0x7FFFFFF0, 60.0f, 1, 1, &Mode), 60.0f);
  EXPECT_EQ(GTFvert_refresh(1920, 1080, 5000.0f, 0, 0, &Mode), 5000.0f);
  EXPECT_EQ(Mode.hfl, 1234);
  // The largest sizes and rate still computed stay within range.
  EXPECT_EQ(CVTvert_refresh(65535, 65535, 1000.0f, 0, 0, 1, &Mode), 1000.0f);
  // The marker 1234 is gone, which proves that this call did compute, margins included.
  EXPECT_GT(Mode.hfl, 65535);
}

TEST(DviTiming, ComputedKindsFillTheTiming) {
  struct Case {
    _DVI_TIMINGSTD Std;
    double Clock;
    uint32_t Htot, Hfp, Hsync, Vtot, Vfp, Vsync;
  };
  // These are the 1080p results of the CvtGtf table in porch form. For CVT, Hfp = 2048 - 1920 =
  // 128, Hsync = 2248 - 2048 = 200, Vfp = 1083 - 1080 = 3 and Vsync = 1088 - 1083 = 5.
  const Case Cases[] = {
      {DVI_TIMINGSTD_CVT, 173.0, 2576, 128, 200, 1120, 3, 5},
      {DVI_TIMINGSTD_CVT_RB, 138.5, 2080, 48, 32, 1111, 3, 5},
      {DVI_TIMINGSTD_CVT_RB_V2, 133.32, 2000, 8, 32, 1111, 1, 8},
      {DVI_TIMINGSTD_GTF, 172.798, 2576, 120, 208, 1118, 1, 3},
  };
  for (const auto &C : Cases) {
    _DVI_TIMING Timing = Request(1920, 1080, 60);
    // A computed timing has no VIC, so the call must replace this marker with 0.
    uint32_t Vic = 99;
    ASSERT_EQ(DVI_GetDviTiming(C.Std, &Timing, &Vic), 1) << C.Std;
    EXPECT_NEAR(Timing.PxlClk_d, C.Clock, 0.001) << C.Std;
    EXPECT_EQ(Timing.Htot, C.Htot) << C.Std;
    EXPECT_EQ(Timing.Hfp, C.Hfp) << C.Std;
    EXPECT_EQ(Timing.Hsync, C.Hsync) << C.Std;
    EXPECT_EQ(Timing.Vtot, C.Vtot) << C.Std;
    EXPECT_EQ(Timing.Vfp, C.Vfp) << C.Std;
    EXPECT_EQ(Timing.Vsync, C.Vsync) << C.Std;
    // Reduced blanking also comes back with Hpol 0 and Vpol 1 here, unlike its rows in the known
    // table.
    EXPECT_EQ(Timing.Hpol, 0u) << C.Std;
    EXPECT_EQ(Timing.Vpol, 1u) << C.Std;
    EXPECT_EQ(Timing.PixelRepetition, 0u) << C.Std;
    EXPECT_EQ(Timing.Hact, 1920u);
    EXPECT_EQ(Vic, 0u);
  }
}

TEST(DviTiming, SlowClocksGetPixelRepetition) {
  struct Case {
    uint32_t W, H, Refresh, PresetRepetition, Expected;
  };
  // Repetition sends each pixel several times to raise a slow link clock: 9.25 MHz x 4 = 37 MHz,
  // 23.75 MHz x 2 = 47.5 MHz. No repetition is reported as 0, not 1. Because a preset value is
  // kept, a caller has to zero the field to get a computed factor.
  const Case Cases[] = {
      {640, 480, 24, 0, 4},   // about 9.25 MHz
      {640, 480, 24, 3, 3},   // a repetition already set stays
      {720, 480, 50, 0, 2},   // about 23.75 MHz
      {320, 240, 24, 0, 8},   // below 7 MHz
      {640, 480, 60, 0, 2},   // 23.75 MHz
      {800, 600, 60, 0, 0},   // 26 MHz and more need none
  };
  for (const auto &C : Cases) {
    _DVI_TIMING Timing = Request(C.W, C.H, C.Refresh);
    Timing.PixelRepetition = C.PresetRepetition;
    ASSERT_EQ(DVI_GetDviTiming(DVI_TIMINGSTD_CVT, &Timing, nullptr), 1);
    EXPECT_EQ(Timing.PixelRepetition, C.Expected) << C.W << "x" << C.H << "@" << C.Refresh << " " << Timing.PxlClk_d;
  }
}

TEST(DviTiming, SearchesTheKnownTable) {
  struct Case {
    _DVI_TIMINGSTD Std;
    uint32_t W, H, Refresh, Interlaced;
    int Found;
    double Clock;
    uint32_t Htot, Vtot, Vfreq, Vic;
  };
  // Refresh is a whole number, so 59 asks for 59.94 and 23 for 23.976. A row stored at 60 answers
  // 59 with its clock divided by 1.001, 148.5 becoming 148.352, while Vfreq still reports 60. The
  // 720x480 row is itself stored at 59, so its 27.0 stays unscaled. 62 is 2 Hz away from the 60 Hz
  // row and finds nothing.
  const Case Cases[] = {
      {DVI_TIMINGSTD_DMT, 640, 480, 60, 0, 1, 25.175, 800, 525, 60, 0},
      // 59 Hz is the 1/1.001 variant of the 60 Hz row.
      {DVI_TIMINGSTD_DMT, 640, 480, 59, 0, 1, 25.175 / 1.001, 800, 525, 60, 0},
      {DVI_TIMINGSTD_DMT_LEGACY, 640, 480, 75, 0, 1, 31.5, 840, 500, 75, 0},
      {DVI_TIMINGSTD_DMT, 1280, 768, 60, 0, 1, 79.5, 1664, 798, 60, 0},
      {DVI_TIMINGSTD_DMT, 1920, 1080, 60, 0, 0, 0, 0, 0, 0, 0},
      {DVI_TIMINGSTD_CEA861, 1920, 1080, 60, 0, 1, 148.5, 2200, 1125, 60, 16},
      {DVI_TIMINGSTD_CEA861, 1920, 1080, 59, 0, 1, 148.5 / 1.001, 2200, 1125, 60, 16},
      // 23.98: the 24 Hz row; the 25 Hz row after it is 2 Hz off the request.
      {DVI_TIMINGSTD_CEA861, 1920, 1080, 23, 0, 1, 74.25 / 1.001, 2750, 1125, 24, 32},
      {DVI_TIMINGSTD_CEA861, 1920, 1080, 25, 0, 1, 74.25, 2640, 1125, 25, 33},
      // Two interlaced 25 Hz rows: the exact first one ends the search.
      {DVI_TIMINGSTD_CEA861, 1920, 1080, 25, 1, 1, 74.25, 2640, 1125, 25, 20},
      {DVI_TIMINGSTD_CEA861, 720, 480, 59, 0, 1, 27.0, 858, 525, 59, 2},
      {DVI_TIMINGSTD_CEA861, 10240, 4320, 120, 0, 1, 5940.0, 11000, 4500, 120, 217},
      {DVI_TIMINGSTD_CEA861, 1920, 1080, 62, 0, 0, 0, 0, 0, 0, 0},
      {static_cast<_DVI_TIMINGSTD>(7), 640, 480, 60, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Std << ": " << C.W << "x" << C.H << (C.Interlaced ? "i" : "p")
                                    << C.Refresh);
    _DVI_TIMING Timing = Request(C.W, C.H, C.Refresh, C.Interlaced);
    uint32_t Vic = 99;
    ASSERT_EQ(DVI_GetDviTiming(C.Std, &Timing, &Vic), C.Found);
    if (!C.Found) {
      EXPECT_EQ(Timing.Vfreq, C.Refresh); // the request is left as it was
      continue;
    }
    // This comparison allows a few units in the last place of a double, so the division by 1.001
    // has to be done in double precision.
    EXPECT_DOUBLE_EQ(Timing.PxlClk_d, C.Clock);
    EXPECT_EQ(Timing.Htot, C.Htot);
    EXPECT_EQ(Timing.Vtot, C.Vtot);
    EXPECT_EQ(Timing.Vfreq, C.Vfreq);
    EXPECT_EQ(Vic, C.Vic);
  }
  // A null timing is refused by computed and searched standards alike.
  EXPECT_EQ(DVI_GetDviTiming(DVI_TIMINGSTD_CVT, nullptr, nullptr), 0);
  EXPECT_EQ(DVI_GetDviTiming(DVI_TIMINGSTD_DMT, nullptr, nullptr), 0);
}

TEST(DviTiming, VicLookups) {
  struct Case {
    uint8_t Vic;
    bool Found;
    uint32_t Hact, Vact, Vfreq, Interlaced;
    double Clock;
  };
  // The lookup gives the row as stored, with no 1.001 scaling: VIC 1 yields 59 Hz with 25.175 MHz.
  // VIC 39 is the other 1080i row at 25 Hz, which a search by size does not reach because it stops
  // at VIC 20.
  const Case Cases[] = {
      {3, true, 720, 480, 59, 0, 27.0},       // second VIC of the 720x480p row
      {2, true, 720, 480, 59, 0, 27.0},
      {1, true, 640, 480, 59, 0, 25.175},
      {39, true, 1920, 1080, 25, 1, 72.0},
      {217, true, 10240, 4320, 120, 0, 5940.0},
      {219, true, 4096, 2160, 120, 0, 1188.0},
      {0xFF, true, 640, 350, 85, 0, 31.5},    // the first row without a VIC
      {0, false, 0, 0, 0, 0, 0},
      {128, false, 0, 0, 0, 0, 0},
      {220, false, 0, 0, 0, 0, 0},
  };
  for (const auto &C : Cases) {
    _DVI_TIMING Timing{};
    ASSERT_EQ(DVI_GetDviTimingFromVIC(C.Vic, &Timing), C.Found) << int(C.Vic);
    if (!C.Found)
      continue;
    EXPECT_EQ(Timing.Hact, C.Hact) << int(C.Vic);
    EXPECT_EQ(Timing.Vact, C.Vact) << int(C.Vic);
    EXPECT_EQ(Timing.Vfreq, C.Vfreq) << int(C.Vic);
    EXPECT_EQ(Timing.Interlaced, C.Interlaced) << int(C.Vic);
    EXPECT_DOUBLE_EQ(Timing.PxlClk_d, C.Clock) << int(C.Vic);
  }
  // VIC 16 exists, as the 1080p search above shows, so the null output is the reason for the
  // refusal.
  EXPECT_FALSE(DVI_GetDviTimingFromVIC(16, nullptr));
}

TEST(KnownDviTimings, RowsAreConsistentRasters) {
  std::map<uint32_t, int> Kinds;
  int Dmt = 0;
  for (unsigned int Row = 0; Row < DVI_KNOWN_TIMING_COUNT; ++Row) {
    const auto &Info = m_pKnownDviStdInfo_X[Row];
    const auto &T = Info.Timing_X;
    SCOPED_TRACE(testing::Message() << "row " << Row << ": " << T.Hact << "x" << T.Vact << "@" << T.Vfreq);
    ++Kinds[Info.Kind_UL];
    Dmt += Info.Dmt_UL;
    // Strictly less leaves at least one pixel of back porch here, and one line in the next check.
    EXPECT_LT(T.Hact + T.Hfp + T.Hsync, T.Htot);
    EXPECT_LT(T.Vact + T.Vfp + T.Vsync, T.Vtot);
    // The clock drives the totals at the stored refresh (interlaced rows
    // store the frame rate; 59 and the like are 1/1.001 rates).
    const double Refresh = T.PxlClk_d * 1e6 / (static_cast<double>(T.Htot) * T.Vtot);
    // 25.175 MHz / (800 x 525) = 59.94 Hz passes for a stored 59 as well as 60, since both are
    // used for such rates.
    EXPECT_NEAR(Refresh, T.Vfreq, 1.0);
    EXPECT_EQ(T.Reserved, 0u);
    // The table has two blocks: 36 + 27 + 27 + 35 = 125 rows without a VIC, then 88 CEA rows, 213
    // in all. Adding a row to the first block means changing this bound, the counts below and the
    // row numbers in TellingRows.
    if (Row < 125) {
      EXPECT_EQ(Info.Vic_UC, DVI_NO_VIC);
    } else {
      EXPECT_EQ(Info.Kind_UL, DVI_TIMINGSTD_CEA861);
      EXPECT_NE(Info.Vic_UC, DVI_NO_VIC);
      EXPECT_EQ(Info.Dmt_UL, 0u);
    }
    // Computed kinds hold what the formula gives.
    if (Info.Kind_UL == DVI_TIMINGSTD_CVT || Info.Kind_UL == DVI_TIMINGSTD_CVT_RB ||
        Info.Kind_UL == DVI_TIMINGSTD_GTF) {
      _DVI_TIMING Computed = Request(T.Hact, T.Vact, T.Vfreq);
      ASSERT_EQ(DVI_GetDviTiming(static_cast<_DVI_TIMINGSTD>(Info.Kind_UL), &Computed, nullptr), 1);
      // Rounding a clock to three decimals, as in 172.798, moves it by up to 0.0005, just inside
      // the tolerance.
      EXPECT_NEAR(Computed.PxlClk_d, T.PxlClk_d, 0.0006);
      EXPECT_EQ(Computed.Htot, T.Htot);
      EXPECT_EQ(Computed.Hfp, T.Hfp);
      EXPECT_EQ(Computed.Hsync, T.Hsync);
      EXPECT_EQ(Computed.Vtot, T.Vtot);
      EXPECT_EQ(Computed.Vfp, T.Vfp);
      EXPECT_EQ(Computed.Vsync, T.Vsync);
      // The table carries each standard's own polarities.
      EXPECT_EQ(T.Hpol, Info.Kind_UL == DVI_TIMINGSTD_CVT_RB ? 1u : 0u);
      EXPECT_EQ(T.Vpol, Info.Kind_UL == DVI_TIMINGSTD_CVT_RB ? 0u : 1u);
    }
  }
  // The map yields 0 for a kind that no row has, so a missing kind fails here as a wrong count.
  EXPECT_EQ(Kinds[DVI_TIMINGSTD_DMT_LEGACY], 36);
  EXPECT_EQ(Kinds[DVI_TIMINGSTD_CVT], 27);
  EXPECT_EQ(Kinds[DVI_TIMINGSTD_CVT_RB], 27);
  EXPECT_EQ(Kinds[DVI_TIMINGSTD_GTF], 35);
  EXPECT_EQ(Kinds[DVI_TIMINGSTD_CEA861], 88);
  // The DMT flag is independent of the kind: with 36 legacy rows, at least 44 of the 80 flagged
  // rows are of a computed kind.
  EXPECT_EQ(Dmt, 80);
}

// The row numbers are part of the check, so a row inserted earlier in the table shifts these
// expectations.
TEST(KnownDviTimings, TellingRows) {
  const auto &R2 = m_pKnownDviStdInfo_X[2].Timing_X;
  EXPECT_DOUBLE_EQ(R2.PxlClk_d, 25.175);
  EXPECT_EQ(R2.Hfp, 16u);
  EXPECT_EQ(R2.Vfp, 10u);
  EXPECT_EQ(R2.Hsync, 96u);
  EXPECT_EQ(R2.Vsync, 2u);
  EXPECT_EQ(R2.Hpol + R2.Vpol, 0u);
  EXPECT_EQ(m_pKnownDviStdInfo_X[2].Kind_UL, DVI_TIMINGSTD_DMT_LEGACY);
  EXPECT_DOUBLE_EQ(m_pKnownDviStdInfo_X[100].Timing_X.PxlClk_d, 172.798);
  EXPECT_EQ(m_pKnownDviStdInfo_X[100].Kind_UL, DVI_TIMINGSTD_GTF);
  EXPECT_EQ(m_pKnownDviStdInfo_X[101].Kind_UL, DVI_TIMINGSTD_CVT);
  const auto &R102 = m_pKnownDviStdInfo_X[102].Timing_X;
  EXPECT_DOUBLE_EQ(R102.PxlClk_d, 138.5);
  EXPECT_EQ(R102.Hpol, 1u);
  EXPECT_EQ(R102.Vpol, 0u);
  const auto &R126 = m_pKnownDviStdInfo_X[126];
  EXPECT_EQ(R126.Timing_X.PixelRepetition, 2u);
  // One row serves two VICs with the same raster, which is why a VIC lookup has to compare both
  // fields.
  EXPECT_EQ(R126.Vic_UC, 6);
  EXPECT_EQ(R126.SecondVic_UC, 7);
  // This is the last of the 213 rows, yet VIC 219 is found too, so the rows do not follow VIC
  // order throughout.
  EXPECT_EQ(m_pKnownDviStdInfo_X[212].Vic_UC, 217);
}

TEST(CeVideoFormats, Membership) {
  struct Case {
    CE_VIDEO_TIMINGS Format;
    bool Ce;
  };
  // The fields are refresh, interlaced, width and height. Here an interlaced refresh counts
  // fields, so 1080i passes at 60 and fails at 25, the frame rate that _DVI_TIMING would hold.
  // 640x480 fails although the VIC lookup knows it as VIC 1.
  const Case Cases[] = {
      {{60, 0, 1920, 1080}, true},  {{60, 1, 1920, 1080}, true},  {{24, 0, 4096, 2160}, true},
      {{50, 0, 1440, 288}, true},   {{240, 1, 1440, 480}, true},  {{200, 0, 720, 576}, true},
      {{60, 0, 640, 480}, false},   {{25, 1, 1920, 1080}, false}, {{60, 0, 720, 576}, false},
      {{120, 1, 1280, 720}, false}, {{0, 0, 0, 0}, false},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(DVI_IsCEVideoFormat(C.Format), C.Ce)
        << C.Format.Width_UL << "x" << C.Format.Height_UL << (C.Format.Interlaced_UL ? "i" : "p")
        << C.Format.Refresh_UL;
}

TEST(HdmiVideoStandards, TimingOfAStandard) {
  _DVI_TIMING Timing{};
  Timing.Htot = 4242;
  ASSERT_TRUE(HDMI_GetVideoTiming(ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz, &Timing, 0));
  EXPECT_DOUBLE_EQ(Timing.PxlClk_d, 148.5);
  EXPECT_EQ(Timing.Hact, 1920u);
  EXPECT_EQ(Timing.Vact, 1080u);
  EXPECT_EQ(Timing.Vfreq, 60u);
  EXPECT_EQ(Timing.Interlaced, 0u);
  EXPECT_EQ(Timing.Htot, 4242u); // the other fields stay
  // The last argument selects 3D frame packing, which stacks two pictures with the blank lines
  // between them: 1080 + 45 + 1080 = 2205, where 45 = 1125 - 1080.
  ASSERT_TRUE(HDMI_GetVideoTiming(ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz, &Timing, 1));
  EXPECT_EQ(Timing.Vact, 2205u);
  ASSERT_TRUE(HDMI_GetVideoTiming(ZEP_DV_HDMI_VIDEOSTD_1920x1080i_30Hz, &Timing, 0));
  EXPECT_DOUBLE_EQ(Timing.PxlClk_d, 74.25);
  EXPECT_EQ(Timing.Interlaced, 1u);

  // The count is one past the last standard. With -1 tested as well, a signed comparison against
  // the count alone would not be enough.
  EXPECT_FALSE(HDMI_GetVideoTiming(static_cast<_ZEP_DV_HDMI_VIDEOSTANDARD>(NB_ZEP_DV_HDMI_VIDEOSTD), &Timing, 0));
  EXPECT_FALSE(HDMI_GetVideoTiming(static_cast<_ZEP_DV_HDMI_VIDEOSTANDARD>(-1), &Timing, 0));
  EXPECT_FALSE(HDMI_GetVideoTiming(ZEP_DV_HDMI_VIDEOSTD_640x480p_60Hz, nullptr, 0));
  EXPECT_EQ(HDMI_GetVidStdCharacteristics(static_cast<_ZEP_DV_HDMI_VIDEOSTANDARD>(NB_ZEP_DV_HDMI_VIDEOSTD)), nullptr);
}

TEST(HdmiVideoStandards, RowsMatchTheKnownCeaTimings) {
  // Every HDMI standard is a CTA-861 format with its raster in the known
  // table, except the 200 and 240 Hz field-rate SD formats, which the table
  // does not list.
  std::vector<int> NotKnown;
  for (int Std = 0; Std < NB_ZEP_DV_HDMI_VIDEOSTD; ++Std) {
    const auto *pRow = HDMI_GetVidStdCharacteristics(static_cast<_ZEP_DV_HDMI_VIDEOSTANDARD>(Std));
    ASSERT_NE(pRow, nullptr);
    // The standard's value is its row index, so the rows must stay in enum order.
    EXPECT_EQ(pRow->VideoStd_E, static_cast<uint32_t>(Std));
    _DVI_TIMING Timing = Request(pRow->ActiveWidth, pRow->ActiveHeight, pRow->FrameRate, pRow->Interlaced_B);
    if (DVI_GetDviTiming(DVI_TIMINGSTD_CEA861, &Timing, nullptr) != 1) {
      NotKnown.push_back(Std);
      continue;
    }
    EXPECT_EQ(Timing.Htot, pRow->TotalSamples) << "standard " << Std;
    EXPECT_EQ(Timing.Vtot, pRow->TotalLines) << "standard " << Std;
  }
  // The whole list is compared, so a new miss fails, and so does a table that gains 23 or 25.
  EXPECT_EQ(NotKnown, (std::vector<int>{23, 25}));
}

// Each accessor returns the address of a field inside the caller's struct, so the pointer lives no
// longer than that struct. Null in gives null out, checked for Htot.
TEST(DviTiming, Accessors) {
  _DVI_TIMING Timing{};
  EXPECT_EQ(DVI_TimingAccessPxlClk(&Timing), &Timing.PxlClk_d);
  EXPECT_EQ(DVI_TimingAccessVfreq(&Timing), &Timing.Vfreq);
  EXPECT_EQ(DVI_TimingAccessHtot(&Timing), &Timing.Htot);
  EXPECT_EQ(DVI_TimingAccessHact(&Timing), &Timing.Hact);
  EXPECT_EQ(DVI_TimingAccessHfp(&Timing), &Timing.Hfp);
  EXPECT_EQ(DVI_TimingAccessHsync(&Timing), &Timing.Hsync);
  EXPECT_EQ(DVI_TimingAccessVtot(&Timing), &Timing.Vtot);
  EXPECT_EQ(DVI_TimingAccessVact(&Timing), &Timing.Vact);
  EXPECT_EQ(DVI_TimingAccessVfp(&Timing), &Timing.Vfp);
  EXPECT_EQ(DVI_TimingAccessVsync(&Timing), &Timing.Vsync);
  EXPECT_EQ(DVI_TimingAccessInterlaced(&Timing), &Timing.Interlaced);
  EXPECT_EQ(DVI_TimingAccessHpol(&Timing), &Timing.Hpol);
  EXPECT_EQ(DVI_TimingAccessVpol(&Timing), &Timing.Vpol);
  EXPECT_EQ(DVI_TimingAccessHtot(nullptr), nullptr);
}

} // namespace
