#pragma once
// A slot buffer as the core library hands it out: its first byte and its size.

#include <cstdint>

namespace Trelvane::Wrapper {

struct SlotBuffer {
  uint8_t *data;
  unsigned int size;
};

// ZEP_GetSlotBuffer of one buffer type; throws with "Failed to get slot buffer".
// size_in: what the library may take from the caller (a playout audio byte count).
SlotBuffer slot_buffer(void *slot, unsigned int buffer_type, unsigned int size_in = 0);

} // namespace Trelvane::Wrapper
