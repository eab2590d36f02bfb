/*
 * Maps internal video standards to geometry, timing-generator words, names and the codes of other
 * devices. Most answers come from arrays indexed by the standard or by a compact row index, so the
 * order of entries is part of their meaning. A characteristics lookup first replaces the standard
 * by its half-rate psf or its per-link equivalent, then converts that to a row. The genlock
 * function groups standards into rate families and derives a ratio from the pair.
 */
#include "Repository/Video/SdiVideoStd.h"

#include "Repository/Video/ValueSet.h"

#include <iterator>

using Trelvane::Video::IsBetween;
using Trelvane::Video::IsOneOf;
using Trelvane::Video::LookUp;

// Indexed by SDI_GetVidStdCharacteristicsTableIdx, not by the raw standard: rows 0 to 41 are
// standards 0 to 41 and rows 42 to 46 are standards 60 to 64. Too few rows in the .def would still
// compile and leave zeroed entries at the end.
const SDI_VIDEOSTD_CHARACTERISTICS GL_pVideoStandardCharacteristics_X[SDI_NB_CHARACTERISTICS_ROWS] = {
#define SDI_VIDSTD_CHARACTERISTICS_ROW(Std, Rate, P, C1001, TS, TL, AS, AL, FR, Psf, F1, F2, F1A, F2A) \
  {Std, Rate, P, C1001, TS, TL, AS, AL, FR, Psf, F1, F2, F1A, F2A},
#include "Repository/Video/SdiVideoStdCharacteristics.def"
#undef SDI_VIDSTD_CHARACTERISTICS_ROW
};

// Must keep the row order of the characteristics table, since both share one index. The macro
// discards its Row argument, so position alone decides.
const int32_t GL_ppVtcProgTable_i[SDI_NB_CHARACTERISTICS_ROWS][SDI_NB_VTC_PROG_WORDS] = {
#define SDI_VTC_PROG_ROW(Row, ...) {__VA_ARGS__},
#include "Repository/Video/SdiVtcProg.def"
#undef SDI_VTC_PROG_ROW
};

namespace {

struct StdNames {
  const char *pName_c;
  const char *pShort_c;
};

constexpr StdNames kStdNames[] = {
#define SDI_VIDEOSTD_ROW(Value, Ident, Name, Short) {Name, Short},
#include "Repository/Video/SdiVideoStandards.def"
#undef SDI_VIDEOSTD_ROW
};
static_assert(std::size(kStdNames) == SDI_VIDSTD_END + 1, "one row per standard and the end value");

// The per-link standards of the 4K and 8K standards 42 to 92 (-1: none).
constexpr int32_t kDowngrade42[] = {
    13, 12, 0,  11, 1,  21, 20, 19, 27, 28, 29, 30, 31, 41, 40, 39, 38, 37, // 42..59
    -1, -1, -1, -1, -1,                                                     // 60..64 carriers
    22, 23, 24, 25, 26, 32, 33, 34, 35, 36,                                 // 65..74 psf
    13, 12, 0,  11, 1,  21, 20, 19, 27, 28, 29, 30, 31, 41, 40, 39, 38, 37, // 75..92
};

// Inverse of kDowngrade42 for 42 to 59 and 65 to 74: standard 19 gives 49, and 49 downgrades to
// 19. Change both tables together. Standards 75 to 92 downgrade to the same per-link values but
// are not reachable from here.
constexpr int32_t kTo4K[] = {
    44, 46, -1, -1, -1, -1, -1, -1, -1, -1, -1, 45, 43, 42, -1, -1, -1, -1, -1, 49, // 0..19
    48, 47, 65, 66, 67, 68, 69, 50, 51, 52, 53, 54, 70, 71, 72, 73, 74, 59, 58, 57, // 20..39
    56, 55,                                                                         // 40..41
};

// Several standards share a code, such as 7 and 8 on code 0, so it cannot be inverted.
constexpr int32_t kToHdmi[] = {10, 11, 7, 8, 5, 6, 1, 0, 0, 6, 8, 11, 9, 9, 2, 2, 3, 4, 4, 13, 13, 12};

constexpr int32_t kToLmh[] = {17, 15, 22, 20, 6,  4,  1,  0,  0,  5,  21, 16, 18, 19,
                              11, 10, 9,  8,  7,  12, 13, 14, 24, 23, 22, 21, 20};

// Not a full inverse of kToLmh, because some codes are shared. Standard 8 goes out as 0 and
// returns as 7, and 24, 25 and 26 return as 2, 10 and 3.
constexpr int32_t kFromLmh[] = {7,  6,  -1, -1, 5,  9, 4,  18, 17, 16, 15, 14, 19,
                                20, 21, 1,  11, 0,  12, 13, 3, 10, 2,  23, 22};

// Runs of standards and the board-controller codes they start at; the
// codes between runs are reserved.
struct ScpRun {
  // Both ends of the run are included.
  int32_t FirstStd_i;
  int32_t LastStd_i;
  int32_t FirstCode_i;
};
// The reserved codes are 28 to 30, 41 to 45, 69 and 85. Standard 30 lies in the second run and
// becomes 31 + (30 - 27) = 34; code 34 leads back to 27 + (34 - 31) = 30.
constexpr ScpRun kScpRuns[] = {{0, 26, 1}, {27, 36, 31}, {37, 59, 46}, {60, 74, 70}, {75, 93, 86}};

enum RateFamily { FAMILY_NONE, FAMILY_24, FAMILY_25, FAMILY_30, FAMILY_48, FAMILY_50, FAMILY_60 };

// Covers standards 0 to 41 and 60 to 64. Others have no family, so a 4K standard must be
// downgraded before it can be compared.
RateFamily FamilyOf(SDI_VIDEOSTD Std_E) {
  if (IsOneOf(Std_E, {0, 2, 6, 16, 24, 29, 34, 61}))
    return FAMILY_25;
  if (IsOneOf(Std_E, {1, 3, 7, 8, 10, 11, 17, 18, 25, 26, 30, 31, 35, 36, 62, 63, 64}))
    return FAMILY_30;
  if (IsOneOf(Std_E, {4, 21, 39}))
    return FAMILY_50;
  if (IsOneOf(Std_E, {5, 9, 19, 20, 37, 38}))
    return FAMILY_60;
  if (IsOneOf(Std_E, {12, 13, 14, 15, 22, 23, 27, 28, 32, 33, 60}))
    return FAMILY_24;
  if (IsOneOf(Std_E, {40, 41}))
    return FAMILY_48;
  return FAMILY_NONE;
}

// Must list the same standards as the cases of SDI_VideoStdToHalfRatePsf.
bool HasAlternateRow(SDI_VIDEOSTD Std_E) {
  return IsBetween(Std_E, 19, 21) || IsBetween(Std_E, 37, 41);
}

} // namespace

const char *SDI_GetVideoStdName(SDI_VIDEOSTD Std_E) {
  return IsBetween(Std_E, 0, 41) ? kStdNames[Std_E].pName_c : "UNKNOWN";
}

const char *SdiVidStd2Str(SDI_VIDEOSTD Std_E) {
  // The fallback entry has a null short name, so a standard outside the table and one without a
  // short name both end as "?".
  const char *pShort_c = LookUp(kStdNames, Std_E, StdNames{nullptr, nullptr}).pShort_c;
  return pShort_c ? pShort_c : "?";
}

uint32_t SDI_GetVidStdCharacteristicsTableIdx(SDI_VIDEOSTD Std_E) {
  if (IsBetween(Std_E, 1, 41))
    return static_cast<uint32_t>(Std_E);
  if (IsBetween(Std_E, 60, 64))
    return static_cast<uint32_t>(Std_E) - 18;
  return 0;
}

uint32_t SDI_GetVtcProgTableIdx(SDI_VIDEOSTD Std_E) { return SDI_GetVidStdCharacteristicsTableIdx(Std_E); }

const SDI_VIDEOSTD_CHARACTERISTICS *SDI_GetVidStdCharacteristics(SDI_VIDEOSTD Std_E, int Alternate_B) {
  // The psf request comes first: 19 with Alternate_B reads row 26, without it row 19. A 4K
  // standard has no alternate, so 49 reads row 19 either way.
  if (Alternate_B && HasAlternateRow(Std_E))
    Std_E = SDI_VideoStdToHalfRatePsf(Std_E);
  else if (SDI_VideoStandardIs4K(Std_E))
    Std_E = SDI_VideoStdDowngrade(Std_E);
  return &GL_pVideoStandardCharacteristics_X[SDI_GetVidStdCharacteristicsTableIdx(Std_E)];
}

const SDI_VIDEOSTD_CHARACTERISTICS *SDI_GetVidStdCharacteristicsWithScenario(SDI_VIDEOSTD Std_E,
                                                                             _CORE_DATA_FORMAT,
                                                                             SDI_SCENARIO Scenario_E) {
  // Level B dual link and HD dual link carry a high-rate picture as the
  // psf of half its rate.
  const bool HalfRate_B = IsOneOf(Scenario_E, {3, 6, 14, 15, 16, 21, 22});
  // The flag changes the row only for standards 19 to 21 and 37 to 41; the rest keep their usual
  // row in these scenarios.
  return SDI_GetVidStdCharacteristics(Std_E, HalfRate_B);
}

int32_t SDI_GetVtcProg(SDI_VIDEOSTD Std_E, int Word_i) {
  // Negative standards pass this test and read row 0 through the index function. A 4K standard is
  // not downgraded here, so it reads row 0 as well.
  if (Std_E > SDI_VIDSTD_END || Word_i < 0 || Word_i >= static_cast<int>(SDI_NB_VTC_PROG_WORDS))
    return 0;
  return GL_ppVtcProgTable_i[SDI_GetVtcProgTableIdx(Std_E)][Word_i];
}

SDI_VIDEOSTD SDI_GetStdFromCharacteristics(uint32_t Width_UL, uint32_t Height_UL, int Progressive_B,
                                           uint32_t FrameRate_UL, int Clock1001_B, int Psf_B) {
  for (const SDI_VIDEOSTD_CHARACTERISTICS &Row_X : GL_pVideoStandardCharacteristics_X) {
    // Flags from the caller are reduced to 0 or 1 before comparing, so any nonzero value counts as
    // set. Rate and size must match exactly, and the first matching row wins over later
    // duplicates.
    if (Row_X.ActiveSamples == Width_UL && Row_X.ActiveLines == Height_UL &&
        Row_X.Progressive_B == static_cast<uint32_t>(Progressive_B != 0) &&
        Row_X.FrameRate_UL == FrameRate_UL && Row_X.Clock1001_B == static_cast<uint32_t>(Clock1001_B != 0) &&
        Row_X.Psf_B == static_cast<uint32_t>(Psf_B != 0))
      return static_cast<SDI_VIDEOSTD>(Row_X.VideoStd_E);
  }
  return SDI_VIDSTD_INVALID;
}

SDI_VIDEOSTD SDI_VideoStdDowngrade(SDI_VIDEOSTD Std_E) {
  if (!IsBetween(Std_E, 42, 92))
    return Std_E;
  const int32_t PerLink_i = kDowngrade42[Std_E - 42];
  // Standards 60 to 64 are marked -1 and come back unchanged. Both 42 and 75 give 13.
  return PerLink_i < 0 ? Std_E : static_cast<SDI_VIDEOSTD>(PerLink_i);
}

SDI_VIDEOSTD SDI_VideoStdToHalfRatePsf(SDI_VIDEOSTD Std_E) {
  switch (Std_E) {
  case 19: return static_cast<SDI_VIDEOSTD>(26);
  case 20: return static_cast<SDI_VIDEOSTD>(25);
  case 21: return static_cast<SDI_VIDEOSTD>(24);
  case 37: return static_cast<SDI_VIDEOSTD>(36);
  case 38: return static_cast<SDI_VIDEOSTD>(35);
  case 39: return static_cast<SDI_VIDEOSTD>(34);
  case 40: return static_cast<SDI_VIDEOSTD>(33);
  case 41: return static_cast<SDI_VIDEOSTD>(32);
  default: return Std_E;
  }
}

SDI_VIDEOSTD SDI_VidStdTo4KVidStd(SDI_VIDEOSTD Std_E) {
  if (SDI_VideoStandardIs4K(Std_E))
    return Std_E;
  return static_cast<SDI_VIDEOSTD>(LookUp(kTo4K, Std_E, -1));
}

int32_t SDI2HDMI_VideoStd(SDI_VIDEOSTD Std_E) { return LookUp(kToHdmi, Std_E, -1); }
int32_t SDI2LMH_VideoStd(SDI_VIDEOSTD Std_E) { return LookUp(kToLmh, Std_E, -1); }
SDI_VIDEOSTD LMH2SDI_VideoStd(uint32_t Code_UL) {
  return static_cast<SDI_VIDEOSTD>(LookUp(kFromLmh, Code_UL, -1));
}

int32_t SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(SDI_VIDEOSTD Std_E) {
  for (const ScpRun &Run_X : kScpRuns)
    if (IsBetween(Std_E, Run_X.FirstStd_i, Run_X.LastStd_i))
      return Run_X.FirstCode_i + (Std_E - Run_X.FirstStd_i);
  return -1;
}

SDI_VIDEOSTD SCP_SDI_VIDEOSTD2SDI_VIDEOSTD(int32_t Code_i) {
  for (const ScpRun &Run_X : kScpRuns) {
    // Derived from the standards' span, so the two directions stay in step when a run is edited.
    const int32_t LastCode_i = Run_X.FirstCode_i + (Run_X.LastStd_i - Run_X.FirstStd_i);
    if (Code_i >= Run_X.FirstCode_i && Code_i <= LastCode_i)
      return static_cast<SDI_VIDEOSTD>(Run_X.FirstStd_i + (Code_i - Run_X.FirstCode_i));
  }
  return SDI_VIDSTD_INVALID;
}

int SDI_VideoStandardIsSd(SDI_VIDEOSTD Std_E) { return IsBetween(Std_E, 6, 8); }
int SDI_IsNtsc(SDI_VIDEOSTD Std_E) { return IsBetween(Std_E, 7, 8); }
// Leaves out 60 to 64, which have rows of their own, and the 8K standards 75 to 92.
int SDI_VideoStandardIs4K(SDI_VIDEOSTD Std_E) { return IsBetween(Std_E, 42, 59) || IsBetween(Std_E, 65, 74); }

int SDI_GetCrossGenlockParam(SDI_VIDEOSTD Reference_E, SDI_VIDEOSTD Output_E, int *pEnable_i,
                             uint8_t *pNumerator_UB, uint8_t *pDenominator_UB) {
  const RateFamily Reference_e = FamilyOf(Reference_E);
  const RateFamily Output_e = FamilyOf(Output_E);
  // Checked first, because two standards without a family would otherwise compare equal and be
  // reported as lockable.
  if (Reference_e == FAMILY_NONE || Output_e == FAMILY_NONE)
    return 1;
  uint8_t Numerator_UB = 0;
  uint8_t Denominator_UB = 0;
  // Only the enable flag is written here; numerator and denominator keep the caller's values, so
  // read them only when enable is 1.
  if (Reference_e == Output_e) {
    if (pEnable_i)
      *pEnable_i = 0;
    return 0;
  }
  // The ratio is output rate over reference rate: a 25 reference with a 50 output gives 2/1, the
  // reverse gives 1/2.
  if ((Reference_e == FAMILY_25 && Output_e == FAMILY_50) || (Reference_e == FAMILY_30 && Output_e == FAMILY_60)) {
    Numerator_UB = 2;
    Denominator_UB = 1;
  } else if ((Reference_e == FAMILY_50 && Output_e == FAMILY_25) ||
             (Reference_e == FAMILY_60 && Output_e == FAMILY_30) ||
             (Reference_e == FAMILY_48 && Output_e == FAMILY_24)) {
    Numerator_UB = 1;
    Denominator_UB = 2;
  } else {
    return 1;
  }
  if (pEnable_i)
    *pEnable_i = 1;
  if (pNumerator_UB)
    *pNumerator_UB = Numerator_UB;
  if (pDenominator_UB)
    *pDenominator_UB = Denominator_UB;
  return 0;
}
