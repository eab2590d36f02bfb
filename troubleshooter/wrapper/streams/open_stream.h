#pragma once
// What every board component's open_stream shares: opening the core stream
// and closing it again unless a stream object took it over, and the two
// stream core components every stream gets.

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"

namespace Trelvane::Wrapper {

class OpenedStream {
public:
  // ZEP_OpenStreamHandle on the board; throws "Failed to open stream handle".
  // A handle that comes back with a failure is closed before the throw.
  OpenedStream(IHandleManager &board, ZEP_STREAMTYPE type, unsigned int mode);
  ~OpenedStream();
  OpenedStream(const OpenedStream &) = delete;
  OpenedStream &operator=(const OpenedStream &) = delete;

  void *get() const { return handle_; }
  // The stream object owns the handle from now on.
  void release() { handle_ = nullptr; }

private:
  void *handle_ = nullptr;
};

// BufferQueue and OnBoardBufferQueue from the stream core creator.
void push_stream_core_components(IComponentMap &map, IPropertyManager &properties);

} // namespace Trelvane::Wrapper
