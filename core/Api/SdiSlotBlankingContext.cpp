/*
 * Turns a slot handle into the objects behind it and the stream settings needed to handle its
 * blanking data, all gathered in the caller's context. The lookup has to succeed first, since both
 * settings readers use the stream handle and stream object it stores. One reader serves timecode
 * and the other HDR; they differ in when field mode and parity count. The gathering call chains
 * the lookup with the timecode reader and skips that reader on failure.
 */
#include "core/Api/SdiSlotBlankingContext.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiInterface.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Sdi/BrdSdiStream.h"
#include "core/Sdi/SdiBrdExt.h"
#include "core/Slot/Slot.h"
#include "core/Stream/Stream.h"

namespace {

bool IsDualLinkFieldInterface(uint32_t Interface_UL) {
  return Interface_UL == ZEP_INTERFACE_HD_DUAL || Interface_UL == ZEP_INTERFACE_3G_B_DL_425_1 ||
         Interface_UL == ZEP_INTERFACE_4X3G_B_DL_QUADRANT;
}

// The segmented-frame standard whose line layout a dual link carries.
uint32_t SegmentedFrameStandard(uint32_t Standard_UL) {
  // Each listed progressive rate maps to half as many segmented frames: 1080p 60Hz and 3840x2160p
  // 60Hz both give 1080psf 30Hz. Any other standard comes back unchanged.
  switch (Standard_UL) {
  case ZEP_VIDEOSTD_S274M_1080p_60Hz:
  case ZEP_VIDEOSTD_3840x2160p_60Hz:
    return ZEP_VIDEOSTD_S274M_1080psf_30Hz;
  case ZEP_VIDEOSTD_S274M_1080p_50Hz:
  case ZEP_VIDEOSTD_3840x2160p_50Hz:
    return ZEP_VIDEOSTD_S274M_1080psf_25Hz;
  case ZEP_VIDEOSTD_S2048M_2048p_60Hz:
  case ZEP_VIDEOSTD_4096x2160p_60Hz:
    return ZEP_VIDEOSTD_S2048M_2048psf_30Hz;
  case ZEP_VIDEOSTD_S2048M_2048p_50Hz:
  case ZEP_VIDEOSTD_4096x2160p_50Hz:
    return ZEP_VIDEOSTD_S2048M_2048psf_25Hz;
  case ZEP_VIDEOSTD_S2048M_2048p_48Hz:
  case ZEP_VIDEOSTD_4096x2160p_48Hz:
    return ZEP_VIDEOSTD_S2048M_2048psf_24Hz;
  default:
    return Standard_UL;
  }
}

uint32_t StreamProperty(void *StreamHandle, uint32_t Property_UL) {
  uint32_t Value_UL = 0;
  // A failed read counts as 0, so callers cannot tell it from a property set to 0.
  if (ZEP_GetStreamProperty(StreamHandle, Property_UL, &Value_UL) != ZEPERR_NOERROR)
    return 0;
  return Value_UL;
}

} // namespace

uint32_t LookUpSdiSlotBlanking(void *SlotHandle, SDI_SLOT_BLANKING_CONTEXT *pCtx_X) {
  ZEP_HELPER;
  CSlot *pSlot = CSlot::ValidateHandle(SlotHandle);
  // Null here is no failure: a slot of another kind keeps going, and KeyerServes tests the pointer
  // before using it.
  pCtx_X->pSdiSlot_O = CBrdSdiSlot::ValidateHandle(SlotHandle);
  uint32_t Result_UL = ZEPI_GetBlankingData(SlotHandle, &pCtx_X->pBlankingData_O);
  if (Result_UL != ZEPERR_NOERROR || !pSlot) {
    ZEP_ERROR("Invalid slot handle");
    // The blanking call's own error code goes first; ZEPERR_INVALIDHANDLE covers a null slot when
    // that call succeeded.
    return Result_UL != ZEPERR_NOERROR ? Result_UL : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  }
  pCtx_X->StreamHandle = ZEPI_GetStreamHandle(SlotHandle);
  pCtx_X->pStream_O = pSlot->GetStream();
  if (!pCtx_X->StreamHandle || !pCtx_X->pStream_O) {
    ZEP_ERROR("Invalid slot handle");
    return ZEPERR_INVALIDHANDLE;
  }
  return ZEPERR_NOERROR;
}

namespace {

// Whether the keyer serves the slot's stream type (never for a slot that is
// not an SDI one).
bool KeyerServes(const SDI_SLOT_BLANKING_CONTEXT &Ctx_X) {
  return Ctx_X.pSdiSlot_O && Ctx_X.pSdiSlot_O->GetSdiStream()->GetSdiBrdExt()->IsKeyerEnabled(Ctx_X.StreamType_UL);
}

void ReadParityInFieldMode(void *SlotHandle, SDI_SLOT_BLANKING_CONTEXT *pCtx_X) {
  // Parity stays 0 in frame mode and when the slot's parity cannot be read.
  pCtx_X->Parity_i = 0;
  if (pCtx_X->FieldMode_B) {
    int32_t Parity_i = 0;
    if (ZEP_GetSlotParity(SlotHandle, &Parity_i) == ZEPERR_NOERROR)
      pCtx_X->Parity_i = Parity_i;
  }
}

} // namespace

void ReadTimecodeStreamSettings(void *SlotHandle, bool Extract_B, SDI_SLOT_BLANKING_CONTEXT *pCtx_X) {
  pCtx_X->FieldMode_B = StreamProperty(pCtx_X->StreamHandle, ZEP_CORE_SP_FIELD_MODE) != 0;
  pCtx_X->Interface_UL = ZEPI_GetInterface(pCtx_X->StreamHandle);
  pCtx_X->Standard_UL = ZEPI_GetVideoStandard(pCtx_X->StreamHandle);
  pCtx_X->TenBits_B = StreamProperty(pCtx_X->StreamHandle, ZEP_SDI_SP_VBI_10BITS) != 0;
  const uint32_t Packing_UL = StreamProperty(pCtx_X->StreamHandle, ZEP_CORE_SP_BUFFER_PACKING);
  // Set before KeyerServes runs, which takes the stream type from the context.
  pCtx_X->StreamType_UL = pCtx_X->pStream_O->GetStreamType();
  pCtx_X->ProcMode_UL = pCtx_X->pStream_O->GetProcMode();
  pCtx_X->ThreeG_B = Is3GOver2HDLinks(pCtx_X->Interface_UL, Packing_UL, KeyerServes(*pCtx_X)) ||
                     Is3GLevelBInterface(pCtx_X->Interface_UL);
  if (IsDualLinkFieldInterface(pCtx_X->Interface_UL)) {
    // Forced on before parity is read, or a dual link whose stream property is 0 would keep parity
    // 0.
    pCtx_X->FieldMode_B = 1;
    // With extraction, 1080p 50Hz on such a link becomes 1080psf 25Hz; otherwise the stream's own
    // standard stays.
    if (Extract_B)
      pCtx_X->Standard_UL = SegmentedFrameStandard(pCtx_X->Standard_UL);
  }
  ReadParityInFieldMode(SlotHandle, pCtx_X);
}

void ReadHdrStreamSettings(void *SlotHandle, bool Extract_B, SDI_SLOT_BLANKING_CONTEXT *pCtx_X) {
  pCtx_X->Interface_UL = ZEPI_GetInterface(pCtx_X->StreamHandle);
  pCtx_X->Standard_UL = ZEPI_GetVideoStandard(pCtx_X->StreamHandle);
  const uint32_t Packing_UL = StreamProperty(pCtx_X->StreamHandle, ZEP_CORE_SP_BUFFER_PACKING);
  pCtx_X->StreamType_UL = pCtx_X->pStream_O->GetStreamType();
  pCtx_X->ProcMode_UL = pCtx_X->pStream_O->GetProcMode();
  pCtx_X->ThreeG_B = Is3GOver2HDLinks(pCtx_X->Interface_UL, Packing_UL, KeyerServes(*pCtx_X)) ||
                     Is3GLevelBInterface(pCtx_X->Interface_UL);
  // Extraction returns below with these two at 0, even on a dual link, where the timecode reader
  // would turn field mode on.
  pCtx_X->FieldMode_B = 0;
  pCtx_X->Parity_i = 0;
  if (Extract_B) {
    if (IsDualLinkFieldInterface(pCtx_X->Interface_UL))
      pCtx_X->Standard_UL = SegmentedFrameStandard(pCtx_X->Standard_UL);
    return;
  }
  pCtx_X->FieldMode_B = StreamProperty(pCtx_X->StreamHandle, ZEP_CORE_SP_FIELD_MODE) != 0;
  if (IsDualLinkFieldInterface(pCtx_X->Interface_UL))
    pCtx_X->FieldMode_B = 1;
  ReadParityInFieldMode(SlotHandle, pCtx_X);
}

uint32_t GatherSdiSlotBlankingContext(void *SlotHandle, bool Extract_B, SDI_SLOT_BLANKING_CONTEXT *pCtx_X) {
  ZEP_HELPER;
  const uint32_t Result_UL = LookUpSdiSlotBlanking(SlotHandle, pCtx_X);
  if (Result_UL == ZEPERR_NOERROR)
    ReadTimecodeStreamSettings(SlotHandle, Extract_B, pCtx_X);
  return Result_UL;
}
