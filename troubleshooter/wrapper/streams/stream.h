#pragma once
// One open stream as an object. It owns the stream handle from open_stream
// (a board technology component's operation) to its destruction, reads and
// writes the core stream properties through its property manager, starts
// and stops, and hands out its slots as objects that give themselves back
// when destroyed.
//
// Lifecycle: the destructor disarms the unlockers of the slots still alive
// (a slot that outlives its stream gives nothing back through a closed
// handle), stops the stream (a failure is swallowed), closes the handle,
// then destroys the components before the managers they refer to. A
// moved-from stream closes nothing. Used from one thread at a time.

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"
#include "wrapper/slots/slot.h"
#include "wrapper/streams/application_buffer_manager.h"
#include "wrapper/streams/stream_components.h"
#include "wrapper/to_string.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace Trelvane::Wrapper {

// ZEP_GetStreamProperty / ZEP_SetStreamProperty.
class StreamPropertyManager : public PropertyManager {
public:
  explicit StreamPropertyManager(IHandleManager &handles);
  ~StreamPropertyManager() override = default;
};

class Stream {
public:
  Stream(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IPropertyManager> properties,
         std::unique_ptr<IComponentMap> components, ZEP_STREAMTYPE type);
  Stream(Stream &&other) noexcept = default;
  Stream &operator=(Stream &&) = delete;
  Stream(const Stream &) = delete;
  Stream &operator=(const Stream &) = delete;
  virtual ~Stream();

  static bool is_rx(ZEP_STREAMTYPE type);
  static bool is_tx(ZEP_STREAMTYPE type);
  // The channel the stream type starts at; UnavailableResource "Invalid
  // stream type" for a value that names no stream.
  static unsigned int index(ZEP_STREAMTYPE type);

  ZEP_STREAMTYPE type() const { return type_; }

  unsigned int reference_count() const;
  unsigned int slot_timeout() const;
  void set_slot_timeout(unsigned int milliseconds);
  bool exclusive_access() const;
  void enable_exclusive_access();
  void disable_exclusive_access();
  ZEP_BUFFERPACKING buffer_packing() const;
  void set_buffer_packing(ZEP_BUFFERPACKING packing);
  unsigned int muted_data_mask() const;
  void set_muted_data_mask(unsigned int mask);
  bool field_mode() const;
  void enable_field_mode();
  void disable_field_mode();
  bool field_merge() const;
  void enable_field_merge();
  void disable_field_merge();
  unsigned int line_padding() const;
  void set_line_padding(unsigned int padding);
  ZEP_LOWLATENCY_MODE low_latency_mode() const;
  void set_low_latency_mode(ZEP_LOWLATENCY_MODE mode);
  ZEP_FRAME_ACCURACY_TYPE frame_accuracy_type() const;
  void set_frame_accuracy_type(ZEP_FRAME_ACCURACY_TYPE accuracy);
  bool planar_with_separate_planes() const;
  void enable_planar_with_separate_planes();
  void disable_planar_with_separate_planes();
  unsigned int frame_delay() const;
  void set_frame_delay(unsigned int frames);
  // (numerator, denominator)
  std::pair<unsigned int, unsigned int> frame_decimation() const;
  void set_frame_decimation(unsigned int numerator, unsigned int denominator);
  unsigned int abnormally_delayed_interrupts() const;

  // Entries of `components` 32-bit values each; a last partial entry is not sent.
  void send_palette(const std::vector<unsigned int> &palette, unsigned int components);

  void start();
  // Also forgets the application slots not handed out yet: the stop destroyed them.
  void stop();

  // Switches the stream to buffers the application owns; before start().
  void enable_application_buffers();

  bool has_application_buffer_manager() const { return has<StreamComponents::ApplicationBufferManager>(); }
  StreamComponents::ApplicationBufferManager &application_buffer_manager() {
    return get<StreamComponents::ApplicationBufferManager>();
  }
  bool has_buffer_queue() const { return has<StreamComponents::BufferQueue>(); }
  StreamComponents::BufferQueue &buffer_queue() { return get<StreamComponents::BufferQueue>(); }
  bool has_on_board_buffer_queue() const { return has<StreamComponents::OnBoardBufferQueue>(); }
  StreamComponents::OnBoardBufferQueue &on_board_buffer_queue() { return get<StreamComponents::OnBoardBufferQueue>(); }
  bool has_thumbnail() const { return has<StreamComponents::Thumbnail>(); }
  StreamComponents::Thumbnail &thumbnail() { return get<StreamComponents::Thumbnail>(); }

  // The next slot: an unpushed application slot, else the next one the board
  // filled or sent. It gives itself back when destroyed.
  std::unique_ptr<Slot> pop_slot();
  // What gives a slot back in the stream's current state.
  Unlocker slot_unlocker() const;
  std::unique_ptr<IHandleManager> create_slot_handle_manager();

  // The stream kind's slot over a slot handle.
  virtual std::unique_ptr<Slot> create_slot(std::unique_ptr<IHandleManager> slot, Unlocker unlocker) = 0;

protected:
  // How many buffer descriptors the library reads for one application slot.
  virtual unsigned int buffer_type_count() const = 0;

  void *handle() const { return handles_->get(); }
  IHandleManager &handle_manager() const { return *handles_; }
  IComponentMap &components() const { return *components_; }
  template <typename T> bool has() const { return has_component<T>(*components_); }
  template <typename T> T &get() { return get_component<T>(*components_); }
  template <typename Id> unsigned int read(Id id) const { return properties_->get(id, to_string(id)); }
  template <typename Id, typename Value> void write(Id id, Value value) {
    properties_->set(id, to_string(id), static_cast<unsigned int>(value), to_string(value));
  }

private:
  ZEP_STREAMTYPE type_;
  std::unique_ptr<IHandleManager> handles_;
  std::unique_ptr<IPropertyManager> properties_;
  std::unique_ptr<IComponentMap> components_;
  // Cleared when the stream goes: the slots' unlockers then give nothing back.
  std::shared_ptr<std::atomic<bool>> open_;
};

} // namespace Trelvane::Wrapper
