// The ANC playlists of QuarlA slots: the map from playlist index to slot
// data type, the check of a playlist the application filled itself, and
// received playlists made sendable as they are.

#include "core/Boards/QuarlA/QuarlABoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Boards/QuarlCommon/SdiPlaylists.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Slot/AncBrdSlot.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <cstring>

uint32_t CQuarlABoard::SDI_AncPlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL) {
  return AncPlaylist_NS::PlaylistIdxToBufQDataType(Index_UL, PlaylistType_UL);
}

uint32_t CQuarlABoard::SDI_CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t Family_UL,
                                                  uint32_t SubIndex_UL) {
  ZEP_OPERATION;
  return SdiPlaylists_NS::CheckANCPlaylistBuffer(pSlot, BufferType_UL, Family_UL, SubIndex_UL, ANC_TRAILER_BYTES);
}

uint32_t CQuarlABoard::SDI_ForwardPlaylist(CBrdSdiSlot *pSlot) { return SdiPlaylists_NS::ForwardPlaylist(pSlot); }

uint32_t CQuarlABoard::SDI_DemuxPlaylist(CBrdSdiSlot *pSlot) { return SdiPlaylists_NS::DemuxPlaylist(pSlot); }

uint32_t CQuarlABoard::SDI_MuxPlaylist(CBrdSdiSlot *pSlot) {
  return SdiPlaylists_NS::MuxPlaylist(pSlot, ANC_TRAILER_BYTES);
}
