// The embedding and extraction engines on a free-standing blanking-data
// store: round trips in every format and layout, resuming, the packets'
// shape, and the refusals.

#include "audio/AudioHelper.h"
#include "audio/AudioTestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace {

struct StoreDeleter {
  void operator()(IBlankingData *p) const { ZEPI_DestroyBlankingData(p); }
};
using STORE = std::unique_ptr<IBlankingData, StoreDeleter>;

STORE NewStore(uint32_t Std) {
  STORE Store(ZEPI_CreateBlankingData());
  EXPECT_EQ(ZEPERR_NOERROR, Store->Clear(static_cast<ZEP_VIDEOSTANDARD>(Std), 0, {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}, 1));
  return Store;
}

struct PACKET {
  int Line;
  int Type;
  uint8_t Did, Sdid, Count;
  std::vector<uint16_t> Words;
  bool operator==(const PACKET &o) const {
    return Line == o.Line && Type == o.Type && Did == o.Did && Sdid == o.Sdid && Count == o.Count && Words == o.Words;
  }
};

std::vector<PACKET> AllPackets(IBlankingData *pStore) {
  std::vector<PACKET> Out;
  for (int Line = 1; Line <= pStore->GetTotalNumberOfLines(); Line++)
    for (ZEP_SAMPLETYPE Type : {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}) {
      int Count = 0;
      EXPECT_EQ(ZEPERR_NOERROR, pStore->AncGetNbPackets(Line, Type, &Count));
      for (int i = 0; i < Count; i++) {
        ZEP_ANCPACKET *p = nullptr;
        EXPECT_EQ(ZEPERR_NOERROR, pStore->AncGetPacket(Line, Type, i, &p));
        Out.push_back({Line, Type, p->DID_UB, p->SDID_UB, p->DataCount_UB,
                       std::vector<uint16_t>(p->pUserData_UW, p->pUserData_UW + p->DataCount_UB)});
        EXPECT_EQ(1u, p->InHANC_B);
      }
    }
  return Out;
}

struct ROUND_TRIP {
  const char *pWhat;
  uint32_t Std, Divisor, Groups, Format;
  AUDIO_LAYOUT Layout;
  bool Extended;
  bool AnyP = false; // SD AES frames whose P bit need not make the parity even
};

class AudioEngineRoundTrip : public ::testing::TestWithParam<ROUND_TRIP> {};

// What the embedder puts in a slot comes back bit for bit, with the channel
// status the embedder built for the channels that gave none.
TEST_P(AudioEngineRoundTrip, EmbedThenExtractIsBitExact) {
  const ROUND_TRIP &R = GetParam();
  const bool Sd = ZEPI_IsSD(R.Std) != 0;
  const uint32_t Samples = ZEP_GetNbSamplesEx(R.Std, R.Divisor, 0, 1, 0, 0);
  CAudioGroups Tx(R.Groups, R.Format, R.Layout, Samples, R.Groups * 7 + R.Format, Sd, R.Extended, R.AnyP);
  STORE Store = NewStore(R.Std);
  AUDIO_EMBED_PROGRESS Progress{};
  ASSERT_EQ(ZEPERR_NOERROR,
            EmbedAudioEx(Store.get(), R.Divisor, R.Std, 0, 0, Tx.Groups(), Tx.Count(), &Progress))
      << Trelvane::Dbg::GetErrorMessage();
  uint32_t Last = 0;
  ZEPI_GetANCLineBoundaries(R.Std, 0, 0, nullptr, &Last);
  EXPECT_EQ(Last, Progress.LastLine_UL);

  CAudioGroups Rx = CAudioGroups::ReceiverOf(Tx, 9 * 2002);
  ASSERT_EQ(ZEPERR_NOERROR, ExtractAudioEx(Store.get(), R.Divisor, R.Std, 0, 0, 1, Last, Rx.Groups(), Rx.Count()))
      << Trelvane::Dbg::GetErrorMessage();
  ExpectSameAudio(Tx, Rx);
  for (uint32_t g = 0; g < R.Groups; g++) {
    const ZEP_AUDIOGROUP &G = Rx.Groups()[g];
    EXPECT_EQ(1u, G.ControlValid_B) << "group " << g + 1;
    for (uint32_t c = 0; c < 4; c++) {
      const ZEP_AUDIOCHANNEL &Sent = Tx.Groups()[g].pChannel_X[c];
      const ZEP_AUDIOCHANNEL &Got = G.pChannel_X[c];
      if (Sent.Mode_E == ZEP_AM_UNUSED || R.Format == ZEP_AF_AESFRAME)
        continue;
      EXPECT_EQ(1u, Got.ChannelStatusValid_B) << "group " << g + 1 << " channel " << c + 1;
      EXPECT_EQ(0, std::memcmp(Sent.ChannelStatus_UB, Got.ChannelStatus_UB, 24)) << "group " << g + 1;
      EXPECT_EQ(crcSlow(Got.ChannelStatus_UB, 23), Got.ChannelStatus_UB[23]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AudioEngineRoundTrip,
    ::testing::Values(ROUND_TRIP{"1080i50_16_mono_1", 2, 0, 1, ZEP_AF_16, LAYOUT_MONO, false},
                      ROUND_TRIP{"1080i50_20_stereo_4", 2, 0, 4, ZEP_AF_20, LAYOUT_STEREO, false},
                      ROUND_TRIP{"1080i5994_24_stereo_2", 3, 1, 2, ZEP_AF_24, LAYOUT_STEREO, false},
                      ROUND_TRIP{"720p5994_aes_mono_3", 5, 1, 3, ZEP_AF_AESFRAME, LAYOUT_MONO, false},
                      ROUND_TRIP{"1080p50_24_stereo_8", 10, 0, 8, ZEP_AF_24, LAYOUT_STEREO, false},
                      ROUND_TRIP{"1080p5994_16_mono_5", 9, 1, 5, ZEP_AF_16, LAYOUT_MONO, false},
                      ROUND_TRIP{"1080p24_20_pair_1", 8, 0, 1, ZEP_AF_20, LAYOUT_PAIR12_ONLY, false},
                      ROUND_TRIP{"PAL_16_mono_4", 6, 0, 4, ZEP_AF_16, LAYOUT_MONO, false},
                      ROUND_TRIP{"PAL_20_stereo_2", 6, 0, 2, ZEP_AF_20, LAYOUT_STEREO, false},
                      ROUND_TRIP{"PAL_24_stereo_1_extended", 6, 0, 1, ZEP_AF_24, LAYOUT_STEREO, true},
                      ROUND_TRIP{"NTSC_24_mono_3_extended", 7, 1, 3, ZEP_AF_24, LAYOUT_MONO, true},
                      ROUND_TRIP{"NTSC_aes_stereo_2_extended", 7, 1, 2, ZEP_AF_AESFRAME, LAYOUT_STEREO, true},
                      ROUND_TRIP{"PAL_aes_mono_1", 6, 0, 1, ZEP_AF_AESFRAME, LAYOUT_MONO, false},
                      // Every bit of the frame, its P bit as the application set it.
                      ROUND_TRIP{"PAL_aes_stereo_1_extended_any_p", 6, 0, 1, ZEP_AF_AESFRAME, LAYOUT_STEREO, true,
                                 true}),
    [](const ::testing::TestParamInfo<ROUND_TRIP> &Info) { return std::string(Info.param.pWhat); });

// Half a frame, then the rest, gives the packets of one call.
TEST(AudioEngine, ResumingGivesTheSamePacketsAsOneCall) {
  for (uint32_t Std : {2u, 6u, 7u}) {
    SCOPED_TRACE(Std);
    const uint32_t Divisor = Std == 7 ? 1 : 0;
    const bool Sd = ZEPI_IsSD(Std) != 0;
    const uint32_t Samples = ZEP_GetNbSamplesEx(Std, Divisor, 0, 1, 0, 0);
    CAudioGroups Whole(2, ZEP_AF_24, LAYOUT_STEREO, Samples, 5, Sd, Sd);
    CAudioGroups Pieces(2, ZEP_AF_24, LAYOUT_STEREO, Samples, 5, Sd, Sd);
    STORE One = NewStore(Std), Two = NewStore(Std);
    AUDIO_EMBED_PROGRESS P1{}, P2{};
    ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(One.get(), Divisor, Std, 0, 0, Whole.Groups(), 2, &P1));
    // First half: every buffer offers half its samples.
    std::vector<uint32_t> Full;
    for (uint32_t g = 0; g < 2; g++)
      for (uint32_t c : {0u, 2u}) {
        ZEP_AUDIOCHANNEL &Chn = Pieces.Groups()[g].pChannel_X[c];
        Full.push_back(Chn.DataSize_UL);
        Chn.DataSize_UL = Chn.DataSize_UL / 2 / 6 * 6 + 6 * (g + 1); // not on a line's end
      }
    ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Two.get(), Divisor, Std, 0, 0, Pieces.Groups(), 2, &P2));
    EXPECT_GT(P2.LastLine_UL, 100u);
    EXPECT_LT(P2.LastLine_UL, Std == 2 ? 1125u : 600u);
    size_t i = 0;
    for (uint32_t g = 0; g < 2; g++)
      for (uint32_t c : {0u, 2u})
        Pieces.Groups()[g].pChannel_X[c].DataSize_UL = Full[i++];
    ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Two.get(), Divisor, Std, 0, 0, Pieces.Groups(), 2, &P2))
        << Trelvane::Dbg::GetErrorMessage();
    const std::vector<PACKET> A = AllPackets(One.get()), B = AllPackets(Two.get());
    ASSERT_EQ(A.size(), B.size());
    for (size_t k = 0; k < A.size(); k++)
      ASSERT_TRUE(A[k] == B[k]) << "packet " << k << " on line " << A[k].Line << " / " << B[k].Line << " DID "
                                << int(A[k].Did) << " / " << int(B[k].Did);
    for (uint32_t g = 0; g < 2; g++) {
      EXPECT_EQ(Whole.Groups()[g].Reserved1_UL, Pieces.Groups()[g].Reserved1_UL);
      EXPECT_EQ(Whole.Groups()[g].Reserved2_UL, Pieces.Groups()[g].Reserved2_UL);
      EXPECT_EQ(Whole.Groups()[g].AudioFrameNumber_UL, Pieces.Groups()[g].AudioFrameNumber_UL);
    }
  }
}

// A group without channel-status blocks gets the default block on every
// channel, the unused ones too, so the packets of a pair carry it whole.
TEST(AudioEngine, TheDefaultChannelStatusGoesToEveryChannel) {
  const uint32_t Std = 2;
  const uint32_t Samples = ZEP_GetNbSamplesEx(Std, 0, 0, 1, 0, 0);
  CAudioGroups Audio(1, ZEP_AF_24, LAYOUT_PAIR12_ONLY, Samples, 3, false, false);
  ZEP_AUDIOGROUP &G = Audio.Groups()[0];
  for (ZEP_AUDIOCHANNEL &Chn : G.pChannel_X) {
    Chn.ChannelStatusValid_B = 0;
    std::memset(Chn.ChannelStatus_UB, 0, sizeof(Chn.ChannelStatus_UB));
  }
  ASSERT_EQ(ZEP_AM_UNUSED, G.pChannel_X[3].Mode_E);
  STORE Store = NewStore(Std);
  AUDIO_EMBED_PROGRESS Progress{};
  ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Store.get(), 0, Std, 0, 0, Audio.Groups(), 1, &Progress));
  // The unused channels 3 and 4 get the default block of their own format,
  // its CRC in byte 23, as the used ones do.
  for (uint32_t c = 0; c < 4; c++) {
    ZEP_AUDIOCHANNEL Model = G.pChannel_X[c];
    std::memset(Model.ChannelStatus_UB, 0, sizeof(Model.ChannelStatus_UB));
    ZEPI_BuildChnStatusBlk(&Model, G.SamplingRate_E);
    const uint8_t *pGot_UB = G.pChannel_X[c].ChannelStatus_UB;
    EXPECT_NE(0, pGot_UB[0] | pGot_UB[23]) << "channel " << c + 1;
    EXPECT_EQ(0, std::memcmp(Model.ChannelStatus_UB, pGot_UB, 24)) << "channel " << c + 1;
    EXPECT_EQ(crcSlow(pGot_UB, 23), pGot_UB[23]) << "channel " << c + 1;
  }
}

// A pair whose first channel is unused: the pair's block starts (Z) ride on
// the first channel's words only, so the unused channel still carries them
// and the second channel's channel status arrives, whether the frame is
// embedded in one call or in two (the second resuming mid-line).
TEST(AudioEngine, AnUnusedFirstChannelStillMarksItsPartnersBlocks) {
  const uint32_t Std = 2;
  const uint32_t Samples = ZEP_GetNbSamplesEx(Std, 0, 0, 1, 0, 0);
  for (bool Pieces : {false, true}) {
    SCOPED_TRACE(Pieces ? "two calls" : "one call");
    CAudioGroups Tx(1, ZEP_AF_24, LAYOUT_MONO, Samples, 21, false);
    ZEP_AUDIOGROUP &G = Tx.Groups()[0];
    for (uint32_t c = 0; c < 4; c++) {
      ZEP_AUDIOCHANNEL &Chn = G.pChannel_X[c];
      if (c % 2 == 0) {
        Chn.Mode_E = ZEP_AM_UNUSED;
        Chn.pData = nullptr;
        Chn.DataSize_UL = 0;
        Tx.Buffer(0, c).clear();
        continue;
      }
      std::memset(Chn.ChannelStatus_UB, 0, sizeof(Chn.ChannelStatus_UB));
      Chn.ChannelStatus_UB[0] = 0x85;
      Chn.ChannelStatus_UB[1] = 0x88;
      Chn.ChannelStatus_UB[14] = static_cast<uint8_t>(0x40 + c);
      Chn.ChannelStatus_UB[23] = crcSlow(Chn.ChannelStatus_UB, 23);
      Chn.ChannelStatusValid_B = 1;
    }
    STORE Store = NewStore(Std);
    AUDIO_EMBED_PROGRESS Progress{};
    if (Pieces) {
      for (uint32_t c : {1u, 3u})
        G.pChannel_X[c].DataSize_UL = Samples / 2 * 3 + 3 * c;
      ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Store.get(), 0, Std, 0, 0, Tx.Groups(), 1, &Progress));
      for (uint32_t c : {1u, 3u})
        G.pChannel_X[c].DataSize_UL = static_cast<uint32_t>(Tx.Buffer(0, c).size());
    }
    ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Store.get(), 0, Std, 0, 0, Tx.Groups(), 1, &Progress))
        << Trelvane::Dbg::GetErrorMessage();
    CAudioGroups Rx = CAudioGroups::ReceiverOf(Tx, Samples * 3 + 64);
    ASSERT_EQ(ZEPERR_NOERROR, ExtractAudioEx(Store.get(), 0, Std, 0, 0, 1, 1125, Rx.Groups(), 1))
        << Trelvane::Dbg::GetErrorMessage();
    ExpectSameAudio(Tx, Rx);
    for (uint32_t c : {1u, 3u}) {
      const ZEP_AUDIOCHANNEL &Got = Rx.Groups()[0].pChannel_X[c];
      EXPECT_EQ(1u, Got.ChannelStatusValid_B) << "channel " << c + 1;
      EXPECT_EQ(0, std::memcmp(G.pChannel_X[c].ChannelStatus_UB, Got.ChannelStatus_UB, 24)) << "channel " << c + 1;
    }
  }
}

// A frame extracted over consecutive line ranges gives the audio of one
// call; the later calls keep to the capacities the first one was given.
TEST(AudioEngine, ExtractionInPiecesKeepsToTheBuffers) {
  for (uint32_t Std : {2u, 6u}) {
    SCOPED_TRACE(Std);
    const bool Sd = ZEPI_IsSD(Std) != 0;
    CAudioGroups Tx(2, ZEP_AF_24, LAYOUT_STEREO, 1920, 11, Sd, Sd);
    STORE Store = NewStore(Std);
    AUDIO_EMBED_PROGRESS P{};
    ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Store.get(), 0, Std, 0, 0, Tx.Groups(), 2, &P));
    const uint32_t Last = Std == 2 ? 1125 : 625;
    CAudioGroups Rx = CAudioGroups::ReceiverOf(Tx, 1920 * 6);
    uint32_t First = 1;
    for (uint32_t End : {1u, 100u, 400u, Last}) {
      ASSERT_EQ(ZEPERR_NOERROR, ExtractAudioEx(Store.get(), 0, Std, 0, 0, First, End, Rx.Groups(), 2))
          << First << "-" << End << " " << Trelvane::Dbg::GetErrorMessage();
      First = End + 1;
    }
    ExpectSameAudio(Tx, Rx);
    // A later call never writes past the capacity the frame's first call had.
    CAudioGroups Small = CAudioGroups::ReceiverOf(Tx, 1920 * 6);
    ASSERT_EQ(ZEPERR_NOERROR, ExtractAudioEx(Store.get(), 0, Std, 0, 0, 1, 300, Small.Groups(), 2));
    Small.Groups()[0].Reserved3_UL = (Small.Groups()[0].pChannel_X[0].DataSize_UL + 6) | (6u << 16);
    EXPECT_EQ(ZEPERR_BUFFERTOOSMALL, ExtractAudioEx(Store.get(), 0, Std, 0, 0, 301, Last, Small.Groups(), 2));
    EXPECT_LE(Small.Groups()[0].pChannel_X[0].DataSize_UL, Small.Groups()[0].Reserved3_UL & 0xFFFF);
    const std::vector<uint8_t> &B = Small.Buffer(0, 0);
    const uint32_t Written = Small.Groups()[0].pChannel_X[0].DataSize_UL;
    for (size_t i = Written; i < B.size(); i++)
      ASSERT_EQ(0, B[i]) << "byte " << i << " past the write position";
  }
}

// Audio packets may sit in both parts of a line: the extraction reads a
// line's HANC packets, then its VANC ones, as the general calls give them.
TEST(AudioEngine, ExtractionReadsALinesVancPacketsAfterItsHancOnes) {
  constexpr uint32_t STD = 2; // 1080i50
  CAudioGroups Tx(4, ZEP_AF_24, LAYOUT_STEREO, 1920, 5, false, false);
  STORE Store = NewStore(STD);
  AUDIO_EMBED_PROGRESS P{};
  ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Store.get(), 0, STD, 0, 0, Tx.Groups(), 4, &P));
  // The last packet of each line that has two or more goes to the line's
  // VANC part where it has room (the order of the line's packets is kept).
  uint32_t Moved = 0;
  for (int Line = 1; Line <= 1125; Line++) {
    int Count = 0;
    ASSERT_EQ(ZEPERR_NOERROR, Store->AncGetNbPackets(Line, ZEP_SAMPLE_C, 1, &Count));
    if (Count < 2)
      continue;
    ZEP_ANCPACKET *p = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, Store->AncRemovePacket(Line, ZEP_SAMPLE_C, Count - 1, 1, &p));
    p->InHANC_B = 0;
    if (Store->AncInsertPacket(Line, ZEP_SAMPLE_C, -1, p) == ZEPERR_NOERROR) {
      Moved++;
      continue;
    }
    p->InHANC_B = 1;
    ASSERT_EQ(ZEPERR_NOERROR, Store->AncInsertPacket(Line, ZEP_SAMPLE_C, -1, p));
  }
  ASSERT_GT(Moved, 2u);
  CAudioGroups Rx = CAudioGroups::ReceiverOf(Tx, 1920 * 6);
  ASSERT_EQ(ZEPERR_NOERROR, ExtractAudioEx(Store.get(), 0, STD, 0, 0, 1, 1125, Rx.Groups(), 4))
      << Trelvane::Dbg::GetErrorMessage();
  ExpectSameAudio(Tx, Rx);
}

// The shape of the packets of one HD and one SD frame.
TEST(AudioEngine, PacketPlacement) {
  {
    CAudioGroups Tx(1, ZEP_AF_24, LAYOUT_PAIR12_ONLY, 1920, 1, false);
    STORE Store = NewStore(2);
    AUDIO_EMBED_PROGRESS P{};
    ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 1, &P));
    uint32_t Data = 0;
    std::vector<int> ControlLines;
    uint32_t Dbn = 0;
    for (const PACKET &Pk : AllPackets(Store.get())) {
      if (Pk.Did == 0xE3) {
        EXPECT_EQ(ZEP_SAMPLE_Y, Pk.Type);
        EXPECT_EQ(11, Pk.Count);
        ControlLines.push_back(Pk.Line);
        continue;
      }
      ASSERT_EQ(0xE7, Pk.Did);
      EXPECT_EQ(ZEP_SAMPLE_C, Pk.Type);
      EXPECT_NE(8, Pk.Line);
      EXPECT_NE(570, Pk.Line);
      EXPECT_EQ(Dbn % 255 + 1, Pk.Sdid);
      Dbn = Pk.Sdid;
      // Parity of every word and a valid code word.
      uint16_t Values[26] = {Pk.Sdid, 24};
      for (int i = 0; i < 24; i++) {
        EXPECT_EQ(AudioWord8(Pk.Words[i] & 0xFF), Pk.Words[i]);
        Values[2 + i] = Pk.Words[i] & 0xFF;
      }
      EXPECT_EQ(1u, ZEPI_CheckECC(0, Values));
      Data++;
    }
    EXPECT_EQ(1920u, Data);
    EXPECT_EQ((std::vector<int>{9, 571}), ControlLines);
    for (int Line = 1; Line <= 1125; Line++) {
      int Count = 0;
      Store->AncGetNbPackets(Line, ZEP_SAMPLE_C, &Count);
      EXPECT_LE(static_cast<uint32_t>(Count), ZEPI_GetHdMaxSamplePerLine(2, 0, 0)) << Line;
    }
  }
  {
    CAudioGroups Tx(1, ZEP_AF_16, LAYOUT_MONO, 1920, 2, true);
    STORE Store = NewStore(6);
    AUDIO_EMBED_PROGRESS P{};
    ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Store.get(), 0, 6, 0, 0, Tx.Groups(), 1, &P));
    std::vector<int> ControlLines;
    for (const PACKET &Pk : AllPackets(Store.get())) {
      EXPECT_EQ(ZEP_SAMPLE_C, Pk.Type);
      if (Pk.Did == 0xEF) {
        ControlLines.push_back(Pk.Line);
        continue;
      }
      ASSERT_EQ(0xFF, Pk.Did);
      EXPECT_NE(7, Pk.Line);
      EXPECT_NE(320, Pk.Line);
      const int Expected = (Pk.Line == 8 || Pk.Line == 321) ? 24 : GL_ppPalDistrib_i[Pk.Line - 1][0] * 12;
      EXPECT_EQ(Expected, Pk.Count) << "line " << Pk.Line;
      for (int k = 0; k < Pk.Count; k += 3)
        EXPECT_EQ((k / 3) % 4, (Pk.Words[k] >> 1) & 3) << "line " << Pk.Line; // channels 1, 2, 3, 4, 1, ...
    }
    EXPECT_EQ((std::vector<int>{8, 321}), ControlLines);
  }
}

TEST(AudioEngine, SdControlPacketKeepsItsDelays) {
  CAudioGroups Tx(1, ZEP_AF_16, LAYOUT_MONO, 1920, 3, true);
  ZEP_AUDIOGROUP &G = Tx.Groups()[0];
  G.ControlValid_B = 1;
  G.ActiveChannels_UL = 15;
  G.DelayAValid_B = 1, G.DelayA_UL = 0x1234567;
  G.DelayBValid_B = 1, G.DelayB_UL = 0x2ABCDEF;
  G.DelayCValid_B = 0, G.DelayC_UL = 0x0000001;
  G.DelayDValid_B = 1, G.DelayD_UL = 0x3FFFFFF;
  STORE Store = NewStore(6);
  AUDIO_EMBED_PROGRESS P{};
  ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Store.get(), 0, 6, 0, 0, Tx.Groups(), 1, &P));
  CAudioGroups Rx = CAudioGroups::ReceiverOf(Tx, 4000);
  ASSERT_EQ(ZEPERR_NOERROR, ExtractAudioEx(Store.get(), 0, 6, 0, 0, 1, 625, Rx.Groups(), 1));
  const ZEP_AUDIOGROUP &R = Rx.Groups()[0];
  EXPECT_EQ(1u, R.ControlValid_B);
  EXPECT_EQ(0x1234567u, R.DelayA_UL);
  EXPECT_EQ(0x2ABCDEFu, R.DelayB_UL);
  EXPECT_EQ(0x0000001u, R.DelayC_UL);
  EXPECT_EQ(0x3FFFFFFu, R.DelayD_UL);
  EXPECT_EQ(1u, R.DelayAValid_B);
  EXPECT_EQ(1u, R.DelayBValid_B);
  EXPECT_EQ(0u, R.DelayCValid_B);
  EXPECT_EQ(1u, R.DelayDValid_B);
}

TEST(AudioEngine, EmbeddingRefusalsInsertNothing) {
  STORE Store = NewStore(2);
  AUDIO_EMBED_PROGRESS P{};
  {
    // The size needed comes back, and the message stays while the later
    // groups are checked.
    CAudioGroups Tx(2, ZEP_AF_24, LAYOUT_STEREO, 1920, 1, false);
    Tx.Groups()[0].pChannel_X[0].DataSize_UL = 0;
    EXPECT_EQ(ZEPERR_BUFFERTOOSMALL, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 2, &P));
    EXPECT_EQ(1920u * 6, Tx.Groups()[0].pChannel_X[0].DataSize_UL);
    EXPECT_NE(std::string::npos,
              std::string(Trelvane::Dbg::GetErrorMessage()).find("Buffer too small (Group 1 - Chn 1)"));
  }
  {
    CAudioGroups Tx(1, ZEP_AF_16, LAYOUT_MONO, 1920, 1, false);
    Tx.Groups()[0].pChannel_X[3].pData = nullptr;
    EXPECT_EQ(ZEPERR_INVALIDPOINTER, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 1, &P));
    EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid buffer pointer (Group 1 - Chn 4)"));
  }
  {
    CAudioGroups Tx(1, ZEP_AF_16, LAYOUT_MONO, 1920, 1, false);
    Tx.Groups()[0].Reserved2_UL = 192;
    EXPECT_EQ(ZEPERR_BADARG, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 1, &P));
  }
  {
    CAudioGroups Tx(5, ZEP_AF_16, LAYOUT_MONO, 1920, 1, false);
    EXPECT_EQ(ZEPERR_BADARG, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 5, &P));
    // One line feed here; only the range check of the standard ends with two.
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(Text.size() - std::strlen("Invalid video standard value 2\n"), Text.rfind("Invalid video standard value 2\n"))
        << Text;
    EXPECT_EQ(std::string::npos, Text.find("value 2\n\n")) << Text;
  }
  {
    CAudioGroups Tx(1, ZEP_AF_16, LAYOUT_MONO, 1920, 1, false);
    Tx.Groups()[0].pChannel_X[1].Mode_E = ZEP_AM_STEREO;
    EXPECT_EQ(ZEPERR_BADARG, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 1, &P));
    Tx.Groups()[0].pChannel_X[1].Mode_E = 3;
    EXPECT_EQ(ZEPERR_BADARG, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 1, &P));
    Tx.Groups()[0].pChannel_X[1].Mode_E = ZEP_AM_MONO;
    Tx.Groups()[0].pChannel_X[1].BufferFormat_E = 4;
    EXPECT_EQ(ZEPERR_BADARG, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 1, &P));
    EXPECT_EQ(ZEPERR_BADARG, EmbedAudioEx(Store.get(), 2, 2, 0, 0, Tx.Groups(), 1, &P));
    EXPECT_EQ(ZEPERR_BADARG, EmbedAudioEx(Store.get(), 0, 55, 0, 0, Tx.Groups(), 1, &P));
    EXPECT_EQ(ZEPERR_BADARG, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 0, &P));
    EXPECT_EQ(ZEPERR_INVALIDPOINTER, EmbedAudioEx(Store.get(), 0, 2, 0, 0, nullptr, 1, &P));
    EXPECT_EQ(ZEPERR_INVALIDPOINTER, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 1, nullptr));
    EXPECT_EQ(ZEPERR_INVALIDPOINTER, EmbedAudioEx(nullptr, 0, 2, 0, 0, Tx.Groups(), 1, &P));
  }
  EXPECT_TRUE(AllPackets(Store.get()).empty());
}

// A line without room is an error, never a silent overrun.
TEST(AudioEngine, AFullLineIsAnError) {
  STORE Store = NewStore(2);
  ZEP_ANCPACKET *pBig = nullptr;
  int Filled = 0;
  while (Filled < 64 && Store->AncAllocatePacketFromPool(255, &pBig, 0) == ZEPERR_NOERROR) {
    pBig->DID_UB = 0x50;
    pBig->InHANC_B = 1;
    if (Store->AncInsertPacket(1, ZEP_SAMPLE_C, -1, pBig) != ZEPERR_NOERROR)
      break;
    Filled++;
  }
  ASSERT_GT(Filled, 0);
  CAudioGroups Tx(4, ZEP_AF_24, LAYOUT_MONO, 1920, 1, false);
  AUDIO_EMBED_PROGRESS P{};
  EXPECT_EQ(ZEPERR_ANCLINEISFULL, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 4, &P));
  const std::string Text(Trelvane::Dbg::GetErrorMessage());
  EXPECT_NE(std::string::npos, Text.find("ZEP_SlotAncInsertPacket fails (0x0000001E)"));
  // The line names the operation the program called, not the packet helper.
  EXPECT_NE(std::string::npos, Text.find("[EmbedAudioEx]")) << Text;
  EXPECT_EQ(std::string::npos, Text.find("[Insert]")) << Text;
  // The progress record stops on the full line with the data packets that
  // found room on it, group by group.
  EXPECT_EQ(1u, P.LastLine_UL);
  uint32_t pOnLine[4] = {};
  for (const PACKET &Pk : AllPackets(Store.get()))
    if (Pk.Line == 1 && Pk.Did >= 0xE4 && Pk.Did <= 0xE7)
      pOnLine[0xE7 - Pk.Did]++;
  for (uint32_t g = 0; g < 4; g++)
    EXPECT_EQ(pOnLine[g], P.LinePackets_UL[g]) << "group " << g;
  EXPECT_NE(0u, pOnLine[0]);
}

TEST(AudioEngine, ExtractionRefusalsAndRejectedPackets) {
  CAudioGroups Tx(1, ZEP_AF_24, LAYOUT_STEREO, 1920, 9, false);
  STORE Store = NewStore(2);
  AUDIO_EMBED_PROGRESS P{};
  ASSERT_EQ(ZEPERR_NOERROR, EmbedAudioEx(Store.get(), 0, 2, 0, 0, Tx.Groups(), 1, &P));
  // A stray short data packet of group 1.
  ZEP_ANCPACKET *pBad = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, Store->AncAllocatePacketFromPool(23, &pBad, 0));
  pBad->DID_UB = 0xE4;
  pBad->InHANC_B = 1;
  ASSERT_EQ(ZEPERR_NOERROR, Store->AncInsertPacket(30, ZEP_SAMPLE_C, -1, pBad));
  CAudioGroups Rx = CAudioGroups::ReceiverOf(Tx, 1920 * 6);
  EXPECT_EQ(ZEPERR_NOERROR, ExtractAudioEx(Store.get(), 0, 2, 0, 0, 1, 1125, Rx.Groups(), 1));
  Rx.Groups()[0].pChannel_X[0].DataSize_UL = 1920 * 6;
  pBad->DID_UB = 0xE7;
  EXPECT_EQ(ZEPERR_BADANC, ExtractAudioEx(Store.get(), 0, 2, 0, 0, 1, 1125, Rx.Groups(), 1));
  ExpectSameAudio(Tx, Rx); // the other packets were still read
  // Too small: the size needed comes back; a null buffer; bad arguments.
  Rx.Groups()[0].pChannel_X[2].DataSize_UL = 100;
  EXPECT_EQ(ZEPERR_BUFFERTOOSMALL, ExtractAudioEx(Store.get(), 0, 2, 0, 0, 1, 1125, Rx.Groups(), 1));
  EXPECT_EQ(1920u * 6, Rx.Groups()[0].pChannel_X[2].DataSize_UL);
  Rx.Groups()[0].pChannel_X[2].pData = nullptr;
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ExtractAudioEx(Store.get(), 0, 2, 0, 0, 1, 1125, Rx.Groups(), 1));
  EXPECT_EQ(ZEPERR_BADARG, ExtractAudioEx(Store.get(), 0, 2, 0, 0, 0, 1125, Rx.Groups(), 1));
  EXPECT_EQ(ZEPERR_BADARG, ExtractAudioEx(Store.get(), 0, 2, 0, 0, 1, 1126, Rx.Groups(), 1));
  EXPECT_EQ(ZEPERR_BADARG, ExtractAudioEx(Store.get(), 0, 2, 1, 1, 1, 1125, Rx.Groups(), 1));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ExtractAudioEx(nullptr, 0, 2, 0, 0, 1, 1125, Rx.Groups(), 1));
  EXPECT_EQ(ZEPERR_BADARG, ExtractAudioEx(Store.get(), 0, 2, 0, 0, 1, 1125, Rx.Groups(), 9));
  EXPECT_EQ(ZEPERR_BADARG, ExtractAudioEx(Store.get(), 0, 2, 0, 0, 1, 1125, Rx.Groups(), 5));
  {
    // Extraction ends this refusal with an empty line, as its range checks.
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    const std::string Tail = "Invalid video standard value 2\n\n";
    EXPECT_EQ(Text.size() - Tail.size(), Text.rfind(Tail)) << Text;
  }
  Rx.Groups()[0].pChannel_X[1].Mode_E = ZEP_AM_MONO;
  Rx.Groups()[0].pChannel_X[2].pData = Rx.Buffer(0, 2).data();
  EXPECT_EQ(ZEPERR_BADARG, ExtractAudioEx(Store.get(), 0, 2, 0, 0, 1, 1125, Rx.Groups(), 1));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Channel pair configuration are incompatible (Group 1)"));
}

// SD extended data without a data packet before it: 32 for a format that
// carries auxiliary bits, nothing for 16-bit.
TEST(AudioEngine, SdExtendedDataWithoutSamples) {
  for (uint32_t Format : {ZEP_AF_24, ZEP_AF_16}) {
    STORE Store = NewStore(6);
    ZEP_ANCPACKET *p = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, Store->AncAllocatePacketFromPool(2, &p, 0));
    p->DID_UB = 0xFE;
    p->InHANC_B = 1;
    p->pUserData_UW[0] = AudioWord9(0x21);
    p->pUserData_UW[1] = AudioWord9(0x43);
    ASSERT_EQ(ZEPERR_NOERROR, Store->AncInsertPacket(50, ZEP_SAMPLE_C, -1, p));
    CAudioGroups Tx(1, Format, LAYOUT_MONO, 4, 1, true);
    CAudioGroups Rx = CAudioGroups::ReceiverOf(Tx, 100);
    EXPECT_EQ(Format == ZEP_AF_24 ? ZEPERR_BADANC : ZEPERR_NOERROR,
              ExtractAudioEx(Store.get(), 0, 6, 0, 0, 1, 625, Rx.Groups(), 1));
    EXPECT_EQ(1u, Rx.Groups()[0].pChannel_X[0].ExtendedData_B);
  }
}

// What the engines give back, in one number: the packets of a store, the
// groups (but for their buffer addresses) and the bytes of their buffers.
class CEngineDigest {
public:
  void Bytes(const void *pData, size_t Size) {
    const uint8_t *p = static_cast<const uint8_t *>(pData);
    for (size_t i = 0; i < Size; i++)
      mHash = (mHash ^ p[i]) * 1099511628211ull;
  }
  template <class T> void Value(const T &v) { Bytes(&v, sizeof(v)); }
  void Store(IBlankingData *pStore) {
    for (const PACKET &Pk : AllPackets(pStore)) {
      Value(Pk.Line), Value(Pk.Type), Value(Pk.Did), Value(Pk.Sdid), Value(Pk.Count);
      Bytes(Pk.Words.data(), Pk.Words.size() * sizeof(uint16_t));
    }
  }
  void Groups(CAudioGroups &Groups) {
    for (uint32_t g = 0; g < Groups.Count(); g++) {
      ZEP_AUDIOGROUP G = Groups.Groups()[g];
      for (uint32_t c = 0; c < 4; c++) {
        G.pChannel_X[c].pData = nullptr;
        Bytes(Groups.Buffer(g, c).data(), Groups.Buffer(g, c).size());
      }
      Value(G);
    }
  }
  uint64_t mHash = 1469598103934665603ull;
};

// The ways a case departs from groups of one format and layout.
enum ENGINE_TWEAK {
  TWEAK_NONE,
  TWEAK_GIVEN_BLOCKS,  // channel status and user bits given, block and data block numbers part way
  TWEAK_MIXED,         // per channel: 16, unused, 20 and AES; a 32 kHz asynchronous header given
  TWEAK_PIECES,        // each frame embedded in two calls, the first with part of the samples
  TWEAK_SHORT,         // one buffer a few samples short: the group stops there
  TWEAK_BAD_PACKETS,   // stray and short data packets in the store before extraction
  TWEAK_EXTRACT_PIECES // extraction over three ranges of lines
};

struct ENGINE_CASE {
  const char *pWhat;
  uint32_t Std, Divisor, Groups, Format;
  AUDIO_LAYOUT Layout;
  uint32_t Field, Second;
  ENGINE_TWEAK Tweak;
  uint64_t Digest;
};

uint64_t RunEngineCase(const ENGINE_CASE &K) {
  CEngineDigest D;
  const bool Sd = ZEPI_IsSD(K.Std) != 0;
  const uint32_t Samples = ZEP_GetNbSamplesEx(K.Std, K.Divisor, 0, 1, K.Field, K.Second) + 2;
  CAudioGroups Tx(K.Groups, K.Format, K.Layout, Samples * 3, K.Std * 31 + K.Format, Sd, Sd);
  std::mt19937 Random(K.Std + 77);
  for (uint32_t g = 0; g < K.Groups; g++) {
    ZEP_AUDIOGROUP &G = Tx.Groups()[g];
    if (K.Tweak == TWEAK_GIVEN_BLOCKS) {
      G.Reserved1_UL = 250 + g;
      G.Reserved2_UL = 150 + 5 * g;
      for (ZEP_AUDIOCHANNEL &Chn : G.pChannel_X) {
        Chn.ChannelStatusValid_B = 1;
        for (int i = 0; i < 24; i++)
          Chn.ChannelStatus_UB[i] = static_cast<uint8_t>(Random()), Chn.UserData_UB[i] = static_cast<uint8_t>(Random());
      }
    }
    if (K.Tweak == TWEAK_MIXED) {
      G.pChannel_X[0].BufferFormat_E = ZEP_AF_16;
      G.pChannel_X[1].Mode_E = ZEP_AM_UNUSED;
      G.pChannel_X[2].BufferFormat_E = ZEP_AF_20;
      G.pChannel_X[3].BufferFormat_E = ZEP_AF_AESFRAME;
      if (g == 0) {
        G.ControlValid_B = 1;
        G.SamplingRate_E = ZEP_ASR_32000;
        G.Asynchronous_B = 1;
        G.ActiveChannels_UL = AudioWord8(13);
        G.DelayAValid_B = 1, G.DelayA_UL = 0x123456;
      }
    }
  }
  for (uint32_t Frame = 0; Frame < 3; Frame++) {
    STORE Store = NewStore(K.Std);
    AUDIO_EMBED_PROGRESS P{};
    std::vector<uint32_t> Offered;
    for (uint32_t g = 0; g < K.Groups; g++)
      for (ZEP_AUDIOCHANNEL &Chn : Tx.Groups()[g].pChannel_X) {
        // Each frame offers the buffers from their start again, in full.
        const uint32_t c = static_cast<uint32_t>(&Chn - Tx.Groups()[g].pChannel_X);
        Chn.DataSize_UL = static_cast<uint32_t>(Tx.Buffer(g, c).size());
        Offered.push_back(Chn.DataSize_UL);
      }
    if (K.Tweak == TWEAK_PIECES) {
      for (uint32_t g = 0; g < K.Groups; g++)
        for (ZEP_AUDIOCHANNEL &Chn : Tx.Groups()[g].pChannel_X)
          if (Chn.pData)
            Chn.DataSize_UL =
                Samples / 3 * (Chn.Mode_E == ZEP_AM_STEREO ? 2 : 1) * BytesPerSample(Chn.BufferFormat_E) + g;
      D.Value(EmbedAudioEx(Store.get(), K.Divisor, K.Std, K.Field, K.Second, Tx.Groups(), K.Groups, &P));
      D.Value(P);
      D.Groups(Tx);
      size_t i = 0;
      for (uint32_t g = 0; g < K.Groups; g++)
        for (ZEP_AUDIOCHANNEL &Chn : Tx.Groups()[g].pChannel_X)
          Chn.DataSize_UL = Offered[i++];
    }
    if (K.Tweak == TWEAK_SHORT)
      Tx.Groups()[K.Groups - 1].pChannel_X[0].DataSize_UL = (Samples - 40 - Frame) * 3 - 1;
    D.Value(EmbedAudioEx(Store.get(), K.Divisor, K.Std, K.Field, K.Second, Tx.Groups(), K.Groups, &P));
    D.Value(P);
    D.Groups(Tx);
    D.Store(Store.get());
    if (K.Tweak == TWEAK_BAD_PACKETS) {
      for (uint8_t Count : {23, 24}) {
        ZEP_ANCPACKET *pBad = nullptr;
        EXPECT_EQ(ZEPERR_NOERROR, Store->AncAllocatePacketFromPool(Count, &pBad, 0));
        pBad->DID_UB = Count == 24 ? (Sd ? 0xFF : 0xE7) : (Sd ? 0xFD : 0xE6);
        pBad->InHANC_B = 1;
        for (uint32_t w = 0; w < Count; w++)
          pBad->pUserData_UW[w] = static_cast<uint16_t>(Random() & 0x3FF);
        EXPECT_EQ(ZEPERR_NOERROR, Store->AncInsertPacket(40 + Count, ZEP_SAMPLE_C, 0, pBad));
      }
    }
    uint32_t First = 0, Last = 0;
    ZEPI_GetANCLineBoundaries(K.Std, K.Field, K.Second, &First, &Last);
    CAudioGroups Rx = CAudioGroups::ReceiverOf(Tx, Samples * 8);
    std::vector<uint32_t> Ends = {Last};
    if (K.Tweak == TWEAK_EXTRACT_PIECES)
      Ends = {First + 3, First + (Last - First) / 2, Last};
    for (uint32_t End : Ends) {
      D.Value(ExtractAudioEx(Store.get(), K.Divisor, K.Std, K.Field, K.Second, First, End, Rx.Groups(), K.Groups));
      D.Groups(Rx);
      First = End + 1;
    }
  }
  return D.mHash;
}

// The packets the embedder builds and what the extractor makes of them,
// frame after frame, stay what they were when these figures were taken: a
// change here changes what goes out on the wire.
TEST(AudioEngine, PacketsAndAudioStayTheSame) {
  const ENGINE_CASE CASES[] = {
      {"1080p5994_24_mono_4", 9, 1, 4, ZEP_AF_24, LAYOUT_MONO, 0, 0, TWEAK_NONE, 0xa595282fa12a962ull},
      {"1080p5994_24_mono_4_pieces", 9, 1, 4, ZEP_AF_24, LAYOUT_MONO, 0, 0, TWEAK_PIECES, 0xabbb44292d10d80dull},
      {"1080p5994_24_mono_4_short", 9, 1, 4, ZEP_AF_24, LAYOUT_MONO, 0, 0, TWEAK_SHORT, 0x4ad80e6287b40d29ull},
      {"1080p5994_20_stereo_2_extract_pieces", 9, 1, 2, ZEP_AF_20, LAYOUT_STEREO, 0, 0, TWEAK_EXTRACT_PIECES,
       0xa87dcd86147010d5ull},
      {"1080i50_16_stereo_2", 2, 0, 2, ZEP_AF_16, LAYOUT_STEREO, 0, 0, TWEAK_NONE, 0x3462c8492235503dull},
      {"1080i50_24_mono_2_second_field", 2, 0, 2, ZEP_AF_24, LAYOUT_MONO, 1, 1, TWEAK_NONE, 0xee66e3cfbb6851faull},
      {"1080i50_24_mono_1_first_field_short", 2, 0, 1, ZEP_AF_24, LAYOUT_MONO, 1, 0, TWEAK_SHORT,
       0x8f9584f66db19b6full},
      {"1080i5994_20_pair_3_given_blocks", 3, 1, 3, ZEP_AF_20, LAYOUT_PAIR12_ONLY, 0, 0, TWEAK_GIVEN_BLOCKS,
       0x7bcd8cae31b0d469ull},
      {"1080i5994_mixed_2", 3, 1, 2, ZEP_AF_24, LAYOUT_MONO, 0, 0, TWEAK_MIXED, 0xea6304337affc085ull},
      {"720p5994_aes_stereo_3_bad_packets", 5, 1, 3, ZEP_AF_AESFRAME, LAYOUT_STEREO, 0, 0, TWEAK_BAD_PACKETS,
       0xf04400063e85143cull},
      {"1080p50_24_stereo_8_given_blocks", 10, 0, 8, ZEP_AF_24, LAYOUT_STEREO, 0, 0, TWEAK_GIVEN_BLOCKS,
       0x3e4d498b29aa5dc8ull},
      {"1080p5994_16_mono_5_mixed", 9, 1, 5, ZEP_AF_16, LAYOUT_MONO, 0, 0, TWEAK_MIXED, 0xe3bffe21ee85de88ull},
      {"PAL_24_stereo_2_pieces", 6, 0, 2, ZEP_AF_24, LAYOUT_STEREO, 0, 0, TWEAK_PIECES, 0x228a5325664da098ull},
      {"NTSC_20_mono_3_bad_packets", 7, 1, 3, ZEP_AF_20, LAYOUT_MONO, 0, 0, TWEAK_BAD_PACKETS, 0x29c9037329eb4f84ull},
  };
  // Samples read with byte shuffles (where the processor has them) and
  // plainly give the same bytes.
  const bool Was = AudioSetShuffleReads(false);
  for (bool Shuffled : {false, true}) {
    AudioSetShuffleReads(Shuffled);
    for (const ENGINE_CASE &K : CASES)
      EXPECT_EQ(K.Digest, RunEngineCase(K))
          << K.pWhat << (Shuffled ? " (shuffled reads)" : " (plain reads)") << ": 0x" << std::hex << RunEngineCase(K);
  }
  AudioSetShuffleReads(Was);
}

} // namespace
