/*
 * Builds the components of an ST 2110 stream and of its slots. The creator weighs the processing
 * mode and the board's SPS capability and returns a null pointer for a component the stream does
 * not get. Later, create_slot assembles a component map for each slot handle that Stream::pop_slot
 * passes in, using the mode kept in the stream. Switching SPS on or off is a stream property,
 * separate from whether the SPS essences exist.
 */
#include "wrapper/streams/st2110_stream.h"

namespace Trelvane::Wrapper {

using namespace StreamComponents::IpComponents;

bool has_sps(const ICapabilityManager &capabilities) {
  return capabilities.get(ZEP_IP_BOARD_CAP_SPS, to_string(ZEP_IP_BOARD_CAP_SPS)) != 0;
}

bool Ip2110Stream::sps() const { return read(ZEP_IP_BRD_SP_SPS_ENABLED) != 0; }
// Writes the property only: no SPS essence is added here, nor removed by disable_sps.
void Ip2110Stream::enable_sps() { write(ZEP_IP_BRD_SP_SPS_ENABLED, true); }
void Ip2110Stream::disable_sps() { write(ZEP_IP_BRD_SP_SPS_ENABLED, false); }

std::unique_ptr<Slot> Ip2110Stream::create_slot(std::unique_ptr<IHandleManager> slot, Unlocker unlocker) {
  auto map = std::make_unique<ComponentMap>();
  const ISlotIp2110ComponentCreator &creator = *ComponentCreatorsManager::instance().slot_ip2110_creator;
  // Refers to the handle manager itself, not to the unique_ptr, so the reference stays valid when
  // the pointer is moved into Ip2110Slot below.
  IHandleManager &H = *slot;
  push_component(*map, creator.video(mode_, H));
  push_component(*map, creator.video_essence(mode_, H));
  push_component(*map, creator.audio_essence(mode_, H));
  push_component(*map, creator.anc_c_essence(mode_, H));
  push_component(*map, creator.anc_y_essence(mode_, H));
  return std::make_unique<Ip2110Slot>(std::move(slot), std::move(map), std::move(unlocker));
}

std::unique_ptr<Audio> StreamSt2110ComponentCreator::audio(Mode mode, IPropertyManager &properties) const {
  return has_audio(mode) ? std::make_unique<Audio>(properties) : nullptr;
}

// The mode is left unnamed because it plays no part: the main video essence is made for every
// mode.
std::unique_ptr<VideoEssence> StreamSt2110ComponentCreator::video_essence(Mode, IPropertyManager &properties) const {
  return std::make_unique<VideoEssence>(properties);
}

// The SPS essences read the capability before the mode is looked at.
std::unique_ptr<VideoSpsEssence> StreamSt2110ComponentCreator::video_sps_essence(Mode,
                                                                                 ICapabilityManager &capabilities,
                                                                                 IPropertyManager &properties) const {
  return has_sps(capabilities) ? std::make_unique<VideoSpsEssence>(properties) : nullptr;
}

std::unique_ptr<AudioEssence> StreamSt2110ComponentCreator::audio_essence(Mode mode,
                                                                          IPropertyManager &properties) const {
  return has_audio(mode) ? std::make_unique<AudioEssence>(properties) : nullptr;
}

std::unique_ptr<AudioSpsEssence> StreamSt2110ComponentCreator::audio_sps_essence(Mode mode,
                                                                                 ICapabilityManager &capabilities,
                                                                                 IPropertyManager &properties) const {
  // Both conditions must hold; on a board without SPS the result is null and the mode is not
  // tested.
  return has_sps(capabilities) && has_audio(mode) ? std::make_unique<AudioSpsEssence>(properties) : nullptr;
}

std::unique_ptr<AncEssence> StreamSt2110ComponentCreator::anc_essence(Mode mode, IPropertyManager &properties) const {
  return has_anc(mode) ? std::make_unique<AncEssence>(properties) : nullptr;
}

std::unique_ptr<AncSpsEssence> StreamSt2110ComponentCreator::anc_sps_essence(Mode mode,
                                                                             ICapabilityManager &capabilities,
                                                                             IPropertyManager &properties) const {
  return has_sps(capabilities) && has_anc(mode) ? std::make_unique<AncSpsEssence>(properties) : nullptr;
}

std::unique_ptr<Video> StreamSt2110ComponentCreator::video(Mode, IHandleManager &handles,
                                                           IPropertyManager &properties) const {
  // Made for every mode, and the one component here that needs the stream's handles as well as its
  // properties.
  return std::make_unique<Video>(handles, properties);
}

} // namespace Trelvane::Wrapper
