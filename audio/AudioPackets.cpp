// Word forms of the audio packets: parity, the BCH error-correction words of
// HD data packets and the AES3 channel-status block with its CRCC.

#include "audio/AudioHelper.h"

#include "Repository/Video/SdiAncParity.h"

#include <cstring>

namespace {

// Stays all zero until crcInit fills it, so crcInit has to run before the first crcFast, and so
// before ZEPI_BuildChnStatusBlk as well.
uint8_t GL_pCrcTable_UB[256];

constexpr uint8_t CRC_POLYNOMIAL = 0x1D;
constexpr uint8_t CRC_INITIAL = 0xFF;

// Each byte with its bits in the other order, looked up: crcFast reflects
// every byte of every channel-status block it checks or makes.
struct REFLECTED {
  uint8_t pByte_UB[256];
};
// Built at compile time, so unlike the CRC table it needs no start-up call. Bit 0 goes to bit 7
// and so on: 0x05 becomes 0xA0.
constexpr REFLECTED BuildReflected() {
  REFLECTED R{};
  for (int Value_i = 0; Value_i < 256; Value_i++)
    for (int Bit_i = 0; Bit_i < 8; Bit_i++)
      if (Value_i & (1 << Bit_i))
        R.pByte_UB[Value_i] = static_cast<uint8_t>(R.pByte_UB[Value_i] | (0x80 >> Bit_i));
  return R;
}
constexpr REFLECTED REFLECT = BuildReflected();

inline uint8_t Reflect8(uint8_t Value_UB) { return REFLECT.pByte_UB[Value_UB]; }

} // namespace

// Step takes a reference to an array of six bytes, which a plain pointer cannot bind to; hence the
// copy in and out.
void ZEPI_BchStep(uint8_t *pRegister_UB, uint8_t Byte_UB) {
  uint8_t S[6];
  std::memcpy(S, pRegister_UB, 6);
  AudioEcc_NS::Step(S, Byte_UB);
  std::memcpy(pRegister_UB, S, 6);
}

// Reads the low bytes of words 0 to 19 and writes words 20 to 25 as bare bytes, without parity
// bits. Pattern bytes are 0 or 1, so each product stays within its byte lanes and XOR can combine
// the shares in any order.
void ZEPI_ComputeECC(uint32_t Group_UL, uint16_t *pWords_UW) {
  uint64_t Ecc_ULL = AudioEcc_NS::TABLE.pFromRow_ULL[Group_UL & 7];
  for (int i = 0; i < 20; i++)
    Ecc_ULL ^= (pWords_UW[i] & 0xFFu) * AudioEcc_NS::TABLE.pPattern_ULL[i];
  for (int i = 0; i < 6; i++)
    pWords_UW[20 + i] = static_cast<uint16_t>((Ecc_ULL >> (8 * i)) & 0xFF);
}

uint32_t ZEPI_CheckECC(uint32_t Group_UL, const uint16_t *pWords_UW) {
  uint8_t S[6];
  std::memcpy(S, GL_ppECCInit_UB[Group_UL & 7], 6);
  // Runs the ECC words through the register too. A byte equal to S[0] makes the feedback zero and
  // only shifts the register, so six matching bytes leave it all zero. The cast drops the parity
  // bits, which are not checked here.
  for (int i = 0; i < 26; i++)
    AudioEcc_NS::Step(S, static_cast<uint8_t>(pWords_UW[i]));
  for (uint8_t Byte_UB : S)
    if (Byte_UB)
      return 0;
  return 1;
}

// Each entry is what eight shifts make of its index: 0x01 reaches 0x80 after seven, and the eighth
// gives 0x1D.
void crcInit() {
  for (uint32_t Index_UL = 0; Index_UL < 256; Index_UL++) {
    uint8_t Remainder_UB = static_cast<uint8_t>(Index_UL);
    for (int Bit_i = 0; Bit_i < 8; Bit_i++)
      Remainder_UB = static_cast<uint8_t>((Remainder_UB & 0x80) ? (Remainder_UB << 1) ^ CRC_POLYNOMIAL
                                                                : (Remainder_UB << 1));
    GL_pCrcTable_UB[Index_UL] = Remainder_UB;
  }
}

// The remainder is a single byte, so the table entry replaces it whole. An empty message gives
// 0xFF.
uint8_t crcFast(const uint8_t *pMessage_UB, uint32_t Bytes_UL) {
  uint8_t Remainder_UB = CRC_INITIAL;
  for (uint32_t i = 0; i < Bytes_UL; i++)
    Remainder_UB = GL_pCrcTable_UB[Reflect8(pMessage_UB[i]) ^ Remainder_UB];
  return Reflect8(Remainder_UB);
}

// The same CRC bit by bit, without the table, so it works before crcInit.
uint8_t crcSlow(const uint8_t *pMessage_UB, uint32_t Bytes_UL) {
  uint8_t Remainder_UB = CRC_INITIAL;
  for (uint32_t i = 0; i < Bytes_UL; i++) {
    Remainder_UB ^= Reflect8(pMessage_UB[i]);
    for (int Bit_i = 0; Bit_i < 8; Bit_i++)
      Remainder_UB = static_cast<uint8_t>((Remainder_UB & 0x80) ? (Remainder_UB << 1) ^ CRC_POLYNOMIAL
                                                                : (Remainder_UB << 1));
  }
  return Reflect8(Remainder_UB);
}

// Mode_E and BufferFormat_E must be set beforehand, as bytes 1 and 2 are derived from them.
void ZEPI_BuildChnStatusBlk(ZEP_AUDIOCHANNEL *pChannel_X, uint32_t Rate_UL) {
  uint8_t *pBlock_UB = pChannel_X->ChannelStatus_UB;
  std::memset(pBlock_UB, 0, 24);
  pChannel_X->ChannelStatusValid_B = 1;
  static const uint8_t RATE_BITS[] = {0x80, 0x40, 0xC0};
  // Rates 0, 1 and 2 give 0x85, 0x45 and 0xC5; a higher rate leaves the top two bits clear.
  pBlock_UB[0] = static_cast<uint8_t>(0x05 | (Rate_UL <= 2 ? RATE_BITS[Rate_UL] : 0));
  pBlock_UB[1] = pChannel_X->Mode_E == ZEP_AM_STEREO ? 0x82 : 0x88;
  pBlock_UB[2] = pChannel_X->BufferFormat_E == ZEP_AF_24 ? 0x2C : pChannel_X->BufferFormat_E == ZEP_AF_20 ? 0x28 : 0x08;
  // Comes last because the CRC covers the 23 bytes before it.
  pBlock_UB[23] = crcFast(pBlock_UB, 23);
}

// Checks pairs 0/1 and 2/3. Stereo must be set on both channels of a pair, with one format;
// channels that are not stereo may differ in format.
uint32_t ZEPI_CompatibleChannels(const ZEP_AUDIOGROUP *pGroup_X) {
  for (int Pair_i = 0; Pair_i < 4; Pair_i += 2) {
    const ZEP_AUDIOCHANNEL &A = pGroup_X->pChannel_X[Pair_i];
    const ZEP_AUDIOCHANNEL &B = pGroup_X->pChannel_X[Pair_i + 1];
    if ((A.Mode_E == ZEP_AM_STEREO) != (B.Mode_E == ZEP_AM_STEREO))
      return 0;
    if (A.Mode_E == ZEP_AM_STEREO && A.BufferFormat_E != B.BufferFormat_E)
      return 0;
  }
  return 1;
}

// Stops at the first bad channel and reports zero-based numbers. Unused channels skip the format
// and group checks, so an array may hold more groups than the standard allows if the extra ones
// are unused.
uint32_t CheckAudioModeAndFormat(const ZEP_AUDIOGROUP *pGroups_X, uint32_t GroupCount_UL, uint32_t Std_UL) {
  ZEP_OPERATION;
  const uint32_t Allowed_UL = GetMaxNbAudioGroupsAllowed(Std_UL);
  for (uint32_t g = 0; g < GroupCount_UL; g++)
    for (uint32_t c = 0; c < 4; c++) {
      const ZEP_AUDIOCHANNEL &Chn = pGroups_X[g].pChannel_X[c];
      if (Chn.Mode_E > ZEP_AM_STEREO) {
        ZEP_ERROR("Invalid audio mode (Group %d - Chn %d)", g, c);
        return ZEPERR_BADARG;
      }
      if (Chn.Mode_E != ZEP_AM_UNUSED && Chn.BufferFormat_E > ZEP_AF_24) {
        ZEP_ERROR("Invalid audio format (Group %d - Chn %d)", g, c);
        return ZEPERR_BADARG;
      }
      if (Chn.Mode_E != ZEP_AM_UNUSED && g >= Allowed_UL) {
        ZEP_ERROR("Audio group %d not available for the channel %d)", g, c);
        return ZEPERR_BADARG;
      }
    }
  return ZEPERR_NOERROR;
}
