#pragma once
// The black-burst reference output of the board: its source, standard and
// offset, kept in the board's shared block so that every process sees the
// same setting.
//
// Results are driver status codes: 0 success, 3 bad argument, or the
// black-burst output driver interface's own.

#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStd.h"
#include "core/Components/IComponent.h"

#include <cstdint>

class IOutBlackburstComponent : public IComponent {
public:
  virtual uint32_t SetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE Source_E) = 0;
  virtual uint32_t GetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE *pSource_E) = 0;
  virtual uint32_t SetBlackburstOutputVidStd(SDI_VIDEOSTD Std_E) = 0;
  virtual uint32_t GetBlackburstOutputVidStd(SDI_VIDEOSTD *pStd_E) = 0;
  virtual uint32_t SetBlackburstOutputOff(uint32_t Offset_UL) = 0;
  virtual uint32_t GetBlackburstOutputOff(uint32_t *pOffset_UL) = 0;
  // 1 when the output is locked, else 0.
  virtual uint32_t GetBlackburstOutputStatus(int *pLocked_i) = 0;
  // The master timing generator's standard as the genlock side reports it;
  // nothing is sent to the hardware.
  virtual uint32_t SetMtgVideoStandard(SDI_VIDEOSTD Std_E) = 0;
};
