/*
 * Binds the BrennA board interface to a DisplayPort system controller that the object itself owns.
 * The link status and audio calls go straight to that controller and hand back its status, while
 * the free functions at the end let the board layer describe, count and create such boards.
 */
#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennADisplayPortDrvIF.h"

using namespace CBrennADrvIF_NS;

namespace CBrennADisplayPortDrvIF_NS {

CDriverDescription CBrennADisplayPortDrvIF::DriverDescription() {
  return CDriverDescription(BRENNA_DP_DRIVER_NAME, BRENNA_VERSION_WORD, BRENNA_DP_MODEL_NUMBER, BRENNA_DP_DRIVER_NAME);
}

// The base keeps a reference to the controller built right after it; it
// does not use it before the board is used.
CBrennADisplayPortDrvIF::CBrennADisplayPortDrvIF(const BoardDescription &Board_X)
    : CBrennADrvIF(Board_X, DriverDescription(), mScpDp_X), mScpDp_X(this, BRENNA_SCP_PARAMS) {
  // Runs in the constructor's body, when the base and the controller member are both built.
  InitializeNorFlash();
}

CBrennADisplayPortDrvIF::~CBrennADisplayPortDrvIF() = default;

uint32_t CBrennADisplayPortDrvIF::GetNbBoard() {
  // Only devices with both this driver name and this model number are asked for.
  return CSkelDrvIF::GetNbBoard(BRENNA_DP_DRIVER_NAME, BRENNA_DP_MODEL_NUMBER);
}

uint32_t CBrennADisplayPortDrvIF::DvDisplayPort_Rx_GetLinkStatus(uint8_t n, _RX_DISPLAYPORT_LINK_STATUS *pStatus_X) {
  return mScpDp_X.Rx_GetLinkStatus(n, pStatus_X);
}
uint32_t CBrennADisplayPortDrvIF::DvDisplayPort_Tx_GetLinkStatus(uint8_t n, _TX_DISPLAYPORT_LINK_STATUS *pStatus_X) {
  return mScpDp_X.Tx_GetLinkStatus(n, pStatus_X);
}
uint32_t CBrennADisplayPortDrvIF::DvDisplayPort_Tx_SetAudioConfig(uint8_t n, _TX_DISPLAYPORT_SET_AUDIO_CONFIG *pConfig_X) {
  return mScpDp_X.Tx_SetAudioConfig(n, pConfig_X);
}

// These three need only the factory header, so a caller holds the board through its CBrennADrvIF
// base.
CDriverDescription DisplayPortDriverDescription() { return CBrennADisplayPortDrvIF::DriverDescription(); }
uint32_t DisplayPortBoardCount() { return CBrennADisplayPortDrvIF::GetNbBoard(); }
std::unique_ptr<CBrennADrvIF> CreateDisplayPortDrvIF(const BoardDescription &Board_X) {
  return std::make_unique<CBrennADisplayPortDrvIF>(Board_X);
}

} // namespace CBrennADisplayPortDrvIF_NS
