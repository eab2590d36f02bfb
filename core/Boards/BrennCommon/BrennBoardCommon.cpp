/*
 * Reads a Brenn board's registers and identification, writes its FPGA image and turns driver
 * statuses into library error codes, all on a driver interface the caller passes in.
 * StoreMicrocodeVersion and AcknowledgeReset take a reference because ResetBoard in the header has
 * already tested the pointer and runs them before and after the platform's step. The functions
 * that take a pointer test it themselves, and their results for null differ. No state is kept
 * between calls.
 */
#include "core/Boards/BrennCommon/BrennBoardCommon.h"

#include "core/Boards/Common/FwProgressRelay.h"
#include "core/FwUpgrade/FwUpgradeCallbackWrapper.h"
#include "Repository/Dbg/DbgMask.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace BrennBoard_NS {

namespace {

constexpr uint32_t BAR1 = 1;

uint32_t Map(uint32_t Status_UL) { return CBoard::DrvSts2ZEPErr(Status_UL); }

} // namespace

// The bit is shifted down to position 0 and masked, so the result is 0 or 1: a word of 0x28 with
// Bit_UL 3 gives 5, then 1. Bit_UL must stay below 32, the width of the word.
uint32_t Feature(const CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, WORD Word_E, uint32_t Bit_UL) {
  if (pDrvIF_X == nullptr)
    return 0;
  const CBrennDrvIF_NS::BOARD_INFO &Info_X = *pDrvIF_X->Board_GetInfo();
  return ((Word_E == mA ? Info_X.BoardCapabilities_UL : Info_X.SdiCapabilities_UL) >> Bit_UL) & 1;
}

uint32_t StoreMicrocodeVersion(CBrennDrvIF_NS::CBrennDrvIF &DrvIF_X, BOARD_SHAREDINFO *pShared_X) {
  uint32_t Version_UL = 0;
  if (uint32_t Status_UL = DrvIF_X.GetIBoardIdentification()->IBoardIdentification_GetMicrocodeVersion(&Version_UL))
    return Map(Status_UL);
  // Without a shared block the version is dropped and the call still succeeds; after a failed read
  // the block keeps its old value.
  if (pShared_X)
    pShared_X->ScpMicrocodeVersion_UL = Version_UL;
  return ZEPERR_NOERROR;
}

void AcknowledgeReset(CBrennDrvIF_NS::CBrennDrvIF &DrvIF_X) {
  uint32_t Value_UL = 0;
  DrvIF_X.Register_Get(BAR1, 8, &Value_UL);
  DrvIF_X.Register_Set(BAR1, 24, Value_UL);
  DrvIF_X.Register_Get(BAR1, 160, &Value_UL);
  DrvIF_X.Register_Set(BAR1, 160, Value_UL);
}

uint32_t FirmwareUpgrade(CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                         void (*pProgress)(uint32_t)) {
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  FwUpgradeCallbackWrapper Wrapper_X(pProgress);
  CFwProgressRelay Progress_X(Wrapper_X);
  if (Type_UL != 0)
    return Map(DRV_STS_NOT_IMPLEMENTED_YET);
  uint32_t Status_UL = pDrvIF_X->Board_FpgaFirmwareUpgrade(1, pImage_UB, Size_UL, &Progress_X);
  // The board is marked only once the image is written. The status of the marking replaces that of
  // the write, so an error here can also follow a completed write.
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = pDrvIF_X->SetBoardState(CBoard::BOARD_STATE_NEEDS_RESTART);
  return Map(Status_UL);
}

uint32_t ReadDipSwitch(CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, uint32_t *pAddress_UL) {
  if (pAddress_UL == nullptr)
    return ZEPERR_BADARG;
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  *pAddress_UL = pDrvIF_X->GetDIPSwitchValue();
  return ZEPERR_NOERROR;
}

uint32_t ReadBusType(CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, uint32_t *pBusType_UL) {
  if (pBusType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Value_UL = 0;
  // Without a driver interface a status word of 0 is decoded and the call succeeds, unlike
  // ReadDipSwitch, which returns ZEPERR_INCOHERENTLIBSTATE.
  if (pDrvIF_X)
    pDrvIF_X->Register_Get(BAR1, 0, &Value_UL);
  *pBusType_UL = CBrennDrvIF_NS::CBrennDrvIF::BusTypeOfStatus(Value_UL);
  return ZEPERR_NOERROR;
}

uint32_t ReadSerialNb(CBrennDrvIF_NS::CBrennDrvIF *pDrvIF_X, uint32_t *pSerial_UL) {
  // Success does not prove that a number was read: without a driver interface *pSerial_UL keeps
  // what the caller put there.
  if (pSerial_UL == nullptr || pDrvIF_X == nullptr)
    return ZEPERR_NOERROR;
  return Map(pDrvIF_X->IBoardIdentification_GetSSN(pSerial_UL));
}

uint32_t NoRelay(const char *pText_c, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  DBG_INFO("%s", pText_c);
  return ZEPERR_INVALIDPROPERTY;
}

uint32_t ReadArmMicrocodeVersion(uint32_t *pVersion_UL) {
  if (pVersion_UL)
    *pVersion_UL = 0xFFFFFFFF;
  return ZEPERR_NOTFOUND;
}

} // namespace BrennBoard_NS
