// DV streams through the public stream and slot calls on the simulated
// driver: open, start, slots, stop, with the DV test platform.

#include "dv/DvTestFixture.h"
#include "core/Api/ZephrinHD_Internal.h"

#include "sim/core/SimStreamState.h"

#include <regex>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {
uint32_t *Buffer(void *Slot, uint32_t BufferType_UL, uint32_t *pSize_UL) {
  uint8_t *pBuffer = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, BufferType_UL, &pBuffer, pSize_UL))
      << Trelvane::Dbg::GetErrorMessage();
  return reinterpret_cast<uint32_t *>(pBuffer);
}
constexpr uint32_t FRAME_BYTES = DV_WIDTH * DV_HEIGHT * 2; // 4:2:2 8-bit
} // namespace

TEST_F(DvTest, PlayoutLoopsBackToCaptureWithVideoAndAudio) {
  void *Rx = OpenSized(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  // Joined RX streams start with thumbnails muted.
  uint32_t Muted_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, &Muted_UL));
  EXPECT_EQ(4u, Muted_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(1u, mpBoard->mRxStarts.size());
  EXPECT_EQ(1u, mpBoard->mRxStarts[0].Mode_UL); // HDMI in the board's numbering
  EXPECT_EQ(uint32_t(DV_WIDTH), mpBoard->mRxStarts[0].Timing_X.Hact);

  void *Tx = OpenSized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(1u, mpBoard->mTxStarts.size());
  EXPECT_EQ(1u, mpBoard->mTxStarts[0].VideoProcessing_B);
  EXPECT_EQ(1u, mpBoard->mTxStarts[0].AudioProcessing_B);
  // Video, then audio configuration, then the start.
  std::vector<std::string> Order;
  for (const std::string &Call : mpBoard->mCalls)
    if (Call == "DV_TxSetVideoConfig" || Call == "DV_TxSetAudioConfig" || Call == "DV_TxStart")
      Order.push_back(Call);
  EXPECT_EQ((std::vector<std::string>{"DV_TxSetVideoConfig", "DV_TxSetAudioConfig", "DV_TxStart"}), Order);

  constexpr uint32_t FRAMES = 3;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
    uint32_t Size_UL = 0;
    uint32_t *pVideo_UL = Buffer(Slot, ZEP_DV_BT_VIDEO, &Size_UL);
    ASSERT_EQ(FRAME_BYTES, Size_UL);
    for (uint32_t i = 0; i < Size_UL / 4; ++i)
      pVideo_UL[i] = (n + 1) * 0x10000 + i;
    Size_UL = DV_TEST_AUDIO_BYTES;
    uint32_t *pAudio_UL = Buffer(Slot, ZEP_DV_BT_AUDIO, &Size_UL);
    ASSERT_EQ(uint32_t(DV_TEST_AUDIO_BYTES), Size_UL);
    for (uint32_t i = 0; i < Size_UL / 4; ++i)
      pAudio_UL[i] = (n + 1) * 0x1000000 + i;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // Each TX audio buffer asked for programs its byte count.
  EXPECT_EQ(std::vector<uint32_t>(FRAMES, DV_TEST_AUDIO_BYTES), mpBoard->mAudioByteCounts);

  SimControl_NS::AdvanceClockFrames(FRAMES);
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
    ASSERT_NE(nullptr, CDvSlot::ValidateHandle(Slot));
    uint32_t Size_UL = 0;
    uint32_t *pVideo_UL = Buffer(Slot, ZEP_DV_BT_VIDEO, &Size_UL);
    ASSERT_EQ(FRAME_BYTES, Size_UL);
    for (uint32_t i = 0; i < Size_UL / 4; ++i)
      ASSERT_EQ((n + 1) * 0x10000 + i, pVideo_UL[i]) << "frame " << n << " word " << i;
    uint32_t *pAudio_UL = Buffer(Slot, ZEP_DV_BT_AUDIO, &Size_UL);
    for (uint32_t i = 0; i < Size_UL / 4; ++i)
      ASSERT_EQ((n + 1) * 0x1000000 + i, pAudio_UL[i]) << "frame " << n << " audio word " << i;
    // Thumbnails are muted; the planes travel with the video.
    uint8_t *pBuffer = nullptr;
    EXPECT_EQ(ZEPERR_BADARG, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_THUMBNAIL, &pBuffer, &Size_UL));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_PLANAR_Y, &pBuffer, &Size_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }

  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(1u, mpBoard->Count("DV_TxStop"));
  EXPECT_EQ(1u, mpBoard->Count("DV_RxStop"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(DvTest, CaptureOfTheInputPatternAndRestart) {
  ASSERT_TRUE(SimControl_NS::WireLoopback(Node(0), 0xFFFFFFFF, 0));
  void *Rx = OpenSized(ZEP_ST_RX0);
  for (uint32_t Run_UL = 0; Run_UL < 2; ++Run_UL) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
    SimControl_NS::AdvanceClockFrames(2);
    for (uint32_t n = 0; n < 2; ++n) {
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << Trelvane::Dbg::GetErrorMessage();
      uint32_t Size_UL = 0;
      uint32_t *pWords_UL = Buffer(Slot, ZEP_DV_BT_VIDEO, &Size_UL);
      ASSERT_EQ(FRAME_BYTES, Size_UL);
      for (uint32_t i = 1; i < Size_UL / 4; ++i)
        ASSERT_EQ(pWords_UL[0] + i, pWords_UL[i]) << "word " << i;
      // Video only: no audio buffer in this processing mode.
      uint8_t *pBuffer = nullptr;
      EXPECT_EQ(ZEPERR_BADARG, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pBuffer, &Size_UL));
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  }
  // The board is programmed once per start of the type.
  EXPECT_EQ(2u, mpBoard->mRxStarts.size());
  EXPECT_EQ(2u, mpBoard->Count("DV_RxStop"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(DvTest, StartRefusals) {
  // No picture size yet: the queue cannot be described.
  void *Rx = Open(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_StartStream(Rx));
  EXPECT_EQ(0u, mpBoard->mRxStarts.size());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));

  // A failing board start is the start's result; the type is not started.
  Rx = OpenSized(ZEP_ST_RX0);
  mpBoard->mFail["DV_RxStart"] = ZEPERR_BADINPUTSIGNAL;
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_StartStream(Rx));
  EXPECT_EQ(0u, Ext().GetStartedStreamHandleCnt(ZEP_ST_RX0));
  mpBoard->mFail.clear();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));

  // One past the last DV processing mode.
  Open(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_THUMBNAIL + 1, ZEPERR_BADARG);
  EXPECT_NE(std::string::npos, Errors().find("Invalid processing mode (10000004h)"));
}

TEST_F(DvTest, TxStartStopsAtTheFirstFailingBoardCall) {
  void *Tx = OpenSized(ZEP_ST_TX0);
  mpBoard->mFail["DV_TxSetAudioConfig"] = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_StartStream(Tx));
  EXPECT_EQ(0u, mpBoard->mTxStarts.size());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(DvTest, AudioFillingsAndProcessedCounts) {
  void *Tx = OpenSized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot));
  CDvSlot *pSlot = CDvSlot::ValidateHandle(Slot);
  ASSERT_NE(nullptr, pSlot);

  // Outside data-block mode the base refuses fillings; the count is kept.
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, pSlot->SetAudioProcessedInformation(10));
  EXPECT_EQ(10u, pSlot->GetAudioAlreadyProcessedInformation());
  // A new use of the slot in an audio mode forgets the count.
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->ResetSlot(0));
  EXPECT_EQ(0u, pSlot->GetAudioAlreadyProcessedInformation());

  // A partial audio filling is whole 64-byte blocks; a last one is exact.
  uint32_t DataType_UL = 1, Filling_UL = 100;
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->OnSetBufferFilling(ZEP_DV_BT_AUDIO, &DataType_UL, &Filling_UL, 0));
  EXPECT_EQ(64u, Filling_UL);
  Filling_UL = 100;
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->OnSetBufferFilling(ZEP_DV_BT_AUDIO, &DataType_UL, &Filling_UL, 1));
  EXPECT_EQ(100u, Filling_UL);
  // The last audio filling programs the byte count; video ones do not.
  mpBoard->mAudioByteCounts.clear();
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->OnSetLastBufferFilling(1, 100));
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->OnSetLastBufferFilling(0, 100));
  EXPECT_EQ(std::vector<uint32_t>{100}, mpBoard->mAudioByteCounts);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(DvTest, TxAudioByteCountLimit) {
  // The board's audio buffer (DV_TEST_AUDIO_BYTES) bounds the count: a
  // larger count would have the board play bytes beyond the buffer.
  void *Tx = OpenSized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot));
  uint8_t *pBuffer = nullptr;
  uint32_t Size_UL = DV_TEST_AUDIO_BYTES;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pBuffer, &Size_UL));
  ASSERT_FALSE(mpBoard->mAudioByteCounts.empty());
  EXPECT_EQ(uint32_t(DV_TEST_AUDIO_BYTES), mpBoard->mAudioByteCounts.back());
  EXPECT_EQ(uint32_t(DV_TEST_AUDIO_BYTES), Kind(Tx)->GetMainQueue()->GetBufQParam().pBufferSize_UL[1]);
  // The count may grow again after a smaller one (or none): the bound is the
  // buffer, not the count last sent; the answer is the count the slot sends.
  for (uint32_t Asked_UL : {0u, 32u, 64u, uint32_t(DV_TEST_AUDIO_BYTES), 32u, uint32_t(DV_TEST_AUDIO_BYTES) - 32}) {
    Size_UL = Asked_UL;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pBuffer, &Size_UL)) << Asked_UL;
    EXPECT_EQ(Asked_UL, Size_UL);
    EXPECT_EQ(Asked_UL, mpBoard->mAudioByteCounts.back());
  }
  for (uint32_t Asked_UL : {uint32_t(DV_TEST_AUDIO_BYTES) + 1, uint32_t(CDvSlot::DV_MAX_TX_AUDIO_BYTES) + 1}) {
    Size_UL = Asked_UL;
    mpBoard->mAudioByteCounts.clear();
    EXPECT_EQ(ZEPERR_BADARG, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pBuffer, &Size_UL)) << Asked_UL;
    EXPECT_EQ(uint32_t(DV_TEST_AUDIO_BYTES), Size_UL);
    EXPECT_TRUE(mpBoard->mAudioByteCounts.empty());
    EXPECT_NE(std::string::npos, Errors().find("Maximum audio buffer size: 4096"));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(DvTest, AudioProgressCallsOfTheExtensionLibraries) {
  void *Tx = OpenSized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot));

  // The slot's count: stored even where the board refuses the filling.
  uint32_t Value_UL = 99;
  EXPECT_EQ(ZEPERR_INVALIDSTREAM, ZEPI_SetDvAudioProcessedInfo(Slot, 12));
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetDvAudioAlreadyProcessedInfo(Slot, &Value_UL));
  EXPECT_EQ(12u, Value_UL);
  // The stream type's frame index: 0 to 192.
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_SetDvCurrentAudioFrameIndex(Tx, 192));
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_SetDvCurrentAudioFrameIndex(Tx, 193));
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetDvCurrentAudioFrameIndex(Tx, &Value_UL));
  EXPECT_EQ(192u, Value_UL);

  // Refusals: null pointers before the handle, then handles of another kind.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetDvAudioAlreadyProcessedInfo(Tx, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetDvCurrentAudioFrameIndex(Slot, nullptr));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid input pointer"));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_GetDvAudioAlreadyProcessedInfo(Tx, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_SetDvAudioProcessedInfo(Tx, 1));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid slot handle received"));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_GetDvCurrentAudioFrameIndex(Slot, &Value_UL));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_SetDvCurrentAudioFrameIndex(Slot, 1));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid received stream handle"));
  // Each refusal is one line, named after its call and the internal calls'
  // source; each call's text starts empty, so the last one's line stands alone.
  std::string Text = Trelvane::Dbg::GetErrorMessage();
  EXPECT_TRUE(std::regex_match(Text, std::regex(R"((\[ZEPI_\w+\] \[ZephrinHD_Hidden:\d+\] [^\n]+\n){1})")))
      << Text;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST(DvPreciseFramerate, ClockOverRasterOfTheStandardsTiming) {
  double Rate_d = 0;
  // 1080p60 in the CE table: 148.5 MHz over 2200 x 1125.
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetDvPreciseFramerate(ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0, &Rate_d));
  EXPECT_NEAR(60.0, Rate_d, 1e-9);
  // CVT computes any picture.
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetDvPreciseFramerate(ZEP_DV_STD_CVT, 1024, 768, 60, 0, &Rate_d));
  EXPECT_GT(Rate_d, 59.0);
  EXPECT_LT(Rate_d, 61.0);
  // A picture no table knows, a standard above 5 or below 0, a null pointer.
  Rate_d = -1;
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_GetDvPreciseFramerate(ZEP_DV_STD_SMPTE, 1234, 567, 60, 0, &Rate_d));
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_GetDvPreciseFramerate(static_cast<ZEP_DV_STANDARD>(6), 1920, 1080, 60, 0, &Rate_d));
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEPI_GetDvPreciseFramerate(static_cast<ZEP_DV_STANDARD>(-1), 1920, 1080, 60, 0, &Rate_d));
  EXPECT_EQ(-1.0, Rate_d);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetDvPreciseFramerate(ZEP_DV_STD_CVT, 1920, 1080, 60, 0, nullptr));
}
