// The QuarlA driver interface on its simulated board: the shadow and
// command words a start and a stop write for each link layout, the indexes
// refused before anything is written, and the small board services.

#include "platforms/QuarlA/QuarlATestFixture.h"

#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "core/Boards/QuarlA/QuarlABoard.h"

#include <map>
#include <memory>
#include <vector>

using namespace CQuarlADrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

class QuarlADrvIFTest : public QuarlATest {
protected:
  void SetUp() override {
    QuarlATest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseSet("quarla:rx=8:tx=8", 1));
    BoardDescription Board_X;
    mpDrvIF = std::make_unique<CQuarlADrvIF>(Board_X);
    ASSERT_EQ(1u, mpDrvIF->BoardIsOpened());
  }
  void TearDown() override {
    mpDrvIF.reset();
    QuarlATest::TearDown();
  }
  // Shadow registers 1 to 29 as the board holds them.
  std::map<uint32_t, uint32_t> Shadows() {
    std::map<uint32_t, uint32_t> Values;
    for (uint32_t i = 1; i < 30; ++i)
      Values[i] = Shadow(i);
    return Values;
  }
  std::unique_ptr<CQuarlADrvIF> mpDrvIF;
};

// The shadow registers a start leaves different from before, and what a stop
// leaves of them.
struct LAYOUT_CASE {
  const char *pName_c;
  bool Rx_B;
  uint32_t Std_UL;
  uint32_t Flags_UL;
  std::map<uint32_t, uint32_t> Started; // shadow index -> value
};

} // namespace

TEST_F(QuarlADrvIFTest, StartAndStopWriteTheLayoutsShadowAndCommandWords) {
  const uint32_t Rx_UL = 0x40011, RxB_UL = 0x41811, Rx4K_UL = 0xC40011;
  const uint32_t Tx_UL = 0x80000111, TxB_UL = 0xC8000151, Tx4K_UL = 0x8A000191;
  const LAYOUT_CASE Cases[] = {
      {"RX single link", true, 2, 0, {{2, 0xA}, {21, Rx_UL}}},
      // The eight-RX 3G board pairs channel 0 with 4 in shadow 1.
      {"RX level-B pair", true, 20, RXF_LEVEL_B | RXF_3G_2LINKS,
       {{1, 0x100}, {2, 0xA000A}, {21, RxB_UL}, {25, RxB_UL | 0x2000}}},
      {"RX four-link 4K", true, 21, RXF_4K, {{2, 0xA}, {21, Rx4K_UL}, {22, Rx4K_UL}, {23, Rx4K_UL}, {24, Rx4K_UL}}},
      {"TX single link", false, 2, 0, {{4, 0xA}, {6, Tx_UL}}},
      {"TX level-B pair", false, 20, TXF_LEVEL_B | TXF_3G_2LINKS,
       {{4, 0xA000A}, {6, TxB_UL}, {10, TxB_UL | 0x1000}}},
      {"TX four-link 4K", false, 21, TXF_4K, {{4, 0xAAAA}, {6, Tx4K_UL}, {7, Tx4K_UL}, {8, Tx4K_UL}, {9, Tx4K_UL}}},
  };
  for (const LAYOUT_CASE &Case_X : Cases) {
    SCOPED_TRACE(Case_X.pName_c);
    std::map<uint32_t, uint32_t> Before = Shadows();
    CHANNEL_STOP_PARAM Stop_X = {};
    if (Case_X.Rx_B) {
      RX_CHANNEL_START_PARAM P_X = {0, Case_X.Std_UL, 1, CORE_DF_YUV422_10, Case_X.Flags_UL, 0};
      ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiRx_Start(0, &P_X)) << ErrorText();
    } else {
      TX_CHANNEL_START_PARAM P_X = {Case_X.Std_UL, 7, CORE_DF_YUV422_10, 0, 0, 0, Case_X.Flags_UL, 0, 0, 0, 0};
      ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Channel_SdiTx_Start(0, &P_X)) << ErrorText();
    }
    std::map<uint32_t, uint32_t> After = Shadows(), Changed;
    for (const auto &Entry : After)
      if (Before[Entry.first] != Entry.second)
        Changed[Entry.first] = Entry.second;
    EXPECT_EQ(Case_X.Started, Changed);
    auto Has = [&](uint32_t RxFlag_UL, uint32_t TxFlag_UL) {
      return (Case_X.Flags_UL & (Case_X.Rx_B ? RxFlag_UL : TxFlag_UL)) != 0 ? 1u : 0u;
    };
    Stop_X.ThreeGOver2HDLinks_B = Has(RXF_3G_2LINKS, TXF_3G_2LINKS);
    Stop_X.Level3GB_B = Has(RXF_LEVEL_B, TXF_LEVEL_B);
    Stop_X.Merged4K_B = Has(RXF_4K, TXF_4K);
    ASSERT_EQ(DRV_STS_SUCCESS, Case_X.Rx_B ? mpDrvIF->Channel_SdiRx_Stop(0, &Stop_X)
                                           : mpDrvIF->Channel_SdiTx_Stop(0, &Stop_X));
    // Every command and enable word of the layout is cleared again.
    for (const auto &Entry : Case_X.Started) {
      if (Entry.first == 1)
        continue;
      EXPECT_EQ(0u, Shadow(Entry.first)) << "shadow " << Entry.first;
    }
  }
}

TEST_F(QuarlADrvIFTest, ACompanionLinkBeyondTheLastChannelIsRefusedBeforeAnyWrite) {
  std::map<uint32_t, uint32_t> Before = Shadows();
  RX_CHANNEL_START_PARAM Rx_X = {0, 20, 1, CORE_DF_YUV422_10, RXF_LEVEL_B | RXF_3G_2LINKS, 0};
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiRx_Start(4, &Rx_X));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Channel Index"));
  TX_CHANNEL_START_PARAM Tx_X = {21, 7, CORE_DF_YUV422_10, 0, 0, 0, TXF_4K, 0, 0, 0, 0};
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiTx_Start(6, &Tx_X));
  TX_CHANNEL_START_PARAM Unknown_X = {80, 7, CORE_DF_YUV422_10, 0, 0, 0, 0, 0, 0, 0, 0}; // an 8K standard
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiTx_Start(0, &Unknown_X));
  EXPECT_NE(std::string::npos, ErrorText().find("Unknown video standard"));
  RX_CHANNEL_START_PARAM Bad_X = {0, 2, 1, CORE_DF_YUV422_10 + 1, 0, 0}; // format 3
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiRx_Start(0, &Bad_X));
  // A receiver past the command registers is refused by the command read,
  // without the channel-index line.
  Trelvane::Dbg::ClearErrorMessage();
  RX_CHANNEL_START_PARAM Single_X = {0, 2, 1, CORE_DF_YUV422_10, 0, 0};
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiRx_Start(8, &Single_X));
  EXPECT_EQ("", ErrorText());
  EXPECT_EQ(Before, Shadows());
  // A stop of a level-B pair on channel 4 stops 4 and refuses 8.
  CHANNEL_STOP_PARAM Stop_X = {};
  Stop_X.ThreeGOver2HDLinks_B = Stop_X.Level3GB_B = 1;
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->SetTxCmdReg(4, 0x80000000));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Channel_SdiTx_Stop(4, &Stop_X));
  EXPECT_EQ(0u, Shadow(QUARLA_SHADOW_TX_CMD_0 + 4));
}

TEST_F(QuarlADrvIFTest, TemperatureWatchdogAndGenlockSources) {
  // Temperature from the low ten bits of the system monitor.
  const std::pair<uint32_t, int32_t> Temperatures[] = {{0, -273}, {0x3FF, 230}, {0xFC00, -273}, {0x290, 49}};
  for (const auto &T : Temperatures) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_TEMPERATURE, T.first));
    uint32_t Celsius_UL = 0;
    EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_GetTemperature(&Celsius_UL));
    EXPECT_EQ(T.second, static_cast<int32_t>(Celsius_UL)) << "register " << T.first;
  }
  // The watchdog counts at 25 MHz under the enable bit.
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_WatchdogEnable(1000));
  EXPECT_EQ(0x80000000u | 25000000u, Shadow(QUARLA_SHADOW_WATCHDOG));
  uint32_t Ms_UL = 0;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_WatchdogTimerRegister(&Ms_UL));
  EXPECT_EQ(1000u, Ms_UL);
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_WatchdogEnable(0));
  EXPECT_EQ(0x80000000u, Shadow(QUARLA_SHADOW_WATCHDOG));
  // Public genlock sources to the driver's clock sources, and the 3-bit
  // code of genlock B in shadow 1.
  const std::pair<uint32_t, uint32_t> Sources[] = {
      {ZEP_GENLOCK_LOCAL, 0},          {ZEP_GENLOCK_RX0, 0x03000000}, {ZEP_GENLOCK_RX1, 0x03000001},
      {ZEP_GENLOCK_BB0, 0x01000000},   {ZEP_GENLOCK_RX2, 0x04000000}, {ZEP_GENLOCK_RX3, 0x04000001},
      {ZEP_GENLOCK_RX4, 0x05000000},   {ZEP_GENLOCK_RX5, 0x05000001}, {ZEP_GENLOCK_RX6, 0xFFFFFFFF},
      {ZEP_GENLOCK_LOCAL_ADJUSTABLE, 0xFFFFFFFF}};
  for (const auto &S : Sources)
    EXPECT_EQ(S.second, CQuarlABoard::ZEP2DRV_GnlkSrc(S.first)) << "source " << S.first;
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetGenlockClkSrc(0x01000000, 0));
  EXPECT_EQ(5u << 12, Shadow(QUARLA_SHADOW_GCMD) & 0x7000);
  uint32_t Gcmd_UL = Shadow(QUARLA_SHADOW_GCMD);
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Board_SetGenlockClkSrc(0x02000000, 0));
  EXPECT_EQ(Gcmd_UL, Shadow(QUARLA_SHADOW_GCMD));
}

TEST_F(QuarlADrvIFTest, PhaseLatchIsBoundedAndTheSwitchReadsBack) {
  // A board that never clears the busy bit: the latch times out.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_GSTS, 0x04000200));
  EXPECT_EQ(DRV_STS_TIMEOUT, mpDrvIF->Board_LatchPhase());
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_GSTS, 0x04000000));
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_LatchPhase());
  uint32_t Position_UL = 7;
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetSwitchPosition(0, 1));
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_GetSwitchPosition(0, &Position_UL));
  EXPECT_EQ(1u, Position_UL);
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetSwitchPosition(0, 0));
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_GetSwitchPosition(0, &Position_UL));
  EXPECT_EQ(0u, Position_UL);
  // Without the companion card nothing of it answers.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_GSTS, 0));
  EXPECT_EQ(DRV_STS_BAD_STATE, mpDrvIF->Board_GetSwitchPosition(0, &Position_UL));
}

// A GPIO that is not an output refuses any level, a valid one or not; an
// output takes 0 or 1 only, and reads its level back.
TEST_F(QuarlADrvIFTest, GpioLevelsNeedAnOutput) {
  EXPECT_EQ(DRV_STS_PARAMETERS_MISMATCH, mpDrvIF->Board_SetGpioState(1, 2));
  EXPECT_EQ(DRV_STS_PARAMETERS_MISMATCH, mpDrvIF->Board_SetGpioState(1, 1));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Board_SetGpioState(4, 1));
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetGpioDirection(1, 1));
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Board_SetGpioState(1, 2));
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_SetGpioState(1, 1));
  uint32_t State_UL = 0;
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Board_GetGpioState(1, &State_UL));
  EXPECT_EQ(1u, State_UL);
}

TEST_F(QuarlATest, PhaseOfInputsWithUnrelatedRatesIsRefused) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  // RX0 carries 1080p50, RX1 1080i50 (frame rates 50 and 25): measurable;
  // then RX1 carries 1080p30 against a 1080p25 input: 28.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_RX_STATUS_0, SimQuarlA_NS::RxStatusWord(21, false)));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_RX_STATUS_0 + 8, SimQuarlA_NS::RxStatusWord(2, false)));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  auto *pBoard = dynamic_cast<CQuarlABoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  uint32_t Phase_UL = 0xFFFFFFFF;
  EXPECT_EQ(ZEPERR_NOERROR, pBoard->SDI_RxGetPhase(2, 0, &Phase_UL)) << ErrorText();
  EXPECT_LT(Phase_UL, 2640u * 1125u);
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_RX_STATUS_0, SimQuarlA_NS::RxStatusWord(0, false)));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_RX_STATUS_0 + 8, SimQuarlA_NS::RxStatusWord(1, false)));
  EXPECT_EQ(ZEPERR_INCOMPATIBLESYSTEM, pBoard->SDI_RxGetPhase(2, 0, &Phase_UL));
  // No input at all.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_RX_STATUS_0, 0));
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, pBoard->SDI_RxGetPhase(2, 0, &Phase_UL));
}

TEST(QuarlAOnBoardMap, AddressesAndIndexesOutsideTheMap) {
  bool Valid_B = true;
  EXPECT_EQ(0x1C000000u, CQuarlADrvIF::Helper_GetOnBoardAddress(8, CHANNEL_RX, 0, 0, 5, 0, &Valid_B));
  EXPECT_EQ(0x13800000u, CQuarlADrvIF::Helper_GetOnBoardAddress(7, CHANNEL_RX, 4, 2, 3, 1, &Valid_B));
  // Mapping 2, TX 1, buffer 3, data type 1: (1 << 25 | 1 << 26) + TX area + type.
  EXPECT_EQ((1u << 25 | 1u << 26) + 0x10000000u + 0x700000u,
            CQuarlADrvIF::Helper_GetOnBoardAddress(2, CHANNEL_TX, 1, 1, 3, 0, &Valid_B));
  EXPECT_TRUE(Valid_B);
  const struct {
    uint32_t m, n, k, b;
    int LevelB_i;
    const char *pText_c;
  } Bad[] = {{7, 2, 0, 0, 0, "Invalid QuarlA board channel index (2)"},
             {8, 0, 0, 8, 0, "Invalid QuarlA board buffer index (8)"},
             {7, 0, 3, 0, 1, "Invalid data type (00000003h)"},
             {7, 1, 4, 0, 0, "Invalid data type (00000004h)"},
             {9, 0, 0, 0, 0, "Invalid on board buffer mapping value (00000009h)"}};
  for (const auto &B : Bad) {
    Valid_B = true;
    Trelvane::Dbg::ClearErrorMessage();
    CQuarlADrvIF::Helper_GetOnBoardAddress(B.m, CHANNEL_RX, B.n, B.k, B.b, B.LevelB_i, &Valid_B);
    EXPECT_FALSE(Valid_B) << "mapping " << B.m << " channel " << B.n;
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    EXPECT_NE(std::string::npos, Text.find(B.pText_c)) << Text;
  }
  // A data type past the last leaves the address at its buffer's base.
  EXPECT_EQ(0x6000000u, CQuarlADrvIF::Helper_GetOnBoardAddress(7, CHANNEL_RX, 1, 4, 1, 0));
}

TEST_F(QuarlADrvIFTest, AQueueDescriptionOutsideTheMapFails) {
  auto pQueue_X = std::make_unique<BUFFERQUEUE_PARAM>();
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->Helper_FillOnBoardAddresses(7, CHANNEL_RX, 1, pQueue_X.get(), -1, 0, 0, 3840,
                                                                  1080, 0, 0, 0, 0, 540, 1));
  EXPECT_EQ(0x4000000u + 0x1000000u * 0 + 0x1800000u, pQueue_X->pUserParam_UL[74 + 8 * 2 + 0]); // type 2, slot 0
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->Helper_FillOnBoardAddresses(7, CHANNEL_RX, 2, pQueue_X.get(), -1, 0, 0, 3840,
                                                                  1080, 0, 0, 0, 0, 540, 1));
}

TEST_F(QuarlADrvIFTest, FabricationRecordInTheNorFlash) {
  // An erased block holds no record.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, mpDrvIF->IFabInfo_GetSizeInUlong());
  EXPECT_NE(std::string::npos, ErrorText().find("IFabInfo_Read invalid signature"));
  // No record to read is a failure: the caller's words stay as they were.
  uint32_t pRead_UL[4] = {7, 7, 7, 7};
  EXPECT_EQ(DRV_STS_FAILED, mpDrvIF->IFabInfo_Read(pRead_UL, 4));
  EXPECT_EQ((std::vector<uint32_t>{7, 7, 7, 7}), std::vector<uint32_t>(pRead_UL, pRead_UL + 4));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(DRV_STS_BAD_ARG, mpDrvIF->IFabInfo_Write(nullptr, 3));
  EXPECT_NE(std::string::npos, ErrorText().find("A pointer is NULL: pFabInfo_UL = 0")) << ErrorText();
  // A record of no words is refused the same way.
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->IFabInfo_Write(pRead_UL, 0)) << ErrorText();
  EXPECT_EQ(DRV_STS_FAILED, mpDrvIF->IFabInfo_Read(pRead_UL, 4));
  EXPECT_EQ(7u, pRead_UL[0]);
  // Written, then read back: never more words than stored.
  uint32_t pWords_UL[3] = {0x11112222, 0x33334444, 0x55556666};
  ASSERT_EQ(DRV_STS_SUCCESS, mpDrvIF->IFabInfo_Write(pWords_UL, 3)) << ErrorText();
  EXPECT_EQ(3u, mpDrvIF->IFabInfo_GetSizeInUlong());
  uint32_t pBack_UL[5] = {0, 0, 0, 0xAAAAAAAA, 0xBBBBBBBB};
  EXPECT_EQ(DRV_STS_SUCCESS, mpDrvIF->IFabInfo_Read(pBack_UL, 5));
  EXPECT_EQ((std::vector<uint32_t>{0x11112222, 0x33334444, 0x55556666, 0xAAAAAAAA, 0xBBBBBBBB}),
            std::vector<uint32_t>(pBack_UL, pBack_UL + 5));
  // The record lies at 16-bit word 0x3E0000: signature first, low half first.
  EXPECT_EQ(0x25EA, mpDrvIF->FLASH_ReadWord(0x3E0000));
  EXPECT_EQ(0x00D8, mpDrvIF->FLASH_ReadWord(0x3E0001));
  EXPECT_EQ(DRV_STS_FEATURE_NOT_AVAILABLE, mpDrvIF->Board_MicroblazeUpgrade(nullptr, 0));
}
