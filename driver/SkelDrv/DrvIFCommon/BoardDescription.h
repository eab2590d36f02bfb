#pragma once
// Where one detected board sits: what the board factory hands to the board
// class (which keeps a copy) and, through it, to its driver interfaces.

#include <cstdint>
#include <string>

struct BoardDescription {
  enum : uint32_t {
    // Set by the factory for every board and gateway; not interpreted here.
    DESCRIPTOR_WORD = 104,
  };
  enum : uint64_t { DESCRIPTOR_VALUE = 1 };

  uint32_t GlobalIndex_UL = 0;      // the board's number across all families
  uint32_t FamilyFirstIndex_UL = 0; // global index of the family's first board
  uint32_t FamilyIndex_UL = 0;      // the board's number within its family: picks the device node
  uint32_t DescriptorWord_UL = DESCRIPTOR_WORD;
  std::string Name_st; // always empty
  uint64_t DescriptorValue_ULL = DESCRIPTOR_VALUE;
};
