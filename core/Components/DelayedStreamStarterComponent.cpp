/*
 * Runs a worker that aligns a board's pending start time to the board interrupts and passes it to
 * the driver. Each pass compares the time with the clock's estimate, then clears it, leaves it for
 * later, or has CorrectStartTime move it before it is stored and sent. The time stays in the
 * board, where others may change it, so the worker replaces only the value it read. Start and Stop
 * steer the loop through the stop signal, which also cuts its pauses short.
 */
#include "core/Components/DelayedStreamStarterComponent.h"

#include "core/Board/Board.h"
#include "core/Components/ClockReconstructionComponent.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

using namespace SkelDrvProtocol_NS;

// The affinity mask is copied here, so a later change to the clock's parameters does not reach
// this object. mDrvIF_O is built from mpDrvIF_X, which must stay declared before it.
CDelayedStreamStarterComponent::CDelayedStreamStarterComponent(CBoard &Board, IClockReconstructionComponent &Clock,
                                                               InterruptPeriod_T pInterruptPeriod,
                                                               CSkelDrvIF *pDrvIF_X, uint32_t ActionPeriodUs_UL)
    : mBoard(Board), mClock(Clock), mpInterruptPeriod(pInterruptPeriod),
      mpDrvIF_X(pDrvIF_X ? pDrvIF_X : Board.GetDrvIF(CBoard::STREAM_TYPE_NONE)), mDrvIF_O(mpDrvIF_X),
      mActionPeriodUs_UL(ActionPeriodUs_UL), mCpuAffinityMask_ULL(Clock.GetParameters().CpuAffinityMask_ULL),
      mThread_O(*this, &CDelayedStreamStarterComponent::UpdateStartTimeThreadProc) {}

CDelayedStreamStarterComponent::~CDelayedStreamStarterComponent() {
  Stop();
  // The thread calls into this object: it must end before the object goes.
  mStop_O.Set();
  mThread_O.WaitForEnd(decltype(mThread_O)::WAIT_FOREVER);
}

void CDelayedStreamStarterComponent::Start() {
  Stop();
  // The signal starts out set and Stop sets it too; left set, it would end the loop after one
  // round.
  mStop_O.Clear();
  if (!mThread_O.IsRunning())
    mThread_O.Start();
}

void CDelayedStreamStarterComponent::Stop() {
  ZEP_OPERATION;
  if (!mThread_O.IsRunning())
    return;
  mStop_O.Set();
  if (!mThread_O.WaitForEnd(STOP_TIMEOUT_MS))
    DBG_WARN("The delayed start thread of board %u did not end within %u ms", mBoard.GetBoardIndex(),
             static_cast<unsigned int>(STOP_TIMEOUT_MS));
}

uint32_t CDelayedStreamStarterComponent::SetDelayedStartTime(uint32_t TxChannel_UL, int64_t StartTime_LL) {
  return mDrvIF_O.SetDelayedStartTime(TxChannel_UL, StartTime_LL);
}

uint32_t CDelayedStreamStarterComponent::CorrectStartTime(int64_t Original_LL, int64_t *pCorrected_LL) {
  ZEP_OPERATION;
  // Each refusal says why: a program sees it as the answer of its start
  // time call.
  if (!pCorrected_LL) {
    ZEP_ERROR("%s should not be NULL", "pCorrected_LL");
    return DRV_STS_BAD_ARG;
  }
  if (!mpInterruptPeriod) {
    ZEP_ERROR("No interrupt period to align the start time on");
    return DRV_STS_BAD_STATE;
  }
  uint64_t Last_ULL = 0;
  mDrvIF_O.GetLastInterruptTime(&Last_ULL); // 0 when the request fails
  uint64_t Period_ULL = 0;
  if (uint32_t Error_UL = (mBoard.*mpInterruptPeriod)(&Period_ULL)) {
    ZEP_ERROR("Cannot get the board's interrupt period (%08xh)", Error_UL);
    return DRV_STS_BAD_STATE;
  }
  if (Last_ULL == 0 || Period_ULL == 0) {
    ZEP_ERROR("No board interrupt yet to align the start time on");
    return DRV_STS_BAD_REFERENCE_SIGNAL;
  }
  // A time before the last interrupt succeeds without writing *pCorrected_LL, so the caller has to
  // preset it, as Act does.
  if (Original_LL < 0 || static_cast<uint64_t>(Original_LL) < Last_ULL)
    return DRV_STS_SUCCESS;
  // The middle of the period that holds the original time; beyond the
  // 64-bit range there is no such time to give.
  unsigned __int128 Corrected = static_cast<unsigned __int128>(Last_ULL) + Period_ULL / 2 +
                                static_cast<unsigned __int128>(Period_ULL) *
                                    ((static_cast<uint64_t>(Original_LL) - Last_ULL) / Period_ULL);
  // With the last interrupt at 1000000, a period of 20000 and an original of 1047000, two whole
  // periods fit and the result is 1000000 + 10000 + 40000 = 1050000. An original of 1055000 gives
  // the same, so the result may lie before the original.
  if (Corrected > static_cast<unsigned __int128>(INT64_MAX)) {
    ZEP_ERROR("Start time out of range (%lld)", static_cast<long long>(Original_LL));
    return DRV_STS_BAD_ARG;
  }
  *pCorrected_LL = static_cast<int64_t>(Corrected);
  DBG_RETAIL("BoardIdx=%u, LastInterruptTime_ULL=%llu, TimeBetweenInterrupts_ULL=%llu, Original=%lld, Corrected=%lld",
             mBoard.GetBoardIndex(), static_cast<unsigned long long>(Last_ULL),
             static_cast<unsigned long long>(Period_ULL), static_cast<long long>(Original_LL),
             static_cast<long long>(*pCorrected_LL));
  return DRV_STS_SUCCESS;
}

void CDelayedStreamStarterComponent::Act(int64_t Now_LL) {
  int64_t Start_LL = mBoard.GetDelayedStartTime();
  int64_t Estimate_LL = mClock.GetEstimatedTime(Now_LL);
  // A program may set another time meanwhile (ZEP_SetStartTime, another
  // process): the pass changes only the time it read.
  if (Start_LL < Estimate_LL) {
    // Passed, or none set.
    mBoard.ReplaceDelayedStartTime(Start_LL, -1);
    return;
  }
  if (Start_LL - Estimate_LL > SEND_WINDOW_US)
    return;
  int64_t Corrected_LL = Start_LL;
  // Repeating this on later passes is stable: a time already in the middle of its period maps to
  // itself while the interrupts keep the same grid.
  if (CorrectStartTime(Start_LL, &Corrected_LL) == DRV_STS_SUCCESS &&
      mBoard.ReplaceDelayedStartTime(Start_LL, Corrected_LL))
    mBoard.SendDelayedStartTime();
  mStop_O.Pause(std::chrono::microseconds(PASS_PERIOD_US));
}

unsigned int CDelayedStreamStarterComponent::UpdateStartTimeThreadProc(void *) {
  ClockReconstructionThreads_NS::ApplyCpuAffinityMask(mCpuAffinityMask_ULL);
  bool Acted_B = false;
  int64_t LastAction_LL = 0;
  do {
    int64_t Now_LL = CClockReconstructionComponent::LocalTimeUs();
    // The first round acts at once. Later ones count the period from the start of the previous
    // action and poll it every 10 ms, so an action can come slightly late.
    if (Acted_B && Now_LL - LastAction_LL < static_cast<int64_t>(mActionPeriodUs_UL)) {
      mStop_O.Pause(std::chrono::microseconds(PASS_PERIOD_US));
    } else {
      Act(Now_LL);
      Acted_B = true;
      LastAction_LL = Now_LL;
    }
  } while (!mStop_O.IsSet());
  return 0;
}
