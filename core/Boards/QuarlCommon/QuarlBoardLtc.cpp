/*
 * Answers LTC and companion-card queries through the board's driver interface and turns driver
 * statuses into public errors. The timecode path asks the driver for lock, rate and word, then has
 * the shared LTC decoder fill the result.
 */
#include "core/Boards/QuarlCommon/QuarlBoardLtc.h"

#include "core/Board/Board.h"
#include "core/Boards/QuarlCommon/LtcTimeCode.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

uint32_t QuarlBoardGetTimeCode(CQuarlDrvIF_NS::CQuarlDrvIF &DrvIF_X, uint32_t Source_UL, int32_t *pLocked_i,
                               float *pRate_f, ZEP_TIMECODE *pTimeCode_X) {
  if (pLocked_i == nullptr || pRate_f == nullptr || pTimeCode_X == nullptr || Source_UL > 1)
    return CBoard::DrvSts2ZEPErr(DRV_STS_BAD_ARG);
  uint64_t Ltc_ULL = 0;
  const uint32_t Status_UL = DrvIF_X.Board_GetTimeCode(pLocked_i, pRate_f, &Ltc_ULL);
  if (Status_UL != DRV_STS_SUCCESS)
    return CBoard::DrvSts2ZEPErr(Status_UL);
  // Without lock the timecode is left unwritten, though the driver call was already given the
  // caller's lock and rate variables.
  if (*pLocked_i == 0)
    return ZEPERR_LTCSOURCEUNLOCKED;
  return CBoard::DrvSts2ZEPErr(LtcSignalToTimeCode(*pRate_f, pTimeCode_X, LtcWordToParams(Ltc_ULL)));
}

uint32_t QuarlBoardDetectCompanionCard(CQuarlDrvIF_NS::CQuarlDrvIF &DrvIF_X, uint32_t Type_UL, int *pPresent_i) {
  int32_t Present_i = 0;
  const uint32_t Status_UL =
      DrvIF_X.Board_DetectCompanionCard(ZEP2DRV_CompanionCardType(Type_UL), pPresent_i ? &Present_i : nullptr);
  if (Status_UL == DRV_STS_SUCCESS)
    *pPresent_i = Present_i;
  return CBoard::DrvSts2ZEPErr(Status_UL);
}
