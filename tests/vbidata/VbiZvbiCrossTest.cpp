// The library's Hamming and parity codes against libzvbi's, over every input.

#include "vbidata/VbiHamming.h"
#include "Repository/Video/SdiAncParity.h"
#include "vbi/ZephrinHD_Vbi.h"

#include <gtest/gtest.h>
#include <libzvbi.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(VbiZvbiCross, OddParityAgreesOverEveryByte) {
  for (unsigned int C = 0; C < 256; ++C) {
    uint8_t Ours = static_cast<uint8_t>(C);
    GenerateParity(&Ours);
    ASSERT_EQ(Ours, vbi_par8(C & 0x7F)) << C;
    uint8_t Check = static_cast<uint8_t>(C);
    ASSERT_EQ(CheckParity(&Check), vbi_unpar8(C) >= 0) << C;
  }
}

TEST(VbiZvbiCross, Hamming84AgreesOverEveryByteInBothLayouts) {
  for (unsigned int Nibble = 0; Nibble < 16; ++Nibble) {
    const uint8_t Coded = static_cast<uint8_t>(vbi_ham8(Nibble));
    uint8_t Ours = static_cast<uint8_t>(Coded & 0xAA);
    GenerateHamming84(&Ours, 0);
    EXPECT_EQ(Ours, Coded) << Nibble;
    uint8_t Msb = static_cast<uint8_t>(ReverseBits8(Coded) & 0x55);
    GenerateHamming84(&Msb, 1);
    EXPECT_EQ(Msb, ReverseBits8(Coded)) << Nibble;
  }
  for (unsigned int C = 0; C < 256; ++C) {
    const int Theirs = vbi_unham8(C);
    uint8_t Ours = static_cast<uint8_t>(C);
    ASSERT_EQ(CheckHamming84(&Ours, 0), Theirs >= 0 ? 1 : 0) << C;
    if (Theirs >= 0) {
      ASSERT_EQ(Hamming84Data(Ours), Theirs) << C;
    }
    uint8_t Msb = ReverseBits8(static_cast<uint8_t>(C));
    ASSERT_EQ(CheckHamming84(&Msb, 1), Theirs >= 0 ? 1 : 0) << C;
    if (Theirs >= 0) {
      ASSERT_EQ(Hamming84Data(ReverseBits8(Msb)), Theirs) << C;
    }
  }
}

TEST(VbiZvbiCross, Hamming2418AgreesOverEveryTriplet) {
  for (uint32_t V = 0; V < (1u << 24); ++V) {
    const uint8_t In[3] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16)};
    const int Theirs = vbi_unham24p(In);
    uint8_t Ours[3] = {In[0], In[1], In[2]};
    ASSERT_EQ(CheckHamming2418(Ours, 0), Theirs >= 0 ? 1 : 0) << std::hex << V;
    if (Theirs >= 0) {
      ASSERT_EQ(Hamming2418Data(Ours), static_cast<uint32_t>(Theirs)) << std::hex << V;
    }
  }
  // Every data word, placed and protected, decodes to itself.
  static constexpr int kDataPositions[18] = {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23};
  for (uint32_t Data = 0; Data < (1u << 18); ++Data) {
    uint32_t V = 0;
    for (int N = 0; N < 18; ++N) V |= ((Data >> N) & 1u) << (kDataPositions[N] - 1);
    uint8_t Built[3] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16)};
    GenerateHamming2418(Built, 0);
    ASSERT_EQ(vbi_unham24p(Built), static_cast<int>(Data)) << std::hex << Data;
  }
  // The MSB-first layout is the same code with every byte reversed.
  for (uint32_t V : {0x000000u, 0x123456u, 0xFFFFFFu, 0x80A5C3u}) {
    uint8_t Lsb[3] = {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16)};
    uint8_t Msb[3] = {ReverseBits8(Lsb[0]), ReverseBits8(Lsb[1]), ReverseBits8(Lsb[2])};
    GenerateHamming2418(Lsb, 0);
    GenerateHamming2418(Msb, 1);
    for (int N = 0; N < 3; ++N) EXPECT_EQ(Msb[N], ReverseBits8(Lsb[N]));
  }
}

}  // namespace

namespace {

// Lines drawn by libzvbi's synthesiser at 13.5 MHz, sliced by our digitiser.
std::vector<uint8_t> ZvbiLine(int Scanning, unsigned int Service, int Line, const uint8_t* Data, size_t Size) {
  vbi_sampling_par Par{};
  Par.scanning = Scanning;
  Par.sampling_format = VBI_PIXFMT_YUV420;
  Par.sampling_rate = 13500000;
  Par.bytes_per_line = 720;
  Par.offset = 128;
  Par.start[0] = Scanning == 625 ? 7 : 10;
  Par.count[0] = 18;
  Par.start[1] = Scanning == 625 ? 320 : 273;
  Par.count[1] = 18;
  Par.synchronous = 1;
  vbi_sliced In{};
  In.id = Service;
  In.line = static_cast<unsigned int>(Line);
  std::memcpy(In.data, Data, Size);
  std::vector<uint8_t> Raw(36 * 720, 16);
  EXPECT_TRUE(vbi_raw_vbi_image(Raw.data(), Raw.size(), &Par, 16, 200, 0, &In, 1));
  const size_t Row = static_cast<size_t>(Line - Par.start[0]);
  std::vector<uint8_t> Image(1440);
  for (size_t N = 0; N < 720; ++N) {
    Image[2 * N] = 128;
    Image[2 * N + 1] = Raw[Row * 720 + N];
  }
  return Image;
}

TEST(VbiZvbiCross, OurDigitiserSlicesZvbiTeletextLines) {
  uint8_t Data[42];
  for (size_t N = 0; N < 42; ++N) Data[N] = static_cast<uint8_t>(N * 29 + 3);
  const std::vector<uint8_t> Image = ZvbiLine(625, VBI_SLICED_TELETEXT_B, 7, Data, sizeof Data);
  uint8_t Bits[45] = {};
  unsigned int Count = 360;
  ASSERT_EQ(ZEP_VbiDigitalize(Image.data(), 1440, 0, Bits, &Count, 0, 6937500.0f), 0);
  ASSERT_EQ(Count, 360u);
  EXPECT_EQ(Bits[0], 0xAA);
  EXPECT_EQ(Bits[1], 0xAA);
  EXPECT_EQ(Bits[2], 0xE4);
  for (size_t N = 0; N < 42; ++N) EXPECT_EQ(ReverseBits8(Bits[3 + N]), Data[N]) << N;
}

TEST(VbiZvbiCross, OurDigitiserSlicesZvbiWssLines) {
  for (uint16_t Value : {0x0008, 0x3FFF, 0x2A55}) {
    const uint8_t Data[2] = {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8)};
    const std::vector<uint8_t> Image = ZvbiLine(625, VBI_SLICED_WSS_625, 23, Data, sizeof Data);
    uint8_t Bits[18] = {};
    unsigned int Count = 144;
    ASSERT_EQ(ZEP_VbiDigitalize(Image.data(), 1440, 0, Bits, &Count, 0, 5000000.0f), 0);
    ASSERT_EQ(Count, 144u);
    const auto BitAt = [&](int N) { return (Bits[N / 8] >> (7 - N % 8)) & 1; };
    for (int N = 0; N < 29; ++N) EXPECT_EQ(BitAt(N), static_cast<int>((0x1F1C71C7u >> (28 - N)) & 1)) << N;
    for (int N = 0; N < 24; ++N) EXPECT_EQ(BitAt(29 + N), static_cast<int>((0x1E3C1Fu >> (23 - N)) & 1)) << N;
    for (int K = 0; K < 14; ++K)
      for (int E = 0; E < 6; ++E) EXPECT_EQ(BitAt(53 + 6 * K + E), ((Value >> K) & 1) == (E < 3)) << K << "/" << E;
  }
}

}  // namespace
