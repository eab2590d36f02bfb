#include "core/Components/TimerTickEvent.h"
#include "core/Board/Board.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"
#include "Repository/Dbg/ErrorStack.h"

#include <chrono>

CTimerTickEvent::CTimerTickEvent(CSkelDrvIF &DrvIF_X, EventUserTrackerComponent *pTracker_X, uint32_t Source_UL,
                                 Trelvane::Api::CEntryGate *pHolder)
    : CHandleTag(TIMER_SIGNATURE, pHolder), mDrvIF_X(DrvIF_X), mpTracker_X(pTracker_X), mSource_UL(Source_UL) {}

CTimerTickEvent::~CTimerTickEvent() {
  // A timer still running when its board closes is stopped: it stops being
  // a user of the genlock interrupt (the sources stay for the other users);
  // its own event goes with it.
  Stop();
  if (mEvent_X.Handle_ULL != 0)
    mDrvIF_X.CloseDrvEvent(&mEvent_X, 0);
}

CTimerTickEvent *CTimerTickEvent::ValidateHandle(void *Handle) {
  return Trelvane::Api::ValidateTaggedHandle<CTimerTickEvent>(Handle, Trelvane::Api::TIMER_HANDLE);
}

bool CTimerTickEvent::IsRunning() const {
  std::lock_guard<std::mutex> Guard(mLock);
  return mRunning_B;
}

uint32_t CTimerTickEvent::Start(uint64_t IntSources_ULL) {
  ZEP_OPERATION;
  std::lock_guard<std::mutex> StartStop(mStartStopLock);
  if (IsRunning()) {
    // Two threads that both found the timer stopped: the second one loses.
    ZEP_ERROR("Timer already running");
    return ZEPERR_RESOURCELOCKED;
  }
  // A genlock tick the tracker cannot count is refused: uncounted, its stop
  // would take the tick away from every other user.
  mCounted_B = false;
  if (mSource_UL == ZEP_TIMER_SOURCE_GENLOCK && mpTracker_X) {
    if (uint32_t Error_UL = mpTracker_X->AddUser(nullptr))
      return Error_UL;
    mCounted_B = true;
  }
  DRVEVENT Event_X;
  uint32_t Status_UL = mDrvIF_X.CreateDrvEvent(&Event_X, 0, IntSources_ULL, 1, nullptr);
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
    if (Event_X.Handle_ULL != 0)
      mDrvIF_X.CloseDrvEvent(&Event_X, 0);
    if (mCounted_B)
      mpTracker_X->RemoveUser(nullptr);
    mCounted_B = false;
    return CBoard::DrvSts2ZEPErr(Status_UL);
  }
  std::lock_guard<std::mutex> Guard(mLock);
  mEvent_X = Event_X;
  mRunning_B = true;
  return ZEPERR_NOERROR;
}

void CTimerTickEvent::CloseEvent(bool DisableSources_B) {
  if (mEvent_X.Handle_ULL != 0)
    mDrvIF_X.CloseDrvEvent(&mEvent_X, DisableSources_B ? 1 : 0);
  mEvent_X = DRVEVENT();
}

uint32_t CTimerTickEvent::Stop() {
  std::lock_guard<std::mutex> StartStop(mStartStopLock);
  {
    // From here on every wait answers that the timer stopped; the event
    // wakes those already in the driver, and it is closed only once they
    // have left it.
    std::unique_lock<std::mutex> Lock(mLock);
    if (!mRunning_B)
      return ZEPERR_NOERROR;
    mRunning_B = false;
    ++mStops_UL;
    mDrvIF_X.SetDrvEvent(&mEvent_X);
    mWaitersLeft.wait_for(Lock, std::chrono::milliseconds(WAITERS_LEAVE_MS), [this] { return mWaiters_UL == 0; });
  }
  // The sources stay enabled while other users of the genlock interrupt
  // remain. Without a tracker the event is closed as well, so a new start
  // never finds one left open.
  if (mCounted_B)
    mpTracker_X->RemoveUser([this](uint32_t Left_UL) { CloseEvent(Left_UL == 0); });
  else
    CloseEvent(true);
  mCounted_B = false;
  return ZEPERR_NOERROR;
}

uint32_t CTimerTickEvent::WaitForTimer(uint32_t TimeoutMs_UL, bool Reset_B) {
  ZEP_HELPER;
  DRVEVENT Event_X;
  uint32_t Stops_UL;
  {
    std::lock_guard<std::mutex> Guard(mLock);
    if (!mRunning_B) {
      ZEP_ERROR("The timer is not running");
      return ZEPERR_NOTINITIALIZED;
    }
    // The wait uses its own copy of the event: a stop closes the timer's.
    Event_X = mEvent_X;
    Stops_UL = mStops_UL;
    ++mWaiters_UL;
  }
  auto StoppedMeanwhile = [&] {
    std::lock_guard<std::mutex> Guard(mLock);
    return mStops_UL != Stops_UL;
  };
  uint32_t Status_UL = SkelDrvProtocol_NS::DRV_STS_SUCCESS;
  if (Reset_B)
    Status_UL = mDrvIF_X.ResetDrvEvent(&Event_X);
  // A stop after this check sets the event after the reset: the wait below
  // returns at once.
  if (Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS && !StoppedMeanwhile())
    Status_UL = mDrvIF_X.WaitOnDrvEvent(&Event_X, TimeoutMs_UL);
  std::lock_guard<std::mutex> Guard(mLock);
  --mWaiters_UL;
  mWaitersLeft.notify_all();
  if (mStops_UL != Stops_UL) {
    // Whatever the driver answered: the tick it waited for will not come.
    ZEP_ERROR("The timer was stopped during the wait");
    return ZEPERR_NOTINITIALIZED;
  }
  return Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS ? static_cast<uint32_t>(ZEPERR_NOERROR)
                                                          : CBoard::DrvSts2ZEPErr(Status_UL);
}
