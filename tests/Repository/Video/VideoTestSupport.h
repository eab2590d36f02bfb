#pragma once
// Shared by the video table tests: the members of a predicate over a range,
// compared as one list so that a failure shows every wrong member at once.

#include <cstdint>
#include <vector>

namespace VideoTest {

using Values = std::vector<uint32_t>;

template <typename Predicate> Values MembersBelow(uint32_t End_UL, Predicate IsMember) {
  Values Set;
  for (uint32_t Value_UL = 0; Value_UL < End_UL; Value_UL++)
    if (IsMember(Value_UL))
      Set.push_back(Value_UL);
  return Set;
}

} // namespace VideoTest
