#pragma once
// The fan control word of the Quarl boards that drive a fan (QuarlC, QuarlF,
// QuarlG): shadow register 63 holds the speed or mode code in its low bits
// and the target temperature code from bit 16. The platforms code and
// decode the fields as their boards read them. No state; no lock.

#include "core/Board/Board.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>

namespace QuarlFan_NS {

constexpr uint32_t SHADOW_FAN = 63;

// The fan word behind Board_GetCurrentFanSpeed: ZEPERR_INVALIDPOINTER for a
// null output, ZEPERR_INCOHERENTLIBSTATE without a driver interface; a
// failed read sets both outputs to all ones and answers the mapped status.
template <class TDrvIF>
uint32_t ReadFanWord(TDrvIF *pDrvIF_X, uint32_t *pMode_UL, uint32_t *pCelsius_UL, uint32_t *pWord_UL) {
  if (pMode_UL == nullptr || pCelsius_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  *pWord_UL = 0;
  const uint32_t Status_UL = pDrvIF_X->ShadowReg32_Get(SHADOW_FAN, pWord_UL);
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
    *pMode_UL = *pCelsius_UL = 0xFFFFFFFF;
    return CBoard::DrvSts2ZEPErr(Status_UL);
  }
  return ZEPERR_NOERROR;
}

} // namespace QuarlFan_NS
