#pragma once
// Mirrors one transmit channel onto another.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

class ITXMirroringComponent : public IComponent {};
