#pragma once
// What every board component's open_stream shares: opening the core stream
// and closing it again unless a stream object took it over, and the two
// stream core components every stream gets.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"

#include <memory>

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

// What every open_stream builds before its technology's creators run: the
// opened core stream, its handle and property managers, its map, and, when
// asked for, a board capability manager over the board's handle manager; then
// the map gets the two core components. Until build() hands the managers and
// the map to a stream object, a failure destroys what was made, the stream's
// components first, and closes the stream. The capability manager lives as
// long as this object, which open_stream ends after build().
class NewStream {
public:
  NewStream(IHandleManager &board, ZEP_STREAMTYPE type, unsigned int mode, bool board_capabilities = false);

  IHandleManager &handles() { return *handles_; }
  IPropertyManager &properties() { return *properties_; }
  IComponentMap &components() { return *components_; }
  // Only for a NewStream made with board_capabilities.
  ICapabilityManager &capabilities() { return *capabilities_; }

  template <typename Kind, typename... Rest> Kind build(Rest... rest) {
    opened_.release();
    return Kind(std::move(handles_), std::move(properties_), std::move(components_), rest...);
  }

private:
  OpenedStream opened_;
  std::unique_ptr<IHandleManager> handles_;
  std::unique_ptr<IPropertyManager> properties_;
  std::unique_ptr<IComponentMap> components_;
  std::unique_ptr<ICapabilityManager> capabilities_;
};

} // namespace Trelvane::Wrapper
