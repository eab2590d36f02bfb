// Genlock circuit 0 of a QuarlF device: the clock source and activate bit of
// the control word, the system controller's genlock, the master video
// timing generator and the pulse offset, each with the masks and bits of the
// circuit's timing-generator description. The device describes no registers
// for a second circuit: requests for it are refused before any write.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiPayloadId.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace CQuarlFDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t GENLOCK_OFFSET = 0xB8;
constexpr uint32_t GCMD = QUARLF_SHADOW_GCMD;
constexpr uint32_t DRV_STS_CROSS_GENLOCK = 11;

bool KnownCircuit(uint32_t Circuit_UL) {
  ZEP_HELPER;
  if (Circuit_UL == 0)
    return true;
  ZEP_ERROR("Genlock circuit %u has no timing-generator registers", Circuit_UL);
  return false;
}

} // namespace

uint32_t CQuarlFDrvIF::GenlockClockSourceCode(SDI_REF_CLOCK_SRC Source_UL) {
  switch (Source_UL) {
  case 0x00000000: return 0;
  case 0x03000000: return 1;
  case 0x03000001: return 2;
  case 0x04000000: return 3;
  case 0x04000001: return 4;
  case 0x05000000: return 5;
  case 0x05000001: return 6;
  case 0x06000000: return 7;
  case 0x06000001: return 8;
  case 0x01000000:
  case 0x07000000: return 9;
  case 0x10000000: return 10;
  case 0x08000000: return 11;
  case 0x08000001: return 12;
  case 0x09000000: return 13;
  case 0x09000001: return 14;
  default: return NO_CLOCK_SOURCE;
  }
}

uint32_t CQuarlFDrvIF::Board_SetGenlockClkSrc(SDI_REF_CLOCK_SRC Source_UL, uint32_t Circuit_UL) {
  ZEP_OPERATION;
  const uint32_t Code_UL = GenlockClockSourceCode(Source_UL);
  if (!KnownCircuit(Circuit_UL) || Code_UL == NO_CLOCK_SOURCE)
    return DRV_STS_BAD_ARG;
  DBG_INFO("Genlock%uSource:%08xh", Circuit_UL, Source_UL);
  const TIMING_GENERATOR_REGISTERS &G_X = GetTimingGeneratorRegisters(Circuit_UL);
  uint32_t Value_UL = 0;
  return DriverStatus(ShadowReg32_SetMsk(GCMD, Code_UL << G_X.ClkSrcShift_UL, G_X.ClkSrcMask_UL, &Value_UL));
}

uint32_t CQuarlFDrvIF::Board_GenlockActivate(uint32_t Circuit_UL, uint32_t On_UL) {
  ZEP_OPERATION;
  if (!KnownCircuit(Circuit_UL))
    return DRV_STS_BAD_ARG;
  const uint32_t Bit_UL = GetTimingGeneratorRegisters(Circuit_UL).ActivateBit_UL;
  uint32_t Value_UL = 0;
  return On_UL ? ShadowReg32_SetBit(GCMD, Bit_UL, &Value_UL) : ShadowReg32_ClrBit(GCMD, Bit_UL, &Value_UL);
}

uint32_t CQuarlFDrvIF::Board_GenlockEnable(uint32_t Circuit_UL, uint32_t Enable_UL, uint32_t Standard_UL,
                                           uint32_t Adjustable_UL) {
  ZEP_OPERATION;
  DBG_DEBUG("Genlock %d %s", static_cast<int>(Circuit_UL), Enable_UL ? "enabled" : "disabled");
  if (!Enable_UL)
    return mScp_X.GenlockDisable();
  const int32_t Code_i = SDI2LMH_VideoStd(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Standard_UL)));
  return mScp_X.GenlockEnable(static_cast<uint32_t>(Code_i), Adjustable_UL ? 1 : 0);
}

uint32_t CQuarlFDrvIF::Genlock_GetStatus(uint32_t *pRefPresent_UL, uint32_t *pLocked_UL, uint32_t Circuit_UL) {
  ZEP_OPERATION;
  if (!KnownCircuit(Circuit_UL))
    return DRV_STS_BAD_ARG;
  const TIMING_GENERATOR_REGISTERS &G_X = GetTimingGeneratorRegisters(Circuit_UL);
  const uint32_t Status_UL = StatusWord();
  if (pRefPresent_UL != nullptr)
    *pRefPresent_UL = Status_UL & G_X.PresenceMask_UL;
  if (pLocked_UL != nullptr)
    *pLocked_UL = Status_UL & G_X.LockMask_UL;
  return DriverStatus();
}

uint32_t CQuarlFDrvIF::Board_GetInputFormat(uint32_t Circuit_UL, uint32_t *pStandard_UL) {
  ZEP_OPERATION;
  if (!KnownCircuit(Circuit_UL) || pStandard_UL == nullptr)
    return DRV_STS_BAD_ARG;
  *pStandard_UL = 0xFFFFFFFF;
  if ((StatusWord() & GetTimingGeneratorRegisters(Circuit_UL).PresenceMask_UL) == 0)
    return DRV_STS_SUCCESS;
  uint32_t Format_UL = 0;
  const uint32_t Status_UL = mScp_X.GetInputFormat(&Format_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    *pStandard_UL = static_cast<uint32_t>(LMH2SDI_VideoStd(Format_UL & 0xFFFF));
  return Status_UL;
}

uint32_t CQuarlFDrvIF::Genlock_SetOffset(uint32_t Circuit_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!KnownCircuit(Circuit_UL))
    return DRV_STS_BAD_ARG;
  Register_Set(BAR1, GENLOCK_OFFSET, Value_UL | GetTimingGeneratorRegisters(Circuit_UL).OffsetSelector_UL);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlFDrvIF::Board_SetupMasterVTG(uint32_t Mtg_UL, uint32_t Reference_UL, uint32_t Divider_UL,
                                            uint32_t Circuit_UL) {
  ZEP_OPERATION;
  if (!KnownCircuit(Circuit_UL))
    return DRV_STS_BAD_ARG;
  DBG_INFO("MVTG%uStd:%08xh - ClkDiv:%08xh", Circuit_UL, Mtg_UL, Divider_UL);
  const TIMING_GENERATOR_REGISTERS &G_X = GetTimingGeneratorRegisters(Circuit_UL);
  uint32_t Value_UL = 0;
  if (uint32_t Status_UL = ShadowReg32_ClrBit(GCMD, G_X.MvtgEnableBit_UL, &Value_UL))
    return Status_UL;
  if (uint32_t Status_UL = ShadowReg32_SetBit(GCMD, G_X.MvtgResetBit_UL, &Value_UL))
    return Status_UL;
  if (uint32_t Status_UL = ShadowReg32_ClrBit(GCMD, G_X.MvtgResetBit_UL, &Value_UL))
    return Status_UL;
  const SDI_VIDEOSTD Mtg_E = static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Mtg_UL));
  for (int Word_i = 0; Word_i < 12; ++Word_i)
    Register_Set(BAR1, G_X.MvtgRegister_UL, static_cast<uint32_t>(SDI_GetVtcProg(Mtg_E, Word_i)));
  int Cross_i = 0;
  uint8_t A_UB = 0, B_UB = 0;
  if (SDI_GetCrossGenlockParam(static_cast<SDI_VIDEOSTD>(static_cast<int32_t>(Reference_UL)), Mtg_E, &Cross_i, &A_UB,
                               &B_UB) != 0)
    return DRV_STS_CROSS_GENLOCK;
  uint32_t Cross_UL = Cross_i ? 0x10000u | uint32_t(A_UB) << 8 | B_UB : 0;
  if (Divider_UL == 0)
    Cross_UL |= 0x20000;
  if (Cross_i)
    DBG_INFO("Enable Cross Genlocking (%08xh)", Cross_UL);
  else
    DBG_INFO("No cross genlocking is needed");
  // The 3G-rate 1080p 24, 25 and 30 timings identify as 1080p 50 on a 3G link.
  const bool ThreeG_B = Mtg_UL >= 60 && Mtg_UL <= 63;
  _SDI_SMPTE_PARAM Smpte_X = {};
  Smpte_X.VideoStd_E = ThreeG_B ? static_cast<SDI_VIDEOSTD>(21) : Mtg_E;
  Smpte_X.Scenario_E = static_cast<SDI_SCENARIO>(ThreeG_B ? 2 : 1);
  Smpte_X.TransChara_E = static_cast<SDI_TRANSFER_CHARACTERISTICS>(0);
  Smpte_X.Colorimetry_E = static_cast<SDI_COLORIMETRY>(0);
  Smpte_X.SignalPacking_E = static_cast<SDI_SIGNALPACKING>(0);
  const uint32_t Payload_UL = SDI_VideoStd2SmpteStd(Smpte_X, nullptr, nullptr);
  if (Payload_UL == SDI_SMPTE_NO_PAYLOAD)
    return DRV_STS_FAILED;
  Register_Set(BAR1, G_X.MvtgRegister_UL, Cross_UL);
  Register_Set(BAR1, G_X.MvtgRegister_UL, Payload_UL);
  if (uint32_t Status_UL = ShadowReg32_SetBit(GCMD, G_X.MvtgEnableBit_UL, &Value_UL))
    return Status_UL;
  return DriverStatus();
}

} // namespace CQuarlFDrvIF_NS
