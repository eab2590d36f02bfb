/*
 * Gives the parts of an ST 2110 slot their RTP time stamps and decides which parts a slot gets.
 * The essence constructors differ in the buffer type and the library call they hand to Essence,
 * whose rtp_timestamp() then works for video, audio and ANC alike. The creator looks at the
 * processing mode alone and returns null for a part the mode does not carry.
 */
#include "wrapper/slots/st2110_slot.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper {

namespace SlotComponents::IpComponents {

// Runs the call chosen at construction. RTP time stamps are 32 bits wide and wrap, so take
// differences in unsigned arithmetic: from 4294967295 to 4 is 5 ticks.
unsigned int Essence::rtp_timestamp() const {
  unsigned int value = 0;
  api_error_to_exception(rtp_timestamp_(handle(), &value), "Failed to get RTP timestamp");
  return value;
}

VideoEssence::VideoEssence(IHandleManager &handles)
    : Essence(handles, ZEP_ST2110_BT_VIDEO, [](void *slot, unsigned int *value) {
        return ZEP_GetSlotRTPTimeStamp(slot, value);
      }) {}

AudioEssence::AudioEssence(IHandleManager &handles)
    : Essence(handles, ZEP_ST2110_BT_AUDIO, [](void *slot, unsigned int *value) {
        return ZEP_GetSlotRTPAudioTimeStamp(slot, value);
      }) {}

// One time stamp for both ANC streams.
AncEssence::AncEssence(IHandleManager &handles, unsigned int buffer_type, ZEP_SAMPLETYPE stream)
    : Essence(handles, buffer_type,
              [](void *slot, unsigned int *value) { return ZEP_GetSlotRTPAncTimeStamp(slot, value); }),
      stream_(stream) {}

} // namespace SlotComponents::IpComponents

using namespace SlotComponents;

// Video and VideoEssence are made under the same test and over the same buffer type, so a mode
// with video yields both. Video keeps a reference to handles, which must outlive it.
std::unique_ptr<Video> SlotIp2110ComponentCreator::video(Mode mode, IHandleManager &handles) const {
  return has_video(mode) ? std::make_unique<Video>(ZEP_ST2110_BT_VIDEO, handles) : nullptr;
}

std::unique_ptr<IpComponents::VideoEssence> SlotIp2110ComponentCreator::video_essence(Mode mode,
                                                                                      IHandleManager &handles) const {
  return has_video(mode) ? std::make_unique<IpComponents::VideoEssence>(handles) : nullptr;
}

std::unique_ptr<IpComponents::AudioEssence> SlotIp2110ComponentCreator::audio_essence(Mode mode,
                                                                                      IHandleManager &handles) const {
  return has_audio(mode) ? std::make_unique<IpComponents::AudioEssence>(handles) : nullptr;
}

// The C and Y essences share one test: a mode with ANC yields both, any other mode neither.
std::unique_ptr<IpComponents::AncCEssence> SlotIp2110ComponentCreator::anc_c_essence(Mode mode,
                                                                                     IHandleManager &handles) const {
  return has_anc(mode) ? std::make_unique<IpComponents::AncCEssence>(handles) : nullptr;
}

std::unique_ptr<IpComponents::AncYEssence> SlotIp2110ComponentCreator::anc_y_essence(Mode mode,
                                                                                     IHandleManager &handles) const {
  return has_anc(mode) ? std::make_unique<IpComponents::AncYEssence>(handles) : nullptr;
}

} // namespace Trelvane::Wrapper
