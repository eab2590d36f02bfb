/*
 * Declares a stream whose parts are looked up by type in the component map of the Stream base, and
 * the creator that decides which parts go into that map. The creator's methods take the processing
 * mode, and for SPS essences the board capabilities too, and return null for a part that does not
 * apply. The stream keeps the same kind of mode value, so that each slot can later be built to
 * match. An accessor pair then serves each part: a has_ method to test for it and a getter to
 * reach it.
 */
#pragma once
// The ST 2110 stream kind: video, audio and ANC as separate RTP streams, each
// on a main path and, where the board has seamless protection switching, on
// an SPS path; each of these is an essence component of the stream. Its slots
// are ST 2110 slots.

#include "wrapper/capability_manager.h"
#include "wrapper/slots/st2110_slot.h"
#include "wrapper/streams/essence.h"
#include "wrapper/streams/stream.h"

namespace Trelvane::Wrapper {

class Ip2110Stream : public Stream {
public:
  // Passes the managers and the component map on to Stream, which owns them from then on; only the
  // mode is kept here.
  Ip2110Stream(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IPropertyManager> properties,
               std::unique_ptr<IComponentMap> components, ZEP_STREAMTYPE type, ZEP_ST2110_STREAMPROCMODE mode)
      : Stream(std::move(handles), std::move(properties), std::move(components), type), mode_(mode) {}
  // The base's handle pointer is null after a move, so destroying the moved-from stream stops and
  // closes nothing.
  Ip2110Stream(Ip2110Stream &&) noexcept = default;
  ~Ip2110Stream() override = default;

  ZEP_ST2110_STREAMPROCMODE processing_mode() const { return mode_; }

  // Reads the enable property from the library, which says nothing about the SPS essences; test
  // those with the has_ methods below.
  bool sps() const;
  void enable_sps();
  void disable_sps();

  // Presence depends on what is in the component map, not on the mode, so ask this before calling
  // video().
  bool has_video() const { return has<StreamComponents::IpComponents::Video>(); }
  StreamComponents::IpComponents::Video &video() { return get<StreamComponents::IpComponents::Video>(); }
  bool has_video_essence() const { return has<StreamComponents::IpComponents::VideoEssence>(); }
  StreamComponents::IpComponents::VideoEssence &video_essence() {
    return get<StreamComponents::IpComponents::VideoEssence>();
  }
  // With StreamSt2110ComponentCreator this essence is made only where has_sps is true, whatever
  // the mode.
  bool has_video_sps_essence() const { return has<StreamComponents::IpComponents::VideoSpsEssence>(); }
  StreamComponents::IpComponents::VideoSpsEssence &video_sps_essence() {
    return get<StreamComponents::IpComponents::VideoSpsEssence>();
  }
  // Audio and the audio essence are two components; StreamSt2110ComponentCreator makes both under
  // the same mode test.
  bool has_audio() const { return has<StreamComponents::IpComponents::Audio>(); }
  StreamComponents::IpComponents::Audio &audio() { return get<StreamComponents::IpComponents::Audio>(); }
  bool has_audio_essence() const { return has<StreamComponents::IpComponents::AudioEssence>(); }
  StreamComponents::IpComponents::AudioEssence &audio_essence() {
    return get<StreamComponents::IpComponents::AudioEssence>();
  }
  bool has_audio_sps_essence() const { return has<StreamComponents::IpComponents::AudioSpsEssence>(); }
  StreamComponents::IpComponents::AudioSpsEssence &audio_sps_essence() {
    return get<StreamComponents::IpComponents::AudioSpsEssence>();
  }
  bool has_anc_essence() const { return has<StreamComponents::IpComponents::AncEssence>(); }
  StreamComponents::IpComponents::AncEssence &anc_essence() {
    return get<StreamComponents::IpComponents::AncEssence>();
  }
  // Needs both the board's SPS capability and a mode with ANC when StreamSt2110ComponentCreator
  // decides.
  bool has_anc_sps_essence() const { return has<StreamComponents::IpComponents::AncSpsEssence>(); }
  StreamComponents::IpComponents::AncSpsEssence &anc_sps_essence() {
    return get<StreamComponents::IpComponents::AncSpsEssence>();
  }

  // Called by Stream::pop_slot with a slot already locked. If it throws, pop_slot gives the slot
  // back, so no cleanup of the lock is needed here.
  std::unique_ptr<Slot> create_slot(std::unique_ptr<IHandleManager> slot, Unlocker unlocker) override;

protected:
  // Stream::enable_application_buffers hands this count to the ApplicationBufferManager, so it
  // must match the ST 2110 buffer types and not those of another stream kind.
  unsigned int buffer_type_count() const override { return NB_ZEP_ST2110_BUFFERTYPE; }

private:
  // Set once at construction and without a setter; create_slot passes it to the slot creator for
  // every slot.
  ZEP_ST2110_STREAMPROCMODE mode_;
};

// Decides which ST 2110 stream components a new stream gets.
class IStreamSt2110ComponentCreator {
public:
  using Mode = ZEP_ST2110_STREAMPROCMODE;
  // Virtual, so that a creator can be destroyed through this interface.
  virtual ~IStreamSt2110ComponentCreator() = default;
  // A null result means that the stream has no such component; callers must allow for it.
  virtual std::unique_ptr<StreamComponents::IpComponents::Audio> audio(Mode mode,
                                                                       IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::IpComponents::VideoEssence>
  video_essence(Mode mode, IPropertyManager &properties) const = 0;
  // The capabilities are a parameter of the SPS variants only, since the main path does not depend
  // on them.
  virtual std::unique_ptr<StreamComponents::IpComponents::VideoSpsEssence>
  video_sps_essence(Mode mode, ICapabilityManager &capabilities, IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::IpComponents::AudioEssence>
  audio_essence(Mode mode, IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::IpComponents::AudioSpsEssence>
  audio_sps_essence(Mode mode, ICapabilityManager &capabilities, IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::IpComponents::AncEssence> anc_essence(Mode mode,
                                                                                  IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::IpComponents::AncSpsEssence>
  anc_sps_essence(Mode mode, ICapabilityManager &capabilities, IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::IpComponents::Video> video(Mode mode, IHandleManager &handles,
                                                                       IPropertyManager &properties) const = 0;
};

// Holds no state: each answer comes from the arguments alone, so one instance can serve any number
// of streams.
class StreamSt2110ComponentCreator : public IStreamSt2110ComponentCreator {
public:
  ~StreamSt2110ComponentCreator() override = default;
  std::unique_ptr<StreamComponents::IpComponents::Audio> audio(Mode mode, IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::IpComponents::VideoEssence> video_essence(Mode mode,
                                                                              IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::IpComponents::VideoSpsEssence>
  video_sps_essence(Mode mode, ICapabilityManager &capabilities, IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::IpComponents::AudioEssence> audio_essence(Mode mode,
                                                                              IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::IpComponents::AudioSpsEssence>
  audio_sps_essence(Mode mode, ICapabilityManager &capabilities, IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::IpComponents::AncEssence> anc_essence(Mode mode,
                                                                          IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::IpComponents::AncSpsEssence>
  anc_sps_essence(Mode mode, ICapabilityManager &capabilities, IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::IpComponents::Video> video(Mode mode, IHandleManager &handles,
                                                               IPropertyManager &properties) const override;
};

// Whether the board has seamless protection switching, by its IP capability.
bool has_sps(const ICapabilityManager &capabilities);

} // namespace Trelvane::Wrapper
