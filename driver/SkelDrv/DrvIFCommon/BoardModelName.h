#pragma once
// Display names of the board models the kernel driver reports.

#include <cstdint>

// The 32-bit board model number of an opened board (driver property 10).
typedef uint32_t SKEL_BOARD_MODEL_TYPE;

// A constant display text, never null; "Unknown or internal board type" for
// a number without a name of its own.
const char *GetBoardNameWithBoardModel(SKEL_BOARD_MODEL_TYPE Model_UL);
