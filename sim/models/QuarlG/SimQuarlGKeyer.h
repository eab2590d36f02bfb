#pragma once
// The keyers of the QuarlG board model, on a board whose keyer word (driver
// property 351, 0 on every model until a test pokes it) is non-zero: the
// keyer parameter memories behind the two address/data register pairs, the
// palette memory and the keying-ready register. See sim/README.md, "QuarlG
// board model".

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlG_NS {

// Where the model keeps what the parameter pairs wrote (BAR 1): the value
// of parameter n of pair 0 (0xF0/0xF8, keyer 0) at KEYER_PARAMS_0 + 4n, of
// pair 1 (0x220/0x228, every other index) at KEYER_PARAMS_1 + 4n; palette
// entry n at KEYER_PALETTE + 4n.
constexpr uint32_t KEYER_PARAMS_0 = 0xF400, KEYER_PARAMS_1 = 0xF500, KEYER_PALETTE = 0xF800;
constexpr uint32_t KEYER_PARAM_COUNT = 64, KEYER_PALETTE_ENTRIES = 256;

// The keyer registers of a board with keyers; false for any other access.
bool KeyerRegister(SimState_NS::SimDevice &Device_X, SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X,
                   int *pResult_i);

} // namespace SimQuarlG_NS
