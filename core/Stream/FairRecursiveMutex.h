#pragma once
// A recursive mutex handed over in the order the threads asked for it. A
// thread that unlocks and at once locks again (a capture loop, slot after
// slot) queues behind the threads already waiting: a stop asked meanwhile
// waits for the call that holds the mutex, not for every later one. The
// owner's own nested locks pass at once.
//
// Thread class: thread-safe.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CFairRecursiveMutex {
public:
  void lock() {
    std::unique_lock<std::mutex> Guard(mLock);
    const std::thread::id Me = std::this_thread::get_id();
    if (mDepth_UL != 0 && mOwner == Me) {
      ++mDepth_UL;
      return;
    }
    const uint64_t Ticket_ULL = mNextTicket_ULL++;
    mTurn.wait(Guard, [&] { return mServing_ULL == Ticket_ULL; });
    mOwner = Me;
    mDepth_UL = 1;
  }
  void unlock() {
    // Notified under the lock: the object may go as soon as the next owner
    // runs.
    std::lock_guard<std::mutex> Guard(mLock);
    if (--mDepth_UL != 0)
      return;
    mOwner = std::thread::id();
    ++mServing_ULL;
    mTurn.notify_all();
  }

  // Whether the calling thread holds the mutex.
  bool HeldByMe() {
    std::lock_guard<std::mutex> Guard(mLock);
    return mDepth_UL != 0 && mOwner == std::this_thread::get_id();
  }

private:
  std::mutex mLock;
  std::condition_variable mTurn;
  std::thread::id mOwner;
  uint32_t mDepth_UL = 0;
  // The ticket of the thread that holds (or is next to hold) the mutex, and
  // the one the next thread to ask takes.
  uint64_t mServing_ULL = 0;
  uint64_t mNextTicket_ULL = 0;
};
