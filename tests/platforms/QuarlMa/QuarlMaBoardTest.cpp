// The QuarlMa board through the public calls on its simulated board: what
// it answers from its feature words, SDI carried over IP from transmitter
// to receiver, the TX output selection and the receiver's detection.

#include "QuarlMaTestFixture.h"

#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Sdi/SdiChannelReservationComponent.h"

#include <cstring>
#include <string>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t TX0_COMMAND_SHADOW = 10; // TX channel 0 behind the four receivers

// Marks word i of played frame n.
constexpr uint32_t PlayedWord(uint32_t n, uint32_t i) { return (n + 1) * 0x01000000u + i; }

} // namespace

TEST_F(QuarlMaTest, OpensAndAnswersFromItsFeatureWords) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlMa());
  ASSERT_NO_FATAL_FAILURE(Open());
  CQuarlMaBoard &B = Board();
  EXPECT_EQ(1u, B.IP_SupportsSt2022_5());
  EXPECT_EQ(1u, B.IP_SupportsSt2022_6());
  EXPECT_EQ(1u, B.IP_SupportsSt2022_7());
  EXPECT_EQ(2u, B.IP_GetNbEthernetPorts());
  EXPECT_EQ(1u, B.NumberOfGenlock());
  EXPECT_EQ(0u, B.NumberOfBlackBurstConnector());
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
  Close();

  // Both black-burst bits give two connectors, bit 8 alone one; no genlock
  // circuitry gives no genlock while the offset stays online; DHCP, IGMPv3
  // and LLDP are never offered whatever the IP feature word says.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 370, 0x180));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 365, 0x1 | 1u << 26 | 1u << 27 | 1u << 28 | 1u << 29));
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(2u, Board().NumberOfBlackBurstConnector());
  EXPECT_EQ(0u, Board().NumberOfGenlock());
  EXPECT_EQ(1u, Board().SDI_OnlineGenlockOffset());
  EXPECT_EQ(0u, Board().IP_SupportsDHCP());
  EXPECT_EQ(0u, Board().IP_SupportsIGMPv3());
  EXPECT_EQ(0u, Board().IP_SupportsLLDP());
  EXPECT_EQ(1u, Board().IP_GetNbEthernetPorts());
  Close();
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 370, 0x100));
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(1u, Board().NumberOfBlackBurstConnector());
}

TEST_F(QuarlMaTest, SdiOverIpLoopsBackIntactWithItsAncPackets) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlMa());
  ASSERT_NO_FATAL_FAILURE(Open());
  void *Rx = OpenStream(ZEP_ST_RX0);
  void *Tx = OpenStream(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Rx);
  ASSERT_NE(nullptr, Tx);
  for (void *Stream : {Rx, Tx})
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz))
        << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  constexpr uint32_t FRAMES = 4;
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    ASSERT_GT(Size_UL, 0u);
    for (uint32_t i = 0; i < Size_UL / 4; ++i) {
      const uint32_t Word_UL = PlayedWord(n, i);
      std::memcpy(pVideo_UB + 4 * i, &Word_UL, 4);
    }
    // One VANC packet on line 10 and one HANC packet on line 12.
    for (int32_t Hanc_i = 0; Hanc_i < 2; ++Hanc_i) {
      ZEP_ANCPACKET *pPacket_X = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncAllocatePacket(Slot, 2, &pPacket_X)) << ErrorText();
      pPacket_X->DID_UB = 0x41;
      pPacket_X->SDID_UB = static_cast<uint8_t>(0x10 + Hanc_i);
      pPacket_X->DataCount_UB = 2;
      pPacket_X->pUserData_UW[0] = static_cast<uint16_t>(n);
      pPacket_X->pUserData_UW[1] = 0x155;
      pPacket_X->InHANC_B = static_cast<uint32_t>(Hanc_i);
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncInsertPacket(Slot, Hanc_i ? 12 : 10, ZEP_SAMPLE_Y, -1, pPacket_X))
          << ErrorText();
    }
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
  for (uint32_t n = 0; n < FRAMES; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    for (uint32_t i = 0; i < Size_UL / 4; ++i) {
      uint32_t Word_UL = 0;
      std::memcpy(&Word_UL, pVideo_UB + 4 * i, 4);
      ASSERT_EQ(PlayedWord(n, i), Word_UL) << "frame " << n << " word " << i;
    }
    for (int32_t Hanc_i = 0; Hanc_i < 2; ++Hanc_i) {
      const int32_t Line_i = Hanc_i ? 12 : 10;
      int32_t Count_i = 0;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetNbPackets(Slot, Line_i, ZEP_SAMPLE_Y, &Count_i)) << ErrorText();
      ASSERT_EQ(1, Count_i) << "frame " << n << " line " << Line_i;
      ZEP_ANCPACKET *pPacket_X = nullptr;
      ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, Line_i, ZEP_SAMPLE_Y, 0, &pPacket_X)) << ErrorText();
      EXPECT_EQ(0x41, pPacket_X->DID_UB);
      EXPECT_EQ(0x10 + Hanc_i, pPacket_X->SDID_UB);
      EXPECT_EQ(static_cast<uint32_t>(Hanc_i), pPacket_X->InHANC_B);
      ASSERT_EQ(2, pPacket_X->DataCount_UB);
      EXPECT_EQ(n, pPacket_X->pUserData_UW[0]);
      EXPECT_EQ(0x155, pPacket_X->pUserData_UW[1]);
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // The receiver detects what its transmitter sends.
  uint32_t Std_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_SDI_SP_VIDEO_STANDARD, 1, &Std_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Std_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(0u, Shadow(TX0_COMMAND_SHADOW));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
}

TEST_F(QuarlMaTest, ReservationAddsTheChannelsOfTheStreamsInterface) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlMa("quarlma"));
  ASSERT_NO_FATAL_FAILURE(Open());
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
