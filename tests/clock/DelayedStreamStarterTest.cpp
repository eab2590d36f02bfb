// The delayed stream starter against simulated boards: the start-time
// alignment, the 20 s window of its worker, its thread's affinity and end.

#include "clock/ClockTestFixture.h"
#include "core/Api/Api.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Components/ClockReconstructionComponent.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <mutex>

using namespace SkelDrvProtocol_NS;

namespace {

// A clock reconstruction whose estimate the test sets; counts the worker's
// questions.
class CFakeClock : public IClockReconstructionComponent {
public:
  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}
  void AddBoard(CBoard *) override {}
  void RemoveBoard(CBoard *) override {}
  void RemoveAllBoard() override {}
  uint32_t Start(ZEP_CLOCK_RECONSTRUCTION_PARAMETERS) override { return 0; }
  void Stop() override {}
  ZEP_CLOCK_RECONSTRUCTION_PARAMETERS GetParameters() override { return {0, nullptr, mMask_ULL}; }
  int64_t GetEstimatedTime(int64_t) override {
    ++mQuestions_i;
    // A program setting its start time while the worker's pass runs: after
    // the pass read the time, before it acts on it.
    if (const int64_t Set_LL = mSetDuringPass_LL.exchange(0))
      mpBoard->SetDelayedStartTime(Set_LL);
    return mEstimate_LL;
  }
  CLOCK_RECONSTRUCTION_STATUS GetCurrentStatus() override { return {0, 0}; }

  uint64_t mMask_ULL = 0;
  std::atomic<int64_t> mEstimate_LL{0};
  std::atomic<int> mQuestions_i{0};
  CBoard *mpBoard = nullptr;
  std::atomic<int64_t> mSetDuringPass_LL{0};
};

// Reference time = local time: the last interrupt of a 40 ms frame at
// 1,000,000 µs on the virtual clock.
void PlaceLastInterruptAtOneSecond(CTestBoard &Board) {
  ASSERT_EQ(ZEPERR_NOERROR, Board.SendClockReconstructionParameters(1ull << 40, 0));
  SimControl_NS::AdvanceClockNs(1010000000ull);
}

class DelayedStartTest : public ClockBoardsTest {
protected:
  // Opens board 0 with a starter bound to the fake clock.
  void OpenWithStarter(uint32_t ActionPeriodUs_UL = 20000) {
    mBoard.mMakeSpecificComponents = [this, ActionPeriodUs_UL](CTestBoard &B) {
      B.InsertComponent<IDelayedStreamStarterComponent>(
          std::make_unique<CDelayedStreamStarterComponent>(B, mClock, &CBoard::GetDelayedStreamStarterInterruptPeriod,
                                                           nullptr, ActionPeriodUs_UL),
          0);
    };
    ASSERT_EQ(ZEPERR_NOERROR, mBoard.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
    mpStarter = static_cast<CDelayedStreamStarterComponent *>(
        mBoard.GetComponentMap().Find<IDelayedStreamStarterComponent>(0));
    ASSERT_NE(nullptr, mpStarter);
  }
  int64_t SentStartTime(uint32_t Tx_UL) {
    int64_t Value_LL = 0;
    SimControl_NS::WithDevice(Node(0), [&](SimState_NS::SimDevice &D) { Value_LL = D.pDelayedStart_LL[Tx_UL]; });
    return Value_LL;
  }
  uint64_t SentRequests() {
    uint64_t Count_ULL = 0;
    SimControl_NS::WithDevice(Node(0), [&](SimState_NS::SimDevice &D) { Count_ULL = D.DelayedStartRequests_ULL; });
    return Count_ULL;
  }
  // Waits for n more questions of the worker (n passes that acted).
  bool WaitPasses(int n) {
    int Target_i = mClock.mQuestions_i + n;
    return WaitFor([&] { return mClock.mQuestions_i >= Target_i; });
  }

  CFakeClock mClock;
  CClockTestBoard mBoard{0};
  CDelayedStreamStarterComponent *mpStarter = nullptr;
};

} // namespace

TEST_F(DelayedStartTest, StartTimeGoesToTheMiddleOfItsInterruptPeriod) {
  ASSERT_NO_FATAL_FAILURE(OpenWithStarter());
  mpStarter->Stop(); // the worker stays out of the way
  ASSERT_NO_FATAL_FAILURE(PlaceLastInterruptAtOneSecond(mBoard));
  struct Case {
    int64_t Original_LL;
    int64_t Corrected_LL;
  };
  const Case CASES[] = {
      {1050000, 1060000}, {1000000, 1020000}, {999999, 999999}, {1100000, 1100000}, {1080000, 1100000},
      {1119999, 1100000}, {1120000, 1140000},
  };
  for (const Case &One : CASES) {
    int64_t Corrected_LL = One.Original_LL;
    EXPECT_EQ(DRV_STS_SUCCESS, mpStarter->CorrectStartTime(One.Original_LL, &Corrected_LL));
    EXPECT_EQ(One.Corrected_LL, Corrected_LL) << One.Original_LL;
    // The exported call gives the same through the board handle.
    unsigned long long Api_ULL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CorrectStartTime(mBoard.GetHandle(), One.Original_LL, &Api_ULL));
    EXPECT_EQ(static_cast<unsigned long long>(One.Corrected_LL), Api_ULL);
  }
}

TEST_F(DelayedStartTest, CorrectionFailures) {
  ASSERT_NO_FATAL_FAILURE(OpenWithStarter());
  mpStarter->Stop();
  int64_t Value_LL = 5;
  EXPECT_EQ(DRV_STS_BAD_ARG, mpStarter->CorrectStartTime(1, nullptr));
  unsigned long long Api_ULL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_CorrectStartTime(mBoard.GetHandle(), 1, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_CorrectStartTime(nullptr, 1, &Api_ULL));
  // No line given to the driver yet: no interrupt time.
  SimControl_NS::AdvanceClockNs(1010000000ull);
  EXPECT_EQ(DRV_STS_BAD_REFERENCE_SIGNAL, mpStarter->CorrectStartTime(1050000, &Value_LL));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, ZEP_CorrectStartTime(mBoard.GetHandle(), 1050000, &Api_ULL));
  EXPECT_EQ(1050000u, Api_ULL); // the original time, unchanged
  ASSERT_EQ(ZEPERR_NOERROR, mBoard.SendClockReconstructionParameters(1ull << 40, 0));
  mBoard.mPeriodError_UL = ZEPERR_INVALIDHANDLE;
  EXPECT_EQ(DRV_STS_BAD_STATE, mpStarter->CorrectStartTime(1050000, &Value_LL));
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_CorrectStartTime(mBoard.GetHandle(), 1050000, &Api_ULL));
  mBoard.mPeriodError_UL = 0;
  mBoard.mPeriod_ULL = 0;
  EXPECT_EQ(DRV_STS_BAD_REFERENCE_SIGNAL, mpStarter->CorrectStartTime(1050000, &Value_LL));
  EXPECT_EQ(5, Value_LL);
}

TEST_F(DelayedStartTest, StartTimeIsSentOnlyWithinTwentySeconds) {
  ASSERT_NO_FATAL_FAILURE(OpenWithStarter());
  ASSERT_NO_FATAL_FAILURE(PlaceLastInterruptAtOneSecond(mBoard));
  EXPECT_TRUE(mpStarter->IsRunning()); // the open started it
  const int64_t START_LL = 26000000;
  const int64_t ALIGNED_LL = 26020000; // 1,000,000 + 20,000 + 625 periods
  mClock.mEstimate_LL = 1000000;
  ASSERT_EQ(ZEPERR_NOERROR, mBoard.SetDelayedStartTime(START_LL));
  // 25 s ahead: left alone.
  ASSERT_TRUE(WaitPasses(3));
  EXPECT_EQ(0u, SentRequests());
  EXPECT_EQ(START_LL, mBoard.GetDelayedStartTime());
  // 20 s ahead: one microsecond too far.
  mClock.mEstimate_LL = START_LL - 20000000;
  ASSERT_TRUE(WaitPasses(3));
  EXPECT_EQ(0u, SentRequests());
  // Within the window: aligned, stored and sent for the stream's channel.
  mClock.mEstimate_LL = START_LL - 19999999;
  ASSERT_TRUE(WaitFor([&] { return SentRequests() >= 1; }));
  EXPECT_EQ(ALIGNED_LL, mBoard.GetDelayedStartTime());
  EXPECT_EQ(ALIGNED_LL, SentStartTime(mBoard.mTx_UL));
  // The aligned time is 20 ms further: sent again once the estimate follows,
  // at every pass.
  mClock.mEstimate_LL = ALIGNED_LL - 19999999;
  ASSERT_TRUE(WaitFor([&] { return SentRequests() >= 3; }));
  EXPECT_EQ(ALIGNED_LL, mBoard.GetDelayedStartTime());
  // Passed: cleared, and no longer sent.
  mClock.mEstimate_LL = ALIGNED_LL + 1;
  ASSERT_TRUE(WaitFor([&] { return mBoard.GetDelayedStartTime() == -1; }));
  mpStarter->Stop();
  uint64_t Sent_ULL = SentRequests();
  EXPECT_FALSE(mpStarter->IsRunning());
  EXPECT_EQ(Sent_ULL, SentRequests());
}

// The worker's pass changes only the time it read: neither its clearing (none
// set, or passed) nor its aligned time overwrites one set meanwhile.
TEST_F(DelayedStartTest, AStartTimeSetDuringAPassIsKept) {
  struct {
    int64_t Before_LL, Estimate_LL, SetDuringPass_LL;
  } const CASES[] = {
      {-1, 1000000, 26000000},                 // none set: the pass would clear
      {26000000, 26000000 - 19999999, 30000000}, // in the window: the pass would align 26 s
  };
  mClock.mpBoard = &mBoard;
  ASSERT_NO_FATAL_FAILURE(OpenWithStarter());
  ASSERT_NO_FATAL_FAILURE(PlaceLastInterruptAtOneSecond(mBoard));
  for (const auto &C : CASES) {
    mClock.mEstimate_LL = C.Estimate_LL;
    ASSERT_EQ(ZEPERR_NOERROR, mBoard.SetDelayedStartTime(C.Before_LL));
    const uint64_t Sent_ULL = SentRequests();
    mClock.mSetDuringPass_LL = C.SetDuringPass_LL;
    ASSERT_TRUE(WaitFor([&] { return mClock.mSetDuringPass_LL == 0; }));
    // The next passes find the new time 24 s or more ahead: left alone.
    ASSERT_TRUE(WaitPasses(2));
    EXPECT_EQ(C.SetDuringPass_LL, mBoard.GetDelayedStartTime()) << C.Before_LL;
    EXPECT_EQ(Sent_ULL, SentRequests()) << C.Before_LL;
  }
}

TEST_F(DelayedStartTest, WorkerRunsOnTheCallersCpusAndEndsOnStop) {
  int Cpu_i = SecondCpu();
  if (Cpu_i < 0)
    GTEST_SKIP() << "needs two CPUs";
  mClock.mMask_ULL = 1ull << Cpu_i;
  size_t Before_sz = OtherThreads();
  ASSERT_NO_FATAL_FAILURE(OpenWithStarter());
  EXPECT_EQ(mClock.mMask_ULL, mpStarter->GetCpuAffinityMask());
  ASSERT_TRUE(WaitFor([&] { return ThreadsOn(Cpu_i) == 1; }));
  // A restart leaves one worker.
  mpStarter->Start();
  ASSERT_TRUE(WaitFor([&] { return ThreadsOn(Cpu_i) == 1 && OtherThreads() == Before_sz + 1; }));
  mpStarter->Stop();
  EXPECT_FALSE(mpStarter->IsRunning());
  EXPECT_TRUE(WaitFor([&] { return OtherThreads() == Before_sz; }));
  mpStarter->Start();
  ASSERT_TRUE(WaitFor([&] { return ThreadsOn(Cpu_i) == 1; }));
  // Closing the board stops the worker with the components.
  mBoard.CloseBoard();
  EXPECT_TRUE(WaitFor([&] { return OtherThreads() == Before_sz; }));
}

TEST_F(DelayedStartTest, SetStartTimeCorrectsStoresAndSends) {
  ASSERT_NO_FATAL_FAILURE(OpenWithStarter());
  mpStarter->Stop();
  ASSERT_NO_FATAL_FAILURE(PlaceLastInterruptAtOneSecond(mBoard));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStartTime(mBoard.GetHandle(), 1050000));
  EXPECT_EQ(1060000, mBoard.GetDelayedStartTime());
  EXPECT_EQ(1060000, SentStartTime(mBoard.mTx_UL));
  mBoard.mPeriod_ULL = 0;
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, ZEP_SetStartTime(mBoard.GetHandle(), 2000000));
  EXPECT_EQ(1060000, mBoard.GetDelayedStartTime());
}

TEST_F(CBoardTest, BoardsWithoutDelayedStartRefuseStartTimes) {
  CTestBoard Board(0);
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  unsigned long long Corrected_ULL = 0;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_CorrectStartTime(Board.GetHandle(), 77, &Corrected_ULL));
  EXPECT_EQ(77u, Corrected_ULL);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SetStartTime(Board.GetHandle(), 77));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board.SetDelayedStartTime(77));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board.SendClockReconstructionParameters(1ull << 40, 0));
  EXPECT_EQ(-1, Board.GetDelayedStartTime());
  EXPECT_EQ(1u, Board.AllFrameAccurateTxStartedAndReady(CBoard::FRAME_ACCURACY_DELAYED_START));
}

TEST_F(ClockBoardsTest, LibraryBoardsGetARunningStarterBoundToTheLibraryClock) {
  ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
  {
    CClockTestBoard Board(0);
    ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
    auto *pStarter = static_cast<CDelayedStreamStarterComponent *>(
        Board.GetComponentMap().Find<IDelayedStreamStarterComponent>(0));
    ASSERT_NE(nullptr, pStarter);
    EXPECT_TRUE(pStarter->IsRunning());
  }
  ZEPI_Destroy_ZephrinHD();
}
