#pragma once
// Counts, across processes, the users of the board's driver events.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

#include <cstdint>
#include <functional>

class IEventUserTrackerComponent : public IComponent {
public:
  // Receives the user count after the change; may be empty.
  using UserCountCallback_T = std::function<void(uint32_t)>;
  virtual void AddUser(const UserCountCallback_T &Callback) = 0;
  virtual void RemoveUser(const UserCountCallback_T &Callback) = 0;
};
