#pragma once
// 32-bit reads and writes of the board's PCI configuration space through the
// driver client that owns this object.

#include "driver/Repository/DrvIF/Features/IConfigurationSpaceDrvIF.h"

#include <cstdint>

class CSkelDrvIF;

class CConfigurationSpaceDrvIF : public IConfigurationSpaceDrvIF {
public:
  explicit CConfigurationSpaceDrvIF(CSkelDrvIF &DrvIF_X) : mDrvIF_X(DrvIF_X) {}
  CConfigurationSpaceDrvIF(const CConfigurationSpaceDrvIF &) = delete;
  CConfigurationSpaceDrvIF &operator=(const CConfigurationSpaceDrvIF &) = delete;

  // Driver status; *pValue_UL is stored only on success. A null pointer answers 3.
  uint32_t Read32(uint32_t Offset_UL, uint32_t *pValue_UL) override;
  uint32_t Write32(uint32_t Offset_UL, uint32_t Value_UL) override;

private:
  CSkelDrvIF &mDrvIF_X;
};
