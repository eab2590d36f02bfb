#include "sim/models/BrennA/SimBrennADp.h"

#include "sim/models/BrennA/SimBrennAHmi.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"

namespace SimBrennADp_NS {

void InitDevice(SimState_NS::SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X) {
  SimBrennAHmi_NS::InitBrennADevice(Device_X, Entry_X, FEATURES_B, DRV_CHNTYPE_DISPLAYPORT);
}

void PlugInput(SimBoardStore_NS::SimDvInput &Input_X, uint8_t Misc0_UB, uint8_t Misc1_UB) {
  SimQuarlFHmi_NS::PlugInput(Input_X, SimQuarlFHmi_NS::SIM_QUARLF_HMI_1080P60_RGB);
  // Word 2: rate, then MISC0 and MISC1 in bytes 2 and 3; words 3 and 4 the
  // stream clock ratio M/N; word 14 the link-bandwidth code.
  uint32_t &Rate_UL = Input_X.StatusWord(2);
  Rate_UL = (Rate_UL & 0xFFFF) | static_cast<uint32_t>(Misc0_UB) << 16 | static_cast<uint32_t>(Misc1_UB) << 24;
  // The picture's 148.5 MHz pixel clock on the 540 MHz link symbol clock
  // (code 20): M/N = 11/40, so the input runs at its 60 frames a second.
  Input_X.StatusWord(3) = 11 * 0x800;
  Input_X.StatusWord(4) = 40 * 0x800;
  Input_X.StatusWord(14) = 20;
}

void ReceiveAudio(const uint8_t *pAudio_UB, uint32_t Bytes_UL, uint32_t *pDriverWord_UL) {
  SimBrennAHmi_NS::ReadChannelStatus(pAudio_UB, Bytes_UL, pDriverWord_UL,
                                     [](uint8_t Flags_UB) { return (Flags_UB & 0x80) != 0 && (Flags_UB & 0x30) == 0; });
}

} // namespace SimBrennADp_NS
