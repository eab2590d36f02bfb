#pragma once
// The threads of this process, for tests that check that a component leaves
// none behind.

#include <cstddef>
#include <dirent.h>
#include <thread>

namespace ProcessThreads_NS {

// A sanitizer runtime starts a helper thread of its own with the process's
// first thread. Starting and ending one thread before a baseline is taken
// keeps that helper out of what a test compares.
inline void SettleRuntimeThreads() { std::thread([] {}).join(); }

// The number of threads of this process, 0 when it cannot be read.
inline size_t Count() {
  size_t Count_sz = 0;
  DIR *pDir = opendir("/proc/self/task");
  if (!pDir)
    return 0;
  while (dirent *pEntry = readdir(pDir))
    if (pEntry->d_name[0] != '.')
      ++Count_sz;
  closedir(pDir);
  return Count_sz;
}

} // namespace ProcessThreads_NS
