/*
 * Connects the streaming code to the platform's keyer contract and keeps the keyer state in a
 * slice of the board's shared block. The services that drive the hardware find the contract
 * through GetKeyerBrd, check the slice or index they need, call the board, then record what must
 * outlast the call. SetSharedInfoPtr has to run before the stateful services can do anything;
 * until then they return early with a neutral value or an error. At stream setup CheckKeyerSetup
 * derives the blending options from the stored packing and key source, while SetTxChnState and
 * SetKeyerRunning follow the later starts and stops.
 */
#include "core/Keyer/KeyerBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"

namespace {
// Compared with the result of GetTxIdxEx, to recognise a stream type that has no TX channel.
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
} // namespace

CKeyerBrdExt::CKeyerBrdExt(CBoard *pBoard, CKeyerBrd *pKeyerBrd)
    : CBrdExt(pBoard), mSdiKeyerBrdExt_O(pBoard), mDvKeyerBrdExt_O(pBoard), mpKeyerBrd_O(pKeyerBrd) {}

CKeyerBrdExt::~CKeyerBrdExt() = default;

CKeyerBrdExt *CKeyerBrdExt::Of(CBoard *pBoard) {
  if (!pBoard)
    return nullptr;
  // An entry under this identifier that is not a CKeyerBrdExt also gives null, because the cast is
  // checked at run time.
  auto It = pBoard->GetBrdExtMap().find(BRDEXT_ID_KEYER);
  return It == pBoard->GetBrdExtMap().end() ? nullptr : dynamic_cast<CKeyerBrdExt *>(It->second);
}

CKeyerBrd *CKeyerBrdExt::GetKeyerBrd() const {
  CKeyerBrd *pKeyer = GetBoard()->GetKeyerBrd();
  // A sideways cast: CBoard does not derive from CKeyerBrd, so this succeeds only when the
  // concrete board class inherits both. Otherwise the result is null, which callers must test for.
  return pKeyer ? pKeyer : dynamic_cast<CKeyerBrd *>(GetBoard());
}

int CKeyerBrdExt::HasKeyer() const {
  CKeyerBrd *pKeyer = GetKeyerBrd();
  return pKeyer ? pKeyer->KEYER_HasKeyer() : 0;
}

uint32_t CKeyerBrdExt::BufPkgOf(uint32_t StreamType_UL) const {
  // A keyer may serve an HDMI output (QuarlG's second keyer): the packing
  // of a stream type whose TX channel is an HDMI/DVI one is the one its DV
  // extension stores, not the SDI extension's unused entry of that type.
  uint32_t Id_UL = BRDEXT_ID_SDI;
  const uint32_t Tx_UL = GetBoard()->GetTxIdxEx(StreamType_UL);
  if (Tx_UL != NO_CHANNEL && Tx_UL < KEYER_NB_CONNECTORS && IsDvChnType(GetBoard()->GetChnType(false, Tx_UL)))
    Id_UL = BRDEXT_ID_DV;
  auto It = GetBoard()->GetBrdExtMap().find(Id_UL);
  auto *pExt = It == GetBoard()->GetBrdExtMap().end() ? nullptr : dynamic_cast<CStreamingBrdExt *>(It->second);
  return pExt ? pExt->GetBufPkg(StreamType_UL) : 0xFFFFFFFF;
}

bool CKeyerBrdExt::TxShowsKeyerOutput(int Tx_i) const {
  const uint32_t t = static_cast<uint32_t>(Tx_i);
  // The tests run left to right, so a negative index (a huge value once cast) or a slice not yet
  // mapped gives false before the array is read.
  return Tx_i >= 0 && t < KEYER_NB_CONNECTORS && mpKeyerBrdExtSharedInfo_X &&
         mpKeyerBrdExtSharedInfo_X->pVidOutputSrc_E[t] == ZEP_KOUTPUT_KEYER;
}

// ---- Slice ------------------------------------------------------------------------------------

uint32_t CKeyerBrdExt::GetSharedInfoSize() { return KEYERBRDEXT_SHAREDINFO_SIZE + CBrdExt::GetSharedInfoSize(); }

// The keyer slice comes first and the root's part directly behind it, matching the sum
// GetSharedInfoSize reports; change both together. A null start detaches both parts.
void CKeyerBrdExt::SetSharedInfoPtr(unsigned char *pStart) {
  mpKeyerBrdExtSharedInfo_X = reinterpret_cast<KEYERBRDEXT_SHAREDINFO *>(pStart);
  CBrdExt::SetSharedInfoPtr(pStart ? pStart + KEYERBRDEXT_SHAREDINFO_SIZE : nullptr);
}

// Resets the keyer through the board, then stops each module, then resets the root. The stop goes
// straight to the board because SetKeyerRunning would skip a module whose flag already reads 0.
// The first module that fails to stop ends the reset, so the root's part does not run.
uint32_t CKeyerBrdExt::ResetBrdExt() {
  CKeyerBrd *pKeyer = GetKeyerBrd();
  if (!pKeyer || !mpKeyerBrdExtSharedInfo_X)
    return CBrdExt::ResetBrdExt();
  pKeyer->KEYER_KeyerReset(*mpKeyerBrdExtSharedInfo_X);
  // Every module the hardware may have stops, whatever the board reports.
  for (uint32_t i = 0; i < KEYER_NB_MODULES; ++i)
    if (uint32_t Error_UL = pKeyer->KEYER_SetKeyerRunning(0, i, i))
      return Error_UL;
  return CBrdExt::ResetBrdExt();
}

std::string CKeyerBrdExt::GetDebugInformation() {
  std::string Text = CBrdExt::GetDebugInformation();
  const KEYERBRDEXT_SHAREDINFO *p = mpKeyerBrdExtSharedInfo_X;
  if (!p)
    return Text;
  const std::string Prefix = "mpKeyerBrdExtSharedInfo_X->";
  // Shows the stored word as a signed number, so 0xFFFFFFFF prints as -1.
  auto Signed = [&](const char *pName_c, uint32_t i, uint32_t Value_UL) {
    Text += Prefix + pName_c + "[" + std::to_string(i) + "] = " + std::to_string(static_cast<int32_t>(Value_UL)) + "\n";
  };
  auto Unsigned = [&](const char *pName_c, uint32_t i, uint32_t Value_UL) {
    Text += Prefix + pName_c + "[" + std::to_string(i) + "] = " + std::to_string(Value_UL) + "\n";
  };
  for (uint32_t i = 0; i < KEYER_NB_MODULES; ++i) {
    Signed("pKeyerEnabled_B", i, p->pKeyerEnabled_B[i]);
    for (uint32_t j = 0; j < KEYER_NB_INPUTS; ++j)
      Text += Prefix + "ppInputSrc_E[" + std::to_string(i) + "][" + std::to_string(j) +
              "] = " + std::to_string(static_cast<int32_t>(p->ppInputSrc_E[i][j])) + "\n";
    Signed("pBlendingType_E", i, p->pBlendingType_E[i]);
    Unsigned("pAlphaClipMin_UL", i, p->pAlphaClipMin_UL[i]);
    Unsigned("pAlphaClipMax_UL", i, p->pAlphaClipMax_UL[i]);
    Unsigned("pAlphaBlendFactor_UL", i, p->pAlphaBlendFactor_UL[i]);
    Signed("pInvertKey_B", i, p->pInvertKey_B[i]);
    Signed("pRxBlack_B", i, p->pRxBlack_B[i]);
    Signed("pAlphaFromY_B", i, p->pAlphaFromY_B[i]);
    Signed("pTxStarted_B", i, p->pTxStarted_B[i]);
    Signed("pTrsSrc_E", i, p->pTrsSrc_E[i]);
    Signed("pKeyerRunning_B", i, p->pKeyerRunning_B[i]);
    Signed("pEnableKcompressor_B", i, p->pEnableKcompressor_B[i]);
    Unsigned("pMaxKey_UL", i, p->pMaxKey_UL[i]);
    Unsigned("pLumaClipMin_UL", i, p->pLumaClipMin_UL[i]);
    Unsigned("pLumaClipMax_UL", i, p->pLumaClipMax_UL[i]);
    Unsigned("pChromaClipMin_UL", i, p->pChromaClipMin_UL[i]);
    Unsigned("pChromaClipMax_UL", i, p->pChromaClipMax_UL[i]);
    Signed("pInputFallback_B", i, p->pInputFallback_B[i]);
    Unsigned("OutputSelectionVal_UL", i, p->OutputSelectionVal_UL[i]);
    Unsigned("BlendingModeVal_UL", i, p->BlendingModeVal_UL[i]);
    Unsigned("KProcessing_UL", i, p->KProcessing_UL[i]);
  }
  return Text;
}

// ---- Services ---------------------------------------------------------------------------------

int CKeyerBrdExt::GetKeyerEnable(uint32_t Keyer_UL) {
  ZEP_OPERATION;
  CKeyerBrd *pKeyer = GetKeyerBrd();
  // Two bounds apply: the keyers this board reports and the size of the slice's arrays. The 0
  // returned on failure equals that of a disabled keyer; only the logged error tells them apart.
  if (!pKeyer || !mpKeyerBrdExtSharedInfo_X || Keyer_UL >= pKeyer->KEYER_NumberOfKeyer() ||
      Keyer_UL >= KEYER_NB_MODULES) {
    ZEP_ERROR("Invalid keyer index");
    return 0;
  }
  return static_cast<int>(mpKeyerBrdExtSharedInfo_X->pKeyerEnabled_B[Keyer_UL]);
}

// Without a keyer contract the answer is 0, which is also a valid keyer index, so it does not
// prove that a keyer exists.
uint32_t CKeyerBrdExt::GetKeyerIndex(int LogicalTx_i) {
  CKeyerBrd *pKeyer = GetKeyerBrd();
  return pKeyer ? pKeyer->KEYER_GetKeyerIndexAccordingToLogicalTx(LogicalTx_i) : 0;
}

int CKeyerBrdExt::TxChannelIsUsedThroughKeyerModule(LOGICAL_TX_INDEX Tx_i, uint32_t Keyer_UL) {
  CKeyerBrd *pKeyer = GetKeyerBrd();
  KEYERBRDEXT_SHAREDINFO *p = mpKeyerBrdExtSharedInfo_X;
  if (!pKeyer || !p || Keyer_UL >= KEYER_NB_MODULES)
    return 0;
  // The board receives pointers into the slice, not copies, so it decides from the routing stored
  // at the time of the call.
  return pKeyer->KEYER_TxChannelIsUsedThroughKeyerModule(
      {Tx_i, p->pVidOutputSrc_E, KEYER_NB_CONNECTORS, Keyer_UL, p->ppInputSrc_E[Keyer_UL], KEYER_NB_INPUTS});
}

int CKeyerBrdExt::IsKeyerRunning(uint32_t Keyer_UL) {
  if (!mpKeyerBrdExtSharedInfo_X || Keyer_UL >= KEYER_NB_MODULES)
    return 0;
  return static_cast<int>(mpKeyerBrdExtSharedInfo_X->pKeyerRunning_B[Keyer_UL]);
}

uint32_t CKeyerBrdExt::SetKeyerRunning(int Running_i, uint32_t Keyer_UL, uint32_t Tx_UL) {
  KEYERBRDEXT_SHAREDINFO *p = mpKeyerBrdExtSharedInfo_X;
  CKeyerBrd *pKeyer = GetKeyerBrd();
  if (!p || !pKeyer || Keyer_UL >= KEYER_NB_MODULES)
    return ZEPERR_BADARG;
  // Repeating the current state does not touch the hardware, so the start hook below runs only on
  // a real change to running.
  if (static_cast<uint32_t>(Running_i) == p->pKeyerRunning_B[Keyer_UL])
    return ZEPERR_NOERROR;
  if (uint32_t Error_UL = pKeyer->KEYER_SetKeyerRunning(Running_i, Keyer_UL, Tx_UL))
    return Error_UL;
  // Stored only after the board accepted the change: after a failure the flag keeps its old value
  // and a retry reaches the hardware again.
  p->pKeyerRunning_B[Keyer_UL] = static_cast<uint32_t>(Running_i);
  if (Running_i)
    pKeyer->KEYER_OnKeyerStartRunning(*p, Keyer_UL, Tx_UL);
  return ZEPERR_NOERROR;
}

void CKeyerBrdExt::SetTxChnState(int Tx_i, int Started_i) {
  KEYERBRDEXT_SHAREDINFO *p = mpKeyerBrdExtSharedInfo_X;
  CKeyerBrd *pKeyer = GetKeyerBrd();
  // The slice holds four connectors: other indexes have no state to keep.
  if (!p || !pKeyer || Tx_i < 0 || Tx_i >= static_cast<int>(KEYER_NB_CONNECTORS))
    return;
  uint32_t t = static_cast<uint32_t>(Tx_i);
  p->pTxStarted_B[t] = static_cast<uint32_t>(Started_i);
  uint32_t Own_UL = t + 1;
  if (Started_i) {
    // A connector without a source takes its own timing, n + 1 for TX n. One that still holds a
    // source from an earlier handover keeps it.
    if (p->pTrsSrc_E[t] == 0) {
      p->pTrsSrc_E[t] = Own_UL;
      pKeyer->KEYER_SetTrsSrc(static_cast<TRS_SOURCE>(Own_UL), t);
    }
    return;
  }
  // Only a connector running on its own timing needs a new source when it stops; a borrowed or
  // empty one stays as it is.
  if (p->pTrsSrc_E[t] != Own_UL)
    return;
  // A connector hands its timing over to its running partner.
  uint32_t Partner_UL = (t + 1) % 2;
  uint32_t New_UL = 0;
  // For example, when TX 0 stops while TX 1 runs, the partner is 1 and the source becomes 2,
  // meaning TX 1. If TX 1 is stopped too, the source becomes 0, and the next start of TX 0 claims
  // its own timing again.
  if (p->pTxStarted_B[Partner_UL])
    New_UL = (t % 2) ? 1 : 2;
  p->pTrsSrc_E[t] = New_UL;
  pKeyer->KEYER_SetTrsSrc(static_cast<TRS_SOURCE>(New_UL), t);
}

// Returns no error when there is nothing to configure, so success does not mean that the stream is
// keyed.
uint32_t CKeyerBrdExt::CheckKeyerSetup(uint32_t StreamType_UL, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  KEYERBRDEXT_SHAREDINFO *p = mpKeyerBrdExtSharedInfo_X;
  CKeyerBrd *pKeyer = GetKeyerBrd();
  if (!p || !pKeyer)
    return ZEPERR_NOERROR;
  // A TX that no keyer serves (the board names keyer -1) is not keyed.
  if (Keyer_UL >= KEYER_NB_MODULES)
    return ZEPERR_NOERROR;
  uint32_t Tx_UL = GetBoard()->GetTxIdxEx(StreamType_UL);
  // On a board with fewer than two keyers only TX 0 can be keyed, so other connectors leave here.
  if (Tx_UL == NO_CHANNEL || !p->pKeyerEnabled_B[Keyer_UL] || IsHwProcessStream(StreamType_UL) ||
      (Tx_UL != 0 && pKeyer->KEYER_NumberOfKeyer() < 2))
    return ZEPERR_NOERROR;
  uint32_t Packing_UL = BufPkgOf(StreamType_UL);
  int KeyBeside_i = Packing_UL > 3 && Packing_UL != ZEP_BUFPACK_VIDEO_ICTCP_422_8 ? 1 : 0;
  int Rgb_i = Packing_UL == ZEP_BUFPACK_VIDEO_RGB_32 || Packing_UL == ZEP_BUFPACK_VIDEO_RGBA_32 ||
                      Packing_UL == ZEP_BUFPACK_VIDEO_PALETTE_RGBA_8
                  ? 1
                  : 0;
  pKeyer->KEYER_AdvancedSetup(KeyBeside_i, Rgb_i);
  uint32_t Key_UL = p->ppInputSrc_E[Keyer_UL][KEYER_INPUT_K];
  bool HostKey_B = Key_UL == ZEP_KINPUT_TX0 || Key_UL == ZEP_KINPUT_TX1 ||
                   (Key_UL >= ZEP_KINPUT_TX2 && Key_UL <= ZEP_KINPUT_RX3_HW_PROCESS);
  // Alpha comes from luma unless the key source is in the host group and the packing is neither
  // YUV 4:2:2 nor ICtCp 4:2:2. With the key on TX0, RGBA_32 gives 0 and YUV422_10 gives 1; with a
  // key source outside the group, RGBA_32 gives 1 as well.
  int AlphaFromY_i = 1;
  if (HostKey_B && Packing_UL != ZEP_BUFPACK_VIDEO_YUV422_8 && Packing_UL != ZEP_BUFPACK_VIDEO_YUV422_10)
    AlphaFromY_i = (Packing_UL == ZEP_BUFPACK_VIDEO_ICTCP_422_8 || Packing_UL == ZEP_BUFPACK_VIDEO_ICTCP_422_10) ? 1 : 0;
  uint32_t Error_UL = pKeyer->KEYER_SetBlendingType(*p, p->pBlendingType_E[Keyer_UL], AlphaFromY_i, Keyer_UL);
  if (Error_UL != ZEPERR_NOERROR) {
    ZEP_ERROR("The keyer is badly configured");
    return Error_UL;
  }
  // Recorded only once the board has accepted the blending type, so a refused setup leaves the
  // previous value in place.
  p->pAlphaFromY_B[Keyer_UL] = static_cast<uint32_t>(AlphaFromY_i);
  return ZEPERR_NOERROR;
}

// Index_UL selects the channel whose type decides the helper, and Rx_i is merely passed on. For a
// channel that is neither SDI nor DV the call succeeds without writing the status, so the caller
// must initialise it.
uint32_t CKeyerBrdExt::DetectChnSts(int Rx_i, uint32_t Index_UL, uint32_t *pStatus_UL) {
  uint32_t Type_UL = GetBoard()->GetChnType(true, Index_UL);
  if (IsSdiChnType(Type_UL, GetBoard()->GetChnMode(Index_UL)))
    return mSdiKeyerBrdExt_O.DetectChnSts(Rx_i, Index_UL, pStatus_UL);
  if (IsDvChnType(Type_UL))
    return mDvKeyerBrdExt_O.DetectChnSts(Rx_i, Index_UL, pStatus_UL);
  return ZEPERR_NOERROR;
}

uint32_t CKeyerBrdExt::SetPaletteTable(uint32_t FirstEntry_UL, const uint32_t *pEntries_UL, uint32_t Count_UL,
                                       uint32_t ComponentsPerEntry_UL) {
  CKeyerBrd *pKeyer = GetKeyerBrd();
  if (!pKeyer)
    return ZEPERR_INCOHERENTLIBSTATE;
  if (uint32_t Error_UL = GetBoard()->LockBoard())
    return Error_UL;
  // The result is held in a variable so that the lock is released on failure as well as on
  // success.
  uint32_t Error_UL = pKeyer->KEYER_SetPaletteTable(FirstEntry_UL, pEntries_UL, Count_UL, ComponentsPerEntry_UL);
  GetBoard()->UnlockBoard();
  return Error_UL;
}
