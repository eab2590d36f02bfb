// When a program's transmitter plays: on every SDI variant of the
// simulator's table, through the public calls and on the virtual clock:
// - preload: a transmitter plays nothing until its preload count of slots is
//   pushed, then every slot in order;
// - a receiver looped back and never read does not hold its transmitter up:
//   every slot pushed plays, and the receiver counts what it could not keep;
// - the counters: the transmitter's filled on-board buffers while its slots
//   wait to be played, and a receive interrupt served a frame late, counted
//   as abnormally delayed, its slot still holding its own frame;
// - a frame-accurate start (PCSYNC): the start time is aligned on the genlock
//   reference's frames at every genlock standard and clock divisor the board
//   takes, and the first frame leaves on the frame asked;
// - field mode: a field the program did not push in time shifts nothing:
//   every later field leaves in the field it was made for.
// One test case a variant: one process each (see tests/conformance/README.md).

#include "conformance/ConformanceFixture.h"

#include "core/Board/Board.h"
#include "core/Components/IDelayedStreamStarterComponent.h"
#include "driver/SkelDrv/DrvIFCommon/DelayedStreamStarterDrvIF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Conformance_NS;

uint32_t Seed(uint32_t Run_UL, uint32_t n) { return (Run_UL + 7) * 0x01000193u ^ ((n + 1) * 0x9E3779B9u); }

class TxTimeConformanceTest : public CConformanceTest {
protected:
  // Opens and sets both streams of a run at Std_UL with the transmitter's
  // preload and the receiver's depth; false (with a failure) when refused.
  bool Open(CStreamPair &Pair_X, uint32_t Std_UL, uint32_t Preload_UL, uint32_t RxDepth_UL, uint32_t TxDepth_UL);
  // Pushes slot n of run r on the transmitter.
  bool Push(void *Tx, uint32_t Run_UL, uint32_t n);
  // The receiver's filled slots.
  uint32_t Filling(void *Rx);
  // The runs, each with streams of its own.
  void PlayPreload();
  void PlayReceiverNeverRead();
  void PlayCounters();
  void PlayFrameAccurateStart();
  void PlayMissedField();
};

bool TxTimeConformanceTest::Open(CStreamPair &Pair_X, uint32_t Std_UL, uint32_t Preload_UL, uint32_t RxDepth_UL,
                                 uint32_t TxDepth_UL) {
  const int Failed_i = FailedParts();
  REFUSAL Refusal_X;
  if (OpenRefused(Refusal_X, Pair_X, ZEP_SDI_STPROC_DISJOINED_VIDEO)) {
    ADD_FAILURE() << Refusal_X.Call << " refused " << Refusal_X.Code_UL << ": " << Refusal_X.Text;
    return false;
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, RxDepth_UL)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, TxDepth_UL)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, Preload_UL)) << ErrorText();
  if (TakeStandard(Pair_X.Rx, Pair_X.Tx, {Std_UL}) != int32_t(Std_UL)) {
    ADD_FAILURE() << "standard " << Std_UL << " not taken";
    return false;
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  return FailedParts() == Failed_i;
}

bool TxTimeConformanceTest::Push(void *Tx, uint32_t Run_UL, uint32_t n) {
  auto [Slot, pVideo_UB, Size_UL] = LockVideo(Tx, "transmit slot " + std::to_string(n));
  if (Slot == nullptr)
    return false;
  WritePictureWords(pVideo_UB, Size_UL / 4, Seed(Run_UL, n));
  const uint32_t Unlock_UL = ZEP_UnlockSlotHandle(Slot);
  EXPECT_EQ(ZEPERR_NOERROR, Unlock_UL) << ErrorText();
  return Unlock_UL == ZEPERR_NOERROR;
}

uint32_t TxTimeConformanceTest::Filling(void *Rx) {
  uint32_t Filling_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_BUFFERQUEUE_FILLING, &Filling_UL)) << ErrorText();
  return Filling_UL;
}

// A preload of 2: one slot pushed plays nothing (the channel starts with the
// second), then both arrive in order.
void TxTimeConformanceTest::PlayPreload() {
  CStreamPair Pair_X;
  if (!Open(Pair_X, ZEP_VIDEOSTD_S259M_PAL, 2, 4, 4))
    return;
  ASSERT_TRUE(Push(Pair_X.Tx, 0, 0));
  SimControl_NS::AdvanceClockNs(4 * LONGEST_FRAME_NS);
  EXPECT_EQ(0u, Filling(Pair_X.Rx)) << "one slot of a preload of 2 plays";
  ASSERT_TRUE(Push(Pair_X.Tx, 0, 1));
  SimControl_NS::AdvanceClockNs(4 * LONGEST_FRAME_NS);
  EXPECT_LE(2u, Filling(Pair_X.Rx));
  for (uint32_t n = 0; n < 2; ++n) {
    auto [Slot, pVideo_UB, Size_UL] = LockVideo(Pair_X.Rx, "receive slot " + std::to_string(n));
    if (Slot == nullptr)
      return;
    EXPECT_EQ(0xFFFFFFFFu, FirstStrayWord(pVideo_UB, Size_UL / 4, Seed(0, n))) << "receive slot " << n;
    ZEP_UnlockSlotHandle(Slot);
  }
}

// A program that pushes its slots ahead, its receiver looped back, started
// and not read: the transmitter plays every slot at its pace (each lock
// waits for a slot the board has taken), and the receiver, whose slots are
// all filled, counts every later frame as dropped. Then the receiver holds
// the first frames played, and once read it takes the last one, which the
// output repeats.
void TxTimeConformanceTest::PlayReceiverNeverRead() {
  constexpr uint32_t SLOTS = 60, RX_DEPTH = 4;
  CStreamPair Pair_X;
  if (!Open(Pair_X, ZEP_VIDEOSTD_S274M_1080i_50Hz, 1, RX_DEPTH, 4))
    return;
  // The clock runs as under the launcher's virtual clock: a wait moves it to
  // the next frame.
  SimControl_NS::UseAutoAdvance(true);
  uint32_t Pushed_UL = 0;
  while (Pushed_UL < SLOTS && Push(Pair_X.Tx, 1, Pushed_UL))
    ++Pushed_UL;
  SimControl_NS::UseAutoAdvance(false);
  EXPECT_EQ(SLOTS, Pushed_UL) << "the transmitter stalls";
  // The board and the stream hold at most twelve slots: every slot has
  // played after as many frames more.
  SimControl_NS::AdvanceClockNs(14 * LONGEST_FRAME_NS);
  uint32_t Dropped_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Pair_X.Rx, ZEP_CORE_SP_SLOTS_DROPPED, &Dropped_UL)) << ErrorText();
  EXPECT_LE(SLOTS - RX_DEPTH, Dropped_UL) << "frames the receiver had no slot for";
  auto Received = [&](const std::string &What, uint32_t n) {
    auto [Slot, pVideo_UB, Size_UL] = LockVideo(Pair_X.Rx, What);
    if (Slot == nullptr)
      return;
    EXPECT_EQ(0xFFFFFFFFu, FirstStrayWord(pVideo_UB, Size_UL / 4, Seed(1, n))) << What << ": not transmit slot " << n;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  };
  for (uint32_t n = 0; n < RX_DEPTH; ++n)
    Received("receive slot " + std::to_string(n), n);
  SimControl_NS::AdvanceClockNs(2 * LONGEST_FRAME_NS);
  Received("the repeated output", SLOTS - 1);
}

// The counters of a run at PAL. Four slots pushed at once (a preload of
// one starts the output at the first) wait on the board; the count then goes
// down a slot a frame to none. The receive interrupt of the second frame
// played comes a frame late: it is counted as abnormally delayed, and its
// slot holds the frame played then, not the next one.
void TxTimeConformanceTest::PlayCounters() {
  constexpr uint32_t SLOTS = 4;
  constexpr uint64_t PAL_FRAME_NS = 40000000;
  CStreamPair Pair_X;
  if (!Open(Pair_X, ZEP_VIDEOSTD_S259M_PAL, 1, 8, 8))
    return;
  auto Counter = [](void *Stream, uint32_t Property_UL) {
    uint32_t Value_UL = 0xFFFFFFFF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Stream, Property_UL, &Value_UL)) << ErrorText();
    return Value_UL;
  };
  for (uint32_t n = 0; n < SLOTS; ++n)
    ASSERT_TRUE(Push(Pair_X.Tx, 4, n));
  EXPECT_EQ(SLOTS, Counter(Pair_X.Tx, ZEP_CORE_SP_ONBOARDBUFFER_FILLING)) << "slots waiting on the board";
  // The frame the first slot is played in.
  uint32_t Last_UL = Counter(Pair_X.Tx, ZEP_CORE_SP_ONBOARDBUFFER_FILLING);
  for (uint32_t Frames_UL = 0; Filling(Pair_X.Rx) == 0; ++Frames_UL) {
    ASSERT_GT(SLOTS, Frames_UL) << "the output does not start";
    SimControl_NS::AdvanceClockNs(PAL_FRAME_NS);
  }
  uint64_t Frames_ULL = 0;
  for (const SimControl_NS::CSimQueueState &Q_X : SimControl_NS::QueueStates(mNode))
    if (Q_X.Direction_UL == 0 && Q_X.Channel_UL == GetParam().Rx_UL)
      Frames_ULL = Q_X.Frames_ULL;
  ASSERT_NE(0u, Frames_ULL) << "no receive queue on channel " << GetParam().Rx_UL;
  ASSERT_TRUE(SimControl_NS::ScheduleFrameFault(mNode, SimState_NS::SIM_FAULT_LATE_FRAME, 0, GetParam().Rx_UL,
                                                Frames_ULL + 1));
  for (uint32_t Frames_UL = 0; Frames_UL < SLOTS + 1; ++Frames_UL) {
    const uint32_t Now_UL = Counter(Pair_X.Tx, ZEP_CORE_SP_ONBOARDBUFFER_FILLING);
    EXPECT_TRUE(Now_UL == Last_UL || Now_UL + 1 == Last_UL) << Last_UL << " then " << Now_UL << " waiting on the board";
    Last_UL = Now_UL;
    SimControl_NS::AdvanceClockNs(PAL_FRAME_NS);
  }
  EXPECT_EQ(0u, Counter(Pair_X.Tx, ZEP_CORE_SP_ONBOARDBUFFER_FILLING)) << "slots left waiting on the board";
  EXPECT_EQ(1u, Counter(Pair_X.Rx, ZEP_CORE_SP_ABNORMALLY_DELAYED_INTERRUPTS));
  EXPECT_EQ(0u, Counter(Pair_X.Rx, ZEP_CORE_SP_SLOTS_DROPPED));
  for (uint32_t n = 0; n < SLOTS; ++n) {
    auto [Slot, pVideo_UB, Size_UL] = LockVideo(Pair_X.Rx, "receive slot " + std::to_string(n));
    if (Slot == nullptr)
      return;
    EXPECT_EQ(0xFFFFFFFFu, FirstStrayWord(pVideo_UB, Size_UL / 4, Seed(4, n))) << "receive slot " << n;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
}

// Runs left out for a fault found and not mended yet (README.md lists each).
const std::vector<KNOWN_FAULT> KNOWN_FAULTS;

// The genlock references a board may take, with their frame period in µs.
struct REFERENCE {
  uint32_t Std_UL, Divisor_UL;
  int64_t PeriodUs_LL;
};
constexpr REFERENCE REFERENCES[] = {
    {ZEP_VIDEOSTD_S259M_PAL, ZEP_CLOCKDIV_1, 40000},           {ZEP_VIDEOSTD_S259M_PAL, ZEP_CLOCKDIV_1001, 40000},
    {ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_CLOCKDIV_1, 33366},      {ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_CLOCKDIV_1001, 33366},
    {ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_CLOCKDIV_1, 40000},    {ZEP_VIDEOSTD_S274M_1080i_60Hz, ZEP_CLOCKDIV_1, 33333},
    {ZEP_VIDEOSTD_S274M_1080i_60Hz, ZEP_CLOCKDIV_1001, 33366}, {ZEP_VIDEOSTD_S296M_720p_60Hz, ZEP_CLOCKDIV_1001, 16683},
    {ZEP_VIDEOSTD_S274M_1080p_24Hz, ZEP_CLOCKDIV_1001, 41708},
};

// A frame-accurate transmitter (PCSYNC) waits for the start time the program
// sets, aligned on the middle of a genlock frame, and its first slot leaves on
// the frame that follows; a board that does not announce the kind refuses the
// start time with a reason.
void TxTimeConformanceTest::PlayFrameAccurateStart() {
  uint32_t Pcsync_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_GetBoardCapability(mTxBoard, ZEP_CORE_BOARD_CAP_FRAME_ACCURACY_TYPE_PCSYNC, &Pcsync_UL));
  if (!Pcsync_UL) {
    const uint32_t Error_UL = ZEP_SetStartTime(mTxBoard, 1000000);
    EXPECT_NE(ZEPERR_NOERROR, Error_UL);
    EXPECT_NE("", ErrorText()) << "ZEP_SetStartTime refused " << Error_UL << " without a reason";
    RecordProperty("start", "PCSYNC not announced: ZEP_SetStartTime " + std::to_string(Error_UL) + " " + ErrorText());
    return;
  }
  // Before the board has a reference time, the alignment is refused with a
  // reason.
  unsigned long long Unaligned_ULL = 0;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_CorrectStartTime(mTxBoard, 1000000, &Unaligned_ULL));
  EXPECT_NE("", ErrorText()) << "ZEP_CorrectStartTime refused without a reason";
  CBoard *pTxBoard = static_cast<CBoard *>(mTxBoard);
  // The reference time is the local time (the parameters a running clock
  // reconstruction sends), and the starters' own threads stay out of the way.
  ASSERT_EQ(ZEPERR_NOERROR, pTxBoard->SendClockReconstructionParameters(1ull << 40, 0));
  for (uint32_t k = 0; auto *pStarter_X = pTxBoard->GetComponentMap().Find<IDelayedStreamStarterComponent>(k); ++k)
    pStarter_X->Stop();
  CStreamPair Pair_X;
  REFUSAL Refusal_X;
  ASSERT_FALSE(OpenRefused(Refusal_X, Pair_X, ZEP_SDI_STPROC_DISJOINED_VIDEO)) << Refusal_X.Text;
  ASSERT_EQ(int32_t(ZEP_VIDEOSTD_S259M_PAL), TakeStandard(Pair_X.Rx, Pair_X.Tx, {ZEP_VIDEOSTD_S259M_PAL}));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Rx)) << ErrorText();
  // Every reference the board takes: a start time moves to the middle of the
  // reference frame it falls in.
  std::string Taken;
  for (const REFERENCE &R_X : REFERENCES) {
    if (ZEP_SetBoardProperty(mTxBoard, ZEP_SDI_BP_GENLOCK_CLOCK_DIV, R_X.Divisor_UL) != ZEPERR_NOERROR ||
        ZEP_SetBoardProperty(mTxBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, R_X.Std_UL) != ZEPERR_NOERROR)
      continue;
    Taken += " " + std::to_string(R_X.Std_UL) + "/" + std::to_string(R_X.Divisor_UL);
    SimControl_NS::AdvanceClockNs(2 * LONGEST_FRAME_NS);
    uint64_t Last_ULL = 0;
    ASSERT_EQ(0u, CDelayedStreamStarterDrvIF(pTxBoard->GetDrvIF(TX_TYPES[mTx_UL])).GetLastInterruptTime(&Last_ULL));
    const int64_t P_LL = R_X.PeriodUs_LL, Asked_LL = static_cast<int64_t>(Last_ULL) + 7 * P_LL + P_LL / 5;
    unsigned long long Corrected_ULL = 0, Next_ULL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CorrectStartTime(mTxBoard, Asked_LL, &Corrected_ULL))
        << R_X.Std_UL << "/" << R_X.Divisor_UL << ": " << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CorrectStartTime(mTxBoard, Asked_LL + P_LL, &Next_ULL)) << ErrorText();
    EXPECT_EQ(int64_t(Last_ULL) + 7 * P_LL + P_LL / 2, int64_t(Corrected_ULL)) << R_X.Std_UL << "/" << R_X.Divisor_UL;
    EXPECT_EQ(P_LL, int64_t(Next_ULL - Corrected_ULL)) << R_X.Std_UL << "/" << R_X.Divisor_UL;
  }
  RecordProperty("references", Taken);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mTxBoard, ZEP_SDI_BP_GENLOCK_CLOCK_DIV, ZEP_CLOCKDIV_1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mTxBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL))
      << ErrorText();
  if (const KNOWN_FAULT *pFault_X = FindKnownFault(KNOWN_FAULTS, GetParam().pName_c, "frame-accurate start")) {
    RecordProperty("frame-accurate start", std::string("known fault: ") + pFault_X->pFault_c);
    return;
  }
  // Started, its slots pushed, the transmitter plays nothing before it has a
  // start time.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_FRAME_ACCURACY_TYPE, ZEP_FRAME_ACCURACY_TYPE_PCSYNC))
      << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  constexpr uint32_t FRAMES = 3;
  constexpr int64_t FRAME_US = 40000;
  for (uint32_t n = 0; n < FRAMES; ++n)
    ASSERT_TRUE(Push(Pair_X.Tx, 2, n));
  SimControl_NS::AdvanceClockNs(5 * LONGEST_FRAME_NS);
  EXPECT_EQ(0u, Filling(Pair_X.Rx)) << "the output leaves before its start time";
  uint64_t Last_ULL = 0;
  ASSERT_EQ(0u, CDelayedStreamStarterDrvIF(pTxBoard->GetDrvIF(TX_TYPES[mTx_UL])).GetLastInterruptTime(&Last_ULL));
  const int64_t Asked_LL = static_cast<int64_t>(Last_ULL) + 4 * FRAME_US + 3000;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStartTime(mTxBoard, Asked_LL)) << ErrorText();
  SimControl_NS::AdvanceClockNs(10 * LONGEST_FRAME_NS);
  // The first slot is captured in the frame after the aligned time (the
  // middle of the frame the time falls in), the others after it.
  const int64_t First_LL = static_cast<int64_t>(Last_ULL) + 5 * FRAME_US;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    auto [Slot, pVideo_UB, Size_UL] = LockVideo(Pair_X.Rx, "receive slot " + std::to_string(n));
    if (Slot == nullptr)
      return;
    int64_t Time_LL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL)) << ErrorText();
    EXPECT_EQ(First_LL + n * FRAME_US, Time_LL) << "receive slot " << n;
    EXPECT_EQ(0xFFFFFFFFu, FirstStrayWord(pVideo_UB, Size_UL / 4, Seed(2, n))) << "receive slot " << n;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
}

// The RP 188 timecode a field-mode run embeds in set n, made for field
// Parity_i: VITC1 in a first field, VITC2 in a second one.
ZEP_TIMECODESLOT FieldTimecode(uint32_t n, int32_t Parity_i) {
  ZEP_TIMECODESLOT Tc_X = {};
  Tc_X.Type_E = Parity_i ? ZEP_TIMECODE_RP188_VITC2 : ZEP_TIMECODE_RP188_VITC1;
  Tc_X.AncStream_E = -1;
  Tc_X.Hours_UB = 9;
  Tc_X.Frames_UB = static_cast<uint8_t>(n);
  Tc_X.Dbb1_UB = static_cast<uint8_t>(Tc_X.Type_E);
  return Tc_X;
}

// A 1080i50 field-mode run whose program misses one field: the board plays
// each later set in the field it was made for (its lines, and the ANC,
// audio and timecode placed on them, belong to that field), the output
// repeating meanwhile; every set arrives once, in order, in its own field.
// A field-mode transmitter takes no preload of 0 (its first set would be
// made for the second field, the channel running from its start): the
// start is refused with the reason, and goes on with a preload of 2.
void TxTimeConformanceTest::PlayMissedField() {
  if (!BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE)) {
    RecordProperty("missed field", "field mode not announced");
    return;
  }
  constexpr uint32_t FIELD_SETS = 8;
  constexpr uint64_t FIELD_NS = 20000000;
  CStreamPair Pair_X;
  REFUSAL Refusal_X;
  ASSERT_FALSE(OpenRefused(Refusal_X, Pair_X, ZEP_SDI_STPROC_JOINED)) << Refusal_X.Text;
  for (void *Stream : {Pair_X.Rx, Pair_X.Tx})
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MODE, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_FRAME_ACCURACY_TYPE, ZEP_FRAME_ACCURACY_TYPE_NONE))
      << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 16)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 0)) << ErrorText();
  ASSERT_EQ(int32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz),
            TakeStandard(Pair_X.Rx, Pair_X.Tx, {ZEP_VIDEOSTD_S274M_1080i_50Hz}));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Rx)) << ErrorText();
  EXPECT_NE(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << "a field-mode transmitter started with a preload of 0";
  EXPECT_NE(std::string::npos, ErrorText().find("Preload must be set to a multiple of 2 in this mode!")) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  // The field each set is made for, as the program's slot says.
  std::vector<int32_t> Made;
  auto PushField = [&](uint32_t n) {
    auto [Slot, pVideo_UB, Size_UL] = LockVideo(Pair_X.Tx, "transmit field " + std::to_string(n));
    if (Slot == nullptr)
      return false;
    int32_t Parity_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << ErrorText();
    Made.push_back(Parity_i);
    WritePictureWords(pVideo_UB, Size_UL / 4, Seed(3, n));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedTimecode(Slot, FieldTimecode(n, Parity_i))) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    return true;
  };
  // Four fields, played field by field; the fifth comes one field late.
  for (uint32_t n = 0; n < FIELD_SETS / 2; ++n)
    ASSERT_TRUE(PushField(n));
  for (uint32_t Fields_UL = 0; Filling(Pair_X.Rx) < FIELD_SETS / 2; ++Fields_UL) {
    ASSERT_GT(2 * FIELD_SETS, Fields_UL) << "the first fields do not arrive";
    SimControl_NS::AdvanceClockNs(FIELD_NS);
  }
  SimControl_NS::AdvanceClockNs(FIELD_NS);
  for (uint32_t n = FIELD_SETS / 2; n < FIELD_SETS; ++n)
    ASSERT_TRUE(PushField(n));
  SimControl_NS::AdvanceClockNs((FIELD_SETS / 2 + 3) * FIELD_NS);
  // Each set the first time it arrives: in order, in its own field.
  uint32_t Next_UL = 0, Filled_UL = Filling(Pair_X.Rx);
  for (uint32_t k = 0; k < Filled_UL && Next_UL < FIELD_SETS; ++k) {
    auto [Slot, pVideo_UB, Size_UL] = LockVideo(Pair_X.Rx, "receive field " + std::to_string(k));
    if (Slot == nullptr)
      return;
    int32_t Parity_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << ErrorText();
    if (FirstStrayWord(pVideo_UB, Size_UL / 4, Seed(3, Next_UL)) == 0xFFFFFFFF) {
      EXPECT_EQ(Made[Next_UL], Parity_i) << "set " << Next_UL << " arrives in the other field (receive field " << k
                                         << ")";
      // The ancillary timecode placed on the field's lines comes with it.
      ZEP_TIMECODESLOT Found_X = FieldTimecode(0xFF, Made[Next_UL]);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractTimecode(Slot, &Found_X)) << "set " << Next_UL << ": " << ErrorText();
      EXPECT_EQ(Next_UL, Found_X.Frames_UB) << "timecode of set " << Next_UL;
      ++Next_UL;
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  EXPECT_EQ(FIELD_SETS, Next_UL) << "sets that arrived in order";
}

// One case a variant: the runs share its machine, each with streams of its
// own and every stream setting it needs (settings are kept per stream type
// on the board); the frame-accurate run, which leaves the board genlocked
// to PAL and its starters stopped, and the field-mode one come last.
TEST_P(TxTimeConformanceTest, Times) {
  {
    SCOPED_TRACE("preload");
    PlayPreload();
  }
  {
    SCOPED_TRACE("receiver never read");
    PlayReceiverNeverRead();
  }
  {
    SCOPED_TRACE("counters");
    PlayCounters();
  }
  {
    SCOPED_TRACE("frame-accurate start");
    PlayFrameAccurateStart();
  }
  SCOPED_TRACE("missed field");
  PlayMissedField();
}

INSTANTIATE_TEST_SUITE_P(Variants, TxTimeConformanceTest, ::testing::ValuesIn(VARIANTS, VARIANTS + NB_VARIANTS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

INSTANTIATE_TEST_SUITE_P(OneWay, TxTimeConformanceTest, ::testing::ValuesIn(ONE_WAY_PAIRS, ONE_WAY_PAIRS + NB_ONE_WAY_PAIRS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
