#pragma once
// A slot of an ASI stream: its status record and its transport-stream buffer.
// It has no components.

#include "wrapper/slots/buffer.h"
#include "wrapper/slots/slot.h"

namespace Trelvane::Wrapper {

class AsiSlot : public Slot {
public:
  AsiSlot(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IComponentMap> components, Unlocker unlocker)
      : Slot(std::move(handles), std::move(components), std::move(unlocker)) {}
  ~AsiSlot() override = default;

  // A copy of the library's record.
  ZEP_ASI_SLOTSTATUS status() const;
  SlotBuffer buffer();
};

} // namespace Trelvane::Wrapper
