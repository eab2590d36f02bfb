#pragma once
// A free-standing blanking data for the codec tests: one standard, 8 or
// 10-bit lines, the pools asked for (0: no packet and no line to take).

#include "core/Api/ZephrinHD_Internal.h"

#include <gtest/gtest.h>

#include <memory>

struct StoreDeleter {
  void operator()(IBlankingData *p) const { ZEPI_DestroyBlankingData(p); }
};
using STORE = std::unique_ptr<IBlankingData, StoreDeleter>;

inline STORE NewStore(uint32_t Std, int TenBits = 0, int Pools = 1) {
  STORE Store(ZEPI_CreateBlankingData());
  EXPECT_EQ(ZEPERR_NOERROR,
            Store->Clear(static_cast<ZEP_VIDEOSTANDARD>(Std), TenBits, {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}, Pools));
  return Store;
}
