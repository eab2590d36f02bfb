// The event-user tracker (across processes, with users that die) and the
// timer tick events on the simulated driver.

#include "board/BoardTestFixture.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Components/TimerTickEvent.h"
#include "support/ForkedChild.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr uint32_t GENLOCK_MASK = 0x2000000;
constexpr uint64_t TICK_SOURCE = 0x4;

// A platform with a genlock tick (source 0 only) and an event-user tracker.
class CTickBoard : public CTestBoard {
public:
  CTickBoard() {
    mMakeSpecificComponents = [](CTestBoard &Board_X) {
      Board_X.InsertComponent<IEventUserTrackerComponent>(
          std::make_unique<EventUserTrackerComponent>(Board_X, 0, GENLOCK_MASK), 0);
    };
  }
  uint32_t SupportsTickEvent(uint32_t Source_UL) override { return Source_UL == ZEP_TIMER_SOURCE_GENLOCK; }
  uint64_t GetTickEventIntSrc(uint32_t Source_UL) override { return Source_UL == 0 ? TICK_SOURCE : 0; }
  EventUserTrackerComponent &Tracker() {
    return dynamic_cast<EventUserTrackerComponent &>(GetValidComponent<IEventUserTrackerComponent>(0));
  }
};

class CBoardEventTest : public CBoardTest {
protected:
  static uint32_t GenlockBit() {
    uint32_t Value_UL = 0;
    SimControl_NS::PeekShadowRegister(Node(0), 0, &Value_UL);
    return Value_UL & GENLOCK_MASK;
  }
};

TEST_F(CBoardEventTest, TrackerSetsTheBitForTheFirstUserAndClearsItWithTheLastAcrossProcesses) {
  CTickBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  uint32_t Seen_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Board.Tracker().AddUser([&](uint32_t Count_UL) { Seen_UL = Count_UL; }));
  EXPECT_EQ(1u, Seen_UL);
  EXPECT_EQ(GENLOCK_MASK, GenlockBit());

  ForkedChild Child([&](ForkedChild::Channel &Parent) {
    CTickBoard Other;
    if (Other.OpenBoard(0, nullptr, 0, 0, nullptr, 0) != ZEPERR_NOERROR)
      return 1;
    uint32_t Count_UL = 0;
    Other.Tracker().AddUser([&](uint32_t New_UL) { Count_UL = New_UL; });
    if (Count_UL != 2)
      return 2;
    Parent.Send('A');
    return Parent.Receive('Q') ? 0 : 3;
  });
  ASSERT_TRUE(Child.Receive('A'));
  // The parent leaves first: the child still uses the interrupt.
  ASSERT_EQ(ZEPERR_NOERROR, Board.Tracker().RemoveUser(nullptr));
  EXPECT_EQ(GENLOCK_MASK, GenlockBit());
  EXPECT_EQ(1u, Board.Tracker().GetUserCount());
  // The child ends without removing itself: its user goes with it.
  Child.Send('Q');
  EXPECT_EQ(0, Child.Join());
  EXPECT_EQ(0u, Board.Tracker().GetUserCount());
  EXPECT_EQ(0u, GenlockBit());
  // Removing with no user left keeps 0.
  Seen_UL = 9;
  EXPECT_EQ(ZEPERR_NOERROR, Board.Tracker().RemoveUser([&](uint32_t Count_UL) { Seen_UL = Count_UL; }));
  EXPECT_EQ(0u, Seen_UL);
}

TEST_F(CBoardEventTest, ADeadUserDoesNotKeepTheInterruptForTheLiveOnes) {
  CTickBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  ForkedChild Child([&](ForkedChild::Channel &) {
    CTickBoard Other;
    if (Other.OpenBoard(0, nullptr, 0, 0, nullptr, 0) != ZEPERR_NOERROR)
      return 1;
    Other.Tracker().AddUser(nullptr);
    Other.Tracker().AddUser(nullptr);
    return 0;
  });
  EXPECT_EQ(0, Child.Join());
  uint32_t Count_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Board.Tracker().AddUser([&](uint32_t New_UL) { Count_UL = New_UL; }));
  EXPECT_EQ(1u, Count_UL);
  ASSERT_EQ(ZEPERR_NOERROR, Board.Tracker().RemoveUser(nullptr));
  EXPECT_EQ(0u, GenlockBit());
}

TEST_F(CBoardEventTest, TimerTicksFromThePlatformsSource) {
  CTickBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  void *Handle = nullptr;
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Board.StartTimerTickEvent(ZEP_TIMER_SOURCE_TX0, &Handle));
  EXPECT_EQ(nullptr, Board.GetTimerTickEvent(ZEP_TIMER_SOURCE_TX0));
  ASSERT_EQ(ZEPERR_NOERROR, Board.StartTimerTickEvent(ZEP_TIMER_SOURCE_GENLOCK, &Handle));
  CTimerTickEvent *pTimer_X = CTimerTickEvent::ValidateHandle(Handle);
  ASSERT_NE(nullptr, pTimer_X);
  EXPECT_EQ(nullptr, CTimerTickEvent::ValidateHandle(Board.GetHandle()));
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, Board.StartTimerTickEvent(ZEP_TIMER_SOURCE_GENLOCK, &Handle));
  EXPECT_EQ(GENLOCK_MASK, GenlockBit());
  EXPECT_EQ(1u, Board.Tracker().GetUserCount());

  // No tick within the time-out on the stopped virtual clock.
  EXPECT_EQ(ZEPERR_TIMEOUT, pTimer_X->WaitForTimer(20, true));
  // A tick raised before a wait that does not reset is seen; a reset drops it.
  ASSERT_TRUE(SimControl_NS::RaiseInterrupt(Node(0), TICK_SOURCE));
  EXPECT_EQ(ZEPERR_NOERROR, pTimer_X->WaitForTimer(1000, false));
  EXPECT_EQ(ZEPERR_TIMEOUT, pTimer_X->WaitForTimer(10, true));
  // Frame ticks on the real clock wake a resetting wait.
  ASSERT_TRUE(SimControl_NS::SetFrameInterrupt(Node(0), TICK_SOURCE, 20000000));
  SimControl_NS::UseRealClock(true);
  EXPECT_EQ(ZEPERR_NOERROR, pTimer_X->WaitForTimer(5000, true));
  SimControl_NS::UseRealClock(false);

  EXPECT_EQ(ZEPERR_NOERROR, pTimer_X->Stop());
  EXPECT_EQ(0u, GenlockBit());
  EXPECT_EQ(0u, Board.Tracker().GetUserCount());
  // Started again on the same source.
  EXPECT_EQ(ZEPERR_NOERROR, Board.StartTimerTickEvent(ZEP_TIMER_SOURCE_GENLOCK, &Handle));
  EXPECT_EQ(ZEPERR_NOERROR, pTimer_X->Stop());

  // A start whose event the driver refuses leaves no user of the genlock
  // interrupt behind, and a stop of the stopped timer changes nothing.
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_EVENT, 0, SkelDrvProtocol_NS::DRV_STS_IO_ERROR, 1,
                                         Node(0)));
  EXPECT_NE(ZEPERR_NOERROR, ZEP_StartTimer(Board.GetHandle(), ZEP_TIMER_SOURCE_GENLOCK, &Handle));
  EXPECT_EQ(0u, Board.Tracker().GetUserCount());
  EXPECT_EQ(0u, GenlockBit());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopTimer(Handle));
  EXPECT_EQ(0u, Board.Tracker().GetUserCount());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartTimer(Board.GetHandle(), ZEP_TIMER_SOURCE_GENLOCK, &Handle));
  EXPECT_EQ(1u, Board.Tracker().GetUserCount());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopTimer(Handle));
}

// Closing a board stops its running timers: the genlock interrupt loses
// that user, and its bit goes once no user is left.
TEST_F(CBoardEventTest, ClosingTheBoardStopsItsRunningTimer) {
  CTickBoard Other;
  ASSERT_EQ(ZEPERR_NOERROR, Other.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  {
    CTickBoard Board;
    ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
    void *Handle = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, Board.StartTimerTickEvent(ZEP_TIMER_SOURCE_GENLOCK, &Handle));
    EXPECT_EQ(1u, Other.Tracker().GetUserCount());
    EXPECT_EQ(GENLOCK_MASK, GenlockBit());
    EXPECT_EQ(ZEPERR_NOERROR, Board.CloseBoard());
  }
  EXPECT_EQ(0u, Other.Tracker().GetUserCount());
  EXPECT_EQ(0u, GenlockBit());
}

} // namespace
