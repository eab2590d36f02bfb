/*
 * Routes the inputs and outputs of the QuarlG board's keyers, sets their key processing, and
 * starts, resets and times them. The routing, priority, fallback and key inversion setters check
 * their arguments, change their own bits of a word kept in the caller's shared info, and hand the
 * whole word to KEYER_SetKeyerParam, so settings sharing a word survive each other. Keyer enable
 * and VPID insertion go through the driver's shadow registers, while the key compressor and
 * palette are written directly to registers. On start, the stored configuration is applied again
 * before the genlock offset, because the offset must account for the running keyer.
 */
#include "core/Boards/QuarlG/QuarlGKeyerBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Boards/QuarlG/QuarlGSdiBoard.h"
#include "core/Components/IGenlockComponent.h"
#include "core/Sdi/ISdiBrd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"

// Every line of the keyer companion, its traces too, names the companion's
// source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "QuarlGKeyerBoard"

using namespace CQuarlGDrvIF_NS;

namespace {

constexpr uint32_t BAR1 = 1;
// Serves two purposes: a caller passes it as keyer index to probe without a keyer, and the K input
// check uses it for a source that belongs to no keyer.
constexpr uint32_t NO_KEYER = 0xFFFFFFFF;
// Bounds every index into the output selection words, including the keyer index of
// KEYER_SetInputFallback. KEYER_SetTxANCOutputPriority also uses it as "no TX matches", since no
// accepted index can equal it.
constexpr uint32_t NB_TX = 4;
// Value of the TX command's mode field for which FollowVpid turns VPID insertion off; any other
// mode turns it on.
constexpr uint32_t SD_MODE_CODE = 1;

// Bits of the shared words.
constexpr uint32_t BLEND_A_LIVE = 0x4, BLEND_B_LIVE = 0x8;
// Layout of one output selection word: video code in bits 0-1, ANC code in bits 2-3, ANC priority
// in bit 4, input fallback in bit 5. Keyer video (3) with receiver ANC (1) gives 3 | 1 << 2 = 0x7.
constexpr uint32_t SEL_VIDEO = 0x3, SEL_ANC_SHIFT = 2, SEL_ANC = 0x3u << SEL_ANC_SHIFT;
constexpr uint32_t SEL_ANC_PRIORITY = 0x10, SEL_INPUT_FALLBACK = 0x20;
constexpr uint32_t K_INVERT = 0x800;

// Keyer input sources 0 to 11: the keyer each belongs to, and whether it
// is a live signal (an RX, direct or processed) or a host stream.
struct INPUT_SOURCE {
  uint32_t Keyer_UL;
  bool Live_B;
};
// The source value is the index, so the order is part of the interface: an entry inserted in the
// middle would shift every source after it. Entry 4, for instance, is a live signal that only
// keyer 2 accepts.
constexpr INPUT_SOURCE INPUT_SOURCES[] = {{0, true}, {1, true},  {0, false}, {1, false}, {2, true}, {3, true},
                                          {2, false}, {3, false}, {0, true},  {1, true},  {2, true}, {3, true}};

// Keyer output sources 0 to 16: the video and ANC codes of the selection
// word (REFUSED where the source cannot feed that data type) and the TX the
// source requires (ANY_TX for none).
constexpr uint32_t REFUSED = 0xFF, ANY_TX = 0xFF;
// An accepted code must fit in two bits, as it is merged into a two-bit field without further
// masking; REFUSED must therefore be caught before the merge.
struct OUTPUT_SOURCE {
  uint32_t Video_UL, Anc_UL, Tx_UL;
};
// Indexed by source value, like INPUT_SOURCES. The keyer entry has video code 3 but no ANC code,
// so a TX showing the keyer must take its ANC from another source.
constexpr OUTPUT_SOURCE OUTPUT_SOURCES[] = {
    {2, 2, ANY_TX},             // test pattern
    {1, 1, 0},                  // RX0
    {1, 1, 1},                  // RX1
    {0, 0, 0},                  // TX0 fill
    {0, 0, 1},                  // TX1 fill
    {REFUSED, REFUSED, ANY_TX}, // TX0 key
    {3, REFUSED, ANY_TX},       // keyer
    {REFUSED, REFUSED, ANY_TX}, // TX0 4:4:4:4 key
    {1, 1, 2},                  // RX2
    {1, 1, 3},                  // RX3
    {0, 0, 2},                  // TX2 fill
    {0, 0, 3},                  // TX3 fill
    {REFUSED, REFUSED, ANY_TX}, // TX2 key
    {1, 1, 0},                  // RX0 processed
    {1, 1, 1},                  // RX1 processed
    {1, 1, 2},                  // RX2 processed
    {1, 1, 3},                  // RX3 processed
};
constexpr uint32_t NB_OUTPUT_SOURCES = sizeof(OUTPUT_SOURCES) / sizeof(OUTPUT_SOURCES[0]);

// Samples through the keyer itself; the receive and transmit paths around
// it are the SDI companion's.
constexpr uint32_t KEYER_DELAY = 13;

// Only these models route their keyers; the second keyer comes with the
// models that also have HDMI.
bool RoutesKeyers(uint32_t Model_UL) {
  // The two routing lists are built only for these models; with any other model, including the 0
  // that Model() gives without a driver, they come back empty.
  return Model_UL == 90 || Model_UL == 91 || Model_UL == 92 || Model_UL == 96 || Model_UL == 103;
}
// Must stay a subset of RoutesKeyers: the list builders test that one first and return early, so a
// model named only here would get no entries at all.
bool RoutesSecondKeyer(uint32_t Model_UL) { return Model_UL == 96 || Model_UL == 103; }

// A register the model's map lacks reads BAR 0 offset 0: no handle then,
// so nothing is written there.
_MM32_REGISTER *Mapped(CQuarlGDrvIF &DrvIF_X, uint32_t Bar_UL, uint32_t Offset_UL, const char *pName_c) {
  if (Bar_UL == 0 && Offset_UL == 0)
    return nullptr;
  return DrvIF_X.Register_Factory_Dbg(Bar_UL, Offset_UL, pName_c);
}
// A macro because the register name is needed both as a token for the map lookups and as text. The
// text handed to the driver includes the quotation marks. The result can be null, so test it
// before writing.
#define QUARLG_KEYER_REGISTER(DrvIF, Model, Name)                                                                      \
  Mapped((DrvIF), QUARLG_BAR(Model, Name), QUARLG_OFFSET(Model, Name), "\"" #Name "\"")

} // namespace

// Answers true when the caller must give up, after reporting the error under the caller's name;
// callers then only have to choose their result code.
bool CQuarlGKeyerBoard::NoKeyerHere(const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  if (KEYER_HasKeyer())
    return false;
  ZEP_ERROR_AS("QuarlGKeyerBoard", "This board has no keyer feature!");
  return true;
}

// Null until a board is attached or while that board has no driver interface, so each user has to
// test it before dereferencing.
CQuarlGDrvIF *CQuarlGKeyerBoard::DrvIF() const { return mpBoard_X ? mpBoard_X->GetQuarlGDrvIF() : nullptr; }
uint32_t CQuarlGKeyerBoard::Model() const { return DrvIF() ? DrvIF()->Model() : 0; }

uint32_t CQuarlGKeyerBoard::KEYER_NumberOfKeyer() { return DrvIF() ? DrvIF()->GetBoardInfo().Info351_UL : 0; }

CSkelDrvIF *CQuarlGKeyerBoard::KEYER_GetStreamDrvIF() { return DrvIF(); }

// Keyer 0 uses the register from the model's map, which may be absent and give null; every other
// index gets the one fixed register on BAR 1.
_MM32_REGISTER *CQuarlGKeyerBoard::KEYER_GetPPParamA(uint32_t Keyer_UL) {
  CQuarlGDrvIF *p = DrvIF();
  if (!p)
    return nullptr;
  return Keyer_UL == 0 ? QUARLG_KEYER_REGISTER(*p, Model(), SDI_VIDEO_PROCESS_KEYER_PARAM_ADDR)
                       : p->Register_Factory(BAR1, REG_PARAM_A_OTHER);
}

// Must choose between the two keyers exactly as KEYER_GetPPParamA does, or the two halves of a
// parameter access would reach different keyers.
_MM32_REGISTER *CQuarlGKeyerBoard::KEYER_GetPPParamD(uint32_t Keyer_UL) {
  CQuarlGDrvIF *p = DrvIF();
  if (!p)
    return nullptr;
  return Keyer_UL == 0 ? QUARLG_KEYER_REGISTER(*p, Model(), SDI_VIDEO_PROCESS_KEYER_PARAM_DATA)
                       : p->Register_Factory(BAR1, REG_PARAM_D_OTHER);
}

// ---- Routing ----------------------------------------------------------------------------------

std::vector<KeyerInputCombination> CQuarlGKeyerBoard::KEYER_GetInputSrcCombinationAvailable() {
  std::vector<KeyerInputCombination> List;
  const uint32_t Model_UL = Model();
  if (!RoutesKeyers(Model_UL))
    return List;
  // The last member is the keyer index. A and B each accept the receiver, its processed form or
  // the host stream, while K accepts the host stream alone. KEYER_SetKeyerInputSrc does not
  // consult this list; it checks against INPUT_SOURCES.
  List = {{KEYER_INPUT_A, ZEP_KINPUT_RX0, 0}, {KEYER_INPUT_A, ZEP_KINPUT_TX0, 0},
          {KEYER_INPUT_B, ZEP_KINPUT_RX0, 0}, {KEYER_INPUT_B, ZEP_KINPUT_TX0, 0},
          {KEYER_INPUT_K, ZEP_KINPUT_TX0, 0}, {KEYER_INPUT_A, ZEP_KINPUT_RX0_HW_PROCESS, 0},
          {KEYER_INPUT_B, ZEP_KINPUT_RX0_HW_PROCESS, 0}};
  if (RoutesSecondKeyer(Model_UL))
    List.insert(List.end(), {{KEYER_INPUT_A, ZEP_KINPUT_RX1, 1},
                             {KEYER_INPUT_A, ZEP_KINPUT_TX1, 1},
                             {KEYER_INPUT_B, ZEP_KINPUT_RX1, 1},
                             {KEYER_INPUT_B, ZEP_KINPUT_TX1, 1},
                             {KEYER_INPUT_K, ZEP_KINPUT_TX1, 1},
                             {KEYER_INPUT_A, ZEP_KINPUT_RX1_HW_PROCESS, 1},
                             {KEYER_INPUT_B, ZEP_KINPUT_RX1_HW_PROCESS, 1}});
  return List;
}

std::vector<KeyerOutputMux> CQuarlGKeyerBoard::KEYER_GetTxOutputMuxAvailable() {
  std::vector<KeyerOutputMux> List;
  const uint32_t Model_UL = Model();
  if (!RoutesKeyers(Model_UL))
    return List;
  // The keyer is offered for video only, in line with its REFUSED ANC code in OUTPUT_SOURCES. The
  // first member is the TX index, and each RX or fill source listed belongs to that same TX.
  List = {{0, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_RX0},    {0, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TEST},
          {0, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TX0_FILL}, {0, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_KEYER},
          {0, TX_OUTPUT_MUX_ANC, ZEP_KOUTPUT_RX0},      {0, TX_OUTPUT_MUX_ANC, ZEP_KOUTPUT_TEST},
          {0, TX_OUTPUT_MUX_ANC, ZEP_KOUTPUT_TX0_FILL}, {0, TX_OUTPUT_MUX_ANC, ZEP_KOUTPUT_RX0_HW_PROCESS}};
  if (RoutesSecondKeyer(Model_UL))
    List.insert(List.end(), {{1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_RX1},
                             {1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TEST},
                             {1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TX1_FILL},
                             {1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_KEYER}});
  return List;
}

uint32_t CQuarlGKeyerBoard::KEYER_SetKeyerInputSrc(KEYERBRDEXT_SHAREDINFO &Info_X,
                                                   const KeyerInputCombination &Input_X) {
  ZEP_OPERATION;
  DBG_ENTER("Input_E=%d - InputSrc_E=%d - KeyerIdx_UL=%d", static_cast<int>(Input_X.Input_E),
            static_cast<int>(Input_X.Source_E), static_cast<int>(Input_X.Keyer_UL));
  // Carried to the end rather than returned at once, so that every path passes the exit trace.
  uint32_t Result_UL = ZEPERR_NOERROR;
  const uint32_t Source_UL = Input_X.Source_E, Keyer_UL = Input_X.Keyer_UL;
  if (NoKeyerHere()) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else if (Input_X.Input_E == KEYER_INPUT_A || Input_X.Input_E == KEYER_INPUT_B) {
    // This bound must come first, since the next branch indexes the table with the source value.
    if (Source_UL >= sizeof(INPUT_SOURCES) / sizeof(INPUT_SOURCES[0])) {
      // A probe for no keyer at all is not a fault.
      ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid input source value (%08xh)", Source_UL);
      Result_UL = Keyer_UL == NO_KEYER ? ZEPERR_NOERROR : ZEPERR_BADARG;
    } else if (INPUT_SOURCES[Source_UL].Keyer_UL != Keyer_UL) {
      // The comparison also bounds the keyer index: the table names keyers 0 to 3 only, so a
      // larger index never reaches the blending words below.
      ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid input source value (%08xh)", Source_UL);
      Result_UL = ZEPERR_BADARG;
    } else {
      const uint32_t Bit_UL = Input_X.Input_E == KEYER_INPUT_A ? BLEND_A_LIVE : BLEND_B_LIVE;
      // A reference, so the stored word changes together with what is sent. Other bits of the
      // blending mode are kept.
      uint32_t &Word_UL = Info_X.BlendingModeVal_UL[Keyer_UL];
      // Live sets the input's bit, a host stream clears it. From 0x4 (A live), making B live gives
      // 0xC; moving A to its host stream then gives 0x8.
      Word_UL = INPUT_SOURCES[Source_UL].Live_B ? (Word_UL | Bit_UL) : (Word_UL & ~Bit_UL);
      KEYER_SetKeyerParam(PARAM_BLENDING_MODE, Word_UL, Keyer_UL);
    }
  } else if (Input_X.Input_E == KEYER_INPUT_K) {
    // The key always comes from the keyer's own host stream; nothing to write.
    uint32_t Found_UL = NO_KEYER;
    switch (Source_UL) {
    case ZEP_KINPUT_TX0: Found_UL = 0; break;
    case ZEP_KINPUT_TX1: Found_UL = 1; break;
    case ZEP_KINPUT_TX2: Found_UL = 2; break;
    case ZEP_KINPUT_TX3: Found_UL = 3; break;
    default: ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid input source value (%08xh)", Source_UL); break;
    }
    // An unknown source leaves NO_KEYER here, which differs from any real keyer index and is
    // refused. A probe with NO_KEYER matches it and succeeds, as it does for inputs A and B.
    if (Found_UL != Keyer_UL) {
      ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid input source value (%08xh)", Source_UL);
      Result_UL = ZEPERR_BADARG;
    }
  } else {
    // An input other than A, B and K is refused, as the keyer extension and
    // the other keyer boards refuse it: reporting it and answering success
    // would tell the caller a setting was taken that was not.
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid input value (%08xh)", Input_X.Input_E);
    Result_UL = ZEPERR_BADARG;
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Turns VPID insertion on for a TX unless its standard is SD, called after each change of ANC
// source. Tx_UL is added to the first TX command's shadow index, so the caller must have checked
// it against NB_TX.
void CQuarlGKeyerBoard::FollowVpid(uint32_t Tx_UL, uint32_t Source_E) {
  CQuarlGDrvIF *p = DrvIF();
  // A driver interface can only come from an attached board, so past this test mpBoard_X is used
  // without another one.
  if (!p)
    return;
  bool Insert_B = false;
  if (Source_E == ZEP_KOUTPUT_TEST) {
    // The test pattern runs the master timing of genlock 0; a board without
    // that component has none to tell, and the insertion stays as it is.
    IGenlockComponent *pGenlock = mpBoard_X->GetComponent<IGenlockComponent>(0);
    if (!pGenlock)
      return;
    Insert_B = SDI_GetVidStdCharacteristics(pGenlock->GetMtgVideoStd(), 0)->SampleRate_E != SDI_SAMPLE_RATE_SD;
  } else {
    // A command word the driver does not give tells nothing of the TX's
    // standard: the insertion stays as it is.
    uint32_t Cmd_UL = 0;
    // The mode is read at the moment of the call. This method does not follow a later change of
    // standard, so the insertion reflects the TX command as it stood when the ANC source was
    // chosen.
    if (p->ShadowReg32_Get(SHADOW_TX_CMD_0 + Tx_UL, &Cmd_UL) != SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      return;
    Insert_B = QUARLG_GET_FIELD(Model(), SDI_TX_CMD_MODE, Cmd_UL) != SD_MODE_CODE;
  }
  // Only this bit is set or cleared, because the command word also carries the mode and, for TX 0,
  // the enable bit of the keyer.
  const uint32_t Mask_UL = QUARLG_MASK(Model(), SDI_TX_CMD_INSERT_VPID);
  if (Insert_B)
    p->ShadowReg32_SetBit(SHADOW_TX_CMD_0 + Tx_UL, Mask_UL, nullptr);
  else
    p->ShadowReg32_ClrBit(SHADOW_TX_CMD_0 + Tx_UL, Mask_UL, nullptr);
}

uint32_t CQuarlGKeyerBoard::KEYER_SetTxOutputMux(KEYERBRDEXT_SHAREDINFO &Info_X,
                                                 const KeyerSetTxOutputMuxParamsIn &Param_X) {
  ZEP_OPERATION;
  const KeyerOutputMux &M_X = Param_X.Mux_X;
  DBG_ENTER("PhyTxIdx_i=%d - DataType_E=%d - OutputSrc_E=%d", static_cast<int>(M_X.Tx_UL),
            static_cast<int>(M_X.DataType_E), static_cast<int>(M_X.Source_E));
  uint32_t Result_UL = ZEPERR_NOERROR;
  // Anything that is not the video type is handled as ANC, so a new data type would land in the
  // ANC field.
  const bool Anc_B = M_X.DataType_E != TX_OUTPUT_MUX_VIDEO;
  const OUTPUT_SOURCE *pSource_X = M_X.Source_E < NB_OUTPUT_SOURCES ? &OUTPUT_SOURCES[M_X.Source_E] : nullptr;
  // A source past the table has no entry and becomes REFUSED. The refusal test below checks this
  // code before it looks at the entry's TX, which keeps it from following a null pointer.
  const uint32_t Code_UL = pSource_X ? (Anc_B ? pSource_X->Anc_UL : pSource_X->Video_UL) : REFUSED;
  if (NoKeyerHere()) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else if (M_X.Tx_UL >= NB_TX) {
    // The slice has four selection words.
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid TX index (%d)", static_cast<int>(M_X.Tx_UL));
    Result_UL = ZEPERR_BADARG;
  } else if (Code_UL == REFUSED || (pSource_X->Tx_UL != ANY_TX && pSource_X->Tx_UL != M_X.Tx_UL)) {
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid output source value (%08xh)", M_X.Source_E);
    Result_UL = ZEPERR_BADARG;
  } else {
    uint32_t &Word_UL = Info_X.OutputSelectionVal_UL[M_X.Tx_UL];
    // Clears the field, then inserts the code, leaving the other field and the priority and
    // fallback bits alone. With the word at 0x07, ANC from the test pattern (2) gives 0x03 | 0x08
    // = 0x0B; video from a receiver (1) then gives 0x09.
    Word_UL = Anc_B ? (Word_UL & ~SEL_ANC) | (Code_UL << SEL_ANC_SHIFT) : (Word_UL & ~SEL_VIDEO) | Code_UL;
    KEYER_SetKeyerParam(PARAM_OUTPUT_SELECTION, Word_UL, M_X.Tx_UL);
    // VPID insertion depends on where the ANC comes from, so a change of video source leaves it
    // untouched.
    if (Anc_B)
      FollowVpid(M_X.Tx_UL, M_X.Source_E);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CQuarlGKeyerBoard::KEYER_SetTxANCOutputPriority(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Tx_UL,
                                                         uint32_t Priority_E) {
  ZEP_OPERATION;
  DBG_ENTER("PhyTxIdx_UL=%d - Priority_E=%d", static_cast<int>(Tx_UL), static_cast<int>(Priority_E));
  uint32_t Result_UL = ZEPERR_NOERROR;
  // Starts at a value no valid TX has: a priority outside the switch can then never equal Tx_UL,
  // which is below NB_TX by the time the two are compared.
  uint32_t Required_UL = NB_TX;
  switch (Priority_E) {
  case ZEP_ANCOVERRIDE_PRIORITY_ON_TX0: Required_UL = 0; break;
  case ZEP_ANCOVERRIDE_PRIORITY_ON_TX1: Required_UL = 1; break;
  case ZEP_ANCOVERRIDE_PRIORITY_ON_TX2: Required_UL = 2; break;
  case ZEP_ANCOVERRIDE_PRIORITY_ON_TX3: Required_UL = 3; break;
  default: break;
  }
  // The missing keyer is answered here with a bad argument, unlike the incoherent state the other
  // setters return, so callers cannot use one code for both.
  if (!KEYER_HasKeyer()) {
    ZEP_ERROR_AS("QuarlGKeyerBoard", "This property is not available on this board");
    Result_UL = ZEPERR_BADARG;
  } else if (Tx_UL >= NB_TX) {
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid TX index (%d)", static_cast<int>(Tx_UL));
    Result_UL = ZEPERR_BADARG;
  } else if (Priority_E == ZEP_ANCOVERRIDE_STATICMODE || Required_UL == Tx_UL) {
    uint32_t &Word_UL = Info_X.OutputSelectionVal_UL[Tx_UL];
    // Each TX has its own word, so the same bit serves all four; the TX named by the priority
    // value is only checked, not stored. Static mode clears the bit and is accepted for any TX.
    Word_UL = Priority_E == ZEP_ANCOVERRIDE_STATICMODE ? Word_UL & ~SEL_ANC_PRIORITY : Word_UL | SEL_ANC_PRIORITY;
    KEYER_SetKeyerParam(PARAM_OUTPUT_SELECTION, Word_UL, Tx_UL);
  } else {
    // A priority for one TX given to another names the TX; one the board
    // cannot give names itself.
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid ANC output priority value (%08xh)", Required_UL < NB_TX ? Tx_UL : Priority_E);
    Result_UL = ZEPERR_BADARG;
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CQuarlGKeyerBoard::KEYER_SetInputFallback(KEYERBRDEXT_SHAREDINFO &Info_X, int Enable_i, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  // Depends on fallback support rather than on the mere presence of a keyer, so a board may have
  // keyers and still be refused here.
  if (!KEYER_SupportInputFallback()) {
    ZEP_ERROR_AS("QuarlGKeyerBoard", "This board has no keyer feature!");
    return ZEPERR_INCOHERENTLIBSTATE;
  }
  if (Keyer_UL >= NB_TX) {
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid keyer index (%d)", static_cast<int>(Keyer_UL));
    return ZEPERR_BADARG;
  }
  // The fallback of keyer n lives in the selection word of TX n, shared with the source codes and
  // the ANC priority; rewriting the word from scratch would lose them.
  uint32_t &Word_UL = Info_X.OutputSelectionVal_UL[Keyer_UL];
  Word_UL = Enable_i ? Word_UL | SEL_INPUT_FALLBACK : Word_UL & ~SEL_INPUT_FALLBACK;
  KEYER_SetKeyerParam(PARAM_OUTPUT_SELECTION, Word_UL, Keyer_UL);
  return ZEPERR_NOERROR;
}

// ---- Mix --------------------------------------------------------------------------------------

uint32_t CQuarlGKeyerBoard::KEYER_SetInvertKey(KEYERBRDEXT_SHAREDINFO &Info_X, int Invert_i, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Invert_B=%d - KeyerIdx_UL=%d", Invert_i, static_cast<int>(Keyer_UL));
  uint32_t Result_UL = ZEPERR_NOERROR;
  if (NoKeyerHere()) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else if (Keyer_UL >= KEYER_NB_MODULES) {
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid keyer index (%d)", static_cast<int>(Keyer_UL));
    Result_UL = ZEPERR_BADARG;
  } else {
    uint32_t &Word_UL = Info_X.KProcessing_UL[Keyer_UL];
    // Touches the inversion bit alone, so the rest of the key processing word stays: 0x005 becomes
    // 0x805 when inverted and returns to 0x005 afterwards.
    Word_UL = Invert_i ? Word_UL | K_INVERT : Word_UL & ~K_INVERT;
    KEYER_SetKeyerParam(PARAM_K_PROCESSING, Word_UL, Keyer_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Takes no shared info, so the setting is sent but not recorded by this method. Black_i is passed
// on as given, not reduced to 0 or 1.
uint32_t CQuarlGKeyerBoard::KEYER_SetRxBlack(uint32_t Rx_UL, int Black_i) {
  ZEP_OPERATION;
  DBG_ENTER("RxIdx_UL=%d - Black_B=%d", static_cast<int>(Rx_UL), Black_i);
  uint32_t Result_UL = ZEPERR_NOERROR;
  if (NoKeyerHere())
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  else
    KEYER_SetKeyerParam(PARAM_RX_BLACK, static_cast<uint32_t>(Black_i), Rx_UL);
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CQuarlGKeyerBoard::KEYER_EnableKeyShrink(int Enable_i, uint32_t Min_UL, uint32_t Max_UL, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Enable_B=%d - Min_UL=%d - Max_UL=%d - KeyerIdx_UL=%d", Enable_i, static_cast<int>(Min_UL),
            static_cast<int>(Max_UL), static_cast<int>(Keyer_UL));
  uint32_t Result_UL = ZEPERR_NOERROR;
  if (NoKeyerHere()) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else if (Enable_i && Min_UL == Max_UL) {
    // An empty key range has no slope.
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid alpha clip min value (%d) vs. max value (%d)", static_cast<int>(Min_UL),
              static_cast<int>(Max_UL));
    Result_UL = ZEPERR_BADARG;
  } else if (Enable_i) {
    // The slope of the range, single precision as the hardware expects it.
    const float Slope_f = 1048576.0f / static_cast<float>(Max_UL - Min_UL);
    KEYER_SetKeyerParam(PARAM_MIN_CLIP, Min_UL, Keyer_UL);
    KEYER_SetKeyerParam(PARAM_MAX_CLIP, Max_UL, Keyer_UL);
    // Adding one half before the truncating cast rounds to the nearest integer: 1048.576 becomes
    // 1049, where truncation alone would give 1048.
    KEYER_SetKeyerParam(PARAM_ONE_OVER_CLIP, static_cast<uint32_t>(static_cast<double>(Slope_f) + 0.5), Keyer_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// Loads the compressor word of keyer 0 or 1. A maximum key of 0 is refused only when enabling;
// when disabling, the maximum is ignored and the register is set to 0.
uint32_t CQuarlGKeyerBoard::KEYER_EnableKcompressor(int Enable_i, uint32_t MaxKey_UL, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Enable_B=%d - MaxKey_UL=%d - KeyerIdx_UL=%d", Enable_i, static_cast<int>(MaxKey_UL),
            static_cast<int>(Keyer_UL));
  uint32_t Result_UL = ZEPERR_NOERROR;
  CQuarlGDrvIF *p = DrvIF();
  if (NoKeyerHere()) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else if (Keyer_UL > 1) {
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid keyer index (%d)", static_cast<int>(Keyer_UL));
    Result_UL = ZEPERR_BADARG;
  } else if (Enable_i && MaxKey_UL == 0) {
    ZEP_ERROR_AS("QuarlGKeyerBoard", "Invalid maximum key value (%d)", static_cast<int>(MaxKey_UL));
    Result_UL = ZEPERR_BADARG;
  } else if (p) {
    const uint32_t Value_UL = Enable_i ? KcompressorWord(MaxKey_UL) : 0;
    // Keyer 0's register depends on the model's map and may be missing; the write is then skipped
    // and the call still succeeds.
    _MM32_REGISTER *pComp = Keyer_UL == 0 ? QUARLG_KEYER_REGISTER(*p, Model(), SDI_TX_KEY_COMP)
                                          : p->Register_Factory(BAR1, REG_KEY_COMP_1);
    if (pComp)
      *pComp = Value_UL;
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

// ---- Running, reset and timing ------------------------------------------------------------------

uint32_t CQuarlGKeyerBoard::KEYER_SetKeyerRunning(int Running_i, uint32_t Keyer_UL, uint32_t Tx_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Enable_B=%d - KeyerIdx_UL=%d - TxIdx_UL=%d", Running_i, static_cast<int>(Keyer_UL),
            static_cast<int>(Tx_UL));
  uint32_t Result_UL = ZEPERR_NOERROR;
  CQuarlGDrvIF *p = DrvIF();
  if (NoKeyerHere()) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else if (p) {
    // Keyer 1 has a shadow word of its own, while any other index uses the command word of TX 0.
    // Tx_UL plays no part in the choice and only appears in the trace.
    const uint32_t Shadow_UL = Keyer_UL == 1 ? SHADOW_KEYER_1 : SHADOW_TX_CMD_0;
    const uint32_t Mask_UL = QUARLG_MASK(Model(), SDI_TX_CMD_KEYER_ENABLE);
    // Setting or clearing one bit matters here, as the TX 0 command word also holds the mode and
    // VPID bits that FollowVpid relies on.
    if (Running_i)
      p->ShadowReg32_SetBit(Shadow_UL, Mask_UL, nullptr);
    else
      p->ShadowReg32_ClrBit(Shadow_UL, Mask_UL, nullptr);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CQuarlGKeyerBoard::KEYER_OnKeyerStartRunning(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Keyer_UL,
                                                      uint32_t Tx_UL) {
  ZEP_OPERATION;
  DBG_ENTER("KeyerIdx_UL=%d - TxIdx_UL=%d", static_cast<int>(Keyer_UL), static_cast<int>(Tx_UL));
  KEYER_ApplyKeyerConfig(Info_X, Keyer_UL);
  // The index guards the read of pInputFallback_B. The setter's result is not used, so a board
  // without fallback support still goes on with the start.
  if (Keyer_UL < KEYER_NB_MODULES)
    KEYER_SetInputFallback(Info_X, static_cast<int>(Info_X.pInputFallback_B[Keyer_UL]), Keyer_UL);
  KEYER_ApplyKeyerRxConfig(Info_X, Keyer_UL);
  KEYER_ApplyKeyerTxConfig(Info_X, Tx_UL);
  // The running keyer's latency moves the output: the last genlock offset
  // is set again. A keyer board without SDI channels has no genlock to move.
  ISdiBrd *pSdi = mpBoard_X ? mpBoard_X->GetSdiBrd() : nullptr;
  // Both pointers need an attached board, and the genlock step is skipped if either is missing;
  // the start still reports success.
  QUARLGBOARD_SHAREDINFO *pShared_X = mpBoard_X ? mpBoard_X->GetPlatformSharedInfo() : nullptr;
  if (pSdi && pShared_X) {
    uint32_t Genlock_UL = 0;
    pSdi->SDI_GetGenlockIdx(GetTxStreamType(static_cast<int>(Tx_UL)), &Genlock_UL);
    pSdi->SDI_SetGnlkOff(pShared_X->GenlockOffset_UL[0], Genlock_UL);
  }
  DBG_EXIT("Return_E=%08xh", static_cast<uint32_t>(ZEPERR_NOERROR));
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGKeyerBoard::KEYER_KeyerReset(KEYERBRDEXT_SHAREDINFO &Info_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  // Default routing by index: host stream on A, receiver on B, keyer on the video output. ANC
  // defaults to the receiver of the same number because the keyer has no ANC code, and
  // OUTPUT_SOURCES accepts each receiver only on its own TX.
  static const uint32_t INPUT_A[] = {ZEP_KINPUT_TX0, ZEP_KINPUT_TX1, ZEP_KINPUT_TX2, ZEP_KINPUT_TX3};
  static const uint32_t INPUT_B[] = {ZEP_KINPUT_RX0, ZEP_KINPUT_RX1, ZEP_KINPUT_RX2, ZEP_KINPUT_RX3};
  static const uint32_t VIDEO_OUT[] = {ZEP_KOUTPUT_KEYER, ZEP_KOUTPUT_KEYER, ZEP_KOUTPUT_KEYER, ZEP_KOUTPUT_KEYER};
  static const uint32_t ANC_OUT[] = {ZEP_KOUTPUT_RX0, ZEP_KOUTPUT_RX1, ZEP_KOUTPUT_RX2, ZEP_KOUTPUT_RX3};
  // INPUT_A goes in twice, as the first and the third table, so editing it changes both defaults.
  // The tables must stay in this order, since all five have the same type and the compiler would
  // not notice a swap.
  Info_X.ResetAll(INPUT_A, INPUT_B, INPUT_A, VIDEO_OUT, ANC_OUT);
  DBG_EXIT("Return_E=%08xh", static_cast<uint32_t>(ZEPERR_NOERROR));
  return ZEPERR_NOERROR;
}

// The lead must cover the whole path: the receive and transmit delays for this sample rate plus
// the keyer's own 13 samples. If the two SDI delays added up to 40, the answer would be 53.
uint32_t CQuarlGKeyerBoard::KEYER_GetRxMinLead(SDI_SAMPLE_RATE Rate_E) {
  return static_cast<uint32_t>(CQuarlGSdiBoard::GetRxDelay(Rate_E) + CQuarlGSdiBoard::GetTxDelay(Rate_E)) + KEYER_DELAY;
}

// ---- Palette ----------------------------------------------------------------------------------

uint32_t CQuarlGKeyerBoard::KEYER_SetPaletteTableParamA(uint32_t Value_UL) {
  ZEP_OPERATION;
  // Null either without a driver or when the model's map lacks the register. The value is traced
  // and success returned all the same, so the result does not tell whether anything was written.
  _MM32_REGISTER *pRegister = DrvIF() ? QUARLG_KEYER_REGISTER(*DrvIF(), Model(), SDI_VIDEO_PROCESS_PALETTE_PARAM_ADDR)
                                      : nullptr;
  if (pRegister)
    *pRegister = Value_UL;
  DBG_INFO("Keyer setup : Pallet_Param_A=%08xh", Value_UL);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGKeyerBoard::KEYER_SetPaletteTableParamD(uint32_t Value_UL) {
  ZEP_OPERATION;
  // Same handling as KEYER_SetPaletteTableParamA, on the companion data register; keep both
  // tolerant of a missing register so that a palette load behaves alike in its two halves.
  _MM32_REGISTER *pRegister = DrvIF() ? QUARLG_KEYER_REGISTER(*DrvIF(), Model(), SDI_VIDEO_PROCESS_PALETTE_PARAM_DATA)
                                      : nullptr;
  if (pRegister)
    *pRegister = Value_UL;
  DBG_INFO("Keyer setup : Pallet_Param_D=%08xh", Value_UL);
  return ZEPERR_NOERROR;
}
