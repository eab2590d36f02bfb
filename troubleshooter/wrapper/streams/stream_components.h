#pragma once
// The stream components every stream kind may hold, and the creator of the
// two that every stream gets.

#include "ZephrinHD.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"

#include <functional>
#include <memory>
#include <vector>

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
