#pragma once
// PCIe throughput of a board, measured with its stand-alone DMA components:
// one blocking measurement, continuous measurements on a thread of their own
// that hand every result to a callback until stopped, and the validation of a
// usage plan over several boards.
//
// The board shared block holds the number of benchmark threads running on the
// board (all processes) and the blocking mark; while both say so, streams of
// the board can neither be opened nor started. The mark holds the process id
// of the process that set it, so that a process that dies with a blocking
// benchmark does not keep the board's streams refused.
//
// A thread record (PCIE_THREAD_INFO) belongs to the caller from its start to
// its stop; the component also keeps track of it, so that destroying the
// component (board close) stops and joins every thread it still runs.
//
// Thread-safe: every operation from any application thread. The component
// lock (board mutex 8) guards the shared slice; no other lock is taken while
// it is held.
//
// Callbacks (result, allocation, release) run on the benchmark's thread or
// its workers. A stop called from any callback of the library (CallbackThreads.h;
// of its own record or another one) does not wait: the record's thread ends with its pass in flight and the
// component frees the record then (the handle is invalid at once). A close
// or reset of the board from a callback is refused while the board's
// benchmarks run. A stop, a close of the board or the end of the component
// cuts the current run short with its pass in flight; a run cut so delivers
// nothing.

#include "core/Board/BoardMutexMap.h"
#include "core/Components/IComponent.h"
#include "core/Components/StandaloneDmaComponent.h"
#include "core/Components/TThread.h"
#include "driver/Repository/DrvIF/Misc/MutexWrapper.h"

#include "ZephrinHD.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <variant>
#include <vector>

class CBoard;

// The component's slice of the board shared block.
struct PCIE_BENCHMARKING_SHAREDINFO {
  uint32_t NbThreads_UL;  // benchmark threads running on the board, all processes
  uint32_t BlockingPid_UL; // 0, or the process that forbids streams meanwhile
};

class CPcieBenchmarkingComponent : public IComponent {
public:
  using Measure_T = std::variant<_ZEP_PCIE_BENCHMARK_MEASURE, _ZEP_PCIE_BANDWIDTH_MEASURE>;
  using Callback_T = std::function<void(const Measure_T &)>;
  using Allocate_T = ZEP_APPLICATION_BUFFER_DESCRIPTOR (*)(uint32_t);
  using Release_T = void (*)(ZEP_APPLICATION_BUFFER_DESCRIPTOR, uint32_t);
  enum : uint32_t { THREAD_TAG = 0x49524854, MAX_SETUP_CHANNELS = 64, PROGRESS_PERIOD_MS = 100 };

  struct PCIE_THREAD_PARAM {
    std::atomic<uint32_t> Running_UL{0};
    uint32_t Blocking_UL = 0;
    uint32_t Direction_UL = 0;
    uint32_t BufferSize_UL = 0;
    Allocate_T pAllocate = nullptr;
    Release_T pRelease = nullptr;
    uint32_t RequiredRate_UL = 0;
    uint32_t NbPasses_UL = 0;
    uint32_t TransfersPerPass_UL = 0;
    uint32_t OneShot_UL = 0;
    Callback_T Callback;
  };

  struct PCIE_THREAD_INFO {
    PCIE_THREAD_INFO(CPcieBenchmarkingComponent &Owner_X, bool Bandwidth_B);
    uint32_t Tag_UL = THREAD_TAG;
    bool Bandwidth_B;
    PCIE_THREAD_PARAM Param_X;
    // The status of the last run: 0, or the first failed worker's status.
    std::atomic<uint32_t> LastStatus_UL{0};
    // Stopped from a benchmark thread: nobody waits for it, the component
    // frees it once it has ended.
    std::atomic<bool> Orphaned_B{false};
    // Its thread no longer counts in the shared slice.
    std::atomic<bool> Accounted_B{false};
    // Cut short because its board handle is being closed.
    std::atomic<bool> Cancelled_B{false};
    // The transfers' keep-going flag: 0 ends the run in flight with its
    // pass in flight. Only a close of the board, a stop from a callback and
    // a failed validation (for the runs it began) clear it; any other stop
    // clears the running flag alone, and the run in flight finishes and
    // delivers its result.
    std::atomic<uint32_t> Transferring_UL{1};
    Trelvane::ThreadObjects::TThread<CPcieBenchmarkingComponent> Thread_O;
  };

  explicit CPcieBenchmarkingComponent(CBoard &Board_X);
  // Stops and joins the threads still running, then frees their records.
  ~CPcieBenchmarkingComponent() override;
  CPcieBenchmarkingComponent(const CPcieBenchmarkingComponent &) = delete;
  CPcieBenchmarkingComponent &operator=(const CPcieBenchmarkingComponent &) = delete;

  unsigned int ResetComponent() override;
  unsigned int GetSharedInfoSize() const override { return sizeof(PCIE_BENCHMARKING_SHAREDINFO); }
  void SetSharedInfoPtr(unsigned char *pStart) override {
    mpShared_X = reinterpret_cast<PCIE_BENCHMARKING_SHAREDINFO *>(pStart);
  }

  bool PcieBenchmarkingRunning();
  bool PcieBenchmarkingBlocking();

  uint32_t PcieBandwidth(uint32_t Direction_UL, uint32_t Size_UL, uint32_t Passes_UL, uint32_t TransfersPerPass_UL,
                         Allocate_T pAllocate, Release_T pRelease, _ZEP_PCIE_BANDWIDTH_MEASURE *pMeasure_X);
  uint32_t PcieBenchmark(uint32_t Direction_UL, uint32_t Size_UL, uint32_t RequiredRate_UL, uint32_t Passes_UL,
                         uint32_t TransfersPerPass_UL, Allocate_T pAllocate, Release_T pRelease,
                         _ZEP_PCIE_BENCHMARK_MEASURE *pMeasure_X);

  uint32_t StartPcieBandwidthThread(void **ppHandle, uint32_t Size_UL, Allocate_T pAllocate, Release_T pRelease,
                                    uint32_t Direction_UL, int Blocking_B, uint32_t Passes_UL,
                                    uint32_t TransfersPerPass_UL, Callback_T Callback, int OneShot_B);
  uint32_t StartPcieBenchmarkThread(void **ppHandle, uint32_t Size_UL, Allocate_T pAllocate, Release_T pRelease,
                                    uint32_t Direction_UL, uint32_t RequiredRate_UL, int Blocking_B,
                                    uint32_t Passes_UL, uint32_t TransfersPerPass_UL, Callback_T Callback,
                                    int OneShot_B);
  uint32_t StopPcieThread(void *pHandle, int CheckRunning_B);
  uint32_t StopAllPcieThread(const std::vector<void *> &Handles);
  // Cuts the runs of these records short (those still in the set): they end
  // with their pass in flight and deliver no result. A caller that began
  // them and failed does so before its stop, which then waits for a pass
  // rather than for runs that may last hours.
  void CutRunsOf(const std::vector<void *> &Handles);
  // Stops and joins every thread this component still runs (board close).
  void StopAllThreads();
  // Cuts every run of this component short (a close of its board begins),
  // those of the records already stopped too:
  // a blocking measurement then answers ZEPERR_INVALIDHANDLE.
  void CancelForClose();
  // Whether this component has a thread that has not been freed yet.
  bool HasThreads();
  // A close or reset of Board called from a callback of the library (a
  // benchmark's, the clock reconstruction's) while the board's benchmarks
  // run would wait for them (its own thread among them):
  // ZEPERR_RESOURCELOCKED with its text; 0 when it may go on.
  // Its line carries the calling operation's name.
  static uint32_t RefuseFromCallback(CBoard &Board_X);

  // Sets the blocking mark for this process when threads run (validation).
  void MarkBlockingIfRunning();

  static uint32_t ValidateBoardUsage(const _ZEP_PCIE_BENCHMARK_SETUP &Setup_X, Allocate_T pAllocate,
                                     Release_T pRelease, _ZEP_PCIE_BENCHMARK_MEASURE *pRxResult_X,
                                     _ZEP_PCIE_BENCHMARK_MEASURE *pTxResult_X, void (*pProgress)(uint32_t));
  static uint32_t CheckPcieSetupParams(const _ZEP_PCIE_BENCHMARK_SETUP &Setup_X);

  static _ZEP_PCIE_BANDWIDTH_MEASURE PcieFrequencyToBandwidthMeasures(const PCIE_TRANSFER_FREQUENCY &Frequency_X,
                                                                      uint32_t Direction_UL, uint32_t Size_UL);
  static _ZEP_PCIE_BENCHMARK_MEASURE PcieFrequencyToBenchmarkMeasures(const PCIE_TRANSFER_FREQUENCY &Frequency_X,
                                                                      uint32_t Direction_UL,
                                                                      uint32_t RequiredRate_UL);
  static _ZEP_PCIE_BENCHMARK_MEASURE SumMeasurements(const std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> &List);
  static _ZEP_PCIE_BANDWIDTH_MEASURE SumMeasurements(const std::vector<_ZEP_PCIE_BANDWIDTH_MEASURE> &List);
  static bool PcieBenchmarkMeasureLessThan(const _ZEP_PCIE_BENCHMARK_MEASURE &A_X,
                                           const _ZEP_PCIE_BENCHMARK_MEASURE &B_X);

private:
  uint32_t StartPcieThread(std::unique_ptr<PCIE_THREAD_INFO> pInfo_X, void **ppHandle);
  uint32_t StartRecord(bool Bandwidth_B, void **ppHandle, uint32_t Size_UL, Allocate_T pAllocate, Release_T pRelease,
                       uint32_t Direction_UL, uint32_t RequiredRate_UL, int Blocking_B, uint32_t Passes_UL,
                       uint32_t TransfersPerPass_UL, Callback_T Callback, int OneShot_B);
  uint32_t StopThread(PCIE_THREAD_INFO *pInfo_X, int CheckRunning_B);
  // Ends every live record's runs with their pass in flight (a close);
  // Cancel_B: a blocking measurement among them answers ZEPERR_INVALIDHANDLE.
  void CutRuns(bool Cancel_B);
  // Lowers the shared count for a record's thread, once.
  void Account(PCIE_THREAD_INFO &Info_X);
  // Accounts for a record whose thread has ended and deletes it.
  void Release(PCIE_THREAD_INFO *pInfo_X);
  // Frees the orphaned records whose threads have ended (Wait_B: waits for
  // the others to end first).
  void Reap(bool Wait_B);
  // Waits for a started one-shot thread and frees it: its run's status.
  uint32_t FinishOneShot(uint32_t StartResult_UL, void *pHandle, const char *pFailure_c, const char *pCaller_c = __builtin_FUNCTION());
  unsigned int PcieThreadProc(void *pArg);
  unsigned int PcieBandwidthThreadProc(void *pArg);
  unsigned int PcieBenchmarkThreadProc(void *pArg);
  static Measure_T ConvertFrequencyToMeasurements(const PCIE_THREAD_INFO &Info_X,
                                                  const std::vector<PCIE_TRANSFER_FREQUENCY> &Frequencies);
  uint32_t RunOnce(PCIE_THREAD_INFO &Info_X, const std::vector<CStandaloneDmaComponent *> &Dmas);
  std::vector<CStandaloneDmaComponent *> DmaComponents() const;
  // Under the lock: clears a blocking mark whose process is gone.
  void DropDeadOwner();
  bool LockShared();
  void UnlockShared();
  // A live record of this component, taken out of the set as it is found:
  // the one caller that gets it stops and deletes it (null for a stale or
  // foreign handle, or one whose stop another thread took first).
  PCIE_THREAD_INFO *ValidateThreadHandle(void *pHandle);

  CBoard &mBoard_X;
  PCIE_BENCHMARKING_SHAREDINFO *mpShared_X = nullptr;
  MutexWrapper_NS::CMutexWrapper<BOARD_MUTEXES_ID> mLock_X;
  std::mutex mRecordsLock;
  // Records a stop may take (a handle the application holds).
  std::set<PCIE_THREAD_INFO *> mRecords;
  // Every record not freed yet, and those stopped from a benchmark thread.
  std::set<PCIE_THREAD_INFO *> mLive;
  std::set<PCIE_THREAD_INFO *> mOrphans;
};

// Gathers the measures of one validation: its own lists, under its own lock.
class CValidatePcieSetupCallback {
public:
  void Init();
  void AddMeasure(const _ZEP_PCIE_BENCHMARK_MEASURE &Measure_X);
  // Removes the outliers of both lists.
  void Filter();
  static void FilterList(std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> &List);
  // Judges a measure against the quartiles of the sorted list it refers to,
  // taken when the functor is made (before anything is removed).
  struct IsOutlier {
    explicit IsOutlier(const std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> &List);
    bool operator()(const _ZEP_PCIE_BENCHMARK_MEASURE &Measure_X) const;
    const std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> &mList;
    int32_t mLow_l = 0;
    int32_t mHigh_l = 0;
  };
  static _ZEP_PCIE_BENCHMARK_MEASURE ProcessGatheredMeasurements(const std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> &List);
  std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> mRxMeasures_vct;
  std::vector<_ZEP_PCIE_BENCHMARK_MEASURE> mTxMeasures_vct;

private:
  std::mutex mLock;
};
