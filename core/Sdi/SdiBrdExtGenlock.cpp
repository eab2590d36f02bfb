// The SDI extension's genlock circuits: source, standard, clock divisor,
// phase offset, adjustable local clock, VCXO and status.

#include "core/Sdi/SdiBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"

#include <cmath>
#include <cstdlib>

namespace {
// Sets and reads the state of each genlock circuit, chosen by index n. A typical setter checks its
// arguments, takes the board lock, asks the board object to apply the value and copies it to the
// shared block only when the board accepted it. The shared values then feed the other methods: a
// new clock divisor sends the stored standard and increment out again, and the status depends on
// the stored source, standard and divisor. Methods with a LockHeld_i argument can run inside a
// caller's lock.
constexpr uint32_t LAST_VIDEO_STANDARD = 54;
// 10000 hundredths of a ppm are 100 ppm, the largest shift allowed in either direction.
constexpr int32_t MAX_INCREMENT_HUNDREDTH_PPM = 10000;
// Genlock status bits: not locked, standard not matching.
constexpr uint32_t GNLK_STS_UNLOCKED = 0x1, GNLK_STS_BAD_STANDARD = 0x2;
} // namespace

// The named sources are tested first, and whatever is left below NB_ZEP_GENLOCKSOURCES counts as a
// receiver input. A new source that is not an input therefore needs its own test ahead of the last
// line.
CSdiBrdExt::GENLOCK_SOURCE_KIND CSdiBrdExt::GetGenlockSourceType(uint32_t Source_UL) {
  if (Source_UL == ZEP_GENLOCK_LOCAL || Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE)
    return GNLK_KIND_LOCAL;
  if (Source_UL == ZEP_GENLOCK_BB0 || Source_UL == ZEP_GENLOCK_BB1)
    return GNLK_KIND_BLACKBURST;
  if (Source_UL == ZEP_GENLOCK_MULTICARD_SYNC ||
      Source_UL == ZEP_GENLOCK_MULTICARD_SYNC_ORIGINALLY_FED_FROM_BLACKBURST_INPUT)
    return GNLK_KIND_MULTICARD;
  return Source_UL < NB_ZEP_GENLOCKSOURCES ? GNLK_KIND_INPUT : GNLK_KIND_INVALID;
}

// Sorts the source by kind, then compares it with what the board has: an input needs an existing
// physical receiver, BB0 one black burst connector and BB1 two. The circuit index is tested here
// as well, and SetGnlkSrc relies on that because it has no range test of its own.
uint32_t CSdiBrdExt::GenlockAvailability(uint32_t Source_UL, uint32_t n) {
  CBoard *pBoard = GetBoard();
  const uint32_t Circuits_UL = pBoard->NumberOfGenlock(), Connectors_UL = pBoard->NumberOfBlackBurstConnector();
  bool Ok_B = false;
  switch (GetGenlockSourceType(Source_UL)) {
  case GNLK_KIND_LOCAL: Ok_B = true; break;
  case GNLK_KIND_INPUT: {
    int Rx_i = GetGnlkRxSrcIdx(Source_UL);
    Ok_B = Rx_i >= 0 && static_cast<uint32_t>(Rx_i) < pBoard->GetNbOfPhysicalRx();
    break;
  }
  case GNLK_KIND_BLACKBURST: Ok_B = Connectors_UL >= (Source_UL == ZEP_GENLOCK_BB0 ? 1u : 2u); break;
  case GNLK_KIND_MULTICARD: Ok_B = pBoard->SupportsGenlockSourceMulticard() != 0; break;
  default: Ok_B = false; break;
  }
  return Ok_B && n < Circuits_UL ? uint32_t(ZEPERR_NOERROR) : uint32_t(ZEPERR_BADARG);
}

// Maps each logical TX to its stream type, asks which circuit that type uses and looks for a
// started stream. The setters pass the result to the board as the on-line flag when they ask for
// the lock.
bool CSdiBrdExt::AnyTxConnectedToGenlockIsStarted(uint32_t n) {
  CBoard *pBoard = GetBoard();
  for (uint32_t i = 0; i < pBoard->GetNbOfLogicalTx(); ++i) {
    uint32_t Circuit_UL = 0;
    // Circuit_UL counts only when the call succeeded, so a TX whose circuit cannot be read is
    // passed over. The circuit is asked by stream type, the started count by TX index.
    if (mpSdiBrd_O->SDI_GetGenlockIdx(GetTxStreamType(static_cast<int>(i)), &Circuit_UL) == ZEPERR_NOERROR &&
        Circuit_UL == n && pBoard->GetStartedTxStreamCnt(i) != 0)
      return true;
  }
  return false;
}

bool CSdiBrdExt::FirmwareLoopbackActive() {
  uint32_t Loopback_UL = 0;
  // The state is read only on a board that supports the loopback, and a failed read counts as no
  // loopback.
  return GetBoard()->SupportsFirmwareLoopback() && GetBoard()->GetFPGALoopbackState(&Loopback_UL, 0) == 0 &&
         Loopback_UL != 0;
}

uint32_t CSdiBrdExt::SetGnlkSrc(uint32_t Source_UL, uint32_t n) {
  ZEP_OPERATION;
  // The result is held back until after the loopback test, which therefore wins: with the loopback
  // on, an unknown source gives ZEPERR_OPERATIONFAILED and not ZEPERR_BADARG.
  uint32_t Error_UL = GenlockAvailability(Source_UL, n);
  if (Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE && !mpSdiBrd_O->SDI_SupportsVirtualGenlock())
    Error_UL = ZEPERR_BADARG;
  // With the firmware loopback on, the board follows what RX0 receives.
  if (FirmwareLoopbackActive() && Source_UL != ZEP_GENLOCK_RX0) {
    ZEP_ERROR("The FPGA loopback of RX0 is active: the genlock source must be RX0 (%08xh)", Source_UL);
    return ZEPERR_OPERATIONFAILED;
  }
  if (Error_UL != ZEPERR_NOERROR) {
    // A source this board's circuit cannot lock to.
    ZEP_ERROR("Invalid genlock source value (%08xh)", Source_UL);
    return Error_UL;
  }
  // The refusals above return before the lock is taken. Once it is held, every path must run down
  // to UnlockBoard, so later errors are kept in Error_UL.
  Error_UL = GetBoard()->LockBoardToSetParam(AnyTxConnectedToGenlockIsStarted(n));
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The shared source changes only once the board took it, so that every
  // process keeps reading the source the board really follows.
  Error_UL = mpSdiBrd_O->SDI_SetGnlkSrc(Source_UL, n);
  if (Error_UL == ZEPERR_NOERROR)
    mpSdiBrdExtSharedInfo_X->pGnlkSrc_E[n] = Source_UL;
  // The adjustable source gets back the register value last stored by SetVirtualGnlkIncrement;
  // another source has the increment switched off. This needs the new source to be in place first.
  if (Error_UL == ZEPERR_NOERROR && mpSdiBrd_O->SDI_SupportsVirtualGenlock())
    Error_UL = Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE
                   ? mpSdiBrd_O->SDI_SetVirtualGnlkIncrement(mpSdiBrdExtSharedInfo_X->pVirtualGenlockValues_X[n].HwValue_UL, n)
                   : mpSdiBrd_O->SDI_DisableVirtualGnlkIncrement(n);
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = UpdateRefSwitches();
  // A refused register request of the board says nothing of its own.
  if (Error_UL != ZEPERR_NOERROR)
    ZEP_ERROR("Genlock source set-up fails (%08xh)", Error_UL);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Programs the genlock circuit and then the timing generator with one standard. With LockHeld_i
// set, the caller owns the board lock: the method only asks whether the change is allowed and
// leaves the unlocking to the caller.
uint32_t CSdiBrdExt::SetGnlkVidStd(uint32_t Std_UL, uint32_t n, int LockHeld_i, int SkipLoopbackCheck_i) {
  ZEP_OPERATION;
  // The bound is inclusive: 54 passes and 55 is refused. SDIBRDEXT_AUTOMATIC is stored by
  // SetAutoSetGnlkVidStd instead.
  if (Std_UL > LAST_VIDEO_STANDARD) {
    ZEP_ERROR("Invalid genlock video standard value (%08xh)", Std_UL);
    return ZEPERR_BADARG;
  }
  if (n >= SDIBRDEXT_NB_GENLOCK)
    return ZEPERR_BADARG;
  CBoard *pBoard = GetBoard();
  bool Online_B = AnyTxConnectedToGenlockIsStarted(n);
  uint32_t Error_UL = LockHeld_i ? pBoard->IsAbleToSetParam(Online_B) : pBoard->LockBoardToSetParam(Online_B);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // A mismatch is kept in Error_UL and not returned here, because the lock may have been taken
  // just above and has to be released at the end.
  if (!SkipLoopbackCheck_i && FirmwareLoopbackActive()) {
    SDI_RX_STATUS Status_X;
    mpSdiBrd_O->SDI_RxGetStatus(0, &Status_X);
    if (Status_X.VideoStd_E != Std_UL) {
      ZEP_ERROR("The FPGA loopback of RX0 is active: the genlock video standard must be the one received on RX0 "
                "(%08xh)",
                Status_X.VideoStd_E);
      Error_UL = ZEPERR_OPERATIONFAILED;
    }
  }
  if (Error_UL == ZEPERR_NOERROR) {
    // The timing generator is programmed even when the genlock circuit refused
    // the standard; the first error is the answer.
    Error_UL = mpSdiBrd_O->SDI_SetGnlkVidStd(Std_UL, n);
    if (Error_UL == ZEPERR_NOERROR)
      mpSdiBrdExtSharedInfo_X->pGnlkVidStd_E[n] = Std_UL;
    // SetMvtgVidStd stores its own shared word, so after a refusal by one of the two circuits
    // pGnlkVidStd_E and pMvtgVideoStd_E can hold different standards.
    uint32_t Mtg_UL = SetMvtgVidStd(Std_UL, n);
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL = Mtg_UL;
  }
  if (!LockHeld_i)
    pBoard->UnlockBoard();
  return Error_UL;
}

// Takes no lock and checks neither argument; the caller has to hold the board lock and pass an n
// below SDIBRDEXT_NB_GENLOCK.
uint32_t CSdiBrdExt::SetMvtgVidStd(uint32_t Std_UL, uint32_t n) {
  uint32_t Error_UL = mpSdiBrd_O->SDI_SetMtgVidStd(Std_UL, n);
  if (Error_UL == ZEPERR_NOERROR)
    mpSdiBrdExtSharedInfo_X->pMvtgVideoStd_E[n] = Std_UL;
  return Error_UL;
}

// Changes shared words only and programs nothing on the board. Switching the flag off leaves both
// standards at SDIBRDEXT_AUTOMATIC until a standard is set.
uint32_t CSdiBrdExt::SetAutoSetGnlkVidStd(uint32_t Flag_UL, uint32_t n) {
  if (n >= SDIBRDEXT_NB_GENLOCK)
    return ZEPERR_BADARG;
  uint32_t Error_UL = GetBoard()->LockBoardToSetParam(AnyTxConnectedToGenlockIsStarted(n));
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  mpSdiBrdExtSharedInfo_X->pAutoSetGnlkVidStd_B[n] = Flag_UL ? 1 : 0;
  if (Flag_UL) {
    // The marker replaces the stored standards; SetClkDiv tests for it and then leaves the timing
    // generator alone.
    mpSdiBrdExtSharedInfo_X->pGnlkVidStd_E[n] = SDIBRDEXT_AUTOMATIC;
    mpSdiBrdExtSharedInfo_X->pMvtgVideoStd_E[n] = SDIBRDEXT_AUTOMATIC;
  }
  GetBoard()->UnlockBoard();
  return ZEPERR_NOERROR;
}

// Works out again whether circuit n still has the default source and standard, and stores the
// answer as a flag for the other readers of the shared block.
uint32_t CSdiBrdExt::UpdateIsGenlockDefaultConfig(uint32_t n) {
  if (n >= SDIBRDEXT_NB_GENLOCK)
    return ZEPERR_BADARG;
  uint32_t Error_UL = GetBoard()->LockBoardToSetParam(AnyTxConnectedToGenlockIsStarted(n));
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  uint32_t Source_UL = 0, Std_UL = 0;
  GetGenlockDefaultConfig(&Source_UL, &Std_UL);
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  // The source must be equal, but a circuit that has no standard yet also counts as default.
  pInfo->pIsGenlockDefaultConfig_B[n] =
      pInfo->pGnlkSrc_E[n] == Source_UL &&
      (pInfo->pGnlkVidStd_E[n] == Std_UL || pInfo->pGnlkVidStd_E[n] == SDIBRDEXT_NO_VIDEO_STANDARD);
  GetBoard()->UnlockBoard();
  return ZEPERR_NOERROR;
}

uint32_t CSdiBrdExt::SetClkDiv(uint32_t ClkDiv_UL, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("Clk%uDiv_E=%08xh", n, ClkDiv_UL);
  if (ClkDiv_UL >= NB_ZEP_CLOCKDIVISORS) {
    ZEP_ERROR("Invalid clock divisor value (%08xh)", ClkDiv_UL);
    return ZEPERR_BADARG;
  }
  if (n >= SDIBRDEXT_NB_GENLOCK)
    return ZEPERR_BADARG;
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  STREAMINGBRDEXT_SHAREDINFO *pStreaming = GetSharedInfo();
  CBoard *pBoard = GetBoard();
  // An initialised TX stream on circuit n is enough for a refusal, even if it is not started;
  // AnyTxConnectedToGenlockIsStarted is less strict. RX types do not block the change, as
  // GetTxIdxEx gives 0xFFFFFFFF for them.
  for (uint32_t t = 0; t < SDIBRDEXT_NB_STREAM_TYPES; ++t)
    if (pStreaming->pInitStreamCnt_UL[t] != 0 && pBoard->GetTxIdxEx(t) != 0xFFFFFFFF && pInfo->pGnlkIdx_UL[t] == n) {
      ZEP_ERROR("Cannot set this parameter on-line");
      return ZEPERR_OFFLINEPROPERTY;
    }
  if (FirmwareLoopbackActive()) {
    SDI_RX_STATUS Status_X;
    mpSdiBrd_O->SDI_RxGetStatus(0, &Status_X);
    if (Status_X.ClkDiv_E != ClkDiv_UL) {
      ZEP_ERROR("The FPGA loopback of RX0 is active: the clock divisor must be the one received on RX0 (%08xh)",
                Status_X.ClkDiv_E);
      return ZEPERR_OPERATIONFAILED;
    }
  }
  // The plain lock is used, since the on-line test was made by the loop above.
  uint32_t Error_UL = pBoard->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Each stream type that follows circuit n takes the divisor as its video clock divisor, with no
  // TX test this time.
  for (uint32_t t = 0; t < SDIBRDEXT_NB_STREAM_TYPES; ++t)
    if (GetGnlkIndex(t) == n)
      pInfo->pVideoClkDiv_E[t] = ClkDiv_UL;
  // An unchanged divisor is not sent again, yet the steps below still run, so repeating the call
  // programs the timing generator anew.
  if (pInfo->pClkDiv_E[n] != ClkDiv_UL) {
    Error_UL = mpSdiBrd_O->SDI_SetClockDivisor(ClkDiv_UL, n);
    if (Error_UL == ZEPERR_NOERROR)
      pInfo->pClkDiv_E[n] = ClkDiv_UL;
  }
  // Every step runs even after a refusal; the first error is the answer.
  auto Keep = [&Error_UL](uint32_t Step_UL) {
    // The step has already run as the argument of the call, so this test only chooses which error
    // to keep. If the divisor was refused, a later error of the timing generator does not replace
    // that answer.
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL = Step_UL;
  };
  // The timing generator takes the new divisor with its standard.
  uint32_t Mtg_UL = pInfo->pMvtgVideoStd_E[n];
  // Neither marker is a standard that the timing generator could be programmed with.
  if (Mtg_UL != SDIBRDEXT_NO_VIDEO_STANDARD && Mtg_UL != SDIBRDEXT_AUTOMATIC)
    Keep(mpSdiBrd_O->SDI_SetMtgVidStd(Mtg_UL, n));
  if (pInfo->pGnlkSrc_E[n] == ZEP_GENLOCK_LOCAL_ADJUSTABLE && mpSdiBrd_O->SDI_SupportsVirtualGenlock())
    Keep(SetVirtualGnlkIncrement(pInfo->pVirtualGenlockValues_X[n].IncrementInHundredthOfPPM_L, n, 1));
  pBoard->UnlockBoard();
  return Error_UL;
}

// The offset has no range test here; the board call accepts or refuses it.
uint32_t CSdiBrdExt::SetGnlkOff(uint32_t Offset_UL, uint32_t n) {
  if (n >= SDIBRDEXT_NB_GENLOCK)
    return ZEPERR_BADARG;
  // The flag is inverted: a board that takes the offset while on-line passes false, just as the
  // other setters do when no TX is started.
  uint32_t Error_UL = GetBoard()->LockBoardToSetParam(!mpSdiBrd_O->SDI_OnlineGenlockOffset());
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = mpSdiBrd_O->SDI_SetGnlkOff(Offset_UL, n);
  if (Error_UL == ZEPERR_NOERROR)
    mpSdiBrdExtSharedInfo_X->pGnlkOff_UL[n] = Offset_UL;
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Turns a shift in hundredths of a ppm into a register value and programs it. When the circuit
// does not use the adjustable source, the call succeeds without doing or storing anything.
uint32_t CSdiBrdExt::SetVirtualGnlkIncrement(int32_t Increment_L, uint32_t n, int LockHeld_i) {
  if (std::abs(Increment_L) > MAX_INCREMENT_HUNDREDTH_PPM || n >= SDIBRDEXT_NB_GENLOCK)
    return ZEPERR_BADARG;
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  bool Adjustable_B = pInfo->pGnlkSrc_E[n] == ZEP_GENLOCK_LOCAL_ADJUSTABLE;
  // An adjustable source on a board without this feature means that the shared block and the board
  // disagree, hence the separate error.
  if (!mpSdiBrd_O->SDI_SupportsVirtualGenlock())
    return Adjustable_B ? uint32_t(ZEPERR_INCOHERENTBOARDSTATE) : uint32_t(ZEPERR_NOERROR);
  if (!Adjustable_B)
    return ZEPERR_NOERROR;
  CBoard *pBoard = GetBoard();
  // The on-line flag is false whatever streams run, so started transmitters are not reported to
  // the board here.
  uint32_t Error_UL = LockHeld_i ? pBoard->IsAbleToSetParam(false) : pBoard->LockBoardToSetParam(false);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS Params_X{};
  Error_UL = mpSdiBrd_O->SDI_VirtualGenlockGetBoardSpecificParams(&Params_X);
  if (Error_UL == ZEPERR_NOERROR) {
    int64_t k = VirtualGenlockSteps(Params_X, Increment_L);
    if (static_cast<uint64_t>(std::llabs(k)) > static_cast<uint64_t>(Params_X.MaxIncrement_UL - Params_X.MinIncrement_UL))
      Error_UL = ZEPERR_BADARG;
    else {
      // The steps are signed and the sum is made in 64 bits, so a negative shift lowers the
      // nominal value without unsigned wrap in between.
      uint32_t Hw_UL = static_cast<uint32_t>(static_cast<int64_t>(Params_X.NominalIncrement_UL) + k);
      Error_UL = mpSdiBrd_O->SDI_SetVirtualGnlkIncrement(Hw_UL, n);
      // Both forms are kept: SetGnlkSrc writes the register value back, while SetClkDiv starts
      // again from the requested shift.
      if (Error_UL == ZEPERR_NOERROR)
        pInfo->pVirtualGenlockValues_X[n] = {Increment_L, Hw_UL};
    }
  }
  if (!LockHeld_i)
    pBoard->UnlockBoard();
  return Error_UL;
}

// Divides the wanted relative shift by the relative size of one step. With a 27 MHz reference
// clock and a 32-bit accumulator a step is 2 / 2^32, about 4.66e-10; an increment of 100, which is
// 1 ppm, needs 2147.48 steps and gives 2148.
int64_t CSdiBrdExt::VirtualGenlockSteps(const SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS &Params_X, int32_t Increment_L) {
  // One step of the oscillator, relative to its 13.5 MHz reference rate.
  double Step_d = Params_X.RefClockFrequency_d / std::ldexp(1.0, static_cast<int>(Params_X.AccumulatorWidth_UL)) /
                  13500000.0;
  double k_d = Increment_L * 1e-8 / Step_d;
  // Rounds away from zero, so -100 gives -2148 in that example, and a small request that is not
  // zero still moves by at least one step.
  return static_cast<int64_t>(k_d >= 0 ? std::ceil(k_d) : std::floor(k_d));
}

// The stored value follows the board: after a refusal pVCXOValue_UL keeps the previous one.
uint32_t CSdiBrdExt::SetVCXO(uint32_t n, uint32_t Value_UL) {
  if (n >= SDIBRDEXT_NB_GENLOCK)
    return ZEPERR_BADARG;
  uint32_t Error_UL = GetBoard()->LockBoardToSetParam(false);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = mpSdiBrd_O->SDI_SetVCXO(n, Value_UL);
  if (Error_UL == ZEPERR_NOERROR)
    mpSdiBrdExtSharedInfo_X->pVCXOValue_UL[n] = Value_UL;
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Gives 0 for a locked circuit with a matching standard, otherwise a mix of the two status bits.
// The plain local source is judged from the shared block alone; the other sources, the adjustable
// one included, are asked of the board.
uint32_t CSdiBrdExt::DetectGnlkSts(uint32_t *pStatus_UL, uint32_t n) {
  if (!pStatus_UL)
    return ZEPERR_INVALIDPOINTER;
  if (n >= SDIBRDEXT_NB_GENLOCK)
    return ZEPERR_BADARG;
  *pStatus_UL = 0;
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  if (pInfo->pGnlkSrc_E[n] == ZEP_GENLOCK_LOCAL) {
    // With automatic detection there is no incoming signal to detect on the local source, so both
    // bits are set. Otherwise only the pairing of standard and divisor can be wrong.
    if (pInfo->pAutoSetGnlkVidStd_B[n])
      *pStatus_UL = GNLK_STS_UNLOCKED | GNLK_STS_BAD_STANDARD;
    else if (!IsVideoStdCompatibleWithClkDiv(pInfo->pGnlkVidStd_E[n], pInfo->pClkDiv_E[n]))
      *pStatus_UL = GNLK_STS_BAD_STANDARD;
    return ZEPERR_NOERROR;
  }
  uint32_t Locked_UL = 0, StdOk_UL = 0;
  // On this failure the status word stays 0, so the caller must look at the return code first.
  if (mpSdiBrd_O->SDI_DetectGnlkSts(&Locked_UL, &StdOk_UL, n) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  // An unlocked circuit has both bits set. A locked one also needs a matching standard and one of
  // three things: a started TX, the adjustable source, or a stored standard other than
  // SDIBRDEXT_AUTOMATIC.
  if (!Locked_UL)
    *pStatus_UL = GNLK_STS_UNLOCKED | GNLK_STS_BAD_STANDARD;
  else if (!(StdOk_UL && (GetBoard()->GetStartedTxStreamCnt(0xFFFFFFFF) != 0 ||
                          pInfo->pGnlkSrc_E[n] == ZEP_GENLOCK_LOCAL_ADJUSTABLE ||
                          pInfo->pGnlkVidStd_E[n] != SDIBRDEXT_AUTOMATIC)))
    *pStatus_UL = GNLK_STS_BAD_STANDARD;
  return ZEPERR_NOERROR;
}

// Reads the genlock standard and divisor as board properties and derives the period of one frame
// in microseconds from the matching characteristics row.
uint32_t CSdiBrdExt::GetGenlockInterruptPeriod(uint64_t *pPeriod_ULL) {
  ZEP_OPERATION;
  if (!pPeriod_ULL)
    return ZEPERR_INVALIDPOINTER;
  if (!GetBoard()->SupportsFrameAccuracyType(CBoard::FRAME_ACCURACY_DELAYED_START))
    return ZEPERR_INVALIDHANDLE;
  uint32_t Std_UL = 0, ClkDiv_UL = 0;
  uint32_t Error_UL = GetBoard()->GetBoardProperty(ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, 1, &Std_UL);
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = GetBoard()->GetBoardProperty(ZEP_SDI_BP_GENLOCK_CLOCK_DIV, 1, &ClkDiv_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Every standard and divisor with a characteristics row has a period (PAL
  // and NTSC have one row for both divisors); the row's own 1/1.001 flag
  // gives the rate the reference runs at, whichever divisor names it.
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X =
      Std_UL < NB_ZEP_VIDEOSTANDARDS && ClkDiv_UL < NB_ZEP_CLOCKDIVISORS ? GetVideoStdCharacteristic(Std_UL, ClkDiv_UL, 0)
                                                                         : nullptr;
  // The zero test also protects the division below.
  if (pRow_X == nullptr || pRow_X->FrameRate_UL == 0) {
    ZEP_ERROR("No frame rate for genlock standard %u and clock divisor %u", Std_UL, ClkDiv_UL);
    return ZEPERR_BADREFERENCESIGNAL;
  }
  // A rate of 25 gives 40000. A rate of 30 with the 1/1.001 flag gives 33333.33 * 1.001 =
  // 33366.67, which the final cast cuts to 33366.
  double Period_d = 1000000.0 / pRow_X->FrameRate_UL;
  if (pRow_X->Clock1001_B)
    Period_d *= 1.001;
  *pPeriod_ULL = static_cast<uint64_t>(Period_d);
  return ZEPERR_NOERROR;
}
