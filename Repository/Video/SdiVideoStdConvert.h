#pragma once
// Public video standards (_ZEP_VIDEOSTANDARD with _ZEP_CLOCKDIVISOR) and
// internal SDI standards: the conversions both ways, the predicates on
// public standards and their display names. Pure functions; public values
// are taken as plain integers so that any value reaches its sentinel.

#include "Repository/Video/SdiVideoStd.h"
#include "ZephrinHD.h"

#include <cstdint>

// The standard at the rate the divisor chooses (0: 1, 1: 1/1.001); -1 for a
// public value above 54.
SDI_VIDEOSTD ZEP2SDI_VideoStdNoDowngrade(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL);
// As above, then to the standard each link carries.
SDI_VIDEOSTD ZEP2SDI_VideoStd(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL);
// Downgraded standard in the high 32 bits, full-rate one in the low 32.
uint64_t ZEP2SDI_VideoStdAndDowngraded(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL);
// The public standard of an SDI standard, with its divisor written when
// pDivisor_i is not null; -1 (and divisor -1) for the 3G carriers and
// values above 92.
int32_t SDI2ZEP_VideoStd(SDI_VIDEOSTD Std_E, int32_t *pDivisor_i);
// A reference detector's system-controller code (its low byte) as a public
// standard, with its divisor written when pDivisor_i is not null; a code
// without a public standard gives the invalid values NB_ZEP_VIDEOSTANDARDS
// and NB_ZEP_CLOCKDIVISORS (no usable reference).
int32_t ScpCodeToZepVideoStd(uint32_t Code_UL, int32_t *pDivisor_i);

// Short display name; "AUTO" for -1, "?" for other values.
const char *VidStd2Str(uint32_t VideoStd_UL);

bool IsInterlaced(uint32_t VideoStd_UL);
bool IsVideoStdPsf(uint32_t VideoStd_UL);
bool IsVideoStd720(uint32_t VideoStd_UL);
bool IsVideoStd1080(uint32_t VideoStd_UL);
bool IsVideoStd2048(uint32_t VideoStd_UL);
bool IsVideoStd4096(uint32_t VideoStd_UL);
bool IsVideoStd8192(uint32_t VideoStd_UL);
bool IsVideoStd4kMerged(uint32_t VideoStd_UL);
bool IsVideoStd8kMerged(uint32_t VideoStd_UL);
bool IsVideoStdCompatibleWith4KCoupled(uint32_t VideoStd_UL);
bool IsNtsc(uint32_t VideoStd_UL);
// NTSC buffers of planar packings use the 480-line geometry.
bool UseNTSC480(uint32_t VideoStd_UL, uint32_t Packing_UL);
bool IsVideoStdCompatibleWithClkDiv(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL);
// The divisor to program in hardware: NTSC counts as integer.
uint32_t ZEP_GetHardwareClockDivisor(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL);
bool IsVideoStdCompatibleWithChnType(uint32_t VideoStd_UL, uint32_t ChannelType_UL);
SDI_SAMPLE_RATE GetSampleRate(uint32_t VideoStd_UL);
const SDI_VIDEOSTD_CHARACTERISTICS *GetVideoStdCharacteristic(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL,
                                                              int Alternate_B);
