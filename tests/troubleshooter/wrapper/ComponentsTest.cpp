// The board components over table managers: which id each operation reads or
// writes, the names and value texts the managers get, and the bits tested.

#include "FakeManagers.h"

#include "wrapper/component_version.h"
#include "wrapper/components/asi.h"
#include "wrapper/components/dv.h"
#include "wrapper/components/genlock.h"
#include "wrapper/keyer.h"
#include "wrapper/rx.h"
#include "wrapper/to_string.h"
#include "wrapper/tx.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace components_test {

using namespace Trelvane::Wrapper;
using namespace Trelvane::Wrapper::BoardComponents;
// The component map's tests have a stand-in of the same name.
using Trelvane::Wrapper::BoardComponents::Keyer;
using WrapperTest::FakeChannelProperties;
using WrapperTest::FakeManagers;
using WrapperTest::Write;

TEST(WrapperKeyer, SettingsComeFromTablesByKeyerIndex) {
  FakeManagers m;
  m.board.properties[ZEP_KEYER_BP_VIDEOOUTPUT_TX_1] = ZEP_KOUTPUT_TEST;
  // A bare number instead of an enumerator: the getter hands on what the board returned, and the
  // cast below compares it as a number.
  m.board.properties[ZEP_KEYER_BP_VIDEOOUTPUT_TX_2] = 7;
  Keyer keyer1(1, m.properties, m.capabilities);
  Keyer keyer2(2, m.properties, m.capabilities);
  EXPECT_EQ(ZEP_KOUTPUT_TEST, keyer1.video_output());
  EXPECT_EQ(7u, static_cast<unsigned int>(keyer2.video_output()));
  EXPECT_EQ((std::vector<std::string>{"ZEP_KEYER_BP_VIDEOOUTPUT_TX_1", "ZEP_KEYER_BP_VIDEOOUTPUT_TX_2"}),
            m.board.reads);
  // The ids of neighbouring keyers are not consecutive, so each index needs its own table entry;
  // adding the index to the first id would reach some other property.
  EXPECT_NE(ZEP_KEYER_BP_VIDEOOUTPUT_TX_1 + 1, ZEP_KEYER_BP_VIDEOOUTPUT_TX_2) << "not arithmetic on the index";

  keyer2.enable();
  keyer2.disable();
  keyer2.set_input_a(ZEP_KINPUT_TX1);
  keyer2.set_alpha_blend_factor(200);
  // A write is recorded as id, id name, value and value text. The text follows the kind of
  // setting: true or false for a switch, the to_string name for an enum, decimal digits for a
  // number.
  EXPECT_EQ((std::vector<Write>{
                {ZEP_KEYER_BP_ENABLE_2, "ZEP_KEYER_BP_ENABLE_2", 1, "true"},
                {ZEP_KEYER_BP_ENABLE_2, "ZEP_KEYER_BP_ENABLE_2", 0, "false"},
                {ZEP_KEYER_BP_INPUT_A_2, "ZEP_KEYER_BP_INPUT_A_2", ZEP_KINPUT_TX1, to_string(ZEP_KINPUT_TX1)},
                {ZEP_KEYER_BP_ALPHABLEND_FACTOR_2, "ZEP_KEYER_BP_ALPHABLEND_FACTOR_2", 200, "200"},
            }),
            m.board.writes);

  m.board.properties[ZEP_KEYER_BP_ENABLE_2] = 5;
  EXPECT_TRUE(keyer2.is_enabled()) << "any non-zero value";
}

TEST(WrapperKeyer, IndexBeyondTheTablesFailsBeforeTheBoardButCapabilitiesAnswer) {
  FakeManagers m;
  m.board.capabilities[ZEP_KEYER_BOARD_CAP_INPUT_FALLBACK] = 1;
  // Construction accepts the bad index. The tables have four entries, 0 to 3, so index 4 fails
  // only once an operation looks up its id.
  Keyer keyer(4, m.properties, m.capabilities);
  try {
    keyer.is_enabled();
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range &error) {
    // This is the wording of std::array::at in libstdc++; another standard library words it
    // differently.
    EXPECT_STREQ("array::at: __n (which is 4) >= _Nm (which is 4)", error.what());
  }
  EXPECT_THROW(keyer.enable(), std::out_of_range);
  // The lookup throws before the property manager is called, so neither the getter nor the setter
  // leaves a trace on the board.
  EXPECT_TRUE(m.board.reads.empty());
  EXPECT_TRUE(m.board.writes.empty());
  // Answered for index 4 too, because this capability does not go through the tables that are
  // sized by keyer.
  EXPECT_TRUE(keyer.supports_input_fallback());
}

TEST(WrapperConnectors, StatusBitsGiveSignalOverrunAndUnderrun) {
  struct Case {
    // Bit 1 set means no signal and bit 0 set means overrun or underrun. Status 3 therefore gives
    // no signal with an overrun, while 0xFFFFFFFC has both low bits clear and reads like 0, so the
    // upper bits are ignored.
    unsigned int status;
    bool signal;
    bool over_or_under;
  } cases[] = {{0, true, false}, {1, true, true}, {2, false, false}, {3, false, true}, {0xFFFFFFFC, true, false}};
  for (const Case &one : cases) {
    SCOPED_TRACE(one.status);
    // New managers for each case keep the read count below at three instead of adding up over the
    // loop.
    FakeManagers m;
    m.board.properties[FakeChannelProperties::key(1, ZEP_RX_CHANNEL, ZEP_CORE_CP_STATUS)] = one.status;
    m.board.properties[FakeChannelProperties::key(1, ZEP_TX_CHANNEL, ZEP_CORE_CP_STATUS)] = one.status;
    RxConnector rx(1, ZEP_RX_CHANNEL, m.channel_properties, std::make_unique<ComponentMap>());
    TxConnector tx(1, ZEP_TX_CHANNEL, m.channel_properties);
    EXPECT_EQ(one.signal, rx.signal_present());
    EXPECT_EQ(one.over_or_under, rx.overrun());
    EXPECT_EQ(one.over_or_under, tx.underrun());
    // Two reads come from rx and one from tx. Both channel types use the same property name, so
    // they are counted together.
    EXPECT_EQ(3u, m.board.count_reads("ZEP_CORE_CP_STATUS")) << "a fresh read each time";
  }
}

TEST(WrapperConnectors, ModeIsWrittenWithItsNameAndPartsAreFoundInTheOwnMap) {
  FakeManagers m;
  auto parts = std::make_unique<ComponentMap>();
  // The part gets the same channel index and type as the connector that will own it, because it
  // reads its channel properties itself.
  parts->push(typeid(RxSdiConnector), std::make_unique<RxSdiConnector>(2, ZEP_RX_CHANNEL, m.channel_properties));
  RxConnector rx(2, ZEP_RX_CHANNEL, m.channel_properties, std::move(parts));
  rx.set_mode(ZEP_CHANNEL_MODE_ASI);
  EXPECT_EQ((std::vector<Write>{{FakeChannelProperties::key(2, ZEP_RX_CHANNEL, ZEP_CORE_CP_MODE), "ZEP_CORE_CP_MODE",
                                 1, "ZEP_CHANNEL_MODE_ASI"}}),
            m.board.writes);
  EXPECT_TRUE(rx.has_sdi());
  EXPECT_FALSE(rx.has_dv());
  EXPECT_FALSE(rx.has_ip());
  // A part that was not pushed gives an exception, not a null result, so callers ask has_dv()
  // first.
  EXPECT_THROW(rx.dv(), UnavailableResource);
  // The key combines channel index, channel type and property id; the value is found only if the
  // part asks for receive channel 2.
  m.board.properties[FakeChannelProperties::key(2, ZEP_RX_CHANNEL, ZEP_SDI_CP_VIDEO_STANDARD)] = 11;
  EXPECT_EQ(11u, static_cast<unsigned int>(rx.sdi().video_standard()));
}

TEST(WrapperConnectors, IpChannelIdsComeFromTables) {
  FakeManagers m;
  m.board.properties[ZEP_IP_BRD_BP_RX2_SSRC] = 0xABCD;
  RxIpConnector ip2(2, m.properties);
  EXPECT_EQ(0xABCDu, ip2.ssrc());
  ip2.set_sps_anc_udp_port(5004);
  EXPECT_EQ((std::vector<Write>{{ZEP_IP_BRD_BP_RX2_SPS_ANC_UDP_PORT, "ZEP_IP_BRD_BP_RX2_SPS_ANC_UDP_PORT", 5004,
                                 "5004"}}),
            m.board.writes);
  // As with the keyers, the ids of neighbouring channels are not consecutive and must come from a
  // table.
  EXPECT_NE(ZEP_IP_BRD_BP_RX1_SSRC + 1, ZEP_IP_BRD_BP_RX2_SSRC);
  RxIpConnector ip4(4, m.properties);
  EXPECT_THROW(ip4.udp_port(), std::out_of_range);
  // The single read is the ssrc() call on channel 2. The failed lookup for channel 4 added none.
  EXPECT_EQ(1u, m.board.reads.size());
}

TEST(WrapperGenlock, SecondCircuitReadsItsOwnIdsAndHasNoFirstCircuitOnlySettings) {
  FakeManagers m;
  m.board.properties[ZEP_SDI_BP_GENLOCK2_SOURCE] = 3;
  m.board.properties[ZEP_SDI_BP_CLOCK2_ADJUST] = 77;
  // Indexes start at 0, so 1 is the second circuit.
  SdiComponents::Genlock second(1, m.properties, m.capabilities);
  EXPECT_EQ(3u, static_cast<unsigned int>(second.source()));
  EXPECT_EQ(77u, second.clock_adjust());
  // These settings have no id for index 1, so getters and setters alike throw from the lookup
  // instead of falling back to the first circuit's id.
  EXPECT_THROW(second.increment(), std::out_of_range);
  EXPECT_THROW(second.set_increment(1), std::out_of_range);
  EXPECT_THROW(second.jitter(), std::out_of_range);
  EXPECT_THROW(second.jitter_window(), std::out_of_range);
  EXPECT_THROW(second.set_jitter_window(1), std::out_of_range);
  EXPECT_THROW(second.waiting_frames(), std::out_of_range);
  EXPECT_THROW(second.set_waiting_frames(1), std::out_of_range);
  // Only the two successful getters appear, which shows that the seven calls above failed before
  // reaching the board.
  EXPECT_EQ((std::vector<std::string>{"ZEP_SDI_BP_GENLOCK2_SOURCE", "ZEP_SDI_BP_CLOCK2_ADJUST"}), m.board.reads);
  EXPECT_TRUE(m.board.writes.empty());

  second.set_offset(1000);
  second.set_source(ZEP_GENLOCK_BB0);
  EXPECT_EQ((std::vector<Write>{
                {ZEP_SDI_BP_GENLOCK2_OFFSET, "ZEP_SDI_BP_GENLOCK2_OFFSET", 1000, "1000"},
                {ZEP_SDI_BP_GENLOCK2_SOURCE, "ZEP_SDI_BP_GENLOCK2_SOURCE", ZEP_GENLOCK_BB0,
                 to_string(ZEP_GENLOCK_BB0)},
            }),
            m.board.writes);

  // The value 2 counts as support, so the answer is not a comparison with 1.
  m.board.capabilities[ZEP_CORE_BOARD_CAP_BLACKBURST] = 2;
  EXPECT_TRUE(second.supports_blackburst());
}

TEST(WrapperGenlock, StatusBitsAreReferenceAndLockIndependently) {
  struct Case {
    // Both bits are inverted: bit 0 set means no reference, bit 1 set means not locked. Status 1
    // is thus locked without a reference, and status 2 has a reference but no lock.
    unsigned int status;
    bool reference;
    bool locked;
  } cases[] = {{0, true, true}, {1, false, true}, {2, true, false}, {3, false, false}};
  for (const Case &one : cases) {
    FakeManagers m;
    m.board.properties[ZEP_SDI_BP_GENLOCK_STATUS] = one.status;
    SdiComponents::Genlock first(0, m.properties, m.capabilities);
    EXPECT_EQ(one.reference, first.reference_present()) << one.status;
    EXPECT_EQ(one.locked, first.locked()) << one.status;
  }
}

TEST(WrapperDv, RxStatusCapabilityBits) {
  struct Case {
    // Bit 0x04 stands for plug detection, and 0x18 covers link errors and unsupported formats
    // together; 0x1C is all of them. The mask 0x03 is non-zero yet supports nothing here, so the
    // bits have to be tested, not the whole value.
    unsigned int mask;
    bool plug;
    bool link;
    bool format;
  } cases[] = {{0x1C, true, true, true}, {0x04, true, false, false}, {0x18, false, true, true}, {0x03, false, false, false}};
  for (const Case &one : cases) {
    FakeManagers m;
    m.board.capabilities[ZEP_DV_BOARD_CAP_CHANNEL_RX_STATUS] = one.mask;
    Dv dv(m.handles, m.properties, m.capabilities, std::make_unique<ComponentMap>());
    EXPECT_EQ(one.plug, dv.supports_cable_plug_detection()) << one.mask;
    EXPECT_EQ(one.link, dv.supports_link_error_detection()) << one.mask;
    EXPECT_EQ(one.format, dv.supports_unsupported_format_detection()) << one.mask;
    // One read for each of the three questions; the mask is not kept between calls.
    EXPECT_EQ(3u, m.board.count_reads("ZEP_DV_BOARD_CAP_CHANNEL_RX_STATUS"));
    EXPECT_FALSE(dv.has_edid());
  }
}

TEST(WrapperAsi, ClockStatusExternalClockAndBitrate) {
  FakeManagers m;
  Asi asi(m.handles, m.properties, m.capabilities, std::make_unique<ComponentMap>());
  // Only bit 0 matters, and set means the clock is not valid: 0 and 2 pass, while 1, 3 and
  // 0xFFFFFFFF do not.
  for (unsigned int status : {0u, 2u, 1u, 3u, 0xFFFFFFFFu}) {
    m.board.properties[ZEP_ASI_BP_CLK_STATUS] = status;
    EXPECT_EQ((status & 1u) == 0, asi.valid_clock()) << status;
  }

  asi.enable_external_clock();
  EXPECT_TRUE(asi.external_clock());
  // From here on the fake board refuses this id, so the next write must surface as an exception
  // that names the property and the value text.
  m.board.failing.insert(ZEP_ASI_BP_EXTCLK1_ENABLE);
  try {
    asi.disable_external_clock();
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    // A find() result of 0 means the message starts with this text; what follows the error number
    // is left open.
    EXPECT_EQ(0u, error.message.find("Failed to set property ZEP_ASI_BP_EXTCLK1_ENABLE to false (API error 9"));
  }
  m.board.capabilities[ZEP_ASI_BOARD_CAP_BITRATE_MAX] = 270000000;
  EXPECT_EQ(270000000u, asi.maximum_bitrate_supported());
  EXPECT_FALSE(asi.has_gpio());
  // The component was built with an empty map, so it has no parts to hand out.
  EXPECT_THROW(asi.gpio(), UnavailableResource);
}

TEST(WrapperFirmwareVersions, EachPartReadsItsOwnIds) {
  FakeManagers m;
  m.board.properties[ZEP_CORE_BP_FIRMWARE_SCP_MICROCODE_VERSION] = 0x0203;
  m.board.properties[ZEP_CORE_BP_REQUESTED_FIRMWARE_SCP_MICROCODE_VERSION] = 0x0204;
  // A value of 2, not 1, so the flag must be read as non-zero.
  m.board.properties[ZEP_CORE_BP_SCP_RESTART_NEEDED_AFTER_UPDATE] = 2;
  ScpVersion scp(m.properties);
  EXPECT_EQ(0x0203u, scp.version());
  EXPECT_EQ(0x0204u, scp.requested_version());
  EXPECT_TRUE(scp.restart_required_after_update());
  // Pins the distance between two of the requested-version ids, so renumbering them shows up here.
  EXPECT_EQ(ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_VERSION + 2, ZEP_CORE_BP_REQUESTED_FIRMWARE_SCP_MICROCODE_VERSION);

  FpgaVersion fpga(m.properties);
  ArmVersion arm(m.properties);
  // Drops the reads made through scp, so the list below holds just the three calls that follow.
  // Their results are ignored because only the ids read matter.
  m.board.reads.clear();
  fpga.version();
  arm.requested_version();
  arm.restart_required_after_update();
  EXPECT_EQ((std::vector<std::string>{"ZEP_CORE_BP_FIRMWARE_FPGA_VERSION",
                                      "ZEP_CORE_BP_REQUESTED_FIRMWARE_ARM_MICROCODE_VERSION",
                                      "ZEP_CORE_BP_ARM_RESTART_NEEDED_AFTER_UPDATE"}),
            m.board.reads);
  // The casts make firmware types that have no version property; the mapping throws instead of
  // returning some id.
  EXPECT_THROW(version_property(static_cast<ZEP_BRD_FIRMWARE_TYPE>(3)), UnavailableResource);
  EXPECT_THROW(requested_version_property(static_cast<ZEP_BRD_FIRMWARE_TYPE>(5)), UnavailableResource);
}

} // namespace components_test
