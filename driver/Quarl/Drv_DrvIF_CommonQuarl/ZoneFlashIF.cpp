/*
 * Chooses by the current flash type where the serial number comes from and whether the
 * asynchronous mode can be set.
 */
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/ZoneFlashIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

uint32_t CZoneFlashIF::ReadSSNByFlashType(int64_t *pSerial_LL, uint64_t ZoneSerial_ULL) {
  if (IsZoneFlash(mFlashType_UL)) {
    // A null output still succeeds here, whereas the register path answers it with
    // DRV_STS_BAD_ARG.
    if (pSerial_LL != nullptr)
      *pSerial_LL = static_cast<int64_t>(ZoneSerial_ULL);
    return DRV_STS_SUCCESS;
  }
  if (!RegistersAreTheFlash("Board_ReadSSN"))
    return DRV_STS_FAILED;
  return Old_Board_ReadSSN(pSerial_LL);
}

uint32_t CZoneFlashIF::SetAsynchronousByFlashType() {
  if (!RegistersAreTheFlash("Board_SetAsynchronous"))
    return DRV_STS_FAILED;
  return Old_Board_SetAsynchronous();
}
