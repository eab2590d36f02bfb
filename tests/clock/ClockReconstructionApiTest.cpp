// The clock reconstruction and start-time calls through the public header
// and the shared library.

#include "ZephrinHD.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/time.h>

namespace {

// Copies the text into a string before the stack buffer goes away. The tests call it right after a
// refused call and search for a fragment, so the rest of the message may vary.
std::string LastError() {
  char pText_c[2048];
  ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
  return pText_c;
}

// Microseconds since the epoch. The seconds are widened to 64 bits before the multiplication, so a
// narrow time_t cannot overflow: 2 s and 5 µs give 2000005.
int64_t RealTimeUs() {
  struct timeval Now_X;
  gettimeofday(&Now_X, nullptr);
  return static_cast<int64_t>(Now_X.tv_sec) * 1000000 + Now_X.tv_usec;
}

// About 123 s after the epoch, far from the present, so reading it back proves that the callback
// was asked and not the system clock.
int64_t FixedTime() { return 123456789; }

// The integer that ErrorBoundToInteger gives for DBL_MAX, the deviation reported while there is no
// line.
const unsigned long long NO_MODEL_BOUND = 0xEFFFFFFFFFFFFFFFull;

} // namespace

// The outputs start at values other than the expected ones, so a call that succeeds without
// writing them fails here.
TEST(ClockReconstructionApi, ConfidenceWithoutModel) {
  int Confidence_i = 7;
  unsigned int Status_UL = 9;
  unsigned long long Bound_ULL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetClockReconstructionConfidence(ZEP_VIDEOSTD_S274M_1080i_50Hz, &Confidence_i, &Status_UL,
                                                                 &Bound_ULL));
  EXPECT_EQ(0, Confidence_i);
  EXPECT_EQ(static_cast<unsigned int>(ZEP_FRAME_ACCURACY_PCSYNC_STATUS_NOT_ENOUGH_DATA), Status_UL);
  EXPECT_EQ(NO_MODEL_BOUND, Bound_ULL);
  // The optional outputs may be null.
  Confidence_i = 7;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetClockReconstructionConfidence(ZEP_VIDEOSTD_S274M_1080i_50Hz, &Confidence_i, nullptr, nullptr));
  EXPECT_EQ(0, Confidence_i);
}

TEST(ClockReconstructionApi, RefusalsWriteNothing) {
  // Set once for the whole test: 9 and 5 must outlast the null-pointer refusal as well as both bad
  // standards.
  unsigned int Status_UL = 9;
  unsigned long long Bound_ULL = 5;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER,
            ZEP_GetClockReconstructionConfidence(ZEP_VIDEOSTD_S274M_1080i_50Hz, nullptr, &Status_UL, &Bound_ULL));
  EXPECT_NE(std::string::npos, LastError().find("pConfidence is NULL"));
  // Standards past the table (the count, and the last value of the type).
  for (int Standard_i : {static_cast<int>(NB_ZEP_VIDEOSTANDARDS), 63}) {
    int Confidence_i = 7;
    EXPECT_EQ(ZEPERR_BADARG, ZEP_GetClockReconstructionConfidence(static_cast<ZEP_VIDEOSTANDARD>(Standard_i),
                                                                  &Confidence_i, &Status_UL, &Bound_ULL));
    EXPECT_NE(std::string::npos, LastError().find("Invalid video standard"));
    EXPECT_EQ(7, Confidence_i);
    EXPECT_EQ(9u, Status_UL);
    EXPECT_EQ(5u, Bound_ULL);
  }
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetClockReconstructionCurrentTime(nullptr));
  EXPECT_NE(std::string::npos, LastError().find("pCurrentTime is NULL"));
  unsigned long long Corrected_ULL = 0;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_CorrectStartTime(nullptr, 1, &Corrected_ULL));
  EXPECT_NE(std::string::npos, LastError().find("Invalid received board handle"));
}

TEST(ClockReconstructionApi, CurrentTimeUsesTheTimeSourceOfTheLastStart) {
  // Before any start: the real-time clock.
  unsigned long long Time_ULL = 0;
  // Read before the call, with the upper bound read after it, so the answer must lie between.
  // Equality is allowed because all three can fall within one microsecond.
  int64_t Before_LL = RealTimeUs();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetClockReconstructionCurrentTime(&Time_ULL));
  EXPECT_GE(static_cast<int64_t>(Time_ULL), Before_LL);
  EXPECT_LE(static_cast<int64_t>(Time_ULL), RealTimeUs());

  ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters = {0, &FixedTime, 0};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartClockReconstruction(Parameters));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetClockReconstructionCurrentTime(&Time_ULL));
  EXPECT_EQ(123456789u, Time_ULL);
  // Starting again without a stop must replace FixedTime; a null callback selects the default
  // real-time source.
  Parameters.pTimeRequestCallback = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartClockReconstruction(Parameters));
  Before_LL = RealTimeUs();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetClockReconstructionCurrentTime(&Time_ULL));
  EXPECT_GE(static_cast<int64_t>(Time_ULL), Before_LL);
  EXPECT_LE(static_cast<int64_t>(Time_ULL), RealTimeUs());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopClockReconstruction());
  // A second stop, with nothing running, still succeeds.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopClockReconstruction());
}
