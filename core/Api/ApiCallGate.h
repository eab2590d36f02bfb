#pragma once
// The gate every framed call passes: each thread says in a word of its own
// whether it runs a call (no call shares anything with the calls of other
// threads), so that the library object is torn down only when none of them
// runs any more. A call that arrives while the object is torn down waits at
// the gate until that is over (it then finds the library gone and its
// handles closed). Calls nested in a call already inside pass at once.
//
// Thread class: thread-safe. The state is made once and never destroyed, so
// that calls still running while the process exits find it.

#include "Repository/Dbg/CallText.h"
#include "core/Api/HandleTag.h"

#include <atomic>
#include <cstdint>

namespace Trelvane {
namespace Api {

// Whether the gate is closed; the calling thread's calls inside it; whether
// the calling thread closed it.
extern std::atomic<bool> GL_GateClosed_B;
extern __thread uint32_t TL_GateDepth_UL;
extern __thread bool TL_GateCloser_B;
// The slow ways, out of line: the wait of a call that found the gate closed
// (its record says it is inside on entry and on return), and the signal of
// a call that leaves while the gate is closed.
void WaitAtClosedGate(THREAD_RECORD &Record_X);
void SignalGateLeft();

// Inline: every exported call passes it on its way in and out.
class CApiCallGate {
public:
  CApiCallGate() {
    if (TL_GateDepth_UL == 0 && !TL_GateCloser_B) {
      THREAD_RECORD &Record_X = MyThreadRecord();
      // Said before the gate is read: a close that follows sees this call.
      PublishWord(Record_X.InsideGate_UL, uint32_t(1));
      if (__builtin_expect(GL_GateClosed_B.load(std::memory_order_acquire), 0))
        WaitAtClosedGate(Record_X);
    }
    ++TL_GateDepth_UL;
    EnterCall();
  }
  ~CApiCallGate() {
    LeaveCall();
    if (--TL_GateDepth_UL != 0 || TL_GateCloser_B)
      return;
    // The record is gone only when the thread ends inside the call.
    if (THREAD_RECORD *pRecord = TL_pThreadRecord)
      pRecord->InsideGate_UL.store(0, std::memory_order_release);
    if (__builtin_expect(GL_GateClosed_B.load(std::memory_order_relaxed), 0))
      SignalGateLeft();
  }
  CApiCallGate(const CApiCallGate &) = delete;
  CApiCallGate &operator=(const CApiCallGate &) = delete;
};

// Closes the gate and waits up to Timeout_UL ms for the calls of other
// threads to leave: true when they did. The gate stays closed until
// OpenApiCallGate, and the calling thread's own calls pass it meanwhile.
bool CloseApiCallGate(uint32_t TimeoutMs_UL);
void OpenApiCallGate();

} // namespace Api
} // namespace Trelvane

// The start of an exported call that keeps no frame: it passes the gate like
// a framed call (so it counts as running and its handles are entered), and
// its error text starts empty unless it runs inside another call.
#define ZEP_UNFRAMED_CALL                                                                                      \
  const ::Trelvane::Api::CApiCallGate ZepApiGate_O;                                                           \
  ::Trelvane::Dbg::StartUnframedCall()
