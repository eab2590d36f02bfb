// What a simulated QuarlA delivers from its generated inputs, read through
// the public calls: one slot per field in field mode, and the ancillary
// content an input can carry (timecode counting with the frames, the
// payload identifier of its standard, an audio group with a tone).

#include "platforms/QuarlA/QuarlATestFixture.h"

#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Sdi/TimeCodeHelper.h"
#include "sim/core/SimVideoStd.h"
#include "audio/AudioHelper.h"
#include "audio/ZephrinHD_Audio.h"
#include "support/AncPayloadId.h"
#include "support/AudioGroupSamples.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace SimState_NS;

namespace {

constexpr int64_t FRAME_US_50I = 40000; // 1080i50: 25 frames a second
constexpr uint32_t TONE_HZ = 1000;      // 48 samples a cycle at 48 kHz
constexpr int32_t TONE_PEAK = 0x7FFFFF / 10;

struct SLOT_VIEW {
  int64_t Time_LL = 0;
  int64_t Ticks_LL = 0;
  int32_t Parity_i = -1;
  uint32_t VideoSize_UL = 0;
};

std::string ErrorTextOf() { return Trelvane::Dbg::GetErrorMessage(); }

} // namespace

class QuarlAInputsTest : public QuarlATest {
protected:
  // Board 0 opened, RX0 at 1080i50 started (in field mode when asked).
  void StartRx(const std::string &Boards, bool FieldMode_B) {
    ASSERT_NO_FATAL_FAILURE(UseSet(Boards, 1));
    ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
    mRx = OpenStream(ZEP_ST_RX0);
    ASSERT_NE(nullptr, mRx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mRx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mRx, ZEP_CORE_SP_FIELD_MODE, FieldMode_B ? 1 : 0)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << ErrorText();
  }
  SLOT_VIEW View(void *Slot) {
    SLOT_VIEW V;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &V.Time_LL));
    uint32_t Frequency_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &V.Ticks_LL, &Frequency_UL));
    EXPECT_EQ(27000000u, Frequency_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &V.Parity_i)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &V.VideoSize_UL));
    return V;
  }
  // The first timecode of a type in the slot; false when none.
  static bool Timecode(void *Slot, uint32_t Type_UL, ZEP_TIMECODESLOT *pTc_X) {
    *pTc_X = ZEP_TIMECODESLOT{};
    pTc_X->Type_E = Type_UL;
    pTc_X->AncStream_E = -1;
    return ZEP_SlotExtractTimecode(Slot, pTc_X) == ZEPERR_NOERROR;
  }
  // Channel 1 of audio group 1, 24-bit samples.
  static std::vector<int32_t> Channel1(void *Slot) {
    ZEP_AUDIOINFO Info_X;
    std::vector<int32_t> Samples;
    EXPECT_EQ(ZEPERR_NOERROR, AudioGroupSamples_NS::Channel1(Slot, &Info_X, &Samples)) << ErrorText();
    EXPECT_TRUE(Info_X.pGroup_X[0].ControlValid_B);
    EXPECT_EQ(0xFu, Info_X.pGroup_X[0].ActiveChannels_UL & 0xFF); // four channels active
    EXPECT_EQ(uint32_t(ZEP_ASR_48000), Info_X.pGroup_X[0].SamplingRate_E);
    return Samples;
  }
  void TearDown() override {
    for (void *Stream : {mTx, mRx})
      if (Stream) {
        ZEP_StopStream(Stream);
        ZEP_CloseStreamHandle(Stream);
      }
    QuarlATest::TearDown();
  }
  void *mRx = nullptr;
  void *mTx = nullptr;
};

// A 1,000 Hz tone: a period of 48 samples with its peak at the level the
// input sends, continuing across slots.
void ExpectTone(const std::vector<int32_t> &Samples) {
  ASSERT_GE(Samples.size(), 96u);
  int32_t Peak_i = 0;
  int64_t Sum_LL = 0;
  for (size_t i = 0; i < Samples.size(); ++i) {
    Peak_i = std::max(Peak_i, std::abs(Samples[i]));
    if (i >= 48) {
      ASSERT_EQ(Samples[i - 48], Samples[i]) << "sample " << i;
    }
  }
  for (size_t i = 0; i < 48; ++i)
    Sum_LL += Samples[i];
  EXPECT_NEAR(TONE_PEAK, Peak_i, 2);
  EXPECT_LT(std::llabs(Sum_LL), 48); // one whole cycle averages to zero
}

TEST_F(QuarlAInputsTest, FieldModeDeliversOneSlotPerFieldHalfAFrameApart) {
  ASSERT_NO_FATAL_FAILURE(StartRx("quarla:std=2", true));
  SimControl_NS::AdvanceClockNs(3 * FRAME_US_50I * 1000);
  std::vector<SLOT_VIEW> Views;
  for (int n = 0; n < 4; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << ErrorText();
    Views.push_back(View(Slot));
    uint32_t Index_UL = 9, Count_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Index_UL, &Count_UL)) << ErrorText();
    EXPECT_EQ(2u, Count_UL);
    EXPECT_EQ(static_cast<uint32_t>(n % 2), Index_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  for (size_t n = 0; n < Views.size(); ++n) {
    // The first slot is a first field; the fields alternate.
    EXPECT_EQ(static_cast<int32_t>(n % 2), Views[n].Parity_i) << n;
    // One field of 540 lines, not the whole frame.
    EXPECT_GE(Views[n].VideoSize_UL, 1920u * 540u * 2u);
    EXPECT_LT(Views[n].VideoSize_UL, 1920u * 1080u * 2u);
    if (n == 0)
      continue;
    EXPECT_EQ(FRAME_US_50I / 2, Views[n].Time_LL - Views[n - 1].Time_LL) << n;
    EXPECT_EQ(27000000 / 50, Views[n].Ticks_LL - Views[n - 1].Ticks_LL) << n;
  }
  // A first field starts a frame of the 25 Hz grid.
  EXPECT_EQ(0, Views[0].Time_LL % FRAME_US_50I);
}

// A transmitter in field mode plays one set a field: looped back to a
// receiver in field mode, each field comes back in order with its parity.
TEST_F(QuarlAInputsTest, FieldModePlayoutLoopsBackFieldByField) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla:loopback=1", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  mRx = OpenStream(ZEP_ST_RX0);
  mTx = OpenStream(ZEP_ST_TX0);
  for (void *Stream : {mRx, mTx}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MODE, 1)) << ErrorText();
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mTx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mTx)) << ErrorText();
  constexpr uint32_t FIELDS = 4;
  for (uint32_t n = 0; n < FIELDS; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mTx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    std::memset(pVideo_UB, static_cast<int>(0x10 + n), Size_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs((FIELDS / 2 + 1) * FRAME_US_50I * 1000);
  for (uint32_t n = 0; n < FIELDS; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << ErrorText();
    SLOT_VIEW V = View(Slot);
    EXPECT_EQ(static_cast<int32_t>(n % 2), V.Parity_i) << n;
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL));
    ASSERT_LT(Size_UL, 1920u * 1080u * 2u);
    EXPECT_EQ(0x10 + n, pVideo_UB[0]) << n;
    EXPECT_EQ(0x10 + n, pVideo_UB[Size_UL - 1]) << n;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
}

TEST_F(QuarlAInputsTest, FrameModeOnTheSameBoardKeepsOneSlotPerFrame) {
  ASSERT_NO_FATAL_FAILURE(StartRx("quarla:std=2", false));
  SimControl_NS::AdvanceClockNs(3 * FRAME_US_50I * 1000);
  int64_t Previous_LL = -1;
  for (int n = 0; n < 2; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << ErrorText();
    SLOT_VIEW V = View(Slot);
    EXPECT_EQ(0, V.Parity_i);
    EXPECT_GE(V.VideoSize_UL, 1920u * 1080u * 2u);
    if (Previous_LL >= 0) {
      EXPECT_EQ(FRAME_US_50I, V.Time_LL - Previous_LL);
    }
    Previous_LL = V.Time_LL;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
}

TEST_F(QuarlAInputsTest, AncillaryContentOfTheInputReadsThroughTheLibrary) {
  ASSERT_NO_FATAL_FAILURE(StartRx("quarla:std=2:timecode=1:payloadid=1:tone=1000", false));
  SimControl_NS::AdvanceClockNs(3 * FRAME_US_50I * 1000);
  std::vector<int32_t> Audio;
  for (int n = 0; n < 2; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << ErrorText();
    int64_t Time_LL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL));
    // The timecode counts the frames of the simulator clock from 0: both
    // fields' packets carry the frame's time.
    const int64_t Frame_LL = Time_LL / FRAME_US_50I;
    for (uint32_t Type_UL : {ZEP_TIMECODE_RP188_VITC1, ZEP_TIMECODE_RP188_VITC2}) {
      ZEP_TIMECODESLOT Tc_X;
      ASSERT_TRUE(Timecode(Slot, Type_UL, &Tc_X)) << Type_UL << " " << ErrorText();
      EXPECT_EQ(Type_UL == ZEP_TIMECODE_RP188_VITC1 ? 9 : 571, Tc_X.LineNumber_i);
      EXPECT_EQ(Frame_LL % 25, Tc_X.Frames_UB);
      EXPECT_EQ(Frame_LL / 25 % 60, Tc_X.Seconds_UB);
      EXPECT_EQ(0, Tc_X.Minutes_UB);
      EXPECT_EQ(0, Tc_X.Hours_UB);
      EXPECT_EQ(Type_UL, Tc_X.Dbb1_UB);
    }
    // The payload identifier on line 10 of the luma stream describes 1080i
    // at 25 frames a second.
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, 10, ZEP_SAMPLE_Y, 0, &pPacket_X)) << ErrorText();
    ASSERT_NE(nullptr, pPacket_X);
    EXPECT_EQ(0x41, pPacket_X->DID_UB);
    EXPECT_EQ(0x01, pPacket_X->SDID_UB);
    ASSERT_EQ(4, pPacket_X->DataCount_UB);
    uint32_t Width_UL = 0, Height_UL = 0;
    int Progressive_B = 1;
    const uint32_t Vpid_UL = AncPayloadId_NS::Decode(*pPacket_X, &Width_UL, &Height_UL, &Progressive_B);
    EXPECT_EQ(1920u, Width_UL);
    EXPECT_EQ(1080u, Height_UL);
    EXPECT_EQ(0, Progressive_B);
    EXPECT_EQ(0x85u, Vpid_UL & 0xFF);
    // Second field's copy on line 572.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, 572, ZEP_SAMPLE_Y, 0, &pPacket_X)) << ErrorText();
    EXPECT_EQ(0x41, pPacket_X->DID_UB);
    // Audio group 1: 1,920 samples of the tone a 25 Hz frame.
    std::vector<int32_t> Samples = Channel1(Slot);
    EXPECT_EQ(1920u, Samples.size());
    Audio.insert(Audio.end(), Samples.begin(), Samples.end());
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // Two consecutive frames: the tone runs on without a break.
  ExpectTone(Audio);
}

TEST_F(QuarlAInputsTest, FieldModeSplitsTheAncillaryContentByField) {
  ASSERT_NO_FATAL_FAILURE(StartRx("quarla:std=2:timecode=1:tone=1000", true));
  SimControl_NS::AdvanceClockNs(2 * FRAME_US_50I * 1000);
  std::vector<int32_t> Audio;
  for (int n = 0; n < 2; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << ErrorText();
    ZEP_TIMECODESLOT Tc_X;
    // The first field carries the first timecode, the second the other.
    EXPECT_EQ(n == 0, Timecode(Slot, ZEP_TIMECODE_RP188_VITC1, &Tc_X)) << n;
    EXPECT_EQ(n == 1, Timecode(Slot, ZEP_TIMECODE_RP188_VITC2, &Tc_X)) << n;
    std::vector<int32_t> Samples = Channel1(Slot);
    EXPECT_EQ(960u, Samples.size()) << n; // half a 25 Hz frame's samples
    Audio.insert(Audio.end(), Samples.begin(), Samples.end());
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  ExpectTone(Audio);
}

TEST_F(QuarlAInputsTest, AnInputWithoutAncillaryContentKeepsTheFrameMarker) {
  ASSERT_NO_FATAL_FAILURE(StartRx("quarla:std=2", false));
  ASSERT_TRUE(SimControl_NS::SetInputAncillary(Node(0), 0, SIM_ANC_TIMECODE, 0));
  ASSERT_TRUE(SimControl_NS::SetInputAncillary(Node(0), 0, 0, 0)); // switched off again
  EXPECT_FALSE(SimControl_NS::SetInputAncillary(Node(0), 0, 0x4, 0));
  EXPECT_FALSE(SimControl_NS::SetInputAncillary(Node(0), 0, 0, SIM_MAX_TONE_HZ + 1));
  SimControl_NS::AdvanceClockNs(2 * FRAME_US_50I * 1000);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << ErrorText();
  ZEP_TIMECODESLOT Tc_X;
  EXPECT_FALSE(Timecode(Slot, ZEP_TIMECODE_RP188_VITC2, &Tc_X));
  int32_t Count_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, 10, ZEP_SAMPLE_Y, &Count_i));
  EXPECT_EQ(0, Count_i); // no payload identifier
  ZEP_ANCPACKET *pPacket_X = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, SimQuarlA_NS::CAPTURE_LINE, ZEP_SAMPLE_C, 0, &pPacket_X));
  EXPECT_EQ(SimQuarlA_NS::CAPTURE_DID, pPacket_X->DID_UB);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
}

namespace {

// The packets of the playlists the model captures for one frame or field.
struct CPackets : AncPlaylist_NS::IPlaylistSink {
  struct SEEN {
    uint32_t Type_UL, Line_UL;
    bool Hanc_B;
    uint8_t Did_UB;
    // Block number (SDID), data count, then the user words.
    std::vector<uint16_t> Words;
  };
  std::vector<SEEN> Seen;
  uint32_t Type_UL = 0;
  uint32_t OnAncPacket(uint32_t Line_UL, bool Hanc_B, uint8_t Did_UB, uint8_t Sdid_UB, uint8_t Dc_UB,
                       const uint8_t *pUdw_UB) override {
    SEEN S_X{Type_UL, Line_UL, Hanc_B, Did_UB, {Sdid_UB, Dc_UB}};
    for (uint32_t i = 0; i < Dc_UB; ++i)
      S_X.Words.push_back(static_cast<uint16_t>(pUdw_UB[2 * i] | pUdw_UB[2 * i + 1] << 8));
    Seen.push_back(S_X);
    return 0;
  }
  uint32_t OnVbiLine(uint32_t, const uint8_t *, uint32_t) override { return 0; }
  // Runs the model on the Y and C streams of link 1 (data types 1 and 2).
  void Capture(const SimModels_NS::SimCaptureContext &Ctx_X) {
    for (uint32_t Type : {1u, 2u}) {
      Type_UL = Type;
      std::vector<uint8_t> Playlist(1 << 20);
      uint32_t Size_UL = 0;
      ASSERT_TRUE(
          SimQuarlA_NS::CaptureFrame(Ctx_X, Type, Playlist.data(), static_cast<uint32_t>(Playlist.size()), &Size_UL));
      AncPlaylist_NS::DEMUX_CONTEXT Context_X{Type, false, 0, [](uint32_t Line_UL) { return Line_UL <= 1125; }};
      ASSERT_EQ(0u, AncPlaylist_NS::Demux(Playlist.data(), Size_UL, Size_UL, Context_X, *this, nullptr))
          << ErrorTextOf();
    }
  }
  uint32_t Count(uint8_t Did_UB) const {
    uint32_t Count_UL = 0;
    for (const SEEN &S_X : Seen)
      Count_UL += S_X.Did_UB == Did_UB;
    return Count_UL;
  }
};

SimModels_NS::SimCaptureContext ContextOf(const SimStreamDevice &Input_X, int32_t Std_i, uint64_t Frame_ULL,
                                          uint32_t SubFrame_UL, uint32_t SubFrames_UL) {
  static SimDevice Device_X{};
  SimVideoStd_NS::SimStdTiming Timing_X{};
  EXPECT_TRUE(SimVideoStd_NS::Timing(Std_i, &Timing_X));
  return {&Device_X, &Input_X, 0, Std_i, Frame_ULL, SubFrame_UL, SubFrames_UL, 0, Timing_X.PeriodNum_ULL,
          Timing_X.PeriodDen_ULL};
}

} // namespace

// Where the timecode (DID 0x60) and payload identifier (0x41) packets of a
// frame or field land: stream (data type), line and blanking.
TEST(QuarlAInputAncillary, PacketsSitOnTheLinesOfTheirStandardAndField) {
  struct PLACE {
    uint32_t Type_UL, Line_UL;
    uint8_t Did_UB;
  };
  const struct {
    int32_t Std_i;
    uint32_t SubFrame_UL, SubFrames_UL;
    std::vector<PLACE> Places;
  } pCases_X[] = {
      {2, 0, 1, {{1, 10, 0x41}, {1, 572, 0x41}, {2, 9, 0x60}, {2, 571, 0x60}}}, // 1080i50, whole frame
      {2, 0, 2, {{1, 10, 0x41}, {2, 9, 0x60}}},                                 // its first field
      {2, 1, 2, {{1, 572, 0x41}, {2, 571, 0x60}}},                              // its second field
      {20, 0, 1, {{1, 10, 0x41}, {2, 9, 0x60}}},                                // 1080p59.94
      {6, 0, 1, {{2, 8, 0x60}, {2, 9, 0x41}, {2, 321, 0x60}, {2, 322, 0x41}}}, // PAL: the C stream alone
  };
  for (const auto &Case_X : pCases_X) {
    SimStreamDevice Input_X{};
    Input_X.pRxAnc_UL[0] = SIM_ANC_TIMECODE | SIM_ANC_PAYLOAD_ID;
    CPackets Packets_X;
    ASSERT_NO_FATAL_FAILURE(Packets_X.Capture(ContextOf(Input_X, Case_X.Std_i, 7, Case_X.SubFrame_UL, Case_X.SubFrames_UL)));
    const std::string Where = std::to_string(Case_X.Std_i) + "/" + std::to_string(Case_X.SubFrame_UL);
    ASSERT_EQ(Case_X.Places.size(), Packets_X.Seen.size()) << Where;
    for (size_t i = 0; i < Case_X.Places.size(); ++i) {
      EXPECT_EQ(Case_X.Places[i].Type_UL, Packets_X.Seen[i].Type_UL) << Where << " #" << i;
      EXPECT_EQ(Case_X.Places[i].Line_UL, Packets_X.Seen[i].Line_UL) << Where << " #" << i;
      EXPECT_EQ(Case_X.Places[i].Did_UB, Packets_X.Seen[i].Did_UB) << Where << " #" << i;
      EXPECT_FALSE(Packets_X.Seen[i].Hanc_B) << Where << " #" << i;
    }
  }
}

// At 29.97 the samples of five frames follow the audio frame sequence the
// audio library expects for the frame number the control packet carries,
// every data packet with its error correction; an SD input carries no
// audio.
TEST(QuarlAInputAncillary, AudioFollowsTheFiveFrameSequenceAt2997) {
  constexpr int32_t STD_1080I5994 = 10;
  SimStreamDevice Input_X{};
  Input_X.pRxToneHz_UL[0] = TONE_HZ;
  uint32_t Total_UL = 0;
  for (uint64_t Frame_ULL = 0; Frame_ULL < 5; ++Frame_ULL) {
    CPackets Packets_X;
    ASSERT_NO_FATAL_FAILURE(Packets_X.Capture(ContextOf(Input_X, STD_1080I5994, Frame_ULL, 0, 1)));
    ASSERT_EQ(2u, Packets_X.Count(0xE3)) << Frame_ULL; // one a field
    int32_t FrameNumber_i = -1;
    for (const CPackets::SEEN &S_X : Packets_X.Seen) {
      if (S_X.Did_UB == 0xE3 || S_X.Did_UB == 0xE7) {
        EXPECT_TRUE(S_X.Hanc_B);
      }
      if (S_X.Did_UB == 0xE3)
        FrameNumber_i = S_X.Words[2] & 0x1FF;
      // Each data packet passes the error-correction check of its group.
      if (S_X.Did_UB == 0xE7) {
        ASSERT_EQ(26u, S_X.Words.size());
        EXPECT_EQ(1u, ZEPI_CheckECC(0, S_X.Words.data())) << Frame_ULL << " line " << S_X.Line_UL;
      }
    }
    ASSERT_EQ(static_cast<int32_t>(Frame_ULL % 5 + 1), FrameNumber_i);
    EXPECT_EQ(ZEP_GetNbSamples(ZEP_VIDEOSTD_S274M_1080i_60Hz, 1, ZEP_ASR_48000, FrameNumber_i), Packets_X.Count(0xE7))
        << Frame_ULL;
    Total_UL += Packets_X.Count(0xE7);
  }
  EXPECT_EQ(8008u, Total_UL); // five frames of 1001/30 ms at 48 kHz
  CPackets Pal_X;
  ASSERT_NO_FATAL_FAILURE(Pal_X.Capture(ContextOf(Input_X, 6, 0, 0, 1)));
  EXPECT_EQ(0u, Pal_X.Count(0xE7) + Pal_X.Count(0xE3));
}

// The timecode the model writes for a frame, read back with the library's
// parser: drop frame at 29.97, frame pairs above 30 frames a second (the
// second flagged), wrapping at 24 hours.
TEST(QuarlAInputAncillary, TimecodeCountsTheFramesOfEachRate) {
  const struct {
    int32_t Std_i;
    uint64_t Frame_ULL;
    uint8_t H, M, S, F;
    uint8_t Flags_UB;
  } pCases_X[] = {
      {2, 0, 0, 0, 0, 0, 0},              // 1080i50
      {2, 90000, 1, 0, 0, 0, 0},          // an hour of 25 frames
      {2, 25 * 86400 + 26, 0, 0, 1, 1, 0}, // past 24 hours
      {10, 1799, 0, 0, 59, 29, 1},         // 1080i59.94: drop frame
      {10, 1800, 0, 1, 0, 2, 1},           // frames 0 and 1 of minute 1 skipped
      {10, 17982, 0, 10, 0, 0, 1},         // minute 10 keeps them
      {20, 3600, 0, 1, 0, 2, 1},           // 1080p59.94: pairs, drop frame
      {20, 3601, 0, 1, 0, 2, 1 | 4},       // the pair's second frame: bit 27
      {21, 101, 0, 0, 2, 0, 0x20},         // 1080p50: second of a pair, bit 59
  };
  for (const auto &Case_X : pCases_X) {
    SimStreamDevice Input_X{};
    Input_X.pRxAnc_UL[0] = SIM_ANC_TIMECODE;
    const SimModels_NS::SimCaptureContext Ctx_X = ContextOf(Input_X, Case_X.Std_i, Case_X.Frame_ULL, 0, 1);
    std::vector<uint8_t> Playlist(8192);
    uint32_t Size_UL = 0;
    ASSERT_TRUE(SimQuarlA_NS::CaptureFrame(Ctx_X, 2, Playlist.data(), static_cast<uint32_t>(Playlist.size()), &Size_UL));
    // The first record: line 9 in the vertical blanking, one timecode packet
    // whose 16 user words start 12 bytes after the record's header.
    uint16_t pWords_UW[ATC_NB_WORDS];
    std::memcpy(pWords_UW, Playlist.data() + 8 + 4 + 12, sizeof(pWords_UW));
    EXPECT_EQ(0x8000u | 9u, uint32_t(Playlist[8] | Playlist[9] << 8)) << Case_X.Std_i;
    TC_FIELDS Tc_X{};
    uint8_t Dbb1_UB = 0, Dbb2_UB = 0;
    AtcParseWords(pWords_UW, &Tc_X, &Dbb1_UB, &Dbb2_UB);
    const std::string Where = std::to_string(Case_X.Std_i) + "/" + std::to_string(Case_X.Frame_ULL);
    EXPECT_EQ(Case_X.H, Tc_X.Hours_UB) << Where;
    EXPECT_EQ(Case_X.M, Tc_X.Minutes_UB) << Where;
    EXPECT_EQ(Case_X.S, Tc_X.Seconds_UB) << Where;
    EXPECT_EQ(Case_X.F, Tc_X.Frames_UB) << Where;
    EXPECT_EQ(Case_X.Flags_UB, Tc_X.Flags_UB) << Where;
    EXPECT_EQ(uint32_t(ZEP_TIMECODE_RP188_VITC1), Dbb1_UB) << Where;
  }
}

TEST_F(QuarlAInputsTest, PlayoutRunsAtItsOwnFrameRate) {
  ASSERT_NO_FATAL_FAILURE(ExpectPlayoutAtItsOwnFrameRate("quarla:loopback=1"));
}
