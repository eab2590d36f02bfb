#pragma once
// The ancillary content of a generated SDI input, as the receiving board
// writes it into the ANC playlists of a captured frame (or field): the
// frame-marker packet or ancillary timecode, the payload identifier of the
// input's standard and an audio group carrying a tone, as the input is set
// (sim/README.md, "QuarlA board model", says what goes on which line). The
// SDI models capture it on every ANC data type of their receivers; only
// the Y and C streams of link 1 (data types 1 and 2) carry packets, the
// others an empty playlist. The ST 2110 board's receivers take its packets
// as their ancillary flow (CaptureFlowPlaylist).

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimAncInput_NS {

// The frame-marker packet a captured frame carries on line 9 of the C stream
// (a field-mode second field on its own line 9) unless its input carries
// ancillary timecode.
constexpr uint8_t CAPTURE_DID = 0x60, CAPTURE_SDID = 0x60, CAPTURE_DC = 16;
constexpr uint32_t CAPTURE_LINE = 9;
// User data word i of the packet of frame f.
constexpr uint16_t CaptureUdw(uint64_t Frame_ULL, uint32_t i) {
  return static_cast<uint16_t>((Frame_ULL * 16 + i) & 0x3FF);
}

// Writes the receive playlist of ANC data type DataType_UL (Bytes_UL bytes
// from pData_UB): the total size and a 0 word, then from byte 8 the line
// records (a header word of the line with its HANC flag, the byte count,
// the packets, each record on a 4-byte boundary) and, with EndMarker_B,
// the end marker 0xFFFF 0xFFFF. False when it does not fit; else true with
// the playlist's size in *pCaptured_UL.
bool CapturePlaylist(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                     uint32_t Bytes_UL, uint32_t *pCaptured_UL, bool EndMarker_B);

// Writes the receive playlist of an ST 2110-40 receiver's ancillary flow
// (Bytes_UL bytes from pData_UB): the flow's packets of the C stream
// (CStream_B: the timecode or marker; on SD the payload identifier too,
// SD having that one stream) or of the Y stream (the payload identifier),
// laid out as CapturePlaylist lays them out, with the end marker. The flow
// carries packets alone: the audio group travels in the audio flow, and no
// VBI line is captured. False when it does not fit; else true with the
// playlist's size in *pCaptured_UL.
bool CaptureFlowPlaylist(const SimModels_NS::SimCaptureContext &Context_X, bool CStream_B, uint8_t *pData_UB,
                         uint32_t Bytes_UL, uint32_t *pCaptured_UL);

} // namespace SimAncInput_NS
