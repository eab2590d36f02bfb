#include "wrapper/components/ip.h"

#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::BoardComponents {

bool Ip::supports_arp_and_igmp() const {
  return capabilities_.get(ZEP_IP_BOARD_CAP_ARP_IGMP, to_string(ZEP_IP_BOARD_CAP_ARP_IGMP)) != 0;
}

bool Ip::supports_igmp_v3() const {
  return capabilities_.get(ZEP_IP_BOARD_CAP_IGMPv3, to_string(ZEP_IP_BOARD_CAP_IGMPv3)) != 0;
}

} // namespace Trelvane::Wrapper::BoardComponents
