// The "info" report: the run of the command and the text of every block.

#include "information.h"

#include "wrapper/to_string.h"

#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace Trelvane::TroubleShooter::Information {

namespace {

// The symbolic name of a value held in 32 bits; values the enumeration does
// not name are passed on as they are.
template <typename E> std::string name_of(uint32_t raw) {
  // The copy below takes sizeof value bytes out of raw, which has four; a wider enumeration would
  // read past it, so the build stops here instead.
  static_assert(sizeof(E) == sizeof(uint32_t), "public enumerations are 32 bits wide");
  E value;
  // Copies the bits instead of casting, because casting a number outside the range of an
  // enumeration without a fixed underlying type is undefined behaviour.
  std::memcpy(&value, &raw, sizeof value);
  return Wrapper::to_string(value);
}

// For fields already held as their enumeration; name_of serves those kept as raw 32-bit numbers.
template <typename E> std::string name_of_enum(E value) { return Wrapper::to_string(value); }

std::string hex8(uint32_t value) {
  std::ostringstream text;
  // The width applies only to the next item written, so it must stand after the prefix and before
  // the value. 0x1A2B becomes 0x00001A2B.
  text << "0x" << std::uppercase << std::hex << std::setw(8) << std::setfill('0') << value;
  return text.str();
}

// Prints a 48-bit MAC address as 12 upper-case digits with no prefix or separators: 0x1A2B3C
// becomes 0000001A2B3C.
std::string hex12(uint64_t value) {
  std::ostringstream text;
  text << std::uppercase << std::hex << std::setw(12) << std::setfill('0') << value;
  return text.str();
}

// Decimal, not hexadecimal: 1234 becomes 000000001234. The largest 32-bit value has 10 digits, so
// the width of 12 is never exceeded.
std::string zero12(uint32_t value) {
  std::ostringstream text;
  text << std::setw(12) << std::setfill('0') << value;
  return text.str();
}

// The most significant byte comes first, so the value must be in host order: 0xFFFFFF00 gives
// 255.255.255.0.
std::string dotted(uint32_t address) {
  return std::to_string((address >> 24) & 0xFF) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// Board blocks write flags as words, while stream texts write them as digits through the function
// below.
const char *word(bool value) { return value ? "true" : "false"; }
const char *digit(bool value) { return value ? "1" : "0"; }

std::string dll_text(const DllInfo &dll) {
  if (dll.found)
    return dll.version + " (found in " + dll.directory + ")";
  return dll.version + " (not found)";
}

// Flushes at every line, so report lines already written come out before a later failure message
// on standard error.
void line(const std::string &text) { std::cout << text << std::endl; }

void display_keyer(std::size_t position, const KeyerInfo &keyer) {
  line("\tKeyer " + std::to_string(position) + ":");
  line(std::string("\t\t") + (keyer.enabled ? "Enabled" : "Disabled"));
  // The collector reads no settings of a disabled keyer, so there is nothing meaningful to print
  // after this point.
  if (!keyer.enabled)
    return;
  line("\t\tInput A: " + name_of_enum(keyer.input_a));
  line("\t\tInput B: " + name_of_enum(keyer.input_b));
  line("\t\tInput K: " + name_of_enum(keyer.input_k));
  // This may be kUnreadableKeyerOutput, stored by the collector when the output could not be read;
  // Rx black is then false as well.
  line("\t\tVideo output: " + name_of_enum(keyer.video_output));
  line("\t\tBlending type: " + name_of_enum(keyer.blending_type));
  line("\t\tAlpha blend factor: " + std::to_string(keyer.alpha_blend_factor));
  line("\t\tAlpha clip: [" + std::to_string(keyer.alpha_clip_min) + ", " + std::to_string(keyer.alpha_clip_max) +
       "]");
  line("\t\tLuma clip: [" + std::to_string(keyer.luma_clip_min) + ", " + std::to_string(keyer.luma_clip_max) + "]");
  line("\t\tChroma clip: [" + std::to_string(keyer.chroma_clip_min) + ", " + std::to_string(keyer.chroma_clip_max) +
       "]");
  line(std::string("\t\tInvert key: ") + word(keyer.key_inverted));
  line(std::string("\t\tKey compressor: ") + word(keyer.k_compressor_enabled));
  line(std::string("\t\tRx black: ") + word(keyer.rx_black));
}

void display_port(std::size_t position, const EthernetPortInformation &port) {
  std::ostringstream number;
  // Port positions are printed in hexadecimal, so the port at position 10 is shown as A. Keyer
  // positions are decimal.
  number << std::uppercase << std::hex << position;
  line("\tEthernet port " + number.str() + ":");
  line("\t\tFactory MAC address: " + hex12(port.factory_mac_address));
  // The custom address is optional, and its line is left out altogether when there is none.
  if (port.custom_mac_address)
    line("\t\tCustom MAC address: " + hex12(*port.custom_mac_address));
  line("\t\tIP address: " + dotted(port.ip_address));
  line("\t\tSubnet mask: " + dotted(port.subnet_mask));
  line("\t\tGateway: " + dotted(port.gateway));
  line("\t\tPacket count: " + std::to_string(port.packet_count));
  line("\t\tPacket error count: " + std::to_string(port.packet_error_count));
  line(std::string("\t\tCage connected: ") + word(port.sfp_cage_connected != 0));
  line("\t\tTotal bitrate (bps): " + std::to_string(port.total_bitrate));
}

// Shared by the detected and the started DV texts, which keep their values in the same record
// type; p is the indent put before each line.
void dv_lines(std::ostringstream &text, const DvInformation &dv, const std::string &p) {
  text << p << dv.active_width << "x" << dv.active_height << (dv.interlaced ? "i" : "p") << dv.refresh_rate << "hz\n";
  // The clock is divided by 1000 to give MHz, so the record holds kHz. The division is done in
  // double to keep the fraction: 148500 prints as 148.5Mhz, where integer division would print
  // 148.
  text << p << static_cast<double>(dv.pixel_clock) / 1000.0 << "Mhz\n";
  text << p << name_of<ZEP_DV_CS>(dv.color_space) << "\n";
  text << p << name_of<ZEP_DV_SAMPLING>(dv.cable_bit_sampling) << "\n";
}

// Both conditions are needed: a start record may exist while the state says otherwise. The started
// texts rely on this test before they dereference the record.
bool is_started(const StreamInfo &stream) { return stream.started && stream.stream_state == kStreamStarted; }

// The technology record of a started stream when it is of type T, else null.
template <typename T> const T *started_as(const StreamInfo &s) {
  // get_if on a pointer returns null for another alternative instead of throwing. The result
  // points into s, so it must not outlive that record.
  return is_started(s) ? std::get_if<T>(&s.started->technology) : nullptr;
}

} // namespace

void display(const SystemInfo &info) {
  line("");
  line("System:");
  line("\tOS: " + info.operating_system);
  line("");
  line("SDK:");
  line("\tAPI:");
  line("\t\tZephrinHD: " + dll_text(info.core_library));
  line("\t\tZephrinHD_Audio: " + dll_text(info.audio_library));
  line("\t\tZephrinHD_Vbi: " + dll_text(info.vbi_library));
  line("\t\tZephrinHD_VbiData: " + dll_text(info.vbidata_library));
  line("\tDriver:");
  line("\t\tKAVRA-QuarlA: " + info.kavra_quarla_driver_version);
  line("\t\tZENTO-BrennA: " + info.zento_brenna_driver_version);
  line("\t\tKAVRA-GWY: " + info.kavra_gwy_driver_version);
}

void display_number_of_devices(unsigned int boards, unsigned int gateways) {
  line("Detected " + std::to_string(boards + gateways) + " devices (" + std::to_string(boards) + " boards, " +
       std::to_string(gateways) + " gateways):");
}

void display(const BoardInformation &b) {
  // The leading number counts from 1 and is the one run accepts as a device index, while the board
  // ID below counts from 0: board 0 is listed as 1.
  line(std::to_string(b.id + 1) + ". " + b.name);
  line("\tBoard ID: " + std::to_string(b.id));
  line("\tReference count: " + std::to_string(b.reference_count));
  line("\tSerial number: 0x" + b.serial_number);
  line("\tPCIe: " + name_of_enum(b.pcie.bus_type) + ", " + std::to_string(b.pcie.lanes) + " lanes");
  line("\tFirmware version: " + hex8(b.firmware_version));
  line("\tFirmware requested version: " + hex8(b.firmware_requested_version));
  line("\tTemperature: " + std::to_string(b.temperature));
  if (b.genlock) {
    const GenlockInformation &g = *b.genlock;
    // The reference is tested first, so without one the line says "no ref" whatever the locked
    // flag holds.
    const char *state = !g.reference_present ? "no ref" : g.locked ? "locked" : "unlocked";
    line("\tGenlock: " + name_of_enum(g.source) + ", " + name_of_enum(g.video_standard) + ", " + state);
  }
  for (std::size_t k = 0; k < b.keyers.size(); ++k)
    display_keyer(k, b.keyers[k]);
  if (b.ip) {
    line("\tIP:");
    line(std::string("\t\tST2110 support: ") + word(b.ip->has_ip2110 != 0));
  }
  for (std::size_t k = 0; k < b.ethernet_ports.size(); ++k)
    display_port(k, b.ethernet_ports[k]);
  if (!b.rx_streams.empty()) {
    line("\tRXs:");
    for (const StreamInfo &s : b.rx_streams) {
      // Uses the record's own channel number, not the loop position: if channel 0 gave no record,
      // the first entry can be RX1.
      line("\t\tRX" + std::to_string(s.channel_index) + ":");
      display(s, "\t\t\t");
    }
  }
  if (!b.tx_streams.empty()) {
    line("\tTXs:");
    for (const StreamInfo &s : b.tx_streams) {
      line("\t\tTX" + std::to_string(s.channel_index) + ":");
      display(s, "\t\t\t");
    }
  }
  line("");
}

void display(const GatewayInformation &g, unsigned int number_of_boards) {
  // Gateways continue the numbering after the boards: with 2 boards, gateway 0 is listed as 3, the
  // number run maps back to it.
  line(std::to_string(g.id + number_of_boards + 1) + ". " + g.name);
  line("\tBoard ID: " + std::to_string(g.id));
  line("\tReference count: " + std::to_string(g.reference_count));
  line("\tSerial number: 0x" + g.serial_number);
  line("\tFirmware version: " + hex8(g.firmware_version));
  line("\tFirmware requested version: " + hex8(g.firmware_requested_version));
  line("\tTemperature: " + std::to_string(g.temperature));
}

void display(const StreamInfo &s, const std::string &p) {
  // These four answers steer the whole function: which detected text is used, and whether the
  // started part is printed at all.
  const bool sdi = is_sdi_channel(s.channel_type, s.channel_mode);
  const bool dv = is_dv_channel(s.channel_type);
  const bool asi = is_asi_channel(s.channel_type, s.channel_mode);
  const bool ip = is_ip_channel(s.channel_type, s.channel_mode);
  // The block is built in memory and written in one go at the end, so an exception from one of the
  // texts leaves no half-printed stream on standard output.
  std::ostringstream text;
  // Detection belongs to inputs. An SDI or DV output adds nothing here and goes straight to its
  // started part.
  if (s.direction != RX) {
    if (asi)
      text << p << "TX Asi stream detected : not implemented yet\n";
    else if (ip)
      text << p << "TX IP stream detected : not implemented yet\n";
  } else if (s.signal_present && !asi) {
    text << p << "detected:\n";
    const std::string deeper = p + "\t";
    if (sdi)
      text << sdi_detected_channel_to_string(s, deeper);
    else if (dv)
      text << dv_detected_channel_to_string(s, deeper);
    else if (ip)
      text << ip_detected_channel_to_string(s, deeper);
  } else if (s.signal_present) {
    text << p << "RX Asi stream detected : not implemented yet\n";
  } else if (asi) {
    text << p << "RX Asi input detected : not implemented yet but no signal detected\n";
  } else {
    text << p << "No signal detected\n";
  }
  // ASI channels, and channels of no known technology, have no started part and end with the blank
  // line below.
  if (sdi || dv || ip) {
    if (s.in_use) {
      const std::string deeper = p + "\t";
      // in_use decides only on the heading. The texts called from here check is_started themselves
      // and return an empty string when it is false.
      text << p << "started:\n" << started_channel_to_string(s, deeper);
      // The outer condition guarantees that one of the three holds, so the last branch can only be
      // IP.
      if (sdi)
        text << sdi_started_channel_to_string(s, deeper);
      else if (dv)
        text << dv_started_channel_to_string(s, deeper);
      else
        text << ip_started_channel_to_string(s, deeper);
    } else {
      text << p << "No stream started\n";
    }
  }
  text << "\n";
  std::cout << text.str() << std::flush;
}

// The technology texts print only the alternative that belongs to their
// technology; a record whose alternative does not match prints nothing.
std::string sdi_detected_channel_to_string(const StreamInfo &s, const std::string &p) {
  // The optional must be tested before it is dereferenced. Together the two tests meet the
  // precondition of get_sdi_detected_information, which would throw on an empty record or another
  // alternative.
  if (!s.detected || !std::holds_alternative<SdiDetectedInformation>(*s.detected))
    return {};
  const SdiDetectedInformation &d = get_sdi_detected_information(s);
  std::ostringstream text;
  text << p << name_of_enum(d.video_standard) << "\n";
  text << p << name_of_enum(d.interface) << "\n";
  text << p << name_of_enum(d.clock_divisor) << "\n";
  return text.str();
}

std::string dv_detected_channel_to_string(const StreamInfo &s, const std::string &p) {
  // get_if needs the address of the variant inside the optional, and dereferencing an empty
  // optional is undefined, hence the test before it.
  const auto *d = s.detected ? std::get_if<DvInformation>(&*s.detected) : nullptr;
  if (!d)
    return {};
  std::ostringstream text;
  dv_lines(text, *d, p);
  return text.str();
}

std::string ip_detected_channel_to_string(const StreamInfo &s, const std::string &p) {
  const auto *d = s.detected ? std::get_if<IpDetectedInformation>(&*s.detected) : nullptr;
  if (!d)
    return {};
  std::ostringstream text;
  // The label is the symbolic name of the stream property itself, so the detected text and the
  // started IP text use the same wording for the same value.
  text << p << name_of_enum(ZEP_ST2110_20_SP_VIDEO_STANDARD) << ": "
       << name_of<ZEP_ST2110_20_VIDEO_STANDARD>(d->video_standard) << "\n";
  text << p << name_of_enum(ZEP_ST2110_20_SP_SAMPLING) << ": " << name_of<ZEP_ST2110_20_SAMPLING>(d->sampling)
       << "\n";
  text << p << name_of_enum(ZEP_ST2110_20_SP_DEPTH) << ": " << name_of<ZEP_ST2110_20_DEPTH>(d->depth) << "\n";
  return text.str();
}

std::string started_channel_to_string(const StreamInfo &s, const std::string &p) {
  // Keeps the dereference of s.started below valid, and leaves the text empty for a stream that is
  // open but not started.
  if (!is_started(s))
    return {};
  const StartedInformation &st = *s.started;
  const bool rx = s.direction == RX;
  const bool tx = s.direction == TX;
  std::ostringstream text;
  text << p << "stream type: " << name_of_enum(s.stream_type) << "\n";
  text << p << "drops: " << st.slots_dropped << "\n";
  // The breakdown of drops by cause is printed for inputs only, one tab deeper because it details
  // the total just above.
  if (rx) {
    text << p << "\tunavailable: " << st.slots_dropped_not_available << "\n";
    text << p << "\tdiscarded: " << st.slots_dropped_discarded << "\n";
    text << p << "\tbandwidth: " << st.slots_dropped_bandwidth << "\n";
    text << p << "\tcorrupted: " << st.slots_dropped_corrupted << "\n";
  }
  text << p << "is dropping?: " << digit(st.is_dropping) << "\n";
  text << p << "transfer scheme: " << name_of<ZEP_TRANSFERSCHEME>(st.transfer_scheme) << "\n";
  text << p << "slot timeout: " << st.io_timeout << "\n";
  text << p << "buffer queue depth: " << st.buffer_queue_depth << "\n";
  text << p << "buffer queue filling: " << st.buffer_queue_filling << "\n";
  // Preload and on-board queue figures are printed for outputs only.
  if (tx) {
    text << p << "buffer queue preload: " << st.buffer_queue_preload << "\n";
    text << p << "on board buffer queue depth: " << st.onboard_buffer_depth << "\n";
    text << p << "on board buffer queue filling: " << st.onboard_buffer_filling << "\n";
  }
  text << p << "buffer packing: " << name_of<ZEP_BUFFERPACKING>(st.buffer_packing) << "\n";
  text << p << "field mode?: " << digit(st.field_mode) << "\n";
  text << p << "field merge?: " << digit(st.field_merge) << "\n";
  text << p << "line padding: " << st.line_padding << "\n";
  text << p << "low latency mode: " << name_of<ZEP_LOWLATENCY_MODE>(st.low_latency_mode) << "\n";
  return text.str();
}

std::string sdi_started_channel_to_string(const StreamInfo &s, const std::string &p) {
  const auto *t = started_as<SdiStartedInformation>(s);
  if (!t)
    return {};
  std::ostringstream text;
  // processing_mode is a raw number whose meaning depends on the technology: here it is named
  // through the SDI enumeration, in the DV text through the DV one.
  text << p << name_of<ZEP_SDI_STREAMPROCMODE>(s.processing_mode) << "\n";
  text << p << name_of<ZEP_VIDEOSTANDARD>(t->video_standard) << "\n";
  text << p << name_of<ZEP_INTERFACE>(t->interface) << "\n";
  text << p << name_of<ZEP_CLOCKDIVISOR>(t->clock_system) << "\n";
  // Genlocking is a property of the output side, so an input gets no such line.
  if (s.direction == TX)
    text << p << "genlocked?: " << digit(t->tx_genlock) << "\n";
  return text.str();
}

std::string dv_started_channel_to_string(const StreamInfo &s, const std::string &p) {
  // Looks at the started technology, not at s.detected: both can hold a DvInformation, and the
  // values of the running stream may differ from those on the incoming signal.
  const auto *t = started_as<DvInformation>(s);
  if (!t)
    return {};
  std::ostringstream text;
  text << p << name_of<ZEP_DV_STREAMPROCMODE>(s.processing_mode) << "\n";
  dv_lines(text, *t, p);
  return text.str();
}

std::string ip_started_channel_to_string(const StreamInfo &s, const std::string &p) {
  const auto *t = started_as<IpStartedInformation>(s);
  if (!t)
    return {};
  const IpStartedInformation &i = *t;
  std::ostringstream text;
  // These helpers append to text by reference. number and address both end in value, so the indent
  // and line layout of an entry are set in one place.
  auto heading = [&](const char *h) { text << p << h << "\n"; };
  auto value = [&](const std::string &label, const std::string &v) { text << p << "\t" << label << v << "\n"; };
  auto number = [&](const char *label, uint32_t v) { value(label, std::to_string(v)); };
  auto address = [&](const char *label, uint32_t v) { value(label, dotted(v)); };
  heading("IP stream");
  heading("BP ST2110: ");
  // SSRCs go through zero12 and appear as padded decimal numbers, unlike ports and counts, which
  // number prints unpadded.
  value("BP SSRC: ", zero12(i.ssrc));
  number("BP UDP port: ", i.udp_port);
  number("BP SPS UDP port: ", i.sps_udp_port);
  value("BP Audio SSRC: ", zero12(i.audio_ssrc));
  number("BP Audio UDP port: ", i.audio_udp_port);
  number("BP Audio SPS UDP port: ", i.sps_audio_udp_port);
  value("BP ANC SSRC: ", zero12(i.anc_ssrc));
  number("BP ANC UDP port: ", i.anc_udp_port);
  number("BP ANC SPS UDP port: ", i.sps_anc_udp_port);
  heading("SP ST2110: ");
  heading("main: ");
  number("SP TOS: ", i.tos);
  number("SP TTL: ", i.ttl);
  number("SP AUDIO TTL: ", i.audio_ttl);
  number("SP ANC TTL: ", i.anc_ttl);
  // Addresses are held as 32-bit numbers and must go through address; number would print them as a
  // single decimal value.
  address("SP IP dst: ", i.ip_dst);
  address("SP IP src: ", i.ip_src);
  address("SP Audio IP dst: ", i.audio_ip_dst);
  address("SP Audio IP src: ", i.audio_ip_src);
  address("SP ANC IP dst: ", i.anc_ip_dst);
  address("SP ANC IP src: ", i.anc_ip_src);
  number("SP filtering mask: ", i.filtering_mask);
  number("SP filtering mask audio: ", i.filtering_mask_audio);
  number("SP filtering mask ANC: ", i.filtering_mask_anc);
  number("SP video rtp payload type: ", i.video_rtp_payload_type);
  number("SP audio rtp payload type: ", i.audio_rtp_payload_type);
  number("SP ANC rtp payload type: ", i.anc_rtp_payload_type);
  number("SP datagram count: ", i.datagram_count);
  number("SP audio datagram count: ", i.audio_datagram_count);
  number("SP ANC datagram count: ", i.anc_datagram_count);
  number("SP pit max: ", i.pit_max);
  number("SP audio pit max: ", i.audio_pit_max);
  number("SP ANC pit max: ", i.anc_pit_max);
  number("SP udp port src: ", i.udp_port_src);
  number("SP audio udp port src: ", i.audio_udp_port_src);
  number("SP ANC udp port src: ", i.anc_udp_port_src);
  // Repeats most of the main entries from the sps_ fields. Labels and fields are paired by hand,
  // so a new entry needs its counterpart checked in both groups.
  heading("sps: ");
  number("SP sps enabled?: ", i.sps_enabled);
  number("SP sps delay between main and sps: ", i.sps_video_delay);
  number("SP sps TOS: ", i.sps_tos);
  number("SP sps TTL: ", i.sps_ttl);
  number("SP sps audio TTL: ", i.sps_audio_ttl);
  number("SP sps ANC TTL: ", i.sps_anc_ttl);
  address("SP sps ip dst: ", i.sps_ip_dst);
  address("SP sps ip src: ", i.sps_ip_src);
  address("SP sps audio ip dst: ", i.sps_audio_ip_dst);
  address("SP sps audio ip src: ", i.sps_audio_ip_src);
  address("SP sps ANC ip dst: ", i.sps_anc_ip_dst);
  address("SP sps ANC ip src: ", i.sps_anc_ip_src);
  number("SP sps filtering mask: ", i.sps_filtering_mask);
  number("SP sps filtering mask audio: ", i.sps_filtering_mask_audio);
  number("SP sps filtering mask ANC: ", i.sps_filtering_mask_anc);
  number("SP sps video rtp payload type: ", i.sps_video_rtp_payload_type);
  number("SP sps audio rtp payload type: ", i.sps_audio_rtp_payload_type);
  number("SP sps ANC rtp payload type: ", i.sps_anc_rtp_payload_type);
  number("SP sps pit max: ", i.sps_pit_max);
  number("SP sps audio pit max: ", i.sps_audio_pit_max);
  number("SP sps ANC pit max: ", i.sps_anc_pit_max);
  number("SP sps ANC datagram count: ", i.sps_anc_datagram_count);
  number("SP sps datagram count: ", i.sps_datagram_count);
  number("SP sps audio datagram count: ", i.sps_audio_datagram_count);
  number("SP sps udp port src: ", i.sps_udp_port_src);
  number("SP sps audio udp port src: ", i.sps_audio_udp_port_src);
  number("SP sps ANC udp port src: ", i.sps_anc_udp_port_src);
  heading("SP ST2110-20 video: ");
  // Two label helpers are needed because the video and audio properties are separate enumerations,
  // each with its own names.
  auto label20 = [](ZEP_ST2110_20_STREAMPROPERTY id) { return name_of_enum(id) + ": "; };
  auto label30 = [](ZEP_ST2110_30_STREAMPROPERTY id) { return name_of_enum(id) + ": "; };
  value(label20(ZEP_ST2110_20_SP_VIDEO_STANDARD), name_of<ZEP_ST2110_20_VIDEO_STANDARD>(i.video_standard));
  value(label20(ZEP_ST2110_20_SP_SAMPLING), name_of<ZEP_ST2110_20_SAMPLING>(i.sampling));
  value(label20(ZEP_ST2110_20_SP_DEPTH), name_of<ZEP_ST2110_20_DEPTH>(i.depth));
  value(label20(ZEP_ST2110_20_SP_TRAFFIC_SHAPING_MODE),
        name_of<ZEP_ST2110_20_TRAFFIC_SHAPING_MODE>(i.traffic_shaping_mode));
  // The offset is a plain number, while the four video values above it are raw enumeration values
  // and need name_of.
  value(label20(ZEP_ST2110_20_SP_TR_OFFSET), std::to_string(i.tr_offset));
  heading("SP ST2110-30 audio: ");
  value(label30(ZEP_ST2110_30_SP_ONBOARDBUFFER_SAMPLE_FILLING), std::to_string(i.audio_onboard_buffer_sample_filling));
  value(label30(ZEP_ST2110_30_SP_SAMPLES_NUMBER_PER_CHANNEL), std::to_string(i.audio_samples_per_channel));
  value(label30(ZEP_ST2110_30_SP_NB_CHANNELS), std::to_string(i.audio_nb_channels));
  value(label30(ZEP_ST2110_30_SP_FORMAT), name_of<ZEP_ST2110_30_FORMAT>(i.audio_format));
  value(label30(ZEP_ST2110_30_SP_SAMPLING_RATE), name_of<ZEP_ST2110_30_SAMPLING_RATE>(i.audio_sampling_rate));
  value(label30(ZEP_ST2110_30_SP_PACKET_TIME), name_of<ZEP_ST2110_30_PACKET_TIME>(i.audio_packet_time));
  return text.str();
}

// Prints the system block, then the devices, as asked for in params. A failure to read one device
// does not change the status; only missing system information, no device or a bad index does.
int run(const Params &params) {
  if (params.system_info) {
    // Runs before any device is counted, so when system information cannot be had the device part
    // is not attempted either.
    std::optional<SystemInfo> system = get_system_information();
    if (!system)
      return kRunNoSystemInformation;
    display(*system);
  }
  if (!params.devices_info)
    return kRunOk;
  auto [boards, gateways] = get_nb_of_devices();
  const uint32_t total = boards + gateways;
  // Tested before the index, so that the message below cannot offer a range from 1 to 0.
  if (total == 0) {
    std::cerr << "**Error: No device detected. Have you installed the appropriate TRELVANE driver?" << std::endl;
    return kRunNoDevice;
  }
  // Device numbers count from 1 across boards and gateways together. Rejecting 0 here also keeps
  // the subtraction of 1 further down from wrapping round to a huge unsigned index.
  if (params.id && (*params.id == 0 || *params.id > total)) {
    std::cerr << "**Error: Invalid device index (" << std::dec << *params.id << "). Should be between 1 and "
              << total << std::endl;
    return kRunInvalidDeviceIndex;
  }
  display_number_of_devices(boards, gateways);
  // An empty result means that the failure has already been written to standard error, so nothing
  // is printed in its place.
  auto show_board = [](unsigned int index) {
    if (std::optional<BoardInformation> info = get_board_information(index))
      display(*info);
  };
  // The init-capture copies the count into a variable of its own, because a structured binding
  // cannot be captured directly before C++20.
  auto show_gateway = [boards = boards](unsigned int index) {
    if (std::optional<GatewayInformation> info = get_gateway_information(index, boards))
      display(*info, boards);
  };
  if (params.id) {
    // Maps the common number back to an index of its own kind: with 2 boards and 3 gateways, 2 is
    // board index 1, 3 is gateway index 0 and 5 is gateway index 2.
    if (*params.id <= boards)
      show_board(*params.id - 1);
    else
      show_gateway(*params.id - boards - 1);
    return kRunOk;
  }
  // Boards come before gateways to match the numbers printed by display. A device that fails
  // leaves a gap, and the later ones keep their numbers.
  for (unsigned int index = 0; index < boards; ++index)
    show_board(index);
  for (unsigned int index = 0; index < gateways; ++index)
    show_gateway(index);
  return kRunOk;
}

} // namespace Trelvane::TroubleShooter::Information
