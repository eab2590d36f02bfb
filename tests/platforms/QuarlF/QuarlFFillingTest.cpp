// Buffer filling and the data-block low-latency mode of a simulated QuarlF
// board: the DMA engine's numbering of data types, the filling requests, the
// mode switched on every device, the ANC block size, and the board's LTC.

#include "platforms/QuarlF/QuarlFTestFixture.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "support/StderrCapture.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

class QuarlFFilling : public QuarlFBoardTest {
protected:
  void OpenCard() {
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
    ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, Board());
    ASSERT_EQ(2u, Board()->GetNbDrvIF());
  }
  void OpenOne() {
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:rx=4:tx=4", 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, Board());
  }
  static uint32_t Gcmd(uint32_t k) {
    uint32_t Value_UL = 0;
    EXPECT_TRUE(PeekShadowRegister(Node(k), QUARLF_SHADOW_GCMD, &Value_UL));
    return Value_UL;
  }
};

TEST(QuarlFDataTypeNumbering, TypeIndexesLinksAndSelectors) {
  struct ROW {
    uint32_t DataType_UL, TypeIndex_UL, Offset_UL, QuadOffset_UL;
  };
  // Video, ANC of each set and link, thumbnails, planes, and beyond.
  const ROW pRow_X[] = {
      {0, 1, 0, 0},  {1, 7, 0, 0},  {2, 6, 0, 0},  {3, 1, 1, 1},  {4, 7, 1, 2},  {8, 6, 2, 4},   {11, 6, 3, 6},
      {13, 9, 0, 0}, {16, 9, 1, 2}, {21, 1, 3, 3}, {24, 5, 0, 0}, {27, 5, 3, 3}, {28, 7, 1, 1},  {31, 8, 1, 1},
      {33, 6, 3, 3}, {42, 9, 7, 7}, {44, 2, 0, 0}, {47, 3, 1, 1}, {51, 3, 3, 3}, {52, 0, 0, 0},
  };
  for (const ROW &R : pRow_X) {
    SCOPED_TRACE(R.DataType_UL);
    EXPECT_EQ(R.TypeIndex_UL, CQuarlFDrvIF::GetChunkModeTypeIndex(R.DataType_UL, true));
    EXPECT_EQ(0u, CQuarlFDrvIF::GetChunkModeTypeIndex(R.DataType_UL, false));
    EXPECT_EQ(R.Offset_UL, CQuarlFDrvIF::GetBufQueueDataTypeChannelOffset(R.DataType_UL, true, 2));
    EXPECT_EQ(R.QuadOffset_UL, CQuarlFDrvIF::GetBufQueueDataTypeChannelOffset(R.DataType_UL, true, 4));
  }
  // Without the flag the second-pair ANC sets name their link directly.
  EXPECT_EQ(0u, CQuarlFDrvIF::GetBufQueueDataTypeChannelOffset(28, false, 4));
  EXPECT_EQ(3u, CQuarlFDrvIF::GetBufQueueDataTypeChannelOffset(43, false, 4));
  EXPECT_EQ(2u, CQuarlFDrvIF::GetBufQueueDataTypeChannelOffset(8, false, 4));
  // Transmit and receive numbering; thumbnails cannot be sent.
  const uint32_t pTx_UL[11] = {8, 0, 1, 2, 3, 8, 4, 5, 6, 7, 8};
  for (uint32_t i = 0; i <= 10; ++i) {
    EXPECT_EQ(pTx_UL[i], CQuarlFDrvIF::TxPcieBridgeIndexToTypeIndex(i)) << i;
    EXPECT_EQ(i >= 1 && i <= 9 ? i - 1 : 9u, CQuarlFDrvIF::RxPcieBridgeIndexToTypeIndex(i)) << i;
  }
  // ANC Y of set 1 on link 1, channel 2 of a four-link stream.
  EXPECT_EQ(44u, CQuarlFDrvIF::RxFillingSelector(16, 2, 4));
  EXPECT_EQ(0xFFFFFFFFu, CQuarlFDrvIF::RxFillingSelector(52, 0, 1));
}

TEST_F(QuarlFFilling, FillingRequestsNameTheirLinkAndType) {
  ASSERT_NO_FATAL_FAILURE(OpenOne());
  CQuarlFDrvIF *pDrvIF_X = Board()->GetDrvIFByIndex(0);
  // A read carries the selector of its type and link.
  uint32_t Filling_UL = 0;
  _BUFFER_INFO Info_X{};
  ClearRequestLog();
  EXPECT_NE(DRV_STS_SUCCESS, pDrvIF_X->GetBufferFilling(16, 2, 4, 0x7777, &Filling_UL, &Info_X));
  std::vector<CSimRequestLogEntry> Log_X = RequestLog();
  ASSERT_FALSE(Log_X.empty());
  EXPECT_EQ(IOCTL_GET_BUFFER_FILLING, Log_X.back().Code_UL);
  EXPECT_EQ(0x7777u, Log_X.back().pWord_UL[0]);
  EXPECT_EQ(44u, Log_X.back().pWord_UL[3]);
  // Refused before any request: no output, a type with no index.
  const size_t Count_UL = CountRequests(IOCTL_GET_BUFFER_FILLING);
  EXPECT_EQ(DRV_STS_BAD_ARG, pDrvIF_X->GetBufferFilling(16, 2, 4, 0x7777, nullptr, &Info_X));
  EXPECT_EQ(DRV_STS_BAD_ARG, pDrvIF_X->GetBufferFilling(52, 0, 1, 0x7777, &Filling_UL, &Info_X));
  EXPECT_EQ(Count_UL, CountRequests(IOCTL_GET_BUFFER_FILLING));

  // A write: ANC C of set 0 on link 1 of channel 1 of a two-link stream is
  // link 2, transmit type 4; the last filling carries bit 31.
  ASSERT_EQ(DRV_STS_SUCCESS, pDrvIF_X->SetBufferFilling(5, 1, 2, 0x1234, 1));
  ASSERT_EQ(DRV_STS_SUCCESS, pDrvIF_X->SetBufferFilling(3, 0, 1, 0x800, 0));
  ASSERT_TRUE(WithStreamDevice(Node(0), [](SimState_NS::SimStreamDevice &D) {
    EXPECT_EQ(0x1234u, D.pTxFilling_X[2][4].Filling_UL);
    EXPECT_EQ(1u, D.pTxFilling_X[2][4].Last_UL);
    EXPECT_EQ(0x800u, D.pTxFilling_X[1][0].Filling_UL); // video of link 1
    EXPECT_EQ(0u, D.pTxFilling_X[1][0].Last_UL);
  }));
  // Thumbnails and types beyond the table are never sent.
  const size_t Sets_UL = CountRequests(IOCTL_SET_BUFFER_FILLING);
  EXPECT_EQ(DRV_STS_BAD_ARG, pDrvIF_X->SetBufferFilling(24, 0, 1, 16, 0));
  EXPECT_EQ(DRV_STS_BAD_ARG, pDrvIF_X->SetBufferFilling(52, 0, 1, 16, 0));
  EXPECT_EQ(Sets_UL, CountRequests(IOCTL_SET_BUFFER_FILLING));
}

TEST_F(QuarlFFilling, DataBlockModeOnEveryDeviceAndDmaRequestsMatchIt) {
  ASSERT_NO_FATAL_FAILURE(OpenCard());
  CQuarlFBoard *pBoard_X = Board();
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->EnableLowLatencyDataBlock(1));
  EXPECT_EQ(0x40u, Gcmd(0) & 0x40);
  EXPECT_EQ(0x40u, Gcmd(1) & 0x40);

  // In the data-block mode only chunk-mode transfers are queued.
  DMA_REQUEST_USER Request_X{};
  Request_X.Type_UL = DMA_REQUEST_PLAIN;
  const size_t Before_UL = CountRequests(IOCTL_ADD_DMA_REQUEST);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(DRV_STS_BAD_STATE, pBoard_X->GetDrvIFByIndex(1)->AddDMARequest(&Request_X, 0));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                   .find("Cannot add DMA request (ULL state does not match DMA request type)"));
  EXPECT_EQ(Before_UL, CountRequests(IOCTL_ADD_DMA_REQUEST));

  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->EnableLowLatencyDataBlock(0));
  EXPECT_EQ(0u, Gcmd(0) & 0x40);
  EXPECT_EQ(0u, Gcmd(1) & 0x40);
  Request_X.Type_UL = DMA_REQUEST_CHUNK_MODE;
  EXPECT_EQ(DRV_STS_BAD_STATE, pBoard_X->GetDrvIFByIndex(0)->AddDMARequest(&Request_X, 0));
  EXPECT_EQ(Before_UL, CountRequests(IOCTL_ADD_DMA_REQUEST));

  // The second device refuses: the first stays switched and the call names
  // the device.
  ASSERT_TRUE(InjectFault(IOCTL_SHADOW_REGISTER, EIO, 0, -1, Node(1)));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_NE(ZEPERR_NOERROR, pBoard_X->EnableLowLatencyDataBlock(1));
  ClearFaults();
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Failed to disable low latency data block on DrvIF 1"));
  EXPECT_EQ(0x40u, Gcmd(0) & 0x40);
  EXPECT_EQ(0u, Gcmd(1) & 0x40);
}

TEST_F(QuarlFFilling, AncBlockSizeGoesToEveryDeviceUpTo4095) {
  ASSERT_NO_FATAL_FAILURE(OpenCard());
  CQuarlFBoard *pBoard_X = Board();
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->ApplyLowLatencyAncBlockSize(4096));
  for (uint32_t k = 0; k < 2; ++k) {
    uint32_t Value_UL = 0xDEAD;
    ASSERT_TRUE(PeekRegister(Node(k), 1, CQuarlFDrvIF::ANC_BLOCK_SIZE_REGISTER, &Value_UL));
    EXPECT_EQ(0u, Value_UL) << k;
  }
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->ApplyLowLatencyAncBlockSize(4095));
  for (uint32_t k = 0; k < 2; ++k) {
    uint32_t Value_UL = 0;
    ASSERT_TRUE(PeekRegister(Node(k), 1, CQuarlFDrvIF::ANC_BLOCK_SIZE_REGISTER, &Value_UL));
    EXPECT_EQ(4095u, Value_UL) << k;
  }
}

TEST_F(QuarlFFilling, BoardTimecodeNeedsTheSourceTheCompanionCardLeaves) {
  ASSERT_NO_FATAL_FAILURE(OpenOne());
  CQuarlFBoard *pBoard_X = Board();
  int Locked_i = 0;
  float Rate_f = 0;
  ZEP_TIMECODE TimeCode_X{};
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->GetTimeCode(0, nullptr, &Rate_f, &TimeCode_X));
  // The simulated card has its companion card: the on-board input is not wired.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->GetTimeCode(1, &Locked_i, &Rate_f, &TimeCode_X));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid combination of source and companion card presence"));
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->GetTimeCode(2, &Locked_i, &Rate_f, &TimeCode_X));
  // Companion LTC not locked, then 25 frames per second: 00:00:02:05 after
  // 2.2 s.
  ASSERT_TRUE(WithStreamDevice(Node(0), [](SimState_NS::SimStreamDevice &D) {
    D.LtcRate_UL = 0;
    D.LtcInfo_UL = 2u << 1; // 25 frames, not locked
  }));
  EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED, pBoard_X->GetTimeCode(0, &Locked_i, &Rate_f, &TimeCode_X));
  ASSERT_TRUE(WithStreamDevice(Node(0), [](SimState_NS::SimStreamDevice &D) { D.LtcRate_UL = 25; }));
  AdvanceClockNs(2200000000ull);
  ASSERT_EQ(ZEPERR_NOERROR, pBoard_X->GetTimeCode(0, &Locked_i, &Rate_f, &TimeCode_X)) << ErrorText();
  EXPECT_EQ(1, Locked_i);
  EXPECT_EQ(25.0f, Rate_f);
  EXPECT_EQ(2, TimeCode_X.Seconds_UB);
  EXPECT_EQ(5, TimeCode_X.Frames_UB);
  // A refused LTC request answers its error and leaves the caller's locked flag.
  ASSERT_TRUE(InjectFault(IOCTL_LTC, EIO, 0, 1, Node(0)));
  Locked_i = 7;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked_i, &Rate_f, &TimeCode_X));
  EXPECT_EQ(7, Locked_i);
  // Without the companion card the on-board input answers instead.
  ASSERT_TRUE(PokeRegister(Node(0), 1, QUARLF_REG_GSTS, 0x00F00000));
  EXPECT_EQ(ZEPERR_BADARG, pBoard_X->GetTimeCode(0, &Locked_i, &Rate_f, &TimeCode_X));
  EXPECT_EQ(ZEPERR_NOERROR, pBoard_X->GetTimeCode(1, &Locked_i, &Rate_f, &TimeCode_X)) << ErrorText();
}

} // namespace

namespace {

TEST_F(QuarlFFilling, TransmitSetCarriesTheSizesOfItsSubframe) {
  ASSERT_NO_FATAL_FAILURE(OpenOne());
  BUFFERQUEUE_PARAM Param_X{};
  Param_X.pBufferSize_UL[0] = Param_X.pBufferSize_UL[3] = 9000; // two video links
  Param_X.pBufferSize_UL[1] = 512;                               // ANC keeps its size
  Param_X.pUserParam_UL[6] = 2000; // sub-frame video, then the last one
  Param_X.pUserParam_UL[7] = 1000;
  Param_X.pUserParam_UL[8] = 111; // transfer bytes, then the last one's
  Param_X.pUserParam_UL[9] = 222;
  const uint32_t Mode_UL = ZEP_LLM_QUARTER_FRAME_DEPRECATED;
  const uint32_t N_UL = HelperMaxNumberOfSubFrame(Mode_UL, 0);
  ASSERT_GT(N_UL, 1u);
  struct CASE {
    uint32_t Mode_UL, Subframe_UL, Video_UL, Transfer_UL;
  } pCase_X[] = {{0, 0, 9000, 111}, {Mode_UL, 0, 2000, 111}, {Mode_UL, N_UL - 1, 1000, 222}};
  for (const CASE &C : pCase_X) {
    SCOPED_TRACE(C.Subframe_UL);
    _BUFFER_INFO Info_X{};
    ASSERT_EQ(ZEPERR_NOERROR, Board()->UpdateTxBufferInfo(&Info_X, &Param_X, C.Mode_UL, C.Subframe_UL));
    EXPECT_EQ(C.Video_UL, Info_X.pBufferSize_UL[0]);
    EXPECT_EQ(C.Video_UL, Info_X.pBufferSize_UL[3]);
    EXPECT_EQ(0u, Info_X.pBufferSize_UL[6]); // unused links stay empty
    EXPECT_EQ(0u, Info_X.pBufferSize_UL[9]);
    EXPECT_EQ(512u, Info_X.pBufferSize_UL[1]);
    EXPECT_EQ(C.Transfer_UL, Info_X.pDriverWord_UL[8]);
  }
}

} // namespace

namespace {

// A playout in the data-block mode hands its video over in steps: a
// filling reaches the board until one was final, a filling beyond the
// buffer is refused, and each report is traced under bit 0x400 alone.
TEST_F(QuarlFFilling, PlayoutReportsItsSoftwareFillingsToTheBoard) {
  ASSERT_NO_FATAL_FAILURE(OpenOne());
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  const size_t Before_UL = CountRequests(IOCTL_SET_BUFFER_FILLING);
  // The application hands over the video buffer, whose size is the whole.
  uint8_t *pVideo_UB = nullptr;
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
  ASSERT_GT(Size_UL, 1000u);

  GL_DbgMask_UL = 0x400;
  StderrCapture Trace_O;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_VIDEO, 1000, 0)) << ErrorText();
  // Not final: a smaller filling still reaches the board.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_VIDEO, 500, 0)) << ErrorText();
  const std::string Text = Trace_O.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(Before_UL + 2, CountRequests(IOCTL_SET_BUFFER_FILLING));
  EXPECT_NE(std::string::npos, Text.find("TX0 (buffer type 0): Buffer filling: 000003e8h, max? 0")) << Text;
  EXPECT_EQ(std::string::npos, Text.find("==INFO")) << Text;

  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_VIDEO, Size_UL + 1, 0));
  // A buffer type without a data type names the value it was mapped to.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetSoftwareBufferFilling(Slot, 999, 1, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("] Invalid data type (ffffffffh)\n")) << ErrorText();
  // The whole buffer, final; once final the same filling is not sent again.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_VIDEO, Size_UL, 0)) << ErrorText();
  EXPECT_EQ(Before_UL + 3, CountRequests(IOCTL_SET_BUFFER_FILLING));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_VIDEO, Size_UL, 0)) << ErrorText();
  EXPECT_EQ(Before_UL + 3, CountRequests(IOCTL_SET_BUFFER_FILLING));
  ASSERT_TRUE(WithStreamDevice(Node(0), [Size_UL](SimState_NS::SimStreamDevice &D) {
    EXPECT_EQ(Size_UL, D.pTxFilling_X[0][0].Filling_UL);
    EXPECT_EQ(1u, D.pTxFilling_X[0][0].Last_UL);
  }));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
}

} // namespace
