// The capture slot cycle on a simulated QuarlA: lock a slot, get its video
// buffer, unlock it, one frame of the board at a time; video-only
// (DISJOINED_VIDEO) and with ancillary data (JOINED), for a frame that is
// ready when the lock comes (the clock is moved before it) and for one the
// lock waits for (the clock moves by itself once the lock waits).
//
// Counters of one run: driver requests per slot (counted per cycle, so the
// request log never wraps), heap allocations per slot (malloc, calloc,
// realloc, aligned and new), and for the ready cases the CPU time of the
// cycle as a ratio to the bare driver request pair it needs, measured in the
// same loop: the ratio of the medians, and of the means.
//
// The bare pair is a pop and a push on a plain receive queue of the same
// device (receiver 1) whose sets are built like the stream's: the same data
// types at the same sizes, in DMA buffers of the kind the stream's slots use
// (linked to a master), as many sets as the stream has, receiver 1 running
// the same input. The driver's share of a request grows with the buffers of
// the set it names (a push maps each one, as a device does when a set is
// queued), so both sides pay the same driver work and the ratio shows the
// library's own. The clock move before each cycle writes one frame into a
// set of each queue, outside the timed part of both, so neither side pays
// for the frame itself. A read of the thread's CPU time is a system call
// (over a microsecond on a virtual machine): its share of a timed part,
// the time between two reads with nothing between them, is measured in the
// same loop and taken off both sides before they are compared.
//
// Goals: ready 2 requests, waiting 3 for the lock (pop, wait, pop) and the
// push; 0 allocations in both modes; ratio of the medians <= 1.2 video-only,
// <= 1.4 in ANC mode (printed after the table with their goals).
#include "ZephrinHD.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Stream/BrdStream.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/control/SimControl.h"
#include "sim/core/SimStreamState.h"

#include "bench/BenchAllocations.h"
#include "bench/BenchCheck.h"
#include "bench/BenchClock.h"
#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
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

// The bare request pair: a pop and a push on a plain receive queue of the
// same device, driven in the same loop as the slot cycle so that both see the
// same machine. Its sets are the stream's: the same data types at the same
// sizes, in DMA buffers of the kind the stream's slots use, linked to a
// master as the slots' are, as many sets as the stream's queue holds; its
// receiver runs the same input (the flat picture, and the ancillary data in
// ANC mode). So the driver does the same work for both sides: the push maps
// as many buffers of the same kind and size, the pop hands back the same
// record, and each clock move writes a frame into a set of each queue before
// either side is timed.
// The receive-enable shadow register of a QuarlA board, 4 bits a receiver.
constexpr uint32_t RX_ENABLE_SHADOW = 2;
constexpr uint32_t BARE_RX = 1;

struct CBareSet {
  std::array<IDMABuffer *, CDmaSlot::NB_DATA_TYPES> pBuffer_X{};
  uint32_t Master_UL = BUFQ_NONE;
  _BUFFER_INFO Info_X{};
};

struct CBarePair {
  // The stream's queue description and slots give the sizes and the kind.
  explicit CBarePair(CBrdStream &Stream_X) {
    const CDmaSlotQueue &Queue_X = *Stream_X.GetMainQueue();
    auto pParam_X = std::make_unique<BUFFERQUEUE_PARAM>();
    std::memset(pParam_X.get(), 0, sizeof(*pParam_X));
    std::memcpy(pParam_X->pBufferSize_UL, Queue_X.GetBufQParam().pBufferSize_UL, sizeof(pParam_X->pBufferSize_UL));
    pParam_X->RxChannel_UL = BARE_RX;
    Ok_B = pRx_X->Open(pParam_X.get()) == DRV_STS_SUCCESS;
    // The board delivers a receiver's frames once it is enabled, as the
    // library does when it starts a stream.
    DrvIF_X.ShadowReg32_SetBit(RX_ENABLE_SHADOW, 0xAu << (4 * BARE_RX), nullptr);
    uint32_t Count_UL = 0;
    while (Queue_X.GetSlotByIndex(Count_UL) != nullptr)
      ++Count_UL;
    pSets_X.resize(Count_UL);
    for (uint32_t s = 0; Ok_B && s < pSets_X.size(); ++s) {
      const CDmaSlot &Slot_X = *Queue_X.GetSlotByIndex(s);
      CBareSet &Set_X = pSets_X[s];
      for (uint32_t d = 0; Ok_B && d < CDmaSlot::NB_DATA_TYPES; ++d) {
        const IDMABuffer *pLike_X = Slot_X.GetDMABufferByDataType(d);
        if (pLike_X == nullptr)
          continue;
        Set_X.pBuffer_X[d] = DrvIF_X.CreateDMABuffer(pLike_X->GetSize(), pLike_X->GetType(), nullptr, 0);
        Ok_B = Set_X.pBuffer_X[d] != nullptr;
        if (!Ok_B)
          break;
        Set_X.Info_X.pBufferSize_UL[d] = pLike_X->GetSize();
        Buffers_UL += s == 0;
        if (Set_X.Master_UL == BUFQ_NONE)
          Set_X.Master_UL = d;
        else
          DrvIF_X.LinkDMABuffer(Set_X.pBuffer_X[Set_X.Master_UL], Set_X.pBuffer_X[d]);
      }
      Ok_B = Ok_B && Set_X.Master_UL != BUFQ_NONE &&
             pRx_X->BufferRxPush(Set_X.pBuffer_X[Set_X.Master_UL]->GetDMABufID(), &Set_X.Info_X) == DRV_STS_SUCCESS;
    }
  }
  ~CBarePair() {
    pRx_X.reset();
    for (CBareSet &Set_X : pSets_X)
      for (IDMABuffer *pBuffer_X : Set_X.pBuffer_X)
        DrvIF_X.DestroyDMABuffer(pBuffer_X, 1);
  }
  // The oldest set pushed comes back done, as the stream's queue hands its
  // slots back in push order; false when none was done.
  bool Cycle() {
    CBareSet &Set_X = pSets_X[mOldest_UL];
    uint32_t Handle_UL = BUFQ_NONE, Index_UL = 0;
    if (pRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Set_X.Info_X, 1000) != DRV_STS_SUCCESS)
      return false;
    mOldest_UL = (mOldest_UL + 1) % pSets_X.size();
    return pRx_X->BufferRxPush(Handle_UL, &Set_X.Info_X) == DRV_STS_SUCCESS;
  }
  CStreamDrvIF DrvIF_X{0, CDriverDescription(NODE, DRV_INTERFACE_VERSION, 1, NODE), 0x01FF0000};
  std::unique_ptr<IBufferQueue> pRx_X = DrvIF_X.CreateBufferQueue();
  std::vector<CBareSet> pSets_X;
  // Every set is inside the driver queue between two cycles: the oldest
  // pushed is the next to come back.
  size_t mOldest_UL = 0;
  uint32_t Buffers_UL = 0; // DMA buffers of a set
  bool Ok_B = false;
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
  if (Anc_B) {
    SimControl_NS::SetInputAncillary(NODE, 0, SimState_NS::SIM_ANC_TIMECODE | SimState_NS::SIM_ANC_PAYLOAD_ID, 0);
    SimControl_NS::SetInputAncillary(NODE, BARE_RX, SimState_NS::SIM_ANC_TIMECODE | SimState_NS::SIM_ANC_PAYLOAD_ID, 0);
  }
  ZEPI_Create_ZephrinHD();
  void *Board = nullptr, *Stream = nullptr;
  int32_t Lock_i = -1;
  if (ZEP_OpenBoardHandle(0, &Board, nullptr, 0) != ZEPERR_NOERROR ||
      ZEP_OpenStreamHandle(Board, ZEP_ST_RX0, Anc_B ? ZEP_SDI_STPROC_JOINED : ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i,
                           &Stream, nullptr) != ZEPERR_NOERROR ||
      ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz) != ZEPERR_NOERROR ||
      ZEP_StartStream(Stream) != ZEPERR_NOERROR) {
    BenchCheck(State, false, "the QuarlA capture does not start");
    ZEPI_Destroy_ZephrinHD();
    return;
  }
  auto SlotCycle = [&]() {
    void *Slot = nullptr;
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    uint32_t Result_UL = ZEP_LockSlotHandle(Stream, &Slot);
    ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pBuffer_UB, &Size_UL);
    benchmark::DoNotOptimize(pBuffer_UB);
    ZEP_UnlockSlotHandle(Slot);
    return Result_UL;
  };
  // Warm up: every slot of the queue once.
  for (int n = 0; n < 8; ++n) {
    SimControl_NS::AdvanceClockFrames(1);
    SlotCycle();
  }
  CBarePair Bare_X(*CBrdStream::ValidateHandle(Stream));
  SimControl_NS::AdvanceClockFrames(1);
  if (!Bare_X.Ok_B || !Bare_X.Cycle()) {
    BenchCheck(State, false, "the bare request pair gets no frame");
    ZEPI_Destroy_ZephrinHD();
    return;
  }
  if (Waiting_B)
    SimControl_NS::UseAutoAdvance(true);
  uint64_t Allocations_ULL = 0, Cycles_ULL = 0, Requests_ULL = 0, BareRequests_ULL = 0, Failures_ULL = 0,
           BareFailures_ULL = 0;
  double Cpu_d = 0, BareCpu_d = 0, TimerCpu_d = 0;
  // Per-cycle times, compared by their medians: a loaded machine preempts
  // a few cycles of either kind for far longer than the work they do.
  std::vector<double> SlotTimes_X, BareTimes_X, TimerTimes_X;
  SlotTimes_X.reserve(static_cast<size_t>(State.max_iterations));
  BareTimes_X.reserve(static_cast<size_t>(State.max_iterations));
  TimerTimes_X.reserve(static_cast<size_t>(State.max_iterations));
  for (auto _ : State) {
    if (!Waiting_B) {
      SimControl_NS::AdvanceClockFrames(1);
      SimControl_NS::ClearRequestLog();
      double Start_d = ThreadCpuSeconds();
      BareFailures_ULL += !Bare_X.Cycle();
      BareTimes_X.push_back(ThreadCpuSeconds() - Start_d);
      BareCpu_d += BareTimes_X.back();
      BareRequests_ULL += DriverRequests();
      // The timer's own share of a timed part: nothing between two reads.
      Start_d = ThreadCpuSeconds();
      TimerTimes_X.push_back(ThreadCpuSeconds() - Start_d);
      TimerCpu_d += TimerTimes_X.back();
    }
    SimControl_NS::ClearRequestLog();
    uint64_t Before_ULL = BenchAllocations_NS::Count();
    double Start_d = ThreadCpuSeconds();
    Failures_ULL += SlotCycle() != ZEPERR_NOERROR;
    const double Cycle_d = ThreadCpuSeconds() - Start_d;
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
  if (!BenchCheck(State, Failures_ULL == 0, "a lock failed") ||
      !BenchCheck(State, BareFailures_ULL == 0, "a bare pop found no frame"))
    return;
  const double Cycles_d = static_cast<double>(Cycles_ULL ? Cycles_ULL : 1);
  State.counters["requests_per_slot"] = static_cast<double>(Requests_ULL) / Cycles_d;
  State.counters["allocations_per_slot"] = static_cast<double>(Allocations_ULL) / Cycles_d;
  if (!Waiting_B) {
    State.counters["bare_pair_requests"] = static_cast<double>(BareRequests_ULL) / Cycles_d;
    State.counters["buffers_per_set"] = Bare_X.Buffers_UL;
    const double Timer_d = Median(TimerTimes_X), BareMedian_d = Median(BareTimes_X) - Timer_d;
    const double Ratio_d = BareMedian_d > 0 ? (Median(SlotTimes_X) - Timer_d) / BareMedian_d : 0;
    State.counters["cpu_ratio_to_bare_pair"] = Ratio_d;
    BenchRatios_NS::Record(std::string("capture cycle / bare driver pair, ") + (Anc_B ? "anc" : "video"), Ratio_d,
                           Anc_B ? 1.4 : 1.2);
    State.counters["mean_cpu_ratio_to_bare_pair"] =
        BareCpu_d > TimerCpu_d ? (Cpu_d - TimerCpu_d) / (BareCpu_d - TimerCpu_d) : 0;
    State.counters["timer_read_ns"] = Timer_d * 1e9;
  }
}
BENCHMARK(BM_QuarlACaptureSlotCycle)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"anc", "waiting"})
    ->Iterations(800)
    ->UseManualTime();

} // namespace

BENCH_MAIN_WITH_RATIOS()
