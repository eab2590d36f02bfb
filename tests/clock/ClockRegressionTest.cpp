// The fitting state of the clock reconstruction, without threads: the
// round-trip filter, the line through the samples and the corrections; the
// confidence answer.

#include "core/Components/ClockReconstructionRegression.h"
#include "core/Api/ClockReconstructionConfidence.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace {

// Adds samples (local, reference = local + Offset) and refits.
void AddLine(CLinearRegression &Fit, const std::vector<int64_t> &Locals, int64_t Offset_LL) {
  for (int64_t Local_LL : Locals) {
    Fit.AddDataPoint({Local_LL, Local_LL + Offset_LL});
    Fit.UpdateTargetParameters();
  }
}

} // namespace

TEST(ClockRegression, RoundTripFilterKeepsWhatIsWithinOneDeviationOfTheMean) {
  struct Case {
    std::vector<double> Before;
    double Value_d;
    bool Kept_B;
  };
  const Case CASES[] = {
      {{}, 5.0, true},                       // the first is always kept
      {{1, 1, 1, 1}, 1.0, true},             // equal values, no deviation
      {{1e-4, 1e-4, 1e-4}, 1e-4, true},      // equal small values despite rounding
      {{1, 1, 1}, 10.0, false},              // mean 3.25, deviation 4.5
      {{1, 2, 3}, 3.4, true},                // mean 2.35, deviation 1.08
  };
  for (const Case &One : CASES) {
    CLinearRegression Fit(64);
    for (double Value_d : One.Before)
      Fit.FilterSample(Value_d);
    EXPECT_EQ(One.Kept_B, Fit.FilterSample(One.Value_d)) << One.Value_d;
  }
}

TEST(ClockRegression, FewerThanThreeSamplesGiveNoLine) {
  CLinearRegression Fit(64);
  AddLine(Fit, {1000000, 2000000}, 500);
  EXPECT_EQ(1u, Fit.GetTarget().Status_UL);
  _REGRESSION_PARAMETERS Sent_X;
  EXPECT_FALSE(Fit.Correct(2500000, &Sent_X));
  EXPECT_EQ(1u, Fit.GetCurrent().Status_UL);
  EXPECT_EQ(0, Fit.Estimate(2500000));
}

TEST(ClockRegression, FitsADriftingClock) {
  CLinearRegression Fit(64);
  // Reference runs 1000 ppm fast and starts 7 s ahead.
  for (int64_t k = 0; k < 10; ++k) {
    int64_t Local_LL = 5000000000 + k * 1000000;
    Fit.AddDataPoint({Local_LL, 7000000 + (Local_LL * 1001) / 1000});
  }
  Fit.UpdateTargetParameters();
  _REGRESSION_PARAMETERS Target_X = Fit.GetTarget();
  ASSERT_EQ(0u, Target_X.Status_UL);
  EXPECT_NEAR(1.001, Target_X.Slope_d, 1e-9);
  EXPECT_LT(Target_X.Deviation_d, 1.0);
  _REGRESSION_PARAMETERS Sent_X;
  ASSERT_TRUE(Fit.Correct(5010000000, &Sent_X)); // starts tracking: the target at once
  EXPECT_EQ(Target_X.Slope_d, Sent_X.Slope_d);
  EXPECT_NEAR(7000000 + 5010000000ll * 1001 / 1000, Fit.Estimate(5010000000), 2);
  EXPECT_FALSE(Fit.Correct(5010100000, &Sent_X)); // unchanged target: nothing to send
}

TEST(ClockRegression, EstimateMovesAtMostOneHundredMicrosecondsPerCorrection) {
  // Three samples make the whole history: three more replace the line.
  CLinearRegression Fit(3);
  const int64_t Now_LL = 10000000;
  AddLine(Fit, {1000000, 2000000, 3000000}, 1000);
  ASSERT_TRUE(Fit.Correct(Now_LL, nullptr));
  EXPECT_EQ(Now_LL + 1000, Fit.Estimate(Now_LL));
  AddLine(Fit, {4000000, 5000000, 6000000}, 1350);
  for (int64_t Expected_LL : {1100, 1200, 1300, 1350}) {
    EXPECT_TRUE(Fit.Correct(Now_LL, nullptr));
    EXPECT_EQ(Now_LL + Expected_LL, Fit.Estimate(Now_LL));
  }
  EXPECT_FALSE(Fit.Correct(Now_LL, nullptr));
}

TEST(ClockRegression, AnAgingFitStopsBeingGiven) {
  CLinearRegression Fit(64);
  // Scattered samples: the slope is known to some 10^-5 only.
  const int64_t NOISE[] = {0, 10, -10, 5};
  for (int64_t k = 0; k < 4; ++k)
    Fit.AddDataPoint({k * 1000000, k * 1000000 + NOISE[k]});
  Fit.UpdateTargetParameters();
  ASSERT_EQ(0u, Fit.GetTarget().Status_UL);
  EXPECT_TRUE(Fit.Correct(3100000, nullptr));
  EXPECT_EQ(0u, Fit.GetCurrent().Status_UL);
  // Long after the newest sample the bound passes 10,000 µs.
  EXPECT_FALSE(Fit.Correct(3000000 + 10000000000ll, nullptr));
  EXPECT_EQ(1u, Fit.GetCurrent().Status_UL);
  EXPECT_EQ(0, Fit.Estimate(3100000));
}

TEST(ClockRegression, ResetForgetsEverything) {
  CLinearRegression Fit(64);
  AddLine(Fit, {1000000, 2000000, 3000000}, 10);
  ASSERT_TRUE(Fit.Correct(3000000, nullptr));
  Fit.ResetParameters();
  EXPECT_EQ(0u, Fit.GetNbSamples());
  EXPECT_EQ(1u, Fit.GetTarget().Status_UL);
  EXPECT_EQ(1u, Fit.GetCurrent().Status_UL);
  EXPECT_TRUE(Fit.IsLockValid());
}

TEST(ClockConfidence, LockedAndWithinHalfAFrame) {
  using namespace ClockReconstructionConfidence_NS;
  struct Case {
    uint32_t Status_UL;
    double Bound_d;
    uint32_t FrameRate_UL;
    int Confidence_i;
  };
  const Case CASES[] = {
      {0, 19999.0, 25, 1}, {0, 19999.0, 50, 0}, {0, 20000.0, 25, 0}, {0, 8333.0, 60, 1},
      {0, 8334.0, 60, 0},  {1, 10.0, 25, 0},    {2, DBL_MAX, 25, 0}, {3, DBL_MAX, 25, 0},
  };
  for (const Case &One : CASES)
    EXPECT_EQ(One.Confidence_i, Confidence(One.Status_UL, One.Bound_d, One.FrameRate_UL))
        << One.Status_UL << " " << One.Bound_d << " " << One.FrameRate_UL;
  EXPECT_EQ(0xEFFFFFFFFFFFFFFFull, ErrorBoundToInteger(DBL_MAX));
  EXPECT_EQ(0xEFFFFFFFFFFFFFFFull, ErrorBoundToInteger(1.8e19));
  EXPECT_EQ(17293822569102704640ull, ErrorBoundToInteger(17293822569102704640.0));
  EXPECT_EQ(12ull, ErrorBoundToInteger(12.9));
  EXPECT_EQ(0ull, ErrorBoundToInteger(0.0));
}
