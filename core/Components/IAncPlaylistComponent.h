#pragma once
// Moves ANC packets between the board's playlists (one slot buffer per
// playlist, 16-bit words laid out line by line) and a slot's blanking data:
// demultiplexes received playlists, multiplexes a transmit slot's packets,
// forwards and checks playlists an application wrote, and builds empty ones.
// Results are error codes (0 success).
//
// Thread class: called on the thread that holds the slot; no state of its
// own between calls (the slot keeps the progress).

#include "core/Components/IComponent.h"

#include <cstdint>

class CBrdSlot;
class CAncBrdSlot;

struct ANC_DEMUX_PLAYLIST_PARAMS_IN {
  CBrdSlot *pSlot;
  CAncBrdSlot *pAncSlot;
  uint32_t PlaylistFromUser_B;
  uint32_t NbLinks_UL;          // physical or coupled links
  uint32_t LinkFactor_UL;       // playlists of one link on 6G and 12G transports
  uint32_t PlaylistsPerLink_UL; // 2 with secondary playlists, else 1
  uint32_t PlaylistType_UL;
  uint32_t SampleRate_E;        // SDI_SAMPLE_RATE
  uint32_t LowLatencyMode_UL;
  uint32_t AdaptedLowLatencyMode_UL; // adapted to 1080p dual link
  uint32_t PlanarPacking_B;
  uint32_t Vbi10Bits_B;
  uint32_t ActiveSamples_UL;
  uint32_t ActiveLines_UL;
  uint32_t TotalLines_UL;
  uint32_t Progressive_B;
};

struct ANC_MUX_PLAYLIST_PARAMS_IN {
  CBrdSlot *pSlot;
  CAncBrdSlot *pAncSlot;
  uint32_t NbLinks_UL;
  uint32_t LinkFactor_UL;
  uint32_t PlaylistsPerLink_UL;
  uint32_t PlaylistType_UL;
  uint32_t SampleRate_E;
  uint32_t LowLatencyMode_UL;
  uint32_t AdaptedLowLatencyMode_UL;
  uint32_t PlanarPacking_B;
  uint32_t Vbi10Bits_B;
  uint32_t ActiveSamples_UL;
  uint32_t ActiveLines_UL;
  uint32_t TotalLines_UL;
  uint32_t Progressive_B;
};

struct ANC_FORWARD_PLAYLIST_PARAMS_IN {
  CBrdSlot *pSlot;
  uint32_t NbLinks_UL;
  uint32_t PlaylistsPerLink_UL;
  uint32_t SampleRate_E;
};

struct ANC_CHECK_PLAYLIST_BUFFER_PARAMS_IN {
  CBrdSlot *pSlot;
  uint32_t NbLinks_UL;
  uint32_t LinkFactor_UL;
  uint32_t LinkFactor2_UL;
  uint32_t BufferType_UL;
  uint32_t ExpectedValue_UL; // the trailer's second word
  uint32_t Subframe_B;
  uint32_t SubframeIndex_UL;
};

class IAncPlaylistComponent : public IComponent {
public:
  // Parses every used playlist of the slot into its blanking data; packets
  // parsed before a failure stay. 13 for a malformed playlist.
  virtual uint32_t DemuxPlaylist(const ANC_DEMUX_PLAYLIST_PARAMS_IN &Params_X) = 0;
  // Writes the slot's packets and VBI lines into its playlists (taking the
  // packets out of the blanking data). 31 when a playlist would not fit its
  // buffer: the playlist then ends before the record that did not fit.
  virtual uint32_t MuxPlaylist(const ANC_MUX_PLAYLIST_PARAMS_IN &Params_X) = 0;
  virtual uint32_t ForwardPlaylist(const ANC_FORWARD_PLAYLIST_PARAMS_IN &Params_X) = 0;
  // 32 when the trailer of the application's playlist does not match.
  virtual uint32_t CheckAncPlaylistBuffer(const ANC_CHECK_PLAYLIST_BUFFER_PARAMS_IN &Params_X) = 0;
  virtual uint32_t GetPlaylistType(uint32_t BufferType_UL, uint32_t Subframe_B, uint32_t SubframeIndex_UL) = 0;
  // The 12-byte empty playlist; Size may be null.
  virtual void BuildEmptyPlaylist(unsigned char *pBuffer, uint32_t *pSize_UL) = 0;
};
