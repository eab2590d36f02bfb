/*
 * Declares the HDMI board as one object with three faces: the BrennA base for common channel work,
 * and one interface each for received and sent infoframes. All of them work on the single
 * controller held here, which the base also reaches by reference.
 */
#pragma once
// The driver interface of the BrennA HDMI board ("zento-brenna-hmi"): the
// BrennA base over its own HDMI system controller, with the received
// infoframes of its inputs. Every input status reports HDMI.

#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennAHdmiDrvIFFactory.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvHdmiIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpLastStatus.h"

namespace CBrennAHdmiDrvIF_NS {

class CBrennAHdmiDrvIF : public CBrennADrvIF_NS::CBrennADrvIF, public IRxDvHdmiDrvIF, public ITxDvHdmiDrvIF {
public:
  explicit CBrennAHdmiDrvIF(const BoardDescription &Board_X);
  ~CBrennAHdmiDrvIF() override;

  static CDriverDescription DriverDescription();
  static uint32_t GetNbBoard();
  // The same object that GetScpDv returns, but with its HDMI type, so the infoframe calls can be
  // reached.
  CScpDvHdmiIF &GetScpDvHdmi() { return mScpHdmi_X; }

  // The status is not examined: the answer is constant for this board.
  uint32_t Dv_GetDvMode(const _DV_RX_GET_CHANNEL_STATUS &) override { return 1; }
  uint32_t ScpLastStatus() const override { return mScpHdmi_X.LastStatus(); }
  uint32_t DvHdmi_RxGetAviInfoframe(uint8_t n, _DV_HDMI_AVI_INFOFRAME *pFrame_X, int *pValid_i) override;
  uint32_t DvHdmi_RxGetHdrInfoframe(uint8_t n, DV_HDMI_HDR_INFOFRAME *pFrame_X, int *pValid_i) override;
  uint32_t DvHdmi_RxGetVendorInfoframe(uint8_t n, DV_HDMI_VS_INFOFRAME *pFrame_X, int *pValid_i) override;
  uint32_t DvHdmi_TxSetAviInfoframe(uint8_t n, _DV_HDMI_AVI_INFOFRAME *pFrame_X) override;
  uint32_t DvHdmi_TxSetHdrInfoframe(uint8_t n, DV_HDMI_HDR_INFOFRAME *pFrame_X) override;
  uint32_t DvHdmi_TxSetVsInfoframe(uint8_t n, DV_HDMI_VS_INFOFRAME *pFrame_X) override;
  uint32_t DvHdmi_TxSetAudioInfoframe(uint8_t n, const uint8_t *pPayload_UB, uint8_t Flag_UB) override;
  uint32_t DvHdmi_TxSetAudioConfig(uint8_t n, uint32_t SamplingHz_UL) override;

private:
  // As a member it is built after the base classes and destroyed before them, so the base's
  // constructor and destructor must not use it.
  CScpWithLastStatus<CScpDvHdmiIF> mScpHdmi_X;
};

} // namespace CBrennAHdmiDrvIF_NS
