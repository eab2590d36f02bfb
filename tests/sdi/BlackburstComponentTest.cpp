// The black-burst output component over a recording driver interface.

#include "core/Components/OutBlackburstComponent.h"

#include "Repository/Dbg/ErrorStack.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace OutBlackburst_NS;

namespace {

// Stands in for the hardware driver. Calls that change the output are appended to mCalls as text,
// so a test can compare both their arguments and their order; the status members let a test make a
// chosen step fail.
class CRecordingBlackburstDrvIF : public IOutBlackburstDrvIF {
public:
  // Values are widened to long long so enums and integers print alike as decimal numbers:
  // Log("Vtg", 6, 21, 0) stores "Vtg 6 21 0".
  template <class... Args> void Log(const char *pName_c, Args... Values) {
    std::ostringstream Out;
    Out << pName_c;
    ((Out << ' ' << static_cast<long long>(Values)), ...);
    mCalls.push_back(Out.str());
  }
  uint32_t IOutBlackburstDrvIF_OutBlackburstActivate(int On_i) override {
    Log("Activate", On_i);
    return mActivateStatus_UL;
  }
  // The call is recorded before the range check, so a refused source still appears in mCalls.
  uint32_t IOutBlackburstDrvIF_SetOutBlackburstClockSource(uint32_t Source_UL) override {
    Log("Source", Source_UL);
    return Source_UL > 3 ? 3u : 0u;
  }
  // Not logged, so status queries leave the recorded sequence unchanged. On failure the output is
  // left unwritten, which lets a test see what the component itself puts there.
  uint32_t IOutBlackburstDrvIF_GetGenlockStatus(int *pLocked_i) override {
    if (mStatusFails_B)
      return 10;
    *pLocked_i = mLocked_i;
    return 0;
  }
  uint32_t IOutBlackburstDrvIF_SetupVtg(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD Ref_E, uint32_t Divisor_UL) override {
    Log("Vtg", Std_E, Ref_E, Divisor_UL);
    return mVtgStatus_UL;
  }
  uint32_t IOutBlackburst_SetBlackburstOffset(int32_t Offset_i) override {
    Log("Offset", Offset_i);
    return 0;
  }
  std::vector<std::string> mCalls;
  uint32_t mVtgStatus_UL = 0, mActivateStatus_UL = 0;
  int mLocked_i = 0;
  bool mStatusFails_B = false;
};

using Calls = std::vector<std::string>;

class BlackburstComponent : public ::testing::Test {
protected:
  // The slice must be attached before ResetComponent, which writes its defaults there. The 7s
  // ensure that a default of 0 found later was really written by the reset. Errors are cleared
  // last so that messages found belong to the test body.
  void SetUp() override {
    mComponent.SetSharedInfoPtr(reinterpret_cast<unsigned char *>(&mSlice));
    mSlice = {7, 7, 7, 7, 7, 7};
    mComponent.ResetComponent();
    Trelvane::Dbg::ClearErrorMessage();
  }
  CRecordingBlackburstDrvIF mDrv;
  // Holds on to mDrv, so mDrv has to be declared, and thus constructed, first.
  COutBlackburstComponent mComponent{mDrv};
  COutBlackburstComponent::SHAREDINFO mSlice{};
};

TEST_F(BlackburstComponent, ResetAndValidStandards) {
  EXPECT_EQ(24u, mComponent.GetSharedInfoSize());
  EXPECT_EQ(0, mSlice.OutputVideoStd_E);
  EXPECT_EQ(0u, mSlice.OutputSource_E);
  EXPECT_EQ(uint32_t(SDI_SAMPLE_RATE_HD), mSlice.SampleRate_E);
  for (int32_t Std_i = -2; Std_i < 95; Std_i++) {
    // The gaps are 8, 19 to 21 and everything outside 0 to 26; the loop runs past both ends to
    // cover negative and large values.
    bool Valid_B = (Std_i >= 0 && Std_i <= 7) || (Std_i >= 9 && Std_i <= 18) || (Std_i >= 22 && Std_i <= 26);
    uint32_t Status_UL = mComponent.SetBlackburstOutputVidStd(static_cast<SDI_VIDEOSTD>(Std_i));
    EXPECT_EQ(Valid_B ? 0u : 3u, Status_UL) << Std_i;
    if (Valid_B) {
      EXPECT_EQ(Std_i, mSlice.OutputVideoStd_E);
    }
  }
  // 1080p 60 is refused and changes nothing.
  ASSERT_EQ(0u, mComponent.SetBlackburstOutputVidStd(static_cast<SDI_VIDEOSTD>(6)));
  EXPECT_EQ(3u, mComponent.SetBlackburstOutputVidStd(static_cast<SDI_VIDEOSTD>(19)));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("VidStd_E must correspond to a valid video standard (value=00000013h)"));
  // Standard and sample rate both keep what standard 6 set, so the check comes before any write.
  EXPECT_EQ(6, mSlice.OutputVideoStd_E);
  EXPECT_EQ(uint32_t(SDI_SAMPLE_RATE_SD), mSlice.SampleRate_E);
  // The output is disabled: nothing reached the hardware.
  EXPECT_TRUE(mDrv.mCalls.empty());
}

TEST_F(BlackburstComponent, SourcesThatGenerateProgramTheOutput) {
  ASSERT_EQ(0u, mComponent.SetBlackburstOutputVidStd(static_cast<SDI_VIDEOSTD>(7))); // NTSC, 1/1.001
  EXPECT_EQ(1u, mSlice.Clock1001_B);
  // 21 is refused as an output standard but accepted here as the reference.
  ASSERT_EQ(0u, mComponent.SetMtgVideoStandard(static_cast<SDI_VIDEOSTD>(21)));
  // Loop-back: stored, the output stopped.
  EXPECT_EQ(0u, mComponent.SetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE_BB_LOOPBACK));
  // No Vtg or Offset step: loop-back generates nothing, so a later change of standard is only
  // stored.
  EXPECT_EQ((Calls{"Source 2", "Activate 0"}), mDrv.mCalls);
  mDrv.mCalls.clear();
  EXPECT_EQ(0u, mComponent.SetBlackburstOutputVidStd(static_cast<SDI_VIDEOSTD>(6)));
  EXPECT_TRUE(mDrv.mCalls.empty());

  // Genlock: locked to the MTG's standard. Offset 0 on SD: -8 samples, in
  // the MTG's 3G samples, within the PAL frame.
  EXPECT_EQ(0u, mComponent.SetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE_GENLOCK));
  // The 8 samples of SD become 8 * 11 = 88 at the 3G rate, and the negative result wraps by one
  // frame: 540000 - 88 = 539912. Activation comes last, once timing and offset are set.
  EXPECT_EQ((Calls{"Source 3", "Vtg 6 21 0", "Offset " + std::to_string(864 * 625 - 88), "Activate 1"}), mDrv.mCalls);
  EXPECT_EQ(21, mSlice.MtgVideoStd_E);

  // Free run: its own reference, copied into the MTG field.
  mDrv.mCalls.clear();
  EXPECT_EQ(0u, mComponent.SetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE_FREERUN));
  EXPECT_EQ(6, mSlice.MtgVideoStd_E);
  // With the output as its own reference no rate conversion applies, so the correction stays at 8:
  // 540000 - 8 = 539992.
  EXPECT_EQ((Calls{"Source 1", "Vtg 6 6 0", "Offset " + std::to_string(864 * 625 - 8), "Activate 1"}), mDrv.mCalls);
  // A new standard reprograms and restarts.
  mDrv.mCalls.clear();
  EXPECT_EQ(0u, mComponent.SetBlackburstOutputVidStd(static_cast<SDI_VIDEOSTD>(0)));
  // The source is not written again. The reference follows the new standard too, and the HD
  // correction is 20 samples: 2970000 - 20 = 2969980.
  EXPECT_EQ((Calls{"Vtg 0 0 0", "Offset " + std::to_string(2640 * 1125 - 20), "Activate 1"}), mDrv.mCalls);

  // The starting values differ from the expected ones, so a getter that wrote nothing would be
  // noticed.
  BLACKBURST_OUTPUT_SOURCE Source_E = BLACKBURST_OUTPUT_SOURCE_DISABLED;
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  uint32_t Offset_UL = 9;
  EXPECT_EQ(0u, mComponent.GetBlackburstOutputSrc(&Source_E));
  EXPECT_EQ(0u, mComponent.GetBlackburstOutputVidStd(&Std_E));
  EXPECT_EQ(0u, mComponent.GetBlackburstOutputOff(&Offset_UL));
  EXPECT_EQ(BLACKBURST_OUTPUT_SOURCE_FREERUN, Source_E);
  EXPECT_EQ(0, Std_E);
  EXPECT_EQ(0u, Offset_UL);
  EXPECT_EQ(3u, mComponent.GetBlackburstOutputSrc(nullptr));
  EXPECT_EQ(3u, mComponent.GetBlackburstOutputVidStd(nullptr));
  EXPECT_EQ(3u, mComponent.GetBlackburstOutputOff(nullptr));
}

TEST_F(BlackburstComponent, FailuresStopTheSequence) {
  ASSERT_EQ(0u, mComponent.SetBlackburstOutputVidStd(static_cast<SDI_VIDEOSTD>(6)));
  EXPECT_EQ(3u, mComponent.SetBlackburstOutputSrc(static_cast<BLACKBURST_OUTPUT_SOURCE>(4)));
  EXPECT_EQ(0u, mSlice.OutputSource_E);
  // Drops whatever the refused source left in the log; the test only requires that the stored
  // source stayed 0.
  mDrv.mCalls.clear();
  mDrv.mVtgStatus_UL = 11;
  EXPECT_EQ(11u, mComponent.SetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE_GENLOCK));
  // A failed Vtg step ends the sequence before Offset and Activate, and its code 11 is returned
  // unchanged.
  EXPECT_EQ((Calls{"Source 3", "Vtg 6 0 0"}), mDrv.mCalls);
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("MtgSetup fails (0000000bh)"));
  // The source is kept although the setup failed, so the next change of standard programs the
  // hardware again and reaches the activation failure.
  EXPECT_EQ(3u, mSlice.OutputSource_E);
  mDrv.mVtgStatus_UL = 0;
  mDrv.mActivateStatus_UL = 10;
  EXPECT_EQ(10u, mComponent.SetBlackburstOutputVidStd(static_cast<SDI_VIDEOSTD>(0)));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage())
                .find("mOutBlackburstDrvIF_O.IOutBlackburstDrvIF_OutBlackburstActivate fails (0000000ah)"));
}

TEST_F(BlackburstComponent, OffsetAndStatus) {
  // HD output, HD MTG: an offset of 0 ends as frame - 20.
  EXPECT_EQ(0u, mComponent.SetBlackburstOutputOff(0));
  EXPECT_EQ(0u, mComponent.SetBlackburstOutputOff(30));
  // Offsets reach the driver even while the output is disabled, unlike standards. The correction
  // of 20 turns 30 into 10, and wraps 0 to the end of the frame.
  EXPECT_EQ((Calls{"Offset " + std::to_string(2640 * 1125 - 20), "Offset 10"}), mDrv.mCalls);
  uint32_t Offset_UL = 0;
  EXPECT_EQ(0u, mComponent.GetBlackburstOutputOff(&Offset_UL));
  // The getter answers the requested offset, not the corrected 10 sent to the driver.
  EXPECT_EQ(30u, Offset_UL);

  int Locked_i = 7;
  EXPECT_EQ(3u, mComponent.GetBlackburstOutputStatus(nullptr));
  mDrv.mLocked_i = 1;
  EXPECT_EQ(0u, mComponent.GetBlackburstOutputStatus(&Locked_i));
  EXPECT_EQ(1, Locked_i);
  mDrv.mStatusFails_B = true;
  EXPECT_EQ(10u, mComponent.GetBlackburstOutputStatus(&Locked_i));
  // Locked_i was 1 from the previous call and the driver wrote nothing, so the component itself
  // reports unlocked on failure.
  EXPECT_EQ(0, Locked_i);
}

} // namespace
