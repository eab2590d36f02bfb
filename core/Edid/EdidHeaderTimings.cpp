// Header (bytes 0 to 19), established timings (35 to 37) and standard
// timings (38 to 53) of the base block.

#include "core/Edid/EdidBlockParsers.h"
#include "Repository/String/StringHelper.h"

#include <cstring>

using StringHelper_NS::DataToString;

namespace EdidParser_NS {

namespace {

// ExtractFromBuffer and InjectInBuffer put the least significant byte first, but these bytes (00,
// six times FF, 00) read the same in both directions, so the constant matches the order in the
// buffer.
constexpr uint64_t HEADER_PATTERN = 0x00FFFFFFFFFFFF00ULL;
constexpr uint32_t YEAR_BASE = 1990;
constexpr uint32_t NB_ESTABLISHED = 17;
constexpr uint32_t NB_STANDARD = 8;
constexpr uint32_t STANDARD_OFFSET = 38;

// Three five-bit letters packed into bytes 8 and 9. The triples run from the least significant
// bits up, so the second letter takes its low three bits from the top of byte 9 and its high two
// from the bottom of byte 8. Bytes 04 43 give 1, 2 and 3, that is "ABC".
constexpr BIT_FIELD LETTER1[] = {{8, 2, 5}};
constexpr BIT_FIELD LETTER2[] = {{9, 5, 3}, {8, 0, 2}};
constexpr BIT_FIELD LETTER3[] = {{9, 0, 5}};

// The row number is the timing's bit number, counted from the top bit of byte 35. The order of the
// rows in the .def file therefore matters; the assertion below catches a missing row but not two
// swapped ones.
const char *const ESTABLISHED_TEXTS[] = {
#define EDID_ESTABLISHED_TIMING(Text, Width, Height, Rate, Interlaced) Text,
#include "core/Edid/EdidEstablishedTimings.def"
#undef EDID_ESTABLISHED_TIMING
};
static_assert(sizeof(ESTABLISHED_TEXTS) / sizeof(ESTABLISHED_TEXTS[0]) == NB_ESTABLISHED, "one row per timing");

} // namespace

// ---- header ------------------------------------------------------------------

EDID_REPORT CEdidHeaderInformationParser::Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL,
                                                 ZEP_EDID_DATA *pRecord_X) const {
  if (Length_UL < 20)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  EDID_REPORT Report_X;
  const uint64_t Pattern_ULL = ExtractFromBuffer<uint64_t>(pBuffer_UB, 0);
  // A wrong pattern only adds a warning. The status stays OK, so the rest of the header and the
  // later regions are still decoded.
  if (Pattern_ULL != HEADER_PATTERN)
    Report_X.Warn(EDID_WARNING_INCOHERENT_DATA,
                  CStdString::FormatEx("%s: Header pattern is not valid (0x%016llxh <> 0x%016llxh).", "Decode",
                                       static_cast<unsigned long long>(Pattern_ULL),
                                       static_cast<unsigned long long>(HEADER_PATTERN)));
  // A stored 1 becomes 'A' (65) and 26 becomes 'Z'; a stored 0 comes out as '@'. Encode subtracts
  // the same 64.
  pRecord_X->ManufacturerId_c[0] = static_cast<char>(ExtractFromBuffer<uint8_t>(pBuffer_UB, LETTER1) + 64);
  pRecord_X->ManufacturerId_c[1] = static_cast<char>(ExtractFromBuffer<uint8_t>(pBuffer_UB, LETTER2) + 64);
  pRecord_X->ManufacturerId_c[2] = static_cast<char>(ExtractFromBuffer<uint8_t>(pBuffer_UB, LETTER3) + 64);
  pRecord_X->ManufacturerId_c[3] = 0;
  pRecord_X->ProductCode_UW = ExtractFromBuffer<uint16_t>(pBuffer_UB, 10);
  pRecord_X->SerialNumber_UL = ExtractFromBuffer<uint32_t>(pBuffer_UB, 12);
  pRecord_X->WeekOfManufacture_UB = pBuffer_UB[16];
  // The byte counts years from 1990, so 30 reads as 2020.
  pRecord_X->YearOfManufacture_UL = pBuffer_UB[17] + YEAR_BASE;
  pRecord_X->Version_UB = pBuffer_UB[18];
  pRecord_X->Revision_UB = pBuffer_UB[19];
  return Report_X;
}

EDID_REPORT CEdidHeaderInformationParser::Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB,
                                                 uint32_t Length_UL) const {
  if (Length_UL < 20)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  // The correct pattern is written whatever Decode met, so a record read from a bad header is
  // encoded with a good one. This and the writes below only OR bits in, and rely on GetBuffer
  // having zeroed the buffer.
  InjectInBuffer<uint64_t>(HEADER_PATTERN, pBuffer_UB, 0);
  // The field is five bits wide and the injection masks the rest: 'a' (97) gives 33, which is
  // stored as 1 and reads back as 'A'.
  InjectInBuffer<uint8_t>(static_cast<uint8_t>(Record_X.ManufacturerId_c[0] - 64), pBuffer_UB, LETTER1);
  InjectInBuffer<uint8_t>(static_cast<uint8_t>(Record_X.ManufacturerId_c[1] - 64), pBuffer_UB, LETTER2);
  InjectInBuffer<uint8_t>(static_cast<uint8_t>(Record_X.ManufacturerId_c[2] - 64), pBuffer_UB, LETTER3);
  InjectInBuffer<uint16_t>(Record_X.ProductCode_UW, pBuffer_UB, 10);
  InjectInBuffer<uint32_t>(Record_X.SerialNumber_UL, pBuffer_UB, 12);
  pBuffer_UB[16] |= Record_X.WeekOfManufacture_UB;
  // One byte holds the years 1990 to 2245; the cast drops higher bits.
  pBuffer_UB[17] |= static_cast<uint8_t>(Record_X.YearOfManufacture_UL - YEAR_BASE);
  pBuffer_UB[18] |= Record_X.Version_UB;
  pBuffer_UB[19] |= Record_X.Revision_UB;
  return {};
}

std::string CEdidHeaderInformationParser::ToString(const ZEP_EDID_DATA &Record_X) const {
  // Bounded to three characters, so a cleared record gives an empty name and the terminator is not
  // needed.
  const std::string Letters(Record_X.ManufacturerId_c, strnlen(Record_X.ManufacturerId_c, 3));
  return "Header Information:\n\tEDID Version: " + DataToString<unsigned char>(Record_X.Version_UB) + "." +
         DataToString<unsigned char>(Record_X.Revision_UB) + "\n\tManufacturer: " + Letters +
         " (Product Code: " + DataToString<unsigned int>(Record_X.ProductCode_UW) + ")\n\tSerial Number: " +
         DataToString<unsigned int>(Record_X.SerialNumber_UL) + "\n\tManufacture Time: " +
         DataToString<unsigned int>(Record_X.YearOfManufacture_UL) + " (Week " +
         DataToString<unsigned char>(Record_X.WeekOfManufacture_UB) + ")\n";
}

// ---- established timings -----------------------------------------------------

EDID_REPORT CEdidEstablishedTimingsParser::Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL,
                                                  ZEP_EDID_DATA *pRecord_X) const {
  // The seventeenth timing is the top bit of byte 37, so 38 bytes are needed.
  if (Length_UL < 38)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  // Bits are taken from the top down: i = 0 is bit 7 of byte 35, i = 10 is bit 5 of byte 36.
  // Entries are appended at the count already in the record, so that count must be zero on entry,
  // as it is after the clearing in ParseOverZeroTail.
  for (uint32_t i = 0; i < NB_ESTABLISHED; ++i)
    if (pBuffer_UB[35 + i / 8] & (0x80u >> (i % 8)))
      pRecord_X->EstablishedTimings_E[pRecord_X->NbEstablishedTimings_UL++] = i;
  return {};
}

EDID_REPORT CEdidEstablishedTimingsParser::Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB,
                                                  uint32_t Length_UL) const {
  if (Length_UL < 38)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  EDID_REPORT Report_X;
  const uint32_t Count_UL = Record_X.NbEstablishedTimings_UL;
  // Too many entries is a warning, not a failure: the first 17 are still encoded.
  if (Count_UL > NB_ESTABLISHED)
    Report_X.Warn(EDID_WARNING_INCOHERENT_DATA,
                  CStdString::FormatEx("%s: Too many timing values (nb=%u vs max=%u)", "Encode", Count_UL, NB_ESTABLISHED));
  // The order of the entries does not matter and a repeated value sets the same bit again. A value
  // of 17 or more would fall outside the bits of this region, so it is skipped with a warning.
  for (uint32_t k = 0; k < Count_UL && k < NB_ESTABLISHED; ++k) {
    const uint32_t Value_UL = Record_X.EstablishedTimings_E[k];
    if (Value_UL < NB_ESTABLISHED)
      pBuffer_UB[35 + Value_UL / 8] |= static_cast<uint8_t>(0x80u >> (Value_UL % 8));
    else
      Report_X.Warn(EDID_WARNING_INCOHERENT_DATA,
                    CStdString::FormatEx("%s: Unsupported established timing (value=%u)", "Encode", Value_UL));
  }
  return Report_X;
}

std::string CEdidEstablishedTimingsParser::ToString(const ZEP_EDID_DATA &Record_X) const {
  std::string Text = "Supported Established Timings:\n";
  // The count comes from the record, so it is capped here. Unlike Encode, this goes past 17
  // entries, and values without a row are printed as "undefined".
  for (uint32_t k = 0; k < Record_X.NbEstablishedTimings_UL && k < 128; ++k) {
    const uint32_t Value_UL = Record_X.EstablishedTimings_E[k];
    Text += std::string("\t") + (Value_UL < NB_ESTABLISHED ? ESTABLISHED_TEXTS[Value_UL] : "undefined") + ": true\n";
  }
  return Text;
}

// ---- standard timings --------------------------------------------------------

uint32_t CEdidStandardTimingInformationParser::GetAspectRatio(uint8_t Code_UB, uint8_t Version_UB,
                                                              uint8_t Revision_UB) {
  // The meaning of code 0 depends on the EDID version: 1.2 gives 1:1, while 1.3 or any version
  // above 1 gives 16:10. Callers pass two bits, so the default case stands for code 3.
  switch (Code_UB) {
  case 0:
    return (Version_UB > 1 || Revision_UB > 2) ? ZEP_EDID_ASPECT_RATIO_16_10 : ZEP_EDID_ASPECT_RATIO_1_1;
  case 1:
    return ZEP_EDID_ASPECT_RATIO_4_3;
  case 2:
    return ZEP_EDID_ASPECT_RATIO_5_4;
  default:
    return ZEP_EDID_ASPECT_RATIO_16_9;
  }
}

// The reverse of GetAspectRatio. 1:1 and 16:10 share code 0, so the code alone cannot tell them
// apart. All ones means that the ratio has no code.
uint32_t CEdidStandardTimingInformationParser::GetAspectRatioValue(uint32_t Aspect_UL) {
  switch (Aspect_UL) {
  case ZEP_EDID_ASPECT_RATIO_1_1:
  case ZEP_EDID_ASPECT_RATIO_16_10:
    return 0;
  case ZEP_EDID_ASPECT_RATIO_4_3:
    return 1;
  case ZEP_EDID_ASPECT_RATIO_5_4:
    return 2;
  case ZEP_EDID_ASPECT_RATIO_16_9:
    return 3;
  default:
    return 0xFFFFFFFF;
  }
}

EDID_REPORT CEdidStandardTimingInformationParser::DecodeSingle(const uint8_t *pPair_UB, uint32_t,
                                                               ZEP_EDID_STANDARD_TIMING_INFORMATION *pEntry_X) {
  // Widths go in steps of 8 from 248 to 2288. The pair 81 80 gives (129 + 31) * 8 = 1280 pixels,
  // code 2 (5:4) and 60 Hz.
  pEntry_X->HorizontalActivePixels_UW = static_cast<uint16_t>((pPair_UB[0] + 31) * 8);
  // Code 0 always reads as 16:10 here, whatever the EDID's version.
  pEntry_X->AspectRatio_E = GetAspectRatio(static_cast<uint8_t>(pPair_UB[1] >> 6), 1, 3);
  // The low six bits cover 60 to 123 Hz; the upper two hold the aspect ratio.
  pEntry_X->VerticalFrequency_UW = static_cast<uint16_t>((pPair_UB[1] & 0x3F) + 60);
  return {};
}

EDID_REPORT CEdidStandardTimingInformationParser::EncodeSingle(const ZEP_EDID_STANDARD_TIMING_INFORMATION &Entry_X,
                                                               uint8_t *pPair_UB, uint32_t) {
  // The division drops what is not a multiple of 8: 1366 is stored as 139 and reads back as 1360.
  pPair_UB[0] |= static_cast<uint8_t>(Entry_X.HorizontalActivePixels_UW / 8 - 31);
  uint32_t Code_UL = GetAspectRatioValue(Entry_X.AspectRatio_E);
  // A ratio without a code is written as code 3, so it reads back as 16:9.
  if (Code_UL == 0xFFFFFFFF)
    Code_UL = 3;
  pPair_UB[1] |= static_cast<uint8_t>(Code_UL << 6);
  // The mask keeps the frequency out of the two aspect bits set just above.
  pPair_UB[1] |= static_cast<uint8_t>((Entry_X.VerticalFrequency_UW - 60) & 0x3F);
  return {};
}

EDID_REPORT CEdidStandardTimingInformationParser::EncodeSingleUnused(uint8_t *pPair_UB, uint32_t) {
  // The pair 01 01 marks a free slot. Leaving zeros would not do, since DecodeSingle would turn
  // them into a width of 248.
  pPair_UB[0] |= 0x01;
  pPair_UB[1] |= 0x01;
  return {};
}

std::string CEdidStandardTimingInformationParser::SingleToString(const ZEP_EDID_STANDARD_TIMING_INFORMATION &Entry_X,
                                                                 const std::string &Prefix) {
  return Prefix + "X Resolution: " + DataToString<unsigned int>(Entry_X.HorizontalActivePixels_UW) +
         ", Aspect Ratio: " + AspectRatioText(Entry_X.AspectRatio_E) +
         ", Vertical Frequency: " + DataToString<unsigned int>(Entry_X.VerticalFrequency_UW) + "\n";
}

EDID_REPORT CEdidStandardTimingInformationParser::Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL,
                                                         ZEP_EDID_DATA *pRecord_X) const {
  // Eight pairs from byte 38 on end at byte 53.
  if (Length_UL < 54)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  pRecord_X->NbStandardTimings_UB = 0;
  for (uint32_t k = 0; k < NB_STANDARD; ++k) {
    const uint8_t *pPair_UB = pBuffer_UB + STANDARD_OFFSET + 2 * k;
    // Used pairs are packed to the front of the array, so gaps between slots are lost: timings in
    // slots 0 and 3 become entries 0 and 1, and Encode writes them to slots 0 and 1.
    if (IsUsed(pPair_UB))
      DecodeSingle(pPair_UB, GetInfoSize(), &pRecord_X->StandardTimings_X[pRecord_X->NbStandardTimings_UB++]);
  }
  return {};
}

EDID_REPORT CEdidStandardTimingInformationParser::Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB,
                                                         uint32_t Length_UL) const {
  // More than eight entries is refused with the same status as a short buffer, which makes
  // GetBuffer stop at this region. Established timings only warn in that case.
  if (Length_UL < 54 || Record_X.NbStandardTimings_UB > NB_STANDARD)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  // The loop covers the eight slots, not just the entries, so that the rest get the free-slot
  // mark.
  for (uint32_t k = 0; k < NB_STANDARD; ++k) {
    uint8_t *pPair_UB = pBuffer_UB + STANDARD_OFFSET + 2 * k;
    if (k < Record_X.NbStandardTimings_UB)
      EncodeSingle(Record_X.StandardTimings_X[k], pPair_UB, GetInfoSize());
    else
      EncodeSingleUnused(pPair_UB, GetInfoSize());
  }
  return {};
}

std::string CEdidStandardTimingInformationParser::ToString(const ZEP_EDID_DATA &Record_X) const {
  std::string Text = "Standard Timing Information:\n";
  for (uint32_t k = 0; k < Record_X.NbStandardTimings_UB && k < NB_STANDARD; ++k)
    Text += SingleToString(Record_X.StandardTimings_X[k], "\t");
  return Text;
}

} // namespace EdidParser_NS
