#pragma once
// Channel reservation of the SDI family: accepts the SDI channel types and
// adds, when a stream starts, the channels its interface drives besides its
// own (the further links of multi-link, dual and 6G/12G interfaces, every
// channel for TICO). With dynamic bi-directional channels, a TX channel that
// would turn round onto the RX input the board is genlocked to stays taken.
//
// Thread class: called under the board lock only.

#include "core/Components/ChannelReservationComponent.h"

class CSdiBrdExt;
class ISdiBrd;

class CSdiChannelReservationComponent : public CChannelReservationComponent {
public:
  // The SDI extension is found through the board when asked.
  CSdiChannelReservationComponent(CBoard *pBoard, ISdiBrd *pSdiBrd)
      : CChannelReservationComponent(pBoard), mpSdiBrd(pSdiBrd) {}

  uint32_t SupportChannelType(uint32_t ChannelType_UL) override;
  ISdiBrd *GetSdiBrd() const { return mpSdiBrd; }
  CSdiBrdExt *GetSdiBrdExt() const;

protected:
  bool SingleChannelAdditionalAvailabilityCheck(uint32_t Action_UL, uint32_t StreamType_UL,
                                                const CHN_AVAILABILITY_CHANNEL &Channel_X) override;
  void GetOnStartAdditionalAssociatedChannelList(uint32_t StreamType_UL,
                                                 std::vector<CHN_AVAILABILITY_CHANNEL> &List) override;

private:
  void ReserveAllChannels(uint32_t Base_UL, uint32_t Links_UL, bool Rx_B, std::vector<CHN_AVAILABILITY_CHANNEL> &List);

  ISdiBrd *mpSdiBrd; // not owned
};
