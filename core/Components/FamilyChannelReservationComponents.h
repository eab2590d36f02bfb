#pragma once
// The channel-reservation variants of the DV, IP and ASI families: each
// accepts the channel types of its family; the DV variant also reports that
// it adds no start channels. The SDI variant, which adds the links of
// multi-link interfaces, lives with the SDI extension's classes.
//
// Thread class: called under the board lock only.

#include "core/Components/ChannelReservationComponent.h"

class CDvBrdExt;

class CDvChannelReservationComponent : public CChannelReservationComponent {
public:
  CDvChannelReservationComponent(CBoard *pBoard, CDvBrdExt *pDvBrdExt)
      : CChannelReservationComponent(pBoard), mpDvBrdExt(pDvBrdExt) {}
  uint32_t SupportChannelType(uint32_t ChannelType_UL) override;
  CDvBrdExt *GetDvBrdExt() const { return mpDvBrdExt; }

protected:
  void GetOnStartAdditionalAssociatedChannelList(uint32_t, std::vector<CHN_AVAILABILITY_CHANNEL> &) override;

private:
  CDvBrdExt *mpDvBrdExt; // not owned
};

class CIPChannelReservationComponent : public CChannelReservationComponent {
public:
  using CChannelReservationComponent::CChannelReservationComponent;
  uint32_t SupportChannelType(uint32_t ChannelType_UL) override;
};

class CAsiChannelReservationComponent : public CChannelReservationComponent {
public:
  using CChannelReservationComponent::CChannelReservationComponent;
  uint32_t SupportChannelType(uint32_t ChannelType_UL) override;
};
