// A handle checked inside a call keeps its object, and the objects that hold
// it, until the call returns: a close of another thread refuses the calls
// that come after it and waits for those inside; a pause holds the later
// calls back instead. Driven over test-only objects through the gate every
// exported call passes.

#include "core/Api/ApiCallGate.h"
#include "core/Api/HandleTag.h"
#include "NewCallProbe.h"
#include "core/Api/ZephrinHD_Internal.h"

#include "support/TestLatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Trelvane::Api;

namespace {

// Handed out as soon as it is made, or (UNLISTED) left for the test to list.
class CObject : public CHandleTag {
public:
  struct UNLISTED {};
  explicit CObject(CEntryGate *pHolder = nullptr) : CHandleTag(HANDLE_TAG_STREAM, pHolder) { ListHandle(LIST_ONLY); }
  CObject(CEntryGate *pHolder, UNLISTED) : CHandleTag(HANDLE_TAG_STREAM, pHolder) {}
};

// The object behind a handle as a call of this thread finds it.
CObject *CheckObject(void *Handle) { return ValidateTaggedHandle<CObject>(Handle, STREAM_HANDLE); }

// A call of another thread on Handle that stays inside until released.
class CCallInside {
public:
  explicit CCallInside(void *Handle)
      : mThread([this, Handle] {
          const CApiCallGate Call_O;
          mFound_B = CheckObject(Handle) != nullptr;
          mInside.Open();
          mRelease.Wait();
        }) {
    EXPECT_TRUE(mInside.Wait());
  }
  ~CCallInside() { Leave(); }
  void Leave() {
    mRelease.Open();
    if (mThread.joinable())
      mThread.join();
  }
  bool Found() const { return mFound_B; }

private:
  CTestLatch mInside, mRelease;
  bool mFound_B = false;
  std::thread mThread;
};

// Checks Handle from a new call of a new thread until the answer is Want_B
// (bounded): true when it was.
bool NewCallsFind(void *Handle, bool Want_B) {
  return NewCallsFindBy([Handle] { return CheckObject(Handle) != nullptr; }, Want_B);
}

TEST(HandleEntry, ACloseWaitsForTheCallsInsideAndRefusesLaterOnes) {
  auto pObject = std::make_unique<CObject>();
  void *Handle = pObject->GetHandle();
  CCallInside Inside_O(Handle);
  ASSERT_TRUE(Inside_O.Found());
  std::atomic<bool> Closed_B{false};
  std::thread Closer([&] {
    const CApiCallGate Call_O;
    ASSERT_NE(CheckObject(Handle), nullptr);
    EXPECT_EQ(pObject->CloseToCalls(), CEntryGate::GATE_TAKEN);
    Closed_B = true;
    pObject.reset();
  });
  // Later calls are refused once the close has begun, while the first call
  // is still inside: the close has not ended.
  EXPECT_TRUE(NewCallsFind(Handle, false));
  EXPECT_FALSE(Closed_B.load());
  Inside_O.Leave();
  Closer.join();
  EXPECT_TRUE(Closed_B.load());
  EXPECT_EQ(CheckObject(Handle), nullptr);
}

TEST(HandleEntry, AHandleCheckedInANestedCallStaysEnteredUntilTheOuterCallReturns) {
  // An extension library's call asks the core for a slot's data through a
  // call of its own, then goes on using it.
  auto pSlot = std::make_unique<CObject>();
  void *Handle = pSlot->GetHandle();
  CTestLatch Asked, Release;
  std::thread Outer([&] {
    const CApiCallGate Outer_O;
    {
      const CApiCallGate Nested_O;
      ASSERT_NE(CheckObject(Handle), nullptr);
    }
    Asked.Open();
    Release.Wait();
  });
  ASSERT_TRUE(Asked.Wait());
  std::atomic<bool> Closed_B{false};
  std::thread Closer([&] {
    const CApiCallGate Call_O;
    EXPECT_EQ(pSlot->CloseToCalls(), CEntryGate::GATE_TAKEN);
    Closed_B = true;
  });
  EXPECT_TRUE(NewCallsFind(Handle, false));
  EXPECT_FALSE(Closed_B.load());
  Release.Open();
  Outer.join();
  Closer.join();
  EXPECT_TRUE(Closed_B.load());
}

TEST(HandleEntry, ACloseOfAHolderWaitsForTheCallsInsideWhatItHolds) {
  auto pBoard = std::make_unique<CObject>();
  auto pStream = std::make_unique<CObject>(pBoard.get());
  auto pSlot = std::make_unique<CObject>(pStream.get());
  CCallInside Inside_O(pSlot->GetHandle());
  std::atomic<bool> Closed_B{false};
  std::thread Closer([&] {
    const CApiCallGate Call_O;
    EXPECT_EQ(pBoard->CloseToCalls(), CEntryGate::GATE_TAKEN);
    Closed_B = true;
    pSlot.reset();
    pStream.reset();
    pBoard.reset();
  });
  // What the board holds is closed with it.
  EXPECT_TRUE(NewCallsFind(pStream->GetHandle(), false));
  EXPECT_FALSE(Closed_B.load());
  Inside_O.Leave();
  Closer.join();
  EXPECT_TRUE(Closed_B.load());
}

// A handle the program kept after its slot went may name the memory of a
// slot being made. The new object is found only once the call that makes it
// lists it, after its constructors: until then a call on the stale handle is
// refused, as for the slot that went, and never reaches a half-made object
// (whose derived parts, and kind, are not there yet). Once listed, a call's
// entry counts in the holder fixed at construction, so a close of the holder
// waits for it (a holder left out of the entry would be taken from at its
// leaving: its count would borrow into its state, the board read as reset by
// no thread, for ever).
TEST(HandleEntry, ACallOnAnObjectStillBeingMadeIsRefusedAndOnceListedCountsInItsHolder) {
  class CMadeSlowly : public CObject {
  public:
    CMadeSlowly(CEntryGate *pHolder, CTestLatch &Begun, CTestLatch &Go) : CObject(pHolder, UNLISTED{}) {
      Begun.Open();
      Go.Wait();
    }
  };
  auto pBoard = std::make_unique<CObject>();
  // The stale handle: a slot made, handed out and closed in this storage,
  // which the next slot takes again.
  alignas(CMadeSlowly) unsigned char pStorage_c[sizeof(CMadeSlowly)];
  void *const Handle = pStorage_c;
  CObject *pGone = new (pStorage_c) CObject(pBoard.get());
  ASSERT_EQ(CheckObject(Handle), pGone);
  pGone->~CObject();
  CMadeSlowly *pSlot = nullptr;
  CTestLatch Begun, Go;
  std::thread Maker([&] {
    const CApiCallGate Call_O;
    pSlot = new (pStorage_c) CMadeSlowly(pBoard.get(), Begun, Go);
    pSlot->ListHandle();
  });
  ASSERT_TRUE(Begun.Wait());
  {
    CCallInside Early_O(Handle);
    EXPECT_FALSE(Early_O.Found());
  }
  EXPECT_EQ(CheckObject(Handle), nullptr);
  Go.Open();
  Maker.join();
  CCallInside Inside_O(Handle);
  EXPECT_TRUE(Inside_O.Found());
  std::atomic<bool> Left_B{false}, Closed_B{false}, ClosedAfterTheCall_B{false};
  std::thread Closer([&] {
    const CApiCallGate Call_O;
    EXPECT_EQ(pBoard->CloseToCalls(), CEntryGate::GATE_TAKEN);
    ClosedAfterTheCall_B = Left_B.load();
    Closed_B = true;
    pSlot->~CMadeSlowly();
    pBoard.reset();
  });
  EXPECT_TRUE(NewCallsFind(pBoard->GetHandle(), false));
  EXPECT_FALSE(Closed_B.load());
  Left_B = true;
  Inside_O.Leave();
  Closer.join();
  EXPECT_TRUE(ClosedAfterTheCall_B.load());
}

TEST(HandleEntry, APauseHoldsLaterCallsBackUntilItEnds) {
  auto pStream = std::make_unique<CObject>();
  void *Handle = pStream->GetHandle();
  CTestLatch Paused, Resume;
  std::thread Stopper([&] {
    const CApiCallGate Call_O;
    ASSERT_NE(CheckObject(Handle), nullptr);
    EXPECT_EQ(pStream->PauseCalls(), CEntryGate::GATE_TAKEN);
    // Nested checks of the pausing thread pass.
    EXPECT_NE(CheckObject(Handle), nullptr);
    Paused.Open();
    Resume.Wait();
    pStream->ReopenToCalls();
  });
  ASSERT_TRUE(Paused.Wait());
  auto Later = std::async(std::launch::async, [Handle] {
    const CApiCallGate Call_O;
    return CheckObject(Handle) != nullptr;
  });
  EXPECT_EQ(Later.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  Resume.Open();
  EXPECT_TRUE(Later.get());
  Stopper.join();
}

// An object made under a holder that is paused already (a slot a stopping
// stream's board makes) holds the later calls on it back until the holder
// reopens, as the objects made before the pause do; a close of the holder
// after that still waits for the calls inside it.
TEST(HandleEntry, AnObjectMadeUnderAPausedHolderHoldsCallsBackUntilTheHolderReopens) {
  auto pBoard = std::make_unique<CObject>();
  auto pStream = std::make_unique<CObject>(pBoard.get());
  std::unique_ptr<CObject> pSlot;
  CTestLatch Paused, Resume;
  std::thread Stopper([&] {
    const CApiCallGate Call_O;
    ASSERT_NE(CheckObject(pBoard->GetHandle()), nullptr);
    EXPECT_EQ(pBoard->PauseCalls(), CEntryGate::GATE_TAKEN);
    pSlot = std::make_unique<CObject>(pStream.get());
    Paused.Open();
    Resume.Wait();
    pBoard->ReopenToCalls();
  });
  ASSERT_TRUE(Paused.Wait());
  void *Slot = pSlot->GetHandle();
  auto Later = std::async(std::launch::async, [Slot] {
    const CApiCallGate Call_O;
    return CheckObject(Slot) != nullptr;
  });
  EXPECT_EQ(Later.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  Resume.Open();
  EXPECT_TRUE(Later.get());
  Stopper.join();

  CCallInside Inside_O(Slot);
  ASSERT_TRUE(Inside_O.Found());
  std::atomic<bool> Closed_B{false};
  std::thread Closer([&] {
    const CApiCallGate Call_O;
    EXPECT_EQ(pStream->CloseToCalls(), CEntryGate::GATE_TAKEN);
    Closed_B = true;
  });
  EXPECT_TRUE(NewCallsFind(pStream->GetHandle(), false));
  EXPECT_FALSE(Closed_B.load());
  Inside_O.Leave();
  Closer.join();
  EXPECT_TRUE(Closed_B.load());
}

TEST(HandleEntry, SecondCloseOrPauseOfOneObjectNeverWaitsForTheFirst) {
  auto pStream = std::make_unique<CObject>();
  void *Handle = pStream->GetHandle();
  // Two threads inside, each closing: the first waits for the second to
  // leave; the second is refused at once.
  CTestLatch BothInside, FirstClosing;
  std::atomic<int> Inside_i{0};
  auto Close = [&](bool First_B) {
    const CApiCallGate Call_O;
    EXPECT_NE(CheckObject(Handle), nullptr);
    if (++Inside_i == 2)
      BothInside.Open();
    BothInside.Wait();
    if (!First_B) {
      FirstClosing.Wait();
      EXPECT_TRUE(NewCallsFind(Handle, false));
      return pStream->CloseToCalls();
    }
    FirstClosing.Open();
    return pStream->CloseToCalls();
  };
  auto First = std::async(std::launch::async, Close, true);
  auto Second = std::async(std::launch::async, Close, false);
  EXPECT_EQ(Second.get(), CEntryGate::GATE_REFUSED);
  EXPECT_EQ(First.get(), CEntryGate::GATE_TAKEN);

  // Two stops of one stream: the second waits for the first one's end, and
  // the first does not wait for the second (which is inside too).
  auto pOther = std::make_unique<CObject>();
  void *Other = pOther->GetHandle();
  CTestLatch BothIn, Go;
  std::atomic<int> In_i{0};
  auto Pause = [&] {
    const CApiCallGate Call_O;
    EXPECT_NE(CheckObject(Other), nullptr);
    if (++In_i == 2)
      BothIn.Open();
    BothIn.Wait();
    Go.Wait();
    CEntryGate::TAKEN Taken_E = pOther->PauseCalls();
    if (Taken_E == CEntryGate::GATE_TAKEN)
      pOther->ReopenToCalls();
    return Taken_E;
  };
  auto A = std::async(std::launch::async, Pause);
  auto B = std::async(std::launch::async, Pause);
  Go.Open();
  EXPECT_EQ(A.get(), CEntryGate::GATE_TAKEN);
  EXPECT_EQ(B.get(), CEntryGate::GATE_TAKEN);
}

TEST(HandleEntry, AnObjectDeletedInsideACallOfItsOwnThreadLeavesNoEntryBehind) {
  auto pBoard = std::make_unique<CObject>();
  void *Handle = pBoard->GetHandle();
  {
    const CApiCallGate Outer_O;
    ASSERT_NE(CheckObject(Handle), nullptr);
    {
      // A close nested in the call (a call by index that opens and closes a
      // handle of its own): both entries are the closing thread's.
      const CApiCallGate Inner_O;
      ASSERT_NE(CheckObject(Handle), nullptr);
      EXPECT_EQ(pBoard->CloseToCalls(), CEntryGate::GATE_TAKEN);
      pBoard.reset();
    }
    // The outer call's end gives back nothing of the deleted object.
  }
  auto pNext = std::make_unique<CObject>();
  CCallInside Inside_O(pNext->GetHandle());
  EXPECT_TRUE(Inside_O.Found());
}

// Closes the object from a thread of its own: true when the close was taken
// within the latch's bound (the object is then deleted).
bool ClosesInTime(std::unique_ptr<CObject> &pObject) {
  auto pClosed = std::make_shared<CTestLatch>();
  CObject *pRaw = pObject.get();
  std::thread([pRaw, pClosed] {
    if (pRaw->CloseToCalls() == CEntryGate::GATE_TAKEN)
      pClosed->Open();
  }).detach();
  if (!pClosed->Wait()) {
    (void)pObject.release(); // the close still waits on it
    return false;
  }
  pObject.reset();
  return true;
}

TEST(HandleEntry, AnExtensionCallLeftOpenOrEndedTwiceLeavesNoEntryBehind) {
  // A thread that starts an extension library's call, checks a handle and
  // ends without the call's end.
  auto pObject = std::make_unique<CObject>();
  void *Handle = pObject->GetHandle();
  std::thread([Handle] {
    ZEPI_EnterExtensionCall();
    EXPECT_NE(CheckObject(Handle), nullptr);
  }).join();
  EXPECT_TRUE(ClosesInTime(pObject));

  // An end without its start changes nothing for the thread's next call: it
  // gives back what it entered as it returns, while the thread lives on.
  auto pNext = std::make_unique<CObject>();
  void *NextHandle = pNext->GetHandle();
  CTestLatch Returned, Release;
  std::thread Caller([&] {
    ZEPI_LeaveExtensionCall();
    ZEPI_LeaveExtensionCall();
    {
      const CApiCallGate Call_O;
      EXPECT_NE(CheckObject(NextHandle), nullptr);
    }
    Returned.Open();
    Release.Wait();
  });
  ASSERT_TRUE(Returned.Wait());
  EXPECT_TRUE(ClosesInTime(pNext));
  Release.Open();
  Caller.join();
}

} // namespace

TEST(HandleEntry, AnObjectIsNamedOnlyOnceListedAndStaysForTheCallThatListedIt) {
  // A board the library opens for itself: made out of the set, listed once
  // open, inside the call that uses it.
  auto pObject = std::make_unique<CObject>(nullptr, CObject::UNLISTED{});
  void *Handle = pObject->GetHandle();
  EXPECT_EQ(CheckObject(Handle), nullptr);
  CTestLatch Listed, Release;
  std::thread Maker([&] {
    const CApiCallGate Call_O;
    pObject->ListHandle();
    Listed.Open();
    Release.Wait();
  });
  ASSERT_TRUE(Listed.Wait());
  EXPECT_NE(CheckObject(Handle), nullptr);
  // A close of another thread (a stale handle naming the same memory) waits
  // for the call that listed it.
  std::atomic<bool> Closed_B{false};
  std::thread Closer([&] {
    const CApiCallGate Call_O;
    ASSERT_NE(CheckObject(Handle), nullptr);
    EXPECT_EQ(pObject->CloseToCalls(), CEntryGate::GATE_TAKEN);
    Closed_B = true;
    pObject.reset();
  });
  EXPECT_TRUE(NewCallsFind(Handle, false));
  EXPECT_FALSE(Closed_B.load());
  Release.Open();
  Maker.join();
  Closer.join();
  EXPECT_TRUE(Closed_B.load());
}

TEST(HandleEntry, AResetHoldsLaterCallsBackAndACloseMeetingItClosesWhenItEnds) {
  auto pBoard = std::make_unique<CObject>();
  auto pOther = std::make_unique<CObject>();
  void *Handle = pBoard->GetHandle();
  CTestLatch Held, End;
  std::thread Resetter([&] {
    const CApiCallGate Call_O;
    ASSERT_NE(CheckObject(Handle), nullptr);
    EXPECT_EQ(pBoard->HoldForReset(), CEntryGate::GATE_TAKEN);
    Held.Open();
    End.Wait();
    pBoard->ReopenToCalls();
  });
  ASSERT_TRUE(Held.Wait());
  // A call of a thread inside another object already is refused: a wait
  // there could wait for itself.
  EXPECT_TRUE(std::async(std::launch::async, [&] {
                const CApiCallGate Call_O;
                return CheckObject(pOther->GetHandle()) != nullptr && CheckObject(Handle) == nullptr;
              }).get());
  // A new call waits for the reset's end, and so does a close, which then
  // closes.
  auto Later = std::async(std::launch::async, [Handle] {
    const CApiCallGate Call_O;
    return CheckObject(Handle) != nullptr;
  });
  auto Close = std::async(std::launch::async, [&] {
    const CApiCallGate Call_O;
    if (CheckObject(Handle) == nullptr)
      return CEntryGate::GATE_REFUSED;
    return pBoard->CloseToCalls();
  });
  EXPECT_EQ(Later.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_EQ(Close.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  End.Open();
  Resetter.join();
  EXPECT_EQ(Close.get(), CEntryGate::GATE_TAKEN);
  Later.wait();
  pBoard.reset();
}

TEST(HandleEntry, AStopWaitingBehindAStopIsWaitedForByACloseThatFollows) {
  // Three calls inside one stream: the first stops it; a second stop and a
  // close wait for that stop's end. Whichever goes next, the close waits for
  // the second stop's call to leave: a close that went first and counted the
  // waiting stop as gone would delete the stream under it.
  for (int Round_i = 0; Round_i < 20; ++Round_i) {
    SCOPED_TRACE("round " + std::to_string(Round_i));
    auto pStream = std::make_unique<CObject>();
    void *Handle = pStream->GetHandle();
    CTestLatch BothInside, Go, Paused, Resume, StopBack, Release;
    std::atomic<int> Inside_i{0};
    auto Enter = [&] {
      EXPECT_NE(CheckObject(Handle), nullptr);
      if (++Inside_i == 2)
        BothInside.Open();
      Go.Wait();
    };
    std::thread Second([&] {
      const CApiCallGate Call_O;
      Enter();
      const CEntryGate::TAKEN Taken_E = pStream->PauseCalls();
      if (Taken_E == CEntryGate::GATE_TAKEN)
        pStream->ReopenToCalls();
      StopBack.Open();
      Release.Wait();
    });
    auto Close = std::async(std::launch::async, [&] {
      const CApiCallGate Call_O;
      Enter();
      return pStream->CloseToCalls();
    });
    ASSERT_TRUE(BothInside.Wait());
    std::thread First([&] {
      const CApiCallGate Call_O;
      ASSERT_NE(CheckObject(Handle), nullptr);
      EXPECT_EQ(pStream->PauseCalls(), CEntryGate::GATE_TAKEN);
      Paused.Open();
      Resume.Wait();
      pStream->ReopenToCalls();
    });
    // Once a new call is held back, the first stop has the stream: the
    // others ask after it. A call held back stays so until the first stop
    // reopens, so one only slow on a busy machine is told apart by waiting
    // on.
    std::future<bool> Probe;
    for (int Try_i = 0; Try_i < 200; ++Try_i) {
      Probe = std::async(std::launch::async, [Handle] {
        const CApiCallGate Call_O;
        return CheckObject(Handle) != nullptr;
      });
      if (Probe.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout &&
          Probe.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout)
        break;
    }
    ASSERT_EQ(Probe.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    Go.Open();
    ASSERT_TRUE(Paused.Wait());
    Resume.Open();
    First.join();
    ASSERT_TRUE(StopBack.Wait());
    // The second stop is back and its call still inside: the close waits.
    EXPECT_EQ(Close.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    Release.Open();
    Second.join();
    EXPECT_EQ(Close.get(), CEntryGate::GATE_TAKEN);
    Probe.wait();
    pStream.reset();
  }
}

// Closes and pauses racing the calls of many threads: no call is ever inside
// an object once a close or pause of it has taken it, and a close never
// deletes an object under a call. A taker that missed one thread's entry
// lets that call see the object closed (or, under the address sanitizer,
// read it after it went).
class CWatched : public CObject {
public:
  using CObject::CObject;
  std::atomic<bool> mClosed_B{false};
  std::atomic<bool> mPaused_B{false};
};

TEST(HandleEntry, NoCallOfAnyThreadIsInsideAnObjectItsCloseOrPauseTook) {
  constexpr int THREADS = 4, ROUNDS = 40;
  std::atomic<void *> Handles[2] = {{nullptr}, {nullptr}}; // board, slot
  std::atomic<bool> Stop_B{false};
  std::atomic<uint64_t> Calls_ULL{0}, Faults_ULL{0};
  auto Work = [&](int Which_i) {
    for (uint32_t n = 0; !Stop_B.load(std::memory_order_relaxed); ++n) {
      const CApiCallGate Call_O;
      CWatched *p = static_cast<CWatched *>(CheckObject(Handles[(n + Which_i) & 1].load()));
      if (p == nullptr)
        continue;
      // The call's work: the object must stay open for all of it.
      for (int i = 0; i < 64; ++i)
        if (p->mClosed_B.load(std::memory_order_relaxed) || p->mPaused_B.load(std::memory_order_relaxed))
          Faults_ULL.fetch_add(1);
      Calls_ULL.fetch_add(1, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> Workers;
  for (int i = 0; i < THREADS; ++i)
    Workers.emplace_back(Work, i);
  for (int Round_i = 0; Round_i < ROUNDS; ++Round_i) {
    auto pBoard = std::make_unique<CWatched>();
    auto pSlot = std::make_unique<CWatched>(pBoard.get());
    Handles[0] = pBoard->GetHandle();
    Handles[1] = pSlot->GetHandle();
    // Let the calls in, then pause the slot while they run.
    for (const uint64_t Was_ULL = Calls_ULL.load(); Calls_ULL.load() < Was_ULL + 50;)
      std::this_thread::yield();
    ASSERT_EQ(pSlot->PauseCalls(), CEntryGate::GATE_TAKEN);
    pSlot->mPaused_B = true;
    std::this_thread::yield();
    pSlot->mPaused_B = false;
    pSlot->ReopenToCalls();
    for (const uint64_t Was_ULL = Calls_ULL.load(); Calls_ULL.load() < Was_ULL + 50;)
      std::this_thread::yield();
    // The board's close takes the slot with it.
    ASSERT_EQ(pBoard->CloseToCalls(), CEntryGate::GATE_TAKEN);
    pSlot->mClosed_B = true;
    pBoard->mClosed_B = true;
    std::this_thread::yield();
    pSlot.reset();
    pBoard.reset();
  }
  Stop_B = true;
  for (std::thread &One : Workers)
    One.join();
  EXPECT_EQ(Faults_ULL.load(), 0u);
}

// A close counts on a barrier in every thread of the process; when the
// kernel's command fails after start-up, the page barrier stands in for it,
// and it must work whenever it is needed, not only once.
TEST(HandleEntry, TheBarrierStandingInForTheKernelsPassesEveryTime) {
#if defined(__x86_64__) || defined(__i386__)
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(PassStandInBarrier()) << "pass " << i;
#else
  GTEST_SKIP() << "no page barrier on this processor";
#endif
}
