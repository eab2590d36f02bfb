#pragma once
// The vertical pulse offsets the first-family boards add to a genlock offset,
// per internal SDI standard (0 to 92): the black-burst value, or the value for
// every other reference. Table in QuarlPulseOffsets.def.

#include <cstdint>

constexpr uint32_t QUARL_PULSE_OFFSET_STANDARDS = 93;

// Row: internal SDI standard; column 0 against a black-burst reference,
// column 1 against any other reference.
extern const int32_t (&GL_Quarl_ppV_PulseOffset_i)[QUARL_PULSE_OFFSET_STANDARDS][2];

// The row's value; 0 for a standard past the table.
int32_t QuarlPulseOffset(uint32_t SdiStd_UL, bool BlackBurst_B);
