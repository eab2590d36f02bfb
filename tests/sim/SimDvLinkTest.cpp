// The audio a DV link carries between two board families: each end's
// entries (words, HDMI and DisplayPort byte groups) give the same samples,
// valid flags and channel status.

#include "sim/models/SimDvLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace SimDvLink_NS;

constexpr uint32_t FRAMES = 200, BLOCK_START = 10;
// Channel-status bytes 0 to 7: professional, not linear PCM, 48 kHz.
constexpr uint8_t STATUS[8] = {0x03, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};

uint32_t Sample(uint32_t f, uint32_t c) { return ((f * 8 + c) * 0x9E37u + 1) & 0xFFFFFF; }
bool StatusBit(uint32_t f) {
  return f >= BLOCK_START && f < BLOCK_START + 64 && (STATUS[(f - BLOCK_START) / 8] >> ((f - BLOCK_START) % 8) & 1);
}

// Channels 0 and 1 carried as an HDMI board's embedding writes them: valid,
// the channel-status bit, the block start on the first frame of the block,
// even parity; the other entries zero.
std::vector<uint8_t> HdmiAudio() {
  std::vector<uint8_t> Out(FRAMES * 32, 0);
  for (uint32_t f = 0; f < FRAMES; ++f)
    for (uint32_t c = 0; c < 2; ++c) {
      uint8_t *p = &Out[f * 32 + 4 * c];
      const uint32_t s = Sample(f, c);
      p[0] = uint8_t(s), p[1] = uint8_t(s >> 8), p[2] = uint8_t(s >> 16);
      p[3] = uint8_t(0x80 | (f == BLOCK_START ? 0x10 : 0) | (StatusBit(f) ? 0x04 : 0));
      const int Ones_i = __builtin_popcount(s) + __builtin_popcount(p[3] & 7);
      p[3] |= Ones_i % 2 ? 0x08 : 0;
    }
  return Out;
}

struct CONVERTED {
  std::vector<uint8_t> Out;
  std::vector<uint8_t> Status;
};
CONVERTED Convert(SIM_DV_ENTRIES From_E, const std::vector<uint8_t> &In, SIM_DV_ENTRIES To_E) {
  CONVERTED C_X{std::vector<uint8_t>(In.size(), 0xEE), std::vector<uint8_t>(8, 0xEE)};
  EXPECT_EQ(In.size(), ConvertAudio(From_E, In.data(), uint32_t(In.size()), To_E, C_X.Out.data(), C_X.Status.data()));
  return C_X;
}

TEST(SimDvLink, ByteGroupsReachAWordBoardWithTheirChannelStatus) {
  const CONVERTED W_X = Convert(SIM_DV_ENTRIES_HDMI, HdmiAudio(), SIM_DV_ENTRIES_WORD);
  for (uint32_t f = 0; f < FRAMES; ++f)
    for (uint32_t c = 0; c < 8; ++c) {
      uint32_t Word_UL = 0;
      std::memcpy(&Word_UL, &W_X.Out[f * 32 + 4 * c], 4);
      ASSERT_EQ(c < 2 ? Sample(f, c) << 4 : 0u, Word_UL) << "frame " << f << ", channel " << c;
    }
  EXPECT_EQ(std::vector<uint8_t>(STATUS, STATUS + 8), W_X.Status);
}

// HDMI entries through DisplayPort ones (preamble kinds instead of the
// block-start bit) and back: the same bytes, parity included.
TEST(SimDvLink, DisplayPortEntriesKeepWhatHdmiEntriesCarry) {
  const std::vector<uint8_t> Hdmi = HdmiAudio();
  const CONVERTED Dp_X = Convert(SIM_DV_ENTRIES_HDMI, Hdmi, SIM_DV_ENTRIES_DP);
  EXPECT_EQ(0x00, Dp_X.Out[BLOCK_START * 32 + 3] & 0x30) << "block start: preamble kind 0";
  EXPECT_EQ(0x10, Dp_X.Out[(BLOCK_START + 1) * 32 + 3] & 0x30) << "another even channel frame: kind 1";
  EXPECT_EQ(0x20, Dp_X.Out[BLOCK_START * 32 + 4 + 3] & 0x30) << "an odd channel: kind 2";
  EXPECT_EQ(std::vector<uint8_t>(STATUS, STATUS + 8), Dp_X.Status);
  const CONVERTED Back_X = Convert(SIM_DV_ENTRIES_DP, Dp_X.Out, SIM_DV_ENTRIES_HDMI);
  EXPECT_EQ(Hdmi, Back_X.Out);
  EXPECT_EQ(std::vector<uint8_t>(STATUS, STATUS + 8), Back_X.Status);
}

// Words carry samples only: in byte groups they are valid, with even parity,
// and no channel status.
TEST(SimDvLink, WordsReachAByteGroupBoardWithoutChannelStatus) {
  std::vector<uint8_t> Words(FRAMES * 32, 0);
  for (uint32_t f = 0; f < FRAMES; ++f)
    for (uint32_t c = 0; c < 2; ++c) {
      const uint32_t Word_UL = Sample(f, c) << 4;
      std::memcpy(&Words[f * 32 + 4 * c], &Word_UL, 4);
    }
  const CONVERTED H_X = Convert(SIM_DV_ENTRIES_WORD, Words, SIM_DV_ENTRIES_HDMI);
  std::vector<uint8_t> Expected = HdmiAudio();
  for (uint32_t f = 0; f < FRAMES; ++f)
    for (uint32_t c = 0; c < 2; ++c) {
      uint8_t &Flags_UB = Expected[f * 32 + 4 * c + 3];
      Flags_UB = uint8_t(0x80 | (__builtin_popcount(Sample(f, c)) % 2 ? 0x08 : 0));
    }
  EXPECT_EQ(Expected, H_X.Out);
  EXPECT_EQ(std::vector<uint8_t>(8, 0), H_X.Status);
}

} // namespace

namespace {

// The period of a raster at a pixel clock: the standard rate the clock
// rounds runs exactly, any other clock at its own period.
TEST(SimDvLink, RasterPeriodLocksToTheStandardRateItsClockRounds) {
  struct ROW {
    uint64_t Pixels_ULL, ClockNum_ULL, ClockDen_ULL;
    bool Valid_B;
    uint64_t Num_ULL, Den_ULL;
  } ROWS[] = {
      {858 * 525, 27000000, 1, true, 1001000000, 60},    // 480p 59.94
      {858 * 525, 27027000, 1, true, 1000000000, 60},    // 480p 60
      {864 * 625, 27000000, 1, true, 1000000000, 50},    // 576p 50
      {2200 * 1125, 148352000, 1, true, 1001000000, 60}, // 1080p 59.94 in whole kHz
      {2200 * 1125, 148500000, 1, true, 1000000000, 60},
      {2200 * 1125, 2200ull * 1125 * 1000000000, 3333333 * 5, true, 1000000000, 60}, // 5 ns units
      {858 * 525, 26973000, 1, true, 858ull * 525 * 1000000000, 26973000},            // 59.88: its own
      {0, 27000000, 1, false, 0, 0},
      {858 * 525, 0, 1, false, 0, 0},
  };
  for (const ROW &R_X : ROWS) {
    uint64_t Num_ULL = 0, Den_ULL = 0;
    EXPECT_EQ(R_X.Valid_B, DvPeriod(R_X.Pixels_ULL, R_X.ClockNum_ULL, R_X.ClockDen_ULL, &Num_ULL, &Den_ULL))
        << R_X.Pixels_ULL << " at " << R_X.ClockNum_ULL;
    if (R_X.Valid_B) {
      EXPECT_TRUE((unsigned __int128)R_X.Num_ULL * Den_ULL == (unsigned __int128)Num_ULL * R_X.Den_ULL) << R_X.Pixels_ULL << " at " << R_X.ClockNum_ULL;
    }
  }
}

} // namespace
