#pragma once
// The ratios a benchmark program measures against a baseline of the same
// run, printed with their goals once every benchmark ran: one line each,
// "ratio <what> = <value> (goal <= <limit>: met|NOT MET)".
//
// Include in exactly one source file of a benchmark program, which then
// defines no main of its own (BENCH_MAIN_WITH_RATIOS() gives it one).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace BenchRatios_NS {

struct CRatio {
  std::string What;
  double Value_d;
  double Goal_d;
};

inline std::vector<CRatio> &Ratios() {
  static std::vector<CRatio> Ratios_X;
  return Ratios_X;
}

// A ratio the run measured; Goal_d the most it may be (0: none).
inline void Record(const std::string &What, double Value_d, double Goal_d) {
  Ratios().push_back({What, Value_d, Goal_d});
}

// To Out_X: standard output, or standard error when the report on standard
// output is one a program reads (JSON, CSV).
inline void Print(std::FILE *Out_X) {
  if (Ratios().empty())
    return;
  std::fprintf(Out_X, "\n");
  for (const CRatio &Ratio_X : Ratios()) {
    std::fprintf(Out_X, "ratio %s = %.3f", Ratio_X.What.c_str(), Ratio_X.Value_d);
    if (Ratio_X.Goal_d > 0)
      std::fprintf(Out_X, " (goal <= %.2f: %s)", Ratio_X.Goal_d,
                   Ratio_X.Value_d <= Ratio_X.Goal_d ? "met" : "NOT MET");
    std::fprintf(Out_X, "\n");
  }
  std::fflush(Out_X);
}

inline std::FILE *Output(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_format=", 0) == 0 && std::string(argv[i]) != "--benchmark_format=console")
      return stderr;
  return stdout;
}

} // namespace BenchRatios_NS

// Google Benchmark's main, then the ratios.
#define BENCH_MAIN_WITH_RATIOS()                                                                                  \
  int main(int argc, char **argv) {                                                                              \
    std::FILE *Out_X = BenchRatios_NS::Output(argc, argv);                                                       \
    benchmark::Initialize(&argc, argv);                                                                          \
    if (benchmark::ReportUnrecognizedArguments(argc, argv))                                                      \
      return 1;                                                                                                  \
    benchmark::RunSpecifiedBenchmarks();                                                                         \
    benchmark::Shutdown();                                                                                       \
    BenchRatios_NS::Print(Out_X);                                                                                \
    return 0;                                                                                                    \
  }
