#pragma once
// Checks and marks the availability of the channels a stream needs
// (CChannelReservationComponent says what each operation answers).

#include "core/Components/IComponent.h"

#include <cstdint>

// One channel of the board: its index and 1 for RX, 0 for TX.
struct CHN_AVAILABILITY_CHANNEL {
  uint32_t Index_UL;
  uint32_t Rx_B;
};

class IChannelReservationComponent : public IComponent {
public:
  virtual uint32_t OnCreateChannelsAvailability(uint32_t Action_UL, uint32_t StreamType_UL) = 0;
  virtual uint32_t OnStartChannelsAvailability(uint32_t Action_UL, uint32_t StreamType_UL) = 0;
  virtual uint32_t GetChannelAvailabilityMask() = 0;
  virtual uint32_t SupportChannelType(uint32_t ChannelType_UL) = 0;
};
