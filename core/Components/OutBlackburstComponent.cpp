/*
 * Keeps the black-burst settings in a block shared between processes and passes them to the output
 * driver. Setting the source or the standard stores it and, when the stored source generates a
 * signal, programs the timing generator, then the offset, and activates the output. With a source
 * that generates nothing, a new standard waits in the block until a generating source is set.
 * SetSharedInfoPtr has to supply the block first; until then the methods that need it return
 * DRV_STS_BAD_STATE.
 */
#include "core/Components/OutBlackburstComponent.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace OutBlackburst_NS;
using namespace SkelDrvProtocol_NS;

namespace {
constexpr uint32_t BB_INFO_BIT = 0x40;

const SDI_VIDEOSTD_CHARACTERISTICS &Row(int32_t Std_i) {
  return *SDI_GetVidStdCharacteristics(static_cast<SDI_VIDEOSTD>(Std_i), 0);
}

// The output path's delay in samples by rate class: SD, HD, 3G.
int32_t TxDelay(uint32_t Rate_UL) { return Rate_UL == SDI_SAMPLE_RATE_SD ? 8 : Rate_UL == SDI_SAMPLE_RATE_HD ? 20 : 0; }
} // namespace

// The accepted numbers form three runs, 0 to 7, 9 to 18 and 22 to 26, so 8, 19, 20, 21 and
// negative values are refused. A standard whose number lies outside them stays refused until a
// range here is widened.
bool COutBlackburstComponent::IsValidOutputStd(int32_t Std_i) {
  return (Std_i >= 0 && Std_i <= 7) || (Std_i >= 9 && Std_i <= 18) || (Std_i >= 22 && Std_i <= 26);
}

// Reads the shared block without a null check, so callers test mpInfo_X first.
bool COutBlackburstComponent::Generating() const {
  return mpInfo_X->OutputSource_E == BLACKBURST_OUTPUT_SOURCE_FREERUN ||
         mpInfo_X->OutputSource_E == BLACKBURST_OUTPUT_SOURCE_GENLOCK;
}

// Resets the stored settings without a call to the driver.
unsigned int COutBlackburstComponent::ResetComponent() {
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  *mpInfo_X = SHAREDINFO{0, 0, 0, BLACKBURST_OUTPUT_SOURCE_DISABLED, 0, SDI_SAMPLE_RATE_HD};
  return DRV_STS_SUCCESS;
}

// In genlock the reference is the standard last stored in MtgVideoStd_E. After a free run that is
// the output's own standard, until SetMtgVideoStandard stores another.
uint32_t COutBlackburstComponent::MtgSetup() {
  SDI_VIDEOSTD Output_E = static_cast<SDI_VIDEOSTD>(mpInfo_X->OutputVideoStd_E);
  // Free running, the generator is its own reference.
  if (mpInfo_X->OutputSource_E == BLACKBURST_OUTPUT_SOURCE_FREERUN)
    mpInfo_X->MtgVideoStd_E = mpInfo_X->OutputVideoStd_E;
  return mOutBlackburstDrvIF_O.IOutBlackburstDrvIF_SetupVtg(Output_E, static_cast<SDI_VIDEOSTD>(mpInfo_X->MtgVideoStd_E),
                                                            mpInfo_X->Clock1001_B);
}

// The setup comes first because MtgSetup may rewrite MtgVideoStd_E, which the offset conversion
// reads. Activation is left to the callers, once this has succeeded.
uint32_t COutBlackburstComponent::Program() {
  ZEP_HELPER;
  uint32_t Status_UL = MtgSetup();
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "MtgSetup", Status_UL);
    return Status_UL;
  }
  // Converts the stored offset again, since the same request gives another driver value under a
  // new standard or reference.
  Status_UL = SetBlackburstOutputOff(mpInfo_X->OutputOffset_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "SetBlackburstOutputOff", Status_UL);
    return Status_UL;
  }
  return DRV_STS_SUCCESS;
}

uint32_t COutBlackburstComponent::SetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE Source_E) {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  DBG_INFO("Set BB output src=%08xh", static_cast<uint32_t>(Source_E));
  uint32_t Status_UL = mOutBlackburstDrvIF_O.IOutBlackburstDrvIF_SetOutBlackburstClockSource(Source_E);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Stored after the driver has accepted the source, so a refused one leaves the block as it was,
  // and before Generating, which reads the stored value.
  mpInfo_X->OutputSource_E = Source_E;
  if (Generating()) {
    Status_UL = Program();
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  // Sources that generate nothing reach this call too, with 0, which switches the output off.
  Status_UL = mOutBlackburstDrvIF_O.IOutBlackburstDrvIF_OutBlackburstActivate(Generating() ? 1 : 0);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "mOutBlackburstDrvIF_O.IOutBlackburstDrvIF_OutBlackburstActivate", Status_UL);
  return Status_UL;
}

uint32_t COutBlackburstComponent::GetBlackburstOutputSrc(BLACKBURST_OUTPUT_SOURCE *pSource_E) {
  if (pSource_E == nullptr)
    return DRV_STS_BAD_ARG;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  *pSource_E = static_cast<BLACKBURST_OUTPUT_SOURCE>(mpInfo_X->OutputSource_E);
  return DRV_STS_SUCCESS;
}

uint32_t COutBlackburstComponent::SetBlackburstOutputVidStd(SDI_VIDEOSTD Std_E) {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  DBG_INFO("Set Blackburst output video standard=%08xh", static_cast<uint32_t>(Std_E));
  if (!IsValidOutputStd(Std_E)) {
    ZEP_ERROR("%s must correspond to a valid video standard (value=%08xh)", "VidStd_E", static_cast<uint32_t>(Std_E));
    return DRV_STS_BAD_ARG;
  }
  // The standard, its sample rate and its clock flag are stored together, as the offset and
  // generator setup use them as one set. They stay stored even if programming fails below.
  mpInfo_X->OutputVideoStd_E = Std_E;
  mpInfo_X->SampleRate_E = Row(Std_E).SampleRate_E;
  mpInfo_X->Clock1001_B = Row(Std_E).Clock1001_B ? 1 : 0;
  if (!Generating())
    return DRV_STS_SUCCESS;
  uint32_t Status_UL = Program();
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  Status_UL = mOutBlackburstDrvIF_O.IOutBlackburstDrvIF_OutBlackburstActivate(1);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s fails (%08xh)", "mOutBlackburstDrvIF_O.IOutBlackburstDrvIF_OutBlackburstActivate", Status_UL);
  return Status_UL;
}

uint32_t COutBlackburstComponent::GetBlackburstOutputVidStd(SDI_VIDEOSTD *pStd_E) {
  if (pStd_E == nullptr)
    return DRV_STS_BAD_ARG;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  *pStd_E = static_cast<SDI_VIDEOSTD>(mpInfo_X->OutputVideoStd_E);
  return DRV_STS_SUCCESS;
}

uint32_t COutBlackburstComponent::SetBlackburstOutputOff(uint32_t Offset_UL) {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  DBG_TRACE_IF(BB_INFO_BIT, "ZEP", "Input BlackburstOutputOffset_UL =%u", Offset_UL);
  int32_t Output_i = mpInfo_X->OutputVideoStd_E, Mtg_i = mpInfo_X->MtgVideoStd_E;
  // The offset is a signed number carried in an unsigned one: 0xFFFFFFFF means -1, which at the HD
  // rate becomes -1 - 20 = -21. The subtraction is done in 64 bits so that it cannot overflow.
  int64_t Delayed_LL = static_cast<int64_t>(static_cast<int32_t>(Offset_UL)) - TxDelay(mpInfo_X->SampleRate_E);
  int D_i = ConvertPhase(static_cast<int>(Delayed_LL), static_cast<SDI_SAMPLE_RATE>(mpInfo_X->SampleRate_E),
                         static_cast<SDI_SAMPLE_RATE>(Row(Mtg_i).SampleRate_E), Row(Mtg_i).Clock1001_B ? 1 : 0);
  int64_t Frame_LL = int64_t{Row(Output_i).TotalLines} * Row(Output_i).TotalSamples;
  if (Frame_LL <= 0)
    return DRV_STS_BAD_STATE;
  // Wraps the offset into one output frame. The remainder keeps the sign of D_i, so a negative one
  // is raised by a frame: with 1125 lines of 2200 samples, a frame is 2475000 and -21 becomes
  // 2474979.
  int64_t Value_LL = D_i % Frame_LL;
  if (Value_LL < 0)
    Value_LL += Frame_LL;
  // Keeps the caller's own value, not the wrapped one, so that the getter returns what was set and
  // Program can convert it afresh.
  mpInfo_X->OutputOffset_UL = Offset_UL;
  DBG_TRACE_IF(BB_INFO_BIT, "ZEP", "Computed BlackburstOutputOffset_i = %d", static_cast<int>(Value_LL));
  return mOutBlackburstDrvIF_O.IOutBlackburst_SetBlackburstOffset(static_cast<int32_t>(Value_LL));
}

uint32_t COutBlackburstComponent::GetBlackburstOutputOff(uint32_t *pOffset_UL) {
  if (pOffset_UL == nullptr)
    return DRV_STS_BAD_ARG;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  *pOffset_UL = mpInfo_X->OutputOffset_UL;
  return DRV_STS_SUCCESS;
}

// Works without the shared block. The result is cleared before the driver is asked, so it starts
// out as unlocked.
uint32_t COutBlackburstComponent::GetBlackburstOutputStatus(int *pLocked_i) {
  if (pLocked_i == nullptr)
    return DRV_STS_BAD_ARG;
  *pLocked_i = 0;
  return mOutBlackburstDrvIF_O.IOutBlackburstDrvIF_GetGenlockStatus(pLocked_i);
}

uint32_t COutBlackburstComponent::SetMtgVideoStandard(SDI_VIDEOSTD Std_E) {
  ZEP_OPERATION;
  if (mpInfo_X == nullptr)
    return DRV_STS_BAD_STATE;
  // Takes effect at the next offset or generator programming; in free run, MtgSetup replaces it
  // with the output's standard.
  mpInfo_X->MtgVideoStd_E = Std_E;
  DBG_TRACE_IF(BB_INFO_BIT, "ZEP", "Set Genlock in video standard (%s)", SDI_GetVideoStdName(Std_E));
  return DRV_STS_SUCCESS;
}
