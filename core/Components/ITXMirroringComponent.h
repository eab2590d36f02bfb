#pragma once
// Mirrors one transmit channel onto another. The operations return a driver
// status; a component that mirrors overrides both.

#include "core/Components/IComponent.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "ZephrinHD.h"

class ITXMirroringComponent : public IComponent {
public:
  virtual uint32_t EnableMirroring(ZEP_STREAMTYPE, ZEP_STREAMTYPE) {
    return SkelDrvProtocol_NS::DRV_STS_NOT_IMPLEMENTED_YET;
  }
  virtual uint32_t DisableMirroring(ZEP_STREAMTYPE, ZEP_STREAMTYPE) {
    return SkelDrvProtocol_NS::DRV_STS_NOT_IMPLEMENTED_YET;
  }
};
