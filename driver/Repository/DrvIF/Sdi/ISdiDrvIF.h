#pragma once
// The channel-level SDI view of a platform driver interface. Only the
// receiver status is declared so far: the genlock driver interface reads it
// to follow an SDI input used as reference. The platforms add the channel
// start, stop and data-type operations.

#include <cstdint>

// The receiver status of one SDI input, ten 32-bit fields in this order.
struct _SDI_RX_GET_CHANNEL_STATUS {
  uint32_t Present_B; // a carrier (a valid signal) is detected
  uint32_t Locked_B;
  uint32_t Aligned_B;
  uint32_t LinkAssign_UL;
  uint32_t Scenario_E; // detected SDI_SCENARIO
  uint32_t VideoStd_E; // detected SDI_VIDEOSTD, 0xFFFFFFFF when none
  uint32_t TransferCharacteristics_E;
  uint32_t Colorimetry_E;
  uint32_t SignalPacking_E;
  uint32_t VpidValid_B;
};
static_assert(sizeof(_SDI_RX_GET_CHANNEL_STATUS) == 40, "ten 32-bit fields");

// An HD dual-link scenario (SDI_SCENARIO 6) whose two links carry map 1:
// 1080p at 60, 59.94 and 50 (SDI_VIDEOSTD 19 to 21) and the 2048-wide
// pictures from 60 down to 47.95 (37 to 41).
inline bool SdiScenarioIsHDDualMap1(uint32_t Scenario_UL, uint32_t Std_UL) {
  return Scenario_UL == 6 && ((Std_UL >= 19 && Std_UL <= 21) || (Std_UL >= 37 && Std_UL <= 41));
}

class ISdiDrvIF {
public:
  // The direction a channel's scenario is set for: 1 transmit, any other
  // value receive.
  enum CHANNEL : uint32_t { CHANNEL_RX = 0, CHANNEL_TX = 1 };

  // Driver status (0 success); the record is filled on success.
  virtual uint32_t Sdi_Channel_Rx_GetStatus(uint8_t Channel_UB, _SDI_RX_GET_CHANNEL_STATUS *pStatus_X) = 0;

protected:
  // The owner destroys the object through its own type.
  ~ISdiDrvIF() = default;
};
