// SDI streams and slots through the public calls on the simulated driver:
// capture and playout, what the extension asks of the board at the first
// start and the last stop, the SDI buffer rules of a slot.

#include "sdi/SdiTestFixture.h"

#include <vector>

// Runs SDI streams from opening to closing and compares what reached the board double with what
// the caller asked for. Settings are stored on the opened stream, checked together at
// ZEP_StartStream and turned into a start record for the board; slots are then locked, read or
// filled, and unlocked as the simulated clock is moved on by hand. The double keeps its records in
// call order, so a test can prove the channel, the number of calls and that a refused start
// stopped before a given step. Tests that need no signal from a transmitter call Unwire() first.
TEST_F(SdiTest, PlayoutLoopsBackIntoACaptureSlotBySlot) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  void *Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_NE(nullptr, SdiStream(Rx));
  ASSERT_NE(nullptr, SdiStream(Tx));
  // The capture runs before the playout starts, so that the first frame played finds a receiver
  // and frame n sent can be compared with frame n captured.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();

  // The clock does not move while the frames are queued, so the transmit queue has to take this
  // many slots before it is advanced.
  constexpr uint32_t DEPTH = 4;
  for (uint32_t n = 0; n < DEPTH; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    ASSERT_NE(nullptr, CBrdSdiSlot::ValidateHandle(Slot));
    uint8_t *pBuffer = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer, &Size_UL)) << ErrorText();
    ASSERT_EQ(uint32_t(TEST_FRAME_BYTES), Size_UL);
    uint32_t *pWords_UL = reinterpret_cast<uint32_t *>(pBuffer);
    // The upper half of a word names the frame and the lower half the position: frame 1, word 3
    // holds 0x20003. Counting frames from 1 keeps zeroed memory from matching frame 0, and a
    // swapped, repeated or shifted frame shows up at its first word.
    for (uint32_t i = 0; i < Size_UL / 4; ++i)
      pWords_UL[i] = (n + 1) * 0x10000 + i;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  EXPECT_EQ(uint32_t(STREAM_STATE_STARTED), SdiState(Tx));
  SimControl_NS::AdvanceClockFrames(DEPTH);
  for (uint32_t n = 0; n < DEPTH; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    uint8_t *pBuffer = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer, &Size_UL)) << ErrorText();
    const uint32_t *pWords_UL = reinterpret_cast<const uint32_t *>(pBuffer);
    // A fatal assertion, so a wrong frame reports its first bad word and not one failure for each
    // word.
    for (uint32_t i = 0; i < Size_UL / 4; ++i)
      ASSERT_EQ((n + 1) * 0x10000 + i, pWords_UL[i]) << "frame " << n << " word " << i;
    // The board filled the slot's status record when the slot was prepared.
    void *pStatus = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotStatus(Slot, &pStatus));
    const _ZEP_SDI_SLOTSTATUS *pRecord_X = static_cast<const _ZEP_SDI_SLOTSTATUS *>(pStatus);
    EXPECT_EQ(36u, pRecord_X->Size_UL);
    // The double writes its incremented call counter into this flag, so its first answer is
    // already 1 and a zero would mean that the board was not asked.
    EXPECT_NE(0u, pRecord_X->pFlags_UL[0]);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  // Comparing the whole list checks two things at once: channel 0 was stopped, and it was stopped
  // once. It is done before the handles are closed, so the stop comes from ZEP_StopStream.
  EXPECT_EQ(std::vector<uint32_t>{0}, mpSdi->mTxStops);
  EXPECT_EQ(std::vector<uint32_t>{0}, mpSdi->mRxStops);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, FirstStartProgramsTheChannelFromTheTypesSettings) {
  Unwire();
  mpSdi->mNtscSupport_UL = 1 | 4; // 487-line, and 480-line with planar packings
  void *Rx = OpenSdi(ZEP_ST_RX1, ZEP_SDI_STPROC_DISJOINED_VIDEO);
  // The 487-line standard is what the caller asks for, but the start turns it into the 480-line
  // one because the packing set next is planar and the board's answer, 1 | 4 = 5, includes that
  // form. The stored request and the started standard therefore differ.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_NTSC_487));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // A second handle of the type (another part of the channel) starts
  // nothing more.
  void *Second = OpenSdi(ZEP_ST_RX1, ZEP_SDI_STPROC_DISJOINED_ANC, ZEPERR_SETUPLOCKED);
  // ZEPERR_SETUPLOCKED does not mean failure here: the open reports it and still hands out a
  // usable handle, which must be closed like any other.
  ASSERT_NE(nullptr, Second);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Second)) << ErrorText();
  // Two handles were started and one record exists, because the channel belongs to the stream type
  // and not to the handle.
  ASSERT_EQ(1u, mpSdi->mRxStarts.size());
  const SDI_RX_START_PARAM &Rx_X = mpSdi->mRxStarts[0].second;
  EXPECT_EQ(1u, mpSdi->mRxStarts[0].first);
  // The handle was opened for disjoined video, yet the channel starts as joined, so the one start
  // also serves the handle for the other part.
  EXPECT_EQ(uint32_t(ZEP_SDI_STPROC_JOINED), Rx_X.ProcMode_UL);
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S259M_NTSC_480), Rx_X.VideoStd_E);
  EXPECT_EQ(uint32_t(ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8), Rx_X.BufferPacking_E);
  EXPECT_EQ(1u, Rx_X.LinkSpacing_UB);
  EXPECT_EQ(1u, Rx_X.CheckCrcSwitchingLine_B);
  EXPECT_EQ(uint32_t(NB_ZEP_SDI_COLORIMETRY), Rx_X.Colorimetry_E);
  // This array is indexed by receive channel, 1 for ZEP_ST_RX1, and holds the standard really
  // started, not the 487-line one that was requested.
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S259M_NTSC_480), Ext().GetSdiSharedInfo()->pRXIdxVideoStd_E[1]);
  ASSERT_NE(nullptr, Second);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Second));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  // Two closes led to one stop. A stop for each handle would list channel 1 twice.
  EXPECT_EQ(std::vector<uint32_t>{1}, mpSdi->mRxStops);
}

TEST_F(SdiTest, TxStartRecordAndTheCircuitsTimingGenerator) {
  void *Tx = OpenSdi(ZEP_ST_TX1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  // The first TX type of circuit 0 programs its timing generator.
  ASSERT_EQ(1u, mpSdi->mMtgStandards.size());
  // The timing generator is programmed by ZEP_StartStream itself, before any slot is pushed,
  // whereas the start of the channel waits for the pushes below. Each entry is a pair of standard
  // and circuit.
  EXPECT_EQ(std::make_pair(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), 0u), mpSdi->mMtgStandards[0]);
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Ext().GetMvtgVidStd(0));
  // A second TX type on the same circuit leaves it as it is.
  void *Other = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Other, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Other)) << ErrorText();
  // The count stays at 1 after the second start, so a running output on the circuit is not
  // disturbed.
  EXPECT_EQ(1u, mpSdi->mMtgStandards.size());

  // A TX with a preload starts its channel at the second push.
  for (void *Stream : {Tx, Other}) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Stream, &Slot));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // Records follow the order of the pushes, so index 0 is the stream on TX1 and index 1 the one on
  // TX0.
  ASSERT_EQ(2u, mpSdi->mTxStarts.size());
  const SDI_TX_START_PARAM &Tx_X = mpSdi->mTxStarts[0].second;
  EXPECT_EQ(1u, mpSdi->mTxStarts[0].first);
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Tx_X.VideoStd_E);
  EXPECT_EQ(1u, Tx_X.ComputeCrc_B);     // not raw: always 1
  EXPECT_EQ(1u, Tx_X.InsertSmpte352_B); // HD, insertion on by default
  EXPECT_EQ(1u, Tx_X.Clamping_B);
  EXPECT_EQ(1u, Tx_X.NbChannels_UL);
  // No genlock was set on this stream, so it starts free of the reference.
  EXPECT_EQ(0u, Tx_X.Genlocked_B);
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Ext().GetSdiSharedInfo()->pTXIdxVideoStd_E[1]);
  // Each first initialisation filled its TX channel's driver properties: one
  // link, no RX partner, no low latency.
  ASSERT_EQ(2u, mpSdi->mTxDriverProperties.size());
  // The inner index follows FillTXDriverProperties: 0 is the TX index, 2 the RX index, 3 the
  // low-latency mode and 4 the link count. TX1 was started first and therefore comes first.
  EXPECT_EQ(1u, mpSdi->mTxDriverProperties[0][0]);
  EXPECT_EQ(0u, mpSdi->mTxDriverProperties[1][0]);
  EXPECT_EQ(0xFFFFFFFFu, mpSdi->mTxDriverProperties[0][2]);
  EXPECT_EQ(0u, mpSdi->mTxDriverProperties[0][3]);
  EXPECT_EQ(1u, mpSdi->mTxDriverProperties[0][4]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Other));
}

TEST_F(SdiTest, RefusedTxDriverPropertiesFailTheFirstInitialisation) {
  void *Tx = OpenSdi(ZEP_ST_TX0);
  // Set after opening, so the failure falls into the start. The board's code must reach the caller
  // unchanged.
  mpSdi->mTxDriverPropertiesError_UL = ZEPERR_BADCONFIG;
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Tx));
  EXPECT_EQ(uint32_t(STREAM_STATE_OPENED), SdiState(Tx));
  // The driver properties are filled before the timing generator is programmed. In the other
  // order, a failed start would leave the circuit set up for a stream that does not run.
  EXPECT_TRUE(mpSdi->mMtgStandards.empty());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(SdiTest, IncompatibleClockDivisorFailsTheFirstInitialisation) {
  void *Tx = OpenSdi(ZEP_ST_TX0);
  // 1080i 50 Hz has no 1/1.001 form.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  // Standard and divisor are each accepted alone; only the start compares them, so a caller may
  // set them in either order.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, ZEP_CLOCKDIV_1001));
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_StartStream(Tx));
  EXPECT_NE(std::string::npos, ErrorText().find("is incompatible with the stream clock divisor")) << ErrorText();
  EXPECT_EQ(uint32_t(STREAM_STATE_OPENED), SdiState(Tx));
  // The check comes before the circuit is touched, so a refused stream changes nothing for others
  // that share it.
  EXPECT_TRUE(mpSdi->mMtgStandards.empty());
  // Receive streams read their divisor from the signal.
  void *Rx = OpenSdi(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_READONLYPROPERTY, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_CLOCK_SYSTEM, ZEP_CLOCKDIV_1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(SdiTest, StreamTypesAndModesTheExtensionServes) {
  // Modes of another family, or past the last SDI mode.
  EXPECT_EQ(nullptr, OpenSdi(ZEP_ST_RX0, 0x04000000, ZEPERR_BADARG));
  EXPECT_EQ(nullptr, OpenSdi(ZEP_ST_RX0, 0x02000005, ZEPERR_BADARG));
  // Raw only on a board that has it; thumbnails only on a board with them.
  EXPECT_EQ(nullptr, OpenSdi(ZEP_ST_RX0, ZEP_SDI_STPROC_RAW, ZEPERR_BADARG));
  EXPECT_EQ(nullptr, OpenSdi(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_THUMBNAIL, ZEPERR_BADARG));
  // The raw request refused above now passes, so the board's answer is asked at each open.
  mpSdi->mRawMode_UL = 1;
  void *Raw = OpenSdi(ZEP_ST_RX0, ZEP_SDI_STPROC_RAW);
  ASSERT_NE(nullptr, Raw);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Raw));
  // A channel the board does not have.
  EXPECT_EQ(nullptr, OpenSdi(ZEP_ST_RX3, ZEP_SDI_STPROC_JOINED, ZEPERR_BADARG));
}

TEST_F(SdiTest, SlotBuffersFollowTheStreamsModeAndStandard) {
  Unwire();
  mpSdi->mRawMode_UL = 1;
  void *Joined = OpenSdi(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Joined)) << ErrorText();
  // One frame has to arrive before the receive stream has a filled slot to lock.
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Joined, &Slot)) << ErrorText();
  // The object behind the handle is needed because ValidateBufferType is not reached through a
  // public call here.
  CBrdSdiSlot *pSlot = CBrdSdiSlot::ValidateHandle(Slot);
  ASSERT_NE(nullptr, pSlot);
  uint8_t *pBuffer = nullptr;
  uint32_t Size_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, nullptr, &Size_UL));
  // 76 is 4C in hexadecimal, the form in which the message shows it.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetSlotBuffer(Slot, 76, &pBuffer, &Size_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid buffer type (0000004ch)")) << ErrorText();
  // A joined stream on one link offers the video and both ANC types. Buffers of further links, the
  // raw buffer and the muted thumbnails are refused.
  struct Case {
    uint32_t Type_UL;
    bool Accepted_B;
  } Cases[] = {
      {ZEP_SDI_BT_VIDEO, true},   {ZEP_SDI_BT_ANC_C, true},     {ZEP_SDI_BT_ANC_Y, true},
      {ZEP_SDI_BT_RAW, false},    {ZEP_SDI_BT_VIDEO_2, false},  {ZEP_SDI_BT_VIDEO_3, false},
      {ZEP_SDI_BT_ANC_C_2, false}, {ZEP_SDI_BT_ANC_C_4, false}, {12, false} /* thumbnails: muted at creation */,
  };
  for (const Case &C : Cases)
    EXPECT_EQ(C.Accepted_B, pSlot->ValidateBufferType(C.Type_UL)) << "buffer type " << C.Type_UL;
  // In SD the luma ANC types go, the chroma ones stay.
  SDIBRDEXT_SHAREDINFO *pInfo = Ext().GetSdiSharedInfo();
  // Writing the shared record changes the standard under a running stream, which the public setter
  // would refuse. Unlike the per-channel arrays, this one is indexed by stream type. An HD
  // standard is put back before the next checks.
  pInfo->pVideoStd_E[ZEP_ST_RX0] = ZEP_VIDEOSTD_S259M_PAL;
  EXPECT_FALSE(pSlot->ValidateBufferType(ZEP_SDI_BT_ANC_Y));
  EXPECT_TRUE(pSlot->ValidateBufferType(ZEP_SDI_BT_ANC_C));
  pInfo->pVideoStd_E[ZEP_ST_RX0] = ZEP_VIDEOSTD_S274M_1080p_30Hz;
  // Muted data types are no buffers of the slot.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Joined, ZEP_CORE_SP_MUTED_DATA_MASK, 0x2));
  // The mask 0x2 has bit 1 set, which takes away the chroma ANC type and leaves video. It acts at
  // once, even on a slot that is already locked.
  EXPECT_FALSE(pSlot->ValidateBufferType(ZEP_SDI_BT_ANC_C));
  EXPECT_TRUE(pSlot->ValidateBufferType(ZEP_SDI_BT_VIDEO));
  // Without low latency: parity needs field mode, the sub-frame is refused.
  int Parity_i = -1;
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetSlotParity(Slot, &Parity_i));
  // Field mode is checked before the property can be answered, so it is switched on here to reach
  // the null pointer check and then the real answer. Parity_i starts at -1 to show that the 0 was
  // written.
  mpSdi->mCaps.FieldMode_UL = 1;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotParity(Slot, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetStreamProperty(Joined, ZEP_SDI_SP_VIDEO_STANDARD, nullptr));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i));
  EXPECT_EQ(0, Parity_i);
  uint32_t Index_UL = 0, Count_UL = 0;
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_GetSlotSubframeIndex(Slot, &Index_UL, &Count_UL));
  // The refusal names the slot's query and the place that wrote it: the
  // check every kind of slot shares.
  EXPECT_NE(std::string::npos, ErrorText().find("[GetSlotSubframeIndex] [BrdSlot.cpp:")) << ErrorText();
  EXPECT_NE(std::string::npos, ErrorText().find("] Low latency mode is not enable\n")) << ErrorText();
  uint32_t First_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotANCLineInterval(Slot, &First_UL, nullptr));
  // This refusal carries the SDI slot's own tag, in contrast to the shared check above.
  EXPECT_NE(std::string::npos, ErrorText().find("[BrdSdiSlot:")) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Joined));

  // A raw stream: the video type names the raw buffer.
  void *Raw = OpenSdi(ZEP_ST_RX0, ZEP_SDI_STPROC_RAW);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Raw)) << ErrorText();
  SimControl_NS::AdvanceClockFrames(1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Raw, &Slot)) << ErrorText();
  uint8_t *pRaw = nullptr;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_RAW, &pRaw, &Size_UL)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer, &Size_UL)) << ErrorText();
  EXPECT_EQ(pRaw, pBuffer);
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_ANC_C, &pBuffer, &Size_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Raw));
}

TEST_F(SdiTest, VbiCaptureTableIsNormalisedAndSorted) {
  void *Rx = OpenSdi(ZEP_ST_RX1);
  CBrdSdiStream *pStream = SdiStream(Rx);
  std::vector<SDI_VBILINE> Table(CBrdSdiStream::NB_VBI_LINES, SDI_VBILINE{0, 0, 0});
  Table[0] = {21, 1, 0};
  Table[1] = {0, 5, 6};
  Table[2] = {10, 0, 1};
  ASSERT_EQ(ZEPERR_NOERROR, pStream->VbiSetCaptureLines(Table.data(), 0)) << ErrorText();
  EXPECT_EQ(10, Table[0].Line_i);
  EXPECT_EQ(1u, Table[0].Flag1_UL);
  EXPECT_EQ(21, Table[1].Line_i);
  EXPECT_EQ(1u, Table[1].Flag0_UL);
  // Unused entries get 0xFFFF as their line, which places them behind every real line once the
  // table is sorted.
  for (uint32_t i = 2; i < CBrdSdiStream::NB_VBI_LINES; ++i)
    ASSERT_EQ(0xFFFF, Table[i].Line_i) << i;
  EXPECT_EQ(0u, Table[63].Flag0_UL);
  EXPECT_EQ(1u, mpSdi->mVbiChannel_UL);
  // The board is told the number of used lines, two, and not the length of the table.
  EXPECT_EQ(2u, mpSdi->mVbiCount_UL);

  struct Case {
    const char *pWhat_c;
    std::vector<SDI_VBILINE> Lines;
    int Channel_i;
    uint32_t Expected_UL;
    const char *pMessage_c;
  } Cases[] = {
      {"a used line without flags", {{7, 0, 0}}, 0, ZEPERR_BADARG, "Line 7 has no VBI capture config"},
      {"a line twice", {{9, 1, 0}, {9, 0, 1}}, 0, ZEPERR_BADARG, "Line 9 found more than one time"},
      {"past the last line", {{1200, 1, 0}}, 0, ZEPERR_BADARG, "Line number 1200 not available"},
      {"second link of one link", {{9, 1, 0}}, 1, ZEPERR_BADARG, "Only available on coupled stream"},
      {"no such link", {{9, 1, 0}}, 4, ZEPERR_BADARG, "Invalid channel index in couple value (4)"},
  };
  for (const Case &C : Cases) {
    // Each case is padded to the full table length, because the call reads a table of that size
    // and not the few lines given in the row.
    std::vector<SDI_VBILINE> Lines(CBrdSdiStream::NB_VBI_LINES, SDI_VBILINE{0, 0, 0});
    std::copy(C.Lines.begin(), C.Lines.end(), Lines.begin());
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(C.Expected_UL, pStream->VbiSetCaptureLines(Lines.data(), C.Channel_i)) << C.pWhat_c;
    EXPECT_NE(std::string::npos, ErrorText().find(C.pMessage_c)) << C.pWhat_c << ": " << ErrorText();
  }
  // Only while the stream is stopped.
  Unwire();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // The table passed was accepted before, so the refusal is due to the running stream alone.
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, pStream->VbiSetCaptureLines(Table.data(), 0));
  // Closing a running stream includes its stop. The double keeps the count of the last
  // configuration and begins with all ones, so the 0 read afterwards proves that the board
  // received an empty one.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  // The last stop clears the lines of the channel.
  EXPECT_EQ(0u, mpSdi->mVbiCount_UL);
}
