/*
 * Finds the RX and TX channels a stream type needs, then checks, reserves or releases them in the
 * board's table of channel holders. Both entry points build a list and pass it to
 * ChannelsAvailability, which puts it in order and handles one channel at a time, each checked
 * before it is written. The holders live in the board, not here, so a release has to name the same
 * stream type as the reservation. The availability mask reads that same table.
 */
#include "core/Components/ChannelReservationComponent.h"

#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"

#include <algorithm>

namespace {
enum : uint32_t { NB_CHANNELS = 12, CHNTYPE_DISABLED = 0, CHNTYPE_INVALID = 16 };
}

std::vector<CHN_AVAILABILITY_CHANNEL> CChannelReservationComponent::GetOnCreateChannelList(uint32_t Type_UL) {
  std::vector<CHN_AVAILABILITY_CHANNEL> List;
  int Rx_i = GetRxIdx(Type_UL);
  uint32_t Flag_UL = Rx_i != -1 ? 1 : 0;
  // GetRxIdx gives -1 for a type that does not receive, and the TX index is used instead.
  uint32_t Own_UL = Rx_i != -1 ? static_cast<uint32_t>(Rx_i) : mpBoard->GetTxIdxEx(Type_UL);
  List.push_back({Own_UL, Flag_UL});
  // For a type that is itself TX this can repeat the entry above; ChannelsAvailability drops the
  // repeat.
  if (IsHwProcessStream(Type_UL))
    List.push_back({mpBoard->GetTxIdxEx(Type_UL), 0});
  // The test for -1 comes before the cast, which would turn it into a huge index and fail the
  // whole list.
  if (IsSwModifyStream(Type_UL) && GetTxIdx(Type_UL) != -1)
    List.push_back({static_cast<uint32_t>(GetTxIdx(Type_UL)), 0});
  if (IsCoupledStream(Type_UL) || Is4KCoupledStream(Type_UL)) {
    uint32_t Links_UL = GetNbCoupledLink(Type_UL);
    // The stream's own channel is already in the list, so one link fewer is asked for: with 4
    // links, i runs from 0 to 2.
    for (uint32_t i = 0; Links_UL > 1 && i + 1 < Links_UL; ++i) {
      int Coupled_i = GetCoupledIdx(Type_UL, i);
      if (Coupled_i >= 0)
        List.push_back({static_cast<uint32_t>(Coupled_i), Flag_UL});
    }
  }
  GetOnCreateAdditionalAssociatedChannelList(Type_UL, List);
  return List;
}

uint32_t CChannelReservationComponent::OnCreateChannelsAvailability(uint32_t Action_UL, uint32_t Type_UL) {
  return ChannelsAvailability(Action_UL, Type_UL, GetOnCreateChannelList(Type_UL));
}

// Only the hook supplies channels here. The base hook adds none, and an empty list succeeds.
uint32_t CChannelReservationComponent::OnStartChannelsAvailability(uint32_t Action_UL, uint32_t Type_UL) {
  std::vector<CHN_AVAILABILITY_CHANNEL> List;
  GetOnStartAdditionalAssociatedChannelList(Type_UL, List);
  return ChannelsAvailability(Action_UL, Type_UL, std::move(List));
}

uint32_t CChannelReservationComponent::SupportChannelType(uint32_t) { return 1; }

uint32_t CChannelReservationComponent::ChannelsAvailability(uint32_t Action_UL, uint32_t Type_UL,
                                                            std::vector<CHN_AVAILABILITY_CHANNEL> List) {
  // std::unique removes only neighbours, so equal entries must be sorted together first. The order
  // also decides which channels were already acted on when a later one fails: for TX 1 and RX 3, a
  // refusal of 3 leaves 1 reserved.
  std::sort(List.begin(), List.end(), [](const CHN_AVAILABILITY_CHANNEL &a, const CHN_AVAILABILITY_CHANNEL &b) {
    return a.Index_UL != b.Index_UL ? a.Index_UL < b.Index_UL : a.Rx_B < b.Rx_B;
  });
  List.erase(std::unique(List.begin(), List.end(),
                         [](const CHN_AVAILABILITY_CHANNEL &a, const CHN_AVAILABILITY_CHANNEL &b) {
                           return a.Index_UL == b.Index_UL && a.Rx_B == b.Rx_B;
                         }),
             List.end());
  for (const CHN_AVAILABILITY_CHANNEL &Channel_X : List)
    if (!SingleChannelApplyAction(Action_UL, Type_UL, Channel_X))
      return 0;
  return 1;
}

bool CChannelReservationComponent::SingleChannelAvailabilityCheck(uint32_t Action_UL, uint32_t Type_UL,
                                                                  const CHN_AVAILABILITY_CHANNEL &Channel_X) {
  // A channel outside the board's table can never be held.
  if (Channel_X.Index_UL >= NB_CHANNELS)
    return false;
  // A free channel passes a check or a reservation but not a release. One held by the same type
  // passes every action, so reserving it again changes nothing.
  auto Passes = [&](const CHN_AVAILABILITY_CHANNEL &One_X) {
    uint32_t Held_UL = mpBoard->GetChnStreamType(One_X.Rx_B != 0, One_X.Index_UL);
    return (Held_UL == CHANNEL_FREE && Action_UL != CHN_AVAILABILITY_RELEASE) || Held_UL == Type_UL;
  };
  if (!Passes(Channel_X) || !SingleChannelAdditionalAvailabilityCheck(Action_UL, Type_UL, Channel_X))
    return false;
  // A channel that can turn round takes its partner of the other direction along.
  if (mpBoard->AskQuietly(&CBoard::IsDynamicBiDirActived)) {
    CHN_AVAILABILITY_CHANNEL Partner_X = mpBoard->GetDynamicBiDirAssociatedChannel(Channel_X);
    if (Partner_X.Index_UL >= NB_CHANNELS || !Passes(Partner_X))
      return false;
  }
  return true;
}

bool CChannelReservationComponent::SingleChannelApplyAction(uint32_t Action_UL, uint32_t Type_UL,
                                                            const CHN_AVAILABILITY_CHANNEL &Channel_X) {
  // This also covers the partner's index and holder, so both writes below happen only after both
  // channels have passed.
  if (!SingleChannelAvailabilityCheck(Action_UL, Type_UL, Channel_X))
    return false;
  if (Action_UL == CHN_AVAILABILITY_CHECK)
    return true;
  uint32_t Held_UL = Action_UL == CHN_AVAILABILITY_RESERVE ? Type_UL : static_cast<uint32_t>(CHANNEL_FREE);
  mpBoard->SetChnStreamType(Channel_X.Rx_B != 0, Channel_X.Index_UL, Held_UL);
  if (mpBoard->AskQuietly(&CBoard::IsDynamicBiDirActived)) {
    CHN_AVAILABILITY_CHANNEL Partner_X = mpBoard->GetDynamicBiDirAssociatedChannel(Channel_X);
    mpBoard->SetChnStreamType(Partner_X.Rx_B != 0, Partner_X.Index_UL, Held_UL);
  }
  return true;
}

uint32_t CChannelReservationComponent::GetChannelAvailabilityMask() {
  uint32_t Mask_UL = 0;
  for (uint32_t i = 0; i < NB_CHANNELS; ++i) {
    for (uint32_t Rx_UL : {1u, 0u}) {
      uint32_t Type_UL = mpBoard->GetChnType(Rx_UL != 0, i);
      if (Type_UL == CHNTYPE_DISABLED || Type_UL == CHNTYPE_INVALID)
        continue;
      CHN_AVAILABILITY_CHANNEL Channel_X = {i, Rx_UL};
      // No stream is asking, so the hook gets CHANNEL_FREE as the type.
      if (mpBoard->GetChnStreamType(Rx_UL != 0, i) != CHANNEL_FREE ||
          !SingleChannelAdditionalAvailabilityCheck(CHN_AVAILABILITY_CHECK, CHANNEL_FREE, Channel_X))
        continue;
      // Groups of four: RX 0-3, TX 0-3, RX 4-7, TX 4-7, RX 8-11, TX 8-11.
      uint32_t Bit_UL = (i / 4) * 8 + (Rx_UL ? 0 : 4) + (i % 4);
      // RX 5 gives 8 + 0 + 1 = bit 9 and TX 5 gives bit 13; the highest, TX 11, is bit 23.
      Mask_UL |= 1u << Bit_UL;
    }
  }
  return Mask_UL;
}
