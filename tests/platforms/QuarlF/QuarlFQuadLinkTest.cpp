// Playout and capture over four links through the public calls on a
// simulated two-device QuarlF card: a 2160p picture on four 3G level A links
// of the first device, each looped back into a receiver of the second. The
// receiver detects the picture on four links, and every frame comes back
// with its video, its ancillary packets and a running LTC.

#include "platforms/QuarlF/QuarlFStreams.h"

namespace quarlf_quad_link_test {

namespace {

using namespace QuarlFStreams_NS;

constexpr uint32_t PlayedWord(uint32_t n, uint32_t i) { return MarkedWord(3, n, i); }
constexpr uint64_t FRAME_NS = 20000000; // 2160p 50

class QuarlFQuadLink : public QuarlFCardTest {
protected:
  void SetUp() override {
    QuarlFCardTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenCard(true));
    // Link k of the first device's TX0 to TX3 feeds RX k of the second
    // device (board RX4 to RX7).
    for (uint32_t k = 0; k < 4; ++k)
      ASSERT_TRUE(WireLoopbackAcross(Node(0), k, Node(1), k));
  }
  void *OpenStream(uint32_t Type_UL) {
    return OpenSdiStream(mBoard, Type_UL, ZEP_SDI_STPROC_JOINED, ZEP_INTERFACE_4X3G_A_425_5,
                         ZEP_VIDEOSTD_3840x2160p_50Hz);
  }
};

TEST_F(QuarlFQuadLink, FramesAncAndLtcComeBackOverFourLinks) {
  void *Tx = OpenStream(ZEP_ST_TX0);
  void *Rx = OpenStream(ZEP_ST_RX4);
  ASSERT_NE(nullptr, Tx);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::StartRxThenTx(Rx, Tx));
  constexpr uint32_t FRAMES = 3;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = LockMarkedSlot(Tx, 3, n);
    ASSERT_NE(nullptr, Slot) << ErrorText();
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, 2, &pPacket_X)) << ErrorText();
    pPacket_X->DID_UB = 0x41;
    pPacket_X->SDID_UB = 0x05;
    pPacket_X->DataCount_UB = 2;
    pPacket_X->pUserData_UW[0] = static_cast<uint16_t>(n);
    pPacket_X->pUserData_UW[1] = 0x155;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, 10, ZEP_SAMPLE_Y, -1, pPacket_X)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  // The receiving device reads a running 25 frame/s LTC.
  ASSERT_TRUE(WithStreamDevice(Node(1), [](SimState_NS::SimStreamDevice &D) { D.LtcRate_UL = 25; }));
  AdvanceClockNs(FRAME_NS * (FRAMES + 2));
  // The receiver sees the picture on four links.
  unsigned int Std_UL = 0, Interface_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 4, ZEP_SDI_CP_VIDEO_STANDARD, &Std_UL))
      << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 4, ZEP_SDI_CP_INTERFACE, &Interface_UL));
  EXPECT_EQ(static_cast<unsigned>(ZEP_VIDEOSTD_3840x2160p_50Hz), Std_UL);
  EXPECT_EQ(static_cast<unsigned>(ZEP_INTERFACE_4X3G_A_425_5), Interface_UL);
  int32_t LastLtc_i = -1;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::LockCapturedSlot(Rx, n, PlayedWord, &Slot, &Size_UL));
    ASSERT_EQ(3840u * 2160 * 2, Size_UL);
    int32_t Count_i = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, 10, ZEP_SAMPLE_Y, &Count_i)) << ErrorText();
    ASSERT_EQ(1, Count_i) << "frame " << n;
    ZEP_ANCPACKET *pPacket_X = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, 10, ZEP_SAMPLE_Y, 0, &pPacket_X)) << ErrorText();
    EXPECT_EQ(0x41, pPacket_X->DID_UB);
    ASSERT_EQ(2, pPacket_X->DataCount_UB);
    EXPECT_EQ(n, pPacket_X->pUserData_UW[0]);
    ZEP_TIMECODE Tc_X{};
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotTimecode(Slot, ZEP_TC_SRC_LTC_COMPANION_CARD, &Tc_X)) << ErrorText();
    const int32_t Ltc_i = ((Tc_X.Hours_UB * 60 + Tc_X.Minutes_UB) * 60 + Tc_X.Seconds_UB) * 25 + Tc_X.Frames_UB;
    // One LTC frame per video frame at 50 Hz every other frame: never back.
    EXPECT_GE(Ltc_i, LastLtc_i);
    LastLtc_i = Ltc_i;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

} // namespace

} // namespace quarlf_quad_link_test
