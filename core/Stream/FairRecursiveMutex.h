#pragma once
// A recursive mutex handed over in the order the threads asked for it. A
// thread that unlocks and at once locks again (a capture loop, slot after
// slot) queues behind the threads already waiting: a stop asked meanwhile
// waits for the call that holds the mutex, not for every later one. The
// owner's own nested locks pass at once.
//
// The tickets live in one atomic word with a flag for a waiting thread: a
// lock of a free mutex nobody waits for, and an unlock nobody waits behind,
// are one exchange on that word each (every slot of a capture loop takes
// the mutex twice). Once a thread waits, tickets are handed out and served
// under the inner mutex, and the flag stays up until the last waiter is
// through: no thread passes a waiter without a ticket.
//
// Thread class: thread-safe.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CFairRecursiveMutex {
public:
  void lock() {
    const std::thread::id Me = std::this_thread::get_id();
    // Only this thread ever stores its own id: a nested lock needs no order.
    if (mOwner.load(std::memory_order_relaxed) == Me) {
      ++mDepth_UL;
      return;
    }
    uint64_t Word_ULL = mWord.load(std::memory_order_relaxed);
    if (Word_ULL == Pack(Serving(Word_ULL), Serving(Word_ULL), false) &&
        mWord.compare_exchange_strong(Word_ULL, Pack(Serving(Word_ULL), Serving(Word_ULL) + 1, false),
                                      std::memory_order_acquire, std::memory_order_relaxed)) {
      Own(Me);
      return;
    }
    std::unique_lock<std::mutex> Guard(mLock);
    // The waiting flag goes up with the ticket: from here every unlock takes
    // the inner mutex and wakes the waiters.
    Word_ULL = mWord.load(std::memory_order_relaxed);
    while (!mWord.compare_exchange_weak(Word_ULL, Pack(Serving(Word_ULL), Next(Word_ULL) + 1, true),
                                        std::memory_order_relaxed, std::memory_order_relaxed)) {
    }
    const uint32_t Ticket_UL = Next(Word_ULL);
    ++mWaiters_UL;
    mTurn.wait(Guard, [&] { return Serving(mWord.load(std::memory_order_acquire)) == Ticket_UL; });
    if (--mWaiters_UL == 0)
      mWord.fetch_and(~WAITING, std::memory_order_relaxed);
    Own(Me);
  }
  void unlock() {
    if (--mDepth_UL != 0)
      return;
    mOwner.store(std::thread::id(), std::memory_order_relaxed);
    uint64_t Word_ULL = mWord.load(std::memory_order_relaxed);
    if (!(Word_ULL & WAITING) &&
        mWord.compare_exchange_strong(Word_ULL, Pack(Serving(Word_ULL) + 1, Next(Word_ULL), false),
                                      std::memory_order_release, std::memory_order_relaxed))
      return;
    // Served and notified under the inner mutex: the waiter that takes over
    // (and may delete the object) runs once this unlock let go of it, and no
    // lock passes by the fast way while the flag is up.
    std::lock_guard<std::mutex> Guard(mLock);
    Word_ULL = mWord.load(std::memory_order_relaxed);
    while (!mWord.compare_exchange_weak(Word_ULL, Pack(Serving(Word_ULL) + 1, Next(Word_ULL), Word_ULL & WAITING),
                                        std::memory_order_release, std::memory_order_relaxed)) {
    }
    mTurn.notify_all();
  }

  // Whether the calling thread holds the mutex.
  bool HeldByMe() const { return mOwner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
  // Bit 0 a waiting thread, bits 1 to 31 the next ticket, bits 32 to 62 the
  // ticket served (both counted modulo 2^31).
  static constexpr uint64_t WAITING = 1;
  static constexpr uint32_t TICKET_MASK = 0x7FFFFFFF;
  static uint32_t Next(uint64_t Word_ULL) { return static_cast<uint32_t>(Word_ULL >> 1) & TICKET_MASK; }
  static uint32_t Serving(uint64_t Word_ULL) { return static_cast<uint32_t>(Word_ULL >> 32) & TICKET_MASK; }
  static uint64_t Pack(uint32_t Serving_UL, uint32_t Next_UL, bool Waiting_B) {
    return uint64_t{Serving_UL & TICKET_MASK} << 32 | uint64_t{Next_UL & TICKET_MASK} << 1 | (Waiting_B ? WAITING : 0);
  }
  void Own(std::thread::id Me) {
    mDepth_UL = 1;
    mOwner.store(Me, std::memory_order_relaxed);
  }

  std::atomic<uint64_t> mWord{0};
  // The holder's id, read by every thread for a nested lock; the depth only
  // by the holder.
  std::atomic<std::thread::id> mOwner{std::thread::id()};
  static_assert(std::atomic<std::thread::id>::is_always_lock_free, "a thread id is one word");
  uint32_t mDepth_UL = 0;
  uint32_t mWaiters_UL = 0; // under mLock
  std::mutex mLock;
  std::condition_variable mTurn;
};
