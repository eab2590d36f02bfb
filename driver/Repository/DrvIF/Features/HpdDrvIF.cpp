/*
 * Reads the hot-plug state with one request whose record is both input and output buffer.
 */
#include "driver/Repository/DrvIF/Features/HpdDrvIF.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

uint32_t CHpdDrvIF::IHpdDrvIF_GetHpdSate(uint32_t *pState_UL, uint64_t *pValueA_ULL, uint64_t *pValueB_ULL) {
  // The record starts zeroed, so words the request leaves unwritten reach the caller as 0.
  IOCTL_HOT_PLUG_PARAM Param_X = {};
  Param_X.Size_ULL = sizeof(Param_X);
  uint32_t Status_UL = mDrvIF_X.DeviceIOCtl(mRequestCode_UL, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
  if (pState_UL != nullptr)
    *pState_UL = Param_X.State_UL;
  if (pValueA_ULL != nullptr)
    *pValueA_ULL = Param_X.ValueA_ULL;
  if (pValueB_ULL != nullptr)
    *pValueB_ULL = Param_X.ValueB_ULL;
  return Status_UL;
}
