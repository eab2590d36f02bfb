/*
 * Translates between public video standard numbers and internal SDI standards through one constant
 * table indexed by the public number. The forward conversion reads a row directly, and the reverse
 * one searches the rows for a matching value. The NTSC test, the characteristics lookup, and the
 * clock divisor and channel type checks build on the forward conversion followed by
 * SDI_VideoStdDowngrade. The format predicates instead compare against literal public numbers, so
 * renumbering the standards affects both the table and those ranges.
 */
#include "Repository/Video/SdiVideoStdConvert.h"

#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/ValueSet.h"

#include <iterator>

using Trelvane::Video::IsBetween;
using Trelvane::Video::IsOneOf;

namespace {

// One public standard: its SDI value at divisor 1, its value at 1/1.001 and its display name.
// Equal Plain_i and Clock1001_i mean that the divisor does not select a different SDI standard.
struct PublicStdRow {
  int32_t Plain_i;
  int32_t Clock1001_i;
  const char *pShort_c;
};

// The macro drops its Public argument, so a row is tied to its standard by position alone and the
// .def entries must stay in public number order.
constexpr PublicStdRow kPublicStds[] = {
#define ZEP_SDI_VIDEOSTD_ROW(Public, Plain, Clock1001, Short) {Plain, Clock1001, Short},
#include "Repository/Video/SdiPublicVideoStandards.def"
#undef ZEP_SDI_VIDEOSTD_ROW
};
// Catches a missing or extra row, but not two rows that changed places.
static_assert(std::size(kPublicStds) == NB_ZEP_VIDEOSTANDARDS, "one row per public standard");

// The unsigned comparison also rejects a -1 passed by the caller, which arrives as 0xFFFFFFFF.
bool InTable(uint32_t VideoStd_UL) { return VideoStd_UL < std::size(kPublicStds); }

bool HasClock1001Variant(uint32_t VideoStd_UL) {
  return InTable(VideoStd_UL) && kPublicStds[VideoStd_UL].Plain_i != kPublicStds[VideoStd_UL].Clock1001_i;
}

} // namespace

SDI_VIDEOSTD ZEP2SDI_VideoStdNoDowngrade(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL) {
  if (!InTable(VideoStd_UL))
    return SDI_VIDSTD_INVALID;
  const PublicStdRow &Row_X = kPublicStds[VideoStd_UL];
  // Any divisor other than ZEP_CLOCKDIV_1001 selects the plain value.
  return static_cast<SDI_VIDEOSTD>(ClockDivisor_UL == ZEP_CLOCKDIV_1001 ? Row_X.Clock1001_i : Row_X.Plain_i);
}

SDI_VIDEOSTD ZEP2SDI_VideoStd(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL) {
  return SDI_VideoStdDowngrade(ZEP2SDI_VideoStdNoDowngrade(VideoStd_UL, ClockDivisor_UL));
}

uint64_t ZEP2SDI_VideoStdAndDowngraded(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL) {
  const SDI_VIDEOSTD Full_E = ZEP2SDI_VideoStdNoDowngrade(VideoStd_UL, ClockDivisor_UL);
  const SDI_VIDEOSTD PerLink_E = SDI_VideoStdDowngrade(Full_E);
  // Each half goes through uint32_t before widening; a negative value such as -1 would otherwise
  // sign-extend and overwrite the other half.
  return (uint64_t{static_cast<uint32_t>(PerLink_E)} << 32) | static_cast<uint32_t>(Full_E);
}

int32_t SDI2ZEP_VideoStd(SDI_VIDEOSTD Std_E, int32_t *pDivisor_i) {
  int32_t Public_i = -1;
  int32_t Divisor_i = -1;
  // The search ends at the first match, so when several rows hold the same SDI value the lowest
  // public number wins.
  for (uint32_t Row_UL = 0; Row_UL < std::size(kPublicStds) && Public_i < 0; Row_UL++) {
    const PublicStdRow &Row_X = kPublicStds[Row_UL];
    // With both columns equal the row cannot tell the divisor, so SDI_IsNtsc decides it. This case
    // must come before the two single-column tests, because the plain one would also match and
    // report divisor 1.
    if (Row_X.Plain_i == Std_E && Row_X.Clock1001_i == Std_E) {
      Public_i = static_cast<int32_t>(Row_UL);
      Divisor_i = SDI_IsNtsc(Std_E) ? ZEP_CLOCKDIV_1001 : ZEP_CLOCKDIV_1;
    } else if (Row_X.Plain_i == Std_E) {
      Public_i = static_cast<int32_t>(Row_UL);
      Divisor_i = ZEP_CLOCKDIV_1;
    } else if (Row_X.Clock1001_i == Std_E) {
      Public_i = static_cast<int32_t>(Row_UL);
      Divisor_i = ZEP_CLOCKDIV_1001;
    }
  }
  if (pDivisor_i)
    *pDivisor_i = Divisor_i;
  return Public_i;
}

int32_t ScpCodeToZepVideoStd(uint32_t Code_UL, int32_t *pDivisor_i) {
  int32_t Divisor_i = NB_ZEP_CLOCKDIVISORS;
  int32_t Public_i = SDI2ZEP_VideoStd(SCP_SDI_VIDEOSTD2SDI_VIDEOSTD(static_cast<SCP_SDI_VIDEOSTD>(Code_UL & 0xFF)),
                                      &Divisor_i);
  // Replaces the -1 results of SDI2ZEP_VideoStd with the count values that callers of this
  // function test for.
  if (Public_i < 0 || Public_i >= NB_ZEP_VIDEOSTANDARDS) {
    Public_i = NB_ZEP_VIDEOSTANDARDS;
    Divisor_i = NB_ZEP_CLOCKDIVISORS;
  }
  if (pDivisor_i)
    *pDivisor_i = Divisor_i;
  return Public_i;
}

const char *VidStd2Str(uint32_t VideoStd_UL) {
  // Must precede the table check, which would turn -1 into "?".
  if (static_cast<int32_t>(VideoStd_UL) == -1)
    return "AUTO";
  return InTable(VideoStd_UL) ? kPublicStds[VideoStd_UL].pShort_c : "?";
}

bool IsVideoStdPsf(uint32_t VideoStd_UL) {
  return IsBetween(VideoStd_UL, 11, 13) || IsBetween(VideoStd_UL, 20, 22) || IsBetween(VideoStd_UL, 43, 48);
}

bool IsInterlaced(uint32_t VideoStd_UL) {
  // Segmented-frame standards count as interlaced here, so 11 gives true through IsVideoStdPsf.
  return IsOneOf(VideoStd_UL, {2, 3, 6, 7, 37}) || IsVideoStdPsf(VideoStd_UL);
}

bool IsVideoStd720(uint32_t VideoStd_UL) { return IsOneOf(VideoStd_UL, {4, 5, 14, 15, 16}); }
bool IsVideoStd1080(uint32_t VideoStd_UL) { return IsBetween(VideoStd_UL, 0, 3) || IsBetween(VideoStd_UL, 8, 13); }
bool IsVideoStd2048(uint32_t VideoStd_UL) { return IsBetween(VideoStd_UL, 17, 25); }
bool IsVideoStd4096(uint32_t VideoStd_UL) { return IsBetween(VideoStd_UL, 31, 36) || IsBetween(VideoStd_UL, 46, 48); }
bool IsVideoStd8192(uint32_t VideoStd_UL) { return IsBetween(VideoStd_UL, 49, 54); }
bool IsVideoStd4kMerged(uint32_t VideoStd_UL) { return IsBetween(VideoStd_UL, 26, 36) || IsBetween(VideoStd_UL, 43, 48); }
bool IsVideoStd8kMerged(uint32_t VideoStd_UL) { return IsBetween(VideoStd_UL, 38, 42) || IsBetween(VideoStd_UL, 49, 54); }
bool IsVideoStdCompatibleWith4KCoupled(uint32_t VideoStd_UL) { return VideoStd_UL < NB_ZEP_VIDEOSTANDARDS; }

bool IsNtsc(uint32_t VideoStd_UL) { return SDI_IsNtsc(ZEP2SDI_VideoStd(VideoStd_UL, ZEP_CLOCKDIV_1)); }

bool UseNTSC480(uint32_t VideoStd_UL, uint32_t Packing_UL) {
  if (VideoStd_UL == ZEP_VIDEOSTD_S259M_NTSC_480)
    return true;
  return VideoStd_UL == ZEP_VIDEOSTD_S259M_NTSC_487 && BufferPackingIsPlanar(Packing_UL);
}

bool IsVideoStdCompatibleWithClkDiv(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL) {
  // NTSC has no separate 1/1.001 row value but is accepted with that divisor and refused with any
  // other.
  if (ClockDivisor_UL == ZEP_CLOCKDIV_1001)
    return HasClock1001Variant(VideoStd_UL) || IsNtsc(VideoStd_UL);
  return !IsNtsc(VideoStd_UL);
}

uint32_t ZEP_GetHardwareClockDivisor(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL) {
  // Counterpart of the check above: NTSC is requested with the 1/1.001 divisor, yet the hardware
  // is given divisor 1.
  return IsNtsc(VideoStd_UL) ? static_cast<uint32_t>(ZEP_CLOCKDIV_1) : ClockDivisor_UL;
}

SDI_SAMPLE_RATE GetSampleRate(uint32_t VideoStd_UL) {
  return static_cast<SDI_SAMPLE_RATE>(GetVideoStdCharacteristic(VideoStd_UL, ZEP_CLOCKDIV_1, 0)->SampleRate_E);
}

bool IsVideoStdCompatibleWithChnType(uint32_t VideoStd_UL, uint32_t ChannelType_UL) {
  // The rate belongs to the downgraded standard, so a multi-link format is judged by what one link
  // carries.
  const SDI_SAMPLE_RATE Rate_E = GetSampleRate(VideoStd_UL);
  switch (ChannelType_UL) {
  case ZEP_CHNTYPE_HDSDI:
    return Rate_E == SDI_SAMPLE_RATE_SD || Rate_E == SDI_SAMPLE_RATE_HD;
  case ZEP_CHNTYPE_3GSDI:
  case ZEP_CHNTYPE_3GSDI_ASI:
    // Relies on the SDI_SAMPLE_RATE enumerators being in ascending order up to 3G.
    return Rate_E <= SDI_SAMPLE_RATE_3G;
  case ZEP_CHNTYPE_12GSDI:
  case ZEP_CHNTYPE_12GSDI_ASI:
    return true;
  default:
    return false;
  }
}

const SDI_VIDEOSTD_CHARACTERISTICS *GetVideoStdCharacteristic(uint32_t VideoStd_UL, uint32_t ClockDivisor_UL,
                                                              int Alternate_B) {
  return SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(VideoStd_UL, ClockDivisor_UL), Alternate_B);
}
