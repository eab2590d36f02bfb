#pragma once
// A time limit in whole seconds of calendar time, for the switch and
// micro-controller polling loops.

#include <cstdint>
#include <cstdlib>
#include <ctime>

class CTimeout {
public:
  explicit CTimeout(uint32_t Seconds_UL) : mLimit_UL(Seconds_UL), mStart_X(std::time(nullptr)) {}

  uint32_t GetElapseTimeInSecs() const {
    return static_cast<uint32_t>(std::llabs(static_cast<long long>(std::time(nullptr) - mStart_X)));
  }
  // More than the limit has passed (a limit of 10 expires at 11 seconds).
  bool IsTimeout() const { return mLimit_UL < GetElapseTimeInSecs(); }

private:
  uint32_t mLimit_UL;
  std::time_t mStart_X;
};
