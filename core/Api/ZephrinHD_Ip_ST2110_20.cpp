// Exported ST 2110-20 call: the video format detected on an input.
#include "core/Api/ApiFrame.h"
#include "core/Ip/Ip2110Stream.h"

// The lines of these calls name their source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "ZephrinHD_Ip_ST2110_20"

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_ST2110_20_AutoDetect(void *StreamHandle, uint32_t Property_E, uint32_t *pValue_UL) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_ST2110_20_AutoDetect, Result_UL, (StreamHandle, Property_E, pValue_UL), (pValue_UL))
  // The words say board for every handle kind.
  if (CIp2110Stream *pStream = CIp2110Stream::ValidateHandle(StreamHandle)) {
    Result_UL = pStream->GetAutoDetectedStreamProperty(Property_E, pValue_UL);
  } else {
    ZEP_ERROR("Invalid board handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
