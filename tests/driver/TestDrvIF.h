#pragma once
// A driver client with the padding sizes every platform driver interface sets.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

class CTestDrvIF : public CSkelDrvIF {
public:
  CTestDrvIF(const char *pDriverName_c, uint32_t BoardIndex_UL,
             uint32_t Version_UL = SkelDrvProtocol_NS::DRV_INTERFACE_VERSION)
      : CSkelDrvIF(pDriverName_c, BoardIndex_UL, 0, 63, 0, Version_UL) {
    mDmaPaddingSize_UL = 256;
    mBufferPaddingSize_UL = 4096;
  }
};
