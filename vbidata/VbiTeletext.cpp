// Teletext system B packets on VBI lines of 625-line slots, and OP-42
// subtitles as two such packets of magazine 8.

#include "vbidata/SdiVbiDataHelper.h"
#include "vbidata/VbiHamming.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"

#include <cstddef>
#include <cstring>

using namespace VbiData_NS;

// Turns teletext records into 45-byte packets drawn on a video line, and sliced lines back into
// records. The plain teletext calls handle one packet; the OP-42 calls run the same two helpers
// once for each of two lines. Packet bytes on the line side have bit 7 sent first, while the
// record's payload has bit 0 first, so the bytes are reversed between the two. Extraction corrects
// what the Hamming codes allow and reports the rest as incoherent; embedding computes all
// protection and parity bits anew. Only the 625-line standard is accepted.
static_assert(sizeof(ZEP_TELETEXT_PACKET) == 108, "an OP-42 packet is the first 108 bytes of a teletext slot");
// Extraction and embedding copy the first 108 bytes of the slot as a packet, so Line_UL must lie
// right behind them to stay out of the copy.
static_assert(sizeof(ZEP_TELETEXT_SLOT) == 112 && offsetof(ZEP_TELETEXT_SLOT, Line_UL) == 108, "teletext slot layout");
// Six header values and eleven control bits of four bytes each come first: 24 + 44 = 68.
static_assert(offsetof(ZEP_TELETEXT_HEADER, pDisplay_UB) == 68, "display bytes at record offset 76");
static_assert(sizeof(ZEP_OP42_SLOT) == 224, "OP-42 slot layout");

namespace {

// The 360 bits are 45 bytes: two of run-in, one of framing, two of address, then 40 of data from
// TTX_DATA on.
enum : uint32_t { TTX_BITS = 360, TTX_BYTES = 45, TTX_DATA = 5, OP42_LINE1 = 21, OP42_LINE2 = 334 };
enum : uint8_t { TTX_RUN_IN = 0xAA, TTX_FRAMING = 0xE4 };
constexpr float TTX_BIT_RATE = 6937500.0f;

bool IsHammingRow(uint32_t Row_UL) { return Row_UL == 26 || Row_UL == 28 || Row_UL == 29; }

// The nibble of an MSB-first Hamming 8/4 byte (data bits 6, 4, 2, 0).
uint8_t MsbNibble(uint8_t Byte_UB) { return Hamming84Data(ReverseBits8(Byte_UB)); }

// An MSB-first Hamming 8/4 byte carrying a nibble.
uint8_t MsbHamming(uint32_t Nibble_UL) {
  // Nibble 0 becomes 0xA8, which is 0x15 with its bits reversed.
  uint8_t Byte_UB = static_cast<uint8_t>((Nibble_UL & 1) << 6 | (Nibble_UL & 2) << 3 | (Nibble_UL & 4) | (Nibble_UL & 8) >> 3);
  GenerateHamming84(&Byte_UB, 1);
  return Byte_UB;
}

// Any non-zero field counts as a set bit, so a control value of 2 is sent as 1.
uint32_t Bit(uint32_t Field_UL, uint32_t Shift_UL) { return Field_UL ? 1u << Shift_UL : 0u; }

uint32_t ExtractPacket(IBlankingData *pBlankingData, ZEP_TELETEXT_PACKET *pPacket_X, int Line_i,
                       uint32_t Standard_UL) {
  ZEP_HELPER;
  // Magazine_i is both input and output: the wanted magazine, or -1 for any, must be read before
  // the record is cleared.
  const int32_t Wanted_i = pPacket_X->Magazine_i;
  std::memset(pPacket_X, 0, sizeof(*pPacket_X));
  // Stays -1 on every return before the address is decoded, so the caller can tell that no packet
  // was read.
  pPacket_X->Magazine_i = -1;
  if (Standard_UL != ZEP_VIDEOSTD_S259M_PAL) {
    ZEP_ERROR("ZEP_SlotExtractTeletext : bad input signal");
    return ZEPERR_BADINPUTSIGNAL;
  }
  uint8_t pBits_UB[TTX_BYTES];
  uint32_t Count_UL = TTX_BITS;
  const uint32_t Result_UL = SliceLine(pBlankingData, Line_i, pBits_UB, &Count_UL, TTX_BIT_RATE);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (pBits_UB[0] != TTX_RUN_IN || pBits_UB[1] != TTX_RUN_IN) {
    ZEP_ERROR("ZEP_SlotExtractTeletext : Run-in code not found");
    return ZEPERR_NOTFOUND;
  }
  if (pBits_UB[2] != TTX_FRAMING) {
    ZEP_ERROR("ZEP_SlotExtractTeletext : Start code not found");
    return ZEPERR_NOTFOUND;
  }
  bool Valid_B = CheckHamming84(&pBits_UB[3], 1) != 0;
  // The check comes before && so that the second address byte is corrected even when the first one
  // is beyond repair.
  Valid_B = CheckHamming84(&pBits_UB[4], 1) != 0 && Valid_B;
  const uint8_t Address1_UB = MsbNibble(pBits_UB[3]), Address2_UB = MsbNibble(pBits_UB[4]);
  pPacket_X->Magazine_i = Address1_UB & 7;
  // Nibbles 8 and 10 give magazine 0, which stands for magazine 8, and row 1 + 20 = 21.
  pPacket_X->PacketNumber_UL = static_cast<uint32_t>((Address1_UB >> 3) | (Address2_UB << 1));
  if (Wanted_i != -1 && Wanted_i != pPacket_X->Magazine_i) {
    ZEP_ERROR("ZEP_SlotExtractTeletext : Desired magazine not found");
    // With a damaged address the magazine just read may itself be wrong, so the mismatch counts as
    // incoherent, not as absent. The record keeps the address that was read, with an empty
    // payload.
    return Valid_B ? ZEPERR_NOTFOUND : ZEPERR_INCOHERENTDATA;
  }
  ZEP_TELETEXT_PAYLOAD &Payload_X = pPacket_X->Payload_X;
  const uint32_t Row_UL = pPacket_X->PacketNumber_UL;
  if (Row_UL == 0) {
    uint8_t pNibble_UB[8];
    for (uint32_t i = 0; i < 8; i++) {
      // A bad byte is only noted; decoding goes on, so the record is filled before the error is
      // returned.
      if (!CheckHamming84(&pBits_UB[TTX_DATA + i], 1))
        Valid_B = false;
      pNibble_UB[i] = MsbNibble(pBits_UB[TTX_DATA + i]);
    }
    ZEP_TELETEXT_HEADER &H_X = Payload_X.Header_X;
    H_X.PageUnits_UL = pNibble_UB[0];
    H_X.PageTens_UL = pNibble_UB[1];
    H_X.SubCodeS1_UL = pNibble_UB[2];
    // Only three bits belong to the subcode here, and two in S4; the bits above them are control
    // bits. A nibble of 6 in S4 gives subcode 2 and sets C5.
    H_X.SubCodeS2_UL = pNibble_UB[3] & 7;
    H_X.SubCodeS3_UL = pNibble_UB[4];
    H_X.SubCodeS4_UL = pNibble_UB[5] & 3;
    // C4 to C14: bit 3 of S2, bits 2-3 of S4, then two whole nibbles.
    const uint32_t Controls_UL = (pNibble_UB[3] >> 3) | (pNibble_UB[5] >> 2) << 1 | pNibble_UB[6] << 3 |
                                 pNibble_UB[7] << 7;
    for (uint32_t c = 0; c < 11; c++)
      H_X.pControlBits_UL[c] = (Controls_UL >> c) & 1;
    for (uint32_t i = 0; i < 32; i++)
      H_X.pDisplay_UB[i] = ReverseBits8(pBits_UB[TTX_DATA + 8 + i]);
  } else {
    for (uint32_t i = 0; i < 40; i++)
      Payload_X.pData_UB[i] = ReverseBits8(pBits_UB[TTX_DATA + i]);
  }
  // Reported only now, after the payload is filled, and ahead of the parity tests, which are
  // skipped in that case.
  if (!Valid_B) {
    ZEP_ERROR("ZEP_SlotExtractTeletext : uncorrectable Hamming error");
    return ZEPERR_INCOHERENTDATA;
  }
  bool Good_B = true;
  if (Row_UL == 0) {
    // The loop variable is a copy, so this test leaves the display bytes as received, parity bit
    // included.
    for (uint8_t Byte_UB : Payload_X.Header_X.pDisplay_UB)
      Good_B = CheckParity(&Byte_UB) && Good_B;
  } else if (IsHammingRow(Row_UL)) {
    // These rows hold one Hamming 8/4 byte and 13 triplets, 1 + 39 = 40 bytes. They are checked in
    // the record itself, so corrections reach the caller; the flag is 0 because the bytes were
    // already reversed.
    Good_B = CheckHamming84(&Payload_X.pData_UB[0], 0) != 0;
    for (uint32_t t = 0; t < 13; t++)
      Good_B = CheckHamming2418(&Payload_X.pData_UB[1 + 3 * t], 0) != 0 && Good_B;
  } else {
    for (uint8_t Byte_UB : Payload_X.pData_UB)
      Good_B = CheckParity(&Byte_UB) && Good_B;
  }
  if (!Good_B) {
    ZEP_ERROR("ZEP_SlotExtractTeletext : parity or Hamming error in row %u", Row_UL);
    return ZEPERR_INCOHERENTDATA;
  }
  return ZEPERR_NOERROR;
}

uint32_t EmbedPacket(IBlankingData *pBlankingData, const ZEP_TELETEXT_PACKET &Packet_X, int Line_i,
                     uint32_t Standard_UL, bool TenBits_B) {
  if (Standard_UL != ZEP_VIDEOSTD_S259M_PAL)
    return ZEPERR_BADCONFIG;
  // Magazines 0 and 8 give the same three bits, so either value sends magazine 8.
  const uint32_t Magazine_UL = static_cast<uint32_t>(Packet_X.Magazine_i) & 7, Row_UL = Packet_X.PacketNumber_UL & 31;
  uint8_t pPacket_UB[TTX_BYTES] = {TTX_RUN_IN, TTX_RUN_IN, TTX_FRAMING};
  pPacket_UB[3] = MsbHamming(Magazine_UL | (Row_UL & 1) << 3);
  pPacket_UB[4] = MsbHamming(Row_UL >> 1);
  // Counts the leading bytes built with bit 7 sent first. The payload after them keeps the
  // record's bit order, and the drawing call needs to know where the order changes.
  size_t MsbBytes_UL = TTX_DATA;
  if (Row_UL != 0) {
    std::memcpy(pPacket_UB + TTX_DATA, Packet_X.Payload_X.pData_UB, 40);
    if (IsHammingRow(Row_UL)) {
      // Works on the copied bytes, so the caller's packet is unchanged; whatever it holds in the
      // protection bits is overwritten.
      GenerateHamming84(&pPacket_UB[TTX_DATA], 0);
      for (uint32_t t = 0; t < 13; t++)
        GenerateHamming2418(&pPacket_UB[TTX_DATA + 1 + 3 * t], 0);
    } else {
      for (uint32_t i = 0; i < 40; i++)
        GenerateParity(&pPacket_UB[TTX_DATA + i]);
    }
  } else {
    const ZEP_TELETEXT_HEADER &H_X = Packet_X.Payload_X.Header_X;
    const uint32_t *pC_UL = H_X.pControlBits_UL; // C4 is entry 0
    // Mirrors the extraction: C4 sits on top of S2, C5 and C6 on top of S4, and C7 to C14 fill the
    // last two nibbles. The masks keep a large subcode out of the control bits.
    const uint32_t pNibble_UL[8] = {
        H_X.PageUnits_UL,
        H_X.PageTens_UL,
        H_X.SubCodeS1_UL,
        (H_X.SubCodeS2_UL & 7) | Bit(pC_UL[0], 3),
        H_X.SubCodeS3_UL,
        (H_X.SubCodeS4_UL & 3) | Bit(pC_UL[1], 2) | Bit(pC_UL[2], 3),
        Bit(pC_UL[3], 0) | Bit(pC_UL[4], 1) | Bit(pC_UL[5], 2) | Bit(pC_UL[6], 3),
        Bit(pC_UL[7], 0) | Bit(pC_UL[8], 1) | Bit(pC_UL[9], 2) | Bit(pC_UL[10], 3)};
    for (uint32_t i = 0; i < 8; i++)
      pPacket_UB[TTX_DATA + i] = MsbHamming(pNibble_UL[i] & 0xF);
    for (uint32_t i = 0; i < 32; i++) {
      pPacket_UB[TTX_DATA + 8 + i] = H_X.pDisplay_UB[i];
      GenerateParity(&pPacket_UB[TTX_DATA + 8 + i]);
    }
    // In a header the eight Hamming bytes also have bit 7 first, so the order changes at byte 13
    // instead of 5.
    MsbBytes_UL = TTX_DATA + 8;
  }
  CLineWriter Writer_O(TenBits_B);
  VbiDrawTeletextPacket(Writer_O.Image(), pPacket_UB, MsbBytes_UL);
  return Writer_O.Put(pBlankingData, Line_i);
}

void DefaultOp42Lines(ZEP_OP42_SLOT *pOp42_X) {
  // One missing line replaces both: 30 and 0 become 21 and 334. The defaults are written to the
  // slot, so the caller sees the lines used.
  if (pOp42_X->Line1_UL == 0 || pOp42_X->Line2_UL == 0) {
    pOp42_X->Line1_UL = OP42_LINE1;
    pOp42_X->Line2_UL = OP42_LINE2;
  }
}

} // namespace

uint32_t ZEPI_BlankingDataExtractTeletext(IBlankingData *pBlankingData, ZEP_TELETEXT_SLOT *pTeletextSlot,
                                          uint32_t VideoStandard) {
  ZEP_OPERATION;
  const uint32_t Checked_UL = CheckPointers(pTeletextSlot, "Invalid teletext slot pointer received", pBlankingData);
  if (Checked_UL != ZEPERR_NOERROR)
    return Checked_UL;
  ZEP_TELETEXT_PACKET Packet_X;
  // Brings in the caller's Magazine_i as the wanted magazine.
  std::memcpy(&Packet_X, pTeletextSlot, sizeof(Packet_X));
  const uint32_t Result_UL =
      ExtractPacket(pBlankingData, &Packet_X, static_cast<int>(pTeletextSlot->Line_UL), VideoStandard);
  // Copied back on failure too. Magazine_i then holds the magazine found, or -1, so it has to be
  // set again before the slot is reused with the same wish.
  std::memcpy(pTeletextSlot, &Packet_X, sizeof(Packet_X));
  return Result_UL;
}

uint32_t ZEPI_BlankingDataEmbedTeletext(IBlankingData *pBlankingData, ZEP_TELETEXT_SLOT *pTeletextSlot,
                                        uint32_t VideoStandard, uint32_t Vbi10Bits) {
  ZEP_OPERATION;
  const uint32_t Checked_UL = CheckPointers(pTeletextSlot, "Invalid teletext slot pointer received\n", pBlankingData);
  if (Checked_UL != ZEPERR_NOERROR)
    return Checked_UL;
  ZEP_TELETEXT_PACKET Packet_X;
  std::memcpy(&Packet_X, pTeletextSlot, sizeof(Packet_X));
  return EmbedPacket(pBlankingData, Packet_X, static_cast<int>(pTeletextSlot->Line_UL), VideoStandard, Vbi10Bits != 0);
}

uint32_t ZEPI_BlankingDataExtractOP42Subtitles(IBlankingData *pBlankingData, ZEP_OP42_SLOT *pOp42Slot,
                                               uint32_t VideoStandard) {
  ZEP_OPERATION;
  const uint32_t Checked_UL = CheckPointers(pOp42Slot, "Invalid OP42 slot pointer received", pBlankingData);
  if (Checked_UL != ZEPERR_NOERROR)
    return Checked_UL;
  DefaultOp42Lines(pOp42Slot);
  const uint32_t pLine_UL[2] = {pOp42Slot->Line1_UL, pOp42Slot->Line2_UL};
  uint32_t Result_UL = ZEPERR_NOERROR;
  bool Incoherent_B = false;
  // The second line is read whatever the first one gave, so both records are refreshed.
  for (uint32_t p = 0; p < 2; p++) {
    ZEP_TELETEXT_PACKET &Packet_X = pOp42Slot->pPacket_X[p];
    std::memset(&Packet_X, 0, sizeof(Packet_X));
    Packet_X.Magazine_i = 0; // magazine 8
    Result_UL = ExtractPacket(pBlankingData, &Packet_X, static_cast<int>(pLine_UL[p]), VideoStandard);
    Incoherent_B = Incoherent_B || Result_UL == ZEPERR_INCOHERENTDATA;
  }
  // Damage in either packet wins; otherwise the second packet's result is returned. The first
  // record's Magazine_i is 0 only if that packet was found.
  return Incoherent_B ? static_cast<uint32_t>(ZEPERR_INCOHERENTDATA) : Result_UL;
}

uint32_t ZEPI_BlankingDataEmbedOP42Subtitles(IBlankingData *pBlankingData, ZEP_OP42_SLOT *pOp42Slot,
                                             uint32_t VideoStandard, uint32_t Vbi10Bits) {
  ZEP_OPERATION;
  const uint32_t Checked_UL = CheckPointers(pOp42Slot, "Invalid OP42 slot pointer received\n", pBlankingData);
  if (Checked_UL != ZEPERR_NOERROR)
    return Checked_UL;
  DefaultOp42Lines(pOp42Slot);
  // Each packet goes out with the magazine and row in its record; magazine 8 is required only on
  // extraction. The second is sent even if the first fails.
  const uint32_t First_UL = EmbedPacket(pBlankingData, pOp42Slot->pPacket_X[0], static_cast<int>(pOp42Slot->Line1_UL),
                                        VideoStandard, Vbi10Bits != 0);
  const uint32_t Second_UL = EmbedPacket(pBlankingData, pOp42Slot->pPacket_X[1],
                                         static_cast<int>(pOp42Slot->Line2_UL), VideoStandard, Vbi10Bits != 0);
  // A first packet that did not go out is not hidden by a second that did.
  return Second_UL != ZEPERR_NOERROR ? Second_UL : First_UL;
}
