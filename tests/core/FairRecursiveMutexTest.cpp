// The stream's mutex: holders never overlap and a holder may take it again;
// a thread that gives it back and asks again at once queues behind the one
// already waiting; and the thread it is handed to may delete it at once.

#include "core/Stream/FairRecursiveMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Four threads take it in turn, each time twice over (a lock inside a start
// that already holds it): the plain counters it guards lose no step, no two
// threads are inside at once, and only the holder is told it holds it. A
// waiter never woken would hang the test.
TEST(FairRecursiveMutexTest, HoldersNeverOverlapAndAHolderMayTakeItAgain) {
  CFairRecursiveMutex Mutex;
  uint64_t Steps_ULL = 0;
  int Inside_i = 0, MostInside_i = 0;
  std::atomic<int> WrongHeld_i{0};
  constexpr int THREADS = 4, ROUNDS = 20000;
  std::vector<std::thread> Threads;
  for (int t = 0; t < THREADS; ++t)
    Threads.emplace_back([&] {
      for (int n = 0; n < ROUNDS; ++n) {
        WrongHeld_i += Mutex.HeldByMe();
        std::lock_guard<CFairRecursiveMutex> Outer(Mutex);
        {
          std::lock_guard<CFairRecursiveMutex> Inner(Mutex);
          MostInside_i = std::max(MostInside_i, ++Inside_i);
          ++Steps_ULL;
        }
        WrongHeld_i += !Mutex.HeldByMe();
        --Inside_i;
      }
    });
  for (std::thread &Thread : Threads)
    Thread.join();
  EXPECT_EQ(Steps_ULL, uint64_t{THREADS} * ROUNDS);
  EXPECT_EQ(MostInside_i, 1);
  EXPECT_EQ(WrongHeld_i.load(), 0);
  EXPECT_FALSE(Mutex.HeldByMe());
}

// A capture loop gives the mutex back and asks again at once: a thread
// that waited meanwhile (a stop) has it first, each time.
TEST(FairRecursiveMutexTest, AThreadThatRelocksAtOnceQueuesBehindTheWaitingOne) {
  CFairRecursiveMutex Mutex;
  for (int Round_i = 0; Round_i < 3; ++Round_i) {
    std::atomic<int> Order_i{0};
    int WaiterTurn_i = -1, RelockTurn_i = -1;
    std::atomic<bool> Asking_B{false};
    Mutex.lock();
    std::thread Waiter([&] {
      Asking_B = true;
      std::lock_guard<CFairRecursiveMutex> Hold(Mutex);
      WaiterTurn_i = Order_i++;
    });
    while (!Asking_B)
      std::this_thread::yield();
    // Time for the waiter to take its ticket.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Mutex.unlock();
    Mutex.lock();
    RelockTurn_i = Order_i++;
    Mutex.unlock();
    Waiter.join();
    EXPECT_EQ(WaiterTurn_i, 0) << "round " << Round_i;
    EXPECT_EQ(RelockTurn_i, 1) << "round " << Round_i;
  }
}

// The thread the mutex is handed to deletes it (a close taking the stream
// after the last call): the unlock that handed it over touches it no more
// (AddressSanitizer checks), in both ways an unlock takes, with and without
// a waiter.
TEST(FairRecursiveMutexTest, TheNextHolderMayDeleteItAtOnce) {
  for (int Round_i = 0; Round_i < 200; ++Round_i) {
    auto *pMutex = new CFairRecursiveMutex;
    pMutex->lock();
    std::atomic<bool> Asking_B{false};
    std::thread Next([&] {
      Asking_B = true;
      pMutex->lock();
      pMutex->unlock();
      delete pMutex;
    });
    while (!Asking_B)
      std::this_thread::yield();
    if (Round_i % 2 == 0)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    pMutex->unlock();
    Next.join();
  }
}

} // namespace
