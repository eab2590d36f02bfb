#pragma once
// The calling thread's CPU time, in seconds (a system call: over a
// microsecond on some virtual machines).
#include <ctime>

inline double ThreadCpuSeconds() {
  timespec Now_X{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now_X);
  return static_cast<double>(Now_X.tv_sec) + static_cast<double>(Now_X.tv_nsec) * 1e-9;
}
