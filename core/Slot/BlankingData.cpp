// The blanking-data store of a slot.

#include "core/Slot/BlankingData.h"
#include "core/Api/ApiCallGate.h"

#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"

#include <algorithm>
#include <new>
#include <typeinfo>

namespace {
// Word room of a packet in its line.
uint32_t PacketWords(const ZEP_ANCPACKET *pPacket_X) {
  // A packet with 16 user words takes 16 + 7 = 23 words of its line part.
  return static_cast<uint32_t>(pPacket_X->DataCount_UB) + CBlankingData::PACKET_OVERHEAD_WORDS;
}
// Byte allocations keep every buffer aligned for 16-bit and wider words.
uint32_t Aligned(uint32_t Size_UL) { return (Size_UL + 7u) & ~7u; }

// The lowest sample type of a set (bit n: type n), the set not empty.
uint32_t LowestTypeBit(uint64_t Types_ULL) { return static_cast<uint32_t>(__builtin_ctzll(Types_ULL)); }

// Negative counts and sizes become 0: cast as it is, -1 would turn into 4294967295 pools or words.
uint32_t NonNegative(int Value_i) { return Value_i > 0 ? static_cast<uint32_t>(Value_i) : 0u; }

// Takes back what AncAllocatePacketDynamically released: the word array and the record, each with
// the matching delete. Only for heap packets whose pUserData_UW still points at that array; a pool
// packet's memory belongs to its chunk.
void FreeDynamicPacket(ZEP_ANCPACKET *pPacket_X) {
  std::unique_ptr<uint16_t[]> pWords(pPacket_X->pUserData_UW);
  std::unique_ptr<ZEP_ANCPACKET> pRecord(pPacket_X);
}
} // namespace

CBlankingData::CBlankingData() = default;

// The heap packets in mOwnedPackets are raw pointers that no member frees by itself, so a last
// Clear does it. ClearTypes cannot leave early while there are any, because PoolsInUse looks at
// that list first.
CBlankingData::~CBlankingData() {
  std::vector<ZEP_SAMPLETYPE> All;
  for (uint32_t Type_UL = 0; Type_UL < NB_SAMPLE_TYPES; Type_UL++)
    All.push_back(static_cast<ZEP_SAMPLETYPE>(Type_UL));
  Clear(static_cast<ZEP_VIDEOSTANDARD>(NO_STANDARD), 0, All, 0);
}

// Makes the memory of every pool available again without freeing a chunk, and deletes the heap
// packets. The line tables still point at these packets afterwards, so ClearTypes has to put the
// lines back or drop them before anyone reads them.
void CBlankingData::FreePools() {
  // Room records are not erased: the new generation alone makes those of the last frame fail the
  // comparison in AncInsertPacket.
  mGeneration_UL++;
  for (POOL &Pool_X : mPools) {
    for (PACKET_CHUNK &Chunk_X : Pool_X.Packets)
      Chunk_X.Used_UL = 0;
    for (BYTE_CHUNK &Chunk_X : Pool_X.Bytes)
      Chunk_X.Used_UL = 0;
    // Allocation starts again at the first chunk. Left where they were, the indexes would hide the
    // emptied chunks before them, and PoolsInUse would report the pool as used.
    Pool_X.PacketChunk_sz = 0;
    Pool_X.ByteChunk_sz = 0;
  }
  // Each packet is in the list once, since AncInsertPacket searches it before adding; a second
  // entry would be a double delete here.
  for (ZEP_ANCPACKET *pPacket_X : mOwnedPackets)
    FreeDynamicPacket(pPacket_X);
  mOwnedPackets.clear();
}

bool CBlankingData::PoolsInUse() const {
  if (!mOwnedPackets.empty())
    return true;
  // Allocation moves on to a pool's next chunk only once the current one is
  // full: with both indexes at 0 only the first chunks may be in use.
  for (const POOL &Pool_X : mPools)
    if (Pool_X.PacketChunk_sz != 0 || Pool_X.ByteChunk_sz != 0 ||
        (!Pool_X.Packets.empty() && Pool_X.Packets[0].Used_UL != 0) ||
        (!Pool_X.Bytes.empty() && Pool_X.Bytes[0].Used_UL != 0))
      return true;
  return false;
}

// Turns the list into the bit set ClearTypes works on: types 0 and 3 give binary 1001. A type
// listed twice sets the same bit, and one out of range is skipped before the shift.
uint32_t CBlankingData::Clear(ZEP_VIDEOSTANDARD Standard, int Double, const std::vector<ZEP_SAMPLETYPE> &SampleTypes,
                              int PoolCount) {
  uint64_t Listed_ULL = 0;
  for (ZEP_SAMPLETYPE Type_E : SampleTypes) {
    uint32_t Type_UL = static_cast<uint32_t>(Type_E);
    if (Type_UL < NB_SAMPLE_TYPES)
      Listed_ULL |= 1ull << Type_UL;
  }
  return ClearTypes(Standard, Double, Listed_ULL, PoolCount);
}

// Resets the store in a fixed order: pools, then the tables if the standard changed, then each
// sample type by what it needs. A type built but no longer listed is dropped, one built and listed
// gets only its changed lines back, and one newly listed gets a full copy of the template.
uint32_t CBlankingData::ClearTypes(ZEP_VIDEOSTANDARD Standard, int Double, uint64_t SampleTypes_ULL, int PoolCount) {
  static_assert(NB_SAMPLE_TYPES < 64, "one bit a sample type");
  // The mask shifts by NB_SAMPLE_TYPES, which is defined only below 64: hence the assertion above.
  const uint64_t Listed_ULL = SampleTypes_ULL & ((1ull << NB_SAMPLE_TYPES) - 1);
  const uint32_t Pools_UL = NonNegative(PoolCount);
  // Nothing to put back: the tables, pools and room records stay as they are.
  if (static_cast<uint32_t>(Standard) == mStandard_UL && Listed_ULL == mBuiltTypes_ULL && mChangedTypes_ULL == 0 &&
      Pools_UL == mPools.size() && !PoolsInUse())
    return ZEPERR_NOERROR;
  FreePools();
  // The packets a read cursor may point at were just handed back, so cursors of the earlier count
  // must not match any more.
  ++mEdits_ULL;
  // Only a different pool count gives the chunks up; with the same count they serve the next
  // frame.
  if (Pools_UL != mPools.size()) {
    mPools.clear();
    mPools.resize(Pools_UL);
  }
  const uint32_t Standard_UL = static_cast<uint32_t>(Standard);
  // Every table was copied from the old standard's template, so all go. With the built and changed
  // sets at 0, the drop and restore loops below find nothing and the last loop builds each listed
  // type.
  if (Standard_UL != mStandard_UL) {
    mTemplate.clear();
    for (auto &Table : mLines)
      Table.clear();
    for (auto &Changed : mChangedLines)
      Changed.clear();
    mBuiltTypes_ULL = 0;
    mChangedTypes_ULL = 0;
    mStandard_UL = Standard_UL;
    mNbLines_UL = 0;
    mLineSize_UL = 0;
    mHancCapacity_UL = 0;
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X =
        Standard_UL < NB_ZEP_VIDEOSTANDARDS ? GetVideoStdCharacteristic(Standard_UL, 0, 0) : nullptr;
    if (pRow_X) {
      mNbLines_UL = pRow_X->TotalLines;
      // Room of a vertical blanking line: line 1 is in every standard's
      // blanking (a line number of 0 would give no room at all).
      mLineSize_UL = NonNegative(AncLineSize(Standard_UL, 1, 0, 0));
      if (Double)
        mLineSize_UL *= 2;
      mHancCapacity_UL = NonNegative(AncLineSize(Standard_UL, 1, 1, 0));
      // An untouched line: both parts empty with their full room, no VBI line, and the changed
      // flag at 0. Restoring a line copies this record over it.
      const LINE_RECORD Line_X{{mHancCapacity_UL, 0, nullptr, nullptr},
                               {mLineSize_UL, 0, nullptr, nullptr},
                               nullptr,
                               mLineSize_UL,
                               0};
      // Line n is at index n - 1, as GetLine and NextLineInUse expect.
      mTemplate.assign(mNbLines_UL, Line_X);
    } else {
      // No lines for an unknown standard: mNbLines_UL stays 0, so GetLine refuses every line
      // number.
      mStandard_UL = NO_STANDARD;
    }
  }
  // The pools are taken back: the lines of a sample type not listed would
  // point into memory the next frame reuses, so they are dropped (its calls
  // answer 6) until a later Clear lists it. Only the sample types whose
  // tables change are visited.
  for (uint64_t Drop_ULL = mBuiltTypes_ULL & ~Listed_ULL; Drop_ULL != 0; Drop_ULL &= Drop_ULL - 1) {
    // Each round handles the lowest bit and the loop step clears it. Built 1011 and listed 0010
    // leave 1001: type 0, then type 3. The set is not 0 inside the loop, as LowestTypeBit
    // requires.
    const uint32_t Type_UL = LowestTypeBit((Drop_ULL));
    // An empty table makes GetLine return null for every line of this type.
    mLines[Type_UL].clear();
    mChangedLines[Type_UL].clear();
  }
  // The tables that already hold this standard's lines: only those changed
  // since differ from the template.
  for (uint64_t Restore_ULL = mChangedTypes_ULL & mBuiltTypes_ULL & Listed_ULL; Restore_ULL != 0;
       Restore_ULL &= Restore_ULL - 1) {
    const uint32_t Type_UL = LowestTypeBit((Restore_ULL));
    std::vector<LINE_RECORD> &Table = mLines[Type_UL];
    std::vector<uint32_t> &Changed = mChangedLines[Type_UL];
    // The copy also sets Changed_UL back to 0, so that the line is listed again at its next
    // change.
    for (uint32_t Index_UL : Changed)
      Table[Index_UL] = mTemplate[Index_UL];
    Changed.clear();
  }
  // Listed 0110 with 0010 already built leaves 0100: only type 2 is copied.
  for (uint64_t Build_ULL = Listed_ULL & ~mBuiltTypes_ULL; Build_ULL != 0; Build_ULL &= Build_ULL - 1) {
    const uint32_t Type_UL = LowestTypeBit((Build_ULL));
    mLines[Type_UL] = mTemplate;
    // A line is listed at most once between two Clears, so room for one entry per line means
    // ListChanged does not have to grow the list during a frame.
    mChangedLines[Type_UL].reserve(mTemplate.size());
    mChangedLines[Type_UL].clear();
  }
  // Set only now: the three loops above compare against the sets of the previous Clear.
  mBuiltTypes_ULL = Listed_ULL;
  mChangedTypes_ULL = 0;
  return ZEPERR_NOERROR;
}

// Called by MarkChanged for a line whose flag is still 0; setting it here keeps the line from
// being listed twice. pLine_X must point into this sample type's own table, because the index is
// its distance from the table's start.
void CBlankingData::ListChanged(ZEP_SAMPLETYPE SampleType, LINE_RECORD *pLine_X) {
  pLine_X->Changed_UL = 1;
  mChangedTypes_ULL |= 1ull << static_cast<uint32_t>(SampleType);
  std::vector<LINE_RECORD> &Table = mLines[static_cast<uint32_t>(SampleType)];
  mChangedLines[static_cast<uint32_t>(SampleType)].push_back(static_cast<uint32_t>(pLine_X - Table.data()));
}

// Gives the next unused packet of the pool, moving past full chunks and adding one when all are
// full. On return PacketChunk_sz is the chunk the packet came from, which
// AncAllocatePacketFromPool relies on to find its room record.
ZEP_ANCPACKET *CBlankingData::TakePacket(POOL &Pool_X) {
  while (Pool_X.PacketChunk_sz < Pool_X.Packets.size() &&
         Pool_X.Packets[Pool_X.PacketChunk_sz].Used_UL == PACKETS_PER_CHUNK)
    Pool_X.PacketChunk_sz++;
  if (Pool_X.PacketChunk_sz == Pool_X.Packets.size()) {
    // A new chunk's packets start as zeros, never as what the heap held.
    std::unique_ptr<ZEP_ANCPACKET[]> pChunk(new (std::nothrow) ZEP_ANCPACKET[PACKETS_PER_CHUNK]());
    std::unique_ptr<PACKET_ROOM[]> pRooms(new (std::nothrow) PACKET_ROOM[PACKETS_PER_CHUNK]());
    if (!pChunk || !pRooms)
      return nullptr;
    // Growing the vector moves the owning pointers, not the arrays, so packets already linked into
    // lines keep their addresses.
    Pool_X.Packets.push_back({std::move(pChunk), 0, std::move(pRooms)});
  }
  PACKET_CHUNK &Chunk_X = Pool_X.Packets[Pool_X.PacketChunk_sz];
  return &Chunk_X.pPackets_X[Chunk_X.Used_UL++];
}

// Finds the chunk whose address range holds the packet; the room record has the same index in the
// parallel array. The addresses are compared as integers because the packet may lie outside all
// these arrays, as a heap packet does.
CBlankingData::PACKET_ROOM *CBlankingData::RoomOf(const ZEP_ANCPACKET *pPacket_X) {
  const uintptr_t At_p = reinterpret_cast<uintptr_t>(pPacket_X);
  for (POOL &Pool_X : mPools)
    for (PACKET_CHUNK &Chunk_X : Pool_X.Packets) {
      const uintptr_t First_p = reinterpret_cast<uintptr_t>(Chunk_X.pPackets_X.get());
      if (At_p >= First_p && At_p < First_p + PACKETS_PER_CHUNK * sizeof(ZEP_ANCPACKET))
        return &Chunk_X.pRooms_X[(At_p - First_p) / sizeof(ZEP_ANCPACKET)];
    }
  return nullptr;
}

// Carves a block from the current chunk, or from the first later one with enough room. What is
// left in a chunk passed over stays unused until the next Clear: with 8 bytes left, a request for
// 10, rounded up to 16, moves on. The bytes are not cleared.
unsigned char *CBlankingData::TakeBytes(POOL &Pool_X, uint32_t Size_UL) {
  Size_UL = Aligned(Size_UL);
  while (Pool_X.ByteChunk_sz < Pool_X.Bytes.size() &&
         Pool_X.Bytes[Pool_X.ByteChunk_sz].Size_UL - Pool_X.Bytes[Pool_X.ByteChunk_sz].Used_UL < Size_UL)
    Pool_X.ByteChunk_sz++;
  if (Pool_X.ByteChunk_sz == Pool_X.Bytes.size()) {
    // A request larger than the usual chunk gets a chunk of its own size: 40000 bytes make a chunk
    // of 40000, not 32768.
    uint32_t ChunkSize_UL = std::max<uint32_t>(BYTES_PER_CHUNK, Size_UL);
    std::unique_ptr<unsigned char[]> pChunk(new (std::nothrow) unsigned char[ChunkSize_UL]);
    if (!pChunk)
      return nullptr;
    Pool_X.Bytes.push_back({std::move(pChunk), ChunkSize_UL, 0});
  }
  BYTE_CHUNK &Chunk_X = Pool_X.Bytes[Pool_X.ByteChunk_sz];
  unsigned char *pBytes_UB = Chunk_X.pBytes_UB.get() + Chunk_X.Used_UL;
  // Sizes are multiples of 8, so the next block starts aligned as well.
  Chunk_X.Used_UL += Size_UL;
  return pBytes_UB;
}

uint32_t CBlankingData::AncAllocatePacketFromPool(unsigned char DataCount, ZEP_ANCPACKET **ppPacket, int Pool) {
  ZEP_OPERATION;
  if (Pool < 0 || static_cast<uint32_t>(Pool) >= mPools.size()) {
    ZEP_ERROR("Invalid pool index received");
    return ZEPERR_BADARG;
  }
  if (!ppPacket) {
    ZEP_ERROR("Invalid pNbAncPackets pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  *ppPacket = nullptr;
  POOL &Pool_X = mPools[static_cast<uint32_t>(Pool)];
  ZEP_ANCPACKET *pPacket_X = TakePacket(Pool_X);
  uint16_t *pWords_UW = nullptr;
  if (pPacket_X && DataCount != 0) {
    // Two bytes a user word and two for the checksum: 16 words ask for 34 bytes and take 40. A
    // count of 0 takes none and leaves the word pointer null.
    pWords_UW = reinterpret_cast<uint16_t *>(TakeBytes(Pool_X, DataCount * 2u + 2u));
    // The packet already taken stays counted in its chunk until the next Clear.
    if (!pWords_UW)
      pPacket_X = nullptr;
  }
  if (!pPacket_X) {
    ZEP_ERROR("Cannot allocate internal ANC packet structure");
    return ZEPERR_NOTENOUGHRESOURCE;
  }
  // Identifiers, flags and reserved fields are the caller's to set: a
  // packet taken again keeps what it held.
  pPacket_X->Dynamic_B = 0;
  pPacket_X->DataCount_UB = DataCount;
  pPacket_X->pUserData_UW = pWords_UW;
  // TakePacket left the packet's chunk current.
  PACKET_CHUNK &Chunk_X = Pool_X.Packets[Pool_X.PacketChunk_sz];
  // Notes the words and count given out, so that AncInsertPacket can tell when the count was
  // raised beyond them.
  Chunk_X.pRooms_X[pPacket_X - Chunk_X.pPackets_X.get()] = {pWords_UW, mGeneration_UL, DataCount};
  *ppPacket = pPacket_X;
  return ZEPERR_NOERROR;
}

// The packet belongs to the caller until AncInsertPacket is given it; one that is not inserted is
// in no store's list, and no Clear frees it.
uint32_t CBlankingData::AncAllocatePacketDynamically(unsigned char DataCount, ZEP_ANCPACKET **ppPacket) {
  if (!ppPacket)
    return ZEPERR_INVALIDPOINTER;
  std::unique_ptr<ZEP_ANCPACKET> pRecord(new (std::nothrow) ZEP_ANCPACKET{});
  // Room for the largest count and its checksum: a count the program raises
  // after the allocation still stays inside the words.
  std::unique_ptr<uint16_t[]> pWords(new (std::nothrow) uint16_t[MAX_DATA_COUNT_WORDS]());
  // If only one of the two allocations succeeded, its unique_ptr frees it on this return.
  if (!pRecord || !pWords)
    return ZEPERR_NOTENOUGHRESOURCE;
  pRecord->DataCount_UB = DataCount;
  pRecord->pUserData_UW = pWords.release();
  // AncInsertPacket takes ownership by this flag, so it must stay set.
  pRecord->Dynamic_B = 1;
  *ppPacket = pRecord.release();
  return ZEPERR_NOERROR;
}


// Any value of InHANC other than 0 counts the HANC part, -1 included; AncRemovePacket reads -1 as
// both parts.
uint32_t CBlankingData::AncGetNbPackets(int Line, ZEP_SAMPLETYPE SampleType, int InHANC, int *pCount) {
  LINE_RECORD *pLine_X = GetLine(Line, SampleType);
  if (!pLine_X)
    return ZEPERR_BADARG;
  if (!pCount)
    return ZEPERR_INVALIDPOINTER;
  *pCount = static_cast<int>(InHANC ? pLine_X->Hanc_X.Count_UL : pLine_X->Vanc_X.Count_UL);
  return ZEPERR_NOERROR;
}


// Links a packet the caller filled in, into the part its InHANC_B names. The line, the word count,
// the room and the index are checked before anything is linked, so a refused packet leaves the
// list and its room unchanged.
uint32_t CBlankingData::AncInsertPacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, ZEP_ANCPACKET *pPacket) {
  ZEP_OPERATION;
  LINE_RECORD *pLine_X = GetLine(Line, SampleType);
  if (!pLine_X)
    return ZEPERR_BADARG;
  if (!pPacket)
    return ZEPERR_INVALIDPOINTER;
  // Before the checks: a refused insertion also marks the line, which costs one restore at the
  // next Clear and makes read cursors walk again.
  MarkChanged(SampleType, pLine_X);
  // A heap packet belongs to the store from its first insertion on, even
  // when this one is refused.
  if (pPacket->Dynamic_B && std::find(mOwnedPackets.begin(), mOwnedPackets.end(), pPacket) == mOwnedPackets.end())
    mOwnedPackets.push_back(pPacket);
  // A pool packet still on the words it was given may not claim more of them.
  const PACKET_ROOM *pRoom_X = RoomOf(pPacket);
  // A packet allocated for 16 words passes with a count of 10 and is refused with 20. The check
  // applies only while the packet still points at the words of this generation; words the program
  // attached itself have no known size here.
  if (pRoom_X && pRoom_X->Generation_UL == mGeneration_UL && pRoom_X->pWords_UW == pPacket->pUserData_UW &&
      pPacket->pUserData_UW && pPacket->DataCount_UB > pRoom_X->Words_UL) {
    ZEP_ERROR("Packet data count %d is greater than the %u user words allocated to it",
              static_cast<int>(pPacket->DataCount_UB), pRoom_X->Words_UL);
    return ZEPERR_BADARG;
  }
  const bool Hanc_B = pPacket->InHANC_B != 0;
  LINE_SECTION &Section_X = Hanc_B ? pLine_X->Hanc_X : pLine_X->Vanc_X;
  // With 22 words left, a packet of 16 user words, which needs 23, is refused.
  if (Section_X.Capacity_UL < PacketWords(pPacket)) {
    ZEP_ERROR("Stream%d - Line%d - %s : Packet size %d is greater than line capacity %u", static_cast<int>(SampleType),
              Line, Hanc_B ? "H" : "V", static_cast<int>(PacketWords(pPacket)), Section_X.Capacity_UL);
    return ZEPERR_ANCLINEISFULL;
  }
  const int Count_i = static_cast<int>(Section_X.Count_UL);
  // -1 appends, and so does an index equal to the count: with 3 packets, -1 to 3 are valid.
  if (Index < -1 || Index > Count_i) {
    ZEP_ERROR("Invalid PacketIndex_i=%d (NbAncPkt_UL=%d)", Index, Count_i);
    return ZEPERR_BADARG;
  }
  // Linked before the count goes up, since LinkAt compares the index with the old count to
  // recognise the end.
  LinkAt(Section_X, Index == -1 ? Section_X.Count_UL : static_cast<uint32_t>(Index), pPacket);
  Section_X.Count_UL++;
  Section_X.Capacity_UL -= PacketWords(pPacket);
  return ZEPERR_NOERROR;
}

// Only reads, so it marks no line and leaves read cursors valid. For a sample type whose table was
// dropped it returns the first line asked for, as that line is beyond the empty table.
uint32_t CBlankingData::NextLineInUse(ZEP_SAMPLETYPE SampleType, uint32_t Line_UL, uint32_t Last_UL) {
  const uint32_t Type_UL = static_cast<uint32_t>(SampleType);
  if (Type_UL >= NB_SAMPLE_TYPES)
    return Line_UL;
  const std::vector<LINE_RECORD> &Table = mLines[Type_UL];
  for (; Line_UL <= Last_UL; ++Line_UL) {
    if (Line_UL < 1 || Line_UL > Table.size() || Line_UL > mNbLines_UL)
      return Line_UL;
    const LINE_RECORD &Line_X = Table[Line_UL - 1];
    if (Line_X.Hanc_X.Count_UL != 0 || Line_X.Vanc_X.Count_UL != 0 || Line_X.pVbi_UB != nullptr)
      return Line_UL;
  }
  return Last_UL + 1;
}

// Visits the HANC part, then the VANC part: InHANC 1 or 0 limits it to one, any other value such
// as -1 covers both. Index counts within a part, unlike in AncGetPacket, where VANC packets follow
// the HANC ones.
uint32_t CBlankingData::AncRemovePacket(int Line, ZEP_SAMPLETYPE SampleType, int Index, int InHANC,
                                        ZEP_ANCPACKET **ppRemoved) {
  if (ppRemoved)
    *ppRemoved = nullptr;
  LINE_RECORD *pLine_X = GetLine(Line, SampleType);
  if (!pLine_X)
    return ZEPERR_BADARG;
  MarkChanged(SampleType, pLine_X);
  uint32_t Result_UL = ZEPERR_NOERROR;
  for (int Hanc_i = 1; Hanc_i >= 0; Hanc_i--) {
    if ((InHANC == 1 && Hanc_i == 0) || (InHANC == 0 && Hanc_i == 1))
      continue;
    LINE_SECTION &Section_X = Hanc_i ? pLine_X->Hanc_X : pLine_X->Vanc_X;
    if (Index == -1) {
      // Index -1 empties the part without visiting its packets: they keep their old links and are
      // not given in ppRemoved.
      Section_X.pFirst_X = Section_X.pLast_X = nullptr;
      Section_X.Count_UL = 0;
      Section_X.Capacity_UL = Hanc_i ? mHancCapacity_UL : NonNegative(AncLineSize(mStandard_UL, Line, 0, 0));
      Result_UL = ZEPERR_NOERROR;
      continue;
    }
    if (Index < 0 || static_cast<uint32_t>(Index) >= Section_X.Count_UL) {
      Result_UL = ZEPERR_BADARG;
      continue;
    }
    // The index is below the count, so the walk ends on a packet and not on null.
    ZEP_ANCPACKET *pPacket_X = Section_X.pFirst_X;
    for (int Step_i = 0; Step_i < Index; Step_i++)
      pPacket_X = pPacket_X->pNext_X;
    // A packet with no predecessor was the first, one with no successor the last; the section's
    // own pointers take the neighbour's place in those cases.
    if (pPacket_X->pPrevious_X)
      pPacket_X->pPrevious_X->pNext_X = pPacket_X->pNext_X;
    else
      Section_X.pFirst_X = pPacket_X->pNext_X;
    if (pPacket_X->pNext_X)
      pPacket_X->pNext_X->pPrevious_X = pPacket_X->pPrevious_X;
    else
      Section_X.pLast_X = pPacket_X->pPrevious_X;
    // The packet leaves with no links into the line, but its memory stays the store's: a pool
    // packet is reused and an owned heap packet freed at the next Clear, so the caller must not
    // delete it.
    pPacket_X->pPrevious_X = pPacket_X->pNext_X = nullptr;
    Section_X.Count_UL--;
    // The room returned follows from the packet's present count, so that count has to be the one
    // it was inserted with.
    Section_X.Capacity_UL += PacketWords(pPacket_X);
    if (ppRemoved)
      *ppRemoved = pPacket_X;
    Result_UL = ZEPERR_NOERROR;
  }
  return Result_UL;
}

// Without a standard the line size is 0 and there is nothing to give. The buffer belongs to no
// line until VbiInsertLine is called with it, holds arbitrary bytes at first, and is reused after
// the next Clear.
unsigned char *CBlankingData::VbiAllocateLine(int Pool) {
  if (Pool < 0 || static_cast<uint32_t>(Pool) >= mPools.size() || mLineSize_UL == 0)
    return nullptr;
  return TakeBytes(mPools[static_cast<uint32_t>(Pool)], mLineSize_UL);
}

uint32_t CBlankingData::VbiGetLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char **ppData, unsigned *pSize) {
  LINE_RECORD *pLine_X = GetLine(Line, SampleType);
  if (!pLine_X)
    return ZEPERR_BADARG;
  if (!ppData || !pSize)
    return ZEPERR_INVALIDPOINTER;
  *pSize = pLine_X->VbiSize_UL;
  *ppData = pLine_X->pVbi_UB;
  // The size is given even when the line has no VBI data, so a caller answered not found still
  // learns how large a buffer must be.
  return pLine_X->pVbi_UB ? ZEPERR_NOERROR : ZEPERR_NOTFOUND;
}

// Keeps the pointer only: it copies nothing and does not free a buffer it replaces. The data must
// stay valid while the line refers to it and hold the size VbiGetLine reports. Null takes the VBI
// line away.
uint32_t CBlankingData::VbiInsertLine(int Line, ZEP_SAMPLETYPE SampleType, unsigned char *pData) {
  LINE_RECORD *pLine_X = GetLine(Line, SampleType);
  if (!pLine_X)
    return ZEPERR_BADARG;
  MarkChanged(SampleType, pLine_X);
  pLine_X->pVbi_UB = pData;
  return ZEPERR_NOERROR;
}

CBlankingData *ZEPI_SlotBlankingData(IBlankingData *pBlankingData) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // The exact type is required, so an object of a derived class gives null too. The null test
  // comes first because typeid of a dereferenced null pointer throws.
  return pBlankingData && typeid(*pBlankingData) == typeid(CBlankingData) ? static_cast<CBlankingData *>(pBlankingData)
                                                                         : nullptr;
}

// The pool may have to grow its chunk lists, which can throw; the exception ends here and the
// caller sees 0 packets made.
uint32_t ZEPI_BlankingDataInsertNewPackets(CBlankingData *pStore, int Line, ZEP_SAMPLETYPE SampleType, int InHANC,
                                           uint32_t Index, unsigned char DataCount, uint32_t Count,
                                           ZEP_ANCPACKET **ppPackets) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    return pStore && ppPackets
               ? pStore->AncInsertNewPackets(Line, SampleType, InHANC != 0, Index, DataCount, Count, ppPackets)
               : 0;
  } catch (...) {
    return 0;
  }
}

// ppPackets needs an entry for every packet of all lines: counts 2, 0 and 3 fill up to 5 entries
// and return 3, as a line with a count of 0 is made too.
uint32_t ZEPI_BlankingDataAppendNewPacketLines(CBlankingData *pStore, int FirstLine, ZEP_SAMPLETYPE SampleType,
                                               int InHANC, unsigned char DataCount, uint32_t NbLines,
                                               const uint8_t *pCounts, ZEP_ANCPACKET **ppPackets) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    return pStore && pCounts && ppPackets ? pStore->AncAppendNewPacketLines(FirstLine, SampleType, InHANC != 0,
                                                                            DataCount, NbLines, pCounts, ppPackets)
                                          : 0;
  } catch (...) {
    return 0;
  }
}

uint32_t ZEPI_BlankingDataLinePackets(CBlankingData *pStore, int FirstLine, ZEP_SAMPLETYPE SampleType,
                                      uint32_t NbLines, ZEPI_LINE_PACKETS *pLines) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return pStore && pLines ? pStore->AncLinePackets(FirstLine, SampleType, NbLines, pLines) : 0;
}
