// The QuarlK driver interface on its simulated board: the receivers' video
// information, the RX command word of a start, the colour converter, the
// on-board addresses and the ARM command protocol.

#include "platforms/QuarlK/QuarlKTestFixture.h"

#include "core/Boards/QuarlK/QuarlKBoard.h"
#include "sim/control/SimDvControl.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace CQuarlKDrvIF_NS;

namespace {

// The tests of this class drive a CQuarlKDrvIF directly, with no board handle and no ZEP calls.
// The base fixture comes up first and goes down last, because the interface works on the simulated
// board that the base provides; Node() names that board for register peeks and injected faults.
class QuarlKDrvIFTest : public QuarlKTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(QuarlKTest::SetUp());
    BoardDescription Board_X{};
    Board_X.FamilyIndex_UL = 0;
    mpDrvIF_X = std::make_unique<CQuarlKDrvIF>(Board_X);
    ASSERT_EQ(0u, mpDrvIF_X->Board_IsOK());
  }
  void TearDown() override {
    mpDrvIF_X.reset();
    QuarlKTest::TearDown();
  }
  // EXPECT, not ASSERT, because a function that returns a value cannot hold a fatal assertion. If
  // the peek fails the caller still gets 0xDEADBEEF, which equals none of the values the tests
  // expect.
  uint32_t Register(uint32_t Offset_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekRegister(Node(), 1, Offset_UL, &Value_UL));
    return Value_UL;
  }
  std::unique_ptr<CQuarlKDrvIF> mpDrvIF_X;
};

// Words 1 to 6 of a 1080p60 HDMI input (148.5 MHz, 2200 x 1125 totals).
constexpr uint32_t FLAGS_LOCKED = 0xF | 1u << 16 | 1u << 5;
// The clock word holds whole MHz in its low half and 128ths in its high half: 148 + 64/128 =
// 148.5. With 2200 x 1125 = 2475000 pixels a frame that gives 60 Hz.
std::vector<uint32_t> Words(uint32_t Flags_UL, uint32_t Clock_UL = 148 | 64 << 16) {
  return {Flags_UL, Clock_UL, 1920, 1080, 2200, 1125};
}

} // namespace

TEST(QuarlKVideoInfo, DecodesTheReceiverWords) {
  struct Row {
    const char *pName_c;
    std::vector<uint32_t> Words;
    double PxlClk_d;
    float Rate_f;
    uint32_t Encoding_UL, Mode3D_UL, AudioType_UL, Sampling_UL, Depth_UL;
    int32_t Locked_i;
  };
  // Apart from the no-signal row, a row starts from the 1080p60 words and changes a field or two.
  // Deep colour: 185 + 80/128 = 185.625 MHz, divided by 10/8 for ten-bit components, is 148.5. The
  // last row's vertical total is the sum of two halves, 32769 + 32769 = 65538; a 32-bit product
  // with 65535 would wrap to 65534 and give a rate above 2000 Hz instead of 0.0346.
  const Row ROWS[] = {
      {"1080p60", Words(FLAGS_LOCKED | 1u << 8), 148.5, 60.0f, 0, 0, 0, 1, 1, 1},
      // 10-bit deep colour: a 185.625 MHz TMDS clock carries 148.5 MHz pixels.
      {"deep colour", Words(FLAGS_LOCKED | 1u << 6, 185 | 80 << 16), 148.5, 60.0f, 1, 0, 0, 1, 2, 1},
      {"output style 3 doubles", Words(FLAGS_LOCKED | 3u << 14), 148.5, 120.0f, 1, 0, 0, 1, 1, 1},
      {"output style 2", Words(FLAGS_LOCKED | 2u << 14), 148.5, 60.0f, 1, 0, 0, 1, 1, 1},
      {"colour space 11", Words(FLAGS_LOCKED | 11u << 8), 148.5, 60.0f, 1, 0, 0, 1, 1, 1},
      {"colour space 3, 4:2:2", Words(FLAGS_LOCKED | 3u << 8 | 1u << 27), 148.5, 60.0f, 3, 0, 0, 2, 1, 1},
      {"audio type 5 is none", Words(FLAGS_LOCKED | 1u << 17 | 5u << 18), 148.5, 60.0f, 1, 0, 0, 1, 1, 1},
      {"audio HBR", Words(FLAGS_LOCKED | 1u << 17 | 2u << 18), 148.5, 60.0f, 1, 0, 2, 1, 1, 1},
      {"audio without its clock", Words(FLAGS_LOCKED | 2u << 18), 148.5, 60.0f, 1, 0, 0, 1, 1, 1},
      {"3D packing 1", Words(FLAGS_LOCKED | 1u << 12 | 1u << 25), 148.5, 60.0f, 1, 2, 0, 1, 1, 1},
      {"3D packing 3", Words(FLAGS_LOCKED | 1u << 12 | 3u << 25), 148.5, 60.0f, 1, 0, 0, 1, 1, 1},
      {"pixel repetition 2", Words(FLAGS_LOCKED | 1u << 21), 74.25, 30.0f, 1, 0, 0, 1, 1, 1},
      {"filters not locked", Words(0x7 | 1u << 16), 148.5, 60.0f, 1, 0, 0, 1, 1, 0},
      // No totals: no rate, and no division by zero.
      {"no signal", {0, 0, 0, 0, 0, 0}, 0.0, 0.0f, 1, 0, 0, 1, 1, 0},
      // Totals whose product passes 2^32: 65535 x 65538 pixels a frame.
      {"large totals", {FLAGS_LOCKED, 148 | 64 << 16, 1920, 1080, 65535, 32769 | 32769u << 16}, 148.5, 0.0345748f, 1,
       0, 0, 1, 1, 1},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.pName_c);
    QUARLK_VIDEO_INFO Info_X{};
    CQuarlKDrvIF::DecodeVideoInfo(R.Words.data(), &Info_X);
    EXPECT_DOUBLE_EQ(R.PxlClk_d, Info_X.PxlClkMHz_d);
    EXPECT_NEAR(R.Rate_f, Info_X.FrameRate_f, 0.001f);
    EXPECT_EQ(R.Encoding_UL, Info_X.ColorEncoding_E);
    EXPECT_EQ(R.Mode3D_UL, Info_X.Mode3D_UL);
    EXPECT_EQ(R.AudioType_UL, Info_X.AudioType_UL);
    EXPECT_EQ(R.Sampling_UL, Info_X.Sampling_E);
    EXPECT_EQ(R.Depth_UL, Info_X.BitsPerComponent_E);
    EXPECT_EQ(R.Locked_i, Info_X.Locked_i);
  }
}

TEST(QuarlKVideoInfo, StartCommandWord) {
  auto Start = [](uint32_t Width_UL, uint32_t Height_UL, uint32_t Rate_UL, double Clock_d, uint32_t Mode_UL,
                  uint32_t Format_UL, uint8_t Num_UB = 0, uint8_t Den_UB = 0) {
    RX_CHANNEL_START_PARAM P_X{};
    P_X.Timing_X.Hact = Width_UL;
    P_X.Timing_X.Vact = Height_UL;
    P_X.Timing_X.Vfreq = Rate_UL;
    P_X.Timing_X.PxlClk_d = Clock_d;
    P_X.DvMode_UL = Mode_UL;
    P_X.DataFormat_E = Format_UL;
    P_X.DecimationNumerator_UB = Num_UB;
    P_X.DecimationDenominator_UB = Den_UB;
    return P_X;
  };
  struct Row {
    const char *pName_c;
    RX_CHANNEL_START_PARAM Param_X;
    uint32_t Word_UL, Status_UL;
  };
  // Comparing rows shows the bits. 0x2 goes with the fast HDMI clocks (170 MHz and up here, not
  // 148.5), 0x4 joins it for 4K at 50 Hz, and DVI at 170 MHz gets neither. Decimation 1/2 puts the
  // numerator at bit 24, the denominator at bit 16 and adds 0x1000: 0x01000000 + 0x00020000 +
  // 0x1000 = 0x01021000. Decimation 1/1 leaves the word 0.
  const Row ROWS[] = {
      {"4K at 30 Hz", Start(3840, 2160, 30, 297.0, 1, 8), 0x2, 0},
      {"4K at 50 Hz", Start(3840, 2160, 50, 594.0, 1, 8), 0x6, 0},
      {"170 MHz HDMI", Start(1920, 1080, 60, 170.0, 1, 0), 0x2 | 0x20, 0},
      {"170 MHz DVI", Start(1920, 1080, 60, 170.0, 0, 10), 0x10, 0},
      {"planar", Start(1920, 1080, 60, 148.5, 1, 11), 0x80, 0},
      {"decimation 1/1", Start(1920, 1080, 60, 148.5, 1, 4, 1, 1), 0, 0},
      {"decimation 1/2", Start(1920, 1080, 60, 148.5, 1, 4, 1, 2), 0x01021000, 0},
      {"10-bit packing", Start(1920, 1080, 60, 148.5, 1, 1), 0, 3},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.pName_c);
    // 99 is neither of the expected statuses, so a call that did not write the status would fail
    // both kinds of row.
    uint32_t Status_UL = 99;
    const uint32_t Word_UL = CQuarlKDrvIF::RxCommandWord(0, R.Param_X, &Status_UL);
    EXPECT_EQ(R.Status_UL, Status_UL);
    if (R.Status_UL == 0) {
      EXPECT_EQ(R.Word_UL, Word_UL);
    }
  }
}

TEST_F(QuarlKDrvIFTest, ColourConverterFollowsInputAndBuffer) {
  struct Row {
    uint32_t Channel_UL, Encoding_UL, Format_UL;
    int Hd_i;
    bool On_B;
  };
  // The order matters twice. The first row that expects the bit clear follows two that set it,
  // which shows that ConfigureCSC also clears a stale bit. The only row on channel 1 comes last,
  // because the checks after the loop read what the final call left in the index and data
  // registers.
  const Row ROWS[] = {
      {0, 0, 0, 1, true},   // RGB full range into YUV 4:2:2, HD
      {0, 0, 0, 0, true},   // ... SD
      {0, 2, 8, 1, false},  // BT.601 on an HD picture
      {0, 3, 8, 0, false},  // BT.709 on an SD picture
      {0, 0, 10, 1, false}, // RGB into RGB
      {0, 0, 1, 1, false},  // a 10-bit packing
      {1, 3, 8, 1, true},   // BT.709 into RGB 32, HD
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(testing::Message() << R.Encoding_UL << "/" << R.Format_UL << "/" << R.Hd_i);
    ASSERT_EQ(0u, mpDrvIF_X->ConfigureCSC(R.Channel_UL, R.Encoding_UL, R.Format_UL, R.Hd_i));
    EXPECT_EQ(R.On_B, (Shadow(QUARLK_SHADOW_RX_CMD_0 + R.Channel_UL) & QUARLK_RXCMD_CSC) != 0);
  }
  // Channel 1, case E: the last pair written is row 2's output offset.
  EXPECT_EQ(27u, Register(QUARLK_REG_CSC_INDEX));
  EXPECT_EQ(0u, Register(QUARLK_REG_CSC_DATA));
}

// An address is the channel << 28, plus the low two bits of the buffer index << 26, plus an offset
// for the data type. Audio of buffer 5 on channel 1: 5 & 3 = 1, so 0x10000000 + 0x04000000 +
// 0x03C00000 = 0x17C00000. A first argument of 1 gives the invalid address.
TEST_F(QuarlKDrvIFTest, OnBoardAddresses) {
  EXPECT_EQ((1u << 28) + (1u << 26) + 0x3C00000u, CQuarlKDrvIF::Helper_GetOnBoardAddress(0, 1, QUARLK_DT_AUDIO, 5));
  EXPECT_EQ((3u << 26) + 0x3000000u, CQuarlKDrvIF::Helper_GetOnBoardAddress(0, 0, QUARLK_DT_THUMBNAIL, 7));
  EXPECT_EQ(QUARLK_INVALID_ADDRESS, CQuarlKDrvIF::Helper_GetOnBoardAddress(1, 0, QUARLK_DT_VIDEO, 0));
  // The thumbnail selectors of channel 1 start at 72, so buffer 7 is 79, written with bit 7 set;
  // the address goes to a register of its own.
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(1, QUARLK_DT_THUMBNAIL, 7, 0x12345678));
  EXPECT_EQ(0x80u | 79u, Register(QUARLK_REG_OBB_SELECT));
  EXPECT_EQ(0x12345678u, Register(QUARLK_REG_OBB_ADDRESS));
}

TEST_F(QuarlKDrvIFTest, ArmCommandsAndEEdid) {
  uint32_t Revision_UL = 0;
  ASSERT_EQ(0u, mpDrvIF_X->Board_GetArmRevID(&Revision_UL)) << ErrorText();
  EXPECT_EQ(0x00020005u, Revision_UL);
  // An answer for another command, or a failure status: 10 and the words.
  uint32_t Status_UL = 0;
  // The caller gets the raw status word beside the 10: the tag 0x77 in the upper half and a 2 in
  // the lower.
  EXPECT_EQ(10u, mpDrvIF_X->Board_ArmCmd(0x77, nullptr, 0, nullptr, 0, &Status_UL));
  EXPECT_EQ(0x00770002u, Status_UL);
  EXPECT_NE(std::string::npos, ErrorText().find("Arm command failed (Tag=00000077h - Sts=00770002h)"));

  // 128 bytes go out as 256, the second half zero.
  std::vector<uint8_t> Edid(128, 0x5A);
  ASSERT_EQ(0u, mpDrvIF_X->Board_WriteEDID(0, Edid.data(), 128));
  std::vector<uint8_t> Stored;
  ASSERT_TRUE(SimControl_NS::WithDvController(Node(), [&](SimBoardStore_NS::SimDvController &Dv_X) {
    Stored.assign(Dv_X.pInput_X[0].pEdid_UB, Dv_X.pInput_X[0].pEdid_UB + 256);
  }));
  EXPECT_EQ(std::vector<uint8_t>(128, 0x5A), std::vector<uint8_t>(Stored.begin(), Stored.begin() + 128));
  EXPECT_EQ(std::vector<uint8_t>(128, 0), std::vector<uint8_t>(Stored.begin() + 128, Stored.end()));
  // 257 bytes is one more than the 256 accepted for an input, and channel 2 in the next call is
  // one past the two receivers.
  EXPECT_EQ(3u, mpDrvIF_X->Board_WriteEDID(0, Edid.data(), 257));
  EXPECT_EQ(3u, mpDrvIF_X->Board_WriteEDID(2, Edid.data(), 128));
  // Byte 126 counts extension blocks: 0x5A of them, so 256 bytes.
  std::vector<uint8_t> Read(256, 0);
  // The length goes both ways: the buffer's room going in, the bytes read coming out. 0x5A
  // extension blocks would make 91 x 128 = 11648 bytes, but the answer stops at 256, and one byte
  // less room is refused.
  uint32_t Length_UL = 256;
  ASSERT_EQ(0u, mpDrvIF_X->Board_ReadEDID(0, Read.data(), &Length_UL));
  EXPECT_EQ(256u, Length_UL);
  Length_UL = 255;
  EXPECT_EQ(3u, mpDrvIF_X->Board_ReadEDID(0, Read.data(), &Length_UL));
}

// A receiver's start, data types and stop on the driver interface: an
// unsupported packing is refused after the ARM heard of the start, with no
// register touched; a stop whose ARM command fails still stops.
TEST_F(QuarlKDrvIFTest, ReceiverStartDataTypesAndStop) {
  RX_CHANNEL_START_PARAM P_X{};
  P_X.Timing_X.Hact = 1920;
  P_X.Timing_X.Vact = 1080;
  P_X.Timing_X.Vfreq = 60;
  P_X.Timing_X.PxlClk_d = 148.5;
  P_X.DvMode_UL = 1;
  P_X.DataFormat_E = 1; // 10-bit: no packing of this receiver
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(3u, mpDrvIF_X->Channel_HDMIRx_Start(0, &P_X));
  EXPECT_NE(0u, SimControl_NS::CountRequests(SkelDrvProtocol_NS::IOCTL_MAILBOX));
  EXPECT_EQ(0u, Shadow(QUARLK_SHADOW_RUN));
  EXPECT_EQ(0u, Shadow(QUARLK_SHADOW_RX_CMD_0));

  P_X.DataFormat_E = 0;
  ASSERT_EQ(0u, mpDrvIF_X->Channel_HDMIRx_Start(1, &P_X)) << ErrorText();
  // Each channel has four bits of the run word, channel 1 the second nibble: 0xA << 4 = 0xA0.
  EXPECT_EQ(0xAu << 4, Shadow(QUARLK_SHADOW_RUN));
  EXPECT_EQ(uint32_t(QUARLK_RXCMD_YUV422 | QUARLK_RXCMD_CSC), Shadow(QUARLK_SHADOW_RX_CMD_0 + 1));
  // Thumbnails of an RGB 32 buffer are type 3, of RGB 24 type 2.
  ASSERT_EQ(0u, mpDrvIF_X->Channel_DvRx_EnableDataType(8, 1, 2 | 4 | 8));
  EXPECT_EQ(0x1u | 0x800 | 0xC000, Shadow(QUARLK_SHADOW_RX_CMD_0 + 1) & 0xC801);
  // The thumbnail type is a two-bit field at bit 14, so the old value has to be cleared first:
  // OR-ing type 2 into the 3 left by the previous call would still read 0xC000.
  ASSERT_EQ(0u, mpDrvIF_X->Channel_DvRx_EnableDataType(10, 1, 8));
  EXPECT_EQ(0x8000u, Shadow(QUARLK_SHADOW_RX_CMD_0 + 1) & 0xC000);
  ASSERT_EQ(0u, mpDrvIF_X->Channel_DvRx_DisableDataType(10, 1, 4 | 8));
  EXPECT_EQ(0x1u, Shadow(QUARLK_SHADOW_RX_CMD_0 + 1) & 0xC801);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(3u, mpDrvIF_X->Channel_DvRx_EnableDataType(0, 2, 2));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Channel Index"));

  // This fault stays armed over the stop, the start and the video-information read that follow,
  // until ClearFaults.
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_MAILBOX, 0, SkelDrvProtocol_NS::DRV_STS_FAILED, -1,
                                         Node()));
  EXPECT_EQ(0u, mpDrvIF_X->Channel_HDMIRx_Stop(1));
  EXPECT_EQ(0u, Shadow(QUARLK_SHADOW_RUN));
  EXPECT_EQ(0u, Shadow(QUARLK_SHADOW_RX_CMD_0 + 1));
  // Nor can the receiver start, and its words cannot be read: the record
  // keeps what it held.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(10u, mpDrvIF_X->Channel_HDMIRx_Start(0, &P_X));
  EXPECT_NE(std::string::npos, ErrorText().find("Start RX0 ARM command failed [10]")) << ErrorText();
  QUARLK_VIDEO_INFO Info_X;
  // A known byte pattern rather than zeros, since zeros could also come from a call that cleared
  // the record; an untouched width reads 0xABABABAB.
  std::memset(&Info_X, 0xAB, sizeof(Info_X));
  EXPECT_EQ(10u, mpDrvIF_X->Channel_HDMIRx_GetVideoInfo(0, &Info_X));
  EXPECT_EQ(0xABABABABu, Info_X.Width_UL);
  SimControl_NS::ClearFaults();
  // With the mailbox working again the start gets past its ARM command, and a single failing
  // shadow access then stops it at the read of the command word.
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_SHADOW_REGISTER, 0,
                                         SkelDrvProtocol_NS::DRV_STS_FAILED, 1, Node()));
  EXPECT_EQ(10u, mpDrvIF_X->Channel_HDMIRx_Start(0, &P_X));
  EXPECT_NE(std::string::npos, ErrorText().find("Cannot get the RX0_CMD register [10]")) << ErrorText();
  SimControl_NS::ClearFaults();
}

namespace {
// The board class with its reset reachable, opened directly.
class CResettableQuarlK : public CQuarlKBoard {
public:
  explicit CResettableQuarlK(const BoardDescription &Board_X) : CQuarlKBoard(Board_X) {}
  using CQuarlKBoard::OnResetBoard;
};
} // namespace

// The board object lives on the stack and is opened and closed by its own methods, not through a
// ZEP handle, so that the test can call OnResetBoard itself.
TEST_F(QuarlKTest, ResetStopsEveryReceiverAndAnswersTheFirstFailure) {
  BoardDescription Board_X{};
  CResettableQuarlK Board(Board_X);
  ASSERT_EQ(ZEPERR_NOERROR, Board.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  // Both receivers run.
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), QUARLK_SHADOW_RUN, 0xAA));
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), QUARLK_SHADOW_RX_CMD_0, 0x21));
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), QUARLK_SHADOW_RX_CMD_0 + 1, 0x21));
  Trelvane::Dbg::ClearErrorMessage();
  // Receiver 0's stop fails at its status property; receiver 1 still stops.
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_DRIVER_PROPERTY, 0,
                                         SkelDrvProtocol_NS::DRV_STS_FAILED, 1, Node()));
  EXPECT_EQ(CBoard::DrvSts2ZEPErr(SkelDrvProtocol_NS::DRV_STS_FAILED), Board.OnResetBoard());
  SimControl_NS::ClearFaults();
  // Both nibbles are gone, receiver 0's too, although its stop reported a failure.
  EXPECT_EQ(0u, Shadow(QUARLK_SHADOW_RUN));
  EXPECT_EQ(0u, Shadow(QUARLK_SHADOW_RX_CMD_0 + 1));
  const std::string Errors = ErrorText();
  EXPECT_NE(std::string::npos, Errors.find("GetQuarlKDrvIF::Channel_HDMIRx_Stop fails (0000000ah)"));
  // The first and the last match are at the same position, so the message was logged once and
  // receiver 1's stop added none. The check before this one rules out that both searches found
  // nothing.
  EXPECT_EQ(Errors.find("Channel_HDMIRx_Stop fails"), Errors.rfind("Channel_HDMIRx_Stop fails"));
  Board.CloseBoard();
}

TEST_F(QuarlKTest, AnErasedFabricationRecordIsNotRead) {
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  PlatformTest_NS::ExpectNoFabricationRecordRefused(mBoard);
}
