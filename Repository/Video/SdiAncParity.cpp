/*
 * Computes parity for data bytes and ancillary words, and decides which lines belong to a
 * low-latency sub-frame. The 10-bit words are worked out at compile time and then only looked up,
 * by the generator and the checker alike, so the two cannot disagree. The line test asks the
 * window function for its bounds and compares the line against them.
 */
#include "Repository/Video/SdiAncParity.h"

#include <array>

namespace {

// An odd count of ones sets bit 8, an even count bit 9: 0x01 becomes 0x101 and 0x03 becomes 0x203.
constexpr uint16_t ParityWord(uint32_t Byte_UL) {
  uint32_t Ones_UL = 0;
  for (uint32_t Bit_UL = 0; Bit_UL < 8; Bit_UL++)
    Ones_UL += (Byte_UL >> Bit_UL) & 1;
  return static_cast<uint16_t>(Byte_UL | ((Ones_UL & 1) ? 0x100 : 0x200));
}

constexpr std::array<uint16_t, 256> MakeParityTable() {
  std::array<uint16_t, 256> Table{};
  for (uint32_t Byte_UL = 0; Byte_UL < 256; Byte_UL++)
    Table[Byte_UL] = ParityWord(Byte_UL);
  return Table;
}

constexpr std::array<uint16_t, 256> kParityTable = MakeParityTable();

// Bit 7 is left out of the count, so a byte that already carries parity gives the same answer:
// 0x03 and 0x83 both yield 0x80.
constexpr uint8_t OddParityBit7(uint8_t Byte_UB) {
  uint32_t Ones_UL = 0;
  for (uint32_t Bit_UL = 0; Bit_UL < 7; Bit_UL++)
    Ones_UL += (Byte_UB >> Bit_UL) & 1;
  return (Ones_UL & 1) ? 0 : 0x80;
}

// Indexed by mode minus 1; each bounds array in AncWindows holds one entry more than the count
// here.
constexpr uint32_t kNbSubframes[] = {2, 4, 8};

struct AncWindows {
  uint32_t ActiveLines_UL;
  int Progressive_i; // -1: either scan
  uint32_t Half_UL[3];
  uint32_t Quarter_UL[5];
  uint32_t Eighth_UL[9];
};

// Each bounds list arrives in parentheses so that its commas stay inside one macro argument; the
// unpack macro then turns it into a braced initialiser.
constexpr AncWindows kWindows[] = {
#define SDI_ANC_WINDOW_UNPACK(...) {__VA_ARGS__}
#define SDI_ANC_WINDOW_ROW(Active, Progressive, Half, Quarter, Eighth) \
  {Active, Progressive, SDI_ANC_WINDOW_UNPACK Half, SDI_ANC_WINDOW_UNPACK Quarter, SDI_ANC_WINDOW_UNPACK Eighth},
#include "Repository/Video/SdiAncWindows.def"
#undef SDI_ANC_WINDOW_ROW
#undef SDI_ANC_WINDOW_UNPACK
};

} // namespace

const uint16_t GL_pParityAndNotParityBits[256] = {
#define P4(b) kParityTable[b], kParityTable[b + 1], kParityTable[b + 2], kParityTable[b + 3]
#define P16(b) P4(b), P4(b + 4), P4(b + 8), P4(b + 12)
#define P64(b) P16(b), P16(b + 16), P16(b + 32), P16(b + 48)
    P64(0), P64(64), P64(128), P64(192)
#undef P64
#undef P16
#undef P4
};

void GenerateParity(uint8_t *pByte_UB) {
  if (pByte_UB)
    *pByte_UB = static_cast<uint8_t>((*pByte_UB & 0x7F) | OddParityBit7(*pByte_UB));
}

bool CheckParity(uint8_t *pByte_UB) {
  return pByte_UB && (*pByte_UB & 0x80) == OddParityBit7(*pByte_UB);
}

void GenerateParity(uint16_t *pWord_UW) {
  if (pWord_UW)
    *pWord_UW = GL_pParityAndNotParityBits[*pWord_UW & 0xFF];
}

bool CheckParity(uint16_t *pWord_UW) {
  return pWord_UW && (*pWord_UW & 0x3FF) == GL_pParityAndNotParityBits[*pWord_UW & 0xFF];
}

void ComputeHighAndLowBornForAnc(uint32_t ActiveLines_UL, uint32_t TotalLines_UL, int Progressive_B,
                                 uint32_t Mode_UL, uint32_t Subframe_UL, int Ntsc480Off_B,
                                 uint32_t *pLow_UL, uint32_t *pHigh_UL) {
  if (!pLow_UL || !pHigh_UL)
    return;
  if (Mode_UL == 0 || Mode_UL == 4) {
    *pLow_UL = 0;
    *pHigh_UL = TotalLines_UL;
    return;
  }
  // The mode test must come first, as it keeps the index into kNbSubframes within 0 to 2.
  if (Mode_UL > 3 || Subframe_UL >= kNbSubframes[Mode_UL - 1])
    return;
  for (const AncWindows &Row_X : kWindows) {
    if (Row_X.ActiveLines_UL != ActiveLines_UL ||
        (Row_X.Progressive_i >= 0 && Row_X.Progressive_i != (Progressive_B ? 1 : 0)))
      continue;
    // Half frame still takes its bounds from the table here; quarter and eighth frame get an empty
    // window.
    if (ActiveLines_UL == 480 && Ntsc480Off_B && Mode_UL != 1) {
      *pLow_UL = 0;
      *pHigh_UL = 0;
      return;
    }
    const uint32_t *pBounds_UL = Mode_UL == 1 ? Row_X.Half_UL : Mode_UL == 2 ? Row_X.Quarter_UL : Row_X.Eighth_UL;
    *pLow_UL = pBounds_UL[Subframe_UL];
    *pHigh_UL = pBounds_UL[Subframe_UL + 1];
    return;
  }
}

int IsLineValidLowLatency(int Line_i, uint32_t ActiveLines_UL, uint32_t TotalLines_UL, int Progressive_B,
                          uint32_t Mode_UL, uint32_t Subframe_UL, int Ntsc480Off_B) {
  // Zero start values make the window empty when the call below writes nothing.
  uint32_t Low_UL = 0;
  uint32_t High_UL = 0;
  ComputeHighAndLowBornForAnc(ActiveLines_UL, TotalLines_UL, Progressive_B, Mode_UL, Subframe_UL,
                              Ntsc480Off_B, &Low_UL, &High_UL);
  // Comparing in 64-bit signed keeps a negative line negative; as unsigned it would become a huge
  // line number.
  return Line_i > static_cast<int64_t>(Low_UL) && Line_i <= static_cast<int64_t>(High_UL);
}
