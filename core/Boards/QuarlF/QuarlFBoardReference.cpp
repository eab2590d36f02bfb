// References of a QuarlF board besides the genlock: which black-burst input
// the single format detector serves, the format it detects, and the phase
// of an SDI input against an RX input, the black burst or the multi-card
// sync reference (seen through the device's genlock component where the
// model has one).

#include "core/Boards/QuarlF/QuarlFBoard.h"

#include "core/Components/GenlockComponent.h"
#include "core/Components/OutBlackburstComponent.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Sdi/SdiBrdExt.h"

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// Reports what format the board's black-burst detector sees and how far an SDI input lies from a
// chosen reference. The format calls test whether the input supports detection, then use either
// the board extension's detection flags or the detector word. The phase call gathers lock and
// standard for the input and the reference, refuses pairs whose rates do not fit, then latches and
// reads the phases under the board lock. Its result counts samples at the input's own rate, within
// one of its frames.
constexpr uint32_t BLACK_BURST_REFERENCE = 0, MULTICARD_SYNC_REFERENCE = 13;
// RX path delay plus two, by rate class (SD, HD, 3G; 2 beyond).
int32_t PathDelay(uint32_t Class_UL) { return Class_UL <= 2 ? static_cast<int32_t>(CQuarlFBoard::GetRxDelay(Class_UL)) + 2 : 2; }

const SDI_VIDEOSTD_CHARACTERISTICS *Row(uint32_t Std_UL, bool Alternate_B = false) {
  return SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Std_UL)), Alternate_B ? 1 : 0);
}

} // namespace

// Both outputs are optional, and an undecodable value raises the error only through the output
// that was asked for: with a null divisor pointer, a bad divisor goes unreported. The divisor
// starts at 2, the value refused below, so a conversion that leaves it untouched counts as a bad
// reference.
uint32_t CQuarlFBoard::DecodeReferenceFormat(uint32_t Code_UL, uint32_t *pStandard_UL, uint32_t *pDivisor_UL) {
  int32_t Divisor_i = 2;
  const int32_t Standard_i = ScpCodeToZepVideoStd(Code_UL, &Divisor_i);
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (pStandard_UL != nullptr) {
    *pStandard_UL = static_cast<uint32_t>(Standard_i);
    if (Standard_i == 55)
      Error_UL = ZEPERR_BADREFERENCESIGNAL;
  }
  if (pDivisor_UL != nullptr) {
    *pDivisor_UL = static_cast<uint32_t>(Divisor_i);
    if (Divisor_i == 2)
      Error_UL = ZEPERR_BADREFERENCESIGNAL;
  }
  return Error_UL;
}

// Switches nothing itself; it only checks the request against the other input's state. Enabling
// input 0 while input 1 has the detector is refused, and so is disabling input 0 while input 1
// lacks it, since that would leave no owner. If the other input cannot detect formats, the request
// is accepted unchecked.
uint32_t CQuarlFBoard::SDI_SetBlackBurstDetectionEnable(uint32_t Input_UL, uint32_t Enable_UL) {
  const uint32_t Other_UL = Input_UL == 0 ? 1 : 0;
  if (!SDI_SupportsBlackburstFormatDetection(Other_UL))
    return ZEPERR_NOERROR;
  auto *pExt_X = dynamic_cast<CSdiBrdExt *>(GetBrdExt(BRDEXT_ID));
  if (pExt_X == nullptr)
    return ZEPERR_INVALIDHANDLE;
  // One detector for both inputs: exactly one of them has it.
  int Other_i = 0;
  if (uint32_t Error_UL = pExt_X->GetBlackBurstDetectionEnable(Other_UL, &Other_i))
    return Error_UL;
  return (Other_i != 0) == (Enable_UL != 0) ? static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY)
                                            : static_cast<uint32_t>(ZEPERR_NOERROR);
}

uint32_t CQuarlFBoard::SDI_GetBlackburstFormat(uint32_t Input_UL, uint32_t *pStandard_UL, uint32_t *pDivisor_UL) {
  if (!SDI_SupportsBlackburstFormatDetection(Input_UL))
    return ZEPERR_INVALIDPROPERTY;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // A zero word means nothing was detected; otherwise only the low byte is decoded.
  const uint32_t Formats_UL = mpDrvIF_X->ReferenceFormats();
  if (Formats_UL == 0)
    return ZEPERR_BADREFERENCESIGNAL;
  return DecodeReferenceFormat(Formats_UL & 0xFF, pStandard_UL, pDivisor_UL);
}

uint32_t CQuarlFBoard::SDI_RxGetPhase(uint32_t Reference_UL, uint32_t RxChannel_UL, uint32_t *pPhase_UL) {
  if (pPhase_UL == nullptr || Reference_UL > MULTICARD_SYNC_REFERENCE)
    return ZEPERR_BADARG;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(1, RxChannel_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return ZEPERR_BADARG;
  // An RX input's lock, standard and link layout.
  struct INPUT {
    bool Locked_B;
    uint32_t Std_UL;
    bool Dual_B, Map1_B;
  };
  // An input counts as locked only if its standard is known too. The record is filled even when
  // the status call fails, so callers must test the returned status first.
  auto ReadInput = [](CQuarlFDrvIF *pDevice_X, uint8_t Local_UB, INPUT *pInput_X) {
    _SDI_RX_GET_CHANNEL_STATUS S_X{};
    const uint32_t Status_UL = pDevice_X->Sdi_Channel_Rx_GetStatus(Local_UB, &S_X);
    const uint32_t Interface_UL = ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(S_X.Scenario_E));
    int32_t Divisor_i = 0;
    const int32_t Public_i = SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(S_X.VideoStd_E)), &Divisor_i);
    *pInput_X = INPUT{S_X.Locked_B && S_X.VideoStd_E != 0xFFFFFFFF, S_X.VideoStd_E, IsDualLinkInterface(Interface_UL),
                      IsHDDualMap1(Interface_UL, static_cast<uint32_t>(Public_i))};
    return Status_UL;
  };
  INPUT Rx_X{};
  if (uint32_t Status_UL = ReadInput(pDrvIF_X, Local_UB, &Rx_X))
    return Map(Status_UL);
  if (!Rx_X.Locked_B)
    return ZEPERR_BADINPUTSIGNAL;
  INPUT Ref_X{};
  CQuarlFDrvIF *pRefDrvIF_X = nullptr;
  // The genlock component of the input's device, where the model has them.
  IGenlockComponent *pGenlock_X = GenlockComponentOfDevice(pDrvIF_X == GetDrvIFByIndex(1) ? 1 : 0);
  uint8_t RefLocal_UB = NO_LOCAL_CHANNEL;
  // RX references are numbered from one: reference 5 is RX channel 4. It may sit on another device
  // than the measured input, so it gets its own interface and local index.
  if (Reference_UL >= 1 && Reference_UL <= 12) {
    pRefDrvIF_X = GetDrvIF(1, Reference_UL - 1, &RefLocal_UB);
    if (pRefDrvIF_X == nullptr)
      return ZEPERR_BADARG;
    if (uint32_t Status_UL = ReadInput(pRefDrvIF_X, RefLocal_UB, &Ref_X))
      return Map(Status_UL);
  } else if (pGenlock_X != nullptr) {
    int Locked_i = 0;
    SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
    // The standard is asked for only after the status call succeeds. A failure of either reads as
    // an unlocked reference, not as a driver error.
    const bool Status_B = pGenlock_X->DetectGenlockStatus(nullptr, &Locked_i) == DRV_STS_SUCCESS &&
                          pGenlock_X->DetectGenlockVideoStd(&Std_E, nullptr) == DRV_STS_SUCCESS;
    Ref_X = INPUT{Status_B && Locked_i != 0 && Std_E != SDI_VIDSTD_INVALID, static_cast<uint32_t>(Std_E), false, false};
  } else {
    uint32_t Locked_UL = 0, Std_UL = 0xFFFFFFFF;
    const bool Status_B = pDrvIF_X->Genlock_GetStatus(nullptr, &Locked_UL, 0) == DRV_STS_SUCCESS &&
                          pDrvIF_X->Board_GetInputFormat(0, &Std_UL) == DRV_STS_SUCCESS;
    Ref_X = INPUT{Status_B && Locked_UL != 0 && Std_UL != 0xFFFFFFFF, Std_UL, false, false};
  }
  if (!Ref_X.Locked_B)
    return ZEPERR_BADREFERENCESIGNAL;
  const SDI_VIDEOSTD_CHARACTERISTICS *pS_X = Row(Rx_X.Std_UL, Rx_X.Map1_B);
  const SDI_VIDEOSTD_CHARACTERISTICS *pSr_X = Row(Ref_X.Std_UL);
  // Both signals must agree on the 1001 clock, and the input's frame rate must be a whole multiple
  // of the reference's: 50 against 25 passes, 25 against 50 does not. The zero test must stay
  // ahead of the modulo.
  if (pS_X->Clock1001_B != pSr_X->Clock1001_B || pSr_X->FrameRate_UL == 0 ||
      pS_X->FrameRate_UL % pSr_X->FrameRate_UL != 0)
    return ZEPERR_INCOMPATIBLESYSTEM;
  // The lock spans the latch and the phase reads that depend on it. From here on there is no early
  // return, so the unlock at the end is reached on failure too.
  if (uint32_t Error_UL = LockBoard())
    return Error_UL;
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (uint32_t Status_UL = pDrvIF_X->Board_LatchPhase()) {
    Error_UL = Map(Status_UL);
  } else {
    // Map1 inputs take a fixed 21 and skip both the dual-link conversion and the path delay: a raw
    // phase of 100 becomes 121.
    auto Term = [](int32_t G_i, const INPUT &In_X) {
      if (In_X.Map1_B)
        return G_i + 21;
      const int32_t Base_i = In_X.Dual_B ? ConvertPhase(G_i, SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_3G, 0) : G_i;
      return Base_i + PathDelay(Row(In_X.Std_UL)->SampleRate_E);
    };
    const int32_t RxTerm_i = Term(static_cast<int32_t>(pDrvIF_X->Channel_SdiRx_GetPhase(Local_UB)), Rx_X);
    const SDI_SAMPLE_RATE RefClass_E = static_cast<SDI_SAMPLE_RATE>(pSr_X->SampleRate_E);
    int32_t RefTerm_i = 0;
    if (pRefDrvIF_X != nullptr) {
      RefTerm_i = Term(static_cast<int32_t>(pRefDrvIF_X->Channel_SdiRx_GetPhase(RefLocal_UB)), Ref_X);
    } else {
      const int32_t P_i = static_cast<int32_t>(pDrvIF_X->Genlock_GetPhase(0));
      const bool BlackBurst_B = Reference_UL == BLACK_BURST_REFERENCE;
      uint32_t Mtg_UL = mpShared_X != nullptr ? mpShared_X->pMtgVidStd_UL[0] : 0xFFFFFFFF;
      if (BlackBurst_B && pGenlock_X != nullptr)
        Mtg_UL = static_cast<uint32_t>(pGenlock_X->GetMtgVideoStd());
      // A standard above 92, including the 0xFFFFFFFF used without shared state, falls back to the
      // reference's own rate class.
      const SDI_SAMPLE_RATE MtgClass_E =
          static_cast<SDI_SAMPLE_RATE>(Mtg_UL <= 92 ? Row(Mtg_UL)->SampleRate_E : RefClass_E);
      const uint32_t Model_UL = mpDrvIF_X->GetDeviceInfo().BoardModel_UL;
      // One whole reference frame is added before the offsets come off. As the input's frame rate
      // is a multiple of the reference's, that frame spans whole input frames and drops out in the
      // final modulo.
      RefTerm_i = ConvertPhase(P_i + 1, MtgClass_E, RefClass_E, pSr_X->Clock1001_B ? 1 : 0) +
                  static_cast<int32_t>(uint32_t{pSr_X->TotalSamples} * pSr_X->TotalLines) -
                  PulseOffset(Model_UL, Ref_X.Std_UL, BlackBurst_B) -
                  (!BlackBurst_B && RefClass_E == SDI_SAMPLE_RATE_HD ? 6 : 0);
    }
    const int32_t N_i = ConvertPhase(RefTerm_i, RefClass_E, static_cast<SDI_SAMPLE_RATE>(pS_X->SampleRate_E),
                                     pS_X->Clock1001_B ? 1 : 0);
    const int64_t Q_LL = int64_t{pS_X->TotalLines} * pS_X->TotalSamples;
    // Wraps the difference into one input frame. With Q_LL at 1000, a difference of -1200 becomes
    // -200 here and 800 after the modulo; an empty frame gives 0.
    int64_t P_LL = static_cast<int64_t>(N_i) - RxTerm_i;
    if (P_LL < 0)
      P_LL += Q_LL;
    *pPhase_UL = static_cast<uint32_t>(Q_LL > 0 ? ((P_LL % Q_LL) + Q_LL) % Q_LL : 0);
  }
  UnlockBoard();
  return Error_UL;
}
