// A transmitter looped back to a receiver on the real clock, on each SDI
// family that starts its transmitters with a command word: the receiver's
// first slots are a frame of the stream's standard apart from the first on.
// Both channels run the board set's period (1 ms) until the library
// programs the transmitter's timing at its start, and a frame falls due
// while the library pushes the first preload set, before it arms the
// preload: a stopped channel that played would let that set go on the 1 ms
// grid. Slot times come from the channels' frame grids, so a loaded host
// delays the test, never the times it checks.

#include "platforms/common/PlatformFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

namespace {

struct FAMILY {
  const char *pNode_c;   // device nodes without their number
  const char *pBoards_c; // the board set
};

constexpr FAMILY FAMILIES[] = {
    {"kavra-quarla", "quarla:loopback=1:period_us=1000"},
    {"kavra-quarlc", "quarlc:loopback=1:period_us=1000"},
    {"kavra-quarlf", "quarlf:rx=4:tx=4:loopback=1:period_us=1000"},
};

void PrintTo(const FAMILY &Family_X, std::ostream *pOut_X) { *pOut_X << Family_X.pBoards_c; }

constexpr uint32_t MarkedWord(uint32_t n, uint32_t i) { return (n + 9) * 0x01000000u + i; }

class RealTimeFirstSlots : public CPlatformTest, public ::testing::WithParamInterface<FAMILY> {
protected:
  RealTimeFirstSlots() : CPlatformTest(GetParam().pNode_c, ZEP_SDI_STPROC_DISJOINED_VIDEO) {}
  void TearDown() override {
    for (void *Stream : {mTx, mRx})
      if (Stream != nullptr)
        ZEP_CloseStreamHandle(Stream);
    SimControl_NS::UseRealClock(false);
    CPlatformTest::TearDown();
  }
  void *OpenStream(uint32_t Type_UL) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, static_cast<ZEP_STREAMTYPE>(Type_UL),
                                                   ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i, &Stream, nullptr))
        << ErrorText();
    if (Stream != nullptr) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_HD_292_1));
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_IO_TIMEOUT, 10000));
    }
    return Stream;
  }
  void *mTx = nullptr, *mRx = nullptr;
};

TEST_P(RealTimeFirstSlots, AreAFrameApartFromTheFirst) {
  constexpr int64_t FRAME_US = 40000; // 1080i 50
  ASSERT_NO_FATAL_FAILURE(UseSet(GetParam().pBoards_c));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  mTx = OpenStream(ZEP_ST_TX0);
  mRx = OpenStream(ZEP_ST_RX0);
  ASSERT_NE(nullptr, mTx);
  ASSERT_NE(nullptr, mRx);
  SimControl_NS::UseRealClock(true);
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::StartRxThenTx(mRx, mTx, 2));
  constexpr uint32_t FRAMES = 3;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mTx, &Slot)) << ErrorText();
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::MarkVideo(Slot, n, MarkedWord, &Size_UL));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  // Whole frames apart (a frame the host held the test past repeats the
  // last one played), in the order played.
  int64_t First_LL = 0, Last_LL = -1;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mRx, &Slot)) << ErrorText();
    int64_t Time_LL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Time_LL)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0, Word_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    ASSERT_LE(4u, Size_UL);
    std::memcpy(&Word_UL, pVideo_UB, 4);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
    if (n == 0)
      First_LL = Time_LL;
    const int64_t Step_LL = Time_LL - First_LL;
    EXPECT_NEAR(0, Step_LL - std::llround(double(Step_LL) / FRAME_US) * FRAME_US, 1)
        << "slot " << n << ": " << Step_LL << " us after the first";
    const int64_t Frame_LL = int64_t(Word_UL >> 24) - 9;
    EXPECT_LE(Last_LL, Frame_LL) << "slot " << n;
    Last_LL = Frame_LL;
  }
  EXPECT_LE(0, Last_LL) << "no played frame arrived";
}

INSTANTIATE_TEST_SUITE_P(Families, RealTimeFirstSlots, ::testing::ValuesIn(FAMILIES),
                         [](const ::testing::TestParamInfo<FAMILY> &Info) {
                           return std::string(Info.param.pNode_c).substr(6);
                         });

} // namespace
