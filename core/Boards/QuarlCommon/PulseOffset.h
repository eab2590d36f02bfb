#pragma once
// Vertical-pulse offsets of the Quarl boards' genlock, in samples of the
// reference standard: one against a black-burst reference, one against an
// SDI input or the local clock. Shared by every platform that turns a user
// genlock offset into the FPGA pulse offset; pure.

#include "Repository/Video/SdiVideoStd.h"

#include <cstdint>

int32_t QuarlPulseOffset(SDI_VIDEOSTD Std_E, bool BlackBurst_B);
