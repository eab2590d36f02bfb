// The IP parts of the object layer against test managers: an Ethernet port's
// MAC words and their order, the ports the board creator makes, the stream
// essences' shared settings, and which components the ST 2110 and ST 2022-6
// creators make for each processing mode and SPS capability.

#include "FakeManagers.h"

#include "wrapper/board_component_creator.h"
#include "wrapper/error.h"
#include "wrapper/slots/st2110_slot.h"
#include "wrapper/streams/st2022_stream.h"
#include "wrapper/streams/st2110_stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Trelvane::Wrapper;
using namespace WrapperTest;
using BoardComponents::IpComponents::Port;

namespace {

// A port over the table board: its property manager answers from the table.
struct PortFixture {
  // Declared before the port because members are built in this order and destroyed in reverse: the
  // port's initialiser already uses the handles and the board in m, and the board must outlive the
  // property manager that works on it.
  FakeManagers m;
  Port port{1, m.handles, std::make_unique<FakeProperties>(m.board), std::make_unique<ComponentMap>()};
};

} // namespace

// Checks how a port splits a 48-bit address over two properties, reading and writing the low word
// first, and what a refusal halfway through leaves behind.
TEST(WrapperIpPort, MacAddressesAreTheLowWordThenTheHighWord) {
  PortFixture f;
  // The low word carries the last four bytes and the high word the first two, so 0x0102 shifted up
  // by 32 bits and joined with 0x03040506 gives 0x010203040506.
  f.m.board.properties[ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_LSW] = 0x03040506;
  f.m.board.properties[ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_MSW] = 0x0102;
  EXPECT_EQ(0x010203040506ull, f.port.factory_mac_address());
  EXPECT_EQ((std::vector<std::string>{"ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_LSW", "ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_MSW"}),
            f.m.board.reads);

  f.port.set_custom_mac_address(0xA1B2C3D4E5F6ull);
  // The table logs each write with its id, name, value and the value as text. 0xA1B2C3D4E5F6
  // splits into 0xC3D4E5F6 (3285509622) and 0xA1B2 (41394). The switch comes last, so the custom
  // address is not turned on before both of its words are in place.
  EXPECT_EQ((std::vector<Write>{{ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW, "ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW", 0xC3D4E5F6,
                                 "3285509622"},
                                {ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW, "ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW", 0xA1B2, "41394"},
                                {ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR, "ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR", 1, "1"}}),
            f.m.board.writes);
  EXPECT_EQ(0xA1B2C3D4E5F6ull, f.port.custom_mac_address());

  // A refused high word: the low word stays written, the switch is not made.
  f.m.board.writes.clear();
  // From here the table refuses this one id, which is the second of the three writes, so the test
  // sees a setter that stops in the middle.
  f.m.board.failing = {ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW};
  try {
    f.port.set_custom_mac_address(0x000100000002ull);
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    // A find result of 0 means that the message begins with this text. The value named is the high
    // word alone: 0x000100000002 has 1 above the low 32 bits and 2 within them.
    EXPECT_EQ(0u, error.message.find("Failed to set property ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW to 1 (")) << error.message;
  }
  // The refused write is not logged and the exception skips the switch, so the single entry is the
  // low word, 2. The port does not roll it back.
  ASSERT_EQ(1u, f.m.board.writes.size());
  EXPECT_EQ(2u, f.m.board.writes[0].value);
}

TEST(WrapperIpPort, TheArpTimeOutIsABoardPropertyOfTheBoardHandle) {
  PortFixture f;
  // The fake handle is none the library knows: the refusal names the board property.
  try {
    f.port.set_arm_timeout(250);
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ(0u, error.message.find("Failed to set property ZEP_IP_BRD_BP_ARP_TIMEOUT to 250 (")) << error.message;
  }
  // The port was given a property manager over this table, so an empty log shows that the time-out
  // did not go through it but by the board handle.
  EXPECT_TRUE(f.m.board.writes.empty());
}

TEST(WrapperBoardCreator, OnePortPerEthernetPortWithItsServices) {
  BoardComponentCreator creator;
  FakeManagers m;
  m.board.properties[ZEP_IP_BRD_BP_ST2110_SUPPORT] = 1;
  // DHCP is left out of the table on purpose. An id without an entry reads as 0, which is why the
  // ports below have LLDP but no DHCP component, and why asking for it throws.
  m.board.capabilities[ZEP_IP_BOARD_CAP_NUMBER_OF_ETHERNET_PORTS] = 2;
  m.board.capabilities[ZEP_IP_BOARD_CAP_LLDP] = 1;
  auto ip = creator.ip(m.handles, m.capabilities, m.properties, m.channel_properties);
  ASSERT_TRUE(ip);
  for (unsigned int p = 0; p < 2; ++p) {
    ASSERT_TRUE(ip->has_port(p));
    Port &port = ip->port(p);
    EXPECT_EQ(p, port.number());
    EXPECT_TRUE(port.has_multicast() && port.has_lldp());
    EXPECT_FALSE(port.has_dhcp());
    EXPECT_THROW(port.dhcp(), UnavailableResource);
  }
  EXPECT_FALSE(ip->has_port(2));
  // The count before every pass, the services' capabilities for every port.
  EXPECT_EQ(3u, m.board.count_reads("ZEP_IP_BOARD_CAP_NUMBER_OF_ETHERNET_PORTS"));
  EXPECT_EQ(2u, m.board.count_reads("ZEP_IP_BOARD_CAP_LLDP"));
  EXPECT_EQ(2u, m.board.count_reads("ZEP_IP_BOARD_CAP_DHCP"));

  // No port without the count; a count that cannot be read fails the board.
  FakeManagers none;
  none.board.properties[ZEP_IP_BRD_BP_ST2110_SUPPORT] = 1;
  // A count without an entry reads as 0: the IP component is still made, just without ports. That
  // differs from the failed read below, which throws out of the creator.
  EXPECT_FALSE(creator.ip(none.handles, none.capabilities, none.properties, none.channel_properties)->has_port(0));
  none.board.failing = {ZEP_IP_BOARD_CAP_NUMBER_OF_ETHERNET_PORTS};
  EXPECT_THROW(creator.ip(none.handles, none.capabilities, none.properties, none.channel_properties), ApiException);
}

// The properties each essence kind reads, getter by getter: time to live,
// type of service, MAC high and low words, destination address and port,
// source address and port, packet interval, SSRC, payload type, filtering
// mask, datagram count (names after ZEP_IP_BRD_SP_).
TEST(WrapperIpEssences, EachKindReadsItsOwnColumnOfIds) {
  using namespace StreamComponents::IpComponents;
  // One row per essence kind, in the order of the getters called below. Twelve getters give
  // thirteen names because the MAC address takes two reads. Rows of one path share the TOS and MAC
  // names, rows of one essence type share the SSRC name, and the other names differ from row to
  // row.
  const std::vector<std::vector<std::string>> columns = {
      {"TTL", "TOS", "MAC_DST_MSW", "MAC_DST_LSW", "IP_DST", "UDP_PORT_DST", "IP_SRC", "UDP_PORT_SRC", "PIT_MAX",
       "SSRC", "VIDEO_RTP_PAYLOAD_TYPE", "FILTERING_MASK", "DATAGRAM_COUNT"},
      {"SPS_TTL", "SPS_TOS", "SPS_MAC_DST_MSW", "SPS_MAC_DST_LSW", "SPS_IP_DST", "SPS_UDP_PORT_DST", "SPS_IP_SRC",
       "SPS_UDP_PORT_SRC", "SPS_PIT_MAX", "SSRC", "SPS_VIDEO_RTP_PAYLOAD_TYPE", "SPS_FILTERING_MASK",
       "SPS_DATAGRAM_COUNT"},
      {"AUDIO_TTL", "TOS", "MAC_DST_MSW", "MAC_DST_LSW", "AUDIO_IP_DST", "AUDIO_UDP_PORT_DST", "AUDIO_IP_SRC",
       "AUDIO_UDP_PORT_SRC", "AUDIO_PIT_MAX", "AUDIO_SSRC", "AUDIO_RTP_PAYLOAD_TYPE", "FILTERING_MASK_AUDIO",
       "AUDIO_DATAGRAM_COUNT"},
      {"SPS_AUDIO_TTL", "SPS_TOS", "SPS_MAC_DST_MSW", "SPS_MAC_DST_LSW", "SPS_AUDIO_IP_DST",
       "SPS_AUDIO_UDP_PORT_DST", "SPS_AUDIO_IP_SRC", "SPS_AUDIO_UDP_PORT_SRC", "SPS_AUDIO_PIT_MAX", "AUDIO_SSRC",
       "SPS_AUDIO_RTP_PAYLOAD_TYPE", "SPS_FILTERING_MASK_AUDIO", "SPS_AUDIO_DATAGRAM_COUNT"},
      {"ANC_TTL", "TOS", "MAC_DST_MSW", "MAC_DST_LSW", "ANC_IP_DST", "ANC_UDP_PORT_DST", "ANC_IP_SRC",
       "ANC_UDP_PORT_SRC", "ANC_PIT_MAX", "ANC_SSRC", "ANC_RTP_PAYLOAD_TYPE", "FILTERING_MASK_ANC",
       "ANC_DATAGRAM_COUNT"},
      {"SPS_ANC_TTL", "SPS_TOS", "SPS_MAC_DST_MSW", "SPS_MAC_DST_LSW", "SPS_ANC_IP_DST", "SPS_ANC_UDP_PORT_DST",
       "SPS_ANC_IP_SRC", "SPS_ANC_UDP_PORT_SRC", "SPS_ANC_PIT_MAX", "ANC_SSRC", "SPS_ANC_RTP_PAYLOAD_TYPE",
       "SPS_FILTERING_MASK_ANC", "SPS_ANC_DATAGRAM_COUNT"}};
  FakeBoard board;
  FakeProperties properties(board);
  const VideoEssence video(properties);
  const VideoSpsEssence video_sps(properties);
  const AudioEssence audio(properties);
  const AudioSpsEssence audio_sps(properties);
  const AncEssence anc(properties);
  const AncSpsEssence anc_sps(properties);
  // The order must match the rows of columns, since both are indexed by k; a new kind needs its
  // entry at the same place in each.
  const Essence *kinds[] = {&video, &video_sps, &audio, &audio_sps, &anc, &anc_sps};
  for (std::size_t k = 0; k < columns.size(); ++k) {
    SCOPED_TRACE("kind " + std::to_string(k));
    board.reads.clear();
    const Essence &e = *kinds[k];
    // The comma operator evaluates from left to right, so the order of the logged reads is fixed.
    // The values are dropped, as only the ids read matter here.
    e.time_to_live(), e.type_of_service(), e.destination_mac_address(), e.destination_ip_address();
    e.destination_port(), e.source_ip_address(), e.source_port(), e.maximum_packet_interval_time();
    e.ssrc(), e.rtp_payload_type(), e.filtering_mask(), e.datagram_count();
    std::vector<std::string> expected;
    for (const std::string &name : columns[k])
      expected.push_back("ZEP_IP_BRD_SP_" + name);
    // Comparing the whole log also catches an extra, missing or reordered read, not just a wrong
    // id.
    EXPECT_EQ(expected, board.reads);
  }
}

TEST(WrapperIpEssences, PathAndTypeSettingsAreSharedAndTheMacGoesHighWordFirst) {
  FakeBoard board;
  FakeProperties properties(board);
  using namespace StreamComponents::IpComponents;
  VideoEssence video(properties);
  VideoSpsEssence video_sps(properties);
  AudioEssence audio(properties);
  AudioSpsEssence audio_sps(properties);
  AncEssence anc(properties);
  AncSpsEssence anc_sps(properties);

  // Written through the SPS essence and read through the main one, since both use AUDIO_SSRC. The
  // video essence has its own SSRC property, which still reads 0.
  audio_sps.set_ssrc(77);
  EXPECT_EQ(77u, audio.ssrc());
  EXPECT_EQ(0u, video.ssrc());
  anc.set_type_of_service(0xB8);
  EXPECT_EQ(0xB8u, video.type_of_service());
  EXPECT_EQ(0u, video_sps.type_of_service());
  // Time to live is shared neither by path nor by type: this sets SPS_ANC_TTL, so the main ANC
  // essence and the video essence on the same SPS path both stay at 0.
  anc_sps.set_time_to_live(9);
  EXPECT_EQ(0u, anc.time_to_live());
  EXPECT_EQ(0u, video_sps.time_to_live());

  board.writes.clear();
  video_sps.set_destination_mac_address(0x01005E7F0001ull);
  // The high word goes first here, the reverse of the port's custom address. 0x01005E7F0001 splits
  // into 0x0100 (256) and 0x5E7F0001 (1585381377), and no switch follows.
  EXPECT_EQ((std::vector<Write>{{ZEP_IP_BRD_SP_SPS_MAC_DST_MSW, "ZEP_IP_BRD_SP_SPS_MAC_DST_MSW", 0x0100, "256"},
                                {ZEP_IP_BRD_SP_SPS_MAC_DST_LSW, "ZEP_IP_BRD_SP_SPS_MAC_DST_LSW", 0x5E7F0001,
                                 "1585381377"}}),
            board.writes);
  board.reads.clear();
  // Set through the video SPS essence, read through the ANC one: the destination MAC belongs to
  // the path, whatever the essence type.
  EXPECT_EQ(0x01005E7F0001ull, anc_sps.destination_mac_address());
  EXPECT_EQ((std::vector<std::string>{"ZEP_IP_BRD_SP_SPS_MAC_DST_MSW", "ZEP_IP_BRD_SP_SPS_MAC_DST_LSW"}), board.reads);

  board.properties[ZEP_IP_BRD_SP_SPS_VIDEO_DELAY] = 1200;
  EXPECT_EQ(1200u, video_sps.delay());
  board.properties[ZEP_IP_BRD_SP_ANC_DATAGRAM_COUNT] = 5;
  EXPECT_EQ(5u, anc.datagram_count());
  EXPECT_EQ(0u, anc_sps.datagram_count());
}

TEST(WrapperIpCreators, St2110StreamComponentsByModeAndSps) {
  // These name the columns of both made arrays, so the rows of cases and the creator calls below
  // must keep this order; Count sizes the arrays and ends the comparison loop.
  enum { Audio, Video, VideoSps, AudioEs, AudioSps, AncEs, AncSps, Count };
  struct Case {
    ZEP_ST2110_STREAMPROCMODE mode;
    bool sps;
    bool made[Count];
  };
  // The video parts come with every mode listed, the audio and ANC parts with the joined mode or
  // their own. An SPS essence needs both its main essence's mode and the capability. The last row,
  // a mode given as a number, gets the video parts only.
  const Case cases[] = {
      {ZEP_ST2110_STPROC_JOINED, true, {true, true, true, true, true, true, true}},
      {ZEP_ST2110_STPROC_JOINED, false, {true, true, false, true, false, true, false}},
      {ZEP_ST2110_STPROC_DISJOINED_AUDIO, false, {true, true, false, true, false, false, false}},
      {ZEP_ST2110_STPROC_DISJOINED_AUDIO, true, {true, true, true, true, true, false, false}},
      {ZEP_ST2110_STPROC_DISJOINED_ANC, true, {false, true, true, false, false, true, true}},
      {ZEP_ST2110_STPROC_DISJOINED_VIDEO, true, {false, true, true, false, false, false, false}},
      {static_cast<ZEP_ST2110_STREAMPROCMODE>(0x20000004), true, {false, true, true, false, false, false, false}},
  };
  StreamSt2110ComponentCreator creator;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.sps ? " SPS" : ""));
    FakeManagers m;
    m.board.capabilities[ZEP_IP_BOARD_CAP_SPS] = c.sps;
    const bool made[Count] = {
        creator.audio(c.mode, m.properties) != nullptr,
        creator.video_essence(c.mode, m.properties) != nullptr,
        creator.video_sps_essence(c.mode, m.capabilities, m.properties) != nullptr,
        creator.audio_essence(c.mode, m.properties) != nullptr,
        creator.audio_sps_essence(c.mode, m.capabilities, m.properties) != nullptr,
        creator.anc_essence(c.mode, m.properties) != nullptr,
        creator.anc_sps_essence(c.mode, m.capabilities, m.properties) != nullptr,
    };
    for (int k = 0; k < Count; ++k)
      EXPECT_EQ(c.made[k], made[k]) << "component " << k;
    EXPECT_NE(nullptr, creator.video(c.mode, m.handles, m.properties));
    // The capability is read before the mode is looked at.
    EXPECT_EQ(3u, m.board.count_reads("ZEP_IP_BOARD_CAP_SPS"));
  }
}

TEST(WrapperIpCreators, St2022EssencesAndSt2110SlotComponents) {
  StreamSt2022ComponentCreator st2022;
  for (bool sps : {false, true}) {
    FakeManagers m;
    m.board.capabilities[ZEP_IP_BOARD_CAP_SPS] = sps;
    EXPECT_NE(nullptr, st2022.main_essence(m.properties));
    EXPECT_EQ(sps, st2022.sps_essence(m.capabilities, m.properties) != nullptr);
    // A capability that cannot be read must not pass for a missing one: the creator throws instead
    // of returning null, whichever value the table holds.
    m.board.failing = {ZEP_IP_BOARD_CAP_SPS};
    EXPECT_THROW(st2022.sps_essence(m.capabilities, m.properties), ApiException);
  }

  struct Case {
    ZEP_ST2110_STREAMPROCMODE mode;
    bool video, audio, anc;
  };
  // Slots are stricter than streams: a disjoined audio or ANC slot has no video parts, although a
  // stream in the same mode still gets its video components.
  const Case cases[] = {{ZEP_ST2110_STPROC_JOINED, true, true, true},
                        {ZEP_ST2110_STPROC_DISJOINED_VIDEO, true, false, false},
                        {ZEP_ST2110_STPROC_DISJOINED_AUDIO, false, true, false},
                        {ZEP_ST2110_STPROC_DISJOINED_ANC, false, false, true}};
  SlotIp2110ComponentCreator slots;
  FakeHandles handles;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(c.video, slots.video(c.mode, handles) != nullptr);
    EXPECT_EQ(c.video, slots.video_essence(c.mode, handles) != nullptr);
    EXPECT_EQ(c.audio, slots.audio_essence(c.mode, handles) != nullptr);
    EXPECT_EQ(c.anc, slots.anc_c_essence(c.mode, handles) != nullptr);
    EXPECT_EQ(c.anc, slots.anc_y_essence(c.mode, handles) != nullptr);
  }
  // The slot's essences keep their buffer types; both ANC ones share one time stamp call.
  auto anc_c = slots.anc_c_essence(ZEP_ST2110_STPROC_JOINED, handles);
  auto anc_y = slots.anc_y_essence(ZEP_ST2110_STPROC_JOINED, handles);
  EXPECT_EQ(unsigned(ZEP_ST2110_BT_ANC_C), anc_c->buffer_type());
  EXPECT_EQ(unsigned(ZEP_ST2110_BT_ANC_Y), anc_y->buffer_type());
  EXPECT_EQ(unsigned(ZEP_ST2110_BT_AUDIO), slots.audio_essence(ZEP_ST2110_STPROC_JOINED, handles)->buffer_type());
}

TEST(WrapperIp2022Stream, SwitchesReadAnyNonZeroAndWriteOne) {
  // Declared before the stream, which owns its fake managers but not this table, so the table
  // outlives them.
  FakeBoard board;
  Ip2022Stream stream(std::make_unique<FakeHandles>(), std::make_unique<FakeProperties>(board),
                      std::make_unique<ComponentMap>(), ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
  // Put straight into the table, so it does not show up among the writes checked below. The getter
  // takes 6 as on, while the setters write just 0 or 1.
  board.properties[ZEP_S2022_BRD_SP_5_FEC_LEVEL_B] = 6;
  EXPECT_TRUE(stream.fec_level_b());
  stream.disable_fec_level_b();
  EXPECT_FALSE(stream.fec_level_b());
  stream.enable_fec_level_b();
  stream.enable_sps();
  stream.set_fec_column_size(20);
  // The text field shows how each value was passed: the switches go in as booleans, logged as
  // "false" or "true", and the column size as a number, logged as "20".
  EXPECT_EQ((std::vector<Write>{{ZEP_S2022_BRD_SP_5_FEC_LEVEL_B, "ZEP_S2022_BRD_SP_5_FEC_LEVEL_B", 0, "false"},
                                {ZEP_S2022_BRD_SP_5_FEC_LEVEL_B, "ZEP_S2022_BRD_SP_5_FEC_LEVEL_B", 1, "true"},
                                {ZEP_IP_BRD_SP_SPS_ENABLED, "ZEP_IP_BRD_SP_SPS_ENABLED", 1, "true"},
                                {ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE, "ZEP_S2022_BRD_SP_5_FEC_COLUMN_SIZE", 20, "20"}}),
            board.writes);
  // Without essences in its map the stream says so.
  EXPECT_FALSE(stream.has_main_essence() || stream.has_sps_essence() || stream.has_vbi());
  EXPECT_THROW(stream.main_essence(), UnavailableResource);
}
