// The QuarlC driver interface on its simulated board: the command words a
// channel start writes per link scenario and data format, the effective TX
// index of boards whose transmitters sit in slots 4 to 7, refusals that
// write nothing, receiver status decoding, the on-board address rule, and
// the board-wide registers (bidirectional split, watchdog, relays, TICO,
// colour converters).

#include "platforms/QuarlC/QuarlCTestFixture.h"
#include "platforms/ZoneFlashChecks.h"

#include "sim/control/SimFirmwareControl.h"
#include "sim/core/SimBoardStore.h"
#include "Repository/Video/SdiPayloadId.h"
#include "support/HeldNamedMutex.h"

#include <algorithm>

using namespace CQuarlCDrvIF_NS;
using namespace QuarlCStartParams_NS;
using namespace SkelDrvProtocol_NS;

namespace {

class QuarlCDrvIFTest : public QuarlCTest {
protected:
  void SetUp() override {
    QuarlCTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:rx=8:tx=8"));
  }
};

} // namespace

TEST_F(QuarlCDrvIFTest, RxStartWritesScenarioAndFormatBitsAndStopClearsThem) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  // Data type 1 (0x1) and the CRC-of-switching-line default (0x8000) always.
  const struct {
    uint32_t Scenario_UL, Format_UL, Bits_UL;
  } Cases[] = {
      {1, CORE_DF_YUV422_10, 0x1000000 | 0x10},
      {0, CORE_DF_YUV422_8, 0x1000000 | 0x200},
      {3, CORE_DF_RGBA_32, 0x3000000 | 0x14040}, // level-B dual link with alpha
      {3, CORE_DF_YUV422_10, 0x2000000 | 0x10},
      {5, CORE_DF_YUV422_10, 0x200 | 0x4000000 | 0x10},
      {15, 26, 0xB000000 | 0x8C0},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Scenario_UL);
    const RX_CHANNEL_START_PARAM P_X = Rx(C.Scenario_UL, C.Format_UL);
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_Start(3, &P_X));
    EXPECT_EQ(C.Bits_UL | 0x1 | 0x8000, Shadow(QUARLC_SHADOW_RX_CMD_0 + 3));
    EXPECT_EQ(0xAu << 12, Shadow(QUARLC_SHADOW_RX_ENABLE));
    const CHANNEL_STOP_PARAM S_X = {};
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_Stop(3, &S_X));
    EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_RX_CMD_0 + 3));
    EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_RX_ENABLE));
  }
}

TEST_F(QuarlCDrvIFTest, RxStartRefusalsAndUnsupportedDataType) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  // A scenario or a data format without bits: 3, nothing enabled.
  for (const RX_CHANNEL_START_PARAM &P_X : {Rx(9, CORE_DF_YUV422_10), Rx(1, 10)}) {
    EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiRx_Start(0, &P_X));
    EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_RX_ENABLE));
    EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_RX_CMD_0));
  }
  // A channel beyond the logical count, and no record.
  const RX_CHANNEL_START_PARAM P_X = Rx(1, CORE_DF_YUV422_10);
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiRx_Start(8, &P_X));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Channel Index"));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiRx_Start(0, nullptr));
  // Data type 2 has no bits: traced, and the channel still starts.
  RX_CHANNEL_START_PARAM T_X = P_X;
  T_X.DataType_UL = 2;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_Start(1, &T_X));
  EXPECT_NE(std::string::npos, ErrorText().find("Unsupported data type (00000002h)")) << ErrorText();
  EXPECT_EQ(0x1000000u | 0x10 | 0x8000, Shadow(QUARLC_SHADOW_RX_CMD_0 + 1));
  // The delay line: enable bit 17 and delay - 1 in the channel's nibble.
  RX_CHANNEL_START_PARAM D_X = P_X;
  D_X.Flags_UL = RXF_DELAY | 3u << 16;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_Start(1, &D_X));
  EXPECT_EQ((1u << 17) | (2u << 4), Shadow(QUARLC_SHADOW_DELAY_LINE));
}

TEST_F(QuarlCDrvIFTest, TxStartProgramsTheChannelAndItsTiming) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  const TX_CHANNEL_START_PARAM P_X = Tx();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiTx_Start(1, &P_X));
  // Start bit, clamping on (0x10), the HD rate bits of the row, data type 7.
  const uint32_t Cmd_UL = Shadow(QUARLC_SHADOW_TX_CMD_0 + 1);
  EXPECT_EQ(0x80000000u, Cmd_UL & 0x80000000u);
  EXPECT_EQ(0x10u, Cmd_UL & 0x10u);
  EXPECT_EQ(0x200u, Cmd_UL & 0xFE00u); // YUV 4:2:2 10-bit
  EXPECT_EQ(0xAu << 4, Shadow(QUARLC_SHADOW_TX_ENABLE));
  EXPECT_EQ(1u << 4, Shadow(QUARLC_SHADOW_TX_SCENARIO));
  const CHANNEL_STOP_PARAM S_X = {};
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiTx_Stop(1, &S_X));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_TX_CMD_0 + 1));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_TX_ENABLE));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_TX_SCENARIO));
}

// The timing generators take their programme word by word on one port: the
// master generator of circuit 1 (BAR 1 0xB0) its twelve timing words, the
// cross-genlock word (1080p50 locked to a 1080i50 reference: twice the
// rate, integer clock bit 17) and the payload identifier, then runs; a pair
// of rates that cannot lock stops after the timing words with 11. A TX of
// 1080p59.94 carried as segmented frames (scenario 6) is timed as 1080psf
// 29.97 and gets the payload identifiers of its own standard once per link.
TEST_F(QuarlCDrvIFTest, TimingGeneratorsTakeTheirProgrammeInOrder) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  using Writes_X = std::vector<std::pair<uint32_t, uint32_t>>;
  const auto Timing = [](uint32_t Port_UL, uint32_t Std_UL) {
    Writes_X Words;
    for (int i = 0; i < 12; ++i)
      Words.emplace_back(Port_UL, static_cast<uint32_t>(SDI_GetVtcProg(static_cast<SDI_VIDEOSTD>(Std_UL), i)));
    return Words;
  };
  const auto Payload = [](uint32_t Std_UL, uint32_t Scenario_UL, uint32_t Link_UL) {
    _SDI_SMPTE_PARAM P_X = {};
    P_X.VideoStd_E = static_cast<SDI_VIDEOSTD>(Std_UL);
    P_X.TenBit_B = 1;
    P_X.Scenario_E = static_cast<SDI_SCENARIO>(Scenario_UL);
    P_X.LinkNumber_UL = Link_UL;
    return SDI_VideoStd2SmpteStd(P_X, nullptr, nullptr);
  };

  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetupMasterVTG(static_cast<SDI_VIDEOSTD>(21), static_cast<SDI_VIDEOSTD>(2),
                                                           CLOCK_DIVIDER_1, 1));
  Writes_X Expected = Timing(QUARLC_REG_MVTG_1, 21);
  _SDI_SMPTE_PARAM Single_X = {};
  Single_X.VideoStd_E = static_cast<SDI_VIDEOSTD>(21);
  Single_X.Scenario_E = static_cast<SDI_SCENARIO>(1);
  Expected.emplace_back(QUARLC_REG_MVTG_1, 0x10000u | 2u << 8 | 1u | 0x20000u);
  Expected.emplace_back(QUARLC_REG_MVTG_1, SDI_VideoStd2SmpteStd(Single_X, nullptr, nullptr));
  EXPECT_EQ(Expected, RegisterWrites());
  EXPECT_EQ(0x800000u, Shadow(QUARLC_SHADOW_GCMD) & 0xC00000u);
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_PARAMETERS_MISMATCH,
            mpDrvIF->Board_SetupMasterVTG(static_cast<SDI_VIDEOSTD>(1), static_cast<SDI_VIDEOSTD>(4), CLOCK_DIVIDER_1, 0));
  EXPECT_EQ(Timing(QUARLC_REG_MVTG_0, 1), RegisterWrites());
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_GCMD) & 0x10000u);

  _SETUP_VTG_PARAMS V_X = {};
  V_X.VideoStd_E = 20;
  V_X.DataFormat_E = CORE_DF_YUV422_10;
  V_X.Scenario_E = 6;
  V_X.NbLinks_UL = 2;
  Writes_X Link;
  for (uint32_t j = 0; j < 8 && Payload(20, 6, j) != SDI_SMPTE_NO_PAYLOAD; ++j)
    Link.emplace_back(QUARLC_REG_TX_TIMING_0 + 8, Payload(20, 6, j));
  ASSERT_FALSE(Link.empty());
  Expected = Timing(QUARLC_REG_TX_TIMING_0 + 8, 25);
  Expected.emplace_back(QUARLC_REG_TX_TIMING_0 + 8, 0u); // a 1/1.001 clock
  Expected.insert(Expected.end(), Link.begin(), Link.end());
  Expected.insert(Expected.end(), Link.begin(), Link.end());
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetupVTG(1, V_X));
  EXPECT_EQ(Expected, RegisterWrites());
  EXPECT_EQ(0x80000000u, Shadow(QUARLC_SHADOW_TX_CMD_0 + 1) & 0x80000000u);

  // A clock source outside the table is refused before GCMD is touched;
  // circuit 1 takes RX3's code in its own field.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Board_SetGenlockClkSrc(0x2000000, 1));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_SHADOW_REGISTER));
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetGenlockClkSrc(0x4000001, 1));
  EXPECT_EQ(4u << 17, Shadow(QUARLC_SHADOW_GCMD) & 0x1E0000u);
}

TEST_F(QuarlCDrvIFTest, TxStartRefusalsWriteOnlyTheLowLatencyField) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  struct CASE {
    const char *pName_c;
    TX_CHANNEL_START_PARAM P_X;
    const char *pMessage_c;
  };
  CASE Raw_X{"raw in 8 bits", Tx(), "Data format must be set to DATA_FORMAT_RAW when the type is DATA_TYPE_RAW"};
  Raw_X.P_X.DataType_UL = 9;
  Raw_X.P_X.DataFormat_E = CORE_DF_YUV422_8;
  Raw_X.P_X.LowLatencyMode_UL = 2;
  CASE Scenario_X{"scenario 9", Tx(2, 9), "Invalid scenario"};
  CASE Format_X{"format 10", Tx(), "Invalid data format"};
  Format_X.P_X.DataFormat_E = 10;
  CASE Type_X{"type 4", Tx(), "Invalid data type"};
  Type_X.P_X.DataType_UL = 4;
  for (const CASE &C : {Raw_X, Scenario_X, Format_X, Type_X}) {
    SCOPED_TRACE(C.pName_c);
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiTx_Start(0, &C.P_X));
    EXPECT_NE(std::string::npos, ErrorText().find(C.pMessage_c)) << ErrorText();
    EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_TX_CMD_0));
    EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_TX_ENABLE));
    EXPECT_EQ(C.P_X.LowLatencyMode_UL, Shadow(QUARLC_SHADOW_TX_LOW_LATENCY));
  }
  // Raw with the raw format adds data-type bits 0x7.
  TX_CHANNEL_START_PARAM R_X = Raw_X.P_X;
  R_X.DataFormat_E = CORE_DF_YUV422_10;
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiTx_Start(0, &R_X));
  EXPECT_EQ(0x7u, Shadow(QUARLC_SHADOW_TX_CMD_0) & 0x7u);
}

TEST_F(QuarlCDrvIFTest, ShiftedTransmittersUseSlotsFourToSeven) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 359, Property(359) | QUARLC_FEAT_TX_SHIFTED));
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  TX_CHANNEL_START_PARAM P_X = Tx();
  P_X.LowLatencyMode_UL = 1;
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiTx_Start(0, &P_X)) << ErrorText();
  EXPECT_NE(0u, Shadow(QUARLC_SHADOW_TX_CMD_0 + 4));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_TX_CMD_0));
  EXPECT_EQ(1u << 16, Shadow(QUARLC_SHADOW_TX_SCENARIO));
  EXPECT_EQ(1u << 8, Shadow(QUARLC_SHADOW_TX_LOW_LATENCY));
  EXPECT_EQ(0xAu << 16, Shadow(QUARLC_SHADOW_TX_ENABLE));
  EXPECT_EQ(QUARLC_REG_TX_TIMING_0 + 0x20, mpDrvIF->GetTxCFG_DReg(0));
  EXPECT_EQ(0u, mpDrvIF->GetTxCFG_DReg(4)); // beyond slot 7
  // A TX whose shifted index leaves the board is refused before any write.
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiTx_Start(4, &P_X));
  EXPECT_EQ(1u << 8, Shadow(QUARLC_SHADOW_TX_LOW_LATENCY));
  // Offsets select slot e + 2.
  SimControl_NS::ClearRequestLog();
  uint32_t Latch_UL = 0;
  mpDrvIF->Channel_SdiTx_Offset(0, 100, &Latch_UL);
  mpDrvIF->Channel_SdiTx_Offset_Latch(Latch_UL);
  const std::vector<std::pair<uint32_t, uint32_t>> Expected = {{0xB8, 100u | 6u << 28 | 0x800000},
                                                               {0xB8, 0x10u | 0xF0000000u}};
  EXPECT_EQ(Expected, RegisterWrites());
  // TX 0's colour converter is slot 4's: CSC addresses 0xC0 to 0xCE, the
  // SD values (input offsets 0 first, then the first row 14385, ...).
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_ConfigureCSC(0, CORE_DF_RGB_32, 0, 0));
  const std::vector<std::pair<uint32_t, uint32_t>> Writes = RegisterWrites();
  ASSERT_EQ(30u, Writes.size());
  EXPECT_EQ(std::make_pair(QUARLC_REG_CSC_ADDRESS + 0u, 0xCCu), Writes[0]);
  EXPECT_EQ(std::make_pair(QUARLC_REG_CSC_ADDRESS + 0u, 0xC0u), Writes[2]);
  EXPECT_EQ(std::make_pair(QUARLC_REG_CSC_DATA + 0u, 14385u), Writes[3]);
  EXPECT_EQ(std::make_pair(QUARLC_REG_CSC_DATA + 0u, 250086u), Writes[5]);
}

// The channel-state words the kernel driver reads: the receive word from the
// start record, the transmit word, its feeding receiver and on-board count.
TEST_F(QuarlCDrvIFTest, ChannelStateWordsForTheDriver) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  const struct {
    uint32_t Scenario_UL, Flags_UL, Llm_UL, ThreeG_UL, Word_UL;
  } RxCases[] = {
      {6, 0, 0, 0, 0x2},                  // HD dual link
      {1, RXF_COUPLED, 0, 0, 0x2},        // coupled single links
      {8, RXF_COUPLED, 0, 0, 0x2 | 0x4 | 0x8},
      {12, 0, 0, 0, 0x4},                 // quadrants
      {1, RXF_4K_COUPLED, 0, 0, 0x4},
      {3, 0, 0, 0, 0x8},                  // level B
      {14, 0, 2, 1, 0x4 | 0x8 | 2u << 4 | 1u << 12},
  };
  for (const auto &C : RxCases) {
    SCOPED_TRACE(C.Scenario_UL);
    RX_CHANNEL_START_PARAM P_X = Rx(C.Scenario_UL, CORE_DF_YUV422_10, C.Flags_UL);
    P_X.LowLatencyMode_UL = C.Llm_UL;
    P_X.ThreeGOverTwoHdLinks_B = C.ThreeG_UL;
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->FillRXDriverProperties(2, &P_X));
    EXPECT_EQ(C.Word_UL, Property(149 + 2));
  }
  const struct {
    const char *pName_c;
    uint32_t Rx_UL, Llm_UL, ThreeG_UL, NoOnBoard_UL, Word_UL, OnBoard_UL;
  } TxCases[] = {
      {"host fed", 0xFFFFFFFF, 0, 0, 0, 2u << 4, 1},
      {"fed by RX3, quarter frame", 3, 2, 0, 0, 8u << 4 | 1 | 2u << 16 | 7u << 24, 4},
      {"3G over two HD links, half frame", 0xFFFFFFFF, 1, 1, 0, 4u << 4 | 0x20000 | 0x10000000 | 3u << 24, 2},
      {"3G over two HD links, no low latency", 0xFFFFFFFF, 0, 1, 0, 2u << 4 | 0x10000 | 0x10000000 | 1u << 24, 1},
      {"3G over two HD links, eighth frame", 0xFFFFFFFF, 3, 1, 1, 0x100 | 0x10000000 | 15u << 24, 0},
  };
  for (const auto &C : TxCases) {
    SCOPED_TRACE(C.pName_c);
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 162 + 1, 5));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 196 + 1, 9));
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->FillTXDriverProperties(1, C.Rx_UL, C.Llm_UL, C.ThreeG_UL, C.NoOnBoard_UL, 0));
    EXPECT_EQ(C.Word_UL, Property(77 + 1));
    EXPECT_EQ(C.OnBoard_UL, Property(137 + 1));
    EXPECT_EQ(0u, Property(162 + 1));
    EXPECT_EQ(C.Rx_UL == 0xFFFFFFFF ? 9u : C.Rx_UL, Property(196 + 1));
  }
}

// A transmit stop clears the channel's counters and its status bits 1 and
// 2; preload arming and the receive data-type bits.
TEST_F(QuarlCDrvIFTest, StopCountersPreloadAndDataTypes) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  for (uint32_t Property_UL : {89u + 1, 208u + 1, 101u + 1})
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), Property_UL, 7));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 65 + 1, 0x7));
  CHANNEL_STOP_PARAM S_X = {};
  S_X.LowLatency_B = 1;
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), QUARLC_SHADOW_TX_LOW_LATENCY, 0xF));
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiTx_Stop(1, &S_X));
  EXPECT_EQ(0u, Property(89 + 1));
  EXPECT_EQ(0u, Property(208 + 1));
  EXPECT_EQ(0u, Property(101 + 1));
  EXPECT_EQ(0x4u, Property(65 + 1));
  EXPECT_EQ(0x3u, Shadow(QUARLC_SHADOW_TX_LOW_LATENCY)); // channel 1's field only
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiTx_Stop(8, &S_X));

  const struct {
    uint32_t Links_UL, Bits_UL;
  } Preloads[] = {{1, 0x20}, {2, 0x80 | 0x20}, {4, 0x100 | 0x20}};
  for (const auto &C : Preloads) {
    ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), QUARLC_SHADOW_TX_CMD_0 + 1, 0));
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiTx_ArmPreload(1, C.Links_UL));
    EXPECT_EQ(C.Bits_UL, Shadow(QUARLC_SHADOW_TX_CMD_0 + 1)) << C.Links_UL;
  }

  // Data types count only with bit 0 of the mask.
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_EnableDataType(2, 0x2E));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_RX_CMD_0 + 2));
  RX_CHANNEL_CHANGE_DATA_TYPE D_X = {0x2F};
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_EnableDataType(2, &D_X));
  EXPECT_EQ(0x2u | 0x4 | 0x8 | 0x40000, Shadow(QUARLC_SHADOW_RX_CMD_0 + 2));
  D_X.Mask_UL = 0x5;
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_DisableDataType(2, &D_X));
  EXPECT_EQ(0x2u | 0x8 | 0x40000, Shadow(QUARLC_SHADOW_RX_CMD_0 + 2));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiRx_EnableDataType(8, &D_X));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Channel Index"));
}

TEST_F(QuarlCDrvIFTest, TxScenarioCodesDifferAtStartAndOnChange) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiTx_SetScenario(0, 16, 2));
  EXPECT_EQ(1u, Shadow(QUARLC_SHADOW_TX_SCENARIO));
  EXPECT_EQ(2u, mpDrvIF->TxScenarioCode(16, 2, 36, true));
  // Scenario 6 with a 1080p standard is map 1 both ways; otherwise the
  // keyer models 36 and 37 send code 1 at start.
  EXPECT_EQ(4u, mpDrvIF->TxScenarioCode(6, 20, 36, true));
  EXPECT_EQ(1u, mpDrvIF->TxScenarioCode(6, 2, 36, true));
  EXPECT_EQ(5u, mpDrvIF->TxScenarioCode(6, 2, 38, true));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiTx_SetScenario(0, 9, 2));
}

TEST_F(QuarlCDrvIFTest, ReceiverStatusDecodesRateClassPictureRateAndPayload) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  const uint32_t Locked_UL = 0x18000000;
  const struct {
    const char *pName_c;
    uint32_t Status_UL, Vpid_UL;
    uint32_t Scenario_UL;
    int32_t Std_i;
  } Cases[] = {
      {"1080i50", Locked_UL | 5u << 11, 0, 1, 2},
      {"1080p50 3G-A", Locked_UL | 2u << 21 | 9u << 11 | 0x400, 0, 2, 21},
      {"2160p23.98 over two 3G-B links", Locked_UL | 2u << 21 | 0x8000 | 2u << 11 | 1u << 25, 0x96, 8, 42},
      {"720p59.94", Locked_UL | 1u << 16 | 10u << 11, 0, 1, 9},
      {"PAL", Locked_UL | 1u << 21 | 9u << 16, 0, 0, 6},
      {"unknown rate class", Locked_UL | 5u << 16, 0, 1, -1},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.pName_c);
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_STATUS_0 + 16, C.Status_UL));
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_VPID_0 + 16, C.Vpid_UL));
    QuarlC_SDI_RX_STATUS S_X;
    ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_GetStatus(2, &S_X));
    EXPECT_EQ(1u, S_X.Locked_B);
    EXPECT_EQ(C.Scenario_UL, S_X.Scenario_E);
    EXPECT_EQ(C.Std_i, S_X.VideoStd_E);
  }
  // Bit 20: only the copy of the bit and the lock; presets elsewhere.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_STATUS_0 + 16, Locked_UL | 1u << 20 | 5u << 11));
  QuarlC_SDI_RX_STATUS S_X;
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_GetStatus(2, &S_X));
  EXPECT_EQ(1u, S_X.Bit20_B);
  EXPECT_EQ(-1, S_X.VideoStd_E);
  EXPECT_EQ(3u, S_X.TransferCharacteristics_E);
  EXPECT_EQ(2u, S_X.Colorimetry_E);
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiRx_GetStatus(8, &S_X));
}

TEST(QuarlCAddresses, AddressRuleAndSelectors) {
  const ONBOARD_GEOMETRY One_X = {1, 0, 1, 0, 0, 0, 0};
  const struct {
    const char *pName_c;
    uint32_t Mapping_UL, Dir_UL, Channel_UL, Type_UL, Buffer_UL, Expected_UL;
  } Cases[] = {
      {"mapping 4 RX2 buffer 5 video", 4, CHANNEL_RX, 2, QUARLC_DT_VIDEO, 5, 0x9000000},
      {"mapping 4 RX2 buffer 5 ANC Y", 4, CHANNEL_RX, 2, QUARLC_DT_ANC_Y, 5, 0x9A00000},
      {"mapping 4 TX1 crossed", 4, CHANNEL_TX, 1, QUARLC_DT_VIDEO, 0, 0x18000000},
      {"mapping 1 channel 1 buffer 7 ANC C", 1, CHANNEL_RX, 1, QUARLC_DT_ANC_C, 7, 0x5D00000},
      {"mapping 0 RX5 buffer 3", 0, CHANNEL_RX, 5, QUARLC_DT_VIDEO, 3, 0x7000000},
      {"chroma planes lie at the base", 4, CHANNEL_RX, 0, QUARLC_DT_CHROMA_1, 1, 0x1000000},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(C.Expected_UL, CQuarlCDrvIF::Helper_GetOnBoardAddress(C.Mapping_UL, C.Dir_UL, C.Channel_UL, C.Type_UL,
                                                                    C.Buffer_UL, One_X, 1))
        << C.pName_c;
  EXPECT_EQ(0xA42u, CQuarlCDrvIF::OnBoardSelector(CHANNEL_RX, 3, QUARLC_DT_ANC_C, 2));
  EXPECT_EQ(231, CQuarlCDrvIF::GetVideoAddressBase(0, 0));
  EXPECT_EQ(663, CQuarlCDrvIF::GetVideoAddressBase(1, 3));
  EXPECT_EQ(-1, CQuarlCDrvIF::GetPlanar2AddressBase(4));
  EXPECT_TRUE(CQuarlCDrvIF::IsDelayLineBufferMapping(3));
  EXPECT_FALSE(CQuarlCDrvIF::IsDelayLineBufferMapping(4));
}

// Merged and delay-line layouts, the mirrored transmit channels, quadrant
// links and the low-latency sub-frames, worked out by hand from the layout.
TEST(QuarlCAddresses, MergedQuadrantAndLowLatencyLayouts) {
  // Geometry: links, merged, coupled links, quadrant, dual interface,
  // low-latency mode, 3G over two HD links.
  const ONBOARD_GEOMETRY Pair_X = {4, 1, 2, 0, 0, 0, 0};   // two links per coupled link
  const ONBOARD_GEOMETRY Four_X = {4, 1, 4, 0, 0, 0, 0};   // one link per coupled link
  const ONBOARD_GEOMETRY Quad_X = {4, 1, 1, 1, 0, 0, 0};   // quadrants: half the links
  const ONBOARD_GEOMETRY Whole_X = {4, 1, 1, 0, 0, 0, 0};
  const ONBOARD_GEOMETRY Quarter_X = {1, 0, 1, 0, 0, CORE_LLM_QUARTER_FRAME, 0};
  const ONBOARD_GEOMETRY Half_X = {1, 0, 1, 0, 0, CORE_LLM_HALF_FRAME, 0};
  const ONBOARD_GEOMETRY Half3G_X = {1, 0, 1, 0, 0, CORE_LLM_HALF_FRAME, 1};
  const ONBOARD_GEOMETRY PairQuarter_X = {4, 1, 2, 0, 0, CORE_LLM_QUARTER_FRAME, 0};
  const ONBOARD_GEOMETRY FourQuarter_X = {4, 1, 4, 0, 0, CORE_LLM_QUARTER_FRAME, 0};
  const struct {
    const char *pName_c;
    uint32_t Mapping_UL, Dir_UL, Channel_UL, Type_UL, Buffer_UL;
    const ONBOARD_GEOMETRY &G_X;
    uint32_t Expected_UL;
  } Cases[] = {
      {"mapping 0 merged pair above channel 1", 0, CHANNEL_RX, 2, QUARLC_DT_VIDEO, 1, Pair_X, 0x14000000},
      {"mapping 0 merged crossed ANC Y", 0, CHANNEL_TX, 1, QUARLC_DT_ANC_Y, 0, Four_X, 0x8000000 + 0x600000 + 0x2800000},
      {"mapping 3 merged ANC C of buffer 8", 3, CHANNEL_RX, 1, QUARLC_DT_ANC_C, 8, Four_X,
       0x10000000 + 0x600000 + 0x2B00000},
      {"mapping 4 merged pair crossed: channel 1 is 7", 4, CHANNEL_TX, 1, QUARLC_DT_VIDEO, 3, Pair_X, 8u << 26},
      {"... its thumbnail", 4, CHANNEL_TX, 1, QUARLC_DT_THUMBNAIL, 3, Pair_X, (8u << 26) + 0x2400000},
      {"mapping 4 merged ANC Y of set 1", 4, CHANNEL_RX, 5, QUARLC_DT_ANC_Y_1, 2, Four_X,
       0x10000000 + 0x600000 + 0x8000000 + 0x2980000},
      {"mapping 4 merged crossed: channel 2 is 6", 4, CHANNEL_TX, 2, QUARLC_DT_ANC_C, 0, Four_X,
       0x10000000 + 0xC00000 + 0x2B00000},
      {"quadrant halves the links: pairs", 4, CHANNEL_RX, 0, QUARLC_DT_VIDEO, 2, Quad_X, 0},
      {"without quadrant: four buffers", 4, CHANNEL_RX, 0, QUARLC_DT_VIDEO, 2, Whole_X, 2u << 26},
      {"quarter frame, buffer 5", 4, CHANNEL_RX, 0, QUARLC_DT_VIDEO, 5, Quarter_X, 0x1000000 + 0x480000},
      {"half frame, buffer 5", 4, CHANNEL_RX, 0, QUARLC_DT_VIDEO, 5, Half_X, 0x1000000},
      {"3G over two HD links: one mode finer", 4, CHANNEL_RX, 0, QUARLC_DT_VIDEO, 5, Half3G_X, 0x1000000 + 0x480000},
      {"merged pair, quarter frame", 4, CHANNEL_RX, 0, QUARLC_DT_VIDEO, 3, PairQuarter_X, (1u << 26) + 0x900000},
      {"merged four, quarter frame", 4, CHANNEL_RX, 0, QUARLC_DT_VIDEO, 3, FourQuarter_X, 3u << 26},
      {"quarter frame ANC Y", 4, CHANNEL_RX, 0, QUARLC_DT_ANC_Y, 4, Quarter_X, 0xA00000 + 0xC00000},
      // A type without a place lies at the ANC base of its channel, unoffset.
      {"mapping 4 merged unplaced type", 4, CHANNEL_RX, 5, QUARLC_DT_CHROMA_1, 2, Four_X,
       0x10000000 + 0x600000 + 0x8000000},
      {"mapping 4 merged pair crossed unplaced type", 4, CHANNEL_TX, 1, QUARLC_DT_CHROMA_2, 3, Pair_X,
       0x10000000 + 0x1200000 + 0x4000000},
      {"mapping 4 merged type 9", 4, CHANNEL_RX, 5, 9, 1, Four_X, 0x10000000 + 0x600000 + 0x4000000},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(C.Expected_UL, CQuarlCDrvIF::Helper_GetOnBoardAddress(C.Mapping_UL, C.Dir_UL, C.Channel_UL, C.Type_UL,
                                                                    C.Buffer_UL, C.G_X, 1))
        << C.pName_c;
}

// The user parameters of a planar stream over two coupled 3G level-B links,
// and the extra start addresses of quarter-picture and split-link transport.
TEST(QuarlCAddresses, QueueEntriesOfCoupledPlanarLevelBLinks) {
  BUFFERQUEUE_PARAM Q_X{};
  Q_X.pBufferSize_UL[0] = Q_X.pBufferSize_UL[3] = 0x1000;
  Q_X.pBufferSize_UL[28] = Q_X.pBufferSize_UL[29] = Q_X.pBufferSize_UL[32] = 0x800;
  const ONBOARD_GEOMETRY Two_X = {2, 0, 2, 0, 0, 0, 0};
  CQuarlCDrvIF::Helper_FillOnBoardAddresses(4, 1, CHANNEL_RX, 0, &Q_X, Two_X, 1, 0, 0, 0, 0, 0, 1);
  const uint32_t *u = Q_X.pUserParam_UL;
  const std::vector<std::pair<uint32_t, uint32_t>> Expected = {
      {231, 0},          {615, 0x900000},   {679, 0x1000},      {743, 0x2000},      // link 0
      {279, 0x4000000},  {631, 0x4900000},  {695, 0x4001000},   {759, 0x4002000},   // link 1 on channel 1
      {263, 0xD00000},   {247, 0xA00000},   {455, 0xE80000},    {439, 0xB80000},    // ANC of channel 0
      {311, 0x4D00000},  {295, 0x4A00000},  {503, 0x4E80000},   {487, 0x4B80000},   // ANC of channel 1
      {39, 0x800},       {43, 0x1400},      {47, 0x2400},                            // half planes, link 0
      {40, 0x4000800},   {44, 0x4001400},   {48, 0x4002400},                         // link 1
  };
  for (const auto &E : Expected)
    EXPECT_EQ(E.second, u[E.first]) << "user parameter " << E.first;

  // Quarter pictures of a packed 4K stream: lines of 100 bytes padded to
  // 128, ten of them per quarter.
  BUFFERQUEUE_PARAM Quarter_X{};
  const ONBOARD_GEOMETRY Quad_X = {4, 0, 1, 1, 0, 0, 0};
  CQuarlCDrvIF::Helper_FillOnBoardAddresses(4, 1, CHANNEL_RX, 0, &Quarter_X, Quad_X, 0, 100, 10, 0, 0, 1, 0);
  EXPECT_EQ(1280u, Quarter_X.pUserParam_UL[39]);
  EXPECT_EQ(3840u, Quarter_X.pUserParam_UL[41]);
  // Split links: each coupled link's second field, lines padded to 64 bytes.
  BUFFERQUEUE_PARAM Split_X{};
  CQuarlCDrvIF::Helper_FillOnBoardAddresses(4, 1, CHANNEL_RX, 0, &Split_X, Two_X, 0, 100, 0, 1, 5, 0, 0);
  EXPECT_EQ(640u, Split_X.pUserParam_UL[39]);
  EXPECT_EQ((1u << 26) + 640u, Split_X.pUserParam_UL[40]);
}

// Every base-address couple one buffer of a channel gets, in order: a
// planar picture cut in quadrants over four 3G level-B links, and a packed
// picture over four coupled links.
TEST_F(QuarlCDrvIFTest, BaseAddressRegistersOfQuadrantAndCoupledLinks) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 359, Property(359) | QUARLC_FEAT_THUMBNAILS));
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  using Writes = std::vector<std::pair<uint32_t, uint32_t>>;
  auto Couples = [](const Writes &Pairs) {
    Writes Out;
    for (const auto &P : Pairs) {
      Out.emplace_back(QUARLC_REG_OBB_SELECT, P.first);
      Out.emplace_back(QUARLC_REG_OBB_ADDRESS, P.second);
    }
    return Out;
  };
  // 1006 bytes of 4:2:0: a luma region of 670 bytes (4096 with rounding),
  // chroma planes of (1006 - 670.67) / 2 = 167 bytes.
  const ONBOARD_GEOMETRY Quad_X = {4, 0, 1, 1, 0, 0, 0};
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetAllOnBoardBufferBaseAddr(4, 1, CHANNEL_RX, 0, 0, Quad_X, 1, 1006,
                                                                         CORE_DF_PLANAR_YUV420_8, 1));
  EXPECT_EQ(Couples({{0x100, 0},           {0x110, 4096},        {0x120, 8192},           // channel 0 planes
                     {0x900, 335},         {0x910, 4096 + 83},   {0x920, 8192 + 83},      // channel 2 quadrant
                     {0x280, 0x900000},    {0xA80, 0x900000 + 31},                        // thumbnails
                     {0x200, 0xD00000},    {0x210, 0xA00000},    {0x220, 0xE80000},    {0x230, 0xB80000},
                     {0x240, 0x4D00000},   {0x250, 0x4A00000},   {0x260, 0x4E80000},   {0x270, 0x4B80000},
                     {0xA00, 0x8D00000},   {0xA10, 0x8A00000},   {0xA40, 0xCD00000},   {0xA50, 0xCA00000},
                     {0xA20, 0x8E80000},   {0xA30, 0x8B80000},   {0xA60, 0xCE80000},   {0xA70, 0xCB80000},
                     {0x4100, 1}}),
            RegisterWrites());

  const ONBOARD_GEOMETRY Coupled_X = {4, 0, 4, 0, 0, 0, 0};
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetAllOnBoardBufferBaseAddr(4, 1, CHANNEL_RX, 0, 0, Coupled_X, 0,
                                                                         0x400000, CORE_DF_YUV422_10, 0));
  EXPECT_EQ(Couples({{0x100, 0},           {0x110, 0x400000},    {0x120, 0x400000},    {0x280, 0x900000},
                     {0x130, 0x4000000},   {0x290, 0x4900000},                           // link 1, then its thumbnail
                     {0x900, 0x8000000},   {0x930, 0xC000000},                           // links 2 and 3
                     {0xA80, 0x8900000},   {0xA90, 0xC900000},                           // their thumbnails
                     {0x200, 0xD00000},    {0x210, 0xA00000},    {0x240, 0x4D00000},   {0x250, 0x4A00000},
                     {0xA00, 0x8D00000},   {0xA10, 0x8A00000},   {0xA40, 0xCD00000},   {0xA50, 0xCA00000},
                     {0x4100, 1}}),
            RegisterWrites());
  // The couples went under one hold of the atomic register mutex, given back.
  CHeldNamedMutex Holder_X("/mutex-kavra-quarlc0-3");
  EXPECT_TRUE(Holder_X.Held());
}

TEST_F(QuarlCDrvIFTest, BidirectionalSplitAndEightChannelConfiguration) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 366, 1));
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  // Already 8/8 dynamic: nothing is written.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_BiDirCfg(14, 1));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_NOR_FLASH));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Board_BiDirCfg(15, 0));
  // 6 RX / 2 TX, static.
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_BiDirCfg(7, 0));
  EXPECT_EQ(6u, Property(39));
  EXPECT_EQ(2u, Property(40));
  EXPECT_EQ(6u, Property(174));
  EXPECT_EQ(2u, Property(175));
  EXPECT_EQ(0u, Property(366));

  EXPECT_TRUE(CQuarlCDrvIF::Is8cCfg(20));
  EXPECT_TRUE(CQuarlCDrvIF::Is8cCfg(63));
  EXPECT_FALSE(CQuarlCDrvIF::Is8cCfg(21));
  EXPECT_FALSE(CQuarlCDrvIF::Is8cCfg(100));
  // The current model (36) is no 8-channel configuration: 13.
  EXPECT_EQ(DRV_STS_BAD_STATE, mpDrvIF->Board_Set8cCfg(60));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), DRVPROP_BOARD_MODEL, 60));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Board_Set8cCfg(21));
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_Set8cCfg(60));
  EXPECT_EQ(60u, Property(DRVPROP_BOARD_MODEL));
}

TEST_F(QuarlCDrvIFTest, WatchdogRelaysAndBoardTime) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_WatchdogEnable(30000, 0));
  EXPECT_EQ(281250000u | 1u << 29 | 1u << 31, Shadow(QUARLC_SHADOW_WATCHDOG));
  uint32_t Ms_UL = 0;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_WatchdogTimerRegister(&Ms_UL));
  EXPECT_EQ(30000u, Ms_UL);
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_WatchdogEnable(10, 1));
  EXPECT_EQ(93750u | 1u << 31, Shadow(QUARLC_SHADOW_WATCHDOG));
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_WatchdogDisable());
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_WATCHDOG));

  // Relay control bits are active low; the status bit clear means engaged.
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetBypassRelay(2, 0));
  EXPECT_EQ(0x80u, Shadow(QUARLC_SHADOW_GCMD) & 0x80u);
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetBypassRelay(2, 1));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_GCMD) & 0x80u);
  int On_i = 7;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_GetBypassRelay(4, &On_i));
  EXPECT_EQ(1, On_i);

  // The latch bit copies the board's 27 MHz counter into the two time
  // registers, read high word first: the time is the counter's at the call.
  SimControl_NS::AdvanceClockNs(200000000000ull);
  int64_t Before_LL = 0, After_LL = 0;
  uint32_t Frequency_UL = 0;
  ASSERT_TRUE(SimControl_NS::ReadBoardTime(Node(), &Before_LL, &Frequency_UL));
  long long Time_LL = 0;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_Get27MhzTime(&Time_LL));
  ASSERT_TRUE(SimControl_NS::ReadBoardTime(Node(), &After_LL, &Frequency_UL));
  EXPECT_EQ(27000000u, Frequency_UL);
  EXPECT_GE(Time_LL, Before_LL);
  EXPECT_LE(Time_LL, After_LL);
  EXPECT_LT(1ll << 32, Time_LL) << "both words";
}

TEST_F(QuarlCDrvIFTest, TicoKeyCompressorAndColourConverters) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Tico_Configure(0, 1));
  std::vector<std::pair<uint32_t, uint32_t>> Writes = RegisterWrites();
  ASSERT_EQ(2u + 2 * 18, Writes.size());
  EXPECT_EQ(std::make_pair(QUARLC_REG_TICO_CONTROL + 0u, 0u), Writes[0]);
  EXPECT_EQ(std::make_pair(QUARLC_REG_TICO_CONTROL + 0u, 0x1005u), Writes[1]);
  EXPECT_EQ(std::make_pair(0x250u, 0x14u), Writes[2]);
  EXPECT_EQ(std::make_pair(0x258u, 0x1000u), Writes[3]);
  EXPECT_EQ(std::make_pair(0x270u, 1u), Writes.back());
  // A register space beyond the four: refused before any write.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_FAILED, mpDrvIF->Tico_WriteRegister(0, 0, 4));
  EXPECT_TRUE(RegisterWrites().empty());

  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->KCompressorInit(3));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->KCompressorInit(8));
  const std::vector<std::pair<uint32_t, uint32_t>> K = {{0x310 + 24, 0x4036F}};
  EXPECT_EQ(K, RegisterWrites());

  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_ConfigureCSC(2, CORE_DF_RGBA_32, 1, 1));
  Writes = RegisterWrites();
  ASSERT_EQ(30u, Writes.size());
  const uint32_t Order_UL[15] = {12, 0, 1, 2, 9, 13, 3, 4, 5, 10, 14, 6, 7, 8, 11};
  const uint32_t Hd_UL[15] = {58753, 38141, 0, 244646, 38141, 255165, 0, 38141, 69304, 0, 0, 0, 6144, 7936, 6144};
  for (uint32_t i = 0; i < 15; ++i) {
    EXPECT_EQ(std::make_pair(QUARLC_REG_CSC_ADDRESS + 0u, 0x20 + Order_UL[i]), Writes[2 * i]);
    EXPECT_EQ(std::make_pair(QUARLC_REG_CSC_DATA + 0u, Hd_UL[Order_UL[i]]), Writes[2 * i + 1]);
  }
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_ConfigureCSC(2, CORE_DF_YUV422_10, 1, 1));
  EXPECT_TRUE(RegisterWrites().empty());
}

// Boards with the newer flash keep their records in flash zones: the
// 8-channel configuration {model, marker} in zone 5, the bidirectional
// split in zone 4, and the temperature comes from the 12-bit code. A flash
// type the board does not know writes no record.
TEST_F(QuarlCDrvIFTest, NewFlashRecordsGoToTheirZones) {
  struct Row {
    uint32_t FlashType_UL, Status_UL;
  };
  constexpr uint32_t CFG_ZONE = 0x3F80000, BIDIR_ZONE = 0x3FA0000; // byte addresses in flash 0
  for (const Row &R : {Row{17, DRV_STS_SUCCESS}, Row{1, DRV_STS_SUCCESS}, Row{2, DRV_STS_FAILED}}) {
    SCOPED_TRACE(R.FlashType_UL);
    const uint32_t Model_UL = 60 + (R.FlashType_UL & 3);
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 368, R.FlashType_UL));
    ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
    EXPECT_EQ(R.Status_UL, mpDrvIF->Board_Write8cCfg(Model_UL));
    uint32_t pRecord_UL[2] = {};
    ASSERT_TRUE(SimControl_NS::PeekStore(Node(), SimBoardStore_NS::SIM_REGION_FLASH_0, CFG_ZONE, pRecord_UL, 8));
    EXPECT_EQ(R.Status_UL == DRV_STS_SUCCESS, pRecord_UL[0] == Model_UL && pRecord_UL[1] == 0x01051775);
    const uint32_t Rx_UL = Model_UL - 55; // each row its own record
    EXPECT_EQ(R.Status_UL, mpDrvIF->Board_WriteBiDirInfo(Rx_UL, 2, 0));
    uint32_t pSplit_UL[4] = {};
    ASSERT_TRUE(SimControl_NS::PeekStore(Node(), SimBoardStore_NS::SIM_REGION_FLASH_0, BIDIR_ZONE, pSplit_UL, 16));
    EXPECT_EQ(R.Status_UL == DRV_STS_SUCCESS, pSplit_UL[0] == Rx_UL && pSplit_UL[1] == 2);
    mpDrvIF.reset();
  }
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0x20, 0xFFFFF000 | 2560));
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  uint32_t Celsius_UL = 0;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_GetTemperature(&Celsius_UL));
  EXPECT_EQ(41u, Celsius_UL);
}

// The flash a board names by its flash type: a board on its flash zones
// answers the zone interface and refuses the NOR flash's register
// sequences through the public maintenance calls; a NOR board answers the
// zone interface too and its register sequences read the flash.
TEST_F(QuarlCDrvIFTest, ZoneFlashBoardRefusesTheRegisterSequences) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 368, 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectZoneFlashRefusesRegisterSequences(mBoard));
  ZEP_CloseBoardHandle(mBoard);
  mBoard = nullptr;

  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 368, 0));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto *pFlash = static_cast<IFlash *>(ZEPI_GetIFlash(mBoard, 0));
  auto *pNor = static_cast<INorFlashInterface *>(ZEPI_GetNorFlashInterface(mBoard));
  ASSERT_NE(nullptr, pFlash);
  ASSERT_NE(nullptr, pNor);
  uint8_t pBytes_UB[4] = {0xC3, 0x5A, 0x11, 0x22};
  ASSERT_EQ(0u, pFlash->IFlash_WriteZone(FLASH_ZONE_FAB_INFO, pBytes_UB, 4, 1, nullptr));
  EXPECT_EQ(0x5AC3, pNor->FLASH_ReadWord(0x1FE0000)) << ErrorText();
}

// The serial number and the asynchronous read mode follow the flash type:
// the zone flash answers the serial number of the driver properties and has
// no asynchronous mode; an unknown type refuses both, and every register
// sequence, the buffered write included.
TEST_F(QuarlCDrvIFTest, SerialNumberAndAsynchronousModeFollowTheFlashType) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 355, 0x01234567));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 356, 0x89ABCDEF));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 368, 17));
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  int64_t Serial_LL = 0;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_ReadSSN(&Serial_LL));
  EXPECT_EQ(int64_t(0x0123456789ABCDEF), Serial_LL);
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_ReadSSN(nullptr));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(DRV_STS_FAILED, mpDrvIF->Board_SetAsynchronous());
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Flash type"));
  uint16_t pWords_UW[2] = {1, 2};
  EXPECT_EQ(0, mpDrvIF->FLASH_Write_256(0x1FE0000, pWords_UW, 2, nullptr));
  mpDrvIF.reset();

  // The NOR flash: its protection register, and its read configuration.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 368, 0));
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_ReadSSN(&Serial_LL)) << ErrorText();
  EXPECT_EQ(0x5A815A825A830000ll, Serial_LL);
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetAsynchronous()) << ErrorText();
  mpDrvIF.reset();

  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 368, 2));
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  SimControl_NS::ClearRequestLog();
  Serial_LL = 7;
  EXPECT_EQ(DRV_STS_FAILED, mpDrvIF->Board_ReadSSN(&Serial_LL));
  EXPECT_EQ(7, Serial_LL);
  EXPECT_EQ(DRV_STS_FAILED, mpDrvIF->Board_SetAsynchronous());
  EXPECT_EQ(0, mpDrvIF->FLASH_BlockErase(0x1FE0000, 1, nullptr));
  EXPECT_TRUE(RegisterWrites().empty());
}

// A refused LTC request leaves the caller's packet, flags and timecode
// outputs as they were.
TEST_F(QuarlCDrvIFTest, RefusedLtcRequestLeavesTheOutputsAlone) {
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_LTC, 0, DRV_STS_FAILED));
  uint64_t Packet_ULL = 0x1122334455667788ull;
  uint8_t Flags_UB = 0x5A;
  EXPECT_EQ(DRV_STS_FAILED, mpDrvIF->Board_GetLtcPacket(&Packet_ULL, &Flags_UB));
  EXPECT_EQ(0x1122334455667788ull, Packet_ULL);
  EXPECT_EQ(0x5A, Flags_UB);
  int32_t Locked_i = 7;
  float Rate_f = 12.5f;
  EXPECT_EQ(DRV_STS_FAILED, mpDrvIF->Board_GetTimeCode(&Locked_i, &Rate_f, &Packet_ULL));
  EXPECT_EQ(0x1122334455667788ull, Packet_ULL);
  EXPECT_EQ(7, Locked_i);
  EXPECT_EQ(12.5f, Rate_f);
  SimControl_NS::ClearFaults();
}

// An erased fabrication-information block of the older flash holds no
// record: the read fails, nothing read, and the missing signature said once.
TEST_F(QuarlCDrvIFTest, ErasedOldFlashFabricationRecordReadsNothing) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 368, 0));
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  ASSERT_NE(0, mpDrvIF->FLASH_BlockUnlock(0x1FE0000, 1, nullptr));
  ASSERT_NE(0, mpDrvIF->FLASH_BlockErase(0x1FE0000, 1, nullptr));
  Trelvane::Dbg::ClearErrorMessage();
  uint32_t pWords_UL[4] = {};
  pWords_UL[0] = 0x1234;
  EXPECT_EQ(DRV_STS_FAILED, mpDrvIF->IFabInfo_Read(pWords_UL, 4));
  EXPECT_EQ(0x1234u, pWords_UL[0]);
  const std::string Text(Trelvane::Dbg::GetErrorMessage());
  EXPECT_NE(std::string::npos, Text.find("IFabInfo_Read invalid signature")) << Text;
  EXPECT_EQ(1, std::count(Text.begin(), Text.end(), '\n')) << Text;
}

// A firmware read from the NOR flash (flash type 0) ends with the device
// state check.
TEST_F(QuarlCDrvIFTest, NorFirmwareReadEndsWithTheDeviceState) {
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 368, 0));
  ASSERT_NO_FATAL_FAILURE(OpenDrvIF());
  PlatformTest_NS::ExpectNorFirmwareReadEndsWithTheDeviceState(*mpDrvIF, Node());
}
