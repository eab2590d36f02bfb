#pragma once
// A benchmark's check of its own work: when it fails, the benchmark stops
// with the check's text as its error and prints no time (the time of work
// that went wrong measures nothing).
#include <benchmark/benchmark.h>

#include <string>

// Ok_B, stopping the benchmark with What as its error when false.
inline bool BenchCheck(benchmark::State &State, bool Ok_B, const std::string &What) {
  if (!Ok_B)
    State.SkipWithError(What.c_str());
  return Ok_B;
}
