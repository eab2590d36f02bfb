// The black-burst output's timing generator against a simulated board.

#include "driver/Genlock/GenlockBoardTest.h"

namespace out_blackburst_drvif_test {

using namespace OutBlackburst_NS;
using namespace GenlockTest_NS;
using namespace SimControl_NS;
// The genlock generator's parameter records share these names.
using OutBlackburst_NS::GcmdParamsIn;
using OutBlackburst_NS::GstsParamsIn;
using OutBlackburst_NS::OffsetParamsIn;
using OutBlackburst_NS::VtgParamsIn;

namespace {

class OutBlackburstDrvIF : public CGenlockBoardTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CGenlockBoardTest::SetUp());
    mpBb_X = Make(BB_LOCK_MASK);
  }
  // The lock mask is a parameter so that a test can also build an output without a lock bit; the
  // other parameters are the same for both.
  std::unique_ptr<COutBlackburstDrvIF> Make(uint32_t LockMask_UL) {
    return std::make_unique<COutBlackburstDrvIF>(
        *mpDrvIF_X, GcmdParamsIn{SHREG_BB_GCMD, BB_START, BB_RESET, BB_GENLOCK_ENABLE},
        GstsParamsIn{mpDrvIF_X->Register_Factory(0, REG_BB_STATUS), LockMask_UL},
        VtgParamsIn{mpDrvIF_X->Register_Factory(0, REG_BB_VTG), CROSS_PATTERN, INTEGER_CLOCK},
        OffsetParamsIn{mpDrvIF_X->Register_Factory(0, REG_BB_OFFSET), 24, 0x0F000000, 0x00800000, 0xE});
  }
  std::unique_ptr<COutBlackburstDrvIF> mpBb_X;
};

TEST_F(OutBlackburstDrvIF, SetupWritesTwentySixWordsAndLeavesTheGeneratorStopped) {
  struct Row {
    SDI_VIDEOSTD Std_E, Ref_E;
    uint32_t Divisor_UL;
    // Divisor 0 sets the integer bit and divisor 1 leaves it out. The second row is therefore
    // 0x00010102, with the output's share of the ratio in the upper byte.
    uint32_t Clock_UL;
    SDI_VIDEOSTD Smpte_E;
    SDI_SCENARIO Scenario_E;
  } pRows_X[] = {
      {static_cast<SDI_VIDEOSTD>(6), static_cast<SDI_VIDEOSTD>(6), 0, INTEGER_CLOCK, static_cast<SDI_VIDEOSTD>(6),
       SDI_SCENARIO_SINGLE_LINK_HD},
      // 1080p 25 on a 1080p 50 reference: half the reference's rate, 1:2;
      // divisor 1 without the integer bit.
      {static_cast<SDI_VIDEOSTD>(0), SDI_VIDSTD_S274M_1080p_50Hz, 1, CROSS_PATTERN | 0x0102,
       static_cast<SDI_VIDEOSTD>(0), SDI_SCENARIO_SINGLE_LINK_HD},
      // A 3G-carried standard announces 1080p 50 level A.
      {SDI_VIDSTD_3G_1080p_25Hz, SDI_VIDSTD_3G_1080p_25Hz, 0, INTEGER_CLOCK, SDI_VIDSTD_S274M_1080p_50Hz,
       SDI_SCENARIO_SINGLE_LINK_3GA},
  };
  for (const Row &Row_X : pRows_X) {
    ASSERT_TRUE(ClearGenlockRegisterWrites(mNode));
    // Starts from 5, running with genlock enabled. The history is then 4, 6, 4: the start bit goes
    // first and does not return, while the enable bit stays.
    ASSERT_TRUE(PokeShadowRegister(mNode, SHREG_BB_GCMD, BB_START | BB_GENLOCK_ENABLE));
    mpDrvIF_X->Recorder().Clear();
    mpDrvIF_X->SetLowLevelAccessesRecording(1);
    EXPECT_EQ(0u, mpBb_X->IOutBlackburstDrvIF_SetupVtg(Row_X.Std_E, Row_X.Ref_E, Row_X.Divisor_UL));
    mpDrvIF_X->SetLowLevelAccessesRecording(0);
    std::vector<uint32_t> Expected_X;
    // The order is 12 timing words, the clock word, 8 SMPTE words and the last 5 timing words, 26
    // in all. Unlike the genlock generators, this one splits its timing words around the SMPTE
    // words.
    for (int Word_i = 0; Word_i < 12; Word_i++)
      Expected_X.push_back(static_cast<uint32_t>(SDI_GetVtcProg(Row_X.Std_E, Word_i)));
    Expected_X.push_back(Row_X.Clock_UL);
    // Eight SMPTE words, missing ones written as all ones.
    for (uint32_t Link_UL = 0; Link_UL < 8; Link_UL++)
      Expected_X.push_back(SDI_VideoStd2SmpteStd({Row_X.Smpte_E, 0, Row_X.Scenario_E, Link_UL, SDI_TRANSCHARA_SDR,
                                                  SDI_COLORIMETRY_REC709, SDI_SIGNALPACKING_YUV422_10, 0},
                                                 nullptr, nullptr));
    for (int Word_i = 12; Word_i < 17; Word_i++)
      Expected_X.push_back(static_cast<uint32_t>(SDI_GetVtcProg(Row_X.Std_E, Word_i)));
    EXPECT_EQ(Expected_X, Writes(REG_BB_VTG)) << Row_X.Std_E;
    // Index 20 is the eighth SMPTE word, 13 + 7. The check makes sure that the rows really contain
    // a missing word, so that stopping early would be caught.
    EXPECT_EQ(SDI_SMPTE_NO_PAYLOAD, Expected_X[20]) << "the fixed count writes missing words too";
    // Stopped, reset pulsed set-then-clear, and left stopped.
    EXPECT_EQ((std::vector<uint32_t>{BB_GENLOCK_ENABLE, BB_GENLOCK_ENABLE | BB_RESET, BB_GENLOCK_ENABLE}),
              ShadowHistory(SHREG_BB_GCMD));
  }
  EXPECT_EQ(11u, mpBb_X->IOutBlackburstDrvIF_SetupVtg(SDI_VIDSTD_S274M_1080p_50Hz, static_cast<SDI_VIDEOSTD>(12), 0));
  // Setup does not start the generator, so a caller has to activate it afterwards. Activation
  // touches the start bit alone: 4 becomes 5, and 4 again when switched off.
  EXPECT_EQ(0u, mpBb_X->IOutBlackburstDrvIF_OutBlackburstActivate(1));
  EXPECT_EQ(BB_START | BB_GENLOCK_ENABLE, Shadow(SHREG_BB_GCMD));
  EXPECT_EQ(0u, mpBb_X->IOutBlackburstDrvIF_OutBlackburstActivate(0));
  EXPECT_EQ(BB_GENLOCK_ENABLE, Shadow(SHREG_BB_GCMD));
}

TEST_F(OutBlackburstDrvIF, SourceSelectsTheGenlockEnableBit) {
  struct Row {
    // Source 0 leaves the register as it is, 1 and 2 clear the genlock enable bit, and 3 sets it.
    // From 4 on the answer is 3 and the register is unchanged. The start bit is kept throughout.
    uint32_t Before_UL, Source_UL, Status_UL, After_UL;
  } pRows_X[] = {
      {BB_GENLOCK_ENABLE | BB_START, 0, 0, BB_GENLOCK_ENABLE | BB_START}, // disabled changes nothing
      {BB_START, 0, 0, BB_START},
      {BB_GENLOCK_ENABLE | BB_START, 1, 0, BB_START},
      {BB_GENLOCK_ENABLE, 2, 0, 0},
      {BB_START, 3, 0, BB_GENLOCK_ENABLE | BB_START},
      {BB_START, 4, 3, BB_START},
      {BB_START, 0xFFFFFFFF, 3, BB_START},
  };
  for (const Row &Row_X : pRows_X) {
    ASSERT_TRUE(PokeShadowRegister(mNode, SHREG_BB_GCMD, Row_X.Before_UL));
    EXPECT_EQ(Row_X.Status_UL, mpBb_X->IOutBlackburstDrvIF_SetOutBlackburstClockSource(Row_X.Source_UL))
        << Row_X.Source_UL;
    EXPECT_EQ(Row_X.After_UL, Shadow(SHREG_BB_GCMD)) << Row_X.Source_UL;
  }
}

TEST_F(OutBlackburstDrvIF, OffsetAndLockStatus) {
  EXPECT_EQ(0u, mpBb_X->IOutBlackburst_SetBlackburstOffset(0));
  EXPECT_EQ(0u, mpBb_X->IOutBlackburst_SetBlackburstOffset(0x123));
  // Selector 0xE fills bits 24 to 27. The bit 0x00800000 marks a non-zero offset, so an offset of
  // 0 leaves the selector alone in the word.
  EXPECT_EQ((std::vector<uint32_t>{0x0E000000, 0x0E800123}), Writes(REG_BB_OFFSET));

  int Locked_i = 7;
  // Sets every bit except the lock bit, so a wrong mask would report a lock here.
  ASSERT_TRUE(PokeRegister(mNode, 0, REG_BB_STATUS, 0xFFFFFFFF & ~BB_LOCK_MASK));
  EXPECT_EQ(0u, mpBb_X->IOutBlackburstDrvIF_GetGenlockStatus(&Locked_i));
  EXPECT_EQ(0, Locked_i);
  ASSERT_TRUE(PokeRegister(mNode, 0, REG_BB_STATUS, BB_LOCK_MASK));
  EXPECT_EQ(0u, mpBb_X->IOutBlackburstDrvIF_GetGenlockStatus(&Locked_i));
  // The lock bit is bit 25, but the result is 1 and not the masked value 0x02000000.
  EXPECT_EQ(1, Locked_i);
  EXPECT_EQ(0u, mpBb_X->IOutBlackburstDrvIF_GetGenlockStatus(nullptr));
  // Without a lock bit the output never reports locked.
  ASSERT_TRUE(PokeRegister(mNode, 0, REG_BB_STATUS, 0xFFFFFFFF));
  // With a mask of 0, a test of the form (status & mask) == mask would hold for every status; the
  // expected 0 rules that out. Locked_i still holds 1 from above, so the 0 must have been written.
  EXPECT_EQ(0u, Make(0)->IOutBlackburstDrvIF_GetGenlockStatus(&Locked_i));
  EXPECT_EQ(0, Locked_i);
}

} // namespace

} // namespace out_blackburst_drvif_test
