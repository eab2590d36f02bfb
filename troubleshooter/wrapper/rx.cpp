/*
 * Implements what a receive channel reports and what its technology parts read or write. The SDI
 * part and the channel's own status go through the channel properties inherited from Connector,
 * while the IP part goes through board properties. For an IP value the path is fixed: a table
 * function turns the channel index into an id, then read or write passes that id and its text to
 * the property manager. Nothing is kept between calls, so each getter asks again, and errors reach
 * the caller as exceptions.
 */
#include "wrapper/rx.h"

#include "wrapper/to_string.h"

#include <array>

namespace Trelvane::Wrapper::BoardComponents {

using IpIds = std::array<ZEP_IP_BRD_BOARDPROPERTY, kRxIpConnectorsWithProperties>;

// The property arrives as a plain number and is cast to the enum unchecked, so a value without an
// enumerator passes through; a switch over the result needs a default. The text form of the id is
// passed along with the id itself.
ZEP_VIDEOSTANDARD RxSdiConnector::video_standard() const {
  return static_cast<ZEP_VIDEOSTANDARD>(
      get_channel_property(ZEP_SDI_CP_VIDEO_STANDARD, to_string(ZEP_SDI_CP_VIDEO_STANDARD)));
}

ZEP_INTERFACE RxSdiConnector::interface() const {
  return static_cast<ZEP_INTERFACE>(get_channel_property(ZEP_SDI_CP_INTERFACE, to_string(ZEP_SDI_CP_INTERFACE)));
}

ZEP_CLOCKDIVISOR RxSdiConnector::clock_divisor() const {
  return static_cast<ZEP_CLOCKDIVISOR>(
      get_channel_property(ZEP_SDI_CP_CLOCK_DIVISOR, to_string(ZEP_SDI_CP_CLOCK_DIVISOR)));
}

// The one SDI value returned as the raw unsigned number, with no enum cast.
unsigned int RxSdiConnector::offset_from_reference() const {
  return get_channel_property(ZEP_SDI_CP_GENLOCK_OFFSET, to_string(ZEP_SDI_CP_GENLOCK_OFFSET));
}

// The status bit has the opposite sense: it is set when there is no signal. A status of 0
// therefore means signal present and no overrun.
bool RxConnector::signal_present() const { return (status() & kStatusNoSignal) == 0; }

// Tests a single bit and ignores the others, so it can be true whether or not a signal is present.
// It calls status() separately from signal_present, so two calls in a row may describe different
// moments.
bool RxConnector::overrun() const { return (status() & kStatusOverrunOrUnderrun) != 0; }

// The ids of one value are not evenly spaced across channels: always a table.
ZEP_IP_BRD_BOARDPROPERTY rx_ssrc_property(unsigned int index) {
  // Built once, on the first call. The position in the list is the channel index, so the order
  // must stay RX0 to RX3: index 2 gives ZEP_IP_BRD_BP_RX2_SSRC. If kRxIpConnectorsWithProperties
  // grows, add an entry to every table here; an array with too few initialisers still compiles,
  // and its last ids are zero.
  static const IpIds ids = {ZEP_IP_BRD_BP_RX0_SSRC, ZEP_IP_BRD_BP_RX1_SSRC, ZEP_IP_BRD_BP_RX2_SSRC,
                            ZEP_IP_BRD_BP_RX3_SSRC};
  // at() checks the bound where operator[] would not: index 3 is the last accepted, and 4 throws
  // instead of reading past the table.
  return ids.at(index);
}
ZEP_IP_BRD_BOARDPROPERTY rx_audio_ssrc_property(unsigned int index) {
  static const IpIds ids = {ZEP_IP_BRD_BP_RX0_AUDIO_SSRC, ZEP_IP_BRD_BP_RX1_AUDIO_SSRC, ZEP_IP_BRD_BP_RX2_AUDIO_SSRC,
                            ZEP_IP_BRD_BP_RX3_AUDIO_SSRC};
  return ids.at(index);
}
ZEP_IP_BRD_BOARDPROPERTY rx_anc_ssrc_property(unsigned int index) {
  static const IpIds ids = {ZEP_IP_BRD_BP_RX0_ANC_SSRC, ZEP_IP_BRD_BP_RX1_ANC_SSRC, ZEP_IP_BRD_BP_RX2_ANC_SSRC,
                            ZEP_IP_BRD_BP_RX3_ANC_SSRC};
  return ids.at(index);
}
ZEP_IP_BRD_BOARDPROPERTY rx_udp_port_property(unsigned int index) {
  static const IpIds ids = {ZEP_IP_BRD_BP_RX0_UDP_PORT, ZEP_IP_BRD_BP_RX1_UDP_PORT, ZEP_IP_BRD_BP_RX2_UDP_PORT,
                            ZEP_IP_BRD_BP_RX3_UDP_PORT};
  return ids.at(index);
}
// Separate from the video port table, because each kind of data has its own id per channel; a
// mix-up between tables would compile, as all return the same enum.
ZEP_IP_BRD_BOARDPROPERTY rx_audio_udp_port_property(unsigned int index) {
  static const IpIds ids = {ZEP_IP_BRD_BP_RX0_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX1_AUDIO_UDP_PORT,
                            ZEP_IP_BRD_BP_RX2_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX3_AUDIO_UDP_PORT};
  return ids.at(index);
}
ZEP_IP_BRD_BOARDPROPERTY rx_anc_udp_port_property(unsigned int index) {
  static const IpIds ids = {ZEP_IP_BRD_BP_RX0_ANC_UDP_PORT, ZEP_IP_BRD_BP_RX1_ANC_UDP_PORT,
                            ZEP_IP_BRD_BP_RX2_ANC_UDP_PORT, ZEP_IP_BRD_BP_RX3_ANC_UDP_PORT};
  return ids.at(index);
}
// The sps values have tables of their own, so changing one leaves the id of the plain UDP port
// untouched.
ZEP_IP_BRD_BOARDPROPERTY rx_sps_udp_port_property(unsigned int index) {
  static const IpIds ids = {ZEP_IP_BRD_BP_RX0_SPS_UDP_PORT, ZEP_IP_BRD_BP_RX1_SPS_UDP_PORT,
                            ZEP_IP_BRD_BP_RX2_SPS_UDP_PORT, ZEP_IP_BRD_BP_RX3_SPS_UDP_PORT};
  return ids.at(index);
}
ZEP_IP_BRD_BOARDPROPERTY rx_sps_audio_udp_port_property(unsigned int index) {
  static const IpIds ids = {ZEP_IP_BRD_BP_RX0_SPS_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX1_SPS_AUDIO_UDP_PORT,
                            ZEP_IP_BRD_BP_RX2_SPS_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX3_SPS_AUDIO_UDP_PORT};
  return ids.at(index);
}
ZEP_IP_BRD_BOARDPROPERTY rx_sps_anc_udp_port_property(unsigned int index) {
  static const IpIds ids = {ZEP_IP_BRD_BP_RX0_SPS_ANC_UDP_PORT, ZEP_IP_BRD_BP_RX1_SPS_ANC_UDP_PORT,
                            ZEP_IP_BRD_BP_RX2_SPS_ANC_UDP_PORT, ZEP_IP_BRD_BP_RX3_SPS_ANC_UDP_PORT};
  return ids.at(index);
}

// The single way out for all the getters below, so a failure names the property by the text of the
// same id that was asked for.
unsigned int RxIpConnector::read(ZEP_IP_BRD_BOARDPROPERTY id) const { return properties_.get(id, to_string(id)); }

// The value goes in twice, as the number to write and as text for the error message. No range is
// checked here, not even for the UDP ports: a value of 70000 is passed on as it is.
void RxIpConnector::write(ZEP_IP_BRD_BOARDPROPERTY id, unsigned int value) {
  properties_.set(id, to_string(id), value, to_string(value));
}

// The table lookup runs before read, so an index above 3 throws std::out_of_range before the
// property manager is called. The same holds for each getter and setter below.
unsigned int RxIpConnector::ssrc() const { return read(rx_ssrc_property(index_)); }
void RxIpConnector::set_ssrc(unsigned int value) { write(rx_ssrc_property(index_), value); }
unsigned int RxIpConnector::audio_ssrc() const { return read(rx_audio_ssrc_property(index_)); }
void RxIpConnector::set_audio_ssrc(unsigned int value) { write(rx_audio_ssrc_property(index_), value); }
unsigned int RxIpConnector::anc_ssrc() const { return read(rx_anc_ssrc_property(index_)); }
void RxIpConnector::set_anc_ssrc(unsigned int value) { write(rx_anc_ssrc_property(index_), value); }
unsigned int RxIpConnector::udp_port() const { return read(rx_udp_port_property(index_)); }
void RxIpConnector::set_udp_port(unsigned int value) { write(rx_udp_port_property(index_), value); }
unsigned int RxIpConnector::audio_udp_port() const { return read(rx_audio_udp_port_property(index_)); }
void RxIpConnector::set_audio_udp_port(unsigned int value) { write(rx_audio_udp_port_property(index_), value); }
unsigned int RxIpConnector::anc_udp_port() const { return read(rx_anc_udp_port_property(index_)); }
void RxIpConnector::set_anc_udp_port(unsigned int value) { write(rx_anc_udp_port_property(index_), value); }
unsigned int RxIpConnector::sps_udp_port() const { return read(rx_sps_udp_port_property(index_)); }
void RxIpConnector::set_sps_udp_port(unsigned int value) { write(rx_sps_udp_port_property(index_), value); }
unsigned int RxIpConnector::sps_audio_udp_port() const { return read(rx_sps_audio_udp_port_property(index_)); }
// Each setter must use the same table as its getter, or a value written would not be the one read
// back.
void RxIpConnector::set_sps_audio_udp_port(unsigned int value) {
  write(rx_sps_audio_udp_port_property(index_), value);
}
unsigned int RxIpConnector::sps_anc_udp_port() const { return read(rx_sps_anc_udp_port_property(index_)); }
void RxIpConnector::set_sps_anc_udp_port(unsigned int value) { write(rx_sps_anc_udp_port_property(index_), value); }

} // namespace Trelvane::Wrapper::BoardComponents
