// The OS-independent half of the driver client: request records, driver
// properties, registers, shadow registers, events, buffers and recording.
// Everything here reaches the driver through DeviceIOCtl or the Linux half.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"

#include <cstdio>
#include <cstring>
#if defined(__linux__)
#include <sys/mman.h>
#endif

using namespace SkelDrvProtocol_NS;

// Replaces a request's status with the client's own state when one of the flags is set. The order
// sets the precedence: with both removal and low power set, the result is DRV_STS_REMOVED. The
// flags are only read here; AcknowledgeWakeup clears the first one.
uint32_t CSkelDrvIF::DriverStatus(uint32_t Status_UL) const {
  if (mAwakening_UL)
    return DRV_STS_WAKE_UP_ACK;
  if (mRemoved_UL)
    return DRV_STS_REMOVED;
  if (mLowPower_UL)
    return DRV_STS_LOW_POWER;
  return Status_UL;
}

// ---- Simple slots -------------------------------------------------------------

uint32_t CSkelDrvIF::BoardIsOpened() { return mDeviceFile_i != -1 ? 1 : 0; }
// Fails without sending a request, as does the properties loader below.
uint32_t CSkelDrvIF::Board_IsOK() { return DRV_STS_FAILED; }
uint32_t CSkelDrvIF::Board_LoadDriverProperties() { return DRV_STS_FAILED; }
// The reservation calls in this group send nothing and leave their output parameters untouched, so
// a caller must check the status before reading them.
uint32_t CSkelDrvIF::ReservePoolSide(uint32_t, uint32_t, uint32_t, uint32_t *) {
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}
uint32_t CSkelDrvIF::FreePoolSide(uint32_t, uint32_t) { return DRV_STS_FEATURE_NOT_AVAILABLE; }
uint32_t CSkelDrvIF::ReservePreallocatedBuffer(uint32_t, uint32_t, uint32_t, uint32_t *) {
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}
uint32_t CSkelDrvIF::ReservePreallocatedMemory(uint32_t, uint32_t, uint32_t, ALLOC_MEM_DESCR *) {
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}
// Yields the address of the descriptor member, not the descriptor itself. The pointer is valid
// only while this object lives, and what it points to is -1 while no board is open.
void *CSkelDrvIF::GetBoardPtr() { return &mDeviceFile_i; }
void *CSkelDrvIF::GetPCIResourcesPtr() { return mpPCIResources_UB; }
uint32_t CSkelDrvIF::GetDmaPaddingSize() { return mDmaPaddingSize_UL; }
uint32_t CSkelDrvIF::GetBufferPaddingSize() { return mBufferPaddingSize_UL; }

// ---- Driver properties ----------------------------------------------------------

uint32_t CSkelDrvIF::DriverProperty_GetValue(uint32_t Index_UL, uint32_t *pValue_UL) {
  // One structure carries both request and reply, so after the call its value field holds what the
  // driver wrote back. The structure's own size travels in the first field.
  IOCTL_DRIVER_PROPERTY_PARAM Param_X = {sizeof(Param_X), DRVPROP_OP_GET, Index_UL, 0};
  uint32_t Status_UL = DeviceIOCtl(IOCTL_DRIVER_PROPERTY, &Param_X, sizeof(Param_X), &Param_X,
                                   sizeof(Param_X));
  // The caller's variable changes only on success. A null pointer is accepted and leaves just the
  // status.
  if (Status_UL == DRV_STS_SUCCESS && pValue_UL != nullptr)
    *pValue_UL = Param_X.Value_UL;
  return Status_UL;
}

uint32_t CSkelDrvIF::DriverProperty_SetValue(uint32_t Index_UL, uint32_t Value_UL) {
  IOCTL_DRIVER_PROPERTY_PARAM Param_X = {sizeof(Param_X), DRVPROP_OP_SET, Index_UL, Value_UL};
  return DeviceIOCtl(IOCTL_DRIVER_PROPERTY, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
}

// The mask travels in the value field and the change is a single request. Reading the property and
// writing it back from here could overwrite a change made in between by another client.
uint32_t CSkelDrvIF::DriverProperty_SetBit(uint32_t Index_UL, uint32_t Mask_UL) {
  IOCTL_DRIVER_PROPERTY_PARAM Param_X = {sizeof(Param_X), DRVPROP_OP_SET_BITS, Index_UL, Mask_UL};
  return DeviceIOCtl(IOCTL_DRIVER_PROPERTY, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
}

uint32_t CSkelDrvIF::DriverProperty_ClrBit(uint32_t Index_UL, uint32_t Mask_UL) {
  IOCTL_DRIVER_PROPERTY_PARAM Param_X = {sizeof(Param_X), DRVPROP_OP_CLR_BITS, Index_UL, Mask_UL};
  return DeviceIOCtl(IOCTL_DRIVER_PROPERTY, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
}

// Folds a failed request into 0, so callers cannot tell it from a property that really is 0. Where
// the difference matters, DriverProperty_GetValue gives the status as well.
uint32_t CSkelDrvIF::PropertyValueOrZero(uint32_t Index_UL) {
  uint32_t Value_UL = 0;
  return DriverProperty_GetValue(Index_UL, &Value_UL) == DRV_STS_SUCCESS ? Value_UL : 0;
}

uint32_t CSkelDrvIF::GetDriverVersion(uint32_t *pVersion_UL) {
  return DriverProperty_GetValue(DRVPROP_DRIVER_VERSION, pVersion_UL);
}
uint32_t CSkelDrvIF::GetBoardRefCount(uint32_t *pCount_UL) {
  return DriverProperty_GetValue(DRVPROP_REF_COUNT, pCount_UL);
}
uint32_t CSkelDrvIF::GetBoardNoAwakeRefCount(uint32_t *pCount_UL) {
  return DriverProperty_GetValue(DRVPROP_NO_AWAKE_REF_COUNT, pCount_UL);
}
uint32_t CSkelDrvIF::GetBoardState() { return PropertyValueOrZero(DRVPROP_BOARD_STATE); }
uint32_t CSkelDrvIF::GetBoardFailsafeState() { return PropertyValueOrZero(DRVPROP_FAILSAFE); }
uint32_t CSkelDrvIF::GetComponentRegisterKeyStatus() {
  return PropertyValueOrZero(DRVPROP_COMPONENT_REGISTER_KEY);
}
uint32_t CSkelDrvIF::GetDeviceComponentNeedRestartStatus() {
  return PropertyValueOrZero(DRVPROP_COMPONENT_NEED_RESTART);
}
uint32_t CSkelDrvIF::GetDeviceConfigChangedStatus() {
  return PropertyValueOrZero(DRVPROP_CONFIG_CHANGED);
}
uint32_t CSkelDrvIF::GetDeviceComponentNeedShutdownStatus() {
  return PropertyValueOrZero(DRVPROP_COMPONENT_NEED_SHUTDOWN);
}
uint32_t CSkelDrvIF::SetBoardState(uint32_t State_UL) {
  return DriverProperty_SetValue(DRVPROP_BOARD_STATE, State_UL);
}
uint32_t CSkelDrvIF::SetDeviceConfigChangedStatus(uint32_t Value_UL) {
  return DriverProperty_SetValue(DRVPROP_CONFIG_CHANGED, Value_UL);
}
// The component number selects one bit of the property: 5 gives the mask 0x20. Masking with 31
// keeps the shift defined for a 32-bit value, so numbers from 32 up wrap round, and 33 selects bit
// 1 like component 1.
uint32_t CSkelDrvIF::SetDeviceComponentNeedRestartStatus(uint32_t Component_UL) {
  return DriverProperty_SetBit(DRVPROP_COMPONENT_NEED_RESTART, 1u << (Component_UL & 31));
}
uint32_t CSkelDrvIF::SetDeviceComponentNeedShutdownStatus(uint32_t Component_UL) {
  return DriverProperty_SetBit(DRVPROP_COMPONENT_NEED_SHUTDOWN, 1u << (Component_UL & 31));
}
uint32_t CSkelDrvIF::GetDeviceFWUpdateInProgressValue(uint32_t *pValue_UL) {
  return DriverProperty_GetValue(DRVPROP_FW_UPDATE_IN_PROGRESS, pValue_UL);
}
uint32_t CSkelDrvIF::SetDeviceFWUpdateInProgressValue(uint32_t Value_UL) {
  return DriverProperty_SetValue(DRVPROP_FW_UPDATE_IN_PROGRESS, Value_UL);
}

// Two requests: callers serialise them across processes with the firmware
// upgrade mutexes.
uint32_t CSkelDrvIF::IncDeviceFWUpdateInProgressValue() {
  ZEP_OPERATION;
  uint32_t Value_UL = 0;
  uint32_t Status_UL = GetDeviceFWUpdateInProgressValue(&Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Adding one to the highest value would wrap to 0, the count that
  // DecDeviceFWUpdateInProgressValue takes as having nothing left to undo.
  if (Value_UL == 0xFFFFFFFF)
    return DRV_STS_NO_MORE_SPACE;
  Status_UL = SetDeviceFWUpdateInProgressValue(Value_UL + 1);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("Could not set the SKEL_PROPERTIES_FW_UPDATE_IN_PROGRESS property (%08xh)", Status_UL);
  return Status_UL;
}

// Counterpart of the increment. It is also a read followed by a separate write, so it needs the
// same serialisation between processes, or two callers could both read 2 and both store 1.
uint32_t CSkelDrvIF::DecDeviceFWUpdateInProgressValue() {
  uint32_t Value_UL = 0;
  uint32_t Status_UL = GetDeviceFWUpdateInProgressValue(&Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // A decrement without a matching increment is refused; otherwise the count would wrap to
  // 0xFFFFFFFF and block further increments.
  if (Value_UL == 0)
    return DRV_STS_BAD_STATE;
  return SetDeviceFWUpdateInProgressValue(Value_UL - 1);
}

// ---- Registers -------------------------------------------------------------------

uint32_t CSkelDrvIF::Register_Operation(IOCTL_REGISTER_ACCESS_TYPE Operation_E, uint32_t Bar_UL,
                                        uint32_t Offset_UL, uint32_t *pValue_UL) {
  // All register accesses of this class come through here. The pointer is needed for reads too,
  // because the value is both the operand sent and the place for the result.
  if (pValue_UL == nullptr)
    return DRV_STS_BAD_ARG;
  IOCTL_REGISTER_ACCESS_PARAM Param_X = {Operation_E, Bar_UL, Offset_UL, *pValue_UL};
  uint32_t Status_UL = DeviceIOCtl(IOCTL_REGISTER_ACCESS, &Param_X, sizeof(Param_X), &Param_X,
                                   sizeof(Param_X));
  // On failure the caller's value keeps the operand it came with.
  if (Status_UL == DRV_STS_SUCCESS)
    *pValue_UL = Param_X.Value_UL;
  // Recording follows the request so that the record can hold the value the driver returned.
  // Failed accesses are recorded as well, and the record carries no status to mark them.
  if (IsRecording())
    mRecorder_X.InsertRecord(ZEP_REGISTER_RECORD{Operation_E != REGISTER_ACCESS_GET ? 1u : 0u,
                                                 Bar_UL, Offset_UL, Param_X.Value_UL});
  return Status_UL;
}

uint32_t CSkelDrvIF::Register_Get(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL) {
  return Register_Operation(REGISTER_ACCESS_GET, Bar_UL, Offset_UL, pValue_UL);
}
// The by-value overloads work on their own copy of the operand, so the value returned by the
// driver is dropped and only the status reaches the caller.
uint32_t CSkelDrvIF::Register_Set(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL) {
  return Register_Operation(REGISTER_ACCESS_SET, Bar_UL, Offset_UL, &Value_UL);
}
// The pointer overloads are in/out: the operand goes in through the pointer and, on success, is
// replaced by the driver's value.
uint32_t CSkelDrvIF::Register_Set(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL) {
  return Register_Operation(REGISTER_ACCESS_SET, Bar_UL, Offset_UL, pValue_UL);
}
uint32_t CSkelDrvIF::Register_And(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL) {
  return Register_Operation(REGISTER_ACCESS_AND, Bar_UL, Offset_UL, pValue_UL);
}
uint32_t CSkelDrvIF::Register_And(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL) {
  return Register_Operation(REGISTER_ACCESS_AND, Bar_UL, Offset_UL, &Value_UL);
}
uint32_t CSkelDrvIF::Register_Or(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL) {
  return Register_Operation(REGISTER_ACCESS_OR, Bar_UL, Offset_UL, pValue_UL);
}
uint32_t CSkelDrvIF::Register_Or(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL) {
  return Register_Operation(REGISTER_ACCESS_OR, Bar_UL, Offset_UL, &Value_UL);
}
uint32_t CSkelDrvIF::Register_Xor(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL) {
  return Register_Operation(REGISTER_ACCESS_XOR, Bar_UL, Offset_UL, pValue_UL);
}
uint32_t CSkelDrvIF::Register_Xor(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL) {
  return Register_Operation(REGISTER_ACCESS_XOR, Bar_UL, Offset_UL, &Value_UL);
}

// Replaces the whole cache, with one row per BAR. This destroys the handles of the previous cache,
// so pointers obtained earlier from Register_Factory must no longer be used. Zero rows leaves the
// client without a cache.
void CSkelDrvIF::Register_CreateCache(uint32_t Rows_UL, uint32_t Bytes_UL) {
  mpRegisterCache_X.reset();
  mRegisterCacheRows_UL = 0;
  mRegisterCacheRowSize_UL = 0;
  if (Rows_UL == 0)
    return;
  mpRegisterCache_X = std::make_unique<std::unique_ptr<_MM32_REGISTER[]>[]>(Rows_UL);
  // One handle stands for four bytes, so a row of 0x1000 bytes gets 1024 handles. They start with
  // a null owner, which Register_Factory takes as not yet filled in.
  for (uint32_t Row_UL = 0; Row_UL < Rows_UL; Row_UL++)
    mpRegisterCache_X[Row_UL] = std::make_unique<_MM32_REGISTER[]>(Bytes_UL / 4);
  // The limits are set only after every row exists. Should an allocation throw, they stay 0 and
  // Register_Factory turns down every request instead of reaching a missing row.
  mRegisterCacheRows_UL = Rows_UL;
  mRegisterCacheRowSize_UL = Bytes_UL;
}

// Looks up the handle of a register and fills it in on first use; no request goes to the driver.
// The cache keeps ownership, so callers must not delete the pointer, and asking again for the same
// register yields the same one.
_MM32_REGISTER *CSkelDrvIF::Register_Factory(uint32_t Bar_UL, uint32_t Offset_UL) {
  ZEP_OPERATION;
  if (!mpRegisterCache_X) {
    ZEP_ERROR("Registry cache not created");
    return nullptr;
  }
  // The row limit is in bytes, like the offset, not in handles.
  if (Bar_UL >= mRegisterCacheRows_UL || Offset_UL >= mRegisterCacheRowSize_UL) {
    ZEP_ERROR("Invalid registry request %d + 0x%08x", Bar_UL, Offset_UL);
    return nullptr;
  }
  // Byte offsets 0x10 to 0x13 all fall on handle 4 of the row, which keeps the address given by
  // the first request.
  _MM32_REGISTER &Handle_X = mpRegisterCache_X[Bar_UL][Offset_UL / 4];
  // Two threads filling the same handle write the same values.
  if (Handle_X.mpOwner_X == nullptr) {
    // Packs the address in the layout that Bar() and Offset() take apart: BAR 2 with offset 0x10
    // becomes 0x1002. The offset has 24 bits and the BAR 8. The owner comes last because it marks
    // the handle as filled.
    Handle_X.mAddress_UL = (Offset_UL << 8) | (Bar_UL & 0xFF);
    Handle_X.mpOwner_X = this;
  }
  return &Handle_X;
}

// Same lookup as Register_Factory; the name serves only to identify the register in the error
// stack when the lookup fails.
_MM32_REGISTER *CSkelDrvIF::Register_Factory_Dbg(uint32_t Bar_UL, uint32_t Offset_UL,
                                                 const char *pName_c) {
  ZEP_OPERATION;
  _MM32_REGISTER *pHandle_X = Register_Factory(Bar_UL, Offset_UL);
  if (pHandle_X == nullptr)
    ZEP_ERROR("Bad Register %s ", pName_c != nullptr ? pName_c : "");
  return pHandle_X;
}

// Takes the address out of the handle without a request. The owner test rejects handles of another
// client and cached handles that were never handed out, whose owner is still null. Either output
// may be null.
uint32_t CSkelDrvIF::GetRegisterInfo(_MM32_REGISTER *pHandle_X, uint8_t *pBar_UB, uint32_t *pOffset_UL) {
  if (pHandle_X == nullptr || pHandle_X->mpOwner_X != this)
    return DRV_STS_FAILED;
  if (pBar_UB != nullptr)
    *pBar_UB = static_cast<uint8_t>(pHandle_X->Bar());
  if (pOffset_UL != nullptr)
    *pOffset_UL = pHandle_X->Offset();
  return DRV_STS_SUCCESS;
}

// ---- Shadow registers ----------------------------------------------------------

uint32_t CSkelDrvIF::ShadowReg32_Get(uint32_t Index_UL, uint32_t *pValue_UL, int Quiet_i) {
  if (pValue_UL == nullptr)
    return DRV_STS_BAD_ARG;
  IOCTL_SHADOW_REGISTER_PARAM Param_X = {sizeof(Param_X), SHADOWREG_OP_GET, Index_UL, 0, 0};
  uint32_t Status_UL = DeviceIOCtl(IOCTL_SHADOW_REGISTER, &Param_X, sizeof(Param_X), &Param_X,
                                   sizeof(Param_X));
  if (Status_UL == DRV_STS_SUCCESS)
    *pValue_UL = Param_X.Value_UL;
  // The quiet form leaves no record. ShadowReg32_Write uses it for its own preliminary read, which
  // would otherwise appear in the list as an access made by the client.
  if (IsRecording() && !Quiet_i)
    mRecorder_X.InsertRecord(ZEP_SHADOW_REGISTER_RECORD{0, Index_UL, Param_X.Value_UL, 0, true});
  return Status_UL;
}

uint32_t CSkelDrvIF::ShadowReg32_Get(uint32_t Index_UL, uint32_t *pValue_UL) {
  return ShadowReg32_Get(Index_UL, pValue_UL, 0);
}

uint32_t CSkelDrvIF::ShadowReg32_Write(uint32_t Operation_UL, uint32_t Index_UL, uint32_t Value_UL,
                                       uint32_t Mask_UL, uint32_t *pResult_UL) {
  // Stays 0 in the record if the preliminary read fails, since ShadowReg32_Get leaves its output
  // alone on failure.
  uint32_t Previous_UL = 0;
  // The flag is sampled once. If recording were switched on between the two tests, a record would
  // be written whose previous value had never been read.
  bool Recording_B = IsRecording();
  // The old value is fetched before the write because the reply gives only the new one. This
  // second request is spent only while recording.
  if (Recording_B)
    ShadowReg32_Get(Index_UL, &Previous_UL, 1);
  IOCTL_SHADOW_REGISTER_PARAM Param_X = {sizeof(Param_X), Operation_UL, Index_UL, Value_UL, Mask_UL};
  uint32_t Status_UL = DeviceIOCtl(IOCTL_SHADOW_REGISTER, &Param_X, sizeof(Param_X), &Param_X,
                                   sizeof(Param_X));
  // The result is optional; ShadowReg32_Set passes null because its callers get the status only.
  if (Status_UL == DRV_STS_SUCCESS && pResult_UL != nullptr)
    *pResult_UL = Param_X.Value_UL;
  if (Recording_B)
    mRecorder_X.InsertRecord(ZEP_SHADOW_REGISTER_RECORD{1, Index_UL, Param_X.Value_UL, Previous_UL, true});
  return Status_UL;
}

uint32_t CSkelDrvIF::ShadowReg32_Set(uint32_t Index_UL, uint32_t Value_UL) {
  return ShadowReg32_Write(SHADOWREG_OP_SET, Index_UL, Value_UL, 0, nullptr);
}
// For the bit operations the bits to change travel in the value field, and the mask field is sent
// as 0.
uint32_t CSkelDrvIF::ShadowReg32_SetBit(uint32_t Index_UL, uint32_t Mask_UL, uint32_t *pValue_UL) {
  return ShadowReg32_Write(SHADOWREG_OP_SET_BITS, Index_UL, Mask_UL, 0, pValue_UL);
}
uint32_t CSkelDrvIF::ShadowReg32_ClrBit(uint32_t Index_UL, uint32_t Mask_UL, uint32_t *pValue_UL) {
  return ShadowReg32_Write(SHADOWREG_OP_CLR_BITS, Index_UL, Mask_UL, 0, pValue_UL);
}
uint32_t CSkelDrvIF::ShadowReg32_SetAutoClearBit(uint32_t Index_UL, uint32_t Mask_UL,
                                                 uint32_t *pValue_UL) {
  return ShadowReg32_Write(SHADOWREG_OP_SET_AUTOCLEAR_BITS, Index_UL, Mask_UL, 0, pValue_UL);
}
// The only one of these wrappers that fills both value and mask fields.
uint32_t CSkelDrvIF::ShadowReg32_SetMsk(uint32_t Index_UL, uint32_t Value_UL, uint32_t Mask_UL,
                                        uint32_t *pResult_UL) {
  return ShadowReg32_Write(SHADOWREG_OP_SET_MASK, Index_UL, Value_UL, Mask_UL, pResult_UL);
}

uint32_t CSkelDrvIF::ShadowReg32_List(SHADOWREG_ADDR *pList_X) {
  if (pList_X == nullptr)
    return DRV_STS_BAD_ARG;
  // Clears only the first 8 bytes; the rest of the caller's structure stays as it was until the
  // driver writes to it.
  std::memset(pList_X, 0, 8);
  // The full size of the structure is offered as output space, so the caller must supply a
  // complete SHADOWREG_ADDR.
  return DeviceIOCtl(IOCTL_SHADOWREG_LIST, nullptr, 0, pList_X, sizeof(*pList_X));
}

// ---- Generic requests ----------------------------------------------------------

uint32_t CSkelDrvIF::SetDPCIntMask(uint64_t Mask_ULL) {
  // The mask is sent as a bare 64-bit word, without the size field that the parameter structures
  // carry.
  return DeviceIOCtl(IOCTL_SET_DPC_INT_MASK, &Mask_ULL, sizeof(Mask_ULL), nullptr, 0);
}
uint32_t CSkelDrvIF::ClrDPCIntMask(uint64_t Mask_ULL) {
  return DeviceIOCtl(IOCTL_CLR_DPC_INT_MASK, &Mask_ULL, sizeof(Mask_ULL), nullptr, 0);
}
uint32_t CSkelDrvIF::GetIntSrc(uint64_t *pSource_ULL) {
  if (pSource_ULL == nullptr)
    return DRV_STS_BAD_ARG;
  // The driver's answer goes straight into the caller's variable, not through a local copy as with
  // the properties, so its content counts only when the status is success.
  return DeviceIOCtl(IOCTL_GET_INT_SRC, nullptr, 0, pSource_ULL, sizeof(*pSource_ULL));
}

uint32_t CSkelDrvIF::SetDbgMask(uint32_t A_UL, uint32_t B_UL) {
  IOCTL_SET_DBG_MASK_PARAM Param_X = {sizeof(Param_X), A_UL, B_UL};
  return DeviceIOCtl(IOCTL_SET_DBG_MASK, &Param_X, sizeof(Param_X), nullptr, 0);
}

uint32_t CSkelDrvIF::KThread(uint32_t Thread_UL, uint32_t Operation_UL, uint32_t Value_UL) {
  IOCTL_KTHREAD_PARAM Param_X = {sizeof(Param_X), Thread_UL, Operation_UL, Value_UL};
  return DeviceIOCtl(IOCTL_KTHREAD, &Param_X, sizeof(Param_X), nullptr, 0);
}
// Only the low 30 bits of the value are passed on: 0xC0000005 is sent as 5.
uint32_t CSkelDrvIF::KThread_Wakeup(uint32_t Thread_UL, uint32_t Value_UL) {
  return KThread(Thread_UL, KTHREAD_WAKEUP, Value_UL & 0x3FFFFFFF);
}
uint32_t CSkelDrvIF::KThread_Stop(uint32_t Thread_UL) { return KThread(Thread_UL, KTHREAD_STOP, 0); }
uint32_t CSkelDrvIF::KThread_SetPeriod(uint32_t Thread_UL, uint32_t Period_UL) {
  return KThread(Thread_UL, KTHREAD_SET_PERIOD, Period_UL);
}

// Prepares the whole structure, so callers may pass it uninitialised, but not null. Clearing comes
// before the size and operation are set, and leaves the entries at 0 for whatever the driver does
// not fill.
uint32_t CSkelDrvIF::ProcessIdRequest(uint32_t Operation_UL, IOCTL_PROCESS_ID_PARAM *pParam_X) {
  std::memset(pParam_X, 0, sizeof(*pParam_X));
  pParam_X->Size_UL = sizeof(*pParam_X);
  pParam_X->Operation_UL = Operation_UL;
  return DeviceIOCtl(IOCTL_PROCESS_ID, pParam_X, sizeof(*pParam_X), pParam_X, sizeof(*pParam_X));
}

uint32_t CSkelDrvIF::GetCurrentProcessGuid(uint32_t *pId_UL) {
  IOCTL_PROCESS_ID_PARAM Param_X;
  uint32_t Status_UL = ProcessIdRequest(PROCESS_ID_OWN, &Param_X);
  // For a query about the calling process the identifier is taken from the first entry.
  if (Status_UL == DRV_STS_SUCCESS && pId_UL != nullptr)
    *pId_UL = Param_X.pEntry_UL[0];
  return Status_UL;
}

uint32_t CSkelDrvIF::GetProcessGuidList(uint32_t *pIds_UL) {
  IOCTL_PROCESS_ID_PARAM Param_X;
  uint32_t Status_UL = ProcessIdRequest(PROCESS_ID_LIST, &Param_X);
  // The whole entry array is copied however many entries are in use, so the caller's buffer must
  // have room for all of them. No count is returned.
  if (Status_UL == DRV_STS_SUCCESS && pIds_UL != nullptr)
    std::memcpy(pIds_UL, Param_X.pEntry_UL, sizeof(Param_X.pEntry_UL));
  return Status_UL;
}

uint32_t CSkelDrvIF::GetPCIeIDTable(uint8_t *pBytes_UB, uint8_t *pCount_UB) {
  IOCTL_PCIE_ID_TABLE_PARAM Param_X = {};
  uint32_t Status_UL = DeviceIOCtl(IOCTL_PCIE_ID_TABLE, &Param_X, sizeof(Param_X), &Param_X,
                                   sizeof(Param_X));
  // On success the byte buffer must hold PCIE_ID_BYTES. On failure the count becomes 0 while the
  // bytes keep their old content, so a caller that looks only at the count finds an empty table.
  if (Status_UL == DRV_STS_SUCCESS) {
    if (pBytes_UB != nullptr)
      std::memcpy(pBytes_UB, Param_X.pBytes_UB, PCIE_ID_BYTES);
    if (pCount_UB != nullptr)
      *pCount_UB = Param_X.Count_UB;
  } else if (pCount_UB != nullptr) {
    *pCount_UB = 0;
  }
  return Status_UL;
}

uint32_t CSkelDrvIF::GetPCIeIDString(char *pText_c, int Relative_i) {
  if (pText_c == nullptr)
    return DRV_STS_BAD_ARG;
  // The text buffer must be at least 64 bytes long, as this much is cleared before anything else
  // happens. Later failures therefore leave an empty string.
  std::memset(pText_c, 0, 64);
  uint8_t pBytes_UB[PCIE_ID_BYTES] = {};
  uint8_t Count_UB = 0;
  if (GetPCIeIDTable(pBytes_UB, &Count_UB) != DRV_STS_SUCCESS)
    return DRV_STS_FAILED;
  // The relative form rewrites the first byte as its distance from the second, less one: 5 and 2
  // give 2. The cast keeps the result within a byte, so 1 and 3 give 0xfd.
  if (Relative_i != 0)
    pBytes_UB[0] = static_cast<uint8_t>(pBytes_UB[0] - pBytes_UB[1] - 1);
  // The upper bound keeps the loop inside the array. The lower one matters for the terminator:
  // with no bytes printed, the write at pOut_c[-1] would land in front of the text.
  if (Count_UB < 1 || Count_UB > PCIE_ID_BYTES)
    return DRV_STS_FAILED;
  char *pOut_c = pText_c;
  // Prints from the last byte down to the first. Bytes 01, 0a, 03 with a count of 3 come out as
  // 03-0a-01.
  for (int Index_i = Count_UB - 1; Index_i >= 0; Index_i--) {
    // The size of 4 covers two digits, the dash and a terminator. The step is only 3, so the next
    // byte overwrites that terminator.
    std::snprintf(pOut_c, 4, "%02x-", pBytes_UB[Index_i]);
    pOut_c += 3;
  }
  // Turns the dash after the last byte into the end of the string.
  pOut_c[-1] = '\0';
  return DRV_STS_SUCCESS;
}

uint32_t CSkelDrvIF::GetDriverVersion(char *pText_c, uint32_t Size_UL) {
  ZEP_OPERATION;
  if (pText_c == nullptr || Size_UL == 0)
    return DRV_STS_BAD_ARG;
  // The driver writes into a local buffer of the full size it is offered, so the caller's buffer
  // may be shorter.
  char pVersion_c[DRIVER_VERSION_TEXT_SIZE] = {};
  uint32_t Status_UL = DeviceIOCtl(IOCTL_DRIVER_VERSION, nullptr, 0, pVersion_c, sizeof(pVersion_c));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Failed to get driver version");
    return Status_UL;
  }
  // Forces an end in case the reply fills the whole buffer; the copy below would otherwise have no
  // terminator to stop at.
  pVersion_c[sizeof(pVersion_c) - 1] = '\0';
  // Longer text is cut to fit: with a size of 4, 1.2.3 becomes 1.2. strncpy adds no terminator
  // when it cuts, hence the explicit one after it.
  std::strncpy(pText_c, pVersion_c, Size_UL - 1);
  pText_c[Size_UL - 1] = '\0';
  return DRV_STS_SUCCESS;
}

uint32_t CSkelDrvIF::AcknowledgeWakeup() {
  uint32_t Status_UL = DeviceIOCtl(IOCTL_ACKNOWLEDGE_WAKEUP, nullptr, 0, nullptr, 0);
  // The flag drops only once the driver has accepted the acknowledgement. Until then DriverStatus
  // goes on answering DRV_STS_WAKE_UP_ACK.
  if (Status_UL == DRV_STS_SUCCESS)
    mAwakening_UL = 0;
  return Status_UL;
}

// ---- Events ----------------------------------------------------------------------

uint32_t CSkelDrvIF::CreateDrvEvent(DRVEVENT *pEvent_X, int, uint64_t Mask_ULL, int Dpc_i, void *) {
  ZEP_OPERATION;
  if (pEvent_X == nullptr) {
    ZEP_ERROR("Bad Pointer (pDrvEvent_X)");
    return DRV_STS_BAD_ARG;
  }
  *pEvent_X = DRVEVENT();
  // Handle 0 is how OpenEvent reports failure, and the other event calls treat it as no event.
  pEvent_X->Handle_ULL = OpenEvent();
  if (pEvent_X->Handle_ULL == 0) {
    ZEP_ERROR("Unable to open event");
    return DRV_STS_BAD_ARG;
  }
  // With a zero mask the event is tied to no interrupt source.
  if (Mask_ULL != 0)
    return SetDrvEventAssociatedIntSrc(pEvent_X, Mask_ULL, Dpc_i);
  return DRV_STS_SUCCESS;
}

uint32_t CSkelDrvIF::SetDrvEventAssociatedIntSrc(DRVEVENT *pEvent_X, uint64_t Mask_ULL, int Dpc_i) {
  if (pEvent_X == nullptr)
    return DRV_STS_BAD_ARG;
  // The mask is kept in the event because CloseDrvEvent needs it to undo the association. It is
  // stored before the request, so the undo is attempted even if the registration fails.
  pEvent_X->IntMask_ULL = Mask_ULL;
  uint32_t Status_UL = RegisterEvent(pEvent_X->Handle_ULL, Mask_ULL);
  // The DPC mask is extended only for an event that has been registered.
  if (Status_UL == DRV_STS_SUCCESS && Dpc_i != 0)
    Status_UL = SetDPCIntMask(Mask_ULL);
  return Status_UL;
}

// Undoes the setup in reverse order: DPC mask, association, then the event itself. Dpc_i is not
// stored in the event, so the caller must pass the same choice as when the mask was set.
uint32_t CSkelDrvIF::CloseDrvEvent(DRVEVENT *pEvent_X, int Dpc_i) {
  if (pEvent_X == nullptr || pEvent_X->Handle_ULL == 0)
    return DRV_STS_NO_MEM;
  if (pEvent_X->IntMask_ULL != 0) {
    if (Dpc_i != 0)
      ClrDPCIntMask(pEvent_X->IntMask_ULL);
    // Registering a zero mask removes the association while the handle is still open.
    RegisterEvent(pEvent_X->Handle_ULL, 0);
  }
  uint32_t Status_UL = CloseEvent(pEvent_X->Handle_ULL);
  // The handle is forgotten even if closing failed, so a second close is turned down with
  // DRV_STS_NO_MEM and a later wait with DRV_STS_BAD_ARG.
  pEvent_X->Handle_ULL = 0;
  return Status_UL;
}

uint32_t CSkelDrvIF::WaitOnDrvEvent(DRVEVENT *pEvent_X, uint32_t TimeoutMs_UL) {
  if (pEvent_X == nullptr || pEvent_X->Handle_ULL == 0)
    return DRV_STS_BAD_ARG;
  // The time-out goes through unchanged, including 0xFFFFFFFF, which WaitOnEvent takes as no
  // limit.
  return WaitOnEvent(pEvent_X->Handle_ULL, TimeoutMs_UL);
}

uint32_t CSkelDrvIF::SetDrvEvent(DRVEVENT *pEvent_X) {
  if (pEvent_X == nullptr)
    return DRV_STS_BAD_ARG;
  return SetEvent(pEvent_X->Handle_ULL);
}

uint32_t CSkelDrvIF::ResetDrvEvent(DRVEVENT *pEvent_X) {
  if (pEvent_X == nullptr)
    return DRV_STS_BAD_ARG;
  return ResetEvent(pEvent_X->Handle_ULL);
}

// Returns the handle itself, so the driver's status is lost to the caller and 0 stands for any
// failure.
uint64_t CSkelDrvIF::OpenEvent() {
  ZEP_OPERATION;
  uint64_t Handle_ULL = 0;
  if (DirectEventRequest(IOCTL_OPEN_EVENT, 0, 0, &Handle_ULL) != DRV_STS_SUCCESS) {
    ZEP_ERROR("IOCTL_OPEN_EVENT Failed");
    return 0;
  }
  return Handle_ULL;
}

uint32_t CSkelDrvIF::CloseEvent(uint64_t Handle_ULL) {
  // In the event parameter the mask comes first and the size second, unlike the other structures
  // here. Closing needs no mask, so 0 is sent.
  IOCTL_EVENT_PARAM Param_X = {0, sizeof(Param_X), IOCTL_CLOSE_EVENT, Handle_ULL};
  return DeviceIOCtl(IOCTL_EVENT, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
}

uint32_t CSkelDrvIF::RegisterEvent(uint64_t Handle_ULL, uint64_t Mask_ULL) {
  IOCTL_EVENT_PARAM Param_X = {Mask_ULL, sizeof(Param_X), IOCTL_ASSOCIATE_EVENT, Handle_ULL};
  return DeviceIOCtl(IOCTL_EVENT, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
}

// Whatever status the driver gave for a failure, the caller sees DRV_STS_IO_ERROR; ResetEvent does
// the same.
uint32_t CSkelDrvIF::SetEvent(uint64_t Handle_ULL) {
  ZEP_OPERATION;
  if (DirectEventRequest(IOCTL_SET_EVENT, Handle_ULL, 0, nullptr) != DRV_STS_SUCCESS) {
    ZEP_ERROR("IOCTL_SET_EVENT Failed");
    return DRV_STS_IO_ERROR;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CSkelDrvIF::ResetEvent(uint64_t Handle_ULL) {
  ZEP_OPERATION;
  if (DirectEventRequest(IOCTL_RESET_EVENT, Handle_ULL, 0, nullptr) != DRV_STS_SUCCESS) {
    ZEP_ERROR("IOCTL_RESET_EVENT Failed");
    return DRV_STS_IO_ERROR;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CSkelDrvIF::WaitOnEvent(uint64_t Handle_ULL, uint32_t TimeoutMs_UL) {
  ZEP_OPERATION;
  // A wait without limit has its own request code, so this value is never sent as a number of
  // milliseconds.
  if (TimeoutMs_UL == 0xFFFFFFFF) {
    if (DirectEventRequest(IOCTL_WAIT_ON_EVENT, Handle_ULL, 0, nullptr) != DRV_STS_SUCCESS) {
      ZEP_ERROR("IOCTL_WAIT_ON_EVENT Failed");
      return DRV_STS_IO_ERROR;
    }
    return DRV_STS_SUCCESS;
  }
  // Every status but success is reported as a time-out here. PauseMs has to tell a time-out from a
  // refused wait and so calls DirectEventRequest itself.
  if (DirectEventRequest(IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT, Handle_ULL, TimeoutMs_UL, nullptr) !=
      DRV_STS_SUCCESS) {
    DBG_DEBUG("IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT returns Timeout");
    return DRV_STS_TIMEOUT;
  }
  return DRV_STS_SUCCESS;
}

void CSkelDrvIF::PauseMs(uint32_t Ms_UL) {
  uint64_t Handle_ULL = 0;
  // The pause gets an event of its own, which no other caller knows. If none can be opened, the
  // thread sleeps for the same time instead.
  if (DirectEventRequest(IOCTL_OPEN_EVENT, 0, 0, &Handle_ULL) != DRV_STS_SUCCESS || Handle_ULL == 0) {
    MilliSleep(Ms_UL);
    return;
  }
  // Nothing sets the event: the driver ends the wait at its time-out, on
  // the driver's clock. A wait the driver refuses paused nothing: the pause
  // is then slept.
  const uint32_t Status_UL = DirectEventRequest(IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT, Handle_ULL, Ms_UL, nullptr);
  if (Status_UL != DRV_STS_TIMEOUT && Status_UL != DRV_STS_SUCCESS)
    MilliSleep(Ms_UL);
  // Reached after both the driver's wait and the replacement sleep, so the event is closed on
  // either path.
  CloseEvent(Handle_ULL);
}

// ---- DMA buffers -------------------------------------------------------------------

uint32_t CSkelDrvIF::DmaBufferFlags(uint32_t Operation_UL, uint32_t DmaBufId_UL, uint32_t *pFlags_UL) {
  // Shared by the flag calls below. The flags word is operand and result at once; a null pointer
  // sends 0 and drops the reply.
  IOCTL_DMA_BUFFER_FLAGS_PARAM Param_X = {sizeof(Param_X), Operation_UL, DmaBufId_UL,
                                          pFlags_UL != nullptr ? *pFlags_UL : 0};
  uint32_t Status_UL = DeviceIOCtl(IOCTL_DMA_BUFFER_FLAGS, &Param_X, sizeof(Param_X), &Param_X,
                                   sizeof(Param_X));
  if (Status_UL == DRV_STS_SUCCESS && pFlags_UL != nullptr)
    *pFlags_UL = Param_X.Flags_UL;
  return Status_UL;
}

uint32_t CSkelDrvIF::DMABuf_GetFlags(uint32_t DmaBufId_UL, uint32_t *pFlags_UL) {
  // A local zero is sent, so whatever the caller's variable held before does not reach the driver.
  uint32_t Flags_UL = 0;
  uint32_t Status_UL = DmaBufferFlags(DMA_BUFFER_GET_FLAGS, DmaBufId_UL, &Flags_UL);
  if (Status_UL == DRV_STS_SUCCESS && pFlags_UL != nullptr)
    *pFlags_UL = Flags_UL;
  return Status_UL;
}

uint32_t CSkelDrvIF::DMABuf_SetBitFlags(uint32_t DmaBufId_UL, uint32_t *pFlags_UL) {
  if (pFlags_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // The bits to set go in through the pointer, and on success the flags returned by the driver
  // replace them. A caller that needs its mask again must keep a copy.
  return DmaBufferFlags(DMA_BUFFER_SET_FLAGS, DmaBufId_UL, pFlags_UL);
}

uint32_t CSkelDrvIF::DMABuf_ClrBitFlags(uint32_t DmaBufId_UL, uint32_t *pFlags_UL) {
  if (pFlags_UL == nullptr)
    return DRV_STS_BAD_ARG;
  return DmaBufferFlags(DMA_BUFFER_CLR_FLAGS, DmaBufId_UL, pFlags_UL);
}

uint32_t CSkelDrvIF::LinkDMABuffer(IDMABuffer *pFirst_X, IDMABuffer *pSecond_X) {
  if (pFirst_X == nullptr || pSecond_X == nullptr)
    return DRV_STS_BAD_ARG;
  // Only buffers of the same type can be linked; the check is made before any request is sent.
  if (pFirst_X->GetType() != pSecond_X->GetType())
    return DRV_STS_PARAMETERS_MISMATCH;
  // Linking reuses the flags structure: the second buffer's number goes in the buffer field and
  // the first one's in the flags field. The order of the arguments therefore matters.
  IOCTL_DMA_BUFFER_FLAGS_PARAM Param_X = {sizeof(Param_X), DMA_BUFFER_LINK, pSecond_X->GetDMABufID(),
                                          pFirst_X->GetDMABufID()};
  return DeviceIOCtl(IOCTL_DMA_BUFFER_FLAGS, &Param_X, sizeof(Param_X), nullptr, 0);
}

CDMABuf_USBuf *CSkelDrvIF::CreateUSBuffer(uint32_t Size_UL, void *pMemory, int Rdma_i) {
  ZEP_OPERATION;
  // The address travels as an integer, and the buffer number is sent as 0 because the driver
  // supplies it in the reply.
  IOCTL_USER_DMA_BUFFER_PARAM Param_X = {sizeof(Param_X), USER_DMA_BUFFER_REGISTER,
                                         reinterpret_cast<uintptr_t>(pMemory), Size_UL, 0,
                                         Rdma_i != 0 ? 1u : 0u};
  uint32_t Status_UL = DeviceIOCtl(IOCTL_USER_DMA_BUFFER, &Param_X, sizeof(Param_X), &Param_X,
                                   sizeof(Param_X));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Unable to register user buffer (status %u)", Status_UL);
    return nullptr;
  }
  // The number from the reply is kept in the object, since DestroyUSBuffer needs it for the
  // release. The caller holds the object until it passes it there.
  return new CDMABuf_USBuf(Param_X.BufferNumber_UL, Size_UL, pMemory);
}

void CSkelDrvIF::DestroyUSBuffer(CDMABuf_USBuf *pBuffer_X) {
  if (pBuffer_X == nullptr)
    return;
  // Once the device is marked as removed no release is sent, but the object is still deleted. The
  // status of the release is not looked at, so the pointer is invalid after this call in either
  // case.
  if (!mRemoved_UL) {
    IOCTL_USER_DMA_BUFFER_PARAM Param_X = {sizeof(Param_X), USER_DMA_BUFFER_RELEASE, 0, 0,
                                           pBuffer_X->GetID(), 0};
    DeviceIOCtl(IOCTL_USER_DMA_BUFFER, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
  }
  delete pBuffer_X;
}

// ---- Common buffers --------------------------------------------------------------

uint32_t CSkelDrvIF::AllocateCommonBuffer(uint32_t Size_UL, uint32_t *pId_UL) {
  if (pId_UL == nullptr)
    return DRV_STS_IO_ERROR;
  // One word serves both ways: it goes in as the size and comes back as the buffer number.
  uint32_t Word_UL = Size_UL;
  uint32_t Status_UL = DeviceIOCtl(IOCTL_COMMON_BUFFER_CREATE, &Word_UL, sizeof(Word_UL), &Word_UL,
                                   sizeof(Word_UL));
  if (Status_UL != DRV_STS_SUCCESS) {
    *pId_UL = 0xFFFFFFFF;
    // The driver's own status is replaced by a general failure, and the number is set to
    // 0xFFFFFFFF, the mark for no buffer that AllocateMemory and FreeMemory test for.
    return DRV_STS_FAILED;
  }
  *pId_UL = Word_UL;
  return DRV_STS_SUCCESS;
}

uint32_t CSkelDrvIF::FreeCommonBuffer(uint32_t Id_UL) {
  return DeviceIOCtl(IOCTL_COMMON_BUFFER_FREE, &Id_UL, sizeof(Id_UL), nullptr, 0);
}

uint32_t CSkelDrvIF::LinkCommonBuffer(IOCTL_LINK_COMMON_BUFFER_PARAM *pParam_X) {
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  return DeviceIOCtl(IOCTL_COMMON_BUFFER_LINK, pParam_X, sizeof(*pParam_X), nullptr, 0);
}

uint32_t CSkelDrvIF::GetMemMngrInfo(IOCTL_GETPREALLOCINFO_COMMON_BUFFER_PARAM *pInfo_X) {
  if (pInfo_X == nullptr)
    return DRV_STS_BAD_ARG;
  // The size is filled in here, so callers need not set it; the other fields are sent as they
  // stand.
  pInfo_X->Size_UL = sizeof(*pInfo_X);
  return DeviceIOCtl(IOCTL_GETPREALLOCINFO_COMMON_BUFFER, pInfo_X, sizeof(*pInfo_X), pInfo_X,
                     sizeof(*pInfo_X));
}

// Builds a usable memory area in three steps: create the common buffer, get its descriptor, then
// clear the memory. FreeMemory takes the same descriptor to undo it.
uint32_t CSkelDrvIF::AllocateMemory(uint32_t Size_UL, ALLOC_MEM_DESCR *pDescr_X) {
  ZEP_OPERATION;
  if (pDescr_X == nullptr) {
    ZEP_ERROR("Invalid parameter (pDescr_X is NULL)");
    return DRV_STS_IO_ERROR;
  }
  // Stored for FreeMemory, which refuses a descriptor whose size is 0.
  pDescr_X->Size_UL = Size_UL;
  uint32_t Status_UL = AllocateCommonBuffer(Size_UL, &pDescr_X->CommonBufferId_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Unable to allocate memory");
    return Status_UL;
  }
  // Catches a reply that reports success but carries the number reserved for no buffer.
  if (pDescr_X->CommonBufferId_UL == 0xFFFFFFFF) {
    ZEP_ERROR("Bad common buffer ID");
    return DRV_STS_FAILED;
  }
  Status_UL = GetCommonBuffer(pDescr_X->CommonBufferId_UL, &pDescr_X->Descr_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Unable to get Common buffer descriptor");
    // The buffer already exists at this point and would stay allocated in the driver if it were
    // not freed. The status returned is still that of the failed descriptor request.
    if (FreeCommonBuffer(pDescr_X->CommonBufferId_UL) != DRV_STS_SUCCESS)
      ZEP_ERROR("Unable to free allocated memory during cleanup");
    // Marks the descriptor as empty, so that a later FreeMemory rejects it and does not free the
    // same number twice.
    pDescr_X->CommonBufferId_UL = 0xFFFFFFFF;
    return Status_UL;
  }
  // The addresses are copied to the top level of the descriptor, while the full Descr_X is kept
  // because ReleaseCommonBuffer needs it.
  pDescr_X->BusAddress_ULL = pDescr_X->Descr_X.BusAddress_ULL;
  pDescr_X->pUserAddress = reinterpret_cast<void *>(static_cast<uintptr_t>(pDescr_X->Descr_X.UserAddress_ULL));
  // Clears the size asked for, so the caller starts with zeroed memory.
  std::memset(pDescr_X->pUserAddress, 0, Size_UL);
  return DRV_STS_SUCCESS;
}

uint32_t CSkelDrvIF::FreeMemory(ALLOC_MEM_DESCR *pDescr_X) {
  ZEP_OPERATION;
  if (pDescr_X == nullptr)
    return DRV_STS_IO_ERROR;
  // Rejects descriptors that never received a buffer or whose allocation was rolled back.
  if (pDescr_X->CommonBufferId_UL == 0xFFFFFFFF || pDescr_X->Size_UL == 0) {
    ZEP_ERROR("Bad Memory descriptor");
    return DRV_STS_IO_ERROR;
  }
  // The user's view is released before the buffer behind it is freed. A failure here is only
  // logged and the buffer is freed all the same, so the status returned is that of the freeing
  // alone.
  if (ReleaseCommonBuffer(pDescr_X->CommonBufferId_UL, &pDescr_X->Descr_X) != DRV_STS_SUCCESS)
    ZEP_ERROR("Unable to release the user memory area");
  uint32_t Status_UL = FreeCommonBuffer(pDescr_X->CommonBufferId_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("Unable to free allocated memory during cleanup");
  return Status_UL;
}

// ---- Recording ---------------------------------------------------------------------

void CSkelDrvIF::SetLowLevelAccessesRecording(int On_i) {
  if (On_i != 0) {
    // Old records of all threads are dropped before the flag goes up; clearing afterwards could
    // lose accesses already recorded in the new session. Switching on while already recording also
    // starts afresh.
    mRecorder_X.Clear();
    mRecording_UL = 1;
  } else {
    // Stopping keeps the records, so each thread can still fetch its own list until the next
    // start.
    mRecording_UL = 0;
  }
}
