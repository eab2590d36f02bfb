// The lock of a slot's ancillary lines: threads that take it never overlap,
// those that find it taken wait and are woken, and a holder may take it
// again; a lock biased to its first taker is withdrawn from it when another
// thread takes it, at any point of the biased thread's work.

#include "core/Slot/AncLinesLock.h"

#include "core/Api/HandleTag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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

// Whether a lock is biased to its first taker here (never under the thread
// sanitizer, nor where the kernel lacks the barrier on other threads).
bool BiasExpected() {
#if defined(ZEPHRINHD_FULL_FENCES_ONLY)
  return false;
#else
  return Trelvane::Api::GL_WaiterFences_B;
#endif
}

// The first taker keeps the bias across its takes; another thread's take
// and try waits for the biased hold: the try fails, the take gets in only
// once the hold is given back, and the bias is gone from then on.
TEST(AncLinesLockTest, AnotherThreadWaitsForTheBiasedHoldAndWithdrawsTheBias) {
  CAncLinesLock Lock;
  for (int n = 0; n < 3; ++n) {
    std::lock_guard<CAncLinesLock> Hold(Lock);
    EXPECT_EQ(BiasExpected(), Lock.BiasedHere());
  }
  std::atomic<bool> Inside_B{false}, Overlap_B{false}, TriedWhileHeld_B{true}, Entered_B{false};
  Lock.lock();
  Inside_B = true;
  std::thread Other([&] {
    TriedWhileHeld_B = Lock.try_lock();
    if (TriedWhileHeld_B)
      Lock.unlock();
    std::lock_guard<CAncLinesLock> Hold(Lock);
    Overlap_B = Inside_B.load();
    Entered_B = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(Entered_B);
  Inside_B = false;
  Lock.unlock();
  Other.join();
  EXPECT_FALSE(TriedWhileHeld_B);
  EXPECT_TRUE(Entered_B);
  EXPECT_FALSE(Overlap_B);
  EXPECT_FALSE(Lock.BiasedHere());
  std::unique_lock<CAncLinesLock> Again(Lock, std::try_to_lock);
  EXPECT_TRUE(Again.owns_lock());
}

// A biased thread busy taking and giving back the lock while a second
// thread starts taking it too, on many fresh locks so that the withdrawal
// falls at every point of a take: the plain counter it guards loses no step.
TEST(AncLinesLockTest, ABiasWithdrawnInTheMidstOfTakesLosesNoStep) {
  constexpr int LOCKS = 200, ROUNDS = 2000;
  for (int l = 0; l < LOCKS; ++l) {
    auto pLock = std::make_unique<CAncLinesLock>();
    CAncLinesLock &Lock = *pLock;
    uint64_t Steps_ULL = 0;
    std::atomic<bool> Go_B{false};
    auto Work = [&] {
      for (int n = 0; n < ROUNDS; ++n) {
        std::lock_guard<CAncLinesLock> Hold(Lock);
        if (n == 10)
          Go_B = true;
        ++Steps_ULL;
      }
    };
    std::thread Biased(Work);
    std::thread Other([&] {
      while (!Go_B)
        std::this_thread::yield();
      Work();
    });
    Biased.join();
    Other.join();
    ASSERT_EQ(uint64_t(2) * ROUNDS, Steps_ULL) << "lock " << l;
  }
}

} // namespace
