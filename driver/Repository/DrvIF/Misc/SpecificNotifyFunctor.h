#pragma once
// A progress listener that hands each percentage to a member function of an
// object it borrows (the object must outlive the listener).

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"

#include <cstdint>

template <typename Target> class TSpecificNotifyProgressFunctor final : public INotifyProgressFunctor {
public:
  using Member = void (Target::*)(uint32_t);
  TSpecificNotifyProgressFunctor(Target &Target_X, Member pMember) : mTarget_X(Target_X), mpMember(pMember) {}
  void operator()(uint32_t Percent_UL) override { (mTarget_X.*mpMember)(Percent_UL); }

private:
  Target &mTarget_X;
  Member mpMember;
};
