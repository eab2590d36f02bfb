/*
 * Turns each 32-bit configuration space access into one device request and returns that request's
 * status.
 */
#include "driver/SkelDrv/DrvIFCommon/ConfigurationSpaceDrvIF.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

uint32_t CConfigurationSpaceDrvIF::Read32(uint32_t Offset_UL, uint32_t *pValue_UL) {
  if (pValue_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // One word serves both ways: the offset goes in and the value read comes back over it.
  uint32_t Word_UL = Offset_UL;
  uint32_t Status_UL = mDrvIF_X.DeviceIOCtl(IOCTL_CONFIG_SPACE_READ, &Word_UL, sizeof(Word_UL),
                                           &Word_UL, sizeof(Word_UL));
  if (Status_UL == DRV_STS_SUCCESS)
    *pValue_UL = Word_UL;
  return Status_UL;
}

uint32_t CConfigurationSpaceDrvIF::Write32(uint32_t Offset_UL, uint32_t Value_UL) {
  IOCTL_CONFIG_SPACE_WRITE_PARAM Param_X = {Offset_UL, Value_UL};
  return mDrvIF_X.DeviceIOCtl(IOCTL_CONFIG_SPACE_WRITE, &Param_X, sizeof(Param_X), nullptr, 0);
}
