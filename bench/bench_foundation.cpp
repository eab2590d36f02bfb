// Cost of the calls every failing function makes: the trace test with the
// mask off and the error-text append.
#include "Repository/Dbg/ErrorStack.h"

#include <benchmark/benchmark.h>

static void BM_TraceMaskedOff(benchmark::State &State) {
  GL_DbgMask_UL = 0;
  for (auto _ : State)
    DBG_ERR("value %u", 42u);
}
BENCHMARK(BM_TraceMaskedOff);

static void BM_SaveErrorMessage(benchmark::State &State) {
  for (auto _ : State) {
    Trelvane::Dbg::ClearErrorMessage();
    SaveErrorMessage("[%s] [%s:%u] %s\n", "Function", "File.cpp", 10u, "Some failure");
  }
}
BENCHMARK(BM_SaveErrorMessage);
