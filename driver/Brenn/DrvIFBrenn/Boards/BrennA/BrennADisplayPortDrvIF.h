#pragma once
// The driver interface of the BrennA DisplayPort board ("zento-brenna-dp"):
// the BrennA base over its own DisplayPort system controller, with the link
// status of inputs and outputs and the audio configuration of an output.
// Every input status reports DisplayPort.

#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennADisplayPortDrvIFFactory.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvDisplayPortIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpLastStatus.h"

namespace CBrennADisplayPortDrvIF_NS {

class CBrennADisplayPortDrvIF : public CBrennADrvIF_NS::CBrennADrvIF, public IDvDisplayPortDrvIF {
public:
  explicit CBrennADisplayPortDrvIF(const BoardDescription &Board_X);
  ~CBrennADisplayPortDrvIF() override;

  static CDriverDescription DriverDescription();
  static uint32_t GetNbBoard();

  uint32_t DvDisplayPort_Rx_GetLinkStatus(uint8_t Channel_UB, _RX_DISPLAYPORT_LINK_STATUS *pStatus_X) override;
  uint32_t DvDisplayPort_Tx_GetLinkStatus(uint8_t Channel_UB, _TX_DISPLAYPORT_LINK_STATUS *pStatus_X) override;
  uint32_t DvDisplayPort_Tx_SetAudioConfig(uint8_t Channel_UB, _TX_DISPLAYPORT_SET_AUDIO_CONFIG *pConfig_X) override;
  uint32_t Dv_GetDvMode(const _DV_RX_GET_CHANNEL_STATUS &) override { return 2; }
  uint32_t ScpLastStatus() const override { return mScpDp_X.LastStatus(); }

private:
  CScpWithLastStatus<CScpDvDisplayPortIF> mScpDp_X;
};

} // namespace CBrennADisplayPortDrvIF_NS
