// A simulated QuarlK through the public calls: the board opens, detects the
// signal plugged into its inputs, captures video with its audio, follows an
// input that is unplugged and replugged while it captures, and keeps the
// E-EDID loaded into a receiver.

#include "platforms/QuarlK/QuarlKTestFixture.h"

#include "core/Dv/DvInfoFrameRecords.h"
#include "core/Dv/DvStream.h"
#include "core/Slot/DmaSlotQueue.h"
#include "sim/core/SimStreamState.h"

#include <cstring>
#include <vector>

using namespace SimQuarlK_NS;
using namespace CQuarlKDrvIF_NS;

namespace {

// An RX0 stream set up for 1080p60 RGB 24-bit capture.
void SetUp1080p60Rgb24(void *Stream) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Stream, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz))
      << Trelvane::Dbg::GetErrorMessage();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24))
      << Trelvane::Dbg::GetErrorMessage();
}

constexpr uint32_t FRAME_NS = 16666667;

} // namespace

TEST_F(QuarlKTest, OpensAndDetectsThePluggedSignal) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Type_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_HDMI), Type_UL);
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  struct Row {
    uint32_t Input_UL, Mode_UL, Width_UL, Height_UL, Rate_UL, ClockKHz_UL, TotalWidth_UL, TotalHeight_UL;
  };
  const Row ROWS[] = {
      {SIM_QUARLK_1080P60_RGB, ZEP_DV_MODE_HDMI, 1920, 1080, 60, 148500, 2200, 1125},
      // 59.94 Hz reads 60; the clock is 148 + 45/128 MHz.
      {SIM_QUARLK_1080P5994_RGB, ZEP_DV_MODE_HDMI, 1920, 1080, 60, 148351, 2200, 1125},
      {SIM_QUARLK_2160P30_YUV422, ZEP_DV_MODE_HDMI, 3840, 2160, 30, 297000, 4400, 2250},
      {SIM_QUARLK_1080P60_DVI, ZEP_DV_MODE_DVI_D, 1920, 1080, 60, 148500, 2200, 1125},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.Input_UL);
    ASSERT_NO_FATAL_FAILURE(Plug(0, R.Input_UL));
    EXPECT_EQ(R.Mode_UL, Detected(Rx, ZEP_DV_SP_MODE));
    EXPECT_EQ(R.Width_UL, Detected(Rx, ZEP_DV_SP_ACTIVE_WIDTH));
    EXPECT_EQ(R.Height_UL, Detected(Rx, ZEP_DV_SP_ACTIVE_HEIGHT));
    EXPECT_EQ(R.Rate_UL, Detected(Rx, ZEP_DV_SP_REFRESH_RATE));
    EXPECT_EQ(R.ClockKHz_UL, Detected(Rx, ZEP_DV_SP_PIXEL_CLOCK));
    EXPECT_EQ(R.TotalWidth_UL, Detected(Rx, ZEP_DV_SP_TOTAL_WIDTH));
    EXPECT_EQ(R.TotalHeight_UL, Detected(Rx, ZEP_DV_SP_TOTAL_HEIGHT));
    // The channel properties detect the same input, stream or not.
    unsigned int Value_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_DV_CP_PIXEL_CLOCK, &Value_UL));
    EXPECT_EQ(R.ClockKHz_UL, Value_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_DV_CP_REFRESH_RATE, &Value_UL));
    EXPECT_EQ(R.Rate_UL, Value_UL);
  }
  // Nothing plugged: no mode to detect.
  ASSERT_NO_FATAL_FAILURE(Plug(0, SIM_QUARLK_UNPLUGGED));
  Detected(Rx, ZEP_DV_SP_MODE, ZEPERR_BADINPUTSIGNAL);
  unsigned int Value_UL = 7;
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_DV_CP_ACTIVE_WIDTH, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, 0x10000007, &Value_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlKTest, Captures1080p60Rgb24WithAudio) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NO_FATAL_FAILURE(SetUp1080p60Rgb24(Rx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // The queue the board described: a whole RGB frame and the audio buffer.
  const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM &Queue_X = CDvStream::ValidateHandle(Rx)->GetMainQueue()->GetBufQParam();
  EXPECT_EQ(6220800u, Queue_X.pBufferSize_UL[0]);
  EXPECT_EQ(256000u, Queue_X.pBufferSize_UL[1]);
  // The receiver runs in RGB 24-bit, without colour conversion.
  EXPECT_EQ(0xAu, Shadow(QUARLK_SHADOW_RUN) & 0xF);
  const uint32_t Command_UL = Shadow(QUARLK_SHADOW_RX_CMD_0);
  EXPECT_EQ(uint32_t(QUARLK_RXCMD_RGB24), Command_UL & (QUARLK_RXCMD_RGB24 | QUARLK_RXCMD_YUV422 | QUARLK_RXCMD_CSC));

  // The receiver's first frame ends one period after its start.
  SimControl_NS::AdvanceClockNs(4ull * FRAME_NS);
  // Three frames in turn, each with its 800 stereo samples.
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectFramesWithAudio(Rx, 6220800u, 2 * 800, SimQuarlK_NS::AudioSample, 3));
  // The input's own audio: consumer linear PCM at 48 kHz, as its infoframe says.
  SimControl_NS::AdvanceClockNs(FRAME_NS);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  ZEP_DV_AUDIO_TYPE Type_E = ZEP_DV_AUDIO_TYPE(0);
  ZEP_DV_AUDIO_INFOFRAME Info_X{};
  ZEP_DV_AUDIO_AES_STS Aes_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotDvAudioInfo(Slot, &Type_E, &Info_X, &Aes_X)) << ErrorText();
  const uint8_t *pAes_UB = reinterpret_cast<const uint8_t *>(&Aes_X);
  for (uint32_t i = 0; i < sizeof(Aes_X); ++i)
    EXPECT_EQ(i == 3 ? 0x02 : 0, pAes_UB[i]) << "channel status byte " << i;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(0u, Shadow(QUARLK_SHADOW_RUN) & 0xF);
  EXPECT_EQ(0u, Shadow(QUARLK_SHADOW_RX_CMD_0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlKTest, InputUnpluggedAndReplugedWhileCapturing) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_DISJOINED_VIDEO);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NO_FATAL_FAILURE(SetUp1080p60Rgb24(Rx));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  auto TakeOne = [&] {
    SimControl_NS::AdvanceClockNs(2 * FRAME_NS);
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  };
  ASSERT_NO_FATAL_FAILURE(TakeOne());
  // Unplugged: the status calls say so at once, the stream stays started.
  ASSERT_NO_FATAL_FAILURE(Plug(0, SIM_QUARLK_UNPLUGGED));
  Detected(Rx, ZEP_DV_SP_MODE, ZEPERR_BADINPUTSIGNAL);
  Detected(Rx, ZEP_DV_SP_ACTIVE_WIDTH, ZEPERR_BADINPUTSIGNAL);
  // Replugged with another signal: detection follows, capture goes on.
  ASSERT_NO_FATAL_FAILURE(Plug(0, SIM_QUARLK_2160P30_YUV422));
  EXPECT_EQ(3840u, Detected(Rx, ZEP_DV_SP_ACTIVE_WIDTH));
  EXPECT_EQ(30u, Detected(Rx, ZEP_DV_SP_REFRESH_RATE));
  ASSERT_NO_FATAL_FAILURE(Plug(0, SIM_QUARLK_1080P60_RGB));
  ASSERT_NO_FATAL_FAILURE(TakeOne());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlKTest, EEdidLoadedReadsBackByteForByte) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX1, ZEP_DV_STPROC_DISJOINED_VIDEO);
  ASSERT_NE(nullptr, Rx);
  std::vector<uint8_t> Preset(256, 0xEE);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetEEDID(ZEP_DV_EEDID_HDMI_MRK, Preset.data(), 256)) << ErrorText();
  ASSERT_NE(0, Preset[126]); // one extension block: 256 bytes come back
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LoadEEDID(Rx, Preset.data(), 256)) << ErrorText();
  std::vector<uint8_t> Read(300, 0xEE);
  uint32_t Size_UL = 300;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX1, Read.data(), &Size_UL)) << ErrorText();
  EXPECT_EQ(256u, Size_UL);
  EXPECT_EQ(0, std::memcmp(Preset.data(), Read.data(), 256));
  EXPECT_EQ(0xEE, Read[256]);
  // The legacy index 1 is RX1 on a board without TX channels.
  Size_UL = 256;
  std::fill(Read.begin(), Read.end(), 0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDID(mBoard, 1, Read.data(), &Size_UL)) << ErrorText();
  EXPECT_EQ(0, std::memcmp(Preset.data(), Read.data(), 256));

  // A one-block E-EDID goes out zero-padded; the receiver reports 128 bytes.
  std::vector<uint8_t> Dvi(128, 0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetEEDID(ZEP_DV_EEDID_DVID_MRK, Dvi.data(), 128)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LoadEEDID(Rx, Dvi.data(), 128)) << ErrorText();
  Size_UL = 256;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX1, Read.data(), &Size_UL));
  EXPECT_EQ(128u, Size_UL);
  EXPECT_EQ(0, std::memcmp(Dvi.data(), Read.data(), 128));
  EXPECT_EQ(std::vector<uint8_t>(128, 0), std::vector<uint8_t>(Read.begin() + 128, Read.begin() + 256));

  // The E-EDID memory busy: time-out, and the stored E-EDID is kept.
  ASSERT_NO_FATAL_FAILURE(SetEdidBusy(1, true));
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_LoadEEDID(Rx, Preset.data(), 256));
  EXPECT_NE(std::string::npos, ErrorText().find("E-EDID PROM is busy"));
  Size_UL = 256;
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX1, Read.data(), &Size_UL));
  ASSERT_NO_FATAL_FAILURE(SetEdidBusy(1, false));
  Size_UL = 256;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX1, Read.data(), &Size_UL));
  EXPECT_EQ(0, std::memcmp(Dvi.data(), Read.data(), 128));

  // Sizes the receiver cannot take, and a stream type without a DV channel.
  for (uint32_t Bad_UL : {0u, 100u, 384u})
    EXPECT_EQ(ZEPERR_BADARG, ZEP_LoadEEDID(Rx, Preset.data(), Bad_UL)) << Bad_UL;
  Size_UL = 255;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX1, Read.data(), &Size_UL));
  Size_UL = 256;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_TX0, Read.data(), &Size_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
