#pragma once
// The BrennB board model ("zento-brennb"): board information properties,
// 12G-SDI channels, the global status and temperature registers, receiver
// status words and payload identifiers of what each input carries, the
// transmit timing ports that tell a transmitter's standard, the phase
// registers and the 27 MHz time latch. See sim/README.md, "BrennB board
// model".

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimBrennB_NS {

// Feature words of the model (board information properties 343 and 344).
constexpr uint32_t FEATURES_A = 0x1 << 1 | 0x1 << 5 | 0x1 << 6 | 0x1 << 9 | 0x1 << 13 | 0x1 << 14 | 0x1 << 15 |
                                0x1 << 20 | 0x1 << 24 | 0x1 << 26;
constexpr uint32_t FEATURES_B = 0x1 << 1 | 0x1 << 3 | 0x1 << 4 | 0x1 << 5 | 0x1 << 22 | 0x1 << 23;
// Model number whose feature word B has no genlock circuit.
constexpr uint32_t MODEL_NO_GENLOCK = 200;
constexpr uint32_t FPGA_VERSION = 0x00030201;
constexpr uint32_t TEMPERATURE_CODE = 0x740; // 49 degrees
// The phase each receiver latches: 100 × (n + 1) samples.
constexpr uint32_t PhaseOfRx(uint32_t Rx_UL) { return 100 * (Rx_UL + 1); }

// The receiver status word of an internal SDI standard; 0 (no signal) for a
// standard the model cannot show.
uint32_t RxStatusWord(int32_t Std_i);

#include "sim/models/SimModelHooks.inc"
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);

} // namespace SimBrennB_NS
