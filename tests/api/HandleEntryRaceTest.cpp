// A close, pause or reset waits for every call inside what it takes, whoever
// made the call: threads born and ending while it waits, calls that entered
// other objects first, entries a closing thread moves as its objects go.
// Driven over test-only objects through the gate every exported call passes.

#include "core/Api/ApiCallGate.h"
#include "core/Api/HandleTag.h"
#include "NewCallProbe.h"

#include "support/TestLatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace Trelvane::Api;

// Named: the test programs build their files as one.
namespace EntryRaces {

class CWatched : public CHandleTag {
public:
  explicit CWatched(CEntryGate *pHolder = nullptr) : CHandleTag(HANDLE_TAG_STREAM, pHolder) { ListHandle(LIST_ONLY); }
  std::atomic<bool> mTaken_B{false};
};

CWatched *CheckObject(void *Handle) { return ValidateTaggedHandle<CWatched>(Handle, STREAM_HANDLE); }

// Checks Handle from a new call of a new thread until the answer is Want_B
// (bounded): true when it was.
bool NewCallsFind(void *Handle, bool Want_B) {
  return NewCallsFindBy([Handle] { return CheckObject(Handle) != nullptr; }, Want_B);
}

// Calls from threads that live for a few calls each (their records are
// given back and claimed again while the takers read them), each call
// entering up to three other objects first, some from a call nested in the
// outer one, then a slot or its board: no call ever runs inside an object a
// pause or close of another thread has taken, nor inside a board's slot
// while the board is taken.
TEST(HandleEntryRace, NoCallOfAThreadBornOrEndingDuringATakeRunsInsideWhatItTook) {
  constexpr int SPAWNERS = 3, CALLS_A_THREAD = 12, ROUNDS = 60;
  std::vector<std::unique_ptr<CWatched>> Others;
  for (int i = 0; i < 3; ++i)
    Others.push_back(std::make_unique<CWatched>());
  std::atomic<void *> Handles[2] = {{nullptr}, {nullptr}}; // board, slot
  std::atomic<bool> Stop_B{false};
  std::atomic<uint64_t> Calls_ULL{0}, Faults_ULL{0};
  auto OneCall = [&](uint32_t n) {
    const CApiCallGate Call_O;
    for (uint32_t i = 0; i < n % 4; ++i)
      EXPECT_NE(CheckObject(Others[i]->GetHandle()), nullptr);
    auto Inside = [&] {
      void *Handle = Handles[(n >> 2) & 1].load();
      CWatched *p = CheckObject(Handle);
      if (p == nullptr)
        return;
      // A call on a slot goes on into its board (the slot's entry first).
      CWatched *pBoard = nullptr;
      if (Handle == Handles[1].load() && (n & 8))
        pBoard = CheckObject(Handles[0].load());
      for (int i = 0; i < 32; ++i)
        if (p->mTaken_B.load(std::memory_order_relaxed) ||
            (pBoard && pBoard->mTaken_B.load(std::memory_order_relaxed)))
          Faults_ULL.fetch_add(1);
      Calls_ULL.fetch_add(1, std::memory_order_relaxed);
    };
    if (n & 16) {
      const CApiCallGate Nested_O;
      Inside();
    } else {
      Inside();
    }
  };
  std::vector<std::thread> Spawners;
  for (int s = 0; s < SPAWNERS; ++s)
    Spawners.emplace_back([&, s] {
      for (uint32_t Born_UL = 0; !Stop_B.load(std::memory_order_relaxed); ++Born_UL)
        std::thread([&, s, Born_UL] {
          for (uint32_t n = 0; n < CALLS_A_THREAD; ++n)
            OneCall(n * 7 + Born_UL + uint32_t(s));
        }).join();
    });
  auto LetCallsIn = [&] {
    for (const uint64_t Was_ULL = Calls_ULL.load(); Calls_ULL.load() < Was_ULL + 20;)
      std::this_thread::yield();
  };
  // Takes Gate_X for a moment, its objects marked taken meanwhile.
  auto TakeAWhile = [&](CEntryGate::TAKEN Taken_E, std::initializer_list<CWatched *> Marked) {
    ASSERT_EQ(Taken_E, CEntryGate::GATE_TAKEN);
    for (CWatched *p : Marked)
      p->mTaken_B = true;
    std::this_thread::yield();
    for (CWatched *p : Marked)
      p->mTaken_B = false;
  };
  for (int Round_i = 0; Round_i < ROUNDS; ++Round_i) {
    auto pBoard = std::make_unique<CWatched>();
    auto pSlot = std::make_unique<CWatched>(pBoard.get());
    Handles[0] = pBoard->GetHandle();
    Handles[1] = pSlot->GetHandle();
    LetCallsIn();
    TakeAWhile(pSlot->PauseCalls(), {pSlot.get()});
    pSlot->ReopenToCalls();
    LetCallsIn();
    TakeAWhile(pBoard->HoldForReset(), {pBoard.get(), pSlot.get()});
    pBoard->ReopenToCalls();
    LetCallsIn();
    // Half the closes come from a call of the closing thread that entered
    // the slot and another object first.
    std::unique_ptr<CApiCallGate> pCall;
    if (Round_i & 1) {
      pCall = std::make_unique<CApiCallGate>();
      ASSERT_NE(CheckObject(Handles[1].load()), nullptr);
      ASSERT_NE(CheckObject(Others[0]->GetHandle()), nullptr);
    }
    ASSERT_EQ(pBoard->CloseToCalls(), CEntryGate::GATE_TAKEN);
    pBoard->mTaken_B = true;
    pSlot->mTaken_B = true;
    std::this_thread::yield();
    pSlot.reset();
    pBoard.reset();
    pCall.reset();
  }
  Stop_B = true;
  for (std::thread &One : Spawners)
    One.join();
  EXPECT_EQ(Faults_ULL.load(), 0u);
  EXPECT_GT(Calls_ULL.load(), uint64_t(ROUNDS) * 60);
}

// A close waits for a call's entry wherever it sits in the calling thread's
// list: after the entries of other objects, or moved as an object the call
// closed goes under it (its entries of a slot become entries of the slot's
// board; an entry listed after the gone object's moves down to its place).
TEST(HandleEntryRace, ACloseWaitsForAnEntryWhereverItSitsInTheCallersList) {
  enum BEFORE { OTHER_STAYS, SLOT_GOES, OTHER_GOES };
  struct CASE {
    const char *pName;
    BEFORE Before_E; // what the call enters before the object closed after
  };
  for (const CASE &Case_X : {CASE{"another object entered first stays", OTHER_STAYS},
                             CASE{"the object's slot goes under the call", SLOT_GOES},
                             CASE{"another object entered first goes under the call", OTHER_GOES}}) {
    SCOPED_TRACE(Case_X.pName);
    auto pLast = std::make_unique<CWatched>();
    auto pBefore = std::make_unique<CWatched>(Case_X.Before_E == SLOT_GOES ? pLast.get() : nullptr);
    void *Last = pLast->GetHandle();
    CTestLatch Inside, Release;
    std::thread Caller([&] {
      const CApiCallGate Call_O;
      ASSERT_NE(CheckObject(pBefore->GetHandle()), nullptr);
      if (Case_X.Before_E != SLOT_GOES) {
        ASSERT_NE(CheckObject(Last), nullptr);
      }
      if (Case_X.Before_E != OTHER_STAYS) {
        ASSERT_EQ(pBefore->CloseToCalls(), CEntryGate::GATE_TAKEN);
        pBefore.reset();
      }
      Inside.Open();
      Release.Wait();
    });
    ASSERT_TRUE(Inside.Wait());
    std::atomic<bool> Closed_B{false};
    std::thread Closer([&] {
      EXPECT_EQ(pLast->CloseToCalls(), CEntryGate::GATE_TAKEN);
      Closed_B = true;
    });
    EXPECT_TRUE(NewCallsFind(Last, false));
    EXPECT_FALSE(Closed_B.load());
    Release.Open();
    Caller.join();
    Closer.join();
    EXPECT_TRUE(Closed_B.load());
  }
}

} // namespace EntryRaces
