// Channel 1 of audio group 1 of a received slot, read through the audio
// library as 24-bit samples: the tests of generated inputs carrying a tone
// compare what arrives with the tone.

#pragma once

#include "audio/ZephrinHD_Audio.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace AudioGroupSamples_NS {

// A sample of the buffer, 24-bit signed, little-endian.
inline int32_t Sample24(const uint8_t *p) {
  const int32_t Value_i = p[0] | p[1] << 8 | p[2] << 16;
  return Value_i & 0x800000 ? Value_i - 0x1000000 : Value_i;
}

// Extracts the slot's audio into *pInfo_X, channel 1 of group 1 mono in
// 24 bits; the call's result, and its samples in *pSamples.
inline uint32_t Channel1(void *Slot, ZEP_AUDIOINFO *pInfo_X, std::vector<int32_t> *pSamples) {
  static uint8_t pBuffer_UB[4 * 4096];
  std::memset(pInfo_X, 0, sizeof(*pInfo_X));
  ZEP_AUDIOCHANNEL &Chn_X = pInfo_X->pGroup_X[0].pChannel_X[0];
  Chn_X.Mode_E = ZEP_AM_MONO;
  Chn_X.BufferFormat_E = ZEP_AF_24;
  Chn_X.DataSize_UL = sizeof(pBuffer_UB);
  Chn_X.pData = pBuffer_UB;
  pSamples->clear();
  const uint32_t Result_UL = ZEP_SlotExtractAudio(Slot, pInfo_X);
  if (Result_UL == 0)
    for (uint32_t Byte_UL = 0; Byte_UL + 3 <= Chn_X.DataSize_UL; Byte_UL += 3)
      pSamples->push_back(Sample24(pBuffer_UB + Byte_UL));
  return Result_UL;
}

} // namespace AudioGroupSamples_NS
