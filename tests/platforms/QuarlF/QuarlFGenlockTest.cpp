// Genlock of a simulated one-device QuarlF board through its registers: the
// clock source and activate bit, the master timing generator sequence, the
// pulse offset, and the refusals.

#include "platforms/QuarlF/QuarlFTestFixture.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiVideoStd.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint32_t MVTG = 0xA8, OFFSET = 0xB8;
constexpr uint32_t ACTIVATE = 0x4000, MVTG_ENABLE = 0x10000, SOURCE_MASK = 0x3C00;

class QuarlFGenlock : public QuarlFBoardTest {
protected:
  void SetUp() override {
    QuarlFBoardTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:rx=4:tx=4", 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, Board());
  }
  static uint32_t Control() {
    uint32_t Value_UL = 0;
    EXPECT_TRUE(PeekShadowRegister(Node(0), 1, &Value_UL));
    return Value_UL;
  }
  // Values written to one register since the log was cleared.
  static std::vector<uint32_t> Writes(uint32_t Offset_UL) {
    std::vector<uint32_t> Values;
    for (const CSimRequestLogEntry &E : RequestLog())
      if (E.Code_UL == IOCTL_REGISTER_ACCESS && E.pWord_UL[0] == REGISTER_ACCESS_SET && E.pWord_UL[2] == Offset_UL)
        Values.push_back(E.pWord_UL[3]);
    return Values;
  }
  static std::vector<uint32_t> TimingWords(uint32_t Std_UL) {
    std::vector<uint32_t> Words;
    for (int w = 0; w < 12; ++w)
      Words.push_back(static_cast<uint32_t>(SDI_GetVtcProg(static_cast<SDI_VIDEOSTD>(Std_UL), w)));
    return Words;
  }
};

TEST_F(QuarlFGenlock, SourceSetsTheClockSourceAndActivates) {
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_RX1, 0)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(2u << 10 | ACTIVATE, Control() & (SOURCE_MASK | ACTIVATE));
  uint32_t Source_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_GetGnlkSrc(&Source_UL, 0));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_GENLOCK_RX1), Source_UL);
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_BB0, 0));
  EXPECT_EQ(9u << 10 | ACTIVATE, Control() & (SOURCE_MASK | ACTIVATE));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_LOCAL, 0));
  EXPECT_EQ(0u, Control() & (SOURCE_MASK | ACTIVATE));

  // Refused before any write: a deprecated source, and the second circuit
  // the device has no registers for.
  ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_ASI_RX4_DEPRECATED, 0));
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_LOCAL, 1));
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_LOCAL, 2));
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 1));
  EXPECT_EQ(0u, CountRequests(IOCTL_SHADOW_REGISTER));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, pBoard_X->SDI_SetGnlkWaitingFrames(3));
  uint32_t Circuit_UL = 9;
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_GetGenlockIdx(ZEP_ST_TX0, nullptr));
  EXPECT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_GetGenlockIdx(ZEP_ST_TX3, &Circuit_UL));
  EXPECT_EQ(0u, Circuit_UL);
  // The device describes circuit 0 alone: its outputs start from no TX
  // command bits and its MVTG is the programming register.
  const CQuarlFDrvIF *pDrvIF_X = pBoard_X->GetDrvIFByIndex(0);
  EXPECT_EQ(0u, pDrvIF_X->TxCmdBaseWord(0));
  EXPECT_EQ(MVTG, pDrvIF_X->GetTimingGeneratorRegisters(0).MvtgRegister_UL);
  EXPECT_EQ(0u, pDrvIF_X->GetTimingGeneratorRegisters(1).ClkSrcMask_UL | pDrvIF_X->GetTimingGeneratorRegisters(1).MvtgRegister_UL);
}

TEST_F(QuarlFGenlock, MasterTimingGeneratorSequence) {
  CQuarlFBoard *pBoard_X = Board();
  // Local reference, 1080i 50: the 3G-rate 1080p 25 timing, integer rate.
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0)) << Trelvane::Dbg::GetErrorMessage();
  std::vector<uint32_t> Expected = TimingWords(61);
  Expected.push_back(0x20000);
  auto Written = Writes(MVTG);
  ASSERT_EQ(14u, Written.size());
  EXPECT_EQ(Expected, std::vector<uint32_t>(Written.begin(), Written.begin() + 13));
  EXPECT_EQ(MVTG_ENABLE, Control() & MVTG_ENABLE);
  QUARLFBOARD_SHAREDINFO *pShared_X = pBoard_X->GetPlatformSharedInfo();
  EXPECT_EQ(61u, pShared_X->pMtgVidStd_UL[0]);
  EXPECT_EQ(0u, pShared_X->pMtgClkDiv_UL[0]);
  EXPECT_EQ(1u, pShared_X->LastMtgStdCharacteristic_UL); // HD

  // A 59.94 Hz reference on RX0: 1080p 60 timing at 1/1.001, no integer-rate bit.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_RX0, 0));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetClockDivisor(ZEP_CLOCKDIV_1001, 0)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S274M_1080p_60Hz, 0));
  EXPECT_EQ(20u, pShared_X->pGnlkVidStd_UL[0]);
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080p_60Hz, 0)) << Trelvane::Dbg::GetErrorMessage();
  Written = Writes(MVTG);
  ASSERT_EQ(14u, Written.size());
  EXPECT_EQ(0u, Written[12] & 0x20000);
  EXPECT_EQ(19u, pShared_X->pMtgVidStd_UL[0]);
  EXPECT_EQ(1u, pBoard_X->SDI_GetMtgClockDivisor(0));
  EXPECT_EQ(ACTIVATE, Control() & ACTIVATE);
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_SetMtgVidStd(55, 0));
}

// An NTSC reference runs at 1/1.001 whatever the divisor setting: its timing
// generator takes the divider and never the integer-rate bit, from a local
// reference as from an input.
TEST_F(QuarlFGenlock, NtscReferenceRunsAtTheFractionalRate) {
  CQuarlFBoard *pBoard_X = Board();
  QUARLFBOARD_SHAREDINFO *pShared_X = pBoard_X->GetPlatformSharedInfo();
  for (uint32_t Source_UL : {uint32_t(ZEP_GENLOCK_LOCAL), uint32_t(ZEP_GENLOCK_RX0)}) {
    SCOPED_TRACE(Source_UL);
    ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(Source_UL, 0));
    ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetClockDivisor(ZEP_CLOCKDIV_1, 0)) << Trelvane::Dbg::GetErrorMessage();
    ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S259M_NTSC_487, 0));
    ClearRequestLog();
    ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetMtgVidStd(ZEP_VIDEOSTD_S259M_NTSC_487, 0))
        << Trelvane::Dbg::GetErrorMessage();
    const auto Written = Writes(MVTG);
    ASSERT_EQ(14u, Written.size());
    EXPECT_EQ(TimingWords(63), std::vector<uint32_t>(Written.begin(), Written.begin() + 12));
    EXPECT_EQ(0u, Written[12] & 0x20000);
    EXPECT_EQ(63u, pShared_X->pMtgVidStd_UL[0]);
    EXPECT_EQ(1u, pBoard_X->SDI_GetMtgClockDivisor(0));
  }
}

TEST_F(QuarlFGenlock, OffsetOfAWholeFrameIsTheTableBaseAlone) {
  CQuarlFBoard *pBoard_X = Board();
  // Before any timing there is nothing to offset: only the word is kept.
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkOff(100, 0));
  EXPECT_TRUE(Writes(OFFSET).empty());
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkSrc(ZEP_GENLOCK_BB0, 0));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S259M_PAL, 0));
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetMtgVidStd(ZEP_VIDEOSTD_S259M_PAL, 0)) << Trelvane::Dbg::GetErrorMessage();
  // Black burst of PAL (other models): 539,988 samples, converted to the
  // 1080p 25 timing of the MTG.
  const uint32_t Model_UL = 7;
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkOff(0, 0));
  auto Zero = Writes(OFFSET);
  ASSERT_EQ(1u, Zero.size());
  EXPECT_NE(0u, Zero[0]);
  // A whole frame of PAL in the offset's rate class (SD) lands on the same value.
  ClearRequestLog();
  const SDI_VIDEOSTD_CHARACTERISTICS *pPal_X = SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(6), 0);
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkOff(uint32_t{pPal_X->TotalSamples} * pPal_X->TotalLines, 0));
  EXPECT_EQ(Zero, Writes(OFFSET));
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_SetGnlkOff(1, 0));
  EXPECT_NE(Zero, Writes(OFFSET));
  EXPECT_EQ(539988, CQuarlFBoard::PulseOffset(Model_UL, 6, true));
  EXPECT_EQ(2963590, CQuarlFBoard::PulseOffset(100, 0, true));
  EXPECT_EQ(13750, CQuarlFBoard::PulseOffset(Model_UL, 41, false));
  EXPECT_EQ(0, CQuarlFBoard::PulseOffset(Model_UL, 42, false));
  EXPECT_EQ(2629680, GL_QuarlF_T4B_ppV_PulseOffset_i[41][1]);
  EXPECT_EQ(0, GL_QuarlF_T4B_ppV_PulseOffset_i[QUARL_PULSE_OFFSET_STANDARDS - 1][0]);
}

} // namespace

namespace {

TEST_F(QuarlFBoardTest, GenlockIndexNamesADeviceOfATwoDeviceBoard) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_NE(nullptr, pBoard_X);
  uint32_t Local_UL = 0xFF;
  EXPECT_EQ(pBoard_X->GetDrvIFByIndex(1), pBoard_X->GetDrvIFForGnlkIdx(1, &Local_UL));
  EXPECT_EQ(0u, Local_UL);
  EXPECT_EQ(nullptr, pBoard_X->GetDrvIFForGnlkIdx(2, &Local_UL));
  // Disabling index 1 asks the second device's controller alone.
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_DisableGnlk(1)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_NE(0u, CountRequests(IOCTL_MAILBOX, Node(1)));
  EXPECT_EQ(0u, CountRequests(IOCTL_MAILBOX, Node(0)));
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_DisableGnlk(2));
  EXPECT_EQ(0u, CountRequests(IOCTL_MAILBOX, Node(0)));
}

} // namespace
