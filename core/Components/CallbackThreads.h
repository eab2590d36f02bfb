#pragma once
// The library's own threads that run application callbacks: the clock
// reconstruction's sampler and corrector, and the PCIe benchmarks' threads
// and their workers. Each marks itself for as long as it runs.
//
// A call made on such a thread (from a callback) must not wait for any of
// them: the one it runs on cannot end before the callback returns, and
// another one may be waiting for it (a clock stop in a benchmark callback, a
// board close in the time-request callback waiting for that benchmark). The
// stops made there only ask the threads to end; the calls that would have
// to wait are refused.

namespace CallbackThreads_NS {

inline thread_local bool TL_OnCallbackThread_B = false;

inline bool CallingThreadRunsCallbacks() { return TL_OnCallbackThread_B; }

class CCallbackThreadMark {
public:
  CCallbackThreadMark() : mPrevious_B(TL_OnCallbackThread_B) { TL_OnCallbackThread_B = true; }
  ~CCallbackThreadMark() { TL_OnCallbackThread_B = mPrevious_B; }
  CCallbackThreadMark(const CCallbackThreadMark &) = delete;
  CCallbackThreadMark &operator=(const CCallbackThreadMark &) = delete;

private:
  bool mPrevious_B;
};

} // namespace CallbackThreads_NS
