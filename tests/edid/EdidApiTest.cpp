// The exported EDID calls through the public header and the shared library:
// results, warnings, error texts and every null pointer.

#include "edid/EdidTestSupport.h"

#include <ZephrinHD.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using EdidTest::Bytes;
using EdidTest::FixChecksums;
using EdidTest::NewRecord;

namespace {

// The text is read with a second exported call after the one under test, and reading leaves it in
// place: the size test calls this twice in a row and finds two different parts of one message.
std::string ErrorText() {
  char pText_c[2048];
  ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
  return pText_c;
}

Bytes Corpus(const std::string &Name) { return EdidTest::LoadHexFile(std::string(EDID_TEST_CORPUS_DIR) + "/" + Name); }

// Used on whole records that were filled with one byte value beforehand, so padding and unused
// array entries count too; a single byte written by the library makes it false.
bool AllBytes(const void *p, size_t Size, uint8_t Value_UB) {
  const uint8_t *b = static_cast<const uint8_t *>(p);
  return std::all_of(b, b + Size, [Value_UB](uint8_t x) { return x == Value_UB; });
}

} // namespace

TEST(EdidApi, GetEDIDDataWarningsAndBadSizes) {
  Bytes E = Corpus("hdmi_sink.hex");
  ASSERT_EQ(256u, E.size());
  auto R = NewRecord();
  ZEP_EDID_WARNINGS W;

  // A wrong base checksum is a warning only.
  E[127] ^= 0x55;
  // Success here with NbWarnings_UL at 1 shows that the fields are decoded in full despite the bad
  // sum. The same XOR after these checks puts the right checksum back for the next case.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetEDIDData(E.data(), 256, R.get(), &W));
  ASSERT_EQ(1u, W.NbWarnings_UL);
  EXPECT_EQ(ZEP_EDID_WARNING_CODE_INVALID_CHECKSUM, W.Warnings_E[0]);
  EXPECT_STREQ("GSM", R->ManufacturerId_c);
  EXPECT_EQ(1u, R->NbExtensions_UL);
  E[127] ^= 0x55;

  // The first block alone: the base block, no extension.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetEDIDData(E.data(), 128, R.get(), &W));
  // Leaving out the second block raises no warning: the size argument decides how much is decoded.
  EXPECT_EQ(0u, W.NbWarnings_UL);
  EXPECT_EQ(0u, R->NbExtensions_UL);

  // A bad size leaves the record as it was.
  std::memset(R.get(), 0x5A, sizeof(*R));
  // 100 is not a multiple of 128, so the call must refuse before it clears or fills anything in
  // the record.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetEDIDData(E.data(), 100, R.get(), &W));
  EXPECT_TRUE(AllBytes(R.get(), sizeof(*R), 0x5A));
  // The search text stops after the file name and colon, so the source line that follows in the
  // message may change without breaking the test.
  EXPECT_NE(std::string::npos, ErrorText().find("[ZEP_GetEDIDData] [ZephrinHD_Edid.cpp:"));
  EXPECT_NE(std::string::npos, ErrorText().find("Cannot parse EDID buffer\n"));
}

TEST(EdidApi, WarningsAreCappedAt25) {
  // A base block and 29 extension blocks, every checksum wrong: 30 warnings.
  Bytes E = Corpus("analog_crt.hex");
  E.resize(30 * 128, 0x40);
  E[126] = 29;
  // The sums are made right first so that flipping the lowest bit of each last byte is certain to
  // make them wrong: the block's sum moves by exactly one.
  FixChecksums(E);
  for (size_t Block = 0; Block < 30; ++Block)
    E[Block * 128 + 127] ^= 1;
  auto R = NewRecord();
  ZEP_EDID_WARNINGS W;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetEDIDData(E.data(), static_cast<uint32_t>(E.size()), R.get(), &W));
  // Only the list of warnings is capped. The call still succeeds and all 29 extensions are
  // decoded; the last five warnings are dropped.
  EXPECT_EQ(25u, W.NbWarnings_UL);
  EXPECT_EQ(29u, R->NbExtensions_UL);
  for (uint32_t i = 0; i < 25; ++i)
    EXPECT_EQ(ZEP_EDID_WARNING_CODE_INVALID_CHECKSUM, W.Warnings_E[i]);
}

TEST(EdidApi, GetEDIDBufferSizesAndFailures) {
  const Bytes E = Corpus("hdmi_sink.hex");
  auto R = NewRecord();
  ZEP_EDID_WARNINGS W;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetEDIDData(E.data(), 256, R.get(), &W));

  // The 0xEE filling shows that the call itself cleared the unused 256 bytes. Size_UL goes in as
  // the room available and comes back as the bytes written, here 512 and 256.
  Bytes Out(512, 0xEE);
  uint32_t Size_UL = 512;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetEDIDBuffer(R.get(), Out.data(), &Size_UL, &W));
  EXPECT_EQ(256u, Size_UL);
  EXPECT_EQ(E, Bytes(Out.begin(), Out.begin() + 256)); // both checksums included
  EXPECT_TRUE(AllBytes(Out.data() + 256, 256, 0));
  EXPECT_EQ(1u, W.NbWarnings_UL); // the base block's dummy descriptor
  EXPECT_EQ(ZEP_EDID_WARNING_CODE_UNDEFINED_BLOCK_TYPE, W.Warnings_E[0]);

  // Too small for the base block, and too small for the extension.
  for (uint32_t Given_UL : {100u, 128u, 200u}) {
    Size_UL = Given_UL;
    EXPECT_EQ(ZEPERR_BADARG, ZEP_GetEDIDBuffer(R.get(), Out.data(), &Size_UL, &W)) << Given_UL;
    // A refused call hands the size back as given; it does not report the size that would have
    // been needed.
    EXPECT_EQ(Given_UL, Size_UL);
    EXPECT_NE(std::string::npos, ErrorText().find("Cannot parse EDID data\n"));
  }

  // A sync type without a code fails the operation.
  R->Descriptors_X[0].DetailedTiming_X.SyncType_E = 9;
  Size_UL = 512;
  // A room problem answers ZEPERR_BADARG, a field value that cannot be encoded
  // ZEPERR_OPERATIONFAILED, so the two stay distinguishable to a caller.
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_GetEDIDBuffer(R.get(), Out.data(), &Size_UL, &W));
}

TEST(EdidApi, NullPointersAnswer7) {
  const Bytes E = Corpus("analog_crt.hex");
  auto R = NewRecord();
  ZEP_EDID_WARNINGS W;
  Bytes Out(128);
  uint32_t Size_UL = 128, a, b, c, d;
  const ZEP_EDID_STANDARD_TIMING_INFORMATION Standard = {1920, ZEP_EDID_ASPECT_RATIO_16_9, 60};
  const ZEP_EDID_CEA_861_SHORT_VIDEO_DESCRIPTOR Vic = {0, 16};
  // The calls run while this array is initialised, in the order written. The loop below only
  // compares stored results, so the error text read after it belongs to the last row.
  const struct {
    const char *pName_c;
    uint32_t Result_UL;
  } Cases[] = {
      {"data: buffer", ZEP_GetEDIDData(nullptr, 128, R.get(), &W)},
      {"data: record", ZEP_GetEDIDData(E.data(), 128, nullptr, &W)},
      {"data: warnings", ZEP_GetEDIDData(E.data(), 128, R.get(), nullptr)},
      {"buffer: record", ZEP_GetEDIDBuffer(nullptr, Out.data(), &Size_UL, &W)},
      {"buffer: buffer", ZEP_GetEDIDBuffer(R.get(), nullptr, &Size_UL, &W)},
      {"buffer: size", ZEP_GetEDIDBuffer(R.get(), Out.data(), nullptr, &W)},
      {"buffer: warnings", ZEP_GetEDIDBuffer(R.get(), Out.data(), &Size_UL, nullptr)},
      {"established", ZEP_GetEstablishedTimingVideoCharacteristics(ZEP_EDID_ESTABLISHED_TIMING_640x480p60, &a, &b, &c, nullptr)},
      {"standard", ZEP_GetStandardTimingVideoCharacteristics(Standard, nullptr, &b, &c, &d)},
      {"cea", ZEP_GetCEA861BlockVideoCharacteristics(Vic, &a, nullptr, &c, &d)},
      {"cea rate", ZEP_GetCEA861BlockVideoCharacteristics(Vic, &a, &b, nullptr, &d)},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(ZEPERR_INVALIDPOINTER, C.Result_UL) << C.pName_c;
  // Each call's text starts empty: the last refusal's line alone.
  const std::string Text = ErrorText();
  size_t Lines = 0;
  for (size_t At = Text.find("Invalid input pointer\n"); At != std::string::npos;
       At = Text.find("Invalid input pointer\n", At + 1))
    ++Lines;
  EXPECT_EQ(1u, Lines);
}

TEST(EdidApi, TimingCharacteristics) {
  // 0xAA marks the four outputs (width, height, rate, interlaced flag) so that a refused call can
  // be shown to have written none of them.
  uint32_t W = 0xAA, H = 0xAA, R = 0xAA, I = 0xAA;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetEstablishedTimingVideoCharacteristics(ZEP_EDID_ESTABLISHED_TIMING_1024x768i87, &W, &H, &R, &I));
  EXPECT_EQ((std::vector<uint32_t>{1024, 768, 87, 1}), (std::vector<uint32_t>{W, H, R, I}));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetEstablishedTimingVideoCharacteristics(ZEP_EDID_ESTABLISHED_TIMING_1152x870p75, &W, &H, &R, &I));
  EXPECT_EQ((std::vector<uint32_t>{1152, 870, 75, 0}), (std::vector<uint32_t>{W, H, R, I}));
  W = H = R = I = 0xAA;
  // The count value is the first number past the named timings and must be refused like any other
  // unknown one.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetEstablishedTimingVideoCharacteristics(NB_ZEP_EDID_ESTABLISHED_TIMING, &W, &H, &R, &I));
  EXPECT_EQ((std::vector<uint32_t>{0xAA, 0xAA, 0xAA, 0xAA}), (std::vector<uint32_t>{W, H, R, I}));
  EXPECT_EQ("", ErrorText()); // no line for an unknown established timing

  // Heights follow from width and ratio in whole numbers: 1280 * 10 / 16 = 800 and 1280 * 9 / 15 =
  // 768, while 1024 * 4 / 5 = 819.2 is cut to 819.
  const struct {
    uint16_t Pixels_UW;
    uint32_t Aspect_UL;
    uint32_t Height_UL;
  } Standard[] = {{1280, ZEP_EDID_ASPECT_RATIO_16_10, 800}, {1920, ZEP_EDID_ASPECT_RATIO_16_9, 1080},
                  {1024, ZEP_EDID_ASPECT_RATIO_5_4, 819},   {1280, ZEP_EDID_ASPECT_RATIO_1_1, 1280},
                  {1600, ZEP_EDID_ASPECT_RATIO_4_3, 1200},  {1280, ZEP_EDID_ASPECT_RATIO_15_9, 768}};
  for (const auto &S : Standard) {
    ASSERT_EQ(ZEPERR_NOERROR,
              ZEP_GetStandardTimingVideoCharacteristics({S.Pixels_UW, S.Aspect_UL, 60}, &W, &H, &R, &I));
    EXPECT_EQ((std::vector<uint32_t>{S.Pixels_UW, S.Height_UL, 60, 0}), (std::vector<uint32_t>{W, H, R, I}));
  }
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetStandardTimingVideoCharacteristics({1280, 6, 60}, &W, &H, &R, &I));
  EXPECT_NE(std::string::npos, ErrorText().find("Unsupported input aspect ratio\n"));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetCEA861BlockVideoCharacteristics({1, 16}, &W, &H, &R, &I));
  EXPECT_EQ((std::vector<uint32_t>{1920, 1080, 60, 0}), (std::vector<uint32_t>{W, H, R, I}));
  // VIC 5 is the interlaced 1920x1080 format, so the flag comes back as 1 where VIC 16 gives 0.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetCEA861BlockVideoCharacteristics({0, 5}, &W, &H, &R, &I));
  EXPECT_EQ(1920u, W);
  EXPECT_EQ(1u, I);
  // VIC 0 names nothing; 255 is the table's mark for rows without a VIC.
  for (uint8_t Vic_UB : {0, 255}) {
    // The marks are set again for each VIC, otherwise values left by the calls above would hide a
    // write.
    W = H = R = I = 0xAA;
    EXPECT_EQ(ZEPERR_BADARG, ZEP_GetCEA861BlockVideoCharacteristics({0, Vic_UB}, &W, &H, &R, &I)) << int(Vic_UB);
    EXPECT_EQ((std::vector<uint32_t>{0xAA, 0xAA, 0xAA, 0xAA}), (std::vector<uint32_t>{W, H, R, I}));
  }
  EXPECT_NE(std::string::npos, ErrorText().find("Cannot find timings corresponding to input VIC\n"));
}
