// The HDMI side of simulated QuarlG boards through the public calls: signal
// detection, capture of a plugged signal with its audio, the E-EDID and its
// busy memory, infoframes sent and received, and the start records.

#include "platforms/QuarlG/QuarlGTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Boards/QuarlG/QuarlGDvBoard.h"
#include "core/Dv/DvStream.h"
#include "core/Slot/DmaSlotQueue.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDvDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/control/SimDvControl.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/QuarlG/SimQuarlG.h"
#include "support/StderrCapture.h"
#include "support/UserParamQueue.h"

#include <cstring>
#include <string>
#include <vector>

using namespace SimQuarlG_NS;
using namespace SimBoardStore_NS;

namespace {

constexpr uint64_t FRAME_NS = 16666667;

// A captured 1080p60 RGB 32-bit slot holds one whole frame of the input's
// counter pattern and the 800 stereo samples of that frame, intact.
void ExpectFrameWithAudio(void *Slot, uint64_t *pFrame_ULL) {
  uint8_t *pVideo_UB = nullptr, *pAudio_UB = nullptr;
  uint32_t VideoSize_UL = 0, AudioSize_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_VIDEO, &pVideo_UB, &VideoSize_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_DV_BT_AUDIO, &pAudio_UB, &AudioSize_UL));
  ASSERT_EQ(1920u * 1080u * 4u, VideoSize_UL);
  uint32_t First_UL = 0, Last_UL = 0;
  std::memcpy(&First_UL, pVideo_UB, 4);
  std::memcpy(&Last_UL, pVideo_UB + VideoSize_UL - 4, 4);
  const uint64_t Frame_ULL = *pFrame_ULL = First_UL / 0x01000193u;
  EXPECT_EQ(SimState_NS::PatternWord(Frame_ULL, 0), First_UL);
  EXPECT_EQ(SimState_NS::PatternWord(Frame_ULL, VideoSize_UL / 4 - 1), Last_UL);
  ASSERT_EQ(2u * 800u * 4u, AudioSize_UL);
  std::vector<uint32_t> Samples_UL(AudioSize_UL / 4);
  std::memcpy(Samples_UL.data(), pAudio_UB, AudioSize_UL);
  for (uint32_t i = 0; i < Samples_UL.size(); ++i)
    ASSERT_EQ(HdmiAudioSample(Frame_ULL, i), Samples_UL[i]) << i;
}

class QuarlGHdmiTest : public QuarlGTest {
protected:
  void OpenHdmiBoard() {
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=99"));
    ASSERT_NO_FATAL_FAILURE(Plug(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
  static void Plug(uint32_t Input_UL) {
    ASSERT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimDvController &Dv_X) {
      PlugHdmiInput(Dv_X.pInput_X[0], Input_UL);
    }));
  }
};

} // namespace

// A board that does not tell its on-board memory size (the driver refuses
// its property, or reports none) would get every buffer laid out from 0,
// over one another: the start answers the failure with its text and the
// input stays stopped; told the size again, it starts.
TEST_F(QuarlGHdmiTest, WithoutItsMemorySizeAnInputDoesNotStart) {
  constexpr uint32_t PROPERTY_MEMORY_SIZE = 373;
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Rx, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz)) << ErrorText();
  // The driver property requests of a start before its size read.
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  int Before_i = -1, Count_i = 0;
  for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog())
    if (E_X.Code_UL == SkelDrvProtocol_NS::IOCTL_DRIVER_PROPERTY) {
      if (Before_i == -1 && E_X.pWord_UL[1] == SkelDrvProtocol_NS::DRVPROP_OP_GET &&
          E_X.pWord_UL[2] == PROPERTY_MEMORY_SIZE)
        Before_i = Count_i;
      ++Count_i;
    }
  ASSERT_NE(-1, Before_i) << "the start reads the memory size";
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  uint32_t Size_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), PROPERTY_MEMORY_SIZE, &Size_UL));
  for (const bool Refused_B : {true, false}) {
    SCOPED_TRACE(Refused_B ? "the size refused" : "no size");
    if (Refused_B) {
      ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_DRIVER_PROPERTY, 0,
                                             SkelDrvProtocol_NS::DRV_STS_IO_ERROR, 1, Node(), Before_i));
    } else {
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), PROPERTY_MEMORY_SIZE, 0));
    }
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_NE(ZEPERR_NOERROR, ZEP_StartStream(Rx));
    SimControl_NS::ClearFaults();
    EXPECT_NE(std::string::npos, ErrorText().find("Unknown on-board memory size")) << ErrorText();
    EXPECT_EQ(0u, Shadow(CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_RX_CMD_0));
    EXPECT_EQ(0u, Shadow(2) & 0xA);
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), PROPERTY_MEMORY_SIZE, Size_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  }
}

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
    uint64_t Frame_ULL = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectFrameWithAudio(Slot, &Frame_ULL));
    if (n > 0) {
      EXPECT_EQ(Previous_ULL + 1, Frame_ULL);
    }
    Previous_ULL = Frame_ULL;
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

namespace {

DV_TX_START_PARAM TxRequest(uint32_t Format_UL, uint32_t Width_UL, uint32_t Height_UL, uint32_t Llm_UL) {
  DV_TX_START_PARAM R_X{};
  R_X.DataFormat_E = Format_UL;
  R_X.Timing_X.Hact = Width_UL;
  R_X.Timing_X.Vact = Height_UL;
  R_X.Timing_X.Vfreq = 60;
  R_X.LowLatencyMode_E = Llm_UL;
  R_X.CableColorEncoding_E = CORE_CE_YUV_709;
  R_X.VideoProcessing_B = 1;
  return R_X;
}

} // namespace

TEST_F(QuarlGHdmiTest, StartRecordsFollowTheBoardsRules) {
  CQuarlGDvBoard Dv_X(nullptr);
  // Format 28 (4:2:2 10-bit unpadded) takes the padded buffer size: x16/15,
  // after the low-latency division.
  const uint32_t Frame_UL = Core_TranslatePixelsToSize(CORE_DF_YUV422_10_BE, 1920 * 1080);
  for (uint32_t Llm_UL : {0u, 2u}) {
    SCOPED_TRACE(Llm_UL);
    _DV_TX_CHANNEL_START_PARAM Record_X{};
    ASSERT_EQ(1, Dv_X.ConvertTxParamsForDrvIF(0, TxRequest(CORE_DF_YUV422_10_BE, 1920, 1080, Llm_UL), &Record_X));
    EXPECT_EQ((Frame_UL / (Llm_UL ? 4 : 1)) * 16 / 15, Record_X.BufferSize_UL);
    EXPECT_EQ(1u, Record_X.NoPaddingBigEndian_UL);
  }
  _DV_TX_CHANNEL_START_PARAM Rgb_X{};
  ASSERT_EQ(1, Dv_X.ConvertTxParamsForDrvIF(0, TxRequest(CORE_DF_RGB_32, 1920, 1080, 0), &Rgb_X));
  EXPECT_EQ(1920u * 1080u * 4u, Rgb_X.BufferSize_UL);
  EXPECT_EQ(0u, Rgb_X.NoPaddingBigEndian_UL);
  EXPECT_EQ(0, Dv_X.ConvertTxParamsForDrvIF(0, TxRequest(CORE_DF_YUV422_10, 1920, 1080, 0), nullptr));

  // An interlaced output: porches from the frame, field rate doubled.
  DV_TX_START_PARAM I_X = TxRequest(CORE_DF_YUV422_8, 1920, 1080, 0);
  I_X.Timing_X = {74.25, 30, 2200, 1920, 88, 44, 1125, 1080, 2, 5, 1, 1, 1, 0, 0};
  _DV_TX_GET_CHANNEL_CONFIG Config_X{};
  ASSERT_EQ(1, Dv_X.ConvertTxParamsForChannelConfig(0, &I_X, &Config_X));
  EXPECT_EQ(15u, Config_X.VerticalBackPorch_UW);
  EXPECT_EQ(60u, Config_X.FrameRate_UB);
  EXPECT_EQ(0u, Config_X.Progressive_UB);
  EXPECT_EQ(148u, Config_X.HorizontalBackPorch_UW);
  EXPECT_EQ(74250u, Config_X.PixelClockKHz_UL);
  I_X.Timing_X.Interlaced = 0;
  ASSERT_EQ(1, Dv_X.ConvertTxParamsForChannelConfig(0, &I_X, &Config_X));
  EXPECT_EQ(38u, Config_X.VerticalBackPorch_UW);
  EXPECT_EQ(30u, Config_X.FrameRate_UB);
  // The encoding flag.
  for (uint32_t Encoding_UL : {0u, 1u}) {
    I_X.CableColorEncoding_E = Encoding_UL;
    ASSERT_EQ(1, Dv_X.ConvertTxParamsForChannelConfig(0, &I_X, &Config_X));
    EXPECT_EQ(Encoding_UL, Config_X.ColorEncoding_UB);
  }
  EXPECT_EQ(0, Dv_X.ConvertTxParamsForChannelConfig(0, nullptr, &Config_X));

  // An RX request in a format without a colour space: every field written,
  // the conversion refused.
  DV_RX_START_PARAM Rx_X{};
  Rx_X.DataFormat_E = CORE_DF_INVALID;
  Rx_X.Timing_X.Hact = 1920;
  Rx_X.Timing_X.Vact = 1080;
  Rx_X.Timing_X.Vfreq = 60;
  Rx_X.FrameDecimationNumerator_UB = 1;
  _DV_RX_CHANNEL_START_PARAM RxRecord_X;
  std::memset(&RxRecord_X, 0xEE, sizeof(RxRecord_X));
  EXPECT_EQ(0, Dv_X.ConvertRxParamsForDrvIF(0, Rx_X, &RxRecord_X));
  EXPECT_EQ(1u, RxRecord_X.ChannelEnable_UL);
  EXPECT_EQ(0u, RxRecord_X.Padding_UL);
  EXPECT_EQ(uint32_t(CORE_CS_UNKNOWN), RxRecord_X.ColorSpace_UL);
  EXPECT_EQ(1920u, RxRecord_X.SetStatus_X.Value1_UL);
  EXPECT_EQ(1080u, RxRecord_X.SetStatus_X.Value2_UL);
  EXPECT_EQ(60u, RxRecord_X.SetStatus_X.Value0_UB);
  EXPECT_EQ(1u, RxRecord_X.DecimationNumerator_UB);
}

TEST_F(QuarlGHdmiTest, TheReceiveCombinationsAreOneTable) {
  enum : uint32_t { RGB = CORE_CS_RGB, YUV = CORE_CS_YUV, ICTCP = CORE_CS_ICTCP };
  struct ROW {
    uint32_t Sampling_UL, Depth_UL, Space_UL, Padding_UL;
    int Accepted_i;
  };
  const ROW ROWS[] = {
      {CORE_SAMPLING_444, CORE_BPC_8, RGB, 0, 1},    {CORE_SAMPLING_444, CORE_BPC_8, ICTCP, 0, 1},
      {CORE_SAMPLING_4444, CORE_BPC_8, YUV, 0, 1},   {CORE_SAMPLING_422, CORE_BPC_8, YUV, 0, 1},
      {CORE_SAMPLING_422, CORE_BPC_8, ICTCP, 0, 1},  {CORE_SAMPLING_422, CORE_BPC_8, RGB, 0, 0},
      {CORE_SAMPLING_420, CORE_BPC_8, YUV, 0, 1},    {CORE_SAMPLING_420, CORE_BPC_8, ICTCP, 0, 0},
      {CORE_SAMPLING_422, CORE_BPC_10, YUV, 0, 1},   {CORE_SAMPLING_422, CORE_BPC_10, ICTCP, 0, 1},
      {CORE_SAMPLING_422, CORE_BPC_10, RGB, 0, 0},   {CORE_SAMPLING_4444, CORE_BPC_16, RGB, 0, 1},
      {CORE_SAMPLING_422, CORE_BPC_16, YUV, 0, 1},   {CORE_SAMPLING_422, CORE_BPC_16, RGB, 0, 0},
      {CORE_SAMPLING_444, CORE_BPC_10, YUV, 0, 1},   {CORE_SAMPLING_444, CORE_BPC_10, RGB, 0, 1},
      {CORE_SAMPLING_444, CORE_BPC_10, ICTCP, 0, 0}, {CORE_SAMPLING_4224, CORE_BPC_8, YUV, 0, 0},
      {CORE_SAMPLING_420, CORE_BPC_10, YUV, 0, 0},   {CORE_SAMPLING_444, CORE_BPC_8, RGB, 64, 0},
  };
  for (const ROW &R_X : ROWS) {
    SCOPED_TRACE(::testing::Message() << R_X.Sampling_UL << "/" << R_X.Depth_UL << "/" << R_X.Space_UL << "/"
                                      << R_X.Padding_UL);
    Trelvane::Dbg::ClearErrorMessage();
    _DV_RX_CHANNEL_START_PARAM Record_X{};
    Record_X.ColorSampling_UL = R_X.Sampling_UL;
    Record_X.ColorDepth_UL = R_X.Depth_UL;
    Record_X.ColorSpace_UL = R_X.Space_UL;
    Record_X.Padding_UL = R_X.Padding_UL;
    EXPECT_EQ(R_X.Accepted_i, CQuarlGDvBoard::RxParamsAreConsistent(Record_X));
    EXPECT_EQ(R_X.Accepted_i == 0, ErrorText().find("Unsupported combination") != std::string::npos);
  }
  // Output 3 takes only 1280x800 progressive 60 Hz 8-bit RGB.
  _DV_TX_CHANNEL_START_PARAM Tx_X{};
  Tx_X.ColorSpace_UL = CORE_CS_RGB;
  Tx_X.ColorDepth_UL = CORE_BPC_8;
  Tx_X.ColorSampling_UL = CORE_SAMPLING_4444;
  Tx_X.DataFormat_UL = CORE_DF_RGB_32;
  Tx_X.Timing_X.Hact = 1280;
  Tx_X.Timing_X.Vact = 800;
  Tx_X.Timing_X.Vfreq = 60;
  EXPECT_EQ(1, CQuarlGDvBoard::TxParamsAreConsistent(Tx_X, 3));
  Tx_X.Timing_X.Vfreq = 50;
  EXPECT_EQ(0, CQuarlGDvBoard::TxParamsAreConsistent(Tx_X, 3));
  EXPECT_EQ(1, CQuarlGDvBoard::TxParamsAreConsistent(Tx_X, 2));
}

TEST_F(QuarlGHdmiTest, InfoframeRecordsCarryTheirChecksumsAndTheHdrBytes) {
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X;
  std::memset(&Avi_X, 0, sizeof(Avi_X));
  _DV_HDMI_AVI_INFOFRAME AviRecord_X;
  CQuarlGDvBoard::BuildAviRecord(2, Avi_X, &AviRecord_X);
  EXPECT_EQ(0x6F, AviRecord_X.Checksum_UC);
  EXPECT_EQ(2, AviRecord_X.Header_X.Channel_UC);
  EXPECT_EQ(0x82, AviRecord_X.Header_X.Type_UC);
  EXPECT_EQ(0x0D, AviRecord_X.Header_X.Length_UC);

  const uint8_t pVs_UB[6] = {0x03, 0x0C, 0x00, 0, 0, 0};
  _ZEP_DV_HDMI_VS_INFOFRAME Vs_X;
  std::memcpy(&Vs_X, pVs_UB, sizeof(Vs_X));
  DV_HDMI_VS_INFOFRAME VsRecord_X;
  CQuarlGDvBoard::BuildVsRecord(0, Vs_X, &VsRecord_X);
  EXPECT_EQ(0x68, VsRecord_X.Checksum_UC);
  EXPECT_EQ(0x81, VsRecord_X.Header_X.Type_UC);

  // Sent: bytes 0 and 1 follow the fixed type; byte 2 splits into EOTF and
  // descriptor.
  uint8_t pHdr_UB[27];
  for (uint32_t i = 0; i < sizeof(pHdr_UB); ++i)
    pHdr_UB[i] = static_cast<uint8_t>(0x40 + i);
  pHdr_UB[0] = 0x01;
  pHdr_UB[1] = 0x1A;
  pHdr_UB[2] = 0x1A;
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X;
  std::memcpy(&Hdr_X, pHdr_UB, sizeof(Hdr_X));
  DV_HDMI_HDR_INFOFRAME HdrRecord_X;
  CQuarlGDvBoard::BuildHdrRecord(1, Hdr_X, &HdrRecord_X);
  EXPECT_EQ(0x87, HdrRecord_X.Header_X.Type_UC);
  EXPECT_EQ(0x01, HdrRecord_X.Header_X.Version_UC);
  EXPECT_EQ(0x1A, HdrRecord_X.Header_X.Length_UC);
  EXPECT_EQ(2, HdrRecord_X.Eotf_UC);
  EXPECT_EQ(3, HdrRecord_X.Descriptor_UC);
  EXPECT_EQ(0, std::memcmp(HdrRecord_X.Metadata_UC, pHdr_UB + 3, 24));
  // Received: the type and version bytes come back in bytes 0 and 1; bits
  // 6-7 of the caller's byte 2 stay.
  _ZEP_DV_HDMI_HDR_INFOFRAME Read_X;
  uint8_t pRead_UB[27] = {};
  pRead_UB[2] = 0xC0;
  std::memcpy(&Read_X, pRead_UB, sizeof(Read_X));
  CQuarlGDvBoard::UnpackHdrRecord(HdrRecord_X, &Read_X);
  std::memcpy(pRead_UB, &Read_X, sizeof(Read_X));
  EXPECT_EQ(0x87, pRead_UB[0]);
  EXPECT_EQ(0x01, pRead_UB[1]);
  EXPECT_EQ(0xC0 | 0x1A, pRead_UB[2]);
  EXPECT_EQ(0, std::memcmp(pRead_UB + 3, pHdr_UB + 3, 24));
}

TEST_F(QuarlGHdmiTest, AnEdidLoadOrReadOfABusyMemoryTimesOut) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  uint8_t pEdid_UB[256];
  uint32_t Size_UL = sizeof(pEdid_UB);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetEEDID(ZEP_DV_EEDID_HDMI_KAVRA_HMI_FRL5, pEdid_UB, Size_UL)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LoadEEDID(Rx, pEdid_UB, sizeof(pEdid_UB))) << ErrorText();
  uint8_t pRead_UB[512] = {};
  uint32_t ReadSize_UL = sizeof(pRead_UB);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX0, pRead_UB, &ReadSize_UL)) << ErrorText();
  EXPECT_EQ(0, std::memcmp(pEdid_UB, pRead_UB, sizeof(pEdid_UB)));

  // Hot plug of the input, through the controller.
  for (uint32_t State_UL : {uint32_t(ZEP_DV_HPDSTATE_DISABLE), uint32_t(ZEP_DV_HPDSTATE_ENABLE)}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetHPDStateEx(mBoard, ZEP_ST_RX0, static_cast<ZEP_DV_HPDSTATE>(State_UL))) << ErrorText();
    uint32_t Hpd_UL = 0xEE;
    ASSERT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimDvController &Dv_X) { Hpd_UL = Dv_X.pInput_X[0].Hpd_UL; }));
    EXPECT_EQ(State_UL == ZEP_DV_HPDSTATE_ENABLE ? 1u : 0u, Hpd_UL);
  }

  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, EDID_BUSY_STORE, 1));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_LoadEEDID(Rx, pEdid_UB, sizeof(pEdid_UB)));
  EXPECT_NE(std::string::npos, ErrorText().find("Dv_Rx_WriteEdid: E-EDID PROM is busy (00000009h)")) << ErrorText();
  // A read of the busy memory is a time-out too, not a plain failure.
  Trelvane::Dbg::ClearErrorMessage();
  ReadSize_UL = sizeof(pRead_UB);
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX0, pRead_UB, &ReadSize_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("Dv_Rx_ReadEdid: E-EDID PROM is busy (00000009h)")) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlGHdmiTest, EdidPresetsByModelAndInput) {
  struct ROW {
    const char *pBoards_c;
    uint32_t Mode_UL, Stream_UL;
    bool Found_B;
    uint32_t Preset_UL;
  };
  const ROW ROWS[] = {
      {"quarlg:model=99", ZEP_DV_MODE_HDMI, ZEP_ST_RX0, true, ZEP_DV_EEDID_HDMI_KAVRA_HMI_FRL5},
      {"quarlg:model=99", ZEP_DV_MODE_HDMI, ZEP_ST_RX1, true, ZEP_DV_EEDID_HDMI_KAVRA_HMI_FRL3},
      {"quarlg:model=99", ZEP_DV_MODE_HDMI, ZEP_ST_RX2, true, ZEP_DV_EEDID_HDMI_KAVRA_HMI},
      {"quarlg:model=99", ZEP_DV_MODE_HDMI, ZEP_ST_TX0, false, 0},
      {"quarlg:model=99", ZEP_DV_MODE_DVI_D, ZEP_ST_TX0, true, ZEP_DV_EEDID_DVID_12GxC_HMI},
      {"quarlg:model=99", ZEP_DV_MODE_DISPLAYPORT, ZEP_ST_RX0, false, 0},
      {"quarlg:model=96", ZEP_DV_MODE_HDMI, ZEP_ST_RX1, true, ZEP_DV_EEDID_HDMI_KAVRA_HMI},
  };
  for (const ROW &R_X : ROWS) {
    SCOPED_TRACE(::testing::Message() << R_X.pBoards_c << " " << R_X.Mode_UL << " " << R_X.Stream_UL);
    ASSERT_NO_FATAL_FAILURE(UseSet(R_X.pBoards_c));
    auto pBoard = std::make_unique<CQuarlGBoard>(BoardDescription{});
    ASSERT_EQ(ZEPERR_NOERROR, pBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
    ASSERT_NE(nullptr, pBoard->GetDvBrd());
    uint32_t Preset_UL = 0xEE;
    EXPECT_EQ(R_X.Found_B, pBoard->GetDvBrd()->DV_GetEdidPreset(R_X.Mode_UL, R_X.Stream_UL, &Preset_UL));
    EXPECT_EQ(R_X.Found_B ? R_X.Preset_UL : 0xEEu, Preset_UL);
    EXPECT_FALSE(pBoard->GetDvBrd()->DV_GetEdidPreset(R_X.Mode_UL, R_X.Stream_UL, nullptr));
    pBoard->CloseBoard();
  }
}

// The board has no transmit buffer-size register: a start and a stop write
// the command word and latch it, and nothing at the size's index. The HDMI
// output is channel 1 of the SDI boards with HDMI, their DV index 0.
TEST_F(QuarlGHdmiTest, TransmitStartAndStopWithoutABufferSizeRegister) {
  constexpr uint8_t OUTPUT = 1;
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=96:rx=2:tx=2"));
  auto pBoard = std::make_unique<CQuarlGBoard>(BoardDescription{});
  ASSERT_EQ(ZEPERR_NOERROR, pBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  ITxDvBrd *pTx_X = pBoard->GetTXDvBrd();
  ASSERT_NE(nullptr, pTx_X);
  DV_TX_START_PARAM R_X = TxRequest(CORE_DF_RGB_32, 1920, 1080, 0);
  R_X.CableColorEncoding_E = CORE_CE_RGB_FULL;
  R_X.Preload_UL = 1;
  ASSERT_EQ(ZEPERR_NOERROR, pTx_X->DV_TxStart(OUTPUT, &R_X)) << ErrorText();
  EXPECT_EQ(0x7u | 0x20u | 6u << 6, Shadow(CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_TX_CMD_0));
  EXPECT_EQ(0xA0u, Shadow(4) & 0xA0);
  EXPECT_EQ(ZEPERR_NOERROR, pTx_X->DV_TxEngagePreload(OUTPUT));
  EXPECT_EQ(ZEPERR_NOERROR, pTx_X->DV_TxStop(OUTPUT)) << ErrorText();
  EXPECT_EQ(0u, Shadow(CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_TX_CMD_0));
  EXPECT_EQ(0u, Shadow(4) & 0xA0);
  // A format the output cannot send: nothing reaches the board.
  R_X.DataFormat_E = CORE_DF_YUV422_16;
  EXPECT_EQ(ZEPERR_BADARG, pTx_X->DV_TxStart(OUTPUT, &R_X));
  EXPECT_EQ(0u, Shadow(CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_TX_CMD_0));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, pTx_X->DV_TxStart(OUTPUT, nullptr));
  pBoard->CloseBoard();
}

// In data-block low latency an input's slot reads how far the board has
// written each data type of its buffer; the request names the buffer and a
// selector of channel and type.
TEST_F(QuarlGHdmiTest, DataBlockFillingOfAnInput) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Rx, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_32));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockNs(4 * FRAME_NS);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  // A data block holds a whole frame: the first field.
  int32_t Parity_i = -1;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << ErrorText();
  EXPECT_EQ(0, Parity_i);
  struct ROW {
    uint32_t BufferType_UL, Selector_UL, Filling_UL;
  };
  const ROW pRow_X[] = {{ZEP_DV_BT_VIDEO, 0, 1920u * 1080u * 4u}, {ZEP_DV_BT_AUDIO, 3, 2u * 800u * 4u}};
  for (const ROW &R : pRow_X) {
    SCOPED_TRACE(R.BufferType_UL);
    SimControl_NS::ClearRequestLog();
    uint32_t Filling_UL = 0;
    int32_t Full_i = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSoftwareBufferFilling(Slot, R.BufferType_UL, &Filling_UL, &Full_i))
        << ErrorText();
    EXPECT_EQ(R.Filling_UL, Filling_UL);
    EXPECT_EQ(1, Full_i);
    std::vector<SimControl_NS::CSimRequestLogEntry> Log_X = SimControl_NS::RequestLog();
    ASSERT_EQ(1u, SimControl_NS::CountRequests(SkelDrvProtocol_NS::IOCTL_GET_BUFFER_FILLING));
    for (const SimControl_NS::CSimRequestLogEntry &E : Log_X)
      if (E.Code_UL == SkelDrvProtocol_NS::IOCTL_GET_BUFFER_FILLING) {
        EXPECT_EQ(0u, E.pWord_UL[1]);
        EXPECT_EQ(200u, E.pWord_UL[2]);
        EXPECT_EQ(R.Selector_UL, E.pWord_UL[3]);
      }
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// An input slot's parity follows its sub-frame: in field mode (two
// sub-frames a frame) the first is the first field, the second the second;
// a slot that holds a whole frame (the data block, one sub-frame a frame) is
// a first field.
TEST_F(QuarlGHdmiTest, SlotParityFollowsTheSubFramesOfAFrame) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard());
  struct ROW {
    const char *pName_c;
    uint32_t Property_UL, Value_UL, Count_UL;
    int32_t pParityOfIndex_i[2];
  };
  const ROW pRow_X[] = {{"data block", ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK, 1, {0, -1}},
                        {"field mode", ZEP_CORE_SP_FIELD_MODE, 1, 2, {0, 1}}};
  for (const ROW &R : pRow_X) {
    SCOPED_TRACE(R.pName_c);
    void *Rx = OpenStream(ZEP_ST_RX0, ZEP_DV_STPROC_JOINED);
    ASSERT_NE(nullptr, Rx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Rx, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_32));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, R.Property_UL, R.Value_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
    SimControl_NS::AdvanceClockNs(4 * FRAME_NS);
    // Consecutive slots walk through every sub-frame of a frame in turn.
    uint32_t Previous_UL = 0;
    for (uint32_t n = 0; n < 2 * R.Count_UL; ++n) {
      SCOPED_TRACE(n);
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
      uint32_t Index_UL = 99, Count_UL = 0;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Index_UL, &Count_UL)) << ErrorText();
      EXPECT_EQ(R.Count_UL, Count_UL);
      if (n > 0) {
        EXPECT_EQ((Previous_UL + 1) % R.Count_UL, Index_UL);
      }
      Previous_UL = Index_UL;
      int32_t Parity_i = -1;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << ErrorText();
      ASSERT_LT(Index_UL, R.Count_UL);
      EXPECT_EQ(R.pParityOfIndex_i[Index_UL], Parity_i);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

// The sub-interface refuses what has no selector before asking the kernel,
// reaches the second input's selectors, and keeps the caller's slot
// identifier when it refreshes the buffer record.
TEST_F(QuarlGHdmiTest, FillingRequestsOfTheSubInterface) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard());
  CQuarlGBoard *pBoard_X = dynamic_cast<CQuarlGBoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard_X);
  CQuarlGDrvIF_NS::CQuarlGDvDrvIF *pDv_X = pBoard_X->GetQuarlGDrvIF()->GetQuarlGDvDrvIF();
  ASSERT_NE(nullptr, pDv_X);
  uint32_t Filling_UL = 0x5A5A;
  SkelDrvProtocol_NS::_BUFFER_INFO Info_X{};
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_BAD_ARG, pDv_X->GetBufferFilling(0, 0, 1, nullptr, &Info_X));
  EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_BAD_ARG, pDv_X->GetBufferFilling(6, 0, 1, &Filling_UL, &Info_X));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(SkelDrvProtocol_NS::IOCTL_GET_BUFFER_FILLING));
  // No such buffer: the kernel's refusal, outputs untouched.
  Info_X.SlotId_UL = 0x77;
  EXPECT_NE(SkelDrvProtocol_NS::DRV_STS_SUCCESS, pDv_X->GetBufferFilling(5, 1, 0x4321, &Filling_UL, &Info_X));
  EXPECT_EQ(0x5A5Au, Filling_UL);
  EXPECT_EQ(0x77u, Info_X.SlotId_UL);
  std::vector<SimControl_NS::CSimRequestLogEntry> Log_X = SimControl_NS::RequestLog();
  ASSERT_FALSE(Log_X.empty());
  EXPECT_EQ(SkelDrvProtocol_NS::IOCTL_GET_BUFFER_FILLING, Log_X.back().Code_UL);
  EXPECT_EQ(0x4321u, Log_X.back().pWord_UL[0]);
  EXPECT_EQ(9u + 2u, Log_X.back().pWord_UL[3]); // planar V of input 1
}

// The kept data types go to user word 0: video stands for the picture and
// its planes (0x39), blanking data 0x2, thumbnails 0x4; a refusal is
// reported with its status and an empty line.
TEST_F(QuarlGHdmiTest, EnabledDataTypesOfTheQueue) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard());
  CQuarlGDvBoard *pDv_X = BoardAs<CQuarlGBoard>().GetQuarlGDvBoard();
  ASSERT_NE(nullptr, pDv_X);
  UserParamQueue Queue_X;
  for (const std::pair<uint32_t, uint32_t> &C_X : std::vector<std::pair<uint32_t, uint32_t>>{
           {0x3, 0x3B}, {0x1, 0x39}, {0x4, 0x4}, {0x7, 0x3F}, {0x0, 0x0}}) {
    EXPECT_EQ(ZEPERR_NOERROR, pDv_X->DV_SetEnabledDataType(&Queue_X, C_X.first));
    EXPECT_EQ(C_X.second, Queue_X.Params_UL[0]) << C_X.first;
  }
  EXPECT_EQ(ZEPERR_NOERROR, pDv_X->DV_SetEnabledDataType(nullptr, 0x3));
  Queue_X.Refuse_UL = SkelDrvProtocol_NS::DRV_STS_BAD_ARG;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(BoardAs<CQuarlGBoard>().DrvSts2ZEPErr(SkelDrvProtocol_NS::DRV_STS_BAD_ARG),
            pDv_X->DV_SetEnabledDataType(&Queue_X, 0x1));
  const std::string Text = ErrorText();
  EXPECT_NE(std::string::npos, Text.find("CBufferQueue::SetUserData fails (00000003h)\n\n")) << Text;
}

// The receive channel status: entry 0 (locked) on every model, entries 1 to
// 3 from the status register on the HDMI-only model only (the others keep
// what the caller put there); an input past the four has no register. The
// genlock status is bit 14 of the global status; the receiver has no shift.
TEST_F(QuarlGHdmiTest, ChannelStatusGenlockStatusAndShiftOfTheCompanion) {
  struct CASE {
    const char *pBoards_c;
    bool HdmiOnly_B;
  };
  for (const CASE &C_X : {CASE{"quarlg:model=99", true}, CASE{"quarlg:model=96", false}}) {
    SCOPED_TRACE(C_X.pBoards_c);
    ASSERT_NO_FATAL_FAILURE(UseSet(C_X.pBoards_c));
    ASSERT_NO_FATAL_FAILURE(Plug(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    CQuarlGDvBoard *pDv_X = BoardAs<CQuarlGBoard>().GetQuarlGDvBoard();
    ASSERT_NE(nullptr, pDv_X);
    DV_RX_CHANNEL_STATUS Status_X{};
    for (DV_RX_CHANNEL_STATUS_ITEM &Item_X : Status_X.pItem_X)
      Item_X = {7, 9, {}};
    ASSERT_EQ(ZEPERR_NOERROR, pDv_X->DV_RxGetChannelStatus(0, &Status_X));
    EXPECT_EQ(1u, Status_X.pItem_X[0].Value_UL);
    EXPECT_EQ(1u, Status_X.pItem_X[0].Valid_UB);
    // Locked input, bits 31, 6 and 7 clear: entry 2 (not bit 6) is set.
    const uint32_t pExpected_UL[4] = {1, 0, 1, 0};
    for (uint32_t k = 1; k < 4; ++k) {
      EXPECT_EQ(C_X.HdmiOnly_B ? pExpected_UL[k] : 7u, Status_X.pItem_X[k].Value_UL) << k;
      EXPECT_EQ(C_X.HdmiOnly_B ? 1u : 9u, Status_X.pItem_X[k].Valid_UB) << k;
    }
    EXPECT_EQ(0u, pDv_X->GetRxStatusReg(4));
    EXPECT_EQ(uint32_t(ZEPERR_NOTSUPPORTED), pDv_X->DV_RxShift(0, 1, 1));
    EXPECT_NE(std::string::npos, ErrorText().find("RX shift not supported on ")) << ErrorText();
    int32_t Locked_i = -1;
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDPOINTER), pDv_X->DV_DetectGnlkSts(nullptr));
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0, Register(1, 0) & ~0x4000u));
    ASSERT_EQ(ZEPERR_NOERROR, pDv_X->DV_DetectGnlkSts(&Locked_i));
    EXPECT_EQ(0, Locked_i);
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0, Register(1, 0) | 0x4000u));
    ASSERT_EQ(ZEPERR_NOERROR, pDv_X->DV_DetectGnlkSts(&Locked_i));
    EXPECT_EQ(1, Locked_i);
    CloseBoard();
  }
}

// Switching data types of a running input: mask 0x5 sets the video enable
// (0x4) and then the thumbnail enable (0x20) of the input's command shadow
// register; disabling clears them in the same order.
TEST_F(QuarlGHdmiTest, DataTypesOfAnInputSwitchTheirCommandBitsInOrder) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard());
  CQuarlGDvBoard *pDv_X = BoardAs<CQuarlGBoard>().GetQuarlGDvBoard();
  ASSERT_NE(nullptr, pDv_X);
  using namespace SkelDrvProtocol_NS;
  for (const bool Enable_B : {true, false}) {
    SCOPED_TRACE(Enable_B ? "enable" : "disable");
    DV_RX_CHANGE_DATA_TYPE_PARAM Param_X{};
    Param_X.DataTypes_UL = 0x5;
    SimControl_NS::ClearRequestLog();
    ASSERT_EQ(ZEPERR_NOERROR, Enable_B ? pDv_X->DV_RxEnableDataType(0, &Param_X)
                                       : pDv_X->DV_RxDisableDataType(0, &Param_X));
    std::vector<uint32_t> Bits_X;
    for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog())
      if (E_X.Code_UL == IOCTL_SHADOW_REGISTER && E_X.pWord_UL[2] == CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_RX_CMD_0) {
        EXPECT_EQ(Enable_B ? uint32_t(SHADOWREG_OP_SET_BITS) : uint32_t(SHADOWREG_OP_CLR_BITS), E_X.pWord_UL[1]);
        Bits_X.push_back(E_X.pWord_UL[3]);
      }
    EXPECT_EQ((std::vector<uint32_t>{0x4, 0x20}), Bits_X);
  }
}

// The HDMI sub-interface serves the channel interfaces of the DV driver
// layer and the parameter-ROM words; its receive start keeps the caller's
// index for the state property (the low-latency mode, four bits) and writes
// its entry and exit lines on a refusal too.
TEST_F(QuarlGHdmiTest, TheSubInterfaceServesTheDvChannelInterfaces) {
  ASSERT_NO_FATAL_FAILURE(OpenHdmiBoard());
  CQuarlGDrvIF_NS::CQuarlGDvDrvIF *pDv_X = BoardAs<CQuarlGBoard>().GetQuarlGDrvIF()->GetQuarlGDvDrvIF();
  ASSERT_NE(nullptr, pDv_X);
  IRxDvDrvIF &Rx_X = *pDv_X;
  ITxDvDrvIF &Tx_X = *pDv_X;
  EXPECT_EQ(512u, Rx_X.Dv_Rx_GetMaxEdidSize());
  EXPECT_EQ(256u, Tx_X.Dv_Tx_GetMaxEdidSize());
  uint8_t Signal_UB = 0;
  uint32_t Mode_UL = 0;
  ASSERT_EQ(0u, Rx_X.Dv_Channel_Rx_GetMode(0, &Signal_UB, &Mode_UL));
  EXPECT_EQ(1u, Signal_UB);
  EXPECT_EQ(1u, Mode_UL);
  // The audio, mode and byte-count operations are reached through the
  // channel interfaces as well: the controller has no audio status to give,
  // every status reads as HDMI, and the byte count lands in word 127 of the
  // buffer record.
  EXPECT_NE(0u, Rx_X.Dv_Channel_Rx_AudioStatus(0, nullptr));
  EXPECT_EQ(1u, Rx_X.Dv_GetDvMode(_DV_RX_GET_CHANNEL_STATUS{}));
  SkelDrvProtocol_NS::_BUFFER_INFO Info_X{};
  ASSERT_EQ(0u, Tx_X.Dv_Channel_Tx_Audio_SetByteCount(0, 6400, &Info_X));
  EXPECT_EQ(6400u, reinterpret_cast<const uint32_t *>(&Info_X)[127]);
  // Parameter-ROM words: the plain form by data type; the mixed-interface
  // form for video only (this model has no video-interface bit and puts the
  // direction at bit 4).
  uint32_t Word_UL = 0xDEAD;
  EXPECT_TRUE(CQuarlGDrvIF_NS::CQuarlGDvDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION_RX, 1, 1, 3, &Word_UL));
  EXPECT_EQ(0x1433u, Word_UL);
  EXPECT_FALSE(CQuarlGDrvIF_NS::CQuarlGDvDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION_RX, 1, 5, 3, &Word_UL));
  EXPECT_EQ(0x1433u, Word_UL);
  EXPECT_TRUE(pDv_X->MixedInterfacesGetParamRomA(CORE_CHANNEL_DIRECTION_TX, 0, 0, 2, &Word_UL));
  EXPECT_EQ(0x32u, Word_UL);
  EXPECT_FALSE(pDv_X->MixedInterfacesGetParamRomA(CORE_CHANNEL_DIRECTION_RX, 0, 1, 2, &Word_UL));
  _DV_RX_CHANNEL_START_PARAM P_X{};
  P_X.LowLatencyMode_UL = 0x12;
  ASSERT_EQ(0u, pDv_X->FillRxDriverProperties(0, P_X));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetChnStatePropertyIdx(1, 0), &Value_UL));
  EXPECT_EQ(0x2u, Value_UL);
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  const uint32_t Status_UL = Rx_X.Dv_Channel_Rx_Start(7, P_X);
  const std::string Trace_s = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(static_cast<uint32_t>(SkelDrvProtocol_NS::DRV_STS_BAD_ARG), Status_UL);
  const size_t Enter_sz = Trace_s.find("--> Entering"), Exit_sz = Trace_s.find("<-- Exiting");
  ASSERT_NE(std::string::npos, Enter_sz) << Trace_s;
  ASSERT_NE(std::string::npos, Exit_sz) << Trace_s;
  EXPECT_LT(Enter_sz, Exit_sz);
  EXPECT_NE(std::string::npos, Trace_s.find("Dv_Channel_Rx_Start")) << Trace_s;
}

// The HDMI-only board's four inputs are receivers of their own: each has
// its channel type, its status register, command word and run bits, and an
// input runs and carries its audio only on its own receiver.
TEST_F(QuarlGHdmiTest, EachOfTheFourInputsIsAReceiverOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=99:rx=4:tx=0"));
  ASSERT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimDvController &Dv_X) {
    PlugHdmiInput(Dv_X.pInput_X[2], SIM_QUARLG_HDMI_1080P60_RGB_AUDIO);
  }));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const uint32_t TYPES[] = {ZEP_CHNTYPE_HDMI_FRL5, ZEP_CHNTYPE_HDMI_FRL3, ZEP_CHNTYPE_HDMI_TMDS, ZEP_CHNTYPE_HDMI_TMDS};
  const uint32_t TYPE_PROPERTIES[] = {ZEP_CORE_BP_RX0_TYPE, ZEP_CORE_BP_RX1_TYPE, ZEP_CORE_BP_RX2_TYPE,
                                      ZEP_CORE_BP_RX3_TYPE};
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(TYPES[k], Property(TYPE_PROPERTIES[k])) << k;
  EXPECT_EQ(0u, Property(ZEP_CORE_BP_NB_TXCHANNELS));
  // Only the plugged input's status register reads locked.
  CQuarlGDvBoard *pDv_X = BoardAs<CQuarlGBoard>().GetQuarlGDvBoard();
  ASSERT_NE(nullptr, pDv_X);
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(k == 2 ? 0x2u : 0u, pDv_X->GetRxStatusReg(k) & 0x2) << k;

  void *Rx = OpenStream(ZEP_ST_RX2, ZEP_DV_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Rx, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_32));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ(0x3u, Shadow(67) & 0x3);
  EXPECT_EQ(0xA00u, Shadow(2));
  EXPECT_EQ(0u, Shadow(CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_RX_CMD_0) | Shadow(66) | Shadow(68));

  SimControl_NS::AdvanceClockNs(4 * FRAME_NS);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  uint64_t Frame_ULL = 0;
  ASSERT_NO_FATAL_FAILURE(ExpectFrameWithAudio(Slot, &Frame_ULL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(0u, Shadow(67));
  EXPECT_EQ(0u, Shadow(2));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));

  // An input without a signal has no mode to detect.
  Rx = OpenStream(ZEP_ST_RX3, ZEP_DV_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  Detected(Rx, ZEP_DV_SP_MODE, ZEPERR_BADINPUTSIGNAL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// On the boards with SDI and HDMI, channel 1 is the HDMI one: its input and
// output are DV index 0 (the shift of the capability word), so their
// starts write the command words of input 0 and output 0 and leave the SDI
// channel's alone.
TEST_F(QuarlGHdmiTest, TheHdmiChannelOfTheSdiBoardsIsChannelOne) {
  for (const char *pBoards_c : {"quarlg:model=96:rx=2:tx=2:loopback=1", "quarlg:model=103:rx=2:tx=2:loopback=1"}) {
    SCOPED_TRACE(pBoards_c);
    ASSERT_NO_FATAL_FAILURE(UseSet(pBoards_c));
    ASSERT_NO_FATAL_FAILURE(Plug(SIM_QUARLG_HDMI_1080P60_RGB_AUDIO));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    EXPECT_EQ(uint32_t(ZEP_CHNTYPE_12GSDI), Property(ZEP_CORE_BP_RX0_TYPE));
    EXPECT_EQ(uint32_t(ZEP_CHNTYPE_12GSDI), Property(ZEP_CORE_BP_TX0_TYPE));
    EXPECT_EQ(uint32_t(ZEP_CHNTYPE_HDMI_TMDS), Property(ZEP_CORE_BP_RX1_TYPE));
    EXPECT_EQ(uint32_t(ZEP_CHNTYPE_HDMI_TMDS), Property(ZEP_CORE_BP_TX1_TYPE));
    void *Streams[2] = {OpenStream(ZEP_ST_RX1, ZEP_DV_STPROC_DISJOINED_VIDEO),
                        OpenStream(ZEP_ST_TX1, ZEP_DV_STPROC_DISJOINED_VIDEO)};
    for (void *Stream : Streams) {
      ASSERT_NE(nullptr, Stream);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetTimingStreamProperties(Stream, ZEP_DV_STD_SMPTE, 1920, 1080, 60, 0))
          << ErrorText();
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Stream)) << ErrorText();
    }
    EXPECT_EQ(0x3u, Shadow(CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_RX_CMD_0) & 0x3);
    EXPECT_EQ(0x7u, Shadow(CQuarlGDrvIF_NS::QUARLG_SHADOW_HDMI_TX_CMD_0) & 0x7);
    EXPECT_EQ(0xA0u, Shadow(2) & 0xA0);
    EXPECT_EQ(0u, Shadow(6) | Shadow(21)); // the SDI transmit and receive commands
    // The stops clear the status of the HDMI channels (1), which the
    // controller reaches as its input and output 0: the SDI channels' (0)
    // stay as they were.
    for (int Rx_i : {0, 1})
      for (uint32_t Channel_UL : {0u, 1u})
        ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), CStreamDrvIF::GetChnStsPropertyIdx(Rx_i, Channel_UL), 0x1));
    for (void *Stream : Streams) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Stream));
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
    }
    for (ZEP_CHANNEL_DIRECTION Direction_E : {ZEP_RX_CHANNEL, ZEP_TX_CHANNEL})
      for (uint32_t Channel_UL : {0u, 1u}) {
        uint32_t Status_UL = 0xFFFFFFFF;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, Direction_E, Channel_UL, ZEP_CORE_CP_STATUS, &Status_UL))
            << ErrorText();
        EXPECT_EQ(Channel_UL == 0 ? 0x1u : 0u, Status_UL & 0x1) << "direction " << Direction_E << ", channel " << Channel_UL;
      }
    CloseBoard();
  }
}
