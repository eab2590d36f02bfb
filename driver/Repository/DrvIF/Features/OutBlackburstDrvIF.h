#pragma once
// The black-burst output's timing generator: its video standard and clock,
// its source (free run, black-burst loop-back, locked to the genlock), start
// and stop, vertical-pulse offset and lock status. Programmed like the
// genlock's master VTG, on registers of its own; the generator stays stopped
// after programming until it is activated.
//
// Results are driver statuses (0 success); produced here only 3 (unknown
// source, missing register) and 11 (no cross-genlock parameters for the pair
// of standards). Thread class: as the driver client; no lock is taken and
// nothing here waits on the hardware.

#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStd.h"

#include <cstdint>

class CSkelDrvIF;
struct _MM32_REGISTER;

namespace OutBlackburst_NS {

// 0 selects the x1 clock family, any other value the 1/1.001 family.
enum BLACKBURST_OUTPUT_CLOCK_DIVISOR : uint32_t {
  BLACKBURST_OUTPUT_CLOCK_DIVISOR_1 = 0,
  BLACKBURST_OUTPUT_CLOCK_DIVISOR_1001 = 1,
};

struct GcmdParamsIn {
  uint32_t ShadowRegIdx_UL = 0;
  uint32_t MtgStartBit_UL = 0;
  uint32_t ResetBit_UL = 0;
  uint32_t MtgGenlockEnableBit_UL = 0;
};

struct GstsParamsIn {
  _MM32_REGISTER *pStatus_X = nullptr;
  uint32_t LockMask_UL = 0;
};

struct VtgParamsIn {
  _MM32_REGISTER *pVtg_X = nullptr;
  uint32_t CrossGenlockClockPattern_UL = 0;
  uint32_t IntegerClockBit_UL = 0;
};

struct OffsetParamsIn {
  _MM32_REGISTER *pOffset_X = nullptr;
  uint32_t SelectorShift_UL = 0;
  uint32_t SelectorMask_UL = 0;
  uint32_t NonZeroBit_UL = 0;
  uint32_t VPulseSelector_UL = 0;
};

class IOutBlackburstDrvIF {
public:
  virtual ~IOutBlackburstDrvIF() = default;
  virtual uint32_t IOutBlackburstDrvIF_OutBlackburstActivate(int Activate_i) = 0;
  virtual uint32_t IOutBlackburstDrvIF_SetOutBlackburstClockSource(uint32_t Source_UL) = 0;
  // A null pointer gives 0 and writes nothing.
  virtual uint32_t IOutBlackburstDrvIF_GetGenlockStatus(int *pLocked_i) = 0;
  virtual uint32_t IOutBlackburstDrvIF_SetupVtg(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E, uint32_t Divisor_UL) = 0;
  virtual uint32_t IOutBlackburst_SetBlackburstOffset(int32_t Offset_i) = 0;
};

class COutBlackburstDrvIF : public IOutBlackburstDrvIF {
public:
  enum : uint32_t { SMPTE_WORDS = 8, TIMING_WORDS = 12, EXTENDED_TIMING_WORDS = 5 };

  COutBlackburstDrvIF(CSkelDrvIF &DrvIF_X, const GcmdParamsIn &Gcmd_X, const GstsParamsIn &Gsts_X,
                      const VtgParamsIn &Vtg_X, const OffsetParamsIn &Offset_X);

  uint32_t IOutBlackburstDrvIF_OutBlackburstActivate(int Activate_i) override;
  uint32_t IOutBlackburstDrvIF_SetOutBlackburstClockSource(uint32_t Source_UL) override;
  uint32_t IOutBlackburstDrvIF_GetGenlockStatus(int *pLocked_i) override;
  uint32_t IOutBlackburstDrvIF_SetupVtg(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E, uint32_t Divisor_UL) override;
  uint32_t IOutBlackburst_SetBlackburstOffset(int32_t Offset_i) override;

private:
  uint32_t CommandBit(bool Set_B, uint32_t Bit_UL, const char *pName_c);
  CSkelDrvIF &mDrvIF_X;
  GcmdParamsIn mGcmdParams_X;
  GstsParamsIn mGstsParams_X;
  VtgParamsIn mVtgParams_X;
  OffsetParamsIn mOffsetParams_X;
};

} // namespace OutBlackburst_NS
