#pragma once
// The channel records every DV board fills from the DV extension's start
// requests and hands to its DV driver interface: what an HDMI, DisplayPort
// or DVI input or output is to run. They live in process memory only; the
// driver interface turns them into command words, driver properties and
// system-controller commands. The output configuration sent to the system
// controller is _DV_TX_GET_CHANNEL_CONFIG (ScpDvCommands.h).

#include "Repository/Display/DviTiming.h"
#include "Repository/Video/CoreColorConversion.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvCommands.h"

#include <cstdint>

struct _DV_RX_CHANNEL_START_PARAM {
  uint32_t ChannelEnable_UL;
  uint32_t Planar_UL;
  uint32_t PlanarMsbPadding_UL;
  uint32_t Padding_UL;
  uint32_t GraphicPadding_UL;
  uint32_t Reserved_UL;
  int32_t CscEnable_i;
  uint32_t LowLatencyMode_UL; // _CORE_LLM
  uint32_t ColorDepth_UL;     // _CORE_BITS_PER_COMPONENT
  uint32_t ColorSampling_UL;  // _CORE_SAMPLING
  uint32_t ColorSpace_UL;     // _CORE_COLOR_SPACE
  uint32_t DataFormat_UL;     // _CORE_DATA_FORMAT
  uint8_t DecimationNumerator_UB;
  uint8_t DecimationDenominator_UB;
  _CORE_CSC_MATRIX CscMatrix_X;
  // Rate, width and height as the system controller's set-status request
  // takes them.
  _DV_RX_SET_CHANNEL_STATUS Status_X;
  uint32_t Packed10Bit_UL;
};

struct _DV_TX_CHANNEL_START_PARAM {
  uint32_t ChannelEnable_UL;
  uint32_t Video_UL;
  uint32_t Audio_UL;
  uint32_t Planar_UL;
  int32_t LowLatencyMode_i;
  uint32_t Preload_UL;
  uint32_t PaddingFlag_UL;
  int32_t PaddingSize_i; // pixels per line
  int32_t CscEnable_i;
  _CORE_CSC_MATRIX CscMatrix_X;
  uint32_t ColorSpace_UL;
  uint32_t ColorSampling_UL;
  uint32_t ColorDepth_UL;
  uint32_t FrameAccurate_UL;
  uint32_t BufferSize_UL; // bytes of one frame buffer
  uint32_t Packed10Bit_UL;
  uint32_t KeyerEnabled_UL;
  uint32_t CmdBit13_UL;
  uint32_t DataFormat_UL;
  _DVI_TIMING Timing_X;
  uint32_t KeyerOutput_UL;
};

// Nothing of a stop record is read today; it keeps the calls' shape.
struct _DV_RX_CHANNEL_STOP_PARAM {
  uint32_t Reserved_UL;
};
struct _DV_TX_CHANNEL_STOP_PARAM {
  uint32_t Reserved_UL;
};
