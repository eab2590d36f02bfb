#pragma once
// What the threads of the clock reconstruction and of the delayed stream
// starters share: the caller's CPU-affinity mask, applied by each thread to
// itself before its loop, and the interruptible pause between passes.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <sched.h>

namespace ClockReconstructionThreads_NS {

// Bit i allows CPU i (0 to 63); 0 leaves the thread's affinity as it is.
// False when the system refused the set (the thread runs on as it was).
inline bool ApplyCpuAffinityMask(uint64_t Mask_ULL) {
  if (Mask_ULL == 0)
    return true;
  cpu_set_t Set_X;
  CPU_ZERO(&Set_X);
  for (int Cpu_i = 0; Cpu_i < 64; ++Cpu_i)
    if (Mask_ULL & (1ull << Cpu_i))
      CPU_SET(Cpu_i, &Set_X);
  return pthread_setaffinity_np(pthread_self(), sizeof(Set_X), &Set_X) == 0;
}

// Whether a mask (bit i: CPU i) names at least one CPU this process may run
// on; the empty mask, which changes nothing, counts as usable.
inline bool NamesUsableCpu(uint64_t Mask_ULL) {
  if (Mask_ULL == 0)
    return true;
  cpu_set_t Allowed_X;
  CPU_ZERO(&Allowed_X);
  if (sched_getaffinity(0, sizeof(Allowed_X), &Allowed_X) != 0)
    return true; // unknown: the threads find out when they apply it
  for (int Cpu_i = 0; Cpu_i < 64; ++Cpu_i)
    if ((Mask_ULL & (1ull << Cpu_i)) && CPU_ISSET(Cpu_i, &Allowed_X))
      return true;
  return false;
}

// A stop flag with the pause of the worker loops: Pause sleeps the period
// unless (or until) the flag is set, so that a stop never waits a period out.
class CStopSignal {
public:
  void Set() {
    std::lock_guard<std::mutex> Lock(mLock);
    mStop_B = true;
    mCondition.notify_all();
  }
  void Clear() {
    std::lock_guard<std::mutex> Lock(mLock);
    mStop_B = false;
  }
  bool IsSet() const {
    std::lock_guard<std::mutex> Lock(mLock);
    return mStop_B;
  }
  void Pause(std::chrono::microseconds Period) {
    std::unique_lock<std::mutex> Lock(mLock);
    mCondition.wait_for(Lock, Period, [this] { return mStop_B; });
  }

private:
  mutable std::mutex mLock;
  std::condition_variable mCondition;
  bool mStop_B = true;
};

} // namespace ClockReconstructionThreads_NS
