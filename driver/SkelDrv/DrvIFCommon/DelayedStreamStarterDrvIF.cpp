/*
 * Sends the start time of a transmit channel to the driver and reads back the last interrupt time,
 * each as one request through the client.
 */
#include "driver/SkelDrv/DrvIFCommon/DelayedStreamStarterDrvIF.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

uint32_t CDelayedStreamStarterDrvIF::SetDelayedStartTime(uint32_t TxChannel_UL, int64_t StartTime_LL) {
  if (mpDrvIF_X == nullptr)
    return DRV_STS_BAD_ARG;
  IOCTL_DELAYED_START_TIME_PARAM Param_X = {TxChannel_UL, StartTime_LL};
  return mpDrvIF_X->DeviceIOCtl(IOCTL_SET_DELAYED_START_TIME, &Param_X, sizeof(Param_X), nullptr, 0);
}

uint32_t CDelayedStreamStarterDrvIF::GetLastInterruptTime(uint64_t *pTime_ULL) {
  if (mpDrvIF_X == nullptr || pTime_ULL == nullptr)
    return DRV_STS_BAD_ARG;
  // The answer lands in a local record; the caller gets 0 instead of a stale time when the request
  // fails.
  IOCTL_INTERRUPT_INFORMATION_PARAM Param_X = {0};
  uint32_t Status_UL = mpDrvIF_X->DeviceIOCtl(IOCTL_GET_INTERRUPT_INFORMATION, nullptr, 0, &Param_X, sizeof(Param_X));
  *pTime_ULL = Status_UL == DRV_STS_SUCCESS ? Param_X.LastInterruptTime_ULL : 0;
  return Status_UL;
}
