#pragma once
// Numbering helpers of the SDI platforms' buffer queues: user-parameter
// indexes of on-board addresses, data types and content flags per link,
// chunk-mode type indexes, and the video-standard codes of the Gennum SDI
// receiver and transmitter devices.

#include "Repository/Video/SdiVideoStd.h"

#include <cstdint>

// Channel data types of the SDI boards.
enum XSDIBRD_CHN_DATA_TYPE : uint32_t {
  XSDIBRD_CHN_DATA_TYPE_VIDEO = 0,
  XSDIBRD_CHN_DATA_TYPE_YANC = 1,
  XSDIBRD_CHN_DATA_TYPE_CANC = 2,
  XSDIBRD_CHN_DATA_TYPE_VIDEO_SND_PATH = 3,
  XSDIBRD_CHN_DATA_TYPE_PLANAR1 = 4,
  XSDIBRD_CHN_DATA_TYPE_PLANAR2 = 5,
  XSDIBRD_CHN_DATA_TYPE_YANCB = 6,
  XSDIBRD_CHN_DATA_TYPE_CANCB = 7,
};

// Buffer-queue data types of the SDI boards, 0 to 27 (the per-link types of
// links 0 to 3); 30 names no type.
enum XSDIBRD_BUFQ_DATA_TYPE : uint32_t {
  XSDIBRD_BUFQ_DATA_TYPE_NONE = 30,
};

inline constexpr uint32_t BUFQ_SDI_NO_INDEX = 0xFFFFFFFF;

uint32_t GetBufQueueUsrParamIdx(XSDIBRD_CHN_DATA_TYPE Type_E, uint32_t Link_UL, uint32_t Buffer_UL);
uint32_t GetBufQueueUsrParamIdxByOffset(uint32_t Index_UL, uint32_t Link_UL);
XSDIBRD_BUFQ_DATA_TYPE GetBufQueueDataTypeByOffset(XSDIBRD_BUFQ_DATA_TYPE Type_E, uint32_t Link_UL);
uint32_t GetBufQueueDataContentByOffset(uint32_t Content_UL, uint32_t Link_UL);
uint32_t Sdi_GetBufQueueDataTypeChannelOffset(XSDIBRD_BUFQ_DATA_TYPE Type_E);
uint32_t Sdi_GetChunkModeTypeIndex(int ChunkMode_i, XSDIBRD_BUFQ_DATA_TYPE Type_E);
uint32_t Dv_GetChunkModeTypeIndex(int ChunkMode_i, uint32_t Type_UL);
// -1 for a code without a standard.
int32_t Gennum2Sdi_VidStd(uint32_t Code_UL);
uint32_t Sdi2Gennum_VidStd(SDI_VIDEOSTD Std_E);
