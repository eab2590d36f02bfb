// References of a simulated QuarlF board: the one black-burst format
// detector shared by two inputs, and the phase of an SDI input against
// another input.

#include "platforms/QuarlF/QuarlFTestFixture.h"

#include "Repository/Video/SdiConverters.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Components/TimerTickEvent.h"
#include "core/Sdi/SdiBrdExt.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t LOCKED = 7u << 26, SCAN = 1u << 10;
constexpr uint32_t Rate(uint32_t R) { return R << 11; }
constexpr uint32_t STATUS_0 = 0xB8, PHASE_0 = 0xF8;

class QuarlFReference : public QuarlFBoardTest {
protected:
  void Open(uint32_t CapabilitiesB_UL = SimQuarlF_NS::CAPABILITIES_B) {
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:rx=4:tx=4", 1));
    ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_CAPABILITIES_B, CapabilitiesB_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, Board());
  }
  CSdiBrdExt *Ext() { return dynamic_cast<CSdiBrdExt *>(Board()->GetBrdExt(CQuarlFBoard::BRDEXT_ID)); }
};

TEST_F(QuarlFReference, OneDetectorServesOneBlackBurstInputAtATime) {
  ASSERT_NO_FATAL_FAILURE(Open(SimQuarlF_NS::CAPABILITIES_B | 0x80)); // two inputs
  CSdiBrdExt *pExt_X = Ext();
  ASSERT_NE(nullptr, pExt_X);
  ASSERT_EQ(ZEPERR_NOERROR, pExt_X->SetBlackBurstDetectionEnable(1, 1));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, pExt_X->SetBlackBurstDetectionEnable(0, 1));
  EXPECT_EQ(ZEPERR_NOERROR, pExt_X->SetBlackBurstDetectionEnable(0, 0));
  EXPECT_EQ(ZEPERR_NOERROR, pExt_X->SetBlackBurstDetectionEnable(1, 1));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, pExt_X->SetBlackBurstDetectionEnable(1, 0));
  // Any non-zero value enables: input 1 set to 5 still holds the detector.
  EXPECT_EQ(ZEPERR_NOERROR, pExt_X->SetBlackBurstDetectionEnable(1, 5));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, pExt_X->SetBlackBurstDetectionEnable(0, 1));
  // The detector's format: none detected, then PAL's code.
  uint32_t Std_UL = 0, Divisor_UL = 0;
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Board()->SDI_GetBlackburstFormat(1, &Std_UL, &Divisor_UL));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Board()->SDI_GetBlackburstFormat(2, &Std_UL, &Divisor_UL));
  // A detected code without a public standard is no reference either.
  ASSERT_TRUE(PokeRegister(Node(0), 1, QUARLF_REG_REFERENCE_FORMATS, 0xFF));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Board()->SDI_GetBlackburstFormat(1, &Std_UL, &Divisor_UL));
  EXPECT_EQ(uint32_t(NB_ZEP_VIDEOSTANDARDS), Std_UL);
  EXPECT_EQ(2u, Divisor_UL);
  ASSERT_TRUE(PokeRegister(Node(0), 1, QUARLF_REG_REFERENCE_FORMATS,
                           static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(SDI_VIDSTD_S259M_PAL))));
  EXPECT_EQ(ZEPERR_NOERROR, Board()->SDI_GetBlackburstFormat(1, &Std_UL, &Divisor_UL));
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S259M_PAL), Std_UL);
}

TEST_F(QuarlFReference, OneInputBoardHasNoChoiceToMake) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(ZEPERR_NOERROR, Board()->SDI_SetBlackBurstDetectionEnable(0, 1));
  EXPECT_EQ(ZEPERR_NOERROR, Board()->SDI_SetBlackBurstDetectionEnable(0, 0));
}

TEST_F(QuarlFReference, PhaseOfAnInputAgainstAnotherInput) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CQuarlFBoard *pBoard_X = Board();
  // RX0 1080p 59.94 and RX1 1080p 50 on 3G, RX2 1080i 50 on HD, RX3 no carrier.
  ASSERT_TRUE(PokeRegister(Node(0), 1, STATUS_0, LOCKED | 2 | SCAN | Rate(10)));
  ASSERT_TRUE(PokeRegister(Node(0), 1, STATUS_0 + 8, LOCKED | 2 | SCAN | Rate(9)));
  ASSERT_TRUE(PokeRegister(Node(0), 1, STATUS_0 + 16, LOCKED | Rate(5)));
  ASSERT_TRUE(PokeRegister(Node(0), 1, STATUS_0 + 24, 1u << 20));
  ASSERT_TRUE(PokeRegister(Node(0), 1, PHASE_0 + 8, 1000));
  ASSERT_TRUE(PokeRegister(Node(0), 1, PHASE_0 + 16, 500));
  uint32_t Phase_UL = 0xDEAD;
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, pBoard_X->SDI_RxGetPhase(2, 3, &Phase_UL));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, pBoard_X->SDI_RxGetPhase(4, 1, &Phase_UL)); // RX3
  // 59.94 Hz against 50 Hz.
  EXPECT_EQ(ZEPERR_INCOMPATIBLESYSTEM, pBoard_X->SDI_RxGetPhase(2, 0, &Phase_UL));
  EXPECT_EQ(0xDEADu, Phase_UL);
  // 1080p 50 against 1080i 50 (25 frames): the reference's HD samples moved
  // to the 3G class, less the input's, each with its path delay.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_RxGetPhase(3, 1, &Phase_UL)) << ErrorText();
  const int64_t Q_LL = 1125 * 2640;
  const int64_t N_LL = ConvertPhase(500 + 21, SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_3G, 0);
  EXPECT_EQ(static_cast<uint32_t>(((N_LL - (1000 + 18)) % Q_LL + Q_LL) % Q_LL), Phase_UL);
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_RxGetPhase(14, 1, &Phase_UL));
  // Beyond the device's receivers, and far beyond (never cut to a low byte).
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_RxGetPhase(3, 4, &Phase_UL));
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_RxGetPhase(3, 257, &Phase_UL));
}

} // namespace

namespace {

class QuarlFTicks : public QuarlFBoardTest {};

TEST_F(QuarlFTicks, GenlockTickOfAnRxReferenceIsThatOfTheDeviceReceivingIt) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  // Both ticks on both devices.
  for (uint32_t k = 0; k < 2; ++k)
    ASSERT_TRUE(PokeProperty(Node(k), QUARLF_PROP_CAPABILITIES_B, SimQuarlF_NS::CAPABILITIES_B | 1u << 21 | 1u << 22));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  CTimerTickEvent *pLocal_X = pBoard_X->GetTimerTickEvent(0);
  ASSERT_NE(nullptr, pLocal_X);
  // Board RX5 is the second device's RX1.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_RX5, 0)) << Trelvane::Dbg::GetErrorMessage();
  CTimerTickEvent *pTick_X = pBoard_X->GetTimerTickEvent(0);
  ASSERT_NE(nullptr, pTick_X);
  EXPECT_NE(pLocal_X, pTick_X);
  ASSERT_EQ(ZEPERR_NOERROR, pTick_X->Start(pBoard_X->GetTickEventIntSrc(0)));
  ASSERT_TRUE(RaiseInterrupt(Node(1), pBoard_X->GetTickEventIntSrc(0)));
  EXPECT_EQ(ZEPERR_NOERROR, pTick_X->WaitForTimer(5000, false));
  pTick_X->Stop();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_RX1, 0));
  EXPECT_EQ(pLocal_X, pBoard_X->GetTimerTickEvent(0));
  // A reference that locks no device: the first device's tick, and the
  // reference is named.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_BB1, 0)) << Trelvane::Dbg::GetErrorMessage();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(pLocal_X, pBoard_X->GetTimerTickEvent(0));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("Genlock source ZEP_GENLOCK_BB1 not supported on this board"))
      << Trelvane::Dbg::GetErrorMessage();
  // Every device takes the local clock: no text.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_LOCAL, 0));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(pLocal_X, pBoard_X->GetTimerTickEvent(0));
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
  EXPECT_NE(nullptr, pBoard_X->GetTimerTickEvent(1));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(nullptr, pBoard_X->GetTimerTickEvent(2));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Timer tick event for source"));
}

TEST_F(QuarlFTicks, ABoardWithoutTheGenlockTickHasOnlyTheTransmitterTick) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:rx=4:tx=4", 1));
  ASSERT_TRUE(PokeProperty(Node(0), QUARLF_PROP_CAPABILITIES_B, SimQuarlF_NS::CAPABILITIES_B | 1u << 22));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  EXPECT_EQ(nullptr, Board()->GetTimerTickEvent(0));
  EXPECT_NE(nullptr, Board()->GetTimerTickEvent(1));
}

// Genlock tick timers of two handles of one card: the tick interrupt of the
// device stays enabled, and ticks keep coming, until its last user stops.
TEST_F(QuarlFTicks, GenlockTickStaysOnUntilItsLastUserStops) {
  constexpr uint64_t GENLOCK_TICK_ULL = 1ull << 53;
  constexpr uint32_t TICK_ENABLE_UL = 0x2000000;
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  for (uint32_t k = 0; k < 2; ++k)
    ASSERT_TRUE(PokeProperty(Node(k), QUARLF_PROP_CAPABILITIES_B, SimQuarlF_NS::CAPABILITIES_B | 3u << 21));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  EXPECT_EQ(std::string::npos, ErrorText().find("Component not found")) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard2, nullptr, 0)) << ErrorText();

  void *First = nullptr, *Second = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartTimer(mBoard, ZEP_TIMER_SOURCE_GENLOCK, &First)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartTimer(mBoard2, ZEP_TIMER_SOURCE_GENLOCK, &Second)) << ErrorText();
  EXPECT_EQ(TICK_ENABLE_UL, Shadow(0, 0) & TICK_ENABLE_UL);
  EXPECT_EQ(0u, Shadow(0, 1) & TICK_ENABLE_UL) << "the second device's tick has no user";

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopTimer(First)) << ErrorText();
  EXPECT_EQ(TICK_ENABLE_UL, Shadow(0, 0) & TICK_ENABLE_UL);
  ASSERT_TRUE(SetFrameInterrupt(Node(0), GENLOCK_TICK_ULL, 20000000));
  UseAutoAdvance(true);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_WaitOnNextTimerTick(Second, 100)) << ErrorText();
  UseAutoAdvance(false);

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopTimer(Second)) << ErrorText();
  EXPECT_EQ(0u, Shadow(0, 0) & TICK_ENABLE_UL);
}

} // namespace
