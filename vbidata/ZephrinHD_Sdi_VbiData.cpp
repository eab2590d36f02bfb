// The slot calls of the VBI-data library: each finds the slot's blanking data
// and its stream's settings and forwards to the codec on the blanking data.

#include "vbidata/SdiVbiDataHelper.h"
#include "vbidata/VbiDataApiRecords.h"

#include "Repository/Dbg/ErrorStack.h"

namespace {

// Offers the codecs as calls on a slot handle. Each call uses PrepareSlot to resolve the handle
// into a SLOT_VBI on its own stack, then passes the blanking data, the caller's record and the
// video standard to one ZEPI_ function and returns its result. Forward serves codecs that need
// just the standard, Forward10 those that also take the 10-bit setting, and the macro puts either
// inside the API frame. STANDARD_FROM selects a stream property, whose read can fail, or a direct
// query on the stream handle.
enum class STANDARD_FROM { PROPERTY, STREAM };

// Filled in by PrepareSlot and valid only when that returns ZEPERR_NOERROR; after a failure some
// members may still be null or 0.
struct SLOT_VBI {
  IBlankingData *pBlanking = nullptr;
  void *Stream = nullptr;
  uint32_t Standard_UL = 0;
};

// The slot's blanking data and stream, and the standard read the way the
// call asks. Any failure to find the blanking data or the stream is a bad
// slot handle.
uint32_t PrepareSlot(void *SlotHandle, STANDARD_FROM From_E, SLOT_VBI &S) {
  // A successful call that yields a null pointer counts as a failure too, so the codecs get a
  // non-null blanking data pointer from here.
  if (ZEPI_GetBlankingData(SlotHandle, &S.pBlanking) != ZEPERR_NOERROR || !S.pBlanking) {
    ZEP_ERROR("Invalid slot handle");
    return ZEPERR_INVALIDHANDLE;
  }
  S.Stream = ZEPI_GetStreamHandle(SlotHandle);
  if (!S.Stream) {
    ZEP_ERROR("Invalid slot handle");
    return ZEPERR_INVALIDHANDLE;
  }
  // This path has no status to check, so once the handles are found it succeeds.
  if (From_E == STANDARD_FROM::STREAM) {
    S.Standard_UL = ZEPI_GetVideoStandard(S.Stream);
    return ZEPERR_NOERROR;
  }
  // The property's own error code is returned, not ZEPERR_INVALIDHANDLE, so callers can tell a bad
  // slot from an unreadable setting.
  const uint32_t Result_UL = ZEP_GetStreamProperty(S.Stream, ZEP_SDI_SP_VIDEO_STANDARD, &S.Standard_UL);
  if (Result_UL != ZEPERR_NOERROR)
    ZEP_ERROR("Cannot get the stream's video standard (0x%08X)", Result_UL);
  return Result_UL;
}

// Needs the Stream member, so PrepareSlot must have succeeded first.
uint32_t Vbi10Bits(const SLOT_VBI &S, uint32_t *pValue_UL) {
  const uint32_t Result_UL = ZEP_GetStreamProperty(S.Stream, ZEP_SDI_SP_VBI_10BITS, pValue_UL);
  if (Result_UL != ZEPERR_NOERROR)
    ZEP_ERROR("Cannot get the stream's VBI 10-bit setting (0x%08X)", Result_UL);
  return Result_UL;
}

// RECORD is deduced from both the record and the codec, so pairing a call with the wrong record
// type does not compile. pRecord is passed on unchecked; a null one is left to the codec.
template <typename RECORD>
uint32_t Forward(void *SlotHandle, RECORD *pRecord, STANDARD_FROM From_E,
                 uint32_t (*pCall)(IBlankingData *, RECORD *, uint32_t)) {
  SLOT_VBI S;
  const uint32_t Result_UL = PrepareSlot(SlotHandle, From_E, S);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  return pCall(S.pBlanking, pRecord, S.Standard_UL);
}

template <typename RECORD>
uint32_t Forward10(void *SlotHandle, RECORD *pRecord, uint32_t (*pCall)(IBlankingData *, RECORD *, uint32_t, uint32_t)) {
  SLOT_VBI S;
  uint32_t Result_UL = PrepareSlot(SlotHandle, STANDARD_FROM::STREAM, S);
  uint32_t TenBits_UL = 0;
  // The order matters: the setting is read only if PrepareSlot succeeded, because S.Stream may be
  // null otherwise. Either error goes back to the caller before the codec runs.
  if (Result_UL != ZEPERR_NOERROR || (Result_UL = Vbi10Bits(S, &TenBits_UL)) != ZEPERR_NOERROR)
    return Result_UL;
  return pCall(S.pBlanking, pRecord, S.Standard_UL, TenBits_UL);
}

} // namespace

// Body is an expression that uses the parameter names SlotHandle and pRecord, so those names must
// not change. Its commas have to stay inside parentheses, or the preprocessor would split it into
// further arguments. Result_UL starts as ZEPERR_FATALERROR, which remains the result if Body does
// not complete its assignment.
#define ZEP_VBI_SLOT_CALL(Call, Record, Body)                                                                  \
  uint32_t Call(void *SlotHandle, Record *pRecord) {                                                            \
    uint32_t Result_UL = ZEPERR_FATALERROR;                                                                     \
    ZEP_API_FRAME_BEGIN(Call, Result_UL, (SlotHandle, pRecord), ())                                             \
      Result_UL = Body;                                                                                         \
    ZEP_API_FRAME_END(Result_UL)                                                                                \
    return Result_UL;                                                                                           \
  }

// The calls differ in where the standard comes from. Those on Forward10 use the stream handle,
// including AFD extraction, which needs the 10-bit setting to read a VBI line. The other
// extractions read the property, except OP-47, which uses the stream handle both ways.
ZEP_VBI_SLOT_CALL(ZEP_SlotExtractWSS, ZEP_WSS_SLOT,
                  Forward(SlotHandle, pRecord, STANDARD_FROM::PROPERTY, ZEPI_BlankingDataExtractWSS))
ZEP_VBI_SLOT_CALL(ZEP_SlotEmbedWSS, ZEP_WSS_SLOT, Forward10(SlotHandle, pRecord, ZEPI_BlankingDataEmbedWSS))
ZEP_VBI_SLOT_CALL(ZEP_SlotExtractClosedCaptions, ZEP_CC_SLOT,
                  Forward(SlotHandle, pRecord, STANDARD_FROM::PROPERTY, ZEPI_BlankingDataExtractClosedCaptions))
ZEP_VBI_SLOT_CALL(ZEP_SlotExtractTeletext, ZEP_TELETEXT_SLOT,
                  Forward(SlotHandle, pRecord, STANDARD_FROM::PROPERTY, ZEPI_BlankingDataExtractTeletext))
ZEP_VBI_SLOT_CALL(ZEP_SlotEmbedTeletext, ZEP_TELETEXT_SLOT,
                  Forward10(SlotHandle, pRecord, ZEPI_BlankingDataEmbedTeletext))
ZEP_VBI_SLOT_CALL(ZEP_SlotExtractOP42Subtitles, ZEP_OP42_SLOT,
                  Forward(SlotHandle, pRecord, STANDARD_FROM::PROPERTY, ZEPI_BlankingDataExtractOP42Subtitles))
ZEP_VBI_SLOT_CALL(ZEP_SlotEmbedOP42Subtitles, ZEP_OP42_SLOT,
                  Forward10(SlotHandle, pRecord, ZEPI_BlankingDataEmbedOP42Subtitles))
ZEP_VBI_SLOT_CALL(ZEP_SlotExtractAFD, ZEP_AFD_SLOT, Forward10(SlotHandle, pRecord, ZEPI_BlankingDataExtractAFD))
ZEP_VBI_SLOT_CALL(ZEP_SlotEmbedAFD, ZEP_AFD_SLOT, Forward10(SlotHandle, pRecord, ZEPI_BlankingDataEmbedAFD))
ZEP_VBI_SLOT_CALL(ZEP_SlotExtractOP47, ZEP_OP47_SLOT,
                  Forward(SlotHandle, pRecord, STANDARD_FROM::STREAM, ZEPI_BlankingDataExtractOP47))
ZEP_VBI_SLOT_CALL(ZEP_SlotEmbedOP47, ZEP_OP47_SLOT,
                  Forward(SlotHandle, pRecord, STANDARD_FROM::STREAM, ZEPI_BlankingDataEmbedOP47))

// The caption call also takes the board's clock divisor, before the 10-bit setting.
uint32_t ZEP_SlotEmbedClosedCaptions(void *SlotHandle, ZEP_CC_SLOT *pRecord) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotEmbedClosedCaptions, Result_UL, (SlotHandle, pRecord), ())
    SLOT_VBI S;
    uint32_t TenBits_UL = 0;
    // Nested conditions take the place of early returns, so a failure also runs through
    // ZEP_API_FRAME_END. The divisor and the 10-bit setting are read only once the stream is
    // known.
    if ((Result_UL = PrepareSlot(SlotHandle, STANDARD_FROM::STREAM, S)) == ZEPERR_NOERROR) {
      const uint32_t Divisor_UL = ZEPI_GetStreamClockDivisor(S.Stream, 0);
      if ((Result_UL = Vbi10Bits(S, &TenBits_UL)) == ZEPERR_NOERROR)
        Result_UL = ZEPI_BlankingDataEmbedClosedCaptions(S.pBlanking, pRecord, S.Standard_UL, Divisor_UL, TenBits_UL);
    }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}
