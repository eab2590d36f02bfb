#pragma once
// ST 2110 essence descriptions used inside the library, the raster table of
// the ST 2110-20 video standards and the stateless helpers around them.
//
// The public ST 2110 enumerations are mapped onto these by the IP streaming
// layer. Every function here is pure: no state, no lock, no allocation.

#include <cstdint>

enum IP_2110_20_VIDEOSTD : int32_t {
#define IP_VIDEOSTD_ROW(Value, Enumerator, ...) Enumerator = Value,
#include "Repository/Ip/IpVideoStandards.def"
#undef IP_VIDEOSTD_ROW
  IP_VIDEOSTD_NB,
  // Returned by the searches when no standard matches.
  IP_VIDEOSTD_NONE = -1,
};

enum IP_2110_20_SAMPLING : int32_t { IP_2110_20_SAMPLING_YCBCR_422 = 0 };
enum IP_2110_20_DEPTH : int32_t { IP_2110_20_DEPTH_8BIT = 0, IP_2110_20_DEPTH_10BIT = 1 };
// The board's numbering: the public linear (0) and gapped (1) swap places.
enum IP_2110_20_TRAFFIC_SHAPING_MODE : int32_t {
  IP_2110_20_TRAFFIC_SHAPING_MODE_GAPPED = 0,
  IP_2110_20_TRAFFIC_SHAPING_MODE_LINEAR = 1,
};
enum IP_2110_20_COLORIMETRY : int32_t { IP_2110_20_COLORIMETRY_BT709 = 0 };
enum IP_2110_20_TRANSFER_CHARACTERISTICS : int32_t { IP_2110_20_TCS_SDR = 0 };
enum IP_2110_30_AUDIO_FORMAT : int32_t { IP_2110_30_AUDIO_FORMAT_L16 = 0, IP_2110_30_AUDIO_FORMAT_L24 = 1 };
enum IP_2110_30_AUDIO_SAMPLING_RATE : int32_t {
  IP_2110_30_AUDIO_SAMPLING_RATE_48K = 0,
  IP_2110_30_AUDIO_SAMPLING_RATE_96K = 1,
};
enum IP_2110_30_AUDIO_PACKET_TIME : int32_t {
  IP_2110_30_AUDIO_PACKET_TIME_1MS = 0,
  IP_2110_30_AUDIO_PACKET_TIME_125US = 1,
};
// The PTP port state a board reports, in the order of the public states.
enum IP_PTP_STATUS : int32_t {
  IP_PTP_STATUS_INITIALIZING = 0,
  IP_PTP_STATUS_FAULTY = 1,
  IP_PTP_STATUS_DISABLED = 2,
  IP_PTP_STATUS_LISTENING = 3,
  IP_PTP_STATUS_PREMASTER = 4,
  IP_PTP_STATUS_MASTER = 5,
  IP_PTP_STATUS_PASSIVE = 6,
  IP_PTP_STATUS_UNCALIBRATED = 7,
  IP_PTP_STATUS_SLAVE = 8,
};
// Memory layout of video in the IP boards' buffers.
enum IP_DATA_FORMAT : int32_t {
  IP_DATA_FORMAT_8BIT_422 = 0,  // two bytes a pixel
  IP_DATA_FORMAT_10BIT_422 = 1, // three samples a 32-bit word: 8 bytes per 3 pixels
};

struct IP_2110_20_VIDEOSTD_CHARACTERISTICS {
  uint32_t VideoStd_E;
  uint32_t Progressive_B;
  uint32_t Clock1001_B;
  uint16_t TotalSamples;
  uint16_t ActiveSamples;
  uint16_t TotalLines;
  uint16_t ActiveLines;
  uint16_t FrameRate; // whole frames per second (30 for 29.97)
  uint16_t Field1Lines;
  uint16_t Field1ActiveLines;
  uint16_t Field2Lines;
  uint16_t Field2ActiveLines;
  uint32_t HSyncStart;
  uint32_t PixelClock; // Hz
};

extern const IP_2110_20_VIDEOSTD_CHARACTERISTICS GL_pIpVideoStandardCharacteristics_X[IP_VIDEOSTD_NB];

// The row of a standard; null for a value outside the table.
const IP_2110_20_VIDEOSTD_CHARACTERISTICS *IP_GetVidStdCharacteristics(IP_2110_20_VIDEOSTD Std_E);
// First row, in table order, with these active sizes, scan, whole frame rate
// and 1/1.001 flag; IP_VIDEOSTD_NONE when none.
IP_2110_20_VIDEOSTD IP_GetStdFromCharacteristics(uint32_t Width_UL, uint32_t Height_UL, int Progressive_i,
                                                 uint32_t FrameRate_UL, int Clock1001_i);
// Standard, sampling and depth of a received stream from what the board
// measured; 1 when found, 0 otherwise. Each output may be null.
int IP_GetVideoStdFromHwMeasures(uint32_t FrameBytes_UL, uint32_t FramePeriodUs_UL, int Progressive_i,
                                 IP_2110_20_VIDEOSTD *pStd_E, IP_2110_20_SAMPLING *pSampling_E,
                                 IP_2110_20_DEPTH *pDepth_E);

uint32_t IP_VideoDepthToValue(IP_2110_20_DEPTH Depth_E);
uint32_t IP_AudioFormatEnumToValue(IP_2110_30_AUDIO_FORMAT Format_E);
uint32_t IP_AudioSamplingRateEnumToValue(IP_2110_30_AUDIO_SAMPLING_RATE Rate_E);
uint32_t IP_AudioPacketTimeEnumToValue(IP_2110_30_AUDIO_PACKET_TIME Time_E);
bool IP_DataFormatIs10Bit(IP_DATA_FORMAT Format_E);
bool IP_DataFormatHasAlpha(IP_DATA_FORMAT Format_E);

// Bytes per group of pixels; 0 bytes per 1 pixel for an unknown format.
void IP_GetDataFormatFactors(IP_DATA_FORMAT Format_E, uint8_t *pBytes_UC, uint8_t *pPixels_UC);
// Byte size of a pixel count: 0xFFFFFFFF when the count is not a whole number
// of groups, 0 for an unknown format.
uint32_t IP_TranslatePixelsToSize(IP_DATA_FORMAT Format_E, uint32_t Pixels_UL);
// Pixels held by a byte size (truncated); 0 for an unknown format.
uint32_t IP_TranslateSizeToPixel(IP_DATA_FORMAT Format_E, uint32_t Size_UL);

// Constant texts; "UNKNOWN" for a value not listed.
const char *IP_GetVideoStdName(IP_2110_20_VIDEOSTD Std_E);
const char *IP_GetSamplingName(IP_2110_20_SAMPLING Sampling_E);
const char *IP_GetDepthName(IP_2110_20_DEPTH Depth_E);
const char *IP_GetColorimetryName(IP_2110_20_COLORIMETRY Colorimetry_E);
const char *IP_GetTcsName(IP_2110_20_TRANSFER_CHARACTERISTICS Tcs_E);
