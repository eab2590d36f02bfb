/*
 * Builds the table of HDMI rasters from a data file and fills a timing from one of its rows. Rows
 * are found by position, so their order in the data file must follow the numeric values of the
 * standards.
 */
#include "Repository/Display/HdmiVideoStandards.h"

const HDMI_VIDEOSTD_CHARACTERISTICS GL_pHdmiVideoStandardCharacteristics_X[NB_ZEP_DV_HDMI_VIDEOSTD] = {
#define HDMI_VIDEOSTD_ROW(Std, Interlaced, TotalSamples, TotalLines, ActiveWidth, ActiveHeight, FrameRate, Space) \
  {Std, Interlaced, TotalSamples, TotalLines, ActiveWidth, ActiveHeight, FrameRate, Space},
#include "Repository/Display/HdmiVideoStandards.def"
#undef HDMI_VIDEOSTD_ROW
};

const HDMI_VIDEOSTD_CHARACTERISTICS *HDMI_GetVidStdCharacteristics(_ZEP_DV_HDMI_VIDEOSTANDARD Std_E) {
  // Widened to a signed 64-bit value so that both a negative and a too large standard fail the
  // range check.
  const auto Index = static_cast<int64_t>(Std_E);
  if (Index < 0 || Index >= NB_ZEP_DV_HDMI_VIDEOSTD)
    return nullptr;
  return &GL_pHdmiVideoStandardCharacteristics_X[Index];
}

bool HDMI_GetVideoTiming(_ZEP_DV_HDMI_VIDEOSTANDARD Std_E, _DVI_TIMING *pTiming_X, int FramePacked_i) {
  const HDMI_VIDEOSTD_CHARACTERISTICS *pRow_X = HDMI_GetVidStdCharacteristics(Std_E);
  if (pRow_X == nullptr || pTiming_X == nullptr)
    return false;
  pTiming_X->Hact = pRow_X->ActiveWidth;
  // A frame-packed 1080-line picture with 45 space lines gives 2 * 1080 + 45 = 2205.
  pTiming_X->Vact = FramePacked_i ? 2u * pRow_X->ActiveHeight + pRow_X->ActiveSpaceLines : pRow_X->ActiveHeight;
  pTiming_X->Vfreq = pRow_X->FrameRate;
  pTiming_X->Interlaced = pRow_X->Interlaced_B;
  pTiming_X->PxlClk_d =
      static_cast<double>(pRow_X->FrameRate) * pRow_X->TotalSamples * pRow_X->TotalLines / 1000000.0;
  return true;
}
