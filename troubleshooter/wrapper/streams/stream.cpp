/*
 * Runs an open stream over the library's C calls, turning their error codes into exceptions. The
 * property accessors go through the read and write templates, while slots follow one of two
 * routes. Without application buffers a slot is locked and later unlocked; once
 * enable_application_buffers has added an ApplicationBufferManager, slots are first taken from its
 * unpushed ones, then waited for, and given back by queueing them in or out. The presence of that
 * component is the switch that stop, slot_unlocker and create_slot_handle_manager test. The open_
 * flag is shared with the slots, so that a slot can tell whether its stream still exists.
 */
#include "wrapper/streams/stream.h"

#include "wrapper/error.h"

#include <exception>

namespace Trelvane::Wrapper {

using namespace StreamComponents;

namespace {

// Type values from here on have no row in kTypes; is_rx, is_tx and index handle them separately,
// before any table lookup.
constexpr unsigned int kFirstModifyType = 1024;

struct TypeRow {
  bool rx;
  bool tx;
  int index;
};

// Indexed by the numeric value of the stream type. The macro drops its first argument, so a row's
// position alone ties it to its type: the rows must follow the enum's values from 0 without gaps.
constexpr TypeRow kTypes[] = {
#define ZEP_WRAPPER_STREAM_TYPE(value, rx, tx, index) {rx != 0, tx != 0, index},
#include "wrapper/streams/stream_types.def"
#undef ZEP_WRAPPER_STREAM_TYPE
};
constexpr unsigned int kTypeCount = sizeof kTypes / sizeof kTypes[0];

// Null for a value past the table, which is_rx and is_tx report as false and index reports as an
// exception.
const TypeRow *row_of(ZEP_STREAMTYPE type) {
  const auto value = static_cast<unsigned int>(type);
  return value < kTypeCount ? &kTypes[value] : nullptr;
}

} // namespace

StreamPropertyManager::StreamPropertyManager(IHandleManager &handles)
    : PropertyManager(
          handles,
          [](void *handle, unsigned int id, unsigned int *value) { return ZEP_GetStreamProperty(handle, id, value); },
          [](void *handle, unsigned int id, unsigned int value) { return ZEP_SetStreamProperty(handle, id, value); }) {}

// The flag starts out true and lives on the heap, so it follows the stream through a move and
// outlasts it while a slot's unlocker holds a copy.
Stream::Stream(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IPropertyManager> properties,
               std::unique_ptr<IComponentMap> components, ZEP_STREAMTYPE type)
    : type_(type), handles_(std::move(handles)), properties_(std::move(properties)),
      components_(std::move(components)), open_(std::make_shared<std::atomic<bool>>(true)) {}

Stream::~Stream() {
  if (handles_) {
    // Cleared before the stop, so that no slot is given back from here on.
    if (open_)
      open_->store(false);
    try {
      // Must run while components_ is still there, since stop() looks up the application buffers
      // in it.
      stop();
    } catch (const std::exception &) {
      // A destructor has no one to report to; the handle is closed all the same.
    }
    ZEP_CloseStreamHandle(handles_->get());
  }
  components_.reset();
  properties_.reset();
  handles_.reset();
}

// Values from kFirstModifyType on count as both rx and tx. The slot code tests is_rx only, so for
// them it takes the receive branch.
bool Stream::is_rx(ZEP_STREAMTYPE type) {
  if (static_cast<unsigned int>(type) >= kFirstModifyType)
    return true;
  const TypeRow *row = row_of(type);
  return row != nullptr && row->rx;
}

bool Stream::is_tx(ZEP_STREAMTYPE type) {
  if (static_cast<unsigned int>(type) >= kFirstModifyType)
    return true;
  const TypeRow *row = row_of(type);
  return row != nullptr && row->tx;
}

unsigned int Stream::index(ZEP_STREAMTYPE type) {
  const auto value = static_cast<unsigned int>(type);
  // Takes the five bits above the lowest five, giving 0 to 31. For example 1120 >> 5 is 35, and 35
  // & 31 is 3.
  if (value >= kFirstModifyType)
    return (value >> 5) & 31u;
  const TypeRow *row = row_of(type);
  // A negative index in the table marks a type without a channel; it is refused like a value
  // without a row.
  if (row == nullptr || row->index < 0)
    throw UnavailableResource("Invalid stream type");
  return static_cast<unsigned int>(row->index);
}

unsigned int Stream::reference_count() const { return read(ZEP_CORE_SP_REF_COUNT); }
unsigned int Stream::slot_timeout() const { return read(ZEP_CORE_SP_IO_TIMEOUT); }
void Stream::set_slot_timeout(unsigned int milliseconds) { write(ZEP_CORE_SP_IO_TIMEOUT, milliseconds); }
bool Stream::exclusive_access() const { return read(ZEP_CORE_SP_FORCE_EXCLUSIVE) != 0; }
void Stream::enable_exclusive_access() { write(ZEP_CORE_SP_FORCE_EXCLUSIVE, true); }
void Stream::disable_exclusive_access() { write(ZEP_CORE_SP_FORCE_EXCLUSIVE, false); }
ZEP_BUFFERPACKING Stream::buffer_packing() const {
  return static_cast<ZEP_BUFFERPACKING>(read(ZEP_CORE_SP_BUFFER_PACKING));
}
void Stream::set_buffer_packing(ZEP_BUFFERPACKING packing) { write(ZEP_CORE_SP_BUFFER_PACKING, packing); }
unsigned int Stream::muted_data_mask() const { return read(ZEP_CORE_SP_MUTED_DATA_MASK); }
void Stream::set_muted_data_mask(unsigned int mask) { write(ZEP_CORE_SP_MUTED_DATA_MASK, mask); }
bool Stream::field_mode() const { return read(ZEP_CORE_SP_FIELD_MODE) != 0; }
void Stream::enable_field_mode() { write(ZEP_CORE_SP_FIELD_MODE, true); }
void Stream::disable_field_mode() { write(ZEP_CORE_SP_FIELD_MODE, false); }
bool Stream::field_merge() const { return read(ZEP_CORE_SP_FIELD_MERGE) != 0; }
void Stream::enable_field_merge() { write(ZEP_CORE_SP_FIELD_MERGE, true); }
void Stream::disable_field_merge() { write(ZEP_CORE_SP_FIELD_MERGE, false); }
unsigned int Stream::line_padding() const { return read(ZEP_CORE_SP_LINE_PADDING); }
void Stream::set_line_padding(unsigned int padding) { write(ZEP_CORE_SP_LINE_PADDING, padding); }
ZEP_LOWLATENCY_MODE Stream::low_latency_mode() const {
  return static_cast<ZEP_LOWLATENCY_MODE>(read(ZEP_CORE_SP_LOWLATENCY_MODE));
}
void Stream::set_low_latency_mode(ZEP_LOWLATENCY_MODE mode) { write(ZEP_CORE_SP_LOWLATENCY_MODE, mode); }
ZEP_FRAME_ACCURACY_TYPE Stream::frame_accuracy_type() const {
  return static_cast<ZEP_FRAME_ACCURACY_TYPE>(read(ZEP_CORE_SP_FRAME_ACCURACY_TYPE));
}
void Stream::set_frame_accuracy_type(ZEP_FRAME_ACCURACY_TYPE accuracy) {
  write(ZEP_CORE_SP_FRAME_ACCURACY_TYPE, accuracy);
}
bool Stream::planar_with_separate_planes() const { return read(ZEP_CORE_SP_PLANAR_WITH_SEPARATE_BUFFERS) != 0; }
void Stream::enable_planar_with_separate_planes() { write(ZEP_CORE_SP_PLANAR_WITH_SEPARATE_BUFFERS, true); }
void Stream::disable_planar_with_separate_planes() { write(ZEP_CORE_SP_PLANAR_WITH_SEPARATE_BUFFERS, false); }
unsigned int Stream::frame_delay() const { return read(ZEP_CORE_SP_DELAY); }
void Stream::set_frame_delay(unsigned int frames) { write(ZEP_CORE_SP_DELAY, frames); }
// Two separate property reads, as set_frame_decimation makes two separate writes, numerator first;
// the pair is not exchanged in one step.
std::pair<unsigned int, unsigned int> Stream::frame_decimation() const {
  unsigned int numerator = read(ZEP_CORE_SP_FRAME_DECIMATION_NUM);
  unsigned int denominator = read(ZEP_CORE_SP_FRAME_DECIMATION_DEN);
  return {numerator, denominator};
}
void Stream::set_frame_decimation(unsigned int numerator, unsigned int denominator) {
  write(ZEP_CORE_SP_FRAME_DECIMATION_NUM, numerator);
  write(ZEP_CORE_SP_FRAME_DECIMATION_DEN, denominator);
}
unsigned int Stream::abnormally_delayed_interrupts() const { return read(ZEP_CORE_SP_ABNORMALLY_DELAYED_INTERRUPTS); }

void Stream::send_palette(const std::vector<unsigned int> &palette, unsigned int components) {
  // Only whole entries, so that the library never reads past the vector.
  const size_t entries = components == 0 ? palette.size() : palette.size() / components;
  // Copied into uint32_t values for the library call. With 10 values and 4 components, entries is
  // 2 and the last two values are not sent; with 0 components each value counts as an entry.
  std::vector<uint32_t> values(palette.begin(), palette.end());
  api_error_to_exception(
      ZEP_SendStreamPalette(handle(), values.empty() ? nullptr : values.data(), static_cast<uint32_t>(entries),
                            components),
      "Failed to send palette");
}

void Stream::start() { api_error_to_exception(ZEP_StartStream(handle()), "Failed to start stream"); }
// If the library refuses the stop, the exception leaves before the loop and the unpushed slots
// stay available.
void Stream::stop() {
  api_error_to_exception(ZEP_StopStream(handle()), "Failed to stop stream");
  // The stop destroyed every slot of the stream: none of the unpushed
  // handles may be handed out again.
  if (has<ApplicationBufferManager>())
    while (get<ApplicationBufferManager>().pop_unpushed_slot() != nullptr) {
    }
}

// The component is added only after the library has accepted the switch; on failure the stream
// goes on locking and unlocking slots as before.
void Stream::enable_application_buffers() {
  api_error_to_exception(ZEP_InitApplicationBuffers(handle()), "Failed to initialize application buffers");
  // Bound to what the stream owns on the heap, so that it survives a move of the stream.
  IComponentMap *map = components_.get();
  const ZEP_STREAMTYPE type = type_;
  // For a receive stream this queues one unpushed slot in for the board to fill. Otherwise it does
  // nothing, and the slot waits for pop_slot to hand it out.
  auto queue_in = [map, type]() {
    if (!has_component<ApplicationBufferManager>(*map) || !is_rx(type))
      return;
    void *slot = get_component<ApplicationBufferManager>(*map).pop_unpushed_slot();
    api_error_to_exception(ZEP_QueueInSlot(slot), "Failed to unlock slot handle");
  };
  map->push(typeid(ApplicationBufferManager),
            std::make_unique<ApplicationBufferManager>(*handles_, queue_in, buffer_type_count()));
}

// The choice is made when called, and pop_slot stores the result with the slot. The lambdas
// capture nothing, so they do not depend on this object's lifetime.
Unlocker Stream::slot_unlocker() const {
  if (has<ApplicationBufferManager>()) {
    if (is_rx(type_))
      return [](void *slot) { return ZEP_QueueInSlot(slot); };
    return [](void *slot) { return ZEP_QueueOutSlot(slot); };
  }
  return [](void *slot) { return ZEP_UnlockSlotHandle(slot); };
}

std::unique_ptr<IHandleManager> Stream::create_slot_handle_manager() {
  void *slot = nullptr;
  if (has<ApplicationBufferManager>()) {
    // Unpushed slots go first, without waiting. A transmit stream with two of them returns both on
    // the first two calls and waits for a sent slot on the third.
    slot = get<ApplicationBufferManager>().pop_unpushed_slot();
    if (slot != nullptr)
      return std::make_unique<HandleManager>(slot);
    const unsigned int timeout = slot_timeout();
    api_error_to_exception(is_rx(type_) ? ZEP_WaitSlotFilled(handle(), &slot, timeout)
                                        : ZEP_WaitSlotSent(handle(), &slot, timeout),
                           "Failed to lock slot handle");
  } else {
    api_error_to_exception(ZEP_LockSlotHandle(handle(), &slot), "Failed to lock slot handle");
  }
  return std::make_unique<HandleManager>(slot);
}

std::unique_ptr<Slot> Stream::pop_slot() {
  // The slot may outlive this object: its unlocker gives nothing back once
  // the stream has closed the handle the slot belongs to.
  Unlocker unlocker = [open = open_, give_back = slot_unlocker()](void *slot) -> uint32_t {
    return open->load() ? give_back(slot) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  };
  std::unique_ptr<IHandleManager> slot = create_slot_handle_manager();
  // Kept as a raw pointer because the manager is moved into create_slot and can no longer be asked
  // after a throw.
  void *const locked = slot->get();
  try {
    // The unlocker is passed as a copy, which leaves this one usable in the catch block.
    return create_slot(std::move(slot), unlocker);
  } catch (...) {
    // No slot object took the lock over: give it back here.
    unlocker(locked);
    throw;
  }
}

} // namespace Trelvane::Wrapper
