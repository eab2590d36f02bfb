#pragma once
// The BrennA DisplayPort board model ("zento-brenna-dp"): the BrennA HDMI
// model (SimBrennAHmi.h) with DisplayPort channels and feature bits. Its
// inputs and outputs are those of the generic DV system controller, which
// answers the DisplayPort link status and keeps the audio configuration an
// output was sent; a test plugs a signal with PlugInput inside
// SimControl_NS::WithDvController. See sim/README.md, "BrennA DisplayPort".

#include "sim/core/SimDvController.h"
#include "sim/models/BrennA/SimBrennAHmi.h"

namespace SimBrennADp_NS {

// Feature word 344: audio, DisplayPort, hot-plug control.
constexpr uint32_t FEATURES_B = 1u << 1 | 1u << 5 | 1u << 7;
constexpr uint32_t DRV_CHNTYPE_DISPLAYPORT = 8;

// A 1920x1080 60 Hz RGB 8-bit stream over a 5.4 Gbps link (M = N, so a
// 540 MHz stream clock) with the given MISC0 and MISC1 bytes.
void PlugInput(SimBoardStore_NS::SimDvInput &Input_X, uint8_t Misc0_UB, uint8_t Misc1_UB);

void InitDevice(SimState_NS::SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X);
using SimBrennAHmi_NS::ArmCommand;
using SimBrennAHmi_NS::Capture;
using SimBrennAHmi_NS::Mailbox;
using SimBrennAHmi_NS::StampReceiver;
// DisplayPort: preamble kind 0 on channel 0 marks the first frame of a block.
void ReceiveAudio(const uint8_t *pAudio_UB, uint32_t Bytes_UL, uint32_t *pDriverWord_UL);
using SimBrennAHmi_NS::Register;
using SimBrennAHmi_NS::ShadowWritten;
using SimBrennAHmi_NS::StampSet;
using SimBrennAHmi_NS::TxChannel;
using SimBrennAHmi_NS::TxHeld;

} // namespace SimBrennADp_NS
