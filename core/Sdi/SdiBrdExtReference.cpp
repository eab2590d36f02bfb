// The SDI extension's black-burst, multi-card sync and HDMI monitoring
// settings, and the reference switches that follow them.

#include "core/Sdi/SdiBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Board/Board.h"
#include "core/Components/IRefSwitchesManagerComponent.h"

// A board without the switches component has nothing to update, which counts as success. The
// setters below call this with the board lock held, after the board has accepted the new setting.
uint32_t CSdiBrdExt::UpdateRefSwitches() {
  IRefSwitchesManagerComponent *pSwitches = GetBoard()->GetComponent<IRefSwitchesManagerComponent>(0);
  return pSwitches ? pSwitches->Update() : uint32_t(ZEPERR_NOERROR);
}

// On a board without multi-card sync the caller gets the out-of-range source along with
// ZEPERR_NOTIMPLEMENTED, so the result is defined in that case too.
uint32_t CSdiBrdExt::GetMulticardSyncOutputSrc(uint32_t *pSource_UL) {
  if (!pSource_UL)
    return ZEPERR_INVALIDPOINTER;
  if (!mpSdiBrd_O->SDI_SupportsMultiCardSync() || !mpSdiBrdExtSharedInfo_X) {
    *pSource_UL = NB_ZEP_MULTICARD_SYNC_OUTPUT_SOURCE;
    return ZEPERR_NOTIMPLEMENTED;
  }
  *pSource_UL = mpSdiBrdExtSharedInfo_X->MulticardSyncOutputSrc_E;
  return ZEPERR_NOERROR;
}

// Applies the source to the board, then records it in the slice, then lets the reference switches
// follow, all under one lock.
uint32_t CSdiBrdExt::SetMulticardSyncOutputSrc(uint32_t Source_UL) {
  ZEP_OPERATION;
  if (!mpSdiBrd_O->SDI_SupportsMultiCardSync() || !mpSdiBrdExtSharedInfo_X)
    return ZEPERR_BADARG;
  // The black-burst output can feed the sync connector only on a board that has that output, so
  // this source needs a second capability.
  if (Source_UL == ZEP_MULTICARD_SYNC_OUTPUT_SOURCE_BLACKBURST_OUTPUT && !mpSdiBrd_O->SDI_SupportsBlackbustOutput()) {
    ZEP_ERROR("Blackburst output is not supported on this board");
    return ZEPERR_BADARG;
  }
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = mpSdiBrd_O->SDI_SetMultiCardSyncOutputSrc(Source_UL);
  // The slice changes only after the board accepted the source. If the switch update then fails,
  // its error is returned but the new source stays recorded.
  if (Error_UL == ZEPERR_NOERROR) {
    mpSdiBrdExtSharedInfo_X->MulticardSyncOutputSrc_E = Source_UL;
    Error_UL = UpdateRefSwitches();
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// The black-burst output settings are read from the board object; the slice holds no copy of them,
// so these getters need no slice check.
uint32_t CSdiBrdExt::GetBlackburstOutputSrc(uint32_t *pSource_UL) {
  if (!pSource_UL)
    return ZEPERR_INVALIDPOINTER;
  if (!mpSdiBrd_O->SDI_SupportsBlackbustOutput())
    return ZEPERR_BADARG;
  return mpSdiBrd_O->SDI_GetBlackburstOutputSrc(pSource_UL);
}

uint32_t CSdiBrdExt::GetBlackburstOutputVidStd(uint32_t *pVideoStd_UL) {
  if (!mpSdiBrd_O->SDI_SupportsBlackbustOutput())
    return ZEPERR_BADARG;
  return mpSdiBrd_O->SDI_GetBlackburstOutputVidStd(pVideoStd_UL);
}

uint32_t CSdiBrdExt::GetBlackburstOutputOff(uint32_t *pOffset_UL) {
  if (!mpSdiBrd_O->SDI_SupportsBlackbustOutput())
    return ZEPERR_BADARG;
  return mpSdiBrd_O->SDI_GetBlackburstOutputOff(pOffset_UL);
}

uint32_t CSdiBrdExt::GetBlackburstOutputStatus(uint32_t *pStatus_UL) {
  if (!mpSdiBrd_O->SDI_SupportsBlackbustOutput())
    return ZEPERR_BADARG;
  return mpSdiBrd_O->SDI_GetBlackburstOutputStatus(pStatus_UL);
}

uint32_t CSdiBrdExt::SetBlackburstOutputVidStd(uint32_t VideoStd_UL) {
  return SetBlackburstOutputWord(VideoStd_UL, &ISdiBrd::SDI_SetBlackburstOutputVidStd);
}

uint32_t CSdiBrdExt::SetBlackburstOutputOff(uint32_t Offset_UL) {
  return SetBlackburstOutputWord(Offset_UL, &ISdiBrd::SDI_SetBlackburstOutputOff);
}

// Lock, apply, unlock for the output settings that are a single word; pApply names the board
// method. The reference switches are not touched, so a setting they depend on does not belong here
// but needs the path of SetBlackburstOutputSrc.
uint32_t CSdiBrdExt::SetBlackburstOutputWord(uint32_t Value_UL, uint32_t (ISdiBrd::*pApply)(uint32_t)) {
  if (!mpSdiBrd_O->SDI_SupportsBlackbustOutput())
    return ZEPERR_BADARG;
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = (mpSdiBrd_O->*pApply)(Value_UL);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CSdiBrdExt::SetBlackburstOutputSrc(uint32_t Source_UL) {
  if (!mpSdiBrd_O->SDI_SupportsBlackbustOutput())
    return ZEPERR_BADARG;
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = mpSdiBrd_O->SDI_SetBlackburstOutputSrc(Source_UL);
  // The switches are updated only when the board took the new source, and still under the lock.
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = UpdateRefSwitches();
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CSdiBrdExt::GetBlackBurstDetectionEnable(uint32_t Input_UL, int *pEnable_i) {
  if (!pEnable_i)
    return ZEPERR_INVALIDPOINTER;
  // Two inputs: an index beyond them is refused rather than read past the
  // slice's array.
  if (Input_UL >= SDIBRDEXT_NB_BLACKBURST_INPUTS || !mpSdiBrdExtSharedInfo_X)
    return ZEPERR_BADARG;
  *pEnable_i = static_cast<int>(mpSdiBrdExtSharedInfo_X->pBlackBurstDetectionEnable_B[Input_UL]);
  return ZEPERR_NOERROR;
}

// Changes the board first and the slice second, so the word that GetBlackBurstDetectionEnable
// reads follows only accepted changes. A failing switch update is reported without undoing them.
uint32_t CSdiBrdExt::SetBlackBurstDetectionEnable(uint32_t Input_UL, uint32_t Enable_UL) {
  if (Input_UL >= SDIBRDEXT_NB_BLACKBURST_INPUTS || !mpSdiBrdExtSharedInfo_X)
    return ZEPERR_BADARG;
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = mpSdiBrd_O->SDI_SetBlackBurstDetectionEnable(Input_UL, Enable_UL);
  if (Error_UL == ZEPERR_NOERROR) {
    mpSdiBrdExtSharedInfo_X->pBlackBurstDetectionEnable_B[Input_UL] = Enable_UL;
    Error_UL = UpdateRefSwitches();
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CSdiBrdExt::SetHDMISource(uint32_t Output_UL, uint32_t Source_UL) {
  ZEP_OPERATION;
  DBG_ENTER("HDMISource_E=%08xh", Source_UL);
  // A null pointer means "keep the stored value", so this changes the source and leaves the
  // packing of the output alone.
  return SetHDMIOutput(Output_UL, &Source_UL, nullptr);
}

uint32_t CSdiBrdExt::SetHDMIPacking(uint32_t Output_UL, uint32_t Packing_UL) {
  ZEP_OPERATION;
  DBG_ENTER("HDMIPacking_E=%08xh", Packing_UL);
  return SetHDMIOutput(Output_UL, nullptr, &Packing_UL);
}

// Source and packing reach the board in one call, so a change of one has to be completed with the
// stored value of the other. SetHDMIPacking on output 1, for example, sends HDMI1Source_E with the
// new packing.
uint32_t CSdiBrdExt::SetHDMIOutput(uint32_t Output_UL, const uint32_t *pSource_UL, const uint32_t *pPacking_UL) {
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  if (!pInfo || Output_UL >= SDIBRDEXT_NB_HDMI_OUTPUTS)
    return ZEPERR_BADARG;
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The stored half is read after the lock is taken; read earlier, it could be outdated by another
  // setter and put the old value back.
  const uint32_t Source_UL = pSource_UL ? *pSource_UL : (Output_UL == 0 ? pInfo->HDMI0Source_E : pInfo->HDMI1Source_E);
  const uint32_t Packing_UL =
      pPacking_UL ? *pPacking_UL : (Output_UL == 0 ? pInfo->HDMI0Packing_E : pInfo->HDMI1Packing_E);
  Error_UL = ApplyHDMIOutput(Output_UL, Source_UL, Packing_UL);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Expects the caller to hold the board lock and to have checked slice and output: any output other
// than 0 is stored in the HDMI1 words.
uint32_t CSdiBrdExt::ApplyHDMIOutput(uint32_t Output_UL, uint32_t Source_UL, uint32_t Packing_UL) {
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  const uint32_t Error_UL = mpSdiBrd_O->SDI_SetHDMISource(Output_UL, Source_UL, Packing_UL, HDMISourceVidStd(Source_UL));
  // Both words are stored only on success, so the next change of one half is combined with a pair
  // the board accepted.
  if (Error_UL == ZEPERR_NOERROR) {
    (Output_UL == 0 ? pInfo->HDMI0Source_E : pInfo->HDMI1Source_E) = Source_UL;
    (Output_UL == 0 ? pInfo->HDMI0Packing_E : pInfo->HDMI1Packing_E) = Packing_UL;
  }
  return Error_UL;
}

// The size is both input and output: it must hold the buffer capacity on entry and is handed on to
// the board call.
uint32_t CSdiBrdExt::ReadEEDID(uint32_t Output_UL, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  constexpr uint32_t MONITOR_EDID_BYTES = 256;
  if (pBuffer_UB == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Error_UL = GetBoard()->LockBoard();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // A buffer of 255 bytes is refused, one of 256 accepted. The error is kept in Error_UL so that
  // this path also passes the unlock.
  if (*pSize_UL < MONITOR_EDID_BYTES) {
    ZEP_ERROR("Invalid E-EDID buffer size received");
    Error_UL = ZEPERR_BADARG;
  } else {
    Error_UL = mpSdiBrd_O->SDI_HDMIReadEDID(Output_UL, pBuffer_UB, pSize_UL);
  }
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CSdiBrdExt::HDMISourceVidStd(uint32_t Source_UL) {
  // That of the RX or TX channel the source names; none for the side-by-side
  // sources.
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  // Subtracting the first source of the group gives the channel index, so RX0 reads element 0. The
  // TX sources below work alike on their own array.
  if (Source_UL == ZEP_HDMISRC_PHYSICAL_RX0 || Source_UL == ZEP_HDMISRC_PHYSICAL_RX1)
    return pInfo->pRXIdxVideoStd_E[Source_UL - ZEP_HDMISRC_PHYSICAL_RX0];
  if (Source_UL >= ZEP_HDMISRC_PHYSICAL_TX0 && Source_UL <= ZEP_HDMISRC_PHYSICAL_TX3)
    return pInfo->pTXIdxVideoStd_E[Source_UL - ZEP_HDMISRC_PHYSICAL_TX0];
  return 0;
}
