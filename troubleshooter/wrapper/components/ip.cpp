/*
 * Answers the IP capability questions of a board and gives access to the settings and counters of
 * an Ethernet port. Most port accessors go through read and write, which use the port's own
 * property manager; the ARP time-out instead goes through the board handle. MAC addresses span two
 * 32-bit properties and are joined or split here.
 */
#include "wrapper/components/ip.h"

#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::BoardComponents {

bool Ip::supports_arp_and_igmp() const {
  return capabilities_.get(ZEP_IP_BOARD_CAP_ARP_IGMP, to_string(ZEP_IP_BOARD_CAP_ARP_IGMP)) != 0;
}

bool Ip::supports_igmp_v3() const {
  return capabilities_.get(ZEP_IP_BOARD_CAP_IGMPv3, to_string(ZEP_IP_BOARD_CAP_IGMPv3)) != 0;
}

namespace IpComponents {

unsigned int Port::read(ZEP_IP_BRD_ETHERNETPORTPROPERTY id) const { return properties_->get(id, to_string(id)); }

void Port::write(ZEP_IP_BRD_ETHERNETPORTPROPERTY id, unsigned int value) {
  properties_->set(id, to_string(id), value, to_string(value));
}

uint64_t Port::factory_mac_address() const {
  // Held as 64 bits because shifting a 32-bit value by 32 would be undefined. A high word of
  // 0xA1B2 and a low word of 0xC3D4E5F6 join to 0xA1B2C3D4E5F6.
  const uint64_t low = read(ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_LSW);
  const uint64_t high = read(ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_MSW);
  return (high << 32) + low;
}

uint64_t Port::custom_mac_address() const {
  const uint64_t low = read(ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW);
  const uint64_t high = read(ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW);
  return (high << 32) + low;
}

// Splits the address the opposite way to the getter: 0xA1B2C3D4E5F6 is written as low word
// 0xC3D4E5F6, then high word 0xA1B2.
void Port::set_custom_mac_address(uint64_t address) {
  write(ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW, static_cast<unsigned int>(address & 0xFFFFFFFFu));
  write(ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW, static_cast<unsigned int>(address >> 32));
  // Written last, so the custom address is switched on only after both halves are in place.
  write(ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR, 1);
}

unsigned int Port::ip_address() const { return read(ZEP_IP_BRD_EP_IP_ADDR); }
void Port::set_ip_address(unsigned int address) { write(ZEP_IP_BRD_EP_IP_ADDR, address); }
unsigned int Port::subnet_mask() const { return read(ZEP_IP_BRD_EP_SUBNET_MASK); }
void Port::set_subnet_mask(unsigned int mask) { write(ZEP_IP_BRD_EP_SUBNET_MASK, mask); }
unsigned int Port::gateway() const { return read(ZEP_IP_BRD_EP_GATEWAY_ADDR); }
void Port::set_gateway(unsigned int address) { write(ZEP_IP_BRD_EP_GATEWAY_ADDR, address); }
unsigned int Port::packet_count() const { return read(ZEP_IP_BRD_EP_PACKET_COUNT); }
unsigned int Port::packet_error_count() const { return read(ZEP_IP_BRD_EP_PACKET_ERROR); }
unsigned int Port::total_bitrate() const { return read(ZEP_IP_BRD_EP_TOTAL_BITRATE); }
bool Port::sfp_cage_connected() const { return read(ZEP_IP_BRD_EP_SFP_CAGE_CONNECTED) != 0; }

// The port's own manager takes only the twelve port properties: the ARP
// time-out is a board property, reached through the board handle.
unsigned int Port::arm_timeout() const {
  return BoardPropertyManager(handles_).get(ZEP_IP_BRD_BP_ARP_TIMEOUT, to_string(ZEP_IP_BRD_BP_ARP_TIMEOUT));
}

void Port::set_arm_timeout(unsigned int milliseconds) {
  // Uses a temporary manager over the board handle, so the value is set on the board and not for
  // this port alone.
  BoardPropertyManager(handles_).set(ZEP_IP_BRD_BP_ARP_TIMEOUT, to_string(ZEP_IP_BRD_BP_ARP_TIMEOUT), milliseconds,
                                     to_string(milliseconds));
}

} // namespace IpComponents

} // namespace Trelvane::Wrapper::BoardComponents
