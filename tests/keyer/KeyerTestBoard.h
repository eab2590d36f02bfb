/*
 * Lets the library's keyer code run against simulated registers. The template joins a platform
 * board with the CKeyerBrd contract, and CreateBrdExts() attaches the extension that calls back
 * into the KEYER_ overrides. Those write registers through Reg(), append a line to mCalls, or
 * answer from public members that a test may change. The number of keyers is set before OpenBoard
 * by the fixtures.
 */
#pragma once
// A test-only keyer platform: a test platform (SDI, or DV) with the library's
// keyer extension under 0x03000000 and a keyer contract whose parameter
// registers are two simulated board registers (address, then data), whose
// control bits are a shadow register and whose routing writes one register
// per choice. It lists the routings it offers and records what the keyer
// code asks of it.

#include "sdi/SdiTestBoard.h"

#include "core/Keyer/KeyerBrd.h"
#include "core/Keyer/KeyerBrdExt.h"

#include <string>
#include <vector>

// The offsets from KEYER_TEST_PARAM_A to KEYER_TEST_PALETTE_D form one block, and
// KeyerTest::Writes() filters by these two ends. A register added outside them would not show up
// in the tests.
enum : uint32_t {
  KEYER_TEST_BAR = 0,
  KEYER_TEST_PARAM_A = 0xF00,
  KEYER_TEST_PARAM_D = 0xF04,
  KEYER_TEST_INPUT_ROUTING = 0xF08,
  KEYER_TEST_OUTPUT_ROUTING = 0xF0C,
  KEYER_TEST_PALETTE_A = 0xF10,
  KEYER_TEST_PALETTE_D = 0xF14,
  // An index of a shadow register, not an offset in the BAR like the values above.
  KEYER_TEST_CTL_SHADOW = 6,
  // Parameter addresses of the register map.
  KEYER_TEST_P_BLENDER_MODE = 0x1,
  KEYER_TEST_P_MIN_CLIP = 0x2,
  KEYER_TEST_P_MAX_CLIP = 0x3,
  KEYER_TEST_P_ONE_OVER = 0x4,
  KEYER_TEST_P_Y_CLIP = 0x5,
  KEYER_TEST_P_C_CLIP = 0x6,
  KEYER_TEST_P_KCOMP = 0x7,
  KEYER_TEST_P_TBAR = 0x8,
};

template <class Base> class TKeyerTestBoard : public Base, public CKeyerBrd {
public:
  // Closes the board while this class and its overrides still exist; in a base destructor virtual
  // calls would no longer reach them.
  ~TKeyerTestBoard() override { this->CloseBoard(); }
  CKeyerBrdExt *Keyer() { return CKeyerBrdExt::Of(this); }

  uint32_t mKeyers_UL = 2;
  // With mHasKeyer_i at 0 the board reports no keyers, whatever mKeyers_UL holds.
  int mHasKeyer_i = 1, mFallback_i = 1;
  uint32_t mMinLead_UL = 100;
  // Routings the board offers.
  std::vector<KeyerInputCombination> mInputs;
  std::vector<KeyerOutputMux> mOutputs;
  // What the keyer code asked: "running k t on|off", "start k t", "trs t s".
  std::vector<std::string> mCalls;

  TKeyerTestBoard() {
    // Two keyers, three inputs and four sources give 24 offers. ZEP_KINPUT_RX2 is left out, so
    // tests have a routing to be refused. The list does not follow mKeyers_UL.
    for (uint32_t k = 0; k < 2; ++k)
      for (uint32_t Input_UL = 0; Input_UL < 3; ++Input_UL)
        for (uint32_t Source_UL : {ZEP_KINPUT_RX0, ZEP_KINPUT_RX1, ZEP_KINPUT_TX0, ZEP_KINPUT_TX1})
          mInputs.push_back({Input_UL, Source_UL, k});
    // Two outputs, two data types (0 is video) and three sources give 12 offers, without
    // ZEP_KOUTPUT_TX0_KEY.
    for (uint32_t t = 0; t < 2; ++t)
      for (uint32_t Type_UL = 0; Type_UL < 2; ++Type_UL)
        for (uint32_t Source_UL : {ZEP_KOUTPUT_TEST, ZEP_KOUTPUT_RX0, ZEP_KOUTPUT_KEYER})
          mOutputs.push_back({t, Type_UL, Source_UL});
  }

  // ---- CKeyerBrd -----------------------------------------------------------------
  int KEYER_HasKeyer() override { return mHasKeyer_i; }
  uint32_t KEYER_NumberOfKeyer() override { return mHasKeyer_i ? mKeyers_UL : 0; }
  uint32_t KEYER_SetKeyerInputSrc(KEYERBRDEXT_SHAREDINFO &, const KeyerInputCombination &In_X) override {
    // Keyer 1 and input 2 give 0x10200 | source, so a test can read the whole choice from one
    // word.
    Reg(KEYER_TEST_INPUT_ROUTING) = (In_X.Keyer_UL << 16) | (In_X.Input_E << 8) | In_X.Source_E;
    return 0;
  }
  std::vector<KeyerOutputMux> KEYER_GetTxOutputMuxAvailable() override { return mOutputs; }
  uint32_t KEYER_SetTxOutputMux(KEYERBRDEXT_SHAREDINFO &, const KeyerSetTxOutputMuxParamsIn &P_X) override {
    Reg(KEYER_TEST_OUTPUT_ROUTING) = (P_X.Mux_X.Tx_UL << 16) | (P_X.Mux_X.DataType_E << 8) | P_X.Mux_X.Source_E;
    return 0;
  }
  uint32_t KEYER_SetKeyerRunning(int Running_i, uint32_t Keyer_UL, uint32_t Tx_UL) override {
    mCalls.push_back("running " + std::to_string(Keyer_UL) + " " + std::to_string(Tx_UL) + (Running_i ? " on" : " off"));
    return 0;
  }
  uint32_t KEYER_GetRxMinLead(SDI_SAMPLE_RATE) override { return mMinLead_UL; }
  void KEYER_SetTrsSrc(TRS_SOURCE Source_E, uint32_t Tx_UL) override {
    mCalls.push_back("trs " + std::to_string(Tx_UL) + " " + std::to_string(Source_E));
  }
  uint32_t KEYER_SetTxANCOutputPriority(KEYERBRDEXT_SHAREDINFO &, uint32_t, uint32_t) override { return 0; }
  uint32_t KEYER_SetInputFallback(KEYERBRDEXT_SHAREDINFO &, int, uint32_t) override { return 0; }
  uint32_t KEYER_OnKeyerStartRunning(KEYERBRDEXT_SHAREDINFO &Info_X, uint32_t Keyer_UL, uint32_t Tx_UL) override {
    mCalls.push_back("start " + std::to_string(Keyer_UL) + " " + std::to_string(Tx_UL));
    // Writes the stored settings to the registers again, after the call has been recorded.
    KEYER_ApplyKeyerConfig(Info_X, Keyer_UL);
    return 0;
  }
  uint32_t KEYER_KeyerReset(KEYERBRDEXT_SHAREDINFO &Info_X) override {
    using S = KEYERBRDEXT_SHAREDINFO;
    Info_X.ResetAll(S::mpDefaultKeyerInputSrc_E, S::mpDefaultKeyerInputSrc_E, S::mpDefaultKeyerInputSrc_E,
                    S::mpDefaultVidOutputSrc_E, S::mpDefaultAncOutputSrc_E);
    return 0;
  }
  int KEYER_SupportInputFallback() override { return mFallback_i; }
  std::vector<KeyerInputCombination> KEYER_GetInputSrcCombinationAvailable() override { return mInputs; }
  CSkelDrvIF *KEYER_GetStreamDrvIF() override { return this->GetStreamDrvIF(0); }
  // All keyers share this address and data pair; the keyer index inside the address word tells
  // them apart.
  _MM32_REGISTER *KEYER_GetPPParamA(uint32_t) override { return &Reg(KEYER_TEST_PARAM_A); }
  _MM32_REGISTER *KEYER_GetPPParamD(uint32_t) override { return &Reg(KEYER_TEST_PARAM_D); }
  uint32_t KEYER_GetKeyerCtlReg() override { return KEYER_TEST_CTL_SHADOW; }
  uint32_t KEYER_GetParamAKeyerIndexMask() const override { return 0x3; }
  uint32_t KEYER_GetParamAMask() const override { return 0xFF; }
  // One bit per receiver: 0x100 for RX0, 0x200 for RX1.
  uint32_t KEYER_GetCtlRXBlackRegMask(uint32_t Rx_UL) const override { return 0x100u << Rx_UL; }
  // Eleven bits, because full scale is 1024 and would not fit in ten.
  uint32_t KEYER_GetParamAlphaBfMask() const override { return 0x7FF; }
  uint32_t KEYER_GetBlenderModeParam() const override { return KEYER_TEST_P_BLENDER_MODE; }
  uint32_t KEYER_GetBlenderMinClipParam() const override { return KEYER_TEST_P_MIN_CLIP; }
  uint32_t KEYER_GetBlenderMaxClipParam() const override { return KEYER_TEST_P_MAX_CLIP; }
  uint32_t KEYER_GetBlenderOneOverMaxClipParam() const override { return KEYER_TEST_P_ONE_OVER; }
  uint32_t KEYER_GetBlenderYMinMaxClipParam() const override { return KEYER_TEST_P_Y_CLIP; }
  uint32_t KEYER_GetBlenderCMinMaxClipParam() const override { return KEYER_TEST_P_C_CLIP; }
  uint32_t KEYER_GetKCompressorParam() const override { return KEYER_TEST_P_KCOMP; }
  uint32_t KEYER_GetAlphaTBarParam() const override { return KEYER_TEST_P_TBAR; }
  // This bit and the alpha-on-luma bit share one parameter, so a write of either setting carries
  // both.
  uint32_t KEYER_GetBlenderModeAdditiveBit() const override { return 0x1; }
  uint32_t KEYER_GetBlenderModeAlphaOnYBit() const override { return 0x2; }
  uint32_t KEYER_GetCtlBitInverseKey() const override { return 0x1; }
  uint32_t KEYER_GetCtlBitKeyShrink() const override { return 0x2; }
  uint32_t KEYER_SetPaletteTableParamA(uint32_t Address_UL) override {
    Reg(KEYER_TEST_PALETTE_A) = Address_UL;
    return 0;
  }
  uint32_t KEYER_SetPaletteTableParamD(uint32_t Entry_UL) override {
    Reg(KEYER_TEST_PALETTE_D) = Entry_UL;
    return 0;
  }

protected:
  void CreateBrdExts() override {
    // The platform's own extensions are added first. The board is then passed twice, once as the
    // board and once as the keyer contract.
    Base::CreateBrdExts();
    this->AddBrdExt(std::make_unique<CKeyerBrdExt>(this, this), {BRDEXT_ID_KEYER});
  }

private:
  // Assigning to the returned register sends a register request to the simulator, which is how the
  // writes reach its log.
  _MM32_REGISTER &Reg(uint32_t Offset_UL) {
    return *this->GetStreamDrvIF(0)->Register_Factory(KEYER_TEST_BAR, Offset_UL);
  }
};

class CKeyerTestBoard : public TKeyerTestBoard<CSdiTestBoard> {
public:
  // Closes here as well, so that the SDI_RxGetPhase override is still in place during the closing;
  // the template's destructor then calls CloseBoard again.
  ~CKeyerTestBoard() override { CloseBoard(); }
  // The phase of an input against the reference, or the error measuring it.
  uint32_t mPhase_UL = 0, mPhaseError_UL = 0;
  // Stores the phase even when it returns an error, so a caller has to look at the result first.
  uint32_t SDI_RxGetPhase(uint32_t, uint32_t, uint32_t *pPhase_UL) override {
    *pPhase_UL = mPhase_UL;
    return mPhaseError_UL;
  }
};
