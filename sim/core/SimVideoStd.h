#pragma once
// Frame timing of the internal SDI video standards, as the simulated
// channels run them: the frame period as an exact fraction of nanoseconds
// (so the 1/1.001 rates never drift), the picture width used by the
// generated patterns, and whether frames carry two fields.

#include <cstdint>

namespace SimVideoStd_NS {

struct SimStdTiming {
  uint64_t PeriodNum_ULL; // frame period = PeriodNum / PeriodDen nanoseconds
  uint64_t PeriodDen_ULL;
  uint32_t ActiveSamples_UL;
  uint32_t ActiveLines_UL;
  bool Interlaced_B; // two fields per frame (interlaced or psf)
  // Of the standard (of its per-link standard for 4K and 8K): the whole
  // frame rate (the next one up for a 1/1.001 rate), the line structure and
  // the sample-rate class (0 SD, 1 HD, 2 3G).
  uint32_t FrameRate_UL;
  bool Clock1001_B;
  uint32_t TotalLines_UL;
  uint32_t Field1Lines_UL; // 0 for a progressive frame
  uint32_t RateClass_UL;
};

// False for a value that is not a standard (the end value 93 included).
bool Timing(int32_t Std_i, SimStdTiming *pTiming_X);

// The standard whose twelve timing words and clock word a transmitter's
// timing port received; -1 (no standard) for timing no row has. Where rows
// share their timing, Progressive_i (0 or 1; -1 either) picks the scan and
// FrameRate_UL (whole frames a second, the 1/1.001 rates rounded up; 0
// any) the rate.
int32_t TimingStandard(const uint32_t *pWords_UL, uint32_t Clock_UL, int Progressive_i = -1, uint32_t FrameRate_UL = 0);

// The standard of a transmitter's timing port that received Words_UL words:
// twelve timing words, the clock word and, from the fourteenth word on, the
// ST 352 payload identifiers of its links (byte 1 in the top byte). The
// first payload's byte 2 tells the picture's scan (bit 6) and rate (bits 0
// to 3), which rows of one timing differ by (1080p at 30 and at 60 frames
// a second); a payload no row of the timing carries (a picture split over
// two links) leaves the choice to the timing, and a picture at twice the
// frame rate of that interlaced timing sets *pLinkFields_B: each field of
// the links carries a whole picture. -1 for fewer than 13 words.
int32_t PortStandard(const uint32_t *pWords_UL, uint32_t Words_UL, bool *pLinkFields_B = nullptr);

// Time of frame k of a grid starting at 0 (the first whole ns at or after
// its exact time) and the last frame due at a time: exact rational
// arithmetic, so FrameAt(FrameTimeNs(k)) is k.
inline uint64_t FrameTimeNs(uint64_t Frame_ULL, uint64_t Num_ULL, uint64_t Den_ULL) {
  return static_cast<uint64_t>((static_cast<unsigned __int128>(Frame_ULL) * Num_ULL + Den_ULL - 1) / Den_ULL);
}
inline uint64_t FrameAt(uint64_t Ns_ULL, uint64_t Num_ULL, uint64_t Den_ULL) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(Ns_ULL) * Den_ULL / Num_ULL);
}

} // namespace SimVideoStd_NS
