// The extension region: byte 126 of the base block (the extension count) and
// every 128-byte block after it; block maps, localized strings and kept raw
// blocks. CEA-861 blocks are coded in EdidCea861.cpp.

#include "core/Edid/EdidBlockParsers.h"
#include "Repository/String/StringHelper.h"

#include <algorithm>
#include <cstring>

using StringHelper_NS::DataToHexString;
using StringHelper_NS::DataToString;

namespace EdidParser_NS {

namespace {

// Turns the 128-byte blocks that follow an EDID base block into record entries, turns those
// entries back into bytes, and prints them as text. One table ties each extension type to its tag
// byte and display name, and the lookups in both directions use it. Decode, Encode and ToString
// each walk the blocks in order and pick an overload by type; a type without an overload of its
// own falls to the raw copy. Decoding adds to counters held in the record, so these must be zero
// at the start. Encoding ORs bytes into the buffer, so the extension area must be zeroed
// beforehand, and each block's checksum is computed last.
struct EXTENSION_TAG {
  uint32_t Type_UL;
  uint8_t Tag_UB;
  const char *pName_c;
};
constexpr EXTENSION_TAG EXTENSION_TAGS[] = {
    {ZEP_EDID_EXTENSION_TYPE_BLOCK_MAP, 0xF0, "Block Map"},
    {ZEP_EDID_EXTENSION_TYPE_CEA_861, 0x02, "CEA-861"},
    {ZEP_EDID_EXTENSION_TYPE_VIDEO_TIMING_BLOCK, 0x10, "Video Timing Block"},
    {ZEP_EDID_EXTENSION_TYPE_EDID_2_0, 0x20, "EDID 2.0"},
    {ZEP_EDID_EXTENSION_TYPE_DISPLAY_INFORMATION, 0x40, "Display Information"},
    {ZEP_EDID_EXTENSION_TYPE_LOCALIZED_STRING, 0x50, "Localized String"},
    {ZEP_EDID_EXTENSION_TYPE_MICRODISPLAY_INTERFACE, 0x60, "MicroDisplay Interface"},
    {ZEP_EDID_EXTENSION_TYPE_DISPLAY_ID, 0x70, "Display ID"},
    {ZEP_EDID_EXTENSION_TYPE_DISPLAY_TCS_DATA_BLOCK, 0xA7, "Display Transfer Characteristics Data Block"},
    {ZEP_EDID_EXTENSION_TYPE_DISPLAY_DEVICE_DATA_BLOCK, 0xFF, "Device Data Block"},
};

// Linear search by type. A type with no row, such as the NB_ZEP_EDID_EXTENSION_TYPE that
// GetExtensionType gives for an unlisted tag, prints as "undefined".
const char *ExtensionName(uint32_t Type_UL) {
  for (const EXTENSION_TAG &Row_X : EXTENSION_TAGS)
    if (Row_X.Type_UL == Type_UL)
      return Row_X.pName_c;
  return "undefined";
}

// This cap matters mainly when decoding: a table with a tiny length byte advances the walk by as
// little as two bytes, so a block could otherwise yield far more tables. When encoding, a table
// takes at least 9 bytes, so no more than 13 fit after the 5-byte header.
constexpr uint32_t MAX_STRING_TABLES = 16;
constexpr uint32_t MAX_STRING_SIZE = 32;

// Offsets count from the table's length byte. Read as byte, lowest bit and width, the pieces of
// these four fields tile bytes 3 to 5 without overlap: byte 4 gives bit 7 to the language code,
// bits 2-6 to the first letter and bits 0-1 to the second. Changing one field therefore means
// checking its neighbours.
constexpr BIT_FIELD LANGUAGE_CODE[] = {{4, 7, 1}, {3, 0, 8}, {2, 0, 6}};
constexpr BIT_FIELD LANGUAGE_LETTER1[] = {{4, 2, 5}};
constexpr BIT_FIELD LANGUAGE_LETTER2[] = {{5, 5, 3}, {4, 0, 2}};
constexpr BIT_FIELD LANGUAGE_LETTER3[] = {{5, 0, 5}};

// The separator goes before every item but the first, so a count of 0 gives an empty string and
// there is no trailing comma.
std::string HexList(const uint8_t *pBytes_UB, uint32_t Count_UL, uint32_t Width_UL) {
  std::string Text;
  for (uint32_t i = 0; i < Count_UL; ++i)
    Text += (i ? ", " : "") + DataToHexString<unsigned char>(pBytes_UB[i], Width_UL);
  return Text;
}

// A string of a table as text: its bytes up to the first zero when the
// table's language code is 0, its bytes in hexadecimal otherwise.
std::string TableString(const ZEP_EDID_LOCALIZED_STRING_TABLE &Table_X, const uint8_t *pBytes_UB, uint8_t Size_UB) {
  // Size_UB plays no part in this branch. The decoder copies no terminator, so the text ends at a
  // zero already present in the record, or after 32 bytes when the field is full.
  if (Table_X.LanguageCode_UW == 0)
    return std::string(reinterpret_cast<const char *>(pBytes_UB), strnlen(reinterpret_cast<const char *>(pBytes_UB), MAX_STRING_SIZE));
  return HexList(pBytes_UB, std::min<uint32_t>(Size_UB, MAX_STRING_SIZE), 0);
}

} // namespace

// HexList has internal linkage; this wrapper makes it callable from other source files, with the
// width fixed at 2.
std::string CeaHexList(const uint8_t *pBytes_UB, uint32_t Count_UL) { return HexList(pBytes_UB, Count_UL, 2); }

// ---- mappings ------------------------------------------------------------------

uint32_t CEdidExtensionParser::GetExtensionType(uint8_t Tag_UB) {
  // Three tags share this type. The table holds only 0xA7, so these two are matched by hand, and
  // GetExtensionTypeValue answers 0xA7 for the type whichever tag was read.
  if (Tag_UB == 0xAF || Tag_UB == 0xBF)
    return ZEP_EDID_EXTENSION_TYPE_DISPLAY_TCS_DATA_BLOCK;
  for (const EXTENSION_TAG &Row_X : EXTENSION_TAGS)
    if (Row_X.Tag_UB == Tag_UB)
      return Row_X.Type_UL;
  // The count constant doubles as "not a listed tag": the block map decoder ends its list on it,
  // and Decode sends such a block to the raw copy.
  return NB_ZEP_EDID_EXTENSION_TYPE;
}

// Reverse lookup. A type with no row gives 0, which changes nothing when ORed into a byte and is
// itself not a listed tag.
uint8_t CEdidExtensionParser::GetExtensionTypeValue(uint32_t Type_UL) {
  for (const EXTENSION_TAG &Row_X : EXTENSION_TAGS)
    if (Row_X.Type_UL == Type_UL)
      return Row_X.Tag_UB;
  return 0x00;
}

// Codes 0 to 2 map to themselves and all higher ones fold into 3, so the three-bit codes 3 to 7
// become one "undefined" type.
uint32_t CEdidExtensionParser::GetUtfType(uint32_t Code_UL) { return Code_UL < 3 ? Code_UL : 3; }
// For an undefined type 255 is only a marker; the string table encoder replaces it with a value
// that fits three bits.
uint32_t CEdidExtensionParser::GetUtfTypeValue(uint32_t Type_UL) { return Type_UL < 3 ? Type_UL : 255; }

// ---- block map -----------------------------------------------------------------

EDID_REPORT CEdidExtensionParser::DecodeSingleExtension(const uint8_t *b, uint32_t Length_UL,
                                                        ZEP_EDID_EXTENSION_BLOCK_MAP *pMap_X) {
  // The loop reads up to b[126], so 127 bytes are enough; the checksum byte is not touched.
  if (Length_UL < 127)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  // Byte i fills slot i - 1, because byte 0 is the block's own tag.
  for (uint32_t i = 1; i <= 126; ++i) {
    const uint32_t Type_UL = GetExtensionType(b[i]);
    pMap_X->ExtensionTypes_E[i - 1] = Type_UL;
    // The first unlisted tag ends the list, and zero padding counts as one. Its slot has already
    // been given the marker value, but the counter does not include it.
    if (Type_UL == NB_ZEP_EDID_EXTENSION_TYPE)
      break;
    // Counts up from the value already in the record, which must be 0 on entry to agree with the
    // slots filled from index 0.
    pMap_X->NbExtensionTypes_UL++;
  }
  return {};
}

EDID_REPORT CEdidExtensionParser::EncodeSingleExtension(const ZEP_EDID_EXTENSION_BLOCK_MAP &Map_X, uint8_t *b,
                                                        uint32_t Length_UL) {
  if (Length_UL < 127)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  // Slot i goes to byte i + 1, and the limit of 126 entries keeps byte 127 free for the checksum.
  // Unused bytes stay zero, which the decoder takes as the end of the list.
  for (uint32_t i = 0; i < Map_X.NbExtensionTypes_UL && i < 126; ++i)
    b[i + 1] |= GetExtensionTypeValue(Map_X.ExtensionTypes_E[i]);
  return {};
}

std::string CEdidExtensionParser::SingleExtensionToString(const ZEP_EDID_EXTENSION_BLOCK_MAP &Map_X,
                                                          const std::string &P) {
  std::string Text;
  for (uint32_t i = 0; i < Map_X.NbExtensionTypes_UL && i < 126; ++i)
    Text += P + "Extension " + DataToString<unsigned int>(i) + ": " + ExtensionName(Map_X.ExtensionTypes_E[i]) + "\n";
  return Text;
}

// ---- localized strings ---------------------------------------------------------

EDID_REPORT CEdidExtensionParser::DecodeSingleExtension(const uint8_t *b, uint32_t Length_UL,
                                                        ZEP_EDID_EXTENSION_LOCALIZED_STRING *pStrings_X) {
  // Nothing past the block (or its checksum byte) is read.
  const uint32_t End_UL = std::min<uint32_t>(Length_UL, EDID_BLOCK_SIZE - 1);
  // The fixed header takes bytes 0 to 4, tag included.
  if (End_UL < 5)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  ZEP_EDID_EXTENSION_LOCALIZED_STRING &S = *pStrings_X;
  S.Version_UB = b[1];
  S.Revision_UB = b[2];
  // One byte holds two version parts: 0x52 gives major 5 and minor 2.
  S.UnicodeMajor_UB = b[3] >> 4;
  S.UnicodeMinor_UB = b[3] & 0x0F;
  S.UnicodeUpdate_UB = b[4];
  // t is the block offset of the current table's length byte; the first table follows the header
  // directly.
  uint32_t t = 5;
  // Six fixed bytes and the first string's size byte, at t + 6, must lie before the end for a
  // table to be read.
  while (S.NbStringTables_UL < MAX_STRING_TABLES && t + 6 < End_UL) {
    const uint32_t n = b[t];
    // A zero length marks the end of the tables, so zero padding stops the walk.
    if (n == 0)
      break;
    ZEP_EDID_LOCALIZED_STRING_TABLE &T = S.StringTables_X[S.NbStringTables_UL];
    const uint8_t *pTable_UB = b + t;
    T.UtfType_E = GetUtfType(pTable_UB[1] & 0x07);
    T.LanguageCode_UW = ExtractFromBuffer<uint16_t>(pTable_UB, LANGUAGE_CODE);
    const uint8_t pCodes_UB[3] = {ExtractFromBuffer<uint8_t>(pTable_UB, LANGUAGE_LETTER1),
                                  ExtractFromBuffer<uint8_t>(pTable_UB, LANGUAGE_LETTER2),
                                  ExtractFromBuffer<uint8_t>(pTable_UB, LANGUAGE_LETTER3)};
    // Letters are stored as 1 to 26: 1 becomes 65, 'A', and 26 becomes 90, 'Z'. Any other code is
    // kept as 0 rather than turned into punctuation.
    for (uint32_t i = 0; i < 3; ++i)
      T.LanguageId_c[i] = (pCodes_UB[i] >= 1 && pCodes_UB[i] <= 26) ? static_cast<char>(pCodes_UB[i] + 64) : 0;
    T.LanguageId_c[3] = 0;
    // The two arrays run in parallel, in the order the strings have in the block, so that one loop
    // fills all three names and sizes.
    uint8_t *const pStrings_UB[3] = {T.ManufacturerName_UB, T.ModelName_UB, T.SerialNumber_UB};
    uint8_t *const pSizes_UB[3] = {&T.ManufacturerNameSize_UB, &T.ModelNameSize_UB, &T.SerialNumberSize_UB};
    uint32_t p = t + 6;
    // Strings whose size byte would lie at or past the end are left as the record had them. The
    // test also keeps End_UL - (p + 1) below from wrapping under zero.
    for (uint32_t k = 0; k < 3 && p < End_UL; ++k) {
      const uint32_t Size_UL = b[p];
      // Clamped to the record's 32 bytes and to what the block holds.
      const uint32_t Kept_UL = std::min({Size_UL, MAX_STRING_SIZE, End_UL - (p + 1)});
      std::memcpy(pStrings_UB[k], b + p + 1, Kept_UL);
      *pSizes_UB[k] = static_cast<uint8_t>(Kept_UL);
      // Advances by the declared size, not the kept one, or the next size byte would be read from
      // inside this string. With p = 11 and a size of 40, 32 bytes are kept and the next size byte
      // is at 52.
      p += 1 + Size_UL;
    }
    S.NbStringTables_UL++;
    // n leaves out the length byte itself, hence the + 1. The next table is located from n alone,
    // whatever the string sizes added up to.
    t += n + 1;
  }
  return {};
}

// Sizes are checked table by table while writing, so a failure can leave the header and earlier
// tables in the buffer.
EDID_REPORT CEdidExtensionParser::EncodeSingleExtension(const ZEP_EDID_EXTENSION_LOCALIZED_STRING &S, uint8_t *b,
                                                        uint32_t Length_UL) {
  if (Length_UL < 5 || S.NbStringTables_UL > MAX_STRING_TABLES)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  b[1] |= S.Version_UB;
  b[2] |= S.Revision_UB;
  b[3] |= static_cast<uint8_t>((S.UnicodeMajor_UB << 4) | (S.UnicodeMinor_UB & 0x0F));
  b[4] |= S.UnicodeUpdate_UB;
  uint32_t t = 5;
  for (uint32_t i = 0; i < S.NbStringTables_UL; ++i) {
    const ZEP_EDID_LOCALIZED_STRING_TABLE &T = S.StringTables_X[i];
    const uint8_t *const pStrings_UB[3] = {T.ManufacturerName_UB, T.ModelName_UB, T.SerialNumber_UB};
    const uint8_t pSizes_UB[3] = {T.ManufacturerNameSize_UB, T.ModelNameSize_UB, T.SerialNumberSize_UB};
    // A size beyond the record's 32 bytes would write bytes it does not hold.
    if (pSizes_UB[0] > MAX_STRING_SIZE || pSizes_UB[1] > MAX_STRING_SIZE || pSizes_UB[2] > MAX_STRING_SIZE)
      return StatusReport(EDID_STATUS_TOO_SHORT);
    // The 8 stands for the UTF byte, four language bytes and three size bytes. Strings of 3, 4 and
    // 5 bytes give n = 20, and the table takes 21 bytes with its length byte. The largest value,
    // 96 + 8 = 104, fits in one byte.
    const uint32_t n = pSizes_UB[0] + pSizes_UB[1] + pSizes_UB[2] + 8;
    // The table must end before the checksum byte.
    if (t + n + 1 > std::min<uint32_t>(Length_UL, EDID_BLOCK_SIZE - 1))
      return StatusReport(EDID_STATUS_TOO_SHORT);
    uint8_t *pTable_UB = b + t;
    pTable_UB[0] |= static_cast<uint8_t>(n);
    const uint32_t Utf_UL = GetUtfTypeValue(T.UtfType_E);
    // The code has only three bits, so the marker 255 is written as 7, which GetUtfType reads back
    // as undefined.
    pTable_UB[1] |= static_cast<uint8_t>(Utf_UL < 3 ? Utf_UL : 7);
    InjectInBuffer<uint16_t>(T.LanguageCode_UW, pTable_UB, LANGUAGE_CODE);
    // Inverse of the decoder's + 64: 'A' gives 1. A letter stored as 0 wraps to 192, whose low
    // five bits are zero.
    InjectInBuffer<uint8_t>(static_cast<uint8_t>(T.LanguageId_c[0] - 64), pTable_UB, LANGUAGE_LETTER1);
    InjectInBuffer<uint8_t>(static_cast<uint8_t>(T.LanguageId_c[1] - 64), pTable_UB, LANGUAGE_LETTER2);
    InjectInBuffer<uint8_t>(static_cast<uint8_t>(T.LanguageId_c[2] - 64), pTable_UB, LANGUAGE_LETTER3);
    // Here p counts from the start of the table, unlike in the decoder, where it counts from the
    // start of the block.
    uint32_t p = 6;
    for (uint32_t k = 0; k < 3; ++k) {
      pTable_UB[p] |= pSizes_UB[k];
      for (uint32_t j = 0; j < pSizes_UB[k]; ++j)
        pTable_UB[p + 1 + j] |= pStrings_UB[k][j];
      p += 1 + pSizes_UB[k];
    }
    t += n + 1;
  }
  return {};
}

std::string CEdidExtensionParser::SingleExtensionToString(const ZEP_EDID_EXTENSION_LOCALIZED_STRING &S,
                                                          const std::string &P) {
  auto N = [](uint32_t Value_UL) { return DataToString<unsigned int>(Value_UL); };
  static const char *const pUtf_c[] = {"UTF-8", "UTF-16BE", "UTF-32BE"};
  std::string Text;
  Text += P + "Version: " + N(S.Version_UB) + "." + N(S.Revision_UB) + "\n";
  Text += P + "Unicode Version: " + N(S.UnicodeMajor_UB) + "." + N(S.UnicodeMinor_UB) + "." + N(S.UnicodeUpdate_UB) + "\n";
  Text += P + "String Tables:\n";
  for (uint32_t i = 0; i < S.NbStringTables_UL && i < MAX_STRING_TABLES; ++i) {
    const ZEP_EDID_LOCALIZED_STRING_TABLE &T = S.StringTables_X[i];
    if (i)
      Text += "\n";
    // The comparison guards the index: GetUtfType yields 3 for undefined codes, one past the end
    // of the names array.
    Text += P + "\tUTF Type: " + (T.UtfType_E < 3 ? pUtf_c[T.UtfType_E] : "undefined") + "\n";
    // Stops at the first zero letter, so an identifier whose first letter was out of range prints
    // as empty.
    Text += P + "\tLanguage ID: " + std::string(T.LanguageId_c, strnlen(T.LanguageId_c, 3)) + " (" +
            N(T.LanguageCode_UW) + ")\n";
    Text += P + "\tManufacturer Name: " + TableString(T, T.ManufacturerName_UB, T.ManufacturerNameSize_UB) + "\n";
    Text += P + "\tModel Name: " + TableString(T, T.ModelName_UB, T.ModelNameSize_UB) + "\n";
    Text += P + "\tSerial Number: " + TableString(T, T.SerialNumber_UB, T.SerialNumberSize_UB) + "\n";
  }
  return Text;
}

// ---- raw blocks ----------------------------------------------------------------

EDID_REPORT CEdidExtensionParser::DecodeSingleExtension(const uint8_t *b, uint32_t Length_UL,
                                                        ZEP_EDID_EXTENSION_UNSUPPORTED *pRaw_X) {
  // The whole block is kept, tag and checksum byte included, and the clamp stops a longer input
  // from overrunning the copy.
  const uint32_t Size_UL = std::min<uint32_t>(Length_UL, EDID_BLOCK_SIZE);
  std::memcpy(pRaw_X->Data_UB, b, Size_UL);
  pRaw_X->Size_UL = Size_UL;
  return {};
}

// The stored block goes back in its place, but for its tag (written from the
// type) and its checksum byte: a decoded block is written back unchanged.
EDID_REPORT CEdidExtensionParser::EncodeSingleExtension(const ZEP_EDID_EXTENSION_UNSUPPORTED &Raw_X, uint8_t *b,
                                                        uint32_t Length_UL) {
  const uint32_t Size_UL = std::min({Raw_X.Size_UL, Length_UL, EDID_BLOCK_SIZE - 1});
  // Starts at 1 because Encode has already set the tag. For a full stored block of 128 bytes,
  // bytes 1 to 126 are written.
  for (uint32_t i = 1; i < Size_UL; ++i)
    b[i] |= Raw_X.Data_UB[i];
  return {};
}

std::string CEdidExtensionParser::SingleExtensionToString(const ZEP_EDID_EXTENSION_UNSUPPORTED &Raw_X,
                                                          const std::string &P) {
  return P + "Data: " + HexList(Raw_X.Data_UB, std::min<uint32_t>(Raw_X.Size_UL, EDID_BLOCK_SIZE), 0) + "\n";
}

// ---- the region ----------------------------------------------------------------

EDID_REPORT CEdidExtensionParser::Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL,
                                         ZEP_EDID_DATA *pRecord_X) const {
  if (Length_UL < EDID_BLOCK_SIZE)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  EDID_REPORT Report_X;
  // The number of blocks follows from Length_UL, not from the count in byte 126. Only complete
  // blocks are taken: 300 bytes hold the base block and one extension, as a second would need 384.
  // The 64-bit product cannot overflow.
  for (uint32_t n = 1; n <= EDID_MAX_EXTENSIONS && static_cast<uint64_t>(n + 1) * EDID_BLOCK_SIZE <= Length_UL; ++n) {
    const uint8_t *b = pBuffer_UB + n * EDID_BLOCK_SIZE;
    // A wrong checksum only adds a warning with the byte range; the block is still decoded.
    if (!CEdidChecksumParser::AssessChecksum(b, EDID_BLOCK_SIZE))
      Report_X.Warn(EDID_WARNING_INVALID_CHECKSUM, CStdString::FormatEx("%s: Checksum for bytes %u-%u is invalid.", "Decode",
                                                                        n * EDID_BLOCK_SIZE, n * EDID_BLOCK_SIZE + 127));
    // The next free slot is chosen by the record's own counter, so a record that already holds
    // extensions would be appended to, not overwritten.
    ZEP_EDID_EXTENSION &Entry_X = pRecord_X->Extensions_X[pRecord_X->NbExtensions_UL];
    const uint32_t Type_UL = GetExtensionType(b[0]);
    EDID_REPORT Step_X;
    switch (Type_UL) {
    case ZEP_EDID_EXTENSION_TYPE_CEA_861:
      Step_X = DecodeSingleExtension(b, EDID_BLOCK_SIZE, &Entry_X.Cea861_X);
      break;
    case ZEP_EDID_EXTENSION_TYPE_LOCALIZED_STRING:
      Step_X = DecodeSingleExtension(b, EDID_BLOCK_SIZE, &Entry_X.LocalizedString_X);
      break;
    case ZEP_EDID_EXTENSION_TYPE_BLOCK_MAP:
      Step_X = DecodeSingleExtension(b, EDID_BLOCK_SIZE, &Entry_X.BlockMap_X);
      break;
    // Takes unlisted tags as well as listed types that have no decoder here, so their bytes stay
    // available in the record.
    default:
      Step_X = DecodeSingleExtension(b, EDID_BLOCK_SIZE, &Entry_X.Unsupported_X);
      break;
    }
    Report_X.Merge(Step_X);
    // Leaves before the type and counter are set, so a block that failed is not counted, while
    // those decoded earlier remain in the record.
    if (Report_X.Status_UL != EDID_STATUS_OK)
      return Report_X;
    Entry_X.Type_E = Type_UL;
    pRecord_X->NbExtensions_UL++;
  }
  return Report_X;
}

EDID_REPORT CEdidExtensionParser::Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const {
  const uint32_t Count_UL = Record_X.NbExtensions_UL;
  // Without extensions the buffer is left untouched, and byte 126 keeps the value it had.
  if (Count_UL == 0)
    return {};
  // Every block must fit: a cut E-EDID is never reported as written.
  if (Count_UL > EDID_MAX_EXTENSIONS || static_cast<uint64_t>(Count_UL + 1) * EDID_BLOCK_SIZE > Length_UL)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  // This byte belongs to the base block, so that block's checksum has to be computed after this
  // step.
  pBuffer_UB[126] |= static_cast<uint8_t>(Count_UL);
  EDID_REPORT Report_X;
  for (uint32_t n = 1; n <= Count_UL; ++n) {
    uint8_t *b = pBuffer_UB + n * EDID_BLOCK_SIZE;
    const ZEP_EDID_EXTENSION &Entry_X = Record_X.Extensions_X[n - 1];
    b[0] |= GetExtensionTypeValue(Entry_X.Type_E);
    EDID_REPORT Step_X;
    // The type selects which member of the entry is read, so it must match the member that was
    // filled; the cases mirror those in Decode.
    switch (Entry_X.Type_E) {
    case ZEP_EDID_EXTENSION_TYPE_CEA_861:
      Step_X = EncodeSingleExtension(Entry_X.Cea861_X, b, EDID_BLOCK_SIZE);
      break;
    case ZEP_EDID_EXTENSION_TYPE_LOCALIZED_STRING:
      Step_X = EncodeSingleExtension(Entry_X.LocalizedString_X, b, EDID_BLOCK_SIZE);
      break;
    case ZEP_EDID_EXTENSION_TYPE_BLOCK_MAP:
      Step_X = EncodeSingleExtension(Entry_X.BlockMap_X, b, EDID_BLOCK_SIZE);
      break;
    default:
      Step_X = EncodeSingleExtension(Entry_X.Unsupported_X, b, EDID_BLOCK_SIZE);
      break;
    }
    Report_X.Merge(Step_X);
    // Blocks before the failing one stay written, and the failing one gets no checksum.
    if (Report_X.Status_UL != EDID_STATUS_OK)
      return Report_X;
    // Must come last, since it covers the tag and all content in bytes 0 to 126. It is assigned,
    // not ORed, so an old value here does no harm.
    b[127] = CEdidChecksumParser::ComputeChecksum(b, 127);
  }
  return Report_X;
}

std::string CEdidExtensionParser::ToString(const ZEP_EDID_DATA &Record_X) const {
  // Returns nothing at all, not even the heading, when there are no extensions.
  if (Record_X.NbExtensions_UL == 0)
    return "";
  std::string Text = "Extensions: \n";
  // The second limit keeps a record with too large a count from being read past the maximum number
  // of entries.
  for (uint32_t n = 0; n < Record_X.NbExtensions_UL && n < EDID_MAX_EXTENSIONS; ++n) {
    const ZEP_EDID_EXTENSION &Entry_X = Record_X.Extensions_X[n];
    Text += std::string("\t") + ExtensionName(Entry_X.Type_E) + ":\n";
    switch (Entry_X.Type_E) {
    case ZEP_EDID_EXTENSION_TYPE_CEA_861:
      Text += SingleExtensionToString(Entry_X.Cea861_X, "\t\t");
      break;
    case ZEP_EDID_EXTENSION_TYPE_LOCALIZED_STRING:
      Text += SingleExtensionToString(Entry_X.LocalizedString_X, "\t\t");
      break;
    case ZEP_EDID_EXTENSION_TYPE_BLOCK_MAP:
      Text += SingleExtensionToString(Entry_X.BlockMap_X, "\t\t");
      break;
    default:
      Text += SingleExtensionToString(Entry_X.Unsupported_X, "\t\t");
      break;
    }
  }
  return Text;
}

} // namespace EdidParser_NS
