// Exported stream and slot calls: a handle check, then the stream's or slot's
// own operation.

#include "core/Api/ApiFrame.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Slot/Slot.h"
#include "core/Stream/BrdStream.h"

namespace {

// Both texts are shared by the helpers and by the calls that check a handle themselves, so the
// same mistake reads the same everywhere.
const char INVALID_STREAM_HANDLE[] = "Invalid stream handle";
const char INVALID_SLOT_HANDLE[] = "Invalid slot handle";

// Runs an operation of the stream behind a handle (8 for a bad handle, or
// one whose close has begun), the stream entered meanwhile.
template <class Op> uint32_t OnStream(void *Handle, Op Operation) {
  // The use object lives until the function returns, which is after Operation has finished. Ending
  // it sooner would let the operation run on a stream that is no longer entered.
  const CStreamUse Use_X = CStreamUse::OfStream(Handle);
  if (!Use_X.Stream()) {
    ZEP_ERROR("%s", INVALID_STREAM_HANDLE);
    return ZEPERR_INVALIDHANDLE;
  }
  // The use object hands the stream out under another type, and the cast restores the one the
  // operations take.
  return Operation(*static_cast<CStream *>(Use_X.Stream()));
}

// The same for a slot, its stream (when it has one) entered meanwhile.
template <class Op> uint32_t OnSlot(void *Handle, Op Operation) {
  const CStreamUse Use_X = CStreamUse::OfSlot(Handle);
  // The slot is tested and not the stream, so a slot that has no stream is still served.
  // ZEP_UnlockSlotHandle tests the stream instead.
  if (!Use_X.Slot()) {
    ZEP_ERROR("%s", INVALID_SLOT_HANDLE);
    return ZEPERR_INVALIDHANDLE;
  }
  return Operation(*Use_X.Slot());
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_OpenStreamHandle(void *BoardHandle, ZEP_STREAMTYPE StreamType, uint32_t ProcessingMode,
                              int32_t *pSetupLock, void **pStreamHandle, void *Event) {
  // The exported calls of this kind start from the fatal error, which stands until the body
  // assigns the real result.
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_OpenStreamHandle, Result_UL,
                      (BoardHandle, StreamType, ProcessingMode, pSetupLock, pStreamHandle, Event),
                      (pStreamHandle, pSetupLock))
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  // The board is checked before the out pointer, so with both wrong the caller sees
  // ZEPERR_INVALIDHANDLE. Event is passed on unchecked, and pSetupLock may be null.
  if (!pBoard) {
    ZEP_ERROR("Invalid board handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pStreamHandle) {
    ZEP_ERROR("Invalid stream handle pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    CBrdStream *pStream = nullptr;
    // This starts at 0, so the caller reads 0 if the board makes a stream without touching the
    // flag.
    uint32_t Flag_UL = 0;
    // The board gets a null flag pointer when the caller gave none, so it can tell whether the
    // setup lock was asked for.
    Result_UL = pBoard->CreateStream(static_cast<uint32_t>(StreamType), ProcessingMode,
                                     pSetupLock ? &Flag_UL : nullptr, &pStream, Event);
    // Written only with a stream made (which a refusal may also give, with
    // the configuration of its type held by another handle).
    if (pStream) {
      *pStreamHandle = pStream->GetHandle();
      // The handle and the flag are written together or not at all.
      if (pSetupLock)
        *pSetupLock = static_cast<int32_t>(Flag_UL);
    }
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// This uses a plain handle check and not OnStream, so the call does not itself hold the stream
// entered while DestroyStream takes it down.
uint32_t ZEP_CloseStreamHandle(void *StreamHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_CloseStreamHandle, Result_UL, (StreamHandle), ())
  CBrdStream *pStream = CBrdStream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEP_ERROR("%s", INVALID_STREAM_HANDLE);
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    // The stream is destroyed through its streaming extension. pStream must not be used after this
    // line.
    Result_UL = pStream->GetStreamingBrdExt()->DestroyStream(pStream);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Neither the property number nor its value is checked here; the stream judges both.
uint32_t ZEP_SetStreamProperty(void *StreamHandle, uint32_t Property, uint32_t Value) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetStreamProperty, Result_UL, (StreamHandle, Property, Value), ())
  Result_UL = OnStream(StreamHandle, [&](CStream &S) { return S.SetStreamProperty(Property, Value); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// This is the full form of the property read: the caller chooses whether the stream may look at
// the live signal for its answer. A null pValue reaches the stream unchecked.
uint32_t ZEP_GetStreamPropertyEx(void *StreamHandle, uint32_t Property, int32_t AllowSignalDetection,
                                 uint32_t *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetStreamPropertyEx, Result_UL, (StreamHandle, Property, AllowSignalDetection, pValue),
                      (pValue))
  Result_UL =
      OnStream(StreamHandle, [&](CStream &S) { return S.GetStreamProperty(Property, AllowSignalDetection, pValue); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The short form always allows signal detection: it passes 1 where ZEP_GetStreamPropertyEx passes
// the caller's choice.
uint32_t ZEP_GetStreamProperty(void *StreamHandle, uint32_t Property, uint32_t *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetStreamProperty, Result_UL, (StreamHandle, Property, pValue), (pValue))
  Result_UL = OnStream(StreamHandle, [&](CStream &S) { return S.GetStreamProperty(Property, 1, pValue); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_StartStream(void *StreamHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_StartStream, Result_UL, (StreamHandle), ())
  Result_UL = OnStream(StreamHandle, [](CStream &S) { return S.StartStream(); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_StopStream(void *StreamHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_StopStream, Result_UL, (StreamHandle), ())
  Result_UL = OnStream(StreamHandle, [](CStream &S) { return S.StopStream(); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_LockSlotHandle(void *StreamHandle, void **pSlotHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_LockSlotHandle, Result_UL, (StreamHandle, pSlotHandle), (pSlotHandle))
  Result_UL = OnStream(StreamHandle, [&](CStream &S) {
    // The stream deals in slot objects and the caller in handles, so the slot is received here and
    // converted after a successful lock.
    CSlot *pSlot = nullptr;
    // A null out pointer is passed on as null, which leaves the answer for it to the stream.
    uint32_t Error_UL = S.LockSlot(pSlotHandle ? &pSlot : nullptr);
    // Both tests are needed. An error leaves the caller's handle as it was, and pSlot stays null
    // when no out pointer was given, which keeps the write below from using a null pSlotHandle.
    if (Error_UL == ZEPERR_NOERROR && pSlot)
      *pSlotHandle = pSlot->GetHandle();
    return Error_UL;
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_UnlockSlotHandle(void *SlotHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_UnlockSlotHandle, Result_UL, (SlotHandle), ())
  const CStreamUse Use_X = CStreamUse::OfSlot(SlotHandle);
  // OnSlot does not fit here because the work belongs to the stream. A slot without a stream is
  // therefore refused, although OnSlot would serve it.
  if (!Use_X.Stream()) {
    ZEP_ERROR("%s", INVALID_SLOT_HANDLE);
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    // Use_X still holds the stream entered while the slot goes back, and it lets go when this
    // block ends.
    Result_UL = static_cast<CStream *>(Use_X.Stream())->UnlockSlot(Use_X.Slot());
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotID(void *SlotHandle, uint32_t *pSlotId) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotID, Result_UL, (SlotHandle, pSlotId), (pSlotId))
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) { return S.GetSlotID(pSlotId); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The buffer type and both out pointers go to the slot unchecked. The same holds for the other
// slot reads here, except ZEP_GetSoftwareBufferFilling.
uint32_t ZEP_GetSlotBuffer(void *SlotHandle, uint32_t BufferType, uint8_t **ppBuffer, uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotBuffer, Result_UL, (SlotHandle, BufferType, ppBuffer, pSize), (ppBuffer, pSize))
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) { return S.GetSlotBuffer(BufferType, ppBuffer, pSize); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotStatus(void *SlotHandle, void **ppStatus) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotStatus, Result_UL, (SlotHandle, ppStatus), ())
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) { return S.GetSlotStatus(ppStatus); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotSystemTime(void *SlotHandle, int64_t *pSystemTime) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotSystemTime, Result_UL, (SlotHandle, pSystemTime), (pSystemTime))
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) { return S.GetSlotSystemTime(pSystemTime); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotParity(void *SlotHandle, int32_t *pParity) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotParity, Result_UL, (SlotHandle, pParity), ())
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) { return S.GetSlotParity(pParity); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotHardwareTimestamp(void *SlotHandle, int64_t *pTime, uint32_t *pFrequency) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotHardwareTimestamp, Result_UL, (SlotHandle, pTime, pFrequency), (pTime, pFrequency))
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) { return S.GetSlotHardwareTimeStamp(pTime, pFrequency); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotANCLineInterval(void *SlotHandle, uint32_t *pFirstLine, uint32_t *pLastLine) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotANCLineInterval, Result_UL, (SlotHandle, pFirstLine, pLastLine),
                      (pFirstLine, pLastLine))
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) { return S.GetSlotANCLineInterval(pFirstLine, pLastLine); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotSubframeIndex(void *SlotHandle, uint32_t *pSubframe, uint32_t *pNbSubframes) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotSubframeIndex, Result_UL, (SlotHandle, pSubframe, pNbSubframes),
                      (pSubframe, pNbSubframes))
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) { return S.GetSlotSubframeIndex(pSubframe, pNbSubframes); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSoftwareBufferFilling(void *SlotHandle, uint32_t BufferType, uint32_t *pValue, int32_t *pFull) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSoftwareBufferFilling, Result_UL, (SlotHandle, BufferType, pValue, pFull), (pValue, pFull))
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) {
    // Both pointers are tested before the slot is asked, so a missing one leaves nothing half
    // written.
    if (!pValue || !pFull) {
      ZEP_ERROR("%s should not be NULL", "pValue");
      // The cast is needed because a lambda without a declared return type must return the same
      // type from all its return statements, and the other one returns uint32_t.
      return static_cast<uint32_t>(ZEPERR_INVALIDPOINTER);
    }
    // The slot reports through an int, so a local one stands between it and the caller's int32_t.
    int Full_i = 0;
    uint32_t Error_UL = S.GetBufferFilling(BufferType, pValue, &Full_i);
    // The full flag reaches the caller on success alone. The filling itself is written by the slot
    // straight into pValue.
    if (Error_UL == ZEPERR_NOERROR)
      *pFull = Full_i;
    return Error_UL;
  });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The filling and the last mark are handed on as given; limits of the buffer are the slot's to
// check.
uint32_t ZEP_SetSoftwareBufferFilling(void *SlotHandle, uint32_t BufferType, uint32_t Filling, int32_t Last) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SetSoftwareBufferFilling, Result_UL, (SlotHandle, BufferType, Filling, Last), ())
  Result_UL = OnSlot(SlotHandle, [&](CSlot &S) { return S.SetBufferFilling(BufferType, Filling, Last); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
