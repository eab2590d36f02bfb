// The BrennB board's services and its driver interface's register sequences
// on the simulated board: the watchdog word, the TX start around the timing
// set-up, refusals before any write, captured VBI lines, the bounded phase
// latch, the RX phase measurement, genlock forwarding and the queue words.

#include "platforms/BrennB/BrennBTestFixture.h"

#include "Repository/Video/SdiConverters.h"
#include "core/Boards/BrennB/BrennBBoard.h"
#include "sim/control/SimGenlockControl.h"
#include "sim/models/BrennB/SimBrennB.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/CoreDataFormat.h"
#include "support/StderrCapture.h"

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace CBrennBDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// The values written whole (operation SET) to one shadow register, in order,
// since the log was cleared.
std::vector<uint32_t> ShadowSets(uint32_t Index_UL) {
  std::vector<uint32_t> Values;
  for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog())
    if (E_X.Code_UL == IOCTL_SHADOW_REGISTER && E_X.pWord_UL[1] == SHADOWREG_OP_SET && E_X.pWord_UL[2] == Index_UL)
      Values.push_back(E_X.pWord_UL[3]);
  return Values;
}
// The values written to one BAR 1 register since the log was cleared.
std::vector<uint32_t> RegisterSets(uint32_t Offset_UL) {
  std::vector<uint32_t> Values;
  for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog())
    if (E_X.Code_UL == IOCTL_REGISTER_ACCESS && E_X.pWord_UL[0] == REGISTER_ACCESS_SET && E_X.pWord_UL[1] == 1 &&
        E_X.pWord_UL[2] == Offset_UL)
      Values.push_back(E_X.pWord_UL[3]);
  return Values;
}
size_t Writes() {
  size_t Count_sz = 0;
  for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog())
    if ((E_X.Code_UL == IOCTL_SHADOW_REGISTER && E_X.pWord_UL[1] != SHADOWREG_OP_GET) ||
        (E_X.Code_UL == IOCTL_REGISTER_ACCESS && E_X.pWord_UL[0] != REGISTER_ACCESS_GET) ||
        E_X.Code_UL == IOCTL_DRIVER_PROPERTY)
      ++Count_sz;
  return Count_sz;
}

// A driver interface of its own on the simulated board.
class BrennBDrvIFOnBoard : public BrennBTest {
protected:
  void Use(const std::string &Boards) {
    ASSERT_NO_FATAL_FAILURE(UseSet(Boards));
    BoardDescription Description_X;
    Description_X.GlobalIndex_UL = static_cast<uint32_t>(getpid()) * MAX_BOARDS;
    mpDrvIF_X = std::make_unique<CBrennBDrvIF>(Description_X);
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
    SimControl_NS::ClearRequestLog();
  }
  void TearDown() override {
    if (mpDrvIF_X)
      unlink((std::string("/dev/shm") + mpDrvIF_X->GetFirmwareUpgradeLock().GetName()).c_str());
    mpDrvIF_X.reset();
    BrennBTest::TearDown();
  }
  std::unique_ptr<CBrennBDrvIF> mpDrvIF_X;
};

// Two reference standards, their public value and clock divisor.
const struct {
  SDI_VIDEOSTD Std_E;
  uint32_t Public_UL, Divisor_UL;
} REFERENCE_STANDARDS[] = {{SDI_VIDSTD_S274M_1080i_50Hz, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_CLOCKDIV_1},
                           {SDI_VIDSTD_S259M_NTSC, ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_CLOCKDIV_1001}};

} // namespace

TEST_F(BrennBDrvIFOnBoard, WatchdogWord) {
  ASSERT_NO_FATAL_FAILURE(Use("brennb"));
  ASSERT_EQ(0u, mpDrvIF_X->Board_WatchdogEnable(30000, false));
  EXPECT_EQ(375000000u | 0x20000000u | 0x80000000u, Shadow(BRENNB_SHADOW_WATCHDOG));
  uint32_t Ms_UL = 0;
  ASSERT_EQ(0u, mpDrvIF_X->Board_WatchdogTimerRegister(&Ms_UL));
  EXPECT_EQ(30000u, Ms_UL);
  // Pass-through leaves the tri-state bit clear; the re-arm strobe does not stay.
  ASSERT_EQ(0u, mpDrvIF_X->Board_WatchdogEnable(100, true));
  ASSERT_EQ(0u, mpDrvIF_X->Board_WatchdogArm());
  EXPECT_EQ(1250000u | 0x80000000u, Shadow(BRENNB_SHADOW_WATCHDOG));
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), BRENNB_SHADOW_WATCHDOG, 0xA0000000u | 15000));
  ASSERT_EQ(0u, mpDrvIF_X->Board_WatchdogTimerRegister(&Ms_UL));
  EXPECT_EQ(1u, Ms_UL);
  ASSERT_EQ(0u, mpDrvIF_X->Board_WatchdogDisable());
  EXPECT_EQ(0u, Shadow(BRENNB_SHADOW_WATCHDOG));
}

TEST_F(BrennBDrvIFOnBoard, TxStartWritesTheCommandTwiceAroundTheTimingSetUp) {
  ASSERT_NO_FATAL_FAILURE(Use("brennb"));
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Start(1, Tx1080i50()));
  // Written whole twice: held (bit 0 clear) before the timing words, enabled after.
  const std::vector<uint32_t> Commands = ShadowSets(20);
  ASSERT_EQ(2u, Commands.size());
  EXPECT_EQ(0u, Commands[0] & 1);
  EXPECT_EQ(Commands[0] | 1, Commands[1]);
  EXPECT_EQ(0x80000000u, Commands[1] & 0x80000000u);
  EXPECT_EQ(0xB0u, Shadow(BRENNB_SHADOW_TX_ENABLE));
  EXPECT_EQ(5529600u, Shadow(24));
  // The timing port of TX 1 got its twelve words and the clock word between.
  EXPECT_LE(13u, RegisterSets(456).size());
  // The model read the standard from the timing words.
  int32_t Std_i = -1;
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [&](SimState_NS::SimStreamDevice &D_X) { Std_i = D_X.pTxStd_i[1]; }));
  EXPECT_EQ(SDI_VIDSTD_S274M_1080i_50Hz, Std_i);
  // The stop returns every register of the channel to 0.
  ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Stop(1));
  for (uint32_t Index_UL : {20u, 24u, 28u})
    EXPECT_EQ(0u, Shadow(Index_UL)) << Index_UL;
  EXPECT_EQ(0u, Shadow(BRENNB_SHADOW_TX_ENABLE));
}

// An RX start writes the channel-state property first; a record refused
// after it touches no register, and the start still writes its exit line.
TEST_F(BrennBDrvIFOnBoard, InconsistentRecordsAreRefusedBeforeAnyWrite) {
  ASSERT_NO_FATAL_FAILURE(Use("brennb"));
  _SDI_RX_CHANNEL_START_PARAM R_X{};
  R_X.DataType_UL = 3;
  R_X.DataFormat_E = 4; // 4:4:4:4 8 bit
  R_X.Scenario_E = 6;
  Trelvane::Dbg::ClearErrorMessage();
  GL_DbgMask_UL = DBG_MASK_EXIT;
  StderrCapture Capture;
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Sdi_Channel_Rx_Start(0, R_X));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("[Sdi_Channel_Rx_Start]")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("<-- Exiting")) << Trace;
  EXPECT_NE(std::string::npos, ErrorText().find("FillRxCmd failed!")) << ErrorText();
  EXPECT_EQ(1u, Writes());
  uint32_t State_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetChnStatePropertyIdx(1, 0), &State_UL));
  EXPECT_EQ(1u << 16, State_UL);
  SimControl_NS::ClearRequestLog();
  _SDI_TX_CHANNEL_START_PARAM T_X = Tx1080i50();
  T_X.DataFormat_E = CORE_DF_YUV422_10_BE;
  T_X.PaddingSize_UL = 4;
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Sdi_Channel_Tx_Start(0, T_X));
  // A channel beyond the board.
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->Sdi_Channel_Tx_Start(4, Tx1080i50()));
  EXPECT_EQ(0u, Writes());
}

TEST_F(BrennBDrvIFOnBoard, CapturedVbiLinesFillTheTableOfSixtyFour) {
  ASSERT_NO_FATAL_FAILURE(Use("brennb"));
  SDI_RX_CHANNEL_CAPTURED_VBI_LINES L_X{};
  for (uint32_t i = 0; i < 64; ++i)
    L_X.pLine_UL[i] = 10 + i;
  L_X.pFlag1_UL[0] = 1;
  L_X.pFlag2_UL[1] = 1;
  struct CASE {
    uint32_t Count_UL, Status_UL;
    size_t Lines_sz, Empty_sz;
  };
  for (const CASE &C : {CASE{64, 0, 64, 0}, CASE{0, 0, 0, 64}, CASE{2, 0, 2, 62}, CASE{65, DRV_STS_FAILED, 0, 0}}) {
    SimControl_NS::ClearRequestLog();
    L_X.Count_UL = C.Count_UL;
    EXPECT_EQ(C.Status_UL, mpDrvIF_X->Sdi_Channel_Rx_ConfigCapturedVbiLines(2, L_X)) << C.Count_UL;
    const std::vector<uint32_t> Addresses = RegisterSets(BRENNB_REG_PARAM_ROM_A);
    const std::vector<uint32_t> Data = RegisterSets(BRENNB_REG_PARAM_ROM_D);
    ASSERT_EQ(Addresses.size(), Data.size());
    ASSERT_EQ(C.Lines_sz + C.Empty_sz, Data.size()) << C.Count_UL;
    for (size_t i = 0; i < Data.size(); ++i) {
      EXPECT_EQ((2u << 11) + 1280 + i, Addresses[i]);
      const uint32_t Expected_UL =
          i >= C.Lines_sz ? 0x7FFu : (10 + static_cast<uint32_t>(i)) | (i == 0 ? 0x800u : 0u) | (i == 1 ? 0x1000u : 0u);
      EXPECT_EQ(Expected_UL, Data[i]) << C.Count_UL << " entry " << i;
    }
  }
}

TEST_F(BrennBDrvIFOnBoard, PhaseLatchWaitIsBounded) {
  ASSERT_NO_FATAL_FAILURE(Use("brennb"));
  EXPECT_EQ(0u, mpDrvIF_X->LatchPhase());
  // A board whose latch never completes answers a time-out.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BRENNB_REG_GSTS, 0x200));
  EXPECT_EQ(uint32_t(DRV_STS_TIMEOUT), mpDrvIF_X->LatchPhase());
  EXPECT_EQ(0xFFFFFFFFu, mpDrvIF_X->GetRxVpid(4));
  EXPECT_EQ(0xFFFFFFFFu, mpDrvIF_X->GetRxPhase(4));
}

TEST_F(BrennBDrvIFOnBoard, ParamRomAddressesAndBufferFilling) {
  ASSERT_NO_FATAL_FAILURE(Use("brennb"));
  unsigned int Out_UL = 0;
  EXPECT_EQ(1, CBrennBDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION_TX, 0, 1, 0, &Out_UL));
  EXPECT_EQ(0x430u, Out_UL);
  EXPECT_EQ(1, CBrennBDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION_RX, 3, 6, 5, &Out_UL));
  EXPECT_EQ(0x1800u | 0x200u | 0x55u, Out_UL);
  EXPECT_EQ(0, CBrennBDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION_TX, 0, 8, 0, &Out_UL));
  EXPECT_EQ(0, CBrennBDrvIF::GetParamRomA(CORE_CHANNEL_DIRECTION_TX, 0, 1, 0, nullptr));
  // A data type without a TX DMA index sends nothing.
  EXPECT_EQ(uint32_t(DRV_STS_BAD_ARG), mpDrvIF_X->SetBufferFilling(30, 0, 100, true));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(BRENNB_IOCTL_SET_BUFFER_FILLING));
}

// ---- Board services through the board object --------------------------------------------------

class BrennBServices : public BrennBTest {
protected:
  CBrennBBoard &Board() { return *dynamic_cast<CBrennBBoard *>(CBoard::ValidateHandle(mBoard)); }
};

TEST_F(BrennBServices, WatchdogPeriodRangeAndTheSharedWord) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(ZEPERR_NOERROR, Board().SetWatchdogTimer(30000, ZEP_WATCHDOG_TYPE_TX_TRISTATE));
  EXPECT_EQ(375000000u | 0xA0000000u, Shadow(BRENNB_SHADOW_WATCHDOG));
  EXPECT_EQ(30000u, Board().GetBoardSharedInfo()->WatchdogPeriodInMs_UL);
  EXPECT_EQ(ZEPERR_BADARG, Board().SetWatchdogTimer(30001, ZEP_WATCHDOG_TYPE_TX_TRISTATE));
  EXPECT_EQ(30000u, Board().GetBoardSharedInfo()->WatchdogPeriodInMs_UL);
  EXPECT_EQ(375000000u | 0xA0000000u, Shadow(BRENNB_SHADOW_WATCHDOG));
  EXPECT_EQ(ZEPERR_NOERROR, Board().SetWatchdogTimer(0, ZEP_WATCHDOG_TYPE_RXTX_PASSTHROUGH));
  EXPECT_EQ(0u, Shadow(BRENNB_SHADOW_WATCHDOG));
  EXPECT_EQ(0u, Board().GetBoardSharedInfo()->WatchdogPeriodInMs_UL);
}

// The first open reads the controller's microcode version into the board's
// shared block, then copies register 8 into register 24 and writes register
// 160 back.
TEST_F(BrennBServices, TheFirstOpenStoresTheMicrocodeAndAcknowledgesItsRegisters) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 8, 0x5A5A0008));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 160, 0x000A0160));
  SimControl_NS::ClearRequestLog();
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(std::vector<uint32_t>{0x5A5A0008}, RegisterSets(24));
  EXPECT_EQ(std::vector<uint32_t>{0x000A0160}, RegisterSets(160));
  EXPECT_NE(0u, Board().GetBoardSharedInfo()->ScpMicrocodeVersion_UL);
  EXPECT_EQ(Board().GetBoardSharedInfo()->ScpMicrocodeVersion_UL,
            Property(ZEP_CORE_BP_FIRMWARE_SCP_MICROCODE_VERSION));
}

// The bus type of the status word's link width (bits 20-21) and generation
// (bits 22-23); a watchdog neither kind of which the board has answers 64.
TEST_F(BrennBServices, BusTypeOfTheLinkAndAWatchdogTheBoardLacks) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 343, SimBrennB_NS::FEATURES_A & ~(1u << 5 | 1u << 24)));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const uint32_t CASES[][3] = {{1, 1, 3}, {1, 2, 6}, {1, 3, 11}, {2, 1, 4}, {2, 2, 7},
                               {2, 3, 12}, {0, 0, 0}, {0, 2, 0}, {3, 1, 0}, {1, 0, 0}};
  for (const auto &C : CASES) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0, 0xFF0FFFFF | C[0] << 20 | C[1] << 22));
    uint32_t Bus_UL = 0xDEAD;
    ASSERT_EQ(ZEPERR_NOERROR, Board().GetBusType(&Bus_UL));
    EXPECT_EQ(C[2], Bus_UL) << "x" << C[0] << " gen " << C[1];
  }
  uint32_t Triggered_UL = 0xDEAD;
  EXPECT_EQ(ZEPERR_NOTSUPPORTED, Board().WatchdogHasTriggered(&Triggered_UL));
  EXPECT_EQ(0xDEADu, Triggered_UL);
}

TEST_F(BrennBServices, RxPhaseStaysInTheRasterAndRefusesMismatchedInputs) {
  // Inputs 0 and 1 carry 1080i50; they latch 100 and 200 samples.
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb:std=2"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const uint32_t Ref1_UL = static_cast<uint32_t>(RxChnIdx2SdiRef(1));
  const uint32_t Ref0_UL = static_cast<uint32_t>(RxChnIdx2SdiRef(0));
  const uint32_t T_UL = 2640 * 1125;
  uint32_t Phase_UL = 0xDEADBEEF;
  ASSERT_EQ(ZEPERR_NOERROR, Board().RxPhase(Ref1_UL, 0, &Phase_UL)) << ErrorText();
  EXPECT_EQ(100u, Phase_UL);
  // The reference leads: the phase wraps into 0 to T - 1.
  ASSERT_EQ(ZEPERR_NOERROR, Board().RxPhase(Ref0_UL, 1, &Phase_UL)) << ErrorText();
  EXPECT_EQ(T_UL - 100, Phase_UL);
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Board().RxPhase(0, 0, &Phase_UL));
  // A 59.94 Hz reference against a 50 Hz input.
  ASSERT_TRUE(SimControl_NS::SetInputSignal(Node(), 1, SimState_NS::SIM_PATTERN_COUNTER, 0, SDI_VIDSTD_S274M_1080i_59Hz));
  EXPECT_EQ(ZEPERR_INCOMPATIBLESYSTEM, Board().RxPhase(Ref1_UL, 0, &Phase_UL));
  // No signal on the reference; none on the input.
  ASSERT_TRUE(SimControl_NS::SetInputSignal(Node(), 1, SimState_NS::SIM_PATTERN_NONE, 0, SimState_NS::SIM_STD_NONE));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Board().RxPhase(Ref1_UL, 0, &Phase_UL));
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, Board().RxPhase(Ref0_UL, 1, &Phase_UL));
}

// A 1080i59.94 input against an NTSC reference on input 3 (latching 400
// samples): the reference's phase is counted in HD samples of the 1/1.001
// clock.
TEST_F(BrennBServices, RxPhaseAgainstAReferenceOfAnotherRateClass) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_TRUE(SimControl_NS::SetInputSignal(Node(), 0, SimState_NS::SIM_PATTERN_COUNTER, 0, SDI_VIDSTD_S274M_1080i_59Hz));
  ASSERT_TRUE(SimControl_NS::SetInputSignal(Node(), 3, SimState_NS::SIM_PATTERN_COUNTER, 0, SDI_VIDSTD_S259M_NTSC));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Phase_UL = 0xDEADBEEF;
  ASSERT_EQ(ZEPERR_NOERROR, Board().RxPhase(static_cast<uint32_t>(RxChnIdx2SdiRef(3)), 0, &Phase_UL)) << ErrorText();
  const int32_t Rx_i = 100 + CBrennBBoard::GetRxDelay(SDI_SAMPLE_RATE_HD) + 2;
  const int32_t Ref_i = 400 + CBrennBBoard::GetRxDelay(SDI_SAMPLE_RATE_SD) + 2;
  const int32_t InHd_i = static_cast<int32_t>(std::lround(Ref_i * 5.5 / 1.001));
  const int32_t T_i = 2200 * 1125;
  EXPECT_EQ(static_cast<uint32_t>(((InHd_i - Rx_i) % T_i + T_i) % T_i), Phase_UL);
}

TEST_F(BrennBServices, GenlockCallsReachTheCircuitAndItsRegisters) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // RX1 is clock-source field value 3 (bits 10-12 of shadow 1).
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_RX1, 0)) << ErrorText();
  EXPECT_EQ(3u << 10, Shadow(BRENNB_SHADOW_GCMD) & 0x1C00u);
  uint32_t Source_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_GetGnlkSrc(&Source_UL, 0));
  EXPECT_EQ(uint32_t(ZEP_GENLOCK_RX1), Source_UL);
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_BB0, 0)) << ErrorText();
  EXPECT_EQ(5u << 10, Shadow(BRENNB_SHADOW_GCMD) & 0x1C00u);
  // No second circuit on this board.
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_RX0, 1));
  EXPECT_EQ(2u, Board().SDI_GetMtgClockDivisor(1));
  SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS P_X{};
  EXPECT_EQ(ZEPERR_NOERROR, Board().SDI_VirtualGenlockGetBoardSpecificParams(&P_X));
  EXPECT_EQ(193273528u, P_X.NominalIncrement_UL);
}

// The genlock offset counts from the reference's vertical pulse: at 1080i50
// the timing generator runs 1080p25 on 3G samples (two per HD sample), in a
// frame of 2 x 2640 x 1125; a black burst's pulse lies 2,969,472 HD samples
// in, an SDI input's 2,640 less the input delay of 19.
TEST_F(BrennBServices, GenlockOffsetCountsFromTheReferencesPulse) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const struct {
    uint32_t Source_UL;
    uint32_t Pulse_UL;
  } CASES[] = {{ZEP_GENLOCK_BB0, 2969472}, {ZEP_GENLOCK_RX0, 2640 - 19}};
  const uint32_t Frame_UL = 2 * 2640 * 1125;
  for (const auto &C : CASES) {
    SCOPED_TRACE(testing::Message() << "source " << C.Source_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, C.Source_UL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_OFFSET, 0)) << ErrorText();
    EXPECT_EQ(2 * C.Pulse_UL, Register(BRENNB_REG_TX_OFFSET));
    // 1,000 HD samples later; past the frame's end it wraps.
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_OFFSET, 1000)) << ErrorText();
    EXPECT_EQ((2 * C.Pulse_UL + 2000) % Frame_UL, Register(BRENNB_REG_TX_OFFSET));
  }
}

// An output offset goes to each link of the interface, less the output
// delay of the link's rate class, in samples of the 1080p25 timing generator
// (3G): HD counts twice. Each link is a word selecting output 2 + n, then one
// word enables them all.
TEST_F(BrennBServices, TxOffsetReachesEveryLinkOfTheInterface) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz))
      << ErrorText();
  const struct {
    uint32_t Interface_UL, Std_UL, Links_UL, Offset_UL;
  } CASES[] = {
      {ZEP_INTERFACE_HD_292_1, ZEP_VIDEOSTD_S274M_1080i_50Hz, 1, (1000 - 43) * 2},
      // Each 6G link carries 1080p25 (HD), each 12G link 1080p50 (3G).
      {ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_3840x2160p_25Hz, 2, (1000 - 43) * 2},
      {ZEP_INTERFACE_12G_2082_10, ZEP_VIDEOSTD_3840x2160p_50Hz, 4, 1000 - 50},
  };
  for (const auto &C : CASES) {
    SCOPED_TRACE(testing::Message() << "interface " << C.Interface_UL);
    SimControl_NS::ClearRequestLog();
    const SDI_TX_OFFSET_PARAM Param_X{ZEP_ST_TX0, C.Std_UL, C.Interface_UL, 1000};
    ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetTxOffset(0, &Param_X)) << ErrorText();
    std::vector<uint32_t> Expected;
    for (uint32_t n = 0; n < C.Links_UL; ++n)
      Expected.push_back(C.Offset_UL | 0x800000 | (2 + n) << 28);
    Expected.push_back(0xF0000000 | ((1u << C.Links_UL) - 1));
    EXPECT_EQ(Expected, RegisterSets(BRENNB_REG_TX_OFFSET));
  }
}

// The reference standard the circuit detects: none without a reference
// present (bit 10 of the status register), else the controller's format
// with the divisor of its clock.
TEST_F(BrennBServices, DetectedGenlockStandardAndItsDivisor) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // A genlock store of its own holds the reference the controller reports.
  ASSERT_TRUE(SimControl_NS::SetGenlockLayout(Node(), SimGenlock_NS::SimGenlockLayout{}));
  uint32_t Std_UL = 0xDEAD, Divisor_UL = 0xDEAD;
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BRENNB_REG_GSTS, 0));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Board().SDI_DetectGenlockVideoStd(&Std_UL, &Divisor_UL, 0));
  EXPECT_EQ(0xDEADu, Std_UL);
  EXPECT_EQ(0xDEADu, Divisor_UL);
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BRENNB_REG_GSTS, 0x400));
  for (const auto &C : REFERENCE_STANDARDS) {
    ASSERT_TRUE(SimControl_NS::SetGenlockReference(
        Node(), {1, static_cast<uint32_t>(SDI2LMH_VideoStd(C.Std_E)), 0, 9, SimGenlock_NS::SIM_GENLOCK_LOCK_FOLLOW}));
    ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_DetectGenlockVideoStd(&Std_UL, &Divisor_UL, 0)) << ErrorText();
    EXPECT_EQ(C.Public_UL, Std_UL);
    EXPECT_EQ(C.Divisor_UL, Divisor_UL);
  }
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_DetectGenlockVideoStd(&Std_UL, &Divisor_UL, 1));
}

// The black-burst detection enable reads back as it was written, not as a
// flag.
TEST_F(BrennBServices, BlackBurstDetectionEnableReadsBackAsWritten) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  for (uint32_t Value_UL : {5u, 0u, 1u}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_BLACKBURST0_DETECTION_ENABLE, Value_UL))
        << ErrorText();
    uint32_t Read_UL = 0xDEAD;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_BLACKBURST0_DETECTION_ENABLE, &Read_UL));
    EXPECT_EQ(Value_UL, Read_UL);
  }
}

// The black-burst format register: 0 is no black burst and writes nothing; a
// system-controller code gives the standard and its clock divisor; a code
// without a public standard is none (55) and no reference (25).
TEST_F(BrennBServices, BlackBurstFormatFromItsRegister) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Std_UL = 0xDEAD, Divisor_UL = 0xDEAD;
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BRENNB_REG_BLACKBURST, 0));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Board().SDI_GetBlackburstFormat(0, &Std_UL, &Divisor_UL));
  EXPECT_EQ(0xDEADu, Std_UL);
  EXPECT_EQ(0xDEADu, Divisor_UL);
  for (const auto &C : REFERENCE_STANDARDS) {
    // Only the low byte carries the code.
    const uint32_t Word_UL = 0xAB00 | static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(C.Std_E));
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BRENNB_REG_BLACKBURST, Word_UL));
    ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_GetBlackburstFormat(0, &Std_UL, &Divisor_UL)) << std::hex << Word_UL;
    EXPECT_EQ(C.Public_UL, Std_UL);
    EXPECT_EQ(C.Divisor_UL, Divisor_UL);
  }
  // No standard for the code, or a 3G carrier without a public standard.
  for (uint32_t Code_UL : {0xFFu, static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(SDI_VIDSTD_3G_1080p_25Hz))}) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BRENNB_REG_BLACKBURST, Code_UL));
    Divisor_UL = 0xDEAD;
    EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, Board().SDI_GetBlackburstFormat(0, &Std_UL, &Divisor_UL)) << Code_UL;
    EXPECT_EQ(uint32_t(NB_ZEP_VIDEOSTANDARDS), Std_UL);
    EXPECT_EQ(0xDEADu, Divisor_UL);
  }
}

// The board's timecode comes from the driver's LTC record, converted; a
// missing timecode record (or slot) is refused before the driver is asked.
TEST_F(BrennBServices, TimecodeOfTheLtcReaderAndMissingRecords) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  // 23:59:58:29, user groups 1 to 8 = 1..8; locked at 30 frame/s.
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [](SimState_NS::SimStreamDevice &Device_X) {
    Device_X.LtcRate_UL = 0;
    Device_X.LtcBits_ULL = 0x0203050905080609ull | 0x8070605040302010ull;
    Device_X.LtcInfo_UL = 1 | 1 << 1;
  }));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  int Locked_i = -1;
  float Rate_f = 0;
  ZEP_TIMECODE Tc_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().GetTimeCode(ZEP_TC_SRC_LTC_ONBOARD, &Locked_i, &Rate_f, &Tc_X)) << ErrorText();
  EXPECT_EQ(1, Locked_i);
  EXPECT_EQ(30.0f, Rate_f);
  EXPECT_EQ(std::make_tuple(23, 59, 58, 29, 0x87654321u),
            std::make_tuple(int{Tc_X.Hours_UB}, int{Tc_X.Minutes_UB}, int{Tc_X.Seconds_UB}, int{Tc_X.Frames_UB},
                            Tc_X.UserBits_UL));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board().GetTimeCode(ZEP_TC_SRC_LTC_ONBOARD, &Locked_i, &Rate_f, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board().GetSlotTimeCode(nullptr, &Tc_X));
  const std::string Text = ErrorText();
  const size_t First_sz = Text.find("Invalid pointer!");
  ASSERT_NE(std::string::npos, First_sz) << Text;
  EXPECT_NE(std::string::npos, Text.find("Invalid pointer!", First_sz + 1)) << Text;
}

TEST_F(BrennBServices, BoardWithoutGenlockCircuitHasNoComponents) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb:model=200"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_GENLOCK));
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_RX0, 0));
  // The clock divisor of a board without a circuit is accepted and ignored.
  EXPECT_EQ(ZEPERR_NOERROR, Board().SDI_SetClockDivisor(ZEP_CLOCKDIV_1001, 0));
}

TEST_F(BrennBServices, QueueWordsAndTheEnabledDataMap) {
  // Content bits of each enabled-data bit; the extras only with two links.
  EXPECT_EQ(0x6006u, CBrennBBoard::EnabledDataContent(0x0002, 2));
  EXPECT_EQ(0x6u, CBrennBBoard::EnabledDataContent(0x0002, 1));
  EXPECT_EQ(0x1u | 0x8u | 0x40u | 0x200u, CBrennBBoard::EnabledDataContent(0xF000, 4));
  EXPECT_EQ(0xCD80D80u, CBrennBBoard::EnabledDataContent(0x0F00, 2));
  // Disabling with only the link-0 video bit and two links switches nothing off.
  EXPECT_EQ(0u, CBrennBBoard::DisableDataTypeValue(0x0001, 2));
  EXPECT_EQ(3u, CBrennBBoard::DisableDataTypeValue(0x0001, 1));
  EXPECT_EQ(3u, CBrennBBoard::DisableDataTypeValue(0x0009, 2));
  EXPECT_EQ(0u, CBrennBBoard::DisableDataTypeValue(0x0009, 4));
  EXPECT_EQ(3u | 9u, CBrennBBoard::DisableDataTypeValue(0xF0C9, 4));
  EXPECT_EQ(0x21u | 9u, CBrennBBoard::EnableDataTypeValue(0x1424));
  EXPECT_EQ(3u | 5u, CBrennBBoard::EnableDataTypeValue(0x0108));
  EXPECT_EQ(4u, CBrennBBoard::AncPlaylistIdxToBufQDataType(4, 2));
  EXPECT_EQ(7u, CBrennBBoard::AncPlaylistIdxToBufQDataType(4, 4));
  EXPECT_EQ(0xFFFFFFFFu, CBrennBBoard::AncPlaylistIdxToBufQDataType(16, 1));

  // The queue of a TX on channel 1: its channel words, without preload.
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  BUFFERQUEUE_PARAM Q_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_FillBufQParam(ZEP_ST_TX1, ZEP_SDI_STPROC_DISJOINED_VIDEO,
                                                      ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0,
                                                      0, 0, 0, ZEP_INTERFACE_HD_292_1, &Q_X, nullptr, 0, 0));
  EXPECT_EQ(0x40000000ull, Q_X.IntMask_ULL);
  EXPECT_EQ(1u, Q_X.pUserParam_UL[2]);
  EXPECT_EQ(512u, Q_X.pUserParam_UL[3]);
  EXPECT_EQ(1u, Q_X.pUserParam_UL[4]);
  EXPECT_EQ(1u, Q_X.pUserParam_UL[0] & 1);
  EXPECT_EQ(1920u * 1080 * 8 / 3, Q_X.pBufferSize_UL[0]);
  // Line padding with raw processing is refused.
  EXPECT_EQ(ZEPERR_BADCONFIG, Board().SDI_FillBufQParam(ZEP_ST_RX0, ZEP_SDI_STPROC_RAW, ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                                        ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0, 64, 0, 0,
                                                        ZEP_INTERFACE_HD_292_1, &Q_X, nullptr, 0, 0));
  // On a 4K quadrant interface the channel two on belongs to the group, a
  // receiver's as a transmitter's.
  for (uint32_t Type_UL : {uint32_t(ZEP_ST_RX0), uint32_t(ZEP_ST_TX0)}) {
    BUFFERQUEUE_PARAM Quad_X{};
    ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_FillBufQParam(Type_UL, ZEP_SDI_STPROC_DISJOINED_VIDEO,
                                                        ZEP_VIDEOSTD_3840x2160p_25Hz, ZEP_BUFPACK_VIDEO_YUV422_10, 0, 1,
                                                        0, 0, 0, ZEP_INTERFACE_4XHD_QUADRANT, &Quad_X, nullptr, 0, 0));
    EXPECT_EQ(Type_UL == ZEP_ST_RX0 ? 0x5u : 0x500u, Quad_X.pUserParam_UL[3]) << Type_UL;
  }
}

// The start records the board builds from the extension's: raw processing
// captures data format 2 whatever the packing; field merging of a line that
// is not a multiple of 64 bytes asks for line padding; the unpadded 10-bit
// packing sends 16/15 of its size; the refused record still traces the
// start's exit.
TEST_F(BrennBServices, StartRecordsOfTheExtensionsRecords) {
  SDI_RX_START_PARAM Rx_X{};
  Rx_X.ProcMode_UL = ZEP_SDI_STPROC_RAW;
  Rx_X.VideoStd_E = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  Rx_X.BufferPacking_E = ZEP_BUFPACK_VIDEO_YUV422_8;
  Rx_X.Interface_E = ZEP_INTERFACE_HD_292_1;
  Rx_X.Coupled_B = 1;
  _SDI_RX_CHANNEL_START_PARAM R_X{};
  CBrennBBoard::ConvertRxParamsForDrvIF(0, Rx_X, &R_X);
  EXPECT_EQ(uint32_t(CORE_DF_YUV422_10), R_X.DataFormat_E);
  EXPECT_EQ(1u, R_X.CoupledMode_UL);
  EXPECT_EQ(1u, R_X.DataType_UL);
  EXPECT_EQ(0u, R_X.GraphicPadding_B);
  // 720 samples of 8-bit 4:2:2: 1440 bytes a line.
  Rx_X.ProcMode_UL = ZEP_SDI_STPROC_DISJOINED_VIDEO;
  Rx_X.VideoStd_E = ZEP_VIDEOSTD_S259M_PAL;
  Rx_X.Interface_E = ZEP_INTERFACE_SD_259;
  Rx_X.FieldMerge_B = 1;
  CBrennBBoard::ConvertRxParamsForDrvIF(0, Rx_X, &R_X);
  EXPECT_EQ(1u, R_X.GraphicPadding_B);
  Rx_X.BufferPacking_E = ZEP_BUFPACK_VIDEO_YUV422_10_NOPAD_BIGEND;
  CBrennBBoard::ConvertRxParamsForDrvIF(0, Rx_X, &R_X);
  EXPECT_EQ(1u, R_X.NoPaddingBigEndian_B);
  EXPECT_FALSE(CBrennBDrvIF::RxParamsAreConsistent(R_X));

  SDI_TX_START_PARAM Tx_X{};
  Tx_X.ProcMode_UL = ZEP_SDI_STPROC_DISJOINED_VIDEO;
  Tx_X.VideoStd_E = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  Tx_X.BufferPacking_E = ZEP_BUFPACK_VIDEO_YUV422_10;
  Tx_X.Interface_E = ZEP_INTERFACE_HD_292_1;
  _SDI_TX_CHANNEL_START_PARAM T_X{};
  CBrennBBoard::ConvertTxParamsForDrvIF(0, Tx_X, &T_X);
  const uint32_t Padded_UL = T_X.FrameSize_UL;
  EXPECT_EQ(1920u * 1080 * 8 / 3, Padded_UL);
  Tx_X.BufferPacking_E = ZEP_BUFPACK_VIDEO_YUV422_10_NOPAD_BIGEND;
  CBrennBBoard::ConvertTxParamsForDrvIF(0, Tx_X, &T_X);
  EXPECT_EQ(Core_TranslatePixelsToSize(CORE_DF_YUV422_10_BE, 1920 * 1080) * 16 / 15, T_X.FrameSize_UL);

  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_RxStart(0, &Rx_X));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("[SDI_RxStart]")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("<-- Exiting")) << Trace;
}

// The sixth value of the driver properties (the stream's preload) leaves no
// buffer filled ahead; without it half the on-board buffers are.
TEST_F(BrennBServices, TransmitDriverPropertiesFollowThePreload) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  struct CASE {
    uint32_t Preload_UL, Depth_UL, Filled_UL;
  };
  for (const CASE &C : {CASE{0, 4, 1}, CASE{1, 4, 0}}) {
    ASSERT_EQ(ZEPERR_NOERROR, Board().FillTXDriverProperties(1, 0, 0xFFFFFFFF, 0, 0, C.Preload_UL, C.Depth_UL, 1));
    uint32_t Filled_UL = 0xFF;
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetChnOnBrdFilledBufferPropertyIdx(1), &Filled_UL));
    EXPECT_EQ(C.Filled_UL, Filled_UL) << C.Preload_UL;
  }
}

TEST_F(BrennBServices, SlotCallsWithoutTheirPointers) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  uint32_t Size_UL = 0;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_GetSlotBuffer(nullptr, 0, nullptr, &Size_UL, 0, 0));
  // The pointers are printed with their values (the low 32 bits).
  const std::string Expected = "A pointer is null: pSdiSlot_O = 0, ppBuffer_UB = 0, pBufferSize_UL = " +
                               std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(&Size_UL)));
  EXPECT_NE(std::string::npos, ErrorText().find(Expected)) << ErrorText();
  Trelvane::Dbg::ClearErrorMessage();
  _ZEP_SDI_SLOTSTATUS Status_X{};
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, Board().SDI_GetSlotStatus(nullptr, &Status_X));
  EXPECT_NE(std::string::npos, ErrorText().find("CBufferQueue::GetBufferHeader fails")) << ErrorText();
}

TEST_F(BrennBServices, RefusalsNameTheOperationAndTheBoard) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().SetBypassRelay(0, 1));
  EXPECT_NE(std::string::npos, ErrorText().find("SetBypassRelay not supported on zento-brennb board")) << ErrorText();
  EXPECT_EQ(0u, ErrorText().find("[SetBypassRelay] [")) << ErrorText();
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Board().SetTxOutput(0, 1));
  EXPECT_EQ(ZEPERR_NOERROR, Board().SetTxOutput(0, 0));
  EXPECT_EQ(ZEPERR_BADARG, Board().ApplyLowLatencyAncBlockSize(4096));
  EXPECT_EQ(ZEPERR_NOERROR, Board().ApplyLowLatencyAncBlockSize(4095));
  EXPECT_EQ(0u, Board().ValidateInputBoardConfiguration(1));
  EXPECT_EQ(ZEPERR_BADARG, Board().BoardWriteConfig(1));
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Board().BoardFirmwareUpgrade(1, nullptr, 0, nullptr));
}

// A started transmitter set to frame accuracy of type 1 keeps the gateway
// waiting until the board reports it ready; a stream of another frame
// accuracy, or none started, never does.
TEST_F(BrennBTest, GatewaySyncWaitsForAStartedFrameAccurateOutput) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  int Ready_i = 5;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StreamsReadyForGatewaySync(&Ready_i)) << ErrorText();
  EXPECT_EQ(1, Ready_i) << "no stream started";

  void *Plain = OpenStream(ZEP_ST_TX0);
  void *Accurate = OpenStream(ZEP_ST_TX1);
  ASSERT_NE(nullptr, Plain);
  ASSERT_NE(nullptr, Accurate);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Accurate, ZEP_CORE_SP_FRAME_ACCURACY_TYPE,
                                                  ZEP_FRAME_ACCURACY_TYPE_ZENTO))
      << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Plain)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StreamsReadyForGatewaySync(&Ready_i)) << ErrorText();
  EXPECT_EQ(1, Ready_i) << "only a stream without frame accuracy started";

  const uint32_t Tx_UL = BoardAs<CBrennBBoard>().GetTxIdxEx(ZEP_ST_TX1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Accurate)) << ErrorText();
  // Every other transmitter reports ready: only the started one is asked.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BRENNB_REG_FRAME_ACCURATE_READY, ~(1u << Tx_UL)));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StreamsReadyForGatewaySync(&Ready_i)) << ErrorText();
  EXPECT_EQ(0, Ready_i) << "the frame-accurate output is not ready";

  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BRENNB_REG_FRAME_ACCURATE_READY, 1u << Tx_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StreamsReadyForGatewaySync(&Ready_i)) << ErrorText();
  EXPECT_EQ(1, Ready_i);

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Accurate)) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, BRENNB_REG_FRAME_ACCURATE_READY, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StreamsReadyForGatewaySync(&Ready_i)) << ErrorText();
  EXPECT_EQ(1, Ready_i) << "the frame-accurate output is stopped";
}

// Without frame accuracy of type 2 the board has no delayed stream starter
// to align a start time with.
TEST_F(BrennBTest, StartTimeNeedsADelayedStreamStarter) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_FRAME_ACCURACY_TYPE_PCSYNC));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SetStartTime(mBoard, 1000000));
  EXPECT_NE(std::string::npos, ErrorText().find("Component not found")) << ErrorText();
}

// The capture lines of a receiver are fixed while its stream runs: the stream
// refuses with 20 and writes nothing, though the board itself can rewrite
// the lines of a running channel.
TEST_F(BrennBTest, CaptureLinesAreRefusedWhileTheReceiverRuns) {
  ASSERT_NO_FATAL_FAILURE(UseSet("brennb"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Rx = PlatformTest_NS::OpenStream(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  std::vector<ZEP_VBILINE> Table(ZEP_NB_VBI_CAPTURE_LINES, ZEP_VBILINE{0, 0, 0});
  Table[0] = {10, 1, 0};
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_VbiSetCaptureLines(Rx, Table.data()));
  EXPECT_NE(std::string::npos, ErrorText().find("Cannot set vbi capture lines while stream is running")) << ErrorText();
  EXPECT_TRUE(RegisterSets(BRENNB_REG_PARAM_ROM_A).empty());
  SDI_VBILINE Line_X{10, 1, 0};
  EXPECT_EQ(ZEPERR_NOERROR,
            BoardAs<CBrennBBoard>().SDI_RxConfigCapturedVbiLines(0, ZEP_VIDEOSTD_S274M_1080i_50Hz, &Line_X, 1));
  EXPECT_FALSE(RegisterSets(BRENNB_REG_PARAM_ROM_A).empty());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_VbiSetCaptureLines(Rx, Table.data())) << ErrorText();
  EXPECT_FALSE(RegisterSets(BRENNB_REG_PARAM_ROM_A).empty());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
