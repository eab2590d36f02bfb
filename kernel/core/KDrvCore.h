#pragma once
// What the kernel driver core offers the board objects linked into it: the
// device context, the families of core calls they may use, and the records
// they exchange with the core. The board objects build freestanding against
// this header (no libc, no exceptions, no floating point); kcore implements
// the same calls in user space for the tests.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <stddef.h>
#include <stdint.h>

#define KDRV_MAX_CHANNELS 12
#define KDRV_DATA_TYPES 56
#define KDRV_ONBOARD_SLOTS 8

// The device context: owned by the core; the board objects read and write
// only these fields.
struct KDEVICE {
  const char *pDrvName_c;
  uint32_t BoardIdx_UL;
  uint32_t DbgFlags_UL;
  volatile uint8_t *pBar0_UB; // PCIe bridge registers
  volatile uint8_t *pBar1_UB; // FPGA user registers
  uint32_t MailboxParam_UL;
  uint32_t pRxFirstSubframe_UL[KDRV_MAX_CHANNELS];
  uint32_t pRxOverrun_UL[KDRV_MAX_CHANNELS];
  uint32_t pTxUnderrun_UL[KDRV_MAX_CHANNELS];
  uint32_t pSubframeIdx_UL[KDRV_MAX_CHANNELS];
  uint32_t pDmaDone_UL[2]; // set by the deferred procedure, test-and-cleared
};

// Module options of the driver.
struct KDRV_PARAMS {
  uint32_t DbgMask_UL;
  uint32_t DmaDrsMrrs_UL;    // non-zero: the board uses the DMA DRS/MRRS setting
  uint32_t NoFwCheck_UL;     // non-zero: the firmware version check is disabled
};

struct KSPINLOCK {
  uint64_t pOpaque_ULL[4];
};
struct KFAST_MUTEX {
  uint64_t pOpaque_ULL[8];
};
struct KSYSTEM_TIME {
  uint64_t pOpaque_ULL[2];
};

// Mailbox manager state, kept by the board in its data block.
struct KMAILBOX_STATE {
  uint32_t pWord_UL[24];
  KFAST_MUTEX Mutex_X;
  uint64_t EventHandle_ULL;
};
struct KMAILBOX_DESC {
  volatile uint8_t *pAddr_UB[6];
  uint32_t pValue_UL[3];
  uint32_t MailboxCount_UL;
  uint32_t IoctlRequest_UL;
};
struct KSCP_PARAMS {
  KMAILBOX_STATE *pState_X;
  uint32_t Index_UL;
  uint32_t DeviceParam_UL;
  uint32_t TimeoutMs_UL;
};
struct KSCP_VERSION {
  uint32_t pWord_UL[8];
  uint32_t pSerial_UL[4]; // board serial number; words 0 and 1 the 64-bit form
};

struct KPCIE_BRIDGE_DESC {
  volatile uint8_t *pReg_UB[12];
  uint32_t pMask_UL[18];
};

// The DMA request record handed to MultiChnDMAMngr_AddRequest (72 bytes;
// the core copies it).
struct KDMA_REQUEST {
  uint32_t DmaBufId_UL;
  uint32_t Zero4_UL;
  uint32_t OnBoardAddr_UL;
  uint32_t Size_UL;
  uint32_t Tag_UL;
  uint32_t pZero20_UL[2];
  uint32_t Completion_UL;
  uint32_t Flags_UL;
  uint32_t QueueWord_UL;
  uint32_t Channel_UL;
  uint32_t Zero44_UL;
  uint32_t Queue_UL;
  uint32_t LineCount_UL;
  uint64_t LineDescEntry_ULL;
  uint64_t LineDesc_ULL;
};
static_assert(sizeof(KDMA_REQUEST) == 72, "request record size");
static_assert(offsetof(KDMA_REQUEST, LineDescEntry_ULL) == 56, "request record layout");

#define KDMA_FLAG_FIRST 0x1
#define KDMA_FLAG_LAST 0x2

// A buffer queue as the core's buffer manager keeps it: the description the
// stream opened the queue with, plus what the core derives from it.
struct KBUFQ {
  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM User_X;
  uint64_t ContentMask_ULL; // bit t: data type t
  uint32_t pOnBoardAddr_UL[KDRV_DATA_TYPES][KDRV_ONBOARD_SLOTS];
  uint32_t Channel_UL;
  uint32_t TagByte_UL;
  uint32_t ChannelWord_UL; // the queue parameter word after the channel byte's
  uint32_t DmaEngine_UL;
  uint32_t Identifier_UL;
  uint32_t DriverIdx_UL;   // 0xFFFFFFFF until the first buffer
  uint32_t LineCount_UL;   // full frame
  uint32_t LastSubframeSize_UL, LastSubframeLines_UL;
  uint32_t OtherSubframeSize_UL, OtherSubframeLines_UL;
  uint32_t pAuxLines_UL[2];
  uint32_t pSubframeSize_UL[KDRV_DATA_TYPES];
  uint32_t PartialCapture_UL;
  uint32_t CoupledTxChannel_UL; // 0xFFFFFFFF: none
  uint64_t LineDesc_ULL;
  uint64_t pSlotLineDesc_ULL[KDRV_ONBOARD_SLOTS];
};

#ifdef __cplusplus
extern "C" {
#endif

extern KDRV_PARAMS GL_DrvParam_X;

void *MyGetBoardData(KDEVICE *pDev_X);
int KernelPrint(const char *pFmt_c, ...) __attribute__((format(printf, 1, 2)));

// ---- registers ----
#ifdef KDRV_FREESTANDING
static inline uint32_t KREG_Read32(volatile uint8_t *pAddr_UB) { return *(volatile uint32_t *)pAddr_UB; }
static inline void KREG_Write32(volatile uint8_t *pAddr_UB, uint32_t Value_UL) {
  *(volatile uint32_t *)pAddr_UB = Value_UL;
}
#else
// User space: the test core models registers that act on access.
uint32_t KREG_Read32(volatile uint8_t *pAddr_UB);
void KREG_Write32(volatile uint8_t *pAddr_UB, uint32_t Value_UL);
#endif

// ---- properties and shadow registers ----
void PropertiesMngr_SetValue(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Value_UL);
uint32_t PropertiesMngr_GetValue(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t *pValue_UL);
void PropertiesMngr_SetBit(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL);
void PropertiesMngr_ClrBit(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL);
int PropertiesMngr_TestBits(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL);

void ShadowReg32_Define(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Bar_UL, uint32_t Offset_UL,
                        uint32_t Initial_UL, uint32_t Write_UL);
void ShadowReg32_Set(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Value_UL, uint32_t Write_UL);
void ShadowReg32_SetBit(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL, uint32_t Write_UL);
void ShadowReg32_ClrBit(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL, uint32_t Write_UL);

// ---- streams and device state ----
void Stream_SetDrvFeature(KDEVICE *pDev_X, uint32_t Feature_UL);
void Stream_SetChannelType(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Channel_UL, uint32_t Type_UL);
uint32_t Stream_GetChannelType(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Channel_UL);
void Stream_SetRxChannelMode(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Mode_UL);
void Stream_SetNbPhysicalRX(KDEVICE *pDev_X, uint32_t Count_UL);
void Stream_SetNbLogicalRX(KDEVICE *pDev_X, uint32_t Count_UL);
void Stream_SetNbPhysicalTX(KDEVICE *pDev_X, uint32_t Count_UL);
void Stream_SetNbLogicalTX(KDEVICE *pDev_X, uint32_t Count_UL);
uint32_t Stream_GetNbRX(KDEVICE *pDev_X);
uint32_t Stream_GetNbTX(KDEVICE *pDev_X);
void Stream_SetSupportedPackings(KDEVICE *pDev_X, uint32_t Model_UL);
void Stream_SetSupportedInterfaces(KDEVICE *pDev_X, uint32_t Model_UL);
void Stream_SetMaxCoupledStreams(KDEVICE *pDev_X, uint32_t Model_UL);
void Stream_SetSupportedStandards(KDEVICE *pDev_X, uint32_t Model_UL);

void SkelDrv_SetBoardModel(KDEVICE *pDev_X, uint32_t Model_UL);
uint32_t SkelDrv_GetBoardModel(KDEVICE *pDev_X);
void SkelDrv_SetBoardState(KDEVICE *pDev_X, uint32_t State_UL);
void SkelDrv_SetDpcMask(KDEVICE *pDev_X, uint64_t Mask_ULL);
void SkelDrv_SetDeviceAsRemoved(KDEVICE *pDev_X);
int SkelDrv_CheckDevicePresence(KDEVICE *pDev_X);
void SkelDrv_SetDrvPowerState(KDEVICE *pDev_X, uint32_t State_UL);

// ---- buffer manager and DMA ----
KBUFQ *BufMngr_GetQueue(KDEVICE *pDev_X, uint32_t Queue_UL);
SkelDrvProtocol_NS::_BUFFER_INFO *BufMngr_GetBufferInfo(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL);
void BufMngr_GetDMABufIdList(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL, uint32_t *pDmaBufId_UL,
                             uint32_t *pCapacity_UL);
void BufMngr_IncStatusErrorCounter(KDEVICE *pDev_X, uint32_t Queue_UL);
void BufMngr_IncUserStatusCounter(KDEVICE *pDev_X, uint32_t Queue_UL);
uint32_t MultiChnDMAMngr_AddRequest(KDEVICE *pDev_X, uint32_t Engine_UL, const KDMA_REQUEST *pReq_X, uint32_t Arg_UL);

// ---- PCIe bridge and low-latency managers ----
uint32_t PCIeBridge_Init(KDEVICE *pDev_X, const KPCIE_BRIDGE_DESC *pDesc_X);
uint32_t PCIeBridge_ISR_CatchInt(KDEVICE *pDev_X, uint32_t *pDmaFlags_UL, uint32_t *pUserInt_UL);
void PCIeBridge_ISR_ClearInt(KDEVICE *pDev_X);
void PCIeBridge_EnableUserInterrupt(KDEVICE *pDev_X, uint32_t Enable_UL);

typedef uint32_t (*KEOD_DECODER)(KDEVICE *pDev_X, uint32_t Word_UL, uint32_t *pFlags_UL);
typedef void (*KBUFID_DECODER)(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Word07_UL, uint32_t Word811_UL);
void UltimateLowLatencyMngr_ISR_TxEodAborted(KDEVICE *pDev_X, uint32_t Channel_UL);
void UltimateLowLatencyMngr_ISR_RxEodDescriptor(KDEVICE *pDev_X, uint32_t *pDmaFlags_UL);
void UltimateLowLatencyMngr_ISR_TxEodDescriptor(KDEVICE *pDev_X, uint32_t *pDmaFlags_UL);
void UltimateLowLatencyMngr_ISR_RxEodFull(KDEVICE *pDev_X, KEOD_DECODER Decode_f, uint32_t Word_UL,
                                          KBUFID_DECODER DecodeId_f, uint32_t RxBufId_UL, uint32_t RxBufId2_UL);
void UltimateLowLatencyMngr_ISR_TxEodFull(KDEVICE *pDev_X, KEOD_DECODER Decode_f, uint32_t Word_UL);

// ---- mailbox, system controller, events ----
uint32_t MailboxMngr_Init(KMAILBOX_STATE *pState_X, const KMAILBOX_DESC *pDesc_X);
void MailboxMngr_GetCommunicationParams(KSCP_PARAMS *pParams_X, KMAILBOX_STATE *pState_X, uint32_t Index_UL,
                                        uint32_t DeviceParam_UL, uint32_t TimeoutMs_UL);
uint32_t MailboxMngr_Ioctl(KMAILBOX_STATE *pState_X, uint32_t Request_UL, void *pUser_X, uint32_t InSize_UL,
                           uint32_t OutSize_UL);
uint32_t Scp_Flash_ReadZone(KSCP_PARAMS *pParams_X, uint32_t Zone_UL, uint32_t Address_UL, uint32_t *pWord_UL,
                            uint32_t Count_UL);
uint32_t Scp_Flash_Read(KSCP_PARAMS *pParams_X, uint32_t Address_UL, uint32_t *pWord_UL, uint32_t Count_UL);
uint32_t Scp_Flash_Write(KSCP_PARAMS *pParams_X, uint32_t Address_UL, const uint32_t *pWord_UL, uint32_t Count_UL);
uint32_t Scp_Flash_EraseSector(KSCP_PARAMS *pParams_X, uint32_t Address_UL);
uint32_t Scp_GetVersion(KSCP_PARAMS *pParams_X, KSCP_VERSION *pVersion_X);
uint32_t EventMngr_CreateEvent(KDEVICE *pDev_X, uint32_t Index_UL, uint64_t *pHandle_ULL);
uint32_t EventMngr_RegisterEvent(KDEVICE *pDev_X, uint64_t Handle_ULL, uint64_t IntSourceMask_ULL);

// ---- family code ----
uint32_t Board_Quarl_AddDevice(KDEVICE *pDev_X);
int Board_Quarl_CheckFailsafe(KDEVICE *pDev_X, uint32_t Running_UL, uint32_t FailSafe_UL);
uint32_t Board_Quarl_IoCtl(KDEVICE *pDev_X, uint32_t Request_UL, void *pUser_X, uint32_t InSize_UL,
                           uint32_t OutSize_UL);
uint32_t Board_Quarl_CleanUp(void *pA_X, void *pB_X, void *pC_X, void *pD_X, void *pE_X, void *pF_X);
uint32_t Board_Quarl_DMAMngrDMAWakeup(KDEVICE *pDev_X, void *pA_X, uint32_t Advanced_UL, void *pP_X,
                                      volatile uint8_t *pR0_UB, volatile uint8_t *pR1_UB, volatile uint8_t *pR2_UB,
                                      volatile uint8_t *pR3_UB, volatile uint8_t *pAdvTx_UB,
                                      volatile uint8_t *pAdvRx_UB, uint32_t Mask_UL);
uint32_t Board_DMAMngrDMAStart(void *pP_X, void *pQ_X, void *pR_X, uint32_t Zero_UL, void *pA_X, void *pB_X);
int Board_IsStage2DevicePresent(KDEVICE *pDev_X, volatile uint8_t *pReg_UB);
int Board_Sdi_IsChannelTypeSupported(uint32_t Type_UL);
int Board_Dv_IsChannelTypeSupported(uint32_t Type_UL);

// QuarlG family code and the core's SDI, DV, LTC, hot-plug and status-structure managers.
uint32_t Board_Quarl_PreInit(KDEVICE *pDev_X, void *pData_X, uint32_t Size_UL);
void Board_Quarl_SaveCommonProperties(KDEVICE *pDev_X, const void *pRecord_X);
void Board_Quarl_SetCommonPropertiesToWrongState(void *pRecord_X);
uint32_t Board_Quarl_InitializeMailboxMutexAndEvent(KDEVICE *pDev_X, uint32_t Index_UL, uint64_t Mask_ULL);
uint32_t Board_Quarl_HWFirmwareCheck(KDEVICE *pDev_X, uint32_t ExpectedProp_UL, uint32_t RunningProp_UL,
                                     uint32_t Key_UL);
uint32_t Board_Quarl_IsDMACompleted(KDEVICE *pDev_X, uint32_t Engine_UL);
void Board_Quarl_DPCforISR(KDEVICE *pDev_X, uint64_t IntSrc_ULL);
uint32_t Board_Quarl_Sleep(KDEVICE *pDev_X, uint32_t A_UL, uint32_t Imr_UL);
uint32_t Board_Quarl_Wakeup(KDEVICE *pDev_X, uint32_t Imr_UL);
uint32_t Board_Quarl_HasBeenReplaced(KDEVICE *pDev_X);
void Board_Quarl_AckWakeup(KDEVICE *pDev_X, uint32_t Pid_UL);
void Board_Quarl_DeviceRemove(KDEVICE *pDev_X);
void Board_Sdi_ISR(KDEVICE *pDev_X, const void *pParams_X, uint64_t *pIntSrc_ULL, void *pSdi_X);
void Board_Dv_ISR(KDEVICE *pDev_X, const void *pParams_X, uint64_t *pIntSrc_ULL, void *pDv_X);
uint32_t Board_Sdi_BufMngrRxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL, void *pSdi_X);
uint32_t Board_Sdi_BufMngrTxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL, void *pSdi_X);
uint32_t Board_Dv_BufMngrRxIntHandler(KDEVICE *pDev_X, uint64_t QueueHandle_ULL, void *pDv_X);
uint32_t Board_Dv_BufMngrTxIntHandler(KDEVICE *pDev_X, uint64_t QueueHandle_ULL, void *pDv_X);
uint32_t Board_Dv_ULLPrepareRxIntHandler(KDEVICE *pDev_X, uint64_t QueueHandle_ULL, void *pDv_X);
void Board_Dv_OnRxEodFull(KDEVICE *pDev_X, uint32_t Channel_UL, void *pDv_X, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);
void Board_Dv_DPCforISR(KDEVICE *pDev_X, uint64_t IntSrc_ULL, void *pDv_X);
void Ltc_ISR(KDEVICE *pDev_X, void *pBoardData_X, volatile uint8_t *pA_UB, volatile uint8_t *pB_UB,
             volatile uint8_t *pBar_UB, uint32_t Value_UL, volatile uint8_t *pC_UB);
uint32_t LtcMngr_Ioctl(KDEVICE *pDev_X, void *pBoardData_X, void *pUser_X, uint32_t InSize_UL);
uint32_t HpdMngr_Ioctl(KDEVICE *pDev_X, void *pDv_X, void *pUser_X, uint32_t InSize_UL);
uint32_t Hpd_Init(KDEVICE *pDev_X, void *pDv_X, volatile uint8_t *pReg_UB, uint32_t Value_UL);
uint32_t BramStatusMngr_Init(void *pState_X, const void *pDesc_X);
uint32_t BramStatusMngr_Ioctl(void *pState_X, uint32_t Request_UL, void *pUser_X, uint32_t InSize_UL,
                              uint32_t OutSize_UL);
uint32_t ScpDv_Rx_GetAudioIF_BRAM_STS(KDEVICE *pDev_X, void *pBramState_X, uint32_t DvIdx_UL, uint64_t *pIF_ULL,
                                      uint32_t *pStatus_UL);
uint32_t MailboxMngr_ReadWord(KMAILBOX_STATE *pState_X, uint32_t Address_UL, uint32_t *pValue_UL);
uint32_t LowLatency_GetMode(uint32_t ChannelWord_UL);
uint32_t LowLatency_BufMngrRxIntHandler(KDEVICE *pDev_X, uint32_t MaxSubframes_UL, uint32_t Current_UL,
                                        uint32_t BoardId_UL, const uint32_t *pSubframeSize_UL, uint32_t First_UL,
                                        uint32_t DriverIdx_UL, uint32_t Coherent_UL);

// ---- kernel services ----
void KOBJ_SpinLockInit(KSPINLOCK *pLock_X);
void KOBJ_SpinLockAcquire(KSPINLOCK *pLock_X);
void KOBJ_SpinLockRelease(KSPINLOCK *pLock_X);
uint32_t KOBJ_FastMutexInit(KFAST_MUTEX *pMutex_X);
uint32_t KSYSCALL_GetPCIEVendorID(KDEVICE *pDev_X, uint32_t *pVendor_UL, uint32_t *pDevice_UL, uint32_t *pSub1_UL,
                                  uint32_t *pSub2_UL);
uint32_t KSYSCALL_CopyFromUser(void *pDst_X, const void *pSrc_X, uint32_t Size_UL);
uint32_t KSYSCALL_CopyToUser(void *pDst_X, const void *pSrc_X, uint32_t Size_UL);
void KSYSCALL_Sleep(uint32_t Ms_UL);
void GetKernelSystemTime(KDEVICE *pDev_X, uint32_t Property_UL, KSYSTEM_TIME *pTime_X);
uint64_t SystemTimeToMicroSec(const KSYSTEM_TIME *pTime_X);

#ifdef KDRV_FREESTANDING
void *memcpy(void *pDst_X, const void *pSrc_X, size_t Size_sz);
void *memset(void *pDst_X, int Value_i, size_t Size_sz);
#endif

#ifdef __cplusplus
}
#endif

#ifndef KDRV_FREESTANDING
#include <string.h>
#endif

// Log lines: driver name, board index and function, then the line's tag;
// each kind of line shows only when its bit is set in the debug flags.
#define KDBG_ENTER 0x40u
#define KDBG_EXIT 0x80u
#define KDBG_INFO 0x8u
#define KDBG_DATAPATH 0x800u
#define KDBG_DETAIL 0x1000u
#define KDBG_WARN 0x4u
#define KDBG_ERR 0x2u
#define KDBG_ISR 0x2000000u
#define KDBG_DMA 0x8000000u
#define KDBG_LTC 0x20000000u
// Every line whatever the flags: the trace census of the test suite.
#ifdef ZEPHRINHD_TRACE_EVERYTHING
#define KDBG_EVERYTHING 0xFFFFFFFFu
#else
#define KDBG_EVERYTHING 0u
#endif

// A line names the innermost operation running: KOPERATION first in a
// function makes it one (an entry point the core calls, or a function whose
// lines carry its own name); the lines of every function it runs that is no
// operation (KHELPER says so of one) name it. The objects have no per-thread storage: the running entry
// point is kept per object; an entry point nested on the same processor (an
// interrupt) gives the outer one its name back, and a helper's line written
// while another processor runs an entry point of the object may name that one.
namespace KTrace {
inline const char *GL_pOperation_c = nullptr;

class COperation {
public:
  explicit COperation(const char *pName_c) : mpOuter_c(__atomic_load_n(&GL_pOperation_c, __ATOMIC_RELAXED)) {
    __atomic_store_n(&GL_pOperation_c, pName_c, __ATOMIC_RELAXED);
  }
  ~COperation() { __atomic_store_n(&GL_pOperation_c, mpOuter_c, __ATOMIC_RELAXED); }
  COperation(const COperation &) = delete;
  COperation &operator=(const COperation &) = delete;

private:
  const char *mpOuter_c;
};

inline const char *LineName(const char *pFunction_c, bool Running_B) {
  const char *pOperation_c = __atomic_load_n(&GL_pOperation_c, __ATOMIC_RELAXED);
  return Running_B && pOperation_c != nullptr ? pOperation_c : pFunction_c;
}
} // namespace KTrace

inline constexpr bool KInHelper_B = false;
#define KOPERATION const KTrace::COperation KOperation_O(__func__)
#define KHELPER [[maybe_unused]] constexpr bool KInHelper_B = true

#define KLOG(pDev_X, Flag_UL, Fmt, ...)                                                                              \
  do {                                                                                                               \
    if (((pDev_X)->DbgFlags_UL | KDBG_EVERYTHING) & (Flag_UL))                                                       \
      KernelPrint("%s %d [%s] " Fmt "\n", (pDev_X)->pDrvName_c, (int)(pDev_X)->BoardIdx_UL,                        \
                  KTrace::LineName(__func__, true), ##__VA_ARGS__);                                                  \
  } while (0)
#define KINFO(d, Fmt, ...) KLOG(d, KDBG_INFO, "==NFO: " Fmt, ##__VA_ARGS__)
#define KERR(d, Fmt, ...) KLOG(d, KDBG_ERR, "**ERR: " Fmt, ##__VA_ARGS__)
#define KWRN(d, Fmt, ...) KLOG(d, KDBG_WARN, "--WRN: " Fmt, ##__VA_ARGS__)
