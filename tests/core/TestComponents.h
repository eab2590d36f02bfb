#pragma once
// Components for the tests: each reports a given slice size, remembers the
// start it was handed and counts its destructions.

#include "core/Components/IChannelReservationComponent.h"
#include "core/Components/IEventUserTrackerComponent.h"
#include "core/Components/IGenlockComponent.h"
#include "core/Components/IRefSwitchesManagerComponent.h"
#include "core/Components/ITXMirroringComponent.h"

#include <functional>

template <class InterfaceT> class TestComponent : public InterfaceT {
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
