// Board services of simulated QuarlG boards: the fan's mode and target in
// its shadow register, the watchdog's longest period, relays, loopbacks,
// the LTC sources and record, the DIP switch, the low-latency data block
// and the stream families that exclude each other.

#include "platforms/QuarlG/QuarlGTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "sim/core/SimState.h"
#include "sim/models/QuarlG/SimQuarlG.h"
#include "support/StderrCapture.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t SHADOW_FAN = 63, SHADOW_WATCHDOG = 18;

class QuarlGServicesTest : public QuarlGTest {
protected:
  // A board whose capability word also reports fan control.
  void OpenWithFan() {
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(1u << CQuarlGBoard::CAP_FAN, 0));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
  static void ChangeCapabilities(uint32_t Set_UL, uint32_t Clear_UL) {
    uint32_t Capabilities_UL = 0;
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), DRVPROP_FAMILY_FEATURES, &Capabilities_UL));
    ASSERT_TRUE(
        SimControl_NS::PokeProperty(Node(), DRVPROP_FAMILY_FEATURES, (Capabilities_UL | Set_UL) & ~Clear_UL));
  }
  // The LTC reader holds one word and its information byte (bit 0 locked,
  // bits 1 and 2 the rate code).
  static void HoldLtc(uint64_t Word_ULL, uint32_t Info_UL) {
    ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [&](SimState_NS::SimStreamDevice &Device_X) {
      Device_X.LtcRate_UL = 0;
      Device_X.LtcBits_ULL = Word_ULL;
      Device_X.LtcInfo_UL = Info_UL;
    }));
  }
  void Close() {
    ZEP_CloseBoardHandle(mBoard);
    mBoard = nullptr;
  }
};

constexpr uint32_t CAP_COMPANION_LTC = 1u << CQuarlGBoard::CAP_COMPANION_LTC;
constexpr uint32_t CAP_ONBOARD_LTC = 1u << CQuarlGBoard::CAP_ONBOARD_LTC;
constexpr uint32_t GSTS_COMPANION_CARD = 0x1000000;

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
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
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

// The board programs the watchdog it is asked for, also where its
// capability word shows neither kind (the type stays the default): 1000 ms,
// enabled.
TEST_F(QuarlGServicesTest, AWatchdogIsProgrammedWhateverTheCapabilityWord) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 338, SimQuarlG_NS::CAPABILITIES_SDI & ~(0x4u | 0x1000u)));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_TIMER, 1000)) << ErrorText();
  EXPECT_EQ(7812500u, Shadow(SHADOW_WATCHDOG) & 0x0FFFFFFF);
  EXPECT_NE(0u, Shadow(SHADOW_WATCHDOG) & 0x80000000);
}

// The FPGA loopback of RX0 runs while its disable bit is clear; its state
// is what the board's status reports; a loopback the board does not have
// is refused.
TEST_F(QuarlGServicesTest, FpgaLoopbackOfRx0) {
  constexpr uint32_t LOOPBACK_0_DISABLED = 0x8000000;
  for (uint32_t Looped_UL : {0u, 1u}) {
    SCOPED_TRACE(Looped_UL);
    ASSERT_NO_FATAL_FAILURE(UseSet(Looped_UL ? "quarlg:loopback=1" : "quarlg"));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    uint32_t State_UL = 0xDEAD;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, &State_UL)) << ErrorText();
    EXPECT_EQ(Looped_UL, State_UL);
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_1, &State_UL));
    EXPECT_NE(std::string::npos, ErrorText().find("FPGA loopback not available")) << ErrorText();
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

// A status word, DIP switch or phase that cannot be read is a failure, never
// a reading: no loopback "on", relay "off", companion card absent or board
// address 0 answered as success, and no companion card's LTC refused as
// a bad argument.
TEST_F(QuarlGServicesTest, RefusedRegisterReadsAreFailures) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(1u << CQuarlGBoard::CAP_DIP_SWITCH | CAP_COMPANION_LTC, 0));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Value_UL = 0xDEAD;
  int32_t Present_i = -7;
  int Locked_i = -7;
  float Rate_f = -7;
  ZEP_TIMECODE Tc_X{};
  const struct {
    const char *pName_c;
    std::function<uint32_t()> Call;
  } Calls[] = {
      {"firmware loopback", [&] { return ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, &Value_UL); }},
      {"relay", [&] { return ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_PASSIVE_LOOPBACK_0, &Value_UL); }},
      {"companion card", [&] { return ZEP_DetectCompanionCard(mBoard, ZEP_LTC_COMPANION_CARD, &Present_i); }},
      {"companion card's LTC",
       [&] { return ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked_i, &Rate_f, &Tc_X); }},
  };
  for (const auto &C_X : Calls) {
    SCOPED_TRACE(C_X.pName_c);
    Trelvane::Dbg::ClearErrorMessage();
    ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_FAILED, 1, Node()));
    EXPECT_EQ(CBoard::DrvSts2ZEPErr(DRV_STS_FAILED), C_X.Call());
    SimControl_NS::ClearFaults();
    EXPECT_EQ(0xDEADu, Value_UL);
    EXPECT_EQ(-7, Present_i);
    EXPECT_EQ(-7, Locked_i);
  }
  EXPECT_NE(std::string::npos, ErrorText().find("Cannot detect the companion card")) << ErrorText();
  // The board address: the public call clears its answer first.
  Trelvane::Dbg::ClearErrorMessage();
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_FAILED, 1, Node()));
  EXPECT_EQ(CBoard::DrvSts2ZEPErr(DRV_STS_FAILED), ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARDADDRESS, &Value_UL));
  SimControl_NS::ClearFaults();
  EXPECT_NE(std::string::npos, ErrorText().find("Cannot read the DIP switch")) << ErrorText();
}

// The phase latch and the phase and DIP switch registers at the driver
// interface: a refused read is the read's failure, or 0xFFFFFFFF.
TEST_F(QuarlGServicesTest, RefusedPhaseAndDipSwitchReadsAtTheDriverInterface) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  CQuarlGDrvIF_NS::CQuarlGDrvIF DrvIF_X(BoardDescription{});
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_FAILED, 1, Node()));
  EXPECT_EQ(DRV_STS_FAILED, DrvIF_X.LatchPhase());
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_FAILED, 1, Node()));
  EXPECT_EQ(0xFFFFFFFFu, DrvIF_X.GetRxPhase(0));
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_FAILED, 1, Node()));
  EXPECT_EQ(0xFFFFFFFFu, DrvIF_X.GetDIPSwitchValue());
  SimControl_NS::ClearFaults();
  EXPECT_EQ(DRV_STS_SUCCESS, DrvIF_X.LatchPhase());
  EXPECT_LE(DrvIF_X.GetDIPSwitchValue(), 0xFu);
}

// The TX output switch clears channel 0's video, blanking and raw enables.
TEST_F(QuarlGServicesTest, TxOutputSwitch) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  CQuarlGBoard Board_X(BoardDescription{});
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), 6, 0x1F));
  EXPECT_EQ(ZEPERR_NOERROR, Board_X.SetTxOutput(0, 0));
  EXPECT_EQ(0x3u, Shadow(6));
  EXPECT_EQ(ZEPERR_NOERROR, Board_X.SetTxOutput(1, 0));
  EXPECT_EQ(0x3u, Shadow(6));
  Board_X.CloseBoard();
}

// The companion card's LTC is read only on a board that supports it and
// while the card is there; the on-board reader only where it exists.
TEST_F(QuarlGServicesTest, LtcSourceRules) {
  struct ROW {
    const char *pName_c;
    uint32_t Capabilities_UL;
    bool CardPresent_B;
    uint32_t Source_UL, Error_UL;
    bool Message_B; // the board's line (the public call refuses a source the
                    // board lacks before asking it)
  } ROWS[] = {
      {"companion card present", CAP_COMPANION_LTC, true, ZEP_TC_SRC_LTC_COMPANION_CARD, ZEPERR_NOERROR, false},
      {"companion card absent", CAP_COMPANION_LTC, false, ZEP_TC_SRC_LTC_COMPANION_CARD, ZEPERR_BADARG, true},
      {"no companion support", CAP_ONBOARD_LTC, true, ZEP_TC_SRC_LTC_COMPANION_CARD, ZEPERR_BADARG, false},
      {"on-board reader", CAP_ONBOARD_LTC, false, ZEP_TC_SRC_LTC_ONBOARD, ZEPERR_NOERROR, false},
      {"no on-board reader", CAP_COMPANION_LTC, true, ZEP_TC_SRC_LTC_ONBOARD, ZEPERR_BADARG, false},
      {"unknown source", CAP_COMPANION_LTC | CAP_ONBOARD_LTC, true, 2, ZEPERR_BADARG, false},
  };
  for (const ROW &R_X : ROWS) {
    SCOPED_TRACE(R_X.pName_c);
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    ASSERT_NO_FATAL_FAILURE(
        ChangeCapabilities(R_X.Capabilities_UL, (CAP_COMPANION_LTC | CAP_ONBOARD_LTC) & ~R_X.Capabilities_UL));
    const uint32_t Gsts_UL = Register(1, 0);
    ASSERT_TRUE(SimControl_NS::PokeRegister(
        Node(), 1, 0, R_X.CardPresent_B ? Gsts_UL | GSTS_COMPANION_CARD : Gsts_UL & ~GSTS_COMPANION_CARD));
    // 01:02:03:04 at 25 frame/s, locked.
    ASSERT_NO_FATAL_FAILURE(HoldLtc(0x0001000200030004ull, 1 | 2 << 1));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    Trelvane::Dbg::ClearErrorMessage();
    int Locked_i = -1;
    float Rate_f = 0;
    ZEP_TIMECODE Tc_X{};
    EXPECT_EQ(R_X.Error_UL, ZEP_GetTimecode(mBoard, static_cast<ZEP_TIMECODE_SOURCE>(R_X.Source_UL), &Locked_i,
                                            &Rate_f, &Tc_X))
        << ErrorText();
    if (R_X.Error_UL == ZEPERR_NOERROR) {
      EXPECT_EQ(1, Locked_i);
      EXPECT_EQ(25.0f, Rate_f);
      EXPECT_EQ(4, Tc_X.Frames_UB);
      EXPECT_EQ(1, Tc_X.Hours_UB);
    }
    if (R_X.Message_B) {
      EXPECT_NE(std::string::npos, ErrorText().find("Invalid combination of source and companion card presence "
                                                    "(source=00000000h, companion card=0)"))
          << ErrorText();
    }
    Close();
  }
  // The board itself, asked for a source it lacks, names it with the
  // companion card unread.
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(0, CAP_COMPANION_LTC));
  CQuarlGBoard Board_X(BoardDescription{});
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  Trelvane::Dbg::ClearErrorMessage();
  int Locked_i = 0;
  float Rate_f = 0;
  ZEP_TIMECODE Tc_X{};
  EXPECT_EQ(ZEPERR_BADARG, Board_X.GetTimeCode(ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked_i, &Rate_f, &Tc_X));
  EXPECT_EQ(ZEPERR_BADARG, Board_X.GetTimeCode(7, &Locked_i, &Rate_f, &Tc_X));
  EXPECT_NE(std::string::npos, ErrorText().find("(source=00000007h, companion card=0)")) << ErrorText();
  EXPECT_EQ(ZEPERR_BADARG, Board_X.GetTimeCode(ZEP_TC_SRC_LTC_ONBOARD, nullptr, &Rate_f, &Tc_X));
  Board_X.CloseBoard();
}

// The LTC word field by field: time digits, user-bit groups, drop and colour
// frame, and the flag bits that sit in different places at 30, 25 and 24
// The board writes the caller's flag with the card's presence bit, and
// leaves it as it was when it has no answer (a card type it lacks).
TEST_F(QuarlGServicesTest, CompanionCardAnswerIsWrittenOnlyWhenRead) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0, Register(1, 0) | GSTS_COMPANION_CARD));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  int32_t Present_i = -7;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_DetectCompanionCard(mBoard, static_cast<ZEP_COMPANION_CARD_TYPE>(1), &Present_i));
  EXPECT_EQ(-7, Present_i);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_DetectCompanionCard(mBoard, ZEP_LTC_COMPANION_CARD, &Present_i)) << ErrorText();
  EXPECT_EQ(1, Present_i);
}

// frame/s. An unlocked reader answers 50 whatever its rate code.
TEST_F(QuarlGServicesTest, LtcRecordFollowsTheFrameRate) {
  // 23:59:58:29 with drop frame (bit 10), user groups 1 to 8 = 1..8.
  const uint64_t Time_ULL = 0x0203050905080609ull;
  const uint64_t User_ULL = 0x8070605040302010ull;
  struct ROW {
    uint64_t Flags_ULL;
    uint32_t RateCode_UL;
    float Rate_f;
    uint8_t Flags_UB;
  } ROWS[] = {
      {1ull << 27, 1, 30.0f, 1 | 4},  {1ull << 27, 2, 25.0f, 1 | 8},  {1ull << 27, 3, 24.0f, 1 | 4},
      {1ull << 59, 1, 30.0f, 1 | 32}, {1ull << 59, 2, 25.0f, 1 | 4},  {1ull << 43, 2, 25.0f, 1 | 32},
      {1ull << 58, 1, 30.0f, 1 | 16}, {1ull << 11, 3, 24.0f, 1 | 2},
  };
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  for (const ROW &R_X : ROWS) {
    SCOPED_TRACE(testing::Message() << std::hex << R_X.Flags_ULL << " at " << R_X.Rate_f);
    ASSERT_NO_FATAL_FAILURE(HoldLtc(Time_ULL | User_ULL | R_X.Flags_ULL, 1 | R_X.RateCode_UL << 1));
    int Locked_i = 0;
    float Rate_f = 0;
    ZEP_TIMECODE Tc_X{};
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_ONBOARD, &Locked_i, &Rate_f, &Tc_X)) << ErrorText();
    EXPECT_EQ(R_X.Rate_f, Rate_f);
    EXPECT_EQ(23, Tc_X.Hours_UB);
    EXPECT_EQ(59, Tc_X.Minutes_UB);
    EXPECT_EQ(58, Tc_X.Seconds_UB);
    EXPECT_EQ(29, Tc_X.Frames_UB);
    EXPECT_EQ(0x87654321u, Tc_X.UserBits_UL);
    EXPECT_EQ(R_X.Flags_UB, Tc_X.Flags_UB);
  }
  for (uint32_t RateCode_UL : {0u, 2u}) {
    ASSERT_NO_FATAL_FAILURE(HoldLtc(Time_ULL, RateCode_UL << 1));
    int Locked_i = -1;
    float Rate_f = 0;
    ZEP_TIMECODE Tc_X{};
    EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED, ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_ONBOARD, &Locked_i, &Rate_f, &Tc_X))
        << RateCode_UL;
    EXPECT_EQ(0, Locked_i);
  }
}

// One relay per SDI input while the board has relays; a relay index up to
// the input count passes the bound (only relay 0 has a bit), beyond it is
// refused.
TEST_F(QuarlGServicesTest, RelaysFollowTheSdiInputs) {
  for (bool Relays_B : {true, false}) {
    SCOPED_TRACE(Relays_B);
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:rx=2"));
    ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(0, Relays_B ? 0 : 1u << CQuarlGBoard::CAP_BYPASS_RELAYS));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    uint32_t Count_UL = 99;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK, &Count_UL));
    EXPECT_EQ(Relays_B ? 2u : 0u, Count_UL);
    const uint32_t Gcmd_UL = Shadow(1);
    EXPECT_EQ(Relays_B ? ZEPERR_NOERROR : ZEPERR_INVALIDPROPERTY,
              ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_PASSIVE_LOOPBACK_2, 1));
    EXPECT_EQ(Gcmd_UL, Shadow(1));
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_PASSIVE_LOOPBACK_3, 1));
    EXPECT_NE(std::string::npos, ErrorText().find("Relay 3 not available")) << ErrorText();
    Close();
  }
}

// The active loopback is the system controller's; a board without it says so.
TEST_F(QuarlGServicesTest, ActiveLoopback) {
  for (bool Active_B : {true, false}) {
    SCOPED_TRACE(Active_B);
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(Active_B ? 1u << CQuarlGBoard::CAP_ACTIVE_LOOPBACK : 0, 0));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    Trelvane::Dbg::ClearErrorMessage();
    uint32_t State_UL = 99;
    if (Active_B) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_ACTIVE_LOOPBACK_0, 1)) << ErrorText();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_ACTIVE_LOOPBACK_0, &State_UL));
      EXPECT_EQ(1u, State_UL);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_ACTIVE_LOOPBACK_0, 0));
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_ACTIVE_LOOPBACK_0, &State_UL));
      EXPECT_EQ(0u, State_UL);
    } else {
      EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_ACTIVE_LOOPBACK_0, 1));
      EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_ACTIVE_LOOPBACK_0, &State_UL));
      EXPECT_NE(std::string::npos, ErrorText().find("Active loopback not available")) << ErrorText();
    }
    Close();
  }
}

// The board address comes from the DIP switch's four bits on boards that
// have one.
TEST_F(QuarlGServicesTest, DipSwitchAddress) {
  for (bool Dip_B : {true, false}) {
    SCOPED_TRACE(Dip_B);
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(Dip_B ? 1u << CQuarlGBoard::CAP_DIP_SWITCH : 0, 0));
    CQuarlGBoard Board_X(BoardDescription{});
    ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
    // The switch shares its address with the latched board time: set after
    // the open, which latches the time.
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0x80, 0xFFFFFF5A));
    uint32_t Address_UL = 99;
    EXPECT_EQ(Dip_B ? ZEPERR_NOERROR : ZEPERR_INVALIDPROPERTY, Board_X.GetDipSwitchAddr(&Address_UL));
    EXPECT_EQ(Dip_B ? 0xAu : 99u, Address_UL);
    EXPECT_EQ(Dip_B ? ZEPERR_INVALIDPOINTER : ZEPERR_INVALIDPROPERTY, Board_X.GetDipSwitchAddr(nullptr));
    Board_X.CloseBoard();
  }
}

// The low-latency data block is bit 0x40 of the global command word; a
// board without low latency only accepts switching it off.
TEST_F(QuarlGServicesTest, LowLatencyDataBlock) {
  for (bool LowLatency_B : {true, false}) {
    SCOPED_TRACE(LowLatency_B);
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(0, LowLatency_B ? 0 : 1u << CQuarlGBoard::CAP_LOW_LATENCY));
    CQuarlGBoard Board_X(BoardDescription{});
    ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
    EXPECT_EQ(LowLatency_B ? ZEPERR_NOERROR : ZEPERR_INVALIDPROPERTY, Board_X.EnableLowLatencyDataBlock(1));
    EXPECT_EQ(LowLatency_B ? 0x40u : 0u, Shadow(1) & 0x40);
    EXPECT_EQ(ZEPERR_NOERROR, Board_X.EnableLowLatencyDataBlock(0));
    EXPECT_EQ(0u, Shadow(1) & 0x40);
    Board_X.CloseBoard();
  }
}

// On a board whose SDI and HDMI channels exclude each other, an opened SDI
// output excludes an HDMI input; streams of one family do not exclude each
// other, and a board without the exclusion answers nothing.
TEST_F(QuarlGServicesTest, ExclusiveStreamFamilies) {
  constexpr uint32_t HDMI = 7;
  for (bool Exclusive_B : {true, false}) {
    SCOPED_TRACE(Exclusive_B);
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=96:rx=2"));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), DRVPROP_RX_CHANNEL_TYPE_0 + 1, HDMI));
    ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(0, Exclusive_B ? 0 : 1u << CQuarlGBoard::CAP_EXCLUSIVE_FAMILIES));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    CBoard *pBoard_X = CBoard::ValidateHandle(mBoard);
    ASSERT_NE(nullptr, pBoard_X);
    EXPECT_TRUE(pBoard_X->GetExclusiveStreamTypes(ZEP_ST_RX1).empty());
    void *Tx = OpenStream(ZEP_ST_TX0);
    ASSERT_NE(nullptr, Tx);
    EXPECT_EQ(Exclusive_B ? std::vector<uint32_t>{ZEP_ST_TX0} : std::vector<uint32_t>{},
              pBoard_X->GetExclusiveStreamTypes(ZEP_ST_RX1));
    EXPECT_TRUE(pBoard_X->GetExclusiveStreamTypes(ZEP_ST_RX0).empty());
    ZEP_CloseStreamHandle(Tx);
    EXPECT_TRUE(pBoard_X->GetExclusiveStreamTypes(ZEP_ST_RX1).empty());
    Close();
  }
}

// Each captured frame carries the board time of its frame in ticks of the
// board-time clock (27 MHz: 1080000 ticks a 25 Hz frame); without an LTC
// reader the slot's timecode answers "unlocked".
TEST_F(QuarlGServicesTest, SlotsCarryTheBoardTimeOfTheirFrame) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:std=2"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockNs(40000000ull * 3);
  int64_t Previous_LL = -1;
  for (uint32_t n = 0; n < 2; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    int64_t Time_LL = -1;
    uint32_t Frequency_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &Time_LL, &Frequency_UL)) << ErrorText();
    EXPECT_EQ(27000000u, Frequency_UL);
    if (n > 0) {
      EXPECT_EQ(1080000, Time_LL - Previous_LL);
    }
    Previous_LL = Time_LL;
    // No LTC reader locked: no LTC trace either.
    ZEP_TIMECODE Tc_X{};
    GL_DbgMask_UL = 0x80;
    StderrCapture Capture;
    EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Tc_X));
    const std::string Trace_s = Capture.Take();
    GL_DbgMask_UL = 0;
    EXPECT_EQ(std::string::npos, Trace_s.find("LTC status")) << Trace_s;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The board time is read before its clock: a clock that cannot be read
// still leaves the time; a time that cannot be latched asks no clock.
TEST_F(QuarlGServicesTest, TheBoardTimeComesBeforeItsClock) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  SimControl_NS::AdvanceClockNs(40000000ull);
  int64_t Time_LL = -1;
  uint32_t Frequency_UL = 0;
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_DRIVER_PROPERTY, 0, DRV_STS_FAILED, 1, Node()));
  EXPECT_EQ(CBoard::DrvSts2ZEPErr(DRV_STS_FAILED), ZEP_GetBoardHardwareTimestamp(mBoard, &Time_LL, &Frequency_UL));
  SimControl_NS::ClearFaults();
  EXPECT_GT(Time_LL, 0);
  EXPECT_EQ(0u, Frequency_UL);
  SimControl_NS::ClearRequestLog();
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_SHADOW_REGISTER, 0, DRV_STS_FAILED, 1, Node()));
  EXPECT_EQ(CBoard::DrvSts2ZEPErr(DRV_STS_FAILED), ZEP_GetBoardHardwareTimestamp(mBoard, &Time_LL, &Frequency_UL));
  SimControl_NS::ClearFaults();
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_DRIVER_PROPERTY, Node()));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardHardwareTimestamp(mBoard, &Time_LL, &Frequency_UL)) << ErrorText();
  EXPECT_EQ(27000000u, Frequency_UL);
}

// The product version is the fabrication information's: the word whose top
// byte is 1 carries it in bits 8 to 23. Both system-controller paths (the SDI
// one, and the HDMI one of a board without SDI) read it.
TEST_F(QuarlGServicesTest, ProductVersionComesFromTheFabricationInformation) {
  for (const char *pBoards_c : {"quarlg", "quarlg:model=99"}) {
    SCOPED_TRACE(pBoards_c);
    ASSERT_NO_FATAL_FAILURE(UseSet(pBoards_c));
    {
      CQuarlGDrvIF_NS::CQuarlGDrvIF DrvIF_X(BoardDescription{});
      ASSERT_NE(nullptr, DrvIF_X.GetIFabInfo());
      uint32_t pFab_UL[3] = {0x02000042, 0x01ABCD00, 0x03000001};
      ASSERT_EQ(0u, DrvIF_X.GetIFabInfo()->IFabInfo_Write(pFab_UL, 3)) << ErrorText();
    }
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    uint32_t Version_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_PRODUCT_VERSION, &Version_UL)) << ErrorText();
    EXPECT_EQ(0xABCDu, Version_UL);
    Close();
  }
}

// A board with neither watchdog kind (the HDMI-only model) has no trigger to
// report; a board with one reports the driver's flag.
TEST_F(QuarlGServicesTest, WatchdogTriggerNeedsAWatchdog) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=99"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Triggered_UL = 0xAAAA;
  EXPECT_EQ(64u, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_HAS_TRIGGERED, &Triggered_UL));
  EXPECT_EQ(0xAAAAu, Triggered_UL);
  Close();

  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 352, 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_HAS_TRIGGERED, &Triggered_UL))
      << ErrorText();
  EXPECT_EQ(1u, Triggered_UL);
}

// The temperature needs somewhere to go; the sensor's reading otherwise.
TEST_F(QuarlGServicesTest, TemperatureWithoutAnOutputIsABadArgument) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  CQuarlGBoard Board_X(BoardDescription{});
  ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  EXPECT_EQ(6u, Board_X.GetTemperature(nullptr));
  uint32_t Celsius_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board_X.GetTemperature(&Celsius_UL)) << ErrorText();
  EXPECT_NE(nullptr, Board_X.GetTemperatureDrvIF());
  EXPECT_NE(nullptr, Board_X.GetBoardIdDrvIF());
  Board_X.CloseBoard();
}

// The slot's LTC words and the board's LTC request trace what they read
// under the detail bit 0x80, not under the retail bit.
TEST_F(QuarlGServicesTest, LtcReadingsTraceUnderTheDetailBit) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:std=2"));
  ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(CAP_ONBOARD_LTC, 0));
  ASSERT_NO_FATAL_FAILURE(HoldLtc(0x1234, 1 | 2 << 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockNs(40000000ull * 2);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  for (uint32_t Mask_UL : {0x80u, 0x400u}) {
    SCOPED_TRACE(Mask_UL);
    ZEP_TIMECODE Tc_X{};
    int Locked_i = 0;
    float Rate_f = 0;
    GL_DbgMask_UL = Mask_UL;
    StderrCapture Capture;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Tc_X));
    const std::string Slot_s = Capture.Take();
    StderrCapture Capture2;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_ONBOARD, &Locked_i, &Rate_f, &Tc_X));
    const std::string Board_s = Capture2.Take();
    GL_DbgMask_UL = 0;
    const bool Shown_B = Mask_UL == 0x80;
    for (const std::string *pOut_s : {&Slot_s, &Board_s}) {
      // Information lines of the mask's INFO bit.
      EXPECT_EQ(Shown_B, pOut_s->find("==INFO: LTC status 5") != std::string::npos) << *pOut_s;
      EXPECT_EQ(Shown_B, pOut_s->find("==INFO: LTC value 4660") != std::string::npos) << *pOut_s;
    }
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The delayed-start period comes from the SDI extension, which has none on
// a board without delayed starts; a board without SDI has no extension.
TEST_F(QuarlGServicesTest, DelayedStartPeriodComesFromTheSdiExtension) {
  for (const char *pBoards_c : {"quarlg", "quarlg:model=99"}) {
    SCOPED_TRACE(pBoards_c);
    ASSERT_NO_FATAL_FAILURE(UseSet(pBoards_c));
    CQuarlGBoard Board_X(BoardDescription{});
    ASSERT_EQ(ZEPERR_NOERROR, Board_X.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
    const bool Sdi_B = Board_X.GetSdiBrd() != nullptr;
    uint64_t Period_ULL = 0;
    EXPECT_EQ(Sdi_B ? ZEPERR_INVALIDPOINTER : ZEPERR_INVALIDHANDLE,
              Board_X.GetDelayedStreamStarterInterruptPeriod(nullptr));
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board_X.GetDelayedStreamStarterInterruptPeriod(&Period_ULL));
    Board_X.CloseBoard();
  }
}

// The relay, loopback and watchdog services trace their entry with their
// arguments and their exit with the result, under the entry and exit bits
// only.
TEST_F(QuarlGServicesTest, ServicesTraceTheirEntryAndExit) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:rx=2"));
  ASSERT_NO_FATAL_FAILURE(ChangeCapabilities(1u << CQuarlGBoard::CAP_ACTIVE_LOOPBACK, 0));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Value_UL = 0;
  struct ROW {
    const char *pFunction_c, *pEntering_c;
    std::function<uint32_t()> Call;
  };
  const ROW pRow_X[] = {
      {"SetBypassRelay", "RelayId_i=00000000h - Enable_B=00000001h",
       [&] { return ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_PASSIVE_LOOPBACK_0, 1); }},
      {"SetBypassRelay", "RelayId_i=00000003h - Enable_B=00000001h",
       [&] { return ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_PASSIVE_LOOPBACK_3, 1); }},
      {"SetFPGALoopback", "Enable_B=00000001h - LoopbackIdx_UL=00000000h",
       [&] { return ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, 1); }},
      {"SetFPGALoopback", "Enable_B=00000001h - LoopbackIdx_UL=00000001h",
       // Loopback 1's property does not follow loopback 0's identifier.
       [&] { return ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_1, 1); }},
      {"GetFPGALoopbackState", "pEnable_B=",
       [&] { return ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, &Value_UL); }},
      {"SetActiveLoopback", "Enable_B=00000001h",
       [&] { return ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_ACTIVE_LOOPBACK_0, 1); }},
      {"GetActiveLoopbackState", "pEnable_B=",
       [&] { return ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_ACTIVE_LOOPBACK_0, &Value_UL); }},
      {"SetWatchdogTimer", "PeriodInMs_UL=00007531h",
       [&] { return ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_TIMER, 30001); }},
      {"SetWatchdogTimer", "PeriodInMs_UL=00000000h",
       [&] { return ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_WATCHDOG_TIMER, 0); }},
      {"RearmWatchdog", "", [&] { return ZEP_RearmWatchdog(mBoard); }},
  };
  for (const ROW &R : pRow_X) {
    SCOPED_TRACE(R.pFunction_c + std::string(" ") + R.pEntering_c);
    GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
    StderrCapture Capture;
    const uint32_t Result_UL = R.Call();
    const std::string Out = Capture.Take();
    GL_DbgMask_UL = 0;
    // The function's own lines, in order: its entry, then its exit; they
    // name the board module without an extension, as its error lines do.
    const std::string Where = std::string(" [") + R.pFunction_c + "] [QuarlGBoard:";
    std::vector<std::string> Lines;
    for (size_t Start_sz = 0, End_sz; (End_sz = Out.find('\n', Start_sz)) != std::string::npos; Start_sz = End_sz + 1)
      if (Out.substr(Start_sz, End_sz - Start_sz).find(Where) != std::string::npos)
        Lines.push_back(Out.substr(Start_sz, End_sz - Start_sz));
    ASSERT_EQ(2u, Lines.size()) << Out;
    const size_t Enter_sz = Lines[0].find("] --> Entering ");
    ASSERT_NE(std::string::npos, Enter_sz) << Lines[0];
    EXPECT_EQ(std::string(R.pEntering_c), Lines[0].substr(Enter_sz + 15, std::strlen(R.pEntering_c))) << Lines[0];
    char pExit_c[64];
    std::snprintf(pExit_c, sizeof(pExit_c), "] <-- Exiting Return_E=%08xh", Result_UL);
    EXPECT_EQ(Lines[1].size() - std::strlen(pExit_c), Lines[1].rfind(pExit_c)) << Lines[1];
  }
  // Other bits leave them out.
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  ZEP_RearmWatchdog(mBoard);
  const std::string Out = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(std::string::npos, Out.find("Entering")) << Out;
  EXPECT_EQ(std::string::npos, Out.find("Exiting")) << Out;
}

// Setting a stream's packing to the one it already has changes nothing and
// answers 0, even for a packing whose thumbnails the board cannot derive
// (refused with 9 when set, the packing kept).
TEST_F(QuarlGServicesTest, ThePackingAlreadySetIsTakenAtOnce) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=90"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_TRUE(Rx);
  uint32_t Refused_UL = NB_ZEP_BUFPACKINGS;
  for (uint32_t Packing_UL = 0; Packing_UL < NB_ZEP_BUFPACKINGS && Refused_UL == NB_ZEP_BUFPACKINGS; ++Packing_UL)
    if (ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL) == ZEPERR_INVALIDPROPERTY)
      Refused_UL = Packing_UL;
  ASSERT_NE(uint32_t(NB_ZEP_BUFPACKINGS), Refused_UL) << "a packing without thumbnails";
  uint32_t Packing_UL = 0xFFFFFFFF;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, &Packing_UL));
  ASSERT_EQ(Refused_UL, Packing_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
