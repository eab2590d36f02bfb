#pragma once
// The board's PCIe link: a DMA request occupies it for its byte count at the
// board's `pcie_mbps` rate (10^6 bytes per second; 0 leaves transfers
// instantaneous). Transfers of one device queue on its link, whoever sends
// them, as on the board's DMA engine: a request without a completion event
// returns at once, one with an event returns once its transfer (and so every
// transfer queued before it) has crossed.

#include "sim/core/SimState.h"

#include <cstdint>

namespace SimPcieLink_NS {

// Under the lock, after a DMA request was accepted: queues Bytes_UL on the
// link and, when Wait_B, waits (the lock released meanwhile) until they crossed.
void OccupyLink(SimState_NS::SimShared *pShared_X, SimState_NS::SimLock *pLock_X, uint32_t Device_UL,
                uint32_t Bytes_UL, bool Wait_B);

} // namespace SimPcieLink_NS
