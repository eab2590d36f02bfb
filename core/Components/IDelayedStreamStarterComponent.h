#pragma once
// Places and re-sends the start time of frame-accurate output streams.
// See CDelayedStreamStarterComponent.

#include "core/Components/IComponent.h"

#include <cstdint>

class IDelayedStreamStarterComponent : public IComponent {
public:
  // (Re)starts the worker thread.
  virtual void Start() = 0;
  // Stops the worker, waiting a bounded time for it.
  virtual void Stop() = 0;
  // Sends a TX channel's start time to the driver: the driver status.
  virtual uint32_t SetDelayedStartTime(uint32_t TxChannel_UL, int64_t StartTime_LL) = 0;
  // Moves a start time to the middle of its board interrupt period: a driver
  // status (3 null pointer, 13 no period, 18 no interrupt yet).
  virtual uint32_t CorrectStartTime(int64_t Original_LL, int64_t *pCorrected_LL) = 0;
};
