/*
 * Holds the DMA buffers of one slot and the record the driver receives with them. CreateDmaBuffer
 * fills the pointer table, the sizes in the record and the master identifier; a push then needs
 * just that identifier and the record. DestroyDmaBuffer clears the table and the identifier, after
 * a failed creation as well as from the destructor. The driver interface is held by reference, so
 * it must outlive the slot.
 */
#include "core/Slot/DmaSlot.h"

#include "Repository/Dbg/ErrorStack.h"

CDmaSlot::CDmaSlot(CSkelDrvIF &DrvIF_X, uint32_t Index_UL, Trelvane::Api::CEntryGate *pHolder)
    : CSlot(pHolder), mDrvIF_X(DrvIF_X), mIndex_UL(Index_UL) {
  SetSignature(Trelvane::Api::HANDLE_TAG_DMA_SLOT);
}

// The buffers belong to the queue that destroys the slot; a slot that still
// holds some releases them so that nothing leaks.
CDmaSlot::~CDmaSlot() {
  DestroyDmaBuffer();
  SetSignature(0);
}

// The ID comes from the buffer record, where the stream's lock writes its running count; it is not
// the fixed index that GetBufId returns.
uint32_t CDmaSlot::GetSlotID(uint32_t *pId_UL) {
  ZEP_OPERATION;
  if (!pId_UL) {
    ZEP_ERROR("Invalid slot ID pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  *pId_UL = mInfo_X.SlotId_UL;
  return ZEPERR_NOERROR;
}

uint32_t CDmaSlot::ResetSlot(uint32_t Subframe_UL) {
  mSubframe_UL = Subframe_UL;
  return ZEPERR_NOERROR;
}

uint8_t *CDmaSlot::GetDataType(uint32_t DataType_UL, uint32_t *pSize_UL) {
  if (pSize_UL)
    *pSize_UL = GetDataTypeSize(DataType_UL);
  IDMABuffer *pBuffer_X = GetDMABufferByDataType(DataType_UL);
  return pBuffer_X ? static_cast<uint8_t *>(pBuffer_X->GetBuffer()) : nullptr;
}

IDMABuffer *CDmaSlot::GetDMABufferByDataType(uint32_t DataType_UL) const {
  return DataType_UL < NB_DATA_TYPES ? mpBuffers_X[DataType_UL] : nullptr;
}

uint32_t CDmaSlot::CreateDmaBuffer(IDMABuffer::TYPE Type_E, const DMASLOT_BUFFER_DESCRIPTOR *pDescriptors_X,
                                   const uint32_t *pSizes_UL) {
  ZEP_OPERATION;
  // Set before the first buffer is made, because DestroyDmaBuffer hands it to the driver, also on
  // the failure path below.
  mLibraryAllocated_B = pDescriptors_X == nullptr;
  // A failure does not end the loop, so each bad data type is reported; the last error is
  // returned.
  uint32_t Result_UL = ZEPERR_NOERROR;
  uint32_t Master_UL = NB_DATA_TYPES;
  for (uint32_t d = 0; d < NB_DATA_TYPES; ++d) {
    if (pSizes_UL[d] == 0)
      continue;
    void *pMemory = nullptr;
    int Rdma_i = 0;
    if (pDescriptors_X) {
      pMemory = pDescriptors_X[d].pBuffer_UB;
      Rdma_i = pDescriptors_X[d].Rdma_B ? 1 : 0;
      // No creation without the application's memory: the driver client
      // would allocate memory of its own that the clean-up below, which
      // leaves application memory alone, would then never free.
      if (!pMemory) {
        ZEP_ERROR("Input buffer address cannot be NULL!");
        Result_UL = ZEPERR_INCOHERENTDATA;
        continue;
      }
    }
    mpBuffers_X[d] = mDrvIF_X.CreateDMABuffer(pSizes_UL[d], Type_E, pMemory, Rdma_i);
    if (!mpBuffers_X[d]) {
      ZEP_ERROR("CreateDMABuffer fails\n");
      Result_UL = ZEPERR_NOTENOUGHRESOURCE;
      continue;
    }
    mInfo_X.pBufferSize_UL[d] = pSizes_UL[d];
    if (Master_UL == NB_DATA_TYPES) {
      Master_UL = d;
      mMasterDmaId_UL = mpBuffers_X[d]->GetDMABufID();
    }
  }
  if (Result_UL != ZEPERR_NOERROR) {
    DestroyDmaBuffer();
    return Result_UL;
  }
  // With sizes at types 0 and 3 only, 0 is the master and 3 is linked to it; with no buffer made,
  // the loop starts past the end.
  for (uint32_t d = Master_UL + 1; d < NB_DATA_TYPES; ++d)
    if (mpBuffers_X[d])
      mDrvIF_X.LinkDMABuffer(mpBuffers_X[Master_UL], mpBuffers_X[d]);
  return ZEPERR_NOERROR;
}

void CDmaSlot::DestroyDmaBuffer() {
  for (IDMABuffer *&pBuffer_X : mpBuffers_X) {
    if (pBuffer_X)
      mDrvIF_X.DestroyDMABuffer(pBuffer_X, mLibraryAllocated_B ? 1 : 0);
    pBuffer_X = nullptr;
  }
  mMasterDmaId_UL = NO_BUFFER;
}
