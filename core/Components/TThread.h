#pragma once
// A worker thread bound to one member function of its owner.
//
// The owner stops it through a flag of its own that the procedure reads,
// then waits on the thread's end condition (WaitForEnd). The procedure's
// return sets the end flag and signals the condition.
//
// The thread calls into its owner, so it must not outlive it: the destructor
// waits for a running thread to end. An owner stops its thread in its own
// destructor, and declares the TThread after the members the procedure uses.
//
// Thread-safe: Start, WaitForEnd, IsRunning and GetResult from any thread but
// the worker itself; destruction by the owner.

#include "Repository/Dbg/DbgMask.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace Trelvane {
namespace ThreadObjects {

template <class OwnerT> class TThread {
public:
  using Proc_T = unsigned int (OwnerT::*)(void *);
  enum : unsigned int { WAIT_FOREVER = 0xFFFFFFFF };

  TThread(OwnerT &Owner, Proc_T pProc) : mOwner(Owner), mpProc(pProc) {}
  ~TThread() {
    if (mThread.joinable())
      mThread.join();
  }
  TThread(const TThread &) = delete;
  TThread &operator=(const TThread &) = delete;

  // Runs the procedure with pArg on a new thread. False when a thread of
  // this object still runs or when none could be created.
  bool Start(void *pArg = nullptr) {
    std::unique_lock<std::mutex> Lock(mLock);
    if (mStarted_B && !mEnded_B)
      return false;
    if (mThread.joinable())
      mThread.join(); // the previous run has ended
    mStarted_B = true;
    mEnded_B = false;
    try {
      // The thread's lines name the operation that started it.
      mThread = std::thread(&TThread::Run, this, pArg, ::Trelvane::Dbg::CurrentOperation());
    } catch (const std::system_error &) {
      mStarted_B = false;
      mEnded_B = true;
      return false;
    }
    return true;
  }

  // Waits until the procedure has returned: true when it has (or when the
  // thread never started), false when TimeoutMs_UL ran out first.
  // WAIT_FOREVER waits without limit. An ended thread is joined here, so
  // nothing of it is left once the owner has stopped it.
  bool WaitForEnd(unsigned int TimeoutMs_UL) {
    std::unique_lock<std::mutex> Lock(mLock);
    auto Ended = [this] { return !mStarted_B || mEnded_B; };
    if (TimeoutMs_UL == WAIT_FOREVER)
      mEndCondition.wait(Lock, Ended);
    else
      mEndCondition.wait_for(Lock, std::chrono::milliseconds(TimeoutMs_UL), Ended);
    if (!Ended())
      return false;
    // The worker sets the end flag last and never takes the lock again.
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
      mThread.join();
    return true;
  }

  bool IsRunning() const {
    std::lock_guard<std::mutex> Lock(mLock);
    return mStarted_B && !mEnded_B;
  }
  // What the last finished run returned.
  unsigned int GetResult() const {
    std::lock_guard<std::mutex> Lock(mLock);
    return mResult_UL;
  }

private:
  void Run(void *pArg, const char *pOperation_c) {
    const ::Trelvane::Dbg::COperationScope Operation_O(pOperation_c);
    unsigned int Result_UL = 0xFFFFFFFF;
    try {
      Result_UL = (mOwner.*mpProc)(pArg);
    } catch (...) {
      // An escaping exception would end the process; the run just ends.
    }
    std::lock_guard<std::mutex> Lock(mLock);
    mResult_UL = Result_UL;
    mEnded_B = true;
    mEndCondition.notify_all();
  }

  OwnerT &mOwner;
  Proc_T mpProc;
  mutable std::mutex mLock;
  std::condition_variable mEndCondition;
  bool mStarted_B = false;
  bool mEnded_B = true;
  unsigned int mResult_UL = 0;
  std::thread mThread;
};

} // namespace ThreadObjects
} // namespace Trelvane
