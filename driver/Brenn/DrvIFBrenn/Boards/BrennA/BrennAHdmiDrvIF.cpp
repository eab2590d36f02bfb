/*
 * Builds the HDMI variant of the BrennA driver interface and connects its infoframe calls to the
 * HDMI system controller it owns. Most calls pass the caller's record and validity pointer
 * straight on and return the controller's status; the audio calls first build the controller's
 * record from plain values. The free functions at the end let a caller describe, count and create
 * boards while seeing only the BrennA base class.
 */
#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennAHdmiDrvIF.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace CBrennADrvIF_NS;

namespace CBrennAHdmiDrvIF_NS {

// Static because the constructor needs the description for the base class, before this object's
// own members exist.
CDriverDescription CBrennAHdmiDrvIF::DriverDescription() {
  return CDriverDescription(BRENNA_HMI_DRIVER_NAME, BRENNA_VERSION_WORD, BRENNA_HMI_MODEL_NUMBER,
                            BRENNA_HMI_DRIVER_NAME);
}

// The base keeps a reference to the controller built right after it; it
// does not use it before the board is used.
CBrennAHdmiDrvIF::CBrennAHdmiDrvIF(const BoardDescription &Board_X)
    : CBrennADrvIF(Board_X, DriverDescription(), mScpHdmi_X), mScpHdmi_X(this, BRENNA_SCP_PARAMS) {
  // Runs in the body, when the base and the controller are both built.
  InitializeNorFlash();
}

CBrennAHdmiDrvIF::~CBrennAHdmiDrvIF() = default;

uint32_t CBrennAHdmiDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(BRENNA_HMI_DRIVER_NAME, BRENNA_HMI_MODEL_NUMBER); }

uint32_t CBrennAHdmiDrvIF::DvHdmi_RxGetAviInfoframe(uint8_t n, _DV_HDMI_AVI_INFOFRAME *pFrame_X, int *pValid_i) {
  return mScpHdmi_X.RxGetAviInfoframe(n, pFrame_X, pValid_i);
}
uint32_t CBrennAHdmiDrvIF::DvHdmi_RxGetHdrInfoframe(uint8_t n, DV_HDMI_HDR_INFOFRAME *pFrame_X, int *pValid_i) {
  return mScpHdmi_X.RxGetHdrInfoframe(n, pFrame_X, pValid_i);
}
uint32_t CBrennAHdmiDrvIF::DvHdmi_RxGetVendorInfoframe(uint8_t n, DV_HDMI_VS_INFOFRAME *pFrame_X, int *pValid_i) {
  return mScpHdmi_X.RxGetVendorSpecificInfoframe(n, pFrame_X, pValid_i);
}

uint32_t CBrennAHdmiDrvIF::DvHdmi_TxSetAviInfoframe(uint8_t n, _DV_HDMI_AVI_INFOFRAME *pFrame_X) {
  return mScpHdmi_X.TxSetAviInfoframe(n, pFrame_X);
}
uint32_t CBrennAHdmiDrvIF::DvHdmi_TxSetHdrInfoframe(uint8_t n, DV_HDMI_HDR_INFOFRAME *pFrame_X) {
  return mScpHdmi_X.TxSetHdrInfoframe(n, pFrame_X);
}
uint32_t CBrennAHdmiDrvIF::DvHdmi_TxSetVsInfoframe(uint8_t n, DV_HDMI_VS_INFOFRAME *pFrame_X) {
  return mScpHdmi_X.TxSetVsInfoframe(n, pFrame_X);
}
uint32_t CBrennAHdmiDrvIF::DvHdmi_TxSetAudioInfoframe(uint8_t n, const uint8_t *pPayload_UB, uint8_t Flag_UB) {
  if (pPayload_UB == nullptr)
    return SkelDrvProtocol_NS::DRV_STS_BAD_ARG;
  // Starts zeroed, so fields not set below go out as 0. The output number is needed twice, in the
  // record and as the call's argument. The copy length is that of the record's data array, so
  // pPayload_UB must have that many readable bytes.
  _DV_HDMI_AUDIO_INFOFRAME Frame_X{};
  Frame_X.Channel_UC = n;
  Frame_X.Flag_UC = Flag_UB;
  std::memcpy(Frame_X.Data_UC, pPayload_UB, sizeof(Frame_X.Data_UC));
  return mScpHdmi_X.TxSetAudioInfoframe(n, &Frame_X);
}
uint32_t CBrennAHdmiDrvIF::DvHdmi_TxSetAudioConfig(uint8_t n, uint32_t SamplingHz_UL) {
  _DV_HDMI_TX_SET_AUDIO_CONFIG Config_X{};
  Config_X.SamplingFrequency_UL = SamplingHz_UL;
  return mScpHdmi_X.TxSetAudioInfo(n, &Config_X);
}

CDriverDescription HdmiDriverDescription() { return CBrennAHdmiDrvIF::DriverDescription(); }
uint32_t HdmiBoardCount() { return CBrennAHdmiDrvIF::GetNbBoard(); }
// The caller owns the board, and may delete it through the base pointer because the base
// destructor is virtual.
std::unique_ptr<CBrennADrvIF> CreateHdmiDrvIF(const BoardDescription &Board_X) {
  return std::make_unique<CBrennAHdmiDrvIF>(Board_X);
}

} // namespace CBrennAHdmiDrvIF_NS
