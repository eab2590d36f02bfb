/*
 * Gives typed access to the parts of one ST 2110 slot. A creator method takes the stream's
 * processing mode and the slot's handle manager and yields one component. The components reach the
 * slot in the map passed to its constructor, and the slot's accessors find them there by C++ type.
 * An essence keeps a reference to the handle manager and asks it for the library handle at each
 * call, so the manager must outlive the essences.
 */
#pragma once
// A slot of an ST 2110 stream: one essence component per RTP stream its
// processing mode carries, each reading its buffer and RTP time stamp; the
// two ANC essences also read and write the slot's ANC packets of their
// ANC stream (C or Y).

#include "wrapper/slots/slot.h"

#include <functional>

namespace Trelvane::Wrapper {

namespace SlotComponents::IpComponents {

// What the essences have in common: a buffer type, a callable that reads the RTP time stamp, and
// the slot's handle manager. The kinds differ in the values they pass to the protected
// constructor, so code that works on a plain Essence serves them all.
class Essence : public IComponent {
public:
  // (slot handle, out time stamp) -> library code.
  using RtpTimestamp = std::function<unsigned int(void *, unsigned int *)>;

  ~Essence() override = default;
  unsigned int buffer_type() const { return buffer_type_; }
  // size_in: on a transmit slot, the byte count the application will fill
  // (audio), as the library takes it.
  SlotBuffer buffer(unsigned int size_in = 0) { return slot_buffer(handles_.get(), buffer_type_, size_in); }
  unsigned int rtp_timestamp() const;

protected:
  // The callable is taken by value and moved into place, while the handle manager is kept by
  // reference and not owned.
  Essence(IHandleManager &handles, unsigned int buffer_type, RtpTimestamp rtp_timestamp)
      : handles_(handles), buffer_type_(buffer_type), rtp_timestamp_(std::move(rtp_timestamp)) {}
  // Asks the manager each time instead of keeping the pointer, so an essence holds no handle of
  // its own that could go stale.
  void *handle() const { return handles_.get(); }

private:
  IHandleManager &handles_;
  unsigned int buffer_type_;
  // A std::function, so each kind of essence can supply its own library call while the reading
  // code stays in the base.
  RtpTimestamp rtp_timestamp_;
};

// Adds no behaviour to Essence. It is a type of its own because the component lookup goes by type,
// and that is how a slot tells video from audio.
class VideoEssence : public Essence {
public:
  explicit VideoEssence(IHandleManager &handles);
};

class AudioEssence : public Essence {
public:
  // Needs just the handle manager, since the class itself settles the buffer type and the time
  // stamp call.
  explicit AudioEssence(IHandleManager &handles);
};

// The ANC packets of one ANC stream of the slot, line by line.
class AncEssence : public Essence {
public:
  // Counts one line of this essence's own stream; the packets of the other ANC stream on the same
  // line are not included.
  unsigned int packet_count(int line) const { return AncPackets::count(handle(), line, stream_); }
  // The index counts within one line and one stream. The result is a reference and not a copy, so
  // a change made through it reaches the packet itself.
  ZEP_ANCPACKET &packet(int line, int index) const { return AncPackets::get(handle(), line, stream_, index); }
  // Takes no line and no stream, because a new packet has no place yet; insert_packet() gives it
  // both.
  ZEP_ANCPACKET &allocate_packet(uint8_t data_count) { return AncPackets::allocate(handle(), data_count); }
  // Before the packet at the index of its section; -1 appends.
  void insert_packet(int line, int index, ZEP_ANCPACKET &packet) {
    // The stream comes from the component and not from the caller, so the essence an insert goes
    // through decides whether the packet lands in C or Y.
    AncPackets::insert(handle(), line, stream_, index, packet);
  }

protected:
  // The buffer type and the stream must name the same ANC stream: buffer() uses the first and the
  // packet methods use the second. Nothing here compares them, so the subclasses pass them as
  // fixed pairs.
  AncEssence(IHandleManager &handles, unsigned int buffer_type, ZEP_SAMPLETYPE stream);

private:
  ZEP_SAMPLETYPE stream_;
};

class AncCEssence : public AncEssence {
public:
  explicit AncCEssence(IHandleManager &handles) : AncEssence(handles, ZEP_ST2110_BT_ANC_C, ZEP_SAMPLE_C) {}
};

class AncYEssence : public AncEssence {
public:
  explicit AncYEssence(IHandleManager &handles) : AncEssence(handles, ZEP_ST2110_BT_ANC_Y, ZEP_SAMPLE_Y) {}
};

} // namespace SlotComponents::IpComponents

// Takes over the handle manager, the component map and the unlocker, passes them to the Slot base,
// and adds nothing but typed lookups on the map.
class Ip2110Slot : public Slot {
public:
  Ip2110Slot(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IComponentMap> components, Unlocker unlocker)
      : Slot(std::move(handles), std::move(components), std::move(unlocker)) {}
  ~Ip2110Slot() override = default;

  // Ask this before video_essence(), since a slot has just the essences its processing mode
  // carries. The same goes for the other pairs below.
  bool has_video_essence() const { return has<SlotComponents::IpComponents::VideoEssence>(); }
  SlotComponents::IpComponents::VideoEssence &video_essence() {
    return get<SlotComponents::IpComponents::VideoEssence>();
  }
  bool has_audio_essence() const { return has<SlotComponents::IpComponents::AudioEssence>(); }
  SlotComponents::IpComponents::AudioEssence &audio_essence() {
    return get<SlotComponents::IpComponents::AudioEssence>();
  }
  bool has_anc_c_essence() const { return has<SlotComponents::IpComponents::AncCEssence>(); }
  SlotComponents::IpComponents::AncCEssence &anc_c_essence() {
    return get<SlotComponents::IpComponents::AncCEssence>();
  }
  bool has_anc_y_essence() const { return has<SlotComponents::IpComponents::AncYEssence>(); }
  SlotComponents::IpComponents::AncYEssence &anc_y_essence() {
    return get<SlotComponents::IpComponents::AncYEssence>();
  }

private:
  // The lookup goes by the type T, which is why the C and Y essences need separate classes
  // although they share all their code.
  template <typename T> bool has() const { return has_component<T>(components()); }
  template <typename T> T &get() { return get_component<T>(components()); }
};

class ISlotIp2110ComponentCreator {
public:
  using Mode = ZEP_ST2110_STREAMPROCMODE;
  virtual ~ISlotIp2110ComponentCreator() = default;
  // The one component here that is not an essence: Video is the general slot component from
  // outside IpComponents.
  virtual std::unique_ptr<SlotComponents::Video> video(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::IpComponents::VideoEssence> video_essence(Mode mode,
                                                                                    IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::IpComponents::AudioEssence> audio_essence(Mode mode,
                                                                                    IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::IpComponents::AncCEssence> anc_c_essence(Mode mode,
                                                                                   IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::IpComponents::AncYEssence> anc_y_essence(Mode mode,
                                                                                   IHandleManager &handles) const = 0;
};

// Holds no data and its methods are const, so one instance can serve many slots.
class SlotIp2110ComponentCreator : public ISlotIp2110ComponentCreator {
public:
  ~SlotIp2110ComponentCreator() override = default;
  std::unique_ptr<SlotComponents::Video> video(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::IpComponents::VideoEssence> video_essence(Mode mode,
                                                                            IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::IpComponents::AudioEssence> audio_essence(Mode mode,
                                                                            IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::IpComponents::AncCEssence> anc_c_essence(Mode mode,
                                                                           IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::IpComponents::AncYEssence> anc_y_essence(Mode mode,
                                                                           IHandleManager &handles) const override;
};

} // namespace Trelvane::Wrapper
