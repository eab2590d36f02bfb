#pragma once
// The lock of one slot's ancillary lines (CAncBrdSlot::HoldLines): taken by
// every packet, line and VBI call of the slot, so it costs one atomic
// exchange to take and one to give back when no other thread holds it.
//
// A thread that holds it may take it again (a parse of the slot's playlists
// asks the slot's lines through the same calls a program makes): the holder
// is known by its thread pointer, and only the holder writes the depth. A
// thread that finds it held by another sleeps on the lock word (futex) until
// the holder gives it back: a parse may hold it for a whole frame's
// playlists.
//
// Thread class: any thread; lock and unlock pair on one thread
// (std::unique_lock).

#include <atomic>
#include <cstdint>

class CAncLinesLock {
public:
  CAncLinesLock() = default;
  CAncLinesLock(const CAncLinesLock &) = delete;
  CAncLinesLock &operator=(const CAncLinesLock &) = delete;

  void lock() {
    const void *pSelf = Self();
    if (mOwner.load(std::memory_order_relaxed) == pSelf) {
      ++mDepth_UL;
      return;
    }
    uint32_t Free_UL = FREE;
    if (!mState_UL.compare_exchange_strong(Free_UL, HELD, std::memory_order_acquire, std::memory_order_relaxed))
      WaitForIt();
    mOwner.store(pSelf, std::memory_order_relaxed);
    mDepth_UL = 1;
  }
  bool try_lock() {
    const void *pSelf = Self();
    if (mOwner.load(std::memory_order_relaxed) == pSelf) {
      ++mDepth_UL;
      return true;
    }
    uint32_t Free_UL = FREE;
    if (!mState_UL.compare_exchange_strong(Free_UL, HELD, std::memory_order_acquire, std::memory_order_relaxed))
      return false;
    mOwner.store(pSelf, std::memory_order_relaxed);
    mDepth_UL = 1;
    return true;
  }
  void unlock() {
    if (--mDepth_UL != 0)
      return;
    mOwner.store(nullptr, std::memory_order_relaxed);
    if (mState_UL.exchange(FREE, std::memory_order_release) == WAITED)
      WakeOne();
  }
  // The calling thread holds the lock.
  bool HeldHere() const { return mOwner.load(std::memory_order_relaxed) == Self(); }

private:
  enum : uint32_t { FREE = 0, HELD = 1, WAITED = 2 };
  // The thread's own control block: unique among the live threads, read
  // from the thread register without a call.
  static const void *Self() { return __builtin_thread_pointer(); }
  void WaitForIt();
  void WakeOne();

  std::atomic<uint32_t> mState_UL{FREE};
  std::atomic<const void *> mOwner{nullptr};
  uint32_t mDepth_UL = 0;
};
