// The SDI board properties the extension answers (read and written through
// the extension, as the board hands them over) and the SDI channel
// properties through the public call.

#include "sdi/SdiTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

TEST_F(SdiTest, BoardPropertiesReadTheSliceOrTheBoard) {
  CSdiBrdExt &E = Ext();
  uint32_t Value_UL = 0;
  struct Case {
    uint32_t Property_UL, Expected_UL, Value_UL;
  } Cases[] = {
      {ZEP_SDI_BP_GENLOCK_SOURCE, ZEPERR_NOERROR, ZEP_GENLOCK_LOCAL},
      {ZEP_SDI_BP_GENLOCK_CIRCUITRY, ZEPERR_NOERROR, 1},
      {ZEP_SDI_BP_GENLOCK2_CIRCUITRY, ZEPERR_NOERROR, 1},
      {ZEP_SDI_BP_GENLOCK_CLOCK_DIV, ZEPERR_NOERROR, ZEP_CLOCKDIV_1},
      {ZEP_SDI_BP_CLOCK_ADJUST, ZEPERR_NOERROR, 511},
      {ZEP_SDI_BP_GENLOCK_STATUS, ZEPERR_NOERROR, 3},
      {ZEP_SDI_BP_MULTICARD_SYNC_OUTPUT_SOURCE, ZEPERR_NOERROR, ZEP_MULTICARD_SYNC_OUTPUT_SOURCE_DISABLED},
      {ZEP_SDI_BP_BLACKBURST1_DETECTION_ENABLE, ZEPERR_NOERROR, 0},
  };
  for (const Case &C : Cases) {
    Value_UL = 0xABCD;
    EXPECT_EQ(C.Expected_UL, E.GetBoardProperty(C.Property_UL, 0, &Value_UL)) << std::hex << C.Property_UL;
    EXPECT_EQ(C.Value_UL, Value_UL) << std::hex << C.Property_UL;
  }
  // An automatic genlock standard has no value to read.
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, E.GetBoardProperty(ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, 0, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, E.GetBoardProperty(NB_ZEP_SDI_BOARDPROPERTIES, 0, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, E.GetBoardProperty(ZEP_SDI_BP_GENLOCK_SOURCE, 0, nullptr));
  // Without a second circuit its rows are refused.
  ASSERT_NO_FATAL_FAILURE(OpenSdiBoard(false, [](CSdiTestBoard &Board) { Board.mGenlocks_UL = 1; }));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Ext().GetBoardProperty(ZEP_SDI_BP_GENLOCK2_SOURCE, 0, &Value_UL));
}

TEST_F(SdiTest, BoardPropertiesWrittenThroughTheSetters) {
  CSdiBrdExt &E = Ext();
  EXPECT_EQ(ZEPERR_NOERROR, E.SetBoardProperty(ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, E.GetBoardProperty(ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, 0, &Value_UL));
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Value_UL);
  EXPECT_EQ(0u, E.GetAutoSetGnlkVidStd(0));
  EXPECT_EQ(ZEPERR_NOERROR, E.SetBoardProperty(ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, 0xFFFFFFFF));
  EXPECT_EQ(1u, E.GetAutoSetGnlkVidStd(0));
  EXPECT_EQ(ZEPERR_NOERROR, E.SetBoardProperty(ZEP_SDI_BP_GENLOCK2_SOURCE, ZEP_GENLOCK_RX1));
  EXPECT_EQ(uint32_t(ZEP_GENLOCK_RX1), E.GetGnlkSrc(1));
  EXPECT_EQ(ZEPERR_NOERROR, E.SetBoardProperty(ZEP_SDI_BP_CLOCK2_ADJUST, 600));
  EXPECT_EQ(600u, E.GetSdiSharedInfo()->pVCXOValue_UL[1]);
  EXPECT_EQ(ZEPERR_READONLYPROPERTY, E.SetBoardProperty(ZEP_SDI_BP_RX0_STANDARD, 1));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, E.SetBoardProperty(ZEP_SDI_BP_HDMI0_STATUS, 1));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, E.SetBoardProperty(NB_ZEP_SDI_BOARDPROPERTIES, 1));
}

// Two processes writing the HDMI monitoring and black-burst output settings
// do not interleave: each write reaches the board under the board lock.
TEST_F(SdiTest, OutputWritersHoldTheBoardLock) {
  const struct {
    uint32_t Property_UL, Value_UL;
    const char *pWrite_c;
  } Cases[] = {
      {ZEP_SDI_BP_HDMI0SOURCE, ZEP_HDMISRC_PHYSICAL_RX0, "HDMI source"},
      {ZEP_SDI_BP_HDMI1PACKING, 1, "HDMI source"},
      {ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL, "black-burst standard"},
      {ZEP_SDI_BP_BLACKBURST_OUTPUT_OFFSET, 12, "black-burst offset"},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.pWrite_c);
    mpSdi->mLockedWrites.clear();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(SdiBoard(), C.Property_UL, C.Value_UL)) << ErrorText();
    EXPECT_EQ(std::vector<std::string>{C.pWrite_c}, mpSdi->mLockedWrites);
  }
  uint32_t Value_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(SdiBoard(), ZEP_SDI_BP_HDMI1PACKING, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  // The lock is free again.
  CBoardMutex *pLock = mpSdi->GetMutexMap().Find(BOARD_MUTEX_BOARD_LOCK);
  ASSERT_NE(nullptr, pLock);
  EXPECT_EQ(0, pLock->GetMutex().IsHeldByAHolder());
}

// The board and channel property reads trace their entry, the board ones
// their exit too.
TEST_F(SdiTest, PropertyCallsTraceEntryAndExit) {
  CSdiBrdExt &E = Ext();
  uint32_t Value_UL = 0;
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  E.GetBoardProperty(ZEP_SDI_BP_GENLOCK_SOURCE, 0, &Value_UL);
  E.SetBoardProperty(NB_ZEP_SDI_BOARDPROPERTIES, 1);
  E.GetChannelProperty(0, 0, ZEP_SDI_CP_VIDEO_STANDARD, 0, &Value_UL);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  char pEntering_c[96];
  std::snprintf(pEntering_c, sizeof(pEntering_c), "--> Entering Property_UL=%08xh - AllowSignalDetection_B=0 - pValue_UL=",
                unsigned(ZEP_SDI_BP_GENLOCK_SOURCE));
  EXPECT_NE(std::string::npos, Trace.find(pEntering_c))
      << Trace;
  EXPECT_NE(std::string::npos, Trace.find("<-- Exiting Return_E=00000000h\n")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("<-- Exiting Return_E=00000009h\n")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("--> Entering ChnDirection_E=00000000 ChannelIndex_UL=00000000 Property_UL="))
      << Trace;
}

// The recovery flags of a receive stream type, read and found in the slice.
TEST_F(SdiTest, RecoveryFlagsAreReadFromTheSlice) {
  CSdiBrdExt &E = Ext();
  uint32_t *pFlag_UL = E.GetRobustnessBoardPointer(ZEP_ST_RX0, ZEP_SDI_SP_RECOVERFROM_SYNC);
  ASSERT_EQ(&E.GetSdiSharedInfo()->pRxRecoverFromSync_B[ZEP_ST_RX0], pFlag_UL);
  EXPECT_EQ(nullptr, E.GetRobustnessBoardPointer(ZEP_ST_RX0, ZEP_SDI_SP_VIDEO_STANDARD));
  *pFlag_UL = 1;
  // The board lacks the recovery: 0 whatever is stored.
  EXPECT_EQ(E.BoardSupportsRobustness(ZEP_SDI_SP_RECOVERFROM_SYNC) ? 1u : 0u,
            E.GetRobustness(ZEP_ST_RX0, ZEP_SDI_SP_RECOVERFROM_SYNC));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, E.GetRobustness(ZEP_ST_TX0, ZEP_SDI_SP_RECOVERFROM_SYNC));
  EXPECT_NE(std::string::npos, ErrorText().find("Only available on reception stream")) << ErrorText();
}

TEST_F(SdiTest, ChannelPropertiesDetectOrReadTheChannelsType) {
  uint32_t Value_UL = 0;
  // Without detection: the stored setting of the channel's stream type.
  Ext().GetSdiSharedInfo()->pInterface_E[ZEP_ST_RX1] = ZEP_INTERFACE_HD_292_1;
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetChannelProperty(0, 1, ZEP_SDI_CP_INTERFACE, 0, &Value_UL));
  EXPECT_EQ(uint32_t(ZEP_INTERFACE_HD_292_1), Value_UL);
  // With detection through the public call: what the receiver reports.
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_GetChannelProperty(SdiBoard(), ZEP_RX_CHANNEL, 1, ZEP_SDI_CP_VIDEO_STANDARD,
                                                           &Value_UL));
  mpSdi->mRxStatus_X.Present_B = 1;
  mpSdi->mRxStatus_X.VideoStd_E = ZEP_VIDEOSTD_S274M_1080p_25Hz;
  mpSdi->mRxStatus_X.ClkDiv_E = ZEP_CLOCKDIV_1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(SdiBoard(), ZEP_RX_CHANNEL, 1, ZEP_SDI_CP_VIDEO_STANDARD,
                                                   &Value_UL));
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080p_25Hz), Value_UL);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Ext().GetChannelProperty(0, 5, ZEP_SDI_CP_VIDEO_STANDARD, 0, &Value_UL));
}

// Each detection asks the receiver once and answers from that one status:
// the standard, the interface and the payload identifier's fields.
TEST_F(SdiTest, EachDetectionAsksTheReceiverOnce) {
  mpSdi->mHdr_UL = 1;
  SDI_RX_STATUS &S_X = mpSdi->mRxStatus_X;
  S_X.Present_B = 1;
  S_X.VideoStd_E = ZEP_VIDEOSTD_S274M_1080p_50Hz;
  S_X.Interface_E = ZEP_INTERFACE_3G_A_425_1;
  S_X.TransChara_E = 1;
  S_X.Colorimetry_E = 1;
  S_X.SignalPacking_E = 1;
  const auto Channel = [&](uint32_t Property_UL, uint32_t *pValue_UL) {
    return ZEP_GetChannelProperty(SdiBoard(), ZEP_RX_CHANNEL, 1, Property_UL, pValue_UL);
  };
  const struct {
    const char *pWhat_c;
    std::function<uint32_t(uint32_t *)> Read;
    uint32_t Expected_UL;
  } Readers[] = {
      {"standard", [&](uint32_t *p) { return Channel(ZEP_SDI_CP_VIDEO_STANDARD, p); }, S_X.VideoStd_E},
      {"interface", [&](uint32_t *p) { return Channel(ZEP_SDI_CP_INTERFACE, p); }, S_X.Interface_E},
      {"transfer", [&](uint32_t *p) { return Ext().DetectRxTranChara(1, p); }, 1},
      {"colorimetry", [&](uint32_t *p) { return Ext().DetectRxColorimetry(1, p); }, 1},
      {"packing", [&](uint32_t *p) { return Ext().DetectRxSignalPacking(1, p); }, 1},
  };
  for (const auto &R_X : Readers) {
    mpSdi->mRxStatusQueries_UL = 0;
    uint32_t Value_UL = 0xABCD;
    EXPECT_EQ(ZEPERR_NOERROR, R_X.Read(&Value_UL)) << R_X.pWhat_c;
    EXPECT_EQ(R_X.Expected_UL, Value_UL) << R_X.pWhat_c;
    EXPECT_EQ(1u, mpSdi->mRxStatusQueries_UL) << R_X.pWhat_c;
  }
}

// The genlock offset of an RX channel reads its input: refused with a text
// for a channel that is not SDI and for one the board does not have, the
// value left alone.
TEST_F(SdiTest, GenlockOffsetNeedsAnSdiReceiveChannel) {
  BOARD_SHAREDINFO *pInfo_X = mpSdi->GetBoardSharedInfo();
  ASSERT_NE(nullptr, pInfo_X);
  pInfo_X->pRxChnType_E[1] = ZEP_CHNTYPE_HDMI_TMDS;
  for (uint32_t Channel_UL : {1u, 5u}) {
    uint32_t Value_UL = 77;
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_INVALIDHANDLE,
              ZEP_GetChannelProperty(SdiBoard(), ZEP_RX_CHANNEL, Channel_UL, ZEP_SDI_CP_GENLOCK_OFFSET, &Value_UL));
    EXPECT_NE(std::string::npos, ErrorText().find("No RX" + std::to_string(Channel_UL) + " SDI channel on this board"))
        << ErrorText();
    EXPECT_EQ(77u, Value_UL);
  }
  uint32_t Value_UL = 77;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(SdiBoard(), ZEP_RX_CHANNEL, 0, ZEP_SDI_CP_GENLOCK_OFFSET, &Value_UL));
  EXPECT_EQ(0u, Value_UL) << "a local genlock source has no offset";
}

// Choosing a genlock source or a clock divisor, and starting and stopping a
// transmitter, ask the board how many circuits and black-burst connectors it
// has, whether stream types choose their circuit, whether it has low latency
// and a delay line: the board's own queries, not the exported capability
// call, so no capability lines appear inside the calls' lines.
TEST_F(SdiTest, GenlockAndStreamSetUpAskTheBoardWithoutCapabilityLines) {
  void *Tx = OpenSdi(ZEP_ST_TX1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  const uint32_t Source_UL = ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0);
  const uint32_t ClkDiv_UL = ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_CLOCK_DIV, ZEP_CLOCKDIV_1001);
  const uint32_t Back_UL = ZEP_SetBoardProperty(SdiBoard(), ZEP_SDI_BP_GENLOCK_CLOCK_DIV, ZEP_CLOCKDIV_1);
  const uint32_t Start_UL = ZEP_StartStream(Tx);
  for (int i = 0; i < 2; ++i) {
    void *Slot = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  const uint32_t Stop_UL = ZEP_StopStream(Tx);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Source_UL) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ClkDiv_UL) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, Back_UL) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, Start_UL) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, Stop_UL) << ErrorText();
  EXPECT_EQ(1u, mpSdi->mTxStarts.size());
  EXPECT_NE(std::string::npos, Trace.find("--> Entering Clk0Div_E=00000001h")) << Trace;
  EXPECT_EQ(std::string::npos, Trace.find("BoardCapability=")) << Trace;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}
