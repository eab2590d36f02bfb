// The QuarlE driver interface on its simulated board: the MicroBlaze
// commands and their records, E-EDID sizes, the hot-plug sequence, the RX
// command word, the colour converter and the on-board addresses.

#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlE/QuarlEDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/models/QuarlE/SimQuarlE.h"
#include "platforms/ZoneFlashChecks.h"
#include "platforms/PlatformTestSupport.h"

#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace CQuarlEDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// Each test gets its own library instance, one simulated board and a driver interface built
// directly on it, without the public board calls. The static helpers reach the simulator by node
// name, so they also work while mpDrvIF_X is empty or being replaced.
class QuarlEDrvIFTest : public CSimTest {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarle:tx=0"));
    // The property is set before the interface is built, so the constructor already meets it.
    // Process 1000 stores 4000 and process 1001 stores 4004, so test processes running side by
    // side hold different board indexes.
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), DRVPROP_BOARD_INDEX, static_cast<uint32_t>(getpid()) * 4));
    BoardDescription Board_X{};
    Board_X.FamilyIndex_UL = 0;
    mpDrvIF_X = std::make_unique<CQuarlEDrvIF>(Board_X);
    // Board_IsOK returns a status, so zero is the good result.
    ASSERT_EQ(0u, mpDrvIF_X->Board_IsOK());
  }
  void TearDown() override {
    // The interface goes first, so that its destructor still runs with the library in place. After
    // a failed SetUp the pointer may be empty, and reset then does nothing.
    mpDrvIF_X.reset();
    ZEPI_Destroy_ZephrinHD();
  }
  static std::string Node() { return "kavra-quarle0"; }
  static uint32_t Register(uint32_t Offset_UL) { return PlatformTest_NS::PeekRegister(Node(), 1, Offset_UL); }
  static uint32_t Shadow(uint32_t Index_UL) { return PlatformTest_NS::PeekShadow(Node(), Index_UL); }
  // Makes the simulated processor answer the given command with DRV_STS_CMD_STS_BIT_ERROR. Callers
  // pass the bare command code, without the upper half that Commands() returns. The ASSERT leaves
  // only this helper: a failed poke is reported, but the calling test runs on.
  static void FailCommand(uint32_t Command_UL) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlE_NS::FAIL_STORE, Command_UL));
  }
  // The MicroBlaze command words sent since the log was cleared.
  static std::vector<uint32_t> Commands() {
    // Word 2 is returned whole and in sending order: the command code in the low 16 bits and the
    // payload length above it. Tests can therefore compare both the sequence and the size of what
    // was sent.
    std::vector<uint32_t> Words;
    for (const auto &Entry_X : SimControl_NS::RequestLog())
      if (Entry_X.Code_UL == IOCTL_IP_MAILBOX)
        Words.push_back(Entry_X.pWord_UL[2]);
    return Words;
  }
  // The BAR 1 register writes (offset, value) since the log was cleared.
  static std::vector<std::pair<uint32_t, uint32_t>> Writes(uint32_t Offset_UL) {
    // Every pair has Offset_UL as its first member, so callers look at the second. Log order is
    // kept, which lets a test match the n-th write of an address register with the n-th write of
    // its data register.
    std::vector<std::pair<uint32_t, uint32_t>> Out;
    for (const auto &Entry_X : SimControl_NS::RequestLog())
      if (Entry_X.Code_UL == IOCTL_REGISTER_ACCESS && Entry_X.pWord_UL[0] == REGISTER_ACCESS_SET &&
          Entry_X.pWord_UL[2] == Offset_UL)
        Out.emplace_back(Entry_X.pWord_UL[2], Entry_X.pWord_UL[3]);
    return Out;
  }
  // A record that Channel_HDMIRx_Start accepts: 8-bit 4:4:4 RGB at 1920 x 1080, 60 Hz. Fields not
  // set here are zero, so there is no colour conversion, decimation, planar layout or low latency.
  // FillRxCmd turns it into 0x281. Tests change single fields to reach one case at a time.
  static RX_CHANNEL_START_PARAM StartRecord() {
    RX_CHANNEL_START_PARAM P_X{};
    P_X.Enable_UL = 1;
    P_X.ColorDepth_UL = 1;
    P_X.Sampling_UL = 1;
    P_X.ColorSpace_UL = 0;
    P_X.Status_X = {0, 60, 1920, 1080};
    return P_X;
  }
  std::unique_ptr<CQuarlEDrvIF> mpDrvIF_X;
};

} // namespace

TEST_F(QuarlEDrvIFTest, LoadsTheBoardInformationAndTheProcessorRevision) {
  // The information is already there without a further call, because building the interface loads
  // it.
  const QUARLE_BOARD_INFO &Info_X = mpDrvIF_X->Board_GetInfo();
  EXPECT_EQ(2, Info_X.NbPhysicalRx_UB);
  EXPECT_EQ(0x00050102u, Info_X.FpgaVersion_UL);
  EXPECT_EQ(0x9u, Info_X.Features_UL);
  EXPECT_EQ(0x0000004500005000ull, Info_X.Serial_ULL);
  uint32_t Revision_UL = 0;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Board_GetMicroblazeRevID(&Revision_UL));
  EXPECT_EQ(0x00050003u, Revision_UL);
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Board_GetMicroblazeRevID(nullptr));
}

TEST_F(QuarlEDrvIFTest, ChannelStatusAndModeFollowTheInput) {
  RX_GET_CHANNEL_STATUS S_X{};
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Channel_HDMIRx_GetStatus(0, &S_X));
  EXPECT_EQ(1, S_X.SignalPresent_UB);
  EXPECT_EQ(1, S_X.ColorFormat_UB);
  EXPECT_EQ(60, S_X.FrameRate_UB);
  // The clock is in hertz: 2200 x 1125 total pixels x 60 frames give 148500000. The public calls
  // report the same clock in kilohertz.
  EXPECT_EQ(148500000u, S_X.pWord_UL[1]);
  EXPECT_EQ(1920u, S_X.pWord_UL[2]);
  EXPECT_EQ(1080u, S_X.pWord_UL[4]);
  // Both results start at 9, so the zeros expected below must have been written by the call. An
  // unplugged input is a successful answer with nothing present, not an error.
  uint8_t Present_UB = 9;
  uint32_t Mode_UL = 9;
  // The input store has one 32-bit word per receiver, so offset 4 unplugs receiver 1 and leaves
  // receiver 0 connected.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlE_NS::INPUT_STORE + 4, SimQuarlE_NS::SIM_QUARLE_UNPLUGGED));
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Channel_HDMIRx_GetMode(1, &Present_UB, &Mode_UL));
  EXPECT_EQ(0, Present_UB);
  EXPECT_EQ(0u, Mode_UL);
  // The board has two receivers, so index 2 is the first invalid one.
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Channel_HDMIRx_GetMode(2, &Present_UB, &Mode_UL));
  // A failed request leaves the record as it was.
  FailCommand(QUARLE_MB_RX_STATUS);
  RX_GET_CHANNEL_STATUS Untouched_X{};
  Untouched_X.FrameRate_UB = 77;
  EXPECT_EQ(DRV_STS_CMD_STS_BIT_ERROR, mpDrvIF_X->Channel_HDMIRx_GetStatus(0, &Untouched_X));
  EXPECT_EQ(77, Untouched_X.FrameRate_UB);
}

// The decoders are static and work on plain words, so these cases need no board. They also show
// which bits of the caller's record a decoder leaves alone, which is why some records are filled
// beforehand.
TEST(QuarlEInfoFrames, UnpackTheProcessorWords) {
  // AVI: w2's lowest byte is dropped, its upper three bytes are data bytes 1 to 3.
  const uint32_t pAvi_UL[6] = {0x82, 0x0D02, 0x44332211, 0x5510, 0, 0};
  RX_AVI_INFOFRAME Avi_X{};
  // Starting from all ones separates written bits from kept ones: 0xFF becomes 0x0F, so the upper
  // four bits are replaced and the lower four stay.
  Avi_X.pByte_UB[16] = 0xFF;
  CQuarlEDrvIF::DecodeAviInfoFrame(pAvi_UL, &Avi_X);
  // Word 1 holds the version in its low byte and the length above it, so 0x0D02 unpacks to 0x02,
  // then 0x0D. Word 2 gives 0x22, 0x33, 0x44 and word 3 gives 0x10, 0x55.
  const uint8_t AVI[] = {0x82, 0x02, 0x0D, 0x22, 0x33, 0x44, 0x10, 0x55};
  EXPECT_EQ(0, std::memcmp(AVI, Avi_X.pByte_UB, sizeof(AVI)));
  EXPECT_EQ(0x0F, Avi_X.pByte_UB[16]);

  // HDR: EOTF and descriptor id share byte 2 and its top bits stay.
  uint32_t pHdr_UL[9] = {0x87, 0x1A01, 0xBBAA0502};
  // Fills words 3 to 8 with bytes counting up from 0, lowest byte first: 0x03020100, then
  // 0x07060504, up to 0x17161514. A byte taken from the wrong place then shows its origin in its
  // value.
  for (uint32_t i = 3; i < 9; ++i)
    pHdr_UL[i] = 0x03020100u + 0x04040404u * (i - 3);
  RX_HDR_INFOFRAME Hdr_X{};
  Hdr_X.pByte_UB[2] = 0xC0;
  CQuarlEDrvIF::DecodeHdrInfoFrame(pHdr_UL, &Hdr_X);
  // Unlike the AVI record, this one does not store the infoframe type 0x87: it begins with the
  // version.
  EXPECT_EQ(0x01, Hdr_X.pByte_UB[0]);
  EXPECT_EQ(0x1A, Hdr_X.pByte_UB[1]);
  // The low half of word 2, 0x0502, holds EOTF 2 in its lower byte and descriptor id 5 in its
  // upper one. With the two kept top bits the packed byte is 0xC0 + 0x02 + 0x28 = 0xEA.
  EXPECT_EQ(0xC0 | 2 | 5 << 3, Hdr_X.pByte_UB[2]);
  EXPECT_EQ(0xAA, Hdr_X.pByte_UB[3]);
  EXPECT_EQ(0xBB, Hdr_X.pByte_UB[4]);
  for (uint32_t i = 0; i < 22; ++i)
    EXPECT_EQ(i, Hdr_X.pByte_UB[5 + i]) << i;

  // Audio: reserved bits keep what the record held.
  const uint32_t pAudio_UL[5] = {0x84, 0x0A01, 0xFFFFFF00, 0xFFFF};
  RX_AUDIO_INFOFRAME Audio_X{};
  std::memset(Audio_X.pByte_UB, 0, sizeof(Audio_X.pByte_UB));
  CQuarlEDrvIF::DecodeAudioInfoFrame(pAudio_UL, &Audio_X);
  // The input bits are all ones and the record started at zero, so each zero bit left is one the
  // decoder skips: bit 3 of byte 3, the top three bits of byte 4 and bit 2 of byte 7.
  EXPECT_EQ(0xF7, Audio_X.pByte_UB[3]);
  EXPECT_EQ(0x1F, Audio_X.pByte_UB[4]);
  EXPECT_EQ(0xFF, Audio_X.pByte_UB[6]);
  EXPECT_EQ(0xFB, Audio_X.pByte_UB[7]);
}

TEST_F(QuarlEDrvIFTest, HdrInfoFrameOfTheHdrInput) {
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, SimQuarlE_NS::INPUT_STORE, SimQuarlE_NS::SIM_QUARLE_2160P30_HDR));
  RX_HDR_INFOFRAME Hdr_X{};
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->GetRxHdrInfoFrameFromMailbox(0, &Hdr_X));
  EXPECT_EQ(26, Hdr_X.pByte_UB[1]);
  // The mask is needed because the descriptor id sits above the three EOTF bits in the same byte.
  EXPECT_EQ(2, Hdr_X.pByte_UB[2] & 7); // PQ
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->GetRxHdrInfoFrameFromMailbox(0, nullptr));
  RX_AUDIO_STATUS Audio_X{};
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->GetRxAudioStatusFromMailbox(0, &Audio_X));
  EXPECT_EQ(2u, Audio_X.Field2_UL);
}

// Byte 126 of an E-EDID counts the 128-byte extension blocks after the base block, so the size is
// 128 x (count + 1), held to 512. A count of 2 gives 384, and a count of 7 would give 1024 but
// reports 512.
TEST_F(QuarlEDrvIFTest, EdidSizeFollowsTheExtensionCount) {
  struct Row {
    uint8_t Extensions_UB;
    uint32_t Size_UL;
  };
  for (const Row &R : {Row{0, 128}, Row{1, 256}, Row{2, 384}, Row{3, 512}, Row{7, 512}}) {
    SCOPED_TRACE(R.Extensions_UB);
    std::vector<uint8_t> Edid(512);
    for (size_t i = 0; i < Edid.size(); ++i)
      Edid[i] = static_cast<uint8_t>(i * 7 + 1);
    // Set after the fill loop, which would otherwise overwrite the count.
    Edid[126] = R.Extensions_UB;
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Board_WriteEDID(1, Edid.data(), 512));
    std::vector<uint8_t> Back(512, 0xEE);
    // The length works both ways: it passes in the buffer's capacity, which must be the full 512
    // even for a short E-EDID, and returns the size found.
    uint32_t Length_UL = 512;
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Board_ReadEDID(1, Back.data(), &Length_UL));
    EXPECT_EQ(R.Size_UL, Length_UL);
    EXPECT_EQ(0, std::memcmp(Edid.data(), Back.data(), R.Size_UL));
  }
}

TEST_F(QuarlEDrvIFTest, EdidArgumentsAndPadding) {
  std::vector<uint8_t> Buffer(512, 0xAB);
  // One byte short of the required capacity. The refusal comes before any processor request, as
  // the empty command list shows.
  uint32_t Length_UL = 511;
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Board_ReadEDID(0, Buffer.data(), &Length_UL));
  EXPECT_TRUE(Commands().empty());
  // Back to a valid capacity, so that the next refusals come from the channel and the null buffer.
  Length_UL = 512;
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Board_ReadEDID(2, Buffer.data(), &Length_UL));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Board_ReadEDID(0, nullptr, &Length_UL));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Board_WriteEDID(0, Buffer.data(), 513));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Board_WriteEDID(0, nullptr, 0));

  // 256 bytes go out as the channel word and 512 bytes, the last 256 zero.
  Buffer[126] = 3;
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Board_WriteEDID(0, Buffer.data(), 256));
  // The upper half 0x81 is 129 words: one for the channel and 128 for the 512 bytes. A shorter
  // E-EDID therefore does not shorten the transfer.
  EXPECT_EQ(std::vector<uint32_t>{0x818400}, Commands());
  std::vector<uint8_t> Back(512, 0xEE);
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Board_ReadEDID(0, Back.data(), &Length_UL));
  // Byte 126 was set to 3, so the read covers 128 x 4 = 512 bytes and brings back the padding too.
  EXPECT_EQ(512u, Length_UL);
  EXPECT_EQ(0, std::memcmp(Buffer.data(), Back.data(), 256));
  EXPECT_EQ(std::vector<uint8_t>(256, 0), std::vector<uint8_t>(Back.begin() + 256, Back.end()));

  // A failed read still reports 128 bytes, all zero.
  FailCommand(QUARLE_MB_RX_EDID_READ);
  Length_UL = 512;
  EXPECT_EQ(DRV_STS_CMD_STS_BIT_ERROR, mpDrvIF_X->Board_ReadEDID(0, Back.data(), &Length_UL));
  // This agrees with the size rule applied to a zeroed block: an extension count of 0 gives 128.
  EXPECT_EQ(128u, Length_UL);
  EXPECT_EQ(std::vector<uint8_t>(128, 0), std::vector<uint8_t>(Back.begin(), Back.begin() + 128));
}

TEST_F(QuarlEDrvIFTest, HotPlugKeepsDdcOnWhileTheLineIsHigh) {
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Board_SetRXHPDState(0, 1));
  // The low halves are the DDC command 0x8600 and the hot-plug command 0x8500. Raising enables DDC
  // first, so a source that sees the line rise can read the E-EDID at once; lowering drops the
  // line before DDC goes off.
  EXPECT_EQ((std::vector<uint32_t>{0x28600, 0x28500}), Commands());
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Board_SetRXHPDState(0, 0));
  EXPECT_EQ((std::vector<uint32_t>{0x28500, 0x28600}), Commands());
  // A failed first command sends no second one.
  for (uint32_t State_UL : {1u, 0u}) {
    // The failing command has to be the one sent first, which differs by direction: DDC when
    // raising, hot-plug when lowering.
    FailCommand(State_UL ? QUARLE_MB_RX_DDC : QUARLE_MB_RX_HOTPLUG);
    SimControl_NS::ClearRequestLog();
    EXPECT_EQ(DRV_STS_CMD_STS_BIT_ERROR, mpDrvIF_X->Board_SetRXHPDState(0, State_UL));
    EXPECT_EQ(1u, Commands().size());
  }
}

// FillRxCmd packs a start record into the command word and returns 1 if the channel can run it. It
// is static, so the table needs no board.
TEST(QuarlERxCommand, WordOfAStartRecord) {
  struct Row {
    const char *pName_c;
    uint32_t Depth_UL, Sampling_UL, Space_UL, Llm_UL;
    uint8_t Num_UB, Den_UB;
    uint32_t Planar_UL, Field3_UL;
    int Usable_i;
    uint32_t Word_UL;
  };
  // Depth goes in as (depth - 1) << 5, and sampling 1, 2 and 4 as 0x80, 0x100 and 0x180. Colour
  // space 0 sets 0x200, space 1 sets nothing. The 10-bit 4:2:2 YUV row is thus 0x1 + 0x20 + 0x100
  // = 0x121. Decimation puts the numerator at bit 24, the denominator at bit 16 and sets 0x8000,
  // unless both are equal.
  const Row ROWS[] = {
      {"8-bit 4:4:4 RGB", 1, 1, 0, 0, 0, 0, 0, 0, 1, 0x1 | 0x80 | 0x200},
      {"10-bit 4:2:2 YUV", 2, 2, 1, 0, 0, 0, 0, 0, 1, 0x1 | 0x20 | 0x100},
      {"16-bit 4:4:4:4 planar", 4, 0, 1, 0, 0, 0, 1, 0, 1, 0x1 | 0x10 | 0x60},
      {"4:2:0 gives bits 7 and 8", 1, 4, 1, 0, 0, 0, 0, 0, 1, 0x1 | 0x180},
      {"field 3 and low latency 6", 3, 1, 1, 6, 0, 0, 0, 1, 1, 0x1 | 0x40 | 0x80 | 0xC00 | 2u << 13},
      {"decimation 1/2", 1, 1, 1, 0, 1, 2, 0, 0, 1, 0x1 | 0x80 | 1u << 24 | 2u << 16 | 0x8000},
      {"decimation 2/2 is none", 1, 1, 1, 0, 2, 2, 0, 0, 1, 0x1 | 0x80},
      {"4:2:2:4 refused", 1, 3, 1, 0, 0, 0, 0, 0, 0, 0x1},
      {"depth 5 refused", 5, 1, 1, 0, 0, 0, 0, 0, 0, 0x1 | 0x80},
      {"space 3 refused", 1, 1, 3, 0, 0, 0, 0, 0, 0, 0x1 | 0x80},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.pName_c);
    RX_CHANNEL_START_PARAM P_X{};
    P_X.Enable_UL = 1;
    P_X.Planar_UL = R.Planar_UL;
    P_X.Field3_UL = R.Field3_UL;
    P_X.LowLatency_UL = R.Llm_UL;
    P_X.ColorDepth_UL = R.Depth_UL;
    P_X.Sampling_UL = R.Sampling_UL;
    P_X.ColorSpace_UL = R.Space_UL;
    P_X.DecimationNumerator_UB = R.Num_UB;
    P_X.DecimationDenominator_UB = R.Den_UB;
    uint32_t Word_UL = 0;
    // A refused record still leaves a partial word: sampling 3 stops at 0x1, while depth 5 already
    // has the sampling bit, 0x81. Callers must test the return value and not the word.
    EXPECT_EQ(R.Usable_i, CQuarlEDrvIF::FillRxCmd(P_X, &Word_UL));
    EXPECT_EQ(R.Word_UL, Word_UL);
  }
  // These are the shadow indexes of the two channels' command words; a channel the board lacks
  // gets all ones.
  EXPECT_EQ(21u, CQuarlEDrvIF::GetRxCmdIdx(0));
  EXPECT_EQ(22u, CQuarlEDrvIF::GetRxCmdIdx(1));
  EXPECT_EQ(0xFFFFFFFFu, CQuarlEDrvIF::GetRxCmdIdx(2));
}

TEST_F(QuarlEDrvIFTest, StartTellsTheFormatProgramsTheMatrixAndRunsTheChannel) {
  RX_CHANNEL_START_PARAM P_X = StartRecord();
  P_X.CscEnable_UL = 1;
  // Fifteen distinct words, so a coefficient written to the wrong place is noticed.
  for (uint32_t i = 0; i < 15; ++i)
    P_X.Matrix_X.Words_UL[i] = 0x100 + i;
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Channel_HDMIRx_Start(1, &P_X));
  // Each channel has 16 bytes in the store, so channel 1's rate, width and height begin at offset
  // 16.
  EXPECT_EQ(60u, Register(SimQuarlE_NS::SET_STORE + 16));
  EXPECT_EQ(1920u, Register(SimQuarlE_NS::SET_STORE + 20));
  EXPECT_EQ(1080u, Register(SimQuarlE_NS::SET_STORE + 24));
  // Channel 1's converter: rows of (input offset, coefficients, output offset).
  const uint32_t ADDRESSES[15] = {28, 16, 17, 18, 25, 29, 19, 20, 21, 26, 30, 22, 23, 24, 27};
  const auto Addresses = Writes(QUARLE_REG_CSC_ADDRESS), Data = Writes(QUARLE_REG_CSC_DATA);
  ASSERT_EQ(15u, Addresses.size());
  ASSERT_EQ(15u, Data.size());
  for (uint32_t i = 0; i < 15; ++i) {
    EXPECT_EQ(ADDRESSES[i], Addresses[i].second) << i;
    EXPECT_EQ(0x100 + i, Data[i].second) << i;
  }
  EXPECT_EQ(0x1u | 0x80 | 0x200, Shadow(22));
  // Each channel has four run bits in shadow 2. Channel 1 uses bits 4 to 7, so 0xA0 here is what
  // 0xA would be for channel 0.
  EXPECT_EQ(0xA0u, Shadow(2) & 0xF0);

  // The data-type mask has the same bit positions as the command word: 2, 4 and 8 give 0xE, and
  // taking 4 away leaves 0xA. The other types keep running.
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Channel_DvRx_EnableDataType(1, 2 | 4 | 8));
  EXPECT_EQ(0xEu, Shadow(22) & 0xE);
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Channel_DvRx_DisableDataType(1, 4));
  EXPECT_EQ(0xAu, Shadow(22) & 0xE);

  // Both low bits are set by hand so that the stop can be seen to clear bit 0 alone, 0x3 to 0x2.
  // The property number is 113 plus the channel.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 113 + 1, 0x3));
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->Channel_HDMIRx_Stop(1));
  EXPECT_EQ(0u, Shadow(22));
  EXPECT_EQ(0u, Shadow(2) & 0xF0);
  uint32_t Value_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 113 + 1, &Value_UL));
  EXPECT_EQ(0x2u, Value_UL); // no longer running
  // The channel-state property takes the low-latency mode's low four bits.
  P_X.LowLatency_UL = 0x12;
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->FillRxDriverProperties(1, P_X));
  // Also one property per channel, from 149 on: 0x12 & 0xF is 0x2.
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 149 + 1, &Value_UL));
  EXPECT_EQ(0x2u, Value_UL);
}

TEST_F(QuarlEDrvIFTest, RefusedStartsWriteNoCommandWord) {
  RX_CHANNEL_START_PARAM P_X = StartRecord();
  P_X.Sampling_UL = 3;
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Channel_HDMIRx_Start(0, &P_X));
  // For this record FillRxCmd leaves 0x1 in its output, so a zero shadow shows that the partial
  // word never reached the register.
  EXPECT_EQ(0u, Shadow(21));
  EXPECT_EQ(0u, Shadow(2));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Channel_HDMIRx_Start(2, &P_X));
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "Invalid Channel Index"));
  // A missing record is no bad channel: refused without naming one.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Channel_HDMIRx_Start(0, nullptr));
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Channel_HDMIRx_Stop(2));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->Channel_DvRx_EnableDataType(2, 2));
  // The processor refusing the format stops the start before any register.
  FailCommand(QUARLE_MB_RX_SET_STATUS);
  // A fresh record has a valid sampling again, so the failed processor command is the sole reason
  // for the refusal.
  P_X = StartRecord();
  EXPECT_EQ(DRV_STS_CMD_STS_BIT_ERROR, mpDrvIF_X->Channel_HDMIRx_Start(0, &P_X));
  EXPECT_EQ(0u, Shadow(21));
}

TEST_F(QuarlEDrvIFTest, AudioByteCountKeepsTwentyFourBits) {
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLE_REG_AUDIO_BYTES_1, 0xFF123456));
  uint32_t Count_UL = 0;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF_X->GetAudioByteCount(1, &Count_UL));
  // The top byte is dropped, 0xFF123456 to 0x123456, so the count wraps to zero after 0xFFFFFF.
  // Code that takes differences between two readings must allow for it.
  EXPECT_EQ(0x123456u, Count_UL);
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF_X->GetAudioByteCount(2, &Count_UL));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS));
}

TEST(QuarlEOnBoard, AddressesOfBothLayoutsAndLowLatency) {
  struct Row {
    const char *pName_c;
    uint32_t Mapping_UL, Channel_UL, Type_UL, Index_UL;
    _CORE_LLM Llm_E;
    uint32_t Address_UL;
  };
  // With low latency off, layout 0 picks one of four slots of 0x4000000 bytes by the index modulo
  // 4: buffer 5 uses slot 1, buffer 15 slot 3. Channel 1 lies 0x10000000 higher, and audio sits
  // 0x3C00000 into its slot, so audio buffer 1 of channel 1 is at 0x10000000 + 0x4000000 +
  // 0x3C00000 = 0x17C00000.
  const Row ROWS[] = {
      {"layout 1 buffer 3", 1, 0, QUARLE_DT_VIDEO, 3, CORE_LLM_DISABLED, 0x8000000},
      {"layout 0 buffer 5", 0, 0, QUARLE_DT_VIDEO, 5, CORE_LLM_DISABLED, 0x4000000},
      {"layout 0 quarter frame buffer 5", 0, 0, QUARLE_DT_VIDEO, 5, CORE_LLM_QUARTER_FRAME, 0x5800000},
      {"no low latency ignores the index", 0, 0, QUARLE_DT_VIDEO, 15, CORE_LLM_DISABLED, 0xC000000},
      {"layout 0 channel 1 audio", 0, 1, QUARLE_DT_AUDIO, 1, CORE_LLM_DISABLED, 0x17C00000},
      {"layout 1 thumbnail", 1, 1, QUARLE_DT_THUMBNAIL, 0, CORE_LLM_DISABLED, 0x17000000},
      {"unknown type uses the slot", 0, 0, 7, 2, CORE_LLM_DISABLED, 0x8000000},
      {"unknown layout", 2, 0, QUARLE_DT_VIDEO, 0, CORE_LLM_QUARTER_FRAME, QUARLE_INVALID_ADDRESS},
  };
  for (const Row &R : ROWS) {
    SCOPED_TRACE(R.pName_c);
    EXPECT_EQ(R.Address_UL,
              CQuarlEDrvIF::Helper_GetOnBoardAddress(R.Mapping_UL, R.Channel_UL, R.Type_UL, R.Index_UL, R.Llm_E));
  }
  // The chroma planes are placed from the video address by the base-address
  // programming: the address rule names them as it names any type it lacks.
  Trelvane::Dbg::ClearErrorMessage();
  // An unknown data type still returns the slot's address and not QUARLE_INVALID_ADDRESS, so the
  // error line is what reveals it.
  EXPECT_EQ(0x4000000u, CQuarlEDrvIF::Helper_GetOnBoardAddress(0, 0, QUARLE_DT_CHROMA_1, 1, CORE_LLM_DISABLED));
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "Invalid data type (00000003h)"))
      << Trelvane::Dbg::GetErrorMessage();
  // The low four bits are the buffer index and bit 4 is the channel: 0x33F is buffer 15 of channel
  // 1, 0x125 buffer 5 of channel 0. The bits above tell the data types apart.
  EXPECT_EQ(0x33Fu, CQuarlEDrvIF::OnBoardSelector(1, QUARLE_DT_THUMBNAIL, 15));
  EXPECT_EQ(0x212u, CQuarlEDrvIF::OnBoardSelector(1, QUARLE_DT_CHROMA_1, 2));
  EXPECT_EQ(0x125u, CQuarlEDrvIF::OnBoardSelector(0, QUARLE_DT_CHROMA_2, 5));
  EXPECT_EQ(0x310u, CQuarlEDrvIF::OnBoardSelector(1, QUARLE_DT_AUDIO, 0));
}

TEST(QuarlEOnBoard, QueueEntriesForSixteenBuffers) {
  BUFFERQUEUE_PARAM Queue_X{};
  Queue_X.pBufferSize_UL[0] = 0x600000;
  CQuarlEDrvIF::Helper_FillOnBoardAddresses(0, 1, &Queue_X, 1, 5100, 540, CORE_LLM_DISABLED, 0);
  for (uint32_t i = 0; i < 16; ++i) {
    SCOPED_TRACE(i);
    // Sixteen queue entries share four slots, so buffers 0, 4, 8 and 12 get the same address.
    const uint32_t Video_UL = 0x10000000 + ((i & 3) << 26);
    EXPECT_EQ(Video_UL, Queue_X.pUserParam_UL[150 + i]);
    EXPECT_EQ(Video_UL + 0x3C00000, Queue_X.pUserParam_UL[166 + i]);
    EXPECT_EQ(Video_UL + 0x3000000, Queue_X.pUserParam_UL[182 + i]);
    // The chroma plane follows 540 lines of video. The 5100-byte line is rounded up to 5120, so
    // the plane starts 2764800 bytes in; each buffer's entry is seven words after the previous
    // one.
    EXPECT_EQ(Video_UL + 5120 * 540, Queue_X.pUserParam_UL[38 + 7 * i]);
  }
}

// A flash type the board does not know: the flash-type operations fail with
// their error line and touch no flash.
TEST_F(QuarlEDrvIFTest, UnknownFlashTypeRefusesTheFlashOperations) {
  mpDrvIF_X.reset();
  // The type has to be in place before the new interface is built, since SetUp's object was opened
  // with the former value.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 361, 2));
  BoardDescription Board_X{};
  mpDrvIF_X = std::make_unique<CQuarlEDrvIF>(Board_X);
  // Cleared after the opening, whose own requests would otherwise spoil the empty-log check at the
  // end.
  SimControl_NS::ClearRequestLog();
  Trelvane::Dbg::ClearErrorMessage();
  uint32_t pWords_UL[4] = {};
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->IFabInfo_Read(pWords_UL, 4));
  // This call returns a size and not a status, so a refusal shows as zero.
  EXPECT_EQ(0u, mpDrvIF_X->IFabInfo_GetSizeInUlong());
  uint8_t Image_UB[64] = {};
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Board_FWPROMUpdate(1, Image_UB, sizeof(Image_UB), 0, nullptr));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid Flash type"));
  EXPECT_TRUE(SimControl_NS::RequestLog().empty());
}

// An unknown flash type refuses the register sequences, the serial number
// and the asynchronous mode; the zone interface keeps working.
TEST_F(QuarlEDrvIFTest, UnknownFlashTypeKeepsTheZoneInterface) {
  mpDrvIF_X.reset();
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 361, 2));
  BoardDescription Board_X{};
  mpDrvIF_X = std::make_unique<CQuarlEDrvIF>(Board_X);
  SimControl_NS::ClearRequestLog();
  uint16_t pWords_UW[2] = {1, 2};
  EXPECT_EQ(0, mpDrvIF_X->FLASH_BlockErase(0x1FE0000, 1, nullptr));
  EXPECT_EQ(0, mpDrvIF_X->FLASH_Write_256(0x1FE0000, pWords_UW, 2, nullptr));
  // Zero could also be a word's content; the empty log below is what shows that the flash was not
  // read.
  EXPECT_EQ(0, mpDrvIF_X->FLASH_ReadWord(0x1FE0000));
  int64_t Serial_LL = 0;
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Board_ReadSSN(&Serial_LL));
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Board_SetAsynchronous());
  EXPECT_TRUE(SimControl_NS::RequestLog().empty());
  IFlash *pFlash = mpDrvIF_X->GetIFlash();
  uint8_t pBytes_UB[8] = {1, 2, 3, 4, 5, 6, 7, 8}, pRead_UB[8] = {};
  ASSERT_EQ(0u, pFlash->IFlash_WriteZone(FLASH_ZONE_FAB_INFO, pBytes_UB, 8, 1, nullptr));
  ASSERT_EQ(0u, pFlash->IFlash_ReadZone(FLASH_ZONE_FAB_INFO, pRead_UB, 8, nullptr));
  EXPECT_EQ(0, std::memcmp(pBytes_UB, pRead_UB, 8));
}

// A firmware read from the NOR flash (flash type 0) ends with the device
// state check.
TEST_F(QuarlEDrvIFTest, NorFirmwareReadEndsWithTheDeviceState) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 361, 0));
  BoardDescription Board_X{};
  // The new interface is built before the assignment destroys the old one, so both are open for a
  // moment.
  mpDrvIF_X = std::make_unique<CQuarlEDrvIF>(Board_X);
  PlatformTest_NS::ExpectNorFirmwareReadEndsWithTheDeviceState(*mpDrvIF_X, Node());
}
