/*
 * Translates start requests and timings of the DV extension into channel start and configuration
 * records. The receive and transmit converters both derive planarity, depth, sampling and colour
 * space from the buffer's data format and ask GetCscEnable whether colours must be converted. They
 * differ on failure: the receive one fills its fields first and judges at the end, the transmit
 * one returns at the first unknown value. The raster function only copies, subtracts and narrows
 * timing values and reports no failure.
 */
#include "core/Dv/DvRxStartRecord.h"

#include "ZephrinHD.h"
#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"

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
  // Preset to 0 so the record gets a defined flag whatever GetCscEnable does on failure; the
  // failure itself is kept in CscKnown_i and judged at the end.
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
  // Narrowed to 8 bits, so a rate has to stay below 256 to survive.
  R_X.SetStatus_X.Value0_UB = static_cast<uint8_t>(Param_X.Timing_X.Vfreq);
  R_X.SetStatus_X.Value1_UL = Param_X.Timing_X.Hact;
  R_X.SetStatus_X.Value2_UL = Param_X.Timing_X.Vact;
  R_X.NoPaddingBigEndian_UL = Format_E == CORE_DF_YUV422_10_BE ? 1 : 0;
  // The check follows the last write, so a caller that gets ZEPERR_BADARG still holds a fully
  // written record.
  if (R_X.ColorDepth_UL == CORE_BPC_UNKNOWN || R_X.ColorSampling_UL == CORE_SAMPLING_UNKNOWN ||
      Space_E == CORE_CS_UNKNOWN || !CscKnown_i)
    return ZEPERR_BADARG;
  return ZEPERR_NOERROR;
}

// False stands for a null output as well as for an unsupported format or cable encoding. After an
// early return the fields further down, such as the timing and the data format, are not written,
// so the record must not be used to start a channel.
bool DvConvertTxStartParams(const DV_TX_START_PARAM &R_X, _DV_TX_CHANNEL_START_PARAM *pOut_X) {
  if (pOut_X == nullptr)
    return false;
  _DV_TX_CHANNEL_START_PARAM &P = *pOut_X;
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(R_X.DataFormat_E);
  P.ChannelEnable_UL = 1;
  P.Video_UL = R_X.VideoProcessing_B;
  P.Audio_UL = R_X.AudioProcessing_B;
  P.Preload_UL = R_X.Preload_UL;
  P.LowLatencyMode_i = static_cast<int32_t>(R_X.LowLatencyMode_E);
  P.FrameAccurate_UL = R_X.FrameAccurate_B;
  P.KeyerEnabled_UL = R_X.KeyerEnabled_UL;
  P.CommandBit13_UL = R_X.Word0_UL;
  P.PaddingSize_i = static_cast<int32_t>(R_X.LinePaddingPixels_UL);
  P.KeyerOutput_UL = R_X.KeyerOutput_B;
  P.PaddingFlag_UL = 0;
  // Padding is counted in pixels and widens each line: 1920 active plus 128 padding on 1080 lines
  // gives 2048 * 1080 = 2211840 pixels.
  const uint32_t Pixels_UL = (R_X.LinePaddingPixels_UL + R_X.Timing_X.Hact) * R_X.Timing_X.Vact;
  // The 16/15 step at the end works on this already divided size and multiplies first to keep
  // precision: 5184000 bytes become 5529600.
  P.BufferSize_UL = Core_TranslatePixelsToSize(Format_E, Pixels_UL) /
                    LowLatencyFrameDivisor(static_cast<_CORE_LLM>(R_X.LowLatencyMode_E));
  P.NoPaddingBigEndian_UL = Format_E == CORE_DF_YUV422_10_BE ? 1 : 0;
  P.Planar_UL = Core_DataFormatIsPlanar(Format_E) ? 1 : 0;
  // The assignment sits inside the test, so the field holds the unknown value when the function
  // gives up.
  if ((P.ColorSpace_UL = Core_DataFormatToColorSpace(Format_E)) == CORE_CS_UNKNOWN)
    return false;
  if ((P.ColorSampling_UL = Core_DataFormatToColorSampling(Format_E)) == CORE_SAMPLING_UNKNOWN)
    return false;
  if ((P.ColorDepth_UL = Core_DataFormatToColorDepth(Format_E)) == CORE_BPC_UNKNOWN)
    return false;
  int Csc_i = 0;
  if (!GetCscEnable(static_cast<_CORE_COLOR_ENCODING>(R_X.CableColorEncoding_E),
                    static_cast<_CORE_COLOR_SPACE>(P.ColorSpace_UL), &Csc_i))
    return false;
  P.CscEnable_i = Csc_i;
  P.DataFormat_UL = Format_E;
  P.Timing_X = R_X.Timing_X;
  // The unpadded 10-bit packing occupies the padded 10-bit buffer size.
  if (Format_E == CORE_DF_YUV422_10_BE)
    P.BufferSize_UL = P.BufferSize_UL * 16u / 15u;
  return true;
}

void DvFillTxConfigRaster(const _DVI_TIMING &T, _DV_TX_GET_CHANNEL_CONFIG *pConfig_X) {
  _DV_TX_GET_CHANNEL_CONFIG &C = *pConfig_X;
  C.PixelRepetition_UB = static_cast<uint8_t>(T.PixelRepetition);
  C.HorizontalFrontPorch_UW = static_cast<uint16_t>(T.Hfp);
  C.VerticalFrontPorch_UW = static_cast<uint16_t>(T.Vfp);
  C.HorizontalSyncWidth_UW = static_cast<uint16_t>(T.Hsync);
  C.HorizontalPolarity_E = static_cast<_POLARITY>(T.Hpol);
  C.VerticalSyncWidth_UW = static_cast<uint16_t>(T.Vsync);
  C.VerticalPolarity_E = static_cast<_POLARITY>(T.Vpol);
  C.HorizontalTotal_UW = static_cast<uint16_t>(T.Htot);
  C.VerticalTotal_UW = static_cast<uint16_t>(T.Vtot);
  // A total of 2200 with 1920 active gives 280 here; 1125 lines with 1080 active give 45 below.
  C.HorizontalBlanking_UW = static_cast<uint16_t>(T.Htot - T.Hact);
  C.VerticalBlanking_UW = static_cast<uint16_t>(T.Vtot - T.Vact);
  C.ActiveWidth_UW = static_cast<uint16_t>(T.Hact);
  C.ActiveHeight_UW = static_cast<uint16_t>(T.Vact);
  // The factor takes the clock from MHz to kHz, 148.5 becoming 148500; the cast drops any fraction
  // of a kHz.
  C.PixelClockKHz_UL = static_cast<uint32_t>(1000.0 * T.PxlClk_d);
}
