#pragma once
// The one holder of a device's C handle. It never closes the handle: the
// object that owns it does, after its managers and components are gone.

namespace Trelvane::Wrapper {

class IHandleManager {
public:
  virtual ~IHandleManager() = default;
  virtual void *get() const = 0;
};

class HandleManager : public IHandleManager {
public:
  explicit HandleManager(void *handle) : handle_(handle) {}
  ~HandleManager() override = default;
  void *get() const override { return handle_; }

private:
  void *const handle_;
};

} // namespace Trelvane::Wrapper
