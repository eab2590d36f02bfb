// DV streams and slots as objects on a simulated QuarlK, through the shared
// library: a board opened by index captures HDMI frames with their audio
// (its PCM through the audio library), and a receive stream's E-EDID
// component loads what the board reads back.

#include "SimBoards.h"

#include "wrapper/board.h"
#include "wrapper/components/dv.h"
#include "wrapper/error.h"
#include "wrapper/slots/dv_slot.h"
#include "wrapper/streams/dv_stream.h"

#include "sim/control/SimControl.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/QuarlK/SimQuarlK.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dv_device_test {

using namespace Trelvane::Wrapper;

namespace {

constexpr uint64_t kFrameNs = 16666667ull; // 1080p60

class WrapperDvDeviceTest : public WrapperSimTest {
protected:
  void SetUp() override { use_boards("quarlk:tx=0", "kavra-quarlk0"); }
};

DvSlot &as_dv(std::unique_ptr<Slot> &slot) { return dynamic_cast<DvSlot &>(*slot); }

} // namespace

TEST_F(WrapperDvDeviceTest, CapturesHdmiFramesWithTheirAudio) {
  Board board = Board::open(0);
  ASSERT_TRUE(board.has_dv());
  DvStream rx = board.dv().open_stream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  EXPECT_TRUE(rx.has_audio() && rx.has_avi() && rx.has_edid() && rx.has_hdr() && rx.has_vs() && rx.has_thumbnail());
  rx.set_mode(ZEP_DV_MODE_HDMI);
  rx.set_properties_from(ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz);
  EXPECT_EQ(1920u, rx.active_width());
  EXPECT_EQ(1080u, rx.active_height());
  EXPECT_EQ(60u, rx.frame_rate());
  EXPECT_FALSE(rx.interlaced());
  rx.set_buffer_packing(ZEP_BUFPACK_VIDEO_RGB_24);
  rx.start();

  SimControl_NS::AdvanceClockNs(4 * kFrameNs);
  uint64_t previous = 0;
  for (int n = 0; n < 3; ++n) {
    std::unique_ptr<Slot> slot = rx.pop_slot();
    DvSlot &dv = as_dv(slot);
    ASSERT_TRUE(dv.has_video() && dv.has_audio() && dv.has_thumbnail() && dv.has_planar());
    // Word i of frame f of the counter pattern: the frame the board captured.
    SlotBuffer video = dv.video().buffer();
    ASSERT_EQ(1920u * 1080u * 3u, video.size);
    uint32_t first = 0, last = 0;
    std::memcpy(&first, video.data, 4);
    std::memcpy(&last, video.data + video.size - 4, 4);
    const uint64_t frame = first / 0x01000193u;
    EXPECT_EQ(SimState_NS::PatternWord(frame, 0), first);
    EXPECT_EQ(SimState_NS::PatternWord(frame, video.size / 4 - 1), last);
    if (n > 0) {
      EXPECT_EQ(previous + 1, frame);
    }
    previous = frame;
    // 800 stereo samples of the same frame, described as 2 channels at 48 kHz.
    SlotBuffer audio = dv.audio().buffer();
    ASSERT_EQ(2u * 800u * 4u, audio.size);
    uint32_t sample = 0;
    std::memcpy(&sample, audio.data + audio.size - 4, 4);
    EXPECT_EQ(SimQuarlK_NS::AudioSample(frame, 2 * 800 - 1), sample);
    SlotComponents::DvComponents::DvAudioInfo info = dv.audio().info();
    EXPECT_EQ(ZEP_DV_AUDIO_TYPE_AUDIO_SAMPLES, info.type);
    EXPECT_EQ(1u, info.info_frame.ChannelCount + 0u);
    EXPECT_EQ(3u, info.info_frame.SamplingFrequency + 0u);
    // Through the audio library: 24-bit PCM of channels 0 and 7 (sample i
    // is channel i % 8), and nothing compressed.
    std::vector<uint8_t> want;
    for (uint32_t i = 0; i < 2 * 800; ++i) {
      const uint32_t s = SimQuarlK_NS::AudioSample(frame, i);
      if (i % 8 == 0 || i % 8 == 7)
        want.insert(want.end(), {uint8_t(s), uint8_t(s >> 8), uint8_t(s >> 16)});
    }
    EXPECT_EQ(want, dv.audio().extract_pcm(2, 0x81));
    EXPECT_TRUE(dv.audio().extract_non_pcm().empty());
  }
  rx.stop();
}

TEST_F(WrapperDvDeviceTest, ReceiveStreamComponentsOnABoardWithoutInfoframeReading) {
  Board board = Board::open(0);
  DvStream rx = board.dv().open_stream(ZEP_ST_RX1, ZEP_DV_STPROC_DISJOINED_VIDEO);
  EXPECT_FALSE(rx.has_audio());

  std::vector<uint8_t> eedid(256, 0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetEEDID(ZEP_DV_EEDID_HDMI_MRK, eedid.data(), 256));
  rx.edid().load(eedid);
  void *handle = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &handle, nullptr, 0));
  std::vector<uint8_t> read(256, 0xEE);
  uint32_t size = 256;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(handle, ZEP_ST_RX1, read.data(), &size));
  EXPECT_EQ(256u, size);
  EXPECT_EQ(eedid, read);
  ZEP_CloseBoardHandle(handle);
  // Not whole 128-byte blocks: refused by the library, named by the component.
  try {
    rx.edid().load(std::vector<uint8_t>(100, 0));
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ(0u, error.message.find("Failed to load E-EDID (API error ")) << error.message;
  }

  rx.edid().disable_auto_load();
  EXPECT_TRUE(rx.edid().auto_load_disabled());
  rx.edid().enable_auto_load();
  EXPECT_FALSE(rx.edid().auto_load_disabled());

  // This board reads no infoframe of its inputs: each component says which
  // one failed.
  struct Case {
    std::function<void()> read;
    const char *context;
  };
  for (const Case &c : {Case{[&] { rx.avi().info_frame(); }, "Failed to get AVI infoframe"},
                        Case{[&] { rx.hdr().info_frame(); }, "Failed to get HDR infoframe"},
                        Case{[&] { rx.vs().info_frame(); }, "Failed to get VS infoframe"}}) {
    try {
      c.read();
      ADD_FAILURE() << "no exception for " << c.context;
    } catch (const ApiException &error) {
      EXPECT_EQ(0u, error.message.find(c.context)) << error.message;
    }
  }
}

} // namespace dv_device_test
