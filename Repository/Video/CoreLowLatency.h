#pragma once
// Low-latency modes: how many sub-frames a mode cuts a frame into and how
// many buffers the board keeps for it.

#include <cstdint>

enum _CORE_LLM : uint32_t {
  CORE_LLM_DISABLED = 0,
  CORE_LLM_HALF_FRAME = 1,
  CORE_LLM_QUARTER_FRAME = 2,
  CORE_LLM_EIGHTH_FRAME = 3,
  CORE_LLM_DATA_BLOCK = 4,
};

uint32_t LowLatencyFrameDivisor(_CORE_LLM Mode_E);
uint32_t LowLatencyDenominator(_CORE_LLM Mode_E);
uint32_t LowLatencyNumberOfBuffersOnBoard(_CORE_LLM Mode_E);
// A 1080p dual-link picture is cut one step finer; eighth frame wraps to
// disabled.
_CORE_LLM Core_AdaptLowLatencyModeTo1080pDL(_CORE_LLM Mode_E, int DualLink1080p_B);
