// The VBI digitiser: finds the data signal on the luma samples of a line,
// its slicing level and its bit clock, then samples every bit at its centre.

#include "vbi/ZephrinHD_Vbi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

constexpr double kSampleRate = 13500000.0;
// Peak-to-peak luma below this is a black or flat line (8-bit levels).
constexpr int kMinSwing = 32;
// Rates below this are line 21 captions, whose run-in is a sine.
constexpr double kLine21RateLimit = 1000000.0;
// Run-in cycles and zero start bits that precede the line 21 start bit.
constexpr int kLine21RunIn = 7;
constexpr int kLine21BitsBeforeStart = 9;

class LumaLine {
 public:
  LumaLine(const unsigned char* Image, unsigned int SampleCount) : m_Image(Image), m_Count(SampleCount / 2) {}
  std::size_t Size() const { return m_Count; }
  int At(std::size_t N) const { return m_Image[2 * N + 1]; }
  // Linear interpolation between the samples around a fractional position.
  double ValueAt(double X) const {
    if (X <= 0.0) return At(0);
    const std::size_t I = static_cast<std::size_t>(X);
    if (I + 1 >= m_Count) return At(m_Count - 1);
    const double F = X - static_cast<double>(I);
    return At(I) * (1.0 - F) + At(I + 1) * F;
  }
  // Fractional position where the signal crosses Level between samples I - 1 and I.
  double CrossingAt(std::size_t I, double Level) const {
    const double A = At(I - 1), B = At(I);
    return static_cast<double>(I - 1) + (Level - A) / (B - A);
  }

 private:
  const unsigned char* m_Image;
  std::size_t m_Count;
};

// Every crossing of Level from First on, rising and falling.
std::vector<double> Crossings(const LumaLine& Line, std::size_t First, double Level) {
  std::vector<double> Out;
  for (std::size_t I = std::max<std::size_t>(First, 1); I < Line.Size(); ++I) {
    const bool Before = Line.At(I - 1) >= Level, Now = Line.At(I) >= Level;
    if (Before != Now) Out.push_back(Line.CrossingAt(I, Level));
  }
  return Out;
}

// Moves a bit-boundary estimate to the mean of the boundaries that the
// crossings between From and To show: sub-sample clock recovery.
double RefinePhase(double Boundary, double BitLength, const std::vector<double>& Edges, double From, double To) {
  double Sum = 0.0;
  int Count = 0;
  for (double X : Edges) {
    if (X < From || X > To) continue;
    const double Bits = (X - Boundary) / BitLength;
    Sum += (Bits - std::round(Bits)) * BitLength;
    ++Count;
  }
  return Count ? Boundary + Sum / Count : Boundary;
}

void PutBit(unsigned char* Bits, unsigned int N, bool One) {
  const unsigned char Mask = static_cast<unsigned char>(0x80u >> (N % 8));
  if (One)
    Bits[N / 8] = static_cast<unsigned char>(Bits[N / 8] | Mask);
  else
    Bits[N / 8] = static_cast<unsigned char>(Bits[N / 8] & ~Mask);
}

// Number of bits whose sampling point, Centre(n), lies on the line.
template <typename CentreOf>
unsigned int BitsOnLine(const LumaLine& Line, unsigned int Wanted, CentreOf Centre) {
  unsigned int N = 0;
  while (N < Wanted && Centre(N) >= 0.0 && Centre(N) <= static_cast<double>(Line.Size() - 1)) ++N;
  return N;
}

int SliceLine21(const LumaLine& Line, double Level, double BitLength, unsigned char* Bits, unsigned int* BitCount) {
  // The start bit is the first rise that follows at least one and a half bit
  // periods below the level, after the run-in's cycles.
  const std::size_t Gap = static_cast<std::size_t>(1.5 * BitLength);
  std::size_t LowRun = 0;
  bool SeenHigh = false;
  double Start = -1.0;
  for (std::size_t I = 0; I < Line.Size(); ++I) {
    if (Line.At(I) >= Level) {
      if (SeenHigh && LowRun >= Gap) {
        Start = Line.CrossingAt(I, Level);
        break;
      }
      SeenHigh = true;
      LowRun = 0;
    } else {
      ++LowRun;
    }
  }
  if (Start < 0.0) return ZEP_VBI_ERR_NOTFOUND;
  const std::vector<double> Edges = Crossings(Line, static_cast<std::size_t>(Start), Level);
  Start = RefinePhase(Start, BitLength, Edges, Start - BitLength / 2, Start + 17.5 * BitLength);

  const auto Centre = [&](unsigned int N) {
    return Start + (static_cast<double>(N) - kLine21BitsBeforeStart + 0.5) * BitLength;
  };
  // A run-in cycle is a 1 when its peak, within one period around the bit
  // boundary before it, reaches the level.
  const auto RunInBit = [&](unsigned int N) {
    const double Peak = Start - static_cast<double>(kLine21BitsBeforeStart - 1 - N) * BitLength;
    const double From = std::max(0.0, Peak - BitLength / 2), To = Peak + BitLength / 2;
    for (double X = std::ceil(From); X <= To && X < static_cast<double>(Line.Size()); X += 1.0)
      if (Line.At(static_cast<std::size_t>(X)) >= Level) return true;
    return false;
  };
  const auto Where = [&](unsigned int N) {
    return N < static_cast<unsigned int>(kLine21RunIn)
               ? Start - static_cast<double>(kLine21BitsBeforeStart - 1 - N) * BitLength
               : Centre(N);
  };
  const unsigned int Count = BitsOnLine(Line, *BitCount, Where);
  for (unsigned int N = 0; N < Count; ++N)
    PutBit(Bits, N, N < static_cast<unsigned int>(kLine21RunIn) ? RunInBit(N) : Line.ValueAt(Centre(N)) >= Level);
  *BitCount = Count;
  return ZEP_VBI_OK;
}

int SliceRunIn(const LumaLine& Line, double Level, double BitLength, unsigned char* Bits, unsigned int* BitCount) {
  // The run-in starts with a 1: its first rise is the boundary before bit 0.
  std::size_t First = 1;
  while (First < Line.Size() && !(Line.At(First - 1) < Level && Line.At(First) >= Level)) ++First;
  if (First >= Line.Size()) return ZEP_VBI_ERR_NOTFOUND;
  double Start = Line.CrossingAt(First, Level);
  const std::vector<double> Edges = Crossings(Line, First, Level);
  Start = RefinePhase(Start, BitLength, Edges, Start - BitLength / 2,
                      Start + (static_cast<double>(*BitCount) + 0.5) * BitLength);

  const auto Centre = [&](unsigned int N) { return Start + (static_cast<double>(N) + 0.5) * BitLength; };
  const unsigned int Count = BitsOnLine(Line, *BitCount, Centre);
  for (unsigned int N = 0; N < Count; ++N) PutBit(Bits, N, Line.ValueAt(Centre(N)) >= Level);
  *BitCount = Count;
  return ZEP_VBI_OK;
}

}  // namespace

extern "C" int ZEP_VbiDigitalize(const unsigned char* Image, unsigned int SampleCount, unsigned int Reserved1,
                                 unsigned char* Bits, unsigned int* BitCount, unsigned int Reserved2, float BitRate) {
  if (!Image || !Bits || !BitCount) return ZEP_VBI_ERR_INVALIDPOINTER;
  const double Rate = static_cast<double>(BitRate);
  // At least two luma samples; a rate that gives at least one sample a bit.
  if (Reserved1 || Reserved2 || SampleCount < 4 || *BitCount == 0 || !std::isfinite(Rate) || Rate < 1000.0 ||
      Rate > kSampleRate)
    return ZEP_VBI_ERR_BADARG;
  const LumaLine Line(Image, SampleCount);
  int Low = 255, High = 0;
  for (std::size_t N = 0; N < Line.Size(); ++N) {
    Low = std::min(Low, Line.At(N));
    High = std::max(High, Line.At(N));
  }
  if (High - Low < kMinSwing) return ZEP_VBI_ERR_NOSIGNAL;
  const double Level = (Low + High) / 2.0;
  const double BitLength = kSampleRate / Rate;
  return Rate < kLine21RateLimit ? SliceLine21(Line, Level, BitLength, Bits, BitCount)
                                 : SliceRunIn(Line, Level, BitLength, Bits, BitCount);
}
