#pragma once
// The network settings and counters of one RTP stream of an IP stream (an
// essence on one path, main or SPS) as an object that knows the property ids
// of its set; and the two plain ST 2110 stream components.

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"

#include <cstdint>

namespace Trelvane::Wrapper::StreamComponents::IpComponents {

class Essence : public IComponent {
public:
  // The property ids of one essence, in the order of essence.def.
  struct Ids {
    unsigned int time_to_live, type_of_service, mac_low, mac_high, destination_ip, destination_port, source_ip,
        source_port, maximum_packet_interval_time, ssrc, rtp_payload_type, filtering_mask, datagram_count;
  };

  ~Essence() override = default;
  const Ids &ids() const { return ids_; }

  unsigned int time_to_live() const;
  void set_time_to_live(unsigned int value);
  unsigned int type_of_service() const;
  void set_type_of_service(unsigned int value);
  // The high word (bits 32 and up) is written first, then the low word.
  uint64_t destination_mac_address() const;
  void set_destination_mac_address(uint64_t address);
  unsigned int destination_ip_address() const;
  void set_destination_ip_address(unsigned int address);
  unsigned int destination_port() const;
  void set_destination_port(unsigned int port);
  unsigned int source_ip_address() const;
  void set_source_ip_address(unsigned int address);
  unsigned int source_port() const;
  void set_source_port(unsigned int port);
  unsigned int maximum_packet_interval_time() const;
  unsigned int ssrc() const;
  void set_ssrc(unsigned int value);
  unsigned int rtp_payload_type() const;
  void set_rtp_payload_type(unsigned int value);
  unsigned int filtering_mask() const;
  void set_filtering_mask(unsigned int mask);
  unsigned int datagram_count() const;

protected:
  Essence(IPropertyManager &properties, const Ids &ids) : properties_(properties), ids_(ids) {}
  unsigned int read(unsigned int id) const;
  void write(unsigned int id, unsigned int value);

private:
  IPropertyManager &properties_;
  Ids ids_;
};

#define ZEP_WRAPPER_IP_ESSENCE(Kind, ...)                                                                            \
  class Kind : public Essence {                                                                                      \
  public:                                                                                                            \
    explicit Kind(IPropertyManager &properties);                                                                     \
    ~Kind() override = default;                                                                                      \
    ZEP_WRAPPER_IP_ESSENCE_EXTRA_##Kind                                                                              \
  };
#define ZEP_WRAPPER_IP_ESSENCE_EXTRA_VideoEssence
#define ZEP_WRAPPER_IP_ESSENCE_EXTRA_VideoSpsEssence                                                                 \
  /* The SPS video delay, in nanoseconds. */                                                                       \
  unsigned int delay() const;
#define ZEP_WRAPPER_IP_ESSENCE_EXTRA_AudioEssence
#define ZEP_WRAPPER_IP_ESSENCE_EXTRA_AudioSpsEssence
#define ZEP_WRAPPER_IP_ESSENCE_EXTRA_AncEssence
#define ZEP_WRAPPER_IP_ESSENCE_EXTRA_AncSpsEssence
#include "wrapper/streams/essence.def"
#undef ZEP_WRAPPER_IP_ESSENCE

// The ST 2110-30 settings of the stream's audio.
class Audio : public IComponent {
public:
  explicit Audio(IPropertyManager &properties) : properties_(properties) {}
  ~Audio() override = default;

  ZEP_ST2110_30_FORMAT format() const;
  void set_format(ZEP_ST2110_30_FORMAT format);
  ZEP_ST2110_30_SAMPLING_RATE sampling_rate() const;
  void set_sampling_rate(ZEP_ST2110_30_SAMPLING_RATE rate);
  unsigned int number_of_channels() const;
  void set_number_of_channels(unsigned int channels);
  ZEP_ST2110_30_PACKET_TIME packet_time() const;
  void set_packet_time(ZEP_ST2110_30_PACKET_TIME time);

private:
  IPropertyManager &properties_;
};

// The ST 2110-20 settings of the stream's video.
class Video : public IComponent {
public:
  Video(IHandleManager &handles, IPropertyManager &properties) : handles_(handles), properties_(properties) {}
  ~Video() override = default;

  ZEP_ST2110_20_VIDEO_STANDARD video_standard() const;
  void set_video_standard(ZEP_ST2110_20_VIDEO_STANDARD standard);
  ZEP_ST2110_20_SAMPLING sampling() const;
  void set_sampling(ZEP_ST2110_20_SAMPLING sampling);
  ZEP_ST2110_20_DEPTH depth() const;
  void set_depth(ZEP_ST2110_20_DEPTH depth);

private:
  [[maybe_unused]] IHandleManager &handles_;
  IPropertyManager &properties_;
};

} // namespace Trelvane::Wrapper::StreamComponents::IpComponents
