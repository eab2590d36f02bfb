#pragma once
// Keeps the board's reference switches in step with its configuration.

#include "core/Components/IComponent.h"

#include <cstdint>

class IRefSwitchesManagerComponent : public IComponent {
public:
  // Sets the switches from the current genlock, black-burst and multi-card
  // sync settings; an error code.
  virtual uint32_t Update() = 0;
};
