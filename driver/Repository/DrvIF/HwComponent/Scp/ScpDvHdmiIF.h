#pragma once
// The system controller of the HDMI channels: received AVI, HDR and
// vendor-specific infoframes, sent infoframes and audio configuration, and
// the input's link status. Its hot-plug sequences open the DDC before
// raising hot-plug and lower hot-plug before closing the DDC.

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvHdmiCommands.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvIF.h"

class CScpDvHdmiIF : public CScpDvIF {
public:
  CScpDvHdmiIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X);

  // *pValid_i 0 (record untouched) when the input carries no such infoframe;
  // only the status structure can tell, the mailbox always answers one.
  uint32_t RxGetAviInfoframe(uint8_t Channel_UB, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int *pValid_i);
  uint32_t RxGetHdrInfoframe(uint8_t Channel_UB, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int *pValid_i);
  uint32_t RxGetVendorSpecificInfoframe(uint8_t Channel_UB, DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int *pValid_i);
  // The output is the one the record's channel byte names; the record goes
  // out as it is.
  uint32_t TxSetAviInfoframe(int Channel_i, _DV_HDMI_AVI_INFOFRAME *pInfoFrame_X);
  uint32_t TxSetHdrInfoframe(int Channel_i, DV_HDMI_HDR_INFOFRAME *pInfoFrame_X);
  uint32_t TxSetVsInfoframe(int Channel_i, DV_HDMI_VS_INFOFRAME *pInfoFrame_X);
  uint32_t TxSetAudioInfoframe(int Channel_i, _DV_HDMI_AUDIO_INFOFRAME *pInfoFrame_X);
  uint32_t TxSetAudioInfo(uint8_t Channel_UB, _DV_HDMI_TX_SET_AUDIO_CONFIG *pConfig_X);
  // 5 on a board without a status structure: the mailbox has no such command.
  uint32_t RxGetLinkStatus(uint8_t Channel_UB, _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X);

private:
  void InitializeHpdFunctionsToExecute();
};
