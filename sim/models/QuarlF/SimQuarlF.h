#pragma once
// The QuarlF device model ("kavra-quarlf"): the device information
// properties (352 to 369), the global status and temperature registers, and,
// for board model 100, the device's position on its card and a PCIe
// identification table by which the two devices of one card pair. See
// sim/README.md, "QuarlF board model".

#include "sim/models/SimComponentPlaylist.h"
#include "sim/core/SimGateway.h"
#include "sim/core/SimGenlock.h"
#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlF_NS {

// Defaults the model gives a new device.
constexpr uint32_t FPGA_VERSION = 0x00020104;
constexpr uint32_t PRODUCT_FAMILY = 9; // the 12G family, as the kernel object declares it
// Capability word A: genlock circuit 0, low latency, thumbnails, input and
// output colour conversion, on-board and companion LTC.
constexpr uint32_t CAPABILITIES_A = 0x1 | 0x4 | 0x200 | 0x20000 | 0x40000 | 0x80000 | 0x100000;
// Capability word B: one black-burst connector, RX phase measurement,
// frame accuracy of both kinds, the watchdog's TX tri-state mode.
constexpr uint32_t CAPABILITIES_B = 0x40 | 0x8000 | 0x10000 | 0x20000 | 0x40000;
constexpr uint32_t TEMPERATURE_CODE = 0x2F0; // 94 degrees Celsius
constexpr uint32_t MODEL_PAIRED = 100;
// The PCIe identification table of a model-100 device on node n: card n / 2,
// position n % 2. Both devices of a card print the same text up to its last
// "-"; a switch whose table is {CardByte(card), CARD_TAG} is the one they
// sit behind.
using SimGateway_NS::CARD_TAG;
using SimGateway_NS::CardByte;

// Registers of the references (SimQuarlFGenlock.cpp).
constexpr uint32_t VIRTUAL_GENLOCK = 0x50, MVTG_PROGRAM = 0xA8, GENLOCK_OFFSET = 0xB8, GENLOCK_PHASE = 0x348,
                   BLACKBURST_TIMING = 0x5D0;
// The genlock model layout a test gives a QuarlF device (SetGenlockLayout)
// to plug references into it.
SimGenlock_NS::SimGenlockLayout GenlockLayout();
// A read of the status or detected reference formats word of a device with
// a genlock model.
bool ReferenceRegister(const char *pNamespace_c, SimState_NS::SimShared *pShared_X, uint32_t Device_UL,
                       SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i);

#include "sim/models/SimModelHooks.inc"
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
// A transmitter started without its enable bit (a frame-accurate start)
// plays nothing until the first frame that starts at or after its delayed
// start time in reference time; at that frame the channel is enabled and the
// start time used up.
bool TxHeld(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
// What receiver n raises on the sets it captures, one bit per status word
// (bit k: status word k, 0 to 7), kept at BAR 1 RX_STATUS_RAISED + 4n: a
// test writes it; 0 (the default) raises nothing. The set's sub-frame index
// goes with them.
constexpr uint32_t RX_STATUS_RAISED = 0xFB00;
// The model the board set gave the device.
constexpr uint32_t FACTORY_MODEL_STORE = 0xFB80;
// The last word written to BAR 1 0x18 (a write acknowledges board
// interrupts; a read gives the FPGA's version).
constexpr uint32_t INTERRUPT_ACK_STORE = 0xFB84;
// The computer restarted (SimFirmware_NS::PowerCycle): a board of a
// configurable model (71, 72, 85; 78, 79, 84; 95, 98) runs the model its
// board configuration record names when the record is valid and names a
// model of the same group, with that model's identification; else the model
// the board set gave it. The channel counts stay the board set's.
void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X);
void StampReceiver(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL,
                   uint32_t *pDriverWord_UL);
// True when SDI receiver Rx_UL was started for 3G carried over two HD links
// (bit 12 of its channel state, 149 + n).
bool LinkFields(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL);
// The HDMI inputs (receivers 4 and up of the HDMI variant, receiver 4 of
// model 80) are fed by the signal a test plugs: the loopback wires no SDI
// transmitter to them.
void FitEntry(SimBoardSet_NS::SimBoardEntry *pEntry_X);
// The buffer packings a QuarlF device announces: those both its SDI
// receivers and transmitters take and, on a board with HDMI inputs, those
// its HDMI inputs take too (driver properties 176 and 177 answer for the
// whole board).
void OfferBoardPackings(uint32_t *pProperty_UL, bool HdmiInputs_B);

// The board plays the ANC playlists of a transmitter itself: a looped-back
// receiver captures the packets and VBI lines it inserted
// (sim/models/SimComponentPlaylist.h).
constexpr auto PlayFrame = SimComponentPlaylist_NS::PlayFourSetFrame;
// An SDI receiver captures the ancillary content of its generated input
// into its ANC playlists (sim/models/SimComponentPlaylist.h).
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL);
// The board lays a picture's lines out by the line-padding record of its
// queue description (words 79 to 87) and its padded video size (word 75).
constexpr auto VideoLines = SimModels_NS::DescriptionVideoLines<SimModels_NS::LINE_RECORD_8>;

} // namespace SimQuarlF_NS
