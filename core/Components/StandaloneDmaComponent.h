#pragma once
// DMA transfers between a host buffer and board memory outside any stream,
// timed: the PCIe benchmarks and the maintenance DMA calls use it. A board
// has one per driver interface.

#include "core/Components/IComponent.h"

#include "ZephrinHD.h"

#include <atomic>
#include <cstdint>
#include <functional>

class CBoard;
class CStreamDrvIF;
class IDMABuffer;

// The timing of one StartDMA: transfers per second over one pass.
struct PCIE_TRANSFER_FREQUENCY {
  uint32_t Min_UL;
  uint32_t Max_UL;
  uint32_t Mean_UL;
  uint64_t Total_ULL;
  uint32_t Count_UL;
};

// A host buffer an application lends to the transfers.
struct STANDALONE_DMA_BUFFER_DESCRIPTOR {
  void *pBuffer = nullptr;
  uint32_t Size_UL = 0;
  int Rdma_i = 0;
  // The component allocated the memory (no allocation callback): it frees it.
  bool Owned_B = false;
};

class CStandaloneDmaComponent : public IComponent {
public:
  using AllocateCallback = std::function<STANDALONE_DMA_BUFFER_DESCRIPTOR(uint32_t)>;
  using ReleaseCallback = std::function<void(const STANDALONE_DMA_BUFFER_DESCRIPTOR &, uint32_t)>;
  enum : uint32_t { MAX_TRANSFERS_PER_PASS = 128, COMPLETION_WAIT_MS = 5000 };

  // Through the board's own driver interface.
  explicit CStandaloneDmaComponent(CBoard &Board_X);
  CStandaloneDmaComponent(CBoard &Board_X, CStreamDrvIF &DrvIF_X);

  // Passes of TransfersPerPass transfers of Size_UL bytes (rounded up to
  // 4 KB); Direction_UL is a _ZEP_PCIEBENCHMARK_DIRECTION. LockBoard_i:
  // the board lock is held and running streams refuse the test (17); the
  // allocation and release callbacks run outside it.
  // pKeepGoing, when given, is read before each transfer is programmed:
  // once it is 0 the test ends when those programmed have (the pass in
  // flight, closed by one more transfer that carries the wait) and answers
  // CUT_SHORT (its board closed, or a benchmark stopped from a callback).
  enum : uint32_t { CUT_SHORT = ZEPERR_OPERATIONFAILED };
  uint32_t StartDMA(uint32_t Size_UL, const AllocateCallback &Allocate_X, const ReleaseCallback &Release_X,
                    uint32_t Direction_UL, int LockBoard_i, uint32_t ByteArgument_UL, uint32_t Passes_UL,
                    uint32_t TransfersPerPass_UL, PCIE_TRANSFER_FREQUENCY *pFrequency_X,
                    const std::atomic<uint32_t> *pKeepGoing = nullptr);
  uint32_t AllocateDmaBuffer(uint32_t Size_UL, const AllocateCallback &Allocate_X, IDMABuffer **ppBuffer_X,
                             STANDALONE_DMA_BUFFER_DESCRIPTOR *pDescriptor_X);
  void DeallocateDmaBuffer(IDMABuffer *pBuffer_X, const STANDALONE_DMA_BUFFER_DESCRIPTOR &Descriptor_X,
                           uint32_t Size_UL, const ReleaseCallback &Release_X);
  static uint64_t FrequencyToBandwidth(uint32_t Frequency_UL, uint32_t Size_UL);
  static uint32_t FrequencyToChannelPercentage(uint32_t Frequency_UL, uint32_t RequiredRate_UL);

  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}

private:
  // The passes between a completion event's creation and its close.
  uint32_t RunWithEvent(IDMABuffer *pBuffer_X, uint32_t Size_UL, uint32_t Direction_UL, uint32_t ByteArgument_UL,
                        uint32_t Passes_UL, uint32_t TransfersPerPass_UL, PCIE_TRANSFER_FREQUENCY *pFrequency_X,
                        const std::atomic<uint32_t> *pKeepGoing);
  uint32_t RunPasses(IDMABuffer *pBuffer_X, uint32_t Size_UL, uint32_t DirectionWord_UL, void *pEvent,
                     uint32_t ByteArgument_UL, uint32_t Passes_UL, uint32_t TransfersPerPass_UL,
                     PCIE_TRANSFER_FREQUENCY *pFrequency_X, const std::atomic<uint32_t> *pKeepGoing);

  CBoard &mBoard_X;
  CStreamDrvIF *mpDrvIF;
};
