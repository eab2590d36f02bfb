#pragma once
// The client of the kernel video driver for one device in one process.
//
// This is the only place that issues open, ioctl, mmap and write on a device
// node. Every request goes through DeviceIOCtl (or, for the few requests the
// protocol issues directly, through the Linux half of this class), which maps
// errno and the driver's positive status to one driver status code
// (SkelDrvProtocol_NS::DRV_STATUS) and logs the raw value.
//
// State machine: closed (device file -1, after a failed open) or open; fixed
// at construction. Three sticky device states (awakening, removed, low power)
// start clear, are set by a request failing with ECONNRESET, ENODEV or EBUSY,
// and are never cleared: every later request through DeviceIOCtl answers 15,
// 14 or 17 without reaching the driver.
//
// Statuses per request family:
//  - every DeviceIOCtl request: 0, the driver's own positive status, 2 (any
//    other errno), 14/15/17 (sticky states);
//  - timed event waits: 0 or 1; untimed waits, event set/reset: 0 or 2;
//  - common-buffer mapping: 0, 2 (request or mapping failed);
//  - client-side checks: 3 (null pointer), 4 (closed event), 7 (not offered),
//    10 (failed), 11 (mismatched buffers), 12/13 (firmware-update counter).
//
// Thread class: thread-safe; several threads may share one client.

#include "driver/SkelDrv/DrvIFCommon/ConfigurationSpaceDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/DMABuffer.h"
#include "driver/SkelDrv/DrvIFCommon/LowLevelRecorder.h"
#include "driver/SkelDrv/DrvIFCommon/MM32Register.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The longest the library waits for the device to make progress it has been
// asked for (a DMA transfer to end, the first buffer of a queue to reach the
// board) when the caller gives no limit of its own. A device that takes
// longer is taken as stuck: the wait gives up instead of hanging the caller.
inline constexpr uint32_t DRV_DEVICE_PROGRESS_WAIT_MS = 2000;

class ISkelDrvIF {
public:
  virtual ~ISkelDrvIF() = default;
};

class CSkelDrvIF : public ISkelDrvIF {
public:
  enum : uint32_t {
    MAX_NODES = 16,             // nodes "/dev/<driver>0" to "/dev/<driver>15"
    REGISTER_CACHE_ROWS = 2,    // BARs
    REGISTER_CACHE_BYTES = 4096 // bytes per BAR
  };

  CSkelDrvIF(const char *pDriverName_c, uint32_t BoardIndex_UL, uint32_t FirstBoardIndex_UL,
             uint32_t, uint32_t, uint32_t ExpectedInterfaceVersion_UL);
  ~CSkelDrvIF() override;
  CSkelDrvIF(const CSkelDrvIF &) = delete;
  CSkelDrvIF &operator=(const CSkelDrvIF &) = delete;

  // ---- Device nodes -----------------------------------------------------
  // Opens "/dev/<driver><node>". Returns the open descriptor (the caller
  // closes it) or -1; *pPresent_B is true when the open succeeded or failed
  // with ENODEV (a removed board keeps its node number).
  static int FindBoard(const char *pDriverName_c, uint32_t Node_UL, uint32_t, bool *pPresent_B);
  // Number of present nodes, 0 to 16.
  static uint32_t GetNbBoard(const char *pDriverName_c, uint32_t ModelNumber_UL);
  // Node numbers of the present nodes in ascending order, the rest -1;
  // returns the count (0 with a null array, which is left alone).
  static uint32_t GetMappedBoardIndexes(const char *pDriverName_c, uint32_t, int32_t *pNodes_i);

  // ---- The request funnel -----------------------------------------------
  uint32_t DeviceIOCtl(uint32_t Code_UL, const void *pIn, uint32_t InSize_UL, void *pOut,
                       uint32_t OutSize_UL);

  uint32_t IsAwakening() const { return mAwakening_UL; }
  uint32_t IsRemoved() const { return mRemoved_UL; }
  uint32_t IsLowPowerMode() const { return mLowPower_UL; }
  uint32_t IsVACCompatible() const { return mInterfaceMismatch_UL ? 0 : 1; }
  // 15 awakening, else 14 removed, else 17 low power, else Status_UL: a
  // device that went away reports that state even when its request succeeded.
  uint32_t DriverStatus(uint32_t Status_UL = SkelDrvProtocol_NS::DRV_STS_SUCCESS) const;

  // ---- Virtual operations, in slot order ----------------------------------
  virtual uint32_t GetDriverVersion(uint32_t *pVersion_UL);
  virtual uint32_t GetBoardRefCount(uint32_t *pCount_UL);
  virtual uint32_t GetBoardState();
  virtual uint32_t BoardIsOpened();
  virtual uint32_t Board_IsOK();
  virtual uint32_t Board_LoadDriverProperties();
  virtual uint32_t CreateDrvEvent(DRVEVENT *pEvent_X, int, uint64_t Mask_ULL, int Dpc_i, void *);
  virtual uint32_t WaitOnDrvEvent(DRVEVENT *pEvent_X, uint32_t TimeoutMs_UL);
  virtual uint32_t CloseDrvEvent(DRVEVENT *pEvent_X, int Dpc_i);
  virtual uint32_t SetDrvEvent(DRVEVENT *pEvent_X);
  virtual uint32_t ResetDrvEvent(DRVEVENT *pEvent_X);
  virtual uint32_t SetDrvEventAssociatedIntSrc(DRVEVENT *pEvent_X, uint64_t Mask_ULL, int Dpc_i);
  virtual uint32_t GetMemMngrInfo(SkelDrvProtocol_NS::IOCTL_GETPREALLOCINFO_COMMON_BUFFER_PARAM *pInfo_X);
  virtual uint32_t ReservePoolSide(uint32_t, uint32_t, uint32_t, uint32_t *);
  virtual uint32_t FreePoolSide(uint32_t, uint32_t);
  virtual uint32_t ReservePreallocatedBuffer(uint32_t, uint32_t, uint32_t, uint32_t *);
  virtual uint32_t AllocateMemory(uint32_t Size_UL, ALLOC_MEM_DESCR *pDescr_X);
  virtual uint32_t FreeMemory(ALLOC_MEM_DESCR *pDescr_X);
  virtual uint32_t ReservePreallocatedMemory(uint32_t, uint32_t, uint32_t, ALLOC_MEM_DESCR *);
  virtual uint32_t AllocateCommonBuffer(uint32_t Size_UL, uint32_t *pId_UL);
  virtual uint32_t FreeCommonBuffer(uint32_t Id_UL);
  virtual uint32_t GetCommonBuffer(uint32_t Id_UL, SkelDrvProtocol_NS::COMMON_BUFFER_DESCR *pDescr_X);
  virtual uint32_t ReleaseCommonBuffer(uint32_t Id_UL, SkelDrvProtocol_NS::COMMON_BUFFER_DESCR *pDescr_X);
  virtual uint32_t LinkCommonBuffer(SkelDrvProtocol_NS::IOCTL_LINK_COMMON_BUFFER_PARAM *pParam_X);
  virtual IDMABuffer *CreateDMABuffer(uint32_t Size_UL, IDMABuffer::TYPE Type_E, void *pMemory,
                                      int Rdma_i);
  virtual void DestroyDMABuffer(IDMABuffer *pBuffer_X, int FreeMemory_i);
  virtual uint32_t LinkDMABuffer(IDMABuffer *pFirst_X, IDMABuffer *pSecond_X);
  virtual uint32_t DMABuf_GetFlags(uint32_t DmaBufId_UL, uint32_t *pFlags_UL);
  virtual uint32_t DMABuf_SetBitFlags(uint32_t DmaBufId_UL, uint32_t *pFlags_UL);
  virtual uint32_t DMABuf_ClrBitFlags(uint32_t DmaBufId_UL, uint32_t *pFlags_UL);
  virtual uint32_t SetDPCIntMask(uint64_t Mask_ULL);
  virtual uint32_t ClrDPCIntMask(uint64_t Mask_ULL);
  virtual uint32_t GetIntSrc(uint64_t *pSource_ULL);
  virtual void *GetBoardPtr();
  virtual void *GetPCIResourcesPtr();
  virtual uint32_t GetRegisterInfo(_MM32_REGISTER *pHandle_X, uint8_t *pBar_UB, uint32_t *pOffset_UL);
  virtual uint32_t DriverProperty_GetValue(uint32_t Index_UL, uint32_t *pValue_UL);
  virtual uint32_t DriverProperty_SetValue(uint32_t Index_UL, uint32_t Value_UL);
  virtual uint32_t DriverProperty_SetBit(uint32_t Index_UL, uint32_t Mask_UL);
  virtual uint32_t DriverProperty_ClrBit(uint32_t Index_UL, uint32_t Mask_UL);
  virtual uint32_t ShadowReg32_SetBit(uint32_t Index_UL, uint32_t Mask_UL, uint32_t *pValue_UL);
  virtual uint32_t ShadowReg32_SetMsk(uint32_t Index_UL, uint32_t Value_UL, uint32_t Mask_UL,
                                      uint32_t *pResult_UL);
  virtual uint32_t ShadowReg32_SetAutoClearBit(uint32_t Index_UL, uint32_t Mask_UL, uint32_t *pValue_UL);
  virtual uint32_t ShadowReg32_ClrBit(uint32_t Index_UL, uint32_t Mask_UL, uint32_t *pValue_UL);
  virtual uint32_t ShadowReg32_Get(uint32_t Index_UL, uint32_t *pValue_UL);
  virtual uint32_t ShadowReg32_Set(uint32_t Index_UL, uint32_t Value_UL);
  virtual uint32_t KThread_Wakeup(uint32_t Thread_UL, uint32_t Value_UL);
  virtual uint32_t KThread_Stop(uint32_t Thread_UL);
  virtual uint32_t KThread_SetPeriod(uint32_t Thread_UL, uint32_t Period_UL);
  virtual uint32_t SetDbgMask(uint32_t A_UL, uint32_t B_UL);
  virtual uint32_t GetBoardNoAwakeRefCount(uint32_t *pCount_UL);
  virtual uint32_t Register_Get(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL);
  virtual uint32_t Register_Set(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL);
  virtual uint32_t Register_Set(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL);
  virtual uint32_t Register_And(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL);
  virtual uint32_t Register_And(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL);
  virtual uint32_t Register_Or(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL);
  virtual uint32_t Register_Or(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL);
  virtual uint32_t Register_Xor(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL);
  virtual uint32_t Register_Xor(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL);
  virtual uint32_t GetDmaPaddingSize();
  virtual uint32_t GetBufferPaddingSize();

  // ---- Generic requests ---------------------------------------------------
  uint32_t GetCurrentProcessGuid(uint32_t *pId_UL);
  // Copies the 256 identifiers of the processes holding the device open.
  uint32_t GetProcessGuidList(uint32_t *pIds_UL);
  uint32_t GetPCIeIDTable(uint8_t *pBytes_UB, uint8_t *pCount_UB);
  // The PCIe location text ("01-03" for bytes 0x03, 0x01) into a 64-byte buffer.
  uint32_t GetPCIeIDString(char *pText_c, int Relative_i);
  uint32_t GetDriverVersion(char *pText_c, uint32_t Size_UL);
  uint32_t AcknowledgeWakeup();
  uint32_t WriteBuffer(uint8_t *pData_UB, uint32_t Bytes_UL);
  CConfigurationSpaceDrvIF *GetConfigurationSpaceDrvIF() { return &mConfigurationSpace_X; }

  // ---- Driver properties --------------------------------------------------
  uint32_t GetBoardFailsafeState();
  uint32_t GetComponentRegisterKeyStatus();
  uint32_t GetDeviceComponentNeedRestartStatus();
  uint32_t GetDeviceConfigChangedStatus();
  uint32_t GetDeviceComponentNeedShutdownStatus();
  uint32_t SetBoardState(uint32_t State_UL);
  uint32_t SetDeviceConfigChangedStatus(uint32_t Value_UL);
  uint32_t SetDeviceComponentNeedRestartStatus(uint32_t Component_UL);
  uint32_t SetDeviceComponentNeedShutdownStatus(uint32_t Component_UL);
  uint32_t GetDeviceFWUpdateInProgressValue(uint32_t *pValue_UL);
  uint32_t SetDeviceFWUpdateInProgressValue(uint32_t Value_UL);
  uint32_t IncDeviceFWUpdateInProgressValue();
  uint32_t DecDeviceFWUpdateInProgressValue();

  // ---- Registers ------------------------------------------------------------
  uint32_t Register_Operation(SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_TYPE Operation_E,
                              uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL);
  // The cached handle of a register; null (with a message) outside the cache.
  _MM32_REGISTER *Register_Factory(uint32_t Bar_UL, uint32_t Offset_UL);
  _MM32_REGISTER *Register_Factory_Dbg(uint32_t Bar_UL, uint32_t Offset_UL, const char *pName_c);

  // ---- Shadow registers -----------------------------------------------------
  // With Quiet_i non-zero the read is not recorded.
  uint32_t ShadowReg32_Get(uint32_t Index_UL, uint32_t *pValue_UL, int Quiet_i);
  uint32_t ShadowReg32_List(SkelDrvProtocol_NS::SHADOWREG_ADDR *pList_X);

  // ---- Raw events -----------------------------------------------------------
  uint64_t OpenEvent();
  uint32_t CloseEvent(uint64_t Handle_ULL);
  uint32_t RegisterEvent(uint64_t Handle_ULL, uint64_t Mask_ULL);
  uint32_t SetEvent(uint64_t Handle_ULL);
  uint32_t ResetEvent(uint64_t Handle_ULL);
  uint32_t WaitOnEvent(uint64_t Handle_ULL, uint32_t TimeoutMs_UL);
  // Lets Ms_UL milliseconds pass on the driver's clock: a timed wait on an
  // event that nothing sets, ended by the driver's time-out (a sleep when
  // the driver opens no event or refuses the wait). A driver that keeps its
  // own clock, as the simulated one does, lets the time pass there.
  void PauseMs(uint32_t Ms_UL);

  // ---- User-space DMA buffers -----------------------------------------------
  CDMABuf_USBuf *CreateUSBuffer(uint32_t Size_UL, void *pMemory, int Rdma_i);
  void DestroyUSBuffer(CDMABuf_USBuf *pBuffer_X);

  // ---- Low-level access recording -----------------------------------------
  void SetLowLevelAccessesRecording(int On_i);
  CLowLevelRecorder &Recorder() { return mRecorder_X; }
  bool IsRecording() const { return mRecording_UL.load(std::memory_order_acquire) != 0; }

protected:
  // Read once by the stream driver interface and kept; not interpreted.
  uint32_t mDriverProperty1_UL = 0;
  uint32_t mDmaPaddingSize_UL = 0;
  uint32_t mBufferPaddingSize_UL = 0;

private:
  // Linux half: the event requests the protocol issues directly with ioctl.
  uint32_t DirectEventRequest(uint32_t Operation_UL, uint64_t Handle_ULL, uint64_t Value_ULL,
                              uint64_t *pHandleOut_ULL);
  int CommonBufferRequest(uint32_t Operation_UL, uint32_t Id_UL,
                          SkelDrvProtocol_NS::IOCTL_COMMON_BUFFER_PARAM *pParam_X);
  void Open(uint32_t BoardIndex_UL);
  // Probes nodes 0 to 15; stores the present ones in pNodes_i when not null.
  static uint32_t ProbeNodes(const char *pDriverName_c, int32_t *pNodes_i);
  void Register_CreateCache(uint32_t Rows_UL, uint32_t Bytes_UL);
  uint32_t ShadowReg32_Write(uint32_t Operation_UL, uint32_t Index_UL, uint32_t Value_UL,
                             uint32_t Mask_UL, uint32_t *pResult_UL);
  uint32_t DmaBufferFlags(uint32_t Operation_UL, uint32_t DmaBufId_UL, uint32_t *pFlags_UL);
  uint32_t KThread(uint32_t Thread_UL, uint32_t Operation_UL, uint32_t Value_UL);
  uint32_t ProcessIdRequest(uint32_t Operation_UL, SkelDrvProtocol_NS::IOCTL_PROCESS_ID_PARAM *pParam_X);
  uint32_t PropertyValueOrZero(uint32_t Index_UL);

  std::unique_ptr<std::unique_ptr<_MM32_REGISTER[]>[]> mpRegisterCache_X;
  uint32_t mRegisterCacheRows_UL = 0;
  uint32_t mRegisterCacheRowSize_UL = 0;
  int32_t mDeviceFile_i = -1;
  uint8_t mpPCIResources_UB[100] = {};
  const char *mpDriverName_c;
  uint32_t mBoardIndex_UL;
  uint32_t mAwakening_UL = 0;
  uint32_t mRemoved_UL = 0;
  uint32_t mLowPower_UL = 0;
  uint32_t mExpectedInterfaceVersion_UL;
  uint32_t mInterfaceMismatch_UL = 0;
  CConfigurationSpaceDrvIF mConfigurationSpace_X{*this};
  // Switched by the recording calls while other threads' accesses read it.
  std::atomic<uint32_t> mRecording_UL{0};
  CLowLevelRecorder mRecorder_X;
};
