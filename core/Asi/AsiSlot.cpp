/*
 * Answers buffer and status requests on one ASI slot by forwarding them to the board's ASI
 * contract. The slot keeps no board pointer: each request walks from slot to stream to board, and
 * a gap in that walk arrives as null and is returned as ZEPERR_INCOHERENTLIBSTATE.
 */
#include "core/Asi/AsiSlot.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Asi/AsiStream.h"
#include "core/Asi/IAsiBrd.h"

CAsiSlot::CAsiSlot(CAsiStream *pStream, uint32_t Index_UL) : CBrdSlot(pStream, Index_UL) {
  SetSignature(Trelvane::Api::HANDLE_TAG_ASI_SLOT);
}

CAsiSlot::~CAsiSlot() = default;

CAsiSlot *CAsiSlot::ValidateHandle(void *Handle) {
  return Trelvane::Api::ValidateTaggedHandle<CAsiSlot>(Handle, Trelvane::Api::ASI_SLOT_HANDLE);
}

// The cast gives null for a missing stream or one that is not ASI, which is why GetAsiBrd() tests
// it before going on.
CAsiStream *CAsiSlot::GetAsiStream() const { return dynamic_cast<CAsiStream *>(GetBrdStream()); }

IAsiBrd *CAsiSlot::GetAsiBrd() const {
  CAsiStream *pStream = GetAsiStream();
  return pStream ? pStream->GetAsiBrd() : nullptr;
}

uint32_t CAsiSlot::GetSlotBuffer(uint32_t BufferType_UL, uint8_t **ppBuffer, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  DBG_ENTER("BufferType_UL=%08xh - ppBuffer_UB=%ph - pBufferSize_UL=%ph", BufferType_UL, static_cast<void *>(ppBuffer),
            static_cast<void *>(pSize_UL));
  uint32_t Result_UL = ZEPERR_NOERROR;
  IAsiBrd *pAsi = GetAsiBrd();
  // The order fixes which error wins: a null pointer together with a wrong type reports
  // ZEPERR_INVALIDPOINTER.
  if (!ppBuffer || !pSize_UL) {
    ZEP_ERROR("Invalid pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (BufferType_UL != ZEP_ASI_BT_TS) {
    ZEP_ERROR("Invalid buffer type (%08xh)", BufferType_UL);
    Result_UL = ZEPERR_BADARG;
  } else if (!pAsi) {
    Result_UL = ZEPERR_INCOHERENTLIBSTATE;
  } else {
    Result_UL = pAsi->ASI_GetSlotBuffer(this, ZEP_ASI_BT_TS, ppBuffer, pSize_UL);
  }
  DBG_EXIT("Return_E=%08xh", Result_UL);
  return Result_UL;
}

uint32_t CAsiSlot::GetSlotStatus(void **ppStatus) {
  if (!ppStatus)
    return ZEPERR_INVALIDPOINTER;
  IAsiBrd *pAsi = GetAsiBrd();
  if (!pAsi)
    return ZEPERR_INCOHERENTLIBSTATE;
  mStatus_X.Size_UL = sizeof(mStatus_X);
  // The caller receives the record's address even when the board refuses, so only the return code
  // tells whether its contents count.
  uint32_t Result_UL = pAsi->ASI_GetSlotStatus(this, &mStatus_X);
  *ppStatus = &mStatus_X;
  return Result_UL;
}
