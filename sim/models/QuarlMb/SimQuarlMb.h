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
// The address a port uses (0x8010), decoded at MacInUseStore(p): its bits
// 0-31, its bits 32-47 and the value sent with it; zeros until one is set.
enum MAC_IN_USE_WORD : uint32_t { MAC_LOW, MAC_HIGH, MAC_VALUE };
constexpr uint32_t MacInUseStore(uint32_t Port_UL) { return NETWORK_STORE + 0x100 * Port_UL + 0xD0; }
static_assert(MacInUseStore(0) >= NETWORK_STORE + 0xC8 && MacInUseStore(1) + 0xC <= CHANNEL_ITEM_STORE,
              "after the DHCP record, before the channel items");
// The model the board set gave a QuarlMa or QuarlMb device.
constexpr uint32_t FACTORY_MODEL_STORE = 0xEF80;

// The computer restarted (SimFirmware_NS::PowerCycle): a QuarlMa or QuarlMb
// of one of the IP sets' models (QuarlMa 50 to 53, QuarlMb 64, 65) runs the
// model its bi-directional information record gives when the record is
// valid and the model is one its driver serves (an ST 2022 record on a
// QuarlMb, or an ST 2110 one on a QuarlMa, would bring up the other
// driver's board: not modelled); else the model the board set gave it.
void Restarted(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X);

// The channel records the processor decoded (channels 0 to 3, ports 0 and
// 1, essences 0 video, 1 ANC, 2 audio), each entry's first word its state:
// 0 never sent, SENT (sent, not in effect), APPLIED (in effect).
constexpr uint32_t RECORD_SENT = 1, RECORD_APPLIED = 2;
constexpr uint32_t DECODED_CHANNELS = 4;
enum QUARLMB_ESSENCE : uint32_t { ESSENCE_VIDEO = 0, ESSENCE_ANC = 1, ESSENCE_AUDIO = 2 };
// A TX Ethernet header: 12 words at TxHeaderStore(t, p, e).
enum TX_HEADER_WORD : uint32_t {
  HEADER_STATE, HEADER_ENABLE, HEADER_IP_SRC, HEADER_IP_DST, HEADER_UDP_SRC, HEADER_UDP_DST,
  HEADER_MAC_SRC_LOW, HEADER_MAC_SRC_HIGH, HEADER_MAC_DST_LOW, HEADER_MAC_DST_HIGH,
};
constexpr uint32_t TX_HEADER_STORE = 0xED00;
constexpr uint32_t TxHeaderStore(uint32_t Tx_UL, uint32_t Port_UL, uint32_t Essence_UL) {
  return TX_HEADER_STORE + 0x30 * (6 * Tx_UL + 3 * Port_UL + Essence_UL);
}
static_assert(TxHeaderStore(1, 1, 2) + 0x30 <= FACTORY_MODEL_STORE, "the headers end before the model store");
// An RX filter: 8 words at RxFilterStore(r, p, e); the mask's five
// criteria bits as the record carries them (bit 0 to 4).
enum RX_FILTER_WORD : uint32_t {
  FILTER_STATE, FILTER_ENABLE, FILTER_PAYLOAD_TYPE, FILTER_IP_SRC, FILTER_IP_DST, FILTER_UDP_SRC, FILTER_UDP_DST,
  FILTER_MASK,
};
constexpr uint32_t RX_FILTER_STORE = 0xF180;
constexpr uint32_t RxFilterStore(uint32_t Rx_UL, uint32_t Port_UL, uint32_t Essence_UL) {
  return RX_FILTER_STORE + 0x20 * (6 * Rx_UL + 3 * Port_UL + Essence_UL);
}
// A TX essence description: 8 words at TxEssenceStore(t, e). Video: state,
// enable, payload type, SSRC, TR offset, active samples, active lines of
// the frame (or field 1) and of field 2; audio: state, enable, payload type,
// SSRC, channels, format, sampling rate (Hz), packet time (us); ANC: state,
// enable, payload type, SSRC, progressive flag, lines of field 1.
enum TX_ESSENCE_WORD : uint32_t {
  ESSENCE_STATE, ESSENCE_ENABLE, ESSENCE_PAYLOAD_TYPE, ESSENCE_SSRC, ESSENCE_FIRST, ESSENCE_SECOND, ESSENCE_THIRD,
  ESSENCE_FOURTH,
};
constexpr uint32_t TX_ESSENCE_STORE = 0xF480;
constexpr uint32_t TxEssenceStore(uint32_t Tx_UL, uint32_t Essence_UL) {
  return TX_ESSENCE_STORE + 0x20 * (3 * Tx_UL + Essence_UL);
}
// An RX essence description: 4 words at RxEssenceStore(r, e): state,
// enable, then video: 10-bit flag, active lines of the frame; audio:
// channels, format; ANC: total samples per line.
constexpr uint32_t RX_ESSENCE_STORE = 0xF600;
constexpr uint32_t RxEssenceStore(uint32_t Rx_UL, uint32_t Essence_UL) {
  return RX_ESSENCE_STORE + 0x10 * (3 * Rx_UL + Essence_UL);
}
// The receivers the model holds because their video filter accepts no flow
// of the loopback: one word per receiver.
constexpr uint32_t RX_HELD_STORE = 0xF6C0;
// The transmitter whose flows reach each receiver, as the loopback last
// routed them: one word per receiver, the transmitter plus 1 (0: the
// transmitter of the receiver's own index).
constexpr uint32_t RX_FEED_STORE = 0xF6E0;
// What a receiver measures of each transmitter's video: 3 words (items 16
// to 18) at TX_MEASURE_STORE + 0x10 t.
constexpr uint32_t TX_MEASURE_STORE = 0xF700;
// LLDP of a port, 16 words at LldpStore(p).
enum LLDP_WORD : uint32_t {
  LLDP_ENABLE, LLDP_MAC_MODE, LLDP_TLVS_PENDING, LLDP_TLVS_LAST, LLDP_TTL, LLDP_CHASSIS_SUBTYPE, LLDP_CHASSIS_LENGTH,
  LLDP_CHASSIS_HEAD, LLDP_PORT_SUBTYPE, LLDP_PORT_LENGTH, LLDP_PORT_HEAD, LLDP_OPTIONAL_TYPE, LLDP_OPTIONAL_LENGTH,
  LLDP_OPTIONAL_HEAD,
};
constexpr uint32_t LLDP_STORE = 0xF780;
constexpr uint32_t LldpStore(uint32_t Port_UL) { return LLDP_STORE + 0x40 * Port_UL; }

// The channel timing sent at a start (0x801A, applied by 0x802A; the
// record names the channel, not its direction): 16 words at
// TimingStore(c).
enum TIMING_WORD : uint32_t {
  TIMING_STATE, TIMING_SHAPING, TIMING_TEN_BIT, TIMING_PROGRESSIVE, TIMING_RATE, TIMING_1001, TIMING_ACTIVE_SAMPLES,
  TIMING_TOTAL_SAMPLES, TIMING_FIELD1_LINES, TIMING_FIELD2_LINES, TIMING_TOTAL_LINES, TIMING_HSYNC_START,
  TIMING_CLOCK_HZ,
};
constexpr uint32_t TIMING_STORE = 0xF800;
constexpr uint32_t TimingStore(uint32_t Channel_UL) { return TIMING_STORE + 0x40 * Channel_UL; }

#include "sim/models/SimModelHooks.inc"
// A receive queue opened: its receiver runs once its start wrote its command
// word.
void ReceiveQueueOpened(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL);
// The words both QuarlM boards' driver stamps into a received set's
// information: sub-frame index 0 (record word 115) and the 27 MHz board time
// of the set's start (words 116 and 117).
void StampBoardTime(uint32_t *pDriverWord_UL, uint64_t Ticks_ULL);
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
// What a receiver of the generated input captures of its ancillary flow:
// the flow's C packets as the playlist of data type 2 (ANC C), its Y packets
// as that of data type 3 (ANC Y); false for any other data type.
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL);
// A receiver's sets carry the RTP timestamp of their audio on the clock of
// the sampling rate its transmitter's audio description gives.
void StampReceiver(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL,
                   uint32_t *pDriverWord_UL);
// A receiver takes the audio (data type 1) and ancillary data (2 and 3) of
// a transmitter only through its filter of that essence: see sim/README.md.
bool Drops(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t Tx_UL, uint32_t DataType_UL);
// One command of the IP processor's mailbox.
bool IpMailbox(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
               BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);
// A command the processor refuses: driver status 9, status word 2.
void Fail(BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);

} // namespace SimQuarlMb_NS
