/*
 * Translates between the public DV values and those of the core and the driver, for color
 * matrices, mode reads and channel status records. CscMatrix serves both directions and finds out
 * itself whether a conversion is needed, while FillTxCscMatrix relies on the enable flag already
 * in the record. Results go out through the caller's pointers, and nothing is kept between calls.
 */
#include "core/Boards/Common/DvHelpers.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "core/Board/Board.h"
#include "core/Dv/DvConversions.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace DvConversions_NS;

namespace DvHelpers_NS {

uint32_t CscMatrix(bool Input_B, uint32_t ColorSpace_UL, uint32_t Packing_UL, bool Wide_B, bool *pEnable_B,
                   _CORE_CSC_MATRIX *pMatrix_X) {
  const _CORE_COLOR_SPACE Space_E = Core_DataFormatToColorSpace(ZEP2CORE_BufferPacking(Packing_UL));
  const _CORE_COLOR_ENCODING Encoding_E = static_cast<_CORE_COLOR_ENCODING>(ZEP2DVI_CS(ColorSpace_UL));
  int Enable_i = 0;
  if (Space_E == CORE_CS_UNKNOWN || !GetCscEnable(Encoding_E, Space_E, &Enable_i)) {
    ZEP_ERROR("Invalid color space (%08xh) for buffer packing (%08xh)", ColorSpace_UL, Packing_UL);
    return ZEPERR_BADARG;
  }
  *pEnable_B = Enable_i != 0;
  // pMatrix_X is left untouched here, so callers must look at *pEnable_B before using it, even on
  // success.
  if (!*pEnable_B)
    return ZEPERR_NOERROR;
  // The source comes first in both calls: encoding to buffer space on the way in, the reverse on
  // the way out. Wide_B stays next to the encoding it belongs to.
  const bool Filled_B = Input_B ? DV_FillCscMatrixIn(Encoding_E, Wide_B, Space_E, pMatrix_X)
                                : DV_FillCscMatrixOut(Space_E, Encoding_E, Wide_B, pMatrix_X);
  if (!Filled_B) {
    ZEP_ERROR("No color conversion for color space (%08xh) and buffer packing (%08xh)", ColorSpace_UL, Packing_UL);
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}

// A record with its conversion off counts as success and its matrix is not written. ColorSpace_UL
// is only cast, so it must already hold a core color space. An Hact of 1280 selects wide, 720 does
// not.
bool FillTxCscMatrix(const DV_TX_START_PARAM &Param_X, _DV_TX_CHANNEL_START_PARAM *pRecord_X) {
  return !pRecord_X->CscEnable_i ||
         DV_FillCscMatrixOut(static_cast<_CORE_COLOR_SPACE>(pRecord_X->ColorSpace_UL),
                             static_cast<_CORE_COLOR_ENCODING>(Param_X.CableColorEncoding_E),
                             Param_X.Timing_X.Hact > 1279, &pRecord_X->CscMatrix_X);
}

uint32_t DetectedMode(uint32_t Status_UL, const char *pCall_c, uint8_t Locked_UB, uint32_t Mode_UL, uint32_t *pMode_UL,
                      const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  // The read's status is tested before the lock flag, since a failed read says nothing about the
  // input. *pMode_UL is written only on success.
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

void FillDetectedDigitalInfo(const _DV_RX_GET_CHANNEL_STATUS &S_X, bool Interlaced_B,
                             DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  *pInfo_X = DV_RX_DETECTED_DIGITAL_INFO{};
  pInfo_X->RefreshRate_f = S_X.RefreshRate_UB;
  pInfo_X->Interlaced_B = Interlaced_B ? 1 : 0;
  pInfo_X->Width_UL = S_X.ActiveWidth_UW;
  pInfo_X->Height_UL = S_X.ActiveHeight_UW;
  pInfo_X->TotalWidth_UL = S_X.HorizontalTotal_UW;
  pInfo_X->TotalHeight_UL = S_X.VerticalTotal_UW;
  // Even entries are horizontal and odd ones vertical, blanking before sync width; pWords_UL below
  // puts the polarities in the same order.
  pInfo_X->pTiming_UL[0] = S_X.HorizontalBlanking_UW;
  pInfo_X->pTiming_UL[1] = S_X.VerticalBlanking_UW;
  pInfo_X->pTiming_UL[2] = S_X.HorizontalSyncWidth_UW;
  pInfo_X->pTiming_UL[3] = S_X.VerticalSyncWidth_UW;
  pInfo_X->BitsPerComponent_E = S_X.BitsPerComponent_E;
  pInfo_X->pWords_UL[0] = S_X.HorizontalPolarity_UL;
  pInfo_X->pWords_UL[1] = S_X.VerticalPolarity_UL;
  pInfo_X->Sampling_E = S_X.Sampling_E;
}

} // namespace DvHelpers_NS
