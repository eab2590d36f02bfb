#pragma once
// One genlock circuit of the board.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

class IGenlockComponent : public IComponent {};
