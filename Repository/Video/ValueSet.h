#pragma once
// Membership tests for the predicates over enumerated values: a value is
// compared as a signed 64-bit number, so no enumeration, sign or width can
// turn an out-of-range value into a member.

#include <cstdint>
#include <cstddef>
#include <initializer_list>

namespace Trelvane {
namespace Video {

template <typename T> constexpr int64_t AsNumber(T Value) { return static_cast<int64_t>(Value); }

template <typename T> constexpr bool IsOneOf(T Value, std::initializer_list<int64_t> Members) {
  for (int64_t Member : Members)
    if (AsNumber(Value) == Member)
      return true;
  return false;
}

template <typename T> constexpr bool IsBetween(T Value, int64_t Low, int64_t High) {
  return AsNumber(Value) >= Low && AsNumber(Value) <= High;
}

// Entry Index of a lookup table, or Fallback when the index lies outside it.
template <typename R, typename T, std::size_t N>
constexpr R LookUp(const R (&Table)[N], T Index, R Fallback) {
  return AsNumber(Index) >= 0 && AsNumber(Index) < static_cast<int64_t>(N)
             ? Table[static_cast<std::size_t>(AsNumber(Index))]
             : Fallback;
}

} // namespace Video
} // namespace Trelvane
