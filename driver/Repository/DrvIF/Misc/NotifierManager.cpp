/*
 * Keeps three sets of listener pointers, one per kind of event, and passes each notification to
 * the matching set. The overloads choose the set by the listener's type. A set holds a pointer
 * once, so registering a listener again changes nothing, and null is never stored, which lets the
 * notify loops dereference without a test.
 */
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"

CNotifierManager::CNotifierManager(INotifyStateFunctor *pState_X, INotifyBuffersFunctor *pBuffers_X,
                                   INotifyProgressFunctor *pProgress_X) {
  Init(pState_X, pBuffers_X, pProgress_X);
}

// Adds to what is already registered; the sets are not cleared first.
void CNotifierManager::Init(INotifyStateFunctor *pState_X, INotifyBuffersFunctor *pBuffers_X,
                            INotifyProgressFunctor *pProgress_X) {
  RegisterNotifyFunctor(pState_X);
  RegisterNotifyFunctor(pBuffers_X);
  RegisterNotifyFunctor(pProgress_X);
}

void CNotifierManager::RegisterNotifyFunctor(INotifyStateFunctor *pState_X) {
  if (pState_X != nullptr)
    mState_X.insert(pState_X);
}
void CNotifierManager::RegisterNotifyFunctor(INotifyBuffersFunctor *pBuffers_X) {
  if (pBuffers_X != nullptr)
    mBuffers_X.insert(pBuffers_X);
}
void CNotifierManager::RegisterNotifyFunctor(INotifyProgressFunctor *pProgress_X) {
  if (pProgress_X != nullptr)
    mProgress_X.insert(pProgress_X);
}
// Erasing a pointer that is not registered, null included, does nothing.
void CNotifierManager::UnregisterNotifyFunctor(INotifyStateFunctor *pState_X) { mState_X.erase(pState_X); }
void CNotifierManager::UnregisterNotifyFunctor(INotifyBuffersFunctor *pBuffers_X) { mBuffers_X.erase(pBuffers_X); }
void CNotifierManager::UnregisterNotifyFunctor(INotifyProgressFunctor *pProgress_X) {
  mProgress_X.erase(pProgress_X);
}
void CNotifierManager::UnregisterAllNotifyFunctors(INotifyStateFunctor *) { mState_X.clear(); }
void CNotifierManager::UnregisterAllNotifyFunctors(INotifyBuffersFunctor *) { mBuffers_X.clear(); }
void CNotifierManager::UnregisterAllNotifyFunctors(INotifyProgressFunctor *) { mProgress_X.clear(); }

void CNotifierManager::NotifyState(std::string State) {
  if (!State.empty() && State.back() != '\n')
    State += '\n';
  // Each listener receives its own copy of the text. A listener must not unregister itself from
  // inside this call: erasing its entry would invalidate the iterator the loop stands on.
  for (INotifyStateFunctor *pState_X : mState_X)
    (*pState_X)(State);
}

void CNotifierManager::NotifyBuffers(uint8_t *pExpected_UB, uint32_t ExpectedSize_UL, uint8_t *pRead_UB,
                                     uint32_t ReadSize_UL) {
  for (INotifyBuffersFunctor *pBuffers_X : mBuffers_X)
    (*pBuffers_X)(pExpected_UB, ExpectedSize_UL, pRead_UB, ReadSize_UL);
}

void CNotifierManager::NotifyProgression(uint32_t Percent_UL) {
  for (INotifyProgressFunctor *pProgress_X : mProgress_X)
    (*pProgress_X)(Percent_UL);
}
