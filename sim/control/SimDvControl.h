#pragma once
// Test control of the DV part of a board's system controller
// (sim/core/SimDvController.h): what each input receives (E-EDID, status,
// infoframes, link status), what each output's sink and link report, and
// what the library last set (hot-plug and DDC lines, configurations, sent
// infoframes). Calls on an unknown device return false.

#include "sim/core/SimDvController.h"

#include <cstdint>
#include <functional>
#include <string>

namespace SimControl_NS {

// Any DV field of the device's controller, under the state lock.
bool WithDvController(const std::string &Node,
                      const std::function<void(SimBoardStore_NS::SimDvController &)> &Function_X);

// The infoframe an input receives; header {type, version, length}, data
// byte 0 the checksum, then the payload. Valid false: none received.
bool SetDvInputInfoFrame(const std::string &Node, uint32_t Input_UL, SimBoardStore_NS::SIM_DV_INFOFRAME Kind_E,
                         bool Valid_B, const uint8_t (&pHeader_UB)[3], const uint8_t *pData_UB, uint32_t Bytes_UL);

} // namespace SimControl_NS
