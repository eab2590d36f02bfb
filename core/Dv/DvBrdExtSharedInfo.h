#pragma once
// The DV extension's slice of the board shared block: the DV settings of
// every stream type, seen by every process that opens the board. It lies
// before the streaming extension's slice; the layout is fixed.

#include "Repository/Display/DviTiming.h"
#include "core/BrdExt/StreamingBrdExtSharedInfo.h"
#include "core/Dv/DvInfoFrameRecords.h"

#include <cstddef>
#include <cstdint>

// Holds each DV setting as an array with one element per stream type, so the type alone finds a
// setting and all handles of one type share it. The arrays lie inline one after another, so a
// record type that grows by a byte moves every array behind it. The asserts that follow pin chosen
// offsets and the total size, which turns such a move into a build error instead of processes
// reading different layouts.
struct DVBRDEXT_SHAREDINFO {
  uint32_t pMode_E[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pDisableEDIDAutoLoad_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pDualLink_B[STREAMINGBRDEXT_NB_STREAM_TYPES]; // kept for the deprecated property, never written
  _DVI_TIMING pTiming_X[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pVic_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  int32_t pHShift_i[STREAMINGBRDEXT_NB_STREAM_TYPES];
  int32_t pVShift_i[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pColorEncoding_E[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pCableBitSampling_E[STREAMINGBRDEXT_NB_STREAM_TYPES];
  // Written by SetRXHPDState once the board has accepted the state; GetHPDState answers receive
  // types from here without asking the board.
  uint32_t pDvHpdStates[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pCurrentAudioFrameIndex_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  _ZEP_DV_AUDIO_INFOFRAME pAudioInfoFrame_X[STREAMINGBRDEXT_NB_STREAM_TYPES];
  _ZEP_DV_HDMI_AVI_INFOFRAME pAviInfoFrame_X[STREAMINGBRDEXT_NB_STREAM_TYPES];
  _ZEP_DV_HDMI_HDR_INFOFRAME pHdrInfoFrame_X[STREAMINGBRDEXT_NB_STREAM_TYPES];
  _ZEP_DV_HDMI_VS_INFOFRAME pVsInfoFrame_X[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pAudioInfoFrameSetByUser_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pAviInfoFrameSetByUser_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pHdrInfoFrameSetByUser_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pVsInfoFrameSetByUser_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  _ZEP_DV_AUDIO_AES_STS pAudioAesStatus_X[STREAMINGBRDEXT_NB_STREAM_TYPES];
};

static_assert(sizeof(_DVI_TIMING) == 64, "timing record layout");
// With 2048 types a uint32_t array takes 0x2000 bytes, so the three before the timings end at
// 0x6000. The timings add 2048 * 64 = 0x20000, which puts pVic_UL at 0x26000.
static_assert(offsetof(DVBRDEXT_SHAREDINFO, pTiming_X) == 0x06000, "DV slice layout");
static_assert(offsetof(DVBRDEXT_SHAREDINFO, pVic_UL) == 0x26000, "DV slice layout");
static_assert(offsetof(DVBRDEXT_SHAREDINFO, pDvHpdStates) == 0x30000, "DV slice layout");
static_assert(offsetof(DVBRDEXT_SHAREDINFO, pAudioInfoFrame_X) == 0x34000, "DV slice layout");
static_assert(offsetof(DVBRDEXT_SHAREDINFO, pAviInfoFrame_X) == 0x39000, "DV slice layout");
// The AVI array spans 0x6800 bytes, 13 for each type, so its records must stay free of padding.
static_assert(offsetof(DVBRDEXT_SHAREDINFO, pHdrInfoFrame_X) == 0x3F800, "DV slice layout");
static_assert(offsetof(DVBRDEXT_SHAREDINFO, pVsInfoFrame_X) == 0x4D000, "DV slice layout");
static_assert(offsetof(DVBRDEXT_SHAREDINFO, pAudioInfoFrameSetByUser_B) == 0x50000, "DV slice layout");
static_assert(offsetof(DVBRDEXT_SHAREDINFO, pAudioAesStatus_X) == 0x58000, "DV slice layout");
// CDvBrdExt::DV_SHARED_INFO_SIZE repeats this number by hand; the two have to change together.
static_assert(sizeof(DVBRDEXT_SHAREDINFO) == 0x5C000, "DV slice layout");
