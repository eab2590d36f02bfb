#pragma once
// Channel reservation: which stream type holds each RX and TX channel of the
// board (the board part of the shared block, 2048 meaning free), so that two
// streams never drive the same channel. The streaming extension asks the
// first component whose SupportChannelType accepts a stream's channel type,
// under the board lock: once when a type's first handle is created (the
// stream's own channels) and once when its first handle is initialised (the
// channels its interface adds).
//
// Variants (per family) override SupportChannelType and the three hooks.
//
// Thread class: called under the board lock only.

#include "core/Components/IChannelReservationComponent.h"

#include <cstdint>
#include <vector>

class CBoard;

enum CHN_AVAILABILITY_ACTION : uint32_t {
  CHN_AVAILABILITY_CHECK = 0,
  CHN_AVAILABILITY_RESERVE = 1,
  CHN_AVAILABILITY_RELEASE = 2,
};

class CChannelReservationComponent : public IChannelReservationComponent {
public:
  enum : uint32_t { CHANNEL_FREE = 2048 };

  explicit CChannelReservationComponent(CBoard *pBoard) : mpBoard(pBoard) {}

  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return 0; }
  void SetSharedInfoPtr(unsigned char *) override {}

  // 1 when every channel of the list passes (and, for an action, was acted
  // on), 0 at the first that fails; channels before it stay as they are.
  uint32_t OnCreateChannelsAvailability(uint32_t Action_UL, uint32_t StreamType_UL) override;
  uint32_t OnStartChannelsAvailability(uint32_t Action_UL, uint32_t StreamType_UL) override;
  uint32_t GetChannelAvailabilityMask() override;
  uint32_t SupportChannelType(uint32_t ChannelType_UL) override;

  // The creation list of a stream type (sorted, without duplicates).
  std::vector<CHN_AVAILABILITY_CHANNEL> GetOnCreateChannelList(uint32_t StreamType_UL);

protected:
  virtual bool SingleChannelAdditionalAvailabilityCheck(uint32_t, uint32_t, const CHN_AVAILABILITY_CHANNEL &) {
    return true;
  }
  virtual void GetOnCreateAdditionalAssociatedChannelList(uint32_t, std::vector<CHN_AVAILABILITY_CHANNEL> &) {}
  virtual void GetOnStartAdditionalAssociatedChannelList(uint32_t, std::vector<CHN_AVAILABILITY_CHANNEL> &) {}

  CBoard *GetBoard() const { return mpBoard; }

private:
  uint32_t ChannelsAvailability(uint32_t Action_UL, uint32_t StreamType_UL,
                                std::vector<CHN_AVAILABILITY_CHANNEL> List);
  bool SingleChannelAvailabilityCheck(uint32_t Action_UL, uint32_t StreamType_UL,
                                      const CHN_AVAILABILITY_CHANNEL &Channel_X);
  bool SingleChannelApplyAction(uint32_t Action_UL, uint32_t StreamType_UL, const CHN_AVAILABILITY_CHANNEL &Channel_X);

  CBoard *mpBoard;
};
