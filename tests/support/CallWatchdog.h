#pragma once
// Bounds for tests of calls that must return: a watchdog that ends the test
// program when the code it guards has not finished in time (a call that
// waits for ever fails the case at once instead of holding the run), and the
// scheduler's view of a thread (asleep: blocked in a wait), so that a test
// acts once another thread has reached a wait.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

class CWatchdog {
public:
  CWatchdog(const char *pWhat_c, std::chrono::seconds Bound)
      : mThread([this, pWhat_c, Bound] {
          std::unique_lock<std::mutex> Lock(mLock);
          if (!mChanged.wait_for(Lock, Bound, [this] { return mDisarmed_B; })) {
            std::fprintf(stderr, "WATCHDOG: %s has not returned after %lld s\n", pWhat_c,
                         static_cast<long long>(Bound.count()));
            std::fflush(stderr);
            std::_Exit(97);
          }
        }) {}
  ~CWatchdog() {
    {
      std::lock_guard<std::mutex> Guard(mLock);
      mDisarmed_B = true;
    }
    mChanged.notify_all();
    mThread.join();
  }
  CWatchdog(const CWatchdog &) = delete;
  CWatchdog &operator=(const CWatchdog &) = delete;

private:
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mDisarmed_B = false;
  std::thread mThread;
};

namespace ThreadState_NS {

inline pid_t CurrentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// The state letter of a thread of this process ('S' asleep, 'R' running...),
// 0 once it has ended.
inline char StateOf(pid_t Tid) {
  std::ifstream Stat("/proc/self/task/" + std::to_string(Tid) + "/stat");
  std::string Line;
  if (!std::getline(Stat, Line))
    return 0;
  const size_t Paren_sz = Line.rfind(')');
  return Paren_sz == std::string::npos || Paren_sz + 2 >= Line.size() ? 0 : Line[Paren_sz + 2];
}

// Waits (bounded) until the thread sleeps in a wait, or has ended: true then.
inline bool WaitUntilAsleepOrGone(pid_t Tid, std::chrono::milliseconds Bound = std::chrono::seconds(30)) {
  const auto End = std::chrono::steady_clock::now() + Bound;
  int Seen_i = 0;
  while (std::chrono::steady_clock::now() < End) {
    const char State_c = StateOf(Tid);
    if (State_c == 0)
      return true;
    // Asleep on two looks a millisecond apart: in a wait, not a passing page
    // fault or a lock taken on the way.
    Seen_i = State_c == 'S' ? Seen_i + 1 : 0;
    if (Seen_i >= 2)
      return true;
    usleep(1000);
  }
  return false;
}

} // namespace ThreadState_NS
