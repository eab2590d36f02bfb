#pragma once
// The codecs of the VBI-data library on a blanking data: the calls the slot
// calls forward to (exported under their plain names for tools that hold a
// blanking data of their own), and what the codecs share: line images in and
// out of the store, the digitiser, and the two packet sequence counters.
// These calls write no API trace and never empty the error text.

#include "vbidata/ZephrinHD_VbiData.h"
#include "vbidata/VbiWaveforms.h"
#include "core/Api/ZephrinHD_Internal.h"

#include <cstdint>

extern "C" {
ZEP_EXPORT uint32_t ZEPI_BlankingDataExtractWSS(IBlankingData *pBlankingData, ZEP_WSS_SLOT *pWssSlot,
                                                uint32_t VideoStandard);
ZEP_EXPORT uint32_t ZEPI_BlankingDataEmbedWSS(IBlankingData *pBlankingData, ZEP_WSS_SLOT *pWssSlot,
                                              uint32_t VideoStandard, uint32_t Vbi10Bits);
ZEP_EXPORT uint32_t ZEPI_BlankingDataExtractClosedCaptions(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCcSlot,
                                                           uint32_t VideoStandard);
ZEP_EXPORT uint32_t ZEPI_BlankingDataEmbedClosedCaptions(IBlankingData *pBlankingData, ZEP_CC_SLOT *pCcSlot,
                                                         uint32_t VideoStandard, uint32_t ClockDivisor,
                                                         uint32_t Vbi10Bits);
ZEP_EXPORT uint32_t ZEPI_BlankingDataExtractTeletext(IBlankingData *pBlankingData, ZEP_TELETEXT_SLOT *pTeletextSlot,
                                                     uint32_t VideoStandard);
ZEP_EXPORT uint32_t ZEPI_BlankingDataEmbedTeletext(IBlankingData *pBlankingData, ZEP_TELETEXT_SLOT *pTeletextSlot,
                                                   uint32_t VideoStandard, uint32_t Vbi10Bits);
ZEP_EXPORT uint32_t ZEPI_BlankingDataExtractOP42Subtitles(IBlankingData *pBlankingData, ZEP_OP42_SLOT *pOp42Slot,
                                                          uint32_t VideoStandard);
ZEP_EXPORT uint32_t ZEPI_BlankingDataEmbedOP42Subtitles(IBlankingData *pBlankingData, ZEP_OP42_SLOT *pOp42Slot,
                                                        uint32_t VideoStandard, uint32_t Vbi10Bits);
ZEP_EXPORT uint32_t ZEPI_BlankingDataExtractAFD(IBlankingData *pBlankingData, ZEP_AFD_SLOT *pAfdSlot,
                                                uint32_t VideoStandard, uint32_t Vbi10Bits);
ZEP_EXPORT uint32_t ZEPI_BlankingDataEmbedAFD(IBlankingData *pBlankingData, ZEP_AFD_SLOT *pAfdSlot,
                                              uint32_t VideoStandard, uint32_t Vbi10Bits);
ZEP_EXPORT uint32_t ZEPI_BlankingDataExtractOP47(IBlankingData *pBlankingData, ZEP_OP47_SLOT *pOp47Slot,
                                                 uint32_t VideoStandard);
ZEP_EXPORT uint32_t ZEPI_BlankingDataEmbedOP47(IBlankingData *pBlankingData, ZEP_OP47_SLOT *pOp47Slot,
                                               uint32_t VideoStandard);
}

namespace VbiData_NS {

// The data-count limit of the CDP and OP-47 packets the library reads and
// writes.
enum : uint32_t { CC_MAX_EMBED_BYTES = 90, CC_MAX_TRIPLETS = 30, OP47_MAX_ENTRIES = 5 };

// 0 for a call whose record and blanking data are given; else 7 with the
// record's message, or with "Invalid blanking data pointer received".
uint32_t CheckPointers(const void *pRecord, const char *pRecordMessage, const IBlankingData *pBlankingData);

// A line of the store's pool 0 that is to go on Line: 3 when the store has
// none left, 31 when its lines are too short for an image of this depth
// (the store's lines follow its own 8 or 10-bit setting: a caller whose
// flag says otherwise must not make us write past one), else its code.
uint32_t TakeLine(IBlankingData *pBlankingData, int Line_i, bool TenBits_B, uint8_t **ppLine_UB);

// Slices a VBI line of the store (sample type C) with the digitiser into a
// buffer it zeroes: BitCount in, the bits wanted; out, the bits delivered.
// A 2880-byte line is 10-bit and sliced from its 8-bit form; any other size
// is an 8-bit image of that many samples. The store's or the digitiser's
// code unchanged.
uint32_t SliceLine(IBlankingData *pBlankingData, int Line_i, uint8_t *pBits_UB, uint32_t *pBitCount_UL,
                   float BitRate_f);

// An 8-bit black work image that goes into the store as a line of the
// blanking data's pool 0 (8-bit, or 10-bit when asked). Put inserts it on a
// line, taking a new store line each time.
class CLineWriter {
public:
  explicit CLineWriter(bool TenBits_B) : mTenBits_B(TenBits_B) { VbiFillBlack8(mpImage_UB); }
  uint8_t *Image() { return mpImage_UB; }
  void Clear() { VbiFillBlack8(mpImage_UB); }
  // As TakeLine, then the store's code for the insertion.
  uint32_t Put(IBlankingData *pBlankingData, int Line_i);

private:
  bool mTenBits_B;
  uint8_t mpImage_UB[VBI_LINE_BYTES_8];
};

// The next value of a process-wide 16-bit packet counter (then advanced).
uint16_t NextCdpCounter();
uint16_t NextOp47Counter();

// Bit n of a sliced buffer: bit 7 - (n mod 8) of byte n / 8.
inline int BitAt(const uint8_t *pBits_UB, uint32_t N_UL) { return (pBits_UB[N_UL / 8] >> (7 - N_UL % 8)) & 1; }

// The low byte of an ancillary word, and a data byte as a word with its parity bits.
inline uint8_t Low(uint16_t Word_UW) { return static_cast<uint8_t>(Word_UW & 0xFF); }
uint16_t AncWord(uint8_t Byte_UB);

// The first packet of a line that Match accepts: 0 and the packet, 5 for a
// line without packets or without a match, 2 for a packet the store lists
// but cannot give, or the store's code.
template <typename MATCH>
uint32_t FindPacket(IBlankingData *pBlankingData, int Line_i, ZEP_SAMPLETYPE Sample_E, MATCH Match,
                    ZEP_ANCPACKET **ppPacket_X) {
  *ppPacket_X = nullptr;
  int Count_i = 0;
  uint32_t Result_UL = pBlankingData->AncGetNbPackets(Line_i, Sample_E, &Count_i);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (Count_i <= 0)
    return ZEPERR_NOTFOUND;
  for (int Index_i = 0; Index_i < Count_i; Index_i++) {
    ZEP_ANCPACKET *pPacket_X = nullptr;
    if (pBlankingData->AncGetPacket(Line_i, Sample_E, Index_i, &pPacket_X) != ZEPERR_NOERROR || !pPacket_X) {
      Result_UL = ZEPERR_OPERATIONFAILED;
      continue;
    }
    if (pPacket_X->pUserData_UW && Match(*pPacket_X)) {
      *ppPacket_X = pPacket_X;
      return ZEPERR_NOERROR;
    }
    Result_UL = ZEPERR_NOTFOUND;
  }
  return Result_UL;
}

// A packet of DataCount words from pool 0, zeroed, in vertical ancillary space.
uint32_t NewPacket(IBlankingData *pBlankingData, uint8_t Did_UB, uint8_t Sdid_UB, uint8_t DataCount_UB,
                   ZEP_ANCPACKET **ppPacket_X);

// The check byte of an AFD VBI line: the AES3 channel-status CRC-8
// (x^8+x^4+x^3+x^2+1, initial 0xFF, reflected) of value x 4, 0, 0.
uint8_t AfdCheckByte(uint32_t Value_UL);

// The two's complement of the sum of the low bytes of the words.
uint8_t PacketChecksum(const uint16_t *pWords_UW, uint32_t Count_UL);

} // namespace VbiData_NS
