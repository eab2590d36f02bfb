/*
 * Lays out 32-bit words that several processes address at the same offsets: 22 arrays indexed by
 * stream type (0 to 2047), then an array of stream records (0 to 23). Nothing here checks an
 * index. Adding, removing or moving a member shifts what follows it, and the assertions at the end
 * stop the build when a pinned offset or size changes.
 */
#pragma once
// The streaming extension's slice of the board shared block: per-stream-type
// settings seen by every process, then the 24 stream records. Every process
// that opens the board maps it, so the layout is fixed.

#include "core/BrdExt/SharedWord.h"

#include <cstddef>
#include <cstdint>

enum : uint32_t {
  STREAMINGBRDEXT_NB_STREAM_TYPES = 2048,
  STREAMINGBRDEXT_NB_RECORDS = 24,
  // All ones lies outside the record range, so index 0 stays usable for a real record.
  STREAMINGBRDEXT_NO_RECORD = 0xFFFFFFFF,
  // Record values when a handle takes it.
  STREAMINGBRDEXT_DEFAULT_DEPTH = 4,
  STREAMINGBRDEXT_DEFAULT_IO_TIMEOUT_MS = 100,
};

// A zero-filled record reads as opened, so the state alone does not tell a free record from a
// taken one.
enum STREAM_STATE : uint32_t {
  STREAM_STATE_OPENED = 0,
  STREAM_STATE_INITIALIZED = 1,
  STREAM_STATE_STARTED = 2,
};

struct STREAM_HANDLE_SHAREDINFO {
  uint32_t Used_B;
  uint32_t StreamType_E;
  uint32_t ProcessingMode_UL;
  uint32_t StreamState_E;
  uint32_t ProcessGuid_UL;
  uint32_t BufferQueueHandle_UL;
  uint32_t LinkedBufferQueueHandle_UL;
  uint32_t BufferQueueDepth_UL;
  uint32_t TransferScheme_E;
  uint32_t IoTimeout_UL;
};

struct STREAMINGBRDEXT_SHAREDINFO {
  uint32_t pStreamUseMsk_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pStreamExclusiveAccess_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pStreamRefCnt_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pInitStreamCnt_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pStartedStreamCnt_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pLockingStreamIdx_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pDiscardedBufferCount_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pStreamHandleIdx_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pBufferPack_E[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pDelay_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pLinePadding[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pFieldMode_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pFieldMerge_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pPreload_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pFrameDecimationNumerator_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pFrameDecimationDenominator_UL[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pLowLatencyMode_E[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pFrameAccuracyType_E[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pDiscardOnUnderrun_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pThumbnailsRatio_E[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pPlanarSeparateBuffer_B[STREAMINGBRDEXT_NB_STREAM_TYPES];
  uint32_t pThumbnailsBufferPack_E[STREAMINGBRDEXT_NB_STREAM_TYPES];
  STREAM_HANDLE_SHAREDINFO pStreamHandleSharedInfo_X[STREAMINGBRDEXT_NB_RECORDS];
};

static_assert(sizeof(STREAM_HANDLE_SHAREDINFO) == 40, "stream record layout");
// Each array takes 2048 * 4 = 8192 bytes: 8 of them end at 65536, 21 at 172032 and 22 at 180224.
// The 24 records of 40 bytes add 960, which gives 181184.
static_assert(offsetof(STREAMINGBRDEXT_SHAREDINFO, pBufferPack_E) == 65536, "streaming slice layout");
static_assert(offsetof(STREAMINGBRDEXT_SHAREDINFO, pThumbnailsBufferPack_E) == 172032, "streaming slice layout");
static_assert(offsetof(STREAMINGBRDEXT_SHAREDINFO, pStreamHandleSharedInfo_X) == 180224, "streaming slice layout");
static_assert(sizeof(STREAMINGBRDEXT_SHAREDINFO) == 181184, "streaming slice layout");
