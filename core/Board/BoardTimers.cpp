// The board's timer tick events: one timer per tick source the platform
// supports, made at open and deleted at close.

#include "core/Board/Board.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Components/TimerTickEvent.h"
#include "Repository/Dbg/ErrorStack.h"

void CBoard::InitGnlkTickEventTimers() {
  CSkelDrvIF *pDrvIF = GetDrvIF(63);
  // The tracker is looked up for each source the board has: a board with
  // none asks for nothing.
  // A close of the board waits for the calls inside its timers.
  for (uint32_t Source_UL = 0; Source_UL < std::size(mpTimerTickEvents_X); ++Source_UL)
    mpTimerTickEvents_X[Source_UL] =
        pDrvIF && SupportsTickEvent(Source_UL)
            ? std::make_unique<CTimerTickEvent>(
                  *pDrvIF, dynamic_cast<EventUserTrackerComponent *>(GetComponent<IEventUserTrackerComponent>(0)),
                  Source_UL, this)
            : nullptr;
}

void CBoard::DestroyGnlkTickEventTimers() {
  for (auto &pTimer_X : mpTimerTickEvents_X)
    pTimer_X.reset();
}

CTimerTickEvent *CBoard::GetTimerTickEvent(uint32_t Source_UL) {
  return Source_UL < std::size(mpTimerTickEvents_X) ? mpTimerTickEvents_X[Source_UL].get() : nullptr;
}

uint32_t CBoard::StartTimerTickEvent(uint32_t Source_UL, void **pHandle) {
  ZEP_OPERATION;
  uint64_t Sources_ULL = GetTickEventIntSrc(Source_UL);
  CTimerTickEvent *pTimer_X = GetTimerTickEvent(Source_UL);
  if (!SupportsTickEvent(Source_UL) || Sources_ULL == 0 || !pTimer_X) {
    ZEP_ERROR("Timer source %u is not supported by this board", Source_UL);
    return ZEPERR_NOTIMPLEMENTED;
  }
  if (pTimer_X->IsRunning()) {
    ZEP_ERROR("Timer already running");
    return ZEPERR_RESOURCELOCKED;
  }
  uint32_t Error_UL = pTimer_X->Start(Sources_ULL);
  // Made with the board, named by a handle from its first start on (and
  // until the board closes).
  if (Error_UL == ZEPERR_NOERROR)
    pTimer_X->ListHandle();
  if (Error_UL == ZEPERR_NOERROR && pHandle)
    *pHandle = pTimer_X->GetHandle();
  return Error_UL;
}
