#include "core/Api/ApiCallGate.h"
#include "core/Api/HandleTag.h"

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

std::atomic<uint32_t> GL_NbCallsInside_UL{0};
std::atomic<bool> GL_GateClosed_B{false};
// Calls of this thread inside the gate; the thread that closed the gate.
thread_local uint32_t TL_Depth_UL = 0;
thread_local bool TL_Closer_B = false;

void Notify() {
  CGateState &S = State();
  { std::lock_guard<std::mutex> Guard(S.Lock_X); }
  S.Changed_X.notify_all();
}

// The closing thread waits on the count only while the gate is closed.
void Leave() {
  GL_NbCallsInside_UL.fetch_sub(1);
  if (GL_GateClosed_B.load())
    Notify();
}

} // namespace

CApiCallGate::CApiCallGate() {
  for (;;) {
    GL_NbCallsInside_UL.fetch_add(1);
    if (!GL_GateClosed_B.load() || TL_Depth_UL > 0 || TL_Closer_B)
      break;
    Leave();
    CGateState &S = State();
    std::unique_lock<std::mutex> Lock(S.Lock_X);
    S.Changed_X.wait(Lock, [] { return !GL_GateClosed_B.load(); });
  }
  ++TL_Depth_UL;
  mEntryMark_UL = EnterCall();
}

CApiCallGate::~CApiCallGate() {
  LeaveCall(mEntryMark_UL);
  --TL_Depth_UL;
  Leave();
}

bool CloseApiCallGate(uint32_t TimeoutMs_UL) {
  GL_GateClosed_B.store(true);
  TL_Closer_B = true;
  CGateState &S = State();
  std::unique_lock<std::mutex> Lock(S.Lock_X);
  // The closing thread's own calls (an exit from inside a call) stay counted.
  const uint32_t Own_UL = TL_Depth_UL;
  return S.Changed_X.wait_for(Lock, std::chrono::milliseconds(TimeoutMs_UL),
                              [Own_UL] { return GL_NbCallsInside_UL.load() == Own_UL; });
}

void OpenApiCallGate() {
  TL_Closer_B = false;
  GL_GateClosed_B.store(false);
  Notify();
}

} // namespace Api
} // namespace Trelvane
