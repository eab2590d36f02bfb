/*
 * Reads a capability through a getter function stored at construction, so error handling stays in
 * the base class and a derived class supplies just the core call.
 */
#include "wrapper/capability_manager.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper {

CapabilityManager::CapabilityManager(IHandleManager &handles, Getter getter)
    : handles_(handles), getter_(std::move(getter)) {}

unsigned int CapabilityManager::get(unsigned int id, std::string name) const {
  std::string context = "Failed to get capability " + name;
  unsigned int value = 0;
  api_error_to_exception(getter_(handles_.get(), id, &value), std::move(context));
  return value;
}

// The lambda needs no captures: get() passes it the handle taken from the handle manager, which
// must outlive this object.
BoardCapabilityManager::BoardCapabilityManager(IHandleManager &handles)
    : CapabilityManager(handles, [](void *handle, unsigned int id, unsigned int *value) {
        return ZEP_GetBoardCapability(handle, id, value);
      }) {}

} // namespace Trelvane::Wrapper
