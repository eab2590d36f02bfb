// Channels of a board: the connector's type and mode, the signal on an
// input, and the stream some process has open on the channel, found through
// the board's hidden services and read without opening it.

#include "helper.h"
#include "information.h"

#include "wrapper/board.h"
#include "wrapper/board_hidden.h"
#include "wrapper/error.h"

#include <unordered_map>

namespace Trelvane::TroubleShooter::Information {

using Wrapper::ApiException;
using Wrapper::Board;

namespace {

// One property of the open stream found at index and base: with detect, the
// value found on the incoming signal; without, the stream's own.
uint32_t stream_property(Board &board, uint64_t index, uint64_t base, unsigned long id, bool detect) {
  // The cast keeps the low 32 bits, the width of the record fields. An ApiException is not caught
  // here and reaches the caller.
  return static_cast<uint32_t>(Board::Hidden(board).get_stream_property(index, base, id, detect));
}

// Each field is a separate read, so the values of a changing signal may come from slightly
// different moments. The detect flag is handed on unchanged to every read, which keeps detected
// and configured values from mixing in one record.
DvInformation read_dv(Board &board, uint64_t index, uint64_t base, bool detect) {
  DvInformation dv;
  dv.active_width = stream_property(board, index, base, ZEP_DV_SP_ACTIVE_WIDTH, detect);
  dv.active_height = stream_property(board, index, base, ZEP_DV_SP_ACTIVE_HEIGHT, detect);
  dv.refresh_rate = stream_property(board, index, base, ZEP_DV_SP_REFRESH_RATE, detect);
  // Properties arrive as numbers; anything but 0 counts as interlaced.
  dv.interlaced = stream_property(board, index, base, ZEP_DV_SP_INTERLACED, detect) != 0;
  dv.pixel_clock = stream_property(board, index, base, ZEP_DV_SP_PIXEL_CLOCK, detect);
  dv.color_space = stream_property(board, index, base, ZEP_DV_SP_CS, detect);
  dv.cable_bit_sampling = stream_property(board, index, base, ZEP_DV_SP_CABLE_BIT_SAMPLING, detect);
  return dv;
}

AsiInformation read_asi(Board &board, uint64_t index, uint64_t base, bool detect) {
  AsiInformation asi;
  asi.bitrate = stream_property(board, index, base, ZEP_ASI_SP_BITRATE, detect);
  asi.packet_type = stream_property(board, index, base, ZEP_ASI_SP_PACKET_TYPE, detect);
  asi.buffer_size = stream_property(board, index, base, ZEP_ASI_SP_BUFFER_SIZE, detect);
  return asi;
}

// The step of the channel's class (SDI, DV, ASI, IP, tested in that order);
// a channel of none of them gets nothing more.
struct TechnologySteps {
  // Filled by position from a braced list, and all four have the same type, so swapped steps would
  // still compile. The pointer type also picks the right overload where a step name has several,
  // as fill_rx_sdi_channel_information does.
  ChannelStep *sdi, *dv, *asi, *ip;
};

// Decides from the type and mode in the record, so both have to be settled before the call. A
// ZEP_CHNTYPE_3GSDI_ASI channel goes to the SDI step in SDI mode and to the ASI step in ASI mode.
void by_technology(const TechnologySteps &steps, Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  if (is_sdi_channel(record.channel_type, record.channel_mode))
    steps.sdi(board, index, base, record);
  else if (is_dv_channel(record.channel_type))
    steps.dv(board, index, base, record);
  else if (is_asi_channel(record.channel_type, record.channel_mode))
    steps.asi(board, index, base, record);
  else if (is_ip_channel(record.channel_type, record.channel_mode))
    steps.ip(board, index, base, record);
}

} // namespace

// The combined SDI-or-ASI types appear both here and in is_asi_channel; the mode test is what
// keeps the two answers from being true together.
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

// Takes no mode: these types are recognised whatever channel_mode holds, including its SDI
// default.
bool is_dv_channel(ZEP_CHANNELTYPE type) {
  return type == ZEP_CHNTYPE_DVI || type == ZEP_CHNTYPE_HDMI_TMDS || type == ZEP_CHNTYPE_DISPLAYPORT;
}

// Even a plain ASI connector has to carry ASI mode to match. That is why get_stream_information
// sets the mode by hand for that type; with the default SDI mode the channel would belong to no
// technology.
bool is_asi_channel(ZEP_CHANNELTYPE type, ZEP_CHANNEL_MODE mode) {
  return mode == ZEP_CHANNEL_MODE_ASI &&
         (type == ZEP_CHNTYPE_ASI || type == ZEP_CHNTYPE_3GSDI_ASI || type == ZEP_CHNTYPE_12GSDI_ASI);
}

// The mode is ignored, so an IP channel matches although its record normally keeps the default SDI
// mode.
bool is_ip_channel(ZEP_CHANNELTYPE type, ZEP_CHANNEL_MODE) { return type == ZEP_CHNTYPE_IP_2110; }

// Gives the stream types to try for one channel, in the order in which they are tried. A coupled
// type is listed only under its lowest channel: ZEP_ST_COUPLED_RX01 stands under input 0 and not
// under input 1, so such a stream is found through channel 0 alone. A new coupled type should
// follow the same rule, or one stream would be reported on several channels.
std::vector<ZEP_STREAMTYPE> get_possible_stream_types(const std::pair<ChannelDirection, unsigned int> &key) {
  using Key = std::pair<ChannelDirection, unsigned int>;
  // The standard library has no hash for std::pair, hence ConnectorHash. The table is local to the
  // call, so the row has to be returned as a copy; a reference would dangle.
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
  // Channels beyond 11 have no row and get an empty list, which makes the caller's search loop end
  // without a stream.
  return row == table.end() ? std::vector<ZEP_STREAMTYPE>() : row->second;
}

// The overload that needs no open stream: it reads the connector alone. The caller must have set
// channel_index, channel_type and channel_mode. Without a signal, or on a channel that is not SDI,
// detected stays empty here; DV, ASI and IP inputs get theirs later from an open stream.
void fill_rx_channel_information(Board &board, StreamInfo &record) {
  Wrapper::BoardComponents::RxConnector &rx = board.rx(record.channel_index);
  record.signal_present = rx.signal_present();
  if (record.signal_present && is_sdi_channel(record.channel_type, record.channel_mode))
    fill_rx_sdi_channel_information(rx.sdi(), record);
}

// Assigning engages the optional and selects the SDI alternative in one step. The overload taking
// a board, index and base fills the started values instead.
void fill_rx_sdi_channel_information(Wrapper::BoardComponents::RxSdiConnector &connector, StreamInfo &record) {
  record.detected = get_sdi_board_detected_information(connector, record);
}

SdiDetectedInformation get_sdi_board_detected_information(Wrapper::BoardComponents::RxSdiConnector &connector,
                                                          const StreamInfo &) {
  SdiDetectedInformation detected;
  detected.clock_divisor = connector.clock_divisor();
  detected.video_standard = connector.video_standard();
  detected.interface = connector.interface();
  return detected;
}

// Throws std::bad_optional_access if nothing was detected and std::bad_variant_access if another
// technology was. The reference points into the record, so it must not outlive it or a new
// assignment to detected.
const SdiDetectedInformation &get_sdi_detected_information(const StreamInfo &record) {
  return std::get<SdiDetectedInformation>(record.detected.value());
}

// Reads what all technologies have in common. It has to run before any technology step, because
// those write through record.started without testing it.
void fill_started_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  // Starts from zeros and drops any earlier content. If a later read throws, started stays
  // engaged, with the fields read so far and zeros for the rest.
  record.started.emplace();
  StartedInformation &st = *record.started;
  // The false asks for the stream's own values, not those detected on the signal.
  auto get = [&](unsigned long id) { return stream_property(board, index, base, id, false); };
  const bool rx = record.direction == RX;
  st.slots_dropped = get(ZEP_CORE_SP_SLOTS_DROPPED);
  // The breakdown of dropped slots is asked for on inputs only. The dropping flag comes from the
  // connector rather than the stream: an input drops by overrun, an output by underrun.
  if (rx) {
    st.slots_dropped_not_available = get(ZEP_CORE_SP_SLOTS_DROPPED_NOT_AVAILABLE);
    st.slots_dropped_discarded = get(ZEP_CORE_SP_SLOTS_DROPPED_DISCARDED);
    st.slots_dropped_bandwidth = get(ZEP_CORE_SP_SLOTS_DROPPED_BANDWIDTH);
    st.slots_dropped_corrupted = get(ZEP_CORE_SP_SLOTS_DROPPED_CORRUPTED_BUFFER);
    st.is_dropping = board.rx(record.channel_index).overrun();
  } else {
    st.is_dropping = board.tx(record.channel_index).underrun();
  }
  st.transfer_scheme = get(ZEP_CORE_SP_TRANSFER_SCHEME);
  st.io_timeout = get(ZEP_CORE_SP_IO_TIMEOUT);
  st.buffer_queue_depth = get(ZEP_CORE_SP_BUFFERQUEUE_DEPTH);
  st.buffer_queue_filling = get(ZEP_CORE_SP_BUFFERQUEUE_FILLING);
  // Preload and onboard buffer values are read for outputs only; an input keeps 0 in all three.
  if (!rx) {
    st.buffer_queue_preload = get(ZEP_CORE_SP_BUFFERQUEUE_PRELOAD);
    st.onboard_buffer_depth = get(ZEP_CORE_SP_ONBOARDBUFFER_DEPTH);
    st.onboard_buffer_filling = get(ZEP_CORE_SP_ONBOARDBUFFER_FILLING);
  }
  st.buffer_packing = get(ZEP_CORE_SP_BUFFER_PACKING);
  st.field_mode = get(ZEP_CORE_SP_FIELD_MODE) != 0;
  st.field_merge = get(ZEP_CORE_SP_FIELD_MERGE) != 0;
  st.line_padding = get(ZEP_CORE_SP_LINE_PADDING);
  st.low_latency_mode = get(ZEP_CORE_SP_LOWLATENCY_MODE);
}

// The overload for an open stream, found at index and base. The common part comes first because it
// creates record.started, which the chosen technology step then completes.
void fill_rx_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  fill_started_channel_information(board, index, base, record);
  by_technology({fill_rx_sdi_channel_information, fill_rx_dv_channel_information, fill_rx_asi_channel_information,
                 fill_rx_ip_channel_information},
                board, index, base, record);
}

// Works as the input version does, but settles the mode in between: an output connector's mode is
// not read in get_stream_information, so only the open stream can tell SDI from ASI.
void fill_tx_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  fill_started_channel_information(board, index, base, record);
  // A plain ASI output is ASI whatever its stream says; the SDI-or-ASI ones
  // take their mode from the stream's clock system.
  if (record.channel_type != ZEP_CHNTYPE_ASI) {
    try {
      // A clock system of 0 or 1 gives SDI mode, 2 or more gives ASI. The property is tried on DV
      // and IP outputs too; an ApiException there is swallowed and leaves the mode as it was, and
      // a changed mode does no harm because those two tests ignore it.
      record.channel_mode = stream_property(board, index, base, ZEP_SDI_SP_CLOCK_SYSTEM, false) > 1
                                ? ZEP_CHANNEL_MODE_ASI
                                : ZEP_CHANNEL_MODE_SDI;
    } catch (const ApiException &) {
    }
  }
  // Must follow the mode decision. Otherwise a ZEP_CHNTYPE_12GSDI_ASI output sending ASI would
  // still carry the default SDI mode and be read as SDI.
  by_technology({fill_tx_sdi_channel_information, fill_tx_dv_channel_information, fill_tx_asi_channel_information,
                 fill_tx_ip_channel_information},
                board, index, base, record);
}

// Inputs: the stream's own values, and for DV, ASI and IP the values the
// stream detects on the incoming signal (an SDI input's come from its
// connector, whether or not a stream runs).
void fill_rx_sdi_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  // Leaves detected alone, so the connector values stored earlier survive. As in all these steps,
  // record.started must already be engaged: using -> on an empty optional is undefined behaviour.
  record.started->technology = get_sdi_started_information(board, index, base, record);
}

void fill_rx_dv_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  // Read before the started values: if it throws, the next line is skipped and technology keeps
  // its default SDI alternative.
  record.detected = get_dv_detected_information(board, index, base, record);
  record.started->technology = get_dv_started_information(board, index, base, record);
}

void fill_rx_asi_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  record.detected = get_asi_detected_information(board, index, base, record);
  record.started->technology = get_asi_started_information(board, index, base, record);
}

void fill_rx_ip_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  // An IP input has no detected values until a stream is open, since they are read through that
  // stream.
  record.detected = get_ip_detected_information(board, index, base, record);
  record.started->technology = get_ip_started_information(board, index, base, record);
}

// Outputs: the stream's own values only.
void fill_tx_sdi_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  // With no detected values on outputs, an empty detected is the normal state of an output record,
  // not a sign of failure.
  record.started->technology = get_sdi_started_information(board, index, base, record);
}

void fill_tx_dv_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  record.started->technology = get_dv_started_information(board, index, base, record);
}

void fill_tx_asi_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  record.started->technology = get_asi_started_information(board, index, base, record);
}

void fill_tx_ip_channel_information(Board &board, uint64_t index, uint64_t base, StreamInfo &record) {
  record.started->technology = get_ip_started_information(board, index, base, record);
}

// Differs from get_dv_started_information only in the detect argument; the same properties are
// read.
DvInformation get_dv_detected_information(Board &board, uint64_t index, uint64_t base, const StreamInfo &) {
  return read_dv(board, index, base, true);
}

AsiInformation get_asi_detected_information(Board &board, uint64_t index, uint64_t base, const StreamInfo &) {
  return read_asi(board, index, base, true);
}

// Asks for the same three properties that get_ip_started_information reads without detection, so
// the signal can be compared with the stream's settings field by field.
IpDetectedInformation get_ip_detected_information(Board &board, uint64_t index, uint64_t base,
                                                  const StreamInfo &) {
  IpDetectedInformation detected;
  detected.video_standard = stream_property(board, index, base, ZEP_ST2110_20_SP_VIDEO_STANDARD, true);
  detected.sampling = stream_property(board, index, base, ZEP_ST2110_20_SP_SAMPLING, true);
  detected.depth = stream_property(board, index, base, ZEP_ST2110_20_SP_DEPTH, true);
  return detected;
}

IpDetectedInformation get_ip_board_detected_information(void *, const StreamInfo &) { return {}; }

SdiStartedInformation get_sdi_started_information(Board &board, uint64_t index, uint64_t base,
                                                  const StreamInfo &) {
  auto get = [&](unsigned long id) { return stream_property(board, index, base, id, false); };
  SdiStartedInformation sdi;
  // The same property from which fill_tx_channel_information derives an output's mode; here the
  // number is kept as it is.
  sdi.clock_system = get(ZEP_SDI_SP_CLOCK_SYSTEM);
  sdi.video_standard = get(ZEP_SDI_SP_VIDEO_STANDARD);
  sdi.interface = get(ZEP_SDI_SP_INTERFACE);
  sdi.tx_genlock = get(ZEP_SDI_SP_TX_GENLOCK) != 0;
  return sdi;
}

DvInformation get_dv_started_information(Board &board, uint64_t index, uint64_t base, const StreamInfo &) {
  return read_dv(board, index, base, false);
}

AsiInformation get_asi_started_information(Board &board, uint64_t index, uint64_t base, const StreamInfo &) {
  return read_asi(board, index, base, false);
}

// Fills one flat record in three parts: input only, output only, then the values read for both.
// The result is built locally, so if any read throws nothing is returned and the caller's
// technology keeps its previous content.
IpStartedInformation get_ip_started_information(Board &board, uint64_t index, uint64_t base,
                                                const StreamInfo &record) {
  auto get = [&](unsigned long id) { return stream_property(board, index, base, id, false); };
  IpStartedInformation ip;
  if (record.direction == RX) {
    // The connector values of inputs beyond those the board properties
    // name stay 0; the stream's own values are read as for any input.
    Wrapper::BoardComponents::RxConnector &rx = board.rx(record.channel_index);
    // The bound keeps rx.ip() from being asked for channels without such properties. The nine
    // values inside come from the connector; everything else in this function is a stream
    // property.
    if (record.channel_index < Wrapper::BoardComponents::kRxIpConnectorsWithProperties) {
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
    ip.sps_video_delay = get(ZEP_IP_BRD_SP_SPS_VIDEO_DELAY);
    // On an input the video source address is read here, while the destination address is read for
    // both directions further down. For audio and ancillary data both addresses are read on inputs
    // only.
    ip.ip_src = get(ZEP_IP_BRD_SP_IP_SRC);
    ip.audio_ip_dst = get(ZEP_IP_BRD_SP_AUDIO_IP_DST);
    ip.audio_ip_src = get(ZEP_IP_BRD_SP_AUDIO_IP_SRC);
    ip.anc_ip_dst = get(ZEP_IP_BRD_SP_ANC_IP_DST);
    ip.anc_ip_src = get(ZEP_IP_BRD_SP_ANC_IP_SRC);
    ip.filtering_mask = get(ZEP_IP_BRD_SP_FILTERING_MASK);
    ip.filtering_mask_audio = get(ZEP_IP_BRD_SP_FILTERING_MASK_AUDIO);
    ip.filtering_mask_anc = get(ZEP_IP_BRD_SP_FILTERING_MASK_ANC);
    ip.audio_datagram_count = get(ZEP_IP_BRD_SP_AUDIO_DATAGRAM_COUNT);
    ip.audio_pit_max = get(ZEP_IP_BRD_SP_AUDIO_PIT_MAX);
    ip.anc_datagram_count = get(ZEP_IP_BRD_SP_ANC_DATAGRAM_COUNT);
    ip.anc_pit_max = get(ZEP_IP_BRD_SP_ANC_PIT_MAX);
    ip.pit_max = get(ZEP_IP_BRD_SP_PIT_MAX);
    ip.datagram_count = get(ZEP_IP_BRD_SP_DATAGRAM_COUNT);
    ip.sps_ip_src = get(ZEP_IP_BRD_SP_SPS_IP_SRC);
    ip.sps_audio_ip_dst = get(ZEP_IP_BRD_SP_SPS_AUDIO_IP_DST);
    ip.sps_audio_ip_src = get(ZEP_IP_BRD_SP_SPS_AUDIO_IP_SRC);
    ip.sps_anc_ip_dst = get(ZEP_IP_BRD_SP_SPS_ANC_IP_DST);
    ip.sps_anc_ip_src = get(ZEP_IP_BRD_SP_SPS_ANC_IP_SRC);
    ip.sps_filtering_mask = get(ZEP_IP_BRD_SP_SPS_FILTERING_MASK);
    ip.sps_filtering_mask_audio = get(ZEP_IP_BRD_SP_SPS_FILTERING_MASK_AUDIO);
    ip.sps_filtering_mask_anc = get(ZEP_IP_BRD_SP_SPS_FILTERING_MASK_ANC);
    ip.sps_audio_datagram_count = get(ZEP_IP_BRD_SP_SPS_AUDIO_DATAGRAM_COUNT);
    ip.sps_audio_pit_max = get(ZEP_IP_BRD_SP_SPS_AUDIO_PIT_MAX);
    ip.sps_anc_datagram_count = get(ZEP_IP_BRD_SP_SPS_ANC_DATAGRAM_COUNT);
    ip.sps_anc_pit_max = get(ZEP_IP_BRD_SP_SPS_ANC_PIT_MAX);
    ip.sps_pit_max = get(ZEP_IP_BRD_SP_SPS_PIT_MAX);
    ip.sps_datagram_count = get(ZEP_IP_BRD_SP_SPS_DATAGRAM_COUNT);
  } else {
    // An output's identifiers come from the stream and go into the tx_ fields; ssrc, audio_ssrc
    // and anc_ssrc hold an input's connector values and stay 0 here.
    ip.tx_ssrc = get(ZEP_IP_BRD_SP_SSRC);
    ip.tx_audio_ssrc = get(ZEP_IP_BRD_SP_AUDIO_SSRC);
    ip.tx_anc_ssrc = get(ZEP_IP_BRD_SP_ANC_SSRC);
    ip.mac_dst_lsw = get(ZEP_IP_BRD_SP_MAC_DST_LSW);
    ip.mac_dst_msw = get(ZEP_IP_BRD_SP_MAC_DST_MSW);
    ip.udp_port_dst = get(ZEP_IP_BRD_SP_UDP_PORT_DST);
    ip.udp_port_src = get(ZEP_IP_BRD_SP_UDP_PORT_SRC);
    ip.audio_udp_port_dst = get(ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST);
    ip.audio_udp_port_src = get(ZEP_IP_BRD_SP_AUDIO_UDP_PORT_SRC);
    ip.anc_udp_port_dst = get(ZEP_IP_BRD_SP_ANC_UDP_PORT_DST);
    ip.anc_udp_port_src = get(ZEP_IP_BRD_SP_ANC_UDP_PORT_SRC);
    ip.sps_mac_dst_lsw = get(ZEP_IP_BRD_SP_SPS_MAC_DST_LSW);
    ip.sps_mac_dst_msw = get(ZEP_IP_BRD_SP_SPS_MAC_DST_MSW);
    ip.sps_udp_port_dst = get(ZEP_IP_BRD_SP_SPS_UDP_PORT_DST);
    ip.sps_udp_port_src = get(ZEP_IP_BRD_SP_SPS_UDP_PORT_SRC);
    ip.sps_audio_udp_port_dst = get(ZEP_IP_BRD_SP_SPS_AUDIO_UDP_PORT_DST);
    ip.sps_audio_udp_port_src = get(ZEP_IP_BRD_SP_SPS_AUDIO_UDP_PORT_SRC);
    ip.sps_anc_udp_port_dst = get(ZEP_IP_BRD_SP_SPS_ANC_UDP_PORT_DST);
    ip.sps_anc_udp_port_src = get(ZEP_IP_BRD_SP_SPS_ANC_UDP_PORT_SRC);
    ip.traffic_shaping_mode = get(ZEP_ST2110_20_SP_TRAFFIC_SHAPING_MODE);
    ip.tr_offset = get(ZEP_ST2110_20_SP_TR_OFFSET);
    ip.audio_onboard_buffer_sample_filling = get(ZEP_ST2110_30_SP_ONBOARDBUFFER_SAMPLE_FILLING);
  }
  // From here on the values are read for either direction, so a property that exists for only one
  // of them does not belong in this part.
  ip.sps_enabled = get(ZEP_IP_BRD_SP_SPS_ENABLED);
  ip.tos = get(ZEP_IP_BRD_SP_TOS);
  ip.ttl = get(ZEP_IP_BRD_SP_TTL);
  ip.anc_ttl = get(ZEP_IP_BRD_SP_ANC_TTL);
  ip.audio_ttl = get(ZEP_IP_BRD_SP_AUDIO_TTL);
  ip.ip_dst = get(ZEP_IP_BRD_SP_IP_DST);
  ip.video_rtp_payload_type = get(ZEP_IP_BRD_SP_VIDEO_RTP_PAYLOAD_TYPE);
  ip.audio_rtp_payload_type = get(ZEP_IP_BRD_SP_AUDIO_RTP_PAYLOAD_TYPE);
  ip.anc_rtp_payload_type = get(ZEP_IP_BRD_SP_ANC_RTP_PAYLOAD_TYPE);
  ip.sps_tos = get(ZEP_IP_BRD_SP_SPS_TOS);
  ip.sps_ttl = get(ZEP_IP_BRD_SP_SPS_TTL);
  ip.sps_anc_ttl = get(ZEP_IP_BRD_SP_SPS_ANC_TTL);
  ip.sps_audio_ttl = get(ZEP_IP_BRD_SP_SPS_AUDIO_TTL);
  ip.sps_ip_dst = get(ZEP_IP_BRD_SP_SPS_IP_DST);
  ip.sps_video_rtp_payload_type = get(ZEP_IP_BRD_SP_SPS_VIDEO_RTP_PAYLOAD_TYPE);
  ip.sps_audio_rtp_payload_type = get(ZEP_IP_BRD_SP_SPS_AUDIO_RTP_PAYLOAD_TYPE);
  ip.sps_anc_rtp_payload_type = get(ZEP_IP_BRD_SP_SPS_ANC_RTP_PAYLOAD_TYPE);
  // The stream's own format, read without detection; an input's detected format is kept apart in
  // record.detected.
  ip.video_standard = get(ZEP_ST2110_20_SP_VIDEO_STANDARD);
  ip.sampling = get(ZEP_ST2110_20_SP_SAMPLING);
  ip.depth = get(ZEP_ST2110_20_SP_DEPTH);
  ip.audio_format = get(ZEP_ST2110_30_SP_FORMAT);
  ip.audio_sampling_rate = get(ZEP_ST2110_30_SP_SAMPLING_RATE);
  ip.audio_nb_channels = get(ZEP_ST2110_30_SP_NB_CHANNELS);
  ip.audio_packet_time = get(ZEP_ST2110_30_SP_PACKET_TIME);
  return ip;
}

// Builds the record of one channel: connector first, then the first open stream that uses it. The
// optional is always engaged, even after an ApiException, in which case the record holds what was
// read up to that point. Other exceptions pass through to the caller.
std::optional<StreamInfo> get_stream_information(Board &board, ChannelDirection direction, unsigned int index) {
  StreamInfo info;
  info.direction = direction;
  info.channel_index = index;
  try {
    if (direction == RX) {
      // The type comes first, because the mode, the detection and the technology step are all
      // chosen from it.
      info.channel_type = board.rx(index).type();
      // Only the SDI-or-ASI connectors have a mode to read; a plain ASI
      // connector is always ASI (the library has no mode for it).
      if (info.channel_type == ZEP_CHNTYPE_3GSDI_ASI || info.channel_type == ZEP_CHNTYPE_12GSDI_ASI)
        info.channel_mode = board.rx(index).mode();
      else if (info.channel_type == ZEP_CHNTYPE_ASI)
        info.channel_mode = ZEP_CHANNEL_MODE_ASI;
      // Done before the search for a stream, so an input with a signal is described even when no
      // process has it open.
      fill_rx_channel_information(board, info);
    } else {
      // An SDI-or-ASI output keeps the default SDI mode here; the mode is corrected only if an
      // open stream is found below.
      info.channel_type = board.tx(index).type();
      // A plain ASI output prints as ASI, as its input does.
      if (info.channel_type == ZEP_CHNTYPE_ASI)
        info.channel_mode = ZEP_CHANNEL_MODE_ASI;
    }
    Board::Hidden hidden(board);
    // Candidates are tried in table order. If ZEP_ST_COUPLED_RX01 is open on input 0, the three
    // types before it fail and the fourth is taken.
    for (ZEP_STREAMTYPE type : get_possible_stream_types({direction, index})) {
      std::pair<uint64_t, uint64_t> found;
      try {
        // This call has its own try so that its ApiException means "not open, try the next type".
        // A failure in any later step goes to the outer handler and ends the search instead.
        found = hidden.get_stream_index_and_base(type);
      } catch (const ApiException &) {
        continue; // no stream of that type is open
      }
      Wrapper::StreamStateInfo state = hidden.get_stream_state(found.first, found.second);
      // The state is stored before the detailed reads, so it remains in the record even if one of
      // those throws.
      info.in_use = state.in_use;
      info.stream_state = state.state;
      info.processing_mode = static_cast<uint32_t>(state.processing_mode);
      info.stream_type = state.type;
      // Only the low 32 bits are kept, the width of the record's field.
      info.process_guid = static_cast<uint32_t>(state.process_guid);
      // The index and base arguments select the overloads for an open stream, not the connector
      // one called above.
      if (direction == RX)
        fill_rx_channel_information(board, found.first, found.second, info);
      else
        fill_tx_channel_information(board, found.first, found.second, info);
      // A channel reports at most one stream, so the remaining candidates are not tried.
      break;
    }
  } catch (const ApiException &error) {
    // The error is reported rather than passed on, so one failing channel does not stop the caller
    // from reading the next.
    report_api_error(error);
  }
  return info;
}

} // namespace Trelvane::TroubleShooter::Information
