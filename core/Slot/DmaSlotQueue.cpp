/*
 * Moves slots into and out of one driver buffer queue and keeps the library's own books in step
 * with it. CreateBufQ must succeed before slots can travel; UnlockSlot then pushes a slot and
 * LockSlot pops the oldest one. The slot list owns the slots, while the FIFO holds plain pointers
 * to those inside the driver, so a slot must leave the FIFO when it is destroyed.
 */
#include "core/Slot/DmaSlotQueue.h"

#include "Repository/Dbg/ErrorStack.h"

#include <algorithm>

using namespace SkelDrvProtocol_NS;

CDmaSlotQueue::CDmaSlotQueue(IStreamDrvIF &DrvIF_X, CDmaSlotQueue *pPartner) : mDrvIF_X(DrvIF_X), mpPartner(pPartner) {}

// The driver queue is closed here, before the slot list goes and its slots release their buffers.
CDmaSlotQueue::~CDmaSlotQueue() { DestroyBufQ(); }

uint32_t CDmaSlotQueue::CreateBufQ(const BUFFERQUEUE_PARAM &Param_X) {
  ZEP_OPERATION;
  // Kept as a member because each push and pop reads the direction from it.
  mParam_X = Param_X;
  mpBufQ = mDrvIF_X.CreateBufferQueue();
  uint32_t Status_UL = mpBufQ ? mpBufQ->Open(&mParam_X) : static_cast<uint32_t>(DRV_STS_FAILED);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("Cannot create buffer queue");
  return Status_UL;
}

void CDmaSlotQueue::DestroyBufQ() { mpBufQ.reset(); }

uint32_t CDmaSlotQueue::SetEnabled(int Enable_i) {
  return mpBufQ ? mpBufQ->SetDisabled(Enable_i ? 0 : 1) : static_cast<uint32_t>(DRV_STS_BAD_STATE);
}

uint32_t CDmaSlotQueue::GetBufferQueueHandle() const { return mpBufQ ? mpBufQ->GetBufferQueueHandle() : BUFQ_NONE; }

uint32_t CDmaSlotQueue::GetBufQStatus(BUFFER_QUEUE_STATUS *pStatus_X) {
  return mpBufQ ? mpBufQ->GetStatus(pStatus_X) : static_cast<uint32_t>(DRV_STS_BAD_STATE);
}

void CDmaSlotQueue::AddSlot(std::unique_ptr<CDmaSlot> pSlot) { mSlots.push_back(std::move(pSlot)); }

CDmaSlot *CDmaSlotQueue::GetSlotByIndex(uint32_t Position_UL) const {
  return Position_UL < mSlots.size() ? mSlots[Position_UL].get() : nullptr;
}

// Searches by the slot's own index, which stops matching its list position once DestroyBrdSlot
// removes an earlier slot.
CDmaSlot *CDmaSlotQueue::GetSlot(uint32_t SlotIndex_UL) const {
  for (auto &pSlot : mSlots)
    if (pSlot->GetBufId() == SlotIndex_UL)
      return pSlot.get();
  return nullptr;
}

bool CDmaSlotQueue::OwnsSlot(const CDmaSlot *pSlot) const {
  return std::any_of(mSlots.begin(), mSlots.end(), [pSlot](const auto &p) { return p.get() == pSlot; });
}

// Compares addresses only and never reads through pSlot, so a pointer to a slot already deleted is
// simply not found.
CDmaSlot *CDmaSlotQueue::FindSlot(const CSlot *pSlot) const {
  for (const auto &p : mSlots)
    if (static_cast<const CSlot *>(p.get()) == pSlot)
      return p.get();
  return nullptr;
}

uint32_t CDmaSlotQueue::UnlockSlot(CDmaSlot *pSlot) { return pSlot ? PushSlot(pSlot) : DRV_STS_BAD_ARG; }

uint32_t CDmaSlotQueue::LockSlot(CDmaSlot **ppSlot, uint32_t TimeoutMs_UL, _BUFFER_INFO &Record_X) {
  return ppSlot ? PopSlot(ppSlot, TimeoutMs_UL, Record_X) : DRV_STS_BAD_ARG;
}

uint32_t CDmaSlotQueue::PushSlot(CDmaSlot *pSlot) {
  ZEP_OPERATION;
  if (!mpBufQ)
    return DRV_STS_BAD_STATE;
  // Stays the answer when the direction is neither RX nor TX: the driver is not called.
  uint32_t Status_UL = DRV_STS_BAD_ARG;
  if (mParam_X.Direction_UL == BUFQ_DIRECTION_RX)
    Status_UL = mpBufQ->BufferRxPush(pSlot->GetMasterDmaId(), &pSlot->GetBufferInfo());
  else if (mParam_X.Direction_UL == BUFQ_DIRECTION_TX)
    Status_UL = mpBufQ->BufferTxPush(pSlot->GetMasterDmaId(), &pSlot->GetBufferInfo());
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("BufferPush failed (%08xh)", Status_UL);
    return Status_UL;
  }
  // Booked only after the driver accepted the set; a refused push leaves FIFO, count and flag
  // unchanged.
  Fifo().push_back(pSlot);
  IncrementTotalPushedSlotCount();
  pSlot->SetPushedFlag(true);
  return DRV_STS_SUCCESS;
}

uint32_t CDmaSlotQueue::PopSlot(CDmaSlot **ppSlot, uint32_t TimeoutMs_UL, _BUFFER_INFO &Record_X) {
  ZEP_OPERATION;
  CSlotFifo<CDmaSlot> &Pushed = Fifo();
  if (Pushed.empty() || !mpBufQ)
    return DRV_STS_BAD_STATE;
  // Only looked at here: after a time-out the slot is still at the front, and the next pop tries
  // for it again.
  CDmaSlot *pCandidate = Pushed.front();
  uint32_t Handle_UL = BUFQ_NONE, Spare_UL = 0;
  uint32_t Status_UL = DRV_STS_BAD_ARG;
  if (mParam_X.Direction_UL == BUFQ_DIRECTION_RX)
    Status_UL = mpBufQ->BufferRxPop(&Handle_UL, &Spare_UL, &Record_X, TimeoutMs_UL);
  else if (mParam_X.Direction_UL == BUFQ_DIRECTION_TX)
    Status_UL = mpBufQ->BufferTxPop(&Handle_UL, &Spare_UL, TimeoutMs_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    // A time-out too: the lock that answers 22 says why.
    ZEP_ERROR("mpBufQ_O->BufferPop failed [%u]", Status_UL);
    return Status_UL;
  }
  // After pushes of slots 4 and 7, the first successful pop gives 4 and the second 7; the driver's
  // handle is stored in the slot but does not choose it.
  Pushed.pop_front();
  pCandidate->SetPushedFlag(false);
  pCandidate->SetBufferHandle(Handle_UL);
  *ppSlot = pCandidate;
  return DRV_STS_SUCCESS;
}

void CDmaSlotQueue::DestroyBrdSlot(CDmaSlot *pSlot) {
  CSlotFifo<CDmaSlot> &Pushed = Fifo();
  // Must come before the erase, which deletes the slot: the FIFO would otherwise keep a dangling
  // pointer.
  Pushed.remove(pSlot);
  mSlots.erase(std::remove_if(mSlots.begin(), mSlots.end(), [pSlot](const auto &p) { return p.get() == pSlot; }),
               mSlots.end());
}

void CDmaSlotQueue::DestroySlots() {
  mSlots.clear();
  // For a queue with a partner this empties the partner's FIFO, though the partner's slot list
  // stays. The total push count is not reset.
  Fifo().clear();
}

std::vector<std::unique_ptr<CDmaSlot>> CDmaSlotQueue::TakeSlots() {
  std::vector<std::unique_ptr<CDmaSlot>> Slots;
  Slots.swap(mSlots);
  Fifo().clear();
  return Slots;
}
