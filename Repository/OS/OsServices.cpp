/*
 * Thin wrappers over POSIX calls for identifiers, sleeping and time, plus the timespec subtraction
 * that timed waits use to work out elapsed time.
 */
#include "Repository/OS/OsServices.h"
#include "Repository/Dbg/ErrorStack.h"

#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

unsigned int GetCurrentProcessId() { return static_cast<unsigned int>(getpid()); }

// The pthread handle as a number: it is meaningful only within this process and may be reused once
// the thread has ended.
int64_t GetCurrentThreadId() {
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(reinterpret_cast<void *>(pthread_self())));
}

void MilliSleep(unsigned long Ms_UL) {
  if (Ms_UL == 0) {
    sched_yield();
    return;
  }
  // The product is computed in 32 bits, as callers expect (at most 4294967 ms).
  usleep(static_cast<useconds_t>(static_cast<uint32_t>(Ms_UL) * 1000u));
}

uint64_t GetMilliCount() {
  ZEP_OPERATION;
  timespec Now;
  if (clock_gettime(CLOCK_MONOTONIC, &Now) != 0) {
    ZEP_ERROR("GetMiliCount : clock_gettime failed (errno=%u)\n", static_cast<unsigned>(errno));
    return 0;
  }
  // Fractions of a millisecond are cut off: 12 s and 345678901 ns give 12345.
  return static_cast<uint64_t>(Now.tv_sec) * 1000u + static_cast<uint64_t>(Now.tv_nsec) / 1000000u;
}

void timespec_diff(const timespec *pStart, const timespec *pEnd, timespec *pResult) {
  // Example: from 1.9 s to 3.2 s the nanoseconds differ by -700000000, so the result is 3 - 1 - 1
  // = 1 s and 300000000 ns.
  if (pEnd->tv_nsec - pStart->tv_nsec < 0) {
    pResult->tv_sec = pEnd->tv_sec - pStart->tv_sec - 1;
    pResult->tv_nsec = pEnd->tv_nsec - pStart->tv_nsec + 1000000000L;
  } else {
    pResult->tv_sec = pEnd->tv_sec - pStart->tv_sec;
    pResult->tv_nsec = pEnd->tv_nsec - pStart->tv_nsec;
  }
}
