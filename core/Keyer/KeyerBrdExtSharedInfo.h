#pragma once
// The keyer slice of the board shared block: the settings of up to four
// keyer modules and four TX connectors, and the hardware shadows the
// platforms keep beside them. Every process that opens the board sees the
// same 109 words; the layout is binding between them.

#include "ZephrinHD.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t KEYER_NB_MODULES = 4;
constexpr uint32_t KEYER_NB_CONNECTORS = 4;
constexpr uint32_t KEYER_NB_INPUTS = 3;

struct KEYERBRDEXT_SHAREDINFO {
  uint32_t pKeyerEnabled_B[KEYER_NB_MODULES];
  uint32_t pVidOutputSrc_E[KEYER_NB_CONNECTORS];
  uint32_t pAncOutputSrc_E[KEYER_NB_CONNECTORS];
  uint32_t pAncPriority_E[KEYER_NB_CONNECTORS];
  uint32_t ppInputSrc_E[KEYER_NB_MODULES][KEYER_NB_INPUTS];
  uint32_t pBlendingType_E[KEYER_NB_MODULES];
  uint32_t pAlphaClipMin_UL[KEYER_NB_MODULES];
  uint32_t pAlphaClipMax_UL[KEYER_NB_MODULES];
  uint32_t pAlphaBlendFactor_UL[KEYER_NB_MODULES];
  uint32_t pInvertKey_B[KEYER_NB_MODULES];
  uint32_t pRxBlack_B[KEYER_NB_CONNECTORS];
  uint32_t pAlphaFromY_B[KEYER_NB_MODULES];
  uint32_t pTxStarted_B[KEYER_NB_CONNECTORS];
  uint32_t pTrsSrc_E[KEYER_NB_CONNECTORS];
  uint32_t pKeyerRunning_B[KEYER_NB_MODULES];
  uint32_t pEnableKcompressor_B[KEYER_NB_MODULES];
  uint32_t pMaxKey_UL[KEYER_NB_MODULES];
  uint32_t pLumaClipMin_UL[KEYER_NB_MODULES];
  uint32_t pLumaClipMax_UL[KEYER_NB_MODULES];
  uint32_t pChromaClipMin_UL[KEYER_NB_MODULES];
  uint32_t pChromaClipMax_UL[KEYER_NB_MODULES];
  uint32_t pInputFallback_B[KEYER_NB_MODULES];
  uint32_t OutputSelectionVal_UL[4];
  uint32_t BlendingModeVal_UL[KEYER_NB_MODULES];
  uint32_t KProcessing_UL[KEYER_NB_MODULES];
  uint32_t InputSelectionVal_UL;

  // The sources a platform resets to when it has no tables of its own.
  static const uint32_t mpDefaultKeyerInputSrc_E[4];
  static const uint32_t mpDefaultVidOutputSrc_E[4];
  static const uint32_t mpDefaultAncOutputSrc_E[4];

  // Each table holds four entries (one per keyer, or per TX connector).
  void ResetAll(const uint32_t *pInputA_E, const uint32_t *pInputB_E, const uint32_t *pInputK_E,
                const uint32_t *pVideoOut_E, const uint32_t *pAncOut_E);
  void ResetPerKeyer(uint32_t Keyer_UL, uint32_t InputA_E, uint32_t InputB_E, uint32_t InputK_E);
  void ResetPerTx(uint32_t Tx_UL, uint32_t VideoOut_E, uint32_t AncOut_E);
};
static_assert(sizeof(KEYERBRDEXT_SHAREDINFO) == 436, "keyer slice");
static_assert(offsetof(KEYERBRDEXT_SHAREDINFO, ppInputSrc_E) == 64, "keyer slice");
static_assert(offsetof(KEYERBRDEXT_SHAREDINFO, pInputFallback_B) == 368, "keyer slice");
static_assert(offsetof(KEYERBRDEXT_SHAREDINFO, InputSelectionVal_UL) == 432, "keyer slice");

// The slice as the board sizes it: rounded up to a multiple of 8 bytes.
constexpr uint32_t KEYERBRDEXT_SHAREDINFO_SIZE = 440;
