#pragma once
// A benchmark's check of its own work: when it fails, the benchmark stops
// with the check's text as its error and prints no time (the time of work
// that went wrong measures nothing).
#include <benchmark/benchmark.h>

#include <string>

// Ok_B, stopping the benchmark with What as its error when false. A text
// given as a literal makes no string: a check inside a timed loop allocates
// nothing (one that builds its text builds it only on a failure).
inline bool BenchCheck(benchmark::State &State, bool Ok_B, const char *What) {
  if (!Ok_B)
    State.SkipWithError(What);
  return Ok_B;
}
inline bool BenchCheck(benchmark::State &State, bool Ok_B, const std::string &What) {
  return BenchCheck(State, Ok_B, What.c_str());
}
