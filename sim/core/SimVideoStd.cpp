#include "sim/core/SimVideoStd.h"

#include <cstring>
#include <iterator>
#include <numeric>

namespace SimVideoStd_NS {

namespace {

struct SimStdRow {
  int32_t Std_i;
  uint32_t Rate_UL;
  uint32_t Progressive_UL;
  uint32_t Clock1001_UL;
  uint32_t ActiveSamples_UL;
  uint32_t ActiveLines_UL;
  uint32_t FrameRate_UL;
  uint32_t TotalLines_UL;
  uint32_t Field1Lines_UL;
};

// The geometry table the library reads, as data.
constexpr SimStdRow GL_pRow_X[] = {
#define SDI_VIDSTD_CHARACTERISTICS_ROW(Std, Rate, Progressive, Clock1001, TotalSamples, TotalLines, ActiveSamples, \
                                       ActiveLines, FrameRate, Psf, F1, F2, F1Active, F2Active)                      \
  {Std, Rate, Progressive, Clock1001, ActiveSamples, ActiveLines, FrameRate, TotalLines, F1},
#include "Repository/Video/SdiVideoStdCharacteristics.def"
#undef SDI_VIDSTD_CHARACTERISTICS_ROW
};

// The per-link standard (same frame rate and structure) of the 4K and 8K
// standards 42 to 59 and 75 to 92, and of the 4K psf standards 65 to 74.
constexpr int32_t GL_pPerLink42_i[] = {13, 12, 0, 11, 1, 21, 20, 19, 27, 28, 29, 30, 31, 41, 40, 39, 38, 37};
constexpr int32_t GL_pPerLink65_i[] = {22, 23, 24, 25, 26, 32, 33, 34, 35, 36};

const SimStdRow *FindRow(int32_t Std_i) {
  for (const SimStdRow &Row_X : GL_pRow_X) {
    if (Row_X.Std_i == Std_i)
      return &Row_X;
  }
  return nullptr;
}

} // namespace

bool Timing(int32_t Std_i, SimStdTiming *pTiming_X) {
  int32_t Row_i = Std_i;
  uint32_t Scale_UL = 1; // 4K: twice the width and height of the per-link row; 8K: four times
  if (Std_i >= 42 && Std_i <= 59) {
    Row_i = GL_pPerLink42_i[Std_i - 42];
    Scale_UL = 2;
  } else if (Std_i >= 65 && Std_i <= 74) {
    Row_i = GL_pPerLink65_i[Std_i - 65];
    Scale_UL = 2;
  } else if (Std_i >= 75 && Std_i <= 92) {
    Row_i = GL_pPerLink42_i[Std_i - 75];
    Scale_UL = 4;
  }
  const SimStdRow *pRow_X = Std_i >= 0 && Std_i <= 92 ? FindRow(Row_i) : nullptr;
  if (pRow_X == nullptr || pRow_X->FrameRate_UL == 0)
    return false;
  // Period = 1000 (or 1001) / (1000 x rate) seconds.
  uint64_t Num_ULL = 1000000000ull * (pRow_X->Clock1001_UL ? 1001 : 1000);
  uint64_t Den_ULL = 1000ull * pRow_X->FrameRate_UL;
  uint64_t Gcd_ULL = std::gcd(Num_ULL, Den_ULL);
  pTiming_X->PeriodNum_ULL = Num_ULL / Gcd_ULL;
  pTiming_X->PeriodDen_ULL = Den_ULL / Gcd_ULL;
  pTiming_X->ActiveSamples_UL = pRow_X->ActiveSamples_UL * Scale_UL;
  pTiming_X->ActiveLines_UL = pRow_X->ActiveLines_UL * Scale_UL;
  pTiming_X->Interlaced_B = pRow_X->Progressive_UL == 0;
  pTiming_X->FrameRate_UL = pRow_X->FrameRate_UL;
  pTiming_X->Clock1001_B = pRow_X->Clock1001_UL != 0;
  pTiming_X->TotalLines_UL = pRow_X->TotalLines_UL;
  pTiming_X->Field1Lines_UL = pRow_X->Progressive_UL == 0 ? pRow_X->Field1Lines_UL : 0;
  pTiming_X->RateClass_UL = pRow_X->Rate_UL;
  return true;
}

namespace {

// The timing rows the library programs, by row of the geometry table.
struct VTC_ROW {
  uint32_t Row_UL;
  uint32_t pWord_UL[17];
};
constexpr VTC_ROW GL_pVtc_X[] = {
#define SDI_VTC_PROG_ROW(Row, W0, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, W11, W12, W13, W14, W15, W16) \
  {Row, {W0, W1, W2, W3, W4, W5, W6, W7, W8, W9, W10, W11, W12, W13, W14, W15, W16}},
#include "Repository/Video/SdiVtcProg.def"
#undef SDI_VTC_PROG_ROW
};
constexpr uint32_t NTSC_487 = 7, NTSC_480 = 8;

} // namespace

int32_t TimingStandard(const uint32_t *pWords_UL, uint32_t Clock_UL, int Progressive_i, uint32_t FrameRate_UL) {
  for (const VTC_ROW &Row_X : GL_pVtc_X) {
    if (Row_X.Row_UL >= std::size(GL_pRow_X) || std::memcmp(Row_X.pWord_UL, pWords_UL, 12 * sizeof(uint32_t)) != 0)
      continue;
    const SimStdRow &Std_X = GL_pRow_X[Row_X.Row_UL];
    if (Progressive_i >= 0 && (Std_X.Progressive_UL != 0) != (Progressive_i != 0))
      continue;
    if (FrameRate_UL != 0 && Std_X.FrameRate_UL != FrameRate_UL)
      continue;
    const bool Ntsc_B = Std_X.Std_i == NTSC_487 || Std_X.Std_i == NTSC_480;
    // The clock word is 0 for the 1/1.001 family (NTSC runs on the other).
    if ((Clock_UL == 0) == (Std_X.Clock1001_UL != 0 && !Ntsc_B))
      return Std_X.Std_i;
  }
  return -1;
}

int32_t PortStandard(const uint32_t *pWords_UL, uint32_t Words_UL, bool *pLinkFields_B) {
  if (pLinkFields_B != nullptr)
    *pLinkFields_B = false;
  if (Words_UL < 13)
    return -1;
  uint32_t Rate_UL = 0;
  if (Words_UL > 13) {
    static constexpr uint32_t RATES[16] = {0, 0, 24, 24, 48, 25, 30, 30, 48, 50, 60, 60, 0, 0, 0, 0};
    const uint32_t Byte2_UL = pWords_UL[13] >> 16 & 0xFF;
    Rate_UL = RATES[Byte2_UL & 0xF];
    const int32_t Std_i = TimingStandard(pWords_UL, pWords_UL[12], static_cast<int>(Byte2_UL >> 6 & 1), Rate_UL);
    if (Std_i >= 0)
      return Std_i;
  }
  const int32_t Std_i = TimingStandard(pWords_UL, pWords_UL[12]);
  // A picture at twice the frame rate of its interlaced timing is split
  // over two links, each field of the links a whole picture.
  SimStdTiming Timing_X;
  if (pLinkFields_B != nullptr && Std_i >= 0 && Rate_UL != 0 && Timing(Std_i, &Timing_X) && Timing_X.Interlaced_B &&
      Rate_UL == 2 * Timing_X.FrameRate_UL)
    *pLinkFields_B = true;
  return Std_i;
}

} // namespace SimVideoStd_NS
