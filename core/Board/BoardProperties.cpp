// The core board properties: read from the shared board part, from the
// driver, or through the board's operations (base answers in the
// maintenance services, platforms override them). Every other identifier
// belongs to the board extension of its family.

#include "core/Board/Board.h"
#include "core/Components/IChannelReservationComponent.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

namespace {

// Bounds of the core identifiers, both included. An identifier added after the last one must move
// CORE_BP_LAST, or reads and writes would send it to a board extension.
enum : uint32_t {
  CORE_BP_FIRST = ZEP_CORE_BP_DRIVER_VERSION,
  CORE_BP_LAST = ZEP_CORE_BP_PCI_SWITCH_SHUTDOWN_NEEDED_AFTER_UPDATE,
};

bool IsCoreProperty(uint32_t Id_UL) { return Id_UL >= CORE_BP_FIRST && Id_UL <= CORE_BP_LAST; }

// The relay of a passive-loopback property: relays 2 and 3 were added after
// other properties, so their identifiers do not follow relay 1's.
uint32_t PassiveLoopbackRelay(uint32_t Id_UL) {
  // PASSIVE_LOOPBACK_2 gives 0 + 2 = 2 and PASSIVE_LOOPBACK_0 gives 0. The result has a meaning
  // only for the four loopback identifiers, which both callers ensure with their case labels.
  return Id_UL >= ZEP_CORE_BP_PASSIVE_LOOPBACK_2 ? Id_UL - ZEP_CORE_BP_PASSIVE_LOOPBACK_2 + 2
                                                 : Id_UL - ZEP_CORE_BP_PASSIVE_LOOPBACK_0;
}

// The loopback of a firmware-loopback property: loopback 1's identifier does
// not follow loopback 0's either.
uint32_t FirmwareLoopbackIndex(uint32_t Id_UL) { return Id_UL == ZEP_CORE_BP_FIRMWARE_LOOPBACK_1 ? 1 : 0; }

// Reads and writes share this answer for an identifier whose family has no extension, so the log
// line and the code agree.
uint32_t InvalidProperty() {
  ZEP_HELPER;
  ZEP_ERROR("Invalid property index");
  return ZEPERR_INVALIDPROPERTY;
}

// The extension of an identifier's family (its top byte), or null.
CBrdExt *FamilyExt(const CBoard &Board_X, uint32_t Id_UL) {
  // The map is keyed by the top byte left in place, not shifted down: 0x82000005 is looked up as
  // 0x82000000.
  const auto &Exts = Board_X.GetBrdExtMap();
  auto It = Exts.find(Id_UL & 0xFF000000);
  return It == Exts.end() ? nullptr : It->second;
}

// The core properties that read one word of the board part.
const uint32_t *BoardPartWord(const BOARD_SHAREDINFO &Info, uint32_t Id_UL) {
  // Returning the address and not the value lets null mean "not a board part word", while any
  // content, 0 included, stays a valid answer.
  switch (Id_UL) {
  case ZEP_CORE_BP_DRIVER_VERSION:
    return &Info.DriverVersion_UL;
  case ZEP_CORE_BP_BOARD_TYPE:
    return &Info.BoardType_E;
  // Read from the board part here, but a write to the same identifier goes to the extension; see
  // WriteBoardProperty.
  case ZEP_CORE_BP_FIRMWARE2_VERSION_DEPRECATED:
    return &Info.CpldVersion_UL;
  case ZEP_CORE_BP_SERIALNUMBER_PART1_LSW:
    return &Info.pSerialNb_UL[0];
  case ZEP_CORE_BP_SERIALNUMBER_PART2:
    return &Info.pSerialNb_UL[1];
  case ZEP_CORE_BP_SERIALNUMBER_PART3:
    return &Info.pSerialNb_UL[2];
  case ZEP_CORE_BP_SERIALNUMBER_PART4_MSW:
    return &Info.pSerialNb_UL[3];
  case ZEP_CORE_BP_SERIALNUMBER_EX:
    return &Info.SerialNbExt_UL;
  case ZEP_CORE_BP_LOWPROFILE:
    return &Info.LowProfile_B;
  case ZEP_CORE_BP_NB_RXCHANNELS:
    return &Info.NbOfPhysicalRx_UL;
  case ZEP_CORE_BP_NB_TXCHANNELS:
    return &Info.NbOfPhysicalTx_UL;
  case ZEP_CORE_BP_PRODUCT_VERSION:
    return &Info.ProductVersion_UL;
  case ZEP_CORE_BP_SYSTEM_TIME_CLK_TYPE:
    return &Info.SystemTimeType_E;
  case ZEP_CORE_BP_NUMA_NODE:
    return &Info.NUMANode_UL;
  case ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE:
    return &Info.LowLatencyAncBlockSize_UL;
  default:
    // Null is no error: ReadBoardProperty then goes on to the identifiers that need more than one
    // stored word.
    return nullptr;
  }
}

// Firmware type of a version, requested version, restart or shutdown
// identifier; 0xFFFFFFFF when the identifier is none of them.
uint32_t FirmwareTypeOf(uint32_t Id_UL, const uint32_t (&Ids_UL)[6]) {
  // The position in the table is the firmware type, so the lookup is a search for the index and
  // the first match wins.
  for (uint32_t Type_UL = 0; Type_UL < 6; ++Type_UL)
    if (Ids_UL[Type_UL] == Id_UL)
      return Type_UL;
  return 0xFFFFFFFF;
}
// The order must follow the firmware types: the ARM identifier sits at index 1 and so becomes
// GetFwVersion(1). The base GetFwVersion has no stored version for types 3 to 5 and answers
// 0xFFFFFFFF for them.
constexpr uint32_t FW_VERSION_IDS[6] = {
    ZEP_CORE_BP_FIRMWARE_FPGA_VERSION,      ZEP_CORE_BP_FIRMWARE_ARM_MICROCODE_VERSION,
    ZEP_CORE_BP_FIRMWARE_SCP_MICROCODE_VERSION, ZEP_CORE_BP_FIRMWARE_FPGA_1_VERSION,
    ZEP_CORE_BP_FIRMWARE_PCI_SWITCH_VERSION, ZEP_CORE_BP_CONFIG_PCI_SWITCH_VERSION};
// Must keep the order of FW_VERSION_IDS, since both tables yield the same type numbers.
constexpr uint32_t REQUESTED_FW_VERSION_IDS[6] = {
    ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_VERSION,      ZEP_CORE_BP_REQUESTED_FIRMWARE_ARM_MICROCODE_VERSION,
    ZEP_CORE_BP_REQUESTED_FIRMWARE_SCP_MICROCODE_VERSION, ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_1_VERSION,
    ZEP_CORE_BP_REQUESTED_FIRMWARE_PCI_SWITCH_VERSION, ZEP_CORE_BP_REQUESTED_CONFIG_PCI_SWITCH_VERSION};
// Restart and shutdown identifiers by firmware type (5: none).
constexpr uint32_t RESTART_IDS[6] = {
    ZEP_CORE_BP_FPGA_RESTART_NEEDED_AFTER_UPDATE,   ZEP_CORE_BP_ARM_RESTART_NEEDED_AFTER_UPDATE,
    ZEP_CORE_BP_SCP_RESTART_NEEDED_AFTER_UPDATE,    ZEP_CORE_BP_FPGA_1_RESTART_NEEDED_AFTER_UPDATE,
    ZEP_CORE_BP_PCI_SWITCH_RESTART_NEEDED_AFTER_UPDATE, 0};
// The closing 0 fills the place of type 5 and is not an identifier. An Id_UL of 0 would match it,
// which is why ReadBoardProperty excludes 0 before searching this table or RESTART_IDS.
constexpr uint32_t SHUTDOWN_IDS[6] = {
    ZEP_CORE_BP_FPGA_SHUTDOWN_NEEDED_AFTER_UPDATE,   ZEP_CORE_BP_ARM_SHUTDOWN_NEEDED_AFTER_UPDATE,
    ZEP_CORE_BP_SCP_SHUTDOWN_NEEDED_AFTER_UPDATE,    ZEP_CORE_BP_FPGA_1_SHUTDOWN_NEEDED_AFTER_UPDATE,
    ZEP_CORE_BP_PCI_SWITCH_SHUTDOWN_NEEDED_AFTER_UPDATE, 0};

// Board properties that are a channel property of one channel: runs of
// identifiers, each for consecutive channels of one direction.
struct ChannelPropertyRun {
  // The run covers FirstId_UL up to FirstId_UL + Count_UL - 1, so these identifiers must be
  // consecutive and in channel order.
  uint32_t FirstId_UL;
  uint32_t Direction_UL;
  // Channel that FirstId_UL stands for; the blocks for later channels start at 4 or 8.
  uint32_t FirstChannel_UL;
  uint32_t Count_UL;
  uint32_t ChannelProperty_UL;
};
// The first run that contains an identifier wins, so runs must not overlap. Status and type come
// in blocks of four channels up to channel 11, while the mode is one run of eight and exists for
// RX only.
constexpr ChannelPropertyRun CHANNEL_PROPERTY_RUNS[] = {
    {ZEP_CORE_BP_RX0_STATUS, ZEP_RX_CHANNEL, 0, 4, ZEP_CORE_CP_STATUS},
    {ZEP_CORE_BP_TX0_STATUS, ZEP_TX_CHANNEL, 0, 4, ZEP_CORE_CP_STATUS},
    {ZEP_CORE_BP_RX0_TYPE, ZEP_RX_CHANNEL, 0, 4, ZEP_CORE_CP_TYPE},
    {ZEP_CORE_BP_TX0_TYPE, ZEP_TX_CHANNEL, 0, 4, ZEP_CORE_CP_TYPE},
    {ZEP_CORE_BP_RX4_STATUS, ZEP_RX_CHANNEL, 4, 4, ZEP_CORE_CP_STATUS},
    {ZEP_CORE_BP_RX4_TYPE, ZEP_RX_CHANNEL, 4, 4, ZEP_CORE_CP_TYPE},
    {ZEP_CORE_BP_TX4_STATUS, ZEP_TX_CHANNEL, 4, 4, ZEP_CORE_CP_STATUS},
    {ZEP_CORE_BP_TX4_TYPE, ZEP_TX_CHANNEL, 4, 4, ZEP_CORE_CP_TYPE},
    {ZEP_CORE_BP_RX0_MODE, ZEP_RX_CHANNEL, 0, 8, ZEP_CORE_CP_MODE},
    {ZEP_CORE_BP_RX8_TYPE, ZEP_RX_CHANNEL, 8, 4, ZEP_CORE_CP_TYPE},
    {ZEP_CORE_BP_RX8_STATUS, ZEP_RX_CHANNEL, 8, 4, ZEP_CORE_CP_STATUS},
    {ZEP_CORE_BP_TX8_TYPE, ZEP_TX_CHANNEL, 8, 4, ZEP_CORE_CP_TYPE},
    {ZEP_CORE_BP_TX8_STATUS, ZEP_TX_CHANNEL, 8, 4, ZEP_CORE_CP_STATUS},
};

const ChannelPropertyRun *FindChannelProperty(uint32_t Id_UL, uint32_t *pChannel_UL) {
  // The offset in the run is added to its first channel: the identifier two after
  // ZEP_CORE_BP_RX4_TYPE gives 4 + 2 = RX channel 6 with ZEP_CORE_CP_TYPE. Without a match the
  // channel is not written.
  for (const ChannelPropertyRun &Run_X : CHANNEL_PROPERTY_RUNS)
    if (Id_UL >= Run_X.FirstId_UL && Id_UL < Run_X.FirstId_UL + Run_X.Count_UL) {
      *pChannel_UL = Run_X.FirstChannel_UL + Id_UL - Run_X.FirstId_UL;
      return &Run_X;
    }
  return nullptr;
}

bool InRange(uint32_t Id_UL, uint32_t First_UL, uint32_t Last_UL) { return Id_UL >= First_UL && Id_UL <= Last_UL; }

} // namespace

uint32_t CBoard::GetBoardProperty(uint32_t Id_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Id_UL=%08xh - AllowSignalDetection_B=%d - pValue_UL=%16ph", Id_UL, AllowSignalDetection_B,
            static_cast<void *>(pValue_UL));
  // The work is done in ReadBoardProperty so that its many returns all pass through the one exit
  // trace below.
  const uint32_t Error_UL = ReadBoardProperty(Id_UL, AllowSignalDetection_B, pValue_UL);
  // The value is traced only after a success with a pointer, because a failed read may not have
  // written it; otherwise the trace shows 0.
  DBG_EXIT("Id_UL=%08xh - Value_UL=%08xh - Error_UL=%d", Id_UL,
           Error_UL == ZEPERR_NOERROR && pValue_UL ? *pValue_UL : 0u, static_cast<int>(Error_UL));
  return Error_UL;
}

uint32_t CBoard::ReadBoardProperty(uint32_t Id_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_HELPER;
  // Every core identifier refuses a null pointer before anything is read,
  // those the board leaves to the extension route included.
  if (IsCoreProperty(Id_UL) && !pValue_UL) {
    ZEP_ERROR("Invalid pointer");
    // The reference count keeps the code that GetRefCnt gives for a null pointer; the other core
    // identifiers use ZEPERR_INVALIDPOINTER.
    return Id_UL == ZEP_CORE_BP_REF_COUNT ? static_cast<uint32_t>(ZEPERR_BADARG)
                                          : static_cast<uint32_t>(ZEPERR_INVALIDPOINTER);
  }
  // Two identifiers inside the core range are also answered by the extension. The watchdog type is
  // one of them for reading only: WriteBoardProperty handles it through SetWatchdogType.
  if (!IsCoreProperty(Id_UL) || Id_UL == ZEP_CORE_BP_PREALLOCPOOL16SIZE || Id_UL == ZEP_CORE_BP_WATCHDOGTYPE) {
    CBrdExt *pExt = FamilyExt(*this, Id_UL);
    return pExt ? pExt->GetBoardProperty(Id_UL, AllowSignalDetection_B, pValue_UL) : InvalidProperty();
  }
  const BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
  // The code below uses the board part and the main driver interface without testing them again,
  // so this check must stay ahead of it. The extension route above does not depend on it.
  if (!pInfo || !MainDrvIF()) {
    ZEP_ERROR("Board is not open");
    return ZEPERR_NOTINITIALIZED;
  }
  if (const uint32_t *pWord_UL = BoardPartWord(*pInfo, Id_UL)) {
    *pValue_UL = *pWord_UL;
    return ZEPERR_NOERROR;
  }
  switch (Id_UL) {
  case ZEP_CORE_BP_REF_COUNT: {
    // Same mapping as GetRefCnt: wake-up and removal keep their own error, other failures become
    // ZEPERR_OPERATIONFAILED.
    uint32_t Status_UL = MainDrvIF()->GetBoardNoAwakeRefCount(pValue_UL);
    if (Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      return ZEPERR_NOERROR;
    if (Status_UL == SkelDrvProtocol_NS::DRV_STS_WAKE_UP_ACK || Status_UL == SkelDrvProtocol_NS::DRV_STS_REMOVED)
      return DrvSts2ZEPErr(Status_UL);
    return ZEPERR_OPERATIONFAILED;
  }
  // Reads 1 when nobody holds the setup lock or this handle does, and 0 when another handle holds
  // it: with holder 7, handle 7 reads 1 and handle 9 reads 0.
  case ZEP_CORE_BP_SETUP_LOCK:
    *pValue_UL = pInfo->LockingBoardHandle_GUID == 0 || pInfo->LockingBoardHandle_GUID == mHandleNumber_UL ? 1 : 0;
    return ZEPERR_NOERROR;
  case ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK:
    *pValue_UL = mStateChangeMask_UL;
    return ZEPERR_NOERROR;
  case ZEP_CORE_BP_WATCHDOG_TIMER:
    return ReadWatchdogTimerRegister(pValue_UL);
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_0:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_1:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_2:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_3:
    return GetBypassRelay(PassiveLoopbackRelay(Id_UL), pValue_UL);
  case ZEP_CORE_BP_NBOF_LANE:
  case ZEP_CORE_BP_BUS_TYPE: {
    // The driver's bus type stays in a local because callers get the translated value: driver type
    // 8 reads as 4 lanes or as public type 2. If GetBusType refuses, the caller's value is not
    // written.
    uint32_t BusType_UL = 0;
    uint32_t Error_UL = GetBusType(&BusType_UL);
    if (Error_UL == ZEPERR_NOERROR)
      *pValue_UL = Id_UL == ZEP_CORE_BP_NBOF_LANE ? BusType2NbOfLanes(BusType_UL)
                                                  : StreamBusType2ZepBusType(BusType_UL);
    return Error_UL;
  }
  case ZEP_CORE_BP_TEMPERATURE:
    return GetTemperature(pValue_UL);
  case ZEP_CORE_BP_IS_BIDIR:
    *pValue_UL = IsBiDir();
    return ZEPERR_NOERROR;
  case ZEP_CORE_BP_BOARDADDRESS: {
    *pValue_UL = 0;
    uint32_t Address_UL = 0;
    uint32_t Error_UL = GetDipSwitchAddr(&Address_UL);
    // Only the low byte is the address: 0x1A3 is reported as 0xA3. The caller's value was cleared
    // first, so a refusal leaves 0.
    if (Error_UL == ZEPERR_NOERROR)
      *pValue_UL = Address_UL & 0xFF;
    return Error_UL;
  }
  case ZEP_CORE_BP_MRRS:
    return GetMRRSValue(pValue_UL);
  case ZEP_CORE_BP_FAN_SPEED:
    return GetCurrentFanSpeedMode(pValue_UL);
  case ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE:
    return GetCurrentFanSpeedTemp(pValue_UL);
  case ZEP_CORE_BP_FIRMWARE_LOOPBACK_0:
  case ZEP_CORE_BP_FIRMWARE_LOOPBACK_1:
    return GetFPGALoopbackState(pValue_UL, FirmwareLoopbackIndex(Id_UL));
  case ZEP_CORE_BP_ACTIVE_LOOPBACK_0:
    return GetActiveLoopbackState(pValue_UL);
  case ZEP_CORE_BP_WATCHDOG_HAS_TRIGGERED:
    return WatchdogHasTriggered(pValue_UL);
  default:
    break;
  }
  // Identifiers without a case label are looked up in the tables from here on, and the first table
  // that knows one answers.
  uint32_t Type_UL = FirmwareTypeOf(Id_UL, FW_VERSION_IDS);
  if (Type_UL != 0xFFFFFFFF) {
    *pValue_UL = GetFwVersion(Type_UL);
    // The status is a success even when the version is 0xFFFFFFFF, so a caller must test the value
    // to learn that there is none.
    return ZEPERR_NOERROR;
  }
  if ((Type_UL = FirmwareTypeOf(Id_UL, REQUESTED_FW_VERSION_IDS)) != 0xFFFFFFFF) {
    *pValue_UL = GetRequestedFwVersion(Type_UL);
    return ZEPERR_NOERROR;
  }
  // The test for 0 keeps the placeholder of type 5 from matching.
  if (Id_UL != 0 && (Type_UL = FirmwareTypeOf(Id_UL, RESTART_IDS)) != 0xFFFFFFFF) {
    *pValue_UL = GetBoardDeviceComponentNeedRestartStatus(Type_UL);
    return ZEPERR_NOERROR;
  }
  if (Id_UL != 0 && (Type_UL = FirmwareTypeOf(Id_UL, SHUTDOWN_IDS)) != 0xFFFFFFFF) {
    *pValue_UL = GetBoardDeviceComponentNeedShutdownStatus(Type_UL);
    return ZEPERR_NOERROR;
  }
  uint32_t Channel_UL = 0;
  // From here the read is that of a channel property, with the caller's signal detection choice
  // passed along.
  if (const ChannelPropertyRun *pRun_X = FindChannelProperty(Id_UL, &Channel_UL))
    return GetChannelProperty(pRun_X->Direction_UL, Channel_UL, pRun_X->ChannelProperty_UL, AllowSignalDetection_B,
                              pValue_UL);
  if (Id_UL == ZEP_CORE_BP_CHN_AVAILABILITY) {
    IChannelReservationComponent *pReservation = GetComponent<IChannelReservationComponent>(0);
    if (!pReservation) // the lookup wrote why
      return ZEPERR_NOTIMPLEMENTED;
    *pValue_UL = pReservation->GetChannelAvailabilityMask();
    return ZEPERR_NOERROR;
  }
  if (InRange(Id_UL, ZEP_CORE_BP_PREALLOCPOOL0SIZE, ZEP_CORE_BP_PREALLOCPOOL3SIZE))
    return GetPreallocPoolSize(Id_UL - ZEP_CORE_BP_PREALLOCPOOL0SIZE, pValue_UL);
  // The pool identifiers form two blocks, 0 to 3 and 4 to 15, so the second adds 4: the identifier
  // three after ZEP_CORE_BP_PREALLOCPOOL4SIZE is pool 7. Pool 16 has already gone to the
  // extension.
  if (InRange(Id_UL, ZEP_CORE_BP_PREALLOCPOOL4SIZE, ZEP_CORE_BP_PREALLOCPOOL15SIZE))
    return GetPreallocPoolSize(4 + Id_UL - ZEP_CORE_BP_PREALLOCPOOL4SIZE, pValue_UL);
  // Reached by an identifier inside the core range that none of the steps above knows.
  return InvalidProperty();
}

uint32_t CBoard::GetPreallocPoolSize(uint32_t Pool_UL, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  if (!pSize_UL)
    return ZEPERR_INVALIDPOINTER;
  // Guards the index into pPoolSize_UL below and is done before the driver is asked.
  if (Pool_UL >= SkelDrvProtocol_NS::PREALLOC_POOL_COUNT) {
    ZEP_ERROR("Invalid pool index (%u)", Pool_UL);
    return ZEPERR_BADARG;
  }
  CSkelDrvIF *pDrvIF = MainDrvIF();
  if (!pDrvIF)
    return ZEPERR_NOTINITIALIZED;
  SkelDrvProtocol_NS::IOCTL_GETPREALLOCINFO_COMMON_BUFFER_PARAM Info_X = {};
  // The driver fills the information of the whole memory manager in one call, from which a single
  // pool size is taken.
  uint32_t Status_UL = pDrvIF->GetMemMngrInfo(&Info_X);
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
    ZEP_ERROR("Impossible to get memory manager info (%08xh)", Status_UL);
    return DrvSts2ZEPErr(Status_UL);
  }
  *pSize_UL = Info_X.pPoolSize_UL[Pool_UL];
  return ZEPERR_NOERROR;
}

uint32_t CBoard::SetBoardProperty(uint32_t Id_UL, uint32_t Value_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Id_UL=%08xh - Value_UL=%08xh", Id_UL, Value_UL);
  const uint32_t Error_UL = WriteBoardProperty(Id_UL, Value_UL);
  DBG_EXIT("Id_UL=%08xh - Value_UL=%08xh - Error_UL=%d", Id_UL, Value_UL, static_cast<int>(Error_UL));
  return Error_UL;
}

uint32_t CBoard::WriteBoardProperty(uint32_t Id_UL, uint32_t Value_UL) {
  ZEP_HELPER;
  // The exceptions differ from those of reading: the deprecated firmware version goes to the
  // extension here although it is read from the board part, and the watchdog type stays here.
  if (!IsCoreProperty(Id_UL) || Id_UL == ZEP_CORE_BP_FIRMWARE2_VERSION_DEPRECATED ||
      Id_UL == ZEP_CORE_BP_PREALLOCPOOL16SIZE) {
    CBrdExt *pExt = FamilyExt(*this, Id_UL);
    return pExt ? pExt->SetBoardProperty(Id_UL, Value_UL) : InvalidProperty();
  }
  if (!mpBoardSharedInfo_X || !MainDrvIF()) {
    ZEP_ERROR("Board is not open");
    return ZEPERR_NOTINITIALIZED;
  }
  uint32_t Error_UL = ZEPERR_NOERROR;
  switch (Id_UL) {
  case ZEP_CORE_BP_SETUP_LOCK:
    // Any nonzero value asks for the lock, and 0 gives it up.
    Error_UL = SetSetupLock(Value_UL != 0);
    break;
  case ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK:
    // Support is asked first, so a board without state change events refuses before
    // SetStateChangeEventMask is called.
    Error_UL = IsStateChangeEventSupported() ? SetStateChangeEventMask(Value_UL)
                                             : static_cast<uint32_t>(ZEPERR_NOTIMPLEMENTED);
    break;
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_0:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_1:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_2:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_3:
    Error_UL = SetBypassRelay(PassiveLoopbackRelay(Id_UL), Value_UL);
    break;
  case ZEP_CORE_BP_WATCHDOG_TIMER:
    // The new period is applied with the stored type, the counterpart of SetWatchdogType, which
    // applies a new type with the stored period. The base SetWatchdogTimer answers
    // ZEPERR_NOTIMPLEMENTED, and the period is still kept then.
    Error_UL = SetWatchdogTimer(Value_UL, mpBoardSharedInfo_X->WatchdogType_E);
    // A period the board refuses outright is not kept: a later watchdog-type
    // change re-applies the stored period.
    if (Error_UL != ZEPERR_BADARG)
      mpBoardSharedInfo_X->WatchdogPeriodInMs_UL = Value_UL;
    break;
  case ZEP_CORE_BP_SYSTEM_TIME_CLK_TYPE:
    Error_UL = SetSystemTimeType(Value_UL);
    break;
  case ZEP_CORE_BP_WATCHDOGTYPE:
    Error_UL = SetWatchdogType(Value_UL);
    break;
  case ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE:
    Error_UL = SetLowLatencyAncBlockSize(Value_UL, false);
    break;
  case ZEP_CORE_BP_MRRS:
    Error_UL = SetMRRSValue(Value_UL);
    break;
  case ZEP_CORE_BP_FAN_SPEED:
    // The fan setters take the board lock themselves through ApplyFan, so none is taken here.
    Error_UL = ApplyFanSpeedMode(Value_UL);
    break;
  case ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE:
    Error_UL = ApplyFanSpeedTemperature(Value_UL);
    break;
  case ZEP_CORE_BP_FIRMWARE_LOOPBACK_0:
  case ZEP_CORE_BP_FIRMWARE_LOOPBACK_1:
    Error_UL = SetFPGALoopback(Value_UL, FirmwareLoopbackIndex(Id_UL));
    break;
  case ZEP_CORE_BP_ACTIVE_LOOPBACK_0:
    Error_UL = SetActiveLoopback(Value_UL);
    break;
  default:
    // The eight RX mode identifiers are consecutive, so the offset is the channel:
    // ZEP_CORE_BP_RX0_MODE + 3 sets the mode of RX channel 3.
    if (InRange(Id_UL, ZEP_CORE_BP_RX0_MODE, ZEP_CORE_BP_RX7_MODE)) {
      // Only mixed SDI/ASI channels have a mode (9 for the others).
      Error_UL = SetChannelProperty(ZEP_RX_CHANNEL, Id_UL - ZEP_CORE_BP_RX0_MODE, ZEP_CORE_CP_MODE, Value_UL);
    } else {
      // Each remaining core identifier gets this answer, even one that ReadBoardProperty would
      // call invalid, because writing does not check whether the identifier can be read.
      ZEP_ERROR("Read-only property");
      Error_UL = ZEPERR_READONLYPROPERTY;
    }
    break;
  }
  return Error_UL;
}
