// The slow paths of a slot's lock of ancillary lines: a thread that finds
// the lock held marks it waited for and sleeps on its word; the holder that
// gives back a waited-for lock wakes one sleeper.

#include "core/Slot/AncLinesLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "the futex word is the atomic word");

int *FutexWord(std::atomic<uint32_t> &State_UL) { return reinterpret_cast<int *>(&State_UL); }
} // namespace

void CAncLinesLock::WaitForIt() {
  // Whoever takes the lock from here leaves it marked waited for: the next
  // holder to give it back wakes one of those still asleep.
  while (mState_UL.exchange(WAITED, std::memory_order_acquire) != FREE)
    syscall(SYS_futex, FutexWord(mState_UL), FUTEX_WAIT_PRIVATE, static_cast<int>(WAITED), nullptr, nullptr, 0);
}

void CAncLinesLock::WakeOne() {
  syscall(SYS_futex, FutexWord(mState_UL), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
