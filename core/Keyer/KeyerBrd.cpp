/*
 * Turns keyer settings into register writes and keeps those settings in a shared slice. The reset
 * methods change only the slice, so the board follows once the Apply methods have replayed it
 * through the setting operations. Those operations reach the board either through an address and
 * data register pair that selects a parameter of one keyer, or through bits of a control register.
 * Where several settings share one parameter word, the slice holds a copy of that word so that
 * changing one field keeps the others.
 */
#include "core/Keyer/KeyerBrd.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

// ---- Shared slice ---------------------------------------------------------------------------

const uint32_t KEYERBRDEXT_SHAREDINFO::mpDefaultKeyerInputSrc_E[4] = {ZEP_KINPUT_RX0, ZEP_KINPUT_RX0, ZEP_KINPUT_RX0,
                                                                      ZEP_KINPUT_RX0};
const uint32_t KEYERBRDEXT_SHAREDINFO::mpDefaultVidOutputSrc_E[4] = {ZEP_KOUTPUT_KEYER, ZEP_KOUTPUT_KEYER,
                                                                     ZEP_KOUTPUT_KEYER, ZEP_KOUTPUT_KEYER};
const uint32_t KEYERBRDEXT_SHAREDINFO::mpDefaultAncOutputSrc_E[4] = {ZEP_KOUTPUT_TEST, ZEP_KOUTPUT_TEST,
                                                                     ZEP_KOUTPUT_TEST, ZEP_KOUTPUT_TEST};

// An index out of range is ignored without an error. The copies of the parameter words are cleared
// with the settings, so the next operation builds its word from zero.
void KEYERBRDEXT_SHAREDINFO::ResetPerKeyer(uint32_t n, uint32_t InputA_E, uint32_t InputB_E, uint32_t InputK_E) {
  if (n >= KEYER_NB_MODULES)
    return;
  pKeyerEnabled_B[n] = 0;
  ppInputSrc_E[n][0] = InputA_E;
  ppInputSrc_E[n][1] = InputB_E;
  ppInputSrc_E[n][2] = InputK_E;
  pBlendingType_E[n] = ZEP_BLENDING_MULTIPLICATIVE;
  pAlphaClipMin_UL[n] = 0;
  pAlphaClipMax_UL[n] = 1020;
  pAlphaBlendFactor_UL[n] = 0;
  pInvertKey_B[n] = 0;
  pRxBlack_B[n] = 0;
  pAlphaFromY_B[n] = 0;
  pTrsSrc_E[n] = 0;
  pKeyerRunning_B[n] = 0;
  pEnableKcompressor_B[n] = 0;
  pMaxKey_UL[n] = 1020;
  // These are the legal 10-bit video ranges, 64 to 940 for luma and 64 to 960 for chroma.
  // KEYER_SetOutputClipRange later packs each pair into one word.
  pLumaClipMin_UL[n] = 64;
  pLumaClipMax_UL[n] = 940;
  pChromaClipMin_UL[n] = 64;
  pChromaClipMax_UL[n] = 960;
  pInputFallback_B[n] = 0;
  OutputSelectionVal_UL[n] = 0;
  BlendingModeVal_UL[n] = 0;
  KProcessing_UL[n] = 0;
  InputSelectionVal_UL = 0;
}

void KEYERBRDEXT_SHAREDINFO::ResetPerTx(uint32_t n, uint32_t VideoOut_E, uint32_t AncOut_E) {
  if (n >= KEYER_NB_CONNECTORS)
    return;
  pVidOutputSrc_E[n] = VideoOut_E;
  pAncOutputSrc_E[n] = AncOut_E;
  pAncPriority_E[n] = 0;
  pTxStarted_B[n] = 0;
}

// The three input arrays must hold KEYER_NB_MODULES entries and the two output arrays
// KEYER_NB_CONNECTORS; their lengths are not checked.
void KEYERBRDEXT_SHAREDINFO::ResetAll(const uint32_t *pInputA_E, const uint32_t *pInputB_E, const uint32_t *pInputK_E,
                                      const uint32_t *pVideoOut_E, const uint32_t *pAncOut_E) {
  for (uint32_t n = 0; n < KEYER_NB_MODULES; ++n)
    ResetPerKeyer(n, pInputA_E[n], pInputB_E[n], pInputK_E[n]);
  for (uint32_t n = 0; n < KEYER_NB_CONNECTORS; ++n)
    ResetPerTx(n, pVideoOut_E[n], pAncOut_E[n]);
  InputSelectionVal_UL = 0;
}

// ---- Parameter engine ------------------------------------------------------------------------

bool CKeyerBrd::NoKeyer(const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  // A result of true tells the caller to stop: the setting operations then return
  // ZEPERR_INCOHERENTLIBSTATE before touching a register.
  if (KEYER_HasKeyer())
    return false;
  ZEP_ERROR("This board has no keyer feature!");
  return true;
}

void CKeyerBrd::KEYER_SetKeyerParam(uint32_t ParamAddress_UL, uint32_t Value_UL, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  // The keyer index sits above the low four bits, which carry the parameter number. With an index
  // mask of 3, keyer 2 and parameter 5 give 0x25 before the final mask is applied.
  uint32_t Address_UL = (((KEYER_GetParamAKeyerIndexMask() & Keyer_UL) << 4) | ParamAddress_UL) & KEYER_GetParamAMask();
  // Either register may be null, in which case its write is skipped. The method returns nothing,
  // so only the trace shows what was meant to be written.
  _MM32_REGISTER *pA = KEYER_GetPPParamA(Keyer_UL);
  _MM32_REGISTER *pD = KEYER_GetPPParamD(Keyer_UL);
  // The data register latches into the parameter the address names: the
  // address always goes first.
  if (pA)
    *pA = Address_UL;
  if (pD)
    *pD = Value_UL;
  DBG_INFO("Keyer setup : FPGA_PP_PARAMS_A=%08xh - FPGA_PP_PARAMS_D=%08xh", Address_UL, Value_UL);
}

// Without a driver interface the request is dropped silently, and the calling operation still
// reports success.
void CKeyerBrd::SetCtlBits(uint32_t Mask_UL, bool Set_B) {
  CSkelDrvIF *pDrvIF = KEYER_GetStreamDrvIF();
  if (!pDrvIF)
    return;
  if (Set_B)
    pDrvIF->ShadowReg32_SetBit(KEYER_GetKeyerCtlReg(), Mask_UL, nullptr);
  else
    pDrvIF->ShadowReg32_ClrBit(KEYER_GetKeyerCtlReg(), Mask_UL, nullptr);
}

// Computes 2^20 divided by the clip span, rounded to nearest, so that a division by the span
// becomes a multiplication. The default clip of 0 to 1020 gives 1028.02, hence 1028. An empty or
// reversed span returns 0, which avoids both a division by zero and an unsigned wrap of the
// difference.
uint32_t CKeyerBrd::KeyShrinkScale(uint32_t Min_UL, uint32_t Max_UL) {
  if (Max_UL <= Min_UL)
    return 0;
  float Scale_f = 1048576.0f / static_cast<float>(Max_UL - Min_UL);
  return static_cast<uint32_t>(static_cast<double>(Scale_f) + 0.5);
}

uint32_t CKeyerBrd::KcompressorWord(uint32_t MaxKey_UL) {
  // Gain in 1/1024 over the legal luma span (940 - 64 = 876), bit 18 on.
  uint32_t Gain_UL = 0;
  // 897024 is 876 * 1024, so a MaxKey of 876 gives a gain of 1024, which is 1.0. The default of
  // 1020 gives 879.4, rounded to 879, and the word 0x4036F. Zero skips the division and leaves a
  // gain of 0.
  if (MaxKey_UL != 0) {
    float Gain_f = 897024.0f / static_cast<float>(MaxKey_UL);
    Gain_UL = static_cast<uint32_t>(static_cast<double>(Gain_f) + 0.5);
  }
  // The mask keeps the gain out of bit 18 and above. The gain fits in its 18 bits from a MaxKey of
  // 4 upwards, where it is 224256.
  return (Gain_UL & 0x3FFFF) | 0x40000;
}

// ---- Default setting operations ------------------------------------------------------------

uint32_t CKeyerBrd::KEYER_SetBlendingType(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Type_E, int AlphaFromY_i,
                                          uint32_t Keyer_UL) {
  ZEP_OPERATION;
  if (NoKeyer())
    return ZEPERR_INCOHERENTLIBSTATE;
  if (Keyer_UL >= KEYER_NB_MODULES)
    return ZEPERR_BADARG;
  uint32_t Word_UL = Info_X.BlendingModeVal_UL[Keyer_UL];
  uint32_t Additive_UL = KEYER_GetBlenderModeAdditiveBit(), AlphaOnY_UL = KEYER_GetBlenderModeAlphaOnYBit();
  // The two modes share one parameter word that is written whole, so each bit is changed in the
  // saved copy and the rest of the word is carried over. Any type other than additive clears the
  // additive bit.
  Word_UL = Type_E == ZEP_BLENDING_ADDITIVE ? (Word_UL | Additive_UL) : (Word_UL & ~Additive_UL);
  Word_UL = AlphaFromY_i ? (Word_UL | AlphaOnY_UL) : (Word_UL & ~AlphaOnY_UL);
  Info_X.BlendingModeVal_UL[Keyer_UL] = Word_UL;
  KEYER_SetKeyerParam(KEYER_GetBlenderModeParam(), Word_UL, Keyer_UL);
  return ZEPERR_NOERROR;
}

uint32_t CKeyerBrd::KEYER_EnableKeyShrink(int Enable_i, uint32_t Min_UL, uint32_t Max_UL, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  if (NoKeyer())
    return ZEPERR_INCOHERENTLIBSTATE;
  // The bit goes off before the parameters change and comes back on only after all three are
  // written, so key shrink does not run with a new minimum and an old scale. Disabling stops here
  // and leaves the parameters as they were.
  SetCtlBits(KEYER_GetCtlBitKeyShrink(), false);
  if (!Enable_i)
    return ZEPERR_NOERROR;
  KEYER_SetKeyerParam(KEYER_GetBlenderMinClipParam(), Min_UL, Keyer_UL);
  KEYER_SetKeyerParam(KEYER_GetBlenderMaxClipParam(), Max_UL, Keyer_UL);
  KEYER_SetKeyerParam(KEYER_GetBlenderOneOverMaxClipParam(), KeyShrinkScale(Min_UL, Max_UL), Keyer_UL);
  SetCtlBits(KEYER_GetCtlBitKeyShrink(), true);
  return ZEPERR_NOERROR;
}

uint32_t CKeyerBrd::KEYER_SetAlphaBlendFactor(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Factor_UL, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  if (NoKeyer())
    return ZEPERR_INCOHERENTLIBSTATE;
  if (Keyer_UL >= KEYER_NB_MODULES)
    return ZEPERR_BADARG;
  uint32_t Mask_UL = KEYER_GetParamAlphaBfMask();
  // 1023 must reach full scale (1024): the upper half moves up by one.
  uint32_t Field_UL = Factor_UL >= 512 ? Factor_UL + 1 : Factor_UL;
  // The factor is not clamped; the mask alone limits it to its field. The step up lies between
  // 511, which stays 511, and 512, which becomes 513.
  uint32_t Word_UL = (Info_X.KProcessing_UL[Keyer_UL] & ~Mask_UL) | (Field_UL & Mask_UL);
  Info_X.KProcessing_UL[Keyer_UL] = Word_UL;
  KEYER_SetKeyerParam(KEYER_GetAlphaTBarParam(), Word_UL, Keyer_UL);
  return ZEPERR_NOERROR;
}

uint32_t CKeyerBrd::KEYER_SetInvertKey(KEYERBRDEXT_SHAREDINFO &, int Invert_i, uint32_t) {
  ZEP_OPERATION;
  if (NoKeyer())
    return ZEPERR_INCOHERENTLIBSTATE;
  // The bit is looked up without a keyer index, so the keyer number passed in has no effect on the
  // write.
  SetCtlBits(KEYER_GetCtlBitInverseKey(), Invert_i != 0);
  return ZEPERR_NOERROR;
}

uint32_t CKeyerBrd::KEYER_SetRxBlack(uint32_t Rx_UL, int Black_i) {
  ZEP_OPERATION;
  if (NoKeyer())
    return ZEPERR_INCOHERENTLIBSTATE;
  // Rx_UL is not range-checked here; KEYER_ApplyKeyerRxConfig checks it before calling.
  SetCtlBits(KEYER_GetCtlRXBlackRegMask(Rx_UL), Black_i != 0);
  return ZEPERR_NOERROR;
}

uint32_t CKeyerBrd::KEYER_EnableKcompressor(int Enable_i, uint32_t MaxKey_UL, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  if (NoKeyer())
    return ZEPERR_INCOHERENTLIBSTATE;
  // Disabling writes 0, which clears the gain together with bit 18.
  KEYER_SetKeyerParam(KEYER_GetKCompressorParam(), Enable_i ? KcompressorWord(MaxKey_UL) : 0, Keyer_UL);
  return ZEPERR_NOERROR;
}

uint32_t CKeyerBrd::KEYER_SetOutputClipRange(uint32_t LumaMin_UL, uint32_t LumaMax_UL, uint32_t ChromaMin_UL,
                                             uint32_t ChromaMax_UL, uint32_t Keyer_UL) {
  ZEP_OPERATION;
  if (NoKeyer())
    return ZEPERR_INCOHERENTLIBSTATE;
  // The maximum goes to bits 10 to 19 and the minimum to bits 0 to 9. The default luma range of 64
  // to 940 packs to 0xEB040 and the chroma range of 64 to 960 to 0xF0040.
  auto Pack = [](uint32_t Min_UL, uint32_t Max_UL) { return ((Max_UL << 10) & 0xFFC00) | (Min_UL & 0x3FF); };
  KEYER_SetKeyerParam(KEYER_GetBlenderYMinMaxClipParam(), Pack(LumaMin_UL, LumaMax_UL), Keyer_UL);
  KEYER_SetKeyerParam(KEYER_GetBlenderCMinMaxClipParam(), Pack(ChromaMin_UL, ChromaMax_UL), Keyer_UL);
  return ZEPERR_NOERROR;
}

// ---- Palette and apply operations -------------------------------------------------------

uint32_t CKeyerBrd::KEYER_SetPaletteTable(uint32_t FirstEntry_UL, const uint32_t *pEntries_UL, uint32_t Count_UL,
                                          uint32_t ComponentsPerEntry_UL) {
  ZEP_OPERATION;
  if (NoKeyer())
    return ZEPERR_INCOHERENTLIBSTATE;
  // Entries that cannot be read leave the palette's address as it was.
  if (!pEntries_UL && Count_UL)
    return ZEPERR_INVALIDPOINTER;
  // The start address is set once and the loop then sends data words only, so the entries have to
  // be written in ascending order without gaps.
  uint32_t Error_UL = KEYER_SetPaletteTableParamA(FirstEntry_UL << 8);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (ComponentsPerEntry_UL != 4) {
    ZEP_ERROR("Invalid number of components per entry!");
    return ZEPERR_BADARG;
  }
  for (uint32_t i = 0; i < Count_UL; ++i) {
    // Widening before the multiplication keeps 4 * i from wrapping at 32 bits where size_t is 64
    // bits wide.
    const uint32_t *c = pEntries_UL + 4 * static_cast<size_t>(i);
    // The fourth component goes to the top byte and the first three follow in order: 0x10, 0x20,
    // 0x30, 0xFF becomes 0xFF102030. Only the low 8 bits of each component are used.
    KEYER_SetPaletteTableParamD(((c[3] & 0xFF) << 24) | ((c[0] & 0xFF) << 16) | ((c[1] & 0xFF) << 8) | (c[2] & 0xFF));
  }
  return ZEPERR_NOERROR;
}

// Replays one keyer's stored settings to the board. The result codes of the operations are
// dropped, so a caller cannot tell from here that one was refused.
void CKeyerBrd::KEYER_ApplyKeyerConfig(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t n) {
  if (n >= KEYER_NB_MODULES)
    return;
  // The input constants double as indices into ppInputSrc_E, so A to K must stay consecutive and
  // match the order in which ResetPerKeyer fills the row.
  for (uint32_t Input_UL = KEYER_INPUT_A; Input_UL <= KEYER_INPUT_K; ++Input_UL)
    KEYER_SetKeyerInputSrc(Info_X, {Input_UL, Info_X.ppInputSrc_E[n][Input_UL], n});
  KEYER_SetBlendingType(Info_X, Info_X.pBlendingType_E[n], static_cast<int>(Info_X.pAlphaFromY_B[n]), n);
  // Key shrink is switched on at every replay; the slice has no enable flag for it, only the clip
  // limits.
  KEYER_EnableKeyShrink(1, Info_X.pAlphaClipMin_UL[n], Info_X.pAlphaClipMax_UL[n], n);
  KEYER_SetAlphaBlendFactor(Info_X, Info_X.pAlphaBlendFactor_UL[n], n);
  KEYER_SetInvertKey(Info_X, static_cast<int>(Info_X.pInvertKey_B[n]), n);
  KEYER_EnableKcompressor(static_cast<int>(Info_X.pEnableKcompressor_B[n]), Info_X.pMaxKey_UL[n], n);
  KEYER_SetOutputClipRange(Info_X.pLumaClipMin_UL[n], Info_X.pLumaClipMax_UL[n], Info_X.pChromaClipMin_UL[n],
                           Info_X.pChromaClipMax_UL[n], n);
}

// Both mux calls also receive the enable flags of all keyers, so pKeyerEnabled_B must be up to
// date in the slice before this runs.
void CKeyerBrd::KEYER_ApplyKeyerTxConfig(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t t) {
  if (t >= KEYER_NB_CONNECTORS)
    return;
  KEYER_SetTxOutputMux(Info_X, {{t, TX_OUTPUT_MUX_VIDEO, Info_X.pVidOutputSrc_E[t]}, Info_X.pKeyerEnabled_B,
                                KEYER_NB_MODULES});
  KEYER_SetTxOutputMux(Info_X, {{t, TX_OUTPUT_MUX_ANC, Info_X.pAncOutputSrc_E[t]}, Info_X.pKeyerEnabled_B,
                                KEYER_NB_MODULES});
  KEYER_SetTxANCOutputPriority(Info_X, t, Info_X.pAncPriority_E[t]);
}

void CKeyerBrd::KEYER_ApplyKeyerRxConfig(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t r) {
  if (r >= KEYER_NB_CONNECTORS)
    return;
  KEYER_SetRxBlack(r, static_cast<int>(Info_X.pRxBlack_B[r]));
}
