/*
 * Checks the properties of the frame data formats, the line padding and access parameters derived
 * from them, and the low latency mode helpers. Format numbers are passed in raw, so gaps and
 * values past the end of the enum are tested like named ones. The size conversions come first,
 * because padding and access counts start from the byte length of a line. The access parameter
 * test reuses one set of output records across its calls, so its steps depend on their order.
 */
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Casts a raw number, so that values without an enum name can be passed as well.
_CORE_DATA_FORMAT F(uint32_t Value_UL) { return static_cast<_CORE_DATA_FORMAT>(Value_UL); }

TEST(CoreDataFormat, PixelsAndBytesConvertBothWays) {
  struct Case {
    uint32_t Format_UL;
    uint32_t Pixels_UL;
    uint32_t Bytes_UL;
  };
  // Each pixel count fills whole groups, so the conversion is exact in both directions. Padded
  // 10-bit 4:2:2 packs 3 pixels in 8 bytes, 1920 / 3 * 8 = 5120, while the big endian form without
  // padding takes 2.5 bytes per pixel, 4800. Planar 4:2:0 takes 1.5 bytes, 2880.
  const Case Cases[] = {
      {CORE_DF_YUV422_8, 1920, 3840},     {CORE_DF_YUV422_10, 1920, 5120},
      {CORE_DF_YUVK4224_8, 1920, 5760},   {CORE_DF_YUVK4444_10, 1920, 10240},
      {CORE_DF_PLANAR_YUV420_8, 1920, 2880}, {CORE_DF_PLANAR_NV12, 1920, 2880},
      {CORE_DF_RGB_24, 1280, 3840},       {CORE_DF_YUV422_10_BE, 1920, 4800},
      {CORE_DF_RGBA_PALETTE_8, 7, 7},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Format_UL);
    EXPECT_EQ(Core_TranslatePixelsToSize(F(C.Format_UL), C.Pixels_UL), C.Bytes_UL);
    EXPECT_EQ(Core_TranslateSizeToPixel(F(C.Format_UL), C.Bytes_UL), C.Pixels_UL);
  }
}

TEST(CoreDataFormat, PartialGroupsAndUnknownFormats) {
  // 1921 is not a multiple of the 3-pixel group, and the error value is returned instead of a
  // rounded size.
  EXPECT_EQ(Core_TranslatePixelsToSize(CORE_DF_YUV422_10, 1921), 0xFFFFFFFFu);
  // 5121 * 3 / 8 is 1920.375 and is rounded up. IP_TranslateSizeToPixel rounds down in the same
  // situation.
  EXPECT_EQ(Core_TranslateSizeToPixel(CORE_DF_YUV422_10, 5121), 1921u);
  // 31 is a gap between known formats, while 35 and above lie past the last named one.
  for (uint32_t Format_UL : {31u, 35u, 36u, 1000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(Format_UL);
    EXPECT_EQ(Core_TranslatePixelsToSize(F(Format_UL), 1920), 0u);
    EXPECT_EQ(Core_TranslateSizeToPixel(F(Format_UL), 1920), 0u);
    uint8_t Bytes_UB = 99, Pixels_UB = 99;
    Core_GetDataFormatFactors(F(Format_UL), &Bytes_UB, &Pixels_UB);
    EXPECT_EQ(Bytes_UB, 0);
    // The pixel factor stays at one so that it can still be divided by.
    EXPECT_EQ(Pixels_UB, 1);
    EXPECT_STREQ(Core_GetDataFormatName(F(Format_UL)), "Unknown");
  }
}

TEST(CoreDataFormat, ColumnsOfTheTable) {
  struct Case {
    uint32_t Format_UL;
    const char *pName_c;
    _CORE_SAMPLING Sampling_E;
    _CORE_BITS_PER_COMPONENT Depth_E;
    _CORE_COLOR_SPACE Space_E;
  };
  // The columns are independent of each other: 30 has no name but does have a sampling, a depth
  // and a colour space. A new format therefore needs an entry in each lookup.
  const Case Cases[] = {
      {0, "YUV 4:2:2 8-bit", CORE_SAMPLING_422, CORE_BPC_8, CORE_CS_YUV},
      {3, "YUVK 4:2:2:4 10-bit", CORE_SAMPLING_4224, CORE_BPC_10, CORE_CS_YUV},
      {9, "RGBA 32-bit", CORE_SAMPLING_4444, CORE_BPC_8, CORE_CS_RGB},
      {17, "RGB 64-bit", CORE_SAMPLING_4444, CORE_BPC_16, CORE_CS_RGB},
      {21, "ICtCp 4:2:2 10-bit", CORE_SAMPLING_422, CORE_BPC_10, CORE_CS_ICTCP},
      {28, "YUV 4:2:2 10-bit big endian no padding", CORE_SAMPLING_422, CORE_BPC_10, CORE_CS_YUV},
      {30, "Unknown", CORE_SAMPLING_420, CORE_BPC_8, CORE_CS_YUV},
      {32, "RGB 4:4:4 10-bit LSB-pad", CORE_SAMPLING_444, CORE_BPC_10, CORE_CS_RGB},
      // Known by name only: depth and colour space stop at 32.
      {33, "RGBA 4:4:4:4 10-bit LSB-pad", CORE_SAMPLING_4444, CORE_BPC_UNKNOWN, CORE_CS_UNKNOWN},
      {34, "RGBA 4:4:4:4 16-bit", CORE_SAMPLING_444, CORE_BPC_UNKNOWN, CORE_CS_UNKNOWN},
      {35, "Unknown", CORE_SAMPLING_UNKNOWN, CORE_BPC_UNKNOWN, CORE_CS_UNKNOWN},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Format_UL);
    EXPECT_STREQ(Core_GetDataFormatName(F(C.Format_UL)), C.pName_c);
    EXPECT_EQ(Core_DataFormatToColorSampling(F(C.Format_UL)), C.Sampling_E);
    EXPECT_EQ(Core_DataFormatToColorDepth(F(C.Format_UL)), C.Depth_E);
    EXPECT_EQ(Core_DataFormatToColorSpace(F(C.Format_UL)), C.Space_E);
  }
  EXPECT_STREQ(Core_GetSamplingName(CORE_SAMPLING_4444), "4:4:4:0");
  // A sampling that format 3 really has, yet the name lookup has no text for it.
  EXPECT_STREQ(Core_GetSamplingName(CORE_SAMPLING_4224), "unknown");
  EXPECT_STREQ(Core_GetSamplingName(static_cast<_CORE_SAMPLING>(77)), "unknown");
}

TEST(CoreDataFormat, FlagSetsOverTheWholeRange) {
  // Collects the formats below 40 for which the predicate holds. The range runs past 34, the last
  // named format, so a predicate that accepts an unknown number fails the comparison.
  auto Members = [](int (*pPredicate)(_CORE_DATA_FORMAT)) {
    std::vector<uint32_t> Set;
    for (uint32_t Format_UL = 0; Format_UL < 40; Format_UL++)
      if (pPredicate(F(Format_UL)))
        Set.push_back(Format_UL);
    return Set;
  };
  using V = std::vector<uint32_t>;
  // These are the planar 4:2:0 formats of the next line plus 22 to 27.
  EXPECT_EQ(Members(Core_DataFormatIsPlanar), (V{11, 12, 13, 14, 15, 16, 22, 23, 24, 25, 26, 27, 30}));
  EXPECT_EQ(Members(Core_DataFormatIsPlanar420), (V{11, 12, 13, 14, 15, 16, 30}));
  EXPECT_EQ(Members(Core_DataFormatIsPlanarMsb), (V{13, 15, 23, 25}));
  EXPECT_EQ(Members(Core_DataFormatIsInvertedPlanar), (V{11, 13, 14, 24, 25, 27}));
  // 33 and 34 are absent although their names say RGBA, so membership can't be read off the name.
  EXPECT_EQ(Members(Core_DataFormatHasAlpha), (V{1, 3, 5, 7, 9, 29}));
  EXPECT_EQ(Members(Core_DataFormatIs10Bit), (V{2, 3, 6, 7, 13, 14, 15, 16, 21, 22, 23, 24, 25, 28, 32}));
  EXPECT_EQ(Core_GetPlanarPlanUAndVHeightDivisor(CORE_DF_PLANAR_YVU420_8), 2u);
  EXPECT_EQ(Core_GetPlanarPlanUAndVHeightDivisor(CORE_DF_PLANAR_NV12), 1u);
  // The luma share of the frame: 1 of 1.5 bytes per pixel in 4:2:0 and 1 of 2 in 4:2:2. A packed
  // format has a single plane, hence 1.
  EXPECT_FLOAT_EQ(Core_DataFormatGetPlanarRatio(CORE_DF_PLANAR_YUV420_8), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(Core_DataFormatGetPlanarRatio(CORE_DF_PLANAR_YUV422_8), 0.5f);
  EXPECT_FLOAT_EQ(Core_DataFormatGetPlanarRatio(CORE_DF_YUV422_8), 1.0f);
}

// The padding is returned in pixels, not bytes, so 32 bytes of 8-bit 4:2:2 are 16 pixels. For 1928
// pixels the line is 112 bytes short of a multiple of 128; 112 modulo 64 is 48 bytes, or 24
// pixels. For 1922 pixels, 3844 bytes need 60 more to reach 3904, or 30 pixels.
TEST(CoreDataFormat, GraphicalPadding) {
  // 1920 pixels of 8-bit 4:2:2 are 3840 bytes, a multiple of 64.
  EXPECT_EQ(Core_ComputeGraphicalPaddingSize(CORE_DF_YUV422_8, 1920, 1080, 0, 1), 0u);
  // 1936 pixels are 3872 bytes, 32 past a multiple of 64: pad 32 bytes.
  EXPECT_EQ(Core_ComputeGraphicalPaddingSize(CORE_DF_YUV422_8, 1936, 1080, 0, 1), 16u);
  // With no alignment and align64 off, the same line is left as it is.
  EXPECT_EQ(Core_ComputeGraphicalPaddingSize(CORE_DF_YUV422_8, 1936, 1080, 0, 0), 0u);
  // 1928 pixels = 3856 bytes; with align64 the step to the alignment is
  // taken modulo 64, so the line grows to 3904 bytes.
  EXPECT_EQ(Core_ComputeGraphicalPaddingSize(CORE_DF_YUV422_8, 1928, 1080, 128, 1), 24u);
  // Without align64 a line that is already whole 16-byte units needs none.
  EXPECT_EQ(Core_ComputeGraphicalPaddingSize(CORE_DF_YUV422_8, 1928, 1080, 128, 0), 0u);
  // ... and one that is not gets a whole alignment step.
  EXPECT_EQ(Core_ComputeGraphicalPaddingSize(CORE_DF_YUV422_8, 1922, 1080, 64, 0), 30u);
  EXPECT_EQ(Core_ComputeGraphicalPaddingSize(CORE_DF_YUV422_8, 1920, 0, 64, 1), 0u);
}

TEST(CoreDataFormat, AdvlpParamsPerPlaneAndPadding) {
  uint32_t Size0_UL = 0, Size1_UL = 0, Size2_UL = 0, ExtraA_UL = 0, ExtraB_UL = 0;
  ADVLP_PARAM P0{}, P1{}, P2{};
  // The members are filled by position, and the two extra sizes sit between the first plane size
  // and the other two. The calls below share these targets, so a value left from an earlier call
  // would show up in a later check.
  _Core_FillAdvlpParamsOut Out_X{&Size0_UL, &ExtraA_UL, &ExtraB_UL, &Size1_UL, &Size2_UL, &P0, &P1, &P2};

  // Mode B with C: one access per 64 bytes, four addresses, change set of
  // two lines; the zero words become their defaults.
  _Core_FillAdvlpParamsIn In_X{};
  In_X.ModeB_B = 1;
  In_X.ModeC_B = 1;
  In_X.Lines_UL = 1080;
  In_X.PixelsPerLine_UL = 1920;
  In_X.DataFormat_UL = CORE_DF_YUV422_8;
  Core_FillADVLPParam(In_X, Out_X);
  EXPECT_EQ(P0.Word1_UL, 8u);
  EXPECT_EQ(P0.Word3_UL, 2u);
  // 1920 pixels are 3840 bytes, and 3840 / 64 is 60.
  EXPECT_EQ(P0.DDRAccessNb_UL, 60u);
  EXPECT_EQ(P0.LocalAddrNb_UL, 4u);
  // Two lines of change set for each of the 1080 lines.
  EXPECT_EQ(P0.ChangeSetLimit_UL, 2160u);

  // Planar 4:2:0 in three planes: a luma line of 1920 bytes, chroma lines
  // of 960 (half height, so twice the per-line average).
  In_X = {};
  // A word that is not zero is kept instead of being replaced by its default.
  In_X.Word1_UL = 3;
  In_X.PlanarPlanes_B = 1;
  In_X.ModeB_B = 1;
  In_X.Lines_UL = 1080;
  In_X.PixelsPerLine_UL = 1920;
  In_X.DataFormat_UL = CORE_DF_PLANAR_YUV420_8;
  Core_FillADVLPParam(In_X, Out_X);
  EXPECT_EQ(P0.Word1_UL, 3u);
  // 1920 / 64 is 30 for luma and 960 / 64 is 15 for each chroma plane.
  EXPECT_EQ(P0.DDRAccessNb_UL, 30u);
  EXPECT_EQ(P1.DDRAccessNb_UL, 15u);
  EXPECT_EQ(P2.DDRAccessNb_UL, 15u);

  // A line of 3856 bytes aligned to 64 with negative padding: R = 48.
  In_X = {};
  In_X.Lines_UL = 1080;
  In_X.PixelsPerLine_UL = 1928;
  In_X.Alignment_UL = 64;
  In_X.DataFormat_UL = CORE_DF_YUV422_8;
  Core_FillADVLPParam(In_X, Out_X);
  // 3856 bytes are 60 blocks of 64 and 16 bytes more, so a 61st access is needed; the missing 48
  // bytes are the R above.
  EXPECT_EQ(P0.DDRAccessNb_UL, 61u);
  EXPECT_EQ(P0.NegPaddingEn_UL, 1u);
  EXPECT_EQ(P0.PaddingLimit_UL, 1u);
  EXPECT_EQ(P0.NegPaddingSize_UL, 0u);

  // 72 bytes short of 128: the pad is rounded down to 64, one more access.
  In_X.LineSize_UL = 3896;
  // In_X is not cleared here, so the format and the 1928 pixels stay set while LineSize_UL gives
  // the line length in bytes.
  In_X.Lines_UL = 0;
  In_X.Alignment_UL = 128;
  Core_FillADVLPParam(In_X, Out_X);
  // 3896 + 64 is 3960 bytes, which take 62 accesses of 64.
  EXPECT_EQ(P0.DDRAccessNb_UL, 62u);
  EXPECT_EQ(P0.NegPaddingEn_UL, 1u);
  EXPECT_EQ(P0.PaddingLimit_UL, 0u);

  // 8 bytes short of 128 is too little to pad back: the line grows to the
  // alignment and the record keeps its zeros.
  In_X.LineSize_UL = 3960;
  In_X.TwoSizes_B = 1;
  In_X.MultiplierA_UL = 2;
  In_X.MultiplierB_UL = 3;
  Core_FillADVLPParam(In_X, Out_X);
  EXPECT_EQ(P0.NegPaddingEn_UL, 0u);
  // The previous call left 62 here, so zero shows that the record is cleared on each call.
  EXPECT_EQ(P0.DDRAccessNb_UL, 0u);
  // 3960 grows to 3968, which is 31 * 128, and the multipliers apply to the grown line.
  EXPECT_EQ(ExtraA_UL, 3968u * 2);
  EXPECT_EQ(ExtraB_UL, 3968u * 3);

  // Null outputs are skipped.
  Core_FillADVLPParam(In_X, _Core_FillAdvlpParamsOut{});
}

TEST(CoreLowLatency, DivisorsBuffersAndDualLinkStep) {
  struct Case {
    uint32_t Mode_UL;
    uint32_t Divisor_UL, Denominator_UL, Buffers_UL, DualLink_UL;
  };
  // The buffer count is twice the frame divisor: mode 3 divides by 8 and needs 16. Unknown modes
  // act like mode 0 with divisor 1 and 2 buffers, but their dual link step gives 0. Mode 3 also
  // steps to 0, while 1 and 2 move up by one.
  const Case Cases[] = {{0, 1, 1, 2, 1}, {1, 2, 1, 4, 2}, {2, 4, 2, 8, 3},
                        {3, 8, 4, 16, 0}, {4, 1, 1, 2, 1}, {5, 1, 1, 2, 0}, {0xFFFFFFFF, 1, 1, 2, 0}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Mode_UL);
    const auto Mode_E = static_cast<_CORE_LLM>(C.Mode_UL);
    EXPECT_EQ(LowLatencyFrameDivisor(Mode_E), C.Divisor_UL);
    EXPECT_EQ(LowLatencyDenominator(Mode_E), C.Denominator_UL);
    EXPECT_EQ(LowLatencyNumberOfBuffersOnBoard(Mode_E), C.Buffers_UL);
    EXPECT_EQ(Core_AdaptLowLatencyModeTo1080pDL(Mode_E, 1), C.DualLink_UL);
    // Without dual link the mode comes back unchanged, even an unknown one such as 0xFFFFFFFF.
    EXPECT_EQ(Core_AdaptLowLatencyModeTo1080pDL(Mode_E, 0), C.Mode_UL);
  }
}

} // namespace
