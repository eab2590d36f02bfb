/*
 * Runs lists of register pairs while holding one named board mutex, so an index write and the data
 * access that depends on it stay together. The queue versions take the mutex once for the whole
 * list, and the single-couple versions wrap their couple in a queue and go through them. Lock and
 * Unlock expose the same mutex for longer sequences.
 */
#include "driver/Repository/DrvIF/Misc/AtomicRegisterAccessMngr.h"

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace AtomicRegisterAccessMngr_NS {

CAtomicRegisterAccessMngr::CAtomicRegisterAccessMngr(uint32_t BoardIndex_UL, const std::string &DriverName)
    : mMutex_X(MutexWrapper_NS::MUTEX_WAIT_FOREVER, BoardIndex_UL, DriverName, ATOMIC_REGISTER_MUTEX) {
  mMutex_X.Open(1);
}

uint32_t CAtomicRegisterAccessMngr::SetRegisters(std::queue<REGISTER_COUPLE> Couples_X) {
  uint32_t Status_UL = mMutex_X.WaitOn();
  // The mutex is not held on this path, so it must not be released.
  if (Status_UL != 0)
    return Status_UL;
  for (; !Couples_X.empty(); Couples_X.pop()) {
    // The reference stays valid until the loop's pop, which runs after both writes.
    const REGISTER_COUPLE &Couple_X = Couples_X.front();
    if (Couple_X.first.first != nullptr)
      *Couple_X.first.first = Couple_X.first.second;
    if (Couple_X.second.first != nullptr)
      *Couple_X.second.first = Couple_X.second.second;
  }
  return mMutex_X.ReleaseMutex();
}

std::queue<uint32_t> CAtomicRegisterAccessMngr::GetRegisters(std::queue<REGISTER_COUPLE> Couples_X) {
  std::queue<uint32_t> Values_X;
  if (mMutex_X.WaitOn() != 0)
    return Values_X;
  for (; !Couples_X.empty(); Couples_X.pop()) {
    const REGISTER_COUPLE &Couple_X = Couples_X.front();
    if (Couple_X.first.first != nullptr)
      *Couple_X.first.first = Couple_X.first.second;
    // A null data register still adds a value, so the results stay aligned with the couples.
    Values_X.push(Couple_X.second.first != nullptr ? static_cast<uint32_t>(*Couple_X.second.first) : 0xFFFFFFFF);
  }
  mMutex_X.ReleaseMutex();
  return Values_X;
}

void CAtomicRegisterAccessMngr::SetRegisterCouple(const REGISTER_COUPLE &Couple_X) {
  std::queue<REGISTER_COUPLE> Couples_X;
  Couples_X.push(Couple_X);
  SetRegisters(std::move(Couples_X));
}

uint32_t CAtomicRegisterAccessMngr::GetRegisterCouple(const REGISTER_COUPLE &Couple_X, bool *pRead_B) {
  std::queue<REGISTER_COUPLE> Couples_X;
  Couples_X.push(Couple_X);
  std::queue<uint32_t> Values_X = GetRegisters(std::move(Couples_X));
  // The flag reports whether the mutex was obtained, which the value alone cannot show, because a
  // register may really hold 0xFFFFFFFF.
  if (pRead_B != nullptr)
    *pRead_B = !Values_X.empty();
  // A failed wait yields no value: answer what a failed register read gives,
  // never the front of an empty queue.
  return Values_X.empty() ? 0xFFFFFFFF : Values_X.front();
}

// Reduces the wrapper's status to two driver codes, whereas SetRegisters returns that status
// unchanged.
uint32_t CAtomicRegisterAccessMngr::Lock() { return mMutex_X.WaitOn() == 0 ? DRV_STS_SUCCESS : DRV_STS_FAILED; }

uint32_t CAtomicRegisterAccessMngr::Unlock() {
  return mMutex_X.ReleaseMutex() == 0 ? DRV_STS_SUCCESS : DRV_STS_FAILED;
}

} // namespace AtomicRegisterAccessMngr_NS
