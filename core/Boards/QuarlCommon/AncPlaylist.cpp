#include "core/Boards/QuarlCommon/AncPlaylist.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "ZephrinHD_Anc.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "playlists are written with the host's word order");

namespace AncPlaylist_NS {

namespace {

constexpr uint32_t MALFORMED = 13;
constexpr uint32_t LINE_FULL = 30;
constexpr uint32_t NO_ROOM = 31;
constexpr uint32_t BAD_ANC = 32;
constexpr uint32_t PACKET_FIXED_BYTES = 14;

uint16_t Word(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutWord(uint8_t *p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLong(uint8_t *p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t Long(const uint8_t *p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

bool IsPacketStart(const uint8_t *p, uint32_t Left_UL) {
  return Left_UL >= 6 && Word(p) == 0 && Word(p + 2) >= 1020 && Word(p + 4) >= 1020;
}
bool IsHeader(uint16_t w) { return (w & 0x8000) != 0 && w != 0xFFFF; }

} // namespace

uint32_t Demux(const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t Filling_UL, const DEMUX_CONTEXT &C_X,
               IPlaylistSink &Sink_X, uint32_t *pLastLine_UL) {
  ZEP_HELPER;
  const int Playlist_i = static_cast<int>(C_X.Playlist_UL);
  if (Filling_UL < HEADER_BYTES || Filling_UL > Size_UL) {
    ZEP_ERROR("Invalid data at %08xh in playlist%d", 0u, Playlist_i);
    return MALFORMED;
  }
  // A playlist ends where its header says when that lies within what was
  // filled: a looped-back transmit buffer is delivered whole.
  const uint32_t Declared_UL = Long(pBuffer_UB);
  if (Declared_UL >= HEADER_BYTES && Declared_UL < Filling_UL)
    Filling_UL = Declared_UL;
  uint32_t Pos_UL = HEADER_BYTES, n = Filling_UL - HEADER_BYTES;
  uint32_t Line_UL = 0;
  bool Context_B = false, Hanc_B = false;
  // The packet at Pos_UL was seen to start right when its predecessor was
  // checked: not checked again.
  bool Started_B = false;
  while (n > 0) {
    const uint8_t *p = pBuffer_UB + Pos_UL;
    if (n < 2) {
      ZEP_ERROR("Invalid data at %08xh in playlist%d", Pos_UL, Playlist_i);
      return MALFORMED;
    }
    const uint16_t w = Word(p);
    if (IsHeader(w)) {
      if (n < 4) {
        ZEP_ERROR("Invalid data at %08xh in playlist%d", Pos_UL, Playlist_i);
        return MALFORMED;
      }
      Line_UL = w & 0x7FF;
      if (C_X.ValidLine && !C_X.ValidLine(Line_UL)) {
        ZEP_ERROR("Invalid line number at %08xh in playlist%d", Pos_UL, Playlist_i);
        return MALFORMED;
      }
      if (pLastLine_UL)
        *pLastLine_UL = Line_UL;
      if (w & 0x2000) {
        if (C_X.TenBitVbi_B && !(w & 0x1000)) {
          ZEP_ERROR("VBI 10-bits incoherence between property and playlist flag in playlist%d", Playlist_i);
          return MALFORMED;
        }
        if (C_X.TraceNewLines_B)
          DBG_INFO("New VBI line %d detected at %08xh -> get it", static_cast<int>(Line_UL), Pos_UL);
        if (n < C_X.VbiLineBytes_UL + 4) {
          ZEP_ERROR("Invalid data at %08xh in playlist%d (remaining buffer size too small for a new VBI line)", Pos_UL,
                    Playlist_i);
          return MALFORMED;
        }
        if (uint32_t Error_UL = Sink_X.OnVbiLine(Line_UL, p + 4, C_X.VbiLineBytes_UL))
          return Error_UL;
        Pos_UL += 4 + C_X.VbiLineBytes_UL;
        n -= 4 + C_X.VbiLineBytes_UL;
        Context_B = false;
        continue;
      }
      Hanc_B = (w & 0x4000) != 0;
      if (C_X.TraceNewLines_B)
        DBG_INFO("New HANC line %d detected at %08xh -> get it", static_cast<int>(Line_UL), Pos_UL);
      Context_B = true;
      Pos_UL += 4;
      n -= 4;
      continue;
    }
    if (w == 0xFFFF) {
      Context_B = false;
      Pos_UL += 2;
      n -= 2;
      continue;
    }
    if (!Context_B) {
      ZEP_ERROR("Invalid data at %08xh in playlist%d (out of line context)", Pos_UL, Playlist_i);
      return MALFORMED;
    }
    if (n < PACKET_FIXED_BYTES) {
      ZEP_ERROR("Invalid data at %08xh in playlist%d (remaining buffer size too small to contain an ANC packet)",
                Pos_UL, Playlist_i);
      return MALFORMED;
    }
    if (!Started_B && !IsPacketStart(p, n)) {
      ZEP_ERROR("Invalid data at %08xh in playlist%d", Pos_UL, Playlist_i);
      return MALFORMED;
    }
    Started_B = false;
    const uint8_t Dc_UB = static_cast<uint8_t>(Word(p + 10) & 0xFF);
    const uint32_t Packet_UL = PACKET_FIXED_BYTES + 2u * Dc_UB;
    // What follows a packet is a header or another packet; anything else
    // means the count was wrong and the line cannot be trusted.
    if (n >= Packet_UL + 2) {
      const uint8_t *pNext = p + Packet_UL;
      const uint32_t After_UL = n - Packet_UL;
      const uint16_t Next_UW = Word(pNext);
      Started_B = !IsHeader(Next_UW) && Next_UW != 0xFFFF;
      if (Started_B && !IsPacketStart(pNext, After_UL)) {
        Started_B = false;
        DBG_WARN("ANC corrupted data found. All ANC data from this line[%u] will be discarded", Line_UL);
        Pos_UL += 2;
        n -= 2;
        // Any line header ends the search too: an application's playlist
        // carries the line's byte size in the header's second word, and a
        // VBI line's samples follow its header.
        while (n >= 3) {
          const uint8_t *q = pBuffer_UB + Pos_UL;
          if (IsPacketStart(q, n) || (n >= 6 && IsHeader(Word(q)) && Word(q + 2) == 0 && Word(q + 4) == 0) ||
              (IsHeader(Word(q)) && n >= 4))
            break;
          Pos_UL += 2;
          n = n >= 2 ? n - 2 : 0;
        }
        // A tail left by the search is walked like any other word.
        continue;
      }
    }
    if (C_X.TraceNewLines_B)
      DBG_INFO("New ANC packet : DID=%02xh DC=%02xh detected at %08xh",
               static_cast<uint32_t>(Word(p + 6) & 0xFF), static_cast<uint32_t>(Dc_UB), Pos_UL);
    // The packet is traced as met before its count is found to run past the
    // playlist; nothing is taken from the pool for it.
    if (n < Packet_UL) {
      ZEP_ERROR("Invalid data at %08xh in playlist%d (remaining buffer size too small for target ANC data count)",
                Pos_UL, Playlist_i);
      return MALFORMED;
    }
    if (uint32_t Error_UL = Sink_X.OnAncPacket(Line_UL, Hanc_B, static_cast<uint8_t>(Word(p + 6)),
                                               static_cast<uint8_t>(Word(p + 8)), Dc_UB, p + 12))
      return Error_UL;
    Pos_UL += Packet_UL;
    n -= Packet_UL;
  }
  return 0;
}

namespace {

// One packet as 16-bit words into pOut: its byte count.
inline uint32_t EncodeWords(uint8_t Did_UB, uint8_t Sdid_UB, uint8_t Dc_UB, const uint16_t *pUdw_UW,
                            uint8_t *pOut_UB) {
  const uint16_t Did_UW = GL_pParityAndNotParityBits[Did_UB];
  const uint16_t Sdid_UW = GL_pParityAndNotParityBits[Sdid_UB];
  const uint16_t Dc_UW = GL_pParityAndNotParityBits[Dc_UB];
  // 0x000, 0x3FF, 0x3FF, DID, SDID, DC in two stores.
  const uint64_t Flag_ULL = 0x3FFull << 16 | 0x3FFull << 32 | static_cast<uint64_t>(Did_UW) << 48;
  const uint32_t Ids_UL = static_cast<uint32_t>(Sdid_UW) | static_cast<uint32_t>(Dc_UW) << 16;
  std::memcpy(pOut_UB, &Flag_ULL, 8);
  std::memcpy(pOut_UB + 8, &Ids_UL, 4);
  // The checksum is the 9-bit sum of the words from DID on: bits above the
  // ninth of each word fall out of the sum's low nine bits, so the 10-bit
  // words are summed whole.
  uint32_t Sum_UL = static_cast<uint32_t>(Did_UW) + Sdid_UW + Dc_UW;
  const uint32_t Dc_UL = Dc_UB;
  uint8_t *pWords_UB = pOut_UB + 12;
  uint32_t i = 0;
  constexpr uint64_t TEN_BITS = 0x03FF03FF03FF03FFull, LANES = 0x0001000100010001ull;
#if defined(__SSE2__)
  // Eight words at a time (the playlist is little-endian, as the host): the
  // masked words are stored as they are and summed lane by lane; only the
  // sum's low nine bits count, so the lanes may wrap.
  if (Dc_UL >= 8) {
    const __m128i Ten_X = _mm_set1_epi16(0x3FF);
    __m128i Sums_X = _mm_setzero_si128();
    for (; i + 8 <= Dc_UL; i += 8) {
      const __m128i Words_X =
          _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pUdw_UW + i)), Ten_X);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(pWords_UB + 2 * i), Words_X);
      Sums_X = _mm_add_epi16(Sums_X, Words_X);
    }
    Sums_X = _mm_add_epi16(Sums_X, _mm_srli_si128(Sums_X, 8));
    Sums_X = _mm_add_epi16(Sums_X, _mm_srli_si128(Sums_X, 4));
    Sums_X = _mm_add_epi16(Sums_X, _mm_srli_si128(Sums_X, 2));
    Sum_UL += static_cast<uint32_t>(_mm_cvtsi128_si32(Sums_X)); // the lanes above count for nothing
  }
#else
  // Eight words at a time (the playlist is little-endian, as the host): the
  // masked words are stored as they are; the two halves added lane by lane
  // (each lane at most 0x7FE), the multiply gathers the sum of the four
  // lanes (at most 0x1FF8) in the top lane.
  for (; i + 8 <= Dc_UL; i += 8) {
    uint64_t Low_ULL, High_ULL;
    std::memcpy(&Low_ULL, pUdw_UW + i, 8);
    std::memcpy(&High_ULL, pUdw_UW + i + 4, 8);
    Low_ULL &= TEN_BITS;
    High_ULL &= TEN_BITS;
    std::memcpy(pWords_UB + 2 * i, &Low_ULL, 8);
    std::memcpy(pWords_UB + 2 * i + 8, &High_ULL, 8);
    Sum_UL += static_cast<uint32_t>(((Low_ULL + High_ULL) * LANES) >> 48);
  }
#endif
  for (; i + 4 <= Dc_UL; i += 4) {
    uint64_t Four_ULL;
    std::memcpy(&Four_ULL, pUdw_UW + i, 8);
    Four_ULL &= TEN_BITS;
    std::memcpy(pWords_UB + 2 * i, &Four_ULL, 8);
    Sum_UL += static_cast<uint32_t>((Four_ULL * LANES) >> 48);
  }
  for (; i < Dc_UL; ++i) {
    const uint16_t v = static_cast<uint16_t>(pUdw_UW[i] & 0x3FF);
    PutWord(pWords_UB + 2 * i, v);
    Sum_UL += v;
  }
  uint16_t Check_UW = static_cast<uint16_t>(Sum_UL & 0x1FF);
  if ((Check_UW & 0x100) == 0)
    Check_UW |= 0x200; // bit 9 is the inverse of bit 8
  PutWord(pOut_UB + 12 + 2u * Dc_UL, Check_UW);
  return PACKET_FIXED_BYTES + 2u * Dc_UL;
}

} // namespace

uint32_t EncodePacket(const ANC_PACKET &P_X, uint8_t *pOut_UB) {
  return EncodeWords(P_X.Did_UB, P_X.Sdid_UB, P_X.Dc_UB, P_X.pWords_UW != nullptr ? P_X.pWords_UW : P_X.pUdw_UW,
                     pOut_UB);
}

namespace {

// A playlist being written: every write is checked against the capacity.
struct CWriter {
  uint8_t *pBuffer_UB;
  uint32_t Capacity_UL;
  uint32_t Size_UL;
  // Bytes the record of Bytes_UL needs at the current position, padding and
  // the end marker included.
  bool Fits(uint32_t Bytes_UL) const {
    uint32_t Pad_UL = Size_UL % 4 == 2 ? 2 : 0;
    return static_cast<uint64_t>(Size_UL) + Pad_UL + 4 + Bytes_UL + 4 <= Capacity_UL;
  }
  void Align() {
    if (Size_UL % 4 == 2) {
      PutWord(pBuffer_UB + Size_UL, 0xFFFF);
      Size_UL += 2;
    }
  }
};

} // namespace

uint32_t Mux(uint8_t *pBuffer_UB, uint32_t Capacity_UL, uint32_t First_UL, uint32_t Last_UL, bool TenBitVbi_B,
             IPlaylistSource &Source_X, uint32_t *pSize_UL) {
  if (pBuffer_UB == nullptr || Capacity_UL < EMPTY_PLAYLIST_BYTES)
    return NO_ROOM;
  CWriter W_X{pBuffer_UB, Capacity_UL, HEADER_BYTES};
  PutLong(pBuffer_UB + 4, 0);
  uint32_t Result_UL = 0;
  static thread_local ANC_PACKET TL_Packet_X;
  static thread_local uint8_t TL_pRecord_UB[0x10000 + 4];
  // The thread's buffers are looked up once, not for every packet.
  ANC_PACKET &Packet_X = TL_Packet_X;
  uint8_t *const pRecord_UB = TL_pRecord_UB;
  auto PutPackets = [&](uint32_t Line_UL, bool Hanc_B, uint16_t Flags_UW) -> uint32_t {
    uint32_t Bytes_UL = 0;
    const ZEP_ANCPACKET *pFirst_X = nullptr;
    if (Source_X.TakeLine(Line_UL, Hanc_B, &pFirst_X)) {
      // The line's packets at once, written in place behind the record's
      // header while they fit before the end marker; the record is counted
      // on when one does not, to tell a full line from a full playlist.
      if (pFirst_X == nullptr)
        return 0;
      const uint32_t Head_UL = W_X.Size_UL + (W_X.Size_UL % 4 == 2 ? 2 : 0);
      const uint64_t Room_ULL = static_cast<uint64_t>(Head_UL) + 8 <= Capacity_UL ? Capacity_UL - Head_UL - 8 : 0;
      bool Fits_B = true;
      for (const ZEP_ANCPACKET *p = pFirst_X; p != nullptr; p = p->pNext_X) {
        const uint8_t Dc_UB = p->pUserData_UW != nullptr ? p->DataCount_UB : 0;
        const uint32_t Need_UL = PACKET_FIXED_BYTES + 2u * Dc_UB;
        if (Bytes_UL + Need_UL > 0xFFFF)
          return LINE_FULL;
        Fits_B = Fits_B && Bytes_UL + Need_UL <= Room_ULL;
        if (Fits_B)
          EncodeWords(p->DID_UB, p->SDID_UB, Dc_UB, p->pUserData_UW, pBuffer_UB + Head_UL + 4 + Bytes_UL);
        Bytes_UL += Need_UL;
      }
      if (!Fits_B)
        return NO_ROOM;
      W_X.Align();
      PutWord(pBuffer_UB + W_X.Size_UL, static_cast<uint16_t>(Line_UL | Flags_UW));
      PutWord(pBuffer_UB + W_X.Size_UL + 2, static_cast<uint16_t>(Bytes_UL));
      W_X.Size_UL += 4 + Bytes_UL;
      return 0;
    }
    for (;;) {
      Packet_X.pWords_UW = nullptr;
      if (!Source_X.TakePacket(Line_UL, Hanc_B, &Packet_X))
        break;
      uint32_t Need_UL = PACKET_FIXED_BYTES + 2u * Packet_X.Dc_UB;
      if (Bytes_UL + Need_UL > 0xFFFF)
        return LINE_FULL;
      Bytes_UL += EncodePacket(Packet_X, pRecord_UB + Bytes_UL);
    }
    if (Bytes_UL == 0)
      return 0;
    if (!W_X.Fits(Bytes_UL))
      return NO_ROOM;
    W_X.Align();
    PutWord(pBuffer_UB + W_X.Size_UL, static_cast<uint16_t>(Line_UL | Flags_UW));
    PutWord(pBuffer_UB + W_X.Size_UL + 2, static_cast<uint16_t>(Bytes_UL));
    std::memcpy(pBuffer_UB + W_X.Size_UL + 4, pRecord_UB, Bytes_UL);
    W_X.Size_UL += 4 + Bytes_UL;
    return 0;
  };
  for (uint32_t Line_UL = First_UL; Line_UL <= Last_UL && Result_UL == 0; ++Line_UL) {
    Line_UL = Source_X.NextLineInUse(Line_UL, Last_UL);
    if (Line_UL > Last_UL)
      break;
    Result_UL = PutPackets(Line_UL, true, 0xC000);
    if (Result_UL != 0)
      break;
    uint32_t VbiBytes_UL = 0;
    const uint8_t *pVbi_UB = Source_X.VbiLine(Line_UL, &VbiBytes_UL);
    if (pVbi_UB != nullptr && VbiBytes_UL <= 0xFFFF) {
      if (!W_X.Fits(VbiBytes_UL)) {
        Result_UL = NO_ROOM;
        break;
      }
      W_X.Align();
      PutWord(pBuffer_UB + W_X.Size_UL, static_cast<uint16_t>(Line_UL | (TenBitVbi_B ? 0xB000 : 0xA000)));
      PutWord(pBuffer_UB + W_X.Size_UL + 2, static_cast<uint16_t>(VbiBytes_UL));
      std::memcpy(pBuffer_UB + W_X.Size_UL + 4, pVbi_UB, VbiBytes_UL);
      W_X.Size_UL += 4 + VbiBytes_UL;
      continue;
    }
    Result_UL = PutPackets(Line_UL, false, 0x8000);
  }
  PutLong(pBuffer_UB + W_X.Size_UL, END_MARKER);
  W_X.Size_UL += 4;
  PutLong(pBuffer_UB, W_X.Size_UL);
  if (pSize_UL)
    *pSize_UL = W_X.Size_UL;
  return Result_UL;
}

uint32_t WriteEmptyPlaylist(uint8_t *pBuffer_UB, uint32_t Size_UL) {
  if (pBuffer_UB == nullptr || Size_UL < EMPTY_PLAYLIST_BYTES)
    return 0;
  PutLong(pBuffer_UB, EMPTY_PLAYLIST_BYTES);
  PutLong(pBuffer_UB + 4, 0);
  PutLong(pBuffer_UB + 8, END_MARKER);
  return EMPTY_PLAYLIST_BYTES;
}

uint32_t PlaylistIdxToSampleType(int32_t Index_i, int32_t LevelB_i) {
  ZEP_OPERATION;
  static const uint32_t pPlain_UL[16] = {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 12, 13, 6, 7, 14, 15};
  static const uint32_t pLevelB_UL[16] = {0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15};
  if (Index_i < 0 || Index_i > 15) {
    ZEP_ERROR("Invalid playlist index %d", static_cast<int>(Index_i));
    return 0xFFFFFFFF;
  }
  return LevelB_i ? pLevelB_UL[Index_i] : pPlain_UL[Index_i];
}

uint32_t PlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t PlaylistType_UL) {
  ZEP_REPORT_AS("SDI_AncPlaylistIdxToBufQDataType");
  static const uint32_t pType1_UL[16] = {1, 2, 4, 5, 7, 8, 10, 11, 7, 8, 19, 20, 10, 11, 22, 23};
  static const uint32_t pType2_UL[16] = {1, 2, 13, 14, 4, 5, 16, 17, 7, 8, 19, 20, 10, 11, 22, 23};
  if (Index_UL > 15) {
    ZEP_ERROR("Invalid playlist index %d", static_cast<int>(Index_UL));
    return 0xFFFFFFFF;
  }
  return PlaylistType_UL == 2 ? pType2_UL[Index_UL] : pType1_UL[Index_UL];
}

uint32_t PlaylistCount(uint32_t Links_UL, bool LevelB_B) {
  uint32_t Count_UL = Links_UL < 2 ? 2 : Links_UL == 4 ? 8 : 4;
  return LevelB_B ? 2 * Count_UL : Count_UL;
}

uint32_t ForwardPlaylistCount(uint32_t Type_UL, uint32_t Interface_UL) {
  const bool Quad_B = Is4kMergedInterface(Interface_UL) || Is4KCoupledStream(Type_UL);
  const bool Coupled_B = IsCoupledStream(Type_UL);
  if (Is3GLevelBInterface(Interface_UL) || Is3GOver2HDLinks(Interface_UL, 0, 0))
    return Quad_B ? 16 : Coupled_B ? 8 : 4;
  return Quad_B ? 8 : Coupled_B ? 4 : 2;
}

bool AncBufferTypePosition(uint32_t BufferType_UL, uint32_t *pPosition_UL, uint32_t *pDataType_UL) {
  // The sixteen ANC buffer types in position order, with their data types.
  static const uint32_t pTypes_UL[16][2] = {{2, 2},   {3, 1},   {4, 5},   {5, 4},   {7, 8},   {8, 7},
                                            {10, 11}, {11, 10}, {14, 14}, {15, 13}, {16, 17}, {17, 16},
                                            {18, 20}, {19, 19}, {20, 23}, {21, 22}};
  for (uint32_t t = 0; t < 16; ++t)
    if (pTypes_UL[t][0] == BufferType_UL) {
      *pPosition_UL = t;
      *pDataType_UL = pTypes_UL[t][1];
      return true;
    }
  return false;
}

uint32_t ExpectedTrailerCode(uint32_t t, uint32_t Family_UL, uint32_t SubIndex_UL) {
  static const uint32_t pBase_UL[16] = {4, 5, 6, 7, 20, 21, 22, 23, 32, 33, 34, 35, 48, 49, 50, 51};
  static const uint32_t pPaired_UL[16] = {8, 10, 12, 14, 24, 26, 28, 30, 36, 38, 40, 42, 52, 54, 56, 58};
  if (t > 15)
    return 0xFFFFFFFE;
  return Family_UL == 1 ? pPaired_UL[t] + (SubIndex_UL == 1 ? 1 : 0) : pBase_UL[t];
}

uint32_t CheckTrailer(uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t Expected_UL, uint32_t Std_UL,
                      uint32_t *pFilling_UL, bool AllOnesIsEmpty_B) {
  ZEP_HELPER;
  if (pBuffer_UB == nullptr || Size_UL < 12)
    return BAD_ANC;
  const uint32_t d = Long(pBuffer_UB);
  const uint32_t At_UL = d == 0 ? 4 : d;
  // The trailer must lie inside the buffer the board sized.
  if (static_cast<uint64_t>(At_UL) + 8 > Size_UL) {
    ZEP_ERROR("Invalid ANC playlist size (%u bytes in a %u-byte buffer)", d, Size_UL);
    return BAD_ANC;
  }
  const uint32_t Code_UL = Long(pBuffer_UB + At_UL);
  if (AllOnesIsEmpty_B && Code_UL == 0xFFFFFFFF) {
    *pFilling_UL = WriteEmptyPlaylist(pBuffer_UB, Size_UL);
    return 0;
  }
  if (Code_UL != Expected_UL || Long(pBuffer_UB + At_UL + 4) != Std_UL) {
    ZEP_ERROR("Invalid ANC playlist trailer {%u, %u} at byte %u ({%u, %u} expected)", Code_UL,
              Long(pBuffer_UB + At_UL + 4), At_UL, Expected_UL, Std_UL);
    return BAD_ANC;
  }
  *pFilling_UL = d;
  return 0;
}

} // namespace AncPlaylist_NS
