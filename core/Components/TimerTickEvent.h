#pragma once
// A timer on one of a board's tick sources (0 genlock tick, 1 TX0 timing
// generator): the board's interrupt for that source sets a driver event the
// application waits on. The handle the application gets is the object.
//
// Genlock ticks are shared with other users of the genlock interrupt (other
// timers, the clock reconstruction, other processes): the board's event-user
// tracker keeps the interrupt enabled until its last user stops.
//
// Thread class: one board object of one process owns it; thread-safe.
// Start and Stop serialise. A wait that a stop ends, and one that begins on a
// stopped timer, answer ZEPERR_NOTINITIALIZED with their own text; a stop
// wakes the waits in the driver and closes the event once they have left it
// (or after WAITERS_LEAVE_MS).

#include "core/Api/HandleTag.h"
#include "driver/SkelDrv/DrvIFCommon/DMABuffer.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class CSkelDrvIF;
class EventUserTrackerComponent;

class CTimerTickEvent : public Trelvane::Api::CHandleTag {
public:
  enum : uint32_t { TIMER_SIGNATURE = Trelvane::Api::HANDLE_TAG_TIMER, WAITERS_LEAVE_MS = 2000 };

  // pHolder: the gate of the board whose close takes the timer with it.
  CTimerTickEvent(CSkelDrvIF &DrvIF_X, EventUserTrackerComponent *pTracker_X, uint32_t Source_UL,
                  Trelvane::Api::CEntryGate *pHolder);
  ~CTimerTickEvent() override;

  // Opens the driver event on the interrupt sources and enables them;
  // ZEPERR_RESOURCELOCKED when the timer runs already.
  uint32_t Start(uint64_t IntSources_ULL);
  // Closes the driver event; the sources stay enabled while other users of
  // the genlock interrupt remain. Always 0.
  uint32_t Stop();
  // Waits for the next tick; Reset_B drops the ticks already pending.
  uint32_t WaitForTimer(uint32_t TimeoutMs_UL, bool Reset_B);
  uint32_t GetSource() const { return mSource_UL; }
  bool IsRunning() const;

  static CTimerTickEvent *ValidateHandle(void *Handle);

private:
  void CloseEvent(bool DisableSources_B);

  CSkelDrvIF &mDrvIF_X;
  EventUserTrackerComponent *mpTracker_X;
  // Taken by Start and Stop for their whole run.
  std::mutex mStartStopLock;
  // Guards the event, the running flag, the stop count and the waiters.
  mutable std::mutex mLock;
  std::condition_variable mWaitersLeft;
  DRVEVENT mEvent_X;
  bool mRunning_B = false;
  uint32_t mStops_UL = 0;   // stops so far: a wait that sees it change was ended by one
  uint32_t mWaiters_UL = 0; // waits in the driver on the event
  bool mCounted_B = false;  // counted as a user of the genlock interrupt (start/stop lock)
  uint32_t mSource_UL;
};
