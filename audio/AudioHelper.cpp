// SDI audio timing: line and sample durations, audio frame sequences, the
// time of each frame's first sample, switching lines and the SD sample
// distribution tables.

#include "audio/AudioHelper.h"

#include "Repository/Video/SdiVideoStdConvert.h"

#include <cmath>

namespace {

// Std_UL must name a standard the table knows, because the reference is taken straight from the
// pointer the lookup returns. Callers that need only line counts, rates or flags leave the divisor
// at its default.
const SDI_VIDEOSTD_CHARACTERISTICS &Row(uint32_t Std_UL, uint32_t Divisor_UL = ZEP_CLOCKDIV_1) {
  return *GetVideoStdCharacteristic(Std_UL, Divisor_UL, 0);
}

// One second: the 74.25 MHz word clock in 2^-20 steps, at each divisor.
constexpr uint64_t UNITS_PER_SECOND = 77856768000000ull;
// 77,856,768,000,000 / 1.001, with the fraction dropped. The exact sample arithmetic further down
// therefore scales by 1001 instead of using this value.
constexpr uint64_t UNITS_PER_SECOND_1001 = 77778989010989ull;
// 32 kHz sample durations times 125.
constexpr uint64_t DUR_32K_X125 = 304128000000ull;
constexpr uint64_t DUR_32K_X125_1001 = 303824175824ull;

bool IsOneOf(uint32_t Value_UL, std::initializer_list<uint32_t> Values) {
  for (uint32_t V : Values)
    if (V == Value_UL)
      return true;
  return false;
}

} // namespace

// Indexed by line number minus one, then group. Both tables hold zeros until ZEPI_BuildSDDistrib
// has run.
int32_t GL_ppPalDistrib_i[625][4];
// The first index is the frame's place in the five-frame sequence, counted from 0.
int32_t GL_pppNtscDistrib_i[5][525][4];

uint32_t ZEPI_GetNbOfLines(uint32_t Std_UL, uint32_t FieldMode_B, uint32_t SecondField_B) {
  const SDI_VIDEOSTD_CHARACTERISTICS &R = Row(Std_UL);
  if (!FieldMode_B)
    return R.TotalLines;
  return SecondField_B ? R.Field2Lines : R.Field1Lines;
}

uint32_t ZEPI_IsSD(uint32_t Std_UL) { return Row(Std_UL).SampleRate_E == 0 ? 1 : 0; }
uint32_t ZEPI_IsInterlaced(uint32_t Std_UL) { return Row(Std_UL).Progressive_B == 0 ? 1 : 0; }
uint32_t ZEPI_IsValidFormat(uint32_t Std_UL, uint32_t Divisor_UL) {
  return IsVideoStdCompatibleWithClkDiv(Std_UL, Divisor_UL) ? 1 : 0;
}
uint32_t ZEPI_GetVerticalFreq(uint32_t Std_UL) { return Row(Std_UL).FrameRate_UL; }

// An unknown rate gives 0, which RateScale passes on and the index and offset functions test
// before they divide.
uint32_t ZEPI_GetAudioRate(uint32_t Rate_UL) {
  static const uint32_t RATES[] = {48000, 44100, 32000};
  return Rate_UL <= 2 ? RATES[Rate_UL] : 0;
}

// In 2^-20 steps of the word clock, so a line of 2200 words lasts 2200 << 20 units.
uint64_t ZEPI_GetLineDur(uint32_t Std_UL) {
  const SDI_VIDEOSTD_CHARACTERISTICS &R = Row(Std_UL);
  uint64_t Samples_ULL = R.TotalSamples;
  if (R.SampleRate_E == 2) // 3G samples run at twice the word clock
    Samples_ULL /= 2;
  return Samples_ULL << 20;
}

uint64_t ZEPI_GetSlotDur(uint32_t Std_UL, uint32_t FieldMode_B, uint32_t SecondField_B) {
  return ZEPI_GetNbOfLines(Std_UL, FieldMode_B, SecondField_B) * ZEPI_GetLineDur(Std_UL);
}

uint64_t ZEPI_GetUnitsPerSecond(uint32_t Divisor_UL) {
  return Divisor_UL == ZEP_CLOCKDIV_1001 ? UNITS_PER_SECOND_1001 : UNITS_PER_SECOND;
}

uint64_t ZEPI_GetSampleDur(uint32_t Divisor_UL, uint32_t Rate_UL) {
  switch (Rate_UL) {
  case ZEP_ASR_48000:
    return ZEPI_GetUnitsPerSecond(Divisor_UL) / 48000;
  case ZEP_ASR_44100:
    return ZEPI_GetUnitsPerSecond(Divisor_UL) / 44100;
  case ZEP_ASR_32000:
    return (Divisor_UL == ZEP_CLOCKDIV_1001 ? DUR_32K_X125_1001 : DUR_32K_X125) / 125;
  default:
    return 0;
  }
}

// Returns the first field's switching line and hands the second through pSecond_i, -1 meaning
// there is none. On the early return of -1 nothing is written, so a caller that reads the second
// line must preset it, as ExtractAudioEx does.
int32_t ZEPI_GetSwitchLines(uint32_t Std_UL, int32_t *pSecond_i, uint32_t Flag_B) {
  int32_t First_i = 7, Second_i = -1;
  if (IsOneOf(Std_UL, {2, 3, 11, 12, 13, 20, 21, 22})) {
    Second_i = 569;
  } else if (Std_UL == ZEP_VIDEOSTD_S259M_PAL) {
    First_i = 6;
    Second_i = 319;
  } else if (IsOneOf(Std_UL, {7, 37})) {
    First_i = 10;
    Second_i = 273;
  } else if ((Std_UL >= 38 && Std_UL <= 42) || Std_UL > 48) {
    return -1; // no switching line; the second is left as it is
  } else if (Flag_B && IsOneOf(Std_UL, {9, 10, 23, 24, 25, 29, 30, 34, 35, 36})) {
    Second_i = 569;
  }
  if (pSecond_i)
    *pSecond_i = Second_i;
  return First_i;
}

// The number of frames after which the sample count comes out whole, with columns in the order 48,
// 44.1 and 32 kHz. At 30/1.001 Hz and 48 kHz a frame holds 1601.6 samples, so five frames hold
// 8008.
uint32_t ZEPI_GetFrameSeqLen(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL) {
  if (Rate_UL > 2)
    return 1;
  static const uint32_t LEN_24[2][3] = {{1, 2, 3}, {1, 80, 3}};
  static const uint32_t LEN_30[2][3] = {{1, 1, 3}, {5, 100, 15}};
  const uint32_t Div_UL = Divisor_UL == ZEP_CLOCKDIV_1001 ? 1 : 0;
  switch (ZEPI_GetVerticalFreq(Std_UL)) {
  case 24:
    return LEN_24[Div_UL][Rate_UL];
  case 30:
  case 60:
    return LEN_30[Div_UL][Rate_UL];
  default:
    return 1;
  }
}

// The time of sample 0 after the start of frame 0, in the same units as ZEPI_GetLineDur:
// 0x43900000 is 1081 word clocks. ZEPI_GetSampleIdx subtracts it and ZEPI_GetAbsOffset adds it
// back, so both must take it from here.
uint64_t ZEPI_GetOffset0(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL) {
  if (Divisor_UL != ZEP_CLOCKDIV_1001)
    return 0;
  switch (ZEPI_GetVerticalFreq(Std_UL)) {
  case 24:
  case 48:
  case 60:
    return 0x43900000ull;
  case 30:
    return Rate_UL == ZEP_ASR_48000 ? 0x30400000ull : Rate_UL == ZEP_ASR_32000 ? 0x48700000ull : 0;
  default:
    return 0;
  }
}

namespace {
// Start of frame n (or of its second field) from the start of frame 0.
uint64_t FrameStart(uint32_t Std_UL, uint32_t Frame_UL, uint32_t SecondField_B) {
  const SDI_VIDEOSTD_CHARACTERISTICS &R = Row(Std_UL);
  const uint64_t Line_ULL = ZEPI_GetLineDur(Std_UL);
  uint64_t Start_ULL = static_cast<uint64_t>(Frame_UL) * Line_ULL * R.TotalLines;
  if (SecondField_B)
    Start_ULL += R.Field1Lines * Line_ULL;
  return Start_ULL;
}
} // namespace

// Sample indexes and times are exact: one second is 77,856,768,000,000
// units at 1.000 and 1.001 times that many units of the slower clock at
// 1/1.001, so that the integer sample durations never add up to a sample
// too many over a sequence.
namespace {
// A sample lasts EXACT_UNITS / RateScale units, kept as a fraction. The products need 128 bits:
// one frame at 30 Hz is about 2.6e12 units, and times 48,000,000 that already exceeds 64 bits.
constexpr __int128 EXACT_UNITS = static_cast<__int128>(UNITS_PER_SECOND) * 1000;
__int128 RateScale(uint32_t Divisor_UL, uint32_t Rate_UL) {
  return static_cast<__int128>(ZEPI_GetAudioRate(Rate_UL)) * (Divisor_UL == ZEP_CLOCKDIV_1001 ? 1001 : 1000);
}
} // namespace

// With an unknown rate the result is 0 and pRemainder_ULL is left unwritten.
uint64_t ZEPI_GetSampleIdx(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL, uint32_t Frame_UL,
                           uint32_t SecondField_B, uint64_t *pRemainder_ULL) {
  const __int128 Scale = RateScale(Divisor_UL, Rate_UL);
  if (Scale == 0)
    return 0;
  // The ceiling of (start - offset0) / T: the first sample at or after the start.
  const __int128 Time = static_cast<__int128>(FrameStart(Std_UL, Frame_UL, SecondField_B)) -
                        static_cast<__int128>(ZEPI_GetOffset0(Std_UL, Divisor_UL, Rate_UL));
  const __int128 Num = Time * Scale;
  // Division truncates towards zero, so only a positive numerator needs the round-up term. For a
  // frame of 2,475,000 word clocks at 1/1.001, 48 kHz and an offset of 772, frame 1 gives
  // 2,474,228 / 1545.33 = 1601.1, hence index 1602.
  __int128 Index = Num >= 0 ? (Num + EXACT_UNITS - 1) / EXACT_UNITS : -((-Num) / EXACT_UNITS);
  if (Index < 0)
    Index = 0;
  // The remainder is the time from the start of the frame or field to that sample, rounded down.
  if (pRemainder_ULL)
    *pRemainder_ULL = static_cast<uint64_t>((Index * EXACT_UNITS - Num) / Scale);
  return static_cast<uint64_t>(Index);
}

uint64_t ZEPI_GetAbsOffset(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL, uint32_t Frame_UL,
                           uint32_t SecondField_B) {
  const __int128 Scale = RateScale(Divisor_UL, Rate_UL);
  if (Scale == 0)
    return 0;
  const __int128 Index = ZEPI_GetSampleIdx(Std_UL, Divisor_UL, Rate_UL, Frame_UL, SecondField_B);
  return ZEPI_GetOffset0(Std_UL, Divisor_UL, Rate_UL) + static_cast<uint64_t>(Index * EXACT_UNITS / Scale);
}

// For the three known rates the subtraction cannot wrap: the index is a ceiling, so its sample is
// never earlier than the start.
uint64_t ZEPI_GetRelOffset(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL, uint32_t Frame_UL,
                           uint32_t SecondField_B) {
  return ZEPI_GetAbsOffset(Std_UL, Divisor_UL, Rate_UL, Frame_UL, SecondField_B) -
         FrameStart(Std_UL, Frame_UL, SecondField_B);
}

uint32_t ZEPI_GetHdMaxSamplePerLine(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL) {
  const SDI_VIDEOSTD_CHARACTERISTICS &R = Row(Std_UL);
  float FrameRate_f = static_cast<float>(R.FrameRate_UL);
  if (Divisor_UL == ZEP_CLOCKDIV_1001)
    FrameRate_f /= 1.001f;
  const float Rate_f = static_cast<float>(ZEPI_GetAudioRate(Rate_UL));
  const float PerLine_f = Rate_f / (static_cast<float>(R.TotalLines) * FrameRate_f);
  const uint32_t m_UL = static_cast<uint32_t>(std::floor(PerLine_f)) + 1;
  // One line per frame, or two when interlaced, is taken as carrying no samples. If the remaining
  // lines at m_UL each cannot hold a frame's samples, the maximum goes up by one. With 1125
  // interlaced lines at 30 Hz and 48 kHz, 1.42 per line gives 2, and 2 * 1123 covers 1600.
  const uint32_t Lines_UL = R.TotalLines - ZEPI_IsInterlaced(Std_UL) - 1;
  return Rate_f / FrameRate_f > static_cast<float>(m_UL * Lines_UL) ? m_UL + 1 : m_UL;
}

// Lines count from 1 and both ends are inclusive. ExtractAudioEx recognises a frame's first call
// by comparing its first line with this lower bound, so changing it also changes when buffers are
// reset.
void ZEPI_GetANCLineBoundaries(uint32_t Std_UL, uint32_t FieldMode_B, uint32_t SecondField_B, uint32_t *pFirst_UL,
                               uint32_t *pLast_UL) {
  const SDI_VIDEOSTD_CHARACTERISTICS &R = Row(Std_UL);
  uint32_t First_UL = 1, Last_UL = R.TotalLines;
  if (FieldMode_B) {
    if (SecondField_B)
      First_UL = R.Field1Lines + 1u;
    else
      Last_UL = R.Field1Lines;
  }
  if (pFirst_UL)
    *pFirst_UL = First_UL;
  if (pLast_UL)
    *pLast_UL = Last_UL;
}

uint32_t GetMaxNbAudioGroupsAllowed(uint32_t Std_UL) {
  if (Std_UL == 9 || Std_UL == 10 || (Std_UL >= 23 && Std_UL <= 36) || (Std_UL >= 38 && Std_UL <= 54))
    return 8;
  return 4;
}

// The fill with 3 must come first, since the later writes replace single entries. Adding g shifts
// the four-sample lines by one per group, so the groups' extra samples fall on different lines.
void ZEPI_BuildSDDistrib() {
  for (int32_t g = 0; g < 4; g++) {
    // PAL: 3 samples a line, none after the switching lines, 2 on the next.
    for (int32_t Row_i = 0; Row_i < 625; Row_i++)
      GL_ppPalDistrib_i[Row_i][g] = 3;
    GL_ppPalDistrib_i[6][g] = GL_ppPalDistrib_i[319][g] = 0;
    GL_ppPalDistrib_i[7][g] = GL_ppPalDistrib_i[320][g] = 2;
    // 27 lines here and 26 below get a fourth sample: 1875 - 6 - 2 + 53 = 1920 samples, a 25 Hz
    // frame at 48 kHz.
    for (int32_t k = 0; k <= 26; k++)
      GL_ppPalDistrib_i[9 + g + 11 * k - 1][g] = 4;
    for (int32_t k = 0; k <= 25; k++)
      GL_ppPalDistrib_i[322 + g + 12 * k - 1][g] = 4;
    // NTSC: the same shape; frames 2 and 4 of the sequence carry one less.
    for (int32_t f = 0; f < 5; f++) {
      int32_t(*pRows)[4] = GL_pppNtscDistrib_i[f];
      for (int32_t Row_i = 0; Row_i < 525; Row_i++)
        pRows[Row_i][g] = 3;
      pRows[10][g] = pRows[273][g] = 0;
      pRows[11][g] = pRows[274][g] = 2;
      for (int32_t k = 0; k <= 16; k++) {
        pRows[13 + g + 15 * k - 1][g] = 4;
        pRows[276 + g + 15 * k - 1][g] = 4;
      }
      // This entry decides between 1602 and 1601 samples, and the five frames add up to 8008,
      // matching ZEPI_GetFrameSeqLen.
      pRows[268 + g - 1][g] = (f == 1 || f == 3) ? 3 : 4;
    }
  }
}
