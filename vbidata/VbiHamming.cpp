// Hamming codes of teletext: odd-parity checks, so that an all-zero byte or
// triplet is never valid.

#include "vbidata/VbiHamming.h"

namespace {

// Builds and checks the two Hamming codes of teletext on bytes and triplets edited in place. The
// generators and checkers bring their input to the layout where bit 0 is sent first, work there,
// and turn the result back when the flag asks for bit 7 first. Generators keep the data bits and
// overwrite the protection bits; checkers repair one flipped data bit and refuse two flips. The
// data readers test nothing, so a checker has to run before them.
int Bit(uint32_t Value, int N) { return static_cast<int>((Value >> N) & 1); }

uint32_t Load24(const uint8_t* T, int MsbFirst) {
  const auto B = [&](int N) { return static_cast<uint32_t>(MsbFirst ? ReverseBits8(T[N]) : T[N]); };
  return B(0) | (B(1) << 8) | (B(2) << 16);
}

void Store24(uint8_t* T, uint32_t V, int MsbFirst) {
  for (int N = 0; N < 3; ++N) {
    const uint8_t Byte = static_cast<uint8_t>(V >> (8 * N));
    T[N] = MsbFirst ? ReverseBits8(Byte) : Byte;
  }
}

int Parity(uint32_t V) { return __builtin_parity(V); }

// Position p (1 to 24) of a triplet is bit p - 1. Check k covers the
// positions below 24 whose number has bit k set.
uint32_t CheckMask(int K) {
  uint32_t Mask = 0;
  for (int P = 1; P < 24; ++P)
    if (P & (1 << K)) Mask |= 1u << (P - 1);
  return Mask;
}

// What is left of a triplet once the protection bits at 1, 2, 4, 8, 16 and 24 are taken out.
constexpr int kDataPositions[18] = {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23};

}  // namespace

uint8_t ReverseBits8(uint8_t Byte) {
  uint8_t Out = 0;
  for (int N = 0; N < 8; ++N) Out = static_cast<uint8_t>(Out | (((Byte >> N) & 1) << (7 - N)));
  return Out;
}

void GenerateHamming84(uint8_t* Byte, int MsbFirst) {
  const uint8_t B = MsbFirst ? ReverseBits8(*Byte) : *Byte;
  const int D1 = Bit(B, 1), D2 = Bit(B, 3), D3 = Bit(B, 5), D4 = Bit(B, 7);
  const int P1 = 1 ^ D1 ^ D3 ^ D4, P2 = 1 ^ D1 ^ D2 ^ D4, P3 = 1 ^ D1 ^ D2 ^ D3;
  // P4 makes the whole byte odd, so it needs P1 to P3 first. Nibble 0 gives P1 = P2 = P3 = 1 and
  // P4 = 0: byte 0x15.
  const int P4 = 1 ^ P1 ^ D1 ^ P2 ^ D2 ^ P3 ^ D3 ^ D4;
  const uint8_t Out = static_cast<uint8_t>(P1 | (D1 << 1) | (P2 << 2) | (D2 << 3) | (P3 << 4) | (D3 << 5) | (P4 << 6) | (D4 << 7));
  *Byte = MsbFirst ? ReverseBits8(Out) : Out;
}

int CheckHamming84(uint8_t* Byte, int MsbFirst) {
  uint8_t B = MsbFirst ? ReverseBits8(*Byte) : *Byte;
  const int A = Bit(B, 0) ^ Bit(B, 1) ^ Bit(B, 5) ^ Bit(B, 7);
  const int C1 = Bit(B, 2) ^ Bit(B, 1) ^ Bit(B, 3) ^ Bit(B, 7);
  const int C2 = Bit(B, 4) ^ Bit(B, 1) ^ Bit(B, 3) ^ Bit(B, 5);
  const int All = Parity(B);
  const int Failed = (!A) | (!C1 << 1) | (!C2 << 2);
  if (All) return Failed == 0 ? 1 : 0;
  // One bit flipped: the failed checks name it; protection bits stay as they are.
  static const int kDataBitOf[8] = {-1, -1, -1, 7, -1, 5, 3, 1};
  // 0x17 is 0x15 with D1 flipped: all three checks fail, Failed is 7, and bit 1 is flipped back.
  if (kDataBitOf[Failed] >= 0) {
    B = static_cast<uint8_t>(B ^ (1u << kDataBitOf[Failed]));
    *Byte = MsbFirst ? ReverseBits8(B) : B;
  }
  return 1;
}

uint8_t Hamming84Data(uint8_t Byte) {
  return static_cast<uint8_t>(Bit(Byte, 1) | (Bit(Byte, 3) << 1) | (Bit(Byte, 5) << 2) | (Bit(Byte, 7) << 3));
}

void GenerateHamming2418(uint8_t* Triplet, int MsbFirst) {
  uint32_t V = Load24(Triplet, MsbFirst);
  for (int K = 0; K < 5; ++K) {
    const int Position = 1 << K;
    V &= ~(1u << (Position - 1));
    if (!Parity(V & CheckMask(K))) V |= 1u << (Position - 1);
  }
  // Bit 24 covers the five bits just set, so it must come last; those five do not depend on each
  // other.
  V &= ~(1u << 23);
  if (!Parity(V)) V |= 1u << 23;
  Store24(Triplet, V, MsbFirst);
}

int CheckHamming2418(uint8_t* Triplet, int MsbFirst) {
  uint32_t V = Load24(Triplet, MsbFirst);
  int Syndrome = 0;
  for (int K = 0; K < 5; ++K)
    if (!Parity(V & CheckMask(K))) Syndrome |= 1 << K;
  if (Parity(V)) return Syndrome == 0 ? 1 : 0;
  // A single flip yields its own position, and no check covers 24 or above, so such a value means
  // several flips.
  if (Syndrome >= 24) return 0;
  if (Syndrome != 0) V ^= 1u << (Syndrome - 1);
  Store24(Triplet, V, MsbFirst);
  return 1;
}

uint32_t Hamming2418Data(const uint8_t* Triplet) {
  const uint32_t V = Load24(Triplet, 0);
  uint32_t Data = 0;
  for (int N = 0; N < 18; ++N) Data |= static_cast<uint32_t>(Bit(V, kDataPositions[N] - 1)) << N;
  return Data;
}
