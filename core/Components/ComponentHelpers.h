#pragma once
// Small helpers the board components share.

#include "core/Board/Board.h"

#include <cerrno>
#include <csignal>
#include <cstdint>

namespace ComponentHelpers_NS {

// The board's index among its driver's nodes (0 when it cannot be read).
inline uint32_t DriverIndexOf(CBoard &Board_X) {
  uint32_t Index_UL = 0;
  Board_X.GetBoardIndex(Index_UL);
  return Index_UL;
}

// False only when the process is known to be gone.
inline bool ProcessIsAlive(uint32_t ProcessId_UL) {
  return kill(static_cast<pid_t>(ProcessId_UL), 0) == 0 || errno != ESRCH;
}

} // namespace ComponentHelpers_NS
