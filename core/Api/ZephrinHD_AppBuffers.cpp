// Exported application-buffer calls: a handle check, then the board stream's
// operation.

#include "core/Api/ApiFrame.h"
#include "core/Stream/BrdStream.h"

namespace {

const char INVALID_STREAM_HANDLE[] = "Invalid stream handle";
const char INVALID_SLOT_HANDLE[] = "Invalid slot handle";

// The stream entered meanwhile (CStreamUse): a close waits for the call.
template <class Op> uint32_t OnBrdStream(void *Handle, Op Operation) {
  // A named local, not a temporary: it is destroyed only after the return expression has run, so
  // the stream stays entered for the whole operation, a wait included.
  const CStreamUse Use_X = CStreamUse::OfStream(Handle);
  if (!Use_X.Stream()) {
    ZEP_ERROR("%s", INVALID_STREAM_HANDLE);
    return ZEPERR_INVALIDHANDLE;
  }
  return Operation(*Use_X.Stream());
}

// The board slot behind a handle and the stream that made it, entered.
template <class Op> uint32_t OnBrdSlot(void *Handle, Op Operation) {
  // The stream is entered before the handle is checked as a board slot, so that check already runs
  // under the same protection as the operation.
  const CStreamUse Use_X = CStreamUse::OfSlot(Handle);
  // Two steps: the handle must be known as a slot, then be a board slot. A slot of another kind
  // ends up null here and gets the same message as a bad handle.
  CBrdSlot *pSlot = Use_X.Slot() ? CBrdSlot::ValidateHandle(Handle) : nullptr;
  if (!pSlot) {
    ZEP_ERROR("%s", INVALID_SLOT_HANDLE);
    return ZEPERR_INVALIDHANDLE;
  }
  // The slot is good but no stream stands behind it. The result code is the same as above, so only
  // the message tells the two cases apart.
  if (!Use_X.Stream()) {
    ZEP_ERROR("%s", INVALID_STREAM_HANDLE);
    return ZEPERR_INVALIDHANDLE;
  }
  // The stream comes first and the slot second; both are non-null here, and the operations below
  // rely on that.
  return Operation(*Use_X.Stream(), pSlot);
}

// Stores a slot's handle (null for none) through a caller's pointer.
void StoreSlot(void **pSlotHandle, CBrdSlot *pSlot) {
  // A null pSlotHandle means the caller wants no handle, and nothing is written. Otherwise the
  // public handle comes from GetHandle, not from a plain cast of the slot pointer.
  if (pSlotHandle)
    *pSlotHandle = pSlot ? pSlot->GetHandle() : nullptr;
}

// The wait clears the caller's variable once the stream is in
// application-buffer mode, before it waits: a stream that is not leaves it
// as it was.
void StoreWaitedSlot(void **pSlotHandle, uint32_t Error_UL, CBrdSlot *pSlot) {
  // Other errors do store. If the caller's variable still holds the slot of its last turn and the
  // wait fails without giving a slot, pSlot is null and the variable becomes null, so the old
  // handle is not taken for a new one.
  if (Error_UL != ZEPERR_BADCONFIG)
    StoreSlot(pSlotHandle, pSlot);
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_InitApplicationBuffers(void *StreamHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_InitApplicationBuffers, Result_UL, (StreamHandle), ())
  Result_UL = OnBrdStream(StreamHandle, [](CBrdStream &S) { return S.InitApplicationBuffers(); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetApplicationBuffersSize(void *StreamHandle, uint32_t BufferType, uint32_t *pBufferSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetApplicationBuffersSize, Result_UL, (StreamHandle, BufferType, pBufferSize),
                      (pBufferSize))
  Result_UL =
      OnBrdStream(StreamHandle, [&](CBrdStream &S) { return S.GetApplicationBuffersSize(BufferType, pBufferSize); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_CreateSlot(void *StreamHandle, uint8_t **ppBuffers, void **pSlotHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_CreateSlot, Result_UL, (StreamHandle, ppBuffers, pSlotHandle), (pSlotHandle))
  Result_UL = OnBrdStream(StreamHandle, [&](CBrdStream &S) {
    CBrdSlot *pSlot = nullptr;
    // A null pSlotHandle is passed on as null, so the stream itself sees that no place for the
    // slot was given; the address of the local would hide that.
    uint32_t Error_UL = S.CreateAppBufSlot(ppBuffers, pSlotHandle ? &pSlot : nullptr);
    // A refused creation leaves the caller's variable as it was.
    if (Error_UL == ZEPERR_NOERROR)
      StoreSlot(pSlotHandle, pSlot);
    return Error_UL;
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_CreateSlotEx(void *StreamHandle, const ZEP_APPLICATION_BUFFER_DESCRIPTOR *pDescriptors,
                          void **pSlotHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_CreateSlotEx, Result_UL, (StreamHandle, pDescriptors, pSlotHandle), (pSlotHandle))
  Result_UL = OnBrdStream(StreamHandle, [&](CBrdStream &S) {
    CBrdSlot *pSlot = nullptr;
    // Same path as ZEP_CreateSlot, with descriptors in place of the plain buffer pointers; they
    // are handed on unread.
    uint32_t Error_UL = S.CreateAppBufSlotEx(pDescriptors, pSlotHandle ? &pSlot : nullptr);
    // Stored on success only, so after a refusal the caller's variable keeps its value, unlike
    // after a failed wait.
    if (Error_UL == ZEPERR_NOERROR)
      StoreSlot(pSlotHandle, pSlot);
    return Error_UL;
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_WaitSlotSent(void *StreamHandle, void **pSlotHandle, uint32_t Timeout) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_WaitSlotSent, Result_UL, (StreamHandle, pSlotHandle, Timeout), (pSlotHandle))
  Result_UL = OnBrdStream(StreamHandle, [&](CBrdStream &S) {
    CBrdSlot *pSlot = nullptr;
    // The slot arrives in a local first, because whether the caller's variable may be touched
    // depends on the error returned with it.
    uint32_t Error_UL = S.WaitSlotSent(pSlotHandle ? &pSlot : nullptr, Timeout);
    // With an invalid stream handle this lambda never runs, so the caller's variable is then left
    // alone as well.
    StoreWaitedSlot(pSlotHandle, Error_UL, pSlot);
    return Error_UL;
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_WaitSlotFilled(void *StreamHandle, void **pSlotHandle, uint32_t Timeout) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_WaitSlotFilled, Result_UL, (StreamHandle, pSlotHandle, Timeout), (pSlotHandle))
  Result_UL = OnBrdStream(StreamHandle, [&](CBrdStream &S) {
    CBrdSlot *pSlot = nullptr;
    // Follows the same storing rule as ZEP_WaitSlotSent; keep the two calls alike when changing
    // either.
    uint32_t Error_UL = S.WaitSlotFilled(pSlotHandle ? &pSlot : nullptr, Timeout);
    StoreWaitedSlot(pSlotHandle, Error_UL, pSlot);
    return Error_UL;
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The stream that made the slot destroys it, so the caller passes no stream handle. OnBrdSlot does
// not use pSlot once the operation has returned.
uint32_t ZEP_DestroySlot(void *SlotHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_DestroySlot, Result_UL, (SlotHandle), ())
  Result_UL = OnBrdSlot(SlotHandle, [](CBrdStream &S, CBrdSlot *pSlot) { return S.DestroyAppBufSlot(pSlot); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The work is the slot's alone, but going through OnBrdSlot keeps its stream entered meanwhile and
// refuses a slot that has none.
uint32_t ZEP_SetSlotParity(void *SlotHandle, int32_t Parity) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetSlotParity, Result_UL, (SlotHandle, Parity), ())
  Result_UL = OnBrdSlot(SlotHandle, [&](CBrdStream &, CBrdSlot *pSlot) { return pSlot->SetSlotParity(Parity); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Like the parity call, this needs the slot's stream to exist though the lambda ignores it. The
// index reaches the slot as given.
uint32_t ZEP_SetSlotSubframeIndex(void *SlotHandle, uint32_t SubframeIndex) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetSlotSubframeIndex, Result_UL, (SlotHandle, SubframeIndex), ())
  Result_UL = OnBrdSlot(SlotHandle,
                        [&](CBrdStream &, CBrdSlot *pSlot) { return pSlot->SetSlotSubframeIndex(SubframeIndex); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// This layer does not look at the stream's direction; the stream's own operation decides whether
// the slot can be queued.
uint32_t ZEP_QueueOutSlot(void *SlotHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_QueueOutSlot, Result_UL, (SlotHandle), ())
  Result_UL = OnBrdSlot(SlotHandle, [](CBrdStream &S, CBrdSlot *pSlot) { return S.QueueOutSlot(pSlot); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The counterpart of ZEP_QueueOutSlot: same handle checks, another operation of the stream.
uint32_t ZEP_QueueInSlot(void *SlotHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_QueueInSlot, Result_UL, (SlotHandle), ())
  Result_UL = OnBrdSlot(SlotHandle, [](CBrdStream &S, CBrdSlot *pSlot) { return S.QueueInSlot(pSlot); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// A separate stream operation from the one behind ZEP_DestroySlot, so neither call stands in for
// the other.
uint32_t ZEP_TerminateSlot(void *SlotHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_TerminateSlot, Result_UL, (SlotHandle), ())
  Result_UL =
      OnBrdSlot(SlotHandle, [](CBrdStream &S, CBrdSlot *pSlot) { return S.TerminateApplicationBufferSlot(pSlot); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
