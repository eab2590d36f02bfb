// The SDI channels of a QuarlF logical board of two devices: each
// board-level channel reaches the device that serves it, the receiver status
// of 6G and 12G link groups, VBI capture lines, the data-type requests of a
// running receiver, the output mode, the TX driver properties and the stream
// types as each device sees them.

#include "platforms/QuarlF/QuarlFTestFixture.h"

#include "Repository/Dbg/ErrorStack.h"
#include "core/Sdi/SdiBrdRecords.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

namespace quarlf_sdi_board_test {

namespace {

using Trelvane::Dbg::ClearErrorMessage;
constexpr uint32_t RX_CMD = 21, TX_CMD = 6;
constexpr uint32_t LOCKED = 7u << 26, SCAN = 1u << 10;

class QuarlFSdiBoard : public QuarlFBoardTest {
protected:
  // Two devices of four receivers and four transmitters behind their switch;
  // Links12G_UL is what the devices report for a 12G stream.
  void Open(uint32_t Links12G_UL = 1) {
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
    ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
    for (uint32_t k = 0; k < 2; ++k)
      ASSERT_TRUE(PokeProperty(Node(k), QUARLF_PROP_TRANSPORT_A, Links12G_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, Board());
  }
  // The thread's error text as the board calls left it.
  static std::string Text() { return Trelvane::Dbg::GetErrorMessage(); }
  static uint32_t Shadow(uint32_t Device_UL, uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(PeekShadowRegister(Node(Device_UL), Index_UL, &Value_UL));
    return Value_UL;
  }
  static SDI_RX_START_PARAM Rx1080i() {
    SDI_RX_START_PARAM P{};
    P.ProcMode_UL = ZEP_SDI_STPROC_JOINED;
    P.VideoStd_E = ZEP_VIDEOSTD_S274M_1080i_50Hz;
    P.BufferPacking_E = ZEP_BUFPACK_VIDEO_YUV422_10;
    P.Interface_E = ZEP_INTERFACE_HD_292_1;
    P.CheckCrcSwitchingLine_B = 1;
    return P;
  }
  static SDI_TX_START_PARAM Tx1080i() {
    SDI_TX_START_PARAM P{};
    P.ProcMode_UL = ZEP_SDI_STPROC_JOINED;
    P.VideoStd_E = ZEP_VIDEOSTD_S274M_1080i_50Hz;
    P.BufferPacking_E = ZEP_BUFPACK_VIDEO_YUV422_10;
    P.Interface_E = ZEP_INTERFACE_HD_292_1;
    P.NbChannels_UL = 1;
    return P;
  }
};

TEST_F(QuarlFSdiBoard, ChannelsReachTheirDevice) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CQuarlFBoard *pBoard_X = Board();
  const SDI_RX_START_PARAM Rx_X = Rx1080i();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_RxStart(5, &Rx_X)) << ErrorText();
  EXPECT_EQ(1u, Shadow(1, RX_CMD + 1) & 0xF); // the channel alone: data types follow
  EXPECT_EQ(0u, Shadow(0, RX_CMD + 1));
  const SDI_TX_START_PARAM Tx_X = Tx1080i();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_TxStart(6, &Tx_X)) << ErrorText();
  EXPECT_EQ(0x80004201u, Shadow(1, TX_CMD + 2));
  // The running channel's processing is shared with the other processes.
  EXPECT_EQ(1u, pBoard_X->GetPlatformSharedInfo()->pTxProcessing_UL[6]);
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_TxStop(6, nullptr));
  EXPECT_EQ(0u, pBoard_X->GetPlatformSharedInfo()->pTxProcessing_UL[6]);
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_RxStop(5, nullptr));
  EXPECT_EQ(0u, Shadow(1, RX_CMD + 1));
  // No device serves channel 8: refused before any request.
  ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_RxStart(8, &Rx_X));
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_TxStart(8, &Tx_X));
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_RxStop(8, nullptr));
  EXPECT_EQ(0u, CountRequests(IOCTL_SHADOW_REGISTER));
  // The TX driver properties of channel 4 are device 1's channel 0.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->FillTXDriverProperties(4, 2, 0xFFFFFFFF, 0, 0, 0, 0, 1));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(PeekProperty(Node(1), 137, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
}

TEST_F(QuarlFSdiBoard, TestOutputStopsTheChannelAndRefusesTheNextStart) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CQuarlFBoard *pBoard_X = Board();
  const SDI_TX_START_PARAM Tx_X = Tx1080i();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_TxStart(5, &Tx_X)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SetTxOutput(5, ZEP_OUTPUT_TEST));
  EXPECT_EQ(0x80004200u, Shadow(1, TX_CMD + 1));
  ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->SDI_TxStart(5, &Tx_X));
  EXPECT_NE(std::string::npos, Text().find("Invalid data type"));
  // The mode is the board-level channel's: device 0's channel 1 still starts.
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_TxStart(1, &Tx_X)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SetTxOutput(5, ZEP_OUTPUT_STREAM));
  EXPECT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_TxStart(5, &Tx_X)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, pBoard_X->SetTxOutput(40, ZEP_OUTPUT_TEST));
}

// The start tells an HDMI monitoring output that follows its channel; no
// QuarlF board has one, so the start goes on and nothing else changes.
TEST_F(QuarlFSdiBoard, TransmitStartTellsAFollowingHdmiMonitorAndGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CQuarlFBoard *pBoard_X = Board();
  const struct {
    uint32_t Channel_UL, Source_UL;
    bool Told_B;
  } CASES[] = {{2, ZEP_HDMISRC_PHYSICAL_TX2, true}, {2, ZEP_HDMISRC_PHYSICAL_TX1, false}, {5, ZEP_HDMISRC_PHYSICAL_TX1, false}};
  for (const auto &Case_X : CASES) {
    SDI_TX_START_PARAM Tx_X = Tx1080i();
    Tx_X.HDMI0Source_E = Case_X.Source_UL;
    GL_DbgMask_UL = DBG_MASK_INFO;
    StderrCapture Capture;
    const uint32_t Error_UL = pBoard_X->SDI_TxStart(Case_X.Channel_UL, &Tx_X);
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, Error_UL) << ErrorText();
    EXPECT_EQ(Case_X.Told_B, Trace.find("No HDMI monitoring on this card") != std::string::npos)
        << Case_X.Channel_UL << Trace;
    ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->SDI_TxStop(Case_X.Channel_UL, nullptr));
  }
}

TEST_F(QuarlFSdiBoard, TwelveGigabitSignalIsAvailableOnTheFirstChannelOfItsLinkGroup) {
  struct Case {
    const char *pName_c;
    uint32_t Links12G_UL, Channel_UL;
    uint32_t Locked_UL;
    bool Message_B;
  } pCase_X[] = {
      {"first channel of a group of four", 4, 4, 1, false},
      {"second channel of a group of four", 4, 1, 0, true},
      {"single-link 12G", 1, 1, 1, false},
      // A board reporting no link count has no groups (never a division by zero).
      {"no link count", 0, 1, 1, false},
  };
  for (const Case &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    if (mBoard != nullptr) {
      ZEP_CloseBoardHandle(mBoard);
      mBoard = nullptr;
    }
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(Open(C.Links12G_UL));
    const uint32_t Local_UL = C.Channel_UL % 4;
    ASSERT_TRUE(PokeRegister(Node(C.Channel_UL / 4), 1, 0xB8 + 8 * Local_UL, LOCKED | 5 | SCAN | 10u << 11));
    ClearErrorMessage();
    SDI_RX_STATUS S;
    ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_RxGetStatus(C.Channel_UL, &S));
    EXPECT_EQ(C.Locked_UL, S.Present_B);
    EXPECT_EQ(C.Message_B, Text().find("is not available on 12G") != std::string::npos) << ErrorText();
    if (C.Locked_UL) {
      EXPECT_EQ(static_cast<uint32_t>(ZEP_VIDEOSTD_3840x2160p_60Hz), S.VideoStd_E);
      EXPECT_EQ(static_cast<uint32_t>(ZEP_CLOCKDIV_1001), S.ClkDiv_E);
      EXPECT_EQ(static_cast<uint32_t>(ZEP_INTERFACE_12G_2082_10), S.Interface_E);
      EXPECT_EQ(0u, S.Flag7_B);
    }
  }
}

// The receiver's carrier flag is read with its lock: a receiver with a
// carrier and no lock reports no signal only, one without a carrier also
// its missing carrier (0x200); a locked one neither.
TEST_F(QuarlFSdiBoard, ChannelStatusTellsACarrierWithoutLock) {
  ASSERT_NO_FATAL_FAILURE(Open());
  constexpr uint32_t CARRIER_MISSING = 1u << 20;
  const struct {
    const char *pName_c;
    uint32_t Register_UL, Bits_UL;
  } pCase_X[] = {
      {"no carrier", CARRIER_MISSING, 0x202},
      {"carrier, no lock", 0, 0x2},
      {"locked", LOCKED | 5 | SCAN | 10u << 11, 0},
  };
  for (const auto &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    ASSERT_TRUE(PokeRegister(Node(0), 1, 0xB8, C.Register_UL));
    uint32_t Status_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_CORE_CP_STATUS, &Status_UL))
        << ErrorText();
    EXPECT_EQ(C.Bits_UL, Status_UL & 0x202);
  }
}

TEST_F(QuarlFSdiBoard, VbiCaptureLinesFillTheWholeTable) {
  ASSERT_NO_FATAL_FAILURE(Open());
  SDI_VBILINE pLine_X[65] = {};
  pLine_X[0] = {10, 1, 0};
  pLine_X[1] = {11, 0, 1};
  pLine_X[2] = {0x1234, 0, 0};
  ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_RxConfigCapturedVbiLines(5, 0, pLine_X, 3));
  std::vector<std::pair<uint32_t, uint32_t>> Writes;
  for (const CSimRequestLogEntry &E : RequestLog())
    if (E.Code_UL == IOCTL_REGISTER_ACCESS && E.pWord_UL[0] == REGISTER_ACCESS_SET)
      Writes.push_back({E.pWord_UL[2], E.pWord_UL[3]});
  ASSERT_EQ(128u, Writes.size());
  const uint32_t Base_UL = 1u << 12 | 0xA00; // device 1, channel 1
  EXPECT_EQ(std::make_pair(0xE0u, Base_UL), Writes[0]);
  EXPECT_EQ(std::make_pair(0xE8u, 10u | 0x800u), Writes[1]);
  EXPECT_EQ(std::make_pair(0xE8u, 11u | 0x1000u), Writes[3]);
  EXPECT_EQ(std::make_pair(0xE8u, 0x234u), Writes[5]);
  for (uint32_t i = 3; i < 64; ++i) {
    EXPECT_EQ(std::make_pair(0xE0u, Base_UL + i), Writes[2 * i]);
    EXPECT_EQ(std::make_pair(0xE8u, 0x7FFu), Writes[2 * i + 1]);
  }
  ClearRequestLog();
  ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, Board()->SDI_RxConfigCapturedVbiLines(5, 0, pLine_X, 65));
  EXPECT_NE(std::string::npos, Text().find("Impossible to capture 65 VBI lines (max=64)"));
  EXPECT_EQ(ZEPERR_BADARG, Board()->SDI_RxConfigCapturedVbiLines(8, 0, pLine_X, 3));
  EXPECT_EQ(ZEPERR_BADARG, Board()->SDI_RxConfigCapturedVbiLines(0, 0, nullptr, 3));
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
}

TEST(QuarlFSdiDataTypes, ARequestSwitchesOffOnlyWhatNoLinkStillUses) {
  struct Case {
    uint32_t Bits_UL, Links_UL;
    bool Enable_B;
    uint32_t Mask_UL;
  } pCase_X[] = {
      {0x1, 1, true, SDI_DATATYPE_VIDEO},
      {0x80 | 0x2 | 0x800 | 0x8000, 4, true, SDI_DATATYPE_VIDEO | SDI_DATATYPE_ANC | SDI_DATATYPE_THUMBNAIL | SDI_DATATYPE_RAW},
      {0x1, 1, false, SDI_DATATYPE_VIDEO},
      {0x1, 2, false, 0},
      {0x1 | 0x8, 2, false, SDI_DATATYPE_VIDEO},
      {0x1 | 0x8, 0, false, SDI_DATATYPE_VIDEO},
      // Four links: links 1 and 2 are not enough.
      {0x1 | 0x8, 4, false, 0},
      {0x1 | 0x8 | 0x40 | 0x80 | 0x2 | 0x10, 4, false, SDI_DATATYPE_VIDEO},
  };
  for (const Case &C : pCase_X) {
    SDI_RX_CHANGE_DATA_TYPE_PARAM P{};
    P.DataTypeMask_UL = C.Bits_UL;
    P.NbPhysicalLinks_UL = C.Links_UL;
    EXPECT_EQ(C.Mask_UL, CQuarlFBoard::RxDataTypeMask(P, C.Enable_B)) << std::hex << C.Bits_UL << " " << C.Links_UL;
  }
}

} // namespace

namespace {

// A stream type as the serving device of a two-device board (four receivers
// and four transmitters each) sees it; 0xBAD when the board has no answer,
// the output then left as it was.
TEST_F(QuarlFSdiBoard, DeviceRelativeStreamTypes) {
  ASSERT_NO_FATAL_FAILURE(Open());
  CQuarlFBoard *pBoard_X = Board();
  constexpr uint32_t NONE = 0xBAD, RMT = 1024;
  const struct {
    uint32_t Type_UL, Relative_UL;
  } CASES[] = {
      {ZEP_ST_COUPLED_RX45, ZEP_ST_COUPLED_RX01}, {ZEP_ST_COUPLED_TX67, ZEP_ST_COUPLED_TX23},
      {ZEP_ST_COUPLED_RX0246, NONE},              {ZEP_ST_RX1, ZEP_ST_RX1},
      {ZEP_ST_RX5, ZEP_ST_RX1},                   {ZEP_ST_TX6, ZEP_ST_TX2},
      {RMT + 5 * 32 + 6, RMT + 1 * 32 + 2},       {RMT + 1 * 32 + 6, NONE},
  };
  for (const auto &Case_X : CASES) {
    uint32_t Relative_UL = NONE;
    EXPECT_EQ(Case_X.Relative_UL != NONE ? 1u : 0u, pBoard_X->GetDrvIFRelativeStreamType(Case_X.Type_UL, &Relative_UL))
        << Case_X.Type_UL;
    EXPECT_EQ(Case_X.Relative_UL, Relative_UL) << Case_X.Type_UL;
  }
  EXPECT_EQ(0u, pBoard_X->GetDrvIFRelativeStreamType(ZEP_ST_RX1, nullptr));
}

} // namespace

} // namespace quarlf_sdi_board_test
