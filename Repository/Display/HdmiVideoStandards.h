#pragma once
// Rasters of the public HDMI video standards and the timing they give. The
// table has an HDMI name of its own: the SDI standards table is
// GL_pVideoStandardCharacteristics_X.

#include "Repository/Display/DviTiming.h"
#include "ZephrinHD.h"

#include <cstdint>

struct HDMI_VIDEOSTD_CHARACTERISTICS {
  uint32_t VideoStd_E; // the _ZEP_DV_HDMI_VIDEOSTANDARD of the row
  uint32_t Interlaced_B;
  uint16_t TotalSamples;
  uint16_t TotalLines;
  uint16_t ActiveWidth;
  uint16_t ActiveHeight;
  uint16_t FrameRate;
  uint16_t ActiveSpaceLines; // gap between the two pictures of a frame-packed frame
};

extern const HDMI_VIDEOSTD_CHARACTERISTICS GL_pHdmiVideoStandardCharacteristics_X[NB_ZEP_DV_HDMI_VIDEOSTD];

// The row of a standard; null for a value outside the table.
const HDMI_VIDEOSTD_CHARACTERISTICS *HDMI_GetVidStdCharacteristics(_ZEP_DV_HDMI_VIDEOSTANDARD Std_E);
// Sets Hact, Vact, Vfreq, Interlaced and PxlClk_d of a timing from the
// standard's row, leaving the other fields; a frame-packed timing carries
// both pictures and the active space. False for an unknown standard or a
// null record.
bool HDMI_GetVideoTiming(_ZEP_DV_HDMI_VIDEOSTANDARD Std_E, _DVI_TIMING *pTiming_X, int FramePacked_i);
