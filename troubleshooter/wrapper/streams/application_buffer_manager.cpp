/*
 * Creates slots over memory the application owns and keeps their handles last in, first out until
 * they are popped.
 */
#include "wrapper/streams/application_buffer_manager.h"

#include "wrapper/error.h"

#include <cstdio>

namespace Trelvane::Wrapper::StreamComponents {

unsigned int ApplicationBufferManager::buffer_size(unsigned int buffer_type) const {
  uint32_t size = 0;
  api_error_to_exception(ZEP_GetApplicationBuffersSize(stream_.get(), buffer_type, &size),
                         "Failed to get application buffer size");
  return size;
}

void ApplicationBufferManager::add_slot(const std::vector<ZEP_APPLICATION_BUFFER_DESCRIPTOR> &buffers) {
  // The library gets a bare pointer without a length, so the count has to be checked first. With
  // four buffer types, three descriptors are refused and five are accepted.
  if (buffers.size() < buffer_types_) {
    const size_t given = buffers.size();
    const unsigned int needed = buffer_types_;
    api_error_to_exception(ZEPERR_BADARG, "Failed to create slot", [given, needed](char *text, unsigned int size) {
      std::snprintf(text, size, "%zu buffer descriptors given, the stream reads %u", given, needed);
    });
  }
  void *slot = nullptr;
  api_error_to_exception(ZEP_CreateSlotEx(stream_.get(), buffers.data(), &slot), "Failed to create slot");
  // Listed before the callback runs, so that the callback can already pop this slot. A failed
  // creation never gets this far.
  unpushed_.push_back(slot);
  if (slot_created_)
    slot_created_();
}

void *ApplicationBufferManager::pop_unpushed_slot() {
  if (unpushed_.empty())
    return nullptr;
  void *slot = unpushed_.back();
  unpushed_.pop_back();
  return slot;
}

} // namespace Trelvane::Wrapper::StreamComponents
