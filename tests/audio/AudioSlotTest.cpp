// The SDI audio calls through the public API on the simulated board with TX
// looped back to RX: audio embedded in a transmit slot comes back bit for
// bit from the receive slot that captured it, in SD, HD and 3G.

#include "audio/AudioHelper.h"
#include "audio/AudioTestData.h"
#include "sdi/AncSdiTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "support/StderrCapture.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SLOT_CASE {
  const char *pWhat;
  uint32_t Std, Groups, Format;
  AUDIO_LAYOUT Layout;
  bool Extended, Needs3G;
};

// Stops and closes whatever streams a test opened.
class AudioStreamsTest : public AncSdiTest {
protected:
  void TearDown() override {
    for (void *Stream : {Tx, Rx})
      if (Stream) {
        ZEP_StopStream(Stream);
        ZEP_CloseStreamHandle(Stream);
      }
    AncSdiTest::TearDown();
  }
  void *Rx = nullptr, *Tx = nullptr;
};

class AudioSlotTest : public AudioStreamsTest, public ::testing::WithParamInterface<SLOT_CASE> {
protected:
  // 3G channels both ways for the cases that need them (before the board opens).
  void SetUp() override {
    if (GetParam().Needs3G)
      for (uint32_t c = 0; c < NB_CHANNELS; c++)
        mRxDriverTypes[c] = mTxDriverTypes[c] = 5; // the driver's number for a 3G channel
    AncSdiTest::SetUp();
  }
  void StartPair(uint32_t Standard_UL) {
    mpAnc->mAncBytes_UL = GetAncSize(Standard_UL); // room for a frame's audio, as a board gives
    Rx = OpenSdi(ZEP_ST_RX0);
    Tx = OpenSdi(ZEP_ST_TX0);
    ASSERT_NE(nullptr, Rx);
    ASSERT_NE(nullptr, Tx);
    for (void *Stream : {Rx, Tx})
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Standard_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  }
  // Plays one transmit slot made by Fill and locks the receive slot that
  // captured it.
  void *LoopOneFrame(const std::function<void(void *)> &Fill) {
    void *TxSlot = nullptr, *RxSlot = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot)) << ErrorText();
    if (!TxSlot)
      return nullptr;
    Fill(TxSlot);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot)) << ErrorText();
    SimControl_NS::AdvanceClockFrames(1);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &RxSlot)) << ErrorText();
    return RxSlot;
  }

  std::vector<ZEP_AUDIOGROUP> mSentHeaders;
};

TEST_P(AudioSlotTest, EmbeddedAudioComesBackBitExact) {
  const SLOT_CASE &C = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartPair(C.Std));
  const bool Sd = ZEPI_IsSD(C.Std) != 0;
  const uint32_t Divisor = (C.Std == ZEP_VIDEOSTD_S259M_NTSC_487) ? 1 : 0;
  // Two frames: the channel-status block runs on across slots.
  for (uint32_t Frame = 1; Frame <= 2; Frame++) {
    SCOPED_TRACE(Frame);
    const uint32_t Samples = ZEP_GetNbSamplesEx(C.Std, Divisor, 0, Frame, 0, 0);
    CAudioGroups Sent(C.Groups, C.Format, C.Layout, Samples, Frame * 31 + C.Groups, Sd, C.Extended);
    for (uint32_t g = 0; Frame == 2 && g < C.Groups; g++) { // the header and block positions the first frame left
        ZEP_AUDIOGROUP &G = Sent.Groups()[g];
        const ZEP_AUDIOGROUP &Before = mSentHeaders[g];
        std::memcpy(&G, &Before, offsetof(ZEP_AUDIOGROUP, pChannel_X));
        G.Reserved1_UL = Before.Reserved1_UL;
        G.Reserved2_UL = Before.Reserved2_UL;
        for (uint32_t c = 0; c < 4; c++) {
          G.pChannel_X[c].ChannelStatusValid_B = Before.pChannel_X[c].ChannelStatusValid_B;
          std::memcpy(G.pChannel_X[c].ChannelStatus_UB, Before.pChannel_X[c].ChannelStatus_UB, 24);
        }
    }
    void *RxSlot = LoopOneFrame([&](void *TxSlot) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedAudioEx(TxSlot, Sent.Groups(), C.Groups)) << ErrorText();
    });
    ASSERT_NE(nullptr, RxSlot);
    mSentHeaders.assign(Sent.Groups(), Sent.Groups() + C.Groups);
    CAudioGroups Got = CAudioGroups::ReceiverOf(Sent, 9 * 2002);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractAudioEx(RxSlot, Got.Groups(), C.Groups)) << ErrorText();
    ExpectSameAudio(Sent, Got);
    for (uint32_t g = 0; g < C.Groups; g++) {
      EXPECT_EQ(1u, Got.Groups()[g].ControlValid_B);
      for (uint32_t c = 0; c < 4; c++) {
        const ZEP_AUDIOCHANNEL &S = Sent.Groups()[g].pChannel_X[c];
        const ZEP_AUDIOCHANNEL &R = Got.Groups()[g].pChannel_X[c];
        if (S.Mode_E == ZEP_AM_UNUSED || C.Format == ZEP_AF_AESFRAME)
          continue;
        EXPECT_EQ(1u, R.ChannelStatusValid_B) << "group " << g + 1 << " channel " << c + 1;
        EXPECT_EQ(0, std::memcmp(S.ChannelStatus_UB, R.ChannelStatus_UB, 24));
      }
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Standards, AudioSlotTest,
    ::testing::Values(SLOT_CASE{"PAL_16_mono_4", ZEP_VIDEOSTD_S259M_PAL, 4, ZEP_AF_16, LAYOUT_MONO, false, false},
                      SLOT_CASE{"PAL_24_stereo_2_extended", ZEP_VIDEOSTD_S259M_PAL, 2, ZEP_AF_24, LAYOUT_STEREO, true,
                                false},
                      SLOT_CASE{"PAL_aes_stereo_1_extended", ZEP_VIDEOSTD_S259M_PAL, 1, ZEP_AF_AESFRAME, LAYOUT_STEREO,
                                true, false},
                      SLOT_CASE{"1080i50_20_stereo_4", ZEP_VIDEOSTD_S274M_1080i_50Hz, 4, ZEP_AF_20, LAYOUT_STEREO,
                                false, false},
                      SLOT_CASE{"720p50_aes_mono_3", ZEP_VIDEOSTD_S296M_720p_50Hz, 3, ZEP_AF_AESFRAME, LAYOUT_MONO,
                                false, false},
                      SLOT_CASE{"1080i50_24_mono_1", ZEP_VIDEOSTD_S274M_1080i_50Hz, 1, ZEP_AF_24, LAYOUT_MONO, false,
                                false},
                      SLOT_CASE{"1080p50_24_stereo_8", ZEP_VIDEOSTD_S274M_1080p_50Hz, 8, ZEP_AF_24, LAYOUT_STEREO,
                                false, true},
                      SLOT_CASE{"1080p50_16_mono_8", ZEP_VIDEOSTD_S274M_1080p_50Hz, 8, ZEP_AF_16, LAYOUT_MONO, false,
                                true}),
    [](const ::testing::TestParamInfo<SLOT_CASE> &Info) { return std::string(Info.param.pWhat); });

using AudioSlotCallsTest = AudioStreamsTest;

// The stream-and-index forms reach the slot the legacy record names.
TEST_F(AudioSlotCallsTest, LegacyFormsWorkOnTheNamedSlot) {
  const uint32_t Std = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  mpAnc->mAncBytes_UL = GetAncSize(Std);
  Rx = OpenSdi(ZEP_ST_RX0);
  Tx = OpenSdi(ZEP_ST_TX0);
  for (void *Stream : {Rx, Tx})
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Std));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  CAudioGroups Sent(4, ZEP_AF_16, LAYOUT_MONO, 1920, 8, false);
  ZEP_AUDIOINFO SentInfo{};
  std::memcpy(SentInfo.pGroup_X, Sent.Groups(), sizeof(SentInfo.pGroup_X));
  void *TxSlot = nullptr, *RxSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot));
  ZEP_LEGACY_SLOT Record{};
  Record.SlotIndex_UL = ZEPI_GetBufId(TxSlot);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_EmbedAudio(Tx, &Record, &SentInfo)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot));
  SimControl_NS::AdvanceClockFrames(1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &RxSlot));
  CAudioGroups Got = CAudioGroups::ReceiverOf(Sent, 1920 * 2);
  ZEP_AUDIOINFO GotInfo{};
  std::memcpy(GotInfo.pGroup_X, Got.Groups(), sizeof(GotInfo.pGroup_X));
  Record.SlotIndex_UL = ZEPI_GetBufId(RxSlot);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ExtractAudio(Rx, &Record, &GotInfo)) << ErrorText();
  std::memcpy(Got.Groups(), GotInfo.pGroup_X, sizeof(GotInfo.pGroup_X));
  ExpectSameAudio(Sent, Got);
  Record.SlotIndex_UL = 1000;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_ExtractAudio(Rx, &Record, &GotInfo));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot));
}

TEST_F(AudioSlotCallsTest, HandlesAndPointersAreChecked) {
  ZEP_AUDIOINFO Info{};
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotEmbedAudio(nullptr, &Info));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotExtractAudio(&Info, &Info));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotExtractAudioEx(Info.pGroup_X, Info.pGroup_X, 4));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_ExtractAudio(nullptr, nullptr, &Info));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle"));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_EmbedAudio(&Info, nullptr, &Info));
}

// Every form of the calls writes the entry and exit lines of the group
// forms, the four-group and stream forms with four groups.
TEST_F(AudioSlotCallsTest, EveryFormTracesItsEntryAndExit) {
  ZEP_AUDIOINFO Info{};
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  const uint32_t pResult_UL[] = {ZEP_SlotExtractAudio(nullptr, &Info), ZEP_SlotEmbedAudio(nullptr, &Info),
                                 ZEP_ExtractAudio(Rx, nullptr, &Info), ZEP_EmbedAudio(Tx, nullptr, &Info)};
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  for (uint32_t Result_UL : pResult_UL)
    EXPECT_NE(uint32_t(ZEPERR_NOERROR), Result_UL);
  size_t Entries = 0, Exits = 0;
  for (size_t At = Trace.find("--> Entering SlotHandle="); At != std::string::npos;
       At = Trace.find("--> Entering SlotHandle=", At + 1))
    ++Entries;
  for (size_t At = Trace.find("<-- Exiting Return_UL="); At != std::string::npos;
       At = Trace.find("<-- Exiting Return_UL=", At + 1))
    ++Exits;
  EXPECT_EQ(4u, Entries) << Trace;
  EXPECT_EQ(4u, Exits) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("AudioGroupNb=4")) << Trace;
}

// The four-group forms are their group forms with four groups, and the
// stream forms their four-group forms: each inner call writes its own enter
// and exit records, inside the outer call's.
TEST_F(AudioSlotCallsTest, ShortFormsRunTheCallsTheyStandFor) {
  ZEP_AUDIOINFO Info{};
  struct CASE {
    std::function<uint32_t()> Run;
    std::vector<std::string> Calls; // outermost first
  };
  const CASE Cases[] = {
      {[&] { return ZEP_SlotExtractAudio(nullptr, &Info); }, {"ZEP_SlotExtractAudio", "ZEP_SlotExtractAudioEx"}},
      {[&] { return ZEP_SlotEmbedAudio(nullptr, &Info); }, {"ZEP_SlotEmbedAudio", "ZEP_SlotEmbedAudioEx"}},
      {[&] { return ZEP_ExtractAudio(Rx, nullptr, &Info); },
       {"ZEP_ExtractAudio", "ZEP_SlotExtractAudio", "ZEP_SlotExtractAudioEx"}},
      {[&] { return ZEP_EmbedAudio(Tx, nullptr, &Info); },
       {"ZEP_EmbedAudio", "ZEP_SlotEmbedAudio", "ZEP_SlotEmbedAudioEx"}},
  };
  for (const CASE &C : Cases) {
    SCOPED_TRACE(C.Calls.front());
    GL_DbgMask_UL = DBG_MASK_API_RECORDING_ENTER | DBG_MASK_API_RECORDING_EXIT;
    StderrCapture Capture;
    const uint32_t Result_UL = C.Run();
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), Result_UL);
    // Enter records outermost first, exit records innermost first.
    std::vector<std::string> Expected, Records;
    for (const std::string &Call : C.Calls)
      Expected.push_back(Call + " enter");
    for (auto Call = C.Calls.rbegin(); Call != C.Calls.rend(); ++Call)
      Expected.push_back(*Call + " exit");
    std::istringstream Lines(Trace);
    for (std::string Line; std::getline(Lines, Line);) {
      const size_t Open = Line.find(" ZEP [");
      const bool Enter_B = Line.find("--> API:enter") != std::string::npos;
      if (Open == std::string::npos || (!Enter_B && Line.find("<-- API:exit") == std::string::npos))
        continue;
      const size_t Name = Open + 6;
      Records.push_back(Line.substr(Name, Line.find(']', Name) - Name) + (Enter_B ? " enter" : " exit"));
    }
    EXPECT_EQ(Expected, Records) << Trace;
  }
}

} // namespace

namespace {

class AudioDataBlockTest : public AudioStreamsTest {
protected:
  // A board with low latency and buffer fillings, slot buffers in the
  // process's memory.
  void SetUp() override {
    mStreamFeatures_UL = 1;
    ASSERT_NO_FATAL_FAILURE(AncSdiTest::SetUp());
    mpAnc->mCaps.LowLatency_UL = 1;
    mpAnc->mCaps.BufferFillings_UL = 1;
  }
};

// A low-latency data-block slot takes its audio in pieces: each call goes on
// from the progress the slot keeps, and the slot ends with every packet of
// the frame.
TEST_F(AudioDataBlockTest, EmbeddingResumesFromTheSlotsProgress) {
  const uint32_t Std = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  mpAnc->mAncBytes_UL = GetAncSize(Std);
  Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, Std));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();

  CAudioGroups Pieces(2, ZEP_AF_24, LAYOUT_STEREO, 1920, 3, false);
  const uint32_t Full = Pieces.Groups()[0].pChannel_X[0].DataSize_UL;
  uint32_t LastLine = 0;
  for (uint32_t Offered : {Full / 3 / 6 * 6, Full / 2 / 6 * 6, Full}) {
    SCOPED_TRACE(Offered);
    for (uint32_t g = 0; g < 2; g++)
      for (uint32_t c : {0u, 2u})
        Pieces.Groups()[g].pChannel_X[c].DataSize_UL = Offered;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedAudioEx(Slot, Pieces.Groups(), 2)) << ErrorText();
    EMBED_PROCESSED_DATA Kept{};
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetTxSdiAudioAlreadyProcessedInformation(Slot, &Kept));
    uint32_t Line = 0;
    std::memcpy(&Line, reinterpret_cast<const uint8_t *>(&Kept) + 128, 4);
    EXPECT_GT(Line, LastLine);
    LastLine = Line;
  }
  EXPECT_EQ(1125u, LastLine);

  // The application completes the slot's playlists: they hold every packet
  // of the frame, the data packets in the C playlist, the control packets
  // in the Y one, with flags, parity and checksums.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_ANC_C, 1125, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_ANC_Y, 1125, 0)) << ErrorText();
  for (uint32_t g = 0; g < 2; g++)
    for (uint32_t c : {0u, 2u})
      EXPECT_EQ(Full, Pieces.Groups()[g].pChannel_X[c].DataSize_UL);
  const auto PacketsIn = [&](uint32_t DataType) {
    uint32_t Size = 0;
    const uint8_t *p = CBrdSlot::ValidateHandle(Slot)->GetDataType(DataType, &Size);
    uint32_t Playlist = 0;
    std::memcpy(&Playlist, p, 4);
    return CheckPackets(p, std::min(Playlist, Size));
  };
  EXPECT_EQ(2u * 1920, PacketsIn(CAncSdiTestBoard::ANC_C_DATA_TYPE));
  EXPECT_EQ(2u * 2, PacketsIn(CAncSdiTestBoard::ANC_Y_DATA_TYPE));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
}

// The receive side of a data-block loopback: the audio a transmit slot
// carried comes back from the receive slot that captured it, read as far as
// the board reports the slot's playlists filled; the last line's empty
// packet before the end marker is no fault.
TEST_F(AudioDataBlockTest, ExtractionReadsTheLoopedBackFrame) {
  const uint32_t Std = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  mpAnc->mAncBytes_UL = GetAncSize(Std);
  Rx = OpenSdi(ZEP_ST_RX0);
  Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NE(nullptr, Tx);
  for (void *Stream : {Rx, Tx}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Std));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK))
        << ErrorText();
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();

  // The capture starts with the set the start handed to the board before
  // the application wrote anything; the frames follow it in order.
  bool Skipped_B = false;
  for (uint32_t Frame = 1; Frame <= 2; Frame++) {
    SCOPED_TRACE(Frame);
    CAudioGroups Sent(2, ZEP_AF_24, LAYOUT_STEREO, 1920, Frame * 7, false);
    void *TxSlot = nullptr, *RxSlot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &TxSlot)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedAudioEx(TxSlot, Sent.Groups(), 2)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(TxSlot, ZEP_SDI_BT_ANC_C, 1125, 0)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(TxSlot, ZEP_SDI_BT_ANC_Y, 1125, 0)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot)) << ErrorText();
    SimControl_NS::AdvanceClockFrames(1);
    if (!Skipped_B) {
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &RxSlot)) << ErrorText();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot)) << ErrorText();
      SimControl_NS::AdvanceClockFrames(1);
      Skipped_B = true;
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &RxSlot)) << ErrorText();
    // The whole frame is in: the call says the slot is complete.
    CAudioGroups Got = CAudioGroups::ReceiverOf(Sent, 9 * 2002);
    ASSERT_EQ(ZEPERR_NOMOREDATATOPROCESS, ZEP_SlotExtractAudioEx(RxSlot, Got.Groups(), 2)) << ErrorText();
    ExpectSameAudio(Sent, Got);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(RxSlot)) << ErrorText();
  }
}

} // namespace
