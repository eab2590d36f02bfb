// The ANC playlist component on real slots of the simulated SDI board: a
// captured playlist parsed into blanking data and written back gives the
// same playlist; malformed playlists are refused without reading past what
// the board wrote; a playlist that does not fit its buffer is refused.

#include "sdi/AncSdiTestFixture.h"

#include "Repository/Video/SdiVideoStd.h"
#include "core/Slot/AncBrdSlot.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/QuarlA/SimQuarlA.h"

#include <cstring>
#include <vector>

namespace {

// An access object over a fixed HD 1080i store, with nothing of its own to
// check or parse: the tests call the component themselves.
class CFixedProvider : public IAncSlotProvider {
public:
  uint32_t AncCheck(int, ZEP_SAMPLETYPE *) override { return ZEPERR_NOERROR; }
  bool IsAncMode() override { return true; }
  uint32_t DemuxPlaylist() override { return ZEPERR_NOERROR; }
  uint32_t GetAncBufferSize(uint32_t, uint32_t *pSize_UL, uint32_t *pDataType_UL) override {
    *pSize_UL = 0;
    *pDataType_UL = 0xFFFFFFFF;
    return ZEPERR_NOERROR;
  }
};

class AncPlaylistTest : public AncSdiTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AncSdiTest::SetUp());
    ResetStore(mAnc);
    // The receive slot captures the input pattern; the tests write its playlists.
    Unwire();
    Rx = OpenSdi(ZEP_ST_RX0);
    Tx = OpenSdi(ZEP_ST_TX0);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
    SimControl_NS::AdvanceClockFrames(1);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &RxSlot)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot)) << ErrorText();
  }
  void TearDown() override {
    if (RxSlot)
      ZEP_UnlockSlotHandle(RxSlot);
    if (TxSlot)
      ZEP_UnlockSlotHandle(TxSlot);
    ZEP_CloseStreamHandle(Rx);
    ZEP_CloseStreamHandle(Tx);
    AncSdiTest::TearDown();
  }
  static void ResetStore(CAncBrdSlot &Anc) {
    std::vector<ZEP_SAMPLETYPE> Types;
    for (int t = 0; t < 48; t++)
      Types.push_back(static_cast<ZEP_SAMPLETYPE>(t));
    Anc.GetBlankingData().Clear(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, Types, 1);
  }
  static CBrdSlot &Slot(void *Handle) { return *CBrdSlot::ValidateHandle(Handle); }
  // Puts a playlist into a slot's playlist buffer as the board would.
  static void Capture(void *Handle, uint32_t DataType_UL, const std::vector<uint8_t> &Bytes) {
    uint8_t *pBuffer = Slot(Handle).GetDataType(DataType_UL, nullptr);
    ASSERT_NE(nullptr, pBuffer);
    ASSERT_LE(Bytes.size(), Slot(Handle).GetDMABufferByDataType(DataType_UL)->GetSize());
    std::memcpy(pBuffer, Bytes.data(), Bytes.size());
    Slot(Handle).GetBufferInfo().pBufferSize_UL[DataType_UL] = static_cast<uint32_t>(Bytes.size());
  }
  ANC_DEMUX_PLAYLIST_PARAMS_IN DemuxParams(void *Handle, CAncBrdSlot &Anc) {
    return {&Slot(Handle), &Anc, 0, 1, 1, 1, 1, SDI_SAMPLE_RATE_HD, 0, 0, 0, 0, 1920, 1080, 1125, 0};
  }
  ANC_MUX_PLAYLIST_PARAMS_IN MuxParams(void *Handle, CAncBrdSlot &Anc) {
    for (uint32_t d : {CAncSdiTestBoard::ANC_C_DATA_TYPE, CAncSdiTestBoard::ANC_Y_DATA_TYPE})
      Anc.SetLastLineToProcess(d, 1125);
    return {&Slot(Handle), &Anc, 1, 1, 1, 1, SDI_SAMPLE_RATE_HD, 0, 0, 0, 0, 1920, 1080, 1125, 0};
  }
  uint32_t PacketsOn(int Line, ZEP_SAMPLETYPE Type, CAncBrdSlot &Anc) {
    int Count = 0;
    Anc.GetBlankingData().AncGetNbPackets(Line, Type, &Count);
    return static_cast<uint32_t>(Count);
  }
  uint32_t AllPackets(CAncBrdSlot &Anc) {
    uint32_t Total_UL = 0;
    for (int Line = 1; Line <= 1125; Line++)
      Total_UL += PacketsOn(Line, ZEP_SAMPLE_Y, Anc) + PacketsOn(Line, ZEP_SAMPLE_C, Anc);
    return Total_UL;
  }

  CFixedProvider mProvider;
  CAncBrdSlot mAnc{mProvider};
  void *Rx = nullptr, *Tx = nullptr, *RxSlot = nullptr, *TxSlot = nullptr;
};

const std::vector<uint16_t> kAtcWords = {0x110, 0x220, 0x130, 0x240, 0x150, 0x260, 0x170, 0x280,
                                         0x190, 0x2A0, 0x1B0, 0x2C0, 0x1D0, 0x2E0, 0x1F0, 0x200};

// The captured frame: Y playlist with two HANC packets (counts 3 and 0) on
// line 9, a VANC packet on line 10 and a VBI line on line 12; C playlist
// with a 16-word HANC packet on line 9.
CPlaylistBuilder CapturedY() {
  CPlaylistBuilder B;
  B.Line(9, HANC).Packet(0x61, 0x02, {0x101, 0x202, 0x1FF}).Packet(0x41, 0x01, {});
  B.Line(10, VANC).Packet(0x41, 0x05, {0x108, 0x200, 0x200, 0x200, 0x200, 0x200, 0x200, 0x200});
  std::vector<uint8_t> Vbi(1920);
  for (size_t i = 0; i < Vbi.size(); i++)
    Vbi[i] = static_cast<uint8_t>(i * 7);
  B.Vbi(12, Vbi);
  return B;
}
CPlaylistBuilder CapturedC() {
  CPlaylistBuilder B;
  B.Line(9, HANC).Packet(0x60, 0x60, kAtcWords);
  return B;
}

} // namespace

TEST_F(AncPlaylistTest, CapturedPlaylistsComeBackUnchangedThroughTheBlankingData) {
  const std::vector<uint8_t> Y = CapturedY().Bytes(), C = CapturedC().Bytes();
  // The packet line of two HANC packets of counts 3 and 0 counts 20 + 14 bytes.
  EXPECT_EQ(34u, uint32_t(Y[10]) | uint32_t(Y[11]) << 8);
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE, Y));
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE, C));
  ASSERT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->DemuxPlaylist(DemuxParams(RxSlot, mAnc))) << ErrorText();

  IBlankingData &Store = mAnc.GetBlankingData();
  ASSERT_EQ(3u, PacketsOn(9, ZEP_SAMPLE_Y, mAnc) + PacketsOn(10, ZEP_SAMPLE_Y, mAnc));
  ZEP_ANCPACKET *p = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, Store.AncGetPacket(9, ZEP_SAMPLE_Y, 0, &p));
  EXPECT_EQ(0x61, p->DID_UB);
  EXPECT_EQ(0x02, p->SDID_UB);
  EXPECT_EQ(3, p->DataCount_UB);
  EXPECT_EQ(1u, p->InHANC_B);
  EXPECT_EQ((std::vector<uint16_t>{0x101, 0x202, 0x1FF}), std::vector<uint16_t>(p->pUserData_UW, p->pUserData_UW + 3));
  ASSERT_EQ(ZEPERR_NOERROR, Store.AncGetPacket(10, ZEP_SAMPLE_Y, 0, &p));
  EXPECT_EQ(0x05, p->SDID_UB);
  EXPECT_EQ(0u, p->InHANC_B);
  ASSERT_EQ(ZEPERR_NOERROR, Store.AncGetPacket(9, ZEP_SAMPLE_C, 0, &p));
  EXPECT_EQ(kAtcWords, std::vector<uint16_t>(p->pUserData_UW, p->pUserData_UW + 16));
  unsigned char *pVbi = nullptr;
  unsigned VbiSize = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Store.VbiGetLine(12, ZEP_SAMPLE_Y, &pVbi, &VbiSize));
  EXPECT_EQ(7, pVbi[1]);
  EXPECT_EQ(1920u, VbiSize);
  // Every byte was handled: the demultiplexing is complete.
  uint32_t Handled_UL = 0;
  uint16_t Line_UW = 0;
  mAnc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Handled_UL, &Line_UW);
  EXPECT_EQ(Y.size(), Handled_UL);
  EXPECT_EQ(12, Line_UW);

  // Written into the transmit slot: the same playlists, byte for byte, and
  // every packet's parity and checksum hold.
  ASSERT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->MuxPlaylist(MuxParams(TxSlot, mAnc))) << ErrorText();
  for (auto [DataType_UL, Expected] : {std::make_pair(uint32_t(CAncSdiTestBoard::ANC_Y_DATA_TYPE), Y),
                                       std::make_pair(uint32_t(CAncSdiTestBoard::ANC_C_DATA_TYPE), C)}) {
    uint32_t Size_UL = 0;
    const uint8_t *pOut = Slot(TxSlot).GetDataType(DataType_UL, &Size_UL);
    ASSERT_EQ(Expected.size(), Size_UL) << DataType_UL;
    EXPECT_EQ(Expected, std::vector<uint8_t>(pOut, pOut + Size_UL)) << DataType_UL;
    EXPECT_EQ(Size_UL == Y.size() ? 3u : 1u, CheckPackets(pOut, Size_UL)) << DataType_UL;
  }
  // The packets were taken out of the store.
  EXPECT_EQ(0u, AllPackets(mAnc));
}

// A transmit slot's playlist is read copying its packets (its buffer is
// written again in place): the packet without user words is kept without
// any and written back whole, its checksum made again.
TEST_F(AncPlaylistTest, ATransmitPacketWithoutWordsIsCopiedAndWrittenBack) {
  const std::vector<uint8_t> Y = CapturedY().Bytes();
  ASSERT_NO_FATAL_FAILURE(Capture(TxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE, Y));
  ASSERT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->DemuxPlaylist(DemuxParams(TxSlot, mAnc))) << ErrorText();
  ZEP_ANCPACKET *p = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, mAnc.GetBlankingData().AncGetPacket(9, ZEP_SAMPLE_Y, 1, &p));
  EXPECT_EQ(0x41, p->DID_UB);
  EXPECT_EQ(0, p->DataCount_UB);
  ASSERT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->MuxPlaylist(MuxParams(TxSlot, mAnc))) << ErrorText();
  uint32_t Size_UL = 0;
  const uint8_t *pOut = Slot(TxSlot).GetDataType(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Size_UL);
  EXPECT_EQ(Y, std::vector<uint8_t>(pOut, pOut + Size_UL));
}

// The receive playlist the simulated board writes (its frame marker: one
// VANC packet of 16 words on line 9 of the C stream, no end marker, the
// captured size in the header) is read by the component as the board laid
// it out.
TEST_F(AncPlaylistTest, ThePlaylistTheSimulatedBoardWritesIsRead) {
  SimModels_NS::SimCaptureContext Context_X{};
  Context_X.Rx_UL = SimState_NS::SIM_CHANNELS; // an input without ancillary content
  Context_X.Std_i = SimState_NS::SIM_STD_NONE; // 1080i50
  Context_X.Frame_ULL = 5;
  Context_X.SubFrames_UL = 1;
  std::vector<uint8_t> Captured(CAncSdiTestBoard::DEFAULT_ANC_BYTES);
  uint32_t Size_UL = 0;
  ASSERT_TRUE(SimQuarlA_NS::CaptureFrame(Context_X, 2, Captured.data(), static_cast<uint32_t>(Captured.size()),
                                         &Size_UL));
  Captured.resize(Size_UL);
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE, Captured));
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE, CPlaylistBuilder().Bytes()));
  ASSERT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->DemuxPlaylist(DemuxParams(RxSlot, mAnc))) << ErrorText();
  ASSERT_EQ(1u, AllPackets(mAnc));
  ZEP_ANCPACKET *p = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, mAnc.GetBlankingData().AncGetPacket(9, ZEP_SAMPLE_Y, 0, &p));
  EXPECT_EQ(0x60, p->DID_UB);
  EXPECT_EQ(0x60, p->SDID_UB);
  EXPECT_EQ(0u, p->InHANC_B);
  ASSERT_EQ(16, p->DataCount_UB);
  for (uint32_t i = 0; i < 16; i++)
    EXPECT_EQ(SimQuarlA_NS::CaptureUdw(5, i), p->pUserData_UW[i]) << i;
  uint32_t Handled_UL = 0;
  uint16_t Line_UW = 0;
  mAnc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Handled_UL, &Line_UW);
  EXPECT_EQ(Size_UL, Handled_UL);
  EXPECT_EQ(9, Line_UW);
}

TEST_F(AncPlaylistTest, EmptyAndPaddedPlaylistsAndACorruptedPacket) {
  // An empty playlist gives nothing; padding and fillers are skipped; a
  // packet followed by a stray word is dropped and the next one still read.
  CPlaylistBuilder B;
  B.Line(9, HANC).Packet(0x50, 0x01, {0x101}).Words({0x123, 0x321}).Packet(0x51, 0x02, {0x102, 0x103});
  B.Line(10, VANC).Packet(0x52, 0x03, {}).Filler().Line(11, VANC).Packet(0x53, 0x04, {});
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE, B.Bytes()));
  CPlaylistBuilder Empty;
  ASSERT_EQ(12u, Empty.Bytes().size());
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE, Empty.Bytes()));
  ASSERT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->DemuxPlaylist(DemuxParams(RxSlot, mAnc))) << ErrorText();
  ZEP_ANCPACKET *p = nullptr;
  ASSERT_EQ(1u, PacketsOn(9, ZEP_SAMPLE_Y, mAnc));
  ASSERT_EQ(ZEPERR_NOERROR, mAnc.GetBlankingData().AncGetPacket(9, ZEP_SAMPLE_Y, 0, &p));
  EXPECT_EQ(0x51, p->DID_UB);
  EXPECT_EQ(1u, PacketsOn(10, ZEP_SAMPLE_Y, mAnc));
  EXPECT_EQ(1u, PacketsOn(11, ZEP_SAMPLE_Y, mAnc));
  EXPECT_EQ(3u, AllPackets(mAnc));
}

// A data-block transmit playlist that reached its last line ends with that
// line's empty packet right before the end marker: read back (a loopback
// delivers it as it was played), the empty packet is skipped.
TEST_F(AncPlaylistTest, TheEmptyPacketBeforeTheEndMarkerIsSkipped) {
  CPlaylistBuilder Y, C;
  Y.Line(9, HANC).Packet(0x50, 0x01, {0x101}).Line(20, HANC).Words({0x040, 0x040});
  C.Line(20, HANC).Words({0x200, 0x200});
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE, Y.Bytes()));
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE, C.Bytes()));
  ASSERT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->DemuxPlaylist(DemuxParams(RxSlot, mAnc))) << ErrorText();
  EXPECT_EQ(1u, PacketsOn(9, ZEP_SAMPLE_Y, mAnc));
  EXPECT_EQ(1u, AllPackets(mAnc));
  uint32_t Handled_UL = 0;
  mAnc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Handled_UL, nullptr);
  EXPECT_EQ(Y.Bytes().size(), Handled_UL);
}

TEST_F(AncPlaylistTest, APlaylistEndsWhereItsHeaderSays) {
  // The header counts line 9 only; line 10 lies in the buffer after it.
  CPlaylistBuilder B;
  B.Line(9, HANC).Packet(0x50, 0x01, {0x101});
  const uint32_t Line10_UL = static_cast<uint32_t>(B.Bytes().size()) - 4;
  B.Line(10, HANC).Packet(0x51, 0x01, {0x102});
  std::vector<uint8_t> Bytes = B.Bytes();
  std::memcpy(Bytes.data(), &Line10_UL, 4);
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE, Bytes));
  // A header of 0: nothing at all, although the buffer holds packets.
  std::vector<uint8_t> Zero = CPlaylistBuilder().Line(11, HANC).Packet(0x52, 0x01, {}).Bytes();
  std::memset(Zero.data(), 0, 4);
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE, Zero));
  ASSERT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->DemuxPlaylist(DemuxParams(RxSlot, mAnc))) << ErrorText();
  EXPECT_EQ(1u, PacketsOn(9, ZEP_SAMPLE_Y, mAnc));
  EXPECT_EQ(1u, AllPackets(mAnc));
  // Both count as wholly handled.
  uint32_t Handled_UL = 0;
  mAnc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Handled_UL, nullptr);
  EXPECT_EQ(Bytes.size(), Handled_UL);
  mAnc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_C_DATA_TYPE, &Handled_UL, nullptr);
  EXPECT_EQ(Zero.size(), Handled_UL);
}

TEST_F(AncPlaylistTest, MalformedPlaylistsAreRefusedWithinWhatTheBoardWrote) {
  std::vector<uint8_t> Vbi(1920, 0x10);
  struct Case {
    const char *Name;
    CPlaylistBuilder Playlist;
    uint32_t CutBytes; // bytes of the playlist's end the board did not write
    uint32_t Packets;  // parsed before the fault
    uint32_t Vbi10;
    const char *Message;
  };
  std::vector<Case> Cases;
  // A packet whose data count runs past the written bytes: the rest (a
  // well-formed packet in memory) lies beyond what the board wrote.
  Cases.push_back({"count past the end", CPlaylistBuilder().Line(9, HANC).Packet(1, 1, {}).Packet(2, 2, {1, 2, 3, 4}),
                   4 + 6, 1, 0, "too small for target ANC data count"});
  Cases.push_back({"fixed part past the end", CPlaylistBuilder().Line(9, HANC).Packet(2, 2, {1, 2}), 4 + 8, 0, 0, "too small to contain an ANC packet"});
  Cases.push_back({"VBI past the end", CPlaylistBuilder().Vbi(12, Vbi), 4 + 1, 0, 0, "too small for a new VBI line"});
  Cases.push_back({"packet out of line", CPlaylistBuilder().Packet(1, 1, {1}), 0, 0, 0, "out of line context"});
  Cases.push_back({"stray word in a line", CPlaylistBuilder().Line(9, HANC).Words({0x123, 0x000, 0x3FF}), 0, 0, 0, "Invalid data at 0000000ch"});
  Cases.push_back({"line 0", CPlaylistBuilder().Line(0, HANC).Packet(1, 1, {}), 0, 0, 0, "Invalid line number"});
  Cases.push_back({"line past the frame", CPlaylistBuilder().Line(1200, VANC).Packet(1, 1, {}), 0, 0, 0, "Invalid line number"});
  Cases.push_back({"8-bit VBI with 10-bit set", CPlaylistBuilder().Vbi(12, Vbi), 0, 0, 1, "VBI 10-bits incoherence"});
  for (Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    ResetStore(mAnc);
    mAnc.SetProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, 0, 0);
    std::vector<uint8_t> Bytes = C.Playlist.Bytes();
    ASSERT_GT(Bytes.size(), C.CutBytes);
    ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE, Bytes));
    Slot(RxSlot).GetBufferInfo().pBufferSize_UL[CAncSdiTestBoard::ANC_Y_DATA_TYPE] =
        static_cast<uint32_t>(Bytes.size()) - C.CutBytes;
    ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE, CPlaylistBuilder().Bytes()));
    ANC_DEMUX_PLAYLIST_PARAMS_IN Params = DemuxParams(RxSlot, mAnc);
    Params.Vbi10Bits_B = C.Vbi10;
    if (C.Vbi10)
      Params.ActiveSamples_UL = 960; // the 10-bit line takes the same bytes
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_INCOHERENTBOARDSTATE, mpAnc->Playlists()->DemuxPlaylist(Params));
    EXPECT_NE(std::string::npos, ErrorText().find("playlist0")) << ErrorText();
    EXPECT_NE(std::string::npos, ErrorText().find(C.Message)) << ErrorText();
    EXPECT_EQ(C.Packets, AllPackets(mAnc));
    unsigned char *pLine = nullptr;
    unsigned Size = 0;
    EXPECT_EQ(ZEPERR_NOTFOUND, mAnc.GetBlankingData().VbiGetLine(12, ZEP_SAMPLE_Y, &pLine, &Size));
    uint32_t Handled_UL = 0;
    mAnc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Handled_UL, nullptr);
    EXPECT_LE(Handled_UL, Bytes.size() - C.CutBytes);
  }
}

// A line header whose second word the board did not write: the reader
// never reads that word, so the line starts and the playlist ends there.
TEST_F(AncPlaylistTest, ALineHeaderCutAfterItsFirstWordEndsThePlaylist) {
  std::vector<uint8_t> Bytes = CPlaylistBuilder().Line(9, HANC).Packet(1, 1, {}).Line(10, VANC).Bytes();
  const uint32_t Written_UL = static_cast<uint32_t>(Bytes.size()) - (4 + 2);
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_Y_DATA_TYPE, Bytes));
  Slot(RxSlot).GetBufferInfo().pBufferSize_UL[CAncSdiTestBoard::ANC_Y_DATA_TYPE] = Written_UL;
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE, CPlaylistBuilder().Bytes()));
  mAnc.SetProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, 0, 0);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->DemuxPlaylist(DemuxParams(RxSlot, mAnc))) << ErrorText();
  EXPECT_EQ("", ErrorText());
  EXPECT_EQ(1u, PacketsOn(9, ZEP_SAMPLE_Y, mAnc));
  EXPECT_EQ(1u, AllPackets(mAnc));
  uint32_t Handled_UL = 0;
  mAnc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Handled_UL, nullptr);
  EXPECT_EQ(Written_UL, Handled_UL);
}

TEST_F(AncPlaylistTest, AnUnwrittenBufferWithAHugeSizeIsReadToItsEndOnly) {
  // The size entry claims more than the buffer: reading stops at the
  // buffer's end (all single padding words here, no end marker).
  uint32_t Size_UL = 0;
  uint8_t *pBuffer = Slot(RxSlot).GetDataType(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Size_UL);
  ASSERT_NE(nullptr, pBuffer);
  std::memset(pBuffer, 0xFF, Size_UL);
  Slot(RxSlot).GetBufferInfo().pBufferSize_UL[CAncSdiTestBoard::ANC_Y_DATA_TYPE] = 0xFFFFFFF0u;
  ASSERT_NO_FATAL_FAILURE(Capture(RxSlot, CAncSdiTestBoard::ANC_C_DATA_TYPE, CPlaylistBuilder().Bytes()));
  EXPECT_EQ(ZEPERR_NOERROR, mpAnc->Playlists()->DemuxPlaylist(DemuxParams(RxSlot, mAnc)));
  uint32_t Handled_UL = 0;
  mAnc.GetAlreadyProcessedInformation(CAncSdiTestBoard::ANC_Y_DATA_TYPE, &Handled_UL, nullptr);
  EXPECT_EQ(uint32_t(CAncSdiTestBoard::DEFAULT_ANC_BYTES), Handled_UL);
}

TEST_F(AncPlaylistTest, AMuxThatDoesNotFitRefusesAndStaysInTheBuffer) {
  uint32_t Capacity_UL = Slot(TxSlot).GetDMABufferByDataType(CAncSdiTestBoard::ANC_Y_DATA_TYPE)->GetSize();
  uint8_t *pOut = Slot(TxSlot).GetDataType(CAncSdiTestBoard::ANC_Y_DATA_TYPE, nullptr);
  std::memset(pOut, 0xA5, Capacity_UL);
  // Two full packets per HANC line (524 bytes each) on every blanking line:
  // far more than the buffer.
  IBlankingData &Store = mAnc.GetBlankingData();
  uint32_t Inserted_UL = 0;
  for (int Line = 1; Line <= 20 && Inserted_UL * 524 <= Capacity_UL; Line++)
    for (int n = 0; n < 2; n++) {
      ZEP_ANCPACKET *p = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, Store.AncAllocatePacketFromPool(255, &p, 0));
      p->DID_UB = static_cast<uint8_t>(Line);
      p->SDID_UB = static_cast<uint8_t>(n);
      p->InHANC_B = 1;
      for (int w = 0; w < 255; w++)
        p->pUserData_UW[w] = static_cast<uint16_t>(0x100 + w);
      ASSERT_EQ(ZEPERR_NOERROR, Store.AncInsertPacket(Line, ZEP_SAMPLE_Y, -1, p));
      Inserted_UL++;
    }
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BUFFERTOOSMALL, mpAnc->Playlists()->MuxPlaylist(MuxParams(TxSlot, mAnc)));
  EXPECT_NE(std::string::npos, ErrorText().find("does not fit")) << ErrorText();
  // The playlist ends within the buffer with its end marker, the rest of the
  // buffer is untouched, and what was written parses back packet by packet.
  uint32_t Size_UL = 0;
  std::memcpy(&Size_UL, pOut, 4);
  ASSERT_LE(Size_UL, Capacity_UL);
  EXPECT_EQ(Size_UL, Slot(TxSlot).GetBufferInfo().pBufferSize_UL[CAncSdiTestBoard::ANC_Y_DATA_TYPE]);
  EXPECT_EQ(0xFFFFFFFFu, *reinterpret_cast<const uint32_t *>(pOut + Size_UL - 4));
  for (uint32_t i = Size_UL; i < Capacity_UL; i++)
    ASSERT_EQ(0xA5, pOut[i]) << i;
  const uint32_t Written_UL = CheckPackets(pOut, Size_UL);
  EXPECT_EQ((Capacity_UL - 12) / 524, Written_UL);
  EXPECT_LT(Written_UL, Inserted_UL);
}

TEST(AncPlaylistIndex, SampleTypesOfPlaylistIndexes) {
  struct Row {
    int Index;
    uint32_t Type;
    int Sample;
  };
  for (Row R : std::vector<Row>{{0, 4, 0}, {1, 2, 1}, {2, 2, 8}, {7, 2, 11}, {5, 3, 5}, {9, 4, 17}, {9, 2, 5},
                                {13, 1, 7}, {14, 4, 28}, {15, 4, 29}, {15, 2, 15}, {16, 4, 32}, {31, 4, 47},
                                {31, 2, 31}, {20, 3, -1}, {-1, 4, -1}})
    EXPECT_EQ(R.Sample, CAncPlaylistComponent::PlaylistIdxToSampleType(R.Index, R.Type)) << R.Index << "/" << R.Type;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(-1, CAncPlaylistComponent::PlaylistIdxToSampleType(32, 4));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid playlist index 32"));
}
