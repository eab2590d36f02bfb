/*
 * Expands one macro list of video standards into a raster table and a name table, then answers
 * lookups by enumeration value, by picture geometry, or by the frame size and period a board
 * measured. Depth and audio enumerations become plain numbers through the bounds-checked ValueOf,
 * and the texts come from NameOf, which builds on it. The byte and pixel conversions both take
 * their ratio from IP_GetDataFormatFactors, so they agree on each layout. The tables are constant,
 * so calls may come in any order.
 */
#include "Repository/Ip/Ip2110.h"

#include <cmath>

// Lookups use the enumeration value as the array index, so the rows of the .def list must stand in
// ascending Value order, starting at 0 and without gaps. A row out of place would return another
// standard's raster.
const IP_2110_20_VIDEOSTD_CHARACTERISTICS GL_pIpVideoStandardCharacteristics_X[IP_VIDEOSTD_NB] = {
#define IP_VIDEOSTD_ROW(Value, Enumerator, Name, Progressive, Clock1001, TotalSamples, ActiveSamples,       \
                        TotalLines, ActiveLines, FrameRate, F1Lines, F1Active, F2Lines, F2Active, SyncStart, \
                        PixelClock)                                                                         \
  {Value,    Progressive, Clock1001, TotalSamples, ActiveSamples, TotalLines, ActiveLines, FrameRate,       \
   F1Lines,  F1Active,    F2Lines,   F2Active,     SyncStart,     PixelClock},
#include "Repository/Ip/IpVideoStandards.def"
#undef IP_VIDEOSTD_ROW
};

namespace {

// Expanded from the same list as the raster table, so one index addresses the same standard in
// both.
const char *const pIpVideoStdNames_c[IP_VIDEOSTD_NB] = {
#define IP_VIDEOSTD_ROW(Value, Enumerator, Name, ...) Name,
#include "Repository/Ip/IpVideoStandards.def"
#undef IP_VIDEOSTD_ROW
};

const char *const pUnknown_c = "UNKNOWN";

// Both halves of the window are compared as unsigned values, so a measured
// period below the tolerance matches nothing.
constexpr uint32_t FRAME_PERIOD_TOLERANCE_US = 50;

// Entry of an enumeration value in a table indexed by value; Fallback for a
// value outside the table.
template <typename R, typename T, std::size_t N> R ValueOf(const R (&pTable)[N], T Value, R Fallback = R()) {
  // The signed 64-bit copy keeps a negative value such as IP_VIDEOSTD_NONE negative, so the range
  // test rejects it instead of seeing a huge index.
  const auto Index = static_cast<int64_t>(Value);
  return (Index >= 0 && Index < static_cast<int64_t>(N)) ? pTable[Index] : Fallback;
}

template <typename T, std::size_t N> const char *NameOf(const char *const (&pNames)[N], T Value) {
  return ValueOf(pNames, Value, pUnknown_c);
}

} // namespace

const IP_2110_20_VIDEOSTD_CHARACTERISTICS *IP_GetVidStdCharacteristics(IP_2110_20_VIDEOSTD Std_E) {
  // The enumeration has a signed underlying type, so the first test catches IP_VIDEOSTD_NONE (-1)
  // and a failed search result can be passed in directly.
  if (Std_E < 0 || Std_E >= IP_VIDEOSTD_NB)
    return nullptr;
  return &GL_pIpVideoStandardCharacteristics_X[Std_E];
}

IP_2110_20_VIDEOSTD IP_GetStdFromCharacteristics(uint32_t Width_UL, uint32_t Height_UL, int Progressive_i,
                                                 uint32_t FrameRate_UL, int Clock1001_i) {
  for (const auto &Row : GL_pIpVideoStandardCharacteristics_X) {
    // The two flags are compared for equality with the stored values, not for truth: a caller has
    // to pass exactly the value held in the row.
    if (Row.ActiveSamples == Width_UL && Row.ActiveLines == Height_UL &&
        Row.Progressive_B == static_cast<uint32_t>(Progressive_i) && Row.FrameRate == FrameRate_UL &&
        Row.Clock1001_B == static_cast<uint32_t>(Clock1001_i))
      return static_cast<IP_2110_20_VIDEOSTD>(Row.VideoStd_E);
  }
  return IP_VIDEOSTD_NONE;
}

// Scans the whole table and keeps the row whose nominal frame period is nearest to the measured
// one, among those whose scan and frame size fit. When nothing fits, *pStd_E is IP_VIDEOSTD_NONE
// while *pSampling_E and *pDepth_E keep what the caller had in them.
int IP_GetVideoStdFromHwMeasures(uint32_t FrameBytes_UL, uint32_t FramePeriodUs_UL, int Progressive_i,
                                 IP_2110_20_VIDEOSTD *pStd_E, IP_2110_20_SAMPLING *pSampling_E,
                                 IP_2110_20_DEPTH *pDepth_E) {
  if (pStd_E != nullptr)
    *pStd_E = IP_VIDEOSTD_NONE;
  uint32_t BestDistance_UL = 0xFFFFFFFFu;
  int Found_i = 0;
  auto Record = [&](const IP_2110_20_VIDEOSTD_CHARACTERISTICS &Row, IP_2110_20_DEPTH Depth_E, uint32_t Distance_UL) {
    if (pStd_E != nullptr)
      *pStd_E = static_cast<IP_2110_20_VIDEOSTD>(Row.VideoStd_E);
    if (pSampling_E != nullptr)
      *pSampling_E = IP_2110_20_SAMPLING_YCBCR_422;
    if (pDepth_E != nullptr)
      *pDepth_E = Depth_E;
    BestDistance_UL = Distance_UL;
    Found_i = 1;
  };

  for (const auto &Row : GL_pIpVideoStandardCharacteristics_X) {
    const double Divisor_d = Row.Clock1001_B ? 1.001 : 1.0;
    // Nominal period in whole microseconds: a rate of 30 gives 33333, and 30 with the 1/1.001 flag
    // gives 33367.
    const auto Nominal_UL = static_cast<uint32_t>(std::round(1000000.0 / (Row.FrameRate / Divisor_d)));
    const uint32_t Pixels_UL = static_cast<uint32_t>(Row.ActiveSamples) * Row.ActiveLines;
    const uint32_t Distance_UL =
        Nominal_UL > FramePeriodUs_UL ? Nominal_UL - FramePeriodUs_UL : FramePeriodUs_UL - Nominal_UL;
    // The window alone cannot separate a rate from its 1/1.001 variant: 33333 and 33367 are 34
    // apart, within the tolerance of 50. The distance decides, so a measured 33360 goes to 33367
    // (distance 7) rather than 33333 (distance 27).
    const bool Qualifies_B = FramePeriodUs_UL - FRAME_PERIOD_TOLERANCE_US <= Nominal_UL &&
                             Nominal_UL <= FramePeriodUs_UL + FRAME_PERIOD_TOLERANCE_US &&
                             Row.Progressive_B == static_cast<uint32_t>(Progressive_i);
    if (!Qualifies_B)
      continue;
    // 8-bit 4:2:2 takes 2 bytes a pixel, so 1920x1080 must measure 4147200 bytes. The strict
    // comparison keeps the earlier row when two are equally near.
    if (FrameBytes_UL == static_cast<uint32_t>(Pixels_UL * 2.0) && Distance_UL < BestDistance_UL)
      Record(Row, IP_2110_20_DEPTH_8BIT, Distance_UL);
    // 10-bit 4:2:2 is counted here as packed 20-bit pixels, 5184000 bytes for 1920x1080. This
    // differs from the buffer layout of IP_DATA_FORMAT_10BIT_422, which takes 8 bytes per 3
    // pixels.
    if (FrameBytes_UL == static_cast<uint32_t>(Pixels_UL * 2.5) && Distance_UL < BestDistance_UL)
      Record(Row, IP_2110_20_DEPTH_10BIT, Distance_UL);
  }
  return Found_i;
}

// Bits per sample. Like the three audio converters below, it gives 0 for a value outside its
// table, so check the result before dividing by it.
uint32_t IP_VideoDepthToValue(IP_2110_20_DEPTH Depth_E) {
  static const uint32_t pBits_UL[] = {8, 10};
  return ValueOf(pBits_UL, Depth_E);
}

// Bytes per audio sample: 2 for L16, 3 for L24.
uint32_t IP_AudioFormatEnumToValue(IP_2110_30_AUDIO_FORMAT Format_E) {
  static const uint32_t pBytes_UL[] = {2, 3};
  return ValueOf(pBytes_UL, Format_E);
}

uint32_t IP_AudioSamplingRateEnumToValue(IP_2110_30_AUDIO_SAMPLING_RATE Rate_E) {
  static const uint32_t pHz_UL[] = {48000, 96000};
  return ValueOf(pHz_UL, Rate_E);
}

// Packet duration in microseconds, so that 125 us stays a whole number.
uint32_t IP_AudioPacketTimeEnumToValue(IP_2110_30_AUDIO_PACKET_TIME Time_E) {
  static const uint32_t pUs_UL[] = {1000, 125};
  return ValueOf(pUs_UL, Time_E);
}

bool IP_DataFormatIs10Bit(IP_DATA_FORMAT Format_E) { return Format_E == IP_DATA_FORMAT_10BIT_422; }

bool IP_DataFormatHasAlpha(IP_DATA_FORMAT) { return false; }

void IP_GetDataFormatFactors(IP_DATA_FORMAT Format_E, uint8_t *pBytes_UC, uint8_t *pPixels_UC) {
  // These presets are what an unknown format returns. Zero bytes is the mark the two translators
  // test for, and one pixel keeps the group usable as a divisor.
  uint8_t Bytes_UC = 0;
  uint8_t Pixels_UC = 1;
  switch (Format_E) {
  case IP_DATA_FORMAT_8BIT_422: Bytes_UC = 4; Pixels_UC = 2; break;
  case IP_DATA_FORMAT_10BIT_422: Bytes_UC = 8; Pixels_UC = 3; break;
  }
  if (pBytes_UC != nullptr)
    *pBytes_UC = Bytes_UC;
  if (pPixels_UC != nullptr)
    *pPixels_UC = Pixels_UC;
}

uint32_t IP_TranslatePixelsToSize(IP_DATA_FORMAT Format_E, uint32_t Pixels_UL) {
  uint8_t Bytes_UC = 0;
  uint8_t Group_UC = 1;
  IP_GetDataFormatFactors(Format_E, &Bytes_UC, &Group_UC);
  if (Bytes_UC == 0)
    return 0;
  // A partial group has no byte size of its own: 1280 pixels in the 10-bit layout leave a
  // remainder of 2 and are refused, while 1920 divide evenly by 3.
  if (Pixels_UL % Group_UC != 0)
    return 0xFFFFFFFFu;
  // Multiplies before dividing to stay exact: 1920 pixels give 1920 * 8 / 3 = 5120 bytes in 10-bit
  // and 3840 in 8-bit. The product is held in 32 bits, which limits the 10-bit layout to 536870911
  // pixels.
  return Pixels_UL * Bytes_UC / Group_UC;
}

uint32_t IP_TranslateSizeToPixel(IP_DATA_FORMAT Format_E, uint32_t Size_UL) {
  uint8_t Bytes_UC = 0;
  uint8_t Group_UC = 1;
  IP_GetDataFormatFactors(Format_E, &Bytes_UC, &Group_UC);
  if (Bytes_UC == 0)
    return 0;
  // Bytes that do not complete a pixel are dropped: in the 10-bit layout 5120 bytes give 1920
  // pixels, and 10 bytes give 30 / 8 = 3.
  return Size_UL * Group_UC / Bytes_UC;
}

const char *IP_GetVideoStdName(IP_2110_20_VIDEOSTD Std_E) { return NameOf(pIpVideoStdNames_c, Std_E); }

const char *IP_GetSamplingName(IP_2110_20_SAMPLING Sampling_E) {
  static const char *const pNames_c[] = {"YUV 4:2:2"};
  return NameOf(pNames_c, Sampling_E);
}

const char *IP_GetDepthName(IP_2110_20_DEPTH Depth_E) {
  static const char *const pNames_c[] = {"8-bit", "10-bit"};
  return NameOf(pNames_c, Depth_E);
}

const char *IP_GetColorimetryName(IP_2110_20_COLORIMETRY Colorimetry_E) {
  static const char *const pNames_c[] = {"BT709"};
  return NameOf(pNames_c, Colorimetry_E);
}

const char *IP_GetTcsName(IP_2110_20_TRANSFER_CHARACTERISTICS Tcs_E) {
  static const char *const pNames_c[] = {"SDR"};
  return NameOf(pNames_c, Tcs_E);
}
