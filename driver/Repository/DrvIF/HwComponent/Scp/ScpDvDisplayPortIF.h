#pragma once
// The system controller of the DisplayPort channels: link status of inputs
// and outputs and the audio configuration of an output. A DisplayPort input
// has no DDC step: each hot-plug state is one hot-plug command.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvDisplayPortCommands.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvIF.h"

class CScpDvDisplayPortIF : public CScpDvIF {
public:
  CScpDvDisplayPortIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X);

  uint32_t Rx_GetLinkStatus(uint8_t Channel_UB, _RX_DISPLAYPORT_LINK_STATUS *pStatus_X);
  uint32_t Tx_GetLinkStatus(uint8_t Channel_UB, _TX_DISPLAYPORT_LINK_STATUS *pStatus_X);
  uint32_t Tx_SetAudioConfig(uint8_t Channel_UB, _TX_DISPLAYPORT_SET_AUDIO_CONFIG *pConfig_X);

private:
  void InitializeHpdFunctionsToExecute();
};
