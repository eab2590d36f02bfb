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
