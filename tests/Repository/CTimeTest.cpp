// The time value: arithmetic, comparisons and unit conversions.
#include "Repository/Time/CTime.h"

#include <gtest/gtest.h>

namespace {

using Trelvane::Time::CTime;

::testing::AssertionResult Is(const CTime &Time, int64_t Seconds_LL, int64_t Nano_LL) {
  // Both fields are compared as stored instead of through operator==, so an unnormalised 0 s,
  // 1000000000 ns does not pass for 1 s.
  if (Time.GetSeconds() == Seconds_LL && Time.GetNanoSeconds() == Nano_LL)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << Time.GetSeconds() << " s, " << Time.GetNanoSeconds()
                                       << " ns), expected (" << Seconds_LL << " s, " << Nano_LL << " ns)";
}

// The nanosecond part stays within 0 to 999999999 and the seconds alone carry the sign. Thus (1,
// 200) - (0, 300) borrows a second and leaves 999999900 ns, and (0, 0) - (1, 1) is -2 s plus
// 999999999 ns, which is -1.000000001 s.
TEST(CTimeTest, ArithmeticCarriesAndBorrows) {
  struct Case {
    CTime A, B;
    char Op_c;
    int64_t Sec_LL, Nano_LL;
  };
  const Case Cases[] = {
      {{1, 200}, {0, 300}, '-', 0, 999999900},
      {{5, 300}, {2, 200}, '-', 3, 100},
      {{1, 0}, {1, 0}, '-', 0, 0},
      {{0, 0}, {1, 1}, '-', -2, 999999999},
      {{0, 600000000}, {0, 500000000}, '+', 1, 100000000},
      {{0, 999999999}, {0, 1}, '+', 1, 0},
      {{2, 999999999}, {3, 0}, '+', 5, 999999999},
  };
  for (const Case &C : Cases)
    EXPECT_TRUE(Is(C.Op_c == '-' ? C.A - C.B : C.A + C.B, C.Sec_LL, C.Nano_LL))
        << "(" << C.A.GetSeconds() << ", " << C.A.GetNanoSeconds() << ") " << C.Op_c << " ("
        << C.B.GetSeconds() << ", " << C.B.GetNanoSeconds() << ")";
}

// Nanoseconds decide only between equal seconds: (3, 999999999) is below (4, 0). Seconds compare
// as signed, so (-1, 5) is below (0, 0).
TEST(CTimeTest, ComparisonsOrderSecondsThenNanoseconds) {
  struct Case {
    CTime A, B;
    int Order_i; // -1 A < B, 0 equal, 1 A > B
  };
  const Case Cases[] = {
      {{3, 5}, {3, 6}, -1},
      {{3, 999999999}, {4, 0}, -1},
      {{7, 7}, {7, 7}, 0},
      {{-1, 5}, {0, 0}, -1},
      {{4, 0}, {3, 999999999}, 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << "case order " << C.Order_i << " (" << C.A.GetSeconds() << ", "
                                    << C.A.GetNanoSeconds() << ")");
    // All six operators are checked against the one expected order, so they cannot disagree with
    // each other on a pair.
    EXPECT_EQ(C.Order_i < 0, C.A < C.B);
    EXPECT_EQ(C.Order_i <= 0, C.A <= C.B);
    EXPECT_EQ(C.Order_i > 0, C.A > C.B);
    EXPECT_EQ(C.Order_i >= 0, C.A >= C.B);
    EXPECT_EQ(C.Order_i == 0, C.A == C.B);
    EXPECT_EQ(C.Order_i != 0, C.A != C.B);
  }
}

TEST(CTimeTest, ConversionsToUnitsTruncate) {
  struct Case {
    CTime Time;
    uint64_t Nano_ULL, Micro_ULL, Milli_ULL, Sec_ULL;
  };
  // The remainder is dropped, not rounded: 2000001999 ns gives 2000001 us. The last row is 2^32
  // seconds, which a 32-bit step in a conversion would lose, while its nanoseconds still fit 64
  // bits.
  const Case Cases[] = {
      {{2, 1999}, 2000001999ULL, 2000001ULL, 2000ULL, 2ULL},
      {{1, 500000000}, 1500000000ULL, 1500000ULL, 1500ULL, 1ULL},
      {{0, 999999999}, 999999999ULL, 999999ULL, 999ULL, 0ULL},
      {{0, 0}, 0, 0, 0, 0},
      {{4294967296LL, 0}, 4294967296000000000ULL, 4294967296000000ULL, 4294967296000ULL, 4294967296ULL},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << "(" << C.Time.GetSeconds() << ", " << C.Time.GetNanoSeconds() << ")");
    EXPECT_EQ(C.Nano_ULL, CTime::TimeToNano(C.Time));
    EXPECT_EQ(C.Micro_ULL, CTime::TimeToMicro(C.Time));
    EXPECT_EQ(C.Milli_ULL, CTime::TimeToMilli(C.Time));
    EXPECT_EQ(C.Sec_ULL, CTime::TimeToSec(C.Time));
  }
}

TEST(CTimeTest, ConversionsFromUnitsRoundTrip) {
  // Starting from -1 in both fields shows that the conversion writes both. Each call also changes
  // Time itself, which the line after it converts back.
  CTime Time(-1, -1);
  EXPECT_TRUE(Is(Time.MilliToTime(1500), 1, 500000000));
  EXPECT_EQ(1500u, CTime::TimeToMilli(Time));
  EXPECT_TRUE(Is(Time.MicroToTime(2000001), 2, 1000));
  EXPECT_EQ(2000001u, CTime::TimeToMicro(Time));
  EXPECT_TRUE(Is(Time.NanoToTime(3000000007ULL), 3, 7));
  EXPECT_EQ(3000000007ULL, CTime::TimeToNano(Time));
  EXPECT_TRUE(Is(Time.SecToTime(42), 42, 0));
  // The largest input, 18446744073709551615 ns, splits without overflow at the ninth digit from
  // the right.
  EXPECT_TRUE(Is(Time.NanoToTime(UINT64_MAX), 18446744073LL, 709551615));
}

TEST(CTimeTest, PrecisionConversions) {
  struct Case {
    CTime Time;
    uint64_t PerSecond_ULL, Units_ULL;
  };
  // Whole seconds are multiplied by the rate and only the nanosecond part is divided: for 48000, 2
  // * 48000 + 999999999 / 20833 = 96000 + 48000. At 2000000000 per second the whole-nanosecond
  // divisor would be 0, yet the result must still be exact; a rate of 0 gives 0.
  const Case Cases[] = {
      {{1, 500000000}, 90000, 135000},  // 90 kHz video clock
      // The divisor is whole nanoseconds per unit (20833 here), truncated first.
      {{2, 999999999}, 48000, 144000},
      {{0, 1}, 1000000000, 1},          // nanoseconds
      {{1, 1}, 3, 3},                   // 333333333 ns per unit
      {{1, 500000000}, 2000000000, 3000000000ULL}, // finer than a nanosecond
      {{1, 500000000}, 0, 0},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(C.Units_ULL, CTime::TimeToPrecision(C.Time, C.PerSecond_ULL)) << "per second " << C.PerSecond_ULL;

  CTime Time;
  // 11111 whole nanoseconds per 90 kHz tick.
  EXPECT_TRUE(Is(Time.PrecisionToTime(135000, 90000), 1, 499995000));
  // Here the unit is exactly 500000000 ns, so nothing is lost: 3 units are 1 s and one unit over.
  EXPECT_TRUE(Is(Time.PrecisionToTime(3, 2), 1, 500000000));
  EXPECT_TRUE(Is(Time.PrecisionToTime(7, 3), 2, 333333333));
  // A rate of 0 clears both fields, although Time still held 2 s from the call before.
  EXPECT_TRUE(Is(Time.PrecisionToTime(7, 0), 0, 0));
}

TEST(CTimeTest, GetTimeReadsTheMonotonicClock) {
  CTime First, Second;
  First.GetTime();
  Second.GetTime();
  // Two readings may fall on the same nanosecond, so equality is allowed.
  EXPECT_LE(First, Second);
  EXPECT_GE(First.GetNanoSeconds(), 0);
  EXPECT_LT(First.GetNanoSeconds(), 1000000000);
  EXPECT_GT(CTime::TimeToNano(First), 0u);
}

} // namespace
