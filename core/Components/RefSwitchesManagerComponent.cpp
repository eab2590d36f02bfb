// Reference switches of an SDI board.

#include "core/Components/RefSwitchesManagerComponent.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Board/Board.h"
#include "core/Sdi/SdiBrdExt.h"

// Stores the board, the shadow register and one mask per switch; the SDI board argument goes
// unused, since ReadInputs looks up the SDI extension at every call.
CRefSwitchesManagerComponent::CRefSwitchesManagerComponent(CBoard &Board_X, ISdiBrd & /*SdiBrd_X*/,
                                                           uint32_t ShadowRegister_UL, uint32_t InMask_UL,
                                                           uint32_t OutMask_UL, uint32_t TermMask_UL)
    : mBoard_X(Board_X), mShadowRegister_UL(ShadowRegister_UL), mInMask_UL(InMask_UL),
      mOutMask_UL(OutMask_UL), mTermMask_UL(TermMask_UL) {}

// Works from its argument alone and touches no hardware. The order of the cases matters: genlock
// on BB1 with the switch set satisfies the first two conditions and must take the first.
CRefSwitchesManagerComponent::SWITCHES CRefSwitchesManagerComponent::Decide(const INPUTS &In_X) {
  bool GenlockBB0_B = In_X.GenlockSource_E == ZEP_GENLOCK_BB0;
  bool GenlockBB1_B = In_X.GenlockSource_E == ZEP_GENLOCK_BB1;
  bool BBLoopback_B = In_X.BlackburstOutputSource_E == ZEP_BLACKBURST_OUTPUT_SOURCE_BB_LOOPBACK;
  // The reference input is in use by this board.
  bool InputUsed_B = In_X.MulticardSyncSource_E == ZEP_MULTICARD_SYNC_OUTPUT_SOURCE_BLACKBURST_INPUT ||
                     BBLoopback_B || GenlockBB0_B || In_X.SwitchSet_B;
  // Loopback clears the third value even with the switch set; genlock on BB1 with the switch set
  // gives true, true, true.
  if (InputUsed_B && (BBLoopback_B || GenlockBB1_B))
    return {true, true, !BBLoopback_B};
  // Here detection on input 1 alone decides the second value. The third stays false when the
  // multicard sync source is the sole reason the input counts as used.
  if (InputUsed_B)
    return {true, In_X.Detection1_B != 0, GenlockBB0_B || In_X.SwitchSet_B};
  // Genlock on BB1 with both detections off gives false, true, true; with nothing selected or
  // enabled all three are false.
  return {In_X.Detection0_B != 0, GenlockBB1_B || In_X.Detection1_B != 0, GenlockBB1_B};
}

// Error_UL chains the reads: after a failure the later ones are skipped and that status is
// returned. The inputs may then be half filled, so they count only with ZEPERR_NOERROR.
uint32_t CRefSwitchesManagerComponent::ReadInputs(INPUTS *pIn_X) {
  ZEP_HELPER;
  CSdiBrdExt *pExt = dynamic_cast<CSdiBrdExt *>(mBoard_X.GetBrdExt(CSdiBrdExt::EXT_ID));
  if (!pExt || !pExt->GetSdiSharedInfo()) {
    ZEP_ERROR("No SDI extension on this board");
    return ZEPERR_NOTIMPLEMENTED;
  }
  ZEP_SWITCH_POSITION Position_E = static_cast<ZEP_SWITCH_POSITION>(0);
  uint32_t Error_UL = mBoard_X.GetSwitchPosition(static_cast<ZEP_SWITCH>(0), &Position_E);
  // A board without switches answers 4: its switch is never set, and every
  // setting change would otherwise report a failure after it was made.
  if (Error_UL == ZEPERR_NOTIMPLEMENTED) {
    Position_E = static_cast<ZEP_SWITCH_POSITION>(0);
    Error_UL = ZEPERR_NOERROR;
  }
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  pIn_X->SwitchSet_B = Position_E != 0;
  pIn_X->GenlockSource_E = pExt->GetGnlkSrc(0);
  Error_UL = pExt->GetMulticardSyncOutputSrc(&pIn_X->MulticardSyncSource_E);
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = pExt->GetBlackburstOutputSrc(&pIn_X->BlackburstOutputSource_E);
  int Enable_i = 0;
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = pExt->GetBlackBurstDetectionEnable(0, &Enable_i);
  pIn_X->Detection0_B = Enable_i != 0;
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = pExt->GetBlackBurstDetectionEnable(1, &Enable_i);
  pIn_X->Detection1_B = Enable_i != 0;
  return Error_UL;
}

// Recomputes all three switches from the current settings at each call instead of tracking
// changes. Nothing is written when reading the inputs fails.
uint32_t CRefSwitchesManagerComponent::Update() {
  ZEP_OPERATION;
  INPUTS In_X{};
  uint32_t Error_UL = ReadInputs(&In_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  SWITCHES Sw_X = Decide(In_X);
  DBG_RETAIL("ActivateRefSwitchIn_B: %d, ActivateRefSwitchOut_B: %d, ActivateRefSwitchTerm_B: %d",
             static_cast<int>(Sw_X.In_B), static_cast<int>(Sw_X.Out_B), static_cast<int>(Sw_X.Term_B));
  CSkelDrvIF *pDrvIF = mBoard_X.GetDrvIF(CBoard::STREAM_TYPE_NONE);
  if (!pDrvIF)
    return CBoard::DrvSts2ZEPErr(SkelDrvProtocol_NS::DRV_STS_FAILED);
  const std::pair<bool, uint32_t> Switches[] = {{Sw_X.In_B, mInMask_UL}, {Sw_X.Out_B, mOutMask_UL},
                                                {Sw_X.Term_B, mTermMask_UL}};
  for (const auto &One : Switches) {
    // Clearing matters as much as setting: a switch no longer wanted must drop its bit. The first
    // failing write ends the loop, and switches earlier in the list keep their new state.
    uint32_t Status_UL = One.first ? pDrvIF->ShadowReg32_SetBit(mShadowRegister_UL, One.second, nullptr)
                                   : pDrvIF->ShadowReg32_ClrBit(mShadowRegister_UL, One.second, nullptr);
    if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      return CBoard::DrvSts2ZEPErr(Status_UL);
  }
  return ZEPERR_NOERROR;
}
