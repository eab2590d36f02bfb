#pragma once
// The ANC playlist format of the boards that exchange ancillary data as
// playlists. The board gives four functions at construction: the slot data
// type of a playlist index, whether a buffer type is an ANC playlist, and a
// buffer type's playlist type (whole frame, or by low-latency sub-frame).
//
// Playlist buffer (little-endian): u32 total size, u32 0, then 16-bit words:
// line headers (bit 15; bits 0-10 the line; bit 14 HANC, bit 13 VBI, bit 12
// 10-bit VBI) with a byte count, SMPTE 291 packets, VBI line samples, single
// 0xFFFF padding, 0x1000 fillers up to 64-byte boundaries, and the end
// marker 0xFFFF 0xFFFF.

#include "core/Components/IAncPlaylistComponent.h"

#include <functional>

class CBoard;

class CAncPlaylistComponent : public IAncPlaylistComponent {
public:
  using PLAYLIST_TO_DATA_TYPE = std::function<uint32_t(uint32_t PlaylistIndex_UL, uint32_t PlaylistsPerLink_UL)>;
  using IS_ANC_BUFFER_TYPE = std::function<uint32_t(uint32_t BufferType_UL)>;
  using BUFFER_TO_PLAYLIST_TYPE = std::function<uint32_t(uint32_t BufferType_UL, uint32_t Value_UL)>;

  CAncPlaylistComponent(CBoard *pBoard, PLAYLIST_TO_DATA_TYPE PlaylistToDataType,
                        IS_ANC_BUFFER_TYPE IsAncBufferType, BUFFER_TO_PLAYLIST_TYPE BufferToPlaylistType,
                        BUFFER_TO_PLAYLIST_TYPE BufferAndSubframeToPlaylistType);

  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}

  uint32_t DemuxPlaylist(const ANC_DEMUX_PLAYLIST_PARAMS_IN &Params_X) override;
  uint32_t MuxPlaylist(const ANC_MUX_PLAYLIST_PARAMS_IN &Params_X) override;
  uint32_t ForwardPlaylist(const ANC_FORWARD_PLAYLIST_PARAMS_IN &Params_X) override;
  uint32_t CheckAncPlaylistBuffer(const ANC_CHECK_PLAYLIST_BUFFER_PARAMS_IN &Params_X) override;
  uint32_t GetPlaylistType(uint32_t BufferType_UL, uint32_t Subframe_B, uint32_t SubframeIndex_UL) override;
  void BuildEmptyPlaylist(unsigned char *pBuffer, uint32_t *pSize_UL) override;

  // The sample type a playlist index carries for a playlist type; -1 (with
  // a message above 31) for none.
  static int PlaylistIdxToSampleType(int PlaylistIndex_i, uint32_t PlaylistType_UL);

  enum : uint32_t { EMPTY_PLAYLIST_BYTES = 12, HEADER_BYTES = 8, END_MARKER_BYTES = 4, FILLER_ALIGN = 64 };

private:
  struct PLAYLIST_BUFFER;
  uint32_t DemuxOne(const ANC_DEMUX_PLAYLIST_PARAMS_IN &Params_X, uint32_t Index_UL);
  uint32_t MuxOne(const ANC_MUX_PLAYLIST_PARAMS_IN &Params_X, uint32_t Index_UL);

  CBoard *mpBoard;
  PLAYLIST_TO_DATA_TYPE mPlaylistToDataType;
  IS_ANC_BUFFER_TYPE mIsAncBufferType;
  BUFFER_TO_PLAYLIST_TYPE mBufferToPlaylistType;
  BUFFER_TO_PLAYLIST_TYPE mBufferAndSubframeToPlaylistType;
};
