#pragma once
// The QuarlE board model ("kavra-quarle", model 5): board information
// properties, HDMI receivers behind the MicroBlaze processor reached through
// the MicroBlaze request (channel status, AVI, audio and HDR infoframes,
// audio status, E-EDID of 512 bytes per receiver, hot-plug and DDC lines,
// the expected format a start sends), frames that follow the input's rate.
// See sim/README.md, "QuarlE board model".

#include "sim/models/Quarl/SimQuarlHdmiRx.h"
#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlE_NS {

// The input signal of receiver n is the value of BAR 1 register
// INPUT_STORE + 4n (a test plugs, unplugs and changes it with
// SimControl_NS::PokeRegister).
constexpr uint32_t INPUT_STORE = 0xFF00;
// A MicroBlaze command number (low 16 bits) written here fails with driver
// status 9 until the register is cleared (0xFFFFFFFF: none).
constexpr uint32_t FAIL_STORE = 0xFF20;
// What the last RX set-status command told receiver n: vertical rate at
// SET_STORE + 16n, active width at + 4, active height at + 8.
constexpr uint32_t SET_STORE = 0xFF40;
// The lines of receiver n as last set, at LINE_STORE + 4n: bit 0 hot-plug,
// bit 1 DDC.
constexpr uint32_t LINE_STORE = 0xFF60;
enum SIM_QUARLE_INPUT : uint32_t {
  SIM_QUARLE_UNPLUGGED = 0,
  SIM_QUARLE_1080P60_YUV709 = 1, // HDMI 1920x1080 60 Hz, 148.5 MHz, BT.709 YCbCr 4:4:4 8-bit, limited range
  SIM_QUARLE_1080P60_RGB = 2,    // HDMI 1920x1080 60 Hz, 148.5 MHz, RGB 4:4:4 8-bit, default range
  SIM_QUARLE_2160P30_HDR = 3,    // HDMI 3840x2160 30 Hz, 297 MHz, BT.2020 YCbCr 4:2:2 10-bit, HDR infoframe (PQ)
  SIM_QUARLE_INPUT_COUNT = 4,
};
// The fourteen channel-status words of an input.
void ChannelStatusWords(uint32_t Input_UL, uint32_t *pWords_UL);
// Audio sample i (32-bit) of frame f of a receiver, and the samples a frame
// carries (48 kHz stereo at the input's rate; 0 unplugged).
constexpr uint32_t AudioSample(uint64_t Frame_ULL, uint32_t i) {
  return static_cast<uint32_t>(0xE0000000u | (Frame_ULL & 0xFFFF) << 12 | (i & 0xFFF));
}
uint32_t AudioSamplesPerFrame(uint32_t Input_UL, uint64_t Frame_ULL = 0);

#include "sim/models/Quarl/SimQuarlHdmiRxHooks.inc"
// One MicroBlaze request (same record layout as an ARM command).
bool Microblaze(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
                BoardProtocol_NS::ARM_COMMAND_RECORD &Record_X, int *pResult_i);

} // namespace SimQuarlE_NS
