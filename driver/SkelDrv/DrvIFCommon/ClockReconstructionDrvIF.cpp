/*
 * Packs slope and offset into one driver request and returns its status; without a client it
 * answers DRV_STS_BAD_ARG and sends nothing.
 */
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

uint32_t CClockReconstructionDrvIF::SetClockReconstructionParameters(uint64_t Slope_ULL,
                                                                     int64_t Offset_LL) {
  if (mpDrvIF_X == nullptr)
    return DRV_STS_BAD_ARG;
  IOCTL_CLOCK_RECONSTRUCTION_PARAM Param_X = {Slope_ULL, Offset_LL};
  return mpDrvIF_X->DeviceIOCtl(IOCTL_CLOCK_RECONSTRUCTION_PARAMETERS, &Param_X, sizeof(Param_X),
                                nullptr, 0);
}
