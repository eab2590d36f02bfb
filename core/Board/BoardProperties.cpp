// The core board properties: read from the shared board part, from the
// driver, or through the board's operations (base answers in the
// maintenance services, platforms override them). Channel properties and
// pre-allocated pool sizes answer ZEPERR_NOTIMPLEMENTED until the channel
// and stream operations exist; identifiers of the board extensions answer
// "Invalid property index" until the extensions exist.

#include "core/Board/Board.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"

namespace {

enum : uint32_t {
  CORE_BP_FIRST = ZEP_CORE_BP_DRIVER_VERSION,
  CORE_BP_LAST = ZEP_CORE_BP_PCI_SWITCH_SHUTDOWN_NEEDED_AFTER_UPDATE,
};

bool IsCoreProperty(uint32_t Id_UL) { return Id_UL >= CORE_BP_FIRST && Id_UL <= CORE_BP_LAST; }

uint32_t InvalidProperty() {
  ZEP_ERROR("Invalid property index");
  return ZEPERR_INVALIDPROPERTY;
}

uint32_t NotAvailableYet(uint32_t Id_UL) {
  ZEP_ERROR("Board property %08xh is not available in this library yet", Id_UL);
  return ZEPERR_NOTIMPLEMENTED;
}

// The core properties that read one word of the board part.
const uint32_t *BoardPartWord(const BOARD_SHAREDINFO &Info, uint32_t Id_UL) {
  switch (Id_UL) {
  case ZEP_CORE_BP_DRIVER_VERSION:
    return &Info.DriverVersion_UL;
  case ZEP_CORE_BP_BOARD_TYPE:
    return &Info.BoardType_E;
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
    return nullptr;
  }
}

// Firmware type of a version, requested version, restart or shutdown
// identifier; 0xFFFFFFFF when the identifier is none of them.
uint32_t FirmwareTypeOf(uint32_t Id_UL, const uint32_t (&Ids_UL)[6]) {
  for (uint32_t Type_UL = 0; Type_UL < 6; ++Type_UL)
    if (Ids_UL[Type_UL] == Id_UL)
      return Type_UL;
  return 0xFFFFFFFF;
}
constexpr uint32_t FW_VERSION_IDS[6] = {
    ZEP_CORE_BP_FIRMWARE_FPGA_VERSION,      ZEP_CORE_BP_FIRMWARE_ARM_MICROCODE_VERSION,
    ZEP_CORE_BP_FIRMWARE_SCP_MICROCODE_VERSION, ZEP_CORE_BP_FIRMWARE_FPGA_1_VERSION,
    ZEP_CORE_BP_FIRMWARE_PCI_SWITCH_VERSION, ZEP_CORE_BP_CONFIG_PCI_SWITCH_VERSION};
constexpr uint32_t REQUESTED_FW_VERSION_IDS[6] = {
    ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_VERSION,      ZEP_CORE_BP_REQUESTED_FIRMWARE_ARM_MICROCODE_VERSION,
    ZEP_CORE_BP_REQUESTED_FIRMWARE_SCP_MICROCODE_VERSION, ZEP_CORE_BP_REQUESTED_FIRMWARE_FPGA_1_VERSION,
    ZEP_CORE_BP_REQUESTED_FIRMWARE_PCI_SWITCH_VERSION, ZEP_CORE_BP_REQUESTED_CONFIG_PCI_SWITCH_VERSION};
// Restart and shutdown identifiers by firmware type (5: none).
constexpr uint32_t RESTART_IDS[6] = {
    ZEP_CORE_BP_FPGA_RESTART_NEEDED_AFTER_UPDATE,   ZEP_CORE_BP_ARM_RESTART_NEEDED_AFTER_UPDATE,
    ZEP_CORE_BP_SCP_RESTART_NEEDED_AFTER_UPDATE,    ZEP_CORE_BP_FPGA_1_RESTART_NEEDED_AFTER_UPDATE,
    ZEP_CORE_BP_PCI_SWITCH_RESTART_NEEDED_AFTER_UPDATE, 0};
constexpr uint32_t SHUTDOWN_IDS[6] = {
    ZEP_CORE_BP_FPGA_SHUTDOWN_NEEDED_AFTER_UPDATE,   ZEP_CORE_BP_ARM_SHUTDOWN_NEEDED_AFTER_UPDATE,
    ZEP_CORE_BP_SCP_SHUTDOWN_NEEDED_AFTER_UPDATE,    ZEP_CORE_BP_FPGA_1_SHUTDOWN_NEEDED_AFTER_UPDATE,
    ZEP_CORE_BP_PCI_SWITCH_SHUTDOWN_NEEDED_AFTER_UPDATE, 0};

bool InRange(uint32_t Id_UL, uint32_t First_UL, uint32_t Last_UL) { return Id_UL >= First_UL && Id_UL <= Last_UL; }

} // namespace

uint32_t CBoard::GetBoardProperty(uint32_t Id_UL, int, uint32_t *pValue_UL) {
  if (!IsCoreProperty(Id_UL) || Id_UL == ZEP_CORE_BP_PREALLOCPOOL16SIZE || Id_UL == ZEP_CORE_BP_WATCHDOGTYPE)
    return InvalidProperty();
  if (!pValue_UL) {
    ZEP_ERROR("Invalid pointer");
    return Id_UL == ZEP_CORE_BP_REF_COUNT ? static_cast<uint32_t>(ZEPERR_BADARG)
                                          : static_cast<uint32_t>(ZEPERR_INVALIDPOINTER);
  }
  const BOARD_SHAREDINFO *pInfo = mpBoardSharedInfo_X;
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
    uint32_t Status_UL = MainDrvIF()->GetBoardNoAwakeRefCount(pValue_UL);
    if (Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      return ZEPERR_NOERROR;
    if (Status_UL == SkelDrvProtocol_NS::DRV_STS_WAKE_UP_ACK || Status_UL == SkelDrvProtocol_NS::DRV_STS_REMOVED)
      return DrvSts2ZEPErr(Status_UL);
    return ZEPERR_OPERATIONFAILED;
  }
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
    return GetBypassRelay(Id_UL - ZEP_CORE_BP_PASSIVE_LOOPBACK_0, pValue_UL);
  case ZEP_CORE_BP_NBOF_LANE:
  case ZEP_CORE_BP_BUS_TYPE: {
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
    return GetFPGALoopbackState(pValue_UL, Id_UL - ZEP_CORE_BP_FIRMWARE_LOOPBACK_0);
  case ZEP_CORE_BP_ACTIVE_LOOPBACK_0:
    return GetActiveLoopbackState(pValue_UL);
  case ZEP_CORE_BP_WATCHDOG_HAS_TRIGGERED:
    return WatchdogHasTriggered(pValue_UL);
  default:
    break;
  }
  uint32_t Type_UL = FirmwareTypeOf(Id_UL, FW_VERSION_IDS);
  if (Type_UL != 0xFFFFFFFF) {
    *pValue_UL = GetFwVersion(Type_UL);
    return ZEPERR_NOERROR;
  }
  if ((Type_UL = FirmwareTypeOf(Id_UL, REQUESTED_FW_VERSION_IDS)) != 0xFFFFFFFF) {
    *pValue_UL = GetRequestedFwVersion(Type_UL);
    return ZEPERR_NOERROR;
  }
  if (Id_UL != 0 && (Type_UL = FirmwareTypeOf(Id_UL, RESTART_IDS)) != 0xFFFFFFFF) {
    *pValue_UL = GetBoardDeviceComponentNeedRestartStatus(Type_UL);
    return ZEPERR_NOERROR;
  }
  if (Id_UL != 0 && (Type_UL = FirmwareTypeOf(Id_UL, SHUTDOWN_IDS)) != 0xFFFFFFFF) {
    *pValue_UL = GetBoardDeviceComponentNeedShutdownStatus(Type_UL);
    return ZEPERR_NOERROR;
  }
  // Channel status, type and mode, availability and pool sizes.
  return NotAvailableYet(Id_UL);
}

uint32_t CBoard::SetBoardProperty(uint32_t Id_UL, uint32_t Value_UL) {
  DBG_ENTER("Id_UL=%08xh - Value_UL=%08xh", Id_UL, Value_UL);
  if (!IsCoreProperty(Id_UL) || Id_UL == ZEP_CORE_BP_FIRMWARE2_VERSION_DEPRECATED ||
      Id_UL == ZEP_CORE_BP_PREALLOCPOOL16SIZE)
    return InvalidProperty();
  if (!mpBoardSharedInfo_X || !MainDrvIF()) {
    ZEP_ERROR("Board is not open");
    return ZEPERR_NOTINITIALIZED;
  }
  uint32_t Error_UL = ZEPERR_NOERROR;
  switch (Id_UL) {
  case ZEP_CORE_BP_SETUP_LOCK:
    Error_UL = SetSetupLock(Value_UL != 0);
    break;
  case ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK:
    Error_UL = IsStateChangeEventSupported() ? SetStateChangeEventMask(Value_UL)
                                             : static_cast<uint32_t>(ZEPERR_NOTIMPLEMENTED);
    break;
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_0:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_1:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_2:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_3:
    Error_UL = SetBypassRelay(Id_UL - ZEP_CORE_BP_PASSIVE_LOOPBACK_0, Value_UL);
    break;
  case ZEP_CORE_BP_WATCHDOG_TIMER:
    Error_UL = SetWatchdogTimer(Value_UL, mpBoardSharedInfo_X->WatchdogType_E);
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
    Error_UL = ApplyFanSpeedMode(Value_UL);
    break;
  case ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE:
    Error_UL = ApplyFanSpeedTemperature(Value_UL);
    break;
  case ZEP_CORE_BP_FIRMWARE_LOOPBACK_0:
  case ZEP_CORE_BP_FIRMWARE_LOOPBACK_1:
    Error_UL = SetFPGALoopback(Value_UL, Id_UL - ZEP_CORE_BP_FIRMWARE_LOOPBACK_0);
    break;
  case ZEP_CORE_BP_ACTIVE_LOOPBACK_0:
    Error_UL = SetActiveLoopback(Value_UL);
    break;
  default:
    if (InRange(Id_UL, ZEP_CORE_BP_RX0_MODE, ZEP_CORE_BP_RX7_MODE)) {
      // Mixed SDI/ASI channels change mode through the channel operations.
      Error_UL = NotAvailableYet(Id_UL);
    } else {
      ZEP_ERROR("Read-only property");
      Error_UL = ZEPERR_READONLYPROPERTY;
    }
    break;
  }
  DBG_EXIT("Id_UL=%08xh - Error_UL=%d", Id_UL, static_cast<int>(Error_UL));
  return Error_UL;
}
