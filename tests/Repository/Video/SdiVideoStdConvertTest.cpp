/*
 * Checks the conversion between public and internal video standards, and the frame, line, blanking
 * and ancillary sizes derived from them. A public standard and a clock divisor select an internal
 * standard, which may then be reduced to the one carried by each link of a 4K or 8K signal. The
 * predicate tests pin the exact members of each family, including numbers past the last public
 * standard. The geometry tests compare sizes with literals or short formulas, and expect 0, false,
 * -1 or row 0 for input outside the tables, depending on the function.
 */
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"

#include "Repository/Video/VideoTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V = VideoTest::Values;
using VideoTest::MembersBelow;


TEST(SdiVideoStdConvert, PublicToInternalAndBack) {
  struct Case {
    uint32_t Public_UL, Divisor_UL;
    int32_t Full_i, PerLink_i;
  };
  // A divisor of 1 picks the 1/1.001 variant where there is one: 3840x2160p24 becomes 42 with it
  // and 43 without, carried per link as 13 and 12. At 25 Hz there is no such variant, so the
  // divisor is ignored. The value 7 acts like 0, because only exactly 1 selects the variant.
  const Case Cases[] = {
      {ZEP_VIDEOSTD_S274M_1080p_25Hz, 1, 0, 0},    {ZEP_VIDEOSTD_S274M_1080p_30Hz, 1, 11, 11},
      {ZEP_VIDEOSTD_S259M_PAL, 1, 6, 6},           {ZEP_VIDEOSTD_S259M_NTSC_487, 0, 7, 7},
      {ZEP_VIDEOSTD_S259M_NTSC_480, 0, 8, 8},      {ZEP_VIDEOSTD_3840x2160p_24Hz, 1, 42, 13},
      {ZEP_VIDEOSTD_3840x2160p_24Hz, 0, 43, 12},   {ZEP_VIDEOSTD_3840x2160p_25Hz, 1, 44, 0},
      {ZEP_VIDEOSTD_8192x4320p_60Hz, 1, 91, 38},   {ZEP_VIDEOSTD_4096x2160psf_30Hz, 1, 73, 35},
      {ZEP_VIDEOSTD_S2048M_2048p_48Hz, 1, 41, 41}, {ZEP_VIDEOSTD_S2048M_2048p_48Hz, 7, 40, 40},
      {NB_ZEP_VIDEOSTANDARDS, 0, -1, -1},          {0xFFFFFFFF, 1, -1, -1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Public_UL << "/" << C.Divisor_UL);
    EXPECT_EQ(ZEP2SDI_VideoStdNoDowngrade(C.Public_UL, C.Divisor_UL), C.Full_i);
    EXPECT_EQ(ZEP2SDI_VideoStd(C.Public_UL, C.Divisor_UL), C.PerLink_i);
    // The packed result holds the per-link standard in the high half and the full one in the low
    // half, so 3840x2160p24 at divisor 1 is 13 << 32 | 42. Both go through uint32_t first;
    // otherwise a full standard of -1 would extend its sign over the high half.
    EXPECT_EQ(ZEP2SDI_VideoStdAndDowngraded(C.Public_UL, C.Divisor_UL),
              (uint64_t{static_cast<uint32_t>(C.PerLink_i)} << 32) | static_cast<uint32_t>(C.Full_i));
  }
  // The exact inverse over every public standard and divisor it honours.
  for (uint32_t Public_UL = 0; Public_UL < NB_ZEP_VIDEOSTANDARDS; Public_UL++) {
    for (uint32_t Divisor_UL = 0; Divisor_UL < 2; Divisor_UL++) {
      // Pairs without a standard of their own cannot be inverted. 1080p25 gives standard 0 for
      // either divisor, and the way back can report only one of them.
      if (!IsVideoStdCompatibleWithClkDiv(Public_UL, Divisor_UL))
        continue;
      SCOPED_TRACE(testing::Message() << Public_UL << "/" << Divisor_UL);
      // The preset is neither a divisor nor the -1 of a failed conversion, so a divisor that was
      // not written is noticed.
      int32_t Divisor_i = -5;
      EXPECT_EQ(SDI2ZEP_VideoStd(ZEP2SDI_VideoStdNoDowngrade(Public_UL, Divisor_UL), &Divisor_i),
                static_cast<int32_t>(Public_UL));
      // NTSC is always the 1/1.001 standard, whatever divisor chose it.
      EXPECT_EQ(Divisor_i, IsNtsc(Public_UL) ? 1 : static_cast<int32_t>(Divisor_UL));
    }
  }
  struct Back {
    int32_t Std_i, Public_i, Divisor_i;
  };
  // Internal standards without a public counterpart set both the result and the divisor to -1.
  // Standards 7 and 8 lead to the two separate public NTSC standards, 7 and 37.
  for (const Back &B : {Back{7, 7, 1}, Back{8, 37, 1}, Back{6, 6, 0}, Back{62, -1, -1}, Back{60, -1, -1},
                        Back{93, -1, -1}, Back{-1, -1, -1}, Back{92, 54, 0}, Back{91, 54, 1}}) {
    int32_t Divisor_i = 99;
    EXPECT_EQ(SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(B.Std_i), &Divisor_i), B.Public_i) << B.Std_i;
    EXPECT_EQ(Divisor_i, B.Divisor_i) << B.Std_i;
  }
  EXPECT_EQ(SDI2ZEP_VideoStd(SDI_VIDSTD_S274M_1080p_25Hz, nullptr), 0);
}

TEST(SdiVideoStdConvert, NamesAndPredicates) {
  EXPECT_STREQ(VidStd2Str(0), "1080p25");
  EXPECT_STREQ(VidStd2Str(37), "NTSC (480)");
  EXPECT_STREQ(VidStd2Str(54), "8192x4320p_60Hz");
  EXPECT_STREQ(VidStd2Str(0xFFFFFFFF), "AUTO");
  EXPECT_STREQ(VidStd2Str(55), "?");
  // The bound of 60 lies past the 55 public standards, so a predicate that accepts unknown numbers
  // would add members here. Interlaced includes each psf standard, so code that needs true
  // interlace must also ask IsVideoStdPsf.
  EXPECT_EQ(MembersBelow(60, IsInterlaced), (V{2, 3, 6, 7, 11, 12, 13, 20, 21, 22, 37, 43, 44, 45, 46, 47, 48}));
  EXPECT_EQ(MembersBelow(60, IsVideoStdPsf), (V{11, 12, 13, 20, 21, 22, 43, 44, 45, 46, 47, 48}));
  EXPECT_EQ(MembersBelow(60, IsVideoStd720), (V{4, 5, 14, 15, 16}));
  EXPECT_EQ(MembersBelow(60, IsVideoStd1080), (V{0, 1, 2, 3, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(MembersBelow(60, IsVideoStd2048), (V{17, 18, 19, 20, 21, 22, 23, 24, 25}));
  EXPECT_EQ(MembersBelow(60, IsVideoStd4096), (V{31, 32, 33, 34, 35, 36, 46, 47, 48}));
  EXPECT_EQ(MembersBelow(60, IsVideoStd8192), (V{49, 50, 51, 52, 53, 54}));
  EXPECT_EQ(MembersBelow(60, IsVideoStd8kMerged), (V{38, 39, 40, 41, 42, 49, 50, 51, 52, 53, 54}));
  EXPECT_EQ(MembersBelow(60, IsNtsc), (V{7, 37}));
  EXPECT_EQ(MembersBelow(60, IsVideoStdCompatibleWith4KCoupled).size(), 55u);
  EXPECT_TRUE(UseNTSC480(37, 0));
  // Public standard 7 counts as 480 lines only with the planar 4:2:0 packing, while 37 does so by
  // itself.
  EXPECT_TRUE(UseNTSC480(7, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8));
  EXPECT_FALSE(UseNTSC480(7, ZEP_BUFPACK_VIDEO_YUV422_10));
  EXPECT_FALSE(UseNTSC480(6, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8));
}

TEST(SdiVideoStdConvert, ClockDivisorsAndChannelTypes) {
  // These standards exist at their whole rate only, so divisor 1 is refused for them.
  const V NoVariant = {0, 2, 4, 6, 10, 12, 15, 18, 21, 24, 27, 29, 32, 35, 39, 41, 44, 47, 50, 53};
  for (uint32_t Std_UL = 0; Std_UL < 60; Std_UL++) {
    SCOPED_TRACE(Std_UL);
    const bool NoVariant_B = std::find(NoVariant.begin(), NoVariant.end(), Std_UL) != NoVariant.end();
    EXPECT_EQ(IsVideoStdCompatibleWithClkDiv(Std_UL, 1), !NoVariant_B && Std_UL < 55);
    // Divisors other than 1 are refused only for NTSC, even for numbers past the table. NTSC
    // requires divisor 1 here and yet runs on hardware divisor 0, because the 1/1.001 rate is
    // already part of the standard.
    EXPECT_EQ(IsVideoStdCompatibleWithClkDiv(Std_UL, 0), !IsNtsc(Std_UL));
    EXPECT_EQ(IsVideoStdCompatibleWithClkDiv(Std_UL, 2), !IsNtsc(Std_UL));
    EXPECT_EQ(ZEP_GetHardwareClockDivisor(Std_UL, 1), IsNtsc(Std_UL) ? 0u : 1u);
  }
  struct Case {
    uint32_t Std_UL;
    SDI_SAMPLE_RATE Rate_E;
    bool Hd_B, G3_B, G12_B;
  };
  // The rate is that of one link, so 4K p60, public standard 30, counts as 3G and not as 12G.
  const Case Cases[] = {{6, SDI_SAMPLE_RATE_SD, true, true, true},  {0, SDI_SAMPLE_RATE_HD, true, true, true},
                        {9, SDI_SAMPLE_RATE_3G, false, true, true}, {30, SDI_SAMPLE_RATE_3G, false, true, true},
                        {23, SDI_SAMPLE_RATE_3G, false, true, true}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Std_UL);
    EXPECT_EQ(GetSampleRate(C.Std_UL), C.Rate_E);
    EXPECT_EQ(IsVideoStdCompatibleWithChnType(C.Std_UL, ZEP_CHNTYPE_HDSDI), C.Hd_B);
    EXPECT_EQ(IsVideoStdCompatibleWithChnType(C.Std_UL, ZEP_CHNTYPE_3GSDI_ASI), C.G3_B);
    EXPECT_EQ(IsVideoStdCompatibleWithChnType(C.Std_UL, ZEP_CHNTYPE_12GSDI), C.G12_B);
    EXPECT_FALSE(IsVideoStdCompatibleWithChnType(C.Std_UL, ZEP_CHNTYPE_DVI));
  }
  // The divisor turns 1080p60 into standard 20, and the last argument then swaps it for its
  // half-rate psf form, 25. An unknown standard answers row 0 and not null.
  EXPECT_EQ(GetVideoStdCharacteristic(9, 1, 1)->VideoStd_E, 25u);
  EXPECT_EQ(GetVideoStdCharacteristic(200, 0, 0)->VideoStd_E, 0u);
}

TEST(SdiVideoGeometry, FrameLineAndAncSizes) {
  struct Case {
    const char *pWhat_c;
    uint32_t Actual_UL, Expected_UL;
  };
  // Raw sizes use total samples and lines at 8 bytes per 3 samples: 2640 * 1125 * 8 / 3 is 7920000
  // for 1080p25. Video sizes use the active area, so PAL field 2 is 720 * 288 * 8 / 3, or 552960.
  // A 10-bit 720p line would be 3413.33 bytes and is cut to 3413, so multiplying a line size by
  // the line count can fall short of the frame size.
  const Case Cases[] = {
      {"video frame 1080p25 8-bit 4:2:2", GetVideoSize(0, 0, ZEP_BUFPACK_VIDEO_YUV422_8, 1, 0), 4147200},
      {"raw frame 1080p25", GetVideoSize(1, 0, ZEP_BUFPACK_VIDEO_YUV422_10, 1, 0), 7920000},
      {"video field 2 PAL 10-bit", GetVideoSize(0, 6, ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0), 552960},
      {"raw field 1 PAL", GetVideoSize(1, 6, ZEP_BUFPACK_VIDEO_YUV422_10, 0, 1), 718848},
      {"video frame NTSC 487 planar 4:2:0", GetVideoSize(0, 7, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8, 1, 1), 525960},
      {"video frame 4K p60 per link", GetVideoSize(0, 30, ZEP_BUFPACK_VIDEO_YUV422_10, 1, 0), 5529600},
      {"unknown standard", GetVideoSize(0, 55, 0, 1, 0), 0},
      {"unknown packing", GetVideoSize(0, 0, 34, 1, 0), 0},
      {"raw line 1080p25", GetLineSize(1, 0, 0), 7040},
      {"video line 720p 10-bit", GetLineSize(0, 4, ZEP_BUFPACK_VIDEO_YUV422_10), 3413},
      {"video line 1080 planar 4:2:0", GetLineSize(0, 0, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8), 2880},
      {"line size unknown packing", GetLineSize(0, 0, 0xFFFFFFFF), 0},
      {"total lines", GetLineNb(1, 2, 0, 1, 0), 1125},
      {"active lines", GetLineNb(0, 2, 0, 1, 0), 1080},
      {"field 1 lines", GetLineNb(1, 2, 0, 0, 1), 563},
      {"field 2 active lines NTSC", GetLineNb(0, 7, 0, 0, 0), 243},
      {"line count unknown standard", GetLineNb(1, 99, 0, 1, 0), 0},
      {"ANC 1080p25", GetAncSize(0), 1922830},
      {"ANC PAL doubled", GetAncSize(6), 601580},
      {"ANC unknown standard", GetAncSize(55), 0},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(C.Actual_UL, C.Expected_UL) << C.pWhat_c;
  EXPECT_TRUE(IsLinePaddingAvailable(0, ZEP_BUFPACK_VIDEO_YUV422_8));   // 3840 bytes
  EXPECT_TRUE(IsLinePaddingAvailable(6, ZEP_BUFPACK_VIDEO_YUV422_10));  // 1920 bytes
  EXPECT_FALSE(IsLinePaddingAvailable(6, ZEP_BUFPACK_VIDEO_YUV422_8));  // 1440 bytes
  EXPECT_FALSE(IsLinePaddingAvailable(4, ZEP_BUFPACK_VIDEO_YUV422_10)); // partial group
  EXPECT_FALSE(IsLinePaddingAvailable(0, 34));
}

TEST(SdiVideoGeometry, SubFrames) {
  // Video: 1080 lines in 8 sub-frames of 135, in 4 of 270; 487 NTSC lines
  // in 4 sub-frames of 122, the last takes the 121 left.
  EXPECT_EQ(GetSubFrameVideoSize(0, 0, ZEP_BUFPACK_VIDEO_YUV422_8, 3, 0), 1920u * 135 * 2);
  // The fourth argument is the power of two of the sub-frame count, and the last is the index from
  // 0. The final sub-frame of 8 has index 7, and an index equal to the count answers 0.
  EXPECT_EQ(GetSubFrameVideoSize(0, 0, ZEP_BUFPACK_VIDEO_YUV422_8, 3, 7), 1920u * 135 * 2);
  EXPECT_EQ(GetSubFrameVideoSize(0, 7, ZEP_BUFPACK_VIDEO_YUV422_8, 2, 0), 720u * 122 * 2);
  EXPECT_EQ(GetSubFrameVideoSize(0, 7, ZEP_BUFPACK_VIDEO_YUV422_8, 2, 3), 720u * 121 * 2);
  EXPECT_EQ(GetSubFrameVideoSize(0, 0, ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0), 1920u * 1080 * 2);
  EXPECT_EQ(GetSubFrameVideoSize(0, 0, ZEP_BUFPACK_VIDEO_YUV422_8, 2, 4), 0u);
  // ANC: the window of the sub-frame, in raw bytes.
  EXPECT_EQ(GetSubFrameVideoSize(1, 0, ZEP_BUFPACK_VIDEO_YUV422_8, 3, 3), (581u - 446) * 2640 * 8 / 3);
  EXPECT_EQ(GetSubFrameVideoSize(1, 4, ZEP_BUFPACK_VIDEO_YUV422_8, 0, 0), 750u * 1980 * 8 / 3);
  EXPECT_EQ(GetSubFrameVideoSize(1, 0, ZEP_BUFPACK_VIDEO_YUV422_8, 3, 8), 0u);
}

TEST(SdiVideoGeometry, LinesBlankingAndAncRoom) {
  // Lines are numbered through the whole frame even when a field is asked for: in 1080i, field 1
  // ends at 563 and field 2 runs from 564 to 1125.
  EXPECT_TRUE(IsLineValid(563, 2, 0, 1, 0));
  EXPECT_FALSE(IsLineValid(564, 2, 0, 1, 0));
  EXPECT_TRUE(IsLineValid(564, 2, 0, 0, 0));
  EXPECT_FALSE(IsLineValid(1126, 2, 0, 0, 0));
  EXPECT_TRUE(IsLineValid(1125, 0, 1, 0, 0));
  EXPECT_FALSE(IsLineValid(0, 0, 1, 0, 0));
  EXPECT_FALSE(IsLineValid(1, 0, 0, 1, 0)); // progressive: no field 1
  EXPECT_TRUE(IsLineValid(1, 9, 0, 1, 1));  // 1080p60 as psf 30 on two links
  // A standard past the table reads row 0, the 1125 lines of 1080i.
  EXPECT_TRUE(IsLineValid(1, 60, 1, 0, 0));
  EXPECT_FALSE(IsLineValid(564, 60, 0, 1, 0));

  struct Case {
    uint32_t Std_UL;
    int Line_i;
    bool Blanking_B;
  };
  const Case Cases[] = {{2, 20, true},    {2, 21, false},  {2, 561, true},   {2, 1124, true},  {12, 583, true},
                        {4, 25, true},    {4, 26, false},  {4, 746, true},   {6, 22, true},    {6, 23, false},
                        {6, 335, true},   {6, 624, true},  {7, 19, true},    {7, 283, false},  {37, 22, true},
                        {37, 285, true},  {38, 1, false},  {0, 41, true},    {0, 42, false},   {0, 1122, true},
                        {26, 1125, true}, {49, 1, false},  {0, 0, false},    {0, 1126, false}, {100, 1, false}};
  for (const Case &C : Cases)
    EXPECT_EQ(BlankingLine(C.Std_UL, C.Line_i), C.Blanking_B) << C.Std_UL << " line " << C.Line_i;

  // Horizontal room for 1080p25 is 2640 - 1920 samples less 12, or 708; PAL gets (864 - 720) * 2
  // less 8, or 280. Vertical room is a full line in blanking and 0 on an active line, while -1
  // means that the standard has no ranges.
  EXPECT_EQ(AncLineSize(0, 100, 1, 0), 708);
  EXPECT_EQ(AncLineSize(6, 100, 1, 0), 280);
  EXPECT_EQ(AncLineSize(0, 10, 0, 0), 1920);
  EXPECT_EQ(AncLineSize(0, 100, 0, 0), 0);
  EXPECT_EQ(AncLineSize(6, 10, 0, 0), 1440);
  EXPECT_EQ(AncLineSize(37, 263, 0, 0), 1440);
  EXPECT_EQ(AncLineSize(9, 30, 0, 0), 1920);  // progressive ranges
  EXPECT_EQ(AncLineSize(9, 30, 0, 1), 0);     // psf ranges on two links
  EXPECT_EQ(AncLineSize(9, 570, 0, 1), 1920);
  EXPECT_EQ(AncLineSize(40, 1, 0, 0), -1);
  EXPECT_EQ(AncLineSize(49, 1, 0, 0), -1);
  EXPECT_EQ(AncLineSize(55, 1, 1, 0), 708); // row 0
  EXPECT_EQ(AncLineSize(55, 1, 0, 0), -1);
}

} // namespace
