// The board creator's decisions from a table board: which components exist,
// how many, with which index, and what it reads to decide.

#include "FakeManagers.h"

#include "wrapper/board_component_creator.h"

#include <gtest/gtest.h>

using namespace Trelvane::Wrapper;
using namespace Trelvane::Wrapper::BoardComponents;
using WrapperTest::FakeManagers;

namespace {

// None stands for a receiver without any of the three parts, which is also what ASI, DVI and
// disabled channels give.
enum Part { None, SdiPart, DvPart, IpPart };

Part part_of(RxConnector &rx) {
  // The three answers add up as 0 or 1 each, so a sum above 1 means a receiver with two parts. The
  // check does not stop the function, which then returns the first part found.
  int parts = rx.has_sdi() + rx.has_dv() + rx.has_ip();
  EXPECT_LE(parts, 1);
  if (rx.has_sdi())
    return SdiPart;
  if (rx.has_dv())
    return DvPart;
  if (rx.has_ip())
    return IpPart;
  return None;
}

} // namespace

TEST(WrapperBoardCreator, ChannelTypeSetsDecideTechnologiesAndReceiverParts) {
  // Together with 31, 32 and 0xFFFFFFFF this stands for types that belong to no technology. Values
  // from 32 up matter because a 32-bit set cannot be shifted that far.
  const unsigned int kBeyond = 16;
  // One row is a board: the types of its channels by index, the part expected for each receiver,
  // and the technologies expected for the board as a whole.
  struct Case {
    std::vector<unsigned int> rx;
    std::vector<unsigned int> tx;
    // Parts and technologies are separate decisions. A DVI receiver has no part although the board
    // has DV, the HDMI FRL types give a DV part without the board's DV component, and a combined
    // SDI/ASI type gives an SDI part and both technologies.
    std::vector<Part> parts;
    bool asi;
    bool dv;
    bool sdi;
  } cases[] = {
      {{ZEP_CHNTYPE_DISABLE, ZEP_CHNTYPE_SDSDI_DEPRECATED}, {}, {None, None}, false, false, false},
      {{ZEP_CHNTYPE_HDSDI, ZEP_CHNTYPE_3GSDI, ZEP_CHNTYPE_12GSDI}, {}, {SdiPart, SdiPart, SdiPart}, false, false, true},
      {{ZEP_CHNTYPE_DVI}, {}, {None}, false, true, false},
      {{ZEP_CHNTYPE_ASI}, {}, {None}, true, false, false},
      {{ZEP_CHNTYPE_HDMI_TMDS, ZEP_CHNTYPE_DISPLAYPORT}, {}, {DvPart, DvPart}, false, true, false},
      {{ZEP_CHNTYPE_IP_2110, ZEP_CHNTYPE_IP_2110}, {}, {IpPart, IpPart}, false, false, false},
      {{ZEP_CHNTYPE_3GSDI_ASI, ZEP_CHNTYPE_12GSDI_ASI}, {}, {SdiPart, SdiPart}, true, false, true},
      {{ZEP_CHNTYPE_HDMI_FRL3, ZEP_CHNTYPE_HDMI_FRL4, ZEP_CHNTYPE_HDMI_FRL6}, {}, {DvPart, DvPart, DvPart}, false, false,
       false},
      {{kBeyond, 31, 32, 0xFFFFFFFF}, {}, {None, None, None, None}, false, false, false},
      // TX channels count for the technologies, never for receiver parts.
      {{}, {ZEP_CHNTYPE_ASI}, {}, true, false, false},
      {{ZEP_CHNTYPE_DISABLE}, {ZEP_CHNTYPE_HDMI_TMDS, ZEP_CHNTYPE_3GSDI}, {None}, false, true, true},
  };
  BoardComponentCreator creator;
  int row = 0;
  for (const Case &one : cases) {
    SCOPED_TRACE("row " + std::to_string(row++));
    // New managers for each row, so that no value or logged read carries over.
    FakeManagers m;
    m.channels(one.rx, one.tx);
    auto rxs = creator.rxs(m.properties, m.channel_properties);
    // Fatal, because the loop below uses the same index for both lists.
    ASSERT_EQ(one.parts.size(), rxs.size());
    for (size_t i = 0; i < rxs.size(); ++i)
      EXPECT_EQ(one.parts[i], part_of(*rxs[i])) << "rx " << i;
    EXPECT_EQ(one.tx.size(), creator.txs(m.properties, m.channel_properties).size());
    auto asi = creator.asi(m.handles, m.properties, m.capabilities, m.channel_properties);
    auto dv = creator.dv(m.handles, m.properties, m.capabilities, m.channel_properties);
    // sdi() takes the capabilities before the properties, the other way round from asi() and dv().
    auto sdi = creator.sdi(m.handles, m.capabilities, m.properties, m.channel_properties);
    // An absent technology comes back as a null pointer, not as an exception.
    EXPECT_EQ(one.asi, asi != nullptr);
    EXPECT_EQ(one.dv, dv != nullptr);
    EXPECT_EQ(one.sdi, sdi != nullptr);
    if (asi) {
      EXPECT_TRUE(asi->has_gpio());
    }
    if (dv) {
      EXPECT_TRUE(dv->has_edid());
    }
  }
}

// The exact read log pins how the list is built: the count is read again before every pass, the
// last one included. Two channels therefore give three count reads with two type reads between
// them.
TEST(WrapperBoardCreator, ReceiverTypeIsReadUnderTheChannelTypeName) {
  FakeManagers m;
  m.channels({ZEP_CHNTYPE_3GSDI, ZEP_CHNTYPE_3GSDI}, {});
  auto rxs = BoardComponentCreator().rxs(m.properties, m.channel_properties);
  EXPECT_EQ((std::vector<std::string>{"ZEP_CORE_BP_NB_RXCHANNELS", "ZEP_CHANNELTYPE", "ZEP_CORE_BP_NB_RXCHANNELS",
                                      "ZEP_CHANNELTYPE", "ZEP_CORE_BP_NB_RXCHANNELS"}),
            m.board.reads);
  // No RX channel: one count read, an empty list.
  FakeManagers none;
  // The TX channel must not cause a type read here, so a single entry in the log is enough to show
  // that the receiver loop never ran.
  none.channels({}, {ZEP_CHNTYPE_3GSDI});
  EXPECT_TRUE(BoardComponentCreator().rxs(none.properties, none.channel_properties).empty());
  EXPECT_EQ(1u, none.board.reads.size());
}

// Genlocks are numbered by the circuits found, so a position does not tell which circuit it is.
// The test learns that from the property each genlock reads.
TEST(WrapperBoardCreator, GenlocksMulticardSyncAndBlackburstOfAnSdiBoard) {
  struct Case {
    unsigned int circuit1;
    unsigned int circuit2;
    // Detection gates the count: the second row has a count of 2 but detection 0 and expects no
    // blackburst, while the last row has detection 1 and a count of 3 and expects three.
    unsigned int bb_detection;
    unsigned int bb_count;
    unsigned int bb_output;
    std::vector<unsigned int> genlock_circuits; // by map position
    // One circuit of either kind is enough for multicard sync; only the row without a circuit
    // expects none.
    bool multicard;
    unsigned int blackbursts;
  } cases[] = {
      {1, 1, 1, 2, 1, {ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_SDI_BP_GENLOCK2_SOURCE}, true, 2},
      {0, 1, 0, 2, 0, {ZEP_SDI_BP_GENLOCK2_SOURCE}, true, 0}, // the second circuit alone sits at position 0
      {1, 0, 1, 0, 0, {ZEP_SDI_BP_GENLOCK_SOURCE}, true, 0},
      {0, 0, 1, 3, 0, {}, false, 3},
  };
  for (const Case &one : cases) {
    FakeManagers m;
    m.channels({ZEP_CHNTYPE_3GSDI}, {ZEP_CHNTYPE_3GSDI});
    m.board.properties[ZEP_SDI_BP_GENLOCK_CIRCUITRY] = one.circuit1;
    m.board.properties[ZEP_SDI_BP_GENLOCK2_CIRCUITRY] = one.circuit2;
    m.board.capabilities[ZEP_SDI_BOARD_CAP_BLACKBURST_FORMAT_DETECTION] = one.bb_detection;
    m.board.capabilities[ZEP_CORE_BOARD_CAP_BLACKBURST] = one.bb_count;
    m.board.capabilities[ZEP_SDI_BOARD_CAP_BLACKBURST_OUTPUT] = one.bb_output;
    auto sdi = BoardComponentCreator().sdi(m.handles, m.capabilities, m.properties, m.channel_properties);
    ASSERT_TRUE(sdi);
    for (size_t i = 0; i < one.genlock_circuits.size(); ++i) {
      ASSERT_TRUE(sdi->has_genlock(static_cast<unsigned int>(i)));
      // Creating the component has already logged reads. Once they are cleared, the log holds just
      // the one property that source() asks for, which names the circuit.
      m.board.read_ids.clear();
      sdi->genlock(static_cast<unsigned int>(i)).source();
      EXPECT_EQ(std::vector<unsigned int>{one.genlock_circuits[i]}, m.board.read_ids);
    }
    // The position after the last one must be free, which rules out a surplus genlock.
    EXPECT_FALSE(sdi->has_genlock(static_cast<unsigned int>(one.genlock_circuits.size())));
    EXPECT_EQ(one.multicard, sdi->has_multicard_sync());
    EXPECT_EQ(one.bb_output != 0, sdi->has_blackburst_output());
    for (unsigned int i = 0; i < one.blackbursts; ++i)
      EXPECT_EQ(i, sdi->blackburst(i).index());
    EXPECT_FALSE(sdi->has_blackburst(one.blackbursts));
  }
}

// A refused support read counts as no support, so boards without the IP extension can be probed
// without an exception. Both properties are asked, ST 2110 first, unless the first one already
// says yes.
TEST(WrapperBoardCreator, IpProbeThatFailsOrFindsNoSupportGivesNoIpComponent) {
  BoardComponentCreator creator;
  {
    FakeManagers m; // a board without the IP extension refuses the reads
    // Every read of an id in this set is refused by the table board.
    m.board.failing = {ZEP_IP_BRD_BP_ST2110_SUPPORT, ZEP_IP_BRD_BP_S2022_6_SUPPORT};
    EXPECT_EQ(nullptr, creator.ip(m.handles, m.capabilities, m.properties, m.channel_properties));
    EXPECT_EQ((std::vector<std::string>{"ZEP_IP_BRD_BP_ST2110_SUPPORT", "ZEP_IP_BRD_BP_S2022_6_SUPPORT"}),
              m.board.reads);
  }
  {
    // An ST 2022-6 extension that does not know the ST 2110 property: the
    // board is an ST 2022-6 board all the same.
    FakeManagers m;
    m.board.failing = {ZEP_IP_BRD_BP_ST2110_SUPPORT};
    m.board.properties[ZEP_IP_BRD_BP_S2022_6_SUPPORT] = 1;
    auto ip = creator.ip(m.handles, m.capabilities, m.properties, m.channel_properties);
    ASSERT_TRUE(ip);
    EXPECT_TRUE(ip->has_ip2022());
    EXPECT_FALSE(ip->has_ip2110());
    // The refused property is asked once; the choice of the protocol part does not read it again.
    EXPECT_EQ(1u, m.board.count_reads("ZEP_IP_BRD_BP_ST2110_SUPPORT"));
  }
  {
    FakeManagers m;
    // ST 2110 is not set and reads as 0, ST 2022-6 is refused: a mix of both kinds of "no" also
    // ends in a null pointer.
    m.board.failing = {ZEP_IP_BRD_BP_S2022_6_SUPPORT};
    EXPECT_EQ(nullptr, creator.ip(m.handles, m.capabilities, m.properties, m.channel_properties));
    EXPECT_EQ(2u, m.board.reads.size());
  }
  {
    FakeManagers m; // both support properties 0
    EXPECT_EQ(nullptr, creator.ip(m.handles, m.capabilities, m.properties, m.channel_properties));
    EXPECT_EQ((std::vector<std::string>{"ZEP_IP_BRD_BP_ST2110_SUPPORT", "ZEP_IP_BRD_BP_S2022_6_SUPPORT"}),
              m.board.reads);
  }
}

// The IP component holds one protocol part at a time, with ST 2110 taking precedence, and the PTP
// part depends on its own capability.
TEST(WrapperBoardCreator, IpBoardGetsOneProtocolPartAndPtpByCapability) {
  BoardComponentCreator creator;
  {
    FakeManagers m;
    m.board.properties[ZEP_IP_BRD_BP_ST2110_SUPPORT] = 1;
    // Both standards are claimed here to show which one wins.
    m.board.properties[ZEP_IP_BRD_BP_S2022_6_SUPPORT] = 1;
    m.board.capabilities[ZEP_IP_BOARD_CAP_PTP] = 1;
    auto ip = creator.ip(m.handles, m.capabilities, m.properties, m.channel_properties);
    ASSERT_TRUE(ip);
    EXPECT_TRUE(ip->has_ip2110());
    EXPECT_FALSE(ip->has_ip2022());
    EXPECT_TRUE(ip->has_ptp());
  }
  {
    FakeManagers m;
    m.board.properties[ZEP_IP_BRD_BP_S2022_6_SUPPORT] = 1;
    auto ip = creator.ip(m.handles, m.capabilities, m.properties, m.channel_properties);
    ASSERT_TRUE(ip);
    EXPECT_TRUE(ip->has_ip2022());
    EXPECT_FALSE(ip->has_ip2110());
    EXPECT_FALSE(ip->has_ptp());
    // Asking for the part that was not chosen throws instead of returning something empty.
    EXPECT_THROW(ip->ip2110(), UnavailableResource);
  }
  {
    // Once IP support is seen, the reads are no longer guarded.
    FakeManagers m;
    m.board.properties[ZEP_IP_BRD_BP_ST2110_SUPPORT] = 1;
    m.board.failing = {ZEP_IP_BOARD_CAP_PTP};
    // The failure must get out: turning it into a null pointer would make a faulty IP board look
    // like one without IP.
    EXPECT_THROW(creator.ip(m.handles, m.capabilities, m.properties, m.channel_properties), ApiException);
  }
}

// Any value other than 0 counts as present, as the 2 and the 3 in the rows show. The reads column
// tells whether the second capability was asked.
TEST(WrapperBoardCreator, WatchdogFromEitherCapability) {
  struct Case {
    unsigned int passthrough;
    unsigned int tristate;
    bool watchdog;
    size_t reads;
  } cases[] = {{0, 0, false, 2}, {1, 0, true, 1}, {0, 3, true, 2}, {2, 1, true, 1}};
  for (const Case &one : cases) {
    FakeManagers m;
    m.board.capabilities[ZEP_CORE_BOARD_CAP_WATCHDOG_RXTX_PASSTHROUGH] = one.passthrough;
    m.board.capabilities[ZEP_CORE_BOARD_CAP_WATCHDOG_TX_TRISTATE] = one.tristate;
    EXPECT_EQ(one.watchdog,
              BoardComponentCreator().watchdog(m.handles, m.capabilities, m.properties) != nullptr);
    EXPECT_EQ(one.reads, m.board.reads.size()) << "the second capability is read only when the first is 0";
  }
}

// As with the receivers, the loop asks for the count before each pass, so 4 keyers cost 5 reads.
TEST(WrapperBoardCreator, CountedComponentsReadTheirCountBeforeEveryPass) {
  FakeManagers m;
  m.board.capabilities[ZEP_KEYER_BOARD_CAP_KEYER] = 4;
  m.board.capabilities[ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK] = 2;
  m.board.capabilities[ZEP_CORE_BOARD_CAP_FIRMWARE_LOOPBACK] = 1;
  BoardComponentCreator creator;
  auto keyers = creator.keyers(m.capabilities, m.properties);
  ASSERT_EQ(4u, keyers.size());
  EXPECT_EQ(5u, m.board.count_reads("ZEP_KEYER_BOARD_CAP_KEYER"));
  // The value is set after the keyers were made, so is_enabled() must read the board when called.
  // Setting it for number 3 alone also checks that the last keyer uses its own property.
  m.board.properties[ZEP_KEYER_BP_ENABLE_3] = 1;
  EXPECT_TRUE(keyers[3]->is_enabled());

  auto passive = creator.passive_loopbacks(m.capabilities, m.properties);
  ASSERT_EQ(2u, passive.size());
  EXPECT_EQ(1u, passive[1]->index());
  // The loopbacks share one interface and differ in their kind, so the kind shows that each
  // creator method labels its own.
  EXPECT_EQ(unsigned(Loopback::Passive), passive[1]->kind());
  // The active loopback capability was not set and reads as 0, which gives an empty list.
  EXPECT_TRUE(creator.active_loopbacks(m.capabilities, m.properties).empty());
  auto firmware = creator.firmware_loopbacks(m.capabilities, m.properties);
  ASSERT_EQ(1u, firmware.size());
  EXPECT_EQ(unsigned(Loopback::Firmware), firmware[0]->kind());

  // The fan depends on a capability that still reads as 0 here, so the first call gives null and
  // the call after setting it gives a component.
  EXPECT_EQ(nullptr, creator.fan(m.capabilities, m.properties));
  m.board.capabilities[ZEP_CORE_BOARD_CAP_FAN_SPEED_CONTROLLABLE] = 1;
  EXPECT_NE(nullptr, creator.fan(m.capabilities, m.properties));
  // These three take no capability manager: they are expected on this board without any capability
  // set for them.
  EXPECT_NE(nullptr, creator.clock_reconstruction(m.handles, m.properties));
  EXPECT_NE(nullptr, creator.tick_event(m.handles, m.properties));
  EXPECT_NE(nullptr, creator.pcie_benchmark(m.handles));
}

// The three calls run in a fixed order, and each row breaks a read that one of them makes: the
// first two rows stop in rxs(), the third in sdi(), the fourth in keyers().
TEST(WrapperBoardCreator, AFailedReadPropagatesWithItsName) {
  struct Case {
    unsigned int failing;
    std::string message_start;
  } cases[] = {
      {ZEP_CORE_BP_NB_RXCHANNELS, "Failed to get property ZEP_CORE_BP_NB_RXCHANNELS (API error 9"},
      {ZEP_CORE_CP_TYPE, "Failed to get channel property ZEP_CHANNELTYPE (API error 9"},
      {ZEP_SDI_BP_GENLOCK_CIRCUITRY, "Failed to get property ZEP_SDI_BP_GENLOCK_CIRCUITRY (API error 9"},
      {ZEP_KEYER_BOARD_CAP_KEYER, "Failed to get capability ZEP_KEYER_BOARD_CAP_KEYER (API error 9"},
  };
  for (const Case &one : cases) {
    FakeManagers m;
    // The SDI channel is needed to get sdi() as far as the genlock property.
    m.channels({ZEP_CHNTYPE_3GSDI}, {ZEP_CHNTYPE_3GSDI});
    m.board.failing = {one.failing};
    BoardComponentCreator creator;
    try {
      creator.rxs(m.properties, m.channel_properties);
      creator.sdi(m.handles, m.capabilities, m.properties, m.channel_properties);
      creator.keyers(m.capabilities, m.properties);
      ADD_FAILURE() << "no exception for " << one.message_start;
    } catch (const ApiException &error) {
      // Only the start of the message is compared: the name the value was asked under and the
      // code. A channel type is named ZEP_CHANNELTYPE although its id is ZEP_CORE_CP_TYPE.
      EXPECT_EQ(0u, error.message.find(one.message_start)) << error.message;
    }
  }
}
