/*
 * Fetches an ASI slot's status and buffer, and defines the slot_buffer helper that other slot
 * types share.
 */
#include "wrapper/slots/asi_slot.h"

#include "wrapper/error.h"

#include <cstring>

namespace Trelvane::Wrapper {

// size goes in as the caller's size_in and comes back as the library left it.
SlotBuffer slot_buffer(void *slot, unsigned int buffer_type, unsigned int size_in) {
  uint8_t *data = nullptr;
  uint32_t size = size_in;
  api_error_to_exception(ZEP_GetSlotBuffer(slot, buffer_type, &data, &size), "Failed to get slot buffer");
  return {data, size};
}

ZEP_ASI_SLOTSTATUS AsiSlot::status() const {
  void *record = nullptr;
  api_error_to_exception(ZEP_GetSlotStatus(handle(), &record), "Failed to get slot status");
  ZEP_ASI_SLOTSTATUS copy{};
  // Without a record the caller gets a zeroed status.
  if (record != nullptr)
    std::memcpy(&copy, record, sizeof copy);
  return copy;
}

SlotBuffer AsiSlot::buffer() { return slot_buffer(handle(), ZEP_ASI_BT_TS); }

} // namespace Trelvane::Wrapper
