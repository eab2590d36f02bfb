// The SDI board and channel properties the extension answers.

#include "core/Sdi/SdiBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"

namespace {
// GetChannelProperty compares its direction argument with this value and treats every other value
// as transmit. The RX board properties pass it when they are forwarded to a channel.
constexpr uint32_t DIRECTION_RX = 0;

// Logs the error and hands back the code in one call, so a switch branch can simply return it. It
// serves unknown indexes, and also the known ones that WriteBoardProperty refuses by name.
uint32_t InvalidPropertyIndex() {
  ZEP_HELPER;
  ZEP_ERROR("Invalid property index");
  return ZEPERR_INVALIDPROPERTY;
}
} // namespace

// ---- Small board-wide settings --------------------------------------------------------------

uint32_t CSdiBrdExt::DetectHDMISts(uint32_t Output_UL, uint32_t *pStatus_UL) {
  ZEP_OPERATION;
  // The status is cleared right after this check, so a caller with a valid pointer reads 0 on
  // every path that fails before the hardware is asked.
  if (!pStatus_UL)
    return ZEPERR_INVALIDPOINTER;
  *pStatus_UL = 0;
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  // Only outputs 0 and 1 have a stored source; any other index is given source 0 rather than
  // reading a field that does not belong to it.
  uint32_t Source_UL = Output_UL == 0 ? pInfo->HDMI0Source_E : (Output_UL == 1 ? pInfo->HDMI1Source_E : 0);
  if (Source_UL == ZEP_HDMISRC_NONE) {
    ZEP_ERROR("HDMI%u source must be set to ZEP_HDMISOURCE_RX or ZEP_HDMISOURCE_TX", Output_UL);
    return ZEPERR_INVALIDHANDLE;
  }
  uint32_t Present_UL = 0;
  // The presence flag lands in a local first and is then normalised: any non-zero answer becomes
  // exactly 1 in the caller's status. The driver's error code is returned as it came, whatever the
  // flag says.
  uint32_t Error_UL = mpSdiBrd_O->SDI_DetectHDMISts(Output_UL, &Present_UL);
  if (Present_UL)
    *pStatus_UL = 0x1;
  return Error_UL;
}

// Common path for a setting that is one word in the shared info plus one driver call. The caller
// passes the address of the word and the ISdiBrd method that applies it, so locking, applying and
// storing are written once. pWord_UL must point to a valid word, as it is not checked.
uint32_t CSdiBrdExt::SetBoardWord(uint32_t *pWord_UL, uint32_t Value_UL, bool Online_B,
                                  uint32_t (ISdiBrd::*pApply)(uint32_t)) {
  uint32_t Error_UL = GetBoard()->LockBoardToSetParam(Online_B);
  // A failed lock returns at once without unlocking, because nothing was acquired. Every path
  // after this point must reach UnlockBoard.
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The hardware goes first and the shared word follows only on success, so a refused value leaves
  // the last accepted one in place for ReadBoardProperty to report.
  Error_UL = (mpSdiBrd_O->*pApply)(Value_UL);
  if (Error_UL == ZEPERR_NOERROR)
    *pWord_UL = Value_UL;
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// The address of the shared word is formed here before any lock or check, so the shared info must
// already exist. WriteBoardProperty tests for that before calling.
uint32_t CSdiBrdExt::SetGnlkWaitingFrames(uint32_t Frames_UL) {
  return SetBoardWord(&mpSdiBrdExtSharedInfo_X->GnlkWaitingFrames_UL, Frames_UL, true,
                      &ISdiBrd::SDI_SetGnlkWaitingFrames);
}

// Takes the same path as the waiting frames, but asks for the lock with Online_B false instead of
// true.
uint32_t CSdiBrdExt::SetGnlkJitterWindow(uint32_t Window_UL) {
  return SetBoardWord(&mpSdiBrdExtSharedInfo_X->GnlkJitterWindow_UL, Window_UL, false,
                      &ISdiBrd::SDI_SetGnlkJitterWindow);
}

// ---- Board properties -------------------------------------------------------------------------

uint32_t CSdiBrdExt::GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - AllowSignalDetection_B=%d - pValue_UL=%16ph", Property_UL, AllowSignalDetection_B,
            static_cast<void *>(pValue_UL));
  // The lookup sits in a separate method so that its many early returns all pass through the
  // single exit trace below.
  const uint32_t Result_UL = ReadBoardProperty(Property_UL, AllowSignalDetection_B, pValue_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Answers come from three places: values stored in the shared info, live queries to the board
// driver, and GetChannelProperty for the per-receiver properties. A null output pointer is refused
// before a missing shared info is.
uint32_t CSdiBrdExt::ReadBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_HELPER;
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  if (!pInfo)
    return ZEPERR_NOTINITIALIZED;
  // Each helper turns a per-receiver property into a receiver index, or gives -1 when the property
  // is not of its family. The index is not checked here: GetChannelProperty compares it with the
  // board's receiver count, so asking for a receiver the board lacks ends in ZEPERR_INVALIDHANDLE,
  // not ZEPERR_INVALIDPROPERTY.
  int Rx_i = -1;
  if ((Rx_i = BpRxVidStd2RxChnIdx(Property_UL)) != -1)
    return GetChannelProperty(DIRECTION_RX, Rx_i, ZEP_SDI_CP_VIDEO_STANDARD, AllowSignalDetection_B, pValue_UL);
  if ((Rx_i = BpRxClkDiv2RxChnIdx(Property_UL)) != -1)
    return GetChannelProperty(DIRECTION_RX, Rx_i, ZEP_SDI_CP_CLOCK_DIVISOR, AllowSignalDetection_B, pValue_UL);
  if ((Rx_i = BpRxInterface2RxChnIdx(Property_UL)) != -1)
    return GetChannelProperty(DIRECTION_RX, Rx_i, ZEP_SDI_CP_INTERFACE, AllowSignalDetection_B, pValue_UL);
  if ((Rx_i = BpRxGnlkOffset2RxChnIdx(Property_UL)) != -1)
    return GetChannelProperty(DIRECTION_RX, Rx_i, ZEP_SDI_CP_GENLOCK_OFFSET, AllowSignalDetection_B, pValue_UL);
  // Gates the genlock2 clock divisor, standard, source, offset and status, which are index 1 of
  // the shared arrays. The circuitry property itself stays readable, so a caller can ask whether
  // the second genlock exists.
  bool Second_B = pInfo->HasGenlock2Circuitry_B != 0;
  switch (Property_UL) {
  case ZEP_SDI_BP_GENLOCK_CLOCK_DIV:
  case ZEP_SDI_BP_GENLOCK2_CLOCK_DIV: {
    uint32_t n = Property_UL == ZEP_SDI_BP_GENLOCK_CLOCK_DIV ? 0 : 1;
    if (n == 1 && !Second_B)
      return ZEPERR_INVALIDPROPERTY;
    // Detection makes sense only with an external reference. A local source has no incoming signal
    // to measure, so the stored divisor is returned instead. The null first argument says that the
    // standard is not wanted.
    if (AllowSignalDetection_B && GetGenlockSourceType(pInfo->pGnlkSrc_E[n]) != GNLK_KIND_LOCAL)
      return mpSdiBrd_O->SDI_DetectGenlockVideoStd(nullptr, pValue_UL, n);
    *pValue_UL = pInfo->pClkDiv_E[n];
    return ZEPERR_NOERROR;
  }
  case ZEP_SDI_BP_GENLOCK_SOURCE: *pValue_UL = pInfo->pGnlkSrc_E[0]; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_GENLOCK_OFFSET: *pValue_UL = pInfo->pGnlkOff_UL[0]; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_GENLOCK_STATUS: return DetectGnlkSts(pValue_UL, 0);
  case ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD:
  case ZEP_SDI_BP_GENLOCK2_VIDEO_STANDARD: {
    uint32_t n = Property_UL == ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD ? 0 : 1;
    if (n == 1 && !Second_B)
      return ZEPERR_INVALIDPROPERTY;
    if (AllowSignalDetection_B && pInfo->pGnlkSrc_E[n] != ZEP_GENLOCK_LOCAL)
      return mpSdiBrd_O->SDI_DetectGenlockVideoStd(pValue_UL, nullptr, n);
    // With automatic selection on, no fixed standard has been chosen, so a read that does not go
    // to detection reports an error instead of the stored value.
    if (pInfo->pAutoSetGnlkVidStd_B[n])
      return ZEPERR_BADREFERENCESIGNAL;
    *pValue_UL = pInfo->pGnlkVidStd_E[n];
    return ZEPERR_NOERROR;
  }
  case ZEP_SDI_BP_GENLOCK_CIRCUITRY: *pValue_UL = pInfo->HasGenlockCircuitry_B; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_GENLOCK2_CIRCUITRY: *pValue_UL = pInfo->HasGenlock2Circuitry_B; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_GENLOCK2_SOURCE:
  case ZEP_SDI_BP_GENLOCK2_OFFSET:
  case ZEP_SDI_BP_GENLOCK2_STATUS:
    if (!Second_B)
      return ZEPERR_INVALIDPROPERTY;
    // Status is queried live through DetectGnlkSts, while source and offset are plain stored
    // values, hence the split inside the shared case.
    if (Property_UL == ZEP_SDI_BP_GENLOCK2_STATUS)
      return DetectGnlkSts(pValue_UL, 1);
    *pValue_UL = Property_UL == ZEP_SDI_BP_GENLOCK2_SOURCE ? pInfo->pGnlkSrc_E[1] : pInfo->pGnlkOff_UL[1];
    return ZEPERR_NOERROR;
  case ZEP_SDI_BP_HDMI0SOURCE: *pValue_UL = pInfo->HDMI0Source_E; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_HDMI1SOURCE: *pValue_UL = pInfo->HDMI1Source_E; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_HDMI0PACKING: *pValue_UL = pInfo->HDMI0Packing_E; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_HDMI1PACKING: *pValue_UL = pInfo->HDMI1Packing_E; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_HDMI0_STATUS: return DetectHDMISts(0, pValue_UL);
  case ZEP_SDI_BP_HDMI1_STATUS: return DetectHDMISts(1, pValue_UL);
  case ZEP_SDI_BP_GENLOCK_WAITING_FRAMES: *pValue_UL = pInfo->GnlkWaitingFrames_UL; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_GENLOCK_JITTER_WINDOW: *pValue_UL = pInfo->GnlkJitterWindow_UL; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_GENLOCK_JITTER: return mpSdiBrd_O->SDI_DetectGnlkJitter(pValue_UL);
  case ZEP_SDI_BP_CLOCK_ADJUST: *pValue_UL = pInfo->pVCXOValue_UL[0]; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_CLOCK2_ADJUST: *pValue_UL = pInfo->pVCXOValue_UL[1]; return ZEPERR_NOERROR;
  case ZEP_SDI_BP_IS_TICORX: *pValue_UL = mpSdiBrd_O->SDI_SupportsTicoRX(); return ZEPERR_NOERROR;
  case ZEP_SDI_BP_IS_TICOTX: *pValue_UL = mpSdiBrd_O->SDI_SupportsTicoTX(); return ZEPERR_NOERROR;
  // The increment is signed but travels as an unsigned word: -5 is returned as FFFFFFFBh.
  // WriteBoardProperty casts back to int32_t, so callers must read the value as signed.
  case ZEP_SDI_BP_GENLOCK_LOCAL_INCREMENT:
    *pValue_UL = static_cast<uint32_t>(pInfo->pVirtualGenlockValues_X[0].IncrementInHundredthOfPPM_L);
    return ZEPERR_NOERROR;
  case ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE: return GetBlackburstOutputSrc(pValue_UL);
  case ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD: return GetBlackburstOutputVidStd(pValue_UL);
  case ZEP_SDI_BP_BLACKBURST_OUTPUT_STATUS: return GetBlackburstOutputStatus(pValue_UL);
  case ZEP_SDI_BP_BLACKBURST_OUTPUT_OFFSET: return GetBlackburstOutputOff(pValue_UL);
  // The standard and the divisor of an input come from the same call; the null pointer marks the
  // half that is not requested.
  case ZEP_SDI_BP_BB0_CLOCK_DIV: return GetBlackburstFormat(0, nullptr, pValue_UL);
  case ZEP_SDI_BP_BB0_STANDARD: return GetBlackburstFormat(0, pValue_UL, nullptr);
  case ZEP_SDI_BP_BB1_CLOCK_DIV: return GetBlackburstFormat(1, nullptr, pValue_UL);
  case ZEP_SDI_BP_BB1_STANDARD: return GetBlackburstFormat(1, pValue_UL, nullptr);
  case ZEP_SDI_BP_MULTICARD_SYNC_OUTPUT_SOURCE: return GetMulticardSyncOutputSrc(pValue_UL);
  case ZEP_SDI_BP_BLACKBURST0_DETECTION_ENABLE:
  case ZEP_SDI_BP_BLACKBURST1_DETECTION_ENABLE:
    *pValue_UL = pInfo->pBlackBurstDetectionEnable_B[Property_UL == ZEP_SDI_BP_BLACKBURST0_DETECTION_ENABLE ? 0 : 1];
    return ZEPERR_NOERROR;
  case ZEP_SDI_BP_MULTICARD_SYNC_CLOCK_DIV: return GetMulticardSyncFormat(nullptr, pValue_UL);
  case ZEP_SDI_BP_MULTICARD_SYNC_STANDARD: return GetMulticardSyncFormat(pValue_UL, nullptr);
  default: return InvalidPropertyIndex();
  }
}

// Value_UL is either the automatic marker or a fixed standard for genlock n. A fixed standard is
// applied first, then automatic mode is switched off, then the default-configuration state is
// refreshed. Each step runs only if the one before succeeded, so a rejected standard leaves the
// automatic flag as it was.
uint32_t CSdiBrdExt::SetGenlockVideoStandardProperty(uint32_t Value_UL, uint32_t n) {
  if (Value_UL == SDIBRDEXT_AUTOMATIC)
    return SetAutoSetGnlkVidStd(1, n);
  // A fixed standard is refused while the adjustable local source is selected. The automatic
  // marker was handled above, so it is still accepted with that source.
  if (mpSdiBrdExtSharedInfo_X->pGnlkSrc_E[n] == ZEP_GENLOCK_LOCAL_ADJUSTABLE)
    return ZEPERR_BADARG;
  uint32_t Error_UL = SetGnlkVidStd(Value_UL, n, 0, 0);
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = SetAutoSetGnlkVidStd(0, n);
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = UpdateIsGenlockDefaultConfig(n);
  return Error_UL;
}

uint32_t CSdiBrdExt::SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  const uint32_t Result_UL = WriteBoardProperty(Property_UL, Value_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// The null test on the shared info protects the setters called below, several of which use the
// pointer without testing it. Values are passed on unchecked, so range checks belong to the
// individual setters.
uint32_t CSdiBrdExt::WriteBoardProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_HELPER;
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  if (!pInfo)
    return ZEPERR_NOTINITIALIZED;
  bool Second_B = pInfo->HasGenlock2Circuitry_B != 0;
  uint32_t Error_UL = ZEPERR_NOERROR;
  switch (Property_UL) {
  case ZEP_SDI_BP_GENLOCK_CLOCK_DIV: return SetClkDiv(Value_UL, 0);
  case ZEP_SDI_BP_GENLOCK_SOURCE:
  case ZEP_SDI_BP_GENLOCK2_SOURCE: {
    uint32_t n = Property_UL == ZEP_SDI_BP_GENLOCK_SOURCE ? 0 : 1;
    if (n == 1 && !Second_B)
      return ZEPERR_INVALIDPROPERTY;
    // The default-configuration state depends on the selected source, so it is refreshed only once
    // the new source has been accepted; otherwise the setter's own error is returned.
    Error_UL = SetGnlkSrc(Value_UL, n);
    return Error_UL == ZEPERR_NOERROR ? UpdateIsGenlockDefaultConfig(n) : Error_UL;
  }
  case ZEP_SDI_BP_GENLOCK_OFFSET: return SetGnlkOff(Value_UL, 0);
  case ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD: return SetGenlockVideoStandardProperty(Value_UL, 0);
  case ZEP_SDI_BP_GENLOCK2_VIDEO_STANDARD:
    // The cast gives both arms of the conditional the type uint32_t.
    return Second_B ? SetGenlockVideoStandardProperty(Value_UL, 1) : uint32_t(ZEPERR_INVALIDPROPERTY);
  case ZEP_SDI_BP_GENLOCK2_CLOCK_DIV: return Second_B ? SetClkDiv(Value_UL, 1) : uint32_t(ZEPERR_INVALIDPROPERTY);
  case ZEP_SDI_BP_GENLOCK2_OFFSET: return Second_B ? SetGnlkOff(Value_UL, 1) : uint32_t(ZEPERR_INVALIDPROPERTY);
  case ZEP_SDI_BP_HDMI0SOURCE: return SetHDMISource(0, Value_UL);
  case ZEP_SDI_BP_HDMI1SOURCE: return SetHDMISource(1, Value_UL);
  case ZEP_SDI_BP_HDMI0PACKING: return SetHDMIPacking(0, Value_UL);
  case ZEP_SDI_BP_HDMI1PACKING: return SetHDMIPacking(1, Value_UL);
  case ZEP_SDI_BP_GENLOCK_WAITING_FRAMES: return SetGnlkWaitingFrames(Value_UL);
  case ZEP_SDI_BP_GENLOCK_JITTER_WINDOW: return SetGnlkJitterWindow(Value_UL);
  case ZEP_SDI_BP_CLOCK_ADJUST: return SetVCXO(0, Value_UL);
  case ZEP_SDI_BP_CLOCK2_ADJUST: return SetVCXO(1, Value_UL);
  case ZEP_SDI_BP_GENLOCK_LOCAL_INCREMENT: return SetVirtualGnlkIncrement(static_cast<int32_t>(Value_UL), 0, 0);
  case ZEP_SDI_BP_BLACKBURST_OUTPUT_SOURCE: return SetBlackburstOutputSrc(Value_UL);
  case ZEP_SDI_BP_BLACKBURST_OUTPUT_VIDEO_STANDARD: return SetBlackburstOutputVidStd(Value_UL);
  case ZEP_SDI_BP_BLACKBURST_OUTPUT_OFFSET: return SetBlackburstOutputOff(Value_UL);
  case ZEP_SDI_BP_MULTICARD_SYNC_OUTPUT_SOURCE: return SetMulticardSyncOutputSrc(Value_UL);
  case ZEP_SDI_BP_BLACKBURST0_DETECTION_ENABLE: return SetBlackBurstDetectionEnable(0, Value_UL);
  case ZEP_SDI_BP_BLACKBURST1_DETECTION_ENABLE: return SetBlackBurstDetectionEnable(1, Value_UL);
  // These are named so that they answer "invalid property" instead of falling into the read-only
  // test under default.
  case ZEP_SDI_BP_MASTERTIMESTAMP_DEPRECATED:
  case ZEP_SDI_BP_HDMI0_STATUS:
  case ZEP_SDI_BP_HDMI1_STATUS:
  case ZEP_SDI_BP_GENLOCK2_CIRCUITRY:
  case ZEP_SDI_BP_GENLOCK2_STATUS: return InvalidPropertyIndex();
  default:
    // An index inside the known range that no case above handled can be read but not set, so it
    // gets its own error. Indexes outside the range are reported as invalid. A new writable
    // property needs a case above, or it will be answered as read-only.
    if (Property_UL >= ZEP_SDI_BP_RX0_STANDARD && Property_UL < NB_ZEP_SDI_BOARDPROPERTIES) {
      ZEP_ERROR("Read-only property");
      return ZEPERR_READONLYPROPERTY;
    }
    return InvalidPropertyIndex();
  }
}

// ---- Channel properties -----------------------------------------------------------------------

uint32_t CSdiBrdExt::GetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL,
                                        int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("ChnDirection_E=%08x ChannelIndex_UL=%08x Property_UL=%08xh - AllowSignalDetection_B=%08xh - "
            "pValue_UL=%16ph - ",
            Direction_UL, Channel_UL, Property_UL, static_cast<uint32_t>(AllowSignalDetection_B),
            static_cast<void *>(pValue_UL));
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  bool Rx_B = Direction_UL == DIRECTION_RX;
  CBoard *pBoard = GetBoard();
  // The limit depends on the direction. With 4 receivers, RX indexes 0 to 3 pass and 4 is refused.
  if (Channel_UL >= (Rx_B ? pBoard->GetNbOfLogicalRx() : pBoard->GetNbOfLogicalTx())) {
    ZEP_ERROR("No %s%d SDI channel on this board", Rx_B ? "RX" : "TX", static_cast<int>(Channel_UL));
    return ZEPERR_INVALIDHANDLE;
  }
  // A channel of mixed type is refused while its mode is non-zero. The test covers known
  // properties only, so an unknown index still reaches the switch and is reported as invalid.
  if (Property_UL >= ZEP_SDI_CP_VIDEO_STANDARD && Property_UL < NB_ZEP_SDI_CHANNELPROPERTY &&
      IsMixedChannelType(pBoard->GetChnType(Rx_B, Channel_UL)) && pBoard->GetChnMode(Channel_UL) != 0)
    return ZEPERR_BADCONFIG;
  uint32_t Type_UL = Rx_B ? GetRxStreamType(static_cast<int>(Channel_UL)) : GetTxStreamType(static_cast<int>(Channel_UL));
  // Only a receiver has an incoming signal to detect. For a transmitter the flag is ignored and
  // the stored configuration is returned.
  bool Detect_B = Rx_B && AllowSignalDetection_B;
  switch (Property_UL) {
  case ZEP_SDI_CP_VIDEO_STANDARD:
    if (Detect_B)
      return DetectedRxVidStd(Channel_UL, pValue_UL, nullptr);
    *pValue_UL = GetVidStdProperty(Type_UL);
    return ZEPERR_NOERROR;
  // Without detection, the divisor is not a per-channel value: it belongs to the genlock that the
  // channel's stream type maps to.
  case ZEP_SDI_CP_CLOCK_DIVISOR:
    if (Detect_B)
      return DetectedRxVidStd(Channel_UL, nullptr, pValue_UL);
    *pValue_UL = mpSdiBrdExtSharedInfo_X->pClkDiv_E[GetGnlkIndex(Type_UL)];
    return ZEPERR_NOERROR;
  case ZEP_SDI_CP_INTERFACE:
    if (Detect_B)
      return DetectRxInterface(Channel_UL, pValue_UL);
    *pValue_UL = GetInterface(Type_UL);
    return ZEPERR_NOERROR;
  // The direction is ignored here. On a board with 2 receivers and 4 transmitters, TX channel 3
  // passes the first range check but is refused now, since 3 is not below 2.
  case ZEP_SDI_CP_GENLOCK_OFFSET: {
    // A reader of the RX channel's input: only an SDI channel has one.
    if (Channel_UL >= pBoard->GetNbOfLogicalRx() ||
        !IsSdiChnType(pBoard->GetChnType(true, Channel_UL), pBoard->GetChnMode(Channel_UL))) {
      ZEP_ERROR("No RX%d SDI channel on this board", static_cast<int>(Channel_UL));
      return ZEPERR_INVALIDHANDLE;
    }
    *pValue_UL = 0;
    // The phase is measured against the first genlock's source. With a local source there is no
    // external reference to compare with, so the 0 written above is returned as a success.
    uint32_t Source_UL = mpSdiBrdExtSharedInfo_X->pGnlkSrc_E[0];
    if (GetGenlockSourceType(Source_UL) == GNLK_KIND_LOCAL)
      return ZEPERR_NOERROR;
    return mpSdiBrd_O->SDI_RxGetPhase(GnlkSrc2SdiRef(Source_UL), Channel_UL, pValue_UL);
  }
  default: return InvalidPropertyIndex();
  }
}

// ---- Black-burst inputs and the multi-card sync input ------------------------------------------

uint32_t CSdiBrdExt::GetBlackburstFormat(uint32_t Input_UL, uint32_t *pStd_UL, uint32_t *pClkDiv_UL) {
  // The range test must come first: it short-circuits the driver query and keeps the array index
  // below within bounds.
  if (Input_UL >= SDIBRDEXT_NB_BLACKBURST_INPUTS || !mpSdiBrd_O->SDI_SupportsBlackburstFormatDetection(Input_UL))
    return ZEPERR_INVALIDPROPERTY;
  // Detection has to be enabled for this input through its board property before a format can be
  // read; until then the call fails and leaves the outputs untouched.
  if (!mpSdiBrdExtSharedInfo_X->pBlackBurstDetectionEnable_B[Input_UL])
    return ZEPERR_OPERATIONFAILED;
  return mpSdiBrd_O->SDI_GetBlackburstFormat(Input_UL, pStd_UL, pClkDiv_UL);
}

// Either pointer may be null when the caller wants only one half; ReadBoardProperty always asks
// for one at a time.
uint32_t CSdiBrdExt::GetMulticardSyncFormat(uint32_t *pStd_UL, uint32_t *pClkDiv_UL) {
  // On a board without multi-card sync the requested outputs still receive a defined value, the
  // automatic marker, alongside the error code.
  if (!mpSdiBrd_O->SDI_SupportsMultiCardSync()) {
    if (pStd_UL)
      *pStd_UL = SDIBRDEXT_AUTOMATIC;
    if (pClkDiv_UL)
      *pClkDiv_UL = SDIBRDEXT_AUTOMATIC;
    return ZEPERR_NOTIMPLEMENTED;
  }
  uint32_t Error_UL = mpSdiBrd_O->SDI_GetMulticardSyncFormat(pStd_UL, pClkDiv_UL);
  // A successful read also updates the shared info, and only for the half that was requested. The
  // other stored half keeps its earlier value, so the two may come from different moments.
  if (Error_UL == ZEPERR_NOERROR) {
    if (pStd_UL)
      mpSdiBrdExtSharedInfo_X->MulticardSyncVideoStd_E = *pStd_UL;
    if (pClkDiv_UL)
      mpSdiBrdExtSharedInfo_X->MulticardSyncClkDiv_E = *pClkDiv_UL;
  }
  return Error_UL;
}
