#pragma once
// The library object: one per process, created when the library is loaded
// and destroyed when it is unloaded (core/Linux/LibEntry.cpp), reached
// through GL_pApi_O.
//
// It holds the three library-wide named mutexes and the boards this process
// opened. Opening, closing and counting boards run under the library mutex,
// so that no two threads of any processes open or close handles of any board
// at the same time. "/zepifwumutex" is held by a process for as long as a
// firmware upgrade runs: every other process sees it with a 1 ms try.
//
// State machine: created -> initialised (mutexes exist) -> terminated
// (TerminateLibrary: every open board closed, mutexes closed) -> deleted. An
// initialisation failure leaves the object with the mutexes made so far; the
// calls that need a missing mutex then fail.
//
// Thread class: thread-safe (the library mutex guards the board list).

#include "Repository/OS/DTMutex.h"
#include "core/Components/ClockReconstructionComponent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

class CBoard;
class CSkelDrvIF;
class CGateway;
namespace Trelvane {
namespace Api {
class CEntryGate;
} // namespace Api
} // namespace Trelvane

class CApi {
public:
  enum : uint32_t {
    API_VERSION = 0x06200001,
    LIBRARY_MUTEX_TIMEOUT_MS = 100000,
    // The try by which a process sees another one's firmware upgrade.
    UPGRADE_PROBE_TIMEOUT_MS = 1,
    // How long the unload waits for the calls of other threads to leave.
    CALLS_LEAVE_TIMEOUT_MS = 2000,
  };

  CApi();
  virtual ~CApi();
  CApi(const CApi &) = delete;
  CApi &operator=(const CApi &) = delete;

  // Creates the three mutexes and applies the configuration file's debug
  // mask: false (with a message) when a mutex cannot be made or waited on.
  bool InitializeLibrary();
  // Closes and deletes every board and gateway of the lists, then closes the
  // mutexes.
  void TerminateLibrary();
  // The calling thread's error text into the caller's buffer: Size_UL bytes
  // zeroed, then at most min(Size_UL, 2048) bytes of the text with its
  // terminator. Needs no library object.
  static void GetLastErrorMessage(char *pBuffer_c, unsigned int Size_UL);

  // Opens board Index_UL of the global numbering and stores it through
  // ppBoard (null on failure; 7 for a null ppBoard). Force_i skips the
  // first opener's state checks; IgnoreUpgrade_i opens while a firmware
  // upgrade runs.
  uint32_t CreateBoard(uint32_t Index_UL, CBoard **ppBoard, void *OnStateChangeEvent_h, uint32_t StateChangeMask_UL,
                       uint32_t *pRefCount_UL, int Force_i, int IgnoreUpgrade_i);
  // Closes a board of the list and deletes it: the close's result, 1 when
  // the library mutex cannot be taken, 4 when closing threw (the board then
  // stays in the list), 8 for a board not in the list or closing already.
  // The board's PCIe benchmarks are stopped first, outside the library
  // mutex: their end does not hold up the other boards' opens and closes.
  uint32_t DestroyBoard(CBoard *pBoard);
  // What a close of an application's board handle does before it waits for
  // the calls inside the board: refuses a close from a PCIe benchmark
  // callback while the board's benchmarks run (ZEPERR_RESOURCELOCKED), and
  // cuts the board's benchmark runs short.
  static uint32_t BeginBoardClose(CBoard *pBoard);
  // What a close does once it has closed the board's gate to new calls, and
  // before it waits for the calls inside (CEntryGate::CloseToCalls): cuts
  // the board's benchmark runs again, those that a call inside started after
  // BeginBoardClose among them.
  static void CutRunsOfClosedBoard(Trelvane::Api::CEntryGate &Board_X);
  // Opens gateway Index_UL and stores it through ppGateway (null on failure;
  // 7 for a null ppGateway, 62 while a firmware upgrade runs unless
  // IgnoreUpgrade_i, 11 when the library mutex cannot be taken, 15 for no
  // gateway at that index, else the gateway's open). Force_i goes to the
  // gateway's open.
  uint32_t CreateGateway(uint32_t Index_UL, CGateway **ppGateway, uint32_t *pRefCount_UL, int Force_i,
                         int IgnoreUpgrade_i);
  // Closes a gateway of the list and deletes it: the close's result, 1 when
  // the library mutex cannot be taken, 4 when closing threw (the gateway
  // then stays in the list), 8 for a gateway not in the list.
  uint32_t DestroyGateway(CGateway *pGateway);
  // 7 when every pointer is null; the version needs no lock.
  uint32_t GetApiInfo(uint32_t *pApiVersion_UL, uint32_t *pNbBoards_UL, uint32_t *pNbGateways_UL);

  uint32_t Lock();
  void Unlock();
  uint32_t FWUpdateProtectionLock();
  void FWUpdateProtectionUnlock();
  // 1 while a firmware upgrade runs in any process (this one included).
  uint32_t GetUpgradeProgressStatus();
  // Marks an upgrade of this process as running (62 when one already runs).
  uint32_t SetupUpgradeProgressStatus();
  uint32_t ClearUpgradeProgressStatus();

  // Walks every board and gateway of the factories under the library mutex
  // (0 when it cannot be taken): the sum of the devices' firmware-updates-
  // in-progress counts, and the number of handles open on them in every
  // process. A board whose platform is not built cannot be opened by anyone
  // through this library, so it counts for nothing.
  uint32_t NumberOfFWUpdateInProgressOnAllDevices();
  uint32_t NumberOfHandleOpenedOnAllBoards();

  size_t GetNbOpenBoards() const { return mBoards.size(); }
  size_t GetNbOpenGateways() const { return mGateways.size(); }
  // The process's clock reconstruction; boards with frame accuracy of type 2
  // are attached from their open to their close.
  CClockReconstructionComponent &GetClockReconstructionComponent() { return mClockReconstruction_O; }

private:
  static uint32_t WaitError(unsigned int Status_UL);
  // Under the library mutex.
  bool IsListed(const CBoard *pBoard) const;
  // One driver interface of every device the factories list, each given to
  // Visit while its temporary object holds it open.
  uint32_t WalkAllDevices(const std::function<void(CSkelDrvIF &)> &Visit);

  std::unique_ptr<DTMutex> mpLibraryMutex_O;
  std::unique_ptr<DTMutex> mpFwUpgradeMutex_O;
  std::unique_ptr<DTMutex> mpFwProtectionMutex_O;
  // Outlives the boards, whose delayed stream starters use it.
  CClockReconstructionComponent mClockReconstruction_O;
  std::vector<std::unique_ptr<CBoard>> mBoards;
  // Boards a DestroyBoard works on (it drops the library mutex while their
  // benchmarks end).
  std::mutex mClosingLock;
  std::set<const CBoard *> mClosing;
  std::vector<std::unique_ptr<CGateway>> mGateways;
  // Handed to every board open: the board's shared block naming.
  int mReserved_i = 0;
  // This process holds the firmware-upgrade mutex. Set and cleared under the
  // library mutex; GetUpgradeProgressStatus reads it without (from board
  // opens and the status call of any thread).
  std::atomic<bool> mUpgrading_B{false};
};

// The process's pointer to its library object: null before the load and
// after the unload. Each read is one atomic load, so a call that reads it
// once sees the object or null; the object is detached (set to null) under
// the library-object lock before it is torn down, and torn down only once no
// framed call runs (ApiCallGate.h). Read it once per use:
//   if (CApi *pApi = GL_pApi_O) pApi->...
class CApiPointer {
public:
  constexpr CApiPointer() = default;
  CApiPointer(const CApiPointer &) = delete;
  CApiPointer &operator=(const CApiPointer &) = delete;
  operator CApi *() const { return mpApi.load(); }
  CApi *operator->() const { return mpApi.load(); }
  CApiPointer &operator=(CApi *pApi) {
    mpApi.store(pApi);
    return *this;
  }
  // Null from now on; the object it held.
  CApi *Detach() { return mpApi.exchange(nullptr); }

private:
  std::atomic<CApi *> mpApi{nullptr};
};

extern CApiPointer GL_pApi_O;

// Makes the library object (1, or 0 when it could not be initialised or
// already exists) and tears it down, under the library-object lock; the
// load and unload hooks call them through ZEPI_Create_ZephrinHD and
// ZEPI_Destroy_ZephrinHD.
int CreateLibraryObject();
void DestroyLibraryObject();
