/*
 * Answers which ST 2110 features the board supports and opens ST 2110 streams. The queries go to
 * the board's capability manager, while open_stream collects what the component creators return
 * for the chosen processing mode and then builds the stream object from that collection.
 */
#include "wrapper/components/st2110.h"

#include "wrapper/streams/open_stream.h"
#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::BoardComponents::IpComponents {

// One enumeration covers the ids asked for here, so this needs no template as Sdi::capability
// does.
bool Ip2110::capability(ZEP_IP_BOARD_CAPABILITY id) const { return capabilities_.get(id, to_string(id)) != 0; }

bool Ip2110::supports_st2110_10() const { return capability(ZEP_IP_BOARD_CAP_ST2110_10); }
bool Ip2110::supports_st2110_20() const { return capability(ZEP_IP_BOARD_CAP_ST2110_20); }
bool Ip2110::supports_st2110_30() const { return capability(ZEP_IP_BOARD_CAP_ST2110_30); }
bool Ip2110::supports_st2110_40() const { return capability(ZEP_IP_BOARD_CAP_ST2110_40); }
unsigned int Ip2110::maximum_supported_onboard_buffer_audio_sample_depth() const {
  return capabilities_.get(ZEP_IP_BOARD_CAP_ST2110_30_ONBOARDBUFFER_SAMPLE_DEPTH,
                           to_string(ZEP_IP_BOARD_CAP_ST2110_30_ONBOARDBUFFER_SAMPLE_DEPTH));
}

Ip2110Stream Ip2110::open_stream(ZEP_STREAMTYPE type, ZEP_ST2110_STREAMPROCMODE mode) {
  // With the board capabilities, read only while the creators run.
  NewStream stream(handles_, type, mode, true);
  ICapabilityManager &capabilities = stream.capabilities();
  IHandleManager &H = stream.handles();
  IPropertyManager &P = stream.properties();
  IComponentMap &map = stream.components();
  const IStreamSt2110ComponentCreator &creator = *ComponentCreatorsManager::instance().stream_st2110_creator;
  // The pushes are unconditional and the mode goes to each creator, so a choice that depends on
  // the mode is not made in this function.
  push_component(map, creator.audio(mode, P));
  push_component(map, creator.video_essence(mode, P));
  // The SPS creators also receive the capabilities, so their result can depend on what the board
  // supports.
  push_component(map, creator.video_sps_essence(mode, capabilities, P));
  push_component(map, creator.audio_essence(mode, P));
  push_component(map, creator.audio_sps_essence(mode, capabilities, P));
  push_component(map, creator.anc_essence(mode, P));
  push_component(map, creator.anc_sps_essence(mode, capabilities, P));
  push_component(map, creator.video(mode, H, P));
  return stream.build<Ip2110Stream>(type, mode);
}

} // namespace Trelvane::Wrapper::BoardComponents::IpComponents
