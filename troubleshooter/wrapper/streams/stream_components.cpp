#include "wrapper/streams/stream_components.h"

#include "wrapper/error.h"
#include "wrapper/to_string.h"

#include <cstdio>

namespace Trelvane::Wrapper {

namespace StreamComponents {

unsigned int BufferQueue::depth() const {
  return properties_.get(ZEP_CORE_SP_BUFFERQUEUE_DEPTH, to_string(ZEP_CORE_SP_BUFFERQUEUE_DEPTH));
}
void BufferQueue::set_depth(unsigned int slots) {
  properties_.set(ZEP_CORE_SP_BUFFERQUEUE_DEPTH, to_string(ZEP_CORE_SP_BUFFERQUEUE_DEPTH), slots, to_string(slots));
}
unsigned int BufferQueue::filling() const {
  return properties_.get(ZEP_CORE_SP_BUFFERQUEUE_FILLING, to_string(ZEP_CORE_SP_BUFFERQUEUE_FILLING));
}
unsigned int BufferQueue::preload() const {
  return properties_.get(ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, to_string(ZEP_CORE_SP_BUFFERQUEUE_PRELOAD));
}
void BufferQueue::set_preload(unsigned int slots) {
  properties_.set(ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, to_string(ZEP_CORE_SP_BUFFERQUEUE_PRELOAD), slots,
                  to_string(slots));
}

unsigned int ApplicationBufferManager::buffer_size(unsigned int buffer_type) const {
  uint32_t size = 0;
  api_error_to_exception(ZEP_GetApplicationBuffersSize(stream_.get(), buffer_type, &size),
                         "Failed to get application buffer size");
  return size;
}

void ApplicationBufferManager::add_slot(const std::vector<ZEP_APPLICATION_BUFFER_DESCRIPTOR> &buffers) {
  if (buffers.size() < buffer_types_) {
    const size_t given = buffers.size();
    const unsigned int needed = buffer_types_;
    api_error_to_exception(ZEPERR_BADARG, "Failed to create slot", [given, needed](char *text, unsigned int size) {
      std::snprintf(text, size, "%zu buffer descriptors given, the stream reads %u", given, needed);
    });
  }
  void *slot = nullptr;
  api_error_to_exception(ZEP_CreateSlotEx(stream_.get(), buffers.data(), &slot), "Failed to create slot");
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

} // namespace StreamComponents

std::unique_ptr<StreamComponents::BufferQueue>
StreamCoreComponentCreator::buffer_queue(IPropertyManager &properties) const {
  return std::make_unique<StreamComponents::BufferQueue>(properties);
}

std::unique_ptr<StreamComponents::OnBoardBufferQueue>
StreamCoreComponentCreator::on_board_buffer_queue(IPropertyManager &properties) const {
  return std::make_unique<StreamComponents::OnBoardBufferQueue>(properties);
}

} // namespace Trelvane::Wrapper
