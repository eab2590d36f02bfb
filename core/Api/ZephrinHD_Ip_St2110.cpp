// Exported calls of ST 2110 streams and slots: the video format detected on
// an input and the RTP timestamps the board recorded for a slot's essences.
#include "core/Api/ApiFrame.h"
#include "core/Api/HiddenSource.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Ip/Ip2110BrdExt.h"
#include "core/Ip/Ip2110Stream.h"

namespace {
// Answers ST 2110 queries by turning an opaque handle into a stream or slot object and forwarding
// to it. The slot calls share OnIp2110Slot and ask the same GetSlotRtpTimestamp for one essence
// each, by passing a single non-null output. The public calls report a bad handle through
// InvalidHandle, inside their frame; the internal ones have no frame and use their own message.
uint32_t InvalidHandle() {
  ZEP_ERROR("Invalid board handle");
  return ZEPERR_INVALIDHANDLE;
}

// Runs the operation on a slot only if the handle is valid and the slot is an ST 2110 one. Callers
// get the operation's code or the invalid handle code.
template <class Op> uint32_t OnIp2110Slot(void *Handle, Op Operation) {
  CBrdSlot *pSlot = CBrdSlot::ValidateHandle(Handle);
  // The handle is validated as a general board slot first, then narrowed. A valid slot of another
  // kind makes the cast give null, so it is answered just like a bad handle.
  CIp2110Slot *pIpSlot = pSlot ? dynamic_cast<CIp2110Slot *>(pSlot) : nullptr;
  return pIpSlot ? Operation(*pIpSlot) : InvalidHandle();
}
} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_ST2110_20_AutoDetect(void *StreamHandle, uint32_t Property_E, uint32_t *pValue_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_ST2110_20_AutoDetect, Result_UL, (StreamHandle, Property_E, pValue_UL), (pValue_UL))
  CIp2110Stream *pStream = CIp2110Stream::ValidateHandle(StreamHandle);
  // Both outcomes are assigned, not returned, so that the closing macro below is reached either
  // way.
  Result_UL = pStream ? pStream->GetAutoDetectedStreamProperty(Property_E, pValue_UL) : InvalidHandle();
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotRTPTimeStamp(void *SlotHandle, uint32_t *pValue_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotRTPTimeStamp, Result_UL, (SlotHandle, pValue_UL), (pValue_UL))
  Result_UL = OnIp2110Slot(SlotHandle, [&](CIp2110Slot &S) { return S.GetSlotRtpTimestamp(pValue_UL, nullptr, nullptr); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotRTPAudioTimeStamp(void *SlotHandle, uint32_t *pValue_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotRTPAudioTimeStamp, Result_UL, (SlotHandle, pValue_UL), (pValue_UL))
  Result_UL = OnIp2110Slot(SlotHandle, [&](CIp2110Slot &S) { return S.GetSlotRtpTimestamp(nullptr, pValue_UL, nullptr); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetSlotRTPAncTimeStamp(void *SlotHandle, uint32_t *pValue_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The ancillary timestamp is the third output of GetSlotRtpTimestamp, after video and audio.
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotRTPAncTimeStamp, Result_UL, (SlotHandle, pValue_UL), (pValue_UL))
  Result_UL = OnIp2110Slot(SlotHandle, [&](CIp2110Slot &S) { return S.GetSlotRtpTimestamp(nullptr, nullptr, pValue_UL); });
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// ---- Internal calls ---------------------------------------------------------------------------------

uint32_t ZEPI_DisableEthernetPort(void *StreamHandle, uint32_t Port_E, uint32_t DataKind_UL, int32_t Value_i) {
  CIp2110Stream *pStream = CIp2110Stream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEPI_ERROR("Invalid received stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  // Port, data kind and value are forwarded without a check, and the stream's code is returned as
  // it is.
  return pStream->DisableEthernetPort(Port_E, DataKind_UL, Value_i);
}

uint32_t ZEPI_GetRxStreamTrOffset(void *StreamHandle, uint32_t *pValue_UL) {
  CIp2110Stream *pStream = CIp2110Stream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEPI_ERROR("Invalid received stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  // The offset is read from the board extension, not from the stream, which only tells it which
  // stream type to look at.
  return pStream->GetIp2110BrdExt()->DetectedRxTROffset(pStream->GetStreamType(), pValue_UL);
}

ZEP_EXTERN_C_END
