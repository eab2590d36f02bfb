#pragma once
// Linear timecode of the board families: one received LTC word turned into
// the public timecode, and the public timecode-source and companion-card
// values in the numbering of the first family's driver interfaces. Shared
// by every platform that reads LTC; pure functions apart from the error
// line of a refused value.

#include "ZephrinHD.h"

#include <cstdint>

// One LTC word, field by field (bit 0 of the word is the first data bit of
// the LTC frame). The three flag sets hold the same four bits as the 30, 25
// and 24 frame/s assignments name them.
struct LTCParamsIn {
  uint32_t FrameUnits_UL;
  uint32_t FrameTens_UL;
  uint32_t SecondsUnits_UL;
  uint32_t SecondsTens_UL;
  uint32_t MinutesUnits_UL;
  uint32_t MinutesTens_UL;
  uint32_t HoursUnits_UL;
  uint32_t HoursTens_UL;
  uint32_t BinaryGroups_UL[8];
  uint32_t DropFrame_UL;
  uint32_t ColorFrame_UL;
  uint32_t Flags30_UL[4]; // polarity correction, BGF0, BGF1, BGF2
  uint32_t Flags25_UL[4];
  uint32_t Flags24_UL[4];
};

// The fields of a 64-bit LTC word.
LTCParamsIn LtcWordToParams(uint64_t Ltc_ULL);

// 0; 2 for a frame rate other than 30, 25 and 24 (the time, user bits and
// frame flags are written all the same); 7 for a null timecode.
uint32_t LtcSignalToTimeCode(float FrameRate_f, ZEP_TIMECODE *pTimeCode_X, LTCParamsIn Params_X);

// The LTC the driver stamped on a captured set: driver words 5 and 6 the
// high and low halves of its word, word 7 its information byte (bit 0
// locked, bits 1 and 2 the rate code: 1 30, 2 25, 3 24 frame/s).
// ZEPERR_LTCSOURCEUNLOCKED when the reader was not locked.
uint32_t DriverWordsLtcToTimeCode(const uint32_t *pDriverWord_UL, ZEP_TIMECODE *pTimeCode_X);
// The same from the three words wherever a family's record keeps them.
uint32_t LtcWordsToTimeCode(uint32_t High_UL, uint32_t Low_UL, uint32_t Status_UL, ZEP_TIMECODE *pTimeCode_X);

// 0 for the companion card's LTC; every other value all ones, with an error
// line.
uint32_t ZEP2DRV_TimeCodeSource(uint32_t Source_UL);
uint32_t ZEP2DRV_CompanionCardType(uint32_t Type_UL);
