/*
 * Gives typed access to the buffer queue properties of a stream and creates the two queue
 * components. Each call goes straight to the property manager, so nothing is cached here.
 */
#include "wrapper/streams/stream_components.h"

#include "wrapper/error.h"
#include "wrapper/to_string.h"


namespace Trelvane::Wrapper {

namespace StreamComponents {

unsigned int BufferQueue::depth() const {
  return properties_.get(ZEP_CORE_SP_BUFFERQUEUE_DEPTH, to_string(ZEP_CORE_SP_BUFFERQUEUE_DEPTH));
}
void BufferQueue::set_depth(unsigned int slots) {
  properties_.set(ZEP_CORE_SP_BUFFERQUEUE_DEPTH, to_string(ZEP_CORE_SP_BUFFERQUEUE_DEPTH), slots, to_string(slots));
}
// Has no setter, unlike depth and preload: the filling is only read.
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

} // namespace StreamComponents

// Made without any condition, so the result is not null. The component refers to the property
// manager, which must outlive it.
std::unique_ptr<StreamComponents::BufferQueue>
StreamCoreComponentCreator::buffer_queue(IPropertyManager &properties) const {
  return std::make_unique<StreamComponents::BufferQueue>(properties);
}

// Also unconditional: neither the stream type nor a board capability is consulted here.
std::unique_ptr<StreamComponents::OnBoardBufferQueue>
StreamCoreComponentCreator::on_board_buffer_queue(IPropertyManager &properties) const {
  return std::make_unique<StreamComponents::OnBoardBufferQueue>(properties);
}

} // namespace Trelvane::Wrapper
