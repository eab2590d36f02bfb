#pragma once
// The device name a platform driver interface names its own mutexes after:
// the driver description's device name, or its driver name when it has none.

#include "driver/SkelDrv/DrvIFCommon/DriverDescription.h"

inline const char *DrvIFDeviceName(const CDriverDescription &Driver_X) {
  if (Driver_X.mpDeviceName_c != nullptr)
    return Driver_X.mpDeviceName_c;
  return Driver_X.mpDriverName_c != nullptr ? Driver_X.mpDriverName_c : "";
}
