#pragma once
// Counts, across processes, the users of one board interrupt (the genlock
// tick) and keeps its enable bit in a shadow register set while there is at
// least one user. Users are the clock reconstruction and the genlock tick
// timers.
//
// The count lives in the board's shared block and is kept per owning
// process: a process that dies while counted would otherwise leave the
// interrupt enabled for good. Every operation first drops the users of
// owners that no longer run (and clears the bit when none are left).
//
// Thread class: every operation runs under the board's event-user mutex.

#include "core/Board/BoardMutexMap.h"
#include "core/Components/IEventUserTrackerComponent.h"
#include "driver/Repository/DrvIF/Misc/MutexWrapper.h"

#include <cstdint>
#include <functional>

class CBoard;
class CSkelDrvIF;

class EventUserTrackerComponent : public IEventUserTrackerComponent {
public:
  enum : uint32_t { MAX_OWNERS = 32 };
  // The shared slice: the board's user count, then the count per process.
  struct SHAREDINFO {
    uint32_t NbUsers_UL;
    uint32_t NbOwners_UL;
    struct {
      uint32_t ProcessId_UL;
      uint32_t NbUsers_UL;
    } pOwner_X[MAX_OWNERS];
  };
  using UserCountCallback = std::function<void(uint32_t)>;

  // The board's driver interface; the lock named after the board's driver
  // index and driver name.
  EventUserTrackerComponent(CBoard &Board_X, uint32_t ShadowRegister_UL, uint32_t Mask_UL);
  EventUserTrackerComponent(CSkelDrvIF &DrvIF_X, uint32_t ShadowRegister_UL, uint32_t Mask_UL,
                            uint32_t BoardNumber_UL, const char *pDriverName_c);

  // One more user of this process; the first user of the board sets the
  // bit. The callback (may be empty) receives the new count. 2 when the
  // board has no room for another owning process.
  uint32_t AddUser(const UserCountCallback &Callback_X) override;
  // One user of this process less; the last user of the board clears the
  // bit. The callback receives the count after the step.
  uint32_t RemoveUser(const UserCountCallback &Callback_X) override;
  // The board's user count after dropping dead owners.
  uint32_t GetUserCount();

  unsigned int ResetComponent() override;
  unsigned int GetSharedInfoSize() const override { return sizeof(SHAREDINFO); }
  void SetSharedInfoPtr(unsigned char *pStart) override { mpInfo_X = reinterpret_cast<SHAREDINFO *>(pStart); }

private:
  // Drops the users of owners that no longer run.
  void DropDeadOwners();
  void SetBit();
  void ClrBit();

  SHAREDINFO *mpInfo_X = nullptr;
  uint32_t mShadowRegister_UL;
  uint32_t mMask_UL;
  CSkelDrvIF *mpDrvIF;
  MutexWrapper_NS::CMutexWrapper<BOARD_MUTEXES_ID> mLock_X;
};
