// The genlock driver interface base: conversions, VTG programming, offsets
// and the virtual genlock.

#include "driver/Repository/DrvIF/Features/GenlockDrvIF.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

namespace Genlock_NS {

namespace {
// Timing words that SetupVtg sends to a generator ahead of the clock word.
constexpr int VTC_TIMING_WORDS = 12;

// Both ends belong to the range.
bool InRange(int32_t Value_i, int32_t First_i, int32_t Last_i) { return Value_i >= First_i && Value_i <= Last_i; }

// The SMPTE standard and scenario a 3G-carried standard is announced with.
void MasterSmpteStd(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD *pSmpte_E, SDI_SCENARIO *pScenario_E) {
  // This is a numeric range test, so it depends on the 3G standards staying contiguous in
  // SDI_VIDEOSTD. Each of them is announced as S274M 1080p 50 Hz over single-link 3GA, whatever
  // its own rate.
  bool Carried3G_B = InRange(Std_E, SDI_VIDSTD_3G_1080p_24Hz, SDI_VIDSTD_3G_NTSC);
  *pSmpte_E = Carried3G_B ? SDI_VIDSTD_S274M_1080p_50Hz : Std_E;
  *pScenario_E = Carried3G_B ? SDI_SCENARIO_SINGLE_LINK_3GA : SDI_SCENARIO_SINGLE_LINK_HD;
}
} // namespace

// ---- Conversions -------------------------------------------------------------------------

uint32_t GenlockClockSourceToVideoSourceID(uint32_t Source_UL) {
  // Both blackburst inputs share one controller identifier, so the distinction between BB0 and BB1
  // is lost here.
  switch (Source_UL) {
  case GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE: return GENLOCK_VIDEO_SOURCE_ID_LOCAL_ADJUSTABLE;
  case GENLOCK_CLOCK_SOURCE_BB0:
  case GENLOCK_CLOCK_SOURCE_BB1: return GENLOCK_VIDEO_SOURCE_ID_BLACKBURST;
  case GENLOCK_CLOCK_SOURCE_MULTICARD_SYNC: return GENLOCK_VIDEO_SOURCE_ID_MULTICARD_SYNC;
  default: break;
  }
  // Only RX0 to RX3 have a controller identifier.
  if (Source_UL >= GENLOCK_CLOCK_SOURCE_RX0 && Source_UL <= GENLOCK_CLOCK_SOURCE_RX0 + 3)
    return GENLOCK_VIDEO_SOURCE_ID_RX0 + (Source_UL - GENLOCK_CLOCK_SOURCE_RX0);
  // Whatever has no identifier, such as the receive inputs after RX3, becomes NONE; no error is
  // raised.
  return GENLOCK_VIDEO_SOURCE_ID_NONE;
}

// Not an exact inverse of the conversion above: blackburst returns as BB0 even if BB1 was set, and
// an identifier without a case of its own returns as the local clock.
GENLOCK_CLOCK_SOURCE GenlockVideoSourceIDtoClockSource(uint32_t VideoSourceId_UL) {
  if (IsGnlkVideoSourceID_RXChannel(VideoSourceId_UL))
    return static_cast<GENLOCK_CLOCK_SOURCE>(GENLOCK_CLOCK_SOURCE_RX0 + (VideoSourceId_UL - GENLOCK_VIDEO_SOURCE_ID_RX0));
  switch (VideoSourceId_UL) {
  case GENLOCK_VIDEO_SOURCE_ID_BLACKBURST: return GENLOCK_CLOCK_SOURCE_BB0;
  case GENLOCK_VIDEO_SOURCE_ID_MULTICARD_SYNC: return GENLOCK_CLOCK_SOURCE_MULTICARD_SYNC;
  case GENLOCK_VIDEO_SOURCE_ID_LOCAL_ADJUSTABLE: return GENLOCK_CLOCK_SOURCE_LOCAL_ADJUSTABLE;
  default: return GENLOCK_CLOCK_SOURCE_LOCAL;
  }
}

// Subtracts a fixed 1, not the RX0 constant, so identifiers 1 and 2 give channels 0 and 1;
// renumbering the identifiers means changing this too. The result is -1 for anything but a receive
// identifier. Callers that narrow it to uint8_t check the identifier first, since -1 would become
// 255.
int GnlkVideoSourceID2ChannelIdx(uint32_t VideoSourceId_UL) {
  return IsGnlkVideoSourceID_RXChannel(VideoSourceId_UL) ? static_cast<int>(VideoSourceId_UL) - 1 : -1;
}

int IsGnlkVideoSourceID_RXChannel(uint32_t VideoSourceId_UL) {
  return VideoSourceId_UL >= GENLOCK_VIDEO_SOURCE_ID_RX0 && VideoSourceId_UL <= GENLOCK_VIDEO_SOURCE_ID_RX3;
}

GENLOCK_CLOCK_DIVISOR GetGenlockClockDivFromSDIVidStd(SDI_VIDEOSTD Std_E) {
  // Raw SDI_VIDEOSTD values that run on the 1001 divisor. The table is tied to the numbering of
  // that enumeration: a standard added or moved there must be matched here, because an unlisted
  // value falls through to divisor 1.
  static constexpr int32_t pDivided_i[] = {7,  8,  9,  10, 11, 13, 14, 17, 20, 22, 25, 27, 30, 32, 35, 38, 41, 42,
                                           45, 48, 50, 53, 55, 58, 63, 64, 65, 68, 70, 73, 75, 78, 81, 83, 86, 88, 91};
  for (int32_t Std_i : pDivided_i)
    if (Std_i == Std_E)
      return GENLOCK_CLOCK_DIVISOR_1001;
  return GENLOCK_CLOCK_DIVISOR_1;
}

// ---- Base --------------------------------------------------------------------------------

CGenlockDrvIF::CGenlockDrvIF(CSkelDrvIF &DrvIF_X, const GcmdParamsIn &Gcmd_X, const GstsParamsIn &Gsts_X,
                             const VtgParamsIn &Vtg_X, const VgParamsIn &Vg_X, const OffsetParamsIn &Offset_X)
    : mDrvIF_X(DrvIF_X), mGcmdParams_X(Gcmd_X), mGstsParams_X(Gsts_X), mVtgParams_X(Vtg_X), mVgParams_X(Vg_X),
      mOffsetParams_X(Offset_X) {}

// Replaces the whole map; nothing is merged with the sources given to the constructor.
void CGenlockDrvIF::InitGenlockSources(const std::map<GENLOCK_CLOCK_SOURCE, uint32_t> &Sources_X) {
  mGcmdParams_X.ClockSources_X = Sources_X;
}

// Value_UL merely receives the register result, which is not needed here.
uint32_t CGenlockDrvIF::IGenlockDrvIF_GenlockActivate(uint32_t, int Activate_i) {
  uint32_t Value_UL = 0;
  return Activate_i ? mDrvIF_X.ShadowReg32_SetBit(mGcmdParams_X.ShadowRegIdx_UL,
                                                   mGcmdParams_X.GenlockActivationBit_UL, &Value_UL)
                    : mDrvIF_X.ShadowReg32_ClrBit(mGcmdParams_X.ShadowRegIdx_UL,
                                                   mGcmdParams_X.GenlockActivationBit_UL, &Value_UL);
}

// Masking after the shift keeps an oversized divisor value out of the neighbouring fields.
uint32_t CGenlockDrvIF::VirtualGenlockDivisorWord(GENLOCK_CLOCK_DIVISOR Divisor_E) const {
  uint32_t Value_UL = Divisor_E == GENLOCK_CLOCK_DIVISOR_1001 ? mVgParams_X.DivisorValue1_UL : mVgParams_X.DivisorValue0_UL;
  return (Value_UL << mVgParams_X.DivisorShift_UL) & mVgParams_X.DivisorMask_UL;
}

uint32_t CGenlockDrvIF::VirtualGenlockWord(uint32_t Increment_UL, GENLOCK_CLOCK_DIVISOR Divisor_E) const {
  // Single precision, truncated towards zero, as the board's tables were made.
  float Span_f = static_cast<float>(mVgParams_X.MaxIncrement_UL - mVgParams_X.MinIncrement_UL);
  // Scales the low 16 bits of the increment onto the board's range. With limits 1000 and 3000, 0
  // gives 1000, 0x8000 gives 1000 + 1000 = 2000 and 0xFFFF gives 3000. Higher bits are dropped, so
  // 0x10000 acts like 0.
  float Step_f = static_cast<float>(Increment_UL & 0xFFFF) / 65535.0f * Span_f;
  uint32_t Hw_UL = mVgParams_X.MinIncrement_UL + static_cast<uint32_t>(Step_f);
  return ((Hw_UL << mVgParams_X.IncrementShift_UL) & mVgParams_X.IncrementMask_UL) |
         VirtualGenlockDivisorWord(Divisor_E);
}

// A board without the virtual genlock register reports success and writes nothing, so callers need
// not check for the feature.
uint32_t CGenlockDrvIF::IGenlockDrvIF_SetVirtualGenlockIncrement(uint32_t, uint32_t Increment_UL,
                                                                 GENLOCK_CLOCK_DIVISOR Divisor_E) {
  if (mVgParams_X.pVirtualGenlock_X == nullptr)
    return DRV_STS_SUCCESS;
  *mVgParams_X.pVirtualGenlock_X = VirtualGenlockWord(Increment_UL, Divisor_E);
  return mDrvIF_X.DriverStatus();
}

// Writes the divisor bits alone, which leaves the increment field at 0 and not at the board's
// minimum increment. The divisor must still be passed, as the whole word is replaced.
uint32_t CGenlockDrvIF::IGenlockDrvIF_DisableVirtualGenlock(uint32_t, GENLOCK_CLOCK_DIVISOR Divisor_E) {
  if (mVgParams_X.pVirtualGenlock_X == nullptr)
    return DRV_STS_SUCCESS;
  *mVgParams_X.pVirtualGenlock_X = VirtualGenlockDivisorWord(Divisor_E);
  return mDrvIF_X.DriverStatus();
}

// Programs one timing generator: a reset pulse, the timing words, one clock word, then the SMPTE
// words. All these words go to the same register, so their order alone tells them apart and none
// may be left out or moved. Master and channel generators share this path and differ in the
// parameters.
uint32_t CGenlockDrvIF::SetupVtg(const SetupVtgParamsIn &Params_X) {
  if (Params_X.pVtg_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  // The first half of the reset pulse. Its polarity depends on the generator: the channel setup
  // clears the bit and then sets it, the master setup does the reverse.
  uint32_t Status_UL =
      Params_X.ResetClearFirst_B
          ? mDrvIF_X.ShadowReg32_ClrBit(Params_X.ResetShadowRegIdx_UL, Params_X.ResetBit_UL, &Value_UL)
          : mDrvIF_X.ShadowReg32_SetBit(Params_X.ResetShadowRegIdx_UL, Params_X.ResetBit_UL, &Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The opposite write completes the pulse. If either half fails, no timing word is sent.
  Status_UL = Params_X.ResetClearFirst_B
                  ? mDrvIF_X.ShadowReg32_SetBit(Params_X.ResetShadowRegIdx_UL, Params_X.ResetBit_UL, &Value_UL)
                  : mDrvIF_X.ShadowReg32_ClrBit(Params_X.ResetShadowRegIdx_UL, Params_X.ResetBit_UL, &Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;

  _MM32_REGISTER &Vtg_X = *Params_X.pVtg_X;
  for (int Word_i = 0; Word_i < VTC_TIMING_WORDS; Word_i++)
    Vtg_X = static_cast<uint32_t>(SDI_GetVtcProg(Params_X.TimingStd_E, Word_i));

  uint32_t Clock_UL = 0;
  // Cross genlock parameters are looked up when the caller asks for them, and a pair of standards
  // without an entry ends the programming. If the lookup succeeds but leaves Enable_i at 0, the
  // clock word starts from 0.
  if (Params_X.CrossGenlock_B) {
    int Enable_i = 0;
    uint8_t High_UB = 0, Low_UB = 0;
    if (SDI_GetCrossGenlockParam(Params_X.RefStd_E, Params_X.ClockStd_E, &Enable_i, &High_UB, &Low_UB) != 0)
      return DRV_STS_PARAMETERS_MISMATCH;
    // The two parameters fill the low 16 bits: high 0x12 and low 0x34 add 0x1234 to the board's
    // pattern.
    if (Enable_i)
      Clock_UL = mVtgParams_X.CrossGenlockClockPattern_UL | (uint32_t{High_UB} << 8) | Low_UB;
  }
  // An NTSC clock standard gets the integer clock bit even with the 1001 divisor.
  if (Params_X.Divisor_E == GENLOCK_CLOCK_DIVISOR_1 || SDI_IsNtsc(Params_X.ClockStd_E))
    Clock_UL |= mVtgParams_X.IntegerClockBit_UL;
  // Sent even when it is 0, because the SMPTE words must follow in their place.
  Vtg_X = Clock_UL;

  // Each pass sends the complete set of link words again; with zero passes none are sent.
  for (uint32_t Pass_UL = 0; Pass_UL < Params_X.SmptePasses_UL; Pass_UL++) {
    for (uint32_t Link_UL = 0; Link_UL < mVtgParams_X.SmpteWordCount_UL; Link_UL++) {
      _SDI_SMPTE_PARAM Smpte_X{Params_X.SmpteStd_E,
                               Core_DataFormatIs10Bit(Params_X.DataFormat_E) ? 1u : 0u,
                               Params_X.Scenario_E,
                               Link_UL,
                               Params_X.TransChara_E,
                               Params_X.Colorimetry_E,
                               Params_X.SignalPacking_E,
                               0};
      uint32_t Word_UL = SDI_VideoStd2SmpteStd(Smpte_X, nullptr, nullptr);
      // Ends this pass's links only; the next pass starts again at link 0.
      if (Word_UL == SDI_SMPTE_NO_PAYLOAD)
        break;
      Vtg_X = Word_UL;
    }
  }
  return DRV_STS_SUCCESS;
}

// Stops the master generator, programs it and starts it again. A programming error takes
// precedence over the driver status in the result. If the stop itself fails, nothing is
// programmed.
uint32_t CGenlockDrvIF::IGenlockDrvIF_SetupMasterVtg(uint32_t, SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E,
                                                     GENLOCK_CLOCK_DIVISOR Divisor_E) {
  uint32_t Value_UL = 0;
  uint32_t Status_UL = mDrvIF_X.ShadowReg32_ClrBit(mGcmdParams_X.ShadowRegIdx_UL, mGcmdParams_X.MtgStartBit_UL, &Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  SetupVtgParamsIn Params_X{};
  Params_X.ResetShadowRegIdx_UL = mGcmdParams_X.ShadowRegIdx_UL;
  Params_X.ResetBit_UL = mGcmdParams_X.VtgResetBit_UL;
  Params_X.ResetClearFirst_B = 0;
  Params_X.pVtg_X = mVtgParams_X.pMasterVtg_X;
  Params_X.Divisor_E = Divisor_E;
  Params_X.ClockStd_E = Std_E;
  Params_X.TimingStd_E = Std_E;
  Params_X.RefStd_E = RefStd_E;
  MasterSmpteStd(Std_E, &Params_X.SmpteStd_E, &Params_X.Scenario_E);
  // SetupVtg uses the data format just for the 10-bit flag of the SMPTE words.
  Params_X.DataFormat_E = static_cast<_CORE_DATA_FORMAT>(0);
  Params_X.TransChara_E = SDI_TRANSCHARA_SDR;
  Params_X.Colorimetry_E = SDI_COLORIMETRY_REC709;
  Params_X.SignalPacking_E = SDI_SIGNALPACKING_YUV422_10;
  // The master may follow a reference of another standard, so it asks for the cross genlock
  // lookup, which is where RefStd_E is used.
  Params_X.CrossGenlock_B = 1;
  Params_X.SmptePasses_UL = 1;
  Status_UL = SetupVtg(Params_X);
  // The generator runs again whatever the programming gave, as before it.
  mDrvIF_X.ShadowReg32_SetBit(mGcmdParams_X.ShadowRegIdx_UL, mGcmdParams_X.MtgStartBit_UL, &Value_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : mDrvIF_X.DriverStatus();
}

uint32_t CGenlockDrvIF::IGenlockDrvIF_SetupChannelVtg(const SetupChannelVtgParamsIn &In_X) {
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X =
      SDI_GetVidStdCharacteristicsWithScenario(In_X.VideoStd_E, In_X.DataFormat_E, In_X.Scenario_E);
  SetupVtgParamsIn Params_X{};
  Params_X.ResetShadowRegIdx_UL = In_X.ShadowRegIdx_UL;
  Params_X.ResetBit_UL = mVtgParams_X.ChannelVtgResetBit_UL;
  Params_X.ResetClearFirst_B = 1;
  Params_X.pVtg_X = In_X.pVtg_X;
  // The divisor comes from the characteristics row, which takes data format and scenario into
  // account, and not from the table in GetGenlockClockDivFromSDIVidStd, which knows the standard
  // alone.
  Params_X.Divisor_E = pRow_X->Clock1001_B ? GENLOCK_CLOCK_DIVISOR_1001 : GENLOCK_CLOCK_DIVISOR_1;
  Params_X.ClockStd_E = In_X.VideoStd_E;
  // In a dual-link scenario the timing words use the half-rate psf form, while the clock and SMPTE
  // words keep the full standard.
  Params_X.TimingStd_E =
      SDI_IsDualLinkScenario(In_X.Scenario_E) ? SDI_VideoStdToHalfRatePsf(In_X.VideoStd_E) : In_X.VideoStd_E;
  // Not read while CrossGenlock_B is 0.
  Params_X.RefStd_E = In_X.VideoStd_E;
  Params_X.SmpteStd_E = In_X.VideoStd_E;
  Params_X.DataFormat_E = In_X.DataFormat_E;
  Params_X.Scenario_E = In_X.Scenario_E;
  Params_X.TransChara_E = In_X.TransChara_E;
  Params_X.Colorimetry_E = In_X.Colorimetry_E;
  Params_X.SignalPacking_E = In_X.SignalPacking_E;
  Params_X.CrossGenlock_B = 0;
  Params_X.SmptePasses_UL = In_X.SmptePasses_UL;
  uint32_t Status_UL = SetupVtg(Params_X);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : mDrvIF_X.DriverStatus();
}

// The index goes into the selector field and the value is merged in unmasked, so the value must
// stay clear of the selector bits.
uint32_t CGenlockDrvIF::IGenlockDrvIF_SetGenlockOffset(uint32_t Index_UL, uint32_t Value_UL) {
  if (mOffsetParams_X.pOffset_X == nullptr)
    return DRV_STS_BAD_ARG;
  *mOffsetParams_X.pOffset_X =
      Value_UL | ((Index_UL << mOffsetParams_X.SelectorShift_UL) & mOffsetParams_X.SelectorMask_UL);
  return DRV_STS_SUCCESS;
}

// Writes one offset word per output, then a single word that enables them all, so that the offsets
// are in place first. With first output 0, count 2 and step 2, outputs 0 and 2 are written and the
// enable bits are 0x5 before the shift. A count of 0 still sends the enable word, with no bits
// set.
uint32_t CGenlockDrvIF::IGenlockDrvIF_SetTxOffset(uint32_t FirstTx_UL, uint32_t Count_UL, uint32_t Step_UL,
                                                  uint32_t Offset_UL) {
  if (mOffsetParams_X.pOffset_X == nullptr)
    return DRV_STS_BAD_ARG;
  const OffsetParamsIn &P_X = mOffsetParams_X;
  uint32_t Enable_UL = 0;
  uint32_t Output_UL = FirstTx_UL;
  for (uint32_t n = 0; n < Count_UL; n++, Output_UL += Step_UL) {
    // The selector is the output number plus the board's first selector: output 2 with a first
    // selector of 1 uses selector 3.
    uint32_t Word_UL = Offset_UL | (((Output_UL + P_X.FirstOutputSelector_UL) << P_X.SelectorShift_UL) & P_X.SelectorMask_UL);
    // A zero offset goes out without the non-zero bit, yet its output is still enabled below.
    if (Offset_UL != 0)
      Word_UL |= P_X.NonZeroBit_UL;
    *P_X.pOffset_X = Word_UL;
    // Outputs beyond the word's width have no enable bit.
    if (Output_UL + P_X.EnableShift_UL < 32)
      Enable_UL |= (1u << Output_UL) << P_X.EnableShift_UL;
  }
  *P_X.pOffset_X = Enable_UL | ((P_X.EnableSelector_UL << P_X.SelectorShift_UL) & P_X.SelectorMask_UL);
  return mDrvIF_X.DriverStatus();
}

} // namespace Genlock_NS
