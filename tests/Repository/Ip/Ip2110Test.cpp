/*
 * Checks the table of video standards, the lookups into it and the small value conversions around
 * it. The table is walked by index, and each row is fed back through the lookup by
 * characteristics, so row order, names and lookup have to agree. Further tests search by raster
 * and by measured frame size and period, where the nearest period within a tolerance wins. The
 * conversion tests cover valid values and the fixed answers given for values outside an enum.
 */
#include "Repository/Ip/Ip2110.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The enum value doubles as the row index, so inserting or moving a row without changing the enum
// breaks this test.
TEST(Ip2110Table, RowsAreInStandardOrderAndConsistent) {
  for (int Std = 0; Std < IP_VIDEOSTD_NB; ++Std) {
    const auto *pRow = IP_GetVidStdCharacteristics(static_cast<IP_2110_20_VIDEOSTD>(Std));
    ASSERT_NE(pRow, nullptr);
    EXPECT_EQ(pRow->VideoStd_E, static_cast<uint32_t>(Std));
    EXPECT_EQ(pRow->Field1Lines + pRow->Field2Lines, pRow->TotalLines) << Std;
    EXPECT_EQ(pRow->Field1ActiveLines + pRow->Field2ActiveLines, pRow->ActiveLines) << Std;
    // The name spells the raster.
    const std::string Name = IP_GetVideoStdName(static_cast<IP_2110_20_VIDEOSTD>(Std));
    // Position 0 is required: the name has to begin with width x height, as in "1920x1080p60".
    EXPECT_EQ(Name.find(std::to_string(pRow->ActiveSamples) + "x" + std::to_string(pRow->ActiveLines)), 0u) << Name;
    EXPECT_NE(Name.find(pRow->Progressive_B ? 'p' : 'i'), std::string::npos) << Name;
    // The standard is found again from its own characteristics, unless an
    // earlier row has the same ones.
    const auto Found = IP_GetStdFromCharacteristics(pRow->ActiveSamples, pRow->ActiveLines, pRow->Progressive_B,
                                                    pRow->FrameRate, pRow->Clock1001_B);
    // The search returns the first matching row, so a row whose characteristics repeat an earlier
    // one comes back with the lower index. NONE is ruled out separately, so the test does not
    // depend on how its value compares with Std.
    EXPECT_LE(Found, Std);
    EXPECT_NE(Found, IP_VIDEOSTD_NONE);
  }
}

TEST(Ip2110Table, OutOfRangeStandards) {
  // IP_VIDEOSTD_NB is the count used as the loop bound above, which makes it the first index past
  // the table.
  EXPECT_EQ(IP_GetVidStdCharacteristics(IP_VIDEOSTD_NB), nullptr);
  EXPECT_EQ(IP_GetVidStdCharacteristics(IP_VIDEOSTD_NONE), nullptr);
  // Row 44 is read further down, and 45 already has no name. The name lookup answers with a
  // printable text where the row lookup answers null.
  EXPECT_STREQ(IP_GetVideoStdName(static_cast<IP_2110_20_VIDEOSTD>(45)), "UNKNOWN");
  EXPECT_STREQ(IP_GetVideoStdName(IP_VIDEOSTD_NONE), "UNKNOWN");
  EXPECT_STREQ(IP_GetVideoStdName(IP_VIDEOSTD_4096x2160p60), "4096x2160p60");
  EXPECT_STREQ(IP_GetVideoStdName(IP_VIDEOSTD_720x480i59), "720x480i59");
}

TEST(Ip2110Table, RasterLookups) {
  struct Case {
    uint32_t Width, Height;
    int Progressive;
    // Frames per second, also for interlaced rasters, whose names count fields: 30 with Clock1001
    // set is 1920x1080i59, since 60 fields / 1.001 is about 59.94.
    uint32_t Rate;
    // Divides the nominal rate by 1.001, so 48 finds the p47 standard.
    int Clock1001;
    IP_2110_20_VIDEOSTD Expected;
  };
  // The match is exact. Rate 61 does not fall back to 60, and 1280x720 is not found as interlaced.
  const Case Cases[] = {
      {1920, 1080, 0, 30, 1, IP_VIDEOSTD_1920x1080i59},
      {1920, 1080, 1, 30, 1, IP_VIDEOSTD_1920x1080p29},
      {1920, 1080, 1, 30, 0, IP_VIDEOSTD_1920x1080p30},
      {1280, 720, 0, 50, 0, IP_VIDEOSTD_NONE},
      {720, 576, 0, 25, 0, IP_VIDEOSTD_720x576i50},
      {720, 487, 0, 30, 1, IP_VIDEOSTD_720x487i59},
      {4096, 2160, 1, 48, 1, IP_VIDEOSTD_4096x2160p47},
      {3840, 2160, 1, 60, 0, IP_VIDEOSTD_3840x2160p60},
      {1920, 1080, 1, 61, 0, IP_VIDEOSTD_NONE},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(IP_GetStdFromCharacteristics(C.Width, C.Height, C.Progressive, C.Rate, C.Clock1001), C.Expected)
        << C.Width << "x" << C.Height << " p" << C.Progressive << " " << C.Rate << "/" << C.Clock1001;
}

TEST(Ip2110Table, KeepsTheProgrammedSyncStartsOfOddRows) {
  // These rows carry the sync start of another total width; the board is
  // programmed with them as they are.
  EXPECT_EQ(GL_pIpVideoStandardCharacteristics_X[20].HSyncStart, 2558u);
  // The sync start, 2558, lies beyond this total of 2200, so a check that sync falls inside the
  // line would reject the row.
  EXPECT_EQ(GL_pIpVideoStandardCharacteristics_X[20].TotalSamples, 2200u);
  EXPECT_EQ(GL_pIpVideoStandardCharacteristics_X[23].HSyncStart, 2008u);
  EXPECT_EQ(GL_pIpVideoStandardCharacteristics_X[44].HSyncStart, 5116u);
  // 594000000 / 1.001 without the fraction.
  EXPECT_EQ(GL_pIpVideoStandardCharacteristics_X[33].PixelClock, 593406593u);
}

// A standard is found from the bytes per frame, which must match exactly, and the frame period,
// which may be off by a small tolerance. The scan type separates standards that share both, such
// as i50 and p25 at 40000 us.
TEST(Ip2110HwMeasures, FindsTheNearestStandard) {
  struct Case {
    uint32_t Bytes, PeriodUs;
    int Progressive;
    int Found;
    IP_2110_20_VIDEOSTD Std;
    IP_2110_20_DEPTH Depth;
  };
  // 8-bit 4:2:2 takes 2 bytes per pixel, 4147200 in all. The 10-bit row uses 5184000, which is 2.5
  // bytes per pixel, so the byte count also decides the depth.
  const uint32_t Frame1080x8 = 1920 * 1080 * 2;
  // One byte too many finds nothing, even with a good period. At 16600 us the 16667 us row is 67
  // us away. The period 0xFFFFFFF0 plus 50 would wrap to 34 in 32 bits, and has to match nothing
  // as well.
  const Case Cases[] = {
      // 16670 us: row 15 (16683) is 13 us away, row 16 (16667) only 3.
      {Frame1080x8, 16670, 1, 1, IP_VIDEOSTD_1920x1080p60, IP_2110_20_DEPTH_8BIT},
      // 16675 us: both 8 us away; the first row wins.
      {Frame1080x8, 16675, 1, 1, IP_VIDEOSTD_1920x1080p59, IP_2110_20_DEPTH_8BIT},
      {5184000, 16670, 1, 1, IP_VIDEOSTD_1920x1080p60, IP_2110_20_DEPTH_10BIT},
      {Frame1080x8 + 1, 16670, 1, 0, IP_VIDEOSTD_NONE, IP_2110_20_DEPTH_8BIT},
      {Frame1080x8, 40000, 0, 1, IP_VIDEOSTD_1920x1080i50, IP_2110_20_DEPTH_8BIT},
      {Frame1080x8, 40000, 1, 1, IP_VIDEOSTD_1920x1080p25, IP_2110_20_DEPTH_8BIT},
      // Outside the 50 us window of every 1080 row.
      {Frame1080x8, 16600, 1, 0, IP_VIDEOSTD_NONE, IP_2110_20_DEPTH_8BIT},
      // A period below the tolerance matches nothing rather than wrapping.
      {Frame1080x8, 10, 1, 0, IP_VIDEOSTD_NONE, IP_2110_20_DEPTH_8BIT},
      {Frame1080x8, 0xFFFFFFF0u, 1, 0, IP_VIDEOSTD_NONE, IP_2110_20_DEPTH_8BIT},
      {720 * 487 * 2, 33367, 0, 1, IP_VIDEOSTD_720x487i59, IP_2110_20_DEPTH_8BIT},
  };
  for (const auto &C : Cases) {
    // Starts from a real standard, so a miss has to overwrite it with NONE to pass.
    IP_2110_20_VIDEOSTD Std = IP_VIDEOSTD_3840x2160p60;
    IP_2110_20_SAMPLING Sampling = static_cast<IP_2110_20_SAMPLING>(7);
    IP_2110_20_DEPTH Depth = static_cast<IP_2110_20_DEPTH>(7);
    EXPECT_EQ(IP_GetVideoStdFromHwMeasures(C.Bytes, C.PeriodUs, C.Progressive, &Std, &Sampling, &Depth), C.Found)
        << C.Bytes << " " << C.PeriodUs;
    EXPECT_EQ(Std, C.Std) << C.Bytes << " " << C.PeriodUs;
    // After a miss the sampling and depth are not checked, so the Depth column of those rows has
    // no effect.
    if (C.Found) {
      EXPECT_EQ(Sampling, IP_2110_20_SAMPLING_YCBCR_422);
      EXPECT_EQ(Depth, C.Depth);
    }
  }
  // Every output is optional.
  EXPECT_EQ(IP_GetVideoStdFromHwMeasures(Frame1080x8, 16670, 1, nullptr, nullptr, nullptr), 1);
}

TEST(Ip2110Values, ConversionsAndOutOfRange) {
  EXPECT_EQ(IP_VideoDepthToValue(IP_2110_20_DEPTH_8BIT), 8u);
  EXPECT_EQ(IP_VideoDepthToValue(IP_2110_20_DEPTH_10BIT), 10u);
  EXPECT_EQ(IP_VideoDepthToValue(static_cast<IP_2110_20_DEPTH>(2)), 0u);
  // Bytes per sample: 16 bits are 2 and 24 bits are 3.
  EXPECT_EQ(IP_AudioFormatEnumToValue(IP_2110_30_AUDIO_FORMAT_L16), 2u);
  EXPECT_EQ(IP_AudioFormatEnumToValue(IP_2110_30_AUDIO_FORMAT_L24), 3u);
  EXPECT_EQ(IP_AudioFormatEnumToValue(static_cast<IP_2110_30_AUDIO_FORMAT>(-1)), 0u);
  EXPECT_EQ(IP_AudioSamplingRateEnumToValue(IP_2110_30_AUDIO_SAMPLING_RATE_48K), 48000u);
  EXPECT_EQ(IP_AudioSamplingRateEnumToValue(IP_2110_30_AUDIO_SAMPLING_RATE_96K), 96000u);
  EXPECT_EQ(IP_AudioSamplingRateEnumToValue(static_cast<IP_2110_30_AUDIO_SAMPLING_RATE>(2)), 0u);
  // The packet time is in microseconds, so 1 ms gives 1000.
  EXPECT_EQ(IP_AudioPacketTimeEnumToValue(IP_2110_30_AUDIO_PACKET_TIME_1MS), 1000u);
  EXPECT_EQ(IP_AudioPacketTimeEnumToValue(IP_2110_30_AUDIO_PACKET_TIME_125US), 125u);
  EXPECT_EQ(IP_AudioPacketTimeEnumToValue(static_cast<IP_2110_30_AUDIO_PACKET_TIME>(2)), 0u);
  EXPECT_FALSE(IP_DataFormatIs10Bit(IP_DATA_FORMAT_8BIT_422));
  EXPECT_TRUE(IP_DataFormatIs10Bit(IP_DATA_FORMAT_10BIT_422));
  EXPECT_FALSE(IP_DataFormatHasAlpha(IP_DATA_FORMAT_10BIT_422));
}

TEST(Ip2110Values, DataFormatSizes) {
  struct Case {
    int Format;
    uint32_t Pixels, Size;
  };
  // Format 1 packs 3 pixels in 8 bytes: 1920 / 3 * 8 is 5120, while 1000 pixels leave a partial
  // group and give 0xFFFFFFFF. Format 0 refuses an odd count in the same way. An unknown format
  // gives 0, so the two failures can be told apart.
  const Case ToSize[] = {
      {1, 1920, 5120}, {1, 1000, 0xFFFFFFFFu}, {0, 1920, 3840}, {0, 1921, 0xFFFFFFFFu}, {2, 1920, 0}, {-1, 6, 0},
      {1, 0, 0},
  };
  for (const auto &C : ToSize)
    EXPECT_EQ(IP_TranslatePixelsToSize(static_cast<IP_DATA_FORMAT>(C.Format), C.Pixels), C.Size)
        << C.Format << " " << C.Pixels;
  // Here the Pixels field holds the byte count and Size the expected pixels. Partial groups are
  // rounded down instead of refused: 5127 * 3 / 8 is 1922.6 and gives 1922.
  const Case ToPixels[] = {{0, 3840, 1920}, {0, 3841, 1920}, {1, 5120, 1920}, {1, 5127, 1922}, {2, 5120, 0}};
  for (const auto &C : ToPixels)
    EXPECT_EQ(IP_TranslateSizeToPixel(static_cast<IP_DATA_FORMAT>(C.Format), C.Pixels), C.Size)
        << C.Format << " " << C.Pixels;

  // Both start at 9, so the values for the unknown format must have been written.
  uint8_t Bytes = 9, Pixels = 9;
  IP_GetDataFormatFactors(static_cast<IP_DATA_FORMAT>(5), &Bytes, &Pixels);
  EXPECT_EQ(Bytes, 0);
  // One rather than zero keeps the pixel factor usable as a divisor when the format is unknown.
  EXPECT_EQ(Pixels, 1);
  IP_GetDataFormatFactors(IP_DATA_FORMAT_10BIT_422, &Bytes, &Pixels);
  EXPECT_EQ(Bytes, 8);
  EXPECT_EQ(Pixels, 3);
}

TEST(Ip2110Values, Names) {
  EXPECT_STREQ(IP_GetSamplingName(IP_2110_20_SAMPLING_YCBCR_422), "YUV 4:2:2");
  EXPECT_STREQ(IP_GetSamplingName(static_cast<IP_2110_20_SAMPLING>(1)), "UNKNOWN");
  EXPECT_STREQ(IP_GetDepthName(IP_2110_20_DEPTH_8BIT), "8-bit");
  EXPECT_STREQ(IP_GetDepthName(IP_2110_20_DEPTH_10BIT), "10-bit");
  EXPECT_STREQ(IP_GetDepthName(static_cast<IP_2110_20_DEPTH>(2)), "UNKNOWN");
  EXPECT_STREQ(IP_GetColorimetryName(IP_2110_20_COLORIMETRY_BT709), "BT709");
  EXPECT_STREQ(IP_GetColorimetryName(static_cast<IP_2110_20_COLORIMETRY>(-3)), "UNKNOWN");
  EXPECT_STREQ(IP_GetTcsName(IP_2110_20_TCS_SDR), "SDR");
  EXPECT_STREQ(IP_GetTcsName(static_cast<IP_2110_20_TRANSFER_CHARACTERISTICS>(1)), "UNKNOWN");
}

} // namespace
