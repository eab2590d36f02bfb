// The keyer routing of the QuarlC board: the input and output routings each
// model allows, keyer inputs, TX video and ANC outputs, ANC priority, input
// fallback, keyer running and the K compressor. Simple keyer boards (models
// 36 and 37) have one keyer module per TX; advanced keyer boards (38 and 39)
// share two modules between their connectors through a routing register.
// A refused routing writes nothing: no shared word, register or parameter.

#include "core/Boards/QuarlC/QuarlCBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Keyer/KeyerBrdExt.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlCDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t REG_PARAM_A = 208;
constexpr uint32_t REG_PARAM_D = 216;
constexpr uint32_t REG_ROUTING = 960;
// Keyer k has its own register 8 bytes further on: keyer 0 uses 784 and keyer 7, the last one
// KEYER_EnableKcompressor accepts, uses 784 + 56 = 840.
constexpr uint32_t REG_KCOMPRESSOR_0 = 784; // + 8 x keyer
// The PARAM_ values select which word KEYER_SetKeyerParam sends. PARAM_INPUT carries the blending
// mode word, PARAM_OUTPUT the output selection word and PARAM_BLEND the key processing word, each
// sent whole from its shared copy.
constexpr uint32_t PARAM_RX_BLACK = 1;
constexpr uint32_t PARAM_BLEND = 5;
constexpr uint32_t PARAM_INPUT = 8;
constexpr uint32_t PARAM_OUTPUT = 9;
// Lies outside the owner indexes 0 to 3, so a source without an owner does not match a real keyer
// or TX when the setters compare the two.
constexpr uint32_t NO_KEYER = 0xFFFFFFFF;
constexpr uint32_t A = KEYER_INPUT_A, B = KEYER_INPUT_B, K = KEYER_INPUT_K;

// The keyer (and TX) a source of a simple keyer board belongs to.
uint32_t InputOwner(uint32_t Source_UL) {
  // A keyer of a simple board can take only its own RX, its own TX or its own processed RX, so one
  // index describes all three. KEYER_SetKeyerInputSrc refuses a source whose owner is not the
  // keyer being set.
  switch (Source_UL) {
  case ZEP_KINPUT_RX0: case ZEP_KINPUT_TX0: case ZEP_KINPUT_RX0_HW_PROCESS: return 0;
  case ZEP_KINPUT_RX1: case ZEP_KINPUT_TX1: case ZEP_KINPUT_RX1_HW_PROCESS: return 1;
  case ZEP_KINPUT_RX2: case ZEP_KINPUT_TX2: case ZEP_KINPUT_RX2_HW_PROCESS: return 2;
  case ZEP_KINPUT_RX3: case ZEP_KINPUT_TX3: case ZEP_KINPUT_RX3_HW_PROCESS: return 3;
  default: return NO_KEYER;
  }
}
bool IsTxInput(uint32_t Source_UL) {
  return Source_UL == ZEP_KINPUT_TX0 || Source_UL == ZEP_KINPUT_TX1 || Source_UL == ZEP_KINPUT_TX2 ||
         Source_UL == ZEP_KINPUT_TX3;
}
uint32_t OutputOwner(uint32_t Source_UL) {
  // Test and keyer sources have no entry here because each TX of a simple board may carry them;
  // KEYER_SetTxOutputMux lets them through before it compares owners.
  switch (Source_UL) {
  case ZEP_KOUTPUT_RX0: case ZEP_KOUTPUT_TX0_FILL: case ZEP_KOUTPUT_RX0_HW_PROCESS: return 0;
  case ZEP_KOUTPUT_RX1: case ZEP_KOUTPUT_TX1_FILL: case ZEP_KOUTPUT_RX1_HW_PROCESS: return 1;
  case ZEP_KOUTPUT_RX2: case ZEP_KOUTPUT_TX2_FILL: case ZEP_KOUTPUT_RX2_HW_PROCESS: return 2;
  case ZEP_KOUTPUT_RX3: case ZEP_KOUTPUT_TX3_FILL: case ZEP_KOUTPUT_RX3_HW_PROCESS: return 3;
  default: return NO_KEYER;
  }
}
bool IsFill(uint32_t Source_UL) {
  return Source_UL == ZEP_KOUTPUT_TX0_FILL || Source_UL == ZEP_KOUTPUT_TX1_FILL || Source_UL == ZEP_KOUTPUT_TX2_FILL ||
         Source_UL == ZEP_KOUTPUT_TX3_FILL;
}
// Replaces one field and keeps the rest of the word. Bits_UL must lie inside Mask_UL, or it would
// set bits of a neighbouring field. With a word of 0x3F, mask 0x7 and bits 5, the result is 0x38 |
// 5 = 0x3D.
void SetBits(uint32_t &Word_UL, uint32_t Mask_UL, uint32_t Bits_UL) { Word_UL = (Word_UL & ~Mask_UL) | Bits_UL; }

} // namespace

// The sense is inverted: nonzero means there is no keyer and the error has been logged, so callers
// just return their own error code.
int CQuarlCBoard::NoKeyerFeature() {
  ZEP_HELPER;
  if (KEYER_HasKeyer())
    return 0;
  ZEP_ERROR("This board has no keyer feature!");
  return 1;
}

// The index is ignored: every keyer gets the same parameter register. The result is null while
// there is no driver interface, so callers have to test it.
_MM32_REGISTER *CQuarlCBoard::KEYER_GetPPParamA(uint32_t) {
  return mpDrvIF_X ? mpDrvIF_X->Register_Factory(BAR1, REG_PARAM_A) : nullptr;
}
_MM32_REGISTER *CQuarlCBoard::KEYER_GetPPParamD(uint32_t) {
  return mpDrvIF_X ? mpDrvIF_X->Register_Factory(BAR1, REG_PARAM_D) : nullptr;
}

// Lists what may be offered to the user. KEYER_SetKeyerInputSrc does not consult this list but has
// its own checks, so a routing added here must be accepted there too. A model other than 36 to 39
// gets an empty list.
std::vector<KeyerInputCombination> CQuarlCBoard::KEYER_GetInputSrcCombinationAvailable() {
  std::vector<KeyerInputCombination> List;
  const uint32_t Model_UL = GetBoardModelULong();
  if (Model_UL == 36 || Model_UL == 37) {
    static const uint32_t pRx_UL[4] = {ZEP_KINPUT_RX0, ZEP_KINPUT_RX1, ZEP_KINPUT_RX2, ZEP_KINPUT_RX3};
    static const uint32_t pTx_UL[4] = {ZEP_KINPUT_TX0, ZEP_KINPUT_TX1, ZEP_KINPUT_TX2, ZEP_KINPUT_TX3};
    // Model 37 has four keyers and model 36 two. With seven entries per keyer, that gives 28 or 14
    // combinations.
    for (uint32_t k = 0; k < (Model_UL == 37 ? 4u : 2u); ++k) {
      // Relies on the four RXn_HW_PROCESS input values being consecutive and in RX order;
      // reordering the enum would pair keyers with the wrong source.
      const uint32_t Hw_UL = ZEP_KINPUT_RX0_HW_PROCESS + k;
      for (const auto &E : {std::make_pair(A, pRx_UL[k]), std::make_pair(A, pTx_UL[k]), std::make_pair(B, pRx_UL[k]),
                            std::make_pair(B, pTx_UL[k]), std::make_pair(K, pTx_UL[k]), std::make_pair(A, Hw_UL),
                            std::make_pair(B, Hw_UL)})
        List.push_back({E.first, E.second, k});
    }
  } else if (Model_UL == 39) {
    // Both keyers of this model choose between the same two receivers, RX0 and RX1. Input B and
    // the key are tied to TX0 for keyer 0 and to TX2 for keyer 1.
    List = {{A, ZEP_KINPUT_RX0, 0}, {A, ZEP_KINPUT_RX1, 0}, {A, ZEP_KINPUT_TX1, 0}, {A, ZEP_KINPUT_RX0_HW_PROCESS, 0},
            {B, ZEP_KINPUT_TX0, 0}, {K, ZEP_KINPUT_TX0, 0}, {A, ZEP_KINPUT_RX0, 1}, {A, ZEP_KINPUT_RX1, 1},
            {A, ZEP_KINPUT_TX3, 1}, {A, ZEP_KINPUT_RX1_HW_PROCESS, 1}, {B, ZEP_KINPUT_TX2, 1}, {K, ZEP_KINPUT_TX2, 1}};
  } else if (Model_UL == 38) {
    // Here each keyer has its own pair of receivers: RX0 and RX1 for keyer 0, RX2 and RX3 for
    // keyer 1.
    List = {{A, ZEP_KINPUT_RX0, 0}, {A, ZEP_KINPUT_RX1, 0}, {A, ZEP_KINPUT_TX1, 0}, {A, ZEP_KINPUT_RX0_HW_PROCESS, 0},
            {A, ZEP_KINPUT_RX1_HW_PROCESS, 0}, {B, ZEP_KINPUT_TX0, 0}, {K, ZEP_KINPUT_TX0, 0},
            {A, ZEP_KINPUT_RX2, 1}, {A, ZEP_KINPUT_RX3, 1}, {A, ZEP_KINPUT_TX3, 1}, {A, ZEP_KINPUT_RX2_HW_PROCESS, 1},
            {A, ZEP_KINPUT_RX3_HW_PROCESS, 1}, {B, ZEP_KINPUT_TX2, 1}, {K, ZEP_KINPUT_TX2, 1}};
  }
  return List;
}

// Companion list for the outputs, also independent of the checks in KEYER_SetTxOutputMux. Each
// entry gives the TX, the kind of data (video or ANC) and the source.
std::vector<KeyerOutputMux> CQuarlCBoard::KEYER_GetTxOutputMuxAvailable() {
  std::vector<KeyerOutputMux> List;
  const uint32_t V = TX_OUTPUT_MUX_VIDEO, N = TX_OUTPUT_MUX_ANC;
  const uint32_t Model_UL = GetBoardModelULong();
  if (Model_UL == 36 || Model_UL == 37) {
    static const uint32_t pRx_UL[4] = {ZEP_KOUTPUT_RX0, ZEP_KOUTPUT_RX1, ZEP_KOUTPUT_RX2, ZEP_KOUTPUT_RX3};
    static const uint32_t pFill_UL[4] = {ZEP_KOUTPUT_TX0_FILL, ZEP_KOUTPUT_TX1_FILL, ZEP_KOUTPUT_TX2_FILL,
                                         ZEP_KOUTPUT_TX3_FILL};
    for (uint32_t t = 0; t < (Model_UL == 37 ? 4u : 2u); ++t) {
      // Video and ANC differ in their last entry: the keyer result exists only as video, while the
      // processed RX is offered only for ANC. The setter refuses the keyer as an ANC source for
      // the same reason.
      for (uint32_t S : {pRx_UL[t], static_cast<uint32_t>(ZEP_KOUTPUT_TEST), pFill_UL[t],
                         static_cast<uint32_t>(ZEP_KOUTPUT_KEYER)})
        List.push_back({t, V, S});
      // As with the inputs, adding t to the first value needs the RXn_HW_PROCESS output values to
      // be consecutive.
      for (uint32_t S : {pRx_UL[t], static_cast<uint32_t>(ZEP_KOUTPUT_TEST), pFill_UL[t],
                         static_cast<uint32_t>(ZEP_KOUTPUT_RX0_HW_PROCESS + t)})
        List.push_back({t, N, S});
    }
  } else if (Model_UL == 39) {
    List = {{0, V, ZEP_KOUTPUT_RX0},      {0, V, ZEP_KOUTPUT_RX1},      {0, V, ZEP_KOUTPUT_TX0_FILL},
            {0, V, ZEP_KOUTPUT_KEYER},    {0, V, ZEP_KOUTPUT_TEST},     {1, V, ZEP_KOUTPUT_TX0_KEY},
            {1, V, ZEP_KOUTPUT_TX1_FILL}, {1, V, ZEP_KOUTPUT_KEYER},    {0, N, ZEP_KOUTPUT_RX0},
            {0, N, ZEP_KOUTPUT_RX1},      {0, N, ZEP_KOUTPUT_TX0_FILL}, {0, N, ZEP_KOUTPUT_TX1_FILL},
            {0, N, ZEP_KOUTPUT_TEST},     {0, N, ZEP_KOUTPUT_RX0_HW_PROCESS}, {1, N, ZEP_KOUTPUT_RX0},
            {1, N, ZEP_KOUTPUT_RX1},      {1, N, ZEP_KOUTPUT_TX2_FILL}, {1, N, ZEP_KOUTPUT_TX3_FILL},
            {1, N, ZEP_KOUTPUT_RX1_HW_PROCESS}};
  } else if (Model_UL == 38) {
    // ANC entries exist only for TX 0 and TX 2, one for each keyer module; TX 1 and TX 3 carry the
    // key or the fill that goes with them.
    List = {{0, V, ZEP_KOUTPUT_RX0},      {0, V, ZEP_KOUTPUT_RX1},      {0, V, ZEP_KOUTPUT_TX0_FILL},
            {0, V, ZEP_KOUTPUT_KEYER},    {0, V, ZEP_KOUTPUT_TEST},     {1, V, ZEP_KOUTPUT_TX0_KEY},
            {1, V, ZEP_KOUTPUT_TX1_FILL}, {2, V, ZEP_KOUTPUT_RX2},      {2, V, ZEP_KOUTPUT_RX3},
            {2, V, ZEP_KOUTPUT_TX2_FILL}, {2, V, ZEP_KOUTPUT_KEYER},    {2, V, ZEP_KOUTPUT_TEST},
            {3, V, ZEP_KOUTPUT_TX2_KEY},  {3, V, ZEP_KOUTPUT_TX3_FILL}, {0, N, ZEP_KOUTPUT_RX0},
            {0, N, ZEP_KOUTPUT_RX1},      {0, N, ZEP_KOUTPUT_TX0_FILL}, {0, N, ZEP_KOUTPUT_TX1_FILL},
            {0, N, ZEP_KOUTPUT_TEST},     {0, N, ZEP_KOUTPUT_RX0_HW_PROCESS}, {0, N, ZEP_KOUTPUT_RX1_HW_PROCESS},
            {2, N, ZEP_KOUTPUT_RX2},      {2, N, ZEP_KOUTPUT_RX3},      {2, N, ZEP_KOUTPUT_TX2_FILL},
            {2, N, ZEP_KOUTPUT_TX3_FILL}, {2, N, ZEP_KOUTPUT_TEST},     {2, N, ZEP_KOUTPUT_RX2_HW_PROCESS},
            {2, N, ZEP_KOUTPUT_RX3_HW_PROCESS}};
  }
  return List;
}

// The register is written whole, so the shared word is the base for every later change: callers
// copy it, alter their bits and hand it back here. Without a driver interface the shared word is
// still updated. Bits 0 and 1 select receivers, bit 2 the keyer behind TX 1, and bits 3 and up
// connect the TXs.
void CQuarlCBoard::WriteRouting(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Routing_UL) {
  Info_X.InputSelectionVal_UL = Routing_UL;
  if (mpDrvIF_X)
    mpDrvIF_X->WriteRegister(REG_ROUTING, Routing_UL);
}

uint32_t CQuarlCBoard::KEYER_SetKeyerInputSrc(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerInputCombination &In_X) {
  ZEP_OPERATION;
  if (NoKeyerFeature())
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Source_UL = In_X.Source_E, k = In_X.Keyer_UL;
  // An input other than A, B and K is refused (it was once reported and
  // taken as a success with nothing written).
  if (In_X.Input_E > KEYER_INPUT_K) {
    ZEP_ERROR("Invalid input value (%08xh)", In_X.Input_E);
    return ZEPERR_BADARG;
  }
  if (Is3GKey2K4KBoard()) {
    // A source past the last one is reported twice for a keyer of the board,
    // once when no keyer is named; it is refused either way.
    if (Source_UL > ZEP_KINPUT_RX3_HW_PROCESS && In_X.Input_E != KEYER_INPUT_K && k != 0xFFFFFFFF)
      ZEP_ERROR("Invalid input source value (%08xh)", Source_UL);
    // Three refusals in one: a source past the last one, a source of another keyer, and a key that
    // does not come from a TX. For keyer 2, RX2 is accepted on input A but refused as key, and RX1
    // is refused everywhere.
    if (Source_UL > ZEP_KINPUT_RX3_HW_PROCESS || InputOwner(Source_UL) != k ||
        (In_X.Input_E == KEYER_INPUT_K && !IsTxInput(Source_UL))) {
      ZEP_ERROR("Invalid input source value (%08xh)", Source_UL);
      return ZEPERR_BADARG;
    }
    if (In_X.Input_E == KEYER_INPUT_K)
      return ZEPERR_NOERROR; // the key comes from the keyer's own TX
    // Input A is bit 2 and input B bit 3 of the keyer's blending word. A set bit means the RX
    // side, processed or not, and a clear bit the TX. Taking input A of keyer 2 from RX2 sets 0x4;
    // taking it from TX2 clears it.
    const uint32_t Bit_UL = In_X.Input_E == KEYER_INPUT_A ? 0x4 : 0x8;
    SetBits(Info_X.BlendingModeVal_UL[k], Bit_UL, IsTxInput(Source_UL) ? 0 : Bit_UL);
    KEYER_SetKeyerParam(PARAM_INPUT, Info_X.BlendingModeVal_UL[k], k);
    return ZEPERR_NOERROR;
  }
  // Advanced boards have two keyer modules, whatever the number of TXs.
  if (k > 1) {
    ZEP_ERROR("Invalid keyer index (%08xh)", k);
    return ZEPERR_BADARG;
  }
  // Worked on as a local copy, so that a source refused further down leaves the shared routing
  // word as it was.
  uint32_t f = Info_X.InputSelectionVal_UL;
  const uint32_t OwnTx_UL = k == 0 ? ZEP_KINPUT_TX0 : ZEP_KINPUT_TX2;
  // Inputs B and K are fixed to the keyer's own TX, so the right source is accepted with nothing
  // to write and any other is refused.
  if (In_X.Input_E != KEYER_INPUT_A) {
    if (Source_UL != OwnTx_UL) {
      ZEP_ERROR("Invalid input source value (%08xh)", Source_UL);
      return ZEPERR_BADARG;
    }
    return ZEPERR_NOERROR;
  }
  // Input A of an advanced keyer is a two-bit code in bits 2 and 3: 0 for the first receiver, 4
  // for the second, 8 for the neighbouring TX or a processed RX.
  uint32_t Code_UL;
  if (k == 0) {
    switch (Source_UL) {
    case ZEP_KINPUT_RX0: Code_UL = 0; break;
    case ZEP_KINPUT_RX1: Code_UL = 4; break;
    case ZEP_KINPUT_TX1: case ZEP_KINPUT_RX0_HW_PROCESS: case ZEP_KINPUT_RX1_HW_PROCESS: Code_UL = 8; break;
    default: ZEP_ERROR("Invalid input source value (%08xh)", Source_UL); return ZEPERR_BADARG;
    }
  } else {
    // Keyer 1 can reach four receivers with two codes because routing bits 0 and 1 choose what
    // stands behind each code: bit 0 picks RX0 or RX2 for code 0, bit 1 picks RX1 or RX3 for code
    // 4. RX3 therefore gives code 4 with bit 1 set. KEYER_SetTxOutputMux sets the same two bits
    // for TX 2, so the choice is shared with that output.
    switch (Source_UL) {
    case ZEP_KINPUT_RX0: Code_UL = 0; f &= ~1u; break;
    case ZEP_KINPUT_RX1: Code_UL = 4; f &= ~2u; break;
    case ZEP_KINPUT_RX2: Code_UL = 0; f |= 1u; break;
    case ZEP_KINPUT_RX3: Code_UL = 4; f |= 2u; break;
    case ZEP_KINPUT_TX3: case ZEP_KINPUT_RX0_HW_PROCESS: case ZEP_KINPUT_RX1_HW_PROCESS:
    case ZEP_KINPUT_RX2_HW_PROCESS: case ZEP_KINPUT_RX3_HW_PROCESS: Code_UL = 8; break;
    default: ZEP_ERROR("Invalid input source value (%08xh)", Source_UL); return ZEPERR_BADARG;
    }
  }
  SetBits(Info_X.BlendingModeVal_UL[k], 0xC, Code_UL);
  KEYER_SetKeyerParam(PARAM_INPUT, Info_X.BlendingModeVal_UL[k], k);
  WriteRouting(Info_X, f);
  return ZEPERR_NOERROR;
}

// Records which keyer drives a TX, -1 for none, and sets the TX's routing bit only if that keyer
// is enabled. TX 2 on an enabled keyer 1 sets bit 5. The caller passes its own changes to the
// lower bits in f, so that everything reaches the register in one write.
void CQuarlCBoard::ConnectTx(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Tx_UL, int32_t Keyer_i, uint32_t f) {
  mpKeyerConnection_i[Tx_UL] = Keyer_i;
  // The sign test has to come first, since -1 must not be used as an index into the enable flags.
  const bool Enabled_B = Keyer_i >= 0 && Info_X.pKeyerEnabled_B[Keyer_i] != 0;
  SetBits(f, 1u << (3 + Tx_UL), Enabled_B ? 1u << (3 + Tx_UL) : 0);
  WriteRouting(Info_X, f);
}

// Simple boards have one output word per TX; advanced boards have one per keyer module, so TX 1
// and TX 2 both go through word 1. The TX's video and ANC choices are separate fields, and setting
// one keeps the other.
uint32_t CQuarlCBoard::KEYER_SetTxOutputMux(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerSetTxOutputMuxParamsIn &P_X) {
  ZEP_OPERATION;
  if (NoKeyerFeature())
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t t = P_X.Mux_X.Tx_UL, S = P_X.Mux_X.Source_E;
  const bool Anc_B = P_X.Mux_X.DataType_E == TX_OUTPUT_MUX_ANC;
  auto Refuse = [S] {
    ZEP_ERROR("Invalid output source value (%08xh)", S);
    return static_cast<uint32_t>(ZEPERR_BADARG);
  };
  if (Is3GKey2K4KBoard()) {
    const bool Shared_B = S == ZEP_KOUTPUT_TEST || S == ZEP_KOUTPUT_KEYER;
    // Apart from the test and keyer sources, a TX can only carry what belongs to it: TX 1 accepts
    // RX1, its fill or its processed RX and refuses those of TX 0.
    if (t > 3 || (!Shared_B && OutputOwner(S) != t))
      return Refuse();
    uint32_t &Word_UL = Info_X.OutputSelectionVal_UL[t];
    if (!Anc_B) {
      // Video is bits 0 and 1: 0 for the fill, 1 for the RX whether processed or not, 2 for test
      // and 3 for the keyer.
      const uint32_t Code_UL = S == ZEP_KOUTPUT_TEST ? 2 : S == ZEP_KOUTPUT_KEYER ? 3 : IsFill(S) ? 0 : 1;
      SetBits(Word_UL, 0x3, Code_UL);
      KEYER_SetKeyerParam(PARAM_OUTPUT, Word_UL, t);
      return ZEPERR_NOERROR;
    }
    // Has to stand before the ANC write below, which would otherwise encode the keyer as an RX.
    if (S == ZEP_KOUTPUT_KEYER)
      return Refuse();
    // ANC is bits 2 and 3 of the same word: 0 for the fill, 4 for the RX, 8 for test.
    SetBits(Word_UL, 0xC, S == ZEP_KOUTPUT_TEST ? 8 : IsFill(S) ? 0 : 4);
    KEYER_SetKeyerParam(PARAM_OUTPUT, Word_UL, t);
    // A command word the driver does not give tells nothing of what the TX
    // carries: the bit stays as it is.
    uint32_t Tx_UL = 0;
    if (mpDrvIF_X->ShadowReg32_Get(QUARLC_SHADOW_TX_CMD_0 + t, &Tx_UL) != SkelDrvProtocol_NS::DRV_STS_SUCCESS &&
        S != ZEP_KOUTPUT_TEST)
      return ZEPERR_NOERROR;
    // The test source sets bit 28 whatever the command word holds. For other sources the two-bit
    // field at bit 26 decides: a word of 0x04000000 has 1 there and clears bit 28, while 0, 2 or 3
    // sets it.
    const bool Set_B = S == ZEP_KOUTPUT_TEST || ((Tx_UL >> 26) & 3) != 1;
    uint32_t V = 0;
    if (Set_B)
      mpDrvIF_X->ShadowReg32_SetBit(QUARLC_SHADOW_TX_CMD_0 + t, 1u << 28, &V);
    else
      mpDrvIF_X->ShadowReg32_ClrBit(QUARLC_SHADOW_TX_CMD_0 + t, 1u << 28, &V);
    return ZEPERR_NOERROR;
  }
  uint32_t f = Info_X.InputSelectionVal_UL;
  if (!Anc_B) {
    uint32_t &W0 = Info_X.OutputSelectionVal_UL[0], &W1 = Info_X.OutputSelectionVal_UL[1];
    switch (t) {
    case 0: {
      uint32_t Code_UL;
      switch (S) {
      case ZEP_KOUTPUT_TEST: Code_UL = 0; break;
      case ZEP_KOUTPUT_RX0: Code_UL = 1; break;
      case ZEP_KOUTPUT_RX1: Code_UL = 2; break;
      case ZEP_KOUTPUT_KEYER: Code_UL = 5; break;
      // The TX's own fill bypasses the keyer: the TX is disconnected and the module's output word
      // stays untouched.
      case ZEP_KOUTPUT_TX0_FILL: ConnectTx(Info_X, 0, -1, f); return ZEPERR_NOERROR;
      default: return Refuse();
      }
      SetBits(W0, 0x7, Code_UL);
      KEYER_SetKeyerParam(PARAM_OUTPUT, W0, 0);
      // Test and RX sources also pass through the keyer module, so the TX is connected to keyer 0
      // for them just as for the keyer result.
      ConnectTx(Info_X, 0, 0, f);
      return ZEPERR_NOERROR;
    }
    // TX 1 can hang on either module, and routing bit 2 tells which: clear for the key of TX 0
    // from keyer 0, set for the result of keyer 1. The key needs no output code of its own. Going
    // back to the fill leaves bit 2 alone, since the TX is then disconnected.
    case 1:
      if (S == ZEP_KOUTPUT_TX0_KEY) {
        ConnectTx(Info_X, 1, 0, f & ~0x4u);
      } else if (S == ZEP_KOUTPUT_KEYER) {
        SetBits(W1, 0x7, 5);
        KEYER_SetKeyerParam(PARAM_OUTPUT, W1, 1);
        ConnectTx(Info_X, 1, 1, f | 0x4u);
      } else if (S == ZEP_KOUTPUT_TX1_FILL)
        ConnectTx(Info_X, 1, -1, f);
      else
        return Refuse();
      return ZEPERR_NOERROR;
    case 2: {
      uint32_t Code_UL;
      switch (S) {
      case ZEP_KOUTPUT_TEST: Code_UL = 0; break;
      case ZEP_KOUTPUT_KEYER: Code_UL = 5; break;
      // RX2 and RX3 reach module 1 only with their routing bit set, the same bits that input A of
      // keyer 1 uses.
      case ZEP_KOUTPUT_RX2: Code_UL = 1; f |= 1u; break;
      case ZEP_KOUTPUT_RX3: Code_UL = 2; f |= 2u; break;
      case ZEP_KOUTPUT_TX2_FILL: ConnectTx(Info_X, 2, -1, f); return ZEPERR_NOERROR;
      default: return Refuse();
      }
      SetBits(W1, 0x7, Code_UL);
      KEYER_SetKeyerParam(PARAM_OUTPUT, W1, 1);
      ConnectTx(Info_X, 2, 1, f);
      return ZEPERR_NOERROR;
    }
    // TX 3 has no output code: it either carries its own fill or follows keyer 1 with the key of
    // TX 2.
    case 3:
      if (S == ZEP_KOUTPUT_TX3_FILL)
        ConnectTx(Info_X, 3, -1, f);
      else if (S == ZEP_KOUTPUT_TX2_KEY)
        ConnectTx(Info_X, 3, 1, f);
      else
        return Refuse();
      return ZEPERR_NOERROR;
    default: return Refuse();
    }
  }
  // ANC outputs of an advanced keyer board: bits 3-5 of the keyer's word.
  uint32_t Keyer_UL, Code_UL;
  switch (t) {
  case 0:
    Keyer_UL = 0;
    switch (S) {
    case ZEP_KOUTPUT_TEST: Code_UL = 0; break;
    case ZEP_KOUTPUT_RX0: Code_UL = 8; break;
    case ZEP_KOUTPUT_RX1: Code_UL = 16; break;
    case ZEP_KOUTPUT_TX0_FILL: Code_UL = 24; break;
    case ZEP_KOUTPUT_TX1_FILL: case ZEP_KOUTPUT_RX0_HW_PROCESS: case ZEP_KOUTPUT_RX1_HW_PROCESS: Code_UL = 32; break;
    default: return Refuse();
    }
    break;
  case 1:
    Keyer_UL = 1;
    switch (S) {
    case ZEP_KOUTPUT_RX0: Code_UL = 8; break;
    case ZEP_KOUTPUT_RX1: Code_UL = 16; break;
    case ZEP_KOUTPUT_TX2_FILL: Code_UL = 24; break;
    case ZEP_KOUTPUT_TX3_FILL: case ZEP_KOUTPUT_RX1_HW_PROCESS: Code_UL = 32; break;
    default: return Refuse();
    }
    break;
  case 2:
    Keyer_UL = 1;
    switch (S) {
    case ZEP_KOUTPUT_TEST: Code_UL = 0; break;
    case ZEP_KOUTPUT_RX2: Code_UL = 8; f |= 1u; break;
    case ZEP_KOUTPUT_RX3: Code_UL = 16; f |= 2u; break;
    case ZEP_KOUTPUT_TX2_FILL: Code_UL = 24; break;
    case ZEP_KOUTPUT_TX3_FILL: case ZEP_KOUTPUT_RX2_HW_PROCESS: case ZEP_KOUTPUT_RX3_HW_PROCESS: Code_UL = 32; break;
    default: return Refuse();
    }
    break;
  default: return Refuse();
  }
  // Mask 0x38 spares the video code in bits 0 to 2, the ANC priority in bits 6 and 7 and the
  // fallback in bit 8.
  SetBits(Info_X.OutputSelectionVal_UL[Keyer_UL], 0x38, Code_UL);
  KEYER_SetKeyerParam(PARAM_OUTPUT, Info_X.OutputSelectionVal_UL[Keyer_UL], Keyer_UL);
  WriteRouting(Info_X, f);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::KEYER_SetTxANCOutputPriority(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t t, uint32_t Priority_UL) {
  ZEP_OPERATION;
  auto Refuse = [Priority_UL] {
    ZEP_ERROR("Invalid ANC output priority value (%08xh)", Priority_UL);
    return static_cast<uint32_t>(ZEPERR_BADARG);
  };
  if (!KEYER_HasKeyer() || !(Is3GKey2K4KBoard() || Is3G2Key22or44Board())) {
    ZEP_ERROR("This property is not available on this board");
    return ZEPERR_BADARG;
  }
  if (Is3GKey2K4KBoard()) {
    // On a simple board a TX knows two settings: static mode, which clears bit 4, or the one
    // priority listed for it, which sets it. TX 2 takes 4 and refuses 5, which belongs to TX 3.
    static const uint32_t pOwnPriority_UL[4] = {1, 2, 4, 5};
    if (t > 3)
      return Refuse();
    if (Priority_UL == ZEP_ANCOVERRIDE_STATICMODE)
      SetBits(Info_X.OutputSelectionVal_UL[t], 0x10, 0);
    else if (Priority_UL == pOwnPriority_UL[t])
      SetBits(Info_X.OutputSelectionVal_UL[t], 0x10, 0x10);
    else
      return Refuse();
    KEYER_SetKeyerParam(PARAM_OUTPUT, Info_X.OutputSelectionVal_UL[t], t);
    return ZEPERR_NOERROR;
  }
  const uint32_t Model_UL = GetBoardModelULong();
  if (Model_UL == 39 && t >= 2)
    return Refuse();
  // The first module stores priorities 0 to 3 unchanged in bits 6 and 7, so 3 becomes 0xC0. A
  // larger value would spill into bit 8, the input fallback.
  if (t == 0) {
    if (Priority_UL > 3)
      return Refuse();
    SetBits(Info_X.OutputSelectionVal_UL[0], 0xC0, Priority_UL << 6);
    KEYER_SetKeyerParam(PARAM_OUTPUT, Info_X.OutputSelectionVal_UL[0], 0);
    return ZEPERR_NOERROR;
  }
  // The second module is reached through TX 1 on model 39 and through TX 2 on model 38. Its
  // priorities 4 to 6 are renumbered 1 to 3 to fit two bits: 5 gives code 2, stored as 0x80.
  if ((t == 1 && Model_UL == 39) || (t == 2 && Model_UL == 38)) {
    uint32_t Code_UL;
    switch (Priority_UL) {
    case 0: Code_UL = 0; break;
    case 4: Code_UL = 1; break;
    case 5: Code_UL = 2; break;
    case 6: Code_UL = 3; break;
    default: return Refuse();
    }
    SetBits(Info_X.OutputSelectionVal_UL[1], 0xC0, Code_UL << 6);
    KEYER_SetKeyerParam(PARAM_OUTPUT, Info_X.OutputSelectionVal_UL[1], 1);
    return ZEPERR_NOERROR;
  }
  // TX 3 has no priority field, so 0 is accepted with nothing to write. Model 39 does not get this
  // far, having refused TX 2 and up above.
  if (t == 3 && Priority_UL == 0)
    return ZEPERR_NOERROR;
  return Refuse();
}

uint32_t CQuarlCBoard::KEYER_SetInputFallback(KEYERBRDEXT_SHAREDINFO &Info_X, int Enable_i, uint32_t k) {
  ZEP_OPERATION;
  if (!KEYER_SupportInputFallback() || !(Is3GKey2K4KBoard() || Is3G2Key22or44Board())) {
    ZEP_ERROR("This board has no keyer feature!");
    return ZEPERR_INCOHERENTLIBSTATE;
  }
  if (k >= KEYER_NB_MODULES)
    return ZEPERR_BADARG;
  // The two board families lay out the output word differently. Bit 5 is free for the fallback on
  // simple boards but belongs to the ANC code on advanced ones, which use bit 8 instead.
  const uint32_t Bit_UL = Is3GKey2K4KBoard() ? 0x20 : 0x100;
  SetBits(Info_X.OutputSelectionVal_UL[k], Bit_UL, Enable_i ? Bit_UL : 0);
  KEYER_SetKeyerParam(PARAM_OUTPUT, Info_X.OutputSelectionVal_UL[k], k);
  return ZEPERR_NOERROR;
}

// Acts on simple boards only; elsewhere, or without a driver interface, it reports success and
// does nothing. A keyer index outside 1 to 3 falls back to the command word of TX 0.
uint32_t CQuarlCBoard::KEYER_SetKeyerRunning(int Running_i, uint32_t k, uint32_t) {
  if (!mpDrvIF_X || !Is3GKey2K4KBoard())
    return ZEPERR_NOERROR;
  const uint32_t Shadow_UL = QUARLC_SHADOW_TX_CMD_0 + (k >= 1 && k <= 3 ? k : 0);
  uint32_t V = 0;
  // Starting sets bit 23 before it clears bit 22. Stopping clears bit 23 and leaves bit 22 as it
  // is.
  if (Running_i) {
    mpDrvIF_X->ShadowReg32_SetBit(Shadow_UL, 1u << 23, &V);
    mpDrvIF_X->ShadowReg32_ClrBit(Shadow_UL, 1u << 22, &V);
  } else
    mpDrvIF_X->ShadowReg32_ClrBit(Shadow_UL, 1u << 23, &V);
  return ZEPERR_NOERROR;
}

// Adds an RX part, a TX part and a fixed 13 for the rate. The first rate gives 6 + 17 + 13 = 36,
// the second 75 and the third 79; an unlisted rate gets the fixed part alone.
uint32_t CQuarlCBoard::KEYER_GetRxMinLead(SDI_SAMPLE_RATE Rate_E) {
  static const uint32_t pRx_UL[3] = {6, 19, 16}, pTx_UL[3] = {17, 43, 50};
  const uint32_t r = static_cast<uint32_t>(Rate_E);
  return r < 3 ? pRx_UL[r] + pTx_UL[r] + 13 : 13;
}

// Hands the default routing of the board family to ResetAll. On simple boards the TX feeds input A
// and the key, the RX feeds input B, the video output shows the keyer and the ANC comes from the
// RX.
uint32_t CQuarlCBoard::KEYER_KeyerReset(KEYERBRDEXT_SHAREDINFO &Info_X) {
  if (Is3GKey2K4KBoard()) {
    static const uint32_t pA_E[4] = {ZEP_KINPUT_TX0, ZEP_KINPUT_TX1, ZEP_KINPUT_TX2, ZEP_KINPUT_TX3};
    static const uint32_t pB_E[4] = {ZEP_KINPUT_RX0, ZEP_KINPUT_RX1, ZEP_KINPUT_RX2, ZEP_KINPUT_RX3};
    static const uint32_t pVideo_E[4] = {ZEP_KOUTPUT_KEYER, ZEP_KOUTPUT_KEYER, ZEP_KOUTPUT_KEYER, ZEP_KOUTPUT_KEYER};
    static const uint32_t pAnc_E[4] = {ZEP_KOUTPUT_RX0, ZEP_KOUTPUT_RX1, ZEP_KOUTPUT_RX2, ZEP_KOUTPUT_RX3};
    Info_X.ResetAll(pA_E, pB_E, pA_E, pVideo_E, pAnc_E);
    return ZEPERR_NOERROR;
  }
  // Not static, unlike the other tables, because the source of keyer 1 depends on the model: RX2
  // on model 38, RX0 otherwise. The last two entries merely fill the array, as these boards have
  // two modules.
  const uint32_t pA_E[4] = {ZEP_KINPUT_RX0, GetBoardModelULong() == 38 ? static_cast<uint32_t>(ZEP_KINPUT_RX2)
                                                                       : static_cast<uint32_t>(ZEP_KINPUT_RX0),
                            ZEP_KINPUT_RX0, ZEP_KINPUT_RX0};
  // Used for both B and K, whose sources are fixed on these boards: TX0 and TX2 are the ones
  // KEYER_SetKeyerInputSrc accepts.
  static const uint32_t pBK_E[4] = {ZEP_KINPUT_TX0, ZEP_KINPUT_TX2, ZEP_KINPUT_RX0, ZEP_KINPUT_RX0};
  static const uint32_t pOut_E[4] = {ZEP_KOUTPUT_TX0_FILL, ZEP_KOUTPUT_TX1_FILL, ZEP_KOUTPUT_TX2_FILL,
                                     ZEP_KOUTPUT_TX3_FILL};
  Info_X.ResetAll(pA_E, pBK_E, pBK_E, pOut_E, pOut_E);
  return ZEPERR_NOERROR;
}

// Sends the stored configuration of the keyer again when it starts, then the genlock offset of the
// TX. Results of the single steps are not passed on: once the index is valid, the call reports
// success.
uint32_t CQuarlCBoard::KEYER_OnKeyerStartRunning(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t k, uint32_t Tx_UL) {
  if (k >= KEYER_NB_MODULES)
    return ZEPERR_BADARG;
  KEYER_ApplyKeyerConfig(Info_X, k);
  KEYER_SetInputFallback(Info_X, static_cast<int>(Info_X.pInputFallback_B[k]), k);
  KEYER_ApplyKeyerRxConfig(Info_X, k);
  // Advanced boards hold the output configuration per module, so TX 0 and 1 give 0 and TX 2 and 3
  // give 1.
  KEYER_ApplyKeyerTxConfig(Info_X, Is3G2Key22or44Board() ? Tx_UL / 2 : Tx_UL);
  uint32_t Circuit_UL = 0;
  const uint32_t Type_UL = GetTxStreamType(static_cast<int>(Tx_UL));
  // The offset is applied only if the TX has a stream type, the type has a genlock circuit and the
  // shared data is there. The last test keeps the circuit number within the offsets used here, 0
  // and 1.
  if (Type_UL != NB_ZEP_STREAMTYPES && SDI_GetGenlockIdx(Type_UL, &Circuit_UL) == ZEPERR_NOERROR && mpShared_X &&
      Circuit_UL < 2)
    SDI_SetGnlkOff(mpShared_X->pGnlkOffset_UL[Circuit_UL], Circuit_UL);
  return ZEPERR_NOERROR;
}

// Completes ConnectTx, which looks at the enable state only when a TX is connected: here the
// routing bit of each TX already connected to the keyer follows the new state. If TX 0 and TX 1
// both hang on keyer 0, enabling it sets bits 3 and 4, or 0x18, in one write.
uint32_t CQuarlCBoard::KEYER_OnSetKeyerEnable(KEYERBRDEXT_SHAREDINFO &Info_X, const SetKeyerEnableParamsIn &P_X) {
  if (!Is3G2Key22or44Board())
    return ZEPERR_NOERROR;
  uint32_t f = Info_X.InputSelectionVal_UL;
  for (uint32_t t = 0; t < 12; ++t)
    if (mpKeyerConnection_i[t] == static_cast<int32_t>(P_X.Keyer_UL) && 3 + t < 32)
      SetBits(f, 1u << (3 + t), P_X.Enable_B ? 1u << (3 + t) : 0);
  WriteRouting(Info_X, f);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::KEYER_GetKeyerIndexAccordingToLogicalTx(int Tx_i) {
  const uint32_t Model_UL = GetBoardModelULong();
  // Logical TXs 4 to 7 wrap onto the same keyers as 0 to 3, so TX 5 gives keyer 1. On advanced
  // boards two neighbouring TXs share a module. Anything else yields 0xFFFFFFFF, meaning no keyer.
  if (Model_UL == 36 || Model_UL == 37)
    return Tx_i >= 0 && Tx_i <= 7 ? static_cast<uint32_t>(Tx_i) & 3 : 0xFFFFFFFF;
  if (Model_UL == 38 || Model_UL == 39)
    return Tx_i == 0 || Tx_i == 1 ? 0 : Tx_i == 2 || Tx_i == 3 ? 1 : 0xFFFFFFFF;
  return 0xFFFFFFFF;
}

// Tells whether a TX channel takes part in the given keyer routing. The inputs are read in the
// order A, B, K and the outputs by TX number; arrays that are missing or too short give 0. On
// boards other than the advanced ones the answer is then 1 for any TX.
int CQuarlCBoard::KEYER_TxChannelIsUsedThroughKeyerModule(const KeyerGetPhysicalIdxToStartParamsIn &P_X) {
  if (P_X.pVidOutputSrc_E == nullptr || P_X.pInputSrc_E == nullptr || P_X.NbVidOutputSrc_UL < 4 ||
      P_X.NbInputSrc_UL < 3)
    return 0;
  if (!Is3G2Key22or44Board())
    return 1;
  const uint32_t InA_UL = P_X.pInputSrc_E[0], InB_UL = P_X.pInputSrc_E[1], InK_UL = P_X.pInputSrc_E[2];
  const uint32_t *o = P_X.pVidOutputSrc_E;
  switch (P_X.Tx_i) {
  case 0:
    // TX 0 is involved if input A uses TX1 or a processed RX, if TX 1 carries its key, if it feeds
    // B or K of a keyer shown on its output, or if its output comes from test or an RX. Carrying
    // only its own fill does not count.
    return InA_UL == ZEP_KINPUT_RX0_HW_PROCESS || InA_UL == ZEP_KINPUT_RX1_HW_PROCESS || InA_UL == ZEP_KINPUT_TX1 ||
           o[1] == ZEP_KOUTPUT_TX0_KEY ||
           (o[0] == ZEP_KOUTPUT_KEYER && (InB_UL == ZEP_KINPUT_TX0 || InK_UL == ZEP_KINPUT_TX0)) ||
           o[0] == ZEP_KOUTPUT_TEST || o[0] == ZEP_KOUTPUT_RX0 || o[0] == ZEP_KOUTPUT_RX1;
  case 1:
    return InA_UL == ZEP_KINPUT_RX0_HW_PROCESS || InA_UL == ZEP_KINPUT_RX1_HW_PROCESS || InA_UL == ZEP_KINPUT_TX1;
  case 2:
    // Same reasoning for the second module, except that its result may appear on TX 1 or TX 2, so
    // both outputs are checked for the keyer.
    return InA_UL == ZEP_KINPUT_RX2_HW_PROCESS || InA_UL == ZEP_KINPUT_RX3_HW_PROCESS || InA_UL == ZEP_KINPUT_TX3 ||
           o[3] == ZEP_KOUTPUT_TX2_KEY || o[2] == ZEP_KOUTPUT_TEST || o[2] == ZEP_KOUTPUT_RX2 ||
           o[2] == ZEP_KOUTPUT_RX3 ||
           ((o[1] == ZEP_KOUTPUT_KEYER || o[2] == ZEP_KOUTPUT_KEYER) &&
            (InB_UL == ZEP_KINPUT_TX2 || InK_UL == ZEP_KINPUT_TX2));
  case 3:
    return InA_UL == ZEP_KINPUT_RX2_HW_PROCESS || InA_UL == ZEP_KINPUT_RX3_HW_PROCESS || InA_UL == ZEP_KINPUT_TX3;
  default: return 0;
  }
}

// A key of 0 has no compression ratio: refused, nothing written.
uint32_t CQuarlCBoard::KEYER_EnableKcompressor(int Enable_i, uint32_t Key_UL, uint32_t k) {
  ZEP_OPERATION;
  if (NoKeyerFeature())
    return ZEPERR_INCOHERENTLIBSTATE;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The key matters only when enabling; switching off with a key of 0 is accepted.
  if (k > 7 || (Enable_i && Key_UL == 0))
    return ZEPERR_BADARG;
  // The ratio is 897024 divided by the key, rounded to nearest by adding 0.5, with bit 18 as the
  // enable flag. A key of 876 gives 1024, written as 0x40400. The mask keeps the ratio out of the
  // enable bit, and disabling writes 0.
  const uint32_t Value_UL =
      Enable_i ? (static_cast<uint32_t>(897024.0f / static_cast<float>(Key_UL) + 0.5f) & 0x3FFFF) | 0x40000 : 0;
  mpDrvIF_X->WriteRegister(REG_KCOMPRESSOR_0 + 8 * k, Value_UL);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::KEYER_SetInvertKey(KEYERBRDEXT_SHAREDINFO &Info_X, int Invert_i, uint32_t k) {
  ZEP_OPERATION;
  if (NoKeyerFeature())
    return ZEPERR_INCOHERENTLIBSTATE;
  if (k >= KEYER_NB_MODULES)
    return ZEPERR_BADARG;
  // Inversion is bit 11 of the key processing word. The whole word is sent, so the other key
  // settings have to be kept in the shared copy.
  SetBits(Info_X.KProcessing_UL[k], 1u << 11, Invert_i ? 1u << 11 : 0);
  KEYER_SetKeyerParam(PARAM_BLEND, Info_X.KProcessing_UL[k], k);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlCBoard::KEYER_SetRxBlack(uint32_t Rx_UL, int Black_i) {
  ZEP_OPERATION;
  if (NoKeyerFeature())
    return ZEPERR_INCOHERENTLIBSTATE;
  // The index passed here is the RX, not a keyer, and unlike the routing settings the value is not
  // kept in the shared data.
  KEYER_SetKeyerParam(PARAM_RX_BLACK, Black_i ? 1 : 0, Rx_UL);
  return ZEPERR_NOERROR;
}

// Finds the genlock circuit for a stream type. Boards other than the advanced ones use circuit 0
// for everything. A refused type leaves the caller's value unchanged.
uint32_t CQuarlCBoard::SDI_GetGenlockIdx(uint32_t Type_UL, uint32_t *pCircuit_UL) {
  if (pCircuit_UL == nullptr)
    return ZEPERR_BADARG;
  if (!Is3G2Key22or44Board()) {
    *pCircuit_UL = 0;
    return ZEPERR_NOERROR;
  }
  const uint32_t Model_UL = GetBoardModelULong();
  // The circuits follow the keyer modules: TX 0 and 1 on circuit 0, TX 2 and 3 on circuit 1. The
  // models differ in the processed receivers: RX1 belongs to circuit 1 on model 39 but to circuit
  // 0 on model 38, where RX2 and RX3 use circuit 1.
  if (Model_UL == 39) {
    switch (Type_UL) {
    case ZEP_ST_TX0: case ZEP_ST_TX1: case ZEP_ST_RX0_HW_PROCESS: case ZEP_ST_COUPLED_TX01: *pCircuit_UL = 0; return 0;
    case ZEP_ST_TX2: case ZEP_ST_TX3: case ZEP_ST_RX1_HW_PROCESS: *pCircuit_UL = 1; return 0;
    default: return ZEPERR_BADARG;
    }
  }
  if (Model_UL == 38) {
    switch (Type_UL) {
    case ZEP_ST_TX0: case ZEP_ST_TX1: case ZEP_ST_RX0_HW_PROCESS: case ZEP_ST_RX1_HW_PROCESS:
    case ZEP_ST_COUPLED_TX01: *pCircuit_UL = 0; return 0;
    case ZEP_ST_TX2: case ZEP_ST_TX3: case ZEP_ST_COUPLED_TX23: case ZEP_ST_RX2_HW_PROCESS:
    case ZEP_ST_RX3_HW_PROCESS: *pCircuit_UL = 1; return 0;
    default: return ZEPERR_BADARG;
    }
  }
  return ZEPERR_NOERROR;
}
