/*
 * Checks the internal standard tables and the lookups and code conversions built on them. Most
 * lookups first turn a standard into a row index, and 4K and 8K standards reach a row through the
 * standard carried on each of their links. The tests therefore begin with the position and
 * consistency of the rows, then cover lookup, names, downgrading, external codes, genlock ratios
 * and predicates. Several loops run past both ends of the numbering, because input outside it must
 * give a defined answer.
 */
#include "Repository/Video/SdiVideoStd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

SDI_VIDEOSTD S(int32_t Value_i) { return static_cast<SDI_VIDEOSTD>(Value_i); }

TEST(SdiVideoStd, RowsSitAtTheirIndexAndAreSelfConsistent) {
  for (uint32_t Row_UL = 0; Row_UL < SDI_NB_CHARACTERISTICS_ROWS; Row_UL++) {
    SCOPED_TRACE(Row_UL);
    const SDI_VIDEOSTD_CHARACTERISTICS &Row_X = GL_pVideoStandardCharacteristics_X[Row_UL];
    // Rows and standards share numbers only up to 41. Standards 42 to 59 have no row of their own,
    // so row 42 holds standard 60, and indexing the table directly with a standard above 41 reads
    // the wrong row.
    EXPECT_EQ(Row_X.VideoStd_E, Row_UL < 42 ? Row_UL : Row_UL + 18);
    EXPECT_EQ(SDI_GetVidStdCharacteristicsTableIdx(S(Row_X.VideoStd_E)), Row_UL == 0 ? 0u : Row_UL);
    EXPECT_LT(Row_X.ActiveSamples, Row_X.TotalSamples);
    EXPECT_LT(Row_X.ActiveLines, Row_X.TotalLines);
    if (Row_X.Progressive_B) {
      // Progressive rows keep their field counts at 0, so code that works by field must test the
      // scan type first.
      EXPECT_EQ(Row_X.Field1Lines + Row_X.Field2Lines, 0);
    } else {
      EXPECT_EQ(Row_X.Field1Lines + Row_X.Field2Lines, Row_X.TotalLines);
      EXPECT_EQ(Row_X.Field1ActiveLines + Row_X.Field2ActiveLines, Row_X.ActiveLines);
    }
    // The timing generator repeats the geometry in its first words.
    EXPECT_EQ(GL_ppVtcProgTable_i[Row_UL][0], Row_X.TotalSamples);
    EXPECT_EQ(GL_ppVtcProgTable_i[Row_UL][1], Row_X.ActiveSamples);
    EXPECT_EQ(GL_ppVtcProgTable_i[Row_UL][2], Row_X.TotalLines);
  }
}

TEST(SdiVideoStd, CharacteristicsLookups) {
  struct Case {
    int32_t Std_i;
    int Alternate_B;
    uint32_t RowStd_UL;
  };
  // An 8K standard goes through two steps: 77 rides on the links of 44, which maps to 0. The
  // alternate flag swaps 19 for its half-rate psf form 26, but has no effect on 49, which answers
  // 19 either way. Unknown values give row 0, so a caller cannot detect them from the pointer.
  const Case Cases[] = {
      {0, 0, 0},   {44, 0, 0},  {77, 0, 0},  {19, 1, 26}, {19, 0, 19}, {20, 1, 25}, {41, 1, 32},
      {37, 1, 36}, {42, 0, 13}, {49, 0, 19}, {49, 1, 19}, {55, 0, 41}, {74, 0, 36}, {60, 0, 60},
      {64, 1, 64}, {2, 1, 2},   {93, 0, 0},  {-1, 0, 0},  {1000, 1, 0}, {0x7FFFFFFF, 0, 0},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Std_i);
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(S(C.Std_i), C.Alternate_B);
    ASSERT_NE(pRow_X, nullptr);
    EXPECT_EQ(pRow_X->VideoStd_E, C.RowStd_UL);
  }
  // Dual-link scenarios describe a high-rate picture as half-rate psf.
  EXPECT_EQ(SDI_GetVidStdCharacteristicsWithScenario(S(21), CORE_DF_YUV422_10, SDI_SCENARIO_DUAL_LINK_HD)->VideoStd_E, 24u);
  EXPECT_EQ(SDI_GetVidStdCharacteristicsWithScenario(S(21), CORE_DF_YUV422_10, SDI_SCENARIO_SINGLE_LINK_3GA)->VideoStd_E, 21u);
  EXPECT_EQ(SDI_GetVidStdCharacteristicsWithScenario(S(38), CORE_DF_YUV422_10, SDI_SCENARIO_EIGHT_LINK_3GB_DL_4K_PIXEL)->VideoStd_E, 35u);
}

TEST(SdiVideoStd, StandardFromCharacteristics) {
  EXPECT_EQ(SDI_GetStdFromCharacteristics(1920, 1080, 1, 24, 0, 0), 12);
  EXPECT_EQ(SDI_GetStdFromCharacteristics(1920, 1080, 1, 30, 1, 0), 11);
  // A psf picture is asked for with progressive 0 and the last flag set. Rate 30 is the frame
  // rate, also for interlaced standards such as NTSC.
  EXPECT_EQ(SDI_GetStdFromCharacteristics(1920, 1080, 0, 30, 0, 1), 26);
  EXPECT_EQ(SDI_GetStdFromCharacteristics(720, 487, 0, 30, 1, 0), 7);
  EXPECT_EQ(SDI_GetStdFromCharacteristics(2048, 1080, 1, 48, 1, 0), 41);
  EXPECT_EQ(SDI_GetStdFromCharacteristics(3840, 2160, 1, 60, 0, 0), -1);
  EXPECT_EQ(SDI_GetStdFromCharacteristics(1920, 1080, 7, 24, 9, 0), 13); // flags are booleans
}

TEST(SdiVideoStd, NamesAndEndOfTables) {
  EXPECT_STREQ(SDI_GetVideoStdName(S(19)), "S274M_1080p_60H");
  EXPECT_STREQ(SDI_GetVideoStdName(S(41)), "S2048M_2048p_47Hz");
  EXPECT_STREQ(SDI_GetVideoStdName(S(42)), "UNKNOWN");
  EXPECT_STREQ(SDI_GetVideoStdName(S(-1)), "UNKNOWN");
  EXPECT_STREQ(SdiVidStd2Str(S(8)), "NTSC (480)");
  EXPECT_STREQ(SdiVidStd2Str(S(40)), "2048p48");
  EXPECT_STREQ(SdiVidStd2Str(S(64)), "3G-NTSC");
  EXPECT_STREQ(SdiVidStd2Str(S(13)), "?");
  EXPECT_STREQ(SdiVidStd2Str(S(93)), "?");
  EXPECT_STREQ(SdiVidStd2Str(S(94)), "?");
  EXPECT_STREQ(SdiVidStd2Str(S(-7)), "?");

  EXPECT_EQ(SDI_GetVtcProg(S(2), 15), 221);
  // Index 16 is the last word of a program; 17 and -1 answer 0 and do not read outside the row.
  EXPECT_EQ(SDI_GetVtcProg(S(6), 16), 439);
  EXPECT_EQ(SDI_GetVtcProg(S(64), 4), 1122);
  EXPECT_EQ(SDI_GetVtcProg(S(93), 0), 2640); // the end value reads row 0
  EXPECT_EQ(SDI_GetVtcProg(S(94), 0), 0);
  EXPECT_EQ(SDI_GetVtcProg(S(0), 17), 0);
  EXPECT_EQ(SDI_GetVtcProg(S(0), -1), 0);
}

TEST(SdiVideoStd, DowngradeHalfRateAndQuadrantMaps) {
  // Every 4K and 8K standard downgrades to a per-link standard that maps
  // back to the 4K standard of the same rate.
  for (int32_t Std_i = 42; Std_i <= 92; Std_i++) {
    if (Std_i >= 60 && Std_i <= 64)
      continue;
    SCOPED_TRACE(Std_i);
    const SDI_VIDEOSTD PerLink_E = SDI_VideoStdDowngrade(S(Std_i));
    EXPECT_LE(PerLink_E, 41);
    if (Std_i <= 74) {
      EXPECT_EQ(SDI_VidStdTo4KVidStd(PerLink_E), Std_i);
    } else { // an 8K standard rides on the links of the 4K one of its rate
      // Each 8K standard lies 33 above its 4K counterpart: 75 pairs with 42 and both end at 13,
      // while 92 pairs with 59. Inserting a standard between them would break this distance.
      EXPECT_EQ(PerLink_E, SDI_VideoStdDowngrade(S(Std_i - 33)));
    }
  }
  EXPECT_EQ(SDI_VideoStdDowngrade(S(75)), 13);
  EXPECT_EQ(SDI_VideoStdDowngrade(S(44)), 0);
  for (int32_t Std_i : {-1, 0, 41, 60, 64, 93, 500})
    EXPECT_EQ(SDI_VideoStdDowngrade(S(Std_i)), Std_i);
  // The rate is halved with its clock kept: 60 becomes 30 psf, and 48/1.001 becomes 24/1.001 psf.
  // Standards that are not high-rate come back unchanged.
  EXPECT_EQ(SDI_VideoStdToHalfRatePsf(S(19)), 26);
  EXPECT_EQ(SDI_VideoStdToHalfRatePsf(S(41)), 32);
  EXPECT_EQ(SDI_VideoStdToHalfRatePsf(S(12)), 12);
  for (int32_t Std_i : {2, 60, 64, 75, 92, -1, 1000})
    EXPECT_EQ(SDI_VidStdTo4KVidStd(S(Std_i)), -1) << Std_i;
  EXPECT_EQ(SDI_VidStdTo4KVidStd(S(65)), 65);
}

TEST(SdiVideoStd, HdmiLmhAndBoardControllerCodes) {
  EXPECT_EQ(SDI2HDMI_VideoStd(S(0)), 10);
  EXPECT_EQ(SDI2HDMI_VideoStd(S(21)), 12);
  EXPECT_EQ(SDI2HDMI_VideoStd(S(22)), -1);
  EXPECT_EQ(SDI2HDMI_VideoStd(S(-1)), -1);
  // The equaliser codes convert both ways wherever both tables define them.
  for (int32_t Std_i = 0; Std_i <= 26; Std_i++) {
    const int32_t Code_i = SDI2LMH_VideoStd(S(Std_i));
    const SDI_VIDEOSTD Back_E = LMH2SDI_VideoStd(static_cast<uint32_t>(Code_i));
    // A code shared by two standards answers one of them.
    EXPECT_EQ(SDI2LMH_VideoStd(Back_E), Code_i) << Std_i;
  }
  EXPECT_EQ(SDI2LMH_VideoStd(S(27)), -1);
  EXPECT_EQ(LMH2SDI_VideoStd(2), -1);
  EXPECT_EQ(LMH2SDI_VideoStd(24), 22);
  EXPECT_EQ(LMH2SDI_VideoStd(25), -1);

  for (int32_t Std_i = 0; Std_i <= 93; Std_i++) {
    // The board controller numbering has gaps, so the offset grows in steps: 1 up to standard 26,
    // 4 from 27, 9 from 37, 10 from 60 and 11 from 75. One fixed offset would therefore be wrong,
    // and codes in the gaps, such as 28 or 69, must answer -1.
    const int32_t Code_i = SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(S(Std_i));
    EXPECT_EQ(SCP_SDI_VIDEOSTD2SDI_VIDEOSTD(Code_i), Std_i);
  }
  struct Case {
    int32_t Std_i, Code_i;
  };
  for (const Case &C : {Case{0, 1}, Case{26, 27}, Case{27, 31}, Case{36, 40}, Case{37, 46}, Case{59, 68},
                        Case{60, 70}, Case{74, 84}, Case{75, 86}, Case{93, 104}, Case{94, -1}, Case{-1, -1}})
    EXPECT_EQ(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(S(C.Std_i)), C.Code_i) << C.Std_i;
  for (int32_t Code_i : {0, 28, 29, 30, 41, 45, 69, 85, 105, -3})
    EXPECT_EQ(SCP_SDI_VIDEOSTD2SDI_VIDEOSTD(Code_i), -1) << Code_i;
}

TEST(SdiVideoStd, CrossGenlock) {
  struct Case {
    int32_t Reference_i, Output_i;
    int Result_i, Enable_i;
    int Numerator_i, Denominator_i; // -1: untouched
  };
  // The ratio is output rate over reference rate: 25 to 50 frames gives 2/1, and 50 to 25 gives
  // 1/2. Equal rates succeed with cross genlock off and leave the ratio unwritten, so it may be
  // read only when enable is 1. The 1/1.001 clock is not compared, as 10 against 1 shows.
  const Case Cases[] = {
      {0, 2, 0, 0, -1, -1},  {10, 1, 0, 0, -1, -1}, {0, 4, 0, 1, 2, 1},  {3, 20, 0, 1, 2, 1},
      {21, 6, 0, 1, 1, 2},   {19, 63, 0, 1, 1, 2},  {40, 12, 0, 1, 1, 2}, {12, 40, 1, -1, -1, -1},
      {0, 5, 1, -1, -1, -1}, {42, 0, 1, -1, -1, -1}, {0, 93, 1, -1, -1, -1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Reference_i << " -> " << C.Output_i);
    int Enable_i = -1;
    uint8_t Numerator_UB = 0xFF, Denominator_UB = 0xFF;
    EXPECT_EQ(SDI_GetCrossGenlockParam(S(C.Reference_i), S(C.Output_i), &Enable_i, &Numerator_UB, &Denominator_UB),
              C.Result_i);
    EXPECT_EQ(Enable_i, C.Enable_i);
    EXPECT_EQ(Numerator_UB, C.Numerator_i < 0 ? 0xFF : C.Numerator_i);
    EXPECT_EQ(Denominator_UB, C.Denominator_i < 0 ? 0xFF : C.Denominator_i);
  }
  // All three outputs are optional, so a caller can ask only whether the pair is possible.
  EXPECT_EQ(SDI_GetCrossGenlockParam(S(0), S(4), nullptr, nullptr, nullptr), 0);
}

TEST(SdiVideoStd, Predicates) {
  for (int32_t Std_i = -2; Std_i < 100; Std_i++) {
    SCOPED_TRACE(Std_i);
    EXPECT_EQ(SDI_VideoStandardIsSd(S(Std_i)), Std_i >= 6 && Std_i <= 8);
    EXPECT_EQ(SDI_IsNtsc(S(Std_i)), Std_i == 7 || Std_i == 8);
    // The 8K standards from 75 up are not counted as 4K, although they use the same per-link
    // standards.
    EXPECT_EQ(SDI_VideoStandardIs4K(S(Std_i)), (Std_i >= 42 && Std_i <= 59) || (Std_i >= 65 && Std_i <= 74));
  }
}

} // namespace
