/*
 * Answers the per-slot queries of a board stream, such as times, sub-frame position, parity and
 * buffer size. The time queries check the caller's pointers, what the board offers and the
 * stream's direction, then read the slot's buffer record or hand the question to the board. Board,
 * stream type and low latency mode are looked up through the stream pointer on each call and not
 * cached, so an answer follows the stream's current setting and the stream has to be alive
 * whenever a slot is queried.
 */
#include "core/Slot/BrdSlot.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Stream/BrdStream.h"

// Yields null when the slot's stream is not a board stream, so callers holding a plain slot have
// to test the result.
CBrdStream *CSlot::GetBrdStreamOfSlot() { return dynamic_cast<CBrdStream *>(GetStream()); }

// A stop or close of the stream waits for the calls inside its slots.
CBrdSlot::CBrdSlot(CBrdStream *pStream, uint32_t Index_UL)
    : CDmaSlot(*pStream->GetDrvIF(), Index_UL, pStream), mpStream(pStream) {
  SetSignature(Trelvane::Api::HANDLE_TAG_BRD_SLOT);
}

// Takes back the tag the constructor wrote, so the object stops carrying a board slot's signature
// as soon as its destruction begins.
CBrdSlot::~CBrdSlot() { SetSignature(0); }

CStream *CBrdSlot::GetStream() { return mpStream; }

uint32_t CBrdSlot::GetSlotStatus(void **) {
  ZEP_OPERATION;
  ZEP_ERROR("Slot status is not supported by this slot");
  return ZEPERR_INVALIDHANDLE;
}

uint32_t CBrdSlot::GetSlotSystemTime(int64_t *pTime_LL) {
  ZEP_OPERATION;
  if (!pTime_LL) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  // The time comes from the slot's buffer record, in microseconds, and is given out for receive
  // streams only. On either refusal the caller's variable keeps its old value.
  if (!mpStream->IsRx()) {
    ZEP_ERROR("System time is only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  *pTime_LL = static_cast<int64_t>(GetBufferInfo().TimeUs_ULL);
  return ZEPERR_NOERROR;
}

uint32_t CBrdSlot::GetSlotHardwareTimeStamp(int64_t *pStamp_LL, uint32_t *pFrequency_UL) {
  ZEP_OPERATION;
  if (!pStamp_LL || !pFrequency_UL) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  // The board's ability is tested before the direction: a transmit slot on a board without the
  // time stamp gets ZEPERR_INVALIDPROPERTY, not ZEPERR_RXPROPERTY.
  if (!mpStream->GetBoard()->AskQuietly(&CBoard::SupportsHardwareTimeStamp)) {
    ZEP_ERROR("This board doesn't handle 27 MHz time stamp");
    return ZEPERR_INVALIDPROPERTY;
  }
  if (!mpStream->IsRx()) {
    ZEP_ERROR("Hardware time stamp is only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  // The platforms that count a hardware clock answer through the board.
  return mpStream->GetBoard()->GetSlotHardwareTimeStamp(this, pStamp_LL, pFrequency_UL);
}

uint32_t CBrdSlot::GetSlotTimeCode(uint32_t Source_UL, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (!pTimeCode_X) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  CBoard *pBoard = mpStream->GetBoard();
  if (!pBoard->TimeCodeSourceAvailability(Source_UL)) {
    ZEP_ERROR("This time code source is not available on this board");
    return ZEPERR_BADARG;
  }
  if (!mpStream->IsRx()) {
    ZEP_ERROR("Timecode is only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  return pBoard->GetSlotTimeCode(this, pTimeCode_X);
}

uint32_t CBrdSlot::GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *) {
  ZEP_OPERATION;
  if (!mpStream->GetBoard()->SupportsLowLatency())
    return ZEPERR_INVALIDPROPERTY;
  if (!pIndex_UL) {
    ZEP_ERROR("Invalid pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  *pIndex_UL = CDmaSlot::GetSlotSubframeIndex();
  return ZEPERR_NOERROR;
}

uint32_t CBrdSlot::CheckSubframeQuery(const uint32_t *pIndex_UL, const uint32_t *pCount_UL) {
  ZEP_HELPER;
  // Tests the mode now set for this stream type, whereas GetSlotSubframeIndex above tests only
  // whether the board supports low latency at all.
  if (mpStream->GetStreamingBrdExt()->GetLowLatencyMode(mpStream->GetStreamType()) == 0) {
    ZEP_ERROR("Low latency mode is not enable");
    return ZEPERR_BADCONFIG;
  }
  if (!pIndex_UL || !pCount_UL) {
    ZEP_ERROR("Invalid pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrdSlot::SetSlotSubframeIndex(uint32_t Subframe_UL) {
  return mpStream->SetSlotSubframeIndex(this, Subframe_UL);
}

uint32_t CBrdSlot::GetSlotParity(int *pParity_i) {
  if (!mpStream->GetBoard()->SupportsFieldMode())
    return ZEPERR_INVALIDPROPERTY;
  if (!pParity_i)
    return ZEPERR_INVALIDPOINTER;
  CStreamingBrdExt *pExt = mpStream->GetStreamingBrdExt();
  uint32_t Type_UL = mpStream->GetStreamType();
  *pParity_i = 0;
  // A slot that holds a whole frame (a data block of one sub-frame) is a
  // first field.
  const uint32_t N_UL = pExt->MaxNumberOfSubFrame(Type_UL, 0);
  // The first half of the sub-frames is field 0, the rest field 1. With 4 sub-frames, indexes 0
  // and 1 give 0, and 2 and 3 give 1; with 5, the half rounds down to 2, so 2 to 4 give 1. The
  // test for at least 2 is needed because 1 / 2 is 0, and index 0 would then count as the second
  // field.
  if (pExt->GetLowLatencyMode(Type_UL) != 0 && N_UL >= 2)
    *pParity_i = CDmaSlot::GetSlotSubframeIndex() >= N_UL / 2 ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CBrdSlot::GetMaxBufferFilling(uint32_t DataType_UL, uint32_t *pMax_UL) const {
  if (!pMax_UL)
    return ZEPERR_INVALIDPOINTER;
  *pMax_UL = GetDataTypeSize(DataType_UL);
  return ZEPERR_NOERROR;
}

// Writes through the pointer unchecked, so callers pass a real variable. The result is not
// range-checked here either; the filling calls do that before they index their arrays with it.
uint32_t CBrdSlot::GetBufferQueueDataType(uint32_t BufferType_UL, uint32_t *pDataType_UL) {
  *pDataType_UL = mpStream->ZepBufferTypeToDataType(mpStream->GetStreamType(), BufferType_UL);
  return ZEPERR_NOERROR;
}
