#pragma once
// The confidence answer of ZEP_GetClockReconstructionConfidence.

#include <cstdint>

namespace ClockReconstructionConfidence_NS {

// Bounds above this read as SATURATED_ERROR_BOUND_ULL (2^64 - 2^60).
constexpr double MAX_ERROR_BOUND_D = 17293822569102704640.0;
constexpr unsigned long long SATURATED_ERROR_BOUND_ULL = 0xEFFFFFFFFFFFFFFFull;

// 1 when the state is locked and the bound is strictly below half a frame
// period (µs) of the frame rate, else 0.
int Confidence(uint32_t Status_UL, double ErrorBound_d, uint32_t FrameRate_UL);
// The bound in whole microseconds, truncated.
unsigned long long ErrorBoundToInteger(double ErrorBound_d);

} // namespace ClockReconstructionConfidence_NS
