// The BrennA HDMI board on its simulated board, through the public calls: it
// opens with hot plug up, a plugged 1080p60 signal is captured with its audio,
// a busy E-EDID memory answers 22, refusals name the driver; and the driver
// interface's command word and its combination check.

#include "core/Boards/BrennA/BrennAHdmiBoard.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/BrennA/SimBrennAHmi.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "platforms/BrennA/BrennATestFixture.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace CBrennADrvIF_NS;

namespace {

constexpr uint32_t FRAME_NS = 16666667;
constexpr uint32_t RX_CMD_SHADOW = 7; // the command word of RX 0

class BrennAHdmiTest : public CBrennATest {
protected:
  BrennAHdmiTest() : CBrennATest("brenna-hmi", "zento-brenna-hmi") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CBrennATest::SetUp());
    ASSERT_NO_FATAL_FAILURE(Plug(SimQuarlFHmi_NS::SIM_QUARLF_HMI_1080P60_RGB));
  }
  // The controller of this board reports the frame period (5 ns units) in
  // the status word the other HDMI boards use for the pixel clock.
  void Plug(uint32_t Signal_UL) {
    WithController([&](SimBoardStore_NS::SimDvController &Dv_X) {
      SimQuarlFHmi_NS::PlugInput(Dv_X.pInput_X[0], Signal_UL);
      Dv_X.pInput_X[0].pStatus_UL[13] = 3333333;
    });
  }
  SimBoardStore_NS::SimDvInput Input() { return Controller().pInput_X[0]; }
  CBrennAHdmiBoard &Board() { return BoardAs<CBrennAHdmiBoard>(); }
};

} // namespace

TEST_F(BrennAHdmiTest, OpensWithHotPlugUpAndAnswersFromItsCapabilityWords) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Type_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_ZENTO_HMI), Type_UL);
  // The first opener raised hot plug on the input.
  EXPECT_EQ(1u, Input().Hpd_UL);
  EXPECT_TRUE(Board().DV_SupportHdmi());
  EXPECT_TRUE(Board().DV_SupportAudio());
  // Refusals name the board's driver; the HDR capability leaves no text.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_TRUE(Board().DV_SupportHDRSignaling());
  EXPECT_EQ("", ErrorText());
  EXPECT_FALSE(Board().DV_SupportDisplayPort());
  EXPECT_NE(std::string::npos, ErrorText().find("DisplayPort not supported on zento-brenna-hmi board")) << ErrorText();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().DV_GetDPLinkStatus(true, 0, nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("DP Link Status not supported on zento-brenna-hmi board"));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().RearmWatchdog());
  EXPECT_EQ(1u, Board().SupportsFrameAccuracyType(0));
  EXPECT_EQ(0u, Board().SupportsFrameAccuracyType(3));
  uint32_t Preset_UL = 0xAB;
  EXPECT_FALSE(Board().DV_GetEdidPreset(ZEP_DV_MODE_DISPLAYPORT, ZEP_ST_RX0, &Preset_UL));
  EXPECT_EQ(0xABu, Preset_UL);
  EXPECT_TRUE(Board().DV_GetEdidPreset(ZEP_DV_MODE_HDMI, ZEP_ST_RX0, &Preset_UL));
  EXPECT_EQ(uint32_t(ZEP_DV_EEDID_HDMI_ZENTO_HMI), Preset_UL);
}

TEST_F(BrennAHdmiTest, CapturesAPlugged1080p60SignalWithItsAudio) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  EXPECT_EQ(1920u, PlatformTest_NS::Detected(Rx, ZEP_DV_SP_ACTIVE_WIDTH));
  EXPECT_EQ(60u, PlatformTest_NS::Detected(Rx, ZEP_DV_SP_REFRESH_RATE));
  // 2200 x 1125 at a frame period of 3,333,333 units of 5 ns: 148.5 MHz.
  DV_RX_DETECTED_DIGITAL_INFO Info_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_RxDetectDigitalInfo(0, &Info_X)) << ErrorText();
  EXPECT_NEAR(148.5, Info_X.PxlClk_d, 0.01);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Rx, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_RGB_24));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ(0xAu, Shadow(2) & 0xF);
  // Enabled, 8-bit 4:4:4 RGB, with the video and audio data types on.
  EXPECT_EQ(0x1u | 1u << 9 | 1u << 11, Shadow(RX_CMD_SHADOW) & 0xFFF & ~0x6u);
  EXPECT_EQ(0x6u, Shadow(RX_CMD_SHADOW) & 0x6u);

  SimControl_NS::AdvanceClockNs(4ull * FRAME_NS);
  // 800 stereo samples a frame at 60 Hz, of the same frame.
  ASSERT_NO_FATAL_FAILURE(
      PlatformTest_NS::ExpectFramesWithAudio(Rx, 1920u * 1080u * 3u, 2 * 800, SimQuarlFHmi_NS::AudioSample, 3, FRAME_NS));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(0u, Shadow(2) & 0xF);
  EXPECT_EQ(0u, Shadow(RX_CMD_SHADOW));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(BrennAHdmiTest, EveryReceiveQueueDeclaresTheAudioBuffer) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // A video-only receive queue still has room for a frame's audio.
  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM Q_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_FillBufQParam(ZEP_ST_RX0, 1920, 1080, ZEP_BUFPACK_VIDEO_RGB_24, 0, 0,
                                                     ZEP_DV_STPROC_DISJOINED_VIDEO, 0, 0, 0, &Q_X, 0));
  EXPECT_EQ(CBrennABoard::AUDIO_BUFFER_BYTES, Q_X.pBufferSize_UL[1]);
  EXPECT_EQ(1920u * 1080u * 3u, Q_X.pBufferSize_UL[0]);
  EXPECT_EQ(3u, Q_X.pUserParam_UL[0]);
  EXPECT_EQ(1ull, Q_X.IntMask_ULL);
  EXPECT_EQ(0xFFFFFFFFu, Q_X.pUserParam_UL[4]);
}

TEST_F(BrennAHdmiTest, BusyEEdidMemoryAnswers22) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  std::vector<uint8_t> Edid_UB(256);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetEEDID(ZEP_DV_EEDID_HDMI_ZENTO_HMI, Edid_UB.data(), 256));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlFHmi_NS::BUSY_STORE, 1));
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_LoadEEDID(Rx, Edid_UB.data(), 256));
  EXPECT_NE(std::string::npos, ErrorText().find("[DV_RxLoadEDID] [BrennABoardDv.cpp:")) << ErrorText();
  EXPECT_NE(std::string::npos, ErrorText().find("] GetDvDrvIF()->Dv_Rx_WriteEdid : E-EDID PROM is busy (00000009h)\n"))
      << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlFHmi_NS::BUSY_STORE, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LoadEEDID(Rx, Edid_UB.data(), 256)) << ErrorText();
  std::vector<uint8_t> Read_UB(256);
  uint32_t Size_UL = 256;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX0, Read_UB.data(), &Size_UL)) << ErrorText();
  EXPECT_EQ(Edid_UB, Read_UB);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The input's infoframes as received: the AVI and vendor infoframes are
// read, the colour encoding comes from the AVI infoframe.
TEST_F(BrennAHdmiTest, InputInfoframesAreReadWhenReceived) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CBrennAHdmiBoard &B = Board();
  ASSERT_NE(nullptr, B.GetBrennAHdmiDrvIF());
  const uint8_t AviHeader_UB[3] = {0x82, 0x02, 0x0D}, VsHeader_UB[3] = {0x81, 0x01, 0x05};
  const uint8_t Payload_UB[6] = {0, 0x03, 0x0C, 0x00, 0x40, 0x00};
  ASSERT_TRUE(SimControl_NS::SetDvInputInfoFrame(Node(), 0, SimBoardStore_NS::SIM_DV_INFOFRAME_AVI, true, AviHeader_UB,
                                                 Payload_UB, sizeof(Payload_UB)));
  ASSERT_TRUE(SimControl_NS::SetDvInputInfoFrame(Node(), 0, SimBoardStore_NS::SIM_DV_INFOFRAME_VS, true, VsHeader_UB,
                                                 Payload_UB, sizeof(Payload_UB)));
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  _ZEP_DV_HDMI_VS_INFOFRAME Vs_X{};
  EXPECT_EQ(ZEPERR_NOERROR, B.DV_RxGetHDMIAVIInfo(0, &Avi_X)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, B.DV_RxGetHDMIVSInfo(0, &Vs_X)) << ErrorText();
  uint32_t Encoding_UL = 0, Mode_UL = 7;
  EXPECT_EQ(ZEPERR_NOERROR, B.DV_GetColorEncoding(0, &Encoding_UL));
  EXPECT_EQ(ZEPERR_NOERROR, B.DV_Get3DMode(0, &Mode_UL));
  EXPECT_EQ(ZEPERR_BADARG, B.DV_GetColorEncoding(0, nullptr));
}

// A receive start refused at its first step still traces its exit; the
// driver interface's parts are those of the board's driver interface.
TEST_F(BrennAHdmiTest, ARefusedReceiveStartTracesItsExit) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CBrennAHdmiBoard &B = Board();
  CBrennADrvIF *pDrvIF = B.GetBrennADrvIF();
  ASSERT_NE(nullptr, pDrvIF);
  EXPECT_EQ(static_cast<IRxDvDrvIF *>(pDrvIF), B.GetRxDvDrvIF());
  EXPECT_EQ(static_cast<ITxDvDrvIF *>(pDrvIF), B.GetTxDvDrvIF());
  EXPECT_EQ(pDrvIF->GetICscDrvIF(), B.GetCscDrvIF());
  EXPECT_EQ(pDrvIF->GetITemperatureDrvIF(), B.GetTemperatureDrvIF());
  EXPECT_EQ(pDrvIF->GetIFabInfo(), B.GetFabInfoDrvIF());
  EXPECT_EQ(0u, B.SDI_HasActiveLoopback());
  EXPECT_EQ(0u, B.SDI_HasFPGALoopback());
  EXPECT_EQ(0u, B.NumberOfFPGALoopback());
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(3u, B.GetRxDvDrvIF()->Dv_Channel_Rx_Start(7, _DV_RX_CHANNEL_START_PARAM{}));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("--> Entering")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("<-- Exiting")) << Trace;
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Channel Index\n\n")) << ErrorText();
}

// A received HDR infoframe is reported and read: the controller answers
// its type and version (the version marks it present), not its length.
TEST_F(BrennAHdmiTest, AReceivedHdrInfoframeIsReportedAndRead) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X{};
  EXPECT_EQ(0u, Detected(Rx, ZEP_DV_SP_HDR_MODE));
  EXPECT_EQ(ZEPERR_NOTFOUND, Board().DV_RxGetHDMIHDRInfo(0, &Hdr_X));
  // Checksum, EOTF 2, descriptor 0, then the 24 metadata bytes.
  const uint8_t Header_UB[3] = {0x87, 0x01, 0x1A};
  uint8_t Data_UB[27] = {0, 0x02, 0x00};
  for (uint32_t i = 0; i < 24; ++i)
    Data_UB[3 + i] = static_cast<uint8_t>(0x10 + i);
  ASSERT_TRUE(SimControl_NS::SetDvInputInfoFrame(Node(), 0, SimBoardStore_NS::SIM_DV_INFOFRAME_HDR, true, Header_UB,
                                                 Data_UB, sizeof(Data_UB)));
  EXPECT_EQ(1u, Detected(Rx, ZEP_DV_SP_HDR_MODE));
  Hdr_X.Eotf = 7;
  ASSERT_EQ(ZEPERR_NOERROR, Board().DV_RxGetHDMIHDRInfo(0, &Hdr_X)) << ErrorText();
  EXPECT_EQ(1u, Hdr_X.Version);
  EXPECT_EQ(2u, Hdr_X.Eotf);
  EXPECT_EQ(0u, Hdr_X.StaticMetadataDescriptorId);
  EXPECT_EQ(0x10u, Hdr_X.Display_Primaries_X_0_LSB);
  EXPECT_EQ(0x27u, Hdr_X.Maximum_Frame_Average_Light_Level_MSB);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The driver interface's own combination check comes after the settings,
// the driver property and the converter: the input's settings have reached
// the controller, the command word has not.
TEST_F(BrennAHdmiTest, ARefusedCombinationLeavesTheSettingsSentBeforeIt) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CBrennADrvIF &DrvIF_X = *Board().GetBrennADrvIF();
  _DV_RX_CHANNEL_START_PARAM R_X{};
  R_X.ChannelEnable_UL = 1;
  R_X.ColorDepth_UL = CORE_BPC_10;
  R_X.ColorSampling_UL = CORE_SAMPLING_422;
  R_X.ColorSpace_UL = CORE_CS_RGB;
  R_X.NoPaddingBigEndian_UL = 1;
  R_X.SetStatus_X = {60, 1920, 1080};
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(3u, DrvIF_X.Dv_Channel_Rx_Start(0, R_X));
  const std::string Text = ErrorText();
  const size_t Refusal_sz = Text.find("NoPaddingBigEndian 1)\n\n");
  ASSERT_NE(std::string::npos, Refusal_sz) << Text;
  EXPECT_NE(std::string::npos, Text.find("FillRxCmd failed!\n\n", Refusal_sz)) << Text;
  EXPECT_EQ(1920u, Input().pSetStatus_UL[1]);
  EXPECT_EQ(1080u, Input().pSetStatus_UL[2]);
  EXPECT_EQ(0u, Shadow(RX_CMD_SHADOW));
  EXPECT_EQ(0u, Shadow(2) & 0xF);
}

// A slot-buffer call without its pointers names each with its value.
TEST_F(BrennAHdmiTest, SlotBufferCallWithoutItsPointers) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint8_t *pBuffer_UB = nullptr;
  uint32_t Size_UL = 0;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, Board().DV_GetSlotBuffer(nullptr, ZEP_DV_BT_VIDEO, &pBuffer_UB, &Size_UL));
  const std::string Expected = "A pointer is null: pDviSlot_O = 0, ppBuffer_UB = " +
                               std::to_string(BrennBoard_NS::PointerValue(&pBuffer_UB)) +
                               ", pBufferSize_UL = " + std::to_string(BrennBoard_NS::PointerValue(&Size_UL)) + "\n";
  EXPECT_NE(std::string::npos, ErrorText().find(Expected)) << ErrorText();
}

TEST(BrennADrvIF, CommandWordAndCombinationCheck) {
  struct CASE {
    const char *pName_c;
    uint32_t Depth_UL, Sampling_UL, Space_UL, BigEndian_UL;
    uint32_t Status_UL, Word_UL;
  };
  const CASE CASES[] = {
      {"10-bit 4:2:2 YUV big-endian", CORE_BPC_10, CORE_SAMPLING_422, CORE_CS_YUV, 1, 0,
       1u << 0 | 1u << 7 | 2u << 9 | 1u << 26},
      {"8-bit 4:4:4 RGB", CORE_BPC_8, CORE_SAMPLING_444, CORE_CS_RGB, 0, 0, 1u << 0 | 1u << 9 | 1u << 11},
      {"8-bit 4:2:0 YUV", CORE_BPC_8, CORE_SAMPLING_420, CORE_CS_YUV, 0, 0, 1u << 0 | 3u << 9},
      {"16-bit 4:4:4:4 RGB", CORE_BPC_16, CORE_SAMPLING_4444, CORE_CS_RGB, 0, 0, 1u << 0 | 3u << 7 | 1u << 11},
      {"10-bit 4:2:2 RGB big-endian", CORE_BPC_10, CORE_SAMPLING_422, CORE_CS_RGB, 1, 3, 0},
      {"10-bit 4:4:4 RGB", CORE_BPC_10, CORE_SAMPLING_444, CORE_CS_RGB, 0, 3, 0},
      {"12-bit 4:2:2 YUV", CORE_BPC_12, CORE_SAMPLING_422, CORE_CS_YUV, 0, 3, 0},
  };
  for (const CASE &C : CASES) {
    _DV_RX_CHANNEL_START_PARAM R_X{};
    R_X.ChannelEnable_UL = 1;
    R_X.ColorDepth_UL = C.Depth_UL;
    R_X.ColorSampling_UL = C.Sampling_UL;
    R_X.ColorSpace_UL = C.Space_UL;
    R_X.NoPaddingBigEndian_UL = C.BigEndian_UL;
    uint32_t Word_UL = 0;
    EXPECT_EQ(C.Status_UL, CBrennADrvIF::FillRxCmd(R_X, &Word_UL)) << C.pName_c;
    EXPECT_EQ(C.Word_UL, Word_UL) << C.pName_c;
  }
  // The refusal names every field of the combination, the byte order too.
  _DV_RX_CHANNEL_START_PARAM R_X{};
  R_X.ColorDepth_UL = CORE_BPC_8;
  R_X.ColorSampling_UL = CORE_SAMPLING_422;
  R_X.ColorSpace_UL = CORE_CS_YUV;
  R_X.NoPaddingBigEndian_UL = 1;
  Trelvane::Dbg::ClearErrorMessage();
  uint32_t Word_UL = 0;
  EXPECT_EQ(3u, CBrennADrvIF::FillRxCmd(R_X, &Word_UL));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage())
                .find("Unsupported combination (padding 0, color space 1, color sampling 00000002h, color depth "
                      "00000001h, NoPaddingBigEndian 1)\n\n"))
      << Trelvane::Dbg::GetErrorMessage();
}

// Frame decimation is programmed, with its denominator, only for a
// numerator that drops frames: neither 0 nor the denominator.
TEST(BrennADrvIF, FrameDecimationByItsNumerator) {
  struct CASE {
    uint8_t Numerator_UB, Denominator_UB;
    uint32_t Bits_UL;
  };
  const CASE CASES[] = {{1, 2, 1u << 15 | 2u << 16}, {0, 2, 0}, {3, 3, 0}, {2, 0, 1u << 15}};
  for (const CASE &C : CASES) {
    _DV_RX_CHANNEL_START_PARAM R_X{};
    R_X.ColorDepth_UL = CORE_BPC_8;
    R_X.ColorSampling_UL = CORE_SAMPLING_422;
    R_X.ColorSpace_UL = CORE_CS_YUV;
    R_X.DecimationNumerator_UB = C.Numerator_UB;
    R_X.DecimationDenominator_UB = C.Denominator_UB;
    uint32_t Word_UL = 0;
    ASSERT_EQ(0u, CBrennADrvIF::FillRxCmd(R_X, &Word_UL));
    EXPECT_EQ(C.Bits_UL, Word_UL & 0xFF8000u) << int(C.Numerator_UB) << "/" << int(C.Denominator_UB);
  }
}

// The parameter word of each data type the address manager hands over; a
// type above 4 is refused and leaves the output alone.
TEST(BrennADrvIF, ParameterWordOfEachDataType) {
  struct CASE {
    uint32_t Direction_UL, Selector_UL, DataType_UL, Flags_UL, Word_UL;
  };
  const CASE CASES[] = {{1, 2, 4, 0x01, 0x1411}, {0, 0, 0, 0x05, 0x0105}, {0, 1, 1, 0x00, 0x0A00},
                        {1, 3, 2, 0x02, 0x1B12}, {0, 0, 3, 0x00, 0x0120}, {1, 0, 0, 0xFF, 0x03FF}};
  for (const CASE &C : CASES) {
    uint32_t Out_UL = 0;
    EXPECT_EQ(1, CBrennADrvIF::GetParamRomA(C.Direction_UL, C.Selector_UL, C.DataType_UL, C.Flags_UL, &Out_UL));
    EXPECT_EQ(C.Word_UL, Out_UL) << C.DataType_UL;
  }
  EXPECT_EQ(0, CBrennADrvIF::GetParamRomA(1, 2, 4, 0x01, nullptr));
  for (uint32_t DataType_UL : {5u, 9u, 0xFFFFFFFFu}) {
    Trelvane::Dbg::ClearErrorMessage();
    uint32_t Out_UL = 0xA5A5A5A5;
    EXPECT_EQ(0, CBrennADrvIF::GetParamRomA(0, 0, DataType_UL, 0, &Out_UL));
    EXPECT_EQ(0xA5A5A5A5u, Out_UL);
    EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage())
                                     .find("CDvOnBoardAddressesMngr::SetHwRegisters: ChnDataType_E (" +
                                           std::to_string(static_cast<int>(DataType_UL)) + ") not supported"));
  }
}

// A hot-plug change the board's controller refuses is written with the
// driver call and its status under the operation that made it, and answered
// with the mapped status.
TEST_F(BrennAHdmiTest, ARefusedHotPlugChangeNamesTheDriverCall) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_TRUE(Board().DV_SupportHPDControl());
  ASSERT_TRUE(SimControl_NS::InjectFault(0xc43cdb67, 0, SkelDrvProtocol_NS::DRV_STS_FAILED, -1, Node()));
  const uint32_t Result_UL = ZEP_SetHPDState(mBoard, 0, ZEP_DV_HPDSTATE_DISABLE);
  SimControl_NS::ClearFaults();
  EXPECT_EQ(CBoard::DrvSts2ZEPErr(SkelDrvProtocol_NS::DRV_STS_FAILED), Result_UL);
  char pLine_c[96];
  std::snprintf(pLine_c, sizeof(pLine_c), "] GetDvDrvIF()->Dv_Channel_Rx_SetHpdState fails (%08xh)\n",
                uint32_t(SkelDrvProtocol_NS::DRV_STS_FAILED));
  const std::string Text = ErrorText();
  const size_t At_sz = Text.find(pLine_c);
  ASSERT_NE(std::string::npos, At_sz) << Text;
  EXPECT_NE(std::string::npos, Text.rfind("[DV_SetRXHPDState] [BrennABoardDv.cpp:", At_sz)) << Text;
}

// Without the HDMI capability (word B bit 0) the InfoFrame calls are
// refused through the capability query, whose text names the board.
TEST_F(BrennAHdmiTest, WithoutHdmiTheInfoFrameCallsNameTheMissingCapability) {
  uint32_t WordB_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 344, &WordB_UL));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 344, WordB_UL & ~1u));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  EXPECT_EQ(nullptr, Board().GetBrennAHdmiDrvIF());
  Trelvane::Dbg::ClearErrorMessage();
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  EXPECT_EQ(ZEPERR_INCOHERENTLIBSTATE, ZEP_GetStreamHDMIAVIInfo(Rx, &Avi_X));
  EXPECT_NE(std::string::npos, ErrorText().find("HDMI not supported on zento-brenna-hmi board\n\n")) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The time-code reads refuse a source the board lacks (neither LTC here) with
// their own cause alone: the LTC question asked on the way leaves no line.
TEST_F(BrennAHdmiTest, ARefusedTimecodeSourceNamesItsOwnCause) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  for (uint32_t Source_UL : {0u, 1u}) {
    SCOPED_TRACE(Source_UL);
    int Locked_i = 0;
    float Rate_f = 0;
    ZEP_TIMECODE Tc_X{};
    EXPECT_EQ(uint32_t(ZEPERR_BADARG),
              ZEP_GetTimecode(mBoard, static_cast<ZEP_TIMECODE_SOURCE>(Source_UL), &Locked_i, &Rate_f, &Tc_X));
    const std::string Text = ErrorText();
    EXPECT_EQ(1, std::count(Text.begin(), Text.end(), '\n')) << Text;
    EXPECT_NE(std::string::npos, Text.find("] This time code source is not available on this board\n")) << Text;
  }
}
