// Conversions between HDMI/DisplayPort audio frames and application samples.

#include "audio/DvAudioFrames.h"

#include "ZephrinHD.h"

#include <cstring>

namespace DvAudio_NS {

// A board not listed gets ENTRY_NONE, for which ExtractPcm copies nothing and ExtractSampleBursts
// returns false.
ENTRY_KIND ExtractionKind(uint32_t BoardType_UL) {
  switch (BoardType_UL) {
  case ZEP_BOARDTYPE_ZENTO_DP:
    return ENTRY_BYTES_DP;
  case ZEP_BOARDTYPE_ZENTO_HMI:
  case ZEP_BOARDTYPE_HDMI:
    return ENTRY_BYTES_HDMI;
  case ZEP_BOARDTYPE_MIXEDINTERFACE:
  case ZEP_BOARDTYPE_HDMI20:
    return ENTRY_WORD;
  default:
    return ENTRY_NONE;
  }
}

ENTRY_KIND NonPcmExtractionKind(uint32_t BoardType_UL) {
  // The first family's HDMI board carries no compressed audio in samples.
  return BoardType_UL == ZEP_BOARDTYPE_HDMI ? ENTRY_NONE : ExtractionKind(BoardType_UL);
}

// Embed itself only tells ENTRY_BYTES_DP from the rest and would still write frames for
// ENTRY_NONE, so callers have to test for that result first.
ENTRY_KIND EmbeddingKind(uint32_t BoardType_UL) {
  switch (BoardType_UL) {
  case ZEP_BOARDTYPE_ZENTO_DP:
    return ENTRY_BYTES_DP;
  case ZEP_BOARDTYPE_ZENTO_HMI:
    return ENTRY_BYTES_HDMI;
  default:
    return ENTRY_NONE;
  }
}

// 20-bit samples take three bytes, like 24-bit ones.
uint32_t PcmBytes(uint32_t Format_UL) { return (Format_UL == 1 || Format_UL == 2) ? 3 : 2; }

uint32_t SelectedCount(uint8_t Mask_UB) { return static_cast<uint32_t>(__builtin_popcount(Mask_UB)); }

namespace {
// Puts the word together low byte first whatever the host's byte order; the cast keeps the top
// byte from being shifted into the sign bit of an int.
uint32_t Word(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
} // namespace

// Frames_UL is an end index, not a count: frames 2 to 9 are First 2, Frames 10. Each frame adds
// SelectedCount(Mask) times PcmBytes(Format) bytes, for which pOut_UB needs room after Start_UL.
// An empty range returns Start_UL.
uint32_t ExtractPcm(ENTRY_KIND Kind_E, const uint8_t *pFrames_UB, uint32_t First_UL, uint32_t Frames_UL,
                    uint32_t Format_UL, uint8_t Mask_UB, uint8_t *pOut_UB, uint32_t Start_UL) {
  uint32_t Out_UL = Start_UL;
  if (Kind_E == ENTRY_NONE)
    return Out_UL;
  const uint32_t Bytes_UL = PcmBytes(Format_UL);
  for (uint32_t f = First_UL; f < Frames_UL; f++)
    for (uint32_t n = 0; n < CHANNELS; n++) {
      if (!(Mask_UB & (1u << n)))
        continue;
      const uint8_t *pEntry_UB = pFrames_UB + f * FRAME_BYTES + n * 4;
      if (Kind_E == ENTRY_WORD) {
        const uint32_t w = Word(pEntry_UB);
        // For w = 0x0ABCDEF0 the sample is 0xABCDEF: 16 bits give CD AB (the top of the sample),
        // 20 bits EF CD 0B (its low 20 bits), 24 bits EF CD AB.
        switch (Format_UL) {
        case 0:
          pOut_UB[Out_UL++] = static_cast<uint8_t>(w >> 12);
          pOut_UB[Out_UL++] = static_cast<uint8_t>(w >> 20);
          break;
        case 1:
          pOut_UB[Out_UL++] = static_cast<uint8_t>(w >> 4);
          pOut_UB[Out_UL++] = static_cast<uint8_t>(w >> 12);
          pOut_UB[Out_UL++] = static_cast<uint8_t>((w >> 20) & 0x0F);
          break;
        case 2:
          pOut_UB[Out_UL++] = static_cast<uint8_t>(w >> 4);
          pOut_UB[Out_UL++] = static_cast<uint8_t>(w >> 12);
          pOut_UB[Out_UL++] = static_cast<uint8_t>(w >> 20);
          break;
        default:
          break;
        }
      } else if (Bytes_UL == 2) {
        // Byte 0 holds the least significant bits, which a 16-bit output drops.
        pOut_UB[Out_UL++] = pEntry_UB[1];
        pOut_UB[Out_UL++] = pEntry_UB[2];
      } else {
        pOut_UB[Out_UL++] = pEntry_UB[0];
        pOut_UB[Out_UL++] = pEntry_UB[1];
        pOut_UB[Out_UL++] = pEntry_UB[2];
      }
    }
  return Out_UL;
}

// On false *pEnd_UL is left unwritten, so the caller must check the result before using it.
bool ExtractSampleBursts(ENTRY_KIND Kind_E, const uint8_t *pFrames_UB, uint32_t First_UL, uint32_t Frames_UL,
                         uint8_t *pOut_UB, uint32_t Start_UL, uint32_t *pEnd_UL) {
  uint32_t Out_UL = Start_UL;
  if (Kind_E != ENTRY_BYTES_DP && Kind_E != ENTRY_BYTES_HDMI && Kind_E != ENTRY_WORD)
    return false;
  for (uint32_t f = First_UL; f < Frames_UL; f++)
    for (uint32_t n = 0; n < 2; n++) {
      const uint8_t *pEntry_UB = pFrames_UB + f * FRAME_BYTES + n * 4;
      if (Kind_E == ENTRY_WORD) {
        // The same bits 12 to 27 that ExtractPcm takes for 16-bit samples.
        const uint32_t w = Word(pEntry_UB);
        pOut_UB[Out_UL++] = static_cast<uint8_t>(w >> 12);
        pOut_UB[Out_UL++] = static_cast<uint8_t>(w >> 20);
      } else {
        pOut_UB[Out_UL++] = pEntry_UB[1];
        pOut_UB[Out_UL++] = pEntry_UB[2];
      }
    }
  *pEnd_UL = Out_UL;
  return true;
}

// Takes no entry kind: every entry is read in the byte layout, and all eight channels are copied.
uint32_t ExtractHbr(const uint8_t *pFrames_UB, uint32_t First_UL, uint32_t Frames_UL, uint8_t *pOut_UB,
                    uint32_t Start_UL) {
  uint32_t Out_UL = Start_UL;
  for (uint32_t f = First_UL; f < Frames_UL; f++)
    for (uint32_t n = 0; n < CHANNELS; n++) {
      pOut_UB[Out_UL++] = pFrames_UB[f * FRAME_BYTES + n * 4 + 1];
      pOut_UB[Out_UL++] = pFrames_UB[f * FRAME_BYTES + n * 4 + 2];
    }
  return Out_UL;
}

void Embed(ENTRY_KIND Kind_E, const bool *pSelected_B, uint32_t Bytes_UL, const uint8_t *pIn_UB, uint32_t First_UL,
           uint32_t Total_UL, const uint8_t *pStatus_UB, uint32_t *pIndex_UL, uint8_t *pFrames_UB) {
  // These returns leave both the frames and *pIndex_UL untouched. More than three bytes a sample
  // would start the copy below before the entry.
  if (First_UL >= Total_UL || Bytes_UL == 0 || Bytes_UL > 3)
    return;
  // The rank is a channel's place among the selected ones: with channels 0, 1 and 4 selected,
  // channel 4 has rank 2 and Selected_UL is 3.
  uint32_t Rank_UL[CHANNELS] = {};
  uint32_t Selected_UL = 0;
  for (uint32_t n = 0; n < CHANNELS; n++)
    if (pSelected_B[n])
      Rank_UL[n] = Selected_UL++;
  // Clears the low bytes that shorter samples do not fill, which the parity count below reads, and
  // the samples of unselected channels. Frames before First_UL keep their content.
  std::memset(pFrames_UB + First_UL * FRAME_BYTES, 0, (Total_UL - First_UL) * FRAME_BYTES);
  uint32_t Index_UL = *pIndex_UL % BLOCK_FRAMES;
  for (uint32_t f = First_UL; f < Total_UL; f++) {
    for (uint32_t n = 0; n < CHANNELS; n++) {
      uint8_t *pEntry_UB = pFrames_UB + f * FRAME_BYTES + n * 4;
      uint8_t Flags_UB = 0;
      // DisplayPort entries have bit 7 set even when unselected. Bits 4 and 5 hold 2 for an odd
      // channel, 0 for an even one at the start of a block and 1 for an even one elsewhere.
      if (Kind_E == ENTRY_BYTES_DP) {
        Flags_UB = 0x80;
        if (pSelected_B[n])
          Flags_UB |= static_cast<uint8_t>(((n & 1) ? 2 : Index_UL != 0 ? 1 : 0) << 4);
      } else if (pSelected_B[n]) {
        // In the other layout unselected entries stay zero, and bit 4 marks the first frame of a
        // block on every selected channel.
        Flags_UB = static_cast<uint8_t>(0x80 | (Index_UL == 0 ? 0x10 : 0));
      }
      if (pSelected_B[n]) {
        // Status bits go out lowest first, one a frame, the same for all selected channels: index
        // 10 takes bit 2 of byte 1. From frame 64 on the bit is 0.
        const uint32_t Status_UL = Index_UL < STATUS_FRAMES ? (pStatus_UB[Index_UL / 8] >> (Index_UL % 8)) & 1 : 0;
        Flags_UB = static_cast<uint8_t>(Flags_UB | Status_UL << 2);
        // The input is indexed from frame 0 of the slot, not from First_UL. With three channels of
        // 2 bytes, frame 2 and rank 2 start at byte (2 * 3 + 2) * 2 = 16.
        const uint8_t *pSample_UB = pIn_UB + (static_cast<size_t>(f) * Selected_UL + Rank_UL[n]) * Bytes_UL;
        // Aligns the sample to the top of the 24 bits: two bytes land in entry bytes 1 and 2.
        std::memcpy(pEntry_UB + 3 - Bytes_UL, pSample_UB, Bytes_UL);
        // Bit 3 makes the number of ones even over the 24 sample bits and flag bits 0 to 3, so it
        // must follow the sample copy and the status bit. Bits 4 to 7 are not counted.
        const uint32_t Ones_UL = static_cast<uint32_t>(__builtin_popcount(pEntry_UB[0] | pEntry_UB[1] << 8 |
                                                                          pEntry_UB[2] << 16) +
                                                       __builtin_popcount(Flags_UB & 0x07));
        Flags_UB = static_cast<uint8_t>(Flags_UB | (Ones_UL & 1) << 3);
      }
      pEntry_UB[3] = Flags_UB;
    }
    // Advances once a frame, not once a channel, and wraps from 191 to 0; the value stored at the
    // end lets the next call go on within the same block.
    Index_UL = (Index_UL + 1) % BLOCK_FRAMES;
  }
  *pIndex_UL = Index_UL;
}

} // namespace DvAudio_NS
