// The simulated board clocks: the time counter with its drift, and the
// interrupt information in reference time.

#include "sim/SimTestFixture.h"

#include "core/Board/Board.h"
#include "driver/SkelDrv/DrvIFCommon/DelayedStreamStarterDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include <gtest/gtest.h>

using namespace SkelDrvProtocol_NS;

namespace {
class SimBoardClockTest : public CSimTest {};
} // namespace

TEST_F(SimBoardClockTest, TimeCounterFollowsItsFrequencyAndDrift) {
  // drift_ppb is in parts per billion of the board's own clock: -500000 slows the first board by
  // 500 ppm and 250000 speeds the second up by 250 ppm. The third has neither setting and shows
  // the defaults.
  ASSERT_NO_FATAL_FAILURE(
      UseBoards("quarlk:clock_hz=1000000:drift_ppb=-500000,quarlk:drift_ppb=250000,quarlk"));
  SimControl_NS::AdvanceClockNs(1000000000ull);
  struct Case {
    const char *pNode_c;
    int64_t Ticks_LL;
    uint32_t Frequency_UL;
  };
  // After exactly one virtual second the ticks equal the drifted rate: 1,000,000 × 0.9995 =
  // 999,500 and 27,000,000 × 1.00025 = 27,006,750. The reported frequency stays nominal, so drift
  // shows in the ticks alone.
  const Case CASES[] = {
      {"kavra-quarlk0", 999500, 1000000}, {"kavra-quarlk1", 27006750, 27000000}, {"kavra-quarlk2", 27000000, 27000000}};
  for (const Case &One : CASES) {
    int64_t Ticks_LL = 0;
    uint32_t Frequency_UL = 0;
    ASSERT_TRUE(SimControl_NS::ReadBoardTime(One.pNode_c, &Ticks_LL, &Frequency_UL));
    EXPECT_EQ(One.Ticks_LL, Ticks_LL) << One.pNode_c;
    EXPECT_EQ(One.Frequency_UL, Frequency_UL);
  }
  std::string Error;
  // A sign without digits and a zero clock rate must each make Reset fail.
  EXPECT_FALSE(SimControl_NS::Reset("bad-drift", "quarlk:drift_ppb=-", &Error));
  EXPECT_FALSE(SimControl_NS::Reset("bad-clock", "quarlk:clock_hz=0", &Error));
}

TEST_F(SimBoardClockTest, InterruptTimeIsTheLastFrameInReferenceTime) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk:period_us=40000:tx=2"));
  CSkelDrvIF DrvIF("kavra-quarlk", 0, 0, 0, 0, DRV_INTERFACE_VERSION);
  ASSERT_TRUE(DrvIF.BoardIsOpened());
  CDelayedStreamStarterDrvIF Starter(&DrvIF);
  // Starts non-zero so that the 0 expected below proves the call wrote it.
  uint64_t Last_ULL = 7;
  SimControl_NS::AdvanceClockNs(30000000ull); // within the first period
  ASSERT_EQ(DRV_STS_SUCCESS, Starter.GetLastInterruptTime(&Last_ULL));
  EXPECT_EQ(0u, Last_ULL);
  SimControl_NS::AdvanceClockNs(100000000ull); // 130 ms: last frame at 120 ms
  ASSERT_EQ(DRV_STS_SUCCESS, Starter.GetLastInterruptTime(&Last_ULL));
  EXPECT_EQ(0u, Last_ULL); // no line yet
  // Reference = 2 × local + 5000.
  ASSERT_EQ(DRV_STS_SUCCESS, CClockReconstructionDrvIF(&DrvIF).SetClockReconstructionParameters(2ull << 40, 5000));
  // The slope has 40 fractional bits, so 2ull << 40 means 2.0. The new line applies to the
  // interrupt already past, without moving the clock: 2 × 120,000 + 5,000 = 245,000 µs.
  ASSERT_EQ(DRV_STS_SUCCESS, Starter.GetLastInterruptTime(&Last_ULL));
  EXPECT_EQ(2u * 120000 + 5000, Last_ULL);
  // With tx=2 the channels are 0 and 1, so 1 is the last one accepted and 2 the first refused.
  EXPECT_EQ(DRV_STS_SUCCESS, Starter.SetDelayedStartTime(1, 777));
  EXPECT_EQ(DRV_STS_BAD_ARG, Starter.SetDelayedStartTime(2, 777));
  int64_t Kept_LL = 0;
  SimControl_NS::WithDevice("kavra-quarlk0", [&](SimState_NS::SimDevice &D) { Kept_LL = D.pDelayedStart_LL[1]; });
  EXPECT_EQ(777, Kept_LL);
}
