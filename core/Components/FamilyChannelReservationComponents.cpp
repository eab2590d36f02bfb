#include "core/Components/FamilyChannelReservationComponents.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "ZephrinHD.h"

uint32_t CDvChannelReservationComponent::SupportChannelType(uint32_t Type_UL) {
  // Every DV channel type belongs to the DV extension whatever its mode.
  return GetBrdExtIdOfChnType(Type_UL, 0) == BRDEXT_ID_DV ? 1 : 0;
}

void CDvChannelReservationComponent::GetOnStartAdditionalAssociatedChannelList(
    uint32_t, std::vector<CHN_AVAILABILITY_CHANNEL> &) {
  ZEP_OPERATION;
  // DV channels have no links to add. The trace marks every start that
  // asks; the error text is left to the start's own reason, if it fails.
  DBG_ERR("CDvChannelReservationComponent::GetOnStartAdditionalAssociatedChannelList\n");
}

uint32_t CIPChannelReservationComponent::SupportChannelType(uint32_t Type_UL) {
  return Type_UL == ZEP_CHNTYPE_IP_2110 ? 1 : 0;
}

uint32_t CAsiChannelReservationComponent::SupportChannelType(uint32_t Type_UL) {
  return (Type_UL == ZEP_CHNTYPE_ASI || Type_UL == ZEP_CHNTYPE_3GSDI_ASI || Type_UL == ZEP_CHNTYPE_12GSDI_ASI) ? 1 : 0;
}
