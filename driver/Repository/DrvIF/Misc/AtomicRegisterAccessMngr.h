#pragma once
// Register pairs reached indirectly (an index or address register, then a
// data register) written or read as one unit under the board's named mutex 3,
// so no other process or thread using the board splits a pair.
//
// Thread-safe. Lock and Unlock make a longer sequence atomic; between them
// the caller must not call SetRegisters or GetRegisters of the same object
// (the mutex is not recursive).

#include "driver/Repository/DrvIF/Misc/MutexWrapper.h"
#include "driver/SkelDrv/DrvIFCommon/MM32Register.h"

#include <cstdint>
#include <queue>
#include <string>
#include <utility>

namespace AtomicRegisterAccessMngr_NS {

// The board mutex identifier this manager uses (the board's mutex 3).
enum ATOMIC_REGISTER_MUTEX_ID : unsigned int { ATOMIC_REGISTER_MUTEX = 3 };

using REGISTER_VALUE = std::pair<_MM32_REGISTER *, uint32_t>;
using REGISTER_COUPLE = std::pair<REGISTER_VALUE, REGISTER_VALUE>;

class CAtomicRegisterAccessMngr {
public:
  CAtomicRegisterAccessMngr(uint32_t BoardIndex_UL, const std::string &DriverName);
  virtual ~CAtomicRegisterAccessMngr() = default;
  CAtomicRegisterAccessMngr(const CAtomicRegisterAccessMngr &) = delete;
  CAtomicRegisterAccessMngr &operator=(const CAtomicRegisterAccessMngr &) = delete;

  // Writes each couple's first then second register, in queue order: the
  // wait's status when the mutex cannot be taken (nothing written), else the
  // release's status.
  uint32_t SetRegisters(std::queue<REGISTER_COUPLE> Couples_X);
  // Writes each first register and reads the second; the values in couple
  // order, or none (no register touched) when the mutex cannot be taken.
  std::queue<uint32_t> GetRegisters(std::queue<REGISTER_COUPLE> Couples_X);
  void SetRegisterCouple(const REGISTER_COUPLE &Couple_X);
  // The value read; false in *pRead_B (when given) and 0xFFFFFFFF, the value
  // of a failed register read, when the mutex cannot be taken.
  uint32_t GetRegisterCouple(const REGISTER_COUPLE &Couple_X, bool *pRead_B = nullptr);
  uint32_t Lock();
  uint32_t Unlock();

private:
  MutexWrapper_NS::CMutexWrapper<ATOMIC_REGISTER_MUTEX_ID> mMutex_X;
};

} // namespace AtomicRegisterAccessMngr_NS
