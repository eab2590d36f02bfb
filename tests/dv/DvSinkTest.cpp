// The DV extension toward sources and sinks: E-EDID load and read, hot-plug
// state and status, DisplayPort link status, on the DV test platform.

#include "dv/DvTestFixture.h"

#include <functional>
#include <vector>

TEST_F(DvTest, EEdidLoadAndReadRules) {
  std::vector<uint8_t> Block(384, 0x11);
  for (uint32_t Size_UL : {0u, 100u, 384u}) {
    EXPECT_EQ(ZEPERR_BADARG, Ext().LoadEEDID(0, Block.data(), Size_UL)) << Size_UL;
    EXPECT_NE(std::string::npos, Errors().find("Invalid E-EDID buffer size received"));
  }
  EXPECT_EQ(ZEPERR_NOERROR, Ext().LoadEEDID(1, Block.data(), 256));
  ASSERT_EQ(1u, mpBoard->mLoadedEdids.size());
  EXPECT_EQ(1, mpBoard->mLoadedEdids[0].first);
  EXPECT_EQ(256u, mpBoard->mLoadedEdids[0].second.size());

  // A TX read asks the sink; with nothing plugged the buffer is zeroed.
  std::vector<uint8_t> Read(300, 0xEE);
  uint32_t Size_UL = 300;
  EXPECT_EQ(ZEPERR_NOERROR, Ext().ReadEEDID(ZEP_ST_TX1, Read.data(), &Size_UL));
  EXPECT_EQ(128u, Size_UL);
  EXPECT_EQ(0x5A, Read[0]);
  mpBoard->mTxPlugged_i = 0;
  Size_UL = 300;
  EXPECT_EQ(ZEPERR_NOTFOUND, Ext().ReadEEDID(ZEP_ST_TX1, Read.data(), &Size_UL));
  EXPECT_EQ(0u, Size_UL);
  EXPECT_EQ(std::vector<uint8_t>(300, 0), Read);
  EXPECT_NE(std::string::npos, Errors().find("No device plugged in for TX1"));
  // Too small a buffer is refused before the board is asked.
  mpBoard->mCalls.clear();
  Size_UL = 255;
  EXPECT_EQ(ZEPERR_BADARG, Ext().ReadEEDID(ZEP_ST_RX0, Read.data(), &Size_UL));
  EXPECT_EQ(0u, mpBoard->Count("DV_RxReadEDID"));
}

TEST_F(DvTest, HotPlugStateAndStatus) {
  uint32_t State_UL = 9;
  // Without hot-plug control.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Ext().SetRXHPDState(1, ZEP_DV_HPDSTATE_DISABLE));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Ext().GetHPDState(ZEP_ST_RX1, &State_UL));
  mpBoard->mHpdControl_B = true;
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetHPDState(ZEP_ST_RX1, &State_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_HPDSTATE_ENABLE), State_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Ext().SetRXHPDState(1, ZEP_DV_HPDSTATE_DISABLE));
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetHPDState(ZEP_ST_RX1, &State_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_HPDSTATE_DISABLE), State_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Ext().GetHPDState(ZEP_ST_RX1, nullptr));
  // TX: the sink's presence.
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetHPDState(ZEP_ST_TX0, &State_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_HPDSTATE_ENABLE), State_UL);
  mpBoard->mTxPlugged_i = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetHPDState(ZEP_ST_TX0, &State_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_HPDSTATE_DISABLE), State_UL);

  int32_t Plugged_i = 7;
  uint64_t A_ULL = 0, B_ULL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetTXHPDStatus(0, &Plugged_i, &A_ULL, &B_ULL));
  EXPECT_EQ(0, Plugged_i);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Ext().GetTXHPDStatus(0, nullptr, &A_ULL, &B_ULL));
  EXPECT_EQ(ZEPERR_BADARG, Ext().GetTXHPDStatus(5, nullptr, &A_ULL, &B_ULL)); // no such DV channel
}

TEST_F(DvTest, DisplayPortLinkStatus) {
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Ext().GetDPLinkStatus(ZEP_ST_RX0, nullptr));
  mpBoard->mDisplayPort_B = true;
  EXPECT_EQ(ZEPERR_BADARG, Ext().GetDPLinkStatus(ZEP_ST_RX0, nullptr));
  uint64_t Status_ULL[8] = {};
  EXPECT_EQ(ZEPERR_NOERROR, Ext().GetDPLinkStatus(ZEP_ST_TX1, reinterpret_cast<_ZEP_DV_DPLINKSTATUS *>(Status_ULL)));
  EXPECT_EQ(1u, mpBoard->Count("DV_GetDPLinkStatus"));
}

TEST_F(DvTest, DebugDumpOfTheRecordsInUse) {
  void *Rx = OpenSized(ZEP_ST_RX1);
  ASSERT_NE(nullptr, Rx);
  const std::string Dump = Ext().GetDebugInformation();
  EXPECT_NE(std::string::npos, Dump.find("pTiming_X[1].Hact = 64\n")) << Dump.substr(0, 400);
  EXPECT_NE(std::string::npos, Dump.find("mpDvBrdExtSharedInfo_X->pVic_UL[1] = "));
  EXPECT_NE(std::string::npos, Dump.find("pAviInfoFrame_X[1].SRB15_SRB08 = 0\n"));
  EXPECT_NE(std::string::npos, Dump.find("pAudioAesStatus_X[1].SampleWordLength = "));
  EXPECT_NE(std::string::npos, Dump.find("pHdrInfoFrame_X[1].Maximum_Frame_Average_Light_Level_MSB = 0\n"));
  // Only the types of records in use; the streaming slice follows.
  EXPECT_EQ(std::string::npos, Dump.find("pMode_E[0]"));
  EXPECT_LT(Dump.find("pVsInfoFrameSetByUser_B[1]"), Dump.find("mpStreamingBrdExtSharedInfo_X->"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

namespace {

// A DV board whose board object offers neither a receive nor a transmit
// view: its DV contract is a separate object (never opened; only its IDvBrd
// answers are used).
class CDvViewlessBoard : public CTestBoard {
public:
  ~CDvViewlessBoard() override { CloseBoard(); }
  CDvBrdExt *Ext() { return static_cast<CDvBrdExt *>(GetBrdExt(BRDEXT_ID_DV)); }
  IDvBrd *GetDvBrd() override { return &mContract; }

  CDvTestBoard mContract;

protected:
  void CreateBrdExts() override {
    AddBrdExt(std::make_unique<CDvBrdExt>(this, static_cast<IDvBrd *>(&mContract)), {BRDEXT_ID_DV});
  }
};

} // namespace

TEST_F(DvTest, BoardWithoutReceiveViewAnswersWithoutIt) {
  mpBoard.reset();
  CDvViewlessBoard Board;
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Errors();
  CDvBrdExt &Viewless = *Board.Ext();
  // The receive statuses the board gives: none.
  uint32_t Value_UL = 0xAAAA;
  EXPECT_EQ(ZEPERR_NOERROR, Viewless.GetBoardCapability(ZEP_DV_BOARD_CAP_CHANNEL_RX_STATUS, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  // Detection needs the view: refused with its line, the board not asked.
  Errors();
  uint32_t Mode_UL = 0;
  EXPECT_EQ(ZEPERR_INCOHERENTLIBSTATE, Viewless.DetectedRxMode(ZEP_ST_RX0, &Mode_UL));
  {
    // The line names the board operation asked, not the helper refusing it.
    const std::string Text = Errors();
    EXPECT_NE(std::string::npos, Text.find("The board has no DV receive interface")) << Text;
    EXPECT_NE(std::string::npos, Text.find("[DetectedRxMode]")) << Text;
  }
  const std::vector<uint8_t> Block(128, 0);
  EXPECT_EQ(ZEPERR_INCOHERENTLIBSTATE, Viewless.LoadEEDID(0, Block.data(), 128));
  EXPECT_NE(std::string::npos, Errors().find("The board has no DV receive interface"));
  EXPECT_TRUE(Board.mContract.mCalls.empty());
}


TEST_F(DvTest, ABoardWithoutReceiveViewRefusesEveryReceiveCall) {
  mpBoard->mRxView_B = false;
  void *Rx = OpenSized(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  Errors();
  struct Case {
    const char *pWhat_c;
    std::function<uint32_t()> Call;
  } const CASES[] = {
      {"shift", [&] { return ZEP_SetStreamProperty(Rx, ZEP_DV_SP_H_SHIFT, 4); }},
      {"mode with its E-EDID", [&] { return ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_DVI_D); }},
      {"detected width",
       [&] {
         uint32_t Value_UL = 0;
         return ZEP_GetStreamProperty(Rx, ZEP_DV_SP_ACTIVE_WIDTH, &Value_UL);
       }},
      {"HDR mode",
       [&] {
         uint32_t Value_UL = 0;
         return ZEP_GetStreamProperty(Rx, ZEP_DV_SP_HDR_MODE, &Value_UL);
       }},
      {"AVI infoframe",
       [&] {
         _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
         return Kind(Rx)->GetStreamHdmiAviInfo(&Avi_X);
       }},
      {"muted data", [&] { return ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, 1); }},
      {"start", [&] { return ZEP_StartStream(Rx); }},
      {"E-EDID load",
       [&] {
         const std::vector<uint8_t> Block(128, 0);
         return Ext().LoadEEDID(0, Block.data(), 128);
       }},
      {"E-EDID read",
       [&] {
         std::vector<uint8_t> Buffer(256, 0);
         uint32_t Size_UL = 256;
         return Ext().ReadEEDID(ZEP_ST_RX0, Buffer.data(), &Size_UL);
       }},
  };
  for (const Case &C : CASES) {
    EXPECT_EQ(ZEPERR_INCOHERENTLIBSTATE, C.Call()) << C.pWhat_c;
    EXPECT_NE(std::string::npos, Errors().find("The board has no DV receive interface")) << C.pWhat_c;
  }
  EXPECT_EQ(uint32_t(ZEP_DV_MODE_HDMI), Ext().GetMode(ZEP_ST_RX0));

  // What needs no board call still answers: no receive status is supported,
  // and a channel status is the driver's alone.
  uint32_t Value_UL = 7;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(Board(), ZEP_DV_BOARD_CAP_CHANNEL_RX_STATUS, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(1, 0, &Value_UL));
  EXPECT_EQ(0u, Value_UL & ~1u);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
