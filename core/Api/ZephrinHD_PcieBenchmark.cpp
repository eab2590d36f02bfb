// Exported PCIe benchmark calls.

#include "core/Api/ApiFrame.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"
#include "core/Components/PcieBenchmarkingComponent.h"

namespace {

// The board's benchmarking component, or null with the handle's message.
CPcieBenchmarkingComponent *Benchmarking(void *BrdHandle, uint32_t *pResult_UL) {
  CBoard *pBoard = CBoard::ValidateHandle(BrdHandle);
  if (!pBoard) {
    ZEP_ERROR("Invalid received board handle");
    *pResult_UL = ZEPERR_INVALIDHANDLE;
    return nullptr;
  }
  CPcieBenchmarkingComponent *pComponent = pBoard->GetComponent<CPcieBenchmarkingComponent>(0);
  // A board without this component gives ZEPERR_NOTFOUND and no message, unlike a bad handle. The
  // result is written only on failure, which is why the callers test the returned pointer and have
  // no else branch: the reason is already in their result.
  if (!pComponent)
    *pResult_UL = ZEPERR_NOTFOUND;
  return pComponent;
}

// Gives a callback the form in which the frames list it beside the other arguments. The converted
// value is used for nothing else; the calls themselves go through the typed pointer, so it is
// never converted back.
template <class F> void *AsPointer(F pFunction) { return reinterpret_cast<void *>(pFunction); }

// The component's result handed to the application's function when it holds
// the function's kind of measure; empty without a function.
template <class Measure, class F> CPcieBenchmarkingComponent::Callback_T SinkOf(F pCallback) {
  // Tested here because the lambda below calls pCallback without asking.
  if (!pCallback)
    return {};
  // The function pointer is captured by value because the sink outlives this function. If the
  // variant holds the other kind of measure, get_if gives null and the result is dropped without a
  // call.
  return [pCallback](const CPcieBenchmarkingComponent::Measure_T &Measure_X) {
    if (const auto *pMeasure_X = std::get_if<Measure>(&Measure_X))
      pCallback(*pMeasure_X);
  };
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_PCIeBenchmarkEx(void *BrdHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction, uint32_t BufferSize_UL,
                             uint32_t ReferenceFrequency_UL, uint32_t NbPasses_UL, uint32_t NbLoopsPerPass_UL,
                             ZEP_PCIE_ALLOCATE_CALLBACK pAllocate, ZEP_PCIE_RELEASE_CALLBACK pRelease,
                             ZEP_PCIE_BENCHMARK_MEASURE *pMeasure_X) {
  // The frame and the component both get the direction as a plain number, while the exported
  // signature keeps the enum.
  const uint32_t Direction_E = static_cast<uint32_t>(Direction);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  void *pAllocate_v = AsPointer(pAllocate), *pRelease_v = AsPointer(pRelease);
  ZEP_API_FRAME_BEGIN(ZEP_PCIeBenchmarkEx, Result_UL,
                      (BrdHandle, Direction_E, BufferSize_UL, ReferenceFrequency_UL, NbPasses_UL, NbLoopsPerPass_UL,
                       pAllocate_v, pRelease_v, pMeasure_X),
                      ())
  if (!pMeasure_X) {
    // The checks run in the order record, frequency, board, and the first that fails decides the
    // code: a null record with a frequency of 0 returns ZEPERR_INVALIDPOINTER, and the board is
    // not looked up.
    ZEP_ERROR("Invalid output pointer for measurement!");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (ReferenceFrequency_UL == 0) {
    ZEP_ERROR("The reference frequency must not be 0!");
    Result_UL = ZEPERR_BADARG;
  } else if (CPcieBenchmarkingComponent *pComponent = Benchmarking(BrdHandle, &Result_UL)) {
    // The two allocation callbacks go on as given, null included; ZEP_PCIeBenchmark depends on
    // this, as it passes null for both.
    Result_UL = pComponent->PcieBenchmark(Direction_E, BufferSize_UL, ReferenceFrequency_UL, NbPasses_UL,
                                          NbLoopsPerPass_UL, pAllocate, pRelease, pMeasure_X);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// ZEP_PCIeBenchmarkEx without allocation callbacks. The checks and their messages come from there,
// inside a second frame opened within this one, so a new check belongs in that call and not here.
uint32_t ZEP_PCIeBenchmark(void *BrdHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction, uint32_t BufferSize_UL,
                           uint32_t ReferenceFrequency_UL, uint32_t NbPasses_UL, uint32_t NbLoopsPerPass_UL,
                           ZEP_PCIE_BENCHMARK_MEASURE *pMeasure_X) {
  const uint32_t Direction_E = static_cast<uint32_t>(Direction);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The exit record shows the measure (direction, average, maximum,
  // minimum), -1 each without a record.
  int64_t Direction_ll = -1, Avg_ll = -1, Max_ll = -1, Min_ll = -1;
  // The frame takes its outputs as pointers, which must exist before the body runs; the values
  // behind them are filled in after the measurement. Being signed and 64 bits wide, they leave -1
  // free as a marker beside unsigned 32-bit numbers.
  int64_t *pDirection_ll = &Direction_ll, *pAvg_ll = &Avg_ll, *pMax_ll = &Max_ll, *pMin_ll = &Min_ll;
  ZEP_API_FRAME_BEGIN(ZEP_PCIeBenchmark, Result_UL,
                      (BrdHandle, Direction_E, BufferSize_UL, ReferenceFrequency_UL, NbPasses_UL, NbLoopsPerPass_UL,
                       pMeasure_X),
                      (pDirection_ll, pAvg_ll, pMax_ll, pMin_ll))
  Result_UL = ZEP_PCIeBenchmarkEx(BrdHandle, Direction, BufferSize_UL, ReferenceFrequency_UL, NbPasses_UL,
                                  NbLoopsPerPass_UL, nullptr, nullptr, pMeasure_X);
  // Has to come before the frame's end, where the outputs are shown. A measure with an average of
  // 80, a maximum of 95 and a minimum of 60 appears there as its direction, then 80, 95 and 60.
  if (pMeasure_X) {
    Direction_ll = pMeasure_X->Direction_E;
    Avg_ll = pMeasure_X->AvgPercentage_UL;
    Max_ll = pMeasure_X->MaxPercentage_UL;
    Min_ll = pMeasure_X->MinPercentage_UL;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Unused_UL appears in the frame's record but does not reach PcieBandwidth. There is no reference
// frequency to check either, so only the record's pointer is tested before the board.
uint32_t ZEP_PCIeBandwidthMeasure(void *BrdHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction, uint32_t BufferSize_UL, uint32_t Unused_UL,
                                  uint32_t NbPasses_UL, uint32_t NbLoopsPerPass_UL,
                                  ZEP_PCIE_ALLOCATE_CALLBACK pAllocate, ZEP_PCIE_RELEASE_CALLBACK pRelease,
                                  ZEP_PCIE_BANDWIDTH_MEASURE *pMeasure_X) {
  const uint32_t Direction_E = static_cast<uint32_t>(Direction);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  void *pAllocate_v = AsPointer(pAllocate), *pRelease_v = AsPointer(pRelease);
  ZEP_API_FRAME_BEGIN(ZEP_PCIeBandwidthMeasure, Result_UL,
                      (BrdHandle, Direction_E, BufferSize_UL, Unused_UL, NbPasses_UL, NbLoopsPerPass_UL, pAllocate_v,
                       pRelease_v, pMeasure_X),
                      ())
  if (!pMeasure_X) {
    ZEP_ERROR("Invalid output pointer for measurement!");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (CPcieBenchmarkingComponent *pComponent = Benchmarking(BrdHandle, &Result_UL)) {
    Result_UL = pComponent->PcieBandwidth(Direction_E, BufferSize_UL, NbPasses_UL, NbLoopsPerPass_UL, pAllocate,
                                          pRelease, pMeasure_X);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Has the board's component start a measuring thread. The program must keep the thread handle
// together with the board handle, as ZEP_StopContinuousPCIeBenchmark asks for both. A null
// pCallback is accepted: the sink is then empty and the results go to no function.
uint32_t ZEP_StartContinuousPCIeBenchmarkEx(void *BrdHandle, void **pThreadHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction,
                                            uint32_t BufferSize_UL, uint32_t ReferenceFrequency_UL,
                                            uint32_t NbPasses_UL, uint32_t NbLoopsPerPass_UL,
                                            ZEP_PCIE_ALLOCATE_CALLBACK pAllocate, ZEP_PCIE_RELEASE_CALLBACK pRelease,
                                            ZEP_PCIE_BENCHMARK_CALLBACK pCallback) {
  const uint32_t Direction_E = static_cast<uint32_t>(Direction);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  void *pAllocate_v = AsPointer(pAllocate), *pRelease_v = AsPointer(pRelease), *pCallback_v = AsPointer(pCallback);
  ZEP_API_FRAME_BEGIN(ZEP_StartContinuousPCIeBenchmarkEx, Result_UL,
                      (BrdHandle, pThreadHandle, Direction_E, BufferSize_UL, ReferenceFrequency_UL, NbPasses_UL,
                       NbLoopsPerPass_UL, pAllocate_v, pRelease_v, pCallback_v),
                      ())
  if (CPcieBenchmarkingComponent *pComponent = Benchmarking(BrdHandle, &Result_UL)) {
    // The fixed 1 stands just before the number of passes, where the bandwidth call below puts its
    // Blocking_B; this call offers the program no such choice. The sink is made for benchmark
    // measures, so pCallback receives that kind alone.
    Result_UL = pComponent->StartPcieBenchmarkThread(pThreadHandle, BufferSize_UL, pAllocate, pRelease, Direction_E,
                                                     ReferenceFrequency_UL, 1, NbPasses_UL, NbLoopsPerPass_UL,
                                                     SinkOf<_ZEP_PCIE_BENCHMARK_MEASURE>(pCallback), 0);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Adds nothing but null allocation callbacks and its own frame. The board is looked up in the Ex
// call, so a bad handle is reported from there and its code comes back unchanged.
uint32_t ZEP_StartContinuousPCIeBenchmark(void *BrdHandle, void **pThreadHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction,
                                          uint32_t BufferSize_UL, uint32_t ReferenceFrequency_UL, uint32_t NbPasses_UL,
                                          uint32_t NbLoopsPerPass_UL, ZEP_PCIE_BENCHMARK_CALLBACK pCallback) {
  const uint32_t Direction_E = static_cast<uint32_t>(Direction);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  void *pCallback_v = AsPointer(pCallback);
  ZEP_API_FRAME_BEGIN(ZEP_StartContinuousPCIeBenchmark, Result_UL,
                      (BrdHandle, pThreadHandle, Direction_E, BufferSize_UL, ReferenceFrequency_UL, NbPasses_UL,
                       NbLoopsPerPass_UL, pCallback_v),
                      ())
  Result_UL = ZEP_StartContinuousPCIeBenchmarkEx(BrdHandle, pThreadHandle, Direction, BufferSize_UL,
                                                 ReferenceFrequency_UL, NbPasses_UL, NbLoopsPerPass_UL, nullptr,
                                                 nullptr, pCallback);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Bandwidth counterpart of ZEP_StartContinuousPCIeBenchmarkEx: the caller chooses Blocking_B and
// gives no reference frequency. The thread it starts is ended by the same stop call.
uint32_t ZEP_StartContinuousPCIeBandwidthMeasure(void *BrdHandle, void **pThreadHandle, ZEP_PCIEBENCHMARK_DIRECTION Direction,
                                                 uint32_t BufferSize_UL, uint32_t Blocking_B, uint32_t NbPasses_UL,
                                                 uint32_t NbLoopsPerPass_UL, ZEP_PCIE_ALLOCATE_CALLBACK pAllocate,
                                                 ZEP_PCIE_RELEASE_CALLBACK pRelease,
                                                 ZEP_PCIE_BANDWIDTH_CALLBACK pCallback) {
  const uint32_t Direction_E = static_cast<uint32_t>(Direction);
  uint32_t Result_UL = ZEPERR_FATALERROR;
  void *pAllocate_v = AsPointer(pAllocate), *pRelease_v = AsPointer(pRelease), *pCallback_v = AsPointer(pCallback);
  ZEP_API_FRAME_BEGIN(ZEP_StartContinuousPCIeBandwidthMeasure, Result_UL,
                      (BrdHandle, pThreadHandle, Direction_E, BufferSize_UL, Blocking_B, NbPasses_UL,
                       NbLoopsPerPass_UL, pAllocate_v, pRelease_v, pCallback_v),
                      ())
  if (CPcieBenchmarkingComponent *pComponent = Benchmarking(BrdHandle, &Result_UL)) {
    // Blocking_B goes on as a number and is not reduced to 0 or 1, so a 2 from the caller arrives
    // as 2.
    Result_UL = pComponent->StartPcieBandwidthThread(pThreadHandle, BufferSize_UL, pAllocate, pRelease, Direction_E,
                                                     static_cast<int>(Blocking_B), NbPasses_UL, NbLoopsPerPass_UL,
                                                     SinkOf<_ZEP_PCIE_BANDWIDTH_MEASURE>(pCallback), 0);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Ends threads of both kinds, benchmark and bandwidth. The board is looked up first, because its
// component does the stopping; with a bad board handle the call ends before ThreadHandle is used.
uint32_t ZEP_StopContinuousPCIeBenchmark(void *BrdHandle, void *ThreadHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_StopContinuousPCIeBenchmark, Result_UL, (BrdHandle, ThreadHandle), ())
  if (CPcieBenchmarkingComponent *pComponent = Benchmarking(BrdHandle, &Result_UL))
    Result_UL = pComponent->StopPcieThread(ThreadHandle, 1);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Takes no board handle, as the boards come with the setup record, so it calls a static method and
// does not use Benchmarking. The record is passed by value, but that copies only the pointer to
// the board setups: the setups themselves must stay valid until the call returns. Its pointers and
// counts are not checked here but go on to ValidateBoardUsage as given.
uint32_t ZEP_ValidateBoardUsageEx(ZEP_PCIE_BENCHMARK_SETUP Setup_X, ZEP_PCIE_ALLOCATE_CALLBACK pAllocate,
                                  ZEP_PCIE_RELEASE_CALLBACK pRelease, ZEP_PCIE_BENCHMARK_MEASURE *pRxMeasure_X,
                                  ZEP_PCIE_BENCHMARK_MEASURE *pTxMeasure_X, ZEP_PCIE_PROGRESS_CALLBACK pProgress) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The frame lists single values, so the record is shown member by member, with its pointer as a
  // plain address.
  void *pBoards_v = Setup_X.pBoardSetups_X;
  void *pAllocate_v = AsPointer(pAllocate), *pRelease_v = AsPointer(pRelease), *pProgress_v = AsPointer(pProgress);
  ZEP_API_FRAME_BEGIN(ZEP_ValidateBoardUsageEx, Result_UL,
                      (pBoards_v, Setup_X.NbBoardSetups_UL, Setup_X.Duration_UL, Setup_X.NbPasses_UL,
                       Setup_X.NbLoopsPerPass_UL, pAllocate_v, pRelease_v, pRxMeasure_X, pTxMeasure_X, pProgress_v),
                      ())
  Result_UL = CPcieBenchmarkingComponent::ValidateBoardUsage(Setup_X, pAllocate, pRelease, pRxMeasure_X,
                                                             pTxMeasure_X, pProgress);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Forwards the same record, outputs and progress function with null for both allocation callbacks.
// Its frame encloses that of the Ex call, so one use of this call passes through two frames.
uint32_t ZEP_ValidateBoardUsage(ZEP_PCIE_BENCHMARK_SETUP Setup_X, ZEP_PCIE_BENCHMARK_MEASURE *pRxMeasure_X,
                                ZEP_PCIE_BENCHMARK_MEASURE *pTxMeasure_X, ZEP_PCIE_PROGRESS_CALLBACK pProgress) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  void *pBoards_v = Setup_X.pBoardSetups_X;
  void *pProgress_v = AsPointer(pProgress);
  ZEP_API_FRAME_BEGIN(ZEP_ValidateBoardUsage, Result_UL,
                      (pBoards_v, Setup_X.NbBoardSetups_UL, Setup_X.Duration_UL, Setup_X.NbPasses_UL,
                       Setup_X.NbLoopsPerPass_UL, pRxMeasure_X, pTxMeasure_X, pProgress_v),
                      ())
  Result_UL = ZEP_ValidateBoardUsageEx(Setup_X, nullptr, nullptr, pRxMeasure_X, pTxMeasure_X, pProgress);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The direction arrives as a plain number and becomes the enum only to fit the exported signature,
// which turns it back into a number at once. Null stands in for the allocation callbacks, which
// this call does not offer.
uint32_t ZEPI_PCIeBandwidthMeasure(void *BrdHandle, uint32_t Direction_E, uint32_t BufferSize_UL, uint32_t Unused_UL,
                                   uint32_t NbPasses_UL, uint32_t NbLoopsPerPass_UL,
                                   ZEP_PCIE_BANDWIDTH_MEASURE *pMeasure_X) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return ZEP_PCIeBandwidthMeasure(BrdHandle, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(Direction_E), BufferSize_UL, Unused_UL, NbPasses_UL, NbLoopsPerPass_UL,
                                  nullptr, nullptr, pMeasure_X);
}

// Hands pThreadHandle and pCallback on untouched, so the thread handle and the results reach the
// caller just as they do from the exported call.
uint32_t ZEPI_StartContinuousPCIeBandwidthMeasure(void *BrdHandle, void **pThreadHandle, uint32_t Direction_E,
                                                  uint32_t BufferSize_UL, uint32_t Blocking_B, uint32_t NbPasses_UL,
                                                  uint32_t NbLoopsPerPass_UL, ZEP_PCIE_BANDWIDTH_CALLBACK pCallback) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return ZEP_StartContinuousPCIeBandwidthMeasure(BrdHandle, pThreadHandle,
                                                 static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(Direction_E), BufferSize_UL,
                                                 Blocking_B,
                                                 NbPasses_UL, NbLoopsPerPass_UL, nullptr, nullptr, pCallback);
}

// Can forward to the benchmark's stop call because the component is given only the thread's
// handle, with nothing to say which kind of measure it runs.
uint32_t ZEPI_StopContinuousPCIeBandwidthMeasure(void *BrdHandle, void *ThreadHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  return ZEP_StopContinuousPCIeBenchmark(BrdHandle, ThreadHandle);
}

ZEP_EXTERN_C_END
