/*
 * Checks how CVESA_DisplayPort_Standard turns the two MISC bytes of a DisplayPort stream into a
 * colour encoding, bit depth and colour space. One table of byte pairs drives the pair lookup and
 * both encoding conversions, so their answers must agree. Further tests cover unknown pairs, a
 * null output and the lookups that take one value. Status 0 means success; 6 means an unknown
 * pair, a known pair without a core encoding, or a null output.
 */
#include "Repository/Display/VESA_DisplayPort_Standard.h"

#include <gtest/gtest.h>

namespace {

using VESA_DisplayPort_Standard_NS::CVESA_DisplayPort_Standard;

TEST(DpMsaMisc, DecodesMiscBytes) {
  const CVESA_DisplayPort_Standard Dp;
  struct Case {
    uint8_t Misc0, Misc1;
    unsigned int Status;
    _CORE_COLOR_ENCODING Core;
    _DP_COLOR_ENCODING Dp;
    _CORE_BITS_PER_COMPONENT Bpc;
    _CORE_COLOR_SPACE Space;
  };
  // Bits 5 to 7 of MISC0 are the depth code: 0x7C is 011 11100, code 3, 12 bits. MISC1 0x7F in
  // that row shows that its bits 0 to 6 do not change the format.
  const Case Cases[] = {
      // Bit 0 (clock mode) does not change the format.
      {0x21, 0x00, 0, CORE_CE_RGB_FULL, DP_COLOR_ENCODING_RGB_VESA, CORE_BPC_8, CORE_CS_RGB},
      {0x00, 0x00, 0, CORE_CE_RGB_FULL, DP_COLOR_ENCODING_RGB_VESA, CORE_BPC_6, CORE_CS_RGB},
      {0x48, 0x00, 0, CORE_CE_RGB_LIMITED, DP_COLOR_ENCODING_RGB_CEA, CORE_BPC_10, CORE_CS_RGB},
      {0x2A, 0x00, 0, CORE_CE_YUV_601, DP_COLOR_ENCODING_YCBCR_601_CEA, CORE_BPC_8, CORE_CS_YUV},
      {0x7C, 0x7F, 0, CORE_CE_YUV_709, DP_COLOR_ENCODING_YCBCR_709_CEA, CORE_BPC_12, CORE_CS_YUV},
      {0x82, 0x00, 0, CORE_CE_XVYCC_601, DP_COLOR_ENCODING_XVYCC_601, CORE_BPC_16, CORE_CS_YUV},
      {0x95, 0x00, 0, CORE_CE_XVYCC_709, DP_COLOR_ENCODING_XVYCC_709, CORE_BPC_16, CORE_CS_YUV},
      {0x18, 0x00, 0, CORE_CE_ADOBE_RGB, DP_COLOR_ENCODING_ADOBE_RGB, CORE_BPC_6, CORE_CS_RGB},
      // Known pairs without a core encoding.
      {0x26, 0x00, 6, CORE_CE_NONE, DP_COLOR_ENCODING_RGB_WIDE_GAMUT_FIXED, CORE_BPC_8, CORE_CS_RGB},
      {0x96, 0x00, 6, CORE_CE_NONE, DP_COLOR_ENCODING_RGB_WIDE_GAMUT_FLOAT, CORE_BPC_16, CORE_CS_RGB},
      {0x20, 0x80, 6, CORE_CE_NONE, DP_COLOR_ENCODING_Y_ONLY, CORE_BPC_8, CORE_CS_YUV},
      {0x8E, 0x00, 6, CORE_CE_NONE, DP_COLOR_ENCODING_DCI_P3, CORE_BPC_16, CORE_CS_RGB},
      {0x3E, 0x00, 6, CORE_CE_NONE, DP_COLOR_ENCODING_COLOR_PROFILE, CORE_BPC_8, CORE_CS_UNKNOWN},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "MISC0 " << int(C.Misc0) << " MISC1 " << int(C.Misc1));
    // Starts with an encoding that no row expects, so a write on failure would show.
    _CORE_COLOR_ENCODING Core = CORE_CE_DCI_P3_RGB_THEATER;
    EXPECT_EQ(Dp.GetDvColorEncoding(C.Misc0, C.Misc1, &Core), C.Status);
    EXPECT_EQ(Core, C.Status == 0 ? C.Core : CORE_CE_DCI_P3_RGB_THEATER); // written only on success
    const auto *pFormat = Dp.FindEncodingFormat(C.Misc0, C.Misc1);
    ASSERT_NE(pFormat, nullptr);
    EXPECT_EQ(pFormat->DpColorEncoding_E, C.Dp);
    EXPECT_EQ(pFormat->BitPerComponent_E, C.Bpc);
    EXPECT_EQ(pFormat->ColorSpace_E, C.Space);
    EXPECT_EQ(Dp.GetDvColorEncodingInternal(C.Dp), C.Core);
  }
}

TEST(DpMsaMisc, UnknownPairsAndNullOutput) {
  const CVESA_DisplayPort_Standard Dp;
  _CORE_COLOR_ENCODING Core = CORE_CE_DCI_P3_RGB_THEATER;
  EXPECT_EQ(Dp.GetDvColorEncoding(0x2A, 0x80, &Core), 6u); // 4:2:2 with the Y-only bit
  EXPECT_EQ(Dp.GetDvColorEncoding(0xA0, 0x00, &Core), 6u); // reserved depth
  EXPECT_EQ(Dp.GetDvColorEncoding(0x0A, 0x00, &Core), 6u); // 6-bit YCbCr is not a format
  EXPECT_EQ(Core, CORE_CE_DCI_P3_RGB_THEATER);
  // 0x20 is the same format as 0x21, which succeeds above, so the null pointer alone causes this
  // 6.
  EXPECT_EQ(Dp.GetDvColorEncoding(0x20, 0x00, nullptr), 6u);

  // The table holds 62 MISC0 patterns; bit 0 doubles each.
  int Known = 0;
  // Both MISC1 values are tried because the Y-only format needs bit 7, as in 0x20 with 0x80.
  for (int Misc0 = 0; Misc0 < 256; ++Misc0)
    for (int Misc1 : {0x00, 0x80})
      Known += Dp.FindEncodingFormat(static_cast<uint8_t>(Misc0), static_cast<uint8_t>(Misc1)) != nullptr;
  EXPECT_EQ(Known, 124);
}

TEST(DpMsaMisc, SingleFieldLookups) {
  const CVESA_DisplayPort_Standard Dp;
  struct Depth {
    uint8_t Misc0;
    _CORE_BITS_PER_COMPONENT Bpc;
  };
  // 0x5E is 010 11110, depth code 2, so 10 bits whatever the lower bits say. 0xA0 and 0xE0 carry
  // codes 5 and 7, which have no depth.
  const Depth Depths[] = {{0x00, CORE_BPC_6},  {0x3F, CORE_BPC_8},        {0x5E, CORE_BPC_10},
                          {0x7F, CORE_BPC_12}, {0x9E, CORE_BPC_16},       {0xA0, CORE_BPC_UNKNOWN},
                          {0xE0, CORE_BPC_UNKNOWN}};
  for (const auto &D : Depths)
    EXPECT_EQ(Dp.Misc0ToBitPerComponent(D.Misc0), D.Bpc) << std::hex << int(D.Misc0);
  EXPECT_EQ(Dp.GetColorSpace(DP_COLOR_ENCODING_Y_ONLY), CORE_CS_YUV);
  // Values outside the mapped encodings, here 12 and then all ones, must give unknown or none.
  EXPECT_EQ(Dp.GetColorSpace(static_cast<_DP_COLOR_ENCODING>(12)), CORE_CS_UNKNOWN);
  EXPECT_EQ(Dp.GetDvColorEncodingInternal(static_cast<_DP_COLOR_ENCODING>(12)), CORE_CE_NONE);
  EXPECT_EQ(Dp.GetDvColorEncodingInternal(static_cast<_DP_COLOR_ENCODING>(0xFFFFFFFFu)), CORE_CE_NONE);
}

} // namespace
