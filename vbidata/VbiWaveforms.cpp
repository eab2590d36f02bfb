// Waveform synthesis at 13.5 MHz on the luma samples of an 8-bit line image.
// A position j is luma sample j - 1, that is byte 2j - 1 of the image.

#include "vbidata/VbiWaveforms.h"

#include <cmath>
#include <cstring>

namespace {

// Draws lines of video samples: it fills and converts whole images, and traces data bits as
// straight ramps between two luma levels. The three draw functions share one scheme, in which a
// fractional position advances by the exact bit length while the integer Last counts the samples
// already written, so rounding does not add up along the line. LumaWriter drops positions outside
// 1 to 720. Drawing touches neither chroma nor the samples before the signal, so the image has to
// be filled with black first.
class LumaWriter {
 public:
  explicit LumaWriter(uint8_t* Image8) : m_Image(Image8) {}
  void Set(int Position, int Value) {
    if (Position >= 1 && Position <= static_cast<int>(VBI_LINE_SAMPLES / 2))
      m_Image[2 * Position - 1] = static_cast<uint8_t>(Value);
  }

 private:
  uint8_t* m_Image;
};

// The ramps rely on the limits to cut their overshoot: 187.8 is truncated to 187 and then held at
// 178 in VbiDrawWss.
int Clamp(double Value, int Low, int High) {
  const int V = static_cast<int>(std::trunc(Value));
  return V < Low ? Low : (V > High ? High : V);
}

double SlopeTowards(int From, int To, double Step) { return From == To ? 0.0 : (To > From ? Step : -Step); }

}  // namespace

void VbiFillBlack8(uint8_t* Image8) {
  for (uint32_t N = 0; N < VBI_LINE_SAMPLES; N += 2) {
    Image8[N] = 128;
    Image8[N + 1] = 16;
  }
}

void VbiConvert10To8(const uint8_t* Image10, uint8_t* Image8) {
  for (uint32_t N = 0; N < VBI_LINE_SAMPLES; ++N) {
    const uint16_t Word = static_cast<uint16_t>(Image10[2 * N] | (Image10[2 * N + 1] << 8));
    Image8[N] = static_cast<uint8_t>(Word >> 2);
  }
}

// The two images must not overlap, because the memset clears the destination before the first
// sample is read. Black luma 16 becomes 64, stored as bytes 0x40 and 0x00.
void VbiFill10From8(const uint8_t* Image8, uint8_t* Image10) {
  std::memset(Image10, 0, VBI_LINE_BYTES_10);
  for (uint32_t N = 0; N < VBI_LINE_SAMPLES; ++N) {
    const uint16_t Word = static_cast<uint16_t>(Image8[N] << 2);
    Image10[2 * N] = static_cast<uint8_t>(Word & 0xFF);
    Image10[2 * N + 1] = static_cast<uint8_t>(Word >> 8);
  }
}

void VbiDrawLine21Field(uint8_t* Image8, uint8_t First, uint8_t Second) {
  LumaWriter Line(Image8);
  // Seven cycles of a 503,496.5 Hz sine from its trough.
  Line.Set(14, 1);
  // K = 0 would give 63 * -1 + 64 = 1, the value set just above; the peak is 127. A cycle lasts
  // about 26.81 samples, so seven of them end just after K = 187.
  for (int K = 1; K <= 187; ++K) {
    const double S = std::sin(3163561.8112280234 * K / 13500000.0 - 1.5707963269);
    Line.Set(14 + K, static_cast<int>(std::trunc((63.0 * S + 1.0) + 63.0)));
  }
  // Two zero start bits, then the rise of the third.
  for (int J = 202; J <= 240; ++J) Line.Set(J, 1);
  Line.Set(241, 14);
  Line.Set(242, 52);
  Line.Set(243, 91);
  for (int J = 244; J <= 267; ++J) Line.Set(J, 127);

  constexpr double Rise = 3.24, Hold = 23.572500186196997, Slope = 38.888888888888886;
  const uint16_t Data = static_cast<uint16_t>(First | (Second << 8));
  double P = 266.1487517688715;
  int Last = 267, Level = 127;
  // Steps 0 to 15 send the data bits and step 16 only ramps back to 1. A first bit of 0 gives 121,
  // 82 and 43 at positions 268 to 270, then 1 up to position 293.
  for (int Step = 0; Step < 17; ++Step) {
    const bool Closing = Step == 16;
    const int Target = !Closing && ((Data >> Step) & 1) ? 127 : 1;
    const double S = SlopeTowards(Level, Target, Slope);
    double T = P - std::trunc(P);
    while (Last < P + Rise) {
      ++Last;
      Line.Set(Last, Clamp(T * S + Level, 1, 127));
      T += 1.0;
    }
    Level = Target;
    if (Closing) break;
    while (Last < P + Rise + Hold) Line.Set(++Last, Target);
    P += Rise + Hold;
  }
}

void VbiDrawWss(uint8_t* Image8, uint32_t Bits14) {
  // 137 elements: 29 of run-in, 24 of start code, six per data bit.
  uint8_t Elements[137];
  int E = 0;
  for (int B = 28; B >= 0; --B) Elements[E++] = (0x1F1C71C7u >> B) & 1;
  for (int B = 23; B >= 0; --B) Elements[E++] = (0x1E3C1Fu >> B) & 1;
  for (int K = 0; K < 14; ++K) {
    const bool One = (Bits14 >> K) & 1;
    // A 1 becomes 111000 and a 0 becomes 000111, the two patterns ZEPI_BlankingDataExtractWSS
    // accepts.
    for (int N = 0; N < 6; ++N) Elements[E++] = (N < 3) == One ? 1 : 0;
  }

  LumaWriter Line(Image8);
  constexpr double Element = 2.7, Slope = 65.55555555555556;
  double G = 15.15;
  int Last = 15, Level = 1;
  for (uint8_t One : Elements) {
    const int Target = One ? 178 : 1;
    const double S = SlopeTowards(Level, Target, Slope);
    const double End = G + Element;
    // A level change takes a whole element (2.7 * 65.56 = 177). The first element rises from 1
    // through 56 and 122 to 178 at positions 16 to 18.
    for (double R = 1.0; Last < End; R += 1.0) Line.Set(++Last, Clamp((R - (G - std::trunc(G))) * S + Level, 1, 178));
    Level = Target;
    G = End;
  }
}

void VbiDrawTeletextPacket(uint8_t* Image8, const uint8_t* Packet, size_t MsbFirstBytes) {
  LumaWriter Line(Image8);
  // 13.5 MHz / 6.9375 MHz: under two samples a bit.
  constexpr double Edge = 0.4864864864864865, Rest = 1.4594594594594597, Slope = 21.45486111111111;
  double H = 6.0;
  int Last = 6, Level = 1;
  for (size_t I = 0; I < VBI_TELETEXT_PACKET_BYTES * 8; ++I) {
    const uint8_t Byte = Packet[I / 8];
    const bool One = I / 8 < MsbFirstBytes ? (Byte >> (7 - I % 8)) & 1 : (Byte >> (I % 8)) & 1;
    const int Target = One ? 168 : 1;
    const double S = SlopeTowards(Level, Target, Slope);
    // The first bit has no ramp samples, since R is 5.49 and Last is already 6. If it is 0 and the
    // second is 1, position 8 gets 21 and position 9 gets 168.
    const double R = H + Edge - 1.0;
    double T = H - std::trunc(H);
    while (Last < R) {
      ++Last;
      Line.Set(Last, Clamp(T * S + Level, 1, 168));
      T += 1.0;
    }
    H += Edge + Rest;
    while (Last < H - 1.0) Line.Set(++Last, Target);
    Level = Target;
  }
}
