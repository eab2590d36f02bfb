#pragma once
// The BrennB board model ("zento-brennb"): board information properties,
// 12G-SDI channels, the global status and temperature registers, receiver
// status words and payload identifiers of what each input carries, the
// transmit timing ports that tell a transmitter's standard, the phase
// registers, the 27 MHz time latch, and the board configuration that the
// configurable models load when the computer restarts. See sim/README.md,
// "BrennB board model".

#include "sim/models/SimComponentPlaylist.h"
#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimBrennB_NS {

// Feature words of the model (board information properties 343 and 344).
constexpr uint32_t FEATURES_A = 0x1 << 1 | 0x1 << 5 | 0x1 << 6 | 0x1 << 9 | 0x1 << 13 | 0x1 << 14 | 0x1 << 15 |
                                0x1 << 20 | 0x1 << 24 | 0x1 << 26;
constexpr uint32_t FEATURES_B = 0x1 << 1 | 0x1 << 3 | 0x1 << 4 | 0x1 << 5 | 0x1 << 22 | 0x1 << 23;
// Model number whose feature word B has no genlock circuit.
constexpr uint32_t MODEL_NO_GENLOCK = 200;
// The two models of the configurable board: each runs one configuration of
// its channels, and a restart loads the one its board configuration names.
constexpr uint32_t MODEL_CONFIG_10 = 75, MODEL_CONFIG_01 = 76;
constexpr bool IsConfigurableModel(uint32_t Model_UL) {
  return Model_UL == MODEL_CONFIG_10 || Model_UL == MODEL_CONFIG_01;
}
// The board configuration record ({model, signature}) at the start of its
// flash zone, in the system controller's flash 0.
constexpr uint32_t BOARD_CFG_FLASH_OFFSET = 0xB00000;
constexpr uint32_t FPGA_VERSION = 0x00030201;
constexpr uint32_t TEMPERATURE_CODE = 0x740; // 49 degrees
// The phase each receiver latches: 100 × (n + 1) samples.
constexpr uint32_t PhaseOfRx(uint32_t Rx_UL) { return 100 * (Rx_UL + 1); }

// The receiver status word of an internal SDI standard; 0 (no signal) for a
// standard the model cannot show.
uint32_t RxStatusWord(int32_t Std_i);
// The computer restarted (SimFirmware_NS::PowerCycle): a board of a
// configurable model reports the model of its board configuration record
// when the record is valid and names one of the two, else the model the
// board set gave it.
void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X);

#include "sim/models/SimModelHooks.inc"
// Optional hook: true while transmit channel Tx_UL holds its output.
bool TxHeld(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
// The sub-frame index of a captured set, in record word 115 (driver word 0).
void StampSubFrame(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL);
// True when receiver Rx_UL was started for 3G carried over two HD links
// (bit 19 of its channel state, 149 + n).
bool LinkFields(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL);

// The board plays the ANC playlists of a transmitter itself: a looped-back
// receiver captures the packets and VBI lines it inserted
// (sim/models/SimComponentPlaylist.h).
constexpr auto PlayFrame = SimComponentPlaylist_NS::PlayTwoSetFrame;
// Every receiver is SDI and captures the ancillary content of its generated
// input into its ANC playlists.
constexpr auto CaptureFrame = SimComponentPlaylist_NS::CaptureTwoSetFrame;
// The board lays a picture's lines out by the line-padding record of its
// queue description (words 79 to 87) and its padded video size (word 75).
constexpr auto VideoLines = SimModels_NS::DescriptionVideoLines<SimModels_NS::LINE_RECORD_16>;

} // namespace SimBrennB_NS
