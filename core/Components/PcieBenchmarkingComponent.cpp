/*
 * Measures PCIe transfer speed by running the board's standalone DMA engines in background
 * threads. A start builds a record, counts it in a block shared between processes and starts its
 * thread; the thread runs the engines together, sums their results into one measure and hands it
 * to the callback, once or until stopped. A stop takes the record out of the valid handles, waits
 * for the thread and frees the record, or parks it for Reap when called from a callback. The
 * blocking calls wrap one such run, and validation runs many side by side and filters their
 * measures.
 */
#include "core/Components/PcieBenchmarkingComponent.h"
#include "core/Api/StringifiedEnums.h"
#include "core/Board/Board.h"
#include "core/Components/CallbackThreads.h"
#include "core/Components/ComponentHelpers.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"

#include <algorithm>
#include <map>
#include <thread>

namespace {

bool IsFullDuplex(uint32_t Direction_UL) {
  return Direction_UL == ZEP_FULLDUPLEX_BENCHMARK_RX || Direction_UL == ZEP_FULLDUPLEX_BENCHMARK_TX;
}

// Adapts the application's allocator to the DMA component's descriptor type. A null function gives
// an empty callback rather than a lambda that would call through null.
CStandaloneDmaComponent::AllocateCallback ToAllocate(CPcieBenchmarkingComponent::Allocate_T pAllocate) {
  if (!pAllocate)
    return {};
  return [pAllocate](uint32_t Size_UL) {
    ZEP_APPLICATION_BUFFER_DESCRIPTOR Buffer_X = pAllocate(Size_UL);
    STANDALONE_DMA_BUFFER_DESCRIPTOR Descriptor_X;
    Descriptor_X.pBuffer = Buffer_X.pBuffer_UB;
    Descriptor_X.Size_UL = Buffer_X.Size_UL;
    Descriptor_X.Rdma_i = Buffer_X.RDMAEnabled_B ? 1 : 0;
    return Descriptor_X;
  };
}

// The reverse of ToAllocate: rebuilds the application's descriptor from the DMA one, so the
// release function gets the same pointer, size and RDMA flag back.
CStandaloneDmaComponent::ReleaseCallback ToRelease(CPcieBenchmarkingComponent::Release_T pRelease) {
  if (!pRelease)
    return {};
  return [pRelease](const STANDALONE_DMA_BUFFER_DESCRIPTOR &Descriptor_X, uint32_t Size_UL) {
    ZEP_APPLICATION_BUFFER_DESCRIPTOR Buffer_X{};
    Buffer_X.Size_UL = Descriptor_X.Size_UL;
    Buffer_X.pBuffer_UB = static_cast<uint8_t *>(Descriptor_X.pBuffer);
    Buffer_X.RDMAEnabled_B = Descriptor_X.Rdma_i ? 1 : 0;
    pRelease(Buffer_X, Size_UL);
  };
}

// The benchmark record whose thread or worker the calling thread is.
thread_local const CPcieBenchmarkingComponent::PCIE_THREAD_INFO *TL_pRecord = nullptr;

// Marks a thread as belonging to a benchmark record for the length of a scope. The record's
// thread, its engine workers and its load threads each hold one, since application callbacks can
// run on them and call back into this component.
class CBenchmarkThreadMark {
public:
  explicit CBenchmarkThreadMark(const CPcieBenchmarkingComponent::PCIE_THREAD_INFO &Info_X) { TL_pRecord = &Info_X; }
  ~CBenchmarkThreadMark() { TL_pRecord = nullptr; }

private:
  // Held as long as this object, so that StopThread and RefuseFromCallback, which ask whether the
  // calling thread runs callbacks, recognise benchmark threads.
  const CallbackThreads_NS::CCallbackThreadMark mCallbacks_O;
  // A copy's destructor would clear TL_pRecord while the first mark is still in use.
  CBenchmarkThreadMark(const CBenchmarkThreadMark &) = delete;
  CBenchmarkThreadMark &operator=(const CBenchmarkThreadMark &) = delete;
};

} // namespace

// ---- Records ---------------------------------------------------------------------

CPcieBenchmarkingComponent::PCIE_THREAD_INFO::PCIE_THREAD_INFO(CPcieBenchmarkingComponent &Owner_X,
                                                               bool Bandwidth)
    : Bandwidth_B(Bandwidth),
      Thread_O(Owner_X, Bandwidth ? &CPcieBenchmarkingComponent::PcieBandwidthThreadProc
                                  : &CPcieBenchmarkingComponent::PcieBenchmarkThreadProc) {}

// The mutex is named by driver name and index, so that processes using the same board meet on the
// same lock around the shared counts. A missing driver name becomes an empty string.
CPcieBenchmarkingComponent::CPcieBenchmarkingComponent(CBoard &Board_X)
    : mBoard_X(Board_X), mLock_X(MutexWrapper_NS::MUTEX_WAIT_FOREVER, ComponentHelpers_NS::DriverIndexOf(Board_X),
                                 Board_X.GetDriverName() ? Board_X.GetDriverName() : "",
                                 BOARD_MUTEX_PCIE_BENCHMARKING) {
  mLock_X.Open(1);
}

CPcieBenchmarkingComponent::~CPcieBenchmarkingComponent() { StopAllThreads(); }

void CPcieBenchmarkingComponent::StopAllThreads() {
  ZEP_HELPER;
  // The board closes: its runs, which may last hours, end with their pass in
  // flight rather than when they are complete.
  CutRuns(false);
  // The handles are copied so that the lock is free again when StopAllPcieThread looks each one
  // up, which takes the same lock.
  std::vector<void *> Handles;
  {
    std::lock_guard<std::mutex> Guard(mRecordsLock);
    Handles.assign(mRecords.begin(), mRecords.end());
  }
  if (!Handles.empty()) {
    DBG_WARN("Stopping %u PCIe benchmarking threads left running", static_cast<unsigned>(Handles.size()));
    StopAllPcieThread(Handles);
  }
  // Records stopped from callbacks end with their pass in flight.
  Reap(true);
}

void CPcieBenchmarkingComponent::CancelForClose() { CutRuns(true); }

// Ends the given runs early without waiting for them. A handle is looked up in mRecords before it
// is read, so one that has already been claimed by a stop is skipped.
void CPcieBenchmarkingComponent::CutRunsOf(const std::vector<void *> &Handles) {
  std::lock_guard<std::mutex> Guard(mRecordsLock);
  for (void *pHandle : Handles) {
    auto *pInfo_X = static_cast<PCIE_THREAD_INFO *>(pHandle);
    if (mRecords.count(pInfo_X) == 0)
      continue;
    // Running_UL keeps the thread from starting another run; Transferring_UL, which the engines
    // are given a pointer to, cuts short the one in flight.
    pInfo_X->Param_X.Running_UL = 0;
    pInfo_X->Transferring_UL = 0;
  }
}

// Walks mLive rather than mRecords, so it also reaches records that a stop or a blocking call has
// already claimed but not yet freed.
void CPcieBenchmarkingComponent::CutRuns(bool Cancel_B) {
  std::lock_guard<std::mutex> Guard(mRecordsLock);
  for (PCIE_THREAD_INFO *pInfo_X : mLive) {
    // Set before the run is cut, so that FinishOneShot, woken by the end of the thread, finds the
    // reason and does not report the shortened run as a result.
    if (Cancel_B)
      pInfo_X->Cancelled_B = true;
    pInfo_X->Param_X.Running_UL = 0;
    pInfo_X->Transferring_UL = 0;
  }
}

// True as long as a record has not been freed, including one stopped from a callback that still
// waits in mOrphans.
bool CPcieBenchmarkingComponent::HasThreads() {
  std::lock_guard<std::mutex> Guard(mRecordsLock);
  return !mLive.empty();
}

// Closing or resetting waits for the benchmark threads. Done from a callback, that wait could be
// for the calling thread itself, so the request is refused with ZEPERR_RESOURCELOCKED; other
// threads, and boards without benchmark records, get 0.
uint32_t CPcieBenchmarkingComponent::RefuseFromCallback(CBoard &Board_X) {
  ZEP_HELPER;
  if (!CallbackThreads_NS::CallingThreadRunsCallbacks())
    return 0;
  CPcieBenchmarkingComponent *pComponent = Board_X.GetComponent<CPcieBenchmarkingComponent>(0);
  if (!pComponent || !pComponent->HasThreads())
    return 0;
  ZEP_ERROR("A callback of the library cannot close or reset a board whose PCIe benchmarks run; stop them and do it "
            "from another thread");
  return ZEPERR_RESOURCELOCKED;
}

// Takes a record out of the shared count. Both the record's own thread and Release may call it;
// the atomic exchange lets the first one through and turns the second away, so a record is not
// subtracted twice.
void CPcieBenchmarkingComponent::Account(PCIE_THREAD_INFO &Info_X) {
  if (Info_X.Accounted_B.exchange(true) || !LockShared())
    return;
  // The count may already be 0 although this record once raised it, because ResetComponent and
  // DropDeadOwner clear it while threads may run.
  if (mpShared_X->NbThreads_UL != 0)
    --mpShared_X->NbThreads_UL;
  // The last record to leave lifts the blocking mark. With two records counted and a pid set, the
  // first end gives 1 and keeps the pid; the second gives 0 and clears it.
  if (mpShared_X->NbThreads_UL == 0)
    mpShared_X->BlockingPid_UL = 0;
  UnlockShared();
}

// Frees a record whose thread has ended; callers wait for that end first.
void CPcieBenchmarkingComponent::Release(PCIE_THREAD_INFO *pInfo_X) {
  Account(*pInfo_X);
  {
    std::lock_guard<std::mutex> Guard(mRecordsLock);
    // Removed before the delete, so that CutRuns, which walks mLive under the same lock, never
    // meets a freed record.
    mLive.erase(pInfo_X);
  }
  pInfo_X->Tag_UL = 0;
  delete pInfo_X;
}

// Frees records that were stopped from callbacks. Without Wait_B it takes those whose thread has
// ended, which is why starts and stops call it in passing; with Wait_B it takes the running ones
// too and waits for them.
void CPcieBenchmarkingComponent::Reap(bool Wait_B) {
  std::vector<PCIE_THREAD_INFO *> Ended;
  {
    std::lock_guard<std::mutex> Guard(mRecordsLock);
    for (auto It = mOrphans.begin(); It != mOrphans.end();) {
      // Never the calling thread's own record: it has not ended.
      if (*It != TL_pRecord && (Wait_B || !(*It)->Thread_O.IsRunning())) {
        Ended.push_back(*It);
        It = mOrphans.erase(It);
      } else {
        ++It;
      }
    }
  }
  // The waiting is done outside the lock: a thread that is still ending may be in a callback that
  // stops a benchmark, which needs mRecordsLock, and both would then wait for ever.
  for (PCIE_THREAD_INFO *pInfo_X : Ended) {
    pInfo_X->Thread_O.WaitForEnd(Trelvane::ThreadObjects::TThread<CPcieBenchmarkingComponent>::WAIT_FOREVER);
    Release(pInfo_X);
  }
}

unsigned int CPcieBenchmarkingComponent::ResetComponent() {
  if (!mpShared_X)
    return 0;
  // Under the lock the benchmark threads count themselves out with (a
  // lock that cannot be taken clears the counts all the same).
  const bool Locked_B = LockShared();
  *mpShared_X = {0, 0};
  if (Locked_B)
    UnlockShared();
  return 0;
}

// False covers a missing shared block, an invalid mutex and a failed wait. After true the caller
// may use mpShared_X and must call UnlockShared; after false it must not.
bool CPcieBenchmarkingComponent::LockShared() { return mpShared_X && mLock_X.IsValid() && mLock_X.WaitOn() == 0; }

void CPcieBenchmarkingComponent::UnlockShared() { mLock_X.ReleaseMutex(); }

// The caller holds the shared lock, since the pid is read and both fields are rewritten as one
// step.
void CPcieBenchmarkingComponent::DropDeadOwner() {
  // The blocking process died: its threads died with it. The count it held
  // is not known apart from others', so the board starts counting afresh.
  if (mpShared_X->BlockingPid_UL != 0 && !ComponentHelpers_NS::ProcessIsAlive(mpShared_X->BlockingPid_UL))
    *mpShared_X = {0, 0};
}

// Collected anew for each use; an index for which the map finds no component is left out, so the
// list holds no null pointers.
std::vector<CStandaloneDmaComponent *> CPcieBenchmarkingComponent::DmaComponents() const {
  std::vector<CStandaloneDmaComponent *> Dmas;
  const CComponentMap &Map_X = mBoard_X.GetComponentMap();
  uint32_t Count_UL = Map_X.Count<CStandaloneDmaComponent>();
  for (uint32_t i = 0; i < Count_UL; ++i)
    if (CStandaloneDmaComponent *pDma = Map_X.Find<CStandaloneDmaComponent>(i))
      Dmas.push_back(pDma);
  return Dmas;
}

// Compares the number of counted records, from whichever process, with the number of DMA
// components. A state that cannot be locked reads as not running.
bool CPcieBenchmarkingComponent::PcieBenchmarkingRunning() {
  uint32_t Needed_UL = mBoard_X.GetComponentMap().Count<CStandaloneDmaComponent>();
  if (!LockShared())
    return false;
  DropDeadOwner();
  bool Running_B = mpShared_X->NbThreads_UL >= Needed_UL;
  UnlockShared();
  return Running_B;
}

// As PcieBenchmarkingRunning, but a process must also have put its pid in the block.
bool CPcieBenchmarkingComponent::PcieBenchmarkingBlocking() {
  uint32_t Needed_UL = mBoard_X.GetComponentMap().Count<CStandaloneDmaComponent>();
  if (!LockShared())
    return false;
  DropDeadOwner();
  bool Blocking_B = mpShared_X->NbThreads_UL >= Needed_UL && mpShared_X->BlockingPid_UL != 0;
  UnlockShared();
  return Blocking_B;
}

// Lets a caller start several non-blocking records and turn them into one blocking operation
// afterwards. With a count of 0 no mark is set, as no ending record would come to clear it.
void CPcieBenchmarkingComponent::MarkBlockingIfRunning() {
  if (!LockShared())
    return;
  if (mpShared_X->NbThreads_UL != 0)
    mpShared_X->BlockingPid_UL = GetCurrentProcessId();
  UnlockShared();
}

// ---- Conversions -----------------------------------------------------------------

_ZEP_PCIE_BANDWIDTH_MEASURE
CPcieBenchmarkingComponent::PcieFrequencyToBandwidthMeasures(const PCIE_TRANSFER_FREQUENCY &Frequency_X,
                                                             uint32_t Direction_UL, uint32_t Size_UL) {
  _ZEP_PCIE_BANDWIDTH_MEASURE Measure_X{};
  Measure_X.Direction_E = Direction_UL;
  // Each frequency is scaled by the bytes of one transfer, so Size_UL has to be the buffer size
  // the run used.
  Measure_X.MinBandwidth_ULL = CStandaloneDmaComponent::FrequencyToBandwidth(Frequency_X.Min_UL, Size_UL);
  Measure_X.MaxBandwidth_ULL = CStandaloneDmaComponent::FrequencyToBandwidth(Frequency_X.Max_UL, Size_UL);
  Measure_X.AvgBandwidth_ULL = CStandaloneDmaComponent::FrequencyToBandwidth(Frequency_X.Mean_UL, Size_UL);
  return Measure_X;
}

_ZEP_PCIE_BENCHMARK_MEASURE
CPcieBenchmarkingComponent::PcieFrequencyToBenchmarkMeasures(const PCIE_TRANSFER_FREQUENCY &Frequency_X,
                                                             uint32_t Direction_UL, uint32_t RequiredRate_UL) {
  _ZEP_PCIE_BENCHMARK_MEASURE Measure_X{};
  Measure_X.Direction_E = Direction_UL;
  Measure_X.MinPercentage_UL = CStandaloneDmaComponent::FrequencyToChannelPercentage(Frequency_X.Min_UL, RequiredRate_UL);
  Measure_X.MaxPercentage_UL = CStandaloneDmaComponent::FrequencyToChannelPercentage(Frequency_X.Max_UL, RequiredRate_UL);
  Measure_X.AvgPercentage_UL = CStandaloneDmaComponent::FrequencyToChannelPercentage(Frequency_X.Mean_UL, RequiredRate_UL);
  return Measure_X;
}

// Adds up the engines' shares: averages of 60 and 55 give 115. The summed minima are a lower
// bound, since the engines need not be slowest at the same moment. An empty list gives zeros and
// NB_ZEP_PCIEBENCHMARK_DIRECTION, which stands for no direction.
_ZEP_PCIE_BENCHMARK_MEASURE
CPcieBenchmarkingComponent::SumMeasurements(const std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> &List) {
  _ZEP_PCIE_BENCHMARK_MEASURE Sum_X{NB_ZEP_PCIEBENCHMARK_DIRECTION, 0, 0, 0};
  if (!List.empty())
    Sum_X.Direction_E = List.front().Direction_E;
  for (const auto &Measure_X : List) {
    Sum_X.MinPercentage_UL += Measure_X.MinPercentage_UL;
    Sum_X.MaxPercentage_UL += Measure_X.MaxPercentage_UL;
    Sum_X.AvgPercentage_UL += Measure_X.AvgPercentage_UL;
  }
  return Sum_X;
}

_ZEP_PCIE_BANDWIDTH_MEASURE
CPcieBenchmarkingComponent::SumMeasurements(const std::vector<_ZEP_PCIE_BANDWIDTH_MEASURE> &List) {
  _ZEP_PCIE_BANDWIDTH_MEASURE Sum_X{};
  Sum_X.Direction_E = List.empty() ? static_cast<uint32_t>(NB_ZEP_PCIEBENCHMARK_DIRECTION) : List.front().Direction_E;
  for (const auto &Measure_X : List) {
    Sum_X.MinBandwidth_ULL += Measure_X.MinBandwidth_ULL;
    Sum_X.MaxBandwidth_ULL += Measure_X.MaxBandwidth_ULL;
    Sum_X.AvgBandwidth_ULL += Measure_X.AvgBandwidth_ULL;
  }
  return Sum_X;
}

// Orders by average first, because IsOutlier reads its medians from AvgPercentage_UL by position
// in the sorted list. Minimum and then maximum break ties: 90 with minimum 50 comes before 90 with
// minimum 60.
bool CPcieBenchmarkingComponent::PcieBenchmarkMeasureLessThan(const _ZEP_PCIE_BENCHMARK_MEASURE &A_X,
                                                              const _ZEP_PCIE_BENCHMARK_MEASURE &B_X) {
  if (A_X.AvgPercentage_UL != B_X.AvgPercentage_UL)
    return A_X.AvgPercentage_UL < B_X.AvgPercentage_UL;
  if (A_X.MinPercentage_UL != B_X.MinPercentage_UL)
    return A_X.MinPercentage_UL < B_X.MinPercentage_UL;
  return A_X.MaxPercentage_UL < B_X.MaxPercentage_UL;
}

// ---- Threads ---------------------------------------------------------------------

uint32_t CPcieBenchmarkingComponent::RunOnce(PCIE_THREAD_INFO &Info_X,
                                             const std::vector<CStandaloneDmaComponent *> &Dmas) {
  const PCIE_THREAD_PARAM &P_X = Info_X.Param_X;
  // Both lists get their full size before a worker starts, so each worker writes its own slot
  // without a lock and no slot moves.
  std::vector<PCIE_TRANSFER_FREQUENCY> Frequencies(Dmas.size(), PCIE_TRANSFER_FREQUENCY{});
  std::vector<uint32_t> Statuses(Dmas.size(), 0);
  {
    std::vector<std::thread> Workers;
    // The workers' lines name the operation that runs the benchmark.
    const char *pOperation_c = Trelvane::Dbg::CurrentOperation();
    // One worker per engine, so that the engines transfer at the same time and their sum is the
    // load of the whole board. The workers refer to locals of this method, which is why they are
    // joined before the block ends.
    for (size_t i = 0; i < Dmas.size(); ++i)
      Workers.emplace_back([&, i] {
        const Trelvane::Dbg::COperationScope Operation_O(pOperation_c);
        const CBenchmarkThreadMark Mark_O(Info_X);
        Statuses[i] = Dmas[i]->StartDMA(P_X.BufferSize_UL, ToAllocate(P_X.pAllocate), ToRelease(P_X.pRelease),
                                        P_X.Direction_UL, static_cast<int>(P_X.Blocking_UL), 0, P_X.NbPasses_UL,
                                        P_X.TransfersPerPass_UL, &Frequencies[i], &Info_X.Transferring_UL);
      });
    for (std::thread &Worker : Workers)
      Worker.join();
  }
  // The first failure in engine order decides, and the callback is then not called: a sum that
  // lacks an engine would read as a slower board.
  for (uint32_t Status_UL : Statuses)
    if (Status_UL != 0)
      return Status_UL;
  if (!P_X.Callback)
    return 0;
  // Runs on the record's thread after the workers have been joined, so a continuous record does
  // not begin its next run until the callback returns.
  P_X.Callback(ConvertFrequencyToMeasurements(Info_X, Frequencies));
  return 0;
}

// The measures of the engines, in the record's measure type, summed.
CPcieBenchmarkingComponent::Measure_T
CPcieBenchmarkingComponent::ConvertFrequencyToMeasurements(const PCIE_THREAD_INFO &Info_X,
                                                           const std::vector<PCIE_TRANSFER_FREQUENCY> &Frequencies) {
  // The callback's variant holds the type chosen by Bandwidth_B when the record was made;
  // receivers pick it out with get_if.
  const PCIE_THREAD_PARAM &P_X = Info_X.Param_X;
  if (Info_X.Bandwidth_B) {
    std::vector<_ZEP_PCIE_BANDWIDTH_MEASURE> Measures;
    for (const auto &Frequency_X : Frequencies)
      Measures.push_back(PcieFrequencyToBandwidthMeasures(Frequency_X, P_X.Direction_UL, P_X.BufferSize_UL));
    return Measure_T(SumMeasurements(Measures));
  }
  std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> Measures;
  for (const auto &Frequency_X : Frequencies)
    Measures.push_back(PcieFrequencyToBenchmarkMeasures(Frequency_X, P_X.Direction_UL, P_X.RequiredRate_UL));
  return Measure_T(SumMeasurements(Measures));
}

// The thread of a bandwidth record and that of a benchmark record: both run
// the same loop, which converts the measures by the record's type.
unsigned int CPcieBenchmarkingComponent::PcieBandwidthThreadProc(void *pArg) { return PcieThreadProc(pArg); }
unsigned int CPcieBenchmarkingComponent::PcieBenchmarkThreadProc(void *pArg) { return PcieThreadProc(pArg); }

// The record's main loop: one run after another until Running_UL is cleared, by a stop, by a cut
// or by the one-shot rule. For a full-duplex direction a second set of threads keeps the engines
// busy the other way meanwhile.
unsigned int CPcieBenchmarkingComponent::PcieThreadProc(void *pArg) {
  auto &Info_X = *static_cast<PCIE_THREAD_INFO *>(pArg);
  PCIE_THREAD_PARAM &P_X = Info_X.Param_X;
  const CBenchmarkThreadMark Mark_O(Info_X);
  std::vector<CStandaloneDmaComponent *> Dmas = DmaComponents();
  std::vector<std::thread> Loaders;
  // The load lasts as long as the runs: a stop lets the run in flight finish
  // under the same load as the others. It begins with the first run, so that
  // a transfer of the load always has a run in flight beside it (a stop that
  // comes before any run leaves no load behind and no result to wait for).
  std::atomic<bool> RunsOver_B{false};
  // Starts out true for a one-way direction, which skips the load; otherwise the first pass of the
  // loop starts it once.
  bool Loaded_B = !IsFullDuplex(P_X.Direction_UL);
  while (P_X.Running_UL.load()) {
    if (!Loaded_B) {
      Loaded_B = true;
      uint32_t Opposite_UL = P_X.Direction_UL == ZEP_FULLDUPLEX_BENCHMARK_RX ? ZEP_UNIDIRECTIONAL_BENCHMARK_TX
                                                                              : ZEP_UNIDIRECTIONAL_BENCHMARK_RX;
      const char *pOperation_c = Trelvane::Dbg::CurrentOperation();
      // Each load thread repeats one pass of a single transfer, so it checks the end flags between
      // transfers and stops soon after the last run. It passes null for the frequencies, as the
      // load itself is not measured.
      for (CStandaloneDmaComponent *pDma : Dmas)
        Loaders.emplace_back([&Info_X, &P_X, &RunsOver_B, pDma, Opposite_UL, pOperation_c] {
          const Trelvane::Dbg::COperationScope Operation_O(pOperation_c);
          const CBenchmarkThreadMark Mark_O(Info_X);
          while (!RunsOver_B.load() && Info_X.Transferring_UL.load())
            pDma->StartDMA(P_X.BufferSize_UL, ToAllocate(P_X.pAllocate), ToRelease(P_X.pRelease), Opposite_UL, 0, 0,
                           1, 1, nullptr, &Info_X.Transferring_UL);
        });
    }
    // A failed run delivers nothing; a continuous thread tries again.
    Info_X.LastStatus_UL = RunOnce(Info_X, Dmas);
    // Clears the flag after the run, whatever its status, so a one-shot record does not retry a
    // failed run.
    if (P_X.OneShot_UL)
      P_X.Running_UL = 0;
  }
  // Must come before the joins, as the load threads otherwise loop on while Transferring_UL stays
  // set.
  RunsOver_B = true;
  for (std::thread &Loader : Loaders)
    Loader.join();
  // Stopped from a callback: nobody waits to lower the count.
  if (Info_X.Orphaned_B.load())
    Account(Info_X);
  return 0;
}

// Takes over the record, counts it and starts its thread. The handle given out is the record's
// address, valid until a stop claims it. On an error before the thread start the unique_ptr frees
// the record; after that point StopThread does.
uint32_t CPcieBenchmarkingComponent::StartPcieThread(std::unique_ptr<PCIE_THREAD_INFO> pInfo_X, void **ppHandle) {
  ZEP_OPERATION;
  if (!ppHandle) {
    ZEP_ERROR("Invalid thread handle pointer!");
    return ZEPERR_INVALIDPOINTER;
  }
  if (pInfo_X->Param_X.Running_UL.load()) {
    ZEP_ERROR("Cannot start the same thread twice!");
    return ZEPERR_OPERATIONFAILED;
  }
  // The count and the mark change with the blocking check in one locked
  // step, so two blocking starts cannot both pass it, and the board refuses
  // streams as soon as the start returns.
  uint32_t Needed_UL = mBoard_X.GetComponentMap().Count<CStandaloneDmaComponent>();
  if (!LockShared()) {
    ZEP_ERROR("Cannot lock the PCIe benchmarking state!");
    return ZEPERR_OPERATIONFAILED;
  }
  DropDeadOwner();
  // A blocking start is refused when a blocking benchmark holds the board. A non-blocking one
  // passes, which lets validation run several records together.
  if (pInfo_X->Param_X.Blocking_UL && mpShared_X->NbThreads_UL >= Needed_UL && mpShared_X->BlockingPid_UL != 0) {
    UnlockShared();
    ZEP_ERROR("Cannot start more than one PCIe benchmarking at once!");
    return ZEPERR_OPERATIONFAILED;
  }
  // Counted before the thread exists; from here on, a path that drops the record has to go through
  // Account, as Release does.
  ++mpShared_X->NbThreads_UL;
  // An existing owner keeps the mark; the pid is set here for the first blocking start.
  if (mpShared_X->BlockingPid_UL == 0 && pInfo_X->Param_X.Blocking_UL)
    mpShared_X->BlockingPid_UL = GetCurrentProcessId();
  UnlockShared();

  Reap(false);
  PCIE_THREAD_INFO *pInfo = pInfo_X.get();
  {
    std::lock_guard<std::mutex> Guard(mRecordsLock);
    // Set before the thread starts, or its loop could find 0 and end without a run, and under the
    // lock, so that a cut cannot fall between this and the insertion.
    pInfo->Param_X.Running_UL = 1;
    mRecords.insert(pInfo);
    mLive.insert(pInfo);
    // A close of the board that has closed it to new calls cuts the runs it
    // finds here once it has (CApi::CutRunsOfClosedBoard) and waits for the
    // calls inside: a run this call starts after that is cut here, or a
    // blocking benchmark that entered the board before the close would keep
    // the close waiting for its whole run.
    if (mBoard_X.ClosedToCalls()) {
      pInfo->Cancelled_B = true;
      pInfo->Param_X.Running_UL = 0;
      pInfo->Transferring_UL = 0;
    }
  }
  // A failed start is undone the same way as a normal stop: the pointer is released first because
  // StopThread deletes the record, and Release also takes back the shared count raised above.
  if (!pInfo->Thread_O.Start(pInfo)) {
    ZEP_ERROR("Cannot start the PCIe benchmarking thread!");
    pInfo->Param_X.Running_UL = 0;
    pInfo_X.release();
    StopThread(ValidateThreadHandle(pInfo), 0);
    return ZEPERR_OPERATIONFAILED;
  }
  *ppHandle = pInfo_X.release();
  return 0;
}

// Common part of both kinds of start. The arguments are checked before the record is made, so a
// refused call leaves no count and no handle behind.
uint32_t CPcieBenchmarkingComponent::StartRecord(bool Bandwidth_B, void **ppHandle, uint32_t Size_UL,
                                                Allocate_T pAllocate, Release_T pRelease, uint32_t Direction_UL,
                                                uint32_t RequiredRate_UL, int Blocking_B, uint32_t Passes_UL,
                                                uint32_t TransfersPerPass_UL, Callback_T Callback, int OneShot_B) {
  ZEP_HELPER;
  // A measure of nothing, or in no known direction, would read as a result.
  if (!Trelvane::enum_is_listed<_ZEP_PCIEBENCHMARK_DIRECTION>(Direction_UL)) {
    ZEP_ERROR("Invalid PCIe benchmark direction (%u)!", Direction_UL);
    return ZEPERR_BADARG;
  }
  if (Passes_UL == 0 || TransfersPerPass_UL == 0) {
    ZEP_ERROR("The number of passes and of loops per pass must not be 0!");
    return ZEPERR_BADARG;
  }
  auto pInfo_X = std::make_unique<PCIE_THREAD_INFO>(*this, Bandwidth_B);
  PCIE_THREAD_PARAM &P_X = pInfo_X->Param_X;
  P_X.Blocking_UL = Blocking_B ? 1 : 0;
  P_X.Direction_UL = Direction_UL;
  P_X.BufferSize_UL = Size_UL;
  P_X.pAllocate = pAllocate;
  P_X.pRelease = pRelease;
  P_X.RequiredRate_UL = RequiredRate_UL;
  P_X.NbPasses_UL = Passes_UL;
  P_X.TransfersPerPass_UL = TransfersPerPass_UL;
  P_X.OneShot_UL = OneShot_B ? 1 : 0;
  P_X.Callback = std::move(Callback);
  // Ownership moves on with the record; P_X points into it and is not used after this.
  return StartPcieThread(std::move(pInfo_X), ppHandle);
}

uint32_t CPcieBenchmarkingComponent::StartPcieBandwidthThread(void **ppHandle, uint32_t Size_UL, Allocate_T pAllocate,
                                                              Release_T pRelease, uint32_t Direction_UL,
                                                              int Blocking_B, uint32_t Passes_UL,
                                                              uint32_t TransfersPerPass_UL, Callback_T Callback,
                                                              int OneShot_B) {
  // Passes 0 as the rate, which StartRecord does not check, so the test against 0 stays with the
  // benchmark variant.
  ZEP_OPERATION;
  // The required rate is not used by bandwidth measures.
  return StartRecord(true, ppHandle, Size_UL, pAllocate, pRelease, Direction_UL, 0, Blocking_B, Passes_UL,
                     TransfersPerPass_UL, std::move(Callback), OneShot_B);
}

uint32_t CPcieBenchmarkingComponent::StartPcieBenchmarkThread(void **ppHandle, uint32_t Size_UL, Allocate_T pAllocate,
                                                              Release_T pRelease, uint32_t Direction_UL,
                                                              uint32_t RequiredRate_UL, int Blocking_B,
                                                              uint32_t Passes_UL, uint32_t TransfersPerPass_UL,
                                                              Callback_T Callback, int OneShot_B) {
  ZEP_OPERATION;
  // The percentages of this kind of measure are taken against this rate, so 0 gives nothing to
  // compare with.
  if (RequiredRate_UL == 0) {
    ZEP_ERROR("The reference frequency must not be 0!");
    return ZEPERR_BADARG;
  }
  return StartRecord(false, ppHandle, Size_UL, pAllocate, pRelease, Direction_UL, RequiredRate_UL, Blocking_B,
                     Passes_UL, TransfersPerPass_UL, std::move(Callback), OneShot_B);
}

CPcieBenchmarkingComponent::PCIE_THREAD_INFO *CPcieBenchmarkingComponent::ValidateThreadHandle(void *pHandle) {
  // Only records of this component, still alive: a stale or foreign handle
  // is refused instead of read.
  std::lock_guard<std::mutex> Guard(mRecordsLock);
  auto *pInfo_X = static_cast<PCIE_THREAD_INFO *>(pHandle);
  // The set is searched first, so the tag is read from a pointer known to be a live record.
  // Erasing it claims the record: a second stop with the same handle gets null instead of freeing
  // it again.
  if (mRecords.count(pInfo_X) == 0 || pInfo_X->Tag_UL != THREAD_TAG)
    return nullptr;
  mRecords.erase(pInfo_X);
  return pInfo_X;
}

// Stops and deletes a record taken out of the set.
uint32_t CPcieBenchmarkingComponent::StopThread(PCIE_THREAD_INFO *pInfo_X, int CheckRunning_B) {
  ZEP_OPERATION;
  if (!pInfo_X) {
    ZEP_ERROR("Cannot stop thread without valid thread info handle!");
    return ZEPERR_OPERATIONFAILED;
  }
  // With CheckRunning_B, a thread that has already finished, as a one-shot does by itself, gives
  // an error, yet the record is still waited for and freed below.
  uint32_t Result_UL = 0;
  if (CheckRunning_B && !pInfo_X->Param_X.Running_UL.load()) {
    ZEP_ERROR("Cannot stop thread when when it is not running!");
    Result_UL = ZEPERR_OPERATIONFAILED;
  }
  // Lets the run in flight go on to its end; cutting it takes Transferring_UL as well.
  pInfo_X->Param_X.Running_UL = 0;
  if (CallbackThreads_NS::CallingThreadRunsCallbacks()) {
    // On a thread that runs callbacks: the wait could be for this very
    // thread, or for one that waits for it. The record's thread ends with its
    // pass in flight, its run cut short; the component frees the record then.
    pInfo_X->Transferring_UL = 0;
    // The thread may pass its own check of this flag just before it is set. The count is then
    // lowered when Reap releases the record, and Account keeps the two from both doing it.
    pInfo_X->Orphaned_B = true;
    std::lock_guard<std::mutex> Guard(mRecordsLock);
    mOrphans.insert(pInfo_X);
    return Result_UL;
  }
  // Waits without limit: the record must not go while its thread runs. The
  // run in flight finishes and delivers its result first.
  pInfo_X->Thread_O.WaitForEnd(Trelvane::ThreadObjects::TThread<CPcieBenchmarkingComponent>::WAIT_FOREVER);
  Release(pInfo_X);
  return Result_UL;
}

uint32_t CPcieBenchmarkingComponent::StopPcieThread(void *pHandle, int CheckRunning_B) {
  // Frees records left by earlier stops from callbacks, without waiting for any still running.
  Reap(false);
  return StopThread(ValidateThreadHandle(pHandle), CheckRunning_B);
}

// Two passes: the first tells all threads to stop, the second waits for them one by one. They
// finish their last runs side by side, so the wait is about that of the longest and not the sum.
uint32_t CPcieBenchmarkingComponent::StopAllPcieThread(const std::vector<void *> &Handles) {
  std::vector<PCIE_THREAD_INFO *> Records;
  for (void *pHandle : Handles) {
    PCIE_THREAD_INFO *pInfo_X = ValidateThreadHandle(pHandle);
    if (pInfo_X)
      pInfo_X->Param_X.Running_UL = 0;
    // An invalid handle is kept as null, so that StopThread reports it as an error while the other
    // records are still stopped.
    Records.push_back(pInfo_X);
  }
  uint32_t Result_UL = 0;
  for (PCIE_THREAD_INFO *pInfo_X : Records) {
    uint32_t Status_UL = StopThread(pInfo_X, 0);
    // The first error is the one returned; later ones do not replace it.
    if (Result_UL == 0)
      Result_UL = Status_UL;
  }
  return Result_UL;
}

// ---- Blocking measurements -------------------------------------------------------

uint32_t CPcieBenchmarkingComponent::PcieBandwidth(uint32_t Direction_UL, uint32_t Size_UL, uint32_t Passes_UL,
                                                   uint32_t TransfersPerPass_UL, Allocate_T pAllocate,
                                                   Release_T pRelease, _ZEP_PCIE_BANDWIDTH_MEASURE *pMeasure_X) {
  ZEP_OPERATION;
  // Without an engine a run would have nothing to fail on and would deliver zeros as a measure, so
  // this is caught before the start.
  if (DmaComponents().empty()) {
    ZEP_ERROR("No Standalone DMA component found on the board!");
    return ZEPERR_NOTFOUND;
  }
  void *pHandle = nullptr;
  // Blocking and one-shot. The callback writes through pMeasure_X from the record's thread, which
  // FinishOneShot waits for, so the pointer stays valid for as long as it is used. A failed run
  // does not call it and leaves the measure as it was.
  uint32_t Result_UL = StartPcieBandwidthThread(
      &pHandle, Size_UL, pAllocate, pRelease, Direction_UL, 1, Passes_UL, TransfersPerPass_UL,
      [pMeasure_X](const Measure_T &Measure_X) {
        if (const auto *pBandwidth_X = std::get_if<_ZEP_PCIE_BANDWIDTH_MEASURE>(&Measure_X))
          *pMeasure_X = *pBandwidth_X;
      },
      1);
  return FinishOneShot(Result_UL, pHandle, "Failed to start PCIe bandwidth benchmarking thread");
}

// Second half of both blocking calls: waits for the single run, then frees its record. It does not
// clear Running_UL, since the run ends by itself, and errors are reported under the caller's name.
uint32_t CPcieBenchmarkingComponent::FinishOneShot(uint32_t StartResult_UL, void *pHandle, const char *pFailure_c, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  if (StartResult_UL != 0) {
    ZEP_ERROR("%s", pFailure_c);
    return StartResult_UL;
  }
  // The record is this call's: no other stop takes it meanwhile.
  PCIE_THREAD_INFO *pInfo_X = ValidateThreadHandle(pHandle);
  // Null when another stop has claimed the handle since the start; StopThread then reports the
  // error.
  if (!pInfo_X)
    return StopThread(nullptr, 0);
  pInfo_X->Thread_O.WaitForEnd(Trelvane::ThreadObjects::TThread<CPcieBenchmarkingComponent>::WAIT_FOREVER);
  // The run's own status: a failed run leaves no measure to report.
  uint32_t Result_UL = pInfo_X->LastStatus_UL.load();
  // Takes precedence over the run's status, because a run that was cut short may still have ended
  // with 0.
  if (pInfo_X->Cancelled_B.load()) {
    ZEP_ERROR("PCIe benchmark cut short: its board handle is being closed");
    Result_UL = ZEPERR_INVALIDHANDLE;
  }
  // Comes after the status and the cancel flag have been read, as it deletes the record.
  Release(pInfo_X);
  return Result_UL;
}

uint32_t CPcieBenchmarkingComponent::PcieBenchmark(uint32_t Direction_UL, uint32_t Size_UL, uint32_t RequiredRate_UL,
                                                   uint32_t Passes_UL, uint32_t TransfersPerPass_UL,
                                                   Allocate_T pAllocate, Release_T pRelease,
                                                   _ZEP_PCIE_BENCHMARK_MEASURE *pMeasure_X) {
  // The same steps as PcieBandwidth, with a rate to compare against and percentages as the result.
  ZEP_OPERATION;
  if (DmaComponents().empty()) {
    ZEP_ERROR("No Standalone DMA component found on the board!");
    return ZEPERR_NOTFOUND;
  }
  void *pHandle = nullptr;
  uint32_t Result_UL = StartPcieBenchmarkThread(
      &pHandle, Size_UL, pAllocate, pRelease, Direction_UL, RequiredRate_UL, 1, Passes_UL, TransfersPerPass_UL,
      [pMeasure_X](const Measure_T &Measure_X) {
        if (const auto *pBenchmark_X = std::get_if<_ZEP_PCIE_BENCHMARK_MEASURE>(&Measure_X))
          *pMeasure_X = *pBenchmark_X;
      },
      1);
  return FinishOneShot(Result_UL, pHandle, "Failed to start PCIe benchmarking thread");
}

// ---- Validation ------------------------------------------------------------------

void CValidatePcieSetupCallback::Init() {
  // The lock matches AddMeasure, which several benchmark threads may call at once.
  std::lock_guard<std::mutex> Guard(mLock);
  mRxMeasures_vct.clear();
  mTxMeasures_vct.clear();
}

// Sorts the measures by direction value: those below ZEP_UNIDIRECTIONAL_BENCHMARK_TX count as
// receive, the others as transmit.
void CValidatePcieSetupCallback::AddMeasure(const _ZEP_PCIE_BENCHMARK_MEASURE &Measure_X) {
  std::lock_guard<std::mutex> Guard(mLock);
  (Measure_X.Direction_E < ZEP_UNIDIRECTIONAL_BENCHMARK_TX ? mRxMeasures_vct : mTxMeasures_vct).push_back(Measure_X);
}

// Computes the accepted range once from a list sorted by average. The quartiles are the medians of
// the lower and upper halves, and with an odd count the middle element belongs to neither.
// Averages 100, 102, 104 and 106 give quartiles 101 and 105, a spread of 4 and a range of 101 - 12
// = 89 to 105 + 12 = 117.
CValidatePcieSetupCallback::IsOutlier::IsOutlier(const std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> &List) : mList(List) {
  const size_t Half_sz = mList.size() / 2;
  auto Median = [this](size_t First_sz, size_t Count_sz) -> uint32_t {
    size_t Mid_sz = First_sz + Count_sz / 2;
    if (Count_sz % 2)
      return mList[Mid_sz].AvgPercentage_UL;
    return (mList[Mid_sz - 1].AvgPercentage_UL + mList[Mid_sz].AvgPercentage_UL) / 2;
  };
  // Signed, because the lower bound can fall below 0: quartiles 10 and 50 give 10 - 120 = -110.
  int32_t Q1_l = static_cast<int32_t>(Median(0, Half_sz));
  int32_t Q3_l = static_cast<int32_t>(Median(mList.size() - Half_sz, Half_sz));
  mLow_l = Q1_l - 3 * (Q3_l - Q1_l);
  mHigh_l = Q3_l + 3 * (Q3_l - Q1_l);
}

bool CValidatePcieSetupCallback::IsOutlier::operator()(const _ZEP_PCIE_BENCHMARK_MEASURE &Measure_X) const {
  // Widened to 64 bits so that the unsigned average compares correctly with a negative bound.
  int64_t Mean_ll = Measure_X.AvgPercentage_UL;
  return Mean_ll < mLow_l || Mean_ll > mHigh_l;
}

void CValidatePcieSetupCallback::FilterList(std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> &List) {
  // Sorted before IsOutlier is built, since it takes its medians by position.
  std::sort(List.begin(), List.end(), CPcieBenchmarkingComponent::PcieBenchmarkMeasureLessThan);
  // Two measures give no basis for calling one an outlier. A list of one or none would also have
  // an empty half, for which Median would index before the start of the list.
  if (List.size() <= 2)
    return;
  // The range is fixed when IsOutlier is constructed, so elements shifted by remove_if do not
  // change the verdict on later ones.
  List.erase(std::remove_if(List.begin(), List.end(), IsOutlier(List)), List.end());
}

void CValidatePcieSetupCallback::Filter() {
  std::lock_guard<std::mutex> Guard(mLock);
  FilterList(mRxMeasures_vct);
  FilterList(mTxMeasures_vct);
}

// Joins the runs of one direction: the lowest minimum, the highest maximum and the mean of the
// averages, rounded down. Averages 90, 95 and 96 give 281 / 3 = 93. An empty list gives zeros and
// no direction.
_ZEP_PCIE_BENCHMARK_MEASURE
CValidatePcieSetupCallback::ProcessGatheredMeasurements(const std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> &List) {
  _ZEP_PCIE_BENCHMARK_MEASURE Result_X{NB_ZEP_PCIEBENCHMARK_DIRECTION, 0, 0, 0};
  if (List.empty())
    return Result_X;
  Result_X.Direction_E = List.front().Direction_E;
  // Starts from a real measure, because the initial 0 would win every comparison for the minimum.
  // The maximum can start at 0.
  Result_X.MinPercentage_UL = List.front().MinPercentage_UL;
  uint32_t Sum_UL = 0;
  for (const auto &Measure_X : List) {
    Result_X.MinPercentage_UL = std::min(Result_X.MinPercentage_UL, Measure_X.MinPercentage_UL);
    Result_X.MaxPercentage_UL = std::max(Result_X.MaxPercentage_UL, Measure_X.MaxPercentage_UL);
    Sum_UL += Measure_X.AvgPercentage_UL;
  }
  Result_X.AvgPercentage_UL = Sum_UL / static_cast<uint32_t>(List.size());
  return Result_X;
}

// Checks the whole setup before a board is opened. It reads pBoardSetups_X without a test, so the
// caller rejects null first.
uint32_t CPcieBenchmarkingComponent::CheckPcieSetupParams(const _ZEP_PCIE_BENCHMARK_SETUP &Setup_X) {
  ZEP_OPERATION;
  // The progress percentage divides by the duration.
  if (Setup_X.Duration_UL == 0) {
    ZEP_ERROR("The validation duration must not be 0!");
    return ZEPERR_BADARG;
  }
  // Summed in 64 bits, so that large 32-bit channel counts cannot wrap to a total under the limit.
  uint64_t Total_ULL = 0;
  for (uint32_t b = 0; b < Setup_X.NbBoardSetups_UL; ++b) {
    const ZEP_PCIE_BENCHMARK_BOARD_SETUP &Board_X = Setup_X.pBoardSetups_X[b];
    Total_ULL += Board_X.NbChannelSetups_UL;
    // Not an error at this point; ValidateBoardUsage reports the null pointer once it has the
    // board.
    if (!Board_X.pChannelSetups_X)
      continue;
    for (uint32_t c = 0; c < Board_X.NbChannelSetups_UL; ++c) {
      const ZEP_PCIE_BENCHMARK_CHANNEL_SETUP &Channel_X = Board_X.pChannelSetups_X[c];
      // Receive and transmit are validated as separate channels, and the later split into two
      // lists knows one-way directions.
      if (IsFullDuplex(Channel_X.Direction_E)) {
        ZEP_ERROR("Cannot use full duplex direction in PCIe setup validation!");
        return ZEPERR_BADARG;
      }
      if (Channel_X.Direction_E >= NB_ZEP_PCIEBENCHMARK_DIRECTION || Channel_X.ReferenceFrequency_UL == 0) {
        ZEP_ERROR("Invalid direction or reference frequency of a channel!");
        return ZEPERR_BADARG;
      }
    }
  }
  if (Total_ULL > MAX_SETUP_CHANNELS) {
    ZEP_ERROR("Number of channels in setup should be less than %d!", static_cast<int>(MAX_SETUP_CHANNELS));
    return ZEPERR_BADARG;
  }
  return 0;
}

// Runs a continuous benchmark for each channel of each board for the set duration, then stops them
// and reports one measure per direction. Once boards are opened, errors set Status_UL and fall
// through to the common closing part, so that threads and handles are not left behind.
uint32_t CPcieBenchmarkingComponent::ValidateBoardUsage(const _ZEP_PCIE_BENCHMARK_SETUP &Setup_X,
                                                        Allocate_T pAllocate, Release_T pRelease,
                                                        _ZEP_PCIE_BENCHMARK_MEASURE *pRxResult_X,
                                                        _ZEP_PCIE_BENCHMARK_MEASURE *pTxResult_X,
                                                        void (*pProgress)(uint32_t)) {
  ZEP_OPERATION;
  if (!pRxResult_X && !pTxResult_X) {
    ZEP_ERROR("Invalid user-allocated pointer!");
    return ZEPERR_INVALIDPOINTER;
  }
  if (!Setup_X.pBoardSetups_X) {
    ZEP_ERROR("Invalid board setup pointer!");
    return ZEPERR_INVALIDPOINTER;
  }
  if (CheckPcieSetupParams(Setup_X) != 0) {
    ZEP_ERROR("Invalid PCIe setup parameters!");
    return ZEPERR_BADARG;
  }
  // This call's own lists: concurrent validations never mix their measures.
  CValidatePcieSetupCallback Gathered_O;
  Gathered_O.Init();
  // Holds every handle this call opened, whereas Threads holds those with at least one started
  // thread; the difference is closed separately at the end.
  std::vector<void *> Opened;
  std::map<void *, std::vector<void *>> Threads; // board handle -> its threads, ascending
  bool HasRx_B = false, HasTx_B = false;
  uint32_t Status_UL = 0;
  for (uint32_t b = 0; b < Setup_X.NbBoardSetups_UL && Status_UL == 0; ++b) {
    const ZEP_PCIE_BENCHMARK_BOARD_SETUP &Entry_X = Setup_X.pBoardSetups_X[b];
    void *pHandle = nullptr;
    if (ZEP_OpenBoardHandle(Entry_X.BoardIndex_UL, &pHandle, nullptr, 0) != ZEPERR_NOERROR) {
      ZEP_ERROR("Cannot open board handle!");
      Status_UL = ZEPERR_BADARG;
      break;
    }
    Opened.push_back(pHandle);
    CBoard *pBoard = CBoard::ValidateHandle(pHandle);
    if (!pBoard) {
      ZEP_ERROR("Invalid received board handle!");
      Status_UL = ZEPERR_INVALIDHANDLE;
      break;
    }
    CPcieBenchmarkingComponent *pComponent = pBoard->GetComponent<CPcieBenchmarkingComponent>(0);
    if (!pComponent) {
      ZEP_ERROR("No Standalone DMA component found on the board!");
      Status_UL = ZEPERR_NOTFOUND;
      break;
    }
    // A handle already in Threads has records of this very call in the count, so the check is
    // skipped for it and does not refuse its own benchmarks.
    if (!Threads.count(pHandle) && pComponent->PcieBenchmarkingRunning()) {
      ZEP_ERROR("Cannot perform PCIe setup validation, another PCIe benchmarking operation is still running!");
      Status_UL = ZEPERR_OFFLINEPROPERTY;
      break;
    }
    // Held from the stream check to the blocking mark, so that both apply to one state of the
    // board.
    Status_UL = pBoard->LockBoard();
    if (Status_UL != 0)
      break;
    if (pBoard->GetStartedStreamCnt() != 0) {
      ZEP_ERROR("Cannot perform PCIe setup validation, some stream is still running!");
      Status_UL = ZEPERR_OFFLINEPROPERTY;
    } else if (!Entry_X.pChannelSetups_X) {
      ZEP_ERROR("Invalid channel setup pointer!");
      Status_UL = ZEPERR_INVALIDPOINTER;
    }
    // Stops at the first failed start; the threads already begun stay in Threads for the closing
    // part.
    for (uint32_t c = 0; Status_UL == 0 && c < Entry_X.NbChannelSetups_UL; ++c) {
      const ZEP_PCIE_BENCHMARK_CHANNEL_SETUP &Channel_X = Entry_X.pChannelSetups_X[c];
      void *pThread = nullptr;
      // Continuous and non-blocking: StartPcieThread would refuse a second blocking record once
      // the first has marked the board, and the channels have to load it together.
      Status_UL = pComponent->StartPcieBenchmarkThread(
          &pThread, Channel_X.BufferSize_UL, pAllocate, pRelease, Channel_X.Direction_E,
          Channel_X.ReferenceFrequency_UL, 0, Setup_X.NbPasses_UL, Setup_X.NbLoopsPerPass_UL,
          [&Gathered_O](const Measure_T &Measure_X) {
            if (const auto *pBenchmark_X = std::get_if<_ZEP_PCIE_BENCHMARK_MEASURE>(&Measure_X))
              Gathered_O.AddMeasure(*pBenchmark_X);
          },
          0);
      if (Status_UL == 0)
        Threads[pHandle].push_back(pThread);
      (Channel_X.Direction_E != 0 ? HasTx_B : HasRx_B) = true;
    }
    // Marks the board once its channels have been started, in place of a blocking flag on each.
    pComponent->MarkBlockingIfRunning();
    pBoard->UnlockBoard();
  }
  // Which directions are in use is known after the loop. A result pointer may be null as long as
  // no channel uses its direction.
  if (Status_UL == 0 && ((HasRx_B && !pRxResult_X) || (HasTx_B && !pTxResult_X))) {
    ZEP_ERROR("Invalid user-allocated pointer!");
    Status_UL = ZEPERR_INVALIDPOINTER;
  }
  if (Status_UL == 0) {
    // Microseconds in 64 bits: a long validation must not wrap.
    const uint64_t DurationMs_ULL = static_cast<uint64_t>(Setup_X.Duration_UL) * 1000;
    // Progress is elapsed time over duration, cut to a whole number: with a duration of 10, 2500
    // ms of 10000 gives 25. The sleep comes first, so the first report follows one period after
    // the start.
    if (pProgress) {
      uint64_t Start_ULL = GetMilliCount();
      for (;;) {
        MilliSleep(PROGRESS_PERIOD_MS);
        uint64_t Elapsed_ULL = GetMilliCount() - Start_ULL;
        pProgress(static_cast<uint32_t>(static_cast<double>(Elapsed_ULL) / static_cast<double>(DurationMs_ULL) * 100));
        if (Elapsed_ULL >= DurationMs_ULL)
          break;
      }
    } else {
      const uint64_t DurationUs_ULL = static_cast<uint64_t>(Setup_X.Duration_UL) * 1000000ULL;
      std::this_thread::sleep_for(std::chrono::microseconds(DurationUs_ULL));
    }
  }
  // Each board with threads is closed once they have ended, then the others.
  // A failed call cuts the runs it began short: a run lasts its passes times
  // its transfers, which may be hours, and the failure is told at once.
  // The closes are public calls, which empty the text: the failure's lines stay.
  auto CloseOwn = [](void *pHandle) {
    const Trelvane::Dbg::CKeptErrorText Kept_O;
    ZEP_CloseBoardHandle(pHandle);
  };
  for (auto &Entry : Threads) {
    // Looked up again, as the handle may have stopped being valid during the measurement.
    CBoard *pBoard = CBoard::ValidateHandle(Entry.first);
    if (!pBoard) {
      ZEP_ERROR("Invalid received board handle!");
      // An earlier failure keeps its status.
      if (Status_UL == 0)
        Status_UL = ZEPERR_INVALIDHANDLE;
      continue;
    }
    if (CPcieBenchmarkingComponent *pComponent = pBoard->GetComponent<CPcieBenchmarkingComponent>(0)) {
      // Has to come before StopAllPcieThread, which takes the records out of mRecords, where
      // CutRunsOf looks for them. After a success the runs are left whole, so that their last
      // measures are delivered.
      if (Status_UL != 0)
        pComponent->CutRunsOf(Entry.second);
      pComponent->StopAllPcieThread(Entry.second);
    }
    CloseOwn(Entry.first);
  }
  // Boards that were opened but got no thread, for example when a stream was running.
  for (void *pHandle : Opened)
    if (!Threads.count(pHandle))
      CloseOwn(pHandle);
  if (Status_UL != 0)
    return Status_UL;
  // The callbacks refer to Gathered_O, so it is filtered after the benchmark threads have been
  // stopped.
  Gathered_O.Filter();
  if (pRxResult_X) {
    *pRxResult_X = CValidatePcieSetupCallback::ProcessGatheredMeasurements(Gathered_O.mRxMeasures_vct);
    // If no measure was gathered the result carries no direction; a setup with receive channels
    // still reports zeros under the receive direction.
    if (HasRx_B)
      pRxResult_X->Direction_E = ZEP_UNIDIRECTIONAL_BENCHMARK_RX;
  }
  if (pTxResult_X) {
    *pTxResult_X = CValidatePcieSetupCallback::ProcessGatheredMeasurements(Gathered_O.mTxMeasures_vct);
    // The same for transmit channels.
    if (HasTx_B)
      pTxResult_X->Direction_E = ZEP_UNIDIRECTIONAL_BENCHMARK_TX;
  }
  return 0;
}
