#pragma once
// Scope guard of one framed exported call: runs the call's exit record exactly
// once, on every way out of the call.

#include <functional>

namespace Trelvane {
namespace Dbg {

class ApiCallLogger {
public:
  ApiCallLogger() = default;
  ApiCallLogger(const ApiCallLogger &) = delete;
  ApiCallLogger &operator=(const ApiCallLogger &) = delete;
  ApiCallLogger(ApiCallLogger &&) = delete;
  ApiCallLogger &operator=(ApiCallLogger &&) = delete;

  // Armed once, before anything else of the call happens.
  void Arm(std::function<void()> ExitRecord) { mExitRecord = std::move(ExitRecord); }

  // Runs the held record, then releases it. A failing record must not turn
  // the call's way out into a termination.
  ~ApiCallLogger() {
    if (mExitRecord) {
      try {
        mExitRecord();
      } catch (...) {
      }
      mExitRecord = nullptr;
    }
  }

private:
  std::function<void()> mExitRecord;
};

} // namespace Dbg
} // namespace Trelvane
