// Calls that meet a callback or a stop, through the public header and the
// shared library: a callback that calls back into the library on the object
// it runs for, a start beside a stop, a stop or a close beside a running
// benchmark, a wait that a stop ends. Each call returns within a bound (a
// watchdog ends the program when one does not) with the answer and the text
// its header states.

#include "ZephrinHD.h"
#include "sim/control/SimControl.h"
#include "support/PublicSimTest.h"
#include "support/CallWatchdog.h"
#include "support/HeldNamedMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using ThreadState_NS::CurrentTid;
using ThreadState_NS::WaitUntilAsleepOrGone;

std::string LastError() {
  char pText_c[2048];
  ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
  return pText_c;
}

// Polls (bounded) until Predicate holds.
template <class P> bool WaitFor(P Predicate, std::chrono::milliseconds Bound = 30s) {
  const auto End = std::chrono::steady_clock::now() + Bound;
  while (!Predicate()) {
    if (std::chrono::steady_clock::now() >= End)
      return false;
    usleep(1000);
  }
  return true;
}

int64_t RealTimeUs() {
  struct timeval Now_X;
  gettimeofday(&Now_X, nullptr);
  return static_cast<int64_t>(Now_X.tv_sec) * 1000000 + Now_X.tv_usec;
}

// What a call made on a library thread answered, and its text.
struct ANSWER {
  std::atomic<uint32_t> Code_UL{0xFFFFFFFF};
  std::string Text;
  std::atomic<bool> Done_B{false};
  void Set(uint32_t Code) {
    Text = LastError();
    Code_UL = Code;
    Done_B = true;
  }
};

class CallsFromCallbacksTest : public CPublicSimTest {
protected:
  void TearDown() override {
    // A failed case may leave a library thread stuck in a call: the program
    // ends here rather than in the library's unload.
    if (HasFailure()) {
      std::fflush(stdout);
      std::_Exit(1);
    }
  }
  // Opens board 0 of a QuarlK set and starts a continuous benchmark on it
  // whose results go to Result (the handles also in GL_Board, GL_Thread).
  void StartBenchmark(void (*Result)(ZEP_PCIE_BENCHMARK_MEASURE), void **pBoard, void **pThread);
};

// ---- Clock reconstruction ----------------------------------------------------

std::atomic<uint32_t> GL_TimeCalls_UL{0};
std::atomic<bool> GL_Release_B{false};

// Holds the sampler in the callback until the test releases it.
int64_t HeldTime() {
  ++GL_TimeCalls_UL;
  WaitFor([] { return GL_Release_B.load(); });
  return RealTimeUs();
}

// Takes a named lock the library made (it must exist already: a lock the
// test made itself would be another one) and keeps it in *ppHolder_X.
void HoldTheLibrarysLock(const std::string &Name, std::unique_ptr<CHeldNamedMutex> *ppHolder_X) {
  const int Existing_i = open(("/dev/shm" + Name).c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(Existing_i, 0) << "no lock " << Name;
  close(Existing_i);
  *ppHolder_X = std::make_unique<CHeldNamedMutex>(Name);
  ASSERT_TRUE((*ppHolder_X)->Held());
}

TEST_F(CallsFromCallbacksTest, ClockStartBesideStopWaitsForTheStop) {
  CWatchdog Dog_O("a clock reconstruction start beside a stop", 60s);
  GL_TimeCalls_UL = 0;
  GL_Release_B = false;
  const ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters_X = {0, &HeldTime, 0};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartClockReconstruction(Parameters_X));
  ASSERT_TRUE(WaitFor([] { return GL_TimeCalls_UL.load() >= 1; }));
  // The stop waits for the sampler, which the callback holds; the start
  // comes while it waits.
  std::atomic<pid_t> StopTid{0}, StartTid{0};
  std::atomic<uint32_t> Stop_UL{0xFFFFFFFF}, Start_UL{0xFFFFFFFF};
  std::thread Stopper([&] {
    StopTid = CurrentTid();
    Stop_UL = ZEP_StopClockReconstruction();
  });
  ASSERT_TRUE(WaitFor([&] { return StopTid.load() != 0; }));
  ASSERT_TRUE(WaitUntilAsleepOrGone(StopTid));
  std::thread Starter([&] {
    StartTid = CurrentTid();
    Start_UL = ZEP_StartClockReconstruction(Parameters_X);
  });
  ASSERT_TRUE(WaitFor([&] { return StartTid.load() != 0; }));
  ASSERT_TRUE(WaitUntilAsleepOrGone(StartTid));
  GL_Release_B = true;
  Stopper.join();
  Starter.join();
  EXPECT_EQ(ZEPERR_NOERROR, Stop_UL.load());
  EXPECT_EQ(ZEPERR_NOERROR, Start_UL.load());
  // The start came after the stop: the reconstruction runs again.
  const uint32_t Calls_UL = GL_TimeCalls_UL.load();
  EXPECT_TRUE(WaitFor([&] { return GL_TimeCalls_UL.load() > Calls_UL; }));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopClockReconstruction());
}

ANSWER GL_CallbackStart_X, GL_CallbackStop_X;

int64_t StoppingTime() {
  if (++GL_TimeCalls_UL == 1) {
    const ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters_X = {0, &StoppingTime, 0};
    GL_CallbackStart_X.Set(ZEP_StartClockReconstruction(Parameters_X));
    GL_CallbackStop_X.Set(ZEP_StopClockReconstruction());
  }
  return RealTimeUs();
}

TEST_F(CallsFromCallbacksTest, ClockCallbackStopsTheReconstruction) {
  CWatchdog Dog_O("a clock reconstruction stopped from its callback", 60s);
  GL_TimeCalls_UL = 0;
  const ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters_X = {0, &StoppingTime, 0};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartClockReconstruction(Parameters_X));
  ASSERT_TRUE(WaitFor([] { return GL_CallbackStop_X.Done_B.load(); }));
  // A start from the callback would wait for its own thread: refused.
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, GL_CallbackStart_X.Code_UL.load());
  EXPECT_NE(std::string::npos,
            GL_CallbackStart_X.Text.find("The clock reconstruction cannot be started from a callback of the library"))
      << GL_CallbackStart_X.Text;
  // The stop works: it ends with the callback.
  EXPECT_EQ(ZEPERR_NOERROR, GL_CallbackStop_X.Code_UL.load());
  EXPECT_EQ("", GL_CallbackStop_X.Text);
  // The program's stop waits for that end; a new start runs afresh.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopClockReconstruction());
  const uint32_t Calls_UL = GL_TimeCalls_UL.load();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartClockReconstruction(Parameters_X));
  EXPECT_TRUE(WaitFor([&] { return GL_TimeCalls_UL.load() > Calls_UL; }));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopClockReconstruction());
}

// ---- PCIe benchmarks ---------------------------------------------------------

// Handles the callbacks read, as integers: the simulator's libc shims keep
// an uninstrumented std::atomic<void *> of their own, which an instrumented
// copy from this program would replace under ThreadSanitizer.
class CSharedHandle {
public:
  void operator=(void *Handle) { mValue.store(reinterpret_cast<uintptr_t>(Handle)); }
  operator void *() const { return reinterpret_cast<void *>(mValue.load()); }
  void *load() const { return *this; }

private:
  std::atomic<uintptr_t> mValue{0};
};
CSharedHandle GL_Board, GL_Thread;
ANSWER GL_Close_X, GL_Reset_X, GL_Stop_X;

const char CALLBACK_REFUSAL[] = "A callback of the library cannot close or reset a board whose PCIe benchmarks run; "
                                "stop them and do it from another thread";

// The first result that knows its handle: closes and resets the board (both
// refused), then stops its own benchmark.
void StoppingResult(ZEP_PCIE_BENCHMARK_MEASURE) {
  void *Thread = GL_Thread.load();
  if (!Thread || GL_Stop_X.Done_B)
    return;
  GL_Close_X.Set(ZEP_CloseBoardHandle(GL_Board));
  GL_Reset_X.Set(ZEP_ResetBoard(GL_Board, 1));
  GL_Stop_X.Set(ZEP_StopContinuousPCIeBenchmark(GL_Board, Thread));
}

void CallsFromCallbacksTest::StartBenchmark(void (*Result)(ZEP_PCIE_BENCHMARK_MEASURE), void **pBoard,
                                            void **pThread) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk"));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, pBoard, nullptr, 0));
  GL_Board = *pBoard;
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_StartContinuousPCIeBenchmark(*pBoard, pThread, ZEP_UNIDIRECTIONAL_BENCHMARK_RX, 16384, 100, 1, 4, Result));
  GL_Thread = *pThread;
}

// A stream of the board opens once no blocking benchmark runs.
bool StreamsOpen(void *Board) {
  void *Stream = nullptr;
  int32_t Lock_i = -1;
  if (ZEP_OpenStreamHandle(Board, ZEP_ST_RX0, 0, &Lock_i, &Stream, nullptr) != ZEPERR_NOERROR)
    return false;
  ZEP_CloseStreamHandle(Stream);
  return true;
}

TEST_F(CallsFromCallbacksTest, BenchmarkCallbackStopsItsOwnBenchmark) {
  CWatchdog Dog_O("a benchmark stopped from its callback", 60s);
  void *Board = nullptr, *Thread = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartBenchmark(&StoppingResult, &Board, &Thread));
  ASSERT_TRUE(WaitFor([] { return GL_Stop_X.Done_B.load(); }));
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, GL_Close_X.Code_UL.load());
  EXPECT_NE(std::string::npos, GL_Close_X.Text.find(CALLBACK_REFUSAL)) << GL_Close_X.Text;
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, GL_Reset_X.Code_UL.load());
  EXPECT_NE(std::string::npos, GL_Reset_X.Text.find(CALLBACK_REFUSAL)) << GL_Reset_X.Text;
  EXPECT_EQ(ZEPERR_NOERROR, GL_Stop_X.Code_UL.load()) << GL_Stop_X.Text;
  // The benchmark ends once the callback has returned: streams open again,
  // and the stopped handle is gone.
  EXPECT_TRUE(WaitFor([&] { return StreamsOpen(Board); }));
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_StopContinuousPCIeBenchmark(Board, Thread));
  EXPECT_NE(std::string::npos, LastError().find("Cannot stop thread without valid thread info handle!"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
}

std::atomic<uint32_t> GL_Allocations_UL{0};
CSharedHandle GL_SecondHandle;
ANSWER GL_CloseSecond_X;

// A buffer of Size_UL bytes on a page boundary, as an allocation callback
// gives one (FreeRelease gives it back).
ZEP_APPLICATION_BUFFER_DESCRIPTOR PageAlignedBuffer(uint32_t Size_UL) {
  ZEP_APPLICATION_BUFFER_DESCRIPTOR Buffer_X{};
  Buffer_X.Size_UL = Size_UL;
  Buffer_X.pBuffer_UB = static_cast<uint8_t *>(std::aligned_alloc(4096, Size_UL));
  return Buffer_X;
}

// The first allocation closes and resets its board (refused), and closes
// another handle of the same board, which has no benchmark (it closes).
ZEP_APPLICATION_BUFFER_DESCRIPTOR ClosingAllocation(uint32_t Size_UL) {
  if (GL_Allocations_UL++ == 0) {
    GL_Close_X.Set(ZEP_CloseBoardHandle(GL_Board));
    GL_Reset_X.Set(ZEP_ResetBoard(GL_Board, 2));
    GL_CloseSecond_X.Set(ZEP_CloseBoardHandle(GL_SecondHandle));
  }
  return PageAlignedBuffer(Size_UL);
}

void FreeRelease(ZEP_APPLICATION_BUFFER_DESCRIPTOR Buffer_X, uint32_t) { std::free(Buffer_X.pBuffer_UB); }

TEST_F(CallsFromCallbacksTest, BlockingBenchmarkAllocationClosesAndResetsItsBoard) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk"));
  CWatchdog Dog_O("a blocking benchmark whose allocation closes its board", 60s);
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
  GL_Board = Board;
  void *Second = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Second, nullptr, 0));
  GL_SecondHandle = Second;
  GL_Close_X.Done_B = GL_Reset_X.Done_B = false;
  ZEP_PCIE_BENCHMARK_MEASURE Measure_X{};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_PCIeBenchmarkEx(Board, ZEP_UNIDIRECTIONAL_BENCHMARK_TX, 16384, 100, 1, 4,
                                                &ClosingAllocation, &FreeRelease, &Measure_X))
      << LastError();
  ASSERT_TRUE(GL_Close_X.Done_B && GL_Reset_X.Done_B);
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, GL_Close_X.Code_UL.load());
  EXPECT_NE(std::string::npos, GL_Close_X.Text.find(CALLBACK_REFUSAL)) << GL_Close_X.Text;
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, GL_Reset_X.Code_UL.load());
  EXPECT_NE(std::string::npos, GL_Reset_X.Text.find(CALLBACK_REFUSAL)) << GL_Reset_X.Text;
  // The allocation runs outside the board lock that the close takes.
  EXPECT_EQ(ZEPERR_NOERROR, GL_CloseSecond_X.Code_UL.load()) << GL_CloseSecond_X.Text;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
}

std::atomic<pid_t> GL_ResetterTid{0};
ANSWER GL_OtherReset_X, GL_MetReset_X, GL_MetResetCall_X;
std::unique_ptr<std::thread> GL_pResetter;

// The first allocation lets another thread reset the board, which then waits
// for the benchmark's call, and calls the board while that reset runs.
ZEP_APPLICATION_BUFFER_DESCRIPTOR AllocationMeetingAReset(uint32_t Size_UL) {
  if (GL_Allocations_UL++ == 0) {
    GL_pResetter = std::make_unique<std::thread>([] {
      GL_ResetterTid = CurrentTid();
      GL_OtherReset_X.Set(ZEP_ResetBoard(GL_Board, 2));
    });
    WaitFor([] { return GL_ResetterTid.load() != 0; });
    WaitUntilAsleepOrGone(GL_ResetterTid);
    GL_MetReset_X.Set(ZEP_ResetBoard(GL_Board, 2));
    int64_t Time_LL = 0;
    GL_MetResetCall_X.Set(ZEP_GetBoard27MhzTime(GL_Board, &Time_LL));
  }
  return PageAlignedBuffer(Size_UL);
}

// A reset on another thread waits for the blocking benchmark, which waits
// for its callback: the callback's calls on the board are refused, not held.
TEST_F(CallsFromCallbacksTest, ABenchmarkCallbackMeetingAResetIsRefused) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk"));
  CWatchdog Dog_O("a benchmark callback calling its board while another thread resets it", 60s);
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
  GL_Board = Board;
  GL_Allocations_UL = 0;
  ZEP_PCIE_BENCHMARK_MEASURE Measure_X{};
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_PCIeBenchmarkEx(Board, ZEP_UNIDIRECTIONAL_BENCHMARK_TX, 16384, 100, 1, 4,
                                                &AllocationMeetingAReset, &FreeRelease, &Measure_X))
      << LastError();
  ASSERT_TRUE(GL_pResetter);
  GL_pResetter->join();
  EXPECT_EQ(ZEPERR_NOERROR, GL_OtherReset_X.Code_UL.load()) << GL_OtherReset_X.Text;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, GL_MetReset_X.Code_UL.load()) << GL_MetReset_X.Text;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, GL_MetResetCall_X.Code_UL.load()) << GL_MetResetCall_X.Text;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
}

// A link of 4 MB/s and 64 KiB transfers: a run of 10,000 passes of 16
// transfers lasts about 45 minutes; a close ends it with the pass in flight
// (a quarter of a second: the wait is on the real clock, a faster link makes
// it shorter).
const char LINK_BOARD[] = "quarlk:pcie_mbps=4";
constexpr uint32_t LONG_RUN_BYTES = 65536, LONG_RUN_PASSES = 10000, LONG_RUN_TRANSFERS = 16;

// A run has begun once it has allocated its buffer: the allocation comes
// before the run takes the board lock, and needs no call of the board.
std::atomic<uint32_t> GL_RunsBegun_UL{0};

ZEP_APPLICATION_BUFFER_DESCRIPTOR CountingAllocation(uint32_t Size_UL) {
  const ZEP_APPLICATION_BUFFER_DESCRIPTOR Buffer_X = PageAlignedBuffer(Size_UL);
  ++GL_RunsBegun_UL;
  return Buffer_X;
}

// A long blocking transmit benchmark on a thread of its own, which gives its
// thread id once running and its answer once the call returns.
std::thread LongBlockingRun(void *Board, std::atomic<pid_t> &Tid, ANSWER &Answer_X) {
  return std::thread([Board, &Tid, &Answer_X] {
    Tid = CurrentTid();
    ZEP_PCIE_BENCHMARK_MEASURE Result_X{};
    Answer_X.Set(ZEP_PCIeBenchmarkEx(Board, ZEP_UNIDIRECTIONAL_BENCHMARK_TX, LONG_RUN_BYTES, 10, LONG_RUN_PASSES,
                                     LONG_RUN_TRANSFERS, &CountingAllocation, &FreeRelease, &Result_X));
  });
}

TEST_F(CallsFromCallbacksTest, CloseCutsRunningBenchmarksShort) {
  ASSERT_NO_FATAL_FAILURE(UseBoards(LINK_BOARD));
  CWatchdog Dog_O("a close beside long benchmark runs", 60s);
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
  // A continuous benchmark, and a blocking one on another thread.
  void *Thread = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartContinuousPCIeBandwidthMeasure(Board, &Thread, ZEP_UNIDIRECTIONAL_BENCHMARK_RX,
                                                                    LONG_RUN_BYTES, 0, LONG_RUN_PASSES,
                                                                    LONG_RUN_TRANSFERS, nullptr, nullptr, nullptr));
  std::atomic<pid_t> MeasureTid{0};
  ANSWER Measure_X;
  GL_RunsBegun_UL = 0;
  std::thread Measurer = LongBlockingRun(Board, MeasureTid, Measure_X);
  // The blocking benchmark runs once it has allocated. The run holds the
  // board lock until it ends: no call of the test that takes that lock (a
  // stream's open or close) may come between its start and the close.
  ASSERT_TRUE(WaitFor([] { return GL_RunsBegun_UL.load() != 0; }));
  ASSERT_TRUE(WaitUntilAsleepOrGone(MeasureTid));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board)) << LastError();
  Measurer.join();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Measure_X.Code_UL.load());
  EXPECT_NE(std::string::npos, Measure_X.Text.find("PCIe benchmark cut short: its board handle is being closed"))
      << Measure_X.Text;
}

// A blocking benchmark whose call entered the board before a close began,
// but whose run starts only once the close has cut the board's runs (here
// it waits for the benchmarking lock, which another holder keeps until the
// close waits for the call): its run is cut too, and the close returns
// rather than wait for a run of hours.
TEST_F(CallsFromCallbacksTest, CloseCutsABenchmarkRunStartingWhileTheCloseWaits) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk:pcie_mbps=1"));
  CWatchdog Dog_O("a close beside a benchmark run that starts after the close began", 60s);
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
  std::unique_ptr<CHeldNamedMutex> pHolder_X;
  ASSERT_NO_FATAL_FAILURE(HoldTheLibrarysLock("/mutex-kavra-quarlk0-8", &pHolder_X));
  std::atomic<pid_t> MeasureTid{0}, CloseTid{0};
  ANSWER Measure_X, Close_X;
  GL_RunsBegun_UL = 0;
  std::thread Measurer = LongBlockingRun(Board, MeasureTid, Measure_X);
  ASSERT_TRUE(WaitFor([&] { return MeasureTid.load() != 0; }));
  ASSERT_TRUE(WaitUntilAsleepOrGone(MeasureTid));
  std::thread Closer([&] {
    CloseTid = CurrentTid();
    Close_X.Set(ZEP_CloseBoardHandle(Board));
  });
  ASSERT_TRUE(WaitFor([&] { return CloseTid.load() != 0; }));
  ASSERT_TRUE(WaitUntilAsleepOrGone(CloseTid));
  EXPECT_FALSE(Close_X.Done_B.load()) << "the close did not wait for the call inside the board";
  pHolder_X.reset();
  Closer.join();
  Measurer.join();
  EXPECT_EQ(ZEPERR_NOERROR, Close_X.Code_UL.load()) << Close_X.Text;
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, Measure_X.Code_UL.load());
  EXPECT_NE(std::string::npos, Measure_X.Text.find("PCIe benchmark cut short: its board handle is being closed"))
      << Measure_X.Text;
}

// A stop from another thread lets the run in flight finish: its result is
// called back before the stop returns. The run (4 passes of 4 transfers of
// 64 KiB at 4 MB/s) lasts a quarter of a second; the stop comes as it begins.
constexpr uint32_t RUN_BYTES = 65536, RUN_PASSES = 4, RUN_TRANSFERS = 4;
std::atomic<uint32_t> GL_Results_UL{0}, GL_LastMean_UL{0};
void CountedPercentage(ZEP_PCIE_BENCHMARK_MEASURE Measure_X) {
  GL_LastMean_UL = Measure_X.AvgPercentage_UL;
  ++GL_Results_UL;
}
void CountedBandwidth(ZEP_PCIE_BANDWIDTH_MEASURE Measure_X) {
  GL_LastMean_UL = static_cast<uint32_t>(Measure_X.AvgBandwidth_ULL);
  ++GL_Results_UL;
}

TEST_F(CallsFromCallbacksTest, StopLetsTheRunInFlightDeliverItsResult) {
  ASSERT_NO_FATAL_FAILURE(UseBoards(LINK_BOARD));
  CWatchdog Dog_O("a stop beside a benchmark run", 60s);
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
  // A full-duplex run keeps its load until it has finished.
  const struct {
    bool Bandwidth_B;
    ZEP_PCIEBENCHMARK_DIRECTION Direction_E;
  } pCases_X[] = {{false, ZEP_UNIDIRECTIONAL_BENCHMARK_TX},
                  {true, ZEP_UNIDIRECTIONAL_BENCHMARK_RX},
                  {false, ZEP_FULLDUPLEX_BENCHMARK_RX}};
  for (const auto &Case_X : pCases_X) {
    SCOPED_TRACE(std::string(Case_X.Bandwidth_B ? "bandwidth " : "benchmark ") + std::to_string(Case_X.Direction_E));
    GL_RunsBegun_UL = GL_Results_UL = GL_LastMean_UL = 0;
    void *Thread = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR,
              Case_X.Bandwidth_B
                  ? ZEP_StartContinuousPCIeBandwidthMeasure(Board, &Thread, Case_X.Direction_E, RUN_BYTES, 0, RUN_PASSES,
                                                            RUN_TRANSFERS, &CountingAllocation, &FreeRelease,
                                                            &CountedBandwidth)
                  : ZEP_StartContinuousPCIeBenchmarkEx(Board, &Thread, Case_X.Direction_E, RUN_BYTES, 10, RUN_PASSES,
                                                       RUN_TRANSFERS, &CountingAllocation, &FreeRelease,
                                                       &CountedPercentage))
        << LastError();
    // An allocation, the run's or (full duplex) its load's, means a run is
    // in flight: the load begins with the first run, never before it.
    ASSERT_TRUE(WaitFor([] { return GL_RunsBegun_UL.load() != 0; }));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopContinuousPCIeBenchmark(Board, Thread)) << LastError();
    EXPECT_GE(GL_Results_UL.load(), 1u);
    EXPECT_NE(0u, GL_LastMean_UL.load());
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
}

// A validation shorter than one run of its channels (8 passes of 4
// transfers of 64 KiB at 1 MB/s, the link shared: seconds) still gathers a
// measure of each.
TEST_F(CallsFromCallbacksTest, ValidationShorterThanARunMeasuresEveryChannel) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk:pcie_mbps=1"));
  CWatchdog Dog_O("a validation shorter than its runs", 60s);
  ZEP_PCIE_BENCHMARK_CHANNEL_SETUP pChannels_X[] = {{RUN_BYTES, 10, ZEP_UNIDIRECTIONAL_BENCHMARK_RX},
                                                    {RUN_BYTES, 10, ZEP_UNIDIRECTIONAL_BENCHMARK_TX}};
  ZEP_PCIE_BENCHMARK_BOARD_SETUP Board_X{0, pChannels_X, 2};
  const ZEP_PCIE_BENCHMARK_SETUP Setup_X{&Board_X, 1, 1, 2 * RUN_PASSES, RUN_TRANSFERS};
  ZEP_PCIE_BENCHMARK_MEASURE Rx_X{}, Tx_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ValidateBoardUsage(Setup_X, &Rx_X, &Tx_X, nullptr)) << LastError();
  EXPECT_EQ(uint32_t(ZEP_UNIDIRECTIONAL_BENCHMARK_RX), Rx_X.Direction_E);
  EXPECT_EQ(uint32_t(ZEP_UNIDIRECTIONAL_BENCHMARK_TX), Tx_X.Direction_E);
  for (const ZEP_PCIE_BENCHMARK_MEASURE &Measure_X : {Rx_X, Tx_X}) {
    EXPECT_NE(0u, Measure_X.MinPercentage_UL) << Measure_X.Direction_E;
    EXPECT_LE(Measure_X.MinPercentage_UL, Measure_X.AvgPercentage_UL) << Measure_X.Direction_E;
    EXPECT_LE(Measure_X.AvgPercentage_UL, Measure_X.MaxPercentage_UL) << Measure_X.Direction_E;
  }
}

// A validation that fails on a later board once a long run has begun on an
// earlier one returns promptly, with the later board's refusal, and leaves no
// run behind. The program holds the later board's lock until the run has
// begun, so the refusal (a board with no channel list) comes after it.
TEST_F(CallsFromCallbacksTest, AFailedValidationCutsTheRunsItBegan) {
  ASSERT_NO_FATAL_FAILURE(UseBoards(std::string(LINK_BOARD) + ",quarlk"));
  CWatchdog Dog_O("a validation failing after its runs began", 60s);
  // The program's own handle: the validation's open of board 1 is a later
  // reference, which keeps the lock file the program holds.
  void *Second = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(1, &Second, nullptr, 0));
  std::unique_ptr<CHeldNamedMutex> pHolder_X;
  ASSERT_NO_FATAL_FAILURE(HoldTheLibrarysLock("/mutex-kavra-quarlk1-0", &pHolder_X));

  GL_RunsBegun_UL = 0;
  ZEP_PCIE_BENCHMARK_CHANNEL_SETUP pChannels_X[] = {{LONG_RUN_BYTES, 10, ZEP_UNIDIRECTIONAL_BENCHMARK_RX}};
  ZEP_PCIE_BENCHMARK_BOARD_SETUP pBoards_X[] = {{0, pChannels_X, 1}, {1, nullptr, 1}};
  const ZEP_PCIE_BENCHMARK_SETUP Setup_X{pBoards_X, 2, 1, LONG_RUN_PASSES, LONG_RUN_TRANSFERS};
  ANSWER Validation_X;
  const ZEP_PCIE_BENCHMARK_MEASURE Untouched_X{NB_ZEP_PCIEBENCHMARK_DIRECTION, 77, 77, 77};
  ZEP_PCIE_BENCHMARK_MEASURE Rx_X = Untouched_X, Tx_X = Untouched_X;
  std::thread Validator([&] {
    Validation_X.Set(
        ZEP_ValidateBoardUsageEx(Setup_X, &CountingAllocation, &FreeRelease, &Rx_X, &Tx_X, nullptr));
  });
  ASSERT_TRUE(WaitFor([] { return GL_RunsBegun_UL.load() != 0; }));
  pHolder_X.reset();
  Validator.join();
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Validation_X.Code_UL.load());
  EXPECT_NE(std::string::npos, Validation_X.Text.find("Invalid channel setup pointer!")) << Validation_X.Text;
  for (const ZEP_PCIE_BENCHMARK_MEASURE &Measure_X : {Rx_X, Tx_X})
    EXPECT_EQ(0, std::memcmp(&Untouched_X, &Measure_X, sizeof(Measure_X)));
  // Nothing left running: the board takes a blocking benchmark at once.
  void *First = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &First, nullptr, 0));
  EXPECT_TRUE(StreamsOpen(First));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(First));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Second));
}

std::atomic<bool> GL_InResult_B{false};

// Holds the benchmark's thread until the test releases it.
void HeldResult(ZEP_PCIE_BENCHMARK_MEASURE) {
  GL_InResult_B = true;
  WaitFor([] { return GL_Release_B.load(); });
}

TEST_F(CallsFromCallbacksTest, CloseWaitingForABenchmarkHoldsNoOtherBoardsCalls) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlk,quarlk"));
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
  GL_Release_B = false;
  GL_InResult_B = false;
  void *Thread = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartContinuousPCIeBenchmark(Board, &Thread, ZEP_UNIDIRECTIONAL_BENCHMARK_RX, 16384,
                                                             100, 1, 4, &HeldResult));
  ASSERT_TRUE(WaitFor([] { return GL_InResult_B.load(); }));
  // The close waits for the callback to return.
  std::atomic<pid_t> CloseTid{0};
  std::atomic<uint32_t> Close_UL{0xFFFFFFFF};
  std::thread Closer([&] {
    CloseTid = CurrentTid();
    Close_UL = ZEP_CloseBoardHandle(Board);
  });
  ASSERT_TRUE(WaitFor([&] { return CloseTid.load() != 0; }));
  ASSERT_TRUE(WaitUntilAsleepOrGone(CloseTid));
  {
    CWatchdog Dog_O("another board's calls beside a close that waits for a benchmark", 20s);
    void *Other = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(1, &Other, nullptr, 0)) << LastError();
    EXPECT_NE(nullptr, ZEP_GetBoardModel(1));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Other));
  }
  CWatchdog Dog_O("a close that waits for a benchmark callback", 30s);
  GL_Release_B = true;
  Closer.join();
  EXPECT_EQ(ZEPERR_NOERROR, Close_UL.load());
}

// A benchmark callback stops the clock reconstruction while the clock's
// time-request callback closes that benchmark's board: neither waits for the
// other's thread.
std::atomic<bool> GL_ClockArmed_B{false}, GL_InBenchmark_B{false};
ANSWER GL_BenchmarkStopsClock_X, GL_ClockClosesBoard_X;

void ClockStoppingResult(ZEP_PCIE_BENCHMARK_MEASURE) {
  if (!GL_ClockArmed_B || GL_InBenchmark_B.exchange(true))
    return;
  GL_BenchmarkStopsClock_X.Set(ZEP_StopClockReconstruction());
}

int64_t BoardClosingTime() {
  if (!GL_ClockArmed_B.exchange(true)) {
    WaitFor([] { return GL_InBenchmark_B.load(); });
    GL_ClockClosesBoard_X.Set(ZEP_CloseBoardHandle(GL_Board));
  }
  return RealTimeUs();
}

TEST_F(CallsFromCallbacksTest, CallbacksOfTheClockAndOfABenchmarkCallEachOther) {
  CWatchdog Dog_O("a clock callback and a benchmark callback calling each other's objects", 60s);
  void *Board = nullptr, *Thread = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartBenchmark(&ClockStoppingResult, &Board, &Thread));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartClockReconstruction(ZEP_CLOCK_RECONSTRUCTION_PARAMETERS{0, &BoardClosingTime, 0}));
  ASSERT_TRUE(WaitFor([] { return GL_ClockClosesBoard_X.Done_B.load() && GL_BenchmarkStopsClock_X.Done_B.load(); }));
  EXPECT_EQ(ZEPERR_NOERROR, GL_BenchmarkStopsClock_X.Code_UL.load()) << GL_BenchmarkStopsClock_X.Text;
  EXPECT_EQ(ZEPERR_RESOURCELOCKED, GL_ClockClosesBoard_X.Code_UL.load());
  EXPECT_NE(std::string::npos, GL_ClockClosesBoard_X.Text.find(CALLBACK_REFUSAL)) << GL_ClockClosesBoard_X.Text;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopClockReconstruction());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopContinuousPCIeBenchmark(Board, Thread));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
}

// ---- Timers ------------------------------------------------------------------

TEST_F(CallsFromCallbacksTest, TimerStopEndsAWaitWithItsOwnAnswer) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlg:model=90:loopback=1"));
  CWatchdog Dog_O("a timer wait beside a stop", 60s);
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0));
  void *Timer = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartTimer(Board, ZEP_TIMER_SOURCE_TX0, &Timer)) << LastError();
  // Ticks may come: the waits go on until one answers otherwise.
  std::atomic<pid_t> WaitTid{0};
  ANSWER Wait_X;
  std::thread Waiter([&] {
    WaitTid = CurrentTid();
    uint32_t Code_UL;
    while ((Code_UL = ZEP_WaitOnNextTimerTick(Timer, 60000)) == ZEPERR_NOERROR) {
    }
    Wait_X.Set(Code_UL);
  });
  ASSERT_TRUE(WaitFor([&] { return WaitTid.load() != 0; }));
  ASSERT_TRUE(WaitUntilAsleepOrGone(WaitTid));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopTimer(Timer));
  Waiter.join();
  EXPECT_EQ(ZEPERR_NOTINITIALIZED, Wait_X.Code_UL.load());
  // Stopped in the wait, or (a tick just before the stop) at the next one.
  EXPECT_TRUE(Wait_X.Text.find("The timer was stopped during the wait") != std::string::npos ||
              Wait_X.Text.find("The timer is not running") != std::string::npos)
      << Wait_X.Text;
  EXPECT_EQ(ZEPERR_NOTINITIALIZED, ZEP_WaitOnNextTimerTick(Timer, 10));
  EXPECT_NE(std::string::npos, LastError().find("The timer is not running")) << LastError();
  // Started again, it ticks or times out as before.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartTimer(Board, ZEP_TIMER_SOURCE_TX0, &Timer));
  const uint32_t Again_UL = ZEP_WaitOnNextTimerTick(Timer, 10);
  EXPECT_TRUE(Again_UL == ZEPERR_NOERROR || Again_UL == ZEPERR_TIMEOUT) << Again_UL;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopTimer(Timer));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Board));
}

} // namespace
