// Cost of taking and releasing a named mutex nobody else holds: every board
// and library call pays it at least once.
#include "Repository/OS/DTMutex.h"

#include "bench/BenchCheck.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>

namespace {

class NamedMutex {
public:
  NamedMutex() : mName("zepbench-mtx-" + std::to_string(getpid())) { mMutex.Init(mName.c_str(), 0); }
  ~NamedMutex() {
    mMutex.Close();
    unlink(("/dev/shm/" + mName).c_str());
  }
  DTMutex &Get() { return mMutex; }

private:
  std::string mName;
  DTMutex mMutex;
};

void BM_DTMutexWaitOnRelease(benchmark::State &State) {
  NamedMutex Mutex;
  const int Timeout_i = static_cast<int>(State.range(0));
  for (auto _ : State) {
    if (!BenchCheck(State, Mutex.Get().WaitOn(Timeout_i) == 0, "WaitOn failed"))
      break;
    Mutex.Get().ReleaseMutex();
  }
}
// Try once, wait forever and a timed wait.
BENCHMARK(BM_DTMutexWaitOnRelease)->Arg(0)->Arg(-1)->Arg(100);

} // namespace
