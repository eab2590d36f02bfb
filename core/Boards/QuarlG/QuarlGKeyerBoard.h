#pragma once
// The keyer companion of a QuarlG board: the object behind the board's
// keyer contract on the models whose driver reports keyers (the keyer word
// of the board information, driver property 351, is their count). It holds
// no state of its own: the settings live in the keyer slice of the board's
// shared block and in the hardware, and every write of a shared word is
// followed by the keyer parameter that carries it, so the two agree.
//
// A parameter is an address word then a value through a register pair:
// index 0 uses the pair of the register map, every other index the fixed
// pair at BAR 1 0x220 and 0x228. The output multiplexer word of a TX is its
// selection word (parameter 9); ANC routing also decides the TX's payload
// identifier insertion in its command shadow register.
//
// Results are error codes. Thread class: no lock of its own; the keyer
// extension, the only caller of the setters, holds the board lock.

#include "core/Keyer/KeyerBrd.h"

#include <cstdint>
#include <vector>

class CQuarlGBoard;
namespace CQuarlGDrvIF_NS {
class CQuarlGDrvIF;
} // namespace CQuarlGDrvIF_NS

// Keyer kinds of the family with nothing of their own on this platform:
// no QuarlG class derives from them.
class CDvKeyerBrd {};
class CSdiKeyerBrd {};

class CQuarlGKeyerBoard : public CKeyerBrd {
public:
  // Keyer parameter numbers.
  enum PARAM : uint32_t {
    PARAM_RX_BLACK = 1,
    PARAM_MIN_CLIP = 2,
    PARAM_MAX_CLIP = 3,
    PARAM_ONE_OVER_CLIP = 4,
    PARAM_K_PROCESSING = 5,
    PARAM_Y_CLIP = 6,
    PARAM_C_CLIP = 7,
    PARAM_BLENDING_MODE = 8,
    PARAM_OUTPUT_SELECTION = 9,
  };
  // Registers every keyer model has at the same place (BAR 1): the second
  // parameter pair and keyer 1's key compressor.
  static constexpr uint32_t REG_PARAM_A_OTHER = 0x220, REG_PARAM_D_OTHER = 0x228, REG_KEY_COMP_1 = 0x218;
  // Keyer 1 runs from this transmit command shadow register; the others
  // from TX0's.
  static constexpr uint32_t SHADOW_KEYER_1 = 65, SHADOW_TX_CMD_0 = 6;

  explicit CQuarlGKeyerBoard(CQuarlGBoard *pBoard_X) : mpBoard_X(pBoard_X) {}

  int KEYER_HasKeyer() override { return KEYER_NumberOfKeyer() != 0 ? 1 : 0; }
  uint32_t KEYER_NumberOfKeyer() override;
  int KEYER_SupportInputFallback() override { return KEYER_HasKeyer(); }

  uint32_t KEYER_SetKeyerInputSrc(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerInputCombination &Input_X) override;
  std::vector<KeyerOutputMux> KEYER_GetTxOutputMuxAvailable() override;
  std::vector<KeyerInputCombination> KEYER_GetInputSrcCombinationAvailable() override;
  uint32_t KEYER_SetTxOutputMux(KEYERBRDEXT_SHAREDINFO &Info_X, const KeyerSetTxOutputMuxParamsIn &Param_X) override;
  uint32_t KEYER_EnableKeyShrink(int Enable_i, uint32_t Min_UL, uint32_t Max_UL, uint32_t Keyer_UL) override;
  uint32_t KEYER_SetInvertKey(KEYERBRDEXT_SHAREDINFO &Info_X, int Invert_i, uint32_t Keyer_UL) override;
  uint32_t KEYER_SetRxBlack(uint32_t Rx_UL, int Black_i) override;
  uint32_t KEYER_SetKeyerRunning(int Running_i, uint32_t Keyer_UL, uint32_t Tx_UL) override;
  uint32_t KEYER_EnableKcompressor(int Enable_i, uint32_t MaxKey_UL, uint32_t Keyer_UL) override;
  uint32_t KEYER_GetRxMinLead(SDI_SAMPLE_RATE Rate_E) override;
  uint32_t KEYER_SetTxANCOutputPriority(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Tx_UL, uint32_t Priority_E) override;
  uint32_t KEYER_SetInputFallback(KEYERBRDEXT_SHAREDINFO &Info_X, int Enable_i, uint32_t Keyer_UL) override;
  uint32_t KEYER_OnKeyerStartRunning(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Keyer_UL, uint32_t Tx_UL) override;
  uint32_t KEYER_KeyerReset(KEYERBRDEXT_SHAREDINFO &Info_X) override;
  uint32_t KEYER_GetKeyerIndexAccordingToLogicalTx(int Tx_i) override { return static_cast<uint32_t>(Tx_i); }

  // ---- The register map ---------------------------------------------------------------------
  CSkelDrvIF *KEYER_GetStreamDrvIF() override;
  _MM32_REGISTER *KEYER_GetPPParamA(uint32_t Keyer_UL) override;
  _MM32_REGISTER *KEYER_GetPPParamD(uint32_t Keyer_UL) override;
  uint32_t KEYER_GetKeyerCtlReg() override { return 20; }
  uint32_t KEYER_GetParamAKeyerIndexMask() const override { return 0; }
  uint32_t KEYER_GetParamAMask() const override { return 63; }
  uint32_t KEYER_GetCtlRXBlackRegMask(uint32_t) const override { return 0; }
  uint32_t KEYER_GetParamAlphaBfMask() const override { return 2047; }
  uint32_t KEYER_GetBlenderModeParam() const override { return PARAM_BLENDING_MODE; }
  uint32_t KEYER_GetBlenderMinClipParam() const override { return PARAM_MIN_CLIP; }
  uint32_t KEYER_GetBlenderMaxClipParam() const override { return PARAM_MAX_CLIP; }
  uint32_t KEYER_GetBlenderOneOverMaxClipParam() const override { return PARAM_ONE_OVER_CLIP; }
  uint32_t KEYER_GetBlenderYMinMaxClipParam() const override { return PARAM_Y_CLIP; }
  uint32_t KEYER_GetBlenderCMinMaxClipParam() const override { return PARAM_C_CLIP; }
  uint32_t KEYER_GetKCompressorParam() const override { return 0; }
  uint32_t KEYER_GetAlphaTBarParam() const override { return PARAM_K_PROCESSING; }
  uint32_t KEYER_GetBlenderModeAdditiveBit() const override { return 1; }
  uint32_t KEYER_GetBlenderModeAlphaOnYBit() const override { return 2; }
  uint32_t KEYER_GetCtlBitInverseKey() const override { return 0; }
  uint32_t KEYER_GetCtlBitKeyShrink() const override { return 0; }
  uint32_t KEYER_SetPaletteTableParamA(uint32_t Value_UL) override;
  uint32_t KEYER_SetPaletteTableParamD(uint32_t Value_UL) override;

private:
  // 15's refusal on a board without keyer, from this companion's source;
  // its line names the operation that was asked (its caller).
  bool NoKeyerHere(const char *pCaller_c = __builtin_FUNCTION());
  CQuarlGDrvIF_NS::CQuarlGDrvIF *DrvIF() const;
  uint32_t Model() const;
  // The ST 352 insertion of a TX after its ANC source changed.
  void FollowVpid(uint32_t Tx_UL, uint32_t Source_E);

  CQuarlGBoard *mpBoard_X; // not owned: the board owns the companion
};
