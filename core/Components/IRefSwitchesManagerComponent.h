#pragma once
// Keeps the board's reference switches in step with its configuration.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

class IRefSwitchesManagerComponent : public IComponent {};
