#include "core/Components/ClockReconstructionComponent.h"

#include "core/Board/Board.h"
#include "core/Components/CallbackThreads.h"
#include "core/Components/IEventUserTrackerComponent.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Time/CTime.h"

#include <cmath>
#include <sys/time.h>

using namespace ClockReconstructionThreads_NS;

namespace {

// The driver's fixed-point slope: 40 fraction bits. A line no fit produces
// (not positive, too steep) is clamped rather than converted out of range.
uint64_t ToDriverSlope(double Slope_d) {
  double Fixed_d = std::ldexp(Slope_d, 40);
  if (!(Fixed_d > 0))
    return 0;
  if (Fixed_d >= 18446744073709551615.0)
    return UINT64_MAX;
  return static_cast<uint64_t>(Fixed_d);
}

int64_t ToDriverOffset(double Offset_d) {
  if (std::isnan(Offset_d))
    return 0;
  if (Offset_d >= 9223372036854775807.0)
    return INT64_MAX;
  if (Offset_d <= -9223372036854775808.0)
    return INT64_MIN;
  return static_cast<int64_t>(Offset_d);
}

} // namespace

CClockReconstructionComponent::CClockReconstructionComponent(uint32_t NbSamples_UL, uint32_t SamplePeriodMs_UL,
                                                             uint32_t CorrectionPeriodMs_UL)
    : mSamplePeriodMs_UL(SamplePeriodMs_UL), mCorrectionPeriodMs_UL(CorrectionPeriodMs_UL ? CorrectionPeriodMs_UL : 1),
      mLockingThreshold_UL(100 / mCorrectionPeriodMs_UL),
      mLock_O(MutexWrapper_NS::MUTEX_WAIT_FOREVER, 0, CLOCK_RECONSTRUCTION_MUTEX_NAME,
              BOARD_MUTEX_CLOCK_COMPONENT),
      mRegression_O(NbSamples_UL), mParameters_X{0, &DefaultTimeRequestCallback, 0},
      mSampler_O(*this, &CClockReconstructionComponent::UpdateThreadProc),
      mCorrector_O(*this, &CClockReconstructionComponent::CorrectionThreadProc) {
  mLock_O.Open(0);
  mRegression_O.ResetParameters();
}

CClockReconstructionComponent::~CClockReconstructionComponent() {
  Stop();
  // A Stop that found nothing running still leaves no thread behind.
  mStop_O.Set();
  WaitForThreads();
}

int64_t CClockReconstructionComponent::DefaultTimeRequestCallback() {
  struct timeval Now_X;
  gettimeofday(&Now_X, nullptr);
  return static_cast<int64_t>(Now_X.tv_sec) * 1000000 + Now_X.tv_usec;
}

int64_t CClockReconstructionComponent::LocalTimeUs() {
  Trelvane::Time::CTime Now_O;
  return static_cast<int64_t>(Trelvane::Time::CTime::TimeToMicro(Now_O.GetTime()));
}

// ---- Boards ------------------------------------------------------------------

namespace {
// Every event user tracker of a board, in index order.
template <class F> void ForEachEventUserTracker(CBoard &Board, F Function_X) {
  const CComponentMap &Map_X = Board.GetComponentMap();
  uint32_t Count_UL = Map_X.Count<IEventUserTrackerComponent>();
  for (uint32_t i = 0; i < Count_UL; ++i)
    if (IEventUserTrackerComponent *pTracker = Map_X.Find<IEventUserTrackerComponent>(i))
      Function_X(*pTracker);
}
} // namespace

void CClockReconstructionComponent::AddEventUsers(CBoard &Board) {
  ForEachEventUserTracker(Board, [](IEventUserTrackerComponent &Tracker) { Tracker.AddUser({}); });
}

void CClockReconstructionComponent::RemoveEventUsers(CBoard &Board) {
  ForEachEventUserTracker(Board, [](IEventUserTrackerComponent &Tracker) { Tracker.RemoveUser({}); });
}

void CClockReconstructionComponent::AddBoard(CBoard *pBoard) {
  if (!pBoard)
    return;
  Locked([&] {
    for (CBoard *pOne : mBoards)
      if (pOne->GetBoardIndex() == pBoard->GetBoardIndex())
        return;
    mBoards.insert(pBoard);
    // A board that comes while the clock runs uses the interrupt as well.
    if (!mStop_O.IsSet() && mEventUsers.insert(pBoard).second)
      AddEventUsers(*pBoard);
  });
}

void CClockReconstructionComponent::RemoveBoard(CBoard *pBoard) {
  Locked([&] {
    if (mEventUsers.erase(pBoard))
      RemoveEventUsers(*pBoard);
    mBoards.erase(pBoard);
  });
}

void CClockReconstructionComponent::RemoveAllBoard() {
  Locked([&] {
    for (CBoard *pBoard : mEventUsers)
      RemoveEventUsers(*pBoard);
    mEventUsers.clear();
    mBoards.clear();
  });
}

// ---- Start and stop --------------------------------------------------------------

uint32_t CClockReconstructionComponent::Start(ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters_X) {
  ZEP_OPERATION;
  if (CallbackThreads_NS::CallingThreadRunsCallbacks()) {
    // A start waits for a stop's threads to end: not on a thread that runs
    // callbacks (it may be one of them, or one they wait for).
    ZEP_ERROR("The clock reconstruction cannot be started from a callback of the library");
    return ZEPERR_RESOURCELOCKED;
  }
  DBG_ENTER("");
  std::lock_guard<std::mutex> StartStop(mStartStopLock);
  // A stop asked from the callback ends with the callback: the threads
  // finish (and reset the fit) before they run again.
  if (mStop_O.IsSet())
    WaitForThreads();
  if (!Parameters_X.pTimeRequestCallback)
    Parameters_X.pTimeRequestCallback = &DefaultTimeRequestCallback;
  {
    std::lock_guard<std::mutex> Lock(mParametersLock);
    mParameters_X = Parameters_X;
  }
  // Each board counts this component as one user however often it starts;
  // a board attached meanwhile finds the flag as the set of users says.
  Locked([&] {
    for (CBoard *pBoard : mBoards)
      if (mEventUsers.insert(pBoard).second)
        AddEventUsers(*pBoard);
    mStop_O.Clear();
  });
  mStarted_B = true;
  if (!mSampler_O.IsRunning())
    mSampler_O.Start();
  if (!mCorrector_O.IsRunning())
    mCorrector_O.Start();
  DBG_EXIT("");
  return 0;
}

void CClockReconstructionComponent::AskThreadsToStop() {
  Locked([&] {
    for (CBoard *pBoard : mEventUsers)
      RemoveEventUsers(*pBoard);
    mEventUsers.clear();
    mStop_O.Set();
  });
}

void CClockReconstructionComponent::WaitForThreads() {
  mSampler_O.WaitForEnd(decltype(mSampler_O)::WAIT_FOREVER);
  mCorrector_O.WaitForEnd(decltype(mCorrector_O)::WAIT_FOREVER);
}

void CClockReconstructionComponent::ResetFit() {
  mRegression_O.ResetParameters();
  mValidSends_UL = 0;
  mRejected_ULL = 0;
}

void CClockReconstructionComponent::Stop() {
  ZEP_OPERATION;
  if (CallbackThreads_NS::CallingThreadRunsCallbacks()) {
    // From a callback (the time request's own, or a benchmark's): the
    // sampler cannot wait for itself, nor another callback thread for it.
    // The threads end when the sampler's callback returns, the sampler
    // resetting the fit once the corrector has ended; a start or stop on
    // another thread meanwhile waits for that.
    if (!mStop_O.IsSet()) {
      mResetPending_B = true;
      AskThreadsToStop();
    }
    return;
  }
  std::lock_guard<std::mutex> StartStop(mStartStopLock);
  if (!mStarted_B)
    return;
  DBG_ENTER("");
  if (!mStop_O.IsSet())
    AskThreadsToStop();
  WaitForThreads();
  ResetFit();
  mResetPending_B = false;
  DBG_EXIT("");
}

ZEP_CLOCK_RECONSTRUCTION_PARAMETERS CClockReconstructionComponent::GetParameters() {
  std::lock_guard<std::mutex> Lock(mParametersLock);
  return mParameters_X;
}

// ---- Estimates -------------------------------------------------------------------

int64_t CClockReconstructionComponent::GetEstimatedTime(int64_t LocalTime_LL) {
  return mRegression_O.Estimate(LocalTime_LL);
}

CLOCK_RECONSTRUCTION_STATUS CClockReconstructionComponent::GetCurrentStatus() {
  CLOCK_RECONSTRUCTION_STATUS Status_X = {NB_ZEP_FRAME_ACCURACY_PCSYNC_STATUS, DBL_MAX};
  Locked([&] {
    if (mRejected_ULL > 4) {
      Status_X.Status_UL = ZEP_FRAME_ACCURACY_PCSYNC_STATUS_FILTERING_OUT_DATA;
      return;
    }
    _REGRESSION_PARAMETERS Current_X = mRegression_O.GetCurrent();
    if (Current_X.Status_UL == _REGRESSION_PARAMETERS::STATUS_NOT_ENOUGH_SAMPLES)
      Status_X.Status_UL = ZEP_FRAME_ACCURACY_PCSYNC_STATUS_NOT_ENOUGH_DATA;
    else if (Current_X.Status_UL != _REGRESSION_PARAMETERS::STATUS_VALID)
      Status_X.Status_UL = NB_ZEP_FRAME_ACCURACY_PCSYNC_STATUS;
    else {
      Status_X.Status_UL = mValidSends_UL > mLockingThreshold_UL ? ZEP_FRAME_ACCURACY_PCSYNC_STATUS_LOCKED
                                                                 : ZEP_FRAME_ACCURACY_PCSYNC_STATUS_IN_PROGRESS;
      Status_X.Deviation_d = Current_X.Deviation_d;
    }
  });
  return Status_X;
}

// ---- Threads ---------------------------------------------------------------------

void CClockReconstructionComponent::RequestUserTime(_DATA_SAMPLE *pSample_X, int64_t *pRoundTrip_LL) {
  int64_t (*pCallback)(void) = GetParameters().pTimeRequestCallback;
  int64_t Before_LL = LocalTimeUs();
  int64_t Reference_LL = pCallback();
  int64_t After_LL = LocalTimeUs();
  // The sample sits in the middle of its measurement.
  *pRoundTrip_LL = After_LL - Before_LL;
  pSample_X->LocalTime_LL = Before_LL + *pRoundTrip_LL / 2;
  pSample_X->ReferenceTime_LL = Reference_LL + *pRoundTrip_LL / 2;
}

template <class F> void CClockReconstructionComponent::RunEvery(uint32_t PeriodMs_UL, F Step_X) {
  const CallbackThreads_NS::CCallbackThreadMark Mark_O;
  ApplyCpuAffinityMask(GetParameters().CpuAffinityMask_ULL);
  bool First_B = true;
  int64_t LastMs_LL = 0;
  do {
    int64_t NowMs_LL = LocalTimeUs() / 1000;
    if (First_B || NowMs_LL - LastMs_LL >= static_cast<int64_t>(PeriodMs_UL)) {
      First_B = false;
      Step_X();
      LastMs_LL = NowMs_LL;
    }
    mStop_O.Pause(std::chrono::microseconds(PASS_PERIOD_US));
  } while (!mStop_O.IsSet());
}

unsigned int CClockReconstructionComponent::UpdateThreadProc(void *) {
  RunEvery(mSamplePeriodMs_UL, [this] {
    _DATA_SAMPLE Sample_X;
    int64_t RoundTrip_LL = 0;
    RequestUserTime(&Sample_X, &RoundTrip_LL);
    if (mRegression_O.FilterSample(static_cast<double>(RoundTrip_LL) / 1e6)) {
      mRejected_ULL = 0;
      mRegression_O.AddDataPoint(Sample_X);
      mRegression_O.UpdateTargetParameters();
    } else {
      ++mRejected_ULL;
    }
  });
  // Stopped from the callback: no one waits for the threads to reset the
  // fit, so the sampler does it once the corrector has ended.
  if (mResetPending_B.exchange(false)) {
    mCorrector_O.WaitForEnd(decltype(mCorrector_O)::WAIT_FOREVER);
    ResetFit();
  }
  return 0;
}

unsigned int CClockReconstructionComponent::CorrectionThreadProc(void *) {
  RunEvery(mCorrectionPeriodMs_UL, [this] {
    _REGRESSION_PARAMETERS ToSend_X;
    if (mRegression_O.Correct(LocalTimeUs(), &ToSend_X))
      SendParametersToDrivers(ToSend_X);
  });
  return 0;
}

// ---- Drivers ---------------------------------------------------------------------

void CClockReconstructionComponent::SendParametersToSpecificDriver(CBoard &Board,
                                                                   const _REGRESSION_PARAMETERS &Parameters_X) {
  Board.SendClockReconstructionParameters(ToDriverSlope(Parameters_X.Slope_d), ToDriverOffset(Parameters_X.Offset_d));
}

void CClockReconstructionComponent::SendParametersToDrivers(const _REGRESSION_PARAMETERS &Parameters_X) {
  Locked([&] {
    // One board's failure does not keep the line from the others.
    for (CBoard *pBoard : mBoards)
      SendParametersToSpecificDriver(*pBoard, Parameters_X);
    if (Parameters_X.Deviation_d < DBL_MAX)
      ++mValidSends_UL;
  });
}
