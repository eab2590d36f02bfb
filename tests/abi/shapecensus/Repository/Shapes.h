// The other folder's overload of Twice (core/Shapes.h has the first): a
// marked row lists both the same way whichever folder is read first.
#pragma once
#include <cstdint>

uint32_t Twice(uint16_t A_UW);
