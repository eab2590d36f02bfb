// The QuarlC keyer routing per model through the public calls: the allowed
// lists, the input and output parameters, the routing register and the
// connection words of advanced keyer boards, and refusals that write nothing.

#include "platforms/QuarlC/QuarlCTestFixture.h"

#include "core/Boards/QuarlC/QuarlCBoard.h"

#include <functional>

using namespace CQuarlCDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t PARAM_A = 208, PARAM_D = 216, ROUTING = 960;

class QuarlCKeyerTest : public QuarlCTest {
protected:
  void OpenModel(uint32_t Model_UL) {
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:model=" + std::to_string(Model_UL)));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
  }
  CQuarlCBoard &Board() { return *dynamic_cast<CQuarlCBoard *>(CBoard::ValidateHandle(mBoard)); }
  uint32_t Set(uint32_t Property_UL, uint32_t Value_UL) { return ZEP_SetBoardProperty(mBoard, Property_UL, Value_UL); }
  uint32_t Register(uint32_t Offset_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekRegister(Node(), 1, Offset_UL, &Value_UL));
    return Value_UL;
  }
  // The last keyer parameter written: its address word and its value.
  std::pair<uint32_t, uint32_t> LastParam() { return {Register(PARAM_A), Register(PARAM_D)}; }
};

} // namespace

TEST_F(QuarlCKeyerTest, AllowedListsPerModel) {
  const struct {
    uint32_t Model_UL;
    size_t Inputs_sz, Outputs_sz;
  } Cases[] = {{36, 14, 16}, {37, 28, 32}, {38, 14, 28}, {39, 12, 19}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Model_UL);
    ASSERT_NO_FATAL_FAILURE(OpenModel(C.Model_UL));
    EXPECT_EQ(C.Inputs_sz, Board().KEYER_GetInputSrcCombinationAvailable().size());
    EXPECT_EQ(C.Outputs_sz, Board().KEYER_GetTxOutputMuxAvailable().size());
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
    mBoard = nullptr;
  }
}

TEST_F(QuarlCKeyerTest, SimpleKeyerInputsAndOutputs) {
  ASSERT_NO_FATAL_FAILURE(OpenModel(37));
  // Keyer 0's input A from RX0: bit 2 of parameter 8, keyer index in bits 4-5.
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_INPUT_A_0, ZEP_KINPUT_RX0)) << ErrorText();
  EXPECT_EQ(std::make_pair(8u, 0x4u), LastParam());
  // A source of another keyer, or a key that is not the keyer's TX: 6 and
  // nothing written.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, Set(ZEP_KEYER_BP_INPUT_A_0, ZEP_KINPUT_TX1));
  EXPECT_EQ(ZEPERR_BADARG, Set(ZEP_KEYER_BP_INPUT_K_0, ZEP_KINPUT_RX0));
  EXPECT_TRUE(RegisterWrites().empty());
  // Keyer 2's key from TX2 is fixed: the board accepts it and writes
  // nothing.
  KEYERBRDEXT_SHAREDINFO Info_X = {};
  EXPECT_EQ(ZEPERR_NOERROR, Board().KEYER_SetKeyerInputSrc(Info_X, {KEYER_INPUT_K, ZEP_KINPUT_TX2, 2}));
  EXPECT_TRUE(RegisterWrites().empty());
  // TX2's video on the keyer (3) then its ANC on the test pattern (8).
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_VIDEOOUTPUT_TX_2, ZEP_KOUTPUT_KEYER)) << ErrorText();
  EXPECT_EQ(std::make_pair(0x29u, 0x3u), LastParam());
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ANCOUTPUT_TX_2, ZEP_KOUTPUT_TEST)) << ErrorText();
  EXPECT_EQ(std::make_pair(0x29u, 0xBu), LastParam());
  EXPECT_EQ(1u << 28, Shadow(QUARLC_SHADOW_TX_CMD_0 + 2) & (1u << 28));
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, Set(ZEP_KEYER_BP_VIDEOOUTPUT_TX_2, ZEP_KOUTPUT_RX1));
  EXPECT_TRUE(RegisterWrites().empty());
}

TEST_F(QuarlCKeyerTest, AdvancedKeyerRoutingAndConnections) {
  ASSERT_NO_FATAL_FAILURE(OpenModel(38));
  // Keyer 1 input A from RX3: routing bit 1, code 4 in parameter 8 of keyer 1.
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_INPUT_A_1, ZEP_KINPUT_RX3)) << ErrorText();
  EXPECT_EQ(0x2u, Register(ROUTING) & 0x3);
  EXPECT_EQ(std::make_pair(0x18u, 0x4u), LastParam());
  // A refused routing writes nothing.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, Set(ZEP_KEYER_BP_INPUT_A_1, ZEP_KINPUT_TX1));
  EXPECT_TRUE(RegisterWrites().empty());
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
  mBoard = nullptr;

  ASSERT_NO_FATAL_FAILURE(OpenModel(39));
  // TX1 on the keyer (keyer 1 enabled): routing bits 2 and 4, code 5 for
  // keyer 1, TX1 connected to it.
  KEYERBRDEXT_SHAREDINFO Info_X = {};
  Info_X.pKeyerEnabled_B[1] = 1;
  const KeyerSetTxOutputMuxParamsIn Keyer_X = {{1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_KEYER}, Info_X.pKeyerEnabled_B, 4};
  ASSERT_EQ(ZEPERR_NOERROR, Board().KEYER_SetTxOutputMux(Info_X, Keyer_X)) << ErrorText();
  EXPECT_EQ(0x14u, Register(ROUTING));
  EXPECT_EQ(0x14u, Info_X.InputSelectionVal_UL);
  EXPECT_EQ(5u, Info_X.OutputSelectionVal_UL[1]);
  EXPECT_EQ(std::make_pair(0x19u, 0x5u), LastParam());
  EXPECT_EQ(1, Board().GetKeyerConnection(1));
  // Back on its fill: no keyer, TX1's routing bit (4) clear.
  const KeyerSetTxOutputMuxParamsIn Fill_X = {{1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_TX1_FILL}, Info_X.pKeyerEnabled_B, 4};
  ASSERT_EQ(ZEPERR_NOERROR, Board().KEYER_SetTxOutputMux(Info_X, Fill_X)) << ErrorText();
  EXPECT_EQ(-1, Board().GetKeyerConnection(1));
  EXPECT_EQ(0u, Register(ROUTING) & 0x10);
  // A source the connector cannot carry: 6, nothing written.
  SimControl_NS::ClearRequestLog();
  const KeyerSetTxOutputMuxParamsIn Rx_X = {{1, TX_OUTPUT_MUX_VIDEO, ZEP_KOUTPUT_RX0}, Info_X.pKeyerEnabled_B, 4};
  EXPECT_EQ(ZEPERR_BADARG, Board().KEYER_SetTxOutputMux(Info_X, Rx_X));
  EXPECT_TRUE(RegisterWrites().empty());
}

TEST_F(QuarlCKeyerTest, PrioritiesCompressorAndRefusals) {
  ASSERT_NO_FATAL_FAILURE(OpenModel(39));
  KEYERBRDEXT_SHAREDINFO Info_X = {};
  EXPECT_EQ(ZEPERR_BADARG, Board().KEYER_SetTxANCOutputPriority(Info_X, 2, ZEP_ANCOVERRIDE_STATICMODE));
  EXPECT_EQ(ZEPERR_NOERROR, Board().KEYER_SetTxANCOutputPriority(Info_X, 1, ZEP_ANCOVERRIDE_PRIORITY_ON_TX2_THEN_TX3));
  EXPECT_EQ(3u << 6, Info_X.OutputSelectionVal_UL[1]);
  // An input value beyond A, B and K is refused.
  EXPECT_EQ(ZEPERR_BADARG, Board().KEYER_SetKeyerInputSrc(Info_X, {3, ZEP_KINPUT_RX0, 0}));
  // The K compressor: 897024 / key rounded, with the enable bit; keyer 8 and
  // a key of 0 are refused without a write.
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_NOERROR, Board().KEYER_EnableKcompressor(1, 940, 1));
  EXPECT_EQ(ZEPERR_BADARG, Board().KEYER_EnableKcompressor(1, 940, 8));
  EXPECT_EQ(ZEPERR_BADARG, Board().KEYER_EnableKcompressor(1, 0, 0));
  const std::vector<std::pair<uint32_t, uint32_t>> Expected = {{784 + 8, 954u | 0x40000}};
  EXPECT_EQ(Expected, RegisterWrites());
  EXPECT_EQ(0u, Board().KEYER_GetKeyerIndexAccordingToLogicalTx(1));
  EXPECT_EQ(0xFFFFFFFFu, Board().KEYER_GetKeyerIndexAccordingToLogicalTx(-1));
}

// A board without the keyer feature refuses every keyer setter first, with
// 15 and its line, and writes nothing.
TEST_F(QuarlCKeyerTest, SettersOfABoardWithoutKeyerAreRefused) {
  ASSERT_NO_FATAL_FAILURE(OpenModel(60));
  ASSERT_EQ(0, Board().KEYER_HasKeyer());
  KEYERBRDEXT_SHAREDINFO Info_X = {};
  SimControl_NS::ClearRequestLog();
  struct Case {
    const char *pName_c;
    std::function<uint32_t()> Call;
  };
  for (const Case &C : {Case{"KEYER_EnableKcompressor", [&] { return Board().KEYER_EnableKcompressor(1, 940, 0); }},
                        Case{"KEYER_SetInvertKey", [&] { return Board().KEYER_SetInvertKey(Info_X, 1, 0); }},
                        Case{"KEYER_SetRxBlack", [&] { return Board().KEYER_SetRxBlack(0, 1); }}}) {
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_INCOHERENTLIBSTATE, C.Call()) << C.pName_c;
    EXPECT_NE(std::string::npos, ErrorText().find(std::string("[") + C.pName_c + "] ")) << ErrorText();
    EXPECT_NE(std::string::npos, ErrorText().find("This board has no keyer feature!\n")) << ErrorText();
  }
  EXPECT_TRUE(RegisterWrites().empty());
  EXPECT_EQ(0u, Info_X.KProcessing_UL[0]);
}

// A simple keyer board refuses an input source past the last one: two error
// lines for a keyer of the board, one when no keyer is named.
TEST_F(QuarlCKeyerTest, SourcePastTheLastIsRefusedWithItsLines) {
  ASSERT_NO_FATAL_FAILURE(OpenModel(36));
  KEYERBRDEXT_SHAREDINFO Info_X{};
  auto Lines = [](const std::string &Text) {
    size_t Count_sz = 0;
    for (size_t At_sz = Text.find("Invalid input source value (0000000ch)"); At_sz != std::string::npos;
         At_sz = Text.find("Invalid input source value (0000000ch)", At_sz + 1))
      ++Count_sz;
    return Count_sz;
  };
  const struct {
    uint32_t Input_UL, Keyer_UL;
    size_t Lines_sz;
  } CASES[] = {{KEYER_INPUT_A, 0, 2}, {KEYER_INPUT_B, 1, 2}, {KEYER_INPUT_A, 0xFFFFFFFF, 1}, {KEYER_INPUT_K, 0, 1}};
  for (const auto &C : CASES) {
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_BADARG, Board().KEYER_SetKeyerInputSrc(Info_X, {C.Input_UL, 12, C.Keyer_UL}));
    EXPECT_EQ(C.Lines_sz, Lines(ErrorText())) << C.Input_UL << " " << C.Keyer_UL << ErrorText();
  }
}

// A keyer starting on any TX of a simple keyer board programs the genlock
// offset again (with the running keyer's delay), TX 4 to 7 as TX 0 to 3.
TEST_F(QuarlCKeyerTest, KeyerStartOnEveryTxAppliesTheGenlockOffsetAgain) {
  ASSERT_NO_FATAL_FAILURE(OpenModel(36));
  KEYERBRDEXT_SHAREDINFO Info_X{};
  for (uint32_t Tx_UL = 0; Tx_UL < 8; ++Tx_UL) {
    SimControl_NS::ClearRequestLog();
    ASSERT_EQ(ZEPERR_NOERROR, Board().KEYER_OnKeyerStartRunning(Info_X, Tx_UL & 3, Tx_UL));
    size_t Offsets_sz = 0;
    for (const auto &Write : RegisterWrites())
      Offsets_sz += Write.first == 0xB8;
    EXPECT_EQ(1u, Offsets_sz) << "TX " << Tx_UL;
  }
}

// A keyer without the advanced output routing carries the second link of a
// dual interface itself: the stream then needs one channel, so the last
// transmitter takes a dual interface; with the advanced routing it needs
// both and the last one refuses.
TEST_F(QuarlCKeyerTest, DualInterfaceOnTheLastChannelFollowsTheKeyerOutputs) {
  const struct {
    uint32_t Model_UL, Expected_UL;
  } Cases[] = {{37, ZEPERR_NOERROR}, {38, ZEPERR_BADARG}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Model_UL);
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:model=" + std::to_string(C.Model_UL) + ":rx=4:tx=4"));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    EXPECT_EQ(C.Model_UL >= 38 ? 1u : 0u, Capability(ZEP_KEYER_BOARD_CAP_ADVANCED_OUTPUT_CONFIG));
    for (uint32_t Interface_UL : {ZEP_INTERFACE_SD_DUAL, ZEP_INTERFACE_3G_A_DUAL}) {
      void *Tx = OpenStream(ZEP_ST_TX3);
      ASSERT_NE(nullptr, Tx);
      EXPECT_EQ(C.Expected_UL, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_INTERFACE, Interface_UL)) << ErrorText();
      if (C.Expected_UL != ZEPERR_NOERROR) {
        EXPECT_NE(std::string::npos, ErrorText().find("dual interfaces can only be set on channel index multiple of 2"));
      }
      // The first transmitter has its partner on every model.
      void *Tx0 = OpenStream(ZEP_ST_TX0);
      ASSERT_NE(nullptr, Tx0);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx0, ZEP_SDI_SP_INTERFACE, Interface_UL)) << ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx0));
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
    }
    ASSERT_NO_FATAL_FAILURE(CloseBoard());
  }
}

// A refused ANC priority names the keyer operation that refused it, not
// the lambda that writes the line.
TEST_F(QuarlCKeyerTest, RefusedAncPriorityNamesItsOperation) {
  ASSERT_NO_FATAL_FAILURE(OpenModel(39));
  KEYERBRDEXT_SHAREDINFO Info_X = {};
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, Board().KEYER_SetTxANCOutputPriority(Info_X, 2, ZEP_ANCOVERRIDE_STATICMODE));
  EXPECT_EQ(0u, ErrorText().find("[KEYER_SetTxANCOutputPriority] [QuarlCBoardKeyer.cpp:")) << ErrorText();
}
