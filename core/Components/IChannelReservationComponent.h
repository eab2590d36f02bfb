#pragma once
// Checks and marks the availability of the channels a stream needs.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

class IChannelReservationComponent : public IComponent {};
