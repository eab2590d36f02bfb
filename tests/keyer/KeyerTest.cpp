// The keyer through the public calls on the simulated board, with the
// test-only keyer platform: what reaches the registers, what is refused
// before anything is written, and the keyer following the key-and-fill
// streams.

#include "keyer/KeyerTestBoard.h"
#include "sdi/SdiTestFixture.h"

#include "core/Components/GenlockComponent.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <unistd.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fixture that swaps the SDI board of SdiTest for a keyer board. Tests act through Set() or direct
// calls, then compare Writes(), Shadow() and Slice() with what they expect. mpSdi owns the board;
// mpKeyer is a second, non-owning pointer to the same object with its keyer type.
class KeyerTest : public SdiTest {
protected:
  void SetUp() override {
    // A fatal ASSERT returns only from the function it stands in, so both nested calls are
    // wrapped; otherwise a test would go on with a board that failed to open.
    ASSERT_NO_FATAL_FAILURE(SdiTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(OpenKeyerBoard());
  }
  // Can be called again inside a test to reopen with another keyer count. That destroys the
  // earlier board, so references taken from Keyer() or Slice() before the call must not be used
  // after it.
  void OpenKeyerBoard(uint32_t Keyers_UL = 2) {
    // The previous board is destroyed before the new one is built, so the two are never open
    // together.
    mpSdi.reset();
    auto pBoard = std::make_unique<CKeyerTestBoard>();
    // Set before OpenBoard, so that the opening already sees the final number of keyers.
    pBoard->mKeyers_UL = Keyers_UL;
    // Taken before the move: afterwards pBoard is null and the object belongs to mpSdi.
    mpKeyer = pBoard.get();
    mpSdi = std::move(pBoard);
    ASSERT_EQ(ZEPERR_NOERROR, mpSdi->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
    // Drops the requests made while opening, so that the first Writes() of a test holds just what
    // the test itself caused.
    SimControl_NS::ClearRequestLog();
  }
  // Returns a live reference, not a snapshot: a later read shows the newest state. Tests that
  // compare before and after copy the structure first.
  KEYERBRDEXT_SHAREDINFO &Slice() { return *mpKeyer->Keyer()->GetKeyerSharedInfo(); }
  uint32_t Set(uint32_t Property_UL, uint32_t Value_UL) { return ZEP_SetBoardProperty(SdiBoard(), Property_UL, Value_UL); }
  // The register writes of this process to the keyer's registers, in order:
  // (offset, value).
  std::vector<std::pair<uint32_t, uint32_t>> Writes() {
    // Reads the simulator's request log and keeps the entries that are register sets, made by this
    // process, on the keyer's BAR, and between the first and last keyer offset. Words 2 and 3 of
    // such a request are the offset and the value.
    std::vector<std::pair<uint32_t, uint32_t>> List;
    for (const auto &E : SimControl_NS::RequestLog())
      if (E.Pid_i == getpid() && E.pWord_UL[0] == SkelDrvProtocol_NS::REGISTER_ACCESS_SET &&
          E.pWord_UL[1] == KEYER_TEST_BAR && E.pWord_UL[2] >= KEYER_TEST_PARAM_A && E.pWord_UL[2] <= KEYER_TEST_PALETTE_D)
        List.push_back({E.pWord_UL[2], E.pWord_UL[3]});
    // Reading empties the log, so each call reports the writes since the previous one. A bare
    // Writes() whose result is ignored serves to discard setup traffic.
    SimControl_NS::ClearRequestLog();
    return List;
  }
  // One parameter write of keyer k: the address word, then the value.
  static std::vector<std::pair<uint32_t, uint32_t>> Param(uint32_t Address_UL, uint32_t Value_UL, uint32_t k = 0) {
    // The keyer index sits in bits 4 and 5 above the parameter address. Param(KEYER_TEST_P_TBAR,
    // 511, 1) gives address word 0x18, then 511.
    return {{KEYER_TEST_PARAM_A, ((k & 3) << 4) | Address_UL}, {KEYER_TEST_PARAM_D, Value_UL}};
  }
  // Concatenates sequences in the order given, which matters because the comparison with Writes()
  // is ordered: three parameters become six writes.
  static std::vector<std::pair<uint32_t, uint32_t>> Join(std::initializer_list<std::vector<std::pair<uint32_t, uint32_t>>> Parts) {
    std::vector<std::pair<uint32_t, uint32_t>> All;
    for (const auto &P : Parts)
      All.insert(All.end(), P.begin(), P.end());
    return All;
  }
  // Control bits live in a shadow register and not in the offsets that Writes() filters, so they
  // are read with a peek at the simulated node. The preset 0 is what remains if the peek stores
  // nothing.
  uint32_t Shadow() {
    uint32_t Value_UL = 0;
    SimControl_NS::PeekShadowRegister(Node(0), KEYER_TEST_CTL_SHADOW, &Value_UL);
    return Value_UL;
  }

  CKeyerTestBoard *mpKeyer = nullptr;
};

// Checks the whole path of a mix setting: the property is accepted, the expected address and data
// pairs come out in order, and the property reads back as it was given, not as it was scaled for
// the register.
TEST_F(KeyerTest, MixSettingsReachTheParameterRegistersAddressFirst) {
  struct Case {
    uint32_t Property_UL, Value_UL;
    std::vector<std::pair<uint32_t, uint32_t>> Expected;
  };
  // The rows build on each other. The blend factor gains one in its upper half, 512 becoming 513
  // and 1023 becoming 1024. Clip minimum 64 is written with the maximum 1023 stored by the row
  // before: 1048576 / (1023 - 64) = 1093.4, hence 1093. Luma 940 and 64 pack to 940 * 1024 + 64 =
  // 0xEB040. Setting one limit rewrites its whole group.
  const Case CASES[] = {
      // 1023 reaches full scale; 511 stays.
      {ZEP_KEYER_BP_ALPHABLEND_FACTOR_0, 1023, Param(KEYER_TEST_P_TBAR, 1024)},
      {ZEP_KEYER_BP_ALPHABLEND_FACTOR_1, 511, Param(KEYER_TEST_P_TBAR, 511, 1)},
      {ZEP_KEYER_BP_ALPHABLEND_FACTOR_0, 512, Param(KEYER_TEST_P_TBAR, 513)},
      // Key shrink 0..1023: min, max, then 2^20 / 1023 rounded.
      {ZEP_KEYER_BP_ALPHACLIP_MAX_0, 1023,
       Join({Param(KEYER_TEST_P_MIN_CLIP, 0), Param(KEYER_TEST_P_MAX_CLIP, 1023), Param(KEYER_TEST_P_ONE_OVER, 1025)})},
      {ZEP_KEYER_BP_ALPHACLIP_MIN_0, 64,
       Join({Param(KEYER_TEST_P_MIN_CLIP, 64), Param(KEYER_TEST_P_MAX_CLIP, 1023), Param(KEYER_TEST_P_ONE_OVER, 1093)})},
      // Luma and chroma ranges packed max << 10 | min.
      {ZEP_KEYER_BP_LUMACLIP_MAX_0, 940, Join({Param(KEYER_TEST_P_Y_CLIP, 0xEB040), Param(KEYER_TEST_P_C_CLIP, 0xF0040)})},
      {ZEP_KEYER_BP_BLENDING_TYPE_0, ZEP_BLENDING_ADDITIVE, Param(KEYER_TEST_P_BLENDER_MODE, 0x1)},
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE(C.Property_UL);
    EXPECT_EQ(ZEPERR_NOERROR, Set(C.Property_UL, C.Value_UL)) << ErrorText();
    // Compares the complete list, so an extra, missing or reordered write fails too.
    EXPECT_EQ(C.Expected, Writes());
    uint32_t Read_UL = 0xFFFF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(SdiBoard(), C.Property_UL, &Read_UL));
    // The read must return the user's value: 1023 here, although 1024 went to the register.
    EXPECT_EQ(C.Value_UL, Read_UL);
  }
  EXPECT_EQ(64u, Slice().pAlphaClipMin_UL[0]);
  EXPECT_EQ(1023u, Slice().pAlphaClipMax_UL[0]);
  // Key shrink and inversion are control bits.
  EXPECT_EQ(0x2u, Shadow() & 0x2);
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_INVERT_KEY_0, 1));
  EXPECT_EQ(0x1u, Shadow() & 0x1);
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_RX_BLACK_1, 1));
  // The mask spans the black bits of RX0 (0x100) and RX1 (0x200), so this also shows that RX0's
  // bit stayed clear.
  EXPECT_EQ(0x200u, Shadow() & 0x300);
}

// Every setter traces its arguments on entry and its result on exit, in its
// own name, also when it refuses.
TEST_F(KeyerTest, SettersTraceTheirResultOnExit) {
  // Only entry and exit traces are switched on. The mask is global to the process, which is why it
  // is set back to 0 before the first expectation is evaluated.
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  // The results are kept in variables and checked after the capture ends, so that failure output
  // from the test framework does not land in the captured stderr.
  const uint32_t Refused_UL = Set(ZEP_KEYER_BP_ALPHACLIP_MAX_0, 2000);
  const uint32_t Taken_UL = Set(ZEP_KEYER_BP_INVERT_KEY_0, 1);
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ(ZEPERR_BADARG, Refused_UL);
  EXPECT_EQ(ZEPERR_NOERROR, Taken_UL);
  // The pattern ties the setter's name and its result to one line, as [^\n]* cannot cross a line
  // end. The refused call must show 6 and the accepted one below must show 0.
  EXPECT_TRUE(std::regex_search(Trace, std::regex("\\[SetAlphaClip\\] [^\\n]*<-- Exiting Return_E=00000006h\\n")))
      << Trace;
  EXPECT_TRUE(std::regex_search(Trace, std::regex("\\[SetInvertKey\\] [^\\n]*<-- Exiting Return_E=00000000h\\n")))
      << Trace;
}

// Switching the compressor on takes the key range from the packing set on TX1, so the same
// property gives another register value after the packing changes: 0x4036D for 10 bits, 0x4036F
// for 8 bits. Switching it off writes 0.
TEST_F(KeyerTest, KeyCompressorFollowsTheKeyRangeOfTheFillStream) {
  void *Tx1 = OpenSdi(ZEP_ST_TX1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx1, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_10));
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_KCOMPRESSOR_0, 1));
  EXPECT_EQ(Param(KEYER_TEST_P_KCOMP, 0x4036D), Writes());
  // The range in use is stored beside the enable flag: 1023 for the 10-bit packing.
  EXPECT_EQ(1023u, Slice().pMaxKey_UL[0]);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx1, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_8));
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_KCOMPRESSOR_1, 1));
  EXPECT_EQ(Param(KEYER_TEST_P_KCOMP, 0x4036F, 1), Writes());
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_KCOMPRESSOR_1, 0));
  EXPECT_EQ(Param(KEYER_TEST_P_KCOMP, 0, 1), Writes());
  // A packing without a known key range cannot switch the compressor on;
  // switching it off needs no range.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx1, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8));
  // Clears older messages so that the texts checked next come from the calls made here.
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, Set(ZEP_KEYER_BP_KCOMPRESSOR_1, 1));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid buffer packing value"));
  // The refusal happens before the first register access; the address word is not written either.
  EXPECT_TRUE(Writes().empty());
  // An operation's line names it; the refusal of the property write's
  // helper names the write.
  EXPECT_EQ(0u, ErrorText().find("[EnableKcompressor] [")) << ErrorText();
  // The number lies in the keyer's property range but names no property, so the refusal comes from
  // the property write and not from a single setter.
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Set(0x0300FFFF, 0));
  EXPECT_EQ(0u, ErrorText().find("[SetBoardProperty] [KeyerBrdExtProperties.cpp:")) << ErrorText();
  // The refused switch-on left the stored flag at the value of the earlier switch-off.
  EXPECT_EQ(0u, Slice().pEnableKcompressor_B[1]);
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_KCOMPRESSOR_0, 0));
  EXPECT_EQ(Param(KEYER_TEST_P_KCOMP, 0), Writes());
  EXPECT_EQ(0u, Slice().pEnableKcompressor_B[0]);
  // All bits set marks that no key range is in use; the 1023 from above must not survive the
  // switch-off.
  EXPECT_EQ(0xFFFFFFFFu, Slice().pMaxKey_UL[0]);
}

// An offered routing reaches the register and the shared slice; a refused one reaches neither.
// What is offered comes from mInputs and mOutputs of the test board.
TEST_F(KeyerTest, RoutingGoesToTheBoardOnlyWhenItOffersIt) {
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_INPUT_K_1, ZEP_KINPUT_TX1));
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_VIDEOOUTPUT_TX_1, ZEP_KOUTPUT_RX0));
  auto W = Writes();
  // At least two, not exactly two: other writes may lie between the routings, so the test looks at
  // the first and the last. The size check also guards front() and back() against an empty list.
  ASSERT_GE(W.size(), 2u);
  // Keyer 1, input 2 (the key input) and the source make the word 0x10200 | source. The same
  // indexes, [1][2], address the stored choice in the slice.
  EXPECT_EQ(std::make_pair(uint32_t(KEYER_TEST_INPUT_ROUTING), (1u << 16) | (2u << 8) | ZEP_KINPUT_TX1), W.front());
  EXPECT_EQ(std::make_pair(uint32_t(KEYER_TEST_OUTPUT_ROUTING), (1u << 16) | ZEP_KOUTPUT_RX0), W.back());
  EXPECT_EQ(uint32_t(ZEP_KINPUT_TX1), Slice().ppInputSrc_E[1][2]);
  EXPECT_EQ(uint32_t(ZEP_KOUTPUT_RX0), Slice().pVidOutputSrc_E[1]);

  // Refused routings write nothing and keep the stored choice.
  struct Refusal {
    uint32_t Property_UL, Value_UL, Result_UL;
  };
  // Two kinds of refusal are told apart. A bad value for an existing keyer gives ZEPERR_BADARG,
  // while a keyer or TX index the board lacks gives ZEPERR_INVALIDPROPERTY, even with a value that
  // would be valid elsewhere.
  const Refusal REFUSED[] = {
      {ZEP_KEYER_BP_INPUT_A_0, ZEP_KINPUT_RX2, ZEPERR_BADARG},          // not offered
      {ZEP_KEYER_BP_ANCOUTPUT_TX_0, ZEP_KOUTPUT_TX0_KEY, ZEPERR_BADARG}, // not offered
      {ZEP_KEYER_BP_INPUT_A_2, ZEP_KINPUT_RX0, ZEPERR_INVALIDPROPERTY},  // keyer 2 of 2
      {ZEP_KEYER_BP_VIDEOOUTPUT_TX_3, ZEP_KOUTPUT_KEYER, ZEPERR_INVALIDPROPERTY},
      {ZEP_KEYER_BP_ALPHACLIP_MIN_0, 1020, ZEPERR_BADARG}, // min not below the stored max
      {ZEP_KEYER_BP_LUMACLIP_MAX_0, 1024, ZEPERR_BADARG},
      {ZEP_KEYER_BP_ALPHABLEND_FACTOR_0, 1024, ZEPERR_BADARG},
      {ZEP_KEYER_BP_BLENDING_TYPE_0, 2, ZEPERR_BADARG},
      {ZEP_KEYER_BP_BLENDING_TYPE_3, 0, ZEPERR_INVALIDPROPERTY},
      {ZEP_KEYER_BP_ANCOVERRIDE_TX_0, 7, ZEPERR_BADARG},
      {ZEP_KEYER_BP_RX_GENLOCK_OFFSET_1_DEPRECATED, 0, ZEPERR_READONLYPROPERTY},
      {0x03000050, 0, ZEPERR_INVALIDPROPERTY},
  };
  // A copy, not a reference, so that it keeps the state from before the refusals.
  KEYERBRDEXT_SHAREDINFO Before = Slice();
  for (const Refusal &R : REFUSED) {
    SCOPED_TRACE(R.Property_UL);
    EXPECT_EQ(R.Result_UL, Set(R.Property_UL, R.Value_UL));
    EXPECT_TRUE(Writes().empty());
  }
  // Comparing the bytes of the whole slice also catches a refusal that changes a field unrelated
  // to its property.
  EXPECT_EQ(0, memcmp(&Before, &Slice(), sizeof(Before)));
  uint32_t Value_UL = 0;
  // The deprecated property answers differently by direction: ZEPERR_DEPRECATED when read,
  // ZEPERR_READONLYPROPERTY when written, as in the table above.
  EXPECT_EQ(ZEPERR_DEPRECATED, ZEP_GetBoardProperty(SdiBoard(), ZEP_KEYER_BP_RX_GENLOCK_OFFSET_1_DEPRECATED, &Value_UL));
  // Reading is not limited by the keyer count: the blending type of keyer 3 can be read on a board
  // with two keyers, although writing it is refused.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(SdiBoard(), ZEP_KEYER_BP_BLENDING_TYPE_3, &Value_UL));
  uint32_t Keyers_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(SdiBoard(), ZEP_KEYER_BOARD_CAP_KEYER, &Keyers_UL));
  EXPECT_EQ(2u, Keyers_UL);
}

// Follows one keyed stream from start to stop: the start record given to the board, the order of
// calls into the keyer contract, the stored running state, and the properties locked meanwhile.
TEST_F(KeyerTest, KeyAndFillStartTogetherWithTheKeyerRunning) {
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_0, 1));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_INPUT_K_0, ZEP_KINPUT_TX0));
  void *Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUVK4224_8));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 0));
  // Forgets calls made during setup, so that index 0 below is the first call caused by the start.
  mpKeyer->mCalls.clear();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  ASSERT_FALSE(mpKeyer->mTxStarts.empty());
  const SDI_TX_START_PARAM &P = mpKeyer->mTxStarts.back().second;
  // With keyer 0 enabled the output is sent through the keyer, genlocked and without clamping.
  EXPECT_EQ(1u, P.ThroughKeyer_B);
  EXPECT_EQ(1u, P.Genlocked_B);
  EXPECT_EQ(0u, P.Clamping_B);
  // The TX takes its own timing, the keyer starts for it and gets its
  // settings back.
  ASSERT_GE(mpKeyer->mCalls.size(), 3u);
  // The order is the point: timing source first, then the running bit, then the start hook that
  // writes the settings. In "trs 0 1" the first number is the TX and the second the timing source.
  EXPECT_EQ("trs 0 1", mpKeyer->mCalls[0]);
  EXPECT_EQ("running 0 0 on", mpKeyer->mCalls[1]);
  EXPECT_EQ("start 0 0", mpKeyer->mCalls[2]);
  EXPECT_EQ(1u, Slice().pKeyerRunning_B[0]);
  EXPECT_EQ(0u, Slice().pAlphaFromY_B[0]); // the key comes with the fill
  // The enable cannot change under a running TX0; keyer 1 (TX1) can.
  EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, Set(ZEP_KEYER_BP_ENABLE_0, 0));
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_1, 1));

  mpKeyer->mCalls.clear();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
  // Exactly two calls on stop: the timing source goes back to 0 before the keyer stops running,
  // and no settings are written.
  EXPECT_EQ((std::vector<std::string>{"trs 0 0", "running 0 0 off"}), mpKeyer->mCalls);
  EXPECT_EQ(0u, Slice().pKeyerRunning_B[0]);
  EXPECT_EQ(0u, Slice().pTxStarted_B[0]);
  ZEP_CloseStreamHandle(Tx);
}

// Drives the channel states directly, without streams. A stored source of 1 stands for the timing
// of TX0, 2 for that of TX1 and 0 for none. When TX0 stops while TX1 runs, TX0 takes over source
// 2; when TX1 then stops, no partner is left and its source becomes 0.
TEST_F(KeyerTest, TimingReferenceHandsOverToTheRunningPartner) {
  CKeyerBrdExt &K = *mpKeyer->Keyer();
  K.SetTxChnState(0, 1);
  K.SetTxChnState(1, 1);
  EXPECT_EQ(1u, Slice().pTrsSrc_E[0]);
  EXPECT_EQ(2u, Slice().pTrsSrc_E[1]);
  K.SetTxChnState(0, 0);
  EXPECT_EQ(2u, Slice().pTrsSrc_E[0]);
  K.SetTxChnState(1, 0);
  EXPECT_EQ(0u, Slice().pTrsSrc_E[1]);
  // Connectors beyond the four of the slice keep no state.
  KEYERBRDEXT_SHAREDINFO Before = Slice();
  // Indexes 4 and -1 lie just outside the valid range 0 to 3 on both sides; the slice must stay
  // the same byte for byte.
  K.SetTxChnState(4, 1);
  K.SetTxChnState(-1, 1);
  EXPECT_EQ(0, memcmp(&Before, &Slice(), sizeof(Before)));
  // Running twice starts once.
  mpKeyer->mCalls.clear();
  EXPECT_EQ(ZEPERR_NOERROR, K.SetKeyerRunning(1, 1, 1));
  // The repeated request succeeds but adds no call, so the settings are not written a second time.
  EXPECT_EQ(ZEPERR_NOERROR, K.SetKeyerRunning(1, 1, 1));
  EXPECT_EQ((std::vector<std::string>{"running 1 1 on", "start 1 1"}), mpKeyer->mCalls);
  // An index the board does not have reads 0 and says so.
  Trelvane::Dbg::ClearErrorMessage();
  // The getter has no error code to return: 0 can mean "off" or "no such keyer", and only the
  // message tells them apart.
  EXPECT_EQ(0, K.GetKeyerEnable(5));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid keyer index"));
}

// Each entry of four values becomes one data word made of their low bytes, the fourth on top:
// 0x11, 0x22, 0x33, 0x44 give 0x44112233, and 0x1FF, 0x2AA, 0x3BB, 0x4CC give 0xCCFFAABB. The
// address, index << 8, is written once ahead of the entries.
TEST_F(KeyerTest, PaletteIsPackedPerEntryBehindOneAddress) {
  void *Tx = OpenSdi(ZEP_ST_TX1);
  uint32_t Palette[] = {0x11, 0x22, 0x33, 0x44, 0x1FF, 0x2AA, 0x3BB, 0x4CC};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SendStreamPalette(Tx, Palette, 2, 4)) << ErrorText();
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{KEYER_TEST_PALETTE_A, 1u << 8},
                                                       {KEYER_TEST_PALETTE_D, 0x44112233},
                                                       {KEYER_TEST_PALETTE_D, 0xCCFFAABB}}),
            Writes());
  // Three values per entry are refused only after the address has been written, so that one write
  // is expected although the call fails.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SendStreamPalette(Tx, Palette, 2, 3));
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{KEYER_TEST_PALETTE_A, 1u << 8}}), Writes());
  // 257 entries are refused before the array is read, which matters here because it holds just
  // eight values.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SendStreamPalette(Tx, Palette, 257, 4));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SendStreamPalette(Tx, nullptr, 1, 4));
  // Below the call's own check: entries that cannot be read write nothing,
  // not even the address; no entries at all is an empty load.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, mpKeyer->KEYER_SetPaletteTable(5, nullptr, 1, 4));
  // Covers the refused calls since the last Writes(), including the two made through the stream
  // handle.
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(ZEPERR_NOERROR, mpKeyer->KEYER_SetPaletteTable(5, nullptr, 0, 4));
  EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{KEYER_TEST_PALETTE_A, 5u << 8}}), Writes());
  // The call wants a stream handle, so a board handle is an invalid one, while a receiver's handle
  // is valid but of the wrong direction.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SendStreamPalette(SdiBoard(), Palette, 1, 4));
  void *Rx = OpenSdi(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_TXPROPERTY, ZEP_SendStreamPalette(Rx, Palette, 1, 4));
  EXPECT_TRUE(Writes().empty());
  ZEP_CloseStreamHandle(Rx);
  ZEP_CloseStreamHandle(Tx);
}

// The offset is 110 minus the measured phase, wrapped to a frame of 2640 * 1125 = 2,970,000
// samples. Bit 0x10 of the status is set when it falls outside the range from the minimum lead to
// the lead plus one line. A phase of 200 gives -90, which wraps to 2,969,910.
TEST_F(KeyerTest, InputOutsideTheKeyerWindowIsFlagged) {
  // 1080i 50 Hz: 2640 samples per line, 1125 lines; the window opens
  // 110 samples after the reference plus the genlock offset.
  mpKeyer->mRxStatus_X.Present_B = 1;
  mpKeyer->mRxStatus_X.VideoStd_E = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  struct Case {
    uint32_t Source_UL, Phase_UL, PhaseError_UL, MinLead_UL, Flag_UL;
  };
  // The lower bound is inclusive, as the row with offset 10 and lead 10 shows. The two rows with a
  // measuring error use lead 0 and phase 0, where offset 110 would pass, so their flag can come
  // only from the error.
  const Case CASES[] = {
      {ZEP_GENLOCK_LOCAL, 0, 0, 100, 0},                          // offset 110, within [100, 2740]
      {ZEP_GENLOCK_LOCAL, 0, 0, 111, 0x10},                       // too close
      {ZEP_GENLOCK_RX1, 200, 0, 100, 0x10},                       // 2,969,910: a frame late
      {ZEP_GENLOCK_RX1, 100, 0, 10, 0},                           // offset 10 = lead
      {ZEP_GENLOCK_RX1, 0, ZEPERR_BADREFERENCESIGNAL, 0, 0x10},   // no measure
      {ZEP_GENLOCK_RX1, 0, ZEPERR_INCOMPATIBLESYSTEM, 0, 0x10},
  };
  for (const Case &C : CASES) {
    SCOPED_TRACE(C.Phase_UL);
    mpKeyer->mGnlkSrc_UL = C.Source_UL;
    mpKeyer->mPhase_UL = C.Phase_UL;
    mpKeyer->mPhaseError_UL = C.PhaseError_UL;
    mpKeyer->mMinLead_UL = C.MinLead_UL;
    uint32_t Status_UL = 0;
    // A reference that cannot be compared counts as "outside the window": the flag is set but the
    // call itself succeeds.
    EXPECT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(1, 0, &Status_UL)) << ErrorText();
    EXPECT_EQ(C.Flag_UL, Status_UL & 0x10);
  }
  // Other measuring failures are the call's.
  mpKeyer->mPhaseError_UL = ZEPERR_OPERATIONFAILED;
  uint32_t Status_UL = 0;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, Ext().DetectChnSts(1, 0, &Status_UL));
}

// A packing that carries a key gives alpha from the key; one without gives it from luma. The check
// stores the choice in pAlphaFromY_B and writes it to the blender mode parameter.
TEST_F(KeyerTest, SetupCheckSetsTheAlphaSourceOfAKeyedStream) {
  CKeyerBrdExt &K = *mpKeyer->Keyer();
  void *Tx1 = OpenSdi(ZEP_ST_TX1);
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_1, 1));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_INPUT_K_1, ZEP_KINPUT_TX1));
  struct Case {
    uint32_t Packing_UL, AlphaFromY_UL;
  };
  for (const Case &C : {Case{ZEP_BUFPACK_VIDEO_YUVK4224_10, 0}, Case{ZEP_BUFPACK_VIDEO_YUV422_10, 1},
                        Case{ZEP_BUFPACK_VIDEO_ICTCP_422_10, 1}}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx1, ZEP_CORE_SP_BUFFER_PACKING, C.Packing_UL));
    // Discards what the setup has written, so that the comparison below sees the check alone.
    Writes();
    EXPECT_EQ(ZEPERR_NOERROR, K.CheckKeyerSetup(ZEP_ST_TX1, 1));
    EXPECT_EQ(C.AlphaFromY_UL, Slice().pAlphaFromY_B[1]) << C.Packing_UL;
    // Bit 0x2 selects alpha from luma. The additive bit 0x1 stays clear because blending was not
    // set to additive here.
    EXPECT_EQ(Param(KEYER_TEST_P_BLENDER_MODE, C.AlphaFromY_UL ? 0x2 : 0, 1), Writes());
  }
  // A key from an input gives alpha from luma whatever the packing.
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_INPUT_K_1, ZEP_KINPUT_RX0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx1, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUVK4224_10));
  EXPECT_EQ(ZEPERR_NOERROR, K.CheckKeyerSetup(ZEP_ST_TX1, 1));
  EXPECT_EQ(1u, Slice().pAlphaFromY_B[1]);
  ZEP_CloseStreamHandle(Tx1);

  // One keyer: a TX1 stream is not keyed and nothing is written.
  ASSERT_NO_FATAL_FAILURE(OpenKeyerBoard(1));
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_0, 1));
  Writes();
  EXPECT_EQ(ZEPERR_NOERROR, mpKeyer->Keyer()->CheckKeyerSetup(ZEP_ST_TX1, 0));
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(ZEPERR_NOERROR, mpKeyer->Keyer()->CheckKeyerSetup(ZEP_ST_TX0, 0));
  // Two writes are one parameter, address and data: keyer 0 serves TX0, so this stream is checked.
  EXPECT_EQ(2u, Writes().size());
  // A TX that no keyer serves (keyer -1) is not keyed: nothing to check.
  EXPECT_EQ(ZEPERR_NOERROR, mpKeyer->Keyer()->CheckKeyerSetup(ZEP_ST_TX0, 0xFFFFFFFF));
  EXPECT_TRUE(Writes().empty());
}

// Clears the hardware flag after opening, then calls the contract directly: the setters must
// refuse and leave registers and shadow untouched.
TEST_F(KeyerTest, WithoutKeyerHardwareNothingIsWritten) {
  mpKeyer->mHasKeyer_i = 0;
  KEYERBRDEXT_SHAREDINFO &S = Slice();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0u, mpKeyer->KEYER_NumberOfKeyer());
  EXPECT_EQ(0, mpKeyer->KEYER_SupportAdvancedInputConfig());
  uint32_t Palette[4] = {1, 2, 3, 4};
  // The calls run from left to right while the array is filled. Their arguments are ordinary ones,
  // so the refusals come from the missing keyer and not from a bad value.
  const uint32_t RESULTS[] = {
      mpKeyer->KEYER_SetBlendingType(S, 1, 1, 0),   mpKeyer->KEYER_EnableKeyShrink(1, 0, 1020, 0),
      mpKeyer->KEYER_SetAlphaBlendFactor(S, 5, 0), mpKeyer->KEYER_SetInvertKey(S, 1, 0),
      mpKeyer->KEYER_SetRxBlack(0, 1),             mpKeyer->KEYER_EnableKcompressor(1, 1020, 0),
      mpKeyer->KEYER_SetOutputClipRange(64, 940, 64, 960, 0), mpKeyer->KEYER_SetPaletteTable(0, Palette, 1, 4)};
  for (uint32_t Result_UL : RESULTS)
    EXPECT_EQ(uint32_t(ZEPERR_INCOHERENTLIBSTATE), Result_UL);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(0u, Shadow());
  EXPECT_NE(std::string::npos, ErrorText().find("This board has no keyer feature!"));
  // The board's properties refuse every keyer index.
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Set(ZEP_KEYER_BP_ENABLE_0, 1));
}

TEST_F(KeyerTest, EnabledKeyerCarriesTheKeyOnOneLink) {
  // Without the keyer a YUVK picture needs a second link for its key.
  void *Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUVK4224_8));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  ASSERT_FALSE(mpKeyer->mTxStarts.empty());
  EXPECT_EQ(uint32_t(ZEP_INTERFACE_HD_DUAL), mpKeyer->mTxStarts.back().second.Interface_E);
  EXPECT_EQ(0u, mpKeyer->mTxStarts.back().second.ThroughKeyer_B);
  // The stream is closed before the keyer is enabled, because the enable of keyer 0 is refused
  // while TX0 runs.
  ZEP_CloseStreamHandle(Tx);
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_0, 1));
  Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUVK4224_8));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  // The same packing now fits a single HD link, since the key travels through the keyer instead of
  // over a second link.
  EXPECT_EQ(uint32_t(ZEP_INTERFACE_HD_292_1), mpKeyer->mTxStarts.back().second.Interface_E);
  EXPECT_EQ(1u, mpKeyer->mTxStarts.back().second.ThroughKeyer_B);
  ZEP_CloseStreamHandle(Tx);
}

// A keyed receiver on HD dual links takes 3G over the two links even with a
// key-carrying packing: its VBI lines are numbered in the interlaced
// carrier's standard, as for any 3G picture split over two HD links.
TEST_F(KeyerTest, KeyedStreamOnHdDualLinksCarries3GOverTwoLinks) {
  // ZEP_VbiSetCaptureLines gets a bare pointer without a length, so the table has the full
  // ZEP_NB_VBI_CAPTURE_LINES entries, with just the first one filled.
  std::vector<ZEP_VBILINE> Table(ZEP_NB_VBI_CAPTURE_LINES, ZEP_VBILINE{0, 0, 0});
  Table[0] = {21, 1, 0};
  // The off round is the control: with the same standard, interface and packing, the keyer's
  // enable alone moves the VBI standard from 1080p to 1080i.
  for (uint32_t Keyer_UL : {0u, 1u}) {
    SCOPED_TRACE(Keyer_UL ? "keyer on" : "keyer off");
    ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_0, Keyer_UL)) << ErrorText();
    void *Rx = OpenSdi(ZEP_ST_RX0);
    ASSERT_NE(nullptr, Rx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_50Hz))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_HD_DUAL)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUVK4224_8))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiSetCaptureLines(Rx, Table.data())) << ErrorText();
    EXPECT_EQ(uint32_t(Keyer_UL ? ZEP_VIDEOSTD_S274M_1080i_50Hz : ZEP_VIDEOSTD_S274M_1080p_50Hz), mpSdi->mVbiStd_UL);
    // Closing in each round lets the next one change the enable and open RX0 afresh.
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
}

// A genlock driver that keeps the TX offsets it is given.
class CTxOffsetDrvIF : public Genlock_NS::IGenlockDrvIF {
public:
  // Each value reaching IGenlockDrvIF_SetTxOffset is appended here; the other overrides record
  // nothing and leave their output arguments unwritten.
  std::vector<uint32_t> mTxOffsets;
  uint32_t IGenlockDrvIF_GenlockActivate(uint32_t, int) override { return 0; }
  uint32_t IGenlockDrvIF_GenlockEnable(uint32_t, int, SDI_VIDEOSTD, SDI_VIDEOSTD, int) override { return 0; }
  uint32_t IGenlockDrvIF_SetVirtualGenlockIncrement(uint32_t, uint32_t, GENLOCK_CLOCK_DIVISOR) override { return 0; }
  uint32_t IGenlockDrvIF_DisableVirtualGenlock(uint32_t, GENLOCK_CLOCK_DIVISOR) override { return 0; }
  uint32_t IGenlockDrvIF_GetGenlockStatus(uint32_t, uint32_t *, uint32_t *) override { return 0; }
  uint32_t IGenlockDrvIF_GetGenlockInputFormat(uint32_t, SDI_VIDEOSTD *) override { return 0; }
  uint32_t IGenlockDrvIF_SetGenlockClockSource(uint32_t, GENLOCK_CLOCK_SOURCE) override { return 0; }
  uint32_t IGenlockDrvIF_SetupMasterVtg(uint32_t, SDI_VIDEOSTD, SDI_VIDEOSTD, GENLOCK_CLOCK_DIVISOR) override {
    return 0;
  }
  uint32_t IGenlockDrvIF_SetupChannelVtg(const Genlock_NS::SetupChannelVtgParamsIn &) override { return 0; }
  uint32_t IGenlockDrvIF_SetGenlockOffset(uint32_t, uint32_t) override { return 0; }
  uint32_t IGenlockDrvIF_SetTxOffset(uint32_t, uint32_t, uint32_t, uint32_t Value_UL) override {
    mTxOffsets.push_back(Value_UL);
    return 0;
  }
  uint32_t IGenlockDrvIF_GenlockGetUserConfig(GENLOCK_CLOCK_DIVISOR *, GENLOCK_CLOCK_SOURCE *, SDI_VIDEOSTD *,
                                              uint32_t *) override {
    return 7;
  }
  uint32_t IGenlockDrvIF_GenlockSetUserConfig(GENLOCK_CLOCK_DIVISOR, GENLOCK_CLOCK_SOURCE, SDI_VIDEOSTD,
                                              uint32_t) override {
    return 7;
  }
};

// Runs a genlock component of its own against the recording driver. A requested offset of 1000
// passes unchanged while the keyer is off. With keyer 0 on it grows by 247 when the flag is 1 and
// by 97 when it is 0.
TEST_F(KeyerTest, TxOffsetTakesTheKeyerPipelineOfAKeyedOutput) {
  CTxOffsetDrvIF Drv;
  static const CGenlockComponent::PulseOffsetTable PULSES{};
  // The keyer board is passed twice because it fills two of the component's interface parameters;
  // this is how the component can see the enable set below.
  CGenlockComponent Genlock(0, *mpKeyer, *mpKeyer, Drv, [](SDI_SAMPLE_RATE) { return 0; },
                            [](SDI_SAMPLE_RATE) { return 0; }, PULSES);
  CGenlockComponent::SHAREDINFO Slice_X{};
  // A zeroed local structure takes the role of the shared memory. It must be attached before
  // ResetComponent() and outlive the component's use.
  Genlock.SetSharedInfoPtr(reinterpret_cast<unsigned char *>(&Slice_X));
  Genlock.ResetComponent();
  // Set after the reset, so that the standard holds whatever the reset stores.
  Slice_X.MtgVideoStd_E = SDI_VIDSTD_S274M_1080i_50Hz;
  // HD samples on an HD MTG: the offset goes through unchanged.
  auto Offset = [&](int KeyerFlag_i) {
    Drv.mTxOffsets.clear();
    EXPECT_EQ(0u, Genlock.SetTxOffset(0, 1, 1, 1000, SDI_SAMPLE_RATE_HD, 0, KeyerFlag_i));
    // If no offset reached the driver this returns 0, which matches none of the expected values.
    return Drv.mTxOffsets.empty() ? 0u : Drv.mTxOffsets.back();
  };
  EXPECT_EQ(1000u, Offset(1)); // keyer off
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_0, 1));
  EXPECT_EQ(1247u, Offset(1));
  EXPECT_EQ(1097u, Offset(0));
}

} // namespace

// Keyer value ranges are checked as signed numbers: a negative blending type
// or ANC priority passes the range check and is kept as given.
TEST_F(KeyerTest, ValueRangesAreCheckedAsSignedNumbers) {
  // 0xFFFFFFFF is -1 when read as signed, so it lies below the upper limit and is accepted,
  // whereas 2 and 7 exceed theirs.
  const struct {
    uint32_t Property_UL, Value_UL, Expected_UL;
  } Cases[] = {
      {ZEP_KEYER_BP_BLENDING_TYPE_0, 0xFFFFFFFF, ZEPERR_NOERROR},
      {ZEP_KEYER_BP_BLENDING_TYPE_0, 2, ZEPERR_BADARG},
      {ZEP_KEYER_BP_ANCOVERRIDE_TX_0, 0xFFFFFFFF, ZEPERR_NOERROR},
      {ZEP_KEYER_BP_ANCOVERRIDE_TX_0, 7, ZEPERR_BADARG},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Property_UL);
    SCOPED_TRACE(C.Value_UL);
    EXPECT_EQ(C.Expected_UL, Set(C.Property_UL, C.Value_UL)) << ErrorText();
  }
  // Each refused value came after the accepted one, so this also shows that a refusal leaves the
  // stored value alone.
  EXPECT_EQ(0xFFFFFFFFu, Slice().pBlendingType_E[0]);
  EXPECT_EQ(0xFFFFFFFFu, Slice().pAncPriority_E[0]);
}

// The property-to-keyer map, one row per kind of family.
TEST(KeyerPropertyMap, NamesTheKeyerOfEachProperty) {
  // Properties named after a TX output give -1 because they belong to an output and not to a
  // keyer. The same -1 answers an unused number inside the keyer range and a number outside it.
  const struct {
    uint32_t Property_UL;
    int Keyer_i;
  } Rows[] = {
      {ZEP_KEYER_BP_ENABLE_2, 2},
      {ZEP_KEYER_BP_BLENDING_TYPE_0, 0},
      {ZEP_KEYER_BP_INPUT_FALLBACK_3, 3},
      {ZEP_KEYER_BP_RX_BLACK_1, 1},
      {ZEP_KEYER_BP_RX_GENLOCK_OFFSET_3_DEPRECATED, 3},
      {ZEP_KEYER_BP_VIDEOOUTPUT_TX_1, -1},
      {ZEP_KEYER_BP_ANCOVERRIDE_TX_0, -1},
      {0x03000050, -1},
      {0x02000000, -1},
  };
  for (const auto &R : Rows)
    EXPECT_EQ(R.Keyer_i, ZepKeyerBoardPropertyToKeyerIndex(R.Property_UL)) << std::hex << R.Property_UL;
}
