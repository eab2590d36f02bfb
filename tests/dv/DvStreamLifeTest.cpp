// The DV extension's checks before a stream type's first initialisation,
// the board calls of its first start, and the DV stream's and slot's own
// rules (muted data, buffer types, audio description, line padding).

#include "dv/DvTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"

#include <cstring>

namespace {
// Driver bus type of a PCIe gen1 x1 link (250 MB/s).
constexpr uint32_t BUS_GEN1_X1 = 3;
// Data-type bits of the DV muted mask.
constexpr uint32_t VIDEO = 1, AUDIO = 2, THUMBNAIL = 4;
} // namespace

class DvFrlTest : public DvTest {
protected:
  // The type is set in the constructor, which GoogleTest runs before SetUp, so the fixture's
  // set-up can already see RX0 as an FRL 3 channel.
  DvFrlTest() { mRxTypes[0] = DRV_CHNTYPE_HDMI_FRL3; }
};

// ---- Validation before the first initialisation ----------------------------------------------

TEST_F(DvTest, HdmiTmdsRefusesDeep444AtUhdHighRates) {
  void *Tx = Open(ZEP_ST_TX0);
  const uint32_t r = Record(Tx);
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetWidth(r, 3840));
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetHeight(r, 2160));
  // Counting active pixels at 3840 x 2160 alone, 60 Hz at 30 bits and 50 Hz at 36 bits both need
  // 14.93 Gbit/s and are refused. 60 Hz at 24 bits (4:4:4 8-bit, or 4:2:0 16-bit) needs 11.94
  // Gbit/s and passes, and 30 Hz brings 10-bit 4:4:4 down to 7.46 Gbit/s.
  struct Case {
    uint32_t Rate_UL, Sampling_UL;
    bool Valid_B;
  } const CASES[] = {
      {60, ZEP_DV_SAMPLING_4_4_4_10BITS, false}, {50, ZEP_DV_SAMPLING_4_4_4_12BITS, false},
      {30, ZEP_DV_SAMPLING_4_4_4_10BITS, true},  {60, ZEP_DV_SAMPLING_4_2_2_10BITS, true},
      {60, ZEP_DV_SAMPLING_4_4_4_8BITS, true},   {60, ZEP_DV_SAMPLING_4_2_0_16BITS, true},
  };
  for (const Case &C : CASES) {
    ASSERT_EQ(ZEPERR_NOERROR, Ext().SetRefreshRate(r, C.Rate_UL));
    ASSERT_EQ(ZEPERR_NOERROR, Ext().SetCableBitSampling(r, C.Sampling_UL));
    EXPECT_EQ(C.Valid_B, Ext().ValidateHDMIChnTypeForStream(ZEP_ST_TX0)) << C.Rate_UL << " " << C.Sampling_UL;
  }
  // Through the start: the stream is refused and nothing reaches the board.
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetCableBitSampling(r, ZEP_DV_SAMPLING_4_4_4_10BITS));
  // The rate is still 60 Hz from the last row, so this is the first row's refused combination
  // again, now reached through the public start call.
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Tx));
  EXPECT_NE(std::string::npos, Errors().find("Stream properties incompatible"));
  // A zero count shows that the refusal came before the transmit driver set-up, as the test board
  // logs such a call even when it fails.
  EXPECT_EQ(0u, mpBoard->Count("FillTXDriverProperties"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(DvFrlTest, FrlInputsFitTheirChannelsLinkRate) {
  void *Rx = OpenSized(ZEP_ST_RX0);
  // The need is lanes times rate per lane. The third row repeats the second with FRL off, and the
  // fourth repeats the first with a failing status query, so each shows one cause.
  struct Case {
    uint32_t Frl_UL;
    uint8_t Lanes_UB, Rate_UB;
    uint32_t Fail_UL;
    bool Valid_B;
  } const CASES[] = {
      {1, 3, 8, 0, true},  // 24 Gbit/s on an FRL 3 channel
      {1, 4, 8, 0, false}, // 32 Gbit/s
      {0, 4, 8, 0, true},  // the link runs TMDS
      {1, 3, 8, ZEPERR_OPERATIONFAILED, false},
  };
  for (const Case &C : CASES) {
    mpBoard->mLinkStatus_X.Coding_UL = C.Frl_UL;
    mpBoard->mLinkStatus_X.LaneCount_UB = C.Lanes_UB;
    mpBoard->mLinkStatus_X.LinkRate_UL = C.Rate_UB;
    // Storing 0 means success to the test board's Call, so rows without a failure need not erase
    // the entry.
    mpBoard->mFail["DV_GetRXHDMILinkStatus"] = C.Fail_UL;
    EXPECT_EQ(C.Valid_B, Ext().ValidateHDMIChnTypeForStream(ZEP_ST_RX0)) << int(C.Lanes_UB) << " " << C.Fail_UL;
  }
  EXPECT_NE(std::string::npos, Errors().find("Error while getting HDMI link status on a non TMDS channel"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(DvTest, BandwidthOfTheBusAndSamplingSupport) {
  mpBoard->mBusType_UL = BUS_GEN1_X1;
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_ACTIVE_WIDTH, 1920));
  // With 1080 lines the need would be 248,832,000 bytes per second and would fit the link's
  // 250,000,000; eight more lines push it over.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_ACTIVE_HEIGHT, 1088));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_REFRESH_RATE, 60));
  // 1920 x 1088 x 2 bytes x 60 is just above a gen1 x1 link.
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos,
            Errors().find("Video bandwidth (250675200 bytes per second) exceeds PCIe bandwidth (250000000 bytes per second)"));
  // Interlaced, the frame rate counts half.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_INTERLACED, 1));
  // Halving gives 250,675,200 / 2 = 125,337,600 bytes per second, so the same size and rate now
  // start.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));

  // The stored cable bit sampling must be one the board supports.
  Slice().pCableBitSampling_E[ZEP_ST_RX0] = 13;
  // The value 13 went straight into the shared record, past the property setter, so the start has
  // to catch it. The board's default mask 0x1FFF ends at bit 12.
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos, Errors().find("Invalid cable bit sampling value (0000000dh)"));
  Slice().pCableBitSampling_E[ZEP_ST_RX0] = ZEP_DV_SAMPLING_4_4_4_8BITS;
  mpBoard->mCableMask_UL = 1u << ZEP_DV_SAMPLING_4_2_2_8BITS;
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos, Errors().find("Cable bit sampling (00000009h) is not supported"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(DvTest, ProcessingModesAndTheirShareOfAnRxChannel) {
  mpBoard->mThumbnails_UL = 0;
  Open(ZEP_ST_TX0, ZEP_DV_STPROC_DISJOINED_THUMBNAIL, ZEPERR_BADARG);
  EXPECT_NE(std::string::npos, Errors().find("Thumbnail is not available"));
  void *Thumbnails = Open(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_THUMBNAIL);
  ASSERT_NE(nullptr, Thumbnails);
  // Video and audio are other parts of the channel; joined wants all three.
  void *Video = Open(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_VIDEO, ZEPERR_SETUPLOCKED);
  // ZEPERR_SETUPLOCKED still comes with a handle that must be closed, while ZEPERR_STREAMUSED for
  // the joined open gives null. A nonzero code alone therefore does not mean that no stream was
  // opened.
  void *Audio = Open(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_AUDIO, ZEPERR_SETUPLOCKED);
  EXPECT_NE(nullptr, Video);
  EXPECT_NE(nullptr, Audio);
  EXPECT_EQ(nullptr, Open(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED, ZEPERR_STREAMUSED));
  for (void *Stream : {Thumbnails, Video, Audio})
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
}

// ---- First initialisation and start ----------------------------------------------------------

TEST_F(DvTest, HdmiTxInfoFramesAndTheirLimits) {
  void *Tx = OpenSized(ZEP_ST_TX0);
  const uint32_t r = Record(Tx);
  // 1920 x 1080 at 60 Hz progressive is VIC 16 in CTA-861, the code expected in the computed AVI
  // infoframe.
  ASSERT_EQ(ZEPERR_NOERROR, Kind(Tx)->PresetTimingStreamProperties(ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  // AVI computed from the settings and always on; the others off until set.
  EXPECT_EQ((std::vector<int>{1, 0, 0, 0}), mpBoard->mInfoFrameEnables);
  EXPECT_EQ(16u, mpBoard->mSentAvi_X.VideoIdentificationCode + 0u);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));

  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X{};
  Hdr_X.Display_Primaries_X_0_LSB = 1;
  ASSERT_EQ(ZEPERR_NOERROR, Ext().SetHdrInfoFrame(r, Hdr_X));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx));
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0}), mpBoard->mInfoFrameEnables);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  // A failed infoframe sends the next ones disabled.
  mpBoard->mFail["DV_TxSetHDMIAVIInfo"] = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx));
  // AVI still reads 1 because the test board logs the flag before it returns the failure. HDR
  // falls from 1 to 0 although its infoframe was set earlier, and the start itself reports no
  // error.
  EXPECT_EQ((std::vector<int>{1, 0, 0, 0}), mpBoard->mInfoFrameEnables);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  mpBoard->mFail.clear();

  // VICs of 8 bits and pixel repetition above 2 are refused after the
  // infoframes went out.
  struct Case {
    // 128 needs an eighth bit, and 127 is the highest value that fits in seven. The second row
    // goes back to VIC 16 so that the repetition factor alone causes the refusal.
    uint32_t Vic_UL, Repetition_UL, Expected_UL;
    const char *pText_c;
  } const CASES[] = {
      {128, 0, ZEPERR_BADCONFIG, "VICs upper to 7 bits are not supported"},
      {16, 3, ZEPERR_BADCONFIG, "Pixel repetition factor upper to 2 are not supported"},
      {127, 2, ZEPERR_NOERROR, ""},
  };
  for (const Case &C : CASES) {
    Slice().pVic_UL[ZEP_ST_TX0] = C.Vic_UL;
    Slice().pTiming_X[ZEP_ST_TX0].PixelRepetition = C.Repetition_UL;
    // The size check below needs this: the four flags of the previous start would satisfy it even
    // if no infoframe were sent this time.
    mpBoard->mInfoFrameEnables.clear();
    EXPECT_EQ(C.Expected_UL, ZEP_StartStream(Tx)) << C.Vic_UL;
    // The accepted row's empty text is found in any string, so this check says nothing for it.
    EXPECT_NE(std::string::npos, Errors().find(C.pText_c));
    EXPECT_EQ(4u, mpBoard->mInfoFrameEnables.size());
    // The result is not checked, because a refused start leaves no running stream to stop.
    ZEP_StopStream(Tx);
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(DvTest, RxStartRecordAndFrameDecimation) {
  void *Rx = OpenSized(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_CS, ZEP_DV_CS_YUV709));
  STREAMINGBRDEXT_SHAREDINFO &S = *Ext().GetSharedInfo();
  // A fraction of 2/1 would ask for more frames than arrive; 1/2 further down keeps one frame in
  // two.
  S.pFrameDecimationNumerator_UL[ZEP_ST_RX0] = 2;
  S.pFrameDecimationDenominator_UL[ZEP_ST_RX0] = 1;
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos, Errors().find("Frame decimation numerator cannot be bigger than denominator"));
  S.pFrameDecimationNumerator_UL[ZEP_ST_RX0] = 1;
  S.pFrameDecimationDenominator_UL[ZEP_ST_RX0] = 2;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  // One recorded start for two start calls shows that the bad fraction was refused before the
  // board was asked.
  ASSERT_EQ(1u, mpBoard->mRxStarts.size());
  const DV_RX_START_PARAM &P = mpBoard->mRxStarts[0];
  EXPECT_EQ(1u, P.FrameDecimationNumerator_UB);
  EXPECT_EQ(2u, P.FrameDecimationDenominator_UB);
  EXPECT_EQ(3u, P.CableColorEncoding_E);  // YUV 709
  EXPECT_EQ(3u, P.BufferColorEncoding_E); // a YUV packing
  EXPECT_EQ(uint32_t(CORE_DF_YUV422_8), P.DataFormat_E);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));

  // In DVI-D the cable carries no colour encoding.
  Rx = OpenSized(ZEP_ST_RX1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_CS, ZEP_DV_CS_YUV709));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_DVI_D));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(0u, mpBoard->mRxStarts.back().Mode_UL);
  EXPECT_EQ(0u, mpBoard->mRxStarts.back().CableColorEncoding_E);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(DvTest, ChannelStatusBits) {
  DV_RX_CHANNEL_STATUS &St = mpBoard->mChannelStatus_X;
  St.pItem_X[0] = {0, 1, {}}; // input not locked
  St.pItem_X[1] = {5, 1, {}};
  St.pItem_X[2] = {5, 0, {}}; // not valid
  St.pItem_X[3] = {1, 1, {}};
  uint32_t Status_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(1, 0, &Status_UL));
  // 0x1E keeps bits 1 to 4 and leaves bit 0 out of the check; 0xE expects 1, 2 and 3 set and 4
  // clear.
  EXPECT_EQ(0xEu, Status_UL & 0x1E);
  ASSERT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(0, 0, &Status_UL));
  EXPECT_EQ(0u, Status_UL & ~1u);
  // The count stays at 1 because the call with 0 as its first argument does not read the receive
  // status.
  EXPECT_EQ(1u, mpBoard->Count("DV_RxGetChannelStatus"));
}

TEST_F(DvTest, LinePadding) {
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_ACTIVE_WIDTH, 500)); // 1000 bytes in 4:2:2 8-bit
  STREAMINGBRDEXT_SHAREDINFO &S = *Ext().GetSharedInfo();
  EXPECT_EQ(0u, Ext().ComputePaddingSize(ZEP_ST_TX0));
  EXPECT_FALSE(Ext().GetIsGraphicPaddingActivated(ZEP_ST_TX0));
  S.pLinePadding[ZEP_ST_TX0] = 64;
  // The result counts pixels, not bytes: 4 pixels of 2 bytes take the line from 1000 to 1008
  // bytes.
  EXPECT_EQ(4u, Ext().ComputePaddingSize(ZEP_ST_TX0)); // 1008 bytes
  EXPECT_TRUE(Ext().GetIsGraphicPaddingActivated(ZEP_ST_TX0));
  S.pFieldMerge_B[ZEP_ST_TX0] = 1;
  // Field merge raises the padding to 12 pixels, or 24 bytes, which ends the line on a multiple of
  // 64 (16 x 64).
  EXPECT_EQ(12u, Ext().ComputePaddingSize(ZEP_ST_TX0)); // 1024 bytes
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_DV_SP_ACTIVE_WIDTH, 512));
  // 512 x 2 = 1024 bytes is already a multiple of 64, so nothing is added although padding and
  // field merge are still set.
  EXPECT_EQ(0u, Ext().ComputePaddingSize(ZEP_ST_TX0));
  // Starting at 9 makes the zero checked below proof that the call wrote it.
  uint32_t Remainder_UL = 9;
  EXPECT_EQ(1500u, Ext().GetLineSize(ZEP_BUFPACK_VIDEO_RGB_24, 500, &Remainder_UL));
  EXPECT_EQ(0u, Remainder_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// ---- Stream ----------------------------------------------------------------------------------------

TEST_F(DvTest, MutedDataOfRxStreams) {
  // A joined RX stream starts with thumbnails muted.
  void *Rx = Open(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  // Comparing whole vectors also pins the number of calls: by the end of the open, the types were
  // switched once on the queue and once on the receiver.
  EXPECT_EQ(std::vector<uint32_t>{VIDEO | AUDIO}, mpBoard->mEnabledTypes);
  EXPECT_EQ(std::vector<uint32_t>{VIDEO | AUDIO}, mpBoard->mRxEnabled);
  EXPECT_EQ(std::vector<uint32_t>{THUMBNAIL}, mpBoard->mRxDisabled);
  // Only the data the mode and the board have are switched.
  mpBoard->mAudio_B = false;
  // The low four bits are 0, so none of the three types is muted. With audio missing, 1 | 4 = 5 is
  // enabled and the disable call gets an empty mask.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, 0xFFFFFFF0));
  EXPECT_EQ(VIDEO | THUMBNAIL, mpBoard->mRxEnabled.back());
  EXPECT_EQ(0u, mpBoard->mRxDisabled.back());
  // A refusal of the board keeps the stored mask.
  mpBoard->mFail["DV_RxDisableDataType"] = ZEPERR_OPERATIONFAILED;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, VIDEO));
  uint32_t Mask_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, &Mask_UL));
  // The upper bits, which stand for no data type, come back too, so the stored mask is the
  // caller's value and not the one cut down for the board.
  EXPECT_EQ(0xFFFFFFF0u, Mask_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));

  void *Tx = Open(ZEP_ST_TX0);
  EXPECT_EQ(ZEPERR_RXPROPERTY, Kind(Tx)->SetMutedDataMask(0, 1));
  EXPECT_NE(std::string::npos, Errors().find("Only available on a RX stream"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  void *Rx1 = Open(ZEP_ST_RX1);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Kind(Rx1)->EngagePreload(1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx1));
}

TEST_F(DvTest, GpuBuffersPadLinesTo256Bytes) {
  void *Rx = OpenSized(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_AllocateBufferGpuExt(Rx, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  // The test sets no padding itself; 256 is what the DV code last passed to DV_FillBufQParam.
  EXPECT_EQ(256u, mpBoard->mLastLinePadding_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// ---- Slot --------------------------------------------------------------------------------------------

TEST_F(DvTest, SlotBufferTypesByModeAndMutedData) {
  ASSERT_TRUE(SimControl_NS::WireLoopback(Node(0), 0xFFFFFFFF, 0));
  void *Rx = OpenSized(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  // Joined receive streams open with thumbnails muted, so the mask is cleared here to get a
  // thumbnail buffer from the slot.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << Trelvane::Dbg::GetErrorMessage();
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot));
  CDvSlot *pSlot = CDvSlot::ValidateHandle(Slot);
  ASSERT_NE(nullptr, pSlot);
  uint8_t *pBuffer = nullptr;
  uint32_t Size_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_THUMBNAIL, &pBuffer, &Size_UL));
  EXPECT_EQ(uint32_t(DV_TEST_THUMBNAIL_BYTES), Size_UL);
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetSlotBuffer(Slot, 6, &pBuffer, &Size_UL));
  EXPECT_NE(std::string::npos, Errors().find("Invalid buffer type (00000006h)"));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, nullptr, &Size_UL));
  // The planes are muted with the video.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, VIDEO));
  for (uint32_t Type_UL : {ZEP_DV_BT_VIDEO, ZEP_DV_BT_PLANAR_Y, ZEP_DV_BT_PLANAR_V})
    EXPECT_FALSE(pSlot->ValidateBufferType(Type_UL)) << Type_UL;
  EXPECT_TRUE(pSlot->ValidateBufferType(ZEP_DV_BT_AUDIO));

  // The input's audio description.
  uint32_t Type_UL = 99;
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->GetSlotDvAudioType(&Type_UL));
  EXPECT_EQ(uint32_t(DV_AUDIO_TYPE_SAMPLES), Type_UL);
  _ZEP_DV_AUDIO_INFOFRAME InfoFrame_X;
  // The 0xEE fill shows what the call does beyond the board's 8 bytes: bytes 8 and 9 can read 0
  // only if they were cleared.
  std::memset(&InfoFrame_X, 0xEE, sizeof(InfoFrame_X));
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->GetSlotDvAudioInfoFrame(&InfoFrame_X));
  const uint8_t *pBytes_UB = reinterpret_cast<const uint8_t *>(&InfoFrame_X);
  // The board's words 0x04030201 and 0x08070605 lie low byte first, so byte 0 is 0x01 and byte 7
  // is 0x08.
  EXPECT_EQ(0x01, pBytes_UB[0]);
  EXPECT_EQ(0x08, pBytes_UB[7]);
  EXPECT_EQ(0x00, pBytes_UB[8]);
  EXPECT_EQ(0x00, pBytes_UB[9]);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, pSlot->GetSlotDvAudioType(nullptr));
  EXPECT_NE(std::string::npos, Errors().find("Invalid slot HDMI audio type pointer received"));

  // What DV slots do not have.
  uint32_t Index_UL = 0, Count_UL = 0;
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_GetSlotSubframeIndex(Slot, &Index_UL, &Count_UL));
  EXPECT_NE(std::string::npos, Errors().find("Low latency mode is not enable"));
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, pSlot->GetSlotANCLineInterval(&Index_UL, &Count_UL));
  void *pStatus = nullptr;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, pSlot->GetSlotStatus(&pStatus));
  EXPECT_NE(std::string::npos, Errors().find("Slot status is not supported by this slot"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(DvTest, TxSlotAudioDescriptionIsTheStoredOne) {
  void *Tx = OpenSized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
  _ZEP_DV_AUDIO_AES_STS Aes_X{};
  Aes_X.ChannelNb = 5;
  ASSERT_EQ(ZEPERR_NOERROR, Kind(Tx)->SetAudioInfo(nullptr, &Aes_X));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Trelvane::Dbg::GetErrorMessage();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot));
  CDvSlot *pSlot = CDvSlot::ValidateHandle(Slot);
  uint32_t Type_UL = 99;
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->GetSlotDvAudioType(&Type_UL));
  // On a transmit slot the call succeeds but leaves the output alone, so a caller has to give it a
  // starting value.
  EXPECT_EQ(99u, Type_UL);
  _ZEP_DV_AUDIO_AES_STS Read_X{};
  EXPECT_EQ(ZEPERR_NOERROR, pSlot->GetSlotDvAudioAESSts(&Read_X));
  EXPECT_EQ(5u, Read_X.ChannelNb + 0u);
  // Zero board calls show that the status came from the stored settings and not from a query to
  // the board.
  EXPECT_EQ(0u, mpBoard->Count("DV_GetAudioChannelSts"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}
