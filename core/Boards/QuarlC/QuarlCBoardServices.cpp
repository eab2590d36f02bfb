// The QuarlC board services beside the data path: the two genlock circuits
// with their master timing generators, offsets, VCXO and virtual genlock,
// TX timing offsets, fan speed, PCIe read request size, slot timecode, and
// the answers for what the board lacks.

#include "core/Boards/QuarlC/QuarlCBoard.h"
#include "core/Boards/QuarlCommon/QuarlFan.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Boards/QuarlCommon/LtcTimeCode.h"
#include "core/Boards/QuarlCommon/QuarlBoardLtc.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"
#include "core/Keyer/KeyerBrdExt.h"
#include "core/Slot/BrdSlot.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlCDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// Receive delays in samples, indexed by the SampleRate_E class of a standard. RxDelay is the
// accessor that also copes with a class past the table.
constexpr uint32_t RX_DELAY[3] = {6, 19, 16};
// Transmit delays with the same index. SDI_SetTxOffset reads this table directly and does its own
// check of the class first.
constexpr uint32_t TX_DELAY[3] = {17, 43, 50};
// Marks a source that ZEP2DRV_GnlkSrc cannot translate. It has to differ from every table entry,
// and 0 is no choice because sources 0 and 11 translate to it.
constexpr uint32_t DRV_INVALID = 0xFFFFFFFF;
constexpr uint32_t SHADOW_MRRS = 62;
using QuarlFan_NS::SHADOW_FAN;
// One shadow register holds both fan settings: the target temperature code in bits 16 to 27 and
// the speed code in bits 0 to 2. The largest code the temperature field can hold, 4095, decodes to
// 230 degrees.
constexpr uint32_t FAN_TEMPERATURE_MASK = 0x0FFF0000;
constexpr uint32_t FAN_SPEED_MASK = 7;

// A class past the table counts as no delay, so callers need no range check of their own.
int32_t RxDelay(uint32_t Class_UL) { return Class_UL < 3 ? static_cast<int32_t>(RX_DELAY[Class_UL]) : 0; }

// The lookup result is dereferenced at once, so the caller must pass a standard the table knows; a
// driver's -1 has to be filtered out before. The 0 selects the ordinary row. Code that needs the
// map-1 row calls the lookup itself with 1.
const SDI_VIDEOSTD_CHARACTERISTICS &Chars(uint32_t Std_UL) {
  return *SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(Std_UL), 0);
}
// Samples in one whole frame, blanking included: 1125 lines of 2200 samples give 2475000. The cast
// comes before the product so that it is formed in 64 bits.
int64_t TotalSamples(uint32_t Std_UL) {
  const SDI_VIDEOSTD_CHARACTERISTICS &C_X = Chars(Std_UL);
  return static_cast<int64_t>(C_X.TotalLines) * C_X.TotalSamples;
}
// The input's delay in samples of its standard.
int32_t PhaseDelay(const CQuarlCBoard::PHASE_INPUT_STATE &In_X) {
  // Map 1 has a fixed delay. Otherwise 2 samples are added to the class delay, which gives 8, 21
  // and 18 for classes 0, 1 and 2.
  return In_X.Map1_B ? 21 : RxDelay(Chars(In_X.Std_UL).SampleRate_E) + 2;
}
// Both local sources run without an external reference. The callers use this to switch the genlock
// activation off and to let the generator act as its own reference.
bool IsLocal(uint32_t Source_UL) { return Source_UL == ZEP_GENLOCK_LOCAL || Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE; }

// The MTG standard that runs from a reference standard.
uint32_t MtgStandard(SDI_VIDEOSTD Reference_E) {
  // This test must come before the switch, since the frame rate alone would send an NTSC reference
  // to one of the integer-rate standards.
  if (SDI_IsNtsc(Reference_E))
    return 63;
  // Any rate not listed, 50 among them, ends in the default.
  switch (Chars(static_cast<uint32_t>(Reference_E)).FrameRate_UL) {
  case 24: return 60;
  case 25: return 61;
  case 30: return 62;
  case 48: return 40;
  case 60: return 19;
  default: return 21;
  }
}

// Fan target temperature to and from its register code.
uint32_t FanCode(uint32_t Celsius_UL) { return static_cast<uint32_t>((Celsius_UL + 273.15) * 4096.0 / 503.975); }
// Codes below 0 degrees read 0.
uint32_t FanCelsius(uint32_t Code_UL) {
  // Both conversions cut off the fraction, so a target can read back one degree lower: 60 degrees
  // becomes code 2707, which decodes to 59.92 and is returned as 59.
  const double Celsius_d = Code_UL * 503.975 / 4096.0 - 273.15;
  return Celsius_d > 0 ? static_cast<uint32_t>(Celsius_d) : 0;
}

} // namespace

// ---- Genlock ---------------------------------------------------------------------------------------------
uint32_t CQuarlCBoard::ZEP2DRV_GnlkSrc(uint32_t Source_UL) {
  ZEP_OPERATION;
  // Indexed by the public source value, so the order of the entries is fixed by that enumeration.
  // Sources 4 to 9 form pairs that share the upper byte and differ in the lowest bit.
  static const uint32_t pTable_UL[12] = {0,          0x03000000, 0x03000001, 0x01000000, 0x04000000, 0x04000001,
                                         0x05000000, 0x05000001, 0x06000000, 0x06000001, 0x07000000, 0};
  if (Source_UL < 12)
    return pTable_UL[Source_UL];
  ZEP_ERROR("Invalid genlock source value (%08xh)", Source_UL);
  return DRV_INVALID;
}

// Gives the receiver channel behind a genlock source, or -1 when the source has none. The table
// starts at source 1, hence the shift by one: source 4 gives channel 2. Sources 12 to 15 lead to
// the same channels 4 to 7 as sources 6 to 9.
int32_t CQuarlCBoard::GnlkSrcToChannelIdex(uint32_t Source_UL) {
  static const int32_t pRx_i[15] = {0, 1, -1, 2, 3, 4, 5, 6, 7, -1, -1, 4, 5, 6, 7};
  return Source_UL >= 1 && Source_UL <= 15 ? pRx_i[Source_UL - 1] : -1;
}

// Programs circuit n from the shared state alone. A caller must first store the new source or
// standard there, and must already have checked both pointers and the range of n.
uint32_t CQuarlCBoard::EnableGenlockInput(uint32_t n) {
  ZEP_HELPER;
  const uint32_t Source_UL = mpShared_X->pGnlkSrc_E[n];
  // The stored standard is passed along for local sources too; the second argument tells the
  // driver whether an external reference is used, and the last one picks the adjustable local
  // source.
  const uint32_t Status_UL =
      mpDrvIF_X->Board_GenlockEnable(n, Source_UL != ZEP_GENLOCK_LOCAL,
                                     static_cast<SDI_VIDEOSTD>(mpShared_X->pGnlkVidStd_E[n]),
                                     Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF::Board_GenlockEnable fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Switches the clock source in the driver, records it, then activates and enables the input. The
// record is made only after the driver has accepted the source, so a refused source leaves the
// previous one in the shared state.
uint32_t CQuarlCBoard::SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t n) {
  ZEP_OPERATION;
  DBG_INFO("Set gnlk%u src (%s)", n, ZEP_GENLOCKSOURCE_ToString(Source_UL));
  if (!mpDrvIF_X || !mpShared_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Driver_UL = ZEP2DRV_GnlkSrc(Source_UL);
  // Both conditions are tested before n indexes any shared array or reaches the driver.
  if (Driver_UL == DRV_INVALID || n >= NumberOfGenlock())
    return ZEPERR_BADARG;
  const uint32_t Status_UL = mpDrvIF_X->Board_SetGenlockClkSrc(Driver_UL, n);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Genlock source not supported on %s board", GetDriverName());
    return Map(Status_UL);
  }
  // Has to be stored before EnableGenlockInput runs, because that method takes the source from
  // here and not from an argument.
  mpShared_X->pGnlkSrc_E[n] = Source_UL;
  mpDrvIF_X->Board_GenlockActivate(n, !IsLocal(Source_UL));
  return EnableGenlockInput(n);
}

// A null pointer, a missing shared state and a circuit above 1 all give the same error code.
uint32_t CQuarlCBoard::SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t n) {
  if (pSource_UL == nullptr || !mpShared_X || n > 1)
    return ZEPERR_INVALIDPOINTER;
  *pSource_UL = mpShared_X->pGnlkSrc_E[n];
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_SetGnlkVidStd(uint32_t Std_UL, uint32_t n) {
  ZEP_OPERATION;
  DBG_INFO("Set gnlk%u vid std (%s)", n, ZEP_VIDEOSTANDARD_ToString(Std_UL));
  if (!mpDrvIF_X || !mpShared_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (n >= NumberOfGenlock())
    return ZEPERR_BADARG;
  // What is kept is the SDI standard, not the public one. The circuit's divisor setting takes part
  // in the conversion, so the same public standard can be stored as different SDI standards.
  mpShared_X->pGnlkVidStd_E[n] = static_cast<uint32_t>(ZEP2SDI_VideoStd(Std_UL, mpShared_X->pClkDiv_E[n]));
  return EnableGenlockInput(n);
}

uint32_t CQuarlCBoard::SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t n) {
  ZEP_OPERATION;
  DBG_INFO("Set clk%u div (%s)", n, ZEP_CLOCKDIVISOR_ToString(Divisor_UL));
  if (!mpShared_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (n >= NumberOfGenlock())
    return ZEPERR_BADARG;
  int32_t Divisor_i = 0;
  // The shared state holds an SDI standard while SDI_SetGnlkVidStd takes a public one, so the
  // stored value is converted back before it is applied again.
  const int32_t Public_i = SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(mpShared_X->pGnlkVidStd_E[n]), &Divisor_i);
  const uint32_t Error_UL = SDI_SetGnlkVidStd(static_cast<uint32_t>(Public_i), n);
  if (Error_UL == ZEPERR_NOERROR)
    mpShared_X->pClkDiv_E[n] = Divisor_UL;
  return Error_UL;
}

uint32_t CQuarlCBoard::SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t n) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (Std_UL > 54 || n > 1)
    return ZEPERR_BADARG;
  const bool Local_B = IsLocal(mpShared_X->pGnlkSrc_E[n]);
  const SDI_VIDEOSTD Given_E = ZEP2SDI_VideoStd(Std_UL, 0);
  // With an external source the generator follows the stored genlock standard. The standard passed
  // in then does not choose the generator's timing; it only sets the rate class in which offsets
  // are counted.
  const SDI_VIDEOSTD r = Local_B ? Given_E : static_cast<SDI_VIDEOSTD>(mpShared_X->pGnlkVidStd_E[n]);
  const SDI_VIDEOSTD m = static_cast<SDI_VIDEOSTD>(MtgStandard(r));
  DBG_INFO("Set mtg%u vid std (%s)", n, ZEP_VIDEOSTANDARD_ToString(Std_UL));
  // An NTSC reference is always 1/1.001, whatever the divisor setting says:
  // at the integer rate the generator would run 30 Hz against 29.97 Hz.
  const uint32_t Divisor_UL = SDI_IsNtsc(r) || (mpShared_X->pClkDiv_E[n] != 0 && !SDI_IsNtsc(m)) ? 1 : 0;
  // Offsets from the application count in samples of the standard it asked for, which may differ
  // in class from the one the generator runs. SDI_SetGnlkOff converts from this class.
  mpShared_X->MtgRateClass_UL = Chars(static_cast<uint32_t>(Given_E)).SampleRate_E;
  // A local source has no reference to follow, so the generator standard is given as its own
  // reference.
  uint32_t Status_UL = mpDrvIF_X->Board_SetupMasterVTG(m, Local_B ? m : r, Divisor_UL, n);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Recorded before the final SDI_SetGnlkOff call, which reads the generator standard to know the
  // target sample rate.
  mpShared_X->pMtgVidStd_E[n] = static_cast<uint32_t>(m);
  mpShared_X->pMtgClkDiv_UL[n] = Divisor_UL;
  Status_UL = mpDrvIF_X->Board_GenlockActivate(n, !Local_B);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // The register value depends on the generator standard and the rate class, and both may just
  // have changed, so the stored offset is computed and written again.
  return SDI_SetGnlkOff(mpShared_X->pGnlkOffset_UL[n], n);
}

// Adds the reference's own pulse offset and the caller's offset, each converted to samples of the
// generator standard, and wraps the sum into one reference frame. It relies on the source, the
// generator standard and the rate class already being in the shared state.
uint32_t CQuarlCBoard::SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t n) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (n > 1)
    return ZEPERR_BADARG;
  const uint32_t m = mpShared_X->pMtgVidStd_E[n];
  const uint32_t Source_UL = mpShared_X->pGnlkSrc_E[n];
  const uint32_t r = IsLocal(Source_UL) ? m : mpShared_X->pGnlkVidStd_E[n];
  const SDI_SAMPLE_RATE Cm = static_cast<SDI_SAMPLE_RATE>(Chars(m).SampleRate_E);
  const SDI_SAMPLE_RATE Cr = static_cast<SDI_SAMPLE_RATE>(Chars(r).SampleRate_E);
  const SDI_SAMPLE_RATE Cmtg = static_cast<SDI_SAMPLE_RATE>(mpShared_X->MtgRateClass_UL);
  const int Fm_i = Chars(m).Clock1001_B ? 1 : 0;
  const bool BlackBurst_B = Source_UL == ZEP_GENLOCK_BB0 || Source_UL == ZEP_GENLOCK_BB1;
  // Black burst has its own pulse offsets and takes no receiver correction. For the other sources
  // the receive delay of the reference's class is subtracted, so the result may be negative.
  const int32_t Pulse_i = BlackBurst_B ? QuarlPulseOffset(r, true) : QuarlPulseOffset(r, false) - RxDelay(Cr);
  const int64_t g = ConvertPhase(Pulse_i, Cr, Cm, Fm_i);
  const int64_t h = ConvertPhase(static_cast<int>(Offset_UL), Cmtg, Cm, Fm_i);
  const int64_t Total_LL = ConvertPhase(static_cast<int>(TotalSamples(r)), Cr, Cm, Fm_i);
  int64_t Value_LL = g + h;
  if (Total_LL > 0) {
    // The remainder keeps the sign of the dividend in C++, so a negative result needs one more
    // frame. With a frame of 2475000 samples, -10 becomes 2474990.
    Value_LL %= Total_LL;
    if (Value_LL < 0)
      Value_LL += Total_LL;
  }
  mpDrvIF_X->Genlock_SetOffset(n, static_cast<uint32_t>(Value_LL));
  DBG_INFO("FPGA_VPULSE_OFFSET_MM32=%d", static_cast<int>(Value_LL));
  // The caller's value is stored unconverted, so that SDI_SetMtgVidStd can apply it again under
  // another standard.
  mpShared_X->pGnlkOffset_UL[n] = Offset_UL;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_DisableGnlk(uint32_t n) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The -1 stands for no standard. The shared state is left as it was, so a later call that sets a
  // source or a standard enables the circuit again from the stored values.
  const uint32_t Status_UL = mpDrvIF_X->Board_GenlockEnable(n, 0, static_cast<SDI_VIDEOSTD>(-1), 0);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF::Board_GenlockEnable fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_SetVCXO(uint32_t n, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = mpDrvIF_X->Board_SetVCXO(n, Value_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF::Board_SetVCXO fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t n) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X || n > 1)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (!SDI_SupportsVirtualGenlock()) {
    ZEP_ERROR("Setting virtual genlock increment is not available on this board");
    return ZEPERR_NOTIMPLEMENTED;
  }
  // The driver gets a plain flag: only a divisor setting of exactly 1 selects the 1/1.001 clock,
  // any other setting counts as 0.
  const uint32_t Status_UL =
      mpDrvIF_X->Board_SetVirtualGnlkIncrement(Increment_UL, mpShared_X->pClkDiv_E[n] == 1 ? 1 : 0, n);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF::Board_SetVirtualGnlkIncrement fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}
// An increment of 0 is the off state. The call goes through the same checks, so a board without
// virtual genlock reports ZEPERR_NOTIMPLEMENTED here as well.
uint32_t CQuarlCBoard::SDI_DisableVirtualGnlkIncrement(uint32_t n) { return SDI_SetVirtualGnlkIncrement(0, n); }

uint32_t CQuarlCBoard::SDI_VirtualGenlockGetBoardSpecificParams(SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS *p) {
  if (p == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *p = {300000000.0, 32, 193248528, 193298528, 193273528};
  return ZEPERR_NOERROR;
}

// The driver's status comes back mapped: a failing read is the caller's to see.
uint32_t CQuarlCBoard::SDI_DetectGnlkSts(uint32_t *pLocked_UL, uint32_t *pSecond_UL, uint32_t n) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  int Present_i = 0, Locked_i = 0;
  const uint32_t Status_UL = mpDrvIF_X->Genlock_GetStatus(&Present_i, &Locked_i, n);
  // Either output may be null. Both are filled before the status is returned, so after a failing
  // read they hold 0 unless the driver wrote something.
  if (pLocked_UL)
    *pLocked_UL = static_cast<uint32_t>(Present_i);
  if (pSecond_UL)
    *pSecond_UL = static_cast<uint32_t>(Locked_i);
  return Map(Status_UL);
}

uint32_t CQuarlCBoard::SDI_DetectGenlockVideoStd(uint32_t *pStd_UL, uint32_t *pDivisor_UL, uint32_t n) {
  if (!mpDrvIF_X || !mpShared_X || n > 1)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The adjustable local source has no incoming signal to measure, so the answer comes from the
  // divisor setting: NTSC for 1, PAL for anything else. The driver is not asked.
  if (mpShared_X->pGnlkSrc_E[n] == ZEP_GENLOCK_LOCAL_ADJUSTABLE) {
    if (pStd_UL)
      *pStd_UL = mpShared_X->pClkDiv_E[n] == 1 ? ZEP_VIDEOSTD_S259M_NTSC_487 : ZEP_VIDEOSTD_S259M_PAL;
    if (pDivisor_UL)
      *pDivisor_UL = mpShared_X->pClkDiv_E[n];
    return ZEPERR_NOERROR;
  }
  SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(-1);
  const uint32_t Status_UL = mpDrvIF_X->Board_GetInputFormat(n, &Std_E);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // The driver can succeed without recognising a format. This must be caught before Chars is
  // called, as -1 is no standard it can look up.
  if (static_cast<int32_t>(Std_E) == -1)
    return ZEPERR_BADREFERENCESIGNAL;
  int32_t Divisor_i = 0;
  const int32_t Public_i = SDI2ZEP_VideoStd(Std_E, &Divisor_i);
  if (pStd_UL)
    *pStd_UL = static_cast<uint32_t>(Public_i);
  // The divisor is taken from the detected standard's own clock flag, not from the value the
  // conversion returned.
  if (pDivisor_UL)
    *pDivisor_UL = Chars(static_cast<uint32_t>(Std_E)).Clock1001_B ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SDI_GetBlackburstFormat(uint32_t, uint32_t *pStd_UL, uint32_t *pDivisor_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The same register is read whatever circuit the caller names, as the first parameter is unused.
  const uint32_t Word_UL = mpDrvIF_X->ReadRegister(72);
  if (Word_UL == 0)
    return ZEPERR_BADREFERENCESIGNAL;
  int32_t Divisor_i = 2;
  const int32_t Public_i = ScpCodeToZepVideoStd(Word_UL, &Divisor_i);
  // The outputs are written before the code is judged, so they also change when the call ends in
  // ZEPERR_BADREFERENCESIGNAL because of an unknown code.
  if (pStd_UL)
    *pStd_UL = static_cast<uint32_t>(Public_i);
  if (pDivisor_UL)
    *pDivisor_UL = static_cast<uint32_t>(Divisor_i);
  // A code without a public standard is no usable reference: no signal
  // rather than success.
  return Public_i == NB_ZEP_VIDEOSTANDARDS ? ZEPERR_BADREFERENCESIGNAL : ZEPERR_NOERROR;
}

// ---- TX timing offset ------------------------------------------------------------------------------------
uint32_t CQuarlCBoard::SDI_SetTxOffset(uint32_t Tx_UL, const SDI_TX_OFFSET_PARAM *p) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X || p == nullptr)
    return ZEPERR_INVALIDPOINTER;
  const SDI_VIDEOSTD Std_E = ZEP2SDI_VideoStd(p->VideoStd_E, 0);
  // A map-1 dual link uses its own row, so its offset and delay are counted at the rate of a
  // single link.
  const SDI_VIDEOSTD_CHARACTERISTICS &Tx_X =
      *SDI_GetVidStdCharacteristics(Std_E, IsHDDualMap1(p->Interface_E, p->VideoStd_E) ? 1 : 0);
  // Transmit offsets are always expressed in the samples of the first generator, whichever circuit
  // the application otherwise uses.
  const uint32_t m = mpShared_X->pMtgVidStd_E[0];
  int64_t Offset_LL = p->TxOffset_UL;
  // The transmitter's delay is taken off in the transmit standard's samples, so this has to happen
  // before the conversion. A small offset goes negative here: 0 in class 1 becomes -43.
  if (Tx_X.SampleRate_E <= 2)
    Offset_LL -= TX_DELAY[Tx_X.SampleRate_E];
  // A running keyer on this output shifts the offset by 137 samples, or by -13 on a level-B
  // interface. A board without the keyer extension skips the step.
  if (CKeyerBrdExt *pKeyer = CKeyerBrdExt::Of(this))
    if (pKeyer->IsKeyerRunning(KEYER_GetKeyerIndexAccordingToLogicalTx(static_cast<int>(Tx_UL))))
      Offset_LL += Is3GLevelBInterface(p->Interface_E) ? -13 : 137;
  Offset_LL = ConvertPhase(static_cast<int>(Offset_LL), static_cast<SDI_SAMPLE_RATE>(Tx_X.SampleRate_E),
                           static_cast<SDI_SAMPLE_RATE>(Chars(m).SampleRate_E), Chars(m).Clock1001_B ? 1 : 0);
  // The wrap uses the generator's frame, because the offset has been converted to its samples by
  // now. Negative values move to the end of the frame.
  const int64_t Total_LL = TotalSamples(m);
  if (Total_LL > 0) {
    Offset_LL %= Total_LL;
    if (Offset_LL < 0)
      Offset_LL += Total_LL;
  }
  uint32_t Latch_UL = 0;
  // At least one channel is written, even when the link count comes back as 0. The links of one
  // stream occupy consecutive channels starting at Tx_UL.
  const uint32_t Links_UL = std::max<uint32_t>(1, GetNbPhysicalLink(p->StreamType_E, p->Interface_E));
  for (uint32_t k = 0; k < Links_UL; ++k) {
    const uint32_t Status_UL =
        mpDrvIF_X->Channel_SdiTx_Offset(static_cast<uint8_t>(Tx_UL + k), static_cast<uint32_t>(Offset_LL), &Latch_UL);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("GetQuarlCDrvIF()->Channel_SdiTx_Offset fails (%08xh)", Status_UL);
      return Map(Status_UL);
    }
  }
  // The offsets of all links are written first and latched by this one call. An error inside the
  // loop returns before anything is latched.
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiTx_Offset_Latch(Latch_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlCDrvIF()->Channel_SdiTx_Offset_Latch fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Fan, PCIe, temperature, timecode ----------------------------------------------------------------------
uint32_t CQuarlCBoard::Board_ApplyFanSpeed(uint32_t Mode_UL, uint32_t Celsius_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Also keeps 4 - Mode_UL below from wrapping around, as AUTO is the highest mode and is handled
  // apart.
  if (Mode_UL > ZEP_FAN_SPEED_MODE_AUTO)
    return ZEPERR_BADARG;
  // Speed codes: 4 off, 3 25 %, 2 50 %, 1 75 %, 0 100 %, 5 automatic.
  const uint32_t Speed_UL = Mode_UL == ZEP_FAN_SPEED_MODE_AUTO ? 5 : 4 - Mode_UL;
  const uint32_t Code_UL = FanCode(Celsius_UL);
  DBG_INFO("[FanSpeedControl] Speed mode = %lu (reg val: %lu) | Target temp to set = %lu (reg val: %lu) ",
           static_cast<unsigned long>(Mode_UL), static_cast<unsigned long>(Speed_UL),
           static_cast<unsigned long>(Celsius_UL), static_cast<unsigned long>(Code_UL));
  uint32_t Value_UL = 0;
  // Two masked writes to one register, so each leaves the other field alone. The speed is written
  // only if the temperature was accepted, and the status returned is that of the last write made.
  uint32_t Status_UL = mpDrvIF_X->ShadowReg32_SetMsk(SHADOW_FAN, Code_UL << 16, FAN_TEMPERATURE_MASK, &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = mpDrvIF_X->ShadowReg32_SetMsk(SHADOW_FAN, Speed_UL, FAN_SPEED_MASK, &Value_UL);
  return Map(Status_UL);
}

uint32_t CQuarlCBoard::Board_GetCurrentFanSpeed(uint32_t *pMode_UL, uint32_t *pCelsius_UL) {
  uint32_t Value_UL = 0;
  if (uint32_t Error_UL = QuarlFan_NS::ReadFanWord(mpDrvIF_X.get(), pMode_UL, pCelsius_UL, &Value_UL))
    return Error_UL;
  // The mapping is its own inverse: code 3 gives mode 1 and mode 1 gives code 3. Codes 6 and 7
  // have no mode and read as 0xFFFFFFFF.
  const uint32_t Speed_UL = Value_UL & FAN_SPEED_MASK;
  *pMode_UL = Speed_UL == 5 ? static_cast<uint32_t>(ZEP_FAN_SPEED_MODE_AUTO) : Speed_UL <= 4 ? 4 - Speed_UL : 0xFFFFFFFF;
  *pCelsius_UL = FanCelsius((Value_UL & FAN_TEMPERATURE_MASK) >> 16);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::SetMRRSValue(uint32_t Value_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->ShadowReg32_Set(SHADOW_MRRS, Value_UL));
}
uint32_t CQuarlCBoard::GetMRRSValue(uint32_t *pValue_UL) {
  if (!mpDrvIF_X || pValue_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return Map(mpDrvIF_X->ShadowReg32_Get(SHADOW_MRRS, pValue_UL));
}

uint32_t CQuarlCBoard::GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pSlot == nullptr || pTimeCode_X == nullptr) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  // Record words 120 to 122: LTC upper and lower halves and its status.
  const _BUFFER_INFO &Info_X = pSlot->GetBufferInfo();
  // Bit 0 tells whether the timecode is locked, and bits 1 and 2 index the rate table below. A
  // status of 5 is locked with index 2, which is 25 frames per second.
  const uint32_t Status_UL = Info_X.pDriverWord_UL[7];
  if ((Status_UL & 1) == 0)
    return ZEPERR_LTCSOURCEUNLOCKED;
  static const float pRate_f[4] = {0.0f, 30.0f, 25.0f, 24.0f};
  // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
  const uint64_t Ltc_ULL = static_cast<uint64_t>(Info_X.pDriverWord_UL[5]) << 32 | Info_X.pDriverWord_UL[6];
  return LtcSignalToTimeCode(pRate_f[(Status_UL >> 1) & 3], pTimeCode_X, LtcWordToParams(Ltc_ULL));
}

CHN_AVAILABILITY_CHANNEL CQuarlCBoard::GetDynamicBiDirAssociatedChannel(const CHN_AVAILABILITY_CHANNEL &Channel_X) {
  // Without active bidirectional channels the channel is returned unchanged, so a caller can
  // recognise that there is no partner by comparing.
  if (!mpDrvIF_X || !IsDynamicBiDirSupported() || !IsDynamicBiDirActived())
    return Channel_X;
  CHN_AVAILABILITY_CHANNEL Other_X = Channel_X;
  // Receivers and transmitters are paired in opposite order: with 8 physical receivers, receiver 0
  // shares its connector with transmitter 7. The index must be below the receiver count, or the
  // unsigned subtraction wraps.
  Other_X.Index_UL = mpDrvIF_X->GetSnapshot().mNbPhysicalRx_UC - 1 - Channel_X.Index_UL;
  Other_X.Rx_B = !Channel_X.Rx_B;
  return Other_X;
}

// ---- What the board lacks ----------------------------------------------------------------------------------
uint32_t CQuarlCBoard::SDI_SetGnlkWaitingFrames(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No Gnlk waiting frames on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlCBoard::SDI_SetGnlkJitterWindow(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No gnlk jitter window on this card");
  return ZEPERR_INVALIDHANDLE;
}
// Like the other queries in this group, it returns without writing its output, so callers must
// look at the error code first.
uint32_t CQuarlCBoard::SDI_DetectGnlkJitter(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No gnlk jitter on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlCBoard::SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No HDMI monitoring on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlCBoard::SDI_DetectHDMISts(uint32_t, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No HDMI monitoring on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlCBoard::SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No HDMI monitoring on this card");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlCBoard::SDI_GetInitialGenlockUserConfig(uint32_t *, uint32_t *, int *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a QuarlC");
  return ZEPERR_INVALIDHANDLE;
}
// The two multi-card calls answer ZEPERR_INVALIDPROPERTY, unlike the rest of the group with its
// ZEPERR_INVALIDHANDLE; callers that tell these codes apart depend on it.
uint32_t CQuarlCBoard::SDI_SetMultiCardSyncOutputSrc(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("MultiCard sync not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlCBoard::SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("MultiCard sync not available");
  return ZEPERR_INVALIDPROPERTY;
}

// ---- RX phase -------------------------------------------------------------------------------------
uint32_t CQuarlCBoard::ReadPhaseInput(uint32_t Rx_UL, PHASE_INPUT_STATE *pInput_X) {
  // Callers check the driver interface themselves, since it is used here without a test.
  QuarlC_SDI_RX_STATUS D_X = {};
  const uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_GetStatus(static_cast<uint8_t>(Rx_UL), &D_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // An input counts as present only when it is locked and its standard is known. Std_UL is filled
  // in either case and may be used for lookups only if Present_B is set.
  pInput_X->Present_B = D_X.Locked_B && D_X.VideoStd_E >= 0;
  pInput_X->Std_UL = static_cast<uint32_t>(D_X.VideoStd_E);
  pInput_X->DualLink_B = D_X.Scenario_E == 6 || D_X.Scenario_E == 8;
  pInput_X->Map1_B = CQuarlCDrvIF::IsHDDualMap1(D_X.Scenario_E, pInput_X->Std_UL);
  return ZEPERR_NOERROR;
}

// Measures how far an input lies from a reference, in samples of the input. The reference position
// and the input phase are latched together, corrected for their delays, brought to the input's
// sample rate and subtracted; the result is wrapped into one input frame.
uint32_t CQuarlCBoard::SDI_RxGetPhase(uint32_t Reference_UL, uint32_t Rx_UL, uint32_t *pPhase_UL) {
  if (!mpDrvIF_X || !mpShared_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (pPhase_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (Rx_UL >= QUARLC_NB_CHANNELS)
    return ZEPERR_BADARG;
  PHASE_INPUT_STATE In_X, Ref_X;
  if (uint32_t Error_UL = ReadPhaseInput(Rx_UL, &In_X))
    return Error_UL;
  if (!In_X.Present_B)
    return ZEPERR_BADINPUTSIGNAL;
  int RefRx_i = -1;
  // References 1 to 12 are receivers and are read like the input itself; 0 is the first genlock
  // circuit.
  if (Reference_UL >= 1 && Reference_UL <= 12) {
    RefRx_i = SdiRef2RxChnIdx(Reference_UL);
    if (RefRx_i < 0 || RefRx_i >= static_cast<int>(QUARLC_NB_CHANNELS))
      return ZEPERR_BADREFERENCESIGNAL;
    if (uint32_t Error_UL = ReadPhaseInput(static_cast<uint32_t>(RefRx_i), &Ref_X))
      return Error_UL;
  } else if (Reference_UL == 0) {
    int Present_i = 0, Locked_i = 0;
    SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(-1);
    mpDrvIF_X->Genlock_GetStatus(&Present_i, &Locked_i, 0);
    if (Locked_i && mpDrvIF_X->Board_GetInputFormat(0, &Std_E) == DRV_STS_SUCCESS && static_cast<int>(Std_E) >= 0) {
      Ref_X.Present_B = true;
      Ref_X.Std_UL = static_cast<uint32_t>(Std_E);
    }
  } else {
    return ZEPERR_BADARG;
  }
  if (!Ref_X.Present_B)
    return ZEPERR_BADREFERENCESIGNAL;
  const SDI_VIDEOSTD_CHARACTERISTICS &InChars_X = Chars(In_X.Std_UL);
  const SDI_VIDEOSTD_CHARACTERISTICS &RefChars_X = Chars(Ref_X.Std_UL);
  // A steady phase exists only when both share the same clock family and the input rate is a
  // multiple of the reference rate: 60 against 30 passes, 30 against 60 is refused. The zero test
  // has to stand before the modulo.
  if (InChars_X.Clock1001_B != RefChars_X.Clock1001_B || RefChars_X.FrameRate_UL == 0 ||
      InChars_X.FrameRate_UL % RefChars_X.FrameRate_UL != 0)
    return ZEPERR_INCOMPATIBLESYSTEM;

  // The lock spans the latch and all phase reads after it, so that another holder cannot latch new
  // values in between. From here on every return must unlock first.
  if (uint32_t Error_UL = LockBoard())
    return Error_UL;
  const uint32_t Status_UL = mpDrvIF_X->Board_LatchPhase();
  if (Status_UL != DRV_STS_SUCCESS) {
    UnlockBoard();
    return Map(Status_UL);
  }
  // Phases of a dual-link input count in dual-link samples unless map 1.
  auto InputPhase = [this](uint32_t Rx_UL, const PHASE_INPUT_STATE &P_X) {
    // The phase is a signed quantity in an unsigned word: 0xFFFFFFFF has to become -1 before it is
    // widened to 64 bits.
    int64_t w = static_cast<int32_t>(mpDrvIF_X->Channel_SdiRx_GetPhase(Rx_UL));
    if (P_X.DualLink_B && !P_X.Map1_B)
      w = ConvertPhase(static_cast<int>(w), SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_3G, 0);
    return w;
  };
  const int64_t w = InputPhase(Rx_UL, In_X);
  const int64_t A = PhaseDelay(In_X);
  // A reference input's phase counts in the samples of its own links, as
  // the input's does: a two-link map-1 picture in HD samples.
  const SDI_SAMPLE_RATE RefClass_E = static_cast<SDI_SAMPLE_RATE>(
      RefRx_i >= 0 ? SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(Ref_X.Std_UL), Ref_X.Map1_B ? 1 : 0)
                         ->SampleRate_E
                   : RefChars_X.SampleRate_E);
  int64_t C = 0;
  if (RefRx_i >= 0) {
    C = InputPhase(static_cast<uint32_t>(RefRx_i), Ref_X) + PhaseDelay(Ref_X);
  } else {
    const SDI_SAMPLE_RATE MtgClass_E = static_cast<SDI_SAMPLE_RATE>(Chars(mpShared_X->pMtgVidStd_E[0]).SampleRate_E);
    // The genlock phase counts in samples of the generator standard and is converted to the
    // reference's. The added frame does not move the position within the frame, but it offsets the
    // pulse offset subtracted after it.
    C = ConvertPhase(static_cast<int>(mpDrvIF_X->Genlock_GetPhase(0) + 1), MtgClass_E, RefClass_E,
                     RefChars_X.Clock1001_B ? 1 : 0) +
        TotalSamples(Ref_X.Std_UL) - QuarlPulseOffset(Ref_X.Std_UL, true);
  }
  const SDI_VIDEOSTD_CHARACTERISTICS &InRow_X =
      *SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(In_X.Std_UL), In_X.Map1_B ? 1 : 0);
  const int64_t E = ConvertPhase(static_cast<int>(C), RefClass_E, static_cast<SDI_SAMPLE_RATE>(InRow_X.SampleRate_E),
                                 InRow_X.Clock1001_B ? 1 : 0);
  // One input frame in the samples the phase is counted in: the line length comes from the row
  // that matches the mapping, the line count from the ordinary row.
  const uint32_t S_UL = InRow_X.TotalSamples * InChars_X.TotalLines;
  const int64_t G = E - A - w;
  // A negative difference gets one frame before it becomes unsigned, and the modulo below removes
  // any excess. With a frame of 2475000, -100 gives 2474900 and 2475100 gives 100.
  const uint32_t Phase_UL = static_cast<uint32_t>(G < 0 ? G + S_UL : G);
  *pPhase_UL = S_UL != 0 ? Phase_UL % S_UL : Phase_UL;
  UnlockBoard();
  return ZEPERR_NOERROR;
}

// ---- Temperature, fabrication data, companion card, timecode ------------------------------------

uint32_t CQuarlCBoard::ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (pWords_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  return Map(mpDrvIF_X->IFabInfo_Read(pWords_UL, Count_UL));
}

uint32_t CQuarlCBoard::DetectCompanionCard(uint32_t Type_UL, int *pPresent_i) {
  return mpDrvIF_X ? QuarlBoardDetectCompanionCard(*mpDrvIF_X, Type_UL, pPresent_i)
                   : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

// Without a driver interface the outputs stay untouched and only the error code is returned.
uint32_t CQuarlCBoard::GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) {
  return mpDrvIF_X ? QuarlBoardGetTimeCode(*mpDrvIF_X, Source_UL, pLocked_i, pRate_f, pTimeCode_X)
                   : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

uint32_t CQuarlCBoard::GetDelayedStreamStarterInterruptPeriod(uint64_t *pPeriod_ULL) {
  // A dynamic_cast of a null pointer gives null, so a board without the extension and one with an
  // extension of another type both end in ZEPERR_INVALIDHANDLE.
  auto *pExt = dynamic_cast<CSdiBrdExt *>(GetBrdExt(CSdiBrdExt::EXT_ID));
  return pExt ? pExt->GetGenlockInterruptPeriod(pPeriod_ULL) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
}
