#pragma once
// The steps of a channel stop: every step is sent even when an earlier one
// failed, so that a refused request leaves the channel stopped as far as the
// device lets it (an early return would leave it capturing or playing). The
// first failure is the stop's answer.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>

namespace DrvIFCommon_NS {

class CStopSteps {
public:
  void operator()(uint32_t Status_UL) {
    if (mFirst_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      mFirst_UL = Status_UL;
  }
  uint32_t First() const { return mFirst_UL; }
  bool Refused() const { return mFirst_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS; }

private:
  uint32_t mFirst_UL = SkelDrvProtocol_NS::DRV_STS_SUCCESS;
};

} // namespace DrvIFCommon_NS
