// Genlock components of the QuarlF models that have them, references a test
// plugs into simulated devices (black burst, multi-card sync), the
// black-burst output, multi-card sync on the master device and the phase of
// an input against the references, through the public calls where they
// exist.

#include "platforms/QuarlF/QuarlFTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiVideoStd.h"
#include "core/Components/GenlockComponent.h"
#include "core/Components/OutBlackburstComponent.h"
#include "sim/control/SimGenlockControl.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using SimGenlock_NS::SimGenlockReference;

constexpr uint32_t SHADOW_GCMD = 1;
constexpr uint32_t SOURCE_ID_BLACKBURST = 9, SOURCE_ID_MULTICARD_SYNC = 10;
constexpr uint32_t VIRTUAL_GENLOCK = 0x100, GENLOCK_BLACKBURST_OUTPUT = 0x10, BLACKBURST_OUTPUT = 0x2000000,
                   MULTICARD_SYNC = 0x8000000;
constexpr uint32_t RX_STATUS_0 = 0xB8, RX_PHASE_0 = 0xF8;
// A receiver locked to PAL (SD link, interlaced, 25 frames).
constexpr uint32_t RX_PAL = (7u << 26) | 1 | (5u << 11) | (9u << 16);

SimGenlockReference Reference(bool Present_B, SDI_VIDEOSTD Std_E, uint32_t SourceId_UL,
                              uint32_t Lock_UL = SimGenlock_NS::SIM_GENLOCK_LOCK_FOLLOW) {
  return SimGenlockReference{Present_B ? 1u : 0u, static_cast<uint32_t>(SDI2LMH_VideoStd(Std_E)),
                             static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(Std_E)), SourceId_UL, Lock_UL};
}

class QuarlFGenlockComponents : public QuarlFBoardTest {
protected:
  // One device of a board model, its genlock model given the QuarlF layout.
  void OpenOne(uint32_t Model_UL, uint32_t ExtraB_UL = 0, uint32_t ExtraA_UL = 0) {
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=" + std::to_string(Model_UL) + ":rx=4:tx=4", 1));
    ASSERT_NO_FATAL_FAILURE(Prepare(0, ExtraA_UL, ExtraB_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, Board());
  }
  // The two devices of a model-100 card; Master_UL answers 0 to property 368.
  void OpenPair(uint32_t Master_UL = 0, uint32_t ExtraB_UL = 0) {
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
    ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
    for (uint32_t k = 0; k < 2; ++k) {
      ASSERT_NO_FATAL_FAILURE(Prepare(k, 0, ExtraB_UL));
      ASSERT_TRUE(PokeProperty(Node(k), QUARLF_PROP_DEVICE_POSITION, k == Master_UL ? 0 : 1));
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, Board());
    ASSERT_EQ(2u, Board()->GetNbDrvIF());
  }
  void Prepare(uint32_t k, uint32_t ExtraA_UL, uint32_t ExtraB_UL) {
    ASSERT_TRUE(PokeProperty(Node(k), QUARLF_PROP_CAPABILITIES_A, SimQuarlF_NS::CAPABILITIES_A | ExtraA_UL));
    ASSERT_TRUE(PokeProperty(Node(k), QUARLF_PROP_CAPABILITIES_B, SimQuarlF_NS::CAPABILITIES_B | ExtraB_UL));
    ASSERT_TRUE(SetGenlockLayout(Node(k), SimQuarlF_NS::GenlockLayout()));
  }
  static bool Locked(uint32_t k) {
    bool Locked_B = false;
    EXPECT_TRUE(GenlockLocked(Node(k), &Locked_B));
    return Locked_B;
  }
  static uint32_t Shadow(uint32_t k) {
    uint32_t Value_UL = 0;
    EXPECT_TRUE(PeekShadowRegister(Node(k), SHADOW_GCMD, &Value_UL));
    return Value_UL;
  }
  static std::vector<uint32_t> Writes(uint32_t k, uint32_t Offset_UL) {
    std::vector<uint32_t> Words_X;
    EXPECT_TRUE(GenlockRegisterWrites(Node(k), 1, Offset_UL, &Words_X));
    return Words_X;
  }
  uint32_t Get(uint32_t Property_UL, uint32_t *pValue_UL) {
    return ZEP_GetBoardProperty(mBoard, Property_UL, pValue_UL);
  }
  uint32_t Set(uint32_t Property_UL, uint32_t Value_UL) { return ZEP_SetBoardProperty(mBoard, Property_UL, Value_UL); }
};

class QuarlFGenlockModels : public QuarlFGenlockComponents, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(QuarlFGenlockModels, ComponentsExistOnTheModelsThatHaveThem) {
  ASSERT_NO_FATAL_FAILURE(OpenOne(GetParam()));
  EXPECT_EQ(GetParam() != 7, Board()->GetComponentMap().Find<IGenlockComponent>(0) != nullptr);
  // Every model has its black-burst output.
  EXPECT_NE(nullptr, Board()->GetComponentMap().Find<IOutBlackburstComponent>(0));
}
INSTANTIATE_TEST_SUITE_P(Models, QuarlFGenlockModels, ::testing::Values(7u, 94u, 97u));

// On a card, the device holding the reference input locks to it and the
// other device is set back to its own clock.
TEST_F(QuarlFGenlockComponents, RxSourceLocksTheDeviceHoldingTheInput) {
  ASSERT_NO_FATAL_FAILURE(OpenPair());
  CQuarlFBoard *pBoard_X = Board();
  auto Components_X = pBoard_X->GetGenlockComponents(ZEP_GENLOCK_RX5, 0);
  ASSERT_EQ(1u, Components_X.Active.size());
  EXPECT_EQ(pBoard_X->GenlockComponentOfDevice(1), Components_X.Active[0].first);
  EXPECT_EQ(static_cast<uint32_t>(ZEP_GENLOCK_RX1), Components_X.Active[0].second);
  ASSERT_EQ(1u, Components_X.Idle.size());
  EXPECT_EQ(pBoard_X->GenlockComponentOfDevice(0), Components_X.Idle[0]);
  // Shared references go to both devices; the second black-burst input to none.
  EXPECT_EQ(2u, pBoard_X->GetGenlockComponents(ZEP_GENLOCK_MULTICARD_SYNC, 0).Active.size());
  EXPECT_TRUE(pBoard_X->GetGenlockComponents(ZEP_GENLOCK_BB1, 0).Empty());

  // RX5 carries 1080i 50 into device 1 (its local RX1).
  ASSERT_TRUE(SetGenlockReference(Node(1), Reference(true, SDI_VIDSTD_S274M_1080i_50Hz, 2)));
  ASSERT_TRUE(SetGenlockReference(Node(0), Reference(true, SDI_VIDSTD_S274M_1080i_50Hz, 2)));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_RX5, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0)) << ErrorText();
  EXPECT_TRUE(Locked(1));
  EXPECT_FALSE(Locked(0));
  uint32_t Source_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_GetGnlkSrc(&Source_UL, 0));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_GENLOCK_RX5), Source_UL);
  uint32_t Present_UL = 0, Mvtg_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_DetectGnlkSts(&Present_UL, &Mvtg_UL, 0));
  EXPECT_NE(0u, Mvtg_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, pBoard_X->SDI_DetectGnlkSts(nullptr, &Mvtg_UL, 0));
  // A source beyond the known ones touches no component.
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_SetGnlkSrc(22, 0));
  EXPECT_TRUE(Locked(1));
}

// The whole sequence on one component model through the public calls: the
// black-burst reference, its standard, the master timing generator, the
// offset, then what detection reports.
TEST_F(QuarlFGenlockComponents, GenlockSequenceOnAComponentModel) {
  ASSERT_NO_FATAL_FAILURE(OpenOne(94, VIRTUAL_GENLOCK));
  ASSERT_TRUE(ClearGenlockRegisterWrites(Node(0)));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL)) << ErrorText();
  EXPECT_FALSE(Locked(0));
  // The component finds no format on its input.
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, Board()->SDI_DetectGenlockVideoStd(&Value_UL, nullptr, 0));

  ASSERT_TRUE(SetGenlockReference(Node(0), Reference(true, SDI_VIDSTD_S259M_PAL, SOURCE_ID_BLACKBURST)));
  EXPECT_TRUE(Locked(0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardPropertyEx(mBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, 1, &Value_UL));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_S259M_PAL), Value_UL);
  ASSERT_EQ(ZEPERR_NOERROR, Get(ZEP_SDI_BP_GENLOCK_STATUS, &Value_UL));
  EXPECT_EQ(0u, Value_UL & 1) << "unlocked";

  // The master timing generator: reset, twelve timing words, the cross
  // word, then the payload identifiers; then the offset.
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0)) << ErrorText();
  const std::vector<uint32_t> Mvtg_X = Writes(0, SimQuarlF_NS::MVTG_PROGRAM);
  ASSERT_GE(Mvtg_X.size(), 13u);
  EXPECT_EQ(static_cast<uint32_t>(SDI_GetVtcProg(SDI_VIDSTD_3G_1080p_25Hz, 0)), Mvtg_X[0]);
  EXPECT_FALSE(Writes(0, SimQuarlF_NS::GENLOCK_OFFSET).empty());
  EXPECT_EQ(0u, Shadow(0) & 0x3C00) << "the clock-source field is the register path's";

  // The adjustable clock takes the increment itself, not a trim of it.
  ASSERT_TRUE(ClearGenlockRegisterWrites(Node(0)));
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_SetVirtualGnlkIncrement(193273528, 0)) << ErrorText();
  EXPECT_EQ(std::vector<uint32_t>{193273528u}, Writes(0, SimQuarlF_NS::VIRTUAL_GENLOCK));
}

// The genlock circuit checks its index against the board's number of
// circuits: the board's own query, so no line of the exported capability
// call shows inside the genlock standard setting's own.
TEST_F(QuarlFGenlockComponents, GenlockSettingsAskTheBoardWithoutCapabilityLines) {
  ASSERT_NO_FATAL_FAILURE(OpenOne(94, VIRTUAL_GENLOCK));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0)) << ErrorText();
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  const uint32_t Standard_UL = Set(ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Standard_UL) << ErrorText();
  EXPECT_NE(std::string::npos, Trace.find("--> Entering Id_UL=02000008h")) << Trace;
  EXPECT_EQ(std::string::npos, Trace.find("BoardCapability")) << Trace;
}

TEST_F(QuarlFGenlockComponents, RegisterModelDetectsWithoutComponents) {
  ASSERT_NO_FATAL_FAILURE(OpenOne(7));
  CQuarlFBoard *pBoard_X = Board();
  uint32_t Std_UL = 0, Divisor_UL = 7;
  // The adjustable local clock answers its rate family without asking.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_LOCAL_ADJUSTABLE, 0));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_DetectGenlockVideoStd(&Std_UL, &Divisor_UL, 0));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_S259M_PAL), Std_UL);
  EXPECT_EQ(0u, Divisor_UL);

  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_BB0, 0));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, pBoard_X->SDI_DetectGenlockVideoStd(&Std_UL, &Divisor_UL, 0));
  ASSERT_TRUE(SetGenlockReference(Node(0), Reference(true, SDI_VIDSTD_S274M_1080i_59Hz, SOURCE_ID_BLACKBURST)));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_DetectGenlockVideoStd(&Std_UL, &Divisor_UL, 0));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_S274M_1080i_60Hz), Std_UL);
  EXPECT_EQ(1u, Divisor_UL);
  uint32_t Present_UL = 0, Mvtg_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_DetectGnlkSts(&Present_UL, &Mvtg_UL, 0));
  EXPECT_NE(0u, Present_UL);
  // The black-burst detector shows the same input.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_GetBlackburstFormat(0, &Std_UL, &Divisor_UL));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_S274M_1080i_60Hz), Std_UL);
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_DetectGenlockVideoStd(&Std_UL, &Divisor_UL, 2));
}

TEST_F(QuarlFGenlockComponents, BlackBurstOutput) {
  ASSERT_NO_FATAL_FAILURE(OpenOne(7, BLACKBURST_OUTPUT | GENLOCK_BLACKBURST_OUTPUT, 1u << 25));
  // The genlock standard also reaches the output (it answered 6 before the
  // output existed).
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S259M_PAL, 0)) << ErrorText();
  ASSERT_TRUE(ClearGenlockRegisterWrites(Node(0)));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE, 1)) << ErrorText();
  EXPECT_FALSE(Writes(0, SimQuarlF_NS::BLACKBURST_TIMING).empty());
  EXPECT_NE(0u, Shadow(0) & 0x80000) << "the output runs";
  uint32_t Value_UL = 0xFF;
  ASSERT_EQ(ZEPERR_NOERROR, Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_STATUS, &Value_UL));
  EXPECT_EQ(0u, Value_UL) << "a free-running output is locked";
  ASSERT_EQ(ZEPERR_NOERROR, Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  ASSERT_EQ(ZEPERR_NOERROR, Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD, &Value_UL));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_S259M_PAL), Value_UL);

  // Locked to the genlock: unlocked until the genlock is.
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE, 3)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_STATUS, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  ASSERT_TRUE(SetGenlockReference(
      Node(0), Reference(true, SDI_VIDSTD_S259M_PAL, SOURCE_ID_BLACKBURST, SimGenlock_NS::SIM_GENLOCK_LOCK_FORCED_ON)));
  ASSERT_EQ(ZEPERR_NOERROR, Get(ZEP_SDI_BP_BLACKBURST_OUTPUT_STATUS, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(ZEPERR_BADARG, Board()->SDI_GetBlackburstOutputStatus(nullptr));
}

TEST_F(QuarlFGenlockComponents, GenlockedBlackBurstOutputAtAnotherRateGetsTheOutputToReferenceRatio) {
  // The clock word carries output rate : reference rate. A 24 Hz output
  // divides a 48 Hz reference; a 48 Hz output is never made from 24 Hz, so
  // only the first pair can be asked here (the output has no 48 Hz standard).
  struct Case {
    uint32_t Reference_UL, Output_UL, Clock_UL;
  };
  const uint32_t CROSS = 0x10000, INTEGER_CLOCK = 0x20000;
  ASSERT_NO_FATAL_FAILURE(OpenOne(7, BLACKBURST_OUTPUT | GENLOCK_BLACKBURST_OUTPUT, 1u << 25));
  for (const Case &C : {Case{ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_VIDEOSTD_S259M_PAL, CROSS | INTEGER_CLOCK | 0x0102},
                        Case{ZEP_VIDEOSTD_S2048M_2048p_48Hz, ZEP_VIDEOSTD_S274M_1080p_24Hz, CROSS | INTEGER_CLOCK | 0x0102},
                        Case{ZEP_VIDEOSTD_S259M_PAL, ZEP_VIDEOSTD_S274M_1080psf_25Hz, INTEGER_CLOCK}}) {
    SCOPED_TRACE(testing::Message() << C.Output_UL << " on " << C.Reference_UL);
    ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE, 0)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_SetGnlkVidStd(C.Reference_UL, 0)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD, C.Output_UL)) << ErrorText();
    ASSERT_TRUE(ClearGenlockRegisterWrites(Node(0)));
    ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE, 3)) << ErrorText();
    // Twelve timing words, then the clock word.
    const std::vector<uint32_t> Words_X = Writes(0, SimQuarlF_NS::BLACKBURST_TIMING);
    ASSERT_GT(Words_X.size(), 12u);
    EXPECT_EQ(C.Clock_UL, Words_X[12]);
  }
}

TEST_F(QuarlFGenlockComponents, GenlockedBlackBurstOutputNeedsItsCapability) {
  ASSERT_NO_FATAL_FAILURE(OpenOne(7, BLACKBURST_OUTPUT));
  const uint32_t Before_UL = Shadow(0);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, Board()->SDI_SetBlackburstOutputSrc(3));
  EXPECT_NE(
      std::string::npos,
      std::string(Trelvane::Dbg::GetErrorMessage()).find("Genlock blackburst output is not supported on this board."));
  EXPECT_EQ(Before_UL, Shadow(0));
  EXPECT_EQ(ZEPERR_NOERROR, Board()->SDI_SetBlackburstOutputSrc(1)) << ErrorText();
}

TEST_F(QuarlFGenlockComponents, MultiCardSyncOnTheMasterDevice) {
  // Node 1 reads position 0: the board's first device and its master.
  ASSERT_NO_FATAL_FAILURE(OpenPair(1, MULTICARD_SYNC));
  EXPECT_EQ(0u, Board()->GetMasterDeviceIndex());

  // The other device drives loop-back onto the link from the reset on.
  EXPECT_EQ(1u, Shadow(0) >> 7 & 3);
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_MULTICARD_SYNC_OUTPUT_SOURCE, 3)) << ErrorText();
  EXPECT_EQ(3u, Shadow(1) >> 7 & 3);
  EXPECT_EQ(1u, Shadow(0) >> 7 & 3);

  // The link's standard is what the master sees.
  uint32_t Std_UL = 0, Divisor_UL = 0;
  ASSERT_TRUE(SetGenlockReference(Node(0), Reference(true, SDI_VIDSTD_S274M_1080i_50Hz, SOURCE_ID_MULTICARD_SYNC)));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Get(ZEP_SDI_BP_MULTICARD_SYNC_STANDARD, &Std_UL));
  ASSERT_TRUE(SetGenlockReference(Node(1), Reference(true, SDI_VIDSTD_S274M_1080i_59Hz, SOURCE_ID_MULTICARD_SYNC)));
  ASSERT_EQ(ZEPERR_NOERROR, Get(ZEP_SDI_BP_MULTICARD_SYNC_STANDARD, &Std_UL)) << ErrorText();
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_S274M_1080i_60Hz), Std_UL);
  ASSERT_EQ(ZEPERR_NOERROR, Get(ZEP_SDI_BP_MULTICARD_SYNC_CLOCK_DIV, &Divisor_UL));
  EXPECT_EQ(1u, Divisor_UL);

  // Genlocked to the link, both devices of the card lock to it.
  ASSERT_TRUE(SetGenlockReference(Node(1), Reference(true, SDI_VIDSTD_S274M_1080i_50Hz, SOURCE_ID_MULTICARD_SYNC)));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_MULTICARD_SYNC)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz)) << ErrorText();
  EXPECT_TRUE(Locked(0));
  EXPECT_TRUE(Locked(1));
}

// PAL into RX0 (phase register 50) against a PAL reference whose genlock
// phase register holds 100: samples per frame 864 x 625, path delay 8.
struct PHASE_CASE {
  const char *pName_c;
  uint32_t Model_UL, Reference_UL, SourceId_UL;
  uint32_t Phase_UL;
};
class QuarlFReferencePhase : public QuarlFGenlockComponents, public ::testing::WithParamInterface<PHASE_CASE> {};

TEST_P(QuarlFReferencePhase, RxPhaseAgainstTheReference) {
  const PHASE_CASE &Case_X = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenOne(Case_X.Model_UL, VIRTUAL_GENLOCK));
  ASSERT_TRUE(PokeRegister(Node(0), 1, RX_STATUS_0, RX_PAL));
  ASSERT_TRUE(PokeRegister(Node(0), 1, RX_PHASE_0, 50));
  ASSERT_TRUE(PokeRegister(Node(0), 1, SimQuarlF_NS::GENLOCK_PHASE, 100));
  uint32_t Phase_UL = 0xDEAD;
  // No reference yet.
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Board()->SDI_RxGetPhase(Case_X.Reference_UL, 0, &Phase_UL));
  ASSERT_TRUE(SetGenlockReference(
      Node(0), Reference(true, SDI_VIDSTD_S259M_PAL, Case_X.SourceId_UL, SimGenlock_NS::SIM_GENLOCK_LOCK_FORCED_ON)));
  if (Case_X.Model_UL == 94) {
    // The component sees the reference only once it takes it as its source.
    EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Board()->SDI_RxGetPhase(Case_X.Reference_UL, 0, &Phase_UL));
    ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_SetGnlkSrc(ZEP_GENLOCK_BB0, 0)) << ErrorText();
  }
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_RxGetPhase(Case_X.Reference_UL, 0, &Phase_UL)) << ErrorText();
  EXPECT_EQ(Case_X.Phase_UL, Phase_UL);
  // A 1080i 59.94 input against the PAL reference.
  ASSERT_TRUE(PokeRegister(Node(0), 1, RX_STATUS_0, (7u << 26) | (6u << 11)));
  EXPECT_EQ(ZEPERR_INCOMPATIBLESYSTEM, Board()->SDI_RxGetPhase(Case_X.Reference_UL, 0, &Phase_UL));
}
INSTANTIATE_TEST_SUITE_P(References, QuarlFReferencePhase,
                         ::testing::Values(
                             // 101 + 540000 - 539988 (black-burst column) - 58
                             PHASE_CASE{"BlackBurstRegisterModel", 7, 0, SOURCE_ID_BLACKBURST, 55},
                             // 101 + 540000 - 864 (other column) - 58
                             PHASE_CASE{"MultiCardSyncRegisterModel", 7, 13, SOURCE_ID_MULTICARD_SYNC, 539179},
                             // 101 + 540000 - 539548 (the component models' black-burst column) - 58
                             PHASE_CASE{"BlackBurstComponentModel", 94, 0, SOURCE_ID_BLACKBURST, 495}),
                         [](const ::testing::TestParamInfo<PHASE_CASE> &Info_X) {
                           return std::string(Info_X.param.pName_c);
                         });

} // namespace
