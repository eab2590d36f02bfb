#pragma once
// The stream component that Stream::enable_application_buffers() adds.

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"

#include <functional>
#include <vector>

namespace Trelvane::Wrapper::StreamComponents {

// The slots of a stream whose buffers the application owns. Slots created
// here wait in the unpushed list until the stream hands them out (newest
// first) or, on a receive stream, the slot-created callback queues them in.
// Destroying the manager gives no slot back: stopping the stream does.
class ApplicationBufferManager : public IComponent {
public:
  // buffer_types: how many buffer descriptors the library reads per slot.
  ApplicationBufferManager(IHandleManager &stream, std::function<void()> slot_created, unsigned int buffer_types)
      : stream_(stream), slot_created_(std::move(slot_created)), buffer_types_(buffer_types) {}
  ~ApplicationBufferManager() override = default;

  // The size an application buffer of that type must have for this stream.
  unsigned int buffer_size(unsigned int buffer_type) const;
  // One slot over the caller's buffers, one descriptor per buffer type of
  // the stream's family (index = buffer type); a shorter list is refused
  // before the library reads it.
  void add_slot(const std::vector<ZEP_APPLICATION_BUFFER_DESCRIPTOR> &buffers);
  // The newest unpushed slot handle, or null.
  void *pop_unpushed_slot();

private:
  IHandleManager &stream_;
  std::function<void()> slot_created_;
  std::vector<void *> unpushed_;
  unsigned int buffer_types_;
};

} // namespace Trelvane::Wrapper::StreamComponents
