// Timecode in a slot's blanking data: RP 188 ancillary timecode packets and
// SMPTE 266M D-VITC lines, read into and written from a _ZEP_TIMECODESLOT.

#include "core/Api/ZephrinHD_Internal.h"
#include "core/Api/ApiCallGate.h"

#include "Repository/Dbg/CallText.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Sdi/TimeCodeHelper.h"
#include "core/Slot/BlankingData.h"

#include <vector>

namespace {

// Both D-VITC directions work on this one stream; the record's AncStream_E is not consulted for
// them, and embedding overwrites it with the same value.
constexpr int DVITC_STREAM = ZEP_SAMPLE_C;

// What the slot calls gathered of the stream.
struct TC_CONTEXT {
  // Cast from the caller's value without a range check, so helpers that look the standard up in a
  // table test it against NB_ZEP_VIDEOSTANDARDS first.
  uint32_t Standard_UL;
  int ThreeG_B;
  int TenBits_B;
  // 0 or not 0 is all that counts here: LineValid turns it into a flag that is true for 0.
  int Parity_i;
  int FieldMode_B;
};

// The range test has to come first: it keeps an unknown standard from reaching GetSampleRate, and
// such a standard simply counts as not SD.
bool IsSdStandard(uint32_t Standard_UL) {
  return Standard_UL < NB_ZEP_VIDEOSTANDARDS && GetSampleRate(Standard_UL) == SDI_SAMPLE_RATE_SD;
}

// An unknown standard gives 0 lines, so a search over every line visits none and ends in
// ZEPERR_NOTFOUND rather than in an error of its own.
uint32_t NbLines(const TC_CONTEXT &Ctx_X) {
  if (Ctx_X.Standard_UL >= NB_ZEP_VIDEOSTANDARDS)
    return 0;
  return GetVideoStdCharacteristic(Ctx_X.Standard_UL, 0, Ctx_X.ThreeG_B)->TotalLines;
}

// Embedding asks this about lines the caller chose. Extraction does not: there the blanking data's
// own answer to a line decides.
bool LineValid(const TC_CONTEXT &Ctx_X, int Line_i) {
  return IsLineValid(Line_i, Ctx_X.Standard_UL, !Ctx_X.FieldMode_B, Ctx_X.Parity_i == 0, Ctx_X.ThreeG_B);
}

// The lines an extraction visits: the first line, the first and second,
// or every line when neither is given (a second line alone starts on line
// 0, which the blanking data refuses).
std::vector<int> LinesToSearch(const ZEP_TIMECODESLOT &Tc_X, const TC_CONTEXT &Ctx_X, bool *pAll_B) {
  *pAll_B = Tc_X.LineNumber_i == 0 && Tc_X.SecondLineNumber_i == 0;
  std::vector<int> Lines;
  if (*pAll_B) {
    // Video lines count from 1, so the last one is the total itself and the loop must include it.
    for (uint32_t Line_UL = 1; Line_UL <= NbLines(Ctx_X); Line_UL++)
      Lines.push_back(static_cast<int>(Line_UL));
  } else {
    Lines.push_back(Tc_X.LineNumber_i);
    if (Tc_X.SecondLineNumber_i != 0)
      Lines.push_back(Tc_X.SecondLineNumber_i);
  }
  return Lines;
}

// The two DBB bytes are not part of TC_FIELDS; the RP 188 code passes them beside it.
TC_FIELDS FieldsOf(const ZEP_TIMECODESLOT &Tc_X) {
  TC_FIELDS F{};
  F.Hours_UB = Tc_X.Hours_UB;
  F.Minutes_UB = Tc_X.Minutes_UB;
  F.Seconds_UB = Tc_X.Seconds_UB;
  F.Frames_UB = Tc_X.Frames_UB;
  F.UserBits_UL = Tc_X.UserBits_UL;
  F.Flags_UB = Tc_X.Flags_UB;
  return F;
}

// Leaves type, lines, stream and DBB bytes alone, which is why the extract call can also use it to
// clear the time without losing what to search for.
void StoreFields(const TC_FIELDS &F, ZEP_TIMECODESLOT *pTc_X) {
  pTc_X->Hours_UB = F.Hours_UB;
  pTc_X->Minutes_UB = F.Minutes_UB;
  pTc_X->Seconds_UB = F.Seconds_UB;
  pTc_X->Frames_UB = F.Frames_UB;
  pTc_X->UserBits_UL = F.UserBits_UL;
  pTc_X->Flags_UB = F.Flags_UB;
}

// The default ATC line of a standard and payload type, and the highest
// frame number the default line accepts; false for a standard without one.
bool DefaultAtcLine(uint32_t Standard_UL, uint32_t Type_UL, int *pLine_i, uint32_t *pMaxFrames_UL) {
  // These are raw ZEP_VIDEOSTANDARD values, so the lists must follow any change of that
  // enumeration. A value stands in one list at most; one in no list that is not one of the two SD
  // standards below has no default line.
  static constexpr uint32_t RATE_25[] = {0, 2, 4, 10, 12, 15, 18, 21, 24, 27, 29, 32, 35, 44, 47};
  static constexpr uint32_t RATE_30[] = {1, 3, 5, 9, 13, 16, 19, 22, 23, 28, 30, 33, 36, 45, 48};
  static constexpr uint32_t RATE_24[] = {8, 11, 14, 17, 20, 25, 26, 31, 34, 43, 46};
  auto In = [Standard_UL](const auto &Set) {
    for (uint32_t Value_UL : Set)
      if (Value_UL == Standard_UL)
        return true;
    return false;
  };
  const bool Vitc2_B = Type_UL == ZEP_TIMECODE_RP188_VITC2;
  if (In(RATE_25) || In(RATE_30) || In(RATE_24)) {
    *pLine_i = Vitc2_B ? 571 : (Type_UL == ZEP_TIMECODE_RP188_LTC ? 10 : 9);
    *pMaxFrames_UL = In(RATE_25) ? 25 : (In(RATE_30) ? 30 : 24);
  } else if (Standard_UL == ZEP_VIDEOSTD_S259M_PAL) {
    *pLine_i = Vitc2_B ? 321 : 8;
    *pMaxFrames_UL = 25;
  } else if (Standard_UL == ZEP_VIDEOSTD_S259M_NTSC_487) {
    *pLine_i = Vitc2_B ? 275 : 12;
    *pMaxFrames_UL = 30;
  } else {
    return false;
  }
  return true;
}

uint32_t EmbedTC_RP188(IBlankingData *pBlanking_O, ZEP_TIMECODESLOT *pTc_X, const TC_CONTEXT &Ctx_X) {
  ZEP_OPERATION;
  // A line error is held back until the time has been checked and the stream default filled in. A
  // bad time therefore wins over it, and the record may come back with its defaults filled in
  // although the call failed.
  uint32_t LineError_UL = ZEPERR_NOERROR;
  if (pTc_X->LineNumber_i != 0) {
    if (!LineValid(Ctx_X, pTc_X->LineNumber_i))
      LineError_UL = ZEPERR_BADARG;
  } else {
    int Line_i = 0;
    uint32_t MaxFrames_UL = 0;
    if (!DefaultAtcLine(Ctx_X.Standard_UL, pTc_X->Type_E, &Line_i, &MaxFrames_UL)) {
      ZEP_ERROR("Invalid video standard value (%08xh)", Ctx_X.Standard_UL);
      LineError_UL = ZEPERR_INCOHERENTLIBSTATE;
    } else {
      // The default is written back, unlike for D-VITC. A record used again then counts as one
      // with a line of its own, and keeps that line even if its type has changed since.
      pTc_X->LineNumber_i = Line_i;
      if (pTc_X->Frames_UB > MaxFrames_UL)
        LineError_UL = ZEPERR_BADARG;
    }
  }
  const bool TimeValid_B = pTc_X->Hours_UB <= 24 && pTc_X->Minutes_UB <= 60 && pTc_X->Seconds_UB <= 60;
  // -1 leaves the choice to this code: C for SD, Y for everything else. The choice is written back
  // to the record.
  if (pTc_X->AncStream_E == -1)
    pTc_X->AncStream_E = IsSdStandard(Ctx_X.Standard_UL) ? ZEP_SAMPLE_C : ZEP_SAMPLE_Y;
  if (!TimeValid_B)
    return ZEPERR_BADARG;
  if (LineError_UL != ZEPERR_NOERROR)
    return LineError_UL;
  // Checked before the cast to ZEP_SAMPLETYPE below; -1 has been replaced by now, so a negative
  // value here is a bad argument.
  if (pTc_X->AncStream_E < 0 || pTc_X->AncStream_E >= NB_ZEP_SAMPLETYPES)
    return ZEPERR_BADARG;

  ZEP_ANCPACKET *pPacket_X = nullptr;
  uint32_t Result_UL = pBlanking_O->AncAllocatePacketFromPool(ATC_NB_WORDS, &pPacket_X, 0);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // A successful result is not enough: the words are written straight through pUserData_UW below,
  // so both pointers must be there.
  if (!pPacket_X || !pPacket_X->pUserData_UW)
    return ZEPERR_NOTENOUGHRESOURCE;
  // Extraction accepts a packet by these same three values, so the two sides must change together.
  pPacket_X->DID_UB = ATC_DID;
  pPacket_X->SDID_UB = ATC_SDID;
  pPacket_X->DataCount_UB = ATC_NB_WORDS;
  pPacket_X->InHANC_B = 1;
  // DBB1 is taken from the record, not derived from Type_E. Extraction tells the timecode types
  // apart by that byte, so it has to match the type for the packet to be found again.
  AtcBuildWords(FieldsOf(*pTc_X), pTc_X->Dbb1_UB, pTc_X->Dbb2_UB, pPacket_X->pUserData_UW);
  return pBlanking_O->AncInsertPacket(pTc_X->LineNumber_i, static_cast<ZEP_SAMPLETYPE>(pTc_X->AncStream_E), -1,
                                      pPacket_X);
}

uint32_t ExtractTC_RP188(IBlankingData *pBlanking_O, ZEP_TIMECODESLOT *pTc_X, const TC_CONTEXT &Ctx_X) {
  ZEP_OPERATION;
  const int32_t Stream_i = pTc_X->AncStream_E;
  // -1 is allowed here and means both Y and C; the upper bound protects the cast further down.
  if (Stream_i < -1 || Stream_i >= NB_ZEP_SAMPLETYPES)
    return ZEPERR_BADARG;
  // Enter has already turned ZEP_SAMPLE_Y_2 into -1 for streams that are neither 3G nor coupled,
  // so that value gets here only for those that are.
  if (Stream_i >= 0 && NthStreamSampleType(2, static_cast<uint32_t>(Stream_i))) {
    ZEP_ERROR("Only available on the first channel of a coupled stream");
    return ZEPERR_BADARG;
  }
  std::vector<ZEP_SAMPLETYPE> Streams;
  // SD searches C whatever stream the record names. Otherwise -1 searches all lines of Y before
  // the first line of C, so a timecode on a late Y line wins over one on an early C line.
  if (IsSdStandard(Ctx_X.Standard_UL))
    Streams = {ZEP_SAMPLE_C};
  else if (Stream_i == -1)
    Streams = {ZEP_SAMPLE_Y, ZEP_SAMPLE_C};
  else
    Streams = {static_cast<ZEP_SAMPLETYPE>(Stream_i)};
  bool All_B = false;
  const std::vector<int> Lines = LinesToSearch(*pTc_X, Ctx_X, &All_B);
  for (ZEP_SAMPLETYPE Stream_E : Streams) {
    for (int Line_i : Lines) {
      int Count_i = 0;
      uint32_t Result_UL = pBlanking_O->AncGetNbPackets(Line_i, Stream_E, &Count_i);
      // An error from the blanking data ends the whole search, even when every line is being
      // visited; the D-VITC search skips such lines instead.
      if (Result_UL != ZEPERR_NOERROR)
        return Result_UL;
      bool Found_B = false;
      // There is no break on a match: if a line carries several matching packets, the last one is
      // what the record keeps.
      for (int Index_i = 0; Index_i < Count_i; Index_i++) {
        ZEP_ANCPACKET *pPacket_X = nullptr;
        Result_UL = pBlanking_O->AncGetPacket(Line_i, Stream_E, Index_i, &pPacket_X);
        if (Result_UL != ZEPERR_NOERROR)
          return Result_UL;
        // The order of the tests matters: the pointers and the word count are settled before
        // AtcDbb1 reads the words.
        if (!pPacket_X || !pPacket_X->pUserData_UW || pPacket_X->DID_UB != ATC_DID ||
            pPacket_X->SDID_UB != ATC_SDID || pPacket_X->DataCount_UB != ATC_NB_WORDS ||
            AtcDbb1(pPacket_X->pUserData_UW) != pTc_X->Type_E)
          continue;
        TC_FIELDS Fields_X{};
        AtcParseWords(pPacket_X->pUserData_UW, &Fields_X, &pTc_X->Dbb1_UB, &pTc_X->Dbb2_UB);
        StoreFields(Fields_X, pTc_X);
        // The line and stream found replace the search criteria, so a caller that reuses the
        // record for a full search must reset them first. The running loops are not affected, as
        // they work on their own lists.
        pTc_X->LineNumber_i = Line_i;
        pTc_X->AncStream_E = Stream_E;
        Found_B = true;
      }
      if (Found_B)
        return ZEPERR_NOERROR;
    }
  }
  return ZEPERR_NOTFOUND;
}

uint32_t EmbedTC_S266M(IBlankingData *pBlanking_O, ZEP_TIMECODESLOT *pTc_X, const TC_CONTEXT &Ctx_X) {
  ZEP_OPERATION;
  const bool Pal_B = Ctx_X.Standard_UL == ZEP_VIDEOSTD_S259M_PAL;
  const bool Ntsc_B = Ctx_X.Standard_UL == ZEP_VIDEOSTD_S259M_NTSC_487;
  // The standard's default lines are drawn on but not written back: the
  // record keeps asking for them.
  int First_i = pTc_X->LineNumber_i, Second_i = pTc_X->SecondLineNumber_i;
  if (First_i == 0 && Second_i == 0) {
    // Dispatch lets SD standards through only, so this refuses an SD standard other than these
    // two.
    if (!Pal_B && !Ntsc_B) {
      ZEP_ERROR("D-VITC supported in SD only");
      return ZEPERR_BADCONFIG;
    }
    First_i = Pal_B ? 19 : 14;
    Second_i = Pal_B ? 332 : 277;
  } else {
    if (!LineValid(Ctx_X, First_i) || !LineValid(Ctx_X, Second_i))
      return ZEPERR_BADARG;
    if (!Pal_B && !Ntsc_B) {
      ZEP_ERROR("D-VITC supported in SD only");
      return ZEPERR_BADCONFIG;
    }
  }
  pTc_X->AncStream_E = ZEP_SAMPLE_C;

  uint8_t pBits_UB[DVITC_NB_BITS];
  DvitcBuildWord(FieldsOf(*pTc_X), pBits_UB);
  const uint32_t LineBytes_UL = Ctx_X.TenBits_B ? DVITC_LINE_BYTES_10BIT : DVITC_LINE_BYTES_8BIT;
  // Our own store says how long its lines are: never draw past one.
  if (auto *pOwn_O = dynamic_cast<CBlankingData *>(pBlanking_O); pOwn_O && pOwn_O->GetVbiLineSize() < LineBytes_UL) {
    ZEP_ERROR("VBI lines of %u bytes cannot hold a D-VITC line of %u bytes", pOwn_O->GetVbiLineSize(), LineBytes_UL);
    return ZEPERR_BUFFERTOOSMALL;
  }
  // One line is drawn and then inserted at each target, so both fields and their repeats carry the
  // same word.
  unsigned char *pLine_UB = pBlanking_O->VbiAllocateLine(0);
  if (!pLine_UB) {
    ZEP_ERROR("No VBI line left for D-VITC");
    return ZEPERR_NOTENOUGHRESOURCE;
  }
  DvitcDrawLine(pBits_UB, pLine_UB, Ctx_X.TenBits_B != 0);

  struct TARGET {
    int Line_i;
    bool First_B;
  };
  std::vector<TARGET> Targets = {{First_i, true}, {Second_i, false}};
  // Repeats sit two lines below: with the defaults, PAL uses 19, 332, 21 and 334, and NTSC 14,
  // 277, 16 and 279. The repeated lines are not run through LineValid; the insertion's result
  // decides.
  if (pTc_X->RedundantLines_B) {
    Targets.push_back({First_i + 2, true});
    Targets.push_back({Second_i + 2, false});
  }
  for (size_t Index_UL = 0; Index_UL < Targets.size(); Index_UL++) {
    const TARGET &T_X = Targets[Index_UL];
    const uint32_t Result_UL = pBlanking_O->VbiInsertLine(T_X.Line_i, static_cast<ZEP_SAMPLETYPE>(DVITC_STREAM), pLine_UB);
    if (Result_UL == ZEPERR_NOERROR)
      continue;
    const char *pEnd_c = Index_UL == 0 ? "" : "\n";
    if (T_X.First_B)
      ZEP_ERROR("Cannot insert first field D-VITC(266M) on Line %d. Result = 0x%08X%s", T_X.Line_i, Result_UL, pEnd_c);
    else
      ZEP_ERROR("Cannot insert second field D-VITC(266M) on Line %d. Result = 0x%08X%s", T_X.Line_i, Result_UL, pEnd_c);
    // The first failure ends the call; lines inserted before it are not taken back here.
    return Result_UL;
  }
  return ZEPERR_NOERROR;
}

uint32_t ExtractTC_S266M(IBlankingData *pBlanking_O, ZEP_TIMECODESLOT *pTc_X, const TC_CONTEXT &Ctx_X) {
  ZEP_OPERATION;
  bool All_B = false;
  const std::vector<int> Lines = LinesToSearch(*pTc_X, Ctx_X, &All_B);
  for (int Line_i : Lines) {
    unsigned char *pData_UB = nullptr;
    unsigned Size_UL = 0;
    const uint32_t Result_UL =
        pBlanking_O->VbiGetLine(Line_i, static_cast<ZEP_SAMPLETYPE>(DVITC_STREAM), &pData_UB, &Size_UL);
    if (Result_UL != ZEPERR_NOERROR || !pData_UB) {
      // In a full search any failing line is skipped. With given lines, a line that is not found
      // or has no data moves on to the next, while another error ends the call.
      if (All_B || Result_UL == ZEPERR_NOTFOUND || Result_UL == ZEPERR_NOERROR)
        continue;
      return Result_UL;
    }
    uint8_t pBits_UB[DVITC_NB_BITS];
    const DVITC_READ Read_E = DvitcReadLine(pData_UB, Size_UL, Ctx_X.TenBits_B != 0, pBits_UB);
    if (Read_E == DVITC_READ::TOO_SHORT && !All_B)
      return ZEPERR_NOTFOUND; // a given line too short to hold a word ends the search
    if (Read_E != DVITC_READ::FOUND)
      continue;
    StoreFields(DvitcParseWord(pBits_UB), pTc_X);
    // Line and fields are stored before the CRC is looked at.
    pTc_X->LineNumber_i = Line_i;
    const uint8_t Crc_UB = DvitcCrc(pBits_UB, DVITC_NB_CRC_BITS);
    uint8_t Sent_UB = 0;
    // The eight bits after the covered ones are the transmitted CRC, highest bit first:
    // 1,0,1,0,0,0,0,1 gives A1h.
    for (uint32_t Bit_UL = 0; Bit_UL < 8; Bit_UL++)
      Sent_UB = static_cast<uint8_t>(Sent_UB << 1 | pBits_UB[DVITC_NB_CRC_BITS + Bit_UL]);
    // A mismatch is logged and nothing more: the caller gets the fields and ZEPERR_NOERROR either
    // way.
    if (Crc_UB != Sent_UB)
      DBG_WARN("D-VITC on line %d: CRC %02xh, computed %02xh", Line_i, Sent_UB, Crc_UB);
    return ZEPERR_NOERROR;
  }
  return ZEPERR_NOTFOUND;
}

// The checks both calls make on entry; false with *pResult_UL set when the
// call ends there.
bool Enter(ZEP_TIMECODESLOT *pTc_X, int ThreeG_B, uint32_t StreamType_UL, uint32_t ProcMode_UL,
           uint32_t *pResult_UL) {
  ZEP_HELPER;
  // A second Y stream exists only with 3G or a coupled stream; otherwise the request falls back to
  // the automatic choice. This happens before the mode check, so the record may change even when
  // the call is refused.
  if (pTc_X->AncStream_E == ZEP_SAMPLE_Y_2 && !ThreeG_B && !IsCoupledStream(StreamType_UL))
    pTc_X->AncStream_E = -1;
  if (!AncMode(ProcMode_UL)) {
    ZEP_ERROR("This is not a ANC/VBI stream");
    *pResult_UL = ZEPERR_INVALIDSTREAM;
    return false;
  }
  return true;
}

using CARRIER = uint32_t (*)(IBlankingData *, ZEP_TIMECODESLOT *, const TC_CONTEXT &);

// Embedding and extraction share this switch and differ in the two functions they pass, so the
// rules on type and standard stay the same for both.
uint32_t Dispatch(IBlankingData *pBlanking_O, ZEP_TIMECODESLOT *pTc_X, const TC_CONTEXT &Ctx_X, CARRIER Atc,
                  CARRIER Dvitc) {
  ZEP_HELPER;
  switch (pTc_X->Type_E) {
  case ZEP_TIMECODE_RP188_LTC:
  case ZEP_TIMECODE_RP188_VITC1:
  case ZEP_TIMECODE_RP188_VITC2:
    return Atc(pBlanking_O, pTc_X, Ctx_X);
  case ZEP_TIMECODE_S266M_DVITC:
    if (!IsSdStandard(Ctx_X.Standard_UL))
      return ZEPERR_INVALIDSTREAM;
    return Dvitc(pBlanking_O, pTc_X, Ctx_X);
  default:
    ZEP_ERROR("Invalid time code type specified (%08xh)", pTc_X->Type_E);
    return ZEPERR_BADARG;
  }
}

} // namespace

ZEP_EXTERN_C_BEGIN

uint32_t ZEPI_BlankingDataExtractTimeCode(IBlankingData *pBlankingData, ZEP_TIMECODESLOT *pTimecode,
                                          ZEP_VIDEOSTANDARD Standard, int ThreeG, ZEP_STREAMTYPE StreamType,
                                          int Vbi10Bits, ZEP_SDI_STREAMPROCMODE ProcMode, int Parity,
                                          int FieldMode) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    // Must come before Enter, which reads and may write the record.
    if (!pBlankingData || !pTimecode) {
      ZEP_ERROR("Invalid blanking data or Timecode pointer received");
      return ZEPERR_INVALIDPOINTER;
    }
    uint32_t Result_UL = ZEPERR_NOERROR;
    if (!Enter(pTimecode, ThreeG, StreamType, ProcMode, &Result_UL))
      return Result_UL;
    // Cleared after Enter and before the search: a refused stream leaves the old time in place,
    // while a search that finds nothing returns zeros instead of stale values. Type, lines and
    // stream stay, as they steer the search.
    StoreFields(TC_FIELDS{}, pTimecode);
    pTimecode->Dbb1_UB = 0;
    pTimecode->Dbb2_UB = 0;
    // The values must follow the member order of TC_CONTEXT. The last four are all int, so
    // swapping two would compile without complaint.
    const TC_CONTEXT Ctx_X{static_cast<uint32_t>(Standard), ThreeG, Vbi10Bits, Parity, FieldMode};
    return Dispatch(pBlankingData, pTimecode, Ctx_X, ExtractTC_RP188, ExtractTC_S266M);
  } catch (...) {
    // The functions have C linkage, so exceptions, such as a failed vector allocation, are turned
    // into a result code here instead of reaching the caller.
    return ZEPERR_FATALERROR;
  }
}

uint32_t ZEPI_BlankingDataEmbedTimeCode(IBlankingData *pBlankingData, ZEP_TIMECODESLOT *pTimecode,
                                        ZEP_VIDEOSTANDARD Standard, int ThreeG, ZEP_STREAMTYPE StreamType,
                                        int Vbi10Bits, ZEP_SDI_STREAMPROCMODE ProcMode, int Parity, int FieldMode) {
  ZEP_UNFRAMED_CALL;
  ZEP_OPERATION;
  try {
    if (!pBlankingData || !pTimecode) {
      ZEP_ERROR("Invalid blanking data or Timecode pointer received");
      return ZEPERR_INVALIDPOINTER;
    }
    uint32_t Result_UL = ZEPERR_NOERROR;
    if (!Enter(pTimecode, ThreeG, StreamType, ProcMode, &Result_UL))
      return Result_UL;
    // Nothing is cleared here as it is for extraction: the record's time, user bits and DBB bytes
    // are the input.
    const TC_CONTEXT Ctx_X{static_cast<uint32_t>(Standard), ThreeG, Vbi10Bits, Parity, FieldMode};
    return Dispatch(pBlankingData, pTimecode, Ctx_X, EmbedTC_RP188, EmbedTC_S266M);
  } catch (...) {
    return ZEPERR_FATALERROR;
  }
}

ZEP_EXTERN_C_END
