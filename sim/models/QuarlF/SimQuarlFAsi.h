#pragma once
// The SDI/ASI variant of the QuarlF device model ("kavra-quarlf-asisdi",
// model 11): the QuarlF device (SimQuarlF.h) with DVB-ASI channel hardware.
// Channels 0 and 1 are ASI channels, 2 and 3 12G SDI/ASI channels (in each
// direction). Per ASI channel n (0 to 7): the indirect configuration couple
// keeps every item written (CONFIG_STORE) and the PID filter list
// (PID_STORE), the indirect status couple answers the receiver's status,
// byte difference and the transmitter's words from what the channel
// receives (its looped-back transmitter with `loopback=1`, or the input a
// test sets), and the global command word's time latch also latches the
// system time clock. See sim/README.md, "QuarlF SDI/ASI variant".

#include "sim/models/SimComponentPlaylist.h"
#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlFAsi_NS {

constexpr uint32_t ASI_CHANNELS = 8;
// The last value of configuration item i of channel n (BAR 1).
constexpr uint32_t ConfigStore(uint32_t n, uint32_t Item_UL) { return 0xFC00 + 64 * n + 4 * Item_UL; }
// The PIDs loaded into receiver n's filter, in order, and their count.
constexpr uint32_t PidStore(uint32_t n, uint32_t k) { return 0xE000 + 0x400 * n + 4 * k; }
constexpr uint32_t PidCount(uint32_t n) { return 0xFE00 + 4 * n; }
constexpr uint32_t MAX_PIDS = 256;
// A test's input of receiver n without loopback: its bit rate in bit/s (0:
// nothing plugged) and its packet size (188 or 204).
constexpr uint32_t InputBitrate(uint32_t n) { return 0xFF00 + 4 * n; }
constexpr uint32_t InputPacketBytes(uint32_t n) { return 0xFF20 + 4 * n; }

#include "sim/models/SimModelHooks.inc"
// Optional hook: true while transmit channel Tx_UL holds its output.
bool TxHeld(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
bool Capture(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t DataType_UL, uint8_t *pData_UB,
             uint32_t Bytes_UL, uint64_t Frame_ULL, uint32_t *pCaptured_UL);
// A set an SDI receiver (2 and up) captured carries what a QuarlF
// receiver's does, its field among them; an ASI receiver's has none of it.
void StampReceiver(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL, uint32_t SubFrame_UL,
                   uint32_t *pDriverWord_UL);
// An SDI receiver (2 and up) started for 3G over two HD links, as on QuarlF.
bool LinkFields(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL);

// What ASI receiver Rx_UL delivers of the transport stream ASI transmitter
// Tx_UL plays into it (data type 0), as their command words ask: the
// transmitter's packets on the link (188 bytes, or 204 for the packet-type
// codes 1 to 3, code 1 extending each 188-byte packet with 16 zero bytes;
// code 4 the bytes as played; when the transmitter repeats its last buffer
// for want of a new one, null packets of PID 0x1FFF in place of its packets,
// and no bytes in raw mode), the receiver's packets of them (204 bytes for
// code 2, else their first 188; code 4 the link's bytes one by one), only
// those whose PID is in the first count (bits 24 to 31, plus one) of the
// PIDs loaded while the filter is on (bit 23), each followed with the time
// stamp bit (bit 5) by the 8-byte system time clock of its first byte on the
// link: the two words the STC registers give, the least significant
// first, counted on at the transmitter's bit rate from the set's start.
// False for a channel in SDI mode.
bool ReceivePlayed(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t Tx_UL,
                   uint64_t TimeNs_ULL, uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL,
                   bool Repeat_B, uint8_t *pOut_UB, uint32_t Bytes_UL, uint32_t *pCaptured_UL);

// An ASI transmitter moves a buffer a period: its bytes on the link (as
// ReceivePlayed lays them) at the bit rate of its command; a receiver looped
// back to it fills a buffer in the same period. False for a channel in SDI
// mode, one not started, and a receiver not looped back.
bool ChannelPeriod(const SimState_NS::SimShared *pShared_X, const SimState_NS::SimQueue &Queue_X, uint64_t *pNum_ULL,
                   uint64_t *pDen_ULL);

// The board plays the ANC playlists of a transmitter itself: a looped-back
// receiver captures the packets and VBI lines it inserted
// (sim/models/SimComponentPlaylist.h).
constexpr auto PlayFrame = SimComponentPlaylist_NS::PlayFourSetFrame;
// An SDI receiver captures the ancillary content of its generated input
// into its ANC playlists (sim/models/SimComponentPlaylist.h).
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL);
// Its SDI channels lay picture lines out as QuarlF's.
constexpr auto VideoLines = SimModels_NS::DescriptionVideoLines<SimModels_NS::LINE_RECORD_8>;

} // namespace SimQuarlFAsi_NS
