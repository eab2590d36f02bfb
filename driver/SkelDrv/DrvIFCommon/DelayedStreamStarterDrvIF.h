#pragma once
// The two driver requests of the delayed stream start: the start time of a
// TX channel, and the time of the board's last start-grid interrupt, both in
// reference microseconds (the clock the driver was given by the clock
// reconstruction). Works through the client it was built with (not owned).

#include <cstdint>

class CSkelDrvIF;

class CDelayedStreamStarterDrvIF {
public:
  explicit CDelayedStreamStarterDrvIF(CSkelDrvIF *pDrvIF_X) : mpDrvIF_X(pDrvIF_X) {}
  // Driver status; 3 without a client.
  uint32_t SetDelayedStartTime(uint32_t TxChannel_UL, int64_t StartTime_LL);
  // Driver status; *pTime_ULL is 0 when the driver knows no interrupt yet.
  uint32_t GetLastInterruptTime(uint64_t *pTime_ULL);

private:
  CSkelDrvIF *mpDrvIF_X;
};
