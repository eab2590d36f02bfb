// The QuarlA board services through the public calls and, where no public
// call reaches them yet, through the board object: capabilities from the
// feature bits, genlock source and HDMI monitoring as the board programs
// them, watchdog limits, debug words, timecode and firmware-type refusal.

#include "platforms/QuarlA/QuarlATestFixture.h"

#include "core/Boards/QuarlA/QuarlABoard.h"
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "sim/core/SimStreamState.h"

#include <functional>
#include <string>
#include <vector>

using namespace CQuarlADrvIF_NS;

namespace {

class QuarlAServicesTest : public QuarlATest {
protected:
  CQuarlABoard &Board() { return *dynamic_cast<CQuarlABoard *>(CBoard::ValidateHandle(mBoard)); }
  uint32_t Register(uint32_t Offset_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, Offset_UL, &Value_UL));
    return Value_UL;
  }
};

} // namespace

TEST_F(QuarlAServicesTest, ABoardWithoutFeatureBitsHasNoneOfThem) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), QUARLA_PROP_FEATURES, 0));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_GENLOCK));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_WATCHDOG_RXTX_PASSTHROUGH));
  EXPECT_EQ(0u, Capability(ZEP_CORE_BOARD_CAP_HDMI_MONITORING));
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_RX_PHASE_MEASURE));
  EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_TIMESTAMP));
  // Only the SDI extension, and no event-user tracker without genlock.
  EXPECT_EQ(1u, Board().GetBrdExtMap().size());
  EXPECT_EQ(nullptr, Board().GetComponent<IEventUserTrackerComponent>(0));
  int32_t Present_i = 0;
  EXPECT_EQ(ZEPERR_NOTSUPPORTED, ZEP_DetectCompanionCard(mBoard, ZEP_LTC_COMPANION_CARD, &Present_i));
}

TEST_F(QuarlAServicesTest, GenlockSourceAndHdmiMonitoringReachTheBoard) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla:tx=2", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  ASSERT_NE(nullptr, Board().GetComponent<IEventUserTrackerComponent>(0));
  // Genlock to RX1: code 2 in genlock B's field, the circuit activated, the
  // ARM told to lock to the reference standard.
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_RX1, 0)) << ErrorText();
  EXPECT_EQ(2u << 12, Shadow(QUARLA_SHADOW_GCMD) & 0x7000);
  EXPECT_EQ(0x8000u, Shadow(QUARLA_SHADOW_GCMD) & 0x8000);
  EXPECT_EQ(0x80000000u, Register(SimQuarlA_NS::GENLOCK_ENABLE_STORE) & 0x80000000u);
  uint32_t Source_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board().SDI_GetGnlkSrc(&Source_UL, 0));
  EXPECT_EQ(uint32_t(ZEP_GENLOCK_RX1), Source_UL);
  // A refused source changes nothing.
  const uint32_t Gcmd_UL = Shadow(QUARLA_SHADOW_GCMD);
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetGnlkSrc(ZEP_GENLOCK_LOCAL_ADJUSTABLE, 0));
  EXPECT_EQ(Gcmd_UL, Shadow(QUARLA_SHADOW_GCMD));
  EXPECT_EQ(ZEPERR_NOERROR, Board().SDI_GetGnlkSrc(&Source_UL, 0));
  EXPECT_EQ(uint32_t(ZEP_GENLOCK_RX1), Source_UL);
  // The mapped driver status of a removed board, not success.
  uint32_t Present_UL = 0, Locked_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board().SDI_DetectGnlkSts(&Present_UL, &Locked_UL, 0));
  EXPECT_EQ(0x400u, Present_UL);
  ASSERT_TRUE(SimControl_NS::SetRemoved(Node(0), true));
  ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Present_UL); // the client learns of it
  EXPECT_NE(ZEPERR_NOERROR, Board().SDI_DetectGnlkSts(&Present_UL, &Locked_UL, 0));
  ASSERT_TRUE(SimControl_NS::SetRemoved(Node(0), false));
}

TEST_F(QuarlAServicesTest, HdmiMonitoringFollowsTheSourceAndRefusesTheOthers) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetHDMISource(0, ZEP_HDMISRC_PHYSICAL_TX0, ZEP_BUFPACK_VIDEO_RGB_32,
                                                        ZEP_VIDEOSTD_S274M_1080i_50Hz))
      << ErrorText();
  // Output on, TX0 (the ARM's source 2: selector 2 outside variant 6), RGB
  // in the ARM's word.
  EXPECT_EQ(0x1u | 0x2u, Shadow(QUARLA_SHADOW_HDMI) & 0x7);
  EXPECT_EQ(0x80010000u, Register(SimQuarlA_NS::HDMI_WORD_STORE) & 0x80010000u);
  uint32_t Connected_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board().SDI_DetectHDMISts(0, &Connected_UL));
  EXPECT_EQ(1u, Connected_UL);
  std::vector<uint8_t> Edid(256, 0xAA);
  uint32_t Size_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Board().SDI_HDMIReadEDID(0, Edid.data(), &Size_UL));
  EXPECT_EQ(256u, Size_UL);
  EXPECT_EQ((std::vector<uint8_t>{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}), std::vector<uint8_t>(Edid.begin(), Edid.begin() + 8));
  // A side-by-side source: the output is stopped and the call refused.
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetHDMISource(0, 7, ZEP_BUFPACK_VIDEO_YUV422_8, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  EXPECT_EQ(0u, Shadow(QUARLA_SHADOW_HDMI) & 0x1);
  EXPECT_EQ(0u, Register(SimQuarlA_NS::HDMI_WORD_STORE));
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Board().SDI_SetHDMISource(1, 1, 0, 2)); // one output only
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetHDMISource(0, 1, 1, 2));        // packing
}

TEST_F(QuarlAServicesTest, BoardTimeIsTheLatchedCounter) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  PlatformTest_NS::ExpectBoardTimeCountsTheClock(mBoard, Node(0));
  EXPECT_EQ(0u, Shadow(1) & 0x80) << "the latch bit clears itself";
}

TEST_F(QuarlAServicesTest, WatchdogDebugWordsTimecodeAndFirmwareTypes) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  const struct {
    uint32_t Ms_UL, Type_UL, Result_UL, Shadow_UL;
  } Watchdog[] = {{30000, 0, ZEPERR_NOERROR, 0x80000000u | 30000u * 25000u},
                  {30001, 0, ZEPERR_BADARG, 0x80000000u | 30000u * 25000u},
                  {1000, ZEP_WATCHDOG_TYPE_TX_TRISTATE, ZEPERR_BADARG, 0x80000000u | 30000u * 25000u},
                  {0, 0, ZEPERR_NOERROR, 0}};
  for (const auto &W : Watchdog) {
    EXPECT_EQ(W.Result_UL, Board().SetWatchdogTimer(W.Ms_UL, W.Type_UL)) << W.Ms_UL;
    EXPECT_EQ(W.Shadow_UL, Shadow(QUARLA_SHADOW_WATCHDOG)) << W.Ms_UL;
  }
  // Debug words: 160 bytes, asked with less.
  uint32_t pWords_UL[40] = {};
  uint32_t Size_UL = 159;
  EXPECT_EQ(ZEPERR_BUFFERTOOSMALL, Board().GetDbgInfo(pWords_UL, &Size_UL));
  EXPECT_EQ(160u, Size_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board().GetDbgInfo(nullptr, &Size_UL));
  // The companion card's LTC, 01:02:03:04 at 25 frame/s; unlocked: 50.
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(0), [](SimState_NS::SimStreamDevice &Device_X) {
    Device_X.LtcBits_ULL = 4ull | 3ull << 16 | 2ull << 32 | 1ull << 48;
    Device_X.LtcInfo_UL = 1 | 2 << 1;
  }));
  int32_t Locked_i = 0;
  float Rate_f = 0;
  ZEP_TIMECODE Tc_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Board().GetTimeCode(0, &Locked_i, &Rate_f, &Tc_X)) << ErrorText();
  EXPECT_EQ(25.0f, Rate_f);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), (std::vector<int>{Tc_X.Hours_UB, Tc_X.Minutes_UB, Tc_X.Seconds_UB, Tc_X.Frames_UB}));
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(0), [](SimState_NS::SimStreamDevice &Device_X) { Device_X.LtcInfo_UL = 2 << 1; }));
  EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED, Board().GetTimeCode(1, &Locked_i, &Rate_f, &Tc_X));
  EXPECT_EQ(ZEPERR_BADARG, Board().GetTimeCode(2, &Locked_i, &Rate_f, &Tc_X));
  int32_t Present_i = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_DetectCompanionCard(mBoard, ZEP_LTC_COMPANION_CARD, &Present_i));
  EXPECT_EQ(1, Present_i);
  // Firmware type 2 is none of this board's: 4, and no progress reported.
  static int Calls_i = 0;
  uint8_t Image_UB[4] = {};
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Board().BoardFirmwareUpgrade(2, Image_UB, 4, [](uint32_t) { ++Calls_i; }));
  EXPECT_EQ(0, Calls_i);
}

TEST_F(QuarlAServicesTest, BlackFramePreloadFillsTheDelayFramesOfAHardwareProcessedStream) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla:model=35", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  auto DmaRequests = [] {
    uint64_t Count_ULL = 0;
    EXPECT_TRUE(SimControl_NS::WithStreamDevice(Node(0), [&](SimState_NS::SimStreamDevice &Device_X) {
      Count_ULL = Device_X.DmaRequests_ULL;
    }));
    return Count_ULL;
  };
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_BlackFramePreload(ZEP_ST_TX0, ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                                         ZEP_BUFPACK_VIDEO_YUV422_8, 2, ZEP_INTERFACE_HD_292_1));
  EXPECT_TRUE(SimControl_NS::RequestLog().empty()) << "no event, no buffer";
  const uint64_t Before_ULL = DmaRequests();
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_BlackFramePreload(ZEP_ST_RX0_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                                          ZEP_BUFPACK_VIDEO_YUV422_8, 2, ZEP_INTERFACE_HD_292_1))
      << ErrorText();
  // Two delay frames: video, C ANC and Y ANC of each.
  EXPECT_EQ(Before_ULL + 6, DmaRequests());
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_BlackFramePreload(ZEP_ST_RX0_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                                          ZEP_BUFPACK_VIDEO_YUV422_8, 0, ZEP_INTERFACE_HD_292_1));
  EXPECT_EQ(Before_ULL + 6, DmaRequests());
  // A refused transfer stops the preload; its line names the preload.
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_ADD_DMA_REQUEST, 0,
                                         SkelDrvProtocol_NS::DRV_STS_FAILED, 1, Node(0)));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_NE(ZEPERR_NOERROR, Board().SDI_BlackFramePreload(ZEP_ST_RX0_HW_PROCESS, ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                                          ZEP_BUFPACK_VIDEO_YUV422_8, 2, ZEP_INTERFACE_HD_292_1));
  SimControl_NS::ClearFaults();
  EXPECT_EQ(0u, ErrorText().find("[SDI_BlackFramePreload] [BlackFramePreload.cpp:")) << ErrorText();
  EXPECT_NE(std::string::npos, ErrorText().find("] Impossible to add video DMA Request (")) << ErrorText();
}

TEST_F(QuarlAServicesTest, MasterTimingAndColourConversion) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  using namespace SkelDrvProtocol_NS;
  // A standard beyond the last one touches nothing.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, Board().SDI_SetMtgVidStd(55, 0));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS) + SimControl_NS::CountRequests(IOCTL_SHADOW_REGISTER));
  // 1080i50 on circuit 0 with the local clock: master bit A set again at
  // the end, the standard and the 1/1 divisor kept for every process.
  ASSERT_EQ(ZEPERR_NOERROR, Board().SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080i_50Hz, 0)) << ErrorText();
  EXPECT_EQ(0x20000u, Shadow(QUARLA_SHADOW_GCMD) & 0x30000);
  EXPECT_EQ(2u, Board().GetPlatformSharedInfo()->pMtgVidStd_E[0]);
  EXPECT_EQ(0u, Board().SDI_GetMtgClockDivisor(0));
  // The last words of genlock B's timing register: the clock word of the
  // integer family, then the 1080i50 payload; the offset register written.
  uint32_t Timing_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, 0xA8, &Timing_UL));
  EXPECT_NE(0u, Timing_UL);
  uint32_t Offset_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, SimQuarlA_NS::GENLOCK_OFFSET_STORE, &Offset_UL));
  EXPECT_LT(Offset_UL, 2640u * 1125u);

  // Colour conversion: only the RGB formats program the converter.
  CQuarlADrvIF &DrvIF_X = *Board().GetQuarlADrvIF();
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(0u, DrvIF_X.ConfigureCSC(0, CORE_DF_YUV422_10, 1, 1));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS));
  EXPECT_EQ(0u, DrvIF_X.ConfigureCSC(1, CORE_DF_RGB_32, 1, 1));
  EXPECT_EQ(30u, SimControl_NS::CountRequests(IOCTL_REGISTER_ACCESS)); // 15 index and value pairs
  uint32_t Index_UL = 0, Value_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, QUARLA_REG_CSC_INDEX, &Index_UL));
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, QUARLA_REG_CSC_VALUE, &Value_UL));
  EXPECT_EQ(11u + 16u, Index_UL); // the last pair of channel 1
  EXPECT_EQ(0u, Value_UL);
  EXPECT_EQ(0u, DrvIF_X.ConfigureCSC(0, CORE_DF_RGB_32, 0, 0));
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, QUARLA_REG_CSC_INDEX, &Index_UL));
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, QUARLA_REG_CSC_VALUE, &Value_UL));
  EXPECT_EQ(0x2Bu, Index_UL);
  EXPECT_EQ(0x800u, Value_UL);
}

// Locked to the black burst, in every standard the pulse-offset table holds:
// the genlock offset programmed for a user offset of 0 is the standard's
// black-burst pulse offset less the transmit delay of its rate class (25,
// 41, 47 samples), within one frame; the phase of an input of that standard
// against the black burst, both phase counters at 0, is one frame and one
// sample less the pulse offset, the receive delay (6, 25, 18) and two
// samples. The master timing generator refuses NTSC 480 (standard 8); the
// phase is read for every standard the black-burst input's format codes name
// (0 to 23 but 8) and the simulated receiver reports.
TEST_F(QuarlAServicesTest, BlackBurstOffsetAndPhaseOfEveryStandard) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_BB0)) << ErrorText();
  const int64_t TX_DELAY[3] = {25, 41, 47}, RX_DELAY[3] = {6, 25, 18};
  uint32_t Standards_UL = 0;
  std::vector<uint32_t> Refused, Phased;
  for (uint32_t s = 0; s < QUARL_PULSE_OFFSET_STANDARDS; ++s) {
    const int64_t Pulse_LL = GL_Quarl_ppV_PulseOffset_i[s][0];
    if (Pulse_LL == 0 && GL_Quarl_ppV_PulseOffset_i[s][1] == 0)
      continue;
    SCOPED_TRACE(testing::Message() << "standard " << s);
    int32_t Divisor_i = 0;
    const int32_t Public_i = SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(s), &Divisor_i);
    ASSERT_GE(Public_i, 0);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_CLOCK_DIV, Divisor_i)) << ErrorText();
    const uint32_t Set_UL = ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, Public_i);
    if (Set_UL != ZEPERR_NOERROR) {
      Refused.push_back(s);
      continue;
    }
    const SDI_VIDEOSTD_CHARACTERISTICS &Row_X = *SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(s), 0);
    const int64_t Frame_LL = int64_t{Row_X.TotalLines} * Row_X.TotalSamples;
    const uint32_t Class_UL = Row_X.SampleRate_E;
    ASSERT_LT(Class_UL, 3u);
    EXPECT_EQ(((Pulse_LL - TX_DELAY[Class_UL]) % Frame_LL + Frame_LL) % Frame_LL,
              Register(SimQuarlA_NS::GENLOCK_OFFSET_STORE));
    ++Standards_UL;

    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_RX_STATUS_0, SimQuarlA_NS::RxStatusWord(s, false)));
    uint32_t Phase_UL = 0xFFFFFFFF;
    const uint32_t Result_UL = ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_SDI_CP_GENLOCK_OFFSET, &Phase_UL);
    if (Result_UL == ZEPERR_BADINPUTSIGNAL)
      continue;
    ASSERT_EQ(ZEPERR_NOERROR, Result_UL) << ErrorText();
    int64_t Phase_LL = Frame_LL + 1 - Pulse_LL - RX_DELAY[Class_UL] - 2;
    if (Phase_LL < 0)
      Phase_LL += Frame_LL;
    EXPECT_EQ(Phase_LL, Phase_UL);
    Phased.push_back(s);
  }
  EXPECT_EQ(41u, Standards_UL);
  EXPECT_EQ(std::vector<uint32_t>{8}, Refused);
  EXPECT_EQ(23u, Phased.size());
  EXPECT_EQ(23u, Phased.back());
}

// A receive-modify-transmit stream describes its transmit queue as a
// transmitter of the same index would: with field merge on a PAL line of
// 1440 bytes, the receive side pads with its negative padding and the
// transmit side with its positive one.
TEST_F(QuarlAServicesTest, ModifyStreamDescribesItsTransmitQueueForTheTransmitSide) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  using SkelDrvProtocol_NS::BUFFERQUEUE_PARAM;
  auto Fill = [&](uint32_t Type_UL, BUFFERQUEUE_PARAM *q, BUFFERQUEUE_PARAM *q2) {
    return Board().SDI_FillBufQParam(Type_UL, ZEP_SDI_STPROC_DISJOINED_VIDEO, ZEP_VIDEOSTD_S259M_PAL,
                                     ZEP_BUFPACK_VIDEO_YUV422_8, 0, 1, 0, 0, 1, ZEP_INTERFACE_SD_259, q, q2, 0, 0);
  };
  BUFFERQUEUE_PARAM Rx_X{}, Linked_X{}, Tx_X{};
  ASSERT_EQ(ZEPERR_NOERROR, Fill(ZEP_ST_RX0_MODIFY_TX0_DEPRECATED, &Rx_X, &Linked_X)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Fill(ZEP_ST_TX0, &Tx_X, nullptr)) << ErrorText();
  // The padded sizes at 0x128 and 0x12C, then the nine descriptor words.
  const uint32_t FIRST = (0x128 - 0x10C) / 4, LAST = FIRST + 2 + 9;
  for (uint32_t k = FIRST; k < LAST; ++k)
    EXPECT_EQ(Tx_X.pUserParam_UL[k], Linked_X.pUserParam_UL[k]) << k;
  EXPECT_NE(0, std::memcmp(&Rx_X.pUserParam_UL[FIRST + 2], &Linked_X.pUserParam_UL[FIRST + 2], 9 * 4));
}

// A receiver locked to a signal it cannot name (format code 4 of the SD/HD
// class) reports the signal present without a standard; no lock at all is
// a lost signal.
TEST_F(QuarlAServicesTest, UnnamedInputIsPresentWithoutAStandard) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_RX_STATUS_0, 0x18000000u | 4u << 11));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  uint32_t Std_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_SDI_CP_VIDEO_STANDARD, &Std_UL))
      << ErrorText();
  EXPECT_EQ(SDI_RX_STATUS{}.VideoStd_E, Std_UL);
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(0), 1, QUARLA_REG_RX_STATUS_0, 0x08000000u | 4u << 11));
  EXPECT_EQ(ZEPERR_BADINPUTSIGNAL,
            ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_SDI_CP_VIDEO_STANDARD, &Std_UL));
}

// The board answers a stream type's buffer packing from its SDI extension.
TEST_F(QuarlAServicesTest, TheBoardReadsAStreamTypesPackingFromItsExtension) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_10))
      << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BUFPACK_VIDEO_YUV422_10), Board().GetBufPkg(ZEP_ST_RX0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// Line padding on a RAW stream and field mode on a progressive standard are
// both refused in one call: both reasons are written, then 33.
TEST_F(QuarlAServicesTest, BothRefusalsOfAQueueDescriptionAreWritten) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM Q_X{};
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADCONFIG,
            Board().SDI_FillBufQParam(ZEP_ST_RX0, ZEP_SDI_STPROC_RAW, ZEP_VIDEOSTD_S274M_1080p_25Hz,
                                      ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0, 64, ZEP_LLM_HALF_FRAME_DEPRECATED, 0,
                                      ZEP_INTERFACE_3G_A_425_1, &Q_X, nullptr, 0, 0));
  const std::string Text = ErrorText();
  EXPECT_NE(std::string::npos, Text.find("The line padding is incompatible with RAW mode")) << Text;
  EXPECT_NE(std::string::npos, Text.find("Field mode is only available for interlaced video format")) << Text;
}

TEST_F(QuarlAServicesTest, AnErasedFabricationRecordIsNotRead) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  PlatformTest_NS::ExpectNoFabricationRecordRefused(mBoard);
}

TEST_F(QuarlAServicesTest, AnotherHandlesSetupLockRefusesTheClockSystemEvenUnchanged) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_TRUE(Tx);
  uint32_t Divisor_UL = 0xFFFFFFFF;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, &Divisor_UL)) << ErrorText();
  void *Other = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Other, nullptr, 0)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Other, ZEP_CORE_BP_SETUP_LOCK, 1)) << ErrorText();
  for (uint32_t Value_UL : {Divisor_UL, Divisor_UL ^ 1u}) {
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_SETUPLOCKED, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, Value_UL)) << Value_UL;
    EXPECT_NE(std::string::npos, ErrorText().find("Setup locked by an other board handle")) << ErrorText();
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Other, ZEP_CORE_BP_SETUP_LOCK, 0)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, Divisor_UL)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Other));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// A GPIO or switch call with a bad selector and a bad value names the
// selector first, then the value, and the driver refuses both.
TEST_F(QuarlAServicesTest, GpioAndSwitchRefusalsNameTheSelectorBeforeTheValue) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla", 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  struct CASE {
    const char *pSelector_c;
    const char *pValue_c;
    std::function<uint32_t()> Call;
  } Cases[] = {
      {"Invalid Gpio value (00000007h)", "Invalid Gpio state value (00000005h)",
       [&] { return ZEP_SetGpioState(mBoard, static_cast<ZEP_GPIO>(7), static_cast<ZEP_GPIO_STATE>(5)); }},
      {"Invalid Gpio value (00000007h)", "Invalid Gpio direction value (00000005h)",
       [&] { return ZEP_SetGpioDirection(mBoard, static_cast<ZEP_GPIO>(7), static_cast<ZEP_GPIO_DIR>(5)); }},
      {"Invalid switch value (00000001h)", "Invalid switch position value (00000005h)",
       [&] { return ZEP_SetSwitchPosition(mBoard, static_cast<ZEP_SWITCH>(1), static_cast<ZEP_SWITCH_POSITION>(5)); }},
  };
  for (const CASE &Case_X : Cases) {
    // These calls keep the error text; an empty one starts each case.
    uint32_t Version_UL = 0, NbBoards_UL = 0;
    ZEP_GetApiInfo(&Version_UL, &NbBoards_UL);
    EXPECT_NE(ZEPERR_NOERROR, Case_X.Call());
    const std::string Text = PlatformTest_NS::LastErrorText();
    const size_t Selector_sz = Text.find(Case_X.pSelector_c), Value_sz = Text.find(Case_X.pValue_c);
    ASSERT_NE(std::string::npos, Selector_sz) << Text;
    ASSERT_NE(std::string::npos, Value_sz) << Text;
    EXPECT_LT(Selector_sz, Value_sz) << Text;
  }
}
