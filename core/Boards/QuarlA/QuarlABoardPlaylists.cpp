// The ANC playlists of QuarlA slots: the family's playlist code.

#include "core/Boards/QuarlA/QuarlABoard.h"

#include "core/Boards/QuarlCommon/SlotPlaylists.h"

uint32_t CQuarlABoard::SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL) {
  return QuarlSlotPlaylists_NS::AncPlaylistIdxToBufQDataType(Index_UL, PlaylistType_UL);
}
uint32_t CQuarlABoard::SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Family_UL,
                                                  uint32_t SubIndex_UL) {
  return QuarlSlotPlaylists_NS::CheckANCPlaylistBuffer(pSlot, BufferType_UL, Family_UL, SubIndex_UL);
}
uint32_t CQuarlABoard::SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) { return QuarlSlotPlaylists_NS::ForwardPlaylist(pSlot); }
uint32_t CQuarlABoard::SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) { return QuarlSlotPlaylists_NS::DemuxPlaylist(pSlot); }
uint32_t CQuarlABoard::SDI_MuxPlaylist(CBrdSdiSlot *pSlot) { return QuarlSlotPlaylists_NS::MuxPlaylist(pSlot); }
