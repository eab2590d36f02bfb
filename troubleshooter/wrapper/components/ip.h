#pragma once
// The IP part of a board: network capabilities, PTP presence and the one
// protocol part (ST 2022-6 or ST 2110).

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/components/st2022.h"
#include "wrapper/components/st2110.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"

#include <cstdint>
#include <memory>

namespace Trelvane::Wrapper::BoardComponents {

namespace IpComponents {

class Ptp : public IComponent {
public:
  explicit Ptp(IHandleManager &handles) : handles_(handles) {}
  ~Ptp() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
};

// Presence components of an Ethernet port.
class Multicast : public IComponent {
public:
  Multicast(unsigned int port, IHandleManager &handles) : port_(port), handles_(handles) {}
  ~Multicast() override = default;
  unsigned int port() const { return port_; }

private:
  unsigned int port_;
  [[maybe_unused]] IHandleManager &handles_;
};

class Lldp : public IComponent {
public:
  Lldp(unsigned int port, IHandleManager &handles) : port_(port), handles_(handles) {}
  ~Lldp() override = default;
  unsigned int port() const { return port_; }

private:
  unsigned int port_;
  [[maybe_unused]] IHandleManager &handles_;
};

class Dhcp : public IComponent {
public:
  Dhcp(unsigned int port, IHandleManager &handles) : port_(port), handles_(handles) {}
  ~Dhcp() override = default;
  unsigned int port() const { return port_; }

private:
  unsigned int port_;
  [[maybe_unused]] IHandleManager &handles_;
};

// One Ethernet port of the board: its addresses and counters through a
// property manager bound to the port, and its network services' presence.
class Port : public IComponent {
public:
  Port(unsigned int port, IHandleManager &handles, std::unique_ptr<IPropertyManager> properties,
       std::unique_ptr<IComponentMap> components)
      : port_(port), handles_(handles), properties_(std::move(properties)), components_(std::move(components)) {}
  // The services go before the property manager.
  ~Port() override { components_.reset(); }

  unsigned int number() const { return port_; }

  // 48-bit addresses: the high word's 16 bits above the low word's 32.
  uint64_t factory_mac_address() const;
  uint64_t custom_mac_address() const;
  // The low word, the high word (which applies the address), then the switch
  // to the custom address; a failing write leaves the earlier ones in place.
  void set_custom_mac_address(uint64_t address);
  unsigned int ip_address() const;
  void set_ip_address(unsigned int address);
  unsigned int subnet_mask() const;
  void set_subnet_mask(unsigned int mask);
  unsigned int gateway() const;
  void set_gateway(unsigned int address);
  unsigned int packet_count() const;
  unsigned int packet_error_count() const;
  // Bits per second.
  unsigned int total_bitrate() const;
  bool sfp_cage_connected() const;
  // The board's ARP time-out in milliseconds, one setting for every port.
  unsigned int arm_timeout() const;
  void set_arm_timeout(unsigned int milliseconds);

  bool has_dhcp() const { return has_component<Dhcp>(*components_); }
  Dhcp &dhcp() { return get_component<Dhcp>(*components_); }
  bool has_lldp() const { return has_component<Lldp>(*components_); }
  Lldp &lldp() { return get_component<Lldp>(*components_); }
  bool has_multicast() const { return has_component<Multicast>(*components_); }
  Multicast &multicast() { return get_component<Multicast>(*components_); }

private:
  unsigned int read(ZEP_IP_BRD_ETHERNETPORTPROPERTY id) const;
  void write(ZEP_IP_BRD_ETHERNETPORTPROPERTY id, unsigned int value);

  unsigned int port_;
  IHandleManager &handles_;
  std::unique_ptr<IPropertyManager> properties_;
  std::unique_ptr<IComponentMap> components_;
};

} // namespace IpComponents

class Ip : public IComponent {
public:
  Ip(IHandleManager &handles, IPropertyManager &properties, ICapabilityManager &capabilities,
     std::unique_ptr<IComponentMap> components)
      : handles_(handles), properties_(properties), capabilities_(capabilities), components_(std::move(components)) {}
  ~Ip() override = default;

  bool supports_arp_and_igmp() const;
  bool supports_igmp_v3() const;

  bool has_ptp() const { return has_component<IpComponents::Ptp>(*components_); }
  IpComponents::Ptp &ptp() { return get_component<IpComponents::Ptp>(*components_); }
  // Ports sit in port order: the index is the port number.
  bool has_port(unsigned int port) const { return has_component<IpComponents::Port>(*components_, port); }
  IpComponents::Port &port(unsigned int port) { return get_component<IpComponents::Port>(*components_, port); }
  bool has_ip2022() const { return has_component<IpComponents::Ip2022>(*components_); }
  IpComponents::Ip2022 &ip2022() { return get_component<IpComponents::Ip2022>(*components_); }
  bool has_ip2110() const { return has_component<IpComponents::Ip2110>(*components_); }
  IpComponents::Ip2110 &ip2110() { return get_component<IpComponents::Ip2110>(*components_); }

private:
  [[maybe_unused]] IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
  ICapabilityManager &capabilities_;
  std::unique_ptr<IComponentMap> components_;
};

} // namespace Trelvane::Wrapper::BoardComponents
