// The HDMI variant of the QuarlF platform on its simulated device, through
// the public calls: the board opens with hot plug up on its HDMI input, a
// start record is accepted or refused by the format it carries, a plugged
// 1080p60 signal is captured with its audio, a busy E-EDID memory answers 22,
// hot plug and infoframes follow the simulated sink, and a DV set carries the
// LTC read with its frame.

#include "platforms/common/PlatformFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/CoreLowLatency.h"
#include "core/Boards/QuarlF/QuarlFHmiBoard.h"
#include "core/Dv/DvInfoFrameRecords.h"
#include "sim/control/SimDvControl.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/QuarlF/SimQuarlFHmi.h"
#include "support/StderrCapture.h"

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace SimQuarlFHmi_NS;
using namespace CQuarlFHmiDrvIF_NS;

namespace {

constexpr uint32_t FRAME_NS = 16666667;
constexpr uint32_t RX_CMD_SHADOW = 25; // the command word of device channel 4

class QuarlFHmiTest : public CPlatformTest {
protected:
  QuarlFHmiTest() : CPlatformTest("kavra-quarlf-hmi", ZEP_DV_STPROC_JOINED) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CPlatformTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(Use("quarlf-hmi"));
  }
  void Use(const std::string &Boards) {
    ASSERT_NO_FATAL_FAILURE(UseSet(Boards));
    ASSERT_NO_FATAL_FAILURE(Plug(SIM_QUARLF_HMI_1080P60_RGB));
  }
  // Board mutex names have room for five digits after this driver's name.
  uint32_t DriverIndex(uint32_t k) const override {
    return static_cast<uint32_t>(getpid()) % 20000 * MAX_BOARDS + k;
  }
  void Plug(uint32_t Signal_UL) const {
    ASSERT_TRUE(SimControl_NS::WithDvController(
        Node(), [&](SimBoardStore_NS::SimDvController &Dv_X) { PlugInput(Dv_X.pInput_X[0], Signal_UL); }));
  }
  SimBoardStore_NS::SimDvInput Input() const {
    SimBoardStore_NS::SimDvInput Input_X{};
    EXPECT_TRUE(SimControl_NS::WithDvController(
        Node(), [&](SimBoardStore_NS::SimDvController &Dv_X) { Input_X = Dv_X.pInput_X[0]; }));
    return Input_X;
  }
  void SetEdidBusy(bool Busy_B) const {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BUSY_STORE, Busy_B ? 1 : 0));
  }
  void *OpenRx(uint32_t Mode_UL = ZEP_DV_STPROC_JOINED, uint32_t Type_UL = ZEP_ST_RX4) {
    return OpenStream(Type_UL, Mode_UL);
  }
  static void Configure(void *Stream, uint32_t Packing_UL) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_MODE, ZEP_DV_MODE_HDMI));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetHDMIStreamProperties(Stream, ZEP_DV_HDMI_VIDEOSTD_1920x1080p_60Hz))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Packing_UL)) << ErrorText();
  }
  // The board opened and its HDMI input started at 1080p60 in a packing.
  void StartRx(void **pRx, uint32_t Packing_UL, uint32_t Mode_UL = ZEP_DV_STPROC_JOINED) {
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    void *Rx = *pRx = OpenRx(Mode_UL);
    ASSERT_NE(nullptr, Rx);
    ASSERT_NO_FATAL_FAILURE(Configure(Rx, Packing_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  }
};

TEST_F(QuarlFHmiTest, OpensAsAMixedBoardWithHotPlugUpOnItsHdmiInput) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Type_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_MIXEDINTERFACE), Type_UL);
  // The reset raised hot plug on the one HDMI input (controller input 0).
  EXPECT_EQ(1u, Input().Hpd_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
  mBoard = nullptr;

  // A device with fewer than four receive channels has no HDMI input: the
  // first opener's reset refuses it.
  ASSERT_NO_FATAL_FAILURE(Use("quarlf-hmi:rx=3"));
  void *Board = nullptr;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
}

// The start record of each buffer packing, and whether the capture path
// takes its format: the command word shows the depth, sampling and colour
// space bits of the record; a refused format writes nothing.
TEST_F(QuarlFHmiTest, StartRecordAndFormatCheckByPacking) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  struct Row {
    const char *pName_c;
    uint32_t Packing_UL;
    uint32_t Expected_UL;
    uint32_t Command_UL; // depth, sampling, RGB and big-endian-independent bits
  };
  const Row ROWS[] = {
      {"RGB 24", ZEP_BUFPACK_VIDEO_RGB_24, ZEPERR_NOERROR, 0x1 | 0x80 | 0x200},
      {"RGB 32", ZEP_BUFPACK_VIDEO_RGB_32, ZEPERR_NOERROR, 0x1 | 0x200},
      {"YUV 4:2:2 8-bit", ZEP_BUFPACK_VIDEO_YUV422_8, ZEPERR_NOERROR, 0x1 | 0x100},
      {"YUV 4:2:2 10-bit", ZEP_BUFPACK_VIDEO_YUV422_10, ZEPERR_NOERROR, 0x1 | 0x20 | 0x100},
      {"YUV 4:2:2 10-bit unpadded big-endian", ZEP_BUFPACK_VIDEO_YUV422_10_NOPAD_BIGEND, ZEPERR_NOERROR,
       0x1 | 0x20 | 0x100},
      {"YUV 4:2:2 16-bit", ZEP_BUFPACK_VIDEO_YUV422_16, ZEPERR_NOERROR, 0x1 | 0x60 | 0x100},
      // Not announced (no channel of the board takes them): refused before
      // the start.
      {"YUV 4:4:4 10-bit", ZEP_BUFPACK_VIDEO_YUV444_10, ZEPERR_BADCONFIG, 0},
      {"RGB 4:4:4 10-bit", ZEP_BUFPACK_VIDEO_RGB444_10_LSB_PAD, ZEPERR_BADCONFIG, 0},
      {"ICtCp 4:2:2 8-bit", ZEP_BUFPACK_VIDEO_ICTCP_422_8, ZEPERR_BADARG, 0},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.pName_c);
    void *Rx = OpenRx(ZEP_DV_STPROC_DISJOINED_VIDEO);
    ASSERT_NE(nullptr, Rx);
    ASSERT_NO_FATAL_FAILURE(Configure(Rx, R.Packing_UL));
    EXPECT_EQ(R.Expected_UL, ZEP_StartStream(Rx)) << ErrorText();
    EXPECT_EQ(R.Command_UL, Shadow(RX_CMD_SHADOW) & (0x1 | 0x60 | 0x180 | 0x200));
    if (R.Expected_UL == ZEPERR_NOERROR) {
      // 1080p60 asks for no decimation, no low latency.
      EXPECT_EQ(0u, Shadow(RX_CMD_SHADOW) & (QUARLF_HMI_RXCMD_DECIMATION | QUARLF_HMI_RXCMD_LOW_LATENCY_MASK));
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
      // The stop clears the word and the channel's interrupt bits.
      EXPECT_EQ(0u, Shadow(RX_CMD_SHADOW));
      EXPECT_EQ(0u, Shadow(2) & 0xA0000);
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

// Only device channel 4 has a capture command word: a start on another
// HDMI input is refused before anything reaches the device.
TEST_F(QuarlFHmiTest, AnInputWithoutACommandWordIsRefusedBeforeAnyWrite) {
  ASSERT_NO_FATAL_FAILURE(Use("quarlf-hmi:rx=6"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_TRUE(SimControl_NS::WithDvController(
      Node(), [&](SimBoardStore_NS::SimDvController &Dv_X) { PlugInput(Dv_X.pInput_X[1], SIM_QUARLF_HMI_1080P60_RGB); }));
  void *Rx = OpenRx(ZEP_DV_STPROC_DISJOINED_VIDEO, ZEP_ST_RX5);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NO_FATAL_FAILURE(Configure(Rx, ZEP_BUFPACK_VIDEO_RGB_24));
  EXPECT_NE(uint32_t(ZEPERR_NOERROR), ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos, ErrorText().find("Unsupported RX index (00000005h)")) << ErrorText();
  EXPECT_EQ(0u, Shadow(RX_CMD_SHADOW + 1));
  EXPECT_EQ(0u, Shadow(2) & 0xF00000);
  uint32_t pSettings_UL[3] = {1, 1, 1};
  ASSERT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimBoardStore_NS::SimDvController &Dv_X) {
    std::memcpy(pSettings_UL, Dv_X.pInput_X[1].pSetStatus_UL, sizeof(pSettings_UL));
  }));
  EXPECT_EQ(0u, pSettings_UL[0] | pSettings_UL[1] | pSettings_UL[2]) << "no channel settings sent";
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// Combinations no packing reaches: a padding word, 4:4:4 at 10 bits, a
// big-endian flag on another format.
TEST(QuarlFHmiFormats, ParamsAreConsistentRefusesWhatThePathCannotCapture) {
  struct Row {
    uint32_t Depth_UL, Sampling_UL, Space_UL, BigEndian_UL, Padding_UL, Expected_UL;
  };
  const Row ROWS[] = {
      {CORE_BPC_8, CORE_SAMPLING_444, CORE_CS_ICTCP, 0, 0, 1},
      {CORE_BPC_8, CORE_SAMPLING_420, CORE_CS_YUV, 0, 0, 1},
      {CORE_BPC_8, CORE_SAMPLING_420, CORE_CS_RGB, 0, 0, 0},
      {CORE_BPC_10, CORE_SAMPLING_422, CORE_CS_YUV, 1, 0, 1},
      {CORE_BPC_10, CORE_SAMPLING_444, CORE_CS_YUV, 0, 0, 0},
      {CORE_BPC_16, CORE_SAMPLING_4444, CORE_CS_RGB, 0, 0, 1},
      {CORE_BPC_16, CORE_SAMPLING_4444, CORE_CS_RGB, 1, 0, 0},
      {CORE_BPC_8, CORE_SAMPLING_444, CORE_CS_RGB, 0, 1, 0},
  };
  for (const Row &R : ROWS) {
    _DV_RX_CHANNEL_START_PARAM Record_X{};
    Record_X.ColorDepth_UL = R.Depth_UL;
    Record_X.ColorSampling_UL = R.Sampling_UL;
    Record_X.ColorSpace_UL = R.Space_UL;
    Record_X.NoPaddingBigEndian_UL = R.BigEndian_UL;
    Record_X.Padding_UL = R.Padding_UL;
    EXPECT_EQ(R.Expected_UL, CQuarlFHmiDrvIF::ParamsAreConsistent(Record_X))
        << R.Depth_UL << " " << R.Sampling_UL << " " << R.Space_UL << " " << R.BigEndian_UL << " " << R.Padding_UL;
  }
}

TEST(QuarlFHmiFormats, TheStartRecordIsWrittenWhole) {
  DV_RX_START_PARAM Param_X{};
  Param_X.DataFormat_E = CORE_DF_YUV422_10_BE;
  Param_X.CableColorEncoding_E = CORE_CE_NONE;
  Param_X.Timing_X.Vfreq = 60;
  Param_X.Timing_X.Hact = 1920;
  Param_X.Timing_X.Vact = 1080;
  Param_X.FrameDecimationNumerator_UB = 1;
  Param_X.FrameDecimationDenominator_UB = 2;
  _DV_RX_CHANNEL_START_PARAM Record_X;
  std::memset(&Record_X, 0xA5, sizeof(Record_X));
  CQuarlFHmiBoard::ConvertParamsForDrvIF(4, Param_X, &Record_X);
  // The format word is the request's, never the caller's memory.
  EXPECT_EQ(uint32_t(CORE_DF_YUV422_10_BE), Record_X.DataFormat_UL);
  EXPECT_EQ(0u, Record_X.Padding_UL);
  EXPECT_EQ(0u, Record_X.Reserved_UL);
  EXPECT_EQ(1u, Record_X.NoPaddingBigEndian_UL);
  EXPECT_EQ(60u, Record_X.SetStatus_X.Value0_UB);
  EXPECT_EQ(1920u, Record_X.SetStatus_X.Value1_UL);
  EXPECT_EQ(1080u, Record_X.SetStatus_X.Value2_UL);
  // A decimation of 1 in 2 is written into the command word.
  uint32_t Cmd_UL = 0;
  ASSERT_EQ(1, CQuarlFHmiDrvIF::FillRxCmd(Record_X, &Cmd_UL));
  EXPECT_EQ(0x8000u | 1u << 24 | 2u << 16, Cmd_UL & 0xFFFF8000u);
  Record_X.DecimationDenominator_UB = 1;
  Cmd_UL = 0;
  ASSERT_EQ(1, CQuarlFHmiDrvIF::FillRxCmd(Record_X, &Cmd_UL));
  EXPECT_EQ(0u, Cmd_UL & 0xFFFF8000u);
}

TEST(QuarlFHmiFormats, ParameterRomAddresses) {
  struct Row {
    uint32_t Direction_UL, Channel_UL, Type_UL, Extra_UL;
    int Done_i;
    uint32_t Address_UL;
  };
  const Row ROWS[] = {
      {0, 5, 1, 0, 1, 0x1450}, {0, 4, 0, 3, 1, 0x1203}, {0, 0, 4, 0, 1, 0x410}, {1, 6, 1, 0, 1, 0x3880},
      {1, 0, 3, 0, 1, 0x2620}, {1, 0, 4, 0, 0, 0},      {0, 0, 5, 0, 0, 0},
  };
  for (const Row &R : ROWS) {
    uint32_t Address_UL = 0;
    EXPECT_EQ(R.Done_i, CQuarlFHmiDrvIF::GetParamRomA(R.Direction_UL, R.Channel_UL, R.Type_UL, R.Extra_UL, &Address_UL));
    EXPECT_EQ(R.Address_UL, Address_UL) << R.Direction_UL << " " << R.Channel_UL << " " << R.Type_UL;
  }
  EXPECT_EQ(0, CQuarlFHmiDrvIF::GetParamRomA(0, 0, 0, 0, nullptr));
}

TEST_F(QuarlFHmiTest, CapturesAPlugged1080p60SignalWithItsAudio) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  // The input as detected.
  EXPECT_EQ(1920u, PlatformTest_NS::Detected(Rx, ZEP_DV_SP_ACTIVE_WIDTH));
  EXPECT_EQ(60u, PlatformTest_NS::Detected(Rx, ZEP_DV_SP_REFRESH_RATE));
  ASSERT_NO_FATAL_FAILURE(Configure(Rx, ZEP_BUFPACK_VIDEO_RGB_24));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ(0xA0000u, Shadow(2) & 0xF0000) << "the interrupt bits of channel 4";

  SimControl_NS::AdvanceClockNs(4ull * FRAME_NS);
  // 800 stereo samples a frame at 60 Hz, of the same frame.
  ASSERT_NO_FATAL_FAILURE(
      PlatformTest_NS::ExpectFramesWithAudio(Rx, 1920u * 1080u * 3u, 2 * 800, AudioSample, 3, FRAME_NS));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A refused receive stop names the driver's own status in its line (the
// stream's stop goes on: the log keeps the line).
TEST_F(QuarlFHmiTest, ARefusedReceiveStopLogsTheDriverStatus) {
  void *Rx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartRx(&Rx, ZEP_BUFPACK_VIDEO_RGB_24));
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_SHADOW_REGISTER, 0,
                                          SkelDrvProtocol_NS::DRV_STS_BAD_ARG, -1, Node()));
  GL_DbgMask_UL = DBG_MASK_ERROR;
  StderrCapture Capture;
  ZEP_StopStream(Rx);
  const std::string Log = Capture.Take();
  GL_DbgMask_UL = 0;
  SimControl_NS::ClearFaults();
  EXPECT_NE(std::string::npos, Log.find("**ERR: GetDvDrvIF().Dv_Channel_Rx_Stop fails (00000003h)\n")) << Log;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlFHmiTest, BusyEEdidMemoryAnswers22) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  std::vector<uint8_t> Edid_UB(256);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_PresetEEDID(ZEP_DV_EEDID_HDMI_12GxC_HMI, Edid_UB.data(), 256));
  std::vector<uint8_t> Read_UB(512);
  uint32_t Size_UL = 512;
  ASSERT_NO_FATAL_FAILURE(SetEdidBusy(true));
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_LoadEEDID(Rx, Edid_UB.data(), 256));
  EXPECT_NE(std::string::npos, ErrorText().find("E-EDID PROM is busy")) << ErrorText();
  EXPECT_EQ(ZEPERR_TIMEOUT, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX4, Read_UB.data(), &Size_UL));
  ASSERT_NO_FATAL_FAILURE(SetEdidBusy(false));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LoadEEDID(Rx, Edid_UB.data(), 256)) << ErrorText();
  Size_UL = 512;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ReadEEDIDEx(mBoard, ZEP_ST_RX4, Read_UB.data(), &Size_UL)) << ErrorText();
  ASSERT_GE(Size_UL, 256u);
  EXPECT_EQ(0, std::memcmp(Edid_UB.data(), Read_UB.data(), 256));
  // The write left hot plug up again.
  EXPECT_EQ(1u, Input().Hpd_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlFHmiTest, HotPlugAndInfoframesFollowTheSimulatedSink) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetHPDStateEx(mBoard, ZEP_ST_RX4, ZEP_DV_HPDSTATE_DISABLE)) << ErrorText();
  EXPECT_EQ(0u, Input().Hpd_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetHPDStateEx(mBoard, ZEP_ST_RX4, ZEP_DV_HPDSTATE_ENABLE)) << ErrorText();
  EXPECT_EQ(1u, Input().Hpd_UL);

  void *Rx = OpenRx();
  ASSERT_NE(nullptr, Rx);
  // The AVI infoframe of the plugged signal (RGB), then of a 4:2:2 one.
  _ZEP_DV_HDMI_AVI_INFOFRAME Avi_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamHDMIAVIInfo(Rx, &Avi_X)) << ErrorText();
  EXPECT_EQ(0u, uint32_t(Avi_X.RgbOrYUV));
  ASSERT_NO_FATAL_FAILURE(Plug(SIM_QUARLF_HMI_2160P30_YUV422));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamHDMIAVIInfo(Rx, &Avi_X)) << ErrorText();
  EXPECT_EQ(1u, uint32_t(Avi_X.RgbOrYUV));
  EXPECT_EQ(2u, uint32_t(Avi_X.Colorimetry));

  // No HDR infoframe: none to read; the sink sends one (PQ): it is read.
  _ZEP_DV_HDMI_HDR_INFOFRAME Hdr_X{};
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_GetStreamHDMIHDRInfo(Rx, &Hdr_X)) << ErrorText();
  const uint8_t pHeader_UB[3] = {0x87, 1, 26};
  // Checksum, EOTF 2 (PQ), descriptor 0, then the metadata.
  const uint8_t pData_UB[27] = {0, 2, 0, 0x34};
  ASSERT_TRUE(SimControl_NS::SetDvInputInfoFrame(Node(), 0, SimBoardStore_NS::SIM_DV_INFOFRAME_HDR, true, pHeader_UB,
                                                 pData_UB, sizeof(pData_UB)));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamHDMIHDRInfo(Rx, &Hdr_X)) << ErrorText();
  EXPECT_EQ(2u, uint32_t(Hdr_X.Eotf));
  EXPECT_EQ(1u, uint32_t(Hdr_X.Version));
  EXPECT_EQ(0x34u, Hdr_X.Display_Primaries_X_0_LSB);
  // An infoframe that names the SDR transfer function is read all the same:
  // its mastering data is the source's.
  const uint8_t pSdr_UB[27] = {0, 0, 0, 0x56};
  ASSERT_TRUE(SimControl_NS::SetDvInputInfoFrame(Node(), 0, SimBoardStore_NS::SIM_DV_INFOFRAME_HDR, true, pHeader_UB,
                                                 pSdr_UB, sizeof(pSdr_UB)));
  Hdr_X = {};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamHDMIHDRInfo(Rx, &Hdr_X)) << ErrorText();
  EXPECT_EQ(0u, uint32_t(Hdr_X.Eotf));
  EXPECT_EQ(0x56u, Hdr_X.Display_Primaries_X_0_LSB);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A colour space set on a running HDMI input loads the conversion matrix
// its start loaded: the input's first matrix, never the second of its pair.
TEST_F(QuarlFHmiTest, ColourSpaceOfAnInputLoadsTheMatrixItsStartLoads) {
  constexpr uint32_t CSC_ADDRESS = 0x220, SECOND_MATRIX = 0x80, CHANNEL_BITS = 0x70;
  // RGB on the cable into a 4:2:2 buffer: the start converts.
  void *Rx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartRx(&Rx, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_DV_STPROC_DISJOINED_VIDEO));
  const uint32_t Started_UL = Register(CSC_ADDRESS);
  EXPECT_EQ(4u << 4, Started_UL & CHANNEL_BITS);
  EXPECT_EQ(0u, Started_UL & SECOND_MATRIX);
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, CSC_ADDRESS, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_DV_SP_CS, ZEP_DV_CS_RGB_LIMITED)) << ErrorText();
  EXPECT_EQ(Started_UL, Register(CSC_ADDRESS)) << "the last coefficient of the same matrix";
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// A line that needs padding to the 128-byte alignment (1322 RGB pixels,
// 3966 bytes, grown to 3968): the padded sizes the queue description gives
// are the whole padded frame, and in half-frame mode each padded half.
TEST_F(QuarlFHmiTest, PaddedSizesCoverTheFrameOrEachHalf) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto *pBoard = dynamic_cast<CQuarlFHmiBoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  constexpr uint32_t WIDTH = 1322, HEIGHT = 1080, PADDED_LINE = 3968;
  constexpr uint32_t UP_FRAME = 6, UP_PADDED = 8, UP_SECOND_PADDED = 9;
  struct Row {
    uint32_t LowLatency_UL, Frame_UL;
  };
  const Row ROWS[] = {{CORE_LLM_DISABLED, HEIGHT * PADDED_LINE}, {CORE_LLM_HALF_FRAME, HEIGHT / 2 * PADDED_LINE}};
  for (const Row &R : ROWS) {
    SCOPED_TRACE(::testing::Message() << "low latency " << R.LowLatency_UL);
    SkelDrvProtocol_NS::BUFFERQUEUE_PARAM Param_X{};
    ASSERT_EQ(ZEPERR_NOERROR, pBoard->DV_FillBufQParam(ZEP_ST_RX4, WIDTH, HEIGHT, ZEP_BUFPACK_VIDEO_RGB_24, 0,
                                                       R.LowLatency_UL, ZEP_DV_STPROC_JOINED, 0, 128, 0, &Param_X, 0))
        << ErrorText();
    const uint32_t *pUser_UL = Param_X.pUserParam_UL;
    EXPECT_EQ(R.Frame_UL, pUser_UL[UP_FRAME]);
    EXPECT_EQ(R.Frame_UL, pUser_UL[UP_PADDED]);
    EXPECT_EQ(R.Frame_UL, pUser_UL[UP_SECOND_PADDED]);
  }
}

// An HDMI input's frame carries its LTC where an SDI frame carries the board
// time: the slot's hardware time stamp is refused rather than made of the
// LTC; the board's own clock is read as on every QuarlF board.
TEST_F(QuarlFHmiTest, AnHdmiFrameHasNoHardwareTimeStamp) {
  void *Rx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartRx(&Rx, ZEP_BUFPACK_VIDEO_RGB_24));
  SimControl_NS::AdvanceClockNs(2ull * FRAME_NS);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  int64_t Stamp_LL = -1;
  uint32_t Frequency_UL = 0;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetSlotHardwareTimestamp(Slot, &Stamp_LL, &Frequency_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("no hardware time stamp")) << ErrorText();
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetSlot27MhzTimeStamp(Slot, &Stamp_LL));
  EXPECT_EQ(-1, Stamp_LL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardHardwareTimestamp(mBoard, &Stamp_LL, &Frequency_UL)) << ErrorText();
  EXPECT_NE(0u, Frequency_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

} // namespace

// A DV set's timecode is the LTC the device read with its frame; without a
// running reader it is reported unlocked, and an SDI slot of the same board
// keeps its own words.
TEST_F(QuarlFHmiTest, DvSlotTimecodeIsTheLtcReadWithItsFrame) {
  void *Rx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartRx(&Rx, ZEP_BUFPACK_VIDEO_RGB_24));
  SimControl_NS::AdvanceClockNs(2ull * FRAME_NS);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  ZEP_TIMECODE Tc_X{};
  EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Tc_X));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));

  // A 25 frame/s reader from here on: the sets count up through it, each
  // audio word of the set untouched by the LTC words.
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [](SimState_NS::SimStreamDevice &D) { D.LtcRate_UL = 25; }));
  SimControl_NS::AdvanceClockNs(60ull * FRAME_NS);
  int32_t Last_i = -1;
  for (int n = 0; n < 8; ++n) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    Tc_X = {};
    const uint32_t Status_UL = ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Tc_X);
    ZEP_DV_AUDIO_TYPE AudioType_E = ZEP_DV_AUDIO_TYPE_NONE;
    _ZEP_DV_AUDIO_INFOFRAME InfoFrame_X{};
    _ZEP_DV_AUDIO_AES_STS Aes_X{};
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotDvAudioInfo(Slot, &AudioType_E, &InfoFrame_X, &Aes_X)) << ErrorText();
    EXPECT_EQ(ZEP_DV_AUDIO_TYPE_AUDIO_SAMPLES, AudioType_E);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    if (Status_UL == ZEPERR_LTCSOURCEUNLOCKED && Last_i < 0)
      continue; // captured before the reader ran
    ASSERT_EQ(ZEPERR_NOERROR, Status_UL) << ErrorText();
    EXPECT_LT(Tc_X.Frames_UB, 25);
    const int32_t Ltc_i = ((Tc_X.Hours_UB * 60 + Tc_X.Minutes_UB) * 60 + Tc_X.Seconds_UB) * 25 + Tc_X.Frames_UB;
    EXPECT_GE(Ltc_i, Last_i);
    Last_i = Ltc_i;
    SimControl_NS::AdvanceClockNs(FRAME_NS);
  }
  EXPECT_GT(Last_i, 0) << "a second of the reader has passed";
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The input audio status has no controller command: the driver interface
// passes the "not implemented" answer on, and refuses an SDI channel.
TEST_F(QuarlFHmiTest, InputAudioStatusIsNotImplementedByTheController) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto *pBoard = dynamic_cast<CQuarlFHmiBoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  CQuarlFHmiDrvIF *pDrvIF = pBoard->GetQuarlFHmiDrvIF();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(5u, pDrvIF->Dv_Channel_Rx_AudioStatus(4, nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("Not implemented")) << ErrorText();
  EXPECT_EQ(3u, pDrvIF->Dv_Channel_Rx_AudioStatus(3, nullptr));
  // The controller parts reached through the board are the device's own.
  ASSERT_NE(nullptr, pBoard->GetBoardIdDrvIF());
  ASSERT_NE(nullptr, pBoard->GetFabInfoDrvIF());
  ASSERT_NE(nullptr, pBoard->GetFlashDrvIF());
  EXPECT_NE(nullptr, pBoard->GetCscDrvIF());
  EXPECT_NE(0u, pBoard->GetFlashDrvIF()->IFlash_GetFlashZoneSize(FLASH_ZONE_FIRMWARE_0));
  uint32_t pSerial_UL[4] = {}; // the serial number is four words
  EXPECT_EQ(0u, pBoard->GetBoardIdDrvIF()->IBoardIdentification_GetSSN(pSerial_UL)) << ErrorText();
}
