#pragma once
// The channel-level records with which a board class starts, stops and
// reconfigures one SDI channel through the driver interface of the device
// that serves it. They are plain structures handed by reference, never sent
// to the kernel driver; channel indexes are device-relative. Each platform
// says which fields its driver interface reads; the meaning is the same on
// every platform.

#include "Repository/Video/SdiVideoStd.h"

#include <cstdint>

// Processing codes of the data-type fields.
enum SDI_CHANNEL_PROCESSING : uint32_t {
  SDI_PROC_CHANNEL_ONLY = 1,
  SDI_PROC_VIDEO = 3,
  SDI_PROC_ANC = 5,
  SDI_PROC_VIDEO_ANC = 7,
  SDI_PROC_RAW = 9,
  SDI_PROC_TEST_PATTERN = 17,
};

struct _SDI_RX_CHANNEL_START_PARAM {
  uint32_t CoupledMode_UL;            // 0 single, 1 two-link coupled, 2 four-link coupled
  uint32_t DataType_UL;               // processing code at start
  uint32_t DataFormat_E;              // _CORE_DATA_FORMAT
  uint32_t Scenario_E;                // SDI_SCENARIO of the link set
  uint32_t ThreeGOverTwoHdLinks_B;
  uint32_t Reserved_UL;
  uint32_t GraphicPadding_B;
  uint32_t Vbi10Bits_B;
  uint32_t LowLatencyMode_E;
  uint32_t CheckCrcSwitchingLine_B;
  uint32_t NoPaddingBigEndian_B;
  const SDI_VIDEOSTD_CHARACTERISTICS *pVidStdCharacteristics;
  uint32_t ChannelIdx_UL;
  uint32_t FrameEnable_B;
  uint32_t Delay_UL;
  uint32_t LinkCode_UL;               // physical links as a power of two
  uint8_t SubLinks_c;                 // sub-links per physical link
  uint32_t ActiveWidth_UL;
  uint8_t CoupledSpacing_c;           // index step between coupled channels
  uint32_t RecoverFromOutOfRange_B;
  uint32_t RecoverFromSync_B;
  uint32_t RecoverFromLineNb_B;
  uint32_t VideoStd_E;                // per-link (downgraded) SDI_VIDEOSTD
  uint32_t VideoStdNoDowngrade_E;
  uint32_t TransferCharacteristics_E; // 0 SDR-TV, 1 HLG, 2 PQ
  uint32_t Colorimetry_E;             // 0 Rec 709, 1 UHDTV, 2 not signalled
};

struct _SDI_TX_CHANNEL_START_PARAM {
  uint32_t CoupledLinks_UL;           // 1, 2 or 4
  uint32_t CoupledMode_UL;
  uint32_t DataType_UL;               // 3, 5, 7, 9 or 17
  uint32_t VideoStd_E;                // with the stream's clock divisor, downgraded per link
  uint32_t VideoStdNoDowngrade_E;
  uint32_t DataFormat_E;
  uint32_t Scenario_E;
  uint32_t FrameSize_UL;              // bytes of one transfer unit of a link
  uint32_t ThreeGLevelB_B;
  uint32_t Genlock_B;
  uint32_t Preload_B;
  uint32_t PaddingSize_UL;            // padding pixels per line
  uint32_t LowLatencyMode_E;
  uint32_t Clamping_B;
  uint32_t InsertCrc_B;
  uint32_t OverwriteVpid_B;
  uint32_t TransferCharacteristics_E;
  uint32_t Colorimetry_E;
  uint32_t SignalPacking_E;
  uint32_t FrameAccurate_B;
  uint32_t NoPaddingBigEndian_B;
  uint32_t ChannelIdx_UL;
  uint32_t Reserved_UL;
  uint32_t NoChromaOnKey_B;
  uint32_t HwProcessed_B;
  uint32_t GenlockIdx_UL;
};

struct _SDI_RX_CHANNEL_STOP_PARAM {
  uint32_t Reserved_UL;
};

struct _SDI_TX_CHANNEL_STOP_PARAM {
  uint32_t ResetLowLatency_B; // clear the channel's low-latency bits on stop
};

// Driver data-type mask: bit 0 the channel itself, 1 video, 2 ancillary
// data, 3 raw, 5 thumbnail.
struct SDI_RX_CHANNEL_CHANGE_DATA_TYPE {
  uint32_t DataType_UL;
};
enum : uint32_t {
  SDI_DATATYPE_VIDEO = 0x3,
  SDI_DATATYPE_ANC = 0x5,
  SDI_DATATYPE_RAW = 0x9,
  SDI_DATATYPE_THUMBNAIL = 0x21,
};

constexpr uint32_t SDI_MAX_CAPTURED_VBI_LINES = 64;
// Entries at and beyond the count are 0.
struct SDI_RX_CHANNEL_CAPTURED_VBI_LINES {
  uint32_t pLine_UL[SDI_MAX_CAPTURED_VBI_LINES];
  uint32_t pFlag1_UL[SDI_MAX_CAPTURED_VBI_LINES];
  uint32_t pFlag2_UL[SDI_MAX_CAPTURED_VBI_LINES];
  uint32_t Count_UL;
};
