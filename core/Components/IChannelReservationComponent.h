#pragma once
// Checks and marks the availability of the channels a stream needs.
// Its operations are declared with the component itself.

#include "core/Components/IComponent.h"

#include <cstdint>

// One channel of the board: its index and 1 for RX, 0 for TX.
struct CHN_AVAILABILITY_CHANNEL {
  uint32_t Index_UL;
  uint32_t Rx_B;
};

class IChannelReservationComponent : public IComponent {};
