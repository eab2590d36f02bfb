// Embedded SDI audio arrives: on every SDI variant of the simulator's table
// that carries a picture from a transmitter to a receiver, audio groups are
// embedded through the audio library in the slots the transmitter plays and
// extracted from the slots the receiver captures, several frames (or fields)
// in a row on the virtual clock. What is extracted is what was embedded,
// sample for sample, the samples of each slot following those of the slot
// before; every slot's control packet gives the audio frame number the
// transmitter sent, and every channel the channel-status and user-data
// blocks it was given. A table of runs covers SD, HD, 3G level A and B and
// 4K, 50 Hz and 59.94 Hz (whose sample counts vary from frame to frame),
// groups 1 to 4 and 5 to 8, the four sample formats, mono, stereo and mixed
// groups, SD extended data, frame and field mode.
// One test case a variant: one process each (see tests/conformance/README.md).

#include "conformance/ConformanceFixture.h"

#include "audio/ZephrinHD_Audio.h"
#include "core/Api/ZephrinHD_Internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Conformance_NS;

// How the channels of one group are used: each character is a channel, 'M'
// mono, 'S' the first channel of a stereo pair (the next one its partner),
// '-' unused.
struct GROUP_SPEC {
  const char *pChannels_c;
  uint32_t Format_UL;
  bool Extended_B; // SD: auxiliary bits in extended data packets
};

// One run: what both streams are given, the groups embedded and the slots
// played.
struct AUDIO_RUN {
  const char *pName_c;
  int32_t Interface_i;             // -1: the board's choice for the standard
  std::vector<uint32_t> Standards; // the first one both streams take
  uint32_t Divisor_UL;
  bool FieldMode_B;
  std::vector<GROUP_SPEC> Groups; // group i is audio group i + 1; "----" leaves it out
  uint32_t Slots_UL;
};

const std::vector<AUDIO_RUN> &Runs() {
  // 4K: groups 1, 4, 5 and 8 of a link.
  static const std::vector<GROUP_SPEC> UHD_GROUPS = {
      {"SS", ZEP_AF_24, false},   {"----", ZEP_AF_24, false}, {"----", ZEP_AF_24, false}, {"MMMM", ZEP_AF_16, false},
      {"SS", ZEP_AF_20, false},   {"----", ZEP_AF_24, false}, {"----", ZEP_AF_24, false}, {"MMS", ZEP_AF_AESFRAME, false}};
  static const std::vector<AUDIO_RUN> RUNS = {
      // SD: every format, mono, stereo and mixed groups, with and without
      // extended data.
      {"SD PAL, 4 groups mixed, extended data",
       ZEP_INTERFACE_SD_259,
       {ZEP_VIDEOSTD_S259M_PAL},
       ZEP_CLOCKDIV_1,
       false,
       {{"SS", ZEP_AF_24, true}, {"MMMM", ZEP_AF_20, false}, {"SMM", ZEP_AF_AESFRAME, true}, {"MMS", ZEP_AF_16, true}},
       3},
      {"SD NTSC, 5-frame sequence",
       ZEP_INTERFACE_SD_259,
       {ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_VIDEOSTD_S259M_NTSC_480},
       ZEP_CLOCKDIV_1001,
       false,
       {{"SS", ZEP_AF_24, false}, {"M-M-", ZEP_AF_AESFRAME, false}},
       5},
      {"SD PAL, field mode",
       ZEP_INTERFACE_SD_259,
       {ZEP_VIDEOSTD_S259M_PAL},
       ZEP_CLOCKDIV_1,
       true,
       {{"SS", ZEP_AF_24, true}, {"MMS", ZEP_AF_16, false}},
       4},
      // HD.
      {"HD 1080i50, 4 groups mixed",
       ZEP_INTERFACE_HD_292_1,
       {ZEP_VIDEOSTD_S274M_1080i_50Hz},
       ZEP_CLOCKDIV_1,
       false,
       {{"SS", ZEP_AF_24, false}, {"MMMM", ZEP_AF_16, false}, {"SMM", ZEP_AF_20, false}, {"MMS", ZEP_AF_AESFRAME, false}},
       3},
      // A pair whose first channel is unused: its block starts still
      // reach the second one (its channel status and user data).
      {"HD 1080i50, first channel of a pair unused",
       ZEP_INTERFACE_HD_292_1,
       {ZEP_VIDEOSTD_S274M_1080i_50Hz},
       ZEP_CLOCKDIV_1,
       false,
       {{"-M-M", ZEP_AF_24, false}, {"-MS", ZEP_AF_16, false}},
       3},
      {"HD 1080i59.94, 5-frame sequence",
       ZEP_INTERFACE_HD_292_1,
       {ZEP_VIDEOSTD_S274M_1080i_60Hz},
       ZEP_CLOCKDIV_1001,
       false,
       {{"SS", ZEP_AF_24, false}, {"MM--", ZEP_AF_20, false}},
       5},
      {"HD 1080i50, field mode",
       ZEP_INTERFACE_HD_292_1,
       {ZEP_VIDEOSTD_S274M_1080i_50Hz},
       ZEP_CLOCKDIV_1,
       true,
       {{"SS", ZEP_AF_24, false}, {"MM--", ZEP_AF_AESFRAME, false}},
       4},
      {"HD 1080i59.94, field mode",
       ZEP_INTERFACE_HD_292_1,
       {ZEP_VIDEOSTD_S274M_1080i_60Hz},
       ZEP_CLOCKDIV_1001,
       true,
       {{"SS", ZEP_AF_16, false}},
       4},
      // 3G: groups 5 to 8 beside 1 to 4 at 1080p.
      {"3G-A 1080p50, groups 1 to 8",
       ZEP_INTERFACE_3G_A_425_1,
       {ZEP_VIDEOSTD_S274M_1080p_50Hz},
       ZEP_CLOCKDIV_1,
       false,
       {{"SS", ZEP_AF_24, false},
        {"MMMM", ZEP_AF_16, false},
        {"----", ZEP_AF_24, false},
        {"SM-", ZEP_AF_20, false},
        {"SS", ZEP_AF_AESFRAME, false},
        {"MMMM", ZEP_AF_24, false},
        {"SMM", ZEP_AF_16, false},
        {"MMS", ZEP_AF_20, false}},
       2},
      {"3G-A 1080p59.94, groups 5 to 8",
       ZEP_INTERFACE_3G_A_425_1,
       {ZEP_VIDEOSTD_S274M_1080p_60Hz},
       ZEP_CLOCKDIV_1001,
       false,
       {{"----", ZEP_AF_24, false},
        {"----", ZEP_AF_24, false},
        {"----", ZEP_AF_24, false},
        {"----", ZEP_AF_24, false},
        {"SS", ZEP_AF_24, false},
        {"MM--", ZEP_AF_16, false},
        {"S--", ZEP_AF_20, false},
        {"MMMM", ZEP_AF_AESFRAME, false}},
       5},
      // Level B: a dual-link 1080p frame carries its audio as a segmented
      // frame on each link; a dual-stream link carries two HD streams.
      {"3G-B DL 1080p50",
       ZEP_INTERFACE_3G_B_DL_425_1,
       {ZEP_VIDEOSTD_S274M_1080p_50Hz},
       ZEP_CLOCKDIV_1,
       false,
       {{"SS", ZEP_AF_24, false}, {"MMMM", ZEP_AF_20, false}},
       4},
      {"3G-B DS 1080i50",
       ZEP_INTERFACE_3G_B_DS_425_1,
       {ZEP_VIDEOSTD_S274M_1080i_50Hz},
       ZEP_CLOCKDIV_1,
       false,
       {{"SS", ZEP_AF_24, false}, {"MMMM", ZEP_AF_16, false}},
       3},
      // 4K: one 12G link, or four 3G level A links.
      {"4K 12G 2160p50, groups 1 to 8",
       ZEP_INTERFACE_12G_2082_10,
       {ZEP_VIDEOSTD_3840x2160p_50Hz},
       ZEP_CLOCKDIV_1,
       false,
       UHD_GROUPS,
       2},
      {"4K 4x3G-A 2160p50, groups 1 to 8",
       ZEP_INTERFACE_4X3G_A_425_5,
       {ZEP_VIDEOSTD_3840x2160p_50Hz},
       ZEP_CLOCKDIV_1,
       false,
       UHD_GROUPS,
       2},
  };
  return RUNS;
}

// The mode of channel c of a group.
uint32_t ModeOf(const GROUP_SPEC &G, uint32_t c) {
  const size_t Length = std::strlen(G.pChannels_c);
  // The partner of a stereo channel is stereo too.
  uint32_t Position_UL = 0;
  for (size_t k = 0; k < Length && Position_UL < 4; ++k) {
    const char Code_c = G.pChannels_c[k];
    if (Code_c == 'S') {
      if (Position_UL == c || Position_UL + 1 == c)
        return ZEP_AM_STEREO;
      Position_UL += 2;
    } else {
      if (Position_UL == c)
        return Code_c == 'M' ? ZEP_AM_MONO : ZEP_AM_UNUSED;
      Position_UL += 1;
    }
  }
  return ZEP_AM_UNUSED;
}

uint32_t BytesOf(uint32_t Format_UL) { return Format_UL == ZEP_AF_AESFRAME ? 4 : Format_UL == ZEP_AF_16 ? 2 : 3; }

// Sample Index_UL of channel c of group g in run r, as a buffer of the
// format holds it, limited to what the link carries: SD carries 20 audio
// bits and the four auxiliary ones only in extended data; an AES3 subframe
// image keeps bits 0 to 2 clear, and on SD its block start flag marks every
// 192nd sample and its parity bit holds over what SD sends.
uint32_t SampleWord(uint32_t r, uint32_t g, uint32_t c, uint32_t Index_UL, uint32_t Format_UL, bool Sd_B,
                    bool Extended_B) {
  uint32_t Value_UL = (r + 1) * 0x9E3779B1u ^ (g * 4 + c + 1) * 0x85EBCA77u ^ (Index_UL + 1) * 0xC2B2AE3Du;
  Value_UL ^= Value_UL >> 15;
  Value_UL *= 0x2C1B3C6Du;
  Value_UL ^= Value_UL >> 12;
  switch (Format_UL) {
  case ZEP_AF_16:
    return Value_UL & 0xFFFF;
  case ZEP_AF_20:
    return Value_UL & 0xFFFFF0;
  case ZEP_AF_24:
    return Value_UL & (Sd_B && !Extended_B ? 0xFFFFF0u : 0xFFFFFFu);
  default:
    break;
  }
  if (!Sd_B)
    return Value_UL & 0xFFFFFFF8u;
  const bool Z_B = Index_UL % 192 == 0;
  uint32_t Image_UL = (Value_UL & (Extended_B ? 0x7FFFFFF0u : 0x7FFFFF00u)) | (Z_B ? 8u : 0u);
  const uint32_t Ones_UL = (Z_B ? 1 : 0) + __builtin_popcount(c) + __builtin_popcount((Image_UL >> 8) & 0xFFFFF) +
                           __builtin_popcount((Image_UL >> 28) & 7);
  return Image_UL | (Ones_UL & 1u) << 31;
}

// Gives each used channel of group g of run r Samples_UL samples, from
// sample First_UL of the run, in Buffers[0..3] (a buffer a mono channel or
// stereo pair).
void FillGroup(ZEP_AUDIOGROUP &G, uint32_t r, uint32_t g, uint32_t First_UL, uint32_t Samples_UL, bool Sd_B,
               std::vector<uint8_t> *pBuffers) {
  for (uint32_t c = 0; c < 4; ++c) {
    ZEP_AUDIOCHANNEL &Chn = G.pChannel_X[c];
    Chn.pData = nullptr;
    Chn.DataSize_UL = 0;
    const bool Owns_B = Chn.Mode_E == ZEP_AM_MONO || (Chn.Mode_E == ZEP_AM_STEREO && c % 2 == 0);
    if (!Owns_B)
      continue;
    const uint32_t PerFrame_UL = Chn.Mode_E == ZEP_AM_STEREO ? 2 : 1;
    const uint32_t Bytes_UL = BytesOf(Chn.BufferFormat_E);
    std::vector<uint8_t> &B = pBuffers[c];
    B.resize(size_t(Samples_UL) * PerFrame_UL * Bytes_UL);
    for (uint32_t s = 0; s < Samples_UL; ++s)
      for (uint32_t k = 0; k < PerFrame_UL; ++k) {
        const uint32_t Word_UL =
            SampleWord(r, g, c + k, First_UL + s, Chn.BufferFormat_E, Sd_B, Chn.ExtendedData_B != 0);
        std::memcpy(&B[(size_t(s) * PerFrame_UL + k) * Bytes_UL], &Word_UL, Bytes_UL);
      }
    Chn.pData = B.data();
    Chn.DataSize_UL = static_cast<uint32_t>(B.size());
  }
}

// The AES3 channel-status CRC (CRC-8, polynomial 0x1D reflected, initial
// value 0xFF) over bytes 0 to 22.
uint8_t StatusCrc(const uint8_t *pBlock_UB) {
  uint8_t Crc_UB = 0xFF;
  for (int i = 0; i < 23; ++i) {
    Crc_UB ^= pBlock_UB[i];
    for (int b = 0; b < 8; ++b)
      Crc_UB = (Crc_UB & 1) ? static_cast<uint8_t>((Crc_UB >> 1) ^ 0xB8) : static_cast<uint8_t>(Crc_UB >> 1);
  }
  return Crc_UB;
}

// The channel-status and user-data blocks a channel is given: professional
// use, 48 kHz, and bytes that name the run, the group and the channel.
void ChannelBlocks(uint32_t r, uint32_t g, uint32_t c, uint32_t Mode_UL, uint32_t Format_UL, uint8_t *pStatus_UB,
                   uint8_t *pUser_UB) {
  std::memset(pStatus_UB, 0, 24);
  pStatus_UB[0] = 0x85;
  pStatus_UB[1] = Mode_UL == ZEP_AM_STEREO ? 0x82 : 0x88;
  pStatus_UB[2] = Format_UL == ZEP_AF_24 ? 0x2C : Format_UL == ZEP_AF_20 ? 0x28 : 0x08;
  pStatus_UB[14] = static_cast<uint8_t>(0x30 + r);
  pStatus_UB[15] = static_cast<uint8_t>(g * 4 + c);
  pStatus_UB[16] = 0x5A;
  pStatus_UB[23] = StatusCrc(pStatus_UB);
  for (uint32_t k = 0; k < 24; ++k)
    pUser_UB[k] = static_cast<uint8_t>((r * 31 + g * 7 + c * 3 + k) * 0x1D);
}

// Sets the channels of group g of run r as Spec uses them, with their
// channel-status and user-data blocks.
void SetChannels(ZEP_AUDIOGROUP &G, const GROUP_SPEC &Spec, uint32_t r, uint32_t g) {
  for (uint32_t c = 0; c < 4; ++c) {
    ZEP_AUDIOCHANNEL &Chn = G.pChannel_X[c];
    Chn.Mode_E = ModeOf(Spec, c);
    Chn.BufferFormat_E = Spec.Format_UL;
    Chn.ExtendedData_B = Spec.Extended_B ? 1 : 0;
    Chn.ChannelStatusValid_B = Chn.UserDataValid_B = 0;
    if (Chn.Mode_E == ZEP_AM_UNUSED)
      continue;
    ChannelBlocks(r, g, c, Chn.Mode_E, Chn.BufferFormat_E, Chn.ChannelStatus_UB, Chn.UserData_UB);
    Chn.ChannelStatusValid_B = 1;
    Chn.UserDataValid_B = 1;
  }
}

// How the group a receiver extracted differs from the one played in the
// slot (its samples, the audio frame number of its control packet, the
// channel-status and user-data blocks of its channels); empty when it does
// not.
std::string GroupDifference(const ZEP_AUDIOGROUP &Got, const ZEP_AUDIOGROUP &Played,
                            const std::vector<std::vector<uint8_t>> &Buffers, uint32_t g, uint32_t Af_UL, bool Sd_B,
                            bool Used_B) {
  if (!Used_B)
    return Got.ControlValid_B ? "a control packet for a group not played" : "";
  if (!Got.ControlValid_B)
    return "no control packet";
  if (Got.AudioFrameNumber_UL != Af_UL || (Sd_B && Got.AudioFrameNumber34_UL != Af_UL))
    return "audio frame number " + std::to_string(Got.AudioFrameNumber_UL) + "/" +
           std::to_string(Got.AudioFrameNumber34_UL) + " for " + std::to_string(Af_UL);
  if (Got.SamplingRate_E != ZEP_ASR_48000)
    return "sampling rate " + std::to_string(Got.SamplingRate_E);
  for (uint32_t c = 0; c < 4; ++c) {
    const ZEP_AUDIOCHANNEL &Chn = Got.pChannel_X[c];
    const ZEP_AUDIOCHANNEL &Sent = Played.pChannel_X[c];
    const std::vector<uint8_t> &B = Buffers[g * 4 + c];
    const std::string Channel = "channel " + std::to_string(c + 1) + ": ";
    if (!B.empty()) {
      size_t Differ = 0;
      while (Differ < B.size() && Differ < Chn.DataSize_UL && B[Differ] == Chn.pData[Differ])
        ++Differ;
      if (Chn.DataSize_UL != B.size() || Differ != B.size())
        return Channel + std::to_string(Chn.DataSize_UL) + " bytes for " + std::to_string(B.size()) +
               ", the first difference at byte " + std::to_string(Differ);
    }
    // The blocks a channel was given come back whole: the last complete one
    // of the slot (an AES3 image carries its own bits).
    if (Sent.Mode_E == ZEP_AM_UNUSED || Sent.BufferFormat_E == ZEP_AF_AESFRAME)
      continue;
    if (!Chn.ChannelStatusValid_B || std::memcmp(Sent.ChannelStatus_UB, Chn.ChannelStatus_UB, 24) != 0)
      return Channel + "channel status " + (Chn.ChannelStatusValid_B ? "differs" : "not valid");
    if (!Chn.UserDataValid_B || std::memcmp(Sent.UserData_UB, Chn.UserData_UB, 24) != 0)
      return Channel + "user data " + (Chn.UserDataValid_B ? "differs" : "not valid");
  }
  return "";
}

// Where a receive slot's audio packets stand: every one in the horizontal
// blanking, the data packets on the C stream, the control packets two lines
// after a switching line (HD: on the Y stream; SD: on the C stream, the
// only one). Counts the data packets; an empty text when all stand where
// they must.
std::string PlacementDifference(void *Slot, bool Sd_B, uint32_t *pDataPackets_UL) {
  *pDataPackets_UL = 0;
  const std::vector<int32_t> ControlLines = Sd_B ? std::vector<int32_t>{8, 321, 12, 275} : std::vector<int32_t>{9, 571};
  // The slot's lines (a field's in field mode).
  uint32_t First_UL = 1, Last_UL = 2250;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &First_UL, &Last_UL)) << ErrorText();
  for (ZEP_SAMPLETYPE Stream_E : {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}) {
    if (Sd_B && Stream_E == ZEP_SAMPLE_Y)
      continue;
    for (int32_t Line_i = int32_t(First_UL); Line_i <= int32_t(Last_UL); ++Line_i) {
      int32_t Count_i = 0;
      if (ZEP_SlotAncGetNbPackets(Slot, Line_i, Stream_E, &Count_i) != ZEPERR_NOERROR)
        continue;
      for (int32_t k = 0; k < Count_i; ++k) {
        ZEP_ANCPACKET *pPacket_X = nullptr;
        if (ZEP_SlotAncGetPacket(Slot, Line_i, Stream_E, k, &pPacket_X) != ZEPERR_NOERROR || !pPacket_X)
          break;
        const uint8_t Did_UB = pPacket_X->DID_UB;
        // SD: control 0xEC to 0xEF, data and extended data 0xF8 to 0xFF;
        // HD: control 0xE0 to 0xE3 and 0xA0 to 0xA3, data 0xE4 to 0xE7 and
        // 0xA4 to 0xA7.
        const bool IsControl_B =
            Sd_B ? Did_UB >= 0xEC && Did_UB <= 0xEF : (Did_UB & 0xBC) == 0xA0;
        const bool IsData_B = Sd_B ? Did_UB >= 0xF8 : (Did_UB & 0xBC) == 0xA4;
        if (!IsControl_B && !IsData_B)
          continue;
        const std::string Where = "packet " + std::to_string(Did_UB) + " on line " + std::to_string(Line_i);
        if (!pPacket_X->InHANC_B)
          return Where + " is not in the horizontal blanking";
        if (IsData_B && Stream_E != ZEP_SAMPLE_C)
          return Where + " is on the Y stream";
        if (IsControl_B && (Stream_E != (Sd_B ? ZEP_SAMPLE_C : ZEP_SAMPLE_Y) ||
                            std::find(ControlLines.begin(), ControlLines.end(), Line_i) == ControlLines.end()))
          return Where + " is a control packet out of its place";
        *pDataPackets_UL += IsData_B && (Sd_B ? (Did_UB & 1) != 0 : true);
      }
    }
  }
  return "";
}

// Extracts the groups of a receive slot as they were played (Played: their
// modes, formats and blocks; Buffers: the samples each channel was given,
// group * 4 + channel; Af: each group's audio frame number) and checks what
// arrives, where it stands and, for the groups not played (Used false), that
// nothing of them arrives.
void CheckReceivedAudio(void *Slot, const std::vector<ZEP_AUDIOGROUP> &Played,
                        const std::vector<std::vector<uint8_t>> &Buffers, const std::vector<uint32_t> &Af,
                        const std::vector<bool> &Used, bool Sd_B, const std::string &What) {
  const uint32_t NbGroups_UL = static_cast<uint32_t>(Played.size());
  std::vector<ZEP_AUDIOGROUP> RxGroups(NbGroups_UL);
  std::memset(RxGroups.data(), 0, RxGroups.size() * sizeof(ZEP_AUDIOGROUP));
  std::vector<std::vector<uint8_t>> Got(NbGroups_UL * 4);
  for (uint32_t g = 0; g < NbGroups_UL; ++g)
    for (uint32_t c = 0; c < 4; ++c) {
      ZEP_AUDIOCHANNEL &Chn = RxGroups[g].pChannel_X[c];
      Chn.Mode_E = Used[g] ? Played[g].pChannel_X[c].Mode_E : uint32_t(ZEP_AM_UNUSED);
      Chn.BufferFormat_E = Played[g].pChannel_X[c].BufferFormat_E;
      if (Buffers[g * 4 + c].empty())
        continue;
      Got[g * 4 + c].assign(2 * Buffers[g * 4 + c].size() + 64, 0xA5);
      Chn.pData = Got[g * 4 + c].data();
      Chn.DataSize_UL = static_cast<uint32_t>(Got[g * 4 + c].size());
    }
  uint32_t DataPackets_UL = 0;
  EXPECT_EQ("", PlacementDifference(Slot, Sd_B, &DataPackets_UL)) << What;
  const bool Any_B = std::find(Used.begin(), Used.end(), true) != Used.end();
  EXPECT_EQ(Any_B, DataPackets_UL != 0) << What << ": " << DataPackets_UL << " audio data packets";
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotExtractAudioEx(Slot, RxGroups.data(), NbGroups_UL)) << What << ": " << ErrorText();
  // The first difference of each group, one failure a group and slot.
  for (uint32_t g = 0; g < NbGroups_UL; ++g)
    EXPECT_EQ("", GroupDifference(RxGroups[g], Played[g], Buffers, g, Af[g], Sd_B, Used[g]))
        << What << ", group " << g + 1;
}

class AudioConformanceTest : public CConformanceTest {
protected:
  struct OUTCOME {
    bool Carried_B = false;
    REFUSAL Refusal; // the call that refused, none when carried
    int32_t Standard_i = -1;
    uint32_t Samples_UL = 0; // samples of each channel over the run
  };
  OUTCOME Play(const AUDIO_RUN &Run_X, uint32_t RunIndex_UL);
  // Opens and starts the pair of a run (a receive queue of RxDepth_UL
  // slots); false, with the refusal in Out_X, when a call refuses.
  bool Start(const AUDIO_RUN &Run_X, uint32_t RxDepth_UL, CStreamPair &Pair_X, OUTCOME &Out_X);
};

// Runs left out for a fault found and not mended yet; "rate RUN" leaves out
// the rate check of a run alone.
const std::vector<KNOWN_FAULT> KNOWN_FAULTS = {
};

bool AudioConformanceTest::Start(const AUDIO_RUN &Run_X, uint32_t RxDepth_UL, CStreamPair &Pair_X, OUTCOME &Out_X) {
  const std::string Name = Run_X.pName_c;
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  auto Refuse = [&](const std::string &Call, uint32_t Code_UL) { return Out_X.Refusal.Record(Call, Code_UL); };
  // The audio of both ends runs on the board's clock (its first genlock
  // circuit's divisor), set before the streams open.
  for (void *Board : {mBoard, mTxBoard}) {
    if (uint32_t(ZEPI_GetClockDivisorEx(Board, 0)) == Run_X.Divisor_UL)
      continue;
    // The board's RX0-to-TX0 pass-through ties its clock to what RX0
    // receives: the runs play their own output.
    // While it runs, a divisor other than RX0's is refused with its reason.
    uint32_t Passing_UL = 0;
    if (ZEP_GetBoardProperty(Board, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, &Passing_UL) == ZEPERR_NOERROR && Passing_UL) {
      EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_SetBoardProperty(Board, ZEP_SDI_BP_GENLOCK_CLOCK_DIV, Run_X.Divisor_UL))
          << Name;
      EXPECT_NE(std::string::npos, ErrorText().find("FPGA loopback of RX0 is active")) << Name << ": " << ErrorText();
      if (Refuse("FPGA loopback off", ZEP_SetBoardProperty(Board, ZEP_CORE_BP_FIRMWARE_LOOPBACK_0, 0)))
        return false;
    }
    if (Refuse("genlock clock divisor", ZEP_SetBoardProperty(Board, ZEP_SDI_BP_GENLOCK_CLOCK_DIV, Run_X.Divisor_UL)))
      return false;
  }
  if (OpenRefused(Out_X.Refusal, Pair_X, ZEP_SDI_STPROC_DISJOINED_ANC))
    return false;
  for (void *Stream : {Rx, Tx}) {
    const bool Rx_B = Stream == Rx;
    const std::string Side = Rx_B ? " RX" : " TX";
    if (Refuse("depth" + Side,
               ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Rx_B ? RxDepth_UL : 2)) ||
        (Run_X.Interface_i >= 0 &&
         Refuse("interface" + Side, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, uint32_t(Run_X.Interface_i)))) ||
        Refuse("packing" + Side, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, ZEP_BUFPACK_VIDEO_YUV422_8)) ||
        (Run_X.FieldMode_B &&
         Refuse("field mode" + Side, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MODE, 1))))
      return false;
  }
  Out_X.Standard_i = TakeStandard(Rx, Tx, Run_X.Standards);
  if (Out_X.Standard_i < 0) {
    Refuse("standard", ZEPERR_BADARG);
    Out_X.Refusal.Text = "no standard both streams take";
    return false;
  }
  // The receiver takes the clock of what it receives; the property is set
  // where the board lets a program name it.
  ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_CLOCK_SYSTEM, Run_X.Divisor_UL);
  if (Refuse("clock divisor TX", ZEP_SetStreamProperty(Tx, ZEP_SDI_SP_CLOCK_SYSTEM, Run_X.Divisor_UL)))
    return false;
  if (Refuse("start RX", ZEP_StartStream(Rx)))
    return false;
  ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, Run_X.FieldMode_B ? 2 : 1);
  if (Refuse("start TX", ZEP_StartStream(Tx)))
    return false;
  Out_X.Refusal = REFUSAL();
  return true;
}

AudioConformanceTest::OUTCOME AudioConformanceTest::Play(const AUDIO_RUN &Run_X, uint32_t RunIndex_UL) {
  OUTCOME Out_X;
  const int Failed_i = FailedParts();
  const std::string Name = Run_X.pName_c;
  CStreamPair Pair_X;
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  if (!Start(Run_X, Run_X.Slots_UL + 1, Pair_X, Out_X))
    return Out_X;
  const uint32_t Std_UL = uint32_t(Out_X.Standard_i);

  const bool Sd_B = Std_UL == ZEP_VIDEOSTD_S259M_PAL || Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 ||
                    Std_UL == ZEP_VIDEOSTD_S259M_NTSC_480;
  const uint32_t NbGroups_UL = static_cast<uint32_t>(Run_X.Groups.size());
  // A level B dual-link 1080p frame is a segmented frame on each link: each
  // slot carries one field's audio of the segmented standard.
  const bool Segmented_B = Run_X.Interface_i == ZEP_INTERFACE_3G_B_DL_425_1;
  uint32_t AudioStd_UL = Std_UL;
  if (Segmented_B)
    AudioStd_UL = Std_UL == ZEP_VIDEOSTD_S274M_1080p_50Hz ? uint32_t(ZEP_VIDEOSTD_S274M_1080psf_25Hz)
                                                          : uint32_t(ZEP_VIDEOSTD_S274M_1080psf_30Hz);
  const bool Fields_B = Run_X.FieldMode_B || Segmented_B;

  // The transmitter's groups live from slot to slot, as an application
  // keeps them: the headers, block numbers and block positions go on.
  std::vector<ZEP_AUDIOGROUP> TxGroups(NbGroups_UL);
  std::memset(TxGroups.data(), 0, TxGroups.size() * sizeof(ZEP_AUDIOGROUP));
  for (uint32_t g = 0; g < NbGroups_UL; ++g)
    SetChannels(TxGroups[g], Run_X.Groups[g], RunIndex_UL, g);
  // What each slot was given: its samples (a buffer a channel or pair) and
  // the audio frame number of each group's control packet.
  struct SLOT_AUDIO {
    std::vector<std::vector<uint8_t>> Buffers; // group * 4 + channel
    std::vector<uint32_t> Af;
    uint32_t Samples_UL = 0;
  };
  std::vector<SLOT_AUDIO> Sent(Run_X.Slots_UL);
  uint32_t Index_UL = 0; // the first sample of the slot, of every channel
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    void *Slot = nullptr;
    const uint32_t TxLock_UL = ZEP_LockSlotHandle(Tx, &Slot);
    EXPECT_EQ(ZEPERR_NOERROR, TxLock_UL) << Name << ": transmit slot " << n << ": " << ErrorText();
    if (TxLock_UL != ZEPERR_NOERROR)
      return Out_X;
    TimeSlot(Tx, Slot);
    // The field a slot holds (a board without field mode answers none:
    // its segmented-frame slots are first fields).
    int32_t Parity_i = 0;
    if (Run_X.FieldMode_B) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << ErrorText();
    } else if (Segmented_B && ZEP_GetSlotParity(Slot, &Parity_i) != ZEPERR_NOERROR) {
      Parity_i = 0;
    }
    // Every group runs on the audio frame sequence of the first one.
    uint32_t Af_UL = TxGroups[0].AudioFrameNumber_UL;
    for (const ZEP_AUDIOGROUP &G : TxGroups)
      if (G.ControlValid_B)
        Af_UL = G.AudioFrameNumber_UL;
    if (Af_UL == 0 && (Std_UL == ZEP_VIDEOSTD_S259M_NTSC_487 || Run_X.Divisor_UL == ZEP_CLOCKDIV_1001))
      Af_UL = 1;
    SLOT_AUDIO &S = Sent[n];
    S.Samples_UL = ZEP_GetNbSamplesEx(AudioStd_UL, Run_X.Divisor_UL, ZEP_ASR_48000, Af_UL, Fields_B ? 1 : 0,
                                      Parity_i == 1 ? 1 : 0);
    S.Buffers.resize(NbGroups_UL * 4);
    for (uint32_t g = 0; g < NbGroups_UL; ++g)
      FillGroup(TxGroups[g], RunIndex_UL, g, Index_UL, S.Samples_UL, Sd_B, &S.Buffers[g * 4]);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedAudioEx(Slot, TxGroups.data(), NbGroups_UL))
        << Name << ": slot " << n << ": " << ErrorText();
    // The control packets of the slot carry the frame number the call
    // started with.
    S.Af.assign(NbGroups_UL, Af_UL);
    Index_UL += S.Samples_UL;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  Out_X.Samples_UL = Index_UL;
  // Five frames of a 1/1.001 sequence hold a whole number of samples: 8,008
  // at 29.97 frames a second, 4,004 at 59.94.
  if (Run_X.Slots_UL == 5 && Run_X.Divisor_UL == ZEP_CLOCKDIV_1001 && !Fields_B) {
    EXPECT_EQ(Std_UL == ZEP_VIDEOSTD_S274M_1080p_60Hz ? 4004u : 8008u, Index_UL) << Name;
  }
  SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 1) * LONGEST_FRAME_NS);

  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    const SLOT_AUDIO &S = Sent[n];
    void *Slot = nullptr;
    const uint32_t Lock_UL = ZEP_LockSlotHandle(Rx, &Slot);
    EXPECT_EQ(ZEPERR_NOERROR, Lock_UL) << Name << ": receive slot " << n << ": " << ErrorText();
    if (Lock_UL != ZEPERR_NOERROR)
      return Out_X;
    TimeSlot(Rx, Slot);
    std::vector<bool> Used(NbGroups_UL);
    for (uint32_t g = 0; g < NbGroups_UL; ++g)
      Used[g] = std::strcmp(Run_X.Groups[g].pChannels_c, "----") != 0;
    CheckReceivedAudio(Slot, TxGroups, S.Buffers, S.Af, Used, Sd_B, Name + ": receive slot " + std::to_string(n));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  if (!RateKnownFault(KNOWN_FAULTS, GetParam().pName_c, Name))
    CheckSdiRate(Name, Rx, Tx);
  Out_X.Carried_B = FailedParts() == Failed_i;
  return Out_X;
}

bool KnownFault(const VARIANT &V, const char *pRun_c) {
  const KNOWN_FAULT *pFault_X = FindKnownFault(KNOWN_FAULTS, V.pName_c, pRun_c);
  return pFault_X != nullptr;
}

// One process a variant: every audio cell of its row of the table.
TEST_P(AudioConformanceTest, EmbeddedAudio) {
  uint32_t RunIndex_UL = 0;
  uint32_t Carried_UL = 0;
  for (const AUDIO_RUN &Run_X : Runs()) {
    ++RunIndex_UL;
    if (KnownFault(GetParam(), Run_X.pName_c)) {
      std::printf("%s: known fault, not played\n", Run_X.pName_c);
      continue;
    }
    const bool Announced_B =
        (Run_X.FieldMode_B ? BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE) : true) && InterfaceAnnounced(uint32_t(Run_X.Interface_i));
    if (!Announced_B) {
      std::printf("%s: not offered\n", Run_X.pName_c);
      continue;
    }
    SCOPED_TRACE(Run_X.pName_c);
    const OUTCOME Out_X = Play(Run_X, RunIndex_UL);
    std::string Line;
    if (Out_X.Carried_B)
      Line = "carried at standard " + std::to_string(Out_X.Standard_i) + ", " + std::to_string(Out_X.Samples_UL) +
             " samples a channel";
    else if (!Out_X.Refusal.Call.empty())
      Line = Out_X.Refusal.Call + " refused " + std::to_string(Out_X.Refusal.Code_UL) + ": " + Out_X.Refusal.Text;
    else
      Line = "FAILED";
    std::printf("%s: %s\n", Run_X.pName_c, Line.c_str());
    RecordProperty(Run_X.pName_c, Line);
    if (!Out_X.Refusal.Call.empty()) {
      EXPECT_NE(ZEPERR_NOERROR, Out_X.Refusal.Code_UL) << Run_X.pName_c;
      EXPECT_NE("", Out_X.Refusal.Text) << Run_X.pName_c << ": " << Out_X.Refusal.Call << " refused without a reason";
    }
    Carried_UL += Out_X.Carried_B;
  }
  EXPECT_NE(0u, Carried_UL) << "no audio carried";
}

// The long runs, slot after slot: the groups rising from none to the most
// the link carries (SD four, 3G eight) and falling back, each group's
// channels used another way every few slots (mono, stereo, mixed, some
// unused), each group on the five-frame sequence its header carries from
// slot to slot (SD NTSC: 1602 and 1601 samples, 8,008 in five frames;
// 1080p59.94: 801 and 800, 4,004); one slot in the middle asks one group
// more than the link carries (refused, the slot carries none) and the run
// goes on; the receive slots keep the frame period over the run, more than
// 1001 frames on SD. In field mode (1080i59.94, where the board has it)
// each slot is a field.
struct LONG_AUDIO {
  const char *pName_c;
  int32_t Interface_i;
  std::vector<uint32_t> Standards;
  uint32_t Groups_UL, Slots_UL;
  uint32_t Sequence_UL; // samples of a channel in the five frames of the sequence
  uint32_t FramesPerSecond_UL; // slots a second of the nominal rate, played at 1/1.001
  bool FieldMode_B;
};

class AudioLongRunTest : public AudioConformanceTest {
protected:
  void PlayLong(const LONG_AUDIO &L_X);
};

void AudioLongRunTest::PlayLong(const LONG_AUDIO &L_X) {
  SCOPED_TRACE(L_X.pName_c);
  constexpr uint32_t RUN = 99;
  static const char *const USES[] = {"SS", "MMMM", "SMM", "MMS", "M---", "--S", "M-M-", "S--", "-MM-"};
  static const uint32_t FORMATS[] = {ZEP_AF_24, ZEP_AF_20, ZEP_AF_AESFRAME, ZEP_AF_16};
  const uint32_t Slots_UL = L_X.Slots_UL, Refused_UL = Slots_UL / 2 + 1, Groups_UL = L_X.Groups_UL;
  const AUDIO_RUN Run_X = {L_X.pName_c,       L_X.Interface_i, L_X.Standards, ZEP_CLOCKDIV_1001,
                           L_X.FieldMode_B, {},              Slots_UL};
  if (L_X.FieldMode_B && !BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE)) {
    std::printf("%s: not offered (no field mode)\n", L_X.pName_c);
    return;
  }
  CStreamPair Pair_X;
  OUTCOME Out_X;
  ASSERT_TRUE(Start(Run_X, 4, Pair_X, Out_X)) << Out_X.Refusal.Call << " refused " << Out_X.Refusal.Code_UL << ": "
                                              << Out_X.Refusal.Text;
  const bool Sd_B = L_X.Interface_i == ZEP_INTERFACE_SD_259;
  // The groups of slot n: none to all and back, three slots each.
  auto GroupsOf = [&](uint32_t n) {
    const uint32_t Step_UL = n / 3 % (2 * Groups_UL + 2);
    return Step_UL <= Groups_UL ? Groups_UL - Step_UL : Step_UL - Groups_UL - 1;
  };
  // What each slot was given, kept until the receiver has it.
  struct SLOT_AUDIO {
    std::vector<ZEP_AUDIOGROUP> Played;
    std::vector<std::vector<uint8_t>> Buffers;
    std::vector<uint32_t> Af;
    std::vector<bool> Used;
  };
  std::vector<SLOT_AUDIO> Sent(Slots_UL);
  std::vector<ZEP_AUDIOGROUP> TxGroups(Groups_UL + 1);
  std::memset(TxGroups.data(), 0, TxGroups.size() * sizeof(ZEP_AUDIOGROUP));
  std::vector<uint32_t> Index(Groups_UL, 0); // each group's next sample
  // Samples a channel in each frame (each field) of the sequence.
  std::vector<uint32_t> Counts(L_X.FieldMode_B ? 10 : 5, 0);
  std::vector<int64_t> Times; // each receive slot's system time
  const uint32_t Checked_UL = PlayLongRun(
      Pair_X.Rx, Pair_X.Tx, Slots_UL,
      [&](uint32_t n, void *Slot) {
        SLOT_AUDIO &S = Sent[n];
        const uint32_t Played_UL = n == Refused_UL ? 0 : GroupsOf(n);
        S.Buffers.resize(Groups_UL * 4);
        S.Af.assign(Groups_UL, 0);
        S.Used.assign(Groups_UL, false);
        int32_t Parity_i = 0;
        if (L_X.FieldMode_B) {
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << ErrorText();
          EXPECT_EQ(int32_t(n % 2), Parity_i) << "slot " << n;
        }
        for (uint32_t g = 0; g < Played_UL; ++g) {
          ZEP_AUDIOGROUP &G = TxGroups[g];
          SetChannels(G, {USES[(n / 3 + 2 * g) % (sizeof(USES) / sizeof(USES[0]))], FORMATS[g % 4], Sd_B && g == 0},
                      RUN, g);
          // Each group goes on along the sequence the library keeps in its
          // header from the slot it last played in (a group played for the
          // first time starts at frame 1).
          const uint32_t Af_UL = G.ControlValid_B && G.AudioFrameNumber_UL ? G.AudioFrameNumber_UL : 1;
          EXPECT_TRUE(Af_UL >= 1 && Af_UL <= 5) << "slot " << n << ", group " << g + 1 << ": frame " << Af_UL;
          S.Af[g] = Af_UL;
          const uint32_t Samples_UL = ZEP_GetNbSamplesEx(Out_X.Standard_i, ZEP_CLOCKDIV_1001, ZEP_ASR_48000, Af_UL,
                                                         L_X.FieldMode_B ? 1 : 0, Parity_i == 1 ? 1 : 0);
          Counts[L_X.FieldMode_B ? 2 * (Af_UL - 1) + (Parity_i == 1 ? 1 : 0) : Af_UL - 1] = Samples_UL;
          FillGroup(G, RUN, g, Index[g], Samples_UL, Sd_B, &S.Buffers[g * 4]);
          Index[g] += Samples_UL;
          S.Used[g] = true;
        }
        if (n == Refused_UL) {
          EXPECT_EQ(ZEPERR_BADARG, ZEP_SlotEmbedAudioEx(Slot, TxGroups.data(), Groups_UL + 1))
              << Groups_UL + 1 << " groups";
          EXPECT_NE("", ErrorText());
        } else if (Played_UL != 0) {
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedAudioEx(Slot, TxGroups.data(), Played_UL))
              << "slot " << n << ": " << ErrorText();
        }
        S.Played.assign(TxGroups.begin(), TxGroups.begin() + Groups_UL);
      },
      [&](uint32_t n, void *Slot) {
        const SLOT_AUDIO &S = Sent[n];
        CheckReceivedAudio(Slot, S.Played, S.Buffers, S.Af, S.Used, Sd_B, "receive slot " + std::to_string(n));
        Sent[n] = SLOT_AUDIO();
        int64_t Us_LL = 0;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSystemTime(Slot, &Us_LL)) << ErrorText();
        Times.push_back(Us_LL);
      });
  EXPECT_EQ(Slots_UL, Checked_UL);
  // The sequence: each frame (its two fields) a whole number of samples,
  // the five frames the rate's exact count.
  uint32_t Sequence_UL = 0;
  const uint32_t Least_UL = L_X.Sequence_UL / 5, PerFrame_UL = L_X.FieldMode_B ? 2 : 1;
  for (size_t f = 0; f < Counts.size(); f += PerFrame_UL) {
    const uint32_t Count_UL = Counts[f] + (L_X.FieldMode_B ? Counts[f + 1] : 0);
    EXPECT_EQ(Least_UL, Count_UL - (Count_UL > Least_UL ? 1 : 0)) << "frame " << f / PerFrame_UL + 1;
    Sequence_UL += Count_UL;
  }
  EXPECT_EQ(L_X.Sequence_UL, Sequence_UL);
  // The receive slots a frame of 1.001 / the rate apart, the n-th within a
  // microsecond of n frames from the first.
  const uint64_t Rate_ULL = L_X.FramesPerSecond_UL;
  for (size_t n = 1; n < Times.size(); ++n) {
    const int64_t Expected_LL = static_cast<int64_t>((n * 1001000 + Rate_ULL / 2) / Rate_ULL);
    if (std::llabs(Times[n] - Times[0] - Expected_LL) > 1) {
      ADD_FAILURE() << "receive slot " << n << " at " << Times[n] - Times[0] << " us from the first, not "
                    << Expected_LL;
      break;
    }
  }
  std::printf("%s: %u slots at standard %d, %u samples on group 1\n", L_X.pName_c, Checked_UL, Out_X.Standard_i,
              Index[0]);
}

TEST_P(AudioLongRunTest, LongRun) {
  PlayLong({"SD NTSC long run", ZEP_INTERFACE_SD_259, {ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_VIDEOSTD_S259M_NTSC_480}, 4,
            1010, 8008, 30, false});
  PlayLong({"3G-A 1080p59.94 long run", ZEP_INTERFACE_3G_A_425_1, {ZEP_VIDEOSTD_S274M_1080p_60Hz}, 8, 300, 4004, 60,
            false});
  PlayLong({"HD 1080i59.94 field mode long run", ZEP_INTERFACE_HD_292_1, {ZEP_VIDEOSTD_S274M_1080i_60Hz}, 4, 300, 8008,
            60, true});
}

INSTANTIATE_TEST_SUITE_P(Leads, AudioLongRunTest, ::testing::ValuesIn(LeadVariants()),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

INSTANTIATE_TEST_SUITE_P(Variants, AudioConformanceTest, ::testing::ValuesIn(VARIANTS, VARIANTS + NB_VARIANTS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

INSTANTIATE_TEST_SUITE_P(OneWay, AudioConformanceTest, ::testing::ValuesIn(ONE_WAY_PAIRS, ONE_WAY_PAIRS + NB_ONE_WAY_PAIRS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
