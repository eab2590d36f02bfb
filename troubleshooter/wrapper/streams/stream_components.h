#pragma once
// The stream components every stream kind may hold, and the creator of the
// two that every stream gets.

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"

#include <memory>

namespace Trelvane::Wrapper {

namespace StreamComponents {

// The stream's queue of slots between the application and the board.
class BufferQueue : public IComponent {
public:
  explicit BufferQueue(IPropertyManager &properties) : properties_(properties) {}
  ~BufferQueue() override = default;

  unsigned int depth() const;
  void set_depth(unsigned int slots);
  unsigned int filling() const;
  // Transmit: slots queued before the board starts sending.
  unsigned int preload() const;
  void set_preload(unsigned int slots);

private:
  IPropertyManager &properties_;
};

class OnBoardBufferQueue : public IComponent {
public:
  explicit OnBoardBufferQueue(IPropertyManager &properties) : properties_(properties) {}
  ~OnBoardBufferQueue() override = default;

private:
  [[maybe_unused]] IPropertyManager &properties_;
};

class Thumbnail : public IComponent {
public:
  explicit Thumbnail(IPropertyManager &properties) : properties_(properties) {}
  ~Thumbnail() override = default;

private:
  [[maybe_unused]] IPropertyManager &properties_;
};

} // namespace StreamComponents

class IStreamCoreComponentCreator {
public:
  virtual ~IStreamCoreComponentCreator() = default;
  virtual std::unique_ptr<StreamComponents::BufferQueue> buffer_queue(IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::OnBoardBufferQueue> on_board_buffer_queue(
      IPropertyManager &properties) const = 0;
};

class StreamCoreComponentCreator : public IStreamCoreComponentCreator {
public:
  ~StreamCoreComponentCreator() override = default;
  std::unique_ptr<StreamComponents::BufferQueue> buffer_queue(IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::OnBoardBufferQueue> on_board_buffer_queue(
      IPropertyManager &properties) const override;
};

} // namespace Trelvane::Wrapper
