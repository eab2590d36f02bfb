/*
 * Reads the monotonic clock and calculates with the reading as whole seconds plus a nanosecond
 * remainder. Subtraction and addition move at most one second between the two fields, which
 * suffices as long as both operands hold 0 to 999,999,999 nanoseconds; the ordering comparisons
 * depend on the same range. The static conversions flatten a value into one unsigned count, and
 * the member conversions overwrite the object from such a count and return it for chaining.
 */
#include "Repository/Time/CTime.h"

#include <ctime>

namespace Trelvane {
namespace Time {

namespace {
constexpr uint64_t NANO_PER_SEC = 1000000000ULL;
} // namespace

static_assert(sizeof(CTime) == sizeof(timespec), "CTime keeps the layout of timespec");

// The starting point of this clock is unspecified, so a reading has meaning only relative to
// another one.
CTime &CTime::GetTime() {
  timespec Now_X;
  clock_gettime(CLOCK_MONOTONIC, &Now_X);
  mSeconds_LL = Now_X.tv_sec;
  mNanoSeconds_LL = Now_X.tv_nsec;
  return *this;
}

CTime CTime::operator-(const CTime &Other) const {
  CTime Result(mSeconds_LL - Other.mSeconds_LL, mNanoSeconds_LL - Other.mNanoSeconds_LL);
  // Borrows a second: 5 s 100 ns minus 3 s 200 ns is first 2 s and -100 ns, then 1 s and
  // 999,999,900 ns. A negative difference keeps positive nanoseconds: 1 s minus 2.5 s is -2 s and
  // 500,000,000 ns.
  if (mNanoSeconds_LL < Other.mNanoSeconds_LL) {
    --Result.mSeconds_LL;
    Result.mNanoSeconds_LL += static_cast<int64_t>(NANO_PER_SEC);
  }
  return Result;
}

CTime CTime::operator+(const CTime &Other) const {
  CTime Result(mSeconds_LL + Other.mSeconds_LL, mNanoSeconds_LL + Other.mNanoSeconds_LL);
  // Two operands in range add up to at most 1,999,999,998 ns, so one carry is enough.
  if (Result.mNanoSeconds_LL > static_cast<int64_t>(NANO_PER_SEC) - 1) {
    Result.mNanoSeconds_LL -= static_cast<int64_t>(NANO_PER_SEC);
    ++Result.mSeconds_LL;
  }
  return Result;
}

bool CTime::operator==(const CTime &Other) const {
  return mSeconds_LL == Other.mSeconds_LL && mNanoSeconds_LL == Other.mNanoSeconds_LL;
}

bool CTime::operator!=(const CTime &Other) const { return !(*this == Other); }

bool CTime::operator<(const CTime &Other) const {
  // The nanoseconds decide only between equal seconds, which is right for negative values too
  // because their nanoseconds count upwards.
  if (mSeconds_LL != Other.mSeconds_LL)
    return mSeconds_LL < Other.mSeconds_LL;
  return mNanoSeconds_LL < Other.mNanoSeconds_LL;
}

bool CTime::operator<=(const CTime &Other) const { return !(Other < *this); }

bool CTime::operator>(const CTime &Other) const { return Other < *this; }

bool CTime::operator>=(const CTime &Other) const { return !(*this < Other); }

// Seconds wrap modulo 2^64 like the rest of the unsigned arithmetic, so a
// negative difference gives its two's-complement count.
uint64_t CTime::TimeToNano(const CTime &Time) {
  return static_cast<uint64_t>(Time.mSeconds_LL) * NANO_PER_SEC + static_cast<uint64_t>(Time.mNanoSeconds_LL);
}

uint64_t CTime::TimeToMicro(const CTime &Time) {
  return static_cast<uint64_t>(Time.mSeconds_LL) * 1000000ULL + static_cast<uint64_t>(Time.mNanoSeconds_LL) / 1000ULL;
}

uint64_t CTime::TimeToMilli(const CTime &Time) {
  return static_cast<uint64_t>(Time.mSeconds_LL) * 1000ULL + static_cast<uint64_t>(Time.mNanoSeconds_LL) / 1000000ULL;
}

uint64_t CTime::TimeToSec(const CTime &Time) {
  return static_cast<uint64_t>(Time.mSeconds_LL) + static_cast<uint64_t>(Time.mNanoSeconds_LL) / NANO_PER_SEC;
}

uint64_t CTime::TimeToPrecision(const CTime &Time, uint64_t PerSecond_ULL) {
  if (PerSecond_ULL == 0)
    return 0;
  const uint64_t Nano_ULL = static_cast<uint64_t>(Time.mNanoSeconds_LL);
  const uint64_t Whole_ULL = static_cast<uint64_t>(Time.mSeconds_LL) * PerSecond_ULL;
  // At 1000 units per second a unit is 1,000,000 ns, so 2 s and 5,500,000 ns give 2000 + 5 units.
  // Above 1,000,000,000 units per second the quotient is 0 and the 128-bit product below takes
  // over, since nanoseconds times such a rate can exceed 64 bits.
  const uint64_t NanoPerUnit_ULL = NANO_PER_SEC / PerSecond_ULL;
  if (NanoPerUnit_ULL != 0)
    return Whole_ULL + Nano_ULL / NanoPerUnit_ULL;
  // Units finer than a nanosecond: scale instead of dividing by zero.
  return Whole_ULL + static_cast<uint64_t>(static_cast<unsigned __int128>(Nano_ULL) * PerSecond_ULL / NANO_PER_SEC);
}

CTime &CTime::NanoToTime(uint64_t Nano_ULL) {
  mSeconds_LL = static_cast<int64_t>(Nano_ULL / NANO_PER_SEC);
  mNanoSeconds_LL = static_cast<int64_t>(Nano_ULL % NANO_PER_SEC);
  return *this;
}

CTime &CTime::MicroToTime(uint64_t Micro_ULL) {
  mSeconds_LL = static_cast<int64_t>(Micro_ULL / 1000000ULL);
  mNanoSeconds_LL = static_cast<int64_t>((Micro_ULL % 1000000ULL) * 1000ULL);
  return *this;
}

CTime &CTime::MilliToTime(uint64_t Milli_ULL) {
  mSeconds_LL = static_cast<int64_t>(Milli_ULL / 1000ULL);
  mNanoSeconds_LL = static_cast<int64_t>((Milli_ULL % 1000ULL) * 1000000ULL);
  return *this;
}

CTime &CTime::SecToTime(uint64_t Sec_ULL) {
  mSeconds_LL = static_cast<int64_t>(Sec_ULL);
  mNanoSeconds_LL = 0;
  return *this;
}

CTime &CTime::PrecisionToTime(uint64_t Value_ULL, uint64_t PerSecond_ULL) {
  if (PerSecond_ULL == 0) {
    mSeconds_LL = 0;
    mNanoSeconds_LL = 0;
    return *this;
  }
  mSeconds_LL = static_cast<int64_t>(Value_ULL / PerSecond_ULL);
  // The remainder is below PerSecond_ULL, so the product stays under one second: 2005 units at
  // 1000 per second give 2 s and 5 * 1,000,000 ns.
  mNanoSeconds_LL = static_cast<int64_t>((Value_ULL % PerSecond_ULL) * (NANO_PER_SEC / PerSecond_ULL));
  return *this;
}

} // namespace Time
} // namespace Trelvane
