#pragma once
// The QuarlMa board model ("kavra-quarlma", model 4), the SDI-over-IP
// board: the QuarlM board information, SDI channels looped from transmitter
// to receiver as the network would carry them, the genlock and timing
// registers and ARM commands of the first family, and the IP processor's
// channel records (TX headers, RX filters, FEC settings, statuses). See
// sim/README.md, "QuarlMa board model".

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlMa_NS {

// Private stores in BAR 1, outside the board's register map.
// The last TX channel configuration of channel t, port p: 20 words at
// TX_CONFIG_STORE + 0x100 t + 0x50 p (t below 4).
constexpr uint32_t TX_CONFIG_STORE = 0xE000;
// The last RX channel configuration of channel r, port p: 22 words at
// RX_CONFIG_STORE + 0x100 r + 0x58 p.
constexpr uint32_t RX_CONFIG_STORE = 0xE400;
// The FEC words (1 to 3) last sent for TX channel t: FEC_STORE + 0x10 t.
constexpr uint32_t FEC_STORE = 0xE800;
// The ST 2022-6 media header word each receiver reports (its output word 2),
// RX_HEADER_STORE + 4 r; 0 lets the model report its looped transmitter's.
constexpr uint32_t RX_HEADER_STORE = 0xE880;
// The maximum packet inter-arrival time each receiver reports in units of
// 37 ns (its output word 19): RX_PIT_STORE + 4 r.
constexpr uint32_t RX_PIT_STORE = 0xE8A0;
// The IP configuration of port p: address, mask, gateway at IP_CONFIG_STORE
// + 0x10 p.
constexpr uint32_t IP_CONFIG_STORE = 0xE900;
// The Ethernet PHY configuration of port p (0x8010), decoded at
// PhyConfigStore(p): the address's bits 0-31, its bits 32-47, the interface
// and control-packet switches; zeros until one is written.
constexpr uint32_t MAC_STORE = 0xE940;
enum PHY_CONFIG_WORD : uint32_t { PHY_MAC_LOW, PHY_MAC_HIGH, PHY_INTERFACE_ENABLED, PHY_CONTROL_PACKETS_ENABLED };
constexpr uint32_t PhyConfigStore(uint32_t Port_UL) { return MAC_STORE + 0x10 * Port_UL; }
// Transmit timing: words received since the last programming and the words.
constexpr uint32_t TIMING_COUNT_STORE = 0xEA00; // + 4 t
constexpr uint32_t TIMING_WORDS_STORE = 0xEA40; // + 0x40 t
// The master timing generator's words since its reset bit was cleared.
constexpr uint32_t MVTG_COUNT_STORE = 0xEB00;
constexpr uint32_t MVTG_WORDS_STORE = 0xEB04; // 14 words
// The last genlock offset written (BAR 1 0xB8, shared with receiver 0's
// status, which reads).
constexpr uint32_t GENLOCK_OFFSET_STORE = 0xEB40;
// The counters the model reports: sent datagrams per TX channel, and the
// Ethernet packet, error and discard counts per port.
constexpr uint32_t TX_COUNT_STORE = 0xEC00;  // + 4 t
constexpr uint32_t PHY_COUNT_STORE = 0xEC40; // + 0x10 p: packets, errors, discarded
// The network behind the ports with loopback: 1 when the board set loops
// the board's ports back to themselves (NETWORK_STORE), and the transmitter
// + 1 whose datagrams receiver r takes on port p (ROUTE_STORE + 8 r + 4 p;
// 0: none).
constexpr uint32_t NETWORK_STORE = 0xEC80;
constexpr uint32_t ROUTE_STORE = 0xEC90;

// One ST 2022-6 datagram as a transmitter sends it: the IP and UDP header
// fields of its port, the three RTP header words (version, marker, payload
// type and sequence number; time stamp; SSRC) and the two words of the
// high bit rate media payload header, each word as it is read in network
// order.
struct DATAGRAM {
  uint64_t SrcMac_ULL, DstMac_ULL;
  uint32_t SrcIp_UL, DstIp_UL, SrcPort_UL, DstPort_UL, Ttl_UL, Tos_UL;
  uint32_t pRtp_UL[3];
  uint32_t pHeader_UL[2];
};
constexpr uint32_t DATAGRAM_PAYLOAD_BYTES = 1376;
constexpr uint32_t RTP_PAYLOAD_TYPE = 98;
// The SDI bytes of a frame of a standard and the datagrams that carry them;
// 0 for a value that is not a standard.
uint32_t SdiFrameBytes(int32_t Std_i);
uint32_t DatagramsPerFrame(int32_t Std_i);
// The second word of the media payload header of a standard's stream: MAP
// 0 (one SDI stream), the FRAME, FRATE and SAMPLE codes of its picture.
uint32_t MediaHeader(int32_t Std_i);
// Datagram Index_UL of the frame transmitter Tx_UL starts at 27 MHz board
// time FrameTicks_ULL, on Ethernet port Port_UL; false when the transmitter
// has no configuration or no standard.
bool Datagram(const SimState_NS::SimShared &Shared_X, uint32_t Device_UL, uint32_t Tx_UL, uint32_t Port_UL,
              uint64_t FrameTicks_ULL, uint32_t Index_UL, DATAGRAM *pDatagram_X);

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
bool IpMailbox(SimState_NS::SimShared *pShared_X, const char *pNamespace_c, uint32_t Device_UL,
               BoardProtocol_NS::MAILBOX_RECORD &Record_X, int *pResult_i);

} // namespace SimQuarlMa_NS
