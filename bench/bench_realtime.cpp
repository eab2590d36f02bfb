// Real-time delivery of the simulator: receive streams on simulated QuarlF
// boards running on the real clock, each taken by its own thread through
// the driver interface (pop, push back) as an application's capture loop
// does. A slot's lateness is the time from its frame falling due (the
// frame's system time the driver reports) to the pop returning it.
//
// Cases: 1, 4 and 8 streams of 2160p59.94 8-bit (four receivers a board)
// and 1, 4 and 16 boards of 1080p59.94 8-bit (one stream a board).
// Counters: lateness mean, p99 and maximum in milliseconds over the slots
// after the first STARTUP_FRAMES, the worst lateness of those first slots,
// slots later than one frame, dropped slots (frames the board lost or that
// never reached the application), the process's CPU time as a percentage
// of one core, and the machine's memcpy bandwidth for the same frames
// measured in the same run (memcpy_percent: copying every stream's frames
// of one period, as a percentage of the period).
//
// Goals: 8 streams of 2160p59.94 with no slot later than one frame; 16
// boards with mean lateness <= 1 ms; no late or lost slot at the start.
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/control/SimControl.h"

#include "bench/BenchCheck.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BYTES_2160P = 3840 * 2160 * 2;
constexpr uint32_t BYTES_1080P = 1920 * 1080 * 2;
constexpr int32_t STD_59_94 = 20; // 1080p59.94: the period of both cases
constexpr double PERIOD_S = 1.001 / 60.0;
constexpr uint32_t FRAMES = 240;
constexpr uint32_t STARTUP_FRAMES = 5;
constexpr uint32_t SETS = 3;

uint64_t NowUs() {
  timespec Now_X{};
  clock_gettime(CLOCK_MONOTONIC, &Now_X);
  return static_cast<uint64_t>(Now_X.tv_sec) * 1000000ull + static_cast<uint64_t>(Now_X.tv_nsec) / 1000;
}

double ProcessCpuSeconds() {
  rusage Usage_X{};
  getrusage(RUSAGE_SELF, &Usage_X);
  return static_cast<double>(Usage_X.ru_utime.tv_sec + Usage_X.ru_stime.tv_sec) +
         static_cast<double>(Usage_X.ru_utime.tv_usec + Usage_X.ru_stime.tv_usec) * 1e-6;
}

std::string Node(uint32_t Board_UL) { return "kavra-quarlf" + std::to_string(Board_UL); }

// One receive stream and the lateness of its slots.
struct CStream {
  uint32_t Board_UL, Channel_UL, Bytes_UL;
  std::vector<int64_t> LatenessUs;
  uint32_t Missing_UL = 0;
  std::string Error;

  void Run(std::atomic<bool> &Go_X) {
    CStreamDrvIF DrvIF_X(Board_UL, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"),
                         0x07FF0000);
    std::unique_ptr<IBufferQueue> pRx_X = DrvIF_X.CreateBufferQueue();
    BUFFERQUEUE_PARAM Param_X;
    std::memset(&Param_X, 0, sizeof(Param_X));
    Param_X.pBufferSize_UL[0] = Bytes_UL;
    Param_X.RxChannel_UL = Channel_UL;
    std::vector<uint8_t *> Memory_X;
    std::vector<CDMABuf_USBuf *> Buffers_X;
    _BUFFER_INFO Info_X;
    std::memset(&Info_X, 0, sizeof(Info_X));
    Info_X.pBufferSize_UL[0] = Bytes_UL;
    // The application's buffers as it allocates them: not touched before.
    for (uint32_t Set_UL = 0; Set_UL < SETS; Set_UL++) {
      Memory_X.push_back(static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_UL)));
      Buffers_X.push_back(DrvIF_X.CreateUSBuffer(Bytes_UL, Memory_X.back(), 0));
    }
    while (!Go_X.load())
      std::this_thread::yield();
    if (pRx_X->Open(&Param_X) != 0)
      Error = "queue open failed";
    for (CDMABuf_USBuf *pBuffer_X : Buffers_X)
      pRx_X->BufferRxPush(pBuffer_X->GetDMABufID(), &Info_X);
    uint64_t LastUs_ULL = 0;
    const double PeriodUs_d = PERIOD_S * 1e6;
    for (uint32_t Frame_UL = 0; Error.empty() && Frame_UL < FRAMES; Frame_UL++) {
      uint32_t Handle_UL = 0, Index_UL = 0;
      _BUFFER_INFO Out_X;
      if (pRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, 1000) != 0) {
        Error = "no frame within a second";
        break;
      }
      const uint64_t Now_ULL = NowUs();
      LatenessUs.push_back(static_cast<int64_t>(Now_ULL) - static_cast<int64_t>(Out_X.TimeUs_ULL));
      // A gap of more than one period between two slots: frames lost.
      if (LastUs_ULL != 0) {
        const double Gap_d = static_cast<double>(Out_X.TimeUs_ULL - LastUs_ULL) / PeriodUs_d;
        if (Gap_d > 1.5)
          Missing_UL += static_cast<uint32_t>(Gap_d + 0.5) - 1;
      }
      LastUs_ULL = Out_X.TimeUs_ULL;
      benchmark::DoNotOptimize(Out_X.TimeUs_ULL);
      pRx_X->BufferRxPush(Handle_UL, &Info_X);
    }
    pRx_X.reset();
    for (uint32_t Set_UL = 0; Set_UL < SETS; Set_UL++) {
      DrvIF_X.DestroyUSBuffer(Buffers_X[Set_UL]);
      std::free(Memory_X[Set_UL]);
    }
  }
};

// Seconds to copy Bytes_UL once, best of a few tries on untouched-then-warm buffers.
double MemcpySeconds(uint32_t Bytes_UL) {
  auto *pFrom_UB = static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_UL));
  auto *pTo_UB = static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_UL));
  std::memset(pFrom_UB, 1, Bytes_UL);
  std::memset(pTo_UB, 2, Bytes_UL);
  double Best_d = 1e9;
  for (int Try_i = 0; Try_i < 10; Try_i++) {
    const uint64_t Start_ULL = NowUs();
    std::memcpy(pTo_UB, pFrom_UB, Bytes_UL);
    benchmark::DoNotOptimize(pTo_UB);
    benchmark::ClobberMemory();
    Best_d = std::min(Best_d, static_cast<double>(NowUs() - Start_ULL) * 1e-6);
  }
  std::free(pFrom_UB);
  std::free(pTo_UB);
  return Best_d;
}

// Arguments: streams, 1 for 2160p (four a board) or 0 for 1080p (one a board).
void BM_RealTimeCapture(benchmark::State &State) {
  const uint32_t Streams_UL = static_cast<uint32_t>(State.range(0));
  const bool Uhd_B = State.range(1) != 0;
  const uint32_t PerBoard_UL = Uhd_B ? 4 : 1;
  const uint32_t Boards_UL = (Streams_UL + PerBoard_UL - 1) / PerBoard_UL;
  const uint32_t Bytes_UL = Uhd_B ? BYTES_2160P : BYTES_1080P;
  std::string Set;
  for (uint32_t Board_UL = 0; Board_UL < Boards_UL; Board_UL++)
    Set += std::string(Board_UL ? "," : "") + "quarlf";
  SimControl_NS::CSimNamespace Namespace_X("bench_realtime", Set);
  for (uint32_t Board_UL = 0; Board_UL < Boards_UL; Board_UL++)
    for (uint32_t Channel_UL = 0; Channel_UL < PerBoard_UL; Channel_UL++)
      SimControl_NS::SetChannelStandard(Node(Board_UL), BUFQ_DIRECTION_RX, Channel_UL, STD_59_94);
  SimControl_NS::UseRealClock(true);
  const double Memcpy_d = MemcpySeconds(Bytes_UL);
  for (auto _ : State) {
    std::vector<CStream> Streams_X(Streams_UL);
    for (uint32_t Index_UL = 0; Index_UL < Streams_UL; Index_UL++)
      Streams_X[Index_UL] = CStream{Index_UL / PerBoard_UL, Index_UL % PerBoard_UL, Bytes_UL, {}, 0, {}};
    std::atomic<bool> Go_X{false};
    std::vector<std::thread> Threads_X;
    for (CStream &Stream_X : Streams_X)
      Threads_X.emplace_back([&Stream_X, &Go_X] { Stream_X.Run(Go_X); });
    const double Cpu_d = ProcessCpuSeconds();
    const uint64_t Start_ULL = NowUs();
    Go_X.store(true);
    for (std::thread &Thread_X : Threads_X)
      Thread_X.join();
    const double Seconds_d = static_cast<double>(NowUs() - Start_ULL) * 1e-6;
    State.SetIterationTime(Seconds_d);
    std::vector<int64_t> Steady_X;
    int64_t StartWorst_ll = 0;
    uint32_t Missing_UL = 0;
    for (CStream &Stream_X : Streams_X) {
      if (!BenchCheck(State, Stream_X.Error.empty(), Stream_X.Error))
        return;
      for (size_t Slot_sz = 0; Slot_sz < Stream_X.LatenessUs.size(); Slot_sz++) {
        if (Slot_sz < STARTUP_FRAMES)
          StartWorst_ll = std::max(StartWorst_ll, Stream_X.LatenessUs[Slot_sz]);
        else
          Steady_X.push_back(Stream_X.LatenessUs[Slot_sz]);
      }
      Missing_UL += Stream_X.Missing_UL;
    }
    std::sort(Steady_X.begin(), Steady_X.end());
    double Sum_d = 0;
    uint32_t OverOneFrame_UL = 0;
    for (int64_t Us_ll : Steady_X) {
      Sum_d += static_cast<double>(Us_ll);
      OverOneFrame_UL += static_cast<double>(Us_ll) > PERIOD_S * 1e6;
    }
    const double N_d = static_cast<double>(std::max<size_t>(Steady_X.size(), 1));
    State.counters["late_mean_ms"] = Sum_d / N_d / 1000.0;
    State.counters["late_p99_ms"] =
        Steady_X.empty() ? 0 : static_cast<double>(Steady_X[Steady_X.size() * 99 / 100]) / 1000.0;
    State.counters["late_max_ms"] = Steady_X.empty() ? 0 : static_cast<double>(Steady_X.back()) / 1000.0;
    State.counters["start_late_max_ms"] = static_cast<double>(StartWorst_ll) / 1000.0;
    State.counters["slots_over_one_frame"] = OverOneFrame_UL;
    State.counters["dropped"] = Missing_UL;
    State.counters["cpu_percent_of_core"] = 100.0 * (ProcessCpuSeconds() - Cpu_d) / Seconds_d;
    State.counters["memcpy_percent"] = 100.0 * Memcpy_d * Streams_UL / PERIOD_S;
  }
}
BENCHMARK(BM_RealTimeCapture)
    ->ArgNames({"streams", "uhd"})
    ->Args({1, 1})
    ->Args({4, 1})
    ->Args({8, 1})
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({16, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
