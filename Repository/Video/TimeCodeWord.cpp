/*
 * Converts timecode between separate fields, the 64 data bits, the 10-byte LTC word and a frame
 * count within the day. Packing and unpacking place each field through a pair of small bit
 * helpers, and the LTC functions add or check the sync bytes around them. The two counting
 * functions share one rate check and are inverses within a day, with drop-frame numbering handled
 * by adding or subtracting the skipped numbers.
 */
#include "Repository/Video/TimeCodeWord.h"

namespace {

// Masks before shifting, so an oversized value cannot spill into neighbouring fields. The widening
// to 64 bits must come before the shift, since First_UL goes up to 60.
uint64_t Field(uint32_t Value_UL, uint32_t First_UL, uint32_t Width_UL) {
  return static_cast<uint64_t>(Value_UL & ((1u << Width_UL) - 1)) << First_UL;
}

uint32_t Take(uint64_t Bits_ULL, uint32_t First_UL, uint32_t Width_UL) {
  return static_cast<uint32_t>((Bits_ULL >> First_UL) & ((1ull << Width_UL) - 1));
}

// Word bit of each flag bit of TC_FIELDS::Flags_UB.
constexpr uint32_t FLAG_BITS[6] = {10, 11, 27, 43, 58, 59};

// Timecode frames a second at a video rate, and whether frames go in pairs.
bool TimecodeRate(uint32_t Rate_UL, bool Drop_B, uint32_t *pTcRate_UL, bool *pPairs_B) {
  switch (Rate_UL) {
  case 24:
  case 25:
  case 30:
    *pTcRate_UL = Rate_UL;
    *pPairs_B = false;
    break;
  case 48:
  case 50:
  case 60:
    *pTcRate_UL = Rate_UL / 2;
    *pPairs_B = true;
    break;
  default:
    return false;
  }
  // Drop frame needs a timecode rate of 30, hence a video rate of 30 or 60. The outputs may
  // already be written when this returns false, so callers must not use them then.
  return !Drop_B || *pTcRate_UL == 30;
}

constexpr uint64_t SECONDS_PER_DAY = 24 * 3600;
// At 30 frames drop frame: 17,982 frames in ten minutes, 1,798 in each of
// the nine minutes that drop two.
constexpr uint64_t DF_FRAMES_10MIN = 17982;
constexpr uint64_t DF_FRAMES_MIN = 1798;
// 17,982 x 144 = 2,589,408 frames, which is 2,592 fewer than the nominal 30 x 86,400.
constexpr uint64_t DF_FRAMES_DAY = DF_FRAMES_10MIN * 6 * 24;

} // namespace

uint64_t TcPackDataBits(const TC_FIELDS &F) {
  // Each number is split into decimal digits: 29 frames puts 9 in bits 0 to 3 and 2 in bits 8 and
  // 9, giving 0x209.
  uint64_t Bits_ULL = Field(F.Frames_UB % 10, 0, 4) | Field(F.Frames_UB / 10, 8, 2) |
                      Field(F.Seconds_UB % 10, 16, 4) | Field(F.Seconds_UB / 10, 24, 3) |
                      Field(F.Minutes_UB % 10, 32, 4) | Field(F.Minutes_UB / 10, 40, 3) |
                      Field(F.Hours_UB % 10, 48, 4) | Field(F.Hours_UB / 10, 56, 2);
  // User bit groups fill the upper nibble of each byte, beside the digits: group 1 in bits 4 to 7,
  // group 8 in bits 60 to 63.
  for (uint32_t Group_UL = 0; Group_UL < 8; Group_UL++)
    Bits_ULL |= Field(F.UserBits_UL >> (4 * Group_UL), 4 + 8 * Group_UL, 4);
  for (uint32_t Flag_UL = 0; Flag_UL < 6; Flag_UL++)
    Bits_ULL |= Field(F.Flags_UB >> Flag_UL, FLAG_BITS[Flag_UL], 1);
  return Bits_ULL;
}

// Digits are not checked for being decimal, so a corrupt word can give values such as 45 hours;
// TcTimeToFrameCount rejects those.
TC_FIELDS TcUnpackDataBits(uint64_t Bits_ULL) {
  TC_FIELDS F{};
  F.Frames_UB = static_cast<uint8_t>(Take(Bits_ULL, 0, 4) + 10 * Take(Bits_ULL, 8, 2));
  F.Seconds_UB = static_cast<uint8_t>(Take(Bits_ULL, 16, 4) + 10 * Take(Bits_ULL, 24, 3));
  F.Minutes_UB = static_cast<uint8_t>(Take(Bits_ULL, 32, 4) + 10 * Take(Bits_ULL, 40, 3));
  F.Hours_UB = static_cast<uint8_t>(Take(Bits_ULL, 48, 4) + 10 * Take(Bits_ULL, 56, 2));
  for (uint32_t Group_UL = 0; Group_UL < 8; Group_UL++)
    F.UserBits_UL |= Take(Bits_ULL, 4 + 8 * Group_UL, 4) << (4 * Group_UL);
  for (uint32_t Flag_UL = 0; Flag_UL < 6; Flag_UL++)
    F.Flags_UB = static_cast<uint8_t>(F.Flags_UB | (Take(Bits_ULL, FLAG_BITS[Flag_UL], 1) << Flag_UL));
  return F;
}

void TcBuildLtcWord(const TC_FIELDS &Fields_X, uint8_t pWord_UB[TC_LTC_WORD_BYTES]) {
  const uint64_t Bits_ULL = TcPackDataBits(Fields_X);
  // Shifting fixes the byte order whatever the host's own is.
  for (uint32_t Byte_UL = 0; Byte_UL < 8; Byte_UL++)
    pWord_UB[Byte_UL] = static_cast<uint8_t>(Bits_ULL >> (8 * Byte_UL));
  pWord_UB[8] = static_cast<uint8_t>(TC_LTC_SYNC_WORD & 0xFF);
  pWord_UB[9] = static_cast<uint8_t>(TC_LTC_SYNC_WORD >> 8);
}

bool TcParseLtcWord(const uint8_t pWord_UB[TC_LTC_WORD_BYTES], TC_FIELDS *pFields_X) {
  // The sync bytes are read first, so pWord_UB must hold all ten bytes even when pFields_X is
  // null.
  if (pWord_UB[8] != (TC_LTC_SYNC_WORD & 0xFF) || pWord_UB[9] != (TC_LTC_SYNC_WORD >> 8) || !pFields_X)
    return false;
  uint64_t Bits_ULL = 0;
  for (uint32_t Byte_UL = 0; Byte_UL < 8; Byte_UL++)
    Bits_ULL |= static_cast<uint64_t>(pWord_UB[Byte_UL]) << (8 * Byte_UL);
  *pFields_X = TcUnpackDataBits(Bits_ULL);
  return true;
}

bool TcFrameCountToTime(uint64_t Count_ULL, uint32_t Rate_UL, bool Drop_B, TC_FIELDS *pFields_X,
                        bool *pSecondOfPair_B) {
  uint32_t TcRate_UL = 0;
  bool Pairs_B = false;
  if (!pFields_X || !TimecodeRate(Rate_UL, Drop_B, &TcRate_UL, &Pairs_B))
    return false;
  // Written as false at rates without pairs, so the caller never reads a stale value.
  if (pSecondOfPair_B)
    *pSecondOfPair_B = Pairs_B && (Count_ULL & 1);
  uint64_t Frame_ULL = Pairs_B ? Count_ULL / 2 : Count_ULL;
  if (Drop_B) {
    // Back to the nominal 30-frame count: add the numbers skipped so far.
    Frame_ULL %= DF_FRAMES_DAY;
    const uint64_t Tens_ULL = Frame_ULL / DF_FRAMES_10MIN;
    const uint64_t Rest_ULL = Frame_ULL % DF_FRAMES_10MIN;
    // Each full ten minutes skipped 18 numbers. Within the rest, the first minute has 1,800
    // frames, two more than the others, hence the - 2, guarded against unsigned wrap. Count 1800
    // gives 1798 / 1798 = 1, so 1802, which reads 00:01:00 frame 2; count 1799 stays 00:00:59
    // frame 29.
    Frame_ULL += 18 * Tens_ULL + (Rest_ULL >= 2 ? 2 * ((Rest_ULL - 2) / DF_FRAMES_MIN) : 0);
  } else {
    Frame_ULL %= SECONDS_PER_DAY * TcRate_UL;
  }
  const uint64_t Seconds_ULL = Frame_ULL / TcRate_UL;
  *pFields_X = TC_FIELDS{};
  pFields_X->Frames_UB = static_cast<uint8_t>(Frame_ULL % TcRate_UL);
  pFields_X->Seconds_UB = static_cast<uint8_t>(Seconds_ULL % 60);
  pFields_X->Minutes_UB = static_cast<uint8_t>(Seconds_ULL / 60 % 60);
  pFields_X->Hours_UB = static_cast<uint8_t>(Seconds_ULL / 3600);
  pFields_X->Flags_UB = Drop_B ? 1 : 0;
  return true;
}

// Drop_B alone selects the numbering; the flag bits and user bits in F are ignored, as is
// SecondOfPair_B at rates without pairs.
bool TcTimeToFrameCount(const TC_FIELDS &F, uint32_t Rate_UL, bool Drop_B, bool SecondOfPair_B,
                        uint64_t *pCount_ULL) {
  uint32_t TcRate_UL = 0;
  bool Pairs_B = false;
  if (!pCount_ULL || !TimecodeRate(Rate_UL, Drop_B, &TcRate_UL, &Pairs_B))
    return false;
  if (F.Hours_UB >= 24 || F.Minutes_UB >= 60 || F.Seconds_UB >= 60 || F.Frames_UB >= TcRate_UL)
    return false;
  const uint64_t Minutes_ULL = 60ull * F.Hours_UB + F.Minutes_UB;
  // Frame numbers 0 and 1 do not exist at the start of these minutes, so no count corresponds to
  // them.
  if (Drop_B && F.Seconds_UB == 0 && F.Frames_UB < 2 && Minutes_ULL % 10 != 0)
    return false;
  // Nominal count, as if no number were skipped. The drop-frame step then takes off two for each
  // minute begun except every tenth: 00:01:00 frame 2 is 1802 - 2 = 1800, and 00:10:00 frame 0 is
  // 18000 - 18 = 17982.
  uint64_t Frame_ULL = (Minutes_ULL * 60 + F.Seconds_UB) * TcRate_UL + F.Frames_UB;
  if (Drop_B)
    Frame_ULL -= 2 * (Minutes_ULL - Minutes_ULL / 10);
  *pCount_ULL = Pairs_B ? 2 * Frame_ULL + (SecondOfPair_B ? 1 : 0) : Frame_ULL;
  return true;
}
