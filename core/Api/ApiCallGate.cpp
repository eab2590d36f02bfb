#include "core/Api/ApiCallGate.h"
#include "core/Api/HandleTag.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Trelvane {
namespace Api {

namespace {

struct CGateState {
  std::mutex Lock_X;
  std::condition_variable Changed_X;
};

CGateState &State() {
  static CGateState *pState = new CGateState;
  return *pState;
}

void Notify() {
  CGateState &S = State();
  { std::lock_guard<std::mutex> Guard(S.Lock_X); }
  S.Changed_X.notify_all();
}

bool OtherThreadsInside() {
  const THREAD_RECORD *pMine = TL_pThreadRecord;
  for (const THREAD_RECORD *pOne = FirstThreadRecord(); pOne; pOne = pOne->pNext)
    if (pOne != pMine && pOne->InsideGate_UL.load(std::memory_order_seq_cst) != 0)
      return true;
  return false;
}

} // namespace

// Each thread says in its own record whether it is inside (nothing on a
// call's way is shared with the calls of other threads); the closing thread
// reads every record.
std::atomic<bool> GL_GateClosed_B{false};
// Calls of this thread inside the gate; the thread that closed the gate.
__thread uint32_t TL_GateDepth_UL = 0;
__thread bool TL_GateCloser_B = false;

void WaitAtClosedGate(THREAD_RECORD &Record_X) {
  do {
    Record_X.InsideGate_UL.store(0, std::memory_order_seq_cst);
    Notify();
    {
      CGateState &S = State();
      std::unique_lock<std::mutex> Lock(S.Lock_X);
      S.Changed_X.wait(Lock, [] { return !GL_GateClosed_B.load(); });
    }
    // Said before the gate is read again, as on the way in.
    PublishWord(Record_X.InsideGate_UL, uint32_t(1));
  } while (GL_GateClosed_B.load(std::memory_order_acquire));
}

void SignalGateLeft() { Notify(); }

bool CloseApiCallGate(uint32_t TimeoutMs_UL) {
  GL_GateClosed_B.store(true, std::memory_order_seq_cst);
  TL_GateCloser_B = true;
  // Every call that did not see the gate closed has said it is inside.
  FenceBeforeReadingWords();
  // The closing thread's own calls (an exit from inside a call) are not
  // waited for. A leaving call's word is read within a millisecond, whether
  // or not its signal came first.
  const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs_UL);
  CGateState &S = State();
  std::unique_lock<std::mutex> Lock(S.Lock_X);
  for (;;) {
    if (!OtherThreadsInside())
      return true;
    const auto Now = std::chrono::steady_clock::now();
    if (Now >= End)
      return false;
    S.Changed_X.wait_for(Lock, std::min<std::chrono::steady_clock::duration>(End - Now, std::chrono::milliseconds(1)));
  }
}

void OpenApiCallGate() {
  TL_GateCloser_B = false;
  GL_GateClosed_B.store(false);
  Notify();
}

} // namespace Api
} // namespace Trelvane
