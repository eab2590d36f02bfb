// Cost of a request through the driver client and the linked simulated
// driver, and of a call the interposer passes on to the C library.
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"
#include "sim/control/SimControl.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

struct CBenchBoard {
  SimControl_NS::CSimNamespace Namespace_X{"bench_driver", "quarla"};
  CSkelDrvIF DrvIF_X{"kavra-quarla", 0, 0, 63, 0, SkelDrvProtocol_NS::DRV_INTERFACE_VERSION};
};

void BM_DriverPropertyGet(benchmark::State &State) {
  CBenchBoard Board_X;
  uint32_t Value_UL = 0;
  for (auto _ : State)
    benchmark::DoNotOptimize(Board_X.DrvIF_X.DriverProperty_GetValue(10, &Value_UL));
}
BENCHMARK(BM_DriverPropertyGet);

void BM_RegisterHandleRead(benchmark::State &State) {
  CBenchBoard Board_X;
  _MM32_REGISTER *pRegister_X = Board_X.DrvIF_X.Register_Factory(0, 0x40);
  for (auto _ : State)
    benchmark::DoNotOptimize(static_cast<uint32_t>(*pRegister_X));
}
BENCHMARK(BM_RegisterHandleRead);

void BM_PassThroughWrite(benchmark::State &State) {
  int File_i = open("/dev/null", O_WRONLY | O_CLOEXEC);
  char Byte_c = 0;
  for (auto _ : State)
    benchmark::DoNotOptimize(write(File_i, &Byte_c, 1));
  close(File_i);
}
BENCHMARK(BM_PassThroughWrite);

} // namespace
