// The digitiser on lines drawn here: argument checks, black and flat lines,
// buffer bounds, and clock recovery at sub-sample phases with under two
// samples a bit.

#include "ZephrinHD_Vbi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kTeletextRate = 6937500.0;

// A line of NRZ bits with linear edges one sample long, the first bit
// starting at luma position Start (fractional), on black.
std::vector<uint8_t> DrawNrz(const std::vector<int>& Bits, double Start, double Rate, int Low = 16, int High = 200) {
  std::vector<uint8_t> Image(1440);
  const double Length = 13500000.0 / Rate;
  for (size_t N = 0; N < 720; ++N) {
    const double Bit = (static_cast<double>(N) - Start) / Length;
    double Level = Low;
    if (Bit >= -0.5 && Bit < static_cast<double>(Bits.size()) + 0.5) {
      // Distance-weighted mix of the two bits around the sample.
      const double Index = std::floor(Bit), Frac = Bit - Index;
      const auto At = [&](double I) { return I >= 0 && I < Bits.size() ? Bits[static_cast<size_t>(I)] : 0; };
      const double Edge = std::min(1.0, Frac * Length);  // one-sample edge after each boundary
      Level = Low + (High - Low) * (At(Index - 1) * (1.0 - Edge) + At(Index) * Edge);
    }
    Image[2 * N] = 128;
    Image[2 * N + 1] = static_cast<uint8_t>(std::lround(Level));
  }
  return Image;
}

int BitAt(const std::vector<uint8_t>& Bytes, size_t N) { return (Bytes[N / 8] >> (7 - N % 8)) & 1; }

TEST(VbiDigitalize, RecoversTeletextRateBitsAtEverySubSamplePhase) {
  std::mt19937 Random(7);
  std::vector<int> Bits = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
  while (Bits.size() < 360) Bits.push_back(static_cast<int>(Random() & 1));
  for (double Start : {6.0, 6.2, 6.5, 6.8, 7.35, 9.9}) {
    SCOPED_TRACE(Start);
    const std::vector<uint8_t> Image = DrawNrz(Bits, Start, kTeletextRate);
    std::vector<uint8_t> Out(45);
    unsigned int Count = 360;
    ASSERT_EQ(ZEP_VbiDigitalize(Image.data(), 1440, 0, Out.data(), &Count, 0, 6937500.0f), ZEP_VBI_OK);
    ASSERT_EQ(Count, 360u);
    for (size_t N = 0; N < 360; ++N) ASSERT_EQ(BitAt(Out, N), Bits[N]) << "bit " << N;
  }
}

TEST(VbiDigitalize, BlackAndFlatLinesHaveNoSignal) {
  for (int Luma : {16, 128, 235}) {
    std::vector<uint8_t> Image(1440, 128);
    for (size_t N = 1; N < Image.size(); N += 2) Image[N] = static_cast<uint8_t>(Luma);
    Image[101] = static_cast<uint8_t>(Luma + 10);  // a little noise is still flat
    uint8_t Out[18] = {};
    unsigned int Count = 144;
    EXPECT_EQ(ZEP_VbiDigitalize(Image.data(), 1440, 0, Out, &Count, 0, 5000000.0f), ZEP_VBI_ERR_NOSIGNAL) << Luma;
    EXPECT_EQ(Count, 144u);
  }
}

TEST(VbiDigitalize, RefusesBadArguments) {
  std::vector<uint8_t> Image = DrawNrz({1, 0, 1, 0, 1, 1}, 20.0, 5000000.0);
  uint8_t Out[18] = {};
  unsigned int Count = 144;
  struct Case {
    const uint8_t* Image;
    unsigned int Samples, Reserved1;
    uint8_t* Bits;
    unsigned int* Count;
    unsigned int Reserved2;
    float Rate;
    int Expected;
  } Cases[] = {
      {nullptr, 1440, 0, Out, &Count, 0, 5e6f, ZEP_VBI_ERR_INVALIDPOINTER},
      {Image.data(), 1440, 0, nullptr, &Count, 0, 5e6f, ZEP_VBI_ERR_INVALIDPOINTER},
      {Image.data(), 1440, 0, Out, nullptr, 0, 5e6f, ZEP_VBI_ERR_INVALIDPOINTER},
      {Image.data(), 2, 0, Out, &Count, 0, 5e6f, ZEP_VBI_ERR_BADARG},
      {Image.data(), 1440, 1, Out, &Count, 0, 5e6f, ZEP_VBI_ERR_BADARG},
      {Image.data(), 1440, 0, Out, &Count, 3, 5e6f, ZEP_VBI_ERR_BADARG},
      {Image.data(), 1440, 0, Out, &Count, 0, 0.0f, ZEP_VBI_ERR_BADARG},
      {Image.data(), 1440, 0, Out, &Count, 0, 2.7e7f, ZEP_VBI_ERR_BADARG},
      {Image.data(), 1440, 0, Out, &Count, 0, NAN, ZEP_VBI_ERR_BADARG},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ZEP_VbiDigitalize(C.Image, C.Samples, C.Reserved1, C.Bits, C.Count, C.Reserved2, C.Rate), C.Expected);
  unsigned int Zero = 0;
  EXPECT_EQ(ZEP_VbiDigitalize(Image.data(), 1440, 0, Out, &Zero, 0, 5e6f), ZEP_VBI_ERR_BADARG);
}

TEST(VbiDigitalize, StaysWithinTheSamplesAndTheWantedBytes) {
  // A short image in a heap block of its exact size (the sanitiser build
  // catches any read past it); 13 bits wanted fill two bytes, a guard follows.
  std::vector<int> Bits(60);
  for (size_t N = 0; N < Bits.size(); ++N) Bits[N] = N < 8 ? static_cast<int>(1 - N % 2) : static_cast<int>(N % 3 == 0);
  const std::vector<uint8_t> Full = DrawNrz(Bits, 10.0, 5000000.0);
  const unsigned int Samples = 2 * 120 + 1;  // ends on a chroma sample
  std::unique_ptr<uint8_t[]> Image(new uint8_t[Samples]);
  std::copy(Full.begin(), Full.begin() + Samples, Image.get());
  uint8_t Out[3] = {0, 0, 0x5A};
  unsigned int Count = 13;
  ASSERT_EQ(ZEP_VbiDigitalize(Image.get(), Samples, 0, Out, &Count, 0, 5000000.0f), ZEP_VBI_OK);
  EXPECT_EQ(Count, 13u);
  EXPECT_EQ(Out[2], 0x5A);
  for (size_t N = 0; N < 13; ++N) EXPECT_EQ(BitAt({Out, Out + 2}, N), Bits[N]) << N;
  // More bits wanted than the line holds: only those on the line come back.
  std::vector<uint8_t> Many(64, 0xEE);
  Count = 400;
  ASSERT_EQ(ZEP_VbiDigitalize(Image.get(), Samples, 0, Many.data(), &Count, 0, 5000000.0f), ZEP_VBI_OK);
  EXPECT_LT(Count, 50u);
  EXPECT_GT(Count, 35u);
  EXPECT_EQ(Many[50], 0xEE);
}

TEST(VbiDigitalize, LineWithoutRunInOrStartBitIsNotFound) {
  // A level step that only falls: no rise to start from.
  std::vector<uint8_t> Image(1440, 128);
  for (size_t N = 0; N < 720; ++N) Image[2 * N + 1] = N < 300 ? 200 : 16;
  uint8_t Out[45] = {};
  unsigned int Count = 360;
  EXPECT_EQ(ZEP_VbiDigitalize(Image.data(), 1440, 0, Out, &Count, 0, 6937500.0f), ZEP_VBI_ERR_NOTFOUND);
  // Line 21 rate: a run of highs with no low gap before a rise.
  Count = 40;
  EXPECT_EQ(ZEP_VbiDigitalize(Image.data(), 1440, 0, Out, &Count, 0, 503496.5f), ZEP_VBI_ERR_NOTFOUND);
}

}  // namespace
