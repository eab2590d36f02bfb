// The corrected clock on a QuarlK that announces PC-synchronised frame
// accuracy, beside a QuarlA: only a driver interface built on the
// clock-reconstruction interface is given the line.

#include "platforms/QuarlK/QuarlKTestFixture.h"

#include "core/Api/Api.h"
#include "core/Boards/QuarlA/QuarlABoard.h"
#include "core/Boards/QuarlK/QuarlKBoard.h"
#include "core/Components/ClockReconstructionComponent.h"

using namespace SkelDrvProtocol_NS;

TEST_F(QuarlKTest, OnlyABoardWithTheClockInterfaceIsGivenTheCorrectedClock) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlk:tx=0,quarla"));
  uint32_t Features_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty("kavra-quarlk0", 359, &Features_UL));
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarlk0", 359, Features_UL | CQuarlKDrvIF_NS::QUARLK_FEAT_FA_PCSYNC));

  CQuarlKBoard *pQuarlK = nullptr;
  CQuarlABoard *pQuarlA = nullptr;
  for (uint32_t Index_UL = 0; Index_UL < 2; ++Index_UL) {
    void *&Handle = Index_UL == 0 ? mBoard : mBoard2;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(Index_UL, &Handle, nullptr, 0)) << ErrorText();
    CBoard *pBoard = CBoard::ValidateHandle(Handle);
    pQuarlK = pQuarlK ? pQuarlK : dynamic_cast<CQuarlKBoard *>(pBoard);
    pQuarlA = pQuarlA ? pQuarlA : dynamic_cast<CQuarlABoard *>(pBoard);
  }
  ASSERT_TRUE(pQuarlK && pQuarlA);
  // Both boards have frame accuracy of type 2: the library attached both.
  ASSERT_EQ(1u, pQuarlK->SupportsFrameAccuracyType(2));
  ASSERT_EQ(1u, pQuarlA->SupportsFrameAccuracyType(2));

  // The library's component hands a valid line to each board it attached.
  _REGRESSION_PARAMETERS Line_X;
  Line_X.Slope_d = 1.0;
  Line_X.Offset_d = 1000;
  Line_X.Deviation_d = 10;
  Line_X.Status_UL = _REGRESSION_PARAMETERS::STATUS_VALID;
  SimControl_NS::ClearRequestLog();
  CClockReconstructionComponent &Clock = GL_pApi_O->GetClockReconstructionComponent();
  Clock.SendParametersToSpecificDriver(*pQuarlK, Line_X);
  Clock.SendParametersToSpecificDriver(*pQuarlA, Line_X);
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_CLOCK_RECONSTRUCTION_PARAMETERS, "kavra-quarlk0"));
  EXPECT_EQ(1u, SimControl_NS::CountRequests(IOCTL_CLOCK_RECONSTRUCTION_PARAMETERS, "kavra-quarla0"));

  // The QuarlK's own answer: not implemented, with its reason.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, pQuarlK->SendClockReconstructionParameters(1ull << 40, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("Clock reconstruction driver interface is not available")) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, pQuarlA->SendClockReconstructionParameters(1ull << 40, 0));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_CLOCK_RECONSTRUCTION_PARAMETERS, "kavra-quarlk0"));
  EXPECT_EQ(2u, SimControl_NS::CountRequests(IOCTL_CLOCK_RECONSTRUCTION_PARAMETERS, "kavra-quarla0"));
}
