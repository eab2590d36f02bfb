// The simulator as users run it: free-running capture of whole frames (the
// counter pattern written into the application's buffers) against memcpy of
// the same bytes, and the cost of one simulated driver request against a
// bare kernel ioctl, measured in the same run.
//
// Ratios to read: BM_Capture/N bytes per second over BM_Memcpy/N (goal at
// least 0.5 for 2160p), and BM_SimulatedRequest and BM_SimulatedRegisterRead
// time over BM_KernelIoctl (goal at most 2, with or without other queues
// open).
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"
#include "sim/control/SimControl.h"

#include "bench/BenchCheck.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;

namespace {

constexpr int64_t BYTES_1080P = 1920 * 1080 * 2; // 8-bit 4:2:2
constexpr int64_t BYTES_2160P = 3840 * 2160 * 2;

void BM_Memcpy(benchmark::State &State) {
  size_t Bytes_sz = static_cast<size_t>(State.range(0));
  auto *pFrom_UB = static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_sz));
  auto *pTo_UB = static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_sz));
  std::memset(pFrom_UB, 1, Bytes_sz);
  std::memset(pTo_UB, 2, Bytes_sz);
  for (auto _ : State) {
    std::memcpy(pTo_UB, pFrom_UB, Bytes_sz);
    benchmark::DoNotOptimize(pTo_UB);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
  std::free(pFrom_UB);
  std::free(pTo_UB);
}
BENCHMARK(BM_Memcpy)->Arg(BYTES_1080P)->Arg(BYTES_2160P);

// Receive channel 0 with two sets in flight: each iteration one frame falls
// due, is captured into the application's buffer, popped and pushed back.
void BM_Capture(benchmark::State &State) {
  uint32_t Bytes_UL = static_cast<uint32_t>(State.range(0));
  SimControl_NS::CSimNamespace Namespace_X("bench_sim_capture", "quarlf");
  CStreamDrvIF DrvIF_X(0, CDriverDescription("kavra-quarlf", DRV_INTERFACE_VERSION, 0, "QuarlF"), 0x07FF0000);
  uint8_t *ppMemory_UB[2];
  CDMABuf_USBuf *ppBuffer_X[2];
  std::unique_ptr<IBufferQueue> pRx_X = DrvIF_X.CreateBufferQueue();
  BUFFERQUEUE_PARAM Param_X;
  std::memset(&Param_X, 0, sizeof(Param_X));
  Param_X.pBufferSize_UL[0] = Bytes_UL;
  pRx_X->Open(&Param_X);
  _BUFFER_INFO Info_X;
  std::memset(&Info_X, 0, sizeof(Info_X));
  Info_X.pBufferSize_UL[0] = Bytes_UL;
  for (int Index_i = 0; Index_i < 2; Index_i++) {
    ppMemory_UB[Index_i] = static_cast<uint8_t *>(std::aligned_alloc(4096, Bytes_UL));
    std::memset(ppMemory_UB[Index_i], 0, Bytes_UL);
    ppBuffer_X[Index_i] = DrvIF_X.CreateUSBuffer(Bytes_UL, ppMemory_UB[Index_i], 0);
    pRx_X->BufferRxPush(ppBuffer_X[Index_i]->GetDMABufID(), &Info_X);
  }
  uint32_t Handle_UL = 0, Index_UL = 0;
  _BUFFER_INFO Out_X;
  for (auto _ : State) {
    SimControl_NS::AdvanceClockFrames(1);
    if (pRx_X->BufferRxPop(&Handle_UL, &Index_UL, &Out_X, 0) != 0) {
      BenchCheck(State, false, "no frame captured");
      break;
    }
    benchmark::DoNotOptimize(Out_X.TimeUs_ULL);
    pRx_X->BufferRxPush(Handle_UL, &Info_X);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations()) * State.range(0));
  pRx_X.reset();
  for (int Index_i = 0; Index_i < 2; Index_i++) {
    DrvIF_X.DestroyUSBuffer(ppBuffer_X[Index_i]);
    std::free(ppMemory_UB[Index_i]);
  }
}
BENCHMARK(BM_Capture)->Arg(BYTES_1080P)->Arg(BYTES_2160P);

// One driver-property read on a simulated node, as the library sends it,
// with N receive queues open on other boards (a request must not scan them).
void BM_SimulatedRequest(benchmark::State &State) {
  SimControl_NS::CSimNamespace Namespace_X("bench_sim_request", "quarlf,quarlf");
  int File_i = open("/dev/kavra-quarlf0", O_RDWR | O_CLOEXEC);
  int Other_i = open("/dev/kavra-quarlf1", O_RDWR | O_CLOEXEC);
  auto *pOpen_X = new BUFFER_QUEUE_OPEN_PARAM();
  pOpen_X->pBufferSize_UL[0] = 4096;
  for (int64_t Queue_ll = 0; Queue_ll < State.range(0); Queue_ll++) {
    BUFFER_QUEUE_OPEN_PARAM Copy_X = *pOpen_X;
    Copy_X.RxChannel_UL = static_cast<uint32_t>(Queue_ll % 4);
    if (ioctl(Other_i, IOCTL_BUFFER_QUEUE_OPEN, &Copy_X) != 0)
      BenchCheck(State, false, "queue open failed");
  }
  delete pOpen_X;
  IOCTL_DRIVER_PROPERTY_PARAM Param_X;
  std::memset(&Param_X, 0, sizeof(Param_X));
  Param_X.Size_UL = sizeof(Param_X);
  Param_X.Index_UL = DRVPROP_BOARD_MODEL;
  Param_X.Operation_UL = DRVPROP_OP_GET;
  for (auto _ : State) {
    benchmark::DoNotOptimize(ioctl(File_i, IOCTL_DRIVER_PROPERTY, &Param_X));
    benchmark::DoNotOptimize(Param_X.Value_UL);
  }
  close(File_i);
  close(Other_i);
}
BENCHMARK(BM_SimulatedRequest)->Arg(0)->Arg(60);

// A register read on a board without a genlock model, as the library sends
// many per slot (no file of the namespace is opened for it).
void BM_SimulatedRegisterRead(benchmark::State &State) {
  SimControl_NS::CSimNamespace Namespace_X("bench_sim_register", "quarlf");
  int File_i = open("/dev/kavra-quarlf0", O_RDWR | O_CLOEXEC);
  IOCTL_REGISTER_ACCESS_PARAM Param_X{REGISTER_ACCESS_GET, 0, 0x40, 0};
  for (auto _ : State) {
    benchmark::DoNotOptimize(ioctl(File_i, IOCTL_REGISTER_ACCESS, &Param_X));
    benchmark::DoNotOptimize(Param_X.Value_UL);
  }
  close(File_i);
}
BENCHMARK(BM_SimulatedRegisterRead);

// The same round trip into the kernel: a plain ioctl on a pipe, past the
// simulator (a raw system call).
void BM_KernelIoctl(benchmark::State &State) {
  int pFile_i[2];
  if (pipe(pFile_i) != 0) {
    BenchCheck(State, false, "no pipe");
    return;
  }
  int Pending_i = 0;
  for (auto _ : State) {
    benchmark::DoNotOptimize(syscall(SYS_ioctl, pFile_i[0], FIONREAD, &Pending_i));
    benchmark::DoNotOptimize(Pending_i);
  }
  close(pFile_i[0]);
  close(pFile_i[1]);
}
BENCHMARK(BM_KernelIoctl);

} // namespace
