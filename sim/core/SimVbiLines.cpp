#include "sim/core/SimVbiLines.h"

#include <cstring>

using namespace SimState_NS;

namespace SimVbiLines_NS {

namespace {

constexpr uint32_t HEADER_BYTES = 8;
constexpr uint16_t LINE_HEADER = 0x8000, VBI_LINE = 0x2000, PAD = 0xFFFF;

uint16_t Word(const uint8_t *pData_UB, uint32_t Offset_UL) {
  return static_cast<uint16_t>(pData_UB[Offset_UL] | pData_UB[Offset_UL + 1] << 8);
}

} // namespace

bool HasTable(const char *pDriverName_c) {
  static const char *const pFamilies_c[] = {"kavra-quarla",       "kavra-quarlc",     "kavra-quarlma",
                                            "kavra-quarlf",       "kavra-quarlf-hmi", "kavra-quarlf-asisdi",
                                            "kavra-quarlg",       "zento-brennb"};
  for (const char *pFamily_c : pFamilies_c)
    if (std::strcmp(pFamily_c, pDriverName_c) == 0)
      return true;
  return false;
}

void Program(SimStreamDevice &Device_X, uint32_t Rx_UL, uint32_t Index_UL, uint32_t Entry_UL) {
  if (Rx_UL < SIM_CHANNELS && Index_UL < TABLE_ENTRIES)
    Device_X.pVbiLine_UW[Rx_UL][Index_UL] = static_cast<uint16_t>(Entry_UL & 0x1FFF);
}

bool Captured(const SimStreamDevice &Device_X, uint32_t Rx_UL, uint32_t Line_UL) {
  if (Rx_UL >= SIM_CHANNELS || Line_UL == NO_LINE)
    return false;
  for (uint32_t i = 0; i < TABLE_ENTRIES; ++i) {
    const uint16_t Entry_UW = Device_X.pVbiLine_UW[Rx_UL][i];
    if ((Entry_UW & NO_LINE) == Line_UL && (Entry_UW & 0x1800) != 0)
      return true;
  }
  return false;
}

uint32_t KeepTableLines(const SimStreamDevice &Device_X, uint32_t Rx_UL, uint8_t *pData_UB, uint32_t Size_UL) {
  uint32_t Declared_UL = 0;
  if (Size_UL < HEADER_BYTES + 4)
    return Size_UL;
  uint32_t Reserved_UL = 0;
  std::memcpy(&Declared_UL, pData_UB, 4);
  std::memcpy(&Reserved_UL, pData_UB + 4, 4);
  // A playlist names its own size and a reserved 0; its end marker is
  // optional (a board's capture ends at its size).
  if (Declared_UL != Size_UL || Reserved_UL != 0)
    return Size_UL;
  // Records are read in place and written back from Out_UL on: a record the
  // table drops leaves a gap the following ones close. A dropped record of
  // 4 + n bytes keeps the 4-byte alignment of what follows when n is a
  // multiple of 4 (every VBI line size); otherwise a padding word fills in.
  uint32_t In_UL = HEADER_BYTES, Out_UL = HEADER_BYTES;
  auto Move = [&](uint32_t Bytes_UL) {
    if (Out_UL != In_UL)
      std::memmove(pData_UB + Out_UL, pData_UB + In_UL, Bytes_UL);
    In_UL += Bytes_UL;
    Out_UL += Bytes_UL;
  };
  while (In_UL + 2 <= Size_UL) {
    const uint16_t Word_UW = Word(pData_UB, In_UL);
    if (Word_UW == PAD) {
      const bool End_B = In_UL + 4 <= Size_UL && Word(pData_UB, In_UL + 2) == PAD;
      Move(End_B ? 4 : 2);
      if (End_B)
        break;
      continue;
    }
    if ((Word_UW & LINE_HEADER) && (Word_UW & VBI_LINE) && In_UL + 4 <= Size_UL) {
      const uint32_t Bytes_UL = Word(pData_UB, In_UL + 2);
      const uint32_t Record_UL = 4 + Bytes_UL;
      if (In_UL + Record_UL > Size_UL)
        return Size_UL;
      if (Captured(Device_X, Rx_UL, Word_UW & NO_LINE)) {
        Move(Record_UL);
        continue;
      }
      In_UL += Record_UL;
      if (Record_UL % 4 != 0) {
        pData_UB[Out_UL] = pData_UB[Out_UL + 1] = 0xFF;
        Out_UL += 2;
      }
      continue;
    }
    // An ANC line header and its byte count; packet words never have bit
    // 15 set.
    Move((Word_UW & LINE_HEADER) && In_UL + 4 <= Size_UL ? 4 : 2);
  }
  // The bytes after the records (none in a whole playlist) follow them.
  if (In_UL < Size_UL)
    Move(Size_UL - In_UL);
  std::memset(pData_UB + Out_UL, 0, Size_UL - Out_UL);
  std::memcpy(pData_UB, &Out_UL, 4);
  return Out_UL;
}

} // namespace SimVbiLines_NS
