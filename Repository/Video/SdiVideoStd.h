#pragma once
// Internal SDI video standards and their geometry: the characteristics
// table every SDI stream, genlock circuit and timing generator reads, the
// timing-generator rows and the conversions between internal standards and
// the codes of the HDMI, cable-equaliser and board-controller vocabularies.
// Pure functions: a value outside a table gives the sentinel named with it.

#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/SdiScenario.h"

#include <cstdint>

enum SDI_VIDEOSTD : int32_t {
#define SDI_VIDEOSTD_ROW(Value, Ident, Name, Short) Ident = Value,
#include "Repository/Video/SdiVideoStandards.def"
#undef SDI_VIDEOSTD_ROW
  SDI_VIDSTD_INVALID = -1,
};

enum SDI_SAMPLE_RATE : uint32_t {
  SDI_SAMPLE_RATE_SD = 0,
  SDI_SAMPLE_RATE_HD = 1,
  SDI_SAMPLE_RATE_3G = 2,
};

struct SDI_VIDEOSTD_CHARACTERISTICS {
  uint32_t VideoStd_E;
  uint32_t SampleRate_E;
  uint32_t Progressive_B;
  uint32_t Clock1001_B;
  uint16_t TotalSamples;
  uint16_t TotalLines;
  uint16_t ActiveSamples;
  uint16_t ActiveLines;
  uint32_t FrameRate_UL;
  uint32_t Psf_B;
  uint16_t Field1Lines;
  uint16_t Field2Lines;
  uint16_t Field1ActiveLines;
  uint16_t Field2ActiveLines;
};

constexpr uint32_t SDI_NB_CHARACTERISTICS_ROWS = 47;
constexpr uint32_t SDI_NB_VTC_PROG_WORDS = 17;

extern const SDI_VIDEOSTD_CHARACTERISTICS GL_pVideoStandardCharacteristics_X[SDI_NB_CHARACTERISTICS_ROWS];
extern const int32_t GL_ppVtcProgTable_i[SDI_NB_CHARACTERISTICS_ROWS][SDI_NB_VTC_PROG_WORDS];

// "UNKNOWN" outside 0 to 41.
const char *SDI_GetVideoStdName(SDI_VIDEOSTD Std_E);
// Short display name; "?" for the standards without one.
const char *SdiVidStd2Str(SDI_VIDEOSTD Std_E);

// Never null: a standard without a row of its own reads row 0.
const SDI_VIDEOSTD_CHARACTERISTICS *SDI_GetVidStdCharacteristics(SDI_VIDEOSTD Std_E, int Alternate_B);
const SDI_VIDEOSTD_CHARACTERISTICS *SDI_GetVidStdCharacteristicsWithScenario(SDI_VIDEOSTD Std_E,
                                                                             _CORE_DATA_FORMAT Format_E,
                                                                             SDI_SCENARIO Scenario_E);
uint32_t SDI_GetVidStdCharacteristicsTableIdx(SDI_VIDEOSTD Std_E);
uint32_t SDI_GetVtcProgTableIdx(SDI_VIDEOSTD Std_E);
// Word 0 to 16 of the standard's timing-generator row; 0 for a standard
// above the end value or a word outside the row.
int32_t SDI_GetVtcProg(SDI_VIDEOSTD Std_E, int Word_i);
// First standard in table order with these characteristics; -1 when none.
SDI_VIDEOSTD SDI_GetStdFromCharacteristics(uint32_t Width_UL, uint32_t Height_UL, int Progressive_B,
                                           uint32_t FrameRate_UL, int Clock1001_B, int Psf_B);

// The standard each link carries when a 4K or 8K picture is split.
SDI_VIDEOSTD SDI_VideoStdDowngrade(SDI_VIDEOSTD Std_E);
// A high-rate 1080p or 2048p standard as the psf of half its rate.
SDI_VIDEOSTD SDI_VideoStdToHalfRatePsf(SDI_VIDEOSTD Std_E);
// The 4K standard whose quadrant is this standard; -1 when none.
SDI_VIDEOSTD SDI_VidStdTo4KVidStd(SDI_VIDEOSTD Std_E);
// The HDMI video standard of standards 0 to 21; -1 above.
int32_t SDI2HDMI_VideoStd(SDI_VIDEOSTD Std_E);
// Codes of the cable equaliser and reclocker family; -1 outside.
int32_t SDI2LMH_VideoStd(SDI_VIDEOSTD Std_E);
SDI_VIDEOSTD LMH2SDI_VideoStd(uint32_t Code_UL);
// Codes of the board-controller protocol; -1 outside.
int32_t SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(SDI_VIDEOSTD Std_E);
SDI_VIDEOSTD SCP_SDI_VIDEOSTD2SDI_VIDEOSTD(int32_t Code_i);

int SDI_VideoStandardIsSd(SDI_VIDEOSTD Std_E);
int SDI_IsNtsc(SDI_VIDEOSTD Std_E);
int SDI_VideoStandardIs4K(SDI_VIDEOSTD Std_E);

// Whether an output can lock to a reference of another frame rate: 0 with
// the ratio written (enable 0 for the same rate family), 1 with nothing
// written when it cannot.
int SDI_GetCrossGenlockParam(SDI_VIDEOSTD Reference_E, SDI_VIDEOSTD Output_E, int *pEnable_i,
                             uint8_t *pNumerator_UB, uint8_t *pDenominator_UB);
