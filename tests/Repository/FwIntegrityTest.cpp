// The firmware image integrity check and the image maker tool.
#include "Repository/Firmware/FwImageHeader.h"
#include "Repository/Firmware/FwIntegrity.h"
#include "support/FwImageMaker.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// HashStr gets a pointer without a length, so the hashed text ends at the first zero byte. A
// std::string that holds "372", a zero and 0x41 therefore hashes like plain "372".
uint64_t Hash(const std::string &Text) { return HashStr(reinterpret_cast<const unsigned char *>(Text.c_str())); }

// The size passed on is the vector's own, so resizing the vector changes what the check is told
// while the size word inside the header stays as it was.
bool Check(std::vector<unsigned char> &Image) {
  return CheckFwIntegrity(Image.data(), static_cast<unsigned int>(Image.size()));
}

TEST(FwIntegrityTest, HashConstantsArePinned) {
  // Images in the field carry these values: a change of constant refuses them all.
  EXPECT_EQ(0x6A09E667F3BCC908ULL, Hash(""));
  // 0xC3 is 0x61 + 0x62, the byte sum of "ab", so this pins the text that words 3 and 7 with
  // payload "ab" produce.
  EXPECT_EQ(0xD13016D2AF1CD1ADULL, Hash("372\xC3"));
  EXPECT_NE(Hash("ab"), Hash("ba"));
  EXPECT_EQ(Hash("372"), Hash(std::string("372\0\x41", 5)));
}

TEST(FwIntegrityTest, CheckTextIsTheDecimalWordsAndThePayloadSum) {
  // Words 3, 7, 2 and payload "ab": the digits 3, 7, 2 and the character 0xC3.
  EXPECT_EQ(Hash("372\xC3"), ComputeFwIntegrity(3, 7, reinterpret_cast<const unsigned char *>("ab"), 2));
  // Full unsigned decimal, never a sign.
  EXPECT_EQ("4294967295", toString(0xFFFFFFFFu));
  // A zero word still adds one digit, which keeps its place in the hashed text.
  EXPECT_EQ("0", toString(0u));
  const unsigned char Payload_c[] = {1};
  // The text is 4294967295, 0 and size 1 run together without separators, then the byte sum 0x01
  // as a character.
  EXPECT_EQ(Hash("42949672950" "1\x01"), ComputeFwIntegrity(0xFFFFFFFFu, 0, Payload_c, 1));
  // A byte sum that is a multiple of 256 ends the hashed text at the digits.
  const unsigned char Wrapping_c[] = {0x80, 0x80};
  // 0x80 + 0x80 is 0x100, whose low byte is zero, so nothing follows the digits 1, 0 and size 2.
  EXPECT_EQ(Hash("102"), ComputeFwIntegrity(1, 0, Wrapping_c, 2));
  // With size 0 a null payload is accepted and its sum is zero, leaving the digits 1, 0, 0.
  EXPECT_EQ(Hash("100"), ComputeFwIntegrity(1, 0, nullptr, 0));
}

TEST(FwIntegrityTest, ImagesAcceptedAndRefused) {
  FwImageMaker Maker;
  Maker.IdWord_UL = 3;
  Maker.SecondWord_UL = 7;
  Maker.Payload = {0x61, 0x62};
  // This header agrees with the payload. Each spoiled copy departs from it in one field and keeps
  // the integrity value worked out for the original fields.
  const FwImageHeader Good = FwImageHeader::ForPayload(3, 7, Maker.Payload.data(), 2);

  struct Case {
    const char *pWhat_c;
    std::vector<unsigned char> Image;
    bool Accepted_B;
  };
  // Spoils a copy, so Good is intact for the next row. The parameter is a plain function pointer,
  // so the lambdas passed in must not capture.
  auto WithHeader = [&](void (*Spoil)(FwImageHeader &)) {
    FwImageHeader Header = Good;
    Spoil(Header);
    return Maker.Make(Header);
  };
  // The payload begins at offset 20, behind the header, so bytes 20 and 21 are 0x61 and 0x62.
  std::vector<unsigned char> Swapped = Maker.Make();
  std::swap(Swapped[20], Swapped[21]);
  std::vector<unsigned char> SameSum = Maker.Make();
  // 0x60 + 0x63 is 0xC3, the same sum as 0x61 + 0x62.
  SameSum[20] = 0x60;
  SameSum[21] = 0x63;
  std::vector<unsigned char> Short = Maker.Make();
  // One byte less than the 20-byte header.
  Short.resize(19);
  std::vector<unsigned char> OtherSum = Maker.Make();
  // 0x62 becomes 0x63 and the sum moves from 0xC3 to 0xC4.
  OtherSum[21] ^= 1;

  // The hash sees the payload just through its size and byte sum, so reordered or compensating
  // bytes are accepted. In the wrap row, 0xFFFFFFFF plus the 20 header bytes is 19 in 32-bit
  // arithmetic, which a careless size comparison could let through.
  Case Cases[] = {
      {"valid", Maker.Make(), true},
      {"19 bytes", Short, false},
      {"payload size one more", WithHeader([](FwImageHeader &H) { ++H.PayloadSize_UL; }), false},
      {"payload size one less", WithHeader([](FwImageHeader &H) { --H.PayloadSize_UL; }), false},
      {"payload size wraps", WithHeader([](FwImageHeader &H) { H.PayloadSize_UL = 0xFFFFFFFF; }), false},
      {"integrity off by a bit", WithHeader([](FwImageHeader &H) { H.Integrity_ULL ^= 1; }), false},
      {"identification word changed", WithHeader([](FwImageHeader &H) { H.IdWord_UL = 4; }), false},
      {"second word changed", WithHeader([](FwImageHeader &H) { H.SecondWord_UL = 8; }), false},
      {"payload bytes swapped (same sum)", Swapped, true},
      {"other payload, same sum", SameSum, true},
      {"payload sum changed", OtherSum, false},
  };
  for (Case &C : Cases)
    EXPECT_EQ(C.Accepted_B, Check(C.Image)) << C.pWhat_c;

  std::vector<unsigned char> Image = Maker.Make();
  EXPECT_FALSE(CheckFwIntegrity(nullptr, 22));
  EXPECT_FALSE(CheckFwIntegrity(Image.data(), 0));
}

TEST(FwIntegrityTest, HeaderOnlyImageIsJudgedByItsHash) {
  FwImageMaker Maker;
  Maker.IdWord_UL = 0xFFFFFFFF;
  std::vector<unsigned char> Image = Maker.Make();
  ASSERT_EQ(20u, Image.size());
  EXPECT_TRUE(Check(Image));
  // The words are 4294967295, 0 and size 0. The empty payload sums to zero and adds no character.
  EXPECT_EQ(Hash("429496729500"), FwImageHeader::Read(Image.data()).Integrity_ULL);
  Image[12] ^= 0x10;
  EXPECT_FALSE(Check(Image));
}

TEST(FwIntegrityTest, SizeLimitIs0x1700000Bytes) {
  FwImageMaker Maker;
  Maker.IdWord_UL = 0x12;
  // Fills the image to exactly the limit, header included, which shows that the limit itself is
  // still accepted.
  Maker.Payload.assign(FW_IMAGE_MAX_SIZE - FW_IMAGE_HEADER_SIZE, 0x5A);
  std::vector<unsigned char> Image = Maker.Make();
  ASSERT_EQ(0x1700000u, Image.size());
  EXPECT_TRUE(Check(Image));

  // One byte more is refused whatever the header says.
  Maker.Payload.push_back(0xA6);
  // Make() builds a header for the longer payload, so the size is the one thing wrong with this
  // image.
  Image = Maker.Make();
  EXPECT_EQ(FW_IMAGE_MAX_SIZE + 1, Image.size());
  EXPECT_FALSE(Check(Image));
}

// A file that can't be opened gives an empty vector, the same result as an empty file. The refusal
// test below relies on this.
std::vector<unsigned char> ReadFile(const std::string &Path) {
  std::ifstream Input(Path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(Input), std::istreambuf_iterator<char>());
}

TEST(FwImageToolTest, MakesImagesTheCheckAccepts) {
  TempDir Dir;
  // The length 10 is spelled out because the text starts with a zero byte: three binary bytes and
  // the seven of "payload".
  std::string Payload = Dir.Write("payload.bin", std::string("\x00\x01\xFEpayload", 10));
  std::string Output = Dir.Path() + "/image.bin";
  std::string Command = std::string(ZEPHRINHD_FWIMAGE_TOOL) + " --payload " + Payload + " --id-word 0x103" +
                        " --second-word 7 -o " + Output;
  ASSERT_EQ(0, std::system(Command.c_str()));
  std::vector<unsigned char> Image = ReadFile(Output);
  ASSERT_EQ(30u, Image.size());
  EXPECT_TRUE(Check(Image));
  FwImageHeader Header = FwImageHeader::Read(Image.data());
  EXPECT_EQ(0x103u, Header.IdWord_UL);
  // 0x103 is stored low byte first, so offset 0 holds 0x03.
  EXPECT_EQ(0x03, Image[0]);
  EXPECT_EQ(7u, Header.SecondWord_UL);
  EXPECT_EQ(10u, Header.PayloadSize_UL);
  EXPECT_EQ(std::string("\x00\x01\xFEpayload", 10), std::string(Image.begin() + 20, Image.end()));

  // An empty payload is a valid header-only image.
  std::string Empty = Dir.Write("empty.bin", "");
  ASSERT_EQ(0, std::system((std::string(ZEPHRINHD_FWIMAGE_TOOL) + " -p " + Empty + " -o " + Output).c_str()));
  Image = ReadFile(Output);
  // The output path is used twice, so 20 bytes also shows that the earlier 30-byte image was
  // replaced.
  EXPECT_EQ(20u, Image.size());
  EXPECT_TRUE(Check(Image));
}

TEST(FwImageToolTest, RefusesPayloadsThatDoNotFit) {
  TempDir Dir;
  // One byte more than fits beside the header.
  std::string Payload = Dir.Write("big.bin", std::string(FW_IMAGE_MAX_SIZE - FW_IMAGE_HEADER_SIZE + 1, 'x'));
  std::string Output = Dir.Path() + "/image.bin";
  std::string Command = std::string(ZEPHRINHD_FWIMAGE_TOOL) + " -p " + Payload + " -o " + Output + " 2>/dev/null";
  EXPECT_NE(0, std::system(Command.c_str()));
  EXPECT_TRUE(ReadFile(Output).empty());
  EXPECT_NE(0, std::system((std::string(ZEPHRINHD_FWIMAGE_TOOL) + " -p " + Dir.Path() + "/absent -o " + Output +
                            " 2>/dev/null")
                               .c_str()));
}

} // namespace
