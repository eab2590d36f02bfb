// The capture slot cycle on a simulated QuarlA: lock a slot, get its video
// buffer, unlock it, one frame of the board at a time; video-only
// (DISJOINED_VIDEO) and with ancillary data (JOINED), for a frame that is
// ready when the lock comes (the clock is moved before it) and for one the
// lock waits for (the clock moves by itself once the lock waits).
//
// Counters of one run: driver requests per slot (counted per cycle, so the
// request log never wraps), heap allocations per slot (malloc, calloc,
// realloc, aligned and new), and for the ready cases the CPU time of the
// cycle as a ratio to the bare driver request pair it needs (a pop and a
// push on a plain buffer queue of the same device and frame size), measured
// in the same loop: the ratio of the medians, and of the means.
//
// Goals: ready 2 requests, waiting 3 for the lock (pop, wait, pop) and the
// push; 0 allocations in both modes; ratio <= 1.5 in ANC mode.
#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/control/SimControl.h"
#include "sim/core/SimStreamState.h"

#include "bench/BenchAllocations.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

using namespace SkelDrvProtocol_NS;


namespace {

constexpr const char *NODE = "kavra-quarla0";

double CpuSeconds() {
  timespec Now_X{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now_X);
  return static_cast<double>(Now_X.tv_sec) + static_cast<double>(Now_X.tv_nsec) * 1e-9;
}

// The bare request pair: a pop and a push on a plain receive queue of the
// same device (receiver 1, the frame size of the stream), driven in the same
// loop as the slot cycle so that both see the same machine.
// The receive-enable shadow register of a QuarlA board, 4 bits a receiver.
constexpr uint32_t RX_ENABLE_SHADOW = 2;

struct CBarePair {
  explicit CBarePair(uint32_t Bytes_UL)
      : mpMemory_UB(static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_UL))),
        mpBuffer_X(DrvIF_X.CreateUSBuffer(Bytes_UL, mpMemory_UB, 0)) {
    auto pParam_X = std::make_unique<BUFFERQUEUE_PARAM>();
    std::memset(pParam_X.get(), 0, sizeof(*pParam_X));
    pParam_X->pBufferSize_UL[0] = Bytes_UL;
    pParam_X->RxChannel_UL = 1;
    pRx_X->Open(pParam_X.get());
    // The board delivers a receiver's frames once it is enabled, as the
    // library does when it starts a stream.
    DrvIF_X.ShadowReg32_SetBit(RX_ENABLE_SHADOW, 0xAu << (4 * 1), nullptr);
    std::memset(&Info_X, 0, sizeof(Info_X));
    Info_X.pBufferSize_UL[0] = Bytes_UL;
    mHandle_UL = mpBuffer_X->GetDMABufID();
    pRx_X->BufferRxPush(mHandle_UL, &Info_X);
  }
  ~CBarePair() {
    pRx_X.reset();
    DrvIF_X.DestroyUSBuffer(mpBuffer_X);
    std::free(mpMemory_UB);
  }
  void Cycle() {
    uint32_t Index_UL = 0;
    benchmark::DoNotOptimize(pRx_X->BufferRxPop(&mHandle_UL, &Index_UL, &Info_X, 1000));
    pRx_X->BufferRxPush(mHandle_UL, &Info_X);
  }
  CStreamDrvIF DrvIF_X{0, CDriverDescription(NODE, DRV_INTERFACE_VERSION, 1, NODE), 0x01FF0000};
  std::unique_ptr<IBufferQueue> pRx_X = DrvIF_X.CreateBufferQueue();
  uint8_t *mpMemory_UB;
  CDMABuf_USBuf *mpBuffer_X;
  uint32_t mHandle_UL = 0;
  _BUFFER_INFO Info_X;
};

size_t DriverRequests() {
  size_t Requests_sz = 0;
  for (const auto &Entry_X : SimControl_NS::RequestLog())
    if ((Entry_X.Code_UL >> 8 & 0xFF) == 0xdb)
      ++Requests_sz;
  return Requests_sz;
}

double Median(std::vector<double> &Times_X) {
  if (Times_X.empty())
    return 0.0;
  std::nth_element(Times_X.begin(), Times_X.begin() + Times_X.size() / 2, Times_X.end());
  return Times_X[Times_X.size() / 2];
}

// Arguments: 0 video-only, 1 ANC (JOINED); 0 ready, 1 waiting.
void BM_QuarlACaptureSlotCycle(benchmark::State &State) {
  const bool Anc_B = State.range(0) != 0, Waiting_B = State.range(1) != 0;
  State.SetLabel(std::string(Anc_B ? "anc" : "video") + (Waiting_B ? "/waiting" : "/ready"));
  SimControl_NS::CSimNamespace Namespace_X("bench_quarla", "quarla");
  SimControl_NS::PokeProperty(NODE, DRVPROP_BOARD_INDEX, static_cast<uint32_t>(getpid()) % 64);
  // A flat input keeps the board's own capture cost small on both sides.
  SimControl_NS::SetInputPattern(NODE, 0, SimState_NS::SIM_PATTERN_FLAT, 0x10);
  SimControl_NS::SetInputPattern(NODE, 1, SimState_NS::SIM_PATTERN_FLAT, 0x10);
  if (Anc_B)
    SimControl_NS::SetInputAncillary(NODE, 0, SimState_NS::SIM_ANC_TIMECODE | SimState_NS::SIM_ANC_PAYLOAD_ID, 0);
  ZEPI_Create_ZephrinHD();
  void *Board = nullptr, *Stream = nullptr;
  int32_t Lock_i = -1;
  if (ZEP_OpenBoardHandle(0, &Board, nullptr, 0) != ZEPERR_NOERROR ||
      ZEP_OpenStreamHandle(Board, ZEP_ST_RX0, Anc_B ? ZEP_SDI_STPROC_JOINED : ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i,
                           &Stream, nullptr) != ZEPERR_NOERROR ||
      ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz) != ZEPERR_NOERROR ||
      ZEP_StartStream(Stream) != ZEPERR_NOERROR) {
    State.SkipWithError("the QuarlA capture does not start");
    ZEPI_Destroy_ZephrinHD();
    return;
  }
  uint32_t FrameBytes_UL = 0;
  auto SlotCycle = [&]() {
    void *Slot = nullptr;
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    uint32_t Result_UL = ZEP_LockSlotHandle(Stream, &Slot);
    ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer_UB, &Size_UL);
    benchmark::DoNotOptimize(pBuffer_UB);
    ZEP_UnlockSlotHandle(Slot);
    FrameBytes_UL = Size_UL;
    return Result_UL;
  };
  // Warm up: every slot of the queue once.
  for (int n = 0; n < 8; ++n) {
    SimControl_NS::AdvanceClockFrames(1);
    SlotCycle();
  }
  CBarePair Bare_X(FrameBytes_UL);
  SimControl_NS::AdvanceClockFrames(1);
  Bare_X.Cycle();
  if (Waiting_B)
    SimControl_NS::UseAutoAdvance(true);
  uint64_t Allocations_ULL = 0, Cycles_ULL = 0, Requests_ULL = 0, BareRequests_ULL = 0, Failures_ULL = 0;
  double Cpu_d = 0, BareCpu_d = 0;
  // Per-cycle times, compared by their medians: a loaded machine preempts
  // a few cycles of either kind for far longer than the work they do.
  std::vector<double> SlotTimes_X, BareTimes_X;
  SlotTimes_X.reserve(static_cast<size_t>(State.max_iterations));
  BareTimes_X.reserve(static_cast<size_t>(State.max_iterations));
  for (auto _ : State) {
    if (!Waiting_B) {
      SimControl_NS::AdvanceClockFrames(1);
      SimControl_NS::ClearRequestLog();
      double Start_d = CpuSeconds();
      Bare_X.Cycle();
      BareTimes_X.push_back(CpuSeconds() - Start_d);
      BareCpu_d += BareTimes_X.back();
      BareRequests_ULL += DriverRequests();
    }
    SimControl_NS::ClearRequestLog();
    uint64_t Before_ULL = BenchAllocations_NS::Count();
    double Start_d = CpuSeconds();
    Failures_ULL += SlotCycle() != ZEPERR_NOERROR;
    const double Cycle_d = CpuSeconds() - Start_d;
    Allocations_ULL += BenchAllocations_NS::Count() - Before_ULL;
    Requests_ULL += DriverRequests();
    SlotTimes_X.push_back(Cycle_d);
    Cpu_d += Cycle_d;
    State.SetIterationTime(Cycle_d);
    ++Cycles_ULL;
  }
  SimControl_NS::UseAutoAdvance(false);
  ZEP_StopStream(Stream);
  ZEP_CloseStreamHandle(Stream);
  ZEP_CloseBoardHandle(Board);
  ZEPI_Destroy_ZephrinHD();
  if (Failures_ULL != 0)
    State.SkipWithError("a lock failed");
  const double Cycles_d = static_cast<double>(Cycles_ULL ? Cycles_ULL : 1);
  State.counters["requests_per_slot"] = static_cast<double>(Requests_ULL) / Cycles_d;
  State.counters["allocations_per_slot"] = static_cast<double>(Allocations_ULL) / Cycles_d;
  if (!Waiting_B) {
    State.counters["bare_pair_requests"] = static_cast<double>(BareRequests_ULL) / Cycles_d;
    const double BareMedian_d = Median(BareTimes_X);
    State.counters["cpu_ratio_to_bare_pair"] = BareMedian_d > 0 ? Median(SlotTimes_X) / BareMedian_d : 0;
    State.counters["mean_cpu_ratio_to_bare_pair"] = BareCpu_d > 0 ? Cpu_d / BareCpu_d : 0;
  }
}
BENCHMARK(BM_QuarlACaptureSlotCycle)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"anc", "waiting"})
    ->Iterations(800)
    ->UseManualTime();

} // namespace
