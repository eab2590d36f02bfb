// The ANC playlists of QuarlMa slots: received playlists walked into the
// slot's blanking data (context, data flags, resynchronisation after a
// corrupted packet, the empty playlist), transmitted ones aligned with
// padding words and kept inside the room their buffer leaves for the
// playlist type.

#include "QuarlMaTestFixture.h"

#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Slot/AncBrdSlot.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t ANC_Y = 1; // data type of the Y playlist of link 0

// A playlist under construction, 16-bit words after the 8-byte header.
struct CPlaylist {
  std::vector<uint16_t> Words;
  CPlaylist &Header(uint32_t Line_UL, uint16_t Flags_UW = 0x8000) {
    Words.push_back(static_cast<uint16_t>(Line_UL | Flags_UW));
    Words.push_back(0);
    return *this;
  }
  CPlaylist &Packet(uint8_t Did_UB, std::vector<uint16_t> Udw, uint16_t Flag2_UW = 0x3FF, uint16_t Flag3_UW = 0x3FF,
                    int DcDelta_i = 0) {
    Words.insert(Words.end(), {0, Flag2_UW, Flag3_UW, Did_UB, 0x01,
                               static_cast<uint16_t>(static_cast<int>(Udw.size()) + DcDelta_i)});
    Words.insert(Words.end(), Udw.begin(), Udw.end());
    Words.push_back(0x200);
    return *this;
  }
  CPlaylist &Raw(std::vector<uint16_t> W) {
    Words.insert(Words.end(), W.begin(), W.end());
    return *this;
  }
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> Out(8 + 2 * Words.size());
    const uint32_t Size_UL = static_cast<uint32_t>(Out.size());
    std::memcpy(Out.data(), &Size_UL, 4);
    std::memcpy(Out.data() + 8, Words.data(), 2 * Words.size());
    return Out;
  }
};

class QuarlMaPlaylistTest : public QuarlMaTest {
protected:
  void SetUp() override {
    QuarlMaTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    mRx = OpenStream(ZEP_ST_RX0);
    ASSERT_NE(nullptr, mRx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mRx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << ErrorText();
    SimControl_NS::AdvanceClockFrames(1);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &mSlot)) << ErrorText();
    mpSlot = dynamic_cast<CBrdSdiSlot *>(CBrdSlot::ValidateHandle(mSlot));
    ASSERT_NE(nullptr, mpSlot);
  }
  void TearDown() override {
    if (mSlot)
      ZEP_UnlockSlotHandle(mSlot);
    QuarlMaTest::TearDown();
  }
  // The slot's Y playlist replaced by these bytes (the C one emptied), the
  // blanking data cleared, then walked.
  uint32_t Demux(const std::vector<uint8_t> &Bytes_X) {
    IDMABuffer *pDma_X = mpSlot->GetDMABufferByDataType(ANC_Y);
    EXPECT_NE(nullptr, pDma_X);
    EXPECT_LE(Bytes_X.size(), pDma_X->GetSize());
    std::memcpy(pDma_X->GetBuffer(), Bytes_X.data(), Bytes_X.size());
    mpSlot->GetBufferInfo().pBufferSize_UL[ANC_Y] = static_cast<uint32_t>(Bytes_X.size());
    mpSlot->GetBufferInfo().pBufferSize_UL[ANC_Y + 1] = 0;
    std::vector<ZEP_SAMPLETYPE> Types;
    for (int t = 0; t < 16; ++t)
      Types.push_back(static_cast<ZEP_SAMPLETYPE>(t));
    mpSlot->GetAncBrdSlot().GetBlankingData().Clear(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, Types, 1);
    Trelvane::Dbg::ClearErrorMessage();
    return Board().SDI_DemuxPlaylist(mpSlot);
  }
  // What the walk left in the slot's blanking data.
  int32_t Packets(int32_t Line_i) {
    int Count_i = -1;
    EXPECT_EQ(uint32_t(ZEPERR_NOERROR),
              mpSlot->GetAncBrdSlot().GetBlankingData().AncGetNbPackets(Line_i, ZEP_SAMPLE_Y, &Count_i));
    return Count_i;
  }
  void *mRx = nullptr;
  void *mSlot = nullptr;
  CBrdSdiSlot *mpSlot = nullptr;
};

} // namespace

TEST_F(QuarlMaPlaylistTest, ReceivedPlaylistsAreWalkedInTheirLineContext) {
  // A data flag of 0x000, 0x3FC, 0x3FE is a packet; a packet before any line
  // header is out of context.
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Demux(CPlaylist().Header(10).Packet(0x41, {1, 2}, 0x3FC, 0x3FE).Bytes())) << ErrorText();
  EXPECT_EQ(1, Packets(10));
  EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTBOARDSTATE), Demux(CPlaylist().Packet(0x41, {1}).Bytes()));
  EXPECT_NE(std::string::npos, ErrorText().find("(out of line context)")) << ErrorText();
  // The refusal names the board's operation, not the walk it shares.
  EXPECT_EQ(0u, ErrorText().find("[SDI_DemuxPlaylist] [AncPlaylist.cpp:")) << ErrorText();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0xFFFFFFFFu, Board().SDI_AncPlaylistIdxToBufQDataType(16, 0));
  EXPECT_EQ(0u, ErrorText().find("[SDI_AncPlaylistIdxToBufQDataType] [AncPlaylist.cpp:")) << ErrorText();
  // 0xFFFF ends the context: a packet after it is refused too.
  EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTBOARDSTATE),
            Demux(CPlaylist().Header(10).Packet(0x41, {1}).Raw({0xFFFF}).Packet(0x42, {2}).Bytes()));
  EXPECT_EQ(1, Packets(10)) << "the packet before the error stays";

  // The empty playlist {12, 0, end marker}: nothing.
  std::vector<uint8_t> Empty_X(12, 0xFF);
  const uint32_t Twelve_UL = 12, Zero_UL = 0;
  std::memcpy(Empty_X.data(), &Twelve_UL, 4);
  std::memcpy(Empty_X.data() + 4, &Zero_UL, 4);
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Demux(Empty_X));
  EXPECT_EQ(0, Packets(10));

  // A packet whose count runs past the playlist.
  EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTBOARDSTATE), Demux(CPlaylist().Header(10).Packet(0x41, {1, 2}, 0x3FF, 0x3FF, 40).Bytes()));
  EXPECT_NE(std::string::npos, ErrorText().find("too small for target ANC data count")) << ErrorText();
  // A line the standard does not have.
  EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTBOARDSTATE), Demux(CPlaylist().Header(2000).Packet(0x41, {1}).Bytes()));
}

TEST_F(QuarlMaPlaylistTest, EachLineMetIsTracedAsInformation) {
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  // A HANC line with one packet, then a line of the other kind.
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR),
            Demux(CPlaylist().Header(10, 0xC000).Packet(0x41, {1}).Header(11).Packet(0x42, {2}).Bytes()))
      << ErrorText();
  // A VBI line is traced before its room is checked, a packet before its
  // count is found to run past the playlist.
  EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTBOARDSTATE), Demux(CPlaylist().Header(20, 0xA000).Bytes()));
  EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTBOARDSTATE),
            Demux(CPlaylist().Header(12).Packet(0x43, {1, 2}, 0x3FF, 0x3FF, 40).Bytes()));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("==INFO: New HANC line 10 detected at 00000008h -> get it\n")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("==INFO: New HANC line 11 detected at 0000001ch -> get it\n")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("==INFO: New VBI line 20 detected at 00000008h -> get it\n")) << Trace;
  // Each packet, and the empty C playlist.
  EXPECT_NE(std::string::npos, Trace.find("New ANC packet : DID=41h DC=01h detected at 0000000ch\n")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("New ANC packet : DID=42h DC=01h detected at 00000020h\n")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("New ANC packet : DID=43h DC=2ah detected at 0000000ch\n")) << Trace;
  const size_t Empty = Trace.find("Playlist1 buffer is empty : pBufPtr_UB=");
  ASSERT_NE(std::string::npos, Empty) << Trace;
  const std::string Line = Trace.substr(Empty, Trace.find('\n', Empty) - Empty);
  ASSERT_GT(Line.size(), 15u);
  EXPECT_EQ(" - BufSize_UL=0", Line.substr(Line.size() - 15)) << Line;
}

// In field mode a slot holds one field: a received line of the other field
// is refused.
TEST_F(QuarlMaPlaylistTest, AFieldSlotRefusesTheLinesOfTheOtherField) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(mSlot));
  mSlot = nullptr;
  // A board with field mode (IP feature bit 7).
  ASSERT_NO_FATAL_FAILURE(CloseBoard());
  uint32_t Features_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 365, &Features_UL));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 365, Features_UL | 1u << 7));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  mRx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, mRx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mRx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mRx, ZEP_CORE_SP_FIELD_MODE, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << ErrorText();
  SimControl_NS::AdvanceClockFrames(2);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &mSlot)) << ErrorText();
  mpSlot = dynamic_cast<CBrdSdiSlot *>(CBrdSlot::ValidateHandle(mSlot));
  ASSERT_NE(nullptr, mpSlot);
  int Parity_i = -1;
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), mpSlot->GetSlotParity(&Parity_i));
  // 1080i: the first field is lines 1 to 563, the second 564 to 1125.
  const uint32_t Own_UL = Parity_i == 0 ? 10 : 600, Other_UL = Parity_i == 0 ? 600 : 10;
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Demux(CPlaylist().Header(Own_UL).Packet(0x41, {1}).Bytes())) << ErrorText();
  EXPECT_EQ(1, Packets(static_cast<int32_t>(Own_UL)));
  EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTBOARDSTATE), Demux(CPlaylist().Header(Other_UL).Packet(0x41, {1}).Bytes()));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid line number at 00000008h in playlist0")) << ErrorText();
}

TEST_F(QuarlMaPlaylistTest, ACorruptedPacketIsSkippedUpToTheNextValidOne) {
  // The first packet claims one user word but carries three: the words
  // after it are neither a header nor a packet start. The reader moves on
  // to the next data flag and keeps that packet.
  const std::vector<uint8_t> Bytes_X = CPlaylist()
                                           .Header(10)
                                           .Packet(0x41, {0x11, 0x22, 0x33}, 0x3FF, 0x3FF, -2)
                                           .Raw({0x123, 0x045})
                                           .Packet(0x42, {7, 8})
                                           .Bytes();
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Demux(Bytes_X));
  ASSERT_EQ(1, Packets(10));
  ZEP_ANCPACKET *pPacket_X = nullptr;
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR),
            mpSlot->GetAncBrdSlot().GetBlankingData().AncGetPacket(10, ZEP_SAMPLE_Y, 0, &pPacket_X));
  EXPECT_EQ(0x42, pPacket_X->DID_UB);
  ASSERT_EQ(2, pPacket_X->DataCount_UB);
  EXPECT_EQ(7, pPacket_X->pUserData_UW[0]);
  EXPECT_EQ(8, pPacket_X->pUserData_UW[1]);
}

TEST_F(QuarlMaPlaylistTest, TransmittedPlaylistsArePaddedAndStayInsideTheirBuffer) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(mSlot));
  mSlot = nullptr;
  void *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartTx(&Tx));
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  CBrdSdiSlot *pSlot = dynamic_cast<CBrdSdiSlot *>(CBrdSlot::ValidateHandle(Slot));
  ASSERT_NE(nullptr, pSlot);
  auto Insert = [&](int32_t Line_i, uint8_t Dc_UB) {
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, Dc_UB, &pPacket_X)) << ErrorText();
    pPacket_X->DID_UB = 0x41;
    pPacket_X->SDID_UB = 1;
    pPacket_X->DataCount_UB = Dc_UB;
    for (uint32_t i = 0; i < Dc_UB; ++i)
      pPacket_X->pUserData_UW[i] = static_cast<uint16_t>(i);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, Line_i, ZEP_SAMPLE_Y, -1, pPacket_X)) << ErrorText();
  };
  // Two lines of one two-word packet: the first record ends 2 bytes off a
  // 32-bit boundary, so a 0xFFFF word comes before the second header.
  Insert(10, 2);
  Insert(11, 2);
  ASSERT_EQ(uint32_t(ZEPERR_NOERROR), Board().SDI_MuxPlaylist(pSlot));
  IDMABuffer *pDma_X = pSlot->GetDMABufferByDataType(ANC_Y);
  ASSERT_NE(nullptr, pDma_X);
  const uint8_t *p = static_cast<const uint8_t *>(pDma_X->GetBuffer());
  auto Word = [&](uint32_t At_UL) { return static_cast<uint32_t>(p[At_UL] | p[At_UL + 1] << 8); };
  EXPECT_EQ(0x800Au, Word(8));
  EXPECT_EQ(18u, Word(10)) << "packet bytes of the line";
  EXPECT_EQ(0xFFFFu, Word(30));
  EXPECT_EQ(0x800Bu, Word(32));
  uint32_t Size_UL = 0, End_UL = 0;
  std::memcpy(&Size_UL, p, 4);
  EXPECT_EQ(8u + 22 + 2 + 22 + 4, Size_UL);
  std::memcpy(&End_UL, p + Size_UL - 4, 4);
  EXPECT_EQ(0xFFFFFFFFu, End_UL);

  // Far more packets than the buffer holds: the playlist ends complete
  // before the record that does not fit and the room behind it is untouched.
  // The room is the queue's size of the buffer (the slot's filling now
  // holds the playlist just written).
  ASSERT_NE(nullptr, pSlot->GetSdiStream()->GetBufQParam());
  const uint32_t Capacity_UL = pSlot->GetSdiStream()->GetBufQParam()->pBufferSize_UL[ANC_Y];
  ASSERT_LE(Capacity_UL, pDma_X->GetSize());
  std::vector<uint8_t> Tail_X(p + Capacity_UL - 8, p + Capacity_UL);
  std::memset(pDma_X->GetBuffer(), 0, Capacity_UL - 8);
  std::memset(static_cast<uint8_t *>(pDma_X->GetBuffer()) + Capacity_UL - 8, 0x5A, 8);
  for (int32_t Line_i = 1; Line_i <= 1125; ++Line_i)
    for (int k = 0; k < 4; ++k)
      Insert(Line_i, 255);
  EXPECT_NE(uint32_t(ZEPERR_NOERROR), Board().SDI_MuxPlaylist(pSlot)) << Capacity_UL;
  for (uint32_t i = Capacity_UL - 8; i < Capacity_UL; ++i)
    EXPECT_EQ(0x5A, p[i]) << i;
  std::memcpy(&Size_UL, p, 4);
  EXPECT_LE(Size_UL, Capacity_UL - 8);
  std::memcpy(&End_UL, p + Size_UL - 4, 4);
  EXPECT_EQ(0xFFFFFFFFu, End_UL);

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
}

TEST_F(QuarlMaPlaylistTest, AnApplicationPlaylistIsCheckedAgainstItsTypeAndStandard) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(mSlot));
  mSlot = nullptr;
  void *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartTx(&Tx));
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  CBrdSdiSlot *pSlot = dynamic_cast<CBrdSdiSlot *>(CBrdSlot::ValidateHandle(Slot));
  ASSERT_NE(nullptr, pSlot);
  // A buffer to send is handed out with its trailer in the room the queue
  // gave it behind the playlist.
  {
    uint32_t Queue_UL = 0;
    pSlot->GetDataType(ANC_Y, &Queue_UL);
    uint8_t *pAnc_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_Y, &pAnc_UB, &Size_UL)) << ErrorText();
    ASSERT_EQ(Queue_UL, Size_UL);
    uint32_t Trailer_UL[2] = {};
    std::memcpy(Trailer_UL, pAnc_UB + Size_UL - 8, 8);
    EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Trailer_UL[1]);
    // An empty playlist of the application with the Y type and the stream's
    // standard passes; a wrong standard, or a buffer type without a
    // playlist, does not.
    const uint32_t Empty_UL[3] = {0, 5, uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz)};
    std::memcpy(pAnc_UB, Empty_UL, sizeof(Empty_UL));
    EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Board().SDI_CheckANCPlaylistBuffer(pSlot, ZEP_SDI_BT_ANC_Y, 0, 0));
    EXPECT_EQ(uint32_t(ZEPERR_BADANC), Board().SDI_CheckANCPlaylistBuffer(pSlot, ZEP_SDI_BT_ANC_C, 0, 0));
    const uint32_t Other_UL = ZEP_VIDEOSTD_S274M_1080p_25Hz;
    std::memcpy(pAnc_UB + 8, &Other_UL, 4);
    EXPECT_EQ(uint32_t(ZEPERR_BADANC), Board().SDI_CheckANCPlaylistBuffer(pSlot, ZEP_SDI_BT_ANC_Y, 0, 0));
    EXPECT_EQ(uint32_t(ZEPERR_BADARG), Board().SDI_CheckANCPlaylistBuffer(pSlot, ZEP_SDI_BT_VIDEO, 0, 0));
  }
  ZEP_UnlockSlotHandle(Slot);
}

// A playlist the application wrote goes out only with the trailer of its
// buffer type: a trailer of all ones is no playlist type and the check the
// slot's push runs answers 32 (the empty playlist is not made of it), which
// the unlock answers.
TEST_F(QuarlMaPlaylistTest, AnApplicationPlaylistWithATrailerOfAllOnesIsRefused) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(mSlot));
  mSlot = nullptr;
  void *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartTx(&Tx));
  for (uint32_t Trailer_UL : {0xFFFFFFFFu, 5u}) {
    SCOPED_TRACE(Trailer_UL);
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    uint8_t *pAnc_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_Y, &pAnc_UB, &Size_UL)) << ErrorText();
    const uint32_t Playlist_UL[3] = {0, Trailer_UL, uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz)};
    std::memcpy(pAnc_UB, Playlist_UL, sizeof(Playlist_UL));
    CBrdSdiSlot *pSlot = dynamic_cast<CBrdSdiSlot *>(CBrdSlot::ValidateHandle(Slot));
    ASSERT_NE(nullptr, pSlot);
    EXPECT_EQ(Trailer_UL == 5 ? uint32_t(ZEPERR_NOERROR) : uint32_t(ZEPERR_BADANC),
              Board().SDI_CheckANCPlaylistBuffer(pSlot, ZEP_SDI_BT_ANC_Y, 0, 0));
    uint32_t First_UL = 0xDEADBEEF;
    std::memcpy(&First_UL, pAnc_UB, 4);
    EXPECT_EQ(0u, First_UL) << "the application's playlist is left as it wrote it";
    EXPECT_EQ(Trailer_UL == 5 ? uint32_t(ZEPERR_NOERROR) : uint32_t(ZEPERR_BADANC), ZEP_UnlockSlotHandle(Slot))
        << ErrorText();
  }
}

// No QuarlMa interface takes more than two physical links, so the public
// calls reach only the first rows of the playlist count: the rule itself
// for every link count, four and more links included.
TEST(QuarlMaPlaylistCount, FollowsThePhysicalLinksAndLevelB) {
  const struct {
    uint32_t Links_UL, Count_UL, LevelB_UL;
  } ROWS[] = {{0, 2, 4}, {1, 2, 4}, {2, 4, 8}, {3, 4, 8}, {4, 8, 16},
              {5, 8, 16}, {6, 8, 16}, {7, 8, 16}, {8, 8, 16}};
  for (const auto &Row_X : ROWS) {
    EXPECT_EQ(Row_X.Count_UL, CQuarlMaBoard::AncPlaylistCount(Row_X.Links_UL, false)) << Row_X.Links_UL << " links";
    EXPECT_EQ(Row_X.LevelB_UL, CQuarlMaBoard::AncPlaylistCount(Row_X.Links_UL, true)) << Row_X.Links_UL << " links";
  }
}
