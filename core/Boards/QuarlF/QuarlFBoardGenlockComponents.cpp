// Genlock of the QuarlF models whose devices carry genlock components (94,
// 97 and 100), the detection of the genlock reference on every model, and
// the black-burst output. On a two-device board the device holding the
// reference input locks to it and the other device follows.

#include "core/Boards/QuarlF/QuarlFBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Components/GenlockComponent.h"
#include "core/Components/OutBlackburstComponent.h"

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// The highest public standard number accepted by SetGnlkVidStdByComponents; the number itself is
// still valid.
constexpr uint32_t LAST_PUBLIC_STANDARD = 54;
// The start value for detection on the registers: if it is still there after the driver call, no
// reference standard was recognised.
constexpr uint32_t NO_STANDARD = 0xFFFFFFFF;
constexpr uint32_t BLACKBURST_SOURCE_GENLOCK = 3;
// Global command word bit enabling the genlock tick interrupt.
constexpr uint32_t GENLOCK_TICK_ENABLE = 0x2000000;

// The public source of a device-local RX channel.
uint32_t RxSourceOfLocal(uint32_t Local_UL) {
  // The source values of the RX inputs do not form one run, so the channel is placed in one of
  // three ranges, each counted from its own first source. Local channel 5 gives ZEP_GENLOCK_RX2 +
  // 3.
  if (Local_UL <= 1)
    return ZEP_GENLOCK_RX0 + Local_UL;
  if (Local_UL <= 7)
    return ZEP_GENLOCK_RX2 + (Local_UL - 2);
  return ZEP_GENLOCK_RX8 + (Local_UL - 8);
}

// Sources every device of a two-device board follows.
bool SharedSource(uint32_t Source_UL) {
  // These sources need no RX input of a particular device, so each device can be given the same
  // source value. GetGenlockComponents returns an empty list on a two-device board for a source
  // that is neither an RX input nor in this set.
  return Source_UL == ZEP_GENLOCK_LOCAL || Source_UL == ZEP_GENLOCK_BB0 || Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE ||
         Source_UL == ZEP_GENLOCK_MULTICARD_SYNC ||
         Source_UL == ZEP_GENLOCK_MULTICARD_SYNC_ORIGINALLY_FED_FROM_BLACKBURST_INPUT;
}

} // namespace

// ---- Components
// ---------------------------------------------------------------------------------------

namespace {
// A pulse-offset table of the board, as the genlock components take it.
const CGenlockComponent::PulseOffsetTable &
ComponentPulseOffsets(const int32_t (&Offsets_i)[QUARL_PULSE_OFFSET_STANDARDS][2]) {
  static_assert(CGenlockComponent::NB_PULSE_STANDARDS == QUARL_PULSE_OFFSET_STANDARDS, "pulse-offset rows");
  // Both converted tables are function-local statics, built on the first call and kept until the
  // program ends, so the returned reference stays valid for the components that receive it.
  static const CGenlockComponent::PulseOffsetTable DMA_MODELS =
      CGenlockComponent::PulseOffsetsOf(GL_QuarlF_T4B_ppV_PulseOffset_i);
  static const CGenlockComponent::PulseOffsetTable OTHER_MODELS =
      CGenlockComponent::PulseOffsetsOf(GL_Quarl_ppV_PulseOffset_i);
  // The choice compares addresses, not contents. A copy of the board's own table would be taken
  // for the other one, so callers must pass the reference from GetOffsetTable.
  return &Offsets_i == &GL_QuarlF_T4B_ppV_PulseOffset_i ? DMA_MODELS : OTHER_MODELS;
}
} // namespace

// Fills the component map for each device. The black-burst output and the event tracker use the
// device number as key; the genlock components use device plus circuit. One pulse table, chosen by
// the first device's model, serves the whole board.
void CQuarlFBoard::CreateReferenceComponents() {
  if (!mpDrvIF_X)
    return;
  const CGenlockComponent::PulseOffsetTable &Table_X = ComponentPulseOffsets(GetOffsetTable());
  for (uint32_t j = 0; j < GetNbDrvIF(); ++j) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(j);
    if (OutBlackburst_NS::COutBlackburstDrvIF *pOut_X = pDrvIF_X->GetIOutBlackburstDrvIF())
      InsertComponent<IOutBlackburstComponent>(std::make_unique<COutBlackburstComponent>(*pOut_X), j);
    // Each device counts the users of its own genlock tick interrupt, under
    // the event-user lock named after the device's own driver index.
    uint32_t DriverIndex_UL = 0;
    pDrvIF_X->DriverProperty_GetValue(DRVPROP_BOARD_INDEX, &DriverIndex_UL);
    InsertComponent<IEventUserTrackerComponent>(
        std::make_unique<EventUserTrackerComponent>(*pDrvIF_X, 0, GENLOCK_TICK_ENABLE, DriverIndex_UL,
                                                    GetDriverName()),
        j);
    Genlock_NS::CGenlockBySCPDrvIF *pGenlock_X = pDrvIF_X->GetIGenlockDrvIF();
    // Placed after the other two components, so that a device without genlock components still
    // gets its black-burst output and its tracker. Such a board then gets empty lists from
    // GetGenlockComponents and runs on the registers.
    if (pGenlock_X == nullptr || !CQuarlFDrvIF::UpgradesAlwaysByDma(pDrvIF_X->GetDeviceInfo().BoardModel_UL))
      continue;
    // Under j + g: on a two-device board device 1's circuit 0 takes the key
    // of device 0's circuit 1.
    for (uint32_t g = 0; g < NumberOfGenlock(); ++g)
      InsertComponent<IGenlockComponent>(
          std::make_unique<CGenlockComponent>(
              g, *this, *this, *pGenlock_X,
              [](SDI_SAMPLE_RATE Rate_E) { return static_cast<int32_t>(GetRxDelay(static_cast<uint32_t>(Rate_E))); },
              [](SDI_SAMPLE_RATE Rate_E) { return static_cast<int32_t>(GetTxDelay(static_cast<uint32_t>(Rate_E))); },
              Table_X),
          j + g);
  }
}

// The meaning of the key depends on the board: callers pass the circuit on a one-device board and
// the device number on a two-device board. They test the result for null, which is how boards
// without genlock components are recognised.
IGenlockComponent *CQuarlFBoard::GenlockComponentOfDevice(uint32_t Slot_UL) {
  return GetComponentMap().Find<IGenlockComponent>(Slot_UL);
}

// Decides which components an operation reaches and the source each of them sees. On a one-device
// board it is the circuit's own component with the source unchanged. With more devices Index_UL
// plays no part and the source alone decides.
CQuarlFBoard::GENLOCK_COMPONENTS CQuarlFBoard::GetGenlockComponents(uint32_t Source_UL, uint32_t Index_UL) {
  GENLOCK_COMPONENTS List_X;
  if (GetNbDrvIF() == 1) {
    if (IGenlockComponent *pComponent_X = GenlockComponentOfDevice(Index_UL))
      List_X.Active.emplace_back(pComponent_X, Source_UL);
    return List_X;
  }
  const int32_t Rx_i = GenlockSourceRxChannel(Source_UL);
  if (Rx_i >= 0) {
    uint8_t Local_UB = NO_LOCAL_CHANNEL;
    // The board channel is translated to the device that holds the input and to the channel's
    // number there. If board channel 9 is channel 1 of device 1, device 1 becomes active with
    // ZEP_GENLOCK_RX1 and device 0 becomes idle.
    CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, static_cast<uint32_t>(Rx_i), &Local_UB);
    const uint32_t Slot_UL = pDrvIF_X == GetDrvIFByIndex(1) ? 1 : 0;
    IGenlockComponent *pHolder_X = pDrvIF_X != nullptr ? GenlockComponentOfDevice(Slot_UL) : nullptr;
    IGenlockComponent *pOther_X = GenlockComponentOfDevice(1 - Slot_UL);
    if (pHolder_X != nullptr)
      List_X.Active.emplace_back(pHolder_X, RxSourceOfLocal(Local_UB));
    // The other device is listed as idle only next to an active holder. If the holder has no
    // component the list stays empty, and callers turn to the registers.
    if (pHolder_X != nullptr && pOther_X != nullptr)
      List_X.Idle.push_back(pOther_X);
    return List_X;
  }
  // A shared source makes both devices active with the same source value, so none is idle.
  if (SharedSource(Source_UL))
    for (uint32_t j = 0; j < GetNbDrvIF(); ++j)
      if (IGenlockComponent *pComponent_X = GenlockComponentOfDevice(j))
        List_X.Active.emplace_back(pComponent_X, Source_UL);
  return List_X;
}

// ---- Genlock operations on the components
// -------------------------------------------------------------

namespace {
// Op(component, active, source) on every active component, then on every
// idle one (local source); the first failure ends the walk with "<Name>
// fails (status)" and is returned.
template <class OP>
uint32_t ForEachComponent(const CQuarlFBoard::GENLOCK_COMPONENTS &Components_X, const char *pName_c, OP Op) {
  // Components handled before a failure keep their new setting. The callers write the shared slice
  // only after the whole walk has succeeded, so after an error it still holds the previous value.
  uint32_t Status_UL = DRV_STS_SUCCESS;
  for (const auto &Active_X : Components_X.Active)
    if ((Status_UL = Op(Active_X.first, true, Active_X.second)) != DRV_STS_SUCCESS)
      break;
  // The status is part of the loop condition: idle components are not touched once an active one
  // has failed.
  for (size_t k = 0; Status_UL == DRV_STS_SUCCESS && k < Components_X.Idle.size(); ++k)
    Status_UL = Op(Components_X.Idle[k], false, static_cast<uint32_t>(ZEP_GENLOCK_LOCAL));
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", pName_c, Status_UL);
  return Status_UL;
}
} // namespace

uint32_t CQuarlFBoard::SetGnlkSrcByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Source_UL,
                                              uint32_t Index_UL) {
  ZEP_HELPER;
  // Checked before any component is touched: a source the converter does
  // not know would leave the controller with no reference.
  for (const auto &Active_X : Components_X.Active)
    if (ZEP2DRV_GenlockClockSource(Active_X.second) < 0) {
      ZEP_ERROR("Invalid genlock source value (%08xh)", Active_X.second);
      return ZEPERR_BADARG;
    }
  // The active flag is not needed here, as the walk already hands ZEP_GENLOCK_LOCAL to idle
  // components. A non-zero status counts as failure, here and in the methods below, which relies
  // on DRV_STS_SUCCESS being 0.
  if (uint32_t Status_UL =
          ForEachComponent(Components_X, "SetGenlockSource", [](IGenlockComponent *pC_X, bool, uint32_t S_UL) {
            return pC_X->SetGenlockSource(static_cast<GENLOCK_CLOCK_SOURCE>(ZEP2DRV_GenlockClockSource(S_UL)));
          }))
    return Map(Status_UL);
  // Keeps the board-wide source, not the device-local one the component was given. SDI_GetGnlkSrc
  // returns it on a two-device board, and later calls derive the active and idle devices from it
  // again.
  mpShared_X->pGnlkSrc_UL[Index_UL] = Source_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SetGnlkVidStdByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Standard_UL,
                                                 uint32_t Index_UL) {
  if (Standard_UL > LAST_PUBLIC_STANDARD)
    return ZEPERR_BADARG;
  // Idle components take the standard at the integer rate.
  if (uint32_t Status_UL =
          ForEachComponent(Components_X, "SetGenlockVideoStd", [&](IGenlockComponent *pC_X, bool Active_B, uint32_t) {
            // Active components keep the divisor they already have, so setting a standard does not
            // change the rate family chosen through SDI_SetClockDivisor.
            const GENLOCK_CLOCK_DIVISOR Divisor_E = Active_B ? pC_X->GetGenlockClockDivisor() : GENLOCK_CLOCK_DIVISOR_1;
            // One call returns two standards in 64 bits: the standard in the low half and its
            // downgraded form in the high half. A result of 0x0000000500000014 would mean standard
            // 20, downgraded to 5.
            const uint64_t Both_ULL =
                ZEP2SDI_VideoStdAndDowngraded(Standard_UL, DRV2ZEP_GenlockClockDivisor(Divisor_E));
            return pC_X->SetGenlockVideoStd(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Both_ULL & 0xFFFFFFFF)),
                                            static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Both_ULL >> 32)), Divisor_E);
          }))
    return Map(Status_UL);
  // The slice is updated with its own stored divisor, the same conversion as on the register path,
  // so readers of the slice find the same kind of value on either path.
  mpShared_X->pGnlkVidStd_UL[Index_UL] =
      static_cast<uint32_t>(ZEP2SDI_VideoStd(Standard_UL, mpShared_X->pClkDiv_UL[Index_UL]));
  return ZEPERR_NOERROR;
}

// The divisor is set together with a standard: each active component has its present standard read
// back and set again, with the new divisor and a downgraded form worked out from that standard.
// The standard should therefore be set before the divisor.
uint32_t CQuarlFBoard::SetClockDivisorByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Divisor_UL,
                                                   uint32_t Index_UL) {
  // Idle components run PAL (with the adjustable clock) or standard 0 at the
  // integer rate.
  const SDI_VIDEOSTD Idle_E = static_cast<SDI_VIDEOSTD>(SDI_SupportsVirtualGenlock() ? 6 : 0);
  if (uint32_t Status_UL = ForEachComponent(
          Components_X, "SetGenlockClockDivisor", [&](IGenlockComponent *pC_X, bool Active_B, uint32_t) {
            const SDI_VIDEOSTD Std_E = Active_B ? pC_X->GetGenlockVideoStandard() : Idle_E;
            return pC_X->SetGenlockVideoStd(Std_E, SDI_VideoStdDowngrade(Std_E),
                                            Active_B ? ZEP2DRV_GenlockClockDivisor(Divisor_UL)
                                                     : GENLOCK_CLOCK_DIVISOR_1);
          }))
    return Map(Status_UL);
  // Written only after success, so there is nothing to put back. The register path has to store
  // the divisor first and restore it on failure.
  mpShared_X->pClkDiv_UL[Index_UL] = Divisor_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SetMtgVidStdByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Standard_UL,
                                                uint32_t Index_UL) {
  // Idle components keep their timing.
  if (uint32_t Status_UL =
          ForEachComponent(Components_X, "SetGenlockVideoStd", [&](IGenlockComponent *pC_X, bool Active_B, uint32_t) {
            // Idle components report success without being touched, which lets the walk go on. The
            // cast is needed because a lambda without a declared return type must return the same
            // type everywhere.
            if (!Active_B)
              return static_cast<uint32_t>(DRV_STS_SUCCESS);
            // The divisor comes from the component itself, while the value stored in the slice
            // below is converted with the slice's divisor.
            const uint32_t Divisor_UL = DRV2ZEP_GenlockClockDivisor(pC_X->GetGenlockClockDivisor());
            return pC_X->SetMtgVideoStd(ZEP2SDI_VideoStd(Standard_UL, Divisor_UL), 1);
          }))
    return Map(Status_UL);
  // Here the slice holds the requested standard after conversion. On the register path the same
  // field holds the generator timing picked by SDI_SetMtgVidStd.
  mpShared_X->pMtgVidStd_UL[Index_UL] =
      static_cast<uint32_t>(ZEP2SDI_VideoStd(Standard_UL, mpShared_X->pClkDiv_UL[Index_UL]));
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SetGnlkOffByComponents(const GENLOCK_COMPONENTS &Components_X, uint32_t Offset_UL,
                                              uint32_t Index_UL) {
  if (uint32_t Status_UL =
          ForEachComponent(Components_X, "SetGenlockOffset", [&](IGenlockComponent *pC_X, bool Active_B, uint32_t) {
            // The offset goes to the component as the caller gave it; the pulse table and the
            // delay functions were handed over when the component was created. Idle components get
            // 0, so an offset left from an earlier active role does not remain.
            return pC_X->SetGenlockOffset(Active_B ? Offset_UL : 0);
          }))
    return Map(Status_UL);
  mpShared_X->pGnlkOffset_UL[Index_UL] = Offset_UL;
  return ZEPERR_NOERROR;
}

// ---- Detection
// ----------------------------------------------------------------------------------------

uint32_t CQuarlFBoard::SDI_DetectGenlockVideoStd(uint32_t *pStandard_UL, uint32_t *pDivisor_UL, uint32_t Index_UL) {
  // Has three ways to an answer: asking the components, deducing it from the divisor for the
  // adjustable local clock, or reading the input format from the first device. Both output
  // pointers are optional, and on an error neither is written.
  if (Index_UL >= 2 || !mpDrvIF_X || !mpShared_X)
    return ZEPERR_BADARG;
  const uint32_t Source_UL = mpShared_X->pGnlkSrc_UL[Index_UL];
  const GENLOCK_COMPONENTS Components_X = GetGenlockComponents(Source_UL, Index_UL);
  if (!Components_X.Empty()) {
    // The active components are asked in order and the first that recognises a standard gives the
    // answer. If none does, the status of the last one asked is returned. Idle components are not
    // asked, since they run on the local source.
    uint32_t Status_UL = DRV_STS_BAD_REFERENCE_SIGNAL;
    for (const auto &Active_X : Components_X.Active) {
      SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
      GENLOCK_CLOCK_DIVISOR Divisor_E = static_cast<GENLOCK_CLOCK_DIVISOR>(2);
      Status_UL = Active_X.first->DetectGenlockVideoStd(&Std_E, &Divisor_E);
      if (Status_UL != DRV_STS_SUCCESS)
        continue;
      if (pStandard_UL != nullptr)
        *pStandard_UL = static_cast<uint32_t>(SDI2ZEP_VideoStd(Std_E, nullptr));
      if (pDivisor_UL != nullptr)
        *pDivisor_UL = DRV2ZEP_GenlockClockDivisor(Divisor_E);
      return ZEPERR_NOERROR;
    }
    return Map(Status_UL);
  }
  const uint32_t ClockDivisor_UL = mpShared_X->pClkDiv_UL[Index_UL];
  if (Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE) {
    // The adjustable local clock has no reference: its rate family tells.
    if (pStandard_UL != nullptr)
      *pStandard_UL = ClockDivisor_UL == 0 ? ZEP_VIDEOSTD_S259M_PAL : ZEP_VIDEOSTD_S259M_NTSC_487;
    if (pDivisor_UL != nullptr)
      *pDivisor_UL = ClockDivisor_UL;
    return ZEPERR_NOERROR;
  }
  // The driver call can succeed without finding a standard. The start value tells that case apart
  // and it is reported as a bad reference signal.
  uint32_t Std_UL = NO_STANDARD;
  if (uint32_t Status_UL = mpDrvIF_X->Board_GetInputFormat(Index_UL, &Std_UL))
    return Map(Status_UL);
  if (Std_UL == NO_STANDARD)
    return ZEPERR_BADREFERENCESIGNAL;
  const SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Std_UL));
  if (pStandard_UL != nullptr)
    *pStandard_UL = static_cast<uint32_t>(SDI2ZEP_VideoStd(Std_E, nullptr));
  // The divisor follows from the standard that was found: 1 for a 1/1.001 clock, 0 for an integer
  // rate.
  if (pDivisor_UL != nullptr)
    *pDivisor_UL = SDI_GetVidStdCharacteristics(Std_E, 0)->Clock1001_B ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SDI_DetectGnlkSts(uint32_t *pRefPresent_UL, uint32_t *pMVTGLocked_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  if (pRefPresent_UL == nullptr || pMVTGLocked_UL == nullptr) {
    ZEP_ERROR("SDI_DetectGnlkSts: pRefPresent_B or pMVTGLocked_B is NULL");
    return ZEPERR_INVALIDPOINTER;
  }
  *pRefPresent_UL = 0;
  *pMVTGLocked_UL = 0;
  // Both results are already 0 here, so a refused index or a missing device reads as no reference
  // and no lock.
  if (Index_UL >= 2 || !mpDrvIF_X || !mpShared_X)
    return ZEPERR_BADARG;
  const GENLOCK_COMPONENTS Components_X = GetGenlockComponents(mpShared_X->pGnlkSrc_UL[Index_UL], Index_UL);
  if (Components_X.Empty())
    return Map(mpDrvIF_X->Genlock_GetStatus(pRefPresent_UL, pMVTGLocked_UL, Index_UL));
  // The results of the active components are merged with OR, so 1 means that at least one device
  // reports the state. If device 0 sees the reference without lock and device 1 is locked, both
  // values come back as 1.
  for (const auto &Active_X : Components_X.Active) {
    int Present_i = 0, Locked_i = 0;
    if (uint32_t Status_UL = Active_X.first->DetectGenlockStatus(&Present_i, &Locked_i)) {
      ZEP_ERROR("DetectGenlockStatus fails (%08xh)", Status_UL);
      return Map(Status_UL);
    }
    *pRefPresent_UL |= static_cast<uint32_t>(Present_i);
    *pMVTGLocked_UL |= static_cast<uint32_t>(Locked_i);
  }
  return ZEPERR_NOERROR;
}

// ---- Black-burst output: the first device's
// -----------------------------------------------------------

IOutBlackburstComponent *CQuarlFBoard::BlackburstOutput() { return GetComponent<IOutBlackburstComponent>(0); }

uint32_t CQuarlFBoard::SDI_SetBlackburstOutputSrc(uint32_t Source_UL) {
  ZEP_OPERATION;
  IOutBlackburstComponent *pOutput_X = BlackburstOutput();
  if (pOutput_X == nullptr)
    return ZEPERR_BADARG;
  // Asked before the output is touched: only this source depends on the feature, and a refusal
  // leaves the present source in place.
  if (Source_UL == BLACKBURST_SOURCE_GENLOCK && !FeatureB(4)) {
    ZEP_ERROR("Genlock blackburst output is not supported on this board.");
    return ZEPERR_BADARG;
  }
  return Map(pOutput_X->SetBlackburstOutputSrc(
      static_cast<BLACKBURST_OUTPUT_SOURCE>(ZEP2DRV_OutBlackburstClockSource(Source_UL))));
}

uint32_t CQuarlFBoard::SDI_GetBlackburstOutputSrc(uint32_t *pSource_UL) {
  IOutBlackburstComponent *pOutput_X = BlackburstOutput();
  if (pOutput_X == nullptr || pSource_UL == nullptr)
    return ZEPERR_BADARG;
  // Starts from an invalid value, and after a failed read the caller gets 0xFFFFFFFF in place of a
  // converted source.
  BLACKBURST_OUTPUT_SOURCE Source_E = static_cast<BLACKBURST_OUTPUT_SOURCE>(0xFFFFFFFF);
  const uint32_t Status_UL = pOutput_X->GetBlackburstOutputSrc(&Source_E);
  *pSource_UL = Status_UL != DRV_STS_SUCCESS ? 0xFFFFFFFF : DRV2ZEP_OutBlackburstClockSource(Source_E);
  return Map(Status_UL);
}

uint32_t CQuarlFBoard::SDI_SetBlackburstOutputVidStd(uint32_t Standard_UL) {
  IOutBlackburstComponent *pOutput_X = BlackburstOutput();
  if (pOutput_X == nullptr || !mpShared_X)
    return ZEPERR_BADARG;
  // The output has no divisor of its own here; the one stored for genlock circuit 0 decides
  // between the integer and the 1/1.001 form of the standard.
  return Map(pOutput_X->SetBlackburstOutputVidStd(ZEP2SDI_VideoStd(Standard_UL, mpShared_X->pClkDiv_UL[0])));
}

uint32_t CQuarlFBoard::SDI_GetBlackburstOutputVidStd(uint32_t *pStandard_UL) {
  IOutBlackburstComponent *pOutput_X = BlackburstOutput();
  if (pOutput_X == nullptr || pStandard_UL == nullptr)
    return ZEPERR_BADARG;
  // The public number is returned without its divisor, as the second argument of the conversion is
  // null. After a failed read the caller gets NO_STANDARD.
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  const uint32_t Status_UL = pOutput_X->GetBlackburstOutputVidStd(&Std_E);
  *pStandard_UL = Status_UL != DRV_STS_SUCCESS ? NO_STANDARD : static_cast<uint32_t>(SDI2ZEP_VideoStd(Std_E, nullptr));
  return Map(Status_UL);
}

uint32_t CQuarlFBoard::SDI_SetBlackburstOutputOff(uint32_t Offset_UL) {
  IOutBlackburstComponent *pOutput_X = BlackburstOutput();
  // The cast gives both branches of the conditional the same unsigned type, that of Map's result.
  return pOutput_X != nullptr ? Map(pOutput_X->SetBlackburstOutputOff(Offset_UL))
                              : static_cast<uint32_t>(ZEPERR_BADARG);
}

uint32_t CQuarlFBoard::SDI_GetBlackburstOutputOff(uint32_t *pOffset_UL) {
  IOutBlackburstComponent *pOutput_X = BlackburstOutput();
  if (pOutput_X == nullptr || pOffset_UL == nullptr)
    return ZEPERR_BADARG;
  return Map(pOutput_X->GetBlackburstOutputOff(pOffset_UL));
}

uint32_t CQuarlFBoard::SDI_GetBlackburstOutputStatus(uint32_t *pStatus_UL) {
  // A null result pointer is folded into the missing-output case, so a single test covers both and
  // the component is not looked up needlessly.
  IOutBlackburstComponent *pOutput_X = pStatus_UL != nullptr ? BlackburstOutput() : nullptr;
  if (pOutput_X == nullptr)
    return ZEPERR_BADARG;
  int Locked_i = 0;
  const uint32_t Status_UL = pOutput_X->GetBlackburstOutputStatus(&Locked_i);
  // The sense is inverted: the caller gets 0 when the output is locked and 1 when it is not. If
  // the read fails the caller's value is not changed.
  if (Status_UL == DRV_STS_SUCCESS)
    *pStatus_UL = Locked_i == 0 ? 1 : 0;
  return Map(Status_UL);
}
