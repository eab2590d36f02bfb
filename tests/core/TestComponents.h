#pragma once
// Components for the tests: each reports a given slice size, remembers the
// start it was handed and counts its destructions.

#include "core/Components/IChannelReservationComponent.h"
#include "core/Components/IEventUserTrackerComponent.h"
#include "core/Components/IGenlockComponent.h"
#include "core/Components/IRefSwitchesManagerComponent.h"
#include "core/Components/ITXMirroringComponent.h"

#include <functional>

// The operations an interface adds, answered without a driver.
template <class InterfaceT> class TestInterfaceOps : public InterfaceT {};

// Serves the channel types it is given, with a mask of its own, and counts
// the checks and reservations asked of it.
template <> class TestInterfaceOps<IChannelReservationComponent> : public IChannelReservationComponent {
public:
  uint32_t OnCreateChannelsAvailability(uint32_t Action_UL, uint32_t) override {
    ++mCreateCalls_UL[Action_UL % 3];
    return 1;
  }
  uint32_t OnStartChannelsAvailability(uint32_t Action_UL, uint32_t) override {
    ++mStartCalls_UL[Action_UL % 3];
    return 1;
  }
  uint32_t GetChannelAvailabilityMask() override { return mMask_UL; }
  uint32_t SupportChannelType(uint32_t ChannelType_UL) override { return (mTypes_UL >> ChannelType_UL) & 1; }

  uint32_t mMask_UL = 0;
  uint32_t mTypes_UL = 0xFFFFFFFF; // one bit per channel type served
  unsigned int mCreateCalls_UL[3] = {}, mStartCalls_UL[3] = {}; // per action: check, reserve, release
};

// Counts its users as the board's tracker would.
template <> class TestInterfaceOps<IEventUserTrackerComponent> : public IEventUserTrackerComponent {
public:
  uint32_t AddUser(const UserCountCallback &Callback) override {
    ++mUsers_UL;
    if (Callback)
      Callback(mUsers_UL);
    return 0;
  }
  uint32_t RemoveUser(const UserCountCallback &Callback) override {
    if (mUsers_UL > 0)
      --mUsers_UL;
    if (Callback)
      Callback(mUsers_UL);
    return 0;
  }
  unsigned int mUsers_UL = 0;
};

// Counts the updates asked of it.
template <> class TestInterfaceOps<IRefSwitchesManagerComponent> : public IRefSwitchesManagerComponent {
public:
  uint32_t Update() override {
    ++mUpdates_UL;
    return 0;
  }
  unsigned int mUpdates_UL = 0;
};

// A genlock circuit that answers every operation as done.
template <> class TestInterfaceOps<IGenlockComponent> : public IGenlockComponent {
public:
  uint32_t DetectGenlockStatus(int *, int *) override { return 0; }
  uint32_t DetectGenlockVideoStd(SDI_VIDEOSTD *, GENLOCK_CLOCK_DIVISOR *) override { return 0; }
  uint32_t SetGenlockVideoStd(SDI_VIDEOSTD, SDI_VIDEOSTD, GENLOCK_CLOCK_DIVISOR) override { return 0; }
  uint32_t SetMtgVideoStd(SDI_VIDEOSTD, int) override { return 0; }
  SDI_VIDEOSTD GetGenlockVideoStandard() override { return SDI_VIDSTD_INVALID; }
  GENLOCK_CLOCK_DIVISOR GetGenlockClockDivisor() override { return GENLOCK_CLOCK_DIVISOR_1; }
  GENLOCK_CLOCK_DIVISOR GetMtgClockDivisor() override { return GENLOCK_CLOCK_DIVISOR_1; }
  SDI_VIDEOSTD GetMtgVideoStd() override { return SDI_VIDSTD_INVALID; }
  GENLOCK_CLOCK_SOURCE GetGenlockSource() override { return GENLOCK_CLOCK_SOURCE_LOCAL; }
  uint32_t SetGenlockSource(GENLOCK_CLOCK_SOURCE) override { return 0; }
  uint32_t SetGenlockOffset(uint32_t) override { return 0; }
  uint32_t SetTxOffset(uint32_t, uint32_t, uint32_t, uint32_t, SDI_SAMPLE_RATE, int, int) override { return 0; }
  uint32_t SetVirtualGenlockIncrement(uint32_t) override { return 0; }
  uint32_t DisableVirtualGenlockIncrement() override { return 0; }
  uint32_t SetGenlockWaitingFrames(uint32_t) override { return 0; }
  uint32_t SetGenlockJitterWindow(uint32_t) override { return 0; }
  uint32_t DetectGenlockJitter(int *) override { return 0; }
};

template <class InterfaceT> class TestComponent : public TestInterfaceOps<InterfaceT> {
public:
  explicit TestComponent(unsigned int Size_UL = 0, int *pDestroyed_i = nullptr)
      : mSize_UL(Size_UL), mpDestroyed_i(pDestroyed_i) {}
  ~TestComponent() override {
    if (mOnDestroy)
      mOnDestroy();
    if (mpDestroyed_i)
      ++*mpDestroyed_i;
  }
  unsigned int ResetComponent() override { return 0; }
  unsigned int GetSharedInfoSize() const override { return mSize_UL; }
  void SetSharedInfoPtr(unsigned char *pStart) override { mpStart = pStart; }

  unsigned char *mpStart = nullptr;
  std::function<void()> mOnDestroy;

private:
  unsigned int mSize_UL;
  int *mpDestroyed_i;
};

using TestChannelReservation = TestComponent<IChannelReservationComponent>;
using TestGenlock = TestComponent<IGenlockComponent>;
using TestEventUserTracker = TestComponent<IEventUserTrackerComponent>;
using TestRefSwitches = TestComponent<IRefSwitchesManagerComponent>;
using TestTxMirroring = TestComponent<ITXMirroringComponent>;
