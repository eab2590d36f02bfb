// The timecode word and frame counting, checked against libltc: the 80-bit
// LTC word both build for the same timecode, each decoding the other's, and
// the frame-by-frame count of both over whole days.

#include "Repository/Video/TimeCodeWord.h"

#include <gtest/gtest.h>
#include <ltc.h>

#include <cstring>

namespace {

struct LTC_CASE {
  const char *pName_c;
  LTC_TV_STANDARD Standard_E;
  // The initialisers run hours, minutes, seconds, frames, user bits, flags.
  TC_FIELDS Fields_X;
};

// Flags: 1 drop frame, 2 colour frame, 4, 8, 0x10, 0x20 the flags with the
// tens of seconds, minutes and hours.
const LTC_CASE LTC_CASES[] = {
    {"24 midnight", LTC_TV_FILM_24, {0, 0, 0, 0, 0, 0}},
    {"24 last frame", LTC_TV_FILM_24, {23, 59, 59, 23, 0x12345678, 0}},
    {"25 mid-day", LTC_TV_625_50, {10, 20, 30, 12, 0xFEDCBA98, 0}},
    {"25 last frame, colour", LTC_TV_625_50, {23, 59, 59, 24, 0x0F0F0F0F, 0x02}},
    {"25 flags", LTC_TV_625_50, {7, 7, 7, 7, 0x80000001, 0x3C}},
    {"29.97 drop after a minute", LTC_TV_525_60, {0, 1, 0, 2, 0, 0x01}},
    {"29.97 drop tenth minute", LTC_TV_525_60, {0, 10, 0, 0, 0xA5A5A5A5, 0x01}},
    {"29.97 drop late", LTC_TV_525_60, {12, 34, 56, 29, 0x11111111, 0x01}},
    {"30 non-drop", LTC_TV_1125_60, {19, 47, 31, 29, 0x76543210, 0}},
    {"30 all flags", LTC_TV_1125_60, {20, 40, 50, 28, 0xFFFFFFFF, 0x3F}},
};

// Builds libltc's word for a case, and the order matters. ltc_frame_reset comes first because it
// clears the frame and writes the sync word. The drop frame bit must be set before
// ltc_time_to_frame, which reads it to avoid numbers that drop frame counting skips.
LTCFrame LibltcFrame(const LTC_CASE &Case_X) {
  LTCFrame Frame_X;
  ltc_frame_reset(&Frame_X);
  const TC_FIELDS &F = Case_X.Fields_X;
  const uint32_t U = F.UserBits_UL;
  // User bits go in four at a time, lowest first: 0x12345678 gives user1 = 8 and user8 = 1.
  Frame_X.user1 = U & 0xF;
  Frame_X.user2 = (U >> 4) & 0xF;
  Frame_X.user3 = (U >> 8) & 0xF;
  Frame_X.user4 = (U >> 12) & 0xF;
  Frame_X.user5 = (U >> 16) & 0xF;
  Frame_X.user6 = (U >> 20) & 0xF;
  Frame_X.user7 = (U >> 24) & 0xF;
  Frame_X.user8 = (U >> 28) & 0xF;
  Frame_X.dfbit = F.Flags_UB & 1;
  Frame_X.col_frame = (F.Flags_UB >> 1) & 1;
  Frame_X.biphase_mark_phase_correction = (F.Flags_UB >> 2) & 1;
  Frame_X.binary_group_flag_bit0 = (F.Flags_UB >> 3) & 1;
  Frame_X.binary_group_flag_bit1 = (F.Flags_UB >> 4) & 1;
  Frame_X.binary_group_flag_bit2 = (F.Flags_UB >> 5) & 1;
  SMPTETimecode Time_X{};
  Time_X.hours = F.Hours_UB;
  Time_X.mins = F.Minutes_UB;
  Time_X.secs = F.Seconds_UB;
  Time_X.frame = F.Frames_UB;
  // LTC_NO_PARITY stops libltc from recomputing the phase correction bit, which would overwrite
  // the flag the case asks for. Without LTC_USE_DATE the user bits set above are kept as well.
  ltc_time_to_frame(&Frame_X, &Time_X, Case_X.Standard_E, LTC_NO_PARITY);
  return Frame_X;
}

// EXPECT rather than ASSERT, so one call reports each field that differs.
void ExpectSameFields(const TC_FIELDS &Expected_X, const TC_FIELDS &Actual_X) {
  EXPECT_EQ(Expected_X.Hours_UB, Actual_X.Hours_UB);
  EXPECT_EQ(Expected_X.Minutes_UB, Actual_X.Minutes_UB);
  EXPECT_EQ(Expected_X.Seconds_UB, Actual_X.Seconds_UB);
  EXPECT_EQ(Expected_X.Frames_UB, Actual_X.Frames_UB);
  EXPECT_EQ(Expected_X.UserBits_UL, Actual_X.UserBits_UL);
  EXPECT_EQ(Expected_X.Flags_UB, Actual_X.Flags_UB);
}

} // namespace

TEST(TimeCodeWord, LtcWordIsLibltcsWordBothWays) {
  for (const LTC_CASE &Case_X : LTC_CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    const LTCFrame Theirs_X = LibltcFrame(Case_X);
    uint8_t pOurs_UB[TC_LTC_WORD_BYTES];
    TcBuildLtcWord(Case_X.Fields_X, pOurs_UB);
    uint8_t pTheirs_UB[TC_LTC_WORD_BYTES];
    // The word is compared as raw bytes, so a bit in the wrong place fails even where both
    // decoders would read the same time.
    std::memcpy(pTheirs_UB, &Theirs_X, TC_LTC_WORD_BYTES);
    for (uint32_t Byte_UL = 0; Byte_UL < TC_LTC_WORD_BYTES; Byte_UL++)
      EXPECT_EQ(pTheirs_UB[Byte_UL], pOurs_UB[Byte_UL]) << "byte " << Byte_UL;

    // Our decoder reads libltc's word, libltc reads ours.
    TC_FIELDS Decoded_X{};
    ASSERT_TRUE(TcParseLtcWord(pTheirs_UB, &Decoded_X));
    ExpectSameFields(Case_X.Fields_X, Decoded_X);
    LTCFrame FromOurs_X;
    // Clears the whole structure first, since the copy fills TC_LTC_WORD_BYTES of it and any bytes
    // beyond would be indeterminate. The sync word then comes from our own word, not from
    // ltc_frame_reset.
    std::memset(&FromOurs_X, 0, sizeof(FromOurs_X));
    std::memcpy(&FromOurs_X, pOurs_UB, TC_LTC_WORD_BYTES);
    SMPTETimecode Time_X{};
    ltc_frame_to_time(&Time_X, &FromOurs_X, 0);
    EXPECT_EQ(Case_X.Fields_X.Hours_UB, Time_X.hours);
    EXPECT_EQ(Case_X.Fields_X.Minutes_UB, Time_X.mins);
    EXPECT_EQ(Case_X.Fields_X.Seconds_UB, Time_X.secs);
    EXPECT_EQ(Case_X.Fields_X.Frames_UB, Time_X.frame);
  }
}

TEST(TimeCodeWord, WordWithoutSyncIsRefused) {
  uint8_t pWord_UB[TC_LTC_WORD_BYTES];
  TcBuildLtcWord(TC_FIELDS{1, 2, 3, 4, 0, 0}, pWord_UB);
  TC_FIELDS Fields_X{9, 9, 9, 9, 9, 9};
  // Flips one bit in the last byte, which is part of the sync word; the time itself stays intact.
  // The parser must refuse the word and leave the caller's fields as they were, here at 9.
  pWord_UB[9] ^= 0x80;
  EXPECT_FALSE(TcParseLtcWord(pWord_UB, &Fields_X));
  EXPECT_EQ(9, Fields_X.Hours_UB);
}

namespace {

struct COUNT_CASE {
  const char *pName_c;
  // The nominal whole rate: 29.97 drop frame is 30 with Drop_B set.
  uint32_t Rate_UL;
  bool Drop_B;
  int LibltcFps_i;
  LTC_TV_STANDARD Standard_E;
};

// Every frame of a day (and the wrap into the next), counted by libltc one
// increment at a time and by us from the frame number, and back.
void CheckWholeDay(const COUNT_CASE &Case_X) {
  SCOPED_TRACE(Case_X.pName_c);
  LTCFrame Frame_X;
  ltc_frame_reset(&Frame_X);
  Frame_X.dfbit = Case_X.Drop_B ? 1 : 0;
  // Drop frame skips two numbers in nine of every ten minutes, so ten minutes hold 10 * 60 * 30 -
  // 9 * 2 = 17982 frames and a day 17982 * 6 * 24 = 2589408. A plain day at 25 is 86400 * 25 =
  // 2160000.
  const uint64_t Day_ULL = Case_X.Drop_B ? 17982ull * 6 * 24 : 86400ull * Case_X.Rate_UL;
  uint32_t Failures_UL = 0;
  // The bound includes Day_ULL itself, the first frame of the next day: it must read as midnight
  // and count back to 0. Stopping after five failures keeps one early slip from being reported for
  // the rest of the day.
  for (uint64_t Count_ULL = 0; Count_ULL <= Day_ULL && Failures_UL < 5; Count_ULL++) {
    SMPTETimecode Time_X{};
    ltc_frame_to_time(&Time_X, &Frame_X, 0);
    TC_FIELDS Ours_X{};
    ASSERT_TRUE(TcFrameCountToTime(Count_ULL, Case_X.Rate_UL, Case_X.Drop_B, &Ours_X, nullptr));
    uint64_t Back_ULL = 0;
    // The false says first frame of a pair; rates up to 30 have no pairs.
    const bool BackOk_B = TcTimeToFrameCount(Ours_X, Case_X.Rate_UL, Case_X.Drop_B, false, &Back_ULL);
    if (Ours_X.Hours_UB != Time_X.hours || Ours_X.Minutes_UB != Time_X.mins || Ours_X.Seconds_UB != Time_X.secs ||
        Ours_X.Frames_UB != Time_X.frame || !BackOk_B || Back_ULL != Count_ULL % Day_ULL) {
      ADD_FAILURE() << "frame " << Count_ULL << ": libltc " << int(Time_X.hours) << ":" << int(Time_X.mins) << ":"
                    << int(Time_X.secs) << ":" << int(Time_X.frame) << ", ours " << int(Ours_X.Hours_UB) << ":"
                    << int(Ours_X.Minutes_UB) << ":" << int(Ours_X.Seconds_UB) << ":" << int(Ours_X.Frames_UB)
                    << ", back " << Back_ULL;
      Failures_UL++;
    }
    // Steps after the comparison, so count 0 meets the midnight frame left by the reset.
    ltc_frame_increment(&Frame_X, Case_X.LibltcFps_i, Case_X.Standard_E, LTC_NO_PARITY);
  }
}

} // namespace

TEST(TimeCodeWord, FrameCountingFollowsLibltcForAWholeDay) {
  const COUNT_CASE CASES[] = {
      {"24", 24, false, 24, LTC_TV_FILM_24},
      {"25", 25, false, 25, LTC_TV_625_50},
      {"29.97 drop frame", 30, true, 30, LTC_TV_525_60},
      {"30", 30, false, 30, LTC_TV_1125_60},
  };
  for (const COUNT_CASE &Case_X : CASES)
    CheckWholeDay(Case_X);
}

// Above 30 two frames share one timecode, so a count must read like half the count at half the
// rate, and the lost bit comes back through Second_B. Frame 3599 at 60 is frame 1799 at 30 with
// Second_B true, and counts back as 1799 * 2 + 1.
TEST(TimeCodeWord, HighFrameRatesCountFramePairs) {
  struct {
    uint32_t Rate_UL;
    bool Drop_B;
    uint32_t TcRate_UL;
  } const CASES[] = {{48, false, 24}, {50, false, 25}, {60, true, 30}, {60, false, 30}};
  for (const auto &Case_X : CASES) {
    SCOPED_TRACE(Case_X.Rate_UL);
    // Around the first dropped numbers and a tenth minute.
    for (uint64_t Count_ULL : {0ull, 1ull, 3597ull, 3598ull, 3599ull, 3600ull, 35963ull, 35964ull, 35965ull,
                               2 * 17982ull * 6 * 24 - 1}) {
      TC_FIELDS Pair_X{}, Single_X{};
      bool Second_B = false;
      ASSERT_TRUE(TcFrameCountToTime(Count_ULL, Case_X.Rate_UL, Case_X.Drop_B, &Pair_X, &Second_B));
      ASSERT_TRUE(TcFrameCountToTime(Count_ULL / 2, Case_X.TcRate_UL, Case_X.Drop_B, &Single_X, nullptr));
      ExpectSameFields(Single_X, Pair_X);
      EXPECT_EQ((Count_ULL & 1) != 0, Second_B);
      uint64_t Back_ULL = 0;
      ASSERT_TRUE(TcTimeToFrameCount(Pair_X, Case_X.Rate_UL, Case_X.Drop_B, Second_B, &Back_ULL));
      // The last count ends a drop frame day at 60 but lies beyond a day at 48 and 50, so the
      // expected value wraps: at 48, 5178815 - 4147200 = 1031615.
      const uint64_t Day_ULL = 2 * (Case_X.Drop_B ? 17982ull * 6 * 24 : 86400ull * Case_X.TcRate_UL);
      EXPECT_EQ(Count_ULL % Day_ULL, Back_ULL);
    }
  }
  // 59.94 drop frame: frame 3600 (one minute of pairs at 30) reads 00:01:00;02.
  TC_FIELDS F{};
  // Pair 1800 opens minute 1, where numbers 0 and 1 are skipped. The count also sets the drop
  // frame flag in the result.
  ASSERT_TRUE(TcFrameCountToTime(2 * 1800, 60, true, &F, nullptr));
  EXPECT_EQ(1, F.Minutes_UB);
  EXPECT_EQ(2, F.Frames_UB);
  EXPECT_EQ(1, F.Flags_UB);
}

TEST(TimeCodeWord, RatesAndTimesOutsideTheCountAreRefused) {
  TC_FIELDS F{};
  uint64_t Count_ULL = 0;
  // Refused in turn: an unknown rate, drop frame at a rate other than 30 or 60, and a null result.
  // The last argument may be null, as the other calls show.
  EXPECT_FALSE(TcFrameCountToTime(0, 29, false, &F, nullptr));
  EXPECT_FALSE(TcFrameCountToTime(0, 25, true, &F, nullptr));
  EXPECT_FALSE(TcFrameCountToTime(0, 30, false, nullptr, nullptr));
  EXPECT_FALSE(TcTimeToFrameCount(TC_FIELDS{0, 1, 0, 0, 0, 1}, 30, true, false, &Count_ULL)); // dropped number
  EXPECT_FALSE(TcTimeToFrameCount(TC_FIELDS{0, 1, 0, 1, 0, 1}, 30, true, false, &Count_ULL));
  // Minute 10 keeps its number 0, and the frames before it are 18000 - 9 * 2 = 17982.
  EXPECT_TRUE(TcTimeToFrameCount(TC_FIELDS{0, 10, 0, 0, 0, 1}, 30, true, false, &Count_ULL));
  EXPECT_EQ(17982u, Count_ULL);
  EXPECT_FALSE(TcTimeToFrameCount(TC_FIELDS{24, 0, 0, 0, 0, 0}, 25, false, false, &Count_ULL));
  // Frame numbers start at 0, so at rate 25 the highest is 24.
  EXPECT_FALSE(TcTimeToFrameCount(TC_FIELDS{0, 0, 0, 25, 0, 0}, 25, false, false, &Count_ULL));
}
