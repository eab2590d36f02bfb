// Application-buffer mode of the board stream: the application's memory
// backs every slot, and the application queues and waits for slots itself.

#include "core/Stream/BrdStream.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"

#include <algorithm>

using namespace SkelDrvProtocol_NS;

namespace {
enum : uint32_t { RDMA_SIZE_STEP = 65536, NO_CHANNEL = 0xFFFFFFFF };

// Its line names the operation that was asked (its caller).
uint32_t NotEnabled(const char *pCaller_c = __builtin_FUNCTION()) {
  ZEP_REPORT_AS(pCaller_c);
  ZEP_ERROR("ApplicationBuffers is not enabled");
  return ZEPERR_BADCONFIG;
}
} // namespace

uint32_t CBrdStream::InitApplicationBuffers() {
  ZEP_OPERATION;
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (GetStreamState() != STREAM_STATE_OPENED || mpMainQ) {
    ZEP_ERROR("Stream is already initialized or started");
    return ZEPERR_STREAMUSED;
  }
  mAppBufEnabled_B = true;
  mTotalLockedSlotCnt_UL = 0;
  uint32_t Error_UL = InitStream();
  // A refused set-up leaves the stream as it was: no queue, so not in the
  // mode either (nothing would stop it, the record being back in state 0).
  if (Error_UL != ZEPERR_NOERROR)
    mAppBufEnabled_B = false;
  // Queued slots go out in sub-frame order from the first sub-frame.
  mNxtQueuedSlotSubframeIndex_UL = 0;
  return Error_UL;
}

uint32_t CBrdStream::GetApplicationBuffersSize(uint32_t BufferType_UL, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  // The set-up and a stop change the mode and the sizes under the stream
  // mutex, perhaps on another thread.
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (!mAppBufEnabled_B)
    return NotEnabled();
  if (!pSize_UL) {
    ZEP_ERROR("Invalid pBufferSize pointer\n");
    return ZEPERR_INVALIDPOINTER;
  }
  if (BufferType_UL >= NbOfBufferType()) {
    ZEP_ERROR("Invalid BufferType value\n");
    return ZEPERR_BADARG;
  }
  uint32_t d = ZepBufferTypeToDataType(GetStreamType(), BufferType_UL);
  *pSize_UL = d < NB_DATA_TYPES && CheckBufferTypeCompatibility(BufferType_UL, GetProcMode()) ? mpBufferSize_UL[d] : 0;
  return ZEPERR_NOERROR;
}

uint32_t CBrdStream::CreateAppBufSlot(uint8_t **ppBuffers, CBrdSlot **ppSlot) {
  if (!ppBuffers)
    return CreateAppBufSlotEx(nullptr, ppSlot);
  std::vector<ZEP_APPLICATION_BUFFER_DESCRIPTOR> Descriptors(NbOfBufferType());
  for (uint32_t b = 0; b < Descriptors.size(); ++b)
    Descriptors[b] = {sizeof(ZEP_APPLICATION_BUFFER_DESCRIPTOR), ppBuffers[b], 0};
  return CreateAppBufSlotEx(Descriptors.data(), ppSlot);
}

uint32_t CBrdStream::CreateAppBufSlotEx(const ZEP_APPLICATION_BUFFER_DESCRIPTOR *pDescriptors_X, CBrdSlot **ppSlot) {
  ZEP_OPERATION;
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (!mAppBufEnabled_B)
    return NotEnabled();
  if (!pDescriptors_X || !ppSlot) {
    ZEP_ERROR("Invalid ppBuffer or ppSlot_O pointer\n");
    return ZEPERR_INVALIDPOINTER;
  }
  if (!mpMainQ) {
    ZEP_ERROR("Stream is not started");
    return ZEPERR_STREAMNOTRUNNING;
  }
  uint32_t Type_UL = GetStreamType();
  DMASLOT_BUFFER_DESCRIPTOR pByDataType_X[NB_DATA_TYPES] = {};
  for (uint32_t b = 0; b < NbOfBufferType(); ++b) {
    uint32_t d = ZepBufferTypeToDataType(Type_UL, b);
    if (d >= NB_DATA_TYPES || !CheckBufferTypeCompatibility(b, GetProcMode()))
      continue;
    pByDataType_X[d] = {pDescriptors_X[b].pBuffer_UB, pDescriptors_X[b].RDMAEnabled_B};
    if (pDescriptors_X[b].RDMAEnabled_B)
      mpBufferSize_UL[d] = (mpBufferSize_UL[d] + RDMA_SIZE_STEP - 1) / RDMA_SIZE_STEP * RDMA_SIZE_STEP;
  }
  CBrdSlot *pSlot = nullptr;
  uint32_t Error_UL = CreateBrdSlot(0, IDMABuffer::TYPE_USER_SPACE, pByDataType_X, &pSlot);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (!IsRx()) {
    pSlot->ResetSlot(0);
    GetBoard()->UpdateTxBufferInfo(&pSlot->GetBufferInfo(), &mpMainQ->GetBufQParam(), mpExt->GetLowLatencyMode(Type_UL),
                                   0);
    if (mpExt->GetLowLatencyMode(Type_UL) == ZEP_LLM_DATA_BLOCK)
      pSlot->GetBufferInfo().SlotId_UL = NO_SLOT_ID;
  }
  pSlot->ListHandle();
  *ppSlot = pSlot;
  return ZEPERR_NOERROR;
}

// A slot this stream made in application-buffer mode (7 otherwise) and,
// to be queued, not inside the driver queue already (11).
uint32_t CBrdStream::CheckAppBufSlot(CBrdSlot *pSlot, bool Queueing_B) {
  ZEP_HELPER;
  if (!mAppBufEnabled_B)
    return NotEnabled(ZEP_REPORTED_FUNCTION);
  if (!pSlot || !mpMainQ || !mpMainQ->OwnsSlot(pSlot)) {
    ZEP_ERROR("Invalid pSlot pointer\n");
    return ZEPERR_INVALIDPOINTER;
  }
  if (Queueing_B && pSlot->GetPushedFlag()) {
    ZEP_ERROR("Slot is already queued");
    return ZEPERR_RESOURCELOCKED;
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrdStream::DestroyAppBufSlot(CBrdSlot *pSlot) {
  ZEP_OPERATION;
  // The calls of other threads inside the slot end first; those that come
  // later are refused, or find the slot whole again when it stays.
  using Trelvane::Api::CEntryGate;
  const CEntryGate::TAKEN Closed_E = pSlot ? pSlot->CloseToCalls() : CEntryGate::GATE_ALREADY_MINE;
  if (Closed_E == CEntryGate::GATE_REFUSED) {
    ZEP_ERROR("Invalid slot handle");
    return ZEPERR_INVALIDHANDLE;
  }
  const uint32_t Error_UL = DestroyAppBufSlotLocked(pSlot);
  if (Error_UL != ZEPERR_NOERROR && Closed_E == CEntryGate::GATE_TAKEN)
    pSlot->ReopenToCalls();
  return Error_UL;
}

uint32_t CBrdStream::DestroyAppBufSlotLocked(CBrdSlot *pSlot) {
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  auto Retired = std::find_if(mRetiredSlots.begin(), mRetiredSlots.end(),
                              [pSlot](const auto &p) { return p.get() == pSlot; });
  if (pSlot && Retired != mRetiredSlots.end()) {
    mRetiredSlots.erase(Retired);
    return ZEPERR_NOERROR;
  }
  uint32_t Error_UL = CheckAppBufSlot(pSlot, false);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (pSlot->GetPushedFlag()) {
    ZEP_ERROR("Cannot destroy a pushed slot\n");
    return ZEPERR_RESOURCELOCKED;
  }
  mpMainQ->DestroyBrdSlot(pSlot);
  return ZEPERR_NOERROR;
}

uint32_t CBrdStream::QueueInSlot(CBrdSlot *pSlot) {
  ZEP_OPERATION;
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  // A slot inside the driver queue is not the application's to give.
  uint32_t Error_UL = CheckAppBufSlot(pSlot, true);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  return PushInSlot(*mpMainQ, pSlot);
}

uint32_t CBrdStream::QueueOutSlot(CBrdSlot *pSlot) {
  ZEP_OPERATION;
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  uint32_t Error_UL = CheckAppBufSlot(pSlot, true);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  uint32_t Type_UL = GetStreamType();
  if (mpExt->GetLowLatencyMode(Type_UL) != 0) {
    if (pSlot->CDmaSlot::GetSlotSubframeIndex() != mNxtQueuedSlotSubframeIndex_UL) {
      ZEP_ERROR("Bad subframe index\n");
      return ZEPERR_BAD_PARITY;
    }
    uint32_t Next_UL = mNxtQueuedSlotSubframeIndex_UL + 1;
    mNxtQueuedSlotSubframeIndex_UL = Next_UL >= mpExt->MaxNumberOfSubFrame(Type_UL, 0) ? 0 : Next_UL;
  }
  return PushOutSlot(*mpMainQ, pSlot, true);
}

uint32_t CBrdStream::WaitAppBufSlot(CBrdSlot **ppSlot, uint32_t TimeoutMs_UL, bool Rx_B) {
  ZEP_HELPER;
  std::lock_guard<CFairRecursiveMutex> Lock(mStreamMutex);
  if (!mAppBufEnabled_B)
    return NotEnabled(ZEP_REPORTED_FUNCTION);
  if (!ppSlot) {
    ZEP_ERROR("Invalid pSlot pointer\n");
    return ZEPERR_INVALIDPOINTER;
  }
  *ppSlot = nullptr;
  if (!mpMainQ) {
    ZEP_ERROR("Stream is not started");
    return ZEPERR_STREAMNOTRUNNING;
  }
  // As a lock of a slot (CBrdStream::LockSlot): the wait holds no slot's
  // lines, the record and the reset reach the slot under them.
  CDmaSlot *pPopped = nullptr;
  SkelDrvProtocol_NS::_BUFFER_INFO Record_X;
  uint32_t Status_UL = mpMainQ->LockSlot(&pPopped, TimeoutMs_UL, Record_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Convert(Status_UL);
  auto *pSlot = static_cast<CBrdSlot *>(pPopped);
  const bool Recorded_B = mpMainQ->IsRxQueue();
  pSlot->WithLinesHeld([&] {
    if (Recorded_B)
      pSlot->GetBufferInfo() = Record_X;
    if (Rx_B) {
      uint32_t Subframe_UL = 0;
      GetBoard()->GetSlotRXSubframeIndex(pSlot, &Subframe_UL);
      pSlot->ResetSlot(Subframe_UL);
    } else {
      pSlot->ResetSlot(0);
      pSlot->GetBufferInfo().SlotId_UL = mTotalLockedSlotCnt_UL++;
      GetBoard()->UpdateTxBufferInfo(&pSlot->GetBufferInfo(), &mpMainQ->GetBufQParam(),
                                     mpExt->GetLowLatencyMode(GetStreamType()), 0);
    }
  });
  *ppSlot = pSlot;
  return ZEPERR_NOERROR;
}

uint32_t CBrdStream::WaitSlotFilled(CBrdSlot **ppSlot, uint32_t TimeoutMs_UL) {
  ZEP_OPERATION;
  return WaitAppBufSlot(ppSlot, TimeoutMs_UL, true);
}

uint32_t CBrdStream::WaitSlotSent(CBrdSlot **ppSlot, uint32_t TimeoutMs_UL) {
  ZEP_OPERATION;
  return WaitAppBufSlot(ppSlot, TimeoutMs_UL, false);
}

uint32_t CBrdStream::TerminateApplicationBufferSlot(CBrdSlot *pSlot) {
  ZEP_OPERATION;
  if (!mAppBufEnabled_B)
    return NotEnabled();
  if (!pSlot || mpExt->GetLowLatencyMode(GetStreamType()) != ZEP_LLM_DATA_BLOCK) {
    ZEP_ERROR("Invalid pSlot pointer\n");
    return ZEPERR_INVALIDPOINTER;
  }
  if (GetStreamState() == STREAM_STATE_OPENED) {
    ZEP_ERROR("Stream is not started");
    return ZEPERR_STREAMNOTRUNNING;
  }
  TakeAfterPush();
  const uint32_t Error_UL = OnPush(pSlot);
  const uint32_t After_UL = TakeAfterPush();
  return Error_UL != ZEPERR_NOERROR ? Error_UL : After_UL;
}

uint32_t CBrdStream::SetSlotSubframeIndex(CBrdSlot *pSlot, uint32_t Subframe_UL) {
  ZEP_OPERATION;
  if (!mAppBufEnabled_B)
    return NotEnabled();
  uint32_t Type_UL = GetStreamType();
  if (GetBoard()->GetTxIdxEx(Type_UL) == NO_CHANNEL) {
    ZEP_ERROR("Cannot set parity on a RX field");
    return ZEPERR_TXPROPERTY;
  }
  uint32_t Error_UL = pSlot->ResetSlot(Subframe_UL);
  if (GetRxIdx(Type_UL) == -1 && mpMainQ)
    GetBoard()->UpdateTxBufferInfo(&pSlot->GetBufferInfo(), &mpMainQ->GetBufQParam(), mpExt->GetLowLatencyMode(Type_UL),
                                   Subframe_UL);
  return Error_UL;
}

// The driver lets go of the application's memory with the queue; the slot
// objects outlive it so that the application's handles stay valid.
void CBrdStream::RetireAppBufSlots() {
  if (!mpMainQ)
    return;
  for (auto &pSlot : mpMainQ->TakeSlots()) {
    pSlot->DestroyDmaBuffer();
    pSlot->SetPushedFlag(false);
    mRetiredSlots.push_back(std::move(pSlot));
  }
}
