#pragma once
// The BrennA HDMI board model ("zento-brenna-hmi"): board information
// properties, HDMI channels, and the inputs of the generic DV system
// controller (a test plugs one with SimQuarlFHmi_NS::PlugInput inside
// SimControl_NS::WithDvController). A capture start sets the channel's rate;
// audio samples fill data type 1 while the input's RX command word (shadow
// register 7 + n) has its audio bit. See sim/README.md, "BrennA HDMI".

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimBrennAHmi_NS {

// Feature words (properties 343 and 344): temperature monitoring; HDMI,
// audio, DVI-D, hot-plug control, HDR signalling.
constexpr uint32_t FEATURES_A = 1u << 6;
constexpr uint32_t FEATURES_B = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 7 | 1u << 8;
constexpr uint32_t FPGA_VERSION = 0x00020105;

#include "sim/models/SimModelHooks.inc"
// An output whose command word lacks the channel-enable bit plays nothing.
bool TxHeld(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
// The board information and channel types both BrennA variants share, with
// the variant's second feature word and driver channel type.
void InitBrennADevice(SimState_NS::SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X,
                      uint32_t FeaturesB_UL, uint32_t ChannelType_UL);
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
bool Mailbox(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
             BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);
// The channel status an input reads from the audio looped back to it.
void ReceiveAudio(const uint8_t *pAudio_UB, uint32_t Bytes_UL, uint32_t *pDriverWord_UL);
void ReadChannelStatus(const uint8_t *pAudio_UB, uint32_t Bytes_UL, uint32_t *pDriverWord_UL,
                       bool (*BlockStart)(uint8_t Flags_UB));
// The audio infoframe an input receives from its looped-back output, in the
// sets it captures.
void StampReceiver(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL,
                   uint32_t *pDriverWord_UL);

} // namespace SimBrennAHmi_NS
