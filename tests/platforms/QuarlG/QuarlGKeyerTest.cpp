// The QuarlG keyer through the public calls on simulated boards: the
// routings each model offers, the multiplexer and the payload identifier
// that follows the ANC source, the mix parameters, key shrink and key
// compressor values, and settings that are refused without a write.

#include "platforms/QuarlG/QuarlGTestFixture.h"

#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Boards/QuarlG/QuarlGKeyerBoard.h"
#include "core/TestComponents.h"
#include "core/Keyer/KeyerBrdExt.h"
#include "sim/models/QuarlG/SimQuarlG.h"
#include "sim/models/QuarlG/SimQuarlGKeyer.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>

using namespace SkelDrvProtocol_NS;
using namespace SimQuarlG_NS;

namespace {

constexpr uint32_t SHADOW_TX0 = 6, SHADOW_KEYER_1 = 65;
constexpr uint32_t VPID = 0x2000000, KEYER_ENABLE = 0x800000;
constexpr uint32_t TX_MODE_SHIFT = 28; // the transmit command's mode field
constexpr uint32_t KEY_COMP_0 = 0x178, KEY_COMP_1 = 0x218;

// Genlock 0 whose master timing runs a given standard.
class CMtgGenlock : public TestGenlock {
public:
  explicit CMtgGenlock(SDI_VIDEOSTD Std_E) : mStd_E(Std_E) {}
  SDI_VIDEOSTD GetMtgVideoStd() override { return mStd_E; }

private:
  SDI_VIDEOSTD mStd_E;
};

class QuarlGKeyerTest : public QuarlGTest {
protected:
  // A board whose driver reports that many keyers (the keyer word).
  void Open(const std::string &Boards, uint32_t Keyers_UL) {
    ASSERT_NO_FATAL_FAILURE(UseSet(Boards));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 351, Keyers_UL));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
  CQuarlGBoard *Board() { return dynamic_cast<CQuarlGBoard *>(CBoard::ValidateHandle(mBoard)); }
  CKeyerBrd *Keyer() { return Board() ? Board()->GetKeyerBrd() : nullptr; }
  KEYERBRDEXT_SHAREDINFO &Slice() { return *CKeyerBrdExt::Of(Board())->GetKeyerSharedInfo(); }
  uint32_t Set(uint32_t Property_UL, uint32_t Value_UL) { return ZEP_SetBoardProperty(mBoard, Property_UL, Value_UL); }
  uint32_t Get(uint32_t Property_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, Property_UL, &Value_UL)) << ErrorText();
    return Value_UL;
  }
  // Keyer parameter n as the hardware holds it: pair 0 is keyer 0's.
  static uint32_t Param(uint32_t Pair_UL, uint32_t n) {
    return Register(1, (Pair_UL == 0 ? KEYER_PARAMS_0 : KEYER_PARAMS_1) + 4 * n);
  }
  // Register writes to the keyer's parameter pairs and key compressors, and
  // shadow-register requests, since the log was cleared.
  static uint32_t KeyerWrites() {
    uint32_t Count_UL = 0;
    for (const auto &E : SimControl_NS::RequestLog()) {
      if (E.Pid_i != getpid())
        continue;
      const bool Register_B = E.pWord_UL[0] == REGISTER_ACCESS_SET && E.pWord_UL[1] == 1;
      const uint32_t Offset_UL = E.pWord_UL[2];
      Count_UL += Register_B && (Offset_UL == 0xF0 || Offset_UL == 0xF8 || Offset_UL == 0x220 || Offset_UL == 0x228 ||
                                 Offset_UL == KEY_COMP_0 || Offset_UL == KEY_COMP_1);
    }
    return Count_UL;
  }
};

} // namespace

// Which models route which keyers: one table of the per-model lists.
TEST_F(QuarlGKeyerTest, EachModelOffersItsOwnRoutings) {
  struct ROW {
    const char *pBoards_c;
    uint32_t Keyers_UL, Inputs_UL, Outputs_UL;
  };
  // A keyer on model 99 (no SDI) routes nothing; 120 is outside the models
  // the lists know.
  const ROW ROWS[] = {{"quarlg:model=90", 1, 7, 8},   {"quarlg:model=91", 1, 7, 8},  {"quarlg:model=92", 1, 7, 8},
                      {"quarlg:model=96", 2, 14, 12}, {"quarlg:model=103", 2, 14, 12}, {"quarlg:model=99", 1, 0, 0},
                      {"quarlg:model=120", 2, 0, 0}};
  const std::vector<KeyerInputCombination> INPUTS = {
      {KEYER_INPUT_A, ZEP_KINPUT_RX0, 0},           {KEYER_INPUT_A, ZEP_KINPUT_TX0, 0},
      {KEYER_INPUT_B, ZEP_KINPUT_RX0, 0},           {KEYER_INPUT_B, ZEP_KINPUT_TX0, 0},
      {KEYER_INPUT_K, ZEP_KINPUT_TX0, 0},           {KEYER_INPUT_A, ZEP_KINPUT_RX0_HW_PROCESS, 0},
      {KEYER_INPUT_B, ZEP_KINPUT_RX0_HW_PROCESS, 0}, {KEYER_INPUT_A, ZEP_KINPUT_RX1, 1},
      {KEYER_INPUT_A, ZEP_KINPUT_TX1, 1},           {KEYER_INPUT_B, ZEP_KINPUT_RX1, 1},
      {KEYER_INPUT_B, ZEP_KINPUT_TX1, 1},           {KEYER_INPUT_K, ZEP_KINPUT_TX1, 1},
      {KEYER_INPUT_A, ZEP_KINPUT_RX1_HW_PROCESS, 1}, {KEYER_INPUT_B, ZEP_KINPUT_RX1_HW_PROCESS, 1}};
  const std::vector<KeyerOutputMux> OUTPUTS = {
      {0, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_RX0},      {0, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TEST},
      {0, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TX0_FILL}, {0, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_KEYER},
      {0, TX_OUTPUT_MUX_ANC, ZEP_KOUTPUT_RX0},        {0, TX_OUTPUT_MUX_ANC, ZEP_KOUTPUT_TEST},
      {0, TX_OUTPUT_MUX_ANC, ZEP_KOUTPUT_TX0_FILL},   {0, TX_OUTPUT_MUX_ANC, ZEP_KOUTPUT_RX0_HW_PROCESS},
      {1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_RX1},      {1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TEST},
      {1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TX1_FILL}, {1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_KEYER}};
  for (const ROW &R_X : ROWS) {
    SCOPED_TRACE(R_X.pBoards_c);
    ASSERT_NO_FATAL_FAILURE(Open(R_X.pBoards_c, R_X.Keyers_UL));
    ASSERT_NE(nullptr, Keyer());
    EXPECT_EQ(R_X.Keyers_UL, Keyer()->KEYER_NumberOfKeyer());
    EXPECT_EQ(std::vector<KeyerInputCombination>(INPUTS.begin(), INPUTS.begin() + R_X.Inputs_UL),
              Keyer()->KEYER_GetInputSrcCombinationAvailable());
    EXPECT_EQ(std::vector<KeyerOutputMux>(OUTPUTS.begin(), OUTPUTS.begin() + R_X.Outputs_UL),
              Keyer()->KEYER_GetTxOutputMuxAvailable());
    uint32_t Value_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard, ZEP_KEYER_BOARD_CAP_KEYER, &Value_UL));
    EXPECT_EQ(R_X.Keyers_UL, Value_UL);
    ZEP_CloseBoardHandle(mBoard);
    mBoard = nullptr;
  }
  // Without a keyer word there is no keyer and no keyer extension.
  ASSERT_NO_FATAL_FAILURE(Open("quarlg:model=90", 0));
  EXPECT_EQ(nullptr, Keyer());
  EXPECT_EQ(nullptr, CKeyerBrdExt::Of(Board()));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Set(ZEP_KEYER_BP_ENABLE_0, 1));
}

// The multiplexer codes of the selection word (parameter 9), and the ST 352
// insertion of the TX following its ANC source: on for an HD transmit mode
// or a test pattern on HD master timing, off for SD, and left alone for a
// test pattern on a board without genlock.
TEST_F(QuarlGKeyerTest, MuxCodesAndThePayloadIdentifierFollowTheSources) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=90"));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 345, 1)); // SDI without genlock circuitry
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // After the reset: TX0 shows the keyer's output with RX0's ANC; the keyer
  // mixes TX0 over RX0 with TX0's key.
  EXPECT_EQ(uint32_t(ZEP_KOUTPUT_KEYER), Get(ZEP_KEYER_BP_VIDEOOUTPUT_TX_0));
  EXPECT_EQ(uint32_t(ZEP_KOUTPUT_RX0), Get(ZEP_KEYER_BP_ANCOUTPUT_TX_0));
  EXPECT_EQ(uint32_t(ZEP_KINPUT_TX0), Get(ZEP_KEYER_BP_INPUT_A_0));
  EXPECT_EQ(uint32_t(ZEP_KINPUT_RX0), Get(ZEP_KEYER_BP_INPUT_B_0));
  EXPECT_EQ(uint32_t(ZEP_KINPUT_TX0), Get(ZEP_KEYER_BP_INPUT_K_0));

  struct VIDEO {
    uint32_t Source_UL, Code_UL;
  };
  for (const VIDEO &V_X : {VIDEO{ZEP_KOUTPUT_KEYER, 3}, VIDEO{ZEP_KOUTPUT_RX0, 1}, VIDEO{ZEP_KOUTPUT_TEST, 2},
                           VIDEO{ZEP_KOUTPUT_TX0_FILL, 0}}) {
    ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_VIDEOOUTPUT_TX_0, V_X.Source_UL)) << ErrorText();
    EXPECT_EQ(V_X.Code_UL, Param(0, 9) & 0x3) << V_X.Source_UL;
    EXPECT_EQ(V_X.Source_UL, Get(ZEP_KEYER_BP_VIDEOOUTPUT_TX_0));
  }

  struct ANC {
    uint32_t Source_UL, TxMode_UL, VpidBefore_UL, Code_UL, VpidAfter_UL;
  };
  const ANC ANCS[] = {
      {ZEP_KOUTPUT_RX0, 1, VPID, 1, 0},     // SD transmit mode
      {ZEP_KOUTPUT_RX0, 2, 0, 1, VPID},     // HD
      {ZEP_KOUTPUT_TX0_FILL, 0, 0, 0, VPID}, // a mode code other than SD
      {ZEP_KOUTPUT_RX0_HW_PROCESS, 1, VPID, 1, 0},
      {ZEP_KOUTPUT_TEST, 1, VPID, 2, VPID}, // no genlock: left as it was
      {ZEP_KOUTPUT_TEST, 2, 0, 2, 0},
  };
  for (const ANC &A_X : ANCS) {
    SCOPED_TRACE(A_X.Source_UL);
    ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), SHADOW_TX0, A_X.TxMode_UL << TX_MODE_SHIFT | A_X.VpidBefore_UL));
    ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ANCOUTPUT_TX_0, A_X.Source_UL)) << ErrorText();
    EXPECT_EQ(A_X.Code_UL, Param(0, 9) >> 2 & 0x3);
    EXPECT_EQ(A_X.VpidAfter_UL, Shadow(SHADOW_TX0) & VPID);
    EXPECT_EQ(0u, Param(0, 9) & 0x3); // the video code stays
  }

  // With genlock 0, the test pattern follows its master timing's rate.
  struct MTG {
    SDI_VIDEOSTD Std_E;
    uint32_t VpidBefore_UL, VpidAfter_UL;
  };
  for (const MTG &M_X : {MTG{SDI_VIDSTD_S259M_PAL, VPID, 0}, MTG{SDI_VIDSTD_S259M_NTSC, VPID, 0},
                         MTG{SDI_VIDSTD_S274M_1080i_50Hz, 0, VPID}}) {
    SCOPED_TRACE(M_X.Std_E);
    Board()->InsertComponent<IGenlockComponent>(std::make_unique<CMtgGenlock>(M_X.Std_E), 0);
    ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), SHADOW_TX0, M_X.VpidBefore_UL));
    ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ANCOUTPUT_TX_0, ZEP_KOUTPUT_TEST)) << ErrorText();
    EXPECT_EQ(M_X.VpidAfter_UL, Shadow(SHADOW_TX0) & VPID);
  }
}

// Mix settings reach the keyer's parameters; keyer 1 uses the second pair
// and its own key compressor.
TEST_F(QuarlGKeyerTest, MixShrinkAndCompressorValues) {
  // The board's second output is its HDMI one; given as SDI here, so that
  // keyer 1 has an output whose ancillary priority it sets.
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=96:rx=2:tx=2"));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), SkelDrvProtocol_NS::DRVPROP_TX_CHANNEL_TYPE_0 + 1, 9));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 351, 2));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  struct ROW {
    uint32_t Property_UL, Value_UL, Pair_UL, Param_UL, Mask_UL, Expected_UL;
  };
  const ROW ROWS[] = {
      // Input A or B marks a live signal in the blending word (parameter 8).
      {ZEP_KEYER_BP_INPUT_A_0, ZEP_KINPUT_RX0, 0, 8, 0xC, 0x4},
      {ZEP_KEYER_BP_INPUT_B_0, ZEP_KINPUT_TX0, 0, 8, 0xC, 0x4},
      {ZEP_KEYER_BP_INPUT_B_0, ZEP_KINPUT_RX0_HW_PROCESS, 0, 8, 0xC, 0xC},
      {ZEP_KEYER_BP_INPUT_A_1, ZEP_KINPUT_RX1, 1, 8, 0xC, 0x4},
      {ZEP_KEYER_BP_BLENDING_TYPE_0, ZEP_BLENDING_ADDITIVE, 0, 8, 0xF, 0xD},
      // Blend factor and key inversion share parameter 5.
      {ZEP_KEYER_BP_ALPHABLEND_FACTOR_0, 300, 0, 5, 0xFFF, 300},
      {ZEP_KEYER_BP_INVERT_KEY_0, 1, 0, 5, 0xFFF, 0x800 | 300},
      {ZEP_KEYER_BP_RX_BLACK_1, 1, 1, 1, 0xFFFFFFFF, 1},
      {ZEP_KEYER_BP_LUMACLIP_MIN_0, 16, 0, 6, 0xFFFFF, 940u << 10 | 16},
      // Key shrink: minimum, maximum and 2^20 / (max - min), rounded.
      {ZEP_KEYER_BP_ALPHACLIP_MIN_0, 64, 0, 2, 0xFFFFFFFF, 64},
      {ZEP_KEYER_BP_ALPHACLIP_MIN_0, 64, 0, 3, 0xFFFFFFFF, 1020},
      {ZEP_KEYER_BP_ALPHACLIP_MIN_0, 64, 0, 4, 0xFFFFFFFF, 1097},
      {ZEP_KEYER_BP_ALPHACLIP_MAX_1, 1000, 1, 4, 0xFFFFFFFF, 1049},
      {ZEP_KEYER_BP_INPUT_FALLBACK_0, 1, 0, 9, 0x20, 0x20},
      {ZEP_KEYER_BP_ANCOVERRIDE_TX_0, ZEP_ANCOVERRIDE_PRIORITY_ON_TX0, 0, 9, 0x10, 0x10},
      {ZEP_KEYER_BP_ANCOVERRIDE_TX_1, ZEP_ANCOVERRIDE_PRIORITY_ON_TX1, 1, 9, 0x10, 0x10},
      {ZEP_KEYER_BP_ANCOVERRIDE_TX_0, ZEP_ANCOVERRIDE_STATICMODE, 0, 9, 0x10, 0},
  };
  for (const ROW &R_X : ROWS) {
    SCOPED_TRACE(testing::Message() << std::hex << R_X.Property_UL << " = " << std::dec << R_X.Value_UL);
    ASSERT_EQ(ZEPERR_NOERROR, Set(R_X.Property_UL, R_X.Value_UL)) << ErrorText();
    EXPECT_EQ(R_X.Expected_UL, Param(R_X.Pair_UL, R_X.Param_UL) & R_X.Mask_UL);
  }
  // The key compressor: 897024 / 1020 (an 8-bit key packing), bit 18 on.
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_KCOMPRESSOR_0, 1)) << ErrorText();
  EXPECT_EQ(0x4036Fu, Register(1, KEY_COMP_0));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_KCOMPRESSOR_1, 1)) << ErrorText();
  EXPECT_EQ(0x4036Fu, Register(1, KEY_COMP_1));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_KCOMPRESSOR_0, 0));
  EXPECT_EQ(0u, Register(1, KEY_COMP_0));

  // An empty key range and a zero key have no quotient: refused, nothing
  // written; keyers beyond the two compressors have none.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_EnableKeyShrink(1, 500, 500, 0));
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_EnableKcompressor(1, 0, 0));
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_EnableKcompressor(1, 1020, 2));
  EXPECT_EQ(0u, KeyerWrites());
  EXPECT_EQ(ZEPERR_NOERROR, Keyer()->KEYER_EnableKeyShrink(0, 500, 500, 0));
  EXPECT_EQ(64u, Param(0, 2));

  // The palette goes through its own address and data registers.
  const uint32_t ENTRIES[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  ASSERT_EQ(ZEPERR_NOERROR, Keyer()->KEYER_SetPaletteTable(10, &ENTRIES[0][0], 2, 4));
  EXPECT_EQ(0x04010203u, Register(1, KEYER_PALETTE + 4 * 10));
  EXPECT_EQ(0x08050607u, Register(1, KEYER_PALETTE + 4 * 11));
}

// A setting the board refuses answers 6 and changes neither the keyer slice
// nor a keyer register, whether the routing lists or the companion refuse.
TEST_F(QuarlGKeyerTest, ARefusedSettingWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlg:model=96:rx=2:tx=2", 2));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ANCOUTPUT_TX_0, ZEP_KOUTPUT_TEST)) << ErrorText();
  struct ROW {
    uint32_t Property_UL, Value_UL;
  };
  const ROW ROWS[] = {
      {ZEP_KEYER_BP_INPUT_B_0, ZEP_KINPUT_RX1},       // keyer 1's input on keyer 0
      {ZEP_KEYER_BP_INPUT_K_0, ZEP_KINPUT_RX0},       // the key is a host stream
      {ZEP_KEYER_BP_VIDEOOUTPUT_TX_0, ZEP_KOUTPUT_RX1}, // RX1 cannot feed TX0
      {ZEP_KEYER_BP_VIDEOOUTPUT_TX_0, ZEP_KOUTPUT_TX0_KEY},
      {ZEP_KEYER_BP_ANCOUTPUT_TX_0, ZEP_KOUTPUT_KEYER},
      {ZEP_KEYER_BP_ANCOUTPUT_TX_1, ZEP_KOUTPUT_RX1},  // TX1 routes video only
      {ZEP_KEYER_BP_ANCOVERRIDE_TX_0, ZEP_ANCOVERRIDE_PRIORITY_ON_TX1},
      {ZEP_KEYER_BP_ANCOVERRIDE_TX_1, ZEP_ANCOVERRIDE_PRIORITY_ON_TX0_THEN_TX1},
      {ZEP_KEYER_BP_ALPHACLIP_MIN_0, 1020},            // min = max
  };
  const KEYERBRDEXT_SHAREDINFO Before_X = Slice();
  const uint32_t Tx0_UL = Shadow(SHADOW_TX0);
  SimControl_NS::ClearRequestLog();
  for (const ROW &R_X : ROWS) {
    SCOPED_TRACE(testing::Message() << std::hex << R_X.Property_UL << " = " << std::dec << R_X.Value_UL);
    EXPECT_EQ(ZEPERR_BADARG, Set(R_X.Property_UL, R_X.Value_UL));
    EXPECT_EQ(0, std::memcmp(&Before_X, &Slice(), sizeof(Before_X)));
  }
  EXPECT_EQ(0u, KeyerWrites());
  EXPECT_EQ(Tx0_UL, Shadow(SHADOW_TX0));
  EXPECT_EQ(uint32_t(ZEP_KOUTPUT_TEST), Get(ZEP_KEYER_BP_ANCOUTPUT_TX_0));

  // The companion's own refusals, below the routing lists.
  KEYERBRDEXT_SHAREDINFO Info_X{};
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_SetKeyerInputSrc(Info_X, {KEYER_INPUT_B, ZEP_KINPUT_RX1, 0}));
  // A key that is no host stream says so, and once more for the keyer it
  // does not match.
  auto Lines = [] {
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    size_t n = 0;
    for (size_t At = Text.find("Invalid input source value"); At != std::string::npos;
         At = Text.find("Invalid input source value", At + 1))
      ++n;
    return n;
  };
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_SetKeyerInputSrc(Info_X, {KEYER_INPUT_K, ZEP_KINPUT_RX0, 0}));
  EXPECT_EQ(2u, Lines());
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_NOERROR, Keyer()->KEYER_SetKeyerInputSrc(Info_X, {KEYER_INPUT_K, ZEP_KINPUT_RX0, 0xFFFFFFFF}));
  EXPECT_EQ(1u, Lines());
  // An input past the key is refused with its own text, not taken as done.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_SetKeyerInputSrc(Info_X, {KEYER_INPUT_K + 1, ZEP_KINPUT_TX0, 0}));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid input value (00000003h)"));
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_SetTxOutputMux(Info_X, {{1, TX_OUTPUT_MUX_ANC, ZEP_KOUTPUT_KEYER}, nullptr, 0}));
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_SetTxOutputMux(Info_X, {{0, TX_OUTPUT_MUX_VIDEO, 17}, nullptr, 0}));
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_SetTxOutputMux(Info_X, {{4, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TEST}, nullptr, 0}));
  EXPECT_EQ(ZEPERR_BADARG, Keyer()->KEYER_SetTxANCOutputPriority(Info_X, 4, ZEP_ANCOVERRIDE_STATICMODE));
  EXPECT_EQ(0u, KeyerWrites());
  const KEYERBRDEXT_SHAREDINFO Zero_X{};
  EXPECT_EQ(0, std::memcmp(&Zero_X, &Info_X, sizeof(Info_X)));
  // A probe for no keyer is not refused; the key of a matching host stream
  // writes nothing either.
  EXPECT_EQ(ZEPERR_NOERROR, Keyer()->KEYER_SetKeyerInputSrc(Info_X, {KEYER_INPUT_K, ZEP_KINPUT_RX0, 0xFFFFFFFF}));
  EXPECT_EQ(ZEPERR_NOERROR, Keyer()->KEYER_SetKeyerInputSrc(Info_X, {KEYER_INPUT_A, 12, 0xFFFFFFFF}));
  EXPECT_EQ(ZEPERR_NOERROR, Keyer()->KEYER_SetKeyerInputSrc(Info_X, {KEYER_INPUT_K, ZEP_KINPUT_TX2, 2}));
  EXPECT_EQ(0u, KeyerWrites());
}

// Without keyers each setter refuses with 15, under its own name and the
// companion's source.
TEST_F(QuarlGKeyerTest, WithoutKeyersTheSettersRefuseFromTheCompanion) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlg:model=96:rx=2:tx=2", 0));
  ASSERT_EQ(nullptr, Keyer());
  CQuarlGKeyerBoard Companion(Board());
  KEYERBRDEXT_SHAREDINFO Info_X{};
  const std::pair<const char *, std::function<uint32_t()>> Setters[] = {
      {"[KEYER_SetKeyerInputSrc] [QuarlGKeyerBoard:",
       [&] { return Companion.KEYER_SetKeyerInputSrc(Info_X, {KEYER_INPUT_A, ZEP_KINPUT_RX0, 0}); }},
      {"[KEYER_SetRxBlack] [QuarlGKeyerBoard:", [&] { return Companion.KEYER_SetRxBlack(0, 1); }},
      {"[KEYER_SetKeyerRunning] [QuarlGKeyerBoard:", [&] { return Companion.KEYER_SetKeyerRunning(1, 0, 0); }},
  };
  SimControl_NS::ClearRequestLog();
  for (const auto &Setter : Setters) {
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTLIBSTATE), Setter.second());
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(0u, Text.find(Setter.first)) << Text;
    EXPECT_NE(std::string::npos, Text.find("] This board has no keyer feature!\n")) << Text;
  }
  EXPECT_EQ(0u, KeyerWrites());
}

// A keyer that starts running sets its enable bit (keyer 1 in its own
// shadow register) and gets its stored settings written again; on a board
// without SDI channels there is no genlock step.
TEST_F(QuarlGKeyerTest, ARunningKeyerGetsItsSettingsAgain) {
  ASSERT_NO_FATAL_FAILURE(Open("quarlg:model=96:rx=2:tx=2", 2));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ALPHABLEND_FACTOR_1, 200)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_VIDEOOUTPUT_TX_1, ZEP_KOUTPUT_TEST)) << ErrorText();
  // Forget what the hardware holds, then start keyer 1 on TX1.
  for (uint32_t n : {5u, 8u, 9u})
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, KEYER_PARAMS_1 + 4 * n, 0xDEAD));
  CKeyerBrdExt *pExt = CKeyerBrdExt::Of(Board());
  ASSERT_EQ(ZEPERR_NOERROR, pExt->SetKeyerRunning(1, 1, 1)) << ErrorText();
  EXPECT_EQ(KEYER_ENABLE, Shadow(SHADOW_KEYER_1) & KEYER_ENABLE);
  EXPECT_EQ(0u, Shadow(SHADOW_TX0) & KEYER_ENABLE);
  EXPECT_EQ(200u, Param(1, 5));
  EXPECT_EQ(0x8u, Param(1, 8)); // input A TX1, input B RX1 live
  EXPECT_EQ(2u, Param(1, 9) & 0x3);
  ASSERT_EQ(ZEPERR_NOERROR, pExt->SetKeyerRunning(0, 1, 1));
  EXPECT_EQ(0u, Shadow(SHADOW_KEYER_1) & KEYER_ENABLE);
  // Keyers other than 1 run from TX0's command.
  ASSERT_EQ(ZEPERR_NOERROR, Keyer()->KEYER_SetKeyerRunning(1, 2, 0));
  EXPECT_EQ(KEYER_ENABLE, Shadow(SHADOW_TX0) & KEYER_ENABLE);
  // Receive and transmit paths plus the keyer's own 13 samples.
  EXPECT_EQ(36u, Keyer()->KEYER_GetRxMinLead(SDI_SAMPLE_RATE_SD));
  EXPECT_EQ(75u, Keyer()->KEYER_GetRxMinLead(SDI_SAMPLE_RATE_HD));
  EXPECT_EQ(79u, Keyer()->KEYER_GetRxMinLead(SDI_SAMPLE_RATE_3G));
  EXPECT_EQ(13u, Keyer()->KEYER_GetRxMinLead(static_cast<SDI_SAMPLE_RATE>(3)));
  ZEP_CloseBoardHandle(mBoard);
  mBoard = nullptr;

  ASSERT_NO_FATAL_FAILURE(Open("quarlg:model=99", 1));
  ASSERT_EQ(nullptr, Board()->GetSdiBrd());
  ASSERT_EQ(ZEPERR_NOERROR, CKeyerBrdExt::Of(Board())->SetKeyerRunning(1, 0, 0)) << ErrorText();
  EXPECT_EQ(1, CKeyerBrdExt::Of(Board())->IsKeyerRunning(0));
}

// On a board with genlock circuitry, a keyer that starts running programs
// the last genlock offset again: the vertical pulse offset the board lost
// comes back, and the offset stored for every process stays.
TEST_F(QuarlGKeyerTest, ARunningKeyerSetsTheGenlockOffsetAgain) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlg:model=96:rx=2:tx=2"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_NE(nullptr, Board()->GetComponent<IGenlockComponent>(0));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_SDI_BP_GENLOCK_OFFSET, 100)) << ErrorText();
  const uint32_t Programmed_UL = Register(1, VPULSE_OFFSET_STORE);
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, VPULSE_OFFSET_STORE, 0xDEAD));
  ASSERT_EQ(ZEPERR_NOERROR, CKeyerBrdExt::Of(Board())->SetKeyerRunning(1, 1, 1)) << ErrorText();
  EXPECT_EQ(Programmed_UL, Register(1, VPULSE_OFFSET_STORE));
  EXPECT_EQ(100u, Board()->GetPlatformSharedInfo()->GenlockOffset_UL[0]);
}
