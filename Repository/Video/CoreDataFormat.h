#pragma once
// Internal pixel formats below the public buffer packings: byte sizes,
// planes, sample depth, sampling structure and colour space of each format,
// the line padding a graphics buffer needs and the DMA address-list
// parameters of one transfer. Pure functions; every format outside the
// table answers the unknown row.

#include <cstdint>

enum _CORE_DATA_FORMAT : uint32_t {
  CORE_DF_YUV422_8 = 0,
  CORE_DF_YUVK4224_8 = 1,
  CORE_DF_YUV422_10 = 2,
  CORE_DF_YUVK4224_10 = 3,
  CORE_DF_YUV4444_8 = 4,
  CORE_DF_YUVK4444_8 = 5,
  CORE_DF_YUV444_10 = 6,
  CORE_DF_YUVK4444_10 = 7,
  CORE_DF_RGB_32 = 8,
  CORE_DF_RGBA_32 = 9,
  CORE_DF_RGB_24 = 10,
  CORE_DF_PLANAR_YVU420_8 = 11,
  CORE_DF_PLANAR_YUV420_8 = 12,
  CORE_DF_PLANAR_YVU420_10_MSB = 13,
  CORE_DF_PLANAR_YVU420_10_LSB = 14,
  CORE_DF_PLANAR_YUV420_10_MSB = 15,
  CORE_DF_PLANAR_YUV420_10_LSB = 16,
  CORE_DF_RGB_64 = 17,
  CORE_DF_YUV422_16 = 18,
  CORE_DF_YUV444_8 = 19,
  CORE_DF_ICTCP422_8 = 20,
  CORE_DF_ICTCP422_10 = 21,
  CORE_DF_PLANAR_YUV422_10_LSB = 22,
  CORE_DF_PLANAR_YUV422_10_MSB = 23,
  CORE_DF_PLANAR_YVU422_10_LSB = 24,
  CORE_DF_PLANAR_YVU422_10_MSB = 25,
  CORE_DF_PLANAR_YUV422_8 = 26,
  CORE_DF_PLANAR_YVU422_8 = 27,
  CORE_DF_YUV422_10_BE = 28,
  CORE_DF_RGBA_PALETTE_8 = 29,
  CORE_DF_PLANAR_NV12 = 30,
  CORE_DF_CORE_ONLY = 31,
  CORE_DF_RGB444_10_LSB = 32,
  CORE_DF_RGBA4444_10_LSB = 33,
  CORE_DF_RGBA4444_16 = 34,
  CORE_DF_INVALID = 35,
};

enum _CORE_SAMPLING : uint32_t {
  CORE_SAMPLING_4444 = 0,
  CORE_SAMPLING_444 = 1,
  CORE_SAMPLING_422 = 2,
  CORE_SAMPLING_4224 = 3,
  CORE_SAMPLING_420 = 4,
  CORE_SAMPLING_UNKNOWN = 5,
};

// Depth codes of Core_DataFormatToColorDepth (3, 12-bit, is never produced).
enum _CORE_BITS_PER_COMPONENT : uint32_t {
  CORE_BPC_6 = 0, // a DisplayPort depth field of 0
  CORE_BPC_8 = 1,
  CORE_BPC_10 = 2,
  CORE_BPC_12 = 3,
  CORE_BPC_16 = 4,
  CORE_BPC_UNKNOWN = 5,
};

enum _CORE_COLOR_SPACE : uint32_t {
  CORE_CS_RGB = 0,
  CORE_CS_YUV = 1,
  CORE_CS_ICTCP = 2,
  CORE_CS_UNKNOWN = 3,
};

void Core_GetDataFormatFactors(_CORE_DATA_FORMAT Format_E, uint8_t *pBytes_UB, uint8_t *pPixels_UB);
// Bytes of Pixels_UL pixels; all ones when the count is not whole groups,
// 0 for an unknown format.
uint32_t Core_TranslatePixelsToSize(_CORE_DATA_FORMAT Format_E, uint32_t Pixels_UL);
// Pixels that Bytes_UL bytes hold, rounded up; 0 for an unknown format.
uint32_t Core_TranslateSizeToPixel(_CORE_DATA_FORMAT Format_E, uint32_t Bytes_UL);

int Core_DataFormatIsPlanar(_CORE_DATA_FORMAT Format_E);
int Core_DataFormatIsPlanar420(_CORE_DATA_FORMAT Format_E);
int Core_DataFormatIsPlanarMsb(_CORE_DATA_FORMAT Format_E);
int Core_DataFormatIsInvertedPlanar(_CORE_DATA_FORMAT Format_E);
int Core_DataFormatHasAlpha(_CORE_DATA_FORMAT Format_E);
int Core_DataFormatIs10Bit(_CORE_DATA_FORMAT Format_E);
uint32_t Core_GetPlanarPlanUAndVHeightDivisor(_CORE_DATA_FORMAT Format_E);
// Share of the luma plane in the bytes of a line.
float Core_DataFormatGetPlanarRatio(_CORE_DATA_FORMAT Format_E);

_CORE_SAMPLING Core_DataFormatToColorSampling(_CORE_DATA_FORMAT Format_E);
_CORE_BITS_PER_COMPONENT Core_DataFormatToColorDepth(_CORE_DATA_FORMAT Format_E);
_CORE_COLOR_SPACE Core_DataFormatToColorSpace(_CORE_DATA_FORMAT Format_E);
const char *Core_GetDataFormatName(_CORE_DATA_FORMAT Format_E);
const char *Core_GetSamplingName(_CORE_SAMPLING Sampling_E);

// Padding pixels to add to each line of a Width_UL x Height_UL picture.
uint32_t Core_ComputeGraphicalPaddingSize(_CORE_DATA_FORMAT Format_E, uint32_t Width_UL,
                                          uint32_t Height_UL, uint32_t Alignment_UL,
                                          int Align64_B);

// DMA address-list parameters of one plane, handed to the driver with the
// buffer queue.
struct ADVLP_PARAM {
  uint32_t DDRAccessNb_UL;
  uint32_t Word1_UL;
  uint32_t PaddingLimit_UL;
  uint32_t Word3_UL;
  uint32_t PosPaddingEn_UL;
  uint32_t NegPaddingEn_UL;
  uint32_t NegPaddingSize_UL;
  uint32_t LocalAddrNb_UL;
  uint32_t ChangeSetLimit_UL;
};

struct _Core_FillAdvlpParamsIn {
  uint32_t Word1_UL;           // copied to the record's word 1 (0 means 8)
  uint32_t Word3_UL;           // copied to the record's word 3 (0 means 2)
  uint32_t ModeA_B;            // padding by address-list position
  uint32_t ModeB_B;            // one access per 64 bytes, two or four addresses
  uint32_t ModeC_B;            // change-set per two lines
  uint32_t PlanarPlanes_B;     // one record per plane of a planar format
  uint32_t Lines_UL;
  uint32_t PixelsPerLine_UL;
  uint32_t MultiplierA_UL;
  uint32_t MultiplierB_UL;
  uint32_t LineSize_UL;        // line bytes when Lines_UL is 0
  uint32_t ForcePadding_B;
  uint32_t Alignment_UL;       // 0, 64 or 128 bytes
  uint32_t TwoSizes_B;
  uint32_t Unused_UL;
  uint32_t DataFormat_UL;      // _CORE_DATA_FORMAT
};

struct _Core_FillAdvlpParamsOut {
  uint32_t *pPlane0Size_UL;
  uint32_t *pExtraSizeA_UL;
  uint32_t *pExtraSizeB_UL;
  uint32_t *pPlane1Size_UL;
  uint32_t *pPlane2Size_UL;
  ADVLP_PARAM *pPlane0Param_X;
  ADVLP_PARAM *pPlane1Param_X;
  ADVLP_PARAM *pPlane2Param_X;
};

// Null output pointers are skipped.
void Core_FillADVLPParam(_Core_FillAdvlpParamsIn In_X, _Core_FillAdvlpParamsOut Out_X);
