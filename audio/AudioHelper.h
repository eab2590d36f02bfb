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

// BCH error correction of HD data packets: the register after the flag
// words and the DID of group g + 1, and the six ECC words written after the
// 20 values (data block number, data count, UDW0 to UDW17).
extern const uint8_t GL_ppECCInit_UB[8][6];
void ZEPI_BchStep(uint8_t *pRegister_UB, uint8_t Byte_UB);
// The tables of ZEPI_ComputeECC, built once at load.
void ZEPI_BuildEccTables();
void ZEPI_ComputeECC(uint32_t Group_UL, uint16_t *pWords_UW);
uint32_t ZEPI_CheckECC(uint32_t Group_UL, const uint16_t *pWords_UW);
// HD data packets. A channel's part of a packet: its four bytes (given as
// one word, the first in the low byte) as four user words (the first in
// the low 16 bits) and what they add to the packet's ECC, for channel c of
// a packet.
struct HD_CHANNEL_PART {
  uint64_t Words_ULL;
  uint64_t Ecc_ULL;
};
// What byte b at position i of the 20 ECC-protected values adds to the ECC.
extern uint64_t GL_ppEccContribution_ULL[20][256];
// The 24 user words of a data packet of group g (data block number Dbn):
// the two clock bytes (Clock_UL, the first in the low byte), the parts of
// the four channels, then the six ECC words, each with its parity bits.
void ZEPI_BuildHdDataWords(uint32_t Group_UL, uint32_t Dbn_UL, uint32_t Clock_UL, const HD_CHANNEL_PART *pParts_X,
                           uint16_t *pWords_UW);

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
// The part of channel c of a packet.
inline HD_CHANNEL_PART HdChannelPart(uint32_t Channel_UL, uint32_t Word_UL) {
  const uint64_t(*T)[256] = GL_ppEccContribution_ULL + 4 + 4 * (Channel_UL & 3);
  const uint32_t v = Word_UL;
  return {static_cast<uint64_t>(AudioWord8(v)) | static_cast<uint64_t>(AudioWord8(v >> 8)) << 16 |
              static_cast<uint64_t>(AudioWord8(v >> 16)) << 32 | static_cast<uint64_t>(AudioWord8(v >> 24)) << 48,
          T[0][v & 0xFF] ^ T[1][(v >> 8) & 0xFF] ^ T[2][(v >> 16) & 0xFF] ^ T[3][v >> 24]};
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

// Audio library start-up (the constructor calls it): debug mask and tables.
extern "C" int ZEPI_Create_ZephrinHD_Audio();
