// Ancillary packets of SDI slots through the public calls, on the simulated
// board with TX looped back to RX: packets written on a transmit slot come
// back on the receive slot, ST 352 packets are inserted at push, EDH packets
// of application playlists are removed, and the calls' own checks.

#include "sdi/AncSdiTestFixture.h"

#include "Repository/Video/SdiPayloadIdApi.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <string>
#include <vector>

namespace {

struct PacketSpec {
  int Line;
  ZEP_SAMPLETYPE Type;
  bool Hanc;
  uint8_t Did, Sdid;
  std::vector<uint16_t> Words;
};

std::vector<uint16_t> Ramp(uint32_t Count, uint16_t First) {
  std::vector<uint16_t> Words;
  for (uint32_t i = 0; i < Count; i++)
    Words.push_back(AncWord(static_cast<uint8_t>(First + i)));
  return Words;
}

class AncSlotTest : public AncSdiTest {
protected:
  // RX0 and TX0 of the looped-back board, of one standard, started.
  void StartPair(uint32_t Standard_UL, uint32_t St352_UL) {
    Rx = OpenSdi(ZEP_ST_RX0);
    Tx = OpenSdi(ZEP_ST_TX0);
    for (void *Stream : {Rx, Tx})
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Standard_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_INSERT_S352_PACKET, St352_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  }
  void TearDown() override {
    for (void *Stream : {Tx, Rx})
      if (Stream) {
        ZEP_StopStream(Stream);
        ZEP_CloseStreamHandle(Stream);
      }
    AncSdiTest::TearDown();
  }
  static void Insert(void *Slot, const PacketSpec &P) {
    ZEP_ANCPACKET *pPacket = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, static_cast<uint8_t>(P.Words.size()), &pPacket))
        << ErrorText();
    pPacket->DID_UB = P.Did;
    pPacket->SDID_UB = P.Sdid;
    pPacket->InHANC_B = P.Hanc ? 1 : 0;
    std::copy(P.Words.begin(), P.Words.end(), pPacket->pUserData_UW);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, P.Line, P.Type, -1, pPacket)) << ErrorText();
  }
  // Plays one transmit slot made by Fill and locks the receive slot that
  // captured it.
  void *LoopOneFrame(const std::function<void(void *)> &Fill) {
    void *TxSlot = nullptr, *RxSlot = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot)) << ErrorText();
    if (!TxSlot)
      return nullptr;
    Fill(TxSlot);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot)) << ErrorText();
    SimControl_NS::AdvanceClockFrames(1);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &RxSlot)) << ErrorText();
    return RxSlot;
  }
  static std::vector<ZEP_ANCPACKET> PacketsOf(void *Slot, int Line, ZEP_SAMPLETYPE Type) {
    std::vector<ZEP_ANCPACKET> Out;
    int32_t Count = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, Line, Type, &Count)) << ErrorText();
    for (int32_t i = 0; i < Count; i++) {
      ZEP_ANCPACKET *p = nullptr;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, Line, Type, i, &p)) << ErrorText();
      if (p)
        Out.push_back(*p);
    }
    return Out;
  }
  // Writes an application playlist and its trailer {type, standard} into a
  // transmit slot's ANC buffer.
  static void WritePlaylist(void *TxSlot, uint32_t BufferType, const std::vector<uint8_t> &Playlist,
                            uint32_t TrailerType, uint32_t Standard) {
    uint8_t *pBuffer = nullptr;
    uint32_t Size = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(TxSlot, BufferType, &pBuffer, &Size)) << ErrorText();
    std::memcpy(pBuffer, Playlist.data(), Playlist.size());
    const uint32_t Trailer[2] = {TrailerType, Standard};
    std::memcpy(pBuffer + Playlist.size(), Trailer, sizeof(Trailer));
  }
  static std::vector<uint16_t> WordsOf(const ZEP_ANCPACKET &P) {
    return std::vector<uint16_t>(P.pUserData_UW, P.pUserData_UW + P.DataCount_UB);
  }
  // The raw captured playlist of a data type (read without touching the slot's state).
  static std::vector<uint8_t> RawPlaylist(void *Slot, uint32_t DataType_UL) {
    uint32_t Size_UL = 0;
    const uint8_t *p = CBrdSlot::ValidateHandle(Slot)->GetDataType(DataType_UL, &Size_UL);
    uint32_t Playlist_UL = 0;
    std::memcpy(&Playlist_UL, p, 4);
    return std::vector<uint8_t>(p, p + std::min(Playlist_UL, Size_UL));
  }

  void *Rx = nullptr, *Tx = nullptr;
};

} // namespace

TEST_F(AncSlotTest, PacketsWrittenOnTransmitComeBackOnReceive) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0));
  const std::vector<PacketSpec> Sent = {
      {9, ZEP_SAMPLE_Y, true, 0x61, 0x02, Ramp(3, 1)},
      {9, ZEP_SAMPLE_Y, true, 0x41, 0x07, {}},
      {10, ZEP_SAMPLE_Y, false, 0x41, 0x05, Ramp(8, 0x10)},
      {9, ZEP_SAMPLE_C, true, 0x60, 0x60, Ramp(16, 0x80)},
      {20, ZEP_SAMPLE_C, false, 0x45, 0x01, Ramp(255, 0)},
      {1124, ZEP_SAMPLE_Y, false, 0x43, 0x02, Ramp(2, 0xFE)},
  };
  void *RxSlot = LoopOneFrame([&](void *TxSlot) {
    for (const PacketSpec &P : Sent)
      Insert(TxSlot, P);
    // Once packets were put in, the playlist buffers are the library's.
    uint8_t *pBuffer = nullptr;
    uint32_t Size = 0;
    EXPECT_EQ(ZEPERR_BADARG, ZEP_GetSlotBuffer(TxSlot, ZEP_SDI_BT_ANC_C, &pBuffer, &Size));
  });
  ASSERT_NE(nullptr, RxSlot);
  for (const PacketSpec &P : Sent) {
    SCOPED_TRACE(P.Line);
    std::vector<ZEP_ANCPACKET> Got = PacketsOf(RxSlot, P.Line, P.Type);
    bool Found_B = false;
    for (const ZEP_ANCPACKET &G : Got)
      if (G.DID_UB == P.Did && G.SDID_UB == P.Sdid) {
        Found_B = true;
        EXPECT_EQ(P.Words.size(), G.DataCount_UB);
        EXPECT_EQ(P.Words, WordsOf(G));
        EXPECT_EQ(P.Hanc ? 1u : 0u, G.InHANC_B);
      }
    EXPECT_TRUE(Found_B);
  }
  // HANC packets of a line keep their order; nothing else arrived.
  std::vector<ZEP_ANCPACKET> Line9 = PacketsOf(RxSlot, 9, ZEP_SAMPLE_Y);
  ASSERT_EQ(2u, Line9.size());
  EXPECT_EQ(0x61, Line9[0].DID_UB);
  EXPECT_EQ(0x41, Line9[1].DID_UB);
  EXPECT_TRUE(PacketsOf(RxSlot, 11, ZEP_SAMPLE_Y).empty());
  // On the wire: flags, parity and checksums of every packet.
  EXPECT_EQ(4u, CheckPackets(RawPlaylist(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE).data(),
                             static_cast<uint32_t>(RawPlaylist(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE).size())));
  EXPECT_EQ(2u, CheckPackets(RawPlaylist(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE).data(),
                             static_cast<uint32_t>(RawPlaylist(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE).size())));
  // The extension libraries see the same store.
  IBlankingData *pStore = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetBlankingData(RxSlot, &pStore));
  int Count = 0;
  ASSERT_EQ(ZEPERR_NOERROR, pStore->AncGetNbPackets(20, ZEP_SAMPLE_C, &Count));
  EXPECT_EQ(1, Count);
  EXPECT_EQ(1u, mpAnc->mDemuxCalls_UL); // parsed once per slot
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(AncSlotTest, St352IsInsertedFirstOnLinesThatCarryHancPackets) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz, 1));
  ZEP_SMPTE_PARAM Param{ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, 0, 0, 0, 0, NB_ZEP_SDI_COLORIMETRY, 0, 0};
  uint32_t Lines[2] = {0, 0};
  const uint32_t Payload = GetSmpteStd(Param, &Lines[0], &Lines[1]);
  ASSERT_EQ(10u, Lines[0]);
  ASSERT_EQ(572u, Lines[1]);
  ASSERT_EQ(0x85u, Payload >> 24); // 1080-line HD
  const std::vector<uint16_t> Expected = {AncWord(Payload >> 24), AncWord(Payload >> 16 & 0xFF),
                                          AncWord(Payload >> 8 & 0xFF), AncWord(Payload & 0xFF)};
  // Both field lines start with an audio-like HANC packet.
  void *RxSlot = LoopOneFrame([&](void *TxSlot) {
    Insert(TxSlot, {10, ZEP_SAMPLE_Y, true, 0xE7, 0x01, Ramp(4, 0)});
    Insert(TxSlot, {572, ZEP_SAMPLE_Y, true, 0xE7, 0x02, Ramp(4, 0)});
  });
  ASSERT_NE(nullptr, RxSlot);
  for (int Line : {10, 572}) {
    SCOPED_TRACE(Line);
    std::vector<ZEP_ANCPACKET> Got = PacketsOf(RxSlot, Line, ZEP_SAMPLE_Y);
    ASSERT_EQ(2u, Got.size());
    EXPECT_EQ(0x41, Got[0].DID_UB);
    EXPECT_EQ(0x01, Got[0].SDID_UB);
    EXPECT_EQ(1u, Got[0].InHANC_B);
    EXPECT_EQ(Expected, WordsOf(Got[0]));
    EXPECT_EQ(0xE7, Got[1].DID_UB);
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
  // A slot whose ST 352 lines hold nothing goes out without one from us.
  RxSlot = LoopOneFrame([&](void *TxSlot) { Insert(TxSlot, {9, ZEP_SAMPLE_Y, true, 0xE7, 0x03, Ramp(1, 0)}); });
  ASSERT_NE(nullptr, RxSlot);
  EXPECT_TRUE(PacketsOf(RxSlot, 10, ZEP_SAMPLE_Y).empty());
  EXPECT_EQ(1u, PacketsOf(RxSlot, 9, ZEP_SAMPLE_Y).size());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(AncSlotTest, St352InsertionOffLeavesTheLinesAlone) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0));
  void *RxSlot = LoopOneFrame([&](void *TxSlot) { Insert(TxSlot, {10, ZEP_SAMPLE_Y, true, 0xE7, 0x01, Ramp(4, 0)}); });
  ASSERT_NE(nullptr, RxSlot);
  std::vector<ZEP_ANCPACKET> Got = PacketsOf(RxSlot, 10, ZEP_SAMPLE_Y);
  ASSERT_EQ(1u, Got.size());
  EXPECT_EQ(0xE7, Got[0].DID_UB);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(AncSlotTest, EdhPacketsOfAnApplicationPlaylistAreRemovedInSd) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S259M_PAL, 1));
  // PAL: the EDH packet of the first field's line 5 goes, the one of line
  // 318 stays (a frame slot carries the first field's line only).
  CPlaylistBuilder B;
  B.Line(5, HANC).Packet(0xF4, 0x00, Ramp(3, 0x20)).Packet(0x60, 0x60, Ramp(2, 0));
  B.Line(318, HANC).Packet(0xF4, 0x00, Ramp(3, 0x30));
  const std::vector<uint8_t> Playlist = B.Bytes();
  void *RxSlot = LoopOneFrame([&](void *TxSlot) {
    uint8_t *pBuffer = nullptr;
    uint32_t Size = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(TxSlot, ZEP_SDI_BT_ANC_C, &pBuffer, &Size)) << ErrorText();
    std::memcpy(pBuffer, Playlist.data(), Playlist.size());
    // The playlist's trailer: its type and the stream's standard.
    const uint32_t Trailer[2] = {1, ZEP_VIDEOSTD_S259M_PAL};
    std::memcpy(pBuffer + Playlist.size(), Trailer, sizeof(Trailer));
  });
  ASSERT_NE(nullptr, RxSlot);
  std::vector<ZEP_ANCPACKET> Line5 = PacketsOf(RxSlot, 5, ZEP_SAMPLE_C);
  ASSERT_EQ(1u, Line5.size());
  EXPECT_EQ(0x60, Line5[0].DID_UB);
  std::vector<ZEP_ANCPACKET> Line318 = PacketsOf(RxSlot, 318, ZEP_SAMPLE_C);
  ASSERT_EQ(1u, Line318.size());
  EXPECT_EQ(0xF4, Line318[0].DID_UB);
  EXPECT_EQ(Ramp(3, 0x30), WordsOf(Line318[0]));
  // In SD a Y request is served from the C stream.
  EXPECT_EQ(1u, PacketsOf(RxSlot, 5, ZEP_SAMPLE_Y).size());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(AncSlotTest, CallsCheckHandlesPointersLinesAndStreams) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0));
  void *RxSlot = LoopOneFrame([&](void *TxSlot) { Insert(TxSlot, {9, ZEP_SAMPLE_Y, true, 0x61, 0x01, Ramp(1, 0)}); });
  ASSERT_NE(nullptr, RxSlot);
  // Null out pointers answer 7; the line and sample type are checked first,
  // so a null pointer on a line the standard lacks answers that line's 6.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotAncGetNbPackets(RxSlot, 9, ZEP_SAMPLE_Y, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotAncGetPacket(RxSlot, 9, ZEP_SAMPLE_Y, 0, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotAncInsertPacket(RxSlot, 9, ZEP_SAMPLE_Y, -1, nullptr));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SlotAncGetNbPackets(RxSlot, 0, ZEP_SAMPLE_Y, nullptr));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SlotAncGetPacket(RxSlot, 1126, ZEP_SAMPLE_Y, 0, nullptr));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SlotAncInsertPacket(RxSlot, 9, static_cast<ZEP_SAMPLETYPE>(48), -1, nullptr));
  // Allocation and the store itself parse nothing.
  const uint32_t Demuxes = mpAnc->mDemuxCalls_UL;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotAncAllocatePacket(RxSlot, 4, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetBlankingData(RxSlot, nullptr));
  EXPECT_EQ(Demuxes, mpAnc->mDemuxCalls_UL);
  // Handles that are no SDI slot.
  int32_t Count = 0;
  ZEP_ANCPACKET *p = reinterpret_cast<ZEP_ANCPACKET *>(1);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotAncGetNbPackets(Rx, 9, ZEP_SAMPLE_Y, &Count));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Slot handle"));
  // The calls' lines name their module without its extension.
  EXPECT_NE(std::string::npos, ErrorText().find("[ZEP_SlotAncGetNbPackets] [ZephrinHD_Anc:")) << ErrorText();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotAncGetPacket(nullptr, 9, ZEP_SAMPLE_Y, 0, &p));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));
  IBlankingData *pStore = reinterpret_cast<IBlankingData *>(1);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_GetBlankingData(Tx, &pStore));
  EXPECT_EQ(nullptr, pStore);
  // Lines, sample types and indexes.
  struct Row {
    int Line;
    int Type;
    uint32_t Expected;
  };
  for (Row R : std::vector<Row>{{0, 0, ZEPERR_BADARG}, {1126, 0, ZEPERR_BADARG}, {9, 2, ZEPERR_BADARG},
                                {9, 8, ZEPERR_BADARG}, {9, 48, ZEPERR_BADARG}, {1125, 1, ZEPERR_NOERROR}})
    EXPECT_EQ(R.Expected, ZEP_SlotAncGetNbPackets(RxSlot, R.Line, static_cast<ZEP_SAMPLETYPE>(R.Type), &Count))
        << R.Line << "/" << R.Type;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(RxSlot, 9, ZEP_SAMPLE_Y, &Count));
  EXPECT_EQ(1, Count);
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_SlotAncGetPacket(RxSlot, 9, ZEP_SAMPLE_Y, Count, &p));
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncRemovePacket(RxSlot, 9, ZEP_SAMPLE_Y, 0, 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(RxSlot, 9, ZEP_SAMPLE_Y, &Count));
  EXPECT_EQ(0, Count);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));

  // A stream without ancillary data.
  ZEP_StopStream(Rx);
  ZEP_CloseStreamHandle(Rx);
  Rx = OpenSdi(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_NO_FATAL_FAILURE(LoopOneFrame([](void *) {}));
  void *VideoSlot = nullptr;
  SimControl_NS::AdvanceClockFrames(1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &VideoSlot)) << ErrorText();
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_SlotAncGetNbPackets(VideoSlot, 9, ZEP_SAMPLE_Y, &Count));
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_SlotAncAllocatePacket(VideoSlot, 1, &p));
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEPI_GetBlankingData(VideoSlot, &pStore));
  EXPECT_NE(std::string::npos, ErrorText().find("This is not a ANC/VBI stream"));
  ZEP_UnlockSlotHandle(VideoSlot);
}

// The stream's words in the board's shared block may be changed by another
// process between two packet calls of a slot: each call answers for the
// words as they are when it runs, and the words put back give the first
// answers again.
TEST_F(AncSlotTest, PacketCallsFollowTheSharedSettingsOfTheirTime) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0));
  void *RxSlot = LoopOneFrame([&](void *TxSlot) { Insert(TxSlot, {9, ZEP_SAMPLE_Y, true, 0x61, 0x01, Ramp(1, 0)}); });
  ASSERT_NE(nullptr, RxSlot);
  SDIBRDEXT_SHAREDINFO &Sdi = *Ext().GetSdiSharedInfo();
  STREAMINGBRDEXT_SHAREDINFO &Streaming = *Ext().GetSharedInfo();
  struct Row {
    const char *pName_c;
    uint32_t *pWord_UL;
    uint32_t Value_UL;
    int Line;
    uint32_t Expected_UL;
  };
  const Row ROWS[] = {
      {"ANC handling disabled", &Sdi.pAncHandlingDisabled_B[ZEP_ST_RX0], 1, 9, ZEPERR_INVALIDSTREAM},
      {"a standard of 625 lines", &Sdi.pVideoStd_E[ZEP_ST_RX0], ZEP_VIDEOSTD_S259M_PAL, 1125, ZEPERR_BADARG},
      {"half-frame latency", &Streaming.pLowLatencyMode_E[ZEP_ST_RX0], 1, 1125, ZEPERR_BADARG},
  };
  int32_t Count = -1;
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.pName_c);
    // Twice each way: the second call is the one a memo of the first would answer.
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(RxSlot, R.Line, ZEP_SAMPLE_Y, &Count)) << ErrorText();
      EXPECT_EQ(R.Line == 9 ? 1 : 0, Count);
    }
    const uint32_t Kept_UL = *R.pWord_UL;
    *R.pWord_UL = R.Value_UL;
    for (int i = 0; i < 2; i++)
      EXPECT_EQ(R.Expected_UL, ZEP_SlotAncGetNbPackets(RxSlot, R.Line, ZEP_SAMPLE_Y, &Count));
    *R.pWord_UL = Kept_UL;
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(RxSlot, 9, ZEP_SAMPLE_Y, &Count)) << ErrorText();
  EXPECT_EQ(1, Count);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

// A packet whose count the program raised after allocating it would have
// the playlist writer read past its words: it is refused. Its words are
// made the last of the pool's first 32 KiB so that a read past them leaves
// the allocation (the sanitizer build sees it).
TEST_F(AncSlotTest, APacketClaimingMoreWordsThanItWasGivenIsRefused) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0));
  void *RxSlot = LoopOneFrame([&](void *TxSlot) {
    ZEP_ANCPACKET *p = nullptr;
    // 63 packets of 512 bytes and one of 504 leave 8 bytes: two words and
    // the checksum.
    for (int i = 0; i < 63; i++)
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(TxSlot, 255, &p)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(TxSlot, 251, &p)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(TxSlot, 2, &p)) << ErrorText();
    p->DID_UB = 0x45;
    p->SDID_UB = 0x01;
    p->pUserData_UW[0] = AncWord(1);
    p->pUserData_UW[1] = AncWord(2);
    p->DataCount_UB = 255;
    ASSERT_EQ(ZEPERR_BADARG, ZEP_SlotAncInsertPacket(TxSlot, 20, ZEP_SAMPLE_C, -1, p));
    EXPECT_NE(std::string::npos,
              ErrorText().find("] Packet data count 255 is greater than the 2 user words allocated to it\n"))
        << ErrorText();
    // Within its words it goes.
    p->DataCount_UB = 1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(TxSlot, 20, ZEP_SAMPLE_C, -1, p)) << ErrorText();
  });
  ASSERT_NE(nullptr, RxSlot);
  std::vector<ZEP_ANCPACKET> Got = PacketsOf(RxSlot, 20, ZEP_SAMPLE_C);
  ASSERT_EQ(1u, Got.size());
  EXPECT_EQ(std::vector<uint16_t>{AncWord(1)}, WordsOf(Got[0]));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(AncSlotTest, PacketsInsideCapturedVbiLines) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0));
  void *TxSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot));
  CBrdSdiSlot *pSlot = CBrdSdiSlot::ValidateHandle(TxSlot);
  // One packet (DID 0x41, SDID 0x01, 4 words) after some samples, then a
  // second flag whose count runs past the line's end.
  std::vector<uint16_t> Line = {0x040, 0x200, 0x000, 0x3FF, 0x3FF, 0x241, 0x101, 0x104,
                                0x111, 0x122, 0x133, 0x144, 0x1AB, 0x040, 0x000, 0x3FF,
                                0x3FF, 0x242, 0x102, 0x108, 0x111, 0x122};
  unsigned Size = static_cast<unsigned>(Line.size() * 2);
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->ParsingForANC(12, ZEP_SAMPLE_Y, reinterpret_cast<unsigned char *>(Line.data()), &Size));
  std::vector<ZEP_ANCPACKET> Got = PacketsOf(TxSlot, 12, ZEP_SAMPLE_Y);
  ASSERT_EQ(1u, Got.size());
  EXPECT_EQ(0x41, Got[0].DID_UB);
  EXPECT_EQ(0x01, Got[0].SDID_UB);
  EXPECT_EQ(4, Got[0].DataCount_UB);
  EXPECT_EQ(0u, Got[0].InHANC_B);
  EXPECT_EQ(Line.data() + 8, Got[0].pUserData_UW); // in place
  // A flag in the last three words, and a line without any flag.
  std::vector<uint16_t> Tail = {0x040, 0x200, 0x040, 0x000, 0x3FF, 0x3FF};
  Size = static_cast<unsigned>(Tail.size() * 2);
  EXPECT_EQ(ZEPERR_OPERATIONFAILED,
            pSlot->ParsingForANC(13, ZEP_SAMPLE_Y, reinterpret_cast<unsigned char *>(Tail.data()), &Size));
  EXPECT_TRUE(PacketsOf(TxSlot, 13, ZEP_SAMPLE_Y).empty());
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, pSlot->ParsingForANC(13, ZEP_SAMPLE_Y, nullptr, &Size));

  // VBI lines: shorter lines are padded with blanking, longer ones refused.
  unsigned char Short[4] = {1, 2, 3, 4};
  ASSERT_EQ(ZEPERR_NOERROR, pSlot->SlotVbiInsertLine(14, ZEP_SAMPLE_Y, Short, 4));
  ASSERT_EQ(ZEPERR_NOERROR, pSlot->SlotVbiInsertLine(14, ZEP_SAMPLE_C, Short, 4));
  unsigned char *pLine = nullptr;
  unsigned LineSize = 0;
  ASSERT_EQ(ZEPERR_NOERROR, pSlot->SlotVbiGetLine(14, ZEP_SAMPLE_Y, &pLine, &LineSize));
  ASSERT_EQ(1920u, LineSize);
  EXPECT_EQ(4, pLine[3]);
  EXPECT_EQ(16, pLine[4]);
  EXPECT_EQ(16, pLine[1919]);
  ASSERT_EQ(ZEPERR_NOERROR, pSlot->SlotVbiGetLine(14, ZEP_SAMPLE_C, &pLine, &LineSize));
  EXPECT_EQ(128, pLine[4]);
  std::vector<unsigned char> Long(1921, 1);
  EXPECT_EQ(ZEPERR_BADARG, pSlot->SlotVbiInsertLine(15, ZEP_SAMPLE_Y, Long.data(), 1921));
  EXPECT_EQ(ZEPERR_NOTFOUND, pSlot->SlotVbiGetLine(15, ZEP_SAMPLE_Y, &pLine, &LineSize));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, pSlot->SlotVbiGetLine(14, ZEP_SAMPLE_Y, nullptr, &LineSize));
  ASSERT_EQ(ZEPERR_NOERROR, pSlot->SlotVbiRemoveLine(14, ZEP_SAMPLE_Y));
  EXPECT_EQ(ZEPERR_NOTFOUND, pSlot->SlotVbiGetLine(14, ZEP_SAMPLE_Y, &pLine, &LineSize));
  ZEP_UnlockSlotHandle(TxSlot);
}

TEST_F(AncSlotTest, AnApplicationPlaylistIsCheckedAndPlayedAsWritten) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz, 1));
  CPlaylistBuilder B;
  B.Line(10, HANC).Packet(0xE7, 0x01, Ramp(4, 0)).Line(13, VANC).Packet(0x41, 0x05, Ramp(8, 0));
  const std::vector<uint8_t> Playlist = B.Bytes();
  auto Write = [&](void *TxSlot, uint32_t TrailerType) {
    uint8_t *pBuffer = nullptr;
    uint32_t Size = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(TxSlot, ZEP_SDI_BT_ANC_Y, &pBuffer, &Size)) << ErrorText();
    std::memcpy(pBuffer, Playlist.data(), Playlist.size());
    const uint32_t Trailer[2] = {TrailerType, ZEP_VIDEOSTD_S274M_1080i_50Hz};
    std::memcpy(pBuffer + Playlist.size(), Trailer, sizeof(Trailer));
  };
  // A matching trailer: the playlist goes out untouched (no ST 352 packet
  // is added to an application playlist).
  void *RxSlot = LoopOneFrame([&](void *TxSlot) { Write(TxSlot, 0); });
  ASSERT_NE(nullptr, RxSlot);
  EXPECT_EQ(1u, mpAnc->mForwardCalls_UL);
  EXPECT_EQ(0u, mpAnc->mMuxCalls_UL);
  EXPECT_EQ(Playlist, RawPlaylist(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE));
  std::vector<ZEP_ANCPACKET> Line10 = PacketsOf(RxSlot, 10, ZEP_SAMPLE_Y);
  ASSERT_EQ(1u, Line10.size());
  EXPECT_EQ(0xE7, Line10[0].DID_UB);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
  // A trailer of another playlist type: the push still happens, the
  // preparation stops at the check, the slot's playlists go out empty (one
  // more forward) and the unlock answers the check's code and reason.
  void *TxSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot));
  ASSERT_NO_FATAL_FAILURE(Write(TxSlot, 7));
  GL_DbgMask_UL = DBG_MASK_ERROR;
  StderrCapture Capture;
  EXPECT_EQ(ZEPERR_BADANC, ZEP_UnlockSlotHandle(TxSlot));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("**ERR: Bad ANC playlist trailer")) << Trace;
  EXPECT_NE(std::string::npos, ErrorText().find("Bad ANC playlist trailer")) << ErrorText();
  EXPECT_NE(std::string::npos, ErrorText().find("Slot sent without its ancillary data")) << ErrorText();
  EXPECT_EQ(2u, mpAnc->mForwardCalls_UL);
}

// A forwarded slot sends only the playlists the application took: the C
// playlist that the library muxed into the same slot a lap earlier must not
// go out again with it.
TEST_F(AncSlotTest, AForwardedSlotSendsNoPlaylistLeftFromItsLastUse) {
  ASSERT_NO_FATAL_FAILURE(StartPair(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0));
  const PacketSpec Old = {9, ZEP_SAMPLE_C, true, 0x60, 0x61, Ramp(4, 0x20)};
  void *First = nullptr;
  void *RxSlot = LoopOneFrame([&](void *TxSlot) {
    First = TxSlot;
    Insert(TxSlot, Old);
  });
  ASSERT_NE(nullptr, RxSlot);
  ASSERT_EQ(1u, PacketsOf(RxSlot, Old.Line, Old.Type).size());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
  CPlaylistBuilder B;
  B.Line(10, HANC).Packet(0xE7, 0x01, Ramp(4, 0));
  const std::vector<uint8_t> Playlist = B.Bytes();
  // Every later slot carries an application Y playlist only; play until the
  // first transmit slot comes round again.
  bool Reused_B = false;
  for (int Frame = 0; Frame < 16 && !Reused_B; Frame++) {
    RxSlot = LoopOneFrame([&](void *TxSlot) {
      Reused_B = TxSlot == First;
      WritePlaylist(TxSlot, ZEP_SDI_BT_ANC_Y, Playlist, 0, ZEP_VIDEOSTD_S274M_1080i_50Hz);
    });
    ASSERT_NE(nullptr, RxSlot);
    if (Reused_B) {
      EXPECT_EQ(1u, PacketsOf(RxSlot, 10, ZEP_SAMPLE_Y).size());
      EXPECT_TRUE(PacketsOf(RxSlot, Old.Line, Old.Type).empty());
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
  }
  EXPECT_TRUE(Reused_B);
}

// Data-block low latency: a transmit ANC playlist is written up to the line
// the application reports, then completed; each report reaches the board as
// the playlist bytes written so far.
class AncDataBlockTest : public AncSlotTest {
protected:
  void SetUp() override {
    mStreamFeatures_UL = 1;
    ASSERT_NO_FATAL_FAILURE(AncSlotTest::SetUp());
    mpAnc->mCaps.LowLatency_UL = 1;
    mpAnc->mCaps.BufferFillings_UL = 1;
  }
};

// Outside data-block mode a filling is refused before the playlist is
// multiplexed: the slot's packets stay where the application put them.
TEST_F(AncDataBlockTest, RefusedFillingLeavesThePacketsInTheSlot) {
  Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  Insert(Slot, {9, ZEP_SAMPLE_Y, true, 0x61, 0x01, Ramp(3, 0)});
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_ANC_Y, 15, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Buffer filling is only available in data block low latency mode"));
  EMBED_PROCESSED_DATA Data_X{};
  Data_X.Position_LL = 16;
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEPI_SetTxSdiAudioProcessedInformation(Slot, Data_X));
  EXPECT_EQ(1u, PacketsOf(Slot, 9, ZEP_SAMPLE_Y).size());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
}

TEST_F(AncDataBlockTest, TransmitPlaylistIsWrittenLineRangeByLineRange) {
  Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK)) << ErrorText();
  // A low-latency transmit stream runs one slot deep with one preloaded.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  Insert(Slot, {9, ZEP_SAMPLE_Y, true, 0x61, 0x01, Ramp(3, 0)});
  Insert(Slot, {20, ZEP_SAMPLE_Y, false, 0x41, 0x05, Ramp(8, 0)});
  // Lines up to 15: line 9's packet, then fillers to a 64-byte boundary.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_ANC_Y, 15, 0)) << ErrorText();
  CAncBrdSlot &Anc = CBrdSdiSlot::ValidateHandle(Slot)->GetAncBrdSlot();
  uint32_t Bytes = 0;
  uint16_t Line = 0;
  Anc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Bytes, &Line);
  EXPECT_EQ(64u, Bytes);
  EXPECT_EQ(15, Line);
  SimState_NS::SimStreamDevice Device_X{};
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(0), [&](SimState_NS::SimStreamDevice &D) { Device_X = D; }));
  EXPECT_EQ(64u, Device_X.pTxFilling_X[0][CAncSdiTestBoard::ANC_Y_DATA_TYPE].Filling_UL);
  // The rest of the frame: line 20's packet and the end of the playlist.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_ANC_Y, 1125, 0)) << ErrorText();
  Anc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Bytes, &Line);
  EXPECT_EQ(1125, Line);
  std::vector<uint8_t> Playlist = RawPlaylist(Slot, CAncSdiTestBoard::ANC_Y_DATA_TYPE);
  EXPECT_EQ(Bytes, Playlist.size());
  EXPECT_EQ(2u, CheckPackets(Playlist.data(), static_cast<uint32_t>(Playlist.size())));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
}
