#pragma once
// 32-bit access to a board's PCI configuration space. The driver client
// owns the implementation (CConfigurationSpaceDrvIF).

#include <cstdint>

class IConfigurationSpaceDrvIF {
public:
  virtual ~IConfigurationSpaceDrvIF() = default;
  virtual uint32_t Read32(uint32_t Offset_UL, uint32_t *pValue_UL) = 0;
  virtual uint32_t Write32(uint32_t Offset_UL, uint32_t Value_UL) = 0;
};
