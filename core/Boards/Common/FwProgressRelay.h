#pragma once
// The progress notifier a board hands its driver interface during a
// firmware update: it forwards each percentage to the caller's callback
// through the update's callback wrapper. Used by the boards of both
// families whose update runs through FwUpgradeCallbackWrapper.

#include "core/FwUpgrade/FwUpgradeCallbackWrapper.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"

#include <cstdint>

class CFwProgressRelay : public INotifyProgressFunctor {
public:
  explicit CFwProgressRelay(FwUpgradeCallbackWrapper &Wrapper_X) : mWrapper_X(Wrapper_X) {}
  void operator()(uint32_t Percent_UL) override { mWrapper_X.TransmitFwUpgradeProgress(Percent_UL); }

private:
  FwUpgradeCallbackWrapper &mWrapper_X;
};
