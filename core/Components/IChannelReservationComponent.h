#pragma once
// Checks and marks the availability of the channels a stream needs.

#include "core/Components/IComponent.h"

#include <cstdint>

// One channel of the board: its index and 1 for RX, 0 for TX.
struct CHN_AVAILABILITY_CHANNEL {
  uint32_t Index_UL;
  uint32_t Rx_B;
};

class IChannelReservationComponent : public IComponent {
public:
  // Check, reserve or release (the action) the channels of a stream type:
  // those it needs once created, and those its interface adds once started.
  // 1 when every channel passes.
  virtual uint32_t OnCreateChannelsAvailability(uint32_t Action_UL, uint32_t StreamType_UL) = 0;
  virtual uint32_t OnStartChannelsAvailability(uint32_t Action_UL, uint32_t StreamType_UL) = 0;
  // One bit per free channel that a stream could take.
  virtual uint32_t GetChannelAvailabilityMask() = 0;
  // 1 when the component serves channels of that channel type.
  virtual uint32_t SupportChannelType(uint32_t ChannelType_UL) = 0;
};
