// The ANC playlists of QuarlMa slots: the board carries them in the first
// family's playlist layout, behind which every ANC buffer keeps room for
// its playlist type and standard.

#include "core/Boards/QuarlMa/QuarlMaBoard.h"

#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Boards/QuarlCommon/SdiPlaylists.h"

namespace {
constexpr uint32_t ANC_TRAILER_BYTES = 8;

// Playlists of a stream by its physical links, without and with a 3G level
// B interface: the first row whose link count the stream reaches.
struct PLAYLIST_COUNT_ROW {
  uint32_t Links_UL;
  uint32_t Count_UL;
  uint32_t LevelBCount_UL;
};
constexpr PLAYLIST_COUNT_ROW GL_pPlaylistCount_X[] = {{4, 8, 16}, {2, 4, 8}, {1, 2, 4}};

bool TrailerCode(uint32_t Position_UL, uint32_t Family_UL, uint32_t SubIndex_UL, uint32_t *pCode_UL) {
  *pCode_UL = AncPlaylist_NS::ExpectedTrailerCode(Position_UL, Family_UL, SubIndex_UL);
  return true;
}

// The playlists of the stream's links (forwarding too), its received lines
// traced, the lines of a field slot checked by the field, a trailer of all
// ones refused like any wrong code, and a missing buffer passed over by the
// forwarding.
const SdiPlaylists_NS::PLAYLIST_RULES QUARLMA_RULES = {
    CQuarlMaBoard::AncPlaylistCount, nullptr, false, TrailerCode, false, true, true, false};
} // namespace

uint32_t CQuarlMaBoard::AncPlaylistCount(uint32_t Links_UL, bool LevelB_B) {
  for (const PLAYLIST_COUNT_ROW &Row_X : GL_pPlaylistCount_X)
    if (Links_UL >= Row_X.Links_UL)
      return LevelB_B ? Row_X.LevelBCount_UL : Row_X.Count_UL;
  const PLAYLIST_COUNT_ROW &Last_X = GL_pPlaylistCount_X[sizeof(GL_pPlaylistCount_X) / sizeof(Last_X) - 1];
  return LevelB_B ? Last_X.LevelBCount_UL : Last_X.Count_UL;
}

uint32_t CQuarlMaBoard::SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t Mode_UL) {
  return AncPlaylist_NS::PlaylistIdxToBufQDataType(Index_UL, Mode_UL);
}

uint32_t CQuarlMaBoard::SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL,
                                                   uint32_t LowLatencyMode_UL, uint32_t Subframe_UL) {
  ZEP_OPERATION;
  return SdiPlaylists_NS::CheckANCPlaylistBuffer(pSlot, BufferType_UL,
                                                 LowLatencyMode_UL == ZEP_LLM_HALF_FRAME_DEPRECATED ? 1 : 0,
                                                 Subframe_UL, ANC_TRAILER_BYTES, QUARLMA_RULES);
}

uint32_t CQuarlMaBoard::SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::ForwardPlaylist(pSlot, QUARLMA_RULES);
}

// Each line met in a received playlist is traced.
uint32_t CQuarlMaBoard::SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::DemuxPlaylist(pSlot, QUARLMA_RULES);
}

uint32_t CQuarlMaBoard::SDI_MuxPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::MuxPlaylist(pSlot, ANC_TRAILER_BYTES, QUARLMA_RULES);
}
