// The ANC playlists of QuarlMa slots: the board carries them in the first
// family's playlist layout, behind which every ANC buffer keeps room for
// its playlist type and standard.

#include "core/Boards/QuarlMa/QuarlMaBoard.h"

#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Boards/QuarlCommon/SdiPlaylists.h"

namespace {
constexpr uint32_t ANC_TRAILER_BYTES = 8;
} // namespace

uint32_t CQuarlMaBoard::SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t Mode_UL) {
  return AncPlaylist_NS::PlaylistIdxToBufQDataType(Index_UL, Mode_UL);
}

uint32_t CQuarlMaBoard::SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL,
                                                   uint32_t LowLatencyMode_UL, uint32_t Subframe_UL) {
  return SdiPlaylists_NS::CheckANCPlaylistBuffer(pSlot, BufferType_UL,
                                                 LowLatencyMode_UL == ZEP_LLM_HALF_FRAME_DEPRECATED ? 1 : 0,
                                                 Subframe_UL, ANC_TRAILER_BYTES, SdiPlaylists_NS::QUARLMA_RULES);
}

uint32_t CQuarlMaBoard::SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::ForwardPlaylist(pSlot, SdiPlaylists_NS::QUARLMA_RULES);
}

// Each line met in a received playlist is traced.
uint32_t CQuarlMaBoard::SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::DemuxPlaylist(pSlot, SdiPlaylists_NS::QUARLMA_RULES);
}

uint32_t CQuarlMaBoard::SDI_MuxPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::MuxPlaylist(pSlot, ANC_TRAILER_BYTES, SdiPlaylists_NS::QUARLMA_RULES);
}
