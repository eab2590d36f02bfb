// The BrennA outputs on their simulated boards, through the public calls: an
// HDMI playout looped back to the input is captured intact with its audio,
// the output's configuration and infoframes reach the controller, the sink's
// E-EDID and hot plug are read, refused starts write nothing, and the
// DisplayPort output sends its audio configuration and no infoframes.

#include "core/Boards/BrennA/BrennADisplayPortBoard.h"
#include "core/Boards/BrennA/BrennAHdmiBoard.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/BrennA/SimBrennADp.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "platforms/BrennA/BrennATestFixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace brenna_tx_test {

using namespace CBrennADrvIF_NS;

namespace {

constexpr uint64_t FRAME_NS = 16666667;
// Shadow registers of output 0: command, buffer size, extended command;
// shadow 3 holds the outputs' enable nibbles.
constexpr uint32_t TX_CMD = 19, TX_BUFFER_SIZE = 23, TX_CMD_EXT = 27, TX_ENABLE = 3;
constexpr uint32_t FRAMES = 4, AUDIO_WORDS = 1600;

// Word i of the video, and of the audio, of played frame n.
constexpr uint32_t VideoWord(uint32_t n, uint32_t i) { return (n + 1) * 0x01000000u + i; }
constexpr uint32_t AudioWord(uint32_t n, uint32_t i) { return 0xA0000000u | n << 16 | i; }

template <size_t N> std::vector<uint8_t> Bytes(const uint32_t (&pWords_UL)[N]) {
  std::vector<uint8_t> Out_UB(4 * N);
  std::memcpy(Out_UB.data(), pWords_UL, Out_UB.size());
  return Out_UB;
}

class BrennATxTest : public CBrennATest {
protected:
  explicit BrennATxTest(std::string Boards = "brenna-hmi:loopback=1", std::string Node = "zento-brenna-hmi")
      : CBrennATest(std::move(Boards), std::move(Node)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CBrennATest::SetUp());
    // The input reports the 1080p60 signal the output loops back.
    WithController([&](SimBoardStore_NS::SimDvController &Dv_X) {
      SimQuarlFHmi_NS::PlugInput(Dv_X.pInput_X[0], SimQuarlFHmi_NS::SIM_QUARLF_HMI_1080P60_RGB);
      Dv_X.pInput_X[0].pStatus_UL[13] = 3333333;
    });
  }
  // A 1080p60 8-bit RGB stream in the interface's mode.
  void Configure(void *Stream, uint32_t Mode_UL) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, Mode_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Stream, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
  }
  // Plays FRAMES frames of numbered video and audio words on output 0.
  void Play(void *Tx) {
    for (uint32_t n = 0; n < FRAMES; ++n) {
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
      uint8_t *pVideo_UB = nullptr, *pAudio_UB = nullptr;
      uint32_t VideoSize_UL = 0, AudioSize_UL = 4 * AUDIO_WORDS;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pVideo_UB, &VideoSize_UL)) << ErrorText();
      ASSERT_EQ(1920u * 1080u * 3u, VideoSize_UL);
      for (uint32_t i = 0; i < VideoSize_UL / 4; ++i) {
        const uint32_t Word_UL = VideoWord(n, i);
        std::memcpy(pVideo_UB + 4 * i, &Word_UL, 4);
      }
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &AudioSize_UL)) << ErrorText();
      for (uint32_t i = 0; i < AUDIO_WORDS; ++i) {
        const uint32_t Word_UL = AudioWord(n, i);
        std::memcpy(pAudio_UB + 4 * i, &Word_UL, 4);
      }
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    }
  }
  // The looped-back frames as the input captured them, in order.
  void ExpectCapturedIntact(void *Rx) {
    SimControl_NS::AdvanceClockNs((FRAMES + 2) * FRAME_NS);
    for (uint32_t n = 0; n < FRAMES; ++n) {
      SCOPED_TRACE("frame " + std::to_string(n));
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
      uint8_t *pVideo_UB = nullptr, *pAudio_UB = nullptr;
      uint32_t VideoSize_UL = 0, AudioSize_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pVideo_UB, &VideoSize_UL)) << ErrorText();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &AudioSize_UL)) << ErrorText();
      ASSERT_EQ(1920u * 1080u * 3u, VideoSize_UL);
      for (uint32_t i = 0; i < VideoSize_UL / 4; ++i) {
        uint32_t Word_UL = 0;
        std::memcpy(&Word_UL, pVideo_UB + 4 * i, 4);
        ASSERT_EQ(VideoWord(n, i), Word_UL) << "video word " << i;
      }
      ASSERT_EQ(4 * AUDIO_WORDS, AudioSize_UL);
      for (uint32_t i = 0; i < AUDIO_WORDS; ++i) {
        uint32_t Word_UL = 0;
        std::memcpy(&Word_UL, pAudio_UB + 4 * i, 4);
        ASSERT_EQ(AudioWord(n, i), Word_UL) << "audio word " << i;
      }
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    }
  }
  CBrennABoard &Board() { return BoardAs<CBrennABoard>(); }
  SimBoardStore_NS::SimDvOutput Output() { return Controller().pOutput_X[0]; }
  // An output started with a preload of two, its first set pushed and the
  // second one four frames late: the armed output played nothing meanwhile,
  // so no slot was dropped, then the second set starts it. On the virtual clock, then on the real one, where the four
  // frames are a bounded wait on the simulator's clock; a slow host only
  // makes the late push later.
  void HoldsItsPreloadUntilTheCountIsPushed(uint32_t Mode_UL) {
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    for (const bool Real_B : {false, true}) {
      SCOPED_TRACE(Real_B ? "real clock" : "virtual clock");
      void *Tx = OpenStream(ZEP_ST_TX0);
      ASSERT_NE(nullptr, Tx);
      ASSERT_NO_FATAL_FAILURE(Configure(Tx, Mode_UL));
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
      SimControl_NS::UseRealClock(Real_B);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
      auto Push = [Tx] {
        void *Slot = nullptr;
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
        ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      };
      ASSERT_NO_FATAL_FAILURE(Push());
      EXPECT_EQ(uint32_t{BRENNA_TXCMD_PRELOAD}, Shadow(TX_CMD)) << "armed, not started";
      const uint64_t Late_ULL = SimControl_NS::LocalClockNs() + 4 * FRAME_NS;
      if (Real_B)
        while (SimControl_NS::LocalClockNs() < Late_ULL)
          usleep(1000);
      else
        SimControl_NS::AdvanceClockNs(4 * FRAME_NS);
      uint32_t Dropped_UL = 0;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_DROPPED, &Dropped_UL)) << ErrorText();
      EXPECT_EQ(0u, Dropped_UL);
      ASSERT_NO_FATAL_FAILURE(Push());
      EXPECT_NE(0u, Shadow(TX_CMD) & 0x1) << "started";
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
      SimControl_NS::UseRealClock(false);
    }
  }
};

class BrennADpTxTest : public BrennATxTest {
protected:
  BrennADpTxTest() : BrennATxTest("brenna-dp:loopback=1", "zento-brenna-dp") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CBrennATest::SetUp());
    WithController([&](SimBoardStore_NS::SimDvController &Dv_X) { SimBrennADp_NS::PlugInput(Dv_X.pInput_X[0], 0, 0); });
  }
};

} // namespace

TEST_F(BrennATxTest, HdmiPlayoutLoopedBackIsCapturedIntactWithItsAudio) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_TRUE(Rx && Tx);
  ASSERT_NO_FATAL_FAILURE(Configure(Rx, ZEP_DV_MODE_HDMI));
  ASSERT_NO_FATAL_FAILURE(Configure(Tx, ZEP_DV_MODE_HDMI));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  // Output 0 enabled (nibble 11) with video, audio, 8-bit 4:4:4 RGB and
  // the size of one frame.
  EXPECT_EQ(0xBu, Shadow(TX_ENABLE) & 0xF);
  EXPECT_EQ(0x1u | 0x2u | 0x4u | 1u << 9 | 1u << 11, Shadow(TX_CMD) & ~BRENNA_TXCMD_PRELOAD);
  EXPECT_EQ(1920u * 1080u * 3u, Shadow(TX_BUFFER_SIZE));
  EXPECT_EQ(0u, Shadow(TX_CMD_EXT));
  // The controller got the output's timing: progressive, 60 Hz, 1920x1080,
  // 148.5 MHz.
  const SimBoardStore_NS::SimDvOutput Out_X = Output();
  EXPECT_EQ(1u, Out_X.pConfig_UL[0] & 0xFF);
  EXPECT_EQ(60u, Out_X.pConfig_UL[1] & 0xFF);
  // Front porch 88 and front porch plus sync 132; vertical 4 and back porch 36.
  EXPECT_EQ(88u | 132u << 16, Out_X.pConfig_UL[2]);
  EXPECT_EQ(4u | 36u << 16, Out_X.pConfig_UL[3]);
  EXPECT_EQ(1920u | 1080u << 16, Out_X.pConfig_UL[8]);
  EXPECT_EQ(148500u, Out_X.pConfig_UL[9]);
  // An HDMI output gets its AVI infoframe at the first start.
  EXPECT_EQ(0x82, Bytes(Out_X.pAvi_UL)[4]);

  ASSERT_NO_FATAL_FAILURE(Play(Tx));
  ASSERT_NO_FATAL_FAILURE(ExpectCapturedIntact(Rx));

  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
  EXPECT_EQ(0u, Shadow(TX_ENABLE) & 0xF);
  EXPECT_EQ(0u, Shadow(TX_CMD));
  EXPECT_EQ(0u, Shadow(TX_BUFFER_SIZE));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The infoframes a caller sets go out at the first start with the flag
// byte set; their records carry the header and checksum the controller
// expects, and the audio configuration the sampling frequency.
TEST_F(BrennATxTest, InfoframesTheCallerSetsReachTheControllerAtTheStart) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  ASSERT_NO_FATAL_FAILURE(Configure(Tx, ZEP_DV_MODE_HDMI));
  _ZEP_DV_HDMI_VS_INFOFRAME Vs_X{};
  const uint8_t pVs_UB[6] = {0x03, 0x0C, 0x00, 0x40, 0x60, 0x00}; // HDMI OUI, 3D, side-by-side (half)
  std::memcpy(&Vs_X, pVs_UB, sizeof(pVs_UB));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamHDMIVSInfo(Tx, &Vs_X)) << ErrorText();
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X{};
  uint8_t pHdr_UB[30] = {1, 26, 2 | 0 << 3};
  for (uint32_t i = 3; i < 30; ++i)
    pHdr_UB[i] = static_cast<uint8_t>(0x40 + i);
  std::memcpy(&Hdr_X, pHdr_UB, std::min(sizeof(Hdr_X), sizeof(pHdr_UB)));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamHDMIHDRInfo(Tx, &Hdr_X)) << ErrorText();
  _ZEP_DV_AUDIO_INFOFRAME Audio_X{};
  Audio_X.ChannelCount = 1;      // two channels
  Audio_X.SamplingFrequency = 3; // 48 kHz
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamDvAudioInfo(Tx, &Audio_X, nullptr)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();

  const SimBoardStore_NS::SimDvOutput Out_X = Output();
  // Bytes 0 channel, 3 flag, 4 to 6 type, version, length, 8 checksum, then the payload.
  const std::vector<uint8_t> Vs_UB = Bytes(Out_X.pVs_UL);
  EXPECT_EQ(0, Vs_UB[0]);
  EXPECT_EQ(1, Vs_UB[3]);
  EXPECT_EQ(std::vector<uint8_t>({0x81, 1, 7}), std::vector<uint8_t>(Vs_UB.begin() + 4, Vs_UB.begin() + 7));
  uint32_t Sum_UL = 0x81 + 1 + 7 + Vs_UB[8];
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(pVs_UB[i], Vs_UB[9 + i]) << i;
    Sum_UL += Vs_UB[9 + i];
  }
  EXPECT_EQ(0u, Sum_UL & 0xFF) << "checksum";
  // HDR: version and length behind the type, EOTF and descriptor, then the
  // 24 metadata bytes; no checksum.
  const std::vector<uint8_t> Hdr_UB = Bytes(Out_X.pHdr_UL);
  EXPECT_EQ(1, Hdr_UB[3]);
  EXPECT_EQ(std::vector<uint8_t>({0x87, 1, 26}), std::vector<uint8_t>(Hdr_UB.begin() + 4, Hdr_UB.begin() + 7));
  EXPECT_EQ(2, Hdr_UB[8]);
  EXPECT_EQ(0, Hdr_UB[9]);
  EXPECT_EQ(std::vector<uint8_t>(pHdr_UB + 3, pHdr_UB + 27), std::vector<uint8_t>(Hdr_UB.begin() + 10, Hdr_UB.begin() + 34));
  // Audio: the five data bytes behind the flag; the configuration 48 kHz.
  const std::vector<uint8_t> Audio_UB = Bytes(Out_X.pAudioInfoFrame_UL);
  EXPECT_EQ(1, Audio_UB[3]);
  EXPECT_EQ(0, std::memcmp(Audio_UB.data() + 4, &Audio_X, 5));
  EXPECT_EQ(48000u, Out_X.pAudioConfig_UL[0]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// Zero payloads: the checksum alone balances the header.
TEST_F(BrennATxTest, ZeroPayloadInfoframesCarryTheHeaderChecksum) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  _ZEP_DV_HDMI_VS_INFOFRAME Vs_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_TxSetHDMIAVIInfo(0, &Avi_X, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_TxSetHDMIVSInfo(0, &Vs_X, 0)) << ErrorText();
  EXPECT_EQ(0x6F, Bytes(Output().pAvi_UL)[8]);
  EXPECT_EQ(0x77, Bytes(Output().pVs_UL)[8]);
  EXPECT_EQ(ZEPERR_BADARG, Board().DV_TxSetHDMIAVIInfo(0, nullptr, 0));
}

// The sink's E-EDID is read while it is plugged; unplugged, nothing is read.
TEST_F(BrennATxTest, SinkEEdidAndHotPlug) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  std::vector<uint8_t> Sink_UB(256);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetEEDID(ZEP_DV_EEDID_HDMI_ZENTO_HMI, Sink_UB.data(), 256));
  // Output 1's sink is another monitor: a single-block E-EDID.
  std::vector<uint8_t> Sink1_UB(256);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetEEDID(ZEP_DV_EEDID_DVID, Sink1_UB.data(), 256));
  WithController([&](SimBoardStore_NS::SimDvController &Dv_X) {
    std::memcpy(Dv_X.pOutput_X[0].pSinkEdid_UB, Sink_UB.data(), 256);
    std::memcpy(Dv_X.pOutput_X[1].pSinkEdid_UB, Sink1_UB.data(), 256);
  });
  uint32_t State_UL = 0;
  uint64_t First_ULL = 0, Second_ULL = 0;
  std::vector<uint8_t> Read_UB(256, 0xEE);
  uint32_t Size_UL = 256;
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_TX0, Read_UB.data(), &Size_UL));
  EXPECT_EQ(0u, Size_UL);
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [](SimState_NS::SimStreamDevice &D_X) {
    D_X.HotPlugState_UL = 1;
    D_X.HotPlugValueA_ULL = 0x1234;
    D_X.HotPlugValueB_ULL = 0x5678;
  }));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetHPDStatusEx(mBoard, ZEP_ST_TX0, &State_UL, &First_ULL, &Second_ULL))
      << ErrorText();
  EXPECT_EQ(1u, State_UL);
  EXPECT_EQ(0x1234u, First_ULL);
  EXPECT_EQ(0x5678u, Second_ULL);
  Size_UL = 256;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_TX0, Read_UB.data(), &Size_UL)) << ErrorText();
  EXPECT_EQ(Sink_UB, Read_UB);
  // Legacy channel indexes on a board of two outputs: 0 and 1 are TX0 and
  // TX1, 2 is RX2, which this board does not have.
  for (uint32_t Channel_UL : {0u, 1u}) {
    SCOPED_TRACE(Channel_UL);
    std::fill(Read_UB.begin(), Read_UB.end(), 0xEE);
    Size_UL = 256;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDID(mBoard, Channel_UL, Read_UB.data(), &Size_UL)) << ErrorText();
    EXPECT_EQ(Channel_UL == 0 ? Sink_UB : Sink1_UB, Read_UB);
  }
  Size_UL = 256;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_ReadEEDID(mBoard, 2, Read_UB.data(), &Size_UL));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board().DV_TxGetHpdState(nullptr, &First_ULL, &Second_ULL));
}

// A transmit slot's audio information is the stream's own: the audio type
// stays as the caller set it; each output pointer is required.
TEST_F(BrennATxTest, TransmitSlotAudioInfoIsTheStreams) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  ASSERT_NO_FATAL_FAILURE(Configure(Tx, ZEP_DV_MODE_HDMI));
  _ZEP_DV_AUDIO_INFOFRAME Audio_X{};
  Audio_X.ChannelCount = 7;      // eight channels
  Audio_X.SamplingFrequency = 3; // 48 kHz
  _ZEP_DV_AUDIO_AES_STS Aes_X{};
  Aes_X.Professional = 1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamDvAudioInfo(Tx, &Audio_X, &Aes_X)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  ZEP_DV_AUDIO_TYPE Type_UL = static_cast<ZEP_DV_AUDIO_TYPE>(0x77);
  _ZEP_DV_AUDIO_INFOFRAME ReadAudio_X{};
  _ZEP_DV_AUDIO_AES_STS ReadAes_X{};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHDMIAudioInfo(Slot, &Type_UL, &ReadAudio_X, &ReadAes_X)) << ErrorText();
  EXPECT_EQ(0x77u, static_cast<uint32_t>(Type_UL));
  EXPECT_EQ(0, std::memcmp(&Audio_X, &ReadAudio_X, sizeof(Audio_X)));
  EXPECT_EQ(0, std::memcmp(&Aes_X, &ReadAes_X, sizeof(Aes_X)));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotDvAudioInfo(Slot, nullptr, &ReadAudio_X, &ReadAes_X));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotDvAudioInfo(Slot, &Type_UL, nullptr, &ReadAes_X));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotDvAudioInfo(Slot, &Type_UL, &ReadAudio_X, nullptr));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// A start the output cannot run is refused before any register is written.
TEST_F(BrennATxTest, RefusedStartsWriteNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  ASSERT_NO_FATAL_FAILURE(Configure(Tx, ZEP_DV_MODE_HDMI));
  // Key and fill (4:2:2:4) has no sampling code on the output.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUVK4224_8));
  EXPECT_NE(ZEPERR_NOERROR, ZEP_StartStream(Tx));
  for (uint32_t Shadow_UL : {TX_ENABLE, TX_CMD, TX_BUFFER_SIZE, TX_CMD_EXT})
    EXPECT_EQ(0u, Shadow(Shadow_UL)) << "shadow " << Shadow_UL;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));

  struct CASE {
    const char *pName_c;
    uint8_t Channel_UB;
    uint32_t Depth_UL, Sampling_UL, Space_UL;
    uint32_t Status_UL, Word_UL;
  };
  const CASE CASES[] = {
      {"8-bit 4:2:2 YUV", 0, CORE_BPC_8, CORE_SAMPLING_422, CORE_CS_YUV, 0, 0x1u | 2u << 9},
      {"12-bit 4:4:4 RGB, never produced, passes", 0, CORE_BPC_12, CORE_SAMPLING_444, CORE_CS_RGB, 0,
       0x1u | 2u << 7 | 1u << 9 | 1u << 11},
      {"16-bit 4:2:0 YUV", 0, CORE_BPC_16, CORE_SAMPLING_420, CORE_CS_YUV, 0, 0x1u | 3u << 7 | 3u << 9},
      {"key and fill", 0, CORE_BPC_8, CORE_SAMPLING_4224, CORE_CS_YUV, 3, 0},
      {"6-bit", 0, CORE_BPC_6, CORE_SAMPLING_444, CORE_CS_RGB, 3, 0},
      {"ICtCp", 0, CORE_BPC_10, CORE_SAMPLING_422, CORE_CS_ICTCP, 3, 0},
      {"no output 4", 4, CORE_BPC_8, CORE_SAMPLING_444, CORE_CS_RGB, 3, 0},
  };
  CBrennADrvIF &DrvIF_X = *Board().GetBrennADrvIF();
  for (const CASE &C : CASES) {
    _DV_TX_CHANNEL_START_PARAM R_X{};
    R_X.ChannelEnable_UL = 1;
    R_X.ColorDepth_UL = C.Depth_UL;
    R_X.ColorSampling_UL = C.Sampling_UL;
    R_X.ColorSpace_UL = C.Space_UL;
    R_X.BufferSize_UL = 0x1000;
    EXPECT_EQ(C.Status_UL, DrvIF_X.Dv_Channel_Tx_Start(C.Channel_UB, R_X)) << C.pName_c;
    EXPECT_EQ(C.Word_UL, Shadow(TX_CMD)) << C.pName_c;
    EXPECT_EQ(C.Status_UL ? 0u : 0x1000u, Shadow(TX_BUFFER_SIZE)) << C.pName_c;
    EXPECT_EQ(C.Status_UL ? 0u : 0xBu, Shadow(TX_ENABLE)) << C.pName_c;
    ASSERT_EQ(0u, DrvIF_X.Dv_Channel_Tx_Stop(0, _DV_TX_CHANNEL_STOP_PARAM{}));
  }
  // The output's converter is written before the command word is built: a
  // refused word leaves the matrix, and no register of the output.
  _DV_TX_CHANNEL_START_PARAM R_X{};
  R_X.ChannelEnable_UL = 1;
  R_X.ColorDepth_UL = CORE_BPC_10;
  R_X.ColorSampling_UL = CORE_SAMPLING_422;
  R_X.ColorSpace_UL = CORE_CS_ICTCP;
  R_X.CscEnable_i = 1;
  R_X.CscMatrix_X.Words_UL[14] = 0x5A5;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(3u, DrvIF_X.Dv_Channel_Tx_Start(0, R_X));
  EXPECT_NE(std::string::npos, ErrorText().find("FillTxCmd failed!\n\n")) << ErrorText();
  uint32_t Data_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(), 1, 296, &Data_UL));
  EXPECT_EQ(0x5A5u, Data_UL);
  // The last coefficient went to output 0's bank (bit 7), not to input 0's.
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(), 1, 288, &Data_UL));
  EXPECT_EQ(0x80u | 11u, Data_UL);
  EXPECT_EQ(0u, Shadow(TX_CMD));
  EXPECT_EQ(0u, Shadow(TX_ENABLE));
}

// A refusal names its own cause: an output without a video size refuses its
// start with a line of its own, and the thumbnail and audio questions the
// board answers on the way (this board has neither) leave nothing.
TEST_F(BrennATxTest, AStartWithoutAVideoSizeNamesItsOwnCause) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), ZEP_StartStream(Tx));
  const std::string Text = ErrorText();
  EXPECT_EQ(1, std::count(Text.begin(), Text.end(), '\n')) << Text;
  EXPECT_NE(std::string::npos, Text.find("] Invalid active video size (0x0)\n")) << Text;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// The audio bytes of a buffer go with its buffer information; without one
// only output 0 has a register for them.
TEST_F(BrennATxTest, AudioByteCountGoesWithTheBufferOrToOutputZerosRegister) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CBrennADrvIF &DrvIF_X = *Board().GetBrennADrvIF();
  SkelDrvProtocol_NS::_BUFFER_INFO Info_X{};
  ASSERT_EQ(0u, DrvIF_X.Dv_Channel_Tx_Audio_SetByteCount(1, 6400, &Info_X));
  uint32_t Word_UL = 0;
  std::memcpy(&Word_UL, reinterpret_cast<const uint8_t *>(&Info_X) + 4 * BRENNA_TX_AUDIO_BYTES_WORD, 4);
  EXPECT_EQ(6400u, Word_UL);
  uint32_t Register_UL = 0xFFFF;
  ASSERT_EQ(0u, DrvIF_X.Dv_Channel_Tx_Audio_SetByteCount(1, 3200, nullptr));
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(), 1, BRENNA_REG_TX0_AUDIO_BYTES, &Register_UL));
  EXPECT_EQ(0u, Register_UL);
  ASSERT_EQ(0u, DrvIF_X.Dv_Channel_Tx_Audio_SetByteCount(0, 3200, nullptr));
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(), 1, BRENNA_REG_TX0_AUDIO_BYTES, &Register_UL));
  EXPECT_EQ(3200u, Register_UL);
}

TEST_F(BrennATxTest, HdmiOutputHoldsItsPreloadUntilTheCountIsPushed) {
  HoldsItsPreloadUntilTheCountIsPushed(ZEP_DV_MODE_HDMI);
}

TEST_F(BrennADpTxTest, DisplayPortOutputHoldsItsPreloadUntilTheCountIsPushed) {
  HoldsItsPreloadUntilTheCountIsPushed(ZEP_DV_MODE_DISPLAYPORT);
}

// The DisplayPort output plays through the loopback like the HDMI one; it
// gets the audio configuration (with channel count) and no HDMI infoframes,
// which its board refuses.
TEST_F(BrennADpTxTest, DisplayPortPlayoutLoopedBackWithAudioConfigurationAndNoInfoframes) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_TRUE(Rx && Tx);
  ASSERT_NO_FATAL_FAILURE(Configure(Rx, ZEP_DV_MODE_DISPLAYPORT));
  ASSERT_NO_FATAL_FAILURE(Configure(Tx, ZEP_DV_MODE_DISPLAYPORT));
  _ZEP_DV_AUDIO_INFOFRAME Audio_X{};
  Audio_X.ChannelCount = 1;
  Audio_X.SamplingFrequency = 3;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamDvAudioInfo(Tx, &Audio_X, nullptr)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  EXPECT_EQ(0xBu, Shadow(TX_ENABLE) & 0xF);
  const SimBoardStore_NS::SimDvOutput Out_X = Output();
  EXPECT_EQ(48000u, Out_X.pAudioConfig_UL[0]);
  EXPECT_EQ(2u, Out_X.pAudioConfig_UL[1] & 0xFF);
  EXPECT_EQ(std::vector<uint8_t>(24, 0), Bytes(Out_X.pAvi_UL));
  ASSERT_NO_FATAL_FAILURE(Play(Tx));
  ASSERT_NO_FATAL_FAILURE(ExpectCapturedIntact(Rx));
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().DV_TxSetHDMIAVIInfo(0, &Avi_X, 1));
  EXPECT_NE(std::string::npos, ErrorText().find("Set AVI infoframe not supported on zento-brenna-dp board"))
      << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The transmit data path's board hooks: the driver properties of a first
// start, the frame-accuracy ready bit of output n, and the partial-buffer
// filling sent with its last-part bit.
TEST_F(BrennATxTest, TransmitDataPathHooks) {
  // Feature word A: temperature monitoring and frame accuracy type 1.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 343, 1u << 6 | 1u << 26));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 376, 0x2));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  for (uint32_t FrameAccurate_UL : {0u, 1u}) {
    ASSERT_EQ(ZEPERR_NOERROR, Board().FillTXDriverProperties(1, 0, 0xFFFFFFFF, 0, 0, FrameAccurate_UL, 0, 1));
    uint32_t Filled_UL = 0xFF, State_UL = 0xFF, Pending_UL = 0xFF;
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetChnOnBrdFilledBufferPropertyIdx(1), &Filled_UL));
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetChnStatePropertyIdx(0, 1), &State_UL));
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetTXIntPendingPropertyIdx(1), &Pending_UL));
    // Two buffers on board at full-frame latency: one filled ahead unless
    // the start is frame accurate.
    EXPECT_EQ(FrameAccurate_UL ? 0u : 1u, Filled_UL);
    EXPECT_EQ(2u << 4, State_UL);
    EXPECT_EQ(0u, Pending_UL);
  }
  EXPECT_EQ(1u, Board().TxReadyForFrameAccurate(1, 1));
  EXPECT_EQ(0u, Board().TxReadyForFrameAccurate(1, 0));
  EXPECT_EQ(0u, Board().TxReadyForFrameAccurate(2, 1)) << "type 2 is not offered";

  ASSERT_EQ(ZEPERR_NOERROR, Board().SetBufferFilling(nullptr, 0, 1, 0x1234, 1)) << ErrorText();
  EXPECT_NE(ZEPERR_NOERROR, Board().SetBufferFilling(nullptr, 7, 1, 0x99, 0)) << "no partial buffers of type 7";
  uint32_t Reports_UL = 0;
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [&](SimState_NS::SimStreamDevice &D_X) {
    for (const auto &Filling_X : D_X.pTxFilling_X[1]) {
      if (Filling_X.Reports_UL == 0)
        continue;
      Reports_UL += Filling_X.Reports_UL;
      EXPECT_EQ(0x1234u, Filling_X.Filling_UL);
      EXPECT_EQ(1u, Filling_X.Last_UL);
    }
  }));
  EXPECT_EQ(1u, Reports_UL);
}

// A refused driver property: the error text carries the converted error, the
// same one the call answers.
TEST_F(BrennATxTest, RefusedTransmitPropertiesReportTheConvertedError) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  Trelvane::Dbg::ClearErrorMessage();
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_DRIVER_PROPERTY, 0, SkelDrvProtocol_NS::DRV_STS_FAILED, 1));
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, Board().FillTXDriverProperties(1, 0, 0xFFFFFFFF, 0, 0, 0, 0, 1));
  SimControl_NS::ClearFaults();
  EXPECT_NE(std::string::npos,
            ErrorText().find("Call to GetBrennADrvIF()->FillTxDriverProperties fails (00000002h)\n"))
      << ErrorText();
}

} // namespace brenna_tx_test
