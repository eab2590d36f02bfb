#pragma once
// A time value of the monotonic clock: seconds and nanoseconds laid out as
// the system's timespec, with the arithmetic, comparisons and unit
// conversions of the timing components.
//
// The nanoseconds stay within 0..999,999,999 through every operation whose
// operands are within that range. Conversions to a unit truncate. A value is
// owned by one thread; the class keeps no shared state.

#include <cstdint>

namespace Trelvane {
namespace Time {

class CTime {
public:
  // Leaves both fields as they are: callers fill the value before reading it.
  CTime() {}
  CTime(int64_t Seconds_LL, int64_t NanoSeconds_LL) : mSeconds_LL(Seconds_LL), mNanoSeconds_LL(NanoSeconds_LL) {}
  ~CTime() {}

  // Reads CLOCK_MONOTONIC into this value.
  CTime &GetTime();

  CTime operator-(const CTime &Other) const;
  CTime operator+(const CTime &Other) const;
  bool operator==(const CTime &Other) const;
  bool operator!=(const CTime &Other) const;
  bool operator<(const CTime &Other) const;
  bool operator<=(const CTime &Other) const;
  bool operator>(const CTime &Other) const;
  bool operator>=(const CTime &Other) const;

  static uint64_t TimeToNano(const CTime &Time);
  static uint64_t TimeToMicro(const CTime &Time);
  static uint64_t TimeToMilli(const CTime &Time);
  static uint64_t TimeToSec(const CTime &Time);
  // Time in units of 1/PerSecond_ULL second; 0 for a PerSecond_ULL of 0.
  static uint64_t TimeToPrecision(const CTime &Time, uint64_t PerSecond_ULL);

  CTime &NanoToTime(uint64_t Nano_ULL);
  CTime &MicroToTime(uint64_t Micro_ULL);
  CTime &MilliToTime(uint64_t Milli_ULL);
  CTime &SecToTime(uint64_t Sec_ULL);
  // Value_ULL units of 1/PerSecond_ULL second; zero for a PerSecond_ULL of 0.
  CTime &PrecisionToTime(uint64_t Value_ULL, uint64_t PerSecond_ULL);

  int64_t GetSeconds() const { return mSeconds_LL; }
  int64_t GetNanoSeconds() const { return mNanoSeconds_LL; }

private:
  int64_t mSeconds_LL;
  int64_t mNanoSeconds_LL;
};

} // namespace Time
} // namespace Trelvane
