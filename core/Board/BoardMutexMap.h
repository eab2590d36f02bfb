#pragma once
// The named mutexes of one board, keyed by their identifier.
//
// A board holds one of these: it creates the mutexes while it opens, locks
// them around work that must not interleave between the handles of every
// process, and drops them all when it closes. The map itself is not locked:
// it is filled while the board opens, emptied while it closes and only read
// in between; the mutexes it holds are safe from any thread.

#include "ZephrinHD.h"
#include "driver/Repository/DrvIF/Misc/MutexWrapper.h"

#include <map>
#include <memory>
#include <string>

// What each board mutex serialises, across the handles of every process.
enum BOARD_MUTEXES_ID : unsigned int {
  BOARD_MUTEX_BOARD_LOCK = 0,          // setup lock, shared settings and stream records
  BOARD_MUTEX_REGISTERS = 1,           // register-level board configuration
  BOARD_MUTEX_SCP = 2,                 // exchanges with the on-board system controller
  BOARD_MUTEX_ATOMIC_REGISTERS = 3,    // register groups accessed as one
  BOARD_MUTEX_CLOCK_REGRESSION = 4,    // clock reconstruction: regression state
  BOARD_MUTEX_CLOCK_COMPONENT = 5,     // clock reconstruction: attached boards and counters
  // 6 is not used.
  BOARD_MUTEX_EVENT_USERS = 7,         // counter of the event users
  BOARD_MUTEX_PCIE_BENCHMARKING = 8,   // the PCIe benchmarking slice of the shared block
};

using CBoardMutex = MutexWrapper_NS::CMutexWrapper<BOARD_MUTEXES_ID>;

class CBoardMutexMap {
public:
  // DriverName_st: the name every mutex of the board is named after.
  explicit CBoardMutexMap(std::string DriverName_st);
  CBoardMutexMap(const CBoardMutexMap &) = delete;
  CBoardMutexMap &operator=(const CBoardMutexMap &) = delete;

  // Creates the identifier's wrapper, waiting without limit, unless it has
  // one already (which is kept), and opens it. Returns the driver status of
  // the open: DRV_STS_SUCCESS or DRV_STS_FAILED.
  unsigned int CreateAndOpen(unsigned int BoardNumber_UL, BOARD_MUTEXES_ID Id_E, int Destroy_i);
  // Waits on the identifier's mutex: ZEPERR_NOERROR when held,
  // ZEPERR_OPERATIONFAILED when the wait fails, ZEPERR_NOTINITIALIZED
  // ("Mutex %d not created") when the identifier has no wrapper.
  unsigned int Lock(BOARD_MUTEXES_ID Id_E);
  // Releases the identifier's mutex: the status of the release, or
  // ZEPERR_NOTINITIALIZED ("Mutex %d not created").
  unsigned int Unlock(BOARD_MUTEXES_ID Id_E);
  // The identifier's wrapper, null when it has none.
  CBoardMutex *Find(BOARD_MUTEXES_ID Id_E);
  // Deletes every wrapper (their lock files stay for the other processes).
  void Clear();
  unsigned int Count() const { return static_cast<unsigned int>(mMutexes.size()); }

private:
  std::string mDriverName_st;
  std::map<BOARD_MUTEXES_ID, std::unique_ptr<CBoardMutex>> mMutexes;
};
