// The black-burst output's timing generator.

#include "driver/Repository/DrvIF/Features/OutBlackburstDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/SdiPayloadId.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

namespace OutBlackburst_NS {

namespace {
constexpr uint32_t BB_TRACE_BIT = 0x40;
} // namespace

COutBlackburstDrvIF::COutBlackburstDrvIF(CSkelDrvIF &DrvIF_X, const GcmdParamsIn &Gcmd_X, const GstsParamsIn &Gsts_X,
                                         const VtgParamsIn &Vtg_X, const OffsetParamsIn &Offset_X)
    : mDrvIF_X(DrvIF_X), mGcmdParams_X(Gcmd_X), mGstsParams_X(Gsts_X), mVtgParams_X(Vtg_X),
      mOffsetParams_X(Offset_X) {}

// Start, reset and genlock-enable changes all pass through here to the one shadow register. The
// result is the status of the set or clear; the read before it and pName_c serve the trace only.
uint32_t COutBlackburstDrvIF::CommandBit(bool Set_B, uint32_t Bit_UL, const char *pName_c) {
  ZEP_HELPER;
  uint32_t Before_UL = 0, After_UL = 0;
  mDrvIF_X.ShadowReg32_Get(mGcmdParams_X.ShadowRegIdx_UL, &Before_UL);
  DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "IN GCMD =%08xh", Before_UL);
  uint32_t Status_UL = Set_B ? mDrvIF_X.ShadowReg32_SetBit(mGcmdParams_X.ShadowRegIdx_UL, Bit_UL, &After_UL)
                             : mDrvIF_X.ShadowReg32_ClrBit(mGcmdParams_X.ShadowRegIdx_UL, Bit_UL, &After_UL);
  DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "%s mGcmdParams_X.%s =%08xh", Set_B ? "SHREG32_SETBIT" : "SHREG32_CLRBIT", pName_c,
               Bit_UL);
  DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "Out GCMD =%08xh", After_UL);
  return Status_UL;
}

// Any nonzero value sets the start bit; zero clears it, as IOutBlackburstDrvIF_SetupVtg also does
// before programming.
uint32_t COutBlackburstDrvIF::IOutBlackburstDrvIF_OutBlackburstActivate(int Activate_i) {
  ZEP_OPERATION;
  DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "OutBlackburst activate:%08xh", static_cast<uint32_t>(Activate_i));
  return CommandBit(Activate_i != 0, mGcmdParams_X.MtgStartBit_UL, "mMtgStartBit_UL");
}

uint32_t COutBlackburstDrvIF::IOutBlackburstDrvIF_SetOutBlackburstClockSource(uint32_t Source_UL) {
  ZEP_OPERATION;
  DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "OutBlackburst Source:%08xh", Source_UL);
  switch (Source_UL) {
  // Disabled changes no register: the genlock-enable bit keeps its last setting and a running
  // generator is not stopped.
  case BLACKBURST_OUTPUT_SOURCE_DISABLED:
    return DRV_STS_SUCCESS;
  case BLACKBURST_OUTPUT_SOURCE_FREERUN:
  // Free run and loop-back are the same to this register: both clear the genlock enable.
  case BLACKBURST_OUTPUT_SOURCE_BB_LOOPBACK:
    return CommandBit(false, mGcmdParams_X.MtgGenlockEnableBit_UL, "mMtgGenlockEnableBit_UL");
  case BLACKBURST_OUTPUT_SOURCE_GENLOCK:
    return CommandBit(true, mGcmdParams_X.MtgGenlockEnableBit_UL, "mMtgGenlockEnableBit_UL");
  default:
    return DRV_STS_BAD_ARG;
  }
}

uint32_t COutBlackburstDrvIF::IOutBlackburstDrvIF_GetGenlockStatus(int *pLocked_i) {
  // Tested before the register, so a null pointer succeeds even where there is no status register.
  if (pLocked_i == nullptr)
    return DRV_STS_SUCCESS;
  if (mGstsParams_X.pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  // The mask has one bit set; with none the output never reports locked.
  uint32_t Word_UL = *mGstsParams_X.pStatus_X;
  *pLocked_i = (Word_UL & mGstsParams_X.LockMask_UL) != 0 ? 1 : 0;
  return DRV_STS_SUCCESS;
}

// Feeds the whole setup through one register, so the order of the writes gives each word its
// place: 12 timing words, one clock word, 8 SMPTE words and 5 extended timing words, 26 in all.
// The caller must keep other writes to that register out of the sequence.
uint32_t COutBlackburstDrvIF::IOutBlackburstDrvIF_SetupVtg(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD RefStd_E,
                                                           uint32_t Divisor_UL) {
  ZEP_OPERATION;
  DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "MvtgVideoStd_E =%08xh, RefVideoStd_E =%08xh, ClockDivisor_E =%08xh",
               static_cast<uint32_t>(Std_E), static_cast<uint32_t>(RefStd_E), Divisor_UL);
  if (mVtgParams_X.pVtg_X == nullptr)
    return DRV_STS_BAD_ARG;
  // Stopped first, so that the generator does not run on half-written timing.
  uint32_t Status_UL = CommandBit(false, mGcmdParams_X.MtgStartBit_UL, "mMtgStartBit_UL");
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The reset pulse, set then clear, comes before the first word. A failed set skips the clear,
  // and either failure ends the setup with no word written.
  Status_UL = CommandBit(true, mGcmdParams_X.ResetBit_UL, "CmdResetBit_UL");
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = CommandBit(false, mGcmdParams_X.ResetBit_UL, "CmdResetBit_UL");
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;

  _MM32_REGISTER &Vtg_X = *mVtgParams_X.pVtg_X;
  for (uint32_t Word_UL = 0; Word_UL < TIMING_WORDS; Word_UL++) {
    uint32_t Value_UL = static_cast<uint32_t>(SDI_GetVtcProg(Std_E, static_cast<int>(Word_UL)));
    Vtg_X = Value_UL;
    DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "VTG Setup: Param=%d, Value=%08xh", static_cast<int>(Word_UL), Value_UL);
  }

  int Enable_i = 0;
  uint8_t High_UB = 0, Low_UB = 0;
  // A pair without parameters ends here with the 12 timing words written and the generator
  // stopped, so a complete setup has to follow before activation.
  if (SDI_GetCrossGenlockParam(RefStd_E, Std_E, &Enable_i, &High_UB, &Low_UB) != 0)
    return DRV_STS_PARAMETERS_MISMATCH;
  uint32_t Clock_UL = 0;
  if (Enable_i) {
    // The high byte goes to bits 8-15 and the low byte to bits 0-7: 0x12 and 0x34 add 0x1234 to
    // the pattern.
    Clock_UL = mVtgParams_X.CrossGenlockClockPattern_UL | (uint32_t{High_UB} << 8) | Low_UB;
    DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "Enabled Cross Genlocking (%08xh)", Clock_UL);
  }
  // Divisor 0 sets the bit for any standard; a standard that SDI_IsNtsc accepts sets it whatever
  // the divisor.
  if (Divisor_UL == BLACKBURST_OUTPUT_CLOCK_DIVISOR_1 || SDI_IsNtsc(Std_E))
    Clock_UL |= mVtgParams_X.IntegerClockBit_UL;
  // Written even when it is 0, since the words after it depend on its place.
  Vtg_X = Clock_UL;
  DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "Clock=%08xh", Clock_UL);

  // Always eight words, payload or not: the extended timing words follow
  // at a fixed place.
  bool Carried3G_B = Std_E >= SDI_VIDSTD_3G_1080p_24Hz && Std_E <= SDI_VIDSTD_3G_NTSC;
  for (uint32_t Link_UL = 0; Link_UL < SMPTE_WORDS; Link_UL++) {
    // Each standard in the 3G range is described as 1080p 50 Hz on a 3G-A link, whatever its own
    // rate; the others keep their standard on an HD link. Only the link number changes from word
    // to word.
    _SDI_SMPTE_PARAM Smpte_X{Carried3G_B ? SDI_VIDSTD_S274M_1080p_50Hz : Std_E,
                             0,
                             Carried3G_B ? SDI_SCENARIO_SINGLE_LINK_3GA : SDI_SCENARIO_SINGLE_LINK_HD,
                             Link_UL,
                             SDI_TRANSCHARA_SDR,
                             SDI_COLORIMETRY_REC709,
                             SDI_SIGNALPACKING_YUV422_10,
                             0};
    uint32_t Value_UL = SDI_VideoStd2SmpteStd(Smpte_X, nullptr, nullptr);
    Vtg_X = Value_UL;
    DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "SMPTE %d : %08xh", static_cast<int>(Link_UL), Value_UL);
  }

  // Continues the standard's table at entries 12 to 16, after the twelve written first.
  for (uint32_t Word_UL = TIMING_WORDS; Word_UL < TIMING_WORDS + EXTENDED_TIMING_WORDS; Word_UL++) {
    uint32_t Value_UL = static_cast<uint32_t>(SDI_GetVtcProg(Std_E, static_cast<int>(Word_UL)));
    Vtg_X = Value_UL;
    DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "VTG Setup ext: Param=%d, Value=%08xh", static_cast<int>(Word_UL), Value_UL);
  }
  // The register writes give no status here, so the driver client's status is the result.
  return mDrvIF_X.DriverStatus();
}

uint32_t COutBlackburstDrvIF::IOutBlackburst_SetBlackburstOffset(int32_t Offset_i) {
  ZEP_OPERATION;
  DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "VPulse offset =%08xh", static_cast<uint32_t>(Offset_i));
  if (mOffsetParams_X.pOffset_X == nullptr)
    return DRV_STS_BAD_ARG;
  // One word carries both the offset and the vertical-pulse selector, which is shifted and masked
  // into its own field.
  uint32_t Word_UL = static_cast<uint32_t>(Offset_i) |
                     ((mOffsetParams_X.VPulseSelector_UL << mOffsetParams_X.SelectorShift_UL) & mOffsetParams_X.SelectorMask_UL);
  if (Offset_i != 0)
    Word_UL |= mOffsetParams_X.NonZeroBit_UL;
  *mOffsetParams_X.pOffset_X = Word_UL;
  DBG_TRACE_IF(BB_TRACE_BIT, "ZEP", "Set VPulseOffset register =%08xh", Word_UL);
  return DRV_STS_SUCCESS;
}

} // namespace OutBlackburst_NS
