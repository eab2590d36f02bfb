// IP boards as objects on simulated QuarlMb and QuarlMa boards, through the
// shared library: the IP component with its Ethernet ports and its ST 2110
// or ST 2022-6 part, and streams whose essences (video, audio and ANC on
// ST 2110; video and ANC on ST 2022-6) loop back from playout to capture.

#include "SimBoards.h"

#include "wrapper/board.h"
#include "wrapper/error.h"
#include "wrapper/slots/st2110_slot.h"
#include "wrapper/slots/sdi_slot.h"
#include "wrapper/streams/st2022_stream.h"
#include "wrapper/streams/st2110_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

using namespace Trelvane::Wrapper;
using BoardComponents::IpComponents::Port;

namespace {

class WrapperIpTest : public WrapperSimTest {
protected:
  // The simulated board's feature word says which ST 2110 parts it carries.
  void UseQuarlMb(const std::string &boards = "quarlmb:loopback=1", uint32_t features = 0xF) {
    ASSERT_NO_FATAL_FAILURE(use_boards(boards, "kavra-quarlmb0"));
    ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarlmb0", 370, features));
  }
};

constexpr uint32_t video_word(uint32_t n, uint32_t i) { return (n + 1) * 0x01000000u + i; }
constexpr uint8_t audio_byte(uint32_t n, uint32_t i) { return static_cast<uint8_t>(n * 31 + i * 7 + 1); }

// 1080p50 video, two channels of 24-bit audio at 48 kHz.
Ip2110Stream open_joined(BoardComponents::IpComponents::Ip2110 &ip, ZEP_STREAMTYPE type) {
  Ip2110Stream stream = ip.open_stream(type, ZEP_ST2110_STPROC_JOINED);
  stream.video().set_video_standard(ZEP_ST2110_20_VIDEOSTD_1920x1080p50);
  stream.audio().set_format(ZEP_ST2110_30_FORMAT_L24);
  stream.audio().set_sampling_rate(ZEP_ST2110_30_SAMPLINGRATE_48KHZ);
  stream.audio().set_number_of_channels(2);
  return stream;
}

} // namespace

TEST_F(WrapperIpTest, QuarlMbHasItsPortsAndTheSt2110PartOnly) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlMb());
  Board board = Board::open(0);
  ASSERT_TRUE(board.has_ip());
  BoardComponents::Ip &ip = board.ip();
  EXPECT_TRUE(ip.has_ip2110());
  EXPECT_FALSE(ip.has_ip2022());
  EXPECT_THROW(ip.ip2022(), UnavailableResource);
  EXPECT_TRUE(ip.has_ptp());
  EXPECT_TRUE(ip.supports_arp_and_igmp());
  EXPECT_TRUE(ip.ip2110().supports_st2110_20() && ip.ip2110().supports_st2110_40());
  ASSERT_TRUE(ip.has_port(0) && ip.has_port(1));
  EXPECT_FALSE(ip.has_port(2));
  EXPECT_THROW(ip.port(2), UnavailableResource);
  for (unsigned int p = 0; p < 2; ++p) {
    Port &port = ip.port(p);
    EXPECT_EQ(p, port.number());
    EXPECT_TRUE(port.has_multicast());
    EXPECT_EQ(p, port.multicast().port());
    EXPECT_TRUE(port.has_lldp());
  }

  // Each port keeps its own addresses; the custom MAC goes in as the low
  // word, the high word, then the switch, and reads back whole.
  Port &second = ip.port(1);
  second.set_ip_address(0xC0A80001);
  second.set_subnet_mask(0xFFFFFF00);
  second.set_gateway(0xC0A800FE);
  second.set_custom_mac_address(0x0000020304050607ull);
  EXPECT_EQ(0xC0A80001u, second.ip_address());
  EXPECT_EQ(0xFFFFFF00u, second.subnet_mask());
  EXPECT_EQ(0xC0A800FEu, second.gateway());
  EXPECT_EQ(0x0000020304050607ull, second.custom_mac_address());
  EXPECT_EQ(0u, ip.port(0).ip_address());
  // The ARP time-out is the board's, one for both ports.
  ip.port(0).set_arm_timeout(1500);
  EXPECT_EQ(1500u, second.arm_timeout());

  // A channel the board does not have: nothing is made.
  expect_refused([&] { ip.ip2110().open_stream(ZEP_ST_RX4, ZEP_ST2110_STPROC_JOINED); },
                 "Failed to open stream handle");
}

// What the C calls move through the loopback (video words, audio bytes, an
// ANC packet on the Y stream, RTP time stamps), moved through the objects.
TEST_F(WrapperIpTest, JoinedEssencesLoopBackThroughTheSlotObjects) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlMb());
  Board board = Board::open(0);
  BoardComponents::IpComponents::Ip2110 &ip = board.ip().ip2110();
  Ip2110Stream rx = open_joined(ip, ZEP_ST_RX0);
  Ip2110Stream tx = open_joined(ip, ZEP_ST_TX0);
  EXPECT_EQ(2u, tx.audio().number_of_channels());
  EXPECT_EQ(ZEP_ST2110_30_FORMAT_L24, rx.audio().format());
  rx.start();
  tx.buffer_queue().set_preload(2);
  tx.start();
  constexpr uint32_t kFrames = 3, kAudioBytes = 3 * 2 * 960;
  for (uint32_t n = 0; n < kFrames; ++n) {
    std::unique_ptr<Slot> popped = tx.pop_slot();
    Ip2110Slot &slot = slot_as<Ip2110Slot>(popped);
    ASSERT_TRUE(slot.has_video() && slot.has_video_essence() && slot.has_audio_essence());
    ASSERT_TRUE(slot.has_anc_c_essence() && slot.has_anc_y_essence());
    SlotBuffer video = slot.video_essence().buffer();
    ASSERT_EQ(1920u * 1080 * 2, video.size);
    for (uint32_t i = 0; i < video.size / 4; ++i) {
      const uint32_t word = video_word(n, i);
      std::memcpy(video.data + 4 * i, &word, 4);
    }
    SlotBuffer audio = slot.audio_essence().buffer(kAudioBytes);
    ASSERT_EQ(kAudioBytes, audio.size);
    for (uint32_t i = 0; i < kAudioBytes; ++i)
      audio.data[i] = audio_byte(n, i);
    ZEP_ANCPACKET &packet = slot.anc_y_essence().allocate_packet(3);
    packet.DID_UB = 0x41;
    packet.SDID_UB = 0x07;
    packet.InHANC_B = 0;
    const uint16_t words[3] = {static_cast<uint16_t>(n), 0x2AA, 0x155};
    std::memcpy(packet.pUserData_UW, words, sizeof words);
    slot.anc_y_essence().insert_packet(12, 0, packet);
  }
  SimControl_NS::AdvanceClockNs(20000000ull * (kFrames + 2));
  uint32_t previous_video = 0, previous_audio = 0;
  for (uint32_t n = 0; n < kFrames; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    std::unique_ptr<Slot> popped = rx.pop_slot();
    Ip2110Slot &slot = slot_as<Ip2110Slot>(popped);
    SlotBuffer video = slot.video_essence().buffer();
    for (uint32_t i = 0; i < video.size / 4; ++i) {
      uint32_t word = 0;
      std::memcpy(&word, video.data + 4 * i, 4);
      ASSERT_EQ(video_word(n, i), word) << "word " << i;
    }
    SlotBuffer audio = slot.audio_essence().buffer();
    ASSERT_GE(audio.size, kAudioBytes);
    for (uint32_t i = 0; i < kAudioBytes; ++i)
      ASSERT_EQ(audio_byte(n, i), audio.data[i]) << "audio byte " << i;
    ASSERT_EQ(1u, slot.anc_y_essence().packet_count(12));
    EXPECT_EQ(0u, slot.anc_c_essence().packet_count(12));
    const ZEP_ANCPACKET &packet = slot.anc_y_essence().packet(12, 0);
    EXPECT_EQ(0x41, packet.DID_UB);
    EXPECT_EQ(0x07, packet.SDID_UB);
    ASSERT_EQ(3, packet.DataCount_UB);
    EXPECT_EQ(n, packet.pUserData_UW[0] & 0xFFu);
    EXPECT_EQ(0x2AA, packet.pUserData_UW[1] & 0x3FF);
    EXPECT_THROW(slot.anc_y_essence().packet(12, 1), ApiException);
    // One ANC time stamp for both ANC streams, on the video's 90 kHz clock.
    const unsigned int video_rtp = slot.video_essence().rtp_timestamp();
    const unsigned int audio_rtp = slot.audio_essence().rtp_timestamp();
    EXPECT_EQ(video_rtp, slot.anc_c_essence().rtp_timestamp());
    EXPECT_EQ(video_rtp, slot.anc_y_essence().rtp_timestamp());
    if (n > 0) {
      EXPECT_EQ(1800u, video_rtp - previous_video);
      EXPECT_EQ(960u, audio_rtp - previous_audio);
    }
    previous_video = video_rtp;
    previous_audio = audio_rtp;
  }
}

// The processing mode decides the stream's and the slots' components; the
// SPS essences come with the board's second path (its second port).
TEST_F(WrapperIpTest, ComponentSetsFollowTheModeAndTheSpsCapability) {
  for (bool sps : {true, false}) {
    SCOPED_TRACE(sps ? "with SPS" : "without SPS");
    ASSERT_NO_FATAL_FAILURE(UseQuarlMb());
    // IP feature word without the second port.
    if (!sps) {
      ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarlmb0", 365, 0x38800001));
    }
    Board board = Board::open(0);
    EXPECT_EQ(sps, board.ip().has_port(1));
    BoardComponents::IpComponents::Ip2110 &ip = board.ip().ip2110();
    {
      Ip2110Stream audio_only = ip.open_stream(ZEP_ST_RX0, ZEP_ST2110_STPROC_DISJOINED_AUDIO);
      EXPECT_TRUE(audio_only.has_audio() && audio_only.has_audio_essence());
      EXPECT_TRUE(audio_only.has_video() && audio_only.has_video_essence());
      EXPECT_EQ(sps, audio_only.has_video_sps_essence());
      EXPECT_EQ(sps, audio_only.has_audio_sps_essence());
      EXPECT_FALSE(audio_only.has_anc_essence() || audio_only.has_anc_sps_essence() || audio_only.has_thumbnail());
      EXPECT_THROW(audio_only.anc_essence(), UnavailableResource);
      EXPECT_EQ(ZEP_ST2110_STPROC_DISJOINED_AUDIO, audio_only.processing_mode());
    }
    Ip2110Stream joined = ip.open_stream(ZEP_ST_TX1, ZEP_ST2110_STPROC_JOINED);
    EXPECT_TRUE(joined.has_anc_essence() && joined.has_audio_essence() && joined.has_buffer_queue());
    EXPECT_EQ(sps, joined.has_anc_sps_essence());
    if (!sps) {
      EXPECT_THROW(joined.video_sps_essence(), UnavailableResource);
    }
  }
}

// The essences reach the stream's own settings: one type of service per
// path, an SSRC per essence type, the MAC address in two words.
TEST_F(WrapperIpTest, EssencesShareThePathAndTypeSettings) {
  ASSERT_NO_FATAL_FAILURE(UseQuarlMb());
  Board board = Board::open(0);
  Ip2110Stream tx = board.ip().ip2110().open_stream(ZEP_ST_TX1, ZEP_ST2110_STPROC_JOINED);
  tx.anc_essence().set_type_of_service(0xB8);
  EXPECT_EQ(0xB8u, tx.video_essence().type_of_service());
  tx.audio_sps_essence().set_ssrc(0x1234);
  EXPECT_EQ(0x1234u, tx.audio_essence().ssrc());
  EXPECT_NE(0x1234u, tx.video_essence().ssrc());
  tx.video_essence().set_destination_ip_address(0xEF010203);
  tx.video_essence().set_destination_port(5004);
  EXPECT_EQ(0xEF010203u, tx.video_essence().destination_ip_address());
  EXPECT_EQ(5004u, tx.video_essence().destination_port());
  EXPECT_NE(5004u, tx.audio_essence().destination_port());
  tx.video_sps_essence().set_destination_mac_address(0x01005E010203ull);
  EXPECT_EQ(0x01005E010203ull, tx.anc_sps_essence().destination_mac_address());
  tx.enable_sps();
  EXPECT_TRUE(tx.sps());
}

// ST 2022-6 on a simulated QuarlMa: SDI streams carried over IP, without
// the stream's VBI component, whose slots' video and ANC loop back from
// playout to capture through the objects as the C calls do.
TEST_F(WrapperIpTest, QuarlMaHasTheSt2022PartAndStreamsWithoutVbi) {
  ASSERT_NO_FATAL_FAILURE(use_boards("quarlma:loopback=1", "kavra-quarlma0"));
  Board board = Board::open(0);
  ASSERT_TRUE(board.has_ip());
  BoardComponents::Ip &ip = board.ip();
  ASSERT_TRUE(ip.has_ip2022());
  EXPECT_FALSE(ip.has_ip2110());
  EXPECT_THROW(ip.ip2110(), UnavailableResource);
  ASSERT_TRUE(ip.has_port(0) && ip.has_port(1));
  EXPECT_FALSE(ip.has_port(2));
  // The board's second port is the seamless-protection path.
  for (ZEP_SDI_STREAMPROCMODE mode : {ZEP_SDI_STPROC_JOINED, ZEP_SDI_STPROC_DISJOINED_ANC}) {
    SCOPED_TRACE(mode);
    Ip2022Stream stream = ip.ip2022().open_stream(ZEP_ST_TX1, mode);
    EXPECT_TRUE(stream.has_main_essence() && stream.has_sps_essence());
    EXPECT_FALSE(stream.has_vbi());
    EXPECT_THROW(stream.vbi(), UnavailableResource);
    EXPECT_TRUE(stream.has_anc() && stream.has_buffer_queue());
  }
  expect_refused([&] { ip.ip2022().open_stream(ZEP_ST_RX4, ZEP_SDI_STPROC_JOINED); }, "Failed to open stream handle");
}

TEST_F(WrapperIpTest, St2022VideoAndAncLoopBackThroughTheObjects) {
  ASSERT_NO_FATAL_FAILURE(use_boards("quarlma:loopback=1", "kavra-quarlma0"));
  Board board = Board::open(0);
  BoardComponents::IpComponents::Ip2022 &ip = board.ip().ip2022();
  Ip2022Stream rx = ip.open_stream(ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED);
  Ip2022Stream tx = ip.open_stream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED);
  rx.set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  tx.set_video_standard(ZEP_VIDEOSTD_S274M_1080i_50Hz);
  rx.start();
  tx.buffer_queue().set_preload(2);
  tx.start();
  constexpr uint32_t kFrames = 3;
  for (uint32_t n = 0; n < kFrames; ++n) {
    std::unique_ptr<Slot> popped = tx.pop_slot();
    SdiSlot &slot = slot_as<SdiSlot>(popped);
    ASSERT_TRUE(slot.has_video() && slot.has_anc());
    SlotBuffer video = slot.video().buffer();
    ASSERT_GT(video.size, 0u);
    for (uint32_t i = 0; i < video.size / 4; ++i) {
      const uint32_t word = video_word(n, i);
      std::memcpy(video.data + 4 * i, &word, 4);
    }
    // A VANC packet on line 10 and a HANC packet on line 12.
    for (uint32_t hanc = 0; hanc < 2; ++hanc) {
      ZEP_ANCPACKET &packet = slot.anc().allocate_packet(2);
      packet.DID_UB = 0x41;
      packet.SDID_UB = static_cast<uint8_t>(0x10 + hanc);
      packet.DataCount_UB = 2;
      packet.pUserData_UW[0] = static_cast<uint16_t>(n);
      packet.pUserData_UW[1] = 0x155;
      packet.InHANC_B = hanc;
      slot.anc().insert_packet(hanc ? 12 : 10, ZEP_SAMPLE_Y, -1, packet);
    }
  }
  SimControl_NS::AdvanceClockNs(40000000ull * (kFrames + 1));
  for (uint32_t n = 0; n < kFrames; ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    std::unique_ptr<Slot> popped = rx.pop_slot();
    SdiSlot &slot = slot_as<SdiSlot>(popped);
    SlotBuffer video = slot.video().buffer();
    for (uint32_t i = 0; i < video.size / 4; ++i) {
      uint32_t word = 0;
      std::memcpy(&word, video.data + 4 * i, 4);
      ASSERT_EQ(video_word(n, i), word) << "word " << i;
    }
    for (uint32_t hanc = 0; hanc < 2; ++hanc) {
      const int line = hanc ? 12 : 10;
      ASSERT_EQ(1u, slot.anc().packet_count(line, ZEP_SAMPLE_Y)) << "line " << line;
      const ZEP_ANCPACKET &packet = slot.anc().packet(line, ZEP_SAMPLE_Y, 0);
      EXPECT_EQ(0x10 + hanc, packet.SDID_UB);
      EXPECT_EQ(hanc, packet.InHANC_B);
      ASSERT_EQ(2, packet.DataCount_UB);
      EXPECT_EQ(n, packet.pUserData_UW[0]);
      EXPECT_EQ(0x155, packet.pUserData_UW[1]);
    }
  }
  tx.stop();
  rx.stop();
}
