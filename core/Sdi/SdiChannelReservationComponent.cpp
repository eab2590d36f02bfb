#include "core/Sdi/SdiChannelReservationComponent.h"

#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiInterface.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/Sdi/ISdiBrd.h"
#include "core/Sdi/SdiBrdExt.h"

namespace {
enum : uint32_t { NB_CHANNELS = 12, OFFSET_MASK = 0xFFFF };
}

uint32_t CSdiChannelReservationComponent::SupportChannelType(uint32_t Type_UL) {
  switch (Type_UL) {
  case ZEP_CHNTYPE_HDSDI:
  case ZEP_CHNTYPE_3GSDI:
  case ZEP_CHNTYPE_12GSDI:
  case ZEP_CHNTYPE_3GSDI_ASI:
  case ZEP_CHNTYPE_12GSDI_ASI:
    return 1;
  default:
    return 0;
  }
}

CSdiBrdExt *CSdiChannelReservationComponent::GetSdiBrdExt() const {
  return dynamic_cast<CSdiBrdExt *>(GetBoard()->GetBrdExt(CSdiBrdExt::EXT_ID));
}

bool CSdiChannelReservationComponent::SingleChannelAdditionalAvailabilityCheck(
    uint32_t, uint32_t, const CHN_AVAILABILITY_CHANNEL &Channel_X) {
  CBoard *pBoard = GetBoard();
  if (!pBoard->AskQuietly(&CBoard::IsDynamicBiDirActived) || Channel_X.Rx_B != 0)
    return true;
  // A failed read leaves the count value, which is no source at all.
  uint32_t Source_UL = NB_ZEP_GENLOCKSOURCES;
  mpSdiBrd->SDI_GetGnlkSrc(&Source_UL, 0);
  int Rx_i = GetGnlkRxSrcIdx(Source_UL);
  if (Rx_i == -1)
    return true;
  // Turning this TX round would take the input the board is genlocked to.
  CHN_AVAILABILITY_CHANNEL Partner_X =
      pBoard->GetDynamicBiDirAssociatedChannel({static_cast<uint32_t>(Rx_i), 1});
  return !(Partner_X.Rx_B == 0 && Partner_X.Index_UL == Channel_X.Index_UL);
}

void CSdiChannelReservationComponent::ReserveAllChannels(uint32_t Base_UL, uint32_t Links_UL, bool Rx_B,
                                                         std::vector<CHN_AVAILABILITY_CHANNEL> &List) {
  // The stream's own links (base to base + links - 1, its direction) are in
  // its creation list already.
  uint32_t FirstRx_UL = Rx_B ? Base_UL + Links_UL : Base_UL;
  uint32_t FirstTx_UL = Rx_B ? Base_UL : Base_UL + Links_UL;
  for (uint32_t i = FirstTx_UL; i < GetBoard()->GetNbOfPhysicalTx(); ++i)
    List.push_back({i, 0});
  for (uint32_t i = FirstRx_UL; i < GetBoard()->GetNbOfPhysicalRx(); ++i)
    List.push_back({i, 1});
}

void CSdiChannelReservationComponent::GetOnStartAdditionalAssociatedChannelList(
    uint32_t Type_UL, std::vector<CHN_AVAILABILITY_CHANNEL> &List) {
  CSdiBrdExt *pExt = GetSdiBrdExt();
  if (!pExt)
    return;
  CBoard *pBoard = GetBoard();
  uint32_t Interface_UL = pExt->GetInterface(Type_UL);
  uint32_t Packing_UL = pExt->GetBufPkg(Type_UL);
  uint32_t VideoStd_UL = pExt->GetVidStd(Type_UL);
  uint32_t InterfaceLinks_UL = GetInterfaceNbPhysicalLink(Interface_UL);
  uint32_t n = GetNbCoupledLink(Type_UL);
  uint32_t p = GetNbPhysicalLink(Type_UL, Interface_UL);
  uint32_t o = mpSdiBrd->SDI_GetDualInterfaceChannelOffset(Interface_UL, Packing_UL) & OFFSET_MASK;
  int Rx_i = GetRxIdx(Type_UL);
  uint32_t f = Rx_i != -1 ? 1 : 0;
  uint32_t Base_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : pBoard->GetTxIdxEx(Type_UL);
  // A type without a channel of its own fails on that channel rather than
  // on whatever index the arithmetic below would wrap round to.
  if (Base_UL >= NB_CHANNELS) {
    List.push_back({Base_UL, f});
    return;
  }
  bool Keyer_B = mpSdiBrd->SDI_4KStreamSupport() && pBoard->GetBrdExt(BRDEXT_ID_KEYER) != nullptr;

  if (Interface_UL == ZEP_INTERFACE_TICO_3G_A_425_1 || Interface_UL == ZEP_INTERFACE_TICO_HD_292_1)
    ReserveAllChannels(Base_UL, n, f != 0, List);

  if (n < p) {
    uint32_t Cursor_UL = Base_UL;
    for (uint32_t i = Base_UL + n; i < Base_UL + p; ++i) {
      if (Keyer_B && IsDualInterface(Interface_UL) && !IsHDDualMap1(Interface_UL, VideoStd_UL)) {
        // Fill and key: the first half of the links go out, the rest come in.
        if (i - Base_UL < p / 2)
          List.push_back({i, 0});
        else
          List.push_back({i - 1, 1});
      } else if (o != 4 || p > 4) {
        List.push_back({o != 0 ? Base_UL + o : i, f});
      } else if (p == 2) {
        List.push_back({Base_UL + 4, f});
      } else if (p == 4) {
        // Links 0, 1, 4, 5 of the base: pairs four channels apart.
        if (Cursor_UL == Base_UL)
          Cursor_UL = Base_UL + 1;
        else if (Cursor_UL % 2 == 0)
          Cursor_UL = Cursor_UL + 1;
        else
          Cursor_UL = Base_UL + 4;
        List.push_back({Cursor_UL, f});
      } else {
        List.push_back({++Cursor_UL, f});
      }
    }
  }

  if (Is6GOr12GInterface(Interface_UL)) {
    if (IsDualInterfaceFillKey4K(Interface_UL)) {
      for (uint32_t k = 0; k < InterfaceLinks_UL; ++k)
        List.push_back({Base_UL + 1 + k * o, f});
    } else {
      uint32_t Step_UL = mpSdiBrd->SDI_Get6Gor12GTransportMode(Interface_UL) >> 24;
      for (uint32_t i = Base_UL + 1; i < Base_UL + n * InterfaceLinks_UL * Step_UL; ++i)
        List.push_back({i, f});
    }
  }
}
