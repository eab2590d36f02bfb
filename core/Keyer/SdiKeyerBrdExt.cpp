/*
 * Compares the timing of an SDI input against the genlock reference with the lead the keyer needs,
 * and sets a status bit when it falls outside a window one line long. Genlock source, phase and
 * input status are read in that order through the SDI board; once the phase is settled, an absent
 * signal or unknown standard ends the check without a flag. The DV variant only looks for its
 * extension in the board's map.
 */
#include "core/Keyer/SdiKeyerBrdExt.h"

#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Keyer/KeyerBrd.h"
#include "core/Sdi/SdiBrdExt.h"

namespace {
// Samples between the genlock pulse and the start of the keyer's window.
constexpr int64_t KEYER_REFERENCE_SAMPLES = 110;
constexpr uint32_t KEYER_LATE_INPUT = 0x10;
constexpr uint32_t BRDEXT_ID_DV_EXT = 0x10000000;
} // namespace

// The board object may implement the keyer interface itself; otherwise the board is asked for one.
// DetectChnSts tests the result for null.
CKeyerBrd *CSdiKeyerBrdExt::GetKeyerBrd() const {
  CKeyerBrd *pKeyer = dynamic_cast<CKeyerBrd *>(mpBoard);
  return pKeyer ? pKeyer : mpBoard->GetKeyerBrd();
}

uint32_t CSdiKeyerBrdExt::DetectChnSts(int Rx_i, uint32_t Index_UL, uint32_t *pStatus_UL) {
  auto It = mpBoard->GetBrdExtMap().find(BRDEXT_ID_SDI);
  CSdiBrdExt *pSdi = It == mpBoard->GetBrdExtMap().end() ? nullptr : dynamic_cast<CSdiBrdExt *>(It->second);
  if (!pSdi)
    return ZEPERR_OPERATIONFAILED;
  if (!Rx_i)
    return ZEPERR_NOERROR;
  ISdiBrd *pSdiBrd = pSdi->GetSdiBrd();
  CKeyerBrd *pKeyer = GetKeyerBrd();
  if (!pSdiBrd || !pKeyer || !pStatus_UL)
    return ZEPERR_BADARG;
  uint32_t Source_UL = 0;
  if (uint32_t Error_UL = pSdiBrd->SDI_GetGnlkSrc(&Source_UL, 0))
    return Error_UL;
  uint32_t Phase_UL = 0;
  if (!IsLocalGenlockSource(Source_UL)) {
    // These three errors mean no usable phase, so the input is flagged and the call still
    // succeeds.
    uint32_t Error_UL = pSdiBrd->SDI_RxGetPhase(GnlkSrc2SdiRef(Source_UL), Index_UL, &Phase_UL);
    if (Error_UL == ZEPERR_BADINPUTSIGNAL || Error_UL == ZEPERR_BADREFERENCESIGNAL ||
        Error_UL == ZEPERR_INCOMPATIBLESYSTEM) {
      *pStatus_UL |= KEYER_LATE_INPUT;
      return ZEPERR_NOERROR;
    }
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  SDI_RX_STATUS Status_X;
  if (uint32_t Error_UL = pSdiBrd->SDI_RxGetStatus(Index_UL, &Status_X))
    return Error_UL;
  if (!Status_X.Present_B)
    return ZEPERR_NOERROR;
  const SDI_VIDEOSTD_CHARACTERISTICS *pStd = GetVideoStdCharacteristic(Status_X.VideoStd_E, 0, 0);
  if (!pStd)
    return ZEPERR_NOERROR;
  int64_t Samples_LL = pStd->TotalSamples;
  int64_t Frame_LL = Samples_LL * pStd->TotalLines;
  if (Frame_LL == 0)
    return ZEPERR_NOERROR;
  // The offset is wrapped into one frame. With 2200 x 1125 = 2475000 samples, offset 0 and phase
  // 200, 0 + 110 - 200 = -90 becomes 2474910.
  int64_t Offset_LL = (static_cast<int64_t>(pSdi->GetGnlkOff(0)) + KEYER_REFERENCE_SAMPLES - Phase_UL) % Frame_LL;
  if (Offset_LL < 0)
    Offset_LL += Frame_LL;
  int64_t Lead_LL = pKeyer->KEYER_GetRxMinLead(GetSampleRate(Status_X.VideoStd_E));
  if (Offset_LL < Lead_LL || Offset_LL > Lead_LL + Samples_LL)
    *pStatus_UL |= KEYER_LATE_INPUT;
  return ZEPERR_NOERROR;
}

uint32_t CDvKeyerBrdExt::DetectChnSts(int, uint32_t, uint32_t *) {
  return mpBoard->GetBrdExtMap().count(BRDEXT_ID_DV_EXT) ? ZEPERR_NOERROR : ZEPERR_OPERATIONFAILED;
}
