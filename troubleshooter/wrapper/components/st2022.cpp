#include "wrapper/components/st2022.h"

#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::BoardComponents::IpComponents {

bool Ip2022::supports_st2022_5() const {
  return capabilities_.get(ZEP_IP_BOARD_CAP_ST2022_5, to_string(ZEP_IP_BOARD_CAP_ST2022_5)) != 0;
}
bool Ip2022::supports_st2022_6() const {
  return capabilities_.get(ZEP_IP_BOARD_CAP_ST2022_6, to_string(ZEP_IP_BOARD_CAP_ST2022_6)) != 0;
}
bool Ip2022::supports_st2022_7() const {
  return capabilities_.get(ZEP_IP_BOARD_CAP_ST2022_7, to_string(ZEP_IP_BOARD_CAP_ST2022_7)) != 0;
}

} // namespace Trelvane::Wrapper::BoardComponents::IpComponents
