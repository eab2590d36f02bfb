/*
 * Declares the ids, register and mask indexes, per-device data block and entry points through
 * which the driver serves a QuarlG board. A register or mask id means nothing by itself:
 * QuarlG_RegAddr, QuarlG_RegMask and QuarlG_RegLsb turn it into the address, mask or shift for the
 * board at hand. During an interrupt the raw registers are gathered in QUARLG_ISR_PARAMS, decoded
 * into a 64-bit source word and then acknowledged. What later stages need, such as buffer ids,
 * receive times and lock states, stays in QUARLG_BOARD_DATA, where the buffer handlers pick it up.
 */
#pragma once
// QuarlG board layer of the kernel driver. Register addresses differ by
// board model: every access goes through the per-model register description
// (QuarlGRegisters.def). The core's SDI and DV handlers do the channel work
// through the records and callbacks this object installs.

#include "kernel/core/QuarlShared.h"

#define QUARLG_VENDOR_ID 0x1F2Eu
#define QUARLG_DEVID_SDI_HDMI 0xA001u // SDI and HDMI board
#define QUARLG_DEVID_HDMI 0xA002u     // HDMI-only board
#define QUARLG_DEVID_SDI_A 0xA003u    // SDI board, first kind
#define QUARLG_DEVID_SDI_B 0xA004u    // SDI board, second kind

// Upper bound for QUARLG_BOARD_DATA, enforced by the assertion after that structure.
#define QUARLG_BOARD_DATA_SIZE 3552u
#define QUARLG_IOCTL_STATUS 0xc00cdb69u
#define QUARLG_IOCTL_LTC 0xc014db6au
#define QUARLG_IOCTL_HOTPLUG 0xc020db6cu
#define QUARLG_IOCTL_MAILBOX 0xc43cdb67u
#define QUARLG_INVALID_REG_LOG_LIMIT 8u

enum : uint32_t {
  // Base of a run of properties, one for each receive channel: the buffer path adds the channel
  // number to it, so channel 2 uses this value plus 2.
  QGPROP_RX_CHN_STATE_0 = SkelDrvProtocol_NS::DRVPROP_RX_CHN_STATE_0,
  QGPROP_SYSTIME = SkelDrvProtocol_NS::DRVPROP_SYSTEM_TIME_TYPE,
  QGPROP_FAMILY_FEATURES = SkelDrvProtocol_NS::DRVPROP_FAMILY_FEATURES,
  QGPROP_FW_EXPECTED = 348,
  QGPROP_FW_RUNNING = 349,
  QGPROP_FEATURES_B = 350,
  QGPROP_WATCHDOG_TRIGGERED = 352,
  // First of the 18 flash layout words, which take 354 to 371; the next free number is therefore
  // 372, and a new property must not land inside that run.
  QGPROP_FLASH_FIRST = 354,
  QGPROP_REF_CLOCK = 372,
  QGPROP_MAX_MEMORY = 373,
};

// Register description entries, expanded from the data file.
enum QUARLG_REG_ID {
// The data file is expanded once for each enumeration. Here only register entries yield a name,
// while the empty BIT and FIELD macros make the other entries vanish. The macros are undefined
// after the include so that the next expansion can define them anew.
#define QUARLG_REG(Name, B0, O0, B1, O1, B2, O2) QGR_##Name,
#define QUARLG_BIT(Name, M0, M1, M2)
#define QUARLG_FIELD(Name, M0, M1, M2, L0, L1, L2)
#include "kernel/QuarlG/QuarlGRegisters.def"
#undef QUARLG_REG
#undef QUARLG_BIT
#undef QUARLG_FIELD
  // Comes after the expanded names, so its value is the number of register entries and a valid id
  // is below it.
  QGR_COUNT
};
enum QUARLG_MASK_ID {
// Bits and fields share one numbering in file order, so QuarlG_RegMask accepts either kind. A
// field also carries the shifts L0 to L2, which a bit entry lacks. Adding or moving an entry
// renumbers those after it, so a table indexed by these ids has to come from the same data file.
#define QUARLG_REG(Name, B0, O0, B1, O1, B2, O2)
#define QUARLG_BIT(Name, M0, M1, M2) QGM_##Name,
#define QUARLG_FIELD(Name, M0, M1, M2, L0, L1, L2) QGM_##Name,
#include "kernel/QuarlG/QuarlGRegisters.def"
#undef QUARLG_REG
#undef QUARLG_BIT
#undef QUARLG_FIELD
  QGM_COUNT
};

// Common storage type for callbacks of differing signatures. A stored pointer must be cast back to
// its real signature before the call, since calling it through this type is undefined.
typedef void (*QUARLG_FN)(void);

// Common-properties record handed to Board_Quarl_SaveCommonProperties.
struct QUARLG_COMMON_PROPERTIES {
  uint32_t pIdentity_UL[6]; // word 0, RX count, TX count, family, product, sub-product
  uint32_t pSerial_UL[4];
  uint32_t FwExpected_UL;
  uint32_t FwKind_UL;
  uint32_t One_UL;
  uint32_t Model_UL;
  uint32_t pRxType_UL[8];
  uint32_t pTxType_UL[8];
  uint64_t Caps_ULL;
  uint32_t Word128_UL;
  uint32_t Word132_UL;
};
// The layout is fixed by arithmetic: 14 words make 56 bytes, the two type arrays add 64 to reach
// 120, and the 64-bit field with two last words ends at 136. As 120 is a multiple of 8, no padding
// is inserted; a field added or resized breaks one of these two checks.
static_assert(sizeof(QUARLG_COMMON_PROPERTIES) == 136, "common-properties record");
static_assert(offsetof(QUARLG_COMMON_PROPERTIES, Caps_ULL) == 120, "common-properties record");

// Handed to the core's SDI handlers both from the interrupt and from the buffer dispatch, so it
// must be filled before either can run.
struct QUARLG_SDI_RECORD {
  QUARLG_FN pCallback_f[6];
  uint64_t pChannelMask_ULL[KDRV_MAX_CHANNELS];
  uint32_t pRamDesc_UL[51];
};

// The DV counterpart, given to the DV interrupt, deferred, buffer and end-of-data handlers alike.
struct QUARLG_DV_RECORD {
  uint32_t Word0_UL;
  volatile uint8_t *pHotPlug_UB;
  uint32_t Word128_UL;
  QUARLG_FN pCallbackA_f[2];
  uint64_t pChannelMask_ULL[KDRV_MAX_CHANNELS];
  QUARLG_FN pCallbackB_f[10];
  uint32_t pTail_UL[3];
};

// Describes a block RAM by register addresses, with a mask beside the index, size, busy and error
// registers; the data register has none.
struct QUARLG_BRAM_DESC {
  volatile uint8_t *pIndexAddr_UB;
  uint32_t IndexMask_UL;
  volatile uint8_t *pSizeAddr_UB;
  uint32_t SizeMask_UL;
  volatile uint8_t *pDataAddr_UB;
  volatile uint8_t *pBusyAddr_UB;
  uint32_t BusyMask_UL;
  volatile uint8_t *pErrorAddr_UB;
  uint32_t ErrorMask_UL;
  // Has the same signature as Board_QuarlG_GetBramStatusStructIdx.
  uint32_t (*GetIndex_f)(KDEVICE *pDev_X, uint32_t Type_UL);
  uint32_t IoctlRequest_UL;
};

// State of one device, shared between the interrupt, which writes buffer ids, times and lock
// states, and the buffer path, which reads them later. The arrays sized by KDRV_MAX_CHANNELS have
// no spare room, so callers check or clamp the channel number first.
struct QUARLG_BOARD_DATA {
  QUARLG_SDI_RECORD Sdi_X;
  QUARLG_DV_RECORD Dv_X;
  KMAILBOX_STATE Mailbox_X;
  uint64_t pBramState_ULL[16];
  // In the low-latency interrupt path entry 0 goes with receive descriptors and entry 1 with
  // transmit descriptors.
  QUARL_DMA_FLAGS pDma_X[2];
  // Kept once for the board and not by channel: the words read for one channel replace those read
  // for another.
  uint32_t LtcHigh_UL, LtcLow_UL, LtcStatus_UL; // filled by the RX interrupt work
  uint32_t pLastBufId_UL[KDRV_MAX_CHANNELS];
  // Refreshed for the receive channels at each decoded interrupt, and again when a buffer's data
  // has arrived whole.
  uint32_t pSignalLocked_UL[KDRV_MAX_CHANNELS];
  KSYSTEM_TIME pRxTime_X[KDRV_MAX_CHANNELS];
  uint32_t pTs27Low_UL[KDRV_MAX_CHANNELS], pTs27High_UL[KDRV_MAX_CHANNELS]; // board time of the last frame
  uint32_t InvalidRegLogs_UL; // rate limit of the unknown-model line
};
// Stops the build when a new field pushes the structure over 3552 bytes; the constant and the
// memory set aside for the block have to agree.
static_assert(sizeof(QUARLG_BOARD_DATA) <= QUARLG_BOARD_DATA_SIZE, "board data block");

// The interrupt-parameters record.
struct QUARLG_ISR_PARAMS {
  // A snapshot taken once for each interrupt. Decoding and acknowledging both work from these
  // values and not from fresh reads, so what is cleared is what was decoded.
  uint32_t Isr_UL, Sr_UL, IsrRx_UL, IsrTx_UL, SrRx_UL, SrTx_UL, RxBufId_UL, UllEod_UL;
  // When UserInt_UL is 0 the board registers were not read and their words stay 0.
  uint32_t UserInt_UL, DmaFlags_UL, LowLatency_UL;
};

#ifdef __cplusplus
extern "C" {
#endif

// Register description access (index 0 for a model without index, logged).
volatile uint8_t *QuarlG_RegAddr(KDEVICE *pDev_X, uint32_t Reg_UL);
// A mask of 0 matches no bits, so callers can test a status word with the result directly.
uint32_t QuarlG_RegMask(KDEVICE *pDev_X, uint32_t Mask_UL);
uint32_t QuarlG_RegLsb(KDEVICE *pDev_X, uint32_t Mask_UL);
int32_t QuarlG_ModelIndex(uint32_t Model_UL);

int Board_QuarlG_SupportedPciDevId(uint32_t DeviceId_UL);
uint32_t Board_QuarlG_PreInit(KDEVICE *pDev_X);
uint32_t Board_QuarlG_DeviceAdd(KDEVICE *pDev_X);
uint32_t Board_QuarlG_BoardTypeIdentify(KDEVICE *pDev_X);
uint32_t Board_QuarlG_BoardTypeIdentify_FromPCIID(KDEVICE *pDev_X, uint32_t *pIdentity_UL);
uint32_t Board_QuarlG_InitSdiBoardData(KDEVICE *pDev_X);
uint32_t Board_QuarlG_InitDvBoardData(KDEVICE *pDev_X);
uint32_t Board_QuarlG_InitializeBramStatusData(KDEVICE *pDev_X);
uint32_t Board_QuarlG_InitializeMailbox(KDEVICE *pDev_X);
void Board_QuarlG_SetRxTxShadowRegisters(KDEVICE *pDev_X, uint32_t Initial_UL);
void Board_QuarlG_SetSdiRxTxShadowRegisters(KDEVICE *pDev_X, uint32_t Initial_UL);
void Board_QuarlG_SetDvRxTxShadowRegisters(KDEVICE *pDev_X, uint32_t Initial_UL);
void Board_QuarlG_ClearRxTxShadowRegisters(KDEVICE *pDev_X);
void Board_QuarlG_SetSpecificShadowRegisters(KDEVICE *pDev_X, uint32_t Rx_UL, uint32_t Tx_UL, uint32_t Initial_UL);
uint32_t Board_QuarlG_GetMandatoryImr(KDEVICE *pDev_X);
uint64_t Board_QuarlG_GetMandatoryDpcMask(KDEVICE *pDev_X);
int HasAnySdiRXStream(KDEVICE *pDev_X);
int HasAnySdiTXStream(KDEVICE *pDev_X);
int HasAnySdiStream(KDEVICE *pDev_X);
int HasAnyDvRXStream(KDEVICE *pDev_X);
int HasAnyDvTXStream(KDEVICE *pDev_X);
int HasAnyDvStream(KDEVICE *pDev_X);
int Board_QuarlG_SupportsFeature(KDEVICE *pDev_X, uint32_t Property_UL, uint32_t Mask_UL);
uint32_t QuarlG_GetMaxMemoryDataSize(KDEVICE *pDev_X);
uint32_t Board_QuarlG_GetSSN(KDEVICE *pDev_X, uint32_t *pSerial_UL);
uint32_t Board_QuarlG_GetBramStatusStructIdx(KDEVICE *pDev_X, uint32_t Type_UL);
// Turns a stream channel number into the DV index that the DvIdx_UL parameters expect. Functions
// taking Channel_UL for DV work do this step themselves, so passing them an index already
// converted would shift it twice.
uint32_t Board_QuarlG_DvGetShiftedChanIdx(KDEVICE *pDev_X, uint32_t Channel_UL);

// The source word links this routine to Board_QuarlG_DPCforISR. Bit n reports a buffer on receive
// channel n, bit 12 + n a status change and bit 35 - n a transmit event, with single events above
// them. A bit's meaning must be changed on both sides together.
uint32_t Board_QuarlG_ISR(KDEVICE *pDev_X, uint64_t *pIntSrc_ULL);
void Board_QuarlG_GetIsrParams(KDEVICE *pDev_X, QUARLG_ISR_PARAMS *pParams_X, uint32_t *pResult_UL);
// The board's interrupt and status registers of a user interrupt, into the record.
void Board_QuarlG_GetHwInterrupts(KDEVICE *pDev_X, QUARLG_ISR_PARAMS *pParams_X);
// Runs between Board_QuarlG_GetIsrParams, which fills the record, and
// Board_QuarlG_ClearInterrupts, which writes it back.
void Board_QuarlG_CORE_ISR(KDEVICE *pDev_X, QUARLG_ISR_PARAMS *pParams_X, uint64_t *pIntSrc_ULL);
void Board_QuarlG_ClearInterrupts(KDEVICE *pDev_X, const QUARLG_ISR_PARAMS *pParams_X);
void Board_QuarlG_PrintUserInterrupts(KDEVICE *pDev_X, const QUARLG_ISR_PARAMS *pParams_X);
void Board_QuarlG_DPCforISR(KDEVICE *pDev_X, uint64_t IntSrc_ULL);
uint32_t Board_QuarlG_BufMngrRxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL);
uint32_t Board_QuarlG_BufMngrTxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL);
uint32_t Board_QuarlG_ULLPrepareRxInterruptHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL);
void Board_QuarlG_OnEodFull(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Channel_UL, uint32_t Queue_UL,
                            uint32_t Handle_UL);
void Board_QuarlG_BufMngrOnGrpProcessing(KDEVICE *pDev_X, uint32_t Group_UL, uint32_t RefCount_UL,
                                         uint32_t FromDmaDone_UL, const uint32_t *pGroup_UL);
// pSize_UL may be null; otherwise it needs room for KDRV_DATA_TYPES entries, since each one is
// written.
uint32_t Board_QuarlG_BufMngrRxIntHandlerBeginning(KDEVICE *pDev_X, uint64_t Content_ULL, KBUFQ *pQ_X,
                                                   uint32_t Channel_UL, uint32_t *pSize_UL,
                                                   SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);
// pWord_UL needs room for two words. An index above 3 leaves them unwritten on models that have
// audio status.
void Board_QuarlG_GetAudioSts(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t *pWord_UL);
uint32_t Board_QuarlG_GetAudioIF(KDEVICE *pDev_X, uint32_t Channel_UL, uint64_t *pIF_ULL);
// Status bits of SDI channel 0 or DV index 0 to 3, by board model.
uint32_t FPGA_SR_RX_BIT_RXi_SDI_FIRST_SUBFRAME(uint32_t Channel_UL, uint32_t Model_UL);
// These helpers take the model number in place of a device, and answer 0 for an index they have no
// bit for.
uint32_t FPGA_SR_RX_BIT_RXi_HDMI_FIRST_SUBFRAME(uint32_t DvIdx_UL, uint32_t Model_UL);
uint32_t FPGA_SR_RX_BIT_RXi_SDI_OVERRUN(uint32_t Channel_UL, uint32_t Model_UL);
uint32_t FPGA_SR_RX_BIT_RXi_HDMI_OVERRUN(uint32_t DvIdx_UL, uint32_t Model_UL);
uint32_t FPGA_SR_RX_BIT_RXi_SDI_STS_CHANGE(uint32_t Channel_UL, uint32_t Model_UL);
uint32_t FPGA_SR_RX_BIT_RXi_HDMI_STS_CHANGE(uint32_t DvIdx_UL, uint32_t Model_UL);
uint32_t FPGA_SR_RX_BIT_RXi_SDI_BUFFER_READY(uint32_t Channel_UL, uint32_t Model_UL);
uint32_t FPGA_SR_RX_BIT_RXi_HDMI_BUFFER_READY(uint32_t DvIdx_UL, uint32_t Model_UL);
uint32_t FPGA_SR_TX_BIT_TXi_SDI_UNDERRUN(uint32_t Channel_UL, uint32_t Model_UL);
uint32_t FPGA_SR_TX_BIT_TXi_HDMI_UNDERRUN(uint32_t DvIdx_UL, uint32_t Model_UL);
uint32_t FPGA_SR_TX_BIT_TXi_SDI_EMPTY(uint32_t Channel_UL, uint32_t Model_UL);
uint32_t FPGA_SR_TX_BIT_TXi_HDMI_EMPTY(uint32_t DvIdx_UL, uint32_t Model_UL);
uint32_t QuarlG_ModelMask(uint32_t Mask_UL, uint32_t Model_UL);
uint32_t Board_QuarlG_BufMngrTxIntHandlerBeginning(KDEVICE *pDev_X, uint32_t Max_UL, uint32_t *pIndex_UL);
// Advances the index in place and returns 1 when it wraps to 0.
uint32_t Board_QuarlG_BufMngrIntHandlerEnd(KDEVICE *pDev_X, uint32_t Count_UL, uint32_t *pIndex_UL);
uint32_t Board_QuarlG_ExtractCapturedData(KDEVICE *pDev_X, uint32_t FrameStatus_UL);
uint32_t Board_QuarlG_DecodeSdiBufferId(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t RxBufId_UL);
uint32_t Board_QuarlG_DecodeDvBufferId(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t RxBufId_UL);
void Board_QuarlG_ULL_RxBufIdDecoder(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t RxBufId_UL, uint32_t Unused_UL);
uint32_t Board_QuarlG_DecodeRxEodInterrupts(KDEVICE *pDev_X, uint32_t Word_UL, uint32_t *pFlags_UL);
uint32_t Board_QuarlG_GetSdiRXSRBitBufferReady(KDEVICE *pDev_X, uint32_t Channel_UL);
uint32_t Board_QuarlG_GetDvRXSRBitBufferReady(KDEVICE *pDev_X, uint32_t DvIdx_UL);
// Block RAM: the start address set (0 for a channel the board has no block
// RAM for), or the data register to read from after setting it.
uint32_t Board_QuarlG_SetSdiRamBlockStartAdress(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Address_UL);
uint32_t Board_QuarlG_SetDvRamBlockStartAdress(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t Address_UL);
// The pointer returned is the data register, with the address register already set. Read it before
// another call moves the address, or the word will belong to that other request.
volatile uint8_t *Board_QuarlG_GetSdiRamBlockData(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Address_UL);
volatile uint8_t *Board_QuarlG_GetDvRamBlockData(KDEVICE *pDev_X, uint32_t DvIdx_UL, uint32_t Address_UL);
uint32_t Board_QuarlG_SdiFrameIsCorrupted(KDEVICE *pDev_X, uint32_t Channel_UL);
uint32_t Board_QuarlG_DvFrameIsCorrupted(KDEVICE *pDev_X, uint32_t DvIdx_UL);
uint32_t Board_QuarlG_GetDvHardwareTimeStamp(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t *pHigh_UL,
                                             uint32_t *pLow_UL);
uint32_t Board_QuarlG_GetAudioSize(KDEVICE *pDev_X, uint32_t Channel_UL);
// The LTC words of the frame a channel received, from the block RAM, with the
// LTC status register.
void Board_QuarlG_Ltc_GetRamBlockData(KDEVICE *pDev_X, uint32_t Channel_UL);
uint32_t QuarlG_GetSdiRXChannelStatus(KDEVICE *pDev_X, uint32_t Channel_UL);
uint32_t QuarlG_GetDvRXChannelStatus(KDEVICE *pDev_X, uint32_t DvIdx_UL);
int Board_QuarlG_IsSdiRxSignalLocked(KDEVICE *pDev_X, uint32_t Status_UL);
int Board_QuarlG_IsDvRxSignalLocked(KDEVICE *pDev_X, uint32_t Status_UL);
uint32_t Board_QuarlG_IsDMACompleted(KDEVICE *pDev_X, uint32_t Engine_UL);
uint32_t Board_QuarlG_DMAMngrDMAWakeup(KDEVICE *pDev_X, void *pA_X, void *pP_X);
uint32_t Board_QuarlG_DMAMngrDMAStart(void *pP_X, void *pQ_X, void *pR_X, void *pA_X, void *pB_X);
void Board_QuarlG_SetDMADescAddress(KDEVICE *pDev_X, uint32_t FlagA_UL, uint32_t FlagB_UL, uint32_t A_UL, uint32_t B_UL,
                                    uint32_t Value_UL);
uint32_t Board_QuarlG_PcieReadBacker(KDEVICE *pDev_X);
uint32_t Board_QuarlG_TypeIndexFromDataType(KDEVICE *pDev_X, uint32_t DataType_UL);
uint32_t Board_QuarlG_ChannelOffsetFromDataType(KDEVICE *pDev_X, uint32_t ChannelWord_UL, uint32_t Type_UL);
void Board_QuarlG_StartTXChannel(KDEVICE *pDev_X, uint32_t Channel_UL);

uint32_t Board_QuarlG_IoCtl(KDEVICE *pDev_X, uint32_t Request_UL, void *pUser_X, uint32_t InSize_UL,
                            uint32_t OutSize_UL);
uint32_t Board_QuarlG_Open(KDEVICE *pDev_X, uint32_t RefCount_UL);
uint32_t Board_QuarlG_Close(KDEVICE *pDev_X, uint32_t RefCount_UL);
uint32_t Board_QuarlG_Sleep(KDEVICE *pDev_X, uint32_t A_UL);
uint32_t Board_QuarlG_Wakeup(KDEVICE *pDev_X);
uint32_t Board_QuarlG_HasBeenReplaced(KDEVICE *pDev_X);
void Board_QuarlG_AckWakeup(KDEVICE *pDev_X, uint32_t Pid_UL);
void Board_QuarlG_DeviceRemove(KDEVICE *pDev_X);
int Board_QuarlG_IsDevicePresent(KDEVICE *pDev_X);
uint32_t Board_QuarlG_SetDrvPowerState(KDEVICE *pDev_X, uint32_t State_UL);
uint32_t Board_QuarlG_CleanUp(void *pA_X, void *pB_X, void *pC_X, void *pD_X, void *pE_X, void *pF_X);

#ifdef __cplusplus
}
#endif
