// Genlock and timing of the BrennB board: the genlock components' calls,
// output offsets, the black-burst format, the RX phase measurement,
// timecode and the 27 MHz board time.

#include "core/Boards/BrennB/BrennBBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Components/IGenlockComponent.h"
#include "core/Slot/BrdSlot.h"
#include "core/Sdi/TimeCodeHelper.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace CBrennBDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// GetBoardTime and GetSlotHardwareTimeStamp hand this out as the frequency of their tick counts,
// so seconds are ticks divided by it: 54000000 ticks are 2 seconds.
constexpr uint32_t TICKS_PER_SECOND = 27000000;
// Indexed directly by SDI_SAMPLE_RATE, so the order must follow that enum's values 0 to 2. The
// bounds test in GetRxDelay and GetTxDelay has to change together with the table sizes.
constexpr int32_t RX_DELAY[3] = {6, 19, 16};
constexpr int32_t TX_DELAY[3] = {17, 43, 50};
constexpr int32_t MAP1_PHASE_OFFSET = 21;
// Compared with the result of DRV2ZEP_GenlockClockSource in SDI_GetGnlkSrc, so it must stay equal
// to what that conversion yields when there is no source.
constexpr uint32_t NO_SOURCE = 22;
// Indexes of 32-bit words inside _BUFFER_INFO, not byte offsets: word 115 starts at byte 460, word
// 120 at byte 480. A change to that structure's layout silently moves what these point to.
constexpr uint32_t HARDWARE_TIME_LOW_WORD = 120, HARDWARE_TIME_HIGH_WORD = 121, SUBFRAME_WORD = 115;

// Reads by position, and memcpy keeps the access free of alignment and aliasing trouble. The index
// is not checked against the size of the structure; the highest one used here, 121, covers bytes
// 484 to 487.
uint32_t InfoWord(const _BUFFER_INFO &Info_X, uint32_t Index_UL) {
  uint32_t Value_UL = 0;
  std::memcpy(&Value_UL, reinterpret_cast<const uint8_t *>(&Info_X) + 4 * Index_UL, 4);
  return Value_UL;
}

} // namespace

// A rate beyond the table counts as no delay instead of an error, so callers can add the result
// without testing it.
int32_t CBrennBBoard::GetRxDelay(SDI_SAMPLE_RATE Rate_E) { return Rate_E < 3 ? RX_DELAY[Rate_E] : 0; }
int32_t CBrennBBoard::GetTxDelay(SDI_SAMPLE_RATE Rate_E) { return Rate_E < 3 ? TX_DELAY[Rate_E] : 0; }

// Can yield null when the circuit has no genlock component, which is why the callers test the
// pointer before using it.
IGenlockComponent *CBrennBBoard::Genlock(uint32_t Circuit_UL) const { return GetComponent<IGenlockComponent>(Circuit_UL); }

// ---- Genlock components -------------------------------------------------------------------------

uint32_t CBrennBBoard::SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  return Map(pG_X->SetGenlockSource(static_cast<GENLOCK_CLOCK_SOURCE>(ZEP2DRV_GenlockClockSource(Source_UL))));
}

uint32_t CBrennBBoard::SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  if (pSource_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pSource_UL = DRV2ZEP_GenlockClockSource(pG_X->GetGenlockSource());
  // The output is already written at this point, so a caller that gets ZEPERR_OPERATIONFAILED also
  // finds 22 in its variable.
  return *pSource_UL == NO_SOURCE ? ZEPERR_OPERATIONFAILED : ZEPERR_NOERROR;
}

uint32_t CBrennBBoard::SDI_DetectGenlockVideoStd(uint32_t *pStd_UL, uint32_t *pDivisor_UL, uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  GENLOCK_CLOCK_DIVISOR Divisor_E = GENLOCK_CLOCK_DIVISOR_INVALID;
  // The status is held back until the end: an invalid standard is reported as a bad reference
  // signal whatever the status says, and in that case neither output is touched.
  const uint32_t Status_UL = pG_X->DetectGenlockVideoStd(&Std_E, &Divisor_E);
  if (Std_E == SDI_VIDSTD_INVALID)
    return ZEPERR_BADREFERENCESIGNAL;
  if (pStd_UL)
    *pStd_UL = static_cast<uint32_t>(SDI2ZEP_VideoStd(Std_E, nullptr));
  if (pDivisor_UL)
    *pDivisor_UL = DRV2ZEP_GenlockClockDivisor(Divisor_E);
  return Map(Status_UL);
}

uint32_t CBrennBBoard::SDI_DetectGnlkSts(uint32_t *pFirst_UL, uint32_t *pSecond_UL, uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  // Both start at 0 and are copied out even when the call returns an error, so the outputs mean
  // something only if the mapped status is ZEPERR_NOERROR. Either pointer may be null.
  int First_i = 0, Second_i = 0;
  const uint32_t Status_UL = pG_X->DetectGenlockStatus(&First_i, &Second_i);
  if (pFirst_UL)
    *pFirst_UL = static_cast<uint32_t>(First_i);
  if (pSecond_UL)
    *pSecond_UL = static_cast<uint32_t>(Second_i);
  return Map(Status_UL);
}

uint32_t CBrennBBoard::SDI_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  return pG_X ? Map(pG_X->SetVirtualGenlockIncrement(Increment_UL)) : static_cast<uint32_t>(ZEPERR_BADARG);
}
uint32_t CBrennBBoard::SDI_DisableVirtualGnlkIncrement(uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  return pG_X ? Map(pG_X->DisableVirtualGenlockIncrement()) : static_cast<uint32_t>(ZEPERR_BADARG);
}

uint32_t CBrennBBoard::SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *pP_X) {
  // The last value lies midway between the two before it: 193248528 + 25000 = 193273528, and
  // another 25000 gives 193298528. Keep that relation in mind when changing one of them.
  if (pP_X != nullptr)
    *pP_X = {300000000.0, 32, 193248528, 193298528, 193273528};
  return ZEPERR_NOERROR;
}

// Returns the divisor itself, not an error code. NB_ZEP_CLOCKDIVISORS, the count of divisors,
// marks a circuit without a component, so callers must compare with it before using the result.
uint32_t CBrennBBoard::SDI_GetMtgClockDivisor(uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  return pG_X ? DRV2ZEP_GenlockClockDivisor(pG_X->GetMtgClockDivisor()) : static_cast<uint32_t>(NB_ZEP_CLOCKDIVISORS);
}

uint32_t CBrennBBoard::SDI_SetGnlkVidStd(uint32_t Std_UL, uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  // The component takes standard and divisor together, so the current divisor is read back and
  // sent again unchanged. It also steers the conversion of the standard, so it has to be read
  // first. SDI_SetClockDivisor is the counterpart that keeps the standard and replaces the
  // divisor.
  const GENLOCK_CLOCK_DIVISOR d = pG_X->GetGenlockClockDivisor();
  const SDI_VIDEOSTD s = ZEP2SDI_VideoStdNoDowngrade(Std_UL, DRV2ZEP_GenlockClockDivisor(d));
  return Map(pG_X->SetGenlockVideoStd(s, SDI_VideoStdDowngrade(s), d));
}

uint32_t CBrennBBoard::SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t Circuit_UL) {
  // A board without genlock circuitry has no master timing generator to
  // program: its outputs still start.
  if (!SDI_HasGenlockCircuitry())
    return ZEPERR_NOERROR;
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  // The standard is converted with the divisor the genlock holds now, so the divisor should be set
  // before this call; a later divisor change does not redo the conversion here.
  return Map(pG_X->SetMtgVideoStd(
      ZEP2SDI_VideoStd(Std_UL, DRV2ZEP_GenlockClockDivisor(pG_X->GetGenlockClockDivisor())), 0));
}

uint32_t CBrennBBoard::SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  return pG_X ? Map(pG_X->SetGenlockOffset(Offset_UL)) : static_cast<uint32_t>(ZEPERR_BADARG);
}

uint32_t CBrennBBoard::SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t Circuit_UL) {
  IGenlockComponent *pG_X = Genlock(Circuit_UL);
  // Here a circuit without a component counts as success, whereas SDI_SetGnlkVidStd answers
  // ZEPERR_BADARG in the same case.
  if (pG_X == nullptr)
    return ZEPERR_NOERROR;
  // The current standard and its downgraded form are sent again with the new divisor, because the
  // component has one call for all three.
  const SDI_VIDEOSTD s = pG_X->GetGenlockVideoStandard();
  return Map(pG_X->SetGenlockVideoStd(s, SDI_VideoStdDowngrade(s), ZEP2DRV_GenlockClockDivisor(Divisor_UL)));
}

uint32_t CBrennBBoard::SDI_SetGnlkWaitingFrames(uint32_t Frames_UL) {
  // The waiting frames, jitter window and jitter detection take no circuit argument and work on
  // circuit 0.
  IGenlockComponent *pG_X = Genlock(0);
  return pG_X ? Map(pG_X->SetGenlockWaitingFrames(Frames_UL)) : static_cast<uint32_t>(ZEPERR_BADARG);
}
uint32_t CBrennBBoard::SDI_SetGnlkJitterWindow(uint32_t Window_UL) {
  IGenlockComponent *pG_X = Genlock(0);
  return pG_X ? Map(pG_X->SetGenlockJitterWindow(Window_UL)) : static_cast<uint32_t>(ZEPERR_BADARG);
}
uint32_t CBrennBBoard::SDI_DetectGnlkJitter(uint32_t *pJitter_UL) {
  IGenlockComponent *pG_X = Genlock(0);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  int Jitter_i = 0;
  const uint32_t Status_UL = pG_X->DetectGenlockJitter(&Jitter_i);
  if (pJitter_UL)
    *pJitter_UL = static_cast<uint32_t>(Jitter_i);
  return Map(Status_UL);
}

uint32_t CBrennBBoard::SDI_SetTxOffset(uint32_t Tx_UL, const SDI_TX_OFFSET_PARAM *P) {
  if (P == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Selects the row of the characteristics table: 1 for HD dual link in map 1, 0 otherwise. The
  // same value goes on to the component, so the sample rate and the mapping flag always agree.
  const int d = IsHDDualMap1(P->Interface_E, P->VideoStd_E) ? 1 : 0;
  // Only the sample rate is taken from the row, and the standard is converted with ZEP_CLOCKDIV_1
  // whatever divisor the genlock is using.
  const SDI_SAMPLE_RATE Rate_E = static_cast<SDI_SAMPLE_RATE>(
      SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(P->VideoStd_E, ZEP_CLOCKDIV_1), d)->SampleRate_E);
  uint32_t Links_UL = GetNbPhysicalLink(P->StreamType_E, P->Interface_E);
  int LevelB_i = Is3GLevelBInterface(P->Interface_E) ? 1 : 0;
  // These two interfaces replace both values computed above: 6G 2081-10 is programmed as 2 links
  // with level B on, 12G 2082-10 as 4 links with level B off.
  if (P->Interface_E == ZEP_INTERFACE_6G_2081_10) {
    Links_UL = 2;
    LevelB_i = 1;
  } else if (P->Interface_E == ZEP_INTERFACE_12G_2082_10) {
    Links_UL = 4;
    LevelB_i = 0;
  }
  // Without genlock circuitry there is no reference to offset the outputs from.
  if (!SDI_HasGenlockCircuitry())
    return ZEPERR_NOERROR;
  IGenlockComponent *pG_X = Genlock(0);
  if (pG_X == nullptr)
    return ZEPERR_BADARG;
  return Map(pG_X->SetTxOffset(Tx_UL, Links_UL, 1, P->TxOffset_UL, Rate_E, d, LevelB_i));
}

uint32_t CBrennBBoard::SDI_GetBlackburstFormat(uint32_t Input_UL, uint32_t *pStd_UL, uint32_t *pDivisor_UL) {
  if (!SDI_SupportsBlackburstFormatDetection(Input_UL))
    return ZEPERR_INVALIDPROPERTY;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Zero means no signal, so a register read that leaves the variable untouched also ends in
  // ZEPERR_BADREFERENCESIGNAL.
  uint32_t Value_UL = 0;
  mpDrvIF_X->Register_Get(1, BRENNB_REG_BLACKBURST, &Value_UL);
  if (Value_UL == 0)
    return ZEPERR_BADREFERENCESIGNAL;
  // Preset to the "unknown" marker, so a code for which the conversion sets no divisor is caught
  // by the final test.
  int32_t Divisor_i = NB_ZEP_CLOCKDIVISORS;
  const int32_t Std_i = ScpCodeToZepVideoStd(Value_UL, &Divisor_i);
  // Written before the validity test: for an unknown code the caller receives
  // NB_ZEP_VIDEOSTANDARDS together with the error, while the divisor output stays untouched.
  if (pStd_UL)
    *pStd_UL = static_cast<uint32_t>(Std_i);
  if (Std_i == NB_ZEP_VIDEOSTANDARDS)
    return ZEPERR_BADREFERENCESIGNAL;
  if (pDivisor_UL)
    *pDivisor_UL = static_cast<uint32_t>(Divisor_i);
  return Divisor_i == NB_ZEP_CLOCKDIVISORS ? ZEPERR_BADREFERENCESIGNAL : ZEPERR_NOERROR;
}

// ---- RX phase -----------------------------------------------------------------------------------

int32_t CBrennBBoard::GetRxChannelPhase(uint32_t Rx_UL, SDI_VIDEOSTD Std_E, bool DualLink_B, bool Map1_B) {
  // Reads the phase held by the driver, so RxPhase must have called LatchPhase before, with the
  // board locked. mpDrvIF_X is used without a test because RxPhase has already made it.
  int32_t Raw_i = static_cast<int32_t>(mpDrvIF_X->GetRxPhase(Rx_UL));
  // Map 1 takes a single fixed correction and skips the dual-link conversion and the delay table.
  // A raw phase of 100 becomes 121.
  if (Map1_B)
    return Raw_i + MAP1_PHASE_OFFSET;
  // The raw count of a dual link is rescaled from the HD to the 3G rate first, since the delay
  // added below is in units of the converted count.
  if (DualLink_B)
    Raw_i = ConvertPhase(Raw_i, SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_3G, 0);
  // The delay follows the standard's own row. For rate index 2, a raw phase of 100 gives 100 + 16
  // + 2 = 118; an index above 2 adds only the constant 2.
  const uint32_t Class_UL = SDI_GetVidStdCharacteristics(Std_E, 0)->SampleRate_E;
  return Raw_i + (Class_UL <= 2 ? GetRxDelay(static_cast<SDI_SAMPLE_RATE>(Class_UL)) : 0) + 2;
}

// Gives how far the input lies from the reference, in samples of the input's own frame. Both
// signals must be locked and have compatible rates before anything is latched, and *pPhase_UL is
// written only on success.
uint32_t CBrennBBoard::RxPhase(uint32_t Reference_UL, uint32_t Rx_UL, uint32_t *pPhase_UL) {
  ZEP_HELPER;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (pPhase_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // Groups what is needed of one channel, so that the input and the reference go through the same
  // reading and the same phase correction.
  struct INPUT {
    _SDI_RX_GET_CHANNEL_STATUS Status_X;
    SDI_VIDEOSTD Std_E;
    bool Dual_B, Map1_B;
  };
  // Fills the derived fields whatever the status, so the caller must look at the status or at
  // Locked_B before relying on them.
  auto Read = [this](uint32_t n, INPUT *pIn_X) {
    uint32_t Status_UL = mpDrvIF_X->Sdi_Channel_Rx_GetStatus(static_cast<uint8_t>(n), &pIn_X->Status_X);
    pIn_X->Std_E = static_cast<SDI_VIDEOSTD>(pIn_X->Status_X.VideoStd_E);
    const uint32_t Interface_UL = ScenarioToZEPInterface(static_cast<SDI_SCENARIO>(pIn_X->Status_X.Scenario_E));
    pIn_X->Dual_B = IsDualLinkInterface(Interface_UL);
    pIn_X->Map1_B = IsHDDualMap1(Interface_UL, static_cast<uint32_t>(SDI2ZEP_VideoStd(pIn_X->Std_E, nullptr)));
    return Status_UL;
  };
  INPUT Rx_X{}, Ref_X{};
  if (uint32_t Status_UL = Read(Rx_UL, &Rx_X)) {
    ZEP_ERROR("Cannot detect RX%d standard (%08xh)", static_cast<int>(Rx_UL), Status_UL);
    return Map(Status_UL);
  }
  if (!Rx_X.Status_X.Locked_B)
    return ZEPERR_BADINPUTSIGNAL;
  // Reference 0 is turned away before the lookup; a negative index from the lookup means that the
  // reference is not an RX channel. Only another input can serve as the reference here.
  const int RefRx_i = Reference_UL == 0 ? -1 : SdiRef2RxChnIdx(Reference_UL);
  if (RefRx_i < 0)
    return ZEPERR_BADREFERENCESIGNAL;
  // The status is not looked at: Ref_X starts zeroed, so a read that fills nothing leaves Locked_B
  // at 0 and ends in the return below.
  Read(static_cast<uint32_t>(RefRx_i), &Ref_X);
  if (!Ref_X.Status_X.Locked_B)
    return ZEPERR_BADREFERENCESIGNAL;
  // The rates are compared on the standards' own rows; the phase is counted
  // on the input's map-1 row.
  const SDI_VIDEOSTD_CHARACTERISTICS *pRxOwn_X = SDI_GetVidStdCharacteristics(Rx_X.Std_E, 0);
  const SDI_VIDEOSTD_CHARACTERISTICS *pRx_X = SDI_GetVidStdCharacteristics(Rx_X.Std_E, Rx_X.Map1_B ? 1 : 0);
  const SDI_VIDEOSTD_CHARACTERISTICS *pRef_X = SDI_GetVidStdCharacteristics(Ref_X.Std_E, 0);
  const uint32_t RefRate_UL = pRef_X->FrameRate_UL & 0xFFFF;
  // Both must be in the same 1/1.001 clock family, and the input rate must be a whole multiple of
  // the reference rate. An input at 50 against 25 passes (remainder 0), 25 against 50 fails
  // (remainder 25). The zero test stands before the modulo to prevent a division by zero.
  if (pRxOwn_X->Clock1001_B != pRef_X->Clock1001_B || RefRate_UL == 0 ||
      (pRxOwn_X->FrameRate_UL & 0xFFFF) % RefRate_UL != 0) {
    ZEP_ERROR("Input rates of RX%d and its reference do not match", static_cast<int>(Rx_UL));
    return ZEPERR_INCOMPATIBLESYSTEM;
  }
  // From here on there must be no early return, or the board would stay locked; failures travel in
  // Error_UL down to UnlockBoard.
  if (uint32_t Error_UL = LockBoard())
    return Error_UL;
  // One latch serves both reads below, so the two phases belong to the same instant. Latching
  // between them would add the elapsed time to the difference.
  uint32_t Error_UL = Map(mpDrvIF_X->LatchPhase());
  if (Error_UL == ZEPERR_NOERROR) {
    const int32_t PRx_i = GetRxChannelPhase(Rx_UL, Rx_X.Std_E, Rx_X.Dual_B, Rx_X.Map1_B);
    const int32_t PRef_i = GetRxChannelPhase(static_cast<uint32_t>(RefRx_i), Ref_X.Std_E, Ref_X.Dual_B, Ref_X.Map1_B);
    // The two phases can be counted at different sample rates, so the reference is brought to the
    // input's rate before the subtraction.
    const int32_t c = ConvertPhase(PRef_i, static_cast<SDI_SAMPLE_RATE>(pRef_X->SampleRate_E),
                                   static_cast<SDI_SAMPLE_RATE>(pRx_X->SampleRate_E),
                                   static_cast<int>(pRx_X->Clock1001_B));
    // Samples in one full frame, the period at which the phase wraps: 2640 samples by 1125 lines
    // give 2970000. A zero total yields phase 0 instead of a division by zero.
    const int64_t T = int64_t{pRx_X->TotalSamples} * pRx_X->TotalLines;
    int64_t Phase_ll = T > 0 ? (int64_t{c} - PRx_i) % T : 0;
    // The remainder keeps the sign of the difference in C++, so it is shifted into 0 to T - 1.
    // With T = 2970000, a reference at 10 and an input at 30 give -20, which becomes 2969980.
    if (Phase_ll < 0)
      Phase_ll += T;
    *pPhase_UL = static_cast<uint32_t>(Phase_ll);
  }
  UnlockBoard();
  return Error_UL;
}

// ---- Timecode and time --------------------------------------------------------------------------

uint32_t CBrennBBoard::GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pTimeCode_X == nullptr) {
    ZEP_ERROR("Invalid pointer!");
    return ZEPERR_INVALIDPOINTER;
  }
  if (!mpDrvIF_X || mpDrvIF_X->GetILtcDrvIF() == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Locals receive the driver's answer so that the caller's variables stay unchanged when the call
  // fails. Lock state and rate are optional; the timecode pointer is required.
  int32_t Locked_i = 0;
  float Rate_f = 0;
  _LTC_TIMECODE Driver_X{};
  uint32_t Status_UL = mpDrvIF_X->GetILtcDrvIF()->ILtcDrvIF_GetTimeCode(
      static_cast<_LTC_TIMECODE_SOURCE>(ZEP2DRV_TimecodeSource(Source_UL)), &Locked_i, &Rate_f, &Driver_X);
  if (Status_UL == DRV_STS_SUCCESS) {
    if (pLocked_i)
      *pLocked_i = Locked_i;
    if (pRate_f)
      *pRate_f = Rate_f;
    *pTimeCode_X = DRV2ZEP_Timecode(Driver_X);
  }
  return Map(Status_UL);
}

uint32_t CBrennBBoard::GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pSlot == nullptr || pTimeCode_X == nullptr) {
    ZEP_ERROR("Invalid pointer!");
    return ZEPERR_INVALIDPOINTER;
  }
  if (!mpDrvIF_X || mpDrvIF_X->GetILtcDrvIF() == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  _LTC_TIMECODE Driver_X{};
  // Takes the timecode from the slot's buffer info rather than from a live source, so it belongs
  // to that slot's frame.
  uint32_t Status_UL = mpDrvIF_X->GetILtcDrvIF()->ILtcDrvIF_GetSlotTimeCode(pSlot->GetBufferInfo(), &Driver_X);
  if (Status_UL == DRV_STS_SUCCESS)
    *pTimeCode_X = DRV2ZEP_Timecode(Driver_X);
  return Map(Status_UL);
}

uint32_t CBrennBBoard::GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Set before the clock is read, so the frequency is valid even if the read then fails.
  if (pFrequency_UL)
    *pFrequency_UL = TICKS_PER_SECOND;
  uint64_t Ticks_ULL = 0;
  uint32_t Status_UL = mpDrvIF_X->Get27MhzTime(&Ticks_ULL);
  // A null time pointer is accepted, which lets a caller ask for the frequency alone; the driver
  // is still queried and its status returned.
  if (Status_UL == DRV_STS_SUCCESS && pTime_LL)
    *pTime_LL = static_cast<int64_t>(Ticks_ULL);
  return Map(Status_UL);
}

uint32_t CBrennBBoard::GetSlotHardwareTimeStamp(CBrdSlot *pSlot, int64_t *pStamp_LL, uint32_t *pFrequency_UL) {
  if (pSlot == nullptr || pStamp_LL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pFrequency_UL)
    *pFrequency_UL = TICKS_PER_SECOND;
  // The stamp is joined from two 32-bit words. The high word is widened before the shift, as
  // shifting a 32-bit value by 32 is undefined. High 1 and low 5 give 4294967301 ticks, about 159
  // seconds.
  const _BUFFER_INFO &Info_X = pSlot->GetBufferInfo();
  *pStamp_LL = static_cast<int64_t>(uint64_t{InfoWord(Info_X, HARDWARE_TIME_HIGH_WORD)} << 32 |
                                    InfoWord(Info_X, HARDWARE_TIME_LOW_WORD));
  return ZEPERR_NOERROR;
}

uint32_t CBrennBBoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) {
  // Success means only that the pointers were valid: the word is passed on as stored, without a
  // range check.
  if (pSlot == nullptr || pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pIndex_UL = InfoWord(pSlot->GetBufferInfo(), SUBFRAME_WORD);
  return ZEPERR_NOERROR;
}

// Returns 1 for ready and 0 for not ready, not an error code, so an unsupported type or a missing
// driver looks the same as an output that is not ready. The limit of 31 keeps the shift below
// within the 32-bit register.
uint32_t CBrennBBoard::TxReadyForFrameAccurate(uint32_t Type_UL, uint32_t Tx_UL) {
  if (!SupportsFrameAccuracyType(Type_UL) || Type_UL != 1 || !mpDrvIF_X || Tx_UL > 31)
    return 0;
  uint32_t Value_UL = 0;
  mpDrvIF_X->Register_Get(1, BRENNB_REG_FRAME_ACCURATE_READY, &Value_UL);
  // Each TX has its own bit: a register value of 4 gives 1 for TX 2 and 0 for the others.
  return (Value_UL >> Tx_UL) & 1;
}
