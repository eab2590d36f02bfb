/*
 * Times DMA transfers between a host buffer and the board outside any stream. StartDMA checks its
 * arguments, gets a buffer, takes the board lock if asked and calls RunWithEvent, which creates
 * the completion event that RunPasses uses for its passes. Only the request that closes a pass
 * carries the event and a wait, so a pass is measured as a whole and not transfer by transfer. The
 * event is closed before the lock is given back, and the buffer is freed after that. The frequency
 * helpers turn the measured transfers per second into bytes per second or a percentage.
 */
#include "core/Components/StandaloneDmaComponent.h"
#include "core/Board/Board.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr uint32_t PAGE_BYTES = 4096;
constexpr uint32_t DIRECTION_WORD_RX = 4;
constexpr uint32_t DIRECTION_WORD_TX = 5;
constexpr uint32_t MAX_FAILURES_PER_TRANSFER = 3;

// The monotonic clock does not jump when the wall clock is set, so the difference of two readings
// is a true duration. 2 s and 5 ns give 2000000005.
uint64_t MonotonicNs() {
  timespec Now_X{};
  clock_gettime(CLOCK_MONOTONIC, &Now_X);
  return static_cast<uint64_t>(Now_X.tv_sec) * 1000000000ULL + static_cast<uint64_t>(Now_X.tv_nsec);
}

} // namespace

// The cast gives null when the board's interface is not a CStreamDrvIF. The object still exists
// then, and AllocateDmaBuffer refuses the work.
CStandaloneDmaComponent::CStandaloneDmaComponent(CBoard &Board_X)
    : mBoard_X(Board_X), mpDrvIF(dynamic_cast<CStreamDrvIF *>(Board_X.GetDrvIF(63))) {}

CStandaloneDmaComponent::CStandaloneDmaComponent(CBoard &Board_X, CStreamDrvIF &DrvIF_X)
    : mBoard_X(Board_X), mpDrvIF(&DrvIF_X) {}

uint64_t CStandaloneDmaComponent::FrequencyToBandwidth(uint32_t Frequency_UL, uint32_t Size_UL) {
  // Widened before the multiplication: 100000 transfers of 65536 bytes are 6553600000 bytes per
  // second, which 32 bits cannot hold.
  return static_cast<uint64_t>(Frequency_UL) * Size_UL;
}

uint32_t CStandaloneDmaComponent::FrequencyToChannelPercentage(uint32_t Frequency_UL, uint32_t RequiredRate_UL) {
  // 100.0 makes this a floating-point calculation, so the product cannot wrap; the result is cut,
  // not rounded: 150 of 400 gives 37. RequiredRate_UL must not be 0.
  return static_cast<uint32_t>(Frequency_UL * 100.0 / RequiredRate_UL);
}

// Answers 0 with a buffer, or 3 with *ppBuffer_X null. The descriptor records who owns the memory,
// and DeallocateDmaBuffer relies on that later.
uint32_t CStandaloneDmaComponent::AllocateDmaBuffer(uint32_t Size_UL, const AllocateCallback &Allocate_X,
                                                    IDMABuffer **ppBuffer_X,
                                                    STANDALONE_DMA_BUFFER_DESCRIPTOR *pDescriptor_X) {
  ZEP_OPERATION;
  *ppBuffer_X = nullptr;
  if (!mpDrvIF) {
    ZEP_ERROR("Unable to allocate memory");
    return 3;
  }
  if (Allocate_X) {
    *pDescriptor_X = Allocate_X(Size_UL);
    *ppBuffer_X = mpDrvIF->CreateDMABuffer(Size_UL, IDMABuffer::TYPE_USER_SPACE, pDescriptor_X->pBuffer,
                                           pDescriptor_X->Rdma_i);
    // A descriptor without memory gets the driver's own: it is ours to free,
    // not the application's to release.
    if (!pDescriptor_X->pBuffer && *ppBuffer_X) {
      pDescriptor_X->pBuffer = (*ppBuffer_X)->GetBuffer();
      pDescriptor_X->Owned_B = true;
    }
  } else {
    // No callback: a null address is passed, so the memory comes from the driver interface, and
    // its feature check selects the buffer type.
    IDMABuffer::TYPE Type_E =
        mpDrvIF->StreamFeatures_Check(1) ? IDMABuffer::TYPE_USER_SPACE : IDMABuffer::TYPE_COMMON_BUFFER;
    *ppBuffer_X = mpDrvIF->CreateDMABuffer(Size_UL, Type_E, nullptr, 0);
    pDescriptor_X->Size_UL = Size_UL;
    pDescriptor_X->pBuffer = *ppBuffer_X ? (*ppBuffer_X)->GetBuffer() : nullptr;
    pDescriptor_X->Rdma_i = 0;
    pDescriptor_X->Owned_B = *ppBuffer_X != nullptr;
  }
  if (!*ppBuffer_X) {
    ZEP_ERROR("Unable to allocate memory");
    return 3;
  }
  return 0;
}

// The driver's buffer object goes first and the application's memory after it, so the memory is
// not released while the driver object still refers to it.
void CStandaloneDmaComponent::DeallocateDmaBuffer(IDMABuffer *pBuffer_X,
                                                  const STANDALONE_DMA_BUFFER_DESCRIPTOR &Descriptor_X,
                                                  uint32_t Size_UL, const ReleaseCallback &Release_X) {
  // Memory the allocation callback returned stays the application's: only
  // its release callback may free it, and it never sees our own buffers.
  if (pBuffer_X && mpDrvIF)
    mpDrvIF->DestroyDMABuffer(pBuffer_X, Descriptor_X.Owned_B ? 1 : 0);
  if (Release_X && !Descriptor_X.Owned_B)
    Release_X(Descriptor_X, Size_UL);
}

// Requests are queued back to back; the closing one waits up to COMPLETION_WAIT_MS for the event.
// The caller must have created the event and must close it afterwards.
uint32_t CStandaloneDmaComponent::RunPasses(IDMABuffer *pBuffer_X, uint32_t Size_UL, uint32_t DirectionWord_UL,
                                            void *pEvent, uint32_t ByteArgument_UL, uint32_t Passes_UL,
                                            uint32_t TransfersPerPass_UL, PCIE_TRANSFER_FREQUENCY *pFrequency_X,
                                            const std::atomic<uint32_t> *pKeepGoing) {
  ZEP_HELPER;
  DRVEVENT *pEvent_X = static_cast<DRVEVENT *>(pEvent);
  for (uint32_t Pass_UL = 0; Pass_UL < Passes_UL; ++Pass_UL) {
    // The completion event of the previous pass is still set: without the
    // reset the last wait of this pass would return at once.
    mpDrvIF->ResetDrvEvent(pEvent_X);
    uint64_t Start_ULL = MonotonicNs();
    uint32_t Transferred_UL = 0, Failures_UL = 0;
    // The header does not advance i: a refused request is tried again at the same index.
    for (uint32_t i = 0; i < TransfersPerPass_UL;) {
      // Transfers of the pass queued before a cut may still be running when
      // the caller frees the buffer: the next transfer closes the pass early,
      // with the event and its wait, and only then is the run cut short.
      bool Cut_B = pKeepGoing && pKeepGoing->load() == 0;
      // Nothing of this pass is queued yet, so there is nothing to wait for.
      if (Cut_B && Transferred_UL == 0)
        return CUT_SHORT;
      // With 128 transfers and a cut seen at i = 5, request 5 takes the event and the wait in
      // place of request 127.
      bool Last_B = Cut_B || i + 1 == TransfersPerPass_UL;
      uint32_t Status_UL = mpDrvIF->AddDMARequest(pBuffer_X, 0, Size_UL, DirectionWord_UL,
                                                  Last_B ? pEvent_X : nullptr, Last_B ? static_cast<uint32_t>(COMPLETION_WAIT_MS) : 0u,
                                                  ByteArgument_UL, 0, nullptr, 0);
      if (Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
        // A pass that was cut is not entered in the statistics, since it has fewer transfers than
        // a full one.
        if (Cut_B)
          return CUT_SHORT;
        ++Transferred_UL;
        ++i;
        continue;
      }
      ZEP_ERROR("Cannot program DMA transfer (%08xh)", Status_UL);
      if (++Failures_UL >= MAX_FAILURES_PER_TRANSFER) {
        if (Cut_B)
          return CUT_SHORT;
        Failures_UL = 0;
        // The index is given up without raising Transferred_UL, so the frequency counts accepted
        // requests only.
        ++i;
      }
    }
    // At least 1 ns, so the division below never has a zero divisor.
    uint64_t Elapsed_ULL = std::max<uint64_t>(MonotonicNs() - Start_ULL, 1);
    if (pFrequency_X) {
      // 128 transfers in 2000000 ns give 64000 per second.
      uint32_t Frequency_UL = static_cast<uint32_t>(Transferred_UL * (1e9 / static_cast<double>(Elapsed_ULL)));
      pFrequency_X->Min_UL = std::min(pFrequency_X->Min_UL, Frequency_UL);
      pFrequency_X->Max_UL = std::max(pFrequency_X->Max_UL, Frequency_UL);
      pFrequency_X->Total_ULL += Frequency_UL;
      ++pFrequency_X->Count_UL;
    }
  }
  // Reached only when no pass was cut; after a cut the mean keeps the 0 that RunWithEvent set.
  if (pFrequency_X && pFrequency_X->Count_UL)
    pFrequency_X->Mean_UL = static_cast<uint32_t>(pFrequency_X->Total_ULL / pFrequency_X->Count_UL);
  return ZEPERR_NOERROR;
}

uint32_t CStandaloneDmaComponent::RunWithEvent(IDMABuffer *pBuffer_X, uint32_t Size_UL, uint32_t Direction_UL,
                                               uint32_t ByteArgument_UL, uint32_t Passes_UL,
                                               uint32_t TransfersPerPass_UL, PCIE_TRANSFER_FREQUENCY *pFrequency_X,
                                               const std::atomic<uint32_t> *pKeepGoing) {
  ZEP_HELPER;
  DRVEVENT Event_X;
  // A missing driver interface is turned into a failed status, so both cases share one error path.
  uint32_t Status_UL = mpDrvIF ? mpDrvIF->CreateDrvEvent(&Event_X, 0, 0, 1, nullptr)
                               : static_cast<uint32_t>(SkelDrvProtocol_NS::DRV_STS_FAILED);
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot create notification event (%08xh)", Status_UL);
    return 3;
  }
  uint32_t DirectionWord_UL =
      Direction_UL == ZEP_UNIDIRECTIONAL_BENCHMARK_TX || Direction_UL == ZEP_FULLDUPLEX_BENCHMARK_TX
          ? DIRECTION_WORD_TX
          : DIRECTION_WORD_RX;
  // The minimum starts at the largest value so that the first pass replaces it; the rest start at
  // 0.
  if (pFrequency_X)
    *pFrequency_X = {0xFFFFFFFF, 0, 0, 0, 0};
  uint32_t Result_UL = RunPasses(pBuffer_X, Size_UL, DirectionWord_UL, &Event_X, ByteArgument_UL, Passes_UL,
                                 TransfersPerPass_UL, pFrequency_X, pKeepGoing);
  // Closed whatever RunPasses answered, CUT_SHORT included. A failing close replaces that answer.
  Status_UL = mpDrvIF->CloseDrvEvent(&Event_X, 1);
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS)
    Result_UL = CBoard::DrvSts2ZEPErr(Status_UL);
  return Result_UL;
}

uint32_t CStandaloneDmaComponent::StartDMA(uint32_t Size_UL, const AllocateCallback &Allocate_X,
                                           const ReleaseCallback &Release_X, uint32_t Direction_UL,
                                           int LockBoard_i, uint32_t ByteArgument_UL, uint32_t Passes_UL,
                                           uint32_t TransfersPerPass_UL, PCIE_TRANSFER_FREQUENCY *pFrequency_X,
                                           const std::atomic<uint32_t> *pKeepGoing) {
  ZEP_OPERATION;
  if (TransfersPerPass_UL > MAX_TRANSFERS_PER_PASS) {
    ZEP_ERROR("Number of loop per passes must be smaller than or equal to 128!");
    return ZEPERR_BADARG;
  }
  // No passes is a success without any allocation or lock; the frequencies read 0.
  if (Passes_UL == 0) {
    if (pFrequency_X)
      pFrequency_X->Min_UL = pFrequency_X->Max_UL = pFrequency_X->Mean_UL = 0;
    return ZEPERR_NOERROR;
  }
  // Whole pages: 1 byte becomes 4096, 5000 bytes become 8192, and 4096 stays as it is.
  uint32_t Rounded_UL = (Size_UL + PAGE_BYTES - 1) / PAGE_BYTES * PAGE_BYTES;
  // The application's allocation and release run outside the board lock: a
  // callback that calls back into the library (a stream of the board, a close
  // of another of its handles) takes that lock itself.
  IDMABuffer *pBuffer_X = nullptr;
  STANDALONE_DMA_BUFFER_DESCRIPTOR Descriptor_X;
  if (AllocateDmaBuffer(Rounded_UL, Allocate_X, &pBuffer_X, &Descriptor_X) != 0) {
    ZEP_ERROR("Unable to allocate memory");
    return 3;
  }
  uint32_t Result_UL = LockBoard_i ? mBoard_X.LockBoard() : static_cast<uint32_t>(ZEPERR_NOERROR);
  if (Result_UL == ZEPERR_NOERROR) {
    // Tested under the lock, which is then held until the transfers end. Without LockBoard_i
    // neither the lock nor this test applies.
    if (LockBoard_i && mBoard_X.HasStartedStream()) {
      ZEP_ERROR("Cannot test DMA, some stream is still running");
      Result_UL = ZEPERR_CHANNELUSED;
    } else {
      Result_UL = RunWithEvent(pBuffer_X, Rounded_UL, Direction_UL, ByteArgument_UL, Passes_UL, TransfersPerPass_UL,
                               pFrequency_X, pKeepGoing);
    }
    if (LockBoard_i)
      mBoard_X.UnlockBoard();
  }
  // Also reached when the lock failed or a stream was running, since the buffer exists by then.
  DeallocateDmaBuffer(pBuffer_X, Descriptor_X, Rounded_UL, Release_X);
  return Result_UL;
}
