#pragma once
// The vertical pulse offsets the first-family boards add to a genlock offset,
// per internal SDI standard (0 to 92): the black-burst value, or the value for
// every other reference. Table in QuarlPulseOffsets.def.

#include <cstdint>

int32_t QuarlPulseOffset(uint32_t SdiStd_UL, bool BlackBurst_B);
