#pragma once
// The board's PCIe link: a DMA request occupies it for its byte count at the
// board's `pcie_mbps` rate (10^6 bytes per second; 0 leaves transfers
// instantaneous). Transfers of one device queue on its link, whoever sends
// them; the request returns when its transfer has crossed.

#include "sim/core/SimState.h"

#include <cstdint>

namespace SimPcieLink_NS {

// Under the lock, after a DMA request was accepted: waits (the lock
// released meanwhile) until the link has carried Bytes_UL more bytes.
void OccupyLink(SimState_NS::SimShared *pShared_X, SimState_NS::SimLock *pLock_X, uint32_t Device_UL,
                uint32_t Bytes_UL);

} // namespace SimPcieLink_NS
