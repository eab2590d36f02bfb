#pragma once
// A slot buffer as the core library hands it out: its first byte and its size.

#include <cstdint>

namespace Trelvane::Wrapper {

struct SlotBuffer {
  uint8_t *data;
  unsigned int size;
};

// ZEP_GetSlotBuffer of one buffer type; throws with "Failed to get slot buffer".
SlotBuffer slot_buffer(void *slot, unsigned int buffer_type);

} // namespace Trelvane::Wrapper
