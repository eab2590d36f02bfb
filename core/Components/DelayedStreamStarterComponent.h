#pragma once
// The delayed stream starter of a board with frame accuracy of type 2.
//
// The start time of the board's frame-accurate output streams lives in the
// board's shared block, in reference microseconds. Once per second the worker
// thread compares it with the clock reconstruction's estimate of "now": a
// time that passed is cleared (-1); a time less than 20 s ahead is moved to
// the middle of its board interrupt period (CorrectStartTime), stored again
// and sent to the driver for every started frame-accurate stream
// (CBoard::SendDelayedStartTime).
//
// States: constructed (stopped) --Start--> running --Stop--> stopped. Stop
// waits at most STOP_TIMEOUT_MS; a thread still in its pass then ends on its
// own, and the destructor waits for it.
//
// Thread-safe: CorrectStartTime and SetDelayedStartTime from any thread;
// Start and Stop from the board's owner.

#include "core/Components/ClockReconstructionThreads.h"
#include "core/Components/IClockReconstructionComponent.h"
#include "core/Components/IDelayedStreamStarterComponent.h"
#include "core/Components/TThread.h"
#include "driver/SkelDrv/DrvIFCommon/DelayedStreamStarterDrvIF.h"

#include <cstdint>

class CBoard;
class CSkelDrvIF;

class CDelayedStreamStarterComponent : public IDelayedStreamStarterComponent {
public:
  // The board's interrupt period in µs: an error code, 0 on success.
  using InterruptPeriod_T = uint32_t (CBoard::*)(uint64_t *);
  enum : uint32_t {
    STOP_TIMEOUT_MS = 500,
    PASS_PERIOD_US = 10000,
    DEFAULT_ACTION_PERIOD_US = 1000000,
  };
  // The largest distance (µs) of a start time that is still corrected and sent.
  static constexpr int64_t SEND_WINDOW_US = 19999999;

  // pDrvIF_X: the driver interface to talk to; null takes the board's
  // interface for stream type 63 (no particular stream).
  CDelayedStreamStarterComponent(CBoard &Board, IClockReconstructionComponent &Clock,
                                 InterruptPeriod_T pInterruptPeriod, CSkelDrvIF *pDrvIF_X = nullptr,
                                 uint32_t ActionPeriodUs_UL = DEFAULT_ACTION_PERIOD_US);
  ~CDelayedStreamStarterComponent() override;

  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}

  void Start() override;
  void Stop() override;
  uint32_t SetDelayedStartTime(uint32_t TxChannel_UL, int64_t StartTime_LL) override;
  uint32_t CorrectStartTime(int64_t Original_LL, int64_t *pCorrected_LL) override;

  bool IsRunning() const { return mThread_O.IsRunning(); }
  uint64_t GetCpuAffinityMask() const { return mCpuAffinityMask_ULL; }

private:
  unsigned int UpdateStartTimeThreadProc(void *);
  // One pass of the worker at local time Now_LL.
  void Act(int64_t Now_LL);

  CBoard &mBoard;
  IClockReconstructionComponent &mClock;
  InterruptPeriod_T mpInterruptPeriod;
  CSkelDrvIF *mpDrvIF_X;
  CDelayedStreamStarterDrvIF mDrvIF_O;
  const uint32_t mActionPeriodUs_UL;
  const uint64_t mCpuAffinityMask_ULL;
  ClockReconstructionThreads_NS::CStopSignal mStop_O;
  Trelvane::ThreadObjects::TThread<CDelayedStreamStarterComponent> mThread_O;
};
