#pragma once
// The clock reconstruction of the process (one, owned by the library object).
//
// Between Start and Stop two threads run: the sampler measures the
// application's reference clock (the time-request callback) against the
// monotonic clock once per sample period and fits a line through the recent
// samples; the corrector, once per correction period, moves the line given to
// the drivers towards that fit and sends it to every attached board when it
// changed. Its state and error bound are read with GetCurrentStatus.
//
// States: constructed (stopped) --Start--> running --Stop--> stopped (the
// fit is reset; a later Start begins from an empty history). Start while
// running only replaces the parameters.
//
// Locks: the component lock, a named mutex shared by every process of the
// machine ("ZEPCLOCK", board 0, identifier 5), guards the attached boards and
// is held while parameters are sent to their drivers; the regression lock
// (identifier 4, see CLinearRegression) guards the fitted lines and is taken
// inside the component lock only by GetCurrentStatus.
//
// Thread-safe. Start and Stop serialise: a start beside a stop waits for the
// stop to end, then starts afresh. On a thread that runs callbacks (the
// time-request callback runs on the sampler; see CallbackThreads.h) Stop only
// asks the threads to end, which they do when the sampler's callback
// returns, and Start is refused (ZEPERR_RESOURCELOCKED): neither waits for a
// thread that may be waiting for it.

#include "core/Components/ClockReconstructionRegression.h"
#include "core/Components/ClockReconstructionThreads.h"
#include "core/Components/IClockReconstructionComponent.h"
#include "core/Components/TThread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

class CClockReconstructionComponent : public IClockReconstructionComponent {
public:
  enum : uint32_t {
    DEFAULT_NB_SAMPLES = 64,
    DEFAULT_SAMPLE_PERIOD_MS = 1000,
    DEFAULT_CORRECTION_PERIOD_MS = 100,
    // The pause between two passes of either thread.
    PASS_PERIOD_US = 10000,
  };

  explicit CClockReconstructionComponent(uint32_t NbSamples_UL = DEFAULT_NB_SAMPLES,
                                         uint32_t SamplePeriodMs_UL = DEFAULT_SAMPLE_PERIOD_MS,
                                         uint32_t CorrectionPeriodMs_UL = DEFAULT_CORRECTION_PERIOD_MS);
  ~CClockReconstructionComponent() override;

  // No shared slice.
  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}

  void AddBoard(CBoard *pBoard) override;
  void RemoveBoard(CBoard *pBoard) override;
  void RemoveAllBoard() override;
  uint32_t Start(ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters_X) override;
  void Stop() override;
  ZEP_CLOCK_RECONSTRUCTION_PARAMETERS GetParameters() override;
  int64_t GetEstimatedTime(int64_t LocalTime_LL) override;
  CLOCK_RECONSTRUCTION_STATUS GetCurrentStatus() override;

  // Sends one line to one board, converted as for every board.
  void SendParametersToSpecificDriver(CBoard &Board, const _REGRESSION_PARAMETERS &Parameters_X);
  // The system's real-time clock in microseconds.
  static int64_t DefaultTimeRequestCallback();
  // The monotonic clock in microseconds (the local time of the line).
  static int64_t LocalTimeUs();

  bool IsRunning() const { return mSampler_O.IsRunning() || mCorrector_O.IsRunning(); }
  uint32_t GetLockingThreshold() const { return mLockingThreshold_UL; }

private:
  unsigned int UpdateThreadProc(void *);
  unsigned int CorrectionThreadProc(void *);
  void RequestUserTime(_DATA_SAMPLE *pSample_X, int64_t *pRoundTrip_LL);
  void SendParametersToDrivers(const _REGRESSION_PARAMETERS &Parameters_X);
  // Registers with (or leaves) the event user trackers of a board.
  static void AddEventUsers(CBoard &Board);
  static void RemoveEventUsers(CBoard &Board);
  // Under the component lock: leaves the event user trackers, sets the stop
  // flag.
  void AskThreadsToStop();
  void WaitForThreads();
  void ResetFit();
  template <class F> bool Locked(F Function_X) { return WithClockMutex(mLock_O, Function_X); }
  // The loop of both threads: applies the affinity, then runs Step_X at the
  // first pass and whenever PeriodMs_UL has passed, until stopped.
  template <class F> void RunEvery(uint32_t PeriodMs_UL, F Step_X);

  const uint32_t mSamplePeriodMs_UL;
  const uint32_t mCorrectionPeriodMs_UL;
  const uint32_t mLockingThreshold_UL;
  CClockReconstructionMutex mLock_O;
  CLinearRegression mRegression_O;
  // Attached boards (component lock), and those this component registered
  // with as an event user (component lock).
  std::set<CBoard *> mBoards;
  std::set<CBoard *> mEventUsers;
  // Start parameters (their own in-process lock: the sampler reads them).
  std::mutex mParametersLock;
  ZEP_CLOCK_RECONSTRUCTION_PARAMETERS mParameters_X;
  std::atomic<uint32_t> mValidSends_UL{0};
  std::atomic<uint64_t> mRejected_ULL{0};
  // Held by Start and Stop for their whole run (mStarted_B with them).
  std::mutex mStartStopLock;
  bool mStarted_B = false;
  // A stop from the callback left the fit for the sampler to reset.
  std::atomic<bool> mResetPending_B{false};
  ClockReconstructionThreads_NS::CStopSignal mStop_O;
  Trelvane::ThreadObjects::TThread<CClockReconstructionComponent> mSampler_O;
  Trelvane::ThreadObjects::TThread<CClockReconstructionComponent> mCorrector_O;
};
