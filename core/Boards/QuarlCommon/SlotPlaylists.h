#pragma once
// The ANC playlists of first-family SDI slots, shared by the SDI boards of
// the family: each board's ISdiBrd playlist operations call these. A buffer
// an application fills for sending carries, after the bytes it may fill, a
// trailer of TRAILER_BYTES: the playlist's marker code and the video
// standard, which the check reads back.

#include <cstdint>

class CBrdSdiSlot;

namespace QuarlSlotPlaylists_NS {

constexpr uint32_t TRAILER_BYTES = 8;

uint32_t AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL);
uint32_t CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Family_UL, uint32_t SubIndex_UL);
uint32_t ForwardPlaylist(CBrdSdiSlot *pSlot);
uint32_t DemuxPlaylist(CBrdSdiSlot *pSlot);
uint32_t MuxPlaylist(CBrdSdiSlot *pSlot);

} // namespace QuarlSlotPlaylists_NS
