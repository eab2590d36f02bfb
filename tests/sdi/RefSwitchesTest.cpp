// The reference switches: the decision from the settings, and its
// application to the board's shadow register whenever a setting changes.

#include "sdi/SdiTestFixture.h"

#include "core/Components/RefSwitchesManagerComponent.h"

using Inputs = CRefSwitchesManagerComponent::INPUTS;

// Decide is static and works on plain numbers, so no board is opened. In these rows the input goes
// on for the switch, genlock on black burst 0, detection 0, multi-card sync from the input or the
// loopback. The output goes on for genlock on black burst 1, detection 1 or the loopback.
TEST(RefSwitchesDecision, Table) {
  // MCS_BB_INPUT and GNLK_BB0 are both 3; the column a value stands in decides which setting it
  // is.
  enum : uint32_t { MCS_BB_INPUT = 3, BBO_LOOPBACK = 2, GNLK_BB0 = 3, GNLK_BB1 = 10 };
  struct Case {
    const char *pWhat_c;
    // The braces fill INPUTS by position, so reordering its fields would silently change what each
    // row tests.
    Inputs In_X; // switch, genlock, multi-card sync, black-burst output, detection 0, detection 1
    bool In_B, Out_B, Term_B;
  } Cases[] = {
      {"nothing in use", {0, 0, 0, 0, 0, 0}, false, false, false},
      {"detections only", {0, 0, 0, 0, 1, 1}, true, true, false},
      {"genlock on black burst 1 alone", {0, GNLK_BB1, 0, 0, 0, 0}, false, true, true},
      {"genlock on black burst 1, detection 0", {0, GNLK_BB1, 0, 0, 1, 0}, true, true, true},
      {"black-burst loopback, any genlock", {0, 0, 0, BBO_LOOPBACK, 0, 0}, true, true, false},
      {"black-burst loopback, genlock bb1", {0, GNLK_BB1, 0, BBO_LOOPBACK, 0, 0}, true, true, false},
      {"black-burst loopback, genlock bb0", {0, GNLK_BB0, 0, BBO_LOOPBACK, 0, 1}, true, true, false},
      {"switch set, genlock bb1", {1, GNLK_BB1, 0, 0, 0, 0}, true, true, true},
      {"genlock bb0", {0, GNLK_BB0, 0, 0, 0, 0}, true, false, true},
      {"genlock bb0, detection 1", {0, GNLK_BB0, 0, 0, 0, 1}, true, true, true},
      {"switch set", {1, 0, 0, 0, 0, 0}, true, false, true},
      {"multi-card sync from the input", {0, 0, MCS_BB_INPUT, 0, 0, 0}, true, false, false},
      {"multi-card sync from the input, detection 1", {0, 0, MCS_BB_INPUT, 0, 1, 1}, true, true, false},
      {"multi-card sync from the input, genlock bb1", {0, GNLK_BB1, MCS_BB_INPUT, 0, 0, 0}, true, true, true},
  };
  // The loopback overrides termination: genlock 10 alone turns it on, and the same genlock with
  // black-burst output 2 leaves it off.
  for (const Case &C : Cases) {
    CRefSwitchesManagerComponent::SWITCHES S_X = CRefSwitchesManagerComponent::Decide(C.In_X);
    EXPECT_EQ(C.In_B, S_X.In_B) << C.pWhat_c;
    EXPECT_EQ(C.Out_B, S_X.Out_B) << C.pWhat_c;
    EXPECT_EQ(C.Term_B, S_X.Term_B) << C.pWhat_c;
  }
}

// Runs the same decision on an opened test board and reads the outcome from the shadow register of
// node 0.
class RefSwitchesTest : public SdiTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SdiTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(OpenSdiBoard(true));
  }
  // Keeps only the three switch bits, so other bits of the register cannot disturb a comparison. A
  // failed peek is recorded as a test failure.
  static uint32_t Shadow() {
    uint32_t Value_UL = 0;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(Node(0), CSdiTestBoard::REF_SHADOW, &Value_UL));
    return Value_UL & (CSdiTestBoard::REF_IN | CSdiTestBoard::REF_OUT | CSdiTestBoard::REF_TERM);
  }
};

// The settings add up through the test, so each expected value follows from everything set so far,
// not just from the last call.
TEST_F(RefSwitchesTest, SwitchesFollowEverySettingChange) {
  // Black-burst loopback: input and output on, termination off.
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetBlackburstOutputSrc(ZEP_BLACKBURST_OUTPUT_SOURCE_BB_LOOPBACK)) << ErrorText();
  EXPECT_EQ(uint32_t(CSdiTestBoard::REF_IN | CSdiTestBoard::REF_OUT), Shadow());
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetBlackburstOutputSrc(ZEP_BLACKBURST_OUTPUT_SOURCE_DISABLED));
  EXPECT_EQ(0u, Shadow());
  // Detection 0 needs the input switch only; with no genlock on black burst there is no
  // termination.
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetBlackBurstDetectionEnable(0, 1));
  EXPECT_EQ(uint32_t(CSdiTestBoard::REF_IN), Shadow());
  int Enable_i = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetBlackBurstDetectionEnable(0, &Enable_i));
  EXPECT_EQ(1, Enable_i);
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetMulticardSyncOutputSrc(ZEP_MULTICARD_SYNC_OUTPUT_SOURCE_BLACKBURST_INPUT));
  // Detection 1 adds the output. The input was already on for detection 0 and is now wanted by the
  // multi-card sync too.
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetBlackBurstDetectionEnable(1, 1));
  EXPECT_EQ(uint32_t(CSdiTestBoard::REF_IN | CSdiTestBoard::REF_OUT), Shadow());
}

TEST_F(RefSwitchesTest, AFailingReadStopsTheUpdateAndIsReported) {
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetBlackBurstDetectionEnable(0, 1));
  // Makes the board's switch read fail, which the update meets after the new setting has been
  // stored.
  mpSdi->mSwitchError_UL = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, Ext().SetBlackBurstDetectionEnable(0, 0));
  // The setting is stored; the switches stay as they were.
  int Enable_i = 1;
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetBlackBurstDetectionEnable(0, &Enable_i));
  EXPECT_EQ(0, Enable_i);
  EXPECT_EQ(uint32_t(CSdiTestBoard::REF_IN), Shadow());
  // A board without switches (4) has its switch unset: the update goes on.
  mpSdi->mSwitchError_UL = ZEPERR_NOTIMPLEMENTED;
  // The same value as in the failed call. This time the update runs to its end, so the input
  // switch finally goes off.
  EXPECT_EQ(ZEPERR_NOERROR, Ext().SetBlackBurstDetectionEnable(0, 0));
  EXPECT_EQ(0u, Shadow());
  // A board without multi-card sync cannot say where its output comes from.
  mpSdi->mSwitchError_UL = ZEPERR_NOERROR;
  mpSdi->mMultiCardSync_UL = 0;
  uint32_t Source_UL = 0;
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Ext().GetMulticardSyncOutputSrc(&Source_UL));
  // The value is written even though the call fails, and it equals the error code, 4.
  EXPECT_EQ(4u, Source_UL);
  // Unlike the missing switch above, a missing multi-card sync is not taken as unset: the same
  // error code ends the update here.
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Ext().SetBlackBurstDetectionEnable(1, 1));
}

// The inputs are 0 and 1, so 2 is the first index refused. The start value 7 is no enable state,
// which shows that the refused read wrote nothing.
TEST_F(RefSwitchesTest, BlackBurstInputsBeyondTheTwoAreRefused) {
  int Enable_i = 7;
  EXPECT_EQ(ZEPERR_BADARG, Ext().GetBlackBurstDetectionEnable(2, &Enable_i));
  EXPECT_EQ(7, Enable_i);
  EXPECT_EQ(ZEPERR_BADARG, Ext().SetBlackBurstDetectionEnable(2, 1));
}

// Genlock on black burst 0 needs input and termination together, and going back to the local
// source releases both.
TEST_F(RefSwitchesTest, GenlockOnBlackBurstTerminatesTheInput) {
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetGnlkSrc(ZEP_GENLOCK_BB0, 0)) << ErrorText();
  EXPECT_EQ(uint32_t(CSdiTestBoard::REF_IN | CSdiTestBoard::REF_TERM), Shadow());
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetGnlkSrc(ZEP_GENLOCK_LOCAL, 0));
  EXPECT_EQ(0u, Shadow());
}
