#pragma once
// Hands the corrected clock (slope with 40 fraction bits, offset) to the
// driver through the client it was built with (not owned).

#include <cstdint>

class CSkelDrvIF;

class IClockReconstructionDrvIF {
public:
  virtual ~IClockReconstructionDrvIF() = default;
  virtual uint32_t SetClockReconstructionParameters(uint64_t Slope_ULL, int64_t Offset_LL) = 0;
};

class CClockReconstructionDrvIF : public IClockReconstructionDrvIF {
public:
  explicit CClockReconstructionDrvIF(CSkelDrvIF *pDrvIF_X) : mpDrvIF_X(pDrvIF_X) {}
  uint32_t SetClockReconstructionParameters(uint64_t Slope_ULL, int64_t Offset_LL) override;

private:
  CSkelDrvIF *mpDrvIF_X;
};
