#include "core/Api/Api.h"
#include "core/Api/LastErrorMessage.h"
#include "core/Api/ApiCallGate.h"
#include "core/Api/HandleTag.h"
#include "core/Board/Board.h"
#include "core/Board/BoardFactory.h"
#include "core/Components/PcieBenchmarkingComponent.h"
#include "core/Gateway/Gateway.h"
#include "driver/Gateway/DrvIFGateway/GatewayDrvIF.h"
#include "Repository/Dbg/ConfigFile.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

#include <algorithm>
#include <mutex>

CApiPointer GL_pApi_O;

namespace {

const char LIBRARY_MUTEX_NAME[] = "/zepilibmutex";
const char FW_UPGRADE_MUTEX_NAME[] = "/zepifwumutex";
const char FW_PROTECTION_MUTEX_NAME[] = "/zepifwpmutex";

// Waits on a mutex that may not exist (a failed initialisation).
unsigned int WaitOn(const std::unique_ptr<DTMutex> &pMutex, int TimeoutMs_i) {
  if (!pMutex || !pMutex->IsValid())
    return EBADF;
  return pMutex->WaitOn(TimeoutMs_i);
}

void Release(const std::unique_ptr<DTMutex> &pMutex) {
  if (pMutex)
    pMutex->ReleaseMutex();
}

// Holds the library mutex from a successful wait to the end of the scope.
class CLibraryLock {
public:
  explicit CLibraryLock(const std::unique_ptr<DTMutex> &pMutex)
      : mpMutex(pMutex), mStatus_UL(WaitOn(pMutex, CApi::LIBRARY_MUTEX_TIMEOUT_MS)) {}
  ~CLibraryLock() {
    if (mStatus_UL == 0)
      mpMutex->ReleaseMutex();
  }
  CLibraryLock(const CLibraryLock &) = delete;
  CLibraryLock &operator=(const CLibraryLock &) = delete;
  unsigned int Status() const { return mStatus_UL; }

private:
  const std::unique_ptr<DTMutex> &mpMutex;
  unsigned int mStatus_UL;
};

} // namespace

namespace {

// Serialises making and tearing down the library object. Never destroyed:
// the unload may run after the exit handlers.
std::mutex &LibraryObjectLock() {
  static std::mutex *pLock = new std::mutex;
  return *pLock;
}

} // namespace

int CreateLibraryObject() {
  std::lock_guard<std::mutex> Guard(LibraryObjectLock());
  if (GL_pApi_O)
    return 0;
  // Stored before it initialises, and kept also when that fails: its calls
  // then answer with their errors.
  CApi *pApi = std::make_unique<CApi>().release();
  GL_pApi_O = pApi;
  return pApi->InitializeLibrary() ? 1 : 0;
}

void DestroyLibraryObject() {
  ZEP_HELPER;
  std::lock_guard<std::mutex> Guard(LibraryObjectLock());
  CApi *pApi = GL_pApi_O.Detach();
  if (!pApi)
    return;
  // Calls already inside may still use the object and their boards. When they
  // do not leave in time (a thread blocked in a wait while the process
  // exits), the object is left to them: the process's end frees what it
  // holds, as it would after a crash.
  if (!Trelvane::Api::CloseApiCallGate(CApi::CALLS_LEAVE_TIMEOUT_MS)) {
    ZEP_ERROR("Calls still running: the library is left as it is");
    Trelvane::Api::OpenApiCallGate();
    return;
  }
  pApi->TerminateLibrary();
  delete pApi;
  Trelvane::Api::OpenApiCallGate();
}

CApi::CApi() = default;

CApi::~CApi() = default;

// The driver-status table maps an in-process time-out and most system error
// numbers to 0: a wait that did not take the mutex must not read as success.
uint32_t CApi::WaitError(unsigned int Status_UL) {
  if (Status_UL == 0)
    return ZEPERR_NOERROR;
  uint32_t Error_UL = CBoard::DrvSts2ZEPErr(Status_UL);
  return Error_UL != ZEPERR_NOERROR ? Error_UL : static_cast<uint32_t>(ZEPERR_OPERATIONFAILED);
}

bool CApi::InitializeLibrary() {
  ZEP_OPERATION;
  DBG_ENTER("");
  struct MutexToMake {
    std::unique_ptr<DTMutex> *ppMutex;
    const char *pName_c;
    const char *pWhat_c;
  };
  const MutexToMake MUTEXES[] = {
      {&mpLibraryMutex_O, LIBRARY_MUTEX_NAME, "library"},
      {&mpFwUpgradeMutex_O, FW_UPGRADE_MUTEX_NAME, "FW upgrade"},
      {&mpFwProtectionMutex_O, FW_PROTECTION_MUTEX_NAME, "FW upgrade protection"},
  };
  for (const MutexToMake &One : MUTEXES) {
    *One.ppMutex = std::make_unique<DTMutex>();
    int Status_i = (*One.ppMutex)->Init(One.pName_c, 0);
    if (Status_i != 0) {
      ZEP_ERROR("Could not create %s mutex (%08xh)", One.pWhat_c, static_cast<unsigned int>(Status_i));
      DBG_EXIT("Return_B=%d", 0);
      return false;
    }
  }
  unsigned int Status_UL = WaitOn(mpLibraryMutex_O, LIBRARY_MUTEX_TIMEOUT_MS);
  if (Status_UL != 0) {
    ZEP_ERROR("Could not wait on library mutex (%08xh)", Status_UL);
    DBG_EXIT("Return_B=%d", 0);
    return false;
  }
  unsigned int Mask_UL = 0;
  GetZephrinDbgMask(&Mask_UL);
  Trelvane::Dbg::SetDbgMask(Mask_UL);
  mpLibraryMutex_O->ReleaseMutex();
  DBG_EXIT("Return_B=%d", 1);
  return true;
}

void CApi::TerminateLibrary() {
  ZEP_OPERATION;
  DBG_ENTER("");
  // Its threads talk to the boards closed below.
  mClockReconstruction_O.Stop();
  while (!mBoards.empty()) {
    size_t Before_sz = mBoards.size();
    DestroyBoard(mBoards.front().get());
    if (mBoards.size() == Before_sz) // not closed (mutex or exception): drop it anyway
      mBoards.erase(mBoards.begin());
  }
  // Gateways left open are closed as the boards are: their named mutexes and
  // device descriptors are the process's to give back.
  while (!mGateways.empty()) {
    size_t Before_sz = mGateways.size();
    DestroyGateway(mGateways.front().get());
    if (mGateways.size() == Before_sz)
      mGateways.erase(mGateways.begin());
  }
  if (mUpgrading_B)
    Release(mpFwUpgradeMutex_O);
  mUpgrading_B = false;
  for (std::unique_ptr<DTMutex> *ppMutex : {&mpLibraryMutex_O, &mpFwUpgradeMutex_O, &mpFwProtectionMutex_O}) {
    if (*ppMutex)
      (*ppMutex)->Close();
    ppMutex->reset();
  }
  DBG_EXIT("");
}

uint32_t CApi::CreateBoard(uint32_t Index_UL, CBoard **ppBoard, void *OnStateChangeEvent_h,
                           uint32_t StateChangeMask_UL, uint32_t *pRefCount_UL, int Force_i, int IgnoreUpgrade_i) {
  ZEP_OPERATION;
  if (!ppBoard) {
    ZEP_ERROR("Invalid ppBrd_O pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  *ppBoard = nullptr;
  CLibraryLock Lock_O(mpLibraryMutex_O);
  if (Lock_O.Status() != 0) {
    ZEP_ERROR("Could not wait on library access mutex (%08xh)", Lock_O.Status());
    return ZEPERR_RESOURCELOCKED;
  }
  if (GetUpgradeProgressStatus() && !IgnoreUpgrade_i) {
    ZEP_ERROR("A firmware upgrade is in progress");
    return ZEPERR_FWUPDATEINPROGRESS;
  }
  std::unique_ptr<CBoard> pBoard;
  uint32_t Error_UL;
  // No handle names it until it is open (below).
  Error_UL = CBoardFactory::Instance().CreateBoardInstance(Index_UL, &pBoard);
  if (Error_UL != ZEPERR_NOERROR || !pBoard) {
    ZEP_ERROR("pBrd_O is NULL");
    return Error_UL != ZEPERR_NOERROR ? Error_UL : static_cast<uint32_t>(ZEPERR_NOTFOUND);
  }
  Error_UL = pBoard->OpenBoard(Index_UL, OnStateChangeEvent_h, StateChangeMask_UL, mReserved_i, pRefCount_UL, Force_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (pBoard->SupportsFrameAccuracyType(CBoard::FRAME_ACCURACY_DELAYED_START))
    mClockReconstruction_O.AddBoard(pBoard.get());
  *ppBoard = pBoard.get();
  mBoards.push_back(std::move(pBoard));
  // Handed out entered for the calling call: a close of another thread (a
  // stale handle that names its memory) waits until that call returns, so a
  // board the library opens for itself stays while it uses it.
  (*ppBoard)->ListHandle();
  return ZEPERR_NOERROR;
}

uint32_t CApi::BeginBoardClose(CBoard *pBoard) {
  if (uint32_t Refused_UL = CPcieBenchmarkingComponent::RefuseFromCallback(*pBoard))
    return Refused_UL;
  // Before the close waits for the calls inside the board: a blocking
  // benchmark among them ends at its next transfer.
  if (CPcieBenchmarkingComponent *pBenchmarking = pBoard->GetComponent<CPcieBenchmarkingComponent>(0))
    pBenchmarking->CancelForClose();
  return ZEPERR_NOERROR;
}

void CApi::CutRunsOfClosedBoard(Trelvane::Api::CEntryGate &Board_X) {
  // Only a board's close passes this.
  if (CPcieBenchmarkingComponent *pBenchmarking =
          static_cast<CBoard &>(Board_X).GetComponent<CPcieBenchmarkingComponent>(0))
    pBenchmarking->CancelForClose();
}

uint32_t CApi::DestroyBoard(CBoard *pBoard) {
  ZEP_OPERATION;
  {
    CLibraryLock Lock_O(mpLibraryMutex_O);
    if (Lock_O.Status() != 0) {
      ZEP_ERROR("Could not wait on library access mutex (%08xh)", Lock_O.Status());
      return ZEPERR_FATALERROR;
    }
    std::lock_guard<std::mutex> Guard(mClosingLock);
    if (!IsListed(pBoard) || !mClosing.insert(pBoard).second) {
      // Only boards this object opened are closed and freed here, once.
      ZEP_ERROR("Invalid board handle");
      return ZEPERR_INVALIDHANDLE;
    }
  }
  // The board's benchmarks end before the library mutex is taken again: the
  // opens and closes of every other board wait for that mutex, and a close
  // from a benchmark callback of another board must not wait for this one.
  if (CPcieBenchmarkingComponent *pBenchmarking = pBoard->GetComponent<CPcieBenchmarkingComponent>(0))
    pBenchmarking->StopAllThreads();
  auto Unmark = [&] {
    std::lock_guard<std::mutex> Guard(mClosingLock);
    mClosing.erase(pBoard);
  };
  CLibraryLock Lock_O(mpLibraryMutex_O);
  if (Lock_O.Status() != 0) {
    Unmark();
    ZEP_ERROR("Could not wait on library access mutex (%08xh)", Lock_O.Status());
    return ZEPERR_FATALERROR;
  }
  uint32_t Result_UL;
  try {
    // The clock's threads must not reach a board that closes; only boards
    // with frame accuracy of type 2 were given to it.
    if (pBoard->SupportsFrameAccuracyType(CBoard::FRAME_ACCURACY_DELAYED_START))
      mClockReconstruction_O.RemoveBoard(pBoard);
    Result_UL = pBoard->CloseBoard();
  } catch (...) {
    Unmark();
    return ZEPERR_NOTIMPLEMENTED;
  }
  Unmark();
  mBoards.erase(std::find_if(mBoards.begin(), mBoards.end(),
                             [pBoard](const std::unique_ptr<CBoard> &pOne) { return pOne.get() == pBoard; }));
  return Result_UL;
}

bool CApi::IsListed(const CBoard *pBoard) const {
  return std::any_of(mBoards.begin(), mBoards.end(),
                     [pBoard](const std::unique_ptr<CBoard> &pOne) { return pOne.get() == pBoard; });
}

uint32_t CApi::CreateGateway(uint32_t Index_UL, CGateway **ppGateway, uint32_t *pRefCount_UL, int Force_i,
                             int IgnoreUpgrade_i) {
  ZEP_OPERATION;
  if (!ppGateway) {
    ZEP_ERROR("Invalid ppGateway_O pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  *ppGateway = nullptr;
  if (GetUpgradeProgressStatus() && !IgnoreUpgrade_i)
    return ZEPERR_FWUPDATEINPROGRESS;
  CLibraryLock Lock_O(mpLibraryMutex_O);
  if (Lock_O.Status() != 0) {
    ZEP_ERROR("Could not wait on lib access mutex (%08xh)", Lock_O.Status());
    return ZEPERR_RESOURCELOCKED;
  }
  std::unique_ptr<CGateway> pGateway;
  uint32_t Error_UL;
  Error_UL = CGatewayFactory::Instance().CreateBoardInstance(Index_UL, &pGateway);
  if (Error_UL != ZEPERR_NOERROR || !pGateway) {
    ZEP_ERROR("pGateway_O is NULL");
    return ZEPERR_INCOHERENTLIBSTATE;
  }
  Error_UL = pGateway->Open(Index_UL, mReserved_i, pRefCount_UL, Force_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  *ppGateway = pGateway.get();
  mGateways.push_back(std::move(pGateway));
  (*ppGateway)->ListHandle();
  return ZEPERR_NOERROR;
}

uint32_t CApi::DestroyGateway(CGateway *pGateway) {
  ZEP_OPERATION;
  CLibraryLock Lock_O(mpLibraryMutex_O);
  if (Lock_O.Status() != 0) {
    ZEP_ERROR("Could not wait on library access mutex (%08xh)", Lock_O.Status());
    return ZEPERR_FATALERROR;
  }
  auto It = std::find_if(mGateways.begin(), mGateways.end(),
                         [pGateway](const std::unique_ptr<CGateway> &pOne) { return pOne.get() == pGateway; });
  if (It == mGateways.end()) {
    ZEP_ERROR("Invalid gateway handle");
    return ZEPERR_INVALIDHANDLE;
  }
  uint32_t Result_UL;
  try {
    Result_UL = pGateway->Close();
  } catch (...) {
    // The gateway stays listed, and the failure must not read as a closed
    // gateway.
    return ZEPERR_NOTIMPLEMENTED;
  }
  mGateways.erase(It);
  return Result_UL;
}

uint32_t CApi::GetApiInfo(uint32_t *pApiVersion_UL, uint32_t *pNbBoards_UL, uint32_t *pNbGateways_UL) {
  ZEP_OPERATION;
  uint32_t Result_UL = ZEPERR_INVALIDPOINTER;
  if (pApiVersion_UL) {
    *pApiVersion_UL = API_VERSION;
    Result_UL = ZEPERR_NOERROR;
  }
  if (pNbBoards_UL || pNbGateways_UL) {
    CLibraryLock Lock_O(mpLibraryMutex_O);
    if (Lock_O.Status() != 0) {
      ZEP_ERROR("Could not wait on library access mutex (%08xh)", Lock_O.Status());
      return ZEPERR_FATALERROR;
    }
    Result_UL = ZEPERR_NOERROR;
    if (pNbBoards_UL)
      *pNbBoards_UL = static_cast<uint32_t>(CBoardFactory::Instance().ListBoards().size());
    if (pNbGateways_UL)
      *pNbGateways_UL = static_cast<uint32_t>(CGatewayFactory::Instance().ListBoards().size());
  }
  return Result_UL;
}

uint32_t CApi::WalkAllDevices(const std::function<void(CSkelDrvIF &)> &Visit) {
  ZEP_HELPER;
  CLibraryLock Lock_O(mpLibraryMutex_O);
  if (Lock_O.Status() != 0) {
    ZEP_ERROR("Could not wait on library access mutex (%08xh)", Lock_O.Status());
    return Lock_O.Status();
  }
  // The lists are read again before every step: devices may come and go.
  for (uint32_t i = 0; i < CBoardFactory::Instance().ListBoards().size(); ++i) {
    // Looked at for a moment: never listed, no handle names it.
    std::unique_ptr<CBoard> pBoard;
    if (CBoardFactory::Instance().CreateBoardInstance(i, &pBoard) != ZEPERR_NOERROR || !pBoard)
      continue;
    pBoard->CreateDrvIF();
    if (CSkelDrvIF *pDrvIF = pBoard->GetDrvIF(CBoard::STREAM_TYPE_NONE))
      Visit(*pDrvIF);
    pBoard->DestroyDrvIF();
  }
  for (uint32_t i = 0; i < CGatewayFactory::Instance().ListBoards().size(); ++i) {
    std::unique_ptr<CGateway> pGateway;
    if (CGatewayFactory::Instance().CreateBoardInstance(i, &pGateway) != ZEPERR_NOERROR || !pGateway)
      continue;
    if (pGateway->Open(i, 0, nullptr, 0) == ZEPERR_NOERROR && pGateway->GetGatewayDrvIF())
      Visit(*pGateway->GetGatewayDrvIF());
    pGateway->Close();
  }
  return 0;
}

uint32_t CApi::NumberOfFWUpdateInProgressOnAllDevices() {
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Sum_UL = 0;
  WalkAllDevices([&Sum_UL](CSkelDrvIF &DrvIF_X) {
    uint32_t Value_UL = 0;
    if (DrvIF_X.GetDeviceFWUpdateInProgressValue(&Value_UL) == 0)
      Sum_UL += Value_UL;
  });
  DBG_EXIT("NbOfFWUpdateInProgress_UL=%08xh", Sum_UL);
  return Sum_UL;
}

uint32_t CApi::NumberOfHandleOpenedOnAllBoards() {
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Sum_UL = 0;
  uint32_t Last_UL = 0;
  WalkAllDevices([&](CSkelDrvIF &DrvIF_X) {
    // The walk's own temporary object holds one reference.
    uint32_t Count_UL = 0;
    if (DrvIF_X.GetBoardNoAwakeRefCount(&Count_UL) == 0 && Count_UL > 0)
      Sum_UL += Count_UL - 1;
    Last_UL = Count_UL;
  });
  DBG_EXIT("NbOfOpenedDeviceHandle_UL=%08xh", Last_UL);
  return Sum_UL;
}

uint32_t CApi::Lock() { return WaitError(WaitOn(mpLibraryMutex_O, LIBRARY_MUTEX_TIMEOUT_MS)); }

void CApi::Unlock() { Release(mpLibraryMutex_O); }

uint32_t CApi::FWUpdateProtectionLock() {
  ZEP_OPERATION;
  DBG_ENTER("");
  const uint32_t Error_UL = WaitError(WaitOn(mpFwProtectionMutex_O, LIBRARY_MUTEX_TIMEOUT_MS));
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

void CApi::FWUpdateProtectionUnlock() {
  ZEP_OPERATION;
  DBG_ENTER("");
  Release(mpFwProtectionMutex_O);
  DBG_EXIT("");
}

uint32_t CApi::GetUpgradeProgressStatus() {
  if (!mpFwUpgradeMutex_O || !mpFwUpgradeMutex_O->IsValid())
    return 0;
  if (mUpgrading_B)
    return 1;
  // Asked without taking the mutex: a process that merely asks at the same
  // moment must not look like one that upgrades.
  return mpFwUpgradeMutex_O->IsHeldByAHolder() ? 1 : 0;
}

uint32_t CApi::SetupUpgradeProgressStatus() {
  ZEP_OPERATION;
  DBG_ENTER("");
  uint32_t Error_UL = Lock();
  if (Error_UL == ZEPERR_NOERROR) {
    if (GetUpgradeProgressStatus())
      Error_UL = ZEPERR_FWUPDATEINPROGRESS;
    else if (WaitOn(mpFwUpgradeMutex_O, UPGRADE_PROBE_TIMEOUT_MS) != 0)
      Error_UL = ZEPERR_RESOURCELOCKED;
    else
      mUpgrading_B = true;
    Unlock();
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

uint32_t CApi::ClearUpgradeProgressStatus() {
  ZEP_OPERATION;
  DBG_ENTER("");
  const uint32_t Error_UL = Lock();
  if (Error_UL == ZEPERR_NOERROR) {
    // Only an upgrade of this process is released.
    if (mUpgrading_B) {
      Release(mpFwUpgradeMutex_O);
      mUpgrading_B = false;
    }
    Unlock();
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

void CApi::GetLastErrorMessage(char *pBuffer_c, unsigned int Size_UL) {
  Trelvane::Api::CopyLastErrorMessage(pBuffer_c, Size_UL);
}
