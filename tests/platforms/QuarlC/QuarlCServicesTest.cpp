// The QuarlC board services through the public calls and the board object:
// fan speed, the master timing generator and genlock offset, genlock
// sources, watchdog, relays and the answers for what the board lacks.

#include "platforms/QuarlC/QuarlCTestFixture.h"

#include "core/Boards/QuarlC/QuarlCBoard.h"
#include "Repository/Dbg/DbgMask.h"
#include "sim/models/QuarlA/SimQuarlA.h"
#include "support/HeldNamedMutex.h"
#include "support/StderrCapture.h"
#include "sim/models/QuarlC/SimQuarlC.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace CQuarlCDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
class QuarlCServicesTest : public QuarlCTest {
protected:
  void SetUp() override {
    QuarlCTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlc"));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
  CQuarlCBoard &Board() { return *dynamic_cast<CQuarlCBoard *>(CBoard::ValidateHandle(mBoard)); }
};
} // namespace

TEST_F(QuarlCServicesTest, FanSpeedModeAndTargetTemperature) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE, 60)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_CORE_BP_FAN_SPEED, ZEP_FAN_SPEED_MODE_AUTO)) << ErrorText();
  EXPECT_EQ(2707u << 16 | 5, Shadow(63));
  uint32_t Mode_UL = 0, Celsius_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, Board().Board_GetCurrentFanSpeed(&Mode_UL, &Celsius_UL));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_FAN_SPEED_MODE_AUTO), Mode_UL);
  EXPECT_EQ(59u, Celsius_UL); // the code keeps whole steps of 0.12 degrees
  // Full speed is code 0; a mode beyond AUTO writes nothing.
  ASSERT_EQ(ZEPERR_NOERROR, Board().Board_ApplyFanSpeed(ZEP_FAN_SPEED_MODE_100_PERCENT, 60));
  EXPECT_EQ(0u, Shadow(63) & 7);
  EXPECT_EQ(ZEPERR_BADARG, Board().Board_ApplyFanSpeed(6, 40));
  EXPECT_EQ(2707u << 16, Shadow(63));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board().Board_GetCurrentFanSpeed(nullptr, &Celsius_UL));
}

TEST_F(QuarlCServicesTest, MasterTimingFollowsTheReferenceAndAppliesTheOffset) {
  // A standard beyond the last one touches nothing.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetMtgVidStd(55, 0));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS) + SimControl_NS::CountRequests(IOCTL_SHADOW_REGISTER));
  // The local clock at NTSC: MTG standard 63 on the 1/1.001 clock (an NTSC
  // reference is never an integer rate, whatever the divisor setting says),
  // generator 0 running (GCMD 0x10000), the offset register written.
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetMtgVidStd(ZEP_VIDEOSTD_S259M_NTSC_487, 0)) << ErrorText();
  EXPECT_EQ(63u, Board().GetPlatformSharedInfo()->pMtgVidStd_E[0]);
  EXPECT_EQ(1u, Board().SDI_GetMtgClockDivisor(0));
  EXPECT_EQ(0x10000u, Shadow(QUARLC_SHADOW_GCMD) & 0x18000);
  // The same from an NTSC input with the integer divisor set.
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_RX0, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetClockDivisor(ZEP_CLOCKDIV_1, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S259M_NTSC_487, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetMtgVidStd(ZEP_VIDEOSTD_S259M_NTSC_487, 0)) << ErrorText();
  EXPECT_EQ(63u, Board().GetPlatformSharedInfo()->pMtgVidStd_E[0]);
  EXPECT_EQ(1u, Board().SDI_GetMtgClockDivisor(0));
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_LOCAL, 0)) << ErrorText();
  // 1080p at 25 Hz from the local clock: MTG 61; the offset stored as given.
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkOff(100, 0));
  EXPECT_EQ(100u, Board().GetPlatformSharedInfo()->pGnlkOffset_UL[0]);
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080p_25Hz, 0)) << ErrorText();
  EXPECT_EQ(61u, Board().GetPlatformSharedInfo()->pMtgVidStd_E[0]);
  uint32_t Offset_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(), 1, SimQuarlC_NS::OFFSET_STORE, &Offset_UL));
  EXPECT_LT(Offset_UL, 2640u * 1125u);
}

TEST_F(QuarlCServicesTest, GenlockSourcesAndStatus) {
  // Black-burst 1 on circuit 1: code 10 in GCMD bits 17 to 20, circuit
  // activated, the reference input enabled with its standard.
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_BB1, 1)) << ErrorText();
  EXPECT_EQ(10u << 17, Shadow(QUARLC_SHADOW_GCMD) & 0x1E0000);
  EXPECT_EQ(0x200000u, Shadow(QUARLC_SHADOW_GCMD) & 0x200000);
  uint32_t Enable_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(), 1, SimQuarlC_NS::GENLOCK_ENABLE_STORE + 4, &Enable_UL));
  EXPECT_EQ(0x80000000u, Enable_UL & 0x80000000u);
  // A circuit the board lacks, or a source it cannot take: 6, nothing kept.
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_RX4, 2));
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetGnlkSrc(12, 0));
  uint32_t Source_UL = 99;
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_GetGnlkSrc(&Source_UL, 1));
  EXPECT_EQ(static_cast<uint32_t>(ZEP_GENLOCK_BB1), Source_UL);
  // The status of both references comes from the global status.
  uint32_t Present_UL = 0, Locked_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board().SDI_DetectGnlkSts(&Present_UL, &Locked_UL, 1));
  EXPECT_NE(0u, Present_UL);
  EXPECT_NE(0u, Locked_UL);
  // What the board lacks.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Board().SDI_SetGnlkWaitingFrames(2));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Board().SDI_SetMultiCardSyncOutputSrc(0));
}

TEST_F(QuarlCServicesTest, WatchdogAndRelays) {
  EXPECT_EQ(ZEPERR_BADARG, Board().SetWatchdogTimer(30001, 0));
  ASSERT_EQ(ZEPERR_NOERROR, Board().SetWatchdogTimer(1000, 1));
  EXPECT_EQ(9375000u | 1u << 29 | 1u << 31, Shadow(QUARLC_SHADOW_WATCHDOG));
  uint32_t Ms_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board().ReadWatchdogTimerRegister(&Ms_UL));
  EXPECT_EQ(1000u, Ms_UL);
  ASSERT_EQ(ZEPERR_NOERROR, Board().SetWatchdogTimer(0, 0));
  EXPECT_EQ(0u, Shadow(QUARLC_SHADOW_WATCHDOG));
  EXPECT_EQ(ZEPERR_NOTSUPPORTED, Board().WatchdogHasTriggered(&Ms_UL));
  // Relays 0 and 1 are fitted; relay 2 is not.
  EXPECT_EQ(ZEPERR_NOERROR, Board().SetBypassRelay(1, 0));
  EXPECT_EQ(0x8u, Shadow(QUARLC_SHADOW_GCMD) & 0x8u);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Board().SetBypassRelay(2, 1));
  EXPECT_NE(std::string::npos, ErrorText().find("Relay 2 not available"));
  // A write the driver refuses is reported with its status.
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_SHADOW_REGISTER, 0, DRV_STS_IO_ERROR, 1, Node()));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, Board().SetBypassRelay(1, 1));
  EXPECT_NE(std::string::npos, ErrorText().find("Set by-pass relay fails (00000002h)")) << ErrorText();
}

// The phase of an input against another input or the genlock reference, in
// samples of the input's standard: the two inputs' phase registers less
// their delays (19 + 2 samples each in HD), wrapped into the frame.
TEST_F(QuarlCServicesTest, PhaseOfAnInputAgainstAReference) {
  CQuarlCBoard &B = Board();
  const uint32_t Frame_UL = 2640u * 1125u; // 1080i50
  struct Row {
    uint32_t Rx0Phase_UL, Rx1Phase_UL, Expected_UL;
  };
  for (const Row &R : {Row{100, 300, 200}, Row{300, 100, Frame_UL - 200}, Row{100, 100, 0}}) {
    SCOPED_TRACE(R.Rx0Phase_UL);
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_PHASE_0, R.Rx0Phase_UL));
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_PHASE_0 + 8, R.Rx1Phase_UL));
    uint32_t Phase_UL = 0xDEADBEEF;
    ASSERT_EQ(ZEPERR_NOERROR, B.SDI_RxGetPhase(2, 0, &Phase_UL)) << ErrorText(); // reference RX1
    EXPECT_EQ(R.Expected_UL, Phase_UL);
  }
  uint32_t Phase_UL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, B.SDI_RxGetPhase(2, 0, nullptr));
  // 1080p25 against 1080p30: no common frame; 1080p50 against 1080i50 is.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_STATUS_0, SimQuarlA_NS::RxStatusWord(21, false)));
  EXPECT_EQ(ZEPERR_NOERROR, B.SDI_RxGetPhase(2, 0, &Phase_UL)) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_STATUS_0, SimQuarlA_NS::RxStatusWord(0, false)));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_STATUS_0 + 8, SimQuarlA_NS::RxStatusWord(1, false)));
  EXPECT_EQ(ZEPERR_INCOMPATIBLESYSTEM, B.SDI_RxGetPhase(2, 0, &Phase_UL));
  // No reference: the second input gone, or the genlock input unlocked.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_STATUS_0 + 8, 0));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, B.SDI_RxGetPhase(2, 0, &Phase_UL));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_GSTS, 0));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, B.SDI_RxGetPhase(0, 0, &Phase_UL));
  // No input.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_STATUS_0, 0));
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL, B.SDI_RxGetPhase(2, 0, &Phase_UL));
}

// A 1080p50 picture on two HD links (map 1) counts its phase in HD samples:
// two such inputs in step, or one input against itself, are 0 apart, and a
// lead of 200 samples reads 200, the way a single-link input measures.
TEST_F(QuarlCServicesTest, PhaseOfATwoLinkInputCountsInItsLinkSamples) {
  CQuarlCBoard &B = Board();
  // Locked, payload identifier valid, 1080-line class, rate code 5 (50 Hz
  // progressive), carried on HD links; payload byte 0x87: HD dual link.
  const uint32_t Status_UL = 0x18000000 | 0x02000000 | 5u << 11;
  for (uint32_t Rx_UL : {0u, 1u}) {
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_STATUS_0 + 8 * Rx_UL, Status_UL));
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_VPID_0 + 8 * Rx_UL, 0x87));
  }
  struct Row {
    uint32_t Reference_UL, Rx0Phase_UL, Rx1Phase_UL, Expected_UL;
  };
  const uint32_t Frame_UL = 2640u * 1125u; // the HD row of 1080p50 on two links
  for (const Row &R : {Row{1, 300, 300, 0}, Row{2, 300, 300, 0}, Row{2, 100, 300, 200},
                       Row{2, 300, 100, Frame_UL - 200}}) {
    SCOPED_TRACE(testing::Message() << "reference " << R.Reference_UL << ", phases " << R.Rx0Phase_UL << "/"
                                    << R.Rx1Phase_UL);
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_PHASE_0, R.Rx0Phase_UL));
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_RX_PHASE_0 + 8, R.Rx1Phase_UL));
    uint32_t Phase_UL = 0xDEADBEEF;
    ASSERT_EQ(ZEPERR_NOERROR, B.SDI_RxGetPhase(R.Reference_UL, 0, &Phase_UL)) << ErrorText();
    EXPECT_EQ(R.Expected_UL, Phase_UL);
  }
}

// Temperature from the system monitor's 12-bit code; the LTC companion card
// and its timecode; the genlock interrupt period of delayed starts.
TEST_F(QuarlCServicesTest, TemperatureCompanionCardAndTimecode) {
  // 0x1A00 keeps its low 12 bits: 2560 x 503.975 / 4096 - 273.15 = 41.8.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, 0x20, 0x1A00));
  uint32_t Celsius_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_TEMPERATURE, &Celsius_UL)) << ErrorText();
  EXPECT_EQ(41u, Celsius_UL);

  // The companion card reads 10:23:45:12 at 25 frames/s, locked.
  ZEP_TIMECODE Tc_X;
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectCompanionCardLtc(mBoard, Node(), &Tc_X));
  int32_t Present_i = -1;
  int Locked_i = 0;
  float Rate_f = 0;
  // The on-board source reads the same LTC input.
  ZEP_TIMECODE OnBoard_X;
  std::memset(&OnBoard_X, 0, sizeof(OnBoard_X));
  ASSERT_EQ(ZEPERR_NOERROR,
            static_cast<CBoard &>(Board()).GetTimeCode(ZEP_TC_SRC_LTC_ONBOARD, &Locked_i, &Rate_f, &OnBoard_X));
  EXPECT_EQ(0, std::memcmp(&Tc_X, &OnBoard_X, 4));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetTimecode(mBoard, static_cast<ZEP_TIMECODE_SOURCE>(2), &Locked_i, &Rate_f, &Tc_X));
  EXPECT_EQ(ZEPERR_BADARG,
            static_cast<CBoard &>(Board()).GetTimeCode(ZEP_TC_SRC_LTC_COMPANION_CARD, nullptr, &Rate_f, &Tc_X));
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(), [](SimState_NS::SimStreamDevice &Device_X) {
    Device_X.LtcInfo_UL = 2 << 1;
  }));
  EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED,
            ZEP_GetTimecode(mBoard, ZEP_TC_SRC_LTC_COMPANION_CARD, &Locked_i, &Rate_f, &Tc_X));
  // The card unplugged; a card type the board does not know.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, QUARLC_REG_GSTS, 0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DetectCompanionCard(mBoard, ZEP_LTC_COMPANION_CARD, &Present_i));
  EXPECT_EQ(0, Present_i);
  EXPECT_EQ(ZEPERR_BADARG, ZEP_DetectCompanionCard(mBoard, static_cast<ZEP_COMPANION_CARD_TYPE>(7), &Present_i));

  // Delayed starts tick at the genlock reference's frame period.
  uint64_t Period_ULL = 0;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, static_cast<CBoard &>(Board()).GetDelayedStreamStarterInterruptPeriod(nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz))
      << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, static_cast<CBoard &>(Board()).GetDelayedStreamStarterInterruptPeriod(&Period_ULL)) << ErrorText();
  EXPECT_EQ(40000u, Period_ULL);
}

// The black frames of a hardware-processed stream go to the newest of the
// six delay-line buffers of its TX channel: one whole black picture per
// buffer, then a 256-byte empty C ANC playlist per buffer and, beyond SD, a
// Y ANC one.
TEST_F(QuarlCTest, BlackFramePreloadFillsTheNewestDelayLineBuffers) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:model=36"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto &Board = *dynamic_cast<CQuarlCBoard *>(CBoard::ValidateHandle(mBoard));
  auto Moved = [] {
    uint64_t Bytes_ULL = 0;
    EXPECT_TRUE(SimControl_NS::WithStreamDevice(Node(0), [&](SimState_NS::SimStreamDevice &Device_X) {
      Bytes_ULL = Device_X.DmaBytes_ULL;
    }));
    return Bytes_ULL;
  };
  const uint64_t Hd_ULL = 1920 * 1080 / 6 * 16, Sd_ULL = 720 * 576 / 6 * 16; // 10-bit 4:2:2, 256-byte multiples
  struct Case {
    const char *pName_c;
    uint32_t Type_UL, Std_UL, Interface_UL, Count_UL, Error_UL;
    size_t Transfers_UL;
    uint64_t Bytes_ULL;
  } pCase_X[] = {
      {"two HD frames", ZEP_ST_RX0_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 2, 0, 6,
       2 * Hd_ULL + 4 * 256},
      {"SD has no Y ANC", ZEP_ST_RX1_HW_PROCESS, ZEP_VIDEOSTD_S259M_PAL, ZEP_INTERFACE_SD_259, 1, 0, 2, Sd_ULL + 256},
      {"at most the six buffers", ZEP_ST_RX0_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 9, 0,
       18, 6 * Hd_ULL + 12 * 256},
      {"nothing to preload", ZEP_ST_RX0_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 0, 0, 0, 0},
      {"not a hardware-processed stream", ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 2,
       ZEPERR_BADARG, 0, 0},
  };
  for (const Case &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    SimControl_NS::ClearRequestLog();
    const uint64_t Before_ULL = Moved();
    EXPECT_EQ(C.Error_UL, Board.SDI_BlackFramePreload(C.Type_UL, C.Std_UL, ZEP_BUFPACK_VIDEO_YUV422_10, C.Count_UL,
                                                      C.Interface_UL))
        << ErrorText();
    EXPECT_EQ(C.Transfers_UL, SimControl_NS::CountRequests(IOCTL_ADD_DMA_REQUEST));
    EXPECT_EQ(C.Bytes_ULL, Moved() - Before_ULL);
    if (C.Error_UL != 0) {
      EXPECT_TRUE(SimControl_NS::RequestLog().empty()) << "no event, no buffer";
    }
  }
}

// A 4K picture merged from four 3G links: its line is twice the link's width
// (4096 pixels, 10-bit 4:2:2, no whole pixel group), padded with field merge
// to the next 64 bytes (8 pixels), and each link of the 4K pixel scenario
// carries half of that padding.
TEST_F(QuarlCServicesTest, MergedFourKLinesCarryHalfTheirPadding) {
  SDI_TX_START_PARAM P_X{};
  P_X.ProcMode_UL = ZEP_SDI_STPROC_DISJOINED_VIDEO;
  P_X.VideoStd_E = ZEP_VIDEOSTD_4096x2160p_25Hz;
  P_X.BufferPacking_E = ZEP_BUFPACK_VIDEO_YUV422_10;
  P_X.ComputeCrc_B = P_X.Clamping_B = 1;
  P_X.FieldMerge_B = 1;
  P_X.Interface_E = ZEP_INTERFACE_4X3G_A_425_5;
  P_X.NbChannels_UL = 1;
  P_X.Merged4K_B = 1;
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_TxStart(0, &P_X)) << ErrorText();
  EXPECT_EQ(4u, Shadow(QUARLC_SHADOW_TX_CMD_0) >> 16 & 0x1F);
}

// The board hands the stream's links to the address rule: a 3G level-B
// stream places the ANC of its second stream (set 1) beside set 0 and
// programs its base-address registers; a level-A stream has none.
TEST_F(QuarlCServicesTest, LevelBStreamsPlaceTheirSecondAncSet) {
  for (uint32_t Interface_UL : {uint32_t(ZEP_INTERFACE_3G_B_DL_425_1), uint32_t(ZEP_INTERFACE_3G_A_425_1)}) {
    const bool LevelB_B = Interface_UL == ZEP_INTERFACE_3G_B_DL_425_1;
    SCOPED_TRACE(LevelB_B ? "level B" : "level A");
    BUFFERQUEUE_PARAM Q_X{};
    SimControl_NS::ClearRequestLog();
    ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_FillBufQParam(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED,
                                                       ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0,
                                                       0, 0, 0, Interface_UL, &Q_X, nullptr, 0, 0))
        << ErrorText();
    const uint32_t *u = Q_X.pUserParam_UL;
    for (uint32_t b : {0u, 5u}) {
      EXPECT_EQ(LevelB_B ? u[263 + b] + 0x180000 : 0u, u[455 + b]) << b; // ANC C
      EXPECT_EQ(LevelB_B ? u[247 + b] + 0x180000 : 0u, u[439 + b]) << b; // ANC Y
    }
    // Receive ANC selectors of channel 0, set 1: slots 2 (C) and 3 (Y).
    size_t Set1_UL = 0;
    for (const auto &W : RegisterWrites()) {
      const uint32_t Slot_UL = W.second >> 4 & 0xF;
      if (W.first == QUARLC_REG_OBB_SELECT && (W.second & 0x7F00) == 0x200 && (Slot_UL == 2 || Slot_UL == 3))
        ++Set1_UL;
    }
    EXPECT_EQ(LevelB_B ? 2u * 16 : 0u, Set1_UL);
  }
}

// The genlock set-up traces name the source, the standards and the divisor.
TEST_F(QuarlCServicesTest, GenlockTracesNameWhatTheySet) {
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  Board().SDI_SetGnlkSrc(ZEP_GENLOCK_BB0, 0);
  Board().SDI_SetClockDivisor(ZEP_CLOCKDIV_1, 0);
  Board().SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S259M_PAL, 0);
  Board().SDI_SetMtgVidStd(ZEP_VIDEOSTD_S259M_PAL, 0);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  for (const std::string &Line : {std::string("Set gnlk0 src (") + ZEP_GENLOCKSOURCE_ToString(ZEP_GENLOCK_BB0) + ")",
                                 std::string("Set clk0 div (") + ZEP_CLOCKDIVISOR_ToString(ZEP_CLOCKDIV_1) + ")",
                                 std::string("Set gnlk0 vid std (") + ZEP_VIDEOSTANDARD_ToString(ZEP_VIDEOSTD_S259M_PAL) + ")",
                                 std::string("Set mtg0 vid std (") + ZEP_VIDEOSTANDARD_ToString(ZEP_VIDEOSTD_S259M_PAL) + ")"})
    EXPECT_NE(std::string::npos, Trace.find(Line)) << Line << "\n" << Trace;
}

// A refused transmit stop or black-frame preload leaves one error line, in
// the name of the operation that refuses.
TEST_F(QuarlCTest, RefusedTransmitStopAndPreloadWriteTheirLine) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  CQuarlCBoard &B_X = BoardAs<CQuarlCBoard>();
  const SDI_STOP_PARAM Stop_X{};
  const struct {
    const char *pLine_c;
    std::function<uint32_t()> Call;
    uint32_t Expected_UL;
  } Cases[] = {
      // Channel 8 is none of the board's: the driver refuses it.
      {"[SDI_TxStop] [QuarlCBoardChannels.cpp:", [&] { return B_X.SDI_TxStop(8, &Stop_X); }, ZEPERR_BADARG},
      {"] GetQuarlCDrvIF()->Channel_SdiTx_Stop fails (00000003h)\n", [&] { return B_X.SDI_TxStop(8, &Stop_X); },
       ZEPERR_BADARG},
      // A transmitter of the application's frames has no black frame.
      {"[SDI_BlackFramePreload] [QuarlCBoardChannels.cpp:",
       [&] {
         return B_X.SDI_BlackFramePreload(ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_10, 6,
                                          ZEP_INTERFACE_HD_292_1);
       },
       ZEPERR_BADARG},
  };
  for (const auto &C_X : Cases) {
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(C_X.Expected_UL, C_X.Call()) << C_X.pLine_c;
    const std::string Text = ErrorText();
    EXPECT_NE(std::string::npos, Text.find(C_X.pLine_c)) << Text;
    EXPECT_EQ(1, std::count(Text.begin(), Text.end(), '\n')) << Text;
  }
}

// The TX timing offset takes the alternate characteristics row only for 3G
// carried over HD dual link: a 3G level A dual (fill and key) interface is
// timed as a single 3G link, 1080p50 over HD dual as HD.
TEST_F(QuarlCTest, TxOffsetTakesTheAlternateRowOnlyForThreeGOverHdDual) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  CQuarlCBoard &B_X = BoardAs<CQuarlCBoard>();
  // The offset written for TX 0 (the word's channel field 2).
  auto Written = [&](uint32_t Interface_UL) {
    const SDI_TX_OFFSET_PARAM P_X = {ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080p_50Hz, Interface_UL, 1000};
    SimControl_NS::ClearRequestLog();
    EXPECT_EQ(ZEPERR_NOERROR, B_X.SDI_SetTxOffset(0, &P_X)) << Interface_UL << ": " << ErrorText();
    for (const std::pair<uint32_t, uint32_t> &W_X : RegisterWrites())
      if (W_X.first == QUARLC_REG_RX_STATUS_0 && W_X.second >> 28 == 2)
        return W_X.second & 0x7FFFFF;
    ADD_FAILURE() << "no offset written for " << Interface_UL;
    return 0xFFFFFFFFu;
  };
  const uint32_t Single_UL = Written(ZEP_INTERFACE_3G_A_425_1);
  EXPECT_EQ(Single_UL, Written(ZEP_INTERFACE_3G_A_DUAL));
  EXPECT_NE(Single_UL, Written(ZEP_INTERFACE_HD_DUAL));
}

// The captured VBI line table: each entry a couple (select word at 224,
// entry at 232) in index order, 0x7FF after the given lines, the first
// flag at 0x800; the whole table sent under one hold of the atomic register
// mutex, which is free again afterwards (another holder takes it at once).
// Too many lines write nothing.
TEST_F(QuarlCServicesTest, CapturedVbiLinesAreWrittenAsCouplesInIndexOrder) {
  SDI_VBILINE pLines_X[65] = {};
  for (int32_t i = 0; i < 65; ++i)
    pLines_X[i].Line_i = 10 + i;
  pLines_X[0].Flag0_UL = 1;
  pLines_X[1].Flag1_UL = 1;
  struct CASE {
    uint32_t Rx_UL, Count_UL, Error_UL;
  };
  for (const CASE &C : {CASE{1, 2, ZEPERR_NOERROR}, CASE{3, 0, ZEPERR_NOERROR}, CASE{0, 65, ZEPERR_BADARG}}) {
    SimControl_NS::ClearRequestLog();
    EXPECT_EQ(C.Error_UL, Board().SDI_RxConfigCapturedVbiLines(C.Rx_UL, 0, pLines_X, C.Count_UL)) << C.Count_UL;
    const std::vector<std::pair<uint32_t, uint32_t>> Writes = RegisterWrites();
    ASSERT_EQ(C.Error_UL == ZEPERR_NOERROR ? 128u : 0u, Writes.size()) << C.Count_UL;
    for (uint32_t i = 0; i < Writes.size() / 2; ++i) {
      EXPECT_EQ(std::make_pair(224u, C.Rx_UL * 2048 + 1280 + i), Writes[2 * i]) << C.Count_UL << " entry " << i;
      const uint32_t Entry_UL =
          i >= C.Count_UL ? 0x7FFu : (10 + i) | (i == 0 ? 0x800u : 0u) | (i == 1 ? 0x1000u : 0u);
      EXPECT_EQ(std::make_pair(232u, Entry_UL), Writes[2 * i + 1]) << C.Count_UL << " entry " << i;
    }
    CHeldNamedMutex Holder_X("/mutex-kavra-quarlc0-3");
    EXPECT_TRUE(Holder_X.Held()) << C.Count_UL;
  }
}
