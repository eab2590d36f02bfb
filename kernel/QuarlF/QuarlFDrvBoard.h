/*
 * Defines the constants, property numbers, shared state and entry points of one board type's
 * driver layer. The central state is the board data block with one receive entry per channel: the
 * receive interrupt path fills an entry from the board's registers, and the buffer handlers then
 * read it to choose DMA sizes and fill the buffer's record. An entry must therefore be refreshed
 * before a record is built from it. Channel state words kept as driver properties carry link
 * layout and sub-frame position from one interrupt to the next. The entry points have C linkage.
 */
#pragma once
// QuarlF board layer of the kernel driver: identification, interrupt
// service, buffer handling and the board's own requests.

#include "kernel/core/QuarlShared.h"

#define QUARLF_VENDOR_ID 0x1F2Eu
#define QUARLF_DEVID_1C_A 0xF001u  // single-channel board, first kind
#define QUARLF_DEVID_1C_B 0xF002u  // single-channel board, second kind
#define QUARLF_DEVID_12G 0xF003u   // 12G boards with configurable directions
#define QUARLF_DEVID_12G_4C 0xF004u // 12G four-channel and 8-channel boards
#define QUARLF_SUBID_FAILSAFE 0x0F51u     // plain fail-safe image
#define QUARLF_SUBID_FAILSAFE_ASI 0x0F5Au // ASI fail-safe image

// An upper limit, not the exact size of the structure: fields may be added to QUARLF_BOARD_DATA
// until the assertion below it stops the build.
#define QUARLF_BOARD_DATA_SIZE 3304u
#define QUARLF_FLASH_CFG_ADDR 0x1FC0000u
#define QUARLF_FLASH_CFG_MARKER 0x01051775u
#define QUARLF_FABINFO_ADDR 0x1FD0000u
#define QUARLF_FABINFO_MARKER 0x00D825EAu

#define QUARLF_IOCTL_LTC 0xc014db6au
#define QUARLF_IOCTL_MAILBOX QUARL_IOCTL_MAILBOX

// Driver properties the board reads and writes: the protocol's shared ones,
// then the platform's own.
enum : uint32_t {
  QFPROP_FAILSAFE = SkelDrvProtocol_NS::DRVPROP_FAILSAFE,
  // Word of channel 0; adding the channel number gives the others. The buffer code reads bits 1
  // and 2 as the link count, 4 to 7 as low latency, 8 to 11 as the sub-frame index, 13 to 16 as
  // the enabled ANC streams and 17 and 18 as the channel step between links.
  QFPROP_RX_CHN_STATE_0 = SkelDrvProtocol_NS::DRVPROP_RX_CHN_STATE_0,
  // Indexed by channel like the RX words. For a coupled TX, bits 24 to 27 hold the RX sub-frame
  // index handled last.
  QFPROP_TX_CHN_STATE_0 = SkelDrvProtocol_NS::DRVPROP_TX_CHN_STATE_0,
  QFPROP_SYSTIME = SkelDrvProtocol_NS::DRVPROP_SYSTEM_TIME_TYPE,
  QFPROP_FAMILY = SkelDrvProtocol_NS::DRVPROP_PLATFORM_FIRST,
  QFPROP_FW_RUNNING = 353,
  // The buffer code tests bit 0 for sub-frame sizes in low latency, bits 3 and 6 for the video of
  // the second and third link, and bit 19 for LTC.
  QFPROP_CAPS_A = 358,
  QFPROP_BOARD_TYPE = 359,
  QFPROP_FW_EXPECTED = 360,
  QFPROP_IDENTIFIED = 361,
  QFPROP_VALUE_362 = 362,
  QFPROP_CAPS_B = 363,
  QFPROP_VALUE_364 = 364,
  QFPROP_VALUE_365 = 365,
  QFPROP_WATCHDOG_TRIGGERED = 366,
  QFPROP_VALUE_367 = 367,
  QFPROP_8C_HALF = 368,
  QFPROP_REF_CLOCK = 369,
};

// Snapshot of the last frame received on one channel. With several links it is spread out: for
// channel 0 with four links and step 1, status and AB CRC are in entries 0 to 3, while sizes,
// timestamp and link count are in entry 0 alone.
struct QUARLF_RX_CHANNEL {
  // Bit 0 marks a corrupted frame, bits 4 to 7 are the captured nibble, and bits 8 to 16 and 17 to
  // 25 are the checker fields A and B.
  uint32_t FrameStatus_UL; // stored under the link's block-RAM channel
  // Two 11-bit error counts, one from bit 0 and one from bit 16.
  uint32_t CrcAB_UL;
  // Checker fields C and D, 9 bits each, from bits 0 and 9; 0 when bits 15 and 16 of the channel
  // word are both clear.
  uint32_t CheckerCD_UL;   // stored under the channel itself
  uint32_t CrcCD_UL;
  uint8_t pCaptured_UB[4]; // captured-data nibble of links A to D
  // 1, 2 or 4 once a frame has been read.
  uint32_t NbLinks_UL;
  // Only the low 25 bits of the board's count are kept. Entries not read for the current frame are
  // 0.
  uint32_t pAncSize_UL[4][4][2]; // [stream][link][Y, C]
  uint64_t Ts27_ULL;
  // Refreshed only while the LTC capability bit is set; otherwise both LTC words keep their
  // earlier value.
  uint32_t LtcHigh_UL;
  uint32_t LtcLow_UL;
  // While this is 0 the RX handlers drop the interrupt. Board_QuarlF_OnRxEodFull updates it.
  uint32_t SignalLocked_UL;
  // Only the low four bits are used, as the board's buffer id.
  uint32_t LastBufId_UL;
  KSYSTEM_TIME RxTime_X;
};

struct QUARLF_BOARD_DATA {
  QUARL_DMA_FLAGS pDma_X[2];
  QUARLF_RX_CHANNEL pRx_X[KDRV_MAX_CHANNELS];
  KMAILBOX_STATE Mailbox_X;
  uint32_t LtcLow_UL;
  uint32_t LtcHigh_UL;
  // One status for the whole board, copied into a buffer's record next to the LTC value of its
  // channel.
  uint32_t LtcStatus_UL;
  uint64_t LtcValue_ULL;
  KSPINLOCK LtcLock_X;
};
static_assert(sizeof(QUARLF_BOARD_DATA) <= QUARLF_BOARD_DATA_SIZE, "board data block");

// LTC access record of the LTC request (copied in and out whole).
#pragma pack(push, 4)
struct QUARLF_LTC_ACCESS {
  uint32_t Unused_UL;
  uint32_t AccessType_UL;
  uint64_t Value_ULL;
  uint8_t Status_UB;
  uint8_t pPad_UB[3];
};
#pragma pack(pop)
// The fields add up to 4 + 4 + 8 + 1 + 3 = 20 bytes. The explicit padding and the packing of 4
// hold that size; with 8-byte alignment the compiler would round it up to 24.
static_assert(sizeof(QUARLF_LTC_ACCESS) == 20, "LTC access record");
#define IOCTL_LTC_ACCESS_TYPE_GET_LTC_VALUE 0u

#ifdef __cplusplus
extern "C" {
#endif

int Board_QuarlF_SupportedPciDevId(uint32_t DeviceId_UL);
void Board_QuarlF_PreInit(KDEVICE *pDev_X);
uint32_t Board_QuarlF_DeviceAdd(KDEVICE *pDev_X);
void Board_QuarlF_DeviceRemove(KDEVICE *pDev_X);
uint32_t Board_QuarlF_CleanUp(void *pA_X, void *pB_X, void *pC_X, void *pD_X, void *pE_X, void *pF_X);
uint32_t Board_QuarlF_BoardTypeIdentify(KDEVICE *pDev_X);
void Board_QuarlF_Identify_12G_8C_Board(KDEVICE *pDev_X, uint32_t *pIs8C_UL, uint32_t *pIsTop_UL);
uint32_t Board_QuarlF_HWFirmwareCheck(KDEVICE *pDev_X);
uint32_t Board_QuarlF_ReadBoardCfg(KDEVICE *pDev_X, uint32_t *pModel_UL);
uint32_t Board_QuarlF_WriteBoardCfg(KDEVICE *pDev_X, uint32_t Model_UL);
uint32_t Board_QuarlF_CheckBoardCfgSignature(KDEVICE *pDev_X);
uint32_t Board_QuarlF_CheckBoardCfgCoherency(KDEVICE *pDev_X, uint32_t *pModel_UL, uint32_t SubId_UL);
uint32_t Board_QuarlF_ReadFabInfo(KDEVICE *pDev_X, uint32_t *pWord_UL);
uint32_t Board_QuarlF_ReadFabInfoHWProductVersion(KDEVICE *pDev_X, uint32_t *pVersion_UL);
uint32_t Board_QuarlF_InitializeMailbox(KDEVICE *pDev_X);
uint32_t Board_QuarlF_InitializeMailboxMutexAndEvent(KDEVICE *pDev_X, uint32_t Index_UL, uint64_t Mask_ULL);
uint32_t Board_GetSSN(KDEVICE *pDev_X, uint64_t *pSerial_ULL);
void Board_QuarlF_ProgressionFwUpgrade(uint32_t Percent_UL, KDEVICE *pDev_X);

uint32_t Board_QuarlF_ISR(KDEVICE *pDev_X, uint64_t *pIntSrc_ULL);
void Board_QuarlF_DPCforISR(KDEVICE *pDev_X, uint64_t IntSrc_ULL);
uint32_t Board_QuarlF_IsDMACompleted(KDEVICE *pDev_X, uint32_t Engine_UL);
uint32_t Board_QuarlF_DMAMngrDMAWakeup(KDEVICE *pDev_X, void *pA_X, void *pP_X);
uint32_t Board_QuarlF_DMAMngrDMAStart(void *pP_X, void *pQ_X, void *pR_X, void *pA_X, void *pB_X);
void Board_QuarlF_SetDMADescAddress(KDEVICE *pDev_X, uint32_t FlagA_UL, uint32_t FlagB_UL, uint32_t A_UL, uint32_t B_UL,
                                    uint32_t Value_UL);
void Board_QuarlF_StartTXChannel(KDEVICE *pDev_X, uint32_t Channel_UL);
uint32_t Board_QuarlF_GetRXChannelStatus(KDEVICE *pDev_X, uint32_t Channel_UL);
int Board_QuarlF_IsRxSignalLocked(uint32_t Status_UL);
uint32_t Board_QuarlF_DecodeRxEodInterrupts(KDEVICE *pDev_X, uint32_t Word_UL, uint32_t *pFlags_UL);
uint32_t Board_QuarlF_DecodeTxEodInterrupts(KDEVICE *pDev_X, uint32_t Word_UL, uint32_t *pFlags_UL);
void Board_QuarlF_DecodeBufferId(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Word07_UL, uint32_t Word811_UL);
uint32_t QuarlFRxTypeIndexToPcieBridgeTypeIndex(uint32_t Index_UL);
uint32_t QuarlFTxTypeIndexToPcieBridgeTypeIndex(uint32_t Index_UL);
uint32_t Board_QuarlF_TypeIndexFromDataType(KDEVICE *pDev_X, uint32_t DataType_UL);
uint32_t Board_QuarlF_GetChunkModeTypeIndex(uint32_t ChunkMode_UL, uint32_t DataType_UL);

uint32_t Board_QuarlF_BufMngrRxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL);
uint32_t Board_QuarlF_BufMngrTxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL);
// Shared first step of the normal and the ULL receive handlers. Each successful call moves the
// stored sub-frame index on, so it must run once per interrupt.
uint32_t Board_QuarlF_BufMngrRxIntHandlerBeginning(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL);
uint32_t Board_QuarlF_ULLPrepareRxInterruptHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL);
uint32_t Board_QuarlF_ULLPrepareTxInterruptHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL);
void Board_QuarlF_OnEodFull(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Channel_UL, uint32_t Queue_UL,
                            uint32_t Handle_UL);
void Board_QuarlF_OnRxEodFull(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Queue_UL,
                              SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);
void Board_QuarlF_BufMngrOnGrpProcessing(KDEVICE *pDev_X, uint32_t Group_UL, uint32_t RefCount_UL,
                                         uint32_t FromDmaDone_UL, const uint32_t *pGroup_UL);
void Board_QuarlF_OnRxInterrupt(KDEVICE *pDev_X, uint32_t Channel_UL);
void Board_QuarlF_GetErrorStatus(uint32_t *pOut_UL, KDEVICE *pDev_X, uint32_t Channel_UL);
// The array is both input and output and is indexed by data type; the caller fills in the sizes
// first.
void Board_QuarlF_UpdateDataSizes(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t *pSize_UL);
// Reads the channel's stored snapshot and does not refresh the block RAM data itself.
void Board_QuarlF_FillBufInfo(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Channel_UL, uint32_t Caps_UL,
                              uint32_t FullyCaptured_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);
uint32_t Board_QuarlF_GetMaxNumberOfSubframes(uint32_t ChannelWord_UL);
uint32_t Board_QuarlF_GetBufQueueDataTypeChannelOffset(uint32_t Type_UL, uint32_t Coupled_UL, uint32_t Links_UL);
uint32_t Board_QuarlF_ChannelOffsetFromDataType(KDEVICE *pDev_X, uint32_t ChannelWord_UL, uint32_t Type_UL);
void QuarlF_GetRamBlockDataAutoInc(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Caps_UL);

uint32_t Board_QuarlF_IoCtl(KDEVICE *pDev_X, uint32_t Request_UL, void *pUser_X, uint32_t InSize_UL,
                            uint32_t OutSize_UL);
uint32_t Board_QuarlF_Open(KDEVICE *pDev_X, uint32_t RefCount_UL);
uint32_t Board_QuarlF_Close(KDEVICE *pDev_X, uint32_t RefCount_UL);
uint32_t Board_QuarlF_Sleep(KDEVICE *pDev_X);
uint32_t Board_QuarlF_Wakeup(KDEVICE *pDev_X);
void Board_QuarlF_AckWakeup(KDEVICE *pDev_X, uint32_t Pid_UL);
uint32_t Board_QuarlF_HasBeenReplaced(KDEVICE *pDev_X);
int Board_QuarlF_IsDevicePresent(KDEVICE *pDev_X);
uint32_t Board_QuarlF_SetDrvPowerState(KDEVICE *pDev_X, uint32_t State_UL);

#ifdef __cplusplus
}
#endif
