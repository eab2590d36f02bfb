// The core board property table, the setup lock and the state-change event
// counters (across processes), and the maintenance services' base answers.

#include "board/BoardTestFixture.h"
#include "support/ForkedChild.h"
#include "support/StderrCapture.h"
#include "Repository/Dbg/DbgMask.h"

#include <cstring>
#include <cstdio>
#include <string>
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

namespace {

// A platform with the optional features a test switches on.
class CSetupBoard : public CTestBoard {
public:
  // Switched on after opening, this makes the board refuse settings that must not change while a
  // transmit stream is initialised.
  bool mTxStream_B = false;
  uint32_t mLowLatency_UL = 0;
  uint32_t mFanControl_UL = 0;
  uint32_t mTristate_UL = 0;
  // Fabrication words handed out by ReadFabInfo; the product version is derived from them.
  uint32_t mFab_UL[3] = {};
  // Mode and target temperature of the last fan request, in that order, kept so a test can see
  // what the platform was told.
  uint32_t mAppliedFan_UL[2] = {};

protected:
  bool HasInitialisedTxStream() override { return mTxStream_B; }
  // State-change events are supported here without a switch, so refusals of the event mask in
  // these tests have other causes: the setup lock or a missing driver event.
  uint32_t IsStateChangeEventSupported() override { return 1; }
  uint32_t SupportsLowLatency() override { return mLowLatency_UL; }
  uint32_t ApplyLowLatencyAncBlockSize(uint32_t) override { return ZEPERR_NOERROR; }
  uint32_t SupportsControlFanSpeed() override { return mFanControl_UL; }
  uint32_t Board_ApplyFanSpeed(uint32_t Mode_UL, uint32_t Temperature_UL) override {
    mAppliedFan_UL[0] = Mode_UL;
    mAppliedFan_UL[1] = Temperature_UL;
    return ZEPERR_NOERROR;
  }
  uint32_t SupportsWatchdogTxTristate() override { return mTristate_UL; }
  uint32_t SetWatchdogTimer(uint32_t, uint32_t) override { return ZEPERR_NOERROR; }
  // Copies at most the three words it has; if more are asked for, the rest of the caller's buffer
  // stays as it was.
  uint32_t ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) override {
    for (uint32_t i = 0; i < Count_UL && i < 3; ++i)
      pWords_UL[i] = mFab_UL[i];
    return ZEPERR_NOERROR;
  }
};

class CBoardSetupTest : public CBoardTest {
protected:
  // Reads the simulated device's own mask, not the library's bookkeeping. The value is copied out
  // inside the callback, so no reference to the device outlives it.
  static uint64_t DpcMask(uint32_t k) {
    uint64_t Mask_ULL = 0;
    SimControl_NS::WithDevice(Node(k), [&](SimState_NS::SimDevice &Device_X) { Mask_ULL = Device_X.DpcMask_ULL; });
    return Mask_ULL;
  }
};

TEST_F(CBoardSetupTest, CorePropertyTable) {
  CSetupBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // Written straight into the shared info so that the version rows of the table have known values
  // to read.
  Board.GetBoardSharedInfo()->FpgaFwVersion_UL = 0x00010203;
  Board.GetBoardSharedInfo()->RequestedMicrocodeVersion_UL = 0x55;
  // One row holds a property, the result and value of reading it, and the result of then writing
  // 1. A value of 0xAAAA means that the read left the output untouched; some refused reads do
  // write it, such as the board address, which gives 0.
  const struct {
    uint32_t Id_UL;
    uint32_t GetError_UL;
    uint32_t Value_UL;
    uint32_t SetError_UL;
  } CASES[] = {
      // Readable, writable.
      {ZEP_CORE_BP_SETUP_LOCK, ZEPERR_NOERROR, 1, ZEPERR_NOERROR},
      {ZEP_CORE_BP_SYSTEM_TIME_CLK_TYPE, ZEPERR_NOERROR, 0, ZEPERR_NOERROR},
      // Readable, read-only.
      {ZEP_CORE_BP_FIRMWARE_FPGA_VERSION, ZEPERR_NOERROR, 0x00010203, ZEPERR_READONLYPROPERTY},
      {ZEP_CORE_BP_REQUESTED_FIRMWARE_SCP_MICROCODE_VERSION, ZEPERR_NOERROR, 0x55, ZEPERR_READONLYPROPERTY},
      {ZEP_CORE_BP_FIRMWARE_PCI_SWITCH_VERSION, ZEPERR_NOERROR, 0xFFFFFFFF, ZEPERR_READONLYPROPERTY},
      {ZEP_CORE_BP_PCI_SWITCH_RESTART_NEEDED_AFTER_UPDATE, ZEPERR_NOERROR, 0, ZEPERR_READONLYPROPERTY},
      {ZEP_CORE_BP_IS_BIDIR, ZEPERR_NOERROR, 0, ZEPERR_READONLYPROPERTY},
      {ZEP_CORE_BP_LOWPROFILE, ZEPERR_NOERROR, 1, ZEPERR_READONLYPROPERTY},
      // Channel properties of one channel.
      {ZEP_CORE_BP_TX9_TYPE, ZEPERR_NOERROR, 0, ZEPERR_READONLYPROPERTY},
      {ZEP_CORE_BP_RX2_MODE, ZEPERR_INVALIDPROPERTY, 0xAAAA, ZEPERR_INVALIDPROPERTY},
      // Unknown to the board: the extension route.
      {ZEP_CORE_BP_WATCHDOGTYPE, ZEPERR_INVALIDPROPERTY, 0xAAAA, ZEPERR_NOTIMPLEMENTED},
      {ZEP_CORE_BP_PREALLOCPOOL16SIZE, ZEPERR_INVALIDPROPERTY, 0xAAAA, ZEPERR_INVALIDPROPERTY},
      {ZEP_CORE_BP_FIRMWARE2_VERSION_DEPRECATED, ZEPERR_NOERROR, 3, ZEPERR_INVALIDPROPERTY},
      {0x07000001, ZEPERR_INVALIDPROPERTY, 0xAAAA, ZEPERR_INVALIDPROPERTY},
      // Features this board lacks.
      {ZEP_CORE_BP_TEMPERATURE, ZEPERR_NOTIMPLEMENTED, 0xAAAA, ZEPERR_READONLYPROPERTY},
      {ZEP_CORE_BP_BOARDADDRESS, ZEPERR_NOTIMPLEMENTED, 0, ZEPERR_READONLYPROPERTY},
      {ZEP_CORE_BP_FAN_SPEED, ZEPERR_NOTSUPPORTED, 0xAAAA, ZEPERR_NOTSUPPORTED},
      {ZEP_CORE_BP_WATCHDOG_HAS_TRIGGERED, ZEPERR_NOTSUPPORTED, 0xAAAA, ZEPERR_READONLYPROPERTY},
      {ZEP_CORE_BP_PASSIVE_LOOPBACK_2, ZEPERR_NOTIMPLEMENTED, 0xAAAA, ZEPERR_NOTIMPLEMENTED},
      {ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, ZEPERR_NOERROR, 0, ZEPERR_INVALIDHANDLE},
  };
  // The read comes first, as a write could change the value. The first row's write also takes the
  // setup lock, so the later writes run with this handle as its holder.
  for (const auto &One : CASES) {
    uint32_t Value_UL = 0xAAAA;
    EXPECT_EQ(One.GetError_UL, Board.GetBoardProperty(One.Id_UL, 1, &Value_UL)) << std::hex << One.Id_UL;
    EXPECT_EQ(One.Value_UL, Value_UL) << std::hex << One.Id_UL;
    EXPECT_EQ(One.SetError_UL, Board.SetBoardProperty(One.Id_UL, 1)) << std::hex << One.Id_UL;
  }
  // The system time type reaches the driver; types above 2 go as 0.
  uint32_t Value_UL = 0;
  // The table wrote 1 to the clock type, and this looks for it in the driver. The 9 written next
  // is accepted but arrives as 0.
  SimControl_NS::PeekProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_SYSTEM_TIME_TYPE, &Value_UL);
  EXPECT_EQ(1u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Board.SetBoardProperty(ZEP_CORE_BP_SYSTEM_TIME_CLK_TYPE, 9));
  SimControl_NS::PeekProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_SYSTEM_TIME_TYPE, &Value_UL);
  EXPECT_EQ(0u, Value_UL);
  // The watchdog period is stored whatever the platform answers.
  CTestBoard Plain;
  ASSERT_EQ(ZEPERR_NOERROR, Plain.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // The plain board does not implement the watchdog timer, hence the error. The 500 is then read
  // through the other handle, since both are open on the same board and share its info.
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Plain.SetBoardProperty(ZEP_CORE_BP_WATCHDOG_TIMER, 500));
  EXPECT_EQ(500u, Board.GetBoardSharedInfo()->WatchdogPeriodInMs_UL);
}

TEST_F(CBoardSetupTest, SetupLockHeldByOneHandleRefusesTheOthersAcrossProcesses) {
  CSetupBoard Holder, Other;
  // Low latency is switched on so that the block size setting fails because of the lock; without
  // the feature it would fail with ZEPERR_INVALIDHANDLE.
  Holder.mLowLatency_UL = Other.mLowLatency_UL = 1;
  ASSERT_EQ(ZEPERR_NOERROR, Holder.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  ASSERT_EQ(ZEPERR_NOERROR, Other.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  ASSERT_EQ(ZEPERR_NOERROR, Holder.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Other.GetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1, &Value_UL));
  // The property reads 0 for a handle while another one holds the lock, and 1 when the lock is
  // free, as the end of this test shows.
  EXPECT_EQ(0u, Value_UL);
  // Writing 0 from a handle that does not hold the lock is refused too: it cannot release the
  // holder's lock.
  EXPECT_EQ(ZEPERR_SETUPLOCKED, Other.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 0));
  EXPECT_EQ(ZEPERR_SETUPLOCKED, Other.SetBoardProperty(ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, 64));

  // The child opens its own board, so lock and settings are tested through shared memory between
  // processes. Its return value names the step that failed, 1 to 6, and 0 means success; the
  // parent checks it in Join().
  ForkedChild Child([&](ForkedChild::Channel &Parent) {
    CSetupBoard Board;
    Board.mLowLatency_UL = 1;
    Board.mFanControl_UL = 1;
    if (Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0) != ZEPERR_NOERROR)
      return 1;
    uint32_t Lock_UL = 9;
    if (Board.GetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1, &Lock_UL) != ZEPERR_NOERROR || Lock_UL != 0)
      return 2;
    // The lock also covers the fan setting, but that one is refused with ZEPERR_RESOURCELOCKED and
    // not with ZEPERR_SETUPLOCKED.
    if (Board.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1) != ZEPERR_SETUPLOCKED ||
        Board.SetBoardProperty(ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, 64) != ZEPERR_SETUPLOCKED ||
        Board.SetBoardProperty(ZEP_CORE_BP_FAN_SPEED, 2) != ZEPERR_RESOURCELOCKED)
      return 3;
    // R tells the parent that the refusals were seen; the child then waits for U, sent once the
    // lock is released. Without this exchange the release could overtake the checks above.
    Parent.Send('R');
    if (!Parent.Receive('U'))
      return 4;
    if (Board.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1) != ZEPERR_NOERROR ||
        Board.SetBoardProperty(ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, 64) != ZEPERR_NOERROR)
      return 5;
    // Gives the lock back, so that the parent finds it free again at the end.
    return Board.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 0) == ZEPERR_NOERROR ? 0 : 6;
  });
  ASSERT_TRUE(Child.Receive('R'));
  // Still 0: none of the refused writes, here or in the child, changed the stored size.
  EXPECT_EQ(0u, Holder.GetLowLatencyAncBlockSize());
  EXPECT_EQ(ZEPERR_NOERROR, Holder.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 0));
  // Sent after the release. Sent earlier, the child could still meet the lock and end with 5.
  Child.Send('U');
  EXPECT_EQ(0, Child.Join());
  // The child wrote 64 through its own board and this handle reads it, so the size lives in the
  // shared info.
  EXPECT_EQ(64u, Holder.GetLowLatencyAncBlockSize());
  EXPECT_EQ(ZEPERR_NOERROR, Holder.GetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
}

TEST_F(CBoardSetupTest, OfflineSettingsRefusedWhileATxStreamIsInitialised) {
  CSetupBoard Board;
  Board.mLowLatency_UL = 1;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // Accepted while no transmit stream is initialised; the 32 is what must survive the refused
  // write of 64.
  ASSERT_EQ(ZEPERR_NOERROR, Board.SetBoardProperty(ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, 32));
  Board.mTxStream_B = true;
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, Board.SetBoardProperty(ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, 64));
  EXPECT_EQ(32u, Board.GetLowLatencyAncBlockSize());
  // On-line settings still pass, and the refusal left the board lock free.
  EXPECT_EQ(ZEPERR_NOERROR, Board.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1));
  EXPECT_EQ(ZEPERR_NOERROR, Board.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 0));
}

// The setup-lock and state-change setters trace their exit with the result
// on every way out, refusals included.
TEST_F(CBoardSetupTest, SetupSettersTraceTheirExitOnEveryWayOut) {
  CSetupBoard Holder, Other;
  ASSERT_EQ(ZEPERR_NOERROR, Holder.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  ASSERT_EQ(ZEPERR_NOERROR, Other.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  ASSERT_EQ(ZEPERR_NOERROR, Holder.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1));
  // The order of the rows matters: the first three need Holder's lock in place, and the last one
  // releases it. In the third row Holder passes the lock check but has registered no driver event,
  // which gives ZEPERR_INVALIDHANDLE.
  const struct {
    CSetupBoard *pBoard;
    uint32_t Id_UL;
    uint32_t Error_UL;
  } Cases_X[] = {
      {&Other, ZEP_CORE_BP_SETUP_LOCK, ZEPERR_SETUPLOCKED},
      {&Other, ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK, ZEPERR_SETUPLOCKED},
      {&Holder, ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK, ZEPERR_INVALIDHANDLE},
      {&Holder, ZEP_CORE_BP_SETUP_LOCK, ZEPERR_NOERROR},
  };
  for (const auto &Case_X : Cases_X) {
    GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
    StderrCapture Capture;
    const uint32_t Error_UL = Case_X.pBoard->SetBoardProperty(Case_X.Id_UL, 0);
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    EXPECT_EQ(Case_X.Error_UL, Error_UL) << Case_X.Id_UL;
    char pResult_c[64];
    std::snprintf(pResult_c, sizeof(pResult_c), " - Error_UL=%d\n", static_cast<int>(Error_UL));
    const char *pCall_c = Case_X.Id_UL == ZEP_CORE_BP_SETUP_LOCK ? "[SetSetupLock]" : "[SetStateChangeEventMask]";
    // The closing bracket in the pattern ties the exit mark to a function tag, whose name is
    // looked up backwards from here.
    const size_t Exit_sz = Trace.find("] <-- Exiting ");
    ASSERT_NE(std::string::npos, Exit_sz) << Trace;
    EXPECT_NE(std::string::npos, Trace.rfind(pCall_c, Exit_sz)) << Trace;
    // The result must be the end of the exit line. For result 0 the expected piece has 14
    // characters with its line feed; if the line feed is at 100, the piece has to start at 101 -
    // 14 = 87.
    EXPECT_EQ(Trace.find(pResult_c, Exit_sz), Trace.find('\n', Exit_sz) + 1 - std::strlen(pResult_c)) << Trace;
  }
}

TEST_F(CBoardSetupTest, StateChangeCountersAreSharedPerBit) {
  CSetupBoard First;
  ASSERT_EQ(ZEPERR_NOERROR, First.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // A mask needs an event to signal: before one is handed over, the setter refuses.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, First.SetBoardProperty(ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK, 1));
  DRVEVENT Event_X;
  // The event is created by the test, lent to the board by pointer, and closed by the test at the
  // end, after the mask is back to 0.
  ASSERT_EQ(0u, First.DrvIF()->CreateDrvEvent(&Event_X, 0, 0, 0, nullptr));
  First.SetStateChangeDrvEvent(&Event_X);
  ASSERT_EQ(ZEPERR_NOERROR, First.SetBoardProperty(ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK, 0x3));
  // Setting the mask also enables the two bits in the device.
  EXPECT_EQ(0x3u, DpcMask(0) & 0x3);

  ForkedChild Child([&](ForkedChild::Channel &Parent) {
    CSetupBoard Second;
    if (Second.OpenBoard(0, nullptr, 0, 0, nullptr, 0) != ZEPERR_NOERROR)
      return 1;
    DRVEVENT ChildEvent_X;
    if (Second.DrvIF()->CreateDrvEvent(&ChildEvent_X, 0, 0, 0, nullptr) != 0)
      return 2;
    Second.SetStateChangeDrvEvent(&ChildEvent_X);
    // The child asks for bit 1 alone, which First has already enabled, so that bit gets two users
    // and bit 0 keeps one.
    if (Second.SetBoardProperty(ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK, 0x2) != ZEPERR_NOERROR)
      return 3;
    Parent.Send('S');
    if (!Parent.Receive('D'))
      return 4;
    // The child drops its bit before it closes its event, the same order as in the parent.
    if (Second.SetBoardProperty(ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK, 0) != ZEPERR_NOERROR)
      return 5;
    Second.DrvIF()->CloseDrvEvent(&ChildEvent_X, 0);
    return 0;
  });
  ASSERT_TRUE(Child.Receive('S'));
  // Points into the shared info, so the same pointer shows the child's changes later without being
  // fetched again.
  const uint32_t *pCount_UL = First.GetBoardSharedInfo()->pStateChangeEventRefCount_UL;
  EXPECT_EQ(1u, pCount_UL[0]);
  EXPECT_EQ(2u, pCount_UL[1]);
  // Dropping both bits here clears bit 0 only: the child still asks for bit 1.
  ASSERT_EQ(ZEPERR_NOERROR, First.SetBoardProperty(ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK, 0));
  EXPECT_EQ(0x2u, DpcMask(0) & 0x3);
  Child.Send('D');
  EXPECT_EQ(0, Child.Join());
  // With the child's request gone the last user of bit 1 has left: its counter is 0 and the device
  // bit is cleared.
  EXPECT_EQ(0u, DpcMask(0) & 0x3);
  EXPECT_EQ(0u, pCount_UL[1]);
  First.DrvIF()->CloseDrvEvent(&Event_X, 0);
}

TEST_F(CBoardSetupTest, MaintenanceBaseAnswers) {
  CSetupBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  // The base class knows no firmware version for the component and says so with all bits set,
  // while the restart query answers 0.
  EXPECT_EQ(0xFFFFFFFFu, Board.GetFwVersion(4));
  EXPECT_EQ(0u, Board.GetBoardDeviceComponentNeedRestartStatus(4));
  // 0x8 is bit 3 alone. The FPGA 1 property then reads 1 and the plain FPGA property 0, so each
  // tests its own bit and not the whole word.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_COMPONENT_NEED_SHUTDOWN, 0x8));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board.GetBoardProperty(ZEP_CORE_BP_FPGA_1_SHUTDOWN_NEEDED_AFTER_UPDATE, 1, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Board.GetBoardProperty(ZEP_CORE_BP_FPGA_SHUTDOWN_NEEDED_AFTER_UPDATE, 1, &Value_UL));
  EXPECT_EQ(0u, Value_UL);

  // Watchdog type 1 without tristate support leaves the type.
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Board.SetWatchdogType(ZEP_WATCHDOG_TYPE_TX_TRISTATE));
  EXPECT_EQ(0u, Board.GetWatchdogType());
  Board.mTristate_UL = 1;
  EXPECT_EQ(ZEPERR_NOERROR, Board.SetWatchdogType(ZEP_WATCHDOG_TYPE_TX_TRISTATE));
  EXPECT_EQ(1u, Board.GetWatchdogType());

  // Data-block mode: off always, on only where the platform has low latency.
  EXPECT_EQ(ZEPERR_NOERROR, Board.EnableLowLatencyDataBlock(0));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board.EnableLowLatencyDataBlock(1));
  Board.mLowLatency_UL = 1;
  EXPECT_EQ(ZEPERR_NOERROR, Board.EnableLowLatencyDataBlock(1));
  Board.mLowLatency_UL = 0;

  // Fan: stored mode and target go to the platform together.
  Board.mFanControl_UL = 1;
  // The target is stored first and the mode second; the write of the mode must pass on both, so
  // the platform sees 5 and 55 in one request.
  EXPECT_EQ(ZEPERR_NOERROR, Board.SetBoardProperty(ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE, 55));
  EXPECT_EQ(ZEPERR_NOERROR, Board.SetBoardProperty(ZEP_CORE_BP_FAN_SPEED, 5));
  EXPECT_EQ(5u, Board.mAppliedFan_UL[0]);
  EXPECT_EQ(55u, Board.mAppliedFan_UL[1]);
  EXPECT_EQ(ZEPERR_NOERROR, Board.GetBoardProperty(ZEP_CORE_BP_FAN_SPEED, 1, &Value_UL));
  EXPECT_EQ(5u, Value_UL);

  // Product version: the first fabrication word whose top byte is 0x01.
  Board.mFab_UL[0] = 0x02123456;
  // The first word starts with 0x02 and is skipped. This one starts with 0x01; its two middle
  // bytes, 0xABCD, are the version and the low byte 0x99 is dropped.
  Board.mFab_UL[1] = 0x01ABCD99;
  EXPECT_EQ(0xABCDu, Board.GetProductVersion());
  // Now no word starts with 0x01, and the version reads 0.
  Board.mFab_UL[1] = 0;
  EXPECT_EQ(0u, Board.GetProductVersion());

  // The mapping does not follow numeric order: 9 gives bus type 2, but 10 gives 1 again, as 5
  // does. 0 and 19 have no lanes, yet their bus types differ, 0 and 5.
  const struct {
    uint32_t BusType_UL, Lanes_UL, ZepBusType_UL;
  } BUS[] = {{0, 0, 0}, {5, 4, 1}, {9, 8, 2}, {10, 8, 1}, {14, 8, 3}, {15, 1, 4}, {18, 8, 4}, {19, 0, 5}};
  for (const auto &One : BUS) {
    EXPECT_EQ(One.Lanes_UL, CBoard::BusType2NbOfLanes(One.BusType_UL)) << One.BusType_UL;
    EXPECT_EQ(One.ZepBusType_UL, CBoard::StreamBusType2ZepBusType(One.BusType_UL)) << One.BusType_UL;
  }
}

TEST_F(CBoardSetupTest, ClosingAHandleReleasesItsSetupLockAndStateChangeBits) {
  // Stays open throughout, as the witness that reads the shared info and tries the lock after the
  // other handle is gone.
  CSetupBoard Stays;
  ASSERT_EQ(ZEPERR_NOERROR, Stays.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
  {
    CSetupBoard Closes;
    ASSERT_EQ(ZEPERR_NOERROR, Closes.OpenBoard(0, nullptr, 0, 0, nullptr, 0));
    DRVEVENT Event_X;
    ASSERT_EQ(0u, Closes.DrvIF()->CreateDrvEvent(&Event_X, 0, 0, 0, nullptr));
    Closes.SetStateChangeDrvEvent(&Event_X);
    // 0x10 is bit 4, hence counter index 4 further down.
    ASSERT_EQ(ZEPERR_NOERROR, Closes.SetBoardProperty(ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK, 0x10));
    ASSERT_EQ(ZEPERR_NOERROR, Closes.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1));
    EXPECT_EQ(ZEPERR_SETUPLOCKED, Stays.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1));
    EXPECT_EQ(0x10u, DpcMask(0) & 0x10);
    // Closed with the mask still set and the lock still held: giving them back is left to
    // CloseBoard.
    Closes.CloseBoard();
  }
  EXPECT_EQ(0u, DpcMask(0) & 0x10);
  EXPECT_EQ(0u, Stays.GetBoardSharedInfo()->pStateChangeEventRefCount_UL[4]);
  // Succeeds where the same call was refused before the close, so the lock went with its holder.
  EXPECT_EQ(ZEPERR_NOERROR, Stays.SetBoardProperty(ZEP_CORE_BP_SETUP_LOCK, 1));
}

} // namespace
