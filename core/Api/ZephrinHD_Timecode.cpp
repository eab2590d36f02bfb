// The index-based timecode calls: the slot is named by a legacy slot record
// beside its stream handle, then the slot calls do the work.

#include "core/Api/ApiFrame.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Stream/BrdStream.h"

// The lines of these calls name their source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "ZephrinHD_Timecode"

namespace {

// The SDI slot a legacy record names; null with the failing check's text.
void *LegacySdiSlot(void *StreamHandle, const ZEP_LEGACY_SLOT *pSlot) {
  CBrdStream *pStream = CBrdStream::ValidateHandle(StreamHandle);
  if (!pStream) {
    ZEP_ERROR("Invalid stream handle");
    return nullptr;
  }
  CBrdSlot *pFound = pSlot ? pStream->GetSlot(pSlot->SlotIndex_UL) : nullptr;
  if (!pFound || !CBrdSdiSlot::ValidateHandle(pFound->GetHandle())) {
    ZEP_ERROR("Invalid slot handle");
    return nullptr;
  }
  return pFound->GetHandle();
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_ExtractTimecode(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, ZEP_TIMECODESLOT *pTimecode) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_ExtractTimecode, Result_UL, (StreamHandle, pSlot, pTimecode), ())
  void *SlotHandle = LegacySdiSlot(StreamHandle, pSlot);
  Result_UL = SlotHandle ? ZEP_SlotExtractTimecode(SlotHandle, pTimecode) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_EmbedTimecode(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, ZEP_TIMECODESLOT Timecode) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  uint64_t RecordBits_ULL = 0;
  __builtin_memcpy(&RecordBits_ULL, &Timecode, sizeof(RecordBits_ULL));
  ZEP_API_FRAME_BEGIN(ZEP_EmbedTimecode, Result_UL, (StreamHandle, pSlot, RecordBits_ULL), ())
  void *SlotHandle = LegacySdiSlot(StreamHandle, pSlot);
  Result_UL = SlotHandle ? ZEP_SlotEmbedTimecode(SlotHandle, Timecode) : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
