// The QuarlA keyer: one keyer module on model 35, its control word in
// shadow register 20 and its parameters behind the BAR 1 address and data
// registers; the output multiplexer codes live in keyer 0's output
// selection word of the keyer slice.

#include "core/Boards/QuarlA/QuarlABoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlADrvIF_NS;

namespace {
constexpr uint32_t BAR1 = 1;
constexpr uint32_t REG_PARAM_A = 0xD0, REG_PARAM_D = 0xD8;
constexpr uint32_t SHADOW_KEYER = 20, SHADOW_TX0 = 6;
constexpr uint32_t CTL_ON = 1u << 0, CTL_START = 1u << 2, CTL_OUTPUT = 1u << 31;
constexpr uint32_t CTL_4444_KEY = 1u << 20, CTL_FALLBACK = 1u << 26;
constexpr uint32_t TX0_ANC_TEST = 1u << 28;
constexpr uint32_t PARAM_OUTPUT_SELECTION = 31, PARAM_RUN = 0, PARAM_START = 16;
constexpr uint32_t MODEL_KEYER = 35;
// Lies outside both the 2-bit input field and the 3-bit output field, so it cannot be mistaken for
// a code. Zero could not mark a refusal, since it is the code of ZEP_KINPUT_RX0 and of
// ZEP_KOUTPUT_TEST.
constexpr uint32_t NO_CODE = 0xFFFFFFFF;
// The shift of each keyer input's 2-bit field in the control word.
constexpr uint32_t INPUT_SHIFT[] = {7, 12, 9};
// Pipeline delays by sample-rate class: receive, transmit.
constexpr uint32_t RX_DELAY[] = {6, 25, 18}, TX_DELAY[] = {25, 41, 47};
constexpr uint32_t KEYER_LEAD = 47;

// Two sources share code 3, so the field in the control word cannot be turned back into one
// source.
uint32_t InputCode(uint32_t Source_UL) {
  switch (Source_UL) {
  case ZEP_KINPUT_RX0: return 0;
  case ZEP_KINPUT_TX0: return 2;
  case ZEP_KINPUT_TX1:
  case ZEP_KINPUT_RX0_HW_PROCESS: return 3;
  default: return NO_CODE;
  }
}

// The code depends on the field it goes to: 4 selects the keyer in the video field but TX1 fill or
// processed RX0 in the ANC field. Anc_B must therefore match the shift used for the write. The two
// key sources and the keyer itself have no ANC code.
uint32_t OutputCode(uint32_t Source_UL, bool Anc_B) {
  switch (Source_UL) {
  case ZEP_KOUTPUT_TEST: return 0;
  case ZEP_KOUTPUT_RX0: return 1;
  case ZEP_KOUTPUT_RX1: return 2;
  case ZEP_KOUTPUT_TX0_FILL: return Anc_B ? 3 : 5;
  case ZEP_KOUTPUT_TX1_FILL: return Anc_B ? 4 : 6;
  case ZEP_KOUTPUT_TX0_KEY: return Anc_B ? NO_CODE : 7;
  case ZEP_KOUTPUT_KEYER: return Anc_B ? NO_CODE : 4;
  case ZEP_KOUTPUT_TX0_4444_KEY: return Anc_B ? NO_CODE : 5;
  case ZEP_KOUTPUT_RX0_HW_PROCESS: return Anc_B ? 4 : 6;
  default: return NO_CODE;
  }
}
} // namespace

// True means the feature is missing and the caller must return. The error is reported under the
// caller's name, not under this helper's.
bool CQuarlABoard::NoKeyerFeature(const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  if (KEYER_HasKeyer())
    return false;
  ZEP_ERROR("This board has no keyer feature!");
  return true;
}

// An empty list means the model has no keyer. Otherwise the loops give nine pairs, three inputs by
// three sources.
std::vector<KeyerInputCombination> CQuarlABoard::KEYER_GetInputSrcCombinationAvailable() {
  std::vector<KeyerInputCombination> List;
  if (GetBoardModelULong() != MODEL_KEYER)
    return List;
  for (uint32_t Input_UL : {KEYER_INPUT_A, KEYER_INPUT_B, KEYER_INPUT_K})
    for (uint32_t Source_UL : {ZEP_KINPUT_RX0, ZEP_KINPUT_TX0, ZEP_KINPUT_RX0_HW_PROCESS})
      List.push_back({Input_UL, Source_UL, 0});
  return List;
}

// Ten entries on the keyer model, six for video and four for ANC. A source added here also needs a
// code in OutputCode for the same data type, or KEYER_SetTxOutputMux logs it as invalid.
std::vector<KeyerOutputMux> CQuarlABoard::KEYER_GetTxOutputMuxAvailable() {
  std::vector<KeyerOutputMux> List;
  if (GetBoardModelULong() != MODEL_KEYER)
    return List;
  for (uint32_t Source_UL : {ZEP_KOUTPUT_RX0, ZEP_KOUTPUT_TEST, ZEP_KOUTPUT_TX0_FILL, ZEP_KOUTPUT_TX0_KEY,
                             ZEP_KOUTPUT_TX0_4444_KEY, ZEP_KOUTPUT_KEYER})
    List.push_back({0, TX_OUTPUT_MUX_VIDEO, Source_UL});
  for (uint32_t Source_UL : {ZEP_KOUTPUT_RX0, ZEP_KOUTPUT_TEST, ZEP_KOUTPUT_TX0_FILL, ZEP_KOUTPUT_RX0_HW_PROCESS})
    List.push_back({0, TX_OUTPUT_MUX_ANC, Source_UL});
  return List;
}

// Null without a driver interface, so the result needs a test before use. The keyer index is
// ignored, as there is a single register pair.
_MM32_REGISTER *CQuarlABoard::KEYER_GetPPParamA(uint32_t) {
  return mpDrvIF_X ? mpDrvIF_X->Register_Factory(BAR1, REG_PARAM_A) : nullptr;
}

_MM32_REGISTER *CQuarlABoard::KEYER_GetPPParamD(uint32_t) {
  return mpDrvIF_X ? mpDrvIF_X->Register_Factory(BAR1, REG_PARAM_D) : nullptr;
}

// Adds the receive and transmit delays of the rate class to the keyer's own lead: class 1 gives 47
// + 25 + 41 = 113. A class past the tables gets the bare 47.
uint32_t CQuarlABoard::KEYER_GetRxMinLead(SDI_SAMPLE_RATE Rate_E) {
  return Rate_E < 3 ? KEYER_LEAD + RX_DELAY[Rate_E] + TX_DELAY[Rate_E] : KEYER_LEAD;
}

uint32_t CQuarlABoard::KEYER_SetKeyerInputSrc(KEYERBRDEXT_SHAREDINFO &, const KeyerInputCombination &Input_X) {
  ZEP_OPERATION;
  if (NoKeyerFeature())
    return ZEPERR_INCOHERENTLIBSTATE;
  // Input_E indexes INPUT_SHIFT below, so a larger value has to stop here.
  if (Input_X.Input_E > KEYER_INPUT_K) {
    ZEP_ERROR("Invalid input value (%08xh)", Input_X.Input_E);
    return ZEPERR_BADARG;
  }
  uint32_t Code_UL = InputCode(Input_X.Source_E);
  if (Code_UL == NO_CODE) {
    ZEP_ERROR("Invalid input source value (%08xh)", Input_X.Source_E);
    return ZEPERR_BADARG;
  }
  uint32_t Shift_UL = INPUT_SHIFT[Input_X.Input_E];
  // Setting bits cannot remove old ones, so the field is cleared first. With shift 12 and code 2,
  // this clears 0x3000 and the next step sets 0x2000. Code 0 is complete after the clear.
  mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_KEYER, 0x3u << Shift_UL, nullptr);
  if (Code_UL)
    mpDrvIF_X->ShadowReg32_SetBit(SHADOW_KEYER, Code_UL << Shift_UL, nullptr);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::KEYER_SetTxOutputMux(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerSetTxOutputMuxParamsIn &P_X) {
  ZEP_OPERATION;
  const KeyerOutputMux &M_X = P_X.Mux_X;
  if (M_X.Tx_UL != 0) {
    ZEP_ERROR("This board has only one TX");
    return ZEPERR_BADARG;
  }
  if (NoKeyerFeature())
    return ZEPERR_INCOHERENTLIBSTATE;
  const bool Anc_B = M_X.DataType_E == TX_OUTPUT_MUX_ANC;
  uint32_t Code_UL = OutputCode(M_X.Source_E, Anc_B);
  // An unknown source does not end the call: it is logged and the field gets 0, the test code.
  if (Code_UL == NO_CODE) {
    ZEP_ERROR("Invalid output source value (%08xh)", M_X.Source_E);
    Code_UL = 0;
  }
  const uint32_t Shift_UL = Anc_B ? 3 : 0;
  // The shared word is the working copy of the whole parameter. Changing three bits of it keeps
  // the other data type's choice and the ANC priorities: TX0 fill for video (5) and then for ANC
  // (3 << 3) gives 0x1D.
  uint32_t &Word_UL = Info_X.OutputSelectionVal_UL[0];
  Word_UL = (Word_UL & ~(0x7u << Shift_UL)) | (Code_UL << Shift_UL);
  KEYER_SetKeyerParam(PARAM_OUTPUT_SELECTION, Word_UL, 0);
  if (!Anc_B) {
    // TX0 fill and the 4444 key share video code 5, and this control bit tells them apart. It is
    // cleared first so that a move to another source drops it.
    mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_KEYER, CTL_4444_KEY, nullptr);
    if (M_X.Source_E == ZEP_KOUTPUT_TX0_4444_KEY)
      mpDrvIF_X->ShadowReg32_SetBit(SHADOW_KEYER, CTL_4444_KEY, nullptr);
    return ZEPERR_NOERROR;
  }
  // The test pattern, or a fill whose TX does not carry its own ANC, takes
  // its ANC from the board's test source.
  // A command word the driver does not give tells nothing of what the TX
  // carries: the bit stays as it is.
  uint32_t Tx0_UL = 0;
  if (mpDrvIF_X->ShadowReg32_Get(SHADOW_TX0, &Tx0_UL) != SkelDrvProtocol_NS::DRV_STS_SUCCESS &&
      M_X.Source_E != ZEP_KOUTPUT_TEST)
    return ZEPERR_NOERROR;
  // Bits 26 and 27 of the TX command word. The value 1, as in 0x04000000, is the one with which a
  // fill keeps its own ANC.
  uint32_t k = (Tx0_UL >> 26) & 0x3;
  bool Test_B = M_X.Source_E == ZEP_KOUTPUT_TEST ||
                (k != 1 && (M_X.Source_E == ZEP_KOUTPUT_TX0_FILL || M_X.Source_E == ZEP_KOUTPUT_TX1_FILL ||
                            M_X.Source_E == ZEP_KOUTPUT_RX0_HW_PROCESS));
  if (Test_B)
    mpDrvIF_X->ShadowReg32_SetBit(SHADOW_TX0, TX0_ANC_TEST, nullptr);
  else
    mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_TX0, TX0_ANC_TEST, nullptr);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::KEYER_SetTxANCOutputPriority(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Tx_UL,
                                                    uint32_t Priority_E) {
  ZEP_OPERATION;
  if (NoKeyerFeature())
    return ZEPERR_INCOHERENTLIBSTATE;
  // Four byte fields in the word: other connectors have none.
  if (Tx_UL >= 4)
    return ZEPERR_BADARG;
  if (Priority_E > 1)
    ZEP_ERROR("Invalid ANC output priority value (%08xh)", Priority_E);
  // The priority takes the top two bits of the connector's byte: bits 6 and 7 for TX 0, bits 30
  // and 31 for TX 3. A Tx_UL of 4 would shift by 38, which is undefined on 32 bits. The mask on
  // the value keeps it out of the next byte.
  const uint32_t Shift_UL = 8 * Tx_UL + 6;
  uint32_t &Word_UL = Info_X.OutputSelectionVal_UL[0];
  Word_UL = (Word_UL & ~(0x3u << Shift_UL)) | ((Priority_E & 3) << Shift_UL);
  KEYER_SetKeyerParam(PARAM_OUTPUT_SELECTION, Word_UL, 0);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::KEYER_SetKeyerRunning(int Running_i, uint32_t, uint32_t) {
  ZEP_OPERATION;
  if (NoKeyerFeature())
    return ZEPERR_INCOHERENTLIBSTATE;
  if (Running_i) {
    // The control bits go in as three separate writes, ahead of the run and start parameters.
    for (uint32_t Bit_UL : {CTL_START, CTL_ON, CTL_OUTPUT})
      mpDrvIF_X->ShadowReg32_SetBit(SHADOW_KEYER, Bit_UL, nullptr);
    KEYER_SetKeyerParam(PARAM_RUN, 1, 0);
    KEYER_SetKeyerParam(PARAM_START, 1, 0);
  } else {
    // Stopping takes away the on and output bits in one write and leaves CTL_START as it was.
    mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_KEYER, CTL_ON | CTL_OUTPUT, nullptr);
    KEYER_SetKeyerParam(PARAM_RUN, 0, 0);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlABoard::KEYER_SetInputFallback(KEYERBRDEXT_SHAREDINFO &, int Enable_i, uint32_t) {
  ZEP_OPERATION;
  // Asks for the fallback feature itself, not for the keyer in general as the other setters do.
  if (!KEYER_SupportInputFallback()) {
    ZEP_ERROR("This board has no keyer feature!");
    return ZEPERR_INCOHERENTLIBSTATE;
  }
  if (Enable_i)
    mpDrvIF_X->ShadowReg32_SetBit(SHADOW_KEYER, CTL_FALLBACK, nullptr);
  else
    mpDrvIF_X->ShadowReg32_ClrBit(SHADOW_KEYER, CTL_FALLBACK, nullptr);
  return ZEPERR_NOERROR;
}

// Applies the stored configuration, with transmit before receive for index 0 and then for index 1.
// The closing call passes the stored genlock offset back unchanged; SDI_SetGnlkOff adds the
// latency afresh, so repeated starts do not pile it up.
uint32_t CQuarlABoard::KEYER_OnKeyerStartRunning(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t, uint32_t) {
  KEYER_ApplyKeyerConfig(Info_X, 0);
  KEYER_ApplyKeyerTxConfig(Info_X, 0);
  KEYER_ApplyKeyerRxConfig(Info_X, 0);
  KEYER_ApplyKeyerTxConfig(Info_X, 1);
  KEYER_ApplyKeyerRxConfig(Info_X, 1);
  // The genlock offset takes the running keyer's latency.
  return mpShared_X ? SDI_SetGnlkOff(mpShared_X->pGnlkOffset_UL[0], 0) : static_cast<uint32_t>(ZEPERR_NOERROR);
}

uint32_t CQuarlABoard::KEYER_KeyerReset(KEYERBRDEXT_SHAREDINFO &Info_X) {
  using S = KEYERBRDEXT_SHAREDINFO;
  Info_X.ResetAll(S::mpDefaultKeyerInputSrc_E, S::mpDefaultKeyerInputSrc_E, S::mpDefaultKeyerInputSrc_E,
                  S::mpDefaultVidOutputSrc_E, S::mpDefaultAncOutputSrc_E);
  // Has to follow ResetAll, so that index 1 ends on the test source whatever default was put
  // there.
  Info_X.pVidOutputSrc_E[1] = ZEP_KOUTPUT_TEST;
  return ZEPERR_NOERROR;
}
