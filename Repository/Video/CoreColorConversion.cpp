/*
 * Selects one of a set of constant matrices for a pair of colour encodings, or for an encoding and
 * a colour space, and tells whether a conversion is needed at all. GetCSCMatrix returns its matrix
 * by value, whereas the two DV functions write through a pointer by way of FillIf and return a
 * handled flag. That flag does not prove that a matrix was written, because a request with nothing
 * to convert, or with a null pointer, is handled as well.
 */
#include "Repository/Video/CoreColorConversion.h"

namespace {

// Each row of the included list becomes a constant named k plus the row name, so renaming a row
// there breaks the selections below at compile time.
#define CORE_CSC_MATRIX_ROW(Name, ...) constexpr _CORE_CSC_MATRIX k##Name = {{__VA_ARGS__}};
#include "Repository/Video/CoreCscMatrices.def"
#undef CORE_CSC_MATRIX_ROW

constexpr _CORE_CSC_MATRIX kNoMatrix = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};

// Writes the matrix when the target space is the one it converts into;
// either way the request is handled.
int FillIf(bool Needed_B, const _CORE_CSC_MATRIX &Matrix_X, _CORE_CSC_MATRIX *pMatrix_X) {
  if (Needed_B && pMatrix_X)
    *pMatrix_X = Matrix_X;
  return 1;
}

} // namespace

_CORE_CSC_MATRIX GetCSCMatrix(_CORE_COLOR_ENCODING From_E, _CORE_COLOR_ENCODING To_E) {
  if (From_E == CORE_CE_RGB_FULL && To_E == CORE_CE_YUV_601)
    return kM1;
  if (From_E == CORE_CE_RGB_FULL && To_E == CORE_CE_YUV_709)
    return kM2;
  if (From_E == CORE_CE_YUV_601 && To_E == CORE_CE_RGB_FULL)
    return kM3;
  if (From_E == CORE_CE_YUV_709 && To_E == CORE_CE_RGB_FULL)
    return kM4;
  if (From_E == CORE_CE_BT2020_RGB_FULL && To_E == CORE_CE_BT2020_YCBCR)
    return kM5;
  if (From_E == CORE_CE_BT2020_YCBCR && To_E == CORE_CE_BT2020_RGB_FULL)
    return kM6;
  // Two equal encodings end here too, since the tests above accept only the six listed pairs.
  return kNoMatrix;
}

int GetCscEnable(_CORE_COLOR_ENCODING Encoding_E, _CORE_COLOR_SPACE Space_E, int *pEnable_i) {
  if (!pEnable_i)
    return 0;
  switch (Encoding_E) {
  case CORE_CE_RGB_FULL:
  case CORE_CE_RGB_LIMITED:
  case CORE_CE_BT2020_RGB_FULL:
  case CORE_CE_BT2020_RGB_LIMITED:
    *pEnable_i = Space_E == CORE_CS_YUV;
    return 1;
  case CORE_CE_YUV_601:
  case CORE_CE_YUV_709:
  case CORE_CE_BT2020_YCBCR:
    *pEnable_i = Space_E == CORE_CS_RGB;
    return 1;
  // An encoding outside the lists still clears the flag, although the result is 0.
  default:
    *pEnable_i = 0;
    return 0;
  }
}

int DV_FillCscMatrixIn(_CORE_COLOR_ENCODING Encoding_E, int Bt709_B, _CORE_COLOR_SPACE Space_E,
                       _CORE_CSC_MATRIX *pMatrix_X) {
  switch (Encoding_E) {
  case CORE_CE_RGB_FULL:
    return FillIf(Space_E == CORE_CS_YUV, Bt709_B ? kN2 : kN1, pMatrix_X);
  case CORE_CE_RGB_LIMITED:
    return FillIf(Space_E == CORE_CS_YUV, Bt709_B ? kN4 : kN3, pMatrix_X);
  case CORE_CE_YUV_601:
    // A YUV source has to agree with Bt709_B, otherwise the result is 0 for either colour space.
    // The full and limited RGB encodings above accept both flag values and use the flag to pick
    // the matrix; the BT.2020 ones below need it set.
    return Bt709_B ? 0 : FillIf(Space_E == CORE_CS_RGB, kN7, pMatrix_X);
  case CORE_CE_YUV_709:
    return Bt709_B ? FillIf(Space_E == CORE_CS_RGB, kN8, pMatrix_X) : 0;
  case CORE_CE_BT2020_RGB_FULL:
    return Bt709_B ? FillIf(Space_E == CORE_CS_YUV, kN5, pMatrix_X) : 0;
  case CORE_CE_BT2020_RGB_LIMITED:
    return Bt709_B ? FillIf(Space_E == CORE_CS_YUV, kN6, pMatrix_X) : 0;
  case CORE_CE_BT2020_YCBCR:
    return Bt709_B ? FillIf(Space_E == CORE_CS_RGB, kN9, pMatrix_X) : 0;
  default:
    return 0;
  }
}

int DV_FillCscMatrixOut(_CORE_COLOR_SPACE Space_E, _CORE_COLOR_ENCODING Encoding_E, int Bt709_B,
                        _CORE_CSC_MATRIX *pMatrix_X) {
  if (Space_E == CORE_CS_RGB) {
    switch (Encoding_E) {
    case CORE_CE_YUV_601:
      // Unlike in the input direction, an encoding that disagrees with Bt709_B returns 1 and
      // leaves the matrix as it was.
      return FillIf(!Bt709_B, kN3, pMatrix_X);
    case CORE_CE_YUV_709:
      return FillIf(Bt709_B, kN4, pMatrix_X);
    case CORE_CE_BT2020_YCBCR:
      return FillIf(Bt709_B, kN5, pMatrix_X);
    default:
      return 0;
    }
  }
  if (Space_E == CORE_CS_YUV) {
    switch (Encoding_E) {
    case CORE_CE_RGB_FULL:
    case CORE_CE_RGB_LIMITED:
      // Full and limited RGB share one matrix here, while the input direction keeps them apart.
      return FillIf(true, Bt709_B ? kN8b : kN7, pMatrix_X);
    case CORE_CE_BT2020_RGB_FULL:
    case CORE_CE_BT2020_RGB_LIMITED:
      return FillIf(Bt709_B, kN9, pMatrix_X);
    default:
      return 0;
    }
  }
  return 0;
}
