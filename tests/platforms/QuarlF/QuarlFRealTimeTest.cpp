// A QuarlF with TX0 looped back to RX0, on the real clock: a frame-accurate
// start's first frame leaves on the frame of its start time, not while the
// library pushes the preload. Slot times come from the channel's frame
// grid, so a loaded host delays the test, never the times it checks.

#include "platforms/QuarlF/QuarlFStreams.h"

#include "core/Components/IDelayedStreamStarterComponent.h"
#include "driver/SkelDrv/DrvIFCommon/DelayedStreamStarterDrvIF.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

namespace {

using namespace QuarlFStreams_NS;

int64_t MonotonicUs() {
  struct timespec Now_X;
  clock_gettime(CLOCK_MONOTONIC, &Now_X);
  return static_cast<int64_t>(Now_X.tv_sec) * 1000000 + Now_X.tv_nsec / 1000;
}

class QuarlFRealTime : public QuarlFBoardTest {
protected:
  // Opens the board of Boards and RX0 and TX0 of it on an interface at a
  // standard.
  void OpenPair(const std::string &Boards, uint32_t Interface_UL, uint32_t Std_UL) {
    ASSERT_NO_FATAL_FAILURE(Use(Boards, 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    mTx = OpenSdiStream(mBoard, ZEP_ST_TX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, Interface_UL, Std_UL);
    mRx = OpenSdiStream(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, Interface_UL, Std_UL);
    ASSERT_NE(nullptr, mTx);
    ASSERT_NE(nullptr, mRx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mRx, ZEP_CORE_SP_IO_TIMEOUT, 10000)) << ErrorText();
  }
  void TearDown() override {
    for (void *Stream : {mTx, mRx})
      if (Stream != nullptr)
        ZEP_CloseStreamHandle(Stream);
    UseRealClock(false);
    QuarlFBoardTest::TearDown();
  }
  // Pushes frames First_UL to First_UL + Count_UL - 1, marked.
  void Push(uint32_t First_UL, uint32_t Count_UL) {
    for (uint32_t n = First_UL; n < First_UL + Count_UL; ++n)
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(LockMarkedSlot(mTx, 9, n))) << ErrorText();
  }
  // The next receive slot: its system time and the played frame it holds
  // (its first word's frame number, -1 when it is not a marked frame).
  void Receive(int64_t *pTime_LL, int64_t *pFrame_LL) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, pTime_LL)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0, Word_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    ASSERT_LE(4u, Size_UL);
    std::memcpy(&Word_UL, pVideo_UB, 4);
    *pFrame_LL = (Word_UL & 0xFFFFFF) == 0 && Word_UL >= MarkedWord(9, 0, 0) ? (Word_UL >> 24) - 9 : -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  CQuarlFBoard *Board() { return dynamic_cast<CQuarlFBoard *>(CBoard::ValidateHandle(mBoard)); }
  void *mTx = nullptr, *mRx = nullptr;
};

// A frame-accurate start on the real clock: its first frame leaves on the
// frame of the start time, not while the library pushes the preload. The
// channels run a 1 ms period until the start programs the transmitter's
// timing, so a frame falls due between the push of the first preload set
// and the preload's arm (the library sleeps a millisecond there): a
// transmitter whose stopped channel played would let that set go at once.
TEST_F(QuarlFRealTime, FrameAccurateStartLeavesOnTheFrameAsked) {
  constexpr int64_t FRAME_US = 20000; // 1080p 50
  ASSERT_NO_FATAL_FAILURE(OpenPair("quarlf:rx=4:tx=4:loopback=1:period_us=1000", ZEP_INTERFACE_3G_A_425_1,
                                   ZEP_VIDEOSTD_S274M_1080p_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD,
                                                 ZEP_VIDEOSTD_S274M_1080p_50Hz))
      << ErrorText();
  // Reference time is local time; the start-time worker stays out of the way.
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SendClockReconstructionParameters(1ull << 40, 0));
  for (uint32_t k = 0; auto *pStarter_X = Board()->GetComponentMap().Find<IDelayedStreamStarterComponent>(k); ++k)
    pStarter_X->Stop();
  UseRealClock(true);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mTx, ZEP_CORE_SP_FRAME_ACCURACY_TYPE, ZEP_FRAME_ACCURACY_TYPE_PCSYNC))
      << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mTx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mRx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mTx)) << ErrorText();
  constexpr uint32_t FRAMES = 3;
  ASSERT_NO_FATAL_FAILURE(Push(0, FRAMES));
  // The channels run the standard's frames once the start programmed the
  // timing: the device's last frame is then a frame after the one before.
  CDelayedStreamStarterDrvIF Starter_O(Board()->GetDrvIFByIndex(0));
  uint64_t Last_ULL = 0, Before_ULL = 0;
  for (const int64_t Bound_LL = MonotonicUs() + 10000000; Last_ULL - Before_ULL != FRAME_US;) {
    ASSERT_LT(MonotonicUs(), Bound_LL) << "the channels never run 20 ms frames";
    uint64_t Now_ULL = 0;
    ASSERT_EQ(DRV_STS_SUCCESS, Starter_O.GetLastInterruptTime(&Now_ULL));
    if (Now_ULL != Last_ULL) {
      Before_ULL = Last_ULL;
      Last_ULL = Now_ULL;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Half a second ahead: generous for a loaded host, few frames.
  const int64_t Asked_LL = static_cast<int64_t>(Last_ULL) + 25 * FRAME_US + 3000;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStartTime(mBoard, Asked_LL)) << ErrorText();
  const int64_t Stored_LL = Board()->GetDelayedStartTime();
  if (MonotonicUs() >= Stored_LL)
    GTEST_SKIP() << "the host held the test past the start time";
  for (uint32_t n = 0; n < FRAMES; ++n) {
    int64_t Time_LL = 0, Frame_LL = -1;
    ASSERT_NO_FATAL_FAILURE(Receive(&Time_LL, &Frame_LL));
    EXPECT_EQ(Stored_LL + FRAME_US / 2 + n * FRAME_US, Time_LL)
        << "slot " << n << " (" << (Stored_LL + FRAME_US / 2 - Time_LL) << " us early)";
    EXPECT_EQ(int64_t(n), Frame_LL) << "slot " << n;
  }
}

} // namespace
