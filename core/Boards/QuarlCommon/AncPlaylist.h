#pragma once
// The ANC and VBI playlist of the first family's SDI boards: the byte stream
// in which a board carries the ancillary packets and VBI lines of one ANC
// stream of one link. Decoding (receive) hands each packet and line to a
// sink; encoding (transmit) takes them from a source. Every read of a
// playlist is bounded by the bytes it holds: a malformed playlist answers
// 13 and nothing outside it is read or written.
//
// Layout (little-endian): total size, 0, line records from byte 8 (each on
// a 4-byte boundary, a 0xFFFF word before a record that would start 2 bytes
// off), end marker 0xFFFFFFFF. A line record: header word (line in bits
// 0-10, bit 15 set, bit 14 HANC, bit 13 VBI, bit 12 10-bit VBI), byte count,
// then the packets (0x000, 0x3FF, 0x3FF, DID, SDID, DC, user words,
// checksum; 16-bit words) or the VBI samples.
//
// Pure functions apart from the error lines; no lock.

#include <cstdint>
#include <functional>

struct _ZEP_ANCPACKET;

namespace AncPlaylist_NS {

constexpr uint32_t HEADER_BYTES = 8;
constexpr uint32_t EMPTY_PLAYLIST_BYTES = 12;
constexpr uint32_t END_MARKER = 0xFFFFFFFF;
constexpr uint32_t MAX_PLAYLISTS = 16;

// One ANC packet: user words are 10-bit values, 16 bits each.
struct ANC_PACKET {
  uint32_t Line_UL;
  bool Hanc_B;
  uint8_t Did_UB;
  uint8_t Sdid_UB;
  uint8_t Dc_UB;
  uint16_t pUdw_UW[255];
  // A source that keeps the user words itself may point at them here
  // instead of copying them into pUdw_UW (null: the words are in pUdw_UW).
  // They must stay as they are until the packet is encoded.
  const uint16_t *pWords_UW = nullptr;
};

class IPlaylistSink {
public:
  virtual ~IPlaylistSink() = default;
  // pUdw points at Dc 16-bit little-endian words inside the playlist.
  virtual uint32_t OnAncPacket(uint32_t Line_UL, bool Hanc_B, uint8_t Did_UB, uint8_t Sdid_UB, uint8_t Dc_UB,
                               const uint8_t *pUdw_UB) = 0;
  virtual uint32_t OnVbiLine(uint32_t Line_UL, const uint8_t *pSamples_UB, uint32_t Bytes_UL) = 0;
};

class IPlaylistSource {
public:
  virtual ~IPlaylistSource() = default;
  // Takes the next packet of a line and space (false: none left). The
  // caller clears pWords_UW before each call.
  virtual bool TakePacket(uint32_t Line_UL, bool Hanc_B, ANC_PACKET *pPacket_X) = 0;
  // Every packet of the HANC or VANC part of a line at once, for a source
  // that keeps them as a list: true with *ppFirst_X the first (null: none)
  // and the others after it through pNext_X, their words as they are (a
  // packet without words counts none); they must stay as they are until
  // the line is encoded. False: the source gives them by TakePacket.
  virtual bool TakeLine(uint32_t Line_UL, bool Hanc_B, const _ZEP_ANCPACKET **ppFirst_X) {
    (void)Line_UL;
    (void)Hanc_B;
    (void)ppFirst_X;
    return false;
  }
  // The VBI samples of a line, null when it has none.
  virtual const uint8_t *VbiLine(uint32_t Line_UL, uint32_t *pBytes_UL) = 0;
  // The first line from Line_UL to Last_UL that may hold packets or VBI
  // samples (Last_UL + 1 when none does): the lines before it are skipped.
  // By default every line is asked.
  virtual uint32_t NextLineInUse(uint32_t Line_UL, uint32_t Last_UL) {
    (void)Last_UL;
    return Line_UL;
  }
};

struct DEMUX_CONTEXT {
  uint32_t Playlist_UL;         // index, for the messages
  bool TenBitVbi_B;             // the stream's 10-bit VBI property
  uint32_t VbiLineBytes_UL;     // bytes of one VBI line
  std::function<bool(uint32_t)> ValidLine; // the line check of the standard
  bool TraceNewLines_B = false;            // each line header and packet met: an information trace
};

// Walks Filling_UL bytes of a received playlist (at most Size_UL; fewer when
// its first word names a smaller size of at least the header): 0, 13 for a
// malformed playlist, or the sink's error. *pLastLine_UL: the last line seen.
uint32_t Demux(const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t Filling_UL, const DEMUX_CONTEXT &Context_X,
               IPlaylistSink &Sink_X, uint32_t *pLastLine_UL);

// Builds the playlist of lines First_UL to Last_UL into Capacity_UL bytes:
// 0 with the size written in *pSize_UL, 31 when a record does not fit (the
// playlist then ends before it, complete), 30 when one line's packets exceed
// a record's byte count. Packets are taken from the source as written.
uint32_t Mux(uint8_t *pBuffer_UB, uint32_t Capacity_UL, uint32_t First_UL, uint32_t Last_UL, bool TenBitVbi_B,
             IPlaylistSource &Source_X, uint32_t *pSize_UL);

// {12, 0, end marker}; the bytes written (0 when the buffer is smaller).
uint32_t WriteEmptyPlaylist(uint8_t *pBuffer_UB, uint32_t Size_UL);

// The packet as 16-bit words into pOut (14 + 2 DC bytes): parity on DID,
// SDID and DC, checksum of SMPTE ST 291.
uint32_t EncodePacket(const ANC_PACKET &Packet_X, uint8_t *pOut_UB);

// Playlist index to sample type and to buffer-queue data type; all ones,
// with an error line, for an index above 15.
uint32_t PlaylistIdxToSampleType(int32_t Index_i, int32_t LevelB_i);
uint32_t PlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL);

// The playlists of a stream on a QuarlA from its physical link count, and
// those a receive-modify-transmit stream forwards.
uint32_t PlaylistCount(uint32_t Links_UL, bool LevelB_B);
uint32_t ForwardPlaylistCount(uint32_t StreamType_UL, uint32_t Interface_UL);

// Position (0-15) and data type of an ANC buffer type; false for the others.
bool AncBufferTypePosition(uint32_t BufferType_UL, uint32_t *pPosition_UL, uint32_t *pDataType_UL);
// The trailer code a QuarlA expects back for an ANC buffer type.
uint32_t ExpectedTrailerCode(uint32_t Position_UL, uint32_t Family_UL, uint32_t SubIndex_UL);
// Checks the trailer {code, standard} an application left after its
// playlist in a Size_UL-byte buffer: 0 with *pFilling_UL, or 32. With
// AllOnesIsEmpty_B a code of all ones makes the buffer the empty playlist.
uint32_t CheckTrailer(uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t Expected_UL, uint32_t Std_UL,
                      uint32_t *pFilling_UL, bool AllOnesIsEmpty_B = true);

} // namespace AncPlaylist_NS
