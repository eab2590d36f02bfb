#pragma once
// A lock over a process-local table of the simulator: a spin on an
// atomic flag, since the tables are plain static data without constructors.

#include <atomic>
#include <sched.h>

namespace SimState_NS {

class CSimSpinGuard {
public:
  explicit CSimSpinGuard(std::atomic_flag &Flag_X) : mFlag_X(Flag_X) {
    while (mFlag_X.test_and_set(std::memory_order_acquire))
      sched_yield();
  }
  ~CSimSpinGuard() { mFlag_X.clear(std::memory_order_release); }
  CSimSpinGuard(const CSimSpinGuard &) = delete;
  CSimSpinGuard &operator=(const CSimSpinGuard &) = delete;

private:
  std::atomic_flag &mFlag_X;
};

} // namespace SimState_NS
