#pragma once
// What the board layer needs of the BrennA DisplayPort driver interface:
// its description, its count, its creation, and the DisplayPort part the
// board reaches through IDvDisplayPortDrvIF (link status of inputs and
// outputs, audio configuration of an output).

#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennADrvIF.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvDisplayPortCommands.h"

#include <memory>

// Results are driver statuses (0 success).
class IDvDisplayPortDrvIF {
public:
  virtual ~IDvDisplayPortDrvIF() = default;
  virtual uint32_t DvDisplayPort_Rx_GetLinkStatus(uint8_t Channel_UB, _RX_DISPLAYPORT_LINK_STATUS *pStatus_X) = 0;
  virtual uint32_t DvDisplayPort_Tx_GetLinkStatus(uint8_t Channel_UB, _TX_DISPLAYPORT_LINK_STATUS *pStatus_X) = 0;
  virtual uint32_t DvDisplayPort_Tx_SetAudioConfig(uint8_t Channel_UB, _TX_DISPLAYPORT_SET_AUDIO_CONFIG *pConfig_X) = 0;
};

namespace CBrennADisplayPortDrvIF_NS {

inline constexpr const char *BRENNA_DP_DRIVER_NAME = "zento-brenna-dp";
inline constexpr uint32_t BRENNA_DP_MODEL_NUMBER = 1;

CDriverDescription DisplayPortDriverDescription();
// Number of "zento-brenna-dp" device nodes that open.
uint32_t DisplayPortBoardCount();
std::unique_ptr<CBrennADrvIF_NS::CBrennADrvIF> CreateDisplayPortDrvIF(const BoardDescription &Board_X);

} // namespace CBrennADisplayPortDrvIF_NS
