#pragma once
// The hot-plug state of a DV output, read with the platform's hot-plug
// request. The two 64-bit values are the kernel driver's; the DV extension
// hands them to the caller of the public hot-plug status call.

#include <cstdint>

class CSkelDrvIF;

class IHpdDrvIF {
public:
  virtual ~IHpdDrvIF() = default;
  virtual uint32_t IHpdDrvIF_GetHpdSate(uint32_t *pState_UL, uint64_t *pValueA_ULL, uint64_t *pValueB_ULL) = 0;
};

class CHpdDrvIF : public IHpdDrvIF {
public:
  CHpdDrvIF(CSkelDrvIF &DrvIF_X, uint32_t RequestCode_UL) : mDrvIF_X(DrvIF_X), mRequestCode_UL(RequestCode_UL) {}
  // The request's status; the outputs that are not null get the record's
  // words whatever the status.
  uint32_t IHpdDrvIF_GetHpdSate(uint32_t *pState_UL, uint64_t *pValueA_ULL, uint64_t *pValueB_ULL) override;

private:
  CSkelDrvIF &mDrvIF_X;
  uint32_t mRequestCode_UL;
};
