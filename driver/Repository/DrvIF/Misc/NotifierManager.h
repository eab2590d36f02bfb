#pragma once
// The listeners of one long maintenance operation: state texts, buffers that
// failed a verification, and progress percentages. Each notification goes to
// every listener of its kind, once, in ascending order of address. Listeners
// are borrowed and must outlive their registration.
//
// Thread class: thread-bound (registration and notification on the thread
// that runs the operation).

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"

#include <cstdint>
#include <set>
#include <string>

class INotifyStateFunctor {
public:
  virtual void operator()(std::string State) = 0;

protected:
  ~INotifyStateFunctor() = default;
};

class CNotifierManager {
public:
  CNotifierManager(INotifyStateFunctor *pState_X, INotifyBuffersFunctor *pBuffers_X,
                   INotifyProgressFunctor *pProgress_X);

  void Init(INotifyStateFunctor *pState_X, INotifyBuffersFunctor *pBuffers_X, INotifyProgressFunctor *pProgress_X);
  void RegisterNotifyFunctor(INotifyStateFunctor *pState_X);
  void RegisterNotifyFunctor(INotifyBuffersFunctor *pBuffers_X);
  void RegisterNotifyFunctor(INotifyProgressFunctor *pProgress_X);
  void UnregisterNotifyFunctor(INotifyStateFunctor *pState_X);
  void UnregisterNotifyFunctor(INotifyBuffersFunctor *pBuffers_X);
  void UnregisterNotifyFunctor(INotifyProgressFunctor *pProgress_X);
  // Empties the set of the listener type given (the argument only selects it).
  void UnregisterAllNotifyFunctors(INotifyStateFunctor *);
  void UnregisterAllNotifyFunctors(INotifyBuffersFunctor *);
  void UnregisterAllNotifyFunctors(INotifyProgressFunctor *);

  // A text not empty and not ending with a line feed gets one appended.
  void NotifyState(std::string State);
  void NotifyBuffers(uint8_t *pExpected_UB, uint32_t ExpectedSize_UL, uint8_t *pRead_UB, uint32_t ReadSize_UL);
  void NotifyProgression(uint32_t Percent_UL);

private:
  std::set<INotifyStateFunctor *> mState_X;
  std::set<INotifyBuffersFunctor *> mBuffers_X;
  std::set<INotifyProgressFunctor *> mProgress_X;
};
