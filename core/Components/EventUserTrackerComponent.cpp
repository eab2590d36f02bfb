/*
 * Keeps a per-process count of event users in shared memory and switches a shadow register bit
 * with the total. AddUser, RemoveUser and GetUserCount enter a lock scope, purge stale owners
 * through DropDeadOwners and then work on the fresh count. The bit changes when the total leaves
 * or reaches zero, and a reset clears it too. SetSharedInfoPtr has to supply the block first;
 * until then adding and removing are refused and the count reads 0.
 */
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Board/Board.h"
#include "core/Components/ComponentHelpers.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"

#include <cerrno>
#include <csignal>

namespace {

using ComponentHelpers_NS::DriverIndexOf;
using ComponentHelpers_NS::ProcessIsAlive;

// Holds the tracker's lock for one operation.
class CLockScope {
public:
  explicit CLockScope(MutexWrapper_NS::CMutexWrapper<BOARD_MUTEXES_ID> &Lock_X) : mLock_X(Lock_X) {
    // A failed wait leaves mHeld_B false, so the destructor does not release a mutex this scope
    // never got.
    mHeld_B = mLock_X.IsValid() && mLock_X.WaitOn() == 0;
  }
  ~CLockScope() {
    if (mHeld_B)
      mLock_X.ReleaseMutex();
  }
  CLockScope(const CLockScope &) = delete;
  CLockScope &operator=(const CLockScope &) = delete;

private:
  MutexWrapper_NS::CMutexWrapper<BOARD_MUTEXES_ID> &mLock_X;
  bool mHeld_B = false;
};

} // namespace

EventUserTrackerComponent::EventUserTrackerComponent(CBoard &Board_X, uint32_t ShadowRegister_UL, uint32_t Mask_UL)
    : mShadowRegister_UL(ShadowRegister_UL), mMask_UL(Mask_UL), mpDrvIF(Board_X.GetDrvIF(63)),
      mLock_X(MutexWrapper_NS::MUTEX_WAIT_FOREVER, DriverIndexOf(Board_X),
              Board_X.GetDriverName() ? Board_X.GetDriverName() : "", BOARD_MUTEX_EVENT_USERS) {
  mLock_X.Open(1);
}

EventUserTrackerComponent::EventUserTrackerComponent(CSkelDrvIF &DrvIF_X, uint32_t ShadowRegister_UL,
                                                     uint32_t Mask_UL, uint32_t BoardNumber_UL,
                                                     const char *pDriverName_c)
    : mShadowRegister_UL(ShadowRegister_UL), mMask_UL(Mask_UL), mpDrvIF(&DrvIF_X),
      mLock_X(MutexWrapper_NS::MUTEX_WAIT_FOREVER, BoardNumber_UL, pDriverName_c ? pDriverName_c : "",
              BOARD_MUTEX_EVENT_USERS) {
  mLock_X.Open(1);
}

void EventUserTrackerComponent::SetBit() {
  uint32_t Value_UL = 0;
  if (mpDrvIF)
    mpDrvIF->ShadowReg32_SetBit(mShadowRegister_UL, mMask_UL, &Value_UL);
}

void EventUserTrackerComponent::ClrBit() {
  uint32_t Value_UL = 0;
  if (mpDrvIF)
    mpDrvIF->ShadowReg32_ClrBit(mShadowRegister_UL, mMask_UL, &Value_UL);
}

void EventUserTrackerComponent::DropDeadOwners() {
  // Compacts the list in place: Kept_UL never passes i, so no entry is overwritten before it is
  // read. Owners with 2, 1 and 1 users, the second one dead, become two entries and a total of 3.
  // Callers enter their lock scope first.
  uint32_t Kept_UL = 0, Users_UL = 0;
  for (uint32_t i = 0; i < mpInfo_X->NbOwners_UL && i < MAX_OWNERS; ++i) {
    const auto &Owner_X = mpInfo_X->pOwner_X[i];
    if (Owner_X.NbUsers_UL == 0 || !ProcessIsAlive(Owner_X.ProcessId_UL))
      continue;
    Users_UL += Owner_X.NbUsers_UL;
    mpInfo_X->pOwner_X[Kept_UL++] = Owner_X;
  }
  mpInfo_X->NbOwners_UL = Kept_UL;
  bool WasUsed_B = mpInfo_X->NbUsers_UL != 0;
  mpInfo_X->NbUsers_UL = Users_UL;
  if (WasUsed_B && Users_UL == 0)
    ClrBit();
}

uint32_t EventUserTrackerComponent::AddUser(const UserCountCallback &Callback_X) {
  ZEP_OPERATION;
  if (!mpInfo_X)
    return ZEPERR_NOTINITIALIZED;
  CLockScope Lock_X(mLock_X);
  DropDeadOwners();
  uint32_t Self_UL = GetCurrentProcessId();
  uint32_t i = 0;
  while (i < mpInfo_X->NbOwners_UL && mpInfo_X->pOwner_X[i].ProcessId_UL != Self_UL)
    ++i;
  if (i == mpInfo_X->NbOwners_UL) {
    if (i == MAX_OWNERS) {
      ZEP_ERROR("Too many processes use this board event (%u)", static_cast<unsigned>(MAX_OWNERS));
      return ZEPERR_OPERATIONFAILED;
    }
    mpInfo_X->pOwner_X[i] = {Self_UL, 0};
    ++mpInfo_X->NbOwners_UL;
  }
  ++mpInfo_X->pOwner_X[i].NbUsers_UL;
  // The comparison sees the count before the increment, so the bit is set on the step from 0 to 1
  // alone.
  if (mpInfo_X->NbUsers_UL++ == 0)
    SetBit();
  if (Callback_X)
    Callback_X(mpInfo_X->NbUsers_UL);
  return ZEPERR_NOERROR;
}

uint32_t EventUserTrackerComponent::RemoveUser(const UserCountCallback &Callback_X) {
  if (!mpInfo_X)
    return ZEPERR_NOTINITIALIZED;
  CLockScope Lock_X(mLock_X);
  DropDeadOwners();
  uint32_t Self_UL = GetCurrentProcessId();
  for (uint32_t i = 0; i < mpInfo_X->NbOwners_UL; ++i) {
    auto &Owner_X = mpInfo_X->pOwner_X[i];
    // A process without a counted user matches nothing: the total stays as it is, and the callback
    // still receives it.
    if (Owner_X.ProcessId_UL != Self_UL || Owner_X.NbUsers_UL == 0)
      continue;
    --Owner_X.NbUsers_UL;
    if (--mpInfo_X->NbUsers_UL == 0)
      ClrBit();
    break;
  }
  if (Callback_X)
    Callback_X(mpInfo_X->NbUsers_UL);
  return ZEPERR_NOERROR;
}

uint32_t EventUserTrackerComponent::GetUserCount() {
  if (!mpInfo_X)
    return 0;
  CLockScope Lock_X(mLock_X);
  // Even this query can write: dropping the last users of dead owners clears the bit.
  DropDeadOwners();
  return mpInfo_X->NbUsers_UL;
}

unsigned int EventUserTrackerComponent::ResetComponent() {
  // Wipes the entries of every process, so a later RemoveUser for a user counted before the reset
  // finds no entry, unless its process has added one since.
  if (mpInfo_X) {
    CLockScope Lock_X(mLock_X);
    *mpInfo_X = SHAREDINFO();
  }
  ClrBit();
  return ZEPERR_NOERROR;
}
