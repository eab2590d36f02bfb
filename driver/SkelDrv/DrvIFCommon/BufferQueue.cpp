/*
 * Drives one kernel buffer queue through the stream's driver client. Open ties a driver event to
 * the queue, pushes hand buffer sets to the driver, and pops fetch finished sets, waiting on that
 * event when none is ready. The receive and transmit calls differ only in the request they send,
 * so both run through the shared Push, Pop and PopOnce. The queue handle and the event are the
 * state that links the calls; Close gives both back.
 */
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;

// Inside a destructor the virtual call binds to this class's Close, so an override in a derived
// class would not run here.
CBufferQueue::~CBufferQueue() { Close(); }

// Builds up in three steps: event, interrupt mask, driver queue. A failure in a later step closes
// the event again, and the queue handle stays BUFQ_NONE.
uint32_t CBufferQueue::Open(BUFFERQUEUE_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  // A second open would lose the first driver queue.
  if (mHandle_UL != BUFQ_NONE)
    return DRV_STS_BAD_STATE;
  // The event must exist before the queue, because the open request carries its handle.
  uint32_t Status_UL = mDrvIF_X.CreateDrvEvent(&mEvent_X, 0, 0, 0, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Impossible to create the buffer queue driver event (Sts=%08xh)", Status_UL);
    return Status_UL;
  }
  Status_UL = mDrvIF_X.SetDPCIntMask(pParam_X->IntMask_ULL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Impossible to set the DPC mask (Sts=%08xh)", Status_UL);
    mDrvIF_X.CloseDrvEvent(&mEvent_X, 0);
    return Status_UL;
  }
  // Closing the event takes the queue's sources out of the deferred mask.
  mEvent_X.IntMask_ULL = pParam_X->IntMask_ULL;

  BUFFER_QUEUE_OPEN_PARAM Open_X;
  // Members not set below, and any padding, reach the driver as zeros.
  std::memset(&Open_X, 0, sizeof(Open_X));
  Open_X.IntMask_ULL = pParam_X->IntMask_ULL;
  Open_X.EventHandle_ULL = mEvent_X.Handle_ULL;
  Open_X.Direction_UL = pParam_X->Direction_UL;
  Open_X.Word4_UW = pParam_X->Word4_UW;
  // Copies everything from RxChannel_UL to the end of the request in one block. This relies on
  // both structures having the same layout from that member on; a member added or moved in one
  // must be changed in the other too.
  std::memcpy(&Open_X.RxChannel_UL, &pParam_X->RxChannel_UL,
              sizeof(Open_X) - offsetof(BUFFER_QUEUE_OPEN_PARAM, RxChannel_UL));
  // The handle is received in a local, so a failed open cannot leave a value in mHandle_UL that
  // Close would take for an open queue.
  uint32_t Handle_UL = BUFQ_NONE;
  Status_UL = mDrvIF_X.BufferQueueOpen(&Open_X, &Handle_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Impossible to open the buffer queue (Sts=%08xh)", Status_UL);
    mDrvIF_X.CloseDrvEvent(&mEvent_X, 1);
    return Status_UL;
  }
  mHandle_UL = Handle_UL;
  return DRV_STS_SUCCESS;
}

// The two parts are checked separately, and the queue goes first because it was opened with the
// event's handle. The result is success even when the driver's close reports a failure.
uint32_t CBufferQueue::Close() {
  if (mHandle_UL != BUFQ_NONE) {
    mDrvIF_X.BufferQueueClose(mHandle_UL);
    mHandle_UL = BUFQ_NONE;
  }
  if (mEvent_X.Handle_ULL != 0)
    mDrvIF_X.CloseDrvEvent(&mEvent_X, 1);
  return DRV_STS_SUCCESS;
}

// Before Open and after Close the handle passed on is BUFQ_NONE.
uint32_t CBufferQueue::GetStatus(BUFFER_QUEUE_STATUS *pStatus_X) {
  return mDrvIF_X.BufferQueueGetStatus(mHandle_UL, pStatus_X);
}

uint32_t CBufferQueue::SetDisabled(int Disabled_i) {
  BUFFER_QUEUE_SET_DISABLE_PARAM Param_X = {mHandle_UL, static_cast<uint32_t>(Disabled_i)};
  return mDrvIF_X.BufferQueueSetDisable(&Param_X);
}

uint32_t CBufferQueue::SetUserData(uint32_t Index_UL, uint32_t Value_UL) {
  if (Index_UL >= BUFQ_USER_PARAM_COUNT)
    return DRV_STS_BAD_ARG;
  BUFFER_QUEUE_SET_USER_DATA_PARAM Param_X = {mHandle_UL, Index_UL, Value_UL};
  return mDrvIF_X.BufferQueueSetUserData(&Param_X);
}

// Common path of both directions. The buffer information is copied into the request, so the
// caller's record is only read.
uint32_t CBufferQueue::Push(bool Rx_B, uint32_t BufferHandle_UL, const _BUFFER_INFO *pInfo_X) {
  if (pInfo_X == nullptr)
    return DRV_STS_BAD_ARG;
  BUFFER_QUEUE_PUSH_PARAM Param_X;
  Param_X.QueueHandle_UL = mHandle_UL;
  Param_X.BufferHandle_UL = BufferHandle_UL;
  Param_X.Info_X = *pInfo_X;
  return Rx_B ? mDrvIF_X.BufferQueueRxPush(&Param_X) : mDrvIF_X.BufferQueueTxPush(&Param_X);
}

uint32_t CBufferQueue::BufferRxPush(uint32_t BufferHandle_UL, const _BUFFER_INFO *pInfo_X) {
  return Push(true, BufferHandle_UL, pInfo_X);
}

uint32_t CBufferQueue::BufferTxPush(uint32_t BufferHandle_UL, const _BUFFER_INFO *pInfo_X) {
  return Push(false, BufferHandle_UL, pInfo_X);
}

// An empty queue is no error: the driver answers success with index BUFQ_NONE, and this returns
// success with *pFound_B false and the other outputs untouched. In the transmit direction pInfo_X
// is not used and may be null.
uint32_t CBufferQueue::PopOnce(bool Rx_B, uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL, _BUFFER_INFO *pInfo_X,
                               bool *pFound_B) {
  *pFound_B = false;
  uint32_t Status_UL, Index_UL, BufferHandle_UL;
  if (Rx_B) {
    BUFFER_QUEUE_RX_POP_PARAM Param_X;
    Status_UL = mDrvIF_X.BufferQueueRxPop(mHandle_UL, &Param_X);
    Index_UL = Param_X.Index_UL;
    BufferHandle_UL = Param_X.BufferHandle_UL;
    if (Status_UL == DRV_STS_SUCCESS && Index_UL != BUFQ_NONE)
      *pInfo_X = Param_X.Info_X;
  } else {
    BUFFER_QUEUE_TX_POP_PARAM Param_X;
    Status_UL = mDrvIF_X.BufferQueueTxPop(mHandle_UL, &Param_X);
    Index_UL = Param_X.Index_UL;
    BufferHandle_UL = Param_X.BufferHandle_UL;
  }
  if (Status_UL != DRV_STS_SUCCESS || Index_UL == BUFQ_NONE)
    return Status_UL;
  *pBufferHandle_UL = BufferHandle_UL;
  *pIndex_UL = Index_UL;
  *pFound_B = true;
  return DRV_STS_SUCCESS;
}

// Makes at most three pops with two waits between them. Each wait gets the full time-out, so a
// call with 100 ms can take about 200 ms before it gives up.
uint32_t CBufferQueue::Pop(bool Rx_B, uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL, _BUFFER_INFO *pInfo_X,
                           uint32_t TimeoutMs_UL) {
  if (pBufferHandle_UL == nullptr || pIndex_UL == nullptr || (Rx_B && pInfo_X == nullptr))
    return DRV_STS_BAD_ARG;
  *pIndex_UL = BUFQ_NONE;
  // A set that is ready is taken at once: one request. A pop that finds
  // none also resets the queue's event in the driver, under the driver's
  // lock, so that the wait which follows ends with the next set done (or
  // at once when one was done in between): pop, wait, pop.
  bool Found_B = false;
  uint32_t Status_UL = PopOnce(Rx_B, pBufferHandle_UL, pIndex_UL, pInfo_X, &Found_B);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // A set can come back with a valid index but no buffer handle. That counts as a time-out,
  // although the index has already been stored.
  if (Found_B)
    return *pBufferHandle_UL == BUFQ_NONE ? DRV_STS_TIMEOUT : DRV_STS_SUCCESS;
  if (mDrvIF_X.WaitOnDrvEvent(&mEvent_X, TimeoutMs_UL) != DRV_STS_SUCCESS)
    return DRV_STS_TIMEOUT;
  // The wait only tells that the event was signalled; the set itself has to be fetched by another
  // pop.
  Status_UL = PopOnce(Rx_B, pBufferHandle_UL, pIndex_UL, pInfo_X, &Found_B);
  if (Status_UL == DRV_STS_SUCCESS && !Found_B) {
    // Woken by a signal older than the first pop (a driver that leaves the
    // event set): reset it, look again, and wait once more.
    mDrvIF_X.ResetDrvEvent(&mEvent_X);
    // This pop comes after the reset and before the wait, so a set finished before the reset wiped
    // its signal is still found.
    Status_UL = PopOnce(Rx_B, pBufferHandle_UL, pIndex_UL, pInfo_X, &Found_B);
    if (Status_UL == DRV_STS_SUCCESS && !Found_B) {
      if (mDrvIF_X.WaitOnDrvEvent(&mEvent_X, TimeoutMs_UL) != DRV_STS_SUCCESS)
        return DRV_STS_TIMEOUT;
      Status_UL = PopOnce(Rx_B, pBufferHandle_UL, pIndex_UL, pInfo_X, &Found_B);
    }
  }
  if (Status_UL == DRV_STS_SUCCESS && Found_B && *pBufferHandle_UL != BUFQ_NONE)
    return DRV_STS_SUCCESS;
  return DRV_STS_TIMEOUT;
}

uint32_t CBufferQueue::BufferRxPop(uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL, _BUFFER_INFO *pInfo_X,
                                   uint32_t TimeoutMs_UL) {
  return Pop(true, pBufferHandle_UL, pIndex_UL, pInfo_X, TimeoutMs_UL);
}

uint32_t CBufferQueue::BufferTxPop(uint32_t *pBufferHandle_UL, uint32_t *pIndex_UL, uint32_t TimeoutMs_UL) {
  // The null information pointer is accepted because Pop asks for one only when receiving.
  return Pop(false, pBufferHandle_UL, pIndex_UL, nullptr, TimeoutMs_UL);
}

uint32_t CBufferQueue::WaitEndOfDma() {
  ZEP_OPERATION;
  uint64_t Start_ULL = GetMilliCount();
  for (;;) {
    // Sleeping before the first request means that even a queue already preloaded costs about one
    // millisecond.
    MilliSleep(1);
    BUFFER_QUEUE_STATUS Status_X;
    uint32_t Status_UL = GetStatus(&Status_X);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Waiting on first buffer preload fails (%08xh)", Status_UL);
      return Status_UL;
    }
    // Tested before the clock, so a preload seen in the last poll still counts as success even
    // when the time is up.
    if (Status_X.Preloaded_UL != 0)
      return DRV_STS_SUCCESS;
    if (GetMilliCount() - Start_ULL >= DRV_DEVICE_PROGRESS_WAIT_MS) {
      ZEP_ERROR("Waiting on first buffer preload times out after %u ms", DRV_DEVICE_PROGRESS_WAIT_MS);
      return DRV_STS_TIMEOUT;
    }
  }
}
