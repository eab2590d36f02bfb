#pragma once
// Capability reads of one handle, each failure an exception naming the
// capability. The concrete manager binds the core call it makes.

#include "wrapper/handle_manager.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Trelvane::Wrapper {

class ICapabilityManager {
public:
  virtual ~ICapabilityManager() = default;
  virtual unsigned int get(unsigned int id, std::string name) const = 0;
};

class CapabilityManager : public ICapabilityManager {
public:
  using Getter = std::function<uint32_t(void *handle, unsigned int id, unsigned int *value)>;

  CapabilityManager(IHandleManager &handles, Getter getter);
  ~CapabilityManager() override = default;
  unsigned int get(unsigned int id, std::string name) const override;

private:
  IHandleManager &handles_;
  Getter getter_;
};

// ZEP_GetBoardCapability.
class BoardCapabilityManager : public CapabilityManager {
public:
  explicit BoardCapabilityManager(IHandleManager &handles);
  ~BoardCapabilityManager() override = default;
};

} // namespace Trelvane::Wrapper
