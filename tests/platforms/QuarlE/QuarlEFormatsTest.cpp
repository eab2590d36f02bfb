// The QuarlE board's format choices: conversion matrices, colorimetry of an
// input, the format combinations the capture handles, frame sizes.

#include "core/Boards/QuarlE/QuarlEFormats.h"

#include "ZephrinHD.h"

#include <gtest/gtest.h>

using namespace QuarlEFormats_NS;
using namespace CQuarlEDrvIF_NS;

TEST(QuarlEFormats, ConversionMatrixOfEachPair) {
  _CORE_CSC_MATRIX M_X{};
  // BT.709 YCbCr into an RGB buffer: rows (input offset, Cr, Y, Cb, output offset).
  ASSERT_EQ(1, FillCscMatrix(CORE_CE_YUV_709, 1, CORE_CS_RGB, &M_X));
  // Coefficients are scaled by 2^15 and truncated: 1.164 x 32768 = 38141.9 becomes 0x94FD, the Y
  // factor of all three rows. Negative words read as 18-bit two's complement, so 0x3BBA6 is
  // -17498, or -0.534 x 2^15.
  const uint32_t YUV709_TO_RGB[15] = {0x38000, 0xE581, 0x94FD, 0,       0,       0x3F000, 0x3BBA6, 0x94FD,
                                      0x3E4BD, 0,      0x38000, 0,      0x94FD,  0x10EB8, 0};
  for (uint32_t i = 0; i < 15; ++i)
    EXPECT_EQ(YUV709_TO_RGB[i], M_X.Words_UL[i]) << i;
  // The BT.2020 full-range luma row carries 0.226 x 2^15 truncated for red.
  ASSERT_EQ(1, FillCscMatrix(CORE_CE_BT2020_RGB_FULL, 1, CORE_CS_YUV, &M_X));
  // Word 6 is row 1, column 1, since a row holds five words. 0.226 x 32768 is 7405.57, so a change
  // from truncation to rounding would show here as 7406.
  EXPECT_EQ(7405u, M_X.Words_UL[6]);

  struct Row {
    uint32_t Encoding_UL;
    int Hd_i;
    uint32_t Space_UL;
    int Result_i;
    bool Written_B;
  };
  // Result 1 covers two outcomes, a matrix written or no conversion needed, so the result alone
  // does not tell a caller whether the matrix was filled. Result 0 means the pair has no matrix at
  // that resolution class.
  const Row ROWS[] = {
      {CORE_CE_YUV_709, 1, CORE_CS_YUV, 1, false},  // nothing to convert
      {CORE_CE_RGB_FULL, 0, CORE_CS_YUV, 1, true},
      {CORE_CE_RGB_FULL, 0, CORE_CS_RGB, 1, false},
      {CORE_CE_YUV_601, 0, CORE_CS_RGB, 1, true},
      {CORE_CE_YUV_601, 1, CORE_CS_RGB, 0, false},  // no SD matrix at HD
      {CORE_CE_YUV_709, 0, CORE_CS_RGB, 0, false},
      {CORE_CE_BT2020_YCBCR, 1, CORE_CS_RGB, 1, true},
      {CORE_CE_DCI_P3_RGB_D65, 1, CORE_CS_YUV, 0, false},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(testing::Message() << R.Encoding_UL << " hd " << R.Hd_i << " space " << R.Space_UL);
    _CORE_CSC_MATRIX Probe_X{};
    // The last word serves as a marker. A written matrix replaces it even when its own last word
    // is 0, as in the YCbCr to RGB case above; an untouched record keeps 0xDEAD.
    Probe_X.Words_UL[14] = 0xDEAD;
    EXPECT_EQ(R.Result_i, FillCscMatrix(R.Encoding_UL, R.Hd_i, R.Space_UL, &Probe_X));
    EXPECT_EQ(R.Written_B, Probe_X.Words_UL[14] != 0xDEAD);
  }
}

TEST(QuarlEFormats, ColorimetryFromTheAviInfoFrame) {
  struct Row {
    const char *pName_c;
    uint8_t Format_UB;
    uint32_t Width_UL, Height_UL, Rate_UL;
    uint8_t Version_UB, C_UB, Ec_UB, Q_UB, Yq_UB, Ace_UB;
    int Result_i;
    uint32_t Encoding_UL;
  };
  // Rows sit on the boundaries of the choice. For YCbCr with C at 1 or 2 the width decides: 1280
  // gives encoding 3, 1279 gives 2 even though C is 2. For RGB with Q at 0 the kind of format
  // decides: 1920x1080 gives 1, 1280x1024 gives 0.
  const Row ROWS[] = {
      {"YCbCr 720p is 709", 1, 1280, 720, 60, 2, 1, 0, 0, 0, 0, 1, 3},
      {"YCbCr 1279 wide is 601 whatever C says", 1, 1279, 720, 60, 2, 2, 0, 0, 0, 0, 1, 2},
      {"YCbCr full range", 1, 1920, 1080, 60, 2, 2, 0, 0, 1, 0, 1, 7},
      {"YCbCr YQ 2", 2, 1920, 1080, 60, 2, 2, 0, 0, 2, 0, 0, 0},
      {"RGB default range on a CE format", 0, 1920, 1080, 60, 2, 0, 0, 0, 0, 0, 1, 1},
      {"RGB default range on a PC format", 0, 1280, 1024, 60, 2, 0, 0, 0, 0, 0, 1, 0},
      {"RGB full", 0, 1920, 1080, 60, 2, 0, 0, 2, 0, 0, 1, 0},
      {"RGB Q 3", 0, 1920, 1080, 60, 2, 0, 0, 3, 0, 0, 0, 0},
      {"xvYCC 709", 1, 1920, 1080, 60, 2, 3, 1, 0, 0, 0, 1, 5},
      {"BT.2020 YCbCr", 2, 3840, 2160, 30, 2, 3, 6, 0, 0, 0, 1, 15},
      {"extended 4 on YCbCr", 1, 1920, 1080, 60, 2, 3, 4, 0, 0, 0, 0, 0},
      {"Adobe RGB", 0, 1920, 1080, 60, 2, 3, 4, 0, 0, 0, 1, 10},
      {"BT.2020 RGB on a CE format", 0, 3840, 2160, 30, 2, 3, 6, 0, 0, 0, 1, 14},
      {"EC 7 in a version 2 frame", 0, 1920, 1080, 60, 2, 3, 7, 0, 0, 1, 1, 0},
      {"DCI-P3 theater", 0, 4096, 2160, 24, 4, 3, 7, 0, 0, 1, 1, 17},
      {"RGB EC 0 extended", 0, 1920, 1080, 60, 2, 3, 0, 0, 0, 0, 0, 0},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.pName_c);
    RX_GET_CHANNEL_STATUS S_X{};
    S_X.ColorFormat_UB = R.Format_UB;
    S_X.FrameRate_UB = static_cast<uint8_t>(R.Rate_UL);
    S_X.pWord_UL[2] = R.Width_UL;
    S_X.pWord_UL[4] = R.Height_UL;
    RX_AVI_INFOFRAME A_X{};
    A_X.pByte_UB[1] = R.Version_UB;
    // An AVI data byte n lands at index n + 2, right after the three header bytes with no checksum
    // between: C is in data byte 2, EC and Q in 3, YQ in 5 and ACE in 14.
    A_X.pByte_UB[4] = static_cast<uint8_t>(R.C_UB << 6);
    A_X.pByte_UB[5] = static_cast<uint8_t>(R.Ec_UB << 4 | R.Q_UB << 2);
    A_X.pByte_UB[7] = static_cast<uint8_t>(R.Yq_UB << 6);
    A_X.pByte_UB[16] = static_cast<uint8_t>(R.Ace_UB << 4);
    // The start value 99 is no expected encoding. Refused rows expect 0, so the output is
    // overwritten on failure too and a caller must look at the result first.
    uint32_t Encoding_UL = 99;
    EXPECT_EQ(R.Result_i, GetColorimetry(S_X, A_X, &Encoding_UL));
    EXPECT_EQ(R.Encoding_UL, Encoding_UL);
  }
}

TEST(QuarlEFormats, CaptureCombinationsSizesAndCodes) {
  struct Row {
    uint32_t Sampling_UL, Depth_UL, Space_UL;
    int Ok_i;
  };
  // At depth code 2, 4:2:2 passes with YCbCr but not with RGB, and 4:4:4 is refused with YCbCr.
  for (const Row &R : {Row{CORE_SAMPLING_4444, 1, CORE_CS_YUV, 1}, Row{CORE_SAMPLING_444, 1, CORE_CS_RGB, 1},
                       Row{CORE_SAMPLING_422, 2, CORE_CS_YUV, 1}, Row{CORE_SAMPLING_422, 2, CORE_CS_RGB, 0},
                       Row{CORE_SAMPLING_444, 2, CORE_CS_YUV, 0}, Row{CORE_SAMPLING_420, 1, CORE_CS_YUV, 1},
                       Row{CORE_SAMPLING_4444, 4, CORE_CS_RGB, 1}}) {
    RX_CHANNEL_START_PARAM P_X{};
    P_X.Sampling_UL = R.Sampling_UL;
    P_X.ColorDepth_UL = R.Depth_UL;
    P_X.ColorSpace_UL = R.Space_UL;
    EXPECT_EQ(R.Ok_i, ParamsAreConsistent(P_X)) << R.Sampling_UL << " " << R.Depth_UL << " " << R.Space_UL;
  }
  // 10-bit 4:2:2 packs 6 pixels in 16 bytes: 1920 x 1080 / 6 x 16 = 5529600. The next two are 3
  // and 1.5 bytes a pixel.
  EXPECT_EQ(5529600u, FrameBytes(ZEP_BUFPACK_VIDEO_YUV422_10, 1920, 1080));
  EXPECT_EQ(6220800u, FrameBytes(ZEP_BUFPACK_VIDEO_RGB_24, 1920, 1080));
  EXPECT_EQ(3110400u, FrameBytes(ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8, 1920, 1080));
  // A packing without a size here answers 0, which a caller must not take for a buffer size.
  EXPECT_EQ(0u, FrameBytes(ZEP_BUFPACK_VIDEO_YUV444_10, 1920, 1080));
  // Both dimensions must reach their limit: one line or one pixel less falls back to mapping 0.
  EXPECT_EQ(1u, SelectBufferMapping(3840, 2160));
  EXPECT_EQ(0u, SelectBufferMapping(3840, 2159));
  EXPECT_EQ(0u, SelectBufferMapping(3839, 2160));
  EXPECT_EQ(uint32_t(CORE_SAMPLING_420), GetSampling(3));
  EXPECT_EQ(uint32_t(CORE_SAMPLING_UNKNOWN), GetSampling(4));
  EXPECT_EQ(5u, GetBitsPerComponent(4));
  EXPECT_DOUBLE_EQ(148.5, PixelClockMHz(148500000));
}
