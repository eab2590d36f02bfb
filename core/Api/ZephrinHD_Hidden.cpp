// Internal calls: the library object and the handle lookups.

#include "core/Api/Api.h"
#include "core/Api/ApiCallGate.h"
#include "core/Api/HandleTag.h"
#include "core/Api/HiddenSource.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Dv/DvStream.h"
#include "core/Ip/Ip2110Stream.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Slot/Slot.h"
#include "core/Stream/BrdStream.h"

// Of the lookups only the video standard and interface ones trace, and only
// some of their refusals: the others write the error text alone.

ZEP_EXTERN_C_BEGIN

int ZEPI_Create_ZephrinHD(void) { return CreateLibraryObject(); }

void ZEPI_Destroy_ZephrinHD(void) { DestroyLibraryObject(); }

// A handle tried as a board, then a stream, then a slot.
void *ZEPI_GetUserData(void *Handle) {
  // A refused handle writes no error text, and null can also be the value that was stored.
  // ZEPI_SetUserData does tell a bad handle apart, by its code.
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  if (CBoard *pBoard = CBoard::ValidateHandle(Handle))
    return pBoard->GetUserData();
  if (CStream *pStream = CStream::ValidateHandle(Handle))
    return pStream->GetUserData();
  if (CSlot *pSlot = CSlot::ValidateHandle(Handle))
    return pSlot->GetUserData();
  return nullptr;
}

// Tries the kinds in the same order as ZEPI_GetUserData. Keep the two in step, so that a value is
// read back from the object it was stored on.
uint32_t ZEPI_SetUserData(void *Handle, void *pData) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  if (CBoard *pBoard = CBoard::ValidateHandle(Handle))
    pBoard->SetUserData(pData);
  else if (CStream *pStream = CStream::ValidateHandle(Handle))
    pStream->SetUserData(pData);
  else if (CSlot *pSlot = CSlot::ValidateHandle(Handle))
    pSlot->SetUserData(pData);
  else
    return ZEPERR_INVALIDHANDLE;
  return ZEPERR_NOERROR;
}

void *ZEPI_GetStreamHandle(void *SlotHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CSlot *pSlot = CSlot::ValidateHandle(SlotHandle);
  // Each step passes null on, so a slot that has no stream gives the same answer as a bad handle.
  CStream *pStream = pSlot ? pSlot->GetStream() : nullptr;
  return pStream ? pStream->GetHandle() : nullptr;
}

void *ZEPI_GetBoardHandle(void *StreamHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // Checked as a CBrdStream, not as a plain CStream, because only this class is asked for its
  // board here. The line below relies on a valid board stream having a board.
  CBrdStream *pStream = CBrdStream::ValidateHandle(StreamHandle);
  return pStream ? pStream->GetBoard()->GetHandle() : nullptr;
}

IBufferQueue *ZEPI_GetBufferQueue(void *StreamHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBrdStream *pStream = CBrdStream::ValidateHandle(StreamHandle);
  // Only this refusal writes a text, which tells it apart from the null of a stream whose queue is
  // not initialised yet.
  if (!pStream) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return nullptr;
  }
  return pStream->LookUpBufQ();
}

uint32_t ZEPI_GetBufId(void *SlotHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // The handle must pass as a slot before it is tried as a board slot, so one that CSlot refuses
  // never reaches the second check.
  CBrdSlot *pSlot = CSlot::ValidateHandle(SlotHandle) ? CBrdSlot::ValidateHandle(SlotHandle) : nullptr;
  if (!pSlot) {
    ZEPI_ERROR_TEXT("Invalid received slot handle");
    // 0 cannot serve as the sentinel, since it is a usable slot index.
    return 0xFFFFFFFF;
  }
  return pSlot->GetBufId();
}

uint32_t ZEPI_AllocateBufferGpuExt(void *StreamHandle, uint32_t Enable) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CStream *pStream = CStream::ValidateHandle(StreamHandle);
  if (!pStream)
    return ZEPERR_INVALIDHANDLE;
  // The success returned below therefore says only that the handle was valid and the request was
  // passed on.
  pStream->AllocateBufferGpuExt(static_cast<int>(Enable));
  return ZEPERR_NOERROR;
}

uint32_t ZEPI_GetSlotBufferPointer(void *StreamHandle, uint32_t SlotIndex, uint32_t BufferType, uint8_t **ppBuffer,
                                   uint32_t *pSize) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // Only the stream handle is checked here. The slot index, the buffer type and both output
  // pointers go to GetSlotBuffer as received, and its code is returned.
  CStream *pStream = CStream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  return pStream->GetSlotBuffer(SlotIndex, BufferType, ppBuffer, pSize);
}

uint32_t ZEPI_GetNbOfLogicalRx(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // A refusal writes no error text, so a caller cannot tell a bad handle from a board that has no
  // such channels.
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  return pBoard ? pBoard->GetNbOfLogicalRx() : 0;
}

uint32_t ZEPI_GetNbOfLogicalTx(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  return pBoard ? pBoard->GetNbOfLogicalTx() : 0;
}

uint32_t ZEPI_GetDviFormat(void *StreamHandle, uint32_t *pWidth, uint32_t *pHeight) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CDvStream *pStream = CDvStream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  // The stream serves only to find the extension and the stream type; the size comes from the
  // extension, which also judges the two pointers.
  return pStream->GetDvBrdExt()->GetDviFormat(pStream->GetStreamType(), pWidth, pHeight);
}

// ---- SDI lookups ----------------------------------------------------------------------------

// Which refusals of an SDI stream lookup also write the error trace line.
enum SDI_LOOKUP_TRACE { TRACE_NONE, TRACE_NOT_A_STREAM, TRACE_NOT_AN_SDI_STREAM };

// The SDI stream of a handle with its extension and slice, or null after
// the lookups' message.
static CBrdSdiStream *SdiStreamOf(void *StreamHandle, SDI_LOOKUP_TRACE Trace_E) {
  ZEP_HELPER;
  CStream *pStream = CStream::ValidateHandle(StreamHandle);
  // Two steps instead of one check, because the trace choice below must tell a handle that is no
  // stream from a valid stream of another kind.
  CBrdSdiStream *pSdi = pStream ? dynamic_cast<CBrdSdiStream *>(pStream) : nullptr;
  // For a DV stream, pStream is set and pSdi is null: TRACE_NOT_AN_SDI_STREAM traces it,
  // TRACE_NOT_A_STREAM does not. For a handle that is no stream at all both settings trace, and
  // TRACE_NONE never does.
  bool Traced_B = (!pStream && Trace_E != TRACE_NONE) || (pStream && !pSdi && Trace_E == TRACE_NOT_AN_SDI_STREAM);
  if (Traced_B) {
    ZEPI_ERROR("Invalid received stream handle");
    return nullptr;
  }
  // Takes the refusals that are not traced, and also an SDI stream whose extension or shared
  // information is missing, which is never traced whatever the setting. Each test guards the next
  // one, so their order must stay.
  if (!pSdi || !pSdi->GetSdiBrdExt() || !pSdi->GetSdiBrdExt()->GetSdiSharedInfo()) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return nullptr;
  }
  // From here on the callers use GetSdiBrdExt() without a test of their own; they rely on the
  // checks above.
  return pSdi;
}

ZEP_VIDEOSTANDARD ZEPI_GetVideoStandard(void *StreamHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBrdSdiStream *pStream = SdiStreamOf(StreamHandle, TRACE_NOT_AN_SDI_STREAM);
  if (!pStream)
    return NB_ZEP_VIDEOSTANDARDS;
  // The setting is looked up by stream type in the extension, not read from the stream object.
  return static_cast<ZEP_VIDEOSTANDARD>(pStream->GetSdiBrdExt()->GetVidStd(pStream->GetStreamType()));
}

ZEP_INTERFACE ZEPI_GetInterface(void *StreamHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // A valid stream that is not SDI writes the text alone here, whereas ZEPI_GetVideoStandard also
  // traces it.
  CBrdSdiStream *pStream = SdiStreamOf(StreamHandle, TRACE_NOT_A_STREAM);
  if (!pStream)
    return NB_ZEP_INTERFACE;
  return static_cast<ZEP_INTERFACE>(pStream->GetSdiBrdExt()->GetInterface(pStream->GetStreamType()));
}

// The divisor of a genlock circuit; the sentinel for a circuit the slice
// does not have.
static ZEP_CLOCKDIVISOR ClockDivisorOf(CSdiBrdExt *pExt, uint32_t Index) {
  // Circuits count from 0, so an index equal to SDIBRDEXT_NB_GENLOCK is already out of range. Both
  // divisor lookups pass through this test before GetClkDiv sees the index.
  if (Index >= SDIBRDEXT_NB_GENLOCK) {
    ZEPI_ERROR_TEXT("Invalid genlock index (%u)", Index);
    return NB_ZEP_CLOCKDIVISORS;
  }
  return static_cast<ZEP_CLOCKDIVISOR>(pExt->GetClkDiv(Index));
}

ZEP_CLOCKDIVISOR ZEPI_GetStreamClockDivisor(void *StreamHandle, uint32_t Index) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBrdSdiStream *pStream = SdiStreamOf(StreamHandle, TRACE_NONE);
  if (!pStream)
    return NB_ZEP_CLOCKDIVISORS;
  // Only the extension is passed on, not the stream type, so any SDI stream that shares this
  // extension gets the same divisor for the same index.
  return ClockDivisorOf(pStream->GetSdiBrdExt(), Index);
}

ZEP_CLOCKDIVISOR ZEPI_GetClockDivisorEx(void *BoardHandle, uint32_t Index) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CSdiBrdExt *pExt = CSdiBrdExt::ValidateHandle(BoardHandle);
  // ClockDivisorOf does not test the extension, so this entry by board handle makes the shared
  // information check that SdiStreamOf makes for streams.
  if (!pExt || !pExt->GetSdiSharedInfo()) {
    ZEPI_ERROR_TEXT("Invalid received board handle");
    return NB_ZEP_CLOCKDIVISORS;
  }
  return ClockDivisorOf(pExt, Index);
}

ZEP_CLOCKDIVISOR ZEPI_GetClockDivisor(void *BoardHandle) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // Circuit 0 is the one meant when a caller names none; bad handles are answered by the call
  // below.
  return ZEPI_GetClockDivisorEx(BoardHandle, 0);
}

uint32_t ZEPI_SetLinePadding(void *StreamHandle, uint32_t Padding) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CBrdSdiStream *pStream = SdiStreamOf(StreamHandle, TRACE_NONE);
  if (!pStream)
    return ZEPERR_INVALIDHANDLE;
  // Addressed by stream index, unlike the standard and interface lookups, which use the stream
  // type. The padding value is not tested here; the extension's code is returned.
  return pStream->GetSdiBrdExt()->SetLinePadding(pStream->GetStrmIdx(), Padding);
}

// ---- Blanking data of a slot --------------------------------------------------------------

uint32_t ZEPI_GetBlankingData(void *SlotHandle, IBlankingData **ppBlankingData) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  // An exception must not leave a function with C linkage that extension libraries call, so
  // whatever is thrown inside becomes ZEPERR_FATALERROR.
  try {
    if (!ppBlankingData)
      return ZEPERR_INVALIDPOINTER;
    *ppBlankingData = nullptr;
    // SDI slots only: the extension libraries read SDI blanking.
    if (CBrdSdiSlot *pSlot = CBrdSdiSlot::ValidateHandle(SlotHandle))
      return pSlot->GetAncBrdSlot().GetBlankingData(ppBlankingData);
    // Reached with the caller's pointer already set to null, so a refused handle leaves no old
    // store behind in it.
    ZEPI_ERROR_TEXT("Invalid Slot handle");
    return ZEPERR_INVALIDHANDLE;
  } catch (...) {
    return ZEPERR_FATALERROR;
  }
}

IBlankingData *ZEPI_CreateBlankingData() {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    // Ownership leaves the smart pointer only after construction has succeeded. If the allocation
    // or the constructor throws, nothing is leaked and the caller gets null.
    return std::make_unique<CBlankingData>().release();
  } catch (...) {
    return nullptr;
  }
}

uint32_t ZEPI_DestroyBlankingData(IBlankingData *pBlankingData) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  if (!pBlankingData)
    return ZEPERR_BADARG;
  // The store is deleted when pOwned goes out of scope, through the virtual destructor of
  // IBlankingData. Pass only stores made by ZEPI_CreateBlankingData: one obtained from a slot
  // would be deleted while the slot still owns it.
  std::unique_ptr<IBlankingData> pOwned(pBlankingData);
  return ZEPERR_NOERROR;
}

void ZEPI_EnterExtensionCall() {
  ZEP_OPERATION;
  // Takes no handle and enters no object by itself; the calls made afterwards do that as they
  // check their handles.
  Trelvane::Api::EnterCall();
}

void ZEPI_LeaveExtensionCall() {
  ZEP_OPERATION;
  // Pointers obtained since the matching start, such as a slot's blanking data, should not be used
  // after this, because nothing holds their objects for the library any longer.
  Trelvane::Api::LeaveCall();
}

ZEP_EXTERN_C_END
