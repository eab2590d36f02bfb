// Channel properties and channel reservation of the board, as tables.

#include "stream/StreamTestFixture.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "core/TestComponents.h"
#include "Repository/Dbg/ErrorStack.h"

namespace {
enum : uint32_t { RX = ZEP_RX_CHANNEL, TX = ZEP_TX_CHANNEL, MIXED_CHANNEL = 0, MODE_SDI = 0, MODE_ASI = 1 };
}

class ChannelTest : public StreamTest {
protected:
  void SetUp() override {
    // RX0 (and with it channel index 0's mode) is 3G-SDI/ASI.
    mRxDriverTypes[MIXED_CHANNEL] = DRV_CHNTYPE_3G_SDI_ASI;
    StreamTest::SetUp();
  }
};

TEST_F(ChannelTest, CoreChannelProperties) {
  struct Case {
    uint32_t Direction_UL, Channel_UL, Property_UL, Error_UL, Value_UL;
  };
  const Case Cases[] = {
      {RX, 0, ZEP_CORE_CP_TYPE, ZEPERR_NOERROR, 10},
      {RX, 1, ZEP_CORE_CP_TYPE, ZEPERR_NOERROR, 2},
      {TX, 12, ZEP_CORE_CP_TYPE, ZEPERR_NOERROR, 16},
      {RX, 1, ZEP_CORE_CP_MODE, ZEPERR_INVALIDPROPERTY, 0},
      {RX, 0, ZEP_CORE_CP_MODE, ZEPERR_NOERROR, MODE_SDI}, // the first open puts it in SDI mode
      {RX, 1, ZEP_CORE_CP_STATUS, ZEPERR_NOERROR, 0},
      {RX, 2, ZEP_CORE_CP_STATUS, ZEPERR_INVALIDHANDLE, 0},
      {TX, 7, ZEP_CORE_CP_STATUS, ZEPERR_INVALIDHANDLE, 0},
      {RX, 1, 0x05000001, ZEPERR_INVALIDPROPERTY, 0},
      {RX, 1, 0x02000001, ZEPERR_INVALIDPROPERTY, 0},
  };
  for (const Case &C : Cases) {
    uint32_t Value_UL = 0xDEAD;
    EXPECT_EQ(C.Error_UL, mpBoard->GetChannelProperty(C.Direction_UL, C.Channel_UL, C.Property_UL, 1, &Value_UL))
        << std::hex << C.Property_UL << " channel " << C.Channel_UL;
    if (C.Error_UL == ZEPERR_NOERROR) {
      EXPECT_EQ(C.Value_UL, Value_UL) << std::hex << C.Property_UL << " channel " << C.Channel_UL;
    }
  }
  // The status word's bit 0 of the driver.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), CStreamDrvIF::GetChnStsPropertyIdx(1, 1), 0x3));
  uint32_t Status_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard->GetChannelProperty(RX, 1, ZEP_CORE_CP_STATUS, 1, &Status_UL));
  EXPECT_EQ(1u, Status_UL);

  const Case Sets[] = {
      {RX, 1, ZEP_CORE_CP_STATUS, ZEPERR_READONLYPROPERTY, 0},
      {RX, 1, ZEP_CORE_CP_TYPE, ZEPERR_READONLYPROPERTY, 0},
      {TX, 0, ZEP_CORE_CP_MODE, ZEPERR_INVALIDPROPERTY, MODE_ASI},
      {RX, 1, ZEP_CORE_CP_MODE, ZEPERR_INVALIDPROPERTY, MODE_ASI},
      {RX, 0, ZEP_CORE_CP_MODE, ZEPERR_NOERROR, MODE_SDI},
      {RX, 1, 0x01000044, ZEPERR_INVALIDPROPERTY, 0},
  };
  for (const Case &C : Sets)
    EXPECT_EQ(C.Error_UL, mpBoard->SetChannelProperty(C.Direction_UL, C.Channel_UL, C.Property_UL, C.Value_UL))
        << std::hex << C.Property_UL << " channel " << C.Channel_UL;
  EXPECT_EQ(uint32_t(MODE_SDI), mpBoard->GetChnMode(MIXED_CHANNEL));
}

TEST_F(ChannelTest, ModeChangesOnlyWithoutStreams) {
  ASSERT_EQ(ZEPERR_NOERROR, mpBoard->SetChannelProperty(RX, MIXED_CHANNEL, ZEP_CORE_CP_MODE, MODE_SDI));
  void *Rx = Open(ZEP_ST_RX0, TEST_EXT_ID);
  ASSERT_NE(nullptr, Rx);
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard->SetChannelProperty(RX, MIXED_CHANNEL, ZEP_CORE_CP_MODE, MODE_SDI));
  EXPECT_EQ(ZEPERR_STREAMUSED, mpBoard->SetChannelProperty(RX, MIXED_CHANNEL, ZEP_CORE_CP_MODE, MODE_ASI));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, mpBoard->SetChannelProperty(RX, MIXED_CHANNEL, ZEP_CORE_CP_MODE, MODE_ASI));
  uint32_t Driver_UL = 0;
  ASSERT_TRUE(SimControl_NS::PeekProperty(Node(0), CStreamDrvIF::GetChnModePropertyIdx(MIXED_CHANNEL), &Driver_UL));
  EXPECT_EQ(uint32_t(MODE_ASI), Driver_UL);
}

TEST_F(StreamTest, ReservationOfChannels) {
  auto *pComponent = dynamic_cast<CChannelReservationComponent *>(
      mpBoard->GetComponent<IChannelReservationComponent>(0));
  ASSERT_NE(nullptr, pComponent);
  // RX0, RX1 in bits 0 and 1, TX0 and TX1 in bits 4 and 5.
  EXPECT_EQ(0x33u, pComponent->GetChannelAvailabilityMask());

  struct Step {
    uint32_t Action_UL, StreamType_UL, Passes_UL;
    uint32_t HeldAfter_UL; // by RX0
  };
  const uint32_t FREE = CChannelReservationComponent::CHANNEL_FREE;
  const Step Steps[] = {
      {CHN_AVAILABILITY_RELEASE, ZEP_ST_RX0, 0, FREE}, // nothing to give back
      {CHN_AVAILABILITY_CHECK, ZEP_ST_RX0, 1, FREE},
      {CHN_AVAILABILITY_RESERVE, ZEP_ST_RX0, 1, ZEP_ST_RX0},
      {CHN_AVAILABILITY_RESERVE, ZEP_ST_RX0, 1, ZEP_ST_RX0}, // the holder again
      {CHN_AVAILABILITY_CHECK, ZEP_ST_RX_MODIFY_TX(0, 0), 0, ZEP_ST_RX0},
      {CHN_AVAILABILITY_RELEASE, ZEP_ST_RX_MODIFY_TX(0, 0), 0, ZEP_ST_RX0},
      {CHN_AVAILABILITY_RELEASE, ZEP_ST_RX0, 1, FREE},
  };
  for (const Step &S : Steps) {
    EXPECT_EQ(S.Passes_UL, pComponent->OnCreateChannelsAvailability(S.Action_UL, S.StreamType_UL))
        << "action " << S.Action_UL << " type " << S.StreamType_UL;
    EXPECT_EQ(S.HeldAfter_UL, mpBoard->GetChnStreamType(true, 0));
  }
  // An open stream holds its channel; the mask shows it taken.
  void *Tx = Open(ZEP_ST_TX1);
  EXPECT_EQ(0x13u, pComponent->GetChannelAvailabilityMask());
  EXPECT_EQ(uint32_t(ZEP_ST_TX1), mpBoard->GetChnStreamType(false, 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(0x33u, pComponent->GetChannelAvailabilityMask());
}

// A board whose only reservation component serves IP channels has none for
// an HD-SDI stream: the handle is refused with that message alone, the walk
// over the components asks for none beyond the last.
TEST_F(StreamTest, AStreamNoReservationComponentServesIsRefused) {
  CStreamTestBoard Other;
  Other.mMakeReservations = [&Other] {
    std::vector<std::unique_ptr<IChannelReservationComponent>> List;
    List.push_back(std::make_unique<CIPChannelReservationComponent>(&Other));
    return List;
  };
  ASSERT_EQ(ZEPERR_NOERROR, Other.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  Trelvane::Dbg::ClearErrorMessage();
  void *Stream = reinterpret_cast<void *>(1);
  EXPECT_EQ(ZEPERR_STREAMUSED, ZEP_OpenStreamHandle(Other.GetHandle(), ZEP_ST_RX0, 0, nullptr, &Stream, nullptr));
  EXPECT_EQ(reinterpret_cast<void *>(1), Stream); // a refused open hands out nothing
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  EXPECT_NE(std::string::npos, Text.find("Stream already used")) << Text;
  EXPECT_EQ(std::string::npos, Text.find("Component not found")) << Text;
  // The board's own handle, served by the base component, still opens it.
  void *Rx = Open(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The board and the streaming extension reach a reservation component
// through its interface: one that is not of the base class answers the
// availability mask and holds a stream's channels.
TEST_F(StreamTest, AReservationComponentIsReachedThroughItsInterface) {
  CStreamTestBoard Other;
  TestChannelReservation *pComponent = nullptr;
  Other.mMakeReservations = [&pComponent] {
    auto Component = std::make_unique<TestChannelReservation>();
    Component->mMask_UL = 0x5A5;
    pComponent = Component.get();
    std::vector<std::unique_ptr<IChannelReservationComponent>> List;
    List.push_back(std::move(Component));
    return List;
  };
  ASSERT_EQ(ZEPERR_NOERROR, Other.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  ASSERT_NE(nullptr, pComponent);
  uint32_t Mask_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, Other.GetBoardProperty(ZEP_CORE_BP_CHN_AVAILABILITY, 1, &Mask_UL));
  EXPECT_EQ(0x5A5u, Mask_UL);
  void *Stream = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Other.GetHandle(), ZEP_ST_RX0, 0, nullptr, &Stream, nullptr))
      << Trelvane::Dbg::GetErrorMessage();
  EXPECT_EQ(1u, pComponent->mCreateCalls_UL[CHN_AVAILABILITY_CHECK]);
  EXPECT_EQ(1u, pComponent->mCreateCalls_UL[CHN_AVAILABILITY_RESERVE]);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  EXPECT_EQ(1u, pComponent->mCreateCalls_UL[CHN_AVAILABILITY_RELEASE]);
}

TEST_F(StreamTest, ReservationTakesTheDynamicBiDirPartnerAlong) {
  auto *pComponent = dynamic_cast<CChannelReservationComponent *>(
      mpBoard->GetComponent<IChannelReservationComponent>(0));
  ASSERT_NE(nullptr, pComponent);
  mpBoard->mCaps.DynamicBiDir_UL = 1;
  const uint32_t FREE = CChannelReservationComponent::CHANNEL_FREE;
  // RX1 and TX1 are one channel that turns round: taking one takes both.
  EXPECT_EQ(1u, pComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_RESERVE, ZEP_ST_RX1));
  EXPECT_EQ(uint32_t(ZEP_ST_RX1), mpBoard->GetChnStreamType(true, 1));
  EXPECT_EQ(uint32_t(ZEP_ST_RX1), mpBoard->GetChnStreamType(false, 1));
  EXPECT_EQ(0u, pComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_CHECK, ZEP_ST_TX1));
  EXPECT_EQ(1u, pComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_RELEASE, ZEP_ST_RX1));
  EXPECT_EQ(FREE, mpBoard->GetChnStreamType(true, 1));
  EXPECT_EQ(FREE, mpBoard->GetChnStreamType(false, 1));
  EXPECT_EQ(1u, pComponent->OnCreateChannelsAvailability(CHN_AVAILABILITY_CHECK, ZEP_ST_TX1));
  mpBoard->mCaps.DynamicBiDir_UL = 0;
}

TEST(FamilyChannelReservation, EachVariantAcceptsTheChannelTypesOfItsFamily) {
  CChannelReservationComponent Base(nullptr);
  CDvChannelReservationComponent Dv(nullptr, nullptr);
  CIPChannelReservationComponent Ip(nullptr);
  CAsiChannelReservationComponent Asi(nullptr);
  // Per channel type 0..15: base, DV, IP, ASI.
  const char *ACCEPTS[NB_ZEP_CHANNELTYPE] = {
      "1000", "1000", "1000", "1000", "1100", "1001", "1100", "1100",
      "1000", "1010", "1001", "1001", "1100", "1100", "1100", "1100",
  };
  for (uint32_t t = 0; t < NB_ZEP_CHANNELTYPE; ++t) {
    std::string Got = std::to_string(Base.SupportChannelType(t)) + std::to_string(Dv.SupportChannelType(t)) +
                      std::to_string(Ip.SupportChannelType(t)) + std::to_string(Asi.SupportChannelType(t));
    EXPECT_EQ(ACCEPTS[t], Got) << "channel type " << t;
  }
}

// A DV start adds no channel, and leaves the error text to the start's own
// reason (a refused start tells only why it was refused).
TEST(FamilyChannelReservation, DvStartAddsNoChannelAndLeavesNoText) {
  CDvChannelReservationComponent Dv(nullptr, nullptr);
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(1u, Dv.OnStartChannelsAvailability(CHN_AVAILABILITY_RESERVE, ZEP_ST_RX0));
  EXPECT_EQ("", std::string(Trelvane::Dbg::GetErrorMessage()));
  Trelvane::Dbg::ClearErrorMessage();
}

// Channel index 0 mixed on both sides: a TX0 open sets its mode.
class MixedChannelTest : public StreamTest {
protected:
  void SetUp() override {
    mRxDriverTypes[MIXED_CHANNEL] = DRV_CHNTYPE_3G_SDI_ASI;
    mTxDriverTypes[MIXED_CHANNEL] = DRV_CHNTYPE_3G_SDI_ASI;
    StreamTest::SetUp();
  }
};

// An open refused because every record is in use touches nothing: neither
// the settings the type keeps while no handle is open nor the channel mode.
TEST_F(MixedChannelTest, OpenRefusedForWantOfARecordTouchesNothing) {
  int32_t Owner_i = 0;
  void *Tx = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Board(), ZEP_ST_TX0, TEST_EXT_ID, &Owner_i, &Tx, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFER_PACKING, 3));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  ASSERT_EQ(ZEPERR_NOERROR, mpBoard->SetChannelProperty(RX, MIXED_CHANNEL, ZEP_CORE_CP_MODE, MODE_ASI));
  std::vector<void *> Streams;
  for (uint32_t i = 0; i < STREAMINGBRDEXT_NB_RECORDS; ++i)
    Streams.push_back(Open(ZEP_ST_RX1, TEST_EXT_ID + i, i == 0 ? ZEPERR_NOERROR : ZEPERR_SETUPLOCKED));
  Tx = reinterpret_cast<void *>(1);
  EXPECT_EQ(ZEPERR_NOTENOUGHRESOURCE, ZEP_OpenStreamHandle(Board(), ZEP_ST_TX0, TEST_EXT_ID, nullptr, &Tx, nullptr));
  EXPECT_EQ(reinterpret_cast<void *>(1), Tx); // a refused open hands out nothing
  EXPECT_EQ(uint32_t(MODE_ASI), mpBoard->GetChnMode(MIXED_CHANNEL));
  EXPECT_EQ(3u, mpBoard->Ext()->GetSharedInfo()->pBufferPack_E[ZEP_ST_TX0]);
  for (void *One : Streams)
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(One));
}
