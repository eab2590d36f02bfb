// Exported ST 2110 slot call: the RTP timestamp of the slot's video packets;
// the internal ST 2110 stream calls.
#include "core/Api/ApiFrame.h"
#include "core/Api/HiddenSource.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Ip/Ip2110BrdExt.h"
#include "core/Ip/Ip2110Stream.h"
#include "Repository/Dbg/CallText.h"

// The lines of these calls name their source without its extension.
#undef ZEP_SRCFILE
// Serves one public slot call and two internal stream calls, each of which validates its handle
// before using the object behind it. The public call runs inside an API frame and carries its
// result to the end, while the internal ones use the unframed markers and return as soon as they
// have an answer.
#define ZEP_SRCFILE "ZephrinHD_Ip_ST2110_Board"

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetSlotRTPTimeStamp(void *SlotHandle, uint32_t *pValue_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotRTPTimeStamp, Result_UL, (SlotHandle, pValue_UL), (pValue_UL))
  if (CIp2110Slot *pSlot = CIp2110Slot::ValidateHandle(SlotHandle)) {
    // The three outputs are separate, and null is passed for those not wanted; the video timestamp
    // is the first.
    Result_UL = pSlot->GetSlotRtpTimestamp(pValue_UL, nullptr, nullptr);
  } else {
    ZEP_ERROR("Invalid board handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// ---- Internal calls ---------------------------------------------------------------------------------

uint32_t ZEPI_DisableEthernetPort(void *StreamHandle, uint32_t Port_E, uint32_t DataKind_UL, int32_t Value_i) {
  // There is no frame to close in this call, so the early return below is allowed.
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CIp2110Stream *pStream = CIp2110Stream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  return pStream->DisableEthernetPort(Port_E, DataKind_UL, Value_i);
}

uint32_t ZEPI_GetRxStreamTrOffset(void *StreamHandle, uint32_t *pValue_UL) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  CIp2110Stream *pStream = CIp2110Stream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEPI_ERROR_TEXT("Invalid received stream handle");
    return ZEPERR_INVALIDHANDLE;
  }
  // The caller gives no stream type; the stream supplies its own, and the board extension looks up
  // the offset for it.
  return pStream->GetIp2110BrdExt()->DetectedRxTROffset(pStream->GetStreamType(), pValue_UL);
}

ZEP_EXTERN_C_END
