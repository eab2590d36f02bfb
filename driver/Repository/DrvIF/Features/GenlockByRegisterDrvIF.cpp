// The genlock driver interface of the boards that select the reference in a
// register and enable the genlock through the controller's SDI commands.

#include "Repository/Dbg/DbgMask.h"
#include "driver/Repository/DrvIF/Features/GenlockDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpSdiIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

namespace Genlock_NS {

namespace {
constexpr uint32_t GENLOCK_INFO_BIT = 0x40;
} // namespace

CGenlockByRegisterDrvIF::CGenlockByRegisterDrvIF(CSkelDrvIF &DrvIF_X, const GcmdParamsIn &Gcmd_X,
                                                 const GstsParamsIn &Gsts_X, const VtgParamsIn &Vtg_X,
                                                 const VgParamsIn &Vg_X, const OffsetParamsIn &Offset_X,
                                                 CScpSdiIF &Scp_X)
    : CGenlockDrvIF(DrvIF_X, Gcmd_X, Gsts_X, Vtg_X, Vg_X, Offset_X), mScp_X(Scp_X) {}

// The source map holds unshifted field codes and comes from the constructor's parameters or
// InitGenlockSources. A source that is not in it is refused before the shadow register is touched.
uint32_t CGenlockByRegisterDrvIF::IGenlockDrvIF_SetGenlockClockSource(uint32_t Index_UL, GENLOCK_CLOCK_SOURCE Source_E) {
  ZEP_OPERATION;
  auto Found_X = mGcmdParams_X.ClockSources_X.find(Source_E);
  if (Found_X == mGcmdParams_X.ClockSources_X.end())
    return DRV_STS_BAD_ARG;
  uint32_t Result_UL = 0;
  uint32_t Status_UL = mDrvIF_X.ShadowReg32_SetMsk(mGcmdParams_X.ShadowRegIdx_UL,
                                                   Found_X->second << mGcmdParams_X.ClockSourceShift_UL,
                                                   mGcmdParams_X.ClockSourceMask_UL, &Result_UL);
  DBG_INFO("Genlock%uSource:%08xh", Index_UL, static_cast<uint32_t>(Source_E));
  return Status_UL;
}

// The third argument, the output standard, is ignored: the chip is programmed from the reference
// standard alone. Disabling needs neither standard, so it works even when the reference has no
// chip code. The index serves the trace text and selects nothing.
uint32_t CGenlockByRegisterDrvIF::IGenlockDrvIF_GenlockEnable(uint32_t Index_UL, int Enable_i, SDI_VIDEOSTD,
                                                              SDI_VIDEOSTD RefStd_E, int Value_i) {
  ZEP_OPERATION;
  uint32_t Status_UL = DRV_STS_SUCCESS;
  if (Enable_i) {
    int32_t Code_i = SDI2LMH_VideoStd(RefStd_E);
    // The genlock chip has no code for this reference: nothing is sent.
    if (Code_i < 0)
      return DRV_STS_BAD_ARG;
    Status_UL = mScp_X.GenlockEnable(static_cast<uint32_t>(Code_i), Value_i);
  } else {
    Status_UL = mScp_X.GenlockDisable();
  }
  if (Status_UL == DRV_STS_SUCCESS)
    DBG_TRACE_IF(GENLOCK_INFO_BIT, "ZEP", "Genlock %d %s", static_cast<int>(Index_UL), Enable_i ? "enabled" : "disabled");
  return Status_UL;
}

// The outputs are the masked register bits, not 0 or 1: with a locked mask of 0x4, a locked
// genlock gives 4. Callers must test for non-zero. Either pointer may be null.
uint32_t CGenlockByRegisterDrvIF::IGenlockDrvIF_GetGenlockStatus(uint32_t, uint32_t *pReference_UL,
                                                                 uint32_t *pLocked_UL) {
  if (mGstsParams_X.pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  // One read serves both outputs, so reference and lock describe the same moment.
  uint32_t Word_UL = *mGstsParams_X.pStatus_X;
  if (pReference_UL)
    *pReference_UL = Word_UL & mGstsParams_X.ReferencePresentMask_UL;
  if (pLocked_UL)
    *pLocked_UL = Word_UL & mGstsParams_X.GenlockLockedMask_UL;
  return DRV_STS_SUCCESS;
}

// Success with SDI_VIDSTD_INVALID means that no reference is present. The output is set to invalid
// before the first register read, so it also holds that value when the controller query fails.
uint32_t CGenlockByRegisterDrvIF::IGenlockDrvIF_GetGenlockInputFormat(uint32_t, SDI_VIDEOSTD *pStd_E) {
  if (pStd_E == nullptr || mGstsParams_X.pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  *pStd_E = SDI_VIDSTD_INVALID;
  if ((static_cast<uint32_t>(*mGstsParams_X.pStatus_X) & mGstsParams_X.ReferencePresentMask_UL) == 0)
    return DRV_STS_SUCCESS;
  uint32_t Format_UL = 0;
  // The controller is asked only once the status register shows a reference. The low 16 bits of
  // its answer are the format code that gets converted; the upper half is dropped.
  uint32_t Status_UL = mScp_X.GetInputFormat(&Format_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  *pStd_E = LMH2SDI_VideoStd(Format_UL & 0xFFFF);
  return DRV_STS_SUCCESS;
}

// These boards keep no user configuration, so both calls refuse, and this one leaves the caller's
// outputs untouched.
uint32_t CGenlockByRegisterDrvIF::IGenlockDrvIF_GenlockGetUserConfig(GENLOCK_CLOCK_DIVISOR *, GENLOCK_CLOCK_SOURCE *,
                                                                     SDI_VIDEOSTD *, uint32_t *) {
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}

uint32_t CGenlockByRegisterDrvIF::IGenlockDrvIF_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR, GENLOCK_CLOCK_SOURCE,
                                                                     SDI_VIDEOSTD, uint32_t) {
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}

} // namespace Genlock_NS
