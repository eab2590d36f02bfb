// Word forms of the audio packets: parity, the BCH error-correction words of
// HD data packets and the AES3 channel-status block with its CRCC.

#include "audio/AudioHelper.h"

#include "Repository/Video/SdiAncParity.h"

#include <array>
#include <cstring>

namespace {

uint8_t GL_pCrcTable_UB[256];

constexpr uint8_t CRC_POLYNOMIAL = 0x1D;
constexpr uint8_t CRC_INITIAL = 0xFF;

uint8_t Reflect8(uint8_t Value_UB) {
  uint8_t Out_UB = 0;
  for (int Bit_i = 0; Bit_i < 8; Bit_i++)
    if (Value_UB & (1u << Bit_i))
      Out_UB = static_cast<uint8_t>(Out_UB | (0x80u >> Bit_i));
  return Out_UB;
}

constexpr void BchStep(uint8_t (&S)[6], uint8_t x) {
  const uint8_t h = static_cast<uint8_t>(x ^ S[0]);
  S[0] = static_cast<uint8_t>(S[1] ^ h);
  S[1] = S[2];
  S[2] = static_cast<uint8_t>(S[3] ^ h);
  S[3] = static_cast<uint8_t>(S[4] ^ h);
  S[4] = static_cast<uint8_t>(S[5] ^ h);
  S[5] = h;
}

// The register after the three flag words and the DID of each group.
constexpr std::array<std::array<uint8_t, 6>, 8> BuildEccInit() {
  std::array<std::array<uint8_t, 6>, 8> Rows{};
  const uint8_t DIDS[8] = {0xE7, 0xE6, 0xE5, 0xE4, 0xA7, 0xA6, 0xA5, 0xA4};
  for (int g = 0; g < 8; g++) {
    uint8_t S[6] = {0, 0, 0, 0, 0, 0};
    for (uint8_t x : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0xFF), DIDS[g]})
      BchStep(S, x);
    for (int i = 0; i < 6; i++)
      Rows[g][i] = S[i];
  }
  return Rows;
}
constexpr std::array<std::array<uint8_t, 6>, 8> ECC_INIT = BuildEccInit();

} // namespace

const uint8_t GL_ppECCInit_UB[8][6] = {
    {ECC_INIT[0][0], ECC_INIT[0][1], ECC_INIT[0][2], ECC_INIT[0][3], ECC_INIT[0][4], ECC_INIT[0][5]},
    {ECC_INIT[1][0], ECC_INIT[1][1], ECC_INIT[1][2], ECC_INIT[1][3], ECC_INIT[1][4], ECC_INIT[1][5]},
    {ECC_INIT[2][0], ECC_INIT[2][1], ECC_INIT[2][2], ECC_INIT[2][3], ECC_INIT[2][4], ECC_INIT[2][5]},
    {ECC_INIT[3][0], ECC_INIT[3][1], ECC_INIT[3][2], ECC_INIT[3][3], ECC_INIT[3][4], ECC_INIT[3][5]},
    {ECC_INIT[4][0], ECC_INIT[4][1], ECC_INIT[4][2], ECC_INIT[4][3], ECC_INIT[4][4], ECC_INIT[4][5]},
    {ECC_INIT[5][0], ECC_INIT[5][1], ECC_INIT[5][2], ECC_INIT[5][3], ECC_INIT[5][4], ECC_INIT[5][5]},
    {ECC_INIT[6][0], ECC_INIT[6][1], ECC_INIT[6][2], ECC_INIT[6][3], ECC_INIT[6][4], ECC_INIT[6][5]},
    {ECC_INIT[7][0], ECC_INIT[7][1], ECC_INIT[7][2], ECC_INIT[7][3], ECC_INIT[7][4], ECC_INIT[7][5]},
};

void ZEPI_BchStep(uint8_t *pRegister_UB, uint8_t Byte_UB) {
  uint8_t S[6];
  std::memcpy(S, pRegister_UB, 6);
  BchStep(S, Byte_UB);
  std::memcpy(pRegister_UB, S, 6);
}

// The register is linear in its input: the ECC of a packet is the register
// the group's row gives after 20 zero bytes, XORed with what each of the 20
// bytes adds at its position. Both are built at load.
uint64_t GL_ppEccContribution_ULL[20][256];
namespace {
uint64_t GL_pEccFromRow_ULL[8];

uint64_t Pack(const uint8_t (&S)[6]) {
  uint64_t Value_ULL = 0;
  for (int i = 0; i < 6; i++)
    Value_ULL |= static_cast<uint64_t>(S[i]) << (8 * i);
  return Value_ULL;
}
} // namespace

void ZEPI_BuildEccTables() {
  for (int g = 0; g < 8; g++) {
    uint8_t S[6];
    std::memcpy(S, GL_ppECCInit_UB[g], 6);
    for (int i = 0; i < 20; i++)
      BchStep(S, 0);
    GL_pEccFromRow_ULL[g] = Pack(S);
  }
  for (int Position_i = 0; Position_i < 20; Position_i++)
    for (int Byte_i = 0; Byte_i < 256; Byte_i++) {
      uint8_t S[6] = {0, 0, 0, 0, 0, 0};
      for (int i = 0; i < 20; i++)
        BchStep(S, i == Position_i ? static_cast<uint8_t>(Byte_i) : 0);
      GL_ppEccContribution_ULL[Position_i][Byte_i] = Pack(S);
    }
}

void ZEPI_ComputeECC(uint32_t Group_UL, uint16_t *pWords_UW) {
  uint64_t Ecc_ULL = GL_pEccFromRow_ULL[Group_UL & 7];
  for (int i = 0; i < 20; i++)
    Ecc_ULL ^= GL_ppEccContribution_ULL[i][pWords_UW[i] & 0xFF];
  for (int i = 0; i < 6; i++)
    pWords_UW[20 + i] = static_cast<uint16_t>((Ecc_ULL >> (8 * i)) & 0xFF);
}

void ZEPI_BuildHdDataWords(uint32_t Group_UL, uint32_t Dbn_UL, uint32_t Clock_UL, const HD_CHANNEL_PART *pParts_X,
                           uint16_t *pWords_UW) {
  const uint64_t(*T)[256] = GL_ppEccContribution_ULL;
  // The data block number and the data count (24) start the code word.
  const uint64_t Ecc_ULL = GL_pEccFromRow_ULL[Group_UL & 7] ^ T[0][Dbn_UL & 0xFF] ^ T[1][24] ^
                           T[2][Clock_UL & 0xFF] ^ T[3][(Clock_UL >> 8) & 0xFF] ^ pParts_X[0].Ecc_ULL ^
                           pParts_X[1].Ecc_ULL ^ pParts_X[2].Ecc_ULL ^ pParts_X[3].Ecc_ULL;
  pWords_UW[0] = AudioWord8(Clock_UL);
  pWords_UW[1] = AudioWord8(Clock_UL >> 8);
  for (int c = 0; c < 4; c++)
    std::memcpy(&pWords_UW[2 + 4 * c], &pParts_X[c].Words_ULL, sizeof(uint64_t));
#pragma GCC unroll 6
  for (int i = 0; i < 6; i++)
    pWords_UW[18 + i] = AudioWord8(static_cast<uint32_t>(Ecc_ULL >> (8 * i)));
}

uint32_t ZEPI_CheckECC(uint32_t Group_UL, const uint16_t *pWords_UW) {
  uint8_t S[6];
  std::memcpy(S, GL_ppECCInit_UB[Group_UL & 7], 6);
  for (int i = 0; i < 26; i++)
    BchStep(S, static_cast<uint8_t>(pWords_UW[i]));
  for (uint8_t Byte_UB : S)
    if (Byte_UB)
      return 0;
  return 1;
}

void crcInit() {
  for (uint32_t Index_UL = 0; Index_UL < 256; Index_UL++) {
    uint8_t Remainder_UB = static_cast<uint8_t>(Index_UL);
    for (int Bit_i = 0; Bit_i < 8; Bit_i++)
      Remainder_UB = static_cast<uint8_t>((Remainder_UB & 0x80) ? (Remainder_UB << 1) ^ CRC_POLYNOMIAL
                                                                : (Remainder_UB << 1));
    GL_pCrcTable_UB[Index_UL] = Remainder_UB;
  }
}

uint8_t crcFast(const uint8_t *pMessage_UB, uint32_t Bytes_UL) {
  uint8_t Remainder_UB = CRC_INITIAL;
  for (uint32_t i = 0; i < Bytes_UL; i++)
    Remainder_UB = GL_pCrcTable_UB[Reflect8(pMessage_UB[i]) ^ Remainder_UB];
  return Reflect8(Remainder_UB);
}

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

void ZEPI_BuildChnStatusBlk(ZEP_AUDIOCHANNEL *pChannel_X, uint32_t Rate_UL) {
  uint8_t *pBlock_UB = pChannel_X->ChannelStatus_UB;
  std::memset(pBlock_UB, 0, 24);
  pChannel_X->ChannelStatusValid_B = 1;
  static const uint8_t RATE_BITS[] = {0x80, 0x40, 0xC0};
  pBlock_UB[0] = static_cast<uint8_t>(0x05 | (Rate_UL <= 2 ? RATE_BITS[Rate_UL] : 0));
  pBlock_UB[1] = pChannel_X->Mode_E == ZEP_AM_STEREO ? 0x82 : 0x88;
  pBlock_UB[2] = pChannel_X->BufferFormat_E == ZEP_AF_24 ? 0x2C : pChannel_X->BufferFormat_E == ZEP_AF_20 ? 0x28 : 0x08;
  pBlock_UB[23] = crcFast(pBlock_UB, 23);
}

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

uint32_t CheckAudioModeAndFormat(const ZEP_AUDIOGROUP *pGroups_X, uint32_t GroupCount_UL, uint32_t Std_UL) {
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
