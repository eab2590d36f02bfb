#include "core/Board/Board.h"
#include "core/Board/BoardSharedBlock.h"
#include "core/Components/PcieBenchmarkingComponent.h"
#include "core/Components/StandaloneDmaComponent.h"
#include "core/Components/TimerTickEvent.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace SkelDrvProtocol_NS;

namespace {

// Channel types as the driver numbers them, to the public channel types.
uint32_t DRV2ZEP_ChnType(uint32_t DriverType_UL) {
  static const uint32_t CHANNEL_TYPES[] = {0, 0, 2, 4, 5, 3, 9, 6, 7, 8, 11, 10, 6, 12, 13, 14, 15};
  return DriverType_UL < std::size(CHANNEL_TYPES) ? CHANNEL_TYPES[DriverType_UL] : 0;
}

enum : uint32_t {
  DEFAULT_CHANNEL_MODE = 2,
  CHANNEL_MODE_SDI = 0,
  DRIVER_VERSION_TEXT_BYTES = 128,
};

} // namespace

CBoard::CBoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X)
    : CHandleTag(BOARD_SIGNATURE), mDriver_X(Driver_X), mFamilyFirstIndex_UL(Description_X.FamilyFirstIndex_UL),
      mDescription_X(Description_X), mMutexes_X(Driver_X.mpDriverName_c ? Driver_X.mpDriverName_c : ""),
      mpFwUpgrade_X(std::make_unique<CFwUpgrade>(*this)) {}

// Platform destructors release their driver interfaces; what the base built
// goes with its members (components first, then the mutexes).
CBoard::~CBoard() {
  DestroyGnlkTickEventTimers();
  DestroyComponents();
  DestroyBrdExtMap();
  UnmapSharedBlock();
  mMutexes_X.Clear();
}

CBoard *CBoard::ValidateHandle(void *Handle) {
  return Trelvane::Api::ValidateTaggedHandle<CBoard>(Handle, Trelvane::Api::BOARD_HANDLE);
}

uint32_t CBoard::DrvSts2ZEPErr(uint32_t Status_UL) {
  switch (Status_UL) {
#define ZEP_DRV_STATUS_ERROR(Status, Error)                                                                           \
  case Status:                                                                                                        \
    return Error;
#include "core/Board/DrvStatusToError.def"
#undef ZEP_DRV_STATUS_ERROR
  default:
    return ZEPERR_NOERROR;
  }
}

// ---- Open and close ----------------------------------------------------------

uint32_t CBoard::FailOpen(uint32_t Error_UL) {
  CloseBoard();
  return Error_UL;
}

uint32_t CBoard::PreOpenBoard(uint32_t *, int) { return ZEPERR_NOERROR; }

uint32_t CBoard::OpenBoard(uint32_t Index_UL, void *OnStateChangeEvent_h, uint32_t StateChangeMask_UL, int Reserved_i,
                           uint32_t *pRefCount_UL, int Force_i) {
  ZEP_OPERATION;
  DBG_ENTER("BoardIndex_UL=%d - OnStateChangeEvent_h=%ph - StateChangeMask_UL=%08xh", static_cast<int>(Index_UL),
            OnStateChangeEvent_h, StateChangeMask_UL);
  if (Reserved_i != 0) {
    // Another shared-block naming existed once; nothing uses it.
    ZEP_ERROR("Invalid reserved argument (%d)", Reserved_i);
    return ZEPERR_BADARG;
  }
  uint32_t Error_UL = PreOpenBoard(pRefCount_UL, Force_i);
  if (Error_UL != ZEPERR_NOERROR)
    return FailOpen(Error_UL);

  mBoardIndex_UL = Index_UL;
  CreateDrvIF();
  if (!GetBoardIsOpened()) {
    ZEP_ERROR("Creating driver interface fails");
    if (GetBoardIsAwakening())
      return FailOpen(ZEPERR_WAKEUP);
    if (GetBoardIsRemoved())
      return FailOpen(ZEPERR_DEVICE_REMOVED);
    if (GetBoardIsLowPowerMode())
      return FailOpen(ZEPERR_TEMPERATURETOOHIGH);
    if (!GetBoardIsVACCompatible()) {
      ZEP_ERROR("Library version doesn't match the driver version");
      return FailOpen(ZEPERR_LIBRARYMISMATCH);
    }
    return FailOpen(ZEPERR_FATALERROR);
  }

  uint32_t Status_UL = MainDrvIF()->GetCurrentProcessGuid(&mProcessNumber_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return FailOpen(DrvSts2ZEPErr(Status_UL));

  CreateBrdExtMap();
  CreateBoardComponents();
  {
    // A board without the event-user tracker makes its timers without it:
    // the lookup's refusal is expected (traced, not left in the error text,
    // so that a failed open says only why it failed).
    Trelvane::Dbg::CExpectedRefusals Refusals_O;
    InitGnlkTickEventTimers();
  }

  uint32_t DriverIndex_UL = 0;
  Error_UL = GetBoardIndex(DriverIndex_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return FailOpen(Error_UL);

  Error_UL = MapSharedBlock(DriverIndex_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return FailOpen(Error_UL);

  ReadBoardModel();
  mpBoardName_c = GetBoardNameWithBoardModel(mpBoardSharedInfo_X->BoardModel_UL);

  uint32_t RefCount_UL = 0;
  if (GetBoardNoAwakeRefCount(RefCount_UL) != ZEPERR_NOERROR) {
    ZEP_ERROR("Could not get board ref count (%08xh)", 0u);
    return FailOpen(ZEPERR_FATALERROR);
  }

  if (RefCount_UL == 1)
    Error_UL = OpenFirstReference(DriverIndex_UL, pRefCount_UL, RefCount_UL, Force_i);
  else {
    DBG_INFO("This is reference number %u on the board", RefCount_UL);
    Error_UL = OpenLaterReference(DriverIndex_UL);
    if (pRefCount_UL)
      *pRefCount_UL = RefCount_UL;
  }
  if (Error_UL != ZEPERR_NOERROR)
    return FailOpen(Error_UL);

  StartDelayedStreamStarter();
  FreeKilledStreams();
  mpStateChangeEvent_h = nullptr;
  mStateChangeMask_UL = 0;
  mHandleNumber_UL = GetNxtGuid();
  DBG_EXIT("Handle number %u", mHandleNumber_UL);
  return ZEPERR_NOERROR;
}

uint32_t CBoard::CheckBoardState() {
  ZEP_HELPER;
  uint32_t State_UL = GetBoardState();
  uint32_t Error_UL = ZEPERR_NOERROR;
  switch (State_UL) {
  case BOARD_STATE_READY:
    DBG_INFO("Board is ready");
    return ZEPERR_NOERROR;
  case BOARD_STATE_FW_DRIVER_MISMATCH:
    ZEP_ERROR(" Firmware vs. Driver mismatch");
    Error_UL = ZEPERR_FIRMWAREMISMATCH;
    break;
  case BOARD_STATE_NEEDS_RESTART:
    ZEP_ERROR("Device needs a restart from the computer");
    Error_UL = ZEPERR_DEVICENEEDSRESTART;
    break;
  case BOARD_STATE_NEEDS_SHUTDOWN:
    ZEP_ERROR("Device needs a shutdown from the computer");
    Error_UL = ZEPERR_DEVICENEEDSSHUTDOWN;
    break;
  default:
    ZEP_ERROR("Invalid board state (%08xh)", State_UL);
    Error_UL = ZEPERR_FATALERROR;
    break;
  }
  // A fail-safe firmware is opened like a ready board, so that it can be
  // upgraded.
  return GetBoardFailsafeState() != 0 ? static_cast<uint32_t>(ZEPERR_NOERROR) : Error_UL;
}

uint32_t CBoard::OpenFirstReference(uint32_t DriverIndex_UL, uint32_t *pRefCount_UL, uint32_t RefCount_UL,
                                    int Force_i) {
  ZEP_HELPER;
  DBG_INFO("This is the first reference on the board");
  if (pRefCount_UL)
    *pRefCount_UL = RefCount_UL;
  if (!GetBoardIsOK()) {
    ZEP_ERROR("Board is not OK (%08xh)", 0u);
    return ZEPERR_FATALERROR;
  }
  if (!Force_i && GetBoardComponentRegisterKeyStatus() == 0) {
    uint32_t Error_UL = CheckBoardState();
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  uint32_t Error_UL = ZEPERR_NOERROR;
  for (BOARD_MUTEXES_ID Id_E : {BOARD_MUTEX_REGISTERS, BOARD_MUTEX_SCP, BOARD_MUTEX_BOARD_LOCK}) {
    Error_UL = CreateAndOpenMutex(DriverIndex_UL, Id_E, 1);
    if (Error_UL != ZEPERR_NOERROR)
      break;
  }
  // As the first reference, every stream record left is a dead process's:
  // all are given back, so that the reset's channel modes do not see their
  // streams as open.
  // The reset asks every component and channel what it holds; what they refuse
  // is expected and stays in the trace, unless the reset fails.
  if (Error_UL == ZEPERR_NOERROR)
    Error_UL = DestroyAllMemoryMappedSharedStreams();
  if (Error_UL == ZEPERR_NOERROR) {
    Trelvane::Dbg::CExpectedRefusals Refusals_O;
    Error_UL = ResetBoard();
    if (Error_UL != ZEPERR_NOERROR)
      Refusals_O.Keep();
  }
  // A forced open goes on whatever the set-up gave: maintenance needs the
  // handle even on a board that cannot be reset.
  return Force_i ? static_cast<uint32_t>(ZEPERR_NOERROR) : Error_UL;
}

uint32_t CBoard::OpenLaterReference(uint32_t DriverIndex_UL) {
  CreateAndOpenMutex(DriverIndex_UL, BOARD_MUTEX_REGISTERS, 0);
  CreateAndOpenMutex(DriverIndex_UL, BOARD_MUTEX_SCP, 0);
  return CreateAndOpenMutex(DriverIndex_UL, BOARD_MUTEX_BOARD_LOCK, 0);
}

uint32_t CBoard::MapSharedBlock(uint32_t DriverIndex_UL) {
  ZEP_HELPER;
  char pName_c[BoardSharedBlock_NS::FILEMAP_NAME_SIZE];
  if (!BoardSharedBlock_NS::BuildFileMapName(pName_c, GetDriverName(), DriverIndex_UL))
    return ZEPERR_FATALERROR;
  mpSharedBlock_X = std::make_unique<DTFileMap>();
  int Status_i = mpSharedBlock_X->Init(static_cast<int>(GetSharedInfoSize()), pName_c, nullptr);
  if (Status_i != 0) {
    ZEP_ERROR("Could not create or open the MemFile (%08xh)", static_cast<unsigned int>(Status_i));
    return ZEPERR_FATALERROR;
  }
  void *pBase = nullptr;
  unsigned int MapStatus_UL = mpSharedBlock_X->MapPointerOn(&pBase);
  if (MapStatus_UL != 0 || pBase == nullptr) {
    ZEP_ERROR("Could not set pointer on the MemFile (%08xh)", MapStatus_UL);
    return ZEPERR_FATALERROR;
  }
  mpSharedBlockBase_UB = static_cast<unsigned char *>(pBase);
  SetSharedInfoPtr(mpSharedBlockBase_UB);
  return ZEPERR_NOERROR;
}

void CBoard::UnmapSharedBlock() {
  if (!mpSharedBlock_X)
    return;
  if (mpSharedBlockBase_UB)
    mpSharedBlock_X->UnmapPointer(mpSharedBlockBase_UB);
  mpSharedBlockBase_UB = nullptr;
  mpBoardSharedInfo_X = nullptr;
  // Removes the segment when no other process is attached.
  mpSharedBlock_X->Close();
  mpSharedBlock_X.reset();
}

uint32_t CBoard::CloseBoard() {
  ZEP_OPERATION;
  CBoardMutex *pBoardLock = mMutexes_X.Find(BOARD_MUTEX_BOARD_LOCK);
  if (pBoardLock && pBoardLock->IsValid()) {
    uint32_t RefCount_UL = 0;
    if (GetBoardNoAwakeRefCount(RefCount_UL) == ZEPERR_NOERROR && RefCount_UL == 1)
      DBG_INFO("This is the last reference on the board");
    DestroyStreamsOfHandle();
    ReleaseHandleSetup();
  }
  DestroyGnlkTickEventTimers();
  DestroyComponents();
  DestroyBrdExtMap();
  UnmapSharedBlock();
  DestroyDrvIF();
  mMutexes_X.Clear();
  return ZEPERR_NOERROR;
}

// ---- Components ----------------------------------------------------------------

void CBoard::CreateBoardComponents() {
  InsertComponent<CStandaloneDmaComponent>(std::make_unique<CStandaloneDmaComponent>(*this), 0);
  InsertComponent<CPcieBenchmarkingComponent>(std::make_unique<CPcieBenchmarkingComponent>(*this), 0);
  std::vector<std::unique_ptr<IChannelReservationComponent>> Reservations = CreateChannelReservationComponents();
  for (uint32_t i = 0; i < Reservations.size(); ++i)
    InsertComponent<IChannelReservationComponent>(std::move(Reservations[i]), i);
  CreateDelayedStreamStarter();
  CreateBoardSpecificComponents();
}

void CBoard::DestroyComponents() {
  // Benchmark threads use the DMA components and the board lock: they end
  // before any component goes.
  if (CPcieBenchmarkingComponent *pBenchmarking = mComponents_X.Find<CPcieBenchmarkingComponent>(0))
    pBenchmarking->StopAllThreads();
  mComponents_X.Clear();
}

bool CBoard::PcieBenchmarkingBlocksStreams() {
  CPcieBenchmarkingComponent *pBenchmarking = mComponents_X.Find<CPcieBenchmarkingComponent>(0);
  return pBenchmarking && pBenchmarking->PcieBenchmarkingBlocking();
}

// ---- Shared block --------------------------------------------------------------

// Board part, then (once they exist) the board extensions, then the
// components in key order.
uint32_t CBoard::GetSharedInfoSize() {
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(BOARD_SHAREDINFO))) + BrdExtSharedInfoSize() +
         BoardSharedBlock_NS::SharedInfoSizeOf(mComponents_X);
}

void CBoard::SetSharedInfoPtr(unsigned char *pStart) {
  mpBoardSharedInfo_X = reinterpret_cast<BOARD_SHAREDINFO *>(pStart);
  unsigned char *pExtensions = pStart + Get64bitPaddedSize(sizeof(BOARD_SHAREDINFO));
  HandOutBrdExtSharedInfo(pExtensions);
  BoardSharedBlock_NS::HandOutSharedInfo(mComponents_X, pExtensions + BrdExtSharedInfoSize());
}

uint32_t CBoard::GetNxtGuid() {
  if (!mpBoardSharedInfo_X)
    return 0;
  // Serialised by the library mutex, which every open holds.
  return ++mpBoardSharedInfo_X->NextHandle_GUID;
}

uint32_t CBoard::GetNbOfLogicalRx() const {
  return mpBoardSharedInfo_X ? BoardSharedInfo_NS::ClampChannelCount(mpBoardSharedInfo_X->NbOfLogicalRx_UL) : 0;
}

uint32_t CBoard::GetNbOfLogicalTx() const {
  return mpBoardSharedInfo_X ? BoardSharedInfo_NS::ClampChannelCount(mpBoardSharedInfo_X->NbOfLogicalTx_UL) : 0;
}

// ---- Reset of the shared board state -------------------------------------------------

uint32_t CBoard::ResetBoard() {
  ZEP_OPERATION;
  BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  CSkelDrvIF *pDrvIF = MainDrvIF();
  if (!pInfo || !pDrvIF) {
    ZEP_ERROR("Board is not open");
    return ZEPERR_NOTINITIALIZED;
  }
  if (uint32_t Error_UL = PreResetBoard())
    return Error_UL;
  pInfo->NextHandle_GUID = 0;
  pInfo->LockingBoardHandle_GUID = 0;
  pDrvIF->GetDriverVersion(&pInfo->DriverVersion_UL);
  char pVersion_c[DRIVER_VERSION_TEXT_BYTES] = {};
  pDrvIF->GetDriverVersion(pVersion_c, sizeof(pVersion_c));
  static_assert(sizeof(pVersion_c) <= sizeof(pInfo->pDriverVersion_c), "driver version text");
  std::memcpy(pInfo->pDriverVersion_c, pVersion_c, sizeof(pVersion_c));
  pInfo->pDriverVersion_c[sizeof(pInfo->pDriverVersion_c) - 1] = '\0';

  // Board facts: their failures leave what the reads stored.
  pInfo->BoardType_E = ReadBoardType();
  pInfo->RequestedFpgaFwVersion_UL = ReadFirmwareRequestedVersion();
  pInfo->ProductVersion_UL = GetProductVersion();
  uint32_t SystemTime_UL = 0;
  pDrvIF->DriverProperty_GetValue(DRVPROP_SYSTEM_TIME_TYPE, &SystemTime_UL);
  pInfo->SystemTimeType_E = SystemTime_UL;
  ReadBoardModel();
  char pPCIeId_c[BOARD_SHAREDINFO_PCIE_ID_SIZE] = {};
  GetPCIeIdString(pPCIeId_c);
  std::memcpy(pInfo->pPCIeIdString_c, pPCIeId_c, sizeof(pPCIeId_c));
  pInfo->pPCIeIdString_c[BOARD_SHAREDINFO_PCIE_ID_SIZE - 1] = '\0';
  pInfo->NUMANode_UL = static_cast<uint32_t>(GetNUMANode(pInfo->pPCIeIdString_c));
  ReadBoardFWVersions();
  // The fan runs as the board left it: a later change of one of the two
  // words applies the other as it is.
  Board_GetCurrentFanSpeed(&pInfo->FanSpeedMode_E, &pInfo->FanSpeedTemperature_UL);
  pInfo->RequesteduCVersion_UL = ReadRequestedArmMicrocodeVersion();
  pInfo->CpldVersion_UL = ReadCpldVersion();
  ReadSerialNb(pInfo->pSerialNb_UL);
  pInfo->SerialNbExt_UL = ReadSerialNbExt();
  pInfo->LowProfile_B = IsLowProfile();
  ReadWatchdogTimerRegister(&pInfo->WatchdogPeriodInMs_UL);

  std::memset(pInfo->pStateChangeEventRefCount_UL, 0, sizeof(pInfo->pStateChangeEventRefCount_UL));
  pInfo->WatchdogType_E = 0;
  if (pInfo->WatchdogPeriodInMs_UL == 0)
    pInfo->WatchdogPeriodInMs_UL = BOARD_SHAREDINFO_DEFAULT_WATCHDOG_MS;
  // The delayed-start threads of every process write it as they run.
  __atomic_store_n(&pInfo->StreamDelayedStartTime_LL, int64_t(-1), __ATOMIC_RELAXED);
  pInfo->LowLatencyAncBlockSize_UL = 0;
  // Boards without low latency refuse the block size: the word stays 0.
  SetLowLatencyAncBlockSize(0, true);
  ResetNextAvailableDDRAddressForDescriptors();

  uint32_t Error_UL = ZEPERR_NOERROR;
  uint32_t Status_UL = pDrvIF->DriverProperty_GetValue(STREAM_PROPERTIES_MAX_BUFFER_QUEUE_DEPTH,
                                                       &pInfo->MaxBufferQueueDepth_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Could not get the STREAM_PROPERTIES_MAX_BUFFER_QUEUE_DEPTH property (%08xh)", Status_UL);
    Error_UL = DrvSts2ZEPErr(Status_UL);
  }

  pInfo->NbOfPhysicalRx_UL = 0;
  pInfo->NbOfPhysicalTx_UL = 0;
  pInfo->NbOfLogicalRx_UL = 0;
  pInfo->NbOfLogicalTx_UL = 0;
  for (uint32_t i = 0; i < GetNbDrvIF() && Error_UL == ZEPERR_NOERROR; ++i) {
    CSkelDrvIF *pOne = GetStreamDrvIFByIndex(i);
    if (pOne)
      Error_UL = ResetChannelLayout(*pOne);
  }
  // Positions no channel fills.
  for (uint32_t k = BoardSharedInfo_NS::ClampChannelCount(pInfo->NbOfLogicalRx_UL); k < BOARD_SHAREDINFO_MAX_CHANNELS;
       ++k) {
    pInfo->pRxChnType_E[k] = 0;
    pInfo->pRxChnStreamType_E[k] = BOARD_SHAREDINFO_NO_STREAM;
  }
  for (uint32_t k = BoardSharedInfo_NS::ClampChannelCount(pInfo->NbOfLogicalTx_UL); k < BOARD_SHAREDINFO_MAX_CHANNELS;
       ++k) {
    pInfo->pTxChnType_E[k] = 0;
    pInfo->pTxChnStreamType_E[k] = BOARD_SHAREDINFO_NO_STREAM;
  }
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Every channel starts in SDI mode, on the board and in the driver; the
  // positions beyond the board's channels keep no mode.
  for (uint32_t k = 0; k < BOARD_SHAREDINFO_MAX_CHANNELS; ++k)
    pInfo->pChnMode_E[k] = DEFAULT_CHANNEL_MODE;
  const uint32_t Physical_UL = std::max(GetNbOfPhysicalRx(), GetNbOfPhysicalTx());
  for (uint32_t k = 0; k < Physical_UL && k < BOARD_SHAREDINFO_MAX_CHANNELS; ++k) {
    Error_UL = SetChnMode(k, CHANNEL_MODE_SDI);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  Error_UL = ResetBrdExts();
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  for (auto &Entry : mComponents_X) {
    Error_UL = Entry.second->ResetComponent();
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  return OnResetBoard();
}

// Adds one driver interface's channels to the layout.
uint32_t CBoard::ResetChannelLayout(CSkelDrvIF &DrvIF_X) {
  ZEP_HELPER;
  BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  // An interface that refuses to clear the flag is skipped (its channels
  // not read); the reset goes on with the next one. A refusal whose status
  // maps to no error leaves the rest of the interface to be read.
  uint32_t Status_UL = DrvIF_X.SetDeviceFWUpdateInProgressValue(0);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Could not set the SKEL_PROPERTIES_FW_UPDATE_IN_PROGRESS property (%08xh)", Status_UL);
    if (DrvSts2ZEPErr(Status_UL) != ZEPERR_NOERROR)
      return ZEPERR_NOERROR;
  }
  struct Count {
    uint32_t Property_UL;
    const char *pName_c;
    uint32_t *pTotal_UL;
    bool Logical_B;
    bool Rx_B;
  };
  const Count COUNTS[] = {
      {DRVPROP_NB_RX_CHANNELS, "STREAM_PROPERTIES_BRDLAYOUT_NB_PHYSICAL_RX", &pInfo->NbOfPhysicalRx_UL, false, true},
      {DRVPROP_NB_LOGICAL_RX_CHANNELS, "STREAM_PROPERTIES_BRDLAYOUT_NB_LOGICAL_RX", &pInfo->NbOfLogicalRx_UL, true,
       true},
      {DRVPROP_NB_TX_CHANNELS, "STREAM_PROPERTIES_BRDLAYOUT_NB_PHYSICAL_TX", &pInfo->NbOfPhysicalTx_UL, false, false},
      {DRVPROP_NB_LOGICAL_TX_CHANNELS, "STREAM_PROPERTIES_BRDLAYOUT_NB_LOGICAL_TX", &pInfo->NbOfLogicalTx_UL, true,
       false},
  };
  for (const Count &One : COUNTS) {
    uint32_t Value_UL = 0;
    Status_UL = DrvIF_X.DriverProperty_GetValue(One.Property_UL, &Value_UL);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Could not get the %s property (%08xh)", One.pName_c, Status_UL);
      return DrvSts2ZEPErr(Status_UL);
    }
    *One.pTotal_UL += Value_UL;
    if (One.Logical_B) {
      uint32_t Error_UL = ReadChannelTypes(DrvIF_X, One.Rx_B, Value_UL, *One.pTotal_UL);
      if (Error_UL != ZEPERR_NOERROR)
        return Error_UL;
    }
  }
  return ResetChannelCounters(DrvIF_X);
}

namespace {
// One channel counter of the driver set to 0; the mapped error of a refusal.
uint32_t ClearChannelCounter(CSkelDrvIF &DrvIF_X, uint32_t Property_UL, const char *pDirection_c, uint32_t Channel_UL,
                             const char *pKind_c) {
  const uint32_t Status_UL = DrvIF_X.DriverProperty_SetValue(Property_UL, 0);
  if (Status_UL == DRV_STS_SUCCESS)
    return ZEPERR_NOERROR;
  ZEP_ERROR("Impossible to set %s%d channel %s count property (%08xh)", pDirection_c, static_cast<int>(Channel_UL),
            pKind_c, Status_UL);
  return CBoard::DrvSts2ZEPErr(Status_UL);
}
} // namespace

// An earlier run's underruns, aborted DMAs and discarded buffers are not
// this run's: the counters of every channel position start at 0.
uint32_t CBoard::ResetChannelCounters(CSkelDrvIF &DrvIF_X) {
  uint32_t Error_UL = ZEPERR_NOERROR;
  for (uint32_t n = 0; n < BOARD_SHAREDINFO_MAX_CHANNELS && Error_UL == ZEPERR_NOERROR; ++n) {
    Error_UL = ClearChannelCounter(DrvIF_X, CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, n), "Tx", n, "underrun");
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL =
          ClearChannelCounter(DrvIF_X, CStreamDrvIF::GetChnDmaAbortedCntPropertyIdx(0, n), "Tx", n, "DMA aborted");
    if (Error_UL == ZEPERR_NOERROR)
      Error_UL = ClearChannelCounter(DrvIF_X, CStreamDrvIF::GetChnDiscardedCntPropertyIdx(n), "Tx", n, "discarded");
  }
  for (uint32_t n = 0; n < BOARD_SHAREDINFO_MAX_CHANNELS && Error_UL == ZEPERR_NOERROR; ++n)
    Error_UL = ClearChannelCounter(DrvIF_X, CStreamDrvIF::GetChnUnderrunCntPropertyIdx(1, n), "Rx", n, "overrun");
  return Error_UL;
}


// Reads the types of this interface's Count_UL channels, which end at
// position End_UL of the board's list. The counts come from the driver:
// positions beyond the shared arrays are not stored.
uint32_t CBoard::ReadChannelTypes(CSkelDrvIF &DrvIF_X, bool Rx_B, uint32_t Count_UL, uint32_t End_UL) {
  ZEP_HELPER;
  BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  uint32_t *pTypes_UL = Rx_B ? pInfo->pRxChnType_E : pInfo->pTxChnType_E;
  uint32_t *pStreamTypes_UL = Rx_B ? pInfo->pRxChnStreamType_E : pInfo->pTxChnStreamType_E;
  for (uint32_t j = 0; j < Count_UL && j < BOARD_SHAREDINFO_MAX_CHANNELS; ++j) {
    uint32_t Type_UL = 0;
    uint32_t Status_UL = DrvIF_X.DriverProperty_GetValue(GetChnTypePropertyIdx(Rx_B, j), &Type_UL);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Could not get the STREAM_PROPERTIES_BRDLAYOUT_%s%d_CHN_TYPE property (%08xh)", Rx_B ? "RX" : "TX",
                static_cast<int>(j), Status_UL);
      return DrvSts2ZEPErr(Status_UL);
    }
    uint32_t Position_UL = End_UL - Count_UL + j;
    if (!BoardSharedInfo_NS::IsValidChannelIndex(Position_UL))
      continue;
    pTypes_UL[Position_UL] = DRV2ZEP_ChnType(Type_UL);
    pStreamTypes_UL[Position_UL] = BOARD_SHAREDINFO_NO_STREAM;
  }
  return ZEPERR_NOERROR;
}

// ---- Named mutexes ---------------------------------------------------------------

uint32_t CBoard::CreateAndOpenMutex(uint32_t BoardNumber_UL, BOARD_MUTEXES_ID Id_E, int Destroy_i) {
  return DrvSts2ZEPErr(mMutexes_X.CreateAndOpen(BoardNumber_UL, Id_E, Destroy_i));
}

uint32_t CBoard::LockMutex(BOARD_MUTEXES_ID Id_E) { return mMutexes_X.Lock(Id_E); }

uint32_t CBoard::UnlockMutex(BOARD_MUTEXES_ID Id_E) { return mMutexes_X.Unlock(Id_E); }

// ---- Driver view -------------------------------------------------------------------

uint32_t CBoard::GetOpenedHandleCounter(uint32_t *pCount_UL) {
  ZEP_OPERATION;
  CSkelDrvIF *pDrvIF = MainDrvIF();
  if (!pDrvIF) {
    ZEP_ERROR("Driver interface is not initialized");
    return ZEPERR_NOTINITIALIZED;
  }
  if (!pCount_UL) {
    ZEP_ERROR("Invalid pointer to opened handle count");
    return ZEPERR_INVALIDPOINTER;
  }
  return DrvSts2ZEPErr(pDrvIF->GetBoardNoAwakeRefCount(pCount_UL));
}

namespace {
// A property of driver interface 0; a missing interface fails like the driver.
uint32_t ReadProperty(CSkelDrvIF *pDrvIF, uint32_t Index_UL, uint32_t &Value_UL) {
  if (!pDrvIF)
    return ZEPERR_NOTINITIALIZED;
  return CBoard::DrvSts2ZEPErr(pDrvIF->DriverProperty_GetValue(Index_UL, &Value_UL));
}
} // namespace

uint32_t CBoard::GetBoardModel(SKEL_BOARD_MODEL_TYPE &Model_UL) {
  return ReadProperty(MainDrvIF(), DRVPROP_BOARD_MODEL, Model_UL);
}

uint32_t CBoard::GetBoardIndex(uint32_t &Index_UL) { return ReadProperty(MainDrvIF(), DRVPROP_BOARD_INDEX, Index_UL); }

uint32_t CBoard::GetBoardNoAwakeRefCount(uint32_t &Count_UL) {
  return ReadProperty(MainDrvIF(), DRVPROP_NO_AWAKE_REF_COUNT, Count_UL);
}

uint32_t CBoard::ReadBoardModel() {
  if (!mpBoardSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  SKEL_BOARD_MODEL_TYPE Model_UL = 0;
  uint32_t Error_UL = GetBoardModel(Model_UL);
  if (Error_UL == ZEPERR_NOERROR)
    mpBoardSharedInfo_X->BoardModel_UL = Model_UL;
  return Error_UL;
}

namespace {
// A question to driver interface 0; Missing_UL answers while it does not exist.
template <class AskT> uint32_t AskDrvIF(CSkelDrvIF *pDrvIF, uint32_t Missing_UL, AskT Ask) {
  return pDrvIF ? Ask(*pDrvIF) : Missing_UL;
}
} // namespace

uint32_t CBoard::GetBoardIsOpened() {
  return AskDrvIF(MainDrvIF(), 0, [](CSkelDrvIF &D) { return D.BoardIsOpened() ? 1u : 0u; });
}
uint32_t CBoard::GetBoardIsOK() {
  return AskDrvIF(MainDrvIF(), 0, [](CSkelDrvIF &D) { return D.Board_IsOK() == 0 ? 1u : 0u; });
}
uint32_t CBoard::GetBoardState() {
  return AskDrvIF(MainDrvIF(), 0, [](CSkelDrvIF &D) { return D.GetBoardState(); });
}
uint32_t CBoard::GetBoardComponentRegisterKeyStatus() {
  return AskDrvIF(MainDrvIF(), 0, [](CSkelDrvIF &D) { return D.GetComponentRegisterKeyStatus(); });
}
uint32_t CBoard::GetBoardFailsafeState() {
  return AskDrvIF(MainDrvIF(), 0, [](CSkelDrvIF &D) { return D.GetBoardFailsafeState(); });
}
uint32_t CBoard::GetBoardIsAwakening() {
  return AskDrvIF(MainDrvIF(), 0, [](CSkelDrvIF &D) { return D.IsAwakening(); });
}
uint32_t CBoard::GetBoardIsRemoved() {
  return AskDrvIF(MainDrvIF(), 0, [](CSkelDrvIF &D) { return D.IsRemoved(); });
}
uint32_t CBoard::GetBoardIsLowPowerMode() {
  return AskDrvIF(MainDrvIF(), 0, [](CSkelDrvIF &D) { return D.IsLowPowerMode(); });
}
uint32_t CBoard::GetBoardIsVACCompatible() {
  return AskDrvIF(MainDrvIF(), 1, [](CSkelDrvIF &D) { return D.IsVACCompatible(); });
}

CSkelDrvIF *CBoard::GetDrvIF(uint32_t) { return MainDrvIF(); }

uint32_t CBoard::GetPCIeIdString(char *pText_c) {
  CSkelDrvIF *pDrvIF = MainDrvIF();
  if (!pDrvIF)
    return ZEPERR_NOTINITIALIZED;
  // The last number is made relative to the one before it.
  return DrvSts2ZEPErr(pDrvIF->GetPCIeIDString(pText_c, 1));
}

uint32_t CBoard::PCIeIdentificationString(char *pText_c) const {
  ZEP_OPERATION;
  if (!pText_c)
    return ZEPERR_INVALIDPOINTER;
  if (!mpBoardSharedInfo_X) {
    ZEP_ERROR("Board is not open");
    return ZEPERR_NOTINITIALIZED;
  }
  // The reset that wrote the text ended it inside its 64 bytes.
  std::memcpy(pText_c, mpBoardSharedInfo_X->pPCIeIdString_c, BOARD_SHAREDINFO_PCIE_ID_SIZE);
  return ZEPERR_NOERROR;
}

uint32_t CBoard::DetectCompanionCard(uint32_t, int *) { return ZEPERR_NOTIMPLEMENTED; }

uint32_t CBoard::SetTxOutput(int, uint32_t) {
  ZEP_OPERATION;
  ZEP_ERROR("This board cannot switch its TX output");
  return ZEPERR_NOTIMPLEMENTED;
}
