#pragma once
// The stream services of the kernel driver on top of the driver client:
// kernel buffer queues, DMA requests and the RX/TX DMA queues, the stream
// features word and the numbering of the per-channel driver properties.
// Base of every platform driver interface.
//
// State: fixed at construction. When the board opened, the RX and then the TX
// DMA queue are set up; if either fails, every DMA request answers 10 for the
// life of the object.
//
// Statuses: the requests pass the driver's status through (see CSkelDrvIF);
// 2 for a null request or buffer, 10 after a failed DMA queue set-up, 1 when
// a DMA completion wait times out.
//
// Thread class: thread-safe as the driver client is; a buffer queue is used
// by one stream at a time.

#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/DriverDescription.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include <cstdint>
#include <memory>

struct BoardDescription;

class IStreamDrvIF {
public:
  virtual ~IStreamDrvIF() = default;
  virtual std::unique_ptr<IBufferQueue> CreateBufferQueue() = 0;
  virtual uint32_t BufferQueueOpen(const SkelDrvProtocol_NS::BUFFER_QUEUE_OPEN_PARAM *pParam_X,
                                   uint32_t *pHandle_UL) = 0;
  virtual uint32_t BufferQueueClose(uint32_t Handle_UL) = 0;
  virtual uint32_t BufferQueueSetUserData(const SkelDrvProtocol_NS::BUFFER_QUEUE_SET_USER_DATA_PARAM *pParam_X) = 0;
  virtual uint32_t BufferQueueSetDisable(const SkelDrvProtocol_NS::BUFFER_QUEUE_SET_DISABLE_PARAM *pParam_X) = 0;
  virtual uint32_t BufferQueueGetStatus(uint32_t Handle_UL, SkelDrvProtocol_NS::BUFFER_QUEUE_STATUS *pStatus_X) = 0;
  virtual uint32_t BufferQueueRxPush(const SkelDrvProtocol_NS::BUFFER_QUEUE_RX_PUSH_PARAM *pParam_X) = 0;
  virtual uint32_t BufferQueueRxPop(uint32_t Handle_UL, SkelDrvProtocol_NS::BUFFER_QUEUE_RX_POP_PARAM *pParam_X) = 0;
  virtual uint32_t BufferQueueTxPush(const SkelDrvProtocol_NS::BUFFER_QUEUE_TX_PUSH_PARAM *pParam_X) = 0;
  virtual uint32_t BufferQueueTxPop(uint32_t Handle_UL, SkelDrvProtocol_NS::BUFFER_QUEUE_TX_POP_PARAM *pParam_X) = 0;
  virtual uint32_t AddDMARequest(SkelDrvProtocol_NS::DMA_REQUEST_USER *pRequest_X, uint32_t Selector_UL) = 0;
  virtual uint32_t AddDMARequest(IDMABuffer *pBuffer_X, uint32_t BoardAddress_UL, uint32_t Bytes_UL,
                                 uint32_t Direction_UL, DRVEVENT *pEvent_X, uint32_t WaitMs_UL,
                                 uint32_t ByteArgument_UL, uint32_t Selector_UL, ADVLP_PARAM *pAdvlp_X,
                                 uint32_t Argument_UL) = 0;
  virtual uint32_t DMAQueueSetup(uint32_t Direction_UL, uint32_t Word8_UL, uint32_t Parameter_UL,
                                 uint32_t Word16_UL) = 0;
  virtual uint32_t StreamFeatures_Check(uint32_t Mask_UL) = 0;
  virtual uint32_t StreamFeatures_Get() = 0;
};

class CStreamDrvIF : public CSkelDrvIF, public IStreamDrvIF {
public:
  // Opens board BoardIndex_UL (its index within the driver family) of the
  // described driver and sets up both DMA queues with the platform's
  // parameter.
  CStreamDrvIF(uint32_t BoardIndex_UL, const CDriverDescription &Driver_X, uint32_t DmaQueueParameter_UL);
  // The board the factory found: its index within its family.
  CStreamDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X, uint32_t DmaQueueParameter_UL);

  std::unique_ptr<IBufferQueue> CreateBufferQueue() override;
  uint32_t BufferQueueOpen(const SkelDrvProtocol_NS::BUFFER_QUEUE_OPEN_PARAM *pParam_X,
                           uint32_t *pHandle_UL) override;
  uint32_t BufferQueueClose(uint32_t Handle_UL) override;
  uint32_t BufferQueueSetUserData(const SkelDrvProtocol_NS::BUFFER_QUEUE_SET_USER_DATA_PARAM *pParam_X) override;
  uint32_t BufferQueueSetDisable(const SkelDrvProtocol_NS::BUFFER_QUEUE_SET_DISABLE_PARAM *pParam_X) override;
  uint32_t BufferQueueGetStatus(uint32_t Handle_UL, SkelDrvProtocol_NS::BUFFER_QUEUE_STATUS *pStatus_X) override;
  uint32_t BufferQueueRxPush(const SkelDrvProtocol_NS::BUFFER_QUEUE_RX_PUSH_PARAM *pParam_X) override;
  uint32_t BufferQueueRxPop(uint32_t Handle_UL, SkelDrvProtocol_NS::BUFFER_QUEUE_RX_POP_PARAM *pParam_X) override;
  uint32_t BufferQueueTxPush(const SkelDrvProtocol_NS::BUFFER_QUEUE_TX_PUSH_PARAM *pParam_X) override;
  uint32_t BufferQueueTxPop(uint32_t Handle_UL, SkelDrvProtocol_NS::BUFFER_QUEUE_TX_POP_PARAM *pParam_X) override;
  uint32_t AddDMARequest(SkelDrvProtocol_NS::DMA_REQUEST_USER *pRequest_X, uint32_t Selector_UL) override;
  // A plain transfer; with an event and a non-zero WaitMs_UL, waits for its
  // completion (0xFFFFFFFF: up to DRV_DEVICE_PROGRESS_WAIT_MS).
  uint32_t AddDMARequest(IDMABuffer *pBuffer_X, uint32_t BoardAddress_UL, uint32_t Bytes_UL,
                         uint32_t Direction_UL, DRVEVENT *pEvent_X, uint32_t WaitMs_UL,
                         uint32_t ByteArgument_UL, uint32_t Selector_UL, ADVLP_PARAM *pAdvlp_X,
                         uint32_t Argument_UL) override;
  uint32_t DMAQueueSetup(uint32_t Direction_UL, uint32_t Word8_UL, uint32_t Parameter_UL,
                         uint32_t Word16_UL) override;
  uint32_t StreamFeatures_Check(uint32_t Mask_UL) override;
  uint32_t StreamFeatures_Get() override;

  // A chunk-mode transfer, waited for as AddDMARequest.
  uint32_t AddDMAChunkModeRequest(IDMABuffer *pBuffer_X, uint32_t DescriptorAddress_UL, uint32_t Address_UL,
                                  uint32_t, uint32_t Direction_UL, DRVEVENT *pEvent_X, uint32_t WaitMs_UL,
                                  uint32_t ByteArgument_UL, uint32_t Selector_UL);
  uint32_t AbortDMA();
  uint32_t DMAQueueFailed() const { return mDmaQueueFailed_UL; }

  // ---- Per-channel driver property numbers (0xFFFFFFFF outside channels 0 to 11)
  // Rx_i non-zero selects the receive property.
  static uint32_t GetChnStsPropertyIdx(int Rx_i, uint32_t Channel_UL);
  static uint32_t GetChnStatePropertyIdx(int Rx_i, uint32_t Channel_UL);
  static uint32_t GetChnUnderrunCntPropertyIdx(int Rx_i, uint32_t Channel_UL);
  static uint32_t GetChnDiscardedCntPropertyIdx(uint32_t Channel_UL);
  static uint32_t GetChnOnBrdFilledBufferPropertyIdx(uint32_t Channel_UL);
  static uint32_t GetTXIntPendingPropertyIdx(uint32_t Channel_UL);
  static uint32_t GetChnModePropertyIdx(uint32_t Channel_UL);
  static uint32_t GetChnDmaAbortedCntPropertyIdx(int Rx_i, uint32_t Channel_UL);

private:
  template <typename RecordType> uint32_t SendRecord(uint32_t Code_UL, const RecordType *pParam_X);
  uint32_t SendDMARequest(SkelDrvProtocol_NS::DMA_REQUEST_USER *pRequest_X, DRVEVENT *pEvent_X,
                          uint32_t WaitMs_UL, uint32_t Selector_UL);

  uint32_t mDmaQueueFailed_UL = 0;
  uint32_t mStreamFeatures_UL = 0;
};
