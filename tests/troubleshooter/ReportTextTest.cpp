// The report's text from hand-filled records: every block and channel text,
// byte for byte.

#include "information.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace Trelvane::TroubleShooter::Information;

namespace {

// Runs the callable with standard output captured and returns what it wrote. GoogleTest allows one
// stdout capture at a time, so the callable must not start its own.
std::string printed(const std::function<void()> &print) {
  testing::internal::CaptureStdout();
  print();
  return testing::internal::GetCapturedStdout();
}

// An input that detects a signal but has no stream: in_use and started keep their defaults. The
// divisor is 1001 here, so a test that starts a stream with divisor 1 can tell detected values
// from started ones.
StreamInfo sdi_rx_with_signal() {
  StreamInfo s;
  s.direction = RX;
  s.channel_index = 0;
  s.channel_type = ZEP_CHNTYPE_3GSDI;
  s.signal_present = true;
  s.detected = SdiDetectedInformation{ZEP_CLOCKDIV_1001, ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_INTERFACE_HD_292_1};
  return s;
}

// The values common to the technologies; the caller adds the technology record. The drop reasons
// add up to 10 while the total is 7, so a report that summed them instead of printing the stored
// total would fail.
StartedInformation started_values() {
  StartedInformation st;
  st.slots_dropped = 7;
  st.slots_dropped_not_available = 1;
  st.slots_dropped_discarded = 2;
  st.slots_dropped_bandwidth = 3;
  st.slots_dropped_corrupted = 4;
  st.is_dropping = true;
  st.transfer_scheme = ZEP_TRANSFER_SLAVED;
  st.io_timeout = 100;
  st.buffer_queue_depth = 4;
  st.buffer_queue_filling = 2;
  st.buffer_queue_preload = 1;
  st.onboard_buffer_depth = 3;
  st.onboard_buffer_filling = 1;
  st.buffer_packing = ZEP_BUFPACK_VIDEO_YUV422_10;
  st.field_mode = false;
  st.field_merge = true;
  st.line_padding = 64;
  st.low_latency_mode = ZEP_LLM_DISABLED;
  return st;
}

// Fills every optional part of a board and compares the whole text, so the order of the blocks,
// the indentation and the empty lines are all fixed here.
TEST(ReportText, BoardBlockWithEveryPart) {
  BoardInformation b;
  // The heading counts from one and the ID line does not: id 2 prints as "3." and as "Board ID:
  // 2".
  b.id = 2;
  b.name = "QuarlA";
  // Versions are padded to eight hexadecimal digits, so 0x1A2B prints as 0x00001A2B.
  b.firmware_version = 0x1A2B;
  b.firmware_requested_version = 0x00010203;
  b.reference_count = 1;
  b.serial_number = "00000042";
  b.pcie = {ZEP_BUSTYPE_PCIe_gen2, 4};
  b.temperature = 49;
  // The last two values are reference present and locked. With a reference but no lock the line
  // ends in "unlocked".
  b.genlock = GenlockInformation{ZEP_GENLOCK_RX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, true, false};
  // A keyer that is not enabled prints "Disabled" and none of its settings.
  KeyerInfo off;
  KeyerInfo on;
  on.enabled = true;
  on.input_a = ZEP_KINPUT_RX0;
  on.input_b = ZEP_KINPUT_RX1;
  on.input_k = ZEP_KINPUT_TX0;
  on.video_output = ZEP_KOUTPUT_RX1;
  on.blending_type = ZEP_BLENDING_ADDITIVE;
  on.alpha_blend_factor = 128;
  on.alpha_clip_min = 0;
  on.alpha_clip_max = 1020;
  on.luma_clip_min = 64;
  on.luma_clip_max = 940;
  on.chroma_clip_min = 64;
  on.chroma_clip_max = 960;
  // The key compressor and Rx black settings are left at their defaults and must print as false.
  on.key_inverted = true;
  b.keyers = {off, on};
  b.ip = IpBoardInformation{1};
  EthernetPortInformation port;
  // MAC addresses print as twelve hexadecimal digits without separators, so this short one gets
  // six leading zeros.
  port.factory_mac_address = 0xABCDEF;
  port.custom_mac_address = 0x0123456789AB;
  // Addresses are read from the highest byte down: C0, A8, 00, 01 gives 192.168.0.1.
  port.ip_address = 0xC0A80001;
  port.subnet_mask = 0xFFFFFF00;
  port.gateway = 0xC0A800FE;
  port.packet_count = 10;
  port.packet_error_count = 1;
  port.sfp_cage_connected = 1;
  port.total_bitrate = 1000000;
  b.ethernet_ports = {port};
  StreamInfo rx = sdi_rx_with_signal();
  StreamInfo tx;
  tx.direction = TX;
  // The channel heading takes this index and not the place in the list: the only output is printed
  // as TX1.
  tx.channel_index = 1;
  tx.channel_type = ZEP_CHNTYPE_3GSDI;
  b.rx_streams = {rx};
  b.tx_streams = {tx};

  // Each channel ends with an empty line and the board block adds one more, hence the two at the
  // end.
  EXPECT_EQ("3. QuarlA\n"
            "\tBoard ID: 2\n"
            "\tReference count: 1\n"
            "\tSerial number: 0x00000042\n"
            "\tPCIe: ZEP_BUSTYPE_PCIe_gen2, 4 lanes\n"
            "\tFirmware version: 0x00001A2B\n"
            "\tFirmware requested version: 0x00010203\n"
            "\tTemperature: 49\n"
            "\tGenlock: ZEP_GENLOCK_RX0, ZEP_VIDEOSTD_S274M_1080i_50Hz, unlocked\n"
            "\tKeyer 0:\n"
            "\t\tDisabled\n"
            "\tKeyer 1:\n"
            "\t\tEnabled\n"
            "\t\tInput A: ZEP_KINPUT_RX0\n"
            "\t\tInput B: ZEP_KINPUT_RX1\n"
            "\t\tInput K: ZEP_KINPUT_TX0\n"
            "\t\tVideo output: ZEP_KOUTPUT_RX1\n"
            "\t\tBlending type: ZEP_BLENDING_ADDITIVE\n"
            "\t\tAlpha blend factor: 128\n"
            "\t\tAlpha clip: [0, 1020]\n"
            "\t\tLuma clip: [64, 940]\n"
            "\t\tChroma clip: [64, 960]\n"
            "\t\tInvert key: true\n"
            "\t\tKey compressor: false\n"
            "\t\tRx black: false\n"
            "\tIP:\n"
            "\t\tST2110 support: true\n"
            "\tEthernet port 0:\n"
            "\t\tFactory MAC address: 000000ABCDEF\n"
            "\t\tCustom MAC address: 0123456789AB\n"
            "\t\tIP address: 192.168.0.1\n"
            "\t\tSubnet mask: 255.255.255.0\n"
            "\t\tGateway: 192.168.0.254\n"
            "\t\tPacket count: 10\n"
            "\t\tPacket error count: 1\n"
            "\t\tCage connected: true\n"
            "\t\tTotal bitrate (bps): 1000000\n"
            "\tRXs:\n"
            "\t\tRX0:\n"
            "\t\t\tdetected:\n"
            "\t\t\t\tZEP_VIDEOSTD_S274M_1080i_50Hz\n"
            "\t\t\t\tZEP_INTERFACE_HD_292_1\n"
            "\t\t\t\tZEP_CLOCKDIV_1001\n"
            "\t\t\tNo stream started\n"
            "\n"
            "\tTXs:\n"
            "\t\tTX1:\n"
            "\t\t\tNo stream started\n"
            "\n"
            "\n",
            printed([&] { display(b); }));

  // The bare board: eight lines and the empty one; no reference at all.
  BoardInformation bare;
  // Parts without data leave out their headings too: no genlock, keyer, IP, port, RX or TX line.
  // An empty serial number still prints its 0x.
  bare.name = "B";
  EXPECT_EQ("1. B\n\tBoard ID: 0\n\tReference count: 0\n\tSerial number: 0x\n\tPCIe: ZEP_BUSTYPE_PCI, 0 lanes\n"
            "\tFirmware version: 0x00000000\n\tFirmware requested version: 0x00000000\n\tTemperature: 0\n\n",
            printed([&] { display(bare); }));
  bare.genlock = GenlockInformation{};
  bare.genlock->reference_present = false;
  // Locked is set on purpose: without a reference the line must say "no ref" whatever the lock
  // flag holds.
  bare.genlock->locked = true;
  EXPECT_NE(std::string::npos, printed([&] { display(bare); }).find("\tGenlock: ZEP_GENLOCK_LOCAL, "));
  EXPECT_NE(std::string::npos, printed([&] { display(bare); }).find(", no ref\n"));
}

TEST(ReportText, GatewayBlockCountAndSystemBlock) {
  // A gateway block has no PCIe line and no closing empty line.
  GatewayInformation g;
  g.id = 0;
  g.name = "Gateway";
  g.serial_number = "5A";
  // The second argument is the number of devices listed before the gateways. It is added to the
  // id, so id 0 after 3 boards is headed "4.".
  EXPECT_EQ("4. Gateway\n\tBoard ID: 0\n\tReference count: 0\n\tSerial number: 0x5A\n"
            "\tFirmware version: 0x00000000\n\tFirmware requested version: 0x00000000\n\tTemperature: 0\n",
            printed([&] { display(g, 3); }));
  // The total is worked out from the two counts, boards first.
  EXPECT_EQ("Detected 2 devices (1 boards, 1 gateways):\n", printed([] { display_number_of_devices(1, 1); }));

  SystemInfo s;
  s.operating_system = "Linux [6.1 #1]";
  // Each library record holds a version text, a directory and whether the library was found.
  s.core_library = {"6.32.1", "/usr/lib/", true};
  // The flag decides between "found in" and "not found". The empty version still prints, which
  // leaves two spaces before the bracket.
  s.audio_library = {"", "", false};
  // A failed version lookup travels as the version text itself and is printed unchanged, with the
  // library still counted as found.
  s.vbi_library = {"Failed to retrieve file version information from x symlink. readlink() failed: Invalid argument",
                   "./", true};
  s.kavra_quarla_driver_version = "1.2.3";
  s.zento_brenna_driver_version = "Not found";
  // The VbiData library and the KAVRA-GWY driver are never filled in, so their lines show what the
  // defaults print.
  EXPECT_EQ("\nSystem:\n\tOS: Linux [6.1 #1]\n\nSDK:\n\tAPI:\n"
            "\t\tZephrinHD: 6.32.1 (found in /usr/lib/)\n"
            "\t\tZephrinHD_Audio:  (not found)\n"
            "\t\tZephrinHD_Vbi: Failed to retrieve file version information from x symlink. readlink() failed: "
            "Invalid argument (found in ./)\n"
            "\t\tZephrinHD_VbiData:  (not found)\n"
            "\tDriver:\n\t\tKAVRA-QuarlA: 1.2.3\n\t\tZENTO-BrennA: Not found\n\t\tKAVRA-GWY: \n",
            printed([&] { display(s); }));
}

// Goes through the channel classes in turn. What is printed depends on the class, the direction,
// the signal and the stream's state, and each part below changes one or two of these.
TEST(ReportText, ChannelTextsByTechnologyAndState) {
  // An SDI input with a signal and a started stream, and an SDI output.
  StreamInfo rx = sdi_rx_with_signal();
  rx.in_use = true;
  rx.stream_state = kStreamStarted;
  rx.stream_type = ZEP_ST_RX0;
  rx.processing_mode = ZEP_SDI_STPROC_JOINED;
  rx.started = started_values();
  // Genlocked is true here, yet the expected input text has no such line: only outputs print it.
  // The interface is held as the plain number 2 and printed by its name.
  rx.started->technology = SdiStartedInformation{ZEP_CLOCKDIV_1, ZEP_VIDEOSTD_S274M_1080i_50Hz, 2, true};
  StreamInfo tx;
  tx.direction = TX;
  tx.channel_type = ZEP_CHNTYPE_12GSDI;
  tx.in_use = true;
  tx.stream_state = kStreamStarted;
  tx.stream_type = ZEP_ST_TX0;
  tx.processing_mode = ZEP_SDI_STPROC_RAW;
  // The output gets the same values as the input, so the two texts differ only by direction:
  // outputs drop the four reasons and add the preload and the on-board queue.
  tx.started = started_values();
  tx.started->technology = SdiStartedInformation{ZEP_CLOCKDIV_1001, ZEP_VIDEOSTD_S274M_1080i_50Hz, 2, true};

  // Exact texts, line by line, with the indentation "p-".
  EXPECT_EQ("p-detected:\n"
            "p-\tZEP_VIDEOSTD_S274M_1080i_50Hz\n"
            "p-\tZEP_INTERFACE_HD_292_1\n"
            "p-\tZEP_CLOCKDIV_1001\n"
            "p-started:\n"
            "p-\tstream type: ZEP_ST_RX0\n"
            "p-\tdrops: 7\n"
            "p-\t\tunavailable: 1\n"
            "p-\t\tdiscarded: 2\n"
            "p-\t\tbandwidth: 3\n"
            "p-\t\tcorrupted: 4\n"
            "p-\tis dropping?: 1\n"
            "p-\ttransfer scheme: ZEP_TRANSFER_SLAVED\n"
            "p-\tslot timeout: 100\n"
            "p-\tbuffer queue depth: 4\n"
            "p-\tbuffer queue filling: 2\n"
            "p-\tbuffer packing: ZEP_BUFPACK_VIDEO_YUV422_10\n"
            "p-\tfield mode?: 0\n"
            "p-\tfield merge?: 1\n"
            "p-\tline padding: 64\n"
            "p-\tlow latency mode: ZEP_LLM_DISABLED\n"
            "p-\tZEP_SDI_STPROC_JOINED\n"
            "p-\tZEP_VIDEOSTD_S274M_1080i_50Hz\n"
            "p-\tZEP_INTERFACE_HD_292_1\n"
            "p-\tZEP_CLOCKDIV_1\n"
            "\n",
            printed([&] { display(rx, "p-"); }));

  EXPECT_EQ("p-started:\n"
            "p-\tstream type: ZEP_ST_TX0\n"
            "p-\tdrops: 7\n"
            "p-\tis dropping?: 1\n"
            "p-\ttransfer scheme: ZEP_TRANSFER_SLAVED\n"
            "p-\tslot timeout: 100\n"
            "p-\tbuffer queue depth: 4\n"
            "p-\tbuffer queue filling: 2\n"
            "p-\tbuffer queue preload: 1\n"
            "p-\ton board buffer queue depth: 3\n"
            "p-\ton board buffer queue filling: 1\n"
            "p-\tbuffer packing: ZEP_BUFPACK_VIDEO_YUV422_10\n"
            "p-\tfield mode?: 0\n"
            "p-\tfield merge?: 1\n"
            "p-\tline padding: 64\n"
            "p-\tlow latency mode: ZEP_LLM_DISABLED\n"
            "p-\tZEP_SDI_STPROC_RAW\n"
            "p-\tZEP_VIDEOSTD_S274M_1080i_50Hz\n"
            "p-\tZEP_INTERFACE_HD_292_1\n"
            "p-\tZEP_CLOCKDIV_1001\n"
            "p-\tgenlocked?: 1\n"
            "\n",
            printed([&] { display(tx, "p-"); }));

  // A stream open but not started: its heading only.
  tx.stream_state = 1;
  // The started record is still filled in; the state alone keeps its values from being printed.
  EXPECT_EQ("p-started:\n\n", printed([&] { display(tx, "p-"); }));

  // DV input, detected and started.
  StreamInfo dv;
  dv.channel_type = ZEP_CHNTYPE_HDMI_TMDS;
  dv.signal_present = true;
  // The clock is held in thousandths of the printed unit: 148500 gives 148.5Mhz, without trailing
  // zeros. The flag after the rate picks the letter, p for false and i for true.
  DvInformation mode{1920, 1080, 60, false, 148500, ZEP_DV_CS_YUV709, ZEP_DV_SAMPLING_4_2_0_10BITS};
  dv.detected = mode;
  dv.in_use = true;
  dv.stream_state = kStreamStarted;
  dv.processing_mode = ZEP_DV_STPROC_JOINED;
  dv.started = StartedInformation{};
  // Each value differs from the detected mode, so mixing up the two records would show.
  dv.started->technology = DvInformation{1280, 720, 50, true, 74250, ZEP_DV_CS_RGB_FULL, ZEP_DV_SAMPLING_4_2_0_8BITS};
  std::string dv_text = printed([&] { display(dv, ""); });
  // Position 0 means the text has to begin with this part. The common stream lines that follow are
  // not compared here, since the SDI texts above cover them.
  EXPECT_EQ(0u, dv_text.find("detected:\n\t1920x1080p60hz\n\t148.5Mhz\n\tZEP_DV_CS_YUV709\n"
                             "\tZEP_DV_SAMPLING_4_2_0_10BITS\nstarted:\n"))
      << dv_text;
  EXPECT_NE(std::string::npos, dv_text.find("\tZEP_DV_STPROC_JOINED\n\t1280x720i50hz\n\t74.25Mhz\n"
                                            "\tZEP_DV_CS_RGB_FULL\n\tZEP_DV_SAMPLING_4_2_0_8BITS\n\n"))
      << dv_text;

  // ASI: one of the three lines, never a started part.
  StreamInfo asi;
  asi.channel_type = ZEP_CHNTYPE_3GSDI_ASI;
  // The type alone does not make this an ASI channel; the mode does.
  asi.channel_mode = ZEP_CHANNEL_MODE_ASI;
  asi.in_use = true;
  EXPECT_EQ("RX Asi input detected : not implemented yet but no signal detected\n\n",
            printed([&] { display(asi, ""); }));
  asi.signal_present = true;
  EXPECT_EQ("RX Asi stream detected : not implemented yet\n\n", printed([&] { display(asi, ""); }));
  // The signal flag is still set from the step before, and the direction now selects the output's
  // line.
  asi.direction = TX;
  EXPECT_EQ("TX Asi stream detected : not implemented yet\n\n", printed([&] { display(asi, ""); }));

  // IP: the TX line, or the detected names; a channel of no class (HDMI
  // FRL) says only whether a signal is there.
  StreamInfo ip;
  ip.direction = TX;
  ip.channel_type = ZEP_CHNTYPE_IP_2110;
  // An IP output prints its fixed line and then still reports the stream state, unlike the ASI
  // lines above.
  EXPECT_EQ("TX IP stream detected : not implemented yet\nNo stream started\n\n", printed([&] { display(ip, ""); }));
  ip.direction = RX;
  ip.signal_present = true;
  ip.detected = IpDetectedInformation{0, ZEP_ST2110_20_SAMPLING_YUV_422, ZEP_ST2110_20_DEPTH_10BIT};
  std::string ip_text = printed([&] { display(ip, ""); });
  EXPECT_NE(std::string::npos, ip_text.find("\tZEP_ST2110_20_SP_SAMPLING: ZEP_ST2110_20_SAMPLING_YUV_422\n"))
      << ip_text;
  EXPECT_NE(std::string::npos, ip_text.find("\tZEP_ST2110_20_SP_DEPTH: ZEP_ST2110_20_DEPTH_10BIT\n")) << ip_text;
  StreamInfo frl;
  frl.channel_type = ZEP_CHNTYPE_HDMI_FRL6;
  frl.in_use = true;
  // The stream is in use, but a channel without a class prints neither a started part nor "No
  // stream started".
  EXPECT_EQ("No signal detected\n\n", printed([&] { display(frl, ""); }));
  frl.signal_present = true;
  EXPECT_EQ("detected:\n\n", printed([&] { display(frl, ""); }));
}

// The text is too long to spell out, so the test counts its lines and looks for samples from
// several sections. The in_use flag stays false: this function goes by the state and the
// technology record.
TEST(ReportText, IpStartedTextHasItsSeventyNineLines) {
  StreamInfo s;
  s.channel_type = ZEP_CHNTYPE_IP_2110;
  s.stream_state = kStreamStarted;
  s.started = StartedInformation{};
  IpStartedInformation ip;
  // The SSRC prints in decimal, padded to twelve digits: 000000012345.
  ip.ssrc = 12345;
  // The first byte, EF, is 239, so this prints as 239.0.0.1.
  ip.ip_dst = 0xEF000001;
  ip.sps_anc_udp_port_src = 5004;
  ip.audio_samples_per_channel = 48;
  s.started->technology = ip;
  std::string text = ip_started_channel_to_string(s, "p");
  std::size_t lines = 0;
  // The comparison adds 1 for each newline and 0 for other characters.
  for (char c : text)
    lines += c == '\n';
  EXPECT_EQ(79u, lines);
  EXPECT_EQ(0u, text.find("pIP stream\npBP ST2110: \np\tBP SSRC: 000000012345\n"));
  for (const char *line : {"p\tSP IP dst: 239.0.0.1\n", "psps: \n", "p\tSP sps ANC udp port src: 5004\n",
                           "pSP ST2110-30 audio: \n", "p\tZEP_ST2110_30_SP_SAMPLES_NUMBER_PER_CHANNEL: 48\n"})
    EXPECT_NE(std::string::npos, text.find(line)) << line;
  // Not started, or the record of another technology: nothing.
  s.stream_state = 1;
  EXPECT_EQ("", ip_started_channel_to_string(s, "p"));
  s.stream_state = kStreamStarted;
  // The state is right again but the record is now SDI, so the function has to check which
  // technology is held before reading it.
  s.started->technology = SdiStartedInformation{};
  EXPECT_EQ("", ip_started_channel_to_string(s, "p"));
}

// Types that can carry SDI or ASI are classed by the channel mode, and even the plain ASI type is
// not ASI in SDI mode. IP ignores the mode, and HDMI FRL is not a DV channel.
TEST(ReportText, ChannelClasses) {
  EXPECT_TRUE(is_sdi_channel(ZEP_CHNTYPE_3GSDI_ASI, ZEP_CHANNEL_MODE_SDI));
  EXPECT_FALSE(is_sdi_channel(ZEP_CHNTYPE_3GSDI_ASI, ZEP_CHANNEL_MODE_ASI));
  EXPECT_TRUE(is_asi_channel(ZEP_CHNTYPE_12GSDI_ASI, ZEP_CHANNEL_MODE_ASI));
  EXPECT_FALSE(is_asi_channel(ZEP_CHNTYPE_ASI, ZEP_CHANNEL_MODE_SDI));
  EXPECT_TRUE(is_dv_channel(ZEP_CHNTYPE_DISPLAYPORT));
  EXPECT_FALSE(is_dv_channel(ZEP_CHNTYPE_HDMI_FRL6));
  EXPECT_TRUE(is_ip_channel(ZEP_CHNTYPE_IP_2110, ZEP_CHANNEL_MODE_ASI));
  // Channel 6 can run alone or coupled with channel 7, so both types are returned, the single one
  // first.
  EXPECT_EQ((std::vector<ZEP_STREAMTYPE>{ZEP_ST_RX6, ZEP_ST_COUPLED_RX67}), get_possible_stream_types({RX, 6}));
  EXPECT_EQ(5u, get_possible_stream_types({TX, 0}).size());
  // An index without stream types gives an empty list and no exception, so a caller can loop over
  // the result directly.
  EXPECT_TRUE(get_possible_stream_types({RX, 12}).empty());
}

} // namespace
