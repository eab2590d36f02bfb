#pragma once
// The ASI board contract: what an ASI-capable platform implements beside
// CBoard so that the ASI extension, streams and slots reach its hardware.
// Channel indexes are physical (RX or TX index of a stream type); isRx is 1
// for a receive channel; results are error codes; bit rates are in
// millionths of a bit per second, except ASI_BitrateMax, in bit/s.
//
// Thread class: the extension calls the setting operations with the board
// lock held; reads (status, detection, STC, slot buffers) run without it.

#include "ZephrinHD.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>

class CAsiSlot;
class IBufferQueue;

struct ASI_RX_START_PARAM {
  uint32_t PktType_E;
  uint32_t BufferSize_UL;
  uint64_t Bitrate_ULL;
  uint32_t AllowedBitrateDev_UL;
  uint32_t RxTimestamp_B;
  const int32_t *pPIDFilters_i; // in the board shared block
  int32_t NbOfPIDFilters_i;      // 0: no filtering
  uint32_t Polarity_E;
};

struct ASI_TX_START_PARAM {
  uint32_t PktType_E;
  uint32_t BufferSize_UL;
  uint64_t Bitrate_ULL;
  uint32_t AllowedBitrateDev_UL;
  uint32_t BkpBitrate_B;
  uint32_t SynchronousSlaving_B;
  uint32_t ByteMode_B;
  uint32_t Polarity_E;
  uint32_t LocalOscillatorSrc_B;
};

// The words of a receiver's status.
struct ASI_RX_STATUS {
  uint32_t Error1_B;   // adds channel-status bit 0x8
  uint32_t Flag4_B;    // adds channel-status bit 0x4
  uint32_t NoSignal_B; // channel-status bit 0x2 alone; nothing can be detected
  uint32_t Error2_B;   // adds bit 0x8
  uint32_t PktType_E;  // detected _ZEP_ASI_TSPACKETTYPE
  uint32_t ByteMode_B; // detected byte mode
  uint32_t Polarity_E; // detected _ZEP_ASI_POLARITY
};

struct ASI_TX_STATUS {
  uint32_t Error_B; // adds bit 0x8
  uint32_t Flag4_B; // adds bit 0x4
};

class IAsiBrd {
public:
  virtual ~IAsiBrd() = default;

  virtual uint32_t ASI_FillBufQParam(uint32_t StreamType_UL, uint32_t BufferSize_UL, int Preload_i,
                                     SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pMain_X,
                                     SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pLinked_X) = 0;
  virtual uint32_t ASI_RxGetStatus(int Channel_i, ASI_RX_STATUS *pStatus_X) = 0;
  virtual uint32_t ASI_TxGetStatus(int Channel_i, ASI_TX_STATUS *pStatus_X) = 0;
  virtual uint32_t ASI_GetSTC(ZEP_ASI_TIMESTAMP *pTimeStamp_X) = 0;
  virtual uint32_t ASI_GetBitrate(int IsRx_i, int Channel_i, uint64_t *pBitrate_ULL) = 0;
  virtual uint32_t ASI_TxSetBitrate(int Channel_i, uint64_t Bitrate_ULL) = 0;
  virtual uint32_t ASI_SetBitrateIntPeriod(int IsRx_i, int Channel_i, uint32_t Period_E) = 0;
  virtual uint32_t ASI_TxSetBitrateSrc(int Channel_i, uint32_t Source_E) = 0;
  virtual uint32_t ASI_RxStart(int Channel_i, ASI_RX_START_PARAM *pParam_X) = 0;
  virtual uint32_t ASI_RxStop(int Channel_i) = 0;
  virtual uint32_t ASI_TxStart(int Channel_i, ASI_TX_START_PARAM *pParam_X) = 0;
  virtual uint32_t ASI_TxStop(int Channel_i) = 0;
  virtual uint32_t ASI_GetSlotStatus(CAsiSlot *pSlot, ZEP_ASI_SLOTSTATUS *pStatus_X) = 0;
  virtual uint32_t ASI_GetSlotBuffer(CAsiSlot *pSlot, uint32_t BufferType_E, uint8_t **ppBuffer,
                                     uint32_t *pSize_UL) = 0;
  virtual uint32_t ASI_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Enable_UL) = 0;
  virtual bool ASI_BufferSizeIsValid(uint32_t Size_UL) = 0;
  virtual uint32_t ASI_SetClkSrc(uint32_t Source_E) = 0;
  virtual uint32_t ASI_DetectClkSts(int *pLocked_i) = 0;
  virtual uint32_t ASI_SupportsExtClkSrc() = 0;
  virtual uint32_t ASI_BitrateMax() = 0;
  virtual uint32_t ASI_SupportsByteVsPacketModeSel() = 0;
  virtual uint32_t ASI_SupportsPolarityConfiguration() = 0;
  virtual uint32_t ASI_BitrateWhenTransmissionDisable() = 0;
  virtual uint32_t ASI_SupportHighPrecisionBitrate(int IsRx_i) = 0;
  virtual uint32_t ASI_SupportOnlineSetTxBitrate() = 0;
  virtual uint32_t SetGpioMux(uint8_t Gpio_UB, uint32_t Mux_E) = 0;
  virtual uint32_t GetGpioMux(uint8_t Gpio_UB, uint32_t *pMux_E) = 0;
  virtual uint32_t SetGpio(uint8_t Gpio_UB, uint32_t Value_UL) = 0;
  virtual uint32_t GetGpio(uint8_t Gpio_UB, uint32_t *pValue_UL) = 0;
  virtual uint32_t SetActiveLoopBack(uint8_t Index_UB, int Enable_i) = 0;
  virtual uint32_t GetActiveLoopBack(uint8_t Index_UB, int *pEnable_i) = 0;
  virtual uint32_t SetExtClk1(int Enable_i) = 0;
  virtual uint32_t GetExtClk1(int *pEnable_i) = 0;
  virtual uint32_t ASI_EngagePreload(int Channel_i) = 0;
  virtual uint32_t ASI_GetInitialClockSourceValue() = 0;
};
