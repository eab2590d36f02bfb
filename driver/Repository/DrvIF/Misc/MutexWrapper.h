#pragma once
// A named cross-process mutex of one board (or gateway, or driver interface),
// named after the driver, a board number and an identifier of the owner's
// identifier enumeration: "/mutex-<driver><board>-<id>".
//
// Construction stores the values only; Open builds the name and opens the
// lock file. The wrapper owns its DTMutex: destroying it closes the lock file.
// Not recursive (see DTMutex): a thread holding it must not wait on it again.
//
// Thread-safe: WaitOn and ReleaseMutex from any thread; Open and destruction
// by the owner while no other thread uses the wrapper.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/DTMutex.h"

#include <climits>
#include <cstdio>
#include <string>
#include <utility>

namespace MutexWrapper_NS {

enum : unsigned int {
  // The name with its terminating zero: names of 31 characters or more are
  // refused rather than cut, since a cut name could be another board's.
  MUTEX_NAME_SIZE = 31,
  // The room of the driver interfaces' own mutexes, whose driver part is a
  // device name with a suffix ("kavra-quarlf-asisdi_DRVIF"): the board limit
  // would refuse them and with them every firmware upgrade of those boards.
  MUTEX_LONG_NAME_SIZE = 64,
  // The time-out that waits without limit.
  MUTEX_WAIT_FOREVER = 0xFFFFFFFF,
};

template <class ID> class CMutexWrapper {
public:
  // NameSize_UL: the room for the name with its terminating zero, at most
  // MUTEX_LONG_NAME_SIZE; board and gateway mutexes keep MUTEX_NAME_SIZE.
  CMutexWrapper(unsigned int Timeout_UL, unsigned int BoardNumber_UL, std::string DriverName, ID Id_E,
                unsigned int NameSize_UL = MUTEX_NAME_SIZE)
      : mTimeout_UL(Timeout_UL), mBrdIdx_UL(BoardNumber_UL), mDriverName_st(std::move(DriverName)),
        mMutexId_E(Id_E), mNameSize_UL(NameSize_UL < MUTEX_LONG_NAME_SIZE ? NameSize_UL : MUTEX_LONG_NAME_SIZE) {}
  CMutexWrapper(const CMutexWrapper &) = delete;
  CMutexWrapper &operator=(const CMutexWrapper &) = delete;

  // Builds the name and opens the mutex: SkelDrvProtocol_NS::DRV_STS_SUCCESS when it is
  // open and valid, SkelDrvProtocol_NS::DRV_STS_FAILED otherwise. Destroy_i is handed to
  // DTMutex::Init. An already open wrapper stays as it is: opening its lock
  // file again would drop a file lock this process may hold.
  unsigned int Open(int Destroy_i) {
    ZEP_OPERATION;
    if (mMutex_O.IsValid())
      return SkelDrvProtocol_NS::DRV_STS_SUCCESS;
    int Needed_i = snprintf(pMtxName_c, mNameSize_UL, "/mutex-%s%d-%d", mDriverName_st.c_str(),
                            static_cast<int>(mBrdIdx_UL), static_cast<int>(mMutexId_E));
    if (Needed_i < 0 || Needed_i >= static_cast<int>(mNameSize_UL)) {
      ZEP_ERROR("Mutex name is too long (%s vs /mutex-%d%s%d", pMtxName_c, static_cast<int>(mBrdIdx_UL),
                mDriverName_st.c_str(), static_cast<int>(mMutexId_E));
      PrintInternalState();
      return SkelDrvProtocol_NS::DRV_STS_FAILED;
    }
    if (mMutex_O.Init(pMtxName_c, Destroy_i) != 0) {
      ZEP_ERROR("Impossible to init the %s mutex", pMtxName_c);
      PrintInternalState();
      return SkelDrvProtocol_NS::DRV_STS_FAILED;
    }
    if (!mMutex_O.IsValid()) {
      ZEP_ERROR("The %s mutex is not valid", pMtxName_c);
      PrintInternalState();
      return SkelDrvProtocol_NS::DRV_STS_FAILED;
    }
    PrintInternalState();
    return SkelDrvProtocol_NS::DRV_STS_SUCCESS;
  }

  // Waits with the wrapper's time-out: 0 when held, else DTMutex's status.
  unsigned int WaitOn() { return mMutex_O.WaitOn(ToDTMutexTimeout(mTimeout_UL)); }
  // 0, or DTMutex's status of the release.
  unsigned int ReleaseMutex() { return mMutex_O.ReleaseMutex(); }

  // The state dump: its lines name it, whichever call runs it.
  void PrintInternalState() const {
    ZEP_OPERATION;
    DBG_INFO("%s = %s", "pMtxName_c", pMtxName_c);
    DBG_INFO("%s = %s", "mMutex_O.IsValid()", mMutex_O.IsValid() ? "TRUE" : "FALSE");
    DBG_INFO("%s = %d\n", "mTimeout_UL", static_cast<int>(mTimeout_UL));
    DBG_INFO("%s = %d\n", "mBrdIdx_UL", static_cast<int>(mBrdIdx_UL));
    DBG_INFO("%s = %s\n", "mDriverName_st", mDriverName_st.c_str());
    DBG_INFO("%s = %d", "mMutexId_E", static_cast<int>(mMutexId_E));
  }

  // Empty until Open has run; after a refused name, its kept part.
  const char *GetName() const { return pMtxName_c; }
  bool IsValid() const { return mMutex_O.IsValid() != 0; }
  ID GetId() const { return mMutexId_E; }
  DTMutex &GetMutex() { return mMutex_O; }

private:
  // DTMutex takes 0 (try once), -1 (forever) or a count of milliseconds.
  static int ToDTMutexTimeout(unsigned int Timeout_UL) {
    if (Timeout_UL == MUTEX_WAIT_FOREVER)
      return DTMutex::DTMUTEX_INFINITE;
    return Timeout_UL > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(Timeout_UL);
  }

  char pMtxName_c[MUTEX_LONG_NAME_SIZE] = {};
  unsigned int mTimeout_UL;
  unsigned int mBrdIdx_UL;
  std::string mDriverName_st;
  ID mMutexId_E;
  unsigned int mNameSize_UL;
  DTMutex mMutex_O;
};

} // namespace MutexWrapper_NS
