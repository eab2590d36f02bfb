// Wide-screen signalling on a VBI line of 625-line slots, and active format
// description as an ancillary packet or coded in the chroma of a VBI line.

#include "vbidata/SdiVbiDataHelper.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiVideoGeometry.h"

#include <cstring>

using namespace VbiData_NS;

namespace {

// Writes and reads two small signals in a slot's blanking data: 14 bits of wide-screen signalling
// and a five-bit format value. The ZEPI_ functions check their pointers and choose the path: WSS
// is accepted for the 625-line standard alone, and AFD goes to a VBI line or to a packet depending
// on Type_UL. Embedding and extraction mirror each other through the constants here and
// AfdCheckByte, so a change of layout has to be made on both sides. The WSS patterns are also
// written out in VbiDrawWss and must stay equal to these.
enum : uint32_t { WSS_BITS = 144, WSS_DEFAULT_LINE = 23, WSS_DATA_BITS = 14 };
enum : uint32_t { WSS_RUN_IN = 0x1F1C71C7, WSS_RUN_IN_BITS = 29, WSS_START = 0x1E3C1F, WSS_START_BITS = 24 };
// At 13.5 MHz this is 2.7 samples an element, the step VbiDrawWss draws with.
constexpr float WSS_BIT_RATE = 5000000.0f;

enum : uint8_t { AFD_DID = 0x41, AFD_SDID = 0x05, AFD_WORDS = 8 };
enum : uint32_t { AFD_PACKET_LINE = 14, AFD_1080I_SECOND_LINE = 577 };
// Chroma samples that carry the value bits and the check byte.
enum : uint32_t { AFD_VALUE_SAMPLE = 4, AFD_CHECK_SAMPLE = 48 };

// Lines of a frame the AFD packet search walks.
int GetVideoInfo(uint32_t Standard_UL) {
  switch (Standard_UL) {
  case 4: case 5: case 14: case 15: case 16:
    return 750;
  case ZEP_VIDEOSTD_S259M_PAL:
    return 625;
  case ZEP_VIDEOSTD_S259M_NTSC_487: case ZEP_VIDEOSTD_S259M_NTSC_480:
    return 525;
  default:
    // Standards outside these two ranges and the cases above fall through to 1125.
    if ((Standard_UL >= 26 && Standard_UL <= 36) || (Standard_UL >= 43 && Standard_UL <= 48))
      return 2250;
    return 1125;
  }
}

// The default AFD VBI lines of a standard: false when it has none.
bool DefaultAfdLines(uint32_t Standard_UL, int *pFirst_i, int *pSecond_i) {
  if (Standard_UL == ZEP_VIDEOSTD_S259M_PAL) {
    *pFirst_i = 11;
    *pSecond_i = 324;
    return true;
  }
  if (Standard_UL == ZEP_VIDEOSTD_S259M_NTSC_487 || Standard_UL == ZEP_VIDEOSTD_S259M_NTSC_480) {
    *pFirst_i = 14;
    *pSecond_i = 277;
    return true;
  }
  // The outputs are left untouched here, so callers must stop on false; both turn it into
  // ZEPERR_BADCONFIG.
  return false;
}

// ---- AFD on a VBI line ---------------------------------------------------------------------

void SetSampleBit(uint8_t *pLine_UB, uint32_t Sample_UL, bool TenBits_B, bool One_B) {
  // A 0 bit leaves the sample as it is, which works only because EmbedAfdLine has just filled the
  // line with black, whose chroma has this bit clear. A 1 turns 128 into 129, or 512 into 516 in a
  // 10-bit line, where 0x04 is the lowest bit of the 8-bit value shifted left by 2.
  if (!One_B)
    return;
  if (TenBits_B)
    pLine_UB[2 * Sample_UL] = static_cast<uint8_t>(pLine_UB[2 * Sample_UL] | 0x04);
  else
    pLine_UB[Sample_UL] = static_cast<uint8_t>(pLine_UB[Sample_UL] | 0x01);
}

int SampleBit(const uint8_t *pLine_UB, uint32_t Sample_UL, bool TenBits_B) {
  return TenBits_B ? (pLine_UB[2 * Sample_UL] >> 2) & 1 : pLine_UB[Sample_UL] & 1;
}

uint32_t EmbedAfdLine(IBlankingData *pBlankingData, ZEP_AFD_SLOT *pAfd_X, uint32_t Standard_UL, bool TenBits_B) {
  // Only the defaults set Second_i. A line named by the caller leaves it 0, so the signal then
  // goes on that one line.
  int Line_i = static_cast<int>(pAfd_X->Line_UL), Second_i = 0;
  if (Line_i == 0 && !DefaultAfdLines(Standard_UL, &Line_i, &Second_i))
    return ZEPERR_BADCONFIG;
  // The image belongs to the blanking data (its pool), like every other line.
  uint8_t *pLine_UB = nullptr;
  uint32_t Result_UL = TakeLine(pBlankingData, Line_i, TenBits_B, &pLine_UB);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  uint8_t pBlack_UB[VBI_LINE_BYTES_8];
  VbiFillBlack8(pBlack_UB);
  if (TenBits_B)
    VbiFill10From8(pBlack_UB, pLine_UB);
  else
    std::memcpy(pLine_UB, pBlack_UB, VBI_LINE_BYTES_8);
  // Value_UL has to fit in five bits: five are carried, and the reader recomputes the check byte
  // from those alone.
  const uint8_t Check_UB = AfdCheckByte(pAfd_X->Value_UL);
  // The step of 2 keeps to even samples, which are chroma: 4 to 12 for the value and 48 to 62 for
  // the check byte, lowest bit first.
  for (uint32_t k = 0; k < 5; k++)
    SetSampleBit(pLine_UB, AFD_VALUE_SAMPLE + 2 * k, TenBits_B, (pAfd_X->Value_UL >> k) & 1);
  for (uint32_t k = 0; k < 8; k++)
    SetSampleBit(pLine_UB, AFD_CHECK_SAMPLE + 2 * k, TenBits_B, (Check_UB >> k) & 1);
  // One image serves both default lines. If the first insertion fails, the second is not tried and
  // the first error is returned.
  Result_UL = pBlankingData->VbiInsertLine(Line_i, ZEP_SAMPLE_C, pLine_UB);
  if (Result_UL == ZEPERR_NOERROR && Second_i != 0)
    Result_UL = pBlankingData->VbiInsertLine(Second_i, ZEP_SAMPLE_C, pLine_UB);
  return Result_UL;
}

uint32_t ExtractAfdLine(IBlankingData *pBlankingData, ZEP_AFD_SLOT *pAfd_X, uint32_t Standard_UL, bool TenBits_B) {
  ZEP_HELPER;
  // With Line_UL 0 only the first default line is read; Second_i is filled in but not used.
  int Line_i = static_cast<int>(pAfd_X->Line_UL), Second_i = 0;
  if (Line_i == 0 && !DefaultAfdLines(Standard_UL, &Line_i, &Second_i))
    return ZEPERR_BADCONFIG;
  unsigned char *pLine_UB = nullptr;
  unsigned Size_UL = 0;
  const uint32_t Result_UL = pBlankingData->VbiGetLine(Line_i, ZEP_SAMPLE_C, &pLine_UB, &Size_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // A line too short to hold the check byte reads as empty.
  const uint32_t Needed_UL = (AFD_CHECK_SAMPLE + 2 * 7 + 1) * (TenBits_B ? 2 : 1);
  if (!pLine_UB || Size_UL < Needed_UL)
    return ZEPERR_NOTFOUND;
  uint32_t Value_UL = 0, Check_UL = 0;
  for (uint32_t k = 0; k < 5; k++)
    Value_UL |= static_cast<uint32_t>(SampleBit(pLine_UB, AFD_VALUE_SAMPLE + 2 * k, TenBits_B)) << k;
  for (uint32_t k = 0; k < 8; k++)
    Check_UL |= static_cast<uint32_t>(SampleBit(pLine_UB, AFD_CHECK_SAMPLE + 2 * k, TenBits_B)) << k;
  // A plain black line reads as value 0 with check 0 and is refused here, since AfdCheckByte(0) is
  // not 0. The record's value is written only after the match, so a failed call leaves it
  // unchanged.
  if (Check_UL != AfdCheckByte(Value_UL)) {
    ZEP_ERROR("AFD check byte mismatch on line %d", Line_i);
    return ZEPERR_INCOHERENTDATA;
  }
  pAfd_X->Value_UL = Value_UL;
  return ZEPERR_NOERROR;
}

// ---- AFD packets ---------------------------------------------------------------------------

uint32_t InsertAfdPacket(IBlankingData *pBlankingData, uint32_t Value_UL, int Line_i) {
  ZEP_ANCPACKET *pPacket_X = nullptr;
  const uint32_t Result_UL = NewPacket(pBlankingData, AFD_DID, AFD_SDID, AFD_WORDS, &pPacket_X);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // The value sits in bits 2 to 6 of the first word, where ExtractAfdPacket looks for it: 0x11 is
  // sent as 0x44, and (0x44 >> 2) & 0x1F gives 0x11 again.
  pPacket_X->pUserData_UW[0] = AncWord(static_cast<uint8_t>(Value_UL * 4));
  for (uint32_t i = 1; i < AFD_WORDS; i++)
    pPacket_X->pUserData_UW[i] = AncWord(0);
  return pBlankingData->AncInsertPacket(Line_i, ZEP_SAMPLE_C, 0, pPacket_X);
}

uint32_t EmbedAfdPacket(IBlankingData *pBlankingData, ZEP_AFD_SLOT *pAfd_X, uint32_t Standard_UL) {
  // This has to be noted before Line_UL is overwritten, as the choice of a second packet below
  // depends on it.
  const bool Default_B = pAfd_X->Line_UL == 0;
  if (Default_B)
    pAfd_X->Line_UL = AFD_PACKET_LINE;
  uint32_t Result_UL = InsertAfdPacket(pBlankingData, pAfd_X->Value_UL, static_cast<int>(pAfd_X->Line_UL));
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // 1080i carries a second packet in the second field's blanking.
  if (Default_B && (Standard_UL == ZEP_VIDEOSTD_S274M_1080i_50Hz || Standard_UL == ZEP_VIDEOSTD_S274M_1080i_60Hz)) {
    // The record is left holding 577. A caller that reuses it must set Line_UL back to 0 to get
    // both packets again, because a nonzero line means one packet on that line. If this second
    // insertion fails, the first packet has already been inserted.
    pAfd_X->Line_UL = AFD_1080I_SECOND_LINE;
    Result_UL = InsertAfdPacket(pBlankingData, pAfd_X->Value_UL, AFD_1080I_SECOND_LINE);
  }
  return Result_UL;
}

uint32_t ExtractAfdPacket(IBlankingData *pBlankingData, ZEP_AFD_SLOT *pAfd_X, uint32_t Standard_UL) {
  ZEP_HELPER;
  const int Lines_i = GetVideoInfo(Standard_UL);
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  // The search ignores the record's Line_UL and does not write back the line it found. The first
  // packet with matching identifiers and word count decides the result.
  for (int Line_i = 1; Line_i < Lines_i; Line_i++) {
    if (!BlankingLine(Standard_UL, Line_i))
      continue;
    ZEP_ANCPACKET *pPacket_X = nullptr;
    Result_UL = FindPacket(
        pBlankingData, Line_i, ZEP_SAMPLE_C,
        [](const ZEP_ANCPACKET &P) { return P.DID_UB == AFD_DID && P.SDID_UB == AFD_SDID && P.DataCount_UB == AFD_WORDS; },
        &pPacket_X);
    // Any failure on one line just moves the search on. When no line matches, the caller gets the
    // result of the last line searched, or ZEPERR_NOTFOUND if none was searched.
    if (Result_UL != ZEPERR_NOERROR)
      continue;
    // The parity check gets the address of a local copy, so the packet in the blanking data is not
    // altered. A parity error ends the search instead of trying later lines.
    uint16_t Word_UW = pPacket_X->pUserData_UW[0];
    if (!CheckParity(&Word_UW)) {
      ZEP_ERROR("AFD packet parity error on line %d", Line_i);
      return ZEPERR_INCOHERENTDATA;
    }
    pAfd_X->Value_UL = (Word_UW >> 2) & 0x1F;
    return ZEPERR_NOERROR;
  }
  return Result_UL;
}

} // namespace

// The check runs over three bytes, the value shifted left by 2 and two zeros, lowest bit first.
// Both directions of the VBI line carriage call it, so they agree by construction.
uint8_t VbiData_NS::AfdCheckByte(uint32_t Value_UL) {
  const uint8_t pBytes_UB[3] = {static_cast<uint8_t>(Value_UL * 4), 0, 0};
  // Starting from 0xFF keeps the register from ever reaching 0 over zero bytes, so an all-zero
  // line cannot pass as a valid value 0.
  uint8_t Crc_UB = 0xFF;
  for (uint8_t Byte_UB : pBytes_UB) {
    Crc_UB ^= Byte_UB;
    for (int Bit_i = 0; Bit_i < 8; Bit_i++)
      Crc_UB = static_cast<uint8_t>(Crc_UB & 1 ? (Crc_UB >> 1) ^ 0xB8 : Crc_UB >> 1);
  }
  return Crc_UB;
}

uint32_t ZEPI_BlankingDataExtractWSS(IBlankingData *pBlankingData, ZEP_WSS_SLOT *pWssSlot, uint32_t VideoStandard) {
  ZEP_OPERATION;
  uint32_t Result_UL = CheckPointers(pWssSlot, "Invalid WSS slot pointer received", pBlankingData);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // Cleared before the standard is checked, so that a refused signal does not leave old bits in
  // the record.
  pWssSlot->Bits_UL = 0;
  if (VideoStandard != ZEP_VIDEOSTD_S259M_PAL) {
    ZEP_ERROR("ZEP_SlotExtractWSS : bad input signal");
    return ZEPERR_BADINPUTSIGNAL;
  }
  if (pWssSlot->Line_UL == 0)
    pWssSlot->Line_UL = WSS_DEFAULT_LINE;
  // The signal has 29 + 24 + 14 * 6 = 137 elements; 144 is the next whole number of bytes, 18, and
  // the last seven bits are not examined.
  uint8_t pBits_UB[WSS_BITS / 8];
  uint32_t Count_UL = WSS_BITS;
  if ((Result_UL = SliceLine(pBlankingData, static_cast<int>(pWssSlot->Line_UL), pBits_UB, &Count_UL,
                             WSS_BIT_RATE)) != ZEPERR_NOERROR)
    return Result_UL;
  if (Count_UL != WSS_BITS) {
    ZEP_ERROR("ZEP_SlotExtractWSS : Invalid VBI buffer size");
    return ZEPERR_NOTFOUND;
  }
  // The constant is compared from its highest bit down: sliced bit 0 against bit 28, sliced bit 28
  // against bit 0. One differing bit rejects the line.
  for (uint32_t n = 0; n < WSS_RUN_IN_BITS; n++)
    if (BitAt(pBits_UB, n) != static_cast<int>((WSS_RUN_IN >> (WSS_RUN_IN_BITS - 1 - n)) & 1)) {
      ZEP_ERROR("ZEP_SlotExtractWSS : Run-in code not found");
      return ZEPERR_NOTFOUND;
    }
  DBG_INFO("ZEP_SlotExtractWSS : run-in code detected");
  for (uint32_t n = 0; n < WSS_START_BITS; n++)
    if (BitAt(pBits_UB, WSS_RUN_IN_BITS + n) != static_cast<int>((WSS_START >> (WSS_START_BITS - 1 - n)) & 1)) {
      ZEP_ERROR("ZEP_SlotExtractWSS : start code not found");
      return ZEPERR_NOTFOUND;
    }
  DBG_INFO("ZEP_SlotExtractWSS : start code detected");
  // Data bit k takes sliced bits 53 + 6k to 58 + 6k, so bit 13 ends at 136. 0x38 is 111000 and
  // means 1, 0x07 is 000111 and means 0. Any other pattern fails, and bits decoded before it stay
  // in Bits_UL, so callers must go by the return code.
  for (uint32_t k = 0; k < WSS_DATA_BITS; k++) {
    uint32_t Pattern_UL = 0;
    for (uint32_t e = 0; e < 6; e++)
      Pattern_UL = Pattern_UL << 1 | static_cast<uint32_t>(BitAt(pBits_UB, WSS_RUN_IN_BITS + WSS_START_BITS + 6 * k + e));
    if (Pattern_UL == 0x38) {
      pWssSlot->Bits_UL |= 1u << k;
    } else if (Pattern_UL != 0x07) {
      ZEP_ERROR("ZEP_SlotExtractWSS : error in data");
      return ZEPERR_OPERATIONFAILED;
    }
  }
  DBG_INFO("ZEP_SlotExtractWSS : valid WSS slot found");
  return ZEPERR_NOERROR;
}

namespace {
// The 625-line waveform of the record's bits on its line (the default line
// when the record names none).
uint32_t BlankingDataEmbedWssPal(IBlankingData *pBlankingData, ZEP_WSS_SLOT *pWssSlot, uint32_t Vbi10Bits) {
  if (pWssSlot->Line_UL == 0)
    pWssSlot->Line_UL = WSS_DEFAULT_LINE;
  CLineWriter Writer_O(Vbi10Bits != 0);
  // The mask is 0x3FFF, which keeps the 14 data bits and drops anything the caller left above
  // them.
  VbiDrawWss(Writer_O.Image(), pWssSlot->Bits_UL & ((1u << WSS_DATA_BITS) - 1));
  return Writer_O.Put(pBlankingData, static_cast<int>(pWssSlot->Line_UL));
}
} // namespace

uint32_t ZEPI_BlankingDataEmbedWSS(IBlankingData *pBlankingData, ZEP_WSS_SLOT *pWssSlot, uint32_t VideoStandard,
                                   uint32_t Vbi10Bits) {
  ZEP_OPERATION;
  const uint32_t Checked_UL = CheckPointers(pWssSlot, "Invalid WSS slot pointer received", pBlankingData);
  if (Checked_UL != ZEPERR_NOERROR)
    return Checked_UL;
  // Refused before the default line is written back, so the record is unchanged for other
  // standards.
  if (VideoStandard != ZEP_VIDEOSTD_S259M_PAL)
    return ZEPERR_BADCONFIG;
  return BlankingDataEmbedWssPal(pBlankingData, pWssSlot, Vbi10Bits);
}

uint32_t ZEPI_BlankingDataExtractAFD(IBlankingData *pBlankingData, ZEP_AFD_SLOT *pAfdSlot, uint32_t VideoStandard,
                                     uint32_t Vbi10Bits) {
  ZEP_OPERATION;
  if (!pAfdSlot || !pBlankingData)
    return ZEPERR_OPERATIONFAILED;
  // The 10-bit setting matters only for the VBI line, where it decides which byte holds a sample's
  // bit; the packet path does not take it.
  if (pAfdSlot->Type_UL != 0)
    return ExtractAfdLine(pBlankingData, pAfdSlot, VideoStandard, Vbi10Bits != 0);
  return ExtractAfdPacket(pBlankingData, pAfdSlot, VideoStandard);
}

uint32_t ZEPI_BlankingDataEmbedAFD(IBlankingData *pBlankingData, ZEP_AFD_SLOT *pAfdSlot, uint32_t VideoStandard,
                                   uint32_t Vbi10Bits) {
  ZEP_OPERATION;
  if (!pAfdSlot || !pBlankingData)
    return ZEPERR_OPERATIONFAILED;
  // With Line_UL 0, the packet path writes the line it used back to the record, while the VBI line
  // path leaves the 0 in place.
  if (pAfdSlot->Type_UL != 0)
    return EmbedAfdLine(pBlankingData, pAfdSlot, VideoStandard, Vbi10Bits != 0);
  return EmbedAfdPacket(pBlankingData, pAfdSlot, VideoStandard);
}
