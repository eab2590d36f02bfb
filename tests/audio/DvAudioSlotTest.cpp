// HDMI and DisplayPort audio through the public slot calls: PCM extracted
// from what a simulated QuarlK captured, and PCM and compressed audio
// (IEC 61937 bursts from ffmpeg) embedded into a transmit slot of the DV
// test platform and extracted from the receive slot its loopback fills.

#include "audio/ZephrinHD_Audio.h"
#include "audio/ZephrinHD_Dv_Audio.h"

#include "dv/DvTestFixture.h"
#include "platforms/QuarlK/QuarlKTestFixture.h"

#include "core/Api/ZephrinHD_Internal.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint32_t ENTRY_FRAME_BYTES = 32;

// ---- QuarlK capture ---------------------------------------------------------------------------

constexpr uint64_t QUARLK_FRAME_NS = 16666667;

TEST_F(QuarlKTest, CapturedPcmComesOutAsTheModelSentIt) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Rx, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockNs(4 * QUARLK_FRAME_NS);

  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  uint8_t *pVideo_UB = nullptr, *pAudio_UB = nullptr;
  uint32_t VideoSize_UL = 0, AudioSize_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pVideo_UB, &VideoSize_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &AudioSize_UL));
  uint32_t First_UL = 0;
  std::memcpy(&First_UL, pVideo_UB, 4);
  const uint64_t Frame_ULL = First_UL / 0x01000193u; // the captured frame, from the counter pattern
  const uint32_t Samples_UL = SimQuarlK_NS::AudioSamplesPerFrame(SimQuarlK_NS::SIM_QUARLK_1080P60_RGB);
  ASSERT_EQ(Samples_UL * 4, AudioSize_UL);
  const uint32_t Frames_UL = AudioSize_UL / ENTRY_FRAME_BYTES;

  // The model's 32-bit samples fill the 4-byte channel entries in order:
  // sample i is channel i % 8 of audio frame i / 8.
  struct ROW {
    uint32_t Format;
    uint8_t Mask;
    bool HdmiName;
  };
  for (ROW R : {ROW{2, 0x00, false}, ROW{0, 0xFF, true}, ROW{1, 0x03, false}, ROW{0, 0x81, true}}) {
    SCOPED_TRACE(testing::Message() << "format " << R.Format << " mask " << int(R.Mask));
    auto Extract = R.HdmiName ? ZEP_SlotExtractHDMIPCMAudio : ZEP_SlotExtractDvPCMAudio;
    const uint8_t Mask_UB = R.Mask ? R.Mask : 0xFF;
    const uint32_t Bytes_UL = R.Format == 0 ? 2 : 3;
    const uint32_t Needed_UL = Frames_UL * __builtin_popcount(Mask_UB) * Bytes_UL;
    uint32_t Size_UL = 0;
    EXPECT_EQ(ZEPERR_BUFFERTOOSMALL, Extract(Slot, R.Format, R.Mask, nullptr, &Size_UL));
    EXPECT_EQ(Needed_UL, Size_UL);
    std::vector<uint8_t> Out(Needed_UL + 1, 0xEE);
    Size_UL = Needed_UL;
    ASSERT_EQ(ZEPERR_NOERROR, Extract(Slot, R.Format, R.Mask, Out.data(), &Size_UL)) << ErrorText();
    ASSERT_EQ(Needed_UL, Size_UL);
    EXPECT_EQ(0xEE, Out[Needed_UL]);
    std::vector<uint8_t> Want;
    for (uint32_t i = 0; i < Samples_UL; ++i) {
      if (!(Mask_UB & (1u << (i % 8))))
        continue;
      const uint32_t s = SimQuarlK_NS::AudioSample(Frame_ULL, i);
      if (Bytes_UL == 3)
        Want.insert(Want.end(), {uint8_t(s), uint8_t(s >> 8), uint8_t(s >> 16)});
      else
        Want.insert(Want.end(), {uint8_t(s >> 8), uint8_t(s >> 16)});
    }
    Out.resize(Needed_UL);
    EXPECT_TRUE(Want == Out);
  }
  // The audio is linear PCM: nothing compressed to extract.
  uint32_t Size_UL = 0;
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_SlotExtractHDMINonPCMAudio(Slot, nullptr, &Size_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  // A stream handle is no slot.
  Size_UL = 0;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_SlotExtractDvPCMAudio(Rx, 2, 0, nullptr, &Size_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// ---- DV test platform loopback ------------------------------------------------------------------

// The test DV board under another board type, with the low-latency modes.
class CTypedDvTestBoard : public CDvTestBoard {
public:
  explicit CTypedDvTestBoard(uint32_t Type_UL) : mType_UL(Type_UL) {}
  uint32_t ReadBoardType() override { return mType_UL; }
  uint32_t SupportsLowLatency() override { return 1; }
  // Data-block fillings as the board would be told them: (data type, bytes).
  uint32_t SetBufferFilling(CBrdSlot *, uint32_t DataType_UL, uint32_t, uint32_t Filling_UL, int) override {
    mFillings.emplace_back(DataType_UL, Filling_UL);
    return ZEPERR_NOERROR;
  }
  std::vector<std::pair<uint32_t, uint32_t>> mFillings;
  uint32_t mType_UL;
};

class DvAudioLoopTest : public DvTest, public testing::WithParamInterface<uint32_t> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CBoardTest::SetUp());
    auto Tmds = [](uint32_t) { return uint32_t(DRV_CHNTYPE_HDMI_TMDS); };
    ASSERT_NO_FATAL_FAILURE(UseLoopbackBoards(DV_NB_CHANNELS, Tmds, Tmds));
    mpBoard = std::make_unique<CTypedDvTestBoard>(GetParam());
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
    uint32_t Type_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(Board(), ZEP_CORE_BP_BOARD_TYPE, &Type_UL));
    ASSERT_EQ(GetParam(), Type_UL);
  }
  // Both streams joined and started; the TX stream sends the given audio
  // description.
  void Start(uint8_t SampleSize_UB, bool Pcm_B) {
    mRx = OpenSized(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << Errors();
    mTx = OpenSized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
    _ZEP_DV_AUDIO_INFOFRAME Info_X{};
    Info_X.ChannelCount = 7;
    Info_X.SampleSize = SampleSize_UB;
    Info_X.SamplingFrequency = 3;
    _ZEP_DV_AUDIO_AES_STS Aes_X{};
    Aes_X.LinearPCM = Pcm_B ? 0 : 1;
    Aes_X.SampleWordLength = 5;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamDvAudioInfo(mTx, &Info_X, &Aes_X)) << Errors();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mTx)) << Errors();
    // The receiver reports the description the test platform is told.
    mpBoard->mAudioType_UL = DV_AUDIO_TYPE_SAMPLES;
    mpBoard->mAudioWords_UL[0] = Pcm_B ? 0 : 2;
  }
  void Stop() {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(mTx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(mRx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(mTx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(mRx));
  }
  // Each input goes out in a TX slot through Embed; each RX slot's audio,
  // through Extract, is returned in order.
  template <typename EMBED, typename EXTRACT>
  std::vector<std::vector<uint8_t>> Loop(const std::vector<std::vector<uint8_t>> &Inputs, EMBED Embed,
                                         EXTRACT Extract) {
    constexpr size_t BATCH = 3;
    std::vector<std::vector<uint8_t>> Outputs;
    for (size_t First = 0; First < Inputs.size(); First += BATCH) {
      const size_t Last = std::min(Inputs.size(), First + BATCH);
      for (size_t k = First; k < Last; ++k) {
        void *Slot = nullptr;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mTx, &Slot)) << Errors();
        EXPECT_EQ(ZEPERR_NOERROR, Embed(Slot, Inputs[k])) << Errors();
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
      }
      SimControl_NS::AdvanceClockFrames(static_cast<uint32_t>(Last - First));
      for (size_t k = First; k < Last; ++k) {
        void *Slot = nullptr;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << Errors();
        Outputs.push_back(Extract(Slot));
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
      }
    }
    return Outputs;
  }
  void *mRx = nullptr, *mTx = nullptr;
};

std::vector<uint8_t> RandomBytes(size_t Count, uint32_t Seed) {
  std::mt19937 Random(Seed);
  std::vector<uint8_t> Out(Count);
  for (uint8_t &b : Out)
    b = static_cast<uint8_t>(Random());
  return Out;
}

// A slot's whole audio buffer: the frames one transmit slot sends.
constexpr uint32_t SLOT_FRAMES = DV_TEST_AUDIO_BYTES / ENTRY_FRAME_BYTES;

TEST_P(DvAudioLoopTest, PcmEmbeddedComesBackSampleExact) {
  // Channels 0, 2 and 7 selected (3 and 0 mean not embedded).
  const uint32_t Channels[8] = {1, 0, 1, 3, 0, 0, 0, 2};
  const uint8_t Mask_UB = 0x85;
  struct ROW {
    uint8_t SampleSize;  // infoframe code
    uint32_t Format;     // extraction format of the same width
    uint32_t Bytes;
  };
  for (ROW R : {ROW{1, 0, 2}, ROW{2, 1, 3}, ROW{3, 2, 3}}) {
    SCOPED_TRACE(testing::Message() << "sample size code " << int(R.SampleSize));
    ASSERT_NO_FATAL_FAILURE(Start(R.SampleSize, true));
    std::vector<std::vector<uint8_t>> Inputs;
    for (uint32_t k = 0; k < 4; ++k)
      Inputs.push_back(RandomBytes(SLOT_FRAMES * 3 * R.Bytes, 10 * R.SampleSize + k));
    const auto Outputs = Loop(
        Inputs,
        [&](void *Slot, const std::vector<uint8_t> &In) {
          return ZEP_SlotEmbedDvPCMAudio(Slot, Channels, In.data(), static_cast<uint32_t>(In.size()));
        },
        [&](void *Slot) {
          std::vector<uint8_t> Out(SLOT_FRAMES * 3 * R.Bytes + 1, 0xEE);
          uint32_t Size_UL = static_cast<uint32_t>(Out.size());
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractDvPCMAudio(Slot, R.Format, Mask_UB, Out.data(), &Size_UL))
              << Errors();
          EXPECT_EQ(0xEE, Out.back());
          Out.resize(Size_UL);
          return Out;
        });
    ASSERT_EQ(Inputs.size(), Outputs.size());
    for (size_t k = 0; k < Inputs.size(); ++k)
      EXPECT_TRUE(Inputs[k] == Outputs[k]) << "slot " << k;
    // The channel-status block runs on across the slots.
    uint32_t Index_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetDvCurrentAudioFrameIndex(mTx, &Index_UL));
    EXPECT_EQ(4 * SLOT_FRAMES % 192, Index_UL);
    Stop();
  }
}

TEST_P(DvAudioLoopTest, IncoherentInputsAreRefused) {
  // An infoframe without a sample width.
  ASSERT_NO_FATAL_FAILURE(Start(0, true));
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mTx, &Slot)) << Errors();
  const std::vector<uint8_t> In = RandomBytes((SLOT_FRAMES + 1) * 2 * 2, 3);
  const uint32_t Two[8] = {1, 1};
  const uint32_t None[8] = {};
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SlotEmbedDvPCMAudio(Slot, Two, In.data(), 8));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SlotEmbedDvAudio(Slot, Two, 2, In.data(), 7));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SlotEmbedDvAudio(Slot, None, 2, In.data(), 8));
  // More frames than the slot's audio buffer holds: an error, nothing past it.
  EXPECT_NE(ZEPERR_NOERROR, ZEP_SlotEmbedDvNonPCMAudio(Slot, In.data(), static_cast<uint32_t>(In.size())));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  Errors();
  Stop();
}

// A data-block transmit slot filled in two calls: the second writes only
// the frames the first did not, and a shorter input changes nothing.
TEST_P(DvAudioLoopTest, DataBlockEmbeddingInSeveralCalls) {
  const uint32_t Channels[8] = {1, 1};
  mTx = OpenSized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mTx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK)) << Errors();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mTx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mTx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  _ZEP_DV_AUDIO_INFOFRAME Info_X{};
  Info_X.SampleSize = 1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamDvAudioInfo(mTx, &Info_X, nullptr)) << Errors();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mTx)) << Errors();
  const std::vector<uint8_t> In = RandomBytes(SLOT_FRAMES * 2 * 2, 7);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mTx, &Slot)) << Errors();
  uint32_t Processed_UL = 0;
  for (uint32_t Frames_UL : {SLOT_FRAMES / 2, SLOT_FRAMES / 4, SLOT_FRAMES}) {
    SCOPED_TRACE(Frames_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedDvPCMAudio(Slot, Channels, In.data(), Frames_UL * 4)) << Errors();
    EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetDvAudioAlreadyProcessedInfo(Slot, &Processed_UL)) << Errors();
    // An input shorter than what the slot holds changes nothing.
    EXPECT_EQ(std::max<uint32_t>(SLOT_FRAMES / 2, Frames_UL), Processed_UL);
  }
  uint32_t Index_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_GetDvCurrentAudioFrameIndex(mTx, &Index_UL));
  EXPECT_EQ(uint32_t(SLOT_FRAMES), Index_UL);
  // The audio fillings told to the board: the first half, then the whole buffer.
  std::vector<uint32_t> Audio;
  for (const auto &Filling : static_cast<CTypedDvTestBoard &>(*mpBoard).mFillings)
    if (Filling.first == 1)
      Audio.push_back(Filling.second);
  EXPECT_EQ((std::vector<uint32_t>{DV_TEST_AUDIO_BYTES / 2, DV_TEST_AUDIO_BYTES}), Audio);
  // The bytes in the slot: the whole input, each frame written once.
  uint8_t *pAudio_UB = nullptr;
  uint32_t Size_UL = DV_TEST_AUDIO_BYTES;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &Size_UL)) << Errors();
  for (uint32_t f = 0; f < SLOT_FRAMES; ++f)
    for (uint32_t n = 0; n < 2; ++n)
      ASSERT_EQ(0, std::memcmp(pAudio_UB + f * ENTRY_FRAME_BYTES + n * 4 + 1, &In[(f * 2 + n) * 2], 2))
          << "frame " << f << " channel " << n;
  // A slot without PCM says so (5) before any filling is read.
  mpBoard->mAudioType_UL = DV_AUDIO_TYPE_SAMPLES;
  mpBoard->mAudioWords_UL[0] = 2; // not linear PCM
  Size_UL = DV_TEST_AUDIO_BYTES;
  Errors();
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_SlotExtractDvPCMAudio(Slot, 0, 0x03, nullptr, &Size_UL));
  EXPECT_EQ("", Errors());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  Errors();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(mTx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(mTx));
}

// IEC 61937 bursts of an AC-3 stream made by ffmpeg, embedded as compressed
// audio slot by slot and extracted on the other side byte for byte.
TEST_P(DvAudioLoopTest, Iec61937BurstsFromFfmpegComeBackByteForByte) {
  FILE *pPipe = popen("ffmpeg -hide_banner -loglevel error -f lavfi -i sine=frequency=997:sample_rate=48000:duration=0.1"
                      " -ac 2 -c:a ac3 -b:a 192k -f spdif - 2>/dev/null",
                      "r");
  ASSERT_NE(nullptr, pPipe) << "ffmpeg (Debian package ffmpeg) is needed";
  std::vector<uint8_t> Bursts;
  uint8_t Chunk[4096];
  size_t Got;
  while ((Got = fread(Chunk, 1, sizeof(Chunk), pPipe)) > 0)
    Bursts.insert(Bursts.end(), Chunk, Chunk + Got);
  ASSERT_EQ(0, pclose(pPipe)) << "ffmpeg (Debian package ffmpeg) is needed and must encode";
  ASSERT_GE(Bursts.size(), 6144u) << "at least one AC-3 burst";
  ASSERT_EQ(0x72, Bursts[0]); // Pa of the first burst
  // One slot carries 4 bytes (two 16-bit words) a frame.
  const size_t PerSlot = SLOT_FRAMES * 4;
  Bursts.resize((Bursts.size() + PerSlot - 1) / PerSlot * PerSlot, 0);
  std::vector<std::vector<uint8_t>> Inputs;
  for (size_t At = 0; At < Bursts.size(); At += PerSlot)
    Inputs.emplace_back(Bursts.begin() + At, Bursts.begin() + At + PerSlot);

  ASSERT_NO_FATAL_FAILURE(Start(1, false));
  const auto Outputs = Loop(
      Inputs,
      [](void *Slot, const std::vector<uint8_t> &In) {
        return ZEP_SlotEmbedDvNonPCMAudio(Slot, In.data(), static_cast<uint32_t>(In.size()));
      },
      [&](void *Slot) {
        // Linear PCM extraction refuses compressed audio.
        uint32_t Size_UL = 0;
        EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_SlotExtractDvPCMAudio(Slot, 0, 0x03, nullptr, &Size_UL));
        Size_UL = 0;
        EXPECT_EQ(ZEPERR_BUFFERTOOSMALL, ZEP_SlotExtractHDMINonPCMAudio(Slot, nullptr, &Size_UL));
        EXPECT_EQ(PerSlot, Size_UL);
        std::vector<uint8_t> Out(PerSlot);
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractDvNonPCMAudio(Slot, Out.data(), &Size_UL)) << Errors();
        Out.resize(Size_UL);
        return Out;
      });
  std::vector<uint8_t> Back;
  for (const auto &Out : Outputs)
    Back.insert(Back.end(), Out.begin(), Out.end());
  ASSERT_EQ(Bursts.size(), Back.size());
  EXPECT_TRUE(Bursts == Back);
  Stop();
}

// A board outside the byte-group and word layouts: compressed audio in
// samples is refused with 8 on every such board (the first family's HDMI
// board too) and nothing is copied; PCM copies nothing and leaves the size
// as it came.
using DvAudioOtherBoardTest = DvAudioLoopTest;
TEST_P(DvAudioOtherBoardTest, NothingIsCopiedAndTheSlotsProgressIsKept) {
  mRx = OpenSized(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << Errors();
  mTx = OpenSized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mTx)) << Errors();
  void *TxSlot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mTx, &TxSlot)) << Errors();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot));
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << Errors();
  mpBoard->mAudioType_UL = DV_AUDIO_TYPE_SAMPLES;
  mpBoard->mAudioWords_UL[0] = 2; // not linear PCM
  std::vector<uint8_t> Out(SLOT_FRAMES * 16, 0xEE);
  uint32_t Size_UL = static_cast<uint32_t>(Out.size());
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotExtractDvNonPCMAudio(Slot, Out.data(), &Size_UL));
  EXPECT_EQ(std::vector<uint8_t>(Out.size(), 0xEE), Out);
  // Without a buffer too: the board cannot carry it.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotExtractDvNonPCMAudio(Slot, nullptr, &Size_UL));
  if (GetParam() != ZEP_BOARDTYPE_HDMI) {
    mpBoard->mAudioWords_UL[0] = 0; // linear PCM
    Size_UL = static_cast<uint32_t>(Out.size());
    const uint32_t Result_UL = ZEP_SlotExtractDvPCMAudio(Slot, 0, 0x03, Out.data(), &Size_UL);
    EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Result_UL) << Errors();
    EXPECT_EQ(Out.size(), Size_UL);
    EXPECT_EQ(std::vector<uint8_t>(Out.size(), 0xEE), Out);
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  Errors();
  Stop();
}
INSTANTIATE_TEST_SUITE_P(BoardTypes, DvAudioOtherBoardTest,
                         testing::Values(uint32_t(ZEP_BOARDTYPE_HDMI), uint32_t(ZEP_BOARDTYPE_IP)),
                         [](const testing::TestParamInfo<uint32_t> &Info) {
                           return Info.param == ZEP_BOARDTYPE_HDMI ? std::string("FirstFamilyHdmi") : std::string("Ip");
                         });

INSTANTIATE_TEST_SUITE_P(BoardTypes, DvAudioLoopTest,
                         testing::Values(uint32_t(ZEP_BOARDTYPE_ZENTO_DP), uint32_t(ZEP_BOARDTYPE_ZENTO_HMI)),
                         [](const testing::TestParamInfo<uint32_t> &Info) {
                           return Info.param == ZEP_BOARDTYPE_ZENTO_DP ? std::string("DisplayPort") : std::string("Hdmi");
                         });

} // namespace
