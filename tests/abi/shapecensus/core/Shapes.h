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
  virtual uint32_t Start() = 0;
  virtual uint32_t Stop() = 0;
};

struct SRecord {
  uint32_t Size_UL;
  uint16_t Type_UW;
  void *pData_X;
};

class CTicks : public CBase {
public:
  ~CTicks() override;
  uint32_t SupportsTickEvent(uint32_t Source_UL);
  _ZEP_TIMER_SOURCE FirstSource() const;
  void Adopt(std::unique_ptr<SRecord> pRecord_X, const char *pName_c);
  uint32_t Stop() override;
  uint32_t Start() override;
  virtual uint32_t Tick(uint32_t Count_UL);
  virtual uint32_t Tick(uint32_t Count_UL, uint32_t Step_UL);

private:
  uint32_t mCount_UL = 0;
  std::unique_ptr<SRecord> mpRecord_X;
};

} // namespace Fixture_NS

// Two records and two functions of one name in sibling namespaces: a row
// tells them apart by naming the scopes that differ.
namespace Fixture_NS::Streams::Dv {
struct SEdid {
  uint32_t Size_UL;
};
uint32_t Read(uint32_t Port_UL);
} // namespace Fixture_NS::Streams::Dv

namespace Fixture_NS::Boards::Dv {
struct SEdid {
  uint16_t Flags_UW;
  uint8_t Port_UB;
};
uint32_t Read(uint16_t Port_UW);
} // namespace Fixture_NS::Boards::Dv

// One more of the name at the global scope.
struct SEdid {
  uint64_t Serial_ULL;
};

// An overload of a name another folder also declares (Repository/Shapes.h).
uint32_t Twice(uint32_t A_UL, uint32_t B_UL);

// Widths as the lists' dialects write them, and one name for a declaration
// that two rows could read as two overloads.
namespace Fixture_NS::Widths {
typedef uint32_t HANDLE_ID;
typedef uint64_t TICKS_COUNT; // a name the lists may use where the code spells the type
int64_t Stamp(uint64_t Ticks_ULL, uint8_t *pByte_UB, unsigned long Count, long long Delta, uint16_t Port_UW);
struct SWidths {
  uint32_t Count_UL;
  uint16_t Flags_UW;
  unsigned long long Serial_ULL;
  unsigned char *pData_UB;
  void (*pDone)(unsigned int Status);
};
// A shared block's words: arrays the descriptions give by width and bounds.
struct SSlice {
  uint32_t pWords_UL[2];
  uint32_t ppGrid_UL[4][3];
  uint16_t pFlags_UW[2];
};
struct CPair {
  uint32_t Put(HANDLE_ID Id_UL);
};
} // namespace Fixture_NS::Widths
