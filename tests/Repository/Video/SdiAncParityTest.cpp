/*
 * Checks the parity helpers for 10-bit words and 8-bit bytes, and the line windows used for
 * low-latency ANC. Expected 10-bit parity is recomputed from a bit count, so table, generator and
 * checker are held to an independent source. Window bounds are compared with fixed numbers, then
 * the per-line test must agree with one of those windows.
 */
#include "Repository/Video/SdiAncParity.h"

#include <gtest/gtest.h>

#include <bitset>

namespace {

TEST(SdiAncParity, TableAndTenBitWords) {
  EXPECT_EQ(GL_pParityAndNotParityBits[0], 0x200);
  EXPECT_EQ(GL_pParityAndNotParityBits[1], 0x101);
  EXPECT_EQ(GL_pParityAndNotParityBits[3], 0x203);
  EXPECT_EQ(GL_pParityAndNotParityBits[0xFF], 0x2FF);
  for (uint32_t Byte_UL = 0; Byte_UL < 256; Byte_UL++) {
    uint16_t Word_UW = static_cast<uint16_t>(Byte_UL);
    GenerateParity(&Word_UW);
    EXPECT_EQ(Word_UW, GL_pParityAndNotParityBits[Byte_UL]);
    EXPECT_TRUE(CheckParity(&Word_UW));
    // Bit 8 is set when the byte has an odd number of ones and bit 9 is its inverse: 0x01 becomes
    // 0x101, 0x03 becomes 0x203.
    const bool Odd_B = std::bitset<8>(Byte_UL).count() % 2 == 1;
    EXPECT_EQ((Word_UW >> 8) & 3, Odd_B ? 1u : 2u) << Byte_UL;
    // Three kinds of damage must be caught: equal parity bits, an inverted pair, and a data bit
    // changed under old parity.
    uint16_t Flipped_UW = Word_UW ^ 0x100;
    EXPECT_FALSE(CheckParity(&Flipped_UW));
    Flipped_UW = Word_UW ^ 0x300;
    EXPECT_FALSE(CheckParity(&Flipped_UW));
    Flipped_UW = Word_UW ^ 0x001;
    EXPECT_FALSE(CheckParity(&Flipped_UW));
  }
  // Stale parity bits on entry are replaced, not ORed.
  uint16_t Word_UW = 0x301;
  GenerateParity(&Word_UW);
  EXPECT_EQ(Word_UW, 0x101);
  GenerateParity(static_cast<uint16_t *>(nullptr));
  EXPECT_FALSE(CheckParity(static_cast<uint16_t *>(nullptr)));
}

TEST(SdiAncParity, EightBitOddParity) {
  struct Case {
    uint8_t In_UB, Out_UB;
  };
  // Bit 7 makes the count of ones odd and its incoming value is ignored: 0xFF has seven ones below
  // bit 7, so it becomes 0x7F.
  const Case Cases[] = {{0x00, 0x80}, {0x01, 0x01}, {0x03, 0x83}, {0x7F, 0x7F}, {0xFF, 0x7F}, {0x80, 0x80}};
  for (const Case &C : Cases) {
    uint8_t Byte_UB = C.In_UB;
    GenerateParity(&Byte_UB);
    EXPECT_EQ(Byte_UB, C.Out_UB) << int(C.In_UB);
    EXPECT_TRUE(CheckParity(&Byte_UB));
    Byte_UB ^= 0x80;
    EXPECT_FALSE(CheckParity(&Byte_UB));
  }
  EXPECT_FALSE(CheckParity(static_cast<uint8_t *>(nullptr)));
}

TEST(SdiAncParity, LowLatencyAncWindows) {
  struct Case {
    uint32_t Active_UL, Total_UL;
    int Progressive_B;
    uint32_t Mode_UL, Subframe_UL;
    int Ntsc480Off_B;
    uint32_t Low_UL, High_UL;
  };
  // Mode 1 cuts the frame into halves, 2 into quarters and 3 into eighths. Eighth 3 ends at 581,
  // where half 1 begins.
  const Case Cases[] = {
      {1080, 1125, 1, 3, 3, 0, 446, 581}, {1080, 1125, 1, 1, 1, 0, 581, 1125},
      {1080, 1125, 0, 2, 2, 0, 563, 853}, {1080, 1125, 0, 3, 7, 0, 988, 1125},
      {720, 750, 1, 2, 0, 0, 0, 205},     {576, 625, 0, 3, 5, 0, 407, 479},
      {487, 525, 0, 1, 0, 0, 0, 263},     {480, 525, 0, 2, 3, 0, 405, 525},
      {480, 525, 0, 2, 3, 1, 0, 0},       {480, 525, 0, 1, 1, 1, 262, 525},
      {1080, 1125, 1, 0, 0, 0, 0, 1125},  {720, 750, 1, 4, 0, 0, 0, 750},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Active_UL << " mode " << C.Mode_UL << " sub " << C.Subframe_UL);
    // The preset differs from the expected bounds, so the 0 to 0 row proves that zeros were really
    // written.
    uint32_t Low_UL = 1234, High_UL = 1234;
    ComputeHighAndLowBornForAnc(C.Active_UL, C.Total_UL, C.Progressive_B, C.Mode_UL, C.Subframe_UL,
                                C.Ntsc480Off_B, &Low_UL, &High_UL);
    EXPECT_EQ(Low_UL, C.Low_UL);
    EXPECT_EQ(High_UL, C.High_UL);
  }
  // Out of the table: nothing written.
  const Case Unwritten[] = {{1080, 1125, 1, 1, 2, 0, 0, 0}, {1080, 1125, 1, 3, 8, 0, 0, 0},
                            {1081, 1125, 1, 1, 0, 0, 0, 0}, {1080, 1125, 1, 5, 0, 0, 0, 0},
                            {1080, 1125, 1, 2, 0xFFFFFFFF, 0, 0, 0}};
  for (const Case &C : Unwritten) {
    uint32_t Low_UL = 1234, High_UL = 4321;
    ComputeHighAndLowBornForAnc(C.Active_UL, C.Total_UL, C.Progressive_B, C.Mode_UL, C.Subframe_UL, 0,
                                &Low_UL, &High_UL);
    EXPECT_EQ(Low_UL, 1234u);
    EXPECT_EQ(High_UL, 4321u);
  }
  uint32_t Low_UL = 0;
  ComputeHighAndLowBornForAnc(1080, 1125, 1, 1, 0, 0, &Low_UL, nullptr);

  // A window excludes its low bound and includes its high one, so windows sharing a bound never
  // share a line.
  EXPECT_FALSE(IsLineValidLowLatency(446, 1080, 1125, 1, 3, 3, 0));
  EXPECT_TRUE(IsLineValidLowLatency(447, 1080, 1125, 1, 3, 3, 0));
  EXPECT_TRUE(IsLineValidLowLatency(581, 1080, 1125, 1, 3, 3, 0));
  EXPECT_FALSE(IsLineValidLowLatency(582, 1080, 1125, 1, 3, 3, 0));
  EXPECT_FALSE(IsLineValidLowLatency(1, 1081, 1125, 1, 3, 3, 0));
  EXPECT_FALSE(IsLineValidLowLatency(-5, 1080, 1125, 1, 0, 0, 0));
}

} // namespace
