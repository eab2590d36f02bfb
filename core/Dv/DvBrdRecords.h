#pragma once
// Records the DV board extension, streams and slots exchange with a DV
// board through its contract (IDvBrd, IRxDvBrd, ITxDvBrd). Every DV platform
// converts the start records into its own driver records.

#include "Repository/Display/DviTiming.h"
#include "Repository/Display/HdmiInfoframeRecords.h" // _DV_HDMI_RX_GET_LINK_STATUS

#include <cstddef>
#include <cstdint>

// Handed to IRxDvBrd::DV_RxStart at the first start of an RX stream type.
struct DV_RX_START_PARAM {
  uint32_t Mode_UL;                 // board numbering: 0 DVI-D, 1 HDMI, 2 DisplayPort
  _DVI_TIMING Timing_X;
  uint32_t CableColorEncoding_E;    // _CORE_COLOR_ENCODING
  uint32_t BufferColorEncoding_E;   // _CORE_COLOR_ENCODING
  uint32_t Word0_UL;                // 0
  uint32_t DataFormat_E;            // _CORE_DATA_FORMAT of the buffer packing
  uint32_t Word1_UL;                // 0
  uint8_t FrameDecimationNumerator_UB;
  uint8_t FrameDecimationDenominator_UB;
  uint32_t LowLatencyMode_E;
  uint32_t GraphicPaddingActive_B;
};
static_assert(offsetof(DV_RX_START_PARAM, DataFormat_E) == 84, "record layout");
static_assert(offsetof(DV_RX_START_PARAM, GraphicPaddingActive_B) == 100, "record layout");

// Handed to ITxDvBrd::DV_TxSetVideoConfig and DV_TxStart at the first start
// of a TX stream type.
struct DV_TX_START_PARAM {
  uint32_t Preload_UL;
  uint32_t LowLatencyMode_E;
  uint32_t Mode_UL;                 // board numbering, as in DV_RX_START_PARAM
  _DVI_TIMING Timing_X;
  uint32_t CableColorEncoding_E;
  uint32_t DataFormat_E;
  uint32_t VideoProcessing_B;
  uint32_t AudioProcessing_B;
  uint32_t LinePaddingPixels_UL;
  uint32_t CableSampling_E;         // _CORE_SAMPLING
  uint32_t CableColorDepth_E;       // _CORE_BITS_PER_COMPONENT
  uint32_t FrameAccurate_B;
  uint32_t KeyerEnabled_UL;
  uint32_t Word0_UL;                // 0
  uint32_t KeyerOutput_B;
};
static_assert(offsetof(DV_TX_START_PARAM, Timing_X) == 16, "record layout");
static_assert(offsetof(DV_TX_START_PARAM, LinePaddingPixels_UL) == 96, "record layout");
static_assert(offsetof(DV_TX_START_PARAM, FrameAccurate_B) == 108, "record layout");

// One item of a channel status: a value and whether the board gave it.
struct DV_RX_CHANNEL_STATUS_ITEM {
  uint32_t Value_UL;
  uint8_t Valid_UB;
  uint8_t pPad_UB[3];
};
struct DV_RX_CHANNEL_STATUS {
  DV_RX_CHANNEL_STATUS_ITEM pItem_X[4]; // 0: input locked; 1 to 3: the board's
};

// Data-type bits (1 video, 2 audio, 4 thumbnail) of an RX channel to switch.
struct DV_RX_CHANGE_DATA_TYPE_PARAM {
  uint32_t DataTypes_UL;
  uint32_t DataFormat_E; // _CORE_DATA_FORMAT of the stream's buffer packing
};

// What an RX channel measures of a digital input (packed: no padding).
#pragma pack(push, 1)
struct DV_RX_DETECTED_DIGITAL_INFO {
  float RefreshRate_f;
  uint32_t Interlaced_B;
  uint32_t Width_UL;
  uint32_t Height_UL;
  uint32_t TotalWidth_UL;
  uint32_t TotalHeight_UL;
  uint32_t pTiming_UL[4];
  uint32_t Word0_UL;
  uint32_t BitsPerComponent_E; // _CORE_BITS_PER_COMPONENT
  uint32_t pWords_UL[2];
  uint32_t Sampling_E;         // _CORE_SAMPLING
  uint8_t pBytes_UB[4];
  double PxlClk_d;             // MHz
  uint32_t DualLink_B;
  uint32_t Mode3D_UL;          // board numbering, 0 to 3
  uint32_t ColorEncoding_E;    // _CORE_COLOR_ENCODING
  uint32_t PhysicalCoding_UL;  // 0 TMDS, 1 FRL
  uint8_t FrlLaneCount_UB;
  uint32_t FrlLinkSpeed_UL;
};
#pragma pack(pop)

// The audio kinds a board reports for a slot.
enum _DV_AUDIO_TYPE : uint32_t {
  DV_AUDIO_TYPE_NONE = 0,
  DV_AUDIO_TYPE_SAMPLES = 1,
  DV_AUDIO_TYPE_HBR = 2,
  DV_AUDIO_TYPE_DSD = 3,
  DV_AUDIO_TYPE_DST = 4,
};

// The signal kind of a DV channel as the board and its driver code it.
enum _DV_MODE : uint32_t {
  DV_MODE_DVI_D = 0,
  DV_MODE_HDMI = 1,
  DV_MODE_DISPLAYPORT = 2,
};

// The 3D layouts a board reports for a received picture; 0 to 3 carry the
// public numbering, the others have no public value.
enum _HDMI_3D_MODE : uint32_t {
  HDMI_3D_MODE_NONE = 0,
  HDMI_3D_MODE_FRAME_PACKING = 1,
  HDMI_3D_MODE_TOP_BOTTOM = 2,
  HDMI_3D_MODE_SIDE_BY_SIDE_FULL = 3,
  HDMI_3D_MODE_FIELD_ALTERNATIVE = 4,
  HDMI_3D_MODE_LINE_ALTERNATIVE = 5,
  HDMI_3D_MODE_SIDE_BY_SIDE_HALF = 6,
};
