/*
 * Tests the translation between the fields of an HDMI AVI infoframe and the core colour encodings,
 * in both directions. On the receiving side, Received packs raw field values into a frame and
 * GetDvColorEncoding must find the encoding or refuse. On the sending side, AviInfoframeSetup
 * writes a record that is checked byte by byte, and RoundTrip feeds such a record back into the
 * decoder. The remaining tests take the helper steps one at a time: colorimetry, quantization
 * ranges, video format, buffer packing, names and ordering. The error text outlives a test and
 * there is no fixture here, so tests clear it themselves where it matters.
 */
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/Cea861.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Packs the fields at their bit positions and sets neighbouring bits as noise, so that a decoder
// that forgets to mask a field gives a wrong answer. Y = 3 makes the first byte 0x60 | 0x12 =
// 0x72, and VIC 16 makes the fourth 0x90. VIC must stay below 128, since bit 7 is already set as
// noise.
_DV_HDMI_AVI_INFOFRAME Received(int Y, int C, int Q, int Ec, int Vic, int Yq) {
  _DV_HDMI_AVI_INFOFRAME Frame{};
  Frame.Header_X.Type_UC = 0x82;
  Frame.Data_UC[0] = static_cast<uint8_t>((Y << 5) | 0x12);  // with scan and bar bits that must not matter
  Frame.Data_UC[1] = static_cast<uint8_t>((C << 6) | 0x28);  // with aspect bits
  Frame.Data_UC[2] = static_cast<uint8_t>((Ec << 4) | (Q << 2) | 0x81);
  Frame.Data_UC[3] = static_cast<uint8_t>(Vic | 0x80);
  Frame.Data_UC[4] = static_cast<uint8_t>((Yq << 6) | 0x31);
  return Frame;
}

TEST(Cea861, ReceivedInfoframeToCoreEncoding) {
  struct Case {
    int Y, C, Q, Ec, Vic, Yq;
    // 0 means that an encoding was found and 6 that none was. For refused rows Core is not
    // compared.
    unsigned int Status;
    _CORE_COLOR_ENCODING Core;
  };
  // For RGB, Q decides the range, and when Q is 0 the VIC does: 16 and 107 give limited, 0, 1 and
  // 108 give full. EC counts just when C is 3. So {0, 3, 0, 6, 1, 0} is extended, BT.2020 and
  // default range on VIC 1, which ends as BT2020_RGB_FULL. In the YCbCr rows YQ takes the part of
  // Q.
  const Case Cases[] = {
      // RGB, default range: CE formats are limited, IT formats full.
      {0, 0, 0, 0, 16, 0, 0, CORE_CE_RGB_LIMITED},
      {0, 0, 0, 0, 1, 0, 0, CORE_CE_RGB_FULL},
      {0, 0, 0, 0, 0, 0, 0, CORE_CE_RGB_FULL},
      {0, 0, 0, 0, 107, 0, 0, CORE_CE_RGB_LIMITED},
      {0, 0, 0, 0, 108, 0, 0, CORE_CE_RGB_FULL},
      {0, 0, 1, 0, 1, 0, 0, CORE_CE_RGB_LIMITED},
      {0, 0, 2, 0, 16, 0, 0, CORE_CE_RGB_FULL},
      {0, 0, 3, 0, 16, 0, 6, CORE_CE_NONE}, // reserved range
      {0, 2, 2, 0, 16, 0, 0, CORE_CE_RGB_FULL},
      {0, 2, 1, 0, 16, 0, 6, CORE_CE_NONE},
      {0, 3, 0, 4, 16, 0, 0, CORE_CE_ADOBE_RGB},
      {0, 3, 0, 4, 1, 0, 0, CORE_CE_ADOBE_RGB},
      {0, 3, 0, 6, 16, 0, 0, CORE_CE_BT2020_RGB_LIMITED},
      {0, 3, 0, 6, 1, 0, 0, CORE_CE_BT2020_RGB_FULL},
      {0, 3, 1, 6, 1, 0, 0, CORE_CE_BT2020_RGB_LIMITED},
      {0, 3, 2, 6, 16, 0, 0, CORE_CE_BT2020_RGB_FULL},
      {0, 3, 0, 0, 16, 0, 0, CORE_CE_XVYCC_601}, // not in the table, named by its extended colorimetry
      // YCbCr, any of the three samplings.
      {1, 2, 0, 0, 16, 1, 0, CORE_CE_YUV_709_FULL},
      {1, 2, 0, 0, 16, 0, 0, CORE_CE_YUV_709},
      {2, 1, 0, 0, 16, 0, 0, CORE_CE_YUV_601},
      {3, 1, 0, 0, 16, 1, 0, CORE_CE_YUV_601_FULL},
      {2, 3, 0, 0, 16, 0, 0, CORE_CE_XVYCC_601},
      {2, 3, 0, 1, 16, 1, 0, CORE_CE_XVYCC_709},
      {1, 3, 0, 2, 16, 0, 0, CORE_CE_SYCC_601},
      {1, 3, 0, 3, 16, 1, 0, CORE_CE_ADOBE_YCC_601},
      {3, 3, 0, 5, 16, 0, 0, CORE_CE_BT2020_YCCBCCRC},
      {3, 3, 0, 6, 16, 1, 0, CORE_CE_BT2020_YCBCR},
      {1, 3, 0, 4, 16, 0, 0, CORE_CE_ADOBE_RGB}, // YCbCr with Adobe RGB
      {1, 3, 0, 7, 16, 0, 6, CORE_CE_NONE},      // reserved extended colorimetry
      {1, 0, 0, 0, 16, 1, 6, CORE_CE_NONE},      // no colorimetry, full range: not a known encoding
      {1, 2, 0, 0, 16, 2, 6, CORE_CE_NONE},      // reserved YCC range
      {4, 2, 0, 0, 16, 0, 6, CORE_CE_NONE},      // reserved Y
  };
  const CCEA_861 &Cea = CCEA_861::GetInstance();
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << "Y " << C.Y << " C " << C.C << " Q " << C.Q << " EC " << C.Ec << " VIC "
                                    << C.Vic << " YQ " << C.Yq);
    // No row expects this encoding, so finding it afterwards proves that a refusal left the output
    // alone.
    _CORE_COLOR_ENCODING Core = CORE_CE_DCI_P3_RGB_THEATER;
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(Cea.GetDvColorEncoding(Received(C.Y, C.C, C.Q, C.Ec, C.Vic, C.Yq), &Core), C.Status);
    EXPECT_EQ(Core, C.Status == 0 ? C.Core : CORE_CE_DCI_P3_RGB_THEATER);
    EXPECT_STREQ(Trelvane::Dbg::GetErrorMessage(), ""); // only the no-encoding entry explains itself
  }
  _CORE_COLOR_ENCODING Core;
  // A null output pointer is refused with the same status as an unknown combination.
  EXPECT_EQ(Cea.GetDvColorEncoding(Received(0, 0, 0, 0, 16, 0), nullptr), 6u);
  (void)Core;
}

TEST(Cea861, KnownFieldsWithoutEncodingExplainThemselves) {
  const CCEA_861 Cea;
  Trelvane::Dbg::ClearErrorMessage();
  _CORE_COLOR_ENCODING Core = CORE_CE_DCI_P3_RGB_THEATER;
  // The table above has the same fields with YQ 1 and is refused silently. With YQ 0 each field
  // has a known meaning but together they name no encoding, and then the refusal writes the fields
  // out.
  EXPECT_EQ(Cea.GetDvColorEncoding(Received(1, 0, 0, 0, 16, 0), &Core), 6u);
  EXPECT_EQ(Core, CORE_CE_DCI_P3_RGB_THEATER);
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  // Fields that do not apply are printed as not taken into account: video format and RGB range
  // because the signal is YCbCr, extended colorimetry because C is not 3.
  EXPECT_NE(Text.find("Can't find any associated color encoding for the following AVI infoframe: "
                      "RgbOrYuv_ERGB_OR_YUV_YUV_4_2_2, VideoFormat_EVIDEO_FORMAT_NOT_TAKEN_INTO_ACCOUNT, "
                      "Colorimetry_ECOLORIMETRY_NO_DATA_COLORIMETRY, "
                      "ExtendedColorimetry_EEXTENDED_COLORIMETRY_NOT_TAKEN_INTO_ACCOUNT, "
                      "RgbQuantizationRange_ERGB_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT, "
                      "YccQuantizationRange_EYCC_QUANTIZATION_RANGE_LIMITED, \n"),
            std::string::npos)
      << Text;
  // The text belongs to the thread and not to the test, so it is emptied for whatever runs next.
  Trelvane::Dbg::ClearErrorMessage();
}

// Sends an encoding with AviInfoframeSetup and reads it back as a receiver
// would; CORE_CE_NONE when the receiver finds no encoding.
_CORE_COLOR_ENCODING RoundTrip(_CORE_COLOR_ENCODING Encoding, _ZEP_DV_SAMPLING Sampling, uint32_t Vic) {
  _ZEP_DV_HDMI_AVI_INFOFRAME Sent;
  if (AviIFValues::AviInfoframeSetup(ZEP_ST_TX0, _DVI_TIMING{}, Encoding, Sampling, Vic, &Sent) != 0)
    return CORE_CE_NONE;
  // The header stays zero, and the decoder still finds the encodings: its answer does not depend
  // on the packet type.
  _DV_HDMI_AVI_INFOFRAME Frame{};
  // The sender's record begins with the first data byte and has no header, so it is copied to
  // Data_UC and not to the start of the frame.
  std::memcpy(Frame.Data_UC, &Sent, sizeof(Sent));
  _CORE_COLOR_ENCODING Back = CORE_CE_NONE;
  return CCEA_861::GetInstance().GetDvColorEncoding(Frame, &Back) == 0 ? Back : CORE_CE_NONE;
}

TEST(Cea861, TransmittedInfoframeDecodesToItsEncoding) {
  // Full and limited RGB come back as themselves because the sender writes the range into the
  // frame; with the default range the VIC would decide.
  const _CORE_COLOR_ENCODING Encodings[] = {
      CORE_CE_RGB_FULL,     CORE_CE_RGB_LIMITED,  CORE_CE_YUV_601,         CORE_CE_YUV_709,
      CORE_CE_XVYCC_601,    CORE_CE_XVYCC_709,    CORE_CE_YUV_601_FULL,    CORE_CE_YUV_709_FULL,
      CORE_CE_SYCC_601,     CORE_CE_ADOBE_YCC_601, CORE_CE_ADOBE_RGB,      CORE_CE_BT2020_YCCBCCRC,
      CORE_CE_BT2020_RGB_FULL, CORE_CE_BT2020_RGB_LIMITED, CORE_CE_BT2020_YCBCR,
  };
  // The RGB encodings are tried with 4:4:4 sampling alone. For 4:2:2 and 4:2:0 the sender marks
  // the signal as YCbCr whatever the encoding, so RGB could not be recovered there.
  for (const auto Sampling : {ZEP_DV_SAMPLING_4_4_4_8BITS, ZEP_DV_SAMPLING_4_4_4_12BITS})
    for (const auto Encoding : Encodings)
      EXPECT_EQ(RoundTrip(Encoding, Sampling, 16), Encoding) << Sampling;
  // YCbCr encodings survive 4:2:2 and 4:2:0 as well.
  for (const auto Sampling : {ZEP_DV_SAMPLING_4_2_2_10BITS, ZEP_DV_SAMPLING_4_2_0_8BITS})
    for (const auto Encoding : {CORE_CE_YUV_709, CORE_CE_YUV_601_FULL, CORE_CE_BT2020_YCBCR, CORE_CE_XVYCC_709})
      EXPECT_EQ(RoundTrip(Encoding, Sampling, 4), Encoding) << Sampling;
}

TEST(Cea861, InfoframeSetupBytes) {
  struct Case {
    _CORE_COLOR_ENCODING Encoding;
    _ZEP_DV_SAMPLING Sampling;
    uint32_t Vic, Repetition;
    uint8_t Pb1, Pb2, Pb3, Pb4, Pb5;
  };
  // In the first row Y = 1 gives 0x20, C = 2 with the fixed aspect value 8 gives 0x88, and
  // repetition 2 is sent as 1. Repetitions 0 and 1 are both sent as 0. Repetition 17 would be 16,
  // which does not fit the four bits and leaves 0. VIC is cut to seven bits, so 200 goes out as
  // 72. In 0x43 the 4 is the full YCC range and the 3 is repetition 4.
  const Case Cases[] = {
      // EC carries the low bits of "none" (7) when C is not the extended one.
      {CORE_CE_YUV_709, ZEP_DV_SAMPLING_4_2_2_10BITS, 16, 2, 0x20, 0x88, 0x70, 16, 0x01},
      {CORE_CE_RGB_FULL, ZEP_DV_SAMPLING_4_4_4_8BITS, 200, 0, 0x00, 0x08, 0x78, 200 & 0x7F, 0x00},
      {CORE_CE_RGB_LIMITED, ZEP_DV_SAMPLING_4_4_4_8BITS, 97, 1, 0x00, 0x08, 0x74, 97, 0x00},
      {CORE_CE_YUV_601_FULL, ZEP_DV_SAMPLING_4_4_4_10BITS, 3, 4, 0x40, 0x48, 0x70, 3, 0x43},
      {CORE_CE_BT2020_YCBCR, ZEP_DV_SAMPLING_4_2_0_10BITS, 97, 0, 0x60, 0xC8, 0x60, 97, 0x00},
      {CORE_CE_ADOBE_YCC_601, ZEP_DV_SAMPLING_4_4_4_8BITS, 16, 0, 0x40, 0xC8, 0x30, 16, 0x00},
      {CORE_CE_BT2020_RGB_LIMITED, ZEP_DV_SAMPLING_4_4_4_8BITS, 16, 17, 0x00, 0xC8, 0x64, 16, 0x00},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << "encoding " << C.Encoding << " sampling " << C.Sampling);
    _ZEP_DV_HDMI_AVI_INFOFRAME Frame;
    std::memset(&Frame, 0xAA, sizeof(Frame)); // every bit not set must be cleared
    _DVI_TIMING Timing{};
    Timing.PixelRepetition = C.Repetition;
    ASSERT_EQ(AviIFValues::AviInfoframeSetup(ZEP_ST_TX0, Timing, C.Encoding, C.Sampling, C.Vic, &Frame), 0u);
    uint8_t Bytes[13];
    std::memcpy(Bytes, &Frame, sizeof(Bytes));
    // Bytes 6 to 13 are the same for each row, so they do not depend on encoding, sampling, VIC or
    // repetition.
    const uint8_t Expected[13] = {C.Pb1, C.Pb2, C.Pb3, C.Pb4, C.Pb5, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF};
    for (int i = 0; i < 13; ++i)
      EXPECT_EQ(Bytes[i], Expected[i]) << "PB" << i + 1;
  }
  // The named fields of the public record sit on those bits.
  _ZEP_DV_HDMI_AVI_INFOFRAME Frame;
  _DVI_TIMING Timing{};
  Timing.PixelRepetition = 2;
  AviIFValues::AviInfoframeSetup(ZEP_ST_TX0, Timing, CORE_CE_YUV_709_FULL, ZEP_DV_SAMPLING_4_2_2_8BITS, 16,
                                 &Frame);
  // Reading the record by its names must agree with the bytes above: 4:2:2 is 1, BT.709 is 2, full
  // YCC range is 1, and a repetition of 2 is stored as 1.
  EXPECT_EQ(Frame.RgbOrYUV, 1);
  EXPECT_EQ(Frame.Colorimetry, 2);
  EXPECT_EQ(Frame.ActivePortionAspectRatio, 8);
  EXPECT_EQ(Frame.VideoIdentificationCode, 16);
  EXPECT_EQ(Frame.YccQuantizationRange, 1);
  EXPECT_EQ(Frame.PixelRepetitionFactor, 1);
  EXPECT_EQ(Frame.SBB15_SBB08, 0xFF);
  EXPECT_EQ(AviIFValues::AviInfoframeSetup(ZEP_ST_TX0, Timing, CORE_CE_YUV_709, ZEP_DV_SAMPLING_4_2_2_8BITS, 16,
                                           nullptr),
            static_cast<unsigned int>(ZEPERR_INVALIDPOINTER));
}

TEST(Cea861, Colorimetries) {
  struct Case {
    // A plain int, so that rows can be written as numbers and cast for the call.
    int Encoding;
    COLORIMETRY C;
    EXTENDED_COLORIMETRY Ec;
  };
  const COLORIMETRY X = COLORIMETRY_EXTENDED_COLORIMETRY_INFORMATION;
  const EXTENDED_COLORIMETRY N = EXTENDED_COLORIMETRY_NONE;
  // Encodings that differ just in range share a colorimetry, such as 2 with 6 and 3 with 7,
  // because the range travels in another field. Rows 13 to 15 share one extended value for BT.2020
  // in RGB and YCbCr. Numbers without a colorimetry of their own, such as 11 or 18, are no error
  // and give "no data".
  const Case Cases[] = {
      {0, COLORIMETRY_NO_DATA_COLORIMETRY, N}, {1, COLORIMETRY_NO_DATA_COLORIMETRY, N},
      {2, COLORIMETRY_SMPTE_170M_COLORIMETRY, N}, {6, COLORIMETRY_SMPTE_170M_COLORIMETRY, N},
      {3, COLORIMETRY_ITU_R_BT_709_COLORIMETRY, N}, {7, COLORIMETRY_ITU_R_BT_709_COLORIMETRY, N},
      {4, X, EXTENDED_COLORIMETRY_XVYCC_601}, {5, X, EXTENDED_COLORIMETRY_XVYCC_709},
      {8, X, EXTENDED_COLORIMETRY_SYCC_601}, {9, X, EXTENDED_COLORIMETRY_ADOBE_YCC_601},
      {10, X, EXTENDED_COLORIMETRY_ADOBE_RGB}, {12, X, EXTENDED_COLORIMETRY_ITU_R_BT_2020_YCC_CBC_CRC},
      {13, X, EXTENDED_COLORIMETRY_ITU_R_BT_2020_RGB_OR_Y_CB_CR}, {14, X, EXTENDED_COLORIMETRY_ITU_R_BT_2020_RGB_OR_Y_CB_CR},
      {15, X, EXTENDED_COLORIMETRY_ITU_R_BT_2020_RGB_OR_Y_CB_CR}, {11, COLORIMETRY_NO_DATA_COLORIMETRY, N},
      {16, COLORIMETRY_NO_DATA_COLORIMETRY, N}, {17, COLORIMETRY_NO_DATA_COLORIMETRY, N},
      {18, COLORIMETRY_NO_DATA_COLORIMETRY, N},
  };
  for (const auto &C : Cases) {
    // Neither start value is expected in any row, so an output that was not written would show.
    COLORIMETRY Colorimetry = NB_COLORIMETRY;
    EXTENDED_COLORIMETRY Extended = EXTENDED_COLORIMETRY_RESERVED;
    ASSERT_EQ(AviIFValues::GetColorimetries(static_cast<_CORE_COLOR_ENCODING>(C.Encoding), &Colorimetry, &Extended),
              0u);
    EXPECT_EQ(Colorimetry, C.C) << C.Encoding;
    EXPECT_EQ(Extended, C.Ec) << C.Encoding;
  }
  COLORIMETRY Colorimetry;
  // One null pointer is enough for a refusal, even when the other is good.
  EXPECT_EQ(AviIFValues::GetColorimetries(CORE_CE_YUV_709, &Colorimetry, nullptr),
            static_cast<unsigned int>(ZEPERR_INVALIDPOINTER));
}

TEST(Cea861, EncodingOfABufferPacking) {
  // The loop runs one step past both ends, so -1 and the count itself are tried as well as the
  // gaps between the known packings.
  for (int Packing = -1; Packing <= NB_ZEP_BUFPACKINGS; ++Packing) {
    const bool Yuv = Packing == 0 || Packing == 2 || Packing == 4 || Packing == 6 || Packing == 11 || Packing == 12 ||
                     (Packing >= 18 && Packing <= 21) || Packing == 28 || Packing == 30;
    const bool Rgb = Packing == 8 || Packing == 10 || Packing == 17 || (Packing >= 31 && Packing <= 33);
    _CORE_COLOR_ENCODING Encoding = CORE_CE_NONE;
    Trelvane::Dbg::ClearErrorMessage();
    const unsigned int Status =
        AviIFValues::GetColorEncodingFromBufferPacking(static_cast<_ZEP_BUFFERPACKING>(Packing), &Encoding);
    if (Yuv || Rgb) {
      EXPECT_EQ(Status, 0u) << Packing;
      // A packing tells just YCbCr from RGB; the encoding is then always BT.709 or full-range RGB.
      EXPECT_EQ(Encoding, Yuv ? CORE_CE_YUV_709 : CORE_CE_RGB_FULL) << Packing;
    } else {
      // A refused packing leaves the output as it was and names the value in the error text.
      EXPECT_EQ(Status, static_cast<unsigned int>(ZEPERR_INCOHERENTLIBSTATE)) << Packing;
      EXPECT_EQ(Encoding, CORE_CE_NONE) << Packing;
      char Expected[64];
      // The value is printed as unsigned hexadecimal, so packing -1 appears as ffffffffh.
      snprintf(Expected, sizeof(Expected), "Invalid buffer packing value (%08xh)\n", static_cast<unsigned>(Packing));
      EXPECT_NE(std::string(Trelvane::Dbg::GetErrorMessage()).find(Expected), std::string::npos) << Packing;
    }
  }
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(AviIFValues::GetColorEncodingFromBufferPacking(ZEP_BUFPACK_VIDEO_YUVK4224_8, nullptr),
            static_cast<unsigned int>(ZEPERR_INVALIDPOINTER));
}

TEST(Cea861, FieldHelpers) {
  struct Sampling {
    int Value, Rgb;
    RGB_OR_YUV Y;
  };
  // The rows sit on the edges of each group. From 0 to 3 and from 4 to 7 the sampling alone
  // decides, even with the RGB flag set. At 8 and 12 the flag chooses between RGB and 4:4:4.
  // Outside, at -1 and 13, the answer is RGB although the flag is 0.
  const Sampling Samplings[] = {{0, 1, RGB_OR_YUV_YUV_4_2_0}, {3, 0, RGB_OR_YUV_YUV_4_2_0}, {4, 1, RGB_OR_YUV_YUV_4_2_2},
                                {7, 0, RGB_OR_YUV_YUV_4_2_2}, {8, 1, RGB_OR_YUV_RGB},       {8, 0, RGB_OR_YUV_YUV_4_4_4},
                                {12, 0, RGB_OR_YUV_YUV_4_4_4}, {13, 0, RGB_OR_YUV_RGB},     {-1, 0, RGB_OR_YUV_RGB}};
  for (const auto &S : Samplings)
    EXPECT_EQ(AviIFValues::GetColorComponentFromBufferSampling(static_cast<_ZEP_DV_SAMPLING>(S.Value), S.Rgb), S.Y)
        << S.Value << "/" << S.Rgb;

  EXPECT_EQ(AviIFValues::GetRgbRange(CORE_CE_RGB_FULL), RGB_QUANTIZATION_RANGE_FULL);
  EXPECT_EQ(AviIFValues::GetRgbRange(CORE_CE_BT2020_RGB_FULL), RGB_QUANTIZATION_RANGE_FULL);
  EXPECT_EQ(AviIFValues::GetRgbRange(CORE_CE_BT2020_RGB_LIMITED), RGB_QUANTIZATION_RANGE_LIMITED);
  // Adobe RGB has no full and limited variants, so its range stays at the default.
  EXPECT_EQ(AviIFValues::GetRgbRange(CORE_CE_ADOBE_RGB), RGB_QUANTIZATION_RANGE_DEFAULT);
  EXPECT_EQ(AviIFValues::GetYccRange(CORE_CE_YUV_709_FULL), YCC_QUANTIZATION_RANGE_FULL);
  EXPECT_EQ(AviIFValues::GetYccRange(CORE_CE_RGB_LIMITED), YCC_QUANTIZATION_RANGE_LIMITED);
  // The plain BT.709 encoding asks for no range. The first row of InfoframeSetupBytes shows that
  // the range bits are then sent as 0, which a receiver reads as limited.
  EXPECT_EQ(AviIFValues::GetYccRange(CORE_CE_YUV_709), YCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT);

  EXPECT_EQ(CCEA_861::GetVideoFormat(16, RGB_OR_YUV_RGB, RGB_QUANTIZATION_RANGE_DEFAULT), VIDEO_FORMAT_CE);
  EXPECT_EQ(CCEA_861::GetVideoFormat(1, RGB_OR_YUV_RGB, RGB_QUANTIZATION_RANGE_DEFAULT), VIDEO_FORMAT_IT);
  // The video format matters just for RGB with the default range. Once the range is given, or the
  // signal is YCbCr, even a CE format such as VIC 16 is reported as not taken into account.
  EXPECT_EQ(CCEA_861::GetVideoFormat(16, RGB_OR_YUV_RGB, RGB_QUANTIZATION_RANGE_FULL),
            VIDEO_FORMAT_NOT_TAKEN_INTO_ACCOUNT);
  EXPECT_EQ(CCEA_861::GetVideoFormat(16, RGB_OR_YUV_YUV_4_4_4, RGB_QUANTIZATION_RANGE_DEFAULT),
            VIDEO_FORMAT_NOT_TAKEN_INTO_ACCOUNT);
  EXPECT_EQ(CCEA_861::GetExtendedColorimetry(5, COLORIMETRY_EXTENDED_COLORIMETRY_INFORMATION),
            EXTENDED_COLORIMETRY_ITU_R_BT_2020_YCC_CBC_CRC);
  // Code 5 means something when C announces extended colorimetry; with any other C the bits are
  // ignored.
  EXPECT_EQ(CCEA_861::GetExtendedColorimetry(5, COLORIMETRY_ITU_R_BT_709_COLORIMETRY),
            EXTENDED_COLORIMETRY_NOT_TAKEN_INTO_ACCOUNT);
  EXPECT_EQ(CCEA_861::GetRgbQuantizationRange(RGB_OR_YUV_RGB, 2), RGB_QUANTIZATION_RANGE_FULL);
  // 3 is the reserved range, and it gives the same answer as asking for an RGB range on a YCbCr
  // signal in the next line.
  EXPECT_EQ(CCEA_861::GetRgbQuantizationRange(RGB_OR_YUV_RGB, 3), RGB_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT);
  EXPECT_EQ(CCEA_861::GetRgbQuantizationRange(RGB_OR_YUV_YUV_4_2_2, 1), RGB_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT);
  EXPECT_EQ(CCEA_861::GetYccQuantizationRange(RGB_OR_YUV_YUV_4_2_0, 1), YCC_QUANTIZATION_RANGE_FULL);
  EXPECT_EQ(CCEA_861::GetYccQuantizationRange(RGB_OR_YUV_YUV_4_2_0, 2), YCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT);
  EXPECT_EQ(CCEA_861::GetYccQuantizationRange(RGB_OR_YUV_RGB, 0), YCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT);

  // Both lists sit on the borders: 2 to 107 are CE formats, and 0, 1 and everything tried from 108
  // up are not.
  for (uint32_t Vic : {0u, 1u, 108u, 255u})
    EXPECT_FALSE(CCEA_861::IsCEVideoFormatVic(Vic)) << Vic;
  for (uint32_t Vic : {2u, 16u, 107u})
    EXPECT_TRUE(CCEA_861::IsCEVideoFormatVic(Vic)) << Vic;

  const CCEA_861 &Cea = CCEA_861::GetInstance();
  EXPECT_EQ(Cea.GetDvColorEncodingInternal(HDMI_COLOR_ENCODING_RGB_LIMITED), CORE_CE_RGB_LIMITED);
  EXPECT_EQ(Cea.GetDvColorEncodingInternal(HDMI_COLOR_ENCODING_ITU_R_BT_2020_RGB_LIMITED), CORE_CE_BT2020_RGB_LIMITED);
  // Values without a core encoding give CORE_CE_NONE, and so does a number outside the enumeration
  // such as -5.
  EXPECT_EQ(Cea.GetDvColorEncodingInternal(HDMI_COLOR_ENCODING_DEFINED_BY_IDO), CORE_CE_NONE);
  EXPECT_EQ(Cea.GetDvColorEncodingInternal(HDMI_COLOR_ENCODING_NONE), CORE_CE_NONE);
  EXPECT_EQ(Cea.GetDvColorEncodingInternal(static_cast<_HDMI_COLOR_ENCODING>(-5)), CORE_CE_NONE);
}

TEST(Cea861, NamesAndValueRecords) {
  EXPECT_STREQ(CCEA_861::RgbOrYuvToString(RGB_OR_YUV_RESERVED_4), "RGB_OR_YUV_RESERVED_4");
  EXPECT_STREQ(CCEA_861::RgbOrYuvToString(RGB_OR_YUV_IDO_DEFINED), "RGB_OR_YUV_IDO_DEFINED");
  // The field has three bits, so 8 is the first number past its last value.
  EXPECT_STREQ(CCEA_861::RgbOrYuvToString(static_cast<RGB_OR_YUV>(8)), "Unknown");
  // The count of the colorimetries has a name of its own because a default record carries it, as
  // the ToString check below shows; EXTENDED_COLORIMETRY_NONE has none and gives "Unknown".
  EXPECT_STREQ(CCEA_861::ColorimetryToString(NB_COLORIMETRY), "NB_COLORIMETRY");
  EXPECT_STREQ(CCEA_861::ExtendedColorimetryToString(EXTENDED_COLORIMETRY_NONE), "Unknown");
  EXPECT_STREQ(CCEA_861::YccQuantizationRangeToString(YCC_QUANTIZATION_RANGE_RESERVED_1),
               "YCC_QUANTIZATION_RANGE_RESERVED_1");
  EXPECT_STREQ(CCEA_861::HdmiColorEncodingToString(HDMI_COLOR_ENCODING_DEFINED_BY_IDO),
               "HDMI_COLOR_ENCODING_DEFINED_BY_IDO");
  EXPECT_STREQ(CCEA_861::HdmiColorEncodingToString(HDMI_COLOR_ENCODING_NONE), "Unknown");
  EXPECT_STREQ(CCEA_861::VideoFormatToString(VIDEO_FORMAT_IT), "VIDEO_FORMAT_IT");
  EXPECT_STREQ(CCEA_861::RgbQuantizationRangeToString(static_cast<RGB_QUANTIZATION_RANGE>(-1)), "Unknown");

  // Each field is followed by a comma and a space, the last one too. The message for a frame
  // without encoding uses the same form.
  EXPECT_EQ(AviIFValues().ToString(),
            "RgbOrYuv_ERGB_OR_YUV_RGB, VideoFormat_EVIDEO_FORMAT_NOT_TAKEN_INTO_ACCOUNT, "
            "Colorimetry_ENB_COLORIMETRY, ExtendedColorimetry_EEXTENDED_COLORIMETRY_NOT_TAKEN_INTO_ACCOUNT, "
            "RgbQuantizationRange_ERGB_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT, "
            "YccQuantizationRange_EYCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT, ");

  // Low and High agree in their first three fields, so the extended colorimetry decides and the
  // two ranges after it are not reached. NONE has to sort below XVYCC_601.
  const AviIFValues Low(RGB_OR_YUV_RGB, VIDEO_FORMAT_IT, COLORIMETRY_NO_DATA_COLORIMETRY, EXTENDED_COLORIMETRY_NONE,
                        RGB_QUANTIZATION_RANGE_FULL, YCC_QUANTIZATION_RANGE_FULL);
  const AviIFValues High(RGB_OR_YUV_RGB, VIDEO_FORMAT_IT, COLORIMETRY_NO_DATA_COLORIMETRY,
                         EXTENDED_COLORIMETRY_XVYCC_601, RGB_QUANTIZATION_RANGE_DEFAULT,
                         YCC_QUANTIZATION_RANGE_LIMITED);
  EXPECT_TRUE(Low < High); // fields compare signed, earlier fields first
  EXPECT_FALSE(High < Low);
  // A record is not less than itself, which ordered containers require of their keys.
  EXPECT_FALSE(Low < Low);
  // Differs from High in the first two fields alone, and the first one, 4:2:2 against RGB, settles
  // the order.
  const AviIFValues Ycc(RGB_OR_YUV_YUV_4_2_2, VIDEO_FORMAT_CE, COLORIMETRY_NO_DATA_COLORIMETRY,
                        EXTENDED_COLORIMETRY_XVYCC_601, RGB_QUANTIZATION_RANGE_DEFAULT,
                        YCC_QUANTIZATION_RANGE_LIMITED);
  EXPECT_TRUE(High < Ycc);
}

} // namespace
