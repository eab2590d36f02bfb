#pragma once
// Audio of the tests: groups filled with pseudo-random samples in every
// format and mode, the matching receive groups, and comparisons.

#include "audio/ZephrinHD_Audio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

// The channel pattern of a group: every channel mono, or two stereo pairs.
enum AUDIO_LAYOUT { LAYOUT_MONO, LAYOUT_STEREO, LAYOUT_PAIR12_ONLY };

inline uint32_t BytesPerSample(uint32_t Format) { return Format == ZEP_AF_AESFRAME ? 4 : Format == ZEP_AF_16 ? 2 : 3; }

// An AES3 subframe image as SD carries it: Z, the 20 audio bits, V, U, C
// and a parity that holds over what SD sends for channel Channel (AnyP:
// the random P, whatever the parity).
inline uint32_t SdAesImage(uint32_t Random, uint32_t Channel, bool Z, bool AnyP = false) {
  if (AnyP)
    return (Random & 0xFFFFFFF0u) | (Z ? 8u : 0u);
  uint32_t Image = (Random & 0x7FFFFFF0u) | (Z ? 8u : 0u);
  uint32_t Ones = __builtin_popcount(Z ? 1u : 0u) + __builtin_popcount(Channel) +
                  __builtin_popcount((Image >> 8) & 0xFFFFF) + __builtin_popcount((Image >> 28) & 7);
  return Image | ((Ones & 1u) << 31);
}

class CAudioGroups {
public:
  // Samples per channel of the frame, and how many of them to offer.
  CAudioGroups(uint32_t Groups, uint32_t Format, AUDIO_LAYOUT Layout, uint32_t Samples, uint32_t Seed, bool Sd,
               bool Extended = false, bool AnyP = false)
      : mGroups(Groups), mBuffers(Groups * 4) {
    std::mt19937 Random(Seed);
    for (uint32_t g = 0; g < Groups; g++)
      for (uint32_t c = 0; c < 4; c++) {
        ZEP_AUDIOCHANNEL &Chn = mGroups[g].pChannel_X[c];
        Chn.Mode_E = Layout == LAYOUT_MONO ? ZEP_AM_MONO : ZEP_AM_STEREO;
        if (Layout == LAYOUT_PAIR12_ONLY && c >= 2)
          Chn.Mode_E = ZEP_AM_UNUSED;
        Chn.BufferFormat_E = Format;
        Chn.ExtendedData_B = Extended ? 1 : 0;
        const bool Owns = Chn.Mode_E == ZEP_AM_MONO || (Chn.Mode_E == ZEP_AM_STEREO && (c & 1) == 0);
        if (!Owns)
          continue;
        const uint32_t PerFrame = Chn.Mode_E == ZEP_AM_STEREO ? 2 : 1;
        std::vector<uint8_t> &B = mBuffers[g * 4 + c];
        B.resize(Samples * PerFrame * BytesPerSample(Format));
        for (uint32_t s = 0; s < Samples * PerFrame; s++) {
          uint32_t Value = Random();
          switch (Format) {
          case ZEP_AF_AESFRAME:
            Value = Sd ? SdAesImage(Value, c + (s % PerFrame), (s / PerFrame) % 192 == 0, AnyP)
                       : Value;
            if (!Sd)
              Value &= 0xFFFFFFF8u; // bits 0 to 2 are zero in a subframe image
            if (Sd && !Extended)
              Value &= ~0xF0u;
            break;
          case ZEP_AF_20:
            Value &= 0xFFFFF0u;
            break;
          case ZEP_AF_24:
            if (Sd && !Extended)
              Value &= 0xFFFFF0u; // SD carries the low bits in extended data only
            break;
          default:
            break;
          }
          std::memcpy(&B[s * BytesPerSample(Format)], &Value, BytesPerSample(Format));
        }
        Chn.pData = B.data();
        Chn.DataSize_UL = static_cast<uint32_t>(B.size());
      }
  }
  ZEP_AUDIOGROUP *Groups() { return mGroups.data(); }
  uint32_t Count() const { return static_cast<uint32_t>(mGroups.size()); }
  std::vector<uint8_t> &Buffer(uint32_t g, uint32_t c) { return mBuffers[g * 4 + c]; }

  // Receive groups of the same layout with room for Capacity bytes a buffer.
  static CAudioGroups ReceiverOf(CAudioGroups &Sender, uint32_t Capacity) {
    CAudioGroups R(Sender.Count());
    for (uint32_t g = 0; g < Sender.Count(); g++)
      for (uint32_t c = 0; c < 4; c++) {
        const ZEP_AUDIOCHANNEL &S = Sender.mGroups[g].pChannel_X[c];
        ZEP_AUDIOCHANNEL &Chn = R.mGroups[g].pChannel_X[c];
        Chn.Mode_E = S.Mode_E;
        Chn.BufferFormat_E = S.BufferFormat_E;
        if (S.pData) {
          R.mBuffers[g * 4 + c].assign(Capacity, 0xA5);
          Chn.pData = R.mBuffers[g * 4 + c].data();
          Chn.DataSize_UL = Capacity;
        }
      }
    return R;
  }

private:
  explicit CAudioGroups(uint32_t Groups) : mGroups(Groups), mBuffers(Groups * 4) {}
  std::vector<ZEP_AUDIOGROUP> mGroups;
  std::vector<std::vector<uint8_t>> mBuffers;
};

// Every owning channel of Received holds exactly the samples Sent offered.
inline void ExpectSameAudio(CAudioGroups &Sent, CAudioGroups &Received) {
  for (uint32_t g = 0; g < Sent.Count(); g++)
    for (uint32_t c = 0; c < 4; c++) {
      const std::vector<uint8_t> &S = Sent.Buffer(g, c);
      if (S.empty())
        continue;
      const ZEP_AUDIOCHANNEL &R = Received.Groups()[g].pChannel_X[c];
      ASSERT_EQ(S.size(), R.DataSize_UL) << "group " << g + 1 << " channel " << c + 1;
      size_t Differ = 0;
      while (Differ < S.size() && S[Differ] == R.pData[Differ])
        Differ++;
      EXPECT_EQ(S.size(), Differ) << "group " << g + 1 << " channel " << c + 1 << ": first difference at byte "
                                  << Differ;
    }
}
