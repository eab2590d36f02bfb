#pragma once
// Places and re-sends the start time of frame-accurate output streams.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

class IDelayedStreamStarterComponent : public IComponent {};
