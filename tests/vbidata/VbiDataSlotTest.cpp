// The VBI-data slot calls on a simulated QuarlA with its transmitter looped
// back to its receiver: what a transmit slot carries comes back from the
// receive slot that captured it, in SD (VBI lines, 8 and 10 bits) and HD
// (ancillary packets); bad slot handles answer 8.

#include "platforms/QuarlA/QuarlATestFixture.h"

#include "vbidata/ZephrinHD_VbiData.h"

#include "support/ApiRecordTrace.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Separates the two SD standards from the rest, so that CaptureLines leaves an HD receiver without
// a VBI line table.
bool StandardDefinition(uint32_t Standard_UL) {
  return Standard_UL == ZEP_VIDEOSTD_S259M_PAL || Standard_UL == ZEP_VIDEOSTD_S259M_NTSC_487;
}

// Holds one receive and one transmit stream on the same looped-back board. Start does the whole
// setup, while Open, CaptureLines and StartTx can be called one by one by a test that needs a step
// in between. LoopOneFrame then carries one frame across.
class VbiDataSlotTest : public QuarlATest {
protected:
  // A test that never calls Open leaves both handles null, and they are skipped. The streams go
  // before the base teardown because they were opened on the board that the base class holds.
  void TearDown() override {
    for (void *Stream : {mRx, mTx})
      if (Stream) {
        // The result is not checked, since a test that stopped early can leave a stream open but
        // never started.
        ZEP_StopStream(Stream);
        ZEP_CloseStreamHandle(Stream);
      }
    QuarlATest::TearDown();
  }
  // Board 0 with loopback, RX0 and TX0 at one standard, VBI lines in 8 or 10 bits.
  void Start(uint32_t Standard_UL, uint32_t TenBits_UL = 0) {
    // A failed ASSERT only returns from the helper it stands in, so each helper call is wrapped to
    // make the caller stop too.
    ASSERT_NO_FATAL_FAILURE(Open(Standard_UL, TenBits_UL));
    ASSERT_NO_FATAL_FAILURE(CaptureLines(Standard_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << ErrorText();
    ASSERT_NO_FATAL_FAILURE(StartTx());
  }
  // Leaves both streams configured but not started, which lets the refused-start test log and
  // disturb the receive start itself.
  void Open(uint32_t Standard_UL, uint32_t TenBits_UL) {
    ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla:loopback=1", 1));
    ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
    // NTSC runs on the 1/1.001 clock.
    const uint32_t Divisor_UL = Standard_UL == ZEP_VIDEOSTD_S259M_NTSC_487 ? ZEP_CLOCKDIV_1001 : ZEP_CLOCKDIV_1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_CLOCK_DIV, Divisor_UL)) << ErrorText();
    mRx = OpenStream(ZEP_ST_RX0);
    mTx = OpenStream(ZEP_ST_TX0);
    ASSERT_NE(nullptr, mRx);
    ASSERT_NE(nullptr, mTx);
    // Both ends need the same standard and line depth, as the receiver has to read what the
    // transmitter of the same test plays.
    for (void *Stream : {mRx, mTx}) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Standard_UL)) << ErrorText();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VBI_10BITS, TenBits_UL)) << ErrorText();
    }
  }
  void CaptureLines(uint32_t Standard_UL) {
    // The receiver captures the lines the services use as VBI lines: PAL's
    // teletext, AFD, OP-42 and WSS lines, NTSC's line 21 of each field.
    const std::vector<int32_t> Lines = Standard_UL == ZEP_VIDEOSTD_S259M_PAL
                                           ? std::vector<int32_t>{7, 11, 21, 23, 324, 334}
                                           : std::vector<int32_t>{21, 284};
    std::vector<ZEP_VBILINE> Table(ZEP_NB_VBI_CAPTURE_LINES, ZEP_VBILINE{0, 0, 0});
    for (size_t i = 0; i < Lines.size(); ++i)
      Table[i] = ZEP_VBILINE{Lines[i], 1, 1};
    // For an HD standard the list above falls through to the NTSC pair, but it is not sent: the HD
    // services travel in ancillary packets.
    if (StandardDefinition(Standard_UL)) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiSetCaptureLines(mRx, Table.data())) << ErrorText();
    }
  }
  // Apart from Start because the refused-start test brings the receiver up by itself and then
  // needs only this half.
  void StartTx() {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mTx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mTx)) << ErrorText();
  }
  // Plays one transmit slot that Fill makes and locks the receive slot that
  // captured it (the caller unlocks it).
  void *LoopOneFrame(const std::function<void(void *)> &Fill) {
    void *TxSlot = nullptr, *RxSlot = nullptr;
    // EXPECT is used here because ASSERT cannot return from a function that gives back a value.
    // The null pointer tells the caller instead, which checks it with ASSERT_NE.
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mTx, &TxSlot)) << ErrorText();
    if (!TxSlot)
      return nullptr;
    // Fill has to finish while the slot is locked, because the unlock hands the slot over for
    // playing.
    Fill(TxSlot);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot)) << ErrorText();
    // Two simulated frames pass before the receive lock, leaving time for the slot to be played
    // and then captured.
    SimControl_NS::AdvanceClockFrames(2);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &RxSlot)) << ErrorText();
    return RxSlot;
  }
  void *mRx = nullptr, *mTx = nullptr;
};

// The parameter is the value given to ZEP_SDI_SP_VBI_10BITS: 0 for 8-bit lines, 1 for 10-bit
// lines.
class VbiDataPalSlotTest : public VbiDataSlotTest, public ::testing::WithParamInterface<uint32_t> {};

// Four services share one frame, each on lines of its own, so the test also shows that one embed
// does not spoil the lines of another.
TEST_P(VbiDataPalSlotTest, LinesComeBack) {
  {
    const uint32_t TenBits = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(ZEP_VIDEOSTD_S259M_PAL, TenBits));
    ZEP_WSS_SLOT Wss{0, 0x2A53};
    ZEP_TELETEXT_SLOT Ttx{};
    Ttx.Magazine_i = 1;
    Ttx.PacketNumber_UL = 12;
    // The line has to be one of those in the PAL capture table, or the receiver would not keep it
    // as a VBI line.
    Ttx.Line_UL = 7;
    // Plain 7-bit letters, with byte 26 back at 'a'. Bit 7 is left to the parity, which is why the
    // comparison below masks with 0x7F.
    for (int i = 0; i < 40; i++)
      Ttx.Payload_X.pData_UB[i] = static_cast<uint8_t>('a' + i % 26);
    ZEP_OP42_SLOT Op42{};
    // Both packets carry the same digits, so only the numbers 22 and 23 can show that they were
    // swapped.
    Op42.pPacket_X[0].PacketNumber_UL = 22;
    Op42.pPacket_X[1].PacketNumber_UL = 23;
    for (int i = 0; i < 40; i++)
      Op42.pPacket_X[0].Payload_X.pData_UB[i] = Op42.pPacket_X[1].Payload_X.pData_UB[i] = static_cast<uint8_t>('0' + i % 10);
    ZEP_AFD_SLOT Afd{0x09, 0, 1};
    void *RxSlot = LoopOneFrame([&](void *TxSlot) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedWSS(TxSlot, &Wss)) << ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedTeletext(TxSlot, &Ttx)) << ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedOP42Subtitles(TxSlot, &Op42)) << ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedAFD(TxSlot, &Afd)) << ErrorText();
    });
    ASSERT_NE(nullptr, RxSlot);
    EXPECT_EQ(23u, Wss.Line_UL);
    ZEP_WSS_SLOT GotWss{0, 0};
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractWSS(RxSlot, &GotWss)) << ErrorText();
    EXPECT_EQ(0x2A53u, GotWss.Bits_UL);
    ZEP_TELETEXT_SLOT GotTtx{};
    // Starts at a value other than the one sent, so the 1 expected below must have been written by
    // the extraction. The line is an input and names where the packet was put.
    GotTtx.Magazine_i = -1;
    GotTtx.Line_UL = 7;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractTeletext(RxSlot, &GotTtx)) << ErrorText();
    EXPECT_EQ(1, GotTtx.Magazine_i);
    EXPECT_EQ(12u, GotTtx.PacketNumber_UL);
    for (int i = 0; i < 40; i++)
      EXPECT_EQ(Ttx.Payload_X.pData_UB[i], GotTtx.Payload_X.pData_UB[i] & 0x7F) << i;
    ZEP_OP42_SLOT GotOp42{};
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractOP42Subtitles(RxSlot, &GotOp42)) << ErrorText();
    EXPECT_EQ(22u, GotOp42.pPacket_X[0].PacketNumber_UL);
    EXPECT_EQ(23u, GotOp42.pPacket_X[1].PacketNumber_UL);
    // Byte 17 was filled with '0' + 17 % 10, which is '7'.
    EXPECT_EQ('7', GotOp42.pPacket_X[1].Payload_X.pData_UB[17] & 0x7F);
    ZEP_AFD_SLOT GotAfd{0, 0, 1};
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractAFD(RxSlot, &GotAfd)) << ErrorText();
    EXPECT_EQ(0x09u, GotAfd.Value_UL);
    // Captions need NTSC: on PAL the line 21 carriage is refused.
    ZEP_CC_SLOT Cc{};
    EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_SlotExtractClosedCaptions(RxSlot, &Cc));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
  }
}

// The suffix turns parameter 0 into EightBits and 1 into TenBits in the test names, which must be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(Depths, VbiDataPalSlotTest, ::testing::Values(0u, 1u),
                         [](const ::testing::TestParamInfo<uint32_t> &Info) { return Info.param ? "TenBits" : "EightBits"; });

// A receive start refused by its last request leaves the channel as it was,
// the lines the program set for capture included: started again, the
// receiver captures them.
TEST_F(VbiDataSlotTest, ARefusedReceiveStartKeepsTheCaptureLines) {
  ASSERT_NO_FATAL_FAILURE(Open(ZEP_VIDEOSTD_S259M_PAL, 0));
  // A clean start gives the requests of the receive start, the channel's
  // own start last.
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << ErrorText();
  // Copied before the stop, so that the last entry is the last request of the start and not one
  // made by the stop.
  const std::vector<SimControl_NS::CSimRequestLogEntry> Clean_X = SimControl_NS::RequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(mRx));
  // The code below calls back(), which is undefined on an empty vector.
  ASSERT_FALSE(Clean_X.empty());
  // The fault is chosen by request code, so earlier requests with the same code must be let
  // through. With logged codes A, B, A the count is 1: the first A passes and the second is
  // refused.
  int Skip_i = 0;
  for (size_t k = 0; k + 1 < Clean_X.size(); ++k)
    Skip_i += Clean_X[k].Code_UL == Clean_X.back().Code_UL ? 1 : 0;
  // Set after the clean start, so the refused start is the only one between setting the lines and
  // the start that must still use them.
  ASSERT_NO_FATAL_FAILURE(CaptureLines(ZEP_VIDEOSTD_S259M_PAL));
  ASSERT_TRUE(SimControl_NS::InjectFault(Clean_X.back().Code_UL, 0, 10, 1, "kavra-quarla0", Skip_i));
  EXPECT_NE(ZEPERR_NOERROR, ZEP_StartStream(mRx));
  SimControl_NS::ClearFaults();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << ErrorText();
  ASSERT_NO_FATAL_FAILURE(StartTx());
  ZEP_WSS_SLOT Wss{0, 0x2A53};
  void *RxSlot =
      LoopOneFrame([&](void *TxSlot) { EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedWSS(TxSlot, &Wss)) << ErrorText(); });
  ASSERT_NE(nullptr, RxSlot);
  ZEP_WSS_SLOT Got{0, 0};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractWSS(RxSlot, &Got)) << ErrorText();
  EXPECT_EQ(0x2A53u, Got.Bits_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(VbiDataSlotTest, NtscLine21CaptionsComeBack) {
  ASSERT_NO_FATAL_FAILURE(Start(ZEP_VIDEOSTD_S259M_NTSC_487));
  ZEP_CC_SLOT Cc{};
  Cc.DataSize_i = 4;
  const uint8_t Bytes[4] = {0x14, 0x20, 0x48, 0x69};
  std::memcpy(Cc.pData_UB, Bytes, 4);
  void *RxSlot = LoopOneFrame(
      [&](void *TxSlot) { EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedClosedCaptions(TxSlot, &Cc)) << ErrorText(); });
  ASSERT_NE(nullptr, RxSlot);
  ZEP_CC_SLOT Got{};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractClosedCaptions(RxSlot, &Got)) << ErrorText();
  EXPECT_EQ(21u, Got.Line1_UL);
  EXPECT_EQ(284u, Got.Line2_UL);
  ASSERT_EQ(4, Got.DataSize_i);
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(Bytes[i], Got.pData_UB[i] & 0x7F) << i;
  // Compares with Cc and not with Bytes, because the embed call is expected to leave the parity
  // bits in the caller's record: 0x14 has two bits set, so it becomes 0x94 under odd parity.
  EXPECT_EQ(0, std::memcmp(Cc.pData_UB, Got.pData_UB, 4)) << "parity bits as sent";
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

// Puts two kinds of caption packet, an AFD and an OP-47 packet into one frame, then picks each out
// again by its own extract call.
TEST_F(VbiDataSlotTest, HdPacketsComeBack) {
  ASSERT_NO_FATAL_FAILURE(Start(ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ZEP_CC_SLOT Cdp{};
  Cdp.Type_UL = 2;
  Cdp.DataSize_i = 9;
  const uint8_t CcData[9] = {0xFC, 0x94, 0x2C, 0xFD, 0x80, 0x80, 0xFA, 0x00, 0x00};
  std::memcpy(Cdp.pData_UB, CcData, 9);
  ZEP_CC_SLOT C608{};
  C608.Type_UL = 1;
  C608.Line1_UL = 10;
  C608.Line2_UL = 11;
  C608.DataSize_i = 6;
  const uint8_t Pairs[6] = {0x80, 0x14, 0x2C, 0x00, 0x20, 0x41};
  std::memcpy(C608.pData_UB, Pairs, 6);
  ZEP_AFD_SLOT Afd{0x1A, 0, 0};
  ZEP_OP47_SLOT Op47{};
  Op47.NbEntries_UL = 2;
  // This is the line that carries the packet. The lines in the entries, 21 and 22, are part of its
  // content and independent of it.
  Op47.Line_UL = 16;
  for (uint32_t k = 0; k < 2; k++) {
    Op47.pEntry_X[k].Line_UL = 21 + k;
    Op47.pEntry_X[k].Magazine_UL = 0;
    Op47.pEntry_X[k].Row_UL = 22 + k;
    // Entry 0 holds 0x80 to 0xA7 and entry 1 holds 0xA8 to 0xCF, so bytes taken from the wrong
    // entry are noticed. The later comparison has no mask: these bytes must come back exactly as
    // given.
    for (int i = 0; i < 40; i++)
      Op47.pEntry_X[k].pData_UB[i] = static_cast<uint8_t>(0x80 | (k * 40 + i));
  }
  void *RxSlot = LoopOneFrame([&](void *TxSlot) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedClosedCaptions(TxSlot, &Cdp)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedClosedCaptions(TxSlot, &C608)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedAFD(TxSlot, &Afd)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedOP47(TxSlot, &Op47)) << ErrorText();
  });
  ASSERT_NE(nullptr, RxSlot);
  ZEP_CC_SLOT Got{};
  // Type_UL is an input to the extraction and decides which of the two caption packets in the
  // frame is read.
  Got.Type_UL = 2;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractClosedCaptions(RxSlot, &Got)) << ErrorText();
  EXPECT_EQ(12u, Got.Line1_UL);
  ASSERT_EQ(9, Got.DataSize_i);
  EXPECT_EQ(0, std::memcmp(CcData, Got.pData_UB, 9));
  // Cleared so that nothing left from the first extraction can satisfy the checks of the second.
  Got = ZEP_CC_SLOT{};
  Got.Type_UL = 1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractClosedCaptions(RxSlot, &Got)) << ErrorText();
  ASSERT_EQ(6, Got.DataSize_i);
  EXPECT_EQ(0, std::memcmp(C608.pData_UB, Got.pData_UB, 6));
  ZEP_AFD_SLOT GotAfd{0, 0, 0};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractAFD(RxSlot, &GotAfd)) << ErrorText();
  EXPECT_EQ(0x1Au, GotAfd.Value_UL);
  ZEP_OP47_SLOT GotOp47{};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractOP47(RxSlot, &GotOp47)) << ErrorText();
  EXPECT_EQ(16u, GotOp47.Line_UL);
  ASSERT_EQ(2u, GotOp47.NbEntries_UL);
  EXPECT_EQ(23u, GotOp47.pEntry_X[1].Row_UL);
  EXPECT_EQ(0, std::memcmp(Op47.pEntry_X[1].pData_UB, GotOp47.pEntry_X[1].pData_UB, 40));
  // SD-only carriages on HD.
  ZEP_WSS_SLOT Wss{};
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_SlotExtractWSS(RxSlot, &Wss));
  ZEP_TELETEXT_SLOT Ttx{};
  // The two directions refuse differently: an extraction blames the input signal, an embed the
  // configuration.
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_SlotEmbedTeletext(RxSlot, &Ttx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(VbiDataSlotTest, BadSlotHandlesGiveEight) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlA("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  // A video-only stream carries no ancillary data: its slots answer 8, not 10.
  void *Video = OpenStream(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO);
  ASSERT_NE(nullptr, Video);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Video)) << ErrorText();
  SimControl_NS::AdvanceClockFrames(2);
  void *VideoSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Video, &VideoSlot)) << ErrorText();
  // Its address is a valid non-null pointer that is no handle of the library.
  int NotASlot = 0;
  ZEP_CC_SLOT Cc{};
  ZEP_WSS_SLOT Wss{};
  ZEP_TELETEXT_SLOT Ttx{};
  ZEP_OP42_SLOT Op42{};
  ZEP_AFD_SLOT Afd{};
  ZEP_OP47_SLOT Op47{};
  // Wrapping the calls in one signature lets every call meet every bad handle. The records stay
  // zeroed, as the handle alone must decide the result.
  const std::function<uint32_t(void *)> Calls[] = {
      [&](void *s) { return ZEP_SlotExtractWSS(s, &Wss); },
      [&](void *s) { return ZEP_SlotEmbedWSS(s, &Wss); },
      [&](void *s) { return ZEP_SlotExtractClosedCaptions(s, &Cc); },
      [&](void *s) { return ZEP_SlotEmbedClosedCaptions(s, &Cc); },
      [&](void *s) { return ZEP_SlotExtractTeletext(s, &Ttx); },
      [&](void *s) { return ZEP_SlotEmbedTeletext(s, &Ttx); },
      [&](void *s) { return ZEP_SlotExtractOP42Subtitles(s, &Op42); },
      [&](void *s) { return ZEP_SlotEmbedOP42Subtitles(s, &Op42); },
      [&](void *s) { return ZEP_SlotExtractAFD(s, &Afd); },
      [&](void *s) { return ZEP_SlotEmbedAFD(s, &Afd); },
      [&](void *s) { return ZEP_SlotExtractOP47(s, &Op47); },
      [&](void *s) { return ZEP_SlotEmbedOP47(s, &Op47); },
  };
  for (size_t c = 0; c < sizeof Calls / sizeof Calls[0]; c++) {
    // All failures come from the same statement, so the index tells which call it was: 3 is
    // ZEP_SlotEmbedClosedCaptions.
    SCOPED_TRACE(c);
    // Covers null, a foreign pointer, real handles of the wrong kind, and a locked slot whose
    // stream has no ancillary data.
    for (void *Handle : {static_cast<void *>(nullptr), static_cast<void *>(&NotASlot), mBoard, Video, VideoSlot})
      EXPECT_EQ(ZEPERR_INVALIDHANDLE, Calls[c](Handle));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(VideoSlot));
  // This stream is not in mRx or mTx, so TearDown does not close it.
  ZEP_StopStream(Video);
  ZEP_CloseStreamHandle(Video);
}

// Each slot call records the slot handle and the record pointer on entry,
// each item ended by ";", and its result on exit.
TEST(VbiDataSlotRecords, EnterNamesTheSlotAndTheRecord) {
  // No board is opened: the null slot is refused, yet the call must still record its entry and
  // exit.
  ZEP_WSS_SLOT Wss{};
  ZEP_CC_SLOT Cc{};
  ZEP_OP47_SLOT Op47{};
  const struct {
    const char *pName_c;
    const void *pRecord;
    std::function<uint32_t()> Call;
  } Cases[] = {
      {"ZEP_SlotExtractWSS", &Wss, [&] { return ZEP_SlotExtractWSS(nullptr, &Wss); }},
      {"ZEP_SlotEmbedClosedCaptions", &Cc, [&] { return ZEP_SlotEmbedClosedCaptions(nullptr, &Cc); }},
      {"ZEP_SlotEmbedOP47", &Op47, [&] { return ZEP_SlotEmbedOP47(nullptr, &Op47); }},
  };
  for (const auto &C : Cases) {
    uint32_t Result_UL = 0;
    const std::string Trace = TracedApiRecords([&] { Result_UL = C.Call(); });
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, Result_UL) << C.pName_c;
    char pEnter_c[128];
    // The pointer is printed as 16 zero-padded hex digits, since the output of %p differs between
    // platforms. The text takes 58 characters, well within the buffer.
    std::snprintf(pEnter_c, sizeof pEnter_c, "--> API:enter;ih:0x0000000000000000;p:0x%016llx;\n",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(C.pRecord)));
    const std::string Name = std::string("[") + C.pName_c + "]";
    const size_t Enter = Trace.find(pEnter_c);
    // The 8 is ZEPERR_INVALIDHANDLE, the result checked above.
    const size_t Exit = Trace.find("<-- API:exit;0x00000008;\n");
    ASSERT_NE(std::string::npos, Enter) << Trace;
    ASSERT_NE(std::string::npos, Exit) << Trace;
    // Searches backwards from the entry record, so the function name has to stand before it in the
    // trace.
    EXPECT_NE(std::string::npos, Trace.rfind(Name, Enter)) << Trace;
    EXPECT_LT(Enter, Exit) << Trace;
  }
}

} // namespace
