// Genlock and output timing of the QuarlMa board: genlock source, reference
// standard and clock divisor, the master timing generator, the genlock
// offset turned into the FPGA vertical-pulse offset, VCXO and reference
// detection; and the reference features the board does not have.

#include "core/Boards/QuarlMa/QuarlMaBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cmath>

using namespace CQuarlMaDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
// Sentinel shared by three paths here: a source without a driver code, the standard handed over
// when genlock is disabled, and a detection that found no format.
constexpr uint32_t NO_VALUE = 0xFFFFFFFF;

// Takes the internal SDI_VIDEOSTD numbering, not the public ZEP one; convert with ZEP2SDI_VideoStd
// first.
const SDI_VIDEOSTD_CHARACTERISTICS &Chars(uint32_t Std_UL) {
  return *SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(Std_UL), 0);
}
int64_t Round(double Value_d) { return static_cast<int64_t>(std::llround(Value_d)); }
// The first factor is widened to 64 bits before the multiplication, so the product cannot wrap at
// 32 bits. PulseOffset uses it as the length of one reference cycle, the modulus of its result.
int64_t Period(uint32_t Std_UL) {
  const SDI_VIDEOSTD s = static_cast<SDI_VIDEOSTD>(Std_UL);
  return static_cast<int64_t>(SDI_GetVtcProg(s, 0)) * SDI_GetVtcProg(s, 2);
}
bool Is525(uint32_t Std_UL) { return SDI_IsNtsc(static_cast<SDI_VIDEOSTD>(Std_UL)) != 0; }
} // namespace

// NO_VALUE for a source the board has no input of; the source setter that
// asks reports it.
uint32_t CQuarlMaBoard::ZEP2DRV_GnlkSrc(uint32_t Source_UL) {
  // Indexed directly by the public source value, so the order of the entries is significant:
  // source 3 gives 0x01000000.
  static const uint32_t pTable_UL[8] = {0,          0x03000000, 0x03000001, 0x01000000,
                                        0x04000000, 0x04000001, 0x05000000, 0x05000001};
  return Source_UL < 8 ? pTable_UL[Source_UL] : NO_VALUE;
}

// Combines the user offset a, in clocks of the generated standard T, with the pulse position of
// the reference standard R. The pulse position m and the period P start in reference clocks and
// are scaled to T clocks by the ratio of the two SampleRate_E classes: 5.5 between 0 and 1, 11
// between 0 and 2, 2 between 1 and 2. The sum is then wrapped into one period.
uint32_t CQuarlMaBoard::PulseOffset(int32_t a, uint32_t T_UL, uint32_t R_UL, bool BlackBurst_B) {
  const uint32_t cT = Chars(T_UL).SampleRate_E, cR = Chars(R_UL).SampleRate_E;
  int64_t m = QuarlPulseOffset(static_cast<SDI_VIDEOSTD>(R_UL), BlackBurst_B);
  // This correction is in reference clocks, so it depends on cR and has to be applied before m is
  // scaled. Black burst keeps the raw position.
  if (!BlackBurst_B)
    m -= cR == 1 || cR == 2 ? 29 : cR == 0 ? 7 : 0;
  const int64_t P = Period(R_UL);
  // b collects the unwrapped offset and c the period in T clocks. c stays P whenever no branch
  // scales it, as when both standards share a rate class.
  int64_t b = 0, c = P;
  if (cT == 1) {
    if (cR == 0) {
      const bool Us_B = Is525(R_UL);
      // The constant 39 is in T clocks and is therefore subtracted after scaling. A 525-line
      // reference needs the extra 1.001.
      b = a - 39 + (Us_B ? Round(m * 5.5 / 1.001) : Round(m * 5.5));
      // The period must use the same ratio as the offset, or the wrap below would land on the
      // wrong cycle length. For a 525-line period of 450450, 450450 * 5.5 / 1.001 gives 2475000.
      c = Us_B ? Round(P * 5.5 / 1.001) : Round(P * 5.5);
    } else if (cR == 2) {
      // Integer division drops the odd half clock, so m = 101 contributes 50.
      b = a - 39 + m / 2;
      c = P / 2;
    } else
      b = a + m - 39;
  } else if (cT == 2) {
    if (cR == 0) {
      const bool Us_B = Is525(R_UL);
      b = a - 39 + (Us_B ? Round(m * 11 / 1.001) : m * 11);
      c = Us_B ? Round(P * 11 / 1.001) : P * 11;
    } else if (cR == 1) {
      b = a - 39 + 2 * m;
      c = 2 * P;
    } else
      b = a + m - 39;
  } else if (cT == 0) {
    // Here the generated standard decides on the 1.001 factor, whereas the branches above ask the
    // reference. The divisors 5.4945... and 10.9890... are 5.5 / 1.001 and 11 / 1.001.
    const bool Us_B = Is525(T_UL);
    if (cR == 1) {
      b = a - 23 + (Us_B ? Round(m / 5.494505494505495) : Round(m / 5.5));
      c = Us_B ? Round(P / 5.494505494505495) : Round(P / 5.5);
    } else if (cR == 2) {
      b = a - 23 + (Us_B ? Round(m / 10.98901098901099) : m / 11);
      c = Us_B ? Round(P / 10.98901098901099) : P / 11;
    } else
      b = a + m - 23;
  } else
    b = a + m;
  // Keeps the modulo below from dividing by zero when the period comes out empty.
  if (c <= 0)
    return 0;
  // The C++ remainder takes the sign of b, so a negative offset needs one period added to end up
  // in 0 to c - 1. With b = -39 and c = 2475000, the result is 2474961.
  int64_t e = b % c;
  if (e < 0)
    e += c;
  return static_cast<uint32_t>(e);
}

uint32_t CQuarlMaBoard::SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t i) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X || i > 1)
    return ZEPERR_BADARG;
  DBG_INFO("Set gnlk%u src (%s)", i, ZEP_GENLOCKSOURCE_ToString(Source_UL));
  // An unknown source still reaches the driver, which refuses it.
  const uint32_t Driver_UL = ZEP2DRV_GnlkSrc(Source_UL);
  if (Driver_UL == NO_VALUE)
    ZEP_ERROR("Invalid genlock source value (%08xh)", Source_UL);
  // The shared state is changed only after the driver has accepted the source, so a refused one
  // leaves the previous selection in place.
  const uint32_t Status_UL = mpDrvIF_X->Board_SetGenlockClkSrc(Driver_UL, i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  mpShared_X->pGnlkSrc_UL[i] = Source_UL;
  mpDrvIF_X->Board_GenlockActivate(i, !IsLocalGenlockSource(Source_UL));
  if (!SDI_HasGenlockCircuitry())
    return ZEPERR_NOERROR;
  // Passes the reference standard already remembered for this genlock, so changing the source does
  // not require setting the standard again.
  const uint32_t Enable_UL = mpDrvIF_X->Board_GenlockEnable(i, !IsFreerun(Source_UL), mpShared_X->pGnlkVidStd_UL[i]);
  if (Enable_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlMaDrvIF::Board_GenlockEnable fails (%08xh)", Enable_UL);
    return Map(Enable_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t i) {
  if (pSource_UL == nullptr || !mpShared_X || i > 1)
    return ZEPERR_INVALIDPOINTER;
  *pSource_UL = mpShared_X->pGnlkSrc_UL[i];
  return ZEPERR_NOERROR;
}

// For genlock 0 the new divisor is applied to the reference standard at once. For genlock 1 it is
// only stored, and counts at the next SDI_SetGnlkVidStd or SDI_SetMtgVidStd.
uint32_t CQuarlMaBoard::SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t i) {
  ZEP_OPERATION;
  if (!mpShared_X || i > 1)
    return ZEPERR_BADARG;
  DBG_INFO("Set clk%u div (%s)", i, ZEP_CLOCKDIVISOR_ToString(Divisor_UL));
  mpShared_X->pClockDivisor_UL[i] = Divisor_UL;
  if (i == 0 && SDI_HasGenlockCircuitry()) {
    int32_t Divisor_i = 0;
    // The stored standard is internal and already includes the old divisor. Going back to the
    // public value and through the setter converts it again with the divisor stored just above, so
    // that store must come first.
    SDI_SetGnlkVidStd(static_cast<uint32_t>(SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(mpShared_X->pGnlkVidStd_UL[0]),
                                                             &Divisor_i)),
                      0);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_SetGnlkVidStd(uint32_t Std_UL, uint32_t i) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X || i > 1)
    return ZEPERR_BADARG;
  DBG_INFO("Set gnlk%u vid std (%s)", i, ZEP_VIDEOSTANDARD_ToString(Std_UL));
  // Stored even without genlock circuitry, because SDI_SetMtgVidStd and SDI_SetGnlkOff read it as
  // the reference standard.
  mpShared_X->pGnlkVidStd_UL[i] = static_cast<uint32_t>(ZEP2SDI_VideoStd(Std_UL, mpShared_X->pClockDivisor_UL[i]));
  if (!SDI_HasGenlockCircuitry())
    return ZEPERR_NOERROR;
  const uint32_t Status_UL = mpDrvIF_X->Board_GenlockEnable(i, mpShared_X->pGnlkSrc_UL[i] != ZEP_GENLOCK_LOCAL,
                                                            mpShared_X->pGnlkVidStd_UL[i]);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlMaDrvIF::Board_GenlockEnable fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Uses the genlock source, reference standard and clock divisor already stored for this index, so
// set those beforehand. It then programs the generator, activates or deactivates genlock and
// reapplies the offset.
uint32_t CQuarlMaBoard::SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t i) {
  ZEP_OPERATION;
  DBG_INFO("Set mtg%u vid std (%s)", i, ZEP_VIDEOSTANDARD_ToString(Std_UL));
  if (Std_UL > 54 || i > 1 || !mpDrvIF_X || !mpShared_X)
    return ZEPERR_BADARG;
  // Converted with divisor 0, unlike the reference standard, because the divisor goes to the
  // driver as a separate argument.
  const uint32_t S = static_cast<uint32_t>(ZEP2SDI_VideoStd(Std_UL, 0));
  // The divider is 1 only when a clock divisor is set and the standard is not a 525-line one; a
  // 525-line standard gets 0 whatever the divisor.
  const uint32_t Divider_UL = mpShared_X->pClockDivisor_UL[i] == 0 ? 0 : Is525(S) ? 0 : 1;
  const bool Local_B = IsLocalGenlockSource(mpShared_X->pGnlkSrc_UL[i]);
  uint32_t Status_UL =
      mpDrvIF_X->Board_SetupMasterVTG(S, Local_B ? S : mpShared_X->pGnlkVidStd_UL[i], Divider_UL, i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Must be stored before the SDI_SetGnlkOff call at the end, which reads it as the generated
  // standard.
  mpShared_X->pMtgVidStd_UL[i] = S;
  mpShared_X->pMtgClockDivisor_UL[i] = Divider_UL;
  Status_UL = mpDrvIF_X->Board_GenlockActivate(i, !Local_B);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // The pulse offset depends on both standards, so the remembered user offset is recomputed for
  // the new pair.
  return SDI_SetGnlkOff(mpShared_X->pGnlkOffset_UL[i], i);
}

uint32_t CQuarlMaBoard::SDI_GetMtgClockDivisor(uint32_t i) {
  // 2 stands for no valid divisor, both for a bad index and for a stored value above 1.
  if (!mpShared_X || i > 1)
    return 2;
  const uint32_t Divisor_UL = mpShared_X->pMtgClockDivisor_UL[i];
  return Divisor_UL <= 1 ? Divisor_UL : 2;
}

uint32_t CQuarlMaBoard::SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t i) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X || i > 1)
    return ZEPERR_BADARG;
  const uint32_t T_UL = mpShared_X->pMtgVidStd_UL[i];
  const uint32_t Source_UL = mpShared_X->pGnlkSrc_UL[i];
  // With a local source the generator is its own reference, so both standards are equal and
  // PulseOffset does no rate scaling.
  const uint32_t R_UL = IsLocalGenlockSource(Source_UL) ? T_UL : mpShared_X->pGnlkVidStd_UL[i];
  // The offset arrives unsigned but carries a signed value: 0xFFFFFFFF means one clock earlier.
  const uint32_t Pulse_UL =
      PulseOffset(static_cast<int32_t>(Offset_UL), T_UL, R_UL, Source_UL == ZEP_GENLOCK_BB0);
  mpDrvIF_X->Genlock_SetOffset(i, Pulse_UL);
  DBG_INFO("FPGA_VPULSE_OFFSET_MM32=%d", static_cast<int>(Pulse_UL));
  // Keeps the offset as the user gave it, not the wrapped pulse value, so it can be recomputed
  // after a change of standard.
  mpShared_X->pGnlkOffset_UL[i] = Offset_UL;
  return ZEPERR_NOERROR;
}

// Leaves the stored source and standard untouched, so a later SDI_SetGnlkVidStd with a non-local
// source enables genlock again.
uint32_t CQuarlMaBoard::SDI_DisableGnlk(uint32_t i) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = mpDrvIF_X->Board_GenlockEnable(i, 0, NO_VALUE);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlMaDrvIF::Board_GenlockEnable fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_SetVCXO(uint32_t i, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = mpDrvIF_X->Board_SetVCXO(i, Value_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlMaDrvIF::Board_SetVCXO fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Either output pointer may be null, and nothing is written unless a format was detected.
uint32_t CQuarlMaBoard::SDI_DetectGenlockVideoStd(uint32_t *pStd_UL, uint32_t *pDivisor_UL, uint32_t i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Std_UL = NO_VALUE;
  const uint32_t Status_UL = mpDrvIF_X->Board_GetInputFormat(i, &Std_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // The driver call can succeed without reporting a format; the preset sentinel then survives and
  // is returned as a bad reference signal.
  if (Std_UL == NO_VALUE)
    return ZEPERR_BADREFERENCESIGNAL;
  int32_t Divisor_i = 0;
  const int32_t Public_i = SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(Std_UL), &Divisor_i);
  if (pStd_UL)
    *pStd_UL = static_cast<uint32_t>(Public_i);
  // The divisor comes from the characteristics of the detected standard; Divisor_i only satisfies
  // the conversion call.
  if (pDivisor_UL)
    *pDivisor_UL = Chars(Std_UL).Clock1001_B ? ZEP_CLOCKDIV_1001 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlMaBoard::SDI_DetectGnlkSts(uint32_t *pLocked_UL, uint32_t *pStatus_UL, uint32_t i) {
  // Without a driver interface the outputs stay as the caller left them, and the return value is
  // still success.
  if (mpDrvIF_X)
    mpDrvIF_X->Genlock_GetStatus(pLocked_UL, pStatus_UL, i);
  return ZEPERR_NOERROR;
}

// ---- Features the board does not have ------------------------------------------------------------

uint32_t CQuarlMaBoard::SDI_SetGnlkWaitingFrames(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No Gnlk waiting frames on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlMaBoard::SDI_SetGnlkJitterWindow(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No gnlk jitter window on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlMaBoard::SDI_DetectGnlkJitter(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No gnlk jitter on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlMaBoard::SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No HDMI monitoring on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlMaBoard::SDI_DetectHDMISts(uint32_t, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No HDMI monitoring on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlMaBoard::SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No HDMI monitoring on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlMaBoard::SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a QuarlMa");
  return ZEPERR_INVALIDHANDLE;
}
// The multi-card calls answer with ZEPERR_INVALIDPROPERTY, not the ZEPERR_INVALIDHANDLE of the
// stubs above, so callers can see different codes for missing features.
uint32_t CQuarlMaBoard::SDI_SetMultiCardSyncOutputSrc(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("MultiCard sync not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlMaBoard::SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("MultiCard sync not available");
  return ZEPERR_INVALIDPROPERTY;
}
namespace {
// Its line names the operation that was asked (its caller).
uint32_t NoVirtualGenlock(const char *pCaller_c = __builtin_FUNCTION()) {
  // As a default argument, __builtin_FUNCTION() is evaluated at the call site. Calling this helper
  // through another function would report that function's name instead.
  ZEP_REPORT_AS(pCaller_c);
  ZEP_ERROR("Setting virtual genlock increment is not available on this board");
  return ZEPERR_NOTIMPLEMENTED;
}
} // namespace
uint32_t CQuarlMaBoard::SDI_SetVirtualGnlkIncrement(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return NoVirtualGenlock();
}
uint32_t CQuarlMaBoard::SDI_DisableVirtualGnlkIncrement(uint32_t) {
  ZEP_OPERATION;
  return NoVirtualGenlock();
}
// The parameter structure is left unfilled; callers must check the return code before reading it.
uint32_t CQuarlMaBoard::SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *) {
  ZEP_OPERATION;
  return NoVirtualGenlock();
}
