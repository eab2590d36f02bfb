#pragma once
// The DisplayPort board of the BrennA platform ("zento-brenna-dp"): the
// BrennA base with the DisplayPort E-EDID preset, the pixel clock and colour
// encoding of its inputs from the main stream attributes, the link status of
// its channels and the audio configuration of its outputs.

#include "core/Boards/BrennA/BrennABoard.h"
#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennADisplayPortDrvIFFactory.h"

class CBrennADisplayPortBoard : public CBrennABoard {
public:
  explicit CBrennADisplayPortBoard(const BoardDescription &Description_X);
  ~CBrennADisplayPortBoard() override;

  static uint32_t GetNbOfBoard();
  // Both null when the board does not report DisplayPort.
  CBrennADrvIF_NS::CBrennADrvIF *GetBrennADisplayPortDrvIF();
  IDvDisplayPortDrvIF *GetDvDisplayPortDrvIF();

  bool DV_GetEdidPreset(uint32_t Mode_UL, uint32_t StreamType_UL, uint32_t *pPreset_UL) override;
  uint32_t DV_RxDetectInterfaceDependantDigitalInfo(int Rx_i, const _DV_RX_GET_CHANNEL_STATUS &Status_X,
                                                    DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) override;
  uint32_t DV_GetDPLinkStatus(bool Rx_B, uint32_t Channel_UL, _ZEP_DV_DPLINKSTATUS *pStatus_X) override;
  // Sends the sampling frequency, channel count and speaker placement of
  // the infoframe to the output.
  uint32_t DV_TxSetAudioConfig(int Tx_i, const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X) override;

protected:
  void CreateDrvIF() override;
  uint32_t ReadBoardType() override { return ZEP_BOARDTYPE_ZENTO_DP; }
};
