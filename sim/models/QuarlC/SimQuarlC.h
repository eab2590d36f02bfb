#pragma once
// The QuarlC board model ("kavra-quarlc", models 36 to 39, and 60, 62, 63
// and 20, the four configurations of the 8-channel board): feature words A
// and B, keyer count, bidirectional channel counts, the global status with
// both genlock references present and locked, receiver status and payload
// registers, the offset register shared with receiver 0's status, the TX
// timing ports that tell each transmitter's standard, the TICO done
// register, and the microcontroller's genlock and VCXO commands. Shadow
// registers (keyer routing, K compressor, fan, watchdog, black-burst format)
// keep what the library writes. See sim/README.md, "QuarlC board model".

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlC_NS {

// Where the model keeps the last genlock or TX offset word written (BAR 1).
constexpr uint32_t OFFSET_STORE = 0xFF00;
// The last genlock enable word of each circuit and VCXO value (+ 4 x circuit).
constexpr uint32_t GENLOCK_ENABLE_STORE = 0xFF08;
constexpr uint32_t VCXO_STORE = 0xFF10;
// Words written to each TX timing port since its timing generator was reset
// (+ 4 x effective TX), and those words (16 per TX).
constexpr uint32_t TIMING_COUNT_STORE = 0xFF20;
constexpr uint32_t TIMING_WORDS_STORE = 0xFC00;
// The model the board set gave the device.
constexpr uint32_t FACTORY_MODEL_STORE = 0xFF80;
// The count of words written to genlock circuit 0's master timing port
// since its generator was reset, then the first of them.
constexpr uint32_t MVTG_STORE = 0xFF90;

// The computer restarted (SimFirmware_NS::PowerCycle): an 8-channel board
// (models 60, 62, 63, 20) runs the configuration its flash record names when
// the record is valid and names one of the four, else the model the board set
// gave it.
void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X);

#include "sim/models/SimModelHooks.inc"
// Optional hook: true while transmit channel Tx_UL holds its output.
bool TxHeld(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
// Sub-frame words and captured ANC as the first family's QuarlA model makes them.
void StampSubFrame(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL);
// A receiver started for 3G carried over two HD links.
bool LinkFields(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL);
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL);
// A played ANC playlist as the looped-back receiver captures it.
bool PlayFrame(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB, uint32_t Bytes_UL,
               uint32_t *pCaptured_UL);
// The video lines of a queue by its line-padding record (description words
// 79 to 87) and its padded video size (word 75).
constexpr auto VideoLines = SimModels_NS::DescriptionVideoLines<SimModels_NS::LINE_RECORD_8>;

// A receiver of the QuarlC layout (QuarlMa has it too) reads the payload
// identifier its transmitter sends: its status word (BAR 1 0xB8 + 8n) flags
// it (bit 25) with the link rate it names (bits 21 and 22: 0 HD, 1 SD, 2 3G;
// bit 15 3G level B), its payload register (0x238 + 8n) holds it, byte 1 in
// bits 0 to 7. The transmitter's payloads are the words its timing port took
// after the twelve timing words and the clock word, kept at WordsStore_UL +
// Pitch_UL x port, their count at CountStore_UL + 4 x port. False for another
// register.
bool ReceivedPayloadRead(SimState_NS::SimShared *pShared_X, uint32_t Device_UL,
                         SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i,
                         uint32_t CountStore_UL, uint32_t WordsStore_UL, uint32_t Pitch_UL);

} // namespace SimQuarlC_NS
