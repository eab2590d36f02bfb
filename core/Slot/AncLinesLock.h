#pragma once
// The lock of one slot's ancillary lines (CAncBrdSlot::HoldLines): taken by
// every packet, line and VBI call of the slot, and by the stream when it
// locks and unlocks the slot.
//
// A slot is nearly always used by one thread: the first thread to take the
// lock keeps it biased to itself, and from then on takes and gives it back
// with plain stores (no atomic read-modify-write, no full barrier): it marks
// the lock held in a word only it writes, then checks that the bias is still
// its own. Another thread that wants the lock takes the lock word, withdraws
// the bias for good, makes every thread of the process pass a full barrier
// (membarrier, as the call gate's waiters do) and waits until the biased
// thread's mark is gone: either the biased thread saw the withdrawal before
// taking the lock, or the other thread sees its mark. From then on every
// thread takes the lock word: an atomic exchange each way when no other
// thread holds it. Where the kernel cannot pass that barrier on the other
// threads' behalf, and under the thread sanitizer (which does not see it),
// the lock is never biased.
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
    if (!TakeBiased(pSelf))
      LockSlow(pSelf);
  }
  bool try_lock() {
    const void *pSelf = Self();
    if (mOwner.load(std::memory_order_relaxed) == pSelf) {
      ++mDepth_UL;
      return true;
    }
    return TakeBiased(pSelf) || TryLockSlow(pSelf);
  }
  void unlock() {
    if (--mDepth_UL != 0)
      return;
    mOwner.store(nullptr, std::memory_order_relaxed);
    if (mHeldBiased_B) {
      mHeldBiased_B = false;
      mBiasedHold_UL.store(0, std::memory_order_release);
      // The bias was withdrawn while it was held: the thread that withdrew
      // it may sleep until the mark is gone.
      if (__builtin_expect(mBias.load(std::memory_order_relaxed) != Self(), 0))
        WakeWithdrawer();
      return;
    }
    if (mState_UL.exchange(FREE, std::memory_order_release) == WAITED)
      WakeOne();
  }
  // The calling thread holds the lock.
  bool HeldHere() const { return mOwner.load(std::memory_order_relaxed) == Self(); }
  // The lock is biased to the calling thread (it takes the lock with plain
  // stores).
  bool BiasedHere() const { return mBias.load(std::memory_order_relaxed) == Self(); }

private:
  enum : uint32_t { FREE = 0, HELD = 1, WAITED = 2 };
  // The thread's own control block: unique among the live threads, read
  // from the thread register without a call.
  static const void *Self() { return __builtin_thread_pointer(); }
  // The biased thread's way: its mark, then the bias checked again after a
  // compiler barrier (the withdrawing thread pays for the full barrier).
  bool TakeBiased(const void *pSelf) {
    if (mBias.load(std::memory_order_relaxed) != pSelf)
      return false;
    mBiasedHold_UL.store(1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (__builtin_expect(mBias.load(std::memory_order_relaxed) != pSelf, 0)) {
      mBiasedHold_UL.store(0, std::memory_order_release);
      WakeWithdrawer();
      return false;
    }
    mOwner.store(pSelf, std::memory_order_relaxed);
    mDepth_UL = 1;
    mHeldBiased_B = true;
    return true;
  }
  void LockSlow(const void *pSelf);
  bool TryLockSlow(const void *pSelf);
  // With the lock word taken: the bias given to the first taker, or
  // withdrawn from another thread (waiting for its hold to end unless
  // Wait_B is false: false then when it holds the lock).
  bool SettleBias(const void *pSelf, bool Wait_B);
  void WaitForIt();
  void WakeOne();
  void WakeWithdrawer();

  std::atomic<uint32_t> mState_UL{FREE};
  // The thread the lock is biased to; null before the first taker, WITHDRAWN
  // once another thread took it.
  std::atomic<const void *> mBias{nullptr};
  // 1 while the biased thread holds the lock by its bias: written by that
  // thread only.
  std::atomic<uint32_t> mBiasedHold_UL{0};
  std::atomic<const void *> mOwner{nullptr};
  uint32_t mDepth_UL = 0;
  // The holder took it by its bias (read and written by the holder).
  bool mHeldBiased_B = false;
};
