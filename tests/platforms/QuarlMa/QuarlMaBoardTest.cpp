// The QuarlMa board through the public calls on its simulated board: what
// it answers from its feature words, SDI carried over IP from transmitter
// to receiver, the TX output selection and the receiver's detection.

#include "QuarlMaTestFixture.h"

#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Sdi/SdiChannelReservationComponent.h"
#include "platforms/MacAddrChecks.h"
#include "platforms/ZoneFlashChecks.h"
#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace quarl_ma_board_test {

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t TX0_COMMAND_SHADOW = 10; // TX channel 0 behind the four receivers

// Marks word i of played frame n.
constexpr uint32_t PlayedWord(uint32_t n, uint32_t i) { return (n + 1) * 0x01000000u + i; }

} // namespace

TEST_F(QuarlMaTest, OpensAndAnswersFromItsFeatureWords) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma:loopback=1"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMaBoard &B = Board();
  EXPECT_EQ(1u, B.IP_SupportsSt2022_5());
  EXPECT_EQ(1u, B.IP_SupportsSt2022_6());
  EXPECT_EQ(1u, B.IP_SupportsSt2022_7());
  EXPECT_EQ(2u, B.IP_GetNbEthernetPorts());
  EXPECT_EQ(1u, B.NumberOfGenlock());
  EXPECT_EQ(0u, B.NumberOfBlackBurstConnector());
  EXPECT_EQ(0u, B.Is3G()) << "the IP family is no 3G board";
  EXPECT_EQ(1u, B.SupportsVcxoCtrl());
  EXPECT_EQ(0xFFFFFFFFu, B.ZepBufferTypeToDataType(28, 0));
  EXPECT_EQ(B.ZepBufferTypeToDataType(ZEP_SDI_BT_VIDEO_3, 0), B.ZepBufferTypeToDataType(ZEP_SDI_BT_RAW_3, 0));
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Value_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_IP), Value_UL);
  // A zero TX offset is accepted without touching the board, any other is not built.
  SDI_TX_OFFSET_PARAM Offset_X{ZEP_ST_TX0, 0, 0, 0};
  EXPECT_EQ(uint32_t(ZEPERR_NOERROR), B.SDI_SetTxOffset(0, &Offset_X));
  Offset_X.TxOffset_UL = 3;
  EXPECT_EQ(uint32_t(ZEPERR_NOTIMPLEMENTED), B.SDI_SetTxOffset(0, &Offset_X));
  CloseBoard();

  // Both black-burst bits give two connectors, bit 8 alone one; no genlock
  // circuitry gives no genlock while the offset stays online; DHCP, IGMPv3
  // and LLDP are never offered whatever the IP feature word says.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 370, 0x180));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 365, 0x1 | 1u << 26 | 1u << 27 | 1u << 28 | 1u << 29));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(2u, Board().NumberOfBlackBurstConnector());
  EXPECT_EQ(0u, Board().NumberOfGenlock());
  EXPECT_EQ(1u, Board().SDI_OnlineGenlockOffset());
  EXPECT_EQ(0u, Board().IP_SupportsDHCP());
  EXPECT_EQ(0u, Board().IP_SupportsIGMPv3());
  EXPECT_EQ(0u, Board().IP_SupportsLLDP());
  EXPECT_EQ(1u, Board().IP_GetNbEthernetPorts());
  CloseBoard();
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 370, 0x100));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(1u, Board().NumberOfBlackBurstConnector());
}

TEST_F(QuarlMaTest, SdiOverIpLoopsBackIntactWithItsAncPackets) {
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLoopbackPair("quarlma:loopback=1", &Rx, &Tx));
  constexpr uint32_t FRAMES = 4;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::LockPlayedSlot(Tx, n, PlayedWord, &Slot, &Size_UL));
    ASSERT_GT(Size_UL, 0u);
    // One VANC packet on line 10 and one HANC packet on line 12.
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::InsertAncPackets(Slot, n, {ZEP_SAMPLE_Y, ZEP_SAMPLE_Y}));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  // The transmitter runs: reset bit, preload, the joined stream's output
  // code 1; the test pattern shows 2 and the stream comes back.
  const uint32_t Command_UL = Shadow(TX0_COMMAND_SHADOW);
  EXPECT_EQ(0x80000000u, Command_UL & 0x80000000u);
  EXPECT_EQ(0x20u, Command_UL & 0x20u);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_TEST)) << ErrorText();
  EXPECT_EQ(2u, Shadow(TX0_COMMAND_SHADOW) & 0xF);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_TX_OUTPUT, ZEP_OUTPUT_STREAM));
  EXPECT_EQ(1u, Shadow(TX0_COMMAND_SHADOW) & 0xF);

  SimControl_NS::AdvanceClockNs(40000000ull * (FRAMES + 1));
  int64_t pTicks_LL[FRAMES] = {};
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::LockCapturedSlot(Rx, n, PlayedWord, &Slot, &Size_UL));
    ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectAncPackets(Slot, n, {ZEP_SAMPLE_Y, ZEP_SAMPLE_Y}));
    uint32_t Frequency_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotHardwareTimestamp(Slot, &pTicks_LL[n], &Frequency_UL)) << ErrorText();
    EXPECT_EQ(27000000u, Frequency_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // Each set carries the board time of its frame: one 1080i50 frame of
  // 27 MHz ticks apart.
  EXPECT_NE(0, pTicks_LL[0]);
  for (uint32_t n = 1; n < FRAMES; ++n)
    EXPECT_EQ(1080000, pTicks_LL[n] - pTicks_LL[n - 1]) << "frame " << n;
  // The receiver detects what its transmitter sends.
  uint32_t Std_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_SDI_SP_VIDEO_STANDARD, 1, &Std_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Std_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(0u, Shadow(TX0_COMMAND_SHADOW));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
}

// UDP ports, board-level or a stream's, travel in 16 bits.
TEST_F(QuarlMaTest, UdpPortsPastSixteenBitsAreRefused) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ExpectUdpPortsOf16Bits(mBoard, true, {ZEP_IP_BRD_BP_RX0_UDP_PORT, ZEP_IP_BRD_BP_RX1_UDP_PORT});
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  ExpectUdpPortsOf16Bits(Tx, false, {ZEP_IP_BRD_SP_UDP_PORT_DST, ZEP_IP_BRD_SP_UDP_PORT_SRC});
}

TEST_F(QuarlMaTest, ReservationAddsTheChannelsOfTheStreamsInterface) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  CQuarlMaBoard &B = Board();
  auto *pReservation =
      dynamic_cast<CSdiChannelReservationComponent *>(B.GetComponent<IChannelReservationComponent>(0));
  ASSERT_NE(nullptr, pReservation);
  // The component reaches the ST 2022-6 extension, which serves the SDI side.
  ASSERT_NE(nullptr, pReservation->GetSdiBrdExt());
  EXPECT_EQ(B.GetBrdExt(BRDEXT_ID_SDI), pReservation->GetSdiBrdExt());
  SDIBRDEXT_SHAREDINFO *pShared_X = pReservation->GetSdiBrdExt()->GetSdiSharedInfo();
  ASSERT_NE(nullptr, pShared_X);
  auto HeldBy = [&](uint32_t Type_UL) {
    std::string Held;
    for (bool Rx_B : {true, false})
      for (uint32_t c = 0; c < 12; ++c)
        if (B.GetChnStreamType(Rx_B, c) == Type_UL)
          Held += std::string(Held.empty() ? "" : " ") + (Rx_B ? "R" : "T") + std::to_string(c);
    return Held;
  };
  struct Case {
    uint32_t Type_UL, Interface_UL;
    const char *Held;
  };
  // Dual links are one channel apart, the level B dual-link and 12G dual
  // forms four apart.
  const Case Cases[] = {
      {ZEP_ST_RX0, ZEP_INTERFACE_HD_292_1, ""},
      {ZEP_ST_RX0, ZEP_INTERFACE_HD_DUAL, "R1"},
      {ZEP_ST_TX1, ZEP_INTERFACE_3G_A_DUAL, "T2"},
      {ZEP_ST_RX0, ZEP_INTERFACE_3G_B_DL_425_1_DUAL, "R4"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Interface_UL);
    pShared_X->pInterface_E[C.Type_UL] = C.Interface_UL;
    pShared_X->pVideoStd_E[C.Type_UL] = ZEP_VIDEOSTD_S274M_1080i_50Hz;
    EXPECT_EQ(1u, pReservation->OnStartChannelsAvailability(CHN_AVAILABILITY_RESERVE, C.Type_UL));
    EXPECT_EQ(C.Held, HeldBy(C.Type_UL));
    EXPECT_EQ(1u, pReservation->OnStartChannelsAvailability(CHN_AVAILABILITY_RELEASE, C.Type_UL));
    EXPECT_EQ("", HeldBy(C.Type_UL));
  }
}

TEST_F(QuarlMaTest, PlayoutRunsAtItsOwnFrameRate) {
  ASSERT_NO_FATAL_FAILURE(ExpectPlayoutAtItsOwnFrameRate("quarlma:loopback=1"));
}

// The MAC addresses of the Ethernet ports through the board's maintenance
// interface: the old flash's block, read and rewritten; a board on its
// flash zones refuses them in the flash read.
TEST_F(QuarlMaTest, MacAddressesThroughTheMaintenanceInterface) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectMacAddressesInTheFlashBlock(mBoard));
  ASSERT_NO_FATAL_FAILURE(CloseBoard());
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 369, 1));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  ASSERT_NO_FATAL_FAILURE(PlatformTest_NS::ExpectZoneFlashRefusesMacAddresses(mBoard));
}

// The first opening copies 0x08 into 0x18 and 0xA0 into 0x100 in the QuarlM
// reset, and once more after it.
TEST_F(QuarlMaTest, TheResetCopiesItsRegistersTwice) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  SimControl_NS::ClearRequestLog();
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  EXPECT_EQ(2u, PlatformTest_NS::RegisterWritesAt(0x18));
  EXPECT_EQ(2u, PlatformTest_NS::RegisterWritesAt(0x100));
}

// With field merge on an interlaced standard the board writes the second
// field's lines after the first field's active lines: its on-board address
// (queue word 85 + 7 n of slot n) lies 540 padded 1080i lines after the
// frame's (word 141 + n).
TEST_F(QuarlMaTest, FieldMergePlacesTheSecondFieldAfterTheFirstFieldsActiveLines) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  // A board with field merging (IP feature bit 13).
  uint32_t Features_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 365, &Features_UL));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 365, Features_UL | 1u << 13));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Rx = OpenStream(ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO);
  ASSERT_NE(nullptr, Rx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_8));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_FIELD_MERGE, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  const std::vector<SimControl_NS::CSimQueueState> Queues = SimControl_NS::QueueStates(Node());
  ASSERT_EQ(1u, Queues.size());
  constexpr uint32_t USER_WORD_0 = 67; // the user words follow the queue description's sizes
  constexpr uint32_t LINE_BYTES = 1920 * 2; // 8-bit 4:2:2, already a multiple of 64
  for (uint32_t n = 0; n < 2; ++n) {
    uint32_t Frame_UL = 0, Second_UL = 0;
    ASSERT_TRUE(SimControl_NS::PeekQueueUserParam(Node(), Queues[0].Handle_UL, 141 + n - USER_WORD_0, &Frame_UL));
    ASSERT_TRUE(SimControl_NS::PeekQueueUserParam(Node(), Queues[0].Handle_UL, 85 + 7 * n - USER_WORD_0, &Second_UL));
    EXPECT_EQ(Frame_UL + 540 * LINE_BYTES, Second_UL) << "slot " << n;
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
}

// Arming the preload traces the TX command register as the bit left it; a
// transmitter's stop resets its underrun, aborted-DMA and discarded counts.
TEST_F(QuarlMaTest, TransmitArmTracesItsCommandWordAndStopResetsItsCounters) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlma"));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 196, 0x55));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  void *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartTx(&Tx));
  // The first preloaded slot pushed arms the preload; a bit already in the
  // command register shows in the trace.
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeShadowRegister(Node(), TX0_COMMAND_SHADOW, 0x40000));
  GL_DbgMask_UL = DBG_MASK_INFO;
  std::string Trace;
  {
    StderrCapture Capture;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    Trace = Capture.Take();
  }
  GL_DbgMask_UL = 0;
  char Line_c[64];
  std::snprintf(Line_c, sizeof(Line_c), "==INFO: Channel_SdiTx_ArmPreload TX0CMD:%08xh\n", Shadow(TX0_COMMAND_SHADOW));
  EXPECT_NE(std::string::npos, Trace.find(Line_c)) << Line_c << Trace;
  EXPECT_EQ(0x40020u, Shadow(TX0_COMMAND_SHADOW));
  // The second slot starts the transmitter.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();

  // A transmitter of its own names no receiver: its receive-modify property
  // stays as it was and its state word says so.
  uint32_t State_UL = 0, Receiver_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), CStreamDrvIF::GetChnStatePropertyIdx(0, 0), &State_UL));
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), 196, &Receiver_UL));
  EXPECT_EQ(0u, State_UL & 1);
  EXPECT_EQ(0x55u, Receiver_UL);

  const uint32_t Counters_UL[] = {CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, 0),
                                  CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(0, 0),
                                  CStreamDrvIF::GetChnDiscardedCntPropertyIdx(0)};
  for (uint32_t Index_UL : Counters_UL)
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), Index_UL, 5));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  for (uint32_t Index_UL : Counters_UL) {
    uint32_t Value_UL = 0xFFFF;
    ASSERT_TRUE(SimControl_NS::PeekProperty(Node(), Index_UL, &Value_UL));
    EXPECT_EQ(0u, Value_UL) << "property " << Index_UL;
  }
}

} // namespace quarl_ma_board_test
