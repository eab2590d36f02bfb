// Delayed start, TX timing offsets and register access of a QuarlF board.
// Each device keeps its own start-time machinery: a start time is aligned on
// every device's frame grid and reaches the device that serves each
// frame-accurate output; a TX offset goes to the device that serves the
// output's channels; register access names a device by its index.

#include "core/Boards/QuarlF/QuarlFBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Components/DelayedStreamStarterComponent.h"
#include "core/Components/IGenlockComponent.h"
#include "core/Sdi/SdiBrdExt.h"

#include <vector>

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

// ---- Delayed start -----------------------------------------------------------------------------

void CQuarlFBoard::CreateDelayedStreamStarters() {
  IClockReconstructionComponent *pClock_X = GetClockReconstructionComponent();
  if (!SupportsFrameAccuracyType(FRAME_ACCURACY_DELAYED_START) || pClock_X == nullptr)
    return;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL)
    InsertComponent<IDelayedStreamStarterComponent>(
        std::make_unique<CDelayedStreamStarterComponent>(
            *this, *pClock_X, &CBoard::GetDelayedStreamStarterInterruptPeriod, GetDrvIFByIndex(Index_UL)),
        Index_UL);
}

uint32_t CQuarlFBoard::GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL) {
  auto *pExt_X = dynamic_cast<CSdiBrdExt *>(GetBrdExt(BRDEXT_ID));
  return pExt_X ? pExt_X->GetGenlockInterruptPeriod(pPeriod_ULL) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}

// Every device aligns the time on its own grid in turn; the time the last
// one aligned stays stored.
uint32_t CQuarlFBoard::SetStartTime(int64_t StartTime_LL) {
  ZEP_OPERATION;
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL) {
    IDelayedStreamStarterComponent *pStarter_X = GetComponentMap().Find<IDelayedStreamStarterComponent>(Index_UL);
    if (pStarter_X == nullptr) {
      ZEP_ERROR("No delayed stream starter on DrvIF %d", static_cast<int>(Index_UL));
      return ZEPERR_INVALIDHANDLE;
    }
    int64_t Corrected_LL = StartTime_LL;
    if (uint32_t Status_UL = pStarter_X->CorrectStartTime(StartTime_LL, &Corrected_LL))
      return Map(Status_UL);
    if (uint32_t Error_UL = SetDelayedStartTime(Corrected_LL))
      return Error_UL;
    if (uint32_t Error_UL = SendDelayedStartTime())
      return Error_UL;
  }
  return ZEPERR_NOERROR;
}

IDelayedStreamStarterComponent *CQuarlFBoard::DelayedStarterOfTx(uint32_t Tx_UL, uint32_t *pLocalTx_UL) {
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(0, Tx_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return nullptr;
  *pLocalTx_UL = Local_UB;
  return GetComponentMap().Find<IDelayedStreamStarterComponent>(pDrvIF_X->GetDeviceSlot());
}

// A TX channel's driver properties are those of its device, at its index
// there.
uint32_t CQuarlFBoard::DrvIFTxIdx(uint32_t Tx_UL) {
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  return GetDrvIF(0, Tx_UL, &Local_UB) != nullptr ? Local_UB : Tx_UL;
}

// ---- TX offset -----------------------------------------------------------------------------------

uint32_t CQuarlFBoard::SDI_SetTxOffset(uint32_t Channel_UL, const SDI_TX_OFFSET_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(0, Channel_UL, &Local_UB);
  if (pDrvIF_X == nullptr || pParam_X->VideoStd_E >= NB_ZEP_VIDEOSTANDARDS) {
    ZEP_ERROR("Invalid TX channel or video standard (%u, %u)", Channel_UL, pParam_X->VideoStd_E);
    return ZEPERR_BADARG;
  }
  const uint32_t Interface_UL = pParam_X->Interface_E;
  const bool Map1_B = IsHDDualMap1(Interface_UL, pParam_X->VideoStd_E);
  const SDI_VIDEOSTD_CHARACTERISTICS &Row_X =
      *SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(pParam_X->VideoStd_E, ZEP_CLOCKDIV_1), Map1_B ? 1 : 0);
  const uint32_t Rate_UL = Row_X.SampleRate_E;
  const uint32_t Links_UL = GetNbPhysicalLink(pParam_X->StreamType_E, Interface_UL);
  const uint32_t DualOffset_UL = SDI_GetDualInterfaceChannelOffset(Interface_UL, 1);
  if (auto *pGenlock_X = GetComponentMap().Find<IGenlockComponent>(pDrvIF_X->GetDeviceSlot())) {
    const uint32_t Step_UL = DualOffset_UL == 0 || Map1_B ? 1 : DualOffset_UL;
    // The component writes one offset word per link, the channel in the
    // word's top bits: a link past the device's channels would write
    // another channel's word, or the latch.
    if (Links_UL == 0 || Local_UB + uint64_t{Links_UL - 1} * Step_UL >= pDrvIF_X->GetDeviceInfo().NbPhysicalTx_UB) {
      ZEP_ERROR("TX offset links (%u from channel %u) beyond the device's channels", Links_UL, Local_UB);
      return ZEPERR_BADARG;
    }
    const uint32_t Sample_UL =
        Is6GOr12GInterface(Interface_UL) ? (Is6GInterface(Interface_UL) ? 3u : 4u) : Rate_UL;
    return Map(pGenlock_X->SetTxOffset(Local_UB, Links_UL, Step_UL, pParam_X->TxOffset_UL,
                                       static_cast<SDI_SAMPLE_RATE>(Sample_UL), Map1_B ? 1 : 0,
                                       Is3GLevelBInterface(Interface_UL) ? 1 : 0));
  }
  // The offset counts samples of the output; the timing generator counts
  // them in the master timing standard, within one of its frames. Without a
  // master standard the output's own is the reference.
  const uint32_t Mtg_UL = mpShared_X != nullptr ? mpShared_X->pMtgVidStd_UL[0] : 0xFFFFFFFF;
  const SDI_VIDEOSTD_CHARACTERISTICS &Ref_X =
      Mtg_UL != 0xFFFFFFFF ? *SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(Mtg_UL), 0) : Row_X;
  int64_t Phase_LL = pParam_X->TxOffset_UL;
  if (Rate_UL <= 4)
    Phase_LL -= GetTxDelay(Rate_UL);
  Phase_LL = ConvertPhase(static_cast<int>(Phase_LL), static_cast<SDI_SAMPLE_RATE>(Rate_UL),
                          static_cast<SDI_SAMPLE_RATE>(Ref_X.SampleRate_E), Ref_X.Clock1001_B ? 1 : 0);
  const int64_t Raster_LL = int64_t{Ref_X.TotalSamples} * Ref_X.TotalLines;
  if (Raster_LL > 0)
    Phase_LL = (Phase_LL % Raster_LL + Raster_LL) % Raster_LL;
  // The channels of every link, all checked before the first write.
  uint32_t L_UL = Links_UL;
  if (Is6GOr12GInterface(Interface_UL))
    L_UL *= SDI_Get6Gor12GTransportMode(Interface_UL) & 0xFF;
  if (L_UL == 0) {
    ZEP_ERROR("No link to offset for interface %u", Interface_UL);
    return ZEPERR_BADARG;
  }
  uint32_t Wrap_UL = L_UL;
  if ((IsDualInterface(Interface_UL) && Is6GOr12GInterface(Interface_UL)) || Interface_UL == 14 || Interface_UL == 15)
    Wrap_UL = L_UL / 2;
  if (Wrap_UL == 0)
    Wrap_UL = 1;
  const uint32_t Step_UL = GetCoupledSpacing(pParam_X->StreamType_E) == 4 ? 4 : DualOffset_UL == 0 ? 1 : DualOffset_UL;
  std::vector<uint32_t> Channels;
  for (uint32_t c = Local_UB, k = 0; k < L_UL; ++k) {
    if (c >= pDrvIF_X->GetDeviceInfo().NbPhysicalTx_UB) {
      ZEP_ERROR("TX offset link %u on channel %u beyond the device's channels", k, c);
      return ZEPERR_BADARG;
    }
    Channels.push_back(c);
    if (DualOffset_UL == 4) {
      ++c;
      if (c % Wrap_UL == 0)
        c = Local_UB + 4u;
    } else {
      c += Step_UL;
    }
  }
  uint32_t Mask_UL = 0;
  for (uint32_t c : Channels)
    if (uint32_t Status_UL = pDrvIF_X->Channel_SdiTx_Offset(c, static_cast<uint32_t>(Phase_LL), &Mask_UL))
      return Map(Status_UL);
  return Map(pDrvIF_X->Channel_SdiTx_Offset_Latch(Mask_UL));
}

// ---- Register access -----------------------------------------------------------------------------

CSkelDrvIF *CQuarlFBoard::RegisterDrvIF(uint32_t DrvIF_UL) {
  return DrvIF_UL < GetNbDrvIF() ? GetDrvIFByIndex(DrvIF_UL) : nullptr;
}

void CQuarlFBoard::StartLowLevelAccessesRecording() {
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL)
    if (CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL))
      pDrvIF_X->SetLowLevelAccessesRecording(1);
}

void CQuarlFBoard::StopLowLevelAccessesRecording() {
  for (uint32_t Index_UL = 0; Index_UL < GetNbDrvIF(); ++Index_UL)
    if (CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Index_UL))
      pDrvIF_X->SetLowLevelAccessesRecording(0);
}
