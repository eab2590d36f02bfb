#include "wrapper/components/st2110.h"

#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::BoardComponents::IpComponents {

bool Ip2110::capability(ZEP_IP_BOARD_CAPABILITY id) const { return capabilities_.get(id, to_string(id)) != 0; }

bool Ip2110::supports_st2110_10() const { return capability(ZEP_IP_BOARD_CAP_ST2110_10); }
bool Ip2110::supports_st2110_20() const { return capability(ZEP_IP_BOARD_CAP_ST2110_20); }
bool Ip2110::supports_st2110_30() const { return capability(ZEP_IP_BOARD_CAP_ST2110_30); }
bool Ip2110::supports_st2110_40() const { return capability(ZEP_IP_BOARD_CAP_ST2110_40); }
unsigned int Ip2110::maximum_supported_onboard_buffer_audio_sample_depth() const {
  return capabilities_.get(ZEP_IP_BOARD_CAP_ST2110_30_ONBOARDBUFFER_SAMPLE_DEPTH,
                           to_string(ZEP_IP_BOARD_CAP_ST2110_30_ONBOARDBUFFER_SAMPLE_DEPTH));
}

} // namespace Trelvane::Wrapper::BoardComponents::IpComponents
