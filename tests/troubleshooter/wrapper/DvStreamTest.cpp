// DV streams and slots as objects on the test-only DV platform (in process):
// components by processing mode, timing properties, video and audio played
// out and looped back to capture, and the infoframes an output sends.

#include "dv/DvTestFixture.h"

#include "wrapper/capability_manager.h"
#include "wrapper/components/dv.h"
#include "wrapper/error.h"
#include "wrapper/slots/dv_slot.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace Trelvane::Wrapper;

namespace {

// Drives DvStream and DvSlot objects against a simulated board: a test sets fields of mpBoard or
// writes slots, acts through the wrapper, then compares what comes back with what the board
// recorded. Streams come from the fixture's dv_, mostly through open_sized, which sets size and
// rate but leaves start() to the test, so that anything to be sent with the stream can be set
// first. Played-out data reaches the capture side once the simulated clock is advanced.
constexpr uint32_t kFrameBytes = DV_WIDTH * DV_HEIGHT * 2; // 4:2:2 8-bit

// The board's DV component over the test board's handle.
class WrapperDvTest : public DvTest {
protected:
  // The base fixture must come up first, since Board() supplies the handle. If it fails, the macro
  // returns at once and no manager is built on a missing board.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DvTest::SetUp());
    handles_ = std::make_unique<HandleManager>(Board());
    properties_ = std::make_unique<BoardPropertyManager>(*handles_);
    capabilities_ = std::make_unique<BoardCapabilityManager>(*handles_);
    dv_ = std::make_unique<BoardComponents::Dv>(*handles_, *properties_, *capabilities_,
                                                std::make_unique<ComponentMap>());
  }
  void TearDown() override {
    // The component goes before the base fixture tears down, while the managers it was built on
    // still exist; those live until the fixture object is destroyed. After a failed SetUp dv_ is
    // null and the reset does nothing.
    dv_.reset();
    DvTest::TearDown();
  }
  DvStream open_sized(ZEP_STREAMTYPE type, ZEP_DV_STREAMPROCMODE mode) {
    DvStream stream = dv_->open_stream(type, mode);
    stream.set_active_width(DV_WIDTH);
    stream.set_active_height(DV_HEIGHT);
    stream.set_frame_rate(60);
    return stream;
  }

  std::unique_ptr<HandleManager> handles_;
  std::unique_ptr<BoardPropertyManager> properties_;
  std::unique_ptr<BoardCapabilityManager> capabilities_;
  std::unique_ptr<BoardComponents::Dv> dv_;
};

// A slot of another type makes the reference cast throw std::bad_cast, which fails the test. The
// result refers into the unique_ptr's object, so it must not outlive the slot.
DvSlot &as_dv(std::unique_ptr<Slot> &slot) { return dynamic_cast<DvSlot &>(*slot); }

} // namespace

TEST_F(WrapperDvTest, StreamComponentsFollowTheProcessingMode) {
  struct Case {
    ZEP_DV_STREAMPROCMODE mode;
    bool thumbnail, audio;
  };
  for (const Case &c : {Case{ZEP_DV_STPROC_JOINED, true, true}, Case{ZEP_DV_STPROC_DISJOINED_THUMBNAIL, true, false},
                        Case{ZEP_DV_STPROC_DISJOINED_VIDEO, false, false}}) {
    SCOPED_TRACE(to_string(c.mode));
    // The stream is local to the pass, so it is destroyed before the next mode opens the same
    // channel.
    DvStream stream = dv_->open_stream(ZEP_ST_RX0, c.mode);
    EXPECT_EQ(c.thumbnail, stream.has_thumbnail());
    EXPECT_EQ(c.audio, stream.has_audio());
    EXPECT_TRUE(stream.has_avi() && stream.has_edid() && stream.has_hdr() && stream.has_vs());
    EXPECT_TRUE(stream.has_buffer_queue() && stream.has_on_board_buffer_queue());
    if (!c.audio) {
      EXPECT_THROW(stream.audio(), UnavailableResource);
    }
  }
}

TEST_F(WrapperDvTest, PlayoutLoopsBackToCaptureWithVideoAndAudio) {
  DvStream rx = open_sized(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  // The receiver starts before the transmitter because the checks below expect the very first
  // frame played out to be the first one captured.
  rx.start();
  DvStream tx = open_sized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
  EXPECT_EQ(unsigned(DV_WIDTH), tx.active_width());
  tx.set_progressive();
  EXPECT_FALSE(tx.interlaced());
  tx.start();

  constexpr uint32_t kFrames = 3;
  for (uint32_t n = 0; n < kFrames; ++n) {
    // Nothing queues the slot explicitly: it is handed back when the unique_ptr goes out of scope
    // at the end of the pass. Both buffers must therefore be filled before then.
    std::unique_ptr<Slot> slot = tx.pop_slot();
    DvSlot &dv = as_dv(slot);
    ASSERT_TRUE(dv.has_video() && dv.has_audio() && dv.has_planar() && dv.has_thumbnail());
    SlotBuffer video = dv.video().buffer();
    ASSERT_EQ(kFrameBytes, video.size);
    // Each word holds the frame and its own position: frame 0 starts 0x10000, 0x10001, frame 1
    // starts 0x20000. A lost, repeated or reordered frame thus differs at every index.
    auto *words = reinterpret_cast<uint32_t *>(video.data);
    for (uint32_t i = 0; i < video.size / 4; ++i)
      words[i] = (n + 1) * 0x10000 + i;
    // For playout the caller states how many audio bytes the frame carries; the capture side below
    // calls buffer() without a size. The audio pattern steps by 0x1000000 per frame, so it differs
    // from the video pattern at the same index.
    SlotBuffer audio = dv.audio().buffer(DV_TEST_AUDIO_BYTES);
    ASSERT_EQ(unsigned(DV_TEST_AUDIO_BYTES), audio.size);
    words = reinterpret_cast<uint32_t *>(audio.data);
    for (uint32_t i = 0; i < audio.size / 4; ++i)
      words[i] = (n + 1) * 0x1000000 + i;
  }
  EXPECT_EQ(std::vector<uint32_t>(kFrames, DV_TEST_AUDIO_BYTES), mpBoard->mAudioByteCounts);

  // The clock moves by as many frames as were queued, after playout and before the first capture
  // pop, so that there is one captured frame for each pass below.
  SimControl_NS::AdvanceClockFrames(kFrames);
  for (uint32_t n = 0; n < kFrames; ++n) {
    std::unique_ptr<Slot> slot = rx.pop_slot();
    DvSlot &dv = as_dv(slot);
    SlotBuffer video = dv.video().buffer();
    ASSERT_EQ(kFrameBytes, video.size);
    const auto *words = reinterpret_cast<const uint32_t *>(video.data);
    for (uint32_t i = 0; i < video.size / 4; ++i)
      ASSERT_EQ((n + 1) * 0x10000 + i, words[i]) << "frame " << n << " word " << i;
    SlotBuffer audio = dv.audio().buffer();
    words = reinterpret_cast<const uint32_t *>(audio.data);
    for (uint32_t i = 0; i < audio.size / 4; ++i)
      ASSERT_EQ((n + 1) * 0x1000000 + i, words[i]) << "frame " << n << " audio word " << i;
    // Joined receive streams start with thumbnails muted: the library refuses the buffer.
    EXPECT_THROW(dv.thumbnail().buffer(), ApiException);
  }
}

TEST_F(WrapperDvTest, HotPlugStateAndStatusAndDisplayPortLinkStatus) {
  mpBoard->mHpdControl_B = true;
  EXPECT_EQ(ZEP_DV_HPDSTATE_ENABLE, dv_->hpd_state(ZEP_ST_RX1));
  dv_->set_hpd_state(ZEP_ST_RX1, ZEP_DV_HPDSTATE_DISABLE);
  EXPECT_EQ(ZEP_DV_HPDSTATE_DISABLE, dv_->hpd_state(ZEP_ST_RX1));
  EXPECT_EQ(ZEP_DV_HPDSTATE_ENABLE, dv_->hpd_state(ZEP_ST_RX0)) << "only the channel named";

  // Any non-zero plugged word is a hot plug.
  for (int plugged : {0, 1, 2}) {
    mpBoard->mTxPlugged_i = plugged;
    EXPECT_EQ(plugged != 0, dv_->hpd_status(ZEP_ST_TX0).hot_plug) << plugged;
  }

  // A TX stream type for setting, an RX one for the status: refused by the
  // core, nothing changed.
  try {
    dv_->set_hpd_state(ZEP_ST_TX0, ZEP_DV_HPDSTATE_ENABLE);
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    // A find result of 0 means that the message begins with this text; the code after it is left
    // open here.
    EXPECT_EQ(0u, error.message.find("Failed to set HPD state (API error ")) << error.message;
  }
  EXPECT_EQ(ZEP_DV_HPDSTATE_DISABLE, dv_->hpd_state(ZEP_ST_RX1));
  try {
    dv_->hpd_status(ZEP_ST_RX0);
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_BADARG), error.code);
    EXPECT_EQ(0u, error.message.find("Failed to get HPD status (API error 6 --> ")) << error.message;
  }

  EXPECT_THROW(dv_->dp_link_status(ZEP_ST_TX1), RecoverableApiException) << "no DisplayPort";
  mpBoard->mDisplayPort_B = true;
  // The public record, every word as the board's driver reports it.
  mpBoard->mDpLinkStatus_X = {20, 0x77, 1, 0, ZEP_DV_DPLINKRATE_5_4_GBPS};
  const _ZEP_DV_DPLINKSTATUS link = dv_->dp_link_status(ZEP_ST_TX1);
  // The wrapper was asked twice but the board counted one call, so the earlier refusal happened
  // before the driver was reached.
  EXPECT_EQ(1u, mpBoard->Count("DV_GetDPLinkStatus"));
  EXPECT_EQ(20u, link.Size);
  EXPECT_EQ(0x77u, link.LinkStatus);
  EXPECT_EQ(1u, link.LinkFlagA);
  EXPECT_EQ(0u, link.LinkFlagB);
  EXPECT_EQ(uint32_t(ZEP_DV_DPLINKRATE_5_4_GBPS), link.LinkRate);
}

TEST_F(WrapperDvTest, TransmitInfoframesAndAudioDescriptionGoOutWhenTheStreamStarts) {
  DvStream tx = open_sized(ZEP_ST_TX0, ZEP_DV_STPROC_JOINED);
  _ZEP_DV_HDMI_AVI_INFOFRAME avi{};
  avi.VideoIdentificationCode = 16;
  avi.PictureAspectRatio = 2;
  tx.avi().set_info_frame(avi);
  _ZEP_DV_HDMI_HDR_INFOFRAME hdr{};
  // Filling every byte means that a field dropped on the way shows up in the memcmp. HDR and VS
  // get different fill values, so a mix-up of the two shows as well.
  std::memset(&hdr, 0x5A, sizeof hdr);
  tx.hdr().set_info_frame(hdr);
  _ZEP_DV_HDMI_VS_INFOFRAME vs{};
  std::memset(&vs, 0x3C, sizeof vs);
  tx.vs().set_info_frame(vs);
  _ZEP_DV_AUDIO_INFOFRAME audio{};
  audio.ChannelCount = 1;
  audio.SamplingFrequency = 3;
  tx.audio().set_info(audio, _ZEP_DV_AUDIO_AES_STS{});

  // An output reads back what it will send, byte for byte.
  _ZEP_DV_HDMI_AVI_INFOFRAME avi_read = tx.avi().info_frame();
  EXPECT_EQ(0, std::memcmp(&avi, &avi_read, sizeof avi));
  _ZEP_DV_HDMI_HDR_INFOFRAME hdr_read = tx.hdr().info_frame();
  EXPECT_EQ(0, std::memcmp(&hdr, &hdr_read, sizeof hdr));
  _ZEP_DV_HDMI_VS_INFOFRAME vs_read = tx.vs().info_frame();
  EXPECT_EQ(0, std::memcmp(&vs, &vs_read, sizeof vs));

  tx.start();
  EXPECT_EQ(0, std::memcmp(&avi, &mpBoard->mSentAvi_X, sizeof avi));
  EXPECT_EQ((std::vector<int>{1, 1, 1, 1}), mpBoard->mInfoFrameEnables) << "AVI, HDR, VS and audio, all set";

  // Infoframes are sent by outputs only; an input reads the one it receives.
  DvStream rx = open_sized(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_VIDEO);
  try {
    rx.avi().set_info_frame(avi);
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ(0u, error.message.find("Failed to set AVI infoframe (API error ")) << error.message;
  }
  // The returned frame is not examined; the point is that reading on an input ends in the board's
  // receive call, counted once.
  rx.hdr().info_frame();
  EXPECT_EQ(1u, mpBoard->Count("DV_RxGetHDMIHDRInfo"));
}
