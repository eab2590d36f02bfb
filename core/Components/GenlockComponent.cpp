/*
 * Programs one genlock circuit and remembers its setup in a shared slice, so later calls build on
 * what earlier ones stored. The source and the reference standard are stored first. SetMtgVideoStd
 * then derives the timing generator's standard from them, programs it and sends the stored offset
 * again through SetGenlockOffset. SetTxOffset converts output offsets to the generator's sample
 * rate, so it depends on the standard stored there. SetSharedInfoPtr has to come before any of
 * this, and ResetComponent gives the slice its starting values.
 */
#include "core/Components/GenlockComponent.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Keyer/KeyerBrdExt.h"
#include "core/Sdi/ISdiBrd.h"

using namespace Genlock_NS;
using namespace SkelDrvProtocol_NS;

namespace {
// Highest standard number accepted. It has to stay NB_PULSE_STANDARDS - 1, because a number that
// passes ValidStd also indexes the pulse table, whose 93 rows run from 0 to 92.
constexpr int32_t LAST_STANDARD = 92;

// The lookup result is dereferenced directly, so the number has to be one the table knows.
const SDI_VIDEOSTD_CHARACTERISTICS &Row(int32_t Std_i) {
  return *SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(Std_i), 0);
}
SDI_SAMPLE_RATE RateOf(int32_t Std_i) { return static_cast<SDI_SAMPLE_RATE>(Row(Std_i).SampleRate_E); }
// Total lines times total samples: 1125 lines of 2200 samples give 2475000.
int FrameSamples(int32_t Std_i) { return int{Row(Std_i).TotalLines} * int{Row(Std_i).TotalSamples}; }
bool ValidStd(int32_t Std_i) { return Std_i >= 0 && Std_i <= LAST_STANDARD; }
// A remainder in 0 to frame - 1.
int Wrap(int64_t Value_LL, int Frame_i) {
  // In C++ the remainder takes the sign of the dividend, so a negative one is moved up by a frame:
  // -100 in a frame of 2475000 becomes 2474900. The frame must be positive; callers test that
  // first.
  int64_t Rest_LL = Value_LL % Frame_i;
  return static_cast<int>(Rest_LL < 0 ? Rest_LL + Frame_i : Rest_LL);
}
} // namespace

// The parameter is a reference to an array of fixed size, so a board table with another number of
// rows does not compile.
CGenlockComponent::PulseOffsetTable CGenlockComponent::PulseOffsetsOf(const int32_t (&Rows_i)[NB_PULSE_STANDARDS][2]) {
  PulseOffsetTable Table_X{};
  for (uint32_t Std_UL = 0; Std_UL < NB_PULSE_STANDARDS; ++Std_UL)
    Table_X[Std_UL] = {Rows_i[Std_UL][0], Rows_i[Std_UL][1]};
  return Table_X;
}

// Either delay function may be empty and then counts as a delay of 0. The table is kept by
// reference, not copied.
CGenlockComponent::CGenlockComponent(uint32_t Index_UL, CBoard &Board_X, ISdiBrd &SdiBrd_X, IGenlockDrvIF &DrvIF_X,
                                     DelayFunction RxDelay_X, DelayFunction TxDelay_X,
                                     const PulseOffsetTable &PulseOffsets_X)
    : mIndex_UL(Index_UL), mBoard_X(Board_X), mSdiBrd_X(SdiBrd_X), mGenlockDrvIF_O(DrvIF_X),
      mRxDelay_X(std::move(RxDelay_X)), mTxDelay_X(std::move(TxDelay_X)), mPulseOffsets_X(PulseOffsets_X) {}

// True for both local clocks, which use no external reference. Reads the slice without a null
// test, so callers check mpInfo_X first.
bool CGenlockComponent::LocalSource() const {
  return mpInfo_X->GenlockSource_E == GENLOCK_CLOCK_SOURCE_LOCAL ||
         mpInfo_X->GenlockSource_E == GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE;
}
// Narrower than LocalSource: the adjustable local clock is local but not free running, so the
// driver still gets an enable of 1 for it.
bool CGenlockComponent::FreeRunning() const { return mpInfo_X->GenlockSource_E == GENLOCK_CLOCK_SOURCE_LOCAL; }

// The count is asked of the board on each call. With one genlock system only index 0 passes.
bool CGenlockComponent::IndexIsValid() {
  ZEP_HELPER;
  const uint32_t Count_UL = mBoard_X.NumberOfGenlock();
  if (mIndex_UL < Count_UL)
    return true;
  ZEP_ERROR("%s=%d does not match any available genlock system (number on board=%d)", "mGenlockIndex_UL",
            static_cast<int>(mIndex_UL), static_cast<int>(Count_UL));
  return false;
}

// Setters that get false still report success, since their values are kept in the slice.
bool CGenlockComponent::CanApplyGenlockConfiguration() {
  if (!mBoard_X.SupportsFirmwareLoopback())
    return true;
  const uint32_t Loopbacks_UL = mBoard_X.NumberOfFPGALoopback();
  uint32_t Running_UL = 0;
  for (uint32_t i = 0; i < Loopbacks_UL; i++) {
    uint32_t On_UL = 0;
    // Only SDI inputs count, and a state query that fails counts as not running.
    if (IsSdiChnType(mBoard_X.GetChnType(true, i), mBoard_X.GetChnMode(i)) &&
        mBoard_X.GetFPGALoopbackState(&On_UL, i) == ZEPERR_NOERROR && On_UL)
      Running_UL++;
  }
  return Running_UL == 0;
}

// Rewrites the slice without programming the circuit. The driver is asked for the input format
// only when a loopback is found running.
unsigned int CGenlockComponent::ResetComponent() {
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  bool LastOn_B = false;
  SDI_VIDEOSTD Detected_E = SDI_VIDSTD_INVALID;
  if (mBoard_X.SupportsFirmwareLoopback()) {
    const uint32_t Loopbacks_UL = mBoard_X.NumberOfFPGALoopback();
    for (uint32_t i = 0; i < Loopbacks_UL; i++) {
      if (!IsSdiChnType(mBoard_X.GetChnType(true, i), mBoard_X.GetChnMode(i)))
        continue;
      uint32_t On_UL = 0;
      mBoard_X.GetFPGALoopbackState(&On_UL, i);
      LastOn_B = On_UL != 0;
      if (LastOn_B)
        DetectGenlockVideoStd(&Detected_E, nullptr);
    }
  }
  bool Virtual_B = mSdiBrd_X.SDI_SupportsVirtualGenlock() != 0;
  const int32_t Default_E = Virtual_B ? 6 : 1; // PAL with a virtual genlock, else 1080p 30
  mpInfo_X->GenlockOffset_UL = 0;
  mpInfo_X->GenlockClockDivisor_E = GENLOCK_CLOCK_DIVISOR_1;
  // A running loopback follows what RX0 receives.
  mpInfo_X->GenlockSource_E = LastOn_B ? GENLOCK_CLOCK_SOURCE_RX0 : GENLOCK_CLOCK_SOURCE_LOCAL;
  mpInfo_X->GenlockVideoStd_E = LastOn_B ? Detected_E : Default_E;
  mpInfo_X->MtgVideoStd_E = Default_E;
  mpInfo_X->OffsetSampleRate_E = SDI_SAMPLE_RATE_3G;
  // With no request on record, the first SetMtgVideoStd after a reset is not taken for a repeat.
  mpInfo_X->LastMtgRequest_E = -1;
  return DRV_STS_SUCCESS;
}

// Does not touch the slice, so it also works before SetSharedInfoPtr.
uint32_t CGenlockComponent::DetectGenlockStatus(int *pReference_i, int *pLocked_i) {
  uint32_t Reference_UL = 0, Locked_UL = 0;
  mGenlockDrvIF_O.IGenlockDrvIF_GetGenlockStatus(mIndex_UL, &Reference_UL, &Locked_UL);
  if (pReference_i)
    *pReference_i = static_cast<int>(Reference_UL);
  if (pLocked_i)
    *pLocked_i = static_cast<int>(Locked_UL);
  return DRV_STS_SUCCESS;
}

// On failure neither output is written, so callers keep the values they started with.
uint32_t CGenlockComponent::DetectGenlockVideoStd(SDI_VIDEOSTD *pStd_E, GENLOCK_CLOCK_DIVISOR *pDivisor_E) {
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  if (mpInfo_X->GenlockSource_E == GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE) {
    // The adjustable local clock has no reference: its rate family decides.
    GENLOCK_CLOCK_DIVISOR Divisor_E = static_cast<GENLOCK_CLOCK_DIVISOR>(mpInfo_X->GenlockClockDivisor_E);
    if (pStd_E)
      *pStd_E = static_cast<SDI_VIDEOSTD>(Divisor_E == GENLOCK_CLOCK_DIVISOR_1001 ? 7 : 6);
    if (pDivisor_E)
      *pDivisor_E = Divisor_E;
    return DRV_STS_SUCCESS;
  }
  SDI_VIDEOSTD Std_E = SDI_VIDSTD_INVALID;
  // Whatever error the driver gives is reported as a bad reference signal.
  if (mGenlockDrvIF_O.IGenlockDrvIF_GetGenlockInputFormat(mIndex_UL, &Std_E) != DRV_STS_SUCCESS)
    return DRV_STS_BAD_REFERENCE_SIGNAL;
  // Tested before the row lookup below, which needs a real standard.
  if (Std_E == SDI_VIDSTD_INVALID)
    return DRV_STS_BAD_STATE;
  if (pStd_E)
    *pStd_E = Std_E;
  // The divisor comes from the detected standard's own clock flag, not from the one stored in the
  // slice.
  if (pDivisor_E)
    *pDivisor_E = Row(Std_E).Clock1001_B ? GENLOCK_CLOCK_DIVISOR_1001 : GENLOCK_CLOCK_DIVISOR_1;
  return DRV_STS_SUCCESS;
}

uint32_t CGenlockComponent::SetGenlockSource(GENLOCK_CLOCK_SOURCE Source_E) {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  DBG_INFO("Set gnlk%u src=%08xh", mIndex_UL, static_cast<uint32_t>(Source_E));
  bool Apply_B = CanApplyGenlockConfiguration();
  if (Apply_B) {
    // The driver is asked before the slice changes, so a refused source leaves the stored one as
    // it was.
    uint32_t Status_UL = mGenlockDrvIF_O.IGenlockDrvIF_SetGenlockClockSource(mIndex_UL, Source_E);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  mpInfo_X->GenlockSource_E = Source_E;
  // LocalSource reads the source stored just above, so this order matters: either local clock
  // deactivates the genlock, and other sources activate it.
  mGenlockDrvIF_O.IGenlockDrvIF_GenlockActivate(mIndex_UL, LocalSource() ? 0 : 1);
  if (!IndexIsValid())
    return DRV_STS_BAD_ARG;
  if (!Apply_B)
    return DRV_STS_SUCCESS;
  // A local clock has no reference to describe, so the stored divisor picks the standard: 11 for
  // 1001, otherwise 1.
  int32_t Std_i = LocalSource() ? (mpInfo_X->GenlockClockDivisor_E == GENLOCK_CLOCK_DIVISOR_1001 ? 11 : 1)
                                : mpInfo_X->GenlockVideoStd_E;
  SDI_VIDEOSTD Std_E = static_cast<SDI_VIDEOSTD>(Std_i);
  // The enable and the last flag tell three cases apart: 0 and 0 for the fixed local clock, 1 and
  // 1 for the adjustable one, 1 and 0 for a reference.
  uint32_t Status_UL = mGenlockDrvIF_O.IGenlockDrvIF_GenlockEnable(
      mIndex_UL, FreeRunning() ? 0 : 1, Std_E, SDI_VideoStdDowngrade(Std_E),
      Source_E == GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE ? 1 : 0);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "mGenlockDrvIF_O.IGenlockDrvIF_GenlockEnable", Status_UL);
  return Status_UL;
}

uint32_t CGenlockComponent::SetGenlockVideoStd(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E,
                                               GENLOCK_CLOCK_DIVISOR Divisor_E) {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  DBG_INFO("Set gnlk%u vid std (%s)", mIndex_UL, SDI_GetVideoStdName(Std_E));
  if (!IndexIsValid())
    return DRV_STS_BAD_ARG;
  // Stored before the loopback test, so a later SetGenlockSource can use them. Std_E itself is not
  // kept; it only goes to the driver.
  mpInfo_X->GenlockVideoStd_E = RefStd_E;
  mpInfo_X->GenlockClockDivisor_E = Divisor_E;
  if (!CanApplyGenlockConfiguration())
    return DRV_STS_SUCCESS;
  // With a local clock this replaces both requested standards, by the same divisor rule as in
  // SetGenlockSource.
  SDI_VIDEOSTD Local_E = static_cast<SDI_VIDEOSTD>(Divisor_E == GENLOCK_CLOCK_DIVISOR_1001 ? 11 : 1);
  bool Local_B = LocalSource();
  uint32_t Status_UL = mGenlockDrvIF_O.IGenlockDrvIF_GenlockEnable(
      mIndex_UL, FreeRunning() ? 0 : 1, Local_B ? Local_E : Std_E, Local_B ? Local_E : RefStd_E,
      mpInfo_X->GenlockSource_E == GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE ? 1 : 0);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "mGenlockDrvIF_O.IGenlockDrvIF_GenlockEnable", Status_UL);
  return Status_UL;
}

uint32_t CGenlockComponent::SetMtgVideoStd(SDI_VIDEOSTD Std_E, int Flag_i) {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  // A repeat of the last completed request returns here without touching the hardware.
  if (mpInfo_X->LastMtgRequest_E != -1 && mpInfo_X->LastMtgRequest_E == Std_E)
    return DRV_STS_SUCCESS;
  if (!IndexIsValid())
    return DRV_STS_BAD_ARG;
  if (!ValidStd(Std_E)) {
    ZEP_ERROR("%s must correspond to a valid video standard (value=%08xh)", "VideoStd_E", static_cast<uint32_t>(Std_E));
    return DRV_STS_BAD_ARG;
  }
  bool Local_B = LocalSource();
  // With a local clock the output standard acts as its own reference.
  int32_t Ref_i = Local_B ? static_cast<int32_t>(Std_E) : mpInfo_X->GenlockVideoStd_E;
  bool Ntsc_B = SDI_IsNtsc(Std_E) != 0;
  uint32_t Divisor_UL = mpInfo_X->GenlockClockDivisor_E;
  int32_t Mtg_i = 21;
  uint32_t MtgDivisor_UL = Ntsc_B ? GENLOCK_CLOCK_DIVISOR_1 : Divisor_UL;
  // An NTSC reference gives two outcomes: an NTSC output with Flag_i 0 runs the 3G NTSC standard
  // with divisor 1, anything else runs 1080p 29Hz with divisor 1001.
  if (SDI_IsNtsc(static_cast<SDI_VIDEOSTD>(Ref_i))) {
    bool Ntsc3G_B = Ntsc_B && Flag_i == 0;
    Mtg_i = Ntsc3G_B ? SDI_VIDSTD_3G_NTSC : SDI_VIDSTD_3G_1080p_29Hz;
    MtgDivisor_UL = Ntsc3G_B ? GENLOCK_CLOCK_DIVISOR_1 : GENLOCK_CLOCK_DIVISOR_1001;
  } else {
    // An NTSC output keeps the undivided form: a 30 frame reference with a 1001 clock gives 1080p
    // 29Hz for other outputs, but 1080p 30Hz for NTSC, matching the divisor of 1 chosen above.
    bool Divided_B = Row(Ref_i).Clock1001_B && !Ntsc_B;
    switch (Row(Ref_i).FrameRate_UL) {
    case 24: Mtg_i = SDI_VIDSTD_3G_1080p_24Hz; break;
    case 25: Mtg_i = SDI_VIDSTD_3G_1080p_25Hz; break;
    case 30: Mtg_i = Divided_B ? SDI_VIDSTD_3G_1080p_29Hz : SDI_VIDSTD_3G_1080p_30Hz; break;
    case 48: Mtg_i = Divided_B ? 41 : 40; break;
    case 60: Mtg_i = Divided_B ? 20 : 19; break;
    // Rates without a case, 50 included, end up here.
    default: Mtg_i = SDI_VIDSTD_S274M_1080p_50Hz; break;
    }
  }
  SDI_VIDEOSTD Mtg_E = static_cast<SDI_VIDEOSTD>(Mtg_i);
  DBG_INFO("Set %s=%d video standard (%s)", "MTG", static_cast<int>(mIndex_UL),
               SDI_GetVideoStdName(Mtg_E));
  // Offsets are counted in samples of the output standard, not the generator's, so
  // SetGenlockOffset needs this rate to convert them.
  mpInfo_X->OffsetSampleRate_E = RateOf(Std_E);
  uint32_t Status_UL = mGenlockDrvIF_O.IGenlockDrvIF_SetupMasterVtg(
      mIndex_UL, Mtg_E, Local_B ? Mtg_E : static_cast<SDI_VIDEOSTD>(Ref_i), static_cast<GENLOCK_CLOCK_DIVISOR>(MtgDivisor_UL));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "mGenlockDrvIF_O.IGenlockDrvIF_SetupMasterVtg", Status_UL);
    return Status_UL;
  }
  // Stored once the driver has accepted the setup, and before SetGenlockOffset, which reads the
  // generator standard from the slice.
  mpInfo_X->MtgVideoStd_E = Mtg_i;
  mpInfo_X->MtgClockDivisor_E = MtgDivisor_UL;
  if (!Local_B) {
    Status_UL = mGenlockDrvIF_O.IGenlockDrvIF_GenlockActivate(mIndex_UL, 1);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  // The same offset is a different number of generator samples under a new standard, so it is
  // converted and sent again.
  Status_UL = SetGenlockOffset(mpInfo_X->GenlockOffset_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Recorded last, so repeating a request that failed midway runs the whole sequence again.
  mpInfo_X->LastMtgRequest_E = Std_E;
  return DRV_STS_SUCCESS;
}

// This getter and the four below return what is stored without asking the hardware, or a fixed
// default while there is no slice.
SDI_VIDEOSTD CGenlockComponent::GetGenlockVideoStandard() {
  return mpInfo_X ? static_cast<SDI_VIDEOSTD>(mpInfo_X->GenlockVideoStd_E) : SDI_VIDSTD_INVALID;
}
GENLOCK_CLOCK_DIVISOR CGenlockComponent::GetGenlockClockDivisor() {
  return mpInfo_X ? static_cast<GENLOCK_CLOCK_DIVISOR>(mpInfo_X->GenlockClockDivisor_E) : GENLOCK_CLOCK_DIVISOR_1;
}
GENLOCK_CLOCK_DIVISOR CGenlockComponent::GetMtgClockDivisor() {
  return mpInfo_X ? static_cast<GENLOCK_CLOCK_DIVISOR>(mpInfo_X->MtgClockDivisor_E) : GENLOCK_CLOCK_DIVISOR_1;
}
SDI_VIDEOSTD CGenlockComponent::GetMtgVideoStd() {
  return mpInfo_X ? static_cast<SDI_VIDEOSTD>(mpInfo_X->MtgVideoStd_E) : SDI_VIDSTD_INVALID;
}
GENLOCK_CLOCK_SOURCE CGenlockComponent::GetGenlockSource() {
  return mpInfo_X ? static_cast<GENLOCK_CLOCK_SOURCE>(mpInfo_X->GenlockSource_E) : GENLOCK_CLOCK_SOURCE_LOCAL;
}

// Adds the board's pulse phase to the requested offset, both in generator samples, and sends the
// sum wrapped into one frame.
uint32_t CGenlockComponent::SetGenlockOffset(uint32_t Offset_UL) {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  int32_t Mtg_i = mpInfo_X->MtgVideoStd_E;
  int32_t Ref_i = LocalSource() ? Mtg_i : mpInfo_X->GenlockVideoStd_E;
  // The pulse table and the frame need a known standard on both sides.
  if (!ValidStd(Mtg_i) || !ValidStd(Ref_i)) {
    ZEP_ERROR("%s must correspond to a valid video standard (value=%08xh)", "VideoStd_E",
              static_cast<uint32_t>(ValidStd(Mtg_i) ? Ref_i : Mtg_i));
    return DRV_STS_BAD_STATE;
  }
  SDI_SAMPLE_RATE RateMtg_E = RateOf(Mtg_i), RateRef_E = RateOf(Ref_i);
  SDI_SAMPLE_RATE RateOffset_E = static_cast<SDI_SAMPLE_RATE>(mpInfo_X->OffsetSampleRate_E);
  int C_i = Row(Mtg_i).Clock1001_B ? 1 : 0;
  bool Blackburst_B = mpInfo_X->GenlockSource_E == GENLOCK_CLOCK_SOURCE_BB0 ||
                      mpInfo_X->GenlockSource_E == GENLOCK_CLOCK_SOURCE_BB1;
  // Black burst uses its table phase as it is. Other sources use the second column less the
  // receive delay at the reference rate: 500 with a delay of 120 gives 380.
  int32_t Base_i = Blackburst_B ? mPulseOffsets_X[Ref_i][0]
                                : mPulseOffsets_X[Ref_i][1] - (mRxDelay_X ? mRxDelay_X(RateRef_E) : 0);
  int A_i = ConvertPhase(Base_i, RateRef_E, RateMtg_E, C_i);
  // The offset is signed although it travels as unsigned: 0xFFFFFFFF means -1. It has its own
  // sample rate, so it is converted apart from the base phase.
  int B_i = ConvertPhase(static_cast<int>(Offset_UL), RateOffset_E, RateMtg_E, C_i);
  int Frame_i = ConvertPhase(FrameSamples(Ref_i), RateRef_E, RateMtg_E, C_i);
  if (Frame_i <= 0)
    return DRV_STS_BAD_STATE;
  // The sum is made in 64 bits so that it cannot overflow: 100 plus -300 in a frame of 2475000
  // gives 2474800.
  int Value_i = Wrap(int64_t{A_i} + B_i, Frame_i);
  mGenlockDrvIF_O.IGenlockDrvIF_SetGenlockOffset(mIndex_UL, static_cast<uint32_t>(Value_i));
  DBG_INFO("FPGA_VPULSE_OFFSET_MM32=%d", Value_i);
  // Kept as requested, not as converted, so SetMtgVideoStd can convert it again for another
  // standard.
  mpInfo_X->GenlockOffset_UL = Offset_UL;
  return DRV_STS_SUCCESS;
}

// Stores nothing in the slice, so the offset is not sent again when the generator's standard
// changes.
uint32_t CGenlockComponent::SetTxOffset(uint32_t FirstTx_UL, uint32_t Count_UL, uint32_t Step_UL, uint32_t Offset_UL,
                                        SDI_SAMPLE_RATE Rate_E, int, int KeyerFlag_i) {
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  int32_t Mtg_i = mpInfo_X->MtgVideoStd_E;
  if (!ValidStd(Mtg_i))
    return DRV_STS_BAD_STATE;
  // The value is read as signed before the transmit delay is taken off: 0xFFFFFFF6 is -10, and a
  // delay of 20 makes it -30.
  int64_t Offset_LL = static_cast<int64_t>(static_cast<int32_t>(Offset_UL)) - (mTxDelay_X ? mTxDelay_X(Rate_E) : 0);
  // An output mixed by the keyer leaves later by the keyer's own pipeline.
  if (CKeyerBrdExt *pKeyer = CKeyerBrdExt::Of(&mBoard_X)) {
    // Only the first channel is looked up, and its answer holds for the whole group. The amount is
    // added before the conversion, so it is in samples of Rate_E: -30 becomes 67 with 97.
    uint32_t Keyer_UL = pKeyer->GetKeyerIndex(static_cast<int>(FirstTx_UL));
    if (pKeyer->GetKeyerEnable(Keyer_UL) && pKeyer->TxChannelIsUsedThroughKeyerModule(static_cast<int>(FirstTx_UL), Keyer_UL))
      Offset_LL += KeyerFlag_i ? 247 : 97;
  }
  int P_i = ConvertPhase(static_cast<int>(Offset_LL), Rate_E, RateOf(Mtg_i), Row(Mtg_i).Clock1001_B ? 1 : 0);
  // The frame is already in generator samples, like P_i, so it needs no conversion.
  int Frame_i = FrameSamples(Mtg_i);
  if (Frame_i <= 0)
    return DRV_STS_BAD_STATE;
  return mGenlockDrvIF_O.IGenlockDrvIF_SetTxOffset(FirstTx_UL, Count_UL, Step_UL,
                                                   static_cast<uint32_t>(Wrap(P_i, Frame_i)));
}

// The increment goes to the driver with the stored divisor and is not kept in the slice.
uint32_t CGenlockComponent::SetVirtualGenlockIncrement(uint32_t Increment_UL) {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  if (!mSdiBrd_X.SDI_SupportsVirtualGenlock()) {
    ZEP_ERROR("Setting virtual genlock increment is not available on this board");
    return DRV_STS_FEATURE_NOT_AVAILABLE;
  }
  uint32_t Status_UL = mGenlockDrvIF_O.IGenlockDrvIF_SetVirtualGenlockIncrement(
      mIndex_UL, Increment_UL, static_cast<GENLOCK_CLOCK_DIVISOR>(mpInfo_X->GenlockClockDivisor_E));
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "mGenlockDrvIF_O.IGenlockDrvIF_SetVirtualGenlockIncrement", Status_UL);
  return Status_UL;
}

// Has the same support test as setting the increment, and leaves the slice unchanged.
uint32_t CGenlockComponent::DisableVirtualGenlockIncrement() {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  if (!mSdiBrd_X.SDI_SupportsVirtualGenlock()) {
    ZEP_ERROR("Disabling virtual genlock is not available on this board");
    return DRV_STS_FEATURE_NOT_AVAILABLE;
  }
  uint32_t Status_UL = mGenlockDrvIF_O.IGenlockDrvIF_DisableVirtualGenlock(
      mIndex_UL, static_cast<GENLOCK_CLOCK_DIVISOR>(mpInfo_X->GenlockClockDivisor_E));
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "mGenlockDrvIF_O.IGenlockDrvIF_DisableVirtualGenlock", Status_UL);
  return Status_UL;
}

// Refuses whatever the value, logs an error and changes no state.
uint32_t CGenlockComponent::SetGenlockWaitingFrames(uint32_t) {
  ZEP_OPERATION;
  ZEP_ERROR("SetGenlockWaitingFrames not supported by this component\n");
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}

uint32_t CGenlockComponent::SetGenlockJitterWindow(uint32_t) {
  ZEP_OPERATION;
  ZEP_ERROR("SetGenlockJitterWindow not supported by this component\n");
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}

// The jitter output is never written, so the caller must go by the status.
uint32_t CGenlockComponent::DetectGenlockJitter(int *) {
  ZEP_OPERATION;
  ZEP_ERROR("DetectGenlockJitter not supported by this component\n");
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}
