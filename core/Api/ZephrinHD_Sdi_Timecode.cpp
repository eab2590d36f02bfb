// Exported timecode calls of boards and slots.

#include "core/Api/ApiFrame.h"
#include "core/Slot/Slot.h"
#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"

#include <cstddef>

// The public record is the driver's LTC record byte for byte, so a platform
// hands the driver's decoding on unchanged.
static_assert(sizeof(ZEP_TIMECODE) == sizeof(_LTC_TIMECODE), "timecode layout");
static_assert(offsetof(ZEP_TIMECODE, UserBits_UL) == offsetof(_LTC_TIMECODE, UserBits_UL), "timecode layout");
static_assert(offsetof(ZEP_TIMECODE, Flags_UB) == offsetof(_LTC_TIMECODE, Flags_UB), "timecode layout");

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetSlotTimecode(void *SlotHandle, ZEP_TIMECODE_SOURCE Source, ZEP_TIMECODE *pTimecode) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetSlotTimecode, Result_UL, (SlotHandle, Source, pTimecode), ())
  CSlot *pSlot = CSlot::ValidateHandle(SlotHandle);
  if (!pSlot) {
    ZEP_ERROR("Invalid slot handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    Result_UL = pSlot->GetSlotTimeCode(static_cast<uint32_t>(Source), pTimecode);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
