/*
 * Checks which colour conversion matrix is chosen for a pair of encodings, whether a conversion is
 * to be enabled, and how the DV input and output functions fill a matrix. Matrices are compared as
 * whole lists of 15 words against the constants below. The DV functions report a result and may
 * leave the matrix alone, so their test prefills it and checks both.
 */
#include "Repository/Video/CoreColorConversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the words into a vector, so one comparison covers the matrix and a failure prints its
// contents.
std::vector<uint32_t> Words(const _CORE_CSC_MATRIX &Matrix_X) {
  return std::vector<uint32_t>(std::begin(Matrix_X.Words_UL), std::end(Matrix_X.Words_UL));
}

using W = std::vector<uint32_t>;
const W kM1 = {0, 14385, 250086, 259818, 2048, 0, 8421, 16515, 3211, 256, 0, 257295, 252609, 14385, 2048};
// Same as kM1 except for words 4, 9 and 14, which are 16 times larger: 2048 becomes 32768 and 256
// becomes 4096.
const W kN1 = {0, 14385, 250086, 259818, 32768, 0, 8421, 16515, 3211, 4096, 0, 257295, 252609, 14385, 32768};
const W kN7 = {229376, 52297, 38141, 0, 0, 258048, 235504, 38141, 249332, 0, 229376, 0, 38141, 66125, 0};
const W kN8b = {98304, 58753, 38141, 0, 0, 126976, 244646, 38141, 255165, 0, 98304, 0, 38141, 69304, 0};
const W kN9 = {229376, 48300, 32768, 262144, 0, 258048, 243401, 32768, 256771, 0, 229376, 262112, 32768, 61669, 0};
const W kOnes(15, 1);

TEST(CoreColorConversion, MatrixPairs) {
  EXPECT_EQ(Words(GetCSCMatrix(CORE_CE_RGB_FULL, CORE_CE_YUV_601)), kM1);
  EXPECT_EQ(Words(GetCSCMatrix(CORE_CE_YUV_709, CORE_CE_RGB_FULL))[1], 58753u);
  EXPECT_EQ(Words(GetCSCMatrix(CORE_CE_BT2020_YCBCR, CORE_CE_BT2020_RGB_FULL))[11], 32u);
  // A pair without a matrix of its own gives fifteen ones, as does an encoding outside the enum,
  // so the caller gets no separate error.
  EXPECT_EQ(Words(GetCSCMatrix(CORE_CE_XVYCC_601, CORE_CE_XVYCC_709)), kOnes);
  EXPECT_EQ(Words(GetCSCMatrix(CORE_CE_YUV_601, CORE_CE_RGB_LIMITED)), kOnes);
  EXPECT_EQ(Words(GetCSCMatrix(static_cast<_CORE_COLOR_ENCODING>(400), CORE_CE_RGB_FULL)), kOnes);
}

TEST(CoreColorConversion, CscEnable) {
  struct Case {
    uint32_t Encoding_UL, Space_UL;
    int Result_i, Enable_i;
  };
  const Case Cases[] = {{2, 0, 1, 1}, {2, 1, 1, 0}, {0, 1, 1, 1}, {14, 1, 1, 1}, {13, 0, 1, 0},
                        {15, 0, 1, 1}, {4, 0, 0, 0}, {12, 1, 0, 0}, {99, 0, 0, 0}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Encoding_UL);
    // Starts at 7, so the zeros expected in the failing rows must have been written.
    int Enable_i = 7;
    EXPECT_EQ(GetCscEnable(static_cast<_CORE_COLOR_ENCODING>(C.Encoding_UL),
                           static_cast<_CORE_COLOR_SPACE>(C.Space_UL), &Enable_i),
              C.Result_i);
    EXPECT_EQ(Enable_i, C.Enable_i);
  }
  EXPECT_EQ(GetCscEnable(CORE_CE_YUV_601, CORE_CS_RGB, nullptr), 0);
}

TEST(CoreColorConversion, DvInputAndOutputMatrices) {
  struct Case {
    bool Out_B;
    uint32_t Encoding_UL;
    int Bt709_B;
    uint32_t Space_UL;
    int Result_i;
    const W *pExpected; // null: nothing written
  };
  // A result of 1 does not imply a filled matrix: input encoding 0 with space 0 succeeds and
  // writes nothing. The BT.709 flag can decide this too, as output encoding 13 fills kN9 when it
  // is set and nothing when it is clear.
  const Case Cases[] = {
      {false, 0, 0, 1, 1, &kN1}, {false, 0, 0, 0, 1, nullptr}, {false, 2, 0, 0, 1, &kN7},
      {false, 2, 1, 0, 0, nullptr}, {false, 3, 0, 0, 0, nullptr}, {false, 15, 1, 0, 1, &kN9},
      {false, 14, 0, 1, 0, nullptr}, {false, 9, 1, 1, 0, nullptr},
      {true, 0, 1, 1, 1, &kN8b}, {true, 1, 0, 1, 1, &kN7}, {true, 13, 0, 1, 1, nullptr},
      {true, 13, 1, 1, 1, &kN9}, {true, 2, 1, 0, 1, nullptr}, {true, 4, 0, 0, 0, nullptr},
      {true, 0, 0, 2, 0, nullptr},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Out_B << " " << C.Encoding_UL << " " << C.Bt709_B);
    _CORE_CSC_MATRIX Matrix_X;
    // With each word preset, a matrix that was not written still holds fifteen times 0xDEAD.
    for (uint32_t &Word_UL : Matrix_X.Words_UL)
      Word_UL = 0xDEAD;
    const auto Encoding_E = static_cast<_CORE_COLOR_ENCODING>(C.Encoding_UL);
    const auto Space_E = static_cast<_CORE_COLOR_SPACE>(C.Space_UL);
    // The two functions take their arguments in different orders: the output one starts with the
    // space, the input one with the encoding.
    const int Result_i = C.Out_B ? DV_FillCscMatrixOut(Space_E, Encoding_E, C.Bt709_B, &Matrix_X)
                                 : DV_FillCscMatrixIn(Encoding_E, C.Bt709_B, Space_E, &Matrix_X);
    EXPECT_EQ(Result_i, C.Result_i);
    EXPECT_EQ(Words(Matrix_X), C.pExpected ? *C.pExpected : W(15, 0xDEAD));
  }
}

} // namespace
