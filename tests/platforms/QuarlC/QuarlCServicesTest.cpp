// The QuarlC board services through the public calls and the board object:
// fan speed, the master timing generator and genlock offset, genlock
// sources, watchdog, relays and the answers for what the board lacks.

#include "platforms/QuarlC/QuarlCTestFixture.h"

#include "core/Boards/QuarlC/QuarlCBoard.h"
#include "sim/models/QuarlC/SimQuarlC.h"

using namespace CQuarlCDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
class QuarlCServicesTest : public QuarlCTest {
protected:
  void SetUp() override {
    QuarlCTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseQuarlC("quarlc"));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
  CQuarlCBoard &Board() { return *dynamic_cast<CQuarlCBoard *>(CBoard::ValidateHandle(mBoard)); }
};
} // namespace

TEST_F(QuarlCServicesTest, FanSpeedModeAndTargetTemperature) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE, 60)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED, ZEP_FAN_SPEED_MODE_AUTO)) << ErrorText();
  EXPECT_EQ(2707u << 16 | 5, Shadow(63));
  uint32_t Mode_UL = 0, Celsius_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Board().Board_GetCurrentFanSpeed(&Mode_UL, &Celsius_UL));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_FAN_SPEED_MODE_AUTO), Mode_UL);
  EXPECT_EQ(59u, Celsius_UL); // the code keeps whole steps of 0.12 degrees
  // Full speed is code 0; a mode beyond AUTO writes nothing.
  ASSERT_EQ(ZEPERR_NOERROR, Board().Board_ApplyFanSpeed(ZEP_FAN_SPEED_MODE_100_PERCENT, 60));
  EXPECT_EQ(0u, Shadow(63) & 7);
  EXPECT_EQ(ZEPERR_BADARG, Board().Board_ApplyFanSpeed(6, 40));
  EXPECT_EQ(2707u << 16, Shadow(63));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board().Board_GetCurrentFanSpeed(nullptr, &Celsius_UL));
}

TEST_F(QuarlCServicesTest, MasterTimingFollowsTheReferenceAndAppliesTheOffset) {
  // A standard beyond the last one touches nothing.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetMtgVidStd(55, 0));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS) + SimControl_NS::CountRequests(IOCTL_SHADOW_REGISTER));
  // The local clock at NTSC: MTG standard 63, integer clock, generator 0
  // running (GCMD 0x10000), the offset register written.
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetMtgVidStd(ZEP_VIDEOSTD_S259M_NTSC_487, 0)) << ErrorText();
  EXPECT_EQ(63u, Board().GetPlatformSharedInfo()->pMtgVidStd_E[0]);
  EXPECT_EQ(0u, Board().SDI_GetMtgClockDivisor(0));
  EXPECT_EQ(0x10000u, Shadow(QUARLC_SHADOW_GCMD) & 0x18000);
  // 1080p at 25 Hz from the local clock: MTG 61; the offset stored as given.
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkOff(100, 0));
  EXPECT_EQ(100u, Board().GetPlatformSharedInfo()->pGnlkOffset_UL[0]);
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080p_25Hz, 0)) << ErrorText();
  EXPECT_EQ(61u, Board().GetPlatformSharedInfo()->pMtgVidStd_E[0]);
  uint32_t Offset_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(), 1, SimQuarlC_NS::OFFSET_STORE, &Offset_UL));
  EXPECT_LT(Offset_UL, 2640u * 1125u);
}

TEST_F(QuarlCServicesTest, GenlockSourcesAndStatus) {
  // Black-burst 1 on circuit 1: code 10 in GCMD bits 17 to 20, circuit
  // activated, the reference input enabled with its standard.
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_BB1, 1)) << ErrorText();
  EXPECT_EQ(10u << 17, Shadow(QUARLC_SHADOW_GCMD) & 0x1E0000);
  EXPECT_EQ(0x200000u, Shadow(QUARLC_SHADOW_GCMD) & 0x200000);
  uint32_t Enable_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(), 1, SimQuarlC_NS::GENLOCK_ENABLE_STORE + 4, &Enable_UL));
  EXPECT_EQ(0x80000000u, Enable_UL & 0x80000000u);
  // A circuit the board lacks, or a source it cannot take: 6, nothing kept.
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_RX4, 2));
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetGnlkSrc(12, 0));
  uint32_t Source_UL = 99;
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_GetGnlkSrc(&Source_UL, 1));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_GENLOCK_BB1), Source_UL);
  // The status of both references comes from the global status.
  uint32_t Present_UL = 0, Locked_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board().SDI_DetectGnlkSts(&Present_UL, &Locked_UL, 1));
  EXPECT_NE(0u, Present_UL);
  EXPECT_NE(0u, Locked_UL);
  // What the board lacks.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().SDI_SetGnlkWaitingFrames(2));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Board().SDI_SetMultiCardSyncOutputSrc(0));
}

TEST_F(QuarlCServicesTest, WatchdogAndRelays) {
  EXPECT_EQ(ZEPERR_BADARG, Board().SetWatchdogTimer(30001, 0));
  ASSERT_EQ(ZEPERR_NOERROR, Board().SetWatchdogTimer(1000, 1));
  EXPECT_EQ(9375000u | 1u << 29 | 1u << 31, Shadow(QUARLC_SHADOW_WATCHDOG));
  uint32_t Ms_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board().ReadWatchdogTimerRegister(&Ms_UL));
  EXPECT_EQ(1000u, Ms_UL);
  ASSERT_EQ(ZEPERR_NOERROR, Board().SetWatchdogTimer(0, 0));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_WATCHDOG));
  EXPECT_EQ(ZEPERR_NOTSUPPORTED, Board().WatchdogHasTriggered(&Ms_UL));
  // Relays 0 and 1 are fitted; relay 2 is not.
  EXPECT_EQ(ZEPERR_NOERROR, Board().SetBypassRelay(1, 0));
  EXPECT_EQ(0x8u, Shadow(QUARLC_SHADOW_GCMD) & 0x8u);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Board().SetBypassRelay(2, 1));
  EXPECT_NE(std::string::npos, ErrorText().find("Relay 2 not available"));
}
