// The SDI audio calls on slots: what the engines need comes from the core
// library (blanking data, stream settings, field of the slot, and the
// progress a low-latency data-block slot keeps between calls).

#include "audio/AudioApiRecords.h"
#include "audio/AudioHelper.h"

#include "Repository/Video/BufferPackingHelpers.h"

#include <cstring>

// Turns a slot handle into the arguments of ExtractAudioEx and EmbedAudioEx, and records how far a
// data-block slot has come. PrepareSlot checks the slot and fills a SLOT_AUDIO for both
// directions; SlotExtract then works out a range of lines, while SlotEmbed carries a progress
// record from call to call. The stream calls look up the slot and use the four-group calls, which
// use the Ex calls. The assertion protects the byte copies in SlotEmbed: with different sizes they
// would cut the record or run past it.
static_assert(sizeof(EMBED_PROCESSED_DATA) == sizeof(AUDIO_EMBED_PROGRESS), "the slot keeps the whole record");

namespace {

// The settings the engines work with, which can differ from those of the stream: for segmented
// links PrepareSlot replaces the standard and sets Field_B.
struct SLOT_AUDIO {
  IBlankingData *pBlanking = nullptr;
  void *Stream = nullptr;
  uint32_t Std_UL = 0;
  uint32_t Divisor_UL = 0;
  uint32_t Field_B = 0;
  uint32_t Second_B = 0;
  uint32_t LowLatency_UL = ZEP_LLM_DISABLED;
};

// The standard each link of a 3G level B dual-link (or HD dual without key)
// carries: its audio is that of a segmented frame.
uint32_t SegmentedStandard(uint32_t Std_UL) {
  struct MAP {
    uint32_t To_UL;
    uint32_t pFrom_UL[4];
  };
  // Each row gives the resulting standard and the four that lead to it, so 9, 28, 30 and 40 become
  // 13. The last row repeats 26 and 38 to fill its four places; left out, they would be zeros and
  // would send standard 0 to 11.
  static const MAP MAPS[] = {{13, {9, 28, 30, 40}}, {12, {10, 27, 29, 39}}, {22, {23, 33, 36, 51}},
                             {21, {24, 32, 35, 50}}, {20, {25, 31, 34, 49}}, {11, {26, 38, 26, 38}}};
  for (const MAP &M : MAPS)
    for (uint32_t From_UL : M.pFrom_UL)
      if (From_UL == Std_UL)
        return M.To_UL;
  // A standard in none of the rows is passed through unchanged.
  return Std_UL;
}

// Runs before any audio is touched, so an error from here leaves the slot and its progress as they
// were. S can be partly filled after a failure and is then not to be used.
uint32_t PrepareSlot(void *SlotHandle, bool Embed_B, const void *pGroups, SLOT_AUDIO &S) {
  uint32_t Result_UL = ZEPI_GetBlankingData(SlotHandle, &S.pBlanking);
  if (Result_UL != ZEPERR_NOERROR || S.pBlanking == nullptr) {
    ZEP_ERROR("Invalid slot handle");
    return Result_UL != ZEPERR_NOERROR ? Result_UL : static_cast<uint32_t>(ZEPERR_INVALIDHANDLE);
  }
  S.Stream = ZEPI_GetStreamHandle(SlotHandle);
  if (S.Stream == nullptr) {
    ZEP_ERROR("Invalid slot handle");
    return ZEPERR_INVALIDHANDLE;
  }
  // Only embedding refuses a null group pointer here; for extraction the pointer goes on to
  // ExtractAudioEx as it is.
  if (Embed_B && pGroups == nullptr) {
    ZEP_ERROR("Invalid audio group pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  uint32_t Field_UL = 0, Packing_UL = 0;
  if ((Result_UL = ZEP_GetStreamProperty(S.Stream, ZEP_CORE_SP_FIELD_MODE, &Field_UL)) != ZEPERR_NOERROR ||
      (Result_UL = ZEP_GetStreamProperty(S.Stream, ZEP_CORE_SP_LOWLATENCY_MODE, &S.LowLatency_UL)) != ZEPERR_NOERROR ||
      (Result_UL = ZEP_GetStreamProperty(S.Stream, ZEP_CORE_SP_BUFFER_PACKING, &Packing_UL)) != ZEPERR_NOERROR) {
    ZEP_ERROR("Cannot get stream properties (0x%08X)", Result_UL);
    return Result_UL;
  }
  S.Field_B = Field_UL ? 1 : 0;
  // Low-latency modes other than data-block are accepted only when the stream itself runs in field
  // mode. The test has to stay ahead of the segmented case below, which sets Field_B for its own
  // reasons.
  if (S.LowLatency_UL != ZEP_LLM_DISABLED && S.LowLatency_UL != ZEP_LLM_DATA_BLOCK && !S.Field_B) {
    if (Embed_B)
      ZEP_ERROR("Cannot embed audio on low latency stream");
    else
      ZEP_ERROR("Cannot extract audio on low latency stream");
    return ZEPERR_BADCONFIG;
  }
  S.Std_UL = ZEPI_GetVideoStandard(S.Stream);
  const uint32_t Interface_UL = ZEPI_GetInterface(S.Stream);
  // On an HD dual link the packing decides: with alpha in the buffer the stream keeps its own
  // standard, without it each link carries a segmented frame.
  const bool Segmented_B =
      (Interface_UL == ZEP_INTERFACE_HD_DUAL && !BufferPackingHasAlpha(Packing_UL)) ||
      Interface_UL == ZEP_INTERFACE_3G_B_DL_425_1 || Interface_UL == ZEP_INTERFACE_3G_B_DL_425_1_DUAL ||
      Interface_UL == ZEP_INTERFACE_4X3G_B_DL_QUADRANT || Interface_UL == ZEP_INTERFACE_4X3G_B_DL_QUADRANT_DUAL ||
      Interface_UL == ZEP_INTERFACE_4X3G_B_DL_425_5 || Interface_UL == ZEP_INTERFACE_4X3G_B_DL_425_5_DUAL;
  if (Segmented_B) {
    // Each segment is handled like a field, so the parity read below also tells which of the two
    // segments the slot holds.
    S.Field_B = 1;
    S.Std_UL = SegmentedStandard(S.Std_UL);
  }
  if (S.Field_B) {
    int32_t Parity_i = 0;
    ZEP_GetSlotParity(SlotHandle, &Parity_i);
    // Parity 1 is the second field; another value, the initial 0 included, counts as the first.
    S.Second_B = Parity_i == 1 ? 1 : 0;
  }
  S.Divisor_UL = ZEPI_GetStreamClockDivisor(S.Stream, 0);
  // NTSC always runs at 1/1.001, whatever the board's other clock.
  if (S.Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 || S.Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480)
    S.Divisor_UL = ZEP_CLOCKDIV_1001;
  return ZEPERR_NOERROR;
}

// A whole slot is read between its line boundaries in one go. In data-block mode the range is
// narrowed to the lines that arrived since the previous call, and that call's progress is the only
// link between the two.
uint32_t SlotExtract(void *SlotHandle, ZEP_AUDIOGROUP *pGroups, uint32_t GroupCount) {
  SLOT_AUDIO S;
  uint32_t Result_UL = PrepareSlot(SlotHandle, false, pGroups, S);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  uint32_t First_UL = 0, Last_UL = 0, SlotLast_UL = 0;
  ZEPI_GetANCLineBoundaries(S.Std_UL, S.Field_B, S.Second_B, &First_UL, &SlotLast_UL);
  // The slot's own last line is kept apart, because Last_UL may be lowered to the filling and the
  // two are compared at the end.
  Last_UL = SlotLast_UL;
  const bool Partial_B = S.LowLatency_UL == ZEP_LLM_DATA_BLOCK;
  if (Partial_B) {
    uint32_t Filling_UL = 0;
    int32_t Full_i = 0;
    if ((Result_UL = ZEP_GetSoftwareBufferFilling(SlotHandle, ZEP_SDI_BT_ANC_C, &Filling_UL, &Full_i)) !=
        ZEPERR_NOERROR) {
      ZEP_ERROR("Cannot get SW buffer filling for ANC-C playlist");
      return Result_UL;
    }
    if (!ZEPI_IsSD(S.Std_UL)) {
      uint32_t FillingY_UL = 0;
      if ((Result_UL = ZEP_GetSoftwareBufferFilling(SlotHandle, ZEP_SDI_BT_ANC_Y, &FillingY_UL, &Full_i)) !=
          ZEPERR_NOERROR) {
        ZEP_ERROR("Cannot get SW buffer filling for ANC-Y playlist");
        return Result_UL;
      }
      // HD audio needs both the C and the Y data, so only lines present in both count: fillings of
      // 300 and 280 allow lines up to 280. SD goes by the C filling alone.
      if (FillingY_UL < Filling_UL)
        Filling_UL = FillingY_UL;
    }
    uint32_t Processed_UL = 0;
    if ((Result_UL = ZEPI_GetRxSdiAudioAlreadyProcessedInformation(SlotHandle, &Processed_UL)) != ZEPERR_NOERROR) {
      ZEP_ERROR("Cannot get last line processed");
      return Result_UL;
    }
    // Nothing has arrived yet: this is a success without output, and the progress stays untouched.
    if (Filling_UL == 0)
      return ZEPERR_NOERROR;
    Last_UL = Filling_UL;
    // Work goes on after the last line handled: with 120 processed the start is 121. On the first
    // call the slot's own first line wins if it is higher.
    First_UL = Processed_UL + 1 > First_UL ? Processed_UL + 1 : First_UL;
  }
  Result_UL = ExtractAudioEx(S.pBlanking, S.Divisor_UL, S.Std_UL, S.Field_B, S.Second_B, First_UL, Last_UL, pGroups,
                             GroupCount);
  // The progress moves only after a successful extraction, so the lines of a failed call are
  // offered again by the next one.
  if (Partial_B && Result_UL == ZEPERR_NOERROR) {
    if ((Result_UL = ZEPI_SetRxSdiAudioProcessedInformation(SlotHandle, Last_UL)) != ZEPERR_NOERROR)
      return Result_UL;
    // Reaching the slot's last line changes the code to ZEPERR_NOMOREDATATOPROCESS; the groups
    // still hold valid output from this call.
    if (Last_UL == SlotLast_UL)
      Result_UL = ZEPERR_NOMOREDATATOPROCESS;
  }
  return Result_UL;
}

// Works on a local copy of the progress record, which EmbedAudioEx updates. Outside data-block
// mode the record starts at zero and is dropped afterwards.
uint32_t SlotEmbed(void *SlotHandle, ZEP_AUDIOGROUP *pGroups, uint32_t GroupCount) {
  SLOT_AUDIO S;
  uint32_t Result_UL = PrepareSlot(SlotHandle, true, pGroups, S);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  AUDIO_EMBED_PROGRESS Progress_X;
  std::memset(&Progress_X, 0, sizeof(Progress_X));
  const bool Partial_B = S.LowLatency_UL == ZEP_LLM_DATA_BLOCK;
  // The core keeps the record as fifty words it does not read but for word
  // 32: it crosses as bytes.
  EMBED_PROCESSED_DATA Kept_X;
  std::memset(&Kept_X, 0, sizeof(Kept_X));
  if (Partial_B) {
    if ((Result_UL = ZEPI_GetTxSdiAudioAlreadyProcessedInformation(SlotHandle, &Kept_X)) != ZEPERR_NOERROR) {
      ZEP_ERROR("Cannot get last line processed");
      return Result_UL;
    }
    std::memcpy(&Progress_X, &Kept_X, sizeof(Progress_X));
  }
  Result_UL =
      EmbedAudioEx(S.pBlanking, S.Divisor_UL, S.Std_UL, S.Field_B, S.Second_B, pGroups, GroupCount, &Progress_X);
  // The record is stored only when embedding succeeded; after an error the core library keeps the
  // state of the previous call.
  if (Partial_B && Result_UL == ZEPERR_NOERROR) {
    std::memcpy(&Kept_X, &Progress_X, sizeof(Kept_X));
    Result_UL = ZEPI_SetTxSdiAudioProcessedInformation(SlotHandle, Kept_X);
  }
  return Result_UL;
}

// The work of the group forms of the slot calls between their entry and exit
// traces; the four-group and stream forms call the group forms.
template <uint32_t (*Work)(void *, ZEP_AUDIOGROUP *, uint32_t)>
uint32_t Traced(void *SlotHandle, ZEP_AUDIOGROUP *pAudioGroup, uint32_t AudioGroupNb) {
  // The trace prints only the low 32 bits of the handle, so on a 64-bit system two handles can
  // look alike in the log.
  DBG_ENTER("SlotHandle=%u  pAudioGroup=%16ph  AudioGroupNb=%u",
            static_cast<unsigned>(reinterpret_cast<uintptr_t>(SlotHandle)), static_cast<void *>(pAudioGroup),
            AudioGroupNb);
  const uint32_t Result_UL = Work(SlotHandle, pAudioGroup, AudioGroupNb);
  DBG_EXIT("Return_UL=%u", Result_UL);
  return Result_UL;
}

} // namespace

uint32_t ZEP_SlotExtractAudioEx(void *SlotHandle, ZEP_AUDIOGROUP *pAudioGroup, uint32_t AudioGroupNb) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotExtractAudioEx, Result_UL, (SlotHandle, pAudioGroup, AudioGroupNb), ())
    Result_UL = Traced<SlotExtract>(SlotHandle, pAudioGroup, AudioGroupNb);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The count of 4 matches the group array of ZEP_AUDIOINFO. A null pointer is passed on as null
// instead of being used to form the address of its member.
uint32_t ZEP_SlotExtractAudio(void *SlotHandle, ZEP_AUDIOINFO *pAudioInfo) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotExtractAudio, Result_UL, (SlotHandle, pAudioInfo), ())
    Result_UL = ZEP_SlotExtractAudioEx(SlotHandle, pAudioInfo ? pAudioInfo->pGroup_X : nullptr, 4);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotEmbedAudioEx(void *SlotHandle, ZEP_AUDIOGROUP *pAudioGroup, uint32_t AudioGroupNb) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotEmbedAudioEx, Result_UL, (SlotHandle, pAudioGroup, AudioGroupNb), ())
    Result_UL = Traced<SlotEmbed>(SlotHandle, pAudioGroup, AudioGroupNb);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// A null pAudioInfo reaches PrepareSlot as a null group pointer and comes back as
// ZEPERR_INVALIDPOINTER, provided the slot handle itself is good.
uint32_t ZEP_SlotEmbedAudio(void *SlotHandle, ZEP_AUDIOINFO *pAudioInfo) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotEmbedAudio, Result_UL, (SlotHandle, pAudioInfo), ())
    Result_UL = ZEP_SlotEmbedAudioEx(SlotHandle, pAudioInfo ? pAudioInfo->pGroup_X : nullptr, 4);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Goes through the four-group call and then the Ex call, so its result is theirs, including
// ZEPERR_NOMOREDATATOPROCESS at the end of a data-block slot.
uint32_t ZEP_ExtractAudio(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, ZEP_AUDIOINFO *pAudioInfo) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_ExtractAudio, Result_UL, (StreamHandle, pSlot, pAudioInfo), ())
    // A designator that names no slot is refused as a bad slot handle.
    Result_UL = ZEP_SlotExtractAudio(ZEPI_GetSlotHandle(StreamHandle, pSlot), pAudioInfo);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// The slot is looked up anew on each call, so progress between calls depends on the slot the
// record names and not on the record itself.
uint32_t ZEP_EmbedAudio(void *StreamHandle, ZEP_LEGACY_SLOT *pSlot, ZEP_AUDIOINFO *pAudioInfo) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_EmbedAudio, Result_UL, (StreamHandle, pSlot, pAudioInfo), ())
    // A designator that names no slot is refused as a bad slot handle.
    Result_UL = ZEP_SlotEmbedAudio(ZEPI_GetSlotHandle(StreamHandle, pSlot), pAudioInfo);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}
