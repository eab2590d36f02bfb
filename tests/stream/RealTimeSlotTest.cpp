// Slots through the public calls on the real clock: a receive stream whose
// channel runs 1080p 59.94 hands out slots no faster than the frame clock,
// stamped on CLOCK_MONOTONIC exactly one frame period apart (whole periods,
// each missed frame counted as dropped, when a loaded host held the test a
// frame behind).

#include "stream/StreamTestFixture.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

constexpr int32_t STD_1080P_5994 = 20;
constexpr double PERIOD_US = 1001000.0 / 60.0;

int64_t MonotonicUs() {
  struct timespec Now_X;
  clock_gettime(CLOCK_MONOTONIC, &Now_X);
  return static_cast<int64_t>(Now_X.tv_sec) * 1000000 + Now_X.tv_nsec / 1000;
}

} // namespace

TEST_F(StreamTest, SlotsComeAtTheFrameRateOfTheChannelsStandard) {
  Unwire();
  ASSERT_TRUE(SimControl_NS::SetChannelStandard(Node(0), 0, 0, STD_1080P_5994));
  SimControl_NS::UseRealClock(true);
  void *Rx = Open(ZEP_ST_RX0);
  int64_t StartUs_LL = MonotonicUs();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  constexpr int SLOTS = 30;
  int64_t FirstTime_LL = 0, LastFrame_LL = -1, MaxLagUs_LL = 0;
  for (int Slot_i = 0; Slot_i < SLOTS; Slot_i++) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
    int64_t Time_LL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL));
    int64_t NowUs_LL = MonotonicUs();
    EXPECT_GE(Time_LL, StartUs_LL);
    EXPECT_LE(Time_LL, NowUs_LL);
    MaxLagUs_LL = std::max(MaxLagUs_LL, NowUs_LL - Time_LL);
    if (Slot_i == 0)
      FirstTime_LL = Time_LL;
    // A whole number of periods after the first slot, later than the slot before.
    int64_t Frame_LL = std::llround(static_cast<double>(Time_LL - FirstTime_LL) / PERIOD_US);
    EXPECT_NEAR(static_cast<double>(FirstTime_LL) + Frame_LL * PERIOD_US, static_cast<double>(Time_LL), 1.0)
        << "slot " << Slot_i;
    EXPECT_GT(Frame_LL, LastFrame_LL) << "slot " << Slot_i;
    LastFrame_LL = Frame_LL;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // Only a test held a frame behind its slots can miss frames between them,
  // and every frame missed is counted as dropped.
  if (MaxLagUs_LL < PERIOD_US) {
    EXPECT_EQ(SLOTS - 1, LastFrame_LL) << "at most " << MaxLagUs_LL << " us behind a frame";
  }
  uint32_t Dropped_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_SLOTS_DROPPED, &Dropped_UL));
  EXPECT_GE(static_cast<int64_t>(Dropped_UL), LastFrame_LL - (SLOTS - 1));
  EXPECT_GE(static_cast<double>(MonotonicUs() - StartUs_LL), (SLOTS - 1) * PERIOD_US);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  SimControl_NS::UseRealClock(false);
}

// A board removed under a running stream: the lock that waits for the next
// frame ends at once (a failed wait reads as a time-out), and the next lock
// answers the removal. On a loaded host frame 2 can fall due before the lock
// starts waiting; that lock then answers the removal itself. The locks may
// wait 10 s: a wait the removal does not end shows, however loaded the host.
TEST_F(StreamTest, BoardRemovedMidStreamAnswersLocksWithoutWaiting) {
  Unwire();
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, 10000));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_TRUE(SimControl_NS::ScheduleFrameFault(Node(0), SimState_NS::SIM_FAULT_REMOVE_DEVICE, 0, 0, 2));
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  SimControl_NS::UseRealClock(true); // frame 2 falls due while the lock waits
  int64_t StartUs_LL = MonotonicUs();
  uint32_t First_UL = ZEP_LockSlotHandle(Rx, &Slot);
  EXPECT_TRUE(First_UL == ZEPERR_TIMEOUT || First_UL == ZEPERR_DEVICE_REMOVED)
      << First_UL << " " << Trelvane::Dbg::GetErrorMessage();
  if (First_UL == ZEPERR_TIMEOUT) {
    EXPECT_EQ(ZEPERR_DEVICE_REMOVED, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
  }
  EXPECT_LT(MonotonicUs() - StartUs_LL, 5000000);
  SimControl_NS::UseRealClock(false);
  ZEP_CloseStreamHandle(Rx);
}
