// The QuarlA board services beside the data path: genlock circuits and the
// master timing generator, phase measurement, HDMI monitoring, GPIO and
// switch, bypass relays, watchdog, LTC timecode and the 27 MHz board time.

#include "core/Boards/QuarlA/QuarlABoard.h"
#include "core/Boards/QuarlCommon/QuarlPulseOffsets.h"
#include "core/Boards/QuarlCommon/SdiChannelHelpers.h"

#include "core/Keyer/KeyerBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiConverters.h"
#include "core/Slot/BrdSlot.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Boards/QuarlCommon/LtcTimeCode.h"
#include "core/Boards/QuarlCommon/QuarlBoardLtc.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlADrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
// Samples a running keyer adds to the output.
constexpr int64_t KEYER_LATENCY = 63;

// Indexed by sample-rate class. The keyer's KEYER_GetRxMinLead uses tables with the same values,
// so a change here has to be made there too.
constexpr uint32_t RX_DELAY[3] = {6, 25, 18};
constexpr uint32_t TX_DELAY[3] = {25, 41, 47};
constexpr uint32_t WATCHDOG_MAX_MS = 30000;
// The converters return this for a bad value and their callers still hand it to the driver, so the
// status the application gets is the driver's own.
constexpr uint32_t DRV_INVALID = 0xFFFFFFFF;

// A class past the table counts as no delay instead of reading beyond the array.
uint32_t RxDelay(uint32_t Class_UL) { return Class_UL < 3 ? RX_DELAY[Class_UL] : 0; }
uint32_t TxDelay(uint32_t Class_UL) { return Class_UL < 3 ? TX_DELAY[Class_UL] : 0; }


// The looked-up pointer is dereferenced at once, so Std_UL must be a standard that has
// characteristics. SDI_RxGetPhase rejects SDI_VIDSTD_INVALID before it comes here for that reason.
const SDI_VIDEOSTD_CHARACTERISTICS &Chars(uint32_t Std_UL) {
  return *SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(Std_UL), 0);
}
// The length of one frame in samples, used as the modulus of phases: 1125 lines of 2200 samples
// make 2475000.
uint32_t TotalSamples(uint32_t Std_UL) {
  const SDI_VIDEOSTD_CHARACTERISTICS &C_X = Chars(Std_UL);
  return static_cast<uint32_t>(C_X.TotalLines) * C_X.TotalSamples;
}

} // namespace

// ---- Genlock -------------------------------------------------------------------------------------
uint32_t CQuarlABoard::ZEP2DRV_GnlkSrc(uint32_t Source_UL) {
  ZEP_OPERATION;
  // The position in the table is the application's source value, so the order of the entries must
  // not change.
  static const uint32_t pTable_UL[8] = {0,          0x03000000, 0x03000001, 0x01000000,
                                        0x04000000, 0x04000001, 0x05000000, 0x05000001};
  if (Source_UL < 8)
    return pTable_UL[Source_UL];
  ZEP_ERROR("Invalid genlock source value (%08xh)", Source_UL);
  return DRV_INVALID;
}

// When this gives 0, setting the genlock source or standard skips Board_GenlockEnable and still
// succeeds.
uint32_t CQuarlABoard::IsArmPresent() {
  return SDI_HasGenlockCircuitry() && GetBoardSharedInfo() && GetBoardSharedInfo()->NbOfPhysicalTx_UL > 0 ? 1 : 0;
}

// The clock source goes to the driver first and is stored once accepted, so a refused source
// leaves the shared state as it was. Activation and enabling then follow from the new source.
uint32_t CQuarlABoard::SDI_SetGnlkSrc(uint32_t Source_UL, uint32_t i) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X || i > 1)
    return ZEPERR_BADARG;
  DBG_DEBUG("Set gnlk%u src (%s)", i, ZEP_GENLOCKSOURCE_ToString(Source_UL));
  uint32_t Status_UL = mpDrvIF_X->Board_SetGenlockClkSrc(ZEP2DRV_GnlkSrc(Source_UL), i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  mpShared_X->pGnlkSrc_E[i] = Source_UL;
  const bool Local_B = IsLocalGenlockSource(Source_UL);
  mpDrvIF_X->Board_GenlockActivate(i, !Local_B);
  if (IsArmPresent()) {
    // Uses the video standard stored by an earlier SDI_SetGnlkVidStd. The source is already
    // recorded here, so a failure returns an error with the new source in the shared state.
    Status_UL = mpDrvIF_X->Board_GenlockEnable(i, Source_UL != ZEP_GENLOCK_LOCAL,
                                               static_cast<SDI_VIDEOSTD>(mpShared_X->pGnlkVidStd_E[i]));
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("GetQuarlADrvIF::Board_GenlockEnable fails (%08xh)", Status_UL);
      return Map(Status_UL);
    }
  }
  return ZEPERR_NOERROR;
}

// Answers from the shared state without asking the driver. A circuit index above 1 gives the same
// error as a null pointer.
uint32_t CQuarlABoard::SDI_GetGnlkSrc(uint32_t *pSource_UL, uint32_t i) {
  if (pSource_UL == nullptr || !mpShared_X || i > 1)
    return ZEPERR_INVALIDPOINTER;
  *pSource_UL = mpShared_X->pGnlkSrc_E[i];
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SDI_SetGnlkVidStd(uint32_t Std_UL, uint32_t i) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X || i > 1)
    return ZEPERR_BADARG;
  DBG_DEBUG("Set gnlk%u vid std (%s)", i, ZEP_VIDEOSTANDARD_ToString(Std_UL));
  // The conversion depends on the clock divisor stored for this circuit, which is why
  // SDI_SetClockDivisor runs this method again. The result is stored before the driver call and
  // stays there if that call fails.
  mpShared_X->pGnlkVidStd_E[i] = static_cast<uint32_t>(ZEP2SDI_VideoStd(Std_UL, mpShared_X->pClkDiv_E[i]));
  if (IsArmPresent()) {
    uint32_t Status_UL = mpDrvIF_X->Board_GenlockEnable(i, mpShared_X->pGnlkSrc_E[i] != ZEP_GENLOCK_LOCAL,
                                                        static_cast<SDI_VIDEOSTD>(mpShared_X->pGnlkVidStd_E[i]));
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("GetQuarlADrvIF::Board_GenlockEnable fails (%08xh)", Status_UL);
      return Map(Status_UL);
    }
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SDI_SetClockDivisor(uint32_t Divisor_UL, uint32_t i) {
  ZEP_OPERATION;
  if (!mpShared_X || i > 1)
    return ZEPERR_BADARG;
  DBG_DEBUG("Set clk%u div (%s)", i, ZEP_CLOCKDIVISOR_ToString(Divisor_UL));
  mpShared_X->pClkDiv_E[i] = Divisor_UL;
  if (i == 0 ? SDI_HasGenlockCircuitry() : SDI_HasGenlock2Circuitry()) {
    int32_t Divisor_i = 0;
    // The stored standard was chosen with the old divisor. Turning it back into the application's
    // value and setting it again picks the variant for the new one. Divisor_i is just the old
    // divisor coming back and is dropped.
    int32_t Std_i = SDI2ZEP_VideoStd(static_cast<SDI_VIDEOSTD>(mpShared_X->pGnlkVidStd_E[i]), &Divisor_i);
    SDI_SetGnlkVidStd(static_cast<uint32_t>(Std_i), i);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SDI_SetMtgVidStd(uint32_t Std_UL, uint32_t i) {
  ZEP_OPERATION;
  DBG_DEBUG("Set mtg%u vid std (%s)", i, ZEP_VIDEOSTANDARD_ToString(Std_UL));
  if (Std_UL > 54 || i > 1 || !mpDrvIF_X || !mpShared_X)
    return ZEPERR_BADARG;
  // The standard is converted with divisor 0 because the divisor goes to the driver as a separate
  // argument.
  SDI_VIDEOSTD s = ZEP2SDI_VideoStd(Std_UL, 0);
  // The divisor flag is raised for a nonzero stored divisor, except with an NTSC standard, where
  // it stays 0.
  uint32_t d = mpShared_X->pClkDiv_E[i] != 0 && !SDI_IsNtsc(s) ? 1 : 0;
  const bool Local_B = IsLocalGenlockSource(mpShared_X->pGnlkSrc_E[i]);
  // With a local source there is no incoming reference, so the generator's own standard stands in
  // as the reference.
  uint32_t Status_UL = mpDrvIF_X->Board_SetupMasterVTG(
      s, Local_B ? s : static_cast<SDI_VIDEOSTD>(mpShared_X->pGnlkVidStd_E[i]), d, i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Stored after the driver has accepted it and before SDI_SetGnlkOff, which reads it to pick the
  // clock and the delay.
  mpShared_X->pMtgVidStd_E[i] = static_cast<uint32_t>(s);
  mpShared_X->pMtgClkDiv_UL[i] = d;
  Status_UL = mpDrvIF_X->Board_GenlockActivate(i, !Local_B);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // The programmed offset depends on the generator's standard, so the caller's stored offset is
  // worked out again for the new one.
  return SDI_SetGnlkOff(mpShared_X->pGnlkOffset_UL[i], i);
}

// Turns the caller's offset into the value the hardware needs. The reference's pulse offset is
// converted to the generator's clock, the caller's offset is added, the transmit delay is taken
// off, and the sum is wrapped into one reference frame.
uint32_t CQuarlABoard::SDI_SetGnlkOff(uint32_t Offset_UL, uint32_t i) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || !mpShared_X || i > 1)
    return ZEPERR_BADARG;
  const uint32_t m = mpShared_X->pMtgVidStd_E[i];
  const uint32_t Source_UL = mpShared_X->pGnlkSrc_E[i];
  // A local source has no standard of its own, so the generator's is used and both clocks are the
  // same.
  const uint32_t r = IsLocalGenlockSource(Source_UL) ? m : mpShared_X->pGnlkVidStd_E[i];
  const SDI_SAMPLE_RATE cm = static_cast<SDI_SAMPLE_RATE>(Chars(m).SampleRate_E);
  const SDI_SAMPLE_RATE cr = static_cast<SDI_SAMPLE_RATE>(Chars(r).SampleRate_E);
  const int Us_i = Chars(m).Clock1001_B ? 1 : 0;
  // ZEP_GENLOCK_BB0 takes its own pulse offset with no receive delay. Other sources lose the
  // receive delay, counted in the reference's clock and so subtracted before the conversion.
  int32_t p = Source_UL == ZEP_GENLOCK_BB0
                  ? QuarlPulseOffset(static_cast<SDI_VIDEOSTD>(r), true)
                  : QuarlPulseOffset(static_cast<SDI_VIDEOSTD>(r), false) - static_cast<int32_t>(RxDelay(cr));
  // Signed 64-bit arithmetic lets the sum fall below zero: a converted pulse of 20 with offset 0
  // and class 1 gives 20 - 41 = -21.
  int64_t e = static_cast<int64_t>(ConvertPhase(p, cr, cm, Us_i)) + Offset_UL - TxDelay(cm);
  // A running keyer adds its own latency.
  if (CKeyerBrdExt *pKeyer = CKeyerBrdExt::Of(this))
    if (pKeyer->IsKeyerRunning(0))
      e += KEYER_LATENCY;
  // The reference frame's length, in samples of the generator's clock to match e. The test for a
  // positive length also keeps the remainder from dividing by zero.
  int64_t H = ConvertPhase(static_cast<int>(TotalSamples(r)), cr, cm, Us_i);
  if (H > 0) {
    // The remainder keeps the sign of e in C++, so a negative one needs a frame added: -21 with a
    // frame of 2475000 becomes 2474979. Without it the cast to unsigned would program a huge
    // offset.
    e %= H;
    if (e < 0)
      e += H;
  }
  mpDrvIF_X->Genlock_SetOffset(i, static_cast<uint32_t>(e));
  DBG_DEBUG("FPGA_VPULSE_OFFSET_MM32=%d", static_cast<int>(e));
  // Keeps the caller's offset and not the computed one. Later recalculations start from this
  // value, and storing e would count the delays twice.
  mpShared_X->pGnlkOffset_UL[i] = Offset_UL;
  return ZEPERR_NOERROR;
}

// The driver's mapped status: a failing read is the caller's to see.
uint32_t CQuarlABoard::SDI_DetectGnlkSts(uint32_t *pPresent_UL, uint32_t *pLocked_UL, uint32_t i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  int32_t Present_i = 0, Locked_i = 0;
  uint32_t Status_UL = mpDrvIF_X->Genlock_GetStatus(&Present_i, &Locked_i, i);
  // Both outputs are optional and are written even when the read fails, so they mean something
  // only with a good status.
  if (pPresent_UL)
    *pPresent_UL = static_cast<uint32_t>(Present_i);
  if (pLocked_UL)
    *pLocked_UL = static_cast<uint32_t>(Locked_i);
  return Map(Status_UL);
}

uint32_t CQuarlABoard::SDI_DetectGenlockVideoStd(uint32_t *pStd_UL, uint32_t *pDivisor_UL, uint32_t i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  SDI_VIDEOSTD s = SDI_VIDSTD_INVALID;
  uint32_t Status_UL = mpDrvIF_X->Board_GetInputFormat(i, &s);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // A successful read can still find no standard, which is reported as a bad reference and not as
  // a driver error.
  if (s == SDI_VIDSTD_INVALID)
    return ZEPERR_BADREFERENCESIGNAL;
  int32_t Divisor_i = 0;
  int32_t Std_i = SDI2ZEP_VideoStd(s, &Divisor_i);
  if (pStd_UL)
    *pStd_UL = static_cast<uint32_t>(Std_i);
  // The divisor comes from the standard's 1001 clock flag, not from the conversion's Divisor_i.
  if (pDivisor_UL)
    *pDivisor_UL = Chars(static_cast<uint32_t>(s)).Clock1001_B;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SDI_SetVCXO(uint32_t i, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Status_UL = mpDrvIF_X->Board_SetVCXO(i, Value_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlADrvIF::Board_SetVCXO fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Measures how far the reference's phase is from the input's, in samples of the input's clock and
// within one input frame. Both signals are identified and checked for compatibility first, then
// latched together under the board lock and corrected for their pipeline delays. Reference 0 is
// genlock 0, and 1 to 12 name receivers.
uint32_t CQuarlABoard::SDI_RxGetPhase(uint32_t Reference_UL, uint32_t Rx_UL, uint32_t *pPhase_UL) {
  if (!mpDrvIF_X || !mpShared_X || pPhase_UL == nullptr || Rx_UL >= QUARLA_NB_CHANNELS)
    return ZEPERR_INVALIDPOINTER;
  int32_t Present_i = 0, Dual_i = 0, LevelB_i = 0;
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  uint32_t Status_UL = mpDrvIF_X->Channel_SdiRx_GetStatus(static_cast<uint8_t>(Rx_UL), &Present_i, &Std_E, nullptr,
                                                          &Dual_i, nullptr, &LevelB_i, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  if (!Present_i || Std_E == SDI_VIDSTD_INVALID)
    return ZEPERR_BADINPUTSIGNAL;
  // Dual link without level B has its own receive delay further down.
  const bool D_B = Dual_i && !LevelB_i;
  int RefRx_i = -1;
  SDI_VIDEOSTD RefStd_E = SDI_VIDSTD_INVALID;
  int32_t RefDual_i = 0, RefLevelB_i = 0;
  if (Reference_UL >= 1 && Reference_UL <= 12) {
    RefRx_i = SdiRef2RxChnIdx(Reference_UL);
    int32_t RefPresent_i = 0;
    // The mapping can name a receiver this board does not have, and the index goes to the driver
    // as a byte.
    if (RefRx_i < 0 || RefRx_i >= static_cast<int>(QUARLA_NB_CHANNELS))
      return ZEPERR_BADREFERENCESIGNAL;
    Status_UL = mpDrvIF_X->Channel_SdiRx_GetStatus(static_cast<uint8_t>(RefRx_i), &RefPresent_i, &RefStd_E, nullptr,
                                                   &RefDual_i, nullptr, &RefLevelB_i, nullptr);
    if (Status_UL != DRV_STS_SUCCESS)
      return Map(Status_UL);
    // An absent signal may leave a standard behind. Marking it invalid sends it to the common
    // check below.
    if (!RefPresent_i)
      RefStd_E = SDI_VIDSTD_INVALID;
  } else if (Reference_UL == 0) {
    int32_t RefPresent_i = 0;
    // The status is not tested here: without a present signal and a format, RefStd_E stays invalid
    // and the common check refuses it.
    mpDrvIF_X->Genlock_GetStatus(&RefPresent_i, nullptr, 0);
    if (RefPresent_i)
      mpDrvIF_X->Board_GetInputFormat(0, &RefStd_E);
  } else
    return ZEPERR_BADARG;
  if (RefStd_E == SDI_VIDSTD_INVALID)
    return ZEPERR_BADREFERENCESIGNAL;
  const SDI_VIDEOSTD_CHARACTERISTICS &In_X = Chars(static_cast<uint32_t>(Std_E));
  const SDI_VIDEOSTD_CHARACTERISTICS &Ref_X = Chars(static_cast<uint32_t>(RefStd_E));
  // Phases compare only within one clock family and when the input's rate is a multiple of the
  // reference's: 50 against 25 passes, 25 against 50 does not. The zero test must stand before the
  // remainder.
  if (In_X.Clock1001_B != Ref_X.Clock1001_B || Ref_X.FrameRate_UL == 0 || In_X.FrameRate_UL % Ref_X.FrameRate_UL != 0)
    return ZEPERR_INCOMPATIBLESYSTEM;
  // The lock covers the latch and the reads after it, so that another caller using the same lock
  // cannot latch again in between. Every return from here on has to release it.
  if (uint32_t Error_UL = LockBoard())
    return Error_UL;
  Status_UL = mpDrvIF_X->Board_LatchPhase();
  if (Status_UL != DRV_STS_SUCCESS) {
    UnlockBoard();
    return Map(Status_UL);
  }
  const SDI_SAMPLE_RATE InClass_E = static_cast<SDI_SAMPLE_RATE>(In_X.SampleRate_E);
  const SDI_SAMPLE_RATE RefClass_E = static_cast<SDI_SAMPLE_RATE>(Ref_X.SampleRate_E);
  // The cast makes a reading with its top bit set count as negative.
  int64_t Pi = static_cast<int32_t>(mpDrvIF_X->Channel_SdiRx_GetPhase(static_cast<uint8_t>(Rx_UL)));
  if (RefDual_i && RefLevelB_i)
    Pi = ConvertPhase(static_cast<int>(Pi), SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_3G, 0);
  // Adds the receive delay and two more samples: class 0 gives 8, dual link without level B gives
  // 27 whatever the class.
  Pi += (D_B ? 25 : RxDelay(InClass_E)) + 2;
  int64_t Pr;
  if (RefRx_i >= 0) {
    Pr = static_cast<int32_t>(mpDrvIF_X->Channel_SdiRx_GetPhase(static_cast<uint8_t>(RefRx_i)));
    if (RefDual_i && RefLevelB_i)
      Pr = ConvertPhase(static_cast<int>(Pr), SDI_SAMPLE_RATE_HD, SDI_SAMPLE_RATE_3G, 0);
    // The 27 is the same 25 + 2 as on the input side, so only the other branch adds its 2.
    Pr += (RefDual_i && !RefLevelB_i) ? 27 : RxDelay(RefClass_E) + 2;
  } else {
    SDI_SAMPLE_RATE MtgClass_E = static_cast<SDI_SAMPLE_RATE>(Chars(mpShared_X->pMtgVidStd_E[0]).SampleRate_E);
    // The genlock phase counts in the master generator's clock and is converted to the reference's
    // before the pulse offset comes off. Adding a whole frame leaves the phase the same and avoids
    // a negative result: 10 - 50 + 2475000 = 2474960.
    Pr = ConvertPhase(static_cast<int>(mpDrvIF_X->Genlock_GetPhase(0) + 1), MtgClass_E, RefClass_E,
                      Ref_X.Clock1001_B) -
         QuarlPulseOffset(RefStd_E, true) + TotalSamples(static_cast<uint32_t>(RefStd_E));
  }
  // Converted to the input's clock before subtracting. If the reference is at 100 and the input at
  // 300, the -200 wraps to 2474800 in a frame of 2475000.
  int64_t A = ConvertPhase(static_cast<int>(Pr), RefClass_E, InClass_E, In_X.Clock1001_B) - Pi;
  if (A < 0)
    A += TotalSamples(static_cast<uint32_t>(Std_E));
  *pPhase_UL = static_cast<uint32_t>(A);
  UnlockBoard();
  return ZEPERR_NOERROR;
}

// ---- HDMI monitoring -----------------------------------------------------------------------------
uint32_t CQuarlABoard::SDI_SetHDMISource(uint32_t Output_UL, uint32_t Source_UL, uint32_t Packing_UL,
                                         uint32_t Std_UL) {
  ZEP_OPERATION;
  if (Output_UL >= SDI_HDMIMonitoringOutputsNb())
    return ZEPERR_NOTIMPLEMENTED;
  if (Packing_UL != ZEP_BUFPACK_VIDEO_YUV422_8 && Packing_UL != ZEP_BUFPACK_VIDEO_RGB_32)
    return ZEPERR_BADARG;
  // Held from the stop to the start, so that two callers taking this mutex cannot mix their
  // sequences.
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  // Stopping comes first, so source 0 simply means off. It also comes before the source check, so
  // an unsupported source leaves the monitoring stopped.
  uint32_t Status_UL = mpDrvIF_X->Board_ARMStopHDMI();
  if (Source_UL > 6) {
    UnlockMutex(BOARD_MUTEX_REGISTERS);
    ZEP_ERROR("ZEP_HDMISOURCE not supported");
    return ZEPERR_BADARG;
  }
  // Sources 1 to 6 become the driver's 0 to 5. The start's status replaces that of the stop.
  if (Source_UL != 0)
    Status_UL = mpDrvIF_X->Board_ARMStartHDMI(Source_UL - 1, ZEP2CORE_BufferPacking(Packing_UL),
                                              ZEP2SDI_VideoStd(Std_UL, 0));
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Set HDMI monitoring source fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::SDI_DetectHDMISts(uint32_t Output_UL, uint32_t *pStatus_UL) {
  ZEP_OPERATION;
  if (Output_UL >= SDI_HDMIMonitoringOutputsNb())
    return ZEPERR_NOTIMPLEMENTED;
  if (pStatus_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  // Bit 9 of the status word is inverted for the caller: 0x200 gives 0, and a word with that bit
  // clear gives 1.
  uint32_t Word_UL = 0;
  uint32_t Status_UL = mpDrvIF_X->Board_GetHDMISts(&Word_UL);
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Get HDMI status fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  *pStatus_UL = (Word_UL & 0x200) ? 0 : 1;
  return ZEPERR_NOERROR;
}

// The caller's buffer must hold 256 bytes. The size is an output alone, written on success, and is
// not read as a capacity.
uint32_t CQuarlABoard::SDI_HDMIReadEDID(uint32_t Output_UL, uint8_t *pEdid_UB, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  if (Output_UL >= SDI_HDMIMonitoringOutputsNb())
    return ZEPERR_NOTIMPLEMENTED;
  if (pEdid_UB == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  uint32_t Status_UL = mpDrvIF_X->Board_ReadHDMIEDID(pEdid_UB);
  UnlockMutex(BOARD_MUTEX_REGISTERS);
  // A busy PROM is kept apart from other failures and becomes a timeout, so a caller can tell that
  // a retry may help.
  if (Status_UL == DRV_STS_CMD_STS_BIT_ERROR) {
    ZEP_ERROR("GetHdDrvIF::Board_ReadHDMIEDID : E-EDID PROM is busy (%08xh)", Status_UL);
    return ZEPERR_TIMEOUT;
  }
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetHdDrvIF::Board_ReadHDMIEDID fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  *pSize_UL = 256;
  return ZEPERR_NOERROR;
}

// ---- GPIO and switch -----------------------------------------------------------------------------
namespace {
uint32_t ZEP2DRV_Gpio(uint32_t Gpio_UL) {
  ZEP_OPERATION;
  if (Gpio_UL <= 3)
    return Gpio_UL;
  ZEP_ERROR("Invalid Gpio value (%08xh)", Gpio_UL);
  return DRV_INVALID;
}
uint32_t ZEP2DRV_Switch(uint32_t Switch_UL) {
  ZEP_OPERATION;
  if (Switch_UL == 0)
    return 0;
  ZEP_ERROR("Invalid switch value (%08xh)", Switch_UL);
  return DRV_INVALID;
}
// The default argument is evaluated where Binary is called, so the error carries the name of the
// calling method, such as SetGpioState.
uint32_t Binary(uint32_t Value_UL, const char *pWhat_c, const char *pCaller_c = __builtin_FUNCTION()) {
  ZEP_REPORT_AS(pCaller_c);
  if (Value_UL <= 1)
    return Value_UL;
  ZEP_ERROR("Invalid %s value (%08xh)", pWhat_c, Value_UL);
  return DRV_INVALID;
}
// Reads a driver value into the caller's enum. A null destination goes to the
// driver as null, for the driver to refuse.
template <typename Enum, typename Read> uint32_t ReadInto(Enum *pValue_E, Read ReadDrv) {
  uint32_t Value_UL = 0;
  uint32_t Status_UL = ReadDrv(pValue_E ? &Value_UL : nullptr);
  // Relies on the driver refusing a null destination, since the pointer is not tested again here.
  // On failure the caller's value stays untouched.
  if (Status_UL == DRV_STS_SUCCESS)
    *pValue_E = static_cast<Enum>(Value_UL);
  return Status_UL;
}
} // namespace

uint32_t CQuarlABoard::SetGpioState(ZEP_GPIO Gpio_E, ZEP_GPIO_STATE State_E) {
  ZEP_OPERATION;
  // The pin is named before its value, in the error text as in the call.
  const uint32_t Gpio_UL = ZEP2DRV_Gpio(Gpio_E);
  return Map(mpDrvIF_X->Board_SetGpioState(Gpio_UL, Binary(State_E, "Gpio state")));
}
uint32_t CQuarlABoard::GetGpioState(ZEP_GPIO Gpio_E, ZEP_GPIO_STATE *pState_E) {
  // The pin is converted inside the lambda, so a bad pin is logged and then goes to the driver in
  // the same call as the destination.
  return Map(ReadInto(pState_E, [&](uint32_t *pValue_UL) {
    return mpDrvIF_X->Board_GetGpioState(ZEP2DRV_Gpio(Gpio_E), pValue_UL);
  }));
}
uint32_t CQuarlABoard::SetGpioDirection(ZEP_GPIO Gpio_E, ZEP_GPIO_DIR Direction_E) {
  ZEP_OPERATION;
  // Converted in its own statement because C++ leaves the order of argument evaluation open, and
  // the two errors could otherwise be logged in either order.
  const uint32_t Gpio_UL = ZEP2DRV_Gpio(Gpio_E);
  return Map(mpDrvIF_X->Board_SetGpioDirection(Gpio_UL, Binary(Direction_E, "Gpio direction")));
}
uint32_t CQuarlABoard::GetGpioDirection(ZEP_GPIO Gpio_E, ZEP_GPIO_DIR *pDirection_E) {
  return Map(ReadInto(pDirection_E, [&](uint32_t *pValue_UL) {
    return mpDrvIF_X->Board_GetGpioDirection(ZEP2DRV_Gpio(Gpio_E), pValue_UL);
  }));
}
uint32_t CQuarlABoard::SetSwitchPosition(ZEP_SWITCH Switch_E, ZEP_SWITCH_POSITION Position_E) {
  ZEP_OPERATION;
  const uint32_t Switch_UL = ZEP2DRV_Switch(Switch_E);
  return Map(mpDrvIF_X->Board_SetSwitchPosition(Switch_UL, Binary(Position_E, "switch position")));
}
uint32_t CQuarlABoard::GetSwitchPosition(ZEP_SWITCH Switch_E, ZEP_SWITCH_POSITION *pPosition_E) {
  return Map(ReadInto(pPosition_E, [&](uint32_t *pValue_UL) {
    return mpDrvIF_X->Board_GetSwitchPosition(ZEP2DRV_Switch(Switch_E), pValue_UL);
  }));
}

// ---- Relays and watchdog -----------------------------------------------------------------------
uint32_t CQuarlABoard::SetBypassRelay(uint32_t Relay_UL, uint32_t Enable_UL) {
  ZEP_OPERATION;
  DBG_ENTER("RelayId_i=%08xh - Enable_B=%08xh", Relay_UL, Enable_UL);
  uint32_t Error_UL = ZEPERR_NOERROR;
  // Relays exist where the board has a passive loopback. The branches meet at a single return so
  // that the exit trace shows the final error.
  if (SDI_HasPassiveLoopback(Relay_UL)) {
    uint32_t Status_UL = mpDrvIF_X->Board_SetBypassRelay(Relay_UL, Enable_UL != 0);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Set by-pass relay fails (%08xh)", Status_UL);
      Error_UL = Map(Status_UL);
    }
  } else {
    ZEP_ERROR("Relay %i not available", static_cast<int>(Relay_UL));
    Error_UL = ZEPERR_INVALIDPROPERTY;
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CQuarlABoard::GetBypassRelay(uint32_t Relay_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("RelayId_i=%08xh - pEnable_B=%ph", Relay_UL, static_cast<void *>(pValue_UL));
  uint32_t Error_UL = ZEPERR_NOERROR;
  // The pointer is tested before the relay, so a null pointer with an unknown relay reports the
  // pointer. The value is written on success alone.
  if (pValue_UL == nullptr)
    Error_UL = ZEPERR_INVALIDPOINTER;
  else if (SDI_HasPassiveLoopback(Relay_UL)) {
    int32_t On_i = 0;
    uint32_t Status_UL = mpDrvIF_X->Board_GetBypassRelay(Relay_UL, &On_i);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Get by-pass relay fails (%08xh)", Status_UL);
      Error_UL = Map(Status_UL);
    } else
      *pValue_UL = static_cast<uint32_t>(On_i);
  } else {
    ZEP_ERROR("Relay %i not available", static_cast<int>(Relay_UL));
    Error_UL = ZEPERR_INVALIDPROPERTY;
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CQuarlABoard::SetWatchdogTimer(uint32_t PeriodMs_UL, uint32_t Type_UL) {
  ZEP_OPERATION;
  DBG_ENTER("PeriodInMs_UL=%08xh", PeriodMs_UL);
  uint32_t Error_UL = ZEPERR_BADARG;
  // The limit is inclusive: 30000 is accepted and 30001 refused. A missing driver interface falls
  // into the same bad-argument error, unlike in RearmWatchdog.
  if (PeriodMs_UL <= WATCHDOG_MAX_MS && Type_UL == ZEP_WATCHDOG_TYPE_RXTX_PASSTHROUGH && mpDrvIF_X) {
    // The period is recorded before the driver call, whatever that call returns. A period of 0
    // turns the watchdog off.
    SetWatchdogTimerValue(PeriodMs_UL);
    Error_UL = Map(PeriodMs_UL != 0 ? mpDrvIF_X->Board_WatchdogEnable(PeriodMs_UL) : mpDrvIF_X->Board_WatchdogDisable());
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CQuarlABoard::RearmWatchdog() {
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Error_UL = mpDrvIF_X ? Map(mpDrvIF_X->Board_WatchdogArm()) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CQuarlABoard::ReadWatchdogTimerRegister(uint32_t *pPeriodMs_UL) {
  return mpDrvIF_X ? Map(mpDrvIF_X->Board_WatchdogTimerRegister(pPeriodMs_UL)) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

// ---- Timecode, board time, companion card ----------------------------------------------------------
uint32_t CQuarlABoard::GetTimeCode(uint32_t Source_UL, int32_t *pLocked_i, float *pRate_f, ZEP_TIMECODE *pTimeCode_X) {
  return QuarlBoardGetTimeCode(*mpDrvIF_X, Source_UL, pLocked_i, pRate_f, pTimeCode_X);
}

// Decodes the driver words kept with the slot's buffer instead of reading the board, so the
// timecode is the one recorded for that slot.
uint32_t CQuarlABoard::GetSlotTimeCode(CBrdSlot *pSlot, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pTimeCode_X == nullptr) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  // Record words 120 to 122: LTC upper and lower halves and its status.
  return DriverWordsLtcToTimeCode(pSlot->GetBufferInfo().pDriverWord_UL, pTimeCode_X);
}

uint32_t CQuarlABoard::GetBoardTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) {
  ZEP_OPERATION;
  DBG_ENTER("");
  // The frequency is optional and is filled in even when the time cannot be read. It is the unit
  // of the time: a difference of 27000000 ticks is one second.
  if (pFrequency_UL)
    *pFrequency_UL = 27000000;
  uint32_t Error_UL = mpDrvIF_X ? Map(mpDrvIF_X->Board_Get27MhzTime(pTime_LL)) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CQuarlABoard::DetectCompanionCard(uint32_t Type_UL, int *pPresent_i) {
  // Without companion support the driver's own status code goes through Map, so the caller gets
  // the usual kind of error and pPresent_i is not written.
  if (!SupportsCompanionLTC())
    return Map(DRV_STS_FEATURE_NOT_AVAILABLE);
  return QuarlBoardDetectCompanionCard(*mpDrvIF_X, Type_UL, pPresent_i);
}

