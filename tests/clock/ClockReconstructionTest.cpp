// The clock reconstruction's threads against simulated boards whose clocks
// drift: convergence, status, the corrections sent to every board, the
// event users, two processes at once, CPU affinity and stop.

#include "clock/ClockTestFixture.h"
#include "core/Components/ClockReconstructionComponent.h"
#include "core/Components/EventUserTrackerComponent.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sys/wait.h>

using namespace SkelDrvProtocol_NS;

namespace {

// The application's clock of these tests: board 0's time counter in µs.
std::string GL_ReferenceNode;
int64_t BoardClockUs() {
  int64_t Ticks_LL = 0;
  uint32_t Frequency_UL = 1;
  SimControl_NS::ReadBoardTime(GL_ReferenceNode, &Ticks_LL, &Frequency_UL);
  return static_cast<int64_t>(static_cast<__int128>(Ticks_LL) * 1000000 / Frequency_UL);
}

// Sample period 50 ms, correction period 100 ms (locked after 2 sends).
constexpr uint32_t FAST_SAMPLE_MS = 50;

class ClockReconstructionTest : public ClockBoardsTest {
protected:
  void SetUp() override {
    ClockBoardsTest::SetUp();
    GL_ReferenceNode = Node(0);
    SimControl_NS::UseRealClock(true);
  }
  // Opens both boards, each with an event user tracker, and attaches them.
  void OpenAndAttach(CClockReconstructionComponent &Clock) {
    for (uint32_t k = 0; k < NB_BOARDS; ++k) {
      mBoards[k].mMakeSpecificComponents = [](CTestBoard &B) {
        B.InsertComponent<IEventUserTrackerComponent>(std::make_unique<TestEventUserTracker>(4), 0);
      };
      ASSERT_EQ(ZEPERR_NOERROR, mBoards[k].OpenBoard(k, nullptr, 0, 0, nullptr, 0));
      Clock.AddBoard(&mBoards[k]);
    }
  }
  unsigned int Users(uint32_t k) {
    return static_cast<TestEventUserTracker *>(mBoards[k].GetComponentMap().Find<IEventUserTrackerComponent>(0))
        ->mUsers_UL;
  }
  uint64_t SentSlope(uint32_t k) {
    uint64_t Slope_ULL = 0;
    SimControl_NS::WithDevice(Node(k), [&](SimState_NS::SimDevice &D) { Slope_ULL = D.ClockSlope_ULL; });
    return Slope_ULL;
  }
  size_t Sends(uint32_t k) { return SimControl_NS::CountRequests(IOCTL_CLOCK_RECONSTRUCTION_PARAMETERS, Node(k)); }

  CClockTestBoard mBoards[NB_BOARDS] = {CClockTestBoard(0), CClockTestBoard(1)};
};

bool NearDrift(uint64_t Slope_ULL, double Expected_d, double Tolerance_d) {
  return std::fabs(std::ldexp(static_cast<double>(Slope_ULL), -40) - Expected_d) < Tolerance_d;
}

} // namespace

TEST_F(ClockReconstructionTest, ConvergesOnADriftingBoardClockAndCorrectsEveryBoard) {
  CClockReconstructionComponent Clock(64, FAST_SAMPLE_MS, 100);
  ASSERT_NO_FATAL_FAILURE(OpenAndAttach(Clock));
  CLOCK_RECONSTRUCTION_STATUS Status_X = Clock.GetCurrentStatus();
  EXPECT_EQ(ZEP_FRAME_ACCURACY_PCSYNC_STATUS_NOT_ENOUGH_DATA, Status_X.Status_UL);
  EXPECT_EQ(DBL_MAX, Status_X.Deviation_d);

  ASSERT_EQ(0u, Clock.Start({7, &BoardClockUs, 0}));
  EXPECT_EQ(7u, Clock.GetParameters().Reserved_UL);
  EXPECT_EQ(1u, Users(0));
  EXPECT_EQ(1u, Users(1));
  std::set<uint32_t> Seen;
  ASSERT_TRUE(WaitFor([&] {
    Status_X = Clock.GetCurrentStatus();
    Seen.insert(Status_X.Status_UL);
    return Status_X.Status_UL == ZEP_FRAME_ACCURACY_PCSYNC_STATUS_LOCKED;
  }));
  for (uint32_t One_UL : Seen)
    EXPECT_LE(One_UL, static_cast<uint32_t>(ZEP_FRAME_ACCURACY_PCSYNC_STATUS_NOT_ENOUGH_DATA));
  EXPECT_LT(Status_X.Deviation_d, 10000.0);
  // Board 0's clock runs 1000 ppm fast: every board is given that line.
  EXPECT_TRUE(WaitFor([&] { return NearDrift(SentSlope(0), 1.001, 1e-4) && NearDrift(SentSlope(1), 1.001, 1e-4); }))
      << SentSlope(0) << " " << SentSlope(1);
  // The estimate comes within 2 ms of the board's time: the board time read
  // between two local times lies between their estimates (however long a
  // loaded host holds the test between the reads; such a host only slows
  // the estimate's approach, by at most 100 us a correction).
  int64_t Now_LL = 0, Board_LL = 0, After_LL = 0;
  EXPECT_TRUE(WaitFor([&] {
    Now_LL = CClockReconstructionComponent::LocalTimeUs();
    Board_LL = BoardClockUs();
    After_LL = CClockReconstructionComponent::LocalTimeUs();
    return Board_LL >= Clock.GetEstimatedTime(Now_LL) - 2000 && Board_LL <= Clock.GetEstimatedTime(After_LL) + 2000;
  })) << Board_LL << " between the estimates " << Clock.GetEstimatedTime(Now_LL) << " and "
      << Clock.GetEstimatedTime(After_LL);

  // A detached board receives nothing more.
  Clock.RemoveBoard(&mBoards[1]);
  EXPECT_EQ(0u, Users(1));
  size_t Frozen_sz = Sends(1), Before_sz = Sends(0);
  ASSERT_TRUE(WaitFor([&] { return Sends(0) >= Before_sz + 2; }));
  EXPECT_EQ(Frozen_sz, Sends(1));

  Clock.Stop();
  EXPECT_FALSE(Clock.IsRunning());
  EXPECT_EQ(0u, Users(0));
  Status_X = Clock.GetCurrentStatus();
  EXPECT_EQ(ZEP_FRAME_ACCURACY_PCSYNC_STATUS_NOT_ENOUGH_DATA, Status_X.Status_UL);
  EXPECT_EQ(0, Clock.GetEstimatedTime(Now_LL));
  Clock.Stop(); // twice: still balanced
  EXPECT_EQ(0u, Users(0));
}

TEST_F(ClockReconstructionTest, RestartKeepsOneUserPerBoardAndOneThreadPair) {
  int Cpu_i = SecondCpu();
  if (Cpu_i < 0)
    GTEST_SKIP() << "needs two CPUs";
  size_t Before_sz = OtherThreads();
  {
    CClockReconstructionComponent Clock(64, FAST_SAMPLE_MS, 100);
    ASSERT_NO_FATAL_FAILURE(OpenAndAttach(Clock));
    Clock.Start({0, &BoardClockUs, 1ull << Cpu_i});
    ASSERT_TRUE(WaitFor([&] { return ThreadsOn(Cpu_i) == 2; }));
    Clock.Start({0, nullptr, 1ull << Cpu_i});
    EXPECT_EQ(&CClockReconstructionComponent::DefaultTimeRequestCallback, Clock.GetParameters().pTimeRequestCallback);
    EXPECT_EQ(1u, Users(0));
    EXPECT_EQ(2u, ThreadsOn(Cpu_i));
    Clock.Stop();
    EXPECT_TRUE(WaitFor([&] { return OtherThreads() == Before_sz; }));
    Clock.Start({0, &BoardClockUs, 0});
    ASSERT_TRUE(WaitFor([&] { return OtherThreads() == Before_sz + 2; }));
    // Destruction stops and ends the threads.
  }
  EXPECT_TRUE(WaitFor([&] { return OtherThreads() == Before_sz; }));
  EXPECT_EQ(0u, Users(0));
}

// The filter weighs each answer against the answers before it: a host that
// holds the sampler inside one slow answer makes the next ones look
// ordinary. The clock then starts again from nothing, at most three times.
TEST_F(ClockReconstructionTest, SlowMeasurementsAreFilteredOut) {
  static std::atomic<bool> sSlow_B{false};
  static std::atomic<int> sAnswers_i{0};
  struct Source {
    static int64_t Time() {
      auto Start = std::chrono::steady_clock::now();
      // A time source that takes long to answer, as a loaded system would:
      // far longer than a loaded test host delays a quick one, so the quick
      // answers' spread cannot take the slow ones in.
      while (sSlow_B && std::chrono::steady_clock::now() - Start < std::chrono::milliseconds(150)) {
      }
      ++sAnswers_i;
      return BoardClockUs();
    }
  };
  CClockReconstructionComponent Clock(64, 20, 100);
  bool Filtered_B = false;
  for (int Attempt_i = 0; Attempt_i < 3 && !Filtered_B; ++Attempt_i) {
    sSlow_B = false;
    sAnswers_i = 0;
    Clock.Start({0, &Source::Time, 0});
    // Locked on some thirty quick answers, against which the slow ones stand out.
    ASSERT_TRUE(WaitFor([&] {
      return sAnswers_i >= 30 && Clock.GetCurrentStatus().Status_UL == ZEP_FRAME_ACCURACY_PCSYNC_STATUS_LOCKED;
    }));
    sSlow_B = true;
    CLOCK_RECONSTRUCTION_STATUS Status_X = {};
    Filtered_B = WaitFor(
        [&] {
          Status_X = Clock.GetCurrentStatus();
          return Status_X.Status_UL == ZEP_FRAME_ACCURACY_PCSYNC_STATUS_FILTERING_OUT_DATA;
        },
        std::chrono::milliseconds(3000));
    if (Filtered_B) {
      EXPECT_EQ(DBL_MAX, Status_X.Deviation_d);
    }
    sSlow_B = false;
    Clock.Stop();
  }
  EXPECT_TRUE(Filtered_B);
}

TEST_F(ClockReconstructionTest, TwoProcessesLockSideBySide) {
  // Forked before any thread of this process runs.
  pid_t Child = fork();
  ASSERT_NE(-1, Child);
  CClockReconstructionComponent Clock(64, FAST_SAMPLE_MS, 100);
  Clock.Start({0, &BoardClockUs, 0});
  bool Locked_B = WaitFor([&] {
    return Clock.GetCurrentStatus().Status_UL == ZEP_FRAME_ACCURACY_PCSYNC_STATUS_LOCKED;
  });
  Clock.Stop();
  if (Child == 0)
    _exit(Locked_B ? 0 : 1);
  int Status_i = 0;
  ASSERT_EQ(Child, waitpid(Child, &Status_i, 0));
  EXPECT_TRUE(Locked_B);
  EXPECT_TRUE(WIFEXITED(Status_i) && WEXITSTATUS(Status_i) == 0);
}

TEST_F(ClockReconstructionTest, RegistersWithTheBoardsEventUserTracker) {
  CClockTestBoard Board(0);
  Board.mMakeSpecificComponents = [](CTestBoard &B) {
    B.InsertComponent<IEventUserTrackerComponent>(std::make_unique<EventUserTrackerComponent>(B, 0, 0x2000000), 0);
  };
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  auto &Tracker = static_cast<EventUserTrackerComponent &>(Board.GetValidComponent<IEventUserTrackerComponent>(0));
  uint32_t Shadow_UL = 0;
  CClockReconstructionComponent Clock(64, FAST_SAMPLE_MS, 100);
  Clock.AddBoard(&Board);
  Clock.Start({0, &BoardClockUs, 0});
  EXPECT_EQ(1u, Tracker.GetUserCount());
  ASSERT_TRUE(SimControl_NS::PeekShadowRegister(Node(0), 0, &Shadow_UL));
  EXPECT_EQ(0x2000000u, Shadow_UL & 0x2000000u);
  Clock.Stop();
  EXPECT_EQ(0u, Tracker.GetUserCount());
  ASSERT_TRUE(SimControl_NS::PeekShadowRegister(Node(0), 0, &Shadow_UL));
  EXPECT_EQ(0u, Shadow_UL & 0x2000000u);
  // A board attached while the clock runs is a user until it is detached.
  Clock.RemoveBoard(&Board);
  Clock.Start({0, &BoardClockUs, 0});
  Clock.AddBoard(&Board);
  EXPECT_EQ(1u, Tracker.GetUserCount());
  Clock.RemoveBoard(&Board);
  EXPECT_EQ(0u, Tracker.GetUserCount());
  Clock.Stop();
}
