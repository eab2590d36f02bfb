#include "core/Components/TimerTickEvent.h"
#include "core/Board/Board.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

CTimerTickEvent::CTimerTickEvent(CSkelDrvIF &DrvIF_X, EventUserTrackerComponent *pTracker_X, uint32_t Source_UL)
    : CHandleTag(TIMER_SIGNATURE), mDrvIF_X(DrvIF_X), mpTracker_X(pTracker_X), mSource_UL(Source_UL) {}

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

uint32_t CTimerTickEvent::Start(uint64_t IntSources_ULL) {
  // A genlock tick the tracker cannot count is refused: uncounted, its stop
  // would take the tick away from every other user.
  mCounted_B = false;
  if (mSource_UL == ZEP_TIMER_SOURCE_GENLOCK && mpTracker_X) {
    if (uint32_t Error_UL = mpTracker_X->AddUser(nullptr))
      return Error_UL;
    mCounted_B = true;
  }
  uint32_t Status_UL = mDrvIF_X.CreateDrvEvent(&mEvent_X, 0, IntSources_ULL, 1, nullptr);
  mRunning_B = Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS;
  if (!mRunning_B) {
    if (mEvent_X.Handle_ULL != 0)
      mDrvIF_X.CloseDrvEvent(&mEvent_X, 0);
    mEvent_X = DRVEVENT();
    if (mCounted_B)
      mpTracker_X->RemoveUser(nullptr);
    mCounted_B = false;
    return CBoard::DrvSts2ZEPErr(Status_UL);
  }
  return ZEPERR_NOERROR;
}

void CTimerTickEvent::CloseEvent(bool DisableSources_B) {
  if (mEvent_X.Handle_ULL != 0)
    mDrvIF_X.CloseDrvEvent(&mEvent_X, DisableSources_B ? 1 : 0);
  mEvent_X = DRVEVENT();
}

uint32_t CTimerTickEvent::Stop() {
  if (!mRunning_B)
    return ZEPERR_NOERROR;
  // The sources stay enabled while other users of the genlock interrupt
  // remain. Without a tracker the event is closed as well, so a new start
  // never finds one left open.
  if (mCounted_B)
    mpTracker_X->RemoveUser([this](uint32_t Left_UL) { CloseEvent(Left_UL == 0); });
  else
    CloseEvent(true);
  mCounted_B = false;
  mRunning_B = false;
  return ZEPERR_NOERROR;
}

uint32_t CTimerTickEvent::WaitForTimer(uint32_t TimeoutMs_UL, bool Reset_B) {
  if (!mRunning_B)
    return ZEPERR_NOTINITIALIZED;
  if (Reset_B)
    mDrvIF_X.ResetDrvEvent(&mEvent_X);
  uint32_t Status_UL = mDrvIF_X.WaitOnDrvEvent(&mEvent_X, TimeoutMs_UL);
  return Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS ? static_cast<uint32_t>(ZEPERR_NOERROR)
                                                          : CBoard::DrvSts2ZEPErr(Status_UL);
}
