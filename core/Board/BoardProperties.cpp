// The core board properties the board answers from its shared board part.
// Properties that need the channel, firmware and maintenance operations of
// the platforms answer ZEPERR_NOTIMPLEMENTED until those operations exist;
// identifiers of the board extensions answer "Invalid property index" until
// the extensions exist.

#include "core/Board/Board.h"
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

// Core properties that can be written (by operations not built yet).
bool IsWritableCoreProperty(uint32_t Id_UL) {
  switch (Id_UL) {
  case ZEP_CORE_BP_SETUP_LOCK:
  case ZEP_CORE_BP_STATE_CHANGE_EVENT_MASK:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_0:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_1:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_2:
  case ZEP_CORE_BP_PASSIVE_LOOPBACK_3:
  case ZEP_CORE_BP_WATCHDOG_TIMER:
  case ZEP_CORE_BP_SYSTEM_TIME_CLK_TYPE:
  case ZEP_CORE_BP_WATCHDOGTYPE:
  case ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE:
  case ZEP_CORE_BP_MRRS:
  case ZEP_CORE_BP_FAN_SPEED:
  case ZEP_CORE_BP_FAN_SPEED_TARGET_TEMPERATURE:
  case ZEP_CORE_BP_FIRMWARE_LOOPBACK_0:
  case ZEP_CORE_BP_FIRMWARE_LOOPBACK_1:
  case ZEP_CORE_BP_ACTIVE_LOOPBACK_0:
    return true;
  default:
    return Id_UL >= ZEP_CORE_BP_RX0_MODE && Id_UL <= ZEP_CORE_BP_RX7_MODE;
  }
}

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
  default:
    return NotAvailableYet(Id_UL);
  }
}

uint32_t CBoard::SetBoardProperty(uint32_t Id_UL, uint32_t) {
  if (!IsCoreProperty(Id_UL) || Id_UL == ZEP_CORE_BP_FIRMWARE2_VERSION_DEPRECATED ||
      Id_UL == ZEP_CORE_BP_PREALLOCPOOL16SIZE)
    return InvalidProperty();
  if (IsWritableCoreProperty(Id_UL))
    return NotAvailableYet(Id_UL);
  ZEP_ERROR("Read-only property");
  return ZEPERR_READONLYPROPERTY;
}
