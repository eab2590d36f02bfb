#pragma once
// The ANC playlists of an SDI slot on the boards that carry ancillary data
// as playlists (layout in AncPlaylist.h). TrailerBytes_UL is the room each
// ANC buffer keeps behind its playlist for the playlist type and standard
// the application check reads there: a playlist is never written into it.
// Results are error codes; no lock.

#include <cstdint>

class CBrdSdiSlot;

namespace SdiPlaylists_NS {

// What sets one board's playlist codec apart; the walk of a received
// playlist, the encoding and the trailer check are the same on every board.
struct PLAYLIST_RULES {
  // Playlists of a stream from its physical links and level B.
  uint32_t (*pCount)(uint32_t Links_UL, bool LevelB_B);
  // Playlists a receive-modify-transmit stream forwards; null: pCount.
  uint32_t (*pForwardCount)(uint32_t StreamType_UL, uint32_t Interface_UL);
  // Lines are checked and written by the window of the slot's low-latency
  // sub-frame (true), or by the frame or the field (false).
  bool SubframeLines_B;
  // The trailer code expected for the ANC buffer type at position t (0 to
  // 15) in a low-latency family and sub-index; false when no code matches.
  bool (*pTrailerCode)(uint32_t Position_UL, uint32_t Family_UL, uint32_t SubIndex_UL, uint32_t *pCode_UL);
  // A trailer code of all ones stands for no playlist (the buffer becomes
  // the empty playlist); otherwise it is compared like any code.
  bool AllOnesIsEmpty_B;
};

// The first family's rules as QuarlA has them.
extern const PLAYLIST_RULES FIRST_FAMILY_RULES;

// The slot's received playlists into its blanking data: 0, or the error of
// the first failing playlist (13 for a malformed one).
uint32_t DemuxPlaylist(CBrdSdiSlot *pSlot, const PLAYLIST_RULES &Rules_X = FIRST_FAMILY_RULES);
// Every playlist of a transmit slot from its blanking data, within each
// buffer's room; 31 when one did not fit (that playlist ends complete
// before the record that did not fit).
uint32_t MuxPlaylist(CBrdSdiSlot *pSlot, uint32_t TrailerBytes_UL, const PLAYLIST_RULES &Rules_X = FIRST_FAMILY_RULES);
// The received playlists of a slot sent again as they are.
uint32_t ForwardPlaylist(CBrdSdiSlot *pSlot, const PLAYLIST_RULES &Rules_X = FIRST_FAMILY_RULES);
// A playlist the application wrote: 0, 6 for a buffer type without a
// playlist, 32 for a wrong trailer (the code the rules expect for the
// slot's low-latency family and sub-index, and the stream's standard).
uint32_t CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t LowLatencyFamily_UL,
                                uint32_t SubIndex_UL, uint32_t TrailerBytes_UL,
                                const PLAYLIST_RULES &Rules_X = FIRST_FAMILY_RULES);

} // namespace SdiPlaylists_NS
