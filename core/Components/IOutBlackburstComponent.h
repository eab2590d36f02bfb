#pragma once
// The black-burst reference output of the board.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

class IOutBlackburstComponent : public IComponent {};
