// The event-user tracker (across processes, with users that die) and the
// timer tick events on the simulated driver.

#include "board/BoardTestFixture.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Components/TimerTickEvent.h"
#include "support/ForkedChild.h"
#include "support/StderrCapture.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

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

// Boards without tick sources (the ST 2110 and DV boards) look up no
// event-user tracker when they open: none of them leaves a line about a
// missing component.
TEST_F(CBoardEventTest, BoardsWithoutTickSourcesAskForNoTracker) {
  mpNamespace_X.reset();
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlmb,brenna-hmi,brenna-dp"));
  // Numbered after this process, as the fixture's boards are.
  const char *const NODES[] = {"kavra-quarlmb0", "zento-brenna-hmi0", "zento-brenna-dp0"};
  for (uint32_t k = 0; k < 3; ++k)
    ASSERT_TRUE(SimControl_NS::PokeProperty(NODES[k], SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, DriverIndex(k)));
  ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
  for (uint32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    void *Board = nullptr;
    GL_DbgMask_UL = DBG_MASK_ERROR;
    StderrCapture Capture;
    const uint32_t Open_UL = ZEP_OpenBoardHandle(k, &Board, nullptr, 0);
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, Open_UL) << Trace;
    EXPECT_EQ(std::string::npos, Trace.find("Component not found")) << Trace;
    for (ZEP_TIMER_SOURCE Source_E : {ZEP_TIMER_SOURCE_GENLOCK, ZEP_TIMER_SOURCE_TX0}) {
      int Supported_i = 9;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapTimerSource(Board, Source_E, &Supported_i));
      EXPECT_EQ(0, Supported_i) << Source_E;
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
  }
  ZEPI_Destroy_ZephrinHD();
}

// With every process the tracker can count already running a genlock
// timer, one more process's start is refused and takes nothing from the
// others: the interrupt stays theirs, and their timers keep ticking.
TEST_F(CBoardEventTest, AStartBeyondTheTrackersRoomIsRefusedAndLeavesTheTickToTheOthers) {
  std::vector<std::unique_ptr<ForkedChild>> Children;
  for (uint32_t n = 0; n < EventUserTrackerComponent::MAX_OWNERS; ++n) {
    const bool Waits_B = n == 0;
    Children.push_back(std::make_unique<ForkedChild>([Waits_B](ForkedChild::Channel &Parent) {
      CTickBoard Other;
      void *Handle = nullptr;
      if (Other.OpenBoard(0, nullptr, 0, 0, nullptr, 0) != ZEPERR_NOERROR ||
          Other.StartTimerTickEvent(ZEP_TIMER_SOURCE_GENLOCK, &Handle) != ZEPERR_NOERROR)
        return 1;
      Parent.Send('A');
      if (!Parent.Receive('T'))
        return 2;
      // The tick raised after the refused process let its timer go.
      if (Waits_B && CTimerTickEvent::ValidateHandle(Handle)->WaitForTimer(5000, false) != ZEPERR_NOERROR)
        return 3;
      Parent.Send('W');
      return Parent.Receive('Q') ? 0 : 4;
    }));
    ASSERT_TRUE(Children.back()->Receive('A'));
  }
  CTickBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  ASSERT_EQ(EventUserTrackerComponent::MAX_OWNERS, Board.Tracker().GetUserCount());
  void *Handle = nullptr;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, Board.StartTimerTickEvent(ZEP_TIMER_SOURCE_GENLOCK, &Handle));
  EXPECT_EQ(nullptr, Handle);
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Too many processes"));
  CTimerTickEvent *pTimer_X = Board.GetTimerTickEvent(ZEP_TIMER_SOURCE_GENLOCK);
  ASSERT_NE(nullptr, pTimer_X);
  EXPECT_FALSE(pTimer_X->IsRunning());
  EXPECT_EQ(ZEPERR_NOERROR, pTimer_X->Stop());
  EXPECT_EQ(EventUserTrackerComponent::MAX_OWNERS, Board.Tracker().GetUserCount());
  EXPECT_EQ(GENLOCK_MASK, GenlockBit());
  ASSERT_TRUE(SimControl_NS::RaiseInterrupt(Node(0), TICK_SOURCE));
  for (auto &pChild : Children)
    pChild->Send('T');
  for (auto &pChild : Children)
    EXPECT_TRUE(pChild->Receive('W'));
  for (auto &pChild : Children) {
    pChild->Send('Q');
    EXPECT_EQ(0, pChild->Join());
  }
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
