#pragma once
// Keeps the drivers of the attached boards informed of the application's reference clock.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

class IClockReconstructionComponent : public IComponent {};
