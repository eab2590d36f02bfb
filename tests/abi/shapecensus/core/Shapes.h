// A small tree for the shape census: each list beside it names one shape
// that differs from these declarations in one way.
#pragma once
#include <cstdint>
#include <memory>

enum _ZEP_TIMER_SOURCE { ZEP_TIMER_SOURCE_A, ZEP_TIMER_SOURCE_B };

namespace Fixture_NS {

class IComponent {
public:
  virtual ~IComponent() = default;
};

class CBase {
public:
  virtual ~CBase() = default;
};

struct SRecord {
  uint32_t Size_UL;
  uint16_t Type_UW;
  void *pData_X;
};

class CTicks : public CBase {
public:
  uint32_t SupportsTickEvent(uint32_t Source_UL);
  _ZEP_TIMER_SOURCE FirstSource() const;
  void Adopt(std::unique_ptr<SRecord> pRecord_X, const char *pName_c);

private:
  uint32_t mCount_UL = 0;
  std::unique_ptr<SRecord> mpRecord_X;
};

} // namespace Fixture_NS
