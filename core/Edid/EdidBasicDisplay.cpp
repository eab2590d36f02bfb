// Basic display parameters (bytes 20 to 24), chromaticity (25 to 34) and the
// base block's checksum (127).

#include "core/Edid/EdidBlockParsers.h"
#include "Repository/String/StringHelper.h"

using StringHelper_NS::DataToString;

namespace EdidParser_NS {

namespace {

// White and sync level of an analog input, kept as a pair because neither identifies an entry
// alone: 0.7 is the white level of two entries in LEVELS.
struct ANALOG_LEVELS {
  float White_f;
  float Sync_f;
};
// The index is the raw two-bit code in bits 5 and 6 of byte 20. Decode indexes the table with it
// and Encode searches the table to get it back, so the order of the entries is part of the format.
constexpr ANALOG_LEVELS LEVELS[4] = {{0.7f, -0.3f}, {0.714f, -0.286f}, {1.0f, -0.4f}, {0.7f, 0.0f}};

// Each BIT_FIELD gives the byte, the lowest bit and the width: {20, 4, 3} is bits 4 to 6 of byte
// 20. BIT_DEPTH and INTERFACE share those bits with LEVEL and the analog sync flags, so the
// DIGITAL bit has to be known before the rest of byte 20 can be read.
constexpr BIT_FIELD DIGITAL[] = {{20, 7, 1}};
constexpr BIT_FIELD BIT_DEPTH[] = {{20, 4, 3}};
constexpr BIT_FIELD INTERFACE[] = {{20, 0, 4}};
constexpr BIT_FIELD LEVEL[] = {{20, 5, 2}};
constexpr BIT_FIELD DISPLAY_TYPE[] = {{24, 3, 2}};

// Low two bits and high eight bits of each coordinate, in record order.
struct CHROMA_FIELD {
  // Pointer to the record member, which lets Decode and Encode walk the same table and keeps their
  // layouts in step.
  float ZEP_EDID_DATA::*pMember;
  BIT_FIELD Fields[2];
};
// Red and green take their low bits from byte 25, blue and white from byte 26. With low bits 3 and
// a high byte of 163, a coordinate is 163 * 4 + 3 = 655, and 655 / 1024 is about 0.64.
constexpr CHROMA_FIELD CHROMA[] = {
    {&ZEP_EDID_DATA::RedX_f, {{25, 6, 2}, {27, 0, 8}}},   {&ZEP_EDID_DATA::RedY_f, {{25, 4, 2}, {28, 0, 8}}},
    {&ZEP_EDID_DATA::GreenX_f, {{25, 2, 2}, {29, 0, 8}}}, {&ZEP_EDID_DATA::GreenY_f, {{25, 0, 2}, {30, 0, 8}}},
    {&ZEP_EDID_DATA::BlueX_f, {{26, 6, 2}, {31, 0, 8}}},  {&ZEP_EDID_DATA::BlueY_f, {{26, 4, 2}, {32, 0, 8}}},
    {&ZEP_EDID_DATA::WhiteX_f, {{26, 2, 2}, {33, 0, 8}}}, {&ZEP_EDID_DATA::WhiteY_f, {{26, 0, 2}, {34, 0, 8}}},
};

uint32_t Bit(const uint8_t *pBuffer_UB, uint32_t Byte_UL, uint32_t Bit_UL) { return (pBuffer_UB[Byte_UL] >> Bit_UL) & 1u; }
// Only sets bits and never clears one, so the target bit must be zero beforehand. Just the lowest
// bit of the flag counts: a flag of 2 writes 0.
void SetBit(uint8_t *pBuffer_UB, uint32_t Byte_UL, uint32_t Bit_UL, uint32_t Flag_UL) {
  pBuffer_UB[Byte_UL] |= static_cast<uint8_t>((Flag_UL & 1u) << Bit_UL);
}

// Picks the name for a value whose first named value is First_UL. With First_UL 1 and six names, 2
// gives the second name, while 0 and 7 give "undefined".
std::string Named(uint32_t Value_UL, uint32_t First_UL, std::initializer_list<const char *> Names) {
  // The lower bound is tested first because the unsigned subtraction would wrap for a smaller
  // value.
  if (Value_UL >= First_UL && Value_UL - First_UL < Names.size())
    return Names.begin()[Value_UL - First_UL];
  return "undefined";
}

} // namespace

// ---- converters --------------------------------------------------------------

uint32_t CEdidBasicDisplayParametersParser::GetDigitalBitDepth(uint32_t Raw_UL) { return Raw_UL <= 6 ? Raw_UL : 7; }
// Values above 6 give 255, whose low three bits are 7, the one raw code that has no depth of its
// own.
uint32_t CEdidBasicDisplayParametersParser::GetDigitalBitDepthValue(uint32_t Value_UL) {
  return Value_UL <= 6 ? Value_UL : 255;
}
// The block's interface codes are 0 undefined, 1 DVI, 2 HDMI-a, 3 HDMI-b,
// 4 MDDI, 5 DisplayPort and 6 to 15 reserved. The enumeration has no DVI row:
// DVI and the reserved codes read as its count value, which writes back as DVI.
uint32_t CEdidBasicDisplayParametersParser::GetDigitalVideoInterface(uint32_t Raw_UL) {
  static const uint32_t Interfaces_UL[6] = {ZEP_EDID_VIDEO_INTERFACE_UNDEFINED, NB_ZEP_EDID_VIDEO_INTERFACE,
                                            ZEP_EDID_VIDEO_INTERFACE_HDMI_A,    ZEP_EDID_VIDEO_INTERFACE_HDMI_B,
                                            ZEP_EDID_VIDEO_INTERFACE_MDDI,      ZEP_EDID_VIDEO_INTERFACE_DISPLAY_PORT};
  return Interfaces_UL[Raw_UL <= 5 ? Raw_UL : 1]; // reserved codes read as DVI does
}
uint32_t CEdidBasicDisplayParametersParser::GetDigitalVideoInterfaceValue(uint32_t Value_UL) {
  static const uint32_t Raw_UL[NB_ZEP_EDID_VIDEO_INTERFACE + 1] = {0, 2, 3, 4, 5, 1};
  // The last entry, reached by the enumeration's count value, is raw code 1. Reserved codes do not
  // survive a round trip: raw 9 decodes to the count value and is written back as 1.
  return Value_UL <= NB_ZEP_EDID_VIDEO_INTERFACE ? Raw_UL[Value_UL] : 255;
}
uint32_t CEdidBasicDisplayParametersParser::GetDigitalDisplayType(uint32_t Raw_UL) { return Raw_UL <= 3 ? Raw_UL : 4; }
// The digital codes equal their record values, so no table is needed; anything above 3 gives 255.
uint32_t CEdidBasicDisplayParametersParser::GetDigitalDisplayTypeValue(uint32_t Value_UL) {
  return Value_UL <= 3 ? Value_UL : 255;
}
// The raw order differs from the enumeration's, which puts undefined first: raw 3 becomes
// undefined and raw 0 monochrome.
uint32_t CEdidBasicDisplayParametersParser::GetAnalogDisplayType(uint32_t Raw_UL) {
  static const uint32_t Types_UL[4] = {ZEP_EDID_DISPLAY_TYPE_ANALOG_MONOCHROME, ZEP_EDID_DISPLAY_TYPE_ANALOG_RGB_COLOR,
                                       ZEP_EDID_DISPLAY_TYPE_ANALOG_NON_RGB_COLOR,
                                       ZEP_EDID_DISPLAY_TYPE_ANALOG_UNDEFINED};
  return Raw_UL <= 3 ? Types_UL[Raw_UL] : 4;
}
// Inverse of GetAnalogDisplayType: RGB colour is raw 1, is held as 2 in the record, and entry 2
// here gives 1 again. An unknown value gives 4, which does not fit the two-bit field, so Encode
// has to replace it.
uint32_t CEdidBasicDisplayParametersParser::GetAnalogDisplayTypeValue(uint32_t Value_UL) {
  static const uint32_t Raw_UL[4] = {3, 0, 1, 2};
  return Value_UL <= 3 ? Raw_UL[Value_UL] : 4;
}

// ---- basic display parameters ------------------------------------------------

EDID_REPORT CEdidBasicDisplayParametersParser::Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL,
                                                      ZEP_EDID_DATA *pRecord_X) const {
  // Byte 24 is the last one read, so at least 25 bytes are needed. The record is left untouched on
  // this return.
  if (Length_UL <= 24)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  ZEP_EDID_DATA &R = *pRecord_X;
  R.Digital_B = ExtractFromBuffer<uint32_t>(pBuffer_UB, DIGITAL);
  R.HorizontalSize_UB = pBuffer_UB[21];
  R.VerticalSize_UB = pBuffer_UB[22];
  // The byte holds (gamma - 1) * 100: 120 reads as 2.2, and the range is 1.0 to 3.55.
  R.Gamma_f = static_cast<float>(pBuffer_UB[23]) / 100.0f + 1.0f;
  R.DpmsStandby_B = Bit(pBuffer_UB, 24, 7);
  R.DpmsSuspend_B = Bit(pBuffer_UB, 24, 6);
  R.DpmsActiveOff_B = Bit(pBuffer_UB, 24, 5);
  R.StandardSRGB_B = Bit(pBuffer_UB, 24, 2);
  R.PreferredTimingMode_B = Bit(pBuffer_UB, 24, 1);
  R.ContinuousTimings_B = Bit(pBuffer_UB, 24, 0);
  const uint32_t Type_UL = ExtractFromBuffer<uint32_t>(pBuffer_UB, DISPLAY_TYPE);
  // Only the members of the chosen input kind are written; those of the other kind keep whatever
  // the record held before. DisplayType_E is shared, so its value has a meaning only together with
  // Digital_B.
  if (R.Digital_B) {
    R.BitDepth_E = GetDigitalBitDepth(ExtractFromBuffer<uint32_t>(pBuffer_UB, BIT_DEPTH));
    R.VideoInterface_E = GetDigitalVideoInterface(ExtractFromBuffer<uint32_t>(pBuffer_UB, INTERFACE));
    R.DisplayType_E = GetDigitalDisplayType(Type_UL);
  } else {
    const ANALOG_LEVELS &Levels_X = LEVELS[ExtractFromBuffer<uint32_t>(pBuffer_UB, LEVEL)];
    R.WhiteLevel_f = Levels_X.White_f;
    R.SyncLevel_f = Levels_X.Sync_f;
    R.BlankToBlackSetup_B = Bit(pBuffer_UB, 20, 4);
    R.SeparateSync_B = Bit(pBuffer_UB, 20, 3);
    R.CompositeSync_B = Bit(pBuffer_UB, 20, 2);
    R.SyncOnGreen_B = Bit(pBuffer_UB, 20, 1);
    R.VSyncSerration_B = Bit(pBuffer_UB, 20, 0);
    R.DisplayType_E = GetAnalogDisplayType(Type_UL);
  }
  return {};
}

// Inverse of Decode. Bytes are combined with OR, so bytes 20 to 24 must be zero on entry; encoding
// over an old block would mix both contents.
EDID_REPORT CEdidBasicDisplayParametersParser::Encode(const ZEP_EDID_DATA &R, uint8_t *pBuffer_UB,
                                                      uint32_t Length_UL) const {
  if (Length_UL <= 24)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  InjectInBuffer<uint32_t>(R.Digital_B, pBuffer_UB, DIGITAL);
  pBuffer_UB[21] |= R.HorizontalSize_UB;
  pBuffer_UB[22] |= R.VerticalSize_UB;
  // Rounding matters because the float product can land just below the whole number, and plain
  // truncation would then store a gamma 0.01 too low.
  pBuffer_UB[23] |= static_cast<uint8_t>(RoundHalfAway((R.Gamma_f - 1.0f) * 100.0f));
  SetBit(pBuffer_UB, 24, 7, R.DpmsStandby_B);
  SetBit(pBuffer_UB, 24, 6, R.DpmsSuspend_B);
  SetBit(pBuffer_UB, 24, 5, R.DpmsActiveOff_B);
  SetBit(pBuffer_UB, 24, 2, R.StandardSRGB_B);
  SetBit(pBuffer_UB, 24, 1, R.PreferredTimingMode_B);
  SetBit(pBuffer_UB, 24, 0, R.ContinuousTimings_B);
  if (R.Digital_B & 1u) {
    InjectInBuffer<uint32_t>(GetDigitalBitDepthValue(R.BitDepth_E), pBuffer_UB, BIT_DEPTH);
    InjectInBuffer<uint32_t>(GetDigitalVideoInterfaceValue(R.VideoInterface_E), pBuffer_UB, INTERFACE);
    InjectInBuffer<uint32_t>(GetDigitalDisplayTypeValue(R.DisplayType_E), pBuffer_UB, DISPLAY_TYPE);
  } else {
    // Code 3 (0.7, 0.0) is the fallback when the record's pair matches no entry.
    uint32_t Level_UL = 3;
    // Exact float comparison finds the entry again for levels that Decode copied from this table.
    // Levels computed elsewhere must equal the constants to the last bit.
    for (uint32_t i = 0; i < 4; ++i)
      if (R.WhiteLevel_f == LEVELS[i].White_f && R.SyncLevel_f == LEVELS[i].Sync_f) {
        Level_UL = i;
        break;
      }
    InjectInBuffer<uint32_t>(Level_UL, pBuffer_UB, LEVEL);
    SetBit(pBuffer_UB, 20, 4, R.BlankToBlackSetup_B);
    SetBit(pBuffer_UB, 20, 3, R.SeparateSync_B);
    SetBit(pBuffer_UB, 20, 2, R.CompositeSync_B);
    SetBit(pBuffer_UB, 20, 1, R.SyncOnGreen_B);
    SetBit(pBuffer_UB, 20, 0, R.VSyncSerration_B);
    const uint32_t Type_UL = GetAnalogDisplayTypeValue(R.DisplayType_E);
    // An unknown type is written as code 0, which reads back as monochrome.
    InjectInBuffer<uint32_t>(Type_UL <= 3 ? Type_UL : 0, pBuffer_UB, DISPLAY_TYPE);
  }
  return {};
}

// Prints the digital or the analog section by the same flag Decode uses, so members that Decode
// did not fill are left out.
std::string CEdidBasicDisplayParametersParser::ToString(const ZEP_EDID_DATA &R) const {
  std::string Text = "Basic Display Parameters:\n";
  Text += "\tDigital Input?: " + DataToString<int>(R.Digital_B) + "\n";
  Text += "\tScreen Size: " + DataToString<unsigned char>(R.HorizontalSize_UB) + "x" +
          DataToString<unsigned char>(R.VerticalSize_UB) + "\n";
  Text += "\tDisplay Gamma: " + FloatText(R.Gamma_f) + "\n";
  Text += "\tDPMS Standby Supported?: " + DataToString<int>(R.DpmsStandby_B) + "\n";
  Text += "\tDPMS Suspend Supported?: " + DataToString<int>(R.DpmsSuspend_B) + "\n";
  Text += "\tDPMS ActiveOff Supported?: " + DataToString<int>(R.DpmsActiveOff_B) + "\n";
  Text += "\tStandard sRGB Color Space?: " + DataToString<int>(R.StandardSRGB_B) + "\n";
  Text += "\tPreferred Timing Mode?: " + DataToString<int>(R.PreferredTimingMode_B) + "\n";
  Text += "\tContinuous Timings Supported?: " + DataToString<int>(R.ContinuousTimings_B) + "\n";
  if (R.Digital_B) {
    Text += "\tVideo Input Parameters (Digital):\n";
    // Digital types are named from 0, since all four codes have a meaning. The analog names below
    // start at 1, because 0 is undefined there: a stored 1 is "RGB 4:4:4 + YCrCb 4:4:4" here but
    // "Monochrome" there.
    Text += "\t\tDisplay Type: " +
            Named(R.DisplayType_E, 0,
                  {"RGB 4:4:4", "RGB 4:4:4 + YCrCb 4:4:4", "RGB 4:4:4 + YCrCb 4:2:2",
                   "RGB 4:4:4 + YCrCb 4:4:4 + YCrCb 4:2:2"}) +
            "\n";
    // Depth 0 and the reserved 7 fall outside the six names and print as "undefined".
    Text += "\t\tBit Depth: " + Named(R.BitDepth_E, 1, {"6-bit", "8-bit", "10-bit", "12-bit", "14-bit", "16-bit"}) + "\n";
    // The count value that stands for DVI and the reserved codes has no name here, so such inputs
    // print as "undefined".
    Text += "\t\tVideo Interface: " + Named(R.VideoInterface_E, 1, {"HDMI-A", "HDMI-B", "MDDI", "DisplayPort"}) + "\n";
  } else {
    Text += "\tVideo Input Parameters (Analog):\n";
    Text += "\t\tDisplay Type: " + Named(R.DisplayType_E, 1, {"Monochrome", "RGB color", "Non-RGB color"}) + "\n";
    Text += "\t\tWhite Level: " + FloatText(R.WhiteLevel_f) + "\n";
    Text += "\t\tSync Level: " + FloatText(R.SyncLevel_f) + "\n";
    Text += "\t\tBlank-To-Black Setup Expected?: " + DataToString<int>(R.BlankToBlackSetup_B) + "\n";
    Text += "\t\tSeparateSync Supported?: " + DataToString<int>(R.SeparateSync_B) + "\n";
    Text += "\t\tCompositeSync Supported?: " + DataToString<int>(R.CompositeSync_B) + "\n";
    Text += "\t\tSyncOnGreen Supported?: " + DataToString<int>(R.SyncOnGreen_B) + "\n";
    Text += "\t\tVSync Pulse Serrate?: " + DataToString<int>(R.VSyncSerration_B) + "\n";
  }
  return Text;
}

// ---- chromaticity ----------------------------------------------------------

EDID_REPORT CEdidChromaticityCoordinatesParser::Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL,
                                                       ZEP_EDID_DATA *pRecord_X) const {
  // Byte 34, the high part of white y, is the last one read.
  if (Length_UL <= 34)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  // Each ten-bit code becomes a fraction of 1024, from 0 to 1023 / 1024. A float holds these
  // exactly, so an unchanged coordinate encodes to the same code.
  for (const CHROMA_FIELD &C : CHROMA)
    pRecord_X->*C.pMember = static_cast<float>(ExtractFromBuffer<uint32_t>(pBuffer_UB, C.Fields)) / 1024.0f;
  return {};
}

EDID_REPORT CEdidChromaticityCoordinatesParser::Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB,
                                                       uint32_t Length_UL) const {
  if (Length_UL <= 34)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  for (const CHROMA_FIELD &C : CHROMA) {
    // Truncated to 16 bits, of which the field keeps ten: 1.0 wraps to 0.
    const uint16_t Code_UW = static_cast<uint16_t>(RoundHalfAway(1024.0f * (Record_X.*C.pMember)));
    InjectInBuffer<uint16_t>(Code_UW, pBuffer_UB, C.Fields);
  }
  return {};
}

std::string CEdidChromaticityCoordinatesParser::ToString(const ZEP_EDID_DATA &R) const {
  auto Pair = [](float X_f, float Y_f) { return "(" + FloatText(X_f) + ", " + FloatText(Y_f) + ")\n"; };
  return "Chromaticity Coordinates:\n\tRed Pos: " + Pair(R.RedX_f, R.RedY_f) + "\tGreen Pos: " +
         Pair(R.GreenX_f, R.GreenY_f) + "\tBlue Pos: " + Pair(R.BlueX_f, R.BlueY_f) + "\tWhite Pos: " +
         Pair(R.WhiteX_f, R.WhiteY_f);
}

// ---- checksum ------------------------------------------------------------------

uint32_t CEdidChecksumParser::AssessChecksum(const uint8_t *pBytes_UB, uint32_t Count_UL) {
  return ComputeChecksum(pBytes_UB, Count_UL) == 0 ? 1 : 0;
}

// Returns the byte that brings the sum up to a multiple of 256. If the low byte of the sum is 52,
// the result is 204.
uint8_t CEdidChecksumParser::ComputeChecksum(const uint8_t *pBytes_UB, uint32_t Count_UL) {
  uint32_t Sum_UL = 0;
  for (uint32_t i = 0; i < Count_UL; ++i)
    Sum_UL += pBytes_UB[i];
  // The outer mask handles a sum that is already a multiple of 256: 256 - 0 becomes 0.
  return static_cast<uint8_t>((256 - (Sum_UL & 0xFF)) & 0xFF);
}

// A wrong checksum is reported as a warning and not as a failing status, so the caller can still
// use the other decoded fields. Only the first block of the buffer is examined, and the record is
// not touched.
EDID_REPORT CEdidChecksumParser::Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *) const {
  if (Length_UL < EDID_BLOCK_SIZE)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  EDID_REPORT Report_X;
  if (!AssessChecksum(pBuffer_UB, EDID_BLOCK_SIZE))
    Report_X.Warn(EDID_WARNING_INVALID_CHECKSUM,
                  CStdString::FormatEx("%s: Checksum for bytes %u-%u is invalid.", "Decode", 0u, 127u));
  return Report_X;
}

// Has to run after the other encoders of the block, because it sums bytes 0 to 126 as they stand;
// a later change to any of them makes the checksum stale. Byte 127 must still be zero, since the
// result is combined with OR.
EDID_REPORT CEdidChecksumParser::Encode(const ZEP_EDID_DATA &, uint8_t *pBuffer_UB, uint32_t Length_UL) const {
  if (Length_UL < EDID_BLOCK_SIZE)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  pBuffer_UB[127] |= ComputeChecksum(pBuffer_UB, 127);
  return {};
}

// The checksum is not kept in the record, so there is nothing to print.
std::string CEdidChecksumParser::ToString(const ZEP_EDID_DATA &) const { return ""; }

} // namespace EdidParser_NS
