// Playout and capture through the public calls on a simulated QuarlF card of
// two devices: a transmitter of the first device looped back into a
// receiver of the second; the receiver detects the standard, and every
// played frame comes back intact, with its board time and LTC.

#include "platforms/QuarlF/QuarlFTestFixture.h"
#include "platforms/common/PlatformFixture.h"

namespace {

// Marks word i of played frame n.
constexpr uint32_t PlayedWord(uint32_t n, uint32_t i) { return (n + 1) * 0x01000000u + i; }

struct LOOPBACK_CASE {
  const char *pName_c;
  uint32_t Std_UL, Interface_UL;
  uint64_t FrameNs_ULL; // rounded up
  uint32_t ClockDivisor_UL;
};

class QuarlFLoopback : public QuarlFBoardTest {
protected:
  void Open() {
    ASSERT_NO_FATAL_FAILURE(Use("quarlf:model=100:rx=4:tx=4,quarlf:model=100:rx=4:tx=4,mbs", 2));
    ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
    // 4K streams over one link.
    for (uint32_t k = 0; k < 2; ++k)
      ASSERT_TRUE(PokeProperty(Node(k), QUARLF_PROP_CAPABILITIES_A, SimQuarlF_NS::CAPABILITIES_A | 1u << 8));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    // TX0 of the first device feeds RX0 of the second: board channel 4.
    ASSERT_TRUE(WireLoopbackAcross(Node(0), 0, Node(1), 0));
  }
  void *OpenStream(uint32_t Type_UL, const LOOPBACK_CASE &C, uint32_t Mode_UL = ZEP_SDI_STPROC_DISJOINED_VIDEO) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_OpenStreamHandle(mBoard, static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i, &Stream, nullptr))
        << ErrorText();
    if (Stream == nullptr)
      return nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, C.Interface_UL)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, C.Std_UL)) << ErrorText();
    if (Type_UL == ZEP_ST_TX0) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_CLOCK_SYSTEM, C.ClockDivisor_UL))
          << ErrorText();
    }
    return Stream;
  }
  // The receiver started, then the transmitter with two frames preloaded.
  void StartPair(const LOOPBACK_CASE &C, uint32_t Mode_UL, void **pTx, void **pRx) {
    void *Tx = *pTx = OpenStream(ZEP_ST_TX0, C, Mode_UL);
    void *Rx = *pRx = OpenStream(ZEP_ST_RX4, C, Mode_UL);
    ASSERT_NE(nullptr, Tx);
    ASSERT_NE(nullptr, Rx);
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::StartRxThenTx(Rx, Tx));
  }
};

TEST_F(QuarlFLoopback, FramesPlayedOnOneDeviceAreCapturedOnTheOther) {
  const LOOPBACK_CASE pCase_X[] = {
      {"1080p 59.94 on 3G level A", ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_INTERFACE_3G_A_425_1, 16683334, ZEP_CLOCKDIV_1001},
      {"2160p 59.94 on 12G", ZEP_VIDEOSTD_3840x2160p_60Hz, ZEP_INTERFACE_12G_2082_10, 16683334, ZEP_CLOCKDIV_1001},
  };
  for (const LOOPBACK_CASE &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    if (mBoard != nullptr) {
      ZEP_CloseBoardHandle(mBoard);
      mBoard = nullptr;
    }
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(Open());
    void *Tx = nullptr, *Rx = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartPair(C, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Tx, &Rx));
    constexpr uint32_t FRAMES = 3;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::PlayFrames(Tx, FRAMES, PlayedWord));
    // The receiver of the second device sees the first device's output.
    unsigned int Std_UL = 0, Divisor_UL = 0, Interface_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 4, ZEP_SDI_CP_VIDEO_STANDARD, &Std_UL))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 4, ZEP_SDI_CP_CLOCK_DIVISOR, &Divisor_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 4, ZEP_SDI_CP_INTERFACE, &Interface_UL));
    EXPECT_EQ(C.Std_UL, Std_UL);
    EXPECT_EQ(static_cast<unsigned>(ZEP_CLOCKDIV_1001), Divisor_UL);
    EXPECT_EQ(C.Interface_UL, Interface_UL);
    // The receiving device reads a running 30 frame/s LTC.
    ASSERT_TRUE(WithStreamDevice(Node(1), [](SimState_NS::SimStreamDevice &D) { D.LtcRate_UL = 30; }));
    AdvanceClockNs(C.FrameNs_ULL * (FRAMES + 2));
    int64_t LastStamp_LL = -1;
    int32_t FirstLtc_i = -1, LastLtc_i = -1;
    for (uint32_t n = 0; n < FRAMES; ++n) {
      void *Slot = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
      // Each frame carries its board time and the LTC read with it.
      int64_t Stamp_LL = 0;
      uint32_t Frequency_UL = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &Stamp_LL, &Frequency_UL)) << ErrorText();
      EXPECT_GT(Stamp_LL, LastStamp_LL);
      EXPECT_NE(0u, Frequency_UL);
      LastStamp_LL = Stamp_LL;
      ZEP_TIMECODE Tc_X{};
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Tc_X)) << ErrorText();
      const int32_t Ltc_i = ((Tc_X.Hours_UB * 60 + Tc_X.Minutes_UB) * 60 + Tc_X.Seconds_UB) * 30 + Tc_X.Frames_UB;
      EXPECT_GE(Ltc_i, LastLtc_i);
      if (FirstLtc_i < 0)
        FirstLtc_i = Ltc_i;
      LastLtc_i = Ltc_i;
      uint32_t Size_UL = 0;
      ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectPlayedVideo(Slot, n, PlayedWord, &Size_UL));
      ASSERT_NE(0u, Size_UL);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    }
    // Three frames at 59.94 Hz span more than one LTC frame.
    EXPECT_GT(LastLtc_i, FirstLtc_i);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

TEST_F(QuarlFLoopback, AncPacketsComeBackOnTheirLines) {
  const LOOPBACK_CASE C{"1080i 50 on HD", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1, 40000000,
                       ZEP_CLOCKDIV_1};
  ASSERT_NO_FATAL_FAILURE(Open());
  void *Tx = nullptr, *Rx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartPair(C, ZEP_SDI_STPROC_JOINED, &Tx, &Rx));
  // A VANC packet on line 10 of the Y stream and a HANC packet on line 12 of the C stream.
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::AncPacketsLoopBack(Rx, Tx, 3, {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}, C.FrameNs_ULL, 2));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
}

} // namespace

// On the real clock the frames' copies to and from the board are made by
// the threads of the requests with the driver's lock left: every frame
// played still comes back whole and in order (a loaded host may let the
// receiver miss one, never mix two).
TEST_F(QuarlFLoopback, FramesPlayedOnTheRealClockComeBackWholeAndInOrder) {
  const LOOPBACK_CASE C = {"1080p 59.94 on 3G level A", ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_INTERFACE_3G_A_425_1,
                           16683334, ZEP_CLOCKDIV_1001};
  ASSERT_NO_FATAL_FAILURE(Open());
  UseRealClock(true);
  void *Tx = nullptr, *Rx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartPair(C, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Tx, &Rx));
  constexpr uint32_t FRAMES = 4;
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::PlayFrames(Tx, FRAMES, PlayedWord));
  // Frames captured before the first one played carry none of ours.
  uint32_t Next_UL = 0, Whole_UL = 0;
  for (uint32_t Slot_UL = 0; Slot_UL < 120 && Next_UL < FRAMES; ++Slot_UL) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    ASSERT_GE(Size_UL, 4u);
    uint32_t First_UL = 0;
    std::memcpy(&First_UL, pVideo_UB, 4);
    for (uint32_t n = Next_UL; n < FRAMES; ++n) {
      if (First_UL != PlayedWord(n, 0))
        continue;
      ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectPlayedVideo(Slot, n, PlayedWord, &Size_UL));
      Next_UL = n + 1;
      ++Whole_UL;
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(FRAMES, Next_UL);
  EXPECT_GE(Whole_UL, 2u);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  UseRealClock(false);
}
