#pragma once
// The SMPTE 12M timecode word: the 64 data bits that LTC, VITC and RP 188
// ancillary timecode share (digits, user bits and flag bits at fixed
// places), the 80-bit LTC word with its sync word, and frame counting at
// the timecode rates, drop-frame included. Pure functions.

#include <cstdint>

struct TC_FIELDS {
  uint8_t Hours_UB;
  uint8_t Minutes_UB;
  uint8_t Seconds_UB;
  uint8_t Frames_UB;
  uint32_t UserBits_UL; // group 1 in bits 0-3 ... group 8 in bits 28-31
  // Bit 0 drop frame (word bit 10), 1 colour frame (11), 2 the flag with the
  // tens of seconds (27), 3 with the tens of minutes (43), 4 and 5 with the
  // tens of hours (58, 59).
  uint8_t Flags_UB;
};

constexpr uint32_t TC_LTC_WORD_BYTES = 10;
// Bits 64 to 79 of an LTC word as a little-endian 16-bit value (sent
// 0011 1111 1111 1101).
constexpr uint16_t TC_LTC_SYNC_WORD = 0xBFFC;

// Units and tens of each number; only the bits each tens field has are kept
// (frames 2, seconds 3, minutes 3, hours 2).
uint64_t TcPackDataBits(const TC_FIELDS &Fields_X);
TC_FIELDS TcUnpackDataBits(uint64_t Bits_ULL);

// Word bit n in bit n % 8 of byte n / 8.
void TcBuildLtcWord(const TC_FIELDS &Fields_X, uint8_t pWord_UB[TC_LTC_WORD_BYTES]);
// False, with nothing written, when the sync word is not in bits 64 to 79.
bool TcParseLtcWord(const uint8_t pWord_UB[TC_LTC_WORD_BYTES], TC_FIELDS *pFields_X);

// Frames of a day at a video frame rate (24, 25, 30, 48, 50 or 60 frames a
// second; 30 and 60 with Drop_B for 29.97 and 59.94). Above 30 frames the
// timecode counts frame pairs, so both frames of a pair read the same time
// and *pSecondOfPair_B tells them apart (it may be null). Drop frame skips
// frame numbers 0 and 1 of every minute not divisible by ten and sets flag
// bit 0. Counts wrap at 24 hours. False for another rate, drop frame at a
// rate other than 30 or 60, or a null record.
bool TcFrameCountToTime(uint64_t Count_ULL, uint32_t Rate_UL, bool Drop_B, TC_FIELDS *pFields_X,
                        bool *pSecondOfPair_B);
// The inverse (the first frame of a pair); false for a rate as above or a
// time outside the day or skipped by drop frame.
bool TcTimeToFrameCount(const TC_FIELDS &Fields_X, uint32_t Rate_UL, bool Drop_B, bool SecondOfPair_B,
                        uint64_t *pCount_ULL);
