// Sample counts, audio frame sequences, sample times and the SD sample
// distribution tables.

#include "audio/AudioHelper.h"

#include <gtest/gtest.h>

namespace {

// Checks the audio timing helpers against fixed numbers, with no board or stream involved. Count
// rows pin single results, then sequence rows add up whole cadences so that a rounding slip in any
// frame shows in the total. The SD distribution tables are tied back to the same counts, per field
// and per frame, so a change to the count rule or to a table must keep both in step. Standards and
// rates are passed as raw numbers: rate 0 is 48 kHz, 1 is 44.1 kHz and 2 is 32 kHz.
struct COUNT_ROW {
  const char *pWhat;
  uint32_t Std, Divisor, Rate, Frame, Field, Second, Expected;
};

TEST(AudioSampleCounts, TableOfStandardsRatesFramesAndFields) {
  // At 48 kHz an NTSC frame lasts 1601.6 samples, so five frames alternate 1602, 1601, 1602, 1601,
  // 1602 and frame 6 restarts the cycle. The first field stays at 802; the second takes the
  // difference, 800 or 799. Refused arguments yield 0.
  const COUNT_ROW ROWS[] = {
      {"NTSC 48k frame 1", 7, 1, 0, 1, 0, 0, 1602},
      {"NTSC 48k frame 2", 7, 1, 0, 2, 0, 0, 1601},
      {"NTSC 48k frame 3", 7, 1, 0, 3, 0, 0, 1602},
      {"NTSC 48k frame 4", 7, 1, 0, 4, 0, 0, 1601},
      {"NTSC 48k frame 5", 7, 1, 0, 5, 0, 0, 1602},
      {"NTSC 48k frame 6 starts again", 7, 1, 0, 6, 0, 0, 1602},
      {"NTSC 480 frame 2", 37, 1, 0, 2, 0, 0, 1601},
      {"NTSC divisor 0 counts frame 0", 7, 0, 0, 2, 0, 0, 1602},
      {"NTSC first field", 7, 1, 0, 1, 1, 0, 802},
      {"NTSC second field", 7, 1, 0, 1, 1, 1, 800},
      {"NTSC second field of frame 2", 7, 1, 0, 2, 1, 1, 799},
      {"NTSC 44.1k", 7, 1, 1, 1, 0, 0, 1472},
      {"NTSC 32k", 7, 1, 2, 1, 0, 0, 1068},
      {"PAL 48k", 6, 0, 0, 1, 0, 0, 1920},
      {"PAL first field", 6, 0, 0, 1, 1, 0, 959},
      {"PAL second field", 6, 0, 0, 1, 1, 1, 961},
      {"PAL 44.1k", 6, 0, 1, 0, 0, 0, 1764},
      {"PAL 32k", 6, 0, 2, 0, 0, 0, 1280},
      {"PAL divisor 1 is forced to 1.000", 6, 1, 0, 0, 0, 0, 1920},
      {"1080i50", 2, 0, 0, 1, 0, 0, 1920},
      {"1080i50 first field", 2, 0, 0, 1, 1, 0, 961},
      {"1080p50 (3G)", 10, 0, 0, 0, 0, 0, 960},
      {"720p50", 4, 0, 0, 0, 0, 0, 960},
      {"1080p24", 8, 0, 0, 0, 0, 0, 2000},
      {"1080p25 44.1k", 0, 0, 1, 0, 0, 0, 1764},
      {"rate 3", 2, 0, 3, 1, 0, 0, 0},
      {"rate 3 SD", 6, 0, 3, 1, 0, 0, 0},
      {"rate 4 refused", 2, 0, 4, 1, 0, 0, 0},
      {"divisor 2 refused", 2, 2, 0, 1, 0, 0, 0},
      {"standard 55 refused", 55, 0, 0, 1, 0, 0, 0},
  };
  for (const COUNT_ROW &R : ROWS)
    EXPECT_EQ(R.Expected, ZEP_GetNbSamplesEx(R.Std, R.Divisor, R.Rate, R.Frame, R.Field, R.Second)) << R.pWhat;
  EXPECT_EQ(1601u, ZEP_GetNbSamples(7, 1, 0, 4));
}

// Over a whole sequence the counts sum to the exact number of samples, and
// the two fields of each frame sum to the frame.
TEST(AudioSampleCounts, SequencesSumExactly) {
  struct SEQ {
    const char *pWhat;
    // Length is the smallest number of frames holding a whole number of samples: 44.1 kHz at 29.97
    // gives 1471.47 a frame, hence 100 frames and 147147 samples.
    uint32_t Std, Divisor, Rate, Length, Total;
  };
  const SEQ SEQS[] = {
      {"NTSC 48k", 7, 1, 0, 5, 8008},
      {"1080p29.97 48k", 1, 1, 0, 5, 8008},
      {"1080p29.97 44.1k", 1, 1, 1, 100, 147147},
      {"1080p29.97 32k", 1, 1, 2, 15, 16016},
      {"1080p23.98 44.1k", 8, 1, 1, 80, 147147},
      {"1080p23.98 32k", 8, 1, 2, 3, 4004},
      {"1080p24 44.1k", 8, 0, 1, 2, 3675},
      {"1080p59.94 48k", 9, 1, 0, 5, 4004},
      {"1080i59.94 44.1k", 3, 1, 1, 100, 147147},
      {"720p59.94 32k", 5, 1, 2, 15, 8008},
  };
  for (const SEQ &S : SEQS) {
    SCOPED_TRACE(S.pWhat);
    // Asserted first because this length bounds the loop below; the sum means nothing over another
    // length.
    ASSERT_EQ(S.Length, ZEPI_GetFrameSeqLen(S.Std, S.Divisor, S.Rate));
    uint32_t Sum = 0;
    for (uint32_t Frame = 1; Frame <= S.Length; Frame++) {
      const uint32_t Count = ZEP_GetNbSamplesEx(S.Std, S.Divisor, S.Rate, Frame, 0, 0);
      Sum += Count;
      if (ZEPI_IsInterlaced(S.Std)) {
        EXPECT_EQ(Count, ZEP_GetNbSamplesEx(S.Std, S.Divisor, S.Rate, Frame, 1, 0) +
                             ZEP_GetNbSamplesEx(S.Std, S.Divisor, S.Rate, Frame, 1, 1))
            << "frame " << Frame;
      }
    }
    EXPECT_EQ(S.Total, Sum);
  }
  EXPECT_EQ(1920u, ZEPI_GetSampleIdx(2, 0, 0, 1, 0));
  // A whole count per frame needs no cadence: 44100 / 50 = 882 and 32000 / 25 = 1280. Rate 3,
  // which has no samples, also reports length 1.
  EXPECT_EQ(1u, ZEPI_GetFrameSeqLen(10, 0, 1));
  EXPECT_EQ(1u, ZEPI_GetFrameSeqLen(2, 0, 2));
  EXPECT_EQ(1u, ZEPI_GetFrameSeqLen(9, 1, 3));
}

TEST(AudioSampleCounts, BlockSizes) {
  // Each row is format, channels, expected bytes: format 0 takes 4 bytes a sample, so two channels
  // give 8. An unknown format, or a channel count other than 1 or 2, gives 0.
  const uint32_t ROWS[][3] = {{0, 2, 8}, {1, 1, 2}, {3, 2, 6}, {2, 1, 3}, {4, 1, 0}, {0, 0, 0}, {1, 3, 0}};
  for (const auto &R : ROWS)
    EXPECT_EQ(R[2], ZEP_GetBlockSize(R[0], R[1])) << R[0] << " " << R[1];
}

// Every column sums to the frame's count, the first field to its own; the
// 4-sample lines of column g sit g lines after those of column 0.
TEST(AudioSdDistribution, ColumnsSumToTheFrameCounts) {
  for (int g = 0; g < 4; g++) {
    SCOPED_TRACE(g);
    uint32_t Field1 = 0, Total = 0;
    for (int Line = 1; Line <= 625; Line++) {
      Total += GL_ppPalDistrib_i[Line - 1][g];
      if (Line <= 312)
        Field1 += GL_ppPalDistrib_i[Line - 1][g];
    }
    EXPECT_EQ(959u, Field1);
    EXPECT_EQ(1920u, Total);
    EXPECT_EQ(0, GL_ppPalDistrib_i[6][g]);
    EXPECT_EQ(2, GL_ppPalDistrib_i[320][g]);
    EXPECT_EQ(4, GL_ppPalDistrib_i[9 + g - 1][g]);
    EXPECT_EQ(4, GL_ppPalDistrib_i[622 + g - 1][g]);
    for (int f = 0; f < 5; f++) {
      uint32_t NtscField1 = 0, NtscTotal = 0;
      for (int Line = 1; Line <= 525; Line++) {
        NtscTotal += GL_pppNtscDistrib_i[f][Line - 1][g];
        if (Line <= 263)
          NtscField1 += GL_pppNtscDistrib_i[f][Line - 1][g];
      }
      EXPECT_EQ(802u, NtscField1) << "frame " << f;
      // Table f belongs to frame f + 1 of the five-frame cadence.
      EXPECT_EQ(ZEP_GetNbSamplesEx(7, 1, 0, f + 1, 0, 0), NtscTotal) << "frame " << f;
    }
    // The 1601-sample frame carries 3 here where the 1602-sample frame carries 4, matching their
    // one-sample difference in the second field.
    EXPECT_EQ(3, GL_pppNtscDistrib_i[1][268 + g - 1][g]);
    EXPECT_EQ(4, GL_pppNtscDistrib_i[0][268 + g - 1][g]);
  }
}

TEST(AudioTiming, SwitchingLinesAndSlotLines) {
  int32_t Second = 0;
  EXPECT_EQ(7, ZEPI_GetSwitchLines(2, &Second, 0));
  EXPECT_EQ(569, Second);
  EXPECT_EQ(6, ZEPI_GetSwitchLines(6, &Second, 0));
  EXPECT_EQ(319, Second);
  EXPECT_EQ(10, ZEPI_GetSwitchLines(37, &Second, 0));
  EXPECT_EQ(273, Second);
  EXPECT_EQ(7, ZEPI_GetSwitchLines(10, &Second, 0));
  // A progressive standard has no second switching line and reports -1, unless the last argument
  // is 1, as next.
  EXPECT_EQ(-1, Second);
  // The comma operator finishes the call before Second is read; the extra parentheses keep the
  // macro from seeing another argument.
  EXPECT_EQ(569, (ZEPI_GetSwitchLines(10, &Second, 1), Second));
  // A marker value: an unknown standard returns -1 and must leave the output untouched.
  Second = 42;
  EXPECT_EQ(-1, ZEPI_GetSwitchLines(40, &Second, 0));
  EXPECT_EQ(42, Second);
  uint32_t First = 0, Last = 0;
  ZEPI_GetANCLineBoundaries(2, 1, 1, &First, &Last);
  EXPECT_EQ(564u, First);
  EXPECT_EQ(1125u, Last);
  ZEPI_GetANCLineBoundaries(6, 1, 0, &First, &Last);
  EXPECT_EQ(1u, First);
  EXPECT_EQ(312u, Last);
  // The average rounded up: 1920 samples over 1125 lines need 2, 960 need only 1.
  EXPECT_EQ(2u, ZEPI_GetHdMaxSamplePerLine(2, 0, 0));
  EXPECT_EQ(1u, ZEPI_GetHdMaxSamplePerLine(10, 0, 0));
}

} // namespace
