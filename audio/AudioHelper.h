#pragma once
// The audio library's stateless routines: SDI audio timing and the SD sample
// distribution tables, the packet word forms (BCH error correction, AES3
// channel status and its CRCC) and the two SDI engines, which work on a
// slot's blanking data and know nothing of streams.

#include "audio/ZephrinHD_Audio.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Progress of one SDI slot's embedding from call to call (fifty words, kept
// by the core library for low-latency data-block streams; zero at the start
// of a frame).
struct AUDIO_EMBED_PROGRESS {
  uint32_t ChannelBytes_UL[32];    // group g, channel c: word 4g + c, bytes consumed
  uint32_t LastLine_UL;            // the last line processed, 0 before the first
  uint32_t LinePackets_UL[8];      // HD: packets of group g on LastLine_UL; SD: word 0 the insertion index
  uint32_t LineTime_UL;            // HD: start of LastLine_UL in 2^-10 word-clock periods
  uint32_t NextSampleTime_UL[8];   // HD: time of group g's next sample
};
static_assert(sizeof(AUDIO_EMBED_PROGRESS) == 200, "the progress record is fifty words");

enum : uint32_t {
  AUDIO_MAX_VIDEOSTD = 54,
  AUDIO_MAX_GROUPS = 8,
  AUDIO_CS_BLOCK_BITS = 192,
};

// Timing (frames per second, sample times in units of 2^-20 periods of the
// 74.25 MHz word clock, or of 74.25/1.001 MHz for divisor 1).
uint32_t ZEPI_GetNbOfLines(uint32_t Std_UL, uint32_t FieldMode_B, uint32_t SecondField_B);
uint32_t ZEPI_IsSD(uint32_t Std_UL);
uint32_t ZEPI_IsInterlaced(uint32_t Std_UL);
uint32_t ZEPI_IsValidFormat(uint32_t Std_UL, uint32_t Divisor_UL);
uint32_t ZEPI_GetVerticalFreq(uint32_t Std_UL);
uint32_t ZEPI_GetAudioRate(uint32_t Rate_UL);
uint64_t ZEPI_GetLineDur(uint32_t Std_UL);
uint64_t ZEPI_GetSlotDur(uint32_t Std_UL, uint32_t FieldMode_B, uint32_t SecondField_B);
uint64_t ZEPI_GetUnitsPerSecond(uint32_t Divisor_UL);
uint64_t ZEPI_GetSampleDur(uint32_t Divisor_UL, uint32_t Rate_UL);
// First switching line; the second through pSecond_i when not null. -1: none.
int32_t ZEPI_GetSwitchLines(uint32_t Std_UL, int32_t *pSecond_i, uint32_t Flag_B);
uint32_t ZEPI_GetFrameSeqLen(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL);
uint64_t ZEPI_GetOffset0(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL);
uint64_t ZEPI_GetSampleIdx(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL, uint32_t Frame_UL,
                           uint32_t SecondField_B, uint64_t *pRemainder_ULL = nullptr);
uint64_t ZEPI_GetAbsOffset(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL, uint32_t Frame_UL,
                           uint32_t SecondField_B);
uint64_t ZEPI_GetRelOffset(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL, uint32_t Frame_UL,
                           uint32_t SecondField_B);
uint32_t ZEPI_GetHdMaxSamplePerLine(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL);
void ZEPI_GetANCLineBoundaries(uint32_t Std_UL, uint32_t FieldMode_B, uint32_t SecondField_B, uint32_t *pFirst_UL,
                               uint32_t *pLast_UL);
// Groups a standard may carry: 8 for 1080p 50/60, 2048p 48 to 60, 4K and 8K; 4 otherwise.
uint32_t GetMaxNbAudioGroupsAllowed(uint32_t Std_UL);

// SD distribution: samples per channel of group g on line l (1-based) of
// PAL, and of NTSC frame f (0 to 4) of the five-frame sequence.
void ZEPI_BuildSDDistrib();
extern int32_t GL_ppPalDistrib_i[625][4];
extern int32_t GL_pppNtscDistrib_i[5][525][4];

// AES3 channel status: CRC-8 (x^8+x^4+x^3+x^2+1, initial 0xFF, reflected).
void crcInit();
uint8_t crcFast(const uint8_t *pMessage_UB, uint32_t Bytes_UL);
uint8_t crcSlow(const uint8_t *pMessage_UB, uint32_t Bytes_UL);
// The default block of a channel the application gave none for.
void ZEPI_BuildChnStatusBlk(ZEP_AUDIOCHANNEL *pChannel_X, uint32_t Rate_UL);
uint32_t ZEPI_CompatibleChannels(const ZEP_AUDIOGROUP *pGroup_X);

// Word forms: 8 data bits with even parity in bit 8 and its inverse in
// bit 9; 9 data bits with the inverse of bit 8 in bit 9. Inline: every
// word of every packet goes through them.
inline uint16_t AudioWord8(uint32_t Byte_UL) { return GL_pParityAndNotParityBits[Byte_UL & 0xFF]; }
inline uint16_t AudioWord9(uint32_t Value_UL) {
  return static_cast<uint16_t>((Value_UL & 0x1FF) | ((((Value_UL >> 8) & 1) ^ 1) << 9));
}
// 1 when the low 9 bits hold an odd number of ones.
inline uint32_t AudioParity9(uint32_t Value_UL) {
  return ((GL_pParityAndNotParityBits[Value_UL & 0xFF] >> 8) ^ (Value_UL >> 8)) & 1;
}

// BCH error correction of HD data packets: the six ECC words written after
// the 20 values (data block number, data count, UDW0 to UDW17), from the
// register after the flag words and the DID of group g + 1
// (GL_ppECCInit_UB, below).
void ZEPI_BchStep(uint8_t *pRegister_UB, uint8_t Byte_UB);
void ZEPI_ComputeECC(uint32_t Group_UL, uint16_t *pWords_UW);
uint32_t ZEPI_CheckECC(uint32_t Group_UL, const uint16_t *pWords_UW);
// The DID of each group's HD data packets.
inline constexpr uint8_t HD_DATA_DIDS[8] = {0xE7, 0xE6, 0xE5, 0xE4, 0xA7, 0xA6, 0xA5, 0xA4};

// The register only moves and XORs whole bytes, so it is linear byte for
// byte: what byte b at position i of the 20 values adds is b copied into
// the register bytes of a fixed pattern (bytes of 0 or 1), that is b times
// the pattern, whatever the other bytes are. The register (byte n in bits
// 8n to 8n + 7) is that of the group's row after 20 zero bytes, XORed with
// every byte's share.
namespace AudioEcc_NS {
struct TABLES {
  uint8_t ppInit_UB[8][6]; // after the flag words and the DID
  uint64_t pPattern_ULL[20];
  uint64_t pFromRow_ULL[8];
};
constexpr void Step(uint8_t (&S)[6], uint8_t x) {
  const uint8_t h = static_cast<uint8_t>(x ^ S[0]);
  S[0] = static_cast<uint8_t>(S[1] ^ h);
  S[1] = S[2];
  S[2] = static_cast<uint8_t>(S[3] ^ h);
  S[3] = static_cast<uint8_t>(S[4] ^ h);
  S[4] = static_cast<uint8_t>(S[5] ^ h);
  S[5] = h;
}
constexpr uint64_t Pack(const uint8_t (&S)[6]) {
  uint64_t Value_ULL = 0;
  for (int i = 0; i < 6; i++)
    Value_ULL |= static_cast<uint64_t>(S[i]) << (8 * i);
  return Value_ULL;
}
constexpr TABLES Build() {
  TABLES T{};
  for (int g = 0; g < 8; g++) {
    uint8_t S[6] = {0, 0, 0, 0, 0, 0};
    for (uint8_t x : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0xFF), HD_DATA_DIDS[g]})
      Step(S, x);
    for (int i = 0; i < 6; i++)
      T.ppInit_UB[g][i] = S[i];
    for (int i = 0; i < 20; i++)
      Step(S, 0);
    T.pFromRow_ULL[g] = Pack(S);
  }
  for (int Position_i = 0; Position_i < 20; Position_i++) {
    uint8_t S[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 20; i++)
      Step(S, i == Position_i ? 1 : 0);
    T.pPattern_ULL[Position_i] = Pack(S);
  }
  return T;
}
inline constexpr TABLES TABLE = Build();
} // namespace AudioEcc_NS
inline constexpr const uint8_t (&GL_ppECCInit_UB)[8][6] = AudioEcc_NS::TABLE.ppInit_UB;

// The ECC share of the four channel words of a data packet (each the
// channel's four bytes, the first in the low byte: values 4 to 19).
inline uint64_t HdChannelsEcc(const uint32_t *pChannelWords_UL) {
  uint64_t Ecc_ULL = 0;
#pragma GCC unroll 4
  for (int c = 0; c < 4; c++) {
    const uint64_t v = pChannelWords_UL[c];
    Ecc_ULL ^= (v & 0xFF) * AudioEcc_NS::TABLE.pPattern_ULL[4 + 4 * c] ^
               ((v >> 8) & 0xFF) * AudioEcc_NS::TABLE.pPattern_ULL[5 + 4 * c] ^
               ((v >> 16) & 0xFF) * AudioEcc_NS::TABLE.pPattern_ULL[6 + 4 * c] ^
               (v >> 24) * AudioEcc_NS::TABLE.pPattern_ULL[7 + 4 * c];
  }
  return Ecc_ULL;
}
// The same for HD_ECC_BATCH packets at once (their channel words in rows):
// with SSE2 the rows are turned into columns, one per channel byte over the
// packets, and each ECC byte of every packet is the XOR of the columns its
// pattern picks.
enum : uint32_t { HD_ECC_BATCH = 16 };
#if defined(__SSE2__)
inline void HdChannelsEccBatch(const uint32_t (*ppWords_UL)[4], uint64_t *pEcc_ULL) {
  __m128i R[16], A[16];
#pragma GCC unroll 16
  for (int k = 0; k < 16; k++)
    R[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ppWords_UL[k]));
  // Four rounds of the same byte interleave of rows j and j + 8 turn the
  // rows into columns: R[i] then holds byte i of the sixteen rows.
#pragma GCC unroll 4
  for (int Round_i = 0; Round_i < 4; Round_i++) {
#pragma GCC unroll 8
    for (int j = 0; j < 8; j++) {
      A[2 * j] = _mm_unpacklo_epi8(R[j], R[j + 8]);
      A[2 * j + 1] = _mm_unpackhi_epi8(R[j], R[j + 8]);
    }
#pragma GCC unroll 16
    for (int k = 0; k < 16; k++)
      R[k] = A[k];
  }
  __m128i E[8];
#pragma GCC unroll 6
  for (int j = 0; j < 6; j++) {
    E[j] = _mm_setzero_si128();
#pragma GCC unroll 16
    for (int i = 0; i < 16; i++)
      if ((AudioEcc_NS::TABLE.pPattern_ULL[4 + i] >> (8 * j)) & 1)
        E[j] = _mm_xor_si128(E[j], R[i]);
  }
  E[6] = E[7] = _mm_setzero_si128();
  // Back to rows: packet k's six ECC bytes in one 64-bit word.
#pragma GCC unroll 16
  for (int h = 0; h < 2; h++) {
    __m128i P[4], Q[4];
#pragma GCC unroll 16
    for (int j = 0; j < 4; j++)
      P[j] = h ? _mm_unpackhi_epi8(E[2 * j], E[2 * j + 1]) : _mm_unpacklo_epi8(E[2 * j], E[2 * j + 1]);
    Q[0] = _mm_unpacklo_epi16(P[0], P[1]);
    Q[1] = _mm_unpackhi_epi16(P[0], P[1]);
    Q[2] = _mm_unpacklo_epi16(P[2], P[3]);
    Q[3] = _mm_unpackhi_epi16(P[2], P[3]);
    __m128i *pOut = reinterpret_cast<__m128i *>(pEcc_ULL + 8 * h);
    _mm_storeu_si128(pOut, _mm_unpacklo_epi32(Q[0], Q[2]));
    _mm_storeu_si128(pOut + 1, _mm_unpackhi_epi32(Q[0], Q[2]));
    _mm_storeu_si128(pOut + 2, _mm_unpacklo_epi32(Q[1], Q[3]));
    _mm_storeu_si128(pOut + 3, _mm_unpackhi_epi32(Q[1], Q[3]));
  }
}

// The 8-bit word forms of sixteen bytes: each byte's parity in bit 0 of its
// lane (16-bit shifts: what the next byte brings in stays above bit 3),
// then 2 - parity as the word's high byte (bit 8 odd, bit 9 even).
inline void AudioWords8x16(__m128i Bytes, __m128i *pLow, __m128i *pHigh) {
  __m128i Parity = _mm_xor_si128(Bytes, _mm_srli_epi16(Bytes, 4));
  Parity = _mm_xor_si128(Parity, _mm_srli_epi16(Parity, 2));
  Parity = _mm_xor_si128(Parity, _mm_srli_epi16(Parity, 1));
  const __m128i High = _mm_sub_epi8(_mm_set1_epi8(2), _mm_and_si128(Parity, _mm_set1_epi8(1)));
  *pLow = _mm_unpacklo_epi8(Bytes, High);
  *pHigh = _mm_unpackhi_epi8(Bytes, High);
}
#else
inline void HdChannelsEccBatch(const uint32_t (*ppWords_UL)[4], uint64_t *pEcc_ULL) {
  for (uint32_t k = 0; k < HD_ECC_BATCH; k++)
    pEcc_ULL[k] = HdChannelsEcc(ppWords_UL[k]);
}
#endif

// The ECC share of group g's row and of the data count (24), the same for
// every data packet of the group.
inline uint64_t HdHeadEcc(uint32_t Group_UL) {
  return AudioEcc_NS::TABLE.pFromRow_ULL[Group_UL & 7] ^ 24 * AudioEcc_NS::TABLE.pPattern_ULL[1];
}
// The 24 user words of a data packet of the group whose HdHeadEcc is
// HeadEcc_ULL (data block number Dbn): the two clock bytes (Clock_UL, the
// first in the low byte), the four channel words, then the six ECC words,
// each with its parity bits; ChannelsEcc_ULL is HdChannelsEcc of the channel
// words. Inline: the embedding makes one for every sample.
inline void HdDataWords(uint64_t HeadEcc_ULL, uint32_t Dbn_UL, uint32_t Clock_UL, const uint32_t *pChannelWords_UL,
                        uint64_t ChannelsEcc_ULL, uint16_t *pWords_UW) {
  const uint64_t *P = AudioEcc_NS::TABLE.pPattern_ULL;
  // The data block number starts the code word.
  const uint64_t Ecc_ULL = HeadEcc_ULL ^ (Dbn_UL & 0xFF) * P[0] ^ (Clock_UL & 0xFF) * P[2] ^
                           ((Clock_UL >> 8) & 0xFF) * P[3] ^ ChannelsEcc_ULL;
#if defined(__SSE2__)
  __m128i Low, High;
  AudioWords8x16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pChannelWords_UL)), &Low, &High);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(pWords_UW + 2), Low);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(pWords_UW + 10), High);
  // The clock bytes and the six ECC bytes in one go.
  __m128i Rest;
  AudioWords8x16(_mm_cvtsi64_si128(static_cast<long long>((Clock_UL & 0xFFFF) | Ecc_ULL << 16)), &Rest, &High);
  const uint32_t Clock2_UL = static_cast<uint32_t>(_mm_cvtsi128_si32(Rest));
  std::memcpy(pWords_UW, &Clock2_UL, 4);
  _mm_storel_epi64(reinterpret_cast<__m128i *>(pWords_UW + 18), _mm_srli_si128(Rest, 4));
  const uint32_t Last2_UL = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(Rest, 12)));
  std::memcpy(pWords_UW + 22, &Last2_UL, 4);
#else
  pWords_UW[0] = AudioWord8(Clock_UL);
  pWords_UW[1] = AudioWord8(Clock_UL >> 8);
  for (int c = 0; c < 4; c++)
    for (int b = 0; b < 4; b++)
      pWords_UW[2 + 4 * c + b] = AudioWord8(pChannelWords_UL[c] >> (8 * b));
  for (int i = 0; i < 6; i++)
    pWords_UW[18 + i] = AudioWord8(static_cast<uint32_t>(Ecc_ULL >> (8 * i)));
#endif
}
// The same for group g.
inline void ZEPI_BuildHdDataWords(uint32_t Group_UL, uint32_t Dbn_UL, uint32_t Clock_UL,
                                  const uint32_t *pChannelWords_UL, uint64_t ChannelsEcc_ULL, uint16_t *pWords_UW) {
  HdDataWords(HdHeadEcc(Group_UL), Dbn_UL, Clock_UL, pChannelWords_UL, ChannelsEcc_ULL, pWords_UW);
}

// The engines.
extern "C" ZEP_EXPORT uint32_t ExtractAudioEx(IBlankingData *pBlanking, uint32_t ClockDivisor, uint32_t VideoStandard,
                                              uint32_t FieldMode, uint32_t SecondField, uint32_t FirstLine,
                                              uint32_t LastLine, ZEP_AUDIOGROUP *pGroups, uint32_t GroupCount);
extern "C" ZEP_EXPORT uint32_t ExtractAudio(IBlankingData *pBlanking, uint32_t ClockDivisor, uint32_t VideoStandard,
                                            uint32_t FieldMode, uint32_t SecondField, uint32_t FirstLine,
                                            uint32_t LastLine, ZEP_AUDIOINFO *pInfo);
extern "C" ZEP_EXPORT uint32_t EmbedAudioEx(IBlankingData *pBlanking, uint32_t ClockDivisor, uint32_t VideoStandard,
                                            uint32_t FieldMode, uint32_t SecondField, ZEP_AUDIOGROUP *pGroups,
                                            uint32_t GroupCount, AUDIO_EMBED_PROGRESS *pProgress);
extern "C" ZEP_EXPORT uint32_t EmbedAudio(IBlankingData *pBlanking, uint32_t ClockDivisor, uint32_t VideoStandard,
                                          uint32_t FieldMode, uint32_t SecondField, ZEP_AUDIOINFO *pInfo,
                                          AUDIO_EMBED_PROGRESS *pProgress);

// ZEP_GetNbSamplesEx and ZEP_GetBlockSize without the call frame: the
// engines use them in the middle of a call, whose error text must stay.
uint32_t AudioNbSamples(uint32_t Std_UL, uint32_t Divisor_UL, uint32_t Rate_UL, uint32_t Frame_UL, uint32_t Field_B,
                        uint32_t Second_B);
uint32_t AudioBlockSize(uint32_t Format_UL, uint32_t Mode_UL);

// Shared by both engines: modes and formats of every given group.
uint32_t CheckAudioModeAndFormat(const ZEP_AUDIOGROUP *pGroups_X, uint32_t GroupCount_UL, uint32_t Std_UL);
// Bytes of one sample of a format (0 for none).
inline uint32_t AudioSampleBytes(uint32_t Format_UL) {
  return Format_UL == ZEP_AF_AESFRAME ? 4 : Format_UL == ZEP_AF_16 ? 2 : Format_UL <= ZEP_AF_24 ? 3 : 0;
}

// The embedding reads whole batches of 16-, 20- and 24-bit samples with
// byte shuffles where the processor has them (SSSE3), plainly otherwise.
// Turns the shuffles on (where the processor has them) or off; the setting
// it replaced. Tests compare the two ways.
bool AudioSetShuffleReads(bool On_B);

// Audio library start-up (the constructor calls it): debug mask and tables.
extern "C" int ZEPI_Create_ZephrinHD_Audio();
