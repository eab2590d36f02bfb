#pragma once
// Colour encodings, colour spaces and the fixed-point colour-space
// conversion matrices that the DV and keyer hardware is programmed with.

#include "Repository/Video/CoreDataFormat.h"

#include <cstdint>

enum _CORE_COLOR_ENCODING : uint32_t {
  CORE_CE_RGB_FULL = 0,
  CORE_CE_RGB_LIMITED = 1,
  CORE_CE_YUV_601 = 2,
  CORE_CE_YUV_709 = 3,
  CORE_CE_XVYCC_601 = 4,
  CORE_CE_XVYCC_709 = 5,
  CORE_CE_YUV_601_FULL = 6,
  CORE_CE_YUV_709_FULL = 7,
  CORE_CE_SYCC_601 = 8,
  CORE_CE_ADOBE_YCC_601 = 9,
  CORE_CE_ADOBE_RGB = 10,
  CORE_CE_RESERVED_11 = 11,
  CORE_CE_BT2020_YCCBCCRC = 12,
  CORE_CE_BT2020_RGB_FULL = 13,
  CORE_CE_BT2020_RGB_LIMITED = 14,
  CORE_CE_BT2020_YCBCR = 15,
  CORE_CE_DCI_P3_RGB_D65 = 16,
  CORE_CE_DCI_P3_RGB_THEATER = 17,
  // No core equivalent: the display converters map such encodings here and
  // report them as missing.
  CORE_CE_NONE = 18,
};

// Three rows of (input offset, three coefficients, output offset).
struct _CORE_CSC_MATRIX {
  uint32_t Words_UL[15];
};

// Matrix between two encodings in the 12-bit offset domain; fifteen 1s for
// a pair without one.
_CORE_CSC_MATRIX GetCSCMatrix(_CORE_COLOR_ENCODING From_E, _CORE_COLOR_ENCODING To_E);
// 1 with *pEnable_i written for the encodings it knows, else 0.
int GetCscEnable(_CORE_COLOR_ENCODING Encoding_E, _CORE_COLOR_SPACE Space_E, int *pEnable_i);
// 1 when handled (matrix written, or nothing to convert), 0 when unsupported.
int DV_FillCscMatrixIn(_CORE_COLOR_ENCODING Encoding_E, int Bt709_B, _CORE_COLOR_SPACE Space_E,
                       _CORE_CSC_MATRIX *pMatrix_X);
int DV_FillCscMatrixOut(_CORE_COLOR_SPACE Space_E, _CORE_COLOR_ENCODING Encoding_E, int Bt709_B,
                        _CORE_CSC_MATRIX *pMatrix_X);
