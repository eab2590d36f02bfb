// The driver's layout of the record core/Records.h also defines.
#pragma once
#include <cstdint>

#pragma pack(push, 1)
struct SLinkStatus {
  uint8_t Coding_UB;
  uint8_t Lanes_UB;
};
#pragma pack(pop)
