#pragma once
// The fitting state of the clock reconstruction: the accepted samples
// (local, reference) in microseconds, the round-trip filter, the least-squares
// line through the samples (the target) and the line the drivers are given
// (the current parameters), which moves towards the target by at most 100 µs
// of estimate per correction.
//
// The target and current parameters are guarded by the regression lock, a
// named mutex shared by every process of the machine ("ZEPCLOCK", board 0,
// identifier 4). The samples, the round-trip window and the tracking flag
// belong to one thread each (sampler: samples and window; corrector:
// tracking) and to Reset, which runs while neither thread does.

#include "core/Board/BoardMutexMap.h"

#include <cfloat>
#include <cstdint>
#include <deque>

struct _DATA_SAMPLE {
  int64_t LocalTime_LL;
  int64_t ReferenceTime_LL;
};

// A sample relative to the newest accepted one, divided by 10^12, which keeps
// the least-squares sums small.
struct _RERANGED_DATA_SAMPLE {
  double Local_d;
  double Reference_d;
};

struct _REGRESSION_PARAMETERS {
  enum : uint32_t { STATUS_VALID = 0, STATUS_NOT_ENOUGH_SAMPLES = 1 };
  double Slope_d = 0;  // reference µs per local µs
  double Offset_d = 0; // reference = local * slope + offset
  double Deviation_d = DBL_MAX;
  double SlopeDeviation_d = DBL_MAX;
  _DATA_SAMPLE ReferenceSample_X = {0, 0};
  uint32_t Status_UL = STATUS_NOT_ENOUGH_SAMPLES;
};

// Board mutexes 4 and 5, named after the machine rather than a board.
using CClockReconstructionMutex = CBoardMutex;
// The driver-name part of both named mutexes.
constexpr const char *CLOCK_RECONSTRUCTION_MUTEX_NAME = "ZEPCLOCK";

// Runs Function_X holding the mutex; false (nothing run) when it cannot be
// taken.
template <class F> bool WithClockMutex(CClockReconstructionMutex &Lock_O, F Function_X) {
  if (Lock_O.WaitOn() != 0)
    return false;
  Function_X();
  Lock_O.ReleaseMutex();
  return true;
}

class CLinearRegression {
public:
  enum : int64_t {
    // Above this error bound (µs) the line is not given to the drivers.
    MAX_BOUND_US = 10000,
    // The most the estimate moves per correction (µs).
    MAX_STEP_US = 100,
  };

  explicit CLinearRegression(uint32_t MaxSamples_UL);
  CLinearRegression(const CLinearRegression &) = delete;
  CLinearRegression &operator=(const CLinearRegression &) = delete;

  // Empties the history, the window and the origin, makes both parameter
  // sets invalid and stops tracking.
  void ResetParameters();

  // Sampler: enters a round trip (seconds) into the window; true when the
  // measurement is kept (its round trip is at most mean + deviation).
  bool FilterSample(double RoundTripSec_d);
  void AddDataPoint(const _DATA_SAMPLE &Sample_X);
  void UpdateTargetParameters();

  // Corrector: one correction at local time Now_LL. True when the current
  // parameters changed into a valid line, which *pToSend_X then holds.
  bool Correct(int64_t Now_LL, _REGRESSION_PARAMETERS *pToSend_X);

  _REGRESSION_PARAMETERS GetTarget();
  _REGRESSION_PARAMETERS GetCurrent();
  // trunc(local * current slope + current offset); 0 while invalid.
  int64_t Estimate(int64_t LocalTime_LL);
  size_t GetNbSamples() const { return mSamples.size(); }
  bool IsLockValid() const { return mLock_O.IsValid(); }

private:
  struct Sample {
    _DATA_SAMPLE Data_X;
    _RERANGED_DATA_SAMPLE Reranged_X;
  };
  template <class F> bool Locked(F Function_X) { return WithClockMutex(mLock_O, Function_X); }
  double Bound(const _REGRESSION_PARAMETERS &Target_X, int64_t Now_LL) const;

  uint32_t mMaxSamples_UL;
  CClockReconstructionMutex mLock_O;
  std::deque<Sample> mSamples;
  std::deque<double> mRoundTrips;
  double mOriginLocal_d = 0;
  double mOriginReference_d = 0;
  _REGRESSION_PARAMETERS mTarget_X;
  _REGRESSION_PARAMETERS mCurrent_X;
  bool mTracking_B = false;
};
