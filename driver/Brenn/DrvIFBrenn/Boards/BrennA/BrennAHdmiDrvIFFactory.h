#pragma once
// What the board layer needs of the BrennA HDMI driver interface, without
// the system controller's records (they clash with the board layer's own):
// its description, its count and its creation. The board reaches the
// received infoframes through IRxDvHdmiDrvIF and the output's through
// ITxDvHdmiDrvIF.

#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennADrvIF.h"

#include <memory>

namespace CBrennAHdmiDrvIF_NS {

inline constexpr const char *BRENNA_HMI_DRIVER_NAME = "zento-brenna-hmi";
inline constexpr uint32_t BRENNA_HMI_MODEL_NUMBER = 2;

// What an HDMI output sends: the infoframe records the board builds (the
// channel byte names the output) and, built here, the audio infoframe and
// audio configuration records from the public payload and the sampling
// frequency. Results are driver statuses.
class ITxDvHdmiDrvIF {
public:
  virtual ~ITxDvHdmiDrvIF() = default;
  virtual uint32_t DvHdmi_TxSetAviInfoframe(uint8_t n, _DV_HDMI_AVI_INFOFRAME *pFrame_X) = 0;
  virtual uint32_t DvHdmi_TxSetHdrInfoframe(uint8_t n, DV_HDMI_HDR_INFOFRAME *pFrame_X) = 0;
  virtual uint32_t DvHdmi_TxSetVsInfoframe(uint8_t n, DV_HDMI_VS_INFOFRAME *pFrame_X) = 0;
  // The five data bytes of the public audio infoframe and the flag byte.
  virtual uint32_t DvHdmi_TxSetAudioInfoframe(uint8_t n, const uint8_t *pPayload_UB, uint8_t Flag_UB) = 0;
  virtual uint32_t DvHdmi_TxSetAudioConfig(uint8_t n, uint32_t SamplingHz_UL) = 0;
};

CDriverDescription HdmiDriverDescription();
// Number of "zento-brenna-hmi" device nodes that open.
uint32_t HdmiBoardCount();
std::unique_ptr<CBrennADrvIF_NS::CBrennADrvIF> CreateHdmiDrvIF(const BoardDescription &Board_X);

} // namespace CBrennAHdmiDrvIF_NS
