// The worker thread bound to a member function of its owner.
#include "core/Components/TThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using Trelvane::ThreadObjects::TThread;

namespace {

// Runs until its owner's stop flag is set.
class Worker {
public:
  // The argument is stored before mStarted_B goes up, and the return value 42 is a marker the
  // tests expect back from GetResult.
  unsigned int Loop(void *pArg) {
    mArg = pArg;
    mStarted_B = true;
    while (!mStop_B)
      std::this_thread::yield();
    return 42;
  }
  unsigned int Throw(void *) { throw std::runtime_error("worker failure"); }

  std::atomic<bool> mStop_B{false};
  std::atomic<bool> mStarted_B{false};
  void *mArg = nullptr;
  // Members are destroyed in reverse order, so both thread objects go before mArg and the flags
  // that the loop reads. Declared above them, a thread could still be spinning on a flag that no
  // longer exists.
  TThread<Worker> mThread{*this, &Worker::Loop};
  TThread<Worker> mThrowing{*this, &Worker::Throw};
};

TEST(TThreadTest, NeverStartedCountsAsEnded) {
  Worker Owner;
  EXPECT_FALSE(Owner.mThread.IsRunning());
  EXPECT_TRUE(Owner.mThread.WaitForEnd(0));
}

TEST(TThreadTest, RunsUntilItsOwnerStopsIt) {
  Worker Owner;
  int Argument_i = 0;
  ASSERT_TRUE(Owner.mThread.Start(&Argument_i));
  EXPECT_TRUE(Owner.mThread.IsRunning());
  EXPECT_FALSE(Owner.mThread.Start());
  // A zero time-out only polls, and the loop cannot have ended while mStop_B is false.
  EXPECT_FALSE(Owner.mThread.WaitForEnd(0));

  Owner.mStop_B = true;
  EXPECT_TRUE(Owner.mThread.WaitForEnd(TThread<Worker>::WAIT_FOREVER));
  EXPECT_FALSE(Owner.mThread.IsRunning());
  EXPECT_EQ(42u, Owner.mThread.GetResult());
  // mArg is a plain pointer, not an atomic, so it is read only once the thread has ended.
  EXPECT_EQ(&Argument_i, Owner.mArg);

  // An ended thread can run again.
  Owner.mStop_B = false;
  ASSERT_TRUE(Owner.mThread.Start());
  Owner.mStop_B = true;
  EXPECT_TRUE(Owner.mThread.WaitForEnd(10000));
  EXPECT_EQ(nullptr, Owner.mArg);
}

TEST(TThreadTest, ExceptionEndsTheRunOnly) {
  Worker Owner;
  ASSERT_TRUE(Owner.mThrowing.Start());
  EXPECT_TRUE(Owner.mThrowing.WaitForEnd(TThread<Worker>::WAIT_FOREVER));
  EXPECT_EQ(0xFFFFFFFFu, Owner.mThrowing.GetResult());
}

// Destroying a thread object waits for its thread, which uses the owner.
TEST(TThreadTest, DestructionWaitsForTheThread) {
  std::atomic<bool> Stop_B{false};
  struct Owner {
    std::atomic<bool> &mStop_B;
    std::atomic<bool> mReturned_B{false};
    unsigned int Run(void *) {
      while (!mStop_B)
        std::this_thread::yield();
      mReturned_B = true;
      return 0;
    }
  } O{Stop_B};
  {
    TThread<Owner> Thread(O, &Owner::Run);
    ASSERT_TRUE(Thread.Start());
    // Set before the scope closes, because the destructor waits for Run, which would otherwise
    // spin forever. Run raises mReturned_B just before it returns, so the check below shows that
    // the destructor waited.
    Stop_B = true;
  }
  EXPECT_TRUE(O.mReturned_B);
}

} // namespace
