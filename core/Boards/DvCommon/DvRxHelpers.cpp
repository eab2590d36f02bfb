/*
 * Translates public constants and raw receiver answers into the values a DV receive board hands
 * on. The functions share no state and do not call each other. Output pointers are written
 * unchecked, so callers must pass valid ones.
 */
#include "core/Boards/DvCommon/DvRxHelpers.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "core/Board/Board.h"
#include "core/Dv/DvConversions.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace DvConversions_NS;

namespace DvRxHelpers_NS {

uint32_t CscSetup(uint32_t ColorSpace_UL, uint32_t Packing_UL, _CORE_COLOR_SPACE *pSpace_E,
                  _CORE_COLOR_ENCODING *pEncoding_E, bool *pEnable_B) {
  *pSpace_E = Core_DataFormatToColorSpace(ZEP2CORE_BufferPacking(Packing_UL));
  *pEncoding_E = static_cast<_CORE_COLOR_ENCODING>(ZEP2DVI_CS(ColorSpace_UL));
  int Enable_i = 0;
  // The unknown space is tested first, so GetCscEnable is not asked about it. On either refusal
  // *pEnable_B keeps its old value, although space and encoding are already written.
  if (*pSpace_E == CORE_CS_UNKNOWN || !GetCscEnable(*pEncoding_E, *pSpace_E, &Enable_i))
    return ZEPERR_BADARG;
  *pEnable_B = Enable_i != 0;
  return ZEPERR_NOERROR;
}

uint32_t DetectedMode(uint32_t Status_UL, const char *pCall_c, uint8_t Locked_UB, uint32_t Mode_UL, uint32_t *pMode_UL) {
  // The driver status comes before the lock flag, so a failed read is reported as such and not as
  // a missing signal.
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", pCall_c, Status_UL);
    return CBoard::DrvSts2ZEPErr(Status_UL);
  }
  if (!Locked_UB) {
    DBG_INFO("Bad input signal");
    return ZEPERR_BADINPUTSIGNAL;
  }
  *pMode_UL = DVI2ZEP_DviMode(Mode_UL);
  return ZEPERR_NOERROR;
}

void FillDetectedDigitalInfo(const _DV_RX_GET_CHANNEL_STATUS &S_X, uint32_t InterlacedBit_UL,
                             DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  *pInfo_X = DV_RX_DETECTED_DIGITAL_INFO{};
  pInfo_X->RefreshRate_f = S_X.RefreshRate_UB;
  // InterlacedBit_UL is a bit position, not a mask: with 2, a scan byte of 0x04 gives 1.
  pInfo_X->Interlaced_B = (S_X.ScanFlags_UB >> InterlacedBit_UL) & 1;
  pInfo_X->Width_UL = S_X.ActiveWidth_UW;
  pInfo_X->Height_UL = S_X.ActiveHeight_UW;
  pInfo_X->TotalWidth_UL = S_X.HorizontalTotal_UW;
  pInfo_X->TotalHeight_UL = S_X.VerticalTotal_UW;
  pInfo_X->pTiming_UL[0] = S_X.HorizontalBlanking_UW;
  pInfo_X->pTiming_UL[1] = S_X.VerticalBlanking_UW;
  pInfo_X->pTiming_UL[2] = S_X.HorizontalSyncWidth_UW;
  pInfo_X->pTiming_UL[3] = S_X.VerticalSyncWidth_UW;
  pInfo_X->BitsPerComponent_E = S_X.BitsPerComponent_E;
  pInfo_X->pWords_UL[0] = S_X.HorizontalPolarity_UL;
  pInfo_X->pWords_UL[1] = S_X.VerticalPolarity_UL;
  pInfo_X->Sampling_E = S_X.Sampling_E;
}

} // namespace DvRxHelpers_NS
