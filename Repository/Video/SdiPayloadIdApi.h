#pragma once
// The payload identifier from the public parameters of a stream, and which
// interfaces carry its option fields. Pure functions.

#include "Repository/Video/SdiPayloadId.h"
#include "ZephrinHD.h"

#include <cstdint>

struct ZEP_SMPTE_PARAM {
  uint32_t VideoStd_UL;       // _ZEP_VIDEOSTANDARD
  uint32_t ClockDivisor_UL;   // _ZEP_CLOCKDIVISOR
  uint32_t TenBit_B;
  uint32_t Interface_UL;      // _ZEP_INTERFACE
  uint32_t LinkNumber_UL;
  uint32_t TransChara_UL;     // _ZEP_SDI_TRANSFER_CHARACTERISTICS
  uint32_t Colorimetry_UL;    // _ZEP_SDI_COLORIMETRY
  uint32_t SignalPacking_UL;  // _ZEP_SIGNALPACKING
  uint32_t Aspect2048As16x9_B;
};

// As SDI_VideoStd2SmpteStd on the converted parameters; option values
// outside their ranges add nothing.
uint32_t GetSmpteStd(ZEP_SMPTE_PARAM Param_X, uint32_t *pLine1_UL, uint32_t *pLine2_UL);

// SD interfaces carry no colorimetry, transfer or packing field.
bool ColorimetryPayloadIdSupported(uint32_t Interface_UL);
bool TranCharaPayloadIdSupported(uint32_t Interface_UL);
bool SignalPackingPayloadIdSupported(uint32_t Interface_UL);
