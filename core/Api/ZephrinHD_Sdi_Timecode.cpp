// Exported timecode calls of boards and slots: the board's LTC input, the
// LTC captured with a slot, and the timecode of an SDI slot's blanking data.

#include "core/Api/ApiFrame.h"
#include "core/Api/SdiSlotBlankingContext.h"
#include "core/Board/Board.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "core/Slot/Slot.h"
#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"

#include <cstddef>

// The lines of these calls name their source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "ZephrinHD_Sdi_Timecode"

// The public record is the driver's LTC record byte for byte, so a platform
// hands the driver's decoding on unchanged.
static_assert(sizeof(ZEP_TIMECODE) == sizeof(_LTC_TIMECODE), "timecode layout");
static_assert(offsetof(ZEP_TIMECODE, UserBits_UL) == offsetof(_LTC_TIMECODE, UserBits_UL), "timecode layout");
static_assert(offsetof(ZEP_TIMECODE, Flags_UB) == offsetof(_LTC_TIMECODE, Flags_UB), "timecode layout");
// The time fields of a blanking-data timecode are those of the LTC record.
static_assert(offsetof(ZEP_TIMECODESLOT, Dbb1_UB) - offsetof(ZEP_TIMECODESLOT, Hours_UB) ==
                  offsetof(ZEP_TIMECODE, Reserved_UB),
              "timecode layout");

namespace {

// The first 32 bits of a record passed by value, as the trace shows it.
template <typename T> uint32_t FirstWord(const T &Record_X) {
  uint32_t Word_UL = 0;
  __builtin_memcpy(&Word_UL, &Record_X, sizeof(Word_UL));
  return Word_UL;
}

// Runs a blanking data operation of an SDI slot with the slot's ancillary
// lines held, as the ANC packet calls do: it never reads or writes a store
// that the stream's next lock is resetting (a slot the program has given
// back). Taken after the stream's settings are read, whose calls take the
// stream's mutex: that mutex comes before the lines.
template <typename F> uint32_t OnSlotLines(const SDI_SLOT_BLANKING_CONTEXT &Ctx_X, F &&Work) {
  if (!Ctx_X.pSdiSlot_O)
    return Work();
  uint32_t Result_UL = ZEPERR_FATALERROR;
  Ctx_X.pSdiSlot_O->WithLinesHeld([&] { Result_UL = Work(); });
  return Result_UL;
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_GetTimecode(void *BoardHandle, ZEP_TIMECODE_SOURCE Source, int *pLocked, float *pFrameRate,
                         ZEP_TIMECODE *pTimecode) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetTimecode, Result_UL, (BoardHandle, Source, pLocked, pFrameRate, pTimecode),
                      (pLocked, pFrameRate))
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  if (!pBoard) {
    ZEP_ERROR("Invalid received board handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pBoard->TimeCodeSourceAvailability(static_cast<uint32_t>(Source))) {
    ZEP_ERROR("This time code source is not available on this board");
    Result_UL = ZEPERR_BADARG;
  } else if (!pLocked || !pFrameRate || !pTimecode) {
    // Every out value is written by the board: none may be missing.
    ZEP_ERROR("Invalid pointer");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    Result_UL = pBoard->GetTimeCode(static_cast<uint32_t>(Source), pLocked, pFrameRate, pTimecode);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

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

uint32_t ZEP_SlotExtractTimecode(void *SlotHandle, ZEP_TIMECODESLOT *pTimecode) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotExtractTimecode, Result_UL, (SlotHandle, pTimecode), ())
  SDI_SLOT_BLANKING_CONTEXT Ctx_X;
  if ((Result_UL = LookUpSdiSlotBlanking(SlotHandle, &Ctx_X)) != ZEPERR_NOERROR) {
    // The slot's refusal comes first.
  } else if (!pTimecode) {
    // Refused before any of the stream's settings is read.
    ZEP_ERROR("Invalid Timecode pointer received");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    ReadTimecodeStreamSettings(SlotHandle, true, &Ctx_X);
    Result_UL = OnSlotLines(Ctx_X, [&] {
      return ZEPI_BlankingDataExtractTimeCode(
          Ctx_X.pBlankingData_O, pTimecode, static_cast<ZEP_VIDEOSTANDARD>(Ctx_X.Standard_UL), Ctx_X.ThreeG_B,
          static_cast<ZEP_STREAMTYPE>(Ctx_X.StreamType_UL), Ctx_X.TenBits_B,
          static_cast<ZEP_SDI_STREAMPROCMODE>(Ctx_X.ProcMode_UL), Ctx_X.Parity_i, Ctx_X.FieldMode_B);
    });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotEmbedTimecode(void *SlotHandle, ZEP_TIMECODESLOT Timecode) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  const uint32_t RecordWord_UL = FirstWord(Timecode);
  ZEP_API_FRAME_BEGIN(ZEP_SlotEmbedTimecode, Result_UL, (SlotHandle, RecordWord_UL), ())
  SDI_SLOT_BLANKING_CONTEXT Ctx_X;
  if ((Result_UL = GatherSdiSlotBlankingContext(SlotHandle, false, &Ctx_X)) == ZEPERR_NOERROR) {
    Result_UL = OnSlotLines(Ctx_X, [&] {
      return ZEPI_BlankingDataEmbedTimeCode(
          Ctx_X.pBlankingData_O, &Timecode, static_cast<ZEP_VIDEOSTANDARD>(Ctx_X.Standard_UL), Ctx_X.ThreeG_B,
          static_cast<ZEP_STREAMTYPE>(Ctx_X.StreamType_UL), Ctx_X.TenBits_B,
          static_cast<ZEP_SDI_STREAMPROCMODE>(Ctx_X.ProcMode_UL), Ctx_X.Parity_i, Ctx_X.FieldMode_B);
    });
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotEmbedHDRMetadata(void *SlotHandle, ZEP_HDRMETADATA_SLOT HdrMetadata) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  const uint32_t RecordWord_UL = HdrMetadata.Opaque_UL;
  ZEP_API_FRAME_BEGIN(ZEP_SlotEmbedHDRMetadata, Result_UL, (SlotHandle, RecordWord_UL), ())
  SDI_SLOT_BLANKING_CONTEXT Ctx_X;
  if ((Result_UL = LookUpSdiSlotBlanking(SlotHandle, &Ctx_X)) == ZEPERR_NOERROR) {
    ReadHdrStreamSettings(SlotHandle, false, &Ctx_X);
    Result_UL = OnSlotLines(Ctx_X, [&] {
      return ZEPI_BlankingDataEmbedHdrMetadata(Ctx_X.pBlankingData_O, static_cast<ZEP_VIDEOSTANDARD>(Ctx_X.Standard_UL),
                                               Ctx_X.FieldMode_B, Ctx_X.Parity_i, Ctx_X.ThreeG_B, HdrMetadata);
    });
    DBG_EXIT("Return_UL=%u", Result_UL);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotExtractHDRMetadata(void *SlotHandle, ZEP_HDRMETADATA_SLOT *pHdrMetadata) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotExtractHDRMetadata, Result_UL, (SlotHandle, pHdrMetadata), ())
  DBG_ENTER("");
  SDI_SLOT_BLANKING_CONTEXT Ctx_X;
  if ((Result_UL = LookUpSdiSlotBlanking(SlotHandle, &Ctx_X)) != ZEPERR_NOERROR) {
    // The slot's refusal comes first.
  } else if (!pHdrMetadata) {
    ZEP_ERROR("Invalid HDR metadata pointer received");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    ReadHdrStreamSettings(SlotHandle, true, &Ctx_X);
    Result_UL = OnSlotLines(Ctx_X, [&] {
      return ZEPI_BlankingDataExtractHdrMetadata(Ctx_X.pBlankingData_O, pHdrMetadata,
                                                 static_cast<ZEP_VIDEOSTANDARD>(Ctx_X.Standard_UL), Ctx_X.ThreeG_B);
    });
    // Like the embedding, only an extraction that ran traces its way out.
    DBG_EXIT("Return_UL=%08xh", Result_UL);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
