// OP-47 subtitling distribution packets: up to five teletext packets in one
// ancillary packet of HD slots.

#include "vbidata/SdiVbiDataHelper.h"
#include "vbidata/VbiHamming.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"
#include "Repository/Video/SdiVideoStdConvert.h"

#include <cstring>

using namespace VbiData_NS;

// Writes and reads one ancillary packet that carries up to five teletext lines, each with its own
// line, field, magazine and row. Both entry points pass the same pointer and standard checks
// first. Embedding fills the packet word by word, then adds the checksum, then parity, and inserts
// it in the luma samples. Extraction tries the slot's line, or searches the frame when that line
// is 0, and decodes the first matching packet into the slot. A damaged packet still fills what can
// be decoded, but returns ZEPERR_INCOHERENTDATA.
static_assert(sizeof(ZEP_OP47_ENTRY) == 56 && sizeof(ZEP_OP47_SLOT) == 288, "OP-47 slot layout");

namespace {

enum : uint8_t { OP47_DID = 0x43, OP47_SDID = 0x02, OP47_FORMAT = 0x02, OP47_FOOTER = 0x74 };
enum : uint8_t { OP47_ID1 = 0x51, OP47_ID2 = 0x15, OP47_RUN_IN = 0x55, OP47_FRAMING = 0x27 };
// One entry makes 58 words: entry 0 in words 9 to 53, footer in 54, counter in 55 and 56, checksum
// in 57. Five entries make 238, which still fits the 8-bit data count.
enum : uint32_t {
  OP47_DESCRIPTORS = 4,    // first descriptor word
  OP47_ENTRIES = 9,        // first word of entry 0
  OP47_ENTRY_WORDS = 45,   // run-in, framing, address, 40 bytes
  OP47_OVERHEAD = 13,      // header and footer words
  OP47_DEFAULT_LINE = 12,
};
constexpr int OP47_LAST_SEARCHED_LINE = 1124;

bool IsSdStandard(uint32_t Standard_UL) { return Standard_UL == ZEP_VIDEOSTD_S259M_PAL || IsNtsc(Standard_UL); }

bool IsOp47(const ZEP_ANCPACKET &P) {
  if (P.DID_UB != OP47_DID || P.SDID_UB != OP47_SDID)
    return false;
  // Too short to show its identifiers: taken, and refused below as incoherent.
  if (P.DataCount_UB < OP47_OVERHEAD)
    return true;
  const uint16_t *pW_UW = P.pUserData_UW;
  return Low(pW_UW[0]) == OP47_ID1 && Low(pW_UW[1]) == OP47_ID2 && Low(pW_UW[3]) == OP47_FORMAT;
}

uint32_t ExtractOP47FromLine(IBlankingData *pBlankingData, ZEP_OP47_SLOT *pOp47_X, int Line_i) {
  ZEP_OPERATION;
  ZEP_ANCPACKET *pPacket_X = nullptr;
  const uint32_t Result_UL = FindPacket(pBlankingData, Line_i, ZEP_SAMPLE_Y, IsOp47, &pPacket_X);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  const uint16_t *pW_UW = pPacket_X->pUserData_UW;
  const uint32_t Count_UL = pPacket_X->DataCount_UB;
  // This must come before the reads below: the footer is addressed back from the end and the
  // descriptors at fixed places, so a short packet would be read outside its words.
  if (Count_UL < OP47_OVERHEAD) {
    ZEP_ERROR("OP47 packet of %u words is too short", Count_UL);
    pOp47_X->NbEntries_UL = 0;
    return ZEPERR_INCOHERENTDATA;
  }
  uint32_t Sum_UL = 0;
  bool Good_B = true;
  for (uint32_t i = 0; i < Count_UL; i++) {
    Sum_UL += Low(pW_UW[i]);
    // Parity is tested on a copy, so the packet's own word stays as received. The last word, the
    // checksum, is left out of this test but is part of the sum.
    uint16_t Word_UW = pW_UW[i];
    if (i + 1 < Count_UL && !CheckParity(&Word_UW))
      Good_B = false;
  }
  // The low bytes of all words, checksum included, must add up to a multiple of 256.
  if ((Sum_UL & 0xFF) != 0 || Low(pW_UW[Count_UL - 4]) != OP47_FOOTER || Low(pW_UW[2]) != Count_UL)
    Good_B = false;
  uint32_t Entries_UL = 0;
  for (; Entries_UL < OP47_MAX_ENTRIES; Entries_UL++) {
    const uint32_t k = Entries_UL;
    const uint8_t Descriptor_UB = Low(pW_UW[OP47_DESCRIPTORS + k]);
    // A zero descriptor ends the list, so entries have to fill the descriptors from the first one
    // on without gaps.
    if (Descriptor_UB == 0)
      break;
    const uint32_t First_UL = OP47_ENTRIES + OP47_ENTRY_WORDS * k;
    // Every word of the entry must lie inside the packet.
    if (First_UL + OP47_ENTRY_WORDS > Count_UL) {
      Good_B = false;
      break;
    }
    ZEP_OP47_ENTRY &E_X = pOp47_X->pEntry_X[k];
    E_X.Line_UL = Descriptor_UB & 0x1F;
    E_X.Field_UL = (Descriptor_UB >> 7) & 1;
    // The two address bytes are corrected in the packet itself, the bits
    // above the byte kept.
    uint16_t *pAddress_UW = pPacket_X->pUserData_UW + First_UL + 3;
    uint8_t Address1_UB = Low(pAddress_UW[0]), Address2_UB = Low(pAddress_UW[1]);
    // The check stands before && so that it runs, and corrects its byte, even when an earlier test
    // has failed.
    Good_B = CheckHamming84(&Address1_UB, 0) && Good_B;
    Good_B = CheckHamming84(&Address2_UB, 0) && Good_B;
    pAddress_UW[0] = static_cast<uint16_t>((pAddress_UW[0] & 0xFF00) | Address1_UB);
    pAddress_UW[1] = static_cast<uint16_t>((pAddress_UW[1] & 0xFF00) | Address2_UB);
    const uint8_t Nibble1_UB = Hamming84Data(Address1_UB), Nibble2_UB = Hamming84Data(Address2_UB);
    E_X.Magazine_UL = Nibble1_UB & 7;
    // The row's lowest bit is the top bit of the first nibble. Nibbles 11 and 10 give magazine 3
    // and row 1 + 20 = 21.
    E_X.Row_UL = static_cast<uint32_t>((Nibble1_UB >> 3) | (Nibble2_UB << 1));
    for (uint32_t i = 0; i < 40; i++)
      E_X.pData_UB[i] = Low(pW_UW[First_UL + 5 + i]);
    if (Low(pW_UW[First_UL]) != OP47_RUN_IN && Low(pW_UW[First_UL + 1]) != OP47_RUN_IN &&
        Low(pW_UW[First_UL + 2]) != OP47_FRAMING)
      Good_B = false;
  }
  // Set on the incoherent path too, so it counts just the entries filled in above.
  pOp47_X->NbEntries_UL = Entries_UL;
  if (!Good_B) {
    ZEP_ERROR("OP47 packet on line %d is incoherent", Line_i);
    return ZEPERR_INCOHERENTDATA;
  }
  return ZEPERR_NOERROR;
}

// Both calls: the pointers, then HD standards only.
uint32_t CheckOp47Call(const IBlankingData *pBlankingData, const ZEP_OP47_SLOT *pOp47_X, uint32_t Standard_UL) {
  ZEP_HELPER;
  const uint32_t Result_UL = CheckPointers(pOp47_X, "Invalid OP47 slot pointer received\n", pBlankingData);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (IsSdStandard(Standard_UL)) {
    ZEP_ERROR("Invalid video standard received\n");
    return ZEPERR_BADCONFIG;
  }
  return ZEPERR_NOERROR;
}

// An LSB-first Hamming 8/4 byte carrying a nibble (data bits 1, 3, 5, 7).
uint16_t LsbHamming(uint32_t Nibble_UL) {
  // Spreads nibble bits 0 to 3 over byte bits 1, 3, 5 and 7. Nibble 11 becomes 0x8A, and 0x9B once
  // protected.
  uint8_t Byte_UB =
      static_cast<uint8_t>((Nibble_UL & 1) << 1 | (Nibble_UL & 2) << 2 | (Nibble_UL & 4) << 3 | (Nibble_UL & 8) << 4);
  GenerateHamming84(&Byte_UB, 0);
  return Byte_UB;
}

} // namespace

uint32_t ZEPI_BlankingDataEmbedOP47(IBlankingData *pBlankingData, ZEP_OP47_SLOT *pOp47Slot, uint32_t VideoStandard) {
  ZEP_OPERATION;
  const uint32_t Checked_UL = CheckOp47Call(pBlankingData, pOp47Slot, VideoStandard);
  if (Checked_UL != ZEPERR_NOERROR)
    return Checked_UL;
  const uint32_t Entries_UL = pOp47Slot->NbEntries_UL;
  // An empty slot is refused without an error text, unlike one with too many entries.
  if (Entries_UL == 0)
    return ZEPERR_BADCONFIG;
  // Has to precede the count: it keeps the entry index inside the slot's array and the word count
  // within 8 bits.
  if (Entries_UL > OP47_MAX_ENTRIES) {
    ZEP_ERROR("Invalid number of OP47 entries received (%u)", Entries_UL);
    return ZEPERR_BADARG;
  }
  const uint32_t Count_UL = OP47_ENTRY_WORDS * Entries_UL + OP47_OVERHEAD;
  ZEP_ANCPACKET *pPacket_X = nullptr;
  const uint32_t Result_UL =
      NewPacket(pBlankingData, OP47_DID, OP47_SDID, static_cast<uint8_t>(Count_UL), &pPacket_X);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // Taken only once a packet is in hand, so a failed NewPacket uses up no counter value.
  const uint16_t Counter_UW = NextOp47Counter();
  uint16_t *pW_UW = pPacket_X->pUserData_UW;
  pW_UW[0] = OP47_ID1;
  pW_UW[1] = OP47_ID2;
  pW_UW[2] = static_cast<uint16_t>(Count_UL);
  pW_UW[3] = OP47_FORMAT;
  for (uint32_t k = 0; k < Entries_UL; k++) {
    const ZEP_OP47_ENTRY &E_X = pOp47Slot->pEntry_X[k];
    pW_UW[OP47_DESCRIPTORS + k] = static_cast<uint16_t>((E_X.Line_UL & 0x1F) | (E_X.Field_UL ? 0x80 : 0));
    uint16_t *pE_UW = pW_UW + OP47_ENTRIES + OP47_ENTRY_WORDS * k;
    pE_UW[0] = pE_UW[1] = OP47_RUN_IN;
    pE_UW[2] = OP47_FRAMING;
    const uint32_t Nibble1_UL = (E_X.Magazine_UL & 7) | (E_X.Row_UL & 1) << 3, Nibble2_UL = (E_X.Row_UL >> 1) & 0xF;
    pE_UW[3] = LsbHamming(Nibble1_UL);
    pE_UW[4] = LsbHamming(Nibble2_UL);
    // The 40 bytes go out as the caller gives them; only the address is Hamming coded here, so any
    // teletext coding of the data must already be in them.
    for (uint32_t i = 0; i < 40; i++)
      pE_UW[5 + i] = E_X.pData_UB[i];
  }
  pW_UW[Count_UL - 4] = OP47_FOOTER;
  pW_UW[Count_UL - 3] = static_cast<uint16_t>(Counter_UW >> 8);
  pW_UW[Count_UL - 2] = static_cast<uint16_t>(Counter_UW & 0xFF);
  // Covers each word before it, so it is computed after the footer and counter are in place.
  pW_UW[Count_UL - 1] = PacketChecksum(pW_UW, Count_UL - 1);
  for (uint32_t i = 0; i < Count_UL; i++)
    GenerateParity(&pW_UW[i]);
  const uint32_t Line_UL = pOp47Slot->Line_UL ? pOp47Slot->Line_UL : OP47_DEFAULT_LINE;
  return pBlankingData->AncInsertPacket(static_cast<int>(Line_UL), ZEP_SAMPLE_Y, -1, pPacket_X);
}

uint32_t ZEPI_BlankingDataExtractOP47(IBlankingData *pBlankingData, ZEP_OP47_SLOT *pOp47Slot, uint32_t VideoStandard) {
  ZEP_OPERATION;
  const uint32_t Checked_UL = CheckOp47Call(pBlankingData, pOp47Slot, VideoStandard);
  if (Checked_UL != ZEPERR_NOERROR)
    return Checked_UL;
  // A non-zero line limits the call to that line, and its result is returned as it is.
  if (pOp47Slot->Line_UL != 0)
    return ExtractOP47FromLine(pBlankingData, pOp47Slot, static_cast<int>(pOp47Slot->Line_UL));
  for (int Line_i = 0; Line_i <= OP47_LAST_SEARCHED_LINE; Line_i++) {
    // Stored before the attempt, so on a hit the slot names the line. It also stays set after a
    // failed search: put it back to 0 before reusing the slot for another search.
    pOp47Slot->Line_UL = static_cast<uint32_t>(Line_i);
    const uint32_t Result_UL = ExtractOP47FromLine(pBlankingData, pOp47Slot, Line_i);
    // A damaged packet ends the search as a good one does; any other result moves on to the next
    // line.
    if (Result_UL == ZEPERR_NOERROR || Result_UL == ZEPERR_INCOHERENTDATA)
      return Result_UL;
  }
  // Lines past the frame's last are refused by the store: nothing found is "not found".
  return ZEPERR_NOTFOUND;
}
