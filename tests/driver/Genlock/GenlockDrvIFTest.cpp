// The genlock driver interfaces against a simulated board: conversions,
// timing-generator programming, offsets, virtual genlock, and both ways of
// selecting and reading the reference.

#include "Repository/Dbg/DbgMask.h"
#include "driver/Genlock/GenlockBoardTest.h"
#include "support/StderrCapture.h"

#include <algorithm>

using namespace Genlock_NS;
using namespace GenlockTest_NS;
using namespace SimControl_NS;
using namespace SimGenlock_NS;

namespace {

// The timing words, then the clock word, then the SMPTE words (up to the
// count, stopping at the first missing one).
std::vector<uint32_t> VtgWords(SDI_VIDEOSTD Timing_E, uint32_t Clock_UL, SDI_VIDEOSTD Smpte_E, SDI_SCENARIO Scenario_E,
                               uint32_t SmpteCount_UL) {
  std::vector<uint32_t> Words_X;
  for (int Word_i = 0; Word_i < 12; Word_i++)
    Words_X.push_back(static_cast<uint32_t>(SDI_GetVtcProg(Timing_E, Word_i)));
  // This is index 12. The channel test splits its expected list at index 13, just after this word,
  // so the twelve timing words and the one clock word must stay ahead of the SMPTE words.
  Words_X.push_back(Clock_UL);
  for (uint32_t Link_UL = 0; Link_UL < SmpteCount_UL; Link_UL++) {
    uint32_t Word_UL = SDI_VideoStd2SmpteStd({Smpte_E, 0, Scenario_E, Link_UL, SDI_TRANSCHARA_SDR,
                                              SDI_COLORIMETRY_REC709, SDI_SIGNALPACKING_YUV422_10, 0},
                                             nullptr, nullptr);
    if (Word_UL == SDI_SMPTE_NO_PAYLOAD)
      break;
    Words_X.push_back(Word_UL);
  }
  return Words_X;
}

TEST(GenlockConversions, SourcesIdentifiersAndDivisors) {
  // Clock source 0 to 17 to the controller's identifier.
  const uint32_t pId_UL[] = {0, 15, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 10, 0};
  // The index is the clock source and the entry the identifier. Entries 14 and 15 both hold 9, so
  // the two black bursts share one identifier and the way back cannot tell them apart.
  for (uint32_t Source_UL = 0; Source_UL < 18; Source_UL++)
    EXPECT_EQ(pId_UL[Source_UL], GenlockClockSourceToVideoSourceID(Source_UL)) << Source_UL;
  // A value far past the table must fall back to 0, as the unmapped sources 6 to 13 do.
  EXPECT_EQ(0u, GenlockClockSourceToVideoSourceID(0xFFFFFFFF));
  // And back: black burst 1 reads back as black burst 0.
  const struct {
    uint32_t Id_UL;
    GENLOCK_CLOCK_SOURCE Source_E;
    // -1 marks an identifier that is no receiver. Receiver identifiers count from 1 and channels
    // from 0, so identifier 1 gives channel 0 and 4 gives channel 3.
    int Channel_i;
  } pRows_X[] = {{0, GENLOCK_CLOCK_SOURCE_LOCAL, -1},  {1, GENLOCK_CLOCK_SOURCE_RX0, 0},
                 {4, static_cast<GENLOCK_CLOCK_SOURCE>(5), 3}, {5, GENLOCK_CLOCK_SOURCE_LOCAL, -1},
                 {9, GENLOCK_CLOCK_SOURCE_BB0, -1},    {10, GENLOCK_CLOCK_SOURCE_MULTICARD_SYNC, -1},
                 {15, GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE, -1}, {16, GENLOCK_CLOCK_SOURCE_LOCAL, -1}};
  for (const auto &Row_X : pRows_X) {
    EXPECT_EQ(Row_X.Source_E, GenlockVideoSourceIDtoClockSource(Row_X.Id_UL)) << Row_X.Id_UL;
    EXPECT_EQ(Row_X.Channel_i, GnlkVideoSourceID2ChannelIdx(Row_X.Id_UL)) << Row_X.Id_UL;
    // The expected flag is derived from the row's channel, so the two helpers are held to the same
    // idea of what a receiver is.
    EXPECT_EQ(Row_X.Channel_i >= 0 ? 1 : 0, IsGnlkVideoSourceID_RXChannel(Row_X.Id_UL)) << Row_X.Id_UL;
  }
  // The values sit on both sides of the edges: 7 is divided and 6 is not, 63 is and 62 is not, 91
  // is and 92 is not. Numbers outside the list, such as -1, fall to divisor 1.
  for (int Std_i : {7, 8, 11, 13, 20, 41, 63, 64, 65, 91})
    EXPECT_EQ(GENLOCK_CLOCK_DIVISOR_1001, GetGenlockClockDivFromSDIVidStd(static_cast<SDI_VIDEOSTD>(Std_i))) << Std_i;
  for (int Std_i : {-1, 0, 6, 12, 19, 21, 62, 92, 93})
    EXPECT_EQ(GENLOCK_CLOCK_DIVISOR_1, GetGenlockClockDivFromSDIVidStd(static_cast<SDI_VIDEOSTD>(Std_i))) << Std_i;
}

// Builds both variants over the same driver interface, registers and controller access, so a test
// can set something through one and look at it, or undo it, through the other. Tests read results
// back from the board and not from the interfaces.
class GenlockDrvIF : public CGenlockBoardTest {
protected:
  void SetUp() override {
    // A fatal failure in the base leaves SetUp here, before the next line dereferences mpDrvIF_X.
    ASSERT_NO_FATAL_FAILURE(CGenlockBoardTest::SetUp());
    CGenlockParams P_X = GenlockParams(*mpDrvIF_X);
    mpRegister_X = std::make_unique<CGenlockByRegisterDrvIF>(*mpDrvIF_X, P_X.Gcmd_X, P_X.Gsts_X, P_X.Vtg_X, P_X.Vg_X,
                                                             P_X.Offset_X, *mpScp_X);
    mpScpDrvIF_X = std::make_unique<CGenlockBySCPDrvIF>(*mpDrvIF_X, P_X.Gcmd_X, P_X.Gsts_X, P_X.Vtg_X, P_X.Vg_X,
                                                        P_X.Offset_X, *mpScp_X, mSdi_X, P_X.Gsts2_X);
  }
  void TearDown() override {
    // Both interfaces were built on the base's *mpDrvIF_X and *mpScp_X, so they are destroyed
    // before the base tears down.
    mpRegister_X.reset();
    mpScpDrvIF_X.reset();
    CGenlockBoardTest::TearDown();
  }
  // Needs room for three words: the source identifier, the format and the automatic-format flag,
  // in that order. A failed ASSERT here returns from this helper alone; the calling test goes on
  // with the old words.
  void UserConfig(uint32_t *pConfig_UL) { ASSERT_EQ(0u, mpScp_X->GenlockGetUserConfig(pConfig_UL, pConfig_UL + 1, pConfig_UL + 2)); }

  // Starts with no inputs, so a status request for a channel answers 3 until a test fills the map.
  // It is declared before the interface that is built on it and therefore outlives it.
  CFakeSdiDrvIF mSdi_X;
  std::unique_ptr<CGenlockByRegisterDrvIF> mpRegister_X;
  std::unique_ptr<CGenlockBySCPDrvIF> mpScpDrvIF_X;
};

TEST_F(GenlockDrvIF, MasterVtgProgramsTimingClockAndSmpteWordsAndRestarts) {
  struct Row {
    SDI_VIDEOSTD Std_E, Ref_E;
    GENLOCK_CLOCK_DIVISOR Divisor_E;
    // The expected thirteenth word: the integer bit, plus the cross-genlock pattern and ratio
    // where the rates differ. The ratio has the output in bits 8 to 15 and the reference in bits 0
    // to 7, so the PAL row gives 0x80010201.
    uint32_t Clock_UL;
    SDI_VIDEOSTD Smpte_E;
    SDI_SCENARIO Scenario_E;
  } pRows_X[] = {
      // Same rate family: no cross-genlock; the x1 clock family.
      {SDI_VIDSTD_S274M_1080p_50Hz, SDI_VIDSTD_S274M_1080p_50Hz, GENLOCK_CLOCK_DIVISOR_1, INTEGER_CLOCK,
       SDI_VIDSTD_S274M_1080p_50Hz, SDI_SCENARIO_SINGLE_LINK_HD},
      // 1080p 50 against a PAL reference: the output runs at twice the
      // reference's rate, cross-genlocked 2:1.
      {SDI_VIDSTD_S274M_1080p_50Hz, static_cast<SDI_VIDEOSTD>(6), GENLOCK_CLOCK_DIVISOR_1,
       CROSS_PATTERN | 0x0201 | INTEGER_CLOCK, SDI_VIDSTD_S274M_1080p_50Hz, SDI_SCENARIO_SINGLE_LINK_HD},
      // A 3G-carried standard announces 1080p 50 level A; 1/1.001 without integer bit.
      {SDI_VIDSTD_3G_1080p_30Hz, SDI_VIDSTD_3G_1080p_30Hz, GENLOCK_CLOCK_DIVISOR_1001, 0,
       SDI_VIDSTD_S274M_1080p_50Hz, SDI_SCENARIO_SINGLE_LINK_3GA},
      // NTSC keeps the integer bit whatever the divisor.
      {static_cast<SDI_VIDEOSTD>(7), static_cast<SDI_VIDEOSTD>(7), GENLOCK_CLOCK_DIVISOR_1001, INTEGER_CLOCK,
       static_cast<SDI_VIDEOSTD>(7), SDI_SCENARIO_SINGLE_LINK_HD},
  };
  for (const Row &Row_X : pRows_X) {
    // Recorded writes add up on the board, so they are cleared per row; otherwise the comparison
    // below would also see the previous row's words.
    ASSERT_TRUE(ClearGenlockRegisterWrites(mNode));
    // Starts from 5, generator running and activation set. The expected history is then 4
    // (stopped), 6 (reset set), 4 (reset cleared), 5 (running), with the activation bit 4 present
    // in each value.
    ASSERT_TRUE(PokeShadowRegister(mNode, SHREG_GCMD, MTG_START | ACTIVATION));
    mpDrvIF_X->Recorder().Clear();
    mpDrvIF_X->SetLowLevelAccessesRecording(1);
    EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetupMasterVtg(0, Row_X.Std_E, Row_X.Ref_E, Row_X.Divisor_E)) << Row_X.Std_E;
    mpDrvIF_X->SetLowLevelAccessesRecording(0);
    // At most four SMPTE words follow the clock word; the list is shorter when a link has no
    // payload, since VtgWords stops there.
    EXPECT_EQ(VtgWords(Row_X.Std_E, Row_X.Clock_UL, Row_X.Smpte_E, Row_X.Scenario_E, 4), Writes(REG_MASTER_VTG))
        << Row_X.Std_E;
    // Stopped, reset pulsed set-then-clear, started again; other bits kept.
    EXPECT_EQ((std::vector<uint32_t>{ACTIVATION, ACTIVATION | VTG_RESET, ACTIVATION, ACTIVATION | MTG_START}),
              ShadowHistory(SHREG_GCMD))
        << Row_X.Std_E;
  }
}

TEST_F(GenlockDrvIF, MasterVtgWithoutCrossGenlockParametersGives11) {
  // 1080p 50 against a 24 Hz reference has no ratio.
  ASSERT_TRUE(PokeShadowRegister(mNode, SHREG_GCMD, MTG_START));
  // The ratio lookup fails midway through the setup, with the generator already stopped and the
  // timing words already written. That makes the restart on the error path matter.
  EXPECT_EQ(11u, mpRegister_X->IGenlockDrvIF_SetupMasterVtg(0, SDI_VIDSTD_S274M_1080p_50Hz,
                                                            static_cast<SDI_VIDEOSTD>(12), GENLOCK_CLOCK_DIVISOR_1));
  // Twelve writes are the timing words alone: no clock word and no SMPTE word goes out once the
  // ratio is missing.
  EXPECT_EQ(12u, Writes(REG_MASTER_VTG).size());
  // The generator is not left stopped.
  EXPECT_EQ(MTG_START, Shadow(SHREG_GCMD) & MTG_START);
}

TEST_F(GenlockDrvIF, ChannelVtgUsesHalfRatePsfTimingOnDualLinksAndNoCrossGenlock) {
  struct Row {
    SDI_VIDEOSTD Std_E;
    SDI_SCENARIO Scenario_E;
  } pRows_X[] = {{SDI_VIDSTD_S274M_1080p_50Hz, SDI_SCENARIO_SINGLE_LINK_3GA},
                 {SDI_VIDSTD_S274M_1080p_50Hz, SDI_SCENARIO_DUAL_LINK_HD},
                 {SDI_VIDSTD_S274M_1080p_59Hz, SDI_SCENARIO_DUAL_LINK_HD}};
  for (const Row &Row_X : pRows_X) {
    ASSERT_TRUE(ClearGenlockRegisterWrites(mNode));
    // The reset bit starts set, so that the recorded pair 0, 0x10 shows a real clear followed by a
    // set. This is the reverse of the master generator's pulse, which ends with its bit clear.
    ASSERT_TRUE(PokeShadowRegister(mNode, SHREG_CHANNEL, CHANNEL_VTG_RESET));
    mpDrvIF_X->Recorder().Clear();
    mpDrvIF_X->SetLowLevelAccessesRecording(1);
    // No reference standard and no divisor are handed over, unlike the master setup. The clock
    // word has to come from the standard and the scenario alone.
    SetupChannelVtgParamsIn In_X{SHREG_CHANNEL, mpDrvIF_X->Register_Factory(0, REG_CHANNEL_VTG), 2, Row_X.Std_E,
                                 Row_X.Scenario_E, static_cast<_CORE_DATA_FORMAT>(0), SDI_TRANSCHARA_SDR,
                                 SDI_COLORIMETRY_REC709, SDI_SIGNALPACKING_YUV422_10};
    EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetupChannelVtg(In_X));
    mpDrvIF_X->SetLowLevelAccessesRecording(0);
    bool Dual_B = SDI_IsDualLinkScenario(Row_X.Scenario_E) != 0;
    SDI_VIDEOSTD Timing_E = Dual_B ? SDI_VideoStdToHalfRatePsf(Row_X.Std_E) : Row_X.Std_E;
    // Guards the table itself: a dual-link row must change the standard and a single-link row must
    // not. Without this, a conversion that returned its input would let the dual-link rows pass
    // while proving nothing.
    ASSERT_NE(Dual_B, Timing_E == Row_X.Std_E);
    // The 1/1.001 question is asked of the full-rate standard with its scenario, not of the
    // half-rate timing standard used for the first twelve words.
    bool Divided_B = SDI_GetVidStdCharacteristicsWithScenario(Row_X.Std_E, static_cast<_CORE_DATA_FORMAT>(0),
                                                              Row_X.Scenario_E)->Clock1001_B != 0;
    // The timing words come from Timing_E but the SMPTE words from the row's own standard, so a
    // dual link runs at half rate while still announcing the full-rate format. The clock word is 0
    // or 0x80000000, with no cross pattern.
    std::vector<uint32_t> Pass_X = VtgWords(Timing_E, Divided_B ? 0u : uint32_t(INTEGER_CLOCK), Row_X.Std_E, Row_X.Scenario_E, 4);
    // The second pass repeats from index 13, past the timing and clock words. With n SMPTE words
    // the register therefore receives 13 + 2n writes.
    std::vector<uint32_t> Expected_X = Pass_X;
    // Two SMPTE passes.
    Expected_X.insert(Expected_X.end(), Pass_X.begin() + 13, Pass_X.end());
    EXPECT_EQ(Expected_X, Writes(REG_CHANNEL_VTG)) << Row_X.Std_E << " " << Row_X.Scenario_E;
    // The channel's reset is pulsed clear-then-set.
    EXPECT_EQ((std::vector<uint32_t>{0, CHANNEL_VTG_RESET}), ShadowHistory(SHREG_CHANNEL));
  }
}

TEST_F(GenlockDrvIF, OffsetsAddressTheirWords) {
  // The selector goes into bits 24 to 27 and the value below it, giving 0x01001234. Unlike the
  // output offsets that follow, this word carries no 0x00800000 bit for a non-zero value.
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetGenlockOffset(1, 0x1234));
  EXPECT_EQ((std::vector<uint32_t>{0x01001234}), Writes(REG_OFFSET));

  ASSERT_TRUE(ClearGenlockRegisterWrites(mNode));
  // Outputs 1, 3 and 5, then their enable word (selector 0xF).
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetTxOffset(1, 3, 2, 0x77));
  // The arguments are first output 1, count 3, step 2. Output n uses selector n + 1, hence 2, 4
  // and 6, and 0x00800000 marks the non-zero offset. The enable word has one bit per output: bits
  // 1, 3 and 5 make 0x2A.
  EXPECT_EQ((std::vector<uint32_t>{0x02800077, 0x04800077, 0x06800077, 0x0F00002A}), Writes(REG_OFFSET));

  ASSERT_TRUE(ClearGenlockRegisterWrites(mNode));
  // A zero offset carries no non-zero bit; no output leaves no enable bit.
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetTxOffset(0, 1, 1, 0));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetTxOffset(4, 0, 1, 5));
  // Output 0 gives selector 1 with an empty value, then enable bit 0. The call with a count of 0
  // writes no offset word, yet it still writes the enable word, here with no bit set.
  EXPECT_EQ((std::vector<uint32_t>{0x01000000, 0x0F000001, 0x0F000000}), Writes(REG_OFFSET));
}

TEST_F(GenlockDrvIF, VirtualGenlockSpansMinimumToMaximum) {
  struct Row {
    // The low 16 bits are scaled over the range 1000 to 3000 as 1000 + increment * 2000 / 65535,
    // truncated. Dividing by 65535 lets 0xFFFF reach 3000; dividing by 65536 would stop at 2999.
    uint32_t Increment_UL;
    GENLOCK_CLOCK_DIVISOR Divisor_E;
    // The scaled value sits from bit 4 and the divisor code from bit 28, 1 for divisor 1 and 2 for
    // 1/1.001. The first row is thus 0x10003E80 and the second 0x2000BB80.
    uint32_t Word_UL;
  } pRows_X[] = {
      {0, GENLOCK_CLOCK_DIVISOR_1, (1000u << 4) | 0x10000000},
      {0xFFFF, GENLOCK_CLOCK_DIVISOR_1001, (3000u << 4) | 0x20000000},
      {0x1FFFF, GENLOCK_CLOCK_DIVISOR_1, (3000u << 4) | 0x10000000}, // bits above 16 ignored
      {0x8000, GENLOCK_CLOCK_DIVISOR_1, (2000u << 4) | 0x10000000},  // 1000 + trunc(1000.015...)
  };
  // Grows over the whole test, because the recorded writes are not cleared between the rows; the
  // comparison after the disable call checks all five words in order.
  std::vector<uint32_t> Expected_X;
  for (const Row &Row_X : pRows_X) {
    EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetVirtualGenlockIncrement(0, Row_X.Increment_UL, Row_X.Divisor_E));
    Expected_X.push_back(Row_X.Word_UL);
  }
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_DisableVirtualGenlock(0, GENLOCK_CLOCK_DIVISOR_1001));
  // Disabling still writes a word: the increment field becomes 0, below the 1000 that an enabled
  // increment of 0 gives, and the divisor code stays in place.
  Expected_X.push_back(0x20000000);
  EXPECT_EQ(Expected_X, Writes(REG_VIRTUAL_GENLOCK));

  // A board without the register: nothing happens.
  CGenlockParams P_X = GenlockParams(*mpDrvIF_X);
  // P_X is a local copy of the parameters, so the fixture's own interfaces keep their register.
  P_X.Vg_X.pVirtualGenlock_X = nullptr;
  CGenlockByRegisterDrvIF NoVg_X(*mpDrvIF_X, P_X.Gcmd_X, P_X.Gsts_X, P_X.Vtg_X, P_X.Vg_X, P_X.Offset_X, *mpScp_X);
  EXPECT_EQ(0u, NoVg_X.IGenlockDrvIF_SetVirtualGenlockIncrement(0, 5, GENLOCK_CLOCK_DIVISOR_1));
  EXPECT_EQ(0u, NoVg_X.IGenlockDrvIF_DisableVirtualGenlock(0, GENLOCK_CLOCK_DIVISOR_1));
  // Both calls answered 0, but the count is still the five writes made before them.
  EXPECT_EQ(Expected_X.size(), Writes(REG_VIRTUAL_GENLOCK).size());
}

TEST_F(GenlockDrvIF, ActivationBit) {
  ASSERT_TRUE(PokeShadowRegister(mNode, SHREG_GCMD, MTG_START));
  // Set through the controller variant and cleared through the register variant: both reach the
  // same shadow register, and the start bit survives both changes (1, then 5, then 1).
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GenlockActivate(0, 1));
  EXPECT_EQ(MTG_START | ACTIVATION, Shadow(SHREG_GCMD));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GenlockActivate(0, 0));
  EXPECT_EQ(MTG_START, Shadow(SHREG_GCMD));
}

// The reference and standard choices are information lines; the offsets
// write none.
TEST_F(GenlockDrvIF, ReferenceChoicesAreInformationLines) {
  // The mask is global and must be back at 0 before the test ends. The checks up to that point are
  // EXPECTs, which do not leave the function, so a failing call cannot skip the reset.
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Trace_O;
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_BB0));
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_RX0));
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GenlockEnable(0, 1, SDI_VIDSTD_S274M_1080p_50Hz,
                                                          SDI_VIDSTD_S274M_1080p_50Hz, 0));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetTxOffset(1, 3, 2, 0x77));
  const std::string Text = Trace_O.Take();
  GL_DbgMask_UL = 0;
  // The numbers are the raw enumerators in hexadecimal: black burst 0 is source 14, printed as
  // 0eh, and RX0 is source 2. The standard 15h below is 21.
  EXPECT_NE(std::string::npos, Text.find("==INFO: Genlock0Source:0000000eh\n")) << Text;
  EXPECT_NE(std::string::npos, Text.find("==INFO: Genlock0Source:00000002h\n")) << Text;
  EXPECT_NE(std::string::npos, Text.find("==INFO: Genlock0 VideoStd:00000015h\n")) << Text;
  // Four calls but three lines, which shows that the output offset added none.
  EXPECT_EQ(3, std::count(Text.begin(), Text.end(), '\n')) << Text;
}

// ---- Register variant ------------------------------------------------------------------------

TEST_F(GenlockDrvIF, RegisterVariantSelectsTheSourceInItsField) {
  // The source field, bits 8 to 11, starts at 0 with set bits on both sides of it, so a write that
  // spills out of the field or clears a neighbour shows up.
  ASSERT_TRUE(PokeShadowRegister(mNode, SHREG_GCMD, 0xF000F0FF));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_BB0));
  EXPECT_EQ(0xF000F9FFu, Shadow(SHREG_GCMD));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_RX0));
  // Going from 9 to 3 proves that the field is cleared before the new code is put in; a plain OR
  // would leave 0xB.
  EXPECT_EQ(0xF000F3FFu, Shadow(SHREG_GCMD));
  // A source the board does not have: 3, register untouched.
  EXPECT_EQ(3u, mpRegister_X->IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_BB1));
  EXPECT_EQ(0xF000F3FFu, Shadow(SHREG_GCMD));
  // An empty map knows no source.
  mpRegister_X->InitGenlockSources({});
  EXPECT_EQ(3u, mpRegister_X->IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_LOCAL));
  EXPECT_EQ(0xF000F3FFu, Shadow(SHREG_GCMD));
}

TEST_F(GenlockDrvIF, RegisterVariantLockFollowsTheReference) {
  const SDI_VIDEOSTD Pal_E = static_cast<SDI_VIDEOSTD>(6), Ntsc_E = static_cast<SDI_VIDEOSTD>(7);
  // 9 is a value the status calls do not return, so an output left unwritten is noticed.
  uint32_t Reference_UL = 9, Locked_UL = 9;
  // Starts as a valid standard, so the SDI_VIDSTD_INVALID expected below must have been written by
  // the call.
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_S274M_1080p_50Hz;
  // Absent: nothing present, no format asked from the controller.
  ASSERT_TRUE(SetGenlockReference(mNode, Reference(false, Pal_E, 9)));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GenlockEnable(0, 1, Pal_E, Pal_E, 0));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, &Locked_UL));
  EXPECT_EQ(0u, Reference_UL);
  EXPECT_EQ(0u, Locked_UL);
  // Clears the log after the enable call above, so the count that follows covers the format query
  // alone. Presence is settled first, and an absent reference costs no controller request.
  ClearRequestLog();
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockInputFormat(0, &Std_E));
  EXPECT_EQ(SDI_VIDSTD_INVALID, Std_E);
  EXPECT_EQ(0u, CountRequests(SkelDrvProtocol_NS::IOCTL_MAILBOX));

  // Present and asked for: locked (the raw masked bits).
  ASSERT_TRUE(SetGenlockReference(mNode, Reference(true, Pal_E, 9)));
  // The enable call was made while the reference was absent. Its standard is kept, so the lock
  // appears as soon as a matching reference does, without a second enable.
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, &Locked_UL));
  EXPECT_EQ(PRESENT_MASK, Reference_UL);
  // The masked bit is returned as it is, 2 and not 1. The controller variant reports 0 or 1
  // instead, so callers may test for non-zero but not compare with 1.
  EXPECT_EQ(LOCKED_MASK, Locked_UL);
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockInputFormat(0, &Std_E));
  EXPECT_EQ(Pal_E, Std_E);

  // Present in another standard than the one asked for: not locked.
  ASSERT_TRUE(SetGenlockReference(mNode, Reference(true, Ntsc_E, 9)));
  // Either output may be null, and the other one is still filled.
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, nullptr));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockStatus(0, nullptr, &Locked_UL));
  EXPECT_EQ(PRESENT_MASK, Reference_UL);
  EXPECT_EQ(0u, Locked_UL);
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockInputFormat(0, &Std_E));
  EXPECT_EQ(Ntsc_E, Std_E);
  // Asked for its standard: locked; disabled: not.
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GenlockEnable(0, 1, Ntsc_E, Ntsc_E, 0));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockStatus(0, nullptr, &Locked_UL));
  EXPECT_EQ(LOCKED_MASK, Locked_UL);
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GenlockEnable(0, 0, Ntsc_E, Ntsc_E, 0));
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockStatus(0, nullptr, &Locked_UL));
  EXPECT_EQ(0u, Locked_UL);
  // A lock forced by the test overrides.
  ASSERT_TRUE(SetGenlockReference(mNode, Reference(false, Ntsc_E, 9, SIM_GENLOCK_LOCK_FORCED_ON)));
  // Presence and lock are two independent bits of the status word: the lock is reported although
  // no reference is present.
  EXPECT_EQ(0u, mpRegister_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, &Locked_UL));
  EXPECT_EQ(0u, Reference_UL);
  EXPECT_EQ(LOCKED_MASK, Locked_UL);
}

TEST_F(GenlockDrvIF, RegisterVariantRefusals) {
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  ClearRequestLog();
  // A reference standard the genlock chip has no code for is not sent.
  EXPECT_EQ(3u, mpRegister_X->IGenlockDrvIF_GenlockEnable(0, 1, SDI_VIDSTD_INVALID, SDI_VIDSTD_INVALID, 0));
  EXPECT_EQ(3u, mpRegister_X->IGenlockDrvIF_GetGenlockInputFormat(0, nullptr));
  EXPECT_EQ(0u, CountRequests(SkelDrvProtocol_NS::IOCTL_MAILBOX));
  // The user configuration belongs to the controller variant; here both the read and the write
  // answer 7.
  EXPECT_EQ(7u, mpRegister_X->IGenlockDrvIF_GenlockGetUserConfig(nullptr, nullptr, &Std_E, nullptr));
  EXPECT_EQ(7u, mpRegister_X->IGenlockDrvIF_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR_1, GENLOCK_CLOCK_SOURCE_BB0,
                                                                 Std_E, 0));
  // A controller failure is passed on.
  ASSERT_TRUE(SetGenlockReference(mNode, Reference(true, static_cast<SDI_VIDEOSTD>(6), 9)));
  ASSERT_TRUE(InjectFault(SkelDrvProtocol_NS::IOCTL_MAILBOX, 0, 10, 1));
  EXPECT_EQ(10u, mpRegister_X->IGenlockDrvIF_GetGenlockInputFormat(0, &Std_E));
}

// ---- Controller variant ----------------------------------------------------------------------

TEST_F(GenlockDrvIF, ControllerVariantWritesTheUserConfiguration) {
  uint32_t pConfig_UL[3] = {};
  // Starts with format 7 and the automatic format on, so that a kept format and a cleared flag can
  // both be told from zeroed words.
  ASSERT_EQ(0u, mpScp_X->GenlockSetUserConfig(0, 7, 1));
  struct Row {
    GENLOCK_CLOCK_SOURCE Source_E;
    // The identifiers follow the conversion table tested above: sources 7 and 40 have no entry of
    // their own and select identifier 0, without an error.
    uint32_t Id_UL;
  } pRows_X[] = {{GENLOCK_CLOCK_SOURCE_BB1, 9}, {static_cast<GENLOCK_CLOCK_SOURCE>(7), 0},
                 {GENLOCK_CLOCK_SOURCE_RX0, 1}, {static_cast<GENLOCK_CLOCK_SOURCE>(40), 0}};
  for (const Row &Row_X : pRows_X) {
    EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_SetGenlockClockSource(0, Row_X.Source_E));
    UserConfig(pConfig_UL);
    // The format is kept, the automatic format cleared.
    EXPECT_EQ((std::vector<uint32_t>{Row_X.Id_UL, 7, 0}), std::vector<uint32_t>(pConfig_UL, pConfig_UL + 3));
  }
  ClearRequestLog();
  // With the enable argument 0 the call succeeds and sends nothing, so the stored configuration
  // stays as it was.
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GenlockEnable(0, 0, SDI_VIDSTD_S274M_1080p_50Hz,
                                                          SDI_VIDSTD_S274M_1080p_50Hz, 1));
  EXPECT_EQ(0u, CountRequests(SkelDrvProtocol_NS::IOCTL_MAILBOX));
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GenlockEnable(0, 1, SDI_VIDSTD_S274M_1080p_50Hz,
                                                          SDI_VIDSTD_S274M_1080p_50Hz, 1));
  UserConfig(pConfig_UL);
  // The source identifier 0 is what the last row, source 40, left behind; enabling replaces the
  // format and keeps the source. The format is stored in the controller's code, not as the SDI
  // standard number.
  EXPECT_EQ((std::vector<uint32_t>{0, static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(SDI_VIDSTD_S274M_1080p_50Hz)), 0}),
            std::vector<uint32_t>(pConfig_UL, pConfig_UL + 3));

  // Set and read back: black burst 1 reads back as black burst 0, with the
  // divisor of the standard.
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR_1, GENLOCK_CLOCK_SOURCE_BB1,
                                                                 static_cast<SDI_VIDEOSTD>(7), 5));
  GENLOCK_CLOCK_DIVISOR Divisor_E = GENLOCK_CLOCK_DIVISOR_INVALID;
  GENLOCK_CLOCK_SOURCE Source_E = GENLOCK_CLOCK_SOURCE_LOCAL;
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  uint32_t Value_UL = 0;
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GenlockGetUserConfig(&Divisor_E, &Source_E, &Std_E, &Value_UL));
  EXPECT_EQ(GENLOCK_CLOCK_SOURCE_BB0, Source_E);
  EXPECT_EQ(7, Std_E);
  EXPECT_EQ(GENLOCK_CLOCK_DIVISOR_1001, Divisor_E);
  EXPECT_EQ(5u, Value_UL);
  // Every output is optional, so a caller can ask for just the values it needs.
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GenlockGetUserConfig(nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(InjectFault(SkelDrvProtocol_NS::IOCTL_MAILBOX, 0, 10, 1));
  EXPECT_EQ(10u, mpScpDrvIF_X->IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_BB0));
}

TEST_F(GenlockDrvIF, ControllerVariantStatusFollowsTheReference) {
  const SDI_VIDEOSTD Pal_E = static_cast<SDI_VIDEOSTD>(6), Std1080i_E = static_cast<SDI_VIDEOSTD>(0);
  uint32_t Reference_UL = 9, Locked_UL = 9;
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  // Black burst 0 is stored as identifier 9, the same source number the references below carry.
  ASSERT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_BB0));

  // Black burst absent: no reference, no format.
  ASSERT_TRUE(SetGenlockReference(mNode, Reference(false, Pal_E, 9)));
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, &Locked_UL));
  EXPECT_EQ((std::vector<uint32_t>{0, 0}), (std::vector<uint32_t>{Reference_UL, Locked_UL}));
  // Present, the genlock set for another standard: reference, not locked,
  // and the format it detects.
  ASSERT_TRUE(SetGenlockReference(mNode, Reference(true, Pal_E, 9)));
  // The genlock is set for standard 0 while the board detects standard 6, which gives a reference
  // without a lock.
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GenlockEnable(0, 1, Std1080i_E, Std1080i_E, 0));
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, &Locked_UL));
  EXPECT_EQ((std::vector<uint32_t>{1, 0}), (std::vector<uint32_t>{Reference_UL, Locked_UL}));
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockInputFormat(0, &Std_E));
  EXPECT_EQ(Pal_E, Std_E);
  // Set for its standard: locked, reported as 0 or 1.
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GenlockEnable(0, 1, Pal_E, Pal_E, 0));
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, &Locked_UL));
  EXPECT_EQ((std::vector<uint32_t>{1, 1}), (std::vector<uint32_t>{Reference_UL, Locked_UL}));

  // An SDI input as reference: its receiver status decides.
  ASSERT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_SetGenlockClockSource(0, static_cast<GENLOCK_CLOCK_SOURCE>(3))); // RX1
  // Identifier 2 is RX1. Its channel index is 1, the map key used below.
  ASSERT_TRUE(SetGenlockReference(mNode, Reference(false, Pal_E, 2)));
  // The fake has no input 1 yet. The format query reports this as an error, whereas the status
  // query still answers 0 and shows no reference.
  EXPECT_EQ(18u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockInputFormat(0, &Std_E));
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, &Locked_UL));
  EXPECT_EQ(0u, Reference_UL);
  // Key 1 is channel RX1. From here on one field changes at a time, so each different answer can
  // be traced to that field.
  mSdi_X.mInputs_X[1] = {1, 1, 1, 0, 3, static_cast<uint32_t>(SDI_VIDSTD_S274M_1080p_50Hz), 0, 0, 0, 0};
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, &Locked_UL));
  EXPECT_EQ(1u, Reference_UL);
  // Format kind 3: the half-rate psf form.
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockInputFormat(0, &Std_E));
  EXPECT_EQ(SDI_VideoStdToHalfRatePsf(SDI_VIDSTD_S274M_1080p_50Hz), Std_E);
  // The same standard is now returned at its full rate: only the scenario decides whether the
  // half-rate form is used.
  mSdi_X.mInputs_X[1].Scenario_E = 2;
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockInputFormat(0, &Std_E));
  EXPECT_EQ(SDI_VIDSTD_S274M_1080p_50Hz, Std_E);
  // Losing the receiver's lock is enough to lose the reference, although the other fields still
  // describe a signal.
  mSdi_X.mInputs_X[1].Locked_B = 0;
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockStatus(0, &Reference_UL, &Locked_UL));
  EXPECT_EQ(0u, Reference_UL);
  // A local source has no reference and no format.
  ASSERT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_LOCAL));
  EXPECT_EQ(0u, mpScpDrvIF_X->IGenlockDrvIF_GetGenlockInputFormat(0, &Std_E));
  EXPECT_EQ(SDI_VIDSTD_INVALID, Std_E);
}

TEST_F(GenlockDrvIF, ControllerVariantGivesUpOnAConfigurationNeverApplied) {
  // The board never reports the configuration applied: the wait is bounded
  // and answers a time-out instead of hanging the caller.
  int Polls_i = 0;
  // A separate controller access whose callback answers 0 each time it is asked whether the
  // configuration is applied; the fixture's own one is left alone.
  CScpSdiHWGnlkIF Scp_X(mpDrvIF_X.get(), SCP_PARAMS, [&] {
    ++Polls_i;
    return 0;
  });
  CGenlockParams P_X = GenlockParams(*mpDrvIF_X);
  CGenlockBySCPDrvIF Genlock_X(*mpDrvIF_X, P_X.Gcmd_X, P_X.Gsts_X, P_X.Vtg_X, P_X.Vg_X, P_X.Offset_X, Scp_X, mSdi_X,
                               P_X.Gsts2_X);
  EXPECT_EQ(1u, Genlock_X.IGenlockDrvIF_SetGenlockClockSource(0, GENLOCK_CLOCK_SOURCE_BB0));
  // Pins the bound exactly. The wait asks 101 times before giving up with 1, so a changed retry
  // limit must be changed here as well.
  EXPECT_EQ(101, Polls_i);
  uint32_t pConfig_UL[3] = {};
  // Reads through the fixture's controller access, not through Scp_X. The new source, 9, is
  // already stored: a time-out does not take the configuration back, so a caller cannot assume the
  // old one is in force.
  UserConfig(pConfig_UL);
  EXPECT_EQ(9u, pConfig_UL[0]);
}

} // namespace
