// Channels of a board: the connector's type and mode, the signal on an
// input, and the stream some process has open on the channel, found through
// the board's hidden services and read without opening it.

#include "helper.h"
#include "information.h"

#include "wrapper/board.h"
#include "wrapper/board_hidden.h"
#include "wrapper/error.h"

#include <iostream>
#include <unordered_map>

namespace Trelvane::TroubleShooter::Information {

using Wrapper::ApiException;
using Wrapper::Board;

namespace {

// Reads of one open stream, by its record index and base.
class StreamReader {
public:
  StreamReader(Board &board, uint64_t index, uint64_t base) : hidden_(board), index_(index), base_(base) {}
  uint32_t get(unsigned long id, bool detect = false) const {
    return static_cast<uint32_t>(hidden_.get_stream_property(index_, base_, id, detect));
  }

private:
  Board::Hidden hidden_;
  uint64_t index_;
  uint64_t base_;
};

DvInformation read_dv(const StreamReader &stream, bool detect) {
  DvInformation dv;
  dv.active_width = stream.get(ZEP_DV_SP_ACTIVE_WIDTH, detect);
  dv.active_height = stream.get(ZEP_DV_SP_ACTIVE_HEIGHT, detect);
  dv.refresh_rate = stream.get(ZEP_DV_SP_REFRESH_RATE, detect);
  dv.interlaced = stream.get(ZEP_DV_SP_INTERLACED, detect) != 0;
  dv.pixel_clock = stream.get(ZEP_DV_SP_PIXEL_CLOCK, detect);
  dv.color_space = stream.get(ZEP_DV_SP_CS, detect);
  dv.cable_bit_sampling = stream.get(ZEP_DV_SP_CABLE_BIT_SAMPLING, detect);
  return dv;
}

AsiInformation read_asi(const StreamReader &stream, bool detect) {
  AsiInformation asi;
  asi.bitrate = stream.get(ZEP_ASI_SP_BITRATE, detect);
  asi.packet_type = stream.get(ZEP_ASI_SP_PACKET_TYPE, detect);
  asi.buffer_size = stream.get(ZEP_ASI_SP_BUFFER_SIZE, detect);
  return asi;
}

SdiStartedInformation read_sdi(const StreamReader &stream) {
  SdiStartedInformation sdi;
  sdi.clock_system = stream.get(ZEP_SDI_SP_CLOCK_SYSTEM);
  sdi.video_standard = stream.get(ZEP_SDI_SP_VIDEO_STANDARD);
  sdi.interface = stream.get(ZEP_SDI_SP_INTERFACE);
  sdi.tx_genlock = stream.get(ZEP_SDI_SP_TX_GENLOCK) != 0;
  return sdi;
}

IpStartedInformation read_ip(Board &board, const StreamReader &stream, const StreamInfo &info) {
  IpStartedInformation ip;
  if (info.direction == RX) {
    // The connector values of inputs beyond those the board properties
    // name stay 0; the stream's own values are read as for any input.
    Wrapper::BoardComponents::RxConnector &rx = board.rx(info.channel_index);
    if (info.channel_index < Wrapper::BoardComponents::kRxIpConnectorsWithProperties && rx.has_ip()) {
      Wrapper::BoardComponents::RxIpConnector &connector = rx.ip();
      ip.udp_port = connector.udp_port();
      ip.sps_udp_port = connector.sps_udp_port();
      ip.ssrc = connector.ssrc();
      ip.audio_ssrc = connector.audio_ssrc();
      ip.audio_udp_port = connector.audio_udp_port();
      ip.sps_audio_udp_port = connector.sps_audio_udp_port();
      ip.anc_ssrc = connector.anc_ssrc();
      ip.anc_udp_port = connector.anc_udp_port();
      ip.sps_anc_udp_port = connector.sps_anc_udp_port();
    }
    ip.sps_video_delay = stream.get(ZEP_IP_BRD_SP_SPS_VIDEO_DELAY);
    ip.ip_src = stream.get(ZEP_IP_BRD_SP_IP_SRC);
    ip.audio_ip_dst = stream.get(ZEP_IP_BRD_SP_AUDIO_IP_DST);
    ip.audio_ip_src = stream.get(ZEP_IP_BRD_SP_AUDIO_IP_SRC);
    ip.anc_ip_dst = stream.get(ZEP_IP_BRD_SP_ANC_IP_DST);
    ip.anc_ip_src = stream.get(ZEP_IP_BRD_SP_ANC_IP_SRC);
    ip.filtering_mask = stream.get(ZEP_IP_BRD_SP_FILTERING_MASK);
    ip.filtering_mask_audio = stream.get(ZEP_IP_BRD_SP_FILTERING_MASK_AUDIO);
    ip.filtering_mask_anc = stream.get(ZEP_IP_BRD_SP_FILTERING_MASK_ANC);
    ip.audio_datagram_count = stream.get(ZEP_IP_BRD_SP_AUDIO_DATAGRAM_COUNT);
    ip.audio_pit_max = stream.get(ZEP_IP_BRD_SP_AUDIO_PIT_MAX);
    ip.anc_datagram_count = stream.get(ZEP_IP_BRD_SP_ANC_DATAGRAM_COUNT);
    ip.anc_pit_max = stream.get(ZEP_IP_BRD_SP_ANC_PIT_MAX);
    ip.pit_max = stream.get(ZEP_IP_BRD_SP_PIT_MAX);
    ip.datagram_count = stream.get(ZEP_IP_BRD_SP_DATAGRAM_COUNT);
    ip.sps_ip_src = stream.get(ZEP_IP_BRD_SP_SPS_IP_SRC);
    ip.sps_audio_ip_dst = stream.get(ZEP_IP_BRD_SP_SPS_AUDIO_IP_DST);
    ip.sps_audio_ip_src = stream.get(ZEP_IP_BRD_SP_SPS_AUDIO_IP_SRC);
    ip.sps_anc_ip_dst = stream.get(ZEP_IP_BRD_SP_SPS_ANC_IP_DST);
    ip.sps_anc_ip_src = stream.get(ZEP_IP_BRD_SP_SPS_ANC_IP_SRC);
    ip.sps_filtering_mask = stream.get(ZEP_IP_BRD_SP_SPS_FILTERING_MASK);
    ip.sps_filtering_mask_audio = stream.get(ZEP_IP_BRD_SP_SPS_FILTERING_MASK_AUDIO);
    ip.sps_filtering_mask_anc = stream.get(ZEP_IP_BRD_SP_SPS_FILTERING_MASK_ANC);
    ip.sps_audio_datagram_count = stream.get(ZEP_IP_BRD_SP_SPS_AUDIO_DATAGRAM_COUNT);
    ip.sps_audio_pit_max = stream.get(ZEP_IP_BRD_SP_SPS_AUDIO_PIT_MAX);
    ip.sps_anc_datagram_count = stream.get(ZEP_IP_BRD_SP_SPS_ANC_DATAGRAM_COUNT);
    ip.sps_anc_pit_max = stream.get(ZEP_IP_BRD_SP_SPS_ANC_PIT_MAX);
    ip.sps_pit_max = stream.get(ZEP_IP_BRD_SP_SPS_PIT_MAX);
    ip.sps_datagram_count = stream.get(ZEP_IP_BRD_SP_SPS_DATAGRAM_COUNT);
  } else {
    ip.tx_ssrc = stream.get(ZEP_IP_BRD_SP_SSRC);
    ip.tx_audio_ssrc = stream.get(ZEP_IP_BRD_SP_AUDIO_SSRC);
    ip.tx_anc_ssrc = stream.get(ZEP_IP_BRD_SP_ANC_SSRC);
    ip.mac_dst_lsw = stream.get(ZEP_IP_BRD_SP_MAC_DST_LSW);
    ip.mac_dst_msw = stream.get(ZEP_IP_BRD_SP_MAC_DST_MSW);
    ip.udp_port_dst = stream.get(ZEP_IP_BRD_SP_UDP_PORT_DST);
    ip.udp_port_src = stream.get(ZEP_IP_BRD_SP_UDP_PORT_SRC);
    ip.audio_udp_port_dst = stream.get(ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST);
    ip.audio_udp_port_src = stream.get(ZEP_IP_BRD_SP_AUDIO_UDP_PORT_SRC);
    ip.anc_udp_port_dst = stream.get(ZEP_IP_BRD_SP_ANC_UDP_PORT_DST);
    ip.anc_udp_port_src = stream.get(ZEP_IP_BRD_SP_ANC_UDP_PORT_SRC);
    ip.sps_mac_dst_lsw = stream.get(ZEP_IP_BRD_SP_SPS_MAC_DST_LSW);
    ip.sps_mac_dst_msw = stream.get(ZEP_IP_BRD_SP_SPS_MAC_DST_MSW);
    ip.sps_udp_port_dst = stream.get(ZEP_IP_BRD_SP_SPS_UDP_PORT_DST);
    ip.sps_udp_port_src = stream.get(ZEP_IP_BRD_SP_SPS_UDP_PORT_SRC);
    ip.sps_audio_udp_port_dst = stream.get(ZEP_IP_BRD_SP_SPS_AUDIO_UDP_PORT_DST);
    ip.sps_audio_udp_port_src = stream.get(ZEP_IP_BRD_SP_SPS_AUDIO_UDP_PORT_SRC);
    ip.sps_anc_udp_port_dst = stream.get(ZEP_IP_BRD_SP_SPS_ANC_UDP_PORT_DST);
    ip.sps_anc_udp_port_src = stream.get(ZEP_IP_BRD_SP_SPS_ANC_UDP_PORT_SRC);
    ip.traffic_shaping_mode = stream.get(ZEP_ST2110_20_SP_TRAFFIC_SHAPING_MODE);
    ip.tr_offset = stream.get(ZEP_ST2110_20_SP_TR_OFFSET);
    ip.audio_onboard_buffer_sample_filling = stream.get(ZEP_ST2110_30_SP_ONBOARDBUFFER_SAMPLE_FILLING);
  }
  ip.sps_enabled = stream.get(ZEP_IP_BRD_SP_SPS_ENABLED);
  ip.tos = stream.get(ZEP_IP_BRD_SP_TOS);
  ip.ttl = stream.get(ZEP_IP_BRD_SP_TTL);
  ip.anc_ttl = stream.get(ZEP_IP_BRD_SP_ANC_TTL);
  ip.audio_ttl = stream.get(ZEP_IP_BRD_SP_AUDIO_TTL);
  ip.ip_dst = stream.get(ZEP_IP_BRD_SP_IP_DST);
  ip.video_rtp_payload_type = stream.get(ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE);
  ip.audio_rtp_payload_type = stream.get(ZEP_IP_BRD_SP_AUDIO_RTP_PAYLOAD_TYPE);
  ip.anc_rtp_payload_type = stream.get(ZEP_IP_BRD_SP_ANC_RTP_PAYLOAD_TYPE);
  ip.sps_tos = stream.get(ZEP_IP_BRD_SP_SPS_TOS);
  ip.sps_ttl = stream.get(ZEP_IP_BRD_SP_SPS_TTL);
  ip.sps_anc_ttl = stream.get(ZEP_IP_BRD_SP_SPS_ANC_TTL);
  ip.sps_audio_ttl = stream.get(ZEP_IP_BRD_SP_SPS_AUDIO_TTL);
  ip.sps_ip_dst = stream.get(ZEP_IP_BRD_SP_SPS_IP_DST);
  ip.sps_video_rtp_payload_type = stream.get(ZEP_IP_BRD_SP_SPS_VIDEO_RTP_PAYLOAD_TYPE);
  ip.sps_audio_rtp_payload_type = stream.get(ZEP_IP_BRD_SP_SPS_AUDIO_RTP_PAYLOAD_TYPE);
  ip.sps_anc_rtp_payload_type = stream.get(ZEP_IP_BRD_SP_SPS_ANC_RTP_PAYLOAD_TYPE);
  ip.video_standard = stream.get(ZEP_ST2110_20_SP_VIDEO_STANDARD);
  ip.sampling = stream.get(ZEP_ST2110_20_SP_SAMPLING);
  ip.depth = stream.get(ZEP_ST2110_20_SP_DEPTH);
  ip.audio_format = stream.get(ZEP_ST2110_30_SP_FORMAT);
  ip.audio_sampling_rate = stream.get(ZEP_ST2110_30_SP_SAMPLING_RATE);
  ip.audio_nb_channels = stream.get(ZEP_ST2110_30_SP_NB_CHANNELS);
  ip.audio_packet_time = stream.get(ZEP_ST2110_30_SP_PACKET_TIME);
  return ip;
}

void fill_started(Board &board, const StreamReader &stream, StreamInfo &info) {
  info.started.emplace();
  StartedInformation &st = *info.started;
  const bool rx = info.direction == RX;
  st.slots_dropped = stream.get(ZEP_CORE_SP_SLOTS_DROPPED);
  if (rx) {
    st.slots_dropped_not_available = stream.get(ZEP_CORE_SP_SLOTS_DROPPED_NOT_AVAILABLE);
    st.slots_dropped_discarded = stream.get(ZEP_CORE_SP_SLOTS_DROPPED_DISCARDED);
    st.slots_dropped_bandwidth = stream.get(ZEP_CORE_SP_SLOTS_DROPPED_BANDWIDTH);
    st.slots_dropped_corrupted = stream.get(ZEP_CORE_SP_SLOTS_DROPPED_CORRUPTED_BUFFER);
    st.is_dropping = board.rx(info.channel_index).overrun();
  } else {
    st.is_dropping = board.tx(info.channel_index).underrun();
  }
  st.transfer_scheme = stream.get(ZEP_CORE_SP_TRANSFER_SCHEME);
  st.io_timeout = stream.get(ZEP_CORE_SP_IO_TIMEOUT);
  st.buffer_queue_depth = stream.get(ZEP_CORE_SP_BUFFERQUEUE_DEPTH);
  st.buffer_queue_filling = stream.get(ZEP_CORE_SP_BUFFERQUEUE_FILLING);
  if (!rx) {
    st.buffer_queue_preload = stream.get(ZEP_CORE_SP_BUFFERQUEUE_PRELOAD);
    st.onboard_buffer_depth = stream.get(ZEP_CORE_SP_ONBOARDBUFFER_DEPTH);
    st.onboard_buffer_filling = stream.get(ZEP_CORE_SP_ONBOARDBUFFER_FILLING);
  }
  st.buffer_packing = stream.get(ZEP_CORE_SP_BUFFER_PACKING);
  st.field_mode = stream.get(ZEP_CORE_SP_FIELD_MODE) != 0;
  st.field_merge = stream.get(ZEP_CORE_SP_FIELD_MERGE) != 0;
  st.line_padding = stream.get(ZEP_CORE_SP_LINE_PADDING);
  st.low_latency_mode = stream.get(ZEP_CORE_SP_LOWLATENCY_MODE);
}

void fill_rx_signal(Board &board, StreamInfo &info) {
  Wrapper::BoardComponents::RxConnector &rx = board.rx(info.channel_index);
  info.signal_present = rx.signal_present();
  if (info.signal_present && is_sdi_channel(info.channel_type, info.channel_mode) && rx.has_sdi()) {
    Wrapper::BoardComponents::RxSdiConnector &sdi = rx.sdi();
    SdiDetectedInformation detected;
    detected.clock_divisor = sdi.clock_divisor();
    detected.video_standard = sdi.video_standard();
    detected.interface = sdi.interface();
    info.detected = detected;
  }
}

void fill_rx_stream(Board &board, const StreamReader &stream, StreamInfo &info) {
  fill_started(board, stream, info);
  if (is_sdi_channel(info.channel_type, info.channel_mode)) {
    info.started->technology = read_sdi(stream);
  } else if (is_dv_channel(info.channel_type)) {
    DvInformation detected = read_dv(stream, true);
    info.detected = detected;
    info.started->technology = read_dv(stream, false);
  } else if (is_asi_channel(info.channel_type, info.channel_mode)) {
    AsiInformation detected = read_asi(stream, true);
    info.detected = detected;
    info.started->technology = read_asi(stream, false);
  } else if (is_ip_channel(info.channel_type, info.channel_mode)) {
    IpDetectedInformation detected;
    detected.video_standard = stream.get(ZEP_ST2110_20_SP_VIDEO_STANDARD, true);
    detected.sampling = stream.get(ZEP_ST2110_20_SP_SAMPLING, true);
    detected.depth = stream.get(ZEP_ST2110_20_SP_DEPTH, true);
    info.detected = detected;
    info.started->technology = read_ip(board, stream, info);
  }
}

void fill_tx_stream(Board &board, const StreamReader &stream, StreamInfo &info) {
  fill_started(board, stream, info);
  // A plain ASI output is ASI whatever its stream says; the SDI-or-ASI ones
  // take their mode from the stream's clock system.
  if (info.channel_type != ZEP_CHNTYPE_ASI) {
    try {
      info.channel_mode = stream.get(ZEP_SDI_SP_CLOCK_SYSTEM) > 1 ? ZEP_CHANNEL_MODE_ASI : ZEP_CHANNEL_MODE_SDI;
    } catch (const ApiException &) {
    }
  }
  if (is_sdi_channel(info.channel_type, info.channel_mode))
    info.started->technology = read_sdi(stream);
  else if (is_dv_channel(info.channel_type))
    info.started->technology = read_dv(stream, false);
  else if (is_asi_channel(info.channel_type, info.channel_mode))
    info.started->technology = read_asi(stream, false);
  else if (is_ip_channel(info.channel_type, info.channel_mode))
    info.started->technology = read_ip(board, stream, info);
}

} // namespace

bool is_sdi_channel(ZEP_CHANNELTYPE type, ZEP_CHANNEL_MODE mode) {
  if (mode != ZEP_CHANNEL_MODE_SDI)
    return false;
  switch (type) {
  case ZEP_CHNTYPE_HDSDI:
  case ZEP_CHNTYPE_3GSDI:
  case ZEP_CHNTYPE_12GSDI:
  case ZEP_CHNTYPE_3GSDI_ASI:
  case ZEP_CHNTYPE_12GSDI_ASI:
    return true;
  default:
    return false;
  }
}

bool is_dv_channel(ZEP_CHANNELTYPE type) {
  return type == ZEP_CHNTYPE_DVI || type == ZEP_CHNTYPE_HDMI_TMDS || type == ZEP_CHNTYPE_DISPLAYPORT;
}

bool is_asi_channel(ZEP_CHANNELTYPE type, ZEP_CHANNEL_MODE mode) {
  return mode == ZEP_CHANNEL_MODE_ASI &&
         (type == ZEP_CHNTYPE_ASI || type == ZEP_CHNTYPE_3GSDI_ASI || type == ZEP_CHNTYPE_12GSDI_ASI);
}

bool is_ip_channel(ZEP_CHANNELTYPE type, ZEP_CHANNEL_MODE) { return type == ZEP_CHNTYPE_IP_2110; }

std::vector<ZEP_STREAMTYPE> get_possible_stream_types(const std::pair<ChannelDirection, unsigned int> &key) {
  using Key = std::pair<ChannelDirection, unsigned int>;
  const std::unordered_map<Key, std::vector<ZEP_STREAMTYPE>, ConnectorHash> table = {
      {{RX, 0},
       {ZEP_ST_RX0, ZEP_ST_RX0_MODIFY_TX0_DEPRECATED, ZEP_ST_RX0_HW_PROCESS, ZEP_ST_COUPLED_RX01,
        ZEP_ST_COUPLED_RX0123, ZEP_ST_COUPLED_RX02, ZEP_ST_COUPLED_RX0246}},
      {{RX, 1}, {ZEP_ST_RX1, ZEP_ST_RX1_MODIFY_TX1_DEPRECATED, ZEP_ST_RX1_HW_PROCESS}},
      {{RX, 2}, {ZEP_ST_RX2, ZEP_ST_RX2_MODIFY_TX2_DEPRECATED, ZEP_ST_RX2_HW_PROCESS, ZEP_ST_COUPLED_RX23}},
      {{RX, 3}, {ZEP_ST_RX3, ZEP_ST_RX3_MODIFY_TX3_DEPRECATED, ZEP_ST_RX3_HW_PROCESS}},
      {{RX, 4}, {ZEP_ST_RX4, ZEP_ST_COUPLED_RX45, ZEP_ST_COUPLED_RX4567, ZEP_ST_COUPLED_RX46}},
      {{RX, 5}, {ZEP_ST_RX5}},
      {{RX, 6}, {ZEP_ST_RX6, ZEP_ST_COUPLED_RX67}},
      {{RX, 7}, {ZEP_ST_RX7}},
      {{RX, 8}, {ZEP_ST_RX8, ZEP_ST_COUPLED_RX89, ZEP_ST_COUPLED_RX891011, ZEP_ST_COUPLED_RX810}},
      {{RX, 9}, {ZEP_ST_RX9}},
      {{RX, 10}, {ZEP_ST_RX10, ZEP_ST_COUPLED_RX1011}},
      {{RX, 11}, {ZEP_ST_RX11}},
      {{TX, 0}, {ZEP_ST_TX0, ZEP_ST_COUPLED_TX01, ZEP_ST_COUPLED_TX0123, ZEP_ST_COUPLED_TX02, ZEP_ST_COUPLED_TX0246}},
      {{TX, 1}, {ZEP_ST_TX1}},
      {{TX, 2}, {ZEP_ST_TX2, ZEP_ST_COUPLED_TX23}},
      {{TX, 3}, {ZEP_ST_TX3}},
      {{TX, 4}, {ZEP_ST_TX4, ZEP_ST_COUPLED_TX45, ZEP_ST_COUPLED_TX4567, ZEP_ST_COUPLED_TX46}},
      {{TX, 5}, {ZEP_ST_TX5}},
      {{TX, 6}, {ZEP_ST_TX6, ZEP_ST_COUPLED_TX67}},
      {{TX, 7}, {ZEP_ST_TX7}},
      {{TX, 8}, {ZEP_ST_TX8, ZEP_ST_COUPLED_TX89, ZEP_ST_COUPLED_TX891011, ZEP_ST_COUPLED_TX810}},
      {{TX, 9}, {ZEP_ST_TX9}},
      {{TX, 10}, {ZEP_ST_TX10, ZEP_ST_COUPLED_TX1011}},
      {{TX, 11}, {ZEP_ST_TX11}},
  };
  auto row = table.find(key);
  return row == table.end() ? std::vector<ZEP_STREAMTYPE>() : row->second;
}

std::optional<StreamInfo> get_stream_information(Board &board, ChannelDirection direction, unsigned int index) {
  StreamInfo info;
  info.direction = direction;
  info.channel_index = index;
  try {
    if (direction == RX) {
      info.channel_type = board.rx(index).type();
      // Only the SDI-or-ASI connectors have a mode to read; a plain ASI
      // connector is always ASI (the library has no mode for it).
      if (info.channel_type == ZEP_CHNTYPE_3GSDI_ASI || info.channel_type == ZEP_CHNTYPE_12GSDI_ASI)
        info.channel_mode = board.rx(index).mode();
      else if (info.channel_type == ZEP_CHNTYPE_ASI)
        info.channel_mode = ZEP_CHANNEL_MODE_ASI;
      fill_rx_signal(board, info);
    } else {
      info.channel_type = board.tx(index).type();
      // A plain ASI output prints as ASI, as its input does.
      if (info.channel_type == ZEP_CHNTYPE_ASI)
        info.channel_mode = ZEP_CHANNEL_MODE_ASI;
    }
    Board::Hidden hidden(board);
    for (ZEP_STREAMTYPE type : get_possible_stream_types({direction, index})) {
      std::pair<uint64_t, uint64_t> found;
      try {
        found = hidden.get_stream_index_and_base(type);
      } catch (const ApiException &) {
        continue; // no stream of that type is open
      }
      Wrapper::StreamStateInfo state = hidden.get_stream_state(found.first, found.second);
      info.in_use = state.in_use;
      info.stream_state = state.state;
      info.processing_mode = static_cast<uint32_t>(state.processing_mode);
      info.stream_type = state.type;
      info.process_guid = static_cast<uint32_t>(state.process_guid);
      StreamReader stream(board, found.first, found.second);
      if (direction == RX)
        fill_rx_stream(board, stream, info);
      else
        fill_tx_stream(board, stream, info);
      break;
    }
  } catch (const ApiException &error) {
    report_api_error(error);
  }
  return info;
}

} // namespace Trelvane::TroubleShooter::Information
