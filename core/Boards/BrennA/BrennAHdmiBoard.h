#pragma once
// The HDMI board of the BrennA platform ("zento-brenna-hmi"): the BrennA base
// with the HDMI E-EDID presets and the colour encoding, 3D mode, pixel clock
// and infoframes of its inputs, read from the system controller.

#include "core/Boards/BrennA/BrennABoard.h"
#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennAHdmiDrvIFFactory.h"

#include <functional>

class CBrennAHdmiBoard : public CBrennABoard {
public:
  explicit CBrennAHdmiBoard(const BoardDescription &Description_X);
  ~CBrennAHdmiBoard() override;

  static uint32_t GetNbOfBoard();
  // The driver interface; null when the board does not report HDMI.
  CBrennADrvIF_NS::CBrennADrvIF *GetBrennAHdmiDrvIF();
  // The HDMI receive part of the driver interface; null when the board does
  // not report HDMI.
  IRxDvHdmiDrvIF *GetRxDvHdmiDrvIF();
  // The HDMI output part of the driver interface; null when the board does
  // not report HDMI.
  CBrennAHdmiDrvIF_NS::ITxDvHdmiDrvIF *GetTxDvHdmiDrvIF();

  bool DV_GetEdidPreset(uint32_t Mode_UL, uint32_t StreamType_UL, uint32_t *pPreset_UL) override;
  uint32_t DV_RxDetectInterfaceDependantDigitalInfo(int Rx_i, const _DV_RX_GET_CHANNEL_STATUS &Status_X,
                                                    DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) override;
  uint32_t DV_RxGetHDMIAVIInfo(int Rx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) override;
  uint32_t DV_RxGetHDMIVSInfo(int Rx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X) override;
  uint32_t DV_RxGetHDMIHDRStatus(int Rx_i, int32_t *pStatus_i) override;
  uint32_t DV_RxGetHDMIHDRInfo(int Rx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) override;
  // ---- Output infoframes and audio (BrennAHdmiBoardTx.cpp) ----------------------------------
  // The flag goes to the controller as the record's byte 3.
  uint32_t DV_TxSetHDMIAVIInfo(int Tx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int Flag_i) override;
  uint32_t DV_TxSetHDMIVSInfo(int Tx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int Flag_i) override;
  uint32_t DV_TxSetHDMIHDRInfo(int Tx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int Flag_i) override;
  uint32_t DV_TxSetHDMIAudioInfo(int Tx_i, _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X, int Flag_i) override;
  // Sends the infoframe's sampling frequency to the output.
  uint32_t DV_TxSetAudioConfig(int Tx_i, const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X) override;

  // Colour encoding 18 without an AVI infoframe; the 3D mode 0 without a
  // vendor-specific one.
  uint32_t DV_GetColorEncoding(int Rx_i, uint32_t *pEncoding_UL);
  uint32_t DV_Get3DMode(int Rx_i, uint32_t *pMode_UL);

protected:
  void CreateDrvIF() override;
  uint32_t SendTx(const std::function<uint32_t()> &Send_X, const char *pCall_c, const char *pCaller_c = __builtin_FUNCTION());
  uint32_t ReadBoardType() override { return ZEP_BOARDTYPE_ZENTO_HMI; }
};
