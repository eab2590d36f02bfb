// The display descriptors that carry data of their own: range limits (0xFD),
// additional white points (0xFB), colour management (0xF9), CVT three-byte
// codes (0xF8) and established timings III (0xF7).

#include "core/Edid/EdidBlockParsers.h"
#include "Repository/String/StringHelper.h"

using StringHelper_NS::DataToString;

namespace EdidParser_NS {

namespace {

// Six bits are examined for the supported ratios while GetAspectRatio knows five codes. The sixth
// decodes to NB_ZEP_EDID_ASPECT_RATIO, and the encoder leaves it out because that value has no
// code.
constexpr uint32_t NB_RANGE_ASPECTS = 6;
constexpr uint32_t NB_ADDITIONAL_TIMINGS = 44;

// Pieces are {byte, lowest bit, width}, low bits of the value first. CVT_MAX_PIXELS therefore
// takes its low eight bits from byte 13 and its top two from byte 12, whose upper six bits hold
// the clock precision.
constexpr BIT_FIELD CVT_VERSION_MAJOR[] = {{11, 4, 4}};
constexpr BIT_FIELD CVT_VERSION_MINOR[] = {{11, 0, 4}};
constexpr BIT_FIELD CVT_CLOCK_PRECISION[] = {{12, 2, 6}};
constexpr BIT_FIELD CVT_MAX_PIXELS[] = {{13, 0, 8}, {12, 0, 2}};
constexpr BIT_FIELD CVT_PREFERRED_ASPECT[] = {{15, 5, 3}};

const char *const TIMING_TYPE_NAMES[] = {"Default GTF", "No Timing Information", "Secondary GTF Supported", "CVT"};

uint32_t Bit(const uint8_t *pBytes_UB, uint32_t Byte_UL, uint32_t Bit_UL) { return (pBytes_UB[Byte_UL] >> Bit_UL) & 1u; }
// Can only turn a bit on: a zero flag leaves the bit as it was, so the descriptor has to start out
// zeroed. Only the lowest bit of Flag_UL counts.
void SetBit(uint8_t *pBytes_UB, uint32_t Byte_UL, uint32_t Bit_UL, uint32_t Flag_UL) {
  pBytes_UB[Byte_UL] |= static_cast<uint8_t>((Flag_UL & 1u) << Bit_UL);
}

// A rate byte with its "plus 255" flag bit of byte 4.
void EncodeOffsetRate(uint32_t Value_UL, uint8_t *pBytes_UB, uint32_t Byte_UL, uint32_t FlagBit_UL) {
  // Above 255 the byte holds the excess and the flag stands for the rest: 300 is stored as 45 with
  // the flag, and 45 + 255 gives 300 back. Exactly 255 needs no flag, and 510 is the largest value
  // that fits.
  if (Value_UL > 255) {
    pBytes_UB[Byte_UL] |= static_cast<uint8_t>(Value_UL - 255);
    SetBit(pBytes_UB, 4, FlagBit_UL, 1);
  } else {
    pBytes_UB[Byte_UL] |= static_cast<uint8_t>(Value_UL);
  }
}

// A float cut to an integer; a value a 32-bit word cannot hold (NaN too)
// gives 0 rather than an undefined conversion.
uint32_t Truncate(float Value_f) {
  // The range test is negated on purpose: a comparison with NaN is false, so NaN lands in the
  // branch that returns 0. The upper bound is 2 to the power 32, which a float holds exactly.
  if (!(Value_f >= 0.0f && Value_f < 4294967296.0f))
    return 0;
  return static_cast<uint32_t>(Value_f);
}

// Ends an unused tail with 0x0A and then spaces up to byte 17: with First_UL = 11, byte 11 gets
// 0x0A and bytes 12 to 17 get 0x20. As the bytes are OR-ed in, no field may have used them before.
void FillTextPadding(uint8_t *pBytes_UB, uint32_t First_UL) {
  pBytes_UB[First_UL] |= 0x0A;
  for (uint32_t i = First_UL + 1; i < 18; ++i)
    pBytes_UB[i] |= 0x20;
}

} // namespace

// ---- converters --------------------------------------------------------------

uint32_t CEdidDescriptorBlocksParser::GetTimingInformationType(uint32_t Raw_UL) {
  // Raw value 3 has no type, so raw 4 (CVT) becomes type 3 and raw 3 becomes 4, the undefined
  // result. This keeps the type usable as an index into TIMING_TYPE_NAMES, but it must go through
  // GetTimingInformationTypeValue before it is written to byte 10.
  static const uint32_t Types_UL[5] = {0, 1, 2, 4, 3};
  return Raw_UL <= 4 ? Types_UL[Raw_UL] : 4;
}
uint32_t CEdidDescriptorBlocksParser::GetTimingInformationTypeValue(uint32_t Type_UL) {
  static const uint32_t Raw_UL[4] = {0, 1, 2, 4};
  return Type_UL <= 3 ? Raw_UL[Type_UL] : 255;
}
// The code has two uses in the range limits: it is the value of the preferred ratio in byte 15,
// and the rank of a supported ratio's bit in byte 14, counted from the top bit.
uint32_t CEdidDescriptorBlocksParser::GetAspectRatio(uint32_t Code_UL) {
  static const uint32_t Aspects_UL[5] = {ZEP_EDID_ASPECT_RATIO_4_3, ZEP_EDID_ASPECT_RATIO_16_9,
                                         ZEP_EDID_ASPECT_RATIO_16_10, ZEP_EDID_ASPECT_RATIO_5_4,
                                         ZEP_EDID_ASPECT_RATIO_15_9};
  return Code_UL <= 4 ? Aspects_UL[Code_UL] : static_cast<uint32_t>(NB_ZEP_EDID_ASPECT_RATIO);
}
uint32_t CEdidDescriptorBlocksParser::GetAspectRatioValue(uint32_t Aspect_UL) {
  switch (Aspect_UL) {
  case ZEP_EDID_ASPECT_RATIO_5_4:
    return 3;
  case ZEP_EDID_ASPECT_RATIO_4_3:
    return 0;
  case ZEP_EDID_ASPECT_RATIO_16_10:
    return 2;
  case ZEP_EDID_ASPECT_RATIO_16_9:
    return 1;
  case ZEP_EDID_ASPECT_RATIO_15_9:
    return 4;
  default:
    return 255;
  }
}
uint32_t CEdidDescriptorBlocksParser::GetCvtPreferredVerticalRate(uint32_t Code_UL) {
  static const uint32_t Rates_UL[4] = {50, 60, 75, 85};
  return Code_UL <= 3 ? Rates_UL[Code_UL] : 0;
}
// Only these four rates have a code. The 0 that GetCvtPreferredVerticalRate returns for a code out
// of range is not one of them and gives 255.
uint32_t CEdidDescriptorBlocksParser::GetCvtPreferredVerticalRateValue(uint32_t Rate_UL) {
  switch (Rate_UL) {
  case 50:
    return 0;
  case 60:
    return 1;
  case 75:
    return 2;
  case 85:
    return 3;
  default:
    return 255;
  }
}
// Not interchangeable with GetAspectRatio: the two-bit code of a CVT timing has no 5:4, so 15:9 is
// code 3 here and code 4 in the range limits.
uint32_t CEdidDescriptorBlocksParser::GetCvtAspectRatio(uint32_t Code_UL) {
  static const uint32_t Aspects_UL[4] = {ZEP_EDID_ASPECT_RATIO_4_3, ZEP_EDID_ASPECT_RATIO_16_9,
                                         ZEP_EDID_ASPECT_RATIO_16_10, ZEP_EDID_ASPECT_RATIO_15_9};
  return Code_UL <= 3 ? Aspects_UL[Code_UL] : static_cast<uint32_t>(NB_ZEP_EDID_ASPECT_RATIO);
}
uint32_t CEdidDescriptorBlocksParser::GetCvtAspectRatioValue(uint32_t Aspect_UL) {
  switch (Aspect_UL) {
  case ZEP_EDID_ASPECT_RATIO_4_3:
    return 0;
  case ZEP_EDID_ASPECT_RATIO_16_9:
    return 1;
  case ZEP_EDID_ASPECT_RATIO_16_10:
    return 2;
  case ZEP_EDID_ASPECT_RATIO_15_9:
    return 3;
  default:
    return 255;
  }
}

// ---- range limits ------------------------------------------------------------

EDID_REPORT CEdidDescriptorBlocksParser::DecodeSingleDescriptor(const uint8_t *b, uint32_t,
                                                                ZEP_EDID_DISPLAY_RANGE_LIMITS *pLimits_X) {
  ZEP_EDID_DISPLAY_RANGE_LIMITS &L = *pLimits_X;
  // Bits 0 to 3 of byte 4 each add 255 to one of the four rates. A maximum vertical byte of 45
  // with bit 1 set means 300. The horizontal bytes count in kHz, so their flags add 255000, and
  // the top value of 510000 needs more than 16 bits.
  L.MinVerticalRate_UW = static_cast<uint16_t>(b[5] + (Bit(b, 4, 0) ? 255 : 0));
  L.MaxVerticalRate_UW = static_cast<uint16_t>(b[6] + (Bit(b, 4, 1) ? 255 : 0));
  L.MinHorizontalRate_UL = b[7] * 1000u + (Bit(b, 4, 2) ? 255000u : 0u);
  L.MaxHorizontalRate_UL = b[8] * 1000u + (Bit(b, 4, 3) ? 255000u : 0u);
  // The unsigned factor matters: 255 * 10000000 = 2550000000 fits an unsigned 32-bit word but
  // would overflow a signed int.
  L.MaxPixelClock_UL = b[9] * 10000000u;
  L.TimingInformationType_E = GetTimingInformationType(b[10]);
  // The bytes after byte 10 have a different layout for each type, so only the fields of the type
  // found are written. Those of the other branch keep what the record held, and a reader has to
  // check the type first.
  if (L.TimingInformationType_E == ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_SECONDARY_GTF_SUPPORTED) {
    L.StartFrequency_UL = b[12] * 2000u;
    // C and J are stored in half steps, so byte 13 = 80 gives 40.0. The encoder doubles them
    // again.
    L.GtfC_f = b[13] * 0.5f;
    L.GtfM_UW = ExtractFromBuffer<uint16_t>(b, 14);
    L.GtfK_UB = b[16];
    L.GtfJ_f = b[17] * 0.5f;
  } else if (L.TimingInformationType_E == ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_CVT) {
    L.CvtMajorVersion_UB = ExtractFromBuffer<uint8_t>(b, CVT_VERSION_MAJOR);
    L.CvtMinorVersion_UB = ExtractFromBuffer<uint8_t>(b, CVT_VERSION_MINOR);
    L.AdditionalClockPrecision_UL = ExtractFromBuffer<uint32_t>(b, CVT_CLOCK_PRECISION) * 250000u;
    L.MaxActivePixels_UW = ExtractFromBuffer<uint16_t>(b, CVT_MAX_PIXELS);
    // The slots are set to undefined first because SingleDescriptorToString prints all six
    // whatever the count.
    for (uint32_t &Aspect_UL : L.SupportedAspectRatios_E)
      Aspect_UL = NB_ZEP_EDID_ASPECT_RATIO;
    L.NbSupportedAspectRatios_UL = 0;
    // Rank 0 is the top bit of byte 14, so 0xC0 gives ranks 0 and 1, which are 4:3 and 16:9, with
    // a count of 2. The list is packed, so an entry's position in it is not its rank.
    for (uint32_t Rank_UL = 0; Rank_UL < NB_RANGE_ASPECTS; ++Rank_UL)
      if (Bit(b, 14, 7 - Rank_UL))
        L.SupportedAspectRatios_E[L.NbSupportedAspectRatios_UL++] = GetAspectRatio(Rank_UL);
    L.PreferredAspectRatio_E = GetAspectRatio(ExtractFromBuffer<uint32_t>(b, CVT_PREFERRED_ASPECT));
    L.ReducedBlanking_B = Bit(b, 15, 4);
    L.StandardBlanking_B = Bit(b, 15, 3);
    L.HorizontalShrink_B = Bit(b, 16, 7);
    L.HorizontalStretch_B = Bit(b, 16, 6);
    L.VerticalShrink_B = Bit(b, 16, 5);
    L.VerticalStretch_B = Bit(b, 16, 4);
    L.PreferredRefreshRate_UB = b[17];
  }
  return {};
}

EDID_REPORT CEdidDescriptorBlocksParser::EncodeSingleDescriptor(const ZEP_EDID_DISPLAY_RANGE_LIMITS &L, uint8_t *b,
                                                                uint32_t) {
  EDID_REPORT Report_X;
  EncodeOffsetRate(L.MinVerticalRate_UW, b, 5, 0);
  EncodeOffsetRate(L.MaxVerticalRate_UW, b, 6, 1);
  // Whole kHz only: 67500 is stored as 67 and read back as 67000. After the division the value
  // must not exceed 510, the limit of EncodeOffsetRate.
  EncodeOffsetRate(L.MinHorizontalRate_UL / 1000, b, 7, 2);
  EncodeOffsetRate(L.MaxHorizontalRate_UL / 1000, b, 8, 3);
  // The step is 10 MHz, rounded down: 165000000 is stored as 16 and read back as 160000000.
  b[9] |= static_cast<uint8_t>(L.MaxPixelClock_UL / 10000000);
  b[10] |= static_cast<uint8_t>(GetTimingInformationTypeValue(L.TimingInformationType_E));
  if (L.TimingInformationType_E == ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_SECONDARY_GTF_SUPPORTED) {
    b[12] |= static_cast<uint8_t>(L.StartFrequency_UL / 2000);
    // Doubling turns half steps into whole counts, and a finer fraction is cut: 40.3 gives 80.6,
    // is stored as 80 and reads back as 40.0. A negative or NaN value is stored as 0.
    b[13] |= static_cast<uint8_t>(Truncate(L.GtfC_f * 2));
    InjectInBuffer<uint16_t>(L.GtfM_UW, b, 14);
    b[16] |= L.GtfK_UB;
    b[17] |= static_cast<uint8_t>(Truncate(L.GtfJ_f * 2));
  } else if (L.TimingInformationType_E == ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_CVT) {
    InjectInBuffer<uint8_t>(L.CvtMajorVersion_UB, b, CVT_VERSION_MAJOR);
    InjectInBuffer<uint8_t>(L.CvtMinorVersion_UB, b, CVT_VERSION_MINOR);
    InjectInBuffer<uint32_t>(L.AdditionalClockPrecision_UL / 250000, b, CVT_CLOCK_PRECISION);
    InjectInBuffer<uint16_t>(L.MaxActivePixels_UW, b, CVT_MAX_PIXELS);
    const uint32_t Count_UL = L.NbSupportedAspectRatios_UL;
    if (Count_UL > NB_RANGE_ASPECTS)
      Report_X.Warn(EDID_WARNING_INCOHERENT_DATA,
                    CStdString::FormatEx("%s: Too many aspect ratio values (nb=%u vs max=%u)",
                                         "EncodeSingleDescriptor<_ZEP_EDID_DISPLAY_RANGE_LIMITS>", Count_UL,
                                         NB_RANGE_ASPECTS));
    // The loop has its own bound because the warning above does not stop the encoding: the first
    // six ratios are still written.
    for (uint32_t k = 0; k < Count_UL && k < NB_RANGE_ASPECTS; ++k) {
      const uint32_t Code_UL = GetAspectRatioValue(L.SupportedAspectRatios_E[k]);
      // A ratio without a code gives 255, and 7 - 255 would wrap to a huge shift count, so it is
      // skipped. The bit depends on the code and not on k, so the order of the list and any
      // duplicates make no difference.
      if (Code_UL < NB_RANGE_ASPECTS)
        SetBit(b, 14, 7 - Code_UL, 1);
    }
    InjectInBuffer<uint32_t>(GetAspectRatioValue(L.PreferredAspectRatio_E), b, CVT_PREFERRED_ASPECT);
    SetBit(b, 15, 4, L.ReducedBlanking_B);
    SetBit(b, 15, 3, L.StandardBlanking_B);
    SetBit(b, 16, 7, L.HorizontalShrink_B);
    SetBit(b, 16, 6, L.HorizontalStretch_B);
    SetBit(b, 16, 5, L.VerticalShrink_B);
    SetBit(b, 16, 4, L.VerticalStretch_B);
    b[17] |= L.PreferredRefreshRate_UB;
  } else {
    // Types without data of their own leave bytes 11 to 17 free for padding. The GTF and CVT
    // branches store fields there, and OR-ed padding would corrupt them.
    FillTextPadding(b, 11);
  }
  return Report_X;
}

std::string CEdidDescriptorBlocksParser::SingleDescriptorToString(const ZEP_EDID_DISPLAY_RANGE_LIMITS &L,
                                                                  const std::string &P) {
  auto N = [](uint32_t Value_UL) { return DataToString<unsigned int>(Value_UL); };
  std::string Text;
  Text += P + "Horizontal Line Rate: Min: " + N(L.MinHorizontalRate_UL) + ", Max: " + N(L.MaxHorizontalRate_UL) + "\n";
  Text += P + "Vertical Field Rate: Min: " + N(L.MinVerticalRate_UW) + ", Max: " + N(L.MaxVerticalRate_UW) + "\n";
  Text += P + "Maximum Pixel Clock Rate: " + N(L.MaxPixelClock_UL) + "\n";
  const uint32_t Type_UL = L.TimingInformationType_E;
  Text += P + "Extended Timing Information Type: " + (Type_UL < 4 ? TIMING_TYPE_NAMES[Type_UL] : "undefined") + "\n";
  const std::string Q = P + "\t";
  if (Type_UL == ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_SECONDARY_GTF_SUPPORTED) {
    Text += Q + "Start Frequency: " + N(L.StartFrequency_UL) + "\n";
    Text += Q + "C Value: " + FloatText(L.GtfC_f) + "\n";
    Text += Q + "M Value: " + N(L.GtfM_UW) + "\n";
    Text += Q + "K Value: " + N(L.GtfK_UB) + "\n";
    Text += Q + "J Value: " + FloatText(L.GtfJ_f) + "\n";
  } else if (Type_UL == ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE_CVT) {
    Text += Q + "Version: " + N(L.CvtMajorVersion_UB) + "." + N(L.CvtMinorVersion_UB) + "\n";
    Text += Q + "Additional Clock Precision: " + N(L.AdditionalClockPrecision_UL) + "\n";
    Text += Q + "Maximum Active Pixels Per Line: " + N(L.MaxActivePixels_UW) + "\n";
    Text += Q + "Aspect Ratios:\n";
    for (uint32_t k = 0; k < NB_RANGE_ASPECTS; ++k)
      Text += P + "\t\t" + AspectRatioText(L.SupportedAspectRatios_E[k]) + "\n";
    Text += Q + "Preferred Aspect Ratio: " + AspectRatioText(L.PreferredAspectRatio_E) + "\n";
    Text += Q + "Reduced Blanking Preferred: " + DataToString<int>(L.ReducedBlanking_B) + "\n";
    Text += Q + "Standard Blanking: " + DataToString<int>(L.StandardBlanking_B) + "\n";
    Text += Q + "Shrink: Horizontal: " + DataToString<int>(L.HorizontalShrink_B) + ", Vertical Shrink: " +
            DataToString<int>(L.VerticalShrink_B) + "\n";
    Text += Q + "Stretch: Horizontal: " + DataToString<int>(L.HorizontalStretch_B) + ", Vertical: " +
            DataToString<int>(L.VerticalStretch_B) + "\n";
    Text += Q + "Preferred Vertical Refresh Rate: " + N(L.PreferredRefreshRate_UB) + "\n";
  }
  return Text;
}

// ---- additional white points ---------------------------------------------------

EDID_REPORT CEdidDescriptorBlocksParser::DecodeSingleDescriptor(const uint8_t *b, uint32_t,
                                                                ZEP_EDID_WHITE_POINT_DATA (&Points_X)[2]) {
  for (uint32_t k = 0; k < 2; ++k) {
    // The two points are five-byte groups at bytes 5 and 10: index, the low bits of both
    // coordinates, the high bits of x, the high bits of y, then gamma.
    const uint32_t Base_UL = 5 + 5 * k;
    ZEP_EDID_WHITE_POINT_DATA &W = Points_X[k];
    W.Index_UB = b[Base_UL];
    W.Valid_B = W.Index_UB != 0;
    // Index 0 marks an unused point and ends the list, so the second point is then not written at
    // all, its Valid_B included. The encoder and the text also stop at the first invalid point,
    // and any other reader of Points_X[1] has to check Points_X[0] first.
    if (!W.Valid_B)
      break;
    // Here the low piece is two bits wide and the eight high bits follow: 0x50 with low bits 01
    // gives 0x50 * 4 + 1 = 321. X_f and Y_f hold this 10-bit number, 0 to 1023, without scaling.
    const BIT_FIELD X[] = {{Base_UL + 1, 2, 2}, {Base_UL + 2, 0, 8}};
    const BIT_FIELD Y[] = {{Base_UL + 1, 0, 2}, {Base_UL + 3, 0, 8}};
    W.X_f = static_cast<float>(ExtractFromBuffer<uint32_t>(b, X));
    W.Y_f = static_cast<float>(ExtractFromBuffer<uint32_t>(b, Y));
    // The byte holds hundredths above 1.0: 120 gives 2.2, and the range is 1.0 to 3.55.
    W.Gamma_f = static_cast<float>(b[Base_UL + 4]) / 100.0f + 1.0f;
  }
  return {};
}

EDID_REPORT CEdidDescriptorBlocksParser::EncodeSingleDescriptor(const ZEP_EDID_WHITE_POINT_DATA (&Points_X)[2],
                                                                uint8_t *b, uint32_t) {
  for (uint32_t k = 0; k < 2; ++k) {
    const ZEP_EDID_WHITE_POINT_DATA &W = Points_X[k];
    if (!W.Valid_B)
      break;
    const uint32_t Base_UL = 5 + 5 * k;
    const BIT_FIELD X[] = {{Base_UL + 1, 2, 2}, {Base_UL + 2, 0, 8}};
    const BIT_FIELD Y[] = {{Base_UL + 1, 0, 2}, {Base_UL + 3, 0, 8}};
    // A valid point needs a non-zero index, as the decoder sets Valid_B from the index alone and
    // would take 0 as the end of the list.
    b[Base_UL] |= W.Index_UB;
    InjectInBuffer<uint32_t>(Truncate(W.X_f), b, X);
    InjectInBuffer<uint32_t>(Truncate(W.Y_f), b, Y);
    // Gamma is rounded and not cut because float arithmetic can land just below a whole number,
    // and cutting would then lose a step of 0.01. The decoded coordinates are whole numbers
    // already, so Truncate is enough for them.
    b[Base_UL + 4] |= static_cast<uint8_t>(RoundHalfAway((W.Gamma_f - 1.0f) * 100.0f));
  }
  // The groups end at byte 14, and the last three bytes take the same pattern as FillTextPadding
  // gives. This also happens when the loop stopped early.
  b[15] |= 0x0A;
  b[16] |= 0x20;
  b[17] |= 0x20;
  return {};
}

std::string CEdidDescriptorBlocksParser::SingleDescriptorToString(const ZEP_EDID_WHITE_POINT_DATA (&Points_X)[2],
                                                                  const std::string &P) {
  std::string Text;
  for (const ZEP_EDID_WHITE_POINT_DATA &W : Points_X) {
    if (!W.Valid_B) {
      Text += P + "Unused\n";
      break;
    }
    Text += P + "Index " + DataToString<unsigned char>(W.Index_UB) + ": (" + FloatText(W.X_f) + ", " +
            FloatText(W.Y_f) + ") / Gamma=" + FloatText(W.Gamma_f) + "\n";
  }
  return Text;
}

// ---- colour management ---------------------------------------------------------

EDID_REPORT CEdidDescriptorBlocksParser::DecodeSingleDescriptor(const uint8_t *b, uint32_t,
                                                                ZEP_EDID_COLOR_MANAGEMENT_DATA *pData_X) {
  pData_X->Version_UB = b[5];
  // Six 16-bit values fill bytes 6 to 17, A3 before A2 for each colour. No byte is left over,
  // which is why the encoder adds no padding.
  pData_X->RedA3_UW = ExtractFromBuffer<uint16_t>(b, 6);
  pData_X->RedA2_UW = ExtractFromBuffer<uint16_t>(b, 8);
  pData_X->GreenA3_UW = ExtractFromBuffer<uint16_t>(b, 10);
  pData_X->GreenA2_UW = ExtractFromBuffer<uint16_t>(b, 12);
  pData_X->BlueA3_UW = ExtractFromBuffer<uint16_t>(b, 14);
  pData_X->BlueA2_UW = ExtractFromBuffer<uint16_t>(b, 16);
  return {};
}

EDID_REPORT CEdidDescriptorBlocksParser::EncodeSingleDescriptor(const ZEP_EDID_COLOR_MANAGEMENT_DATA &D, uint8_t *b,
                                                                uint32_t) {
  b[5] |= D.Version_UB;
  InjectInBuffer<uint16_t>(D.RedA3_UW, b, 6);
  InjectInBuffer<uint16_t>(D.RedA2_UW, b, 8);
  InjectInBuffer<uint16_t>(D.GreenA3_UW, b, 10);
  InjectInBuffer<uint16_t>(D.GreenA2_UW, b, 12);
  InjectInBuffer<uint16_t>(D.BlueA3_UW, b, 14);
  InjectInBuffer<uint16_t>(D.BlueA2_UW, b, 16);
  return {};
}

std::string CEdidDescriptorBlocksParser::SingleDescriptorToString(const ZEP_EDID_COLOR_MANAGEMENT_DATA &D,
                                                                  const std::string &P) {
  auto N = [](uint32_t Value_UL) { return DataToString<unsigned int>(Value_UL); };
  return P + "Version: " + N(D.Version_UB) + P + "Red: A3=" + N(D.RedA3_UW) + ", A2=" + N(D.RedA2_UW) +
         ", A3=" + N(D.GreenA3_UW) + ", A2=" + N(D.GreenA2_UW) + ", A3=" + N(D.BlueA3_UW) + ", A2=" +
         N(D.BlueA2_UW) + "\n";
}

// ---- CVT three-byte codes ------------------------------------------------------

EDID_REPORT CEdidDescriptorBlocksParser::DecodeSingleDescriptor(const uint8_t *b, uint32_t,
                                                                ZEP_EDID_CVT_TIMING_CODE_DESCRIPTOR *pCodes_X) {
  pCodes_X->Version_UB = b[5];
  for (uint32_t k = 0; k < 4; ++k) {
    // The four codes start at bytes 6, 9, 12 and 15. With 0x1B, 0x24 as the first two bytes, the
    // line value is 0x21B and bits 3 and 2 give code 1, which is 16:9.
    const uint32_t c_UL = 6 + 3 * k;
    ZEP_EDID_CVT_TIMING_CODE &C = pCodes_X->Codes_X[k];
    const BIT_FIELD Lines[] = {{c_UL, 0, 8}, {c_UL + 1, 4, 4}};
    C.AddressableLines_UW = ExtractFromBuffer<uint16_t>(b, Lines);
    C.AspectRatio_E = GetCvtAspectRatio((b[c_UL + 1] >> 2) & 3u);
    // Bits 6 and 5 give one preferred rate, while bits 4 to 0 are separate flags for the supported
    // ones: 0x28 means 60 Hz preferred and 60 Hz supported. Nothing checks that the two agree.
    C.PreferredRefreshRate_UB = static_cast<uint8_t>(GetCvtPreferredVerticalRate((b[c_UL + 2] >> 5) & 3u));
    C.Rate50Hz_B = Bit(b, c_UL + 2, 4);
    C.Rate60Hz_B = Bit(b, c_UL + 2, 3);
    C.Rate75Hz_B = Bit(b, c_UL + 2, 2);
    C.Rate85Hz_B = Bit(b, c_UL + 2, 1);
    C.Rate60HzReducedBlanking_B = Bit(b, c_UL + 2, 0);
  }
  return {};
}

EDID_REPORT CEdidDescriptorBlocksParser::EncodeSingleDescriptor(const ZEP_EDID_CVT_TIMING_CODE_DESCRIPTOR &Codes_X,
                                                                uint8_t *b, uint32_t) {
  b[5] |= Codes_X.Version_UB;
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t c_UL = 6 + 3 * k;
    const ZEP_EDID_CVT_TIMING_CODE &C = Codes_X.Codes_X[k];
    const BIT_FIELD Lines[] = {{c_UL, 0, 8}, {c_UL + 1, 4, 4}};
    InjectInBuffer<uint16_t>(C.AddressableLines_UW, b, Lines);
    // The mask holds the code to its two bits, so the line bits in the upper half of the same byte
    // stay as they are. The ratio must be one of the four that GetCvtAspectRatioValue knows, and
    // the rate below one of 50, 60, 75 and 85.
    b[c_UL + 1] |= static_cast<uint8_t>((GetCvtAspectRatioValue(C.AspectRatio_E) & 3u) << 2);
    b[c_UL + 2] |= static_cast<uint8_t>((GetCvtPreferredVerticalRateValue(C.PreferredRefreshRate_UB) & 3u) << 5);
    SetBit(b, c_UL + 2, 4, C.Rate50Hz_B);
    SetBit(b, c_UL + 2, 3, C.Rate60Hz_B);
    SetBit(b, c_UL + 2, 2, C.Rate75Hz_B);
    SetBit(b, c_UL + 2, 1, C.Rate85Hz_B);
    SetBit(b, c_UL + 2, 0, C.Rate60HzReducedBlanking_B);
  }
  return {};
}

std::string CEdidDescriptorBlocksParser::SingleDescriptorToString(const ZEP_EDID_CVT_TIMING_CODE_DESCRIPTOR &Codes_X,
                                                                  const std::string &P) {
  std::string Text = P + "Version: " + DataToString<unsigned char>(Codes_X.Version_UB);
  for (const ZEP_EDID_CVT_TIMING_CODE &C : Codes_X.Codes_X) {
    Text += P + "Addressable lines: " + DataToString<unsigned int>(C.AddressableLines_UW) + ", aspect ratio: " +
            AspectRatioText(C.AspectRatio_E) +
            ", preferred vertical rate: " + DataToString<unsigned char>(C.PreferredRefreshRate_UB) + "Hz(supported:";
    if (C.Rate50Hz_B)
      Text += " 50Hz";
    if (C.Rate60Hz_B)
      Text += " 60Hz";
    if (C.Rate75Hz_B)
      Text += " 75Hz";
    if (C.Rate85Hz_B)
      Text += " 85Hz";
    if (C.Rate60HzReducedBlanking_B)
      Text += " 60Hz CVT-RB";
    Text += ")\n";
  }
  return Text;
}

// ---- established timings III -----------------------------------------------------

EDID_REPORT CEdidDescriptorBlocksParser::DecodeSingleDescriptor(
    const uint8_t *b, uint32_t, ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR *pTimings_X) {
  pTimings_X->Revision_UB = b[5];
  // The text prints every slot, so those that get no timing must hold the undefined value.
  for (uint32_t &Timing_UL : pTimings_X->Timings_E)
    Timing_UL = NB_ZEP_EDID_ADDITIONAL_TIMING;
  // The bitmap starts at the top bit of byte 6: timing 10 is byte 6 + 1 = 7, bit 7 - 2 = 5, and
  // the last one, 43, is byte 11, bit 4. The low half of byte 11 is not read.
  for (uint32_t v = 0; v < NB_ADDITIONAL_TIMINGS; ++v)
    if (Bit(b, 6 + v / 8, 7 - v % 8))
      pTimings_X->Timings_E[pTimings_X->NbTimings_UL++] = v;
  return {};
}

EDID_REPORT CEdidDescriptorBlocksParser::EncodeSingleDescriptor(
    const ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR &Timings_X, uint8_t *b, uint32_t) {
  static const char *const pOperation_c = "EncodeSingleDescriptor<_ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR>";
  EDID_REPORT Report_X;
  b[5] |= Timings_X.Revision_UB;
  const uint32_t Count_UL = Timings_X.NbTimings_UL;
  if (Count_UL > NB_ADDITIONAL_TIMINGS)
    Report_X.Warn(EDID_WARNING_INCOHERENT_DATA, CStdString::FormatEx("%s: Too many timing values (nb=%u vs max=%u)",
                                                                     pOperation_c, Count_UL, NB_ADDITIONAL_TIMINGS));
  for (uint32_t k = 0; k < Count_UL && k < NB_ADDITIONAL_TIMINGS; ++k) {
    const uint32_t v = Timings_X.Timings_E[k];
    // The timing number selects the byte to write, so this bound keeps the write within byte 11. A
    // number out of range is reported and skipped, and the rest of the list is still encoded; a
    // duplicate sets the same bit again.
    if (v < NB_ADDITIONAL_TIMINGS)
      SetBit(b, 6 + v / 8, 7 - v % 8, 1);
    else
      Report_X.Warn(EDID_WARNING_INCOHERENT_DATA,
                    CStdString::FormatEx("%s: Unsupported additional timing (value=%u)", pOperation_c, v));
  }
  return Report_X;
}

std::string CEdidDescriptorBlocksParser::SingleDescriptorToString(
    const ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR &Timings_X, const std::string &P) {
  std::string Text = P + "Version: " + DataToString<unsigned char>(Timings_X.Revision_UB);
  // The number before the colon is the slot and the one after it the timing stored there. The loop
  // runs over all 44 slots and not up to NbTimings_UL, so it relies on the decoder having filled
  // the unused ones.
  for (uint32_t v = 0; v < NB_ADDITIONAL_TIMINGS; ++v)
    Text += P + DataToString<unsigned int>(v) + ": " + DataToString<unsigned int>(Timings_X.Timings_E[v]) + "\n";
  return Text;
}

} // namespace EdidParser_NS
