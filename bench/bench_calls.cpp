// Calls that never wait, on four simulated QuarlA boards: each board has a
// started capture stream and a held slot, and a call is made on them in a
// loop by one thread alone (on board 0), then by four threads at once, each
// on its own board. A call on one board has nothing to wait for on another,
// so four threads should each take about what one takes alone.
//
// - BM_FourBoardCalls/call:0 ZEP_GetSlotID on the held slot.
// - BM_FourBoardCalls/call:1 ZEP_GetStreamProperty (the queue depth: a
//   setting, no driver request) on the stream.
//
// Each iteration is one round: the one-thread loop, then the four-thread
// loop, every thread making CALLS calls and timing its own loop (wall time).
// A four-thread round counts only when the four loops started together
// (within a tenth of the shortest: on a loaded machine some may start
// late, and such a round measures no contention); one that did not is run
// again, up to ROUND_TRIES times. rounds_run_together counts the rounds
// that counted, round_tries the four-thread rounds run. Each worker thread
// stays on a core of its own among those the program may use (the first
// four), so that no two of them take turns on one core and none waits for
// the scheduler to move it once its round begins; they wait for a round's
// start spinning, not yielding, so that none is asleep when it comes.
// Counters: ns_one_thread and ns_four_threads (a call's time, the least of
// the rounds; four threads: the mean of the four threads' times of a round),
// four_thread_ratio (their ratio: goal <= 1.2), median_four_thread_ratio
// (the ratio of the rounds' medians) and cpu_four_thread_ratio (the same
// with the threads' CPU times over every round, which does not see a thread
// sleeping on a lock: the share of the calls' own work that grows). The program needs four cores of its
// own: on fewer the threads take turns and the ratio measures that.
#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include "bench/BenchCheck.h"
#include "bench/BenchClock.h"
#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t BOARDS = 4;
constexpr uint32_t CALLS = 20000;
constexpr uint32_t ROUND_TRIES = 50;

// The cores this thread may run on, in order.
std::vector<int> AllowedCores() {
  std::vector<int> Cores_X;
  cpu_set_t Set_X;
  CPU_ZERO(&Set_X);
  if (sched_getaffinity(0, sizeof(Set_X), &Set_X) == 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &Set_X))
        Cores_X.push_back(c);
  return Cores_X;
}

// Keeps the calling thread on one core; false when the system refuses.
bool StayOnCore(int Core_i) {
  cpu_set_t Set_X;
  CPU_ZERO(&Set_X);
  CPU_SET(Core_i, &Set_X);
  return pthread_setaffinity_np(pthread_self(), sizeof(Set_X), &Set_X) == 0;
}

std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

// Four boards, each with a started capture stream and a held slot.
class CFourBoards {
public:
  CFourBoards() : mNamespace_X("bench_calls", "quarla,quarla,quarla,quarla") {
    for (uint32_t k = 0; k < BOARDS; ++k)
      SimControl_NS::PokeProperty("kavra-quarla" + std::to_string(k), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                  static_cast<uint32_t>(getpid()) % 64 * BOARDS + k);
    ZEPI_Create_ZephrinHD();
    mError = Start();
  }
  ~CFourBoards() {
    for (uint32_t k = 0; k < BOARDS; ++k) {
      if (mSlot[k])
        ZEP_UnlockSlotHandle(mSlot[k]);
      if (mStream[k]) {
        ZEP_StopStream(mStream[k]);
        ZEP_CloseStreamHandle(mStream[k]);
      }
      if (mBoard[k])
        ZEP_CloseBoardHandle(mBoard[k]);
    }
    ZEPI_Destroy_ZephrinHD();
  }

  std::string mError;
  std::array<void *, BOARDS> mBoard{}, mStream{}, mSlot{};

private:
  std::string Start() {
    for (uint32_t k = 0; k < BOARDS; ++k) {
      int32_t Lock_i = -1;
      if (ZEP_OpenBoardHandle(k, &mBoard[k], nullptr, 0) != ZEPERR_NOERROR)
        return "board " + std::to_string(k) + ": " + ErrorText();
      if (ZEP_OpenStreamHandle(mBoard[k], ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i, &mStream[k], nullptr) !=
              ZEPERR_NOERROR ||
          ZEP_StartStream(mStream[k]) != ZEPERR_NOERROR)
        return "stream " + std::to_string(k) + ": " + ErrorText();
    }
    SimControl_NS::AdvanceClockFrames(2);
    for (uint32_t k = 0; k < BOARDS; ++k)
      if (ZEP_LockSlotHandle(mStream[k], &mSlot[k]) != ZEPERR_NOERROR)
        return "lock " + std::to_string(k) + ": " + ErrorText();
    return "";
  }
  SimControl_NS::CSimNamespace mNamespace_X;
};

// One call on board k's objects; false when it is refused.
bool Call(const CFourBoards &Boards_X, int64_t Kind_ll, uint32_t k) {
  uint32_t Value_UL = 0;
  const uint32_t Result_UL = Kind_ll == 0
                                 ? ZEP_GetSlotID(Boards_X.mSlot[k], &Value_UL)
                                 : ZEP_GetStreamProperty(Boards_X.mStream[k], ZEP_CORE_SP_BUFFERQUEUE_DEPTH, &Value_UL);
  benchmark::DoNotOptimize(Value_UL);
  return Result_UL == ZEPERR_NOERROR;
}

// Worker threads, one a board, started once and given rounds: in a round,
// the threads named run CALLS calls from the same moment, each timing its
// own loop.
class CWorkers {
public:
  CWorkers(const CFourBoards &Boards_X, int64_t Kind_ll) : mBoards_X(Boards_X), mKind_ll(Kind_ll) {
    const std::vector<int> Cores_X = AllowedCores();
    for (uint32_t k = 0; k < BOARDS; ++k) {
      const int Core_i = k < Cores_X.size() ? Cores_X[k] : -1;
      mThreads.emplace_back([this, k, Core_i] {
        if (Core_i >= 0 && !StayOnCore(Core_i))
          mUnpinned_UL.fetch_add(1);
        Work(k);
      });
    }
  }
  ~CWorkers() {
    mStop_B.store(true);
    mRound_UL.fetch_add(1);
    for (std::thread &Thread_X : mThreads)
      Thread_X.join();
  }
  // Threads the system would not keep on a core of their own.
  uint32_t Unpinned() const { return mUnpinned_UL.load(); }
  // Runs a round on the first Count_UL threads; the mean seconds per call
  // over them, negative when a call was refused, 0 when the threads did not
  // start together (within a tenth of the shortest loop: a loaded machine
  // ran some of them later, and the round measures no concurrency). The
  // mean CPU seconds per call in *pCpu_d.
  double Round(uint32_t Count_UL, double *pCpu_d) {
    mCount_UL = Count_UL;
    mReady_UL.store(0);
    mDone_UL.store(0);
    mRound_UL.fetch_add(1);
    while (mDone_UL.load() < BOARDS)
      std::this_thread::yield();
    double Sum_d = 0, Cpu_d = 0, Shortest_d = 1e9;
    auto FirstStart = mStart[0], LastStart = mStart[0];
    for (uint32_t k = 0; k < Count_UL; ++k) {
      if (!mOk_B[k])
        return -1;
      const double Seconds_d = std::chrono::duration<double>(mEnd[k] - mStart[k]).count();
      Sum_d += Seconds_d;
      Cpu_d += mCpu_d[k];
      Shortest_d = std::min(Shortest_d, Seconds_d);
      FirstStart = std::min(FirstStart, mStart[k]);
      LastStart = std::max(LastStart, mStart[k]);
    }
    *pCpu_d = Cpu_d / Count_UL / CALLS;
    if (std::chrono::duration<double>(LastStart - FirstStart).count() > 0.1 * Shortest_d)
      return 0;
    return Sum_d / Count_UL / CALLS;
  }

private:
  void Work(uint32_t k) {
    uint32_t Seen_UL = 0;
    for (;;) {
      while (mRound_UL.load() == Seen_UL) {
      }
      Seen_UL = mRound_UL.load();
      if (mStop_B.load())
        return;
      const bool Runs_B = k < mCount_UL;
      if (Runs_B) {
        // Every thread of the round starts once all of them are here.
        mReady_UL.fetch_add(1);
        while (mReady_UL.load() < mCount_UL) {
        }
        bool Ok_B = true;
        const double Cpu_d = ThreadCpuSeconds();
        mStart[k] = std::chrono::steady_clock::now();
        for (uint32_t n = 0; n < CALLS; ++n)
          Ok_B &= Call(mBoards_X, mKind_ll, k);
        mEnd[k] = std::chrono::steady_clock::now();
        mCpu_d[k] = ThreadCpuSeconds() - Cpu_d;
        mOk_B[k] = Ok_B;
      }
      mDone_UL.fetch_add(1);
    }
  }

  const CFourBoards &mBoards_X;
  const int64_t mKind_ll;
  std::vector<std::thread> mThreads;
  std::array<std::chrono::steady_clock::time_point, BOARDS> mStart{}, mEnd{};
  std::array<double, BOARDS> mCpu_d{};
  std::array<bool, BOARDS> mOk_B{};
  std::atomic<uint32_t> mRound_UL{0}, mReady_UL{0}, mDone_UL{0}, mUnpinned_UL{0};
  std::atomic<bool> mStop_B{false};
  uint32_t mCount_UL = 0;
};

double Least(const std::vector<double> &Values_X) { return *std::min_element(Values_X.begin(), Values_X.end()); }

double Median(std::vector<double> Values_X) {
  std::nth_element(Values_X.begin(), Values_X.begin() + Values_X.size() / 2, Values_X.end());
  return Values_X[Values_X.size() / 2];
}

void BM_FourBoardCalls(benchmark::State &State) {
  const int64_t Kind_ll = State.range(0);
  State.SetLabel(Kind_ll == 0 ? "ZEP_GetSlotID" : "ZEP_GetStreamProperty");
  cpu_set_t Cores_X;
  CPU_ZERO(&Cores_X);
  const int Cores_i = sched_getaffinity(0, sizeof(Cores_X), &Cores_X) == 0 ? CPU_COUNT(&Cores_X) : 0;
  if (!BenchCheck(State, Cores_i >= static_cast<int>(BOARDS),
                  "four threads need four cores (" + std::to_string(Cores_i) + " allowed)"))
    return;
  CFourBoards Boards_X;
  if (!BenchCheck(State, Boards_X.mError.empty(), Boards_X.mError))
    return;
  // The calls send nothing to the driver: no thread waits for the
  // simulator's lock either.
  SimControl_NS::ClearRequestLog();
  for (uint32_t k = 0; k < BOARDS; ++k)
    if (!BenchCheck(State, Call(Boards_X, Kind_ll, k), "the call is refused: " + ErrorText()))
      return;
  if (!BenchCheck(State, SimControl_NS::RequestLog().empty(), "the call sends driver requests"))
    return;
  std::vector<double> One_X, Four_X, OneCpu_X, FourCpu_X;
  uint64_t Tries_ULL = 0;
  uint32_t Unpinned_UL = 0;
  {
    CWorkers Workers_X(Boards_X, Kind_ll);
    double OneCpu_d = 0, FourCpu_d = 0;
    Workers_X.Round(BOARDS, &FourCpu_d); // warm-up: every thread once
    for (auto _ : State) {
      const double One_d = Workers_X.Round(1, &OneCpu_d);
      double Four_d = 0;
      for (uint32_t Try_UL = 0; Try_UL < ROUND_TRIES && Four_d == 0; ++Try_UL, ++Tries_ULL)
        Four_d = Workers_X.Round(BOARDS, &FourCpu_d);
      if (!BenchCheck(State, One_d >= 0 && Four_d >= 0, "a call was refused: " + ErrorText()))
        return;
      One_X.push_back(One_d);
      OneCpu_X.push_back(OneCpu_d);
      FourCpu_X.push_back(FourCpu_d);
      if (Four_d > 0)
        Four_X.push_back(Four_d);
      State.SetIterationTime((One_d + Four_d) * CALLS);
    }
    Unpinned_UL = Workers_X.Unpinned();
  }
  const std::string Call_X = Kind_ll == 0 ? "ZEP_GetSlotID" : "ZEP_GetStreamProperty";
  const double CpuRatio_d = Least(FourCpu_X) / Least(OneCpu_X);
  State.counters["cpu_four_thread_ratio"] = CpuRatio_d;
  State.counters["rounds_run_together"] = static_cast<double>(Four_X.size());
  State.counters["round_tries"] = static_cast<double>(Tries_ULL);
  State.counters["threads_unpinned"] = Unpinned_UL;
  State.counters["ns_one_thread"] = Least(One_X) * 1e9;
  // The CPU time does not see a thread sleeping on a lock: it stands in for
  // no wall-time figure.
  if (!BenchCheck(State, !Four_X.empty(), "the four threads never started together (a loaded machine)"))
    return;
  const double Ratio_d = Least(Four_X) / Least(One_X);
  State.counters["ns_four_threads"] = Least(Four_X) * 1e9;
  State.counters["four_thread_ratio"] = Ratio_d;
  State.counters["median_four_thread_ratio"] = Median(Four_X) / Median(One_X);
  BenchRatios_NS::Record(Call_X + " four threads on four boards / one thread", Ratio_d, 1.2);
}
BENCHMARK(BM_FourBoardCalls)->ArgName("call")->Arg(0)->Arg(1)->Iterations(200)->UseManualTime();

} // namespace

BENCH_MAIN_WITH_RATIOS()
