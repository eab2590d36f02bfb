#pragma once
// Test control of a board's genlock model (sim/core/SimGenlock.h): where its
// status and timing-generator registers are, the reference it receives, and
// the words written to the recorded registers. Calls on an unknown device
// return false.

#include "sim/core/SimGenlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SimControl_NS {

// Gives the device a genlock model with this layout; clears the records.
bool SetGenlockLayout(const std::string &Node, const SimGenlock_NS::SimGenlockLayout &Layout_X);
// The reference input (the device must have a layout). The controller's
// input-format answer follows it: the chip code while present, else 0.
bool SetGenlockReference(const std::string &Node, const SimGenlock_NS::SimGenlockReference &Reference_X);
// Whether the genlock is locked now, as the status register reports it.
bool GenlockLocked(const std::string &Node, bool *pLocked_B);
// The words written to a recorded register since the layout was set or the
// records cleared, oldest first (at most 1024 are kept).
bool GenlockRegisterWrites(const std::string &Node, uint32_t Bar_UL, uint32_t Offset_UL,
                           std::vector<uint32_t> *pWords_X);
bool ClearGenlockRegisterWrites(const std::string &Node);

} // namespace SimControl_NS
