// The QuarlA keyer through the public calls on the simulated model 35: the
// settings reach the keyer control word and parameters, routings the board
// does not offer write nothing, and the keyer runs with its TX stream.

#include "QuarlATestFixture.h"

#include "core/Boards/QuarlA/QuarlABoard.h"
#include "sim/models/QuarlA/SimQuarlA.h"

namespace {

constexpr uint32_t SHADOW_KEYER = 20, SHADOW_TX0 = 6;

class QuarlAKeyerTest : public QuarlATest {
protected:
  void OpenKeyerBoard() {
    ASSERT_NO_FATAL_FAILURE(UseSet("quarla:model=35:loopback=1", 1));
    ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  }
  uint32_t Param(uint32_t Param_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, SimQuarlA_NS::KEYER_PARAM_STORE + 4 * Param_UL, &Value_UL));
    return Value_UL;
  }
  uint32_t Set(uint32_t Property_UL, uint32_t Value_UL) { return ZEP_SetBoardProperty(mBoard, Property_UL, Value_UL); }
};

TEST_F(QuarlAKeyerTest, OnlyModel35HasTheKeyer) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarla,quarla:model=35", 2));
  ASSERT_NO_FATAL_FAILURE(OpenBoard(0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(1, &mBoard2, nullptr, 0)) << ErrorText();
  EXPECT_EQ(0u, Capability(ZEP_KEYER_BOARD_CAP_KEYER));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Set(ZEP_KEYER_BP_ENABLE_0, 1));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard2, ZEP_KEYER_BOARD_CAP_KEYER, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(mBoard2, ZEP_KEYER_BOARD_CAP_INPUT_FALLBACK, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  // The reset leaves TX0 on the keyer's output.
  EXPECT_EQ(uint32_t(ZEP_KOUTPUT_KEYER), Property(ZEP_KEYER_BP_VIDEOOUTPUT_TX_0, mBoard2));
}

TEST_F(QuarlAKeyerTest, RoutingAndMixReachTheControlWordAndParameters) {
  ASSERT_NO_FATAL_FAILURE(OpenKeyerBoard());
  struct Shadowed {
    uint32_t Property_UL, Value_UL, Mask_UL, Expected_UL;
  };
  const Shadowed CONTROL[] = {
      {ZEP_KEYER_BP_INPUT_A_0, ZEP_KINPUT_TX0, 0x3u << 7, 2u << 7},
      {ZEP_KEYER_BP_INPUT_B_0, ZEP_KINPUT_RX0_HW_PROCESS, 0x3u << 12, 3u << 12},
      {ZEP_KEYER_BP_INPUT_K_0, ZEP_KINPUT_TX0, 0x3u << 9, 2u << 9},
      {ZEP_KEYER_BP_INPUT_A_0, ZEP_KINPUT_RX0, 0x3u << 7, 0},
      {ZEP_KEYER_BP_INVERT_KEY_0, 1, 0x8000, 0x8000},
      {ZEP_KEYER_BP_RX_BLACK_0, 1, 0x01000000, 0x01000000},
      {ZEP_KEYER_BP_INPUT_FALLBACK_0, 1, 1u << 26, 1u << 26},
      {ZEP_KEYER_BP_VIDEOOUTPUT_TX_0, ZEP_KOUTPUT_TX0_4444_KEY, 1u << 20, 1u << 20},
      {ZEP_KEYER_BP_VIDEOOUTPUT_TX_0, ZEP_KOUTPUT_TX0_FILL, 1u << 20, 0},
  };
  for (const Shadowed &C : CONTROL) {
    SCOPED_TRACE(C.Property_UL);
    EXPECT_EQ(ZEPERR_NOERROR, Set(C.Property_UL, C.Value_UL)) << ErrorText();
    EXPECT_EQ(C.Expected_UL, Shadow(SHADOW_KEYER) & C.Mask_UL);
  }
  // Both 4:4:4:4 key and fill of TX0 are video code 5.
  EXPECT_EQ(5u, Param(31) & 0x7);
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ANCOUTPUT_TX_0, ZEP_KOUTPUT_TX0_FILL));
  EXPECT_EQ(3u, (Param(31) >> 3) & 0x7);
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ANCOUTPUT_TX_0, ZEP_KOUTPUT_TEST));
  EXPECT_EQ(0u, (Param(31) >> 3) & 0x7);
  EXPECT_EQ(1u << 28, Shadow(SHADOW_TX0) & (1u << 28));
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ANCOVERRIDE_TX_0, 1));
  EXPECT_EQ(1u, (Param(31) >> 6) & 0x3);

  // Mix settings: the shared parameter engine with the board's addresses.
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ALPHABLEND_FACTOR_0, 1023));
  EXPECT_EQ(1024u, Param(26));
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_BLENDING_TYPE_0, ZEP_BLENDING_ADDITIVE));
  EXPECT_EQ(0x1u, Param(30) & 0x1);
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_LUMACLIP_MIN_0, 16));
  EXPECT_EQ((940u << 10) | 16, Param(23));
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ALPHACLIP_MAX_0, 1000));
  EXPECT_EQ(1000u, Param(28));
  EXPECT_EQ(1049u, Param(29)); // 2^20 / 1000 = 1048.6, rounded

  // Routings the board does not offer write nothing.
  const uint32_t Control_UL = Shadow(SHADOW_KEYER), Selection_UL = Param(31);
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, Set(ZEP_KEYER_BP_INPUT_A_0, ZEP_KINPUT_RX1));
  EXPECT_EQ(ZEPERR_BADARG, Set(ZEP_KEYER_BP_ANCOUTPUT_TX_0, ZEP_KOUTPUT_TX0_KEY));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, Set(ZEP_KEYER_BP_INPUT_A_1, ZEP_KINPUT_RX0)); // one keyer
  EXPECT_EQ(Control_UL, Shadow(SHADOW_KEYER));
  EXPECT_EQ(Selection_UL, Param(31));
  uint32_t KeyerWrites_UL = 0;
  for (const auto &E : SimControl_NS::RequestLog())
    KeyerWrites_UL += E.Pid_i == getpid() && E.pWord_UL[0] == SkelDrvProtocol_NS::REGISTER_ACCESS_SET &&
                      E.pWord_UL[1] == 1 && (E.pWord_UL[2] == 0xD0 || E.pWord_UL[2] == 0xD8);
  EXPECT_EQ(0u, KeyerWrites_UL);
  // The board's answer to a second connector, keyer or not.
  KEYERBRDEXT_SHAREDINFO Info_X{};
  auto *pBoard = dynamic_cast<CQuarlABoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  EXPECT_EQ(ZEPERR_BADARG, pBoard->KEYER_SetTxOutputMux(Info_X, {{1, 0, ZEP_KOUTPUT_RX0}, nullptr, 0}));
  EXPECT_EQ(78u, pBoard->KEYER_GetRxMinLead(SDI_SAMPLE_RATE_SD));
  EXPECT_EQ(47u, pBoard->KEYER_GetRxMinLead(static_cast<SDI_SAMPLE_RATE>(3)));
}

// TX0's fill routed to the ANC output takes its ANC from the test source
// unless TX0 carries SD (its command word's rate field 1); a command word
// the driver does not give tells nothing of that: the bit stays as it is.
TEST_F(QuarlAKeyerTest, AnAncRoutingWithoutTheCommandWordLeavesTheTestSourceBit) {
  constexpr uint32_t ANC_TEST = 1u << 28, SD_RATE = 1u << 26;
  ASSERT_NO_FATAL_FAILURE(OpenKeyerBoard());
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(0), SHADOW_TX0, SD_RATE));
  // The shadow-register requests of the routing before its read of TX0's word.
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ANCOUTPUT_TX_0, ZEP_KOUTPUT_TX0_FILL)) << ErrorText();
  EXPECT_EQ(0u, Shadow(SHADOW_TX0, 0) & ANC_TEST) << "SD carries its own ANC";
  int Before_i = -1, Count_i = 0;
  for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog())
    if (E_X.Code_UL == SkelDrvProtocol_NS::IOCTL_SHADOW_REGISTER) {
      if (Before_i == -1 && E_X.pWord_UL[1] == SkelDrvProtocol_NS::SHADOWREG_OP_GET && E_X.pWord_UL[2] == SHADOW_TX0)
        Before_i = Count_i;
      ++Count_i;
    }
  ASSERT_NE(-1, Before_i) << "the routing reads TX0's command word";
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_SHADOW_REGISTER, 0,
                                         SkelDrvProtocol_NS::DRV_STS_IO_ERROR, 1, Node(0), Before_i));
  EXPECT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ANCOUTPUT_TX_0, ZEP_KOUTPUT_TX0_FILL));
  SimControl_NS::ClearFaults();
  EXPECT_EQ(SD_RATE, Shadow(SHADOW_TX0, 0)) << "the bit stays as it was";
}

TEST_F(QuarlAKeyerTest, KeyerRunsWithItsTransmitStream) {
  ASSERT_NO_FATAL_FAILURE(OpenKeyerBoard());
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_0, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ALPHABLEND_FACTOR_0, 300));
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  uint32_t Keyed_UL = 0;
  EXPECT_EQ(0u, Shadow(SHADOW_KEYER) & 0x80000005u);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, SimQuarlA_NS::GENLOCK_OFFSET_STORE, &Keyed_UL));
  // Running: on, started, output enabled; run and start parameters 1; the
  // stored settings applied again.
  EXPECT_EQ(0x80000005u, Shadow(SHADOW_KEYER) & 0x80000005u);
  EXPECT_EQ(1u, Param(0));
  EXPECT_EQ(1u, Param(16));
  EXPECT_EQ(300u, Param(26));
  // The running keyer's 63 samples are in the genlock offset: the same
  // offset programmed again without it is 63 samples earlier.
  uint32_t Plain_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
  EXPECT_EQ(0u, Shadow(SHADOW_KEYER) & 0x80000001u);
  EXPECT_EQ(0u, Param(0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_OFFSET, 0));
  ASSERT_TRUE(SimControl_NS::PeekRegister(Node(0), 1, SimQuarlA_NS::GENLOCK_OFFSET_STORE, &Plain_UL));
  EXPECT_EQ(63u, Keyed_UL - Plain_UL);
  ZEP_CloseStreamHandle(Tx);
}

TEST_F(QuarlAKeyerTest, ChannelStatusChecksTheInputAgainstTheKeyerWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenKeyerBoard());
  // Locked to RX1, the status read of RX0 measures its phase against RX1
  // for the keyer's window, under the board lock: the read must not wait
  // on a lock of its own.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_GENLOCK_RX1)) << ErrorText();
  uint32_t Status_UL = 0xFFFF;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 0, ZEP_CORE_CP_STATUS, &Status_UL))
      << ErrorText();
  EXPECT_EQ(0u, Status_UL & 0x2); // a signal is present
}

// A keyed transmitter with an alpha packing on HD dual links carries fill and
// key on its two links: its queue drives TX 0 and TX 1 (channel mask bits 8
// and 9), as its start asks for the two links (TX command bit 0x2000000).
TEST_F(QuarlAKeyerTest, KeyedAlphaStreamOnHdDualUsesBothLinksInQueueAndStart) {
  ASSERT_NO_FATAL_FAILURE(OpenKeyerBoard());
  ASSERT_EQ(ZEPERR_NOERROR, Set(ZEP_KEYER_BP_ENABLE_0, 1)) << ErrorText();
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  const std::pair<uint32_t, uint32_t> SETTINGS[] = {{ZEP_SDI_SP_INTERFACE, ZEP_INTERFACE_HD_DUAL},
                                                    {ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080p_50Hz},
                                                    {ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUVK4224_8}};
  for (const auto &S : SETTINGS)
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, S.first, S.second)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  uint32_t Mask_UL = 0;
  for (const SimControl_NS::CSimQueueState &Q_X : SimControl_NS::QueueStates(Node(0)))
    if (Q_X.Direction_UL == 1) {
      ASSERT_TRUE(SimControl_NS::PeekQueueUserParam(Node(0), Q_X.Handle_UL, 2, &Mask_UL));
    }
  EXPECT_EQ(0x300u, Mask_UL);
  EXPECT_EQ(0x2000000u, Shadow(QUARLA_SHADOW_TX_CMD_0) & 0x2000000u);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

} // namespace
