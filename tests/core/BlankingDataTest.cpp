// The blanking-data store of a slot: line ranges, packet order, line room,
// removal, pools, VBI lines and what Clear keeps.

#include "core/QuietTest.h"
#include "core/Slot/BlankingData.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

const ZEP_VIDEOSTANDARD HD = ZEP_VIDEOSTD_S274M_1080i_50Hz; // 1125 lines, 708 HANC words, 1920 VANC words

std::vector<ZEP_SAMPLETYPE> AllSampleTypes() {
  std::vector<ZEP_SAMPLETYPE> Types;
  for (int t = 0; t < 48; t++)
    Types.push_back(static_cast<ZEP_SAMPLETYPE>(t));
  return Types;
}

class BlankingDataTest : public QuietTest {
protected:
  void SetUp() override {
    QuietTest::SetUp();
    ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, AllSampleTypes(), 1));
  }
  ZEP_ANCPACKET *Packet(uint8_t Did, uint8_t Count, bool Hanc) {
    ZEP_ANCPACKET *p = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, mStore.AncAllocatePacketFromPool(Count, &p, 0));
    if (p) {
      p->DID_UB = Did;
      p->InHANC_B = Hanc ? 1 : 0;
    }
    return p;
  }
  // DIDs of a line in the order AncGetPacket gives them.
  std::vector<int> Dids(int Line, ZEP_SAMPLETYPE Type = ZEP_SAMPLE_Y) {
    std::vector<int> Out;
    int Count = 0;
    EXPECT_EQ(ZEPERR_NOERROR, mStore.AncGetNbPackets(Line, Type, &Count));
    for (int i = 0; i < Count; i++) {
      ZEP_ANCPACKET *p = nullptr;
      EXPECT_EQ(ZEPERR_NOERROR, mStore.AncGetPacket(Line, Type, i, &p));
      Out.push_back(p ? p->DID_UB : -1);
    }
    return Out;
  }
  CBlankingData mStore;
};

TEST_F(QuietTest, BlankingDataWithoutStandardRefusesEveryLine) {
  CBlankingData Store;
  int Count = -1;
  ZEP_ANCPACKET *p = nullptr;
  unsigned char *pLine = nullptr;
  unsigned Size = 0;
  EXPECT_EQ(0, Store.GetTotalNumberOfLines());
  EXPECT_EQ(ZEPERR_BADARG, Store.AncGetNbPackets(1, ZEP_SAMPLE_Y, &Count));
  EXPECT_EQ(ZEPERR_BADARG, Store.AncGetPacket(1, ZEP_SAMPLE_Y, 0, &p));
  EXPECT_EQ(ZEPERR_BADARG, Store.VbiGetLine(1, ZEP_SAMPLE_Y, &pLine, &Size));
  // No pool either.
  EXPECT_EQ(ZEPERR_BADARG, Store.AncAllocatePacketFromPool(4, &p, 0));
  EXPECT_EQ(nullptr, Store.VbiAllocateLine(0));
}

TEST_F(BlankingDataTest, LinesAndSampleTypesOutsideTheStoreAreRefused) {
  EXPECT_EQ(1125, mStore.GetTotalNumberOfLines());
  int Count = 0;
  for (auto [Line, Type] : std::vector<std::pair<int, int>>{{0, 0}, {1126, 0}, {-1, 0}, {1, 48}, {1, -1}})
    EXPECT_EQ(ZEPERR_BADARG, mStore.AncGetNbPackets(Line, static_cast<ZEP_SAMPLETYPE>(Type), &Count))
        << Line << "/" << Type;
  EXPECT_EQ(ZEPERR_NOERROR, mStore.AncGetNbPackets(1125, ZEP_SAMPLE_C_16, &Count));
}

TEST_F(BlankingDataTest, InsertionOrderAndHancBeforeVanc) {
  ZEP_ANCPACKET *a = Packet(0xA1, 1, true), *b = Packet(0xB2, 2, true), *c = Packet(0xC3, 3, true);
  ZEP_ANCPACKET *v = Packet(0x41, 4, false);
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, -1, v)); // VANC first, read last
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, -1, a));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, 0, b));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, 2, c)); // index == count appends
  EXPECT_EQ((std::vector<int>{0xB2, 0xA1, 0xC3, 0x41}), Dids(9));
  int Hanc = 0, Vanc = 0;
  mStore.AncGetNbPackets(9, ZEP_SAMPLE_Y, 1, &Hanc);
  mStore.AncGetNbPackets(9, ZEP_SAMPLE_Y, 0, &Vanc);
  EXPECT_EQ(3, Hanc);
  EXPECT_EQ(1, Vanc);
  // Inserting before the middle packet.
  ZEP_ANCPACKET *d = Packet(0xD4, 0, true);
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, 1, d));
  EXPECT_EQ((std::vector<int>{0xB2, 0xD4, 0xA1, 0xC3, 0x41}), Dids(9));
  // Past the end: 5 and null; a bad insertion index: 6, line unchanged.
  ZEP_ANCPACKET *p = a;
  EXPECT_EQ(ZEPERR_NOTFOUND, mStore.AncGetPacket(9, ZEP_SAMPLE_Y, 5, &p));
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(ZEPERR_NOTFOUND, mStore.AncGetPacket(9, ZEP_SAMPLE_Y, -2, &p));
  EXPECT_EQ(ZEPERR_BADARG, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, 7, Packet(0xEE, 0, true)));
  EXPECT_EQ(ZEPERR_BADARG, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, -2, Packet(0xEE, 0, true)));
  EXPECT_EQ(5u, Dids(9).size());
  // Other lines and sample types are untouched.
  EXPECT_TRUE(Dids(9, ZEP_SAMPLE_C).empty());
  EXPECT_TRUE(Dids(10).empty());
}

// A reader that keeps a cursor reads each packet as a walk from the line's
// first one finds it, whatever changed the store between two reads: the
// step from HANC to VANC, another line or sample type, an insertion before
// the packet read last, its removal, a take, an append, a Clear.
TEST_F(BlankingDataTest, AReadCursorGivesWhatAWalkGivesAfterAnyChange) {
  auto Fill = [&] {
    for (uint8_t Did : {0xA1, 0xA2, 0xA3})
      ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, -1, Packet(Did, 1, true)));
    for (uint8_t Did : {0x41, 0x42})
      ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, -1, Packet(Did, 1, false)));
    ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(9, ZEP_SAMPLE_C, -1, Packet(0xC1, 1, true)));
  };
  CBlankingData::ANC_READ_CURSOR Cursor;
  auto Read = [&](int Line, ZEP_SAMPLETYPE Type, int Index) {
    ZEP_ANCPACKET *pWalk = nullptr, *pCursor = nullptr;
    const uint32_t Walk_UL = mStore.AncGetPacket(Line, Type, Index, &pWalk);
    EXPECT_EQ(Walk_UL, mStore.AncGetPacketAt(Cursor, Line, Type, Index, &pCursor)) << Line << " " << Index;
    EXPECT_EQ(pWalk, pCursor) << Line << " " << Index;
    return pCursor ? pCursor->DID_UB : -1;
  };
  Fill();
  // In order, across the HANC/VANC step, past the end, then on again.
  std::vector<int> Got;
  for (int i = 0; i <= 5; i++)
    Got.push_back(Read(9, ZEP_SAMPLE_Y, i));
  EXPECT_EQ((std::vector<int>{0xA1, 0xA2, 0xA3, 0x41, 0x42, -1}), Got);
  EXPECT_EQ(0xA1, Read(9, ZEP_SAMPLE_Y, 0));
  EXPECT_EQ(0xC1, Read(9, ZEP_SAMPLE_C, 0)); // same index on another table
  EXPECT_EQ(-1, Read(9, ZEP_SAMPLE_C, 1));
  // Changes between two reads in order.
  const std::vector<std::pair<const char *, std::function<void()>>> Changes = {
      {"insert before", [&] { mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, 0, Packet(0xEE, 1, true)); }},
      {"remove read", [&] { mStore.AncRemovePacket(9, ZEP_SAMPLE_Y, 0, 1, nullptr); }},
      {"take first", [&] { mStore.AncTakeFirstPacket(9, ZEP_SAMPLE_Y, true); }},
      {"take section", [&] { mStore.AncTakeSection(9, ZEP_SAMPLE_Y, true); }},
      {"append", [&] {
         ZEP_ANCPACKET *p = nullptr;
         mStore.AncAppendPacket(9, ZEP_SAMPLE_Y, true, 1, 1, &p);
       }},
      {"clear and refill in another order", [&] {
         mStore.Clear(HD, 0, AllSampleTypes(), 1);
         mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, -1, Packet(0xB1, 1, true));
         mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, 0, Packet(0xB2, 1, true));
       }},
  };
  for (const auto &Change : Changes) {
    SCOPED_TRACE(Change.first);
    mStore.Clear(HD, 0, AllSampleTypes(), 1);
    Fill();
    Read(9, ZEP_SAMPLE_Y, 0);
    Change.second();
    for (int i = 1; i <= 5; i++)
      Read(9, ZEP_SAMPLE_Y, i);
  }
}

TEST_F(BlankingDataTest, LineRoomIsCountedInWordsAndGivenBackOnRemoval) {
  // HANC room of 1080i: 708 words; a full packet takes 255 + 7 words.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(5, ZEP_SAMPLE_Y, -1, Packet(1, 255, true)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(5, ZEP_SAMPLE_Y, -1, Packet(2, 255, true)));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_ANCLINEISFULL, mStore.AncInsertPacket(5, ZEP_SAMPLE_Y, -1, Packet(3, 255, true)));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("Stream0 - Line5 - H : Packet size 262 is greater than line capacity 184"));
  EXPECT_EQ((std::vector<int>{1, 2}), Dids(5));
  // 184 words left: exactly 177 user words fit, 178 do not.
  EXPECT_EQ(ZEPERR_ANCLINEISFULL, mStore.AncInsertPacket(5, ZEP_SAMPLE_Y, -1, Packet(4, 178, true)));
  ZEP_ANCPACKET *Last = Packet(5, 177, true);
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(5, ZEP_SAMPLE_Y, -1, Last));
  // Removing gives the room back.
  ZEP_ANCPACKET *pRemoved = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncRemovePacket(5, ZEP_SAMPLE_Y, 0, 1, &pRemoved));
  EXPECT_EQ(1, pRemoved->DID_UB);
  EXPECT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(5, ZEP_SAMPLE_Y, -1, Packet(6, 255, true)));
  // The VANC section has its own room.
  EXPECT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(5, ZEP_SAMPLE_Y, -1, Packet(7, 255, false)));
}

// The playlist codec's one-step calls against the general ones: same order,
// same room, same lines put back by Clear; a line or room they cannot serve
// is left untouched for the general calls to refuse.
TEST_F(BlankingDataTest, AppendAndTakeFirstMatchInsertAndRemove) {
  ZEP_ANCPACKET *p = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(7, ZEP_SAMPLE_C, -1, Packet(1, 10, true)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAppendPacket(7, ZEP_SAMPLE_C, true, 255, 255, &p));
  ASSERT_NE(nullptr, p);
  p->DID_UB = 2;
  EXPECT_EQ(1, p->InHANC_B);
  EXPECT_EQ(255, p->DataCount_UB);
  ASSERT_NE(nullptr, p->pUserData_UW);
  p->pUserData_UW[254] = 0x3FF; // its words are its own
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAppendPacket(7, ZEP_SAMPLE_C, false, 4, 0, &p));
  ASSERT_NE(nullptr, p);
  p->DID_UB = 3;
  EXPECT_EQ(nullptr, p->pUserData_UW); // no room asked: the caller points it at its words
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Dids(7, ZEP_SAMPLE_C));
  int Hanc = 0;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncGetNbPackets(7, ZEP_SAMPLE_C, 1, &Hanc));
  EXPECT_EQ(2, Hanc);

  // HANC room left: 708 - 17 - 262 = 429 words, then 167 after one more full
  // packet: 160 user words fit, 161 do not.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAppendPacket(7, ZEP_SAMPLE_C, true, 255, 0, &p));
  ASSERT_NE(nullptr, p);
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAppendPacket(7, ZEP_SAMPLE_C, true, 161, 0, &p));
  EXPECT_EQ(nullptr, p);
  for (int Line : {0, 1126}) {
    ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAppendPacket(Line, ZEP_SAMPLE_C, true, 1, 1, &p));
    EXPECT_EQ(nullptr, p);
  }
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncGetNbPackets(7, ZEP_SAMPLE_C, 1, &Hanc));
  EXPECT_EQ(3, Hanc);
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(7, ZEP_SAMPLE_C, -1, Packet(4, 160, true)));

  // Taken from the front of their section, the room given back as removal does.
  std::vector<int> Taken;
  while (ZEP_ANCPACKET *t = mStore.AncTakeFirstPacket(7, ZEP_SAMPLE_C, true)) {
    EXPECT_EQ(nullptr, t->pNext_X);
    EXPECT_EQ(nullptr, t->pPrevious_X);
    Taken.push_back(t->DID_UB);
  }
  EXPECT_EQ((std::vector<int>{1, 2, 0, 4}), Taken);
  EXPECT_EQ((std::vector<int>{3}), Dids(7, ZEP_SAMPLE_C));
  EXPECT_EQ(nullptr, mStore.AncTakeFirstPacket(7, ZEP_SAMPLE_C, true));
  EXPECT_EQ(nullptr, mStore.AncTakeFirstPacket(1126, ZEP_SAMPLE_C, false));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(7, ZEP_SAMPLE_C, -1, Packet(5, 255, true)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(7, ZEP_SAMPLE_C, -1, Packet(6, 255, true)));
  EXPECT_EQ(3, mStore.AncTakeFirstPacket(7, ZEP_SAMPLE_C, false)->DID_UB);
  EXPECT_TRUE(Dids(7, ZEP_SAMPLE_C) == (std::vector<int>{5, 6}));

  // A line changed only through these calls is put back by Clear.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAppendPacket(9, ZEP_SAMPLE_Y, false, 1, 1, &p));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, AllSampleTypes(), 1));
  EXPECT_TRUE(Dids(7, ZEP_SAMPLE_C).empty());
  EXPECT_TRUE(Dids(9).empty());

  // The lines the encoder visits: those with a packet in either part or a
  // VBI line; lines outside the store are left for their calls to refuse.
  EXPECT_EQ(1126u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 1, 1125));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAppendPacket(20, ZEP_SAMPLE_Y, false, 1, 1, &p));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAppendPacket(30, ZEP_SAMPLE_Y, true, 1, 1, &p));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.VbiInsertLine(40, ZEP_SAMPLE_Y, mStore.VbiAllocateLine(0)));
  EXPECT_EQ(20u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 1, 1125));
  EXPECT_EQ(20u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 20, 1125));
  EXPECT_EQ(30u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 21, 1125));
  EXPECT_EQ(40u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 31, 1125));
  EXPECT_EQ(40u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 31, 40));
  EXPECT_EQ(40u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 31, 39));
  EXPECT_EQ(1126u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 41, 1125));
  EXPECT_EQ(0u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 0, 1125));
  EXPECT_EQ(1126u, mStore.NextLineInUse(ZEP_SAMPLE_Y, 1126, 2000));
  EXPECT_EQ(26u, mStore.NextLineInUse(ZEP_SAMPLE_C, 21, 25));

  // Without a pool nothing is taken.
  CBlankingData NoPool;
  ASSERT_EQ(ZEPERR_NOERROR, NoPool.Clear(HD, 0, AllSampleTypes(), 0));
  ASSERT_EQ(ZEPERR_NOERROR, NoPool.AncAppendPacket(7, ZEP_SAMPLE_Y, true, 1, 1, &p));
  EXPECT_EQ(nullptr, p);
}

// One packet through the exported call that makes a line's packets at once.
ZEP_ANCPACKET *NewPacket(CBlankingData *pStore, int Line, ZEP_SAMPLETYPE Type, int InHANC, uint32_t Index,
                         unsigned char DataCount) {
  ZEP_ANCPACKET *p = nullptr;
  return ZEPI_BlankingDataInsertNewPackets(pStore, Line, Type, InHANC, Index, DataCount, 1, &p) == 1 ? p : nullptr;
}

TEST_F(BlankingDataTest, NewPacketInOneStepGoesWhereInsertWouldPutIt) {
  // Through the exported calls, as the audio library reaches the store.
  CBlankingData *pStore = ZEPI_SlotBlankingData(&mStore);
  ASSERT_EQ(&mStore, pStore);
  EXPECT_EQ(nullptr, ZEPI_SlotBlankingData(nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(7, ZEP_SAMPLE_C, -1, Packet(1, 10, true)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(7, ZEP_SAMPLE_C, -1, Packet(9, 2, false)));
  ZEP_ANCPACKET *p = NewPacket(pStore, 7, ZEP_SAMPLE_C, 1, 1, 24); // appends
  ASSERT_NE(nullptr, p);
  p->DID_UB = 3;
  EXPECT_EQ(1, p->InHANC_B);
  EXPECT_EQ(24, p->DataCount_UB);
  EXPECT_EQ(0, p->SDID_UB);
  EXPECT_EQ(0u, p->Dynamic_B);
  ASSERT_NE(nullptr, p->pUserData_UW);
  p->pUserData_UW[23] = 0x3FF;
  ASSERT_NE(nullptr, p = NewPacket(pStore, 7, ZEP_SAMPLE_C, 1, 1, 24)); // between
  p->DID_UB = 2;
  ASSERT_NE(nullptr, p = NewPacket(pStore, 7, ZEP_SAMPLE_C, 1, 0, 0)); // first, no words
  p->DID_UB = 0;
  EXPECT_EQ(nullptr, p->pUserData_UW);
  ASSERT_NE(nullptr, p = NewPacket(pStore, 7, ZEP_SAMPLE_C, 0, 0, 1)); // VANC
  p->DID_UB = 8;
  EXPECT_EQ(0, p->InHANC_B);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 8, 9}), Dids(7, ZEP_SAMPLE_C));
  ZEP_ANCPACKET *pLast = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncGetPacket(7, ZEP_SAMPLE_C, 3, &pLast));
  EXPECT_EQ(0x3FF, pLast->pUserData_UW[23]);

  // Refused with the line as it was: past the section's count, a line
  // outside the store, a sample type beyond the store's, no store, no room
  // (708 - 17 - 7 - 2 * 31 = 622 HANC words left before the fill below).
  EXPECT_EQ(nullptr, NewPacket(pStore, 7, ZEP_SAMPLE_C, 1, 5, 1));
  EXPECT_EQ(nullptr, NewPacket(pStore, 0, ZEP_SAMPLE_C, 1, 0, 1));
  EXPECT_EQ(nullptr, NewPacket(pStore, 1126, ZEP_SAMPLE_C, 1, 0, 1));
  EXPECT_EQ(nullptr, NewPacket(pStore, 7, static_cast<ZEP_SAMPLETYPE>(48), 1, 0, 1));
  EXPECT_EQ(nullptr, NewPacket(nullptr, 7, ZEP_SAMPLE_C, 1, 0, 1));
  ASSERT_NE(nullptr, NewPacket(pStore, 7, ZEP_SAMPLE_C, 1, 4, 255));
  ASSERT_NE(nullptr, NewPacket(pStore, 7, ZEP_SAMPLE_C, 1, 5, 100)); // 622 - 262 - 107 = 253 left
  EXPECT_EQ(nullptr, NewPacket(pStore, 7, ZEP_SAMPLE_C, 1, 6, 247));
  ASSERT_NE(nullptr, NewPacket(pStore, 7, ZEP_SAMPLE_C, 1, 6, 246));
  int Hanc = 0;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncGetNbPackets(7, ZEP_SAMPLE_C, 1, &Hanc));
  EXPECT_EQ(7, Hanc);

  // Several in a row, in their order from the index; as many as the room
  // takes when it is short (1 word left on line 7, 708 on line 8), none
  // with a null array.
  ZEP_ANCPACKET *pMade[4] = {};
  EXPECT_EQ(0u, ZEPI_BlankingDataInsertNewPackets(pStore, 7, ZEP_SAMPLE_C, 1, 0, 0, 4, pMade));
  EXPECT_EQ(0u, ZEPI_BlankingDataInsertNewPackets(pStore, 8, ZEP_SAMPLE_C, 1, 0, 24, 4, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(8, ZEP_SAMPLE_C, -1, Packet(9, 2, true)));
  ASSERT_EQ(3u, ZEPI_BlankingDataInsertNewPackets(pStore, 8, ZEP_SAMPLE_C, 1, 0, 200, 4, pMade));
  for (uint8_t k = 0; k < 3; k++)
    pMade[k]->DID_UB = k;
  EXPECT_EQ((std::vector<int>{0, 1, 2, 9}), Dids(8, ZEP_SAMPLE_C));

  // A line changed only through this call is put back by Clear.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, AllSampleTypes(), 1));
  EXPECT_TRUE(Dids(7, ZEP_SAMPLE_C).empty());

  // Without a pool nothing is made.
  CBlankingData NoPool;
  ASSERT_EQ(ZEPERR_NOERROR, NoPool.Clear(HD, 0, AllSampleTypes(), 0));
  EXPECT_EQ(nullptr, NewPacket(&NoPool, 7, ZEP_SAMPLE_C, 1, 0, 1));
}

TEST_F(BlankingDataTest, RunsOfNewPacketsFillLinesAcrossChunkEnds) {
  // 22 packets of 24 words fill a line's HANC part (22 * 31 = 682 of 708
  // words); 60 lines of them pass the end of the first packet chunk. Every
  // packet keeps its own words, in order both ways along its line.
  CBlankingData *pStore = ZEPI_SlotBlankingData(&mStore);
  for (int Line = 1; Line <= 60; Line++)
    for (uint32_t Made = 0; Made < 22;) {
      ZEP_ANCPACKET *pMade[5] = {};
      const uint32_t Count = 22 - Made < 5 ? 22 - Made : 5;
      ASSERT_EQ(Count, ZEPI_BlankingDataInsertNewPackets(pStore, Line, ZEP_SAMPLE_C, 1, Made, 24, Count, pMade));
      for (uint32_t k = 0; k < Count; k++, Made++) {
        pMade[k]->DID_UB = static_cast<uint8_t>(Made);
        for (uint16_t w = 0; w < 24; w++)
          pMade[k]->pUserData_UW[w] = static_cast<uint16_t>(Line * 32 + Made);
      }
    }
  ZEP_ANCPACKET *pMore = nullptr;
  EXPECT_EQ(0u, ZEPI_BlankingDataInsertNewPackets(pStore, 1, ZEP_SAMPLE_C, 1, 22, 24, 1, &pMore)); // full
  for (int Line = 1; Line <= 60; Line++) {
    ZEP_ANCPACKET *p = nullptr, *pLast = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, mStore.AncGetPacket(Line, ZEP_SAMPLE_C, 0, &p));
    EXPECT_EQ(nullptr, p->pPrevious_X);
    for (int k = 0; k < 22; k++, pLast = p, p = p->pNext_X) {
      ASSERT_NE(nullptr, p) << "line " << Line << " packet " << k;
      EXPECT_EQ(k, p->DID_UB);
      EXPECT_EQ(pLast, p->pPrevious_X);
      for (int w = 0; w < 24; w++)
        ASSERT_EQ(Line * 32 + k, p->pUserData_UW[w]) << "line " << Line << " packet " << k;
    }
    EXPECT_EQ(nullptr, p);
  }
}

// A reader's walk of lines in a row: each line's first HANC and VANC packet
// and counts as the general calls give them; the store's last lines and no
// further; nothing for a bad first line or a null pointer.
TEST_F(BlankingDataTest, PacketsOfLinesInARowForAWalk) {
  CBlankingData *pStore = ZEPI_SlotBlankingData(&mStore);
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(11, ZEP_SAMPLE_C, -1, Packet(1, 2, true)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(11, ZEP_SAMPLE_C, -1, Packet(2, 2, true)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(11, ZEP_SAMPLE_C, -1, Packet(3, 2, false)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(12, ZEP_SAMPLE_Y, -1, Packet(4, 2, true)));
  ZEPI_LINE_PACKETS pLines[4] = {};
  ASSERT_EQ(3u, ZEPI_BlankingDataLinePackets(pStore, 10, ZEP_SAMPLE_C, 3, pLines));
  EXPECT_EQ(nullptr, pLines[0].pHanc);
  EXPECT_EQ(0u, pLines[0].NbHanc + pLines[0].NbVanc);
  EXPECT_EQ(2u, pLines[1].NbHanc);
  EXPECT_EQ(1u, pLines[1].NbVanc);
  std::vector<int> Walked;
  for (ZEP_ANCPACKET *p = pLines[1].pHanc; p; p = p->pNext_X)
    Walked.push_back(p->DID_UB);
  for (ZEP_ANCPACKET *p = pLines[1].pVanc; p; p = p->pNext_X)
    Walked.push_back(p->DID_UB);
  EXPECT_EQ(Dids(11, ZEP_SAMPLE_C), Walked);
  // Another sample type's packet is not the C line's.
  EXPECT_EQ(0u, pLines[2].NbHanc + pLines[2].NbVanc);
  EXPECT_EQ(nullptr, pLines[3].pHanc);
  EXPECT_EQ(2u, ZEPI_BlankingDataLinePackets(pStore, 1124, ZEP_SAMPLE_C, 4, pLines));
  for (int Line : {0, 1126})
    EXPECT_EQ(0u, ZEPI_BlankingDataLinePackets(pStore, Line, ZEP_SAMPLE_C, 1, pLines));
  EXPECT_EQ(0u, ZEPI_BlankingDataLinePackets(pStore, 10, static_cast<ZEP_SAMPLETYPE>(48), 1, pLines));
  EXPECT_EQ(0u, ZEPI_BlankingDataLinePackets(nullptr, 10, ZEP_SAMPLE_C, 1, pLines));
  EXPECT_EQ(0u, ZEPI_BlankingDataLinePackets(pStore, 10, ZEP_SAMPLE_C, 1, nullptr));
}

TEST_F(BlankingDataTest, LinesOfNewPacketsInOneCall) {
  CBlankingData *pStore = ZEPI_SlotBlankingData(&mStore);
  ZEP_ANCPACKET *pMade[1400] = {};
  const auto Name = [&](uint32_t Count, int First) {
    for (uint32_t k = 0; k < Count; k++)
      pMade[k]->DID_UB = static_cast<uint8_t>(First + static_cast<int>(k));
  };
  // Appended after what a line holds; a line with no packet is left alone.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(12, ZEP_SAMPLE_C, -1, Packet(99, 2, true)));
  const uint8_t Counts[] = {2, 0, 3, 1};
  ASSERT_EQ(4u, ZEPI_BlankingDataAppendNewPacketLines(pStore, 10, ZEP_SAMPLE_C, 1, 24, 4, Counts, pMade));
  Name(6, 0);
  EXPECT_EQ((std::vector<int>{0, 1}), Dids(10, ZEP_SAMPLE_C));
  EXPECT_TRUE(Dids(11, ZEP_SAMPLE_C).empty());
  EXPECT_EQ((std::vector<int>{99, 2, 3, 4}), Dids(12, ZEP_SAMPLE_C));
  EXPECT_EQ((std::vector<int>{5}), Dids(13, ZEP_SAMPLE_C));
  EXPECT_EQ(1, pMade[5]->InHANC_B);
  EXPECT_EQ(24, pMade[5]->DataCount_UB);
  // Each line's packets linked both ways within their line only.
  ZEP_ANCPACKET *pOld = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncGetPacket(12, ZEP_SAMPLE_C, 0, &pOld));
  EXPECT_EQ(pMade[2], pOld->pNext_X);
  EXPECT_EQ(pOld, pMade[2]->pPrevious_X);
  EXPECT_EQ(pMade[3], pMade[4]->pPrevious_X);
  for (int k : {1, 4, 5})
    EXPECT_EQ(nullptr, pMade[k]->pNext_X) << k;
  for (int k : {0, 5})
    EXPECT_EQ(nullptr, pMade[k]->pPrevious_X) << k;

  // Whole lines only: a line without room for all its packets ends the call
  // and stays as it was (23 * 31 words do not fit in 708), as do the next.
  const uint8_t Short[] = {1, 23, 1};
  ASSERT_EQ(1u, ZEPI_BlankingDataAppendNewPacketLines(pStore, 20, ZEP_SAMPLE_C, 1, 24, 3, Short, pMade));
  EXPECT_EQ(1u, Dids(20, ZEP_SAMPLE_C).size());
  EXPECT_TRUE(Dids(21, ZEP_SAMPLE_C).empty());
  EXPECT_TRUE(Dids(22, ZEP_SAMPLE_C).empty());
  // The store's last lines and no further; nothing for a bad first line, a
  // null pointer or a sample type beyond the store's.
  const uint8_t Ones[] = {1, 1, 1, 1, 1};
  pMade[2] = nullptr;
  EXPECT_EQ(2u, ZEPI_BlankingDataAppendNewPacketLines(pStore, 1124, ZEP_SAMPLE_C, 0, 4, 5, Ones, pMade));
  EXPECT_EQ(0, pMade[1]->InHANC_B);
  EXPECT_EQ(nullptr, pMade[2]);
  for (int Line : {0, 1126})
    EXPECT_EQ(0u, ZEPI_BlankingDataAppendNewPacketLines(pStore, Line, ZEP_SAMPLE_C, 1, 24, 1, Ones, pMade));
  EXPECT_EQ(0u, ZEPI_BlankingDataAppendNewPacketLines(pStore, 30, static_cast<ZEP_SAMPLETYPE>(48), 1, 24, 1, Ones,
                                                      pMade));
  EXPECT_EQ(0u, ZEPI_BlankingDataAppendNewPacketLines(nullptr, 30, ZEP_SAMPLE_C, 1, 24, 1, Ones, pMade));
  EXPECT_EQ(0u, ZEPI_BlankingDataAppendNewPacketLines(pStore, 30, ZEP_SAMPLE_C, 1, 24, 1, nullptr, pMade));
  EXPECT_EQ(0u, ZEPI_BlankingDataAppendNewPacketLines(pStore, 30, ZEP_SAMPLE_C, 1, 24, 1, Ones, nullptr));

  // Full lines past the ends of the first chunks: the call stops at a line
  // the current chunks cannot hold whole; the one-line call makes that line
  // from the next chunks and the lines call goes on from there.
  std::vector<uint8_t> Full(60, 22);
  int Line = 100, OneLineCalls = 0;
  while (Line < 160) {
    const uint32_t Lines = ZEPI_BlankingDataAppendNewPacketLines(pStore, Line, ZEP_SAMPLE_C, 1, 24,
                                                                static_cast<uint32_t>(160 - Line), Full.data(), pMade);
    Line += static_cast<int>(Lines);
    if (Lines == 0) {
      ASSERT_EQ(22u, ZEPI_BlankingDataInsertNewPackets(pStore, Line++, ZEP_SAMPLE_C, 1, 0, 24, 22, pMade));
      ASSERT_LT(++OneLineCalls, 10);
    }
  }
  EXPECT_GT(OneLineCalls, 0);
  for (Line = 100; Line < 160; Line++)
    ASSERT_EQ(22u, Dids(Line, ZEP_SAMPLE_C).size()) << "line " << Line;

  // Clear puts back every line the call changed.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, AllSampleTypes(), 1));
  for (int Line : {10, 12, 20, 1125, 130})
    EXPECT_TRUE(Dids(Line, ZEP_SAMPLE_C).empty()) << "line " << Line;
}

TEST_F(BlankingDataTest, RemovalUnlinksEveryPositionAndEmptiesSections) {
  for (uint8_t Did : {1, 2, 3, 4})
    ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(20, ZEP_SAMPLE_C, -1, Packet(Did, 2, true)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(20, ZEP_SAMPLE_C, -1, Packet(9, 2, false)));
  ZEP_ANCPACKET *pRemoved = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncRemovePacket(20, ZEP_SAMPLE_C, 3, 1, &pRemoved)); // last
  EXPECT_EQ(4, pRemoved->DID_UB);
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncRemovePacket(20, ZEP_SAMPLE_C, 1, 1, &pRemoved)); // middle
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncRemovePacket(20, ZEP_SAMPLE_C, 0, 1, &pRemoved)); // first
  EXPECT_EQ((std::vector<int>{3, 9}), Dids(20, ZEP_SAMPLE_C));
  // A removed packet may go in again, here at the end.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(20, ZEP_SAMPLE_C, -1, pRemoved));
  EXPECT_EQ((std::vector<int>{3, 1, 9}), Dids(20, ZEP_SAMPLE_C));
  EXPECT_EQ(ZEPERR_BADARG, mStore.AncRemovePacket(20, ZEP_SAMPLE_C, 2, 1, &pRemoved));
  EXPECT_EQ(nullptr, pRemoved);
  // Index -1 with a section flag of 2 empties both sections.
  EXPECT_EQ(ZEPERR_NOERROR, mStore.AncRemovePacket(20, ZEP_SAMPLE_C, -1, 2, nullptr));
  EXPECT_TRUE(Dids(20, ZEP_SAMPLE_C).empty());
  // Emptied room is whole again: two full HANC packets fit.
  EXPECT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(20, ZEP_SAMPLE_C, -1, Packet(1, 255, true)));
  EXPECT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(20, ZEP_SAMPLE_C, -1, Packet(2, 255, true)));
}

TEST_F(BlankingDataTest, PoolsHandOutChunksAndCheckTheirIndex) {
  ZEP_ANCPACKET *p = nullptr;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, mStore.AncAllocatePacketFromPool(4, &p, 1));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid pool index received"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, mStore.AncAllocatePacketFromPool(4, nullptr, 0));
  EXPECT_EQ(nullptr, mStore.VbiAllocateLine(1));
  // 1,024 packets per chunk: the 1,025th comes from another chunk; every
  // packet's words are its own.
  std::vector<ZEP_ANCPACKET *> Packets;
  std::set<uint16_t *> Words;
  for (int i = 0; i < 1025; i++) {
    ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAllocatePacketFromPool(3, &p, 0));
    EXPECT_EQ(3, p->DataCount_UB);
    EXPECT_EQ(0u, p->Dynamic_B);
    Words.insert(p->pUserData_UW);
    Packets.push_back(p);
  }
  EXPECT_EQ(1025u, Words.size());
  for (int i = 1; i < 1024; i++)
    EXPECT_EQ(Packets[0] + i, Packets[i]);
  EXPECT_FALSE(Packets[1024] >= Packets[0] && Packets[1024] < Packets[0] + 1024);
  // No words for a count of 0.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAllocatePacketFromPool(0, &p, 0));
  EXPECT_EQ(nullptr, p->pUserData_UW);
}

// The pool sets the store flag, the count and the words of a packet it
// hands out; the rest is the caller's: a new packet reads zeros, a packet
// taken again after a clear keeps what the program wrote in it.
TEST_F(BlankingDataTest, APacketTakenAgainKeepsTheFieldsTheCallerSet) {
  ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, AllSampleTypes(), 1));
  ZEP_ANCPACKET *p = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAllocatePacketFromPool(4, &p, 0));
  EXPECT_EQ(0, p->DID_UB);
  EXPECT_EQ(0u, p->InHANC_B);
  ZEP_ANCPACKET *pFirst = p;
  p->DID_UB = 0x41;
  p->SDID_UB = 0x10;
  p->Reserved_UB[0] = 0xAA;
  p->InHANC_B = 1;
  p->Dynamic_B = 1;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, AllSampleTypes(), 1));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncAllocatePacketFromPool(2, &p, 0));
  ASSERT_EQ(pFirst, p);
  EXPECT_EQ(0x41, p->DID_UB);
  EXPECT_EQ(0x10, p->SDID_UB);
  EXPECT_EQ(0xAA, p->Reserved_UB[0]);
  EXPECT_EQ(1u, p->InHANC_B);
  EXPECT_EQ(0u, p->Dynamic_B);
  EXPECT_EQ(2, p->DataCount_UB);
  EXPECT_NE(nullptr, p->pUserData_UW);
}

TEST_F(BlankingDataTest, VbiLinesAndClear) {
  unsigned char *pLine = reinterpret_cast<unsigned char *>(1);
  unsigned Size = 0;
  EXPECT_EQ(ZEPERR_NOTFOUND, mStore.VbiGetLine(7, ZEP_SAMPLE_Y, &pLine, &Size));
  EXPECT_EQ(nullptr, pLine);
  EXPECT_EQ(1920u, Size);
  unsigned char *pNew = mStore.VbiAllocateLine(0);
  ASSERT_NE(nullptr, pNew);
  ASSERT_EQ(ZEPERR_NOERROR, mStore.VbiInsertLine(7, ZEP_SAMPLE_Y, pNew));
  EXPECT_EQ(ZEPERR_NOERROR, mStore.VbiGetLine(7, ZEP_SAMPLE_Y, &pLine, &Size));
  EXPECT_EQ(pNew, pLine);
  // 10-bit VBI doubles the line; the listed sample types start empty; a
  // sample type not listed answers 6 until it is listed again (its lines
  // would point into freed pools).
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(7, ZEP_SAMPLE_C, -1, Packet(1, 1, true)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(ZEP_VIDEOSTD_S259M_PAL, 1, {ZEP_SAMPLE_C}, 1));
  EXPECT_EQ(625, mStore.GetTotalNumberOfLines());
  EXPECT_EQ(ZEPERR_NOTFOUND, mStore.VbiGetLine(7, ZEP_SAMPLE_C, &pLine, &Size));
  EXPECT_EQ(2u * 1440u, Size);
  EXPECT_TRUE(Dids(7, ZEP_SAMPLE_C).empty());
  int Count = 0;
  EXPECT_EQ(ZEPERR_BADARG, mStore.AncGetNbPackets(7, ZEP_SAMPLE_Y, &Count));
  // Back to no standard: no lines.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(static_cast<ZEP_VIDEOSTANDARD>(55), 0, AllSampleTypes(), 0));
  EXPECT_EQ(0, mStore.GetTotalNumberOfLines());
}

// A slot's store is cleared at every lock: the lines the frame changed come
// back as new (packets, room, VBI line), lines it did not touch stay so, and
// the pools' chunks are handed out again from their start.
TEST_F(BlankingDataTest, ClearPutsBackChangedLinesAndReusesThePools) {
  auto FullPackets = [&](int Line, ZEP_SAMPLETYPE Type) {
    int Fitted = 0;
    for (int i = 0; i < 20; i++) {
      if (mStore.AncInsertPacket(Line, Type, -1, Packet(0x40, 255, false)) != ZEPERR_NOERROR)
        break;
      Fitted++;
    }
    return Fitted;
  };
  const int Room = FullPackets(9, ZEP_SAMPLE_Y);
  ASSERT_GT(Room, 0);
  ZEP_ANCPACKET *pFirst = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncGetPacket(9, ZEP_SAMPLE_Y, 0, &pFirst));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(12, ZEP_SAMPLE_C, -1, Packet(2, 4, true)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(13, ZEP_SAMPLE_C, -1, Packet(3, 4, false)));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncRemovePacket(13, ZEP_SAMPLE_C, -1, -1, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.VbiInsertLine(20, ZEP_SAMPLE_Y, mStore.VbiAllocateLine(0)));
  for (int Frame = 0; Frame < 2; Frame++) {
    SCOPED_TRACE(Frame);
    ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, AllSampleTypes(), 1));
    for (int Line : {9, 12, 13, 20, 500}) {
      EXPECT_TRUE(Dids(Line, ZEP_SAMPLE_Y).empty()) << Line;
      EXPECT_TRUE(Dids(Line, ZEP_SAMPLE_C).empty()) << Line;
    }
    unsigned char *pLine = nullptr;
    unsigned Size = 0;
    EXPECT_EQ(ZEPERR_NOTFOUND, mStore.VbiGetLine(20, ZEP_SAMPLE_Y, &pLine, &Size));
    EXPECT_EQ(Room, FullPackets(9, ZEP_SAMPLE_Y));
    EXPECT_EQ(Room, FullPackets(500, ZEP_SAMPLE_C));
    ZEP_ANCPACKET *pAgain = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, mStore.AncGetPacket(9, ZEP_SAMPLE_Y, 0, &pAgain));
    EXPECT_EQ(pFirst, pAgain) << "the pool starts again at its first chunk";
  }
  // A sample type left out and listed again starts with every line new.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, {ZEP_SAMPLE_Y}, 1));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, AllSampleTypes(), 1));
  EXPECT_TRUE(Dids(500, ZEP_SAMPLE_C).empty());
  EXPECT_EQ(Room, FullPackets(500, ZEP_SAMPLE_C));
}

// A store the last use left as the previous Clear made it is not visited;
// any use at all (a packet or VBI room taken, a line changed, a heap packet
// kept) is taken back, the pool starting again at its first packet and words.
TEST_F(BlankingDataTest, ClearAfterAnyUseTakesBackWhatTheUseTook) {
  ZEP_ANCPACKET *pFirst = Packet(1, 4, true);
  ASSERT_NE(nullptr, pFirst);
  const uint16_t *pFirstWords = pFirst->pUserData_UW;
  // Every sample type bit, those beyond the store's included: they are ignored.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.ClearTypes(HD, 0, ~0ull, 1));
  struct Use {
    const char *pName_c;
    std::function<void()> Run;
  };
  const Use USES[] = {
      {"nothing", [] {}},
      {"a packet allocated, never inserted", [&] { Packet(2, 4, true); }},
      {"VBI room allocated, never inserted", [&] { EXPECT_NE(nullptr, mStore.VbiAllocateLine(0)); }},
      {"a packet appended without words",
       [&] {
         ZEP_ANCPACKET *p = nullptr;
         EXPECT_EQ(ZEPERR_NOERROR, mStore.AncAppendPacket(9, ZEP_SAMPLE_Y, true, 0, 0, &p));
       }},
      {"a packet inserted", [&] { EXPECT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, -1, Packet(3, 4, true))); }},
      {"a VBI line removed", [&] { EXPECT_EQ(ZEPERR_NOERROR, mStore.VbiInsertLine(20, ZEP_SAMPLE_C, nullptr)); }},
      {"a heap packet inserted",
       [&] {
         ZEP_ANCPACKET *p = nullptr;
         ASSERT_EQ(ZEPERR_NOERROR, CBlankingData::AncAllocatePacketDynamically(2, &p));
         p->InHANC_B = 1;
         EXPECT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(10, ZEP_SAMPLE_C, -1, p));
       }},
  };
  for (const Use &U : USES) {
    SCOPED_TRACE(U.pName_c);
    U.Run();
    ASSERT_EQ(ZEPERR_NOERROR, mStore.ClearTypes(HD, 0, ~0ull, 1));
    for (int Line : {9, 10})
      for (ZEP_SAMPLETYPE Type : {ZEP_SAMPLE_Y, ZEP_SAMPLE_C})
        EXPECT_TRUE(Dids(Line, Type).empty()) << Line;
    ZEP_ANCPACKET *pAgain = Packet(4, 4, true);
    EXPECT_EQ(pFirst, pAgain);
    EXPECT_EQ(pFirstWords, pAgain ? pAgain->pUserData_UW : nullptr);
    // A packet of the cleared use may not claim the words of the new one.
    pAgain->DataCount_UB = 5;
    EXPECT_EQ(ZEPERR_BADARG, mStore.AncInsertPacket(9, ZEP_SAMPLE_Y, -1, pAgain));
    ASSERT_EQ(ZEPERR_NOERROR, mStore.ClearTypes(HD, 0, ~0ull, 1));
  }
  // Another standard, or fewer sample types, rebuild the tables.
  ASSERT_EQ(ZEPERR_NOERROR, mStore.ClearTypes(ZEP_VIDEOSTD_S259M_PAL, 0, ~0ull, 1));
  EXPECT_EQ(625, mStore.GetTotalNumberOfLines());
  ASSERT_EQ(ZEPERR_NOERROR, mStore.ClearTypes(ZEP_VIDEOSTD_S259M_PAL, 0, 1ull << ZEP_SAMPLE_C, 1));
  int Count = 0;
  EXPECT_EQ(ZEPERR_BADARG, mStore.AncGetNbPackets(9, ZEP_SAMPLE_Y, &Count));
  EXPECT_EQ(ZEPERR_NOERROR, mStore.AncGetNbPackets(9, ZEP_SAMPLE_C, &Count));
}

TEST_F(BlankingDataTest, HeapPacketsBelongToTheStoreOnceInserted) {
  ZEP_ANCPACKET *p = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, CBlankingData::AncAllocatePacketDynamically(6, &p));
  EXPECT_EQ(1u, p->Dynamic_B);
  EXPECT_EQ(6, p->DataCount_UB);
  p->InHANC_B = 1;
  p->pUserData_UW[5] = 0x2AA;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(3, ZEP_SAMPLE_Y, -1, p));
  // Taken out and put back: still freed once (the sanitizer build checks).
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncRemovePacket(3, ZEP_SAMPLE_Y, 0, 1, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(3, ZEP_SAMPLE_Y, -1, p));
  // A refused heap packet is the store's too.
  ZEP_ANCPACKET *q = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, CBlankingData::AncAllocatePacketDynamically(255, &q));
  q->InHANC_B = 0;
  ASSERT_EQ(ZEPERR_NOERROR, mStore.AncInsertPacket(1100, ZEP_SAMPLE_Y, -1, q)); // blanking line
  ZEP_ANCPACKET *r = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, CBlankingData::AncAllocatePacketDynamically(255, &r));
  r->InHANC_B = 1;
  for (int i = 0; i < 2; i++)
    mStore.AncInsertPacket(4, ZEP_SAMPLE_Y, -1, Packet(1, 255, true));
  EXPECT_EQ(ZEPERR_ANCLINEISFULL, mStore.AncInsertPacket(4, ZEP_SAMPLE_Y, -1, r));
  EXPECT_EQ(ZEPERR_NOERROR, mStore.Clear(HD, 0, AllSampleTypes(), 1));
}

} // namespace

TEST_F(QuietTest, FreeStandingBlankingDataIsTheCallersToDestroy) {
  IBlankingData *pStore = ZEPI_CreateBlankingData();
  ASSERT_NE(nullptr, pStore);
  ASSERT_EQ(ZEPERR_NOERROR, pStore->Clear(ZEP_VIDEOSTD_S259M_NTSC_487, 0, {ZEP_SAMPLE_C}, 1));
  EXPECT_EQ(525, pStore->GetTotalNumberOfLines());
  ZEP_ANCPACKET *p = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, pStore->AncAllocatePacketFromPool(2, &p, 0));
  p->InHANC_B = 1;
  EXPECT_EQ(ZEPERR_NOERROR, pStore->AncInsertPacket(10, ZEP_SAMPLE_C, -1, p));
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_DestroyBlankingData(nullptr));
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_DestroyBlankingData(pStore));
}
