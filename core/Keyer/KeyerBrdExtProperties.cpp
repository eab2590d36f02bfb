// The keyer board properties and capabilities, and the setters behind them.

#include "core/Keyer/KeyerBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"

#include <algorithm>
#include <array>

namespace {

// Identifiers run from 0x03000000 to 0x0300004F, and their low byte indexes both tables below;
// 0x03000050 is the first one refused.
constexpr uint32_t FIRST_PROPERTY = 0x03000000, NB_PROPERTIES = 0x50;

// Generated from the family list, so the enumerators follow its order. INPUT_A, INPUT_B and
// INPUT_K have to stay consecutive there, because GetBoardPropertyValue subtracts INPUT_A to find
// the input column. UNKNOWN marks identifiers that no family claims.
enum class Family : uint8_t {
#define KEYER_PROPERTY_FAMILY(Name, i0, i1, i2, i3, Kind) Name,
#include "core/Keyer/KeyerBoardProperties.def"
#undef KEYER_PROPERTY_FAMILY
  UNKNOWN
};

// The defaults matter: a slot that the list never fills keeps UNKNOWN, which both dispatch
// switches turn into an invalid property.
struct PropertyEntry {
  Family Family_E = Family::UNKNOWN;
  uint8_t Index_UB = 0;
};

// Identifier low byte -> (family, index), from the family table.
const std::array<PropertyEntry, NB_PROPERTIES> &PropertyTable() {
  static const std::array<PropertyEntry, NB_PROPERTIES> TABLE = [] {
    std::array<PropertyEntry, NB_PROPERTIES> t{};
// A family lists four low bytes, and the position in that list becomes the index: if i2 is 0x12,
// slot 0x12 receives index 2. The bytes have to be below NB_PROPERTIES, as the array access is
// unchecked, and distinct across families, since a later entry overwrites an earlier one.
#define KEYER_PROPERTY_FAMILY(Name, i0, i1, i2, i3, Kind)                                                              \
  {                                                                                                                    \
    const uint8_t Low[] = {i0, i1, i2, i3};                                                                            \
    for (uint8_t n = 0; n < 4; ++n)                                                                                    \
      t[Low[n]] = {Family::Name, n};                                                                                   \
  }
#include "core/Keyer/KeyerBoardProperties.def"
#undef KEYER_PROPERTY_FAMILY
    return t;
  }();
  return TABLE;
}

// The Kind of a family is pasted onto INDEX_KIND_ to pick one of these. Only INDEX_KIND_TX is
// tested for; the other three kinds give the list position as the index.
enum PROPERTY_INDEX_KIND { INDEX_KIND_KEYER, INDEX_KIND_TX, INDEX_KIND_RX, INDEX_KIND_NONE };

} // namespace

// Returns the position 0 to 3 of a property within its family, or -1 for a TX family, an unlisted
// identifier or one outside the range. Callers have to test for -1 before using the result as an
// array index.
int8_t ZepKeyerBoardPropertyToKeyerIndex(uint32_t Property_UL) {
  static const std::array<int8_t, NB_PROPERTIES> MAP = [] {
    std::array<int8_t, NB_PROPERTIES> m{};
    // Value initialisation leaves zeros, and 0 is a valid index, so unlisted slots need -1 written
    // first.
    m.fill(-1);
#define KEYER_PROPERTY_FAMILY(Name, i0, i1, i2, i3, Kind)                                                              \
  {                                                                                                                    \
    const uint8_t Low[] = {i0, i1, i2, i3};                                                                            \
    for (int8_t n = 0; n < 4; ++n)                                                                                     \
      m[Low[n]] = INDEX_KIND_##Kind == INDEX_KIND_TX ? int8_t(-1) : n;                                                 \
  }
#include "core/Keyer/KeyerBoardProperties.def"
#undef KEYER_PROPERTY_FAMILY
    return m;
  }();
  // The subtraction is unsigned: 0x02FFFFFF wraps to 0xFFFFFFFF. The range test in the return
  // comes before the table access, so a wrapped value is never used as an index.
  const uint32_t Low_UL = Property_UL - FIRST_PROPERTY;
  return Property_UL >= FIRST_PROPERTY && Low_UL < NB_PROPERTIES ? MAP[Low_UL] : int8_t(-1);
}

namespace {

// Largest key value of the TX1 packing: 8-bit or 10-bit key.
uint32_t MaxKeyOfPacking(uint32_t Packing_UL, bool *pKnown_B) {
  // Both limits are on a 10-bit scale: an 8-bit key tops out at 255 * 4 = 1020, a 10-bit key at
  // 1023. A packing in neither list is reported through pKnown_B, and the caller decides what to
  // do.
  static const uint32_t EIGHT_BIT[] = {0, 1, 4, 5, 8, 9, 10, 20, 29};
  static const uint32_t TEN_BIT[] = {2, 3, 6, 7, 21};
  *pKnown_B = true;
  if (std::find(std::begin(EIGHT_BIT), std::end(EIGHT_BIT), Packing_UL) != std::end(EIGHT_BIT))
    return 1020;
  if (std::find(std::begin(TEN_BIT), std::end(TEN_BIT), Packing_UL) != std::end(TEN_BIT))
    return 1023;
  *pKnown_B = false;
  return 0xFFFFFFFF;
}

// Holds the board lock for a setter's lifetime once taken. A setter whose
// keyer check failed takes no lock and answers an invalid property.
class CBoardLockHolder {
public:
  // LockBoard is not called when Checked_B is false; mError_UL then holds the invalid-property
  // code and the destructor leaves the lock alone. A check passed as the argument runs before the
  // lock is taken.
  explicit CBoardLockHolder(CBoard *pBoard, bool Checked_B = true)
      : mpBoard(pBoard), mError_UL(Checked_B ? pBoard->LockBoard() : static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY)) {}
  // Runs on every return path of a setter, early errors included. After a failed lock or check
  // there is nothing to release.
  ~CBoardLockHolder() {
    if (mError_UL == ZEPERR_NOERROR)
      mpBoard->UnlockBoard();
  }
  uint32_t Error() const { return mError_UL; }

private:
  CBoard *mpBoard;
  uint32_t mError_UL;
};

} // namespace

// ---- Dispatch ----------------------------------------------------------------------------------

uint32_t CKeyerBrdExt::SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - Value_UL=%08xh", Property_UL, Value_UL);
  uint32_t Result_UL = SetBoardPropertyLocked(Property_UL, Value_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Maps the identifier to a family and an index and forwards to the matching setter. No lock is
// taken here; the setters take the board lock themselves. For the TX and RX families the index is
// a connector, for the others a keyer module.
uint32_t CKeyerBrdExt::SetBoardPropertyLocked(uint32_t Property_UL, uint32_t Value_UL) {
  ZEP_HELPER;
  if (Property_UL < FIRST_PROPERTY || Property_UL >= FIRST_PROPERTY + NB_PROPERTIES) {
    ZEP_ERROR("Invalid property index");
    return ZEPERR_INVALIDPROPERTY;
  }
  if (!mpKeyerBrdExtSharedInfo_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const KEYERBRDEXT_SHAREDINFO &s = *mpKeyerBrdExtSharedInfo_X;
  PropertyEntry E = PropertyTable()[Property_UL - FIRST_PROPERTY];
  uint32_t n = E.Index_UB;
  int v = static_cast<int>(Value_UL);
  switch (E.Family_E) {
  case Family::ENABLE:
    return SetKeyerEnable(v, n);
  case Family::INPUT_A:
    return SetInputSrc(KEYER_INPUT_A, Value_UL, n);
  case Family::INPUT_B:
    return SetInputSrc(KEYER_INPUT_B, Value_UL, n);
  case Family::INPUT_K:
    return SetInputSrc(KEYER_INPUT_K, Value_UL, n);
  case Family::VIDEOOUTPUT_TX:
    return SetTxOutput(static_cast<int>(n), TX_OUTPUT_MUX_VIDEO, Value_UL);
  case Family::ANCOUTPUT_TX:
    return SetTxOutput(static_cast<int>(n), TX_OUTPUT_MUX_ANC, Value_UL);
  case Family::BLENDING_TYPE:
    return SetBlendingType(Value_UL, n);
  // The property carries one limit while the setter takes a pair, so the stored partner is filled
  // in. The order of two calls matters: going from 100..200 to 300..400, minimum first is refused
  // because 300 >= 200; maximum first gives 100..400, then 300..400.
  case Family::ALPHACLIP_MIN:
    return SetAlphaClip(Value_UL, s.pAlphaClipMax_UL[n], n);
  case Family::ALPHACLIP_MAX:
    return SetAlphaClip(s.pAlphaClipMin_UL[n], Value_UL, n);
  case Family::ALPHABLEND_FACTOR:
    return SetAlphaBlendFactor(Value_UL, n);
  case Family::INVERT_KEY:
    return SetInvertKey(v, n);
  // Writing is refused as read-only, while GetBoardPropertyValue answers the same family with a
  // deprecated error.
  case Family::RX_GENLOCK_OFFSET_DEPRECATED:
    ZEP_ERROR("Read-only property");
    return ZEPERR_READONLYPROPERTY;
  case Family::RX_BLACK:
    return SetRxBlack(static_cast<int>(n), v);
  case Family::KCOMPRESSOR:
    return EnableKcompressor(v, n);
  case Family::ANCOVERRIDE_TX:
    return SetTxANCPriority(static_cast<int>(n), Value_UL);
  // The four luma and chroma limits go to the board in one call, so the three that are not being
  // changed are taken from the shared settings.
  case Family::LUMACLIP_MIN:
    return SetOutputClipRange(Value_UL, s.pLumaClipMax_UL[n], s.pChromaClipMin_UL[n], s.pChromaClipMax_UL[n], n);
  case Family::LUMACLIP_MAX:
    return SetOutputClipRange(s.pLumaClipMin_UL[n], Value_UL, s.pChromaClipMin_UL[n], s.pChromaClipMax_UL[n], n);
  case Family::CHROMACLIP_MIN:
    return SetOutputClipRange(s.pLumaClipMin_UL[n], s.pLumaClipMax_UL[n], Value_UL, s.pChromaClipMax_UL[n], n);
  case Family::CHROMACLIP_MAX:
    return SetOutputClipRange(s.pLumaClipMin_UL[n], s.pLumaClipMax_UL[n], s.pChromaClipMin_UL[n], Value_UL, n);
  case Family::INPUT_FALLBACK:
    return SetInputFallback(v, n);
  case Family::UNKNOWN:
    break;
  }
  ZEP_ERROR("Invalid property index");
  return ZEPERR_INVALIDPROPERTY;
}

uint32_t CKeyerBrdExt::GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Property_UL=%08xh - pValue_UL=%16ph - AllowSignalDetection_B=%d", Property_UL,
            static_cast<void *>(pValue_UL), AllowSignalDetection_B);
  uint32_t Result_UL = GetBoardPropertyValue(Property_UL, pValue_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Apart from ENABLE, which goes through GetKeyerEnable, values come from the shared settings that
// the setters keep, not from the hardware. On an error *pValue_UL is left as it was.
uint32_t CKeyerBrdExt::GetBoardPropertyValue(uint32_t Property_UL, uint32_t *pValue_UL) {
  ZEP_HELPER;
  if (Property_UL < FIRST_PROPERTY || Property_UL >= FIRST_PROPERTY + NB_PROPERTIES) {
    ZEP_ERROR("Invalid property index");
    return ZEPERR_INVALIDPROPERTY;
  }
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  if (!mpKeyerBrdExtSharedInfo_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const KEYERBRDEXT_SHAREDINFO &s = *mpKeyerBrdExtSharedInfo_X;
  PropertyEntry E = PropertyTable()[Property_UL - FIRST_PROPERTY];
  uint32_t n = E.Index_UB;
  switch (E.Family_E) {
  case Family::ENABLE:
    *pValue_UL = static_cast<uint32_t>(GetKeyerEnable(n));
    return ZEPERR_NOERROR;
  // The distance from INPUT_A gives the column: 0 for A, 1 for B, 2 for K. SetInputSrc stores
  // under KEYER_INPUT_A to KEYER_INPUT_K, so those constants have to keep the same numbering.
  case Family::INPUT_A:
  case Family::INPUT_B:
  case Family::INPUT_K:
    *pValue_UL = s.ppInputSrc_E[n][static_cast<uint32_t>(E.Family_E) - static_cast<uint32_t>(Family::INPUT_A)];
    return ZEPERR_NOERROR;
  case Family::VIDEOOUTPUT_TX:
    return GetTxOutput(static_cast<int>(n), TX_OUTPUT_MUX_VIDEO, pValue_UL);
  case Family::ANCOUTPUT_TX:
    return GetTxOutput(static_cast<int>(n), TX_OUTPUT_MUX_ANC, pValue_UL);
  case Family::RX_GENLOCK_OFFSET_DEPRECATED:
    return ZEPERR_DEPRECATED;
  case Family::RX_BLACK:
    return GetRxBlack(static_cast<int>(n), reinterpret_cast<int32_t *>(pValue_UL));
  case Family::BLENDING_TYPE:
    *pValue_UL = s.pBlendingType_E[n];
    return ZEPERR_NOERROR;
  case Family::ALPHACLIP_MIN:
    *pValue_UL = s.pAlphaClipMin_UL[n];
    return ZEPERR_NOERROR;
  case Family::ALPHACLIP_MAX:
    *pValue_UL = s.pAlphaClipMax_UL[n];
    return ZEPERR_NOERROR;
  case Family::ALPHABLEND_FACTOR:
    *pValue_UL = s.pAlphaBlendFactor_UL[n];
    return ZEPERR_NOERROR;
  case Family::INVERT_KEY:
    *pValue_UL = s.pInvertKey_B[n];
    return ZEPERR_NOERROR;
  case Family::KCOMPRESSOR:
    *pValue_UL = s.pEnableKcompressor_B[n];
    return ZEPERR_NOERROR;
  case Family::ANCOVERRIDE_TX:
    *pValue_UL = s.pAncPriority_E[n];
    return ZEPERR_NOERROR;
  case Family::LUMACLIP_MIN:
    *pValue_UL = s.pLumaClipMin_UL[n];
    return ZEPERR_NOERROR;
  case Family::LUMACLIP_MAX:
    *pValue_UL = s.pLumaClipMax_UL[n];
    return ZEPERR_NOERROR;
  case Family::CHROMACLIP_MIN:
    *pValue_UL = s.pChromaClipMin_UL[n];
    return ZEPERR_NOERROR;
  case Family::CHROMACLIP_MAX:
    *pValue_UL = s.pChromaClipMax_UL[n];
    return ZEPERR_NOERROR;
  case Family::INPUT_FALLBACK:
    *pValue_UL = s.pInputFallback_B[n];
    return ZEPERR_NOERROR;
  case Family::UNKNOWN:
    break;
  }
  ZEP_ERROR("Invalid property index");
  return ZEPERR_INVALIDPROPERTY;
}

// Works without the shared settings, since it asks the keyer board directly. A null pointer is
// tested first; a board without a keyer and an unrecognised capability both return
// ZEPERR_NOTIMPLEMENTED, with *pValue_UL left untouched. The chain of conditions ends in one exit,
// so the result is traced once.
uint32_t CKeyerBrdExt::GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BoardCapability_UL=%08xh - pValue_UL=%16ph", Capability_UL, static_cast<void *>(pValue_UL));
  CKeyerBrd *pKeyer = GetKeyerBrd();
  uint32_t Result_UL = ZEPERR_NOERROR;
  if (!pValue_UL)
    Result_UL = ZEPERR_INVALIDPOINTER;
  else if (!pKeyer)
    Result_UL = ZEPERR_NOTIMPLEMENTED;
  else if (Capability_UL == ZEP_KEYER_BOARD_CAP_KEYER)
    *pValue_UL = pKeyer->KEYER_NumberOfKeyer();
  else if (Capability_UL == ZEP_KEYER_BOARD_CAP_ADVANCED_INPUT_CONFIG)
    *pValue_UL = static_cast<uint32_t>(pKeyer->KEYER_SupportAdvancedInputConfig());
  else if (Capability_UL == ZEP_KEYER_BOARD_CAP_ADVANCED_OUTPUT_CONFIG)
    *pValue_UL = static_cast<uint32_t>(pKeyer->KEYER_SupportAdvancedOutputConfig());
  else if (Capability_UL == ZEP_KEYER_BOARD_CAP_CSC)
    *pValue_UL = static_cast<uint32_t>(pKeyer->KEYER_SupportOutputCsc());
  else if (Capability_UL == ZEP_KEYER_BOARD_CAP_INPUT_FALLBACK)
    *pValue_UL = static_cast<uint32_t>(pKeyer->KEYER_SupportInputFallback());
  else
    Result_UL = ZEPERR_NOTIMPLEMENTED;
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// ---- Setters -----------------------------------------------------------------------------------

bool CKeyerBrdExt::CheckKeyer(uint32_t Keyer_UL) {
  ZEP_HELPER;
  CKeyerBrd *pKeyer = GetKeyerBrd();
  // Passing this check promises three things that the setters then rely on without testing again:
  // a keyer board, the shared settings, and an index within both the board's module count and the
  // four array slots. The null tests come first because the module count is read through pKeyer.
  if (pKeyer && mpKeyerBrdExtSharedInfo_X && Keyer_UL < pKeyer->KEYER_NumberOfKeyer() && Keyer_UL < KEYER_NB_MODULES)
    return true;
  ZEP_ERROR("Invalid keyer board property");
  return false;
}

// Looks up the input, source and keyer as one combination in the list the board offers, so a
// source is not judged on its own. GetKeyerBrd is used untested: the caller must have passed
// CheckKeyer first.
bool CKeyerBrdExt::ValidateKeyerInput(const KeyerInputCombination &Input_X) {
  std::vector<KeyerInputCombination> List = GetKeyerBrd()->KEYER_GetInputSrcCombinationAvailable();
  return std::find(List.begin(), List.end(), Input_X) != List.end();
}

// The same lookup for connector, data type and source. It depends on SetTxOutput having tested
// GetKeyerBrd beforehand.
bool CKeyerBrdExt::ValidateKeyerOutput(const KeyerOutputMux &Output_X) {
  std::vector<KeyerOutputMux> List = GetKeyerBrd()->KEYER_GetTxOutputMuxAvailable();
  return std::find(List.begin(), List.end(), Output_X) != List.end();
}

// A setter traces its result on its way out, in its own name.
#define KEYER_SETTER_RETURN(Result)                                                                                    \
  do {                                                                                                                 \
    const uint32_t SetterResult_UL = (Result);                                                                         \
    DBG_EXIT("Return_E=%08xh", SetterResult_UL);                                                                       \
    return SetterResult_UL;                                                                                            \
  } while (0)

uint32_t CKeyerBrdExt::SetKeyerEnable(int Enable_i, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("Enable_B=%d - KeyerIdx_UL=%u", Enable_i, n);
  CBoardLockHolder Lock(GetBoard(), CheckKeyer(n));
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  // The test ignores Enable_i, so switching the keyer off is refused in the same way as switching
  // it on while a stream counted for n is started.
  if (GetBoard()->GetStartedTxStreamCnt(n) != 0) {
    ZEP_ERROR("Cannot enable the keyer while a transmission stream is running!");
    KEYER_SETTER_RETURN(ZEPERR_OFFLINEPROPERTY);
  }
  KEYERBRDEXT_SHAREDINFO &s = *mpKeyerBrdExtSharedInfo_X;
  // The board hook runs before the flag is stored, so s.pKeyerEnabled_B[n] still holds the
  // previous state when the hook is called; the new state travels in the argument, along with the
  // current video source of the connectors.
  GetKeyerBrd()->KEYER_OnSetKeyerEnable(s, {n, static_cast<uint32_t>(Enable_i), s.pVidOutputSrc_E, KEYER_NB_CONNECTORS});
  s.pKeyerEnabled_B[n] = static_cast<uint32_t>(Enable_i);
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

// Selects the source of one keyer input. Input A or B is finished once the source is stored; the
// key input goes on to refresh the blending setup, because the origin of alpha may change with it.
// The keyer check comes before the lock, the check against the board's offer after it.
uint32_t CKeyerBrdExt::SetInputSrc(uint32_t Input_E, uint32_t Source_E, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("Input_E=%u - Source_E=%u - KeyerIdx_UL=%u", Input_E, Source_E, n);
  if (!CheckKeyer(n))
    KEYER_SETTER_RETURN(ZEPERR_INVALIDPROPERTY);
  if (Input_E > KEYER_INPUT_K) {
    ZEP_ERROR("Invalid keyer input value (%08xh)", Input_E);
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  }
  CBoardLockHolder Lock(GetBoard());
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  KeyerInputCombination Input_X{Input_E, Source_E, n};
  if (!ValidateKeyerInput(Input_X))
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  KEYERBRDEXT_SHAREDINFO &s = *mpKeyerBrdExtSharedInfo_X;
  CKeyerBrd *pKeyer = GetKeyerBrd();
  // The board is programmed first and the setting stored only on success, so a refusal leaves the
  // stored source unchanged. The setters below keep the same order.
  if (uint32_t Error_UL = pKeyer->KEYER_SetKeyerInputSrc(s, Input_X))
    KEYER_SETTER_RETURN(Error_UL);
  s.ppInputSrc_E[n][Input_E] = Source_E;
  if (Input_E != KEYER_INPUT_K)
    KEYER_SETTER_RETURN(ZEPERR_NOERROR);
  // The key source decides whether alpha comes from the luma of the key.
  uint32_t Packing_UL = BufPkgOf(GetBoard()->GetChnStreamType(false, n));
  int AlphaFromY_i = Packing_UL == ZEP_BUFPACK_VIDEO_YUV422_8 || Packing_UL == ZEP_BUFPACK_VIDEO_YUV422_10 ? 1 : 0;
  // The blending type is sent again unchanged, only to carry the new alpha flag. The flag is
  // stored on success because SetBlendingType reuses it later.
  uint32_t Error_UL = pKeyer->KEYER_SetBlendingType(s, s.pBlendingType_E[n], AlphaFromY_i, n);
  if (Error_UL == ZEPERR_NOERROR)
    s.pAlphaFromY_B[n] = static_cast<uint32_t>(AlphaFromY_i);
  KEYER_SETTER_RETURN(Error_UL);
}

uint32_t CKeyerBrdExt::SetTxOutput(int Tx_i, uint32_t DataType_E, uint32_t Source_E) {
  ZEP_OPERATION;
  DBG_ENTER("TxIdx=%d - DataType_E=%u - Source_E=%u", Tx_i, DataType_E, Source_E);
  // A negative index is caught before the casts, where -1 would become 4294967295. The connector
  // must exist on the board and fit the four slots of the shared arrays. CheckKeyer does not apply
  // because the index is a connector, so the pointers are tested on the spot.
  if (Tx_i < 0 || static_cast<uint32_t>(Tx_i) >= GetBoard()->GetNbOfPhysicalTx() ||
      static_cast<uint32_t>(Tx_i) >= KEYER_NB_CONNECTORS || !mpKeyerBrdExtSharedInfo_X || !GetKeyerBrd()) {
    ZEP_ERROR("Invalid TX output (%d)", Tx_i);
    KEYER_SETTER_RETURN(ZEPERR_INVALIDPROPERTY);
  }
  if (DataType_E > TX_OUTPUT_MUX_ANC) {
    ZEP_ERROR("Invalid keyer output data type (%08xh)", DataType_E);
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  }
  CBoardLockHolder Lock(GetBoard());
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  uint32_t t = static_cast<uint32_t>(Tx_i);
  KeyerOutputMux Mux_X{t, DataType_E, Source_E};
  if (!ValidateKeyerOutput(Mux_X))
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  KEYERBRDEXT_SHAREDINFO &s = *mpKeyerBrdExtSharedInfo_X;
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_SetTxOutputMux(s, {Mux_X, s.pKeyerEnabled_B, KEYER_NB_MODULES}))
    KEYER_SETTER_RETURN(Error_UL);
  (DataType_E == TX_OUTPUT_MUX_VIDEO ? s.pVidOutputSrc_E : s.pAncOutputSrc_E)[t] = Source_E;
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

uint32_t CKeyerBrdExt::SetBlendingType(uint32_t Type_E, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("BlendingType_E=%u - KeyerIdx_UL=%u", Type_E, n);
  CBoardLockHolder Lock(GetBoard(), CheckKeyer(n));
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  // Compared as a signed number, as every keyer value range is.
  if (static_cast<int32_t>(Type_E) > static_cast<int32_t>(ZEP_BLENDING_ADDITIVE)) {
    ZEP_ERROR("Invalid blending type value (%08xh)", Type_E);
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  }
  KEYERBRDEXT_SHAREDINFO &s = *mpKeyerBrdExtSharedInfo_X;
  // Combines the requested type with the alpha flag left by the last key source change in
  // SetInputSrc, so changing one does not lose the other.
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_SetBlendingType(s, Type_E, static_cast<int>(s.pAlphaFromY_B[n]), n))
    KEYER_SETTER_RETURN(Error_UL);
  s.pBlendingType_E[n] = Type_E;
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

uint32_t CKeyerBrdExt::SetAlphaClip(uint32_t Min_UL, uint32_t Max_UL, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("Min_UL=%u - Max_UL=%u - KeyerIdx_UL=%u", Min_UL, Max_UL, n);
  CBoardLockHolder Lock(GetBoard(), CheckKeyer(n));
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  // These two tests bound both limits: with the maximum at 1023 or less, the minimum can reach
  // 1022 at most. Equal limits are refused, so 500..500 fails and 500..501 passes.
  if (Max_UL >= 1024 || Min_UL >= Max_UL) {
    ZEP_ERROR("Invalid alpha clip min value (%d) vs. max value (%d)", static_cast<int>(Min_UL),
              static_cast<int>(Max_UL));
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  }
  // The first argument is always 1 here, so even the full range 0..1023 asks for the shrink to be
  // enabled.
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_EnableKeyShrink(1, Min_UL, Max_UL, n))
    KEYER_SETTER_RETURN(Error_UL);
  mpKeyerBrdExtSharedInfo_X->pAlphaClipMin_UL[n] = Min_UL;
  mpKeyerBrdExtSharedInfo_X->pAlphaClipMax_UL[n] = Max_UL;
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

uint32_t CKeyerBrdExt::SetOutputClipRange(uint32_t LumaMin_UL, uint32_t LumaMax_UL, uint32_t ChromaMin_UL,
                                          uint32_t ChromaMax_UL, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("LumaMin_UL=%u - LumaMax_UL=%u - ChromaMin_UL=%u - ChromaMax_UL=%u - KeyerIdx_UL=%u", LumaMin_UL,
            LumaMax_UL, ChromaMin_UL, ChromaMax_UL, n);
  CBoardLockHolder Lock(GetBoard(), CheckKeyer(n));
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  // One bad pair rejects the whole set: luma 64..940 is refused if chroma comes in as 960..960. A
  // limit can be 0 to 1023, and each minimum has to be strictly below its maximum.
  if (LumaMin_UL >= 1024 || LumaMax_UL >= 1024 || ChromaMin_UL >= 1024 || ChromaMax_UL >= 1024 ||
      LumaMin_UL >= LumaMax_UL || ChromaMin_UL >= ChromaMax_UL) {
    ZEP_ERROR("Invalid sdi output clipping values");
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  }
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_SetOutputClipRange(LumaMin_UL, LumaMax_UL, ChromaMin_UL, ChromaMax_UL, n))
    KEYER_SETTER_RETURN(Error_UL);
  KEYERBRDEXT_SHAREDINFO &s = *mpKeyerBrdExtSharedInfo_X;
  s.pLumaClipMin_UL[n] = LumaMin_UL;
  s.pLumaClipMax_UL[n] = LumaMax_UL;
  s.pChromaClipMin_UL[n] = ChromaMin_UL;
  s.pChromaClipMax_UL[n] = ChromaMax_UL;
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

uint32_t CKeyerBrdExt::SetAlphaBlendFactor(uint32_t Factor_UL, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("Factor_UL=%u - KeyerIdx_UL=%u", Factor_UL, n);
  CBoardLockHolder Lock(GetBoard(), CheckKeyer(n));
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  if (Factor_UL >= 1024) {
    ZEP_ERROR("Invalid alpha blend factor value (%d)", static_cast<int>(Factor_UL));
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  }
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_SetAlphaBlendFactor(*mpKeyerBrdExtSharedInfo_X, Factor_UL, n))
    KEYER_SETTER_RETURN(Error_UL);
  mpKeyerBrdExtSharedInfo_X->pAlphaBlendFactor_UL[n] = Factor_UL;
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

// Switches the key compressor, with the top of the key range taken from the TX1 packing at the
// moment of the call. The packing therefore has to be in place before the compressor is switched
// on.
uint32_t CKeyerBrdExt::EnableKcompressor(int Enable_i, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("Enable_B=%d - KeyerIdx_UL=%u", Enable_i, n);
  CBoardLockHolder Lock(GetBoard(), CheckKeyer(n));
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  // The key range follows the packing of the key-and-fill stream (TX1).
  uint32_t Packing_UL = BufPkgOf(ZEP_ST_TX1);
  bool Known_B = false;
  uint32_t MaxKey_UL = MaxKeyOfPacking(Packing_UL, &Known_B);
  if (!Known_B) {
    ZEP_ERROR("Invalid buffer packing value (%08xh)", Packing_UL);
    // No key range to compress to: the compressor is not switched on with
    // a key of 0xFFFFFFFF (it would clear every key); switching it off
    // needs no range and goes on.
    if (Enable_i)
      KEYER_SETTER_RETURN(ZEPERR_BADARG);
  }
  // When switching off under an unrecognised packing, MaxKey_UL is 0xFFFFFFFF and is passed on and
  // stored as such.
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_EnableKcompressor(Enable_i, MaxKey_UL, n))
    KEYER_SETTER_RETURN(Error_UL);
  mpKeyerBrdExtSharedInfo_X->pEnableKcompressor_B[n] = static_cast<uint32_t>(Enable_i);
  mpKeyerBrdExtSharedInfo_X->pMaxKey_UL[n] = MaxKey_UL;
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

uint32_t CKeyerBrdExt::SetInvertKey(int Invert_i, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("Invert_B=%d - KeyerIdx_UL=%u", Invert_i, n);
  CBoardLockHolder Lock(GetBoard(), CheckKeyer(n));
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_SetInvertKey(*mpKeyerBrdExtSharedInfo_X, Invert_i, n))
    KEYER_SETTER_RETURN(Error_UL);
  // The value is stored as given, not reduced to 0 or 1, so a property read returns exactly what
  // was written.
  mpKeyerBrdExtSharedInfo_X->pInvertKey_B[n] = static_cast<uint32_t>(Invert_i);
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

uint32_t CKeyerBrdExt::SetRxBlack(int Rx_i, int Black_i) {
  ZEP_OPERATION;
  DBG_ENTER("RxIdx=%d - Black_B=%d", Rx_i, Black_i);
  // Same guards as in SetTxOutput, but against the RX count, since the property index stands for
  // an RX connector here.
  if (Rx_i < 0 || static_cast<uint32_t>(Rx_i) >= GetBoard()->GetNbOfPhysicalRx() ||
      static_cast<uint32_t>(Rx_i) >= KEYER_NB_CONNECTORS || !mpKeyerBrdExtSharedInfo_X || !GetKeyerBrd()) {
    ZEP_ERROR("Invalid RX output (%d)", Rx_i);
    KEYER_SETTER_RETURN(ZEPERR_INVALIDPROPERTY);
  }
  CBoardLockHolder Lock(GetBoard());
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_SetRxBlack(static_cast<uint32_t>(Rx_i), Black_i))
    KEYER_SETTER_RETURN(Error_UL);
  mpKeyerBrdExtSharedInfo_X->pRxBlack_B[Rx_i] = static_cast<uint32_t>(Black_i);
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

uint32_t CKeyerBrdExt::SetTxANCPriority(int Tx_i, uint32_t Priority_E) {
  ZEP_OPERATION;
  DBG_ENTER("TxIdx=%d - Priority_E=%u", Tx_i, Priority_E);
  if (Tx_i < 0 || static_cast<uint32_t>(Tx_i) >= GetBoard()->GetNbOfPhysicalTx() ||
      static_cast<uint32_t>(Tx_i) >= KEYER_NB_CONNECTORS || !mpKeyerBrdExtSharedInfo_X || !GetKeyerBrd()) {
    ZEP_ERROR("Invalid TX output (%d)", Tx_i);
    KEYER_SETTER_RETURN(ZEPERR_INVALIDPROPERTY);
  }
  if (static_cast<int32_t>(Priority_E) > static_cast<int32_t>(ZEP_ANCOVERRIDE_PRIORITY_ON_TX2_THEN_TX3)) {
    ZEP_ERROR("Invalid keyer ANC priority (%08xh)", Priority_E);
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  }
  CBoardLockHolder Lock(GetBoard());
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  uint32_t t = static_cast<uint32_t>(Tx_i);
  // Channel type and mode are read under the board lock, unlike the range checks above; on refusal
  // the lock holder releases it.
  if (!IsSdiChnType(GetBoard()->GetChnType(false, t), GetBoard()->GetChnMode(t))) {
    ZEP_ERROR("TX%d is not an SDI channel", Tx_i);
    KEYER_SETTER_RETURN(ZEPERR_BADARG);
  }
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_SetTxANCOutputPriority(*mpKeyerBrdExtSharedInfo_X, t, Priority_E))
    KEYER_SETTER_RETURN(Error_UL);
  mpKeyerBrdExtSharedInfo_X->pAncPriority_E[t] = Priority_E;
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

uint32_t CKeyerBrdExt::SetInputFallback(int Enable_i, uint32_t n) {
  ZEP_OPERATION;
  DBG_ENTER("Enable_B=%d - KeyerIdx_UL=%u", Enable_i, n);
  CBoardLockHolder Lock(GetBoard(), CheckKeyer(n));
  if (Lock.Error())
    KEYER_SETTER_RETURN(Lock.Error());
  // Support is an extra condition on top of the keyer check. It is the same query that
  // ZEP_KEYER_BOARD_CAP_INPUT_FALLBACK reports, so a caller can ask first.
  if (!GetKeyerBrd()->KEYER_SupportInputFallback()) {
    ZEP_ERROR("Invalid keyer board property");
    KEYER_SETTER_RETURN(ZEPERR_INVALIDPROPERTY);
  }
  if (uint32_t Error_UL = GetKeyerBrd()->KEYER_SetInputFallback(*mpKeyerBrdExtSharedInfo_X, Enable_i, n))
    KEYER_SETTER_RETURN(Error_UL);
  mpKeyerBrdExtSharedInfo_X->pInputFallback_B[n] = static_cast<uint32_t>(Enable_i);
  KEYER_SETTER_RETURN(ZEPERR_NOERROR);
}

// ---- Getters -----------------------------------------------------------------------------------

uint32_t CKeyerBrdExt::GetTxOutput(int Tx_i, uint32_t DataType_E, uint32_t *pSource_E) {
  ZEP_OPERATION;
  if (DataType_E > TX_OUTPUT_MUX_ANC) {
    ZEP_ERROR("Invalid keyer output data type (%08xh)", DataType_E);
    return ZEPERR_BADARG;
  }
  uint32_t t = static_cast<uint32_t>(Tx_i);
  // The order of the conditions matters: the bounds are settled before t reaches GetChnType and
  // GetChnMode, so a -1 cast to unsigned is never used as a channel number.
  if (Tx_i < 0 || t >= KEYER_NB_CONNECTORS || !IsSdiChnType(GetBoard()->GetChnType(false, t), GetBoard()->GetChnMode(t))) {
    ZEP_ERROR("TX%d is not an SDI channel", Tx_i);
    return ZEPERR_BADARG;
  }
  if (!pSource_E || !mpKeyerBrdExtSharedInfo_X)
    return ZEPERR_INVALIDPOINTER;
  *pSource_E = (DataType_E == TX_OUTPUT_MUX_VIDEO ? mpKeyerBrdExtSharedInfo_X->pVidOutputSrc_E
                                                  : mpKeyerBrdExtSharedInfo_X->pAncOutputSrc_E)[t];
  return ZEPERR_NOERROR;
}

uint32_t CKeyerBrdExt::GetRxBlack(int Rx_i, int32_t *pBlack_i) {
  ZEP_OPERATION;
  uint32_t r = static_cast<uint32_t>(Rx_i);
  // Mirrors GetTxOutput for the receive side: true selects the RX channels, and the bounds come
  // first for the same reason.
  if (Rx_i < 0 || r >= KEYER_NB_CONNECTORS || !IsSdiChnType(GetBoard()->GetChnType(true, r), GetBoard()->GetChnMode(r))) {
    ZEP_ERROR("RX%d is not an SDI channel", Rx_i);
    return ZEPERR_BADARG;
  }
  if (!pBlack_i || !mpKeyerBrdExtSharedInfo_X)
    return ZEPERR_INVALIDPOINTER;
  *pBlack_i = static_cast<int32_t>(mpKeyerBrdExtSharedInfo_X->pRxBlack_B[r]);
  return ZEPERR_NOERROR;
}
