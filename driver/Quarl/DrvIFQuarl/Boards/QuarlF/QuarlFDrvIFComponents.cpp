// The genlock and black-burst output driver interfaces a QuarlF device hands
// to the board's components: the genlock through the system controller's
// user configuration and the device's own timing-generator, offset and
// virtual-genlock registers; the black-burst output on its own timing
// generator. Both are built once the device is open (the register handles
// need the open device).

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"

#include "driver/Repository/DrvIF/Features/GenlockDrvIF.h"
#include "driver/Repository/DrvIF/Features/OutBlackburstDrvIF.h"

namespace CQuarlFDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t STATUS = 0x00, REFERENCE_FORMATS = 0x40, VIRTUAL_GENLOCK = 0x50, MVTG_PROGRAM = 0xA8,
                   GENLOCK_OFFSET = 0xB8, BLACKBURST_TIMING = 0x5D0;

} // namespace

Genlock_NS::CGenlockBySCPDrvIF *CQuarlFDrvIF::GetIGenlockDrvIF() {
  if (mpGenlock_X || !BoardIsOpened())
    return mpGenlock_X.get();
  Genlock_NS::GcmdParamsIn Gcmd_X;
  Gcmd_X.ShadowRegIdx_UL = QUARLF_SHADOW_GCMD;
  Gcmd_X.MtgStartBit_UL = 0x10000;
  Gcmd_X.VtgResetBit_UL = 0x8000;
  Gcmd_X.GenlockActivationBit_UL = 0x4000;
  Gcmd_X.ClockSourceShift_UL = 10;
  Gcmd_X.ClockSourceMask_UL = 0x3C00;
  const Genlock_NS::GstsParamsIn Gsts_X{Register_Factory(BAR1, STATUS), 0x400, 0x1000000};
  const Genlock_NS::VtgParamsIn Vtg_X{Register_Factory(BAR1, MVTG_PROGRAM), 0x10000, 0x20000, 8, 0x80000000};
  // Bits 0-30 the increment, bit 31 set for the 1/1.001 clock.
  const Genlock_NS::VgParamsIn Vg_X{
      Register_Factory(BAR1, VIRTUAL_GENLOCK), 193248528, 193298528, 0, 0x7FFFFFFF, 31, 0x80000000, 0, 1};
  const Genlock_NS::OffsetParamsIn Offset_X{
      Register_Factory(BAR1, GENLOCK_OFFSET), 0, 0xF, 2, 0x1C, 0xF0000000, 0x800000};
  const Genlock_NS::CGenlockBySCPDrvIF::Gsts2ParamsIn Gsts2_X{Register_Factory(BAR1, REFERENCE_FORMATS), 0xF0000, 0xFF,
                                                              0xFF00};
  mpGenlock_X = std::make_unique<Genlock_NS::CGenlockBySCPDrvIF>(*this, Gcmd_X, Gsts_X, Vtg_X, Vg_X, Offset_X, mScp_X,
                                                                 *this, Gsts2_X);
  return mpGenlock_X.get();
}

OutBlackburst_NS::COutBlackburstDrvIF *CQuarlFDrvIF::GetIOutBlackburstDrvIF() {
  if (mpOutBlackburst_X || !BoardIsOpened())
    return mpOutBlackburst_X.get();
  const OutBlackburst_NS::GcmdParamsIn Gcmd_X{QUARLF_SHADOW_GCMD, 0x80000, 0x40000, 0x20000};
  const OutBlackburst_NS::GstsParamsIn Gsts_X{Register_Factory(BAR1, STATUS), 0x2000000};
  const OutBlackburst_NS::VtgParamsIn Vtg_X{Register_Factory(BAR1, BLACKBURST_TIMING), 0x10000, 0x20000};
  const OutBlackburst_NS::OffsetParamsIn Offset_X{Register_Factory(BAR1, GENLOCK_OFFSET), 0x1C, 0xF0000000, 0x800000,
                                                  0xE};
  mpOutBlackburst_X = std::make_unique<OutBlackburst_NS::COutBlackburstDrvIF>(*this, Gcmd_X, Gsts_X, Vtg_X, Offset_X);
  return mpOutBlackburst_X.get();
}

} // namespace CQuarlFDrvIF_NS
