// The lock of a slot's ancillary lines: threads that take it never overlap,
// those that find it taken wait and are woken, and a holder may take it
// again.

#include "core/Slot/AncLinesLock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

// Four threads take it in turn, each time twice over (a parse asking the
// slot's lines again): the plain counters it guards lose no step, and no
// two threads are inside at once. A waiter never woken would hang the test.
TEST(AncLinesLockTest, HoldersNeverOverlapWaitersAreWokenAndAHolderMayTakeItAgain) {
  CAncLinesLock Lock;
  uint64_t Steps_ULL = 0;
  int Inside_i = 0, MostInside_i = 0;
  bool HeldInside_B = true;
  constexpr int THREADS = 4, ROUNDS = 20000;
  std::vector<std::thread> Threads;
  for (int t = 0; t < THREADS; ++t)
    Threads.emplace_back([&] {
      for (int n = 0; n < ROUNDS; ++n) {
        std::lock_guard<CAncLinesLock> Outer(Lock);
        {
          std::lock_guard<CAncLinesLock> Inner(Lock);
          MostInside_i = std::max(MostInside_i, ++Inside_i);
          ++Steps_ULL;
        }
        // Still held after the inner hold is given back.
        HeldInside_B = HeldInside_B && Lock.HeldHere();
        --Inside_i;
      }
    });
  for (std::thread &Thread : Threads)
    Thread.join();
  EXPECT_EQ(uint64_t(THREADS) * ROUNDS, Steps_ULL);
  EXPECT_EQ(1, MostInside_i);
  EXPECT_TRUE(HeldInside_B);
  EXPECT_FALSE(Lock.HeldHere());
  // Free again: this thread takes it at once.
  std::unique_lock<CAncLinesLock> Again(Lock, std::try_to_lock);
  EXPECT_TRUE(Again.owns_lock());
}

} // namespace
