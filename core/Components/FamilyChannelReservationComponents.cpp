#include "core/Components/FamilyChannelReservationComponents.h"

#include "Repository/Dbg/ErrorStack.h"
#include "ZephrinHD.h"

uint32_t CDvChannelReservationComponent::SupportChannelType(uint32_t Type_UL) {
  switch (Type_UL) {
  case ZEP_CHNTYPE_DVI:
  case ZEP_CHNTYPE_HDMI_TMDS:
  case ZEP_CHNTYPE_DISPLAYPORT:
  case ZEP_CHNTYPE_HDMI_FRL3:
  case ZEP_CHNTYPE_HDMI_FRL4:
  case ZEP_CHNTYPE_HDMI_FRL5:
  case ZEP_CHNTYPE_HDMI_FRL6:
    return 1;
  default:
    return 0;
  }
}

void CDvChannelReservationComponent::GetOnStartAdditionalAssociatedChannelList(
    uint32_t, std::vector<CHN_AVAILABILITY_CHANNEL> &) {
  // DV channels have no links to add; the line marks every start that asks.
  ZEP_ERROR("CDvChannelReservationComponent::GetOnStartAdditionalAssociatedChannelList\n");
}

uint32_t CIPChannelReservationComponent::SupportChannelType(uint32_t Type_UL) {
  return Type_UL == ZEP_CHNTYPE_IP_2110 ? 1 : 0;
}

uint32_t CAsiChannelReservationComponent::SupportChannelType(uint32_t Type_UL) {
  return (Type_UL == ZEP_CHNTYPE_ASI || Type_UL == ZEP_CHNTYPE_3GSDI_ASI || Type_UL == ZEP_CHNTYPE_12GSDI_ASI) ? 1 : 0;
}
