/*
 * Moves a timecode's 64 data bits into and out of two carriers. The Atc functions spread the bits
 * over 16 words, a nibble at a time, while the Dvitc functions build a 90-bit array, draw it as
 * luma levels and recover it by thresholding. Drawing and reading agree on a bit period of 7.5
 * luma samples, handled as 15 samples for a pair of bits, so the level tables, offsets and
 * sampling steps must change together. To send, call DvitcBuildWord and then DvitcDrawLine; to
 * receive, call DvitcParseWord only after DvitcReadLine returns FOUND. The functions share no
 * mutable state.
 */
#include "core/Sdi/TimeCodeHelper.h"

#include "Repository/Video/SdiAncParity.h"

#include <cstring>

namespace {

constexpr uint8_t LEVEL_BLACK = 16;
constexpr uint8_t LEVEL_ONE = 192;
constexpr uint8_t LEVEL_CHROMA = 128;
constexpr uint32_t FIRST_BIT_SAMPLE = 25;
constexpr uint32_t SAMPLES_PER_PAIR = 15;
// Midway between 16 and 192; the three-sample ramp has its centre sample exactly here, and the
// reader's strict comparison counts that sample as 0.
constexpr uint32_t THRESHOLD_8BIT = 104;

uint8_t Level(uint8_t Bit_UB) { return Bit_UB ? LEVEL_ONE : LEVEL_BLACK; }

} // namespace

void AtcBuildWords(const TC_FIELDS &Fields_X, uint8_t Dbb1_UB, uint8_t Dbb2_UB, uint16_t pWords_UW[ATC_NB_WORDS]) {
  const uint64_t Bits_ULL = TcPackDataBits(Fields_X);
  const uint16_t Dbb_UW = static_cast<uint16_t>(Dbb1_UB | (Dbb2_UB << 8));
  for (uint32_t Word_UL = 0; Word_UL < ATC_NB_WORDS; Word_UL++) {
    // Nibble 0x5 with its distributed bit set gives 0x58. The low three bits stay 0, and the table
    // lookup supplies the finished 10-bit word.
    const uint32_t Value_UL = static_cast<uint32_t>((Bits_ULL >> (4 * Word_UL)) & 0xF) << 4 |
                              ((Dbb_UW >> Word_UL) & 1u) << 3;
    pWords_UW[Word_UL] = GL_pParityAndNotParityBits[Value_UL];
  }
}

void AtcParseWords(const uint16_t pWords_UW[ATC_NB_WORDS], TC_FIELDS *pFields_X, uint8_t *pDbb1_UB,
                   uint8_t *pDbb2_UB) {
  uint64_t Bits_ULL = 0;
  uint16_t Dbb_UW = 0;
  for (uint32_t Word_UL = 0; Word_UL < ATC_NB_WORDS; Word_UL++) {
    Bits_ULL |= static_cast<uint64_t>((pWords_UW[Word_UL] >> 4) & 0xF) << (4 * Word_UL);
    Dbb_UW = static_cast<uint16_t>(Dbb_UW | ((pWords_UW[Word_UL] >> 3) & 1u) << Word_UL);
  }
  *pFields_X = TcUnpackDataBits(Bits_ULL);
  *pDbb1_UB = static_cast<uint8_t>(Dbb_UW & 0xFF);
  *pDbb2_UB = static_cast<uint8_t>(Dbb_UW >> 8);
}

uint8_t AtcDbb1(const uint16_t pWords_UW[ATC_NB_WORDS]) {
  uint8_t Dbb1_UB = 0;
  for (uint32_t Word_UL = 0; Word_UL < 8; Word_UL++)
    Dbb1_UB = static_cast<uint8_t>(Dbb1_UB | ((pWords_UW[Word_UL] >> 3) & 1u) << Word_UL);
  return Dbb1_UB;
}

// The register rotates left and XORs the incoming bit into bit 0, so each register bit is the
// parity of every eighth input bit. Running it over all 90 bits of a built word gives 0, because
// each CRC bit cancels the register's top bit.
uint8_t DvitcCrc(const uint8_t *pBits_UB, uint32_t Count_UL) {
  uint8_t Crc_UB = 0;
  for (uint32_t Bit_UL = 0; Bit_UL < Count_UL; Bit_UL++)
    Crc_UB = static_cast<uint8_t>((Crc_UB << 1) | ((Crc_UB >> 7) ^ (pBits_UB[Bit_UL] & 1)));
  return Crc_UB;
}

void DvitcBuildWord(const TC_FIELDS &Fields_X, uint8_t pBits_UB[DVITC_NB_BITS]) {
  const uint64_t Bits_ULL = TcPackDataBits(Fields_X);
  for (uint32_t Group_UL = 0; Group_UL < 9; Group_UL++) {
    pBits_UB[10 * Group_UL] = 1;
    pBits_UB[10 * Group_UL + 1] = 0;
    // The ninth group has only its sync pair, at 80 and 81. Those two bits are part of the 82
    // covered by the CRC, so they must be written before it is computed.
    if (Group_UL == 8)
      break;
    for (uint32_t Bit_UL = 0; Bit_UL < 8; Bit_UL++)
      pBits_UB[10 * Group_UL + 2 + Bit_UL] = static_cast<uint8_t>((Bits_ULL >> (8 * Group_UL + Bit_UL)) & 1);
  }
  const uint8_t Crc_UB = DvitcCrc(pBits_UB, DVITC_NB_CRC_BITS);
  // The CRC goes out highest bit first, unlike the data bits, which go lowest first.
  for (uint32_t Bit_UL = 0; Bit_UL < 8; Bit_UL++)
    pBits_UB[DVITC_NB_CRC_BITS + Bit_UL] = static_cast<uint8_t>((Crc_UB >> (7 - Bit_UL)) & 1);
}

bool DvitcSyncValid(const uint8_t pBits_UB[DVITC_NB_BITS]) {
  for (uint32_t Group_UL = 0; Group_UL < 9; Group_UL++)
    if (pBits_UB[10 * Group_UL] != 1 || pBits_UB[10 * Group_UL + 1] != 0)
      return false;
  return true;
}

TC_FIELDS DvitcParseWord(const uint8_t pBits_UB[DVITC_NB_BITS]) {
  uint64_t Bits_ULL = 0;
  for (uint32_t Group_UL = 0; Group_UL < 8; Group_UL++)
    for (uint32_t Bit_UL = 0; Bit_UL < 8; Bit_UL++)
      Bits_ULL |= static_cast<uint64_t>(pBits_UB[10 * Group_UL + 2 + Bit_UL] & 1) << (8 * Group_UL + Bit_UL);
  return TcUnpackDataBits(Bits_ULL);
}

// Inputs must be exactly 0 or 1, since they are compared with each other. A falling edge reads the
// rising table backwards: 166, 104, 42.
void OddToEvenBitTransition(uint8_t From_UB, uint8_t To_UB, uint8_t pLevels_UB[3]) {
  static constexpr uint8_t RISE[3] = {42, 104, 166};
  for (uint32_t Sample_UL = 0; Sample_UL < 3; Sample_UL++) {
    if (From_UB == To_UB)
      pLevels_UB[Sample_UL] = Level(To_UB);
    else
      pLevels_UB[Sample_UL] = To_UB ? RISE[Sample_UL] : RISE[2 - Sample_UL];
  }
}

void EvenToOddBitTransition(uint8_t From_UB, uint8_t To_UB, uint8_t pLevels_UB[2]) {
  // Two samples straddle the threshold here, which puts the edge at offset 8.5 of the pair, 7.5
  // samples after the edge centred on offset 1.
  static constexpr uint8_t RISE[2] = {60, 148};
  for (uint32_t Sample_UL = 0; Sample_UL < 2; Sample_UL++) {
    if (From_UB == To_UB)
      pLevels_UB[Sample_UL] = Level(To_UB);
    else
      pLevels_UB[Sample_UL] = To_UB ? RISE[Sample_UL] : RISE[1 - Sample_UL];
  }
}

void FillLumData(uint8_t PreviousBit_UB, uint8_t EvenBit_UB, uint8_t OddBit_UB, uint8_t pLevels_UB[15]) {
  OddToEvenBitTransition(PreviousBit_UB, EvenBit_UB, pLevels_UB);
  std::memset(pLevels_UB + 3, Level(EvenBit_UB), 5);
  EvenToOddBitTransition(EvenBit_UB, OddBit_UB, pLevels_UB + 8);
  std::memset(pLevels_UB + 10, Level(OddBit_UB), 5);
}

void DvitcDrawLine(const uint8_t pBits_UB[DVITC_NB_BITS], uint8_t *pLine_UB, bool TenBits_B) {
  uint8_t pLuma_UB[DVITC_LUMA_SAMPLES];
  std::memset(pLuma_UB, LEVEL_BLACK, sizeof(pLuma_UB));
  uint8_t Previous_UB = 0;
  // The 46 pairs, tail included, end at sample 25 + 46 * 15 = 715, inside the 720 of the buffer.
  for (uint32_t Pair_UL = 0; Pair_UL <= DVITC_NB_BITS / 2; Pair_UL++) {
    // One more pair of 0 bits after bit 89 brings the line back to black.
    const bool Tail_B = Pair_UL == DVITC_NB_BITS / 2;
    const uint8_t Even_UB = Tail_B ? 0 : pBits_UB[2 * Pair_UL];
    const uint8_t Odd_UB = Tail_B ? 0 : pBits_UB[2 * Pair_UL + 1];
    FillLumData(Previous_UB, Even_UB, Odd_UB, pLuma_UB + FIRST_BIT_SAMPLE + SAMPLES_PER_PAIR * Pair_UL);
    Previous_UB = Odd_UB;
  }
  for (uint32_t Sample_UL = 0; Sample_UL < DVITC_LUMA_SAMPLES; Sample_UL++) {
    if (TenBits_B) {
      const uint16_t Chroma_UW = LEVEL_CHROMA * 4;
      const uint16_t Luma_UW = static_cast<uint16_t>(pLuma_UB[Sample_UL] * 4);
      // memcpy keeps the 16-bit stores valid when pLine_UB is not aligned.
      std::memcpy(pLine_UB + 4 * Sample_UL, &Chroma_UW, 2);
      std::memcpy(pLine_UB + 4 * Sample_UL + 2, &Luma_UW, 2);
    } else {
      pLine_UB[2 * Sample_UL] = LEVEL_CHROMA;
      pLine_UB[2 * Sample_UL + 1] = pLuma_UB[Sample_UL];
    }
  }
}

DVITC_READ DvitcReadLine(const uint8_t *pLine_UB, uint32_t Size_UL, bool TenBits_B,
                         uint8_t pBits_UB[DVITC_NB_BITS]) {
  const uint32_t NbLuma_UL = Size_UL / (TenBits_B ? 4 : 2);
  const uint32_t Threshold_UL = TenBits_B ? 4 * THRESHOLD_8BIT : THRESHOLD_8BIT;
  if (NbLuma_UL <= DVITC_NB_BITS / 2 * SAMPLES_PER_PAIR)
    return DVITC_READ::TOO_SHORT;
  auto Luma = [&](uint32_t Sample_UL) -> uint32_t {
    if (!TenBits_B)
      return pLine_UB[2 * Sample_UL + 1];
    uint16_t Value_UW;
    std::memcpy(&Value_UW, pLine_UB + 4 * Sample_UL + 2, 2);
    return Value_UW & 0x3FF;
  };
  uint32_t Edge_UL = 0;
  // Two neighbouring samples must exceed the threshold, so one isolated peak is not taken for the
  // start of the word.
  while (Edge_UL + 1 < NbLuma_UL && !(Luma(Edge_UL) > Threshold_UL && Luma(Edge_UL + 1) > Threshold_UL))
    Edge_UL++;
  // On a drawn line the edge is found at sample 27, so sampling starts at 30, the middle of bit
  // 0's flat part.
  const uint32_t Start_UL = Edge_UL + 3;
  if (Edge_UL + 1 >= NbLuma_UL || Start_UL + DVITC_NB_BITS / 2 * SAMPLES_PER_PAIR > NbLuma_UL)
    return DVITC_READ::NO_WORD;
  uint32_t Sample_UL = Start_UL;
  for (uint32_t Bit_UL = 0; Bit_UL < DVITC_NB_BITS; Bit_UL++) {
    pBits_UB[Bit_UL] = Luma(Sample_UL) > Threshold_UL ? 1 : 0;
    // Steps of 8 and 7 average the 7.5-sample bit period: 30, 38, 45, 53 and so on, each inside a
    // flat part.
    Sample_UL += (Bit_UL % 2 == 0) ? 8 : 7;
  }
  return DvitcSyncValid(pBits_UB) ? DVITC_READ::FOUND : DVITC_READ::NO_WORD;
}

_LTC_TIMECODE_SOURCE ZEP2DRV_TimecodeSource(uint32_t Source_UL) { return static_cast<_LTC_TIMECODE_SOURCE>(Source_UL); }

ZEP_TIMECODE DRV2ZEP_Timecode(const _LTC_TIMECODE &TimeCode_X) {
  // This compares sizes only; two members swapped in one of the structures would still pass and be
  // copied to the wrong place.
  static_assert(sizeof(ZEP_TIMECODE) == sizeof(_LTC_TIMECODE), "timecode layout");
  ZEP_TIMECODE Out_X;
  std::memcpy(&Out_X, &TimeCode_X, sizeof(Out_X));
  return Out_X;
}
