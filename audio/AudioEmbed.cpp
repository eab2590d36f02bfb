// The SDI audio embedding engine: the application's samples into audio data,
// extended data and control packets of one slot's blanking data, resumable
// from a progress record.

#include "audio/AudioHelper.h"

#include "Repository/Video/SdiVideoStdConvert.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#define AUDIO_SHUFFLE_READS 1
#endif

namespace {

struct EMBED_CONTEXT {
  IBlankingData *pBlanking;
  CBlankingData *pStore; // the slot's store, for the one-step calls (null: another kind)
  ZEP_AUDIOGROUP *pGroups_X;
  uint32_t GroupCount_UL;
  AUDIO_EMBED_PROGRESS *pProgress_X;
  bool Prepared_B[AUDIO_MAX_GROUPS] = {};
  bool Finished_B[AUDIO_MAX_GROUPS] = {};
  uint32_t pSize_UL[AUDIO_MAX_GROUPS][4] = {}; // bytes the application offered
};

uint32_t &ChannelBytes(EMBED_CONTEXT &Ctx, uint32_t g, uint32_t c) { return Ctx.pProgress_X->ChannelBytes_UL[4 * g + c]; }

uint32_t BufferChannel(const ZEP_AUDIOGROUP &G, uint32_t c) {
  return (G.pChannel_X[c].Mode_E == ZEP_AM_STEREO && (c & 1)) ? c - 1 : c;
}

uint32_t Allocate(EMBED_CONTEXT &Ctx, uint32_t Words_UL, ZEP_ANCPACKET **ppPacket, const char *pName_c) {
  *ppPacket = nullptr;
  uint32_t Result_UL = Ctx.pBlanking->AncAllocatePacketFromPool(static_cast<unsigned char>(Words_UL), ppPacket, 0);
  if (Result_UL == ZEPERR_NOERROR && (*ppPacket == nullptr || (*ppPacket)->pUserData_UW == nullptr))
    Result_UL = ZEPERR_NOTENOUGHRESOURCE;
  if (Result_UL != ZEPERR_NOERROR) {
    ZEP_ERROR("%s fails (0x%08X)", pName_c, Result_UL);
    return Result_UL;
  }
  (*ppPacket)->DataCount_UB = static_cast<uint8_t>(Words_UL);
  (*ppPacket)->InHANC_B = 1;
  return ZEPERR_NOERROR;
}

uint32_t Insert(EMBED_CONTEXT &Ctx, int Line_i, ZEP_SAMPLETYPE Type_E, int Index_i, ZEP_ANCPACKET *pPacket,
                const char *pName_c) {
  const uint32_t Result_UL = Ctx.pBlanking->AncInsertPacket(Line_i, Type_E, Index_i, pPacket);
  if (Result_UL != ZEPERR_NOERROR)
    ZEP_ERROR("%s fails (0x%08X)", pName_c, Result_UL);
  return Result_UL;
}

void EncodeDelay(uint16_t *pWords_UW, uint32_t Valid_B, uint32_t Delay_UL) {
  pWords_UW[0] = AudioWord9((Valid_B ? 1 : 0) | (Delay_UL & 0xFF) << 1);
  pWords_UW[1] = AudioWord9((Delay_UL >> 8) & 0x1FF);
  pWords_UW[2] = AudioWord9((Delay_UL >> 17) & 0x1FF);
}

uint32_t NextDbn(uint32_t Dbn_UL) { return Dbn_UL >= 255 ? 1 : Dbn_UL + 1; }

uint32_t Bit(const uint8_t *pBlock_UB, uint32_t Position_UL) {
  return (pBlock_UB[Position_UL / 8] >> (Position_UL % 8)) & 1;
}

// The next sample of channel c (read through the pair's first channel for
// the second of a stereo pair): false when no whole sample is left.
bool ReadSample(EMBED_CONTEXT &Ctx, uint32_t g, uint32_t c, uint32_t *pValue_UL) {
  ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  const ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
  const uint32_t b = BufferChannel(G, c);
  ZEP_AUDIOCHANNEL &Buffer_X = G.pChannel_X[b];
  const uint32_t Bytes_UL = AudioSampleBytes(Chn_X.BufferFormat_E);
  const uint32_t Size_UL = Ctx.pSize_UL[g][b];
  if (Buffer_X.pData == nullptr || Bytes_UL == 0 || Buffer_X.DataSize_UL > Size_UL ||
      Size_UL - Buffer_X.DataSize_UL < Bytes_UL)
    return false;
  const uint8_t *p = Buffer_X.pData + Buffer_X.DataSize_UL;
  uint32_t Value_UL = p[0] | static_cast<uint32_t>(p[1]) << 8;
  if (Bytes_UL > 2)
    Value_UL |= static_cast<uint32_t>(p[2]) << 16;
  if (Bytes_UL > 3)
    Value_UL |= static_cast<uint32_t>(p[3]) << 24;
  Buffer_X.DataSize_UL += Bytes_UL;
  switch (Chn_X.BufferFormat_E) {
  case ZEP_AF_16:
    Value_UL <<= 8;
    break;
  case ZEP_AF_20:
    Value_UL &= 0xFFFFF0;
    break;
  default:
    break;
  }
  *pValue_UL = Value_UL; // a0..a23, or the AES3 image
  return true;
}

uint32_t PrepareGroups(EMBED_CONTEXT &Ctx, uint32_t Divisor_UL, uint32_t Std_UL, uint32_t Field_B, uint32_t Second_B,
                       bool Sd_B) {
  ZEP_HELPER;
  uint32_t Deferred_UL = ZEPERR_NOERROR;
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
    ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
    uint32_t UsedMask_UL = 0;
    for (uint32_t c = 0; c < 4; c++)
      if (G.pChannel_X[c].Mode_E != ZEP_AM_UNUSED)
        UsedMask_UL |= 1u << c;
    if (UsedMask_UL == 0)
      continue;
    Ctx.Prepared_B[g] = true;
    if (!G.ControlValid_B) {
      std::memset(&G, 0, offsetof(ZEP_AUDIOGROUP, pChannel_X));
      G.ActiveChannels_UL = Sd_B ? 15 : AudioWord8(UsedMask_UL);
      G.ControlValid_B = 1;
    } else if (!Sd_B && G.SamplingRate_E > ZEP_ASR_32000) {
      ZEP_ERROR("Invalid sampling rate (Group %d)", g);
      return ZEPERR_BADARG;
    } else if (Sd_B && (G.SamplingRate_E != ZEP_ASR_48000 || G.SamplingRate34_E != ZEP_ASR_48000)) {
      ZEP_ERROR("Invalid sampling rate (Group %d - Pair %d)", g, G.SamplingRate_E != ZEP_ASR_48000 ? 1 : 2);
      return ZEPERR_BADARG;
    }
    if (G.AudioFrameNumber_UL == 0 && ZEPI_GetFrameSeqLen(Std_UL, Divisor_UL, G.SamplingRate_E) > 1)
      G.AudioFrameNumber_UL = 1;
    if (Sd_B && G.AudioFrameNumber34_UL == 0 && ZEPI_GetFrameSeqLen(Std_UL, Divisor_UL, G.SamplingRate34_E) > 1)
      G.AudioFrameNumber34_UL = 1;
    if (!ZEPI_CompatibleChannels(&G)) {
      ZEP_ERROR("Channel pair configuration are incompatible (Group %d)", g + 1);
      return ZEPERR_BADARG;
    }
    for (uint32_t c = 0; c < 4; c++) {
      ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
      const bool Owns_B = Chn_X.Mode_E == ZEP_AM_MONO || (Chn_X.Mode_E == ZEP_AM_STEREO && (c & 1) == 0);
      if (!Owns_B)
        continue;
      // The bytes a frame takes, only asked of an empty buffer.
      const bool Pair34_B = Sd_B && c >= 2;
      uint32_t Required_UL = 0;
      if (Chn_X.DataSize_UL == 0)
        Required_UL = AudioBlockSize(Chn_X.BufferFormat_E, Chn_X.Mode_E) *
                      AudioNbSamples(Std_UL, Divisor_UL, Pair34_B ? G.SamplingRate34_E : G.SamplingRate_E,
                                     Pair34_B ? G.AudioFrameNumber34_UL : G.AudioFrameNumber_UL, Field_B, Second_B);
      if (Chn_X.DataSize_UL == 0 && Required_UL != 0) {
        Chn_X.DataSize_UL = Required_UL;
        ZEP_ERROR("Buffer too small (Group %d - Chn %d)", g + 1, c + 1);
        if (Deferred_UL == ZEPERR_NOERROR)
          Deferred_UL = ZEPERR_BUFFERTOOSMALL;
      } else if (Chn_X.pData == nullptr) {
        ZEP_ERROR("Invalid buffer pointer (Group %d - Chn %d)", g + 1, c + 1);
        Deferred_UL = ZEPERR_INVALIDPOINTER;
      }
    }
  }
  if (Deferred_UL != ZEPERR_NOERROR)
    return Deferred_UL;
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
    if (!Ctx.Prepared_B[g])
      continue;
    ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
    for (uint32_t c = 0; c < 4; c++) {
      ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
      if (Sd_B && Chn_X.Mode_E == ZEP_AM_UNUSED) {
        Chn_X.BufferFormat_E = ZEP_AF_16;
        Chn_X.ExtendedData_B = 0;
      }
      Ctx.pSize_UL[g][c] = Chn_X.DataSize_UL;
      Chn_X.DataSize_UL = ChannelBytes(Ctx, g, c);
      if (ChannelBytes(Ctx, g, c) == 0 && Chn_X.BufferFormat_E != ZEP_AF_AESFRAME &&
          !Chn_X.ChannelStatusValid_B)
        ZEPI_BuildChnStatusBlk(&Chn_X, Sd_B && c >= 2 ? G.SamplingRate34_E : G.SamplingRate_E);
    }
  }
  return ZEPERR_NOERROR;
}

// HD and 3G: control packet builder.
uint32_t BuildHdControl(EMBED_CONTEXT &Ctx, uint32_t g, ZEP_ANCPACKET **ppPacket) {
  const ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  uint32_t Result_UL = Allocate(Ctx, 11, ppPacket, "ZEP_SlotAncAllocatePacket");
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  ZEP_ANCPACKET *p = *ppPacket;
  p->DID_UB = static_cast<uint8_t>(g < 4 ? 0xE3 - g : 0xA3 - (g - 4));
  p->SDID_UB = 0;
  uint16_t *w = p->pUserData_UW;
  w[0] = AudioWord9(G.AudioFrameNumber_UL);
  w[1] = AudioWord9((G.Asynchronous_B ? 1 : 0) | (G.SamplingRate_E & 7) << 1);
  w[2] = AudioWord9(G.ActiveChannels_UL & 0xF);
  EncodeDelay(&w[3], G.DelayAValid_B, G.DelayA_UL);
  EncodeDelay(&w[6], G.DelayCValid_B, G.DelayC_UL);
  w[9] = AudioWord9(0);
  w[10] = AudioWord9(0);
  return ZEPERR_NOERROR;
}

uint32_t InsertCopies(EMBED_CONTEXT &Ctx, ZEP_ANCPACKET *pPacket, int Switch_i, int Second_i, ZEP_SAMPLETYPE Type_E,
                      int LastLine_i, const char *pInsertName_c) {
  uint32_t Result_UL;
  if (Second_i >= 0 && Second_i + 2 <= LastLine_i) {
    ZEP_ANCPACKET *pCopy = nullptr;
    if ((Result_UL = Allocate(Ctx, pPacket->DataCount_UB, &pCopy, "ZEP_SlotAncAllocatePacket")) != ZEPERR_NOERROR)
      return Result_UL;
    pCopy->DID_UB = pPacket->DID_UB;
    pCopy->SDID_UB = pPacket->SDID_UB;
    std::memcpy(pCopy->pUserData_UW, pPacket->pUserData_UW, pPacket->DataCount_UB * sizeof(uint16_t));
    if ((Result_UL = Insert(Ctx, Second_i + 2, Type_E, -1, pCopy, pInsertName_c)) != ZEPERR_NOERROR)
      return Result_UL;
  }
  if (Switch_i >= 0 && Switch_i + 2 <= LastLine_i)
    return Insert(Ctx, Switch_i + 2, Type_E, -1, pPacket, pInsertName_c);
  return ZEPERR_NOERROR;
}

// HD and 3G data packets: how each channel of a group reads its samples,
// set up once per call. While every buffer of the group holds a whole
// packet's samples, packet k of the call reads channel c at
// pBase[c] + k * pStep[c] (a stereo pair's second channel one sample after
// its first); the packet that finds a buffer short reads sample by sample,
// as it must stop on the very sample missing.
enum : uint32_t { HD_BATCH = HD_ECC_BATCH };
// Lines made at once by a run of one-step lines (at most 32 packets each).
enum : uint32_t { HD_RUN_LINES = 16, HD_RUN_PACKETS = HD_RUN_LINES * 32 };
// The packets of the next run follow those of this one in the store's
// chunks, each a record and 56 bytes of words (24 words rounded up): while
// a packet is written, the memory HD_AHEAD_PACKETS packets further on is
// brought in for writing, so that the next run's packets are made and
// written in cache rather than waiting for their memory.
enum : uint32_t { HD_AHEAD_PACKETS = 48, HD_AHEAD_BYTES = 56 };
inline void PrefetchAhead(const void *p, size_t Bytes_sz) {
  // A hint only: the address may lie past the chunk's end.
  __builtin_prefetch(reinterpret_cast<const void *>(reinterpret_cast<uintptr_t>(p) + Bytes_sz), 1);
}

struct HD_GROUP {
  const uint8_t *pBase[4];   // null for an unused channel
  uint32_t pStep_UL[4];      // bytes a packet takes from the channel's buffer
  uint32_t pShift_UL[4];     // the sample read, shifted to 24 bits
  uint32_t pMask_UL[4];      // and masked
  uint8_t pBytes_UB[4];      // bytes of one sample (2, 3 or 4)
  uint8_t pAes_UB[4];        // the sample is a subframe image, sent as it is
  uint8_t pShuffled_UB[4];   // four samples a 16-byte read, put in place by a byte shuffle
  const uint8_t *pEnd[4];    // the end of the bytes given in the channel's buffer
  alignas(16) uint32_t pAudioBits_UL[4]; // the audio bits of a PCM channel's word
  uint32_t pStart_UL[4];     // per buffer channel: bytes consumed before the call
  uint32_t pPerPacket_UL[4]; // and bytes a packet takes from it (0: no buffer of its own)
  uint32_t Packets_UL;       // whole packets the buffers held at the start
  uint32_t Read_UL;          // packets read so far in the call
  uint32_t Inserted_UL;      // of these, packets in the blanking data
  bool Careful_B;            // sizes and progress brought up to date for the careful reads
  // The channel words of packets BatchStart to BatchEnd - 1, read a channel
  // at a time, and their share of each packet's ECC.
  uint32_t BatchStart_UL, BatchEnd_UL;
  alignas(16) uint32_t ppWords_UL[HD_BATCH][4];
  alignas(16) uint64_t pEcc_ULL[HD_BATCH];
  // Per PCM channel and block position: U, C and their share of the parity
  // in the fourth byte, Z in the first, as the channel word carries them;
  // the block's first HD_BATCH positions again after its end, so that a
  // batch reads them in a row.
  alignas(16) uint32_t ppFlags_UL[4][AUDIO_CS_BLOCK_BITS + HD_BATCH];
  // Per shuffled channel: where each byte of four words comes from in the
  // bytes of four samples (0x80: a zero byte).
  alignas(16) uint8_t ppShuffle_UB[4][16];
};

// The flag bytes of a channel word for the four bits of a nibble of the
// user data (U, with the parity) and of the channel status (C, the same).
struct HD_NIBBLE_FLAGS {
  uint32_t ppU_UL[16][4];
  uint32_t ppC_UL[16][4];
};
constexpr HD_NIBBLE_FLAGS BuildNibbleFlags() {
  HD_NIBBLE_FLAGS T{};
  for (uint32_t n = 0; n < 16; n++)
    for (uint32_t b = 0; b < 4; b++) {
      T.ppU_UL[n][b] = (n >> b & 1) ? 0xA0u << 24 : 0;
      T.ppC_UL[n][b] = (n >> b & 1) ? 0xC0u << 24 : 0;
    }
  return T;
}
constexpr HD_NIBBLE_FLAGS HD_FLAG_NIBBLES = BuildNibbleFlags();

void PrepareHdGroup(EMBED_CONTEXT &Ctx, uint32_t g, HD_GROUP &H) {
  ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  uint32_t *pPerPacket_UL = H.pPerPacket_UL;
  uint32_t pOffset_UL[4] = {};
  for (uint32_t c = 0; c < 4; c++) {
    const ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
    H.pBase[c] = H.pEnd[c] = nullptr;
    H.pAudioBits_UL[c] = 0;
    H.pStep_UL[c] = H.pShift_UL[c] = H.pStart_UL[c] = H.pPerPacket_UL[c] = 0;
    H.pMask_UL[c] = 0xFFFFFF;
    H.pBytes_UB[c] = static_cast<uint8_t>(AudioSampleBytes(Chn_X.BufferFormat_E));
    H.pAes_UB[c] = Chn_X.BufferFormat_E == ZEP_AF_AESFRAME ? 1 : 0;
    H.pShuffled_UB[c] = 0;
    if (Chn_X.BufferFormat_E == ZEP_AF_AESFRAME)
      H.pMask_UL[c] = 0xFFFFFFFF;
    else if (Chn_X.BufferFormat_E == ZEP_AF_16)
      H.pShift_UL[c] = 8;
    else if (Chn_X.BufferFormat_E == ZEP_AF_20)
      H.pMask_UL[c] = 0xFFFFF0;
    if (Chn_X.Mode_E == ZEP_AM_UNUSED)
      continue;
    const uint32_t b = BufferChannel(G, c);
    pOffset_UL[c] = pPerPacket_UL[b];
    pPerPacket_UL[b] += H.pBytes_UB[c];
  }
  std::memset(H.ppWords_UL, 0, sizeof(H.ppWords_UL));
  H.Read_UL = H.Inserted_UL = H.BatchStart_UL = H.BatchEnd_UL = 0;
  H.Careful_B = false;
  H.Packets_UL = 0xFFFFFFFF;
  for (uint32_t b = 0; b < 4; b++) {
    if (pPerPacket_UL[b] == 0)
      continue;
    const ZEP_AUDIOCHANNEL &Buffer_X = G.pChannel_X[b];
    const uint32_t Size_UL = Ctx.pSize_UL[g][b];
    uint32_t Packets_UL = 0;
    if (Buffer_X.pData != nullptr && Buffer_X.DataSize_UL <= Size_UL)
      Packets_UL = (Size_UL - Buffer_X.DataSize_UL) / pPerPacket_UL[b];
    if (Packets_UL < H.Packets_UL)
      H.Packets_UL = Packets_UL;
    H.pStart_UL[b] = Buffer_X.DataSize_UL;
  }
  if (H.Packets_UL == 0xFFFFFFFF || H.Packets_UL == 0) {
    H.Packets_UL = 0;
    return;
  }
  for (uint32_t c = 0; c < 4; c++) {
    const ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
    if (Chn_X.Mode_E == ZEP_AM_UNUSED)
      continue;
    const uint32_t b = BufferChannel(G, c);
    H.pBase[c] = G.pChannel_X[b].pData + H.pStart_UL[b] + pOffset_UL[c];
    H.pEnd[c] = G.pChannel_X[b].pData + Ctx.pSize_UL[g][b];
    H.pStep_UL[c] = pPerPacket_UL[b];
    if (H.pAes_UB[c])
      continue;
    H.pAudioBits_UL[c] = 0xFFFFFFu << 4;
    // Four samples in 16 bytes: word j takes sample j's bytes, moved up a
    // byte for 16-bit samples as the shift does.
    const uint32_t Bytes_UL = H.pBytes_UB[c], Step_UL = H.pStep_UL[c], Up_UL = H.pShift_UL[c] / 8;
    if (3 * Step_UL + Bytes_UL <= 16) {
      H.pShuffled_UB[c] = 1;
      for (uint32_t d = 0; d < 16; d++) {
        const uint32_t j = d / 4, Byte_UL = d % 4;
        H.ppShuffle_UB[c][d] = Byte_UL >= Up_UL && Byte_UL - Up_UL < Bytes_UL
                                   ? static_cast<uint8_t>(j * Step_UL + Byte_UL - Up_UL)
                                   : 0x80;
      }
    }
    // U and C of four positions at a time, each with its share of the parity.
    uint32_t *pFlags_UL = H.ppFlags_UL[c];
    for (uint32_t Nibble_UL = 0; Nibble_UL < AUDIO_CS_BLOCK_BITS / 4; Nibble_UL++) {
      const uint32_t Shift_UL = 4 * (Nibble_UL & 1);
      const uint32_t *pU_UL = HD_FLAG_NIBBLES.ppU_UL[(Chn_X.UserData_UB[Nibble_UL / 2] >> Shift_UL) & 0xF];
      const uint32_t *pC_UL = HD_FLAG_NIBBLES.ppC_UL[(Chn_X.ChannelStatus_UB[Nibble_UL / 2] >> Shift_UL) & 0xF];
      for (uint32_t b = 0; b < 4; b++)
        pFlags_UL[4 * Nibble_UL + b] = pU_UL[b] ^ pC_UL[b];
    }
    if ((c & 1) == 0)
      pFlags_UL[0] |= 1u << 3; // Z
    std::memcpy(pFlags_UL + AUDIO_CS_BLOCK_BITS, pFlags_UL, HD_BATCH * sizeof(uint32_t));
  }
}

// The four bytes of one channel's subframe, the first in the low byte: the
// 24 audio bits from bit 4 on, Z, U, C and the parity over all but Z.
inline uint32_t HdPcmWord(uint32_t Value_UL, uint32_t Z_UL, uint32_t U_UL, uint32_t C_UL) {
  const uint32_t Parity_UL = static_cast<uint32_t>(__builtin_parity((Value_UL & 0xFFFFFF) | U_UL << 24 | C_UL << 25));
  return (Value_UL & 0xFFFFFF) << 4 | Z_UL << 3 | (U_UL << 5 | C_UL << 6 | Parity_UL << 7) << 24;
}

// Whether a whole batch of 16-, 20- and 24-bit samples is read with byte
// shuffles (SSSE3): on where the processor has them.
std::atomic<bool> &ShuffleReads() {
#if defined(AUDIO_SHUFFLE_READS)
  static std::atomic<bool> On_B{(__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0)};
#else
  static std::atomic<bool> On_B{false};
#endif
  return On_B;
}

#if defined(AUDIO_SHUFFLE_READS)
// The words of a whole batch when every channel's samples can be shuffled
// in place with 16-byte reads that stay within its buffer: four packets of
// a channel at a time, then turned into rows of four channels. False (and
// nothing written) otherwise.
__attribute__((target("ssse3"))) bool FillHdWordsShuffled(HD_GROUP &H, uint32_t Position_UL) {
  const uint8_t *pIn_UB[4];
  for (uint32_t c = 0; c < 4; c++) {
    if (H.pBase[c] == nullptr || !H.pShuffled_UB[c])
      return false;
    pIn_UB[c] = H.pBase[c] + static_cast<size_t>(H.Read_UL) * H.pStep_UL[c];
    if (static_cast<size_t>(H.pEnd[c] - pIn_UB[c]) < static_cast<size_t>(12) * H.pStep_UL[c] + 16)
      return false;
  }
  __m128i pShuffle[4], pMask[4];
  const uint32_t *pFlags_UL[4];
  size_t pQuad_sz[4];
#pragma GCC unroll 4
  for (uint32_t c = 0; c < 4; c++) {
    pShuffle[c] = _mm_load_si128(reinterpret_cast<const __m128i *>(H.ppShuffle_UB[c]));
    pMask[c] = _mm_set1_epi32(static_cast<int>(H.pMask_UL[c]));
    pFlags_UL[c] = H.ppFlags_UL[c] + Position_UL;
    pQuad_sz[c] = static_cast<size_t>(4) * H.pStep_UL[c];
  }
#pragma GCC unroll 4
  for (uint32_t q = 0; q < 4; q++) {
    __m128i pV[4];
#pragma GCC unroll 4
    for (uint32_t c = 0; c < 4; c++) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pIn_UB[c] + q * pQuad_sz[c]));
      x = _mm_slli_epi32(_mm_and_si128(_mm_shuffle_epi8(x, pShuffle[c]), pMask[c]), 4);
      pV[c] = _mm_or_si128(x, _mm_loadu_si128(reinterpret_cast<const __m128i *>(pFlags_UL[c] + 4 * q)));
    }
    const __m128i t0 = _mm_unpacklo_epi32(pV[0], pV[1]), t1 = _mm_unpacklo_epi32(pV[2], pV[3]);
    const __m128i t2 = _mm_unpackhi_epi32(pV[0], pV[1]), t3 = _mm_unpackhi_epi32(pV[2], pV[3]);
    __m128i *pRow = reinterpret_cast<__m128i *>(H.ppWords_UL[4 * q]);
    _mm_store_si128(pRow, _mm_unpacklo_epi64(t0, t1));
    _mm_store_si128(pRow + 1, _mm_unpackhi_epi64(t0, t1));
    _mm_store_si128(pRow + 2, _mm_unpacklo_epi64(t2, t3));
    _mm_store_si128(pRow + 3, _mm_unpackhi_epi64(t2, t3));
  }
  return true;
}
#endif

// The channel words of the next packets of the call (from packet Read_UL,
// whose block position is Position_UL), from the buffers known to hold
// them, and their ECC shares.
void FillHdBatch(HD_GROUP &H, uint32_t Position_UL) {
  const uint32_t Count_UL = H.Packets_UL - H.Read_UL < HD_BATCH ? H.Packets_UL - H.Read_UL : HD_BATCH;
  H.BatchStart_UL = H.Read_UL;
  H.BatchEnd_UL = H.Read_UL + Count_UL;
#if defined(AUDIO_SHUFFLE_READS)
  const bool Shuffled_B = Count_UL == HD_BATCH && ShuffleReads().load(std::memory_order_relaxed) &&
                          FillHdWordsShuffled(H, Position_UL);
#else
  const bool Shuffled_B = false;
#endif
  for (uint32_t c = 0; c < 4 && !Shuffled_B; c++) {
    if (H.pBase[c] == nullptr) {
      // A pair's block starts (Z) ride on its first channel's words: an
      // unused first channel still marks them for a used second one, whose
      // channel status and user data would be lost without them.
      const bool Marks_B = (c & 1) == 0 && H.pBase[c + 1] != nullptr;
      for (uint32_t k = 0; k < Count_UL; k++)
        H.ppWords_UL[k][c] = Marks_B && (Position_UL + k) % AUDIO_CS_BLOCK_BITS == 0 ? 1u << 3 : 0;
      continue;
    }
    const uint32_t Step_UL = H.pStep_UL[c];
    const uint8_t *pIn_UB = H.pBase[c] + static_cast<size_t>(H.Read_UL) * Step_UL;
    if (H.pAes_UB[c]) {
      for (uint32_t k = 0; k < Count_UL; k++, pIn_UB += Step_UL)
        std::memcpy(&H.ppWords_UL[k][c], pIn_UB, 4);
      continue;
    }
    // The audio bits and the flags; the parity comes after, for the batch.
    const uint32_t Shift_UL = H.pShift_UL[c], Mask_UL = H.pMask_UL[c];
    const uint32_t *pFlags_UL = H.ppFlags_UL[c] + Position_UL;
    if (static_cast<size_t>(H.pEnd[c] - pIn_UB) >= static_cast<size_t>(Count_UL - 1) * Step_UL + 4) {
      // Four bytes a read while the last stays within the buffer.
      const auto Word = [&](uint32_t k) {
        uint32_t Raw_UL;
        std::memcpy(&Raw_UL, pIn_UB + static_cast<size_t>(k) * Step_UL, 4);
        H.ppWords_UL[k][c] = ((Raw_UL << Shift_UL) & Mask_UL) << 4 | pFlags_UL[k];
      };
      if (Count_UL == HD_BATCH) {
#pragma GCC unroll 16
        for (uint32_t k = 0; k < HD_BATCH; k++)
          Word(k);
      } else {
        for (uint32_t k = 0; k < Count_UL; k++)
          Word(k);
      }
    } else {
      const uint32_t Bytes_UL = H.pBytes_UB[c];
      for (uint32_t k = 0; k < Count_UL; k++, pIn_UB += Step_UL) {
        uint32_t Raw_UL = pIn_UB[0] | static_cast<uint32_t>(pIn_UB[1]) << 8;
        if (Bytes_UL == 3)
          Raw_UL |= static_cast<uint32_t>(pIn_UB[2]) << 16;
        H.ppWords_UL[k][c] = ((Raw_UL << Shift_UL) & Mask_UL) << 4 | pFlags_UL[k];
      }
    }
  }
  // Each PCM word's parity bit: the flags hold U ^ C there, the audio bits
  // (4 to 27) add theirs.
#if defined(__SSE2__)
  const __m128i Audio = _mm_loadu_si128(reinterpret_cast<const __m128i *>(H.pAudioBits_UL));
#pragma GCC unroll 4
  for (uint32_t k = 0; k < Count_UL; k++) {
    __m128i *pRow = reinterpret_cast<__m128i *>(H.ppWords_UL[k]);
    const __m128i Words = _mm_load_si128(pRow);
    __m128i x = _mm_and_si128(Words, Audio);
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 16));
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 8));
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 4));
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 2));
    x = _mm_xor_si128(x, _mm_srli_epi32(x, 1));
    _mm_store_si128(pRow, _mm_xor_si128(Words, _mm_slli_epi32(x, 31)));
  }
#else
  for (uint32_t k = 0; k < Count_UL; k++)
    for (uint32_t c = 0; c < 4; c++)
      H.ppWords_UL[k][c] ^= static_cast<uint32_t>(__builtin_parity(H.ppWords_UL[k][c] & H.pAudioBits_UL[c])) << 31;
#endif
  // A short batch (the call's last) leaves rows of the one before: only
  // their ECC shares, never read, depend on them.
  HdChannelsEccBatch(H.ppWords_UL, H.pEcc_ULL);
}

// What the fast reads consumed, into the buffers' sizes and the progress
// record: the sizes count every packet read, the progress the packets that
// went into the blanking data.
void SyncHdGroup(EMBED_CONTEXT &Ctx, uint32_t g, HD_GROUP &H) {
  if (H.Careful_B || H.Read_UL == 0)
    return;
  ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  for (uint32_t b = 0; b < 4; b++)
    if (H.pPerPacket_UL[b] && H.pBase[b]) {
      G.pChannel_X[b].DataSize_UL = H.pStart_UL[b] + H.Read_UL * H.pPerPacket_UL[b];
      ChannelBytes(Ctx, g, b) = H.pStart_UL[b] + H.Inserted_UL * H.pPerPacket_UL[b];
    }
}

// The same sample by sample, for the packet that may find a buffer short:
// false when a sample is missing (the samples read before it stay read).
bool ReadHdPacketCarefully(EMBED_CONTEXT &Ctx, uint32_t g, uint32_t Position_UL, uint32_t *pWords_UL) {
  const ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  for (uint32_t c = 0; c < 4; c++) {
    const ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
    pWords_UL[c] = 0;
    if (Chn_X.Mode_E == ZEP_AM_UNUSED) {
      // An unused first channel still marks its used partner's block starts.
      if ((c & 1) == 0 && Position_UL == 0 && G.pChannel_X[c + 1].Mode_E != ZEP_AM_UNUSED)
        pWords_UL[c] = 1u << 3;
      continue;
    }
    uint32_t Value_UL = 0;
    if (!ReadSample(Ctx, g, c, &Value_UL))
      return false;
    pWords_UL[c] = Chn_X.BufferFormat_E == ZEP_AF_AESFRAME
                       ? Value_UL
                       : HdPcmWord(Value_UL, (Position_UL == 0 && (c & 1) == 0) ? 1 : 0,
                                   Bit(Chn_X.UserData_UB, Position_UL), Bit(Chn_X.ChannelStatus_UB, Position_UL));
  }
  return true;
}

// The clock words of a sample due at Next_ULL, on the line that starts at
// LineTime_ULL: 13 bits of its offset in the line and MPF (due on the line
// before).
inline uint32_t HdClock(uint64_t Next_ULL, uint64_t LineTime_ULL, uint64_t LineDur_ULL) {
  const uint32_t Mpf_UL = Next_ULL < LineTime_ULL ? 1 : 0;
  const uint32_t Clk_UL = static_cast<uint32_t>((Next_ULL + (Mpf_UL ? LineDur_ULL : 0) - LineTime_ULL) / 1024);
  // Bits 0 to 11 in place, MPF in bit 12, bit 12 of the clock in bit 13.
  return (Clk_UL & 0xFFF) | Mpf_UL << 12 | (Clk_UL & 0x1000) << 1;
}

// The identifiers of group g's next data packet: its DID and the group's
// next data block number, which it returns.
inline uint32_t NextHdHeader(ZEP_AUDIOGROUP &G, uint32_t g, ZEP_ANCPACKET *p) {
  const uint32_t Dbn_UL = NextDbn(G.Reserved1_UL);
  G.Reserved1_UL = Dbn_UL;
  p->DID_UB = HD_DATA_DIDS[g & 7];
  p->SDID_UB = static_cast<uint8_t>(Dbn_UL);
  return Dbn_UL;
}

// A data packet of group g from the next packet of the buffers known to
// hold it.
inline void WriteHdPacket(ZEP_AUDIOGROUP &G, uint32_t g, HD_GROUP &H, ZEP_ANCPACKET *p, uint32_t Clock_UL) {
  const uint32_t Dbn_UL = NextHdHeader(G, g, p);
  const uint32_t Position_UL = G.Reserved2_UL;
  if (H.Read_UL == H.BatchEnd_UL)
    FillHdBatch(H, Position_UL);
  const uint32_t k = H.Read_UL - H.BatchStart_UL;
  H.Read_UL++;
  G.Reserved2_UL = Position_UL + 1 == AUDIO_CS_BLOCK_BITS ? 0 : Position_UL + 1;
  ZEPI_BuildHdDataWords(g, Dbn_UL, Clock_UL, H.ppWords_UL[k], H.pEcc_ULL[k], p->pUserData_UW);
}

// Group g's packets of a run of lines, from the buffers known to hold
// them: its packet i goes on line pLineOf_UB[i] of the run (which starts at
// pLineStart_ULL[r] and whose packets start at ppPackets[pStart_UW[r]]), at
// place pPlace_UB[i] among the line's packets, for the first Listed_UL
// packets on the run's first Lines_UL lines. The packets written.
// The group's numbers live in locals meanwhile: the packets' bytes written
// in between could otherwise be taken to change them.
__attribute__((noinline)) uint32_t WriteHdRun(ZEP_AUDIOGROUP &G, uint32_t g, HD_GROUP &H, uint64_t *pNext_ULL,
                                              uint64_t SampleDur_ULL, uint64_t LineDur_ULL, uint32_t Lines_UL,
                                              const uint64_t *pLineStart_ULL, const uint8_t *pLineOf_UB,
                                              const uint8_t *pPlace_UB, uint32_t Listed_UL, const uint16_t *pStart_UW,
                                              ZEP_ANCPACKET *const *ppPackets) {
  // The packets on the lines made (the list is in line order).
  uint32_t Count_UL = Listed_UL;
  while (Count_UL > 0 && pLineOf_UB[Count_UL - 1] >= Lines_UL)
    Count_UL--;
  uint32_t Dbn_UL = G.Reserved1_UL, Read_UL = H.Read_UL;
  const uint32_t Position_UL = G.Reserved2_UL, First_UL = H.Read_UL;
  uint64_t Next_ULL = *pNext_ULL;
  const uint8_t Did_UB = HD_DATA_DIDS[g & 7];
  const uint64_t HeadEcc_ULL = HdHeadEcc(g);
  // A batch at a time: the block position only matters where a batch
  // starts and at the end.
  for (uint32_t i = 0; i < Count_UL;) {
    if (Read_UL == H.BatchEnd_UL) {
      H.Read_UL = Read_UL;
      FillHdBatch(H, (Position_UL + Read_UL - First_UL) % AUDIO_CS_BLOCK_BITS);
    }
    const uint32_t Batch_UL = H.BatchEnd_UL - Read_UL < Count_UL - i ? H.BatchEnd_UL - Read_UL : Count_UL - i;
    if (Batch_UL == 0) {
      // The run asked for more packets than the buffers hold (never, as the
      // run is cut to the lines they surely fill): the rest stay unwritten.
      Count_UL = i;
      break;
    }
    const uint32_t (*ppWords_UL)[4] = H.ppWords_UL + (Read_UL - H.BatchStart_UL);
    const uint64_t *pEcc_ULL = H.pEcc_ULL + (Read_UL - H.BatchStart_UL);
    Read_UL += Batch_UL;
    for (uint32_t k = 0; k < Batch_UL; k++, i++, Next_ULL += SampleDur_ULL) {
      const uint32_t r = pLineOf_UB[i];
      ZEP_ANCPACKET *p = ppPackets[pStart_UW[r] + pPlace_UB[i]];
      PrefetchAhead(p, HD_AHEAD_PACKETS * sizeof(ZEP_ANCPACKET));
      PrefetchAhead(p->pUserData_UW, HD_AHEAD_PACKETS * HD_AHEAD_BYTES);
      Dbn_UL = NextDbn(Dbn_UL);
      p->DID_UB = Did_UB;
      p->SDID_UB = static_cast<uint8_t>(Dbn_UL);
      HdDataWords(HeadEcc_ULL, Dbn_UL, HdClock(Next_ULL, pLineStart_ULL[r], LineDur_ULL), ppWords_UL[k],
                  pEcc_ULL[k], p->pUserData_UW);
    }
  }
  G.Reserved1_UL = Dbn_UL;
  G.Reserved2_UL = (Position_UL + Read_UL - First_UL) % AUDIO_CS_BLOCK_BITS;
  H.Read_UL = Read_UL;
  H.Inserted_UL += Count_UL;
  *pNext_ULL = Next_ULL;
  return Count_UL;
}

uint32_t EmbedHd(EMBED_CONTEXT &Ctx, uint32_t Divisor_UL, uint32_t Std_UL, uint32_t Field_B, uint32_t Second_B,
                 uint32_t First_UL, uint32_t Last_UL, int Switch_i, int Second_i) {
  ZEP_HELPER;
  AUDIO_EMBED_PROGRESS &P = *Ctx.pProgress_X;
  const bool Is3G_B = GetSampleRate(Std_UL) == SDI_SAMPLE_RATE_3G;
  const uint64_t Scale_ULL = Is3G_B ? 2 : 1;
  const uint64_t LineDur_ULL = (ZEPI_GetLineDur(Std_UL) / 1024) * Scale_ULL;
  uint32_t Result_UL;
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
    if (Ctx.Prepared_B[g] && Ctx.pGroups_X[g].Reserved2_UL > 191) {
      ZEP_ERROR("Bad Reserved2 value in Audio group %d", g);
      return ZEPERR_BADARG;
    }
  if (P.LastLine_UL == 0)
    for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
      if (!Ctx.Prepared_B[g])
        continue;
      ZEP_ANCPACKET *pControl = nullptr;
      if ((Result_UL = BuildHdControl(Ctx, g, &pControl)) != ZEPERR_NOERROR ||
          (Result_UL = InsertCopies(Ctx, pControl, Switch_i, Second_i, ZEP_SAMPLE_Y, static_cast<int>(Last_UL),
                                    "ZEP_SlotAncInsertPacket")) != ZEPERR_NOERROR)
        return Result_UL;
    }
  // Sample times, the audio frame number and the packets a line may hold.
  bool AllGiven_B = true;
  uint64_t pSampleDur_ULL[AUDIO_MAX_GROUPS] = {};
  uint32_t pMaxPerLine_UL[AUDIO_MAX_GROUPS] = {};
  uint64_t pNext_ULL[AUDIO_MAX_GROUPS] = {};
  uint64_t LineTime_ULL = P.LastLine_UL == 0 ? 0 : static_cast<uint64_t>(P.LastLine_UL - First_UL) * LineDur_ULL;
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
    if (!Ctx.Prepared_B[g])
      continue;
    ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
    const uint32_t Rate_UL = G.SamplingRate_E;
    const uint32_t L_UL = ZEPI_GetFrameSeqLen(Std_UL, Divisor_UL, Rate_UL);
    const uint32_t Frame_UL = G.AudioFrameNumber_UL ? (G.AudioFrameNumber_UL - 1) % L_UL : 0;
    pSampleDur_ULL[g] = (Rate_UL == ZEP_ASR_32000 ? ZEPI_GetSampleDur(Divisor_UL, Rate_UL) * 125 / 128000
                                                  : ZEPI_GetUnitsPerSecond(Divisor_UL) /
                                                        (static_cast<uint64_t>(ZEPI_GetAudioRate(Rate_UL)) * 1024)) *
                        Scale_ULL;
    if (P.LastLine_UL == 0) {
      pNext_ULL[g] = ZEPI_GetRelOffset(Std_UL, Divisor_UL, Rate_UL, Frame_UL, Field_B && Second_B) / 1024 * Scale_ULL;
    } else {
      // The record keeps 32 bits: the time lies within a few lines of the
      // last line's start, which gives back the high bits.
      const uint64_t Low_ULL = P.NextSampleTime_UL[g];
      const uint64_t Base_ULL = LineTime_ULL > 0x80000000ull ? LineTime_ULL - 0x80000000ull : 0;
      pNext_ULL[g] = (Base_ULL & ~0xFFFFFFFFull) | Low_ULL;
      if (pNext_ULL[g] < Base_ULL)
        pNext_ULL[g] += 0x100000000ull;
    }
    pMaxPerLine_UL[g] = ZEPI_GetHdMaxSamplePerLine(Std_UL, Divisor_UL, Rate_UL);
    const uint32_t Required_UL = AudioNbSamples(Std_UL, Divisor_UL, Rate_UL, G.AudioFrameNumber_UL, Field_B, Second_B);
    for (uint32_t c = 0; c < 4; c++) {
      const ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
      const bool Owns_B = Chn_X.Mode_E == ZEP_AM_MONO || (Chn_X.Mode_E == ZEP_AM_STEREO && (c & 1) == 0);
      if (Owns_B && Ctx.pSize_UL[g][c] < Required_UL * AudioBlockSize(Chn_X.BufferFormat_E, Chn_X.Mode_E))
        AllGiven_B = false;
    }
  }
  if (AllGiven_B && !(Field_B && !Second_B))
    for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
      ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
      if (Ctx.Prepared_B[g] && G.AudioFrameNumber_UL)
        G.AudioFrameNumber_UL = G.AudioFrameNumber_UL % ZEPI_GetFrameSeqLen(Std_UL, Divisor_UL, G.SamplingRate_E) + 1;
    }

  uint32_t pFinishLine_UL[AUDIO_MAX_GROUPS] = {};
  HD_GROUP pHd_X[AUDIO_MAX_GROUPS];
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
    if (Ctx.Prepared_B[g])
      PrepareHdGroup(Ctx, g, pHd_X[g]);
  // Whichever way the call ends.
  struct HD_SYNC {
    EMBED_CONTEXT &Ctx;
    HD_GROUP *pHd_X;
    ~HD_SYNC() {
      for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
        if (Ctx.Prepared_B[g])
          SyncHdGroup(Ctx, g, pHd_X[g]);
    }
  } Sync_X{Ctx, pHd_X};
  // The groups the one-step lines make packets for, when at most 32 packets
  // may fall on a line.
  uint32_t pActive_UL[AUDIO_MAX_GROUPS], Active_UL = 0, MostOnLine_UL = 0;
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
    if (Ctx.Prepared_B[g]) {
      pActive_UL[Active_UL++] = g;
      MostOnLine_UL += pMaxPerLine_UL[g];
    }
  const bool OneStep_B = Ctx.pStore && Active_UL != 0 && MostOnLine_UL <= 32;
  bool AnyFinished_B = false; // a group waits for the next call
  // The record of a line: its packets of each group (the first Placed_UL
  // of pGroupOf_UB) and the groups' next sample times.
  const auto SaveLine = [&](uint32_t Line_UL, uint64_t Time_ULL, const uint8_t *pGroupOf_UB, uint32_t Placed_UL) {
    P.LastLine_UL = Line_UL;
    P.LineTime_UL = static_cast<uint32_t>(Time_ULL);
    for (uint32_t a = 0; a < Active_UL; a++)
      P.LinePackets_UL[pActive_UL[a]] = 0;
    for (uint32_t i = 0; i < Placed_UL; i++)
      P.LinePackets_UL[pGroupOf_UB[i]]++;
    for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
      P.NextSampleTime_UL[g] = static_cast<uint32_t>(pNext_ULL[g]);
  };
  // The last one-step line not yet in the record (0: none), with the group
  // of each of its packets.
  uint32_t PendingLine_UL = 0, PendingTotal_UL = 0;
  uint8_t pPendingGroupOf_UB[32];
  uint64_t PendingTime_ULL = 0;
  const auto SavePending = [&]() {
    if (PendingLine_UL != 0)
      SaveLine(PendingLine_UL, PendingTime_ULL, pPendingGroupOf_UB, PendingTotal_UL);
    PendingLine_UL = 0;
  };
  // Lines ahead whose packets every group's buffers are sure to hold (each
  // line takes at most a group's most per line).
  uint32_t SureLines_UL = 0;
  const auto CountSureLines = [&]() {
    uint32_t Lines_UL = 0xFFFFFFFF;
    for (uint32_t a = 0; a < Active_UL; a++) {
      const HD_GROUP &H = pHd_X[pActive_UL[a]];
      const uint32_t Most_UL = pMaxPerLine_UL[pActive_UL[a]];
      const uint32_t Group_UL = Most_UL ? (H.Packets_UL - H.Read_UL) / Most_UL : 0xFFFFFFFF;
      Lines_UL = Group_UL < Lines_UL ? Group_UL : Lines_UL;
    }
    return Lines_UL;
  };
  // The last line of a run of one-step lines may take before a line
  // without data.
  const auto RunEnd = [&](uint32_t Line_UL) {
    uint32_t End_UL = Last_UL;
    for (int NoData_i : {Switch_i, Second_i})
      if (NoData_i >= 0 && static_cast<uint32_t>(NoData_i) + 1 > Line_UL && static_cast<uint32_t>(NoData_i) < End_UL)
        End_UL = static_cast<uint32_t>(NoData_i);
    return End_UL;
  };
  uint32_t NoRunLine_UL = 0; // a line the store could not make in a run
  const uint32_t Start_UL = P.LastLine_UL > First_UL ? P.LastLine_UL : First_UL;
  for (uint32_t Line_UL = Start_UL; Line_UL <= Last_UL; Line_UL++) {
    // Packets of each group on this line: the groups' packets follow one
    // another in group order, whichever call placed them.
    uint32_t pOnLine_UL[AUDIO_MAX_GROUPS] = {};
    if (Line_UL == P.LastLine_UL)
      for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
        pOnLine_UL[g] = Ctx.Prepared_B[g] ? P.LinePackets_UL[g] : 0;
    const bool NoData_B = (Switch_i >= 0 && Line_UL == static_cast<uint32_t>(Switch_i) + 1) ||
                          (Second_i >= 0 && Line_UL == static_cast<uint32_t>(Second_i) + 1);
    // A new line whose packets all come from buffers known to hold them is
    // made in one step: each group's packets by its sample times, in group
    // order. The progress record learns of such lines when the run of them
    // ends.
    if (Line_UL != P.LastLine_UL && !NoData_B && OneStep_B && !AnyFinished_B && Line_UL != NoRunLine_UL &&
        (SureLines_UL != 0 || (SureLines_UL = CountSureLines()) != 0)) {
      // A run of such lines: their packets counted line by line, made by
      // the store in one call, then written in one pass.
      const uint32_t End_UL = RunEnd(Line_UL);
      uint32_t Run_UL = End_UL - Line_UL + 1;
      Run_UL = Run_UL < SureLines_UL ? Run_UL : SureLines_UL;
      Run_UL = Run_UL < HD_RUN_LINES ? Run_UL : HD_RUN_LINES;
      // Each active group's packets of the run, in time order: the line of
      // each and its place among the line's packets (the groups of a line
      // follow one another in group order). Group a's list starts at
      // pFirst_UW[a] and has room for its most packets on every line of
      // the run, one more slot for the write past its last packet.
      uint8_t pCount_UB[HD_RUN_LINES] = {}, pLineOf_UB[HD_RUN_PACKETS + 1], pPlace_UB[HD_RUN_PACKETS + 1];
      uint16_t pFirst_UW[AUDIO_MAX_GROUPS], pListed_UW[AUDIO_MAX_GROUPS], pStart_UW[HD_RUN_LINES];
      uint64_t pLineStart_ULL[HD_RUN_LINES];
      for (uint32_t r = 0; r < Run_UL; r++)
        pLineStart_ULL[r] = LineTime_ULL + r * LineDur_ULL;
      uint32_t Room_UL = 0;
      for (uint32_t a = 0; a < Active_UL; a++) {
        const uint32_t g = pActive_UL[a];
        const uint64_t SampleDur_ULL = pSampleDur_ULL[g];
        const uint32_t Most_UL = pMaxPerLine_UL[g];
        uint8_t *pLine_UB = pLineOf_UB + Room_UL, *pPlaceOf_UB = pPlace_UB + Room_UL;
        uint64_t Next_ULL = pNext_ULL[g], LineEnd_ULL = LineTime_ULL + LineDur_ULL;
        uint32_t n = 0;
        // The samples come in time order: those before a line's end are its
        // next ones. Each slot is written whether or not the sample falls
        // on the line: only a sample on it moves the list on.
        if (Most_UL == 1) {
          for (uint32_t r = 0; r < Run_UL; r++, LineEnd_ULL += LineDur_ULL) {
            const uint32_t On_UL = Next_ULL < LineEnd_ULL ? 1 : 0;
            pLine_UB[n] = static_cast<uint8_t>(r);
            pPlaceOf_UB[n] = pCount_UB[r];
            n += On_UL;
            pCount_UB[r] = static_cast<uint8_t>(pCount_UB[r] + On_UL);
            Next_ULL += On_UL ? SampleDur_ULL : 0;
          }
        } else {
          for (uint32_t r = 0; r < Run_UL; r++, LineEnd_ULL += LineDur_ULL)
            for (uint32_t k = Most_UL; k > 0; k--) {
              const uint32_t On_UL = Next_ULL < LineEnd_ULL ? 1 : 0;
              pLine_UB[n] = static_cast<uint8_t>(r);
              pPlaceOf_UB[n] = pCount_UB[r];
              n += On_UL;
              pCount_UB[r] = static_cast<uint8_t>(pCount_UB[r] + On_UL);
              Next_ULL += On_UL ? SampleDur_ULL : 0;
            }
        }
        pFirst_UW[a] = static_cast<uint16_t>(Room_UL);
        pListed_UW[a] = static_cast<uint16_t>(n);
        Room_UL += Run_UL * Most_UL;
      }
      for (uint32_t r = 0, Start_UL = 0; r < Run_UL; Start_UL += pCount_UB[r], r++)
        pStart_UW[r] = static_cast<uint16_t>(Start_UL);
      ZEP_ANCPACKET *ppRun_X[HD_RUN_PACKETS];
      const uint32_t Done_UL = ZEPI_BlankingDataAppendNewPacketLines(Ctx.pStore, static_cast<int>(Line_UL),
                                                                     ZEP_SAMPLE_C, 1, 24, Run_UL, pCount_UB, ppRun_X);
      if (Done_UL != 0) {
        // Group by group, each group's state kept at hand for its packets;
        // then the groups of the last line's packets, for the record.
        uint8_t *pLastOf_UB = pPendingGroupOf_UB;
        for (uint32_t a = 0; a < Active_UL; a++) {
          const uint32_t g = pActive_UL[a];
          const uint8_t *pLine_UB = pLineOf_UB + pFirst_UW[a];
          uint32_t Written_UL = WriteHdRun(Ctx.pGroups_X[g], g, pHd_X[g], &pNext_ULL[g], pSampleDur_ULL[g],
                                           LineDur_ULL, Done_UL, pLineStart_ULL, pLine_UB, pPlace_UB + pFirst_UW[a],
                                           pListed_UW[a], pStart_UW, ppRun_X);
          for (; Written_UL > 0 && pLine_UB[Written_UL - 1] == Done_UL - 1; Written_UL--)
            *pLastOf_UB++ = static_cast<uint8_t>(g);
        }
        PendingLine_UL = Line_UL + Done_UL - 1;
        PendingTime_ULL = pLineStart_ULL[Done_UL - 1];
        PendingTotal_UL = pCount_UB[Done_UL - 1];
        SureLines_UL -= Done_UL;
        LineTime_ULL += Done_UL * LineDur_ULL;
        Line_UL += Done_UL - 1;
        if (Done_UL < Run_UL)
          NoRunLine_UL = Line_UL + 1;
        continue;
      }
      NoRunLine_UL = Line_UL;
    }
    if (Line_UL != P.LastLine_UL && !NoData_B && OneStep_B && !AnyFinished_B) {
      uint8_t pGroupOf_UB[32]; // the group of each packet of the line
      uint32_t Total_UL = 0;
      const uint64_t LineEnd_ULL = LineTime_ULL + LineDur_ULL;
      for (uint32_t a = 0; a < Active_UL; a++) {
        const uint32_t g = pActive_UL[a];
        // The samples come in time order: those before the line's end are
        // the first ones (counted without a branch on each).
        const uint64_t SampleDur_ULL = pSampleDur_ULL[g];
        uint64_t Next_ULL = pNext_ULL[g];
        for (uint32_t k = pMaxPerLine_UL[g]; k > 0; k--, Next_ULL += SampleDur_ULL) {
          pGroupOf_UB[Total_UL] = static_cast<uint8_t>(g);
          Total_UL += Next_ULL < LineEnd_ULL ? 1 : 0;
        }
      }
      bool Whole_B = true;
      if (SureLines_UL == 0 && (SureLines_UL = CountSureLines()) == 0) {
        // Near the end of a buffer: each group's packets one by one.
        uint32_t pCount_UL[AUDIO_MAX_GROUPS] = {};
        for (uint32_t i = 0; i < Total_UL; i++)
          pCount_UL[pGroupOf_UB[i]]++;
        for (uint32_t a = 0; a < Active_UL; a++) {
          const HD_GROUP &H = pHd_X[pActive_UL[a]];
          Whole_B = Whole_B && H.Packets_UL - H.Read_UL >= pCount_UL[pActive_UL[a]];
        }
      } else {
        SureLines_UL--;
      }
      if (Whole_B) {
        ZEP_ANCPACKET *ppLine_X[32];
        const uint32_t Made_UL = Total_UL ? ZEPI_BlankingDataInsertNewPackets(Ctx.pStore, static_cast<int>(Line_UL),
                                                                              ZEP_SAMPLE_C, 1, 0, 24, Total_UL, ppLine_X)
                                          : 0;
        for (uint32_t i = 0; i < Total_UL; i++) {
          const uint32_t g = pGroupOf_UB[i];
          HD_GROUP &H = pHd_X[g];
          ZEP_ANCPACKET *p = i < Made_UL ? ppLine_X[i] : nullptr;
          // What the store could not make here goes in through the general
          // calls; when they fail, the record holds the line as far as it got.
          if (i >= Made_UL && (Result_UL = Allocate(Ctx, 24, &p, "ZEP_SlotAncAllocatePacket")) != ZEPERR_NOERROR)
            return SaveLine(Line_UL, LineTime_ULL, pGroupOf_UB, i), Result_UL;
          WriteHdPacket(Ctx.pGroups_X[g], g, H, p, HdClock(pNext_ULL[g], LineTime_ULL, LineDur_ULL));
          if (i >= Made_UL && (Result_UL = Insert(Ctx, static_cast<int>(Line_UL), ZEP_SAMPLE_C, static_cast<int>(i), p,
                                                  "ZEP_SlotAncInsertPacket")) != ZEPERR_NOERROR)
            return SaveLine(Line_UL, LineTime_ULL, pGroupOf_UB, i), Result_UL;
          H.Inserted_UL++;
          pNext_ULL[g] += pSampleDur_ULL[g];
        }
        PendingLine_UL = Line_UL;
        PendingTime_ULL = LineTime_ULL;
        PendingTotal_UL = Total_UL;
        std::memcpy(pPendingGroupOf_UB, pGroupOf_UB, sizeof(pGroupOf_UB));
        LineTime_ULL += LineDur_ULL;
        continue;
      }
    }
    SavePending();
    SureLines_UL = 0;
    bool AllFinished_B = true;
    for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
      if (!Ctx.Prepared_B[g])
        continue;
      if (Ctx.Finished_B[g]) {
        if (Line_UL != pFinishLine_UL[g])
          P.LinePackets_UL[g] = 0; // nothing of this group on the lines after it stopped
        continue;
      }
      ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
      HD_GROUP &H = pHd_X[g];
      uint32_t Before_UL = 0;
      for (uint32_t h = 0; h < g; h++)
        Before_UL += pOnLine_UL[h];
      uint32_t Count_UL = pOnLine_UL[g];
      while (!NoData_B && Count_UL < pMaxPerLine_UL[g] && pNext_ULL[g] < LineTime_ULL + LineDur_ULL) {
        const uint32_t Clock_UL = HdClock(pNext_ULL[g], LineTime_ULL, LineDur_ULL);
        const bool Fast_B = H.Read_UL < H.Packets_UL;
        ZEP_ANCPACKET *p = nullptr;
        // A packet read from buffers known to hold it always goes in: it is
        // made in its place at once (the general calls when that cannot be).
        if (Fast_B && (!Ctx.pStore || ZEPI_BlankingDataInsertNewPackets(Ctx.pStore, static_cast<int>(Line_UL),
                                                                         ZEP_SAMPLE_C, 1, Before_UL + Count_UL, 24, 1,
                                                                         &p) != 1))
          p = nullptr;
        const bool Placed_B = p != nullptr;
        if (!Placed_B && (Result_UL = Allocate(Ctx, 24, &p, "ZEP_SlotAncAllocatePacket")) != ZEPERR_NOERROR)
          return Result_UL;
        if (Fast_B) {
          WriteHdPacket(G, g, H, p, Clock_UL);
        } else {
          if (!H.Careful_B) {
            SyncHdGroup(Ctx, g, H);
            H.Careful_B = true;
          }
          const uint32_t Position_UL = G.Reserved2_UL;
          alignas(16) uint32_t pWords_UL[4];
          if (!ReadHdPacketCarefully(Ctx, g, Position_UL, pWords_UL)) {
            // The group waits for the next call; this packet never existed.
            Ctx.Finished_B[g] = true;
            AnyFinished_B = true;
            pFinishLine_UL[g] = Line_UL;
            P.LinePackets_UL[g] = Count_UL;
            break;
          }
          const uint32_t Dbn_UL = NextHdHeader(G, g, p);
          G.Reserved2_UL = Position_UL + 1 == AUDIO_CS_BLOCK_BITS ? 0 : Position_UL + 1;
          ZEPI_BuildHdDataWords(g, Dbn_UL, Clock_UL, pWords_UL, HdChannelsEcc(pWords_UL), p->pUserData_UW);
        }
        if (!Placed_B &&
            (Result_UL = Insert(Ctx, static_cast<int>(Line_UL), ZEP_SAMPLE_C, static_cast<int>(Before_UL + Count_UL),
                                p, "ZEP_SlotAncInsertPacket")) != ZEPERR_NOERROR)
          return Result_UL;
        Count_UL++;
        pOnLine_UL[g] = Count_UL;
        P.LinePackets_UL[g] = Count_UL;
        pNext_ULL[g] += pSampleDur_ULL[g];
        P.NextSampleTime_UL[g] = static_cast<uint32_t>(pNext_ULL[g]);
        if (Fast_B)
          H.Inserted_UL++;
        else
          for (uint32_t c = 0; c < 4; c++)
            ChannelBytes(Ctx, g, c) = G.pChannel_X[c].DataSize_UL;
      }
      if (!Ctx.Finished_B[g]) {
        P.LinePackets_UL[g] = Count_UL;
        AllFinished_B = false;
      }
    }
    P.LastLine_UL = Line_UL;
    P.LineTime_UL = static_cast<uint32_t>(LineTime_ULL);
    for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
      P.NextSampleTime_UL[g] = static_cast<uint32_t>(pNext_ULL[g]);
    if (AllFinished_B)
      break;
    LineTime_ULL += LineDur_ULL;
  }
  SavePending();
  return ZEPERR_NOERROR;
}

// The audio frame number a control packet carries: 1 to the sequence's
// length within a sequence (the last frame is L, not 0, which tells a
// receiver that the pair runs no sequence), 0 without one.
uint32_t SequenceFrameNumber(uint32_t Af_UL, uint32_t Length_UL) {
  return Af_UL == 0 || Length_UL == 0 ? 0 : (Af_UL - 1) % Length_UL + 1;
}

uint32_t BuildSdControl(EMBED_CONTEXT &Ctx, uint32_t g, uint32_t L12_UL, uint32_t L34_UL, ZEP_ANCPACKET **ppPacket) {
  const ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  const uint32_t Result_UL = Allocate(Ctx, 18, ppPacket, "ZEP_SlotAncAllocatePacket");
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  ZEP_ANCPACKET *p = *ppPacket;
  p->DID_UB = static_cast<uint8_t>(0xEF - g);
  p->SDID_UB = 0;
  uint16_t *w = p->pUserData_UW;
  w[0] = AudioWord9(SequenceFrameNumber(G.AudioFrameNumber_UL, L12_UL));
  w[1] = AudioWord9(SequenceFrameNumber(G.AudioFrameNumber34_UL, L34_UL));
  w[2] = AudioWord9((G.Asynchronous_B ? 1 : 0) | (G.SamplingRate_E & 7) << 1 | (G.Asynchronous34_B ? 1 : 0) << 4 |
                    (G.SamplingRate34_E & 7) << 5);
  w[3] = AudioWord9(G.ActiveChannels_UL & 0xF);
  EncodeDelay(&w[4], G.DelayAValid_B, G.DelayA_UL);
  EncodeDelay(&w[7], G.DelayBValid_B, G.DelayB_UL);
  EncodeDelay(&w[10], G.DelayCValid_B, G.DelayC_UL);
  EncodeDelay(&w[13], G.DelayDValid_B, G.DelayD_UL);
  w[16] = AudioWord9(0);
  w[17] = AudioWord9(0);
  return ZEPERR_NOERROR;
}

// The 20 audio bits, Z, V, U, C and P of one SD sample word triple.
// P_UL: the P bit to send, or SD_PARITY for the one that makes the count of
// ones even.
constexpr uint32_t SD_PARITY = 0xFFFFFFFF;
void SdWords(uint32_t Channel_UL, uint32_t Bits_UL, uint32_t Z_UL, uint32_t V_UL, uint32_t U_UL, uint32_t C_UL,
             uint32_t P_UL, uint16_t *w) {
  const uint32_t X = Z_UL | Channel_UL << 1 | (Bits_UL & 0x3F) << 3;
  const uint32_t X1 = (Bits_UL >> 6) & 0x1FF;
  uint32_t X2 = ((Bits_UL >> 15) & 0x1F) | V_UL << 5 | U_UL << 6 | C_UL << 7;
  if (P_UL == SD_PARITY)
    P_UL = AudioParity9(X ^ X1 ^ X2);
  X2 |= P_UL << 8;
  w[0] = AudioWord9(X);
  w[1] = AudioWord9(X1);
  w[2] = AudioWord9(X2);
}

uint32_t EmbedSd(EMBED_CONTEXT &Ctx, uint32_t Divisor_UL, uint32_t Std_UL, uint32_t First_UL, uint32_t Last_UL,
                 uint32_t Field_B, uint32_t Second_B, int Switch_i, int Second_i) {
  ZEP_HELPER;
  AUDIO_EMBED_PROGRESS &P = *Ctx.pProgress_X;
  const bool Pal_B = Std_UL == ZEP_VIDEOSTD_S259M_PAL;
  uint32_t Result_UL;
  ZEP_ANCPACKET *pControl[4] = {};
  uint32_t pPosition_UL[4][2] = {};
  uint32_t pSeq_UL[4][2] = {};
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
    if (!Ctx.Prepared_B[g])
      continue;
    ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
    pSeq_UL[g][0] = ZEPI_GetFrameSeqLen(Std_UL, Divisor_UL, G.SamplingRate_E);
    pSeq_UL[g][1] = ZEPI_GetFrameSeqLen(Std_UL, Divisor_UL, G.SamplingRate34_E);
    if ((G.Reserved2_UL & 0xFFFF) > 191 || G.Reserved2_UL > 0xBFFFFF) {
      ZEP_ERROR("Bad Reserved2 value in Audio group %d", g);
      return ZEPERR_BADARG;
    }
    if ((Result_UL = BuildSdControl(Ctx, g, pSeq_UL[g][0], pSeq_UL[g][1], &pControl[g])) != ZEPERR_NOERROR)
      return Result_UL;
    // The block positions of the frame's start, moved on by what earlier
    // calls of this frame consumed.
    for (uint32_t Pair_UL = 0; Pair_UL < 2; Pair_UL++) {
      uint32_t Position_UL = Pair_UL ? G.Reserved2_UL >> 16 : G.Reserved2_UL & 0xFFFF;
      for (uint32_t c = 2 * Pair_UL; c < 2 * Pair_UL + 2; c++) {
        const ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
        const uint32_t Frame_UL = AudioBlockSize(Chn_X.BufferFormat_E, Chn_X.Mode_E);
        if (Chn_X.Mode_E != ZEP_AM_UNUSED && !(Chn_X.Mode_E == ZEP_AM_STEREO && (c & 1)) && Frame_UL) {
          Position_UL = (Position_UL + ChannelBytes(Ctx, g, c) / Frame_UL) % AUDIO_CS_BLOCK_BITS;
          break;
        }
      }
      pPosition_UL[g][Pair_UL] = Position_UL;
    }
  }
  // Each group's reference channel (its first with a buffer) tells, by the
  // samples it consumed, which lines an earlier call of the frame already
  // filled for the group.
  uint32_t pRef_UL[4] = {}, pRefFrame_UL[4] = {}, pCum_UL[4] = {}, pStop_UL[4] = {};
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
    if (!Ctx.Prepared_B[g])
      continue;
    for (uint32_t c = 4; c-- > 0;) {
      const ZEP_AUDIOCHANNEL &Chn_X = Ctx.pGroups_X[g].pChannel_X[c];
      const uint32_t Frame_UL = AudioBlockSize(Chn_X.BufferFormat_E, Chn_X.Mode_E);
      if (Chn_X.Mode_E != ZEP_AM_UNUSED && !(Chn_X.Mode_E == ZEP_AM_STEREO && (c & 1)) && Frame_UL) {
        pRef_UL[g] = c;
        pRefFrame_UL[g] = Frame_UL;
      }
    }
  }
  const uint32_t Start_UL = P.LastLine_UL > First_UL ? P.LastLine_UL : First_UL;
  bool Complete_B = true;
  for (uint32_t Line_UL = First_UL; Line_UL <= Last_UL; Line_UL++) {
    uint32_t Index_UL = 0;
    bool AllFinished_B = true;
    for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
      if (!Ctx.Prepared_B[g])
        continue;
      ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
      uint32_t pCount_UL[2];
      for (uint32_t Pair_UL = 0; Pair_UL < 2; Pair_UL++) {
        const uint32_t Af_UL = Pair_UL ? G.AudioFrameNumber34_UL : G.AudioFrameNumber_UL;
        const uint32_t Frame_UL = Af_UL ? (Af_UL - 1) % pSeq_UL[g][Pair_UL] % 5 : 0;
        pCount_UL[Pair_UL] = static_cast<uint32_t>(Pal_B ? GL_ppPalDistrib_i[Line_UL - 1][g]
                                                         : GL_pppNtscDistrib_i[Frame_UL][Line_UL - 1][g]);
      }
      pCum_UL[g] += pCount_UL[pRef_UL[g] / 2];
      if (Line_UL < Start_UL || Ctx.Finished_B[g])
        continue;
      const bool pExtended_B[2] = {G.pChannel_X[0].ExtendedData_B || G.pChannel_X[1].ExtendedData_B,
                                   G.pChannel_X[2].ExtendedData_B || G.pChannel_X[3].ExtendedData_B};
      const uint32_t Samples_UL = pCount_UL[0] + pCount_UL[1];
      const uint32_t ExtWords_UL = (pExtended_B[0] ? pCount_UL[0] : 0) + (pExtended_B[1] ? pCount_UL[1] : 0);
      AllFinished_B = false;
      if (ChannelBytes(Ctx, g, pRef_UL[g]) / pRefFrame_UL[g] >= pCum_UL[g]) {
        // Sent by an earlier call of the frame (or nothing to send here).
        Index_UL += (Samples_UL ? 1 : 0) + (ExtWords_UL ? 1 : 0);
        continue;
      }
      if (Samples_UL == 0)
        continue;
      ZEP_ANCPACKET *pData = nullptr, *pExt = nullptr;
      if ((Result_UL = Allocate(Ctx, 6 * Samples_UL, &pData, "ZEP_SlotAncAllocatePacket")) != ZEPERR_NOERROR)
        return Result_UL;
      if (ExtWords_UL &&
          (Result_UL = Allocate(Ctx, ExtWords_UL, &pExt, "ZEP_SlotAncAllocatePacket")) != ZEPERR_NOERROR)
        return Result_UL;
      const uint32_t PreviousDbn_UL = G.Reserved1_UL;
      const uint32_t Dbn_UL = NextDbn(G.Reserved1_UL);
      G.Reserved1_UL = Dbn_UL;
      pData->DID_UB = static_cast<uint8_t>(0xFF - 2 * g);
      pData->SDID_UB = static_cast<uint8_t>(Dbn_UL);
      if (pExt) {
        pExt->DID_UB = static_cast<uint8_t>(0xFE - 2 * g);
        pExt->SDID_UB = static_cast<uint8_t>(Dbn_UL);
        std::memset(pExt->pUserData_UW, 0, ExtWords_UL * sizeof(uint16_t));
      }
      uint32_t pLinePosition_UL[2] = {pPosition_UL[g][0], pPosition_UL[g][1]};
      uint32_t Word_UL = 0, ExtWord_UL = 0;
      bool Missing_B = false;
      const uint32_t Most_UL = pCount_UL[0] > pCount_UL[1] ? pCount_UL[0] : pCount_UL[1];
      for (uint32_t s = 0; s < Most_UL && !Missing_B; s++) {
        for (uint32_t c = 0; c < 4 && !Missing_B; c++) {
          const uint32_t Pair_UL = c / 2;
          if (s >= pCount_UL[Pair_UL])
            continue;
          const ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
          uint16_t *w = &pData->pUserData_UW[Word_UL];
          Word_UL += 3;
          const uint32_t Position_UL = pLinePosition_UL[Pair_UL];
          uint32_t Aux_UL = 0;
          if (Chn_X.Mode_E == ZEP_AM_UNUSED) {
            SdWords(c, 0, 0, 0, 0, 0, SD_PARITY, w);
          } else {
            uint32_t Value_UL = 0;
            if (!ReadSample(Ctx, g, c, &Value_UL)) {
              Missing_B = true;
              break;
            }
            if (Chn_X.BufferFormat_E == ZEP_AF_AESFRAME) {
              // The frame's own P (bit 31) goes out as it is: an AES frame
              // comes back bit for bit.
              SdWords(c, (Value_UL >> 8) & 0xFFFFF, (Value_UL >> 3) & 1, (Value_UL >> 28) & 1, (Value_UL >> 29) & 1,
                      (Value_UL >> 30) & 1, (Value_UL >> 31) & 1, w);
              Aux_UL = (Value_UL >> 4) & 0xF;
            } else {
              SdWords(c, (Value_UL >> 4) & 0xFFFFF, Position_UL == 0 ? 1 : 0, 0, Bit(Chn_X.UserData_UB, Position_UL),
                      Bit(Chn_X.ChannelStatus_UB, Position_UL), SD_PARITY, w);
              Aux_UL = Chn_X.BufferFormat_E == ZEP_AF_24 ? Value_UL & 0xF : 0;
            }
          }
          if (pExtended_B[Pair_UL]) {
            if (Chn_X.ExtendedData_B)
              pExt->pUserData_UW[ExtWord_UL] =
                  static_cast<uint16_t>(pExt->pUserData_UW[ExtWord_UL] | Aux_UL << ((c & 1) ? 4 : 0));
            if (c & 1) {
              pExt->pUserData_UW[ExtWord_UL] = AudioWord9(pExt->pUserData_UW[ExtWord_UL] | Pair_UL << 8);
              ExtWord_UL++;
            }
          }
        }
        for (uint32_t Pair_UL = 0; Pair_UL < 2; Pair_UL++)
          if (s < pCount_UL[Pair_UL])
            pLinePosition_UL[Pair_UL] = (pLinePosition_UL[Pair_UL] + 1) % AUDIO_CS_BLOCK_BITS;
      }
      if (Missing_B) {
        // The line's packets of this group are dropped; the next call reads
        // their samples again under the same data block number.
        G.Reserved1_UL = PreviousDbn_UL;
        Ctx.Finished_B[g] = true;
        pStop_UL[g] = Line_UL;
        continue;
      }
      pPosition_UL[g][0] = pLinePosition_UL[0];
      pPosition_UL[g][1] = pLinePosition_UL[1];
      if ((Result_UL = Insert(Ctx, static_cast<int>(Line_UL), ZEP_SAMPLE_C, static_cast<int>(Index_UL), pData,
                              "ZEP_AncInsertPacket")) != ZEPERR_NOERROR)
        return Result_UL;
      Index_UL++;
      if (pExt) {
        if ((Result_UL = Insert(Ctx, static_cast<int>(Line_UL), ZEP_SAMPLE_C, static_cast<int>(Index_UL), pExt,
                                "ZEP_AncInsertPacket")) != ZEPERR_NOERROR)
          return Result_UL;
        Index_UL++;
      }
      for (uint32_t c = 0; c < 4; c++)
        ChannelBytes(Ctx, g, c) = G.pChannel_X[c].DataSize_UL;
    }
    if (Line_UL < Start_UL)
      continue; // lines of earlier calls only count their samples
    P.LastLine_UL = Line_UL;
    P.LinePackets_UL[0] = Index_UL;
    bool Any_B = false;
    for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
      Any_B = Any_B || (Ctx.Prepared_B[g] && !Ctx.Finished_B[g]);
    if (!Any_B || AllFinished_B) {
      // The next call starts on the first line a group could not fill.
      for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
        if (Ctx.Finished_B[g]) {
          Complete_B = false;
          if (pStop_UL[g] < P.LastLine_UL)
            P.LastLine_UL = pStop_UL[g];
        }
      break;
    }
  }
  if (!Complete_B)
    return ZEPERR_NOERROR;

  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
    if (!Ctx.Prepared_B[g])
      continue;
    ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
    G.Reserved2_UL = pPosition_UL[g][0] | pPosition_UL[g][1] << 16;
    if (!(Field_B && !Second_B)) {
      if (G.AudioFrameNumber_UL)
        G.AudioFrameNumber_UL = G.AudioFrameNumber_UL % pSeq_UL[g][0] + 1;
      if (G.AudioFrameNumber34_UL)
        G.AudioFrameNumber34_UL = G.AudioFrameNumber34_UL % pSeq_UL[g][1] + 1;
    }
    if ((Result_UL = InsertCopies(Ctx, pControl[g], Switch_i, Second_i, ZEP_SAMPLE_C, static_cast<int>(Last_UL),
                                  "ZEP_SlotAncInsertPacket")) != ZEPERR_NOERROR)
      return Result_UL;
  }
  return ZEPERR_NOERROR;
}

} // namespace

bool AudioSetShuffleReads(bool On_B) {
  std::atomic<bool> &Reads_B = ShuffleReads();
#if defined(AUDIO_SHUFFLE_READS)
  On_B = On_B && __builtin_cpu_supports("ssse3");
#else
  On_B = false;
#endif
  return Reads_B.exchange(On_B);
}

uint32_t EmbedAudioEx(IBlankingData *pBlanking, uint32_t ClockDivisor, uint32_t VideoStandard, uint32_t FieldMode,
                      uint32_t SecondField, ZEP_AUDIOGROUP *pGroups, uint32_t GroupCount,
                      AUDIO_EMBED_PROGRESS *pProgress) {
  ZEP_OPERATION;
  if (pBlanking == nullptr || pProgress == nullptr) {
    ZEP_ERROR("Invalid pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  if (ClockDivisor > 1) {
    ZEP_ERROR("Invalid clock divisor value %d\n", ClockDivisor);
    return ZEPERR_BADARG;
  }
  if (VideoStandard > AUDIO_MAX_VIDEOSTD) {
    ZEP_ERROR("Invalid video standard value %d\n", VideoStandard);
    return ZEPERR_BADARG;
  }
  if (GroupCount < 1 || GroupCount > AUDIO_MAX_GROUPS) {
    ZEP_ERROR("Invalid audio group number received");
    return ZEPERR_BADARG;
  }
  if (pGroups == nullptr) {
    ZEP_ERROR("Invalid audio group pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  if (GroupCount > GetMaxNbAudioGroupsAllowed(VideoStandard)) {
    ZEP_ERROR("Invalid video standard value %d", VideoStandard);
    return ZEPERR_BADARG;
  }
  uint32_t Result_UL = CheckAudioModeAndFormat(pGroups, GroupCount, VideoStandard);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  uint32_t First_UL = 0, Last_UL = 0;
  ZEPI_GetANCLineBoundaries(VideoStandard, FieldMode, SecondField, &First_UL, &Last_UL);
  int32_t Second_i = -1;
  int32_t Switch_i = ZEPI_GetSwitchLines(VideoStandard, &Second_i, 0);
  if (FieldMode) {
    // Only the switching line of the field being embedded.
    if (SecondField)
      Switch_i = Second_i;
    Second_i = -1;
  }
  if (Switch_i >= 0 && (static_cast<uint32_t>(Switch_i) < First_UL || static_cast<uint32_t>(Switch_i) > Last_UL))
    Switch_i = -1;

  EMBED_CONTEXT Ctx;
  Ctx.pBlanking = pBlanking;
  Ctx.pStore = ZEPI_SlotBlankingData(pBlanking);
  Ctx.pGroups_X = pGroups;
  Ctx.GroupCount_UL = GroupCount;
  Ctx.pProgress_X = pProgress;
  const bool Sd_B = ZEPI_IsSD(VideoStandard) != 0;
  if ((Result_UL = PrepareGroups(Ctx, ClockDivisor, VideoStandard, FieldMode, SecondField, Sd_B)) != ZEPERR_NOERROR)
    return Result_UL;
  if (Sd_B)
    return EmbedSd(Ctx, ClockDivisor, VideoStandard, First_UL, Last_UL, FieldMode, SecondField, Switch_i, Second_i);
  return EmbedHd(Ctx, ClockDivisor, VideoStandard, FieldMode, SecondField, First_UL, Last_UL, Switch_i, Second_i);
}

uint32_t EmbedAudio(IBlankingData *pBlanking, uint32_t ClockDivisor, uint32_t VideoStandard, uint32_t FieldMode,
                    uint32_t SecondField, ZEP_AUDIOINFO *pInfo, AUDIO_EMBED_PROGRESS *pProgress) {
  return EmbedAudioEx(pBlanking, ClockDivisor, VideoStandard, FieldMode, SecondField, pInfo ? pInfo->pGroup_X : nullptr,
                      4, pProgress);
}
