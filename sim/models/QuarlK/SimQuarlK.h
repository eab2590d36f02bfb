#pragma once
// The QuarlK board model ("kavra-quarlk", model 2): board information
// properties, HDMI receivers behind the ARM co-processor reached through the
// board mailbox (command word 512, input from word 513, status word 0,
// answer from word 33, completion on interrupt source 40), the receivers'
// video-information words (1 to 6, 17 to 22) computed from the input signal
// of each receiver, E-EDID storage of 256 bytes per receiver, a busy E-EDID
// memory, frames that follow the input's rate and audio samples. See
// sim/README.md, "QuarlK board model".

#include "sim/models/Quarl/SimQuarlHdmiRx.h"
#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlK_NS {

// The input signal of receiver n is the value of BAR 1 register
// INPUT_STORE + 4n (a test plugs, unplugs and changes it with
// SimControl_NS::PokeRegister).
constexpr uint32_t INPUT_STORE = 0xFF00;
// Non-zero at BUSY_STORE + 4n: receiver n's E-EDID memory is busy, and an
// E-EDID command to it is refused with driver status 9.
constexpr uint32_t BUSY_STORE = 0xFF20;
enum SIM_QUARLK_INPUT : uint32_t {
  SIM_QUARLK_UNPLUGGED = 0,
  SIM_QUARLK_1080P60_RGB = 1,     // HDMI 1920x1080 60 Hz, 148.5 MHz, RGB 4:4:4, 2-channel audio
  SIM_QUARLK_2160P30_YUV422 = 2,  // HDMI 3840x2160 30 Hz, 297 MHz, BT.709 YCbCr 4:2:2, 2-channel audio
  SIM_QUARLK_1080P60_DVI = 3,     // DVI 1920x1080 60 Hz, 148.5 MHz, RGB, no audio
  SIM_QUARLK_1080P5994_RGB = 4,   // HDMI 1920x1080 59.94 Hz, 148.35 MHz, RGB 4:4:4, 2-channel audio
  SIM_QUARLK_INPUT_COUNT = 5,
};
// The six video-information words of an input (words 1 to 6).
void VideoInfoWords(uint32_t Input_UL, uint32_t *pWords_UL);
// Audio sample i (32-bit) of frame f of a receiver.
constexpr uint32_t AudioSample(uint64_t Frame_ULL, uint32_t i) {
  return static_cast<uint32_t>(0xA0000000u | (Frame_ULL & 0xFFFF) << 12 | (i & 0xFFF));
}
// Audio samples frame f carries: 48 kHz stereo at the input's rate (at
// 59.94 Hz, 800.8 sample pairs a frame: 800 in frame 5k, 801 in the four
// frames after it, 4,004 in five frames).
uint32_t AudioSamplesPerFrame(uint32_t Input_UL, uint64_t Frame_ULL = 0);

#include "sim/models/Quarl/SimQuarlHdmiRxHooks.inc"
bool Mailbox(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
             BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);
void StampReceiver(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL,
                   uint32_t *pDriverWord_UL);

} // namespace SimQuarlK_NS
