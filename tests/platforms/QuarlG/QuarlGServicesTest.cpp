// Board services of simulated QuarlG boards: the fan's mode and target in
// its shadow register, and the watchdog's longest period.

#include "platforms/QuarlG/QuarlGTestFixture.h"

#include "core/Boards/QuarlG/QuarlGBoard.h"

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t SHADOW_FAN = 63, SHADOW_WATCHDOG = 18;

class QuarlGServicesTest : public QuarlGTest {
protected:
  // A board whose capability word also reports fan control.
  void OpenWithFan() {
    ASSERT_NO_FATAL_FAILURE(UseQuarlG("quarlg"));
    uint32_t Capabilities_UL = 0;
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), DRVPROP_FAMILY_FEATURES, &Capabilities_UL));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), DRVPROP_FAMILY_FEATURES,
                                            Capabilities_UL | 1u << CQuarlGBoard::CAP_FAN));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
};

} // namespace

TEST_F(QuarlGServicesTest, FanModeAndTargetTemperature) {
  ASSERT_NO_FATAL_FAILURE(OpenWithFan());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE, 60)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED, ZEP_FAN_SPEED_MODE_AUTO));
  // (60 + 273.6777) x 1024 / 501.3743 = 681.499, truncated; auto is code 5.
  EXPECT_EQ(681u << 16 | 5u, Shadow(SHADOW_FAN));
  struct ROW {
    uint32_t Mode_UL, Code_UL;
  };
  for (const ROW &R_X : {ROW{ZEP_FAN_SPEED_MODE_OFF, 4}, ROW{ZEP_FAN_SPEED_MODE_25_PERCENT, 3},
                         ROW{ZEP_FAN_SPEED_MODE_50_PERCENT, 2}, ROW{ZEP_FAN_SPEED_MODE_75_PERCENT, 1},
                         ROW{ZEP_FAN_SPEED_MODE_100_PERCENT, 0}}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED, R_X.Mode_UL));
    EXPECT_EQ(681u << 16 | R_X.Code_UL, Shadow(SHADOW_FAN)) << R_X.Mode_UL;
  }
  // A mode beyond auto is refused and writes nothing.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED, 6));
  EXPECT_EQ(681u << 16, Shadow(SHADOW_FAN));

  // Read back from the register: the mode of the speed code (none for 6),
  // the target in degrees, truncated.
  CQuarlGBoard Board_X(BoardDescription{});
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  uint32_t Mode_UL = 0, Celsius_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.Board_GetCurrentFanSpeed(&Mode_UL, &Celsius_UL));
  EXPECT_EQ(uint32_t(ZEP_FAN_SPEED_MODE_100_PERCENT), Mode_UL);
  EXPECT_EQ(59u, Celsius_UL);
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), SHADOW_FAN, 681u << 16 | 6u));
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.Board_GetCurrentFanSpeed(&Mode_UL, &Celsius_UL));
  EXPECT_EQ(0xFFFFFFFFu, Mode_UL);
  EXPECT_EQ(59u, Celsius_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board_X.Board_GetCurrentFanSpeed(nullptr, &Celsius_UL));
  EXPECT_EQ(681u, CQuarlGBoard::FanTemperatureCode(60));
  Board_X.CloseBoard();
}

TEST_F(QuarlGServicesTest, AWatchdogPeriodAboveThirtySecondsIsRefused) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlG("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOGTYPE, ZEP_WATCHDOG_TYPE_RXTX_PASSTHROUGH));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_TIMER, 30000)) << ErrorText();
  // 30000 ms of 7812.5 ticks, enabled, passthrough.
  const uint32_t Armed_UL = Shadow(SHADOW_WATCHDOG);
  EXPECT_EQ(234375000u, Armed_UL & 0x0FFFFFFF);
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_TIMER, 30001));
  EXPECT_EQ(Armed_UL, Shadow(SHADOW_WATCHDOG));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_TIMER, 0));
  EXPECT_EQ(0u, Shadow(SHADOW_WATCHDOG));
}

// The FPGA loopback of RX0 runs while its disable bit is clear; a loopback
// the board does not have is refused.
TEST_F(QuarlGServicesTest, FpgaLoopbackOfRx0) {
  constexpr uint32_t LOOPBACK_0_DISABLED = 0x8000000;
  for (uint32_t Looped_UL : {0u, 1u}) {
    SCOPED_TRACE(Looped_UL);
    ASSERT_NO_FATAL_FAILURE(UseQuarlG(Looped_UL ? "quarlg:loopback=1" : "quarlg"));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, 1)) << ErrorText();
    EXPECT_EQ(0u, Shadow(1) & LOOPBACK_0_DISABLED);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, 0));
    EXPECT_EQ(LOOPBACK_0_DISABLED, Shadow(1) & LOOPBACK_0_DISABLED);
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_1, 1));
    EXPECT_NE(std::string::npos, ErrorText().find("FPGA loopback not available")) << ErrorText();
    ZEP_CloseBoardHandle(mBoard);
    mBoard = nullptr;
  }
}

// The TX output switch clears channel 0's video, blanking and raw enables.
TEST_F(QuarlGServicesTest, TxOutputSwitch) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlG("quarlg"));
  CQuarlGBoard Board_X(BoardDescription{});
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), 6, 0x1F));
  EXPECT_EQ(ZEPERR_NOERROR, Board_X.SetTxOutput(0, 0));
  EXPECT_EQ(0x3u, Shadow(6));
  EXPECT_EQ(ZEPERR_NOERROR, Board_X.SetTxOutput(1, 0));
  EXPECT_EQ(0x3u, Shadow(6));
  Board_X.CloseBoard();
}
