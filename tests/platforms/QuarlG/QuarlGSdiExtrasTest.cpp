// The SDI extras of simulated QuarlG boards: the genlock and its absence,
// the phase of RX0 against a reference, the VBI capture lines, the
// black-frame preload of a hardware-processed output, the capability
// answers, and the low-latency data-block bit.

#include "QuarlGTestFixture.h"

#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Boards/QuarlG/QuarlGSdiBoard.h"
#include "core/Components/IEventUserTrackerComponent.h"
#include "core/Components/IGenlockComponent.h"
#include "sim/models/QuarlG/SimQuarlG.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "support/StderrCapture.h"
#include "support/UserParamQueue.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <vector>

namespace quarlg_sdi_extras_test {

using namespace SkelDrvProtocol_NS;
using namespace SimControl_NS;

namespace {

constexpr uint32_t SDI_WORD = 345, BOARD_WORD = 338;
constexpr uint32_t SDI_WORD_GENLOCK = 0x800003; // SDI, genlock circuitry, a black-burst input
constexpr uint32_t RX_STATUS = 0x120;
constexpr uint32_t RX_PHASE = 0x128, MTG_PHASE = 0xE8;
constexpr uint32_t PARAMS_ROM_A = 0xA0, PARAMS_ROM_D = 0xA8;
// Genlock status words: the black-burst input carrying a standard (its
// system-controller code is the internal standard + 1).
constexpr uint32_t BlackBurst(int32_t Std_i) { return 0x900 | static_cast<uint32_t>(Std_i + 1); }
constexpr int32_t STD_1080P30 = 1, STD_1080I50 = 2, STD_1080P50 = 21;

class QuarlGSdiExtrasTest : public QuarlGTest {
protected:
  void TearDown() override {
    mpBoard_X.reset();
    QuarlGTest::TearDown();
  }
  // A board object opened on node 0, after the SDI word is set.
  void OpenObject(uint32_t SdiWord_UL) {
    ASSERT_TRUE(PokeProperty(Node(), SDI_WORD, SdiWord_UL));
    mpBoard_X = std::make_unique<CQuarlGBoard>(BoardDescription{});
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard_X->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, Sdi());
  }
  CQuarlGSdiBoard *Sdi() { return mpBoard_X->GetQuarlGSdiBoard(); }
  // The register writes of the request log at one BAR 1 offset.
  static std::vector<uint32_t> RegisterWrites(uint32_t Offset_UL) {
    std::vector<uint32_t> Values_X;
    for (const CSimRequestLogEntry &E_X : RequestLog())
      if (E_X.Code_UL == IOCTL_REGISTER_ACCESS && E_X.pWord_UL[0] == REGISTER_ACCESS_SET && E_X.pWord_UL[1] == 1 &&
          E_X.pWord_UL[2] == Offset_UL)
        Values_X.push_back(E_X.pWord_UL[3]);
    return Values_X;
  }
  static uint32_t CountRequests(uint32_t Code_UL) {
    uint32_t n = 0;
    for (const CSimRequestLogEntry &E_X : RequestLog())
      n += E_X.Code_UL == Code_UL ? 1 : 0;
    return n;
  }
  std::unique_ptr<CQuarlGBoard> mpBoard_X;
};

// ---- Genlock ----------------------------------------------------------------------------------

TEST_F(QuarlGSdiExtrasTest, ABoardWithoutGenlockCircuitryHasNoComponentAndAnswersSo) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_TRUE(PokeProperty(Node(), SDI_WORD, 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Count_UL = 0xFF;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, ZEP_CORE_BOARD_CAP_GENLOCK, &Count_UL));
  EXPECT_EQ(0u, Count_UL);
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  CQuarlGSdiBoard &S = *Sdi();
  EXPECT_EQ(0u, S.SDI_HasGenlockCircuitry());
  EXPECT_EQ(nullptr, mpBoard_X->GetComponent<IGenlockComponent>(0));
  uint32_t Value_UL = 0;
  const std::vector<std::pair<const char *, std::function<uint32_t()>>> Calls_X = {
      {"SetGnlkSrc", [&] { return S.SDI_SetGnlkSrc(ZEP_GENLOCK_BB0, 0); }},
      {"GetGnlkSrc", [&] { return S.SDI_GetGnlkSrc(&Value_UL, 0); }},
      {"SetGnlkOff", [&] { return S.SDI_SetGnlkOff(10, 0); }},
      {"SetGnlkVidStd", [&] { return S.SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0); }},
      {"DetectGenlockVideoStd", [&] { return S.SDI_DetectGenlockVideoStd(&Value_UL, &Value_UL, 0); }},
      {"DetectGnlkSts", [&] { return S.SDI_DetectGnlkSts(&Value_UL, &Value_UL, 0); }},
      {"SetVirtualGnlkIncrement", [&] { return S.SDI_SetVirtualGnlkIncrement(1, 0); }},
      {"DisableVirtualGnlkIncrement", [&] { return S.SDI_DisableVirtualGnlkIncrement(0); }},
  };
  for (const auto &C_X : Calls_X)
    EXPECT_EQ(static_cast<uint32_t>(ZEPERR_BADARG), C_X.second()) << C_X.first;
  EXPECT_EQ(0u, S.SDI_SetClockDivisor(1, 0));
  EXPECT_EQ(2u, S.SDI_GetMtgClockDivisor(0));
  // The transmitters still start: nothing to program for the master
  // timing generator or the output offsets.
  EXPECT_EQ(0u, S.SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0));
  SDI_TX_OFFSET_PARAM Offset_X{ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 5};
  EXPECT_EQ(0u, S.SDI_SetTxOffset(0, &Offset_X));
  // Null outputs are refused before the missing component is looked for.
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPOINTER), S.SDI_GetGnlkSrc(nullptr, 0));
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPOINTER), S.SDI_SetTxOffset(0, nullptr));
}

TEST_F(QuarlGSdiExtrasTest, GenlockCircuitryGivesOneComponentTheEventTrackerAndTheOffsetInTheSharedBlock) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(SDI_WORD_GENLOCK));
  EXPECT_EQ(1u, Sdi()->NumberOfGenlock());
  EXPECT_TRUE(Sdi()->HasGenlockCircuitry(0));
  EXPECT_FALSE(Sdi()->HasGenlockCircuitry(1));
  EXPECT_NE(nullptr, mpBoard_X->GetComponent<IGenlockComponent>(0));
  EXPECT_EQ(nullptr, mpBoard_X->GetComponent<IGenlockComponent>(1));
  EXPECT_NE(nullptr, mpBoard_X->GetComponent<IEventUserTrackerComponent>(0));
  // The offset is kept for the board even when the component refuses it
  // (no standard set yet).
  Sdi()->SDI_SetGnlkOff(1234, 0);
  EXPECT_EQ(1234u, mpBoard_X->GetPlatformSharedInfo()->GenlockOffset_UL[0]);
  // Index 1 has no component.
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_BADARG), Sdi()->SDI_SetGnlkOff(1, 1));
  EXPECT_EQ(2u, Sdi()->SDI_GetMtgClockDivisor(1));
  // Through the public calls: one genlock, and the source reaches the board.
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Count_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, ZEP_CORE_BOARD_CAP_GENLOCK, &Count_UL));
  EXPECT_EQ(1u, Count_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0)) << ErrorText();
  uint32_t Source_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Sdi()->SDI_GetGnlkSrc(&Source_UL, 0));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_GENLOCK_BB0), Source_UL);
}

// The genlock configuration the system controller keeps for the board's
// start, in the public form; its failure names the call.
TEST_F(QuarlGSdiExtrasTest, InitialGenlockConfigurationComesFromTheSystemController) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(SDI_WORD_GENLOCK));
  CQuarlGDrvIF_NS::CQuarlGSdiDrvIF *pSdi_X = mpBoard_X->GetQuarlGDrvIF()->GetQuarlGSdiDrvIF();
  ASSERT_EQ(DRV_STS_SUCCESS, pSdi_X->Board_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR_1001, GENLOCK_CLOCK_SOURCE_BB0,
                                                                static_cast<SDI_VIDEOSTD>(STD_1080P30), 1));
  uint32_t Source_UL = 0, Std_UL = 0, Divisor_UL = 0;
  int Value_i = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Sdi()->SDI_GetInitialGenlockUserConfig(&Source_UL, &Std_UL, &Value_i, &Divisor_UL))
      << ErrorText();
  EXPECT_EQ(static_cast<uint32_t>(ZEP_GENLOCK_BB0), Source_UL);
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_S274M_1080p_30Hz), Std_UL);
  EXPECT_EQ(1, Value_i);
  EXPECT_EQ(0u, Divisor_UL); // 1080p30 runs on the whole clock
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPOINTER),
            Sdi()->SDI_GetInitialGenlockUserConfig(&Source_UL, &Std_UL, nullptr, &Divisor_UL));
  // Every board-mailbox request fails in the driver.
  ASSERT_TRUE(InjectFault(0xC43CDB67, 0, DRV_STS_FAILED, -1, Node()));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_NE(ZEPERR_NOERROR, Sdi()->SDI_GetInitialGenlockUserConfig(&Source_UL, &Std_UL, &Value_i, &Divisor_UL));
  ClearFaults();
  EXPECT_NE(std::string::npos, ErrorText().find("GetQuarlGDrvIF::Board_GetInitialGenlockConfig fails (")) << ErrorText();
  EXPECT_NE(std::string::npos, ErrorText().find("[SDI_GetInitialGenlockUserConfig] [QuarlGSdiBoard:")) << ErrorText();
}

// The receive status, payload identifier, master-timing phase and general
// status are read through their register handles: a failed read reads
// 0xFFFFFFFF, never 0.
TEST_F(QuarlGSdiExtrasTest, FailedRegisterReadsReadAllOnes) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(SDI_WORD_GENLOCK));
  CQuarlGDrvIF_NS::CQuarlGSdiDrvIF *pSdi_X = mpBoard_X->GetQuarlGDrvIF()->GetQuarlGSdiDrvIF();
  ASSERT_TRUE(InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_FAILED, -1, Node()));
  EXPECT_EQ(0xFFFFFFFFu, pSdi_X->GetRxStsReg(0));
  EXPECT_EQ(0xFFFFFFFFu, pSdi_X->GetRxVpidReg(0));
  EXPECT_EQ(0xFFFFFFFFu, pSdi_X->Genlock_GetMTGPhase(0));
  ClearFaults();
  // Other channels read nothing.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(0u, pSdi_X->GetRxStsReg(1));
  EXPECT_EQ(0u, pSdi_X->GetRxVpidReg(1));
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
}

// The phase of RX0 at 1080p50 (3G) against the black-burst reference. The
// expected values are worked by hand: RX path 2 + 16 samples; reference
// (m + 1) at its own HD rate + one HD frame (2640 x 1125) - the first
// pulse offset of the reference standard, then doubled to 3G samples; the
// difference wraps by one 1080p50 frame (2640 x 1125 samples).
TEST_F(QuarlGSdiExtrasTest, RxPhaseAgainstTheGenlockReference) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_TRUE(PokeRegister(Node(), 1, RX_STATUS, SimQuarlG_NS::RxStatusWord(STD_1080P50)));
  ASSERT_TRUE(PokeRegister(Node(), 1, SimQuarlG_NS::GENLOCK_STATUS_STORE, BlackBurst(STD_1080I50)));
  ASSERT_NO_FATAL_FAILURE(OpenObject(SDI_WORD_GENLOCK));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // A loopback state that cannot be read is no loopback: the source is
  // taken, not refused as if RX0 were looped.
  Trelvane::Dbg::ClearErrorMessage();
  ASSERT_TRUE(InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_FAILED, 1, Node()));
  const uint32_t Source_UL = ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0);
  ClearFaults();
  EXPECT_EQ(std::string::npos, ErrorText().find("FPGA loopback of RX0 is active")) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Source_UL) << ErrorText();
  constexpr int64_t FRAME = 2640 * 1125, REF_FRAME = 2640 * 1125, PULSE = 2968147;
  struct CASE {
    uint32_t RxPhase_UL, MtgPhase_UL;
  };
  for (const CASE &C_X : {CASE{100, 5000}, CASE{200000, 0}, CASE{3000000, 10}}) {
    ASSERT_TRUE(PokeRegister(Node(), 1, RX_PHASE, C_X.RxPhase_UL));
    ASSERT_TRUE(PokeRegister(Node(), 1, MTG_PHASE, C_X.MtgPhase_UL));
    const int64_t x = int64_t{C_X.RxPhase_UL} + 2 + 16;
    const int64_t y = 2 * (int64_t{C_X.MtgPhase_UL} + 1 + REF_FRAME - PULSE);
    const int64_t Expected_LL = (((y - x) % FRAME) + FRAME) % FRAME;
    uint32_t Phase_UL = 0xDEADBEEF;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_SDI_CP_GENLOCK_OFFSET, &Phase_UL))
        << ErrorText();
    EXPECT_EQ(static_cast<uint32_t>(Expected_LL), Phase_UL) << "RX phase " << C_X.RxPhase_UL;
    EXPECT_LT(Phase_UL, FRAME);
  }
  // A negative difference comes back inside the frame: RX0 after the
  // reference by 1000 samples reads one frame less 1000.
  const uint32_t m_UL = 7;
  const int64_t y = 2 * (int64_t{m_UL} + 1 + REF_FRAME - PULSE);
  ASSERT_TRUE(PokeRegister(Node(), 1, MTG_PHASE, m_UL));
  ASSERT_TRUE(PokeRegister(Node(), 1, RX_PHASE, static_cast<uint32_t>(y - 18 + 1000)));
  uint32_t Phase_UL = 0;
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_SDI_CP_GENLOCK_OFFSET, &Phase_UL));
  EXPECT_EQ(static_cast<uint32_t>(FRAME - 1000), Phase_UL);
  // A refused read of the latch's busy bit or of the phase itself (the
  // first two register reads after the latch) is no phase: the call fails
  // and says so.
  int Reads_i = 0, Latched_i = -1;
  for (const CSimRequestLogEntry &E_X : RequestLog()) {
    if (E_X.Code_UL == IOCTL_SHADOW_REGISTER && Latched_i < 0)
      Latched_i = Reads_i;
    Reads_i += E_X.Code_UL == IOCTL_REGISTER_ACCESS ? 1 : 0;
  }
  ASSERT_GE(Latched_i, 0);
  ASSERT_GE(Reads_i, Latched_i + 2);
  for (int Skip_i : {Latched_i, Latched_i + 1}) {
    SCOPED_TRACE(Skip_i);
    Trelvane::Dbg::ClearErrorMessage();
    ASSERT_TRUE(InjectFault(IOCTL_REGISTER_ACCESS, 0, DRV_STS_FAILED, 1, Node(), Skip_i));
    Phase_UL = 0xDEADBEEF;
    EXPECT_EQ(CBoard::DrvSts2ZEPErr(DRV_STS_FAILED),
              ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_SDI_CP_GENLOCK_OFFSET, &Phase_UL));
    ClearFaults();
    EXPECT_NE(static_cast<uint32_t>(FRAME - 1000), Phase_UL);
    EXPECT_NE(std::string::npos, ErrorText().find(Skip_i == Latched_i ? "Cannot latch the RX phase" : "Cannot read the RX phase"))
        << ErrorText();
  }
}

TEST_F(QuarlGSdiExtrasTest, RxPhaseRefusals) {
  struct CASE {
    int32_t RxStd_i;
    uint32_t GenlockStatus_UL, Reference_UL, Expected_UL;
  };
  // 1080p50 against 1080p30: 50 is no multiple of 30. RX0 without signal:
  // 24. The reference without signal (no black-burst format): 25. RX0
  // against itself always passes.
  for (const CASE &C_X : {CASE{STD_1080P50, BlackBurst(STD_1080P30), 0, ZEPERR_INCOMPATIBLESYSTEM},
                          CASE{-1, BlackBurst(STD_1080I50), 0, ZEPERR_BADINPUTSIGNAL},
                          CASE{STD_1080P50, 0x900, 0, ZEPERR_BADREFERENCESIGNAL},
                          CASE{STD_1080P50, 0x900, 1, ZEPERR_NOERROR},
                          CASE{STD_1080P50, BlackBurst(STD_1080I50), 13, ZEPERR_BADARG}}) {
    SCOPED_TRACE(C_X.RxStd_i);
    SCOPED_TRACE(C_X.Reference_UL);
    mpBoard_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    ASSERT_TRUE(PokeRegister(Node(), 1, RX_STATUS, C_X.RxStd_i < 0 ? 0 : SimQuarlG_NS::RxStatusWord(C_X.RxStd_i)));
    ASSERT_TRUE(PokeRegister(Node(), 1, SimQuarlG_NS::GENLOCK_STATUS_STORE, C_X.GenlockStatus_UL));
    ASSERT_NO_FATAL_FAILURE(OpenObject(SDI_WORD_GENLOCK));
    uint32_t Phase_UL = 0xDEADBEEF;
    EXPECT_EQ(C_X.Expected_UL, Sdi()->SDI_RxGetPhase(C_X.Reference_UL, 0, &Phase_UL));
    if (C_X.Expected_UL == ZEPERR_NOERROR) {
      EXPECT_EQ(0u, Phase_UL);
    }
  }
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPOINTER), Sdi()->SDI_RxGetPhase(0, 0, nullptr));
}

// A 1080p50 picture on an HD dual link (payload 0x87: both links at psf
// 25) runs at 50 Hz: measured against itself, against a 50 Hz reference
// and a 25 Hz one it passes the rate check as the same picture on one 3G
// link does; a 30 Hz reference still refuses it.
TEST_F(QuarlGSdiExtrasTest, RxPhaseComparesThePictureRateNotItsLinks) {
  constexpr uint32_t LOCKED = 0x10000000 | 0x8000000 | 0x4000000 | 0x1000000, VPID_VALID = 0x2000000;
  constexpr uint32_t RX_VPID = 0x138, DUAL_1080P50 = LOCKED | VPID_VALID | 5u << 11 | 0x400;
  constexpr int32_t STD_720P50 = 4;
  struct CASE {
    uint32_t Status_UL, Vpid_UL, GenlockStatus_UL, Reference_UL, Expected_UL;
  };
  for (const CASE &C_X : {CASE{DUAL_1080P50, 0x87, 0x900, 1, ZEPERR_NOERROR},
                          CASE{DUAL_1080P50, 0x87, BlackBurst(STD_720P50), 0, ZEPERR_NOERROR},
                          CASE{DUAL_1080P50, 0x87, BlackBurst(STD_1080I50), 0, ZEPERR_NOERROR},
                          CASE{DUAL_1080P50, 0x87, BlackBurst(STD_1080P30), 0, ZEPERR_INCOMPATIBLESYSTEM},
                          CASE{SimQuarlG_NS::RxStatusWord(STD_1080P50), 0, BlackBurst(STD_720P50), 0, ZEPERR_NOERROR},
                          CASE{SimQuarlG_NS::RxStatusWord(STD_1080P50), 0, 0x900, 1, ZEPERR_NOERROR}}) {
    SCOPED_TRACE(C_X.Vpid_UL);
    SCOPED_TRACE(C_X.GenlockStatus_UL);
    SCOPED_TRACE(C_X.Reference_UL);
    mpBoard_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    ASSERT_TRUE(PokeRegister(Node(), 1, RX_STATUS, C_X.Status_UL));
    ASSERT_TRUE(PokeRegister(Node(), 1, RX_VPID, C_X.Vpid_UL));
    ASSERT_TRUE(PokeRegister(Node(), 1, SimQuarlG_NS::GENLOCK_STATUS_STORE, C_X.GenlockStatus_UL));
    ASSERT_NO_FATAL_FAILURE(OpenObject(SDI_WORD_GENLOCK));
    SDI_RX_STATUS S_X{};
    ASSERT_EQ(ZEPERR_NOERROR, Sdi()->SDI_RxGetStatus(0, &S_X));
    ASSERT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080p_50Hz), S_X.VideoStd_E);
    ASSERT_EQ(uint32_t(C_X.Vpid_UL ? ZEP_INTERFACE_HD_DUAL : ZEP_INTERFACE_3G_A_425_1), S_X.Interface_E);
    uint32_t Phase_UL = 0xDEADBEEF;
    EXPECT_EQ(C_X.Expected_UL, Sdi()->SDI_RxGetPhase(C_X.Reference_UL, 0, &Phase_UL));
    if (C_X.Reference_UL == 1) {
      EXPECT_EQ(0u, Phase_UL) << "an input against itself";
    }
  }
}

TEST_F(QuarlGSdiExtrasTest, RxChannelPhaseAddsThePathDelayOfTheRateClass) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  ASSERT_TRUE(PokeRegister(Node(), 1, RX_PHASE, 1000));
  struct CASE {
    int32_t Std_i;
    bool Dual_B, Map1_B;
    int32_t Expected_i;
  };
  // SD 6, HD 19, 3G 16; a dual link counts HD samples twice; map 1 adds
  // 21 whatever the standard.
  for (const CASE &C_X : {CASE{6, false, false, 1008}, CASE{2, false, false, 1021}, CASE{21, false, false, 1018},
                          CASE{2, true, false, 2021}, CASE{21, true, true, 1021}, CASE{6, false, true, 1021}})
    EXPECT_EQ(C_X.Expected_i,
              Sdi()->GetRxChannelPhase(0, static_cast<SDI_VIDEOSTD>(C_X.Std_i), C_X.Dual_B, C_X.Map1_B))
        << C_X.Std_i << " dual " << C_X.Dual_B << " map1 " << C_X.Map1_B;
  EXPECT_EQ(0, CQuarlGSdiBoard::GetTxDelay(static_cast<SDI_SAMPLE_RATE>(3)));
  EXPECT_EQ(50, CQuarlGSdiBoard::GetTxDelay(SDI_SAMPLE_RATE_3G));
  EXPECT_EQ(2968147, CQuarlGSdiBoard::PulseOffset(2));
  EXPECT_EQ(0, CQuarlGSdiBoard::PulseOffset(40));
  EXPECT_EQ(0, CQuarlGSdiBoard::PulseOffset(42));
}

// Switching RX0's firmware loopback on makes RX0 the genlock reference at
// the standard it receives, in the board's settings and in its genlock.
TEST_F(QuarlGSdiExtrasTest, SwitchingRx0LoopbackOnMakesRx0TheGenlockReference) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_TRUE(PokeRegister(Node(), 1, RX_STATUS, SimQuarlG_NS::RxStatusWord(STD_1080I50)));
  ASSERT_NO_FATAL_FAILURE(OpenObject(SDI_WORD_GENLOCK));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, 1)) << ErrorText();
  uint32_t Source_UL = 0, Std_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, &Source_UL));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_GENLOCK_RX0), Source_UL);
  ASSERT_EQ(ZEPERR_NOERROR, Sdi()->SDI_GetGnlkSrc(&Source_UL, 0));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_GENLOCK_RX0), Source_UL);
  EXPECT_EQ(static_cast<SDI_VIDEOSTD>(STD_1080I50),
            mpBoard_X->GetComponent<IGenlockComponent>(0)->GetGenlockVideoStandard());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, &Std_UL));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_S274M_1080i_50Hz), Std_UL);
}

// ---- RX status -------------------------------------------------------------------------------

TEST_F(QuarlGSdiExtrasTest, RxStatusInThePublicForm) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  constexpr uint32_t LOCKED = 0x10000000 | 0x8000000 | 0x4000000, CARRIER_MISSING = 0x100000;
  struct CASE {
    const char *pWhat_c;
    uint32_t Register_UL;
    uint32_t Present_B, Std_UL, ClkDiv_UL, Carrier_UL, Interface_UL, LevelB_B, Link0_B;
  };
  const CASE Cases_X[] = {
      {"no carrier: the preset words", CARRIER_MISSING, 0, 55, 2, 1, 32, 0, 0},
      {"unlocked: the preset words", 0x10000000 | 0x8000000 | 5u << 11, 0, 55, 2, 0, 32, 0, 0},
      {"1080i50", SimQuarlG_NS::RxStatusWord(STD_1080I50), 1, ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, 0,
       ZEP_INTERFACE_HD_292_1, 0, 1},
      {"3G level B 1080p50", LOCKED | 2 | 0x8000 | 5u << 11, 1, ZEP_VIDEOSTD_S274M_1080p_50Hz, 0, 0,
       ZEP_INTERFACE_3G_B_DL_425_1, 1, 1},
  };
  for (const CASE &C_X : Cases_X) {
    SCOPED_TRACE(C_X.pWhat_c);
    ASSERT_TRUE(PokeRegister(Node(), 1, RX_STATUS, C_X.Register_UL));
    SDI_RX_STATUS S_X{};
    std::memset(static_cast<void *>(&S_X), 0xAB, sizeof(S_X)); // every word must be written
    ASSERT_EQ(ZEPERR_NOERROR, Sdi()->SDI_RxGetStatus(0, &S_X));
    EXPECT_EQ(C_X.Present_B, S_X.Present_B);
    EXPECT_EQ(C_X.Std_UL, S_X.VideoStd_E);
    EXPECT_EQ(C_X.ClkDiv_UL, S_X.ClkDiv_E);
    EXPECT_EQ(C_X.Carrier_UL, S_X.Flag7_B);
    EXPECT_EQ(C_X.Interface_UL, S_X.Interface_E);
    EXPECT_EQ(C_X.LevelB_B, S_X.Level3GB_B);
    EXPECT_EQ(C_X.Link0_B, S_X.State0_B);
    EXPECT_EQ(0u, S_X.TwoLinks_B);
    EXPECT_EQ(0u, S_X.FourLinks_B);
  }
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPOINTER), Sdi()->SDI_RxGetStatus(0, nullptr));
}

// ---- VBI capture lines ------------------------------------------------------------------------

TEST_F(QuarlGSdiExtrasTest, VbiCaptureLinesFillTheChannelsSixtyFourParameterEntries) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:std=2"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  // Two lines through the public call: line 10 in the first capture, line
  // 12 in both; then 62 fillers. Channel 0, data type 5 at bit 9: 0xA00.
  ZEP_VBILINE Lines_X[ZEP_NB_VBI_CAPTURE_LINES] = {};
  Lines_X[0] = {10, 1, 0};
  Lines_X[1] = {12, 1, 1};
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiSetCaptureLines(Rx, Lines_X)) << ErrorText();
  std::vector<uint32_t> Addresses_X, Data_X;
  for (uint32_t i = 0; i < 64; ++i) {
    Addresses_X.push_back(0xA00 + i);
    Data_X.push_back(i == 0 ? (10 | 0x800) : i == 1 ? (12 | 0x800 | 0x1000) : 0x7FF);
  }
  EXPECT_EQ(Addresses_X, RegisterWrites(PARAMS_ROM_A));
  EXPECT_EQ(Data_X, RegisterWrites(PARAMS_ROM_D));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlGSdiExtrasTest, VbiCaptureLinesOfAnotherChannelAndTheirLimits) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  std::vector<SDI_VBILINE> Lines_X(65);
  for (uint32_t i = 0; i < Lines_X.size(); ++i)
    Lines_X[i] = {static_cast<int32_t>(i + 1) | 0x7800, 0, 1}; // bits above the line field are dropped
  // Channel 1: 0x1A00 on. Exactly 64 lines: 64 pairs, no filler.
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, Sdi()->SDI_RxConfigCapturedVbiLines(1, 0, Lines_X.data(), 64));
  const std::vector<uint32_t> A_X = RegisterWrites(PARAMS_ROM_A), D_X = RegisterWrites(PARAMS_ROM_D);
  ASSERT_EQ(64u, A_X.size());
  ASSERT_EQ(64u, D_X.size());
  EXPECT_EQ(0x1A00u, A_X.front());
  EXPECT_EQ(0x1A3Fu, A_X.back());
  EXPECT_EQ(1u | 0x1000, D_X.front());
  EXPECT_EQ(64u | 0x1000, D_X.back());
  // 65 lines, a channel the board cannot have, a null list: refused, nothing written.
  ClearRequestLog();
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_BADARG), Sdi()->SDI_RxConfigCapturedVbiLines(1, 0, Lines_X.data(), 65));
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_BADARG), Sdi()->SDI_RxConfigCapturedVbiLines(16, 0, Lines_X.data(), 2));
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPOINTER), Sdi()->SDI_RxConfigCapturedVbiLines(0, 0, nullptr, 2));
  EXPECT_TRUE(RegisterWrites(PARAMS_ROM_A).empty());
  EXPECT_TRUE(RegisterWrites(PARAMS_ROM_D).empty());
  // The registers mutex is free again after the refusal.
  EXPECT_EQ(ZEPERR_NOERROR, Sdi()->SDI_RxConfigCapturedVbiLines(0, 0, nullptr, 0));
}

// ---- Black-frame preload ----------------------------------------------------------------------

TEST_F(QuarlGSdiExtrasTest, BlackFramePreloadTransfersCountFramesAndPlaylists) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  struct CASE {
    uint32_t Std_UL, Count_UL, Transfers_UL;
  };
  // SD: video and C ancillary per frame; HD adds Y ancillary. Count 0
  // builds the empty playlist and sends nothing.
  for (const CASE &C_X : {CASE{ZEP_VIDEOSTD_S259M_PAL, 2, 4}, CASE{ZEP_VIDEOSTD_S274M_1080i_50Hz, 2, 6},
                          CASE{ZEP_VIDEOSTD_S274M_1080i_50Hz, 0, 0}, CASE{ZEP_VIDEOSTD_S274M_1080i_50Hz, 1, 3}}) {
    ClearRequestLog();
    EXPECT_EQ(ZEPERR_NOERROR, Sdi()->SDI_BlackFramePreload(ZEP_ST_RX0_HW_PROCESS, C_X.Std_UL,
                                                           ZEP_BUFPACK_VIDEO_YUV422_10, C_X.Count_UL, ZEP_INTERFACE_HD_292_1))
        << ErrorText();
    EXPECT_EQ(C_X.Transfers_UL, CountRequests(IOCTL_ADD_DMA_REQUEST)) << C_X.Std_UL << " x" << C_X.Count_UL;
  }
  ClearRequestLog();
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_BADARG),
            Sdi()->SDI_BlackFramePreload(ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_10, 2,
                                         ZEP_INTERFACE_HD_292_1));
  EXPECT_EQ(0u, CountRequests(IOCTL_ADD_DMA_REQUEST));
}

// ---- Capabilities -----------------------------------------------------------------------------

TEST_F(QuarlGSdiExtrasTest, CapabilityAnswersFollowTheirWordBitsOrAreFixed) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  struct ROW {
    const char *pName_c;
    std::function<uint32_t(CQuarlGSdiBoard &)> Call_X;
    uint32_t Word_UL, Bit_UL; // Word_UL 0: a fixed answer, in Bit_UL
  };
  using S = CQuarlGSdiBoard;
  const uint32_t FIXED = 0;
  const std::vector<ROW> Rows_X = {
      {"HasGenlockCircuitry", [](S &s) { return s.SDI_HasGenlockCircuitry(); }, SDI_WORD, 1},
      {"HasGenlock2Circuitry", [](S &s) { return s.SDI_HasGenlock2Circuitry(); }, FIXED, 0},
      {"SupportsVirtualGenlock", [](S &s) { return s.SDI_SupportsVirtualGenlock(); }, SDI_WORD, 22},
      {"HasSimRawVideo", [](S &s) { return s.SDI_HasSimRawVideo(); }, FIXED, 0},
      {"OnlineGenlockOffset", [](S &s) { return s.SDI_OnlineGenlockOffset(); }, FIXED, 1},
      {"SetGnlkWaitingFrames", [](S &s) { return s.SDI_SetGnlkWaitingFrames(2); }, FIXED, 8},
      {"SetGnlkJitterWindow", [](S &s) { return s.SDI_SetGnlkJitterWindow(2); }, FIXED, 8},
      {"DetectGnlkJitter", [](S &s) { uint32_t v; return s.SDI_DetectGnlkJitter(&v); }, FIXED, 8},
      {"SetHDMISource", [](S &s) { return s.SDI_SetHDMISource(0, 0, 0, 0); }, FIXED, 8},
      {"DetectHDMISts", [](S &s) { uint32_t v; return s.SDI_DetectHDMISts(0, &v); }, FIXED, 8},
      {"HDMIReadEDID", [](S &s) { return s.SDI_HDMIReadEDID(0, nullptr, nullptr); }, FIXED, 8},
      {"SetRxThumbnailsRatio", [](S &s) { return s.SDI_SetRxThumbnailsRatio(0, 2); }, FIXED, 64},
      {"SetRxThumbnailsFrameDecimation", [](S &s) { return s.SDI_SetRxThumbnailsFrameDecimation(0, 1, 2); }, FIXED, 64},
      {"SupportsTxOffset", [](S &s) { return s.SDI_SupportsTxOffset(); }, BOARD_WORD, 14},
      {"Supports2048VidStd", [](S &s) { return s.SDI_Supports2048VidStd(); }, FIXED, 1},
      {"4KStreamSupport", [](S &s) { return s.SDI_4KStreamSupport(); }, SDI_WORD, 5},
      {"DL1080pSupport", [](S &s) { return s.SDI_DL1080pSupport(); }, FIXED, 1},
      {"HDMIMonitoringOutputsNb", [](S &s) { return s.SDI_HDMIMonitoringOutputsNb(); }, FIXED, 0},
      {"SupportsTicoTX", [](S &s) { return s.SDI_SupportsTicoTX(); }, FIXED, 0},
      {"SupportsTicoRX", [](S &s) { return s.SDI_SupportsTicoRX(); }, FIXED, 0},
      {"RxStatusOutOfRange", [](S &s) { return s.SDI_SupportsRxStatusOutOfRange(); }, SDI_WORD, 16},
      {"RxStatusCorruptedSync", [](S &s) { return s.SDI_SupportsRxStatusCorruptedSync(); }, SDI_WORD, 11},
      {"RxStatusMissingSync", [](S &s) { return s.SDI_SupportsRxStatusMissingSync(); }, SDI_WORD, 18},
      {"RxStatusParasiteSync", [](S &s) { return s.SDI_SupportsRxStatusParasiteSync(); }, SDI_WORD, 19},
      {"RxStatusInvalidLineNumber", [](S &s) { return s.SDI_SupportsRxStatusInvalidLineNumber(); }, SDI_WORD, 20},
      {"RxStatusEXT_CRC_EDH_Error", [](S &s) { return s.SDI_SupportsRxStatusEXT_CRC_EDH_Error(); }, SDI_WORD, 21},
      {"RxStatusCorruptedANC", [](S &s) { return s.SDI_SupportsRxStatusCorruptedANC(); }, SDI_WORD, 11},
      {"RxStatusANCIntoSWZ", [](S &s) { return s.SDI_SupportsRxStatusANCIntoSWZ(); }, SDI_WORD, 12},
      {"RxRecoveringOutOfRange", [](S &s) { return s.SDI_SupportsRxRecoveringOutOfRange(); }, SDI_WORD, 13},
      {"RxRecoveringSync", [](S &s) { return s.SDI_SupportsRxRecoveringSync(); }, SDI_WORD, 14},
      {"RxRecoveringLineNb", [](S &s) { return s.SDI_SupportsRxRecoveringLineNb(); }, SDI_WORD, 15},
      {"SupportsHdrSignaling", [](S &s) { return s.SDI_SupportsHdrSignaling(); }, FIXED, 1},
      {"SupportsCheckCrcLine", [](S &s) { return s.SDI_SupportsCheckCrcLine(nullptr, nullptr); }, FIXED, 1},
      {"ValidateBufferPacking 33", [](S &s) { return s.SDI_ValidateBufferPacking(33, ZEP_ST_TX0); }, FIXED, 0},
      {"ValidateBufferPacking 32", [](S &s) { return s.SDI_ValidateBufferPacking(32, ZEP_ST_TX0); }, FIXED, 1},
      {"ValidateBufferPacking 34", [](S &s) { return s.SDI_ValidateBufferPacking(34, ZEP_ST_TX0); }, FIXED, 1},
      {"GetNtscSupport", [](S &s) { return s.SDI_GetNtscSupport(); }, FIXED, 1},
      {"CardSupportsUsEuClockMixing", [](S &s) { return s.SDI_CardSupportsUsEuClockMixing(); }, FIXED, 1},
      {"TXSupportsUsEuClockMixing", [](S &s) { return s.SDI_TXSupportsUsEuClockMixing(); }, FIXED, 0},
      {"Get6Gor12GTransportMode 6G", [](S &s) { return s.SDI_Get6Gor12GTransportMode(ZEP_INTERFACE_6G_2081_10); },
       FIXED, 0x01040101},
      {"8KStreamSupport", [](S &s) { return s.SDI_8KStreamSupport(); }, FIXED, 1},
      {"SupportsBlackbustOutput", [](S &s) { return s.SDI_SupportsBlackbustOutput(); }, FIXED, 0},
      {"SetBlackburstOutputSrc", [](S &s) { return s.SDI_SetBlackburstOutputSrc(0); }, FIXED, 64},
      {"GetBlackburstOutputStatus", [](S &s) { return s.SDI_GetBlackburstOutputStatus(nullptr); }, FIXED, 64},
      {"TxSupportFillAndKey4K", [](S &s) { return s.SDI_TxSupportFillAndKey4K(); }, FIXED, 0},
      {"SupportsSecondaryANCPlaylists", [](S &s) { return s.SDI_SupportsSecondaryANCPlaylists(); }, FIXED, 0},
      {"Is2048pTreatedAs16_9", [](S &s) { return s.SDI_Is2048pTreatedAs16_9(); }, FIXED, 0},
      {"ForcedGenlocking", [](S &s) { return s.SDI_IsForcedGenlockingNeededForPluralLinksInterfaces(); }, FIXED, 0},
      {"BlackburstFormatDetection", [](S &s) { return s.SDI_SupportsBlackburstFormatDetection(0); }, FIXED, 0},
      {"GetBlackburstFormat", [](S &s) { uint32_t a = 7, b = 7; return s.SDI_GetBlackburstFormat(0, &a, &b) + a + b - 14; },
       FIXED, 9},
      {"SupportsMultiCardSync", [](S &s) { return s.SDI_SupportsMultiCardSync(); }, SDI_WORD, 23},
      {"NumberOfBlackBurstConnector", [](S &s) { return s.NumberOfBlackBurstConnector(); }, SDI_WORD, 23},
      {"SetMultiCardSyncOutputSrc", [](S &s) { return s.SDI_SetMultiCardSyncOutputSrc(0); }, FIXED, 4},
      {"SetBlackBurstDetectionEnable", [](S &s) { return s.SDI_SetBlackBurstDetectionEnable(0, 1); }, FIXED, 4},
      {"GetMulticardSyncFormat", [](S &s) { return s.SDI_GetMulticardSyncFormat(nullptr, nullptr); }, FIXED, 4},
      {"GetDualInterfaceChannelOffset", [](S &s) { return s.SDI_GetDualInterfaceChannelOffset(0, 0); }, FIXED, 0},
      {"SupportsRawProcessingMode", [](S &s) { return s.SDI_SupportsRawProcessingMode(); }, SDI_WORD, 8},
      {"SupportsThumbnails", [](S &s) { return s.SupportsThumbnails(); }, BOARD_WORD, 11},
      {"SupportsInputCsc", [](S &s) { return s.SupportsInputCsc(); }, FIXED, 1},
      {"SupportsOutputCsc", [](S &s) { return s.SupportsOutputCsc(); }, FIXED, 1},
      {"GetSlotTimeStamp", [](S &s) { return s.SDI_GetSlotTimeStamp(); }, FIXED, 64},
      {"GetMasterTimeStamp", [](S &s) { return s.SDI_GetMasterTimeStamp(); }, FIXED, 64},
      {"IsConfigurableThumbnailsSupported", [](S &s) { return s.IsConfigurableThumbnailsSupported(); }, FIXED, 0},
  };
  // Every bit answered clear, then each word all set: a row must follow its
  // own bit and nothing else.
  for (uint32_t Pass_UL = 0; Pass_UL < 2; ++Pass_UL) {
    SCOPED_TRACE(Pass_UL ? "words all set" : "words clear but SDI (bit 0)");
    mpBoard_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
    ASSERT_TRUE(PokeProperty(Node(), BOARD_WORD, Pass_UL ? 0xFFFFFFFF : 0));
    ASSERT_NO_FATAL_FAILURE(OpenObject(Pass_UL ? 0xFFFFFFFF : 1));
    for (const ROW &R_X : Rows_X) {
      const uint32_t Expected_UL = R_X.Word_UL == FIXED ? R_X.Bit_UL : Pass_UL;
      EXPECT_EQ(Expected_UL, R_X.Call_X(*Sdi())) << R_X.pName_c;
    }
  }
  // The CRC line check writes its two lines when asked.
  uint32_t First_UL = 9, Second_UL = 9;
  EXPECT_EQ(1u, Sdi()->SDI_SupportsCheckCrcLine(&First_UL, &Second_UL));
  EXPECT_EQ(0u, First_UL);
  EXPECT_EQ(7u, Second_UL);
  // Through the public calls: one black-burst connector when bit 23 is set.
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Count_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, ZEP_CORE_BOARD_CAP_BLACKBURST, &Count_UL));
  EXPECT_EQ(1u, Count_UL);
  SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS V_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Sdi()->SDI_VirtualGenlockGetBoardSpecificParams(&V_X));
  EXPECT_EQ(300000000.0, V_X.RefClockFrequency_d);
  EXPECT_EQ(32u, V_X.AccumulatorWidth_UL);
  // 13.5 MHz x 2^32 / 300 MHz, rounded down, and 25000 either side.
  const uint32_t Nominal_UL = static_cast<uint32_t>(13500000ull * (1ull << 32) / 300000000ull);
  EXPECT_EQ(Nominal_UL, V_X.NominalIncrement_UL);
  EXPECT_EQ(Nominal_UL - 25000, V_X.MinIncrement_UL);
  EXPECT_EQ(Nominal_UL + 25000, V_X.MaxIncrement_UL);
}

// An answer of a feature the card lacks is an INFO line of the trace alone,
// tagged as every line of the library, placed at the board's source.
TEST_F(QuarlGSdiExtrasTest, NoFeatureAnswersAreInfoLinesWithTheLibraryTag) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  Trelvane::Dbg::ClearErrorMessage();
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  const uint32_t Error_UL = Sdi()->SDI_SetHDMISource(0, 0, 0, 0);
  const std::string Out = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(8u, Error_UL);
  EXPECT_NE(std::string::npos, Out.find("] ZEP [SDI_SetHDMISource] [QuarlGSdiBoard:")) << Out;
  EXPECT_NE(std::string::npos, Out.find("] ==INFO: No HDMI monitoring on this card\n")) << Out;
  EXPECT_EQ("", ErrorText());
}

// ---- Channel failures ---------------------------------------------------------------------------

// A channel call the driver refuses names the call and prints the status
// converted to an error code, the one it answers.
TEST_F(QuarlGSdiExtrasTest, ChannelFailureLinesPrintTheConvertedStatus) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  ASSERT_TRUE(InjectFault(IOCTL_SHADOW_REGISTER, 0, DRV_STS_FAILED, -1, Node()));
  Trelvane::Dbg::ClearErrorMessage();
  const uint32_t Error_UL = Sdi()->SDI_TxStop(0, nullptr);
  ClearFaults();
  EXPECT_EQ(mpBoard_X->DrvSts2ZEPErr(DRV_STS_FAILED), Error_UL);
  ASSERT_NE(uint32_t(DRV_STS_FAILED), Error_UL); // the two numbers tell the prints apart
  char pLine_c[128];
  std::snprintf(pLine_c, sizeof(pLine_c), "GetQuarlGDrvIF()->GetQuarlGSdiDrvIF()->Sdi_Channel_Tx_Stop fails (%08xh)",
                Error_UL);
  EXPECT_NE(std::string::npos, ErrorText().find(pLine_c)) << ErrorText();
  // The line names the operation that made the call, not the helper that
  // writes it.
  EXPECT_NE(std::string::npos, ErrorText().find("[SDI_TxStop] [QuarlGSdiBoard:")) << ErrorText();
}

// Each channel operation of the SDI companion is an operation of its own:
// its failure line names it, not the call that runs it.
TEST_F(QuarlGSdiExtrasTest, ChannelOperationsNameTheirOwnFailureLines) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  SDI_RX_CHANGE_DATA_TYPE_PARAM Change_X{};
  Change_X.DataTypeMask_UL = 0xFFFFFFFF;
  Change_X.NbPhysicalLinks_UL = 1;
  const std::pair<const char *, std::function<uint32_t()>> Calls[] = {
      {"SDI_RxStop", [&] { return Sdi()->SDI_RxStop(0, nullptr); }},
      {"SDI_TxStop", [&] { return Sdi()->SDI_TxStop(0, nullptr); }},
      {"SDI_RxEnableDataType", [&] { return Sdi()->SDI_RxEnableDataType(0, &Change_X); }},
      {"SDI_RxDisableDataType", [&] { return Sdi()->SDI_RxDisableDataType(0, &Change_X); }},
      {"SDI_EngagePreload", [&] { return Sdi()->SDI_EngagePreload(0, 0, 0, 0, ZEP_ST_TX0); }},
      {"SetInterface", [&] { return Sdi()->SetInterface(1, 0, ZEP_INTERFACE_SD_259, 0, 0); }},
  };
  // A device in low-power mode refuses every request from then on.
  ASSERT_TRUE(SimControl_NS::SetLowPower(Node(), true));
  for (const auto &Call : Calls) {
    SCOPED_TRACE(Call.first);
    Trelvane::Dbg::ClearErrorMessage();
    uint32_t Error_UL = 0;
    {
      const Trelvane::Dbg::COperationScope Scope_O("ZEP_StopStream");
      Error_UL = Call.second();
    }
    EXPECT_NE(ZEPERR_NOERROR, Error_UL);
    EXPECT_NE(std::string::npos, ErrorText().find(std::string("[") + Call.first + "] [QuarlGSdiBoard:")) << ErrorText();
    EXPECT_EQ(std::string::npos, ErrorText().find("[ZEP_StopStream]")) << ErrorText();
  }
  ASSERT_TRUE(SimControl_NS::SetLowPower(Node(), false));
}

// A refused data-type mask is written under the operation that stores it,
// and the second word is not tried.
TEST_F(QuarlGSdiExtrasTest, RefusedDataTypeMaskNamesTheStore) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  UserParamQueue Queue_X;
  Queue_X.Refuse_UL = DRV_STS_FAILED;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(mpBoard_X->DrvSts2ZEPErr(DRV_STS_FAILED), Sdi()->SDI_SetEnabledDataType(&Queue_X, 0x1, 1));
  char pLine_c[128];
  std::snprintf(pLine_c, sizeof(pLine_c), "] CBufferQueue::SetUserData fails (%08xh)\n", uint32_t(DRV_STS_FAILED));
  const std::string Text = ErrorText();
  EXPECT_EQ(0u, Text.find("[SetEnabledDataType] [QuarlGSdiBoard:")) << Text;
  EXPECT_EQ(Text.size() - std::strlen(pLine_c), Text.find(pLine_c)) << Text;
}

// ---- Channel records ----------------------------------------------------------------------------

// A data group is switched off only when every link the stream has mutes
// it (two and three links need the first two); a switch-on needs one link.
TEST(QuarlGSdiDataTypes, MasksAndPreloadCounts) {
  constexpr uint32_t ANC_1 = 0x2, ANC_2 = 0x10, ANC_3 = 0x100, ANC_4 = 0x200, VIDEO_1 = 0x1, RAW_1 = 0x1000;
  constexpr uint32_t DRIVER_ANC = 0x5, DRIVER_VIDEO = 0x3, DRIVER_RAW = 0x9;
  const struct {
    uint32_t SdiMask_UL, Links_UL, Disable_UL;
  } Disables[] = {
      {ANC_1, 1, DRIVER_ANC},
      {ANC_1, 2, 0},
      {ANC_1 | ANC_2, 2, DRIVER_ANC},
      {ANC_1 | ANC_2, 3, DRIVER_ANC},
      {ANC_1 | ANC_2, 4, 0},
      {ANC_1 | ANC_2 | ANC_3, 4, 0},
      {ANC_1 | ANC_2 | ANC_3 | ANC_4, 4, DRIVER_ANC},
      {ANC_2 | ANC_3 | ANC_4, 4, 0},
      {ANC_1 | VIDEO_1 | RAW_1, 1, DRIVER_ANC | DRIVER_VIDEO | DRIVER_RAW},
  };
  for (const auto &D_X : Disables)
    EXPECT_EQ(D_X.Disable_UL, CQuarlGSdiBoard::RxDisableMask(D_X.SdiMask_UL, D_X.Links_UL))
        << std::hex << D_X.SdiMask_UL << " on " << D_X.Links_UL << " links";
  EXPECT_EQ(DRIVER_ANC, CQuarlGSdiBoard::RxEnableMask(ANC_4));
  EXPECT_EQ(0u, CQuarlGSdiBoard::RxEnableMask(0));
  const struct {
    uint32_t Type_UL, Count_UL;
  } Preloads[] = {{ZEP_ST_TX0, 1}, {ZEP_ST_COUPLED_TX01, 2}, {ZEP_ST_COUPLED_TX02, 2}, {ZEP_ST_COUPLED_TX0123, 4},
                  {ZEP_ST_COUPLED_TX4567, 4}};
  for (const auto &P_X : Preloads)
    EXPECT_EQ(P_X.Count_UL, CQuarlGSdiBoard::PreloadCount(P_X.Type_UL)) << P_X.Type_UL;
}

// The frame size of a transmit record: a quadrant of a 4K picture is half
// the merged picture, a quarter-frame low latency a quarter of that, and
// the 10-bit big-endian packing without padding 16/15 of its pixel size.
TEST_F(QuarlGSdiExtrasTest, TransmitFrameSizeOfQuadrantsLowLatencyAndBigEndianPacking) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(SDI_WORD_GENLOCK));
  const auto Pixels = [](uint32_t Packing_UL, uint32_t Pixels_UL) {
    return Core_TranslatePixelsToSize(ZEP2CORE_BufferPacking(Packing_UL), Pixels_UL);
  };
  const struct {
    const char *pWhat_c;
    uint32_t Std_UL, Interface_UL, Packing_UL, LowLatency_UL, Width_UL, Height_UL;
    uint32_t (*Scale)(uint32_t);
  } Cases[] = {
      {"HD", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_YUV422_10, ZEP_LLM_DISABLED,
       1920, 1080, [](uint32_t Size_UL) { return Size_UL; }},
      {"quadrant", ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_INTERFACE_4X3G_A_QUADRANT, ZEP_BUFPACK_VIDEO_YUV422_10,
       ZEP_LLM_DISABLED, 3840, 2160, [](uint32_t Size_UL) { return Size_UL / 2; }},
      {"quadrant, quarter frames", ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_INTERFACE_4X3G_A_QUADRANT,
       ZEP_BUFPACK_VIDEO_YUV422_10, ZEP_LLM_QUARTER_FRAME_DEPRECATED, 3840, 2160,
       [](uint32_t Size_UL) { return Size_UL / 2 / 4; }},
      {"big-endian", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, ZEP_BUFPACK_VIDEO_YUV422_10_NOPAD_BIGEND,
       ZEP_LLM_DISABLED, 1920, 1080, [](uint32_t Size_UL) { return Size_UL * 16 / 15; }},
  };
  for (const auto &C_X : Cases) {
    SDI_TX_START_PARAM P_X{};
    P_X.ProcMode_UL = ZEP_SDI_STPROC_JOINED;
    P_X.VideoStd_E = C_X.Std_UL;
    P_X.Interface_E = C_X.Interface_UL;
    P_X.BufferPacking_E = C_X.Packing_UL;
    P_X.LowLatencyMode_E = C_X.LowLatency_UL;
    P_X.NbChannels_UL = 1;
    _SDI_TX_CHANNEL_START_PARAM R_X{};
    ASSERT_EQ(1u, Sdi()->ConvertTxParamsForDrvIF(0, P_X, &R_X)) << C_X.pWhat_c;
    EXPECT_EQ(C_X.Scale(Pixels(C_X.Packing_UL, (C_X.Width_UL + R_X.PaddingSize_UL) * C_X.Height_UL)), R_X.FrameSize_UL)
        << C_X.pWhat_c;
  }
}

// ---- Low-latency data block -------------------------------------------------------------------

TEST_F(QuarlGSdiExtrasTest, TheLowLatencyDataBlockBitOfTheGlobalCommand) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  ASSERT_EQ(ZEPERR_NOERROR, mpBoard_X->EnableLowLatencyDataBlock(1));
  EXPECT_EQ(0x40u, Shadow(1) & 0x40);
  ASSERT_EQ(ZEPERR_NOERROR, mpBoard_X->EnableLowLatencyDataBlock(0));
  EXPECT_EQ(0u, Shadow(1) & 0x40);
  // A board without low latency: switching on is refused, off is fine, and
  // the bit is never touched.
  mpBoard_X.reset();
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg"));
  ASSERT_TRUE(PokeProperty(Node(), BOARD_WORD, SimQuarlG_NS::CAPABILITIES_SDI & ~0x10000u));
  ASSERT_NO_FATAL_FAILURE(OpenObject(1));
  ClearRequestLog();
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY), mpBoard_X->EnableLowLatencyDataBlock(1));
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard_X->EnableLowLatencyDataBlock(0));
  EXPECT_EQ(0u, CountRequests(IOCTL_SHADOW_REGISTER));
}

// ---- HD dual link, map 1 --------------------------------------------------------------------------

// Only the HD dual-link scenario with 1080p at 60, 59.94 and 50 and the
// 2048-wide pictures from 60 down to 47.95 uses map 1.
TEST(QuarlGSdiDrvIFStaticTest, HdDualMap1IsTheHdDualScenarioWithItsFastPictures) {
  using CQuarlGDrvIF_NS::CQuarlGSdiDrvIF;
  for (uint32_t Scenario_UL = 0; Scenario_UL < 30; ++Scenario_UL)
    for (uint32_t Std_UL = 0; Std_UL < 64; ++Std_UL) {
      const bool Map1_B = Scenario_UL == 6 && ((Std_UL >= 19 && Std_UL <= 21) || (Std_UL >= 37 && Std_UL <= 41));
      EXPECT_EQ(Map1_B ? 1u : 0u, CQuarlGSdiDrvIF::IsHDDualMap1(static_cast<SDI_SCENARIO>(Scenario_UL),
                                                                 static_cast<SDI_VIDEOSTD>(Std_UL)))
          << Scenario_UL << " " << Std_UL;
    }
}

} // namespace

} // namespace quarlg_sdi_extras_test
