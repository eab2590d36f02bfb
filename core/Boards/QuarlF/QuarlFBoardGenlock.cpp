// Genlock of a QuarlF board: on the genlock components where the devices
// have them (QuarlFBoardGenlockComponents.cpp), else through the registers
// of its first device: the reference source, the genlock and master timing
// generator standards, the clock divisor and the pulse offset. The genlock words live in the
// platform slice, common to every process that has the board open.

#include "core/Boards/QuarlF/QuarlFBoard.h"

#include "core/Components/GenlockComponent.h"
#include "core/Components/OutBlackburstComponent.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// The shared slice holds one entry per circuit in each genlock array, and the public setters test
// their index against this before touching them.
constexpr uint32_t NB_CIRCUITS = 2;
constexpr uint32_t LAST_PUBLIC_STANDARD = 54;
// Stands for "no standard yet" in the shared slice, and is also what ZEP2DRV_GnlkSrc returns for a
// source it cannot convert.
constexpr uint32_t NO_STANDARD = 0xFFFFFFFF;

// Both local sources run without an external reference. EnableGenlock still tells them apart,
// since the adjustable one has to be enabled in the driver.
bool IsLocal(uint32_t Source_UL) { return Source_UL == ZEP_GENLOCK_LOCAL || Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE; }

// Standards are stored unsigned in the shared slice; the step through int32_t turns 0xFFFFFFFF
// back into -1 before it becomes the signed enum value.
const SDI_VIDEOSTD_CHARACTERISTICS *Row(uint32_t Std_UL) {
  return SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Std_UL)), 0);
}

} // namespace

// Black burst, other references: models 94, 97 and 100; the rows past the
// file's are 0.
const int32_t GL_QuarlF_T4B_ppV_PulseOffset_i[QUARL_PULSE_OFFSET_STANDARDS][2] = {
#define QUARLF_PULSE_OFFSET_ROW(Std, BlackBurst, Other) {BlackBurst, Other},
#include "core/Boards/QuarlF/QuarlFPulseOffsets.def"
#undef QUARLF_PULSE_OFFSET_ROW
};

// Gives the board RX channel behind a source, or -1 when the source is not an RX input. Only RX2
// to RX7 follow a formula, source value minus 2; the others have values outside that run and need
// their own cases.
int32_t CQuarlFBoard::GenlockSourceRxChannel(uint32_t Source_UL) {
  switch (Source_UL) {
  case ZEP_GENLOCK_RX0: return 0;
  case ZEP_GENLOCK_RX1: return 1;
  case ZEP_GENLOCK_ASI_RX4_DEPRECATED: return 4;
  case ZEP_GENLOCK_ASI_RX5_DEPRECATED: return 5;
  case ZEP_GENLOCK_ASI_RX6_DEPRECATED: return 6;
  case ZEP_GENLOCK_ASI_RX7_DEPRECATED: return 7;
  case ZEP_GENLOCK_RX8: return 8;
  case ZEP_GENLOCK_RX9: return 9;
  case ZEP_GENLOCK_RX10: return 10;
  case ZEP_GENLOCK_RX11: return 11;
  default:
    return Source_UL >= ZEP_GENLOCK_RX2 && Source_UL <= ZEP_GENLOCK_RX7 ? static_cast<int32_t>(Source_UL) - 2 : -1;
  }
}

uint32_t CQuarlFBoard::ZEP2DRV_GnlkSrc(uint32_t Source_UL) {
  ZEP_OPERATION;
  switch (Source_UL) {
  case ZEP_GENLOCK_LOCAL:
  case ZEP_GENLOCK_LOCAL_ADJUSTABLE: return 0x00000000;
  case ZEP_GENLOCK_BB0: return 0x01000000;
  case ZEP_GENLOCK_BB1: return 0x07000000;
  case ZEP_GENLOCK_MULTICARD_SYNC:
  case ZEP_GENLOCK_MULTICARD_SYNC_ORIGINALLY_FED_FROM_BLACKBURST_INPUT: return 0x10000000;
  case ZEP_GENLOCK_RX8: return 0x08000000;
  case ZEP_GENLOCK_RX9: return 0x08000001;
  case ZEP_GENLOCK_RX10: return 0x09000000;
  case ZEP_GENLOCK_RX11: return 0x09000001;
  default: break;
  }
  // The driver codes RX inputs in pairs: the top byte picks the pair, starting at 3, and the low
  // bit the channel in it. Channel 5 gives 0x03000000 + 2 * 0x01000000 + 1 = 0x05000001. The
  // formula must stop at channel 7, as channel 8 would yield 0x07000000, the code of
  // ZEP_GENLOCK_BB1; RX8 to RX11 therefore have cases above.
  const int32_t Rx_i = Source_UL <= ZEP_GENLOCK_RX7 ? GenlockSourceRxChannel(Source_UL) : -1;
  if (Rx_i >= 0)
    return static_cast<uint32_t>(0x03000000 + (Rx_i / 2) * 0x01000000 + Rx_i % 2);
  ZEP_ERROR("Invalid genlock source value (%08xh)", Source_UL);
  return NO_STANDARD;
}

uint32_t CQuarlFBoard::SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  if (Index_UL >= NB_CIRCUITS || !mpDrvIF_X || !mpShared_X)
    return ZEPERR_BADARG;
  // Devices with genlock components take a separate path, and the register path below runs only
  // when the list is empty. The other setters make the same choice from the source stored in the
  // shared slice; here the new source decides, since it is not stored yet.
  const GENLOCK_COMPONENTS Components_X = GetGenlockComponents(Source_UL, Index_UL);
  if (!Components_X.Empty())
    return SetGnlkSrcByComponents(Components_X, Source_UL, Index_UL);
  const uint32_t Status_UL = mpDrvIF_X->Board_SetGenlockClkSrc(ZEP2DRV_GnlkSrc(Source_UL), Index_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Stored before EnableGenlock is called, because that method takes the source from the shared
  // slice and not from a parameter.
  mpShared_X->pGnlkSrc_UL[Index_UL] = Source_UL;
  mpDrvIF_X->Board_GenlockActivate(Index_UL, IsLocal(Source_UL) ? 0 : 1);
  if (Index_UL >= NumberOfGenlock())
    return ZEPERR_BADARG;
  return EnableGenlock(Index_UL);
}

// Pushes the stored source and standard of one circuit to the first device. It checks nothing
// itself: callers must have tested the index, the device and the shared slice.
uint32_t CQuarlFBoard::EnableGenlock(uint32_t Index_UL) {
  ZEP_HELPER;
  const uint32_t Source_UL = mpShared_X->pGnlkSrc_UL[Index_UL];
  // The adjustable local source counts as enabled here and also sets the last flag; only
  // ZEP_GENLOCK_LOCAL disables the circuit. This differs from Board_GenlockActivate, which gets 0
  // for both local sources.
  const uint32_t Status_UL =
      mpDrvIF_X->Board_GenlockEnable(Index_UL, Source_UL != ZEP_GENLOCK_LOCAL ? 1 : 0, mpShared_X->pGnlkVidStd_UL[Index_UL],
                                     Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE ? 1 : 0);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlFDrvIF::Board_GenlockEnable fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t Index_UL) {
  if (pSource_UL == nullptr || Index_UL >= NB_CIRCUITS || !mpShared_X)
    return ZEPERR_BADARG;
  // A one-device board's component knows its source itself.
  IGenlockComponent *pComponent_X = GetNbDrvIF() == 1 ? GenlockComponentOfDevice(Index_UL) : nullptr;
  *pSource_UL = pComponent_X != nullptr ? DRV2ZEP_GenlockClockSource(pComponent_X->GetGenlockSource())
                                        : mpShared_X->pGnlkSrc_UL[Index_UL];
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::SDI_SetGnlkVidStd(uint32_t Standard_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  // Needs the source to be set first, as the stored source decides between components and
  // registers and also which input the ASI check looks at.
  if (Index_UL >= NB_CIRCUITS || !mpDrvIF_X || !mpShared_X)
    return ZEPERR_BADARG;
  const GENLOCK_COMPONENTS Components_X = GetGenlockComponents(mpShared_X->pGnlkSrc_UL[Index_UL], Index_UL);
  if (!Components_X.Empty())
    return SetGnlkVidStdByComponents(Components_X, Standard_UL, Index_UL);
  if (Index_UL >= NumberOfGenlock())
    return ZEPERR_BADARG;
  DBG_INFO("Set gnlk%u vid std (%s)", Index_UL, ZEP_VIDEOSTANDARD_ToString(Standard_UL));
  // The stored value is the internal standard, already combined with the circuit's current clock
  // divisor. A later change of divisor must therefore convert it again, which is what
  // SDI_SetClockDivisor does.
  mpShared_X->pGnlkVidStd_UL[Index_UL] =
      static_cast<uint32_t>(ZEP2SDI_VideoStd(Standard_UL, mpShared_X->pClkDiv_UL[Index_UL]));
  // The black-burst output follows the genlock standard.
  if (FeatureA(25)) {
    IOutBlackburstComponent *pOutput_X = BlackburstOutput();
    if (pOutput_X == nullptr)
      return ZEPERR_BADARG;
    pOutput_X->SetMtgVideoStandard(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(mpShared_X->pGnlkVidStd_UL[Index_UL])));
  }
  // The ASI check concerns the inputs of the first eight channels.
  const int32_t Rx_i = mpShared_X->pGnlkSrc_UL[Index_UL] <= ZEP_GENLOCK_ASI_RX7_DEPRECATED
                           ? GenlockSourceRxChannel(mpShared_X->pGnlkSrc_UL[Index_UL])
                           : -1;
  uint32_t Mounted_UL = 0;
  // Applies only when the reference is an RX input whose channel mode is 1. An oscillator query
  // that fails counts the same as an oscillator that is not mounted.
  if (Rx_i >= 0 && GetChnMode(static_cast<uint32_t>(Rx_i)) == 1 &&
      (IsOsci148MHzMounted(&Mounted_UL) != ZEPERR_NOERROR || !Mounted_UL)) {
    ZEP_ERROR("Genlock ASI channel mode is not compatible without ASI X1T oscillator");
    return ZEPERR_BADCONFIG;
  }
  return EnableGenlock(Index_UL);
}

uint32_t CQuarlFBoard::SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  if (Index_UL >= NB_CIRCUITS || !mpShared_X)
    return ZEPERR_BADARG;
  const GENLOCK_COMPONENTS Components_X = GetGenlockComponents(mpShared_X->pGnlkSrc_UL[Index_UL], Index_UL);
  if (!Components_X.Empty())
    return SetClockDivisorByComponents(Components_X, Divisor_UL, Index_UL);
  if (Index_UL >= NumberOfGenlock())
    return ZEPERR_BADARG;
  DBG_INFO("Set clk%u div (%s)", Index_UL, ZEP_CLOCKDIVISOR_ToString(Divisor_UL));
  int32_t Divisor_i = 0;
  // The stored standard is turned back into its public number so that it can go through
  // SDI_SetGnlkVidStd again with the new divisor.
  const int32_t Std_i =
      SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(mpShared_X->pGnlkVidStd_UL[Index_UL])), &Divisor_i);
  const uint32_t Previous_UL = mpShared_X->pClkDiv_UL[Index_UL];
  // The divisor must be in the shared slice before the call below, since SDI_SetGnlkVidStd reads
  // it there for the conversion. If that call fails, the previous value is put back.
  mpShared_X->pClkDiv_UL[Index_UL] = Divisor_UL;
  const uint32_t Error_UL = SDI_SetGnlkVidStd(static_cast<uint32_t>(Std_i), Index_UL);
  if (Error_UL != ZEPERR_NOERROR)
    mpShared_X->pClkDiv_UL[Index_UL] = Previous_UL;
  return Error_UL;
}

// Derives the generator's timing from the reference rather than from the request: with an external
// source the genlock standard sets the frame rate, and only with a local source does Standard_UL
// do so. The result is one of a few fixed timings, not the requested standard itself.
uint32_t CQuarlFBoard::SDI_SetMtgVidStd(uint32_t Standard_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  if (Index_UL >= NB_CIRCUITS || Standard_UL > LAST_PUBLIC_STANDARD || !mpDrvIF_X || !mpShared_X)
    return ZEPERR_BADARG;
  const GENLOCK_COMPONENTS Components_X = GetGenlockComponents(mpShared_X->pGnlkSrc_UL[Index_UL], Index_UL);
  if (!Components_X.Empty())
    return SetMtgVidStdByComponents(Components_X, Standard_UL, Index_UL);
  DBG_INFO("Set mtg%u vid std (%s)", Index_UL, ZEP_VIDEOSTANDARD_ToString(Standard_UL));
  const bool Local_B = IsLocal(mpShared_X->pGnlkSrc_UL[Index_UL]);
  const uint32_t Requested_UL = static_cast<uint32_t>(ZEP2SDI_VideoStd(Standard_UL, 0));
  // From here R_UL is the standard whose frame rate the generator must match. With a local source
  // and a request at 25 frames per second, for example, M_UL becomes 61.
  const uint32_t R_UL = Local_B ? Requested_UL : mpShared_X->pGnlkVidStd_UL[Index_UL];
  const bool Ntsc_B = R_UL == 7 || R_UL == 8;
  uint32_t M_UL = 21;
  if (Ntsc_B) {
    M_UL = 63;
  } else {
    // Frame rates without a case of their own keep timing 21.
    switch (Row(R_UL)->FrameRate_UL) {
    case 24: M_UL = 60; break;
    case 25: M_UL = 61; break;
    case 30: M_UL = 62; break;
    case 48: M_UL = 40; break;
    case 60: M_UL = 19; break;
    default: M_UL = 21; break;
    }
  }
  // 63 is the 3G 1080p 29.97 timing an NTSC reference runs on, not an NTSC
  // standard: it takes the divider like every 1/1.001 timing. An NTSC
  // reference is always 1/1.001, whatever the divisor setting says: at the
  // integer rate the generator would run 30 Hz against a 29.97 Hz reference.
  const uint32_t C_UL =
      Ntsc_B || (mpShared_X->pClkDiv_UL[Index_UL] != 0 && !SDI_IsNtsc(static_cast<SDI_VIDEOSTD>(M_UL))) ? 1 : 0;
  // Keeps the sample rate of the requested standard, not of M_UL. SDI_SetGnlkOff reads it as the
  // unit of the caller's offset, so it must be stored before the offset is applied at the end.
  mpShared_X->LastMtgStdCharacteristic_UL = Row(Requested_UL)->SampleRate_E;
  // A local source has no reference standard, so the generator's own timing is passed as its
  // reference.
  const uint32_t Status_UL = mpDrvIF_X->Board_SetupMasterVTG(M_UL, Local_B ? M_UL : R_UL, C_UL, Index_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Must be stored before the closing SDI_SetGnlkOff, which takes the master timing from here;
  // with the old value the offset would be scaled for the wrong timing, or merely stored if none
  // was set.
  mpShared_X->pMtgVidStd_UL[Index_UL] = M_UL;
  mpShared_X->pMtgClkDiv_UL[Index_UL] = C_UL;
  if (uint32_t Activate_UL = mpDrvIF_X->Board_GenlockActivate(Index_UL, Local_B ? 0 : 1))
    return Map(Activate_UL);
  // The register value depends on the master timing, so the user's stored offset has to be
  // converted and written again after each change of that timing.
  return SDI_SetGnlkOff(mpShared_X->pGnlkOffset_UL[Index_UL], Index_UL);
}

uint32_t CQuarlFBoard::SDI_GetMtgClockDivisor(uint32_t Index_UL) {
  if (Index_UL >= NB_CIRCUITS || !mpShared_X)
    return 0;
  // Values above 1 are reported as 2. A bad index or a missing shared slice gives 0, the same
  // answer as a divisor of 0.
  return mpShared_X->pMtgClkDiv_UL[Index_UL] > 1 ? 2 : mpShared_X->pMtgClkDiv_UL[Index_UL];
}

// Column 0 of a table row is for black burst and column 1 for the other references. In the board's
// own table a standard past the last row gives an offset of 0.
int32_t CQuarlFBoard::PulseOffset(uint32_t Model_UL, uint32_t Std_UL, bool BlackBurst_B) {
  if (!CQuarlFDrvIF::UpgradesAlwaysByDma(Model_UL))
    return QuarlPulseOffset(Std_UL, BlackBurst_B);
  return Std_UL < QUARL_PULSE_OFFSET_STANDARDS ? GL_QuarlF_T4B_ppV_PulseOffset_i[Std_UL][BlackBurst_B ? 0 : 1] : 0;
}

// Returns a reference to the table itself, not a copy, because ComponentPulseOffsets recognises
// the table by its address. Without a device, model 0 is used for the choice.
const int32_t (&CQuarlFBoard::GetOffsetTable())[QUARL_PULSE_OFFSET_STANDARDS][2] {
  ZEP_OPERATION;
  const uint32_t Model_UL = mpDrvIF_X ? mpDrvIF_X->GetDeviceInfo().BoardModel_UL : 0;
  return CQuarlFDrvIF::UpgradesAlwaysByDma(Model_UL) ? GL_QuarlF_T4B_ppV_PulseOffset_i : GL_Quarl_ppV_PulseOffset_i;
}

// Turns the caller's offset into the register value: a base offset for the kind of reference plus
// the caller's offset, both converted to samples of the master timing, then wrapped into one
// reference frame. The slice keeps the caller's own value, so it can be converted again for
// another timing.
uint32_t CQuarlFBoard::SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t Index_UL) {
  ZEP_OPERATION;
  if (Index_UL >= NB_CIRCUITS || !mpDrvIF_X || !mpShared_X)
    return ZEPERR_BADARG;
  const GENLOCK_COMPONENTS Components_X = GetGenlockComponents(mpShared_X->pGnlkSrc_UL[Index_UL], Index_UL);
  if (!Components_X.Empty())
    return SetGnlkOffByComponents(Components_X, Offset_UL, Index_UL);
  const uint32_t M_UL = mpShared_X->pMtgVidStd_UL[Index_UL];
  // Before a master timing standard is set there is no timing to offset.
  if (M_UL == NO_STANDARD) {
    mpShared_X->pGnlkOffset_UL[Index_UL] = Offset_UL;
    return ZEPERR_NOERROR;
  }
  const uint32_t Source_UL = mpShared_X->pGnlkSrc_UL[Index_UL];
  // With a local source the master timing serves as its own reference.
  const uint32_t R_UL = IsLocal(Source_UL) ? M_UL : mpShared_X->pGnlkVidStd_UL[Index_UL];
  const SDI_VIDEOSTD_CHARACTERISTICS *pM_X = Row(M_UL);
  const SDI_VIDEOSTD_CHARACTERISTICS *pR_X = Row(R_UL);
  const SDI_SAMPLE_RATE rM_E = static_cast<SDI_SAMPLE_RATE>(pM_X->SampleRate_E);
  const SDI_SAMPLE_RATE rR_E = static_cast<SDI_SAMPLE_RATE>(pR_X->SampleRate_E);
  const SDI_SAMPLE_RATE U_E = static_cast<SDI_SAMPLE_RATE>(mpShared_X->LastMtgStdCharacteristic_UL);
  const uint32_t Model_UL = mpDrvIF_X->GetDeviceInfo().BoardModel_UL;
  // The extra 6 applies to the two multicard sources alone, and only for a reference at the HD
  // sample rate: a table value of 100 becomes 106.
  const int32_t H_i = rR_E == SDI_SAMPLE_RATE_HD ? 6 : 0;
  int32_t Base_i;
  switch (Source_UL) {
  case ZEP_GENLOCK_BB0:
  case ZEP_GENLOCK_BB1: Base_i = PulseOffset(Model_UL, R_UL, true); break;
  case ZEP_GENLOCK_MULTICARD_SYNC: Base_i = PulseOffset(Model_UL, R_UL, false) + H_i; break;
  case ZEP_GENLOCK_MULTICARD_SYNC_ORIGINALLY_FED_FROM_BLACKBURST_INPUT:
    Base_i = PulseOffset(Model_UL, R_UL, true) + H_i;
    break;
  default:
    // The receive delay is taken off for the remaining sources. The comparison keeps rates beyond
    // 3G away from GetRxDelay and counts their delay as 0.
    Base_i = PulseOffset(Model_UL, R_UL, false) -
             static_cast<int32_t>(rR_E <= SDI_SAMPLE_RATE_3G ? GetRxDelay(static_cast<uint32_t>(rR_E)) : 0);
    break;
  }
  const int Ntsc_i = pM_X->Clock1001_B ? 1 : 0;
  // The two parts come in different units: the base in samples of the reference, the caller's
  // offset in samples of the last requested standard. Each is converted separately before they are
  // added, in 64 bits. The offset is read as signed, so 0xFFFFFFFF means -1.
  const int64_t V_LL = static_cast<int64_t>(ConvertPhase(Base_i, rR_E, rM_E, Ntsc_i)) +
                       ConvertPhase(static_cast<int32_t>(Offset_UL), U_E, rM_E, Ntsc_i);
  // The length of one reference frame in master samples. A reference of 2640 samples by 1125 lines
  // has 2970000 samples before conversion.
  const int64_t F_LL = ConvertPhase(static_cast<int32_t>(uint32_t{pR_X->TotalSamples} * pR_X->TotalLines), rR_E, rM_E,
                                    Ntsc_i);
  // The remainder keeps the sign of V_LL, so a negative offset needs one frame added to become a
  // position inside the frame. With a frame of 100, an offset of -10 stays -10 after the remainder
  // and becomes 90.
  int64_t Value_LL = F_LL > 0 ? V_LL % F_LL : V_LL;
  if (Value_LL < 0)
    Value_LL += F_LL;
  mpDrvIF_X->Genlock_SetOffset(Index_UL, static_cast<uint32_t>(Value_LL));
  DBG_INFO("FPGA_VPULSE_OFFSET_MM32=%d", static_cast<int>(Value_LL));
  mpShared_X->pGnlkOffset_UL[Index_UL] = Offset_UL;
  return ZEPERR_NOERROR;
}

// The first argument is ignored: circuit 0 is the answer for each request.
uint32_t CQuarlFBoard::SDI_GetGenlockIdx(uint32_t, uint32_t *pCircuit_UL) {
  if (pCircuit_UL == nullptr)
    return ZEPERR_BADARG;
  *pCircuit_UL = 0;
  return ZEPERR_NOERROR;
}

// With two devices the index selects the device and the circuit on it is 0; otherwise the index is
// a circuit of the first device and passes through unchecked. Index 1 thus means device 1, circuit
// 0 on a two-device board, but circuit 1 of the only device on a one-device board. The local index
// is optional and is written even when no device is found.
CQuarlFDrvIF *CQuarlFBoard::GetDrvIFForGnlkIdx(uint32_t Index_UL, uint32_t *pLocalIndex_UL) {
  uint32_t Local_UL = Index_UL;
  CQuarlFDrvIF *pDrvIF_X = nullptr;
  if (GetNbDrvIF() == 2) {
    Local_UL = 0;
    pDrvIF_X = Index_UL < 2 ? GetDrvIFByIndex(Index_UL) : nullptr;
  } else {
    pDrvIF_X = mpDrvIF_X.get();
  }
  if (pLocalIndex_UL != nullptr)
    *pLocalIndex_UL = Local_UL;
  return pDrvIF_X;
}

uint32_t CQuarlFBoard::SDI_DisableGnlk(uint32_t Index_UL) {
  ZEP_OPERATION;
  uint32_t Local_UL = 0;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIFForGnlkIdx(Index_UL, &Local_UL);
  // Never a circuit the board does not have.
  if (pDrvIF_X == nullptr || Local_UL >= NB_CIRCUITS)
    return ZEPERR_BADARG;
  // Only the device is changed. The source and standard in the shared slice stay, so a later
  // EnableGenlock on that circuit uses them again.
  const uint32_t Status_UL = pDrvIF_X->Board_GenlockEnable(Local_UL, 0, 0xFFFFFFFF, 0);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlFDrvIF::Board_GenlockEnable fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}
