#pragma once
// What the board layer needs of the BrennA HDMI driver interface, without
// the system controller's records (they clash with the board layer's own):
// its description, its count and its creation. The board reaches the
// received infoframes through IRxDvHdmiDrvIF.

#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennADrvIF.h"

#include <memory>

namespace CBrennAHdmiDrvIF_NS {

inline constexpr const char *BRENNA_HMI_DRIVER_NAME = "zento-brenna-hmi";
inline constexpr uint32_t BRENNA_HMI_MODEL_NUMBER = 2;

CDriverDescription HdmiDriverDescription();
// Number of "zento-brenna-hmi" device nodes that open.
uint32_t HdmiBoardCount();
std::unique_ptr<CBrennADrvIF_NS::CBrennADrvIF> CreateHdmiDrvIF(const BoardDescription &Board_X);

} // namespace CBrennAHdmiDrvIF_NS
