#pragma once
// The slot status record of an SDI receive slot, as the SDI boards of both
// families (BrennB, QuarlG) answer it: the record zeroed and sized, then,
// for a receive slot only, eight flags, each set when its status word of
// the slot's buffer information is non-zero. The boards give where the
// eight words stand. Pure function; no lock.

#include "core/Sdi/SdiBrdRecords.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>
#include <functional>

class CBrdSdiSlot;

namespace SdiSlotStatus_NS {

// ZEPERR_INVALIDPOINTER for a null slot or record; a transmit slot's record
// keeps its flags 0.
uint32_t Fill(CBrdSdiSlot *pSlot, _ZEP_SDI_SLOTSTATUS *pStatus_X,
              const std::function<uint32_t(const SkelDrvProtocol_NS::_BUFFER_INFO &, uint32_t k)> &Word_X);

} // namespace SdiSlotStatus_NS
