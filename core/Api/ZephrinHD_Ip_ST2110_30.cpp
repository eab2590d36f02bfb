// Exported ST 2110 slot call: the RTP timestamp of the slot's audio packets.
#include "core/Api/ApiFrame.h"
#include "core/Ip/Ip2110Stream.h"

// The lines of these calls name their source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "ZephrinHD_Ip_ST2110_30"

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetSlotRTPAudioTimeStamp(void *SlotHandle, uint32_t *pValue_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotRTPAudioTimeStamp, Result_UL, (SlotHandle, pValue_UL), (pValue_UL))
  if (CIp2110Slot *pSlot = CIp2110Slot::ValidateHandle(SlotHandle)) {
    Result_UL = pSlot->GetSlotRtpTimestamp(nullptr, pValue_UL, nullptr);
  } else {
    ZEP_ERROR("Invalid board handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
