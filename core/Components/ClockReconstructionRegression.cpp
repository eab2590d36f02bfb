/*
 * Fits a straight line from local time to reference time by least squares, and moves a second
 * line, the one in use, towards it in limited steps. Samples pass through FilterSample,
 * AddDataPoint and UpdateTargetParameters, which publishes the target line; Correct turns that
 * into the current line, which Estimate reads. The named mutex guards just the two lines. The
 * sample history has no lock, so one thread at a time may feed it.
 */
#include "core/Components/ClockReconstructionRegression.h"

#include <cmath>
#include <limits>

namespace {
// Both axes are divided by the same factor, so the fitted slope needs no scaling back; the
// intercept and the deviation do.
constexpr double RERANGE = 1e12;
} // namespace

CLinearRegression::CLinearRegression(uint32_t MaxSamples_UL)
    : mMaxSamples_UL(MaxSamples_UL ? MaxSamples_UL : 1),
      mLock_O(MutexWrapper_NS::MUTEX_WAIT_FOREVER, 0, CLOCK_RECONSTRUCTION_MUTEX_NAME,
              BOARD_MUTEX_CLOCK_REGRESSION) {
  mLock_O.Open(0);
}

// The histories and mTracking_B are cleared outside the lock, so neither the sampling calls nor
// Correct may be running.
void CLinearRegression::ResetParameters() {
  mSamples.clear();
  mRoundTrips.clear();
  mOriginLocal_d = 0;
  mOriginReference_d = 0;
  mTracking_B = false;
  Locked([this] {
    mTarget_X = _REGRESSION_PARAMETERS();
    mCurrent_X = _REGRESSION_PARAMETERS();
  });
}

// Accepts a round trip up to one standard deviation above the mean. The value joins the window
// before it is judged, even if rejected, so a lasting rise lifts the limit until it is accepted.
// After 1, 1, 1 and 5 ms the mean is 2 and the deviation 2, so 5 exceeds 4 and is refused.
bool CLinearRegression::FilterSample(double RoundTripSec_d) {
  mRoundTrips.push_back(RoundTripSec_d);
  if (mRoundTrips.size() > mMaxSamples_UL)
    mRoundTrips.pop_front();
  double Sum_d = 0, SumSquares_d = 0;
  for (double Value_d : mRoundTrips) {
    Sum_d += Value_d;
    SumSquares_d += Value_d * Value_d;
  }
  double Count_d = static_cast<double>(mRoundTrips.size());
  double Mean_d = Sum_d / Count_d;
  double Deviation_d = 0;
  if (mRoundTrips.size() > 1) {
    // Equal values can leave a rounding residue below zero.
    double Variance_d = (SumSquares_d / Count_d - Mean_d * Mean_d) * Count_d / (Count_d - 1);
    Deviation_d = Variance_d > 0 ? std::sqrt(Variance_d) : 0;
  }
  return RoundTripSec_d <= Mean_d + Deviation_d;
}

void CLinearRegression::AddDataPoint(const _DATA_SAMPLE &Sample_X) {
  mSamples.push_back({Sample_X, {0, 0}});
  if (mSamples.size() > mMaxSamples_UL)
    mSamples.pop_front();
  // The newest sample is the origin; the others are placed against it from
  // their exact integer times.
  for (Sample &One_X : mSamples) {
    // The origin moves with each new sample, so all are placed again. One taken 10 s before the
    // newest gets -1e7 / 1e12 = -1e-5.
    One_X.Reranged_X.Local_d = static_cast<double>(One_X.Data_X.LocalTime_LL - Sample_X.LocalTime_LL) / RERANGE;
    One_X.Reranged_X.Reference_d =
        static_cast<double>(One_X.Data_X.ReferenceTime_LL - Sample_X.ReferenceTime_LL) / RERANGE;
  }
  mOriginLocal_d = static_cast<double>(Sample_X.LocalTime_LL);
  mOriginReference_d = static_cast<double>(Sample_X.ReferenceTime_LL);
}

void CLinearRegression::UpdateTargetParameters() {
  size_t Count_sz = mSamples.size();
  // The residual is divided by N - 2 below, so a fit needs three samples.
  if (Count_sz < 3) {
    Locked([this] { mTarget_X.Status_UL = _REGRESSION_PARAMETERS::STATUS_NOT_ENOUGH_SAMPLES; });
    return;
  }
  double N_d = static_cast<double>(Count_sz);
  double SumX_d = 0, SumY_d = 0, SumXX_d = 0, SumXY_d = 0;
  for (const Sample &One_X : mSamples) {
    double X_d = One_X.Reranged_X.Local_d, Y_d = One_X.Reranged_X.Reference_d;
    SumX_d += X_d;
    SumY_d += Y_d;
    SumXX_d += X_d * X_d;
    SumXY_d += X_d * Y_d;
  }
  double MeanX_d = SumX_d / N_d;
  double Variance_d = SumXX_d / N_d - MeanX_d * MeanX_d;
  // Covariance over variance. Zero variance gives a non-finite value here, which the test before
  // publishing catches.
  double Slope_d = (SumXY_d / N_d - (SumY_d / N_d) * MeanX_d) / Variance_d;
  double Intercept_d = SumY_d / N_d - MeanX_d * Slope_d;
  double Residual_d = 0;
  for (const Sample &One_X : mSamples) {
    double Error_d = One_X.Reranged_X.Reference_d - (One_X.Reranged_X.Local_d * Slope_d + Intercept_d);
    Residual_d += Error_d * Error_d;
  }
  Residual_d /= (N_d - 2);
  _REGRESSION_PARAMETERS Target_X;
  Target_X.Slope_d = Slope_d;
  // Moves the intercept from the newest sample back to time zero. With origins 1000 local and 5000
  // reference, slope 1 and intercept 2e-12, the offset is 2 + 5000 - 1000 = 4002.
  Target_X.Offset_d = Intercept_d * RERANGE + mOriginReference_d - Slope_d * mOriginLocal_d;
  Target_X.Deviation_d = RERANGE * std::sqrt(Residual_d);
  Target_X.SlopeDeviation_d = std::sqrt(Residual_d / (Variance_d * N_d));
  Target_X.ReferenceSample_X = mSamples.back().Data_X;
  Target_X.Status_UL = _REGRESSION_PARAMETERS::STATUS_VALID;
  // Samples without spread in local time give no line.
  if (!(Variance_d > 0) || !std::isfinite(Target_X.Slope_d) || !std::isfinite(Target_X.Offset_d) ||
      !std::isfinite(Target_X.Deviation_d) || !std::isfinite(Target_X.SlopeDeviation_d))
    Target_X = _REGRESSION_PARAMETERS();
  Locked([&] { mTarget_X = Target_X; });
}

// Error bound in microseconds, growing with the age of the newest sample: deviation 20 and slope
// deviation 1e-6 give 20 + 2 * 1e-6 * 5e6 = 30 after 5 s. A target that is not valid has no finite
// bound.
double CLinearRegression::Bound(const _REGRESSION_PARAMETERS &Target_X, int64_t Now_LL) const {
  if (Target_X.Status_UL != _REGRESSION_PARAMETERS::STATUS_VALID)
    return std::numeric_limits<double>::infinity();
  return Target_X.Deviation_d +
         2 * Target_X.SlopeDeviation_d * static_cast<double>(Now_LL - Target_X.ReferenceSample_X.LocalTime_LL);
}

bool CLinearRegression::Correct(int64_t Now_LL, _REGRESSION_PARAMETERS *pToSend_X) {
  _REGRESSION_PARAMETERS Target_X, Current_X;
  if (!Locked([&] {
        Target_X = mTarget_X;
        Current_X = mCurrent_X;
      }))
    return false;
  const double NotedSlope_d = Current_X.Slope_d, NotedOffset_d = Current_X.Offset_d;
  const bool Tight_B = Bound(Target_X, Now_LL) < MAX_BOUND_US;

  _REGRESSION_PARAMETERS New_X = Current_X;
  // A loose target drops the current line and ends tracking, so the next tight one is taken whole,
  // without the step limit.
  if (!Tight_B) {
    mTracking_B = false;
    New_X = _REGRESSION_PARAMETERS();
  } else if (!mTracking_B) {
    mTracking_B = true;
    New_X = Target_X;
  } else if (Current_X.Slope_d != Target_X.Slope_d || Current_X.Offset_d != Target_X.Offset_d) {
    // Both lines are compared at the present moment. The new slope applies at once and the offset
    // absorbs what exceeds the step: if MAX_STEP_US were 100, with the current line at 1000 and
    // the target at 400, the offset rises by 500 and the new line reads 500. Later passes close
    // the rest.
    const double Now_d = static_cast<double>(Now_LL);
    const int64_t C_LL = static_cast<int64_t>(std::trunc(Now_d * Current_X.Slope_d) + Current_X.Offset_d);
    const int64_t T_LL = static_cast<int64_t>(std::trunc(Now_d * Target_X.Slope_d) + Target_X.Offset_d);
    New_X = Target_X;
    if (C_LL > T_LL + MAX_STEP_US)
      New_X.Offset_d = Target_X.Offset_d + static_cast<double>(C_LL - T_LL - MAX_STEP_US);
    else if (T_LL > C_LL + MAX_STEP_US)
      New_X.Offset_d = Target_X.Offset_d - static_cast<double>(T_LL - C_LL - MAX_STEP_US);
  }
  Locked([&] { mCurrent_X = New_X; });
  bool Send_B = false;
  Locked([&] {
    // Compared with the values noted at entry, so an unchanged line is not sent again.
    Send_B = mCurrent_X.Status_UL == _REGRESSION_PARAMETERS::STATUS_VALID &&
             (mCurrent_X.Slope_d != NotedSlope_d || mCurrent_X.Offset_d != NotedOffset_d);
    if (Send_B && pToSend_X)
      *pToSend_X = mCurrent_X;
  });
  return Send_B;
}

_REGRESSION_PARAMETERS CLinearRegression::GetTarget() {
  _REGRESSION_PARAMETERS Result_X;
  Locked([&] { Result_X = mTarget_X; });
  return Result_X;
}

_REGRESSION_PARAMETERS CLinearRegression::GetCurrent() {
  _REGRESSION_PARAMETERS Result_X;
  Locked([&] { Result_X = mCurrent_X; });
  return Result_X;
}

// Uses the current line, not the target, so estimates follow the same limited steps. The negated
// comparison below also catches NaN, and its limit lies just inside the int64_t range, which keeps
// the final cast defined.
int64_t CLinearRegression::Estimate(int64_t LocalTime_LL) {
  double Slope_d = 0, Offset_d = 0;
  Locked([&] {
    Slope_d = mCurrent_X.Slope_d;
    Offset_d = mCurrent_X.Offset_d;
  });
  double Value_d = static_cast<double>(LocalTime_LL) * Slope_d + Offset_d;
  // Out of range only for a line no fit produces.
  if (!(std::fabs(Value_d) < 9.2e18))
    return 0;
  return static_cast<int64_t>(Value_d);
}
