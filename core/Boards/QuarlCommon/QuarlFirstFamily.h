#pragma once
// What the first family's board classes (QuarlA, QuarlC, QuarlK, QuarlE) run
// the same way on their driver interface, whatever its type: the firmware
// update with its progress relay and the temperature read. No state; the
// caller holds no lock.

#include "core/Board/Board.h"
#include "core/FwUpgrade/FwUpgradeCallbackWrapper.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Repository/DrvIF/Misc/SpecificNotifyFunctor.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>

namespace QuarlFirstFamily_NS {

// Forwards the progress of a firmware update to the caller's callback, carried
// by its wrapper for the duration of the update.
class CFwProgress : public INotifyProgressFunctor {
public:
  explicit CFwProgress(void (*pProgress)(uint32_t)) : mWrapper_X(pProgress) {}
  void operator()(uint32_t Percent_UL) override { mWrapper_X.TransmitFwUpgradeProgress(Percent_UL); }

private:
  FwUpgradeCallbackWrapper mWrapper_X;
};

// The driver interface's own firmware writes answer a status of their own
// when the firmware-upgrade mutex cannot be taken: a failure with its text.
inline uint32_t UpgradeLockStatus(uint32_t Status_UL, const char *pCaller_c = __builtin_FUNCTION()) {
  ZEP_REPORT_AS(pCaller_c);
  if (Status_UL != CQuarlDrvIF_NS::CQuarlDrvIF::FW_UPGRADE_LOCK_NOT_TAKEN)
    return Status_UL;
  ZEP_ERROR("Failed to acquire firmware upgrade lock");
  return SkelDrvProtocol_NS::DRV_STS_FAILED;
}

// A firmware update: type 0 writes PROM 1 and marks the board for a
// restart on success; type 1, where the board has an ARM co-processor
// (Arm_B), loads its microcode between progress 0 and 100; any other type is
// not implemented. Answers the mapped driver status.
template <class TDrvIF>
uint32_t FirmwareUpgrade(TDrvIF *pDrvIF_X, uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                         void (*pProgress)(uint32_t), bool Arm_B, const char *pCaller_c = __builtin_FUNCTION()) {
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  FwUpgradeCallbackWrapper Wrapper_X(pProgress);
  TSpecificNotifyProgressFunctor<FwUpgradeCallbackWrapper> Progress_X(Wrapper_X,
                                                                      &FwUpgradeCallbackWrapper::TransmitFwUpgradeProgress);
  uint32_t Status_UL = SkelDrvProtocol_NS::DRV_STS_NOT_IMPLEMENTED_YET;
  if (Type_UL == 0) {
    Status_UL = UpgradeLockStatus(pDrvIF_X->Board_FWPROMUpdate(1, pImage_UB, Size_UL, 0, &Progress_X), pCaller_c);
    if (Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      pDrvIF_X->SetBoardState(CBoard::BOARD_STATE_NEEDS_RESTART);
  } else if (Type_UL == 1 && Arm_B) {
    Progress_X(0);
    Status_UL = UpgradeLockStatus(pDrvIF_X->Board_ARMUpgrade(pImage_UB, Size_UL), pCaller_c);
    Progress_X(100);
  }
  return CBoard::DrvSts2ZEPErr(Status_UL);
}

// The board temperature in degrees Celsius; a null out pointer reads and
// writes nothing back, a failing read leaves it unwritten.
template <class TDrvIF> uint32_t ReadTemperature(TDrvIF *pDrvIF_X, uint32_t *pValue_UL) {
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Celsius_UL = 0;
  const uint32_t Status_UL = pDrvIF_X->Board_GetTemperature(&Celsius_UL);
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS)
    return CBoard::DrvSts2ZEPErr(Status_UL);
  if (pValue_UL != nullptr)
    *pValue_UL = Celsius_UL;
  return ZEPERR_NOERROR;
}

} // namespace QuarlFirstFamily_NS
