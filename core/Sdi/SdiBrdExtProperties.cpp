// The SDI stream properties the extension answers by stream record, its
// per-stream setters, and the RX signal detection they read.

#include "core/Sdi/SdiBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiPayloadIdApi.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"

namespace {
// NTSC support bits of the board.
constexpr uint32_t NTSC_487 = 0x1, NTSC_480 = 0x2, NTSC_480_PLANAR = 0x4;
// Highest standard CheckVidStd lets through. The next value, 55, is SDIBRDEXT_NO_VIDEO_STANDARD,
// so the marker for "no standard" is refused as a setting.
constexpr uint32_t LAST_VIDEO_STANDARD = 54;
} // namespace

// Turns a record into its stream type and hands back the slice only if that type can index the
// per-type arrays: 2047 passes, 2048 is refused. The type is written even on refusal, so callers
// must test the returned pointer before they index anything with it.
SDIBRDEXT_SHAREDINFO *CSdiBrdExt::RecordSlice(uint32_t Record_UL, uint32_t *pType_UL) {
  ZEP_HELPER;
  *pType_UL = RecordType(Record_UL);
  if (!mpSdiBrdExtSharedInfo_X || *pType_UL >= SDIBRDEXT_NB_STREAM_TYPES) {
    ZEP_ERROR("Invalid stream type value (%08xh)", *pType_UL);
    return nullptr;
  }
  return mpSdiBrdExtSharedInfo_X;
}

// ---- RX detection -----------------------------------------------------------------------------

uint32_t CSdiBrdExt::ReadRxStatus(uint32_t Channel_UL, SDI_RX_STATUS *pStatus_X) {
  // Common first step of the detection methods: it checks the channel, asks the board once and
  // treats a missing signal as an error. Callers may use the status only after ZEPERR_NOERROR.
  ZEP_HELPER;
  // The range test comes first, so the type and mode of the channel are asked for only when the
  // index names a logical receiver.
  if (Channel_UL >= GetBoard()->GetNbOfLogicalRx() ||
      !IsSdiChnType(GetBoard()->GetChnType(true, Channel_UL), GetBoard()->GetChnMode(Channel_UL))) {
    ZEP_ERROR("No RX%d SDI channel on this board", static_cast<int>(Channel_UL));
    return ZEPERR_INVALIDHANDLE;
  }
  uint32_t Error_UL = mpSdiBrd_O->SDI_RxGetStatus(Channel_UL, pStatus_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The board call can succeed while nothing usable arrives. Without this test the callers would
  // hand out the standard or interface of an absent signal.
  if (!pStatus_X->Present_B) {
    DBG_INFO("Bad input signal");
    return ZEPERR_BADINPUTSIGNAL;
  }
  return ZEPERR_NOERROR;
}

// Reads standard and clock divisor from one status. Either pointer may be null: GetStreamProperty
// asks for the standard with a null divisor pointer and for the clock system the other way round.
uint32_t CSdiBrdExt::DetectedRxVidStd(uint32_t Channel_UL, uint32_t *pVideoStd_UL, uint32_t *pClkDiv_UL) {
  ZEP_OPERATION;
  // Both results are preset to values outside their valid range, so after any failure below the
  // caller finds "none" and not leftover content.
  if (pVideoStd_UL)
    *pVideoStd_UL = SDIBRDEXT_NO_VIDEO_STANDARD;
  if (pClkDiv_UL)
    *pClkDiv_UL = NB_ZEP_CLOCKDIVISORS;
  SDI_RX_STATUS Status_X;
  uint32_t Error_UL = ReadRxStatus(Channel_UL, &Status_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (pVideoStd_UL)
    *pVideoStd_UL = Status_X.VideoStd_E;
  if (pClkDiv_UL)
    *pClkDiv_UL = Status_X.ClkDiv_E;
  return ZEPERR_NOERROR;
}

// The interface of the same status the standard is read from: one question
// to the receiver, so both answers describe one signal.
uint32_t CSdiBrdExt::DetectRxInterface(uint32_t Channel_UL, uint32_t *pInterface_UL) {
  ZEP_OPERATION;
  // Preset as in DetectedRxVidStd: NB_ZEP_INTERFACE stays in place when the channel is refused or
  // carries no signal.
  if (pInterface_UL)
    *pInterface_UL = NB_ZEP_INTERFACE;
  SDI_RX_STATUS Status_X;
  uint32_t Error_UL = ReadRxStatus(Channel_UL, &Status_X);
  if (Error_UL == ZEPERR_NOERROR && pInterface_UL)
    *pInterface_UL = Status_X.Interface_E;
  return Error_UL;
}

// What the payload identifier of the received signal says; Field is the
// status's word, NotSignalled_UL what the reader answers without it.
uint32_t CSdiBrdExt::DetectRxHdrField(uint32_t Channel_UL, uint32_t *pValue_UL, uint32_t NotSignalled_UL,
                                      uint32_t SDI_RX_STATUS::*Field, bool (*Carried)(uint32_t),
                                      const char *pNotFound_c) {
  ZEP_HELPER;
  // Written before the support check, so a board without HDR signaling also leaves the caller with
  // the not-signalled value beside the error code.
  if (pValue_UL)
    *pValue_UL = NotSignalled_UL;
  if (!mpSdiBrd_O->SDI_SupportsHdrSignaling()) {
    ZEP_ERROR("HDR signaling not supported");
    return ZEPERR_NOTIMPLEMENTED;
  }
  SDI_RX_STATUS Status_X;
  const uint32_t Error_UL = ReadRxStatus(Channel_UL, &Status_X);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Whether the word means anything depends on the interface of the received signal. If that
  // interface does not carry it, the preset value stays and the caller gets ZEPERR_NOTFOUND, which
  // sets this case apart from a missing signal.
  if (!Carried(Status_X.Interface_E)) {
    DBG_INFO("%s", pNotFound_c);
    return ZEPERR_NOTFOUND;
  }
  // Field is a pointer to member, so the same code copies whichever status word the calling method
  // named.
  if (pValue_UL)
    *pValue_UL = Status_X.*Field;
  return ZEPERR_NOERROR;
}

// The three methods from here on differ in the status word, the test for its presence and the
// default. Here the caller finds 3 whenever the word could not be read; the other two leave 2.
uint32_t CSdiBrdExt::DetectRxTranChara(uint32_t Channel_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return DetectRxHdrField(Channel_UL, pValue_UL, 3, &SDI_RX_STATUS::TransChara_E, TranCharaPayloadIdSupported,
                          "Transfer characteristics not found");
}

uint32_t CSdiBrdExt::DetectRxColorimetry(uint32_t Channel_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return DetectRxHdrField(Channel_UL, pValue_UL, 2, &SDI_RX_STATUS::Colorimetry_E, ColorimetryPayloadIdSupported,
                          "Colorimetry not found");
}

uint32_t CSdiBrdExt::DetectRxSignalPacking(uint32_t Channel_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  return DetectRxHdrField(Channel_UL, pValue_UL, 2, &SDI_RX_STATUS::SignalPacking_E, SignalPackingPayloadIdSupported,
                          "Signal packing not found");
}

// ---- Stream properties by record --------------------------------------------------------------

uint32_t CSdiBrdExt::GetStreamProperty(uint32_t Record_UL, uint32_t Property_UL, int AllowSignalDetection_B,
                                       uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("StreamIndex=%08xh - Property_UL=%08xh - pValue_UL=%16ph", Record_UL, Property_UL,
            static_cast<void *>(pValue_UL));
  // Properties outside the SDI range belong to the base class. They are passed on before the
  // pointer is tested, so the base class applies its own argument checks to them.
  if (Property_UL < ZEP_SDI_SP_TX_GENLOCK || Property_UL >= NB_ZEP_SDI_STREAMPROPERTIES)
    return CStreamingBrdExt::GetStreamProperty(Record_UL, Property_UL, AllowSignalDetection_B, pValue_UL);
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Type_UL = 0;
  SDIBRDEXT_SHAREDINFO *pInfo = RecordSlice(Record_UL, &Type_UL);
  if (!pInfo)
    return ZEPERR_BADARG;
  // GetRxIdx answers -1 for a type without a receiver. Detection then stays off even if the caller
  // allows it, and the stored setting is returned.
  int Rx_i = GetRxIdx(Type_UL);
  bool Detect_B = AllowSignalDetection_B && Rx_i != -1;
  // For -1 the cast gives 0xFFFFFFFF, which is no channel. Use this value only behind Detect_B, as
  // the cases below do.
  uint32_t Channel_UL = static_cast<uint32_t>(Rx_i);
  switch (Property_UL) {
  case ZEP_SDI_SP_TX_GENLOCK: *pValue_UL = pInfo->pGenlock_B[Type_UL]; return ZEPERR_NOERROR;
  // With detection on, the answer comes from the signal alone: a missing signal returns its error
  // and does not fall back to the stored standard. The other detectable properties below follow
  // the same rule.
  case ZEP_SDI_SP_VIDEO_STANDARD:
    if (Detect_B)
      return DetectedRxVidStd(Channel_UL, pValue_UL, nullptr);
    *pValue_UL = pInfo->pVideoStd_E[Type_UL];
    return ZEPERR_NOERROR;
  case ZEP_SDI_SP_COMPUTE_CRC: *pValue_UL = pInfo->pComputeCrc_B[Type_UL]; return ZEPERR_NOERROR;
  case ZEP_SDI_SP_VBI_10BITS: *pValue_UL = pInfo->pVBI10Bits_B[Type_UL]; return ZEPERR_NOERROR;
  case ZEP_SDI_SP_TX_GENLOCK_SELECTION: *pValue_UL = pInfo->pGnlkIdx_UL[Type_UL]; return ZEPERR_NOERROR;
  case ZEP_SDI_SP_YUVK_NO_CHROMA_ON_KEY: *pValue_UL = pInfo->pNoChromaOnKey_B[Type_UL]; return ZEPERR_NOERROR;
  case ZEP_SDI_SP_ENABLE_VBI_PARSING: *pValue_UL = pInfo->pVBIParsing_B[Type_UL]; return ZEPERR_NOERROR;
  case ZEP_SDI_SP_CHECK_CRC_SWITCHING_LINE: *pValue_UL = pInfo->pCheckCrcSwitchingLine_B[Type_UL]; return ZEPERR_NOERROR;
  case ZEP_SDI_SP_TX_OFFSET: *pValue_UL = pInfo->pTxOffset_UL[Type_UL]; return ZEPERR_NOERROR;
  case ZEP_SDI_SP_INTERFACE:
    if (Detect_B)
      return DetectRxInterface(Channel_UL, pValue_UL);
    *pValue_UL = pInfo->pInterface_E[Type_UL];
    return ZEPERR_NOERROR;
  // The stored divisor is kept per genlock circuit, not per type, hence the index from
  // GetGnlkIndex. Two types on the same circuit read the same word. The per-type divisor that
  // SetVideoClkDiv writes is a different array.
  case ZEP_SDI_SP_CLOCK_SYSTEM:
    if (Detect_B)
      return DetectedRxVidStd(Channel_UL, nullptr, pValue_UL);
    *pValue_UL = pInfo->pClkDiv_E[GetGnlkIndex(Type_UL)];
    return ZEPERR_NOERROR;
  case ZEP_SDI_SP_TRANSFER_CHARACTERISTICS:
    if (Detect_B)
      return DetectRxTranChara(Channel_UL, pValue_UL);
    *pValue_UL = pInfo->pTransChara_E[Type_UL];
    return ZEPERR_NOERROR;
  case ZEP_SDI_SP_COLORIMETRY:
    if (Detect_B)
      return DetectRxColorimetry(Channel_UL, pValue_UL);
    *pValue_UL = pInfo->pColorimetry_E[Type_UL];
    return ZEPERR_NOERROR;
  case ZEP_SDI_SP_SIGNAL_PACKING:
    if (Detect_B)
      return DetectRxSignalPacking(Channel_UL, pValue_UL);
    *pValue_UL = pInfo->pSignalPacking_E[Type_UL];
    return ZEPERR_NOERROR;
  case ZEP_SDI_SP_RECOVERFROM_OUT_OF_RANGE:
  case ZEP_SDI_SP_RECOVERFROM_SYNC:
  case ZEP_SDI_SP_RECOVERFROM_LINE_NB: {
    // Read as the board stores it; the call answers 4 as it always has.
    *pValue_UL = GetRobustness(Type_UL, Property_UL);
    return ZEPERR_NOTIMPLEMENTED;
  }
  // As with the recovery flags above, the stored word is delivered together with
  // ZEPERR_NOTIMPLEMENTED, so the return code does not tell whether the value was filled in.
  case ZEP_SDI_SP_DISABLE_ANC_HANDLING: *pValue_UL = pInfo->pAncHandlingDisabled_B[Type_UL]; return ZEPERR_NOTIMPLEMENTED;
  // Those the stream object answers itself (CRC line errors, SMPTE 352
  // insertion, link offsets) are no property of the record here.
  default: return CStreamingBrdExt::GetStreamProperty(Record_UL, Property_UL, AllowSignalDetection_B, pValue_UL);
  }
}

// ---- Setters ----------------------------------------------------------------------------------

uint32_t CSdiBrdExt::SetVidStd(uint32_t Record_UL, uint32_t Std_UL) {
  ZEP_OPERATION;
  uint32_t Type_UL = 0;
  SDIBRDEXT_SHAREDINFO *pInfo = RecordSlice(Record_UL, &Type_UL);
  if (!pInfo)
    return ZEPERR_BADARG;
  // Setting the standard that is already stored succeeds here, before any lock is requested, so it
  // is accepted even while the stream runs.
  if (pInfo->pVideoStd_E[Type_UL] == Std_UL)
    return ZEPERR_NOERROR;
  // A running stream or another handle's setup refuses before the value is
  // looked at.
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 1);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The check runs with the lock held and its error is kept, not returned at once, so that a
  // refused value still reaches the unlock below.
  Error_UL = CheckVidStd(Type_UL, Std_UL);
  if (Error_UL == ZEPERR_NOERROR)
    StoreSharedWord(pInfo->pVideoStd_E[Type_UL], Std_UL);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

// Decides whether a type may be given a standard. Values that are out of range or clash with 4K
// coupling give ZEPERR_BADARG; a valid standard the board cannot do gives ZEPERR_INVALIDPROPERTY.
// It stores nothing, which leaves the write to SetVidStd.
uint32_t CSdiBrdExt::CheckVidStd(uint32_t Type_UL, uint32_t Std_UL) {
  ZEP_HELPER;
  if (Std_UL > LAST_VIDEO_STANDARD) {
    ZEP_ERROR("Invalid video standard value (%08xh)", Std_UL);
    return ZEPERR_BADARG;
  }
  if (Is4KCoupledStream(Type_UL) && !IsVideoStdCompatibleWith4KCoupled(Std_UL)) {
    ZEP_ERROR("The video standard (%08xh) is incompatible with 4K mode", Std_UL);
    return ZEPERR_BADARG;
  }
  ISdiBrd &Brd = *mpSdiBrd_O;
  uint32_t Ntsc_UL = Brd.SDI_GetNtscSupport();
  // Starts as supported and is only narrowed afterwards: each later test is combined with the
  // result so far, so one missing capability is enough to refuse.
  bool Supported_B = true;
  if (IsVideoStd4kMerged(Std_UL)) {
    // The codec questions are the library's own: a board without it says so
    // in the trace only, and the refusal below gives the reason.
    Trelvane::Dbg::CExpectedRefusals Question_O;
    // Any one of the three capabilities is enough for a merged 4K standard; the codec questions
    // are asked only when native 4K support is missing.
    Supported_B = Brd.SDI_4KStreamSupport() || Brd.SDI_SupportsTicoRX() || Brd.SDI_SupportsTicoTX();
  }
  if (IsVideoStd8kMerged(Std_UL))
    Supported_B = Supported_B && Brd.SDI_8KStreamSupport();
  if (IsVideoStd2048(Std_UL))
    Supported_B = Supported_B && Brd.SDI_Supports2048VidStd();
  // The two NTSC forms need different bits. With a support word of 0x4, the 487 form is refused
  // (0x4 & 0x1 is 0), while the 480 form passes (0x4 & 0x6 is 0x4).
  if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487)
    Supported_B = Supported_B && (Ntsc_UL & NTSC_487);
  if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480)
    Supported_B = Supported_B && (Ntsc_UL & (NTSC_480 | NTSC_480_PLANAR));
  if (!Supported_B) {
    ZEP_ERROR("The video standard (%08xh) is not supported by this board", Std_UL);
    return ZEPERR_INVALIDPROPERTY;
  }
  return ZEPERR_NOERROR;
}

// Stores the per-type clock divisor. The value is checked before the lock, the stream state after
// it, and every return after the lock must release it.
uint32_t CSdiBrdExt::SetVideoClkDiv(uint32_t Record_UL, uint32_t ClkDiv_UL) {
  ZEP_OPERATION;
  uint32_t Type_UL = 0;
  SDIBRDEXT_SHAREDINFO *pInfo = RecordSlice(Record_UL, &Type_UL);
  if (!pInfo)
    return ZEPERR_BADARG;
  // Only the two divisors exist; any other value would reach the board.
  if (ClkDiv_UL >= NB_ZEP_CLOCKDIVISORS) {
    ZEP_ERROR("Invalid clock divisor value (%08xh)", ClkDiv_UL);
    return ZEPERR_BADARG;
  }
  // The value already stored is no exception: another handle's setup lock
  // and a running stream refuse it too.
  uint32_t Error_UL = GetBoard()->LockBoardToSetParam(false);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The state is tested after the lock is taken, so that test and store lie under the same lock.
  // This branch leaves early and therefore unlocks by itself.
  if (GetStreamState(Record_UL) == STREAM_STATE_STARTED) {
    ZEP_ERROR("Video clock divisor cannot be modified while stream is running");
    GetBoard()->UnlockBoard();
    return ZEPERR_SETUPLOCKED;
  }
  pInfo->pVideoClkDiv_E[Type_UL] = ClkDiv_UL;
  GetBoard()->UnlockBoard();
  return ZEPERR_NOERROR;
}

// ---- Per-stream setters of one stored word ----------------------------------------------------

uint32_t CSdiBrdExt::StoreTypeWord(uint32_t Record_UL, TypeArray Array, uint32_t Value_UL, int OffLine_i,
                                   bool AlwaysLock_B) {
  ZEP_HELPER;
  // Common body of the setters that only change one per-type word. Array selects the word through
  // a pointer to member. The value itself is not checked here, so callers must have validated it.
  uint32_t Type_UL = 0;
  SDIBRDEXT_SHAREDINFO *pInfo = RecordSlice(Record_UL, &Type_UL);
  if (!pInfo)
    return ZEPERR_BADARG;
  // An unchanged value succeeds without a lock unless the caller sets AlwaysLock_B, which makes
  // even a repeated value pass the lock's checks.
  if (!AlwaysLock_B && LoadSharedWord((pInfo->*Array)[Type_UL]) == Value_UL)
    return ZEPERR_NOERROR;
  // OffLine_i is handed on unchanged. SetVidStd passes 1 to the same call, where a running stream
  // has to refuse; SetTxOffset passes 0, because it has to reach a running type.
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, OffLine_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  StoreSharedWord((pInfo->*Array)[Type_UL], Value_UL);
  GetBoard()->UnlockBoard();
  return ZEPERR_NOERROR;
}

// True when the record's type has a transmitter. 0xFFFFFFFF is the answer for none, and the range
// test keeps a type of 2048 or more from being looked up.
bool CSdiBrdExt::IsTxRecord(uint32_t Record_UL) {
  uint32_t Type_UL = RecordType(Record_UL);
  return Type_UL < SDIBRDEXT_NB_STREAM_TYPES && GetBoard()->GetTxIdxEx(Type_UL) != 0xFFFFFFFF;
}

// Switches genlock for a transmitter. Turning it on needs no further check; turning it off is
// refused for streams that span several links.
uint32_t CSdiBrdExt::SetGnlk(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!IsTxRecord(Record_UL)) {
    ZEP_ERROR("Only available on transmission stream");
    return ZEPERR_TXPROPERTY;
  }
  uint32_t Type_UL = RecordType(Record_UL);
  uint32_t Interface_UL = GetInterface(Type_UL);
  // Only the value 0 is tested. Coupled streams and merged 4K interfaces on more than one physical
  // link must stay genlocked; a merged 4K interface on a single link fails the "> 1" test and may
  // be switched off.
  if (Value_UL == 0 && (IsCoupledStream(Type_UL) || Is4KCoupledStream(Type_UL) ||
                        (Is4kMergedInterface(Interface_UL) && GetInterfaceNbPhysicalLink(Interface_UL) > 1))) {
    ZEP_ERROR("Coupled stream must be genlocked");
    return ZEPERR_READONLYPROPERTY;
  }
  return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pGenlock_B, Value_UL);
}

// Accepts the CRC setting only for a transmitter whose use mask has the raw bit.
uint32_t CSdiBrdExt::SetComputeCrc(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!IsTxRecord(Record_UL)) {
    ZEP_ERROR("Only available on transmission stream");
    return ZEPERR_TXPROPERTY;
  }
  constexpr uint32_t RAW_USE_BIT = 0x4;
  // The type has already been held below SDIBRDEXT_NB_STREAM_TYPES by IsTxRecord. A mask of 0x6
  // contains bit 0x4 and passes, 0x3 does not.
  if (!(GetSharedInfo()->pStreamUseMsk_UL[RecordType(Record_UL)] & RAW_USE_BIT)) {
    ZEP_ERROR("Only available on raw stream");
    return ZEPERR_INVALIDPROPERTY;
  }
  return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pComputeCrc_B, Value_UL);
}

// Chooses the genlock circuit of a type. Boards with selectable circuits store the choice; on
// others the request is merely compared with the fixed circuit and nothing is stored.
uint32_t CSdiBrdExt::SetGnlkSelection(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  uint32_t Type_UL = 0;
  // Besides checking the record, this guarantees that the shared slice exists, which the circuitry
  // test below reads directly.
  if (!RecordSlice(Record_UL, &Type_UL))
    return ZEPERR_BADARG;
  // The second circuit on a board without it: refused without a message.
  if (Value_UL == 1 && !mpSdiBrdExtSharedInfo_X->HasGenlock2Circuitry_B)
    return ZEPERR_BADARG;
  // Only circuits 0 and 1 exist; a larger index would later be read past the
  // circuit arrays of the slice.
  if (Value_UL >= SDIBRDEXT_NB_GENLOCK) {
    ZEP_ERROR("Invalid genlock index %d with stream type (%08xh)", static_cast<int>(Value_UL), Type_UL);
    return ZEPERR_BADARG;
  }
  if (GetBoard()->SupportsGenlockSelection())
    return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pGnlkIdx_UL, Value_UL);
  // Starts at circuit 0, the value compared against if the board call leaves it untouched.
  uint32_t Fixed_UL = 0;
  mpSdiBrd_O->SDI_GetGenlockIdx(Type_UL, &Fixed_UL);
  if (Value_UL != Fixed_UL) {
    ZEP_ERROR("Invalid genlock index %d with stream type (%08xh) (expected genlock index %d)",
              static_cast<int>(Value_UL), Type_UL, static_cast<int>(Fixed_UL));
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}

// Changes the transmit offset, also while the type is running. There is no shortcut for an
// unchanged value, so repeating it sends it to a running board again.
uint32_t CSdiBrdExt::SetTxOffset(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  uint32_t Type_UL = 0;
  SDIBRDEXT_SHAREDINFO *pInfo = RecordSlice(Record_UL, &Type_UL);
  if (!pInfo)
    return ZEPERR_BADARG;
  uint32_t Error_UL = LockBoardToSetStreamSharedParam(Record_UL, 0);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // A running type takes the offset at once; the value is kept only when
  // the board accepted it.
  if (GetSharedInfo()->pInitStreamCnt_UL[Type_UL] != 0) {
    // The board receives the offset together with the stored standard and interface of the type.
    // When no stream of the type is initialized, this step is skipped and only the word is stored.
    SDI_TX_OFFSET_PARAM Param_X{Type_UL, pInfo->pVideoStd_E[Type_UL], pInfo->pInterface_E[Type_UL], Value_UL};
    Error_UL = mpSdiBrd_O->SDI_SetTxOffset(GetBoard()->GetTxIdxEx(Type_UL), &Param_X);
  }
  if (Error_UL == ZEPERR_NOERROR)
    StoreSharedWord(pInfo->pTxOffset_UL[Type_UL], Value_UL);
  GetBoard()->UnlockBoard();
  return Error_UL;
}

uint32_t CSdiBrdExt::SetHdrWord(uint32_t Record_UL, TypeArray Array, uint32_t Value_UL, uint32_t Count_UL,
                                const char *pWhat_c) {
  ZEP_HELPER;
  // A record past the per-type words is refused once; the stored value
  // again is accepted before any other check. The other per-stream setters
  // do both alike.
  uint32_t Type_UL = 0;
  SDIBRDEXT_SHAREDINFO *pInfo = RecordSlice(Record_UL, &Type_UL);
  if (!pInfo)
    return ZEPERR_BADARG;
  // Because this comes before the support test, writing back the stored value succeeds even on a
  // board without HDR signaling.
  if (LoadSharedWord((pInfo->*Array)[Type_UL]) == Value_UL)
    return ZEPERR_NOERROR;
  if (!mpSdiBrd_O->SDI_SupportsHdrSignaling()) {
    ZEP_ERROR("HDR signaling not supported");
    return ZEPERR_NOTIMPLEMENTED;
  }
  // Count_UL is the first invalid value: with a count of 4, 3 is accepted and 4 refused.
  if (Value_UL >= Count_UL) {
    ZEP_ERROR("Invalid %s value (%08xh)", pWhat_c, Value_UL);
    return ZEPERR_BADARG;
  }
  // StoreTypeWord compares once more before it locks, so if the same value was stored in the
  // meantime it returns success without writing.
  return StoreTypeWord(Record_UL, Array, Value_UL);
}

// Depends on the processing mode of the record: without an ANC mode the request is refused with no
// trace message, whatever the value.
uint32_t CSdiBrdExt::SetAncHandlingDisabled(uint32_t Record_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (!AncMode(GetProcMode(Record_UL)))
    return ZEPERR_INVALIDPROPERTY;
  return StoreTypeWord(Record_UL, &SDIBRDEXT_SHAREDINFO::pAncHandlingDisabled_B, Value_UL);
}

// Takes a stream type, unlike the setters above, which take a record. Only types with a receiver
// qualify, and the board must support the particular recovery.
uint32_t CSdiBrdExt::SetRobustness(uint32_t Type_UL, uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  if (Type_UL >= SDIBRDEXT_NB_STREAM_TYPES || GetRxIdx(Type_UL) == -1) {
    ZEP_ERROR("Only available on reception stream");
    return ZEPERR_RXPROPERTY;
  }
  // A null array means the property is not one of the recovery flags. It is tested before the
  // board is asked and gets the same refusal as an unsupported flag.
  TypeArray Array = RobustnessArray(Property_UL);
  if (!Array || !BoardSupportsRobustness(Property_UL)) {
    ZEP_ERROR("Property not supported by this board (%08xh)", Property_UL);
    return ZEPERR_BADARG;
  }
  // StoreTypeWord expects a record, so the type is translated through the handle index of the
  // shared block and decoded back to a type there.
  return StoreTypeWord(GetSharedInfo()->pStreamHandleIdx_UL[Type_UL], Array, Value_UL);
}

// The one place that ties a recovery property to its array, used by both the setter and the getter
// path. A new recovery flag needs a case here and one in BoardSupportsRobustness, or it is
// refused.
CSdiBrdExt::TypeArray CSdiBrdExt::RobustnessArray(uint32_t Property_UL) {
  switch (Property_UL) {
  case ZEP_SDI_SP_RECOVERFROM_OUT_OF_RANGE: return &SDIBRDEXT_SHAREDINFO::pRxRecoverFromOutOfRange_B;
  case ZEP_SDI_SP_RECOVERFROM_SYNC: return &SDIBRDEXT_SHAREDINFO::pRxRecoverFromSync_B;
  case ZEP_SDI_SP_RECOVERFROM_LINE_NB: return &SDIBRDEXT_SHAREDINFO::pRxRecoverFromLineNb_B;
  default: return nullptr;
  }
}

bool CSdiBrdExt::BoardSupportsRobustness(uint32_t Property_UL) {
  ISdiBrd &Brd = *mpSdiBrd_O;
  switch (Property_UL) {
  case ZEP_SDI_SP_RECOVERFROM_OUT_OF_RANGE: return Brd.SDI_SupportsRxRecoveringOutOfRange() != 0;
  case ZEP_SDI_SP_RECOVERFROM_SYNC: return Brd.SDI_SupportsRxRecoveringSync() != 0;
  case ZEP_SDI_SP_RECOVERFROM_LINE_NB: return Brd.SDI_SupportsRxRecoveringLineNb() != 0;
  default: return false;
  }
}

// Gives the address of the flag inside the shared slice, not a copy. Null stands for an unknown
// property, a missing slice or a type out of range, so callers must test it.
uint32_t *CSdiBrdExt::GetRobustnessBoardPointer(uint32_t Type_UL, uint32_t Property_UL) {
  TypeArray Array = RobustnessArray(Property_UL);
  if (!Array || !mpSdiBrdExtSharedInfo_X || Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return nullptr;
  return &(mpSdiBrdExtSharedInfo_X->*Array)[Type_UL];
}

// Answers 0 for a type without a receiver, an unknown property or a board lacking the recovery,
// even if the stored word is set. A result of 0 therefore does not tell "off" from "not
// available".
uint32_t CSdiBrdExt::GetRobustness(uint32_t Type_UL, uint32_t Property_UL) {
  ZEP_OPERATION;
  if (GetRxIdx(Type_UL) == -1) {
    ZEP_ERROR("Only available on reception stream");
    return 0;
  }
  const uint32_t *pFlag_UL = GetRobustnessBoardPointer(Type_UL, Property_UL);
  return pFlag_UL && BoardSupportsRobustness(Property_UL) ? *pFlag_UL : 0;
}
