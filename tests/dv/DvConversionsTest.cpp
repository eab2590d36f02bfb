// The DV converters, predicates, size helpers, infoframe decoders and text
// names, each as a table of inputs and answers.

#include "core/Dv/DvConversions.h"

#include "ZephrinHD.h"
#include "Repository/Video/CoreDataFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace DvConversions_NS;

namespace {
// Expected from several converters for an input with no counterpart in the other numbering. It is
// not a common rule: DigitalMode answers 0 for an unknown mode, ZEP2CORE_CS answers 3 and
// ZEP2HDMI_VideoStd answers 41, so a new row needs the fallback of its own function.
constexpr uint32_t NONE = 0xFFFFFFFF;
}

// All converters are called through one pointer type, so only functions that take and return a
// plain uint32_t fit the table. Many rows sit at the edges of a range or at a gap in it. In the
// DVI colour space numbering 11 is such a gap: 10 and 12 convert, 11 gives NONE.
TEST(DvConversions, ConverterTable) {
  using Fn_T = uint32_t (*)(uint32_t);
  const struct {
    // Spelled out beside the pointer because a function pointer carries no name that a failure
    // message could print.
    const char *pName_c;
    Fn_T Fn;
    uint32_t In_UL, Out_UL;
  } Cases[] = {
      {"DigitalMode", DigitalMode, ZEP_DV_MODE_DISPLAYPORT, 1},
      {"DigitalMode", DigitalMode, ZEP_DV_MODE_DVI_A_DEPRECATED, 0},
      {"DigitalMode", DigitalMode, 5, 0},
      {"DVI2ZEP_DviMode", DVI2ZEP_DviMode, 1, ZEP_DV_MODE_HDMI},
      {"DVI2ZEP_DviMode", DVI2ZEP_DviMode, 2, ZEP_DV_MODE_DISPLAYPORT},
      {"DVI2ZEP_DviMode", DVI2ZEP_DviMode, 3, NONE},
      {"ZEP2DVI_Mode", ZEP2DVI_Mode, ZEP_DV_MODE_HDMI, 1},
      {"ZEP2DVI_Mode", ZEP2DVI_Mode, ZEP_DV_MODE_ANALOG_COMPONENT_VIDEO_DEPRECATED, NONE},
      {"ZEP2DVI_Mode", ZEP2DVI_Mode, 5, NONE},
      {"ZEP2DVI_CS", ZEP2DVI_CS, ZEP_DV_CS_BT2020_YCCBCCRC, 12},
      {"ZEP2DVI_CS", ZEP2DVI_CS, ZEP_DV_CS_BT2020_RGB_LIMITED, 14},
      {"ZEP2DVI_CS", ZEP2DVI_CS, ZEP_DV_CS_DCI_P3_RGB_THEATER, 17},
      {"ZEP2DVI_CS", ZEP2DVI_CS, 17, NONE},
      {"DVI2ZEP_CS", DVI2ZEP_CS, 10, ZEP_DV_CS_ADOBE_RGB},
      {"DVI2ZEP_CS", DVI2ZEP_CS, 11, NONE},
      {"DVI2ZEP_CS", DVI2ZEP_CS, 12, ZEP_DV_CS_BT2020_YCCBCCRC},
      {"DVI2ZEP_CS", DVI2ZEP_CS, 17, ZEP_DV_CS_DCI_P3_RGB_THEATER},
      {"DVI2ZEP_CS", DVI2ZEP_CS, 18, NONE},
      {"ZEP2CORE_CS", ZEP2CORE_CS, ZEP_DV_CS_RGB_LIMITED, CORE_CS_RGB},
      {"ZEP2CORE_CS", ZEP2CORE_CS, ZEP_DV_CS_BT2020_YCCBCCRC, CORE_CS_YUV},
      {"ZEP2CORE_CS", ZEP2CORE_CS, ZEP_DV_CS_BT2020_RGB_FULL, CORE_CS_RGB},
      {"ZEP2CORE_CS", ZEP2CORE_CS, ZEP_DV_CS_BT2020_YCBCR, CORE_CS_YUV},
      {"ZEP2CORE_CS", ZEP2CORE_CS, ZEP_DV_CS_DCI_P3_RGB_THEATER, CORE_CS_RGB},
      {"ZEP2CORE_CS", ZEP2CORE_CS, 17, 3},
      {"DVI2ZEP_Mode3D", DVI2ZEP_Mode3D, 3, 3},
      {"DVI2ZEP_Mode3D", DVI2ZEP_Mode3D, 4, NONE},
      {"DVI2ZEP_AudioType", DVI2ZEP_AudioType, 4, 4},
      {"DVI2ZEP_AudioType", DVI2ZEP_AudioType, 5, NONE},
      {"ZEP2Core_DvSamplingToColorSampling", ZEP2Core_DvSamplingToColorSampling, 3, 4},
      {"ZEP2Core_DvSamplingToColorSampling", ZEP2Core_DvSamplingToColorSampling, 7, 2},
      {"ZEP2Core_DvSamplingToColorSampling", ZEP2Core_DvSamplingToColorSampling, 12, 1},
      {"ZEP2Core_DvSamplingToColorSampling", ZEP2Core_DvSamplingToColorSampling, 13, 5},
      {"ZEP2Core_DvSamplingToColorDepth", ZEP2Core_DvSamplingToColorDepth, 8, 0},
      {"ZEP2Core_DvSamplingToColorDepth", ZEP2Core_DvSamplingToColorDepth, 12, 4},
      {"ZEP2Core_DvSamplingToColorDepth", ZEP2Core_DvSamplingToColorDepth, 13, 5},
      {"DVI2ZEP_DvStd", DVI2ZEP_DvStd, 6, ZEP_DV_STD_DMT},
      {"DVI2ZEP_DvStd", DVI2ZEP_DvStd, 7, NONE},
      {"ZEP2DVI_DvStd", ZEP2DVI_DvStd, 6, NONE},
      {"ZEP2HDMI_VideoStd", ZEP2HDMI_VideoStd, 40, 40},
      {"ZEP2HDMI_VideoStd", ZEP2HDMI_VideoStd, 41, 41},
      {"ZEP2HDMI_VideoStd", ZEP2HDMI_VideoStd, 1000, 41},
      {"Core2ZEP_PhysicalCoding", Core2ZEP_PhysicalCoding, 1, 1},
      {"Core2ZEP_PhysicalCoding", Core2ZEP_PhysicalCoding, 2, 2},
      {"GetDvDataTypeFromDvBufferType", GetDvDataTypeFromDvBufferType, ZEP_DV_BT_THUMBNAIL, 4},
      {"GetDvDataTypeFromDvBufferType", GetDvDataTypeFromDvBufferType, ZEP_DV_BT_PLANAR_V, 1},
      {"GetDvDataTypeFromDvBufferType", GetDvDataTypeFromDvBufferType, 6, 76},
      {"Dv_GetHDMIChnTypeBandwidthGbps", Dv_GetHDMIChnTypeBandwidthGbps, ZEP_CHNTYPE_HDMI_TMDS, 18},
      {"Dv_GetHDMIChnTypeBandwidthGbps", Dv_GetHDMIChnTypeBandwidthGbps, ZEP_CHNTYPE_HDMI_FRL6, 48},
      {"Dv_GetHDMIChnTypeBandwidthGbps", Dv_GetHDMIChnTypeBandwidthGbps, 7, 0},
      {"Dv_GetHDMIChnTypeBandwidthGbps", Dv_GetHDMIChnTypeBandwidthGbps, 16, 0},
  };
  // EXPECT_EQ does not leave the loop, so one run reports every wrong row.
  for (const auto &C : Cases)
    EXPECT_EQ(C.Out_UL, C.Fn(C.In_UL)) << C.pName_c << "(" << C.In_UL << ")";
}

// Runs whole ranges through a converter and its inverse, where ConverterTable samples single
// values. Two public values that map to the same internal one fail here, since the inverse can
// return only one of them.
TEST(DvConversions, RoundTripsAndSampling) {
  // Every public colour space and timing standard comes back.
  for (uint32_t Cs_UL = 0; Cs_UL <= ZEP_DV_CS_DCI_P3_RGB_THEATER; Cs_UL++) {
    // DVI2ZEP_CS answers NONE for 11, so no public colour space may be given that number.
    EXPECT_NE(11u, ZEP2DVI_CS(Cs_UL));
    EXPECT_EQ(Cs_UL, DVI2ZEP_CS(ZEP2DVI_CS(Cs_UL)));
  }
  // The bound is inclusive because the last standard must come back too. ConverterTable covers the
  // far side, where ZEP2DVI_DvStd answers NONE for 6.
  for (uint32_t Std_UL = 0; Std_UL <= ZEP_DV_STD_CVTRB_V2; Std_UL++)
    EXPECT_EQ(Std_UL, DVI2ZEP_DvStd(ZEP2DVI_DvStd(Std_UL)));
  // Public sampling -> core sampling and depth -> the same public sampling.
  for (uint32_t S_UL = 0; S_UL < 13; S_UL++)
    EXPECT_EQ(S_UL, Core2ZEP_SamplingAndDepthToDvSampling(ZEP2Core_DvSamplingToColorSampling(S_UL),
                                                          ZEP2Core_DvSamplingToColorDepth(S_UL)));
  // Six bits exist as a public sampling only in 4:4:4, which is 8. The other two pairs give 13,
  // one past the last valid sampling 12, and DvCableBitSampling2Str prints 13 as "?".
  EXPECT_EQ(13u, Core2ZEP_SamplingAndDepthToDvSampling(CORE_SAMPLING_422, CORE_BPC_6));
  EXPECT_EQ(13u, Core2ZEP_SamplingAndDepthToDvSampling(CORE_SAMPLING_420, CORE_BPC_6));
  EXPECT_EQ(8u, Core2ZEP_SamplingAndDepthToDvSampling(CORE_SAMPLING_444, CORE_BPC_6));
}

TEST(DvConversions, Predicates) {
  // The joined mode counts as video and as audio, while a disjoined mode counts only for its own
  // kind. Thumbnails alone are not video.
  EXPECT_TRUE(VideoMode(ZEP_DV_STPROC_DISJOINED_VIDEO));
  EXPECT_TRUE(VideoMode(ZEP_DV_STPROC_JOINED));
  EXPECT_FALSE(VideoMode(ZEP_DV_STPROC_DISJOINED_AUDIO));
  EXPECT_FALSE(VideoMode(ZEP_DV_STPROC_DISJOINED_THUMBNAIL));
  EXPECT_TRUE(AudioMode(ZEP_DV_STPROC_JOINED));
  EXPECT_FALSE(AudioMode(ZEP_DV_STPROC_DISJOINED_VIDEO));
  EXPECT_TRUE(DV_AudioBufferType(ZEP_DV_BT_AUDIO));
  // The planar types are exactly 3 to 5. Running on to 7 also catches a range check that is open
  // at the top.
  for (uint32_t Bt_UL = 0; Bt_UL < 8; Bt_UL++)
    EXPECT_EQ(Bt_UL >= 3 && Bt_UL <= 5, PlanarBufferType(Bt_UL)) << Bt_UL;
  // The HDMI channel types are not contiguous: 6 stands alone and 12 to 15 form a block. A plain
  // range check from 6 to 15 would wrongly accept 7 to 11.
  for (uint32_t Ct_UL = 0; Ct_UL < 20; Ct_UL++)
    EXPECT_EQ(Ct_UL == 6 || (Ct_UL >= 12 && Ct_UL <= 15), Dv_IsHDMIChannelType(Ct_UL)) << Ct_UL;
}

TEST(DvConversions, SizesAndCharacteristics) {
  // The size is that of one frame: 192000 / 60 = 3200 samples, times 8 channels, times 4 bytes, is
  // 102400. At 50 frames it is 3840 * 8 * 4 = 122880.
  EXPECT_EQ(102400u, GetAudioSize(192000, 8, 60));
  EXPECT_EQ(122880u, GetAudioSize(192000, 8, 50));
  // A frame rate of 0 must give size 0 and not reach a division.
  EXPECT_EQ(0u, GetAudioSize(192000, 8, 0));
  // Two bytes a pixel in 8-bit 4:2:2.
  EXPECT_EQ(1920u * 1080 * 2, GetVideoSize(1920, 1080, ZEP_BUFPACK_VIDEO_YUV422_8));
  // An unknown packing has no size, and 0 is how the caller learns of it.
  EXPECT_EQ(0u, GetVideoSize(1920, 1080, 0xFFFF));
  const HDMI_VIDEOSTD_CHARACTERISTICS &Row_X = GetHdmiVidStdCharacteristics(40);
  // The row carries its own standard number, which shows that index and table order agree.
  EXPECT_EQ(40u, Row_X.VideoStd_E);
  EXPECT_EQ(4096, Row_X.ActiveWidth);
  // 41 is also what ZEP2HDMI_VideoStd returns for anything beyond 40, so its result can be passed
  // on here. The lookup returns a reference even then, to a row whose sizes and rate are zero.
  for (uint32_t Std_UL : {41u, 0xFFFFFFFFu}) {
    const HDMI_VIDEOSTD_CHARACTERISTICS &None_X = GetHdmiVidStdCharacteristics(Std_UL);
    EXPECT_EQ(0, None_X.ActiveWidth + None_X.TotalLines + None_X.FrameRate) << Std_UL;
  }
}

// Code 0 means that the frame does not state the value, and both decoders answer 0 for it. Other
// codes mean code + 1 channels and an entry of RATES.
TEST(DvConversions, AudioInfoFrameAnd3DMode) {
  static const uint32_t RATES[] = {0, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
  for (uint32_t Code_UL = 0; Code_UL < 8; Code_UL++) {
    // Codes in their bytes, every other bit set around them.
    _ZEP_DV_AUDIO_INFOFRAME F_X;
    // The codes are written as raw bytes so that the test fixes their bit positions, whatever the
    // fields of the struct are called.
    uint8_t *pBytes_UB = reinterpret_cast<uint8_t *>(&F_X);
    memset(pBytes_UB, 0, sizeof(F_X));
    pBytes_UB[0] = static_cast<uint8_t>(0xF8 | Code_UL);
    // The rate code sits in bits 2 to 4, which 0xE3 leaves clear. For code 5 the bytes are 0xFD
    // and 0xF7, and the answers are 6 channels and 96000 Hz. A decoder that forgets to mask would
    // see the set bits around the code.
    pBytes_UB[1] = static_cast<uint8_t>(0xE3 | Code_UL << 2);
    EXPECT_EQ(Code_UL ? Code_UL + 1 : 0, DV_AudioInfoFrame_DecodeChannelCount(F_X));
    EXPECT_EQ(RATES[Code_UL], DV_AudioInfoFrame_DecodeSamplingFrequency(F_X));
  }
  // Indexed by the second argument. The 0 entries at 4, 5, 7, 9 and 10 are structures without a 3D
  // mode.
  static const uint32_t MODES[] = {1, 4, 5, 3, 0, 0, 2, 0, 6, 0, 0};
  for (uint32_t S_UL = 0; S_UL < 11; S_UL++) {
    EXPECT_EQ(MODES[S_UL], GetHdmi3DMode(2, S_UL)) << S_UL;
    // The structure counts only when the first argument is 2; with 1 the same values all give 0.
    EXPECT_EQ(0u, GetHdmi3DMode(1, S_UL)) << S_UL;
  }
  // A structure far beyond the table must give 0 and not index it.
  EXPECT_EQ(0u, GetHdmi3DMode(2, 0xFFFFFFFF));
}

TEST(DvConversions, TextNames) {
  using Fn_T = const char *(*)(uint32_t);
  const struct {
    Fn_T Fn;
    uint32_t In_UL;
    const char *pText_c;
  } Cases[] = {
      {DviStreamProperty2Str, 0x10000000, "ZEP_DV_SP_MODE"},
      {DviStreamProperty2Str, 0x10000014, "ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD"},
      {DviStreamProperty2Str, 0x10000017, "ZEP_DV_SP_HDR_MODE"},
      {DviStreamProperty2Str, 0x10000018, "???"},
      {DviStreamProperty2Str, 0x1000001B, "???"},
      {DviStreamProperty2Str, 0x0FFFFFFF, "???"},
      {DviStreamProperty2Str, 0, "???"},
      {DviStreamMode2Str, 0x10000003, "ZEP_DV_STPROC_DISJOINED_THUMBNAIL"},
      {DviStreamMode2Str, 0x10000004, "NB_ZEP_DV_STREAMPROCMODE"},
      {DviStreamMode2Str, 0x10000005, "???"},
      {DviStreamMode2Str, 2, "???"},
      {DviBufferType2Str, 2, "ZEP_DV_BT_THUMBNAIL"},
      {DviBufferType2Str, 3, "???"},
      {DviBufferType2Str, 5, "???"},
      {DviBufferType2Str, 6, "NB_ZEP_DV_BUFFERTYPE"},
      {DviBufferType2Str, 7, "???"},
      {DviMode2Str, 0, "DVI-D"},
      {DviMode2Str, 3, "Analog component (deprecated)"},
      {DviMode2Str, 5, "?"},
      {DviMode2Str, 6, "???"},
      {HDMICS2Str, 11, "YCCBCRC 2020"},
      {HDMICS2Str, 16, "DCI P3 RGB Theater"},
      {HDMICS2Str, 17, "?"},
      {DvCableBitSampling2Str, 0, "4-2-0 8b"},
      {DvCableBitSampling2Str, 8, "4-4-4 6b"},
      {DvCableBitSampling2Str, 12, "4-4-4 16b"},
      {DvCableBitSampling2Str, 13, "?"},
  };
  // Wrapping the expected text in std::string compares characters; two const char pointers would
  // be compared by address.
  for (const auto &C : Cases)
    EXPECT_EQ(std::string(C.pText_c), C.Fn(C.In_UL)) << std::hex << C.In_UL;
}
