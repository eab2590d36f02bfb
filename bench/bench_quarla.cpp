// The steady-state capture slot cycle on a simulated QuarlA: lock a slot,
// get its video buffer, unlock it, one frame of the board at a time. Beside
// the time per cycle it reports the driver requests per slot (from the
// simulator's request log), the heap allocations per slot, and the CPU time
// of the cycle as a ratio to the bare driver request pair it needs (a pop
// and a push on a plain buffer queue of the same device, same frame size),
// measured in the same loop: the ratio of the medians, and of the means.
#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/control/SimControl.h"
#include "sim/core/SimStreamState.h"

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
std::atomic<uint64_t> GL_Allocations_ULL{0};
} // namespace

// Every heap allocation of the process is counted (the replaced operators
// take their memory from malloc).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(std::size_t Bytes_sz) {
  GL_Allocations_ULL.fetch_add(1, std::memory_order_relaxed);
  if (void *p = std::malloc(Bytes_sz ? Bytes_sz : 1))
    return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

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
struct CBarePair {
  explicit CBarePair(uint32_t Bytes_UL)
      : mpMemory_UB(static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_UL))),
        mpBuffer_X(DrvIF_X.CreateUSBuffer(Bytes_UL, mpMemory_UB, 0)) {
    auto pParam_X = std::make_unique<BUFFERQUEUE_PARAM>();
    std::memset(pParam_X.get(), 0, sizeof(*pParam_X));
    pParam_X->pBufferSize_UL[0] = Bytes_UL;
    pParam_X->RxChannel_UL = 1;
    pRx_X->Open(pParam_X.get());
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

void BM_QuarlACaptureSlotCycle(benchmark::State &State) {
  SimControl_NS::CSimNamespace Namespace_X("bench_quarla", "quarla");
  SimControl_NS::PokeProperty(NODE, DRVPROP_BOARD_INDEX, static_cast<uint32_t>(getpid()) % 64);
  // A flat input keeps the board's own capture cost small on both sides.
  SimControl_NS::SetInputPattern(NODE, 0, SimState_NS::SIM_PATTERN_FLAT, 0x10);
  SimControl_NS::SetInputPattern(NODE, 1, SimState_NS::SIM_PATTERN_FLAT, 0x10);
  ZEPI_Create_ZephrinHD();
  void *Board = nullptr, *Stream = nullptr;
  int32_t Lock_i = -1;
  if (ZEP_OpenBoardHandle(0, &Board, nullptr, 0) != ZEPERR_NOERROR ||
      ZEP_OpenStreamHandle(Board, ZEP_ST_RX0, ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i, &Stream, nullptr) !=
          ZEPERR_NOERROR ||
      ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz) != ZEPERR_NOERROR ||
      ZEP_StartStream(Stream) != ZEPERR_NOERROR) {
    State.SkipWithError("the QuarlA capture does not start");
    ZEPI_Destroy_ZephrinHD();
    return;
  }
  uint32_t FrameBytes_UL = 0;
  // Warm up: every slot of the queue once.
  for (int n = 0; n < 8; ++n) {
    SimControl_NS::AdvanceClockFrames(1);
    void *Slot = nullptr;
    uint8_t *pBuffer_UB = nullptr;
    ZEP_LockSlotHandle(Stream, &Slot);
    ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer_UB, &FrameBytes_UL);
    ZEP_UnlockSlotHandle(Slot);
  }
  CBarePair Bare_X(FrameBytes_UL);
  SimControl_NS::AdvanceClockFrames(1);
  Bare_X.Cycle();
  SimControl_NS::ClearRequestLog();
  uint64_t Allocations_ULL = 0, Cycles_ULL = 0, BareRequests_ULL = 0;
  double Cpu_d = 0, BareCpu_d = 0;
  // Per-cycle times, compared by their medians: a loaded machine preempts
  // a few cycles of either kind for far longer than the work they do.
  std::vector<double> SlotTimes_X, BareTimes_X;
  SlotTimes_X.reserve(static_cast<size_t>(State.max_iterations));
  BareTimes_X.reserve(static_cast<size_t>(State.max_iterations));
  for (auto _ : State) {
    SimControl_NS::AdvanceClockFrames(1);
    {
      size_t Before_sz = SimControl_NS::RequestLog().size();
      double Start_d = CpuSeconds();
      Bare_X.Cycle();
      BareTimes_X.push_back(CpuSeconds() - Start_d);
      BareCpu_d += BareTimes_X.back();
      BareRequests_ULL += SimControl_NS::RequestLog().size() - Before_sz;
    }
    uint64_t Before_ULL = GL_Allocations_ULL.load(std::memory_order_relaxed);
    double Start_d = CpuSeconds();
    void *Slot = nullptr;
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    ZEP_LockSlotHandle(Stream, &Slot);
    ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer_UB, &Size_UL);
    benchmark::DoNotOptimize(pBuffer_UB);
    ZEP_UnlockSlotHandle(Slot);
    SlotTimes_X.push_back(CpuSeconds() - Start_d);
    Cpu_d += SlotTimes_X.back();
    Allocations_ULL += GL_Allocations_ULL.load(std::memory_order_relaxed) - Before_ULL;
    ++Cycles_ULL;
  }
  size_t Requests_sz = 0;
  for (const auto &Entry_X : SimControl_NS::RequestLog())
    if ((Entry_X.Code_UL >> 8 & 0xFF) == 0xdb)
      ++Requests_sz;
  Requests_sz -= BareRequests_ULL;
  ZEP_StopStream(Stream);
  ZEP_CloseStreamHandle(Stream);
  ZEP_CloseBoardHandle(Board);
  ZEPI_Destroy_ZephrinHD();
  const double Cycles_d = static_cast<double>(Cycles_ULL ? Cycles_ULL : 1);
  State.counters["requests_per_slot"] = static_cast<double>(Requests_sz) / Cycles_d;
  State.counters["bare_pair_requests"] = static_cast<double>(BareRequests_ULL) / Cycles_d;
  State.counters["allocations_per_slot"] = static_cast<double>(Allocations_ULL) / Cycles_d;
  auto Median = [](std::vector<double> &Times_X) {
    if (Times_X.empty())
      return 0.0;
    std::nth_element(Times_X.begin(), Times_X.begin() + Times_X.size() / 2, Times_X.end());
    return Times_X[Times_X.size() / 2];
  };
  const double BareMedian_d = Median(BareTimes_X);
  State.counters["cpu_ratio_to_bare_pair"] = BareMedian_d > 0 ? Median(SlotTimes_X) / BareMedian_d : 0;
  State.counters["mean_cpu_ratio_to_bare_pair"] = BareCpu_d > 0 ? Cpu_d / BareCpu_d : 0;
}
// The request log holds 4096 requests: four per iteration stay within it.
BENCHMARK(BM_QuarlACaptureSlotCycle)->Iterations(800);

} // namespace
