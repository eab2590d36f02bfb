// Genlock and black-burst output end to end: the public board properties
// through the SDI extension, the test platform's components and the driver
// interfaces, to the simulated board's registers and reference.

#include "sdi/GenlockTestBoard.h"

using namespace GenlockTest_NS;
using namespace SimControl_NS;
using namespace SimGenlock_NS;

namespace {

const SDI_VIDEOSTD PAL = static_cast<SDI_VIDEOSTD>(6), NTSC = static_cast<SDI_VIDEOSTD>(7);

class GenlockPlatform : public GenlockTest {
protected:
  uint32_t Get(uint32_t Property_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(GnlkBoard(), Property_UL, &Value_UL)) << ErrorText();
    return Value_UL;
  }
  // Black burst 0 at PAL: source, then standard, as an application sets them.
  void LockToPalBlackburst() {
    ASSERT_TRUE(SetGenlockReference(Node(0), Reference(true, PAL, 9)));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL))
        << ErrorText();
  }
};

TEST_F(GenlockPlatform, SourceAndStandardProgramTheCircuitAndItsTimingGenerator) {
  ASSERT_TRUE(SetGenlockReference(Node(0), Reference(true, PAL, 9)));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0)) << ErrorText();
  // The source field selects black burst 0 and the circuit is active.
  EXPECT_EQ((9u << SOURCE_SHIFT) | ACTIVATION, Shadow(SHREG_GCMD) & (SOURCE_MASK | ACTIVATION));
  // Still asked for the reset's 1080p 30: the PAL reference does not lock.
  EXPECT_EQ(3u, Get(ZEP_SDI_BP_GENLOCK_STATUS));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL))
      << ErrorText();
  bool Locked_B = false;
  ASSERT_TRUE(GenlockLocked(Node(0), &Locked_B));
  EXPECT_TRUE(Locked_B);
  EXPECT_EQ(0u, Get(ZEP_SDI_BP_GENLOCK_STATUS));
  // The master timing generator runs the 25 Hz 3G carrier, started again.
  IGenlockComponent &Genlock_X = *mpGnlk->Genlock();
  EXPECT_EQ(SDI_VIDSTD_3G_1080p_25Hz, Genlock_X.GetMtgVideoStd());
  EXPECT_EQ(PAL, Genlock_X.GetGenlockVideoStandard());
  std::vector<uint32_t> Vtg_X = Writes(REG_MASTER_VTG);
  ASSERT_GE(Vtg_X.size(), 13u);
  for (int Word_i = 0; Word_i < 12; Word_i++)
    EXPECT_EQ(static_cast<uint32_t>(SDI_GetVtcProg(SDI_VIDSTD_3G_1080p_25Hz, Word_i)), Vtg_X[Word_i]) << Word_i;
  EXPECT_EQ(INTEGER_CLOCK, Vtg_X[12]);
  EXPECT_EQ(MTG_START, Shadow(SHREG_GCMD) & MTG_START);
  // Black-burst pulse 100 (SD) in 3G samples, as the offset word.
  EXPECT_EQ(1100u, Writes(REG_OFFSET).back());
}

TEST_F(GenlockPlatform, RefusedTimingGeneratorStopSaysWhichStepFailed) {
  ASSERT_NO_FATAL_FAILURE(LockToPalBlackburst());
  // The first shadow-register request of a new standard stops the master
  // timing generator; the driver refuses it.
  constexpr uint32_t IOCTL_CODE_SHADOW_REGISTER = 0xc014db1b;
  ASSERT_TRUE(InjectFault(IOCTL_CODE_SHADOW_REGISTER, 0, SkelDrvProtocol_NS::DRV_STS_IO_ERROR, 1, Node(0)));
  EXPECT_EQ(ZEPERR_OPERATIONFAILED,
            ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_NTSC_487));
  EXPECT_NE(std::string::npos, ErrorText().find("mGenlockDrvIF_O.IGenlockDrvIF_SetupMasterVtg fails (")) << ErrorText();
  // Nothing was programmed: the generator still runs the PAL carrier.
  EXPECT_EQ(SDI_VIDSTD_3G_1080p_25Hz, mpGnlk->Genlock()->GetMtgVideoStd());
  EXPECT_EQ(MTG_START, Shadow(SHREG_GCMD) & MTG_START);
}

TEST_F(GenlockPlatform, LockStatusFollowsTheReference) {
  ASSERT_NO_FATAL_FAILURE(LockToPalBlackburst());
  struct Row {
    bool Present_B;
    SDI_VIDEOSTD Std_E;
    uint32_t Status_UL;
  } pRows_X[] = {{true, PAL, 0}, {false, PAL, 3}, {true, NTSC, 3}, {true, PAL, 0}};
  for (const Row &R_X : pRows_X) {
    ASSERT_TRUE(SetGenlockReference(Node(0), Reference(R_X.Present_B, R_X.Std_E, 9)));
    EXPECT_EQ(R_X.Status_UL, Get(ZEP_SDI_BP_GENLOCK_STATUS)) << R_X.Present_B << " " << R_X.Std_E;
  }
  // The reference's standard as the driver detects it.
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  ASSERT_TRUE(SetGenlockReference(Node(0), Reference(true, NTSC, 9)));
  EXPECT_EQ(0u, mpGnlk->Genlock()->DetectGenlockVideoStd(&Std_E, nullptr));
  EXPECT_EQ(NTSC, Std_E);
  ASSERT_TRUE(SetGenlockReference(Node(0), Reference(false, NTSC, 9)));
  EXPECT_EQ(13u, mpGnlk->Genlock()->DetectGenlockVideoStd(&Std_E, nullptr));
}

TEST_F(GenlockPlatform, OffsetReachesTheOffsetRegister) {
  ASSERT_NO_FATAL_FAILURE(LockToPalBlackburst());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_GENLOCK_OFFSET, 10)) << ErrorText();
  // The pulse and 10 PAL samples, in 3G samples.
  EXPECT_EQ(1210u, Writes(REG_OFFSET).back());
  EXPECT_EQ(10u, Get(ZEP_SDI_BP_GENLOCK_OFFSET));
}

TEST_F(GenlockPlatform, BlackburstOutputFormatAndEnable) {
  // A standard set while the output is disabled only is stored.
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL))
      << ErrorText();
  EXPECT_TRUE(Writes(REG_BB_VTG).empty());
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S259M_PAL), Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD));

  ASSERT_TRUE(PokeShadowRegister(Node(0), SHREG_BB_GCMD, BB_GENLOCK_ENABLE));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE,
                                                 ZEP_BLACKBURST_OUTPUT_SOURCE_FREERUN))
      << ErrorText();
  std::vector<uint32_t> Vtg_X = Writes(REG_BB_VTG);
  ASSERT_EQ(26u, Vtg_X.size());
  for (int Word_i = 0; Word_i < 12; Word_i++)
    EXPECT_EQ(static_cast<uint32_t>(SDI_GetVtcProg(PAL, Word_i)), Vtg_X[Word_i]) << Word_i;
  for (int Word_i = 12; Word_i < 17; Word_i++)
    EXPECT_EQ(static_cast<uint32_t>(SDI_GetVtcProg(PAL, Word_i)), Vtg_X[Word_i + 9]) << Word_i;
  // Free running, started; the offset: the SD output delay within the frame.
  EXPECT_EQ(BB_START, Shadow(SHREG_BB_GCMD));
  EXPECT_EQ(0x0E000000u | 0x00800000u | (864u * 625u - 8u), Writes(REG_BB_OFFSET).back());
  EXPECT_EQ(uint32_t(ZEP_BLACKBURST_OUTPUT_SOURCE_FREERUN), Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE,
                                                 ZEP_BLACKBURST_OUTPUT_SOURCE_GENLOCK))
      << ErrorText();
  EXPECT_EQ(BB_START | BB_GENLOCK_ENABLE, Shadow(SHREG_BB_GCMD));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE,
                                                 ZEP_BLACKBURST_OUTPUT_SOURCE_DISABLED))
      << ErrorText();
  EXPECT_EQ(BB_GENLOCK_ENABLE, Shadow(SHREG_BB_GCMD));

  ASSERT_TRUE(PokeRegister(Node(0), 0, REG_BB_STATUS, BB_LOCK_MASK));
  EXPECT_EQ(1u, Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_STATUS));
  ASSERT_TRUE(PokeRegister(Node(0), 0, REG_BB_STATUS, ~BB_LOCK_MASK));
  EXPECT_EQ(0u, Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_STATUS));

  // A standard the output cannot generate is refused and changes nothing.
  EXPECT_NE(ZEPERR_NOERROR,
            ZEP_SetBoardProperty(GnlkBoard(), ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_50Hz));
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S259M_PAL), Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD));
}

TEST_F(GenlockPlatform, BoardWithoutTheOutput) {
  ASSERT_NO_FATAL_FAILURE(OpenGenlockBoard([](CGenlockTestBoard &B) { B.mWithGenlockHardware_B = false; }));
  uint32_t Value_UL = 0xDEADBEEF;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(GnlkBoard(), ZEP_SDI_BOARD_CAP_BLACKBURST_OUTPUT, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  for (uint32_t Property_UL : {ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE, ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD,
                               ZEP_SDI_BP_BLACKBURST_OUTPUT_STATUS, ZEP_SDI_BP_BLACKBURST_OUTPUT_OFFSET}) {
    EXPECT_EQ(ZEPERR_BADARG, ZEP_GetBoardProperty(GnlkBoard(), Property_UL, &Value_UL)) << std::hex << Property_UL;
    if (Property_UL != ZEP_SDI_BP_BLACKBURST_OUTPUT_STATUS) {
      EXPECT_EQ(ZEPERR_BADARG, ZEP_SetBoardProperty(GnlkBoard(), Property_UL, 0)) << std::hex << Property_UL;
    }
  }
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(nullptr, mpGnlk->Blackburst());
  EXPECT_NE(std::string::npos, ErrorText().find("Component not found"));
  EXPECT_TRUE(Writes(REG_BB_VTG).empty());
}

} // namespace
