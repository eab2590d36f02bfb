/*
 * Opens a core stream and keeps its handle closable until a stream object takes it over, while
 * NewStream builds the managers, the component map and the core components around it.
 */
#include "wrapper/streams/open_stream.h"

#include "wrapper/error.h"
#include "wrapper/streams/stream.h"
#include "wrapper/streams/stream_components.h"

namespace Trelvane::Wrapper {

OpenedStream::OpenedStream(IHandleManager &board, ZEP_STREAMTYPE type, unsigned int mode) {
  void *handle = nullptr;
  const uint32_t result = ZEP_OpenStreamHandle(board.get(), type, mode, nullptr, &handle, nullptr);
  if (result != ZEPERR_NOERROR && handle != nullptr) {
    // Read the failure's text before the close replaces it.
    try {
      api_error_to_exception(result, "Failed to open stream handle");
    } catch (...) {
      // Closed by hand because the destructor does not run for an object whose constructor throws.
      ZEP_CloseStreamHandle(handle);
      throw;
    }
  }
  // Reached on success, or on a failure that left no handle and so nothing to close.
  api_error_to_exception(result, "Failed to open stream handle");
  handle_ = handle;
}

OpenedStream::~OpenedStream() {
  if (handle_ != nullptr)
    ZEP_CloseStreamHandle(handle_);
}

void push_stream_core_components(IComponentMap &map, IPropertyManager &properties) {
  const IStreamCoreComponentCreator &creator = *ComponentCreatorsManager::instance().stream_core_creator;
  push_component(map, creator.buffer_queue(properties));
  push_component(map, creator.on_board_buffer_queue(properties));
}

// The members are initialised in the order they are declared, which matters here: the handle
// manager needs the open handle, and the property manager needs the handle manager.
NewStream::NewStream(IHandleManager &board, ZEP_STREAMTYPE type, unsigned int mode, bool board_capabilities)
    : opened_(board, type, mode), handles_(std::make_unique<HandleManager>(opened_.get())),
      properties_(std::make_unique<StreamPropertyManager>(*handles_)), components_(std::make_unique<ComponentMap>()),
      capabilities_(board_capabilities ? std::make_unique<BoardCapabilityManager>(board) : nullptr) {
  push_stream_core_components(*components_, *properties_);
}

} // namespace Trelvane::Wrapper
