// The slow paths of a slot's lock of ancillary lines: the lock word taken
// (a thread that finds it held marks it waited for and sleeps on it; the
// holder that gives back a waited-for lock wakes one sleeper), and the bias
// given to the first taker or withdrawn from it.

#include "core/Slot/AncLinesLock.h"

#include "core/Api/HandleTag.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the futex word is the atomic word");

int *FutexWord(std::atomic<uint32_t> &Word_UL) { return reinterpret_cast<int *>(&Word_UL); }

// The bias of a lock another thread took: no thread's control block.
const char GL_Withdrawn_c = 0;
const void *const WITHDRAWN = &GL_Withdrawn_c;

// A biased thread takes the lock with a compiler barrier only: the thread
// that withdraws the bias must make every thread pass a full barrier.
bool BiasAllowed() {
#if defined(ZEPHRINHD_FULL_FENCES_ONLY)
  return false;
#else
  return Trelvane::Api::GL_WaiterFences_B;
#endif
}
} // namespace

void CAncLinesLock::LockSlow(const void *pSelf) {
  uint32_t Free_UL = FREE;
  if (!mState_UL.compare_exchange_strong(Free_UL, HELD, std::memory_order_acquire, std::memory_order_relaxed))
    WaitForIt();
  SettleBias(pSelf, true);
  mOwner.store(pSelf, std::memory_order_relaxed);
  mDepth_UL = 1;
  mHeldBiased_B = false;
}

bool CAncLinesLock::TryLockSlow(const void *pSelf) {
  uint32_t Free_UL = FREE;
  if (!mState_UL.compare_exchange_strong(Free_UL, HELD, std::memory_order_acquire, std::memory_order_relaxed))
    return false;
  if (!SettleBias(pSelf, false)) {
    if (mState_UL.exchange(FREE, std::memory_order_release) == WAITED)
      WakeOne();
    return false;
  }
  mOwner.store(pSelf, std::memory_order_relaxed);
  mDepth_UL = 1;
  mHeldBiased_B = false;
  return true;
}

bool CAncLinesLock::SettleBias(const void *pSelf, bool Wait_B) {
  const void *pBias = mBias.load(std::memory_order_relaxed);
  if (pBias == pSelf)
    return true;
  if (pBias == nullptr) {
    // No thread takes it by a bias yet: the first taker gets it.
    if (BiasAllowed())
      mBias.store(pSelf, std::memory_order_relaxed);
    return true;
  }
  // Withdrawn for good: either the biased thread sees it before it marks a
  // hold, or its mark is seen here after the barrier. A hold marked before
  // an earlier withdrawal (by a try that gave up) may still run: its mark
  // is read again by every taker.
  if (pBias != WITHDRAWN) {
    mBias.store(WITHDRAWN, std::memory_order_relaxed);
    Trelvane::Api::FenceBeforeReadingWords();
  }
  while (mBiasedHold_UL.load(std::memory_order_acquire) != 0) {
    if (!Wait_B)
      return false;
    syscall(SYS_futex, FutexWord(mBiasedHold_UL), FUTEX_WAIT_PRIVATE, 1, nullptr, nullptr, 0);
  }
  return true;
}

void CAncLinesLock::WaitForIt() {
  // Whoever takes the lock from here leaves it marked waited for: the next
  // holder to give it back wakes one of those still asleep.
  while (mState_UL.exchange(WAITED, std::memory_order_acquire) != FREE)
    syscall(SYS_futex, FutexWord(mState_UL), FUTEX_WAIT_PRIVATE, static_cast<int>(WAITED), nullptr, nullptr, 0);
}

void CAncLinesLock::WakeOne() {
  syscall(SYS_futex, FutexWord(mState_UL), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void CAncLinesLock::WakeWithdrawer() {
  syscall(SYS_futex, FutexWord(mBiasedHold_UL), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
