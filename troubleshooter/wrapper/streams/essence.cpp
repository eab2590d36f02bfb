/*
 * Maps typed getters and setters for IP stream settings onto numbered properties of an
 * IPropertyManager. An Essence carries a set of property ids, so one body of accessors serves the
 * essence kinds, and the constructors expanded from essence.def choose the set. Its accessors run
 * through read() and write(), which add the property's name for the manager. Audio and Video have
 * fixed ids and use the get() and set() templates instead. No value is cached here, so a getter
 * asks the manager again at each call.
 */
#include "wrapper/streams/essence.h"

#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::StreamComponents::IpComponents {

namespace {

// The ids are held as plain unsigned int, and to_string() of a bare number would not pick the
// enum's overload. The cast back selects it, so this helper suits only ids that belong to
// ZEP_IP_BRD_STREAMPROPERTY.
std::string name_of(unsigned int id) { return to_string(static_cast<ZEP_IP_BRD_STREAMPROPERTY>(id)); }

} // namespace

unsigned int Essence::read(unsigned int id) const { return properties_.get(id, name_of(id)); }
void Essence::write(unsigned int id, unsigned int value) { properties_.set(id, name_of(id), value, to_string(value)); }

unsigned int Essence::time_to_live() const { return read(ids_.time_to_live); }
void Essence::set_time_to_live(unsigned int value) { write(ids_.time_to_live, value); }
unsigned int Essence::type_of_service() const { return read(ids_.type_of_service); }
void Essence::set_type_of_service(unsigned int value) { write(ids_.type_of_service, value); }

// Joins two 32-bit properties into one number. The halves are widened to uint64_t first, since
// shifting a 32-bit value by 32 is undefined. With high 0x0000AABB and low 0xCCDDEEFF the result
// is 0x0000AABBCCDDEEFF.
uint64_t Essence::destination_mac_address() const {
  const uint64_t high = read(ids_.mac_high);
  const uint64_t low = read(ids_.mac_low);
  return (high << 32) | low;
}

// The reverse split: 0x0000AABBCCDDEEFF is stored as 0x0000AABB and then 0xCCDDEEFF. Bits 48 to 63
// are not masked off and go into the high word as they are.
void Essence::set_destination_mac_address(uint64_t address) {
  write(ids_.mac_high, static_cast<unsigned int>(address >> 32));
  write(ids_.mac_low, static_cast<unsigned int>(address & 0xFFFFFFFFu));
}

unsigned int Essence::destination_ip_address() const { return read(ids_.destination_ip); }
void Essence::set_destination_ip_address(unsigned int address) { write(ids_.destination_ip, address); }
unsigned int Essence::destination_port() const { return read(ids_.destination_port); }
void Essence::set_destination_port(unsigned int port) { write(ids_.destination_port, port); }
unsigned int Essence::source_ip_address() const { return read(ids_.source_ip); }
void Essence::set_source_ip_address(unsigned int address) { write(ids_.source_ip, address); }
unsigned int Essence::source_port() const { return read(ids_.source_port); }
void Essence::set_source_port(unsigned int port) { write(ids_.source_port, port); }
unsigned int Essence::maximum_packet_interval_time() const { return read(ids_.maximum_packet_interval_time); }
unsigned int Essence::ssrc() const { return read(ids_.ssrc); }
void Essence::set_ssrc(unsigned int value) { write(ids_.ssrc, value); }
unsigned int Essence::rtp_payload_type() const { return read(ids_.rtp_payload_type); }
void Essence::set_rtp_payload_type(unsigned int value) { write(ids_.rtp_payload_type, value); }
unsigned int Essence::filtering_mask() const { return read(ids_.filtering_mask); }
void Essence::set_filtering_mask(unsigned int mask) { write(ids_.filtering_mask, mask); }
unsigned int Essence::datagram_count() const { return read(ids_.datagram_count); }

#define ZEP_WRAPPER_IP_ID(name) ZEP_IP_BRD_SP_##name
// Makes the constructor of one essence kind from an entry of essence.def. The thirteen names fill
// Ids by position, so their order must match the struct, where mac_low comes before mac_high. All
// the fields are unsigned int, so a swapped pair would still compile and read the wrong property.
#define ZEP_WRAPPER_IP_ESSENCE(Kind, a, b, c, d, e, f, g, h, i, j, k, l, m)                                         \
  Kind::Kind(IPropertyManager &properties)                                                                           \
      : Essence(properties, Ids{ZEP_WRAPPER_IP_ID(a), ZEP_WRAPPER_IP_ID(b), ZEP_WRAPPER_IP_ID(c),                   \
                                ZEP_WRAPPER_IP_ID(d), ZEP_WRAPPER_IP_ID(e), ZEP_WRAPPER_IP_ID(f),                   \
                                ZEP_WRAPPER_IP_ID(g), ZEP_WRAPPER_IP_ID(h), ZEP_WRAPPER_IP_ID(i),                   \
                                ZEP_WRAPPER_IP_ID(j), ZEP_WRAPPER_IP_ID(k), ZEP_WRAPPER_IP_ID(l),                   \
                                ZEP_WRAPPER_IP_ID(m)}) {}
#include "wrapper/streams/essence.def"
#undef ZEP_WRAPPER_IP_ESSENCE
#undef ZEP_WRAPPER_IP_ID

// The id is named here rather than held in Ids, because no other essence kind offers this setting.
unsigned int VideoSpsEssence::delay() const { return read(ZEP_IP_BRD_SP_SPS_VIDEO_DELAY); }

namespace {

// The id's own enum type picks the to_string() overload, so ST 2110-20 and ST 2110-30 ids are each
// named by their own enum, which the fixed cast in name_of() could not do.
template <typename Id> unsigned int get(const IPropertyManager &properties, Id id) {
  return properties.get(id, to_string(id));
}
// The text is made from the value before the cast to unsigned int, so an enum goes through the
// to_string() overload for its own type, while a channel count goes as a number.
template <typename Id, typename Value> void set(IPropertyManager &properties, Id id, Value value) {
  properties.set(id, to_string(id), static_cast<unsigned int>(value), to_string(value));
}

} // namespace

ZEP_ST2110_30_FORMAT Audio::format() const {
  return static_cast<ZEP_ST2110_30_FORMAT>(get(properties_, ZEP_ST2110_30_SP_FORMAT));
}
void Audio::set_format(ZEP_ST2110_30_FORMAT format) { set(properties_, ZEP_ST2110_30_SP_FORMAT, format); }
ZEP_ST2110_30_SAMPLING_RATE Audio::sampling_rate() const {
  return static_cast<ZEP_ST2110_30_SAMPLING_RATE>(get(properties_, ZEP_ST2110_30_SP_SAMPLING_RATE));
}
void Audio::set_sampling_rate(ZEP_ST2110_30_SAMPLING_RATE rate) {
  set(properties_, ZEP_ST2110_30_SP_SAMPLING_RATE, rate);
}
unsigned int Audio::number_of_channels() const { return get(properties_, ZEP_ST2110_30_SP_NB_CHANNELS); }
void Audio::set_number_of_channels(unsigned int channels) {
  set(properties_, ZEP_ST2110_30_SP_NB_CHANNELS, channels);
}
ZEP_ST2110_30_PACKET_TIME Audio::packet_time() const {
  return static_cast<ZEP_ST2110_30_PACKET_TIME>(get(properties_, ZEP_ST2110_30_SP_PACKET_TIME));
}
void Audio::set_packet_time(ZEP_ST2110_30_PACKET_TIME time) { set(properties_, ZEP_ST2110_30_SP_PACKET_TIME, time); }

ZEP_ST2110_20_VIDEO_STANDARD Video::video_standard() const {
  return static_cast<ZEP_ST2110_20_VIDEO_STANDARD>(get(properties_, ZEP_ST2110_20_SP_VIDEO_STANDARD));
}
void Video::set_video_standard(ZEP_ST2110_20_VIDEO_STANDARD standard) {
  set(properties_, ZEP_ST2110_20_SP_VIDEO_STANDARD, standard);
}
ZEP_ST2110_20_SAMPLING Video::sampling() const {
  return static_cast<ZEP_ST2110_20_SAMPLING>(get(properties_, ZEP_ST2110_20_SP_SAMPLING));
}
void Video::set_sampling(ZEP_ST2110_20_SAMPLING sampling) { set(properties_, ZEP_ST2110_20_SP_SAMPLING, sampling); }
ZEP_ST2110_20_DEPTH Video::depth() const {
  return static_cast<ZEP_ST2110_20_DEPTH>(get(properties_, ZEP_ST2110_20_SP_DEPTH));
}
void Video::set_depth(ZEP_ST2110_20_DEPTH depth) { set(properties_, ZEP_ST2110_20_SP_DEPTH, depth); }

} // namespace Trelvane::Wrapper::StreamComponents::IpComponents
