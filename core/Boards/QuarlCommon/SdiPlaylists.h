#pragma once
// The ANC playlists of an SDI slot on the boards that carry ancillary data
// as playlists (layout in AncPlaylist.h). TrailerBytes_UL is the room each
// ANC buffer keeps behind its playlist for the playlist type and standard
// the application check reads there: a playlist is never written into it.
// Results are error codes; no lock.

#include <cstdint>

class CBrdSdiSlot;

namespace SdiPlaylists_NS {

// The slot's received playlists into its blanking data (each line met traced
// when asked): 0, or the error of
// the first failing playlist (13 for a malformed one).
uint32_t DemuxPlaylist(CBrdSdiSlot *pSlot, bool TraceNewLines_B = false);
// Every playlist of a transmit slot from its blanking data, within each
// buffer's room; 31 when one did not fit (that playlist ends complete
// before the record that did not fit).
uint32_t MuxPlaylist(CBrdSdiSlot *pSlot, uint32_t TrailerBytes_UL);
// The received playlists of a slot sent again as they are.
uint32_t ForwardPlaylist(CBrdSdiSlot *pSlot);
// A playlist the application wrote: 0, 6 for a buffer type without a
// playlist, 32 for a wrong trailer (LowLatencyFamily_UL 1: the half-frame
// types, SubIndex_UL 1 the second of them).
uint32_t CheckANCPlaylistBuffer(CBrdSdiSlot *pSlot, uint32_t BufferType_UL, uint32_t LowLatencyFamily_UL,
                                uint32_t SubIndex_UL, uint32_t TrailerBytes_UL);

} // namespace SdiPlaylists_NS
