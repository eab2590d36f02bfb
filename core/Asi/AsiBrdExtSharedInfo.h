#pragma once
// The ASI slice of the board shared block: the board clock source and, per
// stream type, the transport-stream settings every process sees.

#include <cstddef>
#include <cstdint>

constexpr uint32_t ASI_NB_STREAM_TYPES = 2048;
constexpr uint32_t ASI_MAX_PID_FILTERS = 256;

struct ASI_STRM_CMN_SETUP {
  uint32_t PktType_E;
  uint32_t BufferSize_UL;
  uint64_t Bitrate_ULL; // millionths of a bit per second
  uint32_t TxBitrateSrc_E;
  uint32_t BkpBitrate_B;
  uint32_t BitrateIntPeriod_E;
  uint32_t AllowedBitrateDev_UL;
  uint32_t RxTimestamp_B;
  int32_t pPIDFilters_i[ASI_MAX_PID_FILTERS];
  int32_t NbOfPIDFilters_i;
  uint32_t SynchronousSlaving_B;
  uint32_t ByteMode_B;
  uint32_t Polarity_E;
  uint32_t LocalOscillatorSrc_B;
};
static_assert(sizeof(ASI_STRM_CMN_SETUP) == 1080, "ASI stream-type entry");
static_assert(offsetof(ASI_STRM_CMN_SETUP, NbOfPIDFilters_i) == 1060, "ASI stream-type entry");

struct ASIBRDEXT_SHAREDINFO {
  uint32_t ClkSrc_E;
  uint32_t Pad_UL;
  ASI_STRM_CMN_SETUP pStrmCmnSetup_X[ASI_NB_STREAM_TYPES];
};
static_assert(sizeof(ASIBRDEXT_SHAREDINFO) == 2211848, "ASI slice");
