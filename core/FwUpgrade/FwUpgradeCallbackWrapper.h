#pragma once
// Carries the application's progress callback (percent 0 to 100, may be
// null) into the notifier framework of the firmware writers.

#include <cstdint>

class FwUpgradeCallbackWrapper {
public:
  using Callback = void (*)(unsigned int);
  explicit FwUpgradeCallbackWrapper(Callback pCallback) : mpCallback(pCallback) {}
  virtual ~FwUpgradeCallbackWrapper() = default;

  void TransmitFwUpgradeProgress(uint32_t Percent_UL) {
    if (mpCallback)
      mpCallback(Percent_UL);
  }

private:
  Callback mpCallback;
};
