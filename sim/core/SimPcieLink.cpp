/*
 * Keeps one busy-until time per device in the shared state and starts a transfer at the later of
 * that time and now, so requests line up without a queue structure.
 */
#include "sim/core/SimPcieLink.h"

#include <ctime>

namespace SimPcieLink_NS {

using namespace SimState_NS;

void OccupyLink(SimShared *pShared_X, SimLock *pLock_X, uint32_t Device_UL, uint32_t Bytes_UL, bool Wait_B) {
  SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  if (Device_X.PcieMBps_ULL == 0)
    return;
  // 10^6 bytes per second is one byte per microsecond: Bytes × 1000 / MBps ns.
  uint64_t DurationNs_ULL = static_cast<uint64_t>(Bytes_UL) * 1000 / Device_X.PcieMBps_ULL;
  uint64_t Now_ULL = MonotonicNs();
  uint64_t Start_ULL = Device_X.LinkBusyUntilNs_ULL > Now_ULL ? Device_X.LinkBusyUntilNs_ULL : Now_ULL;
  uint64_t End_ULL = Start_ULL + DurationNs_ULL;
  // Stored before any wait, because Wait releases the lock and the next request must start behind
  // this one.
  Device_X.LinkBusyUntilNs_ULL = End_ULL;
  if (!Wait_B)
    return;
  timespec Deadline_X{static_cast<time_t>(End_ULL / 1000000000ULL), static_cast<long>(End_ULL % 1000000000ULL)};
  while (MonotonicNs() < End_ULL && pLock_X->Held())
    pLock_X->Wait(&Deadline_X);
}

} // namespace SimPcieLink_NS
