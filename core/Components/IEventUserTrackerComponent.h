#pragma once
// Counts, across processes, the users of the board's driver events.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

#include <cstdint>
#include <functional>

class IEventUserTrackerComponent : public IComponent {
public:
  // Receives the user count after the change; may be empty.
  using UserCountCallback = std::function<void(uint32_t)>;
  // An error code; see EventUserTrackerComponent.
  virtual uint32_t AddUser(const UserCountCallback &Callback_X) = 0;
  virtual uint32_t RemoveUser(const UserCountCallback &Callback_X) = 0;
};
