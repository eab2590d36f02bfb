#pragma once
// One kernel buffer queue with the slots that belong to it: the slot list
// (every slot made for the queue, in creation order, one array of pointers:
// an unlock finds its slot there without a walk from node to node) and the FIFO of the
// slots now inside the driver queue, in push order. The driver completes sets
// in push order, so a pop returns the FIFO's front. The TX side of an
// RX-modify-TX stream has the RX queue as partner and uses the partner's
// FIFO and push count.
//
// Results are driver statuses; the stream converts them.
// Thread class: used under its stream's mutex only.

#include "core/Slot/DmaSlot.h"
#include "core/Slot/SlotFifo.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <memory>
#include <vector>

class CDmaSlotQueue {
public:
  CDmaSlotQueue(IStreamDrvIF &DrvIF_X, CDmaSlotQueue *pPartner);
  ~CDmaSlotQueue();
  CDmaSlotQueue(const CDmaSlotQueue &) = delete;
  CDmaSlotQueue &operator=(const CDmaSlotQueue &) = delete;

  uint32_t CreateBufQ(const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM &Param_X);
  void DestroyBufQ();
  uint32_t SetEnabled(int Enable_i);
  IBufferQueue *GetBufQ() const { return mpBufQ.get(); }
  const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM &GetBufQParam() const { return mParam_X; }
  // A kind may change a buffer size of an open queue (a TX audio byte count).
  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM &GetBufQParam() { return mParam_X; }
  uint32_t GetBufferQueueHandle() const;
  uint32_t GetBufQStatus(SkelDrvProtocol_NS::BUFFER_QUEUE_STATUS *pStatus_X);

  void AddSlot(std::unique_ptr<CDmaSlot> pSlot);
  CDmaSlot *GetSlotByIndex(uint32_t Position_UL) const;
  CDmaSlot *GetSlot(uint32_t SlotIndex_UL) const;
  bool OwnsSlot(const CDmaSlot *pSlot) const;
  // The slot of the list behind a slot handle's object, or null: no
  // run-time cast, a slot that is not the queue's is simply not found.
  CDmaSlot *FindSlot(const CSlot *pSlot) const;
  uint32_t GetPushedSlotCount() const { return static_cast<uint32_t>(Fifo().size()); }
  uint32_t GetTotalPushedSlotCount() const { return mpPartner ? mpPartner->mTotalPushed_UL : mTotalPushed_UL; }
  // One more push (the partner's count for a linked queue).
  void IncrementTotalPushedSlotCount() { ++(mpPartner ? mpPartner->mTotalPushed_UL : mTotalPushed_UL); }

  uint32_t UnlockSlot(CDmaSlot *pSlot);
  // The pop of a receive queue gives the driver's record of the set in
  // Record_X, not in the slot: the caller moves it there together with the
  // rest of what a lock changes (a wait for a set holds none of the slot's
  // locks). A transmit queue's pop leaves Record_X as it is.
  uint32_t LockSlot(CDmaSlot **ppSlot, uint32_t TimeoutMs_UL, SkelDrvProtocol_NS::_BUFFER_INFO &Record_X);
  bool IsRxQueue() const { return mParam_X.Direction_UL == SkelDrvProtocol_NS::BUFQ_DIRECTION_RX; }
  void DestroyBrdSlot(CDmaSlot *pSlot);
  void DestroySlots();
  // Hands every slot of the list to the caller and empties both lists.
  std::vector<std::unique_ptr<CDmaSlot>> TakeSlots();

private:
  uint32_t PushSlot(CDmaSlot *pSlot);
  uint32_t PopSlot(CDmaSlot **ppSlot, uint32_t TimeoutMs_UL, SkelDrvProtocol_NS::_BUFFER_INFO &Record_X);
  CSlotFifo<CDmaSlot> &Fifo() { return mpPartner ? mpPartner->mPushed : mPushed; }
  const CSlotFifo<CDmaSlot> &Fifo() const { return mpPartner ? mpPartner->mPushed : mPushed; }

  SkelDrvProtocol_NS::BUFFERQUEUE_PARAM mParam_X{};
  IStreamDrvIF &mDrvIF_X;
  CDmaSlotQueue *mpPartner;
  std::vector<std::unique_ptr<CDmaSlot>> mSlots;
  CSlotFifo<CDmaSlot> mPushed;
  uint32_t mTotalPushed_UL = 0;
  std::unique_ptr<IBufferQueue> mpBufQ;
};
