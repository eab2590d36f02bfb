// The index-based calls: a legacy slot record names the same slot object as
// the slot handle of the handle calls (one table of operation pairs), and
// the record, board and reset calls' own checks.

#include "sdi/AncSdiTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"

#include <functional>
#include <string>

namespace {

// Runs a receive and a transmit stream on one board, so that a slot pushed on Tx can be read back
// on Rx. A null handle means there is nothing to close, so a test that loses its streams must null
// both members itself.
class LegacyCallsTest : public AncSdiTest {
protected:
  // The results are not checked, so a test that failed between opening and starting a stream still
  // gets through. The streams go before the base teardown runs.
  void TearDown() override {
    for (void *Stream : {Tx, Rx})
      if (Stream) {
        ZEP_StopStream(Stream);
        ZEP_CloseStreamHandle(Stream);
      }
    AncSdiTest::TearDown();
  }
  // The assertions in here return from this method only. Callers wrap it in
  // ASSERT_NO_FATAL_FAILURE, or the test would go on with a half-started pair.
  void StartPair() {
    Rx = OpenSdi(ZEP_ST_RX0);
    Tx = OpenSdi(ZEP_ST_TX0);
    for (void *Stream : {Rx, Tx})
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    // Set before the start and on the transmit side only. The first test pushes a single slot and
    // expects it on the receive side one frame later.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  }
  void *Tx = nullptr;
  void *Rx = nullptr;
};

// Allocates through the handle call and fills the packet with a fixed SDID and a run of test
// words. It returns a value, so it cannot use the ASSERT macros: a failed allocation is recorded
// with EXPECT and the pointer comes back as the call left it.
ZEP_ANCPACKET *NewPacket(void *Slot, uint8_t Did, uint8_t Count) {
  ZEP_ANCPACKET *p = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, Count, &p)) << Trelvane::Dbg::GetErrorMessage();
  if (p) {
    p->DID_UB = Did;
    p->SDID_UB = 1;
    for (uint8_t i = 0; i < Count; i++)
      p->pUserData_UW[i] = AncWord(i);
  }
  return p;
}

} // namespace

// Locks one transmit slot by record, looks up its handle, then works on it through both interfaces
// by turns. Pointers are compared as well as contents, so equal copies would not pass.
TEST_F(LegacyCallsTest, RecordAndHandleReachTheSameSlot) {
  ASSERT_NO_FATAL_FAILURE(StartPair());
  ZEP_LEGACY_SLOT Record_X{};
  // A marker in the reserved field, checked after the lock to show that filling the record leaves
  // this field alone.
  Record_X.Reserved_UL = 0xC0FFEE;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlot(Tx, &Record_X)) << ErrorText();
  void *Slot = ZEPI_GetSlotHandle(Tx, &Record_X);
  ASSERT_NE(nullptr, Slot);
  EXPECT_EQ(0xC0FFEEu, Record_X.Reserved_UL);
  EXPECT_EQ(uint32_t(ZEP_SDI_STPROC_JOINED), Record_X.ProcessingMode_UL);
  // From here the fields the lock wrote into the record are compared with what the handle calls
  // report for the slot.
  uint32_t SlotId = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotID(Slot, &SlotId));
  EXPECT_EQ(SlotId, Record_X.SlotID_UL);
  uint8_t *pVideo = nullptr;
  uint32_t VideoSize = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo, &VideoSize));
  EXPECT_EQ(pVideo, Record_X.pBuffer_UB);
  EXPECT_EQ(VideoSize, Record_X.BufferSize_UL);

  // Each row writes through one interface and reads through the other.
  ZEP_LEGACY_SLOT *R = &Record_X;
  struct ROW {
    const char *pName_c;
    std::function<void()> Check;
  } const ROWS[] = {
      {"packet inserted by record, read by handle",
       [&] {
         ZEP_ANCPACKET *p = nullptr;
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncAllocatePacketEx(Tx, R, 4, &p)) << ErrorText();
         p->DID_UB = 0x51;
         p->InHANC_B = 0;
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncInsertPacket(Tx, R, 12, ZEP_SAMPLE_Y, -1, p)) << ErrorText();
         ZEP_ANCPACKET *q = nullptr;
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, 12, ZEP_SAMPLE_Y, 0, &q));
         EXPECT_EQ(p, q);
       }},
      {"packet inserted by handle, counted and read by record",
       [&] {
         ZEP_ANCPACKET *p = NewPacket(Slot, 0x52, 3);
         // Position -1 appends: the packet of the first row keeps index 0, so this one makes the
         // count 2 and is read back at index 1.
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, 12, ZEP_SAMPLE_Y, -1, p));
         // The two start values differ, so calls that wrote neither of them could not pass the
         // comparison.
         int32_t Count = -1, CountByHandle = -2;
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncGetNbPackets(Tx, R, 12, ZEP_SAMPLE_Y, &Count));
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, 12, ZEP_SAMPLE_Y, &CountByHandle));
         EXPECT_EQ(2, Count);
         EXPECT_EQ(CountByHandle, Count);
         ZEP_ANCPACKET *q = nullptr;
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncGetPacket(Tx, R, 12, ZEP_SAMPLE_Y, 1, &q));
         EXPECT_EQ(p, q);
       }},
      {"packet removed by record, gone for the handle",
       [&] {
         // Index 0 is the 0x51 packet. Once it is gone, 0x52 moves down from index 1 to 0, where
         // the handle call finds it.
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncRemovePacket(Tx, R, 12, ZEP_SAMPLE_Y, 0, 0));
         ZEP_ANCPACKET *q = nullptr;
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, 12, ZEP_SAMPLE_Y, 0, &q));
         EXPECT_EQ(0x52, q->DID_UB);
       }},
      {"VBI line inserted by record, read by the slot",
       [&] {
         std::vector<uint8_t> Line(256, 0x40);
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiInsertLine(Tx, R, 14, ZEP_SAMPLE_Y, Line.data(),
                                                     static_cast<uint32_t>(Line.size())))
             << ErrorText();
         uint8_t *pByRecord = nullptr;
         uint32_t SizeByRecord = 0;
         unsigned char *pBySlot = nullptr;
         unsigned SizeBySlot = 0;
         ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiGetLine(Tx, R, 14, ZEP_SAMPLE_Y, &pByRecord, &SizeByRecord));
         // Goes straight to the slot object behind the handle. Equal pointers show that the record
         // call hands out that object's own line storage.
         ASSERT_EQ(ZEPERR_NOERROR,
                   CBrdSdiSlot::ValidateHandle(Slot)->SlotVbiGetLine(14, ZEP_SAMPLE_Y, &pBySlot, &SizeBySlot));
         EXPECT_EQ(pBySlot, pByRecord);
         EXPECT_EQ(SizeBySlot, SizeByRecord);
         EXPECT_EQ(0x40, pByRecord[0]);
       }},
  };
  for (const ROW &Row_X : ROWS) {
    SCOPED_TRACE(Row_X.pName_c);
    // A failed ASSERT leaves only the row's lambda, so later rows still run and may fail as a
    // consequence. The first trace name reported is the one to look at.
    Row_X.Check();
  }
  // Unlocking by record pushes the slot: the receive side sees the packet.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlot(Tx, &Record_X)) << ErrorText();
  // One frame of the simulated clock carries the pushed slot over to the receive stream.
  SimControl_NS::AdvanceClockFrames(1);
  ZEP_LEGACY_SLOT RxRecord_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlot(Rx, &RxRecord_X)) << ErrorText();
  ZEP_ANCPACKET *q = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncGetPacket(Rx, &RxRecord_X, 12, ZEP_SAMPLE_Y, 0, &q)) << ErrorText();
  EXPECT_EQ(0x52, q->DID_UB);
  // The 3 words NewPacket was asked for in the second row.
  EXPECT_EQ(3, q->DataCount_UB);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlot(Rx, &RxRecord_X));
}

TEST_F(LegacyCallsTest, RecordChecks) {
  ASSERT_NO_FATAL_FAILURE(StartPair());
  ZEP_LEGACY_SLOT Record_X{};
  // A null record is refused first, even with a bad handle.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_LockSlot(nullptr, nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot pointer"));
  // A board handle is a real handle of the wrong kind, and is refused just as a stream call
  // refuses a bad one.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_LockSlot(SdiBoard(), &Record_X));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid stream handle"));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlot(Tx, &Record_X)) << ErrorText();
  // A copy of a good record with only the index changed, so the index alone can cause the refusal.
  ZEP_LEGACY_SLOT Unknown_X = Record_X;
  Unknown_X.SlotIndex_UL = 1000;
  int32_t Count = 0;
  ZEP_ANCPACKET *p = nullptr;
  struct {
    const char *pName_c;
    std::function<uint32_t()> Call;
    uint32_t Result_UL;
    const char *pText_c;
  } const CASES[] = {
      {"unlock, no such slot", [&] { return ZEP_UnlockSlot(Tx, &Unknown_X); }, ZEPERR_INVALIDHANDLE,
       "Invalid slot handle"},
      {"count, no such slot", [&] { return ZEP_AncGetNbPackets(Tx, &Unknown_X, 9, ZEP_SAMPLE_Y, &Count); },
       ZEPERR_INVALIDHANDLE, "Invalid slot handle"},
      {"count, slot handle as stream", [&] { return ZEP_AncGetNbPackets(SdiBoard(), &Record_X, 9, ZEP_SAMPLE_Y, &Count); },
       ZEPERR_INVALIDHANDLE, "Invalid stream handle"},
      {"null record", [&] { return ZEP_AncGetPacket(Tx, nullptr, 9, ZEP_SAMPLE_Y, 0, &p); }, ZEPERR_INVALIDPOINTER,
       "Invalid slot pointer"},
      {"null record to unlock", [&] { return ZEP_UnlockSlot(Tx, nullptr); }, ZEPERR_INVALIDPOINTER,
       "Invalid slot pointer"},
      {"stream-level packet on a board handle", [&] { return ZEP_AncAllocatePacket(SdiBoard(), 4, &p); },
       ZEPERR_INVALIDHANDLE, "Invalid stream handle"},
      {"stream-level packet, null out", [&] { return ZEP_AncAllocatePacket(Tx, 4, nullptr); }, ZEPERR_INVALIDPOINTER,
       "Invalid pNbAncPackets pointer received"},
  };
  // Both unlock cases are refused, so Record_X stays locked for the inserts below. The error text
  // is read right after each call, before the next one can replace it.
  for (const auto &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    EXPECT_EQ(Case_X.Result_UL, Case_X.Call());
    EXPECT_NE(std::string::npos, ErrorText().find(Case_X.pText_c)) << ErrorText();
  }
  // A packet of the stream, inserted into the slot by record.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncAllocatePacket(Tx, 2, &p)) << ErrorText();
  p->DID_UB = 0x60;
  p->InHANC_B = 1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncInsertPacket(Tx, &Record_X, 10, ZEP_SAMPLE_Y, -1, p)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncGetNbPackets(Tx, &Record_X, 10, ZEP_SAMPLE_Y, &Count));
  EXPECT_EQ(1, Count);
  // A stream-level packet whose count the program raised after allocating
  // it: the playlist written at unlock reads its words inside the packet.
  ZEP_ANCPACKET *pRaised = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncAllocatePacket(Tx, 2, &pRaised)) << ErrorText();
  pRaised->DID_UB = 0x61;
  // The count goes from the 2 words asked for to 255, and both the insert and the unlock must
  // still succeed.
  pRaised->DataCount_UB = 255;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_AncInsertPacket(Tx, &Record_X, 20, ZEP_SAMPLE_Y, -1, pRaised)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlot(Tx, &Record_X));

  // No ancillary data in a video-only stream.
  void *Video = OpenSdi(ZEP_ST_TX1, ZEP_SDI_STPROC_DISJOINED_VIDEO);
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_AncAllocatePacket(Video, 2, &p));
  EXPECT_NE(std::string::npos, ErrorText().find("This is not a ANC/VBI stream"));
  // The teardown knows only Tx and Rx, so this stream is closed here. It was never started and
  // needs no stop.
  ZEP_CloseStreamHandle(Video);
}

// Goes through reset types 0, 4, 3 and 1. Reading a property of Tx serves as the probe for whether
// the stream handle has survived; the value read does not matter.
TEST_F(LegacyCallsTest, ResetBoardByType) {
  ASSERT_NO_FATAL_FAILURE(StartPair());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_ResetBoard(SdiBoard(), 0));
  uint32_t Value = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, &Value));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_ResetBoard(SdiBoard(), 4));
  // The text is matched as the library spells it, with the refused type printed as eight hex
  // digits.
  EXPECT_NE(std::string::npos, ErrorText().find("Invalide ResetType value (00000004h)"));
  // Type 1 is accepted at the end of this test, so here the stream handle is what gets refused.
  // The property read that follows shows Tx still usable.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_ResetBoard(Tx, 1));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid board handle"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, &Value));

  // Type 3: the streams are gone (their handles with them) and the board
  // reset, then 4.
  EXPECT_EQ(2u, Ext().GetStartedStreamHandleCnt());
  // The error code comes back after the work is done: the count of started streams drops from 2 to
  // 0 all the same.
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, ZEP_ResetBoard(SdiBoard(), 3));
  // Both handles died with the reset. Left set, they would be stopped and closed again in
  // TearDown.
  Tx = Rx = nullptr;
  EXPECT_EQ(0u, Ext().GetStartedStreamHandleCnt());
  // The board handle stays valid; type 1 with no stream left.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_ResetBoard(SdiBoard(), 1));
}

// The records are laid out for applications: natural alignment.
static_assert(offsetof(ZEP_BOARDINFO, SerialNumber_ULL) == 8 && offsetof(ZEP_BOARDINFO, BoardType_E) == 16 &&
                  sizeof(ZEP_BOARDINFO) == 24,
              "board info layout");
// Reserved_ULL takes the last 8 bytes, 40 to 48, so nothing pads the end. A change that shifts
// these offsets stops the build here instead of breaking applications.
static_assert(offsetof(ZEP_BOARDINFO_EX, PCIeBus_B) == 20 && offsetof(ZEP_BOARDINFO_EX, Reserved_ULL) == 40 &&
                  sizeof(ZEP_BOARDINFO_EX) == 48,
              "extended board info layout");
