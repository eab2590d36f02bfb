// The HDMI side of simulated QuarlG boards through the public calls: signal
// detection, capture of a plugged signal with its audio, the E-EDID and its
// busy memory, infoframes sent and received, and the start records.

#include "platforms/QuarlG/QuarlGTestFixture.h"

#include "core/Boards/QuarlG/QuarlGDvBoard.h"
#include "core/Dv/DvStream.h"
#include "core/Slot/DmaSlotQueue.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDvDrvIF.h"
#include "sim/control/SimDvControl.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/QuarlG/SimQuarlG.h"

#include <cstring>
#include <vector>

using namespace SimQuarlG_NS;
using namespace SimBoardStore_NS;

namespace {

constexpr uint64_t FRAME_NS = 16666667;

class QuarlGHdmiTest : public QuarlGTest {
protected:
  void OpenHdmiBoard() {
    ASSERT_NO_FATAL_FAILURE(UseQuarlG("quarlg:model=99"));
    ASSERT_NO_FATAL_FAILURE(Plug(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
  static void Plug(uint32_t Input_UL) {
    ASSERT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimDvController &Dv_X) {
      PlugHdmiInput(Dv_X.pInput_X[0], Input_UL);
    }));
  }
  static uint32_t Detected(void *Stream, uint32_t Property_UL, uint32_t Expected_UL = ZEPERR_NOERROR) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(Expected_UL, ZEP_GetStreamPropertyEx(Stream, Property_UL, 1, &Value_UL)) << ErrorText();
    return Value_UL;
  }
};

} // namespace

TEST_F(QuarlGHdmiTest, DetectsThePluggedSignalAndCapturesItWithAudio) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  EXPECT_EQ(uint32_t(ZEP_DV_MODE_HDMI), Detected(Rx, ZEP_DV_SP_MODE));
  EXPECT_EQ(1920u, Detected(Rx, ZEP_DV_SP_ACTIVE_WIDTH));
  EXPECT_EQ(1080u, Detected(Rx, ZEP_DV_SP_ACTIVE_HEIGHT));
  EXPECT_EQ(60u, Detected(Rx, ZEP_DV_SP_REFRESH_RATE));
  EXPECT_EQ(148500u, Detected(Rx, ZEP_DV_SP_PIXEL_CLOCK));
  EXPECT_EQ(2200u, Detected(Rx, ZEP_DV_SP_TOTAL_WIDTH));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Rx, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_32));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM &Queue_X = CDvStream::ValidateHandle(Rx)->GetMainQueue()->GetBufQParam();
  EXPECT_EQ(1920u * 1080u * 4u, Queue_X.pBufferSize_UL[0]);
  EXPECT_EQ(267130u, Queue_X.pBufferSize_UL[1]);
  EXPECT_EQ(0x3u, Queue_X.pUserParam_UL[0]);   // video and audio
  EXPECT_EQ(0x1u, Queue_X.pUserParam_UL[3]);   // end of DMA of HDMI RX0 on model 99
  // Enabled and latched: channel and frame enable, RGB 32-bit packing, run bits.
  const uint32_t Command_UL = Shadow(CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_RX_CMD_0);
  EXPECT_EQ(0x3u, Command_UL & 0x3);
  EXPECT_EQ(6u, (Command_UL >> 6) & 0x1F);
  EXPECT_EQ(0xAu, Shadow(2) & 0xA);
  EXPECT_EQ(0u, Shadow(1) & 0x4);

  SimControl_NS::AdvanceClockNs(4 * FRAME_NS);
  uint64_t Previous_ULL = 0;
  for (int n = 0; n < 3; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr, *pAudio_UB = nullptr;
    uint32_t VideoSize_UL = 0, AudioSize_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pVideo_UB, &VideoSize_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &AudioSize_UL));
    ASSERT_EQ(1920u * 1080u * 4u, VideoSize_UL);
    uint32_t First_UL = 0, Last_UL = 0;
    std::memcpy(&First_UL, pVideo_UB, 4);
    std::memcpy(&Last_UL, pVideo_UB + VideoSize_UL - 4, 4);
    const uint64_t Frame_ULL = First_UL / 0x01000193u;
    EXPECT_EQ(SimState_NS::PatternWord(Frame_ULL, 0), First_UL);
    EXPECT_EQ(SimState_NS::PatternWord(Frame_ULL, VideoSize_UL / 4 - 1), Last_UL);
    if (n > 0) {
      EXPECT_EQ(Previous_ULL + 1, Frame_ULL);
    }
    Previous_ULL = Frame_ULL;
    // 800 stereo samples of the same frame, intact.
    ASSERT_EQ(2u * 800u * 4u, AudioSize_UL);
    std::vector<uint32_t> Samples_UL(AudioSize_UL / 4);
    std::memcpy(Samples_UL.data(), pAudio_UB, AudioSize_UL);
    for (uint32_t i = 0; i < Samples_UL.size(); ++i)
      ASSERT_EQ(HdmiAudioSample(Frame_ULL, i), Samples_UL[i]) << i;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(0u, Shadow(CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_RX_CMD_0));
  EXPECT_EQ(0u, Shadow(2) & 0xA);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));

  // Unplugged: no mode to detect.
  ASSERT_NO_FATAL_FAILURE(Plug(SIM_QUARLG_HDMI_UNPLUGGED));
  Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  Detected(Rx, ZEP_DV_SP_MODE, ZEPERR_BADINPUTSIGNAL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
