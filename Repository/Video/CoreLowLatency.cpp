/*
 * Derives sub-frame counts and board buffer counts from a low-latency mode and refines the mode
 * for 1080p dual link; nothing is kept between calls.
 */
#include "Repository/Video/CoreLowLatency.h"

uint32_t LowLatencyFrameDivisor(_CORE_LLM Mode_E) {
  switch (Mode_E) {
  case CORE_LLM_HALF_FRAME:
    return 2;
  case CORE_LLM_QUARTER_FRAME:
    return 4;
  case CORE_LLM_EIGHTH_FRAME:
    return 8;
  default:
    return 1;
  }
}

// Half of LowLatencyFrameDivisor for the cut modes: 8 sub-frames give 4.
uint32_t LowLatencyDenominator(_CORE_LLM Mode_E) {
  switch (Mode_E) {
  case CORE_LLM_QUARTER_FRAME:
    return 2;
  case CORE_LLM_EIGHTH_FRAME:
    return 4;
  default:
    return 1;
  }
}

// Two buffers per sub-frame, so quarter frame keeps 2 * 4 = 8.
uint32_t LowLatencyNumberOfBuffersOnBoard(_CORE_LLM Mode_E) {
  switch (Mode_E) {
  case CORE_LLM_HALF_FRAME:
  case CORE_LLM_QUARTER_FRAME:
  case CORE_LLM_EIGHTH_FRAME:
    return 2 * LowLatencyFrameDivisor(Mode_E);
  default:
    return 2;
  }
}

_CORE_LLM Core_AdaptLowLatencyModeTo1080pDL(_CORE_LLM Mode_E, int DualLink1080p_B) {
  if (!DualLink1080p_B)
    return Mode_E;
  switch (Mode_E) {
  case CORE_LLM_DISABLED:
    return CORE_LLM_HALF_FRAME;
  case CORE_LLM_HALF_FRAME:
    return CORE_LLM_QUARTER_FRAME;
  case CORE_LLM_QUARTER_FRAME:
    return CORE_LLM_EIGHTH_FRAME;
  case CORE_LLM_DATA_BLOCK:
    return CORE_LLM_HALF_FRAME;
  default:
    return CORE_LLM_DISABLED;
  }
}
