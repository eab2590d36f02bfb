#pragma once
// Counts, across processes, the users of the board's driver events.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

class IEventUserTrackerComponent : public IComponent {};
