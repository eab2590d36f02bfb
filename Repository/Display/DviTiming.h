#pragma once
// Full raster timings of the HDMI, DVI and DisplayPort channels: the timing
// record, the timing standards, the known-timing and CE-format tables and
// the functions that complete a timing from a picture size and refresh.
// All functions are pure.

#include <cstdint>

struct _DVI_TIMING {
  double PxlClk_d;     // pixel clock, MHz
  uint32_t Vfreq;      // refresh, Hz (frame rate for interlaced timings)
  uint32_t Htot;
  uint32_t Hact;
  uint32_t Hfp;
  uint32_t Hsync;
  uint32_t Vtot;
  uint32_t Vact;
  uint32_t Vfp;
  uint32_t Vsync;
  uint32_t Interlaced; // 0 or 1
  uint32_t Hpol;       // 1 positive
  uint32_t Vpol;       // 1 positive
  uint32_t PixelRepetition; // 0 means none
  uint32_t Reserved;
};

// Internal numbering; the public DV timing standard is numbered differently
// and converted by the DV layer.
enum _DVI_TIMINGSTD : uint32_t {
  DVI_TIMINGSTD_CVT = 0,
  DVI_TIMINGSTD_CVT_RB = 1,
  DVI_TIMINGSTD_CVT_RB_V2 = 2,
  DVI_TIMINGSTD_DMT = 3,
  DVI_TIMINGSTD_CEA861 = 4,
  DVI_TIMINGSTD_GTF = 5,
  DVI_TIMINGSTD_DMT_LEGACY = 6,
};

// One row of the known-timing table.
struct DVI_KNOWN_TIMING_INFO {
  _DVI_TIMING Timing_X;
  uint32_t Kind_UL;    // a _DVI_TIMINGSTD
  uint32_t Dmt_UL;     // 1 when DMT lists the timing
  uint8_t Vic_UC;      // 0xFF for none
  uint8_t SecondVic_UC; // the other picture aspect of the same timing
};

constexpr unsigned int DVI_KNOWN_TIMING_COUNT = 213;
constexpr uint8_t DVI_NO_VIC = 0xFF;
extern const DVI_KNOWN_TIMING_INFO m_pKnownDviStdInfo_X[DVI_KNOWN_TIMING_COUNT];

struct CE_VIDEO_TIMINGS {
  uint32_t Refresh_UL;
  uint32_t Interlaced_UL;
  uint32_t Width_UL;
  uint32_t Height_UL;
};
constexpr unsigned int CE_VIDEO_FORMAT_COUNT = 64;
extern const CE_VIDEO_TIMINGS m_pCEVideoFormat_X[CE_VIDEO_FORMAT_COUNT];

// Completes a timing whose Hact, Vact, Vfreq and Interlaced are set: the
// CVT and GTF kinds compute it (always 1), the others search the known
// table (1 when a row matched, 0 otherwise). pVic_UL may be null; it gets
// the row's VIC for a kind search and 0 otherwise.
int DVI_GetDviTiming(_DVI_TIMINGSTD Std_E, _DVI_TIMING *pTiming_X, uint32_t *pVic_UL);
// Copies the first known row carrying this VIC; 0xFF finds the first row
// without one. False when no row does or the record is null.
bool DVI_GetDviTimingFromVIC(uint8_t Vic_UC, _DVI_TIMING *pTiming_X);
bool DVI_IsCEVideoFormat(const CE_VIDEO_TIMINGS &Format_X);

// Address of one field of a record.
double *DVI_TimingAccessPxlClk(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessVfreq(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessHtot(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessHact(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessHfp(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessHsync(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessVtot(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessVact(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessVfp(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessVsync(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessInterlaced(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessHpol(_DVI_TIMING *pTiming_X);
uint32_t *DVI_TimingAccessVpol(_DVI_TIMING *pTiming_X);
