// A probe of the call gate's tests: a call made by a new thread.
#pragma once

#include "core/Api/ApiCallGate.h"

#include <chrono>
#include <future>
#include <thread>

// Runs Check (true when the handle it checks is found) in a new call of a
// new thread until its answer is Want_B, for 30 s at most: true when it was.
template <typename CHECK> bool NewCallsFindBy(CHECK Check, bool Want_B) {
  const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    const bool Found_B = std::async(std::launch::async, [&Check] {
                           const Trelvane::Api::CApiCallGate Call_O;
                           return Check();
                         }).get();
    if (Found_B == Want_B)
      return true;
    if (std::chrono::steady_clock::now() > End)
      return false;
    std::this_thread::yield();
  }
}
