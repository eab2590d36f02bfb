#pragma once
// The threads of this process, for tests that check that a component leaves
// none behind.

#include <cstddef>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace ProcessThreads_NS {

// A sanitizer runtime starts a helper thread of its own with the process's
// first thread. Starting and ending one thread before a baseline is taken
// keeps that helper out of what a test compares.
inline void SettleRuntimeThreads() { std::thread([] {}).join(); }

// The ids of this process's threads. A thread that was joined can stay
// listed for a moment while the kernel reaps it, so a set taken right after a
// join may hold one that is about to go: compare sets with NoneBeside, not
// counts, which such a thread makes one too high.
inline std::set<long> Ids() {
  std::set<long> Ids_X;
  if (DIR *pDir = opendir("/proc/self/task")) {
    while (dirent *pEntry = readdir(pDir))
      if (pEntry->d_name[0] != '.')
        Ids_X.insert(std::strtol(pEntry->d_name, nullptr, 10));
    closedir(pDir);
  }
  return Ids_X;
}

// The threads running now that Before does not hold, as "id name" lines.
inline std::string Beside(const std::set<long> &Before_X) {
  std::string Threads_s;
  for (long Id_l : Ids())
    if (Before_X.count(Id_l) == 0) {
      std::string Name_s;
      std::ifstream("/proc/self/task/" + std::to_string(Id_l) + "/comm") >> Name_s;
      Threads_s += std::to_string(Id_l) + " " + Name_s + "\n";
    }
  return Threads_s;
}

// True when every thread running now was already in Before.
inline bool NoneBeside(const std::set<long> &Before_X) { return Beside(Before_X).empty(); }

} // namespace ProcessThreads_NS
