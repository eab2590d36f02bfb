#pragma once
// The parsed ancillary packets and VBI lines of one slot: per sample type and
// line a HANC and a VANC packet list (each with its remaining room in words)
// and one VBI line. Packets and line buffers are carved from pools of large
// chunks that Clear hands back all at once and keeps for the next frame, so
// that a stream allocates its chunks once and no more per slot.
//
// Thread class: used by one thread at a time (the one holding the slot).

#include "core/Api/ZephrinHD_Internal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CBlankingData : public IBlankingData {
public:
  enum : uint32_t {
    NB_SAMPLE_TYPES = 48, // at most 64: one bit a type
    NO_STANDARD = 55,
    PACKETS_PER_CHUNK = 1024,
    BYTES_PER_CHUNK = 32768,
    // Words a packet takes beyond its user words: flag, identifiers, count, checksum.
    PACKET_OVERHEAD_WORDS = 7,
    // The largest data count and the checksum.
    MAX_DATA_COUNT_WORDS = 256
  };

  CBlankingData();
  ~CBlankingData() override;
  CBlankingData(const CBlankingData &) = delete;
  CBlankingData &operator=(const CBlankingData &) = delete;

  uint32_t Clear(ZEP_VIDEOSTANDARD Standard, int Double, const std::vector<ZEP_SAMPLETYPE> &SampleTypes,
                 int PoolCount) override;
  // Clear with the sample types as a set (bit n: type n; types from
  // NB_SAMPLE_TYPES on are ignored). A store the last use left as Clear made
  // it (same standard, types and pools, nothing changed or taken from a
  // pool) is left alone: a slot whose frame nobody touched costs nothing.
  uint32_t ClearTypes(ZEP_VIDEOSTANDARD Standard, int Double, uint64_t SampleTypes_ULL, int PoolCount);
  uint32_t AncAllocatePacketFromPool(unsigned char DataCount, ZEP_ANCPACKET **ppPacket, int Pool) override;
  uint32_t AncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int *pCount) override;
  uint32_t AncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int InHANC, int *pCount) override;
  uint32_t AncGetPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET **ppPacket) override;
  uint32_t AncInsertPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET *pPacket) override;
  uint32_t AncRemovePacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, int InHANC,
                           ZEP_ANCPACKET **ppRemoved) override;
  unsigned char *VbiAllocateLine(int Pool) override;
  uint32_t VbiGetLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char **ppData, unsigned *pSize) override;
  uint32_t VbiInsertLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char *pData) override;
  int GetTotalNumberOfLines() override { return static_cast<int>(mNbLines_UL); }

  // A packet and its words on the heap, freed by the next Clear once it was
  // inserted (the legacy stream-level allocation).
  static uint32_t AncAllocatePacketDynamically(unsigned char DataCount, ZEP_ANCPACKET **ppPacket);

  // The playlist codec's way in and out, one lookup of the line each:
  // - AncAppendPacket: a packet from pool 0 with room for UdwRoom_UB user
  //   words (none: the caller points pUserData_UW at its own words), DC
  //   and HANC flag set, put at the end of the HANC or VANC part of a line.
  //   0 with *ppPacket null and nothing changed when the pool, the line or
  //   the line's room is missing (the general calls then tell why); the
  //   pool's error when it is exhausted.
  // - AncTakeFirstPacket: the first packet of the HANC or VANC part of a
  //   line, removed as AncRemovePacket removes it; null when there is none.
  uint32_t AncAppendPacket(int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B, unsigned char DataCount,
                           unsigned char UdwRoom_UB, ZEP_ANCPACKET **ppPacket);
  ZEP_ANCPACKET *AncTakeFirstPacket(int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B);
  // - AncTakeSection: every packet of the HANC or VANC part of a line at
  //   once, removed from the line: the first, the others after it through
  //   pNext_X (the last one's is null, as the first one's pPrevious_X);
  //   null when there is none. The packets stay linked so that the caller
  //   walks them without coming back to the store.
  ZEP_ANCPACKET *AncTakeSection(int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B);
  // The first line from Line_UL to Last_UL with a packet or a VBI line of
  // the sample type; Last_UL + 1 when there is none. A line outside the
  // store counts as in use (its calls tell what is wrong with it).
  uint32_t NextLineInUse(ZEP_SAMPLETYPE SampleType, uint32_t Line_UL, uint32_t Last_UL);
  // The audio embedder's way in, one lookup of the line for a line's
  // packets: Count_UL packets from pool 0, each with room for DataCount user
  // words (DC and HANC flag set, all else zero), put at Index_UL to
  // Index_UL + Count_UL - 1 of the HANC or VANC part of a line (the part's
  // count appends) and given in ppPackets. The packets made: fewer than
  // Count_UL (none with the line unchanged) when the pool, the line, the
  // index or the line's room is missing or the pool is exhausted (the
  // general calls then tell why).
  uint32_t AncInsertNewPackets(int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B, uint32_t Index_UL,
                               unsigned char DataCount, uint32_t Count_UL, ZEP_ANCPACKET **ppPackets);
  // The same for lines in a row, one call for all: pCounts_UB[i] new packets
  // appended to the HANC or VANC part of line FirstLine + i, for i below
  // NbLines_UL. Whole lines only: the lines made, from the first; it stops
  // at the first line whose packets do not all fit in its room and the
  // current pool chunks (that line unchanged: AncInsertNewPackets then
  // makes what it can). Their packets in ppPackets, line after line.
  uint32_t AncAppendNewPacketLines(int FirstLine, ZEP_SAMPLETYPE SampleType, bool Hanc_B, unsigned char DataCount,
                                   uint32_t NbLines_UL, const uint8_t *pCounts_UB, ZEP_ANCPACKET **ppPackets);

  // The packets of NbLines lines in a row from FirstLine, as
  // ZEPI_BlankingDataLinePackets gives them: the lines given.
  uint32_t AncLinePackets(int FirstLine, ZEP_SAMPLETYPE SampleType, uint32_t NbLines, ZEPI_LINE_PACKETS *pLines);

  uint32_t GetVideoStandard() const { return mStandard_UL; }
  // Room of a VBI line in bytes (doubled for 10-bit samples).
  uint32_t GetVbiLineSize() const { return mLineSize_UL; }

private:
  struct LINE_SECTION {
    uint32_t Capacity_UL;
    uint32_t Count_UL;
    ZEP_ANCPACKET *pFirst_X;
    ZEP_ANCPACKET *pLast_X;
  };
  struct LINE_RECORD {
    LINE_SECTION Hanc_X;
    LINE_SECTION Vanc_X;
    unsigned char *pVbi_UB;
    uint32_t VbiSize_UL;
    // Changed since the last Clear (listed in mChangedLines).
    uint32_t Changed_UL;
  };
  // The user words a packet was given by AncAllocatePacketFromPool, kept
  // beside it: a count the program raises afterwards would have the
  // playlist writer read past them. Valid only for the Clear it was made in.
  struct PACKET_ROOM {
    const uint16_t *pWords_UW;
    uint32_t Generation_UL;
    uint32_t Words_UL;
  };
  struct PACKET_CHUNK {
    std::unique_ptr<ZEP_ANCPACKET[]> pPackets_X;
    uint32_t Used_UL;
    std::unique_ptr<PACKET_ROOM[]> pRooms_X;
  };
  struct BYTE_CHUNK {
    std::unique_ptr<unsigned char[]> pBytes_UB;
    uint32_t Size_UL;
    uint32_t Used_UL;
  };
  struct POOL {
    // Chunks are kept from one Clear to the next: allocation comes from the
    // current chunk, then from the next one, and a chunk is added only when
    // the frame needs more than all of them hold.
    std::vector<PACKET_CHUNK> Packets;
    std::vector<BYTE_CHUNK> Bytes;
    size_t PacketChunk_sz = 0;
    size_t ByteChunk_sz = 0;
  };

  LINE_RECORD *GetLine(int Line, ZEP_SAMPLETYPE SampleType) {
    const uint32_t Type_UL = static_cast<uint32_t>(SampleType);
    if (Line < 1 || static_cast<uint32_t>(Line) > mNbLines_UL || Type_UL >= NB_SAMPLE_TYPES)
      return nullptr;
    std::vector<LINE_RECORD> &Table = mLines[Type_UL];
    if (static_cast<uint32_t>(Line) > Table.size())
      return nullptr;
    return &Table[static_cast<uint32_t>(Line) - 1];
  }
  // A line about to change: Clear puts it back from the template.
  void MarkChanged(ZEP_SAMPLETYPE SampleType, LINE_RECORD *pLine_X) {
    ++mEdits_ULL;
    if (!pLine_X->Changed_UL)
      ListChanged(SampleType, pLine_X);
  }
  void ListChanged(ZEP_SAMPLETYPE SampleType, LINE_RECORD *pLine_X);
  // The HANC or VANC part of a line with a packet to take, marked changed;
  // null when the line is outside the store or the part is empty.
  LINE_SECTION *SectionToTake(int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B) {
    LINE_RECORD *pLine_X = GetLine(Line, SampleType);
    if (!pLine_X)
      return nullptr;
    LINE_SECTION &Section_X = Hanc_B ? pLine_X->Hanc_X : pLine_X->Vanc_X;
    if (Section_X.Count_UL == 0 || Section_X.pFirst_X == nullptr)
      return nullptr;
    MarkChanged(SampleType, pLine_X);
    return &Section_X;
  }
  // Links a packet into a line part: at its end, or at Index_UL (its
  // count: the end). The count and room are the caller's.
  static void LinkLast(LINE_SECTION &Section_X, ZEP_ANCPACKET *pPacket_X) {
    pPacket_X->pPrevious_X = Section_X.pLast_X;
    pPacket_X->pNext_X = nullptr;
    if (Section_X.pLast_X)
      Section_X.pLast_X->pNext_X = pPacket_X;
    else
      Section_X.pFirst_X = pPacket_X;
    Section_X.pLast_X = pPacket_X;
  }
  static void LinkAt(LINE_SECTION &Section_X, uint32_t Index_UL, ZEP_ANCPACKET *pPacket_X) {
    if (Index_UL >= Section_X.Count_UL) {
      LinkLast(Section_X, pPacket_X);
      return;
    }
    ZEP_ANCPACKET *pAt_X = Section_X.pFirst_X;
    for (uint32_t Step_UL = 0; Step_UL < Index_UL; Step_UL++)
      pAt_X = pAt_X->pNext_X;
    pPacket_X->pNext_X = pAt_X;
    pPacket_X->pPrevious_X = pAt_X->pPrevious_X;
    if (pAt_X->pPrevious_X)
      pAt_X->pPrevious_X->pNext_X = pPacket_X;
    else
      Section_X.pFirst_X = pPacket_X;
    pAt_X->pPrevious_X = pPacket_X;
  }
  // New packets appended in one pass to the parts of lines in a row from
  // pLine_X, pCounts_UB[i] to line i, when the pool's current chunks hold
  // all of them (none made otherwise): the lines made, up to the first
  // line without room for its packets (that line unchanged).
  uint32_t AppendInCurrentChunks(LINE_RECORD *pLine_X, bool Hanc_B, ZEP_SAMPLETYPE SampleType,
                                 unsigned char DataCount, uint32_t NbLines_UL, const uint8_t *pCounts_UB,
                                 ZEP_ANCPACKET **ppPackets);
  // A new packet of the pool, not yet linked.
  static void SetNewPacket(ZEP_ANCPACKET *pPacket_X, unsigned char DataCount, uint16_t *pWords_UW, bool Hanc_B) {
    *pPacket_X = ZEP_ANCPACKET{};
    pPacket_X->DataCount_UB = DataCount;
    pPacket_X->pUserData_UW = pWords_UW;
    pPacket_X->InHANC_B = Hanc_B ? 1 : 0;
  }
  ZEP_ANCPACKET *TakePacket(POOL &Pool_X);
  // The room record of a pool packet; null for a packet of no pool.
  PACKET_ROOM *RoomOf(const ZEP_ANCPACKET *pPacket_X);
  unsigned char *TakeBytes(POOL &Pool_X, uint32_t Size_UL);
  void FreePools();
  // A packet, user words or a heap packet was taken since the last Clear.
  bool PoolsInUse() const;

  std::array<std::vector<LINE_RECORD>, NB_SAMPLE_TYPES> mLines;
  // Per sample type, the lines changed since the last Clear: only those are
  // put back, so a slot reset costs what the frame used, not every line.
  std::array<std::vector<uint32_t>, NB_SAMPLE_TYPES> mChangedLines;
  // Sample types whose table holds the current standard's lines (bit n:
  // type n), and those with lines listed in mChangedLines.
  uint64_t mBuiltTypes_ULL = 0;
  uint64_t mChangedTypes_ULL = 0;
  std::vector<POOL> mPools;
  // Counts the Clears: room records of an earlier one are stale.
  uint32_t mGeneration_UL = 1;
  // Counts the changes of the lines' packet lists (every line marked
  // changed, every Clear that puts lines back): a read cursor of an earlier
  // count is stale.
  uint64_t mEdits_ULL = 1;
  // Packets allocated dynamically and inserted: freed at the next Clear.
  std::vector<ZEP_ANCPACKET *> mOwnedPackets;
  uint32_t mNbLines_UL = 0;
  uint32_t mStandard_UL = NO_STANDARD;
  uint32_t mLineSize_UL = 0;
  uint32_t mHancCapacity_UL = 0;
  std::vector<LINE_RECORD> mTemplate;

public:
  // One line of one sample type, looked up once for a run of appends to
  // its HANC and VANC parts (the playlist decoder's packets come line by
  // line). Valid until the next Clear; a new cursor per run.
  struct ANC_LINE_CURSOR {
    int Line_i = 0; // 0: none looked up yet (no line 0 in any store)
    ZEP_SAMPLETYPE SampleType_E = ZEP_SAMPLETYPE(0);
    LINE_RECORD *pLine_X = nullptr; // null: the line is outside the store
  };
  // AncAppendPacket through a cursor, which is moved to the line first
  // when it is on another one: the same results.
  uint32_t AncAppendPacketAt(ANC_LINE_CURSOR &Cursor_X, int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B,
                             unsigned char DataCount, unsigned char UdwRoom_UB, ZEP_ANCPACKET **ppPacket);

  // The last packet a reader was given, kept by the reader (a program reads
  // a line's packets in order: the next one is that packet's successor,
  // with no walk from the line's first packet). Stale once the store
  // changed; a reader with a stale or empty cursor walks from the start.
  struct ANC_READ_CURSOR {
    const LINE_RECORD *pLine_X = nullptr;
    uint32_t Index_UL = 0;
    uint64_t Edits_ULL = 0; // 0: empty (the store counts from 1)
    ZEP_ANCPACKET *pPacket_X = nullptr;
  };
  // AncGetPacket through a read cursor, which it leaves on the packet it
  // gives: the same results.
  uint32_t AncGetPacketAt(ANC_READ_CURSOR &Cursor_X, int Line, ZEP_SAMPLETYPE SampleType, int Index,
                          ZEP_ANCPACKET **ppPacket);
};

// The codec's calls are made for every packet of a frame: inline.
inline uint32_t CBlankingData::AncAppendPacket(int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B,
                                               unsigned char DataCount, unsigned char UdwRoom_UB,
                                               ZEP_ANCPACKET **ppPacket) {
  ANC_LINE_CURSOR Cursor_X;
  return AncAppendPacketAt(Cursor_X, Line, SampleType, Hanc_B, DataCount, UdwRoom_UB, ppPacket);
}

inline uint32_t CBlankingData::AncInsertNewPackets(int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B,
                                                   uint32_t Index_UL, unsigned char DataCount, uint32_t Count_UL,
                                                   ZEP_ANCPACKET **ppPackets) {
  LINE_RECORD *pLine_X = GetLine(Line, SampleType);
  if (!pLine_X || mPools.empty() || Count_UL == 0)
    return 0;
  LINE_SECTION &Section_X = Hanc_B ? pLine_X->Hanc_X : pLine_X->Vanc_X;
  const uint32_t Words_UL = static_cast<uint32_t>(DataCount) + PACKET_OVERHEAD_WORDS;
  const uint32_t Bytes_UL = DataCount != 0 ? (DataCount * 2u + 2u + 7u) & ~7u : 0;
  POOL &Pool_X = mPools[0];
  // The usual run: appended, and within the room of the line and of the
  // current chunks, made in one pass.
  const uint8_t Count_UB = static_cast<uint8_t>(Count_UL);
  if (Index_UL == Section_X.Count_UL && Count_UL == Count_UB &&
      AppendInCurrentChunks(pLine_X, Hanc_B, SampleType, DataCount, 1, &Count_UB, ppPackets) == 1)
    return Count_UL;
  uint32_t Made_UL = 0;
  for (; Made_UL < Count_UL; Made_UL++) {
    if (Section_X.Capacity_UL < Words_UL || Index_UL + Made_UL > Section_X.Count_UL)
      break;
    // The packet and its words from the current chunks when they have room
    // (the pool's own calls move on to the next chunks otherwise).
    ZEP_ANCPACKET *pPacket_X = nullptr;
    if (Pool_X.PacketChunk_sz < Pool_X.Packets.size() &&
        Pool_X.Packets[Pool_X.PacketChunk_sz].Used_UL < PACKETS_PER_CHUNK) {
      PACKET_CHUNK &Chunk_X = Pool_X.Packets[Pool_X.PacketChunk_sz];
      pPacket_X = &Chunk_X.pPackets_X[Chunk_X.Used_UL++];
    } else if ((pPacket_X = TakePacket(Pool_X)) == nullptr) {
      break;
    }
    uint16_t *pWords_UW = nullptr;
    if (Bytes_UL != 0) {
      unsigned char *pBytes_UB = nullptr;
      if (Pool_X.ByteChunk_sz < Pool_X.Bytes.size() &&
          Pool_X.Bytes[Pool_X.ByteChunk_sz].Size_UL - Pool_X.Bytes[Pool_X.ByteChunk_sz].Used_UL >= Bytes_UL) {
        BYTE_CHUNK &Chunk_X = Pool_X.Bytes[Pool_X.ByteChunk_sz];
        pBytes_UB = Chunk_X.pBytes_UB.get() + Chunk_X.Used_UL;
        Chunk_X.Used_UL += Bytes_UL;
      } else if ((pBytes_UB = TakeBytes(Pool_X, Bytes_UL)) == nullptr) {
        break;
      }
      pWords_UW = reinterpret_cast<uint16_t *>(pBytes_UB);
    }
    SetNewPacket(pPacket_X, DataCount, pWords_UW, Hanc_B);
    LinkAt(Section_X, Index_UL + Made_UL, pPacket_X);
    Section_X.Count_UL++;
    Section_X.Capacity_UL -= Words_UL;
    ppPackets[Made_UL] = pPacket_X;
  }
  if (Made_UL != 0)
    MarkChanged(SampleType, pLine_X);
  return Made_UL;
}

inline uint32_t CBlankingData::AppendInCurrentChunks(LINE_RECORD *pLine_X, bool Hanc_B, ZEP_SAMPLETYPE SampleType,
                                                     unsigned char DataCount, uint32_t NbLines_UL,
                                                     const uint8_t *pCounts_UB, ZEP_ANCPACKET **ppPackets) {
  const uint32_t Words_UL = static_cast<uint32_t>(DataCount) + PACKET_OVERHEAD_WORDS;
  const uint32_t Bytes_UL = DataCount != 0 ? (DataCount * 2u + 2u + 7u) & ~7u : 0;
  POOL &Pool_X = mPools[0];
  uint32_t Total_UL = 0;
  for (uint32_t i = 0; i < NbLines_UL; i++)
    Total_UL += pCounts_UB[i];
  if (Total_UL > PACKETS_PER_CHUNK || Pool_X.PacketChunk_sz >= Pool_X.Packets.size() ||
      Pool_X.ByteChunk_sz >= Pool_X.Bytes.size())
    return 0;
  PACKET_CHUNK &Packets_X = Pool_X.Packets[Pool_X.PacketChunk_sz];
  BYTE_CHUNK &Bytes_X = Pool_X.Bytes[Pool_X.ByteChunk_sz];
  if (PACKETS_PER_CHUNK - Packets_X.Used_UL < Total_UL ||
      static_cast<uint64_t>(Total_UL) * Bytes_UL > Bytes_X.Size_UL - Bytes_X.Used_UL)
    return 0;
  // The lines with room for their packets, then all their packets made at
  // once, each linked to its neighbours in the run; each line then takes
  // its own, with no loop on a line's packets.
  uint32_t Lines_UL = 0, Made_UL = 0;
  for (LINE_RECORD *pAt_X = pLine_X; Lines_UL < NbLines_UL; Lines_UL++, pAt_X++) {
    const uint32_t Count_UL = pCounts_UB[Lines_UL];
    if (Count_UL * Words_UL > (Hanc_B ? pAt_X->Hanc_X : pAt_X->Vanc_X).Capacity_UL)
      break;
    Made_UL += Count_UL;
  }
  ZEP_ANCPACKET *pPacket_X = &Packets_X.pPackets_X[Packets_X.Used_UL], *pPrevious_X = nullptr;
  unsigned char *pBytes_UB = Bytes_UL ? Bytes_X.pBytes_UB.get() + Bytes_X.Used_UL : nullptr;
  Packets_X.Used_UL += Made_UL;
  Bytes_X.Used_UL += Made_UL * Bytes_UL;
  for (uint32_t n = 0; n < Made_UL; n++, pPacket_X++, pBytes_UB += Bytes_UL) {
    SetNewPacket(pPacket_X, DataCount, reinterpret_cast<uint16_t *>(pBytes_UB), Hanc_B);
    pPacket_X->pPrevious_X = pPrevious_X;
    pPacket_X->pNext_X = pPacket_X + 1;
    pPrevious_X = pPacket_X;
    ppPackets[n] = pPacket_X;
  }
  for (uint32_t i = 0; i < Lines_UL; i++, pLine_X++) {
    const uint32_t Count_UL = pCounts_UB[i];
    if (Count_UL == 0)
      continue;
    LINE_SECTION &Section_X = Hanc_B ? pLine_X->Hanc_X : pLine_X->Vanc_X;
    ZEP_ANCPACKET *pFirst_X = *ppPackets, *pLast_X = ppPackets[Count_UL - 1];
    ppPackets += Count_UL;
    pFirst_X->pPrevious_X = Section_X.pLast_X;
    *(Section_X.pLast_X ? &Section_X.pLast_X->pNext_X : &Section_X.pFirst_X) = pFirst_X;
    pLast_X->pNext_X = nullptr;
    Section_X.pLast_X = pLast_X;
    Section_X.Count_UL += Count_UL;
    Section_X.Capacity_UL -= Count_UL * Words_UL;
    MarkChanged(SampleType, pLine_X);
  }
  return Lines_UL;
}

inline uint32_t CBlankingData::AncAppendNewPacketLines(int FirstLine, ZEP_SAMPLETYPE SampleType, bool Hanc_B,
                                                       unsigned char DataCount, uint32_t NbLines_UL,
                                                       const uint8_t *pCounts_UB, ZEP_ANCPACKET **ppPackets) {
  LINE_RECORD *pLine_X = GetLine(FirstLine, SampleType);
  if (!pLine_X || mPools.empty())
    return 0;
  // Lines past the store's end are never reached.
  const size_t End_sz = std::min<size_t>(mNbLines_UL, mLines[static_cast<uint32_t>(SampleType)].size());
  const uint32_t Room_UL = static_cast<uint32_t>(End_sz) - static_cast<uint32_t>(FirstLine) + 1;
  const uint32_t Lines_UL = NbLines_UL < Room_UL ? NbLines_UL : Room_UL;
  // All the lines' packets at once when the current chunks hold them, else
  // line by line up to the chunks' end.
  const uint32_t Made_UL = AppendInCurrentChunks(pLine_X, Hanc_B, SampleType, DataCount, Lines_UL, pCounts_UB,
                                                 ppPackets);
  if (Made_UL != 0)
    return Made_UL;
  uint32_t Line_UL = 0;
  for (; Line_UL < Lines_UL; Line_UL++, pLine_X++) {
    if (AppendInCurrentChunks(pLine_X, Hanc_B, SampleType, DataCount, 1, pCounts_UB + Line_UL, ppPackets) != 1)
      break;
    ppPackets += pCounts_UB[Line_UL];
  }
  return Line_UL;
}

inline ZEP_ANCPACKET *CBlankingData::AncTakeFirstPacket(int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B) {
  LINE_SECTION *pSection_X = SectionToTake(Line, SampleType, Hanc_B);
  if (!pSection_X)
    return nullptr;
  LINE_SECTION &Section_X = *pSection_X;
  ZEP_ANCPACKET *pPacket_X = Section_X.pFirst_X;
  Section_X.pFirst_X = pPacket_X->pNext_X;
  if (pPacket_X->pNext_X)
    pPacket_X->pNext_X->pPrevious_X = nullptr;
  else
    Section_X.pLast_X = nullptr;
  pPacket_X->pPrevious_X = pPacket_X->pNext_X = nullptr;
  Section_X.Count_UL--;
  Section_X.Capacity_UL += static_cast<uint32_t>(pPacket_X->DataCount_UB) + PACKET_OVERHEAD_WORDS;
  return pPacket_X;
}

// Made for every packet the decoder meets, the store's share kept in line
// with the caller.
__attribute__((always_inline)) inline uint32_t
CBlankingData::AncAppendPacketAt(ANC_LINE_CURSOR &Cursor_X, int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B,
                                 unsigned char DataCount, unsigned char UdwRoom_UB, ZEP_ANCPACKET **ppPacket) {
  *ppPacket = nullptr;
  if (Line != Cursor_X.Line_i || SampleType != Cursor_X.SampleType_E) {
    Cursor_X.Line_i = Line;
    Cursor_X.SampleType_E = SampleType;
    Cursor_X.pLine_X = GetLine(Line, SampleType);
  }
  LINE_RECORD *pLine_X = Cursor_X.pLine_X;
  if (!pLine_X || mPools.empty())
    return ZEPERR_NOERROR;
  LINE_SECTION &Section_X = Hanc_B ? pLine_X->Hanc_X : pLine_X->Vanc_X;
  const uint32_t Words_UL = static_cast<uint32_t>(DataCount) + PACKET_OVERHEAD_WORDS;
  if (Section_X.Capacity_UL < Words_UL)
    return ZEPERR_NOERROR;
  ZEP_ANCPACKET *pPacket_X = nullptr;
  POOL &Pool_X = mPools[0];
  if (UdwRoom_UB == 0 && Pool_X.PacketChunk_sz < Pool_X.Packets.size() &&
      Pool_X.Packets[Pool_X.PacketChunk_sz].Used_UL < PACKETS_PER_CHUNK) {
    PACKET_CHUNK &Chunk_X = Pool_X.Packets[Pool_X.PacketChunk_sz];
    pPacket_X = &Chunk_X.pPackets_X[Chunk_X.Used_UL++];
    *pPacket_X = ZEP_ANCPACKET{};
  } else if (uint32_t Error_UL = AncAllocatePacketFromPool(UdwRoom_UB, &pPacket_X, 0)) {
    return Error_UL;
  }
  pPacket_X->DataCount_UB = DataCount;
  pPacket_X->InHANC_B = Hanc_B ? 1 : 0;
  MarkChanged(SampleType, pLine_X);
  LinkLast(Section_X, pPacket_X);
  Section_X.Count_UL++;
  Section_X.Capacity_UL -= Words_UL;
  *ppPacket = pPacket_X;
  return ZEPERR_NOERROR;
}

inline ZEP_ANCPACKET *CBlankingData::AncTakeSection(int Line, ZEP_SAMPLETYPE SampleType, bool Hanc_B) {
  LINE_SECTION *pSection_X = SectionToTake(Line, SampleType, Hanc_B);
  if (!pSection_X)
    return nullptr;
  LINE_SECTION &Section_X = *pSection_X;
  ZEP_ANCPACKET *pFirst_X = Section_X.pFirst_X;
  uint32_t Words_UL = 0;
  for (const ZEP_ANCPACKET *pPacket_X = pFirst_X; pPacket_X != nullptr; pPacket_X = pPacket_X->pNext_X)
    Words_UL += static_cast<uint32_t>(pPacket_X->DataCount_UB) + PACKET_OVERHEAD_WORDS;
  Section_X.pFirst_X = Section_X.pLast_X = nullptr;
  Section_X.Count_UL = 0;
  Section_X.Capacity_UL += Words_UL;
  return pFirst_X;
}

inline uint32_t CBlankingData::AncLinePackets(int FirstLine, ZEP_SAMPLETYPE SampleType, uint32_t NbLines,
                                              ZEPI_LINE_PACKETS *pLines) {
  const LINE_RECORD *pLine_X = GetLine(FirstLine, SampleType);
  if (!pLine_X)
    return 0;
  const size_t End_sz = std::min<size_t>(mNbLines_UL, mLines[static_cast<uint32_t>(SampleType)].size());
  const uint32_t Room_UL = static_cast<uint32_t>(End_sz) - static_cast<uint32_t>(FirstLine) + 1;
  const uint32_t Lines_UL = NbLines < Room_UL ? NbLines : Room_UL;
  for (uint32_t i = 0; i < Lines_UL; i++, pLine_X++)
    pLines[i] = ZEPI_LINE_PACKETS{pLine_X->Hanc_X.pFirst_X, pLine_X->Vanc_X.pFirst_X, pLine_X->Hanc_X.Count_UL,
                                  pLine_X->Vanc_X.Count_UL};
  return Lines_UL;
}

// Asked for every packet the application reads: inline.
inline uint32_t CBlankingData::AncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int *pCount) {
  LINE_RECORD *pLine_X = GetLine(Line, SampleType);
  if (!pLine_X)
    return ZEPERR_BADARG;
  if (!pCount)
    return ZEPERR_INVALIDPOINTER;
  *pCount = static_cast<int>(pLine_X->Hanc_X.Count_UL + pLine_X->Vanc_X.Count_UL);
  return ZEPERR_NOERROR;
}

inline uint32_t CBlankingData::AncGetPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET **ppPacket) {
  ANC_READ_CURSOR Cursor_X;
  return AncGetPacketAt(Cursor_X, Line, SampleType, Index, ppPacket);
}

inline uint32_t CBlankingData::AncGetPacketAt(ANC_READ_CURSOR &Cursor_X, int Line, ZEP_SAMPLETYPE SampleType,
                                              int Index, ZEP_ANCPACKET **ppPacket) {
  LINE_RECORD *pLine_X = GetLine(Line, SampleType);
  if (!pLine_X)
    return ZEPERR_BADARG;
  if (!ppPacket)
    return ZEPERR_INVALIDPOINTER;
  *ppPacket = nullptr;
  uint32_t Index_UL = static_cast<uint32_t>(Index);
  const uint32_t Hanc_UL = pLine_X->Hanc_X.Count_UL;
  if (Index_UL >= Hanc_UL + pLine_X->Vanc_X.Count_UL)
    return ZEPERR_NOTFOUND;
  ZEP_ANCPACKET *pPacket_X;
  // The packet after the cursor's, in the same part of the same line (the
  // first VANC packet is no HANC packet's successor).
  if (Cursor_X.Edits_ULL == mEdits_ULL && Cursor_X.pLine_X == pLine_X && Index_UL == Cursor_X.Index_UL + 1 &&
      Index_UL != Hanc_UL) {
    pPacket_X = Cursor_X.pPacket_X->pNext_X;
  } else {
    pPacket_X = pLine_X->Hanc_X.pFirst_X;
    uint32_t Step_UL = Index_UL;
    if (Index_UL >= Hanc_UL) {
      pPacket_X = pLine_X->Vanc_X.pFirst_X;
      Step_UL -= Hanc_UL;
    }
    while (pPacket_X && Step_UL-- > 0)
      pPacket_X = pPacket_X->pNext_X;
  }
  *ppPacket = pPacket_X;
  if (!pPacket_X) {
    Cursor_X.Edits_ULL = 0;
    return ZEPERR_NOTFOUND;
  }
  Cursor_X = ANC_READ_CURSOR{pLine_X, Index_UL, mEdits_ULL, pPacket_X};
  return ZEPERR_NOERROR;
}
