// A simulated QuarlE through the public calls: the reset's hot-plug lines,
// detection of the plugged inputs with their colorimetry and HDR
// infoframe, capture with audio into a colour-converted buffer, the
// capture formats the hardware refuses, the buffer sizes per packing, and
// linear timecode from the companion card and from the captured frames.

#include "platforms/QuarlE/QuarlETestFixture.h"
#include "platforms/ZoneFlashChecks.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "core/Boards/QuarlE/QuarlEBoard.h"
#include "core/Dv/DvStream.h"
#include "core/Slot/DmaSlotQueue.h"
#include "sim/core/SimStreamState.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <cstring>

using namespace SimQuarlE_NS;
using namespace CQuarlEDrvIF_NS;
using PlatformTest_NS::Detected;

namespace {

constexpr uint32_t FRAME_NS = 16666667;
constexpr uint32_t HOTPLUG_AND_DDC = 3;

} // namespace

TEST_F(QuarlEBoardTest, ResetRaisesHotPlugOnEveryInputUnlessFailSafe) {
  // The two registers the reset copies.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0x08, 0x1234));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0xA0, 0x5678));
  SimControl_NS::ClearRequestLog();
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(HOTPLUG_AND_DDC, Register(LINE_STORE));
  EXPECT_EQ(HOTPLUG_AND_DDC, Register(LINE_STORE + 4));
  // DDC before hot-plug, receiver by receiver.
  EXPECT_EQ(2u, Requests(QUARLE_MB_RX_DDC));
  EXPECT_EQ(2u, Requests(QUARLE_MB_RX_HOTPLUG));
  EXPECT_EQ(0x1234u, Register(0x18));
  EXPECT_EQ(0x5678u, Register(0x100));
  uint32_t Type_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_HDMI20), Type_UL);

  // The application lowers and raises a line.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetHPDState(mBoard, 1, ZEP_DV_HPDSTATE_DISABLE)) << ErrorText();
  EXPECT_EQ(0u, Register(LINE_STORE + 4));
  EXPECT_EQ(HOTPLUG_AND_DDC, Register(LINE_STORE));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetHPDState(mBoard, 1, ZEP_DV_HPDSTATE_ENABLE)) << ErrorText();
  EXPECT_EQ(HOTPLUG_AND_DDC, Register(LINE_STORE + 4));
  ZEP_CloseBoardHandle(mBoard);
  mBoard = nullptr;

  // A board running its fail-safe firmware keeps its lines as they are.
  ZEPI_Destroy_ZephrinHD();
  ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, LINE_STORE, 0));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), SkelDrvProtocol_NS::DRVPROP_FAILSAFE, 1));
  SimControl_NS::ClearRequestLog();
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(0u, Requests(QUARLE_MB_RX_HOTPLUG));
  EXPECT_EQ(0u, Register(LINE_STORE));
}

TEST_F(QuarlEBoardTest, DetectsTheInputsWithTheirColorimetryAndHdr) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  struct Row {
    uint32_t Input_UL, Width_UL, Height_UL, Rate_UL, ClockKHz_UL, TotalHeight_UL, ColorSpace_UL, Hdr_UL;
  };
  const Row ROWS[] = {
      // 148.5 MHz keeps its half megahertz.
      {SIM_QUARLE_1080P60_YUV709, 1920, 1080, 60, 148500, 1125, ZEP_DV_CS_YUV709, 0},
      // RGB of default range at a CE timing is limited range.
      {SIM_QUARLE_1080P60_RGB, 1920, 1080, 60, 148500, 1125, ZEP_DV_CS_RGB_LIMITED, 0},
      {SIM_QUARLE_2160P30_HDR, 3840, 2160, 30, 297000, 2250, ZEP_DV_CS_BT2020_YCBCR, 1},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.Input_UL);
    ASSERT_NO_FATAL_FAILURE(Plug(0, R.Input_UL));
    EXPECT_EQ(uint32_t(ZEP_DV_MODE_HDMI), Detected(Rx, ZEP_DV_SP_MODE));
    EXPECT_EQ(R.Width_UL, Detected(Rx, ZEP_DV_SP_ACTIVE_WIDTH));
    EXPECT_EQ(R.Height_UL, Detected(Rx, ZEP_DV_SP_ACTIVE_HEIGHT));
    EXPECT_EQ(R.Rate_UL, Detected(Rx, ZEP_DV_SP_REFRESH_RATE));
    EXPECT_EQ(R.ClockKHz_UL, Detected(Rx, ZEP_DV_SP_PIXEL_CLOCK));
    EXPECT_EQ(R.TotalHeight_UL, Detected(Rx, ZEP_DV_SP_TOTAL_HEIGHT));
    EXPECT_EQ(R.ColorSpace_UL, Detected(Rx, ZEP_DV_SP_CS));
    uint32_t Hdr_UL = 9;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_DV_SP_HDR_MODE, &Hdr_UL)) << ErrorText();
    EXPECT_EQ(R.Hdr_UL, Hdr_UL);
  }
  // The HDR infoframe of the last input: PQ, static metadata, MaxCLL 1000
  // and MaxFALL 400 in its last four bytes.
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X;
  std::memset(&Hdr_X, 0, sizeof(Hdr_X));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamHDMIHDRInfo(Rx, &Hdr_X)) << ErrorText();
  EXPECT_EQ(1u, Hdr_X.Version + 0u);
  EXPECT_EQ(26u, Hdr_X.Length + 0u);
  EXPECT_EQ(2u, Hdr_X.Eotf + 0u);
  EXPECT_EQ(1000u, Hdr_X.Min_Display_Mastering_Luminance_LSB | Hdr_X.Min_Display_Mastering_Luminance_MSB << 8);
  EXPECT_EQ(400u, Hdr_X.Maximum_Content_Light_Level_LSB | Hdr_X.Maximum_Content_Light_Level_MSB << 8);
  // Without an HDR infoframe there is none to read; unplugged, no signal.
  ASSERT_NO_FATAL_FAILURE(Plug(0, SIM_QUARLE_1080P60_YUV709));
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_GetStreamHDMIHDRInfo(Rx, &Hdr_X));
  ASSERT_NO_FATAL_FAILURE(Plug(0, SIM_QUARLE_UNPLUGGED));
  Detected(Rx, ZEP_DV_SP_MODE, ZEPERR_BADINPUTSIGNAL);
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, ZEP_GetStreamHDMIHDRInfo(Rx, &Hdr_X));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A detection the board processor fails names the board operation that
// asked, whichever step of it failed.
TEST_F(QuarlEBoardTest, DetectionFailuresNameTheBoardOperation) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  ASSERT_NO_FATAL_FAILURE(Plug(0, SIM_QUARLE_1080P60_YUV709));
  // Where the channel status and the AVI infoframe reads of one detection
  // fall among its processor requests.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(1920u, Detected(Rx, ZEP_DV_SP_ACTIVE_WIDTH));
  std::vector<uint32_t> Commands;
  for (const auto &Entry_X : SimControl_NS::RequestLog())
    if (Entry_X.Code_UL == SkelDrvProtocol_NS::IOCTL_IP_MAILBOX)
      Commands.push_back(Entry_X.pWord_UL[2] & 0xFFFF);
  const auto Avi = std::find(Commands.begin(), Commands.end(), uint32_t(QUARLE_MB_RX_AVI_INFOFRAME));
  ASSERT_NE(Commands.end(), Avi);
  ASSERT_NE(Commands.begin(), Avi);
  ASSERT_EQ(uint32_t(QUARLE_MB_RX_STATUS), *(Avi - 1)); // the detection's own status read
  struct Row {
    int Skip_i;
    const char *pLine_c;
  };
  const int AviAt_i = static_cast<int>(Avi - Commands.begin());
  for (const Row &R : {Row{AviAt_i - 1, "GetQuarlEDrvIF::Channel_HDMIRx_GetStatus fails (00000001h)"},
                       Row{AviAt_i, "GetQuarlEDrvIF::GetRxAviInfoFrameFromMailbox fails (00000001h)"}}) {
    SCOPED_TRACE(R.pLine_c);
    ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_IP_MAILBOX, 0, SkelDrvProtocol_NS::DRV_STS_TIMEOUT,
                                           1, Node(), R.Skip_i));
    Trelvane::Dbg::ClearErrorMessage();
    Detected(Rx, ZEP_DV_SP_ACTIVE_WIDTH, ZEPERR_TIMEOUT);
    EXPECT_NE(std::string::npos, ErrorText().find("[DV_RxDetectDigitalInfo] ["))
        << ErrorText();
    EXPECT_NE(std::string::npos, ErrorText().find(R.pLine_c)) << ErrorText();
    SimControl_NS::ClearFaults();
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlEBoardTest, CapturesYCbCr709IntoRgbWithAudio) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NO_FATAL_FAILURE(SetUp1080p60(Rx, ZEP_DV_CS_YUV709, ZEP_BUFPACK_VIDEO_RGB_32));
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM &Queue_X = CDvStream::ValidateHandle(Rx)->GetMainQueue()->GetBufQParam();
  EXPECT_EQ(1920u * 1080u * 4u, Queue_X.pBufferSize_UL[0]);
  EXPECT_EQ(256000u, Queue_X.pBufferSize_UL[1]);
  // The HD YCbCr to RGB matrix, row by row, into receiver 0's converter.
  const std::vector<uint32_t> MATRIX = {0x38000, 0xE581, 0x94FD, 0,       0, 0x3F000, 0x3BBA6, 0x94FD,
                                        0x3E4BD, 0,      0x38000, 0, 0x94FD, 0x10EB8, 0};
  EXPECT_EQ(MATRIX, Writes(QUARLE_REG_CSC_DATA));
  // The receiver runs in RGB 4:4:4:4 8-bit with video and audio, and knows
  // the expected format.
  EXPECT_EQ(0xAu, Shadow(QUARLE_SHADOW_RUN) & 0xF);
  const uint32_t Command_UL = Shadow(QUARLE_SHADOW_RX_CMD_0);
  EXPECT_EQ(uint32_t(QUARLE_RXCMD_ENABLE | QUARLE_RXCMD_VIDEO | QUARLE_RXCMD_AUDIO | QUARLE_RXCMD_RGB),
            Command_UL & 0x3FF);
  EXPECT_EQ(60u, Register(SET_STORE));
  EXPECT_EQ(1920u, Register(SET_STORE + 4));
  EXPECT_EQ(1080u, Register(SET_STORE + 8));

  SimControl_NS::AdvanceClockNs(4ull * FRAME_NS);
  // Three frames in turn, each with its 800 stereo samples.
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectFramesWithAudio(Rx, 1920u * 1080u * 4u, 2 * 800, SimQuarlE_NS::AudioSample, 3));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(0u, Shadow(QUARLE_SHADOW_RUN) & 0xF);
  EXPECT_EQ(0u, Shadow(QUARLE_SHADOW_RX_CMD_0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A YCbCr input captured in YCbCr needs no conversion; formats the capture
// hardware does not handle are refused before the receiver is touched.
TEST_F(QuarlEBoardTest, StartChecksTheCaptureFormat) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  struct Row {
    uint32_t Packing_UL, Error_UL, VideoBytes_UL;
  };
  const Row ROWS[] = {
      {ZEP_BUFPACK_VIDEO_YUV422_8, ZEPERR_NOERROR, 1920 * 1080 * 2},
      {ZEP_BUFPACK_VIDEO_YUV422_10, ZEPERR_NOERROR, 5529600},
      {ZEP_BUFPACK_VIDEO_YUV4444_8, ZEPERR_NOERROR, 1920 * 1080 * 4},
      {ZEP_BUFPACK_VIDEO_YUV444_10, ZEPERR_BADARG, 0},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.Packing_UL);
    void *Rx = OpenStream(ZEP_ST_RX0);
    ASSERT_NE(nullptr, Rx);
    ASSERT_NO_FATAL_FAILURE(SetUp1080p60(Rx, ZEP_DV_CS_YUV709, R.Packing_UL));
    SimControl_NS::ClearRequestLog();
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(R.Error_UL, ZEP_StartStream(Rx)) << ErrorText();
    EXPECT_TRUE(Writes(QUARLE_REG_CSC_DATA).empty());
    if (R.Error_UL == ZEPERR_NOERROR) {
      EXPECT_EQ(R.VideoBytes_UL,
                CDvStream::ValidateHandle(Rx)->GetMainQueue()->GetBufQParam().pBufferSize_UL[0]);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
    } else {
      // The stream refuses the packing before starting the receiver.
      EXPECT_NE(std::string::npos, ErrorText().find("Invalid packing")) << ErrorText();
      EXPECT_EQ(0u, Shadow(QUARLE_SHADOW_RX_CMD_0) & QUARLE_RXCMD_ENABLE);
      EXPECT_EQ(0u, Shadow(QUARLE_SHADOW_RUN) & 0xF);
      EXPECT_EQ(0u, Requests(QUARLE_MB_RX_SET_STATUS));
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

TEST_F(QuarlEBoardTest, ReadsLtcFromTheCompanionCardAndFromTheFrames) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // The companion card reads 10:23:45:12 at 25 frames/s, locked.
  ZEP_TIMECODE Tc_X;
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectCompanionCardLtc(mBoard, Node(), &Tc_X));
  int32_t Present_i = -1;
  int Locked_i = 0;
  float Rate_f = 0;
  // The on-board source is not one this board has.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_ONBOARD, &Locked_i, &Rate_f, &Tc_X));

  // Each captured frame carries the LTC read with it.
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NO_FATAL_FAILURE(SetUp1080p60(Rx, ZEP_DV_CS_YUV709, ZEP_BUFPACK_VIDEO_YUV422_8));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockNs(2ull * FRAME_NS);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  ZEP_TIMECODE Slot_X;
  std::memset(&Slot_X, 0, sizeof(Slot_X));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Slot_X)) << ErrorText();
  EXPECT_EQ(0, std::memcmp(&Tc_X, &Slot_X, 4));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));

  // Unlocked: no timecode, from the card or the frames.
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [](SimState_NS::SimStreamDevice &Device_X) {
    Device_X.LtcInfo_UL = 2 << 1;
  }));
  EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED,
            ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked_i, &Rate_f, &Tc_X));
  // A read the driver refuses leaves the caller's lock flag and rate alone.
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_LTC, 0, DRV_STS_TIMEOUT, 1, Node()));
  Locked_i = 7;
  Rate_f = 7.0f;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked_i, &Rate_f, &Tc_X));
  EXPECT_EQ(7, Locked_i);
  EXPECT_EQ(7.0f, Rate_f);
  SimControl_NS::AdvanceClockNs(8ull * FRAME_NS);
  bool Unlocked_B = false;
  for (int n = 0; n < 8 && !Unlocked_B; ++n) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    Unlocked_B = ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Slot_X) == ZEPERR_LTCSOURCEUNLOCKED;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_TRUE(Unlocked_B);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));

  // The card unplugged.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0x00, 0x00700000));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DetectCompanionCard(mBoard, ZEP_LTC_COMPANION_CARD, &Present_i));
  EXPECT_EQ(0, Present_i);
}

// The board's own start refuses, with its error line and before anything is
// sent, a format the capture hardware does not handle, and an incoming
// encoding it cannot convert.
TEST_F(QuarlEBoardTest, BoardStartRefusesUnsupportedCombinations) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto *pBoard = dynamic_cast<CQuarlEBoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  struct Row {
    uint32_t Packing_UL, Encoding_UL, Error_UL;
    const char *pLine_c;
  };
  const Row ROWS[] = {
      {ZEP_BUFPACK_VIDEO_YUV444_10, CORE_CE_YUV_709, ZEPERR_BADARG, "Unsupported combination"},
      {ZEP_BUFPACK_VIDEO_RGB_32, CORE_CE_YUV_601, ZEPERR_BADARG, ""}, // no SD matrix for an HD picture
      {ZEP_BUFPACK_VIDEO_YUV4444_8, CORE_CE_YUV_709, ZEPERR_NOERROR, ""},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.Packing_UL);
    DV_RX_START_PARAM Start_X{};
    Start_X.Mode_UL = 1;
    Start_X.Timing_X.Vfreq = 60;
    Start_X.Timing_X.Hact = 1920;
    Start_X.Timing_X.Vact = 1080;
    Start_X.CableColorEncoding_E = R.Encoding_UL;
    Start_X.DataFormat_E = ZEP2CORE_BufferPacking(R.Packing_UL);
    SimControl_NS::ClearRequestLog();
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(R.Error_UL, pBoard->DV_RxStart(0, &Start_X)) << ErrorText();
    EXPECT_NE(std::string::npos, ErrorText().find(R.pLine_c)) << ErrorText();
    EXPECT_EQ(R.Error_UL == ZEPERR_NOERROR ? 1u : 0u, Requests(QUARLE_MB_RX_SET_STATUS));
    EXPECT_EQ(ZEPERR_NOERROR, pBoard->DV_RxStop(0));
  }
}

// A receive start refused for a null start record still writes its
// exiting line, with the result.
TEST_F(QuarlEBoardTest, RefusedReceiveStartWritesItsExitingLine) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto *pBoard = dynamic_cast<CQuarlEBoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, pBoard->DV_RxStart(0, nullptr));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("[DV_RxStart] ")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("--> Entering ")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("<-- Exiting Return_E=00000007h")) << Trace;
}

TEST_F(QuarlEBoardTest, BoardCallsCheckTheirArguments) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CBoard *pBoard = CBoard::ValidateHandle(mBoard);
  ASSERT_NE(nullptr, pBoard);
  uint32_t Index_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, pBoard->GetSlotRXSubframeIndex(nullptr, &Index_UL));
  EXPECT_EQ(ZEPERR_BADARG, pBoard->GetTemperature(nullptr));
  uint32_t Bus_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, pBoard->GetBusType(&Bus_UL));
  EXPECT_EQ(9u, Bus_UL); // eight lanes, PCIe gen 2
  // Only the FPGA image is updated here; the progress callback stays silent.
  static int Calls_i = 0;
  uint8_t Image_UB[16] = {};
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, pBoard->BoardFirmwareUpgrade(1, Image_UB, sizeof(Image_UB),
                                                                [](uint32_t) { ++Calls_i; }));
  EXPECT_EQ(0, Calls_i);
  int32_t Present_i = 0;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_DetectCompanionCard(mBoard, static_cast<ZEP_COMPANION_CARD_TYPE>(1), &Present_i));
  // This board's own E-EDID presets; none for DisplayPort.
  auto *pQuarlE = dynamic_cast<CQuarlEBoard *>(pBoard);
  ASSERT_NE(nullptr, pQuarlE);
  uint32_t Preset_UL = 99;
  EXPECT_TRUE(pQuarlE->DV_GetEdidPreset(ZEP_DV_MODE_HDMI, 0, &Preset_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_EEDID_HDMI_MRK2), Preset_UL);
  EXPECT_TRUE(pQuarlE->DV_GetEdidPreset(ZEP_DV_MODE_DVI_D, 0, &Preset_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_EEDID_DVID_MRK2), Preset_UL);
  EXPECT_FALSE(pQuarlE->DV_GetEdidPreset(ZEP_DV_MODE_DISPLAYPORT, 0, &Preset_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_EEDID_DVID_MRK2), Preset_UL);
}

// A board on its flash zones answers the zone interface and refuses the NOR
// flash's register sequences through the public maintenance calls.
TEST_F(QuarlEBoardTest, ZoneFlashBoardRefusesTheRegisterSequences) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 361, 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectZoneFlashRefusesRegisterSequences(mBoard));
}
