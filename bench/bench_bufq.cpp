// Cost of a buffer-set round trip through a buffer queue of the driver
// client and the linked simulated driver: a transmit push and pop, and a
// whole looped-back frame (transmit push, one virtual frame, receive pop and
// push back, transmit pop), by frame size.
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/control/SimControl.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace SkelDrvProtocol_NS;

namespace {

// Sets up a receive and a transmit queue on one simulated board whose output is looped back, and
// times the traffic through them by frame size. Each queue gets one page-aligned user buffer:
// entry 0 of the arrays is for receive, entry 1 for transmit. The constructor opens both queues,
// so a benchmark only pushes and pops handles. In both loops the virtual clock must move one frame
// per iteration, and that move is part of the measured time.
struct CBenchQueues {
  explicit CBenchQueues(uint32_t Bytes_UL) : mBytes_UL(Bytes_UL) {
    for (int Index_i = 0; Index_i < 2; Index_i++) {
      // aligned_alloc wants a size that is a multiple of the alignment; 4096 and 1 << 20 (256
      // pages) both are.
      mpMemory_UB[Index_i] = static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_UL));
      std::memset(mpMemory_UB[Index_i], Index_i, Bytes_UL);
      mpBuffer_X[Index_i] = DrvIF_X.CreateUSBuffer(Bytes_UL, mpMemory_UB[Index_i], 0);
    }
    BUFFERQUEUE_PARAM Param_X;
    std::memset(&Param_X, 0, sizeof(Param_X));
    Param_X.pBufferSize_UL[0] = Bytes_UL;
    Param_X.RxChannel_UL = 0;
    pRx_X->Open(&Param_X);
    // The same block is reused, so the transmit queue keeps the buffer size set above and changes
    // just direction and channel.
    Param_X.Direction_UL = BUFQ_DIRECTION_TX;
    Param_X.RxChannel_UL = BUFQ_NONE;
    pTx_X->Open(&Param_X);
    std::memset(&Info_X, 0, sizeof(Info_X));
    Info_X.pBufferSize_UL[0] = Bytes_UL;
  }
  ~CBenchQueues() {
    // The queues go first, then each buffer object, and its memory last, so nothing is released
    // while something built on it still exists.
    pRx_X.reset();
    pTx_X.reset();
    for (int Index_i = 0; Index_i < 2; Index_i++) {
      DrvIF_X.DestroyUSBuffer(mpBuffer_X[Index_i]);
      std::free(mpMemory_UB[Index_i]);
    }
  }
  uint32_t RxHandle() const { return mpBuffer_X[0]->GetDMABufID(); }
  uint32_t TxHandle() const { return mpBuffer_X[1]->GetDMABufID(); }

  // Members are built in declaration order: the simulated board must exist before the interface
  // opens it, and the interface before it creates the queues.
  SimControl_NS::CSimNamespace Namespace_X{"bench_bufq", "quarlf:loopback=1"};
  CStreamDrvIF DrvIF_X{0, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"), 0x07FF0000};
  std::unique_ptr<IBufferQueue> pRx_X = DrvIF_X.CreateBufferQueue();
  std::unique_ptr<IBufferQueue> pTx_X = DrvIF_X.CreateBufferQueue();
  _BUFFER_INFO Info_X;
  uint32_t mBytes_UL;
  uint8_t *mpMemory_UB[2];
  CDMABuf_USBuf *mpBuffer_X[2];
};

void BM_TxPushPop(benchmark::State &State) {
  CBenchQueues Queues_X(static_cast<uint32_t>(State.range(0)));
  uint32_t Handle_UL = 0, Index_UL = 0;
  for (auto _ : State) {
    Queues_X.pTx_X->BufferTxPush(Queues_X.TxHandle(), &Queues_X.Info_X);
    benchmark::DoNotOptimize(Queues_X.pTx_X->BufferTxPop(&Handle_UL, &Index_UL, 0));
    // Play the frame so that its on-board room comes free.
    SimControl_NS::AdvanceClockFrames(1);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}
BENCHMARK(BM_TxPushPop)->Arg(4096)->Arg(1 << 20);

void BM_LoopbackFrame(benchmark::State &State) {
  CBenchQueues Queues_X(static_cast<uint32_t>(State.range(0)));
  uint32_t Handle_UL = 0, Index_UL = 0;
  _BUFFER_INFO Out_X;
  // Queues the sole receive buffer before the loop, so that the first looped-back frame has
  // somewhere to land.
  Queues_X.pRx_X->BufferRxPush(Queues_X.RxHandle(), &Queues_X.Info_X);
  for (auto _ : State) {
    Queues_X.pTx_X->BufferTxPush(Queues_X.TxHandle(), &Queues_X.Info_X);
    Queues_X.pTx_X->BufferTxPop(&Handle_UL, &Index_UL, 0);
    SimControl_NS::AdvanceClockFrames(1);
    benchmark::DoNotOptimize(Queues_X.pRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, 0));
    // Returns the handle just popped, leaving a buffer queued for the next iteration's frame.
    Queues_X.pRx_X->BufferRxPush(Handle_UL, &Queues_X.Info_X);
  }
  // A frame counts once although it travels out and back: 1000 iterations at 4096 report 4096000
  // bytes.
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
}
BENCHMARK(BM_LoopbackFrame)->Arg(4096)->Arg(1 << 20);

} // namespace
