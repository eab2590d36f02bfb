#pragma once
// One locked slot of a running stream as an object. The object's lifetime is
// the lock: its destructor gives the slot back through the unlocker its
// stream chose (unlock, queue in or queue out), exactly once, and ignores the
// result. Slots are made by Stream::pop_slot only and travel as
// std::unique_ptr; they are neither copied nor moved.

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/slots/buffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace Trelvane::Wrapper {

// Gives a slot handle back to the core library.
using Unlocker = std::function<uint32_t(void *)>;

namespace SlotComponents {

// The picture buffers a stream's processing mode carries, with the buffer
// type numbers of the stream's family.
class Video : public IComponent {
public:
  Video(unsigned int buffer_type, IHandleManager &handles) : buffer_type_(buffer_type), handles_(handles) {}
  ~Video() override = default;
  unsigned int buffer_type() const { return buffer_type_; }
  SlotBuffer buffer() { return slot_buffer(handles_.get(), buffer_type_); }

private:
  unsigned int buffer_type_;
  IHandleManager &handles_;
};

class Thumbnail : public IComponent {
public:
  Thumbnail(unsigned int buffer_type, IHandleManager &handles) : buffer_type_(buffer_type), handles_(handles) {}
  ~Thumbnail() override = default;
  unsigned int buffer_type() const { return buffer_type_; }
  SlotBuffer buffer() { return slot_buffer(handles_.get(), buffer_type_); }

private:
  unsigned int buffer_type_;
  IHandleManager &handles_;
};

class Planar : public IComponent {
public:
  Planar(unsigned int y, unsigned int u, unsigned int v, IHandleManager &handles)
      : y_(y), u_(u), v_(v), handles_(handles) {}
  ~Planar() override = default;
  unsigned int y_buffer_type() const { return y_; }
  unsigned int u_buffer_type() const { return u_; }
  unsigned int v_buffer_type() const { return v_; }

private:
  unsigned int y_, u_, v_;
  [[maybe_unused]] IHandleManager &handles_;
};

} // namespace SlotComponents

class Slot {
public:
  // Numbered against the library's field flag, which is 0 for the first field.
  enum class Parity : unsigned int { second_field = 0, first_field = 1 };

  Slot(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IComponentMap> components, Unlocker unlocker);
  virtual ~Slot();
  Slot(const Slot &) = delete;
  Slot &operator=(const Slot &) = delete;

  unsigned int id() const;
  Parity parity() const;
  void set_parity(Parity parity);
  // (sub-frame index, number of sub-frames)
  std::pair<unsigned int, unsigned int> subframe_info() const;
  void set_subframe_index(unsigned int index);
  int64_t system_time() const;
  int64_t timestamp_27mhz() const;
  // (time stamp, clock frequency in Hz)
  std::pair<int64_t, unsigned int> timestamp_hardware() const;
  ZEP_TIMECODE timecode(ZEP_TIMECODE_SOURCE source) const;
  // Ends an application-buffer slot early; the slot is still given back when destroyed.
  void terminate();

  bool has_video() const { return has_component<SlotComponents::Video>(*components_); }
  SlotComponents::Video &video() { return get_component<SlotComponents::Video>(*components_); }
  bool has_thumbnail() const { return has_component<SlotComponents::Thumbnail>(*components_); }
  SlotComponents::Thumbnail &thumbnail() { return get_component<SlotComponents::Thumbnail>(*components_); }
  bool has_planar() const { return has_component<SlotComponents::Planar>(*components_); }
  SlotComponents::Planar &planar() { return get_component<SlotComponents::Planar>(*components_); }

protected:
  void *handle() const { return handles_->get(); }
  const IComponentMap &components() const { return *components_; }

private:
  std::unique_ptr<IHandleManager> handles_;
  std::unique_ptr<IComponentMap> components_;
  Unlocker unlocker_;
};

// Which buffers a processing mode carries.
bool has_video(ZEP_SDI_STREAMPROCMODE mode);
bool has_anc(ZEP_SDI_STREAMPROCMODE mode);
bool has_thumbnail(ZEP_SDI_STREAMPROCMODE mode);
bool has_video(ZEP_DV_STREAMPROCMODE mode);
bool has_audio(ZEP_DV_STREAMPROCMODE mode);
bool has_thumbnail(ZEP_DV_STREAMPROCMODE mode);
bool has_video(ZEP_ST2110_STREAMPROCMODE mode);
bool has_audio(ZEP_ST2110_STREAMPROCMODE mode);
bool has_anc(ZEP_ST2110_STREAMPROCMODE mode);

// The ANC packets of a slot, by line and ANC stream (the library's packet
// calls), for the slot components that carry them.
namespace AncPackets {
// HANC and VANC packets of one line of one ANC stream.
unsigned int count(void *slot, int line, ZEP_SAMPLETYPE stream);
// The packet at an index of the line (HANC packets first); it belongs to the slot.
ZEP_ANCPACKET &get(void *slot, int line, ZEP_SAMPLETYPE stream, int index);
// A packet of the slot with room for data_count user words.
ZEP_ANCPACKET &allocate(void *slot, uint8_t data_count);
// Inserts before the packet at the index of its section; -1 appends.
void insert(void *slot, int line, ZEP_SAMPLETYPE stream, int index, ZEP_ANCPACKET &packet);
} // namespace AncPackets

} // namespace Trelvane::Wrapper
