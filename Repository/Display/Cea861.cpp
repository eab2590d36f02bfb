/*
 * Translates between the library's color encodings and the color fields of an HDMI AVI infoframe,
 * in both directions. On the way out, AviInfoframeSetup derives the fields from encoding,
 * sampling, VIC and pixel repetition and packs them into payload bytes. On the way in, CCEA_861
 * unpacks the bytes into an AviIFValues, which is the key of a first table giving an HDMI
 * encoding; a second table turns that into a core encoding. The constructor fills both tables from
 * Cea861AviEncodings.def, and lookups only read them. A separate name table serves the text
 * functions.
 */
#include "Repository/Display/Cea861.h"

#include "Repository/Dbg/ErrorStack.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

// ---- Names -----------------------------------------------------------------

enum CEA861_ENUMERATION {
  // The CEA861_VALUE macro pastes its first argument onto "CEA861_ENUM_", so each enumerator has
  // to end in exactly the word the rows of Cea861Values.def use.
  CEA861_ENUM_RGB_OR_YUV,
  CEA861_ENUM_VIDEO_FORMAT,
  CEA861_ENUM_COLORIMETRY,
  CEA861_ENUM_EXTENDED_COLORIMETRY,
  CEA861_ENUM_RGB_QUANTIZATION_RANGE,
  CEA861_ENUM_YCC_QUANTIZATION_RANGE,
  // The double underscore is the pasted prefix followed by a type name that itself begins with an
  // underscore.
  CEA861_ENUM__HDMI_COLOR_ENCODING,
};

// One named value. The enumeration is part of the row because different enumerations use the same
// small numbers.
struct CEA861_NAME {
  CEA861_ENUMERATION Enumeration_E;
  int32_t Value_l;
  const char *pName_c;
};

// The included file is expanded into one initializer per row; #Name turns the enumerator's own
// spelling into the text, so the names are string literals that callers must not free.
const CEA861_NAME pCea861Names_X[] = {
#define CEA861_VALUE(Enumeration, Name, Value) {CEA861_ENUM_##Enumeration, Value, #Name},
#include "Repository/Display/Cea861Values.def"
#undef CEA861_VALUE
};

// Searches the table from the top, so the first matching row gives the name. A value without a row
// gives "Unknown" and not null, which lets callers append the result directly.
const char *NameOf(CEA861_ENUMERATION Enumeration_E, int32_t Value_l) {
  for (const auto &Row : pCea861Names_X)
    if (Row.Enumeration_E == Enumeration_E && Row.Value_l == Value_l)
      return Row.pName_c;
  return "Unknown";
}

// ---- CE formats ------------------------------------------------------------

// Every VIC from 2 to 107; VIC 1 (640x480) is an IT format.
constexpr unsigned int CE_VIC_COUNT = 106;
constexpr uint32_t CE_FIRST_VIC = 2;
// The VICs in ascending order, filled at compile time: index 0 holds 2 and index 105 holds 107.
// IsCEVideoFormatVic searches it by halving, so the order must stay ascending.
struct CE_VIC_TABLE {
  uint32_t Vics_UL[CE_VIC_COUNT];
  constexpr CE_VIC_TABLE() : Vics_UL() {
    for (unsigned int i = 0; i < CE_VIC_COUNT; ++i)
      Vics_UL[i] = CE_FIRST_VIC + i;
  }
};
constexpr CE_VIC_TABLE pCE_Video_Format_VICs_UL;

// ---- AVI payload bits ------------------------------------------------------

constexpr uint8_t PB1_Y_SHIFT = 5;
// The PB numbers in these names count from 1 as in the standard, while the payload arrays count
// from 0: PB2 is index 1. Packing and unpacking share these constants, so a change affects both
// directions.
constexpr uint8_t PB2_C_SHIFT = 6;
constexpr uint8_t PB3_Q_SHIFT = 2;
constexpr uint8_t PB3_EC_SHIFT = 4;
constexpr uint8_t PB4_VIC_MASK = 0x7F;
constexpr uint8_t PB5_YQ_SHIFT = 6;
constexpr uint8_t PB5_REPETITION_MASK = 0x0F;
// Goes unshifted into the low four bits of PB2, the active format field, where 8 means the same as
// the picture.
constexpr uint8_t ACTIVE_FORMAT_AS_PICTURE = 8;

constexpr unsigned int CEA_STATUS_OK = 0;
constexpr unsigned int CEA_STATUS_NO_ENCODING = 6;

// Samplings of the public DV interface by chroma structure.
constexpr int32_t SAMPLING_LAST_420 = ZEP_DV_SAMPLING_4_2_0_16BITS;
// The last values mark where each chroma group ends; GetColorComponentFromBufferSampling relies on
// the public enumeration listing 4:2:0 first, then 4:2:2, then 4:4:4.
constexpr int32_t SAMPLING_LAST_422 = ZEP_DV_SAMPLING_4_2_2_16BITS;
constexpr int32_t SAMPLING_LAST_444 = ZEP_DV_SAMPLING_4_4_4_16BITS;

bool IsOneOf(_CORE_COLOR_ENCODING Encoding_E, std::initializer_list<_CORE_COLOR_ENCODING> Encodings) {
  return std::find(Encodings.begin(), Encodings.end(), Encoding_E) != Encodings.end();
}

} // namespace

// ---- AviIFValues -------------------------------------------------------------

AviIFValues::AviIFValues()
    : RgbOrYuv_E(RGB_OR_YUV_RGB), VideoFormat_E(VIDEO_FORMAT_NOT_TAKEN_INTO_ACCOUNT), Colorimetry_E(NB_COLORIMETRY),
      ExtendedColorimetry_E(EXTENDED_COLORIMETRY_NOT_TAKEN_INTO_ACCOUNT),
      RgbQuantizationRange_E(RGB_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT),
      YccQuantizationRange_E(YCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT) {}

AviIFValues::AviIFValues(RGB_OR_YUV RgbOrYuv, VIDEO_FORMAT VideoFormat, COLORIMETRY Colorimetry,
                         EXTENDED_COLORIMETRY ExtendedColorimetry, RGB_QUANTIZATION_RANGE RgbQuantizationRange,
                         YCC_QUANTIZATION_RANGE YccQuantizationRange)
    : RgbOrYuv_E(RgbOrYuv), VideoFormat_E(VideoFormat), Colorimetry_E(Colorimetry),
      ExtendedColorimetry_E(ExtendedColorimetry), RgbQuantizationRange_E(RgbQuantizationRange),
      YccQuantizationRange_E(YccQuantizationRange) {}

// Orders by all six fields, the first difference deciding. This makes the type usable as a key of
// the encoding table: a field left out here would make two descriptions that differ only in it
// count as the same key.
bool AviIFValues::operator<(const AviIFValues &Other_X) const {
  auto Key = [](const AviIFValues &V) {
    return std::make_tuple(static_cast<int32_t>(V.RgbOrYuv_E), static_cast<int32_t>(V.VideoFormat_E),
                           static_cast<int32_t>(V.Colorimetry_E), static_cast<int32_t>(V.ExtendedColorimetry_E),
                           static_cast<int32_t>(V.RgbQuantizationRange_E),
                           static_cast<int32_t>(V.YccQuantizationRange_E));
  };
  return Key(*this) < Key(Other_X);
}

// Gives the text for the error line of GetDvColorEncoding; a field value without a row in the name
// table shows as "Unknown".
std::string AviIFValues::ToString() const {
  std::string Text;
  auto Add = [&Text](const char *pField_c, const char *pName_c) {
    Text += pField_c;
    Text += pName_c;
    Text += ", ";
  };
  Add("RgbOrYuv_E", CCEA_861::RgbOrYuvToString(RgbOrYuv_E));
  Add("VideoFormat_E", CCEA_861::VideoFormatToString(VideoFormat_E));
  Add("Colorimetry_E", CCEA_861::ColorimetryToString(Colorimetry_E));
  Add("ExtendedColorimetry_E", CCEA_861::ExtendedColorimetryToString(ExtendedColorimetry_E));
  Add("RgbQuantizationRange_E", CCEA_861::RgbQuantizationRangeToString(RgbQuantizationRange_E));
  Add("YccQuantizationRange_E", CCEA_861::YccQuantizationRangeToString(YccQuantizationRange_E));
  return Text;
}

// An encoding that is not listed, CORE_CE_NONE included, counts as not RGB, so with a 4:4:4
// sampling AviInfoframeSetup declares it as YCbCr 4:4:4.
bool AviIFValues::IsRgb(_CORE_COLOR_ENCODING Encoding_E) {
  // Adobe YCC 601 is a YCbCr encoding: its extended colorimetry is only
  // defined with a YCbCr Y value.
  return IsOneOf(Encoding_E, {CORE_CE_RGB_FULL, CORE_CE_RGB_LIMITED, CORE_CE_ADOBE_RGB, CORE_CE_BT2020_RGB_FULL,
                              CORE_CE_BT2020_RGB_LIMITED, CORE_CE_DCI_P3_RGB_D65, CORE_CE_DCI_P3_RGB_THEATER});
}

// Gives the C field and the EC field that belong together. The switch sets at most one of them,
// and the extended one then decides the other: CORE_CE_ADOBE_RGB sets only Extended_E, and the
// step after the switch makes the colorimetry "extended information". Encodings without a case,
// such as CORE_CE_RGB_FULL or the DCI-P3 ones, succeed with "no data" and "none".
unsigned int AviIFValues::GetColorimetries(_CORE_COLOR_ENCODING Encoding_E, COLORIMETRY *pColorimetry_E,
                                           EXTENDED_COLORIMETRY *pExtendedColorimetry_E) {
  if (pColorimetry_E == nullptr || pExtendedColorimetry_E == nullptr)
    return ZEPERR_INVALIDPOINTER;
  COLORIMETRY Colorimetry_E = COLORIMETRY_NO_DATA_COLORIMETRY;
  EXTENDED_COLORIMETRY Extended_E = EXTENDED_COLORIMETRY_NONE;
  switch (Encoding_E) {
  case CORE_CE_YUV_601:
  case CORE_CE_YUV_601_FULL: Colorimetry_E = COLORIMETRY_SMPTE_170M_COLORIMETRY; break;
  case CORE_CE_YUV_709:
  case CORE_CE_YUV_709_FULL: Colorimetry_E = COLORIMETRY_ITU_R_BT_709_COLORIMETRY; break;
  case CORE_CE_XVYCC_601: Extended_E = EXTENDED_COLORIMETRY_XVYCC_601; break;
  case CORE_CE_XVYCC_709: Extended_E = EXTENDED_COLORIMETRY_XVYCC_709; break;
  case CORE_CE_SYCC_601: Extended_E = EXTENDED_COLORIMETRY_SYCC_601; break;
  case CORE_CE_ADOBE_YCC_601: Extended_E = EXTENDED_COLORIMETRY_ADOBE_YCC_601; break;
  case CORE_CE_ADOBE_RGB: Extended_E = EXTENDED_COLORIMETRY_ADOBE_RGB; break;
  case CORE_CE_BT2020_YCCBCCRC: Extended_E = EXTENDED_COLORIMETRY_ITU_R_BT_2020_YCC_CBC_CRC; break;
  // RGB and YCbCr share this one value; a receiver tells them apart by the Y field.
  case CORE_CE_BT2020_RGB_FULL:
  case CORE_CE_BT2020_RGB_LIMITED:
  case CORE_CE_BT2020_YCBCR: Extended_E = EXTENDED_COLORIMETRY_ITU_R_BT_2020_RGB_OR_Y_CB_CR; break;
  default: break;
  }
  // The EC bits count only when C announces them; GetExtendedColorimetry ignores them otherwise
  // when reading.
  if (Extended_E != EXTENDED_COLORIMETRY_NONE)
    Colorimetry_E = COLORIMETRY_EXTENDED_COLORIMETRY_INFORMATION;
  *pColorimetry_E = Colorimetry_E;
  *pExtendedColorimetry_E = Extended_E;
  return 0;
}

// Picks a default encoding from the pixel layout alone: BT.709 for the YUV and ICtCp packings
// listed, full-range RGB for the RGB ones. For another packing an error line is written and
// *pEncoding_E keeps its old value.
unsigned int AviIFValues::GetColorEncodingFromBufferPacking(_ZEP_BUFFERPACKING Packing_E,
                                                            _CORE_COLOR_ENCODING *pEncoding_E) {
  ZEP_OPERATION;
  if (pEncoding_E == nullptr)
    return ZEPERR_INVALIDPOINTER;
  switch (Packing_E) {
  case ZEP_BUFPACK_VIDEO_YUV422_8:
  case ZEP_BUFPACK_VIDEO_YUV422_10:
  case ZEP_BUFPACK_VIDEO_YUV4444_8:
  case ZEP_BUFPACK_VIDEO_YUV444_10:
  case ZEP_BUFPACK_VIDEO_PLANAR_YVU420_8:
  case ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8:
  case ZEP_BUFPACK_VIDEO_YUV422_16:
  case ZEP_BUFPACK_VIDEO_YUV444_8:
  case ZEP_BUFPACK_VIDEO_ICTCP_422_8:
  case ZEP_BUFPACK_VIDEO_ICTCP_422_10:
  case ZEP_BUFPACK_VIDEO_YUV422_10_NOPAD_BIGEND:
  case ZEP_BUFPACK_VIDEO_PLANAR_NV12: *pEncoding_E = CORE_CE_YUV_709; return 0;
  case ZEP_BUFPACK_VIDEO_RGB_32:
  case ZEP_BUFPACK_VIDEO_RGB_24:
  case ZEP_BUFPACK_VIDEO_RGB_64:
  case ZEP_BUFPACK_VIDEO_RGB444_10_LSB_PAD:
  case ZEP_BUFPACK_VIDEO_RGBA4444_10_LSB_PAD:
  case ZEP_BUFPACK_VIDEO_RGBA4444_16: *pEncoding_E = CORE_CE_RGB_FULL; return 0;
  default: break;
  }
  ZEP_ERROR("Invalid buffer packing value (%08xh)", static_cast<unsigned int>(Packing_E));
  return ZEPERR_INCOHERENTLIBSTATE;
}

// Finds the group by comparing with the last value of each, so the tests must run in ascending
// order. Rgb_i matters only for 4:4:4, the one group that carries either kind; a 4:2:2 sampling
// gives YUV 4:2:2 even for an RGB encoding. Values outside the enumeration's range fall back to
// RGB.
RGB_OR_YUV AviIFValues::GetColorComponentFromBufferSampling(_ZEP_DV_SAMPLING Sampling_E, int Rgb_i) {
  const auto Sampling_l = static_cast<int32_t>(Sampling_E);
  if (Sampling_l < 0 || Sampling_l > SAMPLING_LAST_444)
    return RGB_OR_YUV_RGB;
  if (Sampling_l <= SAMPLING_LAST_420)
    return RGB_OR_YUV_YUV_4_2_0;
  if (Sampling_l <= SAMPLING_LAST_422)
    return RGB_OR_YUV_YUV_4_2_2;
  return Rgb_i ? RGB_OR_YUV_RGB : RGB_OR_YUV_YUV_4_4_4;
}

RGB_QUANTIZATION_RANGE AviIFValues::GetRgbRange(_CORE_COLOR_ENCODING Encoding_E) {
  if (IsOneOf(Encoding_E, {CORE_CE_RGB_FULL, CORE_CE_BT2020_RGB_FULL}))
    return RGB_QUANTIZATION_RANGE_FULL;
  if (IsOneOf(Encoding_E, {CORE_CE_RGB_LIMITED, CORE_CE_BT2020_RGB_LIMITED}))
    return RGB_QUANTIZATION_RANGE_LIMITED;
  // Other encodings, Adobe RGB and DCI-P3 among them, do not state a range; the receiver then goes
  // by the video format.
  return RGB_QUANTIZATION_RANGE_DEFAULT;
}

YCC_QUANTIZATION_RANGE AviIFValues::GetYccRange(_CORE_COLOR_ENCODING Encoding_E) {
  if (IsOneOf(Encoding_E, {CORE_CE_YUV_601_FULL, CORE_CE_YUV_709_FULL}))
    return YCC_QUANTIZATION_RANGE_FULL;
  if (IsOneOf(Encoding_E, {CORE_CE_RGB_LIMITED, CORE_CE_BT2020_RGB_LIMITED}))
    return YCC_QUANTIZATION_RANGE_LIMITED;
  return YCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT;
}

// Builds the payload in a local array and copies it out in one step, so a null pointer is refused
// before anything is written and the caller's old contents never mix with the new. The stream type
// has no influence. Only the payload is produced here: the function fills in no header or
// checksum.
unsigned int AviIFValues::AviInfoframeSetup(_ZEP_STREAMTYPE, _DVI_TIMING Timing_X, _CORE_COLOR_ENCODING Encoding_E,
                                            _ZEP_DV_SAMPLING Sampling_E, uint32_t Vic_UL,
                                            _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) {
  if (pInfoFrame_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  COLORIMETRY Colorimetry_E = COLORIMETRY_NO_DATA_COLORIMETRY;
  EXTENDED_COLORIMETRY Extended_E = EXTENDED_COLORIMETRY_NONE;
  // The result needs no check: the function fails only for null pointers, and both are addresses
  // of locals.
  GetColorimetries(Encoding_E, &Colorimetry_E, &Extended_E);
  const RGB_OR_YUV Y_E = GetColorComponentFromBufferSampling(Sampling_E, IsRgb(Encoding_E) ? 1 : 0);
  const RGB_QUANTIZATION_RANGE Q_E = GetRgbRange(Encoding_E);
  // YQ is 1 for the two full-range YUV encodings and 0 for everything else, so RGB frames carry 0
  // too.
  const uint8_t Yq_UC = IsOneOf(Encoding_E, {CORE_CE_YUV_601_FULL, CORE_CE_YUV_709_FULL}) ? 1 : 0;
  // The field counts the extra repeats: a PixelRepetition of 2 is sent as 1. Both 0 and 1 mean no
  // repetition, and testing for 0 first keeps the unsigned subtraction from wrapping.
  const uint32_t Repetition_UL = Timing_X.PixelRepetition == 0 ? 0 : Timing_X.PixelRepetition - 1;

  // Every bit not set below is cleared: no scan, bar or active-format
  // information, no picture aspect, no content type.
  uint8_t pPayload_UC[sizeof(_ZEP_DV_HDMI_AVI_INFOFRAME)] = {};
  pPayload_UC[0] = static_cast<uint8_t>((Y_E & 0x03) << PB1_Y_SHIFT);
  pPayload_UC[1] = static_cast<uint8_t>(((Colorimetry_E & 0x03) << PB2_C_SHIFT) | ACTIVE_FORMAT_AS_PICTURE);
  // EC sits above Q in the same byte: an EC of 4 with a Q of 2 gives 0x40 | 0x08 = 0x48.
  pPayload_UC[2] = static_cast<uint8_t>(((Extended_E & 0x07) << PB3_EC_SHIFT) | ((Q_E & 0x03) << PB3_Q_SHIFT));
  pPayload_UC[3] = static_cast<uint8_t>(Vic_UL & PB4_VIC_MASK);
  pPayload_UC[4] = static_cast<uint8_t>((Yq_UC << PB5_YQ_SHIFT) | (Repetition_UL & PB5_REPETITION_MASK));
  // No bars: top and left bars end before line/pixel 0, bottom and right
  // ones start after the last.
  pPayload_UC[7] = 0xFF;
  pPayload_UC[8] = 0xFF;
  pPayload_UC[11] = 0xFF;
  pPayload_UC[12] = 0xFF;
  // Copies as many bytes as the structure has, so its members must lie in payload order starting
  // with PB1. Bytes without a value above arrive as zero.
  std::memcpy(pInfoFrame_X, pPayload_UC, sizeof(pPayload_UC));
  return 0;
}

// ---- CCEA_861 ----------------------------------------------------------------

CCEA_861::CCEA_861() { Init(); }

// The instance is built at the first call, which the language makes safe between threads, and is
// const afterwards, so callers can share it without a lock.
const CCEA_861 &CCEA_861::GetInstance() {
  static const CCEA_861 Instance;
  return Instance;
}

// The RGB rows and the three YCbCr passes differ in the first key field, so their keys cannot
// collide and the order of these calls does not matter.
void CCEA_861::Init() {
  InitRgbColorEncodings();
  InitYccColorEncodings(RGB_OR_YUV_YUV_4_2_2);
  InitYccColorEncodings(RGB_OR_YUV_YUV_4_4_4);
  InitYccColorEncodings(RGB_OR_YUV_YUV_4_2_0);
  InitHdmiColorEncodingToDvColorEncoding();
}

// emplace does not replace an entry that is already there under an equal key, so adding a second
// encoding for the same description does not change the first.
void CCEA_861::AddDescriptionToMap(const AviIFValues &Values_X, _HDMI_COLOR_ENCODING Encoding_E) {
  m_AviToHdmiEncoding.emplace(Values_X, Encoding_E);
}

void CCEA_861::InitRgbColorEncodings() {
// The definition file mixes three kinds of rows. Each function that includes it must define all
// three macros, leaving empty those it does not want, and undefine them afterwards so that the
// next one can give them another meaning.
#define AVI_RGB_ENCODING(VideoFormat, Colorimetry, Extended, RgbRange, Encoding)                                   \
  AddDescriptionToMap(AviIFValues(RGB_OR_YUV_RGB, VideoFormat, Colorimetry, Extended, RgbRange,                    \
                                  YCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT),                                  \
                      Encoding);
#define AVI_YCC_ENCODING(Colorimetry, Extended, YccRange, Encoding)
#define HDMI_TO_CORE_ENCODING(Hdmi, Core)
#include "Repository/Display/Cea861AviEncodings.def"
#undef AVI_RGB_ENCODING
#undef AVI_YCC_ENCODING
#undef HDMI_TO_CORE_ENCODING
}

// YCbCr rows name no chroma structure, so the same rows are added once per structure with
// RgbOrYuv_E filled in. Another value, RGB included, adds nothing.
void CCEA_861::InitYccColorEncodings(RGB_OR_YUV RgbOrYuv_E) {
  if (RgbOrYuv_E != RGB_OR_YUV_YUV_4_2_2 && RgbOrYuv_E != RGB_OR_YUV_YUV_4_4_4 && RgbOrYuv_E != RGB_OR_YUV_YUV_4_2_0)
    return;
#define AVI_RGB_ENCODING(VideoFormat, Colorimetry, Extended, RgbRange, Encoding)
// The video format and the RGB range are fixed to "not taken into account"; GetAviInfoframeValues
// sets the same two values for YCbCr frames, and without that match no lookup would succeed.
#define AVI_YCC_ENCODING(Colorimetry, Extended, YccRange, Encoding)                                                \
  AddDescriptionToMap(AviIFValues(RgbOrYuv_E, VIDEO_FORMAT_NOT_TAKEN_INTO_ACCOUNT, Colorimetry, Extended,          \
                                  RGB_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT, YccRange),                        \
                      Encoding);
#define HDMI_TO_CORE_ENCODING(Hdmi, Core)
#include "Repository/Display/Cea861AviEncodings.def"
#undef AVI_RGB_ENCODING
#undef AVI_YCC_ENCODING
#undef HDMI_TO_CORE_ENCODING
}

// Fills the second step of the lookup, from HDMI encoding to core encoding. An HDMI encoding that
// the first table can yield but that has no row here makes GetDvColorEncoding fail with an error
// line.
void CCEA_861::InitHdmiColorEncodingToDvColorEncoding() {
#define AVI_RGB_ENCODING(VideoFormat, Colorimetry, Extended, RgbRange, Encoding)
#define AVI_YCC_ENCODING(Colorimetry, Extended, YccRange, Encoding)
#define HDMI_TO_CORE_ENCODING(Hdmi, Core) m_HdmiToCoreEncoding.emplace(Hdmi, Core);
#include "Repository/Display/Cea861AviEncodings.def"
#undef AVI_RGB_ENCODING
#undef AVI_YCC_ENCODING
#undef HDMI_TO_CORE_ENCODING
}

// Reads the fields back and normalises them into a table key: a field that has no meaning in the
// given combination becomes "not taken into account", whatever its bits say. Frames that differ
// only in meaningless bits thus find the same row.
AviIFValues CCEA_861::GetAviInfoframeValues(const _DV_HDMI_AVI_INFOFRAME &InfoFrame_X) {
  const uint8_t *pPb_UC = InfoFrame_X.Data_UC; // pPb_UC[0] is PB1
  const auto Y_E = static_cast<RGB_OR_YUV>((pPb_UC[0] >> PB1_Y_SHIFT) & 0x03);
  const auto C_E = static_cast<COLORIMETRY>((pPb_UC[1] >> PB2_C_SHIFT) & 0x03);
  const auto Q_UC = static_cast<uint8_t>((pPb_UC[2] >> PB3_Q_SHIFT) & 0x03);
  const auto Ec_UC = static_cast<uint8_t>((pPb_UC[2] >> PB3_EC_SHIFT) & 0x07);
  const uint32_t Vic_UL = pPb_UC[3] & PB4_VIC_MASK;
  const auto Yq_UC = static_cast<uint8_t>((pPb_UC[4] >> PB5_YQ_SHIFT) & 0x03);

  AviIFValues Values_X;
  Values_X.Colorimetry_E = C_E;
  if (Y_E != RGB_OR_YUV_RGB || Q_UC == RGB_QUANTIZATION_RANGE_RESERVED) {
    // YCbCr, or RGB with a reserved range: the RGB range says nothing.
    Values_X.RgbOrYuv_E = Y_E;
    Values_X.RgbQuantizationRange_E = RGB_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT;
    Values_X.VideoFormat_E = VIDEO_FORMAT_NOT_TAKEN_INTO_ACCOUNT;
    Values_X.ExtendedColorimetry_E = GetExtendedColorimetry(Ec_UC, C_E);
    // YQ has two bits, but values above "full" are reserved; they are treated like an absent
    // range, as is the YQ of an RGB frame.
    Values_X.YccQuantizationRange_E = (Y_E == RGB_OR_YUV_RGB || Yq_UC > YCC_QUANTIZATION_RANGE_FULL)
                                          ? YCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT
                                          : static_cast<YCC_QUANTIZATION_RANGE>(Yq_UC);
    return Values_X;
  }
  Values_X.RgbOrYuv_E = RGB_OR_YUV_RGB;
  Values_X.RgbQuantizationRange_E = static_cast<RGB_QUANTIZATION_RANGE>(Q_UC);
  // Needs the range set on the line before: the VIC matters only when that range is "default".
  Values_X.VideoFormat_E = GetVideoFormat(Vic_UL, RGB_OR_YUV_RGB, Values_X.RgbQuantizationRange_E);
  Values_X.ExtendedColorimetry_E = GetExtendedColorimetry(Ec_UC, C_E);
  Values_X.YccQuantizationRange_E = YCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT;
  return Values_X;
}

// CORE_CE_NONE stands for a missing row, and the caller treats it as a failure.
_CORE_COLOR_ENCODING CCEA_861::GetDvColorEncodingInternal(_HDMI_COLOR_ENCODING Encoding_E) const {
  const auto It = m_HdmiToCoreEncoding.find(Encoding_E);
  return It != m_HdmiToCoreEncoding.end() ? It->second : CORE_CE_NONE;
}

// Looks the frame up in the two tables and falls back to the extended colorimetry alone when the
// first has no row. *pEncoding_E is written only on success. A frame that is simply unknown
// returns CEA_STATUS_NO_ENCODING without an error line; one is written only when the first table
// matches and the second does not.
unsigned int CCEA_861::GetDvColorEncoding(const _DV_HDMI_AVI_INFOFRAME &InfoFrame_X,
                                          _CORE_COLOR_ENCODING *pEncoding_E) const {
  ZEP_OPERATION;
  if (pEncoding_E == nullptr)
    return CEA_STATUS_NO_ENCODING;
  const AviIFValues Values_X = GetAviInfoframeValues(InfoFrame_X);
  const auto It = m_AviToHdmiEncoding.find(Values_X);
  if (It != m_AviToHdmiEncoding.end()) {
    const _CORE_COLOR_ENCODING Encoding_E = GetDvColorEncodingInternal(It->second);
    if (Encoding_E == CORE_CE_NONE) {
      ZEP_ERROR("Can't find any associated color encoding for the following AVI infoframe: %s",
                Values_X.ToString().c_str());
      return CEA_STATUS_NO_ENCODING;
    }
    *pEncoding_E = Encoding_E;
    return CEA_STATUS_OK;
  }
  // Extended colorimetries not in the table still name their encoding.
  if (Values_X.Colorimetry_E == COLORIMETRY_EXTENDED_COLORIMETRY_INFORMATION) {
    // Here Y and the ranges no longer count. The BT.2020 value shared by RGB and YCbCr has no
    // case, as it does not name a single encoding; such a frame needs a table row.
    switch (Values_X.ExtendedColorimetry_E) {
    case EXTENDED_COLORIMETRY_XVYCC_601: *pEncoding_E = CORE_CE_XVYCC_601; return CEA_STATUS_OK;
    case EXTENDED_COLORIMETRY_XVYCC_709: *pEncoding_E = CORE_CE_XVYCC_709; return CEA_STATUS_OK;
    case EXTENDED_COLORIMETRY_SYCC_601: *pEncoding_E = CORE_CE_SYCC_601; return CEA_STATUS_OK;
    case EXTENDED_COLORIMETRY_ADOBE_YCC_601: *pEncoding_E = CORE_CE_ADOBE_YCC_601; return CEA_STATUS_OK;
    case EXTENDED_COLORIMETRY_ADOBE_RGB: *pEncoding_E = CORE_CE_ADOBE_RGB; return CEA_STATUS_OK;
    case EXTENDED_COLORIMETRY_ITU_R_BT_2020_YCC_CBC_CRC: *pEncoding_E = CORE_CE_BT2020_YCCBCCRC; return CEA_STATUS_OK;
    default: break;
    }
  }
  return CEA_STATUS_NO_ENCODING;
}

// The format is part of the key only for RGB with the default range, where it decides which range
// is meant. VIC 16 then gives CE; VIC 1, VIC 0 and anything above 107 give IT.
VIDEO_FORMAT CCEA_861::GetVideoFormat(uint32_t Vic_UL, RGB_OR_YUV RgbOrYuv_E, RGB_QUANTIZATION_RANGE Range_E) {
  if (RgbOrYuv_E != RGB_OR_YUV_RGB || Range_E != RGB_QUANTIZATION_RANGE_DEFAULT)
    return VIDEO_FORMAT_NOT_TAKEN_INTO_ACCOUNT;
  return IsCEVideoFormatVic(Vic_UL) ? VIDEO_FORMAT_CE : VIDEO_FORMAT_IT;
}

// The EC bits are kept only when C announces them, so leftover bits beside another colorimetry
// cannot spoil the table lookup.
EXTENDED_COLORIMETRY CCEA_861::GetExtendedColorimetry(uint8_t Ec_UC, COLORIMETRY Colorimetry_E) {
  return Colorimetry_E == COLORIMETRY_EXTENDED_COLORIMETRY_INFORMATION ? static_cast<EXTENDED_COLORIMETRY>(Ec_UC)
                                                                       : EXTENDED_COLORIMETRY_NOT_TAKEN_INTO_ACCOUNT;
}

// A Q of 3, the reserved value, is reported as "not taken into account", as is the Q of a YCbCr
// frame.
RGB_QUANTIZATION_RANGE CCEA_861::GetRgbQuantizationRange(RGB_OR_YUV RgbOrYuv_E, uint8_t Q_UC) {
  return (RgbOrYuv_E == RGB_OR_YUV_RGB && Q_UC <= RGB_QUANTIZATION_RANGE_FULL)
             ? static_cast<RGB_QUANTIZATION_RANGE>(Q_UC)
             : RGB_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT;
}

YCC_QUANTIZATION_RANGE CCEA_861::GetYccQuantizationRange(RGB_OR_YUV RgbOrYuv_E, uint8_t Yq_UC) {
  // Relies on the three YCbCr values being adjacent, with 4:2:2 first and 4:2:0 last.
  const bool Ycc_B = RgbOrYuv_E >= RGB_OR_YUV_YUV_4_2_2 && RgbOrYuv_E <= RGB_OR_YUV_YUV_4_2_0;
  return (Ycc_B && Yq_UC <= YCC_QUANTIZATION_RANGE_FULL) ? static_cast<YCC_QUANTIZATION_RANGE>(Yq_UC)
                                                          : YCC_QUANTIZATION_RANGE_NOT_TAKEN_INTO_ACCOUNT;
}

// Needs the ascending order CE_VIC_TABLE is built with; a number outside 2 to 107 is simply not
// found.
bool CCEA_861::IsCEVideoFormatVic(uint32_t Vic_UL) {
  const uint32_t *pBegin_UL = pCE_Video_Format_VICs_UL.Vics_UL;
  const uint32_t *pEnd_UL = pBegin_UL + CE_VIC_COUNT;
  return std::binary_search(pBegin_UL, pEnd_UL, Vic_UL);
}

// This and the functions below choose the enumeration to search, since the number alone would be
// ambiguous; their result is never null.
const char *CCEA_861::RgbOrYuvToString(RGB_OR_YUV Value_E) { return NameOf(CEA861_ENUM_RGB_OR_YUV, Value_E); }
const char *CCEA_861::VideoFormatToString(VIDEO_FORMAT Value_E) { return NameOf(CEA861_ENUM_VIDEO_FORMAT, Value_E); }
const char *CCEA_861::ColorimetryToString(COLORIMETRY Value_E) { return NameOf(CEA861_ENUM_COLORIMETRY, Value_E); }
const char *CCEA_861::ExtendedColorimetryToString(EXTENDED_COLORIMETRY Value_E) {
  return NameOf(CEA861_ENUM_EXTENDED_COLORIMETRY, Value_E);
}
const char *CCEA_861::RgbQuantizationRangeToString(RGB_QUANTIZATION_RANGE Value_E) {
  return NameOf(CEA861_ENUM_RGB_QUANTIZATION_RANGE, Value_E);
}
const char *CCEA_861::YccQuantizationRangeToString(YCC_QUANTIZATION_RANGE Value_E) {
  return NameOf(CEA861_ENUM_YCC_QUANTIZATION_RANGE, Value_E);
}
const char *CCEA_861::HdmiColorEncodingToString(_HDMI_COLOR_ENCODING Value_E) {
  return NameOf(CEA861_ENUM__HDMI_COLOR_ENCODING, Value_E);
}
