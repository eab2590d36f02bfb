// The SDI audio extraction engine: audio data, extended data and control
// packets of a range of lines of one slot into the application's groups.

#include "audio/AudioHelper.h"

#include <algorithm>
#include <cstring>

namespace {

// Lines whose packets the slot's store gives in one call.
constexpr uint32_t LINES_PER_RUN = 64;

// What one call keeps per channel.
struct CHANNEL_STATE {
  uint8_t pStatus_UB[24];
  uint8_t pUser_UB[24];
  uint32_t Position_UL;      // bits gathered since the last block start
  uint32_t PacketSamples_UL; // samples the current SD data packet gave the channel
  uint32_t Capacity_UL;      // bytes the buffer the channel writes into may hold
};

struct EXTRACT_CONTEXT {
  ZEP_AUDIOGROUP *pGroups_X;
  uint32_t GroupCount_UL;
  bool FirstCall_B;
  uint32_t Result_UL = ZEPERR_NOERROR; // 32 once a packet was rejected
  CHANNEL_STATE pppState_X[AUDIO_MAX_GROUPS][4];
  // HD: how each channel writes its samples, set once per call.
  struct HD_CHANNEL {
    uint8_t Used_B;
    uint8_t Bytes_UB;
    uint8_t Buffer_UB;  // the channel whose buffer it writes into
    uint8_t Room_B;     // the buffer is there and may hold a sample
    uint8_t Shift_UB;   // the sample is the channel word shifted right by this
    uint8_t Gather_B;   // and its C and U bits go into the blocks (not for an AES frame)
    uint32_t Mask_UL;   // then masked with this
    uint32_t Limit_UL;  // the sample fits while the buffer holds at most this many bytes
  } pppHd_X[AUDIO_MAX_GROUPS][4];
};

// The capacities are those of the frame's first call: they hold for the
// whole call.
void PrepareHdChannels(EXTRACT_CONTEXT &Ctx) {
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
    for (uint32_t c = 0; c < 4; c++) {
      const ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
      const ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
      EXTRACT_CONTEXT::HD_CHANNEL &H = Ctx.pppHd_X[g][c];
      const uint32_t Format_E = Chn_X.BufferFormat_E;
      H.Used_B = Chn_X.Mode_E != ZEP_AM_UNUSED ? 1 : 0;
      H.Bytes_UB = static_cast<uint8_t>(Format_E == ZEP_AF_AESFRAME ? 4 : Format_E == ZEP_AF_16 ? 2 : 3);
      // The channel word holds a0..a23 from bit 4: 16 bits keep the top two
      // bytes, 20 bits clear a0..a3; an AES frame is the word as it is.
      H.Gather_B = Format_E == ZEP_AF_AESFRAME ? 0 : 1;
      H.Shift_UB = static_cast<uint8_t>(Format_E == ZEP_AF_AESFRAME ? 0 : Format_E == ZEP_AF_16 ? 12 : 4);
      H.Mask_UL = Format_E == ZEP_AF_AESFRAME ? 0xFFFFFFFFu
                  : Format_E == ZEP_AF_16     ? 0xFFFFu
                  : Format_E == ZEP_AF_20     ? 0xFFFFF0u
                                              : 0xFFFFFFu;
      H.Buffer_UB = static_cast<uint8_t>((Chn_X.Mode_E == ZEP_AM_STEREO && (c & 1)) ? c - 1 : c);
      const uint32_t Capacity_UL = Ctx.pppState_X[g][H.Buffer_UB].Capacity_UL;
      H.Room_B = Capacity_UL >= H.Bytes_UB && G.pChannel_X[H.Buffer_UB].pData != nullptr ? 1 : 0;
      H.Limit_UL = H.Room_B ? Capacity_UL - H.Bytes_UB : 0;
    }
}

bool OwnsBuffer(const ZEP_AUDIOCHANNEL &Chn_X, uint32_t c) {
  return Chn_X.Mode_E == ZEP_AM_MONO || (Chn_X.Mode_E == ZEP_AM_STEREO && (c & 1) == 0);
}

// The channel whose buffer channel c writes into.
uint32_t BufferChannel(const ZEP_AUDIOGROUP &G, uint32_t c) {
  return (G.pChannel_X[c].Mode_E == ZEP_AM_STEREO && (c & 1)) ? c - 1 : c;
}

// The capacities of the frame's later calls: kept in the group's spare
// words, 16 bits a channel (a frame never needs more).
void StoreCapacities(EXTRACT_CONTEXT &Ctx) {
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
    uint32_t pCap_UL[4];
    for (uint32_t c = 0; c < 4; c++)
      pCap_UL[c] = Ctx.pppState_X[g][c].Capacity_UL > 0xFFFF ? 0xFFFF : Ctx.pppState_X[g][c].Capacity_UL;
    Ctx.pGroups_X[g].Reserved3_UL = pCap_UL[0] | pCap_UL[1] << 16;
    Ctx.pGroups_X[g].Reserved4_UL = pCap_UL[2] | pCap_UL[3] << 16;
  }
}

void LoadCapacities(EXTRACT_CONTEXT &Ctx) {
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
    const ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
    Ctx.pppState_X[g][0].Capacity_UL = G.Reserved3_UL & 0xFFFF;
    Ctx.pppState_X[g][1].Capacity_UL = G.Reserved3_UL >> 16;
    Ctx.pppState_X[g][2].Capacity_UL = G.Reserved4_UL & 0xFFFF;
    Ctx.pppState_X[g][3].Capacity_UL = G.Reserved4_UL >> 16;
  }
}

// Appends one sample's bytes to the buffer the channel writes into.
uint32_t Append(EXTRACT_CONTEXT &Ctx, uint32_t g, uint32_t c, const uint8_t *pBytes_UB, uint32_t Bytes_UL) {
  ZEP_HELPER;
  ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  const uint32_t b = BufferChannel(G, c);
  ZEP_AUDIOCHANNEL &Buffer_X = G.pChannel_X[b];
  const uint32_t Capacity_UL = Ctx.pppState_X[g][b].Capacity_UL;
  if (Buffer_X.pData == nullptr || Buffer_X.DataSize_UL > Capacity_UL ||
      Capacity_UL - Buffer_X.DataSize_UL < Bytes_UL) {
    DBG_INFO("Buffer too small (Group %d - Chn %d)", g + 1, c + 1);
    return ZEPERR_BUFFERTOOSMALL;
  }
  std::memcpy(Buffer_X.pData + Buffer_X.DataSize_UL, pBytes_UB, Bytes_UL);
  Buffer_X.DataSize_UL += Bytes_UL;
  return ZEPERR_NOERROR;
}

// One C and U bit of a channel; Z starts a new 192-bit block.
void Gather(EXTRACT_CONTEXT &Ctx, uint32_t g, uint32_t c, uint32_t Z_UL, uint32_t C_UL, uint32_t U_UL) {
  CHANNEL_STATE &S = Ctx.pppState_X[g][c];
  ZEP_AUDIOCHANNEL &Chn_X = Ctx.pGroups_X[g].pChannel_X[c];
  if (Z_UL) {
    const uint32_t Complete_B = S.Position_UL == AUDIO_CS_BLOCK_BITS ? 1 : 0;
    Chn_X.ChannelStatusValid_B = Complete_B;
    Chn_X.UserDataValid_B = Complete_B;
    std::memcpy(Chn_X.ChannelStatus_UB, S.pStatus_UB, 24);
    std::memcpy(Chn_X.UserData_UB, S.pUser_UB, 24);
    std::memset(S.pStatus_UB, 0, 24);
    std::memset(S.pUser_UB, 0, 24);
    S.Position_UL = 0;
  }
  const uint32_t Bit_UL = S.Position_UL % AUDIO_CS_BLOCK_BITS;
  const uint8_t Mask_UB = static_cast<uint8_t>(1u << (Bit_UL % 8));
  S.pStatus_UB[Bit_UL / 8] = static_cast<uint8_t>((S.pStatus_UB[Bit_UL / 8] & ~Mask_UB) | (C_UL ? Mask_UB : 0));
  S.pUser_UB[Bit_UL / 8] = static_cast<uint8_t>((S.pUser_UB[Bit_UL / 8] & ~Mask_UB) | (U_UL ? Mask_UB : 0));
  // Counts up to one past a block, so that a late Z does not look complete.
  if (S.Position_UL <= AUDIO_CS_BLOCK_BITS)
    S.Position_UL++;
  else
    S.Position_UL = AUDIO_CS_BLOCK_BITS + 1;
}

void DecodeDelay(const uint16_t *pWords_UW, uint32_t *pValid_B, uint32_t *pDelay_UL) {
  *pValid_B = pWords_UW[0] & 1;
  *pDelay_UL = ((pWords_UW[0] >> 1) & 0xFF) | (pWords_UW[1] & 0x1FFu) << 8 | (pWords_UW[2] & 0x1FFu) << 17;
}

uint32_t CheckExtractConfiguration(EXTRACT_CONTEXT &Ctx, uint32_t Divisor_UL, uint32_t Std_UL, uint32_t Field_B,
                                   uint32_t Second_B) {
  ZEP_OPERATION;
  const bool Sd_B = ZEPI_IsSD(Std_UL) != 0;
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++) {
    ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
    if (!ZEPI_CompatibleChannels(&G)) {
      ZEP_ERROR("Channel pair configuration are incompatible (Group %d)", g + 1);
      return ZEPERR_BADARG;
    }
    for (uint32_t c = 0; c < 4; c++) {
      ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
      if (!OwnsBuffer(Chn_X, c))
        continue;
      uint32_t Expected_UL = 0;
      if (G.ControlValid_B) {
        const bool Pair34_B = Sd_B && c >= 2;
        Expected_UL = AudioNbSamples(Std_UL, Divisor_UL, Pair34_B ? G.SamplingRate34_E : G.SamplingRate_E,
                                         Pair34_B ? G.AudioFrameNumber34_UL : G.AudioFrameNumber_UL, Field_B,
                                         Second_B);
      }
      const uint32_t Required_UL = Expected_UL * AudioBlockSize(Chn_X.BufferFormat_E, Chn_X.Mode_E);
      if (Chn_X.DataSize_UL < Required_UL) {
        Chn_X.DataSize_UL = Required_UL;
        DBG_INFO("Buffer too small (Group %d - Chn %d)", g + 1, c + 1);
        return ZEPERR_BUFFERTOOSMALL;
      }
      if (Chn_X.pData == nullptr) {
        ZEP_ERROR("Invalid buffer pointer (Group %d - Chn %d)", g + 1, c + 1);
        return ZEPERR_INVALIDPOINTER;
      }
      Ctx.pppState_X[g][c].Capacity_UL = Chn_X.DataSize_UL;
    }
  }
  return ZEPERR_NOERROR;
}

// The first call of a frame: buffers cleared, sizes and flags reset. Only
// buffers the engine writes into are touched (the second channel of a
// stereo pair has none of its own).
void ResetChannels(EXTRACT_CONTEXT &Ctx) {
  for (uint32_t g = 0; g < Ctx.GroupCount_UL; g++)
    for (uint32_t c = 0; c < 4; c++) {
      ZEP_AUDIOCHANNEL &Chn_X = Ctx.pGroups_X[g].pChannel_X[c];
      if (Chn_X.Mode_E == ZEP_AM_UNUSED)
        continue;
      if (OwnsBuffer(Chn_X, c) && Chn_X.pData)
        std::memset(Chn_X.pData, 0, Ctx.pppState_X[g][c].Capacity_UL);
      Chn_X.DataSize_UL = 0;
      Chn_X.ChannelStatusValid_B = 0;
      Chn_X.UserDataValid_B = 0;
      Chn_X.ExtendedData_B = 0;
    }
}

uint32_t GetPacket(IBlankingData *pBlanking, int Line_i, ZEP_SAMPLETYPE Type_E, int Index_i, ZEP_ANCPACKET **ppPacket,
                   const char *pCaller_c = __builtin_FUNCTION()) {
  ZEP_REPORT_AS(pCaller_c);
  *ppPacket = nullptr;
  const uint32_t Result_UL = pBlanking->AncGetPacket(Line_i, Type_E, Index_i, ppPacket);
  if (Result_UL != ZEPERR_NOERROR)
    ZEP_ERROR("ZEP_SlotAncGetPacket fails (0x%08X)", Result_UL);
  else if (*ppPacket == nullptr || ((*ppPacket)->DataCount_UB && (*ppPacket)->pUserData_UW == nullptr)) {
    ZEP_ERROR("ZEP_SlotAncGetPacket fails (0x%08X)", static_cast<uint32_t>(ZEPERR_BADANC));
    return ZEPERR_BADANC;
  }
  return Result_UL;
}

// Control packets of the line after the switching line (HD: Y stream; SD: C).
uint32_t ReadControlPackets(EXTRACT_CONTEXT &Ctx, IBlankingData *pBlanking, int Line_i, bool Sd_B,
                            const char *pCaller_c = __builtin_FUNCTION()) {
  ZEP_REPORT_AS(pCaller_c);
  const ZEP_SAMPLETYPE Type_E = Sd_B ? ZEP_SAMPLE_C : ZEP_SAMPLE_Y;
  int Count_i = 0;
  uint32_t Result_UL = pBlanking->AncGetNbPackets(Line_i, Type_E, &Count_i);
  if (Result_UL != ZEPERR_NOERROR) {
    ZEP_ERROR("ZEP_SlotAncGetNbPackets fails (0x%08X)", Result_UL);
    return Result_UL;
  }
  for (int i = 0; i < Count_i; i++) {
    ZEP_ANCPACKET *p = nullptr;
    if ((Result_UL = GetPacket(pBlanking, Line_i, Type_E, i, &p, pCaller_c)) != ZEPERR_NOERROR)
      return Result_UL;
    uint32_t g = AUDIO_MAX_GROUPS;
    if (Sd_B) {
      if (p->DID_UB >= 0xEC && p->DID_UB <= 0xEF)
        g = 0xEFu - p->DID_UB;
    } else if (p->DID_UB >= 0xE0 && p->DID_UB <= 0xE3) {
      g = 0xE3u - p->DID_UB;
    } else if (Ctx.GroupCount_UL > 4 && p->DID_UB >= 0xA0 && p->DID_UB <= 0xA3) {
      g = 4 + 0xA3u - p->DID_UB;
    }
    if (g >= Ctx.GroupCount_UL)
      continue;
    if (p->DataCount_UB != (Sd_B ? 18 : 11)) {
      DBG_INFO("Invalid audio control packet data count value");
      return ZEPERR_BADANC;
    }
    const uint16_t *w = p->pUserData_UW;
    ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
    G.ControlValid_B = 1;
    G.AudioFrameNumber_UL = w[0] & 0x1FF;
    if (Sd_B) {
      G.AudioFrameNumber34_UL = w[1] & 0x1FF;
      G.Asynchronous_B = w[2] & 1;
      G.SamplingRate_E = (w[2] >> 1) & 7;
      G.Asynchronous34_B = (w[2] >> 4) & 1;
      G.SamplingRate34_E = (w[2] >> 5) & 7;
      G.ActiveChannels_UL = w[3];
      DecodeDelay(&w[4], &G.DelayAValid_B, &G.DelayA_UL);
      DecodeDelay(&w[7], &G.DelayBValid_B, &G.DelayB_UL);
      DecodeDelay(&w[10], &G.DelayCValid_B, &G.DelayC_UL);
      DecodeDelay(&w[13], &G.DelayDValid_B, &G.DelayD_UL);
    } else {
      G.Asynchronous_B = w[1] & 1;
      G.SamplingRate_E = (w[1] >> 1) & 7;
      G.ActiveChannels_UL = w[2];
      DecodeDelay(&w[3], &G.DelayAValid_B, &G.DelayA_UL);
      DecodeDelay(&w[6], &G.DelayCValid_B, &G.DelayC_UL);
    }
  }
  return ZEPERR_NOERROR;
}

// A 24-bit PCM sample in the buffer format of its channel: the top 16 bits,
// the top 20 bits in three bytes, or all 24. The number of bytes written.
uint32_t PutPcmSample(uint32_t Format_E, uint32_t Sample_UL, uint8_t *pBytes_UB) {
  if (Format_E == ZEP_AF_16) {
    pBytes_UB[0] = static_cast<uint8_t>(Sample_UL >> 8);
    pBytes_UB[1] = static_cast<uint8_t>(Sample_UL >> 16);
    return 2;
  }
  const uint32_t s_UL = Format_E == ZEP_AF_20 ? (Sample_UL & 0xFFFFF0) : Sample_UL;
  pBytes_UB[0] = static_cast<uint8_t>(s_UL);
  pBytes_UB[1] = static_cast<uint8_t>(s_UL >> 8);
  pBytes_UB[2] = static_cast<uint8_t>(s_UL >> 16);
  return 3;
}

// The four channel words of an HD/3G data packet (user words 2 to 17), the
// low byte of each user word in turn, the first in the low byte.
inline void HdChannelWords(const uint16_t *w, uint32_t *pWords_UL) {
#if defined(__SSE2__)
  const __m128i Low = _mm_set1_epi16(0xFF);
  const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + 2)), Low);
  const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(w + 10)), Low);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(pWords_UL), _mm_packus_epi16(a, b));
#else
  for (uint32_t c = 0; c < 4; c++)
    pWords_UL[c] = (w[2 + 4 * c] & 0xFFu) | (w[3 + 4 * c] & 0xFFu) << 8 | (w[4 + 4 * c] & 0xFFu) << 16 |
                   (w[5 + 4 * c] & 0xFFu) << 24;
#endif
}

// One HD/3G audio data packet of group g: each channel's sample into the
// buffer it writes into, its C and U bits into the blocks being gathered.
uint32_t ExtractHdPacket(EXTRACT_CONTEXT &Ctx, uint32_t g, const ZEP_ANCPACKET *p) {
  ZEP_HELPER;
  ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  alignas(16) uint32_t pWords_UL[4];
  HdChannelWords(p->pUserData_UW, pWords_UL);
  for (uint32_t c = 0; c < 4; c++) {
    const EXTRACT_CONTEXT::HD_CHANNEL &H = Ctx.pppHd_X[g][c];
    if (!H.Used_B)
      continue;
    ZEP_AUDIOCHANNEL &Buffer_X = G.pChannel_X[H.Buffer_UB];
    const uint32_t Size_UL = Buffer_X.DataSize_UL;
    if (!H.Room_B || Size_UL > H.Limit_UL) {
      DBG_INFO("Buffer too small (Group %d - Chn %d)", g + 1, c + 1);
      return ZEPERR_BUFFERTOOSMALL;
    }
    const uint32_t Word_UL = pWords_UL[c];
    const uint32_t Sample_UL = (Word_UL >> H.Shift_UB) & H.Mask_UL;
    uint8_t *pOut_UB = Buffer_X.pData + Size_UL;
    Buffer_X.DataSize_UL = Size_UL + H.Bytes_UB;
    pOut_UB[0] = static_cast<uint8_t>(Sample_UL);
    pOut_UB[1] = static_cast<uint8_t>(Sample_UL >> 8);
    if (H.Bytes_UB > 2)
      pOut_UB[2] = static_cast<uint8_t>(Sample_UL >> 16);
    if (H.Bytes_UB > 3)
      pOut_UB[3] = static_cast<uint8_t>(Sample_UL >> 24);
    if (!H.Gather_B)
      continue;
    // Z rides on the pair's first channel word.
    const uint32_t Z_UL = (pWords_UL[c & 2] >> 3) & 1;
    const uint32_t C_UL = (Word_UL >> 30) & 1, U_UL = (Word_UL >> 29) & 1;
    CHANNEL_STATE &S = Ctx.pppState_X[g][c];
    const uint32_t Position_UL = S.Position_UL;
    if (Z_UL || Position_UL >= AUDIO_CS_BLOCK_BITS) {
      Gather(Ctx, g, c, Z_UL, C_UL, U_UL);
      continue;
    }
    // Gather within a block.
    const uint32_t Shift_UL = Position_UL % 8;
    uint8_t &Status_UB = S.pStatus_UB[Position_UL / 8];
    uint8_t &User_UB = S.pUser_UB[Position_UL / 8];
    Status_UB = static_cast<uint8_t>((Status_UB & ~(1u << Shift_UL)) | C_UL << Shift_UL);
    User_UB = static_cast<uint8_t>((User_UB & ~(1u << Shift_UL)) | U_UL << Shift_UL);
    S.Position_UL = Position_UL + 1;
  }
  return ZEPERR_NOERROR;
}

uint32_t ExtractSdDataPacket(EXTRACT_CONTEXT &Ctx, uint32_t g, const ZEP_ANCPACKET *p) {
  ZEP_HELPER;
  ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  for (uint32_t c = 0; c < 4; c++)
    Ctx.pppState_X[g][c].PacketSamples_UL = 0;
  const uint16_t *w = p->pUserData_UW;
  for (uint32_t k = 0; k + 2 < p->DataCount_UB; k += 3) {
    const uint32_t X = w[k] & 0x1FF, X1 = w[k + 1] & 0x1FF, X2 = w[k + 2] & 0x1FF;
    const uint32_t c = (X >> 1) & 3;
    const ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
    if (Chn_X.Mode_E == ZEP_AM_UNUSED)
      continue;
    const uint32_t b_UL = (X >> 3) | X1 << 6 | (X2 & 0x1F) << 15;
    const uint32_t Z_UL = X & 1;
    uint8_t pBytes_UB[4];
    uint32_t Bytes_UL = 0;
    switch (Chn_X.BufferFormat_E) {
    case ZEP_AF_AESFRAME: {
      const uint32_t Image_UL = Z_UL << 3 | b_UL << 8 | ((X2 >> 5) & 0xF) << 28;
      std::memcpy(pBytes_UB, &Image_UL, 4);
      Bytes_UL = 4;
      break;
    }
    default:
      // The 20-bit SD sample sits in the top of the 24-bit word.
      Bytes_UL = PutPcmSample(Chn_X.BufferFormat_E, b_UL << 4, pBytes_UB);
    }
    const uint32_t Result_UL = Append(Ctx, g, c, pBytes_UB, Bytes_UL);
    if (Result_UL != ZEPERR_NOERROR)
      return Result_UL;
    Ctx.pppState_X[g][c].PacketSamples_UL++;
    Gather(Ctx, g, c, Z_UL, (X2 >> 7) & 1, (X2 >> 6) & 1);
  }
  return ZEPERR_NOERROR;
}

void ExtractSdExtendedPacket(EXTRACT_CONTEXT &Ctx, uint32_t g, const ZEP_ANCPACKET *p) {
  ZEP_HELPER;
  ZEP_AUDIOGROUP &G = Ctx.pGroups_X[g];
  for (uint32_t k = 0; k < p->DataCount_UB; k++) {
    const uint32_t Word_UL = p->pUserData_UW[k];
    const uint32_t Pair_UL = (Word_UL >> 8) & 1;
    for (uint32_t c = 2 * Pair_UL; c < 2 * Pair_UL + 2; c++) {
      ZEP_AUDIOCHANNEL &Chn_X = G.pChannel_X[c];
      Chn_X.ExtendedData_B = 1;
      if (Chn_X.Mode_E == ZEP_AM_UNUSED)
        continue;
      const bool Carries_B = Chn_X.BufferFormat_E == ZEP_AF_AESFRAME || Chn_X.BufferFormat_E == ZEP_AF_24;
      uint32_t &s = Ctx.pppState_X[g][c].PacketSamples_UL;
      if (s == 0) {
        DBG_INFO("Extended data packet contains more samples than the audio data packet (Group %d - Chn %d)", g + 1,
                 c + 1);
        if (Carries_B)
          Ctx.Result_UL = ZEPERR_BADANC;
        continue;
      }
      const uint32_t b = BufferChannel(G, c);
      const ZEP_AUDIOCHANNEL &Buffer_X = G.pChannel_X[b];
      const uint32_t Frame_UL = AudioBlockSize(Buffer_X.BufferFormat_E, Buffer_X.Mode_E);
      const uint32_t Back_UL = s * Frame_UL;
      s--;
      if (!Carries_B)
        continue;
      if (Buffer_X.pData == nullptr || Frame_UL == 0 || Buffer_X.DataSize_UL < Back_UL) {
        Ctx.Result_UL = ZEPERR_BADANC;
        continue;
      }
      const uint32_t Nibble_UL = (c & 1) ? (Word_UL >> 4) & 0xF : Word_UL & 0xF;
      const uint32_t InFrame_UL = (b != c) ? AudioSampleBytes(Chn_X.BufferFormat_E) : 0;
      uint8_t &Byte0 = Buffer_X.pData[Buffer_X.DataSize_UL - Back_UL + InFrame_UL];
      Byte0 = static_cast<uint8_t>(Byte0 | (Chn_X.BufferFormat_E == ZEP_AF_AESFRAME ? Nibble_UL << 4 : Nibble_UL));
    }
  }
}

uint32_t CountPackets(IBlankingData *pBlanking, int Line_i, int *pCount_i, const char *pName_c,
                      const char *pCaller_c = __builtin_FUNCTION()) {
  ZEP_REPORT_AS(pCaller_c);
  const uint32_t Result_UL = pBlanking->AncGetNbPackets(Line_i, ZEP_SAMPLE_C, pCount_i);
  if (Result_UL != ZEPERR_NOERROR)
    ZEP_ERROR("%s fails (0x%08X)", pName_c, Result_UL);
  return Result_UL;
}

} // namespace

uint32_t ExtractAudioEx(IBlankingData *pBlanking, uint32_t ClockDivisor, uint32_t VideoStandard, uint32_t FieldMode,
                        uint32_t SecondField, uint32_t FirstLine, uint32_t LastLine, ZEP_AUDIOGROUP *pGroups,
                        uint32_t GroupCount) {
  ZEP_OPERATION;
  uint32_t SlotFirst_UL = 0, SlotLast_UL = 0;
  ZEPI_GetANCLineBoundaries(VideoStandard, FieldMode, SecondField, &SlotFirst_UL, &SlotLast_UL);
  if (FirstLine < SlotFirst_UL || LastLine < FirstLine || LastLine > SlotLast_UL) {
    ZEP_ERROR("Invalid range of line numbers (first: %u, last: %u, first to process: %u, last to process: %u)",
              SlotFirst_UL, SlotLast_UL, FirstLine, LastLine);
    return ZEPERR_BADARG;
  }
  if (pBlanking == nullptr) {
    ZEP_ERROR("Invalid IBlankingData pointer");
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
    ZEP_ERROR("Invalid video standard value %d\n", VideoStandard);
    return ZEPERR_BADARG;
  }
  uint32_t Result_UL = CheckAudioModeAndFormat(pGroups, GroupCount, VideoStandard);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;

  EXTRACT_CONTEXT Ctx;
  std::memset(Ctx.pppState_X, 0, sizeof(Ctx.pppState_X));
  Ctx.pGroups_X = pGroups;
  Ctx.GroupCount_UL = GroupCount;
  Ctx.FirstCall_B = FirstLine == SlotFirst_UL;
  for (uint32_t g = 0; g < GroupCount; g++) {
    if (Ctx.FirstCall_B) {
      pGroups[g].ControlValid_B = 0;
    } else {
      for (uint32_t c = 0; c < 4; c++) {
        std::memcpy(Ctx.pppState_X[g][c].pStatus_UB, pGroups[g].pChannel_X[c].ChannelStatus_UB, 24);
        std::memcpy(Ctx.pppState_X[g][c].pUser_UB, pGroups[g].pChannel_X[c].UserData_UB, 24);
      }
    }
  }
  const bool Sd_B = ZEPI_IsSD(VideoStandard) != 0;
  int32_t Second_i = -1;
  int32_t Switch_i = ZEPI_GetSwitchLines(VideoStandard, &Second_i, 0);
  if (FieldMode && SecondField)
    Switch_i = Second_i;
  if (Switch_i >= 0 && static_cast<uint32_t>(Switch_i) >= FirstLine && static_cast<uint32_t>(Switch_i) <= LastLine &&
      static_cast<uint32_t>(Switch_i) + 2 <= SlotLast_UL) {
    if ((Result_UL = ReadControlPackets(Ctx, pBlanking, Switch_i + 2, Sd_B)) != ZEPERR_NOERROR)
      return Result_UL;
  }
  if (Ctx.FirstCall_B) {
    if ((Result_UL = CheckExtractConfiguration(Ctx, ClockDivisor, VideoStandard, FieldMode, SecondField)) !=
        ZEPERR_NOERROR)
      return Result_UL;
    StoreCapacities(Ctx);
    ResetChannels(Ctx);
  } else {
    LoadCapacities(Ctx);
  }

  if (!Sd_B)
    PrepareHdChannels(Ctx);
  // The slot's own kind of store gives the lines' packets a run of lines at
  // a time, walked here; any other store, or a line it does not give, is
  // read through the general calls, which tell what is wrong.
  CBlankingData *pStore = ZEPI_SlotBlankingData(pBlanking);
  ZEPI_LINE_PACKETS pRun_X[LINES_PER_RUN];
  uint32_t RunFirst_UL = 0, RunLines_UL = 0;
  for (uint32_t Line_UL = FirstLine; Line_UL <= LastLine; Line_UL++) {
    const int Line_i = static_cast<int>(Line_UL);
    if (pStore && Line_UL - RunFirst_UL >= RunLines_UL) {
      RunFirst_UL = Line_UL;
      RunLines_UL = ZEPI_BlankingDataLinePackets(pStore, Line_i, ZEP_SAMPLE_C,
                                                 std::min<uint32_t>(LINES_PER_RUN, LastLine - Line_UL + 1), pRun_X);
    }
    const ZEPI_LINE_PACKETS *pWalk_X =
        pStore && Line_UL - RunFirst_UL < RunLines_UL ? &pRun_X[Line_UL - RunFirst_UL] : nullptr;
    int Count_i = 0;
    if (pWalk_X)
      Count_i = static_cast<int>(pWalk_X->NbHanc + pWalk_X->NbVanc);
    else if ((Result_UL = CountPackets(pBlanking, Line_i, &Count_i,
                                       Sd_B ? "ZEP_AncGetNbPackets" : "ZEP_SlotAncGetNbPackets")) != ZEPERR_NOERROR)
      return Result_UL;
    ZEP_ANCPACKET *pNext_X = pWalk_X ? pWalk_X->pHanc : nullptr;
    for (int i = 0; i < Count_i; i++) {
      ZEP_ANCPACKET *p = nullptr;
      if (pWalk_X) {
        // HANC packets first, as the general call gives them.
        if (static_cast<uint32_t>(i) == pWalk_X->NbHanc)
          pNext_X = pWalk_X->pVanc;
        p = pNext_X;
        if (p != nullptr && (p->DataCount_UB == 0 || p->pUserData_UW != nullptr))
          pNext_X = p->pNext_X;
        else if ((Result_UL = GetPacket(pBlanking, Line_i, ZEP_SAMPLE_C, i, &p)) != ZEPERR_NOERROR)
          return Result_UL;
      } else if ((Result_UL = GetPacket(pBlanking, Line_i, ZEP_SAMPLE_C, i, &p)) != ZEPERR_NOERROR) {
        return Result_UL;
      }
      const uint32_t Did_UL = p->DID_UB;
      if (!Sd_B) {
        uint32_t g = AUDIO_MAX_GROUPS;
        if (Did_UL >= 0xE4 && Did_UL <= 0xE7)
          g = 0xE7 - Did_UL;
        else if (GroupCount > 4 && Did_UL >= 0xA4 && Did_UL <= 0xA7)
          g = 4 + 0xA7 - Did_UL;
        if (g >= GroupCount)
          continue;
        if (p->DataCount_UB != 24) {
          DBG_INFO("Invalid audio data packet data count value");
          Ctx.Result_UL = ZEPERR_BADANC;
          continue;
        }
        if ((Result_UL = ExtractHdPacket(Ctx, g, p)) != ZEPERR_NOERROR)
          return Result_UL;
      } else {
        if (Did_UL < 0xF8)
          continue;
        const uint32_t g = (0xFF - Did_UL) / 2;
        if (g >= GroupCount)
          continue;
        if (Did_UL & 1) {
          if (p->DataCount_UB % 6 != 0) {
            DBG_INFO("Invalid audio data packet data count value");
            Ctx.Result_UL = ZEPERR_BADANC;
            continue;
          }
          if ((Result_UL = ExtractSdDataPacket(Ctx, g, p)) != ZEPERR_NOERROR)
            return Result_UL;
        } else {
          ExtractSdExtendedPacket(Ctx, g, p);
        }
      }
    }
  }

  for (uint32_t g = 0; g < GroupCount; g++)
    for (ZEP_AUDIOCHANNEL &Chn_X : pGroups[g].pChannel_X)
      if (Chn_X.Mode_E != ZEP_AM_UNUSED && Chn_X.BufferFormat_E != ZEP_AF_AESFRAME)
        Chn_X.ChannelStatusValid_B |= crcFast(Chn_X.ChannelStatus_UB, 23) == Chn_X.ChannelStatus_UB[23] ? 1 : 0;
  return Ctx.Result_UL;
}

uint32_t ExtractAudio(IBlankingData *pBlanking, uint32_t ClockDivisor, uint32_t VideoStandard, uint32_t FieldMode,
                      uint32_t SecondField, uint32_t FirstLine, uint32_t LastLine, ZEP_AUDIOINFO *pInfo) {
  return ExtractAudioEx(pBlanking, ClockDivisor, VideoStandard, FieldMode, SecondField, FirstLine, LastLine,
                        pInfo ? pInfo->pGroup_X : nullptr, 4);
}
