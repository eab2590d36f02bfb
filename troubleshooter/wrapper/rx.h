#pragma once
// A receive channel of a board, with at most one technology part (SDI, DV or
// IP) in a map of its own.

#include "wrapper/connector.h"
#include "wrapper/property_manager.h"

#include <memory>

namespace Trelvane::Wrapper::BoardComponents {

// What the SDI input detects.
class RxSdiConnector : public Connector {
public:
  RxSdiConnector(unsigned int index, ZEP_CHANNEL_DIRECTION direction, IChannelPropertyManager &channel_properties)
      : Connector(index, direction, channel_properties) {}
  ~RxSdiConnector() override = default;

  ZEP_VIDEOSTANDARD video_standard() const;
  ZEP_INTERFACE interface() const;
  ZEP_CLOCKDIVISOR clock_divisor() const;
  unsigned int offset_from_reference() const;
};

// Marks an HDMI or DisplayPort input.
class RxDvConnector : public Connector {
public:
  RxDvConnector(unsigned int index, ZEP_CHANNEL_DIRECTION direction, IChannelPropertyManager &channel_properties)
      : Connector(index, direction, channel_properties) {}
  ~RxDvConnector() override = default;
};

// The SSRC values and UDP ports an IP input filters on: board properties
// whose ids come from a table per value (channels 0 to 3).
class RxIpConnector : public IComponent {
public:
  RxIpConnector(unsigned int index, IPropertyManager &properties) : index_(index), properties_(properties) {}
  ~RxIpConnector() override = default;

  unsigned int ssrc() const;
  void set_ssrc(unsigned int value);
  unsigned int audio_ssrc() const;
  void set_audio_ssrc(unsigned int value);
  unsigned int anc_ssrc() const;
  void set_anc_ssrc(unsigned int value);
  unsigned int udp_port() const;
  void set_udp_port(unsigned int value);
  unsigned int audio_udp_port() const;
  void set_audio_udp_port(unsigned int value);
  unsigned int anc_udp_port() const;
  void set_anc_udp_port(unsigned int value);
  unsigned int sps_udp_port() const;
  void set_sps_udp_port(unsigned int value);
  unsigned int sps_audio_udp_port() const;
  void set_sps_audio_udp_port(unsigned int value);
  unsigned int sps_anc_udp_port() const;
  void set_sps_anc_udp_port(unsigned int value);

private:
  unsigned int read(ZEP_IP_BRD_BOARDPROPERTY id) const;
  void write(ZEP_IP_BRD_BOARDPROPERTY id, unsigned int value);

  unsigned int index_;
  IPropertyManager &properties_;
};

// The IP inputs whose connector values the board properties name (0 to 3);
// the tables below throw std::out_of_range beyond them.
constexpr unsigned int kRxIpConnectorsWithProperties = 4;
ZEP_IP_BRD_BOARDPROPERTY rx_ssrc_property(unsigned int index);
ZEP_IP_BRD_BOARDPROPERTY rx_audio_ssrc_property(unsigned int index);
ZEP_IP_BRD_BOARDPROPERTY rx_anc_ssrc_property(unsigned int index);
ZEP_IP_BRD_BOARDPROPERTY rx_udp_port_property(unsigned int index);
ZEP_IP_BRD_BOARDPROPERTY rx_audio_udp_port_property(unsigned int index);
ZEP_IP_BRD_BOARDPROPERTY rx_anc_udp_port_property(unsigned int index);
ZEP_IP_BRD_BOARDPROPERTY rx_sps_udp_port_property(unsigned int index);
ZEP_IP_BRD_BOARDPROPERTY rx_sps_audio_udp_port_property(unsigned int index);
ZEP_IP_BRD_BOARDPROPERTY rx_sps_anc_udp_port_property(unsigned int index);

class RxConnector : public Connector {
public:
  RxConnector(unsigned int index, ZEP_CHANNEL_DIRECTION direction, IChannelPropertyManager &channel_properties,
              std::unique_ptr<IComponentMap> components)
      : Connector(index, direction, channel_properties), components_(std::move(components)) {}
  ~RxConnector() override { components_.reset(); }

  bool signal_present() const;
  bool overrun() const;

  bool has_sdi() const { return has_component<RxSdiConnector>(*components_); }
  RxSdiConnector &sdi() { return get_component<RxSdiConnector>(*components_); }
  bool has_ip() const { return has_component<RxIpConnector>(*components_); }
  RxIpConnector &ip() { return get_component<RxIpConnector>(*components_); }
  bool has_dv() const { return has_component<RxDvConnector>(*components_); }
  RxDvConnector &dv() { return get_component<RxDvConnector>(*components_); }

private:
  std::unique_ptr<IComponentMap> components_;
};

} // namespace Trelvane::Wrapper::BoardComponents
