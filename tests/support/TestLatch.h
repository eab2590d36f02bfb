#pragma once
// A latch a test opens for the threads that wait on it; waits are bounded so
// that a fault fails the test instead of hanging it.

#include <chrono>
#include <condition_variable>
#include <mutex>

class CTestLatch {
public:
  void Open() {
    std::lock_guard<std::mutex> Guard(mLock);
    mOpen_B = true;
    mChanged.notify_all();
  }
  bool Wait() {
    std::unique_lock<std::mutex> Lock(mLock);
    return mChanged.wait_for(Lock, std::chrono::seconds(30), [this] { return mOpen_B; });
  }

private:
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mOpen_B = false;
};
