// The SDI extension: its slice, its reset, the accessors and the board
// capabilities.

#include "core/Sdi/SdiBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Sdi/BrdSdiStream.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;

// Only keeps the contract pointer. The extension never deletes it, so pSdiBrd has to outlive the
// extension, and the slice pointer stays null until SetSharedInfoPtr runs.
CSdiBrdExt::CSdiBrdExt(CBoard *pBoard, ISdiBrd *pSdiBrd) : CStreamingBrdExt(pBoard), mpSdiBrd_O(pSdiBrd) {}

CSdiBrdExt::~CSdiBrdExt() = default;

// Null covers both refusals: a handle the board does not validate, and a valid board whose
// extension under EXT_ID is absent or is not of this class.
CSdiBrdExt *CSdiBrdExt::ValidateHandle(void *BoardHandle) {
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  return pBoard ? dynamic_cast<CSdiBrdExt *>(pBoard->FindBrdExt(EXT_ID)) : nullptr;
}

// The size has to match the layout SetSharedInfoPtr lays out: the padded SDI slice plus whatever
// the streaming base asks for. Changing one without the other would let the base's part run past
// the space reserved for it.
uint32_t CSdiBrdExt::GetSharedInfoSize() {
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(SDIBRDEXT_SHAREDINFO))) + CStreamingBrdExt::GetSharedInfoSize();
}

// The SDI slice sits at the start and the streaming base's part follows at the padded size. Each
// process maps the same block, so each has to compute the same offsets.
void CSdiBrdExt::SetSharedInfoPtr(unsigned char *pStart) {
  mpSdiBrdExtSharedInfo_X = reinterpret_cast<SDIBRDEXT_SHAREDINFO *>(pStart);
  CStreamingBrdExt::SetSharedInfoPtr(pStart + Get64bitPaddedSize(sizeof(SDIBRDEXT_SHAREDINFO)));
}

// ---- Reset ----------------------------------------------------------------------------------

uint32_t CSdiBrdExt::ResetBrdExt() {
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  // Without a mapped slice nothing is reset, the streaming part included, so SetSharedInfoPtr has
  // to come first.
  if (!pInfo)
    return ZEPERR_NOTINITIALIZED;
  // Board errors are not checked here: the reset brings the slice to a known
  // state whatever the board answers.
  pInfo->HasGenlockCircuitry_B = mpSdiBrd_O->SDI_HasGenlockCircuitry() ? 1 : 0;
  // A query may answer with any non-zero value; the slice keeps a plain 0 or 1.
  pInfo->HasGenlock2Circuitry_B = mpSdiBrd_O->SDI_HasGenlock2Circuitry() ? 1 : 0;
  // Through the setter, as a program sets it: under the board lock (no
  // caller of the reset holds it) and with its entry line.
  for (uint32_t Output_UL = 0; Output_UL < SDIBRDEXT_NB_HDMI_OUTPUTS; ++Output_UL) {
    (Output_UL == 0 ? pInfo->HDMI0Source_E : pInfo->HDMI1Source_E) = 0;
    (Output_UL == 0 ? pInfo->HDMI0Packing_E : pInfo->HDMI1Packing_E) = 0;
    // The stored source and packing are cleared before this call, so the setter starts from zeros
    // and not from what an earlier user of the board left in the slice.
    SetHDMISource(Output_UL, ZEP_HDMISRC_NONE);
  }
  // The oscillator word and the board are written as a pair, so the slice tells the value the
  // board was last asked to use.
  for (uint32_t n = 0; n < SDIBRDEXT_NB_GENLOCK; ++n) {
    pInfo->pVCXOValue_UL[n] = SDIBRDEXT_VCXO_DEFAULT;
    mpSdiBrd_O->SDI_SetVCXO(n, SDIBRDEXT_VCXO_DEFAULT);
  }
  uint32_t DefaultSource_UL = 0, DefaultStd_UL = SDIBRDEXT_AUTOMATIC;
  // Fetched once, ahead of the loop, so that both circuits get the same source and standard. The
  // call cannot refuse here, since both outputs are given.
  GetGenlockDefaultConfig(&DefaultSource_UL, &DefaultStd_UL);
  pInfo->MulticardSyncOutputSrc_E = ZEP_MULTICARD_SYNC_OUTPUT_SOURCE_DISABLED;
  pInfo->MulticardSyncClkDiv_E = SDIBRDEXT_AUTOMATIC;
  pInfo->MulticardSyncVideoStd_E = SDIBRDEXT_AUTOMATIC;
  pInfo->pBlackBurstDetectionEnable_B[0] = 0;
  pInfo->pBlackBurstDetectionEnable_B[1] = 0;
  for (uint32_t n = 0; n < SDIBRDEXT_NB_GENLOCK; ++n) {
    // Source, divisor, standard and offset are only stored by this loop. What it sends to the
    // board is the end of the virtual increment and the oscillator default.
    pInfo->pGnlkSrc_E[n] = DefaultSource_UL;
    pInfo->pClkDiv_E[n] = ZEP_CLOCKDIV_1;
    pInfo->pMvtgVideoStd_E[n] = SDIBRDEXT_NO_VIDEO_STANDARD;
    // Asked first because a board without virtual genlock answers the disable call with "not
    // implemented" by default.
    if (mpSdiBrd_O->SDI_SupportsVirtualGenlock())
      mpSdiBrd_O->SDI_DisableVirtualGnlkIncrement(n);
    pInfo->pGnlkVidStd_E[n] = DefaultStd_UL;
    pInfo->pGnlkOff_UL[n] = 0;
    // The flag follows the default standard: automatic gives 1, while the concrete standard taken
    // under firmware loopback gives 0.
    pInfo->pAutoSetGnlkVidStd_B[n] = DefaultStd_UL == SDIBRDEXT_AUTOMATIC ? 1 : 0;
    pInfo->pIsGenlockDefaultConfig_B[n] = 1;
    pInfo->pVCXOValue_UL[n] = SDIBRDEXT_VCXO_DEFAULT;
    mpSdiBrd_O->SDI_SetVCXO(n, SDIBRDEXT_VCXO_DEFAULT);
    // Zero-initialised because a board without virtual genlock may leave it untouched; the nominal
    // increment stored below is then 0.
    SDI_VIRTUAL_GENLOCK_BOARD_SPECIFIC_PARAMS Params_X{};
    mpSdiBrd_O->SDI_VirtualGenlockGetBoardSpecificParams(&Params_X);
    pInfo->pVirtualGenlockValues_X[n] = {0, Params_X.NominalIncrement_UL};
  }
  for (uint32_t c = 0; c < SDIBRDEXT_NB_PHYSICAL_CHANNELS; ++c) {
    pInfo->pRXIdxVideoStd_E[c] = 0;
    pInfo->pTXIdxVideoStd_E[c] = 0;
  }
  // Comes last because ResetStreamSharedSetup copies a circuit's pClkDiv_E into the stream type's
  // own word, so the circuit words must already hold their defaults when stream types are reset.
  return CStreamingBrdExt::ResetBrdExt();
}

// Puts the words of one stream type back to their defaults. A type beyond the arrays, or a slice
// not yet mapped, returns before the base's share of the setup as well. The flag argument is
// ignored and the base is given 1.
void CSdiBrdExt::ResetStreamSharedSetup(uint32_t Type_UL, int) {
  SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  if (!pInfo || Type_UL >= SDIBRDEXT_NB_STREAM_TYPES)
    return;
  // Coupled types, 4K ones included, start with genlock on; the others start with it off.
  StoreSharedWord(pInfo->pGenlock_B[Type_UL], IsCoupledStream(Type_UL) || Is4KCoupledStream(Type_UL) ? 1 : 0);
  StoreSharedWord(pInfo->pVideoStd_E[Type_UL], ZEP_VIDEOSTD_S274M_1080p_30Hz);
  // Words whose default is 0, named by member pointer so that one loop clears them. A new per-type
  // word with that default needs only an entry here.
  for (TypeArray Cleared : {&SDIBRDEXT_SHAREDINFO::pComputeCrc_B, &SDIBRDEXT_SHAREDINFO::pVBI10Bits_B,
                            &SDIBRDEXT_SHAREDINFO::pNoChromaOnKey_B, &SDIBRDEXT_SHAREDINFO::pVBIParsing_B,
                            &SDIBRDEXT_SHAREDINFO::pTxOffset_UL, &SDIBRDEXT_SHAREDINFO::pRxRecoverFromOutOfRange_B,
                            &SDIBRDEXT_SHAREDINFO::pRxRecoverFromSync_B, &SDIBRDEXT_SHAREDINFO::pRxRecoverFromLineNb_B,
                            &SDIBRDEXT_SHAREDINFO::pTransChara_E, &SDIBRDEXT_SHAREDINFO::pSignalPacking_E,
                            &SDIBRDEXT_SHAREDINFO::pDisableClamping_B, &SDIBRDEXT_SHAREDINFO::pAncHandlingDisabled_B,
                            &SDIBRDEXT_SHAREDINFO::pInterface_E})
    StoreSharedWord((pInfo->*Cleared)[Type_UL], 0);
  // This word, the colorimetry and the SMPTE 352 insertion have defaults other than 0, which is
  // why they are kept out of the list above.
  StoreSharedWord(pInfo->pCheckCrcSwitchingLine_B[Type_UL], 1);
  StoreSharedWord(pInfo->pColorimetry_E[Type_UL], NB_ZEP_SDI_COLORIMETRY);
  StoreSharedWord(pInfo->pSmpte352mInsertion_B[Type_UL], 1);
  uint32_t Circuit_UL = GetGnlkIndex(Type_UL);
  StoreSharedWord(pInfo->pGnlkIdx_UL[Type_UL], Circuit_UL);
  // An index beyond the circuits takes the divisor of circuit 0, so pClkDiv_E is not read past its
  // end.
  pInfo->pVideoClkDiv_E[Type_UL] = pInfo->pClkDiv_E[Circuit_UL < SDIBRDEXT_NB_GENLOCK ? Circuit_UL : 0];
  // Has to follow the store of pVideoStd_E: the configuration hands the board the type's standard,
  // read back through GetVidStd.
  ResetVbiCapturedLineConfig(Type_UL, 1);
  CStreamingBrdExt::ResetStreamSharedSetup(Type_UL, 1);
}

// Clears the capture lines of Count_UL consecutive receivers, starting at the type's own: receiver
// 2 with a count of 4 covers channels 2, 3, 4 and 5. Types that do not receive, or whose receiver
// is not an SDI one, are left alone.
void CSdiBrdExt::ResetVbiCapturedLineConfig(uint32_t Type_UL, uint32_t Count_UL) {
  int Rx_i = GetRxIdx(Type_UL);
  // Stream types of receivers the board does not have (the reset walks
  // every type) have nothing to configure.
  if (Rx_i == -1 || static_cast<uint32_t>(Rx_i) >= GetBoard()->GetNbOfLogicalRx() || !IsSdiChnType(GetBoard()->GetChnType(true, static_cast<uint32_t>(Rx_i)),
                                  GetBoard()->GetChnMode(static_cast<uint32_t>(Rx_i))))
    return;
  uint32_t Std_UL = GetVidStd(Type_UL);
  // The null list with count 0 is the contract's way to clear a channel. The results are dropped,
  // so one channel's error does not keep the next from being cleared.
  for (uint32_t i = 0; i < Count_UL; ++i)
    mpSdiBrd_O->SDI_RxConfigCapturedVbiLines(static_cast<uint32_t>(Rx_i) + i, Std_UL, nullptr, 0);
}

// ---- Accessors ------------------------------------------------------------------------------

uint32_t CSdiBrdExt::TypeWord(TypeArray Array, uint32_t Type_UL, uint32_t Bad_UL) {
  ZEP_HELPER;
  // Checked before the slice pointer, so a bad type is reported even while no slice is mapped. A
  // missing slice gives the same Bad_UL but no message.
  if (Type_UL >= SDIBRDEXT_NB_STREAM_TYPES) {
    ZEP_ERROR("Invalid stream type value (%08xh)", Type_UL);
    return Bad_UL;
  }
  if (!mpSdiBrdExtSharedInfo_X)
    return Bad_UL;
  return LoadSharedWord((mpSdiBrdExtSharedInfo_X->*Array)[Type_UL]);
}

// Gives the stored word unchanged, so a 487-line NTSC setting reads back as such; GetVidStd is the
// reader that adapts it to the packing.
uint32_t CSdiBrdExt::GetVidStdProperty(uint32_t Type_UL) { ZEP_OPERATION; return TypeWord(&SDIBRDEXT_SHAREDINFO::pVideoStd_E, Type_UL); }

// The readers built on another read the word themselves: a refusal names
// the reader called.
uint32_t CSdiBrdExt::GetVidStd(uint32_t Type_UL) {
  ZEP_OPERATION;
  uint32_t Std_UL = TypeWord(&SDIBRDEXT_SHAREDINFO::pVideoStd_E, Type_UL);
  // The packing is read only for the one standard it can change. Any other value, BAD_VALUE
  // included, passes through as it is.
  if (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 && UseNTSC480(Std_UL, GetBufPkg(Type_UL)))
    return ZEP_VIDEOSTD_S259M_NTSC_480;
  return Std_UL;
}

uint32_t CSdiBrdExt::GetGnlk(uint32_t Type_UL) { ZEP_OPERATION; return TypeWord(&SDIBRDEXT_SHAREDINFO::pGenlock_B, Type_UL); }
uint32_t CSdiBrdExt::GetComputeCrc(uint32_t Type_UL) { ZEP_OPERATION; return TypeWord(&SDIBRDEXT_SHAREDINFO::pComputeCrc_B, Type_UL); }
uint32_t CSdiBrdExt::GetVBI10Bits(uint32_t Type_UL) { ZEP_OPERATION; return TypeWord(&SDIBRDEXT_SHAREDINFO::pVBI10Bits_B, Type_UL); }
uint32_t CSdiBrdExt::GetCheckCrcSwitchingLine(uint32_t Type_UL) {
  ZEP_OPERATION;
  return TypeWord(&SDIBRDEXT_SHAREDINFO::pCheckCrcSwitchingLine_B, Type_UL);
}
uint32_t CSdiBrdExt::GetTxOffset(uint32_t Type_UL) { ZEP_OPERATION; return TypeWord(&SDIBRDEXT_SHAREDINFO::pTxOffset_UL, Type_UL); }
uint32_t CSdiBrdExt::GetTransferCharacteristics(uint32_t Type_UL) {
  ZEP_OPERATION;
  return TypeWord(&SDIBRDEXT_SHAREDINFO::pTransChara_E, Type_UL);
}
uint32_t CSdiBrdExt::GetColorimetry(uint32_t Type_UL) { ZEP_OPERATION; return TypeWord(&SDIBRDEXT_SHAREDINFO::pColorimetry_E, Type_UL); }
uint32_t CSdiBrdExt::GetSignalPacking(uint32_t Type_UL) {
  ZEP_OPERATION;
  return TypeWord(&SDIBRDEXT_SHAREDINFO::pSignalPacking_E, Type_UL);
}
uint32_t CSdiBrdExt::GetNoChromaOnKey(uint32_t Type_UL) {
  ZEP_OPERATION;
  return TypeWord(&SDIBRDEXT_SHAREDINFO::pNoChromaOnKey_B, Type_UL);
}
// The stored word itself. GetGnlkIndex gives the circuit that applies, asking the board where the
// selection is fixed.
uint32_t CSdiBrdExt::GetGnlkSelection(uint32_t Type_UL) { ZEP_OPERATION; return TypeWord(&SDIBRDEXT_SHAREDINFO::pGnlkIdx_UL, Type_UL); }
uint32_t CSdiBrdExt::GetInterface(uint32_t Type_UL) { ZEP_OPERATION; return TypeWord(&SDIBRDEXT_SHAREDINFO::pInterface_E, Type_UL); }
uint32_t CSdiBrdExt::GetVBIParsing(uint32_t Type_UL) { ZEP_OPERATION; return TypeWord(&SDIBRDEXT_SHAREDINFO::pVBIParsing_B, Type_UL); }
uint32_t CSdiBrdExt::GetAncHandlingDisabled(uint32_t Type_UL) {
  ZEP_OPERATION;
  return TypeWord(&SDIBRDEXT_SHAREDINFO::pAncHandlingDisabled_B, Type_UL);
}
uint32_t CSdiBrdExt::GetSmpte352mInsertionState(uint32_t Type_UL) {
  ZEP_OPERATION;
  // The bad answer is 0 here: callers testing the state as a flag would take -1 for insertion
  // switched on.
  return TypeWord(&SDIBRDEXT_SHAREDINFO::pSmpte352mInsertion_B, Type_UL, 0);
}

uint32_t CSdiBrdExt::GetMerged4K(uint32_t Type_UL) {
  ZEP_OPERATION;
  uint32_t Interface_UL = TypeWord(&SDIBRDEXT_SHAREDINFO::pInterface_E, Type_UL);
  // BAD_VALUE has to be passed on before the helper sees it; tested as an interface, it would come
  // back as an ordinary 0 or 1.
  return Interface_UL == BAD_VALUE ? BAD_VALUE : (Is4kMergedInterface(Interface_UL) ? 1 : 0);
}

uint32_t CSdiBrdExt::Get3GLevelB(uint32_t Type_UL) {
  ZEP_OPERATION;
  uint32_t Interface_UL = TypeWord(&SDIBRDEXT_SHAREDINFO::pInterface_E, Type_UL);
  return Interface_UL == BAD_VALUE ? BAD_VALUE : (Is3GLevelBInterface(Interface_UL) ? 1 : 0);
}

// Needs a mapped slice too: unlike the readers going through TypeWord, it checks neither the
// pointer nor the type.
uint32_t CSdiBrdExt::GetVideoClkDiv(uint32_t Type_UL) { return mpSdiBrdExtSharedInfo_X->pVideoClkDiv_E[Type_UL]; }

uint32_t CSdiBrdExt::Is2x3GbDsSupported(uint32_t Type_UL) {
  // The two models that cannot carry this interface on their second channel
  // pair.
  constexpr uint32_t MODEL_A = 75, MODEL_B = 76;
  // A bad stream type ends here as well, since GetInterface then gives BAD_VALUE, which is not
  // this interface.
  if (GetInterface(Type_UL) != ZEP_INTERFACE_2X3G_B_DS_425_3)
    return 0;
  uint32_t ChnType_UL = GetChnTypeOfStream(Type_UL);
  uint32_t Model_UL = GetBoard()->GetBoardModelULong();
  // Gives 1 on these two models alone, and there only for channel types other than 8 and 11: model
  // 75 with type 8 gives 0, and so does model 74 with any type.
  return ChnType_UL != 8 && ChnType_UL != 11 && (Model_UL == MODEL_A || Model_UL == MODEL_B) ? 1 : 0;
}

uint32_t CSdiBrdExt::GetGnlkIndex(uint32_t Type_UL) {
  // Where the circuit can be chosen, the stored choice wins and is returned without a range check,
  // so a caller using it as an index checks it, as ResetStreamSharedSetup does.
  if (GetBoard()->SupportsGenlockSelection() && mpSdiBrdExtSharedInfo_X && Type_UL < SDIBRDEXT_NB_STREAM_TYPES)
    return mpSdiBrdExtSharedInfo_X->pGnlkIdx_UL[Type_UL];
  uint32_t Circuit_UL = 0;
  // A board error or an index beyond the circuits falls back to circuit 0, so this path gives a
  // usable index.
  if (mpSdiBrd_O->SDI_GetGenlockIdx(Type_UL, &Circuit_UL) != ZEPERR_NOERROR || Circuit_UL >= SDIBRDEXT_NB_GENLOCK)
    return 0;
  return Circuit_UL;
}

uint32_t CSdiBrdExt::GetGenlockDefaultConfig(uint32_t *pSource_UL, uint32_t *pVideoStd_UL) {
  // Both pointers are checked before either output is written, so a refused call changes nothing.
  if (!pSource_UL || !pVideoStd_UL)
    return ZEPERR_INVALIDPOINTER;
  *pSource_UL = ZEP_GENLOCK_LOCAL;
  *pVideoStd_UL = SDIBRDEXT_AUTOMATIC;
  if (FirmwareLoopbackActive()) {
    SDI_RX_STATUS Status_X;
    mpSdiBrd_O->SDI_RxGetStatus(0, &Status_X);
    *pSource_UL = ZEP_GENLOCK_RX0;
    *pVideoStd_UL = Status_X.VideoStd_E;
  }
  return ZEPERR_NOERROR;
}

// ---- Stream-type hooks ------------------------------------------------------------------------

uint32_t CSdiBrdExt::GetRxStreamUseMsk(uint32_t ProcMode_UL) {
  ZEP_OPERATION;
  // The disjoined modes have no bit in common (video 1, ANC 2, thumbnail 8), while raw and joined
  // take all four bits and so overlap each of them: 1 & 2 is 0, 15 & 8 is 8. Bit value 4 belongs
  // to no disjoined mode.
  switch (ProcMode_UL) {
  case ZEP_SDI_STPROC_RAW:
  case ZEP_SDI_STPROC_JOINED: return 15;
  case ZEP_SDI_STPROC_DISJOINED_VIDEO: return 1;
  case ZEP_SDI_STPROC_DISJOINED_ANC: return 2;
  case ZEP_SDI_STPROC_DISJOINED_THUMBNAIL: return 8;
  default: ZEP_ERROR("Invalid SDI processing mode (%08xh)", ProcMode_UL); return 0;
  }
}

uint32_t CSdiBrdExt::GetNbChnToDestroy(uint32_t Type_UL) {
  // Only the low byte of the link value is kept as the channel count: 0x0104 would give 4.
  return static_cast<uint8_t>(GetNbPhysicalLink(Type_UL, GetInterface(Type_UL)));
}

// Asked at every buffer request of a slot: the packing and the keyer (a
// look-up of the board's keyer extension) are read only for the one
// interface whose answer depends on them.
bool CSdiBrdExt::Is3GOver2HDLinksOfType(uint32_t Type_UL) {
  const uint32_t Interface_UL = GetInterface(Type_UL);
  if (Interface_UL != ZEP_INTERFACE_HD_DUAL)
    return Is3GOver2HDLinks(Interface_UL, 0, 0);
  return Is3GOver2HDLinks(Interface_UL, GetBufPkg(Type_UL), IsKeyerEnabled(Type_UL) ? 1 : 0);
}

uint32_t CSdiBrdExt::MaxNumberOfSubFrame(uint32_t Type_UL, int Adapt_i) {
  uint32_t Mode_UL = GetLowLatencyMode(Type_UL);
  // Without adaptation the count follows from the low-latency mode alone; otherwise the helper is
  // also told whether the picture is split over two HD links.
  if (!Adapt_i)
    return HelperMaxNumberOfSubFrame(Mode_UL);
  return HelperMaxNumberOfSubFrame(Mode_UL, Is3GOver2HDLinksOfType(Type_UL) ? 1 : 0);
}

// Lets the streaming base create SDI streams while handling them as CBrdStream; ownership goes to
// the caller.
std::unique_ptr<CBrdStream> CSdiBrdExt::CreateStream(uint32_t Record_UL, void *pUser) {
  return std::make_unique<CBrdSdiStream>(this, Record_UL, pUser);
}

// ---- Board capabilities ---------------------------------------------------------------------

uint32_t CSdiBrdExt::GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BoardCapability=%08xh - pValue_UL=%16ph", Capability_UL, static_cast<void *>(pValue_UL));
  // The null check sits here so that a refusal is traced on exit like any other result, and
  // AnswerBoardCapability can rely on a valid pointer.
  const uint32_t Result_UL =
      pValue_UL ? AnswerBoardCapability(Capability_UL, pValue_UL) : static_cast<uint32_t>(ZEPERR_INVALIDPOINTER);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Expects a non-null output and writes it only on success. Most answers are the board's query
// value as given, so a supported feature may read as any non-zero value, not just 1.
uint32_t CSdiBrdExt::AnswerBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) {
  ISdiBrd &Brd = *mpSdiBrd_O;
  uint32_t Value_UL = 0;
  switch (Capability_UL) {
  case ZEP_SDI_BOARD_CAP_PROCESSED_AND_RAW_CAPTURE: Value_UL = Brd.SDI_HasSimRawVideo(); break;
  case ZEP_SDI_BOARD_CAP_RX_STATUS_OUT_OF_RANGE: Value_UL = Brd.SDI_SupportsRxStatusOutOfRange(); break;
  case ZEP_SDI_BOARD_CAP_RX_STATUS_CORRUPTED_SYNC: Value_UL = Brd.SDI_SupportsRxStatusCorruptedSync(); break;
  case ZEP_SDI_BOARD_CAP_RX_STATUS_MISSING_SYNC: Value_UL = Brd.SDI_SupportsRxStatusMissingSync(); break;
  case ZEP_SDI_BOARD_CAP_RX_STATUS_PARASITE_SYNC: Value_UL = Brd.SDI_SupportsRxStatusParasiteSync(); break;
  case ZEP_SDI_BOARD_CAP_RX_STATUS_INVALID_LINE_NB: Value_UL = Brd.SDI_SupportsRxStatusInvalidLineNumber(); break;
  case ZEP_SDI_BOARD_CAP_RX_STATUS_CRC_EDF_ERR: Value_UL = Brd.SDI_SupportsRxStatusEXT_CRC_EDH_Error(); break;
  case ZEP_SDI_BOARD_CAP_RX_STATUS_CORRUPTED_ANC: Value_UL = Brd.SDI_SupportsRxStatusCorruptedANC(); break;
  case ZEP_SDI_BOARD_CAP_RX_STATUS_ANC_INTO_SWZ: Value_UL = Brd.SDI_SupportsRxStatusANCIntoSWZ(); break;
  case ZEP_SDI_BOARD_CAP_HDR_SIGNALING: Value_UL = Brd.SDI_SupportsHdrSignaling(); break;
  case ZEP_SDI_BOARD_CAP_RX_RECOVERING_OUT_OF_RANGE: Value_UL = Brd.SDI_SupportsRxRecoveringOutOfRange(); break;
  case ZEP_SDI_BOARD_CAP_RX_RECOVERING_SYNC: Value_UL = Brd.SDI_SupportsRxRecoveringSync(); break;
  case ZEP_SDI_BOARD_CAP_RX_RECOVERING_LINE_NB: Value_UL = Brd.SDI_SupportsRxRecoveringLineNb(); break;
  case ZEP_SDI_BOARD_CAP_GENLOCK_LOCAL_ADJUSTABLE: Value_UL = Brd.SDI_SupportsVirtualGenlock(); break;
  case ZEP_SDI_BOARD_CAP_COUPLED_STREAMS: {
    // The read's status is not checked: a failed read answers 0.
    CSkelDrvIF *pDrvIF = GetBoard()->GetDrvIF(CBoard::STREAM_TYPE_NONE);
    // With no driver interface the value stays at its initial 0, and the call still succeeds.
    if (pDrvIF)
      pDrvIF->DriverProperty_GetValue(DRVPROP_SDI_CAPABILITY, &Value_UL);
    break;
  }
  case ZEP_SDI_BOARD_CAP_BLACKBURST_OUTPUT: Value_UL = Brd.SDI_SupportsBlackbustOutput(); break;
  case ZEP_SDI_BOARD_CAP_BLACKBURST_FORMAT_DETECTION:
    // One input with detection is enough; input 1 is asked only when input 0 has none.
    Value_UL = Brd.SDI_SupportsBlackburstFormatDetection(0) || Brd.SDI_SupportsBlackburstFormatDetection(1) ? 1 : 0;
    break;
  case ZEP_SDI_BOARD_CAP_ALL_ANC_PLAYLISTS: Value_UL = Brd.SDI_SupportsSecondaryANCPlaylists(); break;
  case ZEP_SDI_BOARD_CAP_SIMULTANEOUS_EU_US_TRANSMISSION: Value_UL = Brd.SDI_TXSupportsUsEuClockMixing(); break;
  // Leaves the caller's value untouched, so an unknown capability can be told from one the board
  // lacks, which succeeds with 0.
  default: return ZEPERR_NOTIMPLEMENTED;
  }
  *pValue_UL = Value_UL;
  return ZEPERR_NOERROR;
}
