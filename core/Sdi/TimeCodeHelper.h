#pragma once
// The carriers of a timecode in an SDI slot's blanking data, as pure
// functions: the 16 user words of an RP 188 ancillary timecode packet and
// the 90-bit SMPTE 266M D-VITC word drawn into an SD VBI line (and read back
// from one). Both carry the timecode word's 64 data bits.

#include "Repository/Video/TimeCodeWord.h"
#include "ZephrinHD.h"
#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"

#include <cstdint>

constexpr uint32_t ATC_NB_WORDS = 16;
constexpr uint8_t ATC_DID = 0x60;
constexpr uint8_t ATC_SDID = 0x60;

// Word i holds nibble i of the data bits in bits 4-7 and distributed
// binary bit i (DBB1 bits 0-7, then DBB2 bits 0-7) in bit 3, as a 10-bit
// word with its parity bits.
void AtcBuildWords(const TC_FIELDS &Fields_X, uint8_t Dbb1_UB, uint8_t Dbb2_UB, uint16_t pWords_UW[ATC_NB_WORDS]);
// The inverse; the parity bits are not checked.
void AtcParseWords(const uint16_t pWords_UW[ATC_NB_WORDS], TC_FIELDS *pFields_X, uint8_t *pDbb1_UB,
                   uint8_t *pDbb2_UB);
// The first distributed byte (the payload type) alone.
uint8_t AtcDbb1(const uint16_t pWords_UW[ATC_NB_WORDS]);

constexpr uint32_t DVITC_NB_BITS = 90;
constexpr uint32_t DVITC_NB_CRC_BITS = 82;
constexpr uint32_t DVITC_LUMA_SAMPLES = 720;
// Bytes of a drawn line: luma and chroma interleaved, one byte per sample,
// or a 16-bit word per sample in 10-bit form.
constexpr uint32_t DVITC_LINE_BYTES_8BIT = 2 * DVITC_LUMA_SAMPLES;
constexpr uint32_t DVITC_LINE_BYTES_10BIT = 4 * DVITC_LUMA_SAMPLES;

// One bit a byte (0 or 1), bit 0 first: nine groups opening with the
// synchronising pair 1, 0 around the data bits, then the CRC.
void DvitcBuildWord(const TC_FIELDS &Fields_X, uint8_t pBits_UB[DVITC_NB_BITS]);
// The x^8 + 1 check register after the first Count_UL bits.
uint8_t DvitcCrc(const uint8_t *pBits_UB, uint32_t Count_UL);
bool DvitcSyncValid(const uint8_t pBits_UB[DVITC_NB_BITS]);
TC_FIELDS DvitcParseWord(const uint8_t pBits_UB[DVITC_NB_BITS]);

// The sample helpers: 15 luma levels for a pair of bits after PreviousBit.
void FillLumData(uint8_t PreviousBit_UB, uint8_t EvenBit_UB, uint8_t OddBit_UB, uint8_t pLevels_UB[15]);
void OddToEvenBitTransition(uint8_t From_UB, uint8_t To_UB, uint8_t pLevels_UB[3]);
void EvenToOddBitTransition(uint8_t From_UB, uint8_t To_UB, uint8_t pLevels_UB[2]);

// Draws the word into a line of DVITC_LINE_BYTES_8BIT (or _10BIT) bytes.
void DvitcDrawLine(const uint8_t pBits_UB[DVITC_NB_BITS], uint8_t *pLine_UB, bool TenBits_B);

enum class DVITC_READ { FOUND, NO_WORD, TOO_SHORT };
// Samples the 90 bits of a line of Size_UL bytes; FOUND once the
// synchronising pairs are all in place.
DVITC_READ DvitcReadLine(const uint8_t *pLine_UB, uint32_t Size_UL, bool TenBits_B,
                         uint8_t pBits_UB[DVITC_NB_BITS]);

// The platforms read LTC through the driver's LTC interface: the public
// timecode sources are the driver's, and its LTC record is the public one
// byte for byte.
_LTC_TIMECODE_SOURCE ZEP2DRV_TimecodeSource(uint32_t Source_UL);
ZEP_TIMECODE DRV2ZEP_Timecode(const _LTC_TIMECODE &TimeCode_X);
