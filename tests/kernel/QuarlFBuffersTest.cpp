/*
 * Runs the QuarlF kernel object's receive, end-of-data, transmit and group-end handlers on a kcore
 * device and checks the DMA requests, buffer record, log lines and register writes they leave. For
 * receive, a frame is laid in the channel's block RAM, the receive interrupt takes it in, and the
 * buffer handler then turns the queue's content mask into requests collected in K.Dma and fills
 * the buffer's Info_X. That order matters: a test that changes the block RAM runs the interrupt
 * again before the handler. K also carries the driver's on-board index and the log from one call
 * to the next, so tests with several rounds clear or advance them by hand.
 */
#include "QuarlFFixture.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace KCore_NS;
using SkelDrvProtocol_NS::_BUFFER_INFO;

namespace {

// The three differ so that a queue, handle or channel passed in another's place would miss the
// objects set up here.
const uint32_t QID = 5, HANDLE = 7, CH = 1;

// Channel 1 receiving video and stream-0 ANC on one link, into a queue that
// wants video, both ANC components and the first auxiliary type.
class QuarlFRxTest : public QuarlFFixture {
protected:
  // Points into the queue that K owns; SetUp sets it, and the handler's results are read through
  // it.
  KCore_NS::BUFFER *pB_X = nullptr;

  // Also called in mid-test by BadBuffersDropTheirTypeOnly to restore buffer IDs and capacities,
  // so it has to set all that a case changes.
  void SetUp() override {
    QuarlFFixture::SetUp();
    Channels(4, 0);
    K.Prop[QFPROP_RX_CHN_STATE_0 + CH] = 0x2000; // ANC stream 0
    Bd().pRx_X[CH].SignalLocked_UL = 1;
    // The board's last filled buffer. Index 11 falls in slot 11 mod 8 = 3, and the driver's index
    // moves on to 12.
    Bd().pRx_X[CH].LastBufId_UL = 11;
    Frame(0x60);
    KCore_NS::QUEUE &Q = K.AddQueue(QID);
    KBUFQ &B = Q.Q_X;
    B.Channel_UL = CH;
    B.ContentMask_ULL = 1ull << 0 | 1ull << 1 | 1ull << 2 | 1ull << 44;
    // None of the sizes is a multiple of 256, so the rounding of a transfer shows: 1000 becomes
    // 1024 and 300 becomes 512.
    B.User_X.pBufferSize_UL[0] = 1000;
    B.User_X.pBufferSize_UL[1] = 500;
    B.User_X.pBufferSize_UL[2] = 500;
    B.User_X.pBufferSize_UL[44] = 300;
    B.TagByte_UL = 0x42;
    B.ChannelWord_UL = 0x77;
    B.DmaEngine_UL = 1;
    B.Identifier_UL = QID;
    B.LineCount_UL = 1080;
    B.pAuxLines_UL[0] = 21;
    B.pAuxLines_UL[1] = 22;
    B.LineDesc_ULL = 0xAAA0;
    for (uint32_t s = 0; s < 8; s++) {
      // Descriptors and on-board addresses encode their slot, and the addresses their type too, so
      // a value in a request tells which entry was picked: type 44 in slot 3 gives 0x2C003.
      B.pSlotLineDesc_ULL[s] = 0xBB00 + s;
      for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++)
        B.pOnBoardAddr_UL[t][s] = t * 0x1000 + s;
    }
    pB_X = &Q.Buffers_X[HANDLE];
    for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++) {
      // The ID encodes the data type; tests get the type back by subtracting 0x100.
      pB_X->pDmaBufId_UL[t] = 0x100 + t;
      pB_X->pCapacity_UL[t] = 0x10000;
    }
  }

  // Block RAM of the channel: frame status, CRC, stream-0/1 ANC sizes (Y 12
  // is too small to be data, C 13 is kept), 27 MHz time.
  void Frame(uint32_t Status_UL, uint32_t Crc_UL = 0) {
    BlockRam(CH, {Status_UL, Crc_UL, 12, 13, 0, 0, 0x1, 0x2});
    // The handler works from what this interrupt took from the block RAM, so writing the RAM alone
    // would leave the previous frame in force.
    Board_QuarlF_OnRxInterrupt(pDev_X, CH);
  }
  // Valid only once SetUp has added the queue, since the entry is dereferenced.
  KBUFQ &Q() { return K.Queues[QID]->Q_X; }
  // Gives 1 when requests were queued, and 0 when the frame is dropped, nothing is left to send or
  // the DMA refuses.
  uint32_t Rx() { return Board_QuarlF_BufMngrRxIntHandler(pDev_X, QID, HANDLE); }
};

TEST_F(QuarlFRxTest, QueuesOneRequestPerTypeInTypeOrder) {
  EXPECT_EQ(Rx(), 1u);
  // Four types are wanted but three are sent: type 1 counts 12 words, too few for a packet.
  ASSERT_EQ(K.Dma.size(), 3u);
  // Only the last request has flag bit 1 and the queue as its completion, so the set completes
  // once, after its final transfer. ANC type 2 has its word count, 13, as line count and no line
  // descriptor; the auxiliary type takes its line count, 21, from pAuxLines_UL[0].
  struct {
    uint32_t Type_UL, Size_UL, Lines_UL, Flags_UL, Completion_UL;
    uint64_t Entry_ULL;
  } pExpect_X[] = {{0, 1024, 1080, 1, 0xFFFFFFFF, 0xBB03}, {2, 256, 13, 1, 0xFFFFFFFF, 0}, {44, 512, 21, 3, QID, 0xBB03}};
  for (size_t i = 0; i < 3; i++) {
    const KDMA_REQUEST &R = K.Dma[i].Req_X;
    const auto &E = pExpect_X[i];
    EXPECT_EQ(K.Dma[i].Engine_UL, 1u);
    EXPECT_EQ(K.Dma[i].Arg_UL, QID);
    EXPECT_EQ(R.DmaBufId_UL, 0x100 + E.Type_UL);
    EXPECT_EQ(R.OnBoardAddr_UL, E.Type_UL * 0x1000 + 3) << "slot 11 mod 8";
    EXPECT_EQ(R.Size_UL, E.Size_UL);
    EXPECT_EQ(R.LineCount_UL, E.Lines_UL);
    EXPECT_EQ(R.Flags_UL, E.Flags_UL);
    EXPECT_EQ(R.Completion_UL, E.Completion_UL);
    EXPECT_EQ(R.LineDescEntry_ULL, E.Entry_ULL);
    // The descriptor base goes along only with a slot entry; a type without one gets zero for
    // both.
    EXPECT_EQ(R.LineDesc_ULL, E.Entry_ULL ? 0xAAA0u : 0u);
    EXPECT_EQ(R.Tag_UL, 0x4200u);
    EXPECT_EQ(R.QueueWord_UL, 0x77u);
    EXPECT_EQ(R.Channel_UL, CH);
    EXPECT_EQ(R.Queue_UL, QID);
  }
  const _BUFFER_INFO &I = pB_X->Info_X;
  // The record keeps the exact sizes, 1000 and 300, where the requests carry the rounded 1024 and
  // 512.
  EXPECT_EQ(I.pBufferSize_UL[0], 1000u);
  EXPECT_EQ(I.pBufferSize_UL[1], 0u);
  EXPECT_EQ(I.pBufferSize_UL[2], 13u);
  EXPECT_EQ(I.pBufferSize_UL[44], 300u);
  EXPECT_EQ(I.pDriverWord_UL[QFINFO_LINE_COUNT], 1080u);
  EXPECT_EQ(I.pDriverWord_UL[QFINFO_TS27_HIGH], 1u);
  EXPECT_EQ(I.pDriverWord_UL[QFINFO_TS27_LOW], 2u);
  EXPECT_EQ(I.pDriverWord_UL[QFINFO_FULLY_CAPTURED], 1u);
  EXPECT_EQ(Q().DriverIdx_UL, 12u);
}

TEST_F(QuarlFRxTest, CorruptedFrameMakesNoRequestAndCountsOneError) {
  // Differs from the good status 0x60 by bit 0 alone, which marks the frame as corrupted.
  Frame(0x61);
  EXPECT_EQ(Rx(), 0u);
  EXPECT_TRUE(K.Dma.empty());
  EXPECT_EQ(K.Queues[QID]->StatusErrors_UL, 1u);
  // The dropped frame still used up its on-board buffer, so the index advances from 11 to 12 and
  // stays in step with the board.
  EXPECT_EQ(Q().DriverIdx_UL, 12u);
  auto Log = TakeLog();
  EXPECT_TRUE(LogHas(Log, "**ERR: Data corrupted on channel 1, discard buffer"));
  EXPECT_TRUE(LogHas(Log, "**ERR: Corrupted Buffer"));
}

// The ANC types a set carries take the sizes the block RAM counted: none
// (0) or too few words for a packet (1 to 12) leave the type empty, with no
// transfer, so the set never hands the stale content of a whole buffer up;
// the record the library reads the type's size from says so, also once the
// end of data has refreshed it. An HDMI input keeps its types' sizes when
// the block RAM counts nothing.
TEST_F(QuarlFRxTest, AncTypesTakeTheBlockRamSizesAndNoneIsEmpty) {
  struct CASE {
    uint32_t Y_UL, C_UL;
    uint32_t InfoY_UL, InfoC_UL;
    std::vector<uint32_t> Types; // the transfers: video, the ANC types carried, the auxiliary type
  };
  // The cases sit on both sides of the limit: 12 words still count as empty, 13 are carried.
  for (const CASE &C : {CASE{0, 0, 0, 0, {0, 44}}, CASE{1, 12, 0, 0, {0, 44}}, CASE{0, 13, 0, 13, {0, 2, 44}},
                        CASE{400, 13, 400, 13, {0, 1, 2, 44}}}) {
    SCOPED_TRACE("block RAM sizes " + std::to_string(C.Y_UL) + ", " + std::to_string(C.C_UL));
    // Requests pile up in K.Dma over the rounds, and the type list below must hold this round's
    // only.
    K.Dma.clear();
    BlockRam(CH, {0x60, 0, C.Y_UL, C.C_UL, 0, 0, 0x1, 0x2});
    Board_QuarlF_OnRxInterrupt(pDev_X, CH);
    EXPECT_EQ(Rx(), 1u);
    std::vector<uint32_t> Types;
    for (const auto &R : K.Dma)
      Types.push_back(R.Req_X.DmaBufId_UL - 0x100);
    EXPECT_EQ(Types, C.Types);
    EXPECT_EQ(pB_X->Info_X.pBufferSize_UL[1], C.InfoY_UL);
    EXPECT_EQ(pB_X->Info_X.pBufferSize_UL[2], C.InfoC_UL);
    // The end of data reads the block RAM again: what it counts now holds.
    pB_X->Info_X.pBufferSize_UL[1] = pB_X->Info_X.pBufferSize_UL[2] = 500;
    // Reports the channel as locked, at register 0xC0 for channel 1, before the end of data is
    // handled.
    K.SetReg(1, 0xB8 + 8 * CH, 0x1C000000);
    Board_QuarlF_OnEodFull(pDev_X, 0, CH, QID, HANDLE);
    EXPECT_EQ(pB_X->Info_X.pBufferSize_UL[1], C.InfoY_UL);
    EXPECT_EQ(pB_X->Info_X.pBufferSize_UL[2], C.InfoC_UL);
  }
  // Channel type 7 is an HDMI input: the zero counts laid next must leave the 500s in place, where
  // an SDI channel would get zeros.
  Stream_SetChannelType(pDev_X, 0, CH, 7);
  BlockRam(CH, {0x60, 0, 0, 0, 0, 0, 0x1, 0x2});
  uint32_t pSize_UL[KDRV_DATA_TYPES] = {};
  pSize_UL[1] = pSize_UL[2] = 500;
  Board_QuarlF_OnRxInterrupt(pDev_X, CH);
  Board_QuarlF_UpdateDataSizes(pDev_X, CH, pSize_UL);
  EXPECT_EQ(pSize_UL[1], 500u);
  EXPECT_EQ(pSize_UL[2], 500u);
}

// In low-latency mode the other links' video takes the sub-frame's size too,
// also from a queue that does not take link A's video.
TEST_F(QuarlFRxTest, LinkBVideoTakesTheSubframeSizeWithoutLinkA) {
  K.Prop[QFPROP_RX_CHN_STATE_0 + CH] = 0x2000 | 0x2 | 0x10; // two links, two sub-frames
  K.Prop[QFPROP_CAPS_A] = 0x1 | 0x8;
  Frame(0x60);
  // Bit 3 alone: link B's video without link A's type 0.
  Q().ContentMask_ULL = 1ull << 3;
  Q().User_X.pBufferSize_UL[3] = 1000;
  // Three candidate sizes tell the choice apart: the whole 1000 would transfer as 1024 and the
  // last sub-frame's 400 as 512, while the expected 600 rounds up to 768.
  Q().OtherSubframeSize_UL = 600;
  Q().OtherSubframeLines_UL = 540;
  Q().LastSubframeSize_UL = 400;
  EXPECT_EQ(Rx(), 1u);
  ASSERT_EQ(K.Dma.size(), 1u);
  EXPECT_EQ(K.Dma[0].Req_X.Size_UL, 768u);
  EXPECT_EQ(K.Dma[0].Req_X.LineCount_UL, 540u);
  EXPECT_EQ(pB_X->Info_X.pBufferSize_UL[3], 600u);
}

TEST_F(QuarlFRxTest, DriverIndexWrapsAtSixteenAndSlotsAtEight) {
  // The index runs over 16 values and the slots over 8: 15 mod 8 is slot 7, and 15 + 1 wraps to 0.
  Bd().pRx_X[CH].LastBufId_UL = 15;
  Rx();
  EXPECT_EQ(K.Dma[0].Req_X.OnBoardAddr_UL, 7u);
  EXPECT_EQ(Q().DriverIdx_UL, 0u);
  // The board moved on to 0 as well: in step, no coherency error.
  Bd().pRx_X[CH].LastBufId_UL = 0;
  TakeLog();
  Rx();
  EXPECT_FALSE(LogHas(TakeLog(), "Coherency"));
  // A board ahead of the driver wins.
  Bd().pRx_X[CH].LastBufId_UL = 5;
  // The driver expects 1 after the previous round but the board says 5, so slot 5 is read and the
  // index goes on to 6.
  Rx();
  // Written by a helper of the RX beginning: the line names the entry point.
  EXPECT_TRUE(LogHas(TakeLog(), "[Board_QuarlF_BufMngrRxIntHandlerBeginning] **ERR: Coherency between Board and driver "
                                "On-board buffer index lost ! (Drv:01 / Brd:05)"));
  EXPECT_EQ(K.Dma.back().Req_X.OnBoardAddr_UL, 44 * 0x1000u + 5);
  EXPECT_EQ(Q().DriverIdx_UL, 6u);
}

TEST_F(QuarlFRxTest, BadBuffersDropTheirTypeOnly) {
  // In the second case 300 bytes round up to 0x200, one more than the capacity of 0x1FF, so the
  // check is on the rounded size. With type 44 gone, type 2 becomes the last request and has to
  // carry the completing flags.
  struct {
    uint32_t Type_UL, DmaBufId_UL, Capacity_UL;
    const char *pLog_c;
    uint32_t LastType_UL;
  } pCase_X[] = {
      {0, 0xFFFFFFFF, 0x10000, "**ERR: DataType 0 : invalid DMABufID (ffffffffh) !", 44},
      {44, 0x12C, 0x1FF, "**ERR: DataType 44 : buffer too small (DMA size = 00000200h vs Buffer size = 000001ffh) !", 2},
  };
  for (const auto &C : pCase_X) {
    SetUp();
    K.Dma.clear();
    pB_X->pDmaBufId_UL[C.Type_UL] = C.DmaBufId_UL;
    pB_X->pCapacity_UL[C.Type_UL] = C.Capacity_UL;
    TakeLog();
    EXPECT_EQ(Rx(), 1u);
    EXPECT_TRUE(LogHas(TakeLog(), C.pLog_c));
    ASSERT_EQ(K.Dma.size(), 2u);
    EXPECT_EQ(K.Dma.back().Req_X.DmaBufId_UL, 0x100 + C.LastType_UL);
    EXPECT_EQ(K.Dma.back().Req_X.Flags_UL, 3u);
    EXPECT_EQ(pB_X->Info_X.pBufferSize_UL[C.Type_UL], 0u);
  }
}

TEST_F(QuarlFRxTest, NothingToSendOrRefusedRequestFails) {
  Q().ContentMask_ULL = 1ull << 9; // not captured
  EXPECT_EQ(Rx(), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "**ERR: No data"));
  // A set with nothing to send still takes its on-board buffer, as a corrupted one does.
  EXPECT_EQ(Q().DriverIdx_UL, 12u);

  Q().ContentMask_ULL = 1;
  // Steps the board to the index the driver now expects, so that the refusal is the only thing
  // tested.
  Bd().pRx_X[CH].LastBufId_UL = 12;
  K.DmaRefuses_b = true;
  EXPECT_EQ(Rx(), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "**ERR: Cannot add DMA Request in queue"));
}

TEST_F(QuarlFRxTest, UnlockedSignalDropsTheInterrupt) {
  Bd().pRx_X[CH].SignalLocked_UL = 0;
  EXPECT_EQ(Rx(), 0u);
  // The drop comes before the index is brought in line with the board; a corrupted frame would
  // have left 12 here.
  EXPECT_EQ(Q().DriverIdx_UL, 0xFFFFFFFFu);
}

TEST_F(QuarlFRxTest, SubframeIndexCountsThroughTheDoubledMode) {
  K.Prop[QFPROP_RX_CHN_STATE_0 + CH] = 0x30 | 0x1000; // 8 subframes, doubled
  std::vector<uint32_t> Seen;
  // One call more than the 8 x 2 = 16 sub-frames, to see the index return to 0 after 15.
  for (uint32_t i = 0; i < 17; i++) {
    ASSERT_EQ(Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, QID, HANDLE), 1u);
    Seen.push_back(pDev_X->pSubframeIdx_UL[CH]);
  }
  for (uint32_t i = 0; i < 16; i++)
    EXPECT_EQ(Seen[i], i);
  EXPECT_EQ(Seen[16], 0u);

  // The board's first-subframe flag restarts the count.
  Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, QID, HANDLE);
  // Two calls bring the index to 2, so the 0 expected after the flag can't come from an ordinary
  // wrap.
  Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, QID, HANDLE);
  pDev_X->pRxFirstSubframe_UL[CH] = 1;
  Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, QID, HANDLE);
  EXPECT_EQ(pDev_X->pSubframeIdx_UL[CH], 0u);
  // Bits 8 to 11 of the channel state hold the index for the next call: 1 once sub-frame 0 has
  // been handed out.
  EXPECT_EQ((K.Prop[QFPROP_RX_CHN_STATE_0 + CH] >> 8) & 0xF, 1u);
}

TEST_F(QuarlFRxTest, CoupledTransmitterSeesEachSubframeOnce) {
  Q().CoupledTxChannel_UL = 0;
  K.Prop[QFPROP_RX_CHN_STATE_0 + CH] = 0x10 | 0x300; // 2 subframes, index 3
  // Bits 24 and up of the transmit state hold the sub-frame the transmitter last saw. At 3 it
  // equals the receiver's and the interrupt is cleared; at 2 the call goes through and 3 is
  // stored.
  K.Prop[QFPROP_TX_CHN_STATE_0] = 1 | 0x10000 | 3u << 24;
  EXPECT_EQ(Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, QID, HANDLE), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "Same SubframeIndex -> clear the RX interrupt"));
  K.Prop[QFPROP_TX_CHN_STATE_0] = 1 | 0x10000 | 2u << 24;
  EXPECT_EQ(Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, QID, HANDLE), 1u);
  EXPECT_EQ(K.Prop[QFPROP_TX_CHN_STATE_0], 1 | 0x10000 | 3u << 24);
}

TEST_F(QuarlFRxTest, CheckerFieldsCountCrcOrEdhErrors) {
  // Checker A flags a CRC error: the link's CRC counters are added.
  Frame(0x60 | 0x40u << 8, 0x00030005);
  // The two halves of the CRC word are added: 3 + 5 = 8.
  Rx();
  EXPECT_EQ(pB_X->Info_X.pDriverWord_UL[QFINFO_CRC_ERRORS], 8u);
  EXPECT_EQ(pB_X->Info_X.pDriverWord_UL[QFINFO_ERROR_STATUS + 5], 1u);
  EXPECT_EQ(K.Queues[QID]->UserStatus_UL, 1u);
  // EDH errors on A and B count one each; error bits 0 and 8 map to words 0 and 7.
  Frame(0x60 | (0x21u << 8) | (0x120u << 17));
  Bd().pRx_X[CH].LastBufId_UL = 12;
  TakeLog();
  Rx();
  EXPECT_EQ(pB_X->Info_X.pDriverWord_UL[QFINFO_CRC_ERRORS], 2u);
  EXPECT_TRUE(LogHas(TakeLog(), "==NFO: LB EDH Error detected in channel 1"));
  const uint32_t *pErr_UL = &pB_X->Info_X.pDriverWord_UL[QFINFO_ERROR_STATUS];
  EXPECT_EQ(std::vector<uint32_t>(pErr_UL, pErr_UL + 8), (std::vector<uint32_t>{1, 0, 0, 0, 0, 1, 0, 1}));
}

TEST_F(QuarlFRxTest, LtcWordsFollowTheTimestampWithTheCapability) {
  K.Prop[QFPROP_CAPS_A] = 0x80000;
  Bd().LtcStatus_UL = 0x5A;
  // The LTC takes the two words after the time, high first; its status comes from the board's
  // LtcStatus_UL instead.
  BlockRam(CH, {0x60, 0, 0, 0, 0, 0, 0x1, 0x2, 0xAAAA, 0xBBBB});
  Board_QuarlF_OnRxInterrupt(pDev_X, CH);
  Rx();
  EXPECT_EQ(pB_X->Info_X.pDriverWord_UL[QFINFO_LTC_HIGH], 0xAAAAu);
  EXPECT_EQ(pB_X->Info_X.pDriverWord_UL[QFINFO_LTC_LOW], 0xBBBBu);
  EXPECT_EQ(pB_X->Info_X.pDriverWord_UL[QFINFO_LTC_STATUS], 0x5Au);
}

TEST_F(QuarlFRxTest, EndOfDataFullFillsTheRecordFullyCaptured) {
  Q().PartialCapture_UL = 1;
  K.SetReg(1, 0xB8 + 8 * CH, 0x1C000000);
  // Neither this call, with a second argument of 1, nor the next, with the invalid handle, may
  // touch the record, so its flag is still 0 afterwards.
  Board_QuarlF_OnEodFull(pDev_X, 1, CH, QID, HANDLE);
  Board_QuarlF_OnEodFull(pDev_X, 0, CH, QID, 0xFFFFFFFF);
  EXPECT_EQ(pB_X->Info_X.pDriverWord_UL[QFINFO_FULLY_CAPTURED], 0u);
  // The handler's data-path line is expected with this flag on; it is cleared again right after
  // the call.
  pDev_X->DbgFlags_UL = KDBG_DATAPATH;
  TakeLog();
  Board_QuarlF_OnEodFull(pDev_X, 0, CH, QID, HANDLE);
  pDev_X->DbgFlags_UL = 0;
  EXPECT_EQ(pB_X->Info_X.pDriverWord_UL[QFINFO_FULLY_CAPTURED], 1u);
  // The data-path line carries the handle alone, with no kind tag.
  char Line_c[64];
  std::snprintf(Line_c, sizeof(Line_c), "[Board_QuarlF_OnEodFull] BufHandle=%08xh", HANDLE);
  EXPECT_TRUE(LogHas(TakeLog(), Line_c));
  EXPECT_EQ(Bd().pRx_X[CH].SignalLocked_UL, 1u);
  // Not fully captured through the preparation step of a partial queue.
  Board_QuarlF_ULLPrepareRxInterruptHandler(pDev_X, QID, HANDLE);
  EXPECT_EQ(pB_X->Info_X.pDriverWord_UL[QFINFO_FULLY_CAPTURED], 0u);
}

TEST_F(QuarlFFixture, TransmitRequestsAlternateTheFirstFlag) {
  KCore_NS::QUEUE &Q = K.AddQueue(2);
  Q.Q_X.TagByte_UL = 0x42;
  Q.Q_X.Identifier_UL = 2;
  KCore_NS::BUFFER &B = Q.Buffers_X[9];
  for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++) {
    B.pDmaBufId_UL[t] = 0x200 + t;
    B.pCapacity_UL[t] = 0x1000;
  }
  // Four types have data, but type 3 gets one byte less capacity than its 100, so types 0, 9 and
  // 20 are sent with flags 1, 0 and 1 | 2.
  for (uint32_t t : {0u, 3u, 9u, 20u})
    B.Info_X.pBufferSize_UL[t] = 100;
  B.pCapacity_UL[3] = 99;
  EXPECT_EQ(Board_QuarlF_BufMngrTxIntHandler(pDev_X, 2, 9), 1u);
  auto Log = TakeLog();
  EXPECT_TRUE(LogHas(Log, "**ERR: Bad 3 data type DMA setup ! (Size=00000064h vs BufferSize=00000063h)"));
  EXPECT_TRUE(LogHas(Log, "**ERR: OnBoard Buf Idx is outside the range"));
  ASSERT_EQ(K.Dma.size(), 3u);
  EXPECT_EQ(K.Dma[0].Req_X.Flags_UL, 1u);
  EXPECT_EQ(K.Dma[1].Req_X.Flags_UL, 0u);
  EXPECT_EQ(K.Dma[2].Req_X.Flags_UL, 3u);
  EXPECT_EQ(K.Dma[2].Req_X.Completion_UL, 2u);
  EXPECT_EQ(K.Dma[0].Req_X.Tag_UL, 0x4201u);
  EXPECT_EQ(K.Dma[0].Req_X.Size_UL, 256u);
  // The new queue's index is out of range, which is logged and restarts it at slot 0. On transmit
  // this argument is the slot, on receive it was the queue; the second call passes 1.
  EXPECT_EQ(K.Dma[0].Arg_UL, 0u);
  EXPECT_EQ(Q.Q_X.DriverIdx_UL, 1u);
  Board_QuarlF_BufMngrTxIntHandler(pDev_X, 2, 9);
  EXPECT_EQ(K.Dma.back().Arg_UL, 1u);

  for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++)
    B.Info_X.pBufferSize_UL[t] = 0;
  EXPECT_EQ(Board_QuarlF_BufMngrTxIntHandler(pDev_X, 2, 9), 0u);
  EXPECT_TRUE(LogHas(TakeLog(), "**ERR: No data!"));
}

TEST_F(QuarlFFixture, GroupEndWritesTheEndOfDmaRegister) {
  const uint32_t pGroup_UL[4] = {0, 0, 0, 0xE0D};
  // Group 0xFFFFFFFF ends when the call comes from the DMA, even with a reference count of 3.
  // Group 4 ends only when its count is 0, whoever calls.
  struct {
    uint32_t Group_UL, Ref_UL, FromDma_UL;
    bool Ends_b;
  } pCase_X[] = {{0xFFFFFFFF, 3, 1, true}, {0xFFFFFFFF, 0, 0, false}, {4, 0, 0, true}, {4, 1, 1, false}};
  for (const auto &C : pCase_X) {
    K.Writes.clear();
    Board_QuarlF_BufMngrOnGrpProcessing(pDev_X, C.Group_UL, C.Ref_UL, C.FromDma_UL, pGroup_UL);
    EXPECT_EQ(K.WritesTo(1, 0x20), C.Ends_b ? std::vector<uint32_t>{0xE0D} : std::vector<uint32_t>{});
  }
}

TEST(QuarlFOffsets, ChannelOfADataType) {
  // Type 4 shows the link count at work: coupled, it is channel offset 2 with four links and 1
  // with two. Coupling doubles type 7's offset from 2 to 4.
  struct {
    uint32_t Type_UL, Coupled_UL, Links_UL, Offset_UL;
  } pCase_X[] = {{0, 1, 4, 0}, {3, 0, 1, 1}, {4, 1, 4, 2}, {4, 1, 2, 1}, {7, 1, 4, 4}, {7, 0, 4, 2},
                 {10, 1, 4, 6}, {9, 0, 1, 3}, {25, 0, 1, 1}, {26, 0, 1, 2}, {28, 1, 1, 1}, {28, 0, 1, 0},
                 {35, 1, 1, 3}, {36, 0, 1, 2}, {43, 1, 1, 7}, {46, 0, 1, 1}, {49, 0, 1, 2}, {51, 0, 1, 3},
                 {53, 1, 4, 0}};
  for (const auto &C : pCase_X)
    EXPECT_EQ(Board_QuarlF_GetBufQueueDataTypeChannelOffset(C.Type_UL, C.Coupled_UL, C.Links_UL), C.Offset_UL)
        << C.Type_UL;
  // The flags 0x1C000 give type 7 the offset of the coupled four-link row above, and 0 that of the
  // uncoupled one; no device is needed for either.
  EXPECT_EQ(Board_QuarlF_ChannelOffsetFromDataType(nullptr, 0x1C000, 7), 4u);
  EXPECT_EQ(Board_QuarlF_ChannelOffsetFromDataType(nullptr, 0, 7), 2u);
  // The field from bit 4 is a power of two: 3 gives 8, while 5 is out of range and gives 1. In
  // 0x1020 the field's 2 gives 4, which bit 12 doubles to 8.
  EXPECT_EQ(Board_QuarlF_GetMaxNumberOfSubframes(0x30), 8u);
  EXPECT_EQ(Board_QuarlF_GetMaxNumberOfSubframes(0x50), 1u);
  EXPECT_EQ(Board_QuarlF_GetMaxNumberOfSubframes(0x1020), 8u);
}

} // namespace
