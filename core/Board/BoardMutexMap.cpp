/*
 * Creates, finds, locks and releases a board's mutexes by identifier; CreateAndOpen must have run
 * for an identifier before Lock or Unlock can reach its mutex.
 */
#include "core/Board/BoardMutexMap.h"

#include <utility>

CBoardMutexMap::CBoardMutexMap(std::string DriverName_st) : mDriverName_st(std::move(DriverName_st)) {}

unsigned int CBoardMutexMap::CreateAndOpen(unsigned int BoardNumber_UL, BOARD_MUTEXES_ID Id_E, int Destroy_i) {
  // The subscript adds an empty entry for a new identifier, which the next step fills.
  std::unique_ptr<CBoardMutex> &pMutex = mMutexes[Id_E];
  if (!pMutex)
    pMutex = std::make_unique<CBoardMutex>(MutexWrapper_NS::MUTEX_WAIT_FOREVER, BoardNumber_UL, mDriverName_st, Id_E);
  // Open runs on a kept wrapper too, not just on a new one.
  return pMutex->Open(Destroy_i);
}

CBoardMutex *CBoardMutexMap::Find(BOARD_MUTEXES_ID Id_E) {
  auto It = mMutexes.find(Id_E);
  return It == mMutexes.end() ? nullptr : It->second.get();
}

// The board's lock and unlock (CBoard::LockMutex, UnlockMutex): their
// refusals are theirs.
unsigned int CBoardMutexMap::Lock(BOARD_MUTEXES_ID Id_E) {
  ZEP_REPORT_AS("LockMutex");
  CBoardMutex *pMutex = Find(Id_E);
  if (!pMutex) {
    ZEP_ERROR("Mutex %d not created", static_cast<int>(Id_E));
    return ZEPERR_NOTINITIALIZED;
  }
  return pMutex->WaitOn() == 0 ? ZEPERR_NOERROR : ZEPERR_OPERATIONFAILED;
}

unsigned int CBoardMutexMap::Unlock(BOARD_MUTEXES_ID Id_E) {
  ZEP_REPORT_AS("UnlockMutex");
  CBoardMutex *pMutex = Find(Id_E);
  if (!pMutex) {
    ZEP_ERROR("Mutex %d not created", static_cast<int>(Id_E));
    return ZEPERR_NOTINITIALIZED;
  }
  // The release status is passed on unconverted, whereas Lock turns the wait's result into a
  // ZEPERR code.
  return pMutex->ReleaseMutex();
}

void CBoardMutexMap::Clear() { mMutexes.clear(); }
