// Delayed start on a simulated two-device QuarlF card: a frame-accurate
// output of the second device, looped back into a receiver of the first,
// waits for the start time given through the public call and begins at the
// frame that time falls on; the time reaches the device that serves the
// output only. Register access and TX offsets reach the second device too.

#include "platforms/QuarlF/QuarlFStreams.h"

#include "core/Components/IDelayedStreamStarterComponent.h"
#include "driver/SkelDrv/DrvIFCommon/DelayedStreamStarterDrvIF.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quarlf_delayed_start_test {

namespace {

using namespace QuarlFStreams_NS;

constexpr uint32_t PlayedWord(uint32_t n, uint32_t i) { return MarkedWord(7, n, i); }
constexpr int64_t FRAME_US = 20000; // 1080p 50

class QuarlFDelayedStart : public QuarlFCardTest {
protected:
  uint64_t Requests(uint32_t Device_UL) {
    uint64_t Count_ULL = 0;
    WithDevice(Node(Device_UL), [&](SimState_NS::SimDevice &D) { Count_ULL = D.DelayedStartRequests_ULL; });
    return Count_ULL;
  }
  int64_t Sent(uint32_t Device_UL, uint32_t Tx_UL) {
    int64_t Value_LL = 0;
    WithDevice(Node(Device_UL), [&](SimState_NS::SimDevice &D) { Value_LL = D.pDelayedStart_LL[Tx_UL]; });
    return Value_LL;
  }
  void *OpenStream(uint32_t Type_UL) {
    return OpenSdiStream(mBoard, Type_UL, ZEP_SDI_STPROC_DISJOINED_VIDEO, ZEP_INTERFACE_3G_A_425_1,
                         ZEP_VIDEOSTD_S274M_1080p_50Hz);
  }
};

TEST_F(QuarlFDelayedStart, OutputBeginsAtTheFrameOfItsStartTime) {
  ASSERT_NO_FATAL_FAILURE(OpenCard());
  // TX0 of the second device (board TX4) feeds RX0 of the first.
  ASSERT_TRUE(WireLoopbackAcross(Node(1), 0, Node(0), 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD,
                                                 ZEP_VIDEOSTD_S274M_1080p_50Hz))
      << ErrorText();
  // Reference time is local time; the start-time worker stays out of the way.
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SendClockReconstructionParameters(1ull << 40, 0));
  for (uint32_t k = 0; k < 2; ++k) {
    auto *pStarter_X = Board()->GetComponentMap().Find<IDelayedStreamStarterComponent>(k);
    ASSERT_NE(nullptr, pStarter_X) << "device " << k;
    pStarter_X->Stop();
  }
  void *Tx = OpenStream(ZEP_ST_TX4);
  void *Rx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Tx);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_FRAME_ACCURACY_TYPE, ZEP_FRAME_ACCURACY_TYPE_PCSYNC))
      << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  constexpr uint32_t FRAMES = 3;
  for (uint32_t n = 0; n < FRAMES; ++n)
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(LockMarkedSlot(Tx, 7, n))) << ErrorText();
  // Started, but without a start time nothing is played.
  AdvanceClockNs(5 * FRAME_US * 1000);
  const uint64_t Before0_ULL = Requests(0), Before1_ULL = Requests(1);
  // The receiver's last frame, in reference time.
  uint64_t Last_ULL = 0;
  ASSERT_EQ(DRV_STS_SUCCESS, CDelayedStreamStarterDrvIF(Board()->GetDrvIFByIndex(0)).GetLastInterruptTime(&Last_ULL));
  ASSERT_NE(0u, Last_ULL);
  const int64_t Asked_LL = static_cast<int64_t>(Last_ULL) + 4 * FRAME_US + 3000;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStartTime(mBoard, Asked_LL)) << ErrorText();
  // Aligned on the middle of its frame, sent once per device alignment, and
  // only to the device that serves TX4, on its own TX0.
  const int64_t Stored_LL = Board()->GetDelayedStartTime();
  EXPECT_EQ(FRAME_US / 2, Stored_LL % FRAME_US);
  EXPECT_EQ(Asked_LL / FRAME_US, Stored_LL / FRAME_US);
  EXPECT_EQ(Stored_LL, Sent(1, 0));
  EXPECT_EQ(Before1_ULL + 2, Requests(1));
  EXPECT_EQ(Before0_ULL, Requests(0));
  AdvanceClockNs(10 * FRAME_US * 1000);
  // The first captured frame is the first played one, at the first frame
  // boundary after the aligned time; then the others in order.
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    int64_t Time_LL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL)) << ErrorText();
    EXPECT_EQ(Stored_LL + FRAME_US / 2 + n * FRAME_US, Time_LL) << "frame " << n;
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    ASSERT_NE(0u, Size_UL);
    uint32_t Word_UL = 0;
    std::memcpy(&Word_UL, pVideo_UB, 4);
    EXPECT_EQ(PlayedWord(n, 0), Word_UL) << "frame " << n;
    std::memcpy(&Word_UL, pVideo_UB + Size_UL - 4, 4);
    EXPECT_EQ(PlayedWord(n, Size_UL / 4 - 1), Word_UL) << "frame " << n;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // The channel is enabled and its start time used up.
  uint32_t Command_UL = 0;
  ASSERT_TRUE(PeekShadowRegister(Node(1), 6, &Command_UL));
  EXPECT_EQ(1u, Command_UL & 1);
  EXPECT_EQ(-1, Sent(1, 0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

} // namespace

} // namespace quarlf_delayed_start_test
