#include "core/Dv/DvRxStartRecord.h"

#include "ZephrinHD.h"
#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreDataFormat.h"

uint32_t DvConvertRxStartParams(const DV_RX_START_PARAM &Param_X, _DV_RX_CHANNEL_START_PARAM *pRecord_X) {
  if (pRecord_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(Param_X.DataFormat_E);
  _DV_RX_CHANNEL_START_PARAM &R_X = *pRecord_X;
  R_X.ChannelEnable_UL = 1;
  R_X.Planar_UL = Core_DataFormatIsPlanar(Format_E) ? 1 : 0;
  R_X.PlanarMsbPadding_UL = Core_DataFormatIsPlanarMsb(Format_E) ? 1 : 0;
  R_X.Padding_UL = 0;
  R_X.GraphicPadding_UL = Param_X.GraphicPaddingActive_B;
  R_X.Reserved_UL = 0;
  const _CORE_COLOR_SPACE Space_E = Core_DataFormatToColorSpace(Format_E);
  int Enable_i = 0;
  const int CscKnown_i =
      GetCscEnable(static_cast<_CORE_COLOR_ENCODING>(Param_X.CableColorEncoding_E), Space_E, &Enable_i);
  R_X.CscEnable_i = Enable_i;
  R_X.LowLatencyMode_UL = Param_X.LowLatencyMode_E;
  R_X.ColorDepth_UL = Core_DataFormatToColorDepth(Format_E);
  R_X.ColorSampling_UL = Core_DataFormatToColorSampling(Format_E);
  R_X.ColorSpace_UL = Space_E;
  // Written here (it was left to the caller's memory): the driver reads a
  // defined format word on every start.
  R_X.DataFormat_UL = Format_E;
  R_X.DecimationNumerator_UB = Param_X.FrameDecimationNumerator_UB;
  R_X.DecimationDenominator_UB = Param_X.FrameDecimationDenominator_UB;
  R_X.SetStatus_X.Value0_UB = static_cast<uint8_t>(Param_X.Timing_X.Vfreq);
  R_X.SetStatus_X.Value1_UL = Param_X.Timing_X.Hact;
  R_X.SetStatus_X.Value2_UL = Param_X.Timing_X.Vact;
  R_X.NoPaddingBigEndian_UL = Format_E == CORE_DF_YUV422_10_BE ? 1 : 0;
  if (R_X.ColorDepth_UL == CORE_BPC_UNKNOWN || R_X.ColorSampling_UL == CORE_SAMPLING_UNKNOWN ||
      Space_E == CORE_CS_UNKNOWN || !CscKnown_i)
    return ZEPERR_BADARG;
  return ZEPERR_NOERROR;
}
