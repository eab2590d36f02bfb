#include "wrapper/components/st2022.h"

#include "wrapper/streams/open_stream.h"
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

Ip2022Stream Ip2022::open_stream(ZEP_STREAMTYPE type, ZEP_SDI_STREAMPROCMODE mode) {
  // With the board capabilities, read only while the creators run.
  NewStream stream(handles_, type, mode, true);
  ICapabilityManager &capabilities = stream.capabilities();
  // The SDI stream components but the VBI: the lines travel inside the SDI payload.
  push_sdi_stream_components(stream, type, mode, capabilities);
  const IStreamSt2022ComponentCreator &creator = *ComponentCreatorsManager::instance().stream_st2022_creator;
  push_component(stream.components(), creator.main_essence(stream.properties()));
  push_component(stream.components(), creator.sps_essence(capabilities, stream.properties()));
  return stream.build<Ip2022Stream>(type, mode);
}

} // namespace Trelvane::Wrapper::BoardComponents::IpComponents
