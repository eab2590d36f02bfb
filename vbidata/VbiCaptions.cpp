// Closed captions: the line 21 waveform of NTSC VBI lines, CEA-608 byte
// pairs in ancillary packets and CEA-708 caption distribution packets.

#include "vbidata/SdiVbiDataHelper.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"

#include <cstring>

using namespace VbiData_NS;

namespace {

enum : uint8_t { CC_DID = 0x61, CC_608_SDID = 0x02, CC_CDP_SDID = 0x01 };
enum : uint32_t { LINE21_BITS = 40, CC_FIELD1_LINE = 21, CC_FIELD2_LINE = 284, CDP_DEFAULT_LINE = 12 };
// Below the digitiser's 1 Mbit/s limit, so it takes the bit phase from the start bit and not from
// the run-in.
constexpr float LINE21_BIT_RATE = 503496.5f;
constexpr int CDP_LAST_SEARCHED_LINE = 1124;

// Embedding and extraction must both choose the sample type here, or packets would be looked for
// where they were not put.
ZEP_SAMPLETYPE SampleTypeOf(uint32_t Standard_UL) {
  return (Standard_UL == ZEP_VIDEOSTD_S259M_PAL || IsNtsc(Standard_UL)) ? ZEP_SAMPLE_C : ZEP_SAMPLE_Y;
}

// Leaves the type and line numbers alone, since the extraction reads them afterwards.
void ClearData(ZEP_CC_SLOT *pCc_X) {
  pCc_X->DataSize_i = 0;
  std::memset(pCc_X->pData_UB, 0, sizeof(pCc_X->pData_UB));
}

// ---- Line 21 -----------------------------------------------------------------------------

void DefaultLine21Lines(ZEP_CC_SLOT *pCc_X) {
  if (pCc_X->Line1_UL == 0 || pCc_X->Line2_UL == 0) {
    pCc_X->Line1_UL = CC_FIELD1_LINE;
    pCc_X->Line2_UL = CC_FIELD2_LINE;
  }
}

// Slices one field's line and searches the bits for the start code rather than trusting a fixed
// position. The pair goes to bytes 0-1 for the first field and 2-3 for the second, parity bits
// included; the caller of this path checks them later.
uint32_t FieldExtractCCLine21(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCc_X, int Line_i, bool Second_B) {
  ZEP_OPERATION;
  uint8_t pBits_UB[LINE21_BITS / 8];
  uint32_t Count_UL = LINE21_BITS;
  const uint32_t Result_UL = SliceLine(pBlankingData, Line_i, pBits_UB, &Count_UL, LINE21_BIT_RATE);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // Two zero start bits and a one after the run-in.
  uint32_t Start_UL = 0;
  bool Found_B = false;
  // Starts inside the run-in, whose bits read as 1. With seven run-in bits the match is at 7 and
  // the data begins at bit 10. The bound leaves at least one bit after the code, so the unsigned
  // subtraction below cannot wrap.
  for (uint32_t i = 3; i + 4 <= Count_UL; i++)
    if (BitAt(pBits_UB, i) == 0 && BitAt(pBits_UB, i + 1) == 0 && BitAt(pBits_UB, i + 2) == 1) {
      Start_UL = i;
      Found_B = true;
      break;
    }
  if (!Found_B) {
    ZEP_ERROR("ZEP_SlotExtractClosedCaptions : start code not found");
    return ZEPERR_NOTFOUND;
  }
  DBG_INFO("ZEP_SlotExtractClosedCaptions : start code detected line %d", Line_i);
  // Both bytes must be complete: with the code at 7, 26 delivered bits leave exactly 16, and 25
  // are refused.
  if (Count_UL - Start_UL - 3 < 16) {
    ZEP_ERROR("ZEP_SlotExtractClosedCaptions : invalid data");
    return ZEPERR_NOTFOUND;
  }
  uint8_t pPair_UB[2] = {0, 0};
  for (uint32_t k = 0; k < 8; k++) {
    // Bits arrive lowest first: the sequence 1,0,0,0,0,0,0,1 becomes 0x81.
    pPair_UB[0] = static_cast<uint8_t>(pPair_UB[0] | BitAt(pBits_UB, Start_UL + 3 + k) << k);
    pPair_UB[1] = static_cast<uint8_t>(pPair_UB[1] | BitAt(pBits_UB, Start_UL + 11 + k) << k);
  }
  std::memcpy(pCc_X->pData_UB + (Second_B ? 2 : 0), pPair_UB, 2);
  // The second field is read only after the first succeeded, so 4 means that both pairs are
  // present.
  pCc_X->DataSize_i = Second_B ? 4 : 2;
  return ZEPERR_NOERROR;
}

uint32_t ExtractCCLine21(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCc_X) {
  DefaultLine21Lines(pCc_X);
  // A failure on the first field ends the call. One on the second returns its code but leaves the
  // first pair in the record, with a size of 2.
  uint32_t Result_UL = FieldExtractCCLine21(pBlankingData, pCc_X, static_cast<int>(pCc_X->Line1_UL), false);
  if (Result_UL == ZEPERR_NOERROR)
    Result_UL = FieldExtractCCLine21(pBlankingData, pCc_X, static_cast<int>(pCc_X->Line2_UL), true);
  return Result_UL;
}

uint32_t FieldEmbedCCLine21(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCc_X, int Line_i, bool Second_B,
                            bool TenBits_B) {
  CLineWriter Writer_O(TenBits_B);
  uint8_t *pPair_UB = pCc_X->pData_UB + (Second_B ? 2 : 0);
  // Parity is set in the slot itself, so the caller's bytes change along with the drawn ones.
  GenerateParity(&pPair_UB[0]);
  GenerateParity(&pPair_UB[1]);
  VbiDrawLine21Field(Writer_O.Image(), pPair_UB[0], pPair_UB[1]);
  return Writer_O.Put(pBlankingData, Line_i);
}

uint32_t EmbedCCLine21(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCc_X, bool TenBits_B) {
  DefaultLine21Lines(pCc_X);
  // The fields are inserted one after the other: if the second fails, the first is already in the
  // store.
  uint32_t Result_UL = FieldEmbedCCLine21(pBlankingData, pCc_X, static_cast<int>(pCc_X->Line1_UL), false, TenBits_B);
  if (Result_UL == ZEPERR_NOERROR)
    Result_UL = FieldEmbedCCLine21(pBlankingData, pCc_X, static_cast<int>(pCc_X->Line2_UL), true, TenBits_B);
  return Result_UL;
}

// ---- CEA-608 in ancillary packets ----------------------------------------------------------

uint32_t Extract608VANCFromLine(IBlankingData *pBlankingData, int Line_i, ZEP_SAMPLETYPE Sample_E,
                                uint8_t *pTriplet_UB) {
  ZEP_ANCPACKET *pPacket_X = nullptr;
  // The data count must be exactly 3, so the loop below reads only words the packet has.
  const uint32_t Result_UL = FindPacket(
      pBlankingData, Line_i, Sample_E,
      [](const ZEP_ANCPACKET &P) { return P.DID_UB == CC_DID && P.SDID_UB == CC_608_SDID && P.DataCount_UB == 3; },
      &pPacket_X);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  for (uint32_t i = 0; i < 3; i++)
    pTriplet_UB[i] = Low(pPacket_X->pUserData_UW[i]);
  return ZEPERR_NOERROR;
}

uint32_t Extract608VANC(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCc_X, uint32_t Standard_UL) {
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = GetVideoStdCharacteristic(Standard_UL, 0, 0);
  // An unknown standard gives 0 lines, so a search finds nothing without touching the store.
  const int Lines_i = pRow_X ? pRow_X->TotalLines : 0;
  const ZEP_SAMPLETYPE Sample_E = SampleTypeOf(Standard_UL);
  ClearData(pCc_X);
  if (pCc_X->Line1_UL != 0 || pCc_X->Line2_UL != 0) {
    // A given second line without a first reads line 0, which the store refuses.
    uint32_t Result_UL =
        Extract608VANCFromLine(pBlankingData, static_cast<int>(pCc_X->Line1_UL), Sample_E, pCc_X->pData_UB);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
    pCc_X->DataSize_i = 3;
    // The second triplet is optional: whatever the reason it cannot be read, including a second
    // line of 0, the call succeeds with the first three bytes.
    if (Extract608VANCFromLine(pBlankingData, static_cast<int>(pCc_X->Line2_UL), Sample_E, pCc_X->pData_UB + 3) ==
        ZEPERR_NOERROR)
      pCc_X->DataSize_i = 6;
    return ZEPERR_NOERROR;
  }
  uint32_t Result_UL = ZEPERR_NOTFOUND;
  for (int Line_i = 1; Line_i <= Lines_i; Line_i++) {
    // Each hit is written behind the one before, at offset 0 and then 3. At most one packet is
    // taken from a line, and the search stops at six bytes, before a third could be stored.
    Result_UL = Extract608VANCFromLine(pBlankingData, Line_i, Sample_E, pCc_X->pData_UB + pCc_X->DataSize_i);
    if (Result_UL == ZEPERR_NOERROR) {
      pCc_X->DataSize_i += 3;
      if (pCc_X->DataSize_i == 6)
        return ZEPERR_NOERROR;
    }
  }
  // One triplet is enough for success. With none, the code is that of the last line tried.
  return pCc_X->DataSize_i ? static_cast<uint32_t>(ZEPERR_NOERROR) : Result_UL;
}

uint32_t Embed608VANC(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCc_X, uint32_t Standard_UL) {
  if (pCc_X->DataSize_i != 3 && pCc_X->DataSize_i != 6)
    return ZEPERR_BADARG;
  const ZEP_SAMPLETYPE Sample_E = SampleTypeOf(Standard_UL);
  uint32_t Result_UL = ZEPERR_NOERROR;
  bool Inserted_B = false;
  // Size 3 makes one packet and 6 makes two. A triplet that fails does not stop the next one.
  for (int Triplet_i = 0; Triplet_i < pCc_X->DataSize_i / 3; Triplet_i++) {
    uint8_t *pTriplet_UB = pCc_X->pData_UB + 3 * Triplet_i;
    ZEP_ANCPACKET *pPacket_X = nullptr;
    uint32_t Status_UL = NewPacket(pBlankingData, CC_DID, CC_608_SDID, 3, &pPacket_X);
    if (Status_UL != ZEPERR_NOERROR) {
      Result_UL = Status_UL;
      continue;
    }
    // Byte 0 of a triplet carries no character parity and is left alone, as the check after
    // extraction also skips it. The two others are changed in the caller's record.
    GenerateParity(&pTriplet_UB[1]);
    GenerateParity(&pTriplet_UB[2]);
    for (int i = 0; i < 3; i++)
      pPacket_X->pUserData_UW[i] = AncWord(pTriplet_UB[i]);
    uint32_t Line_UL = Triplet_i == 0 ? pCc_X->Line1_UL : pCc_X->Line2_UL;
    // Without given lines the triplets go to 12 and 13; if the first could not be inserted, the
    // second takes 12.
    if (Line_UL == 0)
      Line_UL = Inserted_B ? CDP_DEFAULT_LINE + 1 : CDP_DEFAULT_LINE;
    Status_UL = pBlankingData->AncInsertPacket(static_cast<int>(Line_UL), Sample_E, -1, pPacket_X);
    if (Status_UL == ZEPERR_NOERROR)
      Inserted_B = true;
    else
      Result_UL = Status_UL;
  }
  // Reports success once one packet is in, even if the other failed.
  return Inserted_B ? static_cast<uint32_t>(ZEPERR_NOERROR) : Result_UL;
}

// ---- CEA-708 caption distribution packets -------------------------------------------------

enum : uint32_t { CDP_HEADER_WORDS = 9, CDP_FOOTER_WORDS = 4 };

// Decides by the packet's IDs and by the header marks that Embed708 writes; its flag word 0x43
// includes the 0x40 tested here. The length test must come before the words are read.
bool IsCdp(const ZEP_ANCPACKET &P) {
  if (P.DID_UB != CC_DID || P.SDID_UB != CC_CDP_SDID)
    return false;
  // A packet too short for its header is taken, and refused below as incoherent.
  if (P.DataCount_UB < CDP_HEADER_WORDS)
    return true;
  const uint16_t *pW_UW = P.pUserData_UW;
  return Low(pW_UW[0]) == 0x96 && Low(pW_UW[1]) == 0x69 && (pW_UW[4] & 0x40) && Low(pW_UW[7]) == 0x72;
}

// Checks run from the header outwards: length, triplet count, room for the triplets, then checksum
// and parity. The first three refuse the packet before any data is copied.
uint32_t Extract708FromLine(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCc_X, int Line_i, ZEP_SAMPLETYPE Sample_E) {
  ZEP_OPERATION;
  ClearData(pCc_X);
  ZEP_ANCPACKET *pPacket_X = nullptr;
  uint32_t Result_UL = FindPacket(pBlankingData, Line_i, Sample_E, IsCdp, &pPacket_X);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  const uint16_t *pW_UW = pPacket_X->pUserData_UW;
  const uint32_t Count_UL = pPacket_X->DataCount_UB;
  if (Count_UL < CDP_HEADER_WORDS) {
    ZEP_ERROR("CDP of %u words is too short", Count_UL);
    return ZEPERR_INCOHERENTDATA;
  }
  // The low five bits hold the count, so 0xEA means 10 triplets. They can reach 31, one more than
  // the slot takes.
  const uint32_t Triplets_UL = pW_UW[8] & 0x1F;
  if (Triplets_UL > CC_MAX_TRIPLETS) {
    ZEP_ERROR("CDP of %u cc_data triplets does not fit the CC slot", Triplets_UL);
    return ZEPERR_BUFFERTOOSMALL;
  }
  // Keeps the copy inside the packet: 10 triplets need 9 + 30 = 39 words.
  if (CDP_HEADER_WORDS + 3 * Triplets_UL > Count_UL) {
    ZEP_ERROR("CDP of %u words cannot hold %u cc_data triplets", Count_UL, Triplets_UL);
    return ZEPERR_INCOHERENTDATA;
  }
  // Copied before the checksum is known, so a packet refused for checksum or parity still leaves
  // its data and size in the record.
  for (uint32_t k = 0; k < 3 * Triplets_UL; k++)
    pCc_X->pData_UB[k] = Low(pW_UW[CDP_HEADER_WORDS + k]);
  pCc_X->DataSize_i = static_cast<int32_t>(3 * Triplets_UL);
  uint32_t Sum_UL = 0;
  bool Parity_B = true;
  for (uint32_t i = 0; i < Count_UL; i++) {
    Sum_UL += Low(pW_UW[i]);
    uint16_t Word_UW = pW_UW[i];
    // The last word, the checksum, is left out of the parity test but counted in the sum.
    // CheckParity gets a copy because the packet's words are const here.
    if (i + 1 < Count_UL && !CheckParity(&Word_UW))
      Parity_B = false;
  }
  // The checksum byte was chosen to bring the sum of all low bytes to 0 modulo 256.
  if ((Sum_UL & 0xFF) != 0 || !Parity_B) {
    ZEP_ERROR("CDP checksum or parity error");
    return ZEPERR_INCOHERENTDATA;
  }
  return ZEPERR_NOERROR;
}

uint32_t Extract708(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCc_X, uint32_t Standard_UL) {
  ClearData(pCc_X);
  const ZEP_SAMPLETYPE Sample_E = SampleTypeOf(Standard_UL);
  if (pCc_X->Line1_UL != 0)
    return Extract708FromLine(pBlankingData, pCc_X, static_cast<int>(pCc_X->Line1_UL), Sample_E);
  for (int Line_i = 0; Line_i <= CDP_LAST_SEARCHED_LINE; Line_i++) {
    // Stored before the line is read, so after a find the record tells where the packet was.
    pCc_X->Line1_UL = static_cast<uint32_t>(Line_i);
    const uint32_t Result_UL = Extract708FromLine(pBlankingData, pCc_X, Line_i, Sample_E);
    // A CDP found ends the search, even one refused.
    if (Result_UL == ZEPERR_NOERROR || Result_UL == ZEPERR_INCOHERENTDATA || Result_UL == ZEPERR_BUFFERTOOSMALL)
      return Result_UL;
  }
  // The search runs past the last line of a 625- or 525-line frame, whose
  // store refuses those lines: nothing found is still "not found".
  return ZEPERR_NOTFOUND;
}

// Gives the code that Embed708 puts in the upper half of the rate byte. The clock divisor matters
// only where a standard has two codes: the 1001 divisor then picks the lower, so standard 5 gives
// 7 instead of 8.
uint32_t RetrieveFramerateCode(uint32_t Standard_UL, uint32_t ClockDivisor_UL) {
  const bool Fractional_B = ClockDivisor_UL == ZEP_CLOCKDIV_1001;
  switch (Standard_UL) {
  case 0: case 2: case 6: case 12: case 15: case 18: case 21: case 27: case 32: case 44: case 47:
    return 3;
  case 4: case 10: case 24: case 29: case 35:
    return 6;
  case 5: case 9: case 23: case 30: case 36:
    return Fractional_B ? 7 : 8;
  case 8: case 11: case 14: case 17: case 20: case 26: case 31: case 43: case 46:
    return Fractional_B ? 1 : 2;
  case 25: case 34: case 38: case 39: case 40: case 41: case 42:
    return 0;
  default:
    // Standards up to 48 that no case lists share the pair 4 and 5; higher numbers get 0.
    if (Standard_UL > 48)
      return 0;
    return Fractional_B ? 4 : 5;
  }
}

uint32_t Embed708(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCc_X, uint32_t Standard_UL, uint32_t ClockDivisor_UL) {
  ZEP_OPERATION;
  const int32_t Size_i = pCc_X->DataSize_i;
  // Also stops negative sizes, which would become huge in the unsigned conversion below.
  if (Size_i < 1)
    return ZEPERR_BADCONFIG;
  // cc_count counts whole triplets: stray bytes would not be covered by it.
  if (Size_i % 3 != 0) {
    ZEP_ERROR("Invalid CC data size\n");
    return ZEPERR_BADARG;
  }
  const uint32_t N_UL = static_cast<uint32_t>(Size_i);
  // 30 bytes make 43 words. The caller's limit of 90 bytes gives at most 103, which fits the 8-bit
  // data count.
  const uint32_t Count_UL = N_UL + CDP_HEADER_WORDS + CDP_FOOTER_WORDS;
  ZEP_ANCPACKET *pPacket_X = nullptr;
  uint32_t Result_UL = NewPacket(pBlankingData, CC_DID, CC_CDP_SDID, static_cast<uint8_t>(Count_UL), &pPacket_X);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // Taken only once a packet is at hand, so a failed allocation uses up no number.
  const uint16_t Counter_UW = NextCdpCounter();
  uint16_t *pW_UW = pPacket_X->pUserData_UW;
  pW_UW[0] = 0x96;
  pW_UW[1] = 0x69;
  pW_UW[2] = static_cast<uint16_t>(Count_UL);
  // The rate code moves to the upper four bits: code 3 gives 0x3F.
  pW_UW[3] = static_cast<uint16_t>(RetrieveFramerateCode(Standard_UL, ClockDivisor_UL) * 16 + 0x0F);
  pW_UW[4] = 0x43;
  // The counter stands in both header and footer, high byte first, and both copies must match:
  // 0x1234 is written as 0x12, 0x34.
  pW_UW[5] = pW_UW[Count_UL - 3] = static_cast<uint16_t>(Counter_UW >> 8);
  pW_UW[6] = pW_UW[Count_UL - 2] = static_cast<uint16_t>(Counter_UW & 0xFF);
  pW_UW[7] = 0x72;
  // 30 bytes are 10 triplets, giving 0xEA. The limit of 30 triplets keeps the count within the
  // five bits that extraction reads.
  pW_UW[8] = static_cast<uint16_t>(0xE0 | (N_UL / 3));
  for (uint32_t k = 0; k < N_UL; k++)
    pW_UW[CDP_HEADER_WORDS + k] = pCc_X->pData_UB[k];
  pW_UW[Count_UL - 4] = 0x74;
  // Must follow every other word, since it covers all of them, the footer's counter included.
  pW_UW[Count_UL - 1] = PacketChecksum(pW_UW, Count_UL - 1);
  for (uint32_t i = 0; i < Count_UL; i++)
    GenerateParity(&pW_UW[i]);
  const uint32_t Line_UL = pCc_X->Line1_UL ? pCc_X->Line1_UL : CDP_DEFAULT_LINE;
  return pBlankingData->AncInsertPacket(static_cast<int>(Line_UL), SampleTypeOf(Standard_UL), -1, pPacket_X);
}

} // namespace

uint32_t ZEPI_BlankingDataExtractClosedCaptions(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCcSlot,
                                                uint32_t VideoStandard) {
  ZEP_OPERATION;
  const uint32_t Checked_UL = CheckPointers(pCcSlot, "Invalid CC slot pointer received", pBlankingData);
  if (Checked_UL != ZEPERR_NOERROR)
    return Checked_UL;
  ClearData(pCcSlot);
  uint32_t Result_UL = ZEPERR_NOERROR;
  // Type 0 exists only for NTSC; with another standard it falls through to the bad input signal
  // below.
  if (pCcSlot->Type_UL == 0 && IsNtsc(VideoStandard)) {
    Result_UL = ExtractCCLine21(pBlankingData, pCcSlot);
  } else if (pCcSlot->Type_UL == 1) {
    Result_UL = Extract608VANC(pBlankingData, pCcSlot, VideoStandard);
  } else if (pCcSlot->Type_UL == 2) {
    Result_UL = Extract708(pBlankingData, pCcSlot, VideoStandard);
  } else {
    ZEP_ERROR("ZEP_SlotExtractClosedCaptions : bad input signal");
    return ZEPERR_BADINPUTSIGNAL;
  }
  // Type 2 has already tested its own checksum and parity; its bytes were stored without parity
  // bits and would fail the test below.
  if (Result_UL != ZEPERR_NOERROR || pCcSlot->Type_UL == 2 || pCcSlot->DataSize_i == 0)
    return Result_UL;
  for (int32_t i = 0; i < pCcSlot->DataSize_i; i++) {
    // In a type 1 triplet only the second and third bytes carry parity. In type 0 every byte does.
    if (pCcSlot->Type_UL == 1 && i % 3 == 0)
      continue;
    uint8_t Byte_UB = pCcSlot->pData_UB[i];
    // Answered with the code alone, as a bad CDP checksum is: the caller
    // has the data in the record to look at.
    if (!CheckParity(&Byte_UB))
      return ZEPERR_INCOHERENTDATA;
  }
  return ZEPERR_NOERROR;
}

uint32_t ZEPI_BlankingDataEmbedClosedCaptions(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCcSlot,
                                              uint32_t VideoStandard, uint32_t ClockDivisor, uint32_t Vbi10Bits) {
  ZEP_OPERATION;
  const uint32_t Checked_UL = CheckPointers(pCcSlot, "Invalid CC slot pointer received\n", pBlankingData);
  if (Checked_UL != ZEPERR_NOERROR)
    return Checked_UL;
  // Stops only sizes above 90. Zero and negative ones pass and are refused by each type's own test
  // below.
  if (pCcSlot->DataSize_i > static_cast<int32_t>(CC_MAX_EMBED_BYTES)) {
    ZEP_ERROR("Invalid CC data size\n");
    return ZEPERR_BADARG;
  }
  if (IsNtsc(VideoStandard) && pCcSlot->Type_UL == 0)
    return pCcSlot->DataSize_i > 3 ? EmbedCCLine21(pBlankingData, pCcSlot, Vbi10Bits != 0)
                                   : static_cast<uint32_t>(ZEPERR_BADCONFIG);
  if (pCcSlot->Type_UL == 1)
    return Embed608VANC(pBlankingData, pCcSlot, VideoStandard);
  if (pCcSlot->Type_UL == 2)
    return Embed708(pBlankingData, pCcSlot, VideoStandard, ClockDivisor);
  // Reached by unknown types, and by type 0 with a standard that is not NTSC.
  return ZEPERR_BADCONFIG;
}
