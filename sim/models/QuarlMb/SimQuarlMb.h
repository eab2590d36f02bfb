#pragma once
// The QuarlMb board model ("kavra-quarlmb", model 9), the ST 2110 board: its
// board information properties and the MicroBlaze processor behind the IP
// mailbox request (revision and IP core versions, program upgrade, the
// essence, timing, filter, header and network records, multicast
// membership). See sim/README.md, "QuarlMb board model".

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlMb_NS {

// Private stores in BAR 1, outside the board's register map.
// The revision the MicroBlaze reports (bit 6: its application is stopped).
constexpr uint32_t REVISION_STORE = 0xFF00;
// A MicroBlaze operation code written here fails with driver status 9 until
// the register is cleared (0xFFFFFFFF: none).
constexpr uint32_t FAIL_STORE = 0xFF20;
// Program upgrade: blocks received, bytes received, wrapping sum of every
// data word received, and the sum of the last completed upgrade.
constexpr uint32_t UPGRADE_BLOCKS = 0xFF30;
constexpr uint32_t UPGRADE_BYTES = 0xFF34;
constexpr uint32_t UPGRADE_SUM = 0xFF38;
constexpr uint32_t UPGRADE_DONE_SUM = 0xFF3C;
// Multicast groups joined, per port: 16 entries of (group) from
// MULTICAST_STORE + 0x40 x port.
constexpr uint32_t MULTICAST_STORE = 0xFE00;
constexpr uint32_t MULTICAST_ENTRIES = 16;
// The board status items the board status window answers: item n (for the
// channel items 16 to 27 of channel c, n = 8c + item) at BOARD_ITEM_STORE + 4n.
constexpr uint32_t BOARD_ITEM_STORE = 0xFD00;
// The channel status items of port 0: essence e (0 video, 1 ANC, 2 audio),
// item i at CHANNEL_ITEM_STORE + 4 (16e + i), the same for every channel;
// port 1's from CHANNEL_ITEM_STORE_PORT1.
constexpr uint32_t CHANNEL_ITEM_STORE = 0xFC00;
constexpr uint32_t CHANNEL_ITEM_STORE_PORT1 = 0xF900;
// The network settings the processor keeps per port and answers when read,
// from NETWORK_STORE + 0x100 x port: the IP configuration record (14 words)
// at +0x00, the PTP configuration (8) at +0x40, the PTP data sets (20) at
// +0x60 and the DHCP record (2) at +0xC0.
constexpr uint32_t NETWORK_STORE = 0xFA00;
// The model the board set gave a QuarlMa or QuarlMb device.
constexpr uint32_t FACTORY_MODEL_STORE = 0xEF00;

// The computer restarted (SimFirmware_NS::PowerCycle): a QuarlMa or QuarlMb
// of one of the IP sets' models (QuarlMa 50 to 53, QuarlMb 64, 65) runs the
// model its bi-directional information record gives when the record is
// valid and the model is one its driver serves (an ST 2022 record on a
// QuarlMb, or an ST 2110 one on a QuarlMa, would bring up the other
// driver's board: not modelled); else the model the board set gave it.
void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X);

#include "sim/models/SimModelHooks.inc"
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
// One command of the IP processor's mailbox.
bool IpMailbox(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
               BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);

} // namespace SimQuarlMb_NS
