#pragma once
// The ANC playlists of the boards whose library side is the playlist
// component (QuarlF, QuarlG, BrennB): the transmitting board reads each
// playlist the driver moved into its memory and inserts its packets and VBI
// lines into the link; a looped-back receiver writes what it extracts as a
// playlist of its own, and a receiver of a generated input the input's
// ancillary content.

#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimComponentPlaylist_NS {

// The buffer-queue data types that hold ANC playlists on these boards: the
// Y and C playlists of links 1 to 4 (1, 2, 4, 5, 7, 8, 10, 11), their
// second ANC set (13, 14, 16, 17, 19, 20, 22, 23) and, with ExtraSets_B,
// the third and fourth sets of a QuarlF (28 to 43).
bool IsAncDataType(uint32_t DataType_UL, bool ExtraSets_B);

// What the receiver captures of a playlist of which the driver moved
// Played_UL bytes: the lines the board could read of it (from the 8-byte
// header up to the end marker, every packet and VBI line whole), written
// into pOut_UB (Bytes_UL bytes) as the receiving board writes a playlist;
// *pCaptured_UL its size (the hooks below leave bytes whose size word is
// below the header or beyond the bytes moved to the generic copy).
void Play(const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB, uint32_t Bytes_UL, uint32_t *pCaptured_UL);

// The PlayFrame hooks of the board models (sim/models/SimModels.h): false
// for a data type that is not an ANC playlist of the board, else the
// playlist played as above. QuarlF boards have four ANC sets, QuarlG and
// BrennB two.
bool PlayFourSetFrame(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB,
                      uint32_t Bytes_UL, uint32_t *pCaptured_UL);
bool PlayTwoSetFrame(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB,
                     uint32_t Bytes_UL, uint32_t *pCaptured_UL);

// What an SDI receiver of these boards captures of its generated input into
// an ANC data type (the CaptureFrame hooks of the board models): false for
// a data type that is not an ANC playlist of the board, else the input's
// ancillary content (sim/models/SimAncInput.h) as the board writes a
// playlist, ended by the end marker.
bool CaptureFourSetFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                         uint32_t Bytes_UL, uint32_t *pCaptured_UL);
bool CaptureTwoSetFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                        uint32_t Bytes_UL, uint32_t *pCaptured_UL);

} // namespace SimComponentPlaylist_NS
