// Channel reservation of the SDI family: the channel types it accepts, the
// channels a stream's interface adds when it starts, and the TX channel that
// must not turn round onto the genlock input.

#include "sdi/SdiTestFixture.h"

#include <string>

namespace {
constexpr uint32_t NB_BOARD_CHANNELS = 8;
constexpr uint32_t FREE = CChannelReservationComponent::CHANNEL_FREE;
constexpr uint32_t DRV_CHNTYPE_12G_SDI = 9; // the driver's number for a 12G channel
} // namespace

// Board 0 with eight RX and eight TX HD-SDI channels, opened with a keyer
// extension beside the SDI one (the keyer rules then hang on 4K support).
class SdiReservationTest : public SdiTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SdiTest::SetUp());
    using namespace SkelDrvProtocol_NS;
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), DRVPROP_NB_RX_CHANNELS, NB_BOARD_CHANNELS));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), DRVPROP_NB_TX_CHANNELS, NB_BOARD_CHANNELS));
    for (uint32_t c = 0; c < NB_BOARD_CHANNELS; ++c) {
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), DRVPROP_RX_CHANNEL_TYPE_0 + c, DRV_CHNTYPE_HD_SDI));
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), DRVPROP_TX_CHANNEL_TYPE_0 + c, DRV_CHNTYPE_HD_SDI));
    }
    ASSERT_NO_FATAL_FAILURE(OpenSdiBoard(false, [](CSdiTestBoard &B) { B.mKeyerExt_B = true; }));
    ASSERT_EQ(NB_BOARD_CHANNELS, mpSdi->GetNbOfPhysicalRx());
    mpComponent = dynamic_cast<CSdiChannelReservationComponent *>(mpSdi->GetComponent<IChannelReservationComponent>(0));
    ASSERT_NE(nullptr, mpComponent);
  }
  void TearDown() override {
    mpSdi->mCaps.DynamicBiDir_UL = 0;
    SdiTest::TearDown();
  }

  void SetInterface(uint32_t Type_UL, uint32_t Interface_UL, uint32_t VideoStd_UL) {
    Ext().GetSdiSharedInfo()->pInterface_E[Type_UL] = Interface_UL;
    Ext().GetSdiSharedInfo()->pVideoStd_E[Type_UL] = VideoStd_UL;
  }
  // The channels a stream type holds, as "R1 R4 T2" (RX first, by index).
  std::string HeldBy(uint32_t Type_UL) {
    std::string Held;
    for (bool Rx_B : {true, false})
      for (uint32_t c = 0; c < 12; ++c)
        if (mpSdi->GetChnStreamType(Rx_B, c) == Type_UL)
          Held += std::string(Held.empty() ? "" : " ") + (Rx_B ? "R" : "T") + std::to_string(c);
    return Held;
  }
  bool AllFree() {
    for (bool Rx_B : {true, false})
      for (uint32_t c = 0; c < 12; ++c)
        if (mpSdi->GetChnStreamType(Rx_B, c) != FREE)
          return false;
    return true;
  }

  CSdiChannelReservationComponent *mpComponent = nullptr;
};

TEST(SdiChannelReservation, AcceptsTheSdiChannelTypes) {
  CSdiChannelReservationComponent Sdi(nullptr, nullptr);
  std::string Accepted;
  for (uint32_t t = 0; t < NB_ZEP_CHANNELTYPE; ++t)
    Accepted += std::to_string(Sdi.SupportChannelType(t));
  // HD, 3G, 12G, 3G or ASI, 12G or ASI.
  EXPECT_EQ("0011000010110000", Accepted);
}

TEST_F(SdiReservationTest, StartAddsTheChannelsOfTheInterface) {
  struct Case {
    const char *What;
    uint32_t Type_UL, Interface_UL, VideoStd_UL, Offset_UL, TransportMode_UL, Keyer4K_UL;
    const char *Held;
  };
  const uint32_t HD_1080I = ZEP_VIDEOSTD_S274M_1080i_50Hz, HD_1080P50 = 9;
  const uint32_t TX0 = ZEP_ST_TX0, RX0 = ZEP_ST_RX0, RX1 = ZEP_ST_RX1, RX01 = ZEP_ST_COUPLED_RX01;
  const Case Cases[] = {
      {"single link", RX0, ZEP_INTERFACE_HD_292_1, HD_1080I, 0, 0, 0, ""},
      {"single link, offset ignored", RX0, ZEP_INTERFACE_3G_A_425_1, HD_1080I, 4, 0, 0, ""},
      {"dual link, next channel", RX0, ZEP_INTERFACE_HD_DUAL, HD_1080I, 0, 0, 0, "R1"},
      {"dual link, offset 2", RX0, ZEP_INTERFACE_HD_DUAL, HD_1080I, 2, 0, 0, "R2"},
      {"dual link, offset 4", RX0, ZEP_INTERFACE_HD_DUAL, HD_1080I, 4, 0, 0, "R4"},
      {"dual link TX, offset 4", TX0, ZEP_INTERFACE_3G_A_DUAL, HD_1080I, 4, 0, 0, "T4"},
      {"quad link", RX0, ZEP_INTERFACE_4XHD_QUADRANT, HD_1080I, 0, 0, 0, "R1 R2 R3"},
      {"quad link, offset 4 cursor", RX0, ZEP_INTERFACE_4XHD_QUADRANT, HD_1080I, 4, 0, 0, "R1 R4 R5"},
      {"quad link from RX1, offset 4 cursor", RX1, ZEP_INTERFACE_4X3G_A_425_5, HD_1080I, 4, 0, 0, "R2 R3 R5"},
      {"coupled pair on dual links", RX01, ZEP_INTERFACE_HD_DUAL, HD_1080I, 0, 0, 0, "R2 R3"},
      {"coupled pair on quad links, offset 4", RX01, ZEP_INTERFACE_4XHD_QUADRANT, HD_1080I, 4, 0, 0, "R4"},
      {"keyer, dual: second half comes in", RX0, ZEP_INTERFACE_HD_DUAL, HD_1080I, 0, 0, 1, "R0"},
      {"keyer, eight links: out then in", RX0, ZEP_INTERFACE_4X3G_A_QUADRANT_DUAL, HD_1080I, 0, 0, 1,
       "R3 R4 R5 R6 T1 T2 T3"},
      {"keyer, HD dual map 1 is plain", RX0, ZEP_INTERFACE_HD_DUAL, HD_1080P50, 0, 0, 1, "R1"},
      {"keyer without 4K is plain", RX0, ZEP_INTERFACE_4X3G_A_QUADRANT_DUAL, HD_1080I, 0, 0, 0,
       "R1 R2 R3 R4 R5 R6 R7"},
      {"TICO RX", ZEP_ST_RX2, ZEP_INTERFACE_TICO_3G_A_425_1, HD_1080I, 0, 0, 0, "R3 R4 R5 R6 R7 T2 T3 T4 T5 T6 T7"},
      {"TICO TX", ZEP_ST_TX1, ZEP_INTERFACE_TICO_HD_292_1, HD_1080I, 0, 0, 0, "R1 R2 R3 R4 R5 R6 R7 T2 T3 T4 T5 T6 T7"},
      {"6G, no transport", RX0, ZEP_INTERFACE_6G_2081_10, HD_1080I, 0, 0, 0, ""},
      {"6G, step 2", RX0, ZEP_INTERFACE_6G_2081_10, HD_1080I, 0, 0x02000000, 0, "R1"},
      {"12G, step 4", RX1, ZEP_INTERFACE_12G_2082_10, HD_1080I, 0, 0x04010101, 0, "R2 R3 R4"},
      {"12G quad, step 2", TX0, ZEP_INTERFACE_4X12G_2082_12, HD_1080I, 0, 0x02000000, 0, "T1 T2 T3 T4 T5 T6 T7"},
      {"12G dual fill and key, offset 4", RX0, ZEP_INTERFACE_12G_2082_10_DUAL, HD_1080I, 4, 0x02000000, 0,
       "R1 R4 R5"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    SetInterface(C.Type_UL, C.Interface_UL, C.VideoStd_UL);
    mpSdi->mDualOffset_UL = C.Offset_UL | 0xABCD0000; // only the low half is the offset
    mpSdi->mTransportMode_UL = C.TransportMode_UL;
    mpSdi->m4K_UL = C.Keyer4K_UL;
    EXPECT_EQ(1u, mpComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_CHECK, C.Type_UL));
    EXPECT_TRUE(AllFree()) << "a check reserved " << HeldBy(C.Type_UL);
    EXPECT_EQ(1u, mpComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_RESERVE, C.Type_UL));
    EXPECT_EQ(C.Held, HeldBy(C.Type_UL));
    EXPECT_EQ(1u, mpComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_RELEASE, C.Type_UL));
    EXPECT_TRUE(AllFree()) << HeldBy(C.Type_UL);
  }
}

TEST_F(SdiReservationTest, StartFailsOnALinkBeyondTheChannelTable) {
  // Eight links from RX8: the last ones fall past channel 11.
  SetInterface(ZEP_ST_RX8, ZEP_INTERFACE_4XHD_QUADRANT_DUAL, ZEP_VIDEOSTD_S274M_1080i_50Hz);
  EXPECT_EQ(0u, mpComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_CHECK, ZEP_ST_RX8));
  // A link held by another type fails the start too.
  SetInterface(ZEP_ST_RX0, ZEP_INTERFACE_HD_DUAL, ZEP_VIDEOSTD_S274M_1080i_50Hz);
  mpSdi->SetChnStreamType(true, 1, ZEP_ST_RX1);
  EXPECT_EQ(0u, mpComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_CHECK, ZEP_ST_RX0));
  mpSdi->SetChnStreamType(true, 1, FREE);
  EXPECT_EQ(1u, mpComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_CHECK, ZEP_ST_RX0));
  // A type without a channel of its own never reaches a low channel by
  // wrapping round (its links would follow from TX0).
  const uint32_t NO_CHANNEL_TYPE = 100;
  SetInterface(NO_CHANNEL_TYPE, ZEP_INTERFACE_6G_2081_10, ZEP_VIDEOSTD_S274M_1080i_50Hz);
  mpSdi->mTransportMode_UL = 0x04000000;
  EXPECT_EQ(0u, mpComponent->OnStartChannelsAvailability(CHN_AVAILABILITY_RESERVE, NO_CHANNEL_TYPE));
  EXPECT_TRUE(AllFree()) << HeldBy(NO_CHANNEL_TYPE);
}

TEST_F(SdiReservationTest, TxThatWouldTurnRoundOntoTheGenlockInputIsRefused) {
  struct Case {
    const char *What;
    uint32_t DynamicBiDir_UL, GenlockSource_UL, TxType_UL, Passes_UL;
  };
  const uint32_t READ_FAILS = 0xFFFFFFFF, BLACKBURST = 0, FROM_RX0 = 1, FROM_RX1 = 2;
  const Case Cases[] = {
      {"partner of the genlock input", 1, FROM_RX1, ZEP_ST_TX1, 0},
      {"another TX", 1, FROM_RX1, ZEP_ST_TX0, 1},
      {"genlocked to RX0, TX0", 1, FROM_RX0, ZEP_ST_TX0, 0},
      {"no turning round", 0, FROM_RX1, ZEP_ST_TX1, 1},
      {"genlock source unreadable", 1, READ_FAILS, ZEP_ST_TX1, 1},
      {"genlock on black burst", 1, BLACKBURST, ZEP_ST_TX1, 1},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    mpSdi->mCaps.DynamicBiDir_UL = C.DynamicBiDir_UL;
    mpSdi->mGnlkSrc_UL = C.GenlockSource_UL;
    EXPECT_EQ(C.Passes_UL, mpComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_CHECK, C.TxType_UL));
    EXPECT_EQ(C.Passes_UL, mpComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_RESERVE, C.TxType_UL));
    EXPECT_EQ(C.Passes_UL ? std::to_string(C.TxType_UL) : std::to_string(FREE),
              std::to_string(mpSdi->GetChnStreamType(false, C.TxType_UL - ZEP_ST_TX0)));
    mpComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_RELEASE, C.TxType_UL);
  }
  // The input itself stays available; its partner TX leaves the mask (the
  // driver gives channel types to channels 0 and 1 only: bits 0, 1, 4, 5).
  mpSdi->mCaps.DynamicBiDir_UL = 1;
  mpSdi->mGnlkSrc_UL = FROM_RX1;
  EXPECT_EQ(1u, mpComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_CHECK, ZEP_ST_RX1));
  EXPECT_EQ(0x13u, mpComponent->GetChannelAvailabilityMask());
  mpSdi->mGnlkSrc_UL = READ_FAILS;
  EXPECT_EQ(0x33u, mpComponent->GetChannelAvailabilityMask());
}

TEST_F(SdiReservationTest, TicoStreamReservesEveryChannelFromItsIndexUpwardsWhenItStarts) {
  Unwire();
  // The compressed 4K picture of a TICO HD link: 12G channels take the
  // standard.
  for (uint32_t c = 0; c < NB_BOARD_CHANNELS; ++c)
    for (uint32_t First_UL : {SkelDrvProtocol_NS::DRVPROP_RX_CHANNEL_TYPE_0, SkelDrvProtocol_NS::DRVPROP_TX_CHANNEL_TYPE_0})
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), First_UL + c, DRV_CHNTYPE_12G_SDI));
  ASSERT_NO_FATAL_FAILURE(OpenSdiBoard(false, [](CSdiTestBoard &B) { B.mKeyerExt_B = true; }));
  void *Rx = OpenSdi(ZEP_ST_RX0);
  ASSERT_NE(nullptr, SdiStream(Rx));
  SetInterface(ZEP_ST_RX0, ZEP_INTERFACE_TICO_HD_292_1, ZEP_VIDEOSTD_3840x2160p_25Hz);
  EXPECT_EQ("R0", HeldBy(ZEP_ST_RX0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ("R0 R1 R2 R3 R4 R5 R6 R7 T0 T1 T2 T3 T4 T5 T6 T7", HeldBy(ZEP_ST_RX0));
  // Another stream now finds its channel taken.
  OpenSdi(ZEP_ST_TX1, ZEP_SDI_STPROC_JOINED, ZEPERR_STREAMUSED);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ("R0", HeldBy(ZEP_ST_RX0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  EXPECT_EQ("", HeldBy(ZEP_ST_RX0));

  // A stream already holding one of those channels keeps the TICO stream from starting.
  void *Tx = OpenSdi(ZEP_ST_TX1);
  Rx = OpenSdi(ZEP_ST_RX0);
  ASSERT_NE(nullptr, SdiStream(Rx));
  SetInterface(ZEP_ST_RX0, ZEP_INTERFACE_TICO_HD_292_1, ZEP_VIDEOSTD_3840x2160p_25Hz);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(ZEPERR_BADARG, ZEP_StartStream(Rx));
  EXPECT_NE(std::string::npos, ErrorText().find("Cannot reserve channels 0"));
  EXPECT_EQ("R0", HeldBy(ZEP_ST_RX0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}
