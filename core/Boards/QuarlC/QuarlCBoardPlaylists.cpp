// The ANC playlists of QuarlC slots: the family's codec with QuarlC's own
// rules (playlist count, lines of the slot's low-latency sub-frame, trailer
// codes of every low-latency family and sub-index), and the ANC buffers an
// application fills itself.

#include "core/Boards/QuarlC/QuarlCBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Boards/Common/AncBufferStamp.h"
#include "core/Boards/QuarlCommon/SdiPlaylists.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"

#include <cstring>

namespace {

// 2 playlists for one link, 4 for two or three, 8 for four; twice as many
// on a level-B interface.
uint32_t QuarlCPlaylistCount(uint32_t Links_UL, bool LevelB_B) {
  const uint32_t Count_UL = Links_UL < 2 ? 2 : Links_UL < 4 ? 4 : 8;
  return LevelB_B ? 2 * Count_UL : Count_UL;
}

bool QuarlCTrailerCode(uint32_t Position_UL, uint32_t Family_UL, uint32_t SubIndex_UL, uint32_t *pCode_UL) {
  return CQuarlCBoard::PlaylistTrailerCode(Position_UL, Family_UL, SubIndex_UL, pCode_UL);
}

// Lines by sub-frame, every count from the links (forwarding too), and a
// trailer code of all ones is a code like any other.
const SdiPlaylists_NS::PLAYLIST_RULES QUARLC_RULES = {QuarlCPlaylistCount, nullptr, true, QuarlCTrailerCode, false, false};

} // namespace

bool CQuarlCBoard::PlaylistTrailerCode(uint32_t t, uint32_t Family_UL, uint32_t SubIndex_UL, uint32_t *pCode_UL) {
  static const uint32_t pBase_UL[16] = {4, 5, 6, 7, 20, 21, 22, 23, 32, 33, 34, 35, 48, 49, 50, 51};
  static const uint32_t pPaired_UL[16] = {8, 10, 12, 14, 24, 26, 28, 30, 36, 38, 40, 42, 52, 54, 56, 58};
  // Sub-indexes 2 to 7: the first code of each, plus the position.
  static const uint32_t pIndexed_UL[6] = {156, 220, 284, 348, 412, 460};
  if (t > 15 || pCode_UL == nullptr)
    return false;
  if (Family_UL == 0)
    *pCode_UL = pBase_UL[t];
  else if (SubIndex_UL < 2)
    *pCode_UL = pPaired_UL[t] + SubIndex_UL;
  else if (SubIndex_UL < 8)
    *pCode_UL = pIndexed_UL[SubIndex_UL - 2] + t;
  else
    return false;
  return true;
}

uint32_t CQuarlCBoard::SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL) {
  return AncPlaylist_NS::PlaylistIdxToBufQDataType(Index_UL, PlaylistType_UL);
}

uint32_t CQuarlCBoard::SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Family_UL,
                                                  uint32_t SubIndex_UL) {
  ZEP_OPERATION;
  return SdiPlaylists_NS::CheckANCPlaylistBuffer(pSlot, BufferType_UL, Family_UL, SubIndex_UL, ANC_TRAILER_BYTES,
                                                 QUARLC_RULES);
}

uint32_t CQuarlCBoard::SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::ForwardPlaylist(pSlot, QUARLC_RULES);
}

uint32_t CQuarlCBoard::SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::DemuxPlaylist(pSlot, QUARLC_RULES);
}

uint32_t CQuarlCBoard::SDI_MuxPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::MuxPlaylist(pSlot, ANC_TRAILER_BYTES, QUARLC_RULES);
}

uint32_t CQuarlCBoard::SDI_GetSlotBuffer(CBrdSdiSlot *pSlot, uint32_t Type_UL, uint8_t **ppBuffer, uint32_t *pSize_UL,
                                         uint32_t Family_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  if (pSlot == nullptr || ppBuffer == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t DataType_UL = 0xFFFFFFFF, Size_UL = 0;
  uint8_t *pBuffer_UB = nullptr;
  if (uint32_t Error_UL = SdiPlaylists_NS::SlotBuffer(*pSlot, Type_UL, &DataType_UL, &pBuffer_UB, &Size_UL))
    return Error_UL;
  uint32_t Position_UL = 0, AncDataType_UL = 0;
  if (AncPlaylist_NS::AncBufferTypePosition(Type_UL, &Position_UL, &AncDataType_UL)) {
    uint32_t Code_UL = 0;
    if (!PlaylistTrailerCode(Position_UL, Family_UL, Index_UL, &Code_UL))
      Code_UL = 0;
    AncBufferStamp_NS::StampAncBuffer(*pSlot, DataType_UL, pBuffer_UB, &Size_UL, Code_UL, ANC_TRAILER_BYTES);
  }
  *ppBuffer = pBuffer_UB;
  *pSize_UL = Size_UL;
  return ZEPERR_NOERROR;
}

