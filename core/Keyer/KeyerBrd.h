#pragma once
// The keyer board contract: what a keyer-capable platform implements, either
// in its board class (deriving from CKeyerBrd beside CBoard) or in a keyer
// companion object the board returns from CBoard::GetKeyerBrd.
//
// Not a pure interface: it carries the keyer parameter engine (an address
// register then a data register per parameter), default blending, key
// shrink, blend factor, key inversion, RX black, key compressor and output
// clipping built on that engine and on the platform's register map, the
// palette loader and the three "apply" operations that push stored settings
// back into the hardware.
//
// Thread class: takes no lock of its own; the keyer extension calls the
// setting operations with the board lock held.

#include "core/Keyer/KeyerBrdExtSharedInfo.h"
#include "Repository/Video/SdiVideoStd.h"
#include "driver/SkelDrv/DrvIFCommon/MM32Register.h"

#include <cstdint>
#include <vector>

class CSkelDrvIF;

enum KEYER_INPUT : uint32_t { KEYER_INPUT_A = 0, KEYER_INPUT_B = 1, KEYER_INPUT_K = 2 };
enum TX_OUTPUT_MUX_DATA_TYPE : uint32_t { TX_OUTPUT_MUX_VIDEO = 0, TX_OUTPUT_MUX_ANC = 1 };
// Timing-reference source of a TX connector: 0 none, n + 1 TX n.
enum TRS_SOURCE : uint32_t { TRS_SOURCE_NONE = 0 };
using LOGICAL_TX_INDEX = int;

struct KeyerInputCombination {
  uint32_t Input_E;  // KEYER_INPUT
  uint32_t Source_E; // _ZEP_KEYERINPUT
  uint32_t Keyer_UL;
  bool operator==(const KeyerInputCombination &Other) const {
    return Input_E == Other.Input_E && Source_E == Other.Source_E && Keyer_UL == Other.Keyer_UL;
  }
};

struct KeyerOutputMux {
  uint32_t Tx_UL;
  uint32_t DataType_E; // TX_OUTPUT_MUX_DATA_TYPE
  uint32_t Source_E;   // _ZEP_KEYEROUTPUT
  bool operator==(const KeyerOutputMux &Other) const {
    return Tx_UL == Other.Tx_UL && DataType_E == Other.DataType_E && Source_E == Other.Source_E;
  }
};

struct KeyerSetTxOutputMuxParamsIn {
  KeyerOutputMux Mux_X;
  const uint32_t *pKeyerEnabled_B;
  uint32_t NbKeyerEnabled_UL;
};

struct SetKeyerEnableParamsIn {
  uint32_t Keyer_UL;
  uint32_t Enable_B;
  const uint32_t *pVidOutputSrc_E;
  uint32_t NbVidOutputSrc_UL;
};

struct KeyerGetPhysicalIdxToStartParamsIn {
  LOGICAL_TX_INDEX Tx_i;
  const uint32_t *pVidOutputSrc_E;
  uint32_t NbVidOutputSrc_UL;
  uint32_t Keyer_UL;
  const uint32_t *pInputSrc_E;
  uint32_t NbInputSrc_UL;
};

class CKeyerBrd {
public:
  virtual ~CKeyerBrd() = default;

  virtual int KEYER_HasKeyer() = 0;
  virtual uint32_t KEYER_SetKeyerInputSrc(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerInputCombination &Input_X) = 0;
  virtual uint32_t KEYER_SetBlendingType(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Type_E, int AlphaFromY_i,
                                         uint32_t Keyer_UL);
  virtual std::vector<KeyerOutputMux> KEYER_GetTxOutputMuxAvailable() = 0;
  virtual uint32_t KEYER_SetTxOutputMux(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerSetTxOutputMuxParamsIn &Param_X) = 0;
  virtual uint32_t KEYER_EnableKeyShrink(int Enable_i, uint32_t AlphaClipMin_UL, uint32_t AlphaClipMax_UL,
                                         uint32_t Keyer_UL);
  virtual uint32_t KEYER_SetAlphaBlendFactor(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Factor_UL, uint32_t Keyer_UL);
  virtual uint32_t KEYER_SetInvertKey(KEYERBRDEXT_SHAREDINFO &Info_X, int Invert_i, uint32_t Keyer_UL);
  virtual uint32_t KEYER_SetRxBlack(uint32_t Rx_UL, int Black_i);
  virtual uint32_t KEYER_SetKeyerRunning(int Running_i, uint32_t Keyer_UL, uint32_t Tx_UL) = 0;
  // Told, when a keyed TX stream is set up, whether its packing carries a
  // key beside the fill and whether it is an RGB packing.
  virtual uint32_t KEYER_AdvancedSetup(int, int) { return 0; }
  virtual uint32_t KEYER_EnableKcompressor(int Enable_i, uint32_t MaxKey_UL, uint32_t Keyer_UL);
  virtual uint32_t KEYER_GetRxMinLead(SDI_SAMPLE_RATE Rate_E) = 0;
  virtual void KEYER_SetTrsSrc(TRS_SOURCE, uint32_t) {}
  virtual uint32_t KEYER_SetOutputClipRange(uint32_t LumaMin_UL, uint32_t LumaMax_UL, uint32_t ChromaMin_UL,
                                            uint32_t ChromaMax_UL, uint32_t Keyer_UL);
  virtual uint32_t KEYER_SetTxANCOutputPriority(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Tx_UL,
                                                uint32_t Priority_E) = 0;
  virtual uint32_t KEYER_SetInputFallback(KEYERBRDEXT_SHAREDINFO &Info_X, int Enable_i, uint32_t Keyer_UL) = 0;
  virtual uint32_t KEYER_OnKeyerStartRunning(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Keyer_UL, uint32_t Tx_UL) = 0;
  virtual uint32_t KEYER_KeyerReset(KEYERBRDEXT_SHAREDINFO &Info_X) = 0;
  virtual uint32_t KEYER_NumberOfKeyer() { return KEYER_HasKeyer() ? 1 : 0; }
  virtual int KEYER_SupportAdvancedInputConfig() { return KEYER_HasKeyer(); }
  virtual int KEYER_SupportAdvancedOutputConfig() { return KEYER_HasKeyer(); }
  virtual int KEYER_SupportOutputCsc() { return KEYER_HasKeyer(); }
  virtual int KEYER_SupportInputFallback() = 0;
  virtual uint32_t KEYER_GetKeyerIndexAccordingToLogicalTx(int) { return 0; }
  virtual uint32_t KEYER_OnSetKeyerEnable(KEYERBRDEXT_SHAREDINFO &, const SetKeyerEnableParamsIn &) { return 0; }
  virtual int KEYER_TxChannelIsUsedThroughKeyerModule(const KeyerGetPhysicalIdxToStartParamsIn &) { return 1; }
  virtual std::vector<KeyerInputCombination> KEYER_GetInputSrcCombinationAvailable() = 0;
  virtual int KEYER_IsPhyTxIdxImmediatelyMappedToOneKeyerModuleIdx() { return 1; }
  // The register map.
  virtual CSkelDrvIF *KEYER_GetStreamDrvIF() = 0;
  virtual _MM32_REGISTER *KEYER_GetPPParamA(uint32_t Keyer_UL) = 0;
  virtual _MM32_REGISTER *KEYER_GetPPParamD(uint32_t Keyer_UL) = 0;
  virtual uint32_t KEYER_GetKeyerCtlReg() = 0;
  virtual uint32_t KEYER_GetParamAKeyerIndexMask() const = 0;
  virtual uint32_t KEYER_GetParamAMask() const = 0;
  virtual uint32_t KEYER_GetCtlRXBlackRegMask(uint32_t Rx_UL) const = 0;
  virtual uint32_t KEYER_GetParamAlphaBfMask() const = 0;
  virtual uint32_t KEYER_GetBlenderModeParam() const = 0;
  virtual uint32_t KEYER_GetBlenderMinClipParam() const = 0;
  virtual uint32_t KEYER_GetBlenderMaxClipParam() const = 0;
  virtual uint32_t KEYER_GetBlenderOneOverMaxClipParam() const = 0;
  virtual uint32_t KEYER_GetBlenderYMinMaxClipParam() const = 0;
  virtual uint32_t KEYER_GetBlenderCMinMaxClipParam() const = 0;
  virtual uint32_t KEYER_GetKCompressorParam() const = 0;
  virtual uint32_t KEYER_GetAlphaTBarParam() const = 0;
  virtual uint32_t KEYER_GetBlenderModeAdditiveBit() const = 0;
  virtual uint32_t KEYER_GetBlenderModeAlphaOnYBit() const = 0;
  virtual uint32_t KEYER_GetCtlBitInverseKey() const = 0;
  virtual uint32_t KEYER_GetCtlBitKeyShrink() const = 0;
  virtual uint32_t KEYER_SetPaletteTableParamA(uint32_t Address_UL) = 0;
  virtual uint32_t KEYER_SetPaletteTableParamD(uint32_t Entry_UL) = 0;

  // ---- Shared code of the platforms ----------------------------------------------
  // One keyer parameter: the address word, then the value.
  void KEYER_SetKeyerParam(uint32_t ParamAddress_UL, uint32_t Value_UL, uint32_t Keyer_UL);
  // Count entries of four 32-bit components each (6 for another count of
  // components, after the address was written).
  uint32_t KEYER_SetPaletteTable(uint32_t FirstEntry_UL, const uint32_t *pEntries_UL, uint32_t Count_UL,
                                 uint32_t ComponentsPerEntry_UL);
  void KEYER_ApplyKeyerConfig(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Keyer_UL);
  void KEYER_ApplyKeyerTxConfig(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Tx_UL);
  void KEYER_ApplyKeyerRxConfig(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Rx_UL);

  // The values the default key shrink and key compressor write.
  static uint32_t KeyShrinkScale(uint32_t Min_UL, uint32_t Max_UL);
  static uint32_t KcompressorWord(uint32_t MaxKey_UL);

protected:
  // 15 with a message on a board without keyer hardware.
  // Its line names the operation that was asked (its caller).
  bool NoKeyer(const char *pCaller_c = __builtin_FUNCTION());
  void SetCtlBits(uint32_t Mask_UL, bool Set_B);
};
