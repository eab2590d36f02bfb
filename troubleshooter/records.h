/*
 * Plain value types that hold the state of the system, its boards and its gateways once it has
 * been read from the hardware. A board record owns its keyers, ports and streams by value, so
 * copying it copies the whole tree. Optionals separate "not there" from a value of 0, and variants
 * hold the one set of fields that fits a channel's technology. A stream record grows in stages:
 * channel type and mode first, then what is detected on the input, then the values of an open
 * stream. The types enforce none of this, so code that reads them has to test each optional and
 * the held alternative first.
 */
#pragma once
// The records of the "info" report. Collectors fill them, printers read them;
// a field no collector fills keeps its value-initialised 0 and prints as such.

#include "ZephrinHD.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Trelvane::TroubleShooter::Information {

struct Params {
  bool system_info = true;
  bool devices_info = true;
  // With two boards present, 1 and 2 are the boards and 3 is the first gateway. Empty means that
  // no single device is named.
  std::optional<uint32_t> id; // 1-based device number: boards first, then gateways
};

// Neither enumerator is 0, so a value-initialised direction would be neither input nor output;
// StreamInfo therefore starts explicitly at RX.
enum ChannelDirection : uint32_t { RX = 1, TX = 2 };

struct DllInfo {
  std::string version;
  // Because of the closing slash, a file name can be appended directly.
  std::string directory; // ends with "/"
  bool found = false;
};

// Only the libraries carry a found flag; a driver version that nobody sets is just an empty
// string.
struct SystemInfo {
  std::string operating_system;
  DllInfo core_library;
  DllInfo audio_library;
  DllInfo vbi_library;
  DllInfo vbidata_library;
  std::string kavra_quarla_driver_version;
  std::string zento_brenna_driver_version;
  std::string kavra_gwy_driver_version;
};

struct PcieInformation {
  // The empty braces give a library enum the value 0, whether or not an enumerator has that value.
  ZEP_BUSTYPE bus_type{};
  uint32_t lanes = 0;
};

struct GatewayInformation {
  uint32_t id = 0;
  std::string name;
  uint32_t firmware_version = 0;
  uint32_t firmware_requested_version = 0;
  uint32_t reference_count = 0;
  std::string serial_number;
  PcieInformation pcie;
  uint32_t temperature = 0;
};

// A board holds this as an optional: an empty one is a different statement from a genlock that is
// present but has locked false.
struct GenlockInformation {
  ZEP_GENLOCKSOURCE source{};
  ZEP_VIDEOSTANDARD video_standard{};
  bool reference_present = false;
  bool locked = false;
};

struct IpBoardInformation {
  uint32_t has_ip2110 = 0;
};

// One past the last keyer output: the video output could not be read.
constexpr ZEP_KEYEROUTPUT kUnreadableKeyerOutput = NB_ZEP_KEYEROUTPUTS;

// A fresh record has video_output 0, not kUnreadableKeyerOutput, so a failed read has to be stored
// explicitly or it looks like a real output.
struct KeyerInfo {
  bool enabled = false;
  ZEP_KEYERINPUT input_a{};
  ZEP_KEYERINPUT input_b{};
  ZEP_KEYERINPUT input_k{};
  ZEP_KEYEROUTPUT video_output{}; // or kUnreadableKeyerOutput
  ZEP_KEYERBLENDINGTYPE blending_type{};
  uint32_t alpha_blend_factor = 0;
  uint32_t alpha_clip_min = 0;
  uint32_t alpha_clip_max = 0;
  uint32_t luma_clip_min = 0;
  uint32_t luma_clip_max = 0;
  uint32_t chroma_clip_min = 0;
  uint32_t chroma_clip_max = 0;
  bool key_inverted = false;
  bool k_compressor_enabled = false;
  bool rx_black = false;
};

// A MAC address has 48 bits and needs the 64-bit type, while an IPv4 address fits in 32. The
// custom address is optional so that having none differs from an address of 0.
struct EthernetPortInformation {
  uint64_t factory_mac_address = 0;
  std::optional<uint64_t> custom_mac_address;
  uint32_t ip_address = 0;
  uint32_t subnet_mask = 0;
  uint32_t gateway = 0;
  uint32_t packet_count = 0;
  uint32_t packet_error_count = 0;
  uint32_t sfp_cage_connected = 0;
  uint32_t total_bitrate = 0;
};

struct SdiDetectedInformation {
  ZEP_CLOCKDIVISOR clock_divisor{};
  ZEP_VIDEOSTANDARD video_standard{};
  ZEP_INTERFACE interface{};
};

// Serves both as detected and as started values; read_dv fills either, depending on its detect
// argument.
struct DvInformation {
  uint32_t active_width = 0;
  uint32_t active_height = 0;
  uint32_t refresh_rate = 0;
  bool interlaced = false;
  // For example, 148500 stands for 148.5 MHz.
  uint32_t pixel_clock = 0; // kHz
  uint32_t color_space = 0;
  uint32_t cable_bit_sampling = 0;
};

struct AsiInformation {
  uint32_t packet_type = 0;
  uint32_t bitrate = 0;
  uint32_t buffer_size = 0;
};

struct IpDetectedInformation {
  uint32_t video_standard = 0;
  uint32_t sampling = 0;
  uint32_t depth = 0;
};

// Holds raw property numbers, unlike SdiDetectedInformation, whose values come from the connector
// already typed as library enums.
struct SdiStartedInformation {
  uint32_t clock_system = 0;
  uint32_t video_standard = 0;
  uint32_t interface = 0;
  bool tx_genlock = false;
};

// One flat record for both directions. An input fills the receive ports, filters and datagram
// counts, an output the tx_ identifiers, destination MAC words and port pairs, and the rest is
// common. A 0 may therefore mean "does not apply to this direction", so check the stream's
// direction before relying on it.
struct IpStartedInformation {
  uint32_t udp_port = 0;
  uint32_t sps_udp_port = 0;
  uint32_t ssrc = 0;
  uint32_t audio_ssrc = 0;
  uint32_t audio_udp_port = 0;
  uint32_t sps_audio_udp_port = 0;
  uint32_t anc_ssrc = 0;
  uint32_t anc_udp_port = 0;
  uint32_t sps_anc_udp_port = 0;
  uint32_t sps_enabled = 0;
  uint32_t tx_ssrc = 0;
  uint32_t tx_audio_ssrc = 0;
  uint32_t tx_anc_ssrc = 0;
  uint32_t sps_video_delay = 0;
  uint32_t tos = 0;
  uint32_t ttl = 0;
  uint32_t anc_ttl = 0;
  uint32_t audio_ttl = 0;
  uint32_t mac_dst_lsw = 0;
  uint32_t mac_dst_msw = 0;
  uint32_t ip_dst = 0;
  uint32_t ip_src = 0;
  uint32_t audio_ip_dst = 0;
  uint32_t audio_ip_src = 0;
  uint32_t anc_ip_dst = 0;
  uint32_t anc_ip_src = 0;
  uint32_t filtering_mask = 0;
  uint32_t filtering_mask_audio = 0;
  uint32_t filtering_mask_anc = 0;
  uint32_t video_rtp_payload_type = 0;
  uint32_t audio_rtp_payload_type = 0;
  uint32_t anc_rtp_payload_type = 0;
  uint32_t audio_datagram_count = 0;
  uint32_t audio_pit_max = 0;
  uint32_t anc_datagram_count = 0;
  uint32_t anc_pit_max = 0;
  uint32_t pit_max = 0;
  uint32_t datagram_count = 0;
  uint32_t udp_port_dst = 0;
  uint32_t udp_port_src = 0;
  uint32_t audio_udp_port_dst = 0;
  uint32_t audio_udp_port_src = 0;
  uint32_t anc_udp_port_dst = 0;
  uint32_t anc_udp_port_src = 0;
  uint32_t sps_tos = 0;
  uint32_t sps_ttl = 0;
  uint32_t sps_anc_ttl = 0;
  uint32_t sps_audio_ttl = 0;
  uint32_t sps_mac_dst_lsw = 0;
  uint32_t sps_mac_dst_msw = 0;
  uint32_t sps_ip_dst = 0;
  uint32_t sps_ip_src = 0;
  uint32_t sps_audio_ip_dst = 0;
  uint32_t sps_audio_ip_src = 0;
  uint32_t sps_anc_ip_dst = 0;
  uint32_t sps_anc_ip_src = 0;
  uint32_t sps_filtering_mask = 0;
  uint32_t sps_filtering_mask_audio = 0;
  uint32_t sps_filtering_mask_anc = 0;
  uint32_t sps_video_rtp_payload_type = 0;
  uint32_t sps_audio_rtp_payload_type = 0;
  uint32_t sps_anc_rtp_payload_type = 0;
  uint32_t sps_audio_datagram_count = 0;
  uint32_t sps_audio_pit_max = 0;
  uint32_t sps_anc_datagram_count = 0;
  uint32_t sps_anc_pit_max = 0;
  uint32_t sps_pit_max = 0;
  uint32_t sps_datagram_count = 0;
  uint32_t sps_udp_port_dst = 0;
  uint32_t sps_udp_port_src = 0;
  uint32_t sps_audio_udp_port_dst = 0;
  uint32_t sps_audio_udp_port_src = 0;
  uint32_t sps_anc_udp_port_dst = 0;
  uint32_t sps_anc_udp_port_src = 0;
  uint32_t video_standard = 0;
  uint32_t sampling = 0;
  uint32_t depth = 0;
  uint32_t traffic_shaping_mode = 0;
  uint32_t tr_offset = 0;
  uint32_t audio_format = 0;
  uint32_t audio_sampling_rate = 0;
  uint32_t audio_nb_channels = 0;
  uint32_t audio_packet_time = 0;
  uint32_t audio_samples_per_channel = 0;
  uint32_t audio_onboard_buffer_sample_filling = 0;
};

using DetectedInformation =
    std::variant<SdiDetectedInformation, DvInformation, AsiInformation, IpDetectedInformation>;
using TechnologyInformation =
    std::variant<SdiStartedInformation, DvInformation, AsiInformation, IpStartedInformation>;

// The four detailed drop counts are read for inputs only, the queue preload and the onboard buffer
// values for outputs only; on the other direction they stay 0.
struct StartedInformation {
  uint32_t slots_dropped = 0;
  uint32_t slots_dropped_not_available = 0;
  uint32_t slots_dropped_discarded = 0;
  uint32_t slots_dropped_bandwidth = 0;
  uint32_t slots_dropped_corrupted = 0;
  bool is_dropping = false;
  uint32_t transfer_scheme = 0;
  uint32_t io_timeout = 0;
  uint32_t buffer_queue_depth = 0;
  uint32_t buffer_queue_filling = 0;
  uint32_t buffer_queue_preload = 0;
  uint32_t onboard_buffer_depth = 0;
  uint32_t onboard_buffer_filling = 0;
  uint32_t buffer_packing = 0;
  bool field_mode = false;
  bool field_merge = false;
  uint32_t line_padding = 0;
  uint32_t low_latency_mode = 0;
  // A default-constructed variant holds its first alternative, so until a technology step assigns
  // it this is an all-zero SdiStartedInformation, whatever the channel type.
  TechnologyInformation technology;
};

// The stream state of a started stream.
constexpr uint32_t kStreamStarted = 2;

struct StreamInfo {
  ZEP_STREAMTYPE stream_type{};
  ChannelDirection direction = RX;
  uint32_t channel_index = 0;
  uint32_t stream_state = 0;
  ZEP_CHANNELTYPE channel_type{};
  ZEP_CHANNEL_MODE channel_mode = ZEP_CHANNEL_MODE_SDI;
  bool in_use = false;
  uint32_t processing_mode = 0;
  uint32_t process_guid = 0;
  bool signal_present = false;
  std::optional<DetectedInformation> detected;
  // Set as soon as an open stream is found, which is not the same as running: compare stream_state
  // with kStreamStarted for that.
  std::optional<StartedInformation> started;
};

struct BoardInformation {
  uint32_t id = 0;
  std::string name;
  uint32_t firmware_version = 0;
  uint32_t firmware_requested_version = 0;
  uint32_t reference_count = 0;
  std::string serial_number;
  PcieInformation pcie;
  uint32_t temperature = 0;
  std::optional<GenlockInformation> genlock;
  std::vector<KeyerInfo> keyers;
  std::vector<EthernetPortInformation> ethernet_ports;
  std::optional<IpBoardInformation> ip;
  uint32_t number_of_rx = 0;
  uint32_t number_of_tx = 0;
  std::vector<StreamInfo> rx_streams;
  std::vector<StreamInfo> tx_streams;
};

} // namespace Trelvane::TroubleShooter::Information
