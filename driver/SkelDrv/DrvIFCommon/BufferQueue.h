#pragma once
// One kernel buffer queue: the driver hands filled receive sets to the
// library through it, and takes filled transmit sets from it.
//
// State: closed (handle 0xFFFFFFFF) until Open succeeds; open until Close or
// destruction. The queue must be destroyed before its driver interface.
//
// Statuses: the driver's, passed through; 1 when a pop finds no set within
// its time-out or a wait on the device gives up; 3 for a bad argument.
//
// Thread class: thread-bound to its stream, which serialises its use.

#include "driver/SkelDrv/DrvIFCommon/DMABuffer.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>

class CStreamDrvIF;

class IBufferQueue {
public:
  virtual ~IBufferQueue() = default;
  virtual uint32_t Open(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X) = 0;
  virtual uint32_t Close() = 0;
  virtual uint32_t GetStatus(SkelDrvProtocol_NS::BUFFER_QUEUE_STATUS *pStatus_X) = 0;
  virtual uint32_t SetDisabled(int Disabled_i) = 0;
  virtual uint32_t SetUserData(uint32_t Index_UL, uint32_t Value_UL) = 0;
  virtual uint32_t BufferRxPush(uint32_t BufferHandle_UL, const SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) = 0;
  virtual uint32_t BufferRxPop(uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL,
                               SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X, uint32_t TimeoutMs_UL) = 0;
  virtual uint32_t BufferTxPush(uint32_t BufferHandle_UL, const SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) = 0;
  virtual uint32_t BufferTxPop(uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL, uint32_t TimeoutMs_UL) = 0;
  virtual uint32_t GetBufferQueueHandle() = 0;
  virtual uint32_t WaitEndOfDma() = 0;
};

class CBufferQueue : public IBufferQueue {
public:
  explicit CBufferQueue(CStreamDrvIF &DrvIF_X) : mDrvIF_X(DrvIF_X) {}
  ~CBufferQueue() override;
  CBufferQueue(const CBufferQueue &) = delete;
  CBufferQueue &operator=(const CBufferQueue &) = delete;

  // Creates the queue's event, adds the queue's interrupt sources to the
  // deferred-processing mask and opens the driver queue. 13 when already open.
  uint32_t Open(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X) override;
  uint32_t Close() override;
  uint32_t GetStatus(SkelDrvProtocol_NS::BUFFER_QUEUE_STATUS *pStatus_X) override;
  uint32_t SetDisabled(int Disabled_i) override;
  // 3 for an index above 948, without sending anything.
  uint32_t SetUserData(uint32_t Index_UL, uint32_t Value_UL) override;
  uint32_t BufferRxPush(uint32_t BufferHandle_UL, const SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) override;
  // A ready set is returned at once; otherwise one wait on the queue's
  // event (reset before the first pop, so a set signalled in between is not
  // lost) and one more pop.
  uint32_t BufferRxPop(uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                       uint32_t TimeoutMs_UL) override;
  uint32_t BufferTxPush(uint32_t BufferHandle_UL, const SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) override;
  uint32_t BufferTxPop(uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL, uint32_t TimeoutMs_UL) override;
  uint32_t GetBufferQueueHandle() override { return mHandle_UL; }
  // Polls the queue status every millisecond until the first set is on the
  // board: 0; the status request's failure; or 1 after
  // DRV_DEVICE_PROGRESS_WAIT_MS.
  uint32_t WaitEndOfDma() override;

private:
  // One pop of either direction: sends it, and on success stores the
  // outputs. Returns the request status; *pFound_B when a set came back.
  uint32_t PopOnce(bool Rx_B, uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL,
                   SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X, bool *pFound_B);
  uint32_t Pop(bool Rx_B, uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
               uint32_t TimeoutMs_UL);
  uint32_t Push(bool Rx_B, uint32_t BufferHandle_UL, const SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);

  CStreamDrvIF &mDrvIF_X;
  uint32_t mHandle_UL = SkelDrvProtocol_NS::BUFQ_NONE;
  DRVEVENT mEvent_X;
};
