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
  OpenedStream opened(handles_, type, mode);
  auto handles = std::make_unique<HandleManager>(opened.get());
  std::unique_ptr<IPropertyManager> properties = std::make_unique<StreamPropertyManager>(*handles);
  // Board capabilities, read only while the creators run.
  BoardCapabilityManager capabilities(handles_);
  // Declared after the managers: on failure the components go first.
  std::unique_ptr<IComponentMap> components = std::make_unique<ComponentMap>();

  IHandleManager &H = *handles;
  IPropertyManager &P = *properties;
  IComponentMap &map = *components;
  push_stream_core_components(map, P);
  // The SDI stream components, but no VBI: the lines travel inside the SDI payload.
  const IStreamSdiComponentCreator &sdi = *ComponentCreatorsManager::instance().stream_sdi_creator;
  push_component(map, sdi.thumbnail(mode, P));
  push_component(map, sdi.anc(mode, H, P));
  push_component(map, sdi.genlock(type, capabilities, P));
  push_component(map, sdi.recovery(type, capabilities, P));
  const IStreamSt2022ComponentCreator &st2022 = *ComponentCreatorsManager::instance().stream_st2022_creator;
  push_component(map, st2022.main_essence(P));
  push_component(map, st2022.sps_essence(capabilities, P));

  opened.release();
  return Ip2022Stream(std::move(handles), std::move(properties), std::move(components), type, mode);
}

} // namespace Trelvane::Wrapper::BoardComponents::IpComponents
