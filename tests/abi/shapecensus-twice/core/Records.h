// One record name given a layout here and another in driver/Records.h: two
// definitions of one name in one program.
#pragma once
#include <cstdint>

struct SLinkStatus {
  uint32_t Coding_UL;
  uint32_t Rate_UL;
};
