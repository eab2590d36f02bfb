#pragma once
// CEA-861 AVI infoframe values: the colour fields of a received infoframe
// turned into a core colour encoding, the filling of an infoframe for
// transmission, and the set of video identification codes (VICs) that count
// as consumer-electronics (CE) formats.
//
// CCEA_861 builds its maps once in its constructor; lookups after that are
// pure and may run on any thread.

#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Display/DviTiming.h"
#include "Repository/Display/HdmiInfoframeRecords.h"
#include "ZephrinHD.h"

#include <cstdint>
#include <map>
#include <string>

// Each enumeration takes the rows of its own name from the data file.
#define CEA861_VALUE(Enumeration, Name, Value) CEA861_ROW_##Enumeration(Name, Value)
#define CEA861_ROW_RGB_OR_YUV(Name, Value)
#define CEA861_ROW_VIDEO_FORMAT(Name, Value)
#define CEA861_ROW_COLORIMETRY(Name, Value)
#define CEA861_ROW_EXTENDED_COLORIMETRY(Name, Value)
#define CEA861_ROW_RGB_QUANTIZATION_RANGE(Name, Value)
#define CEA861_ROW_YCC_QUANTIZATION_RANGE(Name, Value)
#define CEA861_ROW__HDMI_COLOR_ENCODING(Name, Value)

#undef CEA861_ROW_RGB_OR_YUV
#define CEA861_ROW_RGB_OR_YUV(Name, Value) Name = Value,
enum RGB_OR_YUV : int32_t {
#include "Repository/Display/Cea861Values.def"
};
#undef CEA861_ROW_RGB_OR_YUV
#define CEA861_ROW_RGB_OR_YUV(Name, Value)

#undef CEA861_ROW_VIDEO_FORMAT
#define CEA861_ROW_VIDEO_FORMAT(Name, Value) Name = Value,
enum VIDEO_FORMAT : int32_t {
#include "Repository/Display/Cea861Values.def"
};
#undef CEA861_ROW_VIDEO_FORMAT
#define CEA861_ROW_VIDEO_FORMAT(Name, Value)

#undef CEA861_ROW_COLORIMETRY
#define CEA861_ROW_COLORIMETRY(Name, Value) Name = Value,
enum COLORIMETRY : int32_t {
#include "Repository/Display/Cea861Values.def"
};
#undef CEA861_ROW_COLORIMETRY
#define CEA861_ROW_COLORIMETRY(Name, Value)

#undef CEA861_ROW_EXTENDED_COLORIMETRY
#define CEA861_ROW_EXTENDED_COLORIMETRY(Name, Value) Name = Value,
enum EXTENDED_COLORIMETRY : int32_t {
#include "Repository/Display/Cea861Values.def"
  // Written by GetColorimetries when the colorimetry is not the extended one.
  EXTENDED_COLORIMETRY_NONE = -1,
};
#undef CEA861_ROW_EXTENDED_COLORIMETRY
#define CEA861_ROW_EXTENDED_COLORIMETRY(Name, Value)

#undef CEA861_ROW_RGB_QUANTIZATION_RANGE
#define CEA861_ROW_RGB_QUANTIZATION_RANGE(Name, Value) Name = Value,
enum RGB_QUANTIZATION_RANGE : int32_t {
#include "Repository/Display/Cea861Values.def"
};
#undef CEA861_ROW_RGB_QUANTIZATION_RANGE
#define CEA861_ROW_RGB_QUANTIZATION_RANGE(Name, Value)

#undef CEA861_ROW_YCC_QUANTIZATION_RANGE
#define CEA861_ROW_YCC_QUANTIZATION_RANGE(Name, Value) Name = Value,
enum YCC_QUANTIZATION_RANGE : int32_t {
#include "Repository/Display/Cea861Values.def"
};
#undef CEA861_ROW_YCC_QUANTIZATION_RANGE
#define CEA861_ROW_YCC_QUANTIZATION_RANGE(Name, Value)

#undef CEA861_ROW__HDMI_COLOR_ENCODING
#define CEA861_ROW__HDMI_COLOR_ENCODING(Name, Value) Name = Value,
enum _HDMI_COLOR_ENCODING : int32_t {
#include "Repository/Display/Cea861Values.def"
  HDMI_COLOR_ENCODING_NONE = 23, // no encoding
};
#undef CEA861_ROW__HDMI_COLOR_ENCODING
#define CEA861_ROW__HDMI_COLOR_ENCODING(Name, Value)
#undef CEA861_VALUE
#undef CEA861_ROW_RGB_OR_YUV
#undef CEA861_ROW_VIDEO_FORMAT
#undef CEA861_ROW_COLORIMETRY
#undef CEA861_ROW_EXTENDED_COLORIMETRY
#undef CEA861_ROW_RGB_QUANTIZATION_RANGE
#undef CEA861_ROW_YCC_QUANTIZATION_RANGE
#undef CEA861_ROW__HDMI_COLOR_ENCODING

// The colour fields of an AVI infoframe, normalised so that the fields that
// do not apply carry their "not taken into account" value.
struct AviIFValues {
  RGB_OR_YUV RgbOrYuv_E;
  VIDEO_FORMAT VideoFormat_E;
  COLORIMETRY Colorimetry_E;
  EXTENDED_COLORIMETRY ExtendedColorimetry_E;
  RGB_QUANTIZATION_RANGE RgbQuantizationRange_E;
  YCC_QUANTIZATION_RANGE YccQuantizationRange_E;

  AviIFValues();
  AviIFValues(RGB_OR_YUV RgbOrYuv_E, VIDEO_FORMAT VideoFormat_E, COLORIMETRY Colorimetry_E,
              EXTENDED_COLORIMETRY ExtendedColorimetry_E, RGB_QUANTIZATION_RANGE RgbQuantizationRange_E,
              YCC_QUANTIZATION_RANGE YccQuantizationRange_E);

  // Lexicographic over the six fields in order, each as a signed value.
  bool operator<(const AviIFValues &Other_X) const;
  // "RgbOrYuv_ERGB_OR_YUV_RGB, VideoFormat_E..., " with every field.
  std::string ToString() const;

  // Fills the payload of an AVI infoframe to transmit. The stream type is
  // not used. 0, or ZEPERR_INVALIDPOINTER for a null infoframe.
  static unsigned int AviInfoframeSetup(_ZEP_STREAMTYPE StreamType_E, _DVI_TIMING Timing_X,
                                        _CORE_COLOR_ENCODING Encoding_E, _ZEP_DV_SAMPLING Sampling_E,
                                        uint32_t Vic_UL, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X);
  // C and EC fields of an encoding; EC is EXTENDED_COLORIMETRY_NONE unless
  // C is the extended one. 0, or ZEPERR_INVALIDPOINTER.
  static unsigned int GetColorimetries(_CORE_COLOR_ENCODING Encoding_E, COLORIMETRY *pColorimetry_E,
                                       EXTENDED_COLORIMETRY *pExtendedColorimetry_E);
  // Encoding a buffer packing is sent as. 0; ZEPERR_INCOHERENTLIBSTATE with
  // an error text for a packing that is not a video one; ZEPERR_INVALIDPOINTER.
  static unsigned int GetColorEncodingFromBufferPacking(_ZEP_BUFFERPACKING Packing_E,
                                                        _CORE_COLOR_ENCODING *pEncoding_E);
  // AVI Y value of a sampling; Rgb_i picks RGB for 4:4:4.
  static RGB_OR_YUV GetColorComponentFromBufferSampling(_ZEP_DV_SAMPLING Sampling_E, int Rgb_i);
  static RGB_QUANTIZATION_RANGE GetRgbRange(_CORE_COLOR_ENCODING Encoding_E);
  static YCC_QUANTIZATION_RANGE GetYccRange(_CORE_COLOR_ENCODING Encoding_E);
  // Whether an encoding is sent with Y = 0 (RGB) in 4:4:4.
  static bool IsRgb(_CORE_COLOR_ENCODING Encoding_E);
};

class CCEA_861 {
public:
  CCEA_861();

  // The process-wide converter.
  static const CCEA_861 &GetInstance();

  static AviIFValues GetAviInfoframeValues(const _DV_HDMI_AVI_INFOFRAME &InfoFrame_X);
  // 0 with the encoding written; 6 for a null output or an infoframe whose
  // colour fields have no core encoding (with an error text when the fields
  // are known but have none).
  unsigned int GetDvColorEncoding(const _DV_HDMI_AVI_INFOFRAME &InfoFrame_X, _CORE_COLOR_ENCODING *pEncoding_E) const;
  // CORE_CE_NONE for an HDMI encoding without a core one.
  _CORE_COLOR_ENCODING GetDvColorEncodingInternal(_HDMI_COLOR_ENCODING Encoding_E) const;

  static VIDEO_FORMAT GetVideoFormat(uint32_t Vic_UL, RGB_OR_YUV RgbOrYuv_E, RGB_QUANTIZATION_RANGE Range_E);
  static EXTENDED_COLORIMETRY GetExtendedColorimetry(uint8_t Ec_UC, COLORIMETRY Colorimetry_E);
  static RGB_QUANTIZATION_RANGE GetRgbQuantizationRange(RGB_OR_YUV RgbOrYuv_E, uint8_t Q_UC);
  static YCC_QUANTIZATION_RANGE GetYccQuantizationRange(RGB_OR_YUV RgbOrYuv_E, uint8_t Yq_UC);
  // Whether a VIC is one of the CE formats (every VIC from 2 to 107).
  static bool IsCEVideoFormatVic(uint32_t Vic_UL);

  // Symbolic names; "Unknown" for a value not listed.
  static const char *RgbOrYuvToString(RGB_OR_YUV Value_E);
  static const char *VideoFormatToString(VIDEO_FORMAT Value_E);
  static const char *ColorimetryToString(COLORIMETRY Value_E);
  static const char *ExtendedColorimetryToString(EXTENDED_COLORIMETRY Value_E);
  static const char *RgbQuantizationRangeToString(RGB_QUANTIZATION_RANGE Value_E);
  static const char *YccQuantizationRangeToString(YCC_QUANTIZATION_RANGE Value_E);
  static const char *HdmiColorEncodingToString(_HDMI_COLOR_ENCODING Value_E);

private:
  void Init();
  void InitRgbColorEncodings();
  void InitYccColorEncodings(RGB_OR_YUV RgbOrYuv_E);
  void InitHdmiColorEncodingToDvColorEncoding();
  void AddDescriptionToMap(const AviIFValues &Values_X, _HDMI_COLOR_ENCODING Encoding_E);

  std::map<AviIFValues, _HDMI_COLOR_ENCODING> m_AviToHdmiEncoding;
  std::map<_HDMI_COLOR_ENCODING, _CORE_COLOR_ENCODING> m_HdmiToCoreEncoding;
};
