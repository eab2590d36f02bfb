// The four 18-byte descriptors of the base block (bytes 54 to 125): the
// recognition of their kinds, the region's coding and text, the detailed
// timing descriptor and the three text descriptors.

#include "core/Edid/EdidBlockParsers.h"
#include "Repository/String/StringHelper.h"

#include <cstring>

using StringHelper_NS::DataToString;

namespace EdidParser_NS {

namespace {

// Slot i starts at 54 + 18 * i, so the last one covers bytes 108 to 125. Decode and Encode walk
// the slots in order, take the kind from the first four bytes or from the record, and pass the
// slot to the overload for that kind. Byte offsets inside those overloads count from the start of
// the slot, not of the block.
constexpr uint32_t DESCRIPTORS_OFFSET = 54;
constexpr uint32_t NB_DESCRIPTORS = 4;
constexpr uint32_t DESCRIPTOR_SIZE = 18;

// Each piece is {byte, lowest bit, width}, the piece with the low bits of the value first. Values
// share bytes: an active width of 1920 (0x780) with a blanking of 280 (0x118) is stored as byte 2
// = 0x80, byte 3 = 0x18 and byte 4 = 0x71. Decoder and encoder use the same tables, so a change
// here moves both directions together.
constexpr BIT_FIELD PIXEL_CLOCK[] = {{0, 0, 8}, {1, 0, 8}};
constexpr BIT_FIELD H_ACTIVE[] = {{2, 0, 8}, {4, 4, 4}};
constexpr BIT_FIELD H_BLANKING[] = {{3, 0, 8}, {4, 0, 4}};
constexpr BIT_FIELD V_ACTIVE[] = {{5, 0, 8}, {7, 4, 4}};
constexpr BIT_FIELD V_BLANKING[] = {{6, 0, 8}, {7, 0, 4}};
// Byte 11 lends two high bits to each of the four porch and sync values. The horizontal ones have
// eight low bits and reach 1023; the vertical ones share byte 10, four low bits each, and reach
// 63.
constexpr BIT_FIELD H_FRONT[] = {{8, 0, 8}, {11, 6, 2}};
constexpr BIT_FIELD H_SYNC[] = {{9, 0, 8}, {11, 4, 2}};
constexpr BIT_FIELD V_FRONT[] = {{10, 4, 4}, {11, 2, 2}};
constexpr BIT_FIELD V_SYNC[] = {{10, 0, 4}, {11, 0, 2}};
constexpr BIT_FIELD H_IMAGE[] = {{12, 0, 8}, {14, 4, 4}};
constexpr BIT_FIELD V_IMAGE[] = {{13, 0, 8}, {14, 0, 4}};
constexpr BIT_FIELD STEREO[] = {{17, 5, 2}};
constexpr BIT_FIELD SYNC_TYPE[] = {{17, 3, 2}};

// Indexed by the result of GetDescriptorType: 0 is a timing, 1 to 9 follow the tags down from 0xFF
// to 0xF7, and 10 is the dummy. A name inserted in the middle would shift the ones after it.
const char *const DESCRIPTOR_NAMES[] = {"Detailed Timing Descriptor", "Display Serial Number", "Unspecified Text",
                                        "Display Range Limits", "Display Name", "Additional White Point Data",
                                        "Additional Standard Timing", "Display Color Management", "CVT Timing Codes",
                                        "Additional Standard Timing 3", "Dummy"};
const char *const STEREO_NAMES[] = {"No Stereo", "Field Sequential Sync During Right", "Field Sequential Sync During Left",
                                    "4-Way Interleaved", "Right Image On Even Lines", "Left Image On Even Lines",
                                    "Side-By-Side"};
const char *const SYNC_NAMES[] = {"Analog Composite", "Bipolar Analog Composite", "Digital Composite",
                                  "Digital Separate Sync"};

// Takes the table by reference so that N is deduced and the bound follows the table when it grows.
// An out-of-range converter result, such as 4 from GetSyncType, prints as "undefined".
template <size_t N> const char *NameOf(const char *const (&Names)[N], uint32_t Value_UL) {
  return Value_UL < N ? Names[Value_UL] : "undefined";
}

// Standard timing identifiers (tag 0xFA): six pairs at bytes 5 to 16.
constexpr uint32_t NB_ID_TIMINGS = 6;

// Packs the used pairs at the front: if only pairs 0 and 3 are in use, they become entries 0 and 1
// and the count is 2. The slot a timing came from is not kept, so a later encode writes these two
// to pairs 0 and 1.
void DecodeStandardTimingIds(const uint8_t *pBytes_UB, ZEP_EDID_DESCRIPTOR *pEntry_X) {
  pEntry_X->NbStandardTimings_UB = 0;
  for (uint32_t k = 0; k < NB_ID_TIMINGS; ++k) {
    const uint8_t *pPair_UB = pBytes_UB + 5 + 2 * k;
    if (CEdidStandardTimingInformationParser::IsUsed(pPair_UB))
      CEdidStandardTimingInformationParser::DecodeSingle(pPair_UB, 2,
                                                         &pEntry_X->StandardTimings_X[pEntry_X->NbStandardTimings_UB++]);
  }
}

EDID_REPORT EncodeStandardTimingIds(const ZEP_EDID_DESCRIPTOR &Entry_X, uint8_t *pBytes_UB) {
  EDID_REPORT Report_X;
  const uint32_t Count_UL = Entry_X.NbStandardTimings_UB;
  if (Count_UL > NB_ID_TIMINGS)
    Report_X.Warn(EDID_WARNING_INCOHERENT_DATA, CStdString::FormatEx("%s: Too many additional timings (nb=%u vs max=%u).",
                                                                     "Encode", Count_UL, NB_ID_TIMINGS));
  // All six pairs are written whatever the count, because a pair without a timing has to be marked
  // as unused. With a count above six, the first six timings are still written and the others
  // dropped, with the warning above as the only sign.
  for (uint32_t k = 0; k < NB_ID_TIMINGS; ++k) {
    uint8_t *pPair_UB = pBytes_UB + 5 + 2 * k;
    if (k < Count_UL)
      CEdidStandardTimingInformationParser::EncodeSingle(Entry_X.StandardTimings_X[k], pPair_UB, 2);
    else
      CEdidStandardTimingInformationParser::EncodeSingleUnused(pPair_UB, 2);
  }
  return Report_X;
}

} // namespace

// ---- kinds and converters ------------------------------------------------------

uint32_t CEdidDescriptorBlocksParser::GetDescriptorType(uint32_t Word_UL) {
  // The low 16 bits are bytes 0 and 1, the pixel clock of a timing; zero there marks a display
  // descriptor. This test must come before the tag is read, since in a timing byte 3 is part of
  // the horizontal blanking and may hold any value.
  if ((Word_UL & 0xFFFF) != 0)
    return ZEP_EDID_DESCRIPTOR_TYPE_DETAILED_TIMING_DESCRIPTOR;
  const uint32_t Tag_UL = Word_UL >> 24;
  if (Tag_UL == 0x10)
    return ZEP_EDID_DESCRIPTOR_TYPE_DUMMY;
  // Tags count down while types count up: 0xFF gives 1, 0xFC gives 0xFF - 0xFC + 1 = 4 (display
  // name) and 0xF7 gives 9. Byte 2, in bits 16 to 23, plays no part in the choice.
  if (Tag_UL >= 0xF7)
    return 0xFF - Tag_UL + 1;
  return NB_ZEP_EDID_DESCRIPTOR_TYPE;
}

// Inverse of GetDescriptorType, as the word for the first four bytes: type 4 gives (0xFF - 3) <<
// 24 = 0xFC000000, which is three zero bytes and the tag. A timing gives 0, because the timing
// encoder puts its own fields in those bytes.
uint32_t CEdidDescriptorBlocksParser::GetDescriptorTypeValue(uint32_t Type_UL) {
  if (Type_UL == 0)
    return 0;
  if (Type_UL <= 9)
    return (0xFF - (Type_UL - 1)) << 24;
  if (Type_UL == 10)
    return 0x10000000;
  return 0xFFFFFFFF;
}

// The two bits mean different modes depending on bit 0: the value 1 is mode 1 with bit 0 clear and
// mode 4 with it set. The value 0 is no stereo in both cases.
uint32_t CEdidDescriptorBlocksParser::GetStereoMode(uint32_t Bits_UL, uint32_t Bit0_UL) {
  if (Bits_UL > 3)
    return NB_ZEP_EDID_STEREO_MODE;
  if (!Bit0_UL)
    return Bits_UL;
  static const uint32_t Modes_UL[4] = {0, 4, 5, 6};
  return Modes_UL[Bits_UL];
}

// Bit0_UL must be the same bit that goes into the descriptor, as the modes other than 0 exist for
// one state of it only. Mode 5 gives 2 with the bit set, but 255, meaning no code, with it clear.
uint32_t CEdidDescriptorBlocksParser::GetStereoModeValue(uint32_t Mode_UL, uint32_t Bit0_UL) {
  if (!Bit0_UL)
    return Mode_UL <= 3 ? Mode_UL : 255;
  switch (Mode_UL) {
  case 0:
    return 0;
  case 4:
    return 1;
  case 5:
    return 2;
  case 6:
    return 3;
  default:
    return 255;
  }
}

// Types and stored bits have the same numbers, so the pair only checks bounds. A bad value gives 4
// here, a type without a name, and 255 in the other direction, which the timing encoder answers
// with EDID_STATUS_NO_CODE.
uint32_t CEdidDescriptorBlocksParser::GetSyncType(uint32_t Bits_UL) { return Bits_UL <= 3 ? Bits_UL : 4; }
uint32_t CEdidDescriptorBlocksParser::GetSyncTypeValue(uint32_t Type_UL) { return Type_UL <= 3 ? Type_UL : 255; }

// ---- text descriptors ------------------------------------------------------------

EDID_REPORT CEdidDescriptorBlocksParser::DecodeSingleDescriptor(const uint8_t *pBytes_UB, uint32_t,
                                                                char (&Text_c)[14]) {
  // The text is bytes 5 to 17, copied with any padding so that encoding returns the same bytes. A
  // text that uses all 13 has no end mark in the descriptor, hence the extra zero in the
  // fourteenth char.
  std::memcpy(Text_c, pBytes_UB + 5, 13);
  Text_c[13] = 0;
  return {};
}

EDID_REPORT CEdidDescriptorBlocksParser::EncodeSingleDescriptor(const char (&Text_c)[14], uint8_t *pBytes_UB,
                                                                uint32_t) {
  // There is no stop at a terminator: all 13 chars are OR-ed in, so the target bytes must be zero
  // beforehand, and the 0x0A and spaces that pad a short text have to be in Text_c already.
  for (uint32_t i = 0; i < 13; ++i)
    pBytes_UB[5 + i] |= static_cast<uint8_t>(Text_c[i]);
  return {};
}

std::string CEdidDescriptorBlocksParser::SingleDescriptorToString(const char (&Text_c)[14], const std::string &Prefix) {
  return Prefix + std::string(Text_c, strnlen(Text_c, 13));
}

// ---- detailed timing ---------------------------------------------------------------

EDID_REPORT CEdidDescriptorBlocksParser::DecodeSingleDescriptor(const uint8_t *pBytes_UB, uint32_t,
                                                                ZEP_EDID_DETAILED_TIMING_DESCRIPTOR *pTiming_X) {
  EDID_REPORT Report_X;
  const uint32_t Clock_UL = ExtractFromBuffer<uint32_t>(pBytes_UB, PIXEL_CLOCK);
  // Decode sends only slots with a non-zero clock here, so this guards direct calls. The output is
  // left untouched and the problem is reported as a warning.
  if (Clock_UL == 0) {
    Report_X.Warn(EDID_WARNING_INCOHERENT_DATA,
                  CStdString::FormatEx("%s: Trying to decode an invalid DTD block.",
                                       "DecodeSingleDescriptor<_ZEP_EDID_DETAILED_TIMING_DESCRIPTOR>"));
    return Report_X;
  }
  ZEP_EDID_DETAILED_TIMING_DESCRIPTOR &T = *pTiming_X;
  // The clock is stored in units of 10 kHz: bytes 0x02, 0x3A are 14850, or 148500000 Hz. The
  // largest, 65535, gives 655350000 and fits 32 bits.
  T.PixelClock_UL = Clock_UL * 10000;
  T.HorizontalActive_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, H_ACTIVE);
  T.HorizontalBlanking_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, H_BLANKING);
  T.VerticalActive_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, V_ACTIVE);
  T.VerticalBlanking_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, V_BLANKING);
  T.HorizontalFrontPorch_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, H_FRONT);
  T.HorizontalSyncWidth_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, H_SYNC);
  T.VerticalFrontPorch_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, V_FRONT);
  T.VerticalSyncWidth_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, V_SYNC);
  T.HorizontalImageSize_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, H_IMAGE);
  T.VerticalImageSize_UW = ExtractFromBuffer<uint16_t>(pBytes_UB, V_IMAGE);
  T.HorizontalBorder_UB = pBytes_UB[15];
  T.VerticalBorder_UB = pBytes_UB[16];
  const uint8_t Flags_UB = pBytes_UB[17];
  T.Interlaced_B = (Flags_UB >> 7) & 1u;
  T.LineInterleaved_B = Flags_UB & 1u;
  T.StereoMode_E = GetStereoMode(ExtractFromBuffer<uint32_t>(pBytes_UB, STEREO), T.LineInterleaved_B);
  T.SyncType_E = GetSyncType(ExtractFromBuffer<uint32_t>(pBytes_UB, SYNC_TYPE));
  const uint32_t Bit2_UL = (Flags_UB >> 2) & 1u, Bit1_UL = (Flags_UB >> 1) & 1u;
  // Bits 2 and 1 change meaning with the sync type, so the SyncDetail fields can be read only
  // together with SyncType_E. Flags of 0x1E have 3 in bits 4 and 3, digital separate sync, and
  // details 1 and 2 are both 1: positive vertical and horizontal polarity.
  switch (T.SyncType_E) {
  case ZEP_EDID_SYNC_TYPE_BIPOLAR_ANALOG_COMPOSITE:
    // Bipolar is told by the type bits and has no flag of its own, so it is set here before the
    // two flags are read as for plain analog. The encoder leaves this detail out for the same
    // reason.
    T.SyncDetail1_B = 1;
    [[fallthrough]];
  case ZEP_EDID_SYNC_TYPE_ANALOG_COMPOSITE:
    T.SyncDetail2_B = Bit2_UL;
    T.SyncDetail3_B = Bit1_UL;
    break;
  case ZEP_EDID_SYNC_TYPE_DIGITAL_COMPOSITE:
    T.SyncDetail1_B = Bit2_UL;
    break;
  default:
    T.SyncDetail1_B = Bit2_UL;
    T.SyncDetail2_B = Bit1_UL;
    break;
  }
  return Report_X;
}

EDID_REPORT CEdidDescriptorBlocksParser::EncodeSingleDescriptor(const ZEP_EDID_DETAILED_TIMING_DESCRIPTOR &T,
                                                                uint8_t *pBytes_UB, uint32_t) {
  // The division drops anything below 10 kHz: 148505000 is stored as 14850. The result must lie
  // between 1 and 65535, as a stored 0 would make GetDescriptorType take the slot for a display
  // descriptor.
  InjectInBuffer<uint32_t>(T.PixelClock_UL / 10000, pBytes_UB, PIXEL_CLOCK);
  InjectInBuffer<uint16_t>(T.HorizontalActive_UW, pBytes_UB, H_ACTIVE);
  InjectInBuffer<uint16_t>(T.HorizontalBlanking_UW, pBytes_UB, H_BLANKING);
  InjectInBuffer<uint16_t>(T.VerticalActive_UW, pBytes_UB, V_ACTIVE);
  InjectInBuffer<uint16_t>(T.VerticalBlanking_UW, pBytes_UB, V_BLANKING);
  InjectInBuffer<uint16_t>(T.HorizontalFrontPorch_UW, pBytes_UB, H_FRONT);
  InjectInBuffer<uint16_t>(T.HorizontalSyncWidth_UW, pBytes_UB, H_SYNC);
  InjectInBuffer<uint16_t>(T.VerticalFrontPorch_UW, pBytes_UB, V_FRONT);
  InjectInBuffer<uint16_t>(T.VerticalSyncWidth_UW, pBytes_UB, V_SYNC);
  InjectInBuffer<uint16_t>(T.HorizontalImageSize_UW, pBytes_UB, H_IMAGE);
  InjectInBuffer<uint16_t>(T.VerticalImageSize_UW, pBytes_UB, V_IMAGE);
  pBytes_UB[15] |= T.HorizontalBorder_UB;
  pBytes_UB[16] |= T.VerticalBorder_UB;
  pBytes_UB[17] |= static_cast<uint8_t>((T.Interlaced_B & 1u) << 7);
  pBytes_UB[17] |= static_cast<uint8_t>(T.LineInterleaved_B & 1u);
  InjectInBuffer<uint32_t>(GetStereoModeValue(T.StereoMode_E, T.LineInterleaved_B & 1u), pBytes_UB, STEREO);
  // Valid codes equal the type numbers, so the switch can use the enum names on the code. An
  // unknown type gives 255 and ends in the default branch, after the other fields have been
  // written.
  const uint32_t Sync_UL = GetSyncTypeValue(T.SyncType_E);
  InjectInBuffer<uint32_t>(Sync_UL, pBytes_UB, SYNC_TYPE);
  switch (Sync_UL) {
  case ZEP_EDID_SYNC_TYPE_ANALOG_COMPOSITE:
  case ZEP_EDID_SYNC_TYPE_BIPOLAR_ANALOG_COMPOSITE:
    pBytes_UB[17] |= static_cast<uint8_t>(((T.SyncDetail2_B & 1u) << 2) | ((T.SyncDetail3_B & 1u) << 1));
    break;
  case ZEP_EDID_SYNC_TYPE_DIGITAL_COMPOSITE:
    pBytes_UB[17] |= static_cast<uint8_t>((T.SyncDetail1_B & 1u) << 2);
    break;
  case ZEP_EDID_SYNC_TYPE_DIGITAL_SEPARATE_SYNC:
    pBytes_UB[17] |= static_cast<uint8_t>(((T.SyncDetail1_B & 1u) << 2) | ((T.SyncDetail2_B & 1u) << 1));
    break;
  default:
    return StatusReport(EDID_STATUS_NO_CODE);
  }
  return {};
}

std::string CEdidDescriptorBlocksParser::SingleDescriptorToString(const ZEP_EDID_DETAILED_TIMING_DESCRIPTOR &T,
                                                                  const std::string &P) {
  auto N = [](uint32_t Value_UL) { return DataToString<unsigned int>(Value_UL); };
  std::string Text;
  Text += P + "Pixel Clock: " + N(T.PixelClock_UL) + "\n";
  Text += P + "Active: " + N(T.HorizontalActive_UW) + " pixels, " + N(T.VerticalActive_UW) + " lines\n";
  Text += P + "Blanking: " + N(T.HorizontalBlanking_UW) + " pixels, " + N(T.VerticalBlanking_UW) + " lines\n";
  Text += P + "Front Porch: " + N(T.HorizontalFrontPorch_UW) + " (H), " + N(T.VerticalFrontPorch_UW) + " (V)\n";
  Text += P + "Sync Pulse Width: " + N(T.HorizontalSyncWidth_UW) + " (H), " + N(T.VerticalSyncWidth_UW) + " (V)\n";
  Text += P + "Image Size: " + N(T.HorizontalImageSize_UW) + "x" + N(T.VerticalImageSize_UW) + "\n";
  Text += P + "Border: " + N(T.HorizontalBorder_UB) + " pixels, " + N(T.VerticalBorder_UB) + " lines\n";
  Text += P + "Interlaced?: " + DataToString<int>(T.Interlaced_B) + "\n";
  Text += P + "Stereo Mode: " + NameOf(STEREO_NAMES, T.StereoMode_E) + "\n";
  Text += P + "Sync Type: " + NameOf(SYNC_NAMES, T.SyncType_E) + "\n";
  // Each branch has its own labels because SyncDetail1_B is bipolar, serration or vertical
  // polarity depending on the type. The switches of the decoder and the encoder follow the same
  // pairing, and the three have to change together.
  switch (T.SyncType_E) {
  case ZEP_EDID_SYNC_TYPE_ANALOG_COMPOSITE:
  case ZEP_EDID_SYNC_TYPE_BIPOLAR_ANALOG_COMPOSITE:
    Text += P + "Bipolar?: " + DataToString<int>(T.SyncDetail1_B) + "\n";
    Text += P + "VSync Serration?: " + DataToString<int>(T.SyncDetail2_B) + "\n";
    Text += P + "Sync On All Three RGB Lines?: " + DataToString<int>(T.SyncDetail3_B) + "\n";
    break;
  case ZEP_EDID_SYNC_TYPE_DIGITAL_COMPOSITE:
    Text += P + "VSync Serration?: " + DataToString<int>(T.SyncDetail1_B) + "\n";
    break;
  case ZEP_EDID_SYNC_TYPE_DIGITAL_SEPARATE_SYNC:
    Text += P + "Positive Vertical Sync Polarity?: " + DataToString<int>(T.SyncDetail1_B) + "\n";
    Text += P + "Positive Horizontal Sync Polarity?: " + DataToString<int>(T.SyncDetail2_B) + "\n";
    break;
  default: // no sync detail for a type without a name
    break;
  }
  Text += P + "2-way Line Interleaved?: " + DataToString<int>(T.LineInterleaved_B) + "\n";
  return Text;
}

// ---- the region --------------------------------------------------------------------

EDID_REPORT CEdidDescriptorBlocksParser::Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL,
                                                ZEP_EDID_DATA *pRecord_X) const {
  // The last byte read is 54 + 18 * 3 + 17 = 125, so 126 bytes are needed. The test comes before
  // the count is reset, so a short buffer leaves the record as it was.
  if (Length_UL <= 125)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  EDID_REPORT Report_X;
  pRecord_X->NbDescriptors_UL = 0;
  for (uint32_t i = 0; i < NB_DESCRIPTORS; ++i) {
    const uint8_t *pBytes_UB = pBuffer_UB + DESCRIPTORS_OFFSET + DESCRIPTOR_SIZE * i;
    ZEP_EDID_DESCRIPTOR &Entry_X = pRecord_X->Descriptors_X[pRecord_X->NbDescriptors_UL];
    const uint32_t Type_UL = GetDescriptorType(ExtractFromBuffer<uint32_t>(pBytes_UB, 0));
    EDID_REPORT Step_X;
    // The overload is picked by the type of the last argument, so each case must pass the member
    // that fits its kind. Text_c and WhitePoints_X go in as whole arrays because their overloads
    // take references to arrays of a fixed size.
    switch (Type_UL) {
    case ZEP_EDID_DESCRIPTOR_TYPE_DETAILED_TIMING_DESCRIPTOR:
      Step_X = DecodeSingleDescriptor(pBytes_UB, DESCRIPTOR_SIZE, &Entry_X.DetailedTiming_X);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_SERIAL_NUMBER:
    case ZEP_EDID_DESCRIPTOR_TYPE_UNSPECIFIED_TEXT:
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_NAME:
      Step_X = DecodeSingleDescriptor(pBytes_UB, DESCRIPTOR_SIZE, Entry_X.Text_c);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_RANGE_LIMITS:
      Step_X = DecodeSingleDescriptor(pBytes_UB, DESCRIPTOR_SIZE, &Entry_X.RangeLimits_X);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_WHITE_POINT_DATA:
      Step_X = DecodeSingleDescriptor(pBytes_UB, DESCRIPTOR_SIZE, Entry_X.WhitePoints_X);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_STANDARD_TIMING:
      DecodeStandardTimingIds(pBytes_UB, &Entry_X);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_COLOR_MANAGEMENT:
      Step_X = DecodeSingleDescriptor(pBytes_UB, DESCRIPTOR_SIZE, &Entry_X.ColorManagement_X);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_CVT_TIMING_CODES:
      Step_X = DecodeSingleDescriptor(pBytes_UB, DESCRIPTOR_SIZE, &Entry_X.CvtTimingCodes_X);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_STANDARD_TIMING_3:
      Step_X = DecodeSingleDescriptor(pBytes_UB, DESCRIPTOR_SIZE, &Entry_X.AdditionalTimings_X);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DUMMY:
      break;
    default:
      // An unknown tag does not stop the decoding. The entry is still counted, with a type that
      // has no name, so that entry i stays the one from slot i; its bytes are not kept.
      Step_X.Warn(EDID_WARNING_UNDEFINED_BLOCK_TYPE,
                  CStdString::FormatEx("%s: Unrecognized or reserved descriptor type (value=%u).", "Decode", Type_UL));
      break;
    }
    Report_X.Merge(Step_X);
    // A failed slot returns before its type is set and the count is raised, so the count covers
    // only the entries that were decoded to the end.
    if (Report_X.Status_UL != EDID_STATUS_OK)
      return Report_X;
    Entry_X.Type_E = Type_UL;
    pRecord_X->NbDescriptors_UL++;
  }
  return Report_X;
}

EDID_REPORT CEdidDescriptorBlocksParser::Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB,
                                                uint32_t Length_UL) const {
  // A record with more than four entries is refused with the same status as a short buffer, before
  // any byte is written.
  if (Length_UL <= 125 || Record_X.NbDescriptors_UL > NB_DESCRIPTORS)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  EDID_REPORT Report_X;
  for (uint32_t i = 0; i < NB_DESCRIPTORS; ++i) {
    uint8_t *pBytes_UB = pBuffer_UB + DESCRIPTORS_OFFSET + DESCRIPTOR_SIZE * i;
    // A slot without an entry still needs a kind, so it becomes a dummy with the first bytes 0x00,
    // 0x00, 0x00, 0x10. With two entries, this is done for slots 2 and 3.
    if (i >= Record_X.NbDescriptors_UL) {
      InjectInBuffer<uint32_t>(GetDescriptorTypeValue(ZEP_EDID_DESCRIPTOR_TYPE_DUMMY), pBytes_UB, 0);
      continue;
    }
    const ZEP_EDID_DESCRIPTOR &Entry_X = Record_X.Descriptors_X[i];
    const uint32_t Type_UL = Entry_X.Type_E;
    InjectInBuffer<uint32_t>(GetDescriptorTypeValue(Type_UL), pBytes_UB, 0);
    EDID_REPORT Step_X;
    switch (Type_UL) {
    case ZEP_EDID_DESCRIPTOR_TYPE_DETAILED_TIMING_DESCRIPTOR:
      Step_X = EncodeSingleDescriptor(Entry_X.DetailedTiming_X, pBytes_UB, DESCRIPTOR_SIZE);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_SERIAL_NUMBER:
    case ZEP_EDID_DESCRIPTOR_TYPE_UNSPECIFIED_TEXT:
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_NAME:
      Step_X = EncodeSingleDescriptor(Entry_X.Text_c, pBytes_UB, DESCRIPTOR_SIZE);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_RANGE_LIMITS:
      Step_X = EncodeSingleDescriptor(Entry_X.RangeLimits_X, pBytes_UB, DESCRIPTOR_SIZE);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_WHITE_POINT_DATA:
      Step_X = EncodeSingleDescriptor(Entry_X.WhitePoints_X, pBytes_UB, DESCRIPTOR_SIZE);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_STANDARD_TIMING:
      Step_X = EncodeStandardTimingIds(Entry_X, pBytes_UB);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_COLOR_MANAGEMENT:
      Step_X = EncodeSingleDescriptor(Entry_X.ColorManagement_X, pBytes_UB, DESCRIPTOR_SIZE);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_CVT_TIMING_CODES:
      Step_X = EncodeSingleDescriptor(Entry_X.CvtTimingCodes_X, pBytes_UB, DESCRIPTOR_SIZE);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_STANDARD_TIMING_3:
      Step_X = EncodeSingleDescriptor(Entry_X.AdditionalTimings_X, pBytes_UB, DESCRIPTOR_SIZE);
      break;
    default:
      Step_X.Warn(EDID_WARNING_UNDEFINED_BLOCK_TYPE,
                  CStdString::FormatEx("%s: Unsupported descriptor type (value=%u).", "Encode", Type_UL));
      break;
    }
    Report_X.Merge(Step_X);
    // The slots up to this one are already in the buffer at this point, so a failed encode leaves
    // partial output behind.
    if (Report_X.Status_UL != EDID_STATUS_OK)
      return Report_X;
  }
  return Report_X;
}

std::string CEdidDescriptorBlocksParser::ToString(const ZEP_EDID_DATA &Record_X) const {
  std::string Text = "Descriptor Blocks: \n";
  // The second bound protects the array read from a count above four, which Encode would refuse
  // but a record filled by hand may hold.
  for (uint32_t i = 0; i < Record_X.NbDescriptors_UL && i < NB_DESCRIPTORS; ++i) {
    const ZEP_EDID_DESCRIPTOR &Entry_X = Record_X.Descriptors_X[i];
    Text += std::string("\t") + NameOf(DESCRIPTOR_NAMES, Entry_X.Type_E) + ":\n";
    const std::string P = "\t\t";
    switch (Entry_X.Type_E) {
    case ZEP_EDID_DESCRIPTOR_TYPE_DETAILED_TIMING_DESCRIPTOR:
      Text += SingleDescriptorToString(Entry_X.DetailedTiming_X, P);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_SERIAL_NUMBER:
    case ZEP_EDID_DESCRIPTOR_TYPE_UNSPECIFIED_TEXT:
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_NAME:
      Text += SingleDescriptorToString(Entry_X.Text_c, P);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_RANGE_LIMITS:
      Text += SingleDescriptorToString(Entry_X.RangeLimits_X, P);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_WHITE_POINT_DATA:
      Text += SingleDescriptorToString(Entry_X.WhitePoints_X, P);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_STANDARD_TIMING:
      for (uint32_t k = 0; k < Entry_X.NbStandardTimings_UB && k < NB_ID_TIMINGS; ++k)
        Text += CEdidStandardTimingInformationParser::SingleToString(Entry_X.StandardTimings_X[k], P);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_DISPLAY_COLOR_MANAGEMENT:
      Text += SingleDescriptorToString(Entry_X.ColorManagement_X, P);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_CVT_TIMING_CODES:
      Text += SingleDescriptorToString(Entry_X.CvtTimingCodes_X, P);
      break;
    case ZEP_EDID_DESCRIPTOR_TYPE_ADDITIONAL_STANDARD_TIMING_3:
      Text += SingleDescriptorToString(Entry_X.AdditionalTimings_X, P);
      break;
    default: // dummy and unrecognised entries have no text of their own
      break;
    }
  }
  return Text;
}

} // namespace EdidParser_NS
