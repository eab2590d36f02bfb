// The library's waveforms sliced back by the digitiser at the three rates:
// line 21 captions, WSS and teletext, through 8-bit and 10-bit images.

#include "vbidata/VbiWaveforms.h"
#include "vbi/ZephrinHD_Vbi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Reads bits in the order the digitiser stores them, top bit of each byte first: bit 9 is byte 1
// shifted right by 6.
int BitAt(const uint8_t* Bytes, size_t N) { return (Bytes[N / 8] >> (7 - N % 8)) & 1; }

// Draws through the 10-bit form and back when asked, as the slot calls do.
std::vector<uint8_t> Through10Bit(const std::vector<uint8_t>& Image8, bool TenBit) {
  if (!TenBit) return Image8;
  std::vector<uint8_t> Image10(VBI_LINE_BYTES_10), Back(VBI_LINE_BYTES_8);
  // Going to 10 bits and back shows that the repacking keeps the waveform good enough to slice.
  VbiFill10From8(Image8.data(), Image10.data());
  VbiConvert10To8(Image10.data(), Back.data());
  return Back;
}

TEST(VbiWaveforms, Line21FieldRoundTrip) {
  for (bool TenBit : {false, true}) {
    // The pairs include bytes without odd parity, such as 0xFF and 0x00: the drawing must send
    // them unchanged and add no parity of its own.
    for (auto Pair : {std::pair<uint8_t, uint8_t>{0x94, 0x2C}, {0x80, 0x80}, {0xFF, 0x01}, {0x00, 0xFE}}) {
      SCOPED_TRACE(::testing::Message() << std::hex << int(Pair.first) << " " << int(Pair.second) << " " << TenBit);
      std::vector<uint8_t> Image(VBI_LINE_BYTES_8);
      VbiFillBlack8(Image.data());
      VbiDrawLine21Field(Image.data(), Pair.first, Pair.second);
      Image = Through10Bit(Image, TenBit);
      uint8_t Bits[5] = {};
      // Count goes in as the number of bits wanted, here the 40 that fit in Bits, and comes out as
      // the number read.
      unsigned int Count = 40;
      // The rate is 32 times the NTSC line frequency.
      ASSERT_EQ(ZEP_VbiDigitalize(Image.data(), VBI_LINE_BYTES_8, 0, Bits, &Count, 0, 503496.5f), 0);
      // Ten bits of run-in and start, then 16 data bits.
      ASSERT_GE(Count, 26u);
      // Seven run-in cycles, the start bits 0 0 1, then both bytes bit 0 first.
      for (size_t N = 0; N < 7; ++N) EXPECT_EQ(BitAt(Bits, N), 1) << N;
      EXPECT_EQ(BitAt(Bits, 7), 0);
      EXPECT_EQ(BitAt(Bits, 8), 0);
      EXPECT_EQ(BitAt(Bits, 9), 1);
      // The second byte is the high half, so K = 8 is its bit 0. For 0x94 the bits from 10 on read
      // 0 0 1 0 1 0 0 1.
      const uint16_t Data = static_cast<uint16_t>(Pair.first | (Pair.second << 8));
      for (size_t K = 0; K < 16; ++K) EXPECT_EQ(BitAt(Bits, 10 + K), (Data >> K) & 1) << K;
    }
  }
}

TEST(VbiWaveforms, WssRoundTrip) {
  for (bool TenBit : {false, true}) {
    for (uint32_t Value : {0x0008u, 0x0000u, 0x3FFFu, 0x2A55u, 0x1234u}) {
      SCOPED_TRACE(::testing::Message() << std::hex << Value << " " << TenBit);
      std::vector<uint8_t> Image(VBI_LINE_BYTES_8);
      VbiFillBlack8(Image.data());
      VbiDrawWss(Image.data(), Value);
      Image = Through10Bit(Image, TenBit);
      uint8_t Bits[18] = {};
      unsigned int Count = 144;
      ASSERT_EQ(ZEP_VbiDigitalize(Image.data(), VBI_LINE_BYTES_8, 0, Bits, &Count, 0, 5000000.0f), 0);
      ASSERT_EQ(Count, 144u);
      // The fixed lead is 29 bits and then 24, both compared from the top bit of their constant,
      // so the data begins at bit 53.
      for (int N = 0; N < 29; ++N) EXPECT_EQ(BitAt(Bits, N), (0x1F1C71C7u >> (28 - N)) & 1) << N;
      for (int N = 0; N < 24; ++N) EXPECT_EQ(BitAt(Bits, 29 + N), (0x1E3C1Fu >> (23 - N)) & 1) << N;
      // Each data bit takes six elements, 111000 for a one and 000111 for a zero. For value
      // 0x0008, K = 3 gives ones at 71 to 73 and zeros at 74 to 76. The 14 bits end at 136, within
      // the 144 read.
      for (int K = 0; K < 14; ++K)
        for (int E = 0; E < 6; ++E)
          EXPECT_EQ(BitAt(Bits, 53 + 6 * K + E), ((Value >> K) & 1) == (E < 3)) << K << "/" << E;
    }
  }
}

TEST(VbiWaveforms, TeletextRoundTrip) {
  for (bool TenBit : {false, true}) {
    // The number of leading bytes sent top bit first; the bytes after them go bit 0 first.
    for (size_t MsbFirst : {5u, 13u}) {
      SCOPED_TRACE(::testing::Message() << MsbFirst << " " << TenBit);
      uint8_t Packet[45] = {0xAA, 0xAA, 0xE4, 0x15, 0x02};
      for (size_t N = 5; N < 45; ++N) Packet[N] = static_cast<uint8_t>(N * 37 + 11);
      // Eight equal bits in a row, twice, give the slicer long stretches without an edge to
      // follow.
      Packet[20] = 0x00;
      Packet[21] = 0xFF;
      std::vector<uint8_t> Image(VBI_LINE_BYTES_8);
      VbiFillBlack8(Image.data());
      VbiDrawTeletextPacket(Image.data(), Packet, MsbFirst);
      Image = Through10Bit(Image, TenBit);
      uint8_t Bits[45] = {};
      unsigned int Count = 360;
      ASSERT_EQ(ZEP_VbiDigitalize(Image.data(), VBI_LINE_BYTES_8, 0, Bits, &Count, 0, 6937500.0f), 0);
      ASSERT_EQ(Count, 360u);
      for (size_t N = 0; N < 360; ++N) {
        const uint8_t Byte = Packet[N / 8];
        // Byte 5 is 0xC4, so its first bit on the line is 0 when MsbFirst is 5 and 1 when it is
        // 13.
        const int Sent = N / 8 < MsbFirst ? (Byte >> (7 - N % 8)) & 1 : (Byte >> (N % 8)) & 1;
        // Stops at the first wrong bit, as a slip in timing would make most later ones fail too.
        ASSERT_EQ(BitAt(Bits, N), Sent) << N;
      }
    }
  }
}

TEST(VbiWaveforms, BlackLineGivesNonZeroCode) {
  std::vector<uint8_t> Image(VBI_LINE_BYTES_8);
  VbiFillBlack8(Image.data());
  // Sized for the longest request, 360 bits, and shared by the three rates.
  uint8_t Bits[45] = {};
  struct {
    unsigned int Count;
    float Rate;
  } Rates[] = {{40, 503496.5f}, {144, 5000000.0f}, {360, 6937500.0f}};
  for (auto R : Rates) {
    // The digitiser takes the count by address, so each call gets its own variable.
    unsigned int Count = R.Count;
    EXPECT_EQ(ZEP_VbiDigitalize(Image.data(), VBI_LINE_BYTES_8, 0, Bits, &Count, 0, R.Rate), ZEP_VBI_ERR_NOSIGNAL);
  }
}

}  // namespace
