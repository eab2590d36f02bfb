/*
 * Numbers pool buffers by pool and side: pool 2, side 1 gives 8.
 */
#include "driver/SkelDrv/DrvIFCommon/DMABuffer.h"

uint32_t CDMABuffer::GetTypeFromPool(uint32_t Pool_UL, uint32_t Side_UL) {
  if (Pool_UL >= SkelDrvProtocol_NS::PREALLOC_POOL_COUNT)
    return 0;
  return 3 + 2 * Pool_UL + (Side_UL != 0 ? 1 : 0);
}
